/*
 * Turns a DatosNovedades into the bytes of an OpenDocument text package. DocumentoODFNovedades has
 * an Escritor write the content part and then packs it with the styles part made for the page. The
 * Escritor streams its XML in one pass into a caller's byte array: fonts, then automatic styles,
 * then the body. These parts are tied together by plain strings, since the body names styles from
 * Estilos and the styles name fonts from Fuentes, so a name changed in one place has to change in
 * the others.
 */
#include "core/odf.h"
#include "workflow/novedades.h"

#include <QXmlStreamWriter>

namespace q9::workflow {

namespace {

using core::odf::Fo;
using core::odf::Office;
using core::odf::Style;
using core::odf::Text;

// The document's fonts, by the names the list gives them.
const QString FuenteTitulo = QStringLiteral("Arial bold");
const QString FuenteGrupo = QStringLiteral("Arial");
const QString FuenteTexto = QStringLiteral("Times news roman");

// The heading's and the totals' rule: a quarter-point black line under the paragraph.
const QString Raya = QStringLiteral("0.25pt solid #000000");

// Filled by position, so the order of the fields matters: {FuenteTexto, 10} is regular 10-point
// text, {FuenteTexto, 10, true} is bold, and {FuenteTexto, 10, false, true} is italic alone.
struct Letra {
    QString fuente;
    int puntos;
    bool negrita = false;
    bool cursiva = false;
};

class Escritor {
public:
    // The writer keeps a pointer to the array and appends to it, so the array has to outlive this
    // object.
    explicit Escritor(QByteArray &destino) : x(&destino) {}

    void Documento(const DatosNovedades &d, const QDate &hoy)
    {
        // Line breaks and indents put between spans would count as blanks in a paragraph's text,
        // so the XML goes out unformatted.
        x.setAutoFormatting(false);
        core::AbrirParteODF(x, QStringLiteral("document-content"));
        Fuentes();
        Estilos();
        x.writeStartElement(Office, QStringLiteral("body"));
        x.writeStartElement(Office, QStringLiteral("text"));
        Cuerpo(d, hoy);
        // Closes text, body and, with the third call, the root element that AbrirParteODF left
        // open.
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndDocument();
    }

private:
    QXmlStreamWriter x;

    void Fuentes()
    {
        x.writeStartElement(Office, QStringLiteral("font-face-decls"));
        // The list's names, each declared with the family it means: "Arial bold" is Arial,
        // made bold by the title's own style; "Times news roman" is Times New Roman.
        core::FuenteODF(x, FuenteTitulo, FuenteGrupo, QStringLiteral("swiss"));
        core::FuenteODF(x, FuenteGrupo, FuenteGrupo, QStringLiteral("swiss"));
        core::FuenteODF(x, FuenteTexto, QStringLiteral("Times New Roman"), QStringLiteral("roman"));
        x.writeEndElement();
    }

    void PropiedadesTexto(const Letra &l) { core::PropiedadesTextoODF(x, l.fuente, l.puntos, l.negrita, l.cursiva); }

    // A paragraph style: its font, and its alignment, hanging indent and bottom rule when given.
    void Parrafo(const QString &nombre, const Letra &l, const QString &alineacion = {}, bool sangria = false,
                 bool raya = false)
    {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), nombre);
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
        // Attributes go to the element opened last, so the paragraph properties have to be written
        // before PropiedadesTexto adds its own output.
        x.writeEmptyElement(Style, QStringLiteral("paragraph-properties"));
        x.writeAttribute(Fo, QStringLiteral("margin-top"), QStringLiteral("0pt"));
        x.writeAttribute(Fo, QStringLiteral("margin-bottom"), QStringLiteral("0pt"));
        if (!alineacion.isEmpty())
            x.writeAttribute(Fo, QStringLiteral("text-align"), alineacion);
        // The two values cancel out on the first line, 12 - 12 = 0 points from the column's edge,
        // while later lines start at 12.
        if (sangria) {
            x.writeAttribute(Fo, QStringLiteral("margin-left"), QStringLiteral("12pt"));
            x.writeAttribute(Fo, QStringLiteral("text-indent"), QStringLiteral("-12pt"));
        }
        if (raya) {
            x.writeAttribute(Fo, QStringLiteral("border-bottom"), Raya);
            x.writeAttribute(Fo, QStringLiteral("padding-bottom"), QStringLiteral("1pt"));
        }
        PropiedadesTexto(l);
        x.writeEndElement();
    }

    // Like Parrafo, but in the text family, which is where a span looks up its style name.
    void Caracteres(const QString &nombre, const Letra &l)
    {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), nombre);
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("text"));
        PropiedadesTexto(l);
        x.writeEndElement();
    }

    void Estilos()
    {
        x.writeStartElement(Office, QStringLiteral("automatic-styles"));
        Parrafo(QStringLiteral("Titulo"), {FuenteTitulo, 28, true});
        Parrafo(QStringLiteral("Resalte"), {FuenteTexto, 12, true});
        Parrafo(QStringLiteral("Raya"), {FuenteTexto, 10}, {}, false, true);
        Parrafo(QStringLiteral("Texto"), {FuenteTexto, 10});
        Parrafo(QStringLiteral("Agrupador"), {FuenteGrupo, 14, true});
        Parrafo(QStringLiteral("Entrada"), {FuenteTexto, 10}, {}, true);
        Parrafo(QStringLiteral("Resumen"), {FuenteTexto, 8}, QStringLiteral("end"));
        Caracteres(QStringLiteral("Autor"), {FuenteTexto, 10, true});
        Caracteres(QStringLiteral("Simple"), {FuenteTexto, 10});
        Caracteres(QStringLiteral("Obra"), {FuenteTexto, 10, false, true});
        Caracteres(QStringLiteral("TituloLetra"), {FuenteTitulo, 28, true});
        // The entries run in two even columns 20 points apart, balanced as the section ends.
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("DosColumnas"));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("section"));
        x.writeStartElement(Style, QStringLiteral("section-properties"));
        x.writeStartElement(Style, QStringLiteral("columns"));
        x.writeAttribute(Fo, QStringLiteral("column-count"), QStringLiteral("2"));
        x.writeAttribute(Fo, QStringLiteral("column-gap"), QStringLiteral("20pt"));
        // The 20-point gap is split between the columns: the first gives 10 points at its end and
        // the second 10 at its start, so the outer edges stay flush. Equal relative widths, 1*
        // each, keep the columns even.
        for (const auto &[inicio, fin] : {std::pair{"0pt", "10pt"}, std::pair{"10pt", "0pt"}}) {
            x.writeEmptyElement(Style, QStringLiteral("column"));
            x.writeAttribute(Style, QStringLiteral("rel-width"), QStringLiteral("1*"));
            x.writeAttribute(Fo, QStringLiteral("start-indent"), QLatin1String(inicio));
            x.writeAttribute(Fo, QStringLiteral("end-indent"), QLatin1String(fin));
        }
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }

    void Span(const QString &estilo, const QString &texto)
    {
        x.writeStartElement(Text, QStringLiteral("span"));
        x.writeAttribute(Text, QStringLiteral("style-name"), estilo);
        core::TextoODF(x, texto);
        x.writeEndElement();
    }

    void P(const QString &estilo, const QString &texto = {}) { core::ParrafoODF(x, estilo, texto); }

    // Has to run inside the open text element, which it leaves open for Documento to close.
    void Cuerpo(const DatosNovedades &d, const QDate &hoy)
    {
        // Opened by hand because its text sits in a span, so that the title's letters carry the
        // TituloLetra style as well as the paragraph's.
        x.writeStartElement(Text, QStringLiteral("p"));
        x.writeAttribute(Text, QStringLiteral("style-name"), QStringLiteral("Titulo"));
        Span(QStringLiteral("TituloLetra"), QStringLiteral("Novedades bibliográficas"));
        x.writeEndElement();
        P(QStringLiteral("Resalte"), d.encabezado);
        P(QStringLiteral("Raya"));
        P(QStringLiteral("Texto"));

        // A continuous section break: the groups in two columns.
        x.writeStartElement(Text, QStringLiteral("section"));
        x.writeAttribute(Text, QStringLiteral("style-name"), QStringLiteral("DosColumnas"));
        x.writeAttribute(Text, QStringLiteral("name"), QStringLiteral("Novedades"));
        if (d.grupos.isEmpty())
            P(QStringLiteral("Texto"), QStringLiteral("... No hubo nuevos ejemplares en este envío"));
        for (const GrupoNovedades &g : d.grupos) {
            P(QStringLiteral("Agrupador"), g.nombre);
            for (const EntradaNovedades &e : g.entradas) {
                x.writeStartElement(Text, QStringLiteral("p"));
                x.writeAttribute(Text, QStringLiteral("style-name"), QStringLiteral("Entrada"));
                Span(QStringLiteral("Autor"), e.A);
                // The flags, not the texts, decide whether B and C get a span. With both false and
                // copias " (3 ejemplares)", the entry is A in bold followed by D and the count in
                // one plain span; the blank before the count comes from copias itself.
                if (e.conB)
                    Span(QStringLiteral("Simple"), e.B);
                if (e.conC)
                    Span(QStringLiteral("Obra"), e.C);
                Span(QStringLiteral("Simple"), e.D + e.copias);
                x.writeEndElement();
                // An empty paragraph parts this entry from the next, as the Entrada style has no
                // margin above or below.
                P(QStringLiteral("Entrada"));
            }
        }
        P(QStringLiteral("Texto"));
        x.writeEndElement();

        // Back to one column: the rule, the totals and the date, right-aligned.
        P(QStringLiteral("Raya"), QStringLiteral(" "));
        P(QStringLiteral("Resumen"), TotalesNovedades(d));
        P(QStringLiteral("Resumen"), PieNovedades(hoy));
    }
};

}  // namespace

QByteArray DocumentoODFNovedades(const DatosNovedades &datos, const QDate &hoy)
{
    // Documento has to finish before packing, since PaqueteODF takes the finished content. The
    // page comes from a PaginaODF with its default values.
    QByteArray contenido;
    Escritor(contenido).Documento(datos, hoy);
    return core::PaqueteODF(contenido, core::EstilosODF(core::PaginaODF{}));
}

}  // namespace q9::workflow
