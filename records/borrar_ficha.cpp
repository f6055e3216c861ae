/*
 * Deletes a catalogue record together with its copies, MARC tags and index words and, when it has
 * holdings or is of material type 15, its holdings and analytics. BorrarFichaenBD asks the user,
 * has the copies verified, runs the deletes in one transaction and only then reports, reassigns
 * and logs. The steps share state outside the arguments: the cancel flag of estadoBorrado and the
 * counters RetornoVerificacionOK and RetornoVerificacionBAD, reset before the verification and
 * read after it. Reasigna works in a second transaction, so its failure leaves the deletion
 * standing.
 */
#include "records/borrar_ficha.h"

#include "core/conexion.h"
#include "core/confirmacion_borrado.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/enlaces_records.h"
#include "records/holdings.h"
#include "records/sesion_records.h"

namespace q9::records {

using core::Botones;
using core::Icono;
using core::Respuesta;

namespace {

using q9::core::vb::CRLF;

// Hands the copies' processing rows back to the analyst under a new reception batch.
void Reasigna(const DatosFicha &ficha, const QString &R)
{
    // Record 1520 of library 3 gives "1520/3", which goes into the batch's note to tell where the
    // copies came from.
    const QString clave = QString::number(ficha.ficha_no) + QStringLiteral("/") + QString::number(ficha.idbiblioteca);
    const QString usuario = core::FormatoSQL(core::sesion().UsuarioActual, 2);
    // Taken once, so the batch and the rows moved into it carry the same reception date.
    const QString ahora = core::FormatoSQL(core::dialogos().Ahora(), 3);
    // The number shown to the user is the count left by the verification of the copies.
    const QString cuenta = QString::number(RetornoVerificacionOK());
    const QString parte =
        QStringLiteral("pero ") + cuenta
        + QStringLiteral(" ejemplar(es) que estaba(n) asociado(s) a esta ficha no se pudieron reasignar "
                         "para quedar pendientes de capturar");
    // The record is already gone when this runs, so each failure is told as a success with
    // details. The number in the title names the step: 4 for the transaction or the INSERT, 3 for
    // no row returned, 2 for a null key, 1 for the UPDATE or the commit.
    auto aviso = [&](int n, const QString &inicio, const QString &error) {
        core::dialogos().Mensaje(R + inicio + CRLF + CRLF + parte + (error.isEmpty() ? QString() : CRLF + error),
                                 Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("Borrado exitoso pero con detalles en los ejemplares (%1)").arg(n));
    };
    // Begins with the closing quote, because `R` ends inside an open one.
    const QString borrada = QStringLiteral("' se ha borrado de la base de datos");

    core::Transaccion t(core::ConexionBD());
    // Without a transaction the batch would stand alone, with no processing rows under it.
    if (!t.Iniciada()) {
        aviso(4, borrada, t.Error());
        return;
    }
    long n = 0;
    QString error;
    // An INSERT run as a query: RETURNING hands back the new batch's key, which the UPDATE below
    // needs.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral(
            "INSERT INTO analisis.recepcionesdpi (fecharecepciondpi,numtitulos,numejemplares,notas,idrecibidor) "
            "VALUES (")
            + ahora + QStringLiteral(",1,1,'**reasig.automatica.ficha.borrada(") + clave + QStringLiteral(")',")
            + usuario + QStringLiteral(") RETURNING idrecepciondpi;"),
        n, error);
    if (!error.isEmpty()) {
        aviso(4, borrada, error);
        return;
    }
    if (!rs.valido() || rs.Eof()) {
        aviso(3, borrada, {});
        return;
    }
    if (rs.EsNulo(0)) {
        aviso(2, borrada, {});
        return;
    }
    const QString id = rs.Texto(0);
    long filas = 0;
    // Finds the rows by the key of the deleted record, which they still carry, and clears that key
    // along with the number, library and sending data, so they count as not yet captured. Rows
    // without `numadqui` are left alone. The commit is tried only when the UPDATE succeeded.
    if (!core::ExecuteSQLaction(
            QStringLiteral(
                "UPDATE analisis.ejemplaresdetallesdpi SET fecharegistroenfichadpi=NULL,idficha=NULL,ficha_no=NULL,")
                + QStringLiteral("idanalistaregistroenfichadpi=NULL,idanalistaasignado=") + usuario
                + QStringLiteral(", fechaenviodpi=NULL, idenviodpi=NULL, idbiblioteca=NULL,idrecepciondpi=") + id
                + QStringLiteral(",fecharecepciondpi=") + ahora
                + QStringLiteral(" WHERE numadqui IS NOT NULL AND idficha=") + QString::number(ficha.idficha)
                + QStringLiteral(";"),
            filas, error)
        || !t.Confirmar()) {
        // An empty `error` here means that the UPDATE went through and the commit failed, so the
        // transaction's own message is shown.
        aviso(1, QStringLiteral("' se ha eliminado del sistema"), error.isEmpty() ? t.Error() : error);
        return;
    }
    core::dialogos().Mensaje(
        R + QStringLiteral("' se ha eliminado del sistema") + CRLF + QStringLiteral("mientras que ") + cuenta
            + QStringLiteral(" ejemplar(es) que estaba(n) asociado(s) a esta ficha se han reasignado a "
                             "tu usuario ")
            + QStringLiteral("\"") + core::sesion().UsuarioSesion + QStringLiteral("\"")
            + QStringLiteral(" quedando como pendientes de capturar"),
        Botones::Aceptar, Icono::Informacion, QStringLiteral("Borrado exitoso!!!"));
}

}  // namespace

// The result alone does not tell whether the record was deleted. True with "[BORRADO_CANCELADO]"
// in `texto` means that the user cancelled, and true with another text that the record is gone but
// the log entry failed. False means nothing was deleted; `texto` then holds the reason, or is left
// untouched when the user answered no to a question.
bool BorrarFichaenBD(const DatosFicha &ficha, QString &texto)
{
    core::EstadoBorrado &estado = core::estadoBorrado();
    // Cleared before the window is shown, since a cancel left over from an earlier deletion could
    // end this one at the check below.
    estado.BorradoCancelado = false;
    estado.BorrandoFicha = true;
    estado.BorrandoEjemplar = false;
    enlacesRecords().MostrarFrmMsg();
    const bool autoasignar = core::LeerOpcionBorrado(false);
    if (estado.BorradoCancelado) {
        texto = QStringLiteral("[BORRADO_CANCELADO]");
        return true;
    }
    const QString id = QString::number(ficha.idficha);
    const QString numero = QString::number(ficha.ficha_no);

    long n = 0;
    QString error;
    // One row per copy, so the row count is the number of copies; a record without copies gives no
    // rows and no error.
    core::Recordset copias =
        core::ExecuteSQLrs(QStringLiteral("SELECT ff.idficha,ee.no_adqui "
                                          "FROM analisis.fichas ff INNER JOIN analisis.ejemplares ee ON "
                                          "ee.idficha=ff.idficha WHERE ff.idficha=")
                               + id,
                           n, error);
    if (!error.isEmpty()) {
        texto = QStringLiteral("No se pudo eliminar la ficha '") + numero
                + QStringLiteral("' porque ocurrió un error impresvisto:") + CRLF + error;
        return false;
    }
    core::RelojMientras reloj;
    // With no copies the verification is skipped and both counters stay at zero, which lets the
    // deletion go on and leaves nothing to reassign.
    RetornoVerificacionOK() = 0;
    RetornoVerificacionBAD() = 0;
    const int N = copias.RecordCount();
    if (N > 0) {
        // Above 30 copies the user is asked even with `autoasignar`; up to 30, only without it. So
        // 31 copies always bring a question, while 30 with `autoasignar` go straight to the
        // verification.
        if (N > 30) {
            if (core::dialogos().Mensaje(
                    QStringLiteral("Esta ficha contiene una gran cantidad de ejemplares asociados (")
                        + QString::number(N) + QStringLiteral(" ejemplares).") + CRLF
                        + QStringLiteral(
                            "Considere que este proceso podría tardar puesto que se verificará el estatus de "
                            "cada ejemplar asociado.")
                        + CRLF + QStringLiteral("¿Estás seguro de querer borrarla?"),
                    Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar borrado de ficha"))
                == Respuesta::No)
                return false;
        } else if (!autoasignar) {
            if (core::dialogos().Mensaje(
                    QStringLiteral("Esta ficha contiene aún ejemplares asociados (") + QString::number(N)
                        + QStringLiteral(").") + CRLF + QStringLiteral("¿Está seguro de querer borrarla?"),
                    Botones::SiNo, Icono::Exclamacion, QStringLiteral("Confirmar borrado de ficha"), 2)
                == Respuesta::No) {
                sesionRecords().MarcaBorrarFicha = QStringLiteral("CANCELAR");
                return false;
            }
        }
        VerificacionEjemplares v;
        v.inIDFicha = ficha.idficha;
        v.inStrCaption = QStringLiteral("[QUIRVA9 - Verificación de estatus de ejemplares asociados]");
        v.inStrMensaje =
            QStringLiteral("Por favor espere, este proceso esta verificando que los ejemplares asociados a la "
                           "ficha que se desea borrar estén DISPONIBLES, que no tengan ningún proceso "
                           "pendiente de prestamo, reserva o alguna situación especial.");
        v.inRSPivoteRecordcount = N;
        // The verification walks the same recordset that was counted above, from its first row.
        v.elRSPivote = copias;
        v.elRSPivote.MoveFirst();
        enlacesRecords().VerificarEjemplares(v);
    }
    // Nothing has been deleted yet at this point. A negative counter means that the verification
    // was cancelled, a positive one that copies have pending loans; either stops the deletion.
    if (RetornoVerificacionBAD() != 0) {
        texto =
            QStringLiteral("No se puede eliminar esta ficha '") + numero + QStringLiteral("' porque") + CRLF
            + (RetornoVerificacionBAD() < 0
                   ? QStringLiteral("se ha cancelado el proceso de verificación de estutus de sus ejemplares asociados")
                   : QStringLiteral("esta ficha tiene ejemplares con movimientos de prestamos pendientes"));
        return false;
    }

    QString lote;
    // The records whose words go: this one, and its analytics with it.
    QString conPalabras = id;
    // This branch asks once more, whatever was answered before, because records other than this
    // one go too.
    if (TieneHolding(ficha) || ficha.idtipomaterial == 15) {
        const QString inicio =
            ficha.idtipomaterial == 15
                ? QStringLiteral(
                    "Esta acción borrará una ficha de revista con sus respectivas recepciones y analíticas,")
                : QStringLiteral(
                    "Esta acción borrará una ficha bibliográfica que tiene asociadas probablemente analíticas,");
        if (core::dialogos().Mensaje(inicio + CRLF + CRLF
                                         + QStringLiteral("Estás seguro que deseas eliminar la ficha '") + numero
                                         + QStringLiteral("'?"),
                                     Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar borrado de ficha ?"))
            != Respuesta::Si)
            return false;
        // The analytics hang from the holdings of this record, not from the record itself. The
        // subselect is run again by each statement that uses it, so the words and tags of the
        // analytics must go before the analytics, and these before the holdings; with the holdings
        // gone first it would find nothing.
        const QString analiticas =
            QStringLiteral("(SELECT f.idficha FROM analisis.fichas f  INNER JOIN analisis.holdings h ON "
                           "h.idholding=f.idholding WHERE f.tipoficha='A' AND  h.idficha=")
            + id + QStringLiteral(")");
        // For record 57 the lock query below reads SELECT 57 UNION (SELECT f.idficha ...). UNION
        // drops duplicates, so each record is locked once, and the ORDER BY gives two stations the
        // same locking order, so that neither waits for the other in a circle.
        conPalabras += QStringLiteral(" UNION ") + analiticas;
        // The analytics' words go with their records, or searches would find ghosts.
        lote = QStringLiteral("DELETE FROM indizados.palabras WHERE idficha IN ") + analiticas + QStringLiteral(";")
               + CRLF + QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha IN ") + analiticas
               + QStringLiteral(";") + CRLF
               + QStringLiteral(
                   "DELETE FROM analisis.fichas f WHERE f.tipoficha='A' AND f.idholding IN (SELECT h.idholding "
                   "FROM analisis.holdings h WHERE h.idficha=")
               + id + QStringLiteral(");") + CRLF + QStringLiteral("DELETE FROM analisis.ejemplares WHERE idficha=")
               + id + QStringLiteral("; ") + CRLF + QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=")
               + id + QStringLiteral(";") + CRLF + QStringLiteral("DELETE FROM analisis.holdings h WHERE h.idficha=")
               + id + QStringLiteral(";") + CRLF + QStringLiteral("DELETE FROM analisis.fichas WHERE idficha=") + id
               + QStringLiteral(";") + CRLF;
    } else {
        lote = QStringLiteral("DELETE FROM analisis.ejemplares WHERE idficha=") + id + QStringLiteral("; ") + CRLF
               + QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=") + id + QStringLiteral(";") + CRLF
               + QStringLiteral("DELETE FROM analisis.fichas WHERE idficha=") + id + QStringLiteral(";") + CRLF;
        // With copies present the processing rows stay, still carrying this `idficha`, for
        // Reasigna to find them.
        if (N == 0)
            lote += QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE idficha=") + id
                    + QStringLiteral(";") + CRLF;
    }
    // Common to both branches: the words of the record itself.
    lote += QStringLiteral("DELETE FROM indizados.palabras i WHERE i.idficha=") + id + QStringLiteral(";");
    // A re-index of these records under way at another station ends first, so that the
    // deletes see the words it writes and leave none behind.
    lote = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), x.id) FROM (SELECT ")
           + conPalabras + QStringLiteral(") x(id) ORDER BY x.id;") + CRLF + lote;
    {
        // The whole batch runs in one transaction: the advisory locks of its first statement last
        // until the commit, and the deletes take effect together or not at all. The enclosing
        // block ends this transaction before Reasigna opens its own on the same connection.
        core::Transaccion t(core::ConexionBD());
        long filas = 0;
        QString e;
        const bool ok = t.Iniciada() && core::ExecuteSQLaction(lote, filas, e);
        // `e` is filled only by a failed batch; when the start or the commit failed it is empty
        // and the transaction's message is used.
        if (!ok || !t.Confirmar()) {
            texto = QStringLiteral("No se pudo eliminar la ficha '") + numero
                    + QStringLiteral("' porque ocurrió un error") + CRLF + (e.isEmpty() ? t.Error() : e);
            return false;
        }
    }

    // The quote opened here is closed by the text each message adds: "La ficha '1520/Bib.3" and
    // then "' se ha eliminado del sistema".
    const QString R =
        QStringLiteral("La ficha '") + numero + QStringLiteral("/Bib.") + QString::number(ficha.idbiblioteca);
    // Reasigna runs only when `autoasignar` was chosen and the verification counted at least one
    // copy; it shows its own messages.
    if (!autoasignar)
        core::dialogos().Mensaje(R + QStringLiteral("' se ha eliminado del sistema")
                                     + (N > 0 ? QStringLiteral(" junto con sus ejemplares") : QString())
                                     + QStringLiteral("."),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Borrado exitoso!!!"));
    else if (RetornoVerificacionOK() < 1)
        core::dialogos().Mensaje(R + QStringLiteral("' se ha borrado del sistema"), Botones::Aceptar,
                                 Icono::Informacion, QStringLiteral("Borrado exitoso"));
    else
        Reasigna(ficha, R);

    FichaModificada() = true;
    const QString tipo = ficha.idtipomaterial == 15   ? QStringLiteral(", tipo:R")
                         : ficha.idtipomaterial == 16 ? QStringLiteral(", tipo:A")
                                                      : QStringLiteral(", tipo:L");
    QString errorBitacora;
    // Logged after the commit, so a failure here cannot bring the record back: it is only reported
    // in `texto`, and the result stays true.
    if (registraBitacora(QStringLiteral("P"), 5, QStringLiteral("FDEL"),
                         QStringLiteral("[") + numero + QStringLiteral("/") + QString::number(ficha.idbiblioteca)
                             + QStringLiteral("] Ficha borrada ") + tipo,
                         QStringLiteral("analisis.fichas"), ficha.idficha, ficha, QString(), errorBitacora)
        != 0)
        texto = QStringLiteral("Error al registrar borrado de ficha en bitácora,") + CRLF + errorBitacora;
    return true;
}

}  // namespace q9::records
