/// The main bar: a borderless, picture-shaped strip docked at the top-right corner.
#pragma once

#include "shell/ui/estilo.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QTimer;

namespace q9::shell::ui {

class Etiqueta;

class frmInicial : public QWidget {
    Q_OBJECT
public:
    frmInicial();
    ~frmInicial() override;

    void posicionarVentanaEnPosInicial();
    void restablecerBotonesMouseOver();
    void modificarAparienciaPorFocus(bool tieneFoco);
    void activarTeclaRapida(int codigoTecla);
    void desactivarTeclaRapida(int codigoTecla);
    /// Full height used by the fold, in twips.
    int frmInicialAltura = 1335;

    /// Option click (also reached by keys).
    void menuOpcion_Click(int i);
    /// Fold into the mini bar (the compact image, Alt+F3).
    void Plegar();
    /// Keep-alive and hover reset, every 10 seconds.
    void Timer1_Timer();
    void tmrAnimacion_Timer();
    void tmrUpdates_Timer();
    /// Refresh of the user texts on activation, unless the label already names the user.
    void Form_Activate();
    /// The user texts and the profile description rebuilt for the user now logged in.
    void RefrescarUsuario();
    /// The institution and library line.
    void MostrarInstitucion(const QString &texto);
    /// Key handling of the window (key codes as the program tests them).
    void Form_KeyDown(int codigo, Qt::KeyboardModifiers shift);

    Etiqueta *imgLogo;
    Etiqueta *imgLogoNotFocus;
    Etiqueta *lblModulo;
    QLabel *lblReconnect;
    Etiqueta *lblInstitucion;
    QVector<Etiqueta *> menuOpcion;
    QLabel *imgFondoEtiq[3];
    QLabel *imgFondoFlechasEtiq[3];
    QLabel *imgFondoEtiqActivo[3];
    Etiqueta *lblUsuario;
    Etiqueta *lblDummyUsuario;
    Etiqueta *imgUsuario, *imgUsuarioOver;
    Etiqueta *imgInformacion, *imgInformacionOver;
    Etiqueta *imgAyuda, *imgAyudaOver;
    Etiqueta *imgMinimizar, *imgMinimizarOver;
    Etiqueta *imgMinibarra, *imgMinibarraOver;
    Etiqueta *imgCerrar, *imgCerrarOver;
    QTimer *Timer1;
    QTimer *tmrAnimacion;
    QTimer *tmrUpdates;

    int alfaAnimacion() const { return m_alfaAnimacion; }
    /// Places one of the three highlights (hover, keyboard focus, chosen) around option i.
    void colocarImagenes(QLabel *const imagenes[3], int i);
    int porcentajeAltura() const { return m_porcentajeAltura; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void crearOpcionesMenu(const QStringList &captions);
    void asignarTextosOpciones(const QStringList &captions);
    void menuOpcion_MouseMove(int i);
    void resaltarOpcionMouseOver(int i);
    void mostrarFlechasOpcion(int i);
    void ocultarFlechasOpcion();
    void botonesNormales();
    void mostrarSobre(Etiqueta *sobre);
    void iniciarArrastre(Qt::MouseButton boton, const QPoint &global);
    void moverArrastre(const QPoint &global);
    void terminarArrastre();

    QVector<bool> estadoMouseOver;
    QVector<bool> estadoFocoTeclado;
    int ultimaOpcionMouseOver = -1;
    int m_alfaAnimacion = 240;
    int m_porcentajeAltura = 100;
    ArrastreBarra m_arrastre;
    bool m_enTick = false;
};

}  // namespace q9::shell::ui
