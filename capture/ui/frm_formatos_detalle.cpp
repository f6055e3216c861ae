/*
 * Runs the dialog that creates or modifies a capture format: a key, a description, a material type
 * and an ordered list of MARC tags. The first show loads the tag catalogue from XML into the left
 * list and, when ban is not 0, reads the stored format named by LineaCatalogo and moves its tags
 * to the right list. ban and LineaCatalogo must therefore be set before the dialog is shown. Each
 * tag is a list item that changes lists rather than being copied, and the order of the right list
 * is the order handed to the save. Accepting validates, writes through GrabarFormato and closes on
 * success; a refused or failed save leaves the dialog open.
 */
#include "capture/ui/frm_formatos_detalle.h"

#include "capture/formatos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "core/xml.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace q9::capture::ui {

using core::Botones;
using core::Fuente;
using core::dialogos;
using core::Icono;
using core::Respuesta;
using core::tw;

namespace {

using q9::core::vb::CRLF;

// The parent widget owns the label, so nothing here deletes it. The object name is what findChild
// and style sheet selectors match, so renaming a control can break code that looks it up.
QLabel *Etiqueta(const QString &nombre, const QString &texto, QWidget *padre, const QRect &r)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(r);
    return l;
}

QPushButton *Boton(const QString &nombre, const QString &texto, QWidget *padre, const QRect &r)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(r);
    return b;
}

// Sets its own font, because a themed button may not be left to the one it would inherit from the
// dialog.
core::MyButton *BotonTema(const QString &nombre, const QString &texto, QWidget *padre, const QRect &r)
{
    auto *b = new core::MyButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(r);
    b->setFont(Fuente(QStringLiteral("Tahoma"), 9));
    return b;
}

// "Error al grabar formato": what the save reports of a failure its steps do not report.
void ErrorGrabar(int numero, const QString &descripcion)
{
    dialogos().Mensaje(QStringLiteral("Error: ") + QString::number(numero) + QStringLiteral(" : ") + descripcion,
                       Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error al grabar formato"));
}

}  // namespace

// CustomizeWindowHint turns off the default title bar buttons, so just the title and the close
// button asked for here appear. The constructor builds and wires the controls; the data waits for
// Form_Load, because the caller sets ban and LineaCatalogo on the finished object.
frmFormatosDetalle::frmFormatosDetalle(QWidget *duenio)
    : QDialog(duenio, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFormatosDetalle"));
    setWindowTitle(QStringLiteral("Formato de captura"));
    setFont(Fuente(QStringLiteral("Tahoma"), 9));
    setFixedSize(tw(9600), tw(8070));

    panelGeneral = new core::MyFrame(this);
    panelGeneral->setObjectName(QStringLiteral("panelGeneral"));
    panelGeneral->setGeometry(tw(120, 120, 9360, 1800));
    lblClave = Etiqueta(QStringLiteral("lblClave"), QStringLiteral("Nombre del formato"), panelGeneral,
                        tw(240, 480, 1800, 255));
    txtClave = new QLineEdit(panelGeneral);
    txtClave->setObjectName(QStringLiteral("txtClave"));
    txtClave->setGeometry(tw(240, 720, 1800, 315));
    // Six characters, the same width that Form_Load and Guardar cut from the start of
    // LineaCatalogo to get the key.
    txtClave->setMaxLength(6);
    txtClave->setFont(Fuente(QStringLiteral("Tahoma"), 9, true));
    {
        // The palette is copied, changed and set again because palette() returns a const
        // reference; only the text colour differs from the default.
        QPalette p = txtClave->palette();
        p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
        txtClave->setPalette(p);
    }
    lblCombo1 =
        Etiqueta(QStringLiteral("lblCombo1"), QStringLiteral("Aplicable para"), panelGeneral, tw(2280, 480, 3600, 255));
    Combo1 = new QComboBox(panelGeneral);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(tw(2280, 720, 4680, 315));
    // The initial text stands for a new format and for a stored one whose type letter is not D;
    // Form_Load replaces it for D.
    lblTipoFormato = Etiqueta(QStringLiteral("lblTipoFormato"), QStringLiteral("personalizado"), panelGeneral,
                              tw(7200, 720, 1920, 315));
    lblDescripcion = Etiqueta(QStringLiteral("lblDescripcion"), QStringLiteral("Descripción"), panelGeneral,
                              tw(240, 1080, 1800, 255));
    txtDescripcion = new QLineEdit(panelGeneral);
    txtDescripcion->setObjectName(QStringLiteral("txtDescripcion"));
    txtDescripcion->setGeometry(tw(240, 1320, 8880, 315));
    // QLineEdit applies this limit to setText as well as to typing, so a stored description longer
    // than 60 characters would be shown cut.
    txtDescripcion->setMaxLength(60);

    panelEtiquetas = new core::MyFrame(this);
    panelEtiquetas->setObjectName(QStringLiteral("panelEtiquetas"));
    panelEtiquetas->setGeometry(tw(120, 2040, 9360, 5280));
    lblEtiquetas = Etiqueta(QStringLiteral("lblEtiquetas"), QStringLiteral("Etiquetas disponibles:"), panelEtiquetas,
                            tw(240, 480, 3960, 255));
    Etiquetas = new QListWidget(panelEtiquetas);
    Etiquetas->setObjectName(QStringLiteral("Etiquetas"));
    Etiquetas->setGeometry(tw(240, 720, 3960, 4320));
    // Sorting is by item text, which starts with the tag number, so a tag sent back from the right
    // list returns to its place by itself. The right list stays unsorted because its order is
    // chosen by the user and saved.
    Etiquetas->setSortingEnabled(true);
    lblSeleccionadas = Etiqueta(QStringLiteral("lblSeleccionadas"), QStringLiteral("Etiquetas seleccionadas:"),
                                panelEtiquetas, tw(4800, 480, 3960, 255));
    Seleccionadas = new QListWidget(panelEtiquetas);
    Seleccionadas->setObjectName(QStringLiteral("Seleccionadas"));
    Seleccionadas->setGeometry(tw(4800, 720, 3960, 4320));
    for (QListWidget *l : {Etiquetas, Seleccionadas})
        l->setFont(Fuente(QStringLiteral("Courier New"), 9, true));
    // Mouse events of an item view arrive at its viewport, not at the list widget, so the filter
    // that reorders by dragging has to sit there.
    Seleccionadas->viewport()->installEventFilter(this);

    cmdAgrega = Boton(QStringLiteral("cmdAgrega"), QStringLiteral("-->"), panelEtiquetas, tw(4260, 1800, 480, 375));
    cmdBorra = Boton(QStringLiteral("cmdBorra"), QStringLiteral("<--"), panelEtiquetas, tw(4260, 2280, 480, 375));
    // Index 0 moves up and index 1 moves down; the click handlers below pass the same numbers to
    // cmdMover_Click.
    cmdMover = {Boton(QStringLiteral("cmdMover(0)"), QStringLiteral("/\\"), panelEtiquetas, tw(8820, 1800, 420, 375)),
                Boton(QStringLiteral("cmdMover(1)"), QStringLiteral("\\/"), panelEtiquetas, tw(8820, 2280, 420, 375))};
    cmdMover[0]->setToolTip(QStringLiteral("Mueve hacia arriba el elemento de la lista"));
    cmdMover[1]->setToolTip(QStringLiteral("Mueve hacia abajo el elemento de la lista"));

    cmdAceptar = BotonTema(QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), this, tw(6360, 7440, 1440, 435));
    cmdCancelar =
        BotonTema(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), this, tw(7920, 7440, 1440, 435));

    connect(cmdAgrega, &QPushButton::clicked, this, &frmFormatosDetalle::cmdAgrega_Click);
    connect(cmdBorra, &QPushButton::clicked, this, &frmFormatosDetalle::cmdBorra_Click);
    connect(cmdMover[0], &QPushButton::clicked, this, [this] { cmdMover_Click(0); });
    connect(cmdMover[1], &QPushButton::clicked, this, [this] { cmdMover_Click(1); });
    connect(Etiquetas, &QListWidget::itemDoubleClicked, this, [this] { MoverEntrada(Etiquetas, Seleccionadas, true); });
    connect(Seleccionadas, &QListWidget::itemDoubleClicked, this,
            [this] { MoverEntrada(Seleccionadas, Etiquetas, true); });
    connect(cmdAceptar, &QAbstractButton::clicked, this, &frmFormatosDetalle::cmdAceptar_Click);
    // Cancelling discards whatever was edited: the database is written from Guardar, which this
    // path does not call.
    connect(cmdCancelar, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Qt sends a show event each time the dialog appears again, for instance after being hidden. The
// flag keeps Form_Load to the first one; a second run would append the whole catalogue to the
// lists again. Loading comes before the base call, so the controls are filled when the dialog is
// first painted.
void frmFormatosDetalle::showEvent(QShowEvent *evento)
{
    if (!m_cargada) {
        m_cargada = true;
        core::CentrarEnPantalla(this);
        Form_Load();
    }
    QDialog::showEvent(evento);
}

// Fills the catalogue first and then picks the stored format's tags out of it, so the order of the
// two steps matters. If the XML can't be loaded, both lists stay empty and the dialog still opens,
// but Guardar then refuses to save for lack of tags.
void frmFormatosDetalle::Form_Load()
{
    core::AplicarTemaPanel(panelGeneral, QStringLiteral("  Datos del formato de captura"), false, true);
    core::AplicarTemaPanel(panelEtiquetas, QStringLiteral(" Etiquetas MARC para el formato de captura"), false, true);
    core::InicializarComboTiposMaterial(Combo1, QStringLiteral("No especificado"));
    // Leaves no type chosen. Guardar rejects -1 and also index 0, so a new format needs an
    // explicit choice from index 1 on.
    Combo1->setCurrentIndex(-1);

    core::DocumentoXML nodos;
    if (!nodos.Cargar(core::config().XMLEtiquetasLibros)) {
        dialogos().Mensaje(QStringLiteral("Ocurrió un error al cargar el XML"));
    } else {
        MuestraNodos(nodos);
        if (ban != 0) {
            // The catalogue line is fixed width: the key is in the first 6 characters and the type
            // letter at offset 69, the 70th character. A shorter line gives an empty letter.
            // Guardar cuts the line the same way, and both must agree to reach the same record.
            const QString K = LineaCatalogo.left(6).trimmed();
            const QString T = LineaCatalogo.mid(69, 1);
            QString error;
            const core::Recordset rs = LeerFormato(K, T, error);
            if (!error.isEmpty() || !rs.valido()) {
                // Reaching the end of the recordset is not reported here: the boxes just stay
                // empty, and Guardar reports the missing row if a save is tried.
                ErrorGrabar(-1, error);
            } else if (!rs.Eof()) {
                // Walks the stored tags in the outer loop so that the right list keeps their saved
                // order. With "245,100", the row starting with 245 is moved first and 100 goes
                // below it, although the left list is sorted the other way. A tag that the
                // catalogue doesn't have is passed over.
                for (const QString &tag : JLSplit(rs.Texto(QStringLiteral("etiquetas")), QStringLiteral(","))) {
                    for (int i = 0; i < Etiquetas->count(); ++i) {
                        if (Etiquetas->item(i)->text().left(3) == tag) {
                            // takeItem releases the item and addItem gives it to the other list,
                            // so a tag is never in both. The break is needed because the rows
                            // after i have just shifted up by one.
                            Seleccionadas->addItem(Etiquetas->takeItem(i));
                            break;
                        }
                    }
                }
                txtClave->setText(rs.Texto(QStringLiteral("clave")));
                txtDescripcion->setText(rs.Texto(QStringLiteral("descripcion")));
                if (T == QLatin1String("D"))
                    lblTipoFormato->setText(QStringLiteral("Default"));
                const long tipo = rs.Campo(QStringLiteral("tipomaterial")).toLongLong();
                // Starts at 1 because index 0 does not count as a type, and stops at index 20 or
                // at the end of the list. With no match the combo stays at -1 and the user must
                // choose a type before saving.
                for (int i = 1; i <= 20 && i < Combo1->count(); ++i) {
                    if (Combo1->itemData(i, core::RolDato).toLongLong() == tipo) {
                        Combo1->setCurrentIndex(i);
                        break;
                    }
                }
            }
        }
    }
    setWindowTitle(ban != 0 ? QStringLiteral("Modificación de formato de captura")
                            : QStringLiteral("Creación de nuevo formato de captura"));
}

// Each row reads like "245 - message". Form_Load finds a tag by comparing the first three
// characters, so the number must stay at the front and be three characters long. A missing child
// leaves its part empty, and of repeated children the last one counts.
void frmFormatosDetalle::MuestraNodos(const core::DocumentoXML &Nodos)
{
    for (const core::NodoXML &c : Nodos.Seleccionar(QStringLiteral("/marc/etiquetas/captura"))) {
        QString numero, mensaje;
        for (const core::NodoXML &h : c.Hijos()) {
            if (h.Nombre() == QLatin1String("numero"))
                numero = h.Texto();
            else if (h.Nombre() == QLatin1String("mensaje"))
                mensaje = h.Texto();
        }
        Etiquetas->addItem(numero + QStringLiteral(" - ") + mensaje);
    }
}

// Moves the current entry between the lists in either direction. A row can be current without
// being selected, so both are checked; conMensaje decides whether an empty selection is reported,
// as on a double click, or ignored, as with the arrow buttons.
void frmFormatosDetalle::MoverEntrada(QListWidget *desde, QListWidget *hacia, bool conMensaje)
{
    const int i = desde->currentRow();
    if (i < 0 || !desde->currentItem()->isSelected()) {
        if (conMensaje)
            dialogos().Mensaje(QStringLiteral("Seleccione una etiqueta"), Botones::Aceptar, Icono::Informacion,
                               QStringLiteral("No hay nada seleccionado"));
        return;
    }
    hacia->addItem(desde->takeItem(i));
    // Keeps the selection at the same position, so repeated clicks move successive entries. Taking
    // row 2 of 5 selects the new row 2, which was row 3; taking row 4, the last, leaves 4 rows,
    // and 4 < 4 fails, so the selection returns to row 0.
    if (desde->count() == 0)
        desde->setCurrentRow(-1);
    else
        desde->setCurrentRow(i < desde->count() ? i : 0);
}

void frmFormatosDetalle::cmdAgrega_Click() { MoverEntrada(Etiquetas, Seleccionadas, false); }

void frmFormatosDetalle::cmdBorra_Click() { MoverEntrada(Seleccionadas, Etiquetas, false); }

// Exchanges the texts of two neighbouring rows and leaves the items where they are, which is
// enough because these items carry nothing but their text. The selection follows the moved text,
// so repeated clicks carry the same tag further.
void frmFormatosDetalle::cmdMover_Click(int Index)
{
    const int n = Seleccionadas->count();
    if (n == 0)
        return;
    int actual = Seleccionadas->currentRow();
    // With nothing selected the first row is used: moving up then does nothing, since the
    // neighbour would be -1, and moving down exchanges rows 0 and 1.
    if (actual < 0 || !Seleccionadas->currentItem()->isSelected())
        actual = 0;
    const int vecino = Index == 0 ? actual - 1 : actual + 1;
    if (vecino < 0 || vecino >= n)
        return;
    const QString texto = Seleccionadas->item(actual)->text();
    Seleccionadas->item(actual)->setText(Seleccionadas->item(vecino)->text());
    Seleccionadas->item(vecino)->setText(texto);
    Seleccionadas->item(actual)->setSelected(false);
    Seleccionadas->setCurrentRow(vecino);
}

// Handles dragging in the right list by moving the real item during the drag, so the list shows
// the final order before the button is released. Other events, and those of other objects, go on
// to QDialog.
bool frmFormatosDetalle::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Seleccionadas->viewport()) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            const auto *m = static_cast<QMouseEvent *>(evento);
            const int fila = Seleccionadas->indexAt(m->position().toPoint()).row();
            // A press below the last row gives -1 and keeps the current row, which then becomes
            // the one dragged.
            if (fila >= 0)
                Seleccionadas->setCurrentRow(fila);
            // Any nonzero value marks a drag in progress. Returning true keeps the press from the
            // list, which would otherwise start its own selection handling, so the row is made
            // current by hand above.
            m_arrastrando = -1;
            m_indiceArrastre = Seleccionadas->currentRow();
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_arrastrando)
                break;
            // The selection follows the mouse while the button is held.
            const auto *m = static_cast<QMouseEvent *>(evento);
            const int fila = Seleccionadas->indexAt(m->position().toPoint()).row();
            // Skips moves over blank space, moves within the same row, and drags begun in an empty
            // list, where the index is -1.
            if (fila >= 0 && fila != m_indiceArrastre && m_indiceArrastre >= 0) {
                QListWidgetItem *item = Seleccionadas->takeItem(m_indiceArrastre);
                // The target row is used as read before the removal. Dragging row 2 onto row 5
                // removes 2, shifts 3 to 5 up by one and inserts at 5, so the tag lands after the
                // old row 5; dragging 5 onto 2 puts it before the old row 2.
                Seleccionadas->insertItem(fila, item);
                Seleccionadas->setCurrentRow(fila);
                // The item now lives at the new row, and the next move must take it from there.
                m_indiceArrastre = fila;
            }
            return true;
        }
        case QEvent::MouseButtonRelease: m_arrastrando = 0; break;
        default: break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Returns false after telling the user why, so callers simply stop. A negative count means the
// query failed; 0 and 1 are admitted, and from 2 on the format is refused.
bool frmFormatosDetalle::FormatosDelTipoAdmitidos(long tipo)
{
    QString error;
    const long cuantos = FormatosDelTipo(tipo, error);
    if (cuantos < 0) {
        ErrorGrabar(-1, error);
        return false;
    }
    if (cuantos >= 2) {
        const QString texto = Combo1->currentText();
        // Cuts the name for the message after the first hyphen: "A - Mapas" gives "Mapas". Without
        // a hyphen the whole text is used.
        const int guion = texto.indexOf(QLatin1Char('-'));
        const QString nombre = (guion >= 0 ? texto.mid(guion + 1) : texto).trimmed();
        dialogos().Mensaje(
            QStringLiteral("Solo se permite la creación de un formato personalizado para el mismo tipo de "
                           "material. Por favor, verifica que no ")
                + QStringLiteral("exista previamente otro formato personalizado para el tipo de material ")
                + QStringLiteral("\"") + nombre + QStringLiteral("\""),
            Botones::Aceptar, Icono::Critico);
        return false;
    }
    return true;
}

// Checks the form from cheap tests to those that query the database, and stops at the first that
// fails, having told the user. It returns true only once the format is written.
bool frmFormatosDetalle::Guardar()
{
    auto foco = [](QLineEdit *caja) {
        // Focus goes to a box only when it can take it, that is when it is enabled and visible.
        if (caja->isEnabled() && caja->isVisible()) {
            caja->selectAll();
            caja->setFocus();
        }
    };
    if (Combo1->currentIndex() <= 0) {
        dialogos().Mensaje(QStringLiteral("No se ha seleccionado un tipo de material para el formato de captura"),
                           Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Indispensable espcificar tipo de material"));
        Combo1->setFocus();
        return false;
    }
    if (txtClave->text().isEmpty()) {
        dialogos().Mensaje(QStringLiteral("No ha ingresado la clave o la descripción"), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Faltan datos"));
        foco(txtClave);
        return false;
    }
    if (txtDescripcion->text().isEmpty()) {
        dialogos().Mensaje(QStringLiteral("No ha ingresado un texto de descripción del formato"), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Faltan datos"));
        foco(txtDescripcion);
        return false;
    }
    if (Seleccionadas->count() == 0) {
        dialogos().Mensaje(QStringLiteral("No ha seleccionado ninguna etiqueta"), Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Faltan datos"));
        return false;
    }
    // Four tags or fewer need a confirmation and five pass without one. Any answer but yes,
    // closing the question included, stops the save.
    if (Seleccionadas->count() < 5
        && dialogos().Mensaje(QStringLiteral("Ha indicado una cantidad muy pequeña de etiquetas para este formato")
                                  + CRLF + QStringLiteral("Desea crear un formato de esta forma?"),
                              Botones::SiNo, Icono::Pregunta, QStringLiteral("Muy pocas etiquetas seleccionadas"))
               != Respuesta::Si)
        return false;

    const long tipo = Combo1->itemData(Combo1->currentIndex(), core::RolDato).toLongLong();
    // Stays empty for a new format; for a modification it holds the stored record, which
    // GrabarFormato receives along with the new data.
    core::Recordset anterior;
    QString error;
    if (ban == 0) {
        bool existe = false;
        if (!ExisteClave(txtClave->text().trimmed(), existe, error)) {
            ErrorGrabar(-1, error);
            return false;
        }
        if (existe) {
            dialogos().Mensaje(
                QStringLiteral("Ya existe un formato personalizado con esta clave, por favor cámbiele el "
                               "nombre al formato.")
                    + CRLF,
                Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en clave para formato personalizado"));
            dialogos().Beep();
            txtClave->selectAll();
            txtClave->setFocus();
            return false;
        }
        if (!FormatosDelTipoAdmitidos(tipo))
            return false;
    } else {
        const QString K = LineaCatalogo.left(6).trimmed();
        const QString T = LineaCatalogo.mid(69, 1);
        // Reads the record again at save time instead of relying on what Form_Load saw, so a row
        // that has since disappeared is caught by the Eof test below.
        anterior = LeerFormato(K, T, error);
        if (!error.isEmpty() || !anterior.valido()) {
            ErrorGrabar(-1, error);
            return false;
        }
        if (anterior.Eof()) {
            ErrorGrabar(3021, QStringLiteral("No hay ninguna fila actual"));
            return false;
        }
        // A stored format whose type is not P is not overwritten: the user is asked to make a
        // custom format from it, and so the limit per material type applies as it does for a new
        // one. A format already of type P skips this block and goes straight to the save.
        if (anterior.Texto(QStringLiteral("tipoformato")) != QLatin1String("P")) {
            if (dialogos().Mensaje(
                    QStringLiteral("Un formato prediseñado del QUIRVA no se puede modificar, al modificar "
                                   "este formato")
                        + CRLF
                        + QStringLiteral("se generará un nuevo formato personalizado con las "
                                         "características que ud. ha seleccionado. ")
                        + CRLF + CRLF
                        + QStringLiteral("¿Desea generar un nuevo formato personalizado con esta plantilla?"),
                    Botones::SiNo, Icono::Pregunta, QStringLiteral("Modificación de formato por default"))
                != Respuesta::Si) {
                dialogos().Beep();
                return false;
            }
            bool existe = false;
            if (!ExisteClave(K, existe, error)) {
                ErrorGrabar(-1, error);
                return false;
            }
            if (existe && K.toUpper() == txtClave->text().toUpper()) {
                dialogos().Mensaje(
                    QStringLiteral("Ya existe un formato personalizado con esta clave, por favor cámbiele "
                                   "el nombre al formato"),
                    Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en clave para formato personalizado"));
                dialogos().Beep();
                return false;
            }
            if (!FormatosDelTipoAdmitidos(tipo))
                return false;
        }
    }

    DatosFormato datos;
    datos.clave = txtClave->text();
    datos.descripcion = txtDescripcion->text();
    // Passes the whole row text, number and message, from top to bottom, so the order shown is the
    // order handed over.
    for (int i = 0; i < Seleccionadas->count(); ++i)
        datos.etiquetas << Seleccionadas->item(i)->text();
    datos.tipomaterial = tipo;
    const bool modificar = ban != 0;
    if (!GrabarFormato(datos, anterior, error)) {
        dialogos().Mensaje(QStringLiteral("Falló la operación de grabado porque ocurrio el error:") + CRLF + error,
                           Botones::Aceptar, Icono::Exclamacion,
                           modificar ? QStringLiteral("Error al modificar el formato seleccionado")
                                     : QStringLiteral("Error al generar el nuevo formato"));
        return false;
    }
    if (modificar)
        dialogos().Mensaje(QStringLiteral("Se ha modificado el formato"), Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Formato modificado con éxito"));
    else
        dialogos().Mensaje(QStringLiteral("Se ha creado el nuevo formato"), Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Formato creado con éxito"));
    // Cleared only after a successful save; the failure path above returns earlier and keeps what
    // the user entered. The lists are not filled again, because Form_Load runs just once per
    // dialog object.
    Etiquetas->clear();
    Seleccionadas->clear();
    txtClave->clear();
    txtDescripcion->clear();
    return true;
}

void frmFormatosDetalle::cmdAceptar_Click()
{
    if (Guardar())
        accept();
}

}  // namespace q9::capture::ui
