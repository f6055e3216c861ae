/*
 * Ties a copy to an issue holding of its own so that analytics can be captured for it.
 * AsignaHoldingEjemplar checks the three texts before touching the database, then finds or adds
 * the holding and writes its id on the copy within one transaction. Input that is not numeric sets
 * datosInvalidos and leaves error empty; database failures fill error instead. The wording for the
 * first case comes from MensajeDatosHoldingInvalidos.
 */
#include "editor/analiticas_holding.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "records/holdings.h"

#include <optional>

namespace q9::editor {

namespace {

using q9::core::vb::CRLF;

// A whole number written in the text (trimmed), or nothing.
std::optional<qint32> Entero(const QString &texto)
{
    bool ok = false;
    // The whole text must be a number that fits 32 bits: " 1998 " gives 1998, while "12a", "3-4"
    // and an empty text give nothing.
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
    // A blank ejemplar is accepted and later stored as NULL; "1998", "12" and "" pass, but "1998",
    // "12" and "3-4" stop here with nothing written.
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
    const qint32 id = records::VerificaeInsertaHolding(
        idbiblioteca, idficha, tomo, volumen, ejemplar,
        core::dialogos().Ahora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), false, QString(), &h.error, true);
    if (id < 1) {
        if (h.error.isEmpty())
            h.error = QStringLiteral("No se encontró ni se pudo agregar el fascículo del ejemplar");
        return h;
    }
    // $4 is used twice, so revnum and revejemplar get the same number or the same NULL.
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
    // Set only after the commit, so every failed path still returns -1.
    h.idholding = id;
    return h;
}

}  // namespace q9::editor
