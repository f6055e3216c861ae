/// " Personalización del reporte": the report's grouping fields and one filter field with its value, put into the query before it runs.
#pragma once

#include "core/xml.h"
#include "reports/parametros_reporte.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::reports::ui {

class RepParametros : public QDialog {
    Q_OBJECT
public:
    explicit RepParametros(QWidget *parent = nullptr);
    ~RepParametros() override;

    /// Whether the definition loaded (the window closes itself otherwise).
    bool Cargada() const { return m_cargada; }
    /// The choices as the controls hold them.
    EleccionParametros Eleccion() const;
    /// Checks the choices; false after the message, the focus on the control concerned.
    bool ValidaValoresFiltrables();
    /// Builds the query, runs it into RsReporte; false after its message.
    bool EjecutarReporteConParametros();
    /// Fills cmbFiltrosValues and the data values from filter field `i`.
    void cargaCMBFiltrosValues(int i);
    /// The data values of the list filter now chosen, position for position.
    const QStringList &DatosLista() const { return m_datosLista; }

    core::MyFrame *fraFiltrado = nullptr;
    QLabel *lblTitulo = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *lstParamAgrupables = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkUsarFiltros = nullptr;
    QComboBox *cmbParamFiltros = nullptr;
    QWidget *picLblFiltros = nullptr;
    QLabel *Label6 = nullptr;
    QWidget *picTextos = nullptr;
    QLineEdit *txtParamFiltros = nullptr;
    QLabel *lblTipoDato = nullptr;
    QWidget *picFechas = nullptr;
    QDateEdit *dtpFechaInicio = nullptr;
    QDateEdit *dtpFechaFin = nullptr;
    QWidget *picCombos = nullptr;
    QComboBox *cmbFiltrosValues = nullptr;
    core::MyButton *cmdAceptar = nullptr;
    core::MyButton *cmdCancelar = nullptr;
    core::MyButton *cmdRestablecer = nullptr;

public slots:
    void reject() override;

private:
    void crearControles();
    void cargar();
    void usarFiltros();
    void elegirFiltro();
    void aceptar();

    core::DocumentoXML m_documento;
    QStringList m_datosLista;
    bool m_cargada = false;
    bool m_ejecutando = false;
};

}  // namespace q9::reports::ui
