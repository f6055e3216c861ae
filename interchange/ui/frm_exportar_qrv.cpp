#include "interchange/ui/frm_exportar_qrv.h"

namespace q9::interchange::ui {

frmExportarQRV::frmExportarQRV(QWidget *parent) : QDialog(parent) {}
frmExportarQRV::~frmExportarQRV() = default;

}  // namespace q9::interchange::ui
