#pragma once

#include <QDialog>

class QLabel;

namespace q9::core {
class MyButton;
}

namespace q9::interchange::ui {

/// "Importar con Z39.50": the search of a remote catalogue, its pages and the import.
class FrmZ3950cliente : public QDialog {
    Q_OBJECT
public:
    explicit FrmZ3950cliente(QWidget *parent = nullptr);
    ~FrmZ3950cliente() override;

    /// The server label and the search button, which the server list also sets.
    QLabel *lblServidor = nullptr;
    core::MyButton *CmdBuscar = nullptr;
};

}  // namespace q9::interchange::ui
