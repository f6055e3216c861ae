#include "reports/ui/rep_visualizacion.h"

namespace q9::reports::ui {

RepVisualizacion::RepVisualizacion(QWidget *parent) : QDialog(parent) {}

RepVisualizacion::~RepVisualizacion() = default;

}  // namespace q9::reports::ui
