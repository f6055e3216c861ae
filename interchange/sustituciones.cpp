/*
 * Tallies the characters of one exported record that were written as "?", and words the tally in
 * Spanish for the export's log and its result box.
 */
#include "interchange/sustituciones.h"

#include "core/vb.h"

namespace q9::interchange {

void Sustituciones::Anota(QStringView caracter)
{
    const QString c = caracter.toString();
    // The count below rises for a repeat too: three "ł" and one "ő" give cuenta 4 but two entries
    // in caracteres.
    if (!caracteres.contains(c))
        caracteres.append(c);
    ++cuenta;
}

QString TextoSustituciones(const QString &numero, const Sustituciones &s, const QString &codigoPagina)
{
    constexpr int kMostrados = 20;
    QStringList vistos;
    // Only a single unit can be a control or a lone surrogate, so a pair is shown as itself; a tab
    // comes out as "U+0009".
    for (const QString &c : s.caracteres.mid(0, kMostrados))
        vistos << (c.size() == 1 && (c[0].category() == QChar::Other_Control || c[0].isSurrogate())
                       ? QStringLiteral("U+%1").arg(c[0].unicode(), 4, 16, QLatin1Char('0')).toUpper()
                       : c);
    if (s.caracteres.size() > kMostrados)
        vistos << QStringLiteral("...");
    return QLatin1Char('\t') + QStringLiteral("Ficha '") + numero + QStringLiteral("': ") + QString::number(s.cuenta)
           + QStringLiteral(" caracter(es) sin equivalente en ") + codigoPagina
           + QStringLiteral(", escrito(s) como \"?\": ") + vistos.join(QLatin1Char(' ')) + core::vb::CRLF;
}

QString TextoFichasSustituidas(qint32 fichas)
{
    if (fichas <= 0)
        return {};
    return core::vb::CRLF + QStringLiteral("En '") + QString::number(fichas)
           + QStringLiteral("' de ellas se escribieron como \"?\" caracteres que el archivo no admite;")
           + core::vb::CRLF + QStringLiteral("vea cuáles en el registro de la exportación.");
}

}  // namespace q9::interchange
