/// The purge wizard, steps 1 and 2: the purge list chosen, checked and loaded into the work table.
#pragma once

#include <QDialog>

namespace q9::maintenance::ui {

class frmDepurar01 : public QDialog {
    Q_OBJECT
public:
    explicit frmDepurar01(QWidget *parent = nullptr);
    ~frmDepurar01() override;
};

}  // namespace q9::maintenance::ui
