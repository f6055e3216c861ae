// Loads a capture-format document of 200 rows into the worksheet and paints the sheet
// offscreen, several times; prints the best and the median time of one load and paint.
// The target is under 50 ms. Run: QT_QPA_PLATFORM=offscreen build/bench/bench_captura
#include "capture/ui/captura_q9.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the XML in memory, so no file reading enters the timing. Zero rows give an empty
// etiquetas element.
QString Documento(int filas)
{
    static const char *const tags[] = {"020", "050", "100", "245", "250", "260", "300",
                                       "440", "500", "520", "650", "700", "856"};
    QString x =
        QStringLiteral("<?xml version='1.0'?>\r\n<marc>\r\n<aspecto><contenido><fuente>Verdana</fuente>"
                       "<tamano>8.25</tamano><negrita v=\"0\"/><cursiva v=\"0\"/><subrayada v=\"0\"/>"
                       "<color>H80000008</color><cfondo>H80000005</cfondo></contenido></aspecto>\r\n<etiquetas>\r\n");
    // The 13 must match the length of tags. The first arg fills both %1 places and the second %2:
    // row 15 gets tag 100 (15 % 13 = 2) and the message "Etiqueta 15".
    for (int i = 0; i < filas; ++i)
        x += QStringLiteral("<captura>\r\n <numero>%1</numero>\r\n <mensaje>Etiqueta %2</mensaje>\r\n"
                            " <ayuda><b>%1</b> ayuda</ayuda>\r\n <ejemplo>ejemplo</ejemplo>\r\n "
                            "<lineas>1</lineas>\r\n</captura>\r\n")
                 .arg(QLatin1String(tags[i % 13]))
                 .arg(i);
    return x + QStringLiteral("</etiquetas>\r\n</marc>\r\n");
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString doc = Documento(200);
    q9::capture::CapturaQ9 hoja;
    hoja.resize(900, 600);
    hoja.show();
    hoja.modelo().setEnabled(true);
    std::vector<double> tiempos;
    for (int vuelta = 0; vuelta < 7; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        // Empties the sheet inside the timed stretch; on the first turn there is nothing loaded to
        // remove.
        hoja.modelo().Eliminar();
        const double elim = reloj.nsecsElapsed() / 1e6;
        hoja.modelo().CargarXML(doc);
        if (qEnvironmentVariableIsSet("BENCH_DETALLE"))
            std::printf("delete_ms=%.1f ", elim);
        // Counted from the start of the turn, so load_ms includes the deletion; paint_ms is what
        // grab() adds after it.
        const double carga = reloj.nsecsElapsed() / 1e6;
        // grab() renders the widget at once, without waiting for the event loop.
        QPixmap p = hoja.grab();
        if (qEnvironmentVariableIsSet("BENCH_DETALLE"))
            std::printf("load_ms=%.1f paint_ms=%.1f\n", carga, reloj.nsecsElapsed() / 1e6 - carga);
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        // 199 is the value that goes with the 200 rows requested above; change both together. A
        // mismatch or a null pixmap ends the run without a summary.
        if (hoja.modelo().CountEtiquetas() != 199 || p.isNull())
            return 1;
    }
    // The rows out of view are built while the program idles.
    QElapsedTimer resto;
    resto.start();
    // Just the last turn's rows are still pending here, and their time stays out of tiempos.
    while (hoja.FilasSinConstruir() > 0)
        QCoreApplication::processEvents();
    std::printf("rows_built_while_idle_ms=%.1f\n", resto.nsecsElapsed() / 1e6);
    // Sorting puts the best time first and the median of the seven at index 3. The target is
    // printed, not enforced: a slower run still returns 0.
    std::sort(tiempos.begin(), tiempos.end());
    std::printf("rows=200 best_ms=%.1f median_ms=%.1f target_ms=50\n", tiempos.front(), tiempos[tiempos.size() / 2]);
    return 0;
}
