/*
 * Runs the window that searches a Z39.50 server, lists a page of the records found and imports the
 * selected one into a chosen library. Search, next and previous all end in Buscar, which reads the
 * configured server, connects, repeats the whole query, fetches one page and disconnects, so a
 * page turn costs a new connection. The page's records are kept in the session's view and raw
 * arrays, indexed by list row, and Importar reads them back from there. Paging rests on
 * InicioPagina, UltimaFichaPagina, TotalResultadosZ and ConsultaAnterior, which a successful
 * search sets. While m_buscando is set, the button handlers that would start other work return at
 * once.
 */
#include "interchange/ui/frm_z3950cliente.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/utilidades_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "interchange/errores_z3950.h"
#include "interchange/fichas_z3950.h"
#include "interchange/sesion_interchange.h"
#include "interchange/ui/configurar_z.h"
#include "interchange/z3950.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace q9::interchange::ui {

using core::Botones;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

const QString Formulario = QStringLiteral("FrmZ3950cliente");
const QString TextoBuscar = QStringLiteral("&Buscar");
// This caption and TextoTerminar also act as state: cmdBuscar_Click and cmdTerminar_Click compare
// the button's text with them to decide what a click does. Setting a button's text anywhere else
// therefore changes its behaviour.
const QString TextoNuevaBusqueda = QStringLiteral("Nueva búsqueda");
const QString TextoTerminar = QStringLiteral("&Terminar");
const QString SinServidor = QStringLiteral("[No  existe un servidor Z39.50 definido]");
const QString LigaAgencia = QStringLiteral("https://www.loc.gov/z3950/agency/");

constexpr int MaxPorPagina = 100;
constexpr int PorPaginaOmision = 5;

// The number a text starts with (blanks before it skipped); 0 without digits.
qint64 NumeroInicial(const QString &texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' '))
        ++i;
    // The value is capped at 1000000000 on each step, so a long run of digits cannot overflow and
    // the result also fits the qint32 casts made by callers. For example, "  210/x" gives 210,
    // while "x210" gives 0.
    qint64 n = 0;
    for (; i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'); ++i)
        n = qMin<qint64>(n * 10 + (texto.at(i).unicode() - '0'), 1000000000);
    return n;
}

struct ServidorZ {
    QString host;
    qint64 puerto = 210;
    QString base = QStringLiteral("Default");
};

// The server of the session value: host, port and base, and the records per page when the
// value names them (left as given otherwise).
ServidorZ LeeServidor(const QString &valor, qint32 &porPagina)
{
    ServidorZ s;
    const int dosPuntos = int(valor.indexOf(QLatin1Char(':')));
    const int diagonal = int(valor.indexOf(QLatin1Char('/')));
    // Full form, traced with "host:210/Default<Central>25##": the host is "host" and resto is
    // "210/Default<Central>25##". The port is then read up to the slash as 210, the base is cut at
    // "<" to "Default", and the text after ">" gives 25 records per page.
    if (dosPuntos >= 0 && diagonal >= 0) {
        s.host = valor.left(dosPuntos);
        const QString resto = valor.mid(dosPuntos + 1);
        // The slash is looked for again after the colon, because the test above only proves that
        // there is one somewhere in the value. Without one here the base is left empty.
        const int d = int(resto.indexOf(QLatin1Char('/')));
        s.puerto = NumeroInicial(d < 0 ? resto : resto.left(d));
        s.base = d < 0 ? QString() : resto.mid(d + 1);
        const int menor = int(s.base.indexOf(QLatin1Char('<')));
        if (menor >= 0)
            s.base = s.base.left(menor).trimmed();
        const int mayor = int(resto.indexOf(QLatin1Char('>')));
        // The ## marks are removed before reading, since a mark in front of the digits would make
        // NumeroInicial return 0. A value without ">" leaves porPagina untouched, but one with ">"
        // and no digits sets it to 0, which Buscar then replaces.
        if (mayor >= 0)
            porPagina = qint32(NumeroInicial(resto.mid(mayor + 1).remove(QStringLiteral("##"))));
    } else if (diagonal >= 0) {
        s.host = valor.left(diagonal);
        s.base = valor.mid(diagonal + 1);
    } else if (dosPuntos >= 0) {
        s.host = valor.left(dosPuntos);
        s.puerto = NumeroInicial(valor.mid(dosPuntos + 1));
    } else {
        s.host = valor;
    }
    return s;
}

// Pads or cuts to exactly the given width, so the columns of the result list line up in its
// fixed-width font whatever the length of the data.
QString Columna(const QString &texto, int ancho) { return texto.leftJustified(ancho, QLatin1Char(' '), true); }

// Two digits at least: 7 becomes "07", while 100 keeps its three.
QString Posicion(qint32 p) { return QString::number(p).rightJustified(2, QLatin1Char('0')); }

QFrame *Marco(QWidget *padre, const QString &nombre, const QRect &lugar)
{
    auto *f = Poner(new QFrame(padre), nombre, lugar);
    f->setFrameShape(QFrame::StyledPanel);
    // The frame must paint its own background: a plain child widget lets its parent show through,
    // and the display frame is meant to hide the expression field beneath it.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, Qt::white);
    f->setPalette(p);
    return f;
}

}  // namespace

FrmZ3950cliente::FrmZ3950cliente(QWidget *parent) : QDialog(parent)
{
    setObjectName(Formulario);
    setWindowTitle(QStringLiteral("QUIRVA9"));
    core::DialogoFijo(this, 11415, 8520);
    setFont(QFont(QStringLiteral("Tahoma"), 9.75));

    fraConsulta = Marco(this, QStringLiteral("fraConsulta"), tw(120, 120, 11175, 1260));
    lblServidor = Etiqueta(fraConsulta, QStringLiteral("lblServidor"), SinServidor, tw(240, 120, 10695, 285));
    lblServidor->setFont(QFont(QStringLiteral("Tahoma"), 9.75, QFont::Bold));
    lblExpresionTitulo = Etiqueta(fraConsulta, QStringLiteral("lblExpresionTitulo"), QStringLiteral("Expresión:"),
                                  tw(240, 660, 1095, 285));
    Text1 = Poner(new QLineEdit(fraConsulta), QStringLiteral("Text1"), tw(1380, 615, 7815, 345));
    CmdBuscar =
        Poner(new core::MyButton(TextoBuscar, fraConsulta), QStringLiteral("CmdBuscar"), tw(9375, 555, 1680, 450));
    // Laid over the expression label and field, and created after them so that it is on top.
    // Showing it replaces the input with the summary of the last search; the search button lies to
    // its right and stays reachable.
    display = Marco(fraConsulta, QStringLiteral("display"), tw(120, 480, 9135, 705));
    display->setFrameShape(QFrame::NoFrame);
    lblDeLaExpresion = Etiqueta(display, QStringLiteral("lblDeLaExpresion"), QStringLiteral("De la expresión:"),
                                tw(120, 60, 1500, 285));
    lblExpresion = Etiqueta(display, QStringLiteral("lblExpresion"), QString(), tw(1680, 60, 7335, 285));
    lblExpresion->setFont(QFont(QStringLiteral("Tahoma"), 9.75, QFont::Bold));
    lblExpresion->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    Label9 = Etiqueta(display, QStringLiteral("Label9"), QString(), tw(120, 390, 8895, 285));
    display->hide();

    fraResultados = Marco(this, QStringLiteral("fraResultados"), tw(120, 1440, 11175, 5340));
    const QFont courier(QStringLiteral("Courier New"), 8.25);
    lblEncabezado = Etiqueta(
        fraResultados, QStringLiteral("lblEncabezado"),
        QStringLiteral(" Núm.            Clasificación LC                                          Título            "
                       "                                               Autor"),
        tw(120, 90, 10935, 255));
    lblEncabezado->setFont(QFont(QStringLiteral("Tahoma"), 8.25));
    Encontrados = Poner(new QListWidget(fraResultados), QStringLiteral("Encontrados"), tw(120, 360, 10935, 3480));
    Encontrados->setFont(courier);
    cmdPrevious = Poner(new QPushButton(QStringLiteral("<<"), fraResultados), QStringLiteral("cmdPrevious"),
                        tw(120, 3900, 615, 375));
    lblMensaje = Etiqueta(fraResultados, QStringLiteral("lblMensaje"), QString(), tw(855, 3945, 9465, 285));
    lblMensaje->setAlignment(Qt::AlignCenter);
    cmdNext = Poner(new QPushButton(QStringLiteral(">>"), fraResultados), QStringLiteral("cmdNext"),
                    tw(10440, 3900, 615, 375));
    // Enter in the expression must not page.
    cmdPrevious->setAutoDefault(false);
    cmdNext->setAutoDefault(false);
    lblBibliotecas = Etiqueta(fraResultados, QStringLiteral("lblBibliotecas"),
                              QStringLiteral("Las fichas se asociarán a:"), tw(120, 4560, 2280, 285));
    cboBibliotecas = Poner(new QComboBox(fraResultados), QStringLiteral("cboBibliotecas"), tw(2460, 4500, 5955, 345));
    EjemplaresFicha = Poner(new core::MyButton(QStringLiteral("&Importar ficha"), fraResultados),
                            QStringLiteral("EjemplaresFicha"), tw(8595, 4440, 2460, 450));
    // Stays disabled until Encontrados_Click finds both a selected record and a chosen library.
    EjemplaresFicha->setEnabled(false);
    // The help viewer has the full size of fraResultados and is raised above its siblings, so
    // hiding it uncovers the result list and showing it covers the list again. No other widget of
    // the frame needs toggling.
    WebBrowser1 = Poner(new core::VisorHTML(fraResultados), QStringLiteral("WebBrowser1"), tw(0, 0, 11175, 5340));
    WebBrowser1->raise();

    MyFrame1 = Poner(new core::MyFrame(this), QStringLiteral("MyFrame1"), tw(120, 6900, 11175, 1080));
    CmdConfig = Poner(new core::MyButton(QStringLiteral("&Configurar servidor"), MyFrame1), QStringLiteral("CmdConfig"),
                      tw(5895, 480, 2520, 450));
    cmdTerminar = Poner(new core::MyButton(QStringLiteral("&Regresar"), MyFrame1), QStringLiteral("cmdTerminar"),
                        tw(8535, 480, 2520, 450));
    EstadoLbl = Etiqueta(this, QStringLiteral("EstadoLbl"), QString(), tw(120, 8100, 11175, 300));
    EstadoLbl->setFrameShape(QFrame::Panel);
    EstadoLbl->setFrameShadow(QFrame::Sunken);

    // A client must exist before anything can ask Ocupada, which dereferences it without a check.
    PonerCliente(std::make_unique<ClienteZ3950>());

    connect(Text1, &QLineEdit::textChanged, this, &FrmZ3950cliente::Text1_Change);
    connect(CmdBuscar, &core::MyButton::clicked, this, &FrmZ3950cliente::cmdBuscar_Click);
    connect(cmdNext, &QPushButton::clicked, this, &FrmZ3950cliente::cmdNext_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &FrmZ3950cliente::cmdPrevious_Click);
    connect(Encontrados, &QListWidget::itemSelectionChanged, this, &FrmZ3950cliente::Encontrados_Click);
    connect(cboBibliotecas, &QComboBox::currentIndexChanged, this, &FrmZ3950cliente::cboBibliotecas_Click);
    connect(EjemplaresFicha, &core::MyButton::clicked, this, &FrmZ3950cliente::EjemplaresFicha_Click);
    connect(CmdConfig, &core::MyButton::clicked, this, &FrmZ3950cliente::CmdConfig_Click);
    connect(cmdTerminar, &core::MyButton::clicked, this, &FrmZ3950cliente::cmdTerminar_Click);
    connect(WebBrowser1, &core::VisorHTML::anchorClicked, this, &FrmZ3950cliente::AlPulsarAyuda);
    core::CentrarEnPantalla(this);
    // Comes last because filling the combo can fire cboBibliotecas_Click, which uses the list and
    // the import button; every widget has to exist by then.
    Form_Load();
}

FrmZ3950cliente::~FrmZ3950cliente() = default;

void FrmZ3950cliente::PonerCliente(std::unique_ptr<ClienteZ3950> cliente)
{
    // Takes ownership and drops the previous client. The argument must not be null, as the next
    // line dereferences it. The status callback is set again here because it belongs to the client
    // object, not to the window.
    m_cliente = std::move(cliente);
    m_cliente->Estado = [this](const QString &texto) { EstadoLbl->setText(texto); };
}

// Two conditions, since the client may be waiting on its own account; reject and closeEvent use
// both, whereas the button handlers test m_buscando alone.
bool FrmZ3950cliente::Ocupada() const { return m_buscando || m_cliente->Esperando(); }

void FrmZ3950cliente::Form_Load()
{
    AtrapaErrorZ3950(QStringLiteral("Form_Load"), Formulario, [this] {
        core::AplicarTemaPanel(MyFrame1, QStringLiteral("Importar con Z39.50"), true, false);
        core::AplicarTemaBotones(this);
        core::ConsultaComboDatos consulta;
        consulta.Campos = QStringLiteral("idbiblioteca, nombre ");
        consulta.Tabla = QStringLiteral("catalogos.bibliotecas");
        consulta.Orden = QStringLiteral("idbiblioteca");
        if (core::LlenarComboTabla(consulta, cboBibliotecas, QStringLiteral("  < Seleccione la biblioteca destino >")))
            cboBibliotecas->setCurrentIndex(0);
        // The page size used when the server's value names none; Buscar copies it before reading
        // that value.
        sesionInterchange().NumResultadosZ3950 = 20;
        InicioPagina = 1;
        m_ayudaConsulta = false;
        m_ayudaConexion = false;
        MostrarAyuda();
    });
}

QString FrmZ3950cliente::PaginaAyuda() const
{
    QString h = QStringLiteral(
        "<html><head><title>Untitled</title></head>"
        "<body style=\"font-family: Verdana, Arial, Tahoma; font-size: 9pt;\">"
        "<p><b>Importación por Z39.50</b></p>"
        "<p>Z39.50 es un protocolo cliente/servidor para la recuperación de información, que permite la "
        "interconexión de los sistemas de bibliotecas.</p>"
        "<p>Con esta herramienta de QUIRVA9 usted puede buscar y descargar registros bibliográficos en formato "
        "ISO 2709 de las fuentes que ofrecen servidores Z39.50.</p>");
    // The page is rebuilt whole from the two flags. Each section is either a link that opens it or
    // its text under a link that closes it, and the fragments written here must match those tested
    // in AlPulsarAyuda.
    if (m_ayudaConsulta)
        h += QStringLiteral(
            "<p><a href=\"#consulta-cerrar\"><b>Para realizar una búsqueda</b></a></p>"
            "<p>Escriba una palabra o frase en el campo Expresión y presione el botón \"Buscar\". Puede usar "
            "operadores booleanos; por ejemplo, para buscar dos palabras a la vez únalas con \"*\": "
            "<i>CIEN*SOLEDAD</i>.</p>"
            "<p>Para agregar un registro a su acervo, selecciónelo en la lista de resultados y presione el botón "
            "\"Importar titulo\".</p>");
    else
        h += QStringLiteral("<p><a href=\"#consulta-abrir\">Mostrar como hacer una consulta</a></p>");
    if (m_ayudaConexion)
        h += QStringLiteral("<p><a href=\"#conexion-cerrar\"><b>Para conectarse a servidores Z39.50</b></a></p>"
                            "<p>Se necesitan los siguientes parámetros:</p>"
                            "<ul><li>el nombre del servidor o su dirección IP;</li>"
                            "<li>el número de puerto;</li>"
                            "<li>el nombre de la base de datos; si no lo conoce, se usa \"default\".</li></ul>"
                            "<p>Capture estos datos con el botón \"Configurar\".</p>");
    else
        h += QStringLiteral(
            "<p><a href=\"#conexion-abrir\">Mostrar como configurar la conexión al servidor Z39.50</a></p>");
    h += QStringLiteral("<p>El protocolo es mantenido por la Agencia de Mantenimiento de Z39.50 (Z39.50 Maintenance "
                        "Agency), a cargo de la Biblioteca del Congreso: <a href=\"")
         + LigaAgencia + QStringLiteral("\">Z39.50 Maintenance Agency</a>.</p></body></html>");
    return h;
}

void FrmZ3950cliente::MostrarAyuda()
{
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    WebBrowser1->EstablecerHtml(PaginaAyuda());
}

// The help page's sections fold and unfold through its local links; the others open with
// the desktop (the viewer does that).
void FrmZ3950cliente::AlPulsarAyuda(const QUrl &url)
{
    // The page's own links are a bare fragment such as "#consulta-abrir", with neither scheme nor
    // path, so anything carrying one of them is left to the viewer.
    if (!url.scheme().isEmpty() || !url.path().isEmpty())
        return;
    const QString ancla = url.fragment();
    // The ending of the fragment carries the new state: "consulta-abrir" sets the flag and
    // "consulta-cerrar" clears it. An unknown fragment returns before the page is drawn again.
    if (ancla == QLatin1String("consulta-abrir") || ancla == QLatin1String("consulta-cerrar"))
        m_ayudaConsulta = ancla.endsWith(QLatin1String("abrir"));
    else if (ancla == QLatin1String("conexion-abrir") || ancla == QLatin1String("conexion-cerrar"))
        m_ayudaConexion = ancla.endsWith(QLatin1String("abrir"));
    else
        return;
    WebBrowser1->EstablecerHtml(PaginaAyuda());
}

void FrmZ3950cliente::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Activation: at the first showing (the return from the server list calls it itself).
    if (!m_activada) {
        m_activada = true;
        // Queued with a zero delay so that the first showing finishes before Form_Activate runs,
        // as that may open a message box and would otherwise hold up the show event.
        QTimer::singleShot(0, this, &FrmZ3950cliente::Form_Activate);
    }
}

void FrmZ3950cliente::Form_Activate()
{
    const QString &servidores = core::config().ServidoresZ3950;
    const int menor = int(servidores.indexOf(QLatin1Char('<')));
    // A configured server carries its display name between "<" and ">", so a value without "<"
    // counts as no server at all and the search button is disabled.
    if (menor < 0) {
        sesionInterchange().HayServidorZ3950 = false;
        CmdBuscar->setEnabled(false);
        core::dialogos().Mensaje(QStringLiteral("Es necesario capturar al menos un servidor Z39.50"), Botones::Aceptar,
                                 Icono::Informacion);
        return;
    }
    const int mayor = int(servidores.indexOf(QLatin1Char('>')));
    // Also covers a missing ">", where mayor is -1. Past this point the name between the marks can
    // be cut out: "host:210/Default<Central>25##" shows "Central".
    if (mayor <= menor) {
        MensajeErrorZ3950(5, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                          QStringLiteral("Form_Activate"), Formulario);
        return;
    }
    lblServidor->setText(servidores.mid(menor + 1, mayor - menor - 1));
}

void FrmZ3950cliente::Text1_Change()
{
    if (sesionInterchange().HayServidorZ3950)
        CmdBuscar->setEnabled(!Text1->text().isEmpty());
}

void FrmZ3950cliente::NuevaBusqueda()
{
    // Puts the window back to entering an expression without touching the network: the help covers
    // the old results, the expression field is uncovered, and the start goes back to record 1.
    WebBrowser1->show();
    InicioPagina = 1;
    sesionInterchange().InicioZ3950 = 1;
    CmdBuscar->setText(TextoBuscar);
    EjemplaresFicha->setEnabled(false);
    display->hide();
    Text1->selectAll();
    Text1->setFocus();
}

void FrmZ3950cliente::cmdBuscar_Click()
{
    // The client's waits can let further events in, so a second request must be turned away while
    // one is running.
    if (m_buscando)
        return;
    // After a run the button reads as a new search, and a click only resets the window. A page
    // turn arrives through this same method with Paginando set, which lets it go on to Buscar.
    if (CmdBuscar->text() == TextoNuevaBusqueda && !Paginando) {
        NuevaBusqueda();
        return;
    }
    m_buscando = true;
    AtrapaErrorZ3950(QStringLiteral("cmdBuscar_Click"), Formulario, [this] { Buscar(); });
    // Buscar disables the window and has several early returns, so the restoring is done here,
    // once for all of them. The new-search caption is set after a failed run too.
    m_buscando = false;
    setEnabled(true);
    CmdBuscar->setText(TextoNuevaBusqueda);
    CmdBuscar->setEnabled(true);
    EstadoLbl->clear();
}

void FrmZ3950cliente::Buscar()
{
    core::RelojMientras reloj;
    SesionInterchange &s = sesionInterchange();
    CmdBuscar->setEnabled(false);
    cmdTerminar->setText(QStringLiteral("Cancelar"));
    setEnabled(false);
    const QString expresion = Text1->text();

    const QString valor = core::config().ServidoresZ3950;
    Label9->setText(QStringLiteral("Conectando con ") + valor + QStringLiteral("..."));
    // Starts from the session default, 20, which LeeServidor overwrites through its reference
    // argument if the value names another number.
    s.RegistrosPaginaZ3950 = s.NumResultadosZ3950;
    const ServidorZ servidor = LeeServidor(valor, s.RegistrosPaginaZ3950);
    // Pages of 1 to 100 records; anything else gives the smallest choice of the list.
    if (s.RegistrosPaginaZ3950 < 1 || s.RegistrosPaginaZ3950 > MaxPorPagina)
        s.RegistrosPaginaZ3950 = PorPaginaOmision;
    s.HostZ3950 = servidor.host;
    s.BaseDatosZ3950 = servidor.base;
    // Only the server gets this normalized form; the window shows the text as typed, and
    // ConsultaAnterior stores it that way for PaginarA to compare.
    const QString consulta = DepuraConsultaZ(MayusculasSinAcentosZ(expresion), QStringLiteral("*"));

    qint32 inicio = 1;
    // The flag is used up here, before the checks that can refuse the search, so a failed page
    // turn does not leave the next search starting in the middle.
    if (Paginando) {
        inicio = InicioPagina;
        Paginando = false;
    }

    // The query and base are checked before connecting, so an over-long request is refused without
    // opening a connection.
    if (!ConsultaCabeZ3950(consulta, servidor.base)) {
        core::dialogos().Mensaje(MensajeLimitesZ3950);
        Label9->setText(MensajeLimitesZ3950);
        return;
    }
    // The range must be tested before the cast to quint16, which would silently wrap: 65746 would
    // turn into port 210. A port text without digits arrives here as 0 and is refused as well.
    if (servidor.puerto < 1 || servidor.puerto > 65535) {
        core::dialogos().Mensaje(QStringLiteral("No se pudo conectar al servidor ") + servidor.host + QLatin1Char(':')
                                 + QString::number(servidor.puerto));
        Label9->setText(QStringLiteral("No se pudo conectar al servidor..."));
        return;
    }
    s.PuertoZ3950 = quint16(servidor.puerto);

    if (!m_cliente->InicializaZ3950(servidor.host, s.PuertoZ3950)) {
        Label9->setText(QStringLiteral("No se pudo conectar al servidor..."));
    } else {
        inicio = qMax(inicio, 1);
        Label9->setText(QStringLiteral("Conectado. Buscando..."));
        const qint32 total = m_cliente->BuscaZ3950(consulta, servidor.base);
        // Zero and negative totals are treated alike: the old list is cleared, the help returns,
        // and the server's diagnostic is added to the label when there is one.
        if (total < 1) {
            WebBrowser1->show();
            Encontrados->clear();
            const QString diagnostico = m_cliente->Diagnostico();
            Label9->setText(
                QStringLiteral("No se encontró información")
                + (diagnostico.isEmpty() ? QString() : QStringLiteral(" (") + diagnostico + QLatin1Char(')')));
            core::dialogos().Mensaje(QStringLiteral("No se encontró información..."), Botones::Aceptar,
                                     Icono::Exclamacion, QStringLiteral("Consultas"));
        } else {
            WebBrowser1->hide();
            display->show();
            lblExpresion->setText(Text1->text());
            RecuperarFichasZ(inicio, total);
            // From here on InicioPagina holds the number of records before the page, not its first
            // record: 0 for the first page, 20 for a page that starts at 21. cmdNext_Click and
            // cmdPrevious_Click count on this.
            InicioPagina = inicio - 1;
            TotalResultadosZ = total;
            ConsultaAnterior = Text1->text();
            cmdTerminar->setText(TextoTerminar);
        }
    }
    EstadoLbl->setText(QStringLiteral("Desconectando de ") + servidor.host + QStringLiteral(" ..."));
    // Reached after a failed connection or an empty result too, so Cierra follows every attempt to
    // connect.
    m_cliente->Cierra();
    EstadoLbl->setText(QStringLiteral("Desconectado de ") + servidor.host + QStringLiteral(" ..."));
}

void FrmZ3950cliente::RecuperarFichasZ(qint32 inicio, qint32 total)
{
    SesionInterchange &s = sesionInterchange();
    Encontrados->clear();
    s.InicioZ3950 = inicio;
    // The last page may be short: starting at 41 with 20 per page and 45 records found, it ends at
    // 45 instead of 60.
    const qint32 ultima = qMin(inicio + s.RegistrosPaginaZ3950 - 1, total);
    Label9->setText(QStringLiteral("Se encontraron  ") + QString::number(total) + QStringLiteral(" registros"));
    int j = 0;
    // p is the record's number in the server's result and j its place on the page. The loop also
    // stops at the size of the session's array, so j stays a valid index.
    for (qint32 p = inicio; p <= ultima && j < s.FichasVistaZ3950.size(); ++p, ++j) {
        lblMensaje->setText(QStringLiteral("Descargando ") + QString::number(p) + QStringLiteral(" de ")
                            + QString::number(ultima));
        QString error;
        QByteArray crudo;
        const QString vista = m_cliente->PresentaFichaZ3950(p, error, crudo);
        // A view of four characters or fewer counts as a failed fetch.
        if (vista.size() > 4) {
            s.FichasVistaZ3950[j] = vista;
            s.FichasISOZ3950[j] = crudo;
            // The tag strings run three-digit MARC tags together without separators: "050082090"
            // stands for 050, 082 and 090. The three columns follow the heading's order of
            // classification, title and author.
            Encontrados->addItem(
                Posicion(p) + QStringLiteral("  ")
                + Columna(PrimerContenidoTags(QStringLiteral("050082090"), vista), 20) + QStringLiteral("  ")
                + Columna(PrimerContenidoTags(QStringLiteral("245"), vista), 35) + QStringLiteral("  ")
                + Columna(PrimerContenidoTags(QStringLiteral("100110111700130240"), vista), 33) + QLatin1Char(' '));
        } else {
            // A failed record empties its slot and still gets a row, so list rows and array
            // positions stay in step and Importar can recognize the failure by the empty view.
            // Leaving the old contents would let a record of the previous page be imported under
            // this row.
            s.FichasVistaZ3950[j].clear();
            s.FichasISOZ3950[j].clear();
            // The text about the 100-record limit appears only when the client gave no error of
            // its own and the record is beyond number 100.
            if (!error.isEmpty() || p <= 100)
                Label9->setText(error);
            else
                Label9->setText(QStringLiteral(
                    "..No se pueden recuperar mas de 100 regs., pruebe con una búsqueda más específica"));
            Encontrados->addItem(Posicion(p) + QStringLiteral("  ... error: no se recuperó registro "));
        }
    }
    UltimaFichaPagina = ultima;
}

void FrmZ3950cliente::PaginarA(qint32 inicio)
{
    InicioPagina = inicio;
    // Paging makes sense only for the expression that produced the current results. If the text
    // has changed, the flag stays false and cmdBuscar_Click resets the window for a new search
    // instead.
    Paginando = Text1->text() == ConsultaAnterior;
    cmdBuscar_Click();
}

void FrmZ3950cliente::cmdNext_Click()
{
    if (m_buscando)
        return;
    // InicioPagina counts the records before this page, so with 20 per page the first page gives 0
    // + 20 + 1 = 21 and the second 20 + 20 + 1 = 41. With 40 records found, 41 is past the end and
    // only beeps.
    const qint32 siguiente = InicioPagina + sesionInterchange().RegistrosPaginaZ3950 + 1;
    if (siguiente > TotalResultadosZ) {
        core::dialogos().Beep();
        return;
    }
    PaginarA(siguiente);
}

void FrmZ3950cliente::cmdPrevious_Click()
{
    if (m_buscando)
        return;
    const qint32 porPagina = sesionInterchange().RegistrosPaginaZ3950;
    // On the first page InicioPagina is 0, so there is nothing before it. The test on porPagina
    // also protects the remainder below from a division by zero.
    if (InicioPagina < 2 || sesionInterchange().InicioZ3950 < 2 || porPagina < 1) {
        core::dialogos().Beep();
        return;
    }
    // A short last page is reckoned from its start: records 41 to 45 with 20 per page give 40 - 20
    // + 1 = 21. A page ending on a multiple is reckoned from its end: 21 to 40 gives 40 - 40 + 1 =
    // 1.
    qint32 anterior =
        UltimaFichaPagina % porPagina != 0 ? InicioPagina - porPagina + 1 : UltimaFichaPagina - 2 * porPagina + 1;
    PaginarA(qMax(anterior, 1));
}

void FrmZ3950cliente::Encontrados_Click()
{
    // Row 0 of the combo is the prompt to choose a library, so only an index above 0 is a real
    // choice. The current row is not enough by itself, because a list can have a current row with
    // nothing selected.
    EjemplaresFicha->setEnabled(cboBibliotecas->currentIndex() > 0 && Encontrados->currentRow() >= 0
                                && !Encontrados->selectedItems().isEmpty());
}

void FrmZ3950cliente::cboBibliotecas_Click() { Encontrados_Click(); }

QString FrmZ3950cliente::Semi_Ficha(const QString &vista) const
{
    QString resumen;
    // Each group yields at most one line of the summary shown in the confirmation, and groups with
    // no content are skipped so that no blank lines appear.
    for (const char *tags : {"050082090", "100110111130240", "240245", "260", "300", "440"}) {
        const QString linea = PrimerContenidoTags(QLatin1String(tags), vista);
        if (!linea.isEmpty())
            resumen += linea + CRLF;
    }
    return resumen;
}

void FrmZ3950cliente::EjemplaresFicha_Click()
{
    if (m_buscando)
        return;
    AtrapaErrorZ3950(QStringLiteral("EjemplaresFicha_Click"), Formulario, [this] { Importar(); });
}

void FrmZ3950cliente::Importar()
{
    const int fila = Encontrados->currentRow();
    if (fila < 0 || Encontrados->selectedItems().isEmpty())
        return;
    SesionInterchange &s = sesionInterchange();
    // The row is the index into the session arrays, as RecuperarFichasZ filled them; an empty view
    // marks a record that could not be fetched.
    if (fila >= s.FichasVistaZ3950.size() || s.FichasVistaZ3950.at(fila).isEmpty()) {
        core::dialogos().Mensaje(
            QStringLiteral("La información de esta ficha no se ha recuperado con éxito del servidor") + CRLF
                + QStringLiteral("por lo que no se puede realizar la importación de este registro"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("No se puede importar registro"));
        return;
    }
    // Checked again although the button is enabled only with a library chosen, since an import
    // without a destination must not go ahead.
    if (cboBibliotecas->currentIndex() <= 0) {
        core::dialogos().Mensaje(
            QStringLiteral("Se requiere seleccionar una biblioteca a la cual se cargarán las fichas que se importen")
                + CRLF + QStringLiteral("favor de seleccionarla de la lista"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Falta indicar la biblioteca destino"));
        cboBibliotecas->setFocus();
        return;
    }
    const QString pregunta =
        Semi_Ficha(s.FichasVistaZ3950.at(fila)) + CRLF + QStringLiteral("¿ Desea agregar esta ficha a su acervo ?");
    if (core::dialogos().Mensaje(pregunta, Botones::SiNo, Icono::Ninguno,
                                 QStringLiteral("Incorporar ficha desde el servidor"), 2)
        != core::Respuesta::Si)
        return;
    const QString texto = cboBibliotecas->currentText();
    const int guion = int(texto.indexOf(QStringLiteral(" - ")));
    // The library's number is taken from the front of the combo text: "12 - Central" is cut at " -
    // " and gives 12. Changing how the combo's entries are composed would break this reading.
    qint32 idbiblioteca = qint32(NumeroInicial(guion < 0 ? texto : texto.left(guion)));
    // A local copy, so whatever the import does to its buffer leaves the session's record as it
    // was and the same row can be used again.
    QByteArray crudo = s.FichasISOZ3950.at(fila);
    if (!procesaISOcomoCadena(crudo, idbiblioteca))
        core::dialogos().Mensaje(QStringLiteral("error al procesar ISO como cadena"));
}

void FrmZ3950cliente::CmdConfig_Click()
{
    if (m_buscando)
        return;
    // The dialog is a child of this window; if it is destroyed while exec runs, the QPointer turns
    // null and the delete does nothing instead of freeing it twice.
    QPointer<ConfigurarZ> servidores = new ConfigurarZ(this, this);
    servidores->exec();
    delete servidores.data();
    // Back from the server list: the window is active again.
    Form_Activate();
}

void FrmZ3950cliente::cmdTerminar_Click()
{
    if (m_buscando)
        return;
    if (cmdTerminar->text() != TextoTerminar) {
        cmdTerminar->setText(TextoTerminar);
        return;
    }
    sesionInterchange().InicioZ3950 = 1;
    // Calls done directly and so bypasses the check in reject; the test of m_buscando at the top
    // is what keeps this button from closing the window during a search.
    done(QDialog::Rejected);
}

void FrmZ3950cliente::reject()
{
    // Escape reaches a dialog through reject and not through closeEvent, so the same refusal is
    // needed here.
    if (Ocupada())
        return;
    QDialog::reject();
}

void FrmZ3950cliente::closeEvent(QCloseEvent *e)
{
    // Closing is ignored while a search runs: its waits would return into a closed window.
    if (Ocupada()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace q9::interchange::ui
