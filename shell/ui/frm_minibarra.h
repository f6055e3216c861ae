/// The compact bar that takes the main bar's place, and the splash window.
#pragma once

#include "shell/ui/estilo.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace q9::core {
class ctrTransparent;
class MyButton;
}  // namespace q9::core

namespace q9::shell::ui {

class Etiqueta;

class frmInicialMinibarra : public QWidget {
    Q_OBJECT
public:
    frmInicialMinibarra();

    void posicionarVentanaEnPosInicial();
    void activarTeclaRapida(int codigoTecla);
    /// Unfold the main bar (the normal-mode image, Alt+F3).
    void Desplegar();
    void tmrAnimacion_Timer();
    void Timer1_Timer();
    void Form_KeyDown(int codigo, Qt::KeyboardModifiers shift);

    Etiqueta *imgLogoQ9;
    Etiqueta *imgLogoQ9NotFocus;
    Etiqueta *lblModulo;
    Etiqueta *imgMinimizar, *imgMinimizarOver;
    Etiqueta *imgMinibarra, *imgMinibarraOver;
    Etiqueta *imgCerrar, *imgCerrarOver;
    QTimer *Timer1;
    QTimer *tmrAnimacion;

    int alfaAnimacion() const { return m_alfaAnimacion; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostrarSobre(Etiqueta *sobre);
    void iniciarArrastre(Qt::MouseButton boton, const QPoint &global);
    void moverArrastre(const QPoint &global);
    void terminarArrastre();

    int m_alfaAnimacion = 0;
    int m_porcentajeAltura = 64;
    ArrastreBarra m_arrastre;
};

class frmSplash1 : public QWidget {
    Q_OBJECT
public:
    frmSplash1();

    QLabel *imgJuicy;
    core::ctrTransparent *tspJuicy;
    core::MyButton *cmdAceptar;
    QTimer *Timer1;

private:
    bool m_arrastrando = false;
    QPoint m_origen;
};

}  // namespace q9::shell::ui
