/*
 * Runs the first two steps of a wizard that purges copies from the collection, in one window with
 * two exchangeable panels. Step 1 takes a .DEP file or a .TXT list and checks it; step 2 reports
 * how many records it holds, then loads them into a working table and opens frmDepurar02 for the
 * rest. The choices and the loaded recordset are kept in the object returned by
 * sesionMaintenance(). Loading starts only after the station has obtained the purge hold, which is
 * released when the dialog ends.
 */
#include "maintenance/ui/frm_depurar01.h"

#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/vb.h"
#include "maintenance/depuracion.h"
#include "maintenance/sesion_maintenance.h"
#include "maintenance/ui/depurar_controles.h"
#include "maintenance/ui/frm_depurar02.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

namespace q9::maintenance::ui {

using core::dialogos;
using detail::Colores;
using detail::Control;
using core::tw;
using core::vb::CRLF;

namespace {

const QString Paso1 = QStringLiteral("Paso 1. Ubicación del archivo de depuración");
const QString Siguiente = QStringLiteral("&Siguiente >");

}  // namespace

frmDepurar01::frmDepurar01(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDepurar01"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Mantenimiento del acervo"));
    core::DialogoFijo(this, 10530, 5340);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    crearControles();

    // Form_Load.
    auto &s = sesionMaintenance();
    // The value is an index into AccionTxt: 0 is "Eliminar" and 1 is "Descarte". Away from the
    // central site the combo is left empty and hidden, so the action stays at 1.
    s.AccionDepuracion = 1;
    if (EsSedeCentral()) {
        AccionTxt->addItems({QStringLiteral("Eliminar"), QStringLiteral("Descarte")});
        AccionTxt->setCurrentIndex(1);
    }
    core::AplicarTemaPanel(panel1, QStringLiteral("Depuración del acervo"), true, false);
    core::AplicarTemaBotones(this);
    // Matches Option1, which crearControles() has already checked. Option_Click() is not connected
    // yet, so it cannot store this value itself.
    s.TipoArchivoDepuracion = 1;
    cmdSiguiente->setEnabled(false);
    cmdAnterior->setEnabled(false);
    // -1 stands for no library known yet; the .DEP check or the combo's choice replaces it later.
    s.IdBibliotecaDepuracion = -1;
    s.ListaNUMADQUIS.clear();
    if (core::LlenarComboTabla(core::ConsultaComboDatos{QStringLiteral("idbiblioteca, nombre "),
                                                        QStringLiteral("catalogos.bibliotecas"), QString(), QString(),
                                                        QStringLiteral("idbiblioteca")},
                               cboBibliotecas, QStringLiteral("  < Seleccione la biblioteca destino >")))
        cboBibliotecas->setCurrentIndex(0);

    // The signals are connected last so that filling the combos and setting their first rows does
    // not run the handlers. Option1 alone is enough for both radio buttons: they exclude each
    // other, so its toggled signal fires on a switch in either direction.
    connect(Option1, &QRadioButton::toggled, this, &frmDepurar01::Option_Click);
    connect(AccionTxt, &QComboBox::activated, this, &frmDepurar01::AccionTxt_Click);
    connect(cboBibliotecas, &QComboBox::currentIndexChanged, this, &frmDepurar01::cboBibliotecas_Click);
    connect(txtNombreArchivo, &QLineEdit::textChanged, this, [this] {
        if (listaSinVerificar())
            cmdSiguiente->setEnabled(false);
    });
    connect(cmdBrowse, &QAbstractButton::clicked, this, &frmDepurar01::cmdBrowse_Click);
    connect(cmdSiguiente, &QAbstractButton::clicked, this, &frmDepurar01::cmdSiguiente_Click);
    connect(cmdAnterior, &QAbstractButton::clicked, this, &frmDepurar01::cmdAnterior_Click);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &frmDepurar01::cmdCancelar_Click);
}

// Covers a dialog destroyed without passing through done(). After a normal close this is a second
// call, so SoltarDepuracion() must accept being called with nothing held.
frmDepurar01::~frmDepurar01() { SoltarDepuracion(); }

void frmDepurar01::crearControles()
{
    panel1 = Control(new core::MyFrame(this), "panel1", tw(60, 60, 10410, 5220));
    lblPasos = core::Etiqueta(panel1, QStringLiteral("lblPasos"), Paso1, tw(240, 480, 9900, 300));
    lblPasos->setFont(core::Fuente(QStringLiteral("Tahoma"), 9, true));
    Colores(lblPasos, 0x800000);

    picPaso1 = Control(new QWidget(panel1), "picPaso1", tw(240, 840, 9960, 3480));
    Option1 = Control(new QRadioButton(QStringLiteral("Mediante archivo .DEP generado en inventarios:"), picPaso1),
                      "Option1", tw(120, 60, 4800, 255));
    Option2 = Control(new QRadioButton(QStringLiteral("Mediante archivo .TXT con lista de NumAdquis:"), picPaso1),
                      "Option2", tw(120, 360, 4800, 255));
    Option1->setChecked(true);
    QFont negrita = Option1->font();
    negrita.setBold(true);
    Option1->setFont(negrita);
    AccionTxt = Control(new QComboBox(picPaso1), "AccionTxt", tw(5040, 330, 1800, 315));
    AccionTxt->hide();
    Label1 = core::Etiqueta(picPaso1, QStringLiteral("Label1"), QStringLiteral("Ruta:"), tw(120, 780, 600, 255));
    txtNombreArchivo = Control(new QLineEdit(picPaso1), "txtNombreArchivo", tw(780, 720, 7500, 315));
    cmdBrowse = Control(new core::MyButton(QStringLiteral("&Explorar"), picPaso1), "cmdBrowse",
                        tw(8400, 690, 1440, 375));
    // Label and combo share this container so that Option_Click() can show or hide the two with
    // one call.
    picBibliotecas = Control(new QWidget(picPaso1), "picBibliotecas", tw(120, 1200, 9720, 375));
    lblFichasBib = core::Etiqueta(picBibliotecas, QStringLiteral("lblFichasBib"),
                                  QStringLiteral("Los ejemplares pertenecen a:"), tw(0, 60, 2400, 255));
    cboBibliotecas = Control(new QComboBox(picBibliotecas), "cboBibliotecas", tw(2520, 0, 7080, 315));
    picBibliotecas->hide();
    lblEstatusP1 = core::Etiqueta(picPaso1, QStringLiteral("lblEstatusP1"), QString(), tw(120, 1740, 9720, 1620));
    lblEstatusP1->setWordWrap(true);
    lblEstatusP1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Colores(lblEstatusP1, ColorEstatusPendiente);

    // Takes up the same rectangle as picPaso1, so one of the two must be hidden whenever the other
    // is shown.
    picPaso2 = Control(new QWidget(panel1), "picPaso2", tw(240, 840, 9960, 3480));
    lblEstatusP2 = core::Etiqueta(picPaso2, QStringLiteral("lblEstatusP2"), QString(), tw(120, 120, 9720, 3240));
    lblEstatusP2->setWordWrap(true);
    lblEstatusP2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Colores(lblEstatusP2, 0x800000);
    picPaso2->hide();

    PBar1 = Control(new QProgressBar(panel1), "PBar1", tw(240, 4380, 9960, 255));
    PBar1->setTextVisible(false);
    PBar1->hide();
    cmdAnterior = Control(new core::MyButton(QStringLiteral("< &Anterior"), panel1), "cmdAnterior",
                          tw(5040, 4700, 1560, 420));
    cmdSiguiente = Control(new core::MyButton(Siguiente, panel1), "cmdSiguiente", tw(6720, 4700, 1560, 420));
    cmdCancelar = Control(new core::MyButton(QStringLiteral("&Cancelar"), panel1), "cmdCancelar",
                          tw(8400, 4700, 1560, 420));
}

void frmDepurar01::mostrarVeredicto(const VeredictoArchivo &v)
{
    lblEstatusP1->setText(v.texto);
    Colores(lblEstatusP1, v.color);
}

// The session's library goes in through a local variable and is written back whatever the outcome.
// The path is remembered only on success; a failure empties m_rutaDEP, which makes verificada()
// answer false. The maintenance:: prefix is needed because this method hides the free function of
// the same name.
bool frmDepurar01::ValidarArchivoDEP(const QString &queRuta)
{
    VeredictoArchivo v;
    qint64 biblioteca = sesionMaintenance().IdBibliotecaDepuracion;
    const bool ok = maintenance::ValidarArchivoDEP(queRuta, v, biblioteca);
    sesionMaintenance().IdBibliotecaDepuracion = biblioteca;
    mostrarVeredicto(v);
    m_rutaDEP = ok ? queRuta : QString();
    return ok;
}

bool frmDepurar01::ValidarArchivoTXT(const QString &queRuta)
{
    VeredictoArchivo v;
    const bool ok = maintenance::ValidarArchivoTXT(queRuta, v, ListaNUMADQUIS);
    // A list that failed its check is not kept.
    cantNUMADQtxt = static_cast<qint32>(ListaNUMADQUIS.size());
    // The session gets the list as text, while ListaNUMADQUIS itself stays in the dialog for
    // LlenarTablaDepuracionTXT().
    sesionMaintenance().ListaNUMADQUIS = TextoListaNUMADQUIS(ListaNUMADQUIS);
    mostrarVeredicto(v);
    m_rutaTXT = ok ? queRuta : QString();
    if (ok)
        picBibliotecas->setEnabled(true);
    return ok;
}

// The caption of cmdSiguiente is the record of the current step: siguientePaso1() changes it to
// "&Mostrar >" and cmdAnterior_Click() puts Siguiente back. Any other change to that text would
// send the next click to mostrar().
bool frmDepurar01::enPaso1() const { return cmdSiguiente->text() == Siguiente; }

// Row 0 is the prompt to select a library and an empty combo reports -1, so only indexes from 1 up
// are real choices.
bool frmDepurar01::bibliotecaElegida() const { return cboBibliotecas->currentIndex() > 0; }

// A .TXT list is not checked again when step 1 is left: one typed or chosen since the
// last check must not go on. A .DEP path is checked again by "&Siguiente >" itself.
bool frmDepurar01::listaSinVerificar() const { return enPaso1() && Option2->isChecked() && !verificada(); }

// Each file type has its own remembered path, so a file that passed as .DEP does not count as a
// checked .TXT. The comparison is exact: after "a.txt" has passed, editing the box to "ab.txt"
// gives false, and typing "a.txt" again gives true without a new check. The empty test matters
// because a failed check leaves an empty path, which would otherwise equal an empty box.
bool frmDepurar01::verificada() const
{
    const QString &ruta = Option1->isChecked() ? m_rutaDEP : m_rutaTXT;
    return !ruta.isEmpty() && ruta == txtNombreArchivo->text();
}

void frmDepurar01::Option_Click()
{
    const bool dep = Option1->isChecked();
    sesionMaintenance().TipoArchivoDepuracion = dep ? 1 : 2;
    QFont f = Option1->font();
    f.setBold(dep);
    Option1->setFont(f);
    f.setBold(!dep);
    Option2->setFont(f);
    picBibliotecas->setVisible(!dep);
    if (EsSedeCentral())
        AccionTxt->setVisible(!dep);
    // The path in the box may have been checked only as a .DEP file; switching to the list option
    // must then block the way forward.
    if (listaSinVerificar())
        cmdSiguiente->setEnabled(false);
}

void frmDepurar01::AccionTxt_Click() { sesionMaintenance().AccionDepuracion = AccionTxt->currentIndex(); }

void frmDepurar01::cboBibliotecas_Click()
{
    // In step 2 the same button means "&Mostrar >", and its state must not depend on the combo.
    if (!enPaso1())
        return;
    // A library alone does not let a .TXT list go on: its check must have passed.
    cmdSiguiente->setEnabled(bibliotecaElegida() && verificada());
}

void frmDepurar01::cmdBrowse_Click()
{
    cmdSiguiente->setEnabled(false);
    cmdAnterior->setEnabled(false);
    const bool dep = Option1->isChecked();
    const QString ruta =
        dep ? dialogos().AbrirArchivo(QStringLiteral("QUIRVA9 - Ubicación del archivo de depuración"), QString(),
                                      QStringLiteral("Archivos de Depuracion (*.dep)"))
            : dialogos().AbrirArchivo(QStringLiteral("QUIRVA9 - Ubicación del archivo TXT con lista de NumAdquis"),
                                      QString(), QStringLiteral("Archivos de texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    // Setting the text fires textChanged, which turns cmdSiguiente off for a list not yet checked,
    // so enabling it has to come after the check. A library need not be chosen by then:
    // siguientePaso1() asks for it.
    txtNombreArchivo->setText(ruta);
    if (dep ? ValidarArchivoDEP(ruta) : ValidarArchivoTXT(ruta))
        cmdSiguiente->setEnabled(true);
}

void frmDepurar01::cmdSiguiente_Click()
{
    if (enPaso1())
        siguientePaso1();
    else
        mostrar();
}

void frmDepurar01::siguientePaso1()
{
    auto &s = sesionMaintenance();
    const bool dep = Option1->isChecked();
    if (dep) {
        // Checking again covers a path typed by hand, and lets the check set
        // IdBibliotecaDepuracion anew after cmdAnterior_Click() has reset it to -1.
        if (!ValidarArchivoDEP(txtNombreArchivo->text())) {
            cmdSiguiente->setEnabled(false);
            dialogos().Beep();
            txtNombreArchivo->setFocus();
            return;
        }
    } else {
        if (!bibliotecaElegida()) {
            dialogos().Mensaje(QStringLiteral("Por favor seleccione una biblioteca de la lista."),
                               core::Botones::Aceptar, core::Icono::Ninguno,
                               QStringLiteral("Falta biblioteca de ejemplares a depurar"));
            cboBibliotecas->setFocus();
            return;
        }
        if (!verificada()) {
            cmdSiguiente->setEnabled(false);
            dialogos().Beep();
            txtNombreArchivo->setFocus();
            return;
        }
    }

    // The panels change before the .DEP file is opened. If opening fails or yields no records, the
    // user is left in step 2 with cmdSiguiente off and cmdAnterior on, and so can go back and
    // choose another file.
    cmdSiguiente->setText(QStringLiteral("&Mostrar >"));
    cmdAnterior->setEnabled(true);
    lblPasos->setText(QStringLiteral("Paso 2. Identificación de la información de depuración"));
    picPaso1->hide();
    picPaso2->show();

    auto resumen = [](qint64 cuenta) {
        return QStringLiteral("El archivo de depuración se ha decodificado con éxito!") + CRLF + CRLF
               + QStringLiteral("      contiene ") + QString::number(cuenta) + QStringLiteral(" registros") + CRLF
               + CRLF + CRLF
               + QStringLiteral("Pulse el botón de 'Mostrar' para cargar la información de los registros a eliminar.");
    };
    // Drops what an earlier pass through step 2 may have left, so going back and switching to a
    // .TXT list does not keep the old .DEP contents.
    s.RSdepuracionAcervo = core::Recordset();
    m_dep = ArchivoDEP();
    if (!dep) {
        QString texto = cboBibliotecas->currentText();
        // The library's number is read from the front of the combo's text. For "12 - Norte" the
        // first " -" is at position 2, so the text becomes "12" and the id 12; later hyphens in
        // the name do not matter. Without that separator the first four characters are used.
        const int guion = texto.indexOf(QStringLiteral(" -"));
        texto = guion >= 0 ? texto.left(guion) : texto.left(4);
        s.IdBibliotecaDepuracion = core::vb::RedondeoBancario(core::vb::Val(texto));
        lblEstatusP2->setText(resumen(cantNUMADQtxt));
        return;
    }
    QString error;
    if (!AbrirArchivoDEP(txtNombreArchivo->text(), m_dep, error)) {
        dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Exclamacion,
                           QStringLiteral("Error al cargar datos del archivo .DEP"));
        cmdSiguiente->setEnabled(false);
        return;
    }
    if (m_dep.total == 0) {
        dialogos().Mensaje(QStringLiteral("No se recuperaron datos del archivo de depuración"), core::Botones::Aceptar,
                           core::Icono::Exclamacion, QStringLiteral("Archivo .DEP vacio"));
        cmdSiguiente->setEnabled(false);
        return;
    }
    QString texto = resumen(m_dep.total);
    if (m_dep.descartados > 0)
        texto += CRLF + QStringLiteral("Sin embargo se descartaron ") + QString::number(m_dep.descartados)
                 + QStringLiteral(" registros por contener datos inapropiados.");
    lblEstatusP2->setText(texto);
}

// Takes the hold, creates the working table, fills it, reads it back as a recordset and passes
// control to frmDepurar02. Both navigation buttons go off first, and each failure turns back on
// only those that still make sense; cmdCancelar stays available throughout.
void frmDepurar01::mostrar()
{
    auto &s = sesionMaintenance();
    cmdAnterior->setEnabled(false);
    cmdSiguiente->setEnabled(false);

    // One station purges at a time; the hold lasts until the wizard closes.
    bool ocupada = false;
    QString error;
    // On failure, ocupada separates a hold owned by another station, which has a fixed message,
    // from an error described in the error text. Nothing has been loaded at that point, so both
    // buttons come back for another try.
    if (!TomarDepuracion(ocupada, error)) {
        dialogos().Mensaje(ocupada ? MensajeDepuracionOcupada : error, core::Botones::Aceptar,
                           core::Icono::Exclamacion, QStringLiteral("Proceso de carga de datos depuracion"));
        cmdAnterior->setEnabled(true);
        cmdSiguiente->setEnabled(true);
        return;
    }
    if (!CrearTablaDepuracionAcervo(error)) {
        dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Exclamacion,
                           QStringLiteral("Error en Proceso de carga de datos depuracion"));
        return;
    }
    PBar1->show();
    const AvanceCarga avance = [this](int valor, int maximo) {
        // The maximum has to be set first because QProgressBar ignores a value outside its range.
        // With the default maximum of 100, a report of 250 out of 400 would be lost if the value
        // came first.
        PBar1->setMaximum(maximo);
        PBar1->setValue(valor);
    };
    // The .DEP branch uses the records read on entering step 2, not the file again; the list
    // branch also needs the library, since its entries come without one.
    const bool lleno = Option1->isChecked()
                           ? LlenarTablaDepuracionDEP(m_dep, avance, error)
                           : LlenarTablaDepuracionTXT(ListaNUMADQUIS, avance, error, s.IdBibliotecaDepuracion);
    if (!lleno) {
        PBar1->hide();
        dialogos().Mensaje(error + CRLF + CRLF + QStringLiteral("Verifique si la biblioteca seleccionada fue la apropiada"),
                           core::Botones::Aceptar, core::Icono::Exclamacion,
                           QStringLiteral("Proceso de carga de datos depuracion"));
        // Only going back is offered, since the remedy is another library or file. The hold is
        // kept meanwhile, so TomarDepuracion() must accept a repeated call from the station that
        // already has it.
        cmdAnterior->setEnabled(true);
        return;
    }
    long cuenta = 0;
    s.RSdepuracionAcervo = CargaRSdepuracionAcervo(cuenta, error);
    // Failure is recognised by the text alone, and error is shared with the calls above, so those
    // must leave it empty when they succeed.
    if (!error.isEmpty()) {
        dialogos().Mensaje(QStringLiteral("Ocurrio un error al cargar los datos de depuración") + CRLF + CRLF + error,
                           core::Botones::Aceptar, core::Icono::Exclamacion);
        return;
    }
    s.IdInventarioDepuracion = s.RSdepuracionAcervo.Campo(QStringLiteral("idinventario")).toLongLong();
    // The records are in the working table by now, so the parsed copy is released before the next
    // dialog opens, which may stay open for long.
    m_dep = ArchivoDEP();
    {
        // exec() blocks until the next dialog closes, so the hold lasts through its whole run. Its
        // result is not examined: however it ends, accept() then closes this dialog too.
        frmDepurar02 pasos34(this);
        pasos34.exec();
    }
    accept();
}

// The remembered paths and the list are kept, so an unchanged file still counts as checked.
// cmdSiguiente keeps its current state: after a failed list load it is off, and choosing another
// library turns it on through cboBibliotecas_Click().
void frmDepurar01::cmdAnterior_Click()
{
    auto &s = sesionMaintenance();
    cmdSiguiente->setText(Siguiente);
    cmdAnterior->setEnabled(false);
    s.RSdepuracionAcervo = core::Recordset();
    lblPasos->setText(Paso1);
    lblEstatusP1->clear();
    s.IdBibliotecaDepuracion = -1;
    picPaso1->show();
    picPaso2->hide();
}

void frmDepurar01::cmdCancelar_Click() { reject(); }

// QDialog's accept() and reject() both end here, so the hold is released for a finished run, the
// cancel button, Escape and the window's close button alike. Releasing comes before the base call,
// which announces the result to the caller.
void frmDepurar01::done(int resultado)
{
    SoltarDepuracion();
    QDialog::done(resultado);
}

}  // namespace q9::maintenance::ui
