#include "reports/ui/rep_exportacion.h"

namespace q9::reports::ui {

RepExportacion::RepExportacion(QWidget *parent) : QDialog(parent) {}

RepExportacion::~RepExportacion() = default;

}  // namespace q9::reports::ui
