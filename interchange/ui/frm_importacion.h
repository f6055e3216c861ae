/// The ISO 2709 import window.
#pragma once

#include <QDialog>

namespace q9::interchange::ui {

class FrmImportacion : public QDialog {
    Q_OBJECT
public:
    explicit FrmImportacion(QWidget *parent = nullptr);
    ~FrmImportacion() override;
};

}  // namespace q9::interchange::ui
