/*
 * Turns a stored record into an HTML page and prepares pages and field values for display.
 * GenerarVistaFicha loads the record, builds the XML document that suits the style, applies the
 * style's template and lets ReescribirPagina adjust the resulting text. PrepararPaginaHTML and
 * resaltaValor highlight searched words through one shared marker, which asks a predicate where
 * marks may go, so that tags and character references are not split. GeneraTablaHTML builds a
 * table straight from the record's arrays, without a template.
 */
#include "search/mostrar_ficha.h"

#include "core/archivos.h"
#include "core/codigos.h"
#include "core/configuracion.h"
#include "core/vb.h"
#include "index/sesion_indice.h"
#include "records/carga.h"
#include "records/sesion_records.h"
#include "search/ficha_prn.h"
#include "search/ficha_xml.h"
#include "search/textos_campo.h"
#include "search/vistas.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <functional>

namespace q9::search {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;

// Styles run from 0 to 3; -1 and 4 both fall back to 0.
int estiloValido(int estilo) { return (estilo < 0 || estilo > 3) ? 0 : estilo; }

// Serves the error text of GenerarVistaFicha; the template itself is read through PlantillaVista.
// A separator is added when the folder ends in neither kind of slash.
QString rutaPlantilla(int estilo)
{
    const QString ruta = core::config().RutaArchivosCompartidos;
    const bool conSeparador = ruta.endsWith(QLatin1Char('\\')) || ruta.endsWith(QLatin1Char('/'));
    return core::NormalizarRuta(ruta + (conSeparador ? QString() : QStringLiteral("\\"))
                                + ArchivoPlantillaVista(estilo));
}

// The record's document for a template style.
QString documentoDeEstilo(const records::DatosFicha &ficha, int estilo, bool &mostrarProgreso, BarraProgreso *barra,
                          bool sinEjemplares)
{
    switch (estilo) {
    case VistaTabla: return Ficha_XML(ficha, mostrarProgreso, barra, sinEjemplares, XMLTabla);
    case VistaMARC: return Ficha_XML(ficha, mostrarProgreso, barra, sinEjemplares, XMLMARC);
    case VistaPersonalizable: {
        QString xml = Ficha_XML(ficha, mostrarProgreso, barra, sinEjemplares, XMLWeb);
        if (ficha.idtipomaterial == core::TipoMaterialAnalitica) {
            // The template for this style then finds an analytic's m022 under m020 and its m240
            // under m500. The replacement is plain text over the whole document, not limited to
            // element names.
            xml.replace(QStringLiteral("m022"), QStringLiteral("m020"));
            xml.replace(QStringLiteral("m240"), QStringLiteral("m500"));
        } else if (ficha.idtipomaterial == core::TipoMaterialRevista) {
            xml.replace(QStringLiteral("m022"), QStringLiteral("m020"));
        }
        return xml;
    }
    default: return DocumentoTarjeta(ficha, sinEjemplares);
    }
}

// resaltaValor indexes this table by style and PrepararPaginaHTML takes entry 1. Both close the
// mark with a single "</span>", so an entry has to open exactly one span.
const char *const Marcas[] = {
    "<span style='font-weight:bold;background-color:yellow;'>",
    "<span style='font-style:italic;font-variant: small-caps;background-color:yellow;'>",
    "<span style='font-variant: small-caps;background-color:yellow;'>",
    "<span style='font-style:bold;background-color:cian;'>",
};

QString mayusculas(const QString &t)
{
    // Character by character, so positions stay those of the text.
    QString r = t;
    // QString::toUpper can change the length ("ß" becomes "SS"), which would shift later
    // positions; QChar::toUpper gives one character for one.
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

}  // namespace

QString DocumentoTarjeta(const records::DatosFicha &ficha, bool sinEjemplares)
{
    FICHAprn tarjeta;
    PasarFICHALibros_FICHAprn(ficha, tarjeta, 1);
    // Done before the sections are built, because they are put together from this card:
    // "Historia,. Arte" enters them as "Historia, Arte".
    tarjeta.temas.replace(QStringLiteral(",."), QStringLiteral(","));
    SeccionesFicha secciones;
    ArmaSeccionesFicha(tarjeta, secciones);
    return FichaPRN_XML(secciones, ficha.ejemplares, sinEjemplares ? 1 : 0, ficha.idtipomaterial, ficha.titulorevista);
}

// Stops at the first step that fails, and resultado tells which one. After a template or
// transformation failure ficha and xml are already filled; an empty page sets neither titulo nor
// error.
VistaFicha GenerarVistaFicha(qint32 idficha, int estilo, BarraProgreso *barra, bool sinEjemplares)
{
    VistaFicha v;
    estilo = estiloValido(estilo);
    records::SesionRecords &s = records::sesionRecords();
    // Cleared before loading, so that the flag read after the load does not carry over from the
    // record shown before.
    s.EjemplaresAsyncEnCurso = false;
    s.EjemplaresAsyncTerminado = false;

    // The record.
    QString error;
    std::function<void(int)> progreso;
    // Without a bar the callback stays empty. With one it holds the raw pointer, so the bar has to
    // live for as long as the callback may be called.
    if (barra)
        progreso = [barra](int p) {
            barra->Rango(0, 100);
            barra->Valor(p);
        };
    const qint16 r = records::CargarFicha(idficha, v.ficha, QString(), 0, error, false, progreso, sinEjemplares);
    // Pending events run before the flag is read, so a change made by their handlers is seen.
    QCoreApplication::processEvents();
    bool mostrarProgreso = s.EjemplaresAsyncEnCurso;
    if (r != 0) {
        v.resultado = ResultadoVista::ErrorCarga;
        v.titulo = QStringLiteral("Error al cargar datos de la ficha");
        // For record 57 and a load result of 3 the text reads "ID: [57/3]", followed by the
        // loader's own message on a new line.
        v.error = QStringLiteral("No se pudo cargar la informacion de la ficha ID: [") + QString::number(idficha)
                  + QLatin1Char('/') + QString::number(r) + QStringLiteral("]") + CRLF + error;
        return v;
    }

    // Its document, cleaned.
    QString xml = documentoDeEstilo(v.ficha, estilo, mostrarProgreso, barra, sinEjemplares);
    // A bare ampersand is not well-formed XML. The pattern includes the blanks on both sides, and
    // they go with it: "A & B" becomes "A&amp;B".
    xml.replace(QStringLiteral(" & "), QStringLiteral("&amp;"));
    // Character 29 (U+001D) is a control character that XML 1.0 does not admit.
    xml.remove(QChar(29));
    v.xml = xml;
    // These two replacements touch just the copy handed back to the caller. The transformation
    // below works on xml, which keeps its escapes; with literal angle brackets, v.xml may no
    // longer parse.
    v.xml.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    v.xml.replace(QStringLiteral("&lt;"), QStringLiteral("<"));

    // The template, read at every view.
    QString xsl = PlantillaVista(estilo, error);
    if (!error.isEmpty()) {
        v.resultado = ResultadoVista::ErrorPlantilla;
        v.titulo = QStringLiteral("Error al generar vista de la ficha");
        v.error = error + CRLF + rutaPlantilla(estilo);
        return v;
    }
    // An analytic uses tag 240 for its year, volume and number, so the heading is changed in the
    // template text just read. The angle brackets in the pattern restrict the match to text that
    // fills its element.
    if (v.ficha.idtipomaterial == core::TipoMaterialAnalitica && estilo == VistaTabla)
        xsl.replace(QStringLiteral(">Título Uniforme<"), QStringLiteral(">Año, Vol., Núm.<"));

    // The page: a failed transformation shows its own text.
    const QString pagina = parserXML_HTML(xml, xsl, false, error);
    if (pagina.isEmpty()) {
        v.resultado = ResultadoVista::SinPagina;
        return v;
    }
    v.pagina = ReescribirPagina(pagina, estilo, v.ficha);
    v.resultado = ResultadoVista::Pagina;
    return v;
}

// The replacements run in sequence, and later ones rely on what earlier ones leave. For record
// number 12 of library 3, " Ficha num. <b>12</b>" first becomes " Ficha num. <b>Ficha 12/Bib
// 3</b>" and then, once the label is dropped, "<b>Ficha 12/Bib 3</b>".
QString ReescribirPagina(QString p, int estilo, const records::DatosFicha &ficha)
{
    const QString N = QString::number(ficha.ficha_no);
    const QString B = QString::number(ficha.idbiblioteca);
    const QString fichaBib = QStringLiteral("Ficha ") + N + QStringLiteral("/Bib ") + B;
    if (estiloValido(estilo) == VistaCatalografica)
        p.replace(QStringLiteral("<body>"), QStringLiteral("<body><p><br/></p>"));
    // The templates' own files (images, style sheets) are in the shared folder.
    QString carpeta = core::NormalizarRuta(core::config().RutaArchivosCompartidos);
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    // With the folder normalized to "/datos", "Ruta-logo.png" becomes
    // "/datos/plantillas/vistas/logo.png"; hence the check above that the folder ends in a slash.
    p.replace(QStringLiteral("Ruta-"), carpeta + QStringLiteral("plantillas/vistas/"));
    p.replace(QStringLiteral("<b>") + N + QStringLiteral("</b>"),
              QStringLiteral("<b>") + fichaBib + QStringLiteral("</b>"));
    p.replace(QStringLiteral("Ficha: ") + N, fichaBib);
    p.replace(QStringLiteral("Ficha: Ficha"), QStringLiteral("Ficha"));
    // The pattern stops after the number, so the template's own "</font>" and "</b>" stay in place
    // and close the tags opened here.
    p.replace(QStringLiteral("<b>Ficha No. <font color=\"red\">") + N,
              QStringLiteral("<br/><b><font color='navy'><big>") + fichaBib + QStringLiteral("</big>"));
    p.replace(QStringLiteral(" Ficha num. <b>Ficha "), QStringLiteral("<b>Ficha "));
    // Two separators with nothing between them collapse into one: "Madrid --  -- 1990" becomes
    // "Madrid. -- 1990".
    p.replace(QStringLiteral(" --  -- "), QStringLiteral(". -- "));
    // An ellipsis is set aside while double full stops are reduced. "etc.. " becomes "etc. ", but
    // without the detour "sigue... " would lose a stop and become "sigue.. ".
    p.replace(QStringLiteral("... "), QStringLiteral("@@@ "));
    p.replace(QStringLiteral(".. "), QStringLiteral(". "));
    p.replace(QStringLiteral("@@@ "), QStringLiteral("... "));
    p.replace(QStringLiteral("/ /"), QStringLiteral("/"));
    p.replace(QStringLiteral("{{ENTER}}"), QStringLiteral("<br />"));
    // Has to come before the serials' replacement below, which would otherwise turn "ISBN: ISSN:"
    // into "ISSN: ISSN:".
    p.replace(QStringLiteral("ISBN: ISSN:"), QStringLiteral("ISSN:"));
    if (ficha.idtipomaterial == core::TipoMaterialRevista) {
        p.replace(QStringLiteral("ISBN:"), QStringLiteral("ISSN:"));
        // The headings are matched by exact spacing and letter case, which is why one heading
        // appears in several spellings; a template that writes it another way keeps its own text.
        p.replace(QStringLiteral("<th> Ejemplar </th>"), QStringLiteral("<th> Año </th>"));
        p.replace(QStringLiteral("<th> Ejemplar</th>"), QStringLiteral("<th> Año </th>"));
        p.replace(QStringLiteral(">Ejemplar</TD>"), QStringLiteral("> Año </TD>"));
        p.replace(QStringLiteral("<th> Tomo </th>"), QStringLiteral("<th> Número </th>"));
        p.replace(QStringLiteral(">Tomo</TD>"), QStringLiteral("> Número </TD>"));
    }
    return p;
}

namespace {

// The first match of each word in turn, each after the one before, ignoring case, wrapped
// in `abre` and `cierra`; `libre(p, n)` says whether the n characters at p may be marked.
QString marcarPalabras(const QString &palabras, const QString &texto, const QString &abre, const QString &cierra,
                       const std::function<bool(qsizetype, qsizetype)> &libre)
{
    // Consumes the text from left to right: acumulado holds the finished part, resto what is still
    // to be searched. For the words "azul casa" in "casa azul y casa", azul is found at 5, base
    // becomes 9, and casa is then found at 3 in resto, which is 12 in the text; the first casa
    // stays unmarked.
    QString lista = palabras;
    lista.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList ws = lista.contains(QLatin1Char(' ')) ? lista.split(QLatin1Char(' ')) : QStringList{lista};
    QString acumulado, resto = texto;
    qsizetype base = 0;  // where resto starts in texto
    bool hubo = false;
    for (const QString &w : ws) {
        if (w.isEmpty())
            continue;
        const QString restoM = mayusculas(resto), wM = mayusculas(w);
        qsizetype p = restoM.indexOf(wM);
        // The predicate counts positions in the full text, hence base + p. A refused match moves
        // the search on by one character, so an overlapping candidate is still tried.
        while (p >= 0 && !libre(base + p, w.size()))
            p = restoM.indexOf(wM, p + 1);
        // A word that is not found leaves resto and base as they were, so the following words
        // search the same stretch.
        if (p < 0)
            continue;
        acumulado += resto.left(p) + abre + w + cierra;
        resto = resto.mid(p + w.size());
        base += p + w.size();
        hubo = true;
    }
    return hubo ? acumulado + resto : texto;
}

// A character reference: "&amp;", "&#39;", "&#x41;".
const QRegularExpression &referenciaCaracter()
{
    // The closing semicolon is required, so the ampersand in "AT&T" counts as ordinary text.
    static const QRegularExpression r(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
    return r;
}

// Marks may go only where every character is free.
std::function<bool(qsizetype, qsizetype)> dentroDe(const QVector<bool> &libres)
{
    // The vector is captured by value, so the predicate remains usable after the temporary it was
    // built from is gone.
    return [libres](qsizetype desde, qsizetype largo) {
        // A stretch that runs past the end is refused before the vector is indexed.
        if (desde + largo > libres.size())
            return false;
        for (qsizetype k = desde; k < desde + largo; ++k)
            if (!libres[k])
                return false;
        return true;
    };
}

// Every character but those of a character reference.
QVector<bool> fueraDeReferencias(const QString &texto)
{
    // For "a&lt;b" the result is true for the first and last characters and false for the four
    // between them.
    QVector<bool> libres(texto.size(), true);
    QRegularExpressionMatchIterator it = referenciaCaracter().globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype k = m.capturedStart(); k < m.capturedEnd(); ++k)
            libres[k] = false;
    }
    return libres;
}

// Which characters of a page show as text: not tags, comments or character references,
// nor what style, script and title hold.
QVector<bool> textoVisible(const QString &p)
{
    // Everything starts hidden, and one statement at the end of the loop makes a character
    // visible; the other branches just move i past markup. In "<b>Sol</b>" positions 3 to 5 become
    // true.
    const qsizetype n = p.size();
    QVector<bool> visible(n, false);
    static const QRegularExpression etiqueta(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)"));
    qsizetype i = 0;
    while (i < n) {
        if (p[i] == QLatin1Char('<')) {
            if (p.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype fin = p.indexOf(QLatin1String("-->"), i + 4);
                // A comment that is never closed hides the rest of the page.
                i = fin < 0 ? n : fin + 3;
                continue;
            }
            qsizetype fin = p.indexOf(QLatin1Char('>'), i);
            fin = fin < 0 ? n : fin + 1;
            // Anchored at i, so the name read belongs to this tag and not to a later one. The
            // first group is the slash of a closing tag, which must not start a skip of its
            // contents.
            const QRegularExpressionMatch m = etiqueta.match(p, i, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
            const QString nombre = m.hasMatch() ? m.captured(2).toLower() : QString();
            if (m.hasMatch() && m.captured(1).isEmpty()
                && (nombre == QLatin1String("style") || nombre == QLatin1String("script")
                    || nombre == QLatin1String("title"))) {
                // The jump covers the contents as well as the closing tag, whatever its letter
                // case: in "<TITLE>x</title>y" the y alone is visible. Without a closing tag,
                // nothing after this point is.
                const qsizetype cierre = p.indexOf(QLatin1String("</") + nombre, fin, Qt::CaseInsensitive);
                const qsizetype mayor = cierre < 0 ? -1 : p.indexOf(QLatin1Char('>'), cierre);
                fin = mayor < 0 ? n : mayor + 1;
            }
            i = fin;
            continue;
        }
        if (p[i] == QLatin1Char('&')) {
            const QRegularExpressionMatch m = referenciaCaracter().match(p, i, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
            // An ampersand that starts no reference falls through and counts as visible text.
            if (m.hasMatch()) {
                i += m.capturedLength();
                continue;
            }
        }
        visible[i++] = true;
    }
    return visible;
}

}  // namespace

QString PrepararPaginaHTML(const QString &pagina, bool marcar)
{
    QString p = pagina;
    if (marcar) {
        // Only the page's text is marked: a word that also stands in the markup (a style
        // property, an attribute, an entity) leaves the markup whole.
        for (const QString &palabras : indice::PalabrasBuscadas()) {
            // The visible positions are worked out again for each group of words, because the
            // spans inserted for the previous group shift the text and are themselves markup that
            // must not be marked.
            p = marcarPalabras(palabras, p, QString::fromUtf8(Marcas[1]), QStringLiteral("</span>"),
                               dentroDe(textoVisible(p)));
        }
    }
    // Written superscripts and subscripts become markup where they pair up; an unclosed
    // one stays text, as in the record's document.
    for (const QString &m : {QStringLiteral("sup"), QStringLiteral("sub")})
        p = RestauraMarcaBalanceada(
            p, {QStringLiteral("&lt;") + m + QStringLiteral("&gt;"), QLatin1Char('<') + m + QLatin1Char('>')},
            {QStringLiteral("&lt;/") + m + QStringLiteral("&gt;"), QStringLiteral("&lt; /") + m + QStringLiteral("&gt;"),
             QStringLiteral("< /") + m + QLatin1Char('>'), QStringLiteral("</") + m + QLatin1Char('>')},
            QLatin1Char('<') + m + QLatin1Char('>'), QStringLiteral("</") + m + QLatin1Char('>'), Qt::CaseInsensitive);
    // "&amp;" shows as "&" only where that forms no entity: "&amp;lt;" stays as typed.
    static const QRegularExpression amp(QStringLiteral("&amp;(?!#[0-9]+;|#[xX][0-9a-fA-F]+;|[A-Za-z][A-Za-z0-9]*;)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // "R&amp;D" becomes "R&D", while "R&amp;D;" is kept, since the shorter form would read as a
    // reference.
    p.replace(amp, QStringLiteral("&"));
    // Here CRLF is the four letters as written in the page, not the line break constant of that
    // name.
    p.replace(QStringLiteral("CRLF"), QStringLiteral("<br />"));
    return p;
}

// The value comes back unmarked when both field names are given, they differ and the searched one
// is not "libre". A search on "autor" therefore leaves a "titulo" value plain, while an empty name
// on either side lets the marking go ahead.
QString resaltaValor(const QString &palabras, const QString &texto, int estilo, const QString &campoTexto,
                     const QString &campoBuscado, QString &error)
{
    error.clear();
    if (vb::Trim(palabras).isEmpty())
        return texto;
    const QString ct = vb::Trim(campoTexto), cb = vb::Trim(campoBuscado);
    if (!ct.isEmpty() && !cb.isEmpty() && ct != cb && cb != QLatin1String("libre"))
        return texto;
    // A style outside 0 to 3 has no entry in the table, so both tags are empty and no span is
    // added.
    const QString abre = (estilo >= 0 && estilo <= 3) ? QString::fromUtf8(Marcas[estilo]) : QString();
    const QString cierra = (estilo >= 0 && estilo <= 3) ? QStringLiteral("</span>") : QString();
    // A value escaped for a page keeps its character references whole.
    return marcarPalabras(palabras, texto, abre, cierra, dentroDe(fueraDeReferencias(texto)));
}

QString EscapaHTML(const QString &texto)
{
    QString t = texto.toHtmlEscaped();
    // toHtmlEscaped leaves the apostrophe alone, which would end a single-quoted attribute. It is
    // replaced afterwards, because escaping later would turn "&#39;" into "&amp;#39;".
    t.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return t;
}

// predeterminado works both ways: an empty one is filled with "&nbsp;" and the caller keeps that
// value. It is returned without escaping, so it may hold markup, whereas the value is escaped. A
// numeric 0 is not empty and shows as "0".
QString putDataHTML(const QVariant &valor, QString &predeterminado, QString &error)
{
    error.clear();
    if (predeterminado.isEmpty())
        predeterminado = QStringLiteral("&nbsp;");
    if (!valor.isValid() || valor.isNull() || valor.toString().isEmpty())
        return predeterminado;
    return EscapaHTML(valor.toString());
}

QString GeneraTablaHTML(const records::DatosFicha &ficha, const QString &tipo, const QString &estiloTabla,
                        const QString &estiloCelda, const QString &titulos, const QString &columnas, int columnaFormato,
                        bool mostrarProgreso, BarraProgreso *barra)
{
    const bool etiquetas = tipo == QLatin1String("tagmarc");
    const records::Arreglo2D &a = etiquetas ? ficha.etiquetas : ficha.ejemplares;
    if (!a.EsArreglo())
        return QStringLiteral("<table/>");
    // estiloTabla goes inside a single-quoted attribute, so it must not contain an apostrophe.
    QString t = QStringLiteral("<table border=")
                + (estiloTabla.isEmpty() ? QStringLiteral("'0' style='border:1px solid navy;'")
                                         : QStringLiteral("'0' style='") + estiloTabla + QLatin1Char('\''))
                + QStringLiteral(">") + CRLF;
    // Both bounds are inclusive last indexes. The first dimension is the column and the second the
    // row, so cells are read as (c, r).
    const int F = a.UBound1(), R = a.UBound2();
    const QStringList listaTitulos = titulos.isEmpty() ? QStringList() : titulos.split(QLatin1Char(','));
    if (!listaTitulos.isEmpty()) {
        t += QStringLiteral("<tr>");
        for (const QString &c : listaTitulos)
            t += QStringLiteral("<td style='color:white;background-color:#5e799c;") + estiloTabla + QStringLiteral("'>")
                 + c + QStringLiteral("</td>");
        t += QStringLiteral("</tr>");
    }
    QList<int> mostradas;
    for (const QString &c : columnas.split(QLatin1Char(',')))
        mostradas << int(vb::Val(c));
    // columnas takes effect only with two or more titles; otherwise every column is shown. Cells
    // follow the array's order, so columnas "3,0" shows column 0 first, and the titles have to be
    // given in ascending column order to line up.
    const bool filtrar = listaTitulos.size() >= 2;
    if (mostrarProgreso && barra) {
        barra->Visible(true);
        barra->Rango(0, R + 1);
        barra->Valor(0);
    }
    for (int r = 0; r <= R; ++r) {
        t += QStringLiteral("<tr>");
        for (int c = 0; c <= F; ++c) {
            if (filtrar && !mostradas.contains(c))
                continue;
            // Declared inside the loop so that each cell starts with an empty default and gets the
            // non-breaking space.
            QString predeterminado, error;
            QVariant valor = a.Celda(c, r);
            // Applies to column 4 of the first row when that row's tag reads as 8, as "008" does:
            // "a b" becomes "a. b".
            if (etiquetas && r == 0 && c == 4 && a.Celda(records::EtqTag, r).toInt() == 8)
                valor = valor.toString().replace(QLatin1Char(' '), QStringLiteral(". "));
            QString celda = putDataHTML(valor, predeterminado, error);
            // A columnaFormato of 0 means no formatting, so column 0 cannot be chosen. In the
            // chosen column 7 is shown as "007", and text that is not numeric stays as it is.
            if (columnaFormato > 0 && columnaFormato == c && vb::IsNumeric(celda))
                celda = vb::FormatNumero(vb::Val(celda), QStringLiteral("000"));
            // Rows alternate: even ones get the fixed navy border, and estiloCelda reaches the odd
            // ones alone.
            if (r % 2 == 0)
                t += QStringLiteral("<td style='border:1px solid navy;'>") + celda + QStringLiteral("</td>");
            else
                t += QStringLiteral("<td ")
                     + (estiloCelda.isEmpty() ? QStringLiteral(" ")
                                              : QStringLiteral(" style='") + estiloCelda + QLatin1Char('\''))
                     + QStringLiteral(">") + celda + QStringLiteral("</td>");
        }
        t += QStringLiteral("</tr>") + CRLF;
        if (mostrarProgreso && barra)
            barra->Valor(r);
    }
    t += QStringLiteral("</table>") + CRLF;
    if (mostrarProgreso && barra)
        barra->Visible(false);
    return t;
}

}  // namespace q9::search
