/// "Importación de fichas Z39.50": an expression searched on the current Z39.50 server, the
/// hits listed a page at a time, and the chosen record imported into a library.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::interchange {
class ClienteZ3950;
}

namespace q9::interchange::ui {

class FrmZ3950cliente : public QDialog {
    Q_OBJECT
public:
    explicit FrmZ3950cliente(QWidget *parent = nullptr);
    ~FrmZ3950cliente() override;

    // Query area.
    QFrame *fraConsulta = nullptr;
    QLabel *lblServidor = nullptr;
    QLabel *lblExpresionTitulo = nullptr;
    QLineEdit *Text1 = nullptr;
    core::MyButton *CmdBuscar = nullptr;
    QFrame *display = nullptr;
    QLabel *lblDeLaExpresion = nullptr;
    QLabel *lblExpresion = nullptr;
    QLabel *Label9 = nullptr;
    // Results area.
    QFrame *fraResultados = nullptr;
    QLabel *lblEncabezado = nullptr;
    QListWidget *Encontrados = nullptr;
    QPushButton *cmdPrevious = nullptr;
    QLabel *lblMensaje = nullptr;
    QPushButton *cmdNext = nullptr;
    QLabel *lblBibliotecas = nullptr;
    QComboBox *cboBibliotecas = nullptr;
    core::MyButton *EjemplaresFicha = nullptr;
    core::VisorHTML *WebBrowser1 = nullptr;
    // Commands and status.
    core::MyFrame *MyFrame1 = nullptr;
    core::MyButton *CmdConfig = nullptr;
    core::MyButton *cmdTerminar = nullptr;
    QLabel *EstadoLbl = nullptr;

    /// The connection of the searches; tests set its waits or give it a socket of their own.
    ClienteZ3950 &Winsock1() { return *m_cliente; }
    void PonerCliente(std::unique_ptr<ClienteZ3950> cliente);

    /// Start asked for by the paging buttons; after a search, the page's first position - 1.
    qint32 InicioPagina = 1;
    qint32 UltimaFichaPagina = 0;
    /// Expression and hit count of the last search with hits.
    QString ConsultaAnterior;
    qint32 TotalResultadosZ = 0;
    /// A paging button asked for the current search.
    bool Paginando = false;

    void Form_Load();
    void Form_Activate();
    void Text1_Change();
    void cmdBuscar_Click();
    void RecuperarFichasZ(qint32 inicio, qint32 total);
    void cmdNext_Click();
    void cmdPrevious_Click();
    void Encontrados_Click();
    void cboBibliotecas_Click();
    void EjemplaresFicha_Click();
    QString Semi_Ficha(const QString &vista) const;
    void CmdConfig_Click();
    void cmdTerminar_Click();

    /// The help page as shown, with its two sections open or folded.
    QString PaginaAyuda() const;
    /// True while a search runs: closing is ignored then.
    bool Ocupada() const;
    /// Escape and the close box; ignored while a search runs.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Buscar();
    void Importar();
    void NuevaBusqueda();
    void PaginarA(qint32 inicio);
    void MostrarAyuda();
    void AlPulsarAyuda(const QUrl &url);

    std::unique_ptr<ClienteZ3950> m_cliente;
    bool m_buscando = false;
    bool m_activada = false;
    bool m_ayudaConsulta = false;
    bool m_ayudaConexion = false;
};

}  // namespace q9::interchange::ui
