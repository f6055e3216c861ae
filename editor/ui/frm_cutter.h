/// The call-number check ("Verificación de cutter's"): the stored call numbers that begin
/// with the typed text and the records that share one; "Cambiar clasificación" writes
/// the text back into the worksheet row F7 was pressed in.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::records {
class HojaCaptura;
}

namespace q9::editor::ui {

class FrmCUTTER : public QDialog {
    Q_OBJECT
public:
    explicit FrmCUTTER(QWidget *dueno = nullptr);

    /// The row's tag without leading zeros: "50", "82" or "90".
    QString queTag;
    /// The worksheet and row the text goes back to.
    records::HojaCaptura *HojaDestino = nullptr;
    qint16 FilaDestino = -1;

    core::MyFrame *panel1;
    QLabel *Label2;
    QLineEdit *txtBusqueda;
    core::MyButton *cmdCambiar;
    core::MyButton *cmdRegresar;
    QListWidget *lstResultados;
    core::VisorHTML *WebBrowser1;
    QTimer *Timer1;

    void Form_Load();
    void Form_Resize();
    void Timer1_Timer();
    void txtBusqueda_KeyDown(int KeyCode);
    void lstResultados_Click();
    void cmdCambiar_Click();
    void cmdRegresar_Click();
    void BuscarClasificaciones(const QString &texto);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

}  // namespace q9::editor::ui
