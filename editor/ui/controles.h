/// Building the editor's windows: a control of a kind, named and placed on its container.
#pragma once

#include "core/ui/controles_tema.h"
#include "core/vb.h"

#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QString>

namespace q9::editor::ui::detail {

template <typename T> T *Control(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setGeometry(r);
    return c;
}

inline QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *l = Control<QLabel>(padre, nombre, r);
    l->setText(texto);
    return l;
}

inline core::MyButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *b = Control<core::MyButton>(padre, nombre, r);
    b->setText(texto);
    return b;
}

/// Position, from 1 on, of the library list's item whose number before " - " is `id`;
/// -1 when none.
inline int PosicionBiblioteca(const QComboBox *lista, qint64 id)
{
    for (int i = 1; i < lista->count(); ++i) {
        const QString texto = lista->itemText(i);
        const int guion = texto.indexOf(QLatin1String(" - "));
        if (guion >= 0 && core::vb::Val(texto.left(guion)) == id)
            return i;
    }
    return -1;
}

}  // namespace q9::editor::ui::detail
