/*
 * Corrects a recorded reception together with its task rows, and hands assigned copies over to
 * another analyst. GrabarModificacion ties its two updates together in one transaction, whereas
 * ReasignarFilas calls ReasignarEjemplar row by row and opens no transaction, so some rows of a
 * range can change while others do not. The window's inputs live in one shared object reached
 * through DatosG1RE_2. Outcomes come back as FalloSQL, a row count or ResultadoReasignacion, and
 * the message builders turn them into text.
 */
#include "workflow/modificar_recepcion.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <limits>

namespace q9::workflow {

namespace {

using core::vb::CRLF;

// Single shared instance, without a lock of its own; the other code reaches it through
// DatosG1RE_2.
DatosModificacion g_datos;

// Assigns fresh values into the same object, so references handed out earlier stay valid and see
// the defaults.
void ReiniciarDatos() { g_datos = DatosModificacion(); }

// Trimmed and without NUL characters, as the text literals of the program store values.
QString TextoLimpio(const QString &texto)
{
    QString t = texto;
    t.remove(QChar(0));
    return t.trimmed();
}

}  // namespace

DatosModificacion &DatosG1RE_2()
{
    // The static local registers the reset on the first call only, however often the function is
    // used; the comma expression merely gives it a value to hold.
    [[maybe_unused]] static const bool registrado = (core::RegistrarReinicio(ReiniciarDatos), true);
    return g_datos;
}

bool TeclaTitulosValida(QChar c)
{
    // An explicit range rather than isDigit(), which would also accept the digits of other
    // scripts.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8) || c == QChar(13);
}

qint64 Entero64DeCelda(const QString &texto) { return core::vb::RedondeoBancario(core::vb::Val(texto)); }

qint32 EnteroDeCelda(const QString &texto)
{
    const qint64 v = Entero64DeCelda(texto);
    // The range is tested on the 64-bit value before the cast: 3000000000 gives 0 instead of a
    // wrapped negative number. Ids that may be larger must go through Entero64DeCelda.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(v);
}

// Updates the reception first and its task rows second; each failure returns before Confirmar with
// fallo filled in. fallo is not touched on success.
bool GrabarModificacion(const Modificacion &m, FalloSQL &fallo)
{
    core::Conexion &c = core::ConexionBD();
    core::Transaccion t(c);
    if (!t.Iniciada()) {
        fallo = {core::UltimoSQLSTATE(), t.Error()};
        return false;
    }
    const QString fecha = m.fecha.toString(QStringLiteral("yyyy-MM-dd"));
    const QString titulos = TextoLimpio(m.titulos);
    const qlonglong id = m.idRecepcion;
    // The day changes; the time of day stays as each row holds it.
    const auto recepcion = c.Ejecutar(
        QStringLiteral("UPDATE analisis.recepcionesdpi SET fecharecepciondpi=$1::date + "
                       "COALESCE(fecharecepciondpi::time, '00:00:00'::time),idrecibidor=$2,notas=$3,"
                       "numtitulos=$4::integer WHERE idrecepciondpi=$5"),
        {fecha, TextoLimpio(m.analista), TextoLimpio(m.notas), titulos.isEmpty() ? QVariant() : QVariant(titulos), id});
    if (!recepcion.ok) {
        fallo = {recepcion.sqlstate, recepcion.mensaje};
        return false;
    }
    // A missing reception is not an SQL error, so the code "0" and a text made here stand in for
    // the server's.
    if (recepcion.filasAfectadas == 0) {
        fallo = {QStringLiteral("0"), QStringLiteral("no se encontró la recepción ") + QString::number(m.idRecepcion)};
        return false;
    }
    // Must follow the reception's update: a task row without a time takes the reception's, which
    // is set by then, at midnight if nothing else. A row at 14:20 stays at 14:20 on the new day.
    // Zero rows is accepted, since a reception may have no tasks.
    const auto tareas = c.Ejecutar(
        QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi e SET fecharecepciondpi=$1::date + "
                       "COALESCE(e.fecharecepciondpi::time, r.fecharecepciondpi::time) FROM analisis.recepcionesdpi r "
                       "WHERE r.idrecepciondpi=$2 AND e.idrecepciondpi=$2"),
        {fecha, id});
    if (!tareas.ok) {
        fallo = {tareas.sqlstate, tareas.mensaje};
        return false;
    }
    if (!t.Confirmar()) {
        fallo = {core::UltimoSQLSTATE(), t.Error()};
        return false;
    }
    return true;
}

Mensaje MensajeModificacionExitosa(qint32 idRecepcion)
{
    return {core::Icono::Informacion, QStringLiteral("Modificación exitosa"),
            QStringLiteral("Las modificaciones a los datos de la recepción '") + QString::number(idRecepcion)
                + QStringLiteral("' se han realizado de manera satisfactoria")};
}

Mensaje MensajeErrorModificacion(const FalloSQL &fallo)
{
    return {core::Icono::Exclamacion, QStringLiteral("Error en modificación"),
            QStringLiteral("Ocurrió un error imprevisto al modificar la solicitud,") + CRLF + QLatin1Char('\t')
                + fallo.numero + QStringLiteral(", ") + fallo.descripcion};
}

// The capture test is part of the UPDATE, so a copy captured after the grid was filled is left as
// it is. The -1 for failure cannot be confused with a row count, which is 0 or more.
long ReasignarEjemplar(qint64 idEjemplar, const QString &analista, QString &error)
{
    long filas = 0;
    if (!core::ExecuteSQLactionParams(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idanalistaasignado=$1"
                                                     "\r\n WHERE idejemplar =$2 AND fecharegistroenfichadpi IS NULL;"),
                                      {TextoLimpio(analista), static_cast<qlonglong>(idEjemplar)}, filas, error))
        return -1;
    return filas;
}

// Goes on after a failed row; rows already changed stay changed. filas counts the whole range,
// skipped rows included, and MensajeReasignacionMultiple compares against it.
ResultadoReasignacion ReasignarFilas(const QList<FilaReasignacion> &filas, const QString &analista)
{
    ResultadoReasignacion r;
    r.filas = static_cast<int>(filas.size());
    for (const FilaReasignacion &f : filas) {
        if (f.estatus != QLatin1String("ASIGNADO"))
            continue;
        QString error;
        const long cambiadas = ReasignarEjemplar(Entero64DeCelda(f.idejemplar), analista, error);
        if (cambiadas < 0) {
            // A later failure overwrites an earlier one, so only the last text survives.
            r.ultimoError = error;
            continue;
        }
        if (cambiadas == 0)
            continue;
        r.numeros.append(f.numadqui);
        ++r.reasignadas;
    }
    return r;
}

Mensaje MensajeReasignacionExitosa(const QString &numadqui)
{
    return {core::Icono::Informacion, QStringLiteral("Reasignación exitosa"),
            QStringLiteral("La reasignación del NumADQUI '") + numadqui + QStringLiteral("'") + CRLF
                + QStringLiteral("se ha realizado de manera satisfactoria")};
}

Mensaje MensajeErrorReasignacion(const QString &error)
{
    return {core::Icono::Informacion, QStringLiteral("Falló la reasignación"),
            QStringLiteral("Ocurrió un error al realizar la reasignación del ejemplar") + CRLF + error};
}

// Picks one of three texts by comparing reasignadas with 0 and with filas. An empty range has 0
// changed rows and so gets the failure text; a range with a skipped row gets the text with details
// even if no statement failed.
Mensaje MensajeReasignacionMultiple(const ResultadoReasignacion &r)
{
    if (r.reasignadas == 0)
        return {core::Icono::Informacion, QStringLiteral("Falló en la reasignación múltiple"),
                QStringLiteral("Ocurrió un error al realizar la reasignación de los ejemplares") + CRLF
                    + r.ultimoError};
    // Up to five numbers are listed, joined by commas; beyond that only the proportion is shown,
    // such as "6 de 8".
    const QString lista = r.reasignadas > 5
                              ? QString::number(r.reasignadas) + QStringLiteral(" de ") + QString::number(r.filas)
                              : r.numeros.join(QLatin1Char(','));
    if (r.reasignadas == r.filas)
        return {core::Icono::Informacion, QStringLiteral("Reasignación múltiple exitosa"),
                QStringLiteral("La reasignación múltiple de ejemplares") + CRLF + QStringLiteral("'") + lista
                    + QStringLiteral("',") + CRLF + QStringLiteral("se realizó satisfactoriamente.")};
    return {core::Icono::Informacion, QStringLiteral("Reasignación múltiple con detalles"),
            QStringLiteral("Se realizó la reasignación múltiple de ejemplares") + CRLF + QStringLiteral("'") + lista
                + QStringLiteral("',") + CRLF + QStringLiteral("sin embargo algunos no se lograron reasignar.")};
}

}  // namespace q9::workflow
