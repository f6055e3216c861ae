/*
 * Turns a list of rows into an HTML page or a semicolon-separated text and saves it. The work is
 * split in two: the text builders write no output file and hand back a string, and the GenerarRpte
 * functions fetch the server's date, call a builder, write its result through escribir() and
 * report cancellation or failure in a box. Both builders call the progress callback before the
 * first row and after each row, and a false answer ends the report with nothing written. Hidden
 * columns and missing cells are settled by visible() and celda(), which both builders share.
 */
#include "reports/reportes.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/utilidades.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

namespace q9::reports {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int ErrAccesoArchivo = 75;  // path or file access error
constexpr int ErrTipos = 13;          // type mismatch

QString celda(const QStringList &fila, int i) { return i < fila.size() ? fila[i] : QString(); }

bool visible(const ColumnaReporte &c) { return c.ancho != 0; }

// "dd/mm/yyyy" of a date text; the text itself when it is not a date.
QString fechaCorta(const QString &texto)
{
    const QDateTime f = core::vb::CDate(texto);
    return f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : texto;
}

bool hayRango(const QString &a, const QString &b) { return !a.isEmpty() && !b.isEmpty(); }

// The logo: the style sheet's first line without its comment marks; empty when the file
// is missing or the rest is blank.
QString logoDeEstilo(const QString &hoja)
{
    QFile f(hoja);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray linea = f.readLine();
    // Both line endings go, so a sheet saved with CR LF leaves no stray CR inside the image path.
    while (linea.endsWith('\n') || linea.endsWith('\r'))
        linea.chop(1);
    QString logo = core::DesdeWindows1252(linea);
    logo.remove(QStringLiteral("/*")).remove(QStringLiteral("*/"));
    // The trim serves the blank test only; the path is returned with any blanks at its ends. A
    // first line with img/l.png between comment marks gives img/l.png, so that line must hold
    // nothing but the path.
    return logo.trimmed().isEmpty() ? QString() : logo;
}

// The shared folder as the page names it, ending in "/"; empty when none is configured.
QString carpetaBase()
{
    QString base = core::NormalizarRuta(core::config().RutaArchivosCompartidos);
    // The slash is needed because TextoRpteHTML appends a relative path directly; with no folder
    // configured the result stays empty and that path remains relative.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

// "hh:mm:ss" (24-hour) of the server's "hh:nn:ss am/pm".
QString hora24(const QString &hora)
{
    // Only the first eight characters are the clock; the suffix is read apart below. An unreadable
    // clock falls back to this machine's time.
    QTime t = QTime::fromString(hora.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::currentTime();
    int h = t.hour();
    // A 12-hour reading becomes 24-hour: 03:15:20 pm gives 15:15:20, 12:05:00 am gives 00:05:00,
    // and 12:05:00 pm stays as it is because only hours below 12 move. Without a suffix the hour
    // is kept, so a text already in 24-hour form passes unchanged.
    const QString ap = hora.mid(8).trimmed().toLower();
    if (ap.startsWith(QLatin1Char('p')) && h < 12)
        h += 12;
    else if (ap.startsWith(QLatin1Char('a')) && h == 12)
        h = 0;
    return QTime(h, t.minute(), t.second()).toString(QStringLiteral("HH:mm:ss"));
}

// Writes the text as UTF-8, after `marca`; the file is replaced only once it was written whole.
bool escribir(const QString &ruta, const QByteArray &marca, const QString &texto, QString &error)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return false;
    }
    // The result of write() is not tested here because QSaveFile remembers a failed write and
    // refuses the commit; the outcome is read from ConfirmarGuardado(). An empty `marca` writes
    // plain UTF-8, as the HTML page does.
    f.write(marca + texto.toUtf8());
    if (!core::ConfirmarGuardado(f)) {
        error = f.errorString();
        return false;
    }
    return true;
}

void errorHTML(int numero, const QString &descripcion)
{
    dialogos().Mensaje(QStringLiteral("Ocurrió el Error No. ") + QString::number(numero)
                           + QStringLiteral(" al intentar hacer el reporte HTML") + CRLF + QStringLiteral("Motivo: ")
                           + descripcion + CRLF + QStringLiteral("[Rutina. GenerarRpteHTML]"),
                       Botones::Aceptar, Icono::Critico);
}

}  // namespace

void AvisarProcesoCancelado() { dialogos().Mensaje(ProcesoCancelado, Botones::Aceptar, Icono::Critico); }

void AvisarReporteGenerado(const QString &ruta)
{
    dialogos().Mensaje(QStringLiteral("El reporte se ha generado de manera satisfactoria en:") + CRLF + ruta,
                       Botones::Aceptar, Icono::Informacion);
}

QString TextoRangoFechas(const QString &fechaInicial, const QString &fechaFinal)
{
    if (!hayRango(fechaInicial, fechaFinal))
        return {};
    return QStringLiteral("Reporte del ") + fechaCorta(fechaInicial) + QStringLiteral(" al ") + fechaCorta(fechaFinal);
}

QString TextoResumenReporte(int items, const QString &fecha)
{
    return QStringLiteral("El reporte consta de ") + QString::number(items)
           + QStringLiteral(" registros(s) y fue generado el ") + fecha + QStringLiteral(" con QUIRVA9®");
}

// Builds the page top down in `p` and copies it to `pagina` only at the end, so a stop or a bad
// amount leaves the caller's page untouched. The total is summed while the rows are written, which
// is why the footer comes after them.
bool TextoRpteHTML(const ListaReporte &lista, const QString &titulo, const OpcionesReporte &opciones,
                   const QString &fecha, const QString &hora, QString &pagina, QString &error,
                   const ProgresoReporte &progreso)
{
    const QString base = carpetaBase();
    const QString hoja = base + QStringLiteral("plantillas/reportes/estilo.css");
    const QString logo = logoDeEstilo(hoja);
    // Column numbers in the options count from 1 with 0 for none; after subtracting 1, column 3 is
    // index 2 and none is -1, which no loop index equals.
    const int detalle = opciones.columnaDetalle - 1;  // 0-based; -1 none
    const int monto = opciones.columnaMonto - 1;
    QString p;
    // A line, and one empty line after it when `vacia`.
    auto linea = [&p](const QString &texto, bool vacia = false) {
        p += texto + CRLF;
        if (vacia)
            p += CRLF;
    };
    linea(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    linea(QStringLiteral("<html>"));
    linea(QStringLiteral("<head>"));
    linea(QStringLiteral("<title>QUIRVA9</title>"));
    linea(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
    linea(QStringLiteral("<link rel='stylesheet' type='text/css' href='") + hoja + QStringLiteral("'>"));
    linea(QStringLiteral("<style type=\"text/css\" media=\"print\">"));
    linea(QStringLiteral("@page port {size: portrait;}"));
    linea(QStringLiteral("@page land {size: landscape;}"));
    linea(QStringLiteral(".portrait {page: port;}"));
    linea(QStringLiteral(".landscape {page: land;}"));
    linea(QStringLiteral("</style>"));
    linea(QStringLiteral("</head>"));
    linea(QStringLiteral("<body class='landscape'>"), true);
    linea(QStringLiteral("<table width='75%' border='0' align='center' class='landscape'>"), true);
    linea(QStringLiteral("<tr>"), true);
    linea(logo.isEmpty() ? QStringLiteral("<td width='7%'>&nbsp;</td>")
                         : QStringLiteral("<td width='7%'><img src='") + logo
                               + QStringLiteral("' width='50' height='50' alt='LogoInstitucion'></td>"),
          true);
    linea(QStringLiteral("<td width='93%' class='titulo'>") + titulo + QStringLiteral("</td>"), true);
    linea(QStringLiteral("</tr>"), true);
    if (hayRango(opciones.fechaInicial, opciones.fechaFinal)) {
        linea(QStringLiteral("<tr>"), true);
        linea(QStringLiteral("<td>&nbsp;</td>"), true);
        linea(QStringLiteral("<td class='titulo'><div align=\"Right\"><font size=\"1\">Reporte del ")
                  + fechaCorta(opciones.fechaInicial) + QStringLiteral(" al ") + fechaCorta(opciones.fechaFinal)
                  + QStringLiteral("</font></div></td>"),
              true);
        linea(QStringLiteral("</tr>"), true);
    }
    linea(QStringLiteral("</table>"), true);
    linea(QStringLiteral("<table width='75%' border='1' align='center' cellspacing='0' class='formato_tabla'>"));
    linea(QStringLiteral("<tr class='formato_encabezado_tabla'>"), true);
    // The detail column gets no header cell here because its header is repeated in the detail row
    // under each item.
    for (int c = 0; c < lista.columnas.size(); ++c)
        if (visible(lista.columnas[c]) && c != detalle)
            linea(QStringLiteral("<td class='landscape'><div align='center'>")
                      + lista.columnas[c].encabezado.toHtmlEscaped() + QStringLiteral("</div></td>"),
                  true);
    linea(QStringLiteral("</tr>"), true);

    // The count is read once, so the rows must not shrink during the loop unless `progreso`
    // answers false; the callback serves the event loop, where that can happen.
    const int n = static_cast<int>(lista.filas.size());
    // The first call, with 0 written, gives the caller the maximum before any row is read. The
    // callback may be empty, and calling an empty std::function throws, hence the test.
    if (progreso && !progreso(0, n)) {
        error = ProcesoCancelado;
        return false;
    }
    double total = 0;
    const QLocale regional = core::LocaleRegional();
    for (int i = 0; i < n; ++i) {
        const QStringList &fila = lista.filas[i];
        // Row styles alternate starting from celda2: the first row (i = 0) gives 1 % 2 = 1, so
        // celda2, and the second gives celda1.
        const QString k = (i + 1) % 2 == 0 ? QStringLiteral("celda1") : QStringLiteral("celda2");
        linea(QStringLiteral("<tr class='") + k + QStringLiteral("'>"), true);
        linea(QStringLiteral("<td class='") + k + QStringLiteral("'>") + celda(fila, 0).toHtmlEscaped()
                  + QStringLiteral("</td>"),
              true);
        for (int c = 1; c < lista.columnas.size(); ++c) {
            if (!visible(lista.columnas[c]) || c == detalle)
                continue;
            const QString t = celda(fila, c);
            linea(QStringLiteral("<td class='") + k + QStringLiteral("'>")
                      + (t.isEmpty() ? QStringLiteral("&nbsp;") : t.toHtmlEscaped()) + QStringLiteral("</td>"),
                  true);
        }
        linea(QStringLiteral("</tr>"), true);
        // The detail goes on a row of its own below the item, in the same style `k`. The bounds
        // test on the column list covers a detail number larger than the list, which then shows no
        // header.
        if (detalle >= 0) {
            const QString t = celda(fila, detalle);
            linea(QStringLiteral("<tr class='") + k + QStringLiteral("'>"), true);
            linea(
                QStringLiteral("<td colspan=\"10\">")
                    + (detalle < lista.columnas.size() ? lista.columnas[detalle].encabezado.toHtmlEscaped() : QString())
                    + QStringLiteral(":<br>") + (t.isEmpty() ? QStringLiteral("&nbsp;") : t.toHtmlEscaped())
                    + QStringLiteral("</td>"),
                true);
            linea(QStringLiteral("</tr>"), true);
        }
        if (monto >= 0) {
            // Amounts are written in the regional currency format by the list fillers.
            QString t = celda(fila, monto).trimmed();
            t.remove(regional.currencySymbol()).remove(regional.groupSeparator());
            bool ok = false;
            const double v = regional.toDouble(t.trimmed(), &ok);
            // An empty or non-numeric amount ends the whole report, not just its row, since
            // skipping it would make the total short.
            if (!ok) {
                error = QStringLiteral("No coinciden los tipos");
                return false;
            }
            total += v;
        }
        if (progreso && !progreso(i + 1, n)) {
            error = ProcesoCancelado;
            return false;
        }
    }
    linea(QStringLiteral("</table>"), true);
    linea(QStringLiteral("<table width='75%' border='0' align='center' class='landscape'>"), true);
    const QString dia = fechaCorta(fecha);
    if (monto >= 0) {
        p += QStringLiteral("<tr class='pie_pagina'>") + CRLF;
        linea(QStringLiteral("<td><div align='right'>El reporte consta de ") + QString::number(n)
              + QStringLiteral(" registro(s) y el monto total asciende a ") + regional.toCurrencyString(total)
              + QStringLiteral(". <br> El reporte fué generado el ") + dia + QStringLiteral(" a las ") + hora
              + QStringLiteral(" con QUIRVA9&reg;</div></td></tr></table>"));
    } else {
        p += QStringLiteral("<tr class='pie_pagina' class='landscape'>") + CRLF;
        linea(QStringLiteral("<td><div align='right'>El reporte consta de ") + QString::number(n)
              + QStringLiteral(" registro(s) y fué generado el ") + dia + QStringLiteral(" a las ") + hora
              + QStringLiteral(" con QUIRVA9&reg;</div></td></tr></table>"));
    }
    linea(QStringLiteral("</body>"), true);
    linea(QStringLiteral("</html>"));
    pagina = p;
    return true;
}

// Builds the text with a semicolon between the cells. A null QString means cancelled; a finished
// text holds at least its line ends, so even an empty list cannot be mistaken for a stop.
QString TextoRpteExcel(const ListaReporte &lista, const QString &fechaInicial, const QString &fechaFinal,
                       const QString &fecha, const ProgresoReporte &progreso)
{
    // CR LF pairs and double quotes never reach a line of the file.
    auto limpia = [](QString t) { return t.remove(CRLF).remove(QLatin1Char('"')); };
    QString texto;
    QString encabezado;
    for (const ColumnaReporte &c : lista.columnas)
        if (visible(c))
            encabezado += c.encabezado + QLatin1Char(';');
    texto += limpia(encabezado) + CRLF;
    const int n = static_cast<int>(lista.filas.size());
    if (progreso && !progreso(0, n))
        return {};
    for (int i = 0; i < n; ++i) {
        const QStringList &fila = lista.filas[i];
        QString l = celda(fila, 0);
        // These cells lose any semicolon of their own because nothing quotes them, and it would
        // shift the rest of the row one column: a;b is written as ab.
        for (int c = 1; c < lista.columnas.size(); ++c)
            if (visible(lista.columnas[c]))
                l += QLatin1Char(';') + celda(fila, c).remove(QLatin1Char(';'));
        // limpia() works on the joined line before the line end is added, as it would otherwise
        // remove that CR LF as well.
        texto += limpia(l) + CRLF;
        if (progreso && !progreso(i + 1, n))
            return {};
    }
    for (int i = 0; i < 6; ++i)
        texto += CRLF;
    // One semicolon per column, hidden ones included, pushes the closing lines to the right of the
    // data: with 3 columns the summary starts in the fourth.
    const QString separadores(lista.columnas.size(), QLatin1Char(';'));
    texto += separadores + TextoResumenReporte(n, fecha) + CRLF;
    if (hayRango(fechaInicial, fechaFinal))
        texto += separadores + TextoRangoFechas(fechaInicial, fechaFinal) + CRLF;
    return texto;
}

bool GenerarRpteHTML(const QString &ruta, const ListaReporte &lista, const QString &titulo,
                     const ProgresoReporte &progreso, const OpcionesReporte &opciones)
{
    const QString hora = hora24(core::HoraServidor());
    const QString fecha = core::FechaServidor(false);
    QString pagina, error;
    if (!TextoRpteHTML(lista, titulo, opciones, fecha, hora, pagina, error, progreso)) {
        // The cancelled case is told apart by comparing the error text with ProcesoCancelado, so
        // that text must not be reused for another failure.
        if (error == ProcesoCancelado)
            AvisarProcesoCancelado();
        else
            errorHTML(ErrTipos, error);
        return false;
    }
    if (!escribir(ruta, {}, pagina, error)) {
        errorHTML(ErrAccesoArchivo, error);
        return false;
    }
    QCoreApplication::processEvents();
    if (!ruta.contains(ArchivoImpresion))
        AvisarReporteGenerado(ruta);
    return true;
}

bool GenerarRpteExcel(const QString &ruta, const ListaReporte &lista, const ProgresoReporte &progreso,
                      const QString &fechaInicial, const QString &fechaFinal)
{
    const QString texto = TextoRpteExcel(lista, fechaInicial, fechaFinal, core::FechaServidor(false), progreso);
    if (texto.isNull()) {
        AvisarProcesoCancelado();
        return false;
    }
    QString error;
    if (!escribir(ruta, MarcaUTF8, texto, error)) {
        dialogos().Mensaje(QStringLiteral("Ocurrió el Error No. ") + QString::number(ErrAccesoArchivo)
                               + QStringLiteral(" al momento de generar el reporte en Excel.") + CRLF
                               + QStringLiteral("Causa: ") + error + CRLF
                               + QStringLiteral("[Rutina: GenerarRpteExcel]"),
                           Botones::Aceptar, Icono::Critico);
        return false;
    }
    AvisarReporteGenerado(ruta);
    return true;
}

QString RutaConExtension(const QString &elegida, const QString &extension)
{
    // Lower case is used for the test alone; the kept part of the path retains its own case.
    const QString minusculas = elegida.toLower();
    // Each of the three extensions is four characters long, which the fixed cut relies on:
    // Lista.HTM with .csv gives Lista.csv, while lista.v2 gives lista.v2.csv. An extension of
    // another length would need its own cut.
    if (minusculas.endsWith(ExtensionHTML) || minusculas.endsWith(ExtensionCSV)
        || minusculas.endsWith(ExtensionWord))
        return elegida.left(elegida.size() - 4) + extension;
    return elegida + extension;
}

}  // namespace q9::reports
