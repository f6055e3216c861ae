/// "Monitoreo": the services desk's view of the lending computers over the main bar's
/// station link. Never shown in this module.
#pragma once

#include <QDialog>
#include <QList>
#include <QVector>

class QAction;
class QLabel;
class QListWidget;
class QScrollBar;
class QTimer;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::shell::ui {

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
    QVector<QLabel *> lblItem;  // element 0 only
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
