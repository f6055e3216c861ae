/// The copies area's windows in the shell's registry.
#pragma once

namespace q9::copies::ui {

/// Registers the copies area's windows under the names their openers load them by.
void InstalarCopias();

}  // namespace q9::copies::ui
