/// "Exportar reporte": the current report's rows written as an HTML page or a CSV file.
#pragma once

#include <QDialog>

namespace q9::reports::ui {

class RepExportacion : public QDialog {
    Q_OBJECT
public:
    explicit RepExportacion(QWidget *parent = nullptr);
    ~RepExportacion() override;
};

}  // namespace q9::reports::ui
