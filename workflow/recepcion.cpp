/*
 * Records the reception of a batch of copies and hands each one to an analyst, all in one database
 * transaction. GrabarRecepcion takes its locks, then for each assignment skips a number already
 * received, creates the reception row on first need, and inserts a task row built from the
 * acquisitions trace or, with no trace, from the request's own data. Each copy has its own
 * savepoint, so one can fail and the others go on, while other errors end the whole run before
 * Confirmar. Messages for the user pile up in the result in the order they arise.
 */
#include "workflow/recepcion.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/vb.h"

#include <QDateTime>

#include <climits>

namespace q9::workflow {

namespace {

using core::vb::CRLF;

// Local time of this computer, not the database's, as text to the second.
QString Ahora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

const QString TituloErrorGenerar = QStringLiteral("[G1RE_0] Error al generar recepción");

QString TextoErrorGenerar(const QString &error)
{
    return QStringLiteral("No se pudo generar la recepción del material porque ocurrió ") + CRLF
           + QStringLiteral("el error ") + error;
}

// Has to be called before another statement runs, since it reads the last SQLSTATE. With state
// 23505 and an error of two lines, the text shows "23505/" and the first line, then a line break
// and the full error.
Mensaje ErrorNoControlado(const QString &error)
{
    const QString sqlstate = core::UltimoSQLSTATE();
    return {core::Icono::Critico, QStringLiteral("Error GrabarRecepcion"),
            QStringLiteral("Ocurrió un error no controlado, err: ") + sqlstate + QStringLiteral("/")
                + error.section(QLatin1Char('\n'), 0, 0).trimmed() + CRLF + error};
}

// The acquisitions trace of a number: purchase first, then donation.
const QString ConsultaTraza = QStringLiteral(
    "SELECT idejemplar as idej,numadqui,idbiblioteca as idbib,idescuela as idesc,idfinanciamiento as idfin,"
    "idsolicitud as idsod,idcotizacion as idc,idpedido as idp,idenvio as idenv,fechasolicitud as fsol,"
    "fechacotizacion as fcot,fechapedido as fped,fecharecepfisica as frec,fechacapturaejemplar as fcap,"
    "fechaenvio as fenv, 'S' as tiposoldon, 1 as orden FROM adquis.trazabilidadadq WHERE numadqui=$1 UNION ALL "
    "SELECT idejemplar as idej,numadqui,idbiblioteca as idbib,idescuela as idesc,idfinanciamiento as idfin,"
    "iddonacion as idsod,idcotizacion as idc,idpedido as idp,idenvio as idenv,fechasolicitud as fsol,"
    "fechacotizacion as fcot,fechapedido as fped,fecharecepfisica as frec,fechacapturaejemplar as fcap,"
    "fechaenvio as fenv, 'D' as tiposoldon, 2 as orden FROM adquis.trazabilidaddon WHERE numadqui=$1 "
    "ORDER BY orden LIMIT 1");

// The values $1 to $21 are bound by position in GrabarRecepcion: the new id, nine trace fields,
// the reception in $11, six trace dates in $12 to $17, then time, user, analyst and tiposoldon. A
// column added here needs its value at the same place there.
const QString InsertarTraza = QStringLiteral(
    "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar,idejemplaradqui,numadqui,idbiblioteca,idescuela,"
    "idfinanciamiento,idsolicitudadqui,idcotizacionadqui,idpedidoadqui,idenvioadqui,idrecepciondpi,"
    "fechasolicitudadqui,fechacotizacionadqui,fechapedidoadqui,fecharecepcionadqui,fechacapturanumadqui,"
    "fechaenvioadqui,fecharecepciondpi,idanalistarecepciondpi,idanalistaasignado,origen,tiposoldon) VALUES "
    "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$20,'Q9normal',$21)");

// Used for a copy with no acquisitions trace, whether or not d.manual is set. It sets no
// idejemplaradqui, and its origen tells such rows from the traced ones.
const QString InsertarManual = QStringLiteral(
    "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar,numadqui,idrecepciondpi,fecharecepciondpi,"
    "idanalistarecepciondpi,idanalistaasignado,origen,idbiblioteca,tiposoldon) VALUES "
    "($1,$2,$3,$4,$5,$6,'Q9manual',$7,$8)");

// The sequence helper keeps its error text to itself: its SQLSTATE stands for it.
QString ErrorDeSecuencia() { return QStringLiteral("SQLSTATE ") + core::UltimoSQLSTATE(); }

bool Sentencia(const QString &sql, QString &error)
{
    long filas = 0;
    return core::ExecuteSQLaction(sql, filas, error);
}

}  // namespace

// A value of 0 counts as no figure given, and the number of copies stands in. Other values are
// held to the int range before the cast: 3000000000 becomes 2147483647.
int TitulosAGrabar(const DatosRecepcion &d)
{
    const long long t = ValorInicial(d.textoTitulos);
    if (t == 0)
        return d.numEjemplares;
    return static_cast<int>(qBound(static_cast<long long>(INT_MIN), t, static_cast<long long>(INT_MAX)));
}

// Sets grabada only after Confirmar succeeds. Failures return zero for the reception and the
// count, plus the messages so far, because r may by then hold a reception number that was not
// committed.
ResultadoRecepcion GrabarRecepcion(const DatosRecepcion &d)
{
    ResultadoRecepcion r;
    QList<Mensaje> &m = r.mensajes;
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        m.append({core::Icono::Critico, TituloErrorGenerar, TextoErrorGenerar(t.Error())});
        return r;
    }
    QString error;
    long cuenta = 0;
    long filas = 0;
    // One reception at a time, and the shipment's row held until the end.
    if (!core::BloquearNumeracion(LlaveRecepciones, 0LL, error)) {
        m.append(ErrorNoControlado(error));
        return r;
    }
    // A manual reception locks no shipment, and the adquis updates further down are skipped for it
    // too.
    if (!d.manual) {
        const core::Recordset envio = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT idenvio FROM adquis.envios WHERE idenvio=$1 FOR UPDATE"),
            {static_cast<qlonglong>(d.idEnvio)}, cuenta, error);
        if (!envio.valido()) {
            m.append(ErrorNoControlado(error));
            return r;
        }
    }

    const int titulos = TitulosAGrabar(d);
    const QString notas = d.notas.trimmed();
    const QVariant notasParam = notas.isEmpty() ? QVariant() : QVariant(notas);
    // Same codes as tiposoldon in ConsultaTraza, S for a purchase and D for a donation; used just
    // where there is no trace to take it from.
    const QString usoManual = d.compra ? QStringLiteral("S") : QStringLiteral("D");

    // Goes from the last assignment to the first. The signed index lets the loop end at -1, and an
    // empty list falls through to the no-copies message.
    for (qsizetype i = d.asignaciones.size() - 1; i >= 0; --i) {
        const AsignacionRecepcion &a = d.asignaciones[i];
        const QString &n = a.numadqui;

        QString sqlRecibido = QStringLiteral(
            "SELECT numadqui, idanalistaasignado FROM analisis.ejemplaresdetallesdpi WHERE (numadqui=$1) "
            "AND (idanalistaasignado IS NOT NULL) AND (fecharecepciondpi IS NOT NULL)");
        QVariantList pRecibido{n};
        // With a library given, the number counts as received only if that library's copy was; the
        // placeholder $2 and its value have to be added together.
        if (a.idBiblioteca >= 1) {
            sqlRecibido += QStringLiteral(" AND idbiblioteca = $2");
            pRecibido.append(a.idBiblioteca);
        }
        const core::Recordset recibido = core::ExecuteSQLrsParams(sqlRecibido + QStringLiteral(" LIMIT 1"),
                                                                  pRecibido, cuenta, error);
        if (!recibido.valido()) {
            m.append(ErrorNoControlado(error));
            return {false, 0, 0, m};
        }
        // Rows inserted on earlier turns are visible here, so a number repeated in the list can be
        // caught as well. The copy is skipped with a notice and the rest go on.
        if (!recibido.Eof()) {
            m.append({core::Icono::Informacion, QStringLiteral("Número ya recibido"),
                      QStringLiteral("El número de adquisición '") + n + QStringLiteral("' ya está recibido y asignado")
                          + CRLF + QStringLiteral("al usuario: ") + recibido.Texto(QStringLiteral("idanalistaasignado"))});
            continue;
        }

        // Made once, at the first copy that is not yet received, so a list of received numbers
        // alone uses up no reception number. It stands before the savepoint, so undoing a copy
        // leaves it in place.
        if (r.idRecepcion == 0) {
            const double c = core::SiguienteValorSecuencia(QStringLiteral("analisis.recepcionesdpi_idrecepciondpi_seq"),
                                                           QStringLiteral("analisis.recepcionesdpi.idrecepciondpi"),
                                                           QStringLiteral("analisis.recepcionesdpi"));
            // The helper hands back a number and no error text, so both the SQLSTATE and the value
            // are checked.
            if (!core::UltimoSQLSTATE().isEmpty() || c < 1) {
                m.append({core::Icono::Critico, TituloErrorGenerar, TextoErrorGenerar(ErrorDeSecuencia())});
                return {false, 0, 0, m};
            }
            r.idRecepcion = static_cast<long long>(c);
            if (!core::ExecuteSQLactionParams(
                    QStringLiteral("INSERT INTO analisis.recepcionesdpi (idrecepciondpi,fecharecepciondpi,numtitulos,"
                                   "numejemplares,notas,idrecibidor) VALUES ($1,$2,$3,$4,$5,$6)"),
                    {static_cast<qlonglong>(r.idRecepcion), Ahora(), titulos, d.numEjemplares, notasParam, d.usuario},
                    filas, error)) {
                m.append({core::Icono::Critico, TituloErrorGenerar, TextoErrorGenerar(error)});
                return {false, 0, 0, m};
            }
        }

        const core::Recordset traza = core::ExecuteSQLrsParams(ConsultaTraza, {n}, cuenta, error);
        if (!traza.valido()) {
            m.append(ErrorNoControlado(error));
            return {false, 0, 0, m};
        }
        // The task row's id is a copy's id to be: past both tables' ids, under the lock of
        // copy ids (after the reception's own lock), held to the commit.
        const qlonglong idR = core::SiguienteIdEjemplar(core::SecuenciaIdsTareas, &error);
        if (idR < 1) {
            m.append(ErrorNoControlado(error));
            return {false, 0, 0, m};
        }
        const qlonglong idC = static_cast<qlonglong>(r.idRecepcion);
        // One time for both the task row and the acquisitions mark, so that the two agree.
        const QString ahora = Ahora();
        const bool conTraza = !traza.Eof();

        QString sqlFila;
        QVariantList pFila;
        if (conTraza) {
            sqlFila = InsertarTraza;
            pFila = {idR};
            // The names are aliases from ConsultaTraza, listed in the order of $2 to $10.
            for (const char *campo : {"idej", "numadqui", "idbib", "idesc", "idfin", "idsod", "idc", "idp", "idenv"})
                pFila.append(traza.Campo(QString::fromLatin1(campo)));
            pFila.append(idC);
            for (const char *campo : {"fsol", "fcot", "fped", "frec", "fcap", "fenv"})
                pFila.append(traza.Campo(QString::fromLatin1(campo)));
            pFila << ahora << d.usuario << a.analista << traza.Campo(QStringLiteral("tiposoldon"));
        } else {
            sqlFila = InsertarManual;
            pFila = {idR, n, idC, ahora, d.usuario, a.analista,
                     a.idBiblioteca > 0 ? QVariant(a.idBiblioteca) : QVariant(), usoManual};
        }

        // One copy's task row and acquisitions mark go in together or not at all.
        if (!Sentencia(QStringLiteral("SAVEPOINT q9_recepcion"), error)) {
            m.append(ErrorNoControlado(error));
            return {false, 0, 0, m};
        }
        // In PostgreSQL a failed statement blocks the transaction until it is rolled back to a
        // savepoint. ROLLBACK TO keeps the savepoint itself, so RELEASE drops it before the next
        // copy uses the same name. The local e leaves the caller's error text as it was, and an
        // aviso with no text adds no message.
        auto deshacerCopia = [&](const Mensaje &aviso) {
            QString e;
            if (!Sentencia(QStringLiteral("ROLLBACK TO SAVEPOINT q9_recepcion; RELEASE SAVEPOINT q9_recepcion;"), e))
                return false;
            if (!aviso.texto.isEmpty())
                m.append(aviso);
            return true;
        };

        const bool insertada = core::ExecuteSQLactionParams(sqlFila, pFila, filas, error);
        if (!insertada || filas == 0) {
            Mensaje aviso;
            if (!insertada)
                aviso = {core::Icono::Critico, QStringLiteral("Error asignando ejemplares"),
                         QStringLiteral("Error al insertar en bitácora trazabilidad el ejemplar '") + n + QStringLiteral("'")};
            if (!deshacerCopia(aviso)) {
                m.append(ErrorNoControlado(error));
                return {false, 0, 0, m};
            }
            continue;
        }

        if (!d.manual) {
            // A copy with no trace is found in the shipment by its number.
            const bool marcada =
                conTraza ? core::ExecuteSQLactionParams(
                               QStringLiteral("UPDATE adquis.ejemplaresdetalle SET estado='DPI',idrecepdpi=$1,"
                                              "fecharecepdpi=$2 WHERE idejemplar=$3"),
                               {idC, ahora, traza.Campo(QStringLiteral("idej"))}, filas, error)
                         : core::ExecuteSQLactionParams(
                               QStringLiteral("UPDATE adquis.ejemplaresdetalle SET estado='DPI',idrecepdpi=$1,"
                                              "fecharecepdpi=$2 WHERE numadqui=$3 AND idenvio=$4"),
                               {idC, ahora, n, static_cast<qlonglong>(d.idEnvio)}, filas, error);
            // Zero rows counts as a failure too: a task row whose acquisitions copy was not marked
            // would leave the two tables at odds, so both are undone.
            if (!marcada || filas == 0) {
                const Mensaje aviso{core::Icono::Critico, QString(),
                                    QStringLiteral("Ocurrió un error al intentar generar la recepción por lo cual se "
                                                   "abortó la operación, por favor reintente nuevamente")
                                        + CRLF + (marcada ? QString() : error)};
                if (!deshacerCopia(aviso)) {
                    m.append(ErrorNoControlado(error));
                    return {false, 0, 0, m};
                }
                continue;
            }
        }
        if (!Sentencia(QStringLiteral("RELEASE SAVEPOINT q9_recepcion"), error)) {
            m.append(ErrorNoControlado(error));
            return {false, 0, 0, m};
        }
        // Counted last, when the copy's statements have gone through and its savepoint is
        // released.
        ++r.insertados;
    }

    // Leaves before Confirmar, so a reception row made for copies that were all undone is not
    // committed either.
    if (r.insertados == 0) {
        m.append({core::Icono::Informacion, QString(), QStringLiteral("No se asignó ningun ejemplar")});
        return {false, 0, 0, m};
    }
    // The reception row was inserted with the number asked for. With 5 asked and 1 skipped,
    // insertados is 4 and numejemplares is corrected to 4.
    if (r.insertados != d.numEjemplares
        && !core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE analisis.recepcionesdpi SET numejemplares=$1 WHERE idrecepciondpi=$2"),
            {r.insertados, static_cast<qlonglong>(r.idRecepcion)}, filas, error)) {
        m.append({core::Icono::Critico, TituloErrorGenerar, TextoErrorGenerar(error)});
        return {false, 0, 0, m};
    }
    // The shipment changes state just when none of its copies lacks a reception: 10 copies with 8
    // received leave a count of 2 and no change. Zero updated rows is thus a normal outcome, and
    // filas is not tested.
    if (!d.manual
        && !core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE adquis.envios SET estado='DPI' WHERE idenvio=$1 AND (SELECT COUNT(iditem) FROM "
                           "adquis.ejemplaresdetalle WHERE idenvio=$1 AND idrecepdpi ISNULL) = 0"),
            {static_cast<qlonglong>(d.idEnvio)}, filas, error)) {
        m.append({core::Icono::Critico, QString(),
                   QStringLiteral("No se realizó el envio correctamente debido al siguiente error: ") + CRLF + error});
        return {false, 0, 0, m};
    }
    if (!t.Confirmar()) {
        m.append({core::Icono::Critico, TituloErrorGenerar, TextoErrorGenerar(t.Error())});
        return {false, 0, 0, m};
    }
    r.grabada = true;
    m.append({core::Icono::Informacion, QStringLiteral("Recepción y asignación exitosa"),
              QStringLiteral("Se realizó la recepción '") + QString::number(r.idRecepcion)
                  + QStringLiteral("' del material, y se asignaron ") + QString::number(r.insertados)
                  + QStringLiteral(" ejemplares.")});
    return r;
}

// Any answer other than Si counts as no.
bool PreguntarOtraRecepcion()
{
    return core::dialogos().Mensaje(QStringLiteral("Deseas realizar otra nueva recepción en este momento?"),
                                    core::Botones::SiNo, core::Icono::Pregunta,
                                    QStringLiteral("Continuar recibiendo material?"))
           == core::Respuesta::Si;
}

}  // namespace q9::workflow
