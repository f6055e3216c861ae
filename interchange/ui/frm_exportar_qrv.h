#pragma once

#include <QDialog>

namespace q9::interchange::ui {

class frmExportarQRV : public QDialog {
    Q_OBJECT
public:
    explicit frmExportarQRV(QWidget *parent = nullptr);
    ~frmExportarQRV() override;
};

}  // namespace q9::interchange::ui
