/*
 * Adds the visibility column to the records table and recomputes it for the whole collection,
 * reporting progress through a VistaVisibilidad. On a database without the column,
 * PasoColumnaVisibilidad has to succeed before RecorridoVisibilidad can do its work. The column
 * step runs through executeSQLasync, which moves the bar while it waits; the walk is two plain
 * queries with the bar set before and after. Each step stores a configuration value once its SQL
 * has succeeded.
 */
#include "index/visibilidad.h"

#include "core/asincrona.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"

#include <QElapsedTimer>

namespace q9::indice {

using core::Botones;
using core::Icono;

namespace {

// Calling an empty std::function throws, so the three helpers check first and a caller may leave
// out callbacks it does not need.
void texto(const VistaVisibilidad &v, ControlVisibilidad c, const QString &t)
{
    if (v.texto)
        v.texto(c, t);
}

void barra(const VistaVisibilidad &v, int minimo, int maximo, int valor)
{
    if (v.barra)
        v.barra(minimo, maximo, valor);
}

void ceder(const VistaVisibilidad &v)
{
    if (v.ceder)
        v.ceder();
}

}  // namespace

bool ExisteColumnaVisibilidad()
{
    return core::ExisteColumna(QStringLiteral("analisis"), QStringLiteral("fichas"),
                               QStringLiteral("esvisibleconsultas"));
}

bool executeSQLasync(const QString &sql, const VistaVisibilidad &vista, QString &error)
{
    // The bar creeps forward while the server works and never fills before it ends.
    int maximo = 1000;
    int valor = 1;
    barra(vista, 1, maximo, valor);
    const bool ok = core::EjecutarSQLAsincrono(
        sql,
        [&] {
            // The top doubles just before the value would reach it: at 999 of 1000 the next tick
            // shows 1000 of 2000, so the bar drops back to half and goes on.
            if (valor + 1 >= maximo)
                maximo *= 2;
            barra(vista, 1, maximo, ++valor);
            ceder(vista);
        },
        error);
    if (ok)
        barra(vista, 1, maximo, maximo);
    return ok;
}

bool PasoColumnaVisibilidad(const VistaVisibilidad &vista)
{
    QElapsedTimer reloj;
    reloj.start();
    texto(vista, ControlVisibilidad::lblEstatus,
          QStringLiteral("Actualizando tabla de fichas - visibilidad de fichas en consultas"));
    QString error;
    const bool ok = executeSQLasync(
        QStringLiteral("ALTER TABLE analisis.fichas ADD column esvisibleconsultas boolean DEFAULT false;"), vista,
        error);
    if (!ok) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error inesperado, \r\n") + error, Botones::Aceptar,
                                 Icono::Exclamacion, QStringLiteral("[UpdateVisibilidad_cmd2]"));
        return false;
    }
    // Stored only after the ALTER went through, so a failed step leaves the value as it was.
    core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("ANA_VISIBILIDAD_FICHAS"));
    // A quick change passes without a message; one of four seconds or more is announced.
    if (reloj.elapsed() >= 4000)
        core::dialogos().Mensaje(QStringLiteral("La actualización de la estructura interna de datos de QUIRVA9\r\n"
                                                "ha terminado de manera satisfactoria"),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Actualización exitosa"));
    return true;
}

long RecorridoVisibilidad(const VistaVisibilidad &vista)
{
    if (!ExisteColumnaVisibilidad())
        return -1;
    texto(vista, ControlVisibilidad::lblEstatus,
          QStringLiteral("Actualizando registros de visibilidad de fichas para consultas"));
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT idficha, tipoficha FROM analisis.fichas) t;"), cuenta,
        error);
    if (!error.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error inesperado, \r\n") + error, Botones::Aceptar,
                                 Icono::Exclamacion, QStringLiteral("[UpdateVisibilidad_cmd3]"));
        return -1;
    }
    const long n = rs.Campo(0).toLongLong();
    if (n <= 0)
        return -1;
    texto(vista, ControlVisibilidad::LabelTotal, QStringLiteral(" / ") + QString::number(n));
    // The top is one above the count, so with 500 records the bar ends at 500 of 501.
    barra(vista, 0, int(n + 1), 0);
    // Lets the window paint the total before the update, which is given no callback to move the
    // bar.
    ceder(vista);
    // Set-wise, with the flags the record-by-record walk gives: a record without a type
    // is left as it is; the count is that of the flags set TRUE.
    core::Recordset suma = core::ExecuteSQLrs(
        QStringLiteral(
            "WITH normal AS (UPDATE analisis.fichas f SET esvisibleconsultas = EXISTS (SELECT 1 FROM "
            "analisis.ejemplares e WHERE e.idficha = f.idficha AND e.accesible IN (2,3)) WHERE f.idficha > 0 "
            "AND f.tipoficha <> 'A' RETURNING esvisibleconsultas), analitica AS (UPDATE analisis.fichas SET "
            "esvisibleconsultas = TRUE WHERE idficha > 0 AND tipoficha = 'A' RETURNING esvisibleconsultas) "
            "SELECT (SELECT count(*) FROM normal WHERE esvisibleconsultas) + (SELECT count(*) FROM "
            "analitica);"),
        cuenta, error);
    // One statement does both updates, so an error leaves no flags half changed. The two sets are
    // told apart by tipoficha, so no row is updated twice.
    if (!error.isEmpty())
        return -1;
    // With 10 records, 3 of them analytic and 4 of the other 7 with a copy at accesible 2 or 3,
    // total is 3 + 4 = 7, while labelI shows 10.
    const long total = suma.Campo(0).toLongLong();
    barra(vista, 0, int(n + 1), int(n));
    texto(vista, ControlVisibilidad::labelI, QString::number(n));
    ceder(vista);
    core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("ANA_VISIB_RETRO"));
    core::dialogos().Mensaje(QStringLiteral("Se actualizaron satisfactoriamente '") + QString::number(total)
                                 + QStringLiteral("' estatus de fichas."),
                             Botones::Aceptar, Icono::Informacion, QStringLiteral("Proceso terminado!"));
    return total;
}

}  // namespace q9::indice
