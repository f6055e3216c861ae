/// "Catálogos generales": the libraries, schools and collections, listed, searched and edited row by row.
#pragma once

#include <QDialog>

namespace q9::maintenance::ui {

class FrmCatalogosOld : public QDialog {
    Q_OBJECT
public:
    explicit FrmCatalogosOld(QWidget *parent = nullptr);
    ~FrmCatalogosOld() override;
};

}  // namespace q9::maintenance::ui
