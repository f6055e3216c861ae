/// The copies area's windows in the shell's registry.
#pragma once

namespace q9::copies::ui {

/// Registers the copies window under "G1FI_3", the name its openers load it by.
void InstalarCopias();

}  // namespace q9::copies::ui
