/*
 * Looks up stored call numbers by prefix and shows the records that share one. A worksheet text is
 * normalised into a prefix, which becomes both a LIKE pattern and a lower bound for the query; the
 * hits come back as list entries with the record id in brackets at the end. ClasificacionDeEntrada
 * takes the call number back out of such an entry, and PaginaFichasClasificacion accepts a call
 * number and builds the HTML page for it. The entry format is thus shared between the function
 * that writes it and the one that reads it.
 */
#include "editor/cutter.h"

#include "core/conexion.h"
#include "search/textos_tarjeta.h"

namespace q9::editor {

namespace {

/// The worksheet text as the call number's beginning: line breaks, "^b" and "^c" as
/// blanks, a leading "^a" dropped.
QString PrefijoClasificacion(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QStringLiteral("^b"), QStringLiteral(" "));
    t.replace(QStringLiteral("^c"), QStringLiteral(" "));
    // Turning marks into blanks can leave two in a row: "QA76 ^bR5" has become "QA76  R5" and is
    // closed up to "QA76 R5".
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (t.startsWith(QLatin1String("^a")))
        t.remove(0, 2);
    return t;
}

}  // namespace

QString PatronClasificacion(const QString &texto)
{
    QString t = PrefijoClasificacion(texto);
    // The typed text is a literal prefix: LIKE's own characters are escaped.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The backslash has to be doubled before these two steps; done afterwards, it would double the
    // backslashes they add. "5%_a" ends up as "5\%\_a%".
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Trimming after the "%" is appended removes leading blanks only. A blank typed at the end
    // stays in front of the "%" and still narrows the search; an empty text gives just "%".
    return (t + QLatin1Char('%')).trimmed();
}

bool BuscarClasificaciones(const QString &texto, QStringList &entradas)
{
    entradas.clear();
    const QString patron = PatronClasificacion(texto);
    // Every value that begins with the prefix sorts at or after it: the bound lets the
    // ordered index start there.
    QString prefijo = PrefijoClasificacion(texto);
    // The bound loses its leading blanks as the pattern does, and keeps the trailing ones. It is
    // not escaped, because ">=" compares plain text.
    while (prefijo.startsWith(QLatin1Char(' ')))
        prefijo.remove(0, 1);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT idficha, clasificacion as contenido FROM analisis.fichas WHERE clasificacion LIKE $1 "
                       "AND clasificacion >= $2 ORDER BY 2 LIMIT 100 ;"),
        {patron, prefijo}, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    // The id goes last, in brackets, so that it can be cut off again whatever the call number
    // contains.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        entradas << rs.Texto(QStringLiteral("contenido")) + QString(40, QLatin1Char(' ')) + QLatin1Char('[')
                        + rs.Texto(QStringLiteral("idficha")) + QLatin1Char(']');
    return true;
}

QString ClasificacionDeEntrada(const QString &entrada)
{
    // The last bracket is the one before the id; a call number may hold others. "QA [76]", its 40
    // blanks and "[15]" give "QA [76]".
    const int p = entrada.lastIndexOf(QLatin1Char('['));
    return p < 0 ? QString() : entrada.left(p).trimmed();
}

QString PaginaFichasClasificacion(const QString &clasificacion)
{
    const QString inicioTabla = QStringLiteral("<table width='95%' cellspacing='0' cellpadding='2' bgcolor='#f0ffff'>");
    QString h = QStringLiteral("<html><head><style type='text/css'>body,table{margin: 10px; font-family: "
                               "tahoma,verdana;font-size: 10pt;}table,th,tr{border: 1px solid #646462;}</style></head>"
                               "<body>");
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT idficha,ficha_no, titulo,autor,clasificacion,isbn,editorial,idbiblioteca FROM "
                       "analisis.fichas WHERE clasificacion=$1;"),
        {clasificacion.trimmed()}, cuenta, error);
    // A failed query leaves the page body empty; the "no encontrados" table is for a query that
    // ran and found no rows.
    if (error.isEmpty() && rs.valido()) {
        if (rs.Eof()) {
            h += inicioTabla
                 + QStringLiteral("<tr><th style='color:white;background-color:red;'><center><b>Datos de ficha no "
                                  "encontrados</th></tr></table>");
        }
        bool primera = true;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto texto = [&](const char *campo) { return rs.Texto(QString::fromLatin1(campo)).toHtmlEscaped(); };
            // The banner goes before each record except the first, so three records show two
            // banners.
            if (!primera)
                h += QStringLiteral("<center><table bgcolor='red'><tr><td><font color='white'><b> Clasificación "
                                    "duplicada </b></font></td></tr></table></center>");
            primera = false;
            h += inicioTabla;
            h += QStringLiteral("<tr><th style='color:black;background-color:#FFFFE0;'>Ficha núm. ") + texto("ficha_no")
                 + QStringLiteral(" / Bib.") + texto("idbiblioteca")
                 + QStringLiteral("</th><th style='color:white;background-color:navy;'><center><b>")
                 + texto("clasificacion") + QStringLiteral("</th></tr>");
            h += QStringLiteral("<tr><td bgcolor='#f0fff0' colspan=2><b>") + texto("titulo")
                 + QStringLiteral("</b><br><font color='navy'><i>") + texto("autor") + QStringLiteral("</i></font><br>")
                 + texto("editorial") + QStringLiteral("<br>");
            if (!rs.EsNulo(QStringLiteral("isbn")))
                h += texto("isbn") + QStringLiteral("<br>");
            h += QStringLiteral("</td></tr>");
            // The subjects as text, escaped, one per line.
            QString temas =
                search::ListaTemasFicha(rs.Campo(QStringLiteral("idficha")).toInt(), QStringLiteral("texto"))
                    .toHtmlEscaped();
            // The breaks are put in after the escaping; the other way round, the "<br />" tags
            // themselves would be escaped and shown as text.
            temas.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
            if (!temas.isEmpty())
                h += QStringLiteral("<tr><td style='padding-left:15px;' bgcolor='#FFFFE0' colspan=2>") + temas
                     + QStringLiteral("</td></tr>");
            h += QStringLiteral("</table>");
        }
    }
    return h + QStringLiteral("</body></html>");
}

}  // namespace q9::editor
