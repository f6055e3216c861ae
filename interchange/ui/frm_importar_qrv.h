#pragma once

#include <QDialog>

namespace q9::interchange::ui {

class FrmImportarQRV : public QDialog {
    Q_OBJECT
public:
    explicit FrmImportarQRV(QWidget *parent = nullptr);
    ~FrmImportarQRV() override;
};

}  // namespace q9::interchange::ui
