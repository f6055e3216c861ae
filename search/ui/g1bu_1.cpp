/*
 * Browses the records related to one base record and lets the user edit, delete or add copies to
 * the one on show. When modoCarga asks for it, Form_Activate runs the search, which fills m_rs,
 * and DisplayReg draws the row at m_posicion. The actions work only on m_ficha, which is emptied
 * whenever no page is on screen, and editing passes through the shared FichaEdicion. Separately,
 * AcomodaLetra lays the window out for the current font, starting from the places stored in
 * m_dibujados at construction.
 */
#include "search/ui/g1bu_1.h"

#include "core/dialogos.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/medida_campos.h"
#include "core/ui/colocar_dibujados.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "records/borrar_ficha.h"
#include "records/carga.h"
#include "records/estatus.h"
#include "records/historial.h"
#include "records/sesion_records.h"
#include "search/relacionadas.h"
#include "search/ui/g1bu_2.h"
#include "search/ui/letra_busqueda.h"
#include "search/ui/mostrar_ficha.h"
#include "search/ui/vista_busqueda.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace q9::search::ui {

using core::Botones;
using core::Icono;
using core::tw;

namespace {

using q9::core::vb::CRLF;

// The parent owns the label, so nobody has to delete it.
QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, const QRect &r)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(r);
    return l;
}

core::MyButton *boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &r)
{
    auto *b = new core::MyButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(r);
    return b;
}

// The search window's related-records button, wherever it is loaded.
void ocultarBotonRelacionadas(const QWidget *propia)
{
    // The button is found by its object name anywhere below a top-level window, so this dialog
    // needs no pointer to the window that holds it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == propia)
            continue;
        if (QWidget *b = w->findChild<QWidget *>(QStringLiteral("cmdRelacionadas")))
            b->hide();
    }
}

// Unloads a loaded window of that name.
void descargarFormulario(const QString &nombre)
{
    if (!core::EstaCargadoFormulario(nombre))
        return;
    // Deleting one window can destroy another in the list when it is its child. The QPointer then
    // turns null, and deleting null does nothing.
    QList<QPointer<QWidget>> cargadas;
    // className() includes the namespace, so the class is compared by its ending: a G1FI_0 inside
    // any namespace matches "G1FI_0".
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nombre || QString::fromLatin1(w->metaObject()->className()).endsWith(nombre))
            cargadas << w;
    for (const QPointer<QWidget> &w : cargadas)
        delete w.data();
}

}  // namespace

// Builds the controls at their drawn places, given in twips, and connects them. The dialog starts
// without a record; the search waits for Form_Activate.
G1BU_1::G1BU_1(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("G1BU_1"));
    setWindowTitle(QStringLiteral("QUIRVA9"));
    resize(tw(12000), tw(8400));

    panelComandos1 = new core::MyFrame(this);
    panelComandos1->setObjectName(QStringLiteral("panelComandos1"));
    panelComandos1->setGeometry(tw(120, 120, 11760, 1020));
    // The index is what ToolCommand_Click switches on: first, previous, next, last. The buttons
    // stand 500 twips apart, at 240, 740, 1240 and 1740.
    for (int i = 0; i < 4; ++i) {
        static const char *const textos[] = {"|<", "<", ">", ">|"};
        ToolCommand[i] = boton(panelComandos1, QStringLiteral("ToolCommand%1").arg(i), QString::fromLatin1(textos[i]),
                               tw(240 + i * 500, 480, 460, 420));
        connect(ToolCommand[i], &core::MyButton::clicked, this, [this, i] { ToolCommand_Click(i); });
    }
    LabelActual =
        etiqueta(panelComandos1, QStringLiteral("LabelActual"), QStringLiteral("0 / 0"), tw(2300, 560, 1200, 255));
    lblIrA =
        etiqueta(panelComandos1, QStringLiteral("lblIrA"), QStringLiteral("Ir al registro:"), tw(3600, 560, 1100, 255));
    txtNumRegistro = new QLineEdit(panelComandos1);
    txtNumRegistro->setObjectName(QStringLiteral("txtNumRegistro"));
    txtNumRegistro->setGeometry(tw(4700, 510, 700, 330));
    cmdIraRegistro =
        boton(panelComandos1, QStringLiteral("cmdIraRegistro"), QStringLiteral("&Ir"), tw(5460, 480, 500, 420));
    cmdModificarFicha = boton(panelComandos1, QStringLiteral("cmdModificarFicha"), QStringLiteral("&Modificar"),
                              tw(6200, 480, 1300, 420));
    cmdAgregarEjemplar = boton(panelComandos1, QStringLiteral("cmdAgregarEjemplar"),
                               QStringLiteral("&Agregar ejemplar"), tw(7560, 480, 1600, 420));
    cmdBorrarFicha =
        boton(panelComandos1, QStringLiteral("cmdBorrarFicha"), QStringLiteral("&Borrar"), tw(9220, 480, 1100, 420));
    cmdRegresar =
        boton(panelComandos1, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(10380, 480, 1200, 420));

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120, 1200, 11760, 360));
    txtTipoMaterial = etiqueta(Frame1, QStringLiteral("txtTipoMaterial"), QString(), tw(0, 60, 5000, 255));
    txtTipoMaterial->hide();
    txtPendiente = etiqueta(Frame1, QStringLiteral("txtPendiente"), QString(), tw(5200, 60, 6400, 255));
    txtPendiente->setStyleSheet(QStringLiteral("color: rgb(192,0,0); font-weight: bold;"));
    txtPendiente->hide();

    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setGeometry(tw(120, 1620, 8760, 6240));
    WebBrowser1 = new core::VisorHTML(Picture3);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(0, 0, tw(8760), tw(6240));

    picMetadata = new QWidget(this);
    picMetadata->setObjectName(QStringLiteral("picMetadata"));
    picMetadata->setGeometry(tw(9000, 1620, 2880, 3600));
    etiqueta(picMetadata, QStringLiteral("lblCaptura"), QStringLiteral("Captura de registro:"), tw(60, 0, 2760, 255));
    etiqueta(picMetadata, QStringLiteral("lblModificacion"), QStringLiteral("Ultima modificación:"),
             tw(60, 1980, 2760, 255));
    for (int i = 0; i < 8; ++i) {
        const int arriba = i < 6 ? 300 + i * 270 : 2280 + (i - 6) * 270;
        lblMetadata[i] =
            etiqueta(picMetadata, QStringLiteral("lblMetadata%1").arg(i), QString(), tw(60, arriba, 2760, 255));
    }
    lblEstatusAcervo = etiqueta(this, QStringLiteral("lblEstatusAcervo"), QString(), tw(120, 7920, 11760, 255));

    connect(cmdIraRegistro, &core::MyButton::clicked, this, &G1BU_1::cmdIraRegistro_Click);
    connect(txtNumRegistro, &QLineEdit::returnPressed, this, &G1BU_1::cmdIraRegistro_Click);
    connect(cmdModificarFicha, &core::MyButton::clicked, this, &G1BU_1::cmdModificarFicha_Click);
    connect(cmdAgregarEjemplar, &core::MyButton::clicked, this, &G1BU_1::cmdAgregarEjemplar_Click);
    connect(cmdBorrarFicha, &core::MyButton::clicked, this, &G1BU_1::cmdBorrarFicha_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &G1BU_1::cmdRegresar_Click);

    // Loading the window.
    core::AplicarTemaPanel(panelComandos1, QStringLiteral("Fichas / títulos encontrados"), false, false);
    core::AplicarTemaBotones(this);
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    picMetadata->show();
    HayFicha(false);

    // The places drawn, from which AcomodaLetra lays the window out for a larger font.
    m_dibujados.insert(this, geometry());
    // Only these containers and their direct children are recorded, and AcomodaLetra skips a
    // control that is not in the map. This must come after every control has its drawn place and
    // before the first layout. The event handlers test the map for emptiness, so they lay nothing
    // out until it is filled.
    for (QWidget *c : QWidgetList{panelComandos1, Frame1, Picture3, picMetadata, lblEstatusAcervo}) {
        m_dibujados.insert(c, c->geometry());
        for (const QWidget *h : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            m_dibujados.insert(h, h->geometry());
    }
    AcomodaLetra();
}

QRect G1BU_1::AreaLibre() const { return core::AreaLibre(this); }

QMargins G1BU_1::Marco() const { return MarcoDe(this); }

// Lays out the whole window for its present font. Every pass computes from the drawn rectangles,
// not from the current ones, so calling it repeatedly does not add up growth. The bar and the
// notices come first, because their extra height pushes down the history and the view; the
// window's own size comes last.
void G1BU_1::AcomodaLetra()
{
    constexpr double puntosDiseno = 9.0;
    const QFont fuente = font();
    // The 0.01 absorbs rounding in the reported size: 9.0 points counts as drawn, 9.5 as larger.
    const bool comoDibujada = QFontInfo(fuente).pointSizeF() <= puntosDiseno + 0.01;
    // Nothing changes between two passes in the design's font. The first pass, with m_tamano still
    // empty, and a return from a larger font must both run.
    if (comoDibujada && m_comoDibujada && !m_tamano.isEmpty())
        return;
    m_comoDibujada = comoDibujada;
    const QRect area = AreaLibre();
    // Maximised, or on its way to or from that, the window keeps the size and place the
    // window manager gives it.
    const bool suTamano = m_tamano.isEmpty() || EnSuTamano(this, m_tamano);
    // Remembered so that moveEvent can tell when the frame has changed.
    m_marco = Marco();
    const int libre = core::AnchoLibre(area, m_marco);
    const QSize dibujo = m_dibujados.value(this).size();

    // What a control needs across for its caption, and in height for a line of its font (a
    // text box for its text), in `letra`; in the design's font what it was drawn with.
    const auto anchoEn = [comoDibujada](const QFont &letra) -> core::Necesidad {
        // The font is captured by value because the returned function outlives the reference it
        // came from. A need of 0 leaves the drawn size.
        return [comoDibujada, letra](const QWidget *c) { return comoDibujada ? 0 : core::AnchoTitulo(c, letra); };
    };
    const auto altoEn = [comoDibujada](const QFont &letra) -> core::Necesidad {
        return [comoDibujada, letra](const QWidget *c) {
            if (comoDibujada)
                return 0;
            if (const auto *caja = qobject_cast<const QLineEdit *>(c)) {
                QStyleOptionFrame op;
                op.initFrom(caja);
                op.lineWidth = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, caja);
                // The text line counts as at least 14 px plus 2, and the style adds its frame to
                // that: a font 20 px high asks for 22 before the frame, one of 10 px for 16.
                const QSize texto(caja->width(), qMax(QFontMetrics(letra).height(), 14) + 2);
                return caja->style()->sizeFromContents(QStyle::CT_LineEdit, &op, texto, caja).height();
            }
            return core::AltoTitulo(c, letra);
        };
    };
    // A container's controls laid out for `letra` (as high as `alto` asks, a line of it without);
    // returns how much further right and lower than drawn they reach, 4 px at the least from
    // its right and bottom edges.
    const auto colocar = [&](QWidget *contenedor, const QFont &letra, const core::Necesidad &ancho,
                             const core::Necesidad &alto = {}) {
        QList<core::Dibujado> controles;
        for (QWidget *c : contenedor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (m_dibujados.contains(c))
                controles.append({c, m_dibujados.value(c)});
        QSize crece = core::ColocarDibujados(controles, ancho, alto ? alto : altoEn(letra));
        if (!comoDibujada) {
            constexpr int margen = 4;
            // right() and bottom() are the last pixels inside, hence the + 1. In a container drawn
            // 200 px wide, a control whose right() is 209 needs 209 + 1 + 4 = 214, so the
            // container grows by 14.
            const QSize drawn = m_dibujados.value(contenedor).size();
            for (const core::Dibujado &c : std::as_const(controles))
                crece = crece.expandedTo(QSize(c.control->geometry().right() + 1 + margen,
                                               c.control->geometry().bottom() + 1 + margen)
                                         - drawn);
        }
        return crece;
    };
    // Where the window cannot widen as far as a container's captions need in its font, they
    // take the largest smaller font that fits.
    const auto letraQueCabe = [&](QWidget *contenedor, const std::function<core::Necesidad(const QFont &)> &ancho) {
        // Each font tried really moves the controls, since the growth is measured from where they
        // end up.
        const QFont letra = comoDibujada ? fuente : core::FuenteQueCabe(fuente, [&](const QFont &f) {
            return dibujo.width() + colocar(contenedor, f, ancho(f)).width() <= libre;
        });
        // The trials may have left the controls placed for another font, so they are placed again
        // for the chosen one before it is set on them.
        const QSize crece = colocar(contenedor, letra, ancho(letra));
        PonerLetra(contenedor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly), letra, fuente);
        return crece;
    };
    // The browse bar and the actions.
    const QSize barra = letraQueCabe(panelComandos1, anchoEn);
    // The notices under the bar, as high as a line of the window's font.
    const QSize avisos = colocar(Frame1, fuente, core::Necesidad());
    // A control under a style sheet keeps the font size it had when the sheet was applied: in a
    // larger font it is given the window's size, the sheet's weight kept.
    txtPendiente->setFont(comoDibujada ? QFont() : core::SoloTamano(fuente));
    // How far everything under the notices moves down: a bar 10 px higher and notices 4 px higher
    // give 14.
    const int baja = barra.height() + avisos.height();
    const QRect estatus = m_dibujados.value(lblEstatusAcervo);
    // The status line grows upwards: its bottom edge stays as drawn, and the history and the view
    // above it give up the height.
    const int altoEstatus =
        comoDibujada ? estatus.height() : qMax(estatus.height(), core::AltoTitulo(lblEstatusAcervo, fuente));

    // The capture history: its headings as wide as they need, the lines under them as wide and
    // wrapped within that width, each as high as its lines, down to the status line at most.
    // Where the screen leaves too little room for that, they take the largest smaller font that
    // fits, as the bar does.
    QList<const QWidget *> lineas;
    for (const QWidget *c : picMetadata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        lineas << c;
    for (QLabel *l : lblMetadata)
        l->setWordWrap(!comoDibujada);
    const QRect historial = m_dibujados.value(picMetadata);
    // The height from the history's new top to the status line's new top. With the status line
    // ending at 540 and 20 high, the history drawn at 110 and pushed down by 14, that leaves 540 -
    // 20 - 110 - 14 = 396.
    const int altoHistorial = estatus.bottom() + 1 - altoEstatus - historial.y() - baja;
    bool enteras = true;  // every line's words fit the history's width
    const auto colocarHistorial = [&](const QFont &letra) {
        // Lines that wrap ask for no width of their own, so the headings alone decide how wide the
        // column gets.
        const core::Necesidad titulos = [&, letra](const QWidget *c) {
            return qobject_cast<const QLabel *>(c)->wordWrap() ? 0 : anchoEn(letra)(c);
        };
        const core::Necesidad anchoLineas = core::EnGrupos(titulos, {lineas});
        const int ancho = qMax(m_dibujados.value(lblMetadata[0]).width(), anchoLineas(lblMetadata[0]));
        // Set again for each font tried; the height function below clears it while the lines are
        // being placed.
        enteras = true;
        const core::Necesidad alto = [&, letra](const QWidget *c) {
            const auto *l = qobject_cast<const QLabel *>(c);
            if (comoDibujada || !l->wordWrap() || l->text().isEmpty())
                return altoEn(letra)(c);
            const int envuelto = AltoEnvuelto(l, letra, ancho);
            // A negative height means that some word is wider than the column. The line then falls
            // back to the height of a single one, and the font is rejected through enteras.
            enteras = enteras && envuelto >= 0;
            return qMax(envuelto, core::AltoTitulo(c, letra));
        };
        return colocar(picMetadata, letra, anchoLineas, alto);
    };
    const QFont letraHistorial = comoDibujada ? fuente : core::FuenteQueCabe(fuente, [&](const QFont &f) {
        // The layout has to run before enteras is read, because it is what sets it.
        const QSize crece = colocarHistorial(f);
        return enteras && dibujo.width() + crece.width() <= libre && historial.height() + crece.height() <= altoHistorial;
    });
    const QSize metadatos = colocarHistorial(letraHistorial);
    PonerLetra(picMetadata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly), letraHistorial, fuente);

    // The window as wide as the bar and the history need; its height kept, the view giving up
    // what the captions above and below it take.
    const int crece = qMax(barra.width(), metadatos.width());
    const QRect panel = m_dibujados.value(panelComandos1);
    panelComandos1->setGeometry(panel.adjusted(0, 0, barra.width(), barra.height()));
    const QRect marco = m_dibujados.value(Frame1);
    Frame1->setGeometry(marco.translated(0, barra.height()).adjusted(0, 0, barra.width(), avisos.height()));
    lblEstatusAcervo->setGeometry(estatus.x(), estatus.bottom() + 1 - altoEstatus, estatus.width() + crece, altoEstatus);
    const QRect vista = m_dibujados.value(Picture3);
    Picture3->setGeometry(vista.adjusted(0, baja, 0, lblEstatusAcervo->y() - estatus.y()));
    WebBrowser1->setGeometry(Picture3->rect());
    picMetadata->setGeometry(m_dibujados.value(picMetadata).translated(0, baja).adjusted(0, 0, metadatos.width(),
                                                                                        metadatos.height()));

    const QSize tamano(dibujo.width() + crece, dibujo.height());
    setMinimumSize(tamano);
    // A window at the size laid out before takes the new one; one the user sized keeps its
    // size where it holds the layout.
    if (suTamano) {
        // m_tamano changes only together with this resize, so a later pass can still tell a size
        // given by the layout from one chosen by the user.
        resize(tamano);
        m_tamano = tamano;
        DentroDelArea(this, area, m_marco);
    }
}

void G1BU_1::moveEvent(QMoveEvent *e)
{
    QDialog::moveEvent(e);
    // A frame that came after the window was shown (a window manager's) leaves it less room
    // on the screen: laid out again for it.
    if (!m_dibujados.isEmpty() && isVisible() && Marco() != m_marco)
        AcomodaLetra();
}

void G1BU_1::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::FontChange && !m_dibujados.isEmpty())
        AcomodaLetra();
}

void G1BU_1::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Laid out again now that the window's frame, and so its room on the screen, is known.
    if (!m_dibujados.isEmpty())
        AcomodaLetra();
    // Activation runs once the window is on screen, inside its modal loop.
    QTimer::singleShot(0, this, &G1BU_1::Form_Activate);
}

// Closing by button, by Escape or after an empty search passes through here, so the process flag
// is released on each of these ways out.
void G1BU_1::done(int r)
{
    records::ProcesoEnCurso() = false;
    QDialog::done(r);
}

// Queued on every show. Clearing modoCarga before the search makes one request run once, also when
// a message box or a later show lets this be called again.
void G1BU_1::Form_Activate()
{
    if (modoCarga != QLatin1String("INDUCIDO"))
        return;
    modoCarga.clear();
    if (!BuscarRelacionadas())
        core::dialogos().Mensaje(QStringLiteral("nada que mostrar"));
    lblEstatusAcervo->clear();
}

bool G1BU_1::BuscarRelacionadas()
{
    txtPendiente->hide();
    const bool otras = elTipoFicha != QLatin1String("R") && elTipoFicha != QLatin1String("A");
    // HayFicha does not touch this button, so drawing a record does not turn it back on for the
    // kinds excluded here.
    cmdAgregarEjemplar->setEnabled(otras);
    m_completa = true;
    // Only a failed query, -1, is reported here; an empty result has already had its own message
    // inside EjecutarBusqueda.
    if (EjecutarBusqueda(elTipoFicha, elIDFichaBase) < 0) {
        core::dialogos().Mensaje(
            m_errorBusqueda + CRLF + CRLF
                + QStringLiteral("Por favor revise sus parametros de búsqueda y reintente de nuevo"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en Busqueda por Num.Ficha"));
    }
    return true;
}

// Runs the query and draws its first record. It returns the number of rows, or -1 on failure with
// the text left in m_errorBusqueda for the caller. An empty result tells the user so, hides the
// button that leads here and closes the dialog.
long G1BU_1::EjecutarBusqueda(const QString &tipo, qint32 id)
{
    core::Dialogos &d = core::dialogos();
    m_cuenta = 0;
    long n = 0;
    QString error;
    m_rs = BuscarFichasRelacionadas(tipo, id, n, error);
    bool oculta = false;
    long resultado = 0;
    if (!error.isEmpty() || !m_rs.valido()) {
        m_errorBusqueda = QStringLiteral("Ocurrio un error en la recuperación de datos, ") + CRLF + error;
        HayFicha(false);
        d.Beep();
        resultado = -1;
    } else {
        m_cuenta = m_rs.RecordCount();
        resultado = m_cuenta;
        if (m_cuenta == 0) {
            m_posicion = 0;
            HayFicha(false);
            d.Mensaje(QStringLiteral("No hay mas información relacionada con esta ficha."), Botones::Aceptar,
                      Icono::Exclamacion, QStringLiteral("Visualización de ficha"));
            ocultarBotonRelacionadas(this);
            d.RelojOcupado(false);
            hide();
            oculta = true;
        } else {
            m_posicion = 1;
            m_completa = true;
            DisplayReg();
        }
    }
    actualizaEtiquetaActual();
    d.RelojOcupado(false);
    // The dialog ends only after the label and the busy clock have been settled.
    if (oculta)
        done(QDialog::Rejected);
    return resultado;
}

// With a record, the browse buttons are left for DisplayReg to set from the position. Without one,
// emptying m_ficha makes fichaEnPantalla return 0, which stops every action handler at its first
// test.
void G1BU_1::HayFicha(bool hay)
{
    // Without a record on screen no action keeps one to work on.
    if (!hay)
        m_ficha = records::DatosFicha();
    cmdModificarFicha->setEnabled(hay);
    cmdBorrarFicha->setEnabled(hay);
    if (!hay)
        for (core::MyButton *b : ToolCommand)
            b->setEnabled(false);
    panelComandos1->setVisible(hay);
    Picture3->setVisible(hay);
    WebBrowser1->setVisible(hay);
    Frame1->setEnabled(hay);
}

void G1BU_1::actualizaEtiquetaActual()
{
    LabelActual->setText(QString::number(m_posicion) + QStringLiteral(" / ") + QString::number(m_cuenta));
}

// Draws the row at m_posicion. The caller sets the position beforehand, within 1 to m_cuenta. The
// actions are enabled only at the end, once m_ficha and the page agree.
void G1BU_1::DisplayReg()
{
    // Drawing yields to the event loop: a click meanwhile does not start a second drawing.
    if (m_dibujando)
        return;
    m_dibujando = true;
    // The destructor clears the flag on every way out, including the early returns; a flag left
    // set would block all later drawing.
    struct Fin {
        bool &b;
        ~Fin() { b = false; }
    } fin{m_dibujando};
    if (m_cuenta <= 0)
        return sinFicha();
    HayFicha(true);
    // Until the new record is on screen, no action may reach the one shown before.
    m_ficha = records::DatosFicha();
    // HayFicha(true) has just enabled both, so they are turned off again while the record loads.
    cmdModificarFicha->setEnabled(false);
    cmdBorrarFicha->setEnabled(false);
    // Position 1 is row 0.
    m_rs.Mover(m_posicion - 1);
    m_idActual = m_rs.Campo(QStringLiteral("idficha")).toInt();
    if (m_rs.Campo(QStringLiteral("ficha_no")).toInt() < 1)
        return sinFicha();
    QString error;
    if (TipoVisualizacion == 4) {
        records::DatosFicha f;
        // The record is loaded into a local one and reaches m_ficha only after its page has been
        // displayed, so a failure on the way leaves m_ficha empty.
        records::InicializaFicha(f);
        // A record deleted meanwhile loads no row (or, as a header, number 0).
        if (records::CargarFicha(m_idActual, f, QString(), 0, error, !m_completa, {}, false) != 0 || f.ficha_no < 1)
            return sinFicha();
        if (f.idtipomaterial == 16)
            cmdAgregarEjemplar->setEnabled(false);
        QString pagina = VistaSimpleRelacionada(f, m_completa);
        if (!ShowHTML(pagina, WebBrowser1, error, true)) {
            core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("[G1BU_1] Local DisplayReg"));
            return sinFicha();
        }
        m_ficha = f;
    } else if (!MostrarVistaFicha(m_idActual, WebBrowser1, TipoVisualizacion, m_ficha, error, nullptr, false)) {
        return sinFicha();
    }
    txtPendiente->hide();
    qint16 atencion = 0;
    txtPendiente->setText(records::GetDescripcionEstatus(m_ficha.estatus, atencion));
    txtPendiente->setVisible(atencion != 0);
    txtTipoMaterial->setVisible(m_ficha.idtipomaterial != 0);
    txtTipoMaterial->setText(QStringLiteral("Tipo de material: ") + records::TextoTipoMaterial(m_ficha.idtipomaterial));
    despliegaMetadataFicha(m_ficha.idficha);
    cmdModificarFicha->setEnabled(true);
    cmdBorrarFicha->setEnabled(true);
    // At 1 of 3 only next and last are enabled, at 2 of 3 all four, at 3 of 3 only first and
    // previous.
    ToolCommand[0]->setEnabled(m_posicion > 1);
    ToolCommand[1]->setEnabled(m_posicion > 1);
    ToolCommand[2]->setEnabled(m_posicion < m_cuenta);
    ToolCommand[3]->setEnabled(m_posicion < m_cuenta);
}

// Goes further than HayFicha(false): it also empties the notices and the history, and beeps. The
// position and the count are kept.
void G1BU_1::sinFicha()
{
    // No record is left behind the buttons or the labels.
    HayFicha(false);
    txtPendiente->hide();
    txtPendiente->clear();
    txtTipoMaterial->hide();
    txtTipoMaterial->clear();
    for (QLabel *l : lblMetadata)
        l->clear();
    core::dialogos().Beep();
}

// The id that the actions may use, or 0. DisplayReg sets m_idActual to the new row before m_ficha
// is filled, so while a record is being drawn the two do not match and the answer is 0.
qint32 G1BU_1::fichaEnPantalla() const
{
    return m_ficha.idficha > 0 && m_ficha.idficha == m_idActual ? m_ficha.idficha : 0;
}

// Loads the history into the shared MetadataFicha() and copies it to the labels: 0 to 5 under the
// capture heading, 6 and 7 under the modification one.
void G1BU_1::despliegaMetadataFicha(qint32 idficha)
{
    core::Dialogos &d = core::dialogos();
    d.RelojOcupado(true);
    QString error;
    records::CargaMetadataFicha(idficha, error);
    const records::MetadatosFicha &m = records::MetadataFicha();
    lblMetadata[0]->setText(QStringLiteral("Registro: ") + m.tipoficha.toUpper());
    qint16 atencion = 0;
    lblMetadata[1]->setText(QStringLiteral("Estatus: ") + records::GetDescripcionEstatus(m.estatus, atencion));
    lblMetadata[2]->setText(QStringLiteral("Tipo: ") + records::TextoTipoMaterial(m.idtipomaterial));
    lblMetadata[3]->setText(QStringLiteral("Biblioteca: ") + QString::number(m.idbiblioteca));
    lblMetadata[4]->setText(m.fechacaptura);
    lblMetadata[5]->setText(QStringLiteral("Analista: ") + m.analistaorig);
    lblMetadata[6]->setText(m.fechalastmod);
    lblMetadata[7]->setText(QStringLiteral("Analista: ") + m.analistamod);
    // Each line as high as it wraps in a larger font.
    AcomodaLetra();
    d.RelojOcupado(false);
}

// Does not check the position; the caller must pass one from 1 to m_cuenta.
void G1BU_1::moverA(int posicion)
{
    m_posicion = posicion;
    actualizaEtiquetaActual();
    DisplayReg();
}

void G1BU_1::ToolCommand_Click(int indice)
{
    switch (indice) {
    case 0: m_posicion = 1; break;
    case 1: m_posicion = qMax(0, m_posicion - 1); break;
    case 2:
        if (m_posicion < m_cuenta)
            ++m_posicion;
        break;
    default: m_posicion = m_cuenta; break;
    }
    actualizaEtiquetaActual();
    // An empty list gives position 0 for the last record, and this test stops before a row is
    // read.
    if (m_posicion < 1 || m_posicion > m_cuenta)
        return;
    DisplayReg();
}

// With 3 records, 7 becomes 3 with a beep, and 3 itself beeps as well; 0 or less is refused and
// the page stays. The edit and delete handlers write a position into the box and call this to draw
// it, so they follow the same limits.
void G1BU_1::cmdIraRegistro_Click()
{
    int n = int(core::vb::Val(txtNumRegistro->text()));
    if (n >= m_cuenta) {
        n = m_cuenta;
        txtNumRegistro->setText(QString::number(n));
        core::dialogos().Beep();
    }
    if (n <= 0) {
        core::dialogos().Beep();
        txtNumRegistro->setText(QStringLiteral("1"));
        txtNumRegistro->setFocus();
        return;
    }
    moverA(n);
}

// Loads the record on screen anew into the shared FichaEdicion() for the edit windows, instead of
// handing them m_ficha, which belongs to this view. It returns false when no record is on screen
// or the load fails; the failed load has its message here.
bool G1BU_1::cargarFichaEdicion()
{
    const qint32 id = fichaEnPantalla();
    if (id <= 0)
        return false;
    records::IDFichaSeleccionada() = id;
    records::InicializaFicha(records::FichaEdicion());
    QString error;
    if (records::CargarFicha(id, records::FichaEdicion(), QString(), 0, error) < 0) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico,
                                 QStringLiteral("Error al recuperar la información de fichas"));
        return false;
    }
    return true;
}

void G1BU_1::abrirVentana(const QString &nombre, const QString &actividad)
{
    QWidget *w = shell::ui::CargarVentanaActividad(nombre);
    if (!w) {
        shell::AvisoNoDisponible(actividad);
        return;
    }
    // A window that has set its Tag while loading is deleted without being shown.
    if (!w->property("Tag").toString().isEmpty()) {
        delete w;
        return;
    }
    shell::ui::MostrarModal(w);
}

void G1BU_1::cmdModificarFicha_Click()
{
    if (fichaEnPantalla() <= 0)
        return;
    core::Dialogos &d = core::dialogos();
    // A copy of the edit window that is still loaded is removed first, so that the one opened
    // below starts new.
    descargarFormulario(QStringLiteral("G1FI_0"));
    d.RelojOcupado(true);
    const int posicion = m_posicion;
    if (cargarFichaEdicion()) {
        records::ModoOperacion() = 1;
        // Cleared before the window opens, so that a value left by an earlier edit is not taken
        // for a change made in this one. The operation mode is likewise set first, because the
        // window is created inside abrirVentana.
        records::FichaModificada() = false;
        if (records::FichaEdicion().idtipomaterial == 16)
            abrirVentana(QStringLiteral("frmAnaliticas"), QStringLiteral("Analíticas"));
        else
            abrirVentana(QStringLiteral("G1FI_0"), QStringLiteral("Modificar ficha"));
        if (records::FichaModificada()) {
            // Going to the same position again reloads the record and redraws it. The list itself
            // is not queried again.
            txtNumRegistro->setText(QString::number(posicion));
            cmdIraRegistro_Click();
        }
    }
    d.RelojOcupado(false);
}

void G1BU_1::cmdAgregarEjemplar_Click()
{
    if (fichaEnPantalla() <= 0)
        return;
    core::Dialogos &d = core::dialogos();
    d.RelojOcupado(true);
    if (cargarFichaEdicion()) {
        records::ModoOperacion() = 21;
        records::FichaModificada() = false;
        abrirVentana(QStringLiteral("G1FI_0"), QStringLiteral("Agregar ejemplar"));
        // Redrawn without asking FichaModificada, unlike after an edit.
        DisplayReg();
    }
    d.RelojOcupado(false);
}

void G1BU_1::cmdBorrarFicha_Click()
{
    // Only the record whose page is on screen is deleted.
    if (fichaEnPantalla() <= 0)
        return;
    const int posicion = m_posicion;
    QString texto;
    // A false result carries the error in texto, and an empty texto gets no box. A cancelled
    // deletion comes back as true with a marker text, so it has to be told apart below before the
    // list is read again.
    if (!records::BorrarFichaenBD(m_ficha, texto)) {
        if (!texto.isEmpty())
            core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("[G1BU_1] Error al borrar ficha"));
        return;
    }
    if (texto == QLatin1String("[BORRADO_CANCELADO]"))
        return;
    // The query runs again from the base record, so the count and the rows no longer include the
    // deleted one. This draws the first record; the jump below then moves to the wanted place.
    if (BuscarRelacionadas()) {
        // The deleted record was the last one related, and the empty search has already closed the
        // dialog.
        if (!isVisible() && m_cuenta == 0)
            return;
        // Shows the record before the deleted one: after deleting number 4 it goes to 3, after
        // deleting number 1 it stays at 1.
        txtNumRegistro->setText(QString::number(posicion < 2 ? 1 : posicion - 1));
        cmdIraRegistro_Click();
    } else {
        core::dialogos().Mensaje(QStringLiteral("Error al actualizar visualización"));
    }
}

void G1BU_1::cmdRegresar_Click() { done(QDialog::Accepted); }

// Registers how to make each window under its name. Nothing is built here; each call of a factory
// makes a new window.
void RegistrarVentanasVistas()
{
    shell::ui::RegistrarActividad(QStringLiteral("G1BU_1"), [] { return new G1BU_1(); });
    shell::ui::RegistrarActividad(QStringLiteral("G1BU_2"), [] { return new G1BU_2(); });
}

}  // namespace q9::search::ui
