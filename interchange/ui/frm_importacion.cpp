/*
 * Reads an ISO 2709 file into a reader object, shows how many records it holds, then hands the
 * reader to ImportaArchivoISO with the chosen library and options. Both the browse and the import
 * buttons go through LeerArchivo(), which notes the file's path, size and time so that YaLeido()
 * can spare a second reading. Events are processed during the long work, so buttons can still be
 * pressed; m_leyendo and m_importando mark that state. A close asked for meanwhile is noted by
 * PedirCierre() and carried out by CerrarSiPedido() when the work has returned.
 */
#include "interchange/ui/frm_importacion.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextOption>

namespace q9::interchange::ui {

using core::Botones;
using core::Etiqueta;
using core::Icono;
using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

// Kept apart because LeerArchivo() writes it again: lblWarning also carries the note of
// Form_Load() about a catalogue without libraries.
const QString TextoPrecaucion = QStringLiteral(
    "Precaución: Se detectó que el archivo ISO contiene registros que no incluyen códigos de indicadores o "
    "subcampos.");

// Builds a yellow notice that starts hidden; the code that knows its condition shows it later.
// `tinta` replaces %1 in the style sheet, so a colour name such as black and a code such as
// #800000 both work.
QLabel *Aviso(QWidget *padre, const QString &nombre, const QString &texto, const QRect &lugar, const char *tinta)
{
    QLabel *l = Etiqueta(padre, nombre, texto, lugar);
    l->setWordWrap(true);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFC0; color: %1; }").arg(QLatin1String(tinta)));
    l->hide();
    return l;
}

// Runs pending events in the middle of long work, so the window repaints and clicks arrive. A
// handler can therefore start before the interrupted method has returned, which is why the
// handlers that start work or close the window ask Ocupada() first.
void Ceder() { QCoreApplication::processEvents(); }

}  // namespace

// Places the controls, connects them and ends with Form_Load(). Each control has the window or one
// of its panels as parent, so Qt deletes them together with the window and the member pointers
// must not be deleted by hand.
FrmImportacion::FrmImportacion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImportacion"));
    setWindowTitle(QStringLiteral("Importación por ISO-2709  ( LC - WorldCat / OCLC )"));
    core::DialogoFijo(this, 8355, 6495);
    setFont(QFont(QStringLiteral("Tahoma"), 9.75));

    panelForm1 = Poner(new core::MyFrame(this), QStringLiteral("panelForm1"), tw(120, 840, 8115, 4860));
    lblUbicacion =
        Etiqueta(panelForm1, QStringLiteral("lblUbicacion"), QStringLiteral("Ubicación"), tw(240, 480, 1000, 255));
    txtARchivo = Poner(new QLineEdit(panelForm1), QStringLiteral("txtARchivo"), tw(1260, 450, 6000, 315));
    cmdExaminar = Poner(new core::MyButton(QStringLiteral("..."), panelForm1), QStringLiteral("cmdExaminar"),
                        tw(7320, 420, 555, 375));
    lblNumeroTitulo = Etiqueta(panelForm1, QStringLiteral("lblNumeroTitulo"),
                               QStringLiteral("Número de registros a importar:"), tw(240, 900, 3000, 255));
    lblNumero = Etiqueta(panelForm1, QStringLiteral("lblNumero"), QString(), tw(3300, 870, 1200, 315));
    lblNumero->setFrameShape(QFrame::Box);
    lblNumero->setAlignment(Qt::AlignCenter);
    lblWarning = Aviso(panelForm1, QStringLiteral("lblWarning"), TextoPrecaucion, tw(240, 1260, 7635, 615), "black");
    lblBibliotecas = Etiqueta(panelForm1, QStringLiteral("lblBibliotecas"),
                              QStringLiteral("Las fichas se asociarán a la Biblioteca:"), tw(240, 1980, 4000, 255));
    cboBibliotecas = Poner(new QComboBox(panelForm1), QStringLiteral("cboBibliotecas"), tw(240, 2250, 7635, 315));
    chkEjemplares = Poner(new QCheckBox(QStringLiteral("Importar ejemplares (etiqueta 852)"), panelForm1),
                          QStringLiteral("chkEjemplares"), tw(240, 2700, 5000, 255));
    chkUsarFichaNOoriginal = Poner(
        new QCheckBox(QStringLiteral("Dar preferencia al número de ficha incluido en el registro MARC"), panelForm1),
        QStringLiteral("chkUsarFichaNOoriginal"), tw(240, 3000, 7500, 255));
    chkReemplazaFicha =
        Poner(new QCheckBox(QStringLiteral("Reemplazar registro previo en caso de existir el mismo número de ficha"),
                            panelForm1),
              QStringLiteral("chkReemplazaFicha"), tw(240, 3300, 7500, 255));
    // Hidden until chkUsarFichaNOoriginal is ticked, since replacing a record makes sense only
    // when the number in the MARC record is used.
    chkReemplazaFicha->hide();
    picFichaNOwarning = Aviso(
        panelForm1, QStringLiteral("picFichaNOwarning"),
        QStringLiteral("Use estas opciones con muchas reservas, puesto que si el número de ficha importado fuera muy "
                       "grande, puede ocasionar que se pierda la secuencia de los números de ficha que QUIRVA asigna "
                       "automáticamente a las fichas nuevas, dejando intervalos sin usar. QUIRVA utiliza el número "
                       "más grande que encuentra para obtener el siguiente número de ficha disponible."),
        tw(240, 3600, 7635, 780), "#800000");
    lblImportandoEjemplares = Etiqueta(panelForm1, QStringLiteral("lblImportandoEjemplares"),
                                       QStringLiteral("Importando Ejemplares:"), tw(240, 4140, 1800, 255));
    lblImportandoEjemplares->hide();
    lblEjemplares = Etiqueta(panelForm1, QStringLiteral("lblEjemplares"), QString(), tw(2100, 4140, 2400, 255));
    lblEjemplares->hide();
    Barra1 = Poner(new QProgressBar(panelForm1), QStringLiteral("Barra1"), tw(240, 4440, 6900, 255));
    Barra1->setTextVisible(false);
    Barra1->hide();
    lblContador = Etiqueta(panelForm1, QStringLiteral("lblContador"), QStringLiteral("0"), tw(7200, 4440, 675, 255));
    lblContador->setFont(QFont(QStringLiteral("Tahoma"), 7, QFont::Bold));
    lblContador->setAlignment(Qt::AlignCenter);
    lblContador->hide();

    // The error list lies over the option controls: it is created after them, so it is stacked on
    // top, and it fills its own background. It spans 900 to 4300 in height, which leaves the
    // progress bar at 4440 in view.
    fraErrores = Poner(new QFrame(panelForm1), QStringLiteral("fraErrores"), tw(240, 900, 7635, 3400));
    fraErrores->setFrameShape(QFrame::Box);
    fraErrores->setAutoFillBackground(true);
    txtErroresFicha =
        Poner(new QPlainTextEdit(fraErrores), QStringLiteral("txtErroresFicha"), tw(120, 120, 7395, 2700));
    // A line of the list runs to a few hundred characters: it wraps to be read whole, a long
    // path or word too, and nothing is left to scroll sideways.
    txtErroresFicha->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtErroresFicha->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtErroresFicha->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtErroresFicha->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    btnCerrar = Poner(new core::MyButton(QStringLiteral("Cerrar"), fraErrores), QStringLiteral("btnCerrar"),
                      tw(6195, 2910, 1320, 375));
    fraErrores->hide();

    cmdImportar = Poner(new core::MyButton(QStringLiteral("&Importar"), this), QStringLiteral("cmdImportar"),
                        tw(4920, 5880, 1560, 450));
    cmdRegresar = Poner(new core::MyButton(QStringLiteral("&Regresar"), this), QStringLiteral("cmdRegresar"),
                        tw(6675, 5880, 1560, 450));

    Elarchi = new Archivo(this);
    // Shows the reader's progress in the count label while a file is read. Yielding here is what
    // lets a click on the close buttons reach PedirCierre() before the reading ends.
    connect(Elarchi, &Archivo::Reading, this, [this](const QString &actual) {
        PonerNumero(actual);
        Ceder();
    });
    connect(cmdExaminar, &core::MyButton::clicked, this, &FrmImportacion::cmdExaminar_Click);
    connect(cmdImportar, &core::MyButton::clicked, this, &FrmImportacion::cmdImportar_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &FrmImportacion::cmdRegresar_Click);
    connect(btnCerrar, &core::MyButton::clicked, this, &FrmImportacion::btnCerrar_Click);
    connect(chkUsarFichaNOoriginal, &QCheckBox::toggled, this, &FrmImportacion::chkUsarFichaNOoriginal_Click);
    // A changed path makes the displayed count stale, so it is blanked at once. This also fires
    // when the code itself sets or clears the box with a different text.
    connect(txtARchivo, &QLineEdit::textChanged, this, [this] { PonerNumero(QString()); });
    txtARchivo->installEventFilter(this);
    core::CentrarEnPantalla(this);
    // Comes last because it writes to the controls created above.
    Form_Load();
}

FrmImportacion::~FrmImportacion() = default;

// Fills the library list and checks that the catalogues allow an import. Without libraries the
// window stays usable only to show the notice; without a school or a collection Tag becomes
// UNLOADME, which whoever creates the window has to test before showing it.
void FrmImportacion::Form_Load()
{
    core::AplicarTemaPanel(panelForm1, QStringLiteral("  Seleccione el archivo a importar"), false, false);
    core::AplicarTemaBotones(this);
    Tag.clear();
    PonerNumero(QString());

    core::ConsultaComboDatos consulta;
    consulta.Campos = QStringLiteral("idbiblioteca, nombre ");
    consulta.Tabla = QStringLiteral("catalogos.bibliotecas");
    consulta.Orden = QStringLiteral("idbiblioteca");
    if (core::LlenarComboTabla(consulta, cboBibliotecas, QStringLiteral("  < Seleccione la biblioteca destino >"))) {
        // Row 0 is the prompt, not a library; cmdImportar_Click() refuses it.
        cboBibliotecas->setCurrentIndex(0);
    } else {
        lblWarning->setText(
            QStringLiteral(" NOTA: Se ha detectado que no tiene Bibliotecas en su catálogo.") + CRLF
            + QStringLiteral(" Para realizar una importación de fichas es necesario que exista al menos una "
                             "biblioteca a la que se asociarán las fichas de sus acervo."));
        lblWarning->show();
        cmdExaminar->setEnabled(false);
        return;
    }

    // A query that fails counts as having no row, so a database error leads to the same message
    // and the same UNLOADME as an empty catalogue.
    const auto hayFila = [](const QString &sql) {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
        return error.isEmpty() && cuenta > 0;
    };
    if (!hayFila(QStringLiteral("SELECT idescuela FROM catalogos.escuelas LIMIT 1;"))) {
        core::dialogos().Mensaje(QStringLiteral("Para realizar este proceso, en los catálogos debe") + CRLF
                                     + QStringLiteral("existir al menos una escuela y una colección."),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Importación ISO"));
        Tag = QStringLiteral("UNLOADME");
        return;
    }
    if (!hayFila(QStringLiteral("SELECT idcoleccion FROM catalogos.colecciones LIMIT 1;"))) {
        core::dialogos().Mensaje(QStringLiteral("Para realizar este proceso, en su catálogo de ") + CRLF
                                     + QStringLiteral("colecciones debe existir al menos una colección."),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Importación ISO"));
        Tag = QStringLiteral("UNLOADME");
        return;
    }
    // Sets the copies count right after its caption by measuring the caption in its real font,
    // because the width of the text is not known when the labels are placed.
    const QFontMetrics fm(lblImportandoEjemplares->font());
    QRect lugar = lblEjemplares->geometry();
    lugar.moveLeft(lblImportandoEjemplares->x() + fm.horizontalAdvance(lblImportandoEjemplares->text()) + tw(50));
    lblEjemplares->setGeometry(lugar);
}

// Writes the record count and resets the display of copies with it, so figures from an earlier
// import do not stay beside a new file. An empty text blanks the count.
void FrmImportacion::PonerNumero(const QString &texto)
{
    lblNumero->setText(texto);
    lblImportandoEjemplares->hide();
    lblEjemplares->hide();
    lblEjemplares->clear();
}

// The frame follows the text: an empty list hides it, so callers can pass the result of a run
// without testing it.
void FrmImportacion::PonerErrores(const QString &texto)
{
    txtErroresFicha->setPlainText(texto);
    fraErrores->setVisible(!texto.isEmpty());
}

// Entering the path box empties the error list. The event still goes on to the base class, so the
// box takes the focus normally. Code that focuses the box must fill the list afterwards.
bool FrmImportacion::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtARchivo && e->type() == QEvent::FocusIn)
        txtErroresFicha->clear();
    return QDialog::eventFilter(o, e);
}

// Unticking also clears chkReemplazaFicha. Hiding it would not be enough, as cmdImportar_Click()
// reads its state whether it is visible or not.
void FrmImportacion::chkUsarFichaNOoriginal_Click()
{
    const bool marcada = chkUsarFichaNOoriginal->isChecked();
    chkReemplazaFicha->setVisible(marcada);
    picFichaNOwarning->setVisible(marcada);
    if (!marcada)
        chkReemplazaFicha->setChecked(false);
}

void FrmImportacion::cmdExaminar_Click()
{
    if (Ocupada())
        return;
    const QString ruta = core::dialogos().AbrirArchivo(
        QString(), QCoreApplication::applicationDirPath(),
        QStringLiteral("Archivos MARC (*.dat *.iso *.marc *.mrc);;Todos los archivos (*)"));
    if (ruta.isEmpty())
        return;
    // Set before the reading: the change blanks the old count, and LeerArchivo() then writes the
    // new one. In the opposite order the new count would be wiped.
    txtARchivo->setText(ruta);
    LeerArchivo(ruta);
    CerrarSiPedido();
}

// Loads the file into Elarchi and leaves the window ready for import or with an error shown. It
// does not close the window itself, because cmdImportar_Click() also calls it and must leave its
// own work first; both callers use CerrarSiPedido() afterwards.
bool FrmImportacion::LeerArchivo(const QString &ruta)
{
    txtErroresFicha->clear();
    // Forgotten first, so a reading that fails or is cancelled cannot pass for a good one in
    // YaLeido().
    m_archivoLeido = {};
    // Size and time are taken before the reading, so a change made while it reads shows.
    const QFileInfo info(ruta);
    const qint64 tamano = info.size();
    const QDateTime hora = info.lastModified();
    Elarchi->ElArChIvO = ruta;
    Elarchi->UsarSeparadores(false);
    QString mensaje;
    bool completo = true;
    core::dialogos().RelojOcupado(true);
    // Raised before the first yield, so a click handled there already finds the window busy.
    m_leyendo = true;
    Ceder();
    cmdImportar->setEnabled(false);
    const bool leido = Elarchi->ProcesarArchivo(mensaje, completo);
    m_leyendo = false;
    core::dialogos().RelojOcupado(false);
    // A reading that ends without error but yields no record is treated as a failure too. Only
    // this branch enables the import button again.
    if (leido && Elarchi->NumeroRegistros() > 0) {
        m_archivoLeido = {ruta, tamano, hora};
        PonerNumero(QString::number(Elarchi->NumeroRegistros()));
        cmdImportar->setEnabled(true);
        lblWarning->setText(TextoPrecaucion);
        lblWarning->setVisible(!completo);
        PonerErrores(AvisosDeImportacion(*Elarchi).join(CRLF));
        return true;
    }
    // The reader's own message comes first and leaves the path in place. Without one, the file is
    // reported as not valid, unless a close was asked for: then the empty result comes from the
    // cancelling and needs no message.
    if (!leido && !mensaje.isEmpty()) {
        core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Critico,
                                 QStringLiteral("Error en importación IS0-2709"));
    } else if (!m_cerrarAlTerminar) {
        // A source with no readable record is no ISO 2709 file either.
        core::dialogos().Mensaje(QStringLiteral("El archivo seleccionado no es un archivo en formato ISO2709 válido,")
                                     + CRLF + QStringLiteral("seleccione otro archivo por favor..."),
                                 Botones::Aceptar, Icono::Critico, QStringLiteral("Error en archivo seleccionado"));
        txtARchivo->clear();
        txtARchivo->setFocus();
    }
    // Must follow setFocus(): the focus event passes through eventFilter(), which empties the
    // list.
    PonerErrores(AvisosDeImportacion(*Elarchi).join(CRLF));
    return false;
}

// Compares path, size and time with those noted by LeerArchivo(). The path is compared as text, so
// another spelling of the same file is simply read again. A file that grew from 2000 to 2100 bytes
// since its reading gives false.
bool FrmImportacion::YaLeido(const QString &ruta) const
{
    if (m_archivoLeido.ruta.isEmpty() || ruta != m_archivoLeido.ruta)
        return false;
    const QFileInfo info(ruta);
    return info.exists() && info.size() == m_archivoLeido.tamano && info.lastModified() == m_archivoLeido.hora;
}

// Checks the input, reads the file if needed, runs the import and shows the result. The early
// exits for missing input enable the button again, as it is switched off on entry.
void FrmImportacion::cmdImportar_Click()
{
    if (Ocupada())
        return;
    cmdImportar->setEnabled(false);
    txtErroresFicha->clear();
    const QString ruta = txtARchivo->text().trimmed();
    // An empty path is accepted when copies are to be imported; the run then gets no reader.
    if (ruta.isEmpty() && !chkEjemplares->isChecked()) {
        core::dialogos().Mensaje(QStringLiteral("Indique la ubicación del archivo."), Botones::Aceptar,
                                 Icono::Informacion, QStringLiteral("CUIDADO"));
        txtARchivo->setFocus();
        cmdImportar->setEnabled(true);
        return;
    }
    if (cboBibliotecas->currentIndex() <= 0) {
        core::dialogos().Mensaje(QStringLiteral("Seleccione la biblioteca a la cual se asociarán los ejemplares"),
                                 Botones::Aceptar, Icono::Informacion, QStringLiteral("Importación ISO 2709"));
        cboBibliotecas->setFocus();
        cmdImportar->setEnabled(true);
        return;
    }
    // A path typed by hand is read before it is imported, and so is a file changed since
    // its reading or already imported.
    if (!ruta.isEmpty() && !YaLeido(ruta)) {
        const bool leido = LeerArchivo(ruta);
        // LeerArchivo() has dealt with its own failure. After a good reading, a close asked for
        // meanwhile wins over the import.
        if (!leido || m_cerrarAlTerminar) {
            CerrarSiPedido();
            return;
        }
    }

    OpcionesImportacionISO opciones;
    opciones.idbiblioteca = cboBibliotecas->currentData(core::RolDato).toInt();
    opciones.importarEjemplares = chkEjemplares->isChecked();
    opciones.usarNumeroFicha = chkUsarFichaNOoriginal->isChecked();
    opciones.reemplazarFicha = chkReemplazaFicha->isChecked();
    const qint32 n = Elarchi->NumeroRegistros();

    core::dialogos().RelojOcupado(true);
    Barra1->setMinimum(1);
    // Keeps a span on the bar for a single record: n = 1 gives 1 to 2, while n = 40 gives 1 to 40.
    Barra1->setMaximum(n <= 1 ? n + 1 : n);
    Barra1->setValue(1);
    Barra1->show();
    lblContador->setText(QStringLiteral("0"));
    lblContador->show();

    EnlacesImportacionISO enlaces;
    enlaces.avance = [this](qint32 actual, qint32) {
        Barra1->setValue(actual);
        lblContador->setText(QString::number(actual));
        // A full repaint is requested for records 1, 11, 21 and so on, while the counter label is
        // redrawn at once for each call.
        if ((actual - 1) % 10 == 0)
            update();
        lblContador->repaint();
    };
    // Asked by the run, and it reads the member at that moment, so a close request handled during
    // a yield is seen.
    enlaces.detener = [this] { return m_detener; };
    enlaces.ceder = Ceder;
    // Reuses the bar for the copies. A call with procesados at 0 opens this phase and changes the
    // scale from records to 0 to 100. Later, procesados 50, total 200 and porcentaje 25 show "50 /
    // 200" and "25 %".
    enlaces.avanceEjemplares = [this](const AvanceEjemplares &a) {
        const QString cuenta = QString::number(a.procesados) + QStringLiteral(" / ") + QString::number(a.total);
        if (a.procesados == 0) {
            Barra1->setMinimum(0);
            Barra1->setMaximum(100);
            Barra1->setValue(0);
            Barra1->show();
            lblContador->setText(QStringLiteral("0"));
            lblContador->show();
            if (a.total > 0) {
                lblImportandoEjemplares->show();
                lblEjemplares->setText(cuenta);
                lblEjemplares->show();
            }
            return;
        }
        Barra1->setValue(a.porcentaje);
        lblContador->setText(QString::number(a.porcentaje) + QStringLiteral(" %"));
        lblEjemplares->setText(cuenta);
    };

    // Set before the call so that clicks arriving during the run find the window busy. m_detener
    // is cleared because an earlier close request leaves it on, and the run would see it at once.
    m_importando = true;
    m_detener = false;
    const ResultadoImportacionISO r = ImportaArchivoISO(ruta.isEmpty() ? nullptr : Elarchi, opciones, enlaces);
    m_importando = false;
    core::dialogos().RelojOcupado(false);
    // Forgotten after success and fatal failure alike, so the next import of the same path reads
    // the file again.
    m_archivoLeido = {};
    // A fatal failure skips the summary and keeps the path, so the user can try again from the
    // same state.
    if (r.fallaFatal) {
        cmdImportar->setEnabled(true);
        PonerErrores(r.errores);
        CerrarSiPedido();
        return;
    }
    Barra1->hide();
    lblContador->hide();
    cmdImportar->setEnabled(false);
    if (n > 0)
        core::dialogos().Mensaje(TextoResumenImportacion(r.almacenadas, n, r.ejemplares.grabados), Botones::Aceptar,
                                 Icono::Informacion, TituloResumenImportacion);
    // Clearing the path blanks the count through textChanged. The errors come after the summary
    // box, so they are what remains on screen.
    txtARchivo->clear();
    PonerErrores(r.errores);
    cmdImportar->setEnabled(true);
    CerrarSiPedido();
}

void FrmImportacion::btnCerrar_Click() { fraErrores->hide(); }

// Returns true when the close has to wait, in which case the caller must not close the window. A
// running import notices m_detener through its callback; a reading has to be cancelled in the
// reader.
bool FrmImportacion::PedirCierre()
{
    if (!Ocupada())
        return false;
    m_cerrarAlTerminar = true;
    m_detener = true;
    if (m_leyendo)
        Elarchi->Cancelar();
    return true;
}

void FrmImportacion::Cerrar()
{
    PonerNumero(QString());
    txtErroresFicha->clear();
    done(QDialog::Rejected);
}

// Called where work ends. The flag is lowered before closing, so that if the window is shown again
// its next reading does not close it.
void FrmImportacion::CerrarSiPedido()
{
    if (m_cerrarAlTerminar && !Ocupada()) {
        m_cerrarAlTerminar = false;
        Cerrar();
    }
}

void FrmImportacion::cmdRegresar_Click()
{
    if (PedirCierre())
        return;
    Elarchi->Cancelar();
    Cerrar();
}

// Also reached with the Escape key, so it needs the same busy test as the button.
void FrmImportacion::reject()
{
    if (PedirCierre())
        return;
    PonerNumero(QString());
    QDialog::reject();
}

void FrmImportacion::closeEvent(QCloseEvent *e)
{
    // Closing is never refused: while busy, the window closes once the work in hand ends.
    if (PedirCierre()) {
        // Ignoring the event keeps the window alive while the work still uses its controls;
        // CerrarSiPedido() closes it later.
        e->ignore();
        return;
    }
    PonerNumero(QString());
    Elarchi->Cancelar();
    QDialog::closeEvent(e);
}

}  // namespace q9::interchange::ui
