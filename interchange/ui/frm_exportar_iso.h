/// The ISO 2709 export window.
#pragma once

#include <QDialog>

namespace q9::interchange::ui {

class FrmExportarISO : public QDialog {
    Q_OBJECT
public:
    explicit FrmExportarISO(QWidget *parent = nullptr);
    ~FrmExportarISO() override;
};

}  // namespace q9::interchange::ui
