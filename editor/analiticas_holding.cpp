#include "editor/analiticas_holding.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <optional>

namespace q9::editor {

namespace {

using q9::core::vb::CRLF;

// A whole number written in the text (trimmed), or nothing.
std::optional<qint32> Entero(const QString &texto)
{
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The text as a bound value: a number, or NULL when empty.
QVariant NumeroONulo(const QString &texto)
{
    const auto v = Entero(texto);
    return v ? QVariant(*v) : QVariant();
}

}  // namespace

qint32 VerificaeInsertaHolding(qint32 idbiblioteca, qint32 idficha, const QString &anio, const QString &vol,
                               const QString &num, const QString &fecha, bool preguntar, const QString &numesp,
                               QString *error)
{
    (void)fecha;
    core::Conexion &cn = core::ConexionBD();
    const QVariantList valores{idbiblioteca,     idficha,          NumeroONulo(anio),
                               NumeroONulo(vol), NumeroONulo(num), numesp.trimmed()};
    auto r =
        cn.Ejecutar(QStringLiteral("SELECT idholding FROM analisis.holdings WHERE idbiblioteca = $1 AND idficha = $2 "
                                   "AND anio IS NOT DISTINCT FROM $3::integer AND vol IS NOT DISTINCT FROM $4::integer "
                                   "AND num IS NOT DISTINCT FROM $5::integer AND btrim(numesp) = $6 "
                                   "ORDER BY idholding LIMIT 1"),
                    valores);
    if (!r.ok) {
        if (error)
            *error = r.mensaje;
        return -1;
    }
    if (!r.rs.Eof()) {
        if (preguntar
            && core::dialogos().Mensaje(QStringLiteral("Ya existe el fascículo con los mismos datos (año, volumen y "
                                                       "número) para esta revista.")
                                            + CRLF + CRLF
                                            + QStringLiteral("¿Se trata de un ejemplar adicional que comparte los "
                                                             "datos de su etiqueta 773?"),
                                        core::Botones::SiNo, core::Icono::Pregunta,
                                        QStringLiteral("Fascículo existente"))
                   != core::Respuesta::Si)
            return -10;
        return r.rs.Campo(0).toInt();
    }
    // The sequence may lag behind ids written by other programs.
    core::Transaccion t(cn);
    QString e;
    if (!t.Iniciada() || !core::BloquearNumeracion(QStringLiteral("analisis.holdings"), idbiblioteca, e)) {
        if (error)
            *error = t.Iniciada() ? e : t.Error();
        return -1;
    }
    r = cn.Ejecutar(
        QStringLiteral("SELECT setval('analisis.holdings_idholding_seq', GREATEST((SELECT max(idholding) "
                       "FROM analisis.holdings), (SELECT last_value FROM analisis.holdings_idholding_seq), 1))"));
    if (r.ok)
        r = cn.Ejecutar(
            QStringLiteral("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, "
                           "fechacaptura, numesp) VALUES (nextval('analisis.holdings_idholding_seq'), $1, $2, "
                           "$3::integer, $4::integer, $5::integer, now()::timestamp(0), $6) RETURNING idholding"),
            valores);
    if (!r.ok || r.rs.Eof() || !t.Confirmar()) {
        if (error)
            *error = r.ok ? t.Error() : r.mensaje;
        return -1;
    }
    return r.rs.Campo(0).toInt();
}

QString MensajeDatosHoldingInvalidos(const QString &no_adqui, const QString &tomo, const QString &volumen,
                                     const QString &ejemplar)
{
    return QStringLiteral("No se pueden capturar analíticas del ejemplar '") + no_adqui.trimmed()
           + QStringLiteral(
               "' porque su tomo y su volumen deben ser números y su número de ejemplar un número o vacío.")
           + CRLF + QStringLiteral("Tomo: '") + tomo + QStringLiteral("'  Volumen: '") + volumen
           + QStringLiteral("'  Ejemplar: '") + ejemplar + QStringLiteral("'") + CRLF + CRLF
           + QStringLiteral("Corrija los datos del ejemplar con 'Modificar ejemplar'.");
}

HoldingEjemplar AsignaHoldingEjemplar(qint32 idbiblioteca, qint32 idficha, const QString &no_adqui, const QString &tomo,
                                      const QString &volumen, const QString &ejemplar)
{
    HoldingEjemplar h;
    const auto anio = Entero(tomo);
    const auto vol = Entero(volumen);
    if (!anio || !vol || (!ejemplar.trimmed().isEmpty() && !Entero(ejemplar))) {
        h.datosInvalidos = true;
        return h;
    }
    core::Conexion &cn = core::ConexionBD();
    core::Transaccion t(cn);
    if (!t.Iniciada()) {
        h.error = t.Error();
        return h;
    }
    const qint32 id = VerificaeInsertaHolding(idbiblioteca, idficha, tomo, volumen, ejemplar,
                                              core::dialogos().Ahora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                              false, QString(), &h.error);
    if (id < 1) {
        if (h.error.isEmpty())
            h.error = QStringLiteral("No se encontró ni se pudo agregar el fascículo del ejemplar");
        return h;
    }
    auto r = cn.Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET idholding=$1,revanio=$2,revvol=$3,revnum=$4,"
                                        "revejemplar=$4,revnotaejemplar='*ANALITICA-NOREVISTA*' "
                                        "WHERE idficha=$5 AND no_adqui=$6"),
                         {id, *anio, *vol, NumeroONulo(ejemplar), idficha, no_adqui.trimmed()});
    if (!r.ok) {
        h.error = r.mensaje;
        return h;
    }
    if (!t.Confirmar()) {
        h.error = t.Error();
        return h;
    }
    h.idholding = id;
    return h;
}

}  // namespace q9::editor
