/*
 * Assembles the quick view of a record as one HTML string, from the header with its styles down to
 * the copies. Record values pass through one lambda that escapes and then marks them, while the
 * details and tables in PartesVistaSimple are inserted as they come and so have to be HTML
 * already. The material type decides which rows appear.
 */
#include "search/vista_simple.h"

#include "search/mostrar_ficha.h"

namespace q9::search {

namespace {
// Opens a row's label cell. Each row ends by opening the next table row, so a new row has to start
// with this text and close the same way; the ISBN row closes the table.
const QString Celda = QStringLiteral("<TD style='color:#336699;text-align:right;'>");
}

QString FraseEjemplares(qint32 cuenta)
{
    // A negative count reads as no copies.
    if (cuenta <= 0)
        return QStringLiteral("<P><BR/><i>Sin existencias de ejemplares</i></P>");
    if (cuenta == 1)
        return QStringLiteral("<P><BR/>Se tiene 1 ejemplar</P>");
    return QStringLiteral("<P><BR/>Se tienen ") + QString::number(cuenta) + QStringLiteral(" ejemplares</P>");
}

QString PaginaVistaSimple(const records::DatosFicha &ficha, const PartesVistaSimple &partes)
{
    auto marcado = [&](const QString &valor, const QString &campo) {
        // Escaping comes first because marking adds tags of its own, which escaping afterwards
        // would turn into visible text.
        const QString v = EscapaHTML(valor);
        return partes.marcar ? partes.marcar(v, campo) : v;
    };
    const int tipo = ficha.idtipomaterial;
    QString p = QStringLiteral("<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=utf-8'/><META "
                               "http-equiv='Page-Enter' CONTENT='revealTrans(duration=2, Transition=3)' />");
    p +=
        QStringLiteral("<STYLE>body {margin:2 em;font-family:verdana;font-size:10pt;color:rgb(7,23,78);} td "
                       "{font-family:tahoma;font-size:10pt;padding:0px;} P {margin-left: 3.5 "
                       "em;margin-bottom:0em;margin-top:0em; text-indent: -4em;}  .sombra { "
                       "font-size:10pt;filter: "
                       "progid:DXImageTransform.Microsoft.Shadow(color=#C0C0C0,direction=180,strength=3,enabled=true); "
                       "}  .sombra:hover { filter: "
                       "progid:DXImageTransform.Microsoft.Shadow(color=#C0C0C0,direction=180,strength=5,enabled=true); "
                       "}</STYLE></HEAD>");
    p += QStringLiteral("<BODY><DIV id='fichita' style='border:1px solid #E7E7E7'>\r\n");
    // The library number is padded to two digits: 6 shows as 06, 12 stays as it is and 123 is not
    // cut.
    p += QStringLiteral("<h5>Ficha ") + marcado(QString::number(ficha.ficha_no), QStringLiteral("ficha"))
         + QStringLiteral("/ Bib ") + QStringLiteral("%1").arg(ficha.idbiblioteca, 2, 10, QLatin1Char('0'))
         + QStringLiteral("</h5>");
    p += QStringLiteral("<TABLE border='0'><TR>");
    p += Celda + QStringLiteral("Clasif: </TD><TD>") + marcado(ficha.clasificacion, QStringLiteral("clasificacion"))
         + QStringLiteral("</TD></TR><TR>");
    p += Celda + QStringLiteral("Titulo: </TD><TD class='sombra'><strong><big>")
         + marcado(ficha.titulo, QStringLiteral("titulo")) + QStringLiteral("</big></strong></TD></TR><TR>");
    if (tipo != 15)
        p += Celda + QStringLiteral("Autor: </TD><TD>") + marcado(ficha.autor, QStringLiteral("autor"))
             + QStringLiteral("</TD></TR><TR>");
    // Type 16 shows the title it appears in, and its details when there are any, where other types
    // show the publisher.
    if (tipo == 16) {
        p += Celda + QStringLiteral("En: </TD><TD><b>") + marcado(ficha.titulorevista, QStringLiteral("autor"))
             + QStringLiteral("</b></TD></TR><TR>");
        if (!partes.detalles.isEmpty())
            p += Celda + QStringLiteral("Detalles: </TD><TD><i>") + partes.detalles
                 + QStringLiteral("</i></TD></TR><TR>");
    } else {
        p += Celda + QStringLiteral("Editorial: </TD><TD>") + marcado(ficha.editorial, QStringLiteral("editorial"))
             + QStringLiteral("</TD></TR><TR>");
    }
    p += Celda + (tipo == 15 || tipo == 16 ? QStringLiteral("ISSN/ISBN") : QStringLiteral("ISBN"))
         + QStringLiteral(": </TD><TD>") + marcado(ficha.isbn, QStringLiteral("isbn"))
         + QStringLiteral("<br/></TD></TR></TABLE><P>&nbsp;</P></DIV>");
    // Type 16 gets no copies sentence, though the full view below still gives it a copies section.
    if (tipo != 16)
        p += FraseEjemplares(ficha.numejemplares);
    p += QStringLiteral("<HR/>");
    // With fewer than one copy the fixed text takes the place of `tablaEjemplares`, whatever the
    // caller put there.
    if (partes.completa)
        p += QStringLiteral("<P>Etiquetas MARC</P>") + partes.tablaEtiquetas + QStringLiteral("<HR/>")
             + QStringLiteral("<P>Ejemplares</P>")
             + (ficha.numejemplares < 1 ? QStringLiteral("<i>sin ejemplares</i>") : partes.tablaEjemplares);
    p += QStringLiteral("</BODY></HTML>");
    return p;
}

}  // namespace q9::search
