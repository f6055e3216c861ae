// The search window's controls and their places; the search modes, the settings panel,
// the mirrored boxes, the view options, the browse bar and the layout.
#include "search/ui/g1bu_0_comun.h"

#include "core/ui/ajuste_titulos.h"
#include "core/ui/medida_campos.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "records/historial.h"
#include "search/marcas.h"
#include "search/ui/letra_busqueda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace q9::search::ui {

namespace {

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

// `f` one step smaller: half a point, or a pixel for a font sized in pixels; false at the least.
bool FuenteMenor(QFont &f)
{
    if (f.pointSizeF() > 0) {
        if (f.pointSizeF() < 1.5)
            return false;
        f.setPointSizeF(f.pointSizeF() - 0.5);
        return true;
    }
    if (f.pixelSize() > 1) {
        f.setPixelSize(f.pixelSize() - 1);
        return true;
    }
    return false;
}

}  // namespace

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
    // As high as its titles need in the window's font (AcomodaResize places it again).
    menuBarra->resize(menuBarra->sizeHint());
    const int arriba = menuBarra->height();

    Image1 = control<QWidget>(this, QStringLiteral("Image1"), tw(0, 0, 15100, 300));
    Image2 = control<QWidget>(this, QStringLiteral("Image2"), tw(0, 0, 15100, 9200));
    Image1->lower();
    Image2->lower();

    panelBuscar = panel(this, QStringLiteral("panelBuscar"), QRect(tw(400), arriba + tw(60), tw(14100), tw(7960)));
    picFalsa = control<QWidget>(panelBuscar, QStringLiteral("picFalsa"), tw(300, 400, 13500, 1700));
    picMovil = control<QWidget>(picFalsa, QStringLiteral("picMovil"), tw(1550, 0, 11900, 1700));

    panelOpcionesBusqueda = panel(picMovil, QStringLiteral("panelOpcionesBusqueda"), tw(0, 0, 3750, 1700));
    const char *modos[] = {"General", "por Campos Directos", "Secuencial", "por Campos Combinados"};
    for (int i = 0; i < 4; ++i) {
        optTipoBusqueda[i] = control<QRadioButton>(panelOpcionesBusqueda, QStringLiteral("optTipoBusqueda(%1)").arg(i),
                                                   tw(120, 60 + i * 240, 2300, 230));
        optTipoBusqueda[i]->setText(QString::fromUtf8(modos[i]));
    }
    optTipoBusqueda[0]->setChecked(true);  // the designed mode
    cmdConfigBusqueda = boton(panelOpcionesBusqueda, QStringLiteral("cmdConfigBusqueda"),
                              QStringLiteral("Configurar ..."), tw(2450, 60, 1200, 330));
    // The mode panel is wider than the system's, and its check boxes take its width inside
    // the border: the longest caption needs it on the desktop's fonts.
    chkTipoBusqueda =
        control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkTipoBusqueda"), tw(75, 1020, 3600, 220));
    chkTipoBusqueda->setText(QStringLiteral("Buscar por campos directos"));
    chkExploraSecuencial =
        control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkExploraSecuencial"), tw(75, 1240, 3600, 220));
    chkExploraSecuencial->setText(QStringLiteral("Explorar secuencialmente"));
    chkOpciones2 = control<QCheckBox>(panelOpcionesBusqueda, QStringLiteral("chkOpciones2"), tw(75, 1460, 3600, 220));
    chkOpciones2->setText(QStringLiteral("Mostrar más opciones de búsqueda >>"));
    lbltipoBusqueda = etiqueta(panelBuscar, QStringLiteral("lbltipoBusqueda"), {}, tw(300, 2120, 3500, 240));
    lblFiltrosActivos = etiqueta(panelBuscar, QStringLiteral("lblFiltrosActivos"), {}, tw(4000, 2120, 5000, 240));
    lblMsgResultados = etiqueta(panelBuscar, QStringLiteral("lblMsgResultados"),
                                QStringLiteral("No se encontraron resultados ..."), tw(9200, 2120, 4000, 240));
    lblMsgResultados->setStyleSheet(QStringLiteral("color: rgb(192,0,0); font-weight: bold;"));
    lblMsgResultados->hide();

    const QRect entrada = tw(3850, 0, 8050, 1700);
    picPalabras = panel(picMovil, QStringLiteral("picPalabras"), entrada);
    etiqueta(picPalabras, QStringLiteral("Label1"), QStringLiteral("Expresión libre:"), tw(120, 120, 2000, 240));
    Buscar = control<QLineEdit>(picPalabras, QStringLiteral("Buscar"), tw(120, 400, 6540, 330));
    cmdBuscar = boton(picPalabras, QStringLiteral("cmdBuscar"), QStringLiteral("&Buscar"), tw(6780, 380, 1200, 380));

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
        lblMetadata[i] = etiqueta(picMetadata, QStringLiteral("lblMetadata(%1)").arg(i), {}, tw(60, 0, 2400, 240));
        lblMetadata[i]->setWordWrap(true);
    }
    QLabel *lblCaptura = etiqueta(picMetadata, QStringLiteral("lblCaptura"), QStringLiteral("Captura de registro:"),
                                  tw(60, 0, 2400, 240));
    QLabel *lblUltimaModificacion = etiqueta(picMetadata, QStringLiteral("lblUltimaModificacion"),
                                             QStringLiteral("Ultima modificación:"), tw(60, 0, 2400, 240));
    // One under another, each as high as its wrapped text, so that a long status or name
    // pushes the next line down instead of running over it; the panel is as high as the view.
    auto *historial = new QVBoxLayout(picMetadata);
    historial->setContentsMargins(tw(60), tw(60), tw(60), 0);
    historial->setSpacing(tw(60));
    for (QLabel *l : {lblMetadata[0], lblMetadata[1], lblMetadata[2], lblMetadata[3], lblCaptura, lblMetadata[4],
                      lblMetadata[5], lblUltimaModificacion, lblMetadata[6], lblMetadata[7]}) {
        if (l == lblCaptura || l == lblUltimaModificacion)
            historial->addSpacing(tw(120));
        historial->addWidget(l);
    }
    historial->addStretch();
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
    LblFichasM->setWordWrap(true);  // a long count takes more lines of the column, see AcomodaColumnaComandos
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

    // The places drawn, from which AcomodaLetra lays the window out for a larger font.
    QWidgetList dibujados{panelOpcionesBusqueda, picPalabras,       picCamposDirectos, picSecuencial,
                          picCamposMixtos,       picMovil,          picFalsa,          panelConfiguracion,
                          lbltipoBusqueda,       lblFiltrosActivos, lblMsgResultados,  picFichasPendientes,
                          picFichasNuevas};
    dibujados << Label12;
    // The browse bar and the view below it.
    dibujados << ToolCommand[0] << ToolCommand[1] << ToolCommand[2] << ToolCommand[3] << LabelActual << txtNumRegistro
              << cmdIraRegistro << cmdExpandir << cmdExpandir2 << pBAR1 << picDisplay;
    for (QWidget *panel : {static_cast<QWidget *>(panelOpcionesBusqueda), static_cast<QWidget *>(panelConfiguracion),
                           static_cast<QWidget *>(picSecuencial), static_cast<QWidget *>(picCamposMixtos),
                           static_cast<QWidget *>(picPalabras), static_cast<QWidget *>(picCamposDirectos),
                           picFichasPendientes, picFichasNuevas})
        dibujados << panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *c : std::as_const(dibujados))
        m_dibujados.insert(c, c->geometry());
}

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
    // The slide of the search options: a plain loop of positions, from where they rest to 750
    // twips left of there, not past the search area's edge.
    const int izquierda = qMax(0, m_reposoMovil - 750);
    if (visible)
        for (int x = m_reposoMovil; x >= izquierda; x -= 5)
            picMovil->move(tw(x), picMovil->y());
    else
        for (int x = izquierda; x <= m_reposoMovil; x += 5)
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
    // The menu bar as large as its titles need in the window's font, the search area and the
    // settings panel below it.
    menuBarra->setGeometry(QRect(QPoint(0, 0), menuBarra->sizeHint()));
    panelBuscar->move(panelBuscar->x(), menuBarra->height() + tw(60));
    panelConfiguracion->move(panelConfiguracion->x(), menuBarra->height() + tw(300));
    lblBarra->setGeometry(0, tw(H - 960), tw(W + 100), lblBarra->height());
    lblEstatusAcervo->move(lblEstatusAcervo->x(), tw(H - 960 + 60));
    panelBuscar->resize(tw(W - 800), tw(H - 1240) - menuBarra->height());
    const bool abajo = cmdExpandir2->text() == FlechaArriba;
    panelComandos1->setGeometry(abajo ? lugarResultadosAbajo() : panelBuscar->geometry());
    Image1->resize(tw(W + 200), Image1->height());
    Image2->resize(tw(W + 200), tw(H));
    // picBotones and cmdRegresar: with the rest of their column, in AcomodaTodo.
    cmdRegresar2->move(panelBuscar->width() - tw(2100), panelBuscar->height() - tw(980));
    for (QWidget *c : {picFalsa, picFichasPendientes, picFichasNuevas})
        c->move((panelBuscar->width() - c->width()) / 2, c->y());
    AcomodaTodo();
}

QRect G1BU_0::AreaLibre() const { return core::AreaLibre(this); }

QMargins G1BU_0::Marco() const { return MarcoDe(this); }

QRect G1BU_0::lugarResultadosAbajo() const
{
    return QRect(panelBuscar->x(), panelBuscar->y() + tw(2435) - tw(60) + m_bajaBusqueda, panelBuscar->width(),
                 panelBuscar->height() - tw(2165) - m_bajaBusqueda);
}

QList<core::Dibujado> G1BU_0::dibujados(const QWidgetList &controles) const
{
    QList<core::Dibujado> r;
    for (QWidget *c : controles)
        r.append({c, m_dibujados.value(c)});
    return r;
}

// The search options, the settings panel and the captions under the search options, for the
// window's font. In the design's 9 points, or less, the window stays as drawn (captions that a
// wider font does not fit are fitted as in every window, core/ui/ajuste_titulos.h). In a larger
// font each of their controls keeps its drawn place where that suffices and otherwise takes the
// room its caption needs, every list as wide as its longest item (as far as the window's least
// width lets the settings panel grow); the options box and the settings panel grow to hold them.
// The entry panels move right with the options box, and picMovil comes left into the room the
// search area leaves at its left; the captions under the options, and the results area below
// them, move down as far as the options grew, and the window's least height grows as much.
void G1BU_0::AcomodaLetra()
{
    constexpr double puntosDiseno = 9.0;
    const QFont fuente = font();
    const bool comoDibujada = QFontInfo(fuente).pointSizeF() <= puntosDiseno + 0.01;
    if (comoDibujada && m_comoDibujada)
        return;
    m_comoDibujada = comoDibujada;
    const int anchoMinimo = tw(14900);
    const QRect configuracion = m_dibujados.value(panelConfiguracion);
    // What a control needs for its caption, or a list for its longest item, in `letra`.
    const auto anchoEn = [&](const QFont &letra) -> core::Necesidad {
        return [&, letra](const QWidget *c) {
            if (comoDibujada)
                return 0;
            if (const auto *lista = qobject_cast<const QComboBox *>(c))
                return core::AnchoLista(lista, letra);
            return core::AnchoTitulo(c, letra);
        };
    };
    const auto altoEn = [&](const QFont &letra) -> core::Necesidad {
        return [&, letra](const QWidget *c) {
            if (comoDibujada)
                return 0;
            if (const auto *lista = qobject_cast<const QComboBox *>(c))
                return core::AltoLista(lista, letra);
            return core::AltoTitulo(c, letra);
        };
    };
    const core::Necesidad ancho = [&, enFuente = anchoEn(fuente)](const QWidget *c) {
        const int n = enFuente(c);
        return qobject_cast<const QComboBox *>(c)
                   ? qMin(n, m_dibujados.value(c).width() + anchoMinimo - tw(700) - configuracion.width())
                   : n;
    };
    const core::Necesidad alto = altoEn(fuente);

    // A panel's controls, and the panel grown as they did; in a larger font 4 px at the least
    // from its right and bottom edges, clear of its border. Returns how much it grew.
    const auto colocarPanel = [&](QWidget *panel, const core::Necesidad &anchoPanel,
                                  const QList<QList<const QWidget *>> &columnas,
                                  const core::Necesidad &altoPanel = {}) {
        const QWidgetList controles = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QSize crece = core::ColocarDibujados(dibujados(controles), anchoPanel, altoPanel ? altoPanel : alto, columnas);
        const QRect dibujo = m_dibujados.value(panel);
        if (!comoDibujada) {
            constexpr int margen = 4;
            for (const QWidget *c : controles)
                crece = crece.expandedTo(QSize(c->geometry().right() + 1 + margen, c->geometry().bottom() + 1 + margen)
                                         - dibujo.size());
        }
        panel->resize(dibujo.size() + crece);
        return crece;
    };
    // The window may widen as far as the screen's free area lets it; past that the captions of
    // a panel take the largest smaller font they fit in, as captions are stepped down.
    const QRect area = AreaLibre();
    // Maximised, or on its way to or from that, the window keeps the size and place the
    // window manager gives it.
    const bool suTamano = EnSuTamano(this, m_tamano);
    m_marco = Marco();
    const int libre = core::AnchoLibre(area, m_marco);
    const int anchoVentana = qMax(anchoMinimo, libre);
    const auto enLetraQueCabe = [&](QWidget *panel, const std::function<QSize(const QFont &)> &colocarEn,
                                    const std::function<bool(const QSize &)> &cabe) {
        const QFont letra = comoDibujada ? fuente : core::FuenteQueCabe(fuente, [&](const QFont &f) {
            return cabe(colocarEn(f));
        });
        const QSize crece = colocarEn(letra);
        PonerLetra(panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly), letra, fuente);
        return crece;
    };
    const QSize opciones = enLetraQueCabe(
        panelOpcionesBusqueda,
        [&](const QFont &letra) { return colocarPanel(panelOpcionesBusqueda, anchoEn(letra), {}, altoEn(letra)); },
        [&](const QSize &crece) {
            return crece.width() + m_dibujados.value(picMovil).width() + tw(1400) <= anchoVentana;
        });

    // The entry panels of the sequential browse and of the combined fields laid out as the
    // options are, the labels of a column as wide as the widest and the lists of a column at
    // one left edge. They may widen the entry panels as far as the window can widen.
    const QRect entrada = m_dibujados.value(picPalabras).translated(opciones.width(), 0);
    const int crecerEntrada = anchoVentana - tw(1400) - m_dibujados.value(picMovil).width() - opciones.width();
    const auto lista = [this](const char *nombre) -> const QWidget * { return findChild<QWidget *>(nombre); };
    const struct {
        MyFrame *panel;
        QList<QList<const QWidget *>> etiquetas, columnas;
    } entradas[] = {
        {picSecuencial,
         {{lista("lblOrdenar"), lista("lblTipoMatExpSec"), lista("lblBiblioExpSec")}},
         {{cboOrdenar, cboTipoMatExpSec, cboBiblioExpSec}, {txtNumReg, cmdExploraSec}}},
        {picCamposMixtos, {}, {{cboCampo1, cboCampo2}}},
    };
    QSize crecenEntradas(0, opciones.height());
    for (const auto &e : entradas)
        crecenEntradas = crecenEntradas.expandedTo(enLetraQueCabe(
            e.panel,
            [&](const QFont &letra) {
                return colocarPanel(e.panel, core::EnGrupos(anchoEn(letra), e.etiquetas), e.columnas, altoEn(letra));
            },
            [&](const QSize &crece) { return crece.width() <= crecerEntrada; }));
    // "Expresión libre:" whole in the window's font, the box and its button below it, their
    // widths as drawn: the panel grows no wider for them.
    const QWidget *expresion = picPalabras->findChild<QLabel *>(QStringLiteral("Label1"));
    crecenEntradas = crecenEntradas.expandedTo(
        QSize(0, colocarPanel(picPalabras, [&](const QWidget *c) { return c == expresion ? ancho(c) : 0; }, {})
                     .height()));
    for (MyFrame *p : {picPalabras, picCamposDirectos, picSecuencial, picCamposMixtos})
        p->setGeometry(entrada.adjusted(0, 0, crecenEntradas.width(), crecenEntradas.height()));
    picMovil->resize(m_dibujados.value(picMovil).size()
                     + QSize(opciones.width() + crecenEntradas.width(), crecenEntradas.height()));
    const int anchoFalsa = qMax(m_dibujados.value(picFalsa).width(), picMovil->width());
    m_reposoMovil = qMin(1550, core::aTwips(anchoFalsa - picMovil->width()));
    picMovil->move(tw(panelConfiguracion->isVisible() ? qMax(0, m_reposoMovil - 750) : m_reposoMovil), 0);
    // A control under a style sheet keeps the font size it had when the sheet was applied (the
    // sheet resolves its font against its parent's then, and a later font of the window passes
    // it by): in a larger font it is given the window's size, the sheet's weight kept.
    for (QWidget *c : {static_cast<QWidget *>(lblMsgResultados), static_cast<QWidget *>(lblEstatusAcervo),
                       static_cast<QWidget *>(lblBarra), static_cast<QWidget *>(picMarcada),
                       static_cast<QWidget *>(TxtMarcada)})
        c->setFont(comoDibujada ? QFont() : core::SoloTamano(fuente));
    // The height a caption needs in the window's font, at least as drawn.
    const auto altoTitulo = [&](const QWidget *c, int dibujado) {
        return comoDibujada ? dibujado : qMax(dibujado, core::AltoTitulo(c, fuente));
    };
    // The new records' notice as high as its text wrapped in the window's font.
    const QRect aviso = m_dibujados.value(Label12);
    const int altoAviso =
        comoDibujada ? aviso.height() : qMax(aviso.height(), AltoEnvuelto(Label12, fuente, aviso.width()));
    const bool primerLugar = picFichasNuevas->y() == picFichasPendientes->y();
    // picFalsa holds picMovil; the captions under it keep their widths, the notice of no
    // results as wide as it needs.
    m_bajaBusqueda = core::ColocarDibujados(
                         dibujados({picFalsa, lbltipoBusqueda, lblFiltrosActivos, lblMsgResultados, picFichasPendientes,
                                    picFichasNuevas}),
                         [&](const QWidget *c) {
                             return c == picFalsa                            ? anchoFalsa
                                    : c == lblMsgResultados && !comoDibujada ? core::AnchoTitulo(c, c->font())
                                                                             : 0;
                         },
                         [&](const QWidget *c) {
                             if (c == picFalsa)
                                 return picMovil->height();
                             if (c == picFichasNuevas)
                                 return m_dibujados.value(c).height() + altoAviso - aviso.height();
                             return qobject_cast<const QLabel *>(c) ? altoTitulo(c, 0) : 0;
                         })
                         .height();
    // Each notice's heading ("! Fichas pendientes de capturar !") whole in the window's font,
    // what lies under it as much lower; the notice as much higher.
    for (const auto &[avisoDe, encabezado] :
         {std::pair<QWidget *, const QWidget *>{picFichasPendientes, Label7}, {picFichasNuevas, Label11}})
        avisoDe->resize(avisoDe->width(),
                        m_dibujados.value(avisoDe).height()
                            + core::ColocarDibujados(
                                  dibujados(avisoDe->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)),
                                  [&](const QWidget *c) { return c == encabezado ? ancho(c) : 0; },
                                  [&](const QWidget *c) {
                                      return c == encabezado ? altoTitulo(c, 0) : c == Label12 ? altoAviso : 0;
                                  })
                                  .height());
    // The workflow notices lie under the results area as drawn, as much lower as the area
    // starts lower; the new records' notice keeps the first place where it took it.
    picFichasPendientes->move(picFichasPendientes->x(), m_dibujados.value(picFichasPendientes).y() + m_bajaBusqueda);
    picFichasNuevas->move(picFichasNuevas->x(), primerLugar ? picFichasPendientes->y()
                                                            : m_dibujados.value(picFichasNuevas).y() + m_bajaBusqueda);
    lblEstatusAcervo->resize(lblEstatusAcervo->width(), altoTitulo(lblEstatusAcervo, tw(260)));
    TxtMarcada->resize(TxtMarcada->width(), altoTitulo(TxtMarcada, tw(240)));
    picMarcada->resize(picMarcada->width(), TxtMarcada->height() + tw(160));
    // The notices under the view as high as their captions, the review notice as wide too.
    for (QLabel *l : {txtTipoMaterial, txtPendiente})
        l->resize(l->width(), altoTitulo(l, tw(240)));

    // The settings panel: its captions, its lists and each column of styles keep one width, the
    // columns of styles one left edge; "&Aceptar" stays right-aligned with the lists.
    QList<const QWidget *> etiquetas;
    for (const char *nombre : {"lblTipoMAT", "lblCamposBusqueda", "lblBiblioteca", "lblEstilo"})
        etiquetas << panelConfiguracion->findChild<QLabel *>(QLatin1String(nombre));
    const QList<QList<const QWidget *>> estilos = {{Option1[0], Option1[2], Option1[4]}, {Option1[1], Option1[3]}};
    enLetraQueCabe(
        panelConfiguracion,
        [&](const QFont &letra) {
            const core::Necesidad anchoPanel = [&, enLetra = anchoEn(letra)](const QWidget *c) {
                return qobject_cast<const QComboBox *>(c) ? qMin(enLetra(c), ancho(c)) : enLetra(c);
            };
            return colocarPanel(
                panelConfiguracion,
                core::EnGrupos(anchoPanel,
                               QList<QList<const QWidget *>>{etiquetas, {cboTipoMAT, cboCamposBusqueda, cboBiblioteca}}
                                   << estilos),
                estilos, altoEn(letra));
        },
        [&](const QSize &crece) { return configuracion.width() + crece.width() + tw(700) <= anchoVentana; });
    const int derecha = cboTipoMAT->geometry().right() - m_dibujados.value(cboTipoMAT).right();
    cmdAceptarConfiguracion->move(m_dibujados.value(cmdAceptarConfiguracion).x() + derecha,
                                  cmdAceptarConfiguracion->y());

    // The capture history is as wide as its headings need in the window's font, its lines
    // wrapping within it; the view beside it gives up as much.
    int historial = tw(2540);
    if (!comoDibujada)
        for (const char *nombre : {"lblCaptura", "lblUltimaModificacion"})
            historial =
                qMax(historial,
                     core::AnchoTitulo(picMetadata->findChild<QLabel *>(QLatin1String(nombre)), fuente) + 2 * tw(60));
    picMetadata->resize(historial, picMetadata->height());

    // The browse bar's controls as wide as their captions need, the progress bar ending where
    // drawn; the view below it moves down as far as the bar grew.
    core::ColocarDibujados(dibujados({ToolCommand[0], ToolCommand[1], ToolCommand[2], ToolCommand[3], LabelActual,
                                      txtNumRegistro, cmdIraRegistro, cmdExpandir, cmdExpandir2, pBAR1, picDisplay}),
                           ancho, alto);
    const QRect barra = m_dibujados.value(pBAR1);
    pBAR1->setGeometry(pBAR1->x(), pBAR1->y(), qMax(tw(600), barra.right() + 1 - pBAR1->x()), pBAR1->height());

    // The command column as wide as its widest caption needs in the window's font; the view
    // beside it gives up as much.
    const QList<QWidget *> columna = {cmdModificarFicha, cmdAgregarEjemplar, cmdBorrarFicha, cmdCrearNuevaFicha,
                                      cmdMarcar,         cmdRelacionadas,    cmdPendientes,  cmdFichasNuevas,
                                      cmdFichasHuecas,   cmdDesmarcarFichas, cmdRegresar,    cmdCancelar};
    int anchoColumna = tw(1900);
    if (!comoDibujada)
        for (const QWidget *c : columna)
            anchoColumna = qMax(anchoColumna, core::AnchoTitulo(c, fuente));
    m_creceColumna = anchoColumna - tw(1900);
    for (QWidget *c : columna)
        c->resize(anchoColumna, c->height());
    picContenedor->resize(anchoColumna, picContenedor->height());
    picBotones->resize(tw(1965) + m_creceColumna, picBotones->height());

    // The window stays within the screen's free area as it widens.
    setMinimumSize(std::max({anchoMinimo, anchoFalsa + tw(1400), panelConfiguracion->width() + tw(700)}),
                   tw(9200) + m_bajaBusqueda + m_creceCuenta);
    // One widened before its frame was known gives back what the frame takes.
    if (suTamano && isVisible() && width() > minimumWidth() && width() > libre)
        resize(qMax(minimumWidth(), libre), height());
    if (suTamano)
        DentroDelArea(this, area, m_marco);
    if (suTamano || !isVisible())
        m_tamano = size();
    AcomodaResize();
}

// The command column at the right of the results area: the action buttons at its top,
// "Regresar" near its bottom, and beside them the marked badge, the count of marked records
// and "Desmarcar fichas". It is placed on every change of the area, the switches of the
// expand buttons included, and of the count, so nothing of it is left outside the area,
// over the view or cut.
void G1BU_0::AcomodaColumnaComandos()
{
    const int x = panelComandos1->width() - tw(2100) - m_creceColumna;
    picBotones->move(x, picBotones->y());
    cmdRegresar->move(x, panelComandos1->height() - tw(980));
    // The badge stands at the view's top right corner, just left of the column, and holds its
    // number whole: a number wider than its design box widens the badge to the left.
    const int numero = qMax(tw(480), TxtMarcada->fontMetrics().horizontalAdvance(TxtMarcada->text()) + 1);
    TxtMarcada->resize(numero, TxtMarcada->height());
    picMarcada->setGeometry(x - tw(200) - numero - tw(120), picMarcada->y(), numero + tw(120), picMarcada->height());
    // The count is as wide as the column and as high as its text, which wraps in the window's
    // font. The count and its button go together just above "Regresar" when the column has
    // room for them below its last action button; at the smallest heights the count keeps
    // the room between that button and "Regresar", its font made smaller until its lines fit
    // there, and the button goes just below "Regresar".
    const int separacion = tw(60);
    const int finBotones = picBotones->y() + picBotones->childrenRect().bottom() + 1;
    const int hueco = cmdRegresar->y() - finBotones;
    const int ancho = picBotones->width();
    QFont letra = panelComandos1->font();
    int alto = AltoEnvuelto(LblFichasM, letra, ancho);
    // In a larger font a shown count keeps the window's font: the window's least height grows
    // by what the column lacks for it.
    const int falta = alto < 0 ? 0 : alto + cmdDesmarcarFichas->height() + 3 * separacion - hueco;
    if (!LblFichasM->isHidden() && CreceAlto(falta))
        return;
    if (alto >= 0 && hueco >= alto + cmdDesmarcarFichas->height() + 3 * separacion) {
        cmdDesmarcarFichas->move(x, cmdRegresar->y() - separacion - cmdDesmarcarFichas->height());
        LblFichasM->setGeometry(x, cmdDesmarcarFichas->y() - separacion - alto, ancho, alto);
    } else {
        while ((alto < 0 || alto > hueco) && FuenteMenor(letra))
            alto = AltoEnvuelto(LblFichasM, letra, ancho);
        alto = qMax(alto, 0);
        LblFichasM->setGeometry(x, finBotones + qMax(0, hueco - alto) / 2, ancho, alto);
        cmdDesmarcarFichas->move(x, cmdRegresar->y() + cmdRegresar->height() + separacion);
    }
    // The window's own font is inherited again once the count fits in it.
    if (letra == panelComandos1->font()) {
        if (LblFichasM->testAttribute(Qt::WA_SetFont))
            LblFichasM->setFont(QFont());
    } else if (LblFichasM->font() != letra) {
        LblFichasM->setFont(letra);
    }
}

// In a larger font, the window's least height grown by `falta` pixels that a caption lacks at
// the height it has, and the window laid out again (as high as the new least when lower);
// false, and nothing done, when nothing lacks, in the design's font or while growing already.
bool G1BU_0::CreceAlto(int falta)
{
    if (m_comoDibujada || falta <= 0 || m_creceLaCuenta)
        return false;
    const int menor = height() + falta;
    m_creceCuenta += menor - minimumHeight();
    const QScopedValueRollback<bool> creciendo(m_creceLaCuenta, true);
    const bool suTamano = EnSuTamano(this, m_tamano);
    setMinimumHeight(menor);
    if (suTamano)
        m_tamano = size();
    AcomodaResize();
    return true;
}

void G1BU_0::AcomodaTodo()
{
    panelConfiguracion->move(panelBuscar->width() - panelConfiguracion->width() + tw(100), panelConfiguracion->y());
    AcomodaColumnaComandos();
    // Below the browse bar, which sits under the panel's header.
    picDisplay->resize(qMax(tw(600), panelComandos1->width() - tw(2400) - m_creceColumna),
                       qMax(tw(600), panelComandos1->height() - tw(480) - (picDisplay->y() - tw(360))));
    const bool metadatos = !picMetadata->isHidden();
    const int ancho = picDisplay->width() - (metadatos ? picMetadata->width() + tw(2600) - tw(2540) : tw(60));
    WebBrowser1->setGeometry(tw(30), tw(30), qMax(tw(300), ancho), qMax(tw(300), picDisplay->height() - tw(500)));
    picMetadata->setGeometry(picDisplay->width() - picMetadata->width() - tw(30), tw(30), picMetadata->width(),
                             WebBrowser1->height());
    // The capture history's wrapped lines each whole.
    if (metadatos
        && CreceAlto(picMetadata->layout()->totalHeightForWidth(picMetadata->width()) - picMetadata->height()))
        return;
    const int y = WebBrowser1->y() + WebBrowser1->height() + tw(60);
    txtTipoMaterial->setGeometry(tw(30), y, qMax(tw(300), WebBrowser1->width() - tw(850)), txtTipoMaterial->height());
    // The review notice as wide as its caption needs in a larger font.
    txtPendiente->resize(m_comoDibujada ? tw(4000)
                                        : qMax(tw(4000), core::AnchoTitulo(txtPendiente, panelComandos1->font())),
                         txtPendiente->height());
    txtPendiente->move(picDisplay->width() - tw(300) - txtPendiente->width(), y);
}

}  // namespace q9::search::ui
