/// Placing a window's controls in code: a control's object name and place in one call.
#pragma once

#include "core/ui/twips.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

namespace q9::core {

template <class T> T *Poner(T *control, const QString &nombre, const QRect &lugar)
{
    control->setObjectName(nombre);
    control->setGeometry(lugar);
    return control;
}

inline QLabel *Etiqueta(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar)
{
    return Poner(new QLabel(texto, padre), nombre, lugar);
}

/// A fixed-size dialog frame with a title and a close button, in Tahoma 8, `ancho` × `alto`
/// twips.
inline void DialogoFijo(QWidget *ventana, int ancho, int alto)
{
    ventana->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
    ventana->setFont(QFont(QStringLiteral("Tahoma"), 8));
    ventana->setFixedSize(tw(ancho), tw(alto));
}

}  // namespace q9::core
