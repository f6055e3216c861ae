/*
 * Shows the analytic records of a serial issue one at a time and lets the user add, edit and
 * delete them. AsegurarCarga runs Form_Load once, which reads the issue's data and calls
 * RefreshForm to fetch the list and choose a row; RecargaFicha then loads that row into the shared
 * FichaEdicion and the capture sheet. laPosicion counts from 1, with 0 for an empty list, and must
 * stay in step with the cursor of rsAnaliticas. The window is either browsing or editing:
 * EstadoVis switches between the two, and laOperacion tells cmdOk_Click whether to insert or
 * update.
 */
#include "copies/ui/frm_analiticas.h"

#include "capture/carga_hoja.h"
#include "capture/formatos.h"
#include "capture/ui/captura_q9.h"
#include "copies/analiticas.h"
#include "copies/ui/frm_listado_analiticas.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/ayuda_ejemplos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "editor/ui/frm_cutter.h"
#include "editor/ui/frm_tag856.h"
#include "editor/ui/g1fi_2.h"
#include "records/carga.h"
#include "records/grabar_ficha.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace q9::copies::ui {

namespace {

using core::Botones;
using core::Icono;
using core::Respuesta;
using core::tw;
using core::vb::CRLF;
using records::FichaEdicion;

// Creates a control as a child of padre, which owns and deletes it under Qt's rules, so the raw
// pointers kept by the window need no delete.
template <typename T> T *Control(QWidget *padre, const char *nombre, const QRect &r)
{
    auto *c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setGeometry(r);
    return c;
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *l = Control<QLabel>(padre, nombre, r);
    l->setText(texto);
    return l;
}

core::MyButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QRect &r)
{
    auto *b = Control<core::MyButton>(padre, nombre, r);
    b->setText(texto);
    return b;
}

// The link to the issue lives in tag 773 or in tag 240, by configuration.
qint16 TagLiga() { return core::config().ActualizacionTag773 == QLatin1String("1") ? 773 : 240; }

// The related-records window is open (it opened this window on one of its records).
bool RelacionadasVisible()
{
    // The window is recognised by its object name, and one that exists but is hidden does not
    // count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("G1BU_1") && w->isVisible())
            return true;
    return false;
}

const QString TituloCaptura = QStringLiteral("Captura de fichas analíticas");

}  // namespace

// Only builds and places the controls; no data is read until Form_Load, so the caller can still
// set the window's values after creating it.
frmAnaliticas::frmAnaliticas(QWidget *padre) : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAnaliticas"));
    setWindowTitle(QStringLiteral("Fichas analíticas de (Revista)"));
    setFixedSize(tw(13095), tw(8655));

    Label3 = Etiqueta(this, "Label3", QString(), tw(120, 90, 12840, 375));
    QFont cabecera(QStringLiteral("Tahoma"));
    cabecera.setPointSizeF(11.25);
    cabecera.setBold(true);
    Label3->setFont(cabecera);
    Label4 = Etiqueta(this, "Label4", QString(), tw(120, 540, 3500, 300));
    Label5 = Etiqueta(this, "Label5", QString(), tw(3720, 540, 4500, 300));
    Label6 = Etiqueta(this, "Label6", QString(), tw(8320, 540, 4640, 300));
    for (QLabel *l : {Label4, Label5, Label6})
        l->setFrameShape(QFrame::StyledPanel);

    const char *nombres[] = {"ToolCommand_0", "ToolCommand_1", "ToolCommand_2", "ToolCommand_3"};
    const QString captions[] = {QStringLiteral("&Inicio"), QStringLiteral("&Anterior"), QStringLiteral("&Siguiente"),
                                QStringLiteral("&Final")};
    const int izquierdas[] = {120, 1440, 3960, 5280};
    for (int i = 0; i < 4; ++i) {
        ToolCommand << Boton(this, nombres[i], captions[i], tw(izquierdas[i], 930, 1260, 375));
        // The index is captured by value and is the one ToolCommand_Click switches on: 0 first, 1
        // previous, 2 next, 3 last.
        connect(ToolCommand[i], &QAbstractButton::clicked, this, [this, i] { ToolCommand_Click(i); });
    }
    LabelActual = Etiqueta(this, "LabelActual", QStringLiteral("0 / 0"), tw(2760, 990, 1140, 255));
    LabelActual->setAlignment(Qt::AlignCenter);
    lblIrA = Etiqueta(this, "lblIrA", QStringLiteral("Ir al registro:"), tw(8520, 990, 1260, 255));
    txtNumRegistro = Control<QLineEdit>(this, "txtNumRegistro", tw(9840, 960, 900, 315));
    cmdIraRegistro = Boton(this, "cmdIraRegistro", QStringLiteral("Ir"), tw(10800, 930, 600, 375));

    panelCaptura = Control<core::MyFrame>(this, "panelCaptura", tw(120, 1440, 10740, 7080));
    panelCaptura->Caption = QStringLiteral("Captura/edicion de fichas analíticas");
    Captura1 = Control<capture::CapturaQ9>(panelCaptura, "Captura1", tw(90, 480, 10560, 6480));
    Captura1->setAnfitrion(this);

    panelAcciones = Control<core::MyFrame>(this, "panelAcciones", tw(10980, 1440, 1995, 7080));
    panelAcciones->Caption = QStringLiteral("Acciones disponibles");
    cmdNew = Boton(panelAcciones, "cmdNew", QStringLiteral("&Nueva"), tw(135, 600, 1725, 500));
    cmdMod = Boton(panelAcciones, "cmdMod", QStringLiteral("&Modificar"), tw(135, 1200, 1725, 500));
    cmdDel = Boton(panelAcciones, "cmdDel", QStringLiteral("&Eliminar"), tw(135, 1800, 1725, 500));
    // Save and Cancel lie exactly over Modify and Delete. Only one pair may be visible at a time,
    // which EstadoVis takes care of; they start hidden because the window opens for browsing.
    cmdOK = Boton(panelAcciones, "cmdOK", QStringLiteral("&Grabar"), tw(135, 1200, 1725, 500));
    cmdCancel = Boton(panelAcciones, "cmdCancel", QStringLiteral("&Cancelar"), tw(135, 1800, 1725, 500));
    cmdSalir = Boton(panelAcciones, "cmdSalir", QStringLiteral("&Regresar"), tw(135, 6420, 1725, 500));
    cmdOK->setVisible(false);
    cmdCancel->setVisible(false);

    connect(cmdNew, &QAbstractButton::clicked, this, &frmAnaliticas::cmdNew_Click);
    connect(cmdMod, &QAbstractButton::clicked, this, &frmAnaliticas::cmdMod_Click);
    connect(cmdDel, &QAbstractButton::clicked, this, &frmAnaliticas::cmdDel_Click);
    connect(cmdOK, &QAbstractButton::clicked, this, &frmAnaliticas::cmdOk_Click);
    connect(cmdCancel, &QAbstractButton::clicked, this, &frmAnaliticas::cmdCancel_Click);
    connect(cmdSalir, &QAbstractButton::clicked, this, &QDialog::accept);

    // Centres the window on the primary screen's free area; with no screen it stays where it is.
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

frmAnaliticas::~frmAnaliticas()
{
    // However the window closes, the issue context is cleared.
    records::LimpiaDatosRevista();
}

records::HojaCaptura &frmAnaliticas::Hoja() const { return Captura1->modelo(); }

// Loads the window if that has not happened yet, so a caller can read "UNLOADME" and give up
// before the window is ever shown.
QString frmAnaliticas::Tag()
{
    AsegurarCarga();
    return m_tag;
}

void frmAnaliticas::showEvent(QShowEvent *e)
{
    AsegurarCarga();
    QDialog::showEvent(e);
}

void frmAnaliticas::AsegurarCarga()
{
    if (m_cargada)
        return;
    // Set before the load, because Form_Load can open a message box: a call that arrives while the
    // box is open must not start a second load.
    m_cargada = true;
    Form_Load();
}

void frmAnaliticas::Form_Load()
{
    core::AplicarTemaPanel(panelCaptura, panelCaptura->Caption, true, false);
    core::AplicarTemaPanel(panelAcciones, panelAcciones->Caption, false, false);
    core::AplicarTemaBotones(this);

    // The material type and holding id come from the window's own members, the other values from
    // the shared session, so all of them must be set before the first show or the first reading of
    // Tag.
    OrigenAnaliticas origen;
    origen.numAdqui = records::NumAdquiAnaliticas();
    origen.idHolding = elIDHoldingREF;
    origen.idFicha = records::IDFichaSeleccionada();
    origen.tipoMaterial = elTipoMaterial;
    const LecturaRevista l = LeerDatosRevista(origen, records::DatosRevista());
    // The number found with the issue has to be stored before RefreshForm, which chooses its list
    // by it.
    if (l.encontrada)
        records::NumAdquiAnaliticas() = l.numAdqui;
    setWindowTitle(l.caption);
    if (l.porAnalitica)
        cmdNew->setVisible(true);
    RefreshForm(false);
}

// Reads the list again and redraws the whole window. With mostrarLaUltima it goes to the last row,
// as after an insert or a delete; otherwise it looks for the record held in FichaEdicion.
void frmAnaliticas::RefreshForm(bool mostrarLaUltima)
{
    const QString numAdqui = records::NumAdquiAnaliticas();
    ListaAnaliticas cual;
    // The open related-records window takes precedence over an accession number. With neither of
    // them, the user has to confirm editing a record that belongs to no copy.
    if (RelacionadasVisible()) {
        cual = ListaAnaliticas::Relacionada;
    } else if (!numAdqui.isEmpty()) {
        cual = ListaAnaliticas::DelEjemplar;
    } else {
        const Respuesta r = core::dialogos().Mensaje(
            QStringLiteral("La ficha no está asociada a ningún ejemplar.") + CRLF
                + QStringLiteral("Aún así desea editarla?"),
            Botones::SiNo, Icono::Pregunta, QStringLiteral("Edición de fichas"), 2);
        if (r != Respuesta::Si) {
            // The window does not close itself here: it leaves this mark for whoever reads Tag,
            // and no list is read.
            m_tag = QStringLiteral("UNLOADME");
            return;
        }
        cual = ListaAnaliticas::SoloFicha;
    }
    QString error;
    core::Recordset rs = LeerAnaliticas(cual, numAdqui, FichaEdicion().idficha, error);
    // Returns before rsAnaliticas is replaced, so a failed read keeps the earlier list and
    // position.
    if (!rs.valido())
        return;
    rsAnaliticas = rs;
    const int cuenta = rsAnaliticas.RecordCount();
    laPosicion = 0;
    if (cuenta > 0) {
        if (mostrarLaUltima) {
            rsAnaliticas.MoveLast();
            laPosicion = cuenta;
        } else {
            // Taken before RecargaFicha runs, because that method resets FichaEdicion.
            const qint32 buscada = FichaEdicion().idficha;
            rsAnaliticas.MoveFirst();
            int i = 0;
            // The index and the cursor advance together. A match in the third of five rows ends
            // with i = 2 and position 3; with no match i reaches 5, and the window settles on the
            // last row, position 5.
            for (; i < cuenta; ++i, rsAnaliticas.MoveNext())
                if (rsAnaliticas.Campo(QStringLiteral("idficha")).toInt() == buscada)
                    break;
            if (i == cuenta) {
                rsAnaliticas.MoveLast();
                i = cuenta - 1;
            }
            laPosicion = i + 1;
        }
    }
    // Has to follow the placing of the cursor and come before the labels, since the title below is
    // read from the record it loads.
    RecargaFicha();

    const QString texto = QString::number(laPosicion) + QStringLiteral(" de ") + QString::number(cuenta);
    Label5->setText(QStringLiteral(" Núm. de adquisición: ") + numAdqui);
    Label4->setText(QStringLiteral(" Artículo ") + texto);
    LabelActual->setText(QString::number(laPosicion) + QStringLiteral(" / ") + QString::number(cuenta));
    const QString titulo = FichaEdicion().titulorevista;
    // The record's own serial title goes first; the title read with the issue fills in when it is
    // empty.
    Label3->setText(!titulo.isEmpty() ? titulo : records::DatosRevista().titulo);
    Label6->setText(QStringLiteral(" Fecha recep.: ") + records::DatosRevista().fechacaptura);

    ContarEnEditor(cuenta);
    // Kept for later: cmdNew_Click writes it into the link tag of a new record, and cmdMod_Click
    // uses it when the tag is blank.
    elTextoDetalle = TextoDetalleRevista(records::DatosRevista());
    if (cuenta > 0) {
        checaFlechas();
    } else {
        // Modify and Delete are switched off for an empty list. The New button is left as it is,
        // so that a first article can still be added.
        Estado(false, false);
        Label4->setText(QStringLiteral(" Artículo 0 de 0"));
        for (core::MyButton *b : ToolCommand)
            b->setEnabled(false);
    }
}

// Carries the new count to the editor's copies list, so that it agrees with this window without
// being read again. Nothing is done when there is no active list or no current row.
void frmAnaliticas::ContarEnEditor(int cuenta)
{
    records::ListaEjemplaresEditor *lista = records::ListaEjemplaresEditorActiva();
    if (!lista || lista->FilaActual() < 0)
        return;
    core::dialogos().RelojOcupado(true);
    // The count column of a serial's list is 17; other records keep it in column 13.
    const int columna = lista->FilaSeleccionada().contains(QStringLiteral("revanio")) ? 17 : 13;
    const int actual = lista->FilaActual();
    const QString valor = QString::number(cuenta);
    // Year, volume and number together identify the issue. Each row that matches on all three gets
    // the same count, because copies of one issue share its articles.
    const QString anio = lista->Texto(actual, 10), vol = lista->Texto(actual, 11), num = lista->Texto(actual, 12);
    lista->AsignarSubItem(actual, columna, valor);
    for (int i = 0; i < lista->Filas(); ++i)
        if (lista->Texto(i, 10) == anio && lista->Texto(i, 11) == vol && lista->Texto(i, 12) == num)
            lista->AsignarSubItem(i, columna, valor);
    // Lets pending events run, so the list can repaint before the busy pointer is taken away.
    QCoreApplication::processEvents();
    core::dialogos().RelojOcupado(false);
}

// Loads the row under the cursor into FichaEdicion and the sheet. The record is reset first, so
// with an empty list the sheet is filled from a blank record instead of the one shown before.
void frmAnaliticas::RecargaFicha()
{
    records::DatosFicha &f = FichaEdicion();
    records::InicializaFicha(f);
    if (rsAnaliticas.valido() && !rsAnaliticas.Eof() && !rsAnaliticas.Bof()) {
        elIDFichaActual = rsAnaliticas.Campo(QStringLiteral("idficha")).toInt();
        QString error;
        // A result other than 0 is a failure and ends the method before the sheet is filled.
        if (records::CargarFicha(elIDFichaActual, f, QString(), 0, error) != 0) {
            core::dialogos().Mensaje(QStringLiteral("Ocurrió un problema al recargar la ficha en el formulario"),
                                     Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("Recarga de ficha analítica"));
            return;
        }
    }
    // A record without a material type takes 16, the same type whose capture format is requested
    // next.
    if (f.idtipomaterial <= 0)
        f.idtipomaterial = 16;
    bool encontrado = false;
    const QString etiquetas = capture::GetFormatoCaptura(16, encontrado);
    capture::CargaInicial(Hoja(), f, etiquetas);
    Hoja().AsignaNombreaEtiqueta(240, QStringLiteral("Detalles: Vol., Núm. (Año), Págs."));
    Hoja().setTabla(QStringLiteral("ANALITICAS"));
    // The sheet is locked after each load; it opens for typing only when EstadoVis(false) starts
    // an edit.
    Hoja().setEnabled(false);
}

// Works out the new position, keeps it between 1 and the row count, and then moves the cursor to
// it. With an empty list only the display is refreshed.
void frmAnaliticas::ToolCommand_Click(int Index)
{
    const int cuenta = Cuenta();
    if (cuenta > 0) {
        switch (Index) {
        case 0: laPosicion = 1; break;
        case 1: laPosicion = std::max(1, laPosicion - 1); break;
        case 2:
            // Going past the end stays on the last row and beeps; going back from the first row
            // stays there silently.
            if (++laPosicion > cuenta) {
                laPosicion = cuenta;
                core::dialogos().Beep();
            }
            break;
        default: laPosicion = cuenta; break;
        }
        // Mover takes an offset from 0, so position 3 is row 2.
        rsAnaliticas.Mover(laPosicion - 1);
    }
    ActualizarCap();
}

// Redraws the window for the current position without querying the list again. The record itself
// is reloaded from the database, which is how cmdCancel_Click discards what was typed.
void frmAnaliticas::ActualizarCap()
{
    const int cuenta = Cuenta();
    if (cuenta > 0) {
        Label4->setText(QStringLiteral(" Artículo ") + QString::number(laPosicion) + QStringLiteral(" de ")
                        + QString::number(cuenta));
        LabelActual->setText(QString::number(laPosicion) + QStringLiteral(" / ") + QString::number(cuenta));
        RecargaFicha();
        checaFlechas();
    } else {
        Label4->setText(QStringLiteral("Articulo 0 de 0"));
        Hoja().BorrarFormulario();
        Estado(false, false);
    }
}

void frmAnaliticas::checaFlechas()
{
    const int cuenta = Cuenta();
    const bool varias = cuenta > 1;
    // All four arrows get the same value first and the ones that lead nowhere are then switched
    // off: at 1 of 3 only next and last remain, at 2 of 3 all four, and with a single row none.
    for (core::MyButton *b : ToolCommand)
        b->setEnabled(varias);
    if (!varias)
        return;
    if (laPosicion <= 1) {
        ToolCommand[0]->setEnabled(false);
        ToolCommand[1]->setEnabled(false);
    }
    if (laPosicion >= cuenta) {
        ToolCommand[2]->setEnabled(false);
        ToolCommand[3]->setEnabled(false);
    }
}

// The New button is touched only when Nuevo is set, so the calls for an empty list leave it
// usable.
void frmAnaliticas::Estado(bool Abilitado, bool Nuevo)
{
    cmdMod->setEnabled(Abilitado);
    cmdDel->setEnabled(Abilitado);
    if (Nuevo)
        cmdNew->setEnabled(Abilitado);
}

// True puts the window in browsing, false in editing. The two sets of buttons and the sheet's lock
// change here together, so an edit should begin and end through this method.
void frmAnaliticas::EstadoVis(bool Abilitado)
{
    cmdMod->setVisible(Abilitado);
    cmdDel->setVisible(Abilitado);
    cmdSalir->setVisible(Abilitado);
    // Without an accession number the New button keeps whatever visibility it had.
    if (!records::NumAdquiAnaliticas().isEmpty())
        cmdNew->setVisible(Abilitado);
    // The arrows are all set alike, without regard to the position; it is checaFlechas that limits
    // them to the moves that are possible.
    for (core::MyButton *b : ToolCommand)
        b->setEnabled(Abilitado);
    cmdOK->setVisible(!Abilitado);
    cmdCancel->setVisible(!Abilitado);
    Hoja().setEnabled(!Abilitado);
}

// The last step shared by New and Modify: it writes the link to the issue, opens the sheet for
// editing and puts the cursor in its first row.
void frmAnaliticas::EtiquetaLiga(const QString &texto)
{
    Hoja().EntradaEtiquetaNo(TagLiga(), texto);
    EstadoVis(false);
    Captura1->setFocus();
    Hoja().DarFoco(0);
}

void frmAnaliticas::cmdNew_Click()
{
    laOperacion = QStringLiteral("INSERT");
    // The form is cleared before EtiquetaLiga writes the link; the other way round the link would
    // be wiped out.
    Hoja().BorrarFormulario();
    EtiquetaLiga(elTextoDetalle);
}

void frmAnaliticas::cmdMod_Click()
{
    laOperacion = QStringLiteral("UPDATE");
    const QString propio = Hoja().ValorEtiquetaNum(TagLiga()).trimmed();
    // A link the record already has is kept. The issue's text goes in only when the tag is empty
    // or blank.
    EtiquetaLiga(propio.isEmpty() ? elTextoDetalle : propio);
}

void frmAnaliticas::cmdCancel_Click()
{
    const Respuesta r = core::dialogos().Mensaje(
        QStringLiteral("¿Estás seguro de que deseas cancelar la visualización de esta ficha?") + CRLF
            + QStringLiteral("Si cancela sin grabar, se perderán los datos que no hubiera guardado de la ficha."),
        Botones::SiNo, Icono::Informacion, QStringLiteral("Confirmar salida sin guardar"));
    if (r != Respuesta::Si)
        return;
    // Browsing is restored first, because ActualizarCap then reloads the record and corrects the
    // arrows that EstadoVis has just enabled together.
    EstadoVis(true);
    ActualizarCap();
}

// Returns to browsing and reloads the row under the cursor, so the sheet shows what the database
// holds. checaFlechas comes last because EstadoVis enables all the arrows.
void frmAnaliticas::DespuesDeGrabar()
{
    EstadoVis(true);
    RecargaFicha();
    checaFlechas();
}

// Saves the sheet according to laOperacion, which cmdNew_Click or cmdMod_Click set when the edit
// began. A failed save also ends the edit: the message is shown and the stored record is loaded
// again.
void frmAnaliticas::cmdOk_Click()
{
    QString mensaje;
    records::DatosFicha &f = FichaEdicion();
    if (laOperacion == QLatin1String("INSERT")) {
        // FichaEdicion still holds the record shown before New was pressed, so it is reset to keep
        // its id and data out of the new one.
        records::InicializaFicha(f);
        f.idtipomaterial = 16;
        if (records::GrabarFichaenBD(f, QStringLiteral("NUEVA"), mensaje, 0, QString(), Hoja())) {
            // The list has to be read again because the recordset in memory lacks the new row; the
            // window then goes to the last one.
            RefreshForm(true);
            EstadoVis(true);
            records::FichaModificada() = true;
            core::dialogos().Mensaje(QStringLiteral("Ficha actualizada con éxito"), Botones::Aceptar,
                                     Icono::Informacion, TituloCaptura);
            // When the list was empty, Estado had switched these two off. Now there is a record to
            // modify or delete.
            cmdMod->setEnabled(true);
            cmdDel->setEnabled(true);
        } else {
            core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("Error al insertar nueva ficha analitica"));
            DespuesDeGrabar();
        }
        return;
    }
    if (records::GrabarFichaenBD(f, QStringLiteral("MODIFICACION"), mensaje, 0, QString(), Hoja())) {
        QString error;
        // Runs after the save has succeeded. An error here is shown, but the record still counts
        // as saved and FichaModificada is set all the same.
        if (!QuitarDuplicado240(f.idficha, error))
            core::dialogos().Mensaje(QStringLiteral("Ocurrió un error ") + error, Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("Quitar data duplicada [240]"));
        records::FichaModificada() = true;
        core::dialogos().Mensaje(QStringLiteral("Ficha actualizada con éxito"), Botones::Aceptar, Icono::Informacion,
                                 QStringLiteral("Edición de fichas"));
    } else {
        core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("Error al actualizar la ficha analitica"));
    }
    DespuesDeGrabar();
}

// Deletes the record on display once the user confirms. If the deletion fails, the method returns
// with the list, the position and FichaModificada as they were.
void frmAnaliticas::cmdDel_Click()
{
    if (core::dialogos().Mensaje(QStringLiteral("¿Estás seguro que deseas eliminar esta ficha analítica?"),
                                 Botones::SiNo, Icono::Pregunta, QStringLiteral("Confirmación de borrado de Analítica"))
        != Respuesta::Si)
        return;
    QString error;
    if (!BorrarAnalitica(FichaEdicion().idficha, error)) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error no previsto ") + error, Botones::Aceptar,
                                 Icono::Exclamacion, QStringLiteral("Falló en borrado de analitica"));
        return;
    }
    // The deleted record can no longer be searched for, so the list is read again and its last row
    // shown.
    RefreshForm(true);
    core::dialogos().Mensaje(QStringLiteral("Ficha analítica eliminada con éxito"), Botones::Aceptar,
                             Icono::Informacion, QStringLiteral("Ficha borrada"));
    records::FichaModificada() = true;
}

void frmAnaliticas::ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo)
{
    (void)indice, (void)Nombre;
    core::Ayuda_Ejemplos::Mostrar(this, NoEtiq, TEjemplo);
}

// Opens the tag assistant on one row of the sheet. The assistant receives the sheet itself
// together with copies of the row's content, and the method blocks until it is closed.
void frmAnaliticas::LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode)
{
    (void)KeyCode;
    records::HojaCaptura &hoja = Hoja();
    const qint16 tag = hoja.NumEtiqueta(indice);
    editor::ui::G1FI_2 asistente(hoja, this, this);
    // The assistant's timer is halted while its fields are being filled and started again just
    // before exec.
    asistente.Timer1->stop();
    asistente.IndiceTagActual = Posicion;
    asistente.IndicePrimerTag = 0;
    // CountEtiquetas is used as the index of the last row, not as a length; the loop in
    // ConsultarCutters runs up to and including it for the same reason.
    asistente.IndiceUltimaTag = hoja.CountEtiquetas();
    asistente.EsAnalitica = true;
    asistente.lblTagNum->setText(core::vb::FormatNumero(tag, QStringLiteral("000")));
    asistente.lblTagName->setText(hoja.NombreEtiqueta(indice) + QStringLiteral(" "));
    // The indicators and authority reference of the first row of the tag.
    asistente.varIndicadores = hoja.LeerTagIndicador(tag);
    asistente.varContenido = hoja.ValorEtiqueta(indice);
    asistente.varContenidoRef = hoja.LeerTagContenidoRef(tag);
    asistente.Timer1->start();
    asistente.exec();
    // Once the assistant closes, the sheet is told that the row at Posicion has lost the focus.
    hoja.PerderFoco(Posicion);
}

void frmAnaliticas::ConsultarCutters(const QString &texto, const QString &queTag)
{
    editor::ui::FrmCUTTER dialogo(this);
    dialogo.txtBusqueda->setText(texto);
    dialogo.queTag = queTag;
    // The chosen classification goes to the first row of the tag asked for.
    records::HojaCaptura &hoja = Hoja();
    const qint16 tag = qint16(core::vb::Val(queTag));
    dialogo.HojaDestino = &hoja;
    // The search ends at the first match, because FilaDestino is then no longer negative. If no
    // row carries the tag, the dialog opens with the value FilaDestino had from the start.
    for (qint16 i = 0; i <= hoja.CountEtiquetas() && dialogo.FilaDestino < 0; ++i)
        if (hoja.NumEtiqueta(i) == tag)
            dialogo.FilaDestino = i;
    dialogo.exec();
}

// The text is copied into the dialog and back again whatever way it was closed, since the result
// of exec is not read; what comes back is whatever the dialog holds at that moment.
void frmAnaliticas::RecursosDigitales(QString &tag856)
{
    editor::ui::frmTag856 dialogo(this);
    dialogo.Tag856 = tag856;
    dialogo.exec();
    tag856 = dialogo.Tag856;
}

// Registers under each name a function that creates the window on demand. Every call makes a new
// window without a parent, so whoever calls it is responsible for deleting it.
void RegistrarVentanasAnaliticas()
{
    shell::ui::RegistrarActividad(QStringLiteral("frmAnaliticas"), [] { return new frmAnaliticas(); });
    shell::ui::RegistrarActividad(QStringLiteral("frmListadoAnaliticas"), [] { return new frmListadoAnaliticas(); });
}

}  // namespace q9::copies::ui
