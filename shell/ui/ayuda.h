/// The program's help: its start page in a viewer window.
#pragma once

class QWidget;

namespace q9::shell::ui {

/// Opens the help (the start page set by the start-up) in a viewer owned by `dueno`;
/// when it cannot be shown, says so.
void MostrarAyuda(QWidget *dueno);

}  // namespace q9::shell::ui
