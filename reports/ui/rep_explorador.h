/// "Reportes y Estadísticas": the report catalogue as a tree; the chosen report run, with its parameters first when it asks for them.
#pragma once

#include <QDialog>

namespace q9::reports::ui {

class RepExplorador : public QDialog {
    Q_OBJECT
public:
    explicit RepExplorador(QWidget *parent = nullptr);
    ~RepExplorador() override;
};

}  // namespace q9::reports::ui
