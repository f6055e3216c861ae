/// The main bar's station link to the agents of the library's lending computers, and the
/// monitor window of the services desk. They start only in the services module.
#pragma once

#include <QDialog>
#include <QFile>
#include <QVector>

class QLabel;
class QListWidget;
class QAction;
class QScrollBar;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}

namespace q9::shell::ui {

/// The link's sockets and handlers, a child of the main bar named "EnlaceEstaciones".
class EnlaceEstaciones : public QObject {
    Q_OBJECT
public:
    explicit EnlaceEstaciones(QWidget *barra);

    QTcpServer *WskEverListen;
    QVector<QTcpSocket *> WskServer;   // element 0 present from the start
    QVector<QTcpSocket *> wskCliente;  // element k: the k-th lending computer; 0 never connects
    QStringList RemoteHost;            // remote host of each wskCliente element
    QVector<int> RemotePort;
    int UltimaRespuestaUrls = 0;

    /// The start-up step of the main bar's load: only in the services module.
    void PasoInicial();
    void iniciarEscucha(const QString &puerto);
    void detenerEscucha();
    void enviarATodos(const QString &texto);
    int obtenerSocketLibre();
    /// State number of a `wskCliente` element (0 closed … 7 connected, 9 error).
    int Estado(int k) const;
    /// Sends on `wskCliente` element k; false when it is not connected.
    bool Enviar(int k, const QString &texto);
    /// Closes element k and connects it again, when it has a host and is not connected.
    void Conectar(int k);

private:
    void cargarCliente(int k);
    void wskCliente_DataArrival(int i);
    void wskCliente_Close(int i);
    void respuestaUrls(int i, const QString &texto, const QString &marca);
    void WskServer_DataArrival(int i);
    void WskEverListen_ConnectionRequest();
    void errorSocket(QTcpSocket *s);
    void escribirPantalla(const QByteArray &datos);

    QFile m_pantalla;
    QVector<bool> m_conError;
};

/// The link of the loaded main bar, or nullptr.
EnlaceEstaciones *EnlaceBarra();

/// "Monitoreo": the lending computers, their connection and loan state, and the commands
/// sent to them.
class frmMonitor : public QDialog {
    Q_OBJECT
public:
    frmMonitor();

    QLabel *ImgCabecera;
    core::MyFrame *PanelContenedor, *FrameOpciones, *FrameRegistro, *FrmOpciones;
    QTreeWidget *ListPC;
    core::MyButton *BtnConectar, *BtnHabilitar, *BtnInhabilitar, *BtnMensaje, *BtnCerrar;
    QListWidget *List1;
    QLabel *EtPuerto, *lblPuertoActivo, *lblToolTip;
    /// The older row layout, kept but never visible.
    QWidget *Frame2;
    QVector<QLabel *> lblItem;   // element 0 only
    QWidget *Picture1;
    QScrollBar *VScroll1;
    /// The pop-up menu's entries (the menu is made when it pops up).
    QList<QAction *> mnuConfigurar;
    QTimer *tmrMuestraUrls, *tmrMuestraPantalla;
    long NumComputadoras = 0;
    int PCPantalla = 0;

    /// Labels of the older layout that carry the highlight colour (only element 0 exists).
    int ItemsMarcados() const;
    /// Shows the older layout's scroll bar when its labels do not fit.
    void ConfigurarLista();
    void Form_Activate();
    void Conectar_Click();
    void Habilitar_Click(bool habilitar);
    void ListPC_Click();
    void MostrarPantalla();
    void tmrMuestraUrls_Timer();
    void tmrMuestraPantalla_Timer();
    void List1_DblClick();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void cajaError(const QString &lugar, int numero, const QString &descripcion);
    int filaSeleccionada() const;
};

/// The monitor window, loaded hidden when it is not; `cargar` false only looks.
frmMonitor *Monitor(bool cargar);

}  // namespace q9::shell::ui
