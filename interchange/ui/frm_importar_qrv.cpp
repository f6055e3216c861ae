/*
 * Lets the user pick a QRV file, counts its records, checks the chosen options and runs
 * ImportaArchivoQRV. CargaArchivo() leaves the count in m_cuantas and the format in esVersionQ9;
 * Verifica() tests the input against them and Importa() passes them on. The options controls stay
 * disabled until a file with records has been counted. Events are processed during counting and
 * importing, so m_ocupada blocks a second start and refuses closing. Closing goes through done(),
 * which saves three options that Form_Load() restores the next time.
 */
#include "interchange/ui/frm_importar_qrv.h"

#include "core/codificacion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "interchange/importacion_qrv.h"
#include "interchange/ui/listas_exportar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <limits>

namespace q9::interchange::ui {

using core::Botones;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::Respuesta;
using core::tw;
using core::vb::CRLF;

namespace {

const QString TituloRango = QStringLiteral("Error en rango de fichas");
// Shortest time between two progress texts while counting; drawing and yielding for each record
// would slow the count down.
constexpr qint64 IntervaloAvanceMs = 100;

// Runs pending events during long work, so the window repaints. Handlers can start in the middle
// of the interrupted method, so m_ocupada has to be set before the first call.
void Ceder() { QCoreApplication::processEvents(); }

QLineEdit *Caja(QWidget *padre, const QString &nombre, const QRect &lugar)
{
    QLineEdit *t = Poner(new QLineEdit(padre), nombre, lugar);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

// A range box's record position: a number above 0 that fits, else 0.
qint32 Posicion(const QLineEdit *caja)
{
    const QString t = caja->text();
    if (!core::vb::IsNumeric(t))
        return 0;
    // Rounded before the range test, so 0.4 becomes 0 and is refused. The limits are tested on the
    // double because converting a value too big for qint32 is undefined: 3000000000 gives 0 here.
    // Zero can stand for "not valid" since positions start at 1.
    const double v = static_cast<double>(core::vb::RedondeoBancario(core::vb::Val(t)));
    if (v < 1 || v > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(v);
}

// Selects the whole content, so that typing replaces the rejected value.
void Selecciona(QLineEdit *caja)
{
    caja->selectAll();
    caja->setFocus();
}

}  // namespace

// Places the controls, connects them and calls Form_Load() last, when the controls it fills exist.
// They are children of the window or its frames, and Qt deletes them with it.
FrmImportarQRV::FrmImportarQRV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImportarQRV"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Importación con QRV"));
    core::DialogoFijo(this, 8700, 8160);

    panel1 = Poner(new core::MyFrame(this), QStringLiteral("panel1"), tw(120, 120, 8460, 7200));

    Frame1 = Poner(new QGroupBox(QStringLiteral("Paso 1. Indique la ubicación del archivo de exportación QRV:"),
                                 panel1),
                   QStringLiteral("Frame1"), tw(120, 480, 8220, 1680));
    Label1 = Etiqueta(Frame1, QStringLiteral("Label1"), QStringLiteral("Ruta"), tw(120, 360, 600, 255));
    TxtNombreArchivo = Poner(new QLineEdit(Frame1), QStringLiteral("TxtNombreArchivo"), tw(720, 330, 5880, 315));
    // Disabled for typing, so a path gets here only through BtnSelArchivo_Click(), which has the
    // file counted straight away.
    TxtNombreArchivo->setEnabled(false);
    BtnSelArchivo = Poner(new core::MyButton(QStringLiteral("&Examinar"), Frame1), QStringLiteral("BtnSelArchivo"),
                          tw(6720, 300, 1380, 375));
    LblCuantas = Etiqueta(Frame1, QStringLiteral("LblCuantas"), QString(), tw(120, 780, 7980, 255));
    QFont negrita = LblCuantas->font();
    negrita.setBold(true);
    LblCuantas->setFont(negrita);
    lblVersiones = Etiqueta(Frame1, QStringLiteral("lblVersiones"),
                            QStringLiteral("No fue generado con QUIRVA9, por lo que carece de información de "
                                           "Indicadores y Subcampos"),
                            tw(120, 1080, 7980, 480));
    lblVersiones->setWordWrap(true);
    lblVersiones->setStyleSheet(QStringLiteral("QLabel { color: #FF0000; }"));
    // Shown by CargaArchivo() when the chosen file turns out to be of the other format.
    lblVersiones->hide();

    Frame2 = Poner(new QGroupBox(QStringLiteral("Paso 2. Seleccione las opciones de importación:"), panel1),
                   QStringLiteral("Frame2"), tw(120, 2280, 8220, 4800));
    lblFichasBib = Etiqueta(Frame2, QStringLiteral("lblFichasBib"),
                            QStringLiteral("Las fichas se asociarán a la Biblioteca:"), tw(120, 360, 4000, 255));
    cboBibliotecas = Poner(new QComboBox(Frame2), QStringLiteral("cboBibliotecas"), tw(120, 630, 7980, 315));
    checkRangoFichas =
        Poner(new QCheckBox(QStringLiteral("Importar por un rango de fichas (registros)"), Frame2),
              QStringLiteral("checkRangoFichas"), tw(120, 1080, 4200, 255));
    frameRangoFichas = Poner(new QFrame(Frame2), QStringLiteral("frameRangoFichas"), tw(4320, 1020, 3780, 375));
    frameRangoFichas->setFrameShape(QFrame::NoFrame);
    lblFichaInicial = Etiqueta(frameRangoFichas, QStringLiteral("lblFichaInicial"), QStringLiteral("registro inicial"),
                               tw(0, 60, 1140, 255));
    txtFichaInicial = Caja(frameRangoFichas, QStringLiteral("txtFichaInicial"), tw(1140, 30, 720, 315));
    lblFichaFinal = Etiqueta(frameRangoFichas, QStringLiteral("lblFichaFinal"), QStringLiteral("registro final"),
                             tw(1980, 60, 1080, 255));
    txtFichaFinal = Caja(frameRangoFichas, QStringLiteral("txtFichaFinal"), tw(3060, 30, 720, 315));
    chkEjemplares = Poner(
        new QCheckBox(QStringLiteral("Importar ejemplares (se creará recepción y asignación automática)"), Frame2),
        QStringLiteral("chkEjemplares"), tw(120, 1560, 7980, 255));
    lblColeccion = Etiqueta(Frame2, QStringLiteral("lblColeccion"), QStringLiteral("Asociar a colección: "),
                            tw(360, 1950, 2040, 255));
    cboColeccion = Poner(new QComboBox(Frame2), QStringLiteral("cboColeccion"), tw(2400, 1920, 5700, 315));
    lblEscuela = Etiqueta(Frame2, QStringLiteral("lblEscuela"), QStringLiteral("relacionar a Escuela: "),
                          tw(360, 2400, 2040, 255));
    cboEscuelas = Poner(new QComboBox(Frame2), QStringLiteral("cboEscuelas"), tw(2400, 2370, 5700, 315));
    chkRespetarFechaOriginal = Poner(
        new QCheckBox(
            QStringLiteral("Conservar la fecha de captura y escuela original que traiga cada ejemplar."), Frame2),
        QStringLiteral("chkRespetarFechaOriginal"), tw(360, 2850, 7740, 255));
    chkEjemplares2 = Poner(new QCheckBox(QStringLiteral("Importar fichas sin ejemplares"), Frame2),
                           QStringLiteral("chkEjemplares2"), tw(120, 3240, 4000, 255));
    chkEjemplares2->setChecked(true);
    chkEjemplares2->hide();
    PBAvance = Poner(new QProgressBar(Frame2), QStringLiteral("PBAvance"), tw(120, 3900, 7980, 255));
    PBAvance->setTextVisible(false);
    PBAvance->hide();
    // Belongs to panel1 and not to Frame1, although its place at 1860 falls within that frame's
    // 480 to 2160. Being created later, it is drawn above the frame.
    LblMensaje = Etiqueta(panel1, QStringLiteral("LblMensaje"), QString(), tw(240, 1860, 7980, 255));
    LblMensaje->hide();

    // The three saved options sit outside the window's visible area.
    Picture1 = Poner(new QWidget(this), QStringLiteral("Picture1"), tw(9000, 120, 7800, 1200));
    OptFinal = Poner(
        new QRadioButton(QStringLiteral("&Agregar al final del acervo las fichas que se importarán"), Picture1),
        QStringLiteral("OptFinal"), tw(0, 0, 7800, 255));
    OptConservar = Poner(
        new QRadioButton(
            QStringLiteral("&Conservar los números de ficha originales, reemplazando las fichas existentes "),
            Picture1),
        QStringLiteral("OptConservar"), tw(0, 360, 7800, 255));
    ChkSoloRecientes = Poner(
        new QCheckBox(QStringLiteral("Importar estas fichas solamente cuando su &fecha sea más reciente"), Picture1),
        QStringLiteral("ChkSoloRecientes"), tw(0, 720, 7800, 255));
    // Each may be saved off, so neither is left to the group's rule; checking one clears the other.
    for (QRadioButton *o : {OptFinal, OptConservar})
        o->setAutoExclusive(false);
    // Acts only when the button goes on. If it also acted when going off, ticking OptConservar
    // would clear OptFinal, and that change would in turn clear OptConservar again.
    connect(OptFinal, &QRadioButton::toggled, this, [this](bool si) {
        if (si)
            OptConservar->setChecked(false);
    });
    connect(OptConservar, &QRadioButton::toggled, this, [this](bool si) {
        if (si)
            OptFinal->setChecked(false);
    });
    // Starting value for the pair; Form_Load() then replaces it with what was saved.
    OptFinal->setChecked(true);

    BtnImportar = Poner(new core::MyButton(QStringLiteral("&Importar fichas"), this), QStringLiteral("BtnImportar"),
                        tw(4680, 7500, 1920, 450));
    BtnTerminar = Poner(new core::MyButton(QStringLiteral("&Regresar"), this), QStringLiteral("BtnTerminar"),
                        tw(6720, 7500, 1800, 450));

    connect(BtnSelArchivo, &core::MyButton::clicked, this, &FrmImportarQRV::BtnSelArchivo_Click);
    connect(BtnImportar, &core::MyButton::clicked, this, &FrmImportarQRV::BtnImportar_Click);
    connect(BtnTerminar, &core::MyButton::clicked, this, &FrmImportarQRV::BtnTerminar_Click);
    connect(cboBibliotecas, &QComboBox::currentIndexChanged, this, &FrmImportarQRV::cboBibliotecas_Click);
    connect(checkRangoFichas, &QCheckBox::toggled, this, &FrmImportarQRV::checkRangoFichas_Click);
    connect(chkEjemplares, &QCheckBox::toggled, this, &FrmImportarQRV::ChkEjemplares_Click);
    core::CentrarEnPantalla(this);
    Form_Load();
}

FrmImportarQRV::~FrmImportarQRV() = default;

// Restores the saved options, fills the three lists and locks the window down until a file is
// chosen.
void FrmImportarQRV::Form_Load()
{
    core::AplicarTemaPanel(panel1, QStringLiteral("QRV - para intercambio de registros entre versiones de QUIRVA"),
                           false, false);
    core::AplicarTemaBotones(this);

    const OpcionesGuardadasQRV guardadas = LeeOpcionesQRV(RutaOpcionesQRV());
    OptFinal->setChecked(guardadas.final);
    OptConservar->setChecked(guardadas.conservar);
    // Set a second time to settle the case where both were saved on. OptFinal goes on,
    // OptConservar goes on and clears it, then this line puts OptFinal back and clears
    // OptConservar. When both were saved off, both stay off.
    OptFinal->setChecked(guardadas.final);
    ChkSoloRecientes->setChecked(guardadas.soloRecientes);

    LlenarListaCatalogo(cboBibliotecas, QStringLiteral("idbiblioteca"), QStringLiteral("catalogos.bibliotecas"),
                        QStringLiteral("  < Seleccione la biblioteca destino >"));
    LlenarListaCatalogo(cboColeccion, QStringLiteral("idcoleccion"), QStringLiteral("catalogos.colecciones"),
                        QStringLiteral("  < Seleccione la colección para los ejemplares >"));
    LlenarListaCatalogo(cboEscuelas, QStringLiteral("idescuela"), QStringLiteral("catalogos.escuelas"),
                        QStringLiteral("  < Seleccione la escuela para los ejemplares >"));

    // Done after filling the lists, since a change of row in cboBibliotecas runs its handler,
    // which sets the state of BtnImportar. Disabling Frame2 also blocks the controls inside it.
    for (QWidget *w : std::initializer_list<QWidget *>{BtnImportar, Frame2, OptFinal, OptConservar, checkRangoFichas,
                                                       ChkSoloRecientes, lblFichasBib, cboBibliotecas, chkEjemplares,
                                                       frameRangoFichas})
        w->setEnabled(false);
    // Called by hand because the box starts unticked and no toggled signal has set its dependent
    // controls.
    ChkEjemplares_Click();
}

// Ignored while busy. Cancelling the file dialog keeps the previous file together with its count.
void FrmImportarQRV::BtnSelArchivo_Click()
{
    if (m_ocupada)
        return;
    const QString ruta = core::dialogos().AbrirArchivo(QString(), QCoreApplication::applicationDirPath(),
                                                       QStringLiteral("Archivos de Texto (*.qrv)"));
    if (ruta.isEmpty())
        return;
    TxtNombreArchivo->setText(ruta);
    CargaArchivo(ruta);
}

// Counts the records of the file and opens the options if there are some. The count and the format
// are kept in members for Verifica() and Importa(); on failure the count ends up without a usable
// value, and the import is refused.
void FrmImportarQRV::CargaArchivo(const QString &ruta)
{
    core::RelojMientras reloj;
    // Raised before the first yield and lowered on each way out. While it stays up, done() does
    // nothing and the window cannot be closed.
    m_ocupada = true;
    LblMensaje->setText(QStringLiteral("Por favor espere, cargando archivo ..."));
    LblMensaje->show();
    Ceder();
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        // The path stays in the box after this failure, so the zero count is what makes Verifica()
        // refuse it.
        m_cuantas = 0;
        LblMensaje->hide();
        m_ocupada = false;
        core::dialogos().Mensaje(archivo.errorString(), Botones::Aceptar, Icono::Critico, QStringLiteral("Error"));
        return;
    }
    QElapsedTimer visto;
    visto.start();
    // Calls that come too soon are skipped: at 40 and 80 ms nothing is drawn, at 120 ms the text
    // is updated and the clock starts again. The yield happens at the same pace, so the window
    // responds about ten times a second.
    m_cuantas = CuentaRegistrosQRV(archivo, [this, &visto](qint32 n) {
        if (visto.elapsed() < IntervaloAvanceMs)
            return;
        LblMensaje->setText(QStringLiteral("... cargando ") + QString::number(n) + QStringLiteral(" registro(s)"));
        Ceder();
        visto.start();
    });
    LblMensaje->hide();
    if (m_cuantas > 0) {
        // Goes back to the beginning, wherever the count left the file, because the format is
        // recognised from its first 50 bytes.
        archivo.seek(0);
        esVersionQ9 = VerificaVersionQRV(core::DesdeWindows1252(archivo.read(50)));
        lblVersiones->setVisible(!esVersionQ9);
        LblCuantas->setText(QStringLiteral("Este archivo QRV contiene ") + QString::number(m_cuantas)
                            + QStringLiteral(" ficha(s) para importar..."));
        // BtnImportar is enabled here whatever the library list shows; a missing library is caught
        // by Verifica(). frameRangoFichas is left out, since it depends on its own check box.
        for (QWidget *w : std::initializer_list<QWidget *>{BtnImportar, Frame2, chkEjemplares, lblFichasBib,
                                                           cboBibliotecas, checkRangoFichas, OptFinal, OptConservar,
                                                           ChkSoloRecientes})
            w->setEnabled(true);
        m_ocupada = false;
        return;
    }
    // Lowered before the message, so the window is no longer busy while the box is open. Clearing
    // the path then leaves nothing to import.
    m_ocupada = false;
    core::dialogos().Mensaje(TextoArchivoQRVNoValido, Botones::Aceptar, Icono::Critico, QStringLiteral("Error"));
    TxtNombreArchivo->clear();
}

// Row 0 is the prompt and an empty list gives -1, so a real library needs a row above 0.
void FrmImportarQRV::cboBibliotecas_Click() { BtnImportar->setEnabled(cboBibliotecas->currentIndex() > 0); }

// Ticking offers the whole file as the range: with 250 records the boxes get 1 and 250. Unticking
// leaves the numbers in place but disabled, and Importa() does not read them then.
void FrmImportarQRV::checkRangoFichas_Click()
{
    const bool marcado = checkRangoFichas->isChecked();
    if (marcado) {
        txtFichaInicial->setText(QStringLiteral("1"));
        txtFichaFinal->setText(QString::number(m_cuantas));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{frameRangoFichas, lblFichaInicial, txtFichaInicial,
                                                       lblFichaFinal, txtFichaFinal})
        w->setEnabled(marcado);
}

// The collection, the school and the original date concern copies, so they are open only while
// copies are to be imported.
void FrmImportarQRV::ChkEjemplares_Click()
{
    const bool marcado = chkEjemplares->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblColeccion, cboColeccion, chkRespetarFechaOriginal,
                                                       lblEscuela, cboEscuelas})
        w->setEnabled(marcado);
}

// Checks the choices one by one and stops at the first that fails, with a message and the focus on
// the control to correct. True means Importa() may read the controls without testing them again.
bool FrmImportarQRV::Verifica()
{
    // Returns false so that a check can report and leave in one statement. Text boxes get their
    // content selected, other controls just the focus, and a null `foco` leaves the focus alone.
    const auto rechazo = [](const QString &texto, Icono icono, const QString &titulo, QWidget *foco) {
        core::dialogos().RelojOcupado(false);
        core::dialogos().Mensaje(texto, Botones::Aceptar, icono, titulo);
        if (auto *caja = qobject_cast<QLineEdit *>(foco))
            Selecciona(caja);
        else if (foco)
            foco->setFocus();
        return false;
    };
    // Leaving copies out is allowed but has to be confirmed; answering No ends the check without a
    // further message.
    if (!chkEjemplares->isChecked()
        && core::dialogos().Mensaje(QStringLiteral("La importación solo se realizará únicamente de las fichas") + CRLF
                                        + QStringLiteral("sin sus ejemplares.") + CRLF + CRLF + QString(25, u' ')
                                        + QStringLiteral("¿ Deseas continuar ?"),
                                    Botones::SiNo, Icono::Pregunta)
               == Respuesta::No)
        return false;
    if (IdDeLista(cboBibliotecas) == 0)
        return rechazo(QStringLiteral("El dato de la biblioteca a la cual se relacionará la fichas y sus respectivos "
                                      "ejemplares, es un dato indispensable.")
                           + CRLF + QStringLiteral("Por favor seleccione una biblioteca de la lista y continue."),
                       Icono::Exclamacion, QStringLiteral("Seleccione una biblioteca"), cboBibliotecas);
    // Collection and school are required only together with copies. An id of 0 means that the
    // prompt row is still selected.
    if (chkEjemplares->isChecked() && IdDeLista(cboColeccion) == 0)
        return rechazo(QStringLiteral("El dato de la colección a la cual se relacionarán los ejemplares, es un dato "
                                      "indispensable.")
                           + CRLF + QStringLiteral("Por favor seleccione una colección de la lista y continue."),
                       Icono::Exclamacion, QStringLiteral("Seleccione una colección"), cboColeccion);
    if (chkEjemplares->isChecked() && IdDeLista(cboEscuelas) == 0)
        return rechazo(QStringLiteral("El dato de la Escuela a la cual se relacionarán los ejemplares, es un dato "
                                      "indispensable.")
                           + CRLF + QStringLiteral("Por favor seleccione una escuela de la lista y continue."),
                       Icono::Exclamacion, QStringLiteral("Seleccione una Escuela"), cboEscuelas);
    if (checkRangoFichas->isChecked()) {
        // Both ends are converted before they are compared, so a text that is not a valid position
        // gets its own message and focus.
        const qint32 inicial = Posicion(txtFichaInicial);
        if (inicial == 0)
            return rechazo(QStringLiteral("Valor incorrecto en el número de registro inicial"), Icono::Critico,
                           TituloRango, txtFichaInicial);
        const qint32 final = Posicion(txtFichaFinal);
        if (final == 0)
            return rechazo(QStringLiteral("Valor incorrecto en el número de registro final"), Icono::Critico,
                           TituloRango, txtFichaFinal);
        // For a file of 100 records, 20 to 120 is refused because 120 is above the count, and 30
        // to 20 because the ends are reversed. Equal ends such as 20 to 20 pass.
        if (inicial > final || final > m_cuantas)
            return rechazo(QStringLiteral("El valor del registro final no puede ser menor al registro inicial") + CRLF
                               + QStringLiteral("ó mayor que el total de fichas incluidas en el archivo QRV") + CRLF
                               + QStringLiteral("por favor indique un nuevo valor..."),
                           Icono::Critico, TituloRango, txtFichaFinal);
    }
    // Catches a file that could not be opened: its path may still be shown, but m_cuantas is 0.
    if (TxtNombreArchivo->text().isEmpty() || m_cuantas == 0)
        return rechazo(QStringLiteral("Falta seleccionar un archivo válido"), Icono::Exclamacion,
                       QStringLiteral("Falta un archivo"), nullptr);
    return true;
}

void FrmImportarQRV::BtnImportar_Click()
{
    // The busy test comes first, so a click during a run does not bring up the questions of
    // Verifica().
    if (m_ocupada || !Verifica())
        return;
    Importa();
}

// Copies the state of the controls into the options, runs the import with the window disabled and
// then asks whether to go on. It relies on Verifica() having passed.
void FrmImportarQRV::Importa()
{
    OpcionesImportacionQRV o;
    o.ruta = TxtNombreArchivo->text();
    o.total = m_cuantas;
    o.version9 = esVersionQ9;
    o.idbiblioteca = IdDeLista(cboBibliotecas);
    o.idcoleccion = IdDeLista(cboColeccion);
    o.idescuela = IdDeLista(cboEscuelas);
    o.ejemplares = chkEjemplares->isChecked();
    o.respetarFecha = chkRespetarFechaOriginal->isChecked();
    o.rango = checkRangoFichas->isChecked();
    // The ends are filled in only for a range; otherwise they keep the defaults of the options
    // type.
    if (o.rango) {
        o.inicial = Posicion(txtFichaInicial);
        o.final = Posicion(txtFichaFinal);
    }
    o.textoCuantas = LblCuantas->text();

    EnlacesImportacionQRV enlaces;
    // The run decides when the message and the bar appear; they stay hidden until it calls this.
    enlaces.mostrar = [this] {
        LblMensaje->show();
        PBAvance->show();
    };
    enlaces.avance = [this](int valor, int minimo, int maximo) {
        PBAvance->setRange(minimo, maximo);
        PBAvance->setValue(valor);
    };
    enlaces.mensaje = [this](const QString &texto) { LblMensaje->setText(texto); };
    enlaces.ceder = Ceder;

    // Disabling the window stops clicks and keys during the yields, but the title bar can still
    // send a close; m_ocupada is what closeEvent() tests for that.
    m_ocupada = true;
    BtnImportar->setEnabled(false);
    BtnSelArchivo->setEnabled(false);
    core::dialogos().RelojOcupado(true);
    setEnabled(false);
    const ResultadoImportacionQRV r = ImportaArchivoQRV(o, enlaces);
    // Yes is the starting answer, so an interrupted run asks nothing and leaves the window open.
    Respuesta otra = Respuesta::Si;
    if (!r.interrumpida)
        otra = core::dialogos().Mensaje(PreguntaFinalImportacionQRV(r), Botones::SiNo, Icono::Informacion,
                                        TituloPreguntaFinalQRV);
    core::dialogos().RelojOcupado(false);
    // The window is enabled before the focus is moved below: a disabled window makes isEnabled()
    // false for its children, and they could not take the focus.
    setEnabled(true);
    BtnImportar->setEnabled(true);
    BtnSelArchivo->setEnabled(true);
    LblMensaje->hide();
    PBAvance->hide();
    // Has to be lowered before done(), which returns without closing while the flag is up.
    m_ocupada = false;
    if (otra == Respuesta::No) {
        done(QDialog::Rejected);
        return;
    }
    // The first range box is enabled only when a range is in use; then the next range can be typed
    // at once. Otherwise the user starts again by choosing a file.
    if (txtFichaInicial->isEnabled())
        Selecciona(txtFichaInicial);
    else
        BtnSelArchivo->setFocus();
}

void FrmImportarQRV::BtnTerminar_Click() { done(QDialog::Rejected); }

// Gathers the three options that Form_Load() reads back. It runs from done(), so it happens on
// each real closing and not on a refused one.
void FrmImportarQRV::Form_Unload()
{
    OpcionesGuardadasQRV o;
    o.final = OptFinal->isChecked();
    o.conservar = OptConservar->isChecked();
    o.soloRecientes = ChkSoloRecientes->isChecked();
    // A folder that cannot be written does not keep the window open.
    QString error;
    GuardaOpcionesQRV(RutaOpcionesQRV(), o, error);
}

// The common end of the Regresar button, the No answer and the Escape key, which reaches it
// through QDialog::reject(). Overriding it here saves the options on those paths without repeating
// the call.
void FrmImportarQRV::done(int r)
{
    // Closing is ignored while a file is counted or records are imported.
    if (m_ocupada)
        return;
    Form_Unload();
    QDialog::done(r);
}

// When idle, the base class calls reject() for a visible dialog and so arrives at done(), which
// saves the options. While busy, the event is refused because the running work still uses this
// window.
void FrmImportarQRV::closeEvent(QCloseEvent *e)
{
    if (m_ocupada) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace q9::interchange::ui
