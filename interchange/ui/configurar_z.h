/// "Configuración de servidores Z39.50": the list of servers the search window can query.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::interchange::ui {

class FrmZ3950cliente;

/// The Z39.50 server list. It sets the search window's server label and search button.
class ConfigurarZ : public QDialog {
    Q_OBJECT
public:
    explicit ConfigurarZ(FrmZ3950cliente *busqueda = nullptr, QWidget *parent = nullptr);
    ~ConfigurarZ() override;

    core::MyFrame *panelForm1;
    QLabel *lblServidores, *lblIP, *lblPuerto, *lblBase, *lblNumResultados, *lblDescripcion;
    QComboBox *ListadoServidoresLst, *CbxNumResultados;
    QGroupBox *Frame1;
    QLineEdit *txtIP, *txtPuerto, *txtBase;
    QTextEdit *txtDescripcion;
    core::MyButton *SeleccionarCmd, *NuevoCmd, *ModificarCmd, *EliminarCmd, *GrabarCMD, *CancelarCmd, *RegresarCMD;

    /// The stored value's elements: its entries, then one trailing element.
    QStringList ListaServidoresZ3950;
    bool NuevoServidor = false;
    bool EnEdicion = false;

    void ListadoServidoresLst_Click();
    void SeleccionarCmd_Click();
    void NuevoCmd_Click();
    void ModificarCmd_Click();
    void EliminarCmd_Click();
    void GrabarCMD_Click();
    void CancelarCmd_Click();
    void RegresarCMD_Click();

    /// The close box and Escape: refused while a server is being entered or modified.
    void reject() override;

private:
    FrmZ3950cliente *m_busqueda;

    void crearControles();
    void CargarValoresBDFn();
    void CargarValoresDeServidoresFn(int k);
    int RevisarCombo(qint32 numero) const;
    QString parte(const QString &entrada, int numero);
    void fallo(const QString &procedimiento, long numero, const QString &descripcion);
    /// Runs a write on the configuration row; a failure shows the box of `procedimiento`.
    void grabarValor(const QString &sql, const QVariantList &parametros, const QString &procedimiento);

    void estadoConsulta();
    void abrirCampos(bool abiertos);
    void estadoEdicion();
    void vaciarCampos();
    void ponerDescripcion(const QString &texto);
    QString descripcion() const;
    void seleccionarPrimero();
    /// The fields' server as the session's current one (Seleccionar and Regresar).
    void hacerActual();
    void servidorEnBusqueda(const QString &leyenda, bool buscar);
};

}  // namespace q9::interchange::ui
