/*
 * Builds the parts of a free listing: queries that gather copy numbers, the listing itself, its
 * HTML page and the bytes of saved files. A list of numbers goes to ConstruirListadoLibre, which
 * runs the three statements of SQLListadoLibre and returns the counts and rows that
 * PaginaListadoLibre lays out; BytesPaginaGuardada encodes the page. The other SQL functions run
 * nothing: they return a statement with its parameters, whose order must match the $n marks. No
 * state is kept between calls.
 */
#include "workflow/reporte_libre.h"

#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/vb.h"

#include <QTime>

namespace q9::workflow {

using core::vb::CRLF;

namespace {

// What every gathering statement selects and joins.
const QString SelectAgregar = QStringLiteral(
    "SELECT e.no_adqui,e.idbiblioteca,edp.idenviodpi FROM analisis.fichas INNER JOIN analisis.ejemplares e ON "
    "fichas.idficha=e.idficha INNER JOIN analisis.ejemplaresdetallesdpi edp ON edp.idejemplar=e.idejemplar WHERE ");

// The condition on a library or school column: all (above 0) or the one bound as $1.
QString CondicionId(const QString &columna, qint32 id, QVariantList &parametros)
{
    // Zero or less means all, but rows whose column is null or 0 are still left out.
    if (id <= 0)
        return QStringLiteral(" %1>0 ").arg(columna);
    // Appended first, so that the list size is the number of the new mark: on an empty list the id
    // becomes $1.
    parametros << id;
    return QStringLiteral(" %1=$%2 ").arg(columna).arg(parametros.size());
}

}  // namespace

// Each mode reads only its own arguments: clave for the analyst, id for library or school, the
// dates for the range. Only the analyst mode leaves out copies with fechaenviodpi set, and only
// the date mode accepts any origen. An unknown mode returns an empty statement, so check for that
// before running it.
ConsultaParametros SQLAgregarLibre(int modo, const QString &clave, qint32 id, const QDate &desde, const QDate &hasta)
{
    ConsultaParametros c;
    switch (modo) {
    case PorAnalista:
        c.sql = SelectAgregar + QStringLiteral("(edp.fechaenviodpi IS NULL AND origen like 'Q9%' AND "
                                               "edp.fecharegistroenfichadpi IS NOT NULL AND "
                                               "edp.idanalistaregistroenfichadpi=$1)");
        c.parametros << clave.trimmed();
        break;
    case PorBiblioteca:
        c.sql = SelectAgregar + QStringLiteral("(") + CondicionId(QStringLiteral("e.idbiblioteca"), id, c.parametros) +
                QStringLiteral(" AND origen like 'Q9%')");
        break;
    case PorEscuela:
        c.sql = SelectAgregar + QStringLiteral("(") + CondicionId(QStringLiteral("e.idescuela"), id, c.parametros) +
                QStringLiteral(" AND origen like 'Q9%')");
        break;
    case PorFechaRegistro:
        c.sql = SelectAgregar +
                QStringLiteral("(edp.fecharegistroenfichadpi BETWEEN $1::timestamp AND $2::timestamp)");
        // From midnight of the first day to 23:59:59 of the last, so the same day given twice
        // covers that day.
        c.parametros << QDateTime(desde, QTime(0, 0)) << QDateTime(hasta, QTime(23, 59, 59));
        break;
    default: break;
    }
    return c;
}

ConsultaParametros SQLEjemplaresDelNumero(const QString &numero)
{
    return {QStringLiteral("SELECT e.no_adqui,e.idbiblioteca,edp.idenviodpi FROM analisis.fichas f INNER JOIN "
                           "analisis.ejemplares e ON f.idficha=e.idficha INNER JOIN analisis.ejemplaresdetallesdpi edp "
                           "ON edp.idejemplar=e.idejemplar WHERE (no_adqui=$1) OR (fecharecepciondpi IS NULL AND "
                           "origen='Q8match' AND no_adqui=$1)"),
            {numero}};
}

ConsultaParametros SQLNumeroRegistrado(const QString &numero)
{
    // Reads the details table alone, so a number can be found here while SQLEjemplaresDelNumero,
    // which also joins copies and records, returns nothing.
    return {QStringLiteral("SELECT numadqui FROM analisis.ejemplaresdetallesdpi WHERE numadqui=$1"), {numero}};
}

ConsultaParametros SQLLineaListaLibre(const QString &linea)
{
    // The details row must agree with the copy in both number and id. The line is compared as
    // given, so it must arrive trimmed, as LineasListaNumeros leaves it.
    return {QStringLiteral("SELECT f.ficha_no as Ficha_no,e.idbiblioteca,dpi.idenviodpi FROM analisis.fichas f INNER "
                           "JOIN analisis.ejemplares e ON f.idficha=e.idficha INNER JOIN analisis.ejemplaresdetallesdpi "
                           "dpi ON (dpi.numadqui=e.no_adqui AND e.idejemplar=dpi.idejemplar) WHERE e.no_adqui = $1"),
            {linea}};
}

QString SiguienteNumeroPropuesto(const QString &ultimo)
{
    qsizetype n = 0;
    // isDigit also accepts digits of other scripts, which the character arithmetic below does not
    // handle, hence the ASCII limit.
    while (n < ultimo.size() && ultimo.at(n).isDigit() && ultimo.at(n).unicode() < 128)
        ++n;
    // The leading digits as a whole number (any length), plus one.
    QString cifras = ultimo.left(n);
    // Leading zeros go so that a carry can take their place: 00099 becomes 99, then 100, and is
    // padded back to 00100. One digit is kept, so 000 gives 001.
    while (cifras.size() > 1 && cifras.startsWith(QLatin1Char('0')))
        cifras.remove(0, 1);
    // Text without leading digits counts as 0: an empty text proposes 1, and A12 proposes 001.
    if (cifras.isEmpty())
        cifras = QStringLiteral("0");
    int i = static_cast<int>(cifras.size()) - 1;
    // Adds one on the characters themselves, so a long number cannot overflow an integer. A 9
    // turns to 0 and carries left; the first other digit takes the one and ends the loop.
    for (; i >= 0; --i) {
        if (cifras.at(i) != QLatin1Char('9')) {
            cifras[i] = QChar(cifras.at(i).unicode() + 1);
            break;
        }
        cifras[i] = QLatin1Char('0');
    }
    // Reached when the carry leaves the top digit: 999 is now 000 and becomes 1000.
    if (i < 0)
        cifras.prepend(QLatin1Char('1'));
    // The width is that of the whole input, not just its digits, so 12A gives 013. A longer result
    // is not cut.
    return cifras.rightJustified(ultimo.size(), QLatin1Char('0'));
}

QString TextoListaNumadquis(const QStringList &numeros)
{
    QStringList citados;
    citados.reserve(numeros.size());
    // n is a copy because replace alters it in place. A quote inside is doubled: A'1 becomes
    // 'A''1'. An empty list gives an empty text, which PostgreSQL rejects inside IN ().
    for (QString n : numeros)
        citados << QLatin1Char('\'') + n.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return citados.join(QLatin1Char(','));
}

QStringList OrdenesListadoLibre()
{
    // Positions here are the indexes that OrdenListadoLibre takes, so both must change together.
    return {QStringLiteral("NumADQUI"), QStringLiteral("Título"), QStringLiteral("Autor"),
            QStringLiteral("Clasificación"), QStringLiteral("Biblioteca")};
}

QString OrdenListadoLibre(int indice)
{
    // An index outside 0 to 4 gives no ORDER BY, which leaves the row order to the server.
    switch (indice) {
    case 0: return QStringLiteral(" ORDER by no_adqui");
    case 1: return QStringLiteral(" ORDER by titulo");
    case 2: return QStringLiteral(" ORDER by autor");
    case 3: return QStringLiteral(" ORDER by clasificacion");
    case 4: return QStringLiteral(" ORDER by e.idbiblioteca");
    default: return {};
    }
}

ConsultasListadoLibre SQLListadoLibre(const QStringList &numeros, const FiltroListadoLibre &filtro)
{
    // The whole list is a single element, so it binds as $1 and later values count from $2. An
    // empty list matches no row.
    QVariantList p{numeros};
    // Marks are numbered from the size after both dates are added: $3 and $4 after the list and a
    // school, $2 and $3 after the list alone.
    auto rango = [&] {
        p << filtro.desde << filtro.hasta;
        return QStringLiteral(" AND (e.fechaingreso BETWEEN $%1::timestamp AND $%2::timestamp)")
            .arg(p.size() - 1)
            .arg(p.size());
    };
    QString desde;
    // With a school chosen, the copy must also share the library of its record. School mode
    // without a school takes the other branch and filters by the numbers alone, since library and
    // dates are added there only in library mode.
    if (filtro.modo == PorEscuela && filtro.idEscuela > 0) {
        p << filtro.idEscuela;
        desde = QStringLiteral(" (catalogos.escuelas esc INNER JOIN analisis.ejemplares e ON esc.idescuela= "
                               "e.idescuela) INNER JOIN analisis.fichas f ON e.idficha = f.idficha  WHERE e.no_adqui "
                               "= ANY($1::text[])  AND e.idbiblioteca=f.idbiblioteca AND esc.idescuela=$2 ");
        if (filtro.rangoFechas)
            desde += rango();
    } else {
        desde = QStringLiteral(" analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha=e.idficha WHERE "
                               "e.no_adqui = ANY($1::text[]) ");
        if (filtro.modo == PorBiblioteca) {
            if (filtro.idBiblioteca > 0) {
                p << filtro.idBiblioteca;
                desde += QStringLiteral(" AND (e.idbiblioteca=$%1)").arg(p.size());
            } else {
                desde += QStringLiteral(" AND (e.idbiblioteca > 0 )");
            }
            if (filtro.rangoFechas)
                desde += rango();
        }
    }
    ConsultasListadoLibre c;
    // All three statements share conditions and parameters, so counts and rows speak of the same
    // copies. Titles are distinct by title, author and classification together: three copies of
    // one work count as 1 title and 3 copies.
    c.titulos = {QStringLiteral("SELECT count(*) as TotalTitulos FROM (SELECT DISTINCT f.titulo, f.autor, "
                                "f.clasificacion FROM ") +
                     desde + QStringLiteral(") as tablita"),
                 p};
    c.cuenta = {QStringLiteral("select count(*) as Total FROM ") + desde, p};
    c.filas = {QStringLiteral("select e.no_adqui as NUMADQ,f.titulo as TITULO,f.autor as AUTOR,f.clasificacion as "
                              "CLASIFICACION,e.idbiblioteca as NUMBIB,e.idescuela as ESCUELA FROM ") +
                   desde + OrdenListadoLibre(filtro.orden),
               p};
    return c;
}

ListadoLibre ConstruirListadoLibre(const QStringList &numeros, const FiltroListadoLibre &filtro)
{
    const ConsultasListadoLibre c = SQLListadoLibre(numeros, filtro);
    ListadoLibre r;
    // The SQLSTATE is read at once, before another query can replace it. Counts from earlier
    // queries stay filled in after a failure, so callers must look at estado first.
    auto fallo = [&r](const QString &error) {
        r.estado = ListadoLibre::Error;
        r.error = error;
        r.sqlstate = core::UltimoSQLSTATE();
        return r;
    };
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(c.titulos.sql, c.titulos.parametros, cuenta, error);
    if (!error.isEmpty())
        return fallo(error);
    r.NumTitulosListado = rs.Eof() ? 0 : rs.Campo(0).toInt();
    rs = core::ExecuteSQLrsParams(c.cuenta.sql, c.cuenta.parametros, cuenta, error);
    if (!error.isEmpty())
        return fallo(error);
    r.NumEjemplaresListado = rs.Eof() ? 0 : rs.Campo(0).toInt();
    rs = core::ExecuteSQLrsParams(c.filas.sql, c.filas.parametros, cuenta, error);
    if (!error.isEmpty())
        return fallo(error);
    for (int i = 0; i < rs.FieldCount(); ++i)
        r.tabla.columnas << rs.NombreCampo(i);
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList fila;
        // Nulls are kept apart from empty text because PaginaListadoLibre draws them differently:
        // an empty cell for null, a non-breaking space for empty text.
        for (int i = 0; i < rs.FieldCount(); ++i)
            fila << (rs.EsNulo(i) ? QVariant() : QVariant(rs.Texto(i)));
        r.tabla.filas << fila;
    }
    r.estado = r.tabla.filas.isEmpty() ? ListadoLibre::SinFilas : ListadoLibre::Listo;
    return r;
}

QString EscaparHtmlLibre(const QString &texto)
{
    QString s;
    s.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.unicode()) {
        case '&': s += QStringLiteral("&amp;"); break;
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        default:
            // A surrogate pair is one character and gets one reference, such as 128512 for
            // U+1F600; the extra step skips its second half.
            if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                s += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, texto.at(i + 1)));
                ++i;
            } else if (core::CodigoWindows1252(c) < 0) {
                // A character without a Windows-1252 code survives the encoding in
                // BytesPaginaGuardada as a number: Ω becomes reference 937, while ñ has a code and
                // goes in as it is.
                s += QStringLiteral("&#%1;").arg(c.unicode());
            } else {
                s += c;
            }
        }
    }
    return s;
}

QString PaginaSinResultados()
{
    return QStringList{
        QStringLiteral("<HTML> <HEAD>"),
        QStringLiteral("<STYLE type='text/css'> BODY, p {font-family: times; font-size:12pt;} </STYLE></HEAD>"),
        QStringLiteral(" <BODY leftmargin='10' marginwidth='5%' rightmargin='10' marginheight='5%' topmargin='50'>"),
        QStringLiteral("<div align='center'><p><b>No se encontraron resultados</b></p></div></BODY></HTML>"),
    }
        .join(CRLF);
}

QString PaginaListadoLibre(const QString &subtitulo, const QString &fecha, const QString &hoy,
                           const QString &institucion, qint32 titulos, qint32 ejemplares,
                           const TablaListadoLibre &tabla)
{
    // Subtitle, dates, institution, headings and cells are all escaped on their way in. Any new
    // text value needs the same, or a less-than sign in a title would break the markup.
    QStringList l{
        QStringLiteral("<HTML> <HEAD><meta http-equiv='Content-Type' content='text/html;charset=ISO-8859-1' />"),
        QStringLiteral("<STYLE type='text/css' media='print, screen'>"),
        QStringLiteral(" @page { size 8.5in 11in; margin: 2cm; }"),
        QStringLiteral(" .T1 {font-family: verdana; font-size:11pt; font-weight: bold}"),
        QStringLiteral(" .T2 {font-family: tahoma; font-size:10pt;}"),
        QStringLiteral(" .T2red {border:2px solid yellow; font-weight: bold;font-family: tahoma; "
                       "font-size:10pt;background-color:rgb(231,5,16);color:white;}"),
        QStringLiteral(" body {color: rgb(14,28,74);} TH {font-family:verdana;background-color:#5e799c;}"),
        QStringLiteral(".copyR {text-align:right; font-family:tahoma, verdana, arial; font-size:8pt; color:#5e799c; "
                       "background-color:#FFFFFF; border:0px solid;} TD, TH, Table {font-family: verdana; "
                       "font-size:8pt;} .data {font-family: times; font-size:10pt;} </STYLE>"),
        QStringLiteral(" <BODY leftmargin='10' marginwidth='5%' rightmargin='10' marginheight='5%' topmargin='10'>"),
        QStringLiteral("<div align='left' class='T1'>LISTADO DE MATERIAL BIBLIOGRAFICO Y DOCUMENTAL<br/> <span "
                       "class='T2'>"),
        EscaparHtmlLibre(subtitulo) + QStringLiteral(" </span><hr/></div>"),
        QStringLiteral("<div align='right' class='data'>Fecha: %1&nbsp;, Total: %2 titulos, %3 ejemplares&nbsp;<p/>"
                       "</div>")
            .arg(EscaparHtmlLibre(fecha))
            .arg(titulos)
            .arg(ejemplares),
        QStringLiteral("<table border='0' cellspacing='0' width='100%' style='border:1px lightgrey solid;'>"),
    };
    QString encabezado = QStringLiteral("<TR>");
    // Upper-casing comes before escaping, so that entity names keep their lower case.
    for (const QString &c : tabla.columnas)
        encabezado += QStringLiteral("<TH style='border:1px lightgrey solid;color: white;'>") +
                      EscaparHtmlLibre(c.toUpper()) + QStringLiteral("</TH>");
    l << encabezado + QStringLiteral("</TR>");
    for (int f = 0; f < tabla.filas.size(); ++f) {
        const QString celda = f % 2 == 0
                                  ? QStringLiteral("<TD style='border:1px lightgrey solid;'>")
                                  : QStringLiteral("<TD style='border:1px lightgrey solid;background-color:#eeeeee;'>");
        QString fila = QStringLiteral("<TR>");
        for (const QVariant &v : tabla.filas.at(f)) {
            const QString valor = v.isNull() ? QString()
                                  : v.toString().isEmpty() ? QStringLiteral("&nbsp;")
                                                           : EscaparHtmlLibre(v.toString());
            fila += celda + valor + QStringLiteral("</TD>");
        }
        l << fila + QStringLiteral("</TR>");
    }
    l << QStringLiteral("</table>")
      << QStringLiteral("<div align='right'><table border='0' cellspacing='0' width='100%'><tr><td class='copyR'><hr/>") +
             EscaparHtmlLibre(institucion) + QStringLiteral(". Departamento de Procesamiento <br/>")
      << QStringLiteral("Reporte generado el ") + EscaparHtmlLibre(hoy) +
             QStringLiteral(" con QUIRVA9</td></tr> </table></BODY></HTML>");
    return l.join(CRLF);
}

// The page's join leaves no break after the last line, so one is added here. PaginaListadoLibre
// has already turned what Windows-1252 lacks into references, so those characters are not lost.
QByteArray BytesPaginaGuardada(const QString &pagina) { return core::AWindows1252(pagina + CRLF); }

QByteArray BytesListaNumeros(const QStringList &numeros)
{
    QString texto;
    for (const QString &n : numeros)
        texto += n + CRLF;
    return core::AWindows1252(texto);
}

QStringList LineasListaNumeros(const QByteArray &bytes)
{
    // "12", CR LF, "34", CR LF splits into 12 with its CR, 34 with its CR and an empty piece,
    // which is dropped. Trimming then removes the CRs, so files with LF alone read the same.
    QStringList lineas = core::DesdeWindows1252(bytes).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    // Trimming comes after the one removal above, so blank lines elsewhere remain as empty strings
    // that the caller must expect.
    for (QString &l : lineas)
        l = l.trimmed();
    return lineas;
}

QString MensajeNoLocalizado(const QString &numero)
{
    return QStringLiteral("El Número de Adquisición '") + numero +
           QStringLiteral("' no se ha localizado como registrado en el Módulo de Análisis");
}

QString MensajeListadoInconsistente()
{
    // Neither SQLListadoLibre nor ConstruirListadoLibre checks that the copies share one library;
    // the NUMBIB column of the rows is where a mix shows.
    return QStringLiteral("Se ha detectado que los ejemplares de este reporte pertenecen a más de una biblioteca.") +
           CRLF +
           QStringLiteral("Para realizar este listado, es necesario que todos los ejemplares listados pertenenezcan a "
                          "la misma biblioteca.") +
           CRLF + CRLF + QStringLiteral("Por favor verifique los ejemplares de la lista.");
}

QString MensajeArchivoSinDatos()
{
    // LineasListaNumeros takes any bytes and reports no error, so deciding that a file holds no
    // usable numbers is left to the caller.
    return QStringLiteral("No se pudo cargar información de este archivo, verifique ") + CRLF +
           QStringLiteral("que contenga información de listado de números de adquisición") + CRLF +
           QStringLiteral("y que haya sido generado con QUIRVA");
}

}  // namespace q9::workflow
