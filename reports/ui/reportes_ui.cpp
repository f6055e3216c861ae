/*
 * Copies a tree widget's list into plain data and passes it to a report writer: the save dialog's
 * filter picks the format, while printing writes an HTML page, reads it back, shows it in the view
 * and sends it to a printer. The writers report through progresoDe, which serves the event loop,
 * so the window stays live while they work; they read the copy, and the widget itself is watched
 * only for lost items. The printer comes from a replaceable chooser kept in one static, the print
 * dialog unless another is set.
 */
#include "reports/ui/reportes_ui.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "reports/ui/anchos_columnas.h"
#include "reports/ui/word_reporte.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

namespace q9::reports::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int MaxFilasWord = 32767;
constexpr int FilasSinPreguntar = 100;

// Takes off the busy pointer before enabling the button, then serves pending events so that both
// show at once. A null button is accepted.
void terminar(QWidget *boton)
{
    dialogos().RelojOcupado(false);
    if (boton)
        boton->setEnabled(true);
    QCoreApplication::processEvents();
}

std::unique_ptr<QPrinter> dialogoImpresion(QWidget *ventana)
{
    // The printer exists before the dialog because the dialog edits it in place: what the user
    // accepts is already in the object returned.
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The report page asks for landscape; the dialog lets the user change it.
    impresora->setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialogo(impresora.get(), ventana);
    if (dialogo.exec() != QDialog::Accepted)
        return nullptr;
    return impresora;
}

SelectorImpresora &selector()
{
    // A function static is built on first use, so the chooser is ready whatever the initialization
    // order of other statics.
    static SelectorImpresora s = dialogoImpresion;
    return s;
}

// True when the page's image `nombre` can be drawn: its resource is an image, or data or a
// file that an image reader reads; otherwise `motivo` says why not.
bool dibujable(QTextDocument *pagina, const QString &nombre, QString &motivo)
{
    const QVariant dato = pagina->resource(QTextDocument::ImageResource, QUrl(nombre));
    // Set beforehand for the two early returns below; the reader's own error replaces it at the
    // end. It means something only when the result is false.
    motivo = QStringLiteral("imagen vacía");
    if (dato.userType() == QMetaType::QImage)
        return !dato.value<QImage>().isNull();
    if (dato.userType() == QMetaType::QPixmap)
        return !dato.value<QPixmap>().isNull();
    // An invalid resource gives an empty array, and the reader then opens `nombre` as a file path
    // instead. The buffer is declared before the reader because the reader only borrows it.
    QByteArray bytes = dato.toByteArray();
    QBuffer datos(&bytes);
    QImageReader lector;
    if (dato.isValid())
        lector.setDevice(&datos);
    else
        lector.setFileName(nombre);
    if (!lector.read().isNull())
        return true;
    motivo = lector.errorString();
    return false;
}

// An image of the page that cannot be drawn (a missing file, a format without a reader) is
// left out rather than printed as the broken-image sign, and named in the program's log.
void quitarImagenesSinDibujo(QTextDocument *pagina)
{
    // Positions are gathered first and deleted afterwards, since editing the document during the
    // walk would upset the block and fragment iterators.
    QList<int> posiciones;
    for (QTextBlock b = pagina->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            const QString nombre = f.charFormat().toImageFormat().name();
            QString motivo;
            if (dibujable(pagina, nombre, motivo))
                continue;
            qWarning().noquote() << QStringLiteral("Impresión: se deja fuera la imagen \"%1\" (%2)")
                                        .arg(nombre.size() > 60 ? nombre.left(60) + QChar(0x2026) : nombre, motivo);
            // Equal images side by side can share one fragment, one character each: a fragment at
            // position 40 of length 2 adds 40 and 41.
            for (int i = 0; i < f.length(); ++i)
                posiciones << f.position() + i;
        }
    QTextCursor cursor(pagina);
    // Goes from the last position to the first so that the ones still to come stay right. With 40
    // and 41, deleting 40 first would move the second image to 40, and 41 would then hit the
    // character after it.
    for (auto p = posiciones.crbegin(); p != posiciones.crend(); ++p) {
        cursor.setPosition(*p);
        cursor.deleteChar();
    }
}

// The writers' progress: the bar when there is one; the event loop is served after each
// item, and a list that lost items meanwhile (or is gone) stops the writer.
ProgresoReporte progresoDe(QProgressBar *barra, const QTreeWidget *lista)
{
    // Serving events can run code that destroys the list; the QPointer then turns null instead of
    // dangling. `barra` is held as a plain pointer, so it must live until the writer returns.
    const QPointer<const QTreeWidget> vigilada(lista);
    const int items = lista ? lista->topLevelItemCount() : 0;
    return [barra, vigilada, items, conLista = lista != nullptr](int valor, int maximo) {
        if (barra) {
            barra->setRange(0, maximo);
            barra->setValue(valor);
        }
        QCoreApplication::processEvents();
        // With 12 items at the start, 12 or more go on and 11 stop the writer. `conLista` tells a
        // list that was null from the beginning, which never stops it, from one destroyed
        // meanwhile, which does.
        return !conLista || (vigilada && vigilada->topLevelItemCount() >= items);
    };
}

// Word documents: too many rows are refused, many are asked about first. False: no document.
bool filasParaWord(int items, QWidget *boton)
{
    // The limit itself passes: 32767 items go on to the question below, 32768 are refused.
    if (items > MaxFilasWord) {
        dialogos().Mensaje(QStringLiteral("No es posible guardar el reporte con este formato debido a que") + CRLF
                               + QStringLiteral("excede la cantidad de filas permitidas (32767)"),
                           Botones::Aceptar, Icono::Critico);
        dialogos().RelojOcupado(false);
        return false;
    }
    // The count is tested first, so up to 100 items show no question; from 101 on, any answer but
    // yes ends the save.
    if (items > FilasSinPreguntar
        && dialogos().Mensaje(QStringLiteral("Este reporte contiene ") + QString::number(items)
                                  + QStringLiteral(" registros, dependiendo de la velocidad") + CRLF
                                  + QStringLiteral("de procesamiento de su computadora este proceso puede tardar")
                                  + CRLF + CRLF + QString(30, QLatin1Char(' ')) + QStringLiteral("¿ Desea continuar ?"),
                              Botones::SiNo, Icono::Exclamacion)
               != core::Respuesta::Si) {
        terminar(boton);
        return false;
    }
    return true;
}

}  // namespace

ListaReporte LeerListaReporte(const QTreeWidget *lista)
{
    ListaReporte r;
    if (!lista)
        return r;
    const QTreeWidgetItem *encabezado = lista->headerItem();
    const int columnas = lista->columnCount();
    // A hidden column keeps its place with width 0, and the rows below keep its text too, so index
    // c means the same column in `columnas` and in each row.
    for (int c = 0; c < columnas; ++c)
        r.columnas.append({encabezado->text(c), lista->isColumnHidden(c) ? 0 : core::aTwips(lista->columnWidth(c))});
    r.filas.reserve(lista->topLevelItemCount());
    // Only top-level items become rows; children of an item are not read.
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        QStringList fila;
        for (int c = 0; c < columnas; ++c)
            fila << item->text(c);
        r.filas.append(fila);
    }
    return r;
}

void CargarRpteEnNavegador(core::VisorHTML *navegador, const QString &pagina)
{
    if (!navegador)
        return;
    navegador->Navegar(QStringLiteral("about:blank"));
    navegador->EstablecerHtml(pagina);
    QCoreApplication::processEvents();
    navegador->setVisible(true);
}

void GuardarRpte(QWidget *boton, QWidget *ventana, QTreeWidget *lista, const QString &titulo, QProgressBar *barra,
                 const OpcionesReporte &opciones)
{
    Q_UNUSED(ventana);
    int indice = 0;
    // The order of the filters matters: the branches below take index 3 as the text document, 2 as
    // CSV and any other value, the initial 0 included, as HTML. A filter put in between would
    // shift them.
    const QString filtro = core::config().UsarWord ? FiltroGuardarRpte + QStringLiteral(";;") + FiltroWord
                                                   : FiltroGuardarRpte;
    const QString elegida = dialogos().GuardarArchivo(titulo, QString(), filtro, &indice);
    if (elegida.isEmpty()) {
        terminar(boton);
        return;
    }
    dialogos().RelojOcupado(true);
    QCoreApplication::processEvents();
    // Read once the file is chosen and before the writer starts, so changes made to the widget
    // while events are served do not reach the document.
    const ListaReporte datos = LeerListaReporte(lista);
    if (indice == 3) {
        if (!filasParaWord(static_cast<int>(datos.filas.size()), boton))
            return;
        GenerarRpteWordFinal(RutaConExtension(elegida, ExtensionWord), datos, titulo, progresoDe(barra, lista),
                             opciones.fechaInicial, opciones.fechaFinal);
    } else if (indice == 2) {
        GenerarRpteExcel(RutaConExtension(elegida, ExtensionCSV), datos, progresoDe(barra, lista),
                         opciones.fechaInicial, opciones.fechaFinal);
    } else {
        GenerarRpteHTML(RutaConExtension(elegida, ExtensionHTML), datos, titulo, progresoDe(barra, lista), opciones);
    }
    terminar(boton);
}

void ImprimirRpte(const QString &titulo, QTreeWidget *lista, core::VisorHTML *navegador, QWidget *boton,
                  QWidget *ventana, QProgressBar *barra)
{
    dialogos().RelojOcupado(true);
    // The print page lives in a private temporary folder until it is read back.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.path() + QLatin1Char('/') + ArchivoImpresion;
    // The folder is checked first, so nothing is written when it could not be made. The message
    // below is for that case alone; a writer that returns false ends the printing without one from
    // here.
    if (!carpeta.isValid() || !GenerarRpteHTML(ruta, LeerListaReporte(lista), titulo, progresoDe(barra, lista))) {
        if (!carpeta.isValid())
            dialogos().Mensaje(QStringLiteral("No fue posible crear la página de impresión: ") + carpeta.errorString(),
                               Botones::Aceptar, Icono::Critico,
                               QStringLiteral("Error al cargar documento de reporte"));
        terminar(boton);
        return;
    }
    if (navegador)
        navegador->setVisible(true);
    QCoreApplication::processEvents();
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        dialogos().Mensaje(QStringLiteral("No fue posible leer la página de impresión: ") + archivo.errorString(),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error al cargar documento de reporte"));
        if (navegador)
            navegador->setVisible(false);
        terminar(boton);
        return;
    }
    const QString pagina = QString::fromUtf8(archivo.readAll());
    archivo.close();
    // The page is in memory by now, so the file can go; the folder itself is removed when
    // `carpeta` leaves scope.
    archivo.remove();
    QCoreApplication::processEvents();
    if (boton)
        boton->setEnabled(false);
    CargarRpteEnNavegador(navegador, pagina);
    if (navegador) {
        // Must come before the layout and the printing, which work on this same document. The
        // printer is chosen next because the table is adjusted to that printer; a cancelled choice
        // skips both steps and the view is still hidden.
        quitarImagenesSinDibujo(navegador->document());
        if (std::unique_ptr<QPrinter> impresora = ElegirImpresora(ventana)) {
            AjustarTablaImpresa(navegador->document(), impresora.get());
            navegador->Imprimir(impresora.get());
        }
        navegador->setVisible(false);
    }
    terminar(boton);
}

void EstablecerSelectorImpresora(SelectorImpresora s) { selector() = s ? std::move(s) : dialogoImpresion; }

std::unique_ptr<QPrinter> ElegirImpresora(QWidget *ventana)
{
    // A copy is called, so a chooser that replaces itself through EstablecerSelectorImpresora
    // while it runs does not destroy the function being executed.
    const SelectorImpresora elegir = selector() ? selector() : SelectorImpresora(dialogoImpresion);
    return elegir(ventana);
}

}  // namespace q9::reports::ui
