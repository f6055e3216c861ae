/*
 * Removes a copy from a record, after checking that the loans module allows it. BorraEjemplar asks
 * for the status, puts the question about inactive reservations, and then works in a transaction
 * that locks the copy and reads the status again. Within it the copy's processing-task row is
 * either handed back to the analyst or moved to the archive, and a negative count from either path
 * prevents the commit. Log rows are written before and after the transaction, not inside it. The
 * caller finishes with TerminaBorradoEjemplar once BorraEjemplar has returned true.
 */
#include "editor/borrado_ejemplar.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/sesion_records.h"

namespace q9::editor {

using core::Botones;
using core::Icono;
using core::Respuesta;

namespace {

using q9::core::vb::CRLF;
const QString TablaEjemplares = QStringLiteral("analisis.ejemplares");
const QString TituloError = QStringLiteral("Error al borrar ejemplar");

// The 31 columns the archive copies from the processing-task row, in order.
const QString ColumnasTarea = QStringLiteral(
    "idejemplar, idejemplaradqui, numadqui, idficha, ficha_no, idbiblioteca, idescuela, idfinanciamiento, "
    "idsolicitudadqui, idcotizacionadqui, idpedidoadqui, idenvioadqui, idrecepciondpi, idenviodpi, idrecepcionbib, "
    "fechasolicitudadqui, fechacotizacionadqui, fecharecepcionadqui, fechacapturanumadqui, fechaenvioadqui, "
    "fecharecepciondpi, fecharegistroenfichadpi, fechamodificacionenfichadpi, fechaenviodpi, fecharecepcionbib, "
    "idanalistarecepciondpi, idanalistaasignado, idanalistaregistroenfichadpi, idanalistaenviodpi, tiposoldon, origen");

// Record number and library as the log texts show them: ficha_no 1200 in library 3 gives "1200/3".
QString FL(const records::DatosFicha &f)
{
    return QString::number(f.ficha_no) + QStringLiteral("/") + QString::number(f.idbiblioteca);
}

QString NB(const EjemplarABorrar &e) { return e.no_adqui + QStringLiteral("/") + QString::number(e.idbiblioteca); }

// Writes a log row for the copies table. BorraEjemplar takes any result other than 0 as a failure
// explained by `error`.
long Bitacora(const QString &mov, const QString &descripcion, const records::DatosFicha &f, const QString &N,
              QString &error)
{
    return records::registraBitacora(mov, 5, QStringLiteral("EDEL"), descripcion, TablaEjemplares, f.idficha, f, N,
                                     error);
}

// Log row of movement "B" whose error is dropped on purpose of the flow: a row that cannot be
// written neither stops the deletion nor shows a message.
void Bitacora(const QString &descripcion, const records::DatosFicha &f, const QString &N)
{
    QString error;
    Bitacora(QStringLiteral("B"), descripcion, f, N, error);
}

void FalloBatch(const EjemplarABorrar &e, const QString &error)
{
    core::dialogos().Mensaje(QStringLiteral("No se pudo eliminar el ejemplar '") + e.no_adqui
                                 + QStringLiteral("' porque ocurrio un error") + CRLF + error,
                             Botones::Aceptar, Icono::Exclamacion, TituloError);
}

// Whole seconds, in the form that the queries of this deletion cast with ::timestamp.
QString Fecha(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// The copy leaves the record and waits again for the analyst, in a new reception batch.
// The count of copies deleted, or -1 with `error`.
long long DevolverEjemplar(core::Conexion &cn, const records::DatosFicha &f, const EjemplarABorrar &e, QString &error)
{
    const QString usuario = core::sesion().UsuarioActual;
    auto r =
        cn.Ejecutar(QStringLiteral("INSERT INTO analisis.recepcionesdpi (fecharecepciondpi,numtitulos,numejemplares,"
                                   "notas,idrecibidor) VALUES ($1::timestamp,1,1,$2,$3) "
                                   "RETURNING idrecepciondpi AS idrecepcion"),
                    {Fecha(core::dialogos().Ahora()),
                     QStringLiteral("**reasig.automatica.borrado.deficha(") + FL(f) + QStringLiteral(")"), usuario});
    // A query that succeeds but returns no row is also a failure, because the task row updated
    // below needs the id of the new batch.
    if (!r.ok || r.rs.Eof()) {
        error = r.ok ? QStringLiteral("no se obtuvo el número de la recepción") : r.mensaje;
        return -1;
    }
    // The id is taken out now because r is overwritten by the next query.
    const QVariant R = r.rs.Campo(0);
    // The delete does not look at `activa`: every reservation of the copy goes, whatever its
    // state.
    r = cn.Ejecutar(QStringLiteral("DELETE FROM prestamo.reservaciones WHERE no_adqui=$1 AND idbiblioteca=$2"),
                    {e.no_adqui, e.idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    r = cn.Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares WHERE no_adqui=$1 AND idbiblioteca=$2"),
                    {e.no_adqui, e.idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    // Kept before r is reused; otherwise the function would return the count of the UPDATE instead
    // of the copies deleted.
    const long long borrados = r.filasAfectadas;
    // The task row stays but loses its record, library and dispatch data, gets the current user as
    // assigned analyst and joins the batch R created above. It is found by numadqui and
    // idejemplar, and idbiblioteca is set to NULL by this same statement, so the library can no
    // longer identify the row afterwards.
    r = cn.Ejecutar(
        QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi=NULL,idficha=NULL,"
                       "ficha_no=NULL,idanalistaregistroenfichadpi=NULL,idanalistaasignado=$1, "
                       "fechaenviodpi=NULL, idenviodpi=NULL, idbiblioteca=NULL, idrecepciondpi=$2,"
                       "fecharecepciondpi=$3::timestamp WHERE numadqui=$4 AND idejemplar=$5"),
        {usuario, R, Fecha(core::dialogos().Ahora()), e.no_adqui, e.idejemplar});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    // With 0 rows the copy would vanish without pending work for the analyst, and with 2 the work
    // would be doubled. Returning -1 makes BorraEjemplar leave without confirming, so the batch
    // and the deletes above are not kept either.
    if (r.filasAfectadas != 1) {
        error = QStringLiteral("El ejemplar no tiene exactamente un registro de proceso técnico que reasignar (")
                + QString::number(r.filasAfectadas) + QStringLiteral(" encontrados); no se modificó nada.");
        return -1;
    }
    return borrados;
}

// The processing-task row goes to the purge archive, marked "-N"; copy, task row and
// reservations are deleted. The count of copies deleted, or -1 with `error`.
long long ArchivarEjemplar(core::Conexion &cn, const EjemplarABorrar &e, QString &error)
{
    // The order matters: $1 is idejemplar, $2 the copy number and $3 the library, both in the
    // INSERT and in the last DELETE, which share this list.
    const QVariantList ids{e.idejemplar, e.no_adqui, e.idbiblioteca};
    // The mark goes on the row being archived only, never on rows archived before.
    QString seleccion = ColumnasTarea;
    // Only the SELECT side is changed; the INSERT keeps the plain column names, so both lists must
    // stay in the same order. An origen of 'DONACIONES' is archived as 'DONACION-N': eight
    // characters at most plus the mark. A NULL origen stays NULL. The replacement relies on ",
    // origen" appearing once in ColumnasTarea.
    seleccion.replace(QStringLiteral(", origen"), QStringLiteral(", substr(origen,1,8) || '-N'"));
    auto r = cn.Ejecutar(
        QStringLiteral("INSERT INTO analisis.depurados (") + ColumnasTarea + QStringLiteral(") SELECT ") + seleccion
            + QStringLiteral(" FROM analisis.ejemplaresdetallesdpi WHERE idejemplar=$1 AND numadqui=$2 "
                             "AND idbiblioteca=$3"),
        ids);
    // Runs only if the archive row was written; when it was not, r still holds that first failure
    // and the test below reports it.
    if (r.ok)
        r = cn.Ejecutar(QStringLiteral("DELETE FROM prestamo.reservaciones WHERE no_adqui=$1 AND idbiblioteca=$2"),
                        {e.no_adqui, e.idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    r = cn.Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares e WHERE e.no_adqui=$1 AND e.idbiblioteca=$2"),
                    {e.no_adqui, e.idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    // Kept before the next query overwrites r. Only copies count here; the number of task rows
    // archived or deleted is not checked, unlike in DevolverEjemplar.
    const long long borrados = r.filasAfectadas;
    r = cn.Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE numadqui=$2 AND idbiblioteca=$3 "
                                   "AND idejemplar=$1"),
                    ids);
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    return borrados;
}

// Inactive reservations: true to go on (none, or the user accepts deleting them).
bool AceptaReservacionesInactivas(const records::DatosFicha &f, const EjemplarABorrar &e)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT fecha_fin, usuario, idreservacion FROM prestamo.reservaciones WHERE no_adqui = $1 "
                       "AND activa = 'FALSE' AND idbiblioteca=$2"),
        {e.no_adqui, e.idbiblioteca}, n, error);
    if (!rs.valido() || rs.Eof())
        return true;
    // The question names the user of the first row read, and a single answer covers all the
    // inactive reservations, which are deleted later inside the transaction.
    if (core::dialogos().Mensaje(QStringLiteral("Se ha detectado que el ejemplar '") + e.no_adqui + QStringLiteral("'")
                                     + CRLF + QStringLiteral("tiene una reservación INACTIVA para el usuario '")
                                     + rs.Texto(QStringLiteral("usuario")) + QStringLiteral("'") + CRLF + CRLF
                                     + QStringLiteral("¿Deseas eliminar este Ejemplar y su respectiva 'Reservación'?"),
                                 Botones::SiNo, Icono::Pregunta,
                                 QStringLiteral("Eliminar ejemplar con reserva Inactiva?"))
        != Respuesta::Si)
        return false;
    Bitacora(QStringLiteral("[") + FL(f) + QStringLiteral("(") + NB(e)
                 + QStringLiteral(")] [reservaINACTIVA borrada implicita] EDEL iniciando"),
             f, e.no_adqui);
    return true;
}

}  // namespace

QString EstatusPrestamo(const QString &no_adqui, qint32 idbiblioteca)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(QStringLiteral("SELECT prestamo.checa_ejemplar2($1,$2)"),
                                                  {no_adqui, idbiblioteca}, n, error);
    // A null text, not an empty one: AvisaEstatusNoBorrable uses isNull() to tell a status that
    // could not be read from a refusal without a reason.
    if (!rs.valido() || rs.Eof())
        return QString();
    // A NULL answer is a refusal with an empty reason.
    return rs.EsNulo(0) ? QStringLiteral("") : rs.Texto(0);
}

bool AvisaEstatusNoBorrable(const QString &N, const QString &estatus)
{
    const QString inicio = QStringLiteral("No se pudo eliminar el ejemplar '") + N;
    // Tested first because a null text would otherwise reach the last branch and show a refusal
    // with no reason at all. Returning true means "stop", also when the status is unknown.
    if (estatus.isNull()) {
        core::dialogos().Mensaje(inicio + QStringLiteral("' porque ") + CRLF
                                     + QStringLiteral("no se pudo recuperar su estatus en el sistema"),
                                 Botones::Aceptar, Icono::Exclamacion, TituloError);
        return true;
    }
    // The only answer that lets the deletion go on; the comparison is exact, case included.
    if (estatus == QLatin1String("DISPONIBLE"))
        return false;
    if (estatus == QLatin1String("RESERVADO"))
        core::dialogos().Mensaje(inicio + QStringLiteral("' porque") + CRLF
                                     + QStringLiteral("este ejemplar está actualmente en servicio") + CRLF
                                     + QStringLiteral("y está marcado como 'RESERVADO'."),
                                 Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Ejemplar en servicio"));
    else
        core::dialogos().Mensaje(inicio + QStringLiteral("' por la siguiente razón: ") + estatus, Botones::Aceptar,
                                 Icono::Exclamacion, QStringLiteral("Ejemplar con actividades de préstamos"));
    return true;
}

bool BorraEjemplar(const records::DatosFicha &f, const EjemplarABorrar &e)
{
    // This first look happens before any lock is taken, so that a copy that cannot be deleted is
    // refused at once and the question that follows does not keep the row locked while the user
    // thinks.
    if (AvisaEstatusNoBorrable(e.no_adqui, EstatusPrestamo(e.no_adqui, e.idbiblioteca)))
        return false;
    if (!AceptaReservacionesInactivas(f, e))
        return false;
    // Written before the transaction starts, so the attempt stays in the log even when the
    // deletion is given up.
    Bitacora(QStringLiteral("[") + FL(f) + QStringLiteral("(") + NB(e) + QStringLiteral(")] EDEL iniciando "), f,
             e.no_adqui);

    core::Conexion &cn = core::ConexionBD();
    long long borrados = -1;
    QString error;
    {
        // The inner block limits the life of t: the final log row and the visibility update run
        // after it has ended. Each early return in the block leaves without Confirmar.
        core::Transaccion t(cn);
        if (!t.Iniciada()) {
            FalloBatch(e, t.Error());
            return false;
        }
        // The copy is held until the end, and its loans status read again under that hold:
        // a loan or a reservation made since the first look stops the deletion.
        auto r = cn.Ejecutar(QStringLiteral("SELECT idejemplar FROM analisis.ejemplares WHERE no_adqui=$1 AND "
                                            "idbiblioteca=$2 FOR UPDATE"),
                             {e.no_adqui, e.idbiblioteca});
        if (!r.ok) {
            FalloBatch(e, r.mensaje);
            return false;
        }
        if (AvisaEstatusNoBorrable(e.no_adqui, EstatusPrestamo(e.no_adqui, e.idbiblioteca)))
            return false;
        borrados = e.devolver ? DevolverEjemplar(cn, f, e, error) : ArchivarEjemplar(cn, e, error);
        // Confirmar is called only when the count is not negative, and the message picks its text
        // by the same test: `error` for a failed step, t.Error() for a failed commit. A count of 0
        // does get committed.
        if (borrados < 0 || !t.Confirmar()) {
            FalloBatch(e, borrados < 0 ? error : t.Error());
            return false;
        }
    }

    // A count above 0 logs the plain text. A count of 0 means the DELETE matched no copy, and the
    // row then carries FALLO-EN and the idejemplar as well.
    const QString P = borrados > 0
                          ? QStringLiteral("[") + FL(f) + QStringLiteral(",(") + NB(e)
                                + QStringLiteral(")] Ejemplar borrado de ficha **reasig automatica**")
                          : QStringLiteral("[") + FL(f) + QStringLiteral(",(") + NB(e) + QStringLiteral("/")
                                + QString::number(e.idejemplar)
                                + QStringLiteral(")] Ejemplar borrado de ficha FALLO-EN-**reasig automatica**");
    // The deletion is already committed, so a log failure is only shown and the function still
    // returns true.
    if (Bitacora(QStringLiteral("P"), P, f, e.no_adqui, error) != 0)
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Ninguno, core::TituloPrograma);
    // Done after the commit, and only when the setting is the text "1"; the count it fills is not
    // used.
    if (core::config().VisibilidadFichas == QLatin1String("1")) {
        long filas = 0;
        core::ActualizaEdoVisibilidadFichas(f.idficha, true, filas);
    }
    return true;
}

void TerminaBorradoEjemplar(const records::DatosFicha &f, const EjemplarABorrar &e)
{
    Bitacora(QStringLiteral("[") + FL(f) + QStringLiteral("(") + NB(e) + QStringLiteral(")] EDEL terminado "), f,
             e.no_adqui);
    // FichaModificada() gives a reference, so this assignment sets the shared flag itself.
    records::FichaModificada() = true;
    // The quote opened before the copy number is closed by either of the two endings below.
    const QString N = QStringLiteral("El ejemplar '") + e.no_adqui;
    core::dialogos().Mensaje(
        e.devolver ? N + QStringLiteral("' se ha eliminado de la ficha y se reasigno al usuario \"")
                         + core::sesion().UsuarioSesion + QStringLiteral("\", quedando como pendiente de captura")
                   : N + QStringLiteral("' se ha eliminado del sistema"),
        Botones::Aceptar, Icono::Informacion, QStringLiteral("Borrado exitoso"));
}

}  // namespace q9::editor
