#include "maintenance/ui/frm_catalogos_old.h"

namespace q9::maintenance::ui {

FrmCatalogosOld::FrmCatalogosOld(QWidget *parent) : QDialog(parent) {}

FrmCatalogosOld::~FrmCatalogosOld() = default;

}  // namespace q9::maintenance::ui
