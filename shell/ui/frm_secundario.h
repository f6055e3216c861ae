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
    int IncrementoAltura = 0;

    bool descargada() const { return m_descargada; }
    /// Height as the system counts it (title bar and borders included), in pixels.
    int alturaVentana() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    core::MyButton *crearBoton(int indice);
    void mostrarDescripcion(int indice);
    bool m_descargada = false;
};

}  // namespace q9::shell::ui
