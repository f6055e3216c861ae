/*
 * Builds the printable list of an issue's analytics in separate steps that a caller chains.
 * LeerEncabezadoListado and LeerAnaliticasListado query the database by accession number, and
 * XMLListadoAnaliticas turns the serial's title and the rows into one XML text.
 * PlantillaAnaliticas supplies the stylesheet, PaginaAnaliticas applies it and cleans the
 * resulting page, and GuardarListadoAnaliticas writes that page to disk. The steps share no
 * variables: each takes what the earlier ones returned, so the XML and the template must exist
 * before the page.
 */
#include "copies/listado_analiticas.h"

#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/vb.h"
#include "search/vistas.h"
#include "shell/inicio.h"

#include <QFile>

namespace q9::copies {

namespace {

using core::vb::CRLF;

// Adds a full stop only where text exists and has none, so empty stays empty and a second pass
// changes nothing. That matters because LeerAnaliticasListado and XMLListadoAnaliticas both apply
// it to the same fields.
QString ConPunto(QString texto)
{
    texto = texto.trimmed();
    if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    return texto;
}

QString EscapaXML(QString texto)
{
    // The ampersand has to go first: replaced after the others, it would turn the "&lt;" made from
    // "<" into "&amp;lt;".
    texto.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    texto.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    texto.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return texto;
}

// One element on a line of its own; an empty one leaves only its indentation.
QString Elemento(const QString &tabs, const QString &nombre, const QString &texto)
{
    // No element is written for empty text, so a template sees the node as absent rather than
    // blank. The indentation returned simply runs into that of the next line, which is harmless
    // whitespace between elements.
    if (texto.isEmpty())
        return tabs;
    return tabs + QLatin1Char('<') + nombre + QLatin1Char('>') + EscapaXML(texto) + QLatin1String("</") + nombre
           + QLatin1Char('>') + CRLF;
}

}  // namespace

EncabezadoListado TextoEncabezadoListado(const QString &titulo, qint32 anio, qint32 vol, qint32 num)
{
    EncabezadoListado e;
    QString texto = titulo.trimmed();
    e.titulo = texto;
    // The separator is added only when the title lacks a stop: "Revista X" gives "Revista X. ",
    // while "Revista X." stays as it is, without the trailing space.
    if (!e.titulo.isEmpty() && !e.titulo.endsWith(QLatin1Char('.')))
        e.titulo += QStringLiteral(". ");
    // Each part opens its own parenthesis because whichever comes first must supply it; the
    // surplus ones and the dangling comma are removed further down.
    QString partes;
    if (anio > 0)
        partes += QStringLiteral(" (Año ") + QString::number(anio) + QStringLiteral(", ");
    if (vol > 0)
        partes += QStringLiteral(" (Vol. ") + QString::number(vol) + QStringLiteral(", ");
    if (num > 0)
        partes += QStringLiteral(" (No. ") + QString::number(num);
    // Without issue data the bare title stands.
    if (!partes.isEmpty())
        texto += partes + QLatin1Char(')');
    texto.replace(QLatin1String(".."), QLatin1String("."));
    // A part that ends the list leaves its comma behind: year 2010 alone gives "(Año 2010, )",
    // which becomes "(Año 2010)" here.
    texto.replace(QLatin1String(", )"), QLatin1String(")"));
    texto.remove(QLatin1String("()"));
    // Only the first part present keeps its parenthesis. With 2010, 5 and 3 the text is "(Año
    // 2010,  (Vol. 5,  (No. 3)" at this point and ends as "(Año 2010,  Vol. 5,  No. 3)". Without a
    // year, the branch below lets the volume keep it and strips only the one before the number.
    if (texto.contains(QStringLiteral("(Año"), Qt::CaseInsensitive)) {
        texto.replace(QLatin1String("(Vol"), QLatin1String("Vol"));
        texto.replace(QLatin1String("(No."), QLatin1String("No."));
    } else if (texto.contains(QLatin1String("(Vol"))) {
        texto.replace(QLatin1String("(No."), QLatin1String("No."));
    }
    e.texto = texto;
    return e;
}

EncabezadoListado LeerEncabezadoListado(const QString &numAdqui)
{
    long n = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT titulo, revData.* FROM analisis.fichas f INNER JOIN  \r\n(SELECT idficha, revanio, "
                       "revvol, revnum FROM analisis.ejemplares WHERE trim(lower(no_adqui)) = $1 AND ficha_no > 0) "
                       "AS revData\r\nON revData.idficha = f.idficha"),
        {numAdqui.trimmed().toLower()}, n, error);
    // The failure text travels in the field that normally holds the header, so callers must look
    // at `error` before treating `texto` as a title.
    if (!error.isEmpty()) {
        EncabezadoListado e;
        e.texto = error;
        e.error = true;
        return e;
    }
    if (!rs.valido() || rs.Eof())
        return {};
    // An issue value that converts to 0 makes TextoEncabezadoListado leave that part out.
    auto entero = [&rs](const char *c) { return qint32(core::vb::Val(rs.Texto(QLatin1String(c)))); };
    return TextoEncabezadoListado(rs.Texto(QStringLiteral("titulo")), entero("revanio"), entero("revvol"),
                                  entero("revnum"));
}

bool LeerAnaliticasListado(const QString &numAdqui, QVector<AnaliticaListado> &lista, QString &error)
{
    lista.clear();
    long n = 0;
    // The copy leads to the analytics through idholding: the records wanted are those that share
    // the copy's holding, not the copy's own idficha. The order by idficha is essential, since the
    // loop below starts a new analytic whenever the id changes.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT idficha, numetiqueta, subcampo, etiquetasinfo, tipo FROM analisis.etiquetasmarc WHERE "
                       "idficha IN \r\n(SELECT f.idficha FROM analisis.fichas f INNER JOIN analisis.ejemplares ej ON "
                       "ej.idholding = f.idholding \r\nWHERE trim(lower(no_adqui)) = $1 AND f.ficha_no > 0) AND (tipo "
                       "IN (1,2,3,8) OR numetiqueta = 773) ORDER BY idficha, tipo"),
        {numAdqui.trimmed().toLower()}, n, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    QString anterior;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString id = rs.Texto(QStringLiteral("idficha")).trimmed();
        if (lista.isEmpty() || id != anterior)
            lista.append(AnaliticaListado{});
        anterior = id;
        // The reference is taken after the append, because growing the list could move its
        // elements and leave an earlier reference dangling.
        AnaliticaListado &a = lista.last();
        const int tipo = int(core::vb::Val(rs.Texto(QStringLiteral("tipo"))));
        const int tag = int(core::vb::Val(rs.Texto(QStringLiteral("numetiqueta"))));
        QString *destino = nullptr;
        // The class decides first, and the tag is consulted only in class 8 and in classes not
        // listed. A class 8 row with tag 520 is the summary and one with any other tag is a note;
        // a 773 row outside the listed classes fills the pages.
        switch (tipo) {
        case 1: destino = &a.titulo; break;
        case 2: destino = &a.autor; break;
        case 3: destino = &a.temas; break;
        case 8: destino = tag == 520 ? &a.resumen : &a.notas; break;
        default:
            if (tag == 773)
                destino = &a.paginas;
        }
        // Within a class the first row the server returns wins.
        if (destino && destino->isEmpty())
            *destino = rs.Texto(QStringLiteral("etiquetasinfo")).trimmed();
    }
    // Stops are added once all rows are in, so the fill test above works on plain texts; fields
    // that no row filled stay empty.
    for (AnaliticaListado &a : lista)
        for (QString *t : {&a.titulo, &a.autor, &a.temas, &a.resumen, &a.paginas, &a.notas})
            *t = ConPunto(*t);
    return true;
}

QString XMLListadoAnaliticas(const QString &tituloRevista, const QVector<AnaliticaListado> &lista)
{
    QString titulo = tituloRevista.trimmed();
    // Undoes the stop that TextoEncabezadoListado may have added: "Revista X. " is trimmed to
    // "Revista X." and goes out as "Revista X". A title that is only "." is kept.
    if (titulo.size() > 1 && titulo.endsWith(QLatin1Char('.')))
        titulo.chop(1);
    const QString t1 = QStringLiteral("\t"), t2 = QStringLiteral("\t\t"), t3 = QStringLiteral("\t\t\t");
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\" ?>") + CRLF + QStringLiteral("<revista>")
                  + CRLF + Elemento(t1, QStringLiteral("titulo"), titulo) + t1 + QStringLiteral("<analiticas>") + CRLF;
    for (const AnaliticaListado &a : lista) {
        xml += t2 + QStringLiteral("<analitica>") + CRLF;
        xml += Elemento(t3, QStringLiteral("titulo"), ConPunto(a.titulo));
        xml += Elemento(t3, QStringLiteral("autor"), ConPunto(a.autor));
        xml += Elemento(t3, QStringLiteral("paginas"), ConPunto(a.paginas));
        xml += Elemento(t3, QStringLiteral("notas"), ConPunto(a.notas));
        xml += Elemento(t3, QStringLiteral("resumen"), ConPunto(a.resumen));
        xml += Elemento(t3, QStringLiteral("temas"), ConPunto(a.temas));
        xml += t2 + QStringLiteral("</analitica>") + CRLF;
    }
    xml += t1 + QStringLiteral("</analiticas>") + CRLF + QStringLiteral("</revista>") + CRLF;
    return xml;
}

QString PostprocesaHTMLAnaliticas(QString html)
{
    // Ellipses are parked under a marker while pairs collapse, otherwise "..." would be damaged by
    // the next replacement. "Fin.. Sigue..." becomes "Fin.. Sigue<elipsis />", then "Fin.
    // Sigue<elipsis />", and finally "Fin. Sigue...".
    html.replace(QLatin1String("..."), QLatin1String("<elipsis />"));
    html.replace(QLatin1String(".."), QLatin1String("."));
    html.replace(QLatin1String("<elipsis />"), QLatin1String("..."));
    html.replace(QLatin1String(". ,"), QLatin1String("."));
    return html;
}

QString PlantillaAnaliticas()
{
    long n = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT plantilla FROM reportes.plantillas WHERE nombre = 'ANALITICAS'"), n, error);
    QString plantilla;
    // A failed query is treated like a missing row: the text stays empty and the file is tried
    // next.
    if (error.isEmpty() && rs.valido() && !rs.Eof())
        plantilla = rs.Texto(0);
    if (!plantilla.isEmpty())
        return plantilla;
    QFile archivo(shell::CarpetaDatosPrograma() + QStringLiteral("/analiticas.xsl"));
    if (archivo.open(QIODevice::ReadOnly))
        plantilla = core::DesdeWindows1252(archivo.readAll());
    if (!plantilla.isEmpty()) {
        // Stored for the next time; a failure only means the file is read again then.
        long filas = 0;
        // The stored copy is trimmed while the caller gets the text as read from the file. The
        // result of the insertion is not checked, so the list can still be produced when it fails.
        core::ExecuteSQLactionParams(QStringLiteral("INSERT INTO reportes.plantillas(idmodulo, nombre, plantilla, "
                                                    "version) VALUES (5, 'ANALITICAS', $1, 1)"),
                                     {plantilla.trimmed()}, filas, error);
    }
    return plantilla;
}

QString PaginaAnaliticas(const QString &xml, const QString &plantilla)
{
    // Without a stylesheet there is nothing to transform, so the caller gets an empty page and can
    // tell this case from a page with content.
    if (plantilla.isEmpty())
        return {};
    QString error;
    return PostprocesaHTMLAnaliticas(search::parserXML_HTML(xml, plantilla, false, error));
}

QString NombreArchivoListado(const QString &ruta)
{
    // The extension is compared without case, so "lista.HTM" is left alone and "lista" becomes
    // "lista.htm".
    if (ruta.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return ruta;
    return ruta + QStringLiteral(".htm");
}

bool GuardarListadoAnaliticas(const QString &ruta, const QString &html, QString &error)
{
    QFile archivo(ruta);
    // The conditions run in order and stop at the first failure. The flush belongs to the test
    // because write may only fill a buffer: a full disk can show up only when the data is pushed
    // out, and closing would not report it here.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || archivo.write(core::AWindows1252(html + CRLF)) < 0 || !archivo.flush()) {
        error = QStringLiteral("Ocurrió el Error No. ") + QString::number(int(archivo.error())) + CRLF
                + QStringLiteral("Descripción: ") + archivo.errorString();
        return false;
    }
    archivo.close();
    return true;
}

}  // namespace q9::copies
