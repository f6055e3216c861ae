/// Small builders the reception window's files share.
#pragma once

#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace q9::workflow::ui::detail {

using core::Etiqueta;
using core::Poner;

/// A step's panel inside the wizard's frame, and its bold heading.
inline QFrame *PanelDePaso(QWidget *padre, const QString &nombre, bool visible)
{
    auto *f = Poner(new QFrame(padre), nombre, core::tw(120, 420, 9720, 6180));
    f->setVisible(visible);
    return f;
}
inline QLabel *EncabezadoDePaso(QFrame *panel, const QString &nombre, const QString &texto)
{
    QLabel *l = Etiqueta(panel, nombre, texto, core::tw(120, 60, 9000, 255));
    QFont negrita = l->font();
    negrita.setBold(true);
    l->setFont(negrita);
    return l;
}

/// A themed command button, placed, enabled or not.
inline core::MyButton *Boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar,
                             bool habilitado = true)
{
    auto *b = Poner(new core::MyButton(texto, padre), nombre, lugar);
    b->setEnabled(habilitado);
    return b;
}

/// Text colour of a box or label.
inline void ColorTexto(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

inline const QColor AzulOscuro(0, 0, 128);  // &H800000
inline const QColor RojoOscuro(192, 0, 0);  // 192

/// A check-box item, unchecked.
inline QListWidgetItem *NuevoItemMarcable(QListWidget *lista, const QString &texto)
{
    auto *item = new QListWidgetItem(texto, lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

}  // namespace q9::workflow::ui::detail
