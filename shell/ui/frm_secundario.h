/// The secondary activity screen: one button per activity of the chosen group.
#pragma once

#include <QVector>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::shell::ui {

class frmSecundario : public QWidget {
    Q_OBJECT
public:
    frmSecundario();
    ~frmSecundario() override;

    void modificarPantallaSecundaria();
    void descargarBotonesPantallaSecundaria();
    void AjustarAlturaPaneles(int filas, bool animar);
    void cmdOpcionActividad_Click(int indice);
    void tmrAnimacionSec_Timer();
    void Form_Activate();
    void Form_KeyDown(int codigo, Qt::KeyboardModifiers shift);
    /// Hides and unloads the window.
    void Descargar();

    QLabel *imgCabecera;
    QLabel *lblOpcion;
    core::MyFrame *fraPanelCentral;
    QVector<core::MyButton *> cmdOpcionActividad;
    QPushButton *cmdDummy;
    core::MyFrame *fraDescripcion;
    QLabel *labelInfo;
    QLabel *lblDescripcion;
    /// Holds `lblDescripcion`: a description longer than its box scrolls.
    QScrollArea *areaDescripcion;
    QTimer *tmrAnimacionSec;

    int BotonesCargados = 0;
    bool OcupadoAbriendoActividad = false;
    int PasoAnimacion = 0;
    /// Window height (as `alturaVentana`) where the running animation began, in pixels.
    int AlturaInicioAnimacion = 0;

    bool descargada() const { return m_descargada; }
    /// Height as the system counts it (title bar and borders included), in pixels.
    int alturaVentana() const;
    /// The height the window takes for the current panels: the central panel's bottom plus
    /// 1000 twips, counted as `alturaVentana`.
    int alturaDiseno() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    core::MyButton *crearBoton(int indice);
    void mostrarDescripcion(int indice);
    void ponerAltura(int altura);
    void reafirmarAltura();
    bool m_descargada = false;
    /// Times the height went back to the design since the last build.
    int m_reafirmaciones = 0;
};

}  // namespace q9::shell::ui
