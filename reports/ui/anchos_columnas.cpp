/*
 * Works out column widths so that cells wrap between words where the room allows it, and applies
 * them to the bordered table of a document about to be printed. Each cell's text is folded into
 * its column's widest word and widest line, then those two limits and the available width decide
 * every column's share. The printing step measures with the printer's metrics, widens the table if
 * its words need it, and writes the result back into the document as percentages.
 */
#include "reports/ui/anchos_columnas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace q9::reports::ui {

namespace {

// What a cell adds to its text besides padding and borders: a little room for rounding.
constexpr double HolguraTexto = 1.05;

// Where a value may break: a blank, a tab or a line break.
QStringList Palabras(const QString &texto)
{
    static const QRegularExpression blanco(QStringLiteral("[ \\t\\n\\r\\x{2028}\\x{2029}]+"));
    return texto.split(blanco, Qt::SkipEmptyParts);
}

}  // namespace

// Only ever raises the two maxima in m, so one measure can gather many texts. With soloPalabras
// the line width follows the widest word, which lets the column shrink to that word. Blank text
// yields no words and leaves palabra as it was.
void MedirCelda(MedidaColumna &m, const QFontMetricsF &medida, const QString &texto, bool soloPalabras)
{
    for (const QString &p : Palabras(texto))
        m.palabra = std::max(m.palabra, medida.horizontalAdvance(p));
    m.linea = std::max(m.linea, soloPalabras ? m.palabra : medida.horizontalAdvance(texto));
}

QList<double> AnchosColumnas(const QList<MedidaColumna> &medidas, double ancho)
{
    QList<double> lineas, palabras;
    double totalLineas = 0, totalPalabras = 0, mayor = 0;
    for (const MedidaColumna &m : medidas) {
        // std::clamp below needs its lower bound not to exceed the upper one, so the word width is
        // capped at the line width.
        const double palabra = std::min(m.palabra, m.linea);
        lineas << m.linea;
        palabras << palabra;
        totalLineas += m.linea;
        totalPalabras += palabra;
        mayor = std::max(mayor, m.linea);
    }
    if (totalLineas <= ancho)
        return lineas;
    // Even the longest words do not fit, so all shrink in proportion: words of 60 and 40 in a
    // width of 50 get 30 and 20.
    if (totalPalabras >= ancho) {
        QList<double> r;
        for (double p : palabras)
            r << (totalPalabras > 0 ? p * ancho / totalPalabras : 0);
        return r;
    }
    // The share: the width every column takes when it needs it, found by halving.
    const auto con = [&](double nivel, int c) { return std::clamp(nivel, palabras[c], lineas[c]); };
    double bajo = 0, alto = mayor;
    for (int i = 0; i < 100; ++i) {
        const double nivel = (bajo + alto) / 2;
        double suma = 0;
        for (int c = 0; c < medidas.size(); ++c)
            suma += con(nivel, c);
        (suma > ancho ? alto : bajo) = nivel;
    }
    QList<double> r;
    for (int c = 0; c < medidas.size(); ++c)
        r << con(bajo, c);
    return r;
}

void AjustarTablaImpresa(QTextDocument *documento, const QPrinter *impresora)
{
    if (!documento || !impresora)
        return;
    QTextTable *tabla = nullptr;
    // Only tables directly under the root frame count, and the first with a border is taken.
    for (QTextFrame *f : documento->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f); t && t->format().border() > 0) {
            tabla = t;
            break;
        }
    if (!tabla)
        return;

    // The printed copy is laid out in the printer's units, its lengths given in the screen's
    // pixels scaled to them, between margins of 2 cm.
    auto *dispositivo = const_cast<QPrinter *>(impresora);
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    const double pixeles = pantalla ? pantalla->logicalDotsPerInchX() : 96;
    const double escala = dispositivo->logicalDpiX() / pixeles;
    const double margen = int(2 / 2.54 * pixeles) * escala;
    const QTextTableFormat formato = tabla->format();
    const double disponible = dispositivo->width() - 2 * margen;
    const double bordes = (2 * formato.border() + formato.cellSpacing() * (tabla->columns() + 1)) * escala;
    double anchoTabla = formato.width().value(disponible) - bordes;

    QList<MedidaColumna> medidas(tabla->columns());
    for (int f = 0; f < tabla->rows(); ++f)
        for (int c = 0; c < tabla->columns(); ++c) {
            const QTextTableCell celda = tabla->cellAt(f, c);
            // A merged cell is returned for every position it covers, so it is measured only at
            // its own corner; one spanning several columns sets no single column's width.
            if (celda.row() != f || celda.column() != c || celda.columnSpan() != 1)
                continue;
            MedidaColumna m;
            for (QTextFrame::iterator it = celda.begin(); !it.atEnd(); ++it)
                for (QTextBlock::iterator p = it.currentBlock().begin(); !p.atEnd(); ++p) {
                    const QTextFragment fragmento = p.fragment();
                    // Attributes the fragment leaves unset come from the document's default font.
                    const QFont letra = fragmento.charFormat().font().resolve(documento->defaultFont());
                    MedirCelda(m, QFontMetricsF(letra, dispositivo), fragmento.text());
                }
            const QTextTableCellFormat fc = celda.format().toTableCellFormat();
            const auto relleno = [&](QTextFormat::Property p) {
                return fc.hasProperty(p) ? fc.doubleProperty(p) : formato.cellPadding();
            };
            const double extra =
                (relleno(QTextFormat::TableCellLeftPadding) + relleno(QTextFormat::TableCellRightPadding)
                 + 2 * formato.border() + formato.cellSpacing() + 1)
                * escala;
            MedidaColumna &k = medidas[c];
            k.linea = std::max(k.linea, m.linea * HolguraTexto + extra);
            k.palabra = std::max(k.palabra, m.palabra * HolguraTexto + extra);
        }
    double lineas = 0, palabras = 0;
    for (const MedidaColumna &m : medidas) {
        lineas += m.linea;
        palabras += m.palabra;
    }
    if (lineas <= anchoTabla)
        return;  // every value on one line as it stands
    // A table too narrow for its longest words grows towards the page's width.
    QTextTableFormat nuevo = formato;
    // The new width stops at the page, where AnchosColumnas may still have to shrink the words.
    // The borders, left out of anchoTabla, are added back for the percentage: 480 plus 20 of 1000
    // gives 50.
    if (palabras > anchoTabla) {
        anchoTabla = std::min(lineas, disponible - bordes);
        nuevo.setWidth(QTextLength(QTextLength::PercentageLength, (anchoTabla + bordes) * 100 / disponible));
    }
    const QList<double> anchos = AnchosColumnas(medidas, anchoTabla);
    double suma = 0;
    for (double a : anchos)
        suma += a;
    QList<QTextLength> restricciones;
    // Dividing by the actual sum makes the shares total 100: widths 100 and 150 become 40 and 60.
    for (double a : anchos)
        restricciones << QTextLength(QTextLength::PercentageLength, a * 100 / suma);
    nuevo.setColumnWidthConstraints(restricciones);
    tabla->setFormat(nuevo);
}

}  // namespace q9::reports::ui
