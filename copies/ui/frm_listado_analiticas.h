/// The analytics of one serial issue as a list and as a printable page made with the
/// "ANALITICAS" template; the page can be saved as an HTML file. The opener calls
/// LoadAnaliticas with the issue copy's accession number before it shows the window.
#pragma once

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace q9::core {
class MyButton;
class VisorHTML;
}  // namespace q9::core

namespace q9::copies::ui {

class frmListadoAnaliticas : public QDialog {
    Q_OBJECT

public:
    explicit frmListadoAnaliticas(QWidget *padre = nullptr);

    /// Fills the list, builds the document and shows the page.
    Q_INVOKABLE void LoadAnaliticas(const QString &numAdqui);
    void btnGuardar_Click();

    QLabel *lblRevista;
    QTreeWidget *lvwAnaliticas;
    QLabel *lblAnaliticas;
    QLabel *lblAnaliticasCant;
    core::VisorHTML *webAnaliticas;
    core::MyButton *btnGuardar;
    core::MyButton *cmdRegresar;

    /// The template read when the window loaded; empty when none was found.
    QString laPlantilla;
    /// The document last given to the template.
    QString DocumentoXML;
    /// The page last written into the browser (what Guardar writes).
    QString PaginaHTML;
    /// The serial's title the document carries.
    QString TituloRevista;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Form_Load();
    bool m_centrada = false;
};

}  // namespace q9::copies::ui
