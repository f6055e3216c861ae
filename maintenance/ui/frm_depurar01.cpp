#include "maintenance/ui/frm_depurar01.h"

namespace q9::maintenance::ui {

frmDepurar01::frmDepurar01(QWidget *parent) : QDialog(parent) {}

frmDepurar01::~frmDepurar01() = default;

}  // namespace q9::maintenance::ui
