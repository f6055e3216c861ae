#include "maintenance/ui/frm_usuarios.h"

namespace q9::maintenance::ui {

FrmUsuarios::FrmUsuarios(QWidget *parent) : QDialog(parent) {}

FrmUsuarios::~FrmUsuarios() = default;

}  // namespace q9::maintenance::ui
