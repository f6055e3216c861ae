/*
 * Lists a chosen set of copies, checks whether they can travel as one shipment, and renders them
 * as an HTML page. AbrirListado builds the count and the rows from one shared condition. The
 * resulting recordset suits both EjemplaresSonDeMismaBiblioteca, which compares the libraries, and
 * GenerarVistaHTML, which prints it; BuscarEnvioExistente takes the same numbers with the copy
 * count and looks for a shipment already recorded. Both recordset readers move its cursor and
 * start from the first row themselves. Data reaches the page through EscaparHtml, which prepares
 * it for the Windows-1252 bytes DocumentoComoArchivo writes.
 */
#include "workflow/envio_listado.h"

#include "workflow/envio.h"

#include "core/codificacion.h"
#include "core/vb.h"

#include <QDateTime>

namespace q9::workflow {

using core::vb::CRLF;

namespace {

// The copy row must be aliased `e` and the record row `f` in whatever FROM follows. For a copy
// with esmatcomp set, the material name is looked up by idmatcomp instead of idtipomaterial, and
// the name "LIBROS", in any case, becomes "LibrosC". The aliases are unquoted, so PostgreSQL
// returns them in lower case, which is how "numbib" is looked up later.
const QString CamposListado = QStringLiteral(
    " e.no_adqui as NUMADQ,f.titulo as TITULO,f.autor as AUTOR,f.clasificacion as CLASIFICACION,e.idbiblioteca as "
    "NUMBIB,e.idescuela as ESCUELA, (SELECT CASE WHEN upper(nombre) = 'LIBROS' THEN (CASE WHEN e.esmatcomp = TRUE "
    "THEN 'LibrosC' ELSE nombre END) ELSE nombre END FROM catalogos.tiposmateriales WHERE idtipomaterial = (CASE "
    "WHEN e.esmatcomp = TRUE THEN e.idmatcomp ELSE e.idtipomaterial END)) AS material ");

// Index 1 and any unlisted value fall to the title order, so an index out of range still gives a
// valid statement.
QString Orden(int indice)
{
    switch (indice) {
    case 0:
        return QStringLiteral(" ORDER by no_adqui");
    case 2:
        return QStringLiteral(" ORDER by autor");
    case 3:
        return QStringLiteral(" ORDER by clasificacion");
    case 4:
        return QStringLiteral(" ORDER by e.idbiblioteca");
    default:
        return QStringLiteral(" ORDER by titulo");
    }
}

// The date range of the entry date, its values appended to `p`.
QString Rango(const OpcionesListado &o, QVariantList &p)
{
    // One missing or invalid date drops the whole range rather than leaving it open on one side.
    if (!o.conFechas || !o.desde.isValid() || !o.hasta.isValid())
        return {};
    // The placeholders are numbered from the list's size after both dates are added, so every
    // other value must already be in `p`. With the numbers and a school present the size becomes
    // 4, giving $3 and $4; with the numbers alone it becomes 3, giving $2 and $3.
    p << o.desde << o.hasta;
    return QStringLiteral(" AND (e.fechaingreso BETWEEN $%1 AND $%2)").arg(p.size() - 1).arg(p.size());
}

}  // namespace

Listado AbrirListado(const QStringList &numeros, const OpcionesListado &o)
{
    Listado l;
    // The whole list is a single value, bound as the array $1, so the next value added is $2
    // however many numbers there are.
    QVariantList p{numeros};
    QString desde;
    // A school takes precedence: `biblioteca` is not consulted here. This branch also requires the
    // copy and its record to belong to the same library, which the other one does not.
    if (o.escuela > 0) {
        p << o.escuela;
        desde = QStringLiteral(" (catalogos.escuelas esc INNER JOIN analisis.ejemplares e ON esc.idescuela= "
                               "e.idescuela) INNER JOIN analisis.fichas f ON e.idficha = f.idficha  WHERE "
                               "e.no_adqui = ANY($1::text[]) AND e.idbiblioteca=f.idbiblioteca AND esc.idescuela=$2 ")
                + Rango(o, p);
    } else {
        desde = QStringLiteral(" analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha=e.idficha WHERE "
                               "e.no_adqui = ANY($1::text[]) ");
        if (o.biblioteca == 0) {
            desde += QStringLiteral(" AND (e.idbiblioteca > 0 )");
        } else if (o.biblioteca > 0) {
            p << o.biblioteca;
            desde += QStringLiteral(" AND (e.idbiblioteca=$2)");
        }
        // With `biblioteca` at -1 the dates are ignored too, even when conFechas is set, so the
        // given numbers are listed without restriction.
        if (o.biblioteca >= 0)
            desde += Rango(o, p);
    }
    // A title is a distinct combination of title, author and classification: three copies sharing
    // all three count as one title and three copies. Both statements use the same `desde` and `p`,
    // so the totals and the rows describe the same selection.
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT count(*) as TotalTitulos FROM (SELECT DISTINCT f.titulo as Título, f.autor, "
                       "f.clasificacion as Clasificación FROM ")
            + desde + QStringLiteral(") tablita;"),
        p, &l.error);
    if (!rs.valido())
        return l;
    l.titulos = rs.RecordCount() > 0 ? rs.Campo(0).toLongLong() : 0;
    QString error;
    l.tabla = Consultar(QStringLiteral("select ") + CamposListado + QStringLiteral(" FROM ") + desde + Orden(o.orden),
                        p, &error);
    if (!l.tabla.valido()) {
        l.error = QStringLiteral("Error: '") + error + QStringLiteral("'");
        return l;
    }
    l.ejemplares = l.tabla.RecordCount();
    return l;
}

// Libraries 4, null, 4 give true with 4; libraries 4, 7, 4 give false with 0. Except for an
// invalid or empty table, the cursor ends past the last row, so a caller that reads rows
// afterwards must reposition it.
bool EjemplaresSonDeMismaBiblioteca(core::Recordset &tabla, long long &outIDbiblioteca)
{
    if (!tabla.valido() || tabla.RecordCount() < 1)
        return false;
    tabla.MoveFirst();
    const int c = tabla.IndiceCampo(QStringLiteral("numbib"));
    // A first row without a library cannot name the shipment's library.
    if (tabla.EsNulo(c)) {
        outIDbiblioteca = 0;
        // Leaves the cursor past the end, as the loop below does.
        tabla.MoveLast();
        tabla.MoveNext();
        return false;
    }
    const long long primera = tabla.Campo(c).toLongLong();
    int distintas = 0;
    for (tabla.MoveNext(); !tabla.Eof(); tabla.MoveNext())
        if (!tabla.EsNulo(c) && tabla.Campo(c).toLongLong() != primera)
            ++distintas;
    outIDbiblioteca = distintas == 0 ? primera : 0;
    return distintas == 0;
}

// A failed query returns the initial state, Error, which keeps it apart from Ninguno. The join
// leaves out task rows whose shipment number matches no shipment, so those copies count as not
// shipped.
EnvioExistente BuscarEnvioExistente(const QStringList &numeros, long long ejemplares)
{
    EnvioExistente r;
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT d.idenviodpi,e.fechaenviodpi, count(*) as cant,e.numejemplares FROM "
                       "analisis.ejemplaresdetallesdpi d INNER JOIN analisis.enviosdpi e ON e.idenviodpi=d.idenviodpi "
                       "WHERE d.numadqui = ANY($1::text[]) GROUP BY d.idenviodpi,e.fechaenviodpi,e.numejemplares "
                       "ORDER BY d.idenviodpi;"),
        {numeros});
    if (!rs.valido())
        return r;
    if (rs.RecordCount() == 0) {
        r.estado = EnvioExistente::Ninguno;
        return r;
    }
    rs.MoveFirst();
    // Only the first group, the lowest shipment number, is examined. It is Exacto when three
    // counts agree: listed copies found in it, copies recorded on it and copies in the listing.
    // Twelve listed copies split 7 and 5 between two shipments give Mezclado, because 7 is not 12,
    // and idenvio then names just the first.
    const long long cant = rs.Campo(QStringLiteral("cant")).toLongLong();
    const bool exacto = !rs.EsNulo(QStringLiteral("numejemplares"))
                        && rs.Campo(QStringLiteral("numejemplares")).toLongLong() == cant && ejemplares == cant;
    r.estado = exacto ? EnvioExistente::Exacto : EnvioExistente::Mezclado;
    r.idenvio = rs.Campo(0).toLongLong();
    r.fecha = rs.Campo(1).toDateTime();
    return r;
}

// True needs a stored code other than "D"; a failed query, a missing row and a null code all give
// false, the same answer as a donation.
bool EsNoDonacion(const QString &numadqui)
{
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT tiposoldon FROM analisis.ejemplaresdetallesdpi WHERE numadqui = $1"), {numadqui});
    if (!rs.valido() || rs.RecordCount() < 1 || rs.EsNulo(0))
        return false;
    return rs.Texto(0) != QStringLiteral("D");
}

QString FechaListado(const QDate &fecha)
{
    // In the program's regional language, as every other date it shows ("15-dic-26").
    return core::vb::FormatFecha(QDateTime(fecha, QTime(0, 0)), QStringLiteral("dd/mmm/yyyy"));
}

// "0012" gives 12 and counts as a shipment, while "[FOLIO no generado]" has no leading number,
// gives 0 and does not.
bool FolioEsNumero(const QString &folio) { return core::vb::Val(folio) > 0; }

QString EscaparHtml(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    // Walks whole code points, not UTF-16 units, so a character outside the basic plane becomes
    // one reference: U+1F4D6 gives 128214, not two surrogate halves.
    for (const char32_t c : texto.toUcs4()) {
        switch (c) {
        case U'&':
            r += QStringLiteral("&amp;");
            break;
        case U'<':
            r += QStringLiteral("&lt;");
            break;
        case U'>':
            r += QStringLiteral("&gt;");
            break;
        case U'"':
            r += QStringLiteral("&quot;");
            break;
        case U'\'':
            r += QStringLiteral("&#39;");
            break;
        default:
            // The range test must come first, since the cast to 16 bits would cut a larger code
            // down to an unrelated character.
            if (c > 0xFFFF || core::CodigoWindows1252(QChar(static_cast<char16_t>(c))) < 0)
                r += QStringLiteral("&#%1;").arg(static_cast<quint32>(c));
            else
                r += QChar(static_cast<char16_t>(c));
        }
    }
    return r;
}

namespace {

// Only the first ten characters are parsed, so a time after the date does no harm: "2026-12-14
// 10:30:00" matches the second format and shows as "14/dic/2026". Text that fits no format is
// shown as it came, already escaped, so the caller must not escape it again.
QString Fecha(const QString &fechaOriginal, const QDate &hoy)
{
    if (fechaOriginal.isEmpty())
        return FechaListado(hoy);
    for (const char *formato : {"yyyy/MM/dd", "yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(fechaOriginal.left(10), QString::fromLatin1(formato));
        if (d.isValid())
            return FechaListado(d);
    }
    return EscaparHtml(fechaOriginal);
}

}  // namespace

QString GenerarVistaHTML(DocumentoListado d)
{
    // The copy count decides this, not the table: below 1 the table is never read.
    if (d.ejemplares < 1)
        return QStringLiteral("<HTML> <HEAD>") + CRLF
               + QStringLiteral("<STYLE type='text/css'> BODY, p {font-family: times; font-size:12pt;} "
                                "</STYLE></HEAD>")
               + CRLF
               + QStringLiteral(" <BODY leftmargin='10' marginwidth='5%' rightmargin='10' marginheight='5%' "
                                "topmargin='50'>")
               + CRLF
               + QStringLiteral("<div align='center'><p><b>No se encontraron resultados</b></p></div></BODY></HTML>");
    QString h;
    // Browsers treat the ISO-8859-1 label as Windows-1252, the encoding of the saved file.
    h += QStringLiteral("<HTML> <HEAD><meta http-equiv='Content-Type' content='text/html;charset=ISO-8859-1' />") + CRLF;
    h += QStringLiteral("<STYLE type='text/css' media='print, screen'>") + CRLF;
    h += QStringLiteral(" @page { size 8.5in 11in; margin: 2cm; }") + CRLF;
    h += QStringLiteral(" .T1 {font-family: verdana; font-size:11pt; font-weight: bold}") + CRLF;
    h += QStringLiteral(" .T2 {font-family: tahoma; font-size:10pt;}") + CRLF;
    h += QStringLiteral(" .T2red {border:2px solid yellow; font-weight: bold;font-family: tahoma; "
                        "font-size:10pt;background-color:rgb(231,5,16);color:white;}")
         + CRLF;
    h += QStringLiteral(" body {color: rgb(14,28,74);} TH {font-family:verdana;background-color:#5e799c;}") + CRLF;
    h += QStringLiteral(".copyR {text-align:right; font-family:tahoma, verdana, arial; font-size:8pt; "
                        "color:#5e799c; background-color:#FFFFFF; border:0px solid;} TD, TH, Table {font-family: "
                        "verdana; font-size:8pt;} .data {font-family: times; font-size:10pt;} </STYLE>")
         + CRLF;
    h += QStringLiteral(" <BODY leftmargin='10' marginwidth='5%' rightmargin='10' marginheight='5%' topmargin='10'>")
         + CRLF;
    if (FolioEsNumero(d.folio))
        h += QStringLiteral("<div align='right' class='T2'>Envio: ") + EscaparHtml(d.folio) + QStringLiteral("</div>")
             + CRLF;
    else
        h += QStringLiteral("<div align='right' class='T2red'>AUN NO SE HA GENERADO ENVIO</div>") + CRLF;
    h += QStringLiteral("<div align='left' class='T1'>LISTADO DE ENVIO DE MATERIAL BIBLIOGRAFICO Y DOCUMENTAL<br/> "
                        "<span class='T2'>")
         + CRLF;
    // Each branch has to close both the span and the division opened just above.
    if (d.imprimirEscuela)
        h += EscaparHtml(d.biblioteca) + QStringLiteral(" / ") + EscaparHtml(d.escuela)
             + QStringLiteral("</span><hr/></div>") + CRLF;
    else
        h += EscaparHtml(d.biblioteca) + QStringLiteral(" </span><hr/></div>") + CRLF;
    h += QStringLiteral("<div align='right' class='data'>Fecha: ") + Fecha(d.fechaOriginal, d.hoy)
         + QStringLiteral("&nbsp;, Total: ") + QString::number(d.titulos) + QStringLiteral(" titulos, ")
         + QString::number(d.ejemplares) + QStringLiteral(" ejemplares&nbsp;<p/></div>") + CRLF;
    h += QStringLiteral("<table border='0' cellspacing='0' width='100%' style='border:1px lightgrey solid;'>") + CRLF;
    h += QStringLiteral("<TR>");
    // Headings and cells follow the recordset's own columns, so a column added to the query
    // appears in the page without a change here.
    for (int i = 0; i < d.tabla.FieldCount(); ++i)
        h += QStringLiteral("<TH style='border:1px lightgrey solid;color: white;'>")
             + EscaparHtml(d.tabla.NombreCampo(i).toUpper()) + QStringLiteral("</TH>");
    h += QStringLiteral("</TR>") + CRLF;
    int fila = 0;
    for (d.tabla.MoveFirst(); !d.tabla.Eof(); d.tabla.MoveNext(), ++fila) {
        h += QStringLiteral("<TR>");
        const QString td = fila % 2 == 0
                               ? QStringLiteral("<TD style='border:1px lightgrey solid;'>")
                               : QStringLiteral("<TD style='border:1px lightgrey solid;background-color:#eeeeee;'>");
        for (int i = 0; i < d.tabla.FieldCount(); ++i) {
            h += td;
            // A null leaves the cell empty, while an empty text gets a non-breaking space.
            if (!d.tabla.EsNulo(i)) {
                const QString v = d.tabla.Texto(i);
                h += v.isEmpty() ? QStringLiteral("&nbsp;") : EscaparHtml(v);
            }
            h += QStringLiteral("</TD>");
        }
        h += QStringLiteral("</TR>") + CRLF;
    }
    h += QStringLiteral("</table>") + CRLF;
    h += QStringLiteral("<div align='right'><tr/><tr><td colspan='3' class='copyR'><br /><br /><br "
                        "/><br/><srong>NOTA:</strong> Favor de verificar que el material esté completo, incluyendo: "
                        "libros, CD-ROM, DVD, Disquetes 3½ ó cualquier otro material complementario</td></tr></table>"
                        "<p/></div>")
         + CRLF;
    h += QStringLiteral("<table border='0' cellspacing='0' width='100%'><tr><td class='copyR'><hr/>")
         + EscaparHtml(d.institucion) + QStringLiteral(". Departamento de Procesamiento. <br/>") + CRLF;
    h += QStringLiteral("Reporte generado el ") + FechaListado(d.hoy) + QStringLiteral(" con QUIRVA9</td></tr> </table>");
    h += QStringLiteral("</BODY></HTML>");
    return h;
}

// Characters Windows-1252 lacks must already be numeric references by now, which EscaparHtml does
// for the data; the page's fixed text stays within that set.
QByteArray DocumentoComoArchivo(const QString &html) { return core::AWindows1252(html + CRLF); }

}  // namespace q9::workflow
