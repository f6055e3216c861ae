/*
 * Runs steps 3 and 4 of the purge wizard in one window: first the copies to delete, then the
 * catalogue records left without copies. Both steps share a single list widget, whose columns and
 * rows are rebuilt from the session's recordset on each change of step, with ModoFichas telling
 * which kind is on show. Check marks in the list are the selection; each change is recounted, and
 * the counts decide which delete button is enabled. Deletions go through one routine that locks
 * the panel, reports progress, then queries and reloads the list. The statistics are refreshed
 * after each load because they read the finished list and the mode.
 */
#include "maintenance/ui/frm_depurar02.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listview.h"
#include "core/ui/temas_ui.h"
#include "core/vb.h"
#include "maintenance/depuracion_listas.h"
#include "maintenance/sesion_maintenance.h"
#include "maintenance/ui/depurar_controles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <tuple>

namespace q9::maintenance::ui {

using core::dialogos;
using detail::Colores;
using detail::Control;
using core::tw;
using core::vb::CRLF;

namespace {

// Cells `desde` to `hasta` of a row bold or normal; no item signal is sent.
void Negritas(QTreeWidgetItem *item, int desde, int hasta, bool negrita)
{
    // setFont on an item makes its tree emit itemChanged for each cell touched, so the tree is
    // silenced for the whole loop. The loop also stops at the item's own column count, so a range
    // wider than the row is cut short.
    QTreeWidget *lista = item->treeWidget();
    const QSignalBlocker bloqueo(lista);
    for (int c = desde; c <= hasta && c < item->columnCount(); ++c) {
        QFont f = item->font(c);
        f.setBold(negrita);
        item->setFont(c, f);
    }
}

// Numbers are taken as text because the cells, the search and FilasListView all work on strings.
QString TextoNumero(const core::Recordset &rs, const char *campo)
{
    return rs.Texto(QString::fromLatin1(campo));
}

// Kept at namespace scope because the control setup and both step handlers write these titles into
// lblPasos.
const QString Paso3 = QStringLiteral("Paso 3. Selección y borrado de ejemplares");
const QString Paso4 = QStringLiteral("Paso 4. Selección y borrado de fichas que quedaron sin ejemplares");

}  // namespace

// ------------------------------------------------------------------ list rows

int FilasListView::Cuenta() const { return m_lista->topLevelItemCount(); }

// The row must lie between 0 and Cuenta() - 1: topLevelItem returns null outside that range and
// the result is used directly. The same holds for Marcar and Celda.
bool FilasListView::Marcada(int fila) const { return m_lista->topLevelItem(fila)->checkState(0) == Qt::Checked; }

// Marks a row on behalf of the deletion routines. The list is silenced, so ListView1_ItemCheck
// does not run and neither the counters nor the buttons follow; they catch up at the next
// CalculaSeleccion, which borrar reaches through its closing refresh.
void FilasListView::Marcar(int fila, bool marcada)
{
    QTreeWidgetItem *item = m_lista->topLevelItem(fila);
    {
        const QSignalBlocker bloqueo(m_lista);
        item->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    }
    if (marcada)
        Negritas(item, 4, 7, true);
    else
        Negritas(item, 3, 7, false);
}

// Cells are addressed by column position, hidden columns included, so a caller depends on the
// order set in InicializarListViewEjemp or InicializarListViewFichas. A column past the end of the
// row gives an empty string.
QString FilasListView::Celda(int fila, int subitem) const
{
    QTreeWidgetItem *item = m_lista->topLevelItem(fila);
    return subitem < item->columnCount() ? item->text(subitem) : QString();
}

// ------------------------------------------------------------------ window

frmDepurar02::frmDepurar02(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDepurar02"));
    setWindowTitle(QStringLiteral("QUIRVA9 - Mantenimiento del acervo"));
    core::DialogoFijo(this, 13185, 9165);
    // Must come first: the rest of the constructor writes to controls created here.
    crearControles();

    // Form_Load.
    if (EsSedeCentral())
        OcultarEjemplaresChk->setChecked(true);
    core::AplicarTemaPanel(Panel1, QStringLiteral("Depuración del acervo"), true, false);
    core::AplicarTemaBotones(this);
    BorradoEnCurso = false;
    // Columns go before rows, because agregarFila takes the alignment of each cell from a property
    // that the column setup stores. The recordset shown is the one already held by the session; no
    // query for the rows is made here.
    InicializarListViewEjemp();
    cargaListViewEjemp(sesionMaintenance().RSdepuracionAcervo);
    // Comes last because it reads the number of rows loaded and ends by setting the delete buttons
    // from the marks.
    CargaEstadisticaDEP();
}

frmDepurar02::~frmDepurar02() = default;

void frmDepurar02::crearControles()
{
    Panel1 = Control(new core::MyFrame(this), "Panel1", tw(60, 60, 13065, 9045));

    fraLista = Control(new QGroupBox(Panel1), "fraLista", tw(240, 480, 12615, 3600));
    ListView1 = Control(new QTreeWidget(fraLista), "ListView1", tw(240, 360, 11955, 3075));
    lblPasos = core::Etiqueta(Panel1, QStringLiteral("lblPasos"), Paso3, tw(480, 400, 7200, 300));
    lblPasos->setFont(core::Fuente(QStringLiteral("Tahoma"), 9.75, true));
    Colores(lblPasos, 0x800000);
    // The label overlaps the top edge of fraLista (it starts at 400 and is 300 high, the frame
    // starts at 480), so it is kept in front of it.
    lblPasos->raise();

    fraMarcar = Control(new QGroupBox(QStringLiteral("Opciones para marcar:"), Panel1), "fraMarcar",
                        tw(240, 4200, 3600, 1260));
    // The keys 0, 4 and 3 are the action codes that AplicarSeleccion receives, not positions on
    // screen; changing one here means changing the test there.
    OptMarcar[0] = Control(new QRadioButton(QStringLiteral("Marcar todo"), fraMarcar), "OptMarcar0",
                           tw(120, 300, 3300, 255));
    OptMarcar[4] = Control(new QRadioButton(QStringLiteral("Desmarcar todo"), fraMarcar), "OptMarcar4",
                           tw(120, 600, 3300, 255));
    OptMarcar[3] = Control(new QRadioButton(QStringLiteral("Marcar libremente (default)"), fraMarcar), "OptMarcar3",
                           tw(120, 900, 3300, 255));
    OptMarcar[3]->setChecked(true);

    fraBuscar = Control(new QGroupBox(QStringLiteral("Opciones para localizar:"), Panel1), "fraBuscar",
                        tw(3960, 4200, 4200, 1260));
    txtBuscar = Control(new QLineEdit(fraBuscar), "txtBuscar", tw(120, 300, 2520, 315));
    txtBuscar->setAlignment(Qt::AlignCenter);
    QFont negrita = txtBuscar->font();
    negrita.setBold(true);
    txtBuscar->setFont(negrita);
    cmdBuscar = Control(new core::MyButton(QStringLiteral("&Buscar"), fraBuscar), "cmdBuscar",
                        tw(2760, 270, 1320, 375));
    optBuscar[0] = Control(new QRadioButton(QStringLiteral("Núm. fichas"), fraBuscar), "optBuscar0",
                           tw(120, 780, 1800, 255));
    optBuscar[1] = Control(new QRadioButton(QStringLiteral("Núm. Adquisición"), fraBuscar), "optBuscar1",
                           tw(1980, 780, 2100, 255));
    // Search by acquisition number is the starting choice, matching step 3, where the rows are
    // copies.
    optBuscar[1]->setChecked(true);

    cmdBorrarEjemplares = Control(new core::MyButton(QStringLiteral("&Borrar ejemplares"), Panel1),
                                  "cmdBorrarEjemplares", tw(8400, 4260, 2040, 420));
    cmdBorrarFichas = Control(new core::MyButton(QStringLiteral("Borrar &fichas"), Panel1), "cmdBorrarFichas",
                              tw(8400, 4800, 2040, 420));
    // Step 3 opens first, so deletion of records starts disabled; CalculaSeleccion enables it once
    // record rows are checked.
    cmdBorrarFichas->setEnabled(false);
    NoEnlazadosCmd = Control(new core::MyButton(QString(), Panel1), "NoEnlazadosCmd", tw(10560, 4260, 300, 300));
    OcultarEjemplaresChk = Control(new QCheckBox(QStringLiteral("Ocultar ejemplares"), Panel1), "OcultarEjemplaresChk",
                                   tw(10560, 4800, 2040, 255));
    OcultarEjemplaresChk->hide();

    fraEstadistica = Control(new QGroupBox(QStringLiteral("Información de depuración:"), Panel1), "fraEstadistica",
                             tw(240, 5580, 12615, 2460));
    fraEstadistica->setFont(core::Fuente(QStringLiteral("Tahoma"), 9, true));
    Colores(fraEstadistica, 0x800000, 0xFFFFFF);
    const QFont normal = core::Fuente(QStringLiteral("Tahoma"), 8);
    // Child widgets inherit the group box's bold font in Qt, so each label gets the normal font
    // explicitly. Labels that should be bold are set again after creation.
    auto etiqueta = [&](const char *nombre, const QString &texto, const QRect &lugar) {
        QLabel *l = core::Etiqueta(fraEstadistica, QString::fromLatin1(nombre), texto, lugar);
        l->setFont(normal);
        return l;
    };
    lblBiblioteca = etiqueta("lblBiblioteca", QStringLiteral("Biblioteca:"), tw(120, 300, 1200, 255));
    lblIdBiblioteca = etiqueta("lblIdBiblioteca", QString(), tw(1380, 300, 900, 255));
    lblInventario = etiqueta("lblInventario", QStringLiteral("ID de inventario:"), tw(2400, 300, 1500, 255));
    lblIDinventario = etiqueta("lblIDinventario", QString(), tw(3960, 300, 1200, 255));
    Colores(lblIDinventario, 0xFFFFFF, 0x800000);
    lblTituloDEP = etiqueta("lblTituloDEP", QStringLiteral("   Contenido del archivo .DEP"), tw(120, 660, 5400, 255));
    lblContenidoDEP = etiqueta("lblContenidoDEP", QString(), tw(120, 960, 5400, 255));
    lblTituloCruzado = etiqueta("lblTituloCruzado", QStringLiteral("   Contenido coincidente con acervo actual"),
                                tw(5760, 660, 6600, 255));
    lblContenidoCruzado = etiqueta("lblContenidoCruzado", QString(), tw(5760, 960, 6600, 495));
    lblContenidoCruzado->setWordWrap(true);
    lblDescarte = etiqueta("lblDescarte", QStringLiteral("Información con números de descarte"),
                           tw(120, 1380, 5400, 255));
    lblDescarte->setFont(core::Fuente(QStringLiteral("Tahoma"), 8, true));
    Colores(lblDescarte, 0x000080);
    lblDescarte->hide();
    lblSelecLabel = etiqueta("lblSelecLabel", QString(), tw(120, 1800, 1800, 255));
    lblSeleccion = etiqueta("lblSeleccion", QString(), tw(1980, 1800, 6000, 255));
    lblSeleccion->setFont(core::Fuente(QStringLiteral("Tahoma"), 8, true));
    cmdRefreshRSx = Control(new core::MyButton(QStringLiteral("Refrescar"), fraEstadistica), "cmdRefreshRSx",
                            tw(10800, 1800, 1560, 420));
    cmdRefreshRSx->setFont(normal);

    ProgressBar = Control(new QProgressBar(Panel1), "ProgressBar", tw(240, 8220, 6000, 255));
    // Hidden outside a deletion; borrar shows it and hides it again.
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    cmdAnterior = Control(new core::MyButton(QStringLiteral("< &Anterior"), Panel1), "cmdAnterior",
                          tw(6600, 8160, 1920, 420));
    cmdAnterior->setToolTip(QStringLiteral("Ir a Paso 3. Selección y borrado de ejemplares"));
    cmdAnterior->setEnabled(false);
    cmdSiguiente = Control(new core::MyButton(QStringLiteral("&Siguiente >"), Panel1), "cmdSiguiente",
                           tw(8640, 8160, 1920, 420));
    cmdSiguiente->setToolTip(
        QStringLiteral("Ir a Paso 4. Selección y borrado de fichas que quedaron sin ejemplares"));
    cmdSiguiente->setEnabled(false);
    cmdCancelar = Control(new core::MyButton(QStringLiteral("&Cancelar"), Panel1), "cmdCancelar",
                          tw(10680, 8160, 1920, 420));

    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header emits sectionClicked only for clickable sections, and sorting by column depends
    // on that signal.
    ListView1->header()->setSectionsClickable(true);

    // The options are wired to clicked, which a user's click emits but setChecked does not. That
    // lets other methods move the choice back to option 3 without running AplicarSeleccion. The
    // key is copied into the lambda because the iterator does not outlive the loop.
    for (auto it = OptMarcar.cbegin(); it != OptMarcar.cend(); ++it) {
        const int indice = it.key();
        connect(it.value(), &QRadioButton::clicked, this, [this, indice] { AplicarSeleccion(ListView1, indice); });
    }
    // itemChanged fires for a change in any column and of any kind, fonts and texts included. The
    // check box lives in column 0, so other columns are ignored here. Code that changes cell 0
    // itself blocks the list's signals unless it wants this handler to run.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int columna) {
        if (columna == 0)
            ListView1_ItemCheck(item);
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &frmDepurar02::ListView1_ColumnClick);
    // Enter in the search box and the button share one handler.
    connect(txtBuscar, &QLineEdit::returnPressed, this, &frmDepurar02::cmdBuscar_Click);
    connect(cmdBuscar, &QAbstractButton::clicked, this, &frmDepurar02::cmdBuscar_Click);
    connect(cmdBorrarEjemplares, &QAbstractButton::clicked, this, &frmDepurar02::cmdBorrarEjemplares_Click);
    connect(cmdBorrarFichas, &QAbstractButton::clicked, this, &frmDepurar02::cmdBorrarFichas_Click);
    connect(NoEnlazadosCmd, &QAbstractButton::clicked, this, &frmDepurar02::NoEnlazadosCmd_Click);
    connect(cmdRefreshRSx, &QAbstractButton::clicked, this, &frmDepurar02::cmdRefreshRSx_Click);
    connect(cmdAnterior, &QAbstractButton::clicked, this, &frmDepurar02::cmdAnterior_Click);
    connect(cmdSiguiente, &QAbstractButton::clicked, this, &frmDepurar02::cmdSiguiente_Click);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &frmDepurar02::cmdCancelar_Click);
}

// ------------------------------------------------------------------ list

void frmDepurar02::inicializarLista(const QList<std::tuple<QString, int, bool>> &columnas)
{
    // Each tuple holds the header text, the width and whether the column is centred. Existing rows
    // are dropped first, since their cells follow the old column order.
    const QSignalBlocker bloqueo(ListView1);
    ListView1->clear();
    // New columns: every header tag (sort direction) starts again at 0.
    auto *encabezado = new QTreeWidgetItem;
    for (int i = 0; i < columnas.size(); ++i) {
        encabezado->setText(i, std::get<0>(columnas[i]));
        encabezado->setTextAlignment(i, std::get<2>(columnas[i]) ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    // The tree takes ownership of the new header item, so it is not deleted here.
    ListView1->setHeaderItem(encabezado);
    ListView1->setColumnCount(static_cast<int>(columnas.size()));
    for (int i = 0; i < columnas.size(); ++i) {
        const int ancho = std::get<1>(columnas[i]);
        // The flag is written for every column, not just the zero-width ones, because a position
        // changes role between steps: column 3 is the hidden IDinventario for copies but the
        // visible Ficha_No for records. Hidden columns keep their cells, which stay readable by
        // position.
        ListView1->setColumnHidden(i, ancho == 0);
        ListView1->setColumnWidth(i, tw(ancho));
    }
    // The centring flags are kept on the widget as a dynamic property, so agregarFila can align
    // rows without being told which layout is active.
    ListView1->setProperty("q9Centradas", [&] {
        QVariantList centradas;
        for (const auto &c : columnas)
            centradas << std::get<2>(c);
        return centradas;
    }());
}

// The order here is a contract: cargaListViewEjemp fills the cells in the same order, and
// cmdBuscar_Click looks up column 4 for the acquisition number and column 5 for the record number.
// Moving a column means updating those places and whatever reads rows through Celda.
void frmDepurar02::InicializarListViewEjemp()
{
    inicializarLista({{QStringLiteral("  "), 300, false},
                      {QStringLiteral("IDejemplar"), 0, false},
                      {QStringLiteral("IDficha"), 0, false},
                      {QStringLiteral("IDinventario"), 0, false},
                      {QStringLiteral("numADQUI"), 1100, true},
                      {QStringLiteral("Ficha_No"), 900, true},
                      {QStringLiteral("Titulo"), 2000, false},
                      {QStringLiteral("Autor"), 1800, false},
                      {QStringLiteral("Clasif"), 1200, false},
                      {QStringLiteral("Bib"), 500, true},
                      {QStringLiteral("TipoMat"), 900, true},
                      {QStringLiteral("Colecc."), 700, true},
                      {QStringLiteral("Vol/Ej/Tom)"), 1200, true},
                      {QStringLiteral("Descarte?"), 1000, true}});
}

// Same contract for records, with other positions: the record number is column 3 here, not 5, and
// the hidden identifiers are columns 1, 2 and 11. cargaListViewFichas must keep to this order.
void frmDepurar02::InicializarListViewFichas()
{
    inicializarLista({{QStringLiteral("  "), 300, false},
                      {QStringLiteral("IDficha"), 0, false},
                      {QStringLiteral("IDbib"), 0, false},
                      {QStringLiteral("Ficha_No"), 900, true},
                      {QStringLiteral("Titulo"), 2500, false},
                      {QStringLiteral("Autor"), 2200, false},
                      {QStringLiteral("Clasif"), 1300, false},
                      {QStringLiteral("Editorial"), 1500, false},
                      {QStringLiteral("ISBN"), 1200, false},
                      {QStringLiteral("TipoFicha"), 500, true},
                      {QStringLiteral("TipoMat"), 900, true},
                      {QStringLiteral("idtpm"), 0, true}});
}

// The item is fully prepared before it joins the tree, so setting its alignment, flags and check
// state emits nothing. Once added, it belongs to the tree. Each row starts unchecked, which is why
// reloading the list loses the selection.
void frmDepurar02::agregarFila(const QStringList &celdas)
{
    auto *item = new QTreeWidgetItem(celdas);
    const QVariantList centradas = ListView1->property("q9Centradas").toList();
    for (int i = 0; i < celdas.size(); ++i)
        if (centradas.value(i).toBool())
            item->setTextAlignment(i, Qt::AlignHCenter);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    ListView1->addTopLevelItem(item);
}

// Reads from the recordset's current position to its end, so it needs one just opened, and leaves
// it at the end: a second load calls for a new query. An invalid recordset leaves the list empty.
// Blocking the widget's signals does not stop the view from updating, since the view listens to
// its model.
void frmDepurar02::cargaListViewEjemp(core::Recordset &elRSx)
{
    const QSignalBlocker bloqueo(ListView1);
    ListView1->clear();
    if (!elRSx.valido())
        return;
    for (; !elRSx.Eof(); elRSx.MoveNext()) {
        // Only the value 1 marks a discard; any other leaves the cell blank.
        const QString descarte = elRSx.Campo(QStringLiteral("esdescarte")).toInt() == 1 ? QStringLiteral("*descarte*")
                                                                                          : QString();
        // The "E" in cell 0 is the row's kind, which CalculaSeleccion and the search test. The
        // acquisition number is trimmed, as the search compares trimmed text. The second-to-last
        // cell joins volume, copy and tome: volume 2, copy 1 and no tome read " (2/1/)".
        agregarFila({QStringLiteral("E"), TextoNumero(elRSx, "idejemplar"), TextoNumero(elRSx, "idficha"),
                     TextoNumero(elRSx, "idinventario"), elRSx.Texto(QStringLiteral("no_adqui")).trimmed(),
                     TextoNumero(elRSx, "ficha_no"), elRSx.Texto(QStringLiteral("titulo")).toUpper(),
                     elRSx.Texto(QStringLiteral("autor")).toUpper(), elRSx.Texto(QStringLiteral("clasificacion")),
                     TextoNumero(elRSx, "idbiblioteca"), elRSx.Texto(QStringLiteral("tipomat")).trimmed(),
                     TextoNumero(elRSx, "idcoleccion"),
                     QStringLiteral(" (") + elRSx.Texto(QStringLiteral("volumen")) + QLatin1Char('/')
                         + elRSx.Texto(QStringLiteral("ejemplar")) + QLatin1Char('/')
                         + elRSx.Texto(QStringLiteral("tomo")) + QLatin1Char(')'),
                     descarte});
    }
}

// Counterpart of cargaListViewEjemp for step 4, with the same needs on the recordset's position.
// Its rows carry "F" in cell 0, so they are counted and searched as records.
void frmDepurar02::cargaListViewFichas(core::Recordset &elRSx)
{
    const QSignalBlocker bloqueo(ListView1);
    ListView1->clear();
    if (!elRSx.valido())
        return;
    for (; !elRSx.Eof(); elRSx.MoveNext())
        agregarFila({QStringLiteral("F"), TextoNumero(elRSx, "idficha"), TextoNumero(elRSx, "idbiblioteca"),
                     TextoNumero(elRSx, "ficha_no"), elRSx.Texto(QStringLiteral("titulo")).toUpper(),
                     elRSx.Texto(QStringLiteral("autor")).toUpper(), elRSx.Texto(QStringLiteral("clasificacion")),
                     elRSx.Texto(QStringLiteral("editorial")).toUpper(), elRSx.Texto(QStringLiteral("isbn")),
                     elRSx.Texto(QStringLiteral("tipoficha")), elRSx.Texto(QStringLiteral("tipomat")),
                     TextoNumero(elRSx, "idtipomaterial")});
}

// ------------------------------------------------------------------ loading

bool frmDepurar02::CargaEJEMPenRSx(QString &strError)
{
    strError.clear();
    auto &s = sesionMaintenance();
    long cuenta = 0;
    QString error;
    // The result goes straight into the session, replacing the previous recordset even when an
    // error comes back. In that case the inventory id below is not touched.
    s.RSdepuracionAcervo = CargaRSdepuracionAcervo(cuenta, error);
    if (!error.isEmpty()) {
        strError = QStringLiteral("Ocurrió un error al cargar fichas en RsX [private function CargaEJEMPenRSx]") + CRLF
                   + error;
        return false;
    }
    // Taken from the current row, so it must be read before cargaListViewEjemp moves the recordset
    // to its end.
    s.IdInventarioDepuracion = s.RSdepuracionAcervo.Campo(QStringLiteral("idinventario")).toLongLong();
    return true;
}

// Loads the records without copies for the session's library, so IdBibliotecaDepuracion must be
// settled first; CargaEstadisticaDEP fills it in when it is still -1 and the inventory is -1 too.
bool frmDepurar02::CargaFichasSINenRSx(QString &strError)
{
    strError.clear();
    auto &s = sesionMaintenance();
    QString error;
    s.RSdepuracionAcervo = ConsultaFichasSinEjemplares(s.IdBibliotecaDepuracion, error);
    if (!error.isEmpty()) {
        // The session gets a fresh, default recordset, so it does not hold on to what a failed
        // query returned.
        s.RSdepuracionAcervo = core::Recordset();
        strError = QStringLiteral("Ocurrió un error al cargar fichas en RsX [private function CargaFichasSINenRSx]")
                   + CRLF + error;
        return false;
    }
    return true;
}

// Call it after the list is loaded and ModoFichas is set: the Next button and the Cancel caption
// depend on both, and the final recount reads the marks of the rows. Errors are gathered along the
// way and shown in one message, so a failed count does not stop the rest of the panel from being
// refreshed.
void frmDepurar02::CargaEstadisticaDEP()
{
    auto &s = sesionMaintenance();
    QString pendiente;
    lblIdBiblioteca->setText(QString::number(s.IdBibliotecaDepuracion));
    lblIDinventario->setText(QString::number(s.IdInventarioDepuracion));
    // An inventory id of -1 stands for a list with discard numbers, which this notice announces.
    lblDescarte->setVisible(s.IdInventarioDepuracion == -1);

    // With neither id known, the library is looked up in the work table. The answer is stored in
    // the session, so the counts below and the later query for records without copies use it. If
    // the table gives -1 as well, the label stays as it is.
    if (s.IdBibliotecaDepuracion == -1 && s.IdInventarioDepuracion == -1) {
        qint64 biblioteca = -1;
        QString error;
        if (BibliotecaDeTablaDepuracion(biblioteca, error)) {
            s.IdBibliotecaDepuracion = biblioteca;
            if (biblioteca != -1)
                lblIdBiblioteca->setText(QString::number(biblioteca));
        } else {
            pendiente = error;
        }
    }

    // Writes one count into its label and returns the error text, empty on success. With 12 copies
    // in 5 records the label reads "   12 ejemplares en 5 fichas". On an error it returns before
    // touching the label.
    auto contenido = [&](bool cruzado, QLabel *etiqueta) {
        ConteoDepuracion c;
        QString error;
        if (!ContarDepuracion(cruzado, s.IdInventarioDepuracion, s.IdBibliotecaDepuracion, c, error))
            return error;
        // No rows left (as after the removal of every copy) is a total of 0, not a missing one.
        etiqueta->setText(QStringLiteral("   ") + (c.ejemplares.isValid() ? c.ejemplares.toString() : QStringLiteral("0"))
                          + QStringLiteral(" ejemplares en ") + QString::number(c.fichas) + QStringLiteral(" fichas"));
        return QString();
    };
    // false counts the contents of the list, true those that match the current collection, as the
    // titles above the two labels say.
    const QString errorDEP = contenido(false, lblContenidoDEP);
    if (!errorDEP.isEmpty())
        pendiente = errorDEP;
    const QString errorCruzado = contenido(true, lblContenidoCruzado);
    // When both counts fail, their texts are joined with a blank line between them, so the user
    // gets a single box.
    if (!errorCruzado.isEmpty())
        pendiente = pendiente.isEmpty() ? errorCruzado : pendiente + CRLF + CRLF + errorCruzado;
    if (!pendiente.isEmpty())
        dialogos().Mensaje(pendiente, core::Botones::Aceptar, core::Icono::Exclamacion,
                           QStringLiteral("Error al actualizar estatus de archivo DEP"));

    // Next is closed by default and opens below if the library has records without copies and the
    // window is still in step 3; step 4 has no further step.
    cmdSiguiente->setEnabled(false);
    QString errorCuenta;
    const qint64 sinEjemplares = NumFichasSINejemp(s.IdBibliotecaDepuracion, errorCuenta);
    if (sinEjemplares > 0) {
        // Extends the text written by the matching count, so this has to follow it. With 3 such
        // records, "12 ejemplares en 5 fichas" gains ", y 3 fichas que han quedado sin
        // ejemplares".
        lblContenidoCruzado->setText(lblContenidoCruzado->text() + QStringLiteral(", y ")
                                     + QString::number(sinEjemplares)
                                     + QStringLiteral(" fichas que han quedado sin ejemplares"));
        if (!ModoFichas)
            cmdSiguiente->setEnabled(true);
    }
    // The button offers to finish rather than cancel when step 4 has no rows left; an empty list
    // in step 3 still shows Cancel.
    cmdCancelar->setText(ListView1->topLevelItemCount() == 0 && ModoFichas ? QStringLiteral("&Terminar")
                                                                          : QStringLiteral("&Cancelar"));
    // Brings the delete buttons and the selection labels into line with the rows now loaded; right
    // after a reload nothing is checked, so both buttons end up disabled.
    CalculaSeleccion();
}

// ------------------------------------------------------------------ marking

void frmDepurar02::CalculaSeleccion()
{
    // Recounts the whole list each time instead of adjusting a running total, so the result holds
    // after reloads and bulk marking too. Both buttons start disabled, and one is enabled only if
    // the marks are all of its kind.
    cmdBorrarEjemplares->setEnabled(false);
    cmdBorrarFichas->setEnabled(false);
    qint32 r = 0, c = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        // Cell 0 tells the kind: "F" is a record, anything else counts as a copy.
        if (item->text(0) == QLatin1String("F"))
            ++r;
        else
            ++c;
    }
    if (r > 0 || c > 0) {
        lblSelecLabel->setText(QStringLiteral(" Selección actual:"));
        lblSeleccion->setText(QStringLiteral("   ") + QString::number(r) + QStringLiteral(" fichas y ")
                              + QString::number(c) + QStringLiteral(" ejemplares seleccionados"));
        // The mixed text written above is replaced when only one kind is checked. With 3 copies
        // and no records, r is 0 and c is 3: the label reads "   3 ejemplares seleccionados" and
        // only the copy button is enabled.
        if (r > 0 && c == 0) {
            lblSeleccion->setText(QStringLiteral("   ") + QString::number(r) + QStringLiteral(" fichas seleccionadas"));
            cmdBorrarFichas->setEnabled(true);
        }
        if (r == 0 && c > 0) {
            lblSeleccion->setText(QStringLiteral("   ") + QString::number(c)
                                  + QStringLiteral(" ejemplares seleccionados"));
            cmdBorrarEjemplares->setEnabled(true);
        }
    } else {
        lblSelecLabel->clear();
        lblSeleccion->clear();
    }
    // Stored for the delete handlers, which check and quote them, and for the refresh, which asks
    // before dropping a selection.
    NumEjempSeleccionados = c;
    NumFichasSeleccionadas = r;
}

// Action 0 checks every row and 4 unchecks every row. Any other code, such as 3 for free marking,
// leaves the marks alone and just recounts.
void frmDepurar02::AplicarSeleccion(QTreeWidget *queLIST, int queAccion)
{
    if (queAccion == 0 || queAccion == 4) {
        // Marking every row sends no item signal per row.
        const QSignalBlocker bloqueo(queLIST);
        // With signals on, each row changed would run ListView1_ItemCheck, which recounts the full
        // list and moves the choice to option 3 in the middle of a bulk mark. One recount after
        // the loop replaces all of that.
        const bool marcar = queAccion == 0;
        for (int i = 0; i < queLIST->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = queLIST->topLevelItem(i);
            item->setCheckState(0, marcar ? Qt::Checked : Qt::Unchecked);
            Negritas(item, 3, 7, marcar);
        }
    }
    CalculaSeleccion();
}

// Runs when the user changes a check box, and on a double click through the same signal. Bulk
// marking and FilasListView::Marcar block the signal and do not come here.
void frmDepurar02::ListView1_ItemCheck(QTreeWidgetItem *item)
{
    {
        const QSignalBlocker bloqueo(ListView1);
        // The row just checked becomes the current one, so the highlight follows the marks; the
        // signals of that change are held back.
        ListView1->setCurrentItem(item);
    }
    Negritas(item, 3, 7, item->checkState(0) == Qt::Checked);
    // A mark made by hand means neither "all" nor "none" describes the list any more. setChecked
    // does not emit clicked, so AplicarSeleccion is not run by this.
    OptMarcar[3]->setChecked(true);
    CalculaSeleccion();
}

void frmDepurar02::ListView1_DblClick()
{
    // Works on the current row, which is null when the list has none. Signals are left on here on
    // purpose: the handler must set the bold cells and the counts.
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    // The check change runs the manual check.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void frmDepurar02::ListView1_ColumnClick(int columna) { core::OrdenarListView(ListView1, columna); }

// ------------------------------------------------------------------ search

void frmDepurar02::cmdBuscar_Click()
{
    // Looks for an exact, case-sensitive match on trimmed text and stops at the first row from the
    // top, so repeating a search lands on the same row. An empty text or an empty list just beeps.
    const QString texto = txtBuscar->text().trimmed();
    if (texto.isEmpty() || ListView1->topLevelItemCount() == 0) {
        dialogos().Beep();
        return;
    }
    // Chooses the column for the active layout. Copies use 4 for the acquisition number, or 5 when
    // searching by record number. Records have only the record number, in column 3, whatever
    // option is set.
    int celda = 4;
    QString clase = QStringLiteral("E");
    if (ModoFichas) {
        celda = 3;
        clase = QStringLiteral("F");
    } else if (optBuscar[0]->isChecked()) {
        celda = 5;
    }
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->text(0) == clase && item->text(celda).trimmed() == texto) {
            // Only the current row moves; check marks are left as they are, so a search does not
            // alter the selection.
            const QSignalBlocker bloqueo(ListView1);
            ListView1->setCurrentItem(item);
            ListView1->scrollToItem(item);
            ListView1->setFocus();
            return;
        }
    }
    dialogos().Mensaje(QStringLiteral("Elemento '") + texto + QStringLiteral("' no ha sido localizado"),
                       core::Botones::Aceptar, core::Icono::Informacion, QStringLiteral("Resultado de la búsqueda"));
    txtBuscar->setFocus();
}

// ------------------------------------------------------------------ steps

void frmDepurar02::cmdRefreshRSx_Click()
{
    auto &s = sesionMaintenance();
    // Reloading unchecks every row, so the user is asked first if something is marked. During a
    // deletion the question is skipped, because borrar calls this with the old counts still in
    // place.
    if (!BorradoEnCurso && (NumEjempSeleccionados > 0 || NumFichasSeleccionadas != 0)) {
        const auto r = dialogos().Mensaje(
            QStringLiteral("Aplicar un refrescado al listado que actualmente se muestra, implica que se perdería la "
                           "selección de los elementos actuales.")
                + CRLF + CRLF + QStringLiteral("¿Estás seguro de querer refrescar el listado?"),
            core::Botones::SiNo, core::Icono::Pregunta, QStringLiteral("Confirmar refrescado de listado?"));
        if (r != core::Respuesta::Si)
            return;
    }
    if (!s.RSdepuracionAcervo.valido()) {
        dialogos().Beep();
    } else {
        // The step's own query again: rows removed meanwhile are gone from it.
        QString error;
        // Queries again according to the mode and reloads the rows under the columns already set.
        // The session's inventory id is not read again here, unlike in CargaEJEMPenRSx.
        if (ModoFichas) {
            s.RSdepuracionAcervo = ConsultaFichasSinEjemplares(s.IdBibliotecaDepuracion, error);
            cargaListViewFichas(s.RSdepuracionAcervo);
        } else {
            long cuenta = 0;
            s.RSdepuracionAcervo = ConsultaEjemplaresDepuracion(cuenta, error);
            cargaListViewEjemp(s.RSdepuracionAcervo);
        }
    }
    // Runs even when there was no valid recordset to reload, so the figures and buttons are
    // brought up to date either way.
    CargaEstadisticaDEP();
}

void frmDepurar02::MuestraPaso3() { mostrarPaso(false); }

void frmDepurar02::MuestraPaso4() { mostrarPaso(true); }

// Common path of both steps: buttons off, data loaded, columns rebuilt, rows filled, mode set,
// statistics refreshed. If the load fails, the message is shown and the list, its columns and
// ModoFichas stay as they were.
void frmDepurar02::mostrarPaso(bool fichas)
{
    for (QWidget *b : {cmdSiguiente, cmdAnterior, cmdBorrarEjemplares, cmdBorrarFichas})
        b->setEnabled(false);
    QString strError;
    if (!(fichas ? CargaFichasSINenRSx(strError) : CargaEJEMPenRSx(strError))) {
        dialogos().Mensaje(strError);
        return;
    }
    auto &rs = sesionMaintenance().RSdepuracionAcervo;
    if (fichas) {
        // The columns change before the rows, since the two layouts differ in both order and
        // number: 12 for records, 14 for copies.
        InicializarListViewFichas();
        cargaListViewFichas(rs);
    } else {
        InicializarListViewEjemp();
        cargaListViewEjemp(rs);
    }
    // Set before the statistics, which use it to decide on the Next button and the Cancel caption.
    ModoFichas = fichas;
    CargaEstadisticaDEP();
    // Has to follow CargaEstadisticaDEP, whose recount has just disabled this button because
    // nothing is checked. A click with no selection is answered by the handler with a message.
    if (!fichas)
        cmdBorrarEjemplares->setEnabled(true);
}

void frmDepurar02::cmdSiguiente_Click()
{
    // Loading comes first, then the title and options are adapted. Record rows have no acquisition
    // number, so that search option is disabled and the record number takes its place.
    MuestraPaso4();
    lblPasos->setText(Paso4);
    OptMarcar[3]->setChecked(true);
    optBuscar[1]->setEnabled(false);
    optBuscar[0]->setChecked(true);
}

void frmDepurar02::cmdAnterior_Click()
{
    MuestraPaso3();
    lblPasos->setText(Paso3);
    OptMarcar[3]->setChecked(true);
    // Enabled again before being chosen, undoing what cmdSiguiente_Click did to the search
    // options.
    optBuscar[1]->setEnabled(true);
    optBuscar[1]->setChecked(true);
}

void frmDepurar02::NoEnlazadosCmd_Click() { dialogos().Mensaje(sesionMaintenance().ListaNUMADQUIS); }

void frmDepurar02::cmdCancelar_Click() { reject(); }

// Cancel, Escape and the window's close button all end up here, since QDialog routes the last two
// through reject. The refusal during a deletion is needed because borrar processes events while it
// runs, and disabling the panel does not keep the window itself from being closed.
void frmDepurar02::reject()
{
    if (BorradoEnCurso)
        return;
    if (dialogos().Mensaje(QStringLiteral("¿Estás seguro de querer salir este proceso?"), core::Botones::SiNo,
                           core::Icono::Pregunta, QStringLiteral("Confirmar salida?"))
        != core::Respuesta::Si)
        return;
    // The base class does the actual closing; returning before this line keeps the dialog open.
    QDialog::reject();
}

// ------------------------------------------------------------------ removals

qint32 frmDepurar02::borrar(const std::function<qint32(FilasDepuracion &, const ProgresoDepuracion &)> &eliminar)
{
    // Buttons, list and marking rest on the panel while it runs; their own states come back
    // after. Closing is refused meanwhile.
    BorradoEnCurso = true;
    // The progress callback processes pending events, user input among them. With the panel
    // disabled, a click cannot start a second deletion or change the marks halfway through.
    Panel1->setEnabled(false);
    ProgressBar->setValue(0);
    ProgressBar->show();
    // A view over the live list, not a copy: marks that the deletion changes through it show at
    // once. It exists just for this call.
    FilasListView filas(ListView1);
    // The deletion runs on the interface thread, so without processEvents the bar would not
    // repaint until the end.
    const qint32 r = eliminar(filas, [this](int hecho, int total) {
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(hecho);
        QCoreApplication::processEvents();
    });
    // Whatever the outcome, the list shows what is left of it.
    cmdRefreshRSx_Click();
    ProgressBar->hide();
    // The refresh has already set each button's own state while the panel was disabled; those
    // states take effect now.
    Panel1->setEnabled(true);
    // Cleared after the refresh, not before: otherwise the refresh would see the old selection
    // counts and ask the user to confirm losing marks on rows just handled.
    BorradoEnCurso = false;
    return r;
}

void frmDepurar02::cmdBorrarEjemplares_Click()
{
    // Reachable because mostrarPaso enables this button on entering step 3 before anything is
    // checked.
    if (NumEjempSeleccionados < 1) {
        dialogos().Mensaje(QStringLiteral("No se han seleccionado ejemplares para borrar"), core::Botones::Aceptar,
                           core::Icono::Informacion, QStringLiteral("Falta seleccionar!"));
        ListView1->setFocus();
        return;
    }
    if (dialogos().Mensaje(QStringLiteral("Estás seguro que deseas eliminar '") + QString::number(NumEjempSeleccionados)
                               + QStringLiteral("' ejemplares seleccionados?"),
                           core::Botones::SiNo, core::Icono::Pregunta, QStringLiteral("Confirmar borrado"))
        != core::Respuesta::Si)
        return;
    const qint32 r = borrar([](FilasDepuracion &filas, const ProgresoDepuracion &p) {
        return EliminarEjemp(filas, p, true);
    });
    // A result of zero or less means nothing was deleted; the list has been reloaded by borrar in
    // that case as well.
    if (r <= 0) {
        dialogos().Mensaje(QStringLiteral("No se borró ningun ejemplar de los seleccionados"), core::Botones::Aceptar,
                           core::Icono::Exclamacion, QStringLiteral("Resultado de Eliminar"));
    } else {
        lblSelecLabel->clear();
        lblSeleccion->clear();
        // Opens step 4 after a successful deletion, overriding what the refresh inside borrar
        // decided from the number of records without copies. It therefore has to come after
        // borrar.
        cmdSiguiente->setEnabled(true);
        dialogos().Mensaje(
            QStringLiteral("Se borraron '") + QString::number(r) + QStringLiteral("' ejemplares del acervo") + CRLF + CRLF
                + QStringLiteral("Ahora si lo desea puede continuar en el siguiente paso, para la depuración de FICHAS "
                                 "que hayan quedado SIN ejemplares.")
                + CRLF + CRLF + QStringLiteral("También puede continuar seleccionando y borrando ejemplares."),
            core::Botones::Aceptar, core::Icono::Informacion, QStringLiteral("Resultado de Eliminar Ejemplares"));
        cmdSiguiente->setFocus();
    }
    BorradoEnCurso = false;
}

void frmDepurar02::cmdBorrarFichas_Click()
{
    // Permission is checked before the selection and before any question, so a refusal leaves the
    // list and the marks untouched.
    if (!PermiteBorrarFichas()) {
        BorradoEnCurso = false;
        return;
    }
    if (NumFichasSeleccionadas < 1) {
        dialogos().Mensaje(QStringLiteral("No se han seleccionado fichas para borrar"), core::Botones::Aceptar,
                           core::Icono::Informacion, QStringLiteral("Falta seleccionar fichas!"));
        ListView1->setFocus();
        return;
    }
    const QString titulo = QStringLiteral("Resultado de Eliminar Fichas");
    if (dialogos().Mensaje(QStringLiteral("Estás seguro que deseas eliminar '") + QString::number(NumFichasSeleccionadas)
                               + QStringLiteral("' fichas seleccionadas?"),
                           core::Botones::SiNo, core::Icono::Pregunta, QStringLiteral("Confirmar borrado de fichas"))
        == core::Respuesta::Si) {
        // Same locked run as for copies. The refresh inside it repeats the query for records
        // without copies, as ModoFichas is set in this step.
        const qint32 r =
            borrar([](FilasDepuracion &filas, const ProgresoDepuracion &p) { return EliminarFichas(filas, p); });
        if (r <= 0) {
            dialogos().Mensaje(QStringLiteral("No se borró ninguna Ficha de las seleccionadas"), core::Botones::Aceptar,
                               core::Icono::Exclamacion, titulo);
        } else {
            lblSelecLabel->clear();
            lblSeleccion->clear();
            // mostrarPaso disabled this button on entering step 4; a successful deletion opens the
            // way back to step 3.
            cmdAnterior->setEnabled(true);
            dialogos().Mensaje(
                QStringLiteral("Se borraron '") + QString::number(r) + QStringLiteral("' fichas del acervo") + CRLF + CRLF
                    + QStringLiteral("Ahora si lo desea puede regresar al paso anterior, para la depuración de más "
                                     "ejemplares.")
                    + CRLF + CRLF + QStringLiteral("También puede salir de esta sesión y continuar en otro momento."),
                core::Botones::Aceptar, core::Icono::Informacion, titulo);
        }
    }
    // Runs whether the user accepted or declined the question. The row count alone is enough,
    // since the button behind this handler is enabled only when record rows are checked.
    cmdCancelar->setText(ListView1->topLevelItemCount() == 0 ? QStringLiteral("&Terminar")
                                                             : QStringLiteral("&Cancelar"));
    BorradoEnCurso = false;
}

}  // namespace q9::maintenance::ui
