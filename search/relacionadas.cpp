/*
 * Finds the records tied to a base record through the holdings table and draws one of them as a
 * self-contained HTML page. The link can be followed both ways: from a record up to the owner of
 * its holding, or from an owner down to the records attached to its holdings. The page is built
 * from an already loaded record, and only an analytic needs a further query, for its issue. Record
 * text is escaped as it is added, so the finished string must not be escaped again.
 */
#include "search/relacionadas.h"

#include "core/codigos.h"
#include "core/vb.h"
#include "search/mostrar_ficha.h"

namespace q9::search {

namespace {

using q9::core::vb::CRLF;
const QString EstiloTabla = QStringLiteral("border:1px solid navy;");
const QString EstiloCelda = QStringLiteral("border:1px solid navy;background-color:rgb(230,237,251);");

}  // namespace

// For "A" the base is `a`, and its own `idholding` leads to the owner `f`. Otherwise the base is
// `r`, and `f` are the records whose `idholding` is one of its holdings. `tipoFicha` is the base's
// kind, so a wrong one finds no rows. It only chooses between fixed literals, with "L" for
// anything but "R", and its text never enters the SQL.
QString SqlRelacionadas(const QString &tipoFicha)
{
    QString desde;
    if (tipoFicha == QLatin1String("A"))
        desde =
            QStringLiteral(" FROM analisis.fichas a INNER JOIN analisis.holdings h ON a.idholding=h.idholding INNER "
                           "JOIN analisis.fichas f ON f.idficha=h.idficha WHERE ( a.idficha=$1 AND a.tipoficha='A' ");
    else
        desde =
            QStringLiteral(" FROM analisis.fichas f INNER JOIN analisis.holdings h ON f.idholding=h.idholding INNER "
                           "JOIN analisis.fichas r ON r.idficha=h.idficha WHERE ( r.idficha=$1 AND r.tipoficha='")
            + (tipoFicha == QLatin1String("R") ? QStringLiteral("R") : QStringLiteral("L")) + QStringLiteral("' ");
    // Closes the parenthesis that both branches leave open. With DISTINCT, the columns of ORDER BY
    // have to be in the select list too.
    return QStringLiteral("SELECT DISTINCT f.ficha_no,f.idficha,f.idbiblioteca ") + desde
           + QStringLiteral(") ORDER BY f.ficha_no ASC, f.idbiblioteca ASC; ");
}

core::Recordset BuscarFichasRelacionadas(const QString &tipoFicha, qint32 idFichaBase, long &cuenta, QString &error)
{
    error.clear();
    return core::ExecuteSQLrsParams(SqlRelacionadas(tipoFicha), {idFichaBase}, cuenta, error);
}

QString DetallesAnalitica(qint32 idficha)
{
    long n = 0;
    QString error;
    // The join is an inner one, so the id test in its ON clause filters like a WHERE. Column 0 is
    // the subfield and column 1 the issue text.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral(
            "SELECT analisis.gettagvalue(a.idficha, 240, 'a'),('Año:' || h.anio || ', Vol.' || h.vol || ' Núm.' "
            "|| h.num ) as data FROM analisis.fichas a INNER JOIN analisis.holdings h ON "
            "h.idholding=a.idholding AND a.idficha=$1"),
        {idficha}, n, error);
    // A failed query gives the same empty text as no rows, and the view then leaves the details
    // line out; the error goes no further.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return {};
    // A year starting with 0 marks an issue without a date and drops the whole bracket: "Año:0,
    // Vol.3 Núm.2" adds nothing, while "Año:1998, Vol.3 Núm.2" is shown after the subfield. The
    // result is already escaped.
    const QString datos = rs.Texto(1);
    return EscapaHTML(rs.Texto(0))
           + (datos.contains(QStringLiteral("Año:0")) ? QString()
                                                      : QStringLiteral(" (") + EscapaHTML(datos) + QLatin1Char(')'));
}

QString VistaSimpleRelacionada(const records::DatosFicha &f, bool completa)
{
    const bool revista = f.idtipomaterial == core::TipoMaterialRevista;
    const bool analitica = f.idtipomaterial == core::TipoMaterialAnalitica;
    // The library number is padded to two digits, 7 as "07". `arg` works on its own small string,
    // so a "%1" inside a record's text is never taken for a placeholder.
    QString p =
        QStringLiteral("<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=utf-8'/>")
        + QStringLiteral("<STYLE>body {margin:2 em;font-family:verdana;font-size:10pt;color:rgb(7,23,78);} td "
                         "{font-family:tahoma;font-size:9pt;} P {margin-left: 3.5 em;margin-bottom:0em;margin-top:0em; "
                         "text-indent: -4em;}</STYLE></HEAD>")
        + QStringLiteral("<BODY><p><br/></p>") + CRLF + QStringLiteral("<h5>Ficha ") + QString::number(f.ficha_no)
        + QStringLiteral("/ Bib ") + QStringLiteral("%1").arg(f.idbiblioteca, 2, 10, QLatin1Char('0'))
        + QStringLiteral("</h5>") + QStringLiteral("<P>Clasif: ") + EscapaHTML(f.clasificacion) + QStringLiteral("</P>")
        + QStringLiteral("<P>Titulo: <strong><big>") + EscapaHTML(f.titulo) + QStringLiteral("</big></strong></P>");
    if (!revista)
        p += QStringLiteral("<P>Autor: ") + EscapaHTML(f.autor) + QStringLiteral("</P>");
    // An analytic shows the serial it appeared in where other records show their publisher.
    if (analitica) {
        p += QStringLiteral("<P>En: <b>") + EscapaHTML(f.titulorevista) + QStringLiteral("</b></P>");
        const QString detalles = DetallesAnalitica(f.idficha);
        if (!detalles.isEmpty())
            p += QStringLiteral("<P>Detalles: <i>") + detalles + QStringLiteral("</i></P>");
    } else {
        p += QStringLiteral("<P>Editorial: ") + EscapaHTML(f.editorial) + QStringLiteral("</P>");
    }
    p += QStringLiteral("<P>") + (revista || analitica ? QStringLiteral("ISSN/ISBN") : QStringLiteral("ISBN"))
         + QStringLiteral(": ") + EscapaHTML(f.isbn) + QStringLiteral("</P>");
    if (!analitica) {
        if (f.numejemplares == 0)
            p += QStringLiteral("<P><BR/><i>Sin existencias de ejemplares</i></P>");
        else if (f.numejemplares > 1)
            p += QStringLiteral("<P><BR/>Se tienen ") + QString::number(f.numejemplares)
                 + QStringLiteral(" ejemplares</P>");
        else
            p += QStringLiteral("<P><BR/>Se tiene 1 ejemplar</P>");
    }
    p += QStringLiteral("<HR/>");
    if (completa) {
        // Titles and column numbers are parallel lists, seven of each here, so a change to one
        // needs the same change in the other.
        p += QStringLiteral("<P>Etiquetas MARC</P>")
             + GeneraTablaHTML(f, QStringLiteral("tagmarc"), EstiloTabla, EstiloCelda,
                               QStringLiteral("Ind1,Ind2,Tag,Sub,Contenido,Num,Pos"), QStringLiteral("0,1,2,3,4,6,7"),
                               2, false, nullptr)
             + QStringLiteral("<HR/>");
        // Columns 10 to 12 are titled by material: year, volume and number for a serial, but copy,
        // volume and tome for the rest.
        if (f.numejemplares > 0) {
            // A serial's last column is the count of its issue's analytics (column 17).
            p += QStringLiteral("<P>Ejemplares</P>")
                 + (revista
                        ? GeneraTablaHTML(f, QStringLiteral("numadqui"), EstiloTabla, EstiloCelda,
                                          QStringLiteral("Ficha,Numadqui,Fecha ingreso,Bib,Escuela,Año,Volumen,Numero,"
                                                         "N.Copia,Analiticas"),
                                          QStringLiteral("2,3,4,5,6,10,11,12,13,17"), 0, false, nullptr)
                        : GeneraTablaHTML(
                            f, QStringLiteral("numadqui"), EstiloTabla, EstiloCelda,
                            QStringLiteral("Ficha,Numadqui,Fecha ingreso,Bib,Escuela,Ejemplar,Volumen,Tomo"),
                            QStringLiteral("2,3,4,5,6,10,11,12"), 0, false, nullptr));
        }
    }
    p += QStringLiteral("</BODY></HTML>");
    return p;
}

}  // namespace q9::search
