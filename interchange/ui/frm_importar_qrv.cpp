#include "interchange/ui/frm_importar_qrv.h"

namespace q9::interchange::ui {

FrmImportarQRV::FrmImportarQRV(QWidget *parent) : QDialog(parent) {}
FrmImportarQRV::~FrmImportarQRV() = default;

}  // namespace q9::interchange::ui
