/// "Exportar reporte": the current report's rows written as an HTML page or a CSV file.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace q9::core {
class MyButton;
}

namespace q9::reports::ui {

class RepExportacion : public QDialog {
    Q_OBJECT
public:
    explicit RepExportacion(QWidget *parent = nullptr);
    ~RepExportacion() override;

    QLabel *lblExportacion, *lblTipo, *lblGuardar, *lblRuta, *lblEstado, *lblFiltro, *lblPorcentaje, *lblStatus;
    QComboBox *cmbFormato;
    core::MyButton *cmdExplorar, *cmdExportar, *cmdCancelar;
    QGroupBox *fraCSV, *fraHTML;
    QCheckBox *chkIncluirCabecera, *chkTituloHTML, *chkDescripcionHTML;
    QLabel *lblDelimitadorCampo, *lblDelimitadorContenido;
    QComboBox *cmbDelimitadorCampo, *cmbDelimitadorContenido;
    QLineEdit *txtTitulo;
    QPlainTextEdit *txtDescripcion;

    /// The chosen file's full path; empty until one is chosen.
    QString RutaArchivo;
    bool ExportacionEnProceso = false;

    void cmbFormato_Click();
    void cmdExplorar_Click();
    void cmdExportar_Click();
    void cmdCancelar_Click();
    /// Escape: refused, as any close, while an export runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void crearControles();
    /// Puts every control in the state of a freshly opened window.
    void Form_Load();
    void CambiaExtensionArchivo(const QString &extension);
    bool ExportaReporte(QString &error);
    void mostrarRuta();
    /// While an export runs, a close is refused with the message; true when refused.
    bool cierreRehusado();
};

/// The file name "Examinar..." proposes: the report's title with `extension`, the characters
/// no file name may hold as "_"; "Reporte" for a blank title.
QString NombreArchivoPropuesto(const QString &titulo, const QString &extension);

/// The save dialog of an export: it proposes `titulo` as the file name with `extension`
/// (as above) and gives the chosen path, `extension` added to a name typed without one
/// (then `agregada`, when given, is set); empty when cancelled.
QString RutaDeExportacion(const QString &tituloDialogo, const QString &titulo, const QString &extension,
                          const QString &filtro, bool *agregada = nullptr);

}  // namespace q9::reports::ui
