/*
 * Presents the analytics of one serial issue as rows of a list and as an HTML page made from a
 * template, and saves that page to disk. The constructor builds the controls and runs Form_Load,
 * so LoadAnaliticas can be called before the window is shown. LoadAnaliticas reads the heading and
 * the rows, turns them into an XML document and that into the page, which it keeps in PaginaHTML.
 * The save button writes that kept text without reading the data again.
 */
#include "copies/ui/frm_listado_analiticas.h"

#include "copies/listado_analiticas.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace q9::copies::ui {

namespace {

using core::tw;

const QString TituloListado = QStringLiteral("Listado de analíticas");

}  // namespace

frmListadoAnaliticas::frmListadoAnaliticas(QWidget *padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmListadoAnaliticas"));
    setWindowTitle(TituloListado);
    setFixedSize(tw(10320), tw(7260));

    lblRevista = new QLabel(this);
    lblRevista->setObjectName(QStringLiteral("lblRevista"));
    lblRevista->setGeometry(tw(120, 120, 10080, 375));
    QFont letra = lblRevista->font();
    letra.setPointSize(12);
    lblRevista->setFont(letra);

    lvwAnaliticas = new QTreeWidget(this);
    lvwAnaliticas->setObjectName(QStringLiteral("lvwAnaliticas"));
    lvwAnaliticas->setGeometry(tw(120, 600, 10080, 2400));
    lvwAnaliticas->setRootIsDecorated(false);
    lvwAnaliticas->setSelectionBehavior(QAbstractItemView::SelectRows);

    lblAnaliticas = new QLabel(QStringLiteral("Analíticas:"), this);
    lblAnaliticas->setObjectName(QStringLiteral("lblAnaliticas"));
    lblAnaliticas->setGeometry(tw(120, 3090, 1000, 255));
    lblAnaliticasCant = new QLabel(this);
    lblAnaliticasCant->setObjectName(QStringLiteral("lblAnaliticasCant"));
    lblAnaliticasCant->setGeometry(tw(1140, 3090, 1000, 255));
    QFont negrita = lblAnaliticasCant->font();
    negrita.setBold(true);
    lblAnaliticasCant->setFont(negrita);

    webAnaliticas = new core::VisorHTML(this);
    webAnaliticas->setObjectName(QStringLiteral("webAnaliticas"));
    webAnaliticas->setGeometry(tw(120, 3420, 10080, 3180));

    btnGuardar = new core::MyButton(QStringLiteral("&Guardar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnGuardar->setGeometry(tw(6960, 6690, 1560, 420));
    cmdRegresar = new core::MyButton(QStringLiteral("&Regresar"), this);
    cmdRegresar->setObjectName(QStringLiteral("cmdRegresar"));
    cmdRegresar->setGeometry(tw(8640, 6690, 1560, 420));
    connect(btnGuardar, &QAbstractButton::clicked, this, &frmListadoAnaliticas::btnGuardar_Click);
    connect(cmdRegresar, &QAbstractButton::clicked, this, &QDialog::accept);

    // Runs here and not on first show because LoadAnaliticas needs the columns and laPlantilla,
    // and it is called while the window is still hidden.
    Form_Load();
}

void frmListadoAnaliticas::Form_Load()
{
    core::AplicarTemaBotones(this);
    const QStringList encabezados{QStringLiteral("No."),     QStringLiteral("Título"), QStringLiteral("Autor"),
                                  QStringLiteral("Temas"),   QStringLiteral("Resumen"), QStringLiteral("Pag"),
                                  QStringLiteral("Notas")};
    // Runs parallel to encabezados, in twips: a new column needs an entry in both, and its text in
    // the array of LoadAnaliticas.
    const int anchos[] = {1000, 5500, 3000, 0, 0, 0, 0};
    lvwAnaliticas->setColumnCount(int(encabezados.size()));
    lvwAnaliticas->setHeaderLabels(encabezados);
    for (int c = 0; c < encabezados.size(); ++c) {
        // The columns of width 0 only feed the document.
        lvwAnaliticas->setColumnWidth(c, tw(anchos[c]));
        lvwAnaliticas->setColumnHidden(c, anchos[c] == 0);
    }
    laPlantilla = PlantillaAnaliticas();
    webAnaliticas->Navegar(QStringLiteral("about:blank"));
}

void frmListadoAnaliticas::showEvent(QShowEvent *e)
{
    // Only the first show centres the window, so one the user has moved stays put when shown
    // again. With the owner's centre at (800, 500) and a window of 600 by 400, rect().center() is
    // (299, 199) and the corner lands at (501, 301).
    if (!m_centrada && parentWidget()) {
        m_centrada = true;
        const QWidget *duenio = parentWidget()->window();
        move(duenio->geometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

void frmListadoAnaliticas::LoadAnaliticas(const QString &numAdqui)
{
    const QString adq = numAdqui.trimmed();
    const EncabezadoListado encabezado = LeerEncabezadoListado(adq);
    // A failed heading leaves the document without a title, but the label still shows the text
    // that came back and the rows are still read.
    TituloRevista = encabezado.error ? QString() : encabezado.titulo;
    lblRevista->setText(encabezado.texto);

    QVector<AnaliticaListado> lista;
    QString error;
    LeerAnaliticasListado(adq, lista, error);
    int numero = 0;
    for (const AnaliticaListado &a : lista) {
        auto *item = new QTreeWidgetItem(lvwAnaliticas);
        item->setText(0, QString::number(++numero));
        // Same order as the headings after "No.": textos[0], the title, goes to column 1 and
        // textos[5], the notes, to column 6.
        const QString textos[] = {a.titulo, a.autor, a.temas, a.resumen, a.paginas, a.notas};
        for (int c = 0; c < 6; ++c)
            item->setText(c + 1, textos[c]);
    }
    lblAnaliticasCant->setText(QString::number(lvwAnaliticas->topLevelItemCount()));

    DocumentoXML = XMLListadoAnaliticas(TituloRevista, lista);
    const QString html = PaginaAnaliticas(DocumentoXML, laPlantilla);
    webAnaliticas->Navegar(QStringLiteral("about:blank"));
    // The page is written and kept only if the viewer reports state 4 after the blank navigation.
    // Otherwise PaginaHTML keeps its earlier value, so it matches what was last handed to the
    // viewer.
    if (webAnaliticas->ReadyState() == 4) {
        webAnaliticas->EstablecerHtml(html);
        PaginaHTML = html;
    }
}

void frmListadoAnaliticas::btnGuardar_Click()
{
    const QString elegido =
        core::dialogos().GuardarArchivo(TituloListado, QString(), QStringLiteral("Página HTML (*.htm)"));
    // An empty name means that no file was chosen, so nothing is written or reported.
    if (elegido.isEmpty())
        return;
    // The name written can differ from the one chosen, so the final message shows ruta and not
    // elegido.
    const QString ruta = NombreArchivoListado(elegido);
    QString error;
    if (!GuardarListadoAnaliticas(ruta, PaginaHTML, error)) {
        core::dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Ninguno, QString());
        return;
    }
    // Lets pending events, such as repaints, run before the message box takes over.
    QCoreApplication::processEvents();
    core::dialogos().Mensaje(QStringLiteral("El reporte se guardó correctamente en") + core::vb::CRLF + ruta,
                             core::Botones::Aceptar, core::Icono::Informacion, TituloListado);
}

}  // namespace q9::copies::ui
