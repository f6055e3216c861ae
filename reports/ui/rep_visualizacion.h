/// "Visualizador de reportes": the current report's result, a page at a time, with its filter, export, copy, sort and grouping.
#pragma once

#include <QDialog>

namespace q9::reports::ui {

class RepVisualizacion : public QDialog {
    Q_OBJECT
public:
    explicit RepVisualizacion(QWidget *parent = nullptr);
    ~RepVisualizacion() override;
};

}  // namespace q9::reports::ui
