/// The label area's window in the shell's registry.
#pragma once

namespace q9::labels::ui {

/// Registers the label window "G1ET_0".
void InstalarEtiquetas();

}  // namespace q9::labels::ui
