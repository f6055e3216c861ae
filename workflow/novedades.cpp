/*
 * Builds the report of a shipment's new copies, grouped by school or by library, and saves it as
 * an HTML file. LeerNovedades runs the query, makes a reference for each record and cuts it into
 * the parts that are styled differently. HTMLNovedades turns that data into the page, and
 * GrabarHTMLNovedades encodes and writes it. The page text must pass through EscaparHTMLNovedades
 * before it is written, because the file is stored in Windows-1252 and other characters survive
 * only as numeric references.
 */
#include "workflow/novedades.h"

#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/utilidades.h"
#include "records/ficha.h"
#include "search/referencia.h"

#include <QFile>

namespace q9::workflow {

// The id is padded to three digits, so 7 gives "novedades_007_" and 1234 keeps its four. The
// extension is appended as given and must bring its own dot.
QString ArchivoNovedades(const QString &carpeta, qint64 idEnvio, const QDate &hoy, const QString &extension)
{
    QString ruta = carpeta;
    // Either kind of slash at the end is accepted, so a folder typed with a backslash does not get
    // a second separator.
    if (!ruta.endsWith(QLatin1Char('/')) && !ruta.endsWith(QLatin1Char('\\')))
        ruta += QLatin1Char('/');
    return ruta + QStringLiteral("novedades_") + QStringLiteral("%1").arg(idEnvio, 3, 10, QLatin1Char('0'))
           + QLatin1Char('_') + hoy.toString(QStringLiteral("yyyyMMdd")) + extension;
}

namespace {

// Only the first column and its join depend on the grouping, so the positions in ORDER BY mean the
// same in both forms: 1 the group name, 2 the author, 3 the title and 7 fecha1, newest first.
// LeerNovedades relies on equal group names being adjacent. A column added before the seventh
// would shift the sort.
QString Consulta(bool porEscuela)
{
    const QString item = porEscuela ? QStringLiteral("esc.nombre as escuela,") : QStringLiteral("b.nombre as bib,");
    // The trailing underscore is needed because union is a C++ keyword.
    const QString union_ =
        porEscuela ? QStringLiteral("  INNER JOIN catalogos.escuelas esc ON esc.idescuela=e.idescuela ")
                   : QStringLiteral("  INNER JOIN catalogos.bibliotecas b ON b.idbiblioteca=e.idbiblioteca ");
    return QStringLiteral("SELECT ") + item
           + QStringLiteral("f.autor,f.titulo,f.editorial,f.isbn,f.clasificacion,f.fecha1,e.no_adqui,f.ficha_no,")
           + QStringLiteral("f.tipoficha, e.idbiblioteca,e.idescuela,dpi.idenviodpi,f.idficha ")
           + QStringLiteral("FROM analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha=e.idficha INNER "
                            "JOIN analisis.ejemplaresdetallesdpi dpi ")
           + QStringLiteral("ON dpi.idejemplar=e.idejemplar ") + union_
           + QStringLiteral(" WHERE dpi.idenviodpi=$1 ORDER by 1 ASC,2 ASC,3 ASC,7 DESC;");
}

// The reference's parts around its "###" and "&&&" marks; false when it has no "###".
bool CortarReferencia(const QString &ref, EntradaNovedades &e)
{
    // For "x###y&&&z&&&w" the parts are A "x", B "y", C "z" and D "w". With a single "&&&", as in
    // "x###y&&&w", there is no C; with none, all the text after "###" goes to D.
    const QString autor = QStringLiteral("###");
    const QString titulo = QStringLiteral("&&&");
    const qsizetype a = ref.indexOf(autor);
    if (ref.isEmpty() || a < 0)
        return false;
    e.A = ref.left(a);
    // The search for "&&&" starts after the author mark, so one that stands before it stays in A
    // as plain text.
    const qsizetype resto = a + autor.size();
    const qsizetype t1 = ref.indexOf(titulo, resto);
    if (t1 < 0) {
        e.D = ref.mid(resto);
        return true;
    }
    e.conB = true;
    e.B = ref.mid(resto, t1 - resto);
    const qsizetype t2 = ref.indexOf(titulo, t1 + titulo.size());
    if (t2 < 0) {
        e.D = ref.mid(t1 + titulo.size());
        return true;
    }
    e.conC = true;
    // The length is the distance between the two marks less the first mark itself. Any further
    // "&&&" stays in D.
    e.C = ref.mid(t1 + titulo.size(), t2 - t1 - titulo.size());
    e.D = ref.mid(t2 + titulo.size());
    return true;
}

}  // namespace

// Fills datos from scratch and reads the rows with three nested loops: one pass per group, one per
// record, one per copy. An empty shipment is a success with no groups and zero totals. On failure
// datos already holds its heading and date text, but no groups.
bool LeerNovedades(qint64 idEnvio, bool porEscuela, const QString &fechaEnvio, DatosNovedades &datos,
                   QString &error)
{
    datos = {};
    datos.encabezado = porEscuela ? QStringLiteral("Agrupado por escuelas") : QStringLiteral("Agrupado por bibliotecas");
    // Only the first ten characters count, so a time after the day is ignored; the day must come
    // as yyyy/MM/dd.
    const QDate fecha = QDate::fromString(fechaEnvio.trimmed().left(10), QStringLiteral("yyyy/MM/dd"));
    datos.textoFecha = QStringLiteral(", pertenecientes al envío realizado el ")
                       + core::LocaleRegional().toString(fecha, QStringLiteral("dd/MMM/yyyy"));
    long cuenta = 0;
    // Cleared first because the test after the query takes a leftover text for a failure.
    error.clear();
    core::Recordset rs = core::ExecuteSQLrsParams(Consulta(porEscuela), {idEnvio}, cuenta, error);
    if (!rs.valido() || !error.isEmpty())
        return false;
    const int colFicha = rs.IndiceCampo(QStringLiteral("idficha"));
    while (!rs.Eof()) {
        GrupoNovedades grupo;
        grupo.nombre = rs.Texto(0);
        bool mismoGrupo = true;
        // The outer test guarantees a current row here, and the copy loop below consumes at least
        // that row, since its idficha equals itself. So each pass moves forward and both loops
        // end.
        while (mismoGrupo) {
            ++datos.titulos;
            // The record's fields are copied before the copies are counted, because counting moves
            // the cursor beyond them.
            records::DatosFicha ficha;
            ficha.titulo = rs.Texto(QStringLiteral("titulo"));
            ficha.autor = rs.Texto(QStringLiteral("autor"));
            ficha.editorial = rs.Texto(QStringLiteral("editorial"));
            ficha.isbn = rs.Texto(QStringLiteral("isbn"));
            ficha.clasificacion = rs.Texto(QStringLiteral("clasificacion"));
            ficha.fecha1 = rs.EsNulo(QStringLiteral("fecha1")) ? QStringLiteral("0") : rs.Texto(QStringLiteral("fecha1"));
            ficha.ficha_no = rs.Campo(QStringLiteral("ficha_no")).toInt();
            const QString idficha = rs.Texto(colFicha);
            int corrida = 0;
            // Counts consecutive rows with the same idficha. Within one group, rows 10, 10, 11
            // give 2 titles and 3 copies, marked " (2 ejemplares)" and " (1 ejemplar)".
            while (!rs.Eof() && rs.Texto(colFicha) == idficha) {
                ++corrida;
                rs.MoveNext();
            }
            datos.ejemplares += corrida;
            qint16 sinAutor = 0;
            const QString ref = search::GenerarReferenciaAPA(ficha, 1, 1, 1, 1, sinAutor);
            EntradaNovedades e;
            // A reference without "###" adds no entry, though its title and copies have already
            // been counted in the totals.
            if (CortarReferencia(ref, e)) {
                e.copias = QStringLiteral(" (") + QString::number(corrida)
                           + (corrida < 2 ? QStringLiteral(" ejemplar)") : QStringLiteral(" ejemplares)"));
                grupo.entradas << e;
            }
            // The cursor already stands on the next record, so this compares its group name with
            // the current one; the end of the rows closes the group as well.
            mismoGrupo = !rs.Eof() && rs.Texto(0) == grupo.nombre;
        }
        datos.grupos << grupo;
    }
    return true;
}

// Replaces the HTML special characters and anything outside Windows-1252. It makes a single pass
// over the source, so the "&" of an entity it has just written is not escaped again; for the same
// reason text must be escaped only once.
QString EscaparHTMLNovedades(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Going by code points keeps a surrogate pair together, so a character beyond 0xFFFF becomes
    // one reference and not two halves.
    for (const char32_t c : texto.toUcs4()) {
        switch (c) {
        case U'&': r += QStringLiteral("&amp;"); continue;
        case U'<': r += QStringLiteral("&lt;"); continue;
        case U'>': r += QStringLiteral("&gt;"); continue;
        case U'"': r += QStringLiteral("&quot;"); continue;
        case U'\'': r += QStringLiteral("&#39;"); continue;
        default: break;
        }
        // The size test comes first because the cast to char16_t would cut off a larger code
        // point. A character the code page lacks is written in decimal: U+03A9 becomes "&#937;".
        if (c < 0x10000 && core::CodigoWindows1252(QChar(char16_t(c))) >= 0)
            r += QChar(char16_t(c));
        else
            r += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
    }
    return r;
}

// Returns plain text; HTMLNovedades escapes it. textoFecha brings its own leading comma, so
// nothing is put between the two.
QString TotalesNovedades(const DatosNovedades &d)
{
    return QStringLiteral("Total: ") + QString::number(d.titulos) + QStringLiteral(" títulos y ")
           + QString::number(d.ejemplares) + QStringLiteral(" nuevos ejemplares") + d.textoFecha;
}

QString PieNovedades(const QDate &hoy)
{
    return QStringLiteral("Listado generado el ") + core::LocaleRegional().toString(hoy, QLocale::LongFormat)
           + QStringLiteral(" con QUIRVA9");
}

// Assembles the page from fixed markup and escaped data, with CRLF line ends. The group names,
// reference parts and totals come from the database or the locale, so each is escaped where it is
// inserted, while the literal tags are not.
QString HTMLNovedades(const DatosNovedades &d, const QDate &hoy)
{
    const QString fin = QStringLiteral("\r\n");
    const QString margen12 = QString(12, QLatin1Char(' ')) + QStringLiteral("margin-bottom:.0001pt;}");
    const QStringList cabeza{
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<!--  <LINK REL='stylesheet' type='text/css' href='tuHojadeEstilo.css'/>   -->"),
        QStringLiteral("<STYLE>"),
        QStringLiteral("<!--"),
        QStringLiteral("div {text-align:center;}"),
        QStringLiteral("table {border-size:0; width:700px;}"),
        QStringLiteral("hr {border:none;border-bottom:solid black .25pt;padding:0cm 0cm 0pt 0cm}"),
        QStringLiteral(".TituloReporte {font-size:28.0pt;font-family:Times news roman;font-weight:bold;margin:0cm;"),
        QString(16, QLatin1Char(' ')) + QStringLiteral("margin-bottom:.0001pt;}"),
        QStringLiteral(".Agrupador {font-size:14.0pt;font-family:Times news roman;font-weight:bold;margin:0cm;"),
        margen12,
        QStringLiteral(".Resalte {font-size:12.0pt;font-family:Times news roman;font-weight:bold;margin:0cm;"),
        margen12,
        QStringLiteral(".Texto{font-size:10.0pt;font-family:Times news roman;margin-left:12.0pt;text-indent:-12.0pt}"),
        QStringLiteral(".Resumen {font-size:8.0pt;font-family:Times news roman;margin-left:12.0pt;"),
        QStringLiteral("text-align:right;text-indent:-12.0pt}"),
        QStringLiteral("-->"),
        QStringLiteral("</STYLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<div><table><tr><td>"),
        QStringLiteral("<p class='TituloReporte'>Novedades Bibliográficas</p>"),
        QStringLiteral("<p class='Resalte'>") + EscaparHTMLNovedades(d.encabezado) + QStringLiteral("</p>"),
        QStringLiteral("<HR/>"),
    };
    QString h = cabeza.join(fin) + fin;
    // Without groups the notice replaces the listing, and the footer still follows with its zero
    // totals.
    if (d.grupos.isEmpty())
        h += QStringLiteral("<p><b>... No hubo nuevos ejemplares en este rango de fechas</b></p>") + fin;
    for (const GrupoNovedades &g : d.grupos) {
        h += QStringLiteral("<p class='Agrupador'>") + EscaparHTMLNovedades(g.nombre) + QStringLiteral("</p>") + fin;
        for (const EntradaNovedades &e : g.entradas) {
            // A is set in bold and C in italics, while B and D stay plain; the order A, B, C, D
            // restores the reference without its marks.
            h += QStringLiteral("<p class='Texto'><b>") + EscaparHTMLNovedades(e.A) + QStringLiteral("</b>");
            if (e.conB)
                h += EscaparHTMLNovedades(e.B);
            if (e.conC)
                h += QStringLiteral("<i>") + EscaparHTMLNovedades(e.C) + QStringLiteral("</i>");
            h += EscaparHTMLNovedades(e.D) + EscaparHTMLNovedades(e.copias) + QStringLiteral("</p>") + fin + fin;
        }
    }
    // The totals are those counted while reading, not the number of paragraphs written above.
    h += QStringLiteral("<HR/><p class='Resumen'>") + EscaparHTMLNovedades(TotalesNovedades(d)) + QStringLiteral("<br/>")
         + EscaparHTMLNovedades(PieNovedades(hoy)) + QStringLiteral("</p>") + fin + fin;
    h += QStringLiteral("</td></tr></table></div>") + fin + QStringLiteral("</BODY>") + fin + QStringLiteral("</HTML>")
         + fin;
    return h;
}

// Sets mensaje on success as well as on failure, so the caller can show it whatever the return
// value.
bool GrabarHTMLNovedades(const QString &archivo, const QString &html, const QString &rutaCompartida,
                         QString &mensaje)
{
    const QString fin = QStringLiteral("\r\n");
    QFile f(archivo);
    // Truncate empties an existing report as soon as the file opens; a failure after this point
    // does not bring the old content back.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mensaje = QStringLiteral("Ocurrió un error al grabar el reporte en formato de HTML,") + fin
                  + QStringLiteral("compruebe que tenga permisos de escritura a la carpeta compartida") + fin
                  + rutaCompartida + fin + fin + QStringLiteral("52,") + f.errorString();
        return false;
    }
    // Encoding comes last, once the page has been escaped, and the size check below must use these
    // bytes, not the length of the QString.
    const QByteArray bytes = core::AWindows1252(html);
    // QFile buffers its output, so write() can accept all the bytes before they reach the disk.
    // The explicit flush brings a late error, such as a full disk, to light before success is
    // reported.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        mensaje = QStringLiteral("Ocurrió un error inesperado al grabar el reporte en formato HTML,") + fin
                  + QStringLiteral("57,") + f.errorString();
        return false;
    }
    f.close();
    mensaje = MensajeNovedadesCreado(archivo);
    return true;
}

QString MensajeNovedadesCreado(const QString &archivo)
{
    return QStringLiteral("El reporte de novedades se ha creado de manera exitosa en \r\n") + archivo;
}

}  // namespace q9::workflow
