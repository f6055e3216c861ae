#pragma once

#include <QDialog>

namespace q9::interchange::ui {

class FrmZ3950cliente;

/// The Z39.50 server list. It sets the search window's server label and search button.
class ConfigurarZ : public QDialog {
    Q_OBJECT
public:
    explicit ConfigurarZ(FrmZ3950cliente *busqueda = nullptr, QWidget *parent = nullptr);
    ~ConfigurarZ() override;
};

}  // namespace q9::interchange::ui
