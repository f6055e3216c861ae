/*
 * Turns the internal record string into the tag vector that VectorMARC() shares with its other
 * users. RellenaVectorMARC normalises the caller's string, splits it at the separator and decodes
 * each piece into a local vector, which replaces the shared one only at the end. A failure leaves
 * a single element with tag -1 instead, so callers check element 0 before the rest. The old format
 * takes its own path, where field 260 goes through Recodifica260.
 */
#include "interchange/cadena_marc.h"

#include "core/vb.h"
#include "interchange/fijos008.h"
#include "records/textos_marc.h"

#include <QRegularExpression>

#include <optional>

namespace q9::interchange {

namespace {

const QChar kSep(SeparadorCampo);

// Whole-text conversion of a tag to an integer: blanks around, a sign, digits and a
// decimal part rounded half to even; anything else does not convert.
std::optional<int> enteroTag(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!numero.match(texto).hasMatch())
        return std::nullopt;
    const long long v = core::vb::RedondeoBancario(texto.trimmed().toDouble());
    // The range of the qint16 that holds the tag.
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return static_cast<int>(v);
}

// Pads with blanks or cuts, so the result has exactly two characters.
QString dosCaracteres(const QString &s) { return s.leftJustified(2, QLatin1Char(' '), true); }

}  // namespace

namespace detail {

QString Recodifica260(const QString &texto)
{
    QString s = texto;
    QString c;
    // Only a comma after the colon separates the date; one before it stays in the place. Without a
    // colon the text comes back unchanged.
    int dosPuntos = s.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) {
        c = QStringLiteral("^a") + s.left(dosPuntos);
        s = core::vb::Trim(s.mid(dosPuntos));
    }
    // "Ciudad :" leaves just the colon here; clearing it avoids an empty ^b.
    if (core::vb::Trim(s) == QLatin1String(":"))
        s.clear();
    if (s.contains(QLatin1Char(':'))) {
        const int coma = s.indexOf(QLatin1Char(','));
        if (coma < 0) {
            c += QStringLiteral(" : ^b ") + core::vb::Trim(s.mid(1));
            s.clear();
        } else {
            c += QStringLiteral(" : ^b ") + core::vb::Trim(s.mid(1, coma - 1));
            s = core::vb::Trim(s.mid(coma + 1));
        }
    }
    if (!s.isEmpty())
        c = c.isEmpty() ? s : c + QStringLiteral(", ^c") + s;
    return c;
}

}  // namespace detail

void RellenaVectorMARC(QString &cadena, bool sinIndicadores)
{
    QVector<EtiquetaVectorMARC> &v = VectorMARC();
    const auto vacio = [&v] { v = QVector<EtiquetaVectorMARC>{EtiquetaVectorMARC{}}; };

    if (sinIndicadores) {
        cadena = kSep + QStringLiteral("001####") + kSep + cadena;
        // A string that already began with the separator now has two in a row, which would make an
        // empty piece.
        cadena.replace(QString(2, kSep), QString(kSep));
    }
    cadena = core::vb::Trim(cadena);
    if (cadena.isEmpty() || !cadena.contains(kSep)) {
        vacio();
        return;
    }
    if (cadena.startsWith(kSep))
        cadena.remove(0, 1);
    if (cadena.endsWith(QChar(FinRegistro)))
        cadena.chop(1);

    const QStringList piezas = cadena.split(kSep);
    // A single field is a record too; only a string with nothing in it is empty.
    if (piezas.size() == 1 && core::vb::Trim(piezas.front()).isEmpty()) {
        vacio();
        return;
    }

    const auto error = [&v](const char *texto) {
        v = QVector<EtiquetaVectorMARC>(1);
        v[0].tag = -1;
        v[0].contenido = QStringLiteral("[RellenaVectorMARC] Ocurrio el error: ") + QString::fromUtf8(texto);
    };
    // The count is stored in element 0's qint16 tag.
    if (piezas.size() > 32767) {
        error("6, Desbordamiento");
        return;
    }
    QVector<EtiquetaVectorMARC> nuevo(piezas.size() + 1);
    nuevo[0].tag = static_cast<qint16>(piezas.size());
    for (int i = 0; i < piezas.size(); ++i) {
        // Restored only after the split, or a separator belonging to the text would cut its field
        // in two.
        const QString p = records::RestauraSeparador(piezas[i]);
        const QString t = p.left(3);
        // A skipped piece leaves its element at the defaults, so piece i stays at element i + 1
        // and the count includes it.
        if (core::vb::Val(t) <= 0)
            continue;
        EtiquetaVectorMARC &e = nuevo[i + 1];
        if (!sinIndicadores && core::vb::Trim(p).isEmpty())
            continue;
        const auto tag = enteroTag(t);
        // One tag that starts as a number but is not wholly one discards the entire record.
        if (!tag) {
            error("13, No coinciden los tipos");
            return;
        }
        e.tag = static_cast<qint16>(*tag);
        if (sinIndicadores) {
            e.indicadores = QStringLiteral("##");
            const QString resto = core::vb::Trim(p.mid(3));
            e.contenido = t == QLatin1String("260") ? detail::Recodifica260(resto) : resto;
        } else if (records::EsCampoControl(*tag)) {
            e.indicadores = QStringLiteral("##");
            e.contenido = p.mid(3);
            // The "##" goes first, so a body of 42 characters becomes the 40 that are decoded;
            // other lengths are kept as they come.
            if (*tag == 8 && e.contenido.startsWith(QLatin1String("##")))
                e.contenido.remove(0, 2);
            if (*tag == 8 && e.contenido.size() == 40)
                e.contenido = Decodifica008MARC(e.contenido);
        } else {
            // "24510^aTexto" gives indicators "10" and content "^aTexto".
            e.indicadores = dosCaracteres(p.mid(3, 2));
            e.contenido = p.mid(5);
        }
    }
    v = std::move(nuevo);
}

}  // namespace q9::interchange
