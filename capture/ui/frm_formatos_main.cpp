/*
 * Lists the stored capture formats in a dialog and lets an administrator create, change, delete or
 * activate one. Both ways of opening it check the session's level first. RefrescaListaFormatos
 * turns each database row into a line of fixed columns, and the later actions read the key and the
 * type back out of that text, so they all depend on its layout. lItemSeleccionado carries the
 * chosen row across a rebuild, and salidaDescargando decides whether Command2_Click closes the
 * window. Deleting the format in use ends in that same activation step, run on the default LIBROS.
 */
#include "capture/ui/frm_formatos_main.h"

#include "capture/formatos.h"
#include "capture/ui/frm_formatos_detalle.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace q9::capture::ui {

using core::Botones;
using core::Fuente;
using core::dialogos;
using core::Icono;
using core::tw;

namespace {

using q9::core::vb::CRLF;

// A colour written &H00BBGGRR.
QColor ColorVB(quint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The parent owns and deletes the button. The rectangle is relative to that parent and already in
// pixels, since callers convert it with tw.
QPushButton *Boton(const QString &nombre, const QString &texto, QWidget *padre, const QRect &r)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(r);
    return b;
}

// Character 70 of a catalogue line: the type letter.
QString TipoLinea(const QString &linea) { return linea.mid(69, 1); }

}  // namespace

// The comparison is exact and case-sensitive, so "Administrador" is refused. The level is read
// from the session at each call, not kept here.
bool NivelAdministraFormatos()
{
    const QString nivel = core::sesion().NivelUsuario;
    return nivel == QLatin1String("ADMINISTRADOR") || nivel == QLatin1String("SUPERUSUARIO");
}

namespace {

// Reports the refusal itself, so callers only have to act on the result.
bool RevisarNivel()
{
    if (NivelAdministraFormatos())
        return true;
    dialogos().Mensaje(QStringLiteral("No cuenta con el permiso suficiente para acceder a ésta funcionalidad"),
                       Botones::Aceptar, Icono::Critico);
    return false;
}

}  // namespace

// The window is built even when the level is refused, because the caller receives a widget in both
// cases. It has no parent, so it belongs to the caller.
QWidget *CrearCatalogoFormatos()
{
    auto *ventana = new frmFormatosMain;
    if (!RevisarNivel())
        ventana->setProperty("Tag", QStringLiteral("UNLOADME"));
    return ventana;
}

bool AbrirCatalogoFormatos(QWidget *duenio)
{
    if (!RevisarNivel())
        return false;
    frmFormatosMain ventana(duenio);
    ventana.salidaDescargando = true;
    ventana.exec();
    // Compares two names instead of using the dialog's result. If the editor was loaded with
    // "LIBROS - Default" and another format is now active, the answer is true however the window
    // was closed.
    return sesionCaptura().FormatoCargadoEnEditor != core::config().NombreFormatoActual;
}

frmFormatosMain::frmFormatosMain(QWidget *duenio)
    : QDialog(duenio, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFormatosMain"));
    setWindowTitle(QStringLiteral("Catálogo de formatos de captura"));
    setFont(Fuente(QStringLiteral("Tahoma"), 9));
    setFixedSize(tw(12420), tw(6990));

    panelMain = new core::MyFrame(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->setGeometry(tw(120, 120, 12180, 5760));

    panelList = new core::MyFrame(panelMain);
    panelList->setObjectName(QStringLiteral("panelList"));
    panelList->setGeometry(tw(120, 480, 9480, 5160));

    Label1 = new QLabel(QStringLiteral("  Clave     Descripción"), panelList);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("  Tipo "), panelList);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The column titles are white, so they need the panel's themed background behind them to be
    // readable.
    for (QLabel *l : {Label1, Label2}) {
        l->setFont(Fuente(QStringLiteral("Tahoma"), 8.25, true));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    Label1->setGeometry(tw(120, 60, 6960, 255));
    Label2->setGeometry(tw(120 + 7200, 60, 1800, 255));

    Existentes = new QListWidget(panelList);
    Existentes->setObjectName(QStringLiteral("Existentes"));
    Existentes->setGeometry(tw(120, 420, 9240, 4620));
    // The columns are made with padding blanks, so they line up only in a fixed-width font.
    Existentes->setFont(Fuente(QStringLiteral("Courier New"), 9, true));
    {
        QPalette p = Existentes->palette();
        // ColorVB takes red from the lowest byte: 0x00F6EAE7 gives red 231, green 234, blue 246,
        // and 0x00800000 on the next line gives a pure dark blue.
        p.setColor(QPalette::Base, ColorVB(0x00F6EAE7));
        p.setColor(QPalette::Text, ColorVB(0x00800000));
        Existentes->setPalette(p);
    }

    panelComandos = new core::MyFrame(panelMain);
    panelComandos->setObjectName(QStringLiteral("panelComandos"));
    panelComandos->setGeometry(tw(9720, 480, 2340, 2280));
    cmdAgrega = Boton(QStringLiteral("cmdAgrega"), QStringLiteral("&Nuevo"), panelComandos, tw(240, 480, 1860, 435));
    cmdElimina =
        Boton(QStringLiteral("cmdElimina"), QStringLiteral("Eliminar"), panelComandos, tw(240, 1080, 1860, 435));
    cmdModifica =
        Boton(QStringLiteral("cmdModifica"), QStringLiteral("Modificar"), panelComandos, tw(240, 1680, 1860, 435));

    lblFormatoActivo = new QLabel(QStringLiteral("   Formato activo : "), this);
    lblFormatoActivo->setObjectName(QStringLiteral("lblFormatoActivo"));
    lblFormatoActivo->setGeometry(tw(120, 6000, 7800, 375));
    lblFormatoActivo->setFont(Fuente(QStringLiteral("Verdana"), 9, true));
    lblFormatoActivo->setAutoFillBackground(true);
    {
        QPalette p = lblFormatoActivo->palette();
        p.setColor(QPalette::Window, ColorVB(0x004B1D0F));
        p.setColor(QPalette::WindowText, Qt::white);
        lblFormatoActivo->setPalette(p);
    }

    Command2 = Boton(QStringLiteral("Command2"), QStringLiteral("&Activar formato"), this, tw(8160, 6000, 2160, 435));
    Command1 = Boton(QStringLiteral("Command1"), QStringLiteral("Regresar"), this, tw(10440, 6000, 1860, 435));
    // Enter presses the default button unless another button has the focus, so it activates the
    // selected format once a line is chosen.
    Command2->setDefault(true);
    Command2->setAutoDefault(true);
    // No line is selected yet. From here on HabilitarAcciones follows the selection and enables
    // these three.
    cmdElimina->setEnabled(false);
    cmdModifica->setEnabled(false);
    Command2->setEnabled(false);

    // Load: the three panels take the system's style.
    core::AplicarTemaPanel(panelMain, QStringLiteral("  Formatos de captura existentes"), false, true);
    core::AplicarTemaPanel(panelComandos, QStringLiteral("Opciones"), false, false);
    core::AplicarTemaPanel(panelList, QStringLiteral("  "), false, false);

    connect(Existentes, &QListWidget::itemSelectionChanged, this, &frmFormatosMain::HabilitarAcciones);
    connect(Existentes, &QListWidget::itemDoubleClicked, this, [this] {
        // Modification needs a line that is both current and selected, the same condition
        // AbrirEditor uses to pass the line on.
        if (Existentes->currentRow() >= 0 && !Existentes->selectedItems().isEmpty())
            cmdModifica_Click();
    });
    connect(cmdAgrega, &QPushButton::clicked, this, &frmFormatosMain::cmdAgrega_Click);
    connect(cmdModifica, &QPushButton::clicked, this, &frmFormatosMain::cmdModifica_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &frmFormatosMain::cmdElimina_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFormatosMain::Command2_Click);
    // Esc and "Regresar" close the window.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

// Centring happens on the first show only, so a window the user has moved stays where it is. The
// list is read again on every show.
void frmFormatosMain::showEvent(QShowEvent *evento)
{
    if (!m_centrado) {
        m_centrado = true;
        core::CentrarEnPantalla(this);
    }
    QDialog::showEvent(evento);
    Form_Activate();
}

// Also called directly after the editor closes: this window stays visible behind the editor, so no
// new show event would refresh the list.
void frmFormatosMain::Form_Activate()
{
    QString error;
    if (!RefrescaListaFormatos(error)) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Cargar catálogos de formatos de captura"));
        reject();
    }
}

// Looks at the selection and not at the current row, because a row can be current without being
// selected.
void frmFormatosMain::HabilitarAcciones()
{
    const bool hay = !Existentes->selectedItems().isEmpty();
    cmdElimina->setEnabled(hay);
    cmdModifica->setEnabled(hay);
    Command2->setEnabled(hay);
}

bool frmFormatosMain::RefrescaListaFormatos(QString &MsgError)
{
    const QString sql = QStringLiteral("SELECT clave,descripcion,tipoformato, tipomaterial FROM "
                                       "config_quirva.formatoscaptura ORDER BY tipoformato,clave;");
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    Existentes->clear();
    if (error.isEmpty() && rs.valido()) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Key padded or cut to 7 characters, description to 61, then one blank: 7 + 61 + 1 =
            // 69, so the type word starts at index 69, where TipoLinea finds "D" or "P". Changing
            // a width here breaks that reading, and the key must stay in the first six characters
            // for the comparisons below.
            const QString linea =
                rs.Texto(QStringLiteral("clave")).leftJustified(7, QLatin1Char(' '), true)
                + rs.Texto(QStringLiteral("descripcion")).leftJustified(61, QLatin1Char(' '), true)
                + QStringLiteral(" ")
                + (rs.Texto(QStringLiteral("tipoformato")) == QLatin1String("D") ? QStringLiteral("Default")
                                                                                 : QStringLiteral("Personalizado"));
            auto *item = new QListWidgetItem(linea, Existentes);
            // The material type does not appear in the text, so it travels with the item for
            // Command2_Click to pass to ActivarFormato.
            item->setData(Qt::UserRole, rs.Campo(QStringLiteral("tipomaterial")).toLongLong());
        }
        rs.Close();
    }
    const int lineas = Existentes->count();
    if (lineas == 0) {
        cmdElimina->setEnabled(false);
        cmdModifica->setEnabled(false);
        Command2->setEnabled(false);
    } else {
        // Returns to the row last modified or deleted. Row 0, which is also the initial value,
        // counts as no choice and leads to the search for the active format, as does a row past
        // the end: after deleting row 4 of five lines, 4 < 4 fails.
        if (lItemSeleccionado > 0 && lItemSeleccionado < lineas) {
            Existentes->setCurrentRow(lItemSeleccionado);
        } else {
            // The line of the format in use.
            const QString nombre = core::config().NombreFormatoActual;
            const QString clave = nombre.left(6).trimmed().toUpper();
            const int guion = nombre.indexOf(QLatin1Char('-'));
            // In "LIBROS - Default" the hyphen is at index 7, so mid(9) yields "Default" and the
            // type is "D". Another ending, or no hyphen at all, gives "P". Key and type must both
            // match, so a personalised format is not taken for a default one with the same key.
            const QString tipo = guion >= 0 && nombre.mid(guion + 2) == QLatin1String("Default") ? QStringLiteral("D")
                                                                                                 : QStringLiteral("P");
            for (int i = 0; i < lineas; ++i) {
                const QString l = Existentes->item(i)->text();
                if (l.left(6).trimmed().toUpper() == clave && TipoLinea(l) == tipo) {
                    Existentes->setCurrentRow(i);
                    break;
                }
            }
        }
        lblFormatoActivo->setText(QStringLiteral("  Formato activo: ") + core::config().NombreFormatoActual);
        Existentes->setFocus();
    }
    // Each rebuild restores the closing mode. A caller that wants the window to stay open must
    // therefore clear the flag after refreshing, not before.
    salidaDescargando = true;
    MsgError.clear();
    return true;
}

// The mode and the line are set before exec, so they are in place when the editor is shown. The
// line is empty if nothing is selected, and the editor is destroyed on return.
void frmFormatosMain::AbrirEditor(qint16 ban)
{
    frmFormatosDetalle editor(this);
    editor.ban = ban;
    QListWidgetItem *item = Existentes->currentItem();
    editor.LineaCatalogo = item && item->isSelected() ? item->text() : QString();
    editor.exec();
}

void frmFormatosMain::cmdAgrega_Click()
{
    AbrirEditor(0);
    Form_Activate();
}

void frmFormatosMain::cmdModifica_Click()
{
    // Kept before the editor opens, so that the rebuild at the end can select the same row again.
    lItemSeleccionado = Existentes->currentRow();
    AbrirEditor(-1);
    if (lItemSeleccionado >= 0 && lItemSeleccionado < Existentes->count())
        Existentes->setCurrentRow(lItemSeleccionado);
    QCoreApplication::processEvents();
    Existentes->setFocus();
    // Back from the editor the window is active again: the list is rebuilt.
    Form_Activate();
}

// Activates the selected line. cmdElimina_Click also calls it directly, after choosing the line
// and clearing salidaDescargando, so it depends on the list's state and not on a click.
void frmFormatosMain::Command2_Click()
{
    QListWidgetItem *item = Existentes->currentItem();
    const QString linea = item && item->isSelected() ? item->text() : QString();
    // The key ends at the first blank: "LIBROS" padded to seven characters has it at index 6. With
    // no selection the line is empty and so is K.
    const int blanco = linea.indexOf(QLatin1Char(' '));
    const QString K = blanco >= 0 ? linea.left(blanco) : linea;
    if (K.isEmpty()) {
        dialogos().Beep();
        Command2->setEnabled(false);
        Existentes->setFocus();
        return;
    }
    const QString T = TipoLinea(linea);
    // The item cannot be null here, because a null one leaves K empty and has already returned
    // above.
    const long M = item->data(Qt::UserRole).toLongLong();
    QString error;
    // The two outcomes that return keep the window open for another choice. The others, later
    // errors included, go on to the closing step after the switch.
    switch (ActivarFormato(K, T, M, error)) {
    case ResultadoActivacion::ErrorLectura:
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Error al recuperar las  'Etiquetas' del Formato seleccionado"));
        return;
    case ResultadoActivacion::SinFormato:
        dialogos().Mensaje(
            QStringLiteral("No se pudieron recuperar de la Base de Datos las etiquetas correspondientes al "
                           "formato seleccionado"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en 'Etiquetas' del Formato seleccionado"));
        return;
    case ResultadoActivacion::ErrorEtiquetas:
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Error actualizar 'Etiquetas del Formato Activo'"));
        break;
    case ResultadoActivacion::ErrorFormatoActivo:
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Error actualizar 'Formato Activo'"));
        break;
    case ResultadoActivacion::ErrorMarcas:
        dialogos().Mensaje(QStringLiteral("No se pudo registrar la activacion del formato seleccionado") + CRLF + error,
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en 'activar' formato"));
        break;
    case ResultadoActivacion::Activado:
        lblFormatoActivo->setText(QStringLiteral("  Formato activo: ") + core::config().NombreFormatoActual);
        if (salidaDescargando)
            dialogos().Mensaje(QStringLiteral("El formato seleccionado se ha activado en el sistema,") + CRLF
                                   + QStringLiteral("para usarlo necesita 'Crear o Modificar una ficha' "),
                               Botones::Aceptar, Icono::Informacion, QStringLiteral("Formato activado con exito"));
        else
            dialogos().Mensaje(QStringLiteral("Al borrarse el formato que estaba en uso,") + CRLF
                                   + QStringLiteral("el nuevo formato por activo es el de 'LIBROS - Default'"),
                               Botones::Aceptar, Icono::Informacion, QStringLiteral("Formato por default"));
        break;
    }
    // Skipped in the deletion fallback, where the user remains in the catalogue.
    if (salidaDescargando)
        accept();
}

// Refuses default formats, asks for confirmation and deletes. Only if the deleted format was in
// use does it go on to activate another.
void frmFormatosMain::cmdElimina_Click()
{
    QListWidgetItem *item = Existentes->currentItem();
    if (!item)
        return;
    const QString linea = item->text();
    if (TipoLinea(linea) == QLatin1String("D")) {
        dialogos().Mensaje(QStringLiteral("Un formato predeterminado de QUIRVA9 no se puede borrar..."),
                           Botones::Aceptar, Icono::Informacion, QStringLiteral("Imposible eliminar este formato"));
        return;
    }
    if (dialogos().Mensaje(QStringLiteral("¿ Desea eliminar el formato seleccionado ?"), Botones::SiNo, Icono::Pregunta,
                           QStringLiteral("Eliminar formato"))
        != core::Respuesta::Si)
        return;
    // Stored only once the user has confirmed. After the rebuild this row holds the line that
    // followed the deleted one.
    lItemSeleccionado = Existentes->currentRow();
    const QString K = linea.left(6).trimmed();
    QString error;
    if (!EliminarFormato(K, error)) {
        dialogos().Mensaje(QStringLiteral("No se pudo eliminar el formato ") + LiteralClave(K)
                               + QStringLiteral(" porque ") + CRLF + error,
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error al eliminar formato"));
        return;
    }
    QString msg;
    // Decides whether a replacement has to be activated. Otherwise the work ends with the rebuilt
    // list.
    const bool enUso = EsFormatoEnUso(K);
    RefrescaListaFormatos(msg);
    if (!enUso)
        return;
    // The format in use is gone: the default "LIBROS" takes its place.
    for (int i = 0; i < Existentes->count(); ++i) {
        const QString l = Existentes->item(i)->text();
        // The type is checked along with the key, so a personalised LIBROS is not picked as the
        // replacement.
        if (l.left(6).trimmed().toUpper() == QLatin1String("LIBROS") && TipoLinea(l) == QLatin1String("D")) {
            Existentes->setCurrentRow(i);
            break;
        }
    }
    // Must follow RefrescaListaFormatos, which sets the flag to true. With false, Command2_Click
    // reports the fallback and does not close the window.
    salidaDescargando = false;
    Command2_Click();
}

}  // namespace q9::capture::ui
