/// The analytics of one serial issue, one at a time in a worksheet: paging, new, modify,
/// delete. The opener sets the issue (NumAdquiAnaliticas, elIDHoldingREF, or the analytic
/// in FichaEdicion) before the window loads; it loads when its Tag is first read or when
/// it is shown, whichever comes first.
#pragma once

#include "capture/anfitrion_hoja.h"
#include "core/conexion.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;

namespace q9::capture {
class CapturaQ9;
}
namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core
namespace q9::records {
class HojaCaptura;
}

namespace q9::copies::ui {

class frmAnaliticas : public QDialog, public capture::AnfitrionHoja {
    Q_OBJECT
    Q_PROPERTY(int elIDHoldingREF MEMBER elIDHoldingREF)
    Q_PROPERTY(int elTipoMaterial MEMBER elTipoMaterial)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    explicit frmAnaliticas(QWidget *padre = nullptr);
    ~frmAnaliticas() override;

    int elIDHoldingREF = 0;
    int elTipoMaterial = 0;
    /// "UNLOADME" when the user declined to edit an analytic of no copy. Reading it loads
    /// the window first.
    QString Tag();
    void setTag(const QString &t) { m_tag = t; }

    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QVector<core::MyButton *> ToolCommand;
    QLabel *LabelActual;
    QLabel *lblIrA;
    QLineEdit *txtNumRegistro;
    core::MyButton *cmdIraRegistro;
    core::MyFrame *panelCaptura;
    capture::CapturaQ9 *Captura1;
    core::MyFrame *panelAcciones;
    core::MyButton *cmdNew;
    core::MyButton *cmdMod;
    core::MyButton *cmdDel;
    core::MyButton *cmdSalir;
    core::MyButton *cmdOK;
    core::MyButton *cmdCancel;

    records::HojaCaptura &Hoja() const;

    // The window's procedures, as its opener and its worksheet call them.
    Q_INVOKABLE void cmdOk_Click();
    void Estado(bool Abilitado, bool Nuevo);
    void EstadoVis(bool Abilitado);
    void ActualizarCap();
    void checaFlechas();
    void RecargaFicha();
    void RefreshForm(bool mostrarLaUltima);

    void cmdNew_Click();
    void cmdMod_Click();
    void cmdDel_Click();
    void cmdCancel_Click();
    void ToolCommand_Click(int Index);

    // State, for the tests too.
    int laPosicion = 0;
    qint32 elIDFichaActual = 0;
    QString laOperacion;
    QString elTextoDetalle;
    int Cuenta() const { return rsAnaliticas.valido() ? rsAnaliticas.RecordCount() : 0; }

    // The worksheet's calls.
    void GrabarAnalitica() override { cmdOk_Click(); }
    void ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo) override;
    void LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode) override;
    void ConsultarCutters(const QString &texto, const QString &queTag) override;
    void RecursosDigitales(QString &tag856) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Form_Load();
    void AsegurarCarga();
    void EtiquetaLiga(const QString &texto);
    void ContarEnEditor(int cuenta);
    void DespuesDeGrabar();

    core::Recordset rsAnaliticas;
    QString m_tag;
    bool m_cargada = false;
};

/// Registers the analytics window and the analytics listing in the shell's registry.
void RegistrarVentanasAnaliticas();

}  // namespace q9::copies::ui
