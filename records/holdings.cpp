/*
 * Finds or adds the holding that stands for one issue of a record in a library, and can ask the
 * user before a copy shares one. Valores turns the typed texts into one parameter list whose order
 * both the look-up and the insert depend on; text that is not a number stops there, before any
 * query. BuscaHolding only looks, while VerificaeInsertaHolding looks under the holdings lock and
 * inserts when nothing is found. An id is returned on success, and a negative value means failure
 * or refusal.
 */
#include "records/holdings.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <optional>

namespace q9::records {

namespace {

using core::vb::CRLF;

// A whole number written in the text (trimmed), or nothing.
std::optional<qint32> Entero(const QString &texto)
{
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The values as bound parameters; nothing when one is not a number.
std::optional<QVariantList> Valores(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol,
                                    const QString &num, const QString &numesp, bool numVacioEsNulo)
{
    const auto a = Entero(anio);
    const auto v = Entero(vol);
    const auto n = Entero(num);
    // With numVacioEsNulo a blank number becomes NULL, while "12a" is refused either way.
    const bool sinNumero = numVacioEsNulo && num.trimmed().isEmpty();
    if (!a || !v || (!n && !sinNumero))
        return std::nullopt;
    // Positions matter: these become $1 to $6 in both statements, with the special note as $6. *n
    // is read only when a number was parsed.
    return QVariantList{idbiblioteca, idficha, *a, *v, sinNumero ? QVariant() : QVariant(*n), numesp.trimmed()};
}

const QString TextoDatosInvalidos = QStringLiteral("El año, el volumen y el número del fascículo deben ser números");

// Gives the lowest matching id, 0 for no match and -1 for a failed query. IS NOT DISTINCT FROM
// lets a NULL number match a stored NULL, which = would never do, so a copy without a number can
// find its holding again.
qint32 Buscar(core::Conexion &cn, const QVariantList &valores, QString *error)
{
    // The join leaves out a holding whose record no longer exists.
    auto r = cn.Ejecutar(
        QStringLiteral("SELECT h.idholding FROM analisis.holdings h INNER JOIN analisis.fichas f ON h.idficha = "
                       "f.idficha WHERE h.idbiblioteca = $1 AND h.idficha = $2 AND h.anio = $3 AND h.vol = $4 "
                       "AND h.num IS NOT DISTINCT FROM $5::integer AND btrim(h.numesp) = $6 ORDER BY h.idholding "
                       "LIMIT 1"),
        valores);
    if (!r.ok) {
        if (error)
            *error = r.mensaje;
        return -1;
    }
    return r.rs.Eof() ? 0 : r.rs.Campo(0).toInt();
}

}  // namespace

bool ConfirmaHoldingCompartido()
{
    const QString texto =
        QStringLiteral("Actualmente existe otro ejemplar con la misma información de Año, Volúmen y Número, ")
        + QStringLiteral("si guarda este ejemplar con los mismos valores compartiran dicha información en la etiqueta: ")
        + CRLF + CRLF + QString(25, QLatin1Char(' ')) + QStringLiteral("\"773 - Asiento del ítem fuente\"") + CRLF
        + CRLF
        + QStringLiteral("Presione SI, en caso de que el ejemplar que está intentando guardar sea una copia adicional, "
                         "en caso contrario presione NO y verifique los valores que se mencionan")
        + CRLF + CRLF + QString(35, QLatin1Char(' ')) + QStringLiteral("¿ Desea continuar ?");
    return core::dialogos().Mensaje(texto, core::Botones::SiNo, core::Icono::Pregunta, QString())
           == core::Respuesta::Si;
}

qint32 BuscaHolding(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol, const QString &num,
                    const QString &numesp, QString *error, bool numVacioEsNulo)
{
    const auto valores = Valores(idbiblioteca, idficha, anio, vol, num, numesp, numVacioEsNulo);
    if (!valores) {
        if (error)
            *error = TextoDatosInvalidos;
        return -1;
    }
    return Buscar(core::ConexionBD(), *valores, error);
}

qint32 VerificaeInsertaHolding(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol,
                               const QString &num, const QString &fecha, bool preguntar, const QString &numesp,
                               QString *error, bool numVacioEsNulo)
{
    (void)fecha;
    const auto valores = Valores(idbiblioteca, idficha, anio, vol, num, numesp, numVacioEsNulo);
    if (!valores) {
        if (error)
            *error = TextoDatosInvalidos;
        return -1;
    }
    core::Conexion &cn = core::ConexionBD();
    // The question is asked before the lock, so no station waits on a box left open; the
    // look-up under the lock decides.
    if (preguntar) {
        // A result of 0 goes on without a question, since there is nothing to share yet. A refusal
        // leaves before the transaction starts, with error untouched.
        const qint32 previo = Buscar(cn, *valores, error);
        if (previo < 0)
            return -1;
        if (previo > 0 && !ConfirmaHoldingCompartido())
            return -10;
    }
    // Look-up and insert under one lock: two stations never add the same issue twice.
    core::Transaccion t(cn);
    QString e;
    // If the transaction did not start, the lock is not tried and the reason is in t, not in e.
    if (!t.Iniciada() || !core::BloquearNumeracion(QStringLiteral("analisis.holdings"), idbiblioteca, e)) {
        if (error)
            *error = t.Iniciada() ? e : t.Error();
        return -1;
    }
    const qint32 hallado = Buscar(cn, *valores, error);
    if (hallado < 0)
        return -1;
    // Nothing is inserted here, but the transaction still has to be confirmed before the id is
    // given back.
    if (hallado > 0) {
        if (!t.Confirmar()) {
            if (error)
                *error = t.Error();
            return -1;
        }
        return hallado;
    }
    // The sequence may lag behind ids written by other programs.
    auto r = cn.Ejecutar(
        QStringLiteral("SELECT setval('analisis.holdings_idholding_seq', GREATEST((SELECT max(idholding) "
                       "FROM analisis.holdings), (SELECT last_value FROM analisis.holdings_idholding_seq), 1))"));
    // With a highest idholding of 120 and the sequence at 95, the setval above puts it at 120 and
    // the insert takes 121. The time is appended last, as $7, so $1 to $6 keep the order of the
    // look-up.
    QVariantList insercion = *valores;
    insercion << core::dialogos().Ahora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // If setval failed, the insert is skipped and r still carries that failure's message for the
    // caller.
    if (r.ok)
        r = cn.Ejecutar(
            QStringLiteral("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, "
                           "fechacaptura, numesp) VALUES (nextval('analisis.holdings_idholding_seq'), $1, $2, "
                           "$3, $4, $5::integer, $7::timestamp, $6) RETURNING idholding"),
            insercion);
    // Confirmar is reached only once the insert has returned an id.
    if (!r.ok || r.rs.Eof() || !t.Confirmar()) {
        if (error)
            *error = r.ok ? t.Error() : r.mensaje;
        return -1;
    }
    return r.rs.Campo(0).toInt();
}

bool TieneHolding(const DatosFicha &ficha)
{
    // The count covers the record's holdings in all libraries, since only idficha is compared,
    // unlike the look-up above.
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT COUNT(*) AS nh FROM analisis.holdings WHERE idficha=") + QString::number(ficha.idficha),
        n, error);
    if (!error.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error: ") + error, core::Botones::Aceptar,
                                 core::Icono::Exclamacion,
                                 QStringLiteral("[private function TieneHolding] - ") + QString::number(ficha.idficha));
        return false;
    }
    return rs.valido() && !rs.Eof() && rs.Campo(0).toLongLong() > 0;
}

}  // namespace q9::records
