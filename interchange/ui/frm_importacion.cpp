#include "interchange/ui/frm_importacion.h"

namespace q9::interchange::ui {

FrmImportacion::FrmImportacion(QWidget *parent) : QDialog(parent) {}

FrmImportacion::~FrmImportacion() = default;

}  // namespace q9::interchange::ui
