/*
 * Edits the links held in Tag856 as rows of a list. The first show decodes the text into rows,
 * each carrying a whole Liga856, partly in hidden columns and a data role; cmdRegresar reads the
 * rows back, encodes them into Tag856 and accepts. New and changed links share one entry panel,
 * and the caption of cmdAgregar ("Agregar" or "Cambiar") is the state that tells which is under
 * way. Many buttons are switched by txtURL_Change, which also runs when code fills or clears the
 * address box.
 */
#include "editor/ui/frm_tag856.h"

#include "editor/ui/controles.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>

namespace q9::editor::ui {

using core::tw;
using detail::Boton;
using detail::Control;
using detail::Etiqueta;

namespace {

// The values are the list's column indexes. ColNum and ColProtocolo are hidden from the user, but
// Ligas reads them back, so they must be filled like the others.
enum Columna { ColNum = 0, ColURL = 1, ColDesc = 2, ColTipo = 3, ColProtocolo = 4 };
// Role under which a row's ColNum cell keeps the link's `otros` list, which has no column of its
// own.
constexpr int RolOtros = Qt::UserRole + 10;

}  // namespace

frmTag856::frmTag856(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("frmTag856"));
    setWindowTitle(QStringLiteral("Asistente para capturar referencias de recursos digitales"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(12465), tw(8460));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    panel1 = Control<core::MyFrame>(this, "panel1", tw(120, 120, 12225, 3240));
    ListView1 = Control<QTreeWidget>(panel1, "ListView1", tw(120, 480, 10200, 2640));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cmdModificar = Boton(panel1, "cmdModificar", QStringLiteral("Modificar"), tw(10440, 480, 1665, 420));
    cmdBorrar = Boton(panel1, "cmdBorrar", QStringLiteral("Borrar"), tw(10440, 1020, 1665, 420));

    panel2 = Control<core::MyFrame>(this, "panel2", tw(120, 3480, 6600, 4260));
    Label1 = Etiqueta(panel2, "Label1", QStringLiteral("Dirección (URL):"), tw(120, 480, 3000, 255));
    txtURL = Control<QLineEdit>(panel2, "txtURL", tw(120, 750, 5820, 315));
    cmdBrowse = Boton(panel2, "cmdBrowse", QStringLiteral("..."), tw(6000, 750, 420, 315));
    Label2 = Etiqueta(panel2, "Label2", QStringLiteral("Tipo:"), tw(120, 1200, 1000, 255));
    OptPortada = Control<QRadioButton>(panel2, "OptPortada", tw(240, 1470, 3000, 255));
    OptPortada->setText(QStringLiteral("Portada"));
    OptTOC = Control<QRadioButton>(panel2, "OptTOC", tw(240, 1740, 3000, 255));
    OptTOC->setText(QStringLiteral("Tabla de contenido"));
    OptImg = Control<QRadioButton>(panel2, "OptImg", tw(240, 2010, 3000, 255));
    OptImg->setText(QStringLiteral("Imagen relacionada"));
    OptDoc = Control<QRadioButton>(panel2, "OptDoc", tw(3300, 1470, 3000, 255));
    OptDoc->setText(QStringLiteral("Documento digital"));
    OptOtro = Control<QRadioButton>(panel2, "OptOtro", tw(3300, 1740, 3000, 255));
    OptOtro->setText(QStringLiteral("Otro (cualquier link)"));
    // The five buttons share panel2 as parent, so Qt keeps them exclusive and checking one clears
    // the others.
    OptPortada->setChecked(true);
    lblDesc = Etiqueta(panel2, "lblDesc", QStringLiteral("Descripción:"), tw(120, 2400, 3000, 255));
    txtDesc = Control<QLineEdit>(panel2, "txtDesc", tw(120, 2670, 6300, 315));
    txtDesc->setMaxLength(60);
    lblDesc->setEnabled(false);
    txtDesc->setEnabled(false);
    cmdNuevo = Boton(panel2, "cmdNuevo", QStringLiteral("&Nueva"), tw(1200, 3480, 1500, 420));
    cmdAgregar = Boton(panel2, "cmdAgregar", QStringLiteral("Agregar"), tw(2820, 3480, 1500, 420));
    cmdCancelar = Boton(panel2, "cmdCancelar", QStringLiteral("Cancelar"), tw(4440, 3480, 1500, 420));
    cmdAgregar->setEnabled(false);
    cmdCancelar->setEnabled(false);

    Label3 = Etiqueta(this, "Label3", QStringLiteral("Vista previa:"), tw(6840, 3480, 3000, 255));
    webURLs = Control<core::VisorHTML>(this, "webURLs", tw(6840, 3750, 5505, 3990));
    cmdRegresar = Boton(this, "cmdRegresar", QStringLiteral("&Regresar"), tw(10680, 7860, 1665, 420));

    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *f) { ListView1_ItemClick(f); });
    connect(cmdNuevo, &core::MyButton::clicked, this, &frmTag856::cmdNuevo_Click);
    connect(cmdAgregar, &core::MyButton::clicked, this, &frmTag856::cmdAgregar_Click);
    connect(cmdCancelar, &core::MyButton::clicked, this, &frmTag856::cmdCancelar_Click);
    connect(cmdModificar, &core::MyButton::clicked, this, &frmTag856::cmdModificar_Click);
    connect(cmdBorrar, &core::MyButton::clicked, this, &frmTag856::cmdBorrar_Click);
    connect(cmdBrowse, &core::MyButton::clicked, this, &frmTag856::cmdBrowse_Click);
    connect(cmdRegresar, &core::MyButton::clicked, this, &frmTag856::cmdRegresar_Click);
    // textChanged also fires for setText and clear, so each change made in code passes through
    // txtURL_Change as well. Where a handler clears the box and sets buttons, the order matters.
    connect(txtURL, &QLineEdit::textChanged, this, &frmTag856::txtURL_Change);
    // `clicked` comes from the user and not from setChecked, so marking a type in code does not
    // enable the description.
    for (QRadioButton *o : {OptPortada, OptTOC, OptImg, OptDoc})
        connect(o, &QRadioButton::clicked, this, [this] {
            lblDesc->setEnabled(true);
            txtDesc->setEnabled(true);
        });
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
}

// The flag makes the load happen once. Loading again on a later show event would refill the list
// from Tag856 and drop the edits made since.
void frmTag856::showEvent(QShowEvent *e)
{
    // The load reads Tag856, which the opener sets before showing the dialog.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

void frmTag856::Form_Load()
{
    m_cargada = true;
    core::AplicarTemaPanel(panel1, QStringLiteral("  Lista de referencias existentes"), false, false);
    core::AplicarTemaPanel(panel2, QStringLiteral("Detalle de la referencia"), false, false);
    core::AplicarTemaBotones(this);
    ListView1->clear();
    ListView1->setHeaderLabels({QStringLiteral("num"), QStringLiteral("URL"), QStringLiteral("Descripcion"),
                                QStringLiteral("Tipo"), QStringLiteral("protocolo")});
    ListView1->setColumnHidden(ColNum, true);
    ListView1->setColumnHidden(ColProtocolo, true);
    ListView1->setColumnWidth(ColURL, tw(5000));
    ListView1->setColumnWidth(ColDesc, tw(4000));
    ListView1->setColumnWidth(ColTipo, tw(900));
    ListView1->headerItem()->setTextAlignment(ColTipo, Qt::AlignCenter);
    webURLs->Navegar(QStringLiteral("about:blank"));
    // An empty Tag856 leaves the list empty and ready for new links.
    if (!Tag856.isEmpty())
        DecodificaTag(Tag856);
}

// Writes a whole link into a row, new or existing. Ligas is its inverse: a field added to one has
// to be added to the other or it is lost on return.
void frmTag856::PonerFila(QTreeWidgetItem *fila, const Liga856 &l)
{
    fila->setText(ColNum, QString::number(l.num));
    fila->setText(ColURL, l.url);
    fila->setText(ColDesc, l.desc);
    fila->setText(ColTipo, l.tipo);
    fila->setTextAlignment(ColTipo, Qt::AlignCenter);
    fila->setText(ColProtocolo, l.protocolo);
    fila->setData(ColNum, RolOtros, l.otros);
}

void frmTag856::DecodificaTag(const QString &queCadena)
{
    ListView1->clear();
    // Giving the tree as parent appends the row and makes the tree its owner.
    for (const Liga856 &l : DecodificaTag856(queCadena))
        PonerFila(new QTreeWidgetItem(ListView1), l);
}

// Collects the links in list order. The numbers are those stored in the rows; they are not counted
// afresh here.
QVector<Liga856> frmTag856::Ligas() const
{
    QVector<Liga856> ligas;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *f = ListView1->topLevelItem(i);
        Liga856 l;
        l.num = f->text(ColNum).toInt();
        l.url = f->text(ColURL);
        l.desc = f->text(ColDesc);
        l.tipo = f->text(ColTipo);
        l.protocolo = f->text(ColProtocolo);
        l.otros = f->data(ColNum, RolOtros).toStringList();
        ligas.append(l);
    }
    return ligas;
}

// Checks the button at the code's position in TiposLiga, so the array must keep the order of that
// list, here and in TipoMarcado. An unknown code gives -1 and falls to index 4, OptOtro.
void frmTag856::MarcarTipo(const QString &codigo)
{
    QRadioButton *opciones[] = {OptPortada, OptTOC, OptImg, OptDoc, OptOtro};
    const int i = int(TiposLiga.indexOf(codigo));
    opciones[i < 0 ? 4 : i]->setChecked(true);
}

QString frmTag856::TipoMarcado() const
{
    const QRadioButton *opciones[] = {OptPortada, OptTOC, OptImg, OptDoc, OptOtro};
    for (int i = 0; i < 5; ++i)
        if (opciones[i]->isChecked())
            return TiposLiga[i];
    // With no button checked, the type is the one OptOtro stands for.
    return TiposLiga[4];
}

void frmTag856::Previsualizar(const QString &direccion)
{
    // Local files show in the pane; a web address shows as a link the desktop opens.
    if (direccion.startsWith(QLatin1String("file:///"))) {
        const QString ruta = direccion.mid(8);
        static const QStringList imagenes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                             QStringLiteral("gif"), QStringLiteral("bmp")};
        // The extension is compared in lower case, so "a.JPG" counts as an image and goes into an
        // img element. Other files are opened by the pane itself, and if Navegar returns false
        // their path is shown as text.
        if (imagenes.contains(QFileInfo(ruta).suffix().toLower()))
            webURLs->EstablecerHtml(QStringLiteral("<img src=\"") + QUrl::fromLocalFile(ruta).toString().toHtmlEscaped()
                                    + QStringLiteral("\"/>"));
        else if (!webURLs->Navegar(ruta))
            webURLs->EstablecerHtml(ruta.toHtmlEscaped());
        return;
    }
    // The address is escaped in both places, since a quote, "&" or "<" in it would otherwise break
    // the markup.
    webURLs->EstablecerHtml(QStringLiteral("<a href=\"") + direccion.toHtmlEscaped() + QStringLiteral("\">")
                            + direccion.toHtmlEscaped() + QStringLiteral("</a>"));
}

// Runs on a click and also from cmdAgregar_Click with the row just written. A null row means the
// current one. It marks the type and previews the address; the entry boxes are filled only by
// cmdModificar_Click.
void frmTag856::ListView1_ItemClick(QTreeWidgetItem *fila)
{
    if (fila)
        ListView1->setCurrentItem(fila);
    if (ListView1->topLevelItemCount() == 0 || !ListView1->currentItem()) {
        cmdBorrar->setEnabled(false);
        cmdModificar->setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    QTreeWidgetItem *f = ListView1->currentItem();
    MarcarTipo(f->text(ColTipo));
    Previsualizar(DireccionVista(f->text(ColURL), elURL));
    cmdBorrar->setEnabled(true);
    cmdModificar->setEnabled(true);
}

void frmTag856::cmdNuevo_Click()
{
    txtURL->setEnabled(true);
    txtDesc->setEnabled(true);
    txtURL->clear();
    txtDesc->clear();
    OptOtro->setChecked(true);
    cmdNuevo->setEnabled(false);
    // Enabled after the clear above, because clearing a filled box runs txtURL_Change, which
    // disables this button. Pressing it with the box still empty only beeps.
    cmdAgregar->setEnabled(true);
    cmdCancelar->setEnabled(true);
    txtURL->setFocus();
}

// Keeps the add button and the description in step with the address: both are enabled only while
// it has text.
void frmTag856::txtURL_Change()
{
    const bool hay = !txtURL->text().isEmpty();
    cmdAgregar->setEnabled(hay);
    txtDesc->setEnabled(hay);
}

// Read at each call, so a changed setting applies to the next link added.
QString frmTag856::DominioBuscador() { return QSettings().value(QStringLiteral("Editor/DominioBuscador")).toString(); }

// Stores the entry panel as a new row or over the row being changed, then returns the buttons to
// their resting state and selects the row.
void frmTag856::cmdAgregar_Click()
{
    if (txtURL->text().isEmpty()) {
        core::dialogos().Beep();
        txtURL->setFocus();
        return;
    }
    Liga856 l;
    l.tipo = TipoMarcado();
    QString vista;
    // `vista` goes in empty and is previewed next, so this call has to come first.
    l.url = DireccionAgregada(txtURL->text(), DominioBuscador(), vista);
    Previsualizar(vista);
    l.desc = txtDesc->text().trimmed();
    // A description that is empty or only spaces is stored as "_".
    if (l.desc.isEmpty())
        l.desc = QStringLiteral("_");
    QTreeWidgetItem *fila = nullptr;
    // The caption is compared literally, so this text must match the one cmdModificar_Click sets.
    // The list is disabled during a change, which keeps the current item on the row being edited.
    if (cmdAgregar->text() == QLatin1String("Cambiar")) {
        fila = ListView1->currentItem();
        cmdAgregar->setText(QStringLiteral("Agregar"));
    }
    if (fila) {
        l.num = fila->text(ColNum).toInt();
        // A changed link keeps the other subfields that followed it; it loses its protocol.
        l.otros = fila->data(ColNum, RolOtros).toStringList();
    } else {
        // Counted before the row is created, since the constructor below appends it: with 3 rows
        // the new link gets number 4.
        l.num = ListView1->topLevelItemCount() + 1;
        fila = new QTreeWidgetItem(ListView1);
    }
    PonerFila(fila, l);
    cmdAgregar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    cmdModificar->setEnabled(true);
    cmdBorrar->setEnabled(true);
    ListView1->setEnabled(true);
    cmdRegresar->setEnabled(true);
    cmdNuevo->setEnabled(true);
    txtURL->clear();
    txtDesc->clear();
    webURLs->Navegar(QStringLiteral("about:blank"));
    // Selects the stored row and previews its address again, replacing the blank page set just
    // above.
    ListView1_ItemClick(fila);
}

// Loads the current row into the entry panel and starts a change. The list and the new, delete and
// return buttons are locked until cmdAgregar or cmdCancelar ends it, so the row cannot be
// switched, removed or encoded halfway.
void frmTag856::cmdModificar_Click()
{
    QTreeWidgetItem *f = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0) {
        cmdBorrar->setEnabled(false);
        cmdModificar->setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    if (!f)
        return;
    // A new non-empty text here runs txtURL_Change, which enables cmdAgregar and the description;
    // that is why neither is enabled below.
    txtURL->setText(f->text(ColURL));
    txtDesc->setText(f->text(ColDesc));
    MarcarTipo(f->text(ColTipo));
    txtURL->selectAll();
    cmdAgregar->setText(QStringLiteral("Cambiar"));
    cmdModificar->setEnabled(false);
    cmdBorrar->setEnabled(false);
    cmdRegresar->setEnabled(false);
    ListView1->setEnabled(false);
    cmdNuevo->setEnabled(false);
    cmdCancelar->setEnabled(true);
    txtURL->setFocus();
}

// Abandons a new link or a change without touching the rows. The caption must go back to
// "Agregar", or the next link would overwrite the current row. After a change, the modify and
// delete buttons stay disabled until a row is clicked.
void frmTag856::cmdCancelar_Click()
{
    if (cmdAgregar->text() == QLatin1String("Cambiar"))
        cmdAgregar->setText(QStringLiteral("Agregar"));
    cmdAgregar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    ListView1->setEnabled(true);
    cmdRegresar->setEnabled(true);
    cmdNuevo->setEnabled(true);
    txtURL->clear();
}

void frmTag856::cmdBorrar_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        core::dialogos().Beep();
    } else if (QTreeWidgetItem *f = ListView1->currentItem()) {
        // Deleting the item also takes it out of the tree. Whatever the answer, the buttons below
        // are disabled, so a row must be clicked again before another deletion.
        if (core::dialogos().Mensaje(QStringLiteral("¿Estás seguro de quitar esta referencia?"), core::Botones::SiNo,
                                     core::Icono::Pregunta, QStringLiteral("Confirmación de borrado"))
            == core::Respuesta::Si)
            delete f;
    }
    webURLs->Navegar(QStringLiteral("about:blank"));
    cmdBorrar->setEnabled(false);
    cmdModificar->setEnabled(false);
    cmdAgregar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    if (ListView1->topLevelItemCount() == 0)
        core::dialogos().Beep();
}

void frmTag856::cmdBrowse_Click()
{
    const QString archivo = core::dialogos().AbrirArchivo(QStringLiteral("Escoger un archivo o recurso"),
                                                          QCoreApplication::applicationDirPath(), QString());
    // A cancelled dialog gives an empty name and keeps the address already typed.
    if (!archivo.isEmpty())
        txtURL->setText(archivo);
}

void frmTag856::cmdRegresar_Click()
{
    // Written before accept, so that whoever waits for the dialog finds the edited text when it
    // ends.
    Tag856 = CodificaTag856(Ligas());
    accept();
}

}  // namespace q9::editor::ui
