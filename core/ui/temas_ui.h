/// Theme procedures that windows call from their load handler to give their themed buttons
/// and panels the program's colours, font and corners.
#pragma once

#include "core/temas.h"

class QWidget;

namespace q9::core {

/// Gives the button theme to every `MyButton` of the window (its own controls, not those of
/// other windows it owns), yielding once to the event loop after each. A property a control
/// refuses is skipped.
void AplicarTemaBotones(QWidget *ventana);
/// Standard panel theme with a header bar that shows `titulo`. The four panel procedures
/// stop at the first property the control refuses and then return False.
bool AplicarTemaPanel(QWidget *panel, const QString &titulo, const bool &negrita, const bool &alineacion);
/// Plain light panel without header, moved to 360 twips from its container's left edge.
bool AplicarTemaPanelSinEncabezado(QWidget *panel);
/// Header in the caller's colours; `fondo` and `frente` of -1 mean white.
bool AplicarEstiloPanel(QWidget *panel, const QString &titulo, const quint32 &colorEncabezado1,
                        const quint32 &colorEncabezado2, const qint64 &fondo, const qint64 &frente);
/// Numbered panel style (see `PropiedadesEstiloPorCodigo`).
bool AplicarEstiloPorCodigo(QWidget *panel, int codigo, const QString &titulo, int icono, quint32 color);
/// Selects the whole text of a text box; any other control is left alone.
void SeleccionarTextoCompleto(QWidget *caja);

namespace detail {
/// Sets one property; False when the control has no such property or refuses the value.
bool PonerPropiedad(QWidget *control, const Propiedad &propiedad);
}  // namespace detail

}  // namespace q9::core
