/// The assistant for a record's electronic locations (tag 856): the links as a list, each
/// with its address, description and type, and a preview of the address.
#pragma once

#include "editor/tag856.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::core {
class MyButton;
class MyFrame;
class VisorHTML;
}  // namespace q9::core

namespace q9::editor::ui {

class frmTag856 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Tag856 MEMBER Tag856)
public:
    explicit frmTag856(QWidget *dueno = nullptr);

    /// The 856 text: set before the dialog shows; "&Regresar" leaves the edited links in
    /// it, closing otherwise leaves it as it was given.
    QString Tag856;
    /// The address last previewed from the list.
    QString elURL;

    core::MyFrame *panel1;
    QTreeWidget *ListView1;
    core::MyButton *cmdModificar;
    core::MyButton *cmdBorrar;
    core::MyFrame *panel2;
    QLabel *Label1;
    QLineEdit *txtURL;
    core::MyButton *cmdBrowse;
    QLabel *Label2;
    QRadioButton *OptPortada;
    QRadioButton *OptTOC;
    QRadioButton *OptImg;
    QRadioButton *OptDoc;
    QRadioButton *OptOtro;
    QLabel *lblDesc;
    QLineEdit *txtDesc;
    core::MyButton *cmdNuevo;
    core::MyButton *cmdAgregar;
    core::MyButton *cmdCancelar;
    QLabel *Label3;
    core::VisorHTML *webURLs;
    core::MyButton *cmdRegresar;

    /// The loaded text into the list.
    void DecodificaTag(const QString &queCadena);
    void Form_Load();
    void ListView1_ItemClick(QTreeWidgetItem *fila);
    void cmdNuevo_Click();
    void cmdAgregar_Click();
    void cmdCancelar_Click();
    void cmdModificar_Click();
    void cmdBorrar_Click();
    void cmdBrowse_Click();
    void cmdRegresar_Click();
    void txtURL_Change();
    /// The links as the list holds them.
    QVector<Liga856> Ligas() const;
    /// The search-engine domain whose addresses end in "/" (setting "Editor/DominioBuscador",
    /// empty by default).
    static QString DominioBuscador();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void MarcarTipo(const QString &codigo);
    QString TipoMarcado() const;
    void Previsualizar(const QString &direccion);
    void PonerFila(QTreeWidgetItem *fila, const Liga856 &l);

    bool m_cargada = false;
};

}  // namespace q9::editor::ui
