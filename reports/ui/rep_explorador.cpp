#include "reports/ui/rep_explorador.h"

namespace q9::reports::ui {

RepExplorador::RepExplorador(QWidget *parent) : QDialog(parent) {}

RepExplorador::~RepExplorador() = default;

}  // namespace q9::reports::ui
