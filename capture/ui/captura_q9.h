/// The worksheet control: a scrolling sheet of tag rows (caption, hints, help and example
/// labels, indicator box, content box) drawn over ModeloHoja and worked from the keyboard.
#pragma once

#include "capture/modelo_hoja.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTimer;
class QKeyEvent;

namespace q9::capture {

/// A Windows colour value (red in the low byte; 0x800000nn a system colour) as a QColor.
QColor ColorWindows(quint32 valor, const QPalette &paleta);
/// Windows virtual-key code of a Qt key (0 when it has none) and the shift bits 1/2/4.
int CodigoTecla(const QKeyEvent *e);
int EstadoMayusculas(Qt::KeyboardModifiers m);
/// The shift bits of a key release, without the bit of the modifier being released.
int EstadoSoltando(const QKeyEvent *e);

class CapturaQ9 : public QWidget, public VistaHoja {
    Q_OBJECT
public:
    explicit CapturaQ9(QWidget *parent = nullptr);
    ~CapturaQ9() override;

    ModeloHoja &modelo() { return m_modelo; }
    void setAnfitrion(AnfitrionHoja *a) { m_modelo.setAnfitrion(a); }

    /// Height of the text "Aj" in a font; tests put fixed metrics here.
    static std::function<double(const QFont &)> &MedidaAj();

    // The row controls, as the system names them.
    QFrame *Fondo(int i) const;
    QLabel *lblNombre(int i) const;
    QLabel *lblF6(int i) const;
    QLabel *lblF7(int i) const;
    QLabel *lblEjemplo(int i) const;
    QLabel *lblAyuda(int i) const;
    QLabel *lblSel(int i) const;
    QLineEdit *txtIndicadores(int i) const;
    QPlainTextEdit *txtTexto(int i) const;
    /// The second caption label of a split row while it has the focus (else null).
    QLabel *lblNombreSegunda() const { return m_segunda; }
    QWidget *Picture1() const { return m_picture1; }
    QWidget *Picture3() const { return m_picture3; }
    QScrollBar *Scroll() const { return m_scroll; }
    int IndiceAyudaResaltada() const { return m_ayudaResaltada; }
    int IndiceEjemploResaltado() const { return m_ejemploResaltado; }

    /// Rows whose controls are still to be built (they are built while the program idles).
    int FilasSinConstruir() const { return int(std::count(m_filas.begin(), m_filas.end(), nullptr)); }
    /// Layout runs since the control was created.
    int ContadorDisposiciones() const { return m_disposiciones; }
    /// Number of display lines of a content box and the caret's line (from 1).
    void LineasTexto(int i, int &N, int &L) const;

    // VistaHoja.
    void Reconstruir() override;
    void FilaInsertada(int posicion) override;
    void FilaCambiada(int i) override;
    void Disponer() override;
    void Entrar(int i) override;
    void SalirVisual(int i) override;
    void Foco(int i) override;
    void Desplazar(int valor) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    QSize sizeHint() const override { return {640, 420}; }

private:
    struct Fila;
    Fila *CrearFila(int i);
    Fila *F(int i) const;
    void Materializar(int i);
    void MaterializarVisibles();
    void MaterializarPendientes();
    void ColocarFila(int j);
    /// Scrolls the row wholly into view: from its background's top to its content box's end.
    void MostrarFila(const Fila *f);
    /// Height of Picture1 that shows, its containers' edges taken into account.
    int AltoVisible() const;
    void Nombrar(int i);
    void PonerCaption(int i);
    QString TextoCaption(int i) const;
    /// The caption's font as it is measured: the wider of its normal and active styles.
    QFont FuenteCaption() const;
    void MideFuenteCaption();
    /// One-line width of a text in the captions' font (kept while the font stays).
    int AnchoEnCaption(const QString &texto) const;
    /// Width of a row's caption in a sheet W wide: up to the "Ejemplo" label, or clear of
    /// the row's hints when it shows them.
    int AnchoCaption(qint16 tag, int W) const;
    /// The two halves of the caption of a row whose caption splits while it is edited.
    bool PartesCaption(int i, QString &primera, QString &segunda) const;
    bool SegundaAlLado(int i, const QString &primera, const QString &segunda, int W) const;
    /// Pixels that row i's header grows by so that its caption, wrapped at its words,
    /// reads whole (0 when it fits on its line).
    int AltoExtraCaption(int i, int W) const;
    /// Sizes row i's caption to its width and to the lines its text takes.
    void AjustaCaption(int i, int W);
    /// Places the second half of a split caption beside the first, or below when it does not fit.
    void ColocaSegunda();
    void PonerPistas(int i);
    void Horizontal(int i, int W);
    void ColocarFilas(double alto, bool redondear);
    void EstilosNormales(int i);
    void EstilosActivos(int i);
    void EstiloEtiqueta(QLabel *l, const QString &estilo);
    void Redimensionar();
    void SincronizaFila(int i);
    int FilaDe(QObject *o, int tipo) const;
    QColor Color(const QString &ruta) const;
    QFont FuenteContenido(bool redondear) const;

    // Handlers of the row controls.
    bool TeclaTexto(int i, QKeyEvent *e);
    void SueltaTexto(int i, QKeyEvent *e);
    bool TeclaIndicador(int i, QKeyEvent *e);
    void EntraIndicador(int i);
    void SaleIndicador(int i);
    void ClickAyuda(int i);
    void ClickEjemplo(int i);
    void Resalta(int i, bool ayuda);
    void FinResalte(bool ayuda);
    void FocoEnCola(QWidget *w, Qt::FocusReason r);
    void Escribir(int i, const QString &caracter);
    void Desbloquear(int i);
    void ColoresPartidos(int i, int K);

    ModeloHoja m_modelo;
    QWidget *m_picture1 = nullptr;
    QWidget *m_picture3 = nullptr;
    QScrollBar *m_scroll = nullptr;
    QVector<Fila *> m_filas;     // null: a row whose controls are not built yet
    QVector<int> m_top, m_alto;  // every row's top and box height
    QFont m_fuenteCaption;       // the captions' font as they are measured
    mutable QHash<QString, int> m_anchosCaption;
    QVector<int> m_extra;    // every row's header growth for a caption on several lines
    QStringList m_captions;  // every row's caption as built
    QTimer *m_creador = nullptr;
    QLabel *m_segunda = nullptr;
    int m_filaSegunda = -1;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer3 = nullptr;
    int m_ayudaResaltada = -1;
    int m_ejemploResaltado = -1;
    bool m_descartarCaracter = false;
    bool m_porTab = false;  // the key being pressed is Tab
    bool m_sincronizando = false;
    bool m_destruyendo = false;
    int m_disposiciones = 0;
};

}  // namespace q9::capture
