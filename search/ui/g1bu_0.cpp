#include "search/ui/g1bu_0.h"

#include "core/basedatos.h"
#include "core/bitacora.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/sesion.h"
#include "core/sqlstate.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "index/sesion_indice.h"
#include "records/borrar_ficha.h"
#include "records/carga.h"
#include "records/consultas.h"
#include "records/enlaces_records.h"
#include "records/estatus.h"
#include "records/historial.h"
#include "records/sesion_records.h"
#include "search/ajustes_busqueda.h"
#include "search/marcas.h"
#include "search/mostrar_ficha.h"
#include "search/relacionadas.h"
#include "search/renumeracion.h"
#include "search/ui/vista_busqueda.h"
#include "search/vista_simple.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace q9::search::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::MyButton;
using core::MyFrame;
using core::Respuesta;
using core::tw;
using records::FichaConsulta;
using records::FichaEdicion;

namespace {

using q9::core::vb::CRLF;
// cmdExpandir2 keeps its state in its caption: up while the results sit below the search
// area, down while they cover it.
const QString FlechaArriba = QStringLiteral("\u25B2");
const QString FlechaAbajo = QStringLiteral("\u25BC");
const QString Reintente = QStringLiteral("Por favor revise sus parametros de busqueda y reintente de nuevo");

constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

template <typename T> T *control(QWidget *padre, const QString &nombre, const QRect &r)
{
    auto *c = new T(padre);
    c->setObjectName(nombre);
    c->setGeometry(r);
    return c;
}

MyButton *boton(QWidget *padre, const QString &nombre, const QString &caption, const QRect &r)
{
    auto *b = control<MyButton>(padre, nombre, r);
    b->setText(caption);
    return b;
}

QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, const QRect &r)
{
    auto *l = control<QLabel>(padre, nombre, r);
    l->setText(texto);
    return l;
}

MyFrame *panel(QWidget *padre, const QString &nombre, const QRect &r) { return control<MyFrame>(padre, nombre, r); }

QComboBox *combo(QWidget *padre, const QString &nombre, const QRect &r, const QStringList &elementos = {})
{
    auto *c = control<QComboBox>(padre, nombre, r);
    c->addItems(elementos);
    return c;
}

// Restores the search panel, the action's button and the pointer however the action ends.
// The action's own button (and, for most actions, the search panel) is disabled while it
// runs. At its end the panel comes back; the button comes back unless the window showed
// a record or its absence meanwhile, which set the button as the new state requires.
struct GuardaAccion {
    QPointer<QWidget> panel;
    QPointer<QWidget> boton;
    const quint64 &estados;
    const quint64 inicio = estados;
    ~GuardaAccion()
    {
        if (panel)
            panel->setEnabled(true);
        if (boton && estados == inicio)
            boton->setEnabled(true);
        dialogos().RelojOcupado(false);
    }
};

// Closes the other loaded copies of a window before it is loaded again.
void DescargarVentana(const QString &nombre)
{
    if (!core::EstaCargadoFormulario(nombre))
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nombre)
            w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SeleccionarDato(QComboBox *c, const QVariant &dato)
{
    if (!c)
        return;
    const int i = c->findData(dato);
    if (i >= 0)
        c->setCurrentIndex(i);
}

// Counts a handler running. Its statements wait with the event loop running, so without
// this a second press could start another search, move or action halfway through it.
struct EnCurso {
    int &n;
    explicit EnCurso(int &contador) : n(contador) { ++n; }
    ~EnCurso() { --n; }
    EnCurso(const EnCurso &) = delete;
    EnCurso &operator=(const EnCurso &) = delete;
};

bool esEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

}  // namespace

G1BU_0::G1BU_0(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("G1BU_0"));
    setWindowTitle(QStringLiteral("QUIRVA9"));
    construir();
    conectar();
    qApp->installEventFilter(this);
    Form_Load();
}

G1BU_0::~G1BU_0()
{
    qApp->removeEventFilter(this);
    Form_Unload();
}

void G1BU_0::construir()
{
    resize(tw(14900), tw(9200));
    // The layout needs this much room: the window is never made smaller.
    setMinimumSize(tw(14900), tw(9200));
    menuBarra = new QMenuBar(this);
    menuBarra->setObjectName(QStringLiteral("menuBarra"));
    MArcas = menuBarra->addMenu(QStringLiteral("[&Marcas]"));
    MArcas->setObjectName(QStringLiteral("MArcas"));
    MarcarF = MArcas->addAction(QStringLiteral("&Marcar/Desmarcar esta ficha"));
    MarcarF->setObjectName(QStringLiteral("MarcarF"));
    MarcarTodas = MArcas->addAction(QStringLiteral("Marcar &todas las fichas encontradas"));
    MarcarTodas->setObjectName(QStringLiteral("MarcarTodas"));
    DesmarcarTodas = MArcas->addAction(QStringLiteral("&Desmarcar todas las fichas marcadas"));
    DesmarcarTodas->setObjectName(QStringLiteral("DesmarcarTodas"));
    menuShowHideSearch = menuBarra->addAction(QStringLiteral("[Mostrar / Ocultar opciones de &búsqueda]"));
    menuShowHideSearch->setObjectName(QStringLiteral("menuShowHideSearch"));
    const int arriba = menuBarra->sizeHint().height();

    Image1 = control<QWidget>(this, QStringLiteral("Image1"), tw(0, 0, 15100, 300));
    Image2 = control<QWidget>(this, QStringLiteral("Image2"), tw(0, 0, 15100, 9200));
    Image1->lower();
    Image2->lower();

    panelBuscar = panel(this, QStringLiteral("panelBuscar"), QRect(tw(400), arriba + tw(60), tw(14100), tw(7960)));
    picFalsa = control<QWidget>(panelBuscar, QStringLiteral("picFalsa"), tw(300, 400, 13500, 1700));
    picMovil = control<QWidget>(picFalsa, QStringLiteral("picMovil"), tw(1550, 0, 11900, 1700));

    panelOpcionesBusqueda = panel(picMovil, QStringLiteral("panelOpcionesBusqueda"), tw(0, 0, 3600, 1700));
    const char *modos[] = {"General", "por Campos Directos", "Secuencial", "por Campos Combinados"};
    for (int i = 0; i < 4; ++i) {
        optTipoBusqueda[i] = control<QRadioButton>(panelOpcionesBusqueda, QStringLiteral("optTipoBusqueda(%1)").arg(i),
                                                   tw(120, 60 + i * 240, 2300, 230));
        optTipoBusqueda[i]->setText(QString::fromUtf8(modos[i]));
    }
    optTipoBusqueda[0]->setChecked(true);  // the designed mode
    cmdConfigBusqueda = boton(panelOpcionesBusqueda, QStringLiteral("cmdConfigBusqueda"),
                              QStringLiteral("Configurar ..."), tw(2350, 60, 1200, 330));
    chkTipoBusqueda =
        control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkTipoBusqueda"), tw(120, 1020, 3400, 220));
    chkTipoBusqueda->setText(QStringLiteral("Buscar por campos directos"));
    chkExploraSecuencial =
        control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkExploraSecuencial"), tw(120, 1240, 3400, 220));
    chkExploraSecuencial->setText(QStringLiteral("Explorar secuencialmente"));
    chkOpciones2 = control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkOpciones2"), tw(120, 1460, 3400, 220));
    chkOpciones2->setText(QStringLiteral("Mostrar más opciones de búsqueda >>"));
    lbltipoBusqueda = etiqueta(panelBuscar, QStringLiteral("lbltipoBusqueda"), {}, tw(300, 2120, 3500, 240));
    lblFiltrosActivos = etiqueta(panelBuscar, QStringLiteral("lblFiltrosActivos"), {}, tw(4000, 2120, 5000, 240));
    lblMsgResultados = etiqueta(panelBuscar, QStringLiteral("lblMsgResultados"),
                                QStringLiteral("No se encontraron resultados ..."), tw(9200, 2120, 4000, 240));
    lblMsgResultados->setStyleSheet(QStringLiteral("color: rgb(192,0,0); font-weight: bold;"));
    lblMsgResultados->hide();

    const QRect entrada = tw(3700, 0, 8200, 1700);
    picPalabras = panel(picMovil, QStringLiteral("picPalabras"), entrada);
    etiqueta(picPalabras, QStringLiteral("Label1"), QStringLiteral("Expresión libre:"), tw(120, 120, 2000, 240));
    Buscar = control<QLineEdit>(picPalabras, QStringLiteral("Buscar"), tw(120, 400, 6600, 330));
    cmdBuscar = boton(picPalabras, QStringLiteral("cmdBuscar"), QStringLiteral("&Buscar"), tw(6840, 380, 1200, 380));

    picCamposDirectos = panel(picMovil, QStringLiteral("picCamposDirectos"), entrada);
    Buscar2 = control<QLineEdit>(picCamposDirectos, QStringLiteral("Buscar2"), tw(120, 120, 7900, 330));
    const QList<std::pair<MyButton **, std::pair<const char *, const char *>>> campos = {
        {&cmdBuscarTitulo, {"cmdBuscarTitulo", "&Título"}},
        {&cmdBuscarAutor, {"cmdBuscarAutor", "&Autor"}},
        {&cmdBuscarClasificacion, {"cmdBuscarClasificacion", "&Clasificación"}},
        {&cmdBuscarEditorial, {"cmdBuscarEditorial", "&Editorial"}},
        {&cmdBuscarISBN, {"cmdBuscarISBN", "&ISBN/ISSN"}},
        {&cmdBuscarSeries, {"cmdBuscarSeries", "&Series"}},
        {&cmdBuscarFicha, {"cmdBuscarFicha", "Núm. &ficha"}},
        {&cmdBuscarNumAdqui, {"cmdBuscarNumAdqui", "&Núm. adqui"}},
    };
    for (int i = 0; i < campos.size(); ++i)
        *campos[i].first =
            boton(picCamposDirectos, QString::fromLatin1(campos[i].second.first),
                  QString::fromUtf8(campos[i].second.second), tw(120 + (i % 4) * 1990, 560 + (i / 4) * 450, 1900, 380));

    picSecuencial = panel(picMovil, QStringLiteral("picSecuencial"), entrada);
    etiqueta(picSecuencial, QStringLiteral("lblOrdenar"), QStringLiteral("Ordenar por:"), tw(120, 100, 1500, 240));
    cboOrdenar = combo(picSecuencial, QStringLiteral("cboOrdenar"), tw(1700, 80, 2200, 315),
                       {QStringLiteral("Ficha_No"), QStringLiteral("Fecha Captura"), QStringLiteral("Titulo"),
                        QStringLiteral("Autor"), QStringLiteral("Clasificación"), QStringLiteral("Tipo material")});
    etiqueta(picSecuencial, QStringLiteral("lblMaxNumReg"), QStringLiteral("Max.registros:"), tw(4100, 100, 1400, 240));
    cboMaxNumReg = combo(picSecuencial, QStringLiteral("cboMaxNumReg"), tw(5550, 80, 1300, 315));
    for (int v : {100, 1000, 10000, 30000, 50000, 100000})
        cboMaxNumReg->addItem(QString::number(v), v);
    etiqueta(picSecuencial, QStringLiteral("lblTipoMatExpSec"), QStringLiteral("Tipo de material:"),
             tw(120, 520, 1500, 240));
    cboTipoMatExpSec = combo(picSecuencial, QStringLiteral("cboTipoMatExpSec"), tw(1700, 500, 3000, 315));
    etiqueta(picSecuencial, QStringLiteral("lblNumReg"), QStringLiteral("Comenzar en registro:"),
             tw(4800, 520, 1800, 240));
    txtNumReg = control<QLineEdit>(picSecuencial, QStringLiteral("txtNumReg"), tw(6650, 500, 1200, 315));
    txtNumReg->setText(QStringLiteral("1"));
    etiqueta(picSecuencial, QStringLiteral("lblBiblioExpSec"), QStringLiteral("Biblioteca:"), tw(120, 940, 1500, 240));
    cboBiblioExpSec = combo(picSecuencial, QStringLiteral("cboBiblioExpSec"), tw(1700, 920, 3000, 315));
    cmdExploraSec =
        boton(picSecuencial, QStringLiteral("cmdExploraSec"), QStringLiteral("&Mostrar"), tw(6650, 900, 1200, 380));

    picCamposMixtos = panel(picMovil, QStringLiteral("picCamposMixtos"), entrada);
    const QStringList camposMixtos = {
        QStringLiteral("cualquiera"), QStringLiteral("Núm. ficha"),    QStringLiteral("Título"),
        QStringLiteral("Autor"),      QStringLiteral("Clasificación"), QStringLiteral("Editoriales"),
        QStringLiteral("Fecha pub."), QStringLiteral("Temas"),         QStringLiteral("ISBN / ISSN"),
        QStringLiteral("Núm.adqui"),  QStringLiteral("Series"),        QStringLiteral("Notas")};
    cboCampo1 = combo(picCamposMixtos, QStringLiteral("cboCampo1"), tw(120, 100, 2000, 315), camposMixtos);
    txtValor1 = control<QLineEdit>(picCamposMixtos, QStringLiteral("txtValor1"), tw(2200, 100, 5800, 315));
    etiqueta(picCamposMixtos, QStringLiteral("lblBooleano"), QStringLiteral("Conector booleano:"),
             tw(120, 540, 1800, 240));
    cboBooleano = combo(picCamposMixtos, QStringLiteral("cboBooleano"), tw(2200, 520, 1600, 315),
                        {QStringLiteral("AND (y)"), QStringLiteral("OR   (ó)"), QStringLiteral("NOT(sin)")});
    cboCampo2 = combo(picCamposMixtos, QStringLiteral("cboCampo2"), tw(120, 940, 2000, 315), camposMixtos);
    txtValor2 = control<QLineEdit>(picCamposMixtos, QStringLiteral("txtValor2"), tw(2200, 940, 5800, 315));
    cmdBusquedaAvanzada = boton(picCamposMixtos, QStringLiteral("cmdBusquedaAvanzada"), QStringLiteral("&Buscar"),
                                tw(6800, 1300, 1200, 380));

    picFichasPendientes =
        control<QWidget>(panelBuscar, QStringLiteral("picFichasPendientes"), tw(300, 2450, 7000, 900));
    Label7 = etiqueta(picFichasPendientes, QStringLiteral("Label7"),
                      QStringLiteral("   ! Fichas pendientes de capturar !"), tw(0, 0, 6000, 240));
    lblPendientes = etiqueta(picFichasPendientes, QStringLiteral("lblPendientes"), {}, tw(0, 260, 6000, 600));
    cmdPendientes1 =
        boton(picFichasPendientes, QStringLiteral("cmdPendientes1"), QStringLiteral(">"), tw(6200, 200, 600, 400));
    picFichasNuevas = control<QWidget>(panelBuscar, QStringLiteral("picFichasNuevas"), tw(300, 3450, 7000, 900));
    Label11 = etiqueta(picFichasNuevas, QStringLiteral("Label11"),
                       QStringLiteral("   ! Fichas nuevas recién creadas !"), tw(0, 0, 6000, 240));
    Label12 =
        etiqueta(picFichasNuevas, QStringLiteral("Label12"),
                 QStringLiteral("Se ha detectado la existencia de fichas de reciente creacion, puede ud. explorarlas y "
                                "revisarlas usando este enlace directo."),
                 tw(0, 260, 6000, 600));
    Label12->setWordWrap(true);
    cmdFichasNuevas1 =
        boton(picFichasNuevas, QStringLiteral("cmdFichasNuevas1"), QStringLiteral(">"), tw(6200, 200, 600, 400));
    cmdRegresar2 =
        boton(panelBuscar, QStringLiteral("cmdRegresar2"), QStringLiteral("&Regresar"), tw(12000, 6980, 1800, 450));

    // Results
    panelComandos1 =
        panel(this, QStringLiteral("panelComandos1"), QRect(tw(400), arriba + tw(2435), tw(14100), tw(5795)));
    picDisplay = control<QWidget>(panelComandos1, QStringLiteral("picDisplay"), tw(120, 780, 11700, 4900));
    WebBrowser1 = control<core::VisorHTML>(picDisplay, QStringLiteral("WebBrowser1"), tw(30, 30, 11640, 4815));
    txtTipoMaterial = etiqueta(picDisplay, QStringLiteral("txtTipoMaterial"), {}, tw(30, 4860, 6000, 240));
    txtPendiente = etiqueta(picDisplay, QStringLiteral("txtPendiente"),
                            QStringLiteral("Ficha importada, pendiente de revisar"), tw(7000, 4860, 4000, 240));
    txtPendiente->hide();
    picMetadata = control<QWidget>(picDisplay, QStringLiteral("picMetadata"), tw(9100, 30, 2540, 4800));
    for (int i = 0; i < 8; ++i) {
        lblMetadata[i] = etiqueta(picMetadata, QStringLiteral("lblMetadata(%1)").arg(i), {},
                                  tw(60, 60 + i * 560 + (i >= 4 ? 300 : 0) + (i >= 6 ? 300 : 0), 2400, 500));
        lblMetadata[i]->setWordWrap(true);
    }
    etiqueta(picMetadata, QStringLiteral("lblCaptura"), QStringLiteral("Captura de registro:"),
             tw(60, 2300, 2400, 240));
    etiqueta(picMetadata, QStringLiteral("lblUltimaModificacion"), QStringLiteral("Ultima modificación:"),
             tw(60, 3460, 2400, 240));
    picMetadata->hide();
    const char *barra[] = {"&Inicio", "&Anterior", "&Siguiente", "&Final"};
    for (int i = 0; i < 4; ++i)
        ToolCommand[i] = boton(panelComandos1, QStringLiteral("ToolCommand(%1)").arg(i), QString::fromLatin1(barra[i]),
                               tw(120 + i * 1100, 400, 1050, 320));
    LabelActual =
        etiqueta(panelComandos1, QStringLiteral("LabelActual"), QStringLiteral("0 / 0"), tw(4600, 440, 1500, 260));
    txtNumRegistro = control<QLineEdit>(panelComandos1, QStringLiteral("txtNumRegistro"), tw(6200, 400, 900, 315));
    cmdIraRegistro =
        boton(panelComandos1, QStringLiteral("cmdIraRegistro"), QStringLiteral("Ir"), tw(7150, 400, 500, 320));
    cmdExpandir =
        boton(panelComandos1, QStringLiteral("cmdExpandir"), QStringLiteral("Expandir"), tw(7800, 400, 1100, 320));
    cmdExpandir2 = boton(panelComandos1, QStringLiteral("cmdExpandir2"), FlechaArriba, tw(9000, 400, 400, 320));
    cmdExpandir2->setToolTip(QStringLiteral("Expandir área de visualización"));
    pBAR1 = control<QProgressBar>(panelComandos1, QStringLiteral("pBAR1"), tw(9500, 440, 2300, 240));
    pBAR1->hide();

    picBotones = control<QWidget>(panelComandos1, QStringLiteral("picBotones"), tw(12000, 400, 1965, 4000));
    const QList<std::pair<MyButton **, std::pair<const char *, const char *>>> acciones = {
        {&cmdModificarFicha, {"cmdModificarFicha", "&Modificar ficha"}},
        {&cmdAgregarEjemplar, {"cmdAgregarEjemplar", "Agregar &ejemplar"}},
        {&cmdBorrarFicha, {"cmdBorrarFicha", "&Borrar ficha"}},
        {&cmdCrearNuevaFicha, {"cmdCrearNuevaFicha", "&Nueva ficha"}},
        {&cmdMarcar, {"cmdMarcar", "Marcar &ficha"}},
        {&cmdRelacionadas, {"cmdRelacionadas", "Ver &Analíticas"}},
        {&cmdPendientes, {"cmdPendientes", "Fichas pendientes"}},
        {&cmdFichasNuevas, {"cmdFichasNuevas", "Fichas nuevas"}},
        {&cmdFichasHuecas, {"cmdFichasHuecas", "Fichas sin ejemplares"}},
    };
    for (int i = 0; i < acciones.size(); ++i)
        *acciones[i].first = boton(picBotones, QString::fromLatin1(acciones[i].second.first),
                                   QString::fromUtf8(acciones[i].second.second), tw(0, i * 430, 1900, 390));
    cmdRelacionadas->hide();
    cmdPendientes->setEnabled(false);
    cmdFichasNuevas->setEnabled(false);
    cmdFichasHuecas->setEnabled(false);
    picMarcada = control<QWidget>(panelComandos1, QStringLiteral("picMarcada"), tw(11200, 400, 600, 400));
    picMarcada->setStyleSheet(QStringLiteral("background-color: rgb(255,200,0);"));
    picMarcada->hide();
    TxtMarcada = etiqueta(picMarcada, QStringLiteral("TxtMarcada"), QStringLiteral("0"), tw(60, 80, 480, 240));
    LblFichasM = etiqueta(panelComandos1, QStringLiteral("LblFichasM"), QStringLiteral("0 Fichas marcadas"),
                          tw(12000, 5150, 1965, 240));
    cmdDesmarcarFichas = boton(panelComandos1, QStringLiteral("cmdDesmarcarFichas"), QStringLiteral("Desmarcar fichas"),
                               tw(12000, 5400, 1900, 380));
    cmdDesmarcarFichas->hide();
    picContenedor = control<QWidget>(panelComandos1, QStringLiteral("picContenedor"), tw(12000, 4500, 1900, 200));
    cmdCancelar = boton(picContenedor, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), tw(0, 0, 1900, 200));
    picContenedor->hide();
    cmdRegresar =
        boton(panelComandos1, QStringLiteral("cmdRegresar"), QStringLiteral("&Regresar"), tw(12000, 4815, 1900, 450));

    // Settings panel
    panelConfiguracion =
        panel(this, QStringLiteral("panelConfiguracion"), QRect(tw(8000), arriba + tw(300), tw(6500), tw(4600)));
    etiqueta(panelConfiguracion, QStringLiteral("lblTipoMAT"), QStringLiteral("Filtrar por tipo de material:"),
             tw(120, 420, 2600, 240));
    cboTipoMAT = combo(panelConfiguracion, QStringLiteral("cboTipoMAT"), tw(2800, 400, 3500, 315));
    etiqueta(panelConfiguracion, QStringLiteral("lblCamposBusqueda"), QStringLiteral("Filtrar por tipo de campo:"),
             tw(120, 820, 2600, 240));
    cboCamposBusqueda = combo(
        panelConfiguracion, QStringLiteral("cboCamposBusqueda"), tw(2800, 800, 3500, 315),
        {QStringLiteral("en cualquier campo"), QStringLiteral("en Numeros de ficha"), QStringLiteral("en Titulos"),
         QStringLiteral("en Autores"), QStringLiteral("en Clasificacion"), QStringLiteral("en Editoriales"),
         QStringLiteral("en Fecha de Publicacion"), QStringLiteral("en Temas"), QStringLiteral("en ISBN / ISSN"),
         QStringLiteral("en Numeros de adquisicion"), QStringLiteral("en Series")});
    etiqueta(panelConfiguracion, QStringLiteral("lblBiblioteca"), QStringLiteral("Filtrar por Biblioteca:"),
             tw(120, 1220, 2600, 240));
    cboBiblioteca = combo(panelConfiguracion, QStringLiteral("cboBiblioteca"), tw(2800, 1200, 3500, 315));
    etiqueta(panelConfiguracion, QStringLiteral("lblEstilo"), QStringLiteral("Estilo de visualización:"),
             tw(120, 1640, 2600, 240));
    const char *estilos[] = {"Catalográfico", "Tabla", "MARC", "Personalizable", "Simple (rapido)"};
    for (int i = 0; i < 5; ++i) {
        Option1[i] = control<QRadioButton>(panelConfiguracion, QStringLiteral("Option1(%1)").arg(i),
                                           tw(2800 + (i % 2) * 1800, 1640 + (i / 2) * 260, 1750, 250));
        Option1[i]->setText(QString::fromUtf8(estilos[i]));
    }
    Option1[3]->setChecked(true);
    chkMetadata = control<QCheckBox>(panelConfiguracion, QStringLiteral("chkMetadata"), tw(120, 2500, 6000, 240));
    chkMetadata->setText(QStringLiteral("Mostrar información de captura"));
    chkSinAdquis = control<QCheckBox>(panelConfiguracion, QStringLiteral("chkSinAdquis"), tw(120, 2760, 6000, 240));
    chkSinAdquis->setText(QStringLiteral("Vista rápida (Omitir detalles de NumAdq)"));
    chkSinAdquis->setChecked(true);
    chkSecuencial = control<QCheckBox>(panelConfiguracion, QStringLiteral("chkSecuencial"), tw(120, 3020, 6000, 240));
    chkSecuencial->setText(QStringLiteral("Exploración secuencial"));
    ChkFichasSinEjem =
        control<QCheckBox>(panelConfiguracion, QStringLiteral("ChkFichasSinEjem"), tw(120, 3280, 6000, 240));
    ChkFichasSinEjem->setText(QStringLiteral("Busqueda basada en ejemplares"));
    chkPalabraExacta =
        control<QCheckBox>(panelConfiguracion, QStringLiteral("chkPalabraExacta"), tw(120, 3540, 6000, 240));
    chkPalabraExacta->setText(QStringLiteral("Buscar palabras completas"));
    chkPalabraExacta->setChecked(true);
    cmdAceptarConfiguracion = boton(panelConfiguracion, QStringLiteral("cmdAceptarConfiguracion"),
                                    QStringLiteral("&Aceptar"), tw(5000, 3950, 1300, 420));
    panelConfiguracion->hide();
    panelConfiguracion->setEnabled(false);

    lblBarra = etiqueta(this, QStringLiteral("lblBarra"), {}, tw(0, 8240, 15000, 900));
    lblBarra->setStyleSheet(QStringLiteral("background-color: rgb(5,21,78);"));
    lblEstatusAcervo =
        etiqueta(this, QStringLiteral("lblEstatusAcervo"),
                 QStringLiteral("Presione F4 para ver las estadísticas del acervo."), tw(300, 8300, 14000, 260));
    lblEstatusAcervo->setStyleSheet(QStringLiteral("color: white;"));
    panelConfiguracion->raise();

    timerResultados = new QTimer(this);
    timerResultados->setObjectName(QStringLiteral("timerResultados"));
    timerResultados->setInterval(5000);
}

void G1BU_0::conectar()
{
    // A handler (a member or a call of one) run whole, counted as running.
    auto entero = [this](auto manejador) {
        return [this, manejador] {
            const EnCurso enCurso(m_ocupada);
            if constexpr (std::is_member_function_pointer_v<decltype(manejador)>)
                (this->*manejador)();
            else
                manejador();
        };
    };
    for (int i = 0; i < 4; ++i) {
        connect(optTipoBusqueda[i], &QRadioButton::toggled, this, entero([this, i] {
                    if (optTipoBusqueda[i]->isChecked())
                        optTipoBusqueda_Click(i);
                }));
        connect(ToolCommand[i], &QAbstractButton::clicked, this, entero([this, i] { ToolCommand_Click(i); }));
    }
    for (int i = 0; i < 5; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, entero([this, i] {
                    if (Option1[i]->isChecked())
                        Option1_Click(i);
                }));
    connect(cmdConfigBusqueda, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdConfigBusqueda_Click));
    connect(cmdAceptarConfiguracion, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdAceptarConfiguracion_Click));
    connect(chkMetadata, &QCheckBox::toggled, this, entero(&G1BU_0::chkMetadata_Click));
    connect(chkSinAdquis, &QCheckBox::toggled, this, entero(&G1BU_0::chkSinAdquis_Click));
    for (QLineEdit *e : {Buscar, Buscar2, txtValor1})
        connect(e, &QLineEdit::textChanged, this, [this, e] { espejo(e); });
    // Paired combos follow each other's list position.
    auto par = [this](QComboBox *a, QComboBox *b) {
        auto seguir = [](QComboBox *otro, int i) {
            // A position the partner does not have ("Notas") leaves it as it was.
            if (i >= 0 && i < otro->count() && otro->currentIndex() != i)
                otro->setCurrentIndex(i);
        };
        connect(a, &QComboBox::currentIndexChanged, this, [b, seguir](int i) { seguir(b, i); });
        connect(b, &QComboBox::currentIndexChanged, this, [a, seguir](int i) { seguir(a, i); });
    };
    par(cboBiblioteca, cboBiblioExpSec);
    par(cboTipoMAT, cboTipoMatExpSec);
    par(cboCamposBusqueda, cboCampo1);
    connect(timerResultados, &QTimer::timeout, this, &G1BU_0::timerResultados_Timer);
    connect(cmdBuscar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscar_Click));
    connect(cmdBuscarTitulo, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarTitulo_Click));
    connect(cmdBuscarAutor, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarAutor_Click));
    connect(cmdBuscarClasificacion, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarClasificacion_Click));
    connect(cmdBuscarEditorial, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarEditorial_Click));
    connect(cmdBuscarISBN, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarISBN_Click));
    connect(cmdBuscarSeries, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarSeries_Click));
    connect(cmdBuscarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarFicha_Click));
    connect(cmdBuscarNumAdqui, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarNumAdqui_Click));
    connect(cmdExploraSec, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExploraSec_Click));
    connect(cmdBusquedaAvanzada, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBusquedaAvanzada_Click));
    connect(cmdIraRegistro, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdIraRegistro_Click));
    connect(cmdExpandir, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExpandir_Click));
    connect(cmdExpandir2, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExpandir2_Click));
    connect(cmdRegresar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRegresar_Click));
    connect(cmdRegresar2, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRegresar2_Click));
    connect(cmdCancelar, &QAbstractButton::clicked, this,
            [] { dialogos().Mensaje(QStringLiteral("funcion deshabilitada"), Botones::Aceptar, Icono::Ninguno); });
    connect(cmdModificarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdModificarFicha_Click));
    connect(cmdAgregarEjemplar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdAgregarEjemplar_Click));
    connect(cmdCrearNuevaFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdCrearNuevaFicha_Click));
    connect(cmdBorrarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBorrarFicha_Click));
    connect(cmdRelacionadas, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRelacionadas_Click));
    connect(cmdPendientes, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasPendientes));
    connect(cmdPendientes1, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasPendientes));
    const auto nuevas = entero([this] { MostrarFichasRecienCreadas(0, 0, 0); });
    connect(cmdFichasNuevas, &QAbstractButton::clicked, this, nuevas);
    connect(cmdFichasNuevas1, &QAbstractButton::clicked, this, nuevas);
    connect(cmdFichasHuecas, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasHuecas));
    connect(cmdMarcar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdMarcar_Click));
    connect(MarcarF, &QAction::triggered, this, entero(&G1BU_0::cmdMarcar_Click));
    connect(cmdDesmarcarFichas, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdDesmarcarFichas_Click));
}

// ---------------------------------------------------------------------------------------
// Loading, activation, closing

void G1BU_0::Form_Load()
{
    BusquedaInicialHecha = false;
    cboMaxNumReg->setCurrentIndex(0);
    indice::PalabrasBuscadas() = QStringList{QString()};
    core::AplicarEstiloPanel(panelConfiguracion, QStringLiteral(" Configuración de búsqueda"), rgb(5, 21, 78), 13282709,
                             -1, -1);
    core::AplicarTemaPanel(panelBuscar, QStringLiteral("Búsqueda por palabras en el acervo"), true, false);
    core::AplicarTemaPanel(panelComandos1, QStringLiteral("Fichas / títulos encontrados"), false, false);
    core::AplicarTemaBotones(this);
    core::InicializarComboTiposMaterial(cboTipoMAT);
    core::InicializarComboTiposMaterial(cboTipoMatExpSec);
    cboCamposBusqueda->setCurrentIndex(0);
    cboCampo1->setCurrentIndex(0);
    cboCampo2->setCurrentIndex(0);
    cboOrdenar->setCurrentIndex(0);
    core::ConsultaComboDatos consulta;
    consulta.Campos = QStringLiteral("idbiblioteca, nombre ");
    consulta.Tabla = QStringLiteral("catalogos.bibliotecas");
    consulta.Orden = QStringLiteral("idbiblioteca");
    core::ConsultaCombo() = consulta;
    if (core::LlenarComboTabla(consulta, cboBiblioExpSec, QStringLiteral("Cualquier biblioteca"))
        && core::LlenarComboTabla(consulta, cboBiblioteca, QStringLiteral("Cualquier biblioteca"))) {
        cboBiblioExpSec->setCurrentIndex(0);
        cboBiblioteca->setCurrentIndex(0);
    }
    LblFichasM->setText(QStringLiteral("0 Fichas marcadas"));
    DesmarcarTodas->setEnabled(false);

    QVector<int> v;
    if (LeerAjustesBusqueda(RutaAjustesBusqueda(), v)) {
        // A stored position its combo does not have stops the restore there.
        auto posicion = [](QComboBox *c, int valor) {
            const int p = valor > -1 ? valor : 0;
            if (p >= c->count())
                return false;
            c->setCurrentIndex(p);
            return true;
        };
        [&] {
            for (int i = 0; i < 4; ++i)
                if (v[i] != 0)
                    Option1[i]->setChecked(true);
            chkMetadata->setChecked(v[4] != 0);
            picMetadata->setVisible(v[4] != 0);
            chkSecuencial->setChecked(v[5] != 0);
            chkSinAdquis->setProperty("Tag", QStringLiteral("LOADING"));
            chkSinAdquis->setChecked(v[6] != 0);
            if (!posicion(cboCamposBusqueda, v[7]) || !posicion(cboTipoMAT, v[8]))
                return;
            if (v[9] != 0)
                Option1[4]->setChecked(true);
            if (!posicion(cboBiblioteca, v[10]))
                return;
            TipoBusquedaActual = v[11];
            ChkFichasSinEjem->setChecked(v[12] != 0);
        }();
    }
    for (int i = 0; i < 5; ++i)
        if (Option1[i]->isChecked()) {
            EstiloVista = i;
            break;
        }
    // A stored mode outside the four leaves the designed one, the general search.
    if (TipoBusquedaActual < 0 || TipoBusquedaActual > 3)
        TipoBusquedaActual = 0;
    if (optTipoBusqueda[TipoBusquedaActual]->isChecked()) {
        // The designed mode raises no click: its panel is set up and the stored field kept.
        const int campo = cboCamposBusqueda->currentIndex();
        optTipoBusqueda_Click(int(TipoBusquedaActual));
        cboCamposBusqueda->setCurrentIndex(campo);
    } else
        optTipoBusqueda[TipoBusquedaActual]->setChecked(true);
    // No record is on show yet: the record buttons wait for the first search.
    HayFicha(false);
    timerResultados->stop();
    lblMsgResultados->hide();
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    picMetadata->hide();
    WebBrowser1->resize(tw(11670), WebBrowser1->height());
    ChecaFichasNuevasoPendientes();
    ChecaFiltros();
    if (records::NumFichasMarcadas() >= 1) {
        if (dialogos().Mensaje(
                QStringLiteral("Se ha detectado que actualmente hay '") + QString::number(records::NumFichasMarcadas())
                    + QStringLiteral("' fichas marcadas,") + CRLF + QStringLiteral("¿Deseas quitar estas marcas?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Borrar fichas marcadas?"))
            == Respuesta::Si)
            LimpiarFichasMarcadas();
    }
}

void G1BU_0::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_activada) {
        m_activada = true;
        QTimer::singleShot(0, this, [this] {
            const EnCurso enCurso(m_ocupada);
            Form_Activate();
        });
    }
}

void G1BU_0::changeEvent(QEvent *evento)
{
    QDialog::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange || !m_activada)
        return;
    // Coming back from another window of the program (a modal child closed) puts the focus
    // back; coming back from a message box or from another application does not.
    if (!isActiveWindow()) {
        QWidget *siguiente = QApplication::activeWindow();
        m_volverActivar = siguiente && !qobject_cast<QMessageBox *>(siguiente) && !qobject_cast<QInputDialog *>(siguiente);
    } else if (m_volverActivar) {
        m_volverActivar = false;
        QTimer::singleShot(0, this, [this] {
            const EnCurso enCurso(m_ocupada);
            Form_Activate();
        });
    }
}

void G1BU_0::Form_Activate()
{
    // A box of the handed-in search closing activates the window again inside it.
    if (m_activando)
        return;
    m_activando = true;
    QString &inicial = records::cadBusquedaInicial();
    if (!inicial.isEmpty() && !BusquedaInicialHecha) {
        Buscar->setText(inicial.trimmed());
        cmdBuscar_Click();
        BusquedaInicialHecha = true;
    }
    QWidget *cajas[] = {Buscar, Buscar2, txtNumReg, txtValor1};
    for (int i = 0; i < 4; ++i)
        if (optTipoBusqueda[i]->isChecked() && cajas[i]->isVisible())
            cajas[i]->setFocus();
    m_activando = false;
}

void G1BU_0::Form_Unload()
{
    if (m_descargada)
        return;
    m_descargada = true;
    indice::PalabrasBuscadas() = QStringList{QString()};
    const QVector<int> v = {
        Option1[0]->isChecked() ? -1 : 0,     Option1[1]->isChecked() ? -1 : 0,  Option1[2]->isChecked() ? -1 : 0,
        Option1[3]->isChecked() ? -1 : 0,     chkMetadata->isChecked() ? 1 : 0,  chkSecuencial->isChecked() ? 1 : 0,
        chkSinAdquis->isChecked() ? 1 : 0,    cboCamposBusqueda->currentIndex(), cboTipoMAT->currentIndex(),
        Option1[4]->isChecked() ? -1 : 0,     cboBiblioteca->currentIndex(),     int(TipoBusquedaActual),
        ChkFichasSinEjem->isChecked() ? 1 : 0};
    QString error;
    EscribirAjustesBusqueda(RutaAjustesBusqueda(), v, error);
}

void G1BU_0::done(int resultado)
{
    Form_Unload();
    QDialog::done(resultado);
}

void G1BU_0::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    if (!isMinimized())
        AcomodaResize();
}

bool G1BU_0::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w || (w != this && !isAncestorOf(w)))
        return QDialog::eventFilter(objeto, evento);
    // A search, a move or an action under way blocks the window until it ends.
    if (m_ocupada > 0 && esEntrada(evento->type()))
        return true;
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // The window sees its keys before its controls.
        if (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F6) {
            const EnCurso enCurso(m_ocupada);
            Form_KeyDown(k->key() == Qt::Key_F4 ? 115 : 117);
            return true;
        }
        // The window closes through its own buttons only.
        if (k->key() == Qt::Key_Escape)
            return true;
        // Enter in a box, a list or a check or option box presses the mode's button.
        const bool recibeEnter = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                                 || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && recibeEnter) {
            MyButton *b = qobject_cast<MyButton *>(property("BotonPredeterminado").value<QObject *>());
            if (b && b->isEnabled() && b->isVisible()) {
                b->click();
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn && (w == Buscar || w == Buscar2)) {
        QTimer::singleShot(0, w, [w] { core::SeleccionarTextoCompleto(w); });
    }
    return QDialog::eventFilter(objeto, evento);
}

void G1BU_0::Form_KeyDown(int codigo)
{
    if (codigo == 115)
        ActualizaAcervoEstatus();
    else if (codigo == 117)
        UpdateRecordData();
}

// ---------------------------------------------------------------------------------------
// Modes, settings panel, mirrored boxes, view options, browse bar, layout

void G1BU_0::optTipoBusqueda_Click(int Index)
{
    struct Modo {
        const char *caption;
        MyFrame *panel;
        MyButton *predeterminado;
        QWidget *foco;
    } const modos[] = {
        {"Búsqueda por palabras en el acervo", picPalabras, cmdBuscar, Buscar},
        {"Búsqueda por campos directos en el acervo", picCamposDirectos, cmdBuscarNumAdqui, Buscar2},
        {"Exploración secuencial del acervo", picSecuencial, cmdExploraSec, txtNumReg},
        {"Búsqueda por campos combinados", picCamposMixtos, cmdBusquedaAvanzada, txtValor1},
    };
    if (Index < 0 || Index > 3)
        return;
    panelBuscar->Caption = QString::fromUtf8(modos[Index].caption);
    panelBuscar->update();
    for (int i = 0; i < 4; ++i)
        modos[i].panel->setVisible(i == Index);
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(modos[Index].predeterminado));
    if (Index <= 1)
        cboCamposBusqueda->setCurrentIndex(0);
    modos[Index].foco->setFocus();
    TipoBusquedaEtiqueta(EtiquetaModo(Index));
    TipoBusquedaActual = Index;
}

void G1BU_0::cmdConfigBusqueda_Click()
{
    panelConfiguracion->move(panelBuscar->width() - panelConfiguracion->width() + tw(100), panelConfiguracion->y());
    const bool visible = !panelConfiguracion->isVisible();
    panelConfiguracion->setVisible(visible);
    panelConfiguracion->setEnabled(visible);
    panelConfiguracion->raise();
    const bool resto = !visible;
    for (QWidget *c : std::initializer_list<QWidget *>{
             panelBuscar,     panelComandos1,  cmdBuscar,          cmdBuscarFicha,         cmdBuscarNumAdqui,
             cmdBuscarTitulo, cmdBuscarAutor,  cmdBuscarEditorial, cmdBuscarClasificacion, cmdBuscarISBN,
             cmdExploraSec,   chkTipoBusqueda, cmdConfigBusqueda,  chkExploraSecuencial,   Buscar,
             Buscar2,         ToolCommand[0],  ToolCommand[1],     ToolCommand[2],         ToolCommand[3],
             cmdRegresar})
        c->setEnabled(resto);
    // The slide of the search options: a plain loop of positions.
    if (visible)
        for (int x = 1550; x >= 800; x -= 5)
            picMovil->move(tw(x), picMovil->y());
    else
        for (int x = 800; x <= 1550; x += 5)
            picMovil->move(tw(x), picMovil->y());
    (chkTipoBusqueda->isChecked() ? Buscar2 : Buscar)->setFocus();
    ChecaFiltros();
}

void G1BU_0::cmdAceptarConfiguracion_Click()
{
    if (cboCamposBusqueda->currentIndex() != 0)
        chkTipoBusqueda->setChecked(false);
    cmdConfigBusqueda_Click();
}

void G1BU_0::espejo(QLineEdit *origen)
{
    const QString t = origen->text();
    for (QLineEdit *e : {Buscar, Buscar2, txtValor1})
        if (e != origen && e->text() != t)
            e->setText(t);
    if (origen == Buscar)
        Buscar->setToolTip(t.toLower().contains(QLatin1String("\"fichas:")) ? QStringLiteral(
                               "Comandos -> \"fichas:nuevas\", \"fichas:marcadas\", \"fichas:pendientes\", "
                               "\"fichas:sin ejemplares\", \"fichas:vantrel\" ")
                                                                            : QString());
}

void G1BU_0::Option1_Click(int Index)
{
    if (TotalRegistros == 0)
        return;
    if (Buscar->text().trimmed().isEmpty() && Buscar2->text().trimmed().isEmpty()
        && txtNumReg->text().trimmed().isEmpty())
        return;
    EstiloVista = Index;
    DisplayReg(false, marcadaEnVista());
}

void G1BU_0::chkMetadata_Click()
{
    if (chkMetadata->isChecked()) {
        picMetadata->show();
        despliegaMetadataFicha(FichaConsulta().idficha);
    } else {
        picMetadata->hide();
    }
    AcomodaTodo();
    if (TotalRegistros == 0 || (Buscar->text().trimmed().isEmpty() && Buscar2->text().trimmed().isEmpty()))
        return;
    DisplayReg(false, marcadaEnVista());
}

void G1BU_0::chkSinAdquis_Click()
{
    if (chkSinAdquis->property("Tag").toString().isEmpty())
        DisplayReg(!chkSinAdquis->isChecked(), marcadaEnVista());
    chkSinAdquis->setProperty("Tag", QString());
}

void G1BU_0::ToolCommand_Click(int Index)
{
    if (marcadasEnVista()) {
        DesplazamientosMarcadas(Index);
        return;
    }
    // Without a result set a press has nothing to move through.
    if (!rsResultados.valido() || TotalRegistros <= 0)
        return;
    switch (Index) {
    case 0:
        RegistroActual = 1;
        rsResultados.MoveFirst();
        break;
    case 1:
        if (RegistroActual <= 0)
            return;
        --RegistroActual;
        if (!rsResultados.Bof())
            rsResultados.MovePrevious();
        break;
    case 2:
        if (RegistroActual >= TotalRegistros)
            return;
        ++RegistroActual;
        rsResultados.MoveNext();
        break;
    case 3:
        RegistroActual = TotalRegistros;
        rsResultados.MoveLast();
        break;
    default: return;
    }
    refrescarEtiqueta();
    if (rsResultados.Eof() || rsResultados.Bof())
        return;
    IDFichaActual = rsResultados.Campo(QStringLiteral("idficha")).toInt();
    DisplayReg(!chkSinAdquis->isChecked(), 0);
}

void G1BU_0::timerResultados_Timer()
{
    lblMsgResultados->hide();
    timerResultados->stop();
    if (Buscar->isVisible())
        Buscar->setFocus();
}

void G1BU_0::TipoBusquedaEtiqueta(const QString &texto)
{
    // The label shows exactly while its caption is not empty (lbltipoBusqueda_Change).
    if (lbltipoBusqueda->text() == texto)
        return;
    lbltipoBusqueda->setText(texto);
    lbltipoBusqueda->setVisible(!texto.isEmpty());
}

std::function<void(int)> G1BU_0::progresoCarga()
{
    // The bar shows while the load runs and goes when it ends.
    return [barra = pBAR1](int p) {
        barra->setRange(0, 100);
        barra->setValue(p);
        barra->setVisible(p < 100);
        if (p < 100)
            barra->repaint();
    };
}

void G1BU_0::refrescarEtiqueta()
{
    LabelActual->setText(QString::number(RegistroActual) + QStringLiteral(" / ") + QString::number(TotalRegistros));
}

void G1BU_0::AcomodaResize()
{
    const int W = core::aTwips(width()), H = core::aTwips(height());
    lblBarra->setGeometry(0, tw(H - 960), tw(W + 100), lblBarra->height());
    lblEstatusAcervo->move(lblEstatusAcervo->x(), tw(H - 960 + 60));
    panelBuscar->resize(tw(W - 800), tw(H - 1240) - menuBarra->sizeHint().height());
    const bool abajo = cmdExpandir2->text() == FlechaArriba;
    if (abajo)
        panelComandos1->setGeometry(panelBuscar->x(), panelBuscar->y() + tw(2435) - tw(60), panelBuscar->width(),
                                    panelBuscar->height() - tw(2165));
    else
        panelComandos1->setGeometry(panelBuscar->geometry());
    Image1->resize(tw(W + 200), Image1->height());
    Image2->resize(tw(W + 200), tw(H));
    picBotones->move(panelComandos1->width() - tw(2100), picBotones->y());
    cmdRegresar->move(panelComandos1->width() - tw(2100), panelComandos1->height() - tw(980));
    cmdRegresar2->move(panelBuscar->width() - tw(2100), panelBuscar->height() - tw(980));
    for (QWidget *c : {picFalsa, picFichasPendientes, picFichasNuevas})
        c->move((panelBuscar->width() - c->width()) / 2, c->y());
    AcomodaTodo();
}

void G1BU_0::AcomodaTodo()
{
    panelConfiguracion->move(panelBuscar->width() - panelConfiguracion->width() + tw(100), panelConfiguracion->y());
    // Below the browse bar, which sits under the panel's header.
    picDisplay->resize(qMax(tw(600), panelComandos1->width() - tw(2400)),
                       qMax(tw(600), panelComandos1->height() - tw(480) - (picDisplay->y() - tw(360))));
    const bool metadatos = !picMetadata->isHidden();
    const int ancho = picDisplay->width() - (metadatos ? tw(2600) : tw(60));
    WebBrowser1->setGeometry(tw(30), tw(30), qMax(tw(300), ancho), qMax(tw(300), picDisplay->height() - tw(500)));
    picMetadata->move(picDisplay->width() - picMetadata->width() - tw(30), tw(30));
    const int y = WebBrowser1->y() + WebBrowser1->height() + tw(60);
    txtTipoMaterial->setGeometry(tw(30), y, qMax(tw(300), WebBrowser1->width() - tw(850)), txtTipoMaterial->height());
    txtPendiente->move(picDisplay->width() - tw(300) - txtPendiente->width(), y);
}

// ---------------------------------------------------------------------------------------
// Searches

FiltrosBusqueda G1BU_0::filtros() const
{
    FiltrosBusqueda f;
    f.tipoMaterial = cboTipoMAT->currentIndex() >= 1 ? cboTipoMAT->currentData().toInt() : 0;
    f.indiceBiblioteca = cboBiblioteca->currentIndex();
    f.textoBiblioteca = cboBiblioteca->currentText();
    f.basadaEnEjemplares = ChkFichasSinEjem->isChecked();
    f.palabraExacta = chkPalabraExacta->isChecked();
    return f;
}

// The filters of a word search, which also reads where the words are kept. Once there,
// the records' word sets stay: only their absence is asked again.
FiltrosBusqueda G1BU_0::filtrosPalabras()
{
    if (!m_conjuntosPalabras)
        m_conjuntosPalabras = core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("fichaspalabras"), {})
                              && core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("fichaspalabrastipo"), {});
    FiltrosBusqueda f = filtros();
    f.conjuntosPalabras = m_conjuntosPalabras;
    return f;
}

QLineEdit *G1BU_0::cajaVisible() const { return optTipoBusqueda[0]->isChecked() ? Buscar : Buscar2; }

QString G1BU_0::ChecaFiltrosActivos() const { return search::ChecaFiltrosActivos(filtros()); }

void G1BU_0::ChecaFiltros()
{
    lblFiltrosActivos->hide();
    const QString lista = ListaFiltrosActivos(cboTipoMAT->currentIndex(), cboBiblioteca->currentIndex(),
                                              cboCamposBusqueda->currentIndex());
    if (!lista.isEmpty()) {
        lblFiltrosActivos->setText(QStringLiteral(" Filtros activos: ") + lista);
        lblFiltrosActivos->show();
    }
}

void G1BU_0::cmdBuscar_Click()
{
    dialogos().RelojOcupado(true);
    TipoBusquedaEtiqueta({});
    if (chkSecuencial->isChecked()) {
        ModoBusqueda = modo::Antigua;
        BuscarCad(cboCamposBusqueda->currentIndex());
    } else {
        ModoBusqueda = modo::Palabras;
        BuscarCadNew(Buscar->text(), 0);
    }
    dialogos().RelojOcupado(false);
}

void G1BU_0::BuscarCadNew(const QString &expresion, int campoDirecto)
{
    txtPendiente->hide();
    const QString texto = NormalizaExpresion(expresion);
    switch (ReconoceComando(texto)) {
    case Comando::Ninguno: break;
    case Comando::Desconocido: return;
    case Comando::Pendientes: MostrarFichasPendientes(); return;
    case Comando::Nuevas: MostrarFichasRecienCreadas(0, 0, 0); return;
    case Comando::SinEjemplares: MostrarFichasHuecas(); return;
    case Comando::Marcadas: MostrarFichasMarcadas(1); return;
    case Comando::Vantrel: MostrarFichasVantrel(); return;
    }
    const int campo = campoDirecto != 0 ? campoDirecto : cboCamposBusqueda->currentIndex();
    if (campo == 1) {
        cmdBuscarFicha_Click();
        return;
    }
    if (campo == 9) {
        cmdBuscarNumAdqui_Click();
        return;
    }
    const FiltrosBusqueda f = filtrosPalabras();
    QString msg;
    long n = EjecutarBusqueda(campo == 8 ? SQLBusquedaISBN(texto) : SQLBusquedaPalabras(texto, campo, f), msg);
    // Two fields look elsewhere when the index finds nothing.
    if (n == 0 && (campo == 4 || campo == 8))
        n = EjecutarBusqueda(campo == 4 ? SQLRespaldoClasificacion(texto, f) : SQLRespaldoISBN(texto), msg);
    if (n < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), true, true);
}

long G1BU_0::EjecutarBusqueda(const QString &cadSQL, QString &MsgError)
{
    m_etiquetaPropia = std::exchange(m_etiquetaPedida, false);
    if (cadSQL.trimmed().isEmpty()) {
        HayFicha(false);
        dialogos().Beep();
        return 0;
    }
    TotalRegistros = 0;
    m_listaEnVista.clear();
    long cuenta = 0;
    QString error;
    rsResultados = core::ExecuteSQLrs(cadSQL, cuenta, error);
    m_ultimaSQL = cadSQL;
    m_sqlstate = core::UltimoSQLSTATE();
    TotalRegistros = cuenta;
    if (!error.isEmpty()) {
        MsgError = QStringLiteral("Ocurrio un error en la recuperación de datos, ") + CRLF + error;
        HayFicha(false);
        dialogos().Beep();
        TotalRegistros = -1;
    } else if (TotalRegistros <= 0) {
        HayFicha(false);
        dialogos().Beep();
    } else {
        RegistroActual = 1;
        rsResultados.MoveFirst();
        FormatoCompleto = !chkSinAdquis->isChecked();
        DisplayReg(FormatoCompleto, 0);
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
    return TotalRegistros;
}

namespace {

// The word index is not there (its word sets may be missing: the searches read the rows).
bool faltaIndice() { return !core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("palabras"), QString()); }

}  // namespace

bool G1BU_0::falloBusqueda(const QString &msg, const QString &titulo, bool conIndice, bool numeroGrande)
{
    if (numeroGrande && m_sqlstate == QLatin1String("22003")) {
        dialogos().Mensaje(
            QStringLiteral("El valor numérico que ha introducido como criterio de búsqueda es demasiado grande.") + CRLF
                + CRLF + QStringLiteral("Por favor intente con un nuevo valor"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Número demasiado grande"));
        return true;
    }
    // Which relation is missing is asked of the catalogue: the server words it in its own language.
    if (conIndice && (m_sqlstate == core::sqlstate::TablaInexistente || m_sqlstate == QLatin1String("3F000"))
        && faltaIndice()) {
        const Respuesta r = dialogos().Mensaje(
            QStringLiteral("Se ha detectado que la base de datos del acervo no ha sido optimizada") + CRLF
                + QStringLiteral("para la recuperacion de resultados.") + CRLF
                + QStringLiteral("Esto se resuelve lanzando un proceso de Indexado que solo se ejecutara una sola vez.")
                + CRLF + CRLF + QStringLiteral("Desea iniciar el proceso de indexado del acervo?"),
            Botones::SiNo, Icono::Exclamacion, QStringLiteral("Reindexar la base de datos?"));
        if (r == Respuesta::Si) {
            QString error;
            if (!records::enlacesRecords().actualizaIndexado(0, 0, error))
                dialogos().Mensaje(QStringLiteral("Error al indexar") + CRLF + error, Botones::Aceptar,
                                   Icono::Exclamacion, QStringLiteral("[Actualizacion indexado]"));
        } else {
            dialogos().Beep();
        }
        return true;
    }
    dialogos().Mensaje(msg + CRLF + CRLF + Reintente, Botones::Aceptar, Icono::Exclamacion, titulo);
    return false;
}

void G1BU_0::botonCampo(MyButton *b, int campo, const QString &modoBusqueda, const QString &caption)
{
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(b));
    b->setEnabled(false);
    ModoBusqueda = modoBusqueda;
    if (campo == 2)
        TipoBusquedaEtiqueta({});
    BuscarCadNew(Buscar2->text(), campo);
    TipoBusquedaEtiqueta(caption);
    b->setEnabled(true);
}

void G1BU_0::cmdBuscarTitulo_Click()
{
    botonCampo(cmdBuscarTitulo, 2, modo::Titulo, QStringLiteral("Búsqueda por Título"));
}
void G1BU_0::cmdBuscarAutor_Click()
{
    botonCampo(cmdBuscarAutor, 3, modo::Autor, QStringLiteral("Búsqueda por Autor"));
}
void G1BU_0::cmdBuscarClasificacion_Click()
{
    botonCampo(cmdBuscarClasificacion, 4, modo::Clasificacion, QStringLiteral("Búsqueda por Clasificación"));
}
void G1BU_0::cmdBuscarEditorial_Click()
{
    botonCampo(cmdBuscarEditorial, 5, modo::Editorial, QStringLiteral("Búsqueda por Editoriales"));
}
void G1BU_0::cmdBuscarISBN_Click()
{
    botonCampo(cmdBuscarISBN, 8, modo::Isbn, QStringLiteral("Búsqueda por ISBN/ISSN"));
}
void G1BU_0::cmdBuscarSeries_Click()
{
    botonCampo(cmdBuscarSeries, 10, modo::Series, QStringLiteral("Búsqueda por Series"));
}

void G1BU_0::cmdBusquedaAvanzada_Click()
{
    cmdBusquedaAvanzada->setEnabled(false);
    for (QComboBox *c : {cboCampo1, cboCampo2})
        if (CampoMixtoRechazado(c->currentIndex())) {
            dialogos().Mensaje(QStringLiteral("Esta búsqueda no está implementada para el campo '") + c->currentText()
                                   + QStringLiteral("'"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Búsqueda combinada"));
            cmdBusquedaAvanzada->setEnabled(true);
            return;
        }
    ModoBusqueda = modo::Mixta;
    TipoBusquedaEtiqueta({});
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBusquedaAvanzada));
    dialogos().RelojOcupado(true);
    QString msg;
    if (EjecutarBusqueda(SQLBusquedaMixta(txtValor1->text(), cboCampo1->currentIndex(), txtValor2->text(),
                                          cboCampo2->currentIndex(), cboBooleano->currentIndex(), filtrosPalabras()),
                         msg)
        < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), true, true);
    dialogos().RelojOcupado(false);
    TipoBusquedaEtiqueta(QStringLiteral("Búsqueda combinada"));
    cmdBusquedaAvanzada->setEnabled(true);
}

void G1BU_0::BuscarCad(int Index)
{
    txtPendiente->hide();
    const QString texto = Buscar->text().trimmed();
    if (texto.split(QLatin1Char(' ')).size() >= 7) {
        dialogos().Mensaje(QStringLiteral("Se recomienda emplear menos terminos de busqueda") + CRLF
                               + QStringLiteral("para agilizar la operacion"),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Muchos terminos en la busqueda"));
        Buscar->setFocus();
        return;
    }
    switch (ReconoceComando(texto.toLower(), true)) {
    case Comando::Ninguno: break;
    case Comando::Pendientes: MostrarFichasPendientes(); return;
    case Comando::Nuevas: MostrarFichasRecienCreadas(0, 0, 0); return;
    case Comando::SinEjemplares: MostrarFichasHuecas(); return;
    default: return;
    }
    QString columna, tipo;
    if (Index == 0) {
        const QString sql = SQLBusquedaAntigua(texto, filtros().tipoMaterial);
        if (sql.isEmpty())
            return;
        QString msg;
        if (EjecutarBusqueda(sql, msg) < 0)
            falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), false, true);
    } else if (Index == 1) {
        cmdBuscarFicha_Click();
    } else if (Index == 9) {
        cmdBuscarNumAdqui_Click();
    } else if (CampoDirectoAntiguo(Index, columna, tipo)) {
        BuscarCamposDirectosText(columna, tipo, Buscar->text());
    } else if (Index == 7) {
        dialogos().Mensaje(QStringLiteral("funcion de busqueda no disponible"), Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Opcion no diponible"));
    }
}

void G1BU_0::BuscarCamposDirectosText(const QString &queCampo, const QString &TipoBusqueda,
                                      const QString &cadenaBusqueda)
{
    TipoBusquedaEtiqueta({});
    txtPendiente->hide();
    const QString texto = cadenaBusqueda.isEmpty() ? Buscar2->text().trimmed() : cadenaBusqueda.trimmed();
    if (texto.isEmpty()) {
        dialogos().Mensaje(QStringLiteral("Debe escribir algún elemento de búsqueda."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Nada que buscar"));
        cajaVisible()->setFocus();
        HayFicha(false);
        return;
    }
    const QStringList palabras = PalabrasIndice(texto);
    if (palabras.size() >= 6) {
        dialogos().Mensaje(QStringLiteral("Se recomienda usar menos términos de búsqueda, empleando palabras clave"),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Muchos términos en la búsqueda"));
        (cadenaBusqueda.isEmpty() ? Buscar2 : Buscar)->setFocus();
        return;
    }
    TipoBusquedaEtiqueta(QString(TipoBusqueda).remove(QLatin1Char('\'')));
    // Its caption stays while its hits are browsed.
    m_etiquetaPedida = true;
    QString msg;
    if (EjecutarBusqueda(SQLCamposDirectosText(queCampo, palabras, filtros().tipoMaterial), msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en ") + lbltipoBusqueda->text(), false, true);
}

void G1BU_0::cmdBuscarFicha_Click()
{
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBuscarFicha));
    cmdBuscarFicha->setEnabled(false);
    TipoBusquedaEtiqueta({});
    ModoBusqueda.clear();
    txtPendiente->hide();
    RechazoNumero rechazo;
    const QString sql = SQLBusquedaNumFicha(cajaVisible()->text(), chkSecuencial->isChecked(), filtros(), rechazo);
    if (rechazo != RechazoNumero::Ninguno) {
        if (rechazo == RechazoNumero::NoNumerico)
            dialogos().Mensaje(QStringLiteral("Para este tipo de búsqueda debe escribir") + CRLF
                                   + QStringLiteral("un valor numérico apropiado"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Número de ficha incorrecto"));
        else
            dialogos().Mensaje(QStringLiteral("Para este tipo de busqueda por numero de ficha debe escribir un valor "
                                              "numerico entero positivo."),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Termino incorrecto"));
        cajaVisible()->setFocus();
        HayFicha(false);
        cmdBuscarFicha->setEnabled(true);
        return;
    }
    ModoBusqueda = modo::Ficha;
    TipoBusquedaEtiqueta(QStringLiteral("Buscando por Núm. ficha"));
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por Num.Ficha"), false, true);
    cmdBuscarFicha->setEnabled(true);
}

void G1BU_0::cmdBuscarNumAdqui_Click()
{
    ModoBusqueda.clear();
    TipoBusquedaEtiqueta({});
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBuscarNumAdqui));
    cmdBuscarNumAdqui->setEnabled(false);
    txtPendiente->hide();
    RechazoNumero rechazo;
    const QString sql = SQLBusquedaNumAdqui(cajaVisible()->text(), optTipoBusqueda[2]->isChecked(), filtros(), rechazo);
    if (rechazo != RechazoNumero::Ninguno) {
        dialogos().Mensaje(QStringLiteral("Debe escribir algún elemento de búsqueda."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Nada que buscar"));
        cajaVisible()->setFocus();
        HayFicha(false);
        cmdBuscarNumAdqui->setEnabled(true);
        return;
    }
    TipoBusquedaEtiqueta(QStringLiteral("Buscando por NumAdqui"));
    ModoBusqueda = modo::NumAdqui;
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por Num.Adqui"), false, true);
    cmdBuscarNumAdqui->setEnabled(true);
}

void G1BU_0::cmdExploraSec_Click()
{
    ModoBusqueda.clear();
    cmdExploraSec->setEnabled(false);
    FiltrosBusqueda f;
    f.tipoMaterial = cboTipoMatExpSec->currentIndex() >= 1 ? cboTipoMatExpSec->currentData().toInt() : 0;
    f.indiceBiblioteca = cboBiblioExpSec->currentIndex();
    f.textoBiblioteca = cboBiblioExpSec->currentText();
    f.basadaEnEjemplares = ChkFichasSinEjem->isChecked();
    const int limite = cboMaxNumReg->currentIndex() >= 0 ? cboMaxNumReg->currentData().toInt() : 100;
    const QString sql = SQLExploraSecuencial(limite, cboOrdenar->currentIndex(), txtNumReg->text(), f);
    ModoBusqueda = modo::Secuencial;
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Exploracion Secuencial"), false, true);
    cmdExploraSec->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Display

void G1BU_0::HayFicha(bool ficha)
{
    ++m_estadosFicha;
    for (QWidget *b : {static_cast<QWidget *>(cmdMarcar), static_cast<QWidget *>(cmdAgregarEjemplar),
                       static_cast<QWidget *>(cmdModificarFicha), static_cast<QWidget *>(cmdBorrarFicha)})
        b->setEnabled(ficha);
    MarcarTodas->setEnabled(ficha);
    MarcarF->setEnabled(ficha);
    cmdCrearNuevaFicha->setEnabled(true);
    lblMsgResultados->setVisible(!ficha);
    if (!ficha) {
        for (MyButton *b : ToolCommand)
            b->setEnabled(false);
        timerResultados->start();
    }
    for (QWidget *w : {static_cast<QWidget *>(panelComandos1), picDisplay, static_cast<QWidget *>(WebBrowser1),
                       picFichasNuevas, picFichasPendientes})
        w->setVisible(ficha);
    AcomodaTodo();
}

void G1BU_0::DisplayReg(bool EsformatoCompleto, long IDfichaMarcada)
{
    auto sinFicha = [this] {
        HayFicha(false);
        dialogos().Beep();
    };
    if (IDfichaMarcada > 0)
        TotalRegistros = records::NumFichasMarcadas();
    if (TotalRegistros <= 0)
        return sinFicha();
    HayFicha(true);
    if (IDfichaMarcada < 1) {
        if (!rsResultados.valido() || rsResultados.Eof() || rsResultados.Bof())
            return sinFicha();
        IDFichaActual = rsResultados.Campo(QStringLiteral("idficha")).toInt();
        if (rsResultados.Campo(QStringLiteral("ficha_no")).toLongLong() < 1)
            return sinFicha();
    } else {
        IDFichaActual = IDfichaMarcada;
    }
    if (Option1[4]->isChecked()) {
        if (!MostrarVistaSimple(EsformatoCompleto))
            return sinFicha();
    } else {
        QString error;
        // A view that could not be shown leaves no record on show for the actions.
        if (!MostrarVistaFicha(IDFichaActual, WebBrowser1, int(EstiloVista), FichaConsulta(), error, pBAR1,
                               !EsformatoCompleto))
            return sinFicha();
    }
    const records::DatosFicha &f = FichaConsulta();
    txtPendiente->hide();
    qint16 atencion = 0;
    txtPendiente->setText(records::GetDescripcionEstatus(f.estatus, atencion));
    if (atencion)
        txtPendiente->show();
    cmdRelacionadas->hide();
    if (f.idtipomaterial == 0) {
        txtTipoMaterial->hide();
    } else if (f.idtipomaterial == 16) {
        txtTipoMaterial->show();
        cmdAgregarEjemplar->setEnabled(false);
        cmdRelacionadas->setText(QStringLiteral("Ver &Ficha Revista"));
        cmdRelacionadas->show();
    } else {
        txtTipoMaterial->show();
        if (records::CuentaAnaliticasRevista(qint32(IDFichaActual)) > 0) {
            cmdRelacionadas->setText(QStringLiteral("Ver &Analíticas"));
            cmdRelacionadas->show();
        }
    }
    txtTipoMaterial->setText(QStringLiteral("Tipo de material: ") + records::TextoTipoMaterial(f.idtipomaterial));
    ChecaFiltros();
    if (!m_etiquetaPropia)
        for (int i : {0, 2, 3})
            if (optTipoBusqueda[i]->isChecked())
                TipoBusquedaEtiqueta(EtiquetaModo(i));
    lbltipoBusqueda->show();
    if (chkMetadata->isChecked()) {
        picMetadata->show();
        AcomodaTodo();
        despliegaMetadataFicha(f.idficha);
    }
    botonesNavegacion();
    if (records::NumFichasMarcadas() > 0)
        picMarcada->setVisible(EstaMarcadaLaFicha(f.idficha));
}

// The browse buttons by the position; left alone while the settings panel is open.
void G1BU_0::botonesNavegacion()
{
    if (panelConfiguracion->isVisible())
        return;
    ToolCommand[0]->setEnabled(RegistroActual > 1);
    ToolCommand[1]->setEnabled(RegistroActual > 1);
    ToolCommand[2]->setEnabled(RegistroActual < TotalRegistros);
    ToolCommand[3]->setEnabled(RegistroActual < TotalRegistros);
}

bool G1BU_0::MostrarVistaSimple(bool EsformatoCompleto)
{
    records::DatosFicha &f = FichaConsulta();
    records::InicializaFicha(f);
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    records::sesionRecords().EjemplaresAsyncEnCurso = false;
    records::sesionRecords().EjemplaresAsyncTerminado = false;
    QString error;
    records::CargarFicha(qint32(IDFichaActual), f, QString(), 0, error, !EsformatoCompleto, progresoCarga(), false);
    pBAR1->hide();  // also when the load stopped short
    if (f.ficha_no < 1)
        return false;
    PartesVistaSimple partes;
    const QString busqueda = EscapaHTML(Buscar->text());
    partes.marcar = [busqueda](const QString &valor, const QString &campo) {
        const bool ficha = campo == QLatin1String("ficha");
        return MarcarPalabras(busqueda, valor, ficha ? campo : QString(), ficha ? campo : QString());
    };
    partes.completa = EsformatoCompleto;
    if (f.idtipomaterial == 16)
        partes.detalles = DetallesAnalitica(f.idficha);
    if (EsformatoCompleto) {
        partes.tablaEtiquetas = TablaEtiquetasHTML(f);
        partes.tablaEjemplares = TablaEjemplaresHTML(f, pBAR1);
        records::sesionRecords().EjemplaresAsyncTerminado = true;
        records::sesionRecords().EjemplaresAsyncEnCurso = false;
    }
    const QString pagina = PaginaVistaSimple(f, partes);
    if (!MostrarPaginaHTML(pagina, WebBrowser1, error))
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[G1BU_0] Local DisplayReg"));
    return true;
}

void G1BU_0::despliegaMetadataFicha(long elIDFicha)
{
    QString error;
    records::MetadataFicha() = records::MetadatosFicha();
    records::CargaMetadataFicha(qint32(elIDFicha), error);
    if (!error.isEmpty())
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Informacion complementaria de la ficha"));
    const records::MetadatosFicha &m = records::MetadataFicha();
    qint16 atencion = 0;
    const QString textos[8] = {QStringLiteral("Registro: ") + m.tipoficha.toUpper(),
                               QStringLiteral("Estatus: ") + records::GetDescripcionEstatus(m.estatus, atencion),
                               QStringLiteral("Tipo: ") + records::TextoTipoMaterial(m.idtipomaterial),
                               QStringLiteral("Biblioteca: ") + QString::number(m.idbiblioteca),
                               m.fechacaptura,
                               QStringLiteral("Analista: ") + m.analistaorig,
                               m.fechalastmod,
                               QStringLiteral("Analista: ") + m.analistamod};
    for (int i = 0; i < 8; ++i)
        lblMetadata[i]->setText(textos[i]);
}

void G1BU_0::cmdIraRegistro_Click()
{
    const long anterior = RegistroActual;
    long r = long(core::vb::RedondeoBancario(core::vb::Val(txtNumRegistro->text())));
    if (r >= TotalRegistros) {
        r = TotalRegistros;
        txtNumRegistro->setText(QString::number(r));
        dialogos().Beep();
    }
    if (r <= 0) {
        // The record on show and the row stay where they were.
        dialogos().Beep();
        txtNumRegistro->setText(QStringLiteral("1"));
        txtNumRegistro->setFocus();
        RegistroActual = anterior;
        return;
    }
    mostrarFila(r);
}

// Shows the entry at position `r` (1 to the count) of the list on show.
void G1BU_0::mostrarFila(long r)
{
    if (marcadasEnVista()) {
        MostrarFichasMarcadas(r);
        return;
    }
    if (!rsResultados.valido())
        return;
    RegistroActual = r;
    rsResultados.MoveFirst();
    rsResultados.Mover(int(RegistroActual - 1));
    refrescarEtiqueta();
    IDFichaActual = rsResultados.Campo(QStringLiteral("idficha")).toInt();
    DisplayReg(FormatoCompleto, 0);
}

void G1BU_0::cmdExpandir_Click()
{
    if (cmdExpandir->text() == QLatin1String("Expandir")) {
        panelComandos1->setGeometry(panelBuscar->geometry());
        cmdExpandir->setText(QStringLiteral("Buscar más"));
    } else {
        panelComandos1->setGeometry(panelBuscar->x(), panelBuscar->y() + tw(2435) - tw(60), panelBuscar->width(),
                                    panelBuscar->height() - tw(2165));
        cmdExpandir->setText(QStringLiteral("Expandir"));
    }
    AcomodaTodo();
}

void G1BU_0::cmdExpandir2_Click()
{
    if (cmdExpandir2->text() == FlechaArriba) {
        panelComandos1->setGeometry(panelBuscar->geometry());
        cmdExpandir2->setText(FlechaAbajo);
        cmdExpandir2->setToolTip(QStringLiteral("Mostrar área de búsquedas"));
    } else {
        panelComandos1->setGeometry(panelBuscar->x(), panelBuscar->y() + tw(2435) - tw(60), panelBuscar->width(),
                                    panelBuscar->height() - tw(2165));
        cmdExpandir2->setText(FlechaArriba);
        cmdExpandir2->setToolTip(QStringLiteral("Expandir área de visualización"));
    }
    AcomodaTodo();
}

void G1BU_0::cmdRegresar_Click()
{
    TotalRegistros = 0;
    RegistroActual = 0;
    records::cadBusquedaInicial().clear();
    close();
}

void G1BU_0::cmdRegresar2_Click()
{
    TotalRegistros = 0;
    RegistroActual = 0;
    close();
}

// ---------------------------------------------------------------------------------------
// Record actions

void G1BU_0::registrar(const QString &operacion, const QString &texto, bool deConsulta)
{
    const records::DatosFicha &f = deConsulta ? FichaConsulta() : FichaEdicion();
    const QString mensaje = QStringLiteral("[") + QString::number(f.ficha_no) + QStringLiteral("/")
                            + QString::number(f.idbiblioteca) + QStringLiteral("] ") + texto;
    core::FichaBitacora fb;
    fb.idficha = f.idficha;
    fb.idbiblioteca = f.idbiblioteca;
    fb.ficha_no = f.ficha_no;
    fb.titulo = f.titulo;
    fb.autor = f.autor;
    QString error;
    core::registraBitacora(QStringLiteral("B"), 5, operacion, mensaje, QStringLiteral("analisis.fichas"), f.idficha, fb,
                           QString(), error);
}

void G1BU_0::repetirBusqueda()
{
    // A list on show comes back as it was, whatever search ran before it.
    if (!m_listaEnVista.isEmpty()) {
        BuscarCadNew(QLatin1Char('"') + m_listaEnVista + QLatin1Char('"'), 0);
        return;
    }
    const QString &m = ModoBusqueda;
    if (m == modo::Palabras)
        cmdBuscar_Click();
    else if (m == modo::Secuencial)
        cmdExploraSec_Click();
    else if (m == modo::NumAdqui)
        cmdBuscarNumAdqui_Click();
    else if (m == modo::Ficha)
        cmdBuscarFicha_Click();
    else if (m == modo::Titulo)
        cmdBuscarTitulo_Click();
    else if (m == modo::Autor)
        cmdBuscarAutor_Click();
    else if (m == modo::Clasificacion)
        cmdBuscarClasificacion_Click();
    else if (m == modo::Editorial)
        cmdBuscarEditorial_Click();
    else if (m == modo::Isbn)
        cmdBuscarISBN_Click();
}

// The record on show, loaded whole into the editor's record. A load that fails leaves
// nothing the editor could work on or save back safely: false, with the reason.
bool G1BU_0::cargarFichaEdicion(const std::function<void(int)> &progreso, QString &error)
{
    const qint16 r = records::CargarFicha(qint32(IDFichaActual), FichaEdicion(), QString(), 0, error, false, progreso,
                                          false);
    pBAR1->hide();  // also when the load stopped short
    if (r == 0)
        return true;
    if (error.isEmpty())  // deleted meanwhile, at another station
        error = QStringLiteral("La ficha ") + QString::number(IDFichaActual)
                + QStringLiteral(" ya no se encuentra en la base de datos.");
    return false;
}

void G1BU_0::cmdModificarFicha_Click()
{
    cmdModificarFicha->setEnabled(false);
    GuardaAccion guarda{panelBuscar, cmdModificarFicha, m_estadosFicha};
    dialogos().RelojOcupado(true);
    panelBuscar->setEnabled(false);
    long posicion = RegistroActual;
    const qint32 idModificada = qint32(IDFichaActual);
    records::IDFichaSeleccionada() = qint32(IDFichaActual);
    records::NumAdquiAnaliticas().clear();
    records::InicializaFicha(FichaEdicion());
    FichaEdicion() = FichaConsulta();
    QString error;
    // A quick view has no tag rows: the editor needs the whole record.
    if (FichaEdicion().etiquetas.EsNulo() && !cargarFichaEdicion({}, error))
        FichaEdicion().ficha_no = -1;
    if (FichaEdicion().ficha_no < 0) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico,
                           QStringLiteral("Error al recuperar la información de fichas"));
    } else {
        registrar(QStringLiteral("FMODB"), QStringLiteral("FMOD BU_0 iniciando "), false);
        records::ModoOperacion() = 1;
        if (FichaEdicion().idtipomaterial == 16) {
            records::FichaModificada() = false;
            QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("frmAnaliticas"));
            if (!w)
                shell::AvisoNoDisponible(QStringLiteral("Analíticas"));
            else if (w->property("Tag").toString() == QLatin1String("UNLOADME"))
                delete w;
            else
                shell::ui::MostrarModal(w);
        } else {
            DescargarVentana(QStringLiteral("G1FI_0"));
            QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
            records::FichaModificada() = false;
            if (w)
                shell::ui::MostrarModal(w);
            else
                shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
        }
        if (records::FichaModificada()) {
            repetirBusqueda();
            ChecaFichasNuevasoPendientes();
            // The record may stand elsewhere now, in the marked list or in the result set
            // (its words were written again): it is shown again, where it stands.
            if (const qint32 nueva = marcadasEnVista() ? posicionEnMarcadas(idModificada)
                                                       : posicionEnResultados(idModificada);
                nueva > 0) {
                txtNumRegistro->setText(QString::number(nueva));
                mostrarFila(nueva);
            } else {
                txtNumRegistro->setText(QString::number(posicion));
                cmdIraRegistro_Click();
            }
        }
        registrar(QStringLiteral("FMODB"), QStringLiteral("FMOD BU_0 terminado "), false);
    }
    records::InicializaFicha(FichaEdicion());
    records::IDFichaSeleccionada() = -1;
}

void G1BU_0::cmdAgregarEjemplar_Click()
{
    GuardaAccion guarda{panelBuscar, cmdAgregarEjemplar, m_estadosFicha};
    dialogos().RelojOcupado(true);
    cmdAgregarEjemplar->setEnabled(false);
    panelBuscar->setEnabled(false);
    DescargarVentana(QStringLiteral("G1FI_0"));
    records::IDFichaSeleccionada() = qint32(IDFichaActual);
    records::InicializaFicha(FichaEdicion());
    records::ModoOperacion() = 21;
    // The record on show may lack its copies or tag rows (the quick view, or a redisplay in
    // another style): then the editor gets it loaded whole.
    const records::DatosFicha &mostrada = FichaConsulta();
    if (!chkSinAdquis->isChecked() && !mostrada.etiquetas.EsNulo()
        && (mostrada.numejemplares <= 0 || !mostrada.ejemplares.EsNulo())) {
        FichaEdicion() = mostrada;
    } else if (QString error; !cargarFichaEdicion(progresoCarga(), error)) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico,
                           QStringLiteral("Error al recuperar la información de fichas"));
        records::InicializaFicha(FichaEdicion());
        return;
    }
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
    records::FichaModificada() = false;
    records::EjemplarReasignado() = false;
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
        return;
    }
    shell::ui::MostrarModal(w);
    if (records::FichaModificada() || records::EjemplarReasignado()) {
        records::InicializaFicha(FichaEdicion());
        DisplayReg(FormatoCompleto, marcadaEnVista());
    }
}

void G1BU_0::cmdCrearNuevaFicha_Click()
{
    GuardaAccion guarda{panelBuscar, cmdCrearNuevaFicha, m_estadosFicha};
    cmdCrearNuevaFicha->setEnabled(false);
    panelBuscar->setEnabled(false);
    records::IDFichaSeleccionada() = -1;
    records::InicializaFicha(FichaEdicion());
    records::ModoOperacion() = 2;
    registrar(QStringLiteral("FN_B"), QStringLiteral("FNNUL BU_0 iniciando "), false);
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
    records::FichaModificada() = false;
    if (w) {
        if (records::sesionRecords().TipoMaterialFicha <= 0) {
            records::sesionRecords().TipoMaterialFicha = 1;
            SeleccionarDato(w->findChild<QComboBox *>(QStringLiteral("cboTipoMaterial")), 1);
        }
        records::FichaModificada() = false;
        shell::ui::MostrarModal(w);
    } else {
        shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
    }
    // The editor marks every save it tried; one that stored the record also gave the record
    // its id (its return button then forgets the selected id, not the record).
    const bool grabada = records::FichaModificada()
                         && (records::IDFichaSeleccionada() > 0 || records::FichaEdicion().idficha > 0);
    registrar(QStringLiteral("FN_B"),
              grabada ? QStringLiteral("FNNUL BU_0 terminado con exito ") : QStringLiteral("FNNUL BU_0 sin modificar "),
              false);
    records::InicializaFicha(FichaEdicion());
}

void G1BU_0::cmdBorrarFicha_Click()
{
    GuardaAccion guarda{nullptr, cmdBorrarFicha, m_estadosFicha};
    cmdBorrarFicha->setEnabled(false);
    registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 iniciando "), true);
    records::sesionRecords().MarcaBorrarFicha.clear();
    cmdBorrarFicha->setProperty("Tag", QString());
    QString mensaje;
    const qint32 id = FichaConsulta().idficha;
    const bool ok = records::BorrarFichaenBD(FichaConsulta(), mensaje);
    const QString tag = records::sesionRecords().MarcaBorrarFicha;
    cmdBorrarFicha->setProperty("Tag", tag);
    if (ok && mensaje == QLatin1String("[BORRADO_CANCELADO]")) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 cancelo BORRADO "), true);
    } else if (ok) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 terminado con exito "), true);
        // A deleted record leaves the marked list too.
        if (desMarcarFichas(id))
            mostrarMarcaContadores();
        cmdBuscar_Click();
        ChecaFichasNuevasoPendientes();
        txtNumRegistro->setText(QString::number(RegistroActual));
        cmdIraRegistro_Click();
    } else if (tag.isEmpty()) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 Error al borrar "), true);
        dialogos().Mensaje(mensaje.isEmpty() ? QStringLiteral("Operación cancelada por el usuario") : mensaje,
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[G1BU_0] Error al borrar ficha"));
    }
}

void G1BU_0::cmdRelacionadas_Click()
{
    GuardaAccion guarda{nullptr, cmdRelacionadas, m_estadosFicha};
    cmdRelacionadas->setEnabled(false);
    const int tipo = FichaConsulta().idtipomaterial;
    const QString clase = tipo == 15 ? QStringLiteral("R") : tipo == 16 ? QStringLiteral("A") : QStringLiteral("L");
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1BU_1"));
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Fichas relacionadas"));
        return;
    }
    w->setProperty("TipoVisualizacion", qlonglong(EstiloVista));
    w->setProperty("elIDFichaBase", FichaConsulta().idficha);
    w->setProperty("elTipoFicha", clase);
    w->setProperty("modoCarga", QStringLiteral("INDUCIDO"));
    shell::ui::MostrarModal(w);
}

// ---------------------------------------------------------------------------------------
// Workflow lists and statistics

void G1BU_0::ejecutarLista(int lista, long fichaNo, long idficha, long dias)
{
    dialogos().RelojOcupado(true);
    const ConsultaLista c = SQLListaFlujo(ListaFlujo(lista), ChecaFiltrosActivos(), fichaNo, idficha, dias);
    Buscar->setText(QLatin1Char('"') + c.comando + QLatin1Char('"'));
    long cuenta = 0;
    QString error;
    rsResultados = core::ExecuteSQLrs(c.Sql(), cuenta, error, c.desde);
    m_ultimaSQL = c.Sql();
    m_listaEnVista = c.comando;
    m_etiquetaPropia = false;
    TotalRegistros = error.isEmpty() ? cuenta : -1;
    if (TotalRegistros > 0) {
        RegistroActual = 1;
        rsResultados.MoveFirst();
        FormatoCompleto = !chkSinAdquis->isChecked();
        DisplayReg(FormatoCompleto, 0);
    } else {
        HayFicha(false);
        dialogos().Beep();
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
}

void G1BU_0::MostrarFichasPendientes() { ejecutarLista(int(ListaFlujo::Pendientes), 0, 0, 0); }
void G1BU_0::MostrarFichasVantrel() { ejecutarLista(int(ListaFlujo::Vantrel), 0, 0, 0); }
void G1BU_0::MostrarFichasRecienCreadas(long FichaNo, long elIDFicha, long DiasParaFichaReciente)
{
    ejecutarLista(int(ListaFlujo::RecienCreadas), FichaNo, elIDFicha, DiasParaFichaReciente);
}
void G1BU_0::MostrarFichasHuecas() { ejecutarLista(int(ListaFlujo::SinEjemplares), 0, 0, 0); }

void G1BU_0::ChecaFichasNuevasoPendientes()
{
    QString error;
    const long n = records::HayFichasPendientes(error);
    if (n > 0) {
        const QString nivel = core::sesion().NivelUsuario;
        const bool analista = nivel == QLatin1String("USUARIO-NIVEL1") || nivel == QLatin1String("USUARIO-NIVEL2");
        lblPendientes->setText(
            QStringLiteral("Se han detectado ") + QString::number(n)
            + (analista ? QStringLiteral(" fichas asociadas a ejemplares asignados para ud.")
                        : QStringLiteral(" fichas con estado 'Pendiente de Capturar' "))
            + CRLF
            + (analista ? QStringLiteral("A estas fichas les falta capturar sus respectivas Etiquetas MARC.")
                        : QStringLiteral("A estas fichas les falta capturar una o más de las Etiquetas MARC que son "
                                         "indispensables.")));
        picFichasPendientes->show();
        cmdPendientes->setEnabled(true);
    } else {
        picFichasPendientes->hide();
        cmdPendientes->setEnabled(false);
    }
    const long m = records::HayFichasNuevas(error);
    if (m > 0) {
        if (picFichasPendientes->isHidden())
            picFichasNuevas->move(picFichasNuevas->x(), picFichasPendientes->y());
        picFichasNuevas->show();
        cmdFichasNuevas->setEnabled(true);
    } else {
        picFichasNuevas->hide();
        cmdFichasNuevas->setEnabled(false);
    }
    cmdFichasHuecas->setEnabled(records::HayFichasHuecas(error) > 0);
}

void G1BU_0::ActualizaAcervoEstatus()
{
    lblEstatusAcervo->setText(QStringLiteral("Consultando estadísticas del acervo..."));
    lblEstatusAcervo->repaint();
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(SQLEstadisticasAcervo(), n, error);
    if (!error.isEmpty()) {
        lblEstatusAcervo->setText(QStringLiteral("<...>"));
        return;
    }
    if (!rs.valido() || rs.Eof()) {
        lblEstatusAcervo->clear();
        return;
    }
    auto v = [&](const char *c) { return long(rs.Campo(QString::fromLatin1(c)).toLongLong()); };
    lblEstatusAcervo->setText(TextoEstadisticasAcervo(v("fichastot"), v("ejemptot"), v("fichasefectivas"),
                                                      v("ejemvinculadosafichas"), v("fichasanaliticas")));
}

// ---------------------------------------------------------------------------------------
// Marked records

void G1BU_0::mostrarMarcaContadores()
{
    const qint32 n = records::NumFichasMarcadas();
    TxtMarcada->setText(QString::number(n));
    LblFichasM->setText(QString::number(n) + QStringLiteral(" ficha(s) marcada(s)"));
    cmdDesmarcarFichas->setVisible(n > 0);
    LblFichasM->setVisible(n > 0);
}

// Marks of records deleted meanwhile, here or at another station, leave the list: such a
// record can be neither shown nor exported.
void G1BU_0::quitarMarcasSinFicha()
{
    const QVector<records::FichaMarcada> lista = ListaFichasMarcadas();
    if (lista.isEmpty())
        return;
    QStringList ids;
    for (const records::FichaMarcada &m : lista)
        ids << QString::number(m.idficha);
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idficha FROM analisis.fichas WHERE idficha = ANY('{") + ids.join(QLatin1Char(','))
            + QStringLiteral("}'::integer[])"),
        n, error);
    if (!error.isEmpty() || !rs.valido())
        return;  // the list stays as it is
    QSet<qint32> existen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        existen.insert(rs.Campo(0).toInt());
    bool quitadas = false;
    for (const records::FichaMarcada &m : lista)
        if (!existen.contains(m.idficha))
            quitadas = desMarcarFichas(m.idficha) || quitadas;
    if (quitadas)
        mostrarMarcaContadores();
}

void G1BU_0::cmdMarcar_Click()
{
    const records::DatosFicha &f = FichaConsulta();
    if (!picMarcada->isHidden()) {
        if (desMarcarFichas(f.idficha))
            picMarcada->hide();
    } else if (marcarFichas(f.idficha, f.idbiblioteca, f.ficha_no)) {
        picMarcada->show();
    }
    mostrarMarcaContadores();
}

void G1BU_0::cmdDesmarcarFichas_Click()
{
    const qint32 n = records::NumFichasMarcadas();
    if (n <= 0)
        return;
    if (dialogos().Mensaje(QStringLiteral("Estas seguro de querer desmarcar todas las fichas seleccionadas?") + CRLF
                               + CRLF + QStringLiteral("Actualmente hay ") + QString::number(n)
                               + QStringLiteral(" marcadas en tu sesión."),
                           Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmar la desmarcación de fichas"))
        != Respuesta::Si)
        return;
    LimpiarFichasMarcadas();
    const bool hay = records::NumFichasMarcadas() != 0;
    cmdDesmarcarFichas->setVisible(hay);
    LblFichasM->setVisible(hay);
    picMarcada->setVisible(hay);
}

void G1BU_0::MostrarFichasMarcadas(long elNumRegistro)
{
    dialogos().RelojOcupado(true);
    m_listaEnVista = QStringLiteral("fichas:marcadas");
    m_etiquetaPropia = false;
    quitarMarcasSinFicha();
    const qint32 n = records::NumFichasMarcadas();
    if (n <= 0) {
        HayFicha(false);
        dialogos().Beep();
    } else {
        RegistroActual = qBound(1L, elNumRegistro, long(n));
        FormatoCompleto = !chkSinAdquis->isChecked();
        DisplayReg(FormatoCompleto, IdFichaMarcadaEn(qint32(RegistroActual)));
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
}

void G1BU_0::DesplazamientosMarcadas(int Index)
{
    // Unmarks and deletions while browsing may have moved the record on show, or taken
    // it out of the list: then the entry now at its place is the one after it.
    const qint32 antes = records::NumFichasMarcadas();
    bool sigue = false;
    const long actual = lugarEnMarcadas(sigue);
    const bool fuera = !sigue;
    const qint32 n = records::NumFichasMarcadas();
    if (n < 1) {
        // Emptied just now by records deleted elsewhere: nothing is left on show.
        if (antes > 0) {
            TotalRegistros = 0;
            DisplayReg(!chkSinAdquis->isChecked(), 0);
        }
        return;
    }
    TotalRegistros = n;
    // At an end the record stays on show, at its place now.
    auto quieto = [this, actual] {
        RegistroActual = actual;
        refrescarEtiqueta();
        botonesNavegacion();
    };
    long destino = 0;
    switch (Index) {
    case 0: destino = 1; break;
    case 1:
        destino = actual - 1;
        if (destino < 1 && !fuera)
            return quieto();
        break;
    case 2:
        destino = fuera ? actual : actual + 1;
        if (destino > n && !fuera)
            return quieto();
        break;
    case 3: destino = n; break;
    default: return;
    }
    RegistroActual = qBound(1L, destino, long(n));
    const qint32 id = IdFichaMarcadaEn(qint32(RegistroActual));
    refrescarEtiqueta();
    DisplayReg(!chkSinAdquis->isChecked(), id);
}

// The marked list is on show from its command until another search or list fills the
// result set, in whatever mode: the search boxes keep their text across modes.
bool G1BU_0::marcadasEnVista() const { return m_listaEnVista == QLatin1String("fichas:marcadas"); }

long G1BU_0::marcadaEnVista()
{
    if (!marcadasEnVista())
        return 0;
    bool sigue = false;
    const long lugar = lugarEnMarcadas(sigue);
    const qint32 n = records::NumFichasMarcadas();
    if (n < 1) {
        TotalRegistros = 0;  // emptied while on show: nothing to show
        return 0;
    }
    TotalRegistros = n;
    // The record on show, where it now stands; one that left the list gives the entry
    // now at its place.
    RegistroActual = qBound(1L, lugar, long(n));
    refrescarEtiqueta();
    return IdFichaMarcadaEn(qint32(RegistroActual));
}

// The 1-based row of a record in the result set; 0 when it is not there.
int G1BU_0::posicionEnResultados(qint32 idficha)
{
    if (!rsResultados.valido() || rsResultados.IndiceCampo(QStringLiteral("idficha")) < 0)
        return 0;
    for (rsResultados.MoveFirst(); !rsResultados.Eof(); rsResultados.MoveNext())
        if (rsResultados.Campo(QStringLiteral("idficha")).toLongLong() == idficha)
            return rsResultados.AbsolutePosition() + 1;
    return 0;
}

// The 1-based place of a record in the marked list; 0 when it is not listed.
qint32 G1BU_0::posicionEnMarcadas(qint32 idficha) const
{
    const qint32 n = records::NumFichasMarcadas();
    for (qint32 i = 1; i <= n; ++i)
        if (IdFichaMarcadaEn(i) == idficha)
            return i;
    return 0;
}

// Drops the marks of deleted records and gives the place of the record on show in the
// list now. `sigue` tells whether it is still listed; when it is not, the place is that
// of the entry now after it.
long G1BU_0::lugarEnMarcadas(bool &sigue)
{
    const QVector<records::FichaMarcada> antes = ListaFichasMarcadas();
    quitarMarcasSinFicha();
    const qint32 id = qint32(IDFichaActual);
    const qint32 pos = posicionEnMarcadas(id);
    sigue = pos > 0;
    if (sigue)
        return pos;
    // Dropped just now: one after the entries before it that are still listed. Unmarked
    // earlier: its place was the position on show, less the entries before it dropped now.
    qsizetype hasta = RegistroActual - 1;
    for (qsizetype i = 0; i < antes.size(); ++i)
        if (antes[i].idficha == id)
            hasta = i;
    long quitadas = 0;
    for (qsizetype j = 0; j < qMin(hasta, antes.size()); ++j)
        quitadas += EstaMarcadaLaFicha(antes[j].idficha) ? 0 : 1;
    return hasta + 1 - quitadas;
}

// ---------------------------------------------------------------------------------------
// Renumbering (F6)

void G1BU_0::UpdateRecordData()
{
    // Only the record on show can be renumbered.
    if (WebBrowser1->isHidden() || !cmdModificarFicha->isEnabled() || FichaConsulta().idficha <= 0)
        return;
    const records::DatosFicha f = FichaConsulta();
    records::IDBibliotecaNueva() = f.idbiblioteca;
    records::NumFichaNueva() = -1;
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_4"));
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Número de ficha"));
        return;
    }
    w->setProperty("TipoLOAD", QStringLiteral("auxiliar"));
    SeleccionarDato(w->findChild<QComboBox *>(QStringLiteral("cboTipoMaterial")), int(f.idtipomaterial));
    if (QWidget *numero = w->findChild<QWidget *>(QStringLiteral("txtSuggestFicha"))) {
        if (auto *e = qobject_cast<QLineEdit *>(numero))
            e->setText(QString::number(f.ficha_no));
        else
            numero->setProperty("Text", QString::number(f.ficha_no));
    }
    if (QWidget *bib = w->findChild<QWidget *>(QStringLiteral("cboBiblioteca")))
        bib->setEnabled(true);
    shell::ui::MostrarModal(w);
    const qint32 numero = records::NumFichaNueva(), biblioteca = records::IDBibliotecaNueva(),
                 tipo = records::TipoMaterialNueva();
    if (numero <= 0)
        return;
    if (numero == f.ficha_no && biblioteca == f.idbiblioteca && tipo == f.idtipomaterial)
        return;
    QString error;
    if (!RenumerarFicha(f.idficha, numero, biblioteca, tipo, error)) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, QStringLiteral("Error al modificar la ficha"));
        return;
    }
    // A query that cannot run again stops the operation with its box. The record on show
    // still has its old number, so no action may work on it: the window is left without one.
    auto falla = [this, &error](int paso) {
        dialogos().Mensaje(QStringLiteral("Error ") + QString::number(records::FalloConsulta)
                               + QStringLiteral(" en la línea ") + QString::number(paso) + CRLF + error + CRLF
                               + QStringLiteral("Función UpdateRecordData"),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error al modificar ficha"));
        HayFicha(false);
    };
    // The result set is read again and the record shown where it now stands. When it dropped
    // out, the same position is shown, or the record alone when nothing is left. Browsing
    // before the first row counts as the first.
    int posicion = rsResultados.valido() ? qMax(1, rsResultados.AbsolutePosition() + 1) : 1;
    long cuenta = 0;
    if (rsResultados.valido() && !m_ultimaSQL.isEmpty()) {
        rsResultados = core::ExecuteSQLrs(m_ultimaSQL, cuenta, error);
        if (!error.isEmpty())
            return falla(240);
    }
    if (!rsResultados.valido() || rsResultados.RecordCount() == 0) {
        rsResultados = core::ExecuteSQLrs(
            QStringLiteral(
                "SELECT DISTINCT f.ficha_no,f.idficha,f.idbiblioteca  FROM analisis.fichas f LEFT JOIN "
                "analisis.ejemplares e ON f.idficha = e.idficha WHERE  (f.idbiblioteca>0) AND  (f.idficha = ")
                + QString::number(f.idficha) + QStringLiteral(") ORDER BY ficha_no ASC, idbiblioteca ASC; "),
            cuenta, error);
        if (!error.isEmpty() || !rsResultados.valido())
            return falla(260);
        posicion = 1;
    } else if (const int nueva = posicionEnResultados(f.idficha); nueva > 0) {
        posicion = nueva;  // its row may have moved when its words took the new number
    } else if (rsResultados.RecordCount() < posicion) {
        posicion = qMin(posicion - 1, rsResultados.RecordCount());
    }
    rsResultados.MoveFirst();
    rsResultados.Mover(posicion - 1);
    // The count, the position and the label follow the rows read again.
    if (!marcadasEnVista()) {
        TotalRegistros = rsResultados.RecordCount();
        RegistroActual = posicion;
        refrescarEtiqueta();
    }
    DisplayReg(FormatoCompleto, marcadaEnVista());
}

}  // namespace q9::search::ui
