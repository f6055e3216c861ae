/// The workflow area's windows in the shell's registry.
#pragma once

namespace q9::workflow::ui {

/// Registers the reception and task windows under the names the dispatcher loads them by.
void InstalarWorkflow();

}  // namespace q9::workflow::ui
