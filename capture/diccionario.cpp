/*
 * Builds the tag dictionary text from a resource embedded in the program. The fixed part is read
 * first, then escaped for an SQL literal, extended with the generated entries and closed.
 */
#include "capture/diccionario.h"
#include "core/vb.h"

#include <QFile>

namespace q9::capture {

QString DiccionarioFijo()
{
    QFile f(QStringLiteral(":/capture/diccionario-etiquetas.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromUtf8(f.readAll());
    // Trailing line ends are trimmed so that exactly one LF ends the text.
    while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    return texto + QLatin1Char('\n');
}

QString GeneraXMLEtiquetasLibros()
{
    using q9::core::vb::CRLF;
    QString r = DiccionarioFijo();
    r.replace(QLatin1Char('\n'), CRLF);
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    // These entries are added after the escaping and already end in CR LF; they hold no apostrophe
    // or backslash.
    for (int n = 900; n <= 909; ++n) {
        const QString t = QString::number(n);
        r += QStringLiteral("<captura> <numero>") + t
             + QStringLiteral("</numero><mensaje>Datos de uso local</mensaje><ayuda><b>") + t
             + QStringLiteral("</b> </ayuda> ") + CRLF
             + QStringLiteral("<ejemplo></ejemplo> <lineas>1 </lineas> </captura> ") + CRLF;
    }
    // Closes the two elements that the fixed part leaves open.
    r += QStringLiteral("</etiquetas> ") + CRLF + QStringLiteral("</marc> ");
    return r;
}

}  // namespace q9::capture
