#include "interchange/ui/frm_z3950cliente.h"

namespace q9::interchange::ui {

FrmZ3950cliente::FrmZ3950cliente(QWidget *parent) : QDialog(parent) {}
FrmZ3950cliente::~FrmZ3950cliente() = default;

}  // namespace q9::interchange::ui
