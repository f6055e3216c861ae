/// What the exchange windows share in building their controls and reading their lists.
#pragma once

#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/listas_ui.h"

#include <QComboBox>

namespace q9::interchange::ui {

/// The id an entry of a filled list carries; 0 for its first entry or none.
inline qint32 IdDeLista(const QComboBox *combo)
{
    return combo->currentIndex() > 0 ? combo->currentData(core::RolDato).toInt() : 0;
}

/// A list of a catalogue's ids and names ordered by id, on its first entry when filled.
inline void LlenarListaCatalogo(QComboBox *combo, const QString &id, const QString &tabla, const QString &primero)
{
    if (core::LlenarComboTabla(core::ConsultaComboDatos{id + QStringLiteral(", nombre "), tabla, QString(), QString(), id},
                               combo, primero))
        combo->setCurrentIndex(0);
}

/// A control named and placed.
template <class T> T *Control(T *c, const char *nombre, const QRect &lugar)
{
    return core::Poner(c, QString::fromLatin1(nombre), lugar);
}

inline QLabel *EtiquetaEn(QWidget *padre, const char *nombre, const QString &texto, const QRect &lugar)
{
    return core::Etiqueta(padre, QString::fromLatin1(nombre), texto, lugar);
}

}  // namespace q9::interchange::ui
