/// Placing a window's controls in code: a control's object name and place in one call.
#pragma once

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

}  // namespace q9::core
