/// "Reportes y Estadísticas": the report catalogue as a tree; the chosen report run, with its parameters first when it asks for them.
#pragma once

#include "core/xml.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace q9::core {
class MyButton;
class MyFrame;
}  // namespace q9::core

namespace q9::reports::ui {

class RepExplorador : public QDialog {
    Q_OBJECT
public:
    explicit RepExplorador(QWidget *parent = nullptr);
    ~RepExplorador() override;

    /// Data roles of the tree's items: the node's tag, its picture and its key.
    static constexpr int RolTag = Qt::UserRole;
    static constexpr int RolImagen = Qt::UserRole + 1;
    static constexpr int RolClave = Qt::UserRole + 2;

    /// True when the report schema is found and parses; otherwise its message, false.
    bool CargarEsquemaReportes();
    /// The selected report run; false when it did not reach the viewer or the parameters.
    bool EjecutarReporte();
    /// Runs the loaded report's query into RsReporte; false after its message.
    bool EjecutarSentenciaReporte();
    /// What a click on `nodo` does (also a keyboard selection).
    void NodoClick(QTreeWidgetItem *nodo);

    QTreeWidget *tvwArchivos = nullptr;
    core::MyFrame *fraDescripcion = nullptr;
    QLabel *labelInfo = nullptr;
    QLabel *lblTituloEstatico = nullptr;
    QLabel *lblDescripcionEstatico = nullptr;
    QLabel *lblTitulo = nullptr;
    QLabel *lblDescripcion = nullptr;
    core::MyButton *cmdVisualizarReporte = nullptr;
    core::MyButton *cmdCancelar = nullptr;
    core::MyFrame *fraDistractor = nullptr;

public slots:
    void reject() override;

protected:
    bool event(QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void crearControles();
    void llenarArbol();
    void ponerImagen(QTreeWidgetItem *nodo, int imagen);
    void expandir(QTreeWidgetItem *nodo);
    void colapsar(QTreeWidgetItem *nodo);
    void cambiarImagen(QTreeWidgetItem *nodo, bool expandido);
    void describir(bool activo, const QString &titulo, const QString &descripcion);
    void errorDeEjecucion(const QString &descripcion);

    core::DocumentoXML m_documento;
    bool m_ejecutando = false;
    bool m_verificando = false;
};

}  // namespace q9::reports::ui
