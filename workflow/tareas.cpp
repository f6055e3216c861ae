/*
 * Works out a task row's state from which of its columns are set, once in C++ and once as the same
 * CASE in SQL, and builds the separate date conditions that filter rows by state name.
 */
#include "workflow/tareas.h"

namespace q9::workflow {

QString EstadoDerivado(const FilaTarea &f)
{
    if (f.fechaEnvio && f.fechaRegistro)
        return QStringLiteral("ENVIADO");
    const bool enFicha = f.idficha && f.fichaNo && f.idescuela && f.idbiblioteca;
    // A shipped row without a registration date still counts as CAPTURADO when all four record
    // columns are set; with one of them missing it falls through to "nd".
    if ((!f.fechaEnvio && f.fechaRegistro) || enFicha)
        return QStringLiteral("CAPTURADO");
    if (!f.fechaEnvio && !f.fechaRegistro)
        return QStringLiteral("ASIGNADO");
    return QStringLiteral("nd");
}

QString ExpresionEstatus()
{
    return QStringLiteral(
               "CASE WHEN fechaenviodpi IS NOT nULL and fecharegistroenfichadpi IS NOT NULL THEN 'ENVIADO'::text ")
           + QStringLiteral("     WHEN (fechaenviodpi IS nULL and fecharegistroenfichadpi IS NOT NULL) OR (idficha "
                            "NOTNULL AND ficha_no NOTNULL AND idescuela NOTNULL AND idbiblioteca NOTNULL) THEN "
                            "'CAPTURADO'::text ")
           + QStringLiteral(
               "     WHEN fechaenviodpi IS nULL and fecharegistroenfichadpi IS NULL THEN 'ASIGNADO'::text ")
           + QStringLiteral("     Else 'nd' END as \"Estatus\", ");
}

// These conditions do not look at the record columns, so they are not the CASE above: a row with
// only fechaenviodpi set matches ENVIADO here, while EstadoDerivado gives "nd".
QString CondicionEstado(const QString &estado, bool sedeCentral)
{
    if (estado == QLatin1String("ASIGNADO"))
        return QStringLiteral("(fecharecepciondpi IS NOT NULL) AND (fecharegistroenfichadpi IS NULL)");
    if (estado == QLatin1String("CAPTURADO"))
        return QStringLiteral("(fecharegistroenfichadpi IS NOT NULL) AND (fechaenviodpi IS NULL)");
    if (estado == QLatin1String("ENVIADO"))
        return QStringLiteral("(fechaenviodpi IS NOT NULL)");
    if (estado == QLatin1String("VANTREL") && sedeCentral)
        return QStringLiteral("(origen ILIKE 'q9digital%' AND fecharegistroenfichadpi IS NULL)");
    return {};
}

}  // namespace q9::workflow
