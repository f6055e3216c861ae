/// Windows of other activities opened by name through the shell's registry.
#pragma once

#include <QString>

class QWidget;

namespace q9::workflow::ui {

/// The window registered as `nombre`, loaded; null, after the "no está disponible" box
/// naming `actividad`, when no such window is registered.
QWidget *CargarONoDisponible(const QString &nombre, const QString &actividad);

/// Hands accession numbers (each between apostrophes, joined by commas) to the label
/// window "G1ET_0", which processes them when it shows: its `ListaNUMADQUIS` and
/// `ProcesarLista` are set and it is shown modally.
void EnviarAEtiquetas(const QString &listaNumadquis);

}  // namespace q9::workflow::ui
