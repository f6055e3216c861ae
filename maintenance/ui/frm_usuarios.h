/// "Administrar usuarios": the staff accounts, their level, modules, library and validity.
#pragma once

#include <QDialog>

namespace q9::maintenance::ui {

class FrmUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit FrmUsuarios(QWidget *parent = nullptr);
    ~FrmUsuarios() override;
};

}  // namespace q9::maintenance::ui
