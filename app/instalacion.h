/// The program's parts, put together once at start: every area's windows in the shell's
/// registry and the links between areas.
#pragma once

namespace q9::app {

/// Registers every activity window, fills the links between areas and has every window's
/// captions fitted to the desktop's fonts. The dialog seam is installed before.
void InstalarPrograma();

}  // namespace q9::app
