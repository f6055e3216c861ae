/// The links of a page on show in a viewer, as the user sees them.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace q9::pruebas {

/// Each link of the document, in order, as "text -> address" (a link's text may come in
/// several pieces, which are joined).
inline QStringList LigasDelDocumento(const QTextDocument *documento)
{
    QStringList textos, direcciones;
    for (QTextBlock b = documento->begin(); b.isValid(); b = b.next()) {
        QString anterior;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString href = f.charFormat().isAnchor() ? f.charFormat().anchorHref() : QString();
            if (!href.isEmpty() && href == anterior) {
                textos.last() += f.text();
            } else if (!href.isEmpty()) {
                textos << f.text();
                direcciones << href;
            }
            anterior = href;
        }
    }
    QStringList r;
    for (qsizetype i = 0; i < textos.size(); ++i)
        r << textos[i].trimmed() + QStringLiteral(" -> ") + direcciones[i];
    return r;
}

}  // namespace q9::pruebas
