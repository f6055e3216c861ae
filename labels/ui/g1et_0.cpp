/*
 * Builds the label window and its two picture boxes, and passes what the user does to the
 * EtiquetasBarras logic. The logic reaches the controls through a VistaG1ET_0 object, so calls run
 * from a control's signal to the logic and back through that view. The constructor creates the
 * controls first, then the view, the logic and the connections, and runs Form_Load last.
 * Activation is tracked with m_activa so that Form_Activate runs once for each real return to the
 * window. Descargar runs Form_Unload once, whichever way the window closes, while the controls
 * still exist.
 */
#include "labels/ui/g1et_0.h"

#include "capture/ui/txt_suggest.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "labels/consultas_etiquetas.h"
#include "labels/ui/g1et_0_vista.h"
#include "labels/ui/impresoras.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>

namespace q9::labels::ui {

using core::Etiqueta;
using core::Poner;
using core::tw;

// ---- The picture boxes.

PictureEtiquetas::PictureEtiquetas(QWidget *padre) : QFrame(padre), m_superficie(QSize(1, 1))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The sunken border's light edges in grey: white, they vanish against the white sheet,
    // which then seems to run on under the panel past its right column and its last row.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Light, paleta.color(QPalette::Mid));
    setPalette(paleta);
    // The picture takes the focus by click or Tab; without it, keyPressEvent would not receive the
    // arrow and Delete keys.
    setFocusPolicy(Qt::StrongFocus);
}

// Gives the image the size of the area inside the border, at least 1 by 1. It is also called right
// after construction, because Qt holds back the resize event of a hidden widget until it is shown,
// and Form_Load draws before that.
void PictureEtiquetas::Dimensionar()
{
    const QSize dentro = contentsRect().size().expandedTo(QSize(1, 1));
    if (m_superficie.imagen().size() != dentro)
        m_superficie.Redimensionar(dentro);
}

void PictureEtiquetas::paintEvent(QPaintEvent *e)
{
    {
        // The inner block ends this painter before the base class opens its own, as a widget can
        // have one active painter at a time. The frame is drawn afterwards, over the image's edge.
        QPainter p(this);
        p.drawImage(contentsRect().topLeft(), m_superficie.imagen());
    }
    QFrame::paintEvent(e);
}

void PictureEtiquetas::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    Dimensionar();
}

// Reports the point relative to the image, not the widget: with the border 2 pixels wide, a
// release at (12, 7) is emitted as (10, 5).
void PictureEtiquetas::mouseReleaseEvent(QMouseEvent *e)
{
    const QPointF p = e->position() - QPointF(contentsRect().topLeft());
    emit MouseUp(p.x(), p.y());
}

// Translates the five keys the logic handles into the key codes it expects, so Left becomes 37 and
// Delete 46. Other keys return from the default case without a signal and go to the base class,
// which lets the window see them.
void PictureEtiquetas::keyPressEvent(QKeyEvent *e)
{
    int codigo = 0;
    switch (e->key()) {
    case Qt::Key_Left: codigo = 37; break;
    case Qt::Key_Up: codigo = 38; break;
    case Qt::Key_Right: codigo = 39; break;
    case Qt::Key_Down: codigo = 40; break;
    case Qt::Key_Delete: codigo = 46; break;
    default: QFrame::keyPressEvent(e); return;
    }
    emit KeyDown(codigo);
}

// ---- The window.

namespace {

const quint32 ColorEncabezado = RGB(5, 21, 78);
const quint32 ColorEncabezado2 = 13282709;

core::MyButton *Boton(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar)
{
    return Poner(new core::MyButton(texto, padre), nombre, lugar);
}

QLineEdit *Caja(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar)
{
    return Poner(new QLineEdit(texto, padre), nombre, lugar);
}

QCheckBox *Casilla(QWidget *padre, const QString &nombre, const QString &texto, bool marcada, const QRect &lugar)
{
    auto *c = Poner(new QCheckBox(texto, padre), nombre, lugar);
    c->setChecked(marcada);
    return c;
}

void EstiloPanel(QWidget *panel, const QString &titulo, quint32 color1, quint32 color2)
{
    core::AplicarEstiloPanel(panel, titulo, color1, color2, -1, -1);
}

}  // namespace

// The connections are made before Form_Load, so changes the load makes to the controls already
// reach the logic. Handlers that test HojaLista ignore them until the sheet exists.
G1ET_0::G1ET_0(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("G1ET_0"));
    setWindowTitle(QStringLiteral("Impresión de etiquetas con códigos de barras"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(tw(12000), tw(8640));
    // Construir must come first, because ConstruirDestino places its controls inside panelPreview.
    Construir();
    ConstruirConfiguracion();
    ConstruirDestino();
    // The view refers to this window and the logic to the view, so they are created in this order,
    // after the controls.
    m_vista = std::make_unique<VistaG1ET_0>(*this);
    m_logica = std::make_unique<EtiquetasBarras>(*m_vista);
    Conectar();
    core::CentrarEnPantalla(this);

    // The load: panels, the entry box's connection, then the logic's own steps.
    EstiloPanel(panelOpciones1, QStringLiteral(" Entrada manual de ejemplares"), ColorEncabezado, ColorEncabezado2);
    EstiloPanel(panelOpciones2, QStringLiteral(" Entrada mediante una lista"), ColorEncabezado, ColorEncabezado2);
    EstiloPanel(panelPreview, QStringLiteral(" Previsualización"), ColorEncabezado, ColorEncabezado2);
    EstiloPanel(panelConfigurar, QStringLiteral(" Opciones de configuración"), ColorEncabezado, ColorEncabezado2);
    QString error;
    // A failed connection of the entry box is reported, but the window still opens and continues
    // with its load.
    if (!TxtCB->logica().ActivarConexion(&core::ConexionBD(), error))
        core::dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Ninguno, QString());
    TxtCB->logica().FormatoTexto = 1;
    TxtCB->logica().MostrarSugerencias = true;
    TxtCB->setShowBrowseButton(false);
    DibujarMuestras();
    m_logica->Form_Load();
    // With no printer the PDF file is the target, and the printer labels name it.
    if (ArchivoElegido())
        cmbImpresora_Click();
}

G1ET_0::~G1ET_0()
{
    // Form_Unload reads the settings out of the controls, so it runs while both the controls and
    // the logic exist. If done or closeEvent has already run it, this call does nothing.
    Descargar();
    // The logic goes before the controls: none of them reports to it any more.
    List1->removeEventFilter(this);
    for (QLabel *muestra : Image1)
        muestra->removeEventFilter(this);
    // The child controls are deleted by the base class after this destructor has finished. A
    // signal sent during that time would reach lambdas that refer to the deleted logic.
    for (QObject *hijo : findChildren<QObject *>())
        hijo->blockSignals(true);
    m_logica.reset();
}

VistaEtiquetas &G1ET_0::vista() { return *m_vista; }

// Places the controls of the three main panels at positions given in twips, which tw converts.
// Each control is a child of its panel, so its position is relative to that panel and it goes away
// with it.
void G1ET_0::Construir()
{
    // Manual entry.
    panelOpciones1 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones1"), tw(120, 120, 4320, 2940));
    lblNumAdqui = Etiqueta(panelOpciones1, QStringLiteral("lblNumAdqui"), QStringLiteral("Número de adquisición"),
                           tw(240, 480, 3840, 255));
    lblBiblioteca =
        Etiqueta(panelOpciones1, QStringLiteral("lblBiblioteca"), QStringLiteral("Biblioteca:"), tw(240, 1320, 900, 255));
    CmbBiblioteca = Poner(new QComboBox(panelOpciones1), QStringLiteral("CmbBiblioteca"), tw(1140, 1290, 2940, 315));
    chkConsecutivo = Casilla(panelOpciones1, QStringLiteral("chkConsecutivo"),
                             QStringLiteral("Sugerir NumADQUI consecutivo"), true, tw(240, 1740, 3840, 285));
    BtnAgregar = Boton(panelOpciones1, QStringLiteral("BtnAgregar"), QStringLiteral("Agregar -->"),
                       tw(240, 2280, 1800, 420));
    cmdSiguiente = Boton(panelOpciones1, QStringLiteral("cmdSiguiente"), QStringLiteral("Siguiente -->"),
                         tw(2280, 2280, 1800, 420));
    // Last, so that its drop-down list, raised with the box, covers the controls below.
    TxtCB = Poner(new capture::txtSuggest(panelOpciones1), QStringLiteral("TxtCB"), tw(240, 750, 3840, 500));
    TxtCB->setWidth(3840);

    // List entry.
    panelOpciones2 = Poner(new core::MyFrame(this), QStringLiteral("panelOpciones2"), tw(120, 3180, 4320, 5340));
    List1 = Poner(new QListWidget(panelOpciones2), QStringLiteral("List1"), tw(240, 480, 1920, 3960));
    const QRect columna = tw(2280, 480, 1920, 420);
    // Places a button in the right-hand column by its row. Rows are 480 twips apart and the
    // buttons 420 high, which leaves a gap of 60; row 3 is 1440 below the first.
    const auto boton = [&](const char *nombre, const char *texto, int fila) {
        return Boton(panelOpciones2, QString::fromLatin1(nombre), QString::fromUtf8(texto),
                     columna.translated(0, tw(480) * fila));
    };
    cmdAbrirLista = boton("cmdAbrirLista", "Abrir lista", 0);
    cmdGrabarLista = boton("cmdGrabarLista", "Guardar lista", 1);
    cmdLista = boton("cmdLista", "Procesar lista ->", 2);
    cmdListaSiguientes = boton("cmdListaSiguientes", "Siguientes ->>", 3);
    cmdBorrarSeleccLista = boton("cmdBorrarSeleccLista", "Eliminar seleccionado", 4);
    cmdLimpiarLista = boton("cmdLimpiarLista", "Limpiar lista", 5);
    // These buttons need a list or a sheet with labels, so they start disabled and the logic
    // enables them as the work advances. Opening a list is the way in and stays enabled.
    for (QWidget *w : {cmdGrabarLista, cmdLista, cmdListaSiguientes, cmdBorrarSeleccLista, cmdLimpiarLista})
        w->setEnabled(false);
    lblListInfo = Etiqueta(panelOpciones2, QStringLiteral("lblListInfo"), QString(), tw(240, 4560, 3960, 255));
    lblListStatus = Etiqueta(panelOpciones2, QStringLiteral("lblListStatus"), QString(), tw(240, 4860, 3960, 255));

    // Preview.
    panelPreview = Poner(new core::MyFrame(this), QStringLiteral("panelPreview"), tw(4560, 120, 7320, 8400));
    // A Letter page, 8.5 × 11.
    PctEstruct = Poner(new PictureEtiquetas(panelPreview), QStringLiteral("PctEstruct"), tw(240, 480, 4200, 5436));
    PctEstruct->Dimensionar();
    // The red frame is a child of the sheet picture, so its coordinates are relative to that
    // picture and it appears above the drawing. It starts at 1 by 1 pixel.
    Shape1 = Poner(new QFrame(PctEstruct), QStringLiteral("Shape1"), QRect(0, 0, 1, 1));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid rgb(255, 0, 0); background: transparent; }"));
    // Clicks pass through the frame to PctEstruct; otherwise a click inside the framed cell would
    // raise no MouseUp there.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One label, 2.625 × 1.
    PctPP = Poner(new PictureEtiquetas(panelPreview), QStringLiteral("PctPP"), tw(4560, 480, 2520, 960));
    // Overrides the focus policy set in the PictureEtiquetas constructor: this picture shows one
    // label and its keys are not connected to anything.
    PctPP->setFocusPolicy(Qt::NoFocus);
    PctPP->Dimensionar();
    TXTinfo = Poner(new QPlainTextEdit(panelPreview), QStringLiteral("TXTinfo"), tw(4560, 1560, 2520, 1740));
    TXTinfo->setReadOnly(true);
    cmdConfiguracion = Boton(panelPreview, QStringLiteral("cmdConfiguracion"), QStringLiteral("&Configuración"),
                             tw(4560, 3420, 2520, 420));
    BtnImprimir =
        Boton(panelPreview, QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), tw(4560, 3900, 2520, 420));
    CmdLimpiarHoja = Boton(panelPreview, QStringLiteral("CmdLimpiarHoja"), QStringLiteral("&Limpiar página"),
                           tw(4560, 4380, 2520, 420));
    cmdRegresar =
        Boton(panelPreview, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(4560, 4860, 2520, 420));
    lblPrinter = Etiqueta(panelPreview, QStringLiteral("lblPrinter"), QString(), tw(4560, 5460, 2520, 255));
    lblPrinterPort = Etiqueta(panelPreview, QStringLiteral("lblPrinterPort"), QString(), tw(4560, 5740, 2520, 255));
    lblPrinterStatus = Etiqueta(panelPreview, QStringLiteral("lblPrinterStatus"),
                                QStringLiteral("No hay impresoras disponibles"), tw(4560, 6020, 2520, 255));
    picPrinterError = Etiqueta(panelPreview, QStringLiteral("picPrinterError"),
                               QStringLiteral("¡La impresora no está lista por lo que no podrá imprimir!"),
                               tw(4560, 6360, 2520, 600));
    picPrinterError->setWordWrap(true);
    picPrinterError->setAlignment(Qt::AlignCenter);
    picPrinterError->setStyleSheet(
        QStringLiteral("QLabel { color: rgb(255, 255, 255); background: rgb(192, 0, 0); font-weight: bold; }"));
    // The warning starts hidden. Form_Load shows it when there is neither a printer nor a PDF file
    // to print to.
    picPrinterError->setVisible(false);
    lblLPT1warning =
        Etiqueta(panelPreview, QStringLiteral("lblLPT1warning"),
                 QStringLiteral("IMPORTANTE: Esta opción de impresión está diseñada para formatos de 3x10 etiquetas "
                                "adheribles en hoja tamaño carta, p.ejem. AVERY #5160"),
                 tw(240, 6060, 4200, 900));
    lblLPT1warning->setWordWrap(true);
    lblLPT1warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // These labels have room for one line, so a long printer name must not wrap.
    for (QLabel *l : {lblPrinter, lblPrinterPort, lblPrinterStatus})
        l->setWordWrap(false);
}

// Fills the list of targets with the installed printers and, after them, the PDF file. Conectar
// has not run yet, so selecting an entry here does not call cmbImpresora_Click; the constructor
// calls it itself when the PDF file is the target.
void G1ET_0::ConstruirDestino()
{
    lblImpresora =
        Etiqueta(panelPreview, QStringLiteral("lblImpresora"), QStringLiteral("Imprimir en:"), tw(4560, 7080, 2520, 255));
    cmbImpresora = Poner(new QComboBox(panelPreview), QStringLiteral("cmbImpresora"), tw(4560, 7350, 2520, 315));
    const QStringList instaladas = ImpresorasInstaladas();
    cmbImpresora->addItems(instaladas);
    // Added whatever printers were found, so the box is not empty and count() - 1 below is a valid
    // index.
    cmbImpresora->addItem(DestinoArchivoPdf);
    const std::optional<DatosImpresora> predeterminada = ImpresoraPredeterminada();
    // Also -1 when the default printer is missing from the installed names; the PDF file is then
    // chosen, as it is with no default printer.
    const int elegida = predeterminada ? int(instaladas.indexOf(predeterminada->nombre)) : -1;
    // No printer: the PDF file, the last entry.
    cmbImpresora->setCurrentIndex(elegida >= 0 ? elegida : cmbImpresora->count() - 1);
}

// Recognises the PDF file by the entry's text, not by its position, which depends on the number of
// printers.
bool G1ET_0::ArchivoElegido() const { return cmbImpresora->currentText() == DestinoArchivoPdf; }

// Brings the printer labels into line with the chosen target. A PDF file has no port, and the
// printer warning is hidden because printing is possible without a printer.
void G1ET_0::cmbImpresora_Click()
{
    if (ArchivoElegido()) {
        lblPrinter->setText(DestinoArchivoPdf);
        lblPrinterPort->setText(QString());
        lblPrinterStatus->setText(QStringLiteral("Lista para imprimir"));
        picPrinterError->setVisible(false);
        return;
    }
    const QString nombre = cmbImpresora->currentText();
    lblPrinter->setText(nombre);
    lblPrinterPort->setText(PuertoDeImpresora(nombre));
    lblPrinterStatus->setText(QStringLiteral("Lista para imprimir"));
}

// Builds the settings panel over the same area as panelPreview and leaves it hidden until
// cmdConfiguracion_Click shows it. The values given here apply when there is no settings file;
// LeerConfiguracion may replace most of them in Form_Load.
void G1ET_0::ConstruirConfiguracion()
{
    panelConfigurar = Poner(new core::MyFrame(this), QStringLiteral("panelConfigurar"), tw(4560, 120, 7320, 8400));
    auto *p = panelConfigurar;
    lblMargenes =
        Etiqueta(p, QStringLiteral("lblMargenes"), QStringLiteral("Los márgenes son en milímetros"), tw(240, 480, 3600, 255));
    const char *nombres[] = {"M1", "M2", "M3", "M4"};
    const char *valores[] = {"11", "0", "0", "5.6"};
    // The three arrays run in step, from M1 to M4. Their texts are read as Latin-1, which suits
    // plain ASCII; an accented letter in this UTF-8 source would need fromUtf8, as the list
    // buttons use.
    const char *ayudas[] = {"margen superior en mm", "margen inferior en mm", "margen izquierdo en mm",
                            "margen derecho en mm"};
    std::array<QLineEdit *, 4> margenes{};
    for (int i = 0; i < 4; ++i) {
        // The boxes are 840 wide and 960 apart, so they start at 240, 1200, 2160 and 3120.
        margenes[i] = Caja(p, QString::fromLatin1(nombres[i]), QString::fromLatin1(valores[i]),
                           tw(240 + 960 * i, 780, 840, 315));
        margenes[i]->setToolTip(QString::fromLatin1(ayudas[i]));
    }
    M1 = margenes[0];
    M2 = margenes[1];
    M3 = margenes[2];
    M4 = margenes[3];
    // The gap between columns is not part of the line that LineaConfiguracion writes, so it starts
    // at 5 each time the window opens.
    txtSep = Caja(p, QStringLiteral("txtSep"), QStringLiteral("5"), tw(240, 1200, 600, 315));
    lblSep = Etiqueta(p, QStringLiteral("lblSep"), QStringLiteral("mm de separación entre columnas"),
                      tw(900, 1230, 4200, 255));
    Cols1 = Caja(p, QStringLiteral("Cols1"), QStringLiteral("3"), tw(240, 1620, 600, 315));
    lblCols = Etiqueta(p, QStringLiteral("lblCols"), QStringLiteral("Columnas"), tw(900, 1650, 1200, 255));
    Fils1 = Caja(p, QStringLiteral("Fils1"), QStringLiteral("10"), tw(2160, 1620, 600, 315));
    lblFils = Etiqueta(p, QStringLiteral("lblFils"), QStringLiteral("Renglones"), tw(2820, 1650, 1200, 255));
    chkBordes = Casilla(p, QStringLiteral("chkBordes"), QStringLiteral("Incluir bordes a cada etiqueta"), true,
                        tw(240, 2040, 3360, 285));
    chkBordePagina = Casilla(p, QStringLiteral("chkBordePagina"), QStringLiteral("Incluir borde de página"), true,
                             tw(3720, 2040, 3360, 285));
    chkFranjaSuperior =
        Casilla(p, QStringLiteral("chkFranjaSuperior"), QStringLiteral("Incluir en borde superior estampa de fecha/hora"),
                false, tw(240, 2340, 6840, 285));
    chkColeccion = Casilla(p, QStringLiteral("chkColeccion"),
                           QStringLiteral("Considerar campo Biblioteca como Colección"), false, tw(240, 2640, 6840, 285));
    lblClas = Etiqueta(p, QStringLiteral("lblClas"),
                       QStringLiteral("En caso de existir más de una clasificación, Preferir clasificación:"),
                       tw(240, 3000, 6840, 255));
    // The classification preference and the style share the panel but are two choices:
    // each set is a group of its own, so choosing in one leaves the other as it was.
    auto *grupoClas = new QButtonGroup(p);
    auto *grupoEstilo = new QButtonGroup(p);
    const char *clases[] = {"LC", "Dewey", "Local"};
    for (int k = 0; k < 3; ++k) {
        // None of the three is checked here. With no valid preference in the settings file, the
        // window opens without a choice, which LineaConfiguracion writes as -1.
        optClas[k] = Poner(new QRadioButton(QString::fromLatin1(clases[k]), p), QStringLiteral("optClas(%1)").arg(k),
                           tw(240 + 1200 * k, 3300, 1080, 285));
        grupoClas->addButton(optClas[k], k);
    }
    for (int k = 0; k < 10; ++k) {
        // Two columns, the long captions on the right.
        const int columna = k / 5, fila = k % 5;
        // For k = 7 the column is 1 and the row 2, which gives x = 3000 and y = 5220.
        const int x = 240 + 2760 * columna, y = 3660 + 780 * fila;
        // The options count from 0 and the styles from 1, so option 3 stands for style 4.
        // DibujarMuestras makes the same shift.
        OptEstilo[k] = Poner(new QRadioButton(TituloEstilo(k + 1), p), QStringLiteral("OptEstilo(%1)").arg(k),
                             tw(x, y, columna == 0 ? 2640 : 4200, 270));
        grupoEstilo->addButton(OptEstilo[k], k);
        Image1[k] = Poner(new QLabel(p), QStringLiteral("Image1(%1)").arg(k), tw(x + 240, y + 270, 1440, 480));
        Image1[k]->setAutoFillBackground(true);
        Image1[k]->setFrameStyle(QFrame::NoFrame);
        // A QLabel has no click signal; the window watches its mouse events, and eventFilter
        // passes a release on to Image1_Click.
        Image1[k]->installEventFilter(this);
    }
    // The default style and the frame round its sample are set together. The toggled signal is not
    // connected yet, so OptEstilo_Click does not run for this choice.
    OptEstilo[3]->setChecked(true);
    Image1[3]->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCarta = Etiqueta(p, QStringLiteral("lblCarta"), QStringLiteral("Página tamaño carta (8.5 x 11 pulgadas)"),
                        tw(240, 7560, 4200, 255));
    lblNota = Etiqueta(
        p, QStringLiteral("lblNota"),
        QStringLiteral("Nota:  La presentación final puede variar dependiendo de la configuración de su impresora."),
        tw(240, 7800, 4200, 510));
    lblNota->setWordWrap(true);
    Aplicar_ColsReng =
        Boton(p, QStringLiteral("Aplicar_ColsReng"), QStringLiteral("&Aceptar"), tw(4560, 7860, 1200, 420));
    cmdCerrarOpciones =
        Boton(p, QStringLiteral("cmdCerrarOpciones"), QStringLiteral("&Cerrar"), tw(5880, 7860, 1200, 420));
    // Enabled by Cols1_Change or Fils1_Change when a count is edited.
    Aplicar_ColsReng->setEnabled(false);
    p->setVisible(false);
}

// Joins each control's signal to the handler of the logic that answers it. It must run after the
// logic exists and once per window, as a second call would make each action happen twice.
void G1ET_0::Conectar()
{
    // The lambdas below that capture this reference use the logic object itself, not the local
    // name. They are valid until m_logica is reset, which is why the destructor blocks the
    // children's signals first.
    EtiquetasBarras &l = *m_logica;
    const auto clic = [this](core::MyButton *b, void (EtiquetasBarras::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { (m_logica.get()->*f)(); });
    };
    clic(BtnAgregar, &EtiquetasBarras::BtnAgregar_Click);
    clic(cmdSiguiente, &EtiquetasBarras::cmdSiguiente_Click);
    clic(cmdAbrirLista, &EtiquetasBarras::cmdAbrirLista_Click);
    clic(cmdGrabarLista, &EtiquetasBarras::cmdGrabarLista_Click);
    clic(cmdLista, &EtiquetasBarras::cmdLista_Click);
    clic(cmdListaSiguientes, &EtiquetasBarras::cmdListaSiguientes_Click);
    clic(cmdBorrarSeleccLista, &EtiquetasBarras::cmdBorrarSeleccLista_Click);
    clic(cmdLimpiarLista, &EtiquetasBarras::cmdLimpiarLista_Click);
    clic(cmdConfiguracion, &EtiquetasBarras::cmdConfiguracion_Click);
    clic(BtnImprimir, &EtiquetasBarras::BtnImprimir_Click);
    clic(CmdLimpiarHoja, &EtiquetasBarras::cmdLimpiarHoja_Click);
    clic(cmdRegresar, &EtiquetasBarras::cmdRegresar_Click);
    clic(Aplicar_ColsReng, &EtiquetasBarras::Aplicar_ColsReng_Click);
    clic(cmdCerrarOpciones, &EtiquetasBarras::cmdCerrarOpciones_Click);
    connect(cmbImpresora, &QComboBox::currentIndexChanged, this, &G1ET_0::cmbImpresora_Click);
    connect(Cols1, &QLineEdit::textChanged, this, [&l] { l.Cols1_Change(); });
    connect(Fils1, &QLineEdit::textChanged, this, [&l] { l.Fils1_Change(); });
    for (int k = 0; k < 10; ++k)
        connect(OptEstilo[k], &QRadioButton::toggled, this, [&l, k](bool marcado) {
            // A change of style toggles two buttons, the one left and the one chosen. Acting on
            // the checked one gives a single call per change.
            if (marcado)
                l.OptEstilo_Click(k);
        });
    connect(List1, &QListWidget::currentRowChanged, this, [this, &l](int fila) {
        // The row is -1 when the list has no current entry, and m_llenandoLista marks a refill by
        // the program; neither counts as a click by the user.
        if (fila >= 0 && !m_llenandoLista)
            l.List1_Click();
    });
    // QListWidget has no signal for gaining the focus, so eventFilter catches the event and calls
    // List1_GotFocus.
    List1->installEventFilter(this);
    connect(PctEstruct, &PictureEtiquetas::MouseUp, this, [&l](double x, double y) { l.PctEstruct_MouseUp(x, y); });
    connect(PctEstruct, &PictureEtiquetas::KeyDown, this, [&l](int k) { l.PctEstruct_KeyDown(k); });

    // The entry box: the window answers its suggestions with its own bound query.
    capture::Sugerencias &s = TxtCB->logica();
    connect(&s, &capture::Sugerencias::BuscarSugerencia, this, [this](const QString &texto, int, int) {
        // The records live until this handler returns, and an invalid result leaves the
        // suggestions as they are.
        core::Recordset rs = BuscarSugerenciasEtiqueta(texto);
        if (rs.valido())
            TxtCB->logica().MuestraSugerencias(&rs);
    });
    // The text arrives as a pointer that may be null, which is passed on as an empty text.
    connect(&s, &capture::Sugerencias::DatosCambiados, this,
            [&l](QString *texto, qint32) { l.TxtCB_DatosCambiados(texto ? *texto : QString()); });
    connect(&s, &capture::Sugerencias::KeyPress, this, [&l](int *tecla) {
        if (tecla)
            l.TxtCB_KeyPress(*tecla);
    });
    // When the focus enters the entry box or a part of it, the box is raised above its neighbours
    // so that its suggestions are not hidden. TxtCB is the connection's context, so the connection
    // ends when the box is destroyed, although qApp lives on.
    connect(qApp, &QApplication::focusChanged, TxtCB, [this](QWidget *, QWidget *ahora) {
        if (ahora && (ahora == TxtCB || TxtCB->isAncestorOf(ahora)))
            TxtCB->raise();
    });
}

// Draws one invented label in each of the ten styles and puts the results beside the options. The
// drawing goes through ImprimirEtiqueta, so a sample follows changes made to its style.
void G1ET_0::DibujarMuestras()
{
    CeldaEtiqueta muestra;
    muestra.NumAdqui = QStringLiteral("000123");
    muestra.Biblioteca = QStringLiteral("CENTRAL");
    muestra.NomBiblioteca = QStringLiteral("BIBLIOTECA CENTRAL");
    muestra.Clasificacion = QStringLiteral("QA76.73 C153 2004");
    muestra.Detalle = QStringLiteral("Ej.1");
    for (int k = 0; k < 10; ++k) {
        const QSize tam = Image1[k]->size();
        SuperficieImagen s(tam);
        // The ten surfaces share one set, so a failure common to several styles is reported once
        // rather than ten times.
        s.avisados = &m_avisadosMuestras;
        muestra.Estilo = qint16(k + 1);
        // The label is drawn 2 pixels inside the picture on each side. The 3 is the pixel mode, as
        // in ScaleMode.
        const ErrorEtiqueta e = ImprimirEtiqueta(muestra, s, 2, 2, tam.width() - 2, tam.height() - 2, 3,
                                                 QStringLiteral("group"));
        if (e.hay())
            s.MostrarError(e.descripcion);
        // The pixmap is a copy, so the sample outlives the surface, which ends with this turn of
        // the loop.
        Image1[k]->setPixmap(QPixmap::fromImage(s.imagen()));
    }
}

// ---- Loading, activation and closing.

void G1ET_0::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activa) {
        // Set before the queued call, so the activation event that follows the show finds it true
        // and does not run Form_Activate a second time.
        m_activa = true;
        // Once the window is on screen, as its activation comes after the show.
        QMetaObject::invokeMethod(this, [this] { m_logica->Form_Activate(); }, Qt::QueuedConnection);
    }
}

// Runs Form_Activate when the window becomes active again after another window of the program has
// been used. Moving to another program leaves activeWindow null and m_activa true, so coming back
// from there does not repeat the activation.
void G1ET_0::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow()) {
        if (!m_activa) {
            m_activa = true;
            m_logica->Form_Activate();
        }
        return;
    }
    // Message boxes and file dialogs come and go without deactivating the window; another
    // window does.
    QWidget *otra = QApplication::activeWindow();
    if (otra && otra != this && !qobject_cast<QMessageBox *>(otra) && !qobject_cast<QFileDialog *>(otra)
        && !qobject_cast<QInputDialog *>(otra))
        m_activa = false;
}

// Closing can pass through closeEvent, done and the destructor in turn. The flag, set before the
// call, lets Form_Unload write the settings once.
void G1ET_0::Descargar()
{
    if (m_descargada || !m_logica)
        return;
    m_descargada = true;
    m_logica->Form_Unload();
}

// Covers the ways of ending the dialog that send no close event, such as accept or reject.
void G1ET_0::done(int r)
{
    Descargar();
    QDialog::done(r);
}

// The base class goes on to reject, which arrives at done and calls Descargar again; that second
// call returns at once.
void G1ET_0::closeEvent(QCloseEvent *e)
{
    Descargar();
    QDialog::closeEvent(e);
}

void G1ET_0::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return;  // the window has no cancel button
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter adds a label while the logic has left BtnAgregar as the default action and the
        // focus is not on a button. In the other cases the key is still consumed here, so QDialog
        // does not press a default button of its own.
        if (m_agregarPredeterminado && BtnAgregar->isEnabled() && !qobject_cast<QAbstractButton *>(focusWidget()))
            m_logica->BtnAgregar_Click();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

// Serves the two kinds of control watched by installEventFilter. The list's focus event goes on to
// the list after the logic has heard of it, so the list behaves as usual; a release on a sample
// ends here.
bool G1ET_0::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == List1 && evento->type() == QEvent::FocusIn) {
        m_logica->List1_GotFocus();
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < 10; ++k)
            if (objeto == Image1[k]) {
                // The position in Image1 is the option's number, the same k that OptEstilo_Click
                // receives.
                m_logica->Image1_Click(k);
                return true;
            }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace q9::labels::ui
