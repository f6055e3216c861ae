/*
 * Builds a list as an OpenDocument text in memory and saves it in one go. The headers and items
 * are flattened into a single sequence of cells, which is measured for the column widths and then
 * cut into rows as the content XML is written; the result is packed with the page styles and
 * header and put on disk. Progress is reported only while the cells are gathered, so a
 * cancellation comes before any XML or file. The body refers to styles by name, so each name must
 * match the one declared in the automatic styles.
 */
#include "reports/ui/word_reporte.h"

#include "reports/ui/anchos_columnas.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/odf.h"
#include "core/vb.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <functional>
#include <numeric>

namespace q9::reports::ui {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

const QString CincoBlancos = QStringLiteral("     ");
constexpr int ErrArchivo = 75;  // path or file access error

using core::odf::Fo;
using core::odf::Office;
using core::odf::Style;
using core::odf::Table;
using core::odf::Text;

// The paragraph styles of the body and the table's own.
const QString EstiloVacio = QStringLiteral("Vacio");
const QString EstiloTitulo = QStringLiteral("Titulo");
const QString EstiloIzquierda = QStringLiteral("Izquierda");
const QString EstiloTabla = QStringLiteral("Tabla");
const QString EstiloCelda = QStringLiteral("Celda");
const QString EstiloColumna = QStringLiteral("Columna");  // and its number, from 1

// Writes one paragraph style. An attribute written after writeEmptyElement belongs to that empty
// element, so the alignment lands on paragraph-properties; `letra`, when given, adds its text
// properties after it, while the style element is still open.
void EstiloParrafo(QXmlStreamWriter &x, const QString &nombre, const QString &alineacion,
                   const std::function<void()> &letra = {})
{
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), nombre);
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
    x.writeEmptyElement(Style, QStringLiteral("paragraph-properties"));
    x.writeAttribute(Fo, QStringLiteral("text-align"), alineacion);
    if (letra)
        letra();
    x.writeEndElement();
}

// The cells an item types, in order: its text, then each visible column's from the second on.
QStringList celdasDe(const ListaReporte &lista, const QStringList &fila)
{
    QStringList r{fila.value(0)};
    for (int c = 1; c < lista.columnas.size(); ++c)
        if (lista.columnas[c].ancho != 0) {
            // value() gives an empty string past the end of a short row, so a missing cell gets
            // the five blanks as well. With widths 1200, 0 and 900, the row "A", "B", "" yields
            // "A" and five blanks.
            const QString t = fila.value(c);
            r << (t.isEmpty() ? CincoBlancos : t);
        }
    return r;
}

// The cells name no type: the word processor sets them in its default, a 12-point serif of
// Times' measure. Widths are measured on a large size and scaled down.
constexpr double PuntosCelda = 12;
// Measuring at 120 pixels keeps the rounding of glyph widths small next to the text; the factor
// 12/120 then brings a width down to points.
constexpr int PixelesMedida = 120;
// What a cell takes besides its text: the padding and the border on either side, and a
// little room for the word processor's own rounding.
constexpr double MargenCelda = 2 * 3 + 2 * 0.5 + 2;

// The width in points each of the table's columns takes within `anchoPagina`, by the
// reports' rule on paper; the first `columnas` cells are the headers.
QList<double> AnchosTabla(const QStringList &celdas, int columnas, double anchoPagina)
{
    QFont letra(QStringLiteral("Liberation Serif"));
    letra.setStyleHint(QFont::Serif);
    letra.setPixelSize(PixelesMedida);
    const QFontMetricsF medida(letra);
    QList<MedidaColumna> medidas(columnas);
    // The cell's index gives its column: with 3 columns, cell 7 belongs to column 1 of the third
    // row. `columnas` must therefore be above zero, which the caller sees to.
    for (qsizetype i = 0; i < celdas.size(); ++i)
        MedirCelda(medidas[static_cast<int>(i % columnas)], medida, celdas[i], i < columnas);
    // A line of 800 pixels becomes 800 * 12 / 120 = 80 points, 84 with the extra five per cent,
    // and 93 with the 9 points of MargenCelda. The longest word is scaled alike, so both measures
    // stay comparable.
    for (MedidaColumna &m : medidas) {
        m.linea = m.linea * PuntosCelda / PixelesMedida * 1.05 + MargenCelda;
        m.palabra = m.palabra * PuntosCelda / PixelesMedida * 1.05 + MargenCelda;
    }
    return AnchosColumnas(medidas, anchoPagina);
}

// QString::number ignores the user's locale, so the decimal sign is the point that the XML lengths
// require: 93 gives "93.00pt".
QString Puntos(double puntos) { return QString::number(puntos, 'f', 2) + QStringLiteral("pt"); }

void errorWord(int numero, const QString &motivo)
{
    dialogos().Mensaje(QStringLiteral("Ocurrió el error No. ") + QString::number(numero) + core::vb::CRLF
                           + QStringLiteral("Motivo: ") + motivo + core::vb::CRLF
                           + QStringLiteral("[Rutina: GenerarRpteWordFinal]"),
                       Botones::Aceptar, Icono::Critico);
}

}  // namespace

QStringList EncabezadoRpteWord(int items, const QString &fechaInicial, const QString &fechaFinal, const QString &fecha)
{
    // One or two lines: an empty range text adds no blank line above the summary.
    QStringList lineas;
    const QString rango = TextoRangoFechas(fechaInicial, fechaFinal);
    if (!rango.isEmpty())
        lineas << rango;
    return lineas << TextoResumenReporte(items, fecha);
}

bool ContenidoRpteWord(QByteArray &contenido, const ListaReporte &lista, const QString &titulo,
                       const ProgresoReporte &progreso)
{
    // Hidden columns are dropped here, so `columnas` counts the visible ones and sets the length
    // of every table row.
    QStringList encabezados;
    for (const ColumnaReporte &c : lista.columnas)
        if (c.ancho != 0)
            encabezados << c.encabezado;
    const int columnas = static_cast<int>(encabezados.size());
    // The cells flow one after another, as typing and moving to the next cell does; the last
    // row ends with the last item (filled out with empty cells when the cells run short).
    QStringList celdas = encabezados;
    const int n = static_cast<int>(lista.filas.size());
    // The call with 0 comes before any item, so a bar gets its range and a stop is possible at
    // once. An empty `progreso` never stops the work.
    if (progreso && !progreso(0, n))
        return false;
    for (int i = 0; i < n; ++i) {
        celdas << celdasDe(lista, lista.filas[i]);
        // Called with i + 1, so the last call reports n of n. Stopping here leaves `contenido` as
        // the caller passed it, since it is cleared only after the loop.
        if (progreso && !progreso(i + 1, n))
            return false;
    }

    const core::ConfiguracionSesion &cfg = core::config();
    contenido.clear();
    QXmlStreamWriter x(&contenido);
    core::AbrirParteODF(x, QStringLiteral("document-content"));
    x.writeStartElement(Office, QStringLiteral("font-face-decls"));
    if (!cfg.WordFuente.isEmpty())
        core::FuenteODF(x, cfg.WordFuente, cfg.WordFuente);
    x.writeEndElement();

    const core::PaginaODF &pagina = core::CartaHorizontal;
    // The columns share the page's width less both side margins. Without visible columns the
    // measuring is skipped, as it would divide by zero.
    const QList<double> anchos =
        columnas > 0 ? AnchosTabla(celdas, columnas, pagina.ancho - pagina.margenIzquierdo - pagina.margenDerecho)
                     : QList<double>();

    x.writeStartElement(Office, QStringLiteral("automatic-styles"));
    EstiloParrafo(x, EstiloVacio, QStringLiteral("center"));
    EstiloParrafo(x, EstiloTitulo, QStringLiteral("center"),
                  [&] { core::PropiedadesTextoODF(x, cfg.WordFuente, cfg.WordTamanoFuente, true); });
    EstiloParrafo(x, EstiloIzquierda, QStringLiteral("start"));
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), EstiloTabla);
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table"));
    x.writeEmptyElement(Style, QStringLiteral("table-properties"));
    x.writeAttribute(Table, QStringLiteral("align"), QStringLiteral("center"));
    // The table's width is the sum of its columns, so the two declarations agree: columns of 93
    // and 150.5 points give "243.50pt".
    x.writeAttribute(Style, QStringLiteral("width"), Puntos(std::accumulate(anchos.cbegin(), anchos.cend(), 0.0)));
    x.writeEndElement();
    // One style for each column, since each has its own width; the first is "Columna1". The
    // table's column elements below build the same names.
    for (int c = 0; c < columnas; ++c) {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), EstiloColumna + QString::number(c + 1));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-column"));
        x.writeEmptyElement(Style, QStringLiteral("table-column-properties"));
        x.writeAttribute(Style, QStringLiteral("column-width"), Puntos(anchos[c]));
        x.writeEndElement();
    }
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), EstiloCelda);
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
    x.writeEmptyElement(Style, QStringLiteral("table-cell-properties"));
    // This border and the padding below are counted in MargenCelda (twice 3 plus twice 0.5);
    // changing them here alone would leave the measured columns too narrow or too wide.
    x.writeAttribute(Fo, QStringLiteral("border"), QStringLiteral("0.5pt solid #000000"));
    x.writeAttribute(Fo, QStringLiteral("padding"), QStringLiteral("3pt"));
    x.writeEndElement();
    x.writeEndElement();

    x.writeStartElement(Office, QStringLiteral("body"));
    x.writeStartElement(Office, QStringLiteral("text"));
    core::ParrafoODF(x, EstiloVacio);
    core::ParrafoODF(x, EstiloTitulo, titulo);
    core::ParrafoODF(x, EstiloIzquierda);
    if (columnas > 0) {  // no visible column: no table
        x.writeStartElement(Table, QStringLiteral("table"));
        x.writeAttribute(Table, QStringLiteral("name"), QStringLiteral("Tabla1"));
        x.writeAttribute(Table, QStringLiteral("style-name"), EstiloTabla);
        // The column elements come before the rows and in the columns' order, as each one gives
        // its width to the cells at its position.
        for (int c = 0; c < columnas; ++c) {
            x.writeEmptyElement(Table, QStringLiteral("table-column"));
            x.writeAttribute(Table, QStringLiteral("style-name"), EstiloColumna + QString::number(c + 1));
        }
        // Rounds up so that a partly filled last row is kept: 10 cells in 3 columns give (10 + 2)
        // / 3 = 4 rows.
        const qsizetype filas = (celdas.size() + columnas - 1) / columnas;
        for (qsizetype f = 0; f < filas; ++f) {
            if (f == 0)  // the headers' row heads every page
                x.writeStartElement(Table, QStringLiteral("table-header-rows"));
            x.writeStartElement(Table, QStringLiteral("table-row"));
            for (qsizetype c = f * columnas; c < (f + 1) * columnas; ++c) {
                x.writeStartElement(Table, QStringLiteral("table-cell"));
                x.writeAttribute(Table, QStringLiteral("style-name"), EstiloCelda);
                x.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("string"));
                // value() gives an empty text past the last cell, which fills out the last row:
                // with 10 cells in 3 columns, indexes 10 and 11 are written empty.
                core::ParrafoODF(x, EstiloIzquierda, celdas.value(c));
                x.writeEndElement();
            }
            x.writeEndElement();
            if (f == 0)
                x.writeEndElement();
        }
        x.writeEndElement();
    }
    // Three elements are still open here: the text, the body and the root begun by AbrirParteODF.
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return true;
}

void GenerarRpteWordFinal(const QString &ruta, const ListaReporte &lista, const QString &titulo,
                          const ProgresoReporte &progreso, const QString &fechaInicial, const QString &fechaFinal)
{
    QByteArray contenido;
    // The content is complete before the file is touched, so a cancellation leaves a document
    // already at `ruta` as it was.
    if (!ContenidoRpteWord(contenido, lista, titulo, progreso)) {
        AvisarProcesoCancelado();
        return;
    }
    // The summary counts the list's items, not the table's rows, which include the headers.
    const core::EncabezadoODF encabezado{
        EncabezadoRpteWord(static_cast<int>(lista.filas.size()), fechaInicial, fechaFinal, core::FechaServidor(false)),
        QStringLiteral("Tahoma"), 6};
    const QByteArray paquete = core::PaqueteODF(contenido, core::EstilosODF(core::CartaHorizontal, encabezado));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure on
    // the way keeps the earlier document.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        errorWord(ErrArchivo, archivo.errorString());
        return;
    }
    archivo.write(paquete);
    // The write above is not tested by itself: QSaveFile remembers a write error and refuses the
    // commit. The success box must stay after this check.
    if (!core::ConfirmarGuardado(archivo)) {
        errorWord(ErrArchivo, archivo.errorString());
        return;
    }
    AvisarReporteGenerado(ruta);
}

}  // namespace q9::reports::ui
