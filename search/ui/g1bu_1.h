/// The related-records window: a serial's analytics, an analytic's serial or the records
/// attached to another record's holdings, shown one at a time.
#pragma once

#include "core/conexion.h"
#include "records/ficha.h"

#include <QDialog>
#include <QHash>
#include <QMargins>
#include <QVector>

class QLabel;
class QLineEdit;
class QWidget;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::search::ui {

class G1BU_1 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int TipoVisualizacion MEMBER TipoVisualizacion)
    Q_PROPERTY(int elIDFichaBase MEMBER elIDFichaBase)
    Q_PROPERTY(QString elTipoFicha MEMBER elTipoFicha)
    Q_PROPERTY(QString modoCarga MEMBER modoCarga)

public:
    explicit G1BU_1(QWidget *padre = nullptr);

    /// Inputs set by the opener.
    int TipoVisualizacion = 0;
    int elIDFichaBase = 0;
    QString elTipoFicha;
    QString modoCarga;

    core::VisorHTML *WebBrowser1;
    QLabel *LabelActual;
    QLabel *lblIrA;
    QLineEdit *txtNumRegistro;
    core::MyButton *cmdIraRegistro;
    core::MyButton *ToolCommand[4];
    core::MyButton *cmdModificarFicha;
    core::MyButton *cmdAgregarEjemplar;
    core::MyButton *cmdBorrarFicha;
    core::MyButton *cmdRegresar;
    QLabel *txtPendiente;
    QLabel *txtTipoMaterial;
    QLabel *lblMetadata[8];
    QLabel *lblEstatusAcervo;
    core::MyFrame *panelComandos1;
    QWidget *Frame1;
    QWidget *Picture3;
    QWidget *picMetadata;

    /// The record shown, its position (from 1) and the count.
    const records::DatosFicha &Ficha() const { return m_ficha; }
    int Posicion() const { return m_posicion; }
    int Cuenta() const { return m_cuenta; }

public slots:
    void Form_Activate();
    bool BuscarRelacionadas();
    void DisplayReg();
    void ToolCommand_Click(int indice);
    void cmdIraRegistro_Click();
    void cmdModificarFicha_Click();
    void cmdAgregarEjemplar_Click();
    void cmdBorrarFicha_Click();
    void cmdRegresar_Click();

protected:
    /// The screen's free area the window keeps within where it widens itself: its screen's
    /// available geometry.
    virtual QRect AreaLibre() const;
    /// What the window's frame adds on each side: the platform's frame as it knows it now.
    virtual QMargins Marco() const;

    void showEvent(QShowEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int r) override;

private:
    long EjecutarBusqueda(const QString &tipo, qint32 id);
    void HayFicha(bool hay);
    // The no-record end of a drawing: controls off, nothing of the last record kept, a beep.
    void sinFicha();
    // The idficha of the record whose page is on screen; 0 when none is.
    qint32 fichaEnPantalla() const;
    void despliegaMetadataFicha(qint32 idficha);
    void actualizaEtiquetaActual();
    void moverA(int posicion);
    bool cargarFichaEdicion();
    void abrirVentana(const QString &nombre, const QString &actividad);
    // The controls laid out for the window's font: as drawn in the design's 9 points, or
    // less; in a larger one each as large as its caption needs, the window as wide as they
    // need within the screen's free area.
    void AcomodaLetra();

    records::DatosFicha m_ficha;
    core::Recordset m_rs;
    bool m_completa = false;
    int m_posicion = 0;
    int m_cuenta = 0;
    qint32 m_idActual = 0;
    QString m_errorBusqueda;
    bool m_dibujando = false;
    // Places as drawn, in their containers, of what AcomodaLetra lays out.
    QHash<const QWidget *, QRect> m_dibujados;
    bool m_comoDibujada = true;
    QSize m_tamano;  // the size the layout gave the window last
    QMargins m_marco;  // what the window's frame adds on each side, as the last layout knew it
};

/// Registers the record views' windows (G1BU_1, G1BU_2) in the shell's registry.
void RegistrarVentanasVistas();

}  // namespace q9::search::ui
