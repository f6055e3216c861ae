/// The report viewer grid's context menu (copy, sort, group); its commands are members of
/// RepVisualizacion.
#pragma once

#include <functional>

class QMenu;
class QPoint;

namespace q9::reports::ui {

/// Shows the menu at the pointer and waits for a choice: the chosen action's command
/// number, 0 when dismissed. Tests put their own choice here.
std::function<int(QMenu &, const QPoint &)> &ElegirComandoMenuGrid();

}  // namespace q9::reports::ui
