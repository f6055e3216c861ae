#include "interchange/ui/frm_exportar_iso.h"

namespace q9::interchange::ui {

FrmExportarISO::FrmExportarISO(QWidget *parent) : QDialog(parent) {}

FrmExportarISO::~FrmExportarISO() = default;

}  // namespace q9::interchange::ui
