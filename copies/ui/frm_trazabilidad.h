/// "Trazabilidad de Ejemplares": how long shipped copies took through processing and how
/// long they waited for their library, with totals, saved and printed as a list report.
#pragma once

#include "copies/trazabilidad.h"
#include "core/ui/colocar_dibujados.h"

#include <QDialog>
#include <QRect>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::copies::ui {

class FrmTrazabilidad : public QDialog {
    Q_OBJECT
public:
    FrmTrazabilidad();

    QLabel *ImgCabecera;
    core::MyFrame *PanelContenedor, *FrameFiltros;
    QLabel *lblBiblioteca, *lblNumero, *lblFolio, *lblAl;
    QComboBox *CmbBiblioteca;
    QLineEdit *TxtNumero, *TxtFolio;
    QCheckBox *ChkTodos, *ChkFolio;
    QRadioButton *OptFRegistro;
    QDateEdit *DtPFRecepcionIni, *DtPFRecepcionFin;
    QTreeWidget *LstEjemplares;
    QLabel *lblTotalDias, *lblTotalEjemplares, *lblTotalEnvios, *lblTotalRecoleccion;
    QLabel *lblCapPromedioCaptura, *lblPromedioCaptura, *lblCapPromedioRecepcion, *lblPromedioRecepcion;
    core::MyButton *BtnGenerar, *BtnGuardar, *BtnImprimir, *BtnCerrar;
    /// Hidden view the list is printed through.
    core::VisorHTML *WBrowser;

    /// The least width the window keeps, in twips: the filter panel holds every filter whole,
    /// and the outer panel both lines of totals as they read now.
    int AnchoMinimo() const;

    /// The report title of the saved and printed list.
    static const QString TituloReporte;

    /// The filters as the controls hold them.
    FiltrosTrazabilidad Filtros() const;

    void ChkTodos_Click();
    void ChkFolio_Click();
    void OptFRegistro_Click();
    void BtnGenerar_Click();
    void LstEjemplares_ColumnClick(int columna);
    void BtnGuardar_Click();
    void BtnImprimir_Click();

protected:
    /// The screen's free area the window keeps within where it widens itself: its screen's
    /// available geometry.
    virtual QRect AreaLibre() const;

    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    void crearControles();
    void crearColumnas();
    void llenarBibliotecas();
    void habilitarBotones(bool habilitar);
    void mostrar(const ResultadoTrazabilidad &r);
    void acomodar(bool todo);
    void colocar();
    int colocarFiltros();
    void acomodarTotales();
    bool tamanoMinimo();
    int anchoLibre() const;
    int anchoFiltros() const;

    /// The filters and their places as drawn in the filter panel.
    QList<core::Dibujado> m_filtros;

    bool m_ocupado = false;
    bool m_acomodando = false;
    /// Where the lines of totals end, in twips of the outer panel.
    int m_derechaTotales = 0;
    /// The list's bottom edge as laid out for the window's size, in pixels of the outer panel:
    /// the totals raise it when their lines stand higher.
    int m_fondoLista = 0;
    /// Where "&Generar" may begin at the least, in twips of the filter panel: clear of the
    /// filters of its row.
    int m_izquierdaGenerar = 0;
};

/// Registers "FrmTrazabilidad" with the activity windows.
void RegistrarVentanaTrazabilidad();

}  // namespace q9::copies::ui
