/// The plain labels of the index's windows: named, placed in twips, wrapped, top-left.
#pragma once

#include <QLabel>

namespace q9::indice::ui {

inline QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &lugar)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(lugar);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

}  // namespace q9::indice::ui
