/// The maintenance area's windows in the shell's registry.
#pragma once

namespace q9::maintenance::ui {

/// Registers the maintenance area's windows under the names their openers load them by.
void InstalarMantenimiento();

}  // namespace q9::maintenance::ui
