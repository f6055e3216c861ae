#include "interchange/ui/configurar_z.h"

namespace q9::interchange::ui {

ConfigurarZ::ConfigurarZ(FrmZ3950cliente *, QWidget *parent) : QDialog(parent) {}
ConfigurarZ::~ConfigurarZ() = default;

}  // namespace q9::interchange::ui
