/*
 * Deletes receptions and assignments, releases a copy's task, reactivates a purged copy, and words
 * the questions and results around these actions. The deletions and the reactivation go through
 * EnTransaccion on the connection of cn(), so their steps take effect together or not at all. A
 * task with fecharegistroenfichadpi set counts as captured and is kept by both deletions.
 * ClasificarFilas prepares the ids and receptions that EliminarAsignaciones takes, and
 * RevisarEjemplar fills the record that TextoReactivar and ReactivarEjemplar need. The user's
 * level is tested in AccionDenegada alone, so ask it before deleting.
 */
#include "workflow/bajas_tareas.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/utilidades.h"
#include "core/vb.h"

namespace q9::workflow {

using core::vb::CRLF;

namespace {

core::Conexion &cn() { return core::ConexionBD(); }

// For the numbers shown in the confirmation texts; the statements below receive their values as
// parameters.
QString Entre(const QString &t) { return QLatin1Char('\'') + t + QLatin1Char('\''); }

// Runs the steps in one transaction; the first failure rolls all back with its text.
template <class Pasos> bool EnTransaccion(QString &error, Pasos pasos)
{
    core::Transaccion t(cn());
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    // Leaving without Confirmar is what undoes the work when `t` goes out of scope. The steps may
    // return false with `error` still empty, when they stop for a reason other than a failed
    // statement.
    if (!pasos(error))
        return false;
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

}  // namespace

bool NivelPermiteBajas(const QString &nivel)
{
    // An empty or unknown level has the least rights.
    return nivel == QLatin1String("SUPERUSUARIO") || nivel == QLatin1String("ADMINISTRADOR");
}

// True means stop, and the user has already been told why, so the caller needs no message of its
// own.
bool AccionDenegada()
{
    if (NivelPermiteBajas(core::sesion().NivelUsuario))
        return false;
    core::dialogos().Mensaje(MensajeSinPermisos, core::Botones::Aceptar, core::Icono::Exclamacion,
                             TituloAccionDenegada);
    return true;
}

QString TextoConfirmarBajaRecepcion(const QString &id)
{
    return QStringLiteral("Está seguro que desea eliminar la Recepción '") + id + QLatin1Char('\'');
}

QString TextoErrorBajaRecepcion(qint32 id, const QString &error)
{
    return QStringLiteral("Ocurrió un error al eliminar la recepcion '") + QString::number(id) + QLatin1Char('\'')
           + CRLF + error;
}

QString TextoBajaRecepcionHecha(qint32 id)
{
    return QStringLiteral("El borrado de la recepción '") + QString::number(id) + QLatin1Char('\'') + CRLF
           + QStringLiteral("se ha realizado de manera satisfactoria");
}

// Ends in one of three ways: `ok`; `capturado` with an empty error, when a copy is already
// captured; or an error text from the database. In the last two nothing has changed.
ResultadoBaja EliminarRecepcion(qint32 id)
{
    ResultadoBaja r;
    r.ok = EnTransaccion(r.error, [&](QString &error) {
        // The task rows are locked first: a capture running now waits, and one already
        // done keeps the reception whole.
        auto paso = cn().Ejecutar(QStringLiteral("SELECT fecharegistroenfichadpi IS NOT NULL FROM "
                                                 "analisis.ejemplaresdetallesdpi WHERE idrecepciondpi=$1 FOR UPDATE"),
                                  {id});
        if (!paso.ok) {
            error = paso.mensaje;
            return false;
        }
        // One captured copy is enough to refuse the whole reception.
        for (paso.rs.MoveFirst(); !paso.rs.Eof(); paso.rs.MoveNext())
            if (paso.rs.Campo(0).toInt() == 1) {
                r.capturado = true;
                return false;
            }
        // The shipment is found through its copies, before they lose the reception id;
        // each copy gets back the state of its task row's purchase or donation.
        const QString pasos[] = {
            QStringLiteral("UPDATE adquis.envios SET estado = 'ERC' WHERE idenvio = (SELECT idenvio FROM "
                           "adquis.ejemplaresdetalle WHERE idrecepdpi = $1 LIMIT 1);"),
            QStringLiteral("UPDATE adquis.ejemplaresdetalle ae SET estado=CASE WHEN EXISTS (SELECT 1 FROM "
                           "analisis.ejemplaresdetallesdpi d WHERE d.idrecepciondpi = $1 AND d.numadqui = ae.numadqui "
                           "AND d.tiposoldon = 'S') THEN 'ERC' ELSE 'EDC' END, idrecepdpi=NULL,fecharecepdpi=NULL "
                           "WHERE ae.idrecepdpi = $1;"),
            QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE idrecepciondpi=$1 AND "
                           "fecharegistroenfichadpi IS NULL;"),
            QStringLiteral("DELETE FROM analisis.recepcionesdpi WHERE idrecepciondpi =$1;"),
        };
        // The order matters beyond the first step: the second reads tiposoldon from the task rows
        // that the third deletes, and the reception itself goes last, once its uncaptured tasks
        // are gone.
        for (const QString &sql : pasos) {
            paso = cn().Ejecutar(sql, {id});
            if (!paso.ok) {
                error = paso.mensaje;
                return false;
            }
            // Only the count of deleted tasks is reported. The step is recognised by how its text
            // begins, so a change to that statement's opening words has to be made here too.
            if (sql.startsWith(QLatin1String("DELETE FROM analisis.ejemplaresdetallesdpi")))
                r.filas = paso.filasAfectadas;
        }
        return true;
    });
    // When the last step fails, `filas` already holds a count that was rolled back, so read it
    // only if `ok` is true.
    return r;
}

// A row without a number is held back as well as a captured one.
bool FilaBorrable(const FilaAsignacion &f) { return !f.numadqui.isEmpty() && f.capturado.isEmpty(); }

// Splits the selected rows into those to delete and those held back. With rows of receptions 7, 7
// and 9 where the second is captured, two numbers and ids are kept, one number is held back, and
// the receptions are 7 and 9.
SeleccionBaja ClasificarFilas(const QList<FilaAsignacion> &filas)
{
    SeleccionBaja s;
    for (const FilaAsignacion &f : filas) {
        if (!FilaBorrable(f)) {
            s.retenidos << Entre(f.numadqui);
            continue;
        }
        s.numeros << Entre(f.numadqui);
        s.idejemplares << static_cast<qint64>(core::vb::Val(f.idejemplar));
        const auto recepcion = static_cast<qint64>(core::vb::Val(f.recepcion));
        // Each reception is noted once, so it is recounted once however many of its copies go.
        if (!s.recepciones.contains(recepcion))
            s.recepciones << recepcion;
    }
    return s;
}

QString TextoConfirmarBajaMultiple(const SeleccionBaja &s)
{
    QString t = QStringLiteral("Está seguro que desea eliminar la asignación de los ejemplares") + CRLF
                + s.numeros.join(QLatin1Char(','));
    if (!s.retenidos.isEmpty())
        t += CRLF + QStringLiteral("Aunque se detectaron '") + QString::number(s.retenidos.size())
             + QStringLiteral("' ejemplares que no se podrán borrar porque ya están registrados en una ficha, ") + CRLF
             + s.retenidos.join(QLatin1Char(','));
    return t;
}

QString TextoConfirmarBajaAsignacion(const QString &numadqui)
{
    return QStringLiteral("Está seguro que desea eliminar la asignacion del ejemplar '") + numadqui + QLatin1Char('\'');
}

QString TextoErrorBajaAsignacion(const QString &error)
{
    return QStringLiteral("Ocurrió un error al eliminar la asignación del ejemplar") + CRLF + error;
}

QString TextoBajaAsignacionHecha()
{
    return QStringLiteral("El borrado de la asignación del ejemplar") + CRLF
           + QStringLiteral("se ha realizado de manera satisfactoria");
}

ResultadoBaja EliminarAsignaciones(const QList<qint64> &idejemplares, const QList<qint64> &recontar)
{
    ResultadoBaja r;
    QVariantList ids;
    for (qint64 id : idejemplares)
        ids << id;
    r.ok = EnTransaccion(r.error, [&](QString &error) {
        // The capture test is repeated in the statement because a row may have been captured after
        // the grid was loaded. Such a row stays, so `filas` can be lower than the number of ids;
        // an empty id list deletes nothing.
        auto paso = cn().Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi ") + CRLF
                                      + QStringLiteral("WHERE idejemplar = ANY($1::bigint[]) AND "
                                                       "fecharegistroenfichadpi IS NULL;"),
                                  {QVariant(ids)});
        if (!paso.ok) {
            error = paso.mensaje;
            return false;
        }
        r.filas = paso.filasAfectadas;
        // Recounting after the delete, inside the same transaction, gives the right figure even
        // when some rows were kept, which subtracting the number of ids would not. A reception
        // left with no rows stays, with 0 copies.
        for (qint64 x : recontar) {
            paso = cn().Ejecutar(QStringLiteral("UPDATE analisis.recepcionesdpi SET numejemplares=(SELECt count(er.*) "
                                                "as nejemp FROM analisis.ejemplaresdetallesdpi er WHERE "
                                                "er.idrecepciondpi=$1) WHERE idrecepciondpi=$1;"),
                                 {x});
            if (!paso.ok) {
                error = paso.mensaje;
                return false;
            }
        }
        return true;
    });
    return r;
}

RevisionEjemplar RevisarEjemplar(const QString &biblioteca, const QString &numadqui)
{
    RevisionEjemplar r;
    long cuenta = 0;
    QString error;
    // The subquery takes the latest 'OEI' movement of this copy. The LEFT JOIN keeps a copy that
    // has none, and its date is then null.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT e.idbiblioteca, e.idejemplar, e.ficha_no, TRIM(e.no_adqui) no_adqui, e.accesible, "
                       "p.fecha FROM analisis.ejemplares e LEFT JOIN (")
            + CRLF
            + QStringLiteral("SELECT idbiblioteca, numadqui, fecha FROM analisis.productividad WHERE operacion = 'OEI' "
                             "AND idbiblioteca = $1 AND numadqui = $2 ORDER BY fecha DESC LIMIT 1")
            + CRLF
            + QStringLiteral(") p ON p.numadqui = e.no_adqui AND p.idbiblioteca = e.idbiblioteca WHERE no_adqui = $2 "
                             "AND e.idbiblioteca = $1"),
        {biblioteca, numadqui}, cuenta, error);
    // A failed query returns the record as it was constructed; the error text is not passed on.
    if (!rs.valido())
        return r;
    if (rs.RecordCount() == 0) {
        r.estado = RevisionEjemplar::NoExiste;
        return r;
    }
    rs.MoveFirst();
    const int accesible = rs.Campo(QStringLiteral("accesible")).toInt();
    // From 16 to 31 the value carries an added 16, which marks the purge. 19 is a purged copy
    // whose earlier value was 3, and ReactivarEjemplar gets back to it by subtracting 16.
    r.estado = accesible >= 16 && accesible <= 31 ? RevisionEjemplar::Depurado : RevisionEjemplar::Activo;
    r.fecha = rs.Campo(QStringLiteral("fecha")).toDateTime();
    r.fichaNo = rs.Campo(QStringLiteral("ficha_no"));
    r.idbiblioteca = rs.Campo(QStringLiteral("idbiblioteca"));
    r.idejemplar = rs.Campo(QStringLiteral("idejemplar"));
    r.noAdqui = rs.Texto(QStringLiteral("no_adqui"));
    return r;
}

// The task row stays but loses its record, library, analyst and capture date. As idbiblioteca is
// cleared too, the same call repeated no longer finds that row. A single statement needs no
// EnTransaccion.
bool LiberarTareaEjemplar(const QString &biblioteca, const QString &numadqui, QString &error)
{
    long filas = 0;
    return core::ExecuteSQLactionParams(
        QStringLiteral(" UPDATE analisis.ejemplaresdetallesdpi ") + CRLF
            + QStringLiteral("SET (idficha, ficha_no, idbiblioteca, idescuela, fecharegistroenfichadpi, "
                             "idanalistaasignado, idanalistaregistroenfichadpi) = ")
            + CRLF + QStringLiteral("    (NULL, NULL, NULL, NULL, NULL, NULL, NULL) ") + CRLF
            + QStringLiteral("WHERE numadqui = $1 AND idbiblioteca = $2"),
        {numadqui, biblioteca}, filas, error);
}

QString TextoReactivar(const RevisionEjemplar &r)
{
    // A copy with no 'OEI' movement has no valid date, and the question then shows the day as
    // blank.
    const QString dia =
        r.fecha.isValid() ? core::LocaleRegional().toString(r.fecha.date(), QLocale::LongFormat) : QString();
    return QStringLiteral("Borrado por depuración de inventario") + CRLF + QStringLiteral("el día ") + dia + CRLF + CRLF
           + QStringLiteral("Desea reactivarlo?");
}

bool ReactivarEjemplar(const RevisionEjemplar &r, const QString &biblioteca, const QString &numadqui,
                       const QString &analista, QString &error)
{
    return EnTransaccion(error, [&](QString &e) {
        // The subtraction does not look at the current value, so call this only for a copy that
        // RevisarEjemplar reported as Depurado; a copy at 3 would drop to -13.
        auto paso = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET accesible = accesible - 16 WHERE "
                                                 "no_adqui = $1 AND idbiblioteca=$2; "),
                                  {numadqui, biblioteca});
        // The movement is logged only after the update succeeded, with the record, library and
        // copy ids that RevisarEjemplar read. If the insert fails, the update is undone with it.
        if (paso.ok)
            paso = cn().Ejecutar(
                QStringLiteral("INSERT INTO analisis.productividad (analista,fecha,operacion,descripcion,ficha_no,"
                               "idbiblioteca,numadqui,idinterno,tabla,tipomov,modulo) VALUES ($1, current_timestamp, "
                               "'REACT', 'Ejemplar Reactivado', $2,$3,$4,$5,'analisis.ejemplares', 'B', 5);"),
                {analista, r.fichaNo, r.idbiblioteca, r.noAdqui, r.idejemplar});
        // `paso` is replaced only after a success, so this one test covers both statements.
        if (!paso.ok)
            e = paso.mensaje;
        return paso.ok;
    });
}

}  // namespace q9::workflow
