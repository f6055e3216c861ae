/// "Filtrar reporte": one row per filter condition of the report; the accepted conditions
/// become the viewer's filter, and the window keeps them for its next opening.
#pragma once

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QVector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace q9::core {
class MyButton;
class MyFrame;
}

namespace q9::reports::ui {

class RepFiltrado : public QDialog {
    Q_OBJECT
public:
    /// Its parent, the viewer, receives the accepted filter.
    explicit RepFiltrado(QWidget *parent = nullptr);
    ~RepFiltrado() override;

    /// The expression of the last accept (for the viewer's call and the tests).
    const QString &Expresion() const { return m_expresion; }

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    /// The free area of the screen the window stands on.
    virtual QRect AreaLibre() const;

private:
    struct Fila {
        QString alias, tipo;
        QLabel *lblFiltros = nullptr;
        QCheckBox *chkUsarFiltros = nullptr;
        QComboBox *cmbParamFiltros = nullptr;
        QLineEdit *txtParamFiltros = nullptr;
        QLabel *lblFechaInicio = nullptr, *lblFechaFin = nullptr;
        QDateEdit *dtpFechaInicio = nullptr, *dtpFechaFin = nullptr;
        QFrame *linSeparadorCampos = nullptr;
        QStringList valoresStatus;  // the stored value behind each status entry (after the first)
    };

    void crearFila(int i);
    bool ValidaRangosFecha();
    void generaCadenaFiltro();
    void GuardaEstadoFiltro();
    void RecuperaEstadoFiltro();
    void LimpiaControlesFiltro();
    void usoSegunTexto(Fila &f);
    void usoSegunLista(Fila &f);
    void AcomodaLetra();
    QSize disponer(const QFont &letra);

    QVector<Fila> m_filas;
    QString m_expresion;
    core::MyFrame *fraPanelCentral = nullptr;
    QLabel *lblFiltrado = nullptr;
    QRadioButton *optParamOperador[2] = {};
    core::MyButton *cmdAceptar = nullptr, *cmdRestablecer = nullptr, *cmdCancelar = nullptr;
    // Places as drawn, in their containers, of what AcomodaLetra lays out, and the window's size.
    QHash<QWidget *, QRect> m_dibujados;
    QSize m_tamanoDibujado;
    bool m_comoDibujada = true;
    bool m_mostrada = false;
};

}  // namespace q9::reports::ui
