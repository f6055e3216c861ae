/// The related-records window: a serial's analytics, an analytic's serial or the records
/// attached to another record's holdings, shown one at a time.
#pragma once

#include "core/conexion.h"
#include "records/ficha.h"

#include <QDialog>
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
    void showEvent(QShowEvent *e) override;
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

    records::DatosFicha m_ficha;
    core::Recordset m_rs;
    bool m_completa = false;
    int m_posicion = 0;
    int m_cuenta = 0;
    qint32 m_idActual = 0;
    QString m_errorBusqueda;
    bool m_dibujando = false;
};

/// Registers the record views' windows (G1BU_1, G1BU_2) in the shell's registry.
void RegistrarVentanasVistas();

}  // namespace q9::search::ui
