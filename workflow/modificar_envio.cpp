/*
 * Takes copies out of recorded shipments, adds copies to them and deletes whole shipments, and
 * builds the texts that go with each change. A copy belongs to a shipment through idenviodpi in
 * analisis.ejemplaresdetallesdpi, while the shipment's row in analisis.enviosdpi holds the title
 * and copy counters, so one core::Transaccion spans the writes to both tables. A failure returns
 * before Confirmar with a Fallo or Estado value, which the message builders turn into text. Adding
 * takes two calls: BuscarEjemplarParaEnvio reads without a transaction, and AgregarEjemplarAEnvio
 * tests again inside its own update. The working counters arrive in the request and go back in the
 * result; nothing is kept here between calls.
 */
#include "workflow/modificar_envio.h"

#include "core/conexion.h"
#include "core/vb.h"

namespace q9::workflow {

namespace {

using core::vb::CRLF;

// Prepares typed text for use as an SQL parameter, so that a number is compared in the same form
// by the lookup, the release and the assignment.
QString TextoLimpio(const QString &texto)
{
    QString t = texto;
    // NUL goes before the trim because trimmed() does not take it for white space: in "A1 "
    // followed by a NUL, trimming first would leave the space in place.
    t.remove(QChar(0));
    return t.trimmed();
}

// Rows of the copies query for the shipment (as the open transaction sees them).
bool HayCopiasListadas(qint64 idEnvio, bool &hay, QString &error)
{
    long cuenta = 0;
    // The list query itself is wrapped, so the answer follows its join with analisis.fichas: a
    // copy without a matching record is not counted here, although it still belongs to the
    // shipment.
    const core::Recordset rs =
        core::ExecuteSQLrsParams(QStringLiteral("SELECT count(*) FROM (") + SQLDetalleEnvio() + QStringLiteral(") l"),
                                 {static_cast<qlonglong>(idEnvio)}, cuenta, error);
    // On failure hay keeps the caller's value and error carries the reason; callers must test the
    // return value before they read hay.
    if (!rs.valido())
        return false;
    // count(*) without grouping gives one row even for an empty shipment, so column 0 can be read
    // without a RecordCount test.
    hay = rs.Campo(0).toLongLong() > 0;
    return true;
}

// The shipment that holds a copy now (0: none).
qint64 EnvioQueLoTiene(const QString &numadqui)
{
    // The lowest idejemplar wins when several rows of the number are shipped. A failed query gives
    // 0 as well, and its error text stays local.
    long cuenta = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT idenviodpi FROM analisis.ejemplaresdetallesdpi WHERE numadqui = $1 AND idenviodpi IS "
                       "NOT NULL ORDER BY idejemplar LIMIT 1"),
        {numadqui}, cuenta, error);
    if (!rs.valido() || rs.RecordCount() == 0)
        return 0;
    return rs.Campo(0).toLongLong();
}

}  // namespace

// The text also serves as a subquery in HayCopiasListadas, so it must stay a single SELECT with no
// closing semicolon and with $1 as its only parameter. The inner join leaves out copies that have
// no record in analisis.fichas.
QString SQLDetalleEnvio()
{
    return QStringLiteral(
        "SELECT dpi.idenviodpi,dpi.fechaenviodpi,dpi.idanalistaenviodpi,dpi.idbiblioteca,dpi.numadqui as no_adqui,"
        "f.titulo,f.autor,f.editorial,f.isbn,f.clasificacion,f.fecha1,"
        "f.ficha_no,dpi.idescuela,dpi.tiposoldon,f.tipoficha "
        "FROM analisis.fichas f INNER JOIN analisis.ejemplaresdetallesdpi dpi ON f.idficha=dpi.idficha "
        " AND dpi.idenviodpi=$1 ORDER BY no_adqui ASC");
}

// With 3, 7 and 2 the line reads "Incluye 3 títulos y 7 ejemplares de la Biblioteca 2"; the
// numbers are plain digits without group separators.
QString LineaResumenEnvio(qint32 titulos, qint32 ejemplares, qint32 biblioteca)
{
    return QStringLiteral("Incluye ") + QString::number(titulos) + QStringLiteral(" títulos y ")
           + QString::number(ejemplares) + QStringLiteral(" ejemplares de la Biblioteca ")
           + QString::number(biblioteca);
}

QString LineaCuentaEnvio(qint64 n)
{
    return QStringLiteral("Se encontraron ") + QString::number(n) + QStringLiteral(" ejemplares enviados ");
}

QString LineaEnvioVacio() { return QStringLiteral("No se encontró ningún ejemplares enviado"); }

// Works in a fixed order inside one transaction: release the copy, recount what is left, see
// whether the list still has rows, then write the counters. The recount and the list test come
// after the release because they must see the shipment without the copy. The number of copies is
// recounted from the table, while the number of titles is derived from the caller's working count.
ResultadoQuitar QuitarEjemplarDeEnvio(const QuitarEjemplar &q)
{
    ResultadoQuitar r;
    r.lTitulos = q.lTitulos;
    const qlonglong id = q.idEnvio;
    core::Transaccion t(core::ConexionBD());
    // Common exit for failures. It puts the caller's title count back, since r.lTitulos may
    // already hold the lowered value when the counter update fails. It returns a copy of r before
    // Confirmar has run.
    auto fallar = [&r, &q](ResultadoQuitar::Fallo fallo, const QString &error) {
        r.fallo = fallo;
        r.error = error;
        r.lTitulos = q.lTitulos;
        return r;
    };
    if (!t.Iniciada())
        return fallar(ResultadoQuitar::Fallo::NoLiberado, t.Error());
    long filas = 0;
    QString error;
    // Only this shipment's rows: the same number in another shipment stays there.
    if (!core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET fechaenviodpi=null, idanalistaenviodpi = null, "
                           "idenviodpi = null WHERE numadqui = $1 AND idenviodpi = $2"),
            {TextoLimpio(q.numadqui), id}, filas, error))
        return fallar(ResultadoQuitar::Fallo::NoLiberado, error);
    // The statement succeeded but matched no row, so there is no server message: the empty error
    // text tells this case from an SQL failure.
    if (filas == 0)
        return fallar(ResultadoQuitar::Fallo::NoLiberado, QString());
    long cuenta = 0;
    const core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT count(numadqui) AS cuantos FROM analisis.ejemplaresdetallesdpi WHERE idenviodpi = $1"),
        {id}, cuenta, error);
    if (!rs.valido())
        return fallar(ResultadoQuitar::Fallo::NoLiberado, error);
    // This counts task rows directly, without the join of the list query, so it can be above zero
    // while quedanListados is false.
    r.cuantos = static_cast<qint32>(rs.Campo(QStringLiteral("cuantos")).toLongLong());
    // Without the list, quedanListados stays false, the title count goes back unchanged and only
    // the release is committed.
    if (q.conDetalle) {
        if (!HayCopiasListadas(q.idEnvio, r.quedanListados, error))
            return fallar(ResultadoQuitar::Fallo::NoLiberado, error);
        // With the list gone empty the shipment row keeps its counters.
        if (r.quedanListados) {
            // The title count drops only when the copy was the title's last one. From 5 titles,
            // with 9 copies left after the release, copiaAdicional writes 9 copies and leaves the
            // 5 alone; otherwise 4 titles and 9 copies are written.
            r.lTitulos = q.copiaAdicional ? q.lTitulos : q.lTitulos - 1;
            const bool escrito =
                q.copiaAdicional
                    ? core::ExecuteSQLactionParams(
                        QStringLiteral("UPDATE analisis.enviosdpi SET numejemplares = $1 WHERE idenviodpi = $2"),
                        {r.cuantos, id}, filas, error)
                    : core::ExecuteSQLactionParams(QStringLiteral("UPDATE analisis.enviosdpi SET numtitulos = $1, "
                                                                  "numejemplares = $2 WHERE idenviodpi = $3"),
                                                   {r.lTitulos, r.cuantos, id}, filas, error);
            // Zero rows means that the shipment has no row in enviosdpi. That counts as a failure
            // too, with an empty error text, so the release is not confirmed without its counters.
            if (!escrito || filas == 0)
                return fallar(ResultadoQuitar::Fallo::Contador, escrito ? QString() : error);
        }
    }
    // Until this succeeds nothing may be reported as removed; a failed commit is returned like a
    // failed release, with the old title count.
    if (!t.Confirmar())
        return fallar(ResultadoQuitar::Fallo::NoLiberado, t.Error());
    return r;
}

// A question for the caller to put with its own buttons: MostrarMensajes offers only OK and
// returns no answer.
Mensaje MensajeConfirmarQuitar(const QString &numadqui)
{
    return {core::Icono::Pregunta, QString(),
            QStringLiteral("¿ Deseas eliminar el ejemplar ") + numadqui + QStringLiteral(" del envío ?")};
}

Mensaje MensajePreguntaCopiaAdicional()
{
    return {core::Icono::Pregunta, QString(), QStringLiteral("¿ El ejemplar es copia adicional de un título ?")};
}

// The reason stands on a line of its own. It is empty when the copy was no longer in the shipment,
// as QuitarEjemplarDeEnvio then has no server text to give.
Mensaje MensajeNoQuitado(const QString &error)
{
    return {core::Icono::Critico, QString(),
            QStringLiteral("No se eliminó el ejemplar por la siguiente razón: ") + CRLF + error};
}

Mensaje MensajeContadorNoActualizado(const QString &error)
{
    return {core::Icono::Critico, QString(),
            QStringLiteral("No se actualizó el contador de títulos del envio debido a lo siguiente: ") + CRLF + error};
}

Mensaje MensajeEjemplarQuitado(const QString &numadqui)
{
    return {core::Icono::Informacion, QString(),
            QStringLiteral("El ejemplar ") + numadqui + QStringLiteral(" se ha eliminado correctamente del envío")};
}

// Releases the copies and then deletes the shipment row, in one transaction. The result starts as
// Estado::Fallo, so the early returns need to fill in only the error; estado changes once the
// commit has succeeded.
ResultadoEliminar EliminarEnvio(qint64 idEnvio)
{
    ResultadoEliminar r;
    const qlonglong id = idEnvio;
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        r.error = t.Error();
        return r;
    }
    long liberados = 0, borrados = 0;
    // The || stops at the first failure, so the DELETE does not run after a failed release, and
    // r.error holds the text of the statement that failed. Releasing zero copies is not a failure.
    if (!core::ExecuteSQLactionParams(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idenviodpi=NULL,"
                                                     "idanalistaenviodpi=NULL,fechaenviodpi=NULL WHERE idenviodpi= $1"),
                                      {id}, liberados, r.error)
        || !core::ExecuteSQLactionParams(QStringLiteral("DELETE FROM analisis.enviosdpi WHERE idenviodpi=$1"), {id},
                                         borrados, r.error))
        return r;
    if (!t.Confirmar()) {
        r.error = t.Error();
        return r;
    }
    // The count is copied only after the commit, so a failed result reports 0 released rows even
    // if the update had matched some.
    r.liberados = liberados;
    r.estado = borrados == 0 ? ResultadoEliminar::Estado::SinFilaEnvio : ResultadoEliminar::Estado::Eliminado;
    return r;
}

// The shipment number goes into the title and the copy count into the text; the count is the
// caller's and is not checked against the table here.
Mensaje MensajeConfirmarEliminarEnvio(qint64 idEnvio, qint32 ejemplares)
{
    return {core::Icono::Pregunta, QStringLiteral("¿Eliminar envio ") + QString::number(idEnvio) + QStringLiteral("?"),
            QStringLiteral("¿Está seguro que desea eliminar este envio y el registro de envio de sus ")
                + QString::number(ejemplares) + QStringLiteral(" respectivos ejemplares ?")};
}

Mensaje MensajeResultadoEliminar(const ResultadoEliminar &r)
{
    switch (r.estado) {
    case ResultadoEliminar::Estado::Eliminado:
        return {core::Icono::Informacion, QString(),
                QStringLiteral("El envío junto con ") + QString::number(r.liberados)
                    + QStringLiteral(" se han eliminado correctamente")};
    case ResultadoEliminar::Estado::SinFilaEnvio:
        return {core::Icono::Critico, QString(),
                QStringLiteral("Los ejemplares se han eliminado del envío, sin embargo, la información general del "
                               "envío no se elimino")};
    // Fallo leaves the switch for the return below, which is the only branch that shows r.error.
    case ResultadoEliminar::Estado::Fallo: break;
    }
    return {core::Icono::Ninguno, QString(),
            QStringLiteral("No se eliminaron los ejemplares del envío debido a la siguiente razón: ") + CRLF + r.error};
}

// Runs up to two queries and stops at the first answer: error, unknown number, already shipped, or
// found. It locks nothing, so Encontrado holds only for the moment of reading;
// AgregarEjemplarAEnvio repeats the test in its update.
BusquedaEjemplar BuscarEjemplarParaEnvio(const QString &numadqui)
{
    BusquedaEjemplar b;
    const QString n = TextoLimpio(numadqui);
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT fechaenviodpi, idanalistaenviodpi, idenviodpi FROM analisis.ejemplaresdetallesdpi "
                       "WHERE numadqui = $1 ORDER BY idejemplar"),
        {n}, cuenta, b.error);
    if (!rs.valido()) {
        b.estado = BusquedaEjemplar::Estado::Error;
        return b;
    }
    if (rs.RecordCount() == 0) {
        b.estado = BusquedaEjemplar::Estado::NoExiste;
        return b;
    }
    // The record set stands on the row with the lowest idejemplar, and only that row is tested: if
    // it is free, a later row of the same number that is shipped does not change the answer.
    if (!rs.EsNulo(QStringLiteral("idenviodpi"))) {
        b.estado = BusquedaEjemplar::Estado::EnEnvio;
        b.envio = rs.Campo(QStringLiteral("idenviodpi")).toLongLong();
        return b;
    }
    // The bibliographic record is found through analisis.ejemplares by no_adqui, not through the
    // task row read above. b.error is reused, and a failure here replaces the outcome with Error.
    rs = core::ExecuteSQLrsParams(QStringLiteral("SELECT f.titulo, f.autor, f.clasificacion FROM analisis.fichas f "
                                                 "INNER JOIN analisis.ejemplares e ON f.idficha = e.idficha AND "
                                                 "e.no_adqui = $1"),
                                  {n}, cuenta, b.error);
    if (!rs.valido()) {
        b.estado = BusquedaEjemplar::Estado::Error;
        return b;
    }
    b.estado = BusquedaEjemplar::Estado::Encontrado;
    // A copy without a record is still Encontrado and can be added; conFicha only decides what the
    // labels show.
    b.conFicha = rs.RecordCount() > 0;
    if (b.conFicha) {
        b.titulo = rs.Texto(QStringLiteral("titulo"));
        b.autor = rs.Texto(QStringLiteral("autor"));
        b.clasificacion = rs.Texto(QStringLiteral("clasificacion"));
    }
    return b;
}

// The test is on the record, not on the value: a record with an empty author gives an empty label,
// not "NO EXISTE".
QString TextoEtiquetaBusqueda(const BusquedaEjemplar &b, const QString &valor)
{
    return b.conFicha ? valor : QStringLiteral("NO EXISTE");
}

// Claims the copy first and adjusts the counters afterwards, in one transaction. The new counters
// are computed from the caller's working values and not recounted, so a.lTitulos and a.lEjemp must
// be current when this is called.
ResultadoAgregar AgregarEjemplarAEnvio(const AgregarEjemplar &a)
{
    ResultadoAgregar r;
    r.lTitulos = a.lTitulos;
    r.lEjemp = a.lEjemp;
    const qlonglong id = a.idEnvio;
    // Cleaned once, because the update and the search for the holder must use the same number.
    const QString numadqui = TextoLimpio(a.numadqui);
    core::Transaccion t(core::ConexionBD());
    // Common exit for failures: both counters return to the caller's values and contador to false.
    // r.envio is left alone, so a holder found before the call reaches the message.
    auto fallar = [&r, &a](ResultadoAgregar::Fallo fallo, const QString &error) {
        r.fallo = fallo;
        r.error = error;
        r.contador = false;
        r.lTitulos = a.lTitulos;
        r.lEjemp = a.lEjemp;
        return r;
    };
    if (!t.Iniciada())
        return fallar(ResultadoAgregar::Fallo::Asignacion, t.Error());
    long filas = 0;
    QString error;
    // Only rows still in no shipment: a copy shipped since the lookup is refused.
    if (!core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET fechaenviodpi=now()::date, idanalistaenviodpi = "
                           "$1, idenviodpi = $2 WHERE numadqui = $3 AND idenviodpi IS NULL"),
            {TextoLimpio(a.analista), id, numadqui}, filas, error))
        return fallar(ResultadoAgregar::Fallo::Asignacion, error);
    // No row matched for one of two reasons: another shipment holds the number, or it has no task
    // row. The holder's id tells them apart, with 0 taken as NoExiste.
    if (filas == 0) {
        r.envio = EnvioQueLoTiene(numadqui);
        return fallar(r.envio > 0 ? ResultadoAgregar::Fallo::Ocupado : ResultadoAgregar::Fallo::NoExiste, QString());
    }
    if (a.tituloAdicional) {
        r.lEjemp = a.lEjemp + 1;
        bool hay = false;
        // With conDetalle false the && skips the query and hay stays false. Otherwise the query
        // runs in the same transaction and already sees the copy just assigned, provided that the
        // copy has a record.
        if (a.conDetalle && !HayCopiasListadas(a.idEnvio, hay, error))
            return fallar(ResultadoAgregar::Fallo::Contador, error);
        // Without a list (or with an empty one) the shipment row is left as it is.
        if (hay) {
            // With 4 titles and 10 copies in the request, 5 and 11 are written.
            const bool escrito = core::ExecuteSQLactionParams(
                QStringLiteral(
                    "UPDATE analisis.enviosdpi SET numtitulos = $1, numejemplares = $2 WHERE idenviodpi = $3"),
                {a.lTitulos + 1, r.lEjemp, id}, filas, error);
            if (!escrito || filas == 0)
                return fallar(ResultadoAgregar::Fallo::Contador, escrito ? QString() : error);
            r.lTitulos = a.lTitulos + 1;
            r.contador = true;
        }
    } else {
        // The title count is not touched, and neither conDetalle nor the list is consulted: this
        // update always runs for a copy of a title already counted. A missing shipment row fails
        // the whole addition as Asignacion.
        const bool escrito = core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE analisis.enviosdpi SET  numejemplares = $1 WHERE idenviodpi = $2"),
            {a.lEjemp + 1, id}, filas, error);
        if (!escrito || filas == 0)
            return fallar(ResultadoAgregar::Fallo::Asignacion, escrito ? QString() : error);
        r.contador = true;
    }
    if (!t.Confirmar())
        return fallar(ResultadoAgregar::Fallo::Asignacion, t.Error());
    return r;
}

Mensaje MensajeNoExisteEjemplar(const QString &numadqui)
{
    return {core::Icono::Critico, QString(),
            QStringLiteral("El número ") + numadqui + QStringLiteral(" no existe en la base de datos")};
}

Mensaje MensajeEjemplarEnEnvio(qint64 envio)
{
    return {core::Icono::Critico, QString(),
            QStringLiteral("No se puede agregar el ejemplar debido a que está previamente asignado al envio ")
                + QString::number(envio)};
}

Mensaje MensajeErrorBusqueda(const QString &error) { return {core::Icono::Critico, QString(), error}; }

Mensaje MensajeNoAgregado(const QString &error)
{
    return {core::Icono::Critico, QString(),
            QStringLiteral("No se agrego el ejemplar debido a la siguiente razón: ") + CRLF + error};
}

Mensaje MensajeEjemplarAgregado(const QString &numadqui, qint64 idEnvio)
{
    return {core::Icono::Informacion, QString(),
            QStringLiteral("El ejemplar ") + numadqui + QStringLiteral(" se agregó correctamente al envio ")
                + QString::number(idEnvio)};
}

// Chooses the text by the kind of failure. The number is cleaned again because the request still
// holds it as typed, and the message should name the value that was searched for.
Mensaje MensajeFalloAgregar(const AgregarEjemplar &a, const ResultadoAgregar &r)
{
    switch (r.fallo) {
    case ResultadoAgregar::Fallo::Ocupado: return MensajeEjemplarEnEnvio(r.envio);
    case ResultadoAgregar::Fallo::NoExiste: return MensajeNoExisteEjemplar(TextoLimpio(a.numadqui));
    case ResultadoAgregar::Fallo::Contador: return MensajeContadorNoActualizado(r.error);
    // Both cases share the general message below; r.error may be empty there, when the shipment
    // row was missing.
    case ResultadoAgregar::Fallo::Asignacion:
    case ResultadoAgregar::Fallo::Ninguno: break;
    }
    return MensajeNoAgregado(r.error);
}

}  // namespace q9::workflow
