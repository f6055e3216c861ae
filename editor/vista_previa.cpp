/*
 * Builds the preview of a record from the rows of the capture worksheet. Ficha_XMLcaptura walks
 * the rows in order and writes one or more XML elements per filled row, applying the punctuation,
 * numbering and joining rules of its tag; GeneraVistaPrevia turns such XML into HTML with the
 * customizable view's template, and AjustaVistaPrevia retouches HTML text. Subfield codes stay in
 * the text while the rules run, because several rules look for them, and are stripped from the
 * finished XML. Heading numbers run through the whole record by way of one shared Contadores.
 */
#include "editor/vista_previa.h"

#include "core/utilidades.h"
#include "core/vb.h"
#include "editor/tag856.h"
#include "records/textos_marc.h"
#include "search/textos_campo.h"
#include "search/textos_tarjeta.h"
#include "search/vistas.h"

#include <QRegularExpression>

namespace q9::editor {

namespace {

using q9::core::vb::CRLF;

// Pads with zeros, so 20 gives "020"; the patterns in ReglasEncabezado rely on the three digits.
QString Tag3(int tag) { return QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0')); }

// The leading m is needed because an XML name cannot start with a digit. Content and attribute are
// inserted as they come, so the caller must have escaped them.
QString Elemento(const QString &tag, const QString &contenido, const QString &atributo = {})
{
    return QStringLiteral("   <m") + tag + atributo + QLatin1Char('>') + contenido + QStringLiteral("</m") + tag
           + QLatin1Char('>') + CRLF;
}

/// An attribute value in double quotes, escaped for XML.
QString AtributoComillas(const QString &valor)
{
    QString v = valor;
    // The ampersand has to go first; later it would also hit the ones in the entities just
    // written, turning "&lt;" into "&amp;lt;".
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    v.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    v.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    v.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return v;
}

/// The date text of tag 260 from the record's fixed-field dates.
QString FechasDatosFijos(const records::DatosFicha &ficha)
{
    // The two dates take 15 characters each, from positions 6 and 21. A numeric second date gets a
    // "c": "1998" and "1999" give "1998, c1999", and "1999" alone gives "c1999". With both blank
    // the result is empty.
    const QString s = ficha.DatosFijos();
    QString d = s.mid(6, 15).trimmed();
    QString e = s.mid(21, 15).trimmed();
    if (!e.isEmpty() && core::vb::IsNumeric(e))
        e = QLatin1Char('c') + e;
    if (!e.isEmpty())
        d = d.isEmpty() ? e : d + QStringLiteral(", ") + e;
    return d;
}

/// From tag 700 on, the lines of a heading are joined: before a Roman numeral of a
/// sequence (the part up to the next ".") with " \ ", else with ". ".
QString UneLineasEncabezado(QString t)
{
    int k = 0;
    while ((k = t.indexOf(CRLF, k)) >= 0) {
        // A break at the very start, or one right after another break, ends the joining and leaves
        // the rest of the text as it is.
        if (k == 0 || t.mid(k - 2, 2) == CRLF)
            break;
        const QString despues = t.mid(k + 2);
        const int punto = despues.indexOf(QLatin1Char('.'));
        if (punto <= 0) {
            k += 2;
            continue;
        }
        const QString n = despues.left(punto);
        const int valor = records::RomanoANumero(n);
        const bool romano = n.size() <= 4 && valor >= 1 && valor <= 19;
        QString antes = t.left(k + 2);
        antes.replace(CRLF, romano ? QStringLiteral(" \\ ") : QStringLiteral(". "));
        if (!romano)
            antes.replace(QStringLiteral(".."), QStringLiteral("."));
        t = antes + despues;
        k = int(antes.size());
    }
    return t;
}

/// Puts `prefijo` before each occurrence of `texto` in `t`.
QString Antepone(const QString &t, const QString &texto, const QString &prefijo)
{
    // Replacing an empty text would insert the prefix between all the characters.
    if (texto.isEmpty())
        return t;
    QString r = t;
    r.replace(texto, prefijo + texto);
    return r;
}

/// The numbered headings (700/701/710/711 with Roman numerals, 610-651 with digits) and
/// the subject headings' subdivisions.
struct Contadores {
    int personales = 0;
    int temas = 0;
};

// Returns the heading with its number in place and advances the counter of its group, even when
// the row already carries a number, so later rows keep their place in the sequence. The search
// text has no "^a", which puts the number after that code: a first 700 "^aGarcía, Juan" becomes
// "^aI. García, Juan. ".
QString ReglasEncabezado(QString t, int tag, Contadores &c)
{
    if (tag >= 700)
        t = UneLineasEncabezado(t);
    t.replace(CRLF + QStringLiteral("^x-"), QStringLiteral(" - "));
    t.replace(CRLF + QStringLiteral("^v-"), QStringLiteral(" - "));
    t.replace(CRLF + QStringLiteral("^z-"), QStringLiteral(" - "));
    t = core::vb::Trim(t);
    if (!t.startsWith(QLatin1Char('.')))
        t += QStringLiteral(". ");
    static const QRegularExpression personal(QStringLiteral("^7[01][01]$"));
    static const QRegularExpression tema(QStringLiteral("^6[1-5][01]$"));
    const QString etiqueta = Tag3(tag);
    if (personal.match(etiqueta).hasMatch()) {
        ++c.personales;
        const QString sinA = QString(t).remove(QStringLiteral("^a"));
        const int punto = sinA.indexOf(QLatin1Char('.'));
        const QString texto = punto < 0 ? sinA : sinA.left(punto + 1);
        if (texto.size() > 3 && !texto.startsWith(QLatin1Char('I')) && !texto.startsWith(QLatin1Char('V'))
            && !texto.startsWith(QLatin1Char('X')))
            t = Antepone(t, texto, core::NumeroARomano(c.personales) + QStringLiteral(". "));
    }
    if (tema.match(etiqueta).hasMatch()) {
        ++c.temas;
        const QString sinA = QString(t).remove(QStringLiteral("^a"));
        const QChar primero = sinA.isEmpty() ? QChar() : sinA.at(0);
        if (!(primero >= QLatin1Char('1') && primero <= QLatin1Char('9')))
            t = Antepone(t, sinA, QString::number(c.temas) + QStringLiteral(". "));
        // For the second subject, "^aHistoria^xMéxico^2lemb" is by now "^a2.
        // Historia^xMéxico^2lemb. "; the codes become hyphens and the cut at the next "^" leaves
        // "^a2. Historia-México". The search starts at 1 so that the leading "^a" is not taken for
        // the cut.
        for (const char *s : {"^x", "^v", "^y", "^z"})
            t.replace(QLatin1String(s), QStringLiteral("-"));
        const int corte = t.indexOf(QLatin1Char('^'), 1);
        if (corte > 0)
            t = t.left(corte);
    }
    return t;
}

QString Limpieza(QString t, int tag)
{
    if (tag == 20 || tag >= 500) {
        t.replace(CRLF + QStringLiteral("^a"), QStringLiteral(" \\ "));
        t.replace(CRLF, QStringLiteral(" "));
        t.replace(QStringLiteral("\\"), QStringLiteral(" \\ "));
    }
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    t.replace(QStringLiteral(" \\ , "), QStringLiteral(", "));
    return t;
}

// The first indicator picks the heading of a contents note; an empty indicator becomes a null
// character and falls to the default, which adds nothing.
QString PrefijoContenido(const QString &indicadores)
{
    switch (indicadores.isEmpty() ? QChar().unicode() : indicadores.at(0).unicode()) {
    case '0': return QStringLiteral("Contenido: ");
    case '1': return QStringLiteral("Contenido incompleto: ");
    case '2': return QStringLiteral("Contenido parcial: ");
    default: return {};
    }
}

// "^a" disappears without a trace because it opens the text; the other listed codes leave a space
// so that the words on either side do not run together.
QString QuitaCodigosSubcampo(QString x)
{
    x.remove(QStringLiteral("^a"));
    for (const char *c :
         {"^b", "^c", "^d", "^e", "^f", "^g", "^h", "^i", "^l", "^n", "^p", "^q", "^t", "^u", "^v", "^x", "^y", "^z"})
        x.replace(QLatin1String(c), QStringLiteral(" "));
    return x;
}

}  // namespace

QString Ficha_XMLcaptura(const records::HojaCaptura &hoja, const records::DatosFicha &ficha)
{
    using search::EscapaTextoXML;
    QString x = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>") + CRLF;
    x += QStringLiteral("<FICHAS><FICHA Numero='%1' bib='%2'>").arg(ficha.ficha_no).arg(ficha.idbiblioteca) + CRLF;
    x += QStringLiteral(" <EXISTENCIAS/>") + CRLF;
    x += QStringLiteral(" <ETIQUETAS>") + CRLF;
    Contadores contadores;
    const int ultima = hoja.CountEtiquetas();
    // CountEtiquetas is used as the index of the last row, so the loop includes it.
    for (int i = 0; i <= ultima; ++i) {
        const int num = hoja.NumEtiqueta(qint16(i));
        const QString tag = Tag3(num);
        const QString valor = hoja.ValorEtiqueta(qint16(i));
        const QString ind = hoja.ValorEtiquetaInd(qint16(i)).trimmed();
        if (valor.trimmed().isEmpty())
            continue;
        if (num == 856) {
            // Each link, read by its subfield codes as the record views read it.
            for (const Liga856 &liga : DecodificaTag856(valor)) {
                const search::LigaVista l = search::VistaLiga856(liga);
                x += Elemento(tag, EscapaTextoXML(l.texto),
                              QStringLiteral(" url=\"") + AtributoComillas(search::NormalizaURL(l.direccion))
                                  + QLatin1Char('"'));
            }
            continue;
        }
        QString t = valor;
        QString v;
        QString titrev;
        if (num == 260) {
            // The place and publisher lose a final stop or comma before the date is added: "México
            // : Porrúa." with date 1998 gives "México : Porrúa, 1998". A row with its own "^c"
            // keeps its date. Without any date t is left empty, and the branch for empty text
            // below writes v instead.
            v = valor.trimmed();
            if (v.endsWith(QLatin1Char('.')) || v.endsWith(QLatin1Char(',')))
                v.chop(1);
            const QString d = FechasDatosFijos(ficha);
            if (v.contains(QLatin1String("^c")))
                t = v;
            else
                t = d.isEmpty() ? QString() : v + QStringLiteral(", ") + d;
        } else if (num == 245) {
            const QString alternativo = hoja.ValorEtiquetaNum(246);
            if (!alternativo.trimmed().isEmpty())
                t = search::AgregaTituloAlternativo(alternativo, t);
            if (ficha.idtipomaterial == 16)
                titrev = EscapaTextoXML(ficha.titulorevista);
        } else if (num > 599 && num < 799) {
            t = ReglasEncabezado(t, num, contadores);
        }
        const QString p = Limpieza(t, num);
        if (p.isEmpty()) {
            x += Elemento(tag, EscapaTextoXML(v));
        } else if (num > 599) {
            for (const QString &pieza : p.split(QLatin1Char('\r')))
                if (!pieza.trimmed().isEmpty())
                    x += Elemento(tag, EscapaTextoXML(pieza));
        } else if (num == 20 || (num >= 500 && num <= 599)) {
            QString c = p;
            if (num == 502) {
                // These codes must be turned into punctuation before the final stripping makes
                // them spaces: "Tesis^cUniversidad,^d1998" becomes "Tesis--Universidad,, 1998",
                // and the doubled comma is then reduced.
                c.replace(QStringLiteral("^c"), QStringLiteral("--"));
                c.replace(QStringLiteral("^d"), QStringLiteral(", "));
                c.replace(QStringLiteral(",,"), QStringLiteral(","));
                c.replace(QStringLiteral("----"), QStringLiteral("--"));
            }
            x += Elemento(tag, (num == 505 ? PrefijoContenido(ind) : QString()) + EscapaTextoXML(c));
        } else if (num == 245 && !titrev.isEmpty()) {
            x += Elemento(tag, EscapaTextoXML(p), QStringLiteral(" titrev='") + titrev + QLatin1Char('\''));
        } else if (num == 400 || num == 440 || num == 490) {
            // Series rows that follow one another share one element under the first row's tag. The
            // inner loop advances i, so the absorbed rows are not written again: "Col. A;1" and
            // "Col. B;2" give "(Col. A ;1. Col. B ;2)".
            QString s = p.trimmed();
            QString agregado;
            while (i + 1 <= ultima) {
                const int siguiente = hoja.NumEtiqueta(qint16(i + 1));
                if (siguiente != 490 && siguiente != 440 && siguiente != 400)
                    break;
                ++i;
                agregado += QStringLiteral(". ") + hoja.ValorEtiqueta(qint16(i));
            }
            s = QLatin1Char('(') + s + agregado + QLatin1Char(')');
            s.replace(QStringLiteral(";;"), QStringLiteral(";"));
            s.replace(QStringLiteral(";"), QStringLiteral(" ;"));
            s.replace(QStringLiteral("  ;"), QStringLiteral(" ;"));
            s.replace(QStringLiteral("  ;"), QStringLiteral(" ;"));
            s.replace(QStringLiteral("  "), QStringLiteral(" "));
            x += Elemento(tag, EscapaTextoXML(s));
        } else if (num == 250) {
            QString e = p.trimmed();
            // A bare number is completed as an edition statement: "2" becomes "2a. ed.".
            if (core::vb::IsNumeric(e))
                e += QStringLiteral("a. ed.");
            x += Elemento(tag, EscapaTextoXML(e));
        } else {
            x += Elemento(tag, EscapaTextoXML(p.trimmed()));
        }
    }
    x += QStringLiteral(" </ETIQUETAS>") + CRLF;
    x += QStringLiteral("</FICHA></FICHAS>") + CRLF;
    return QuitaCodigosSubcampo(x);
}

// If the template cannot be loaded, the error itself comes back as a small page, escaped for HTML.
// Otherwise the record number after a bold tag is labelled: number 123 of library 4 turns "<b>123"
// into "<b>Ficha 123/Bib 4".
QString GeneraVistaPrevia(const QString &xml, const records::DatosFicha &ficha)
{
    QString error;
    const QString xsl = search::PlantillaVista(search::VistaPersonalizable, error);
    if (!error.isEmpty())
        return QStringLiteral("<HTML><BODY><h4>") + error.toHtmlEscaped() + QStringLiteral("</h4></BODY></HTML>");
    QString html = search::parserXML_HTML(xml, xsl, false, error);
    const QString numero = QString::number(ficha.ficha_no);
    html.replace(QStringLiteral("<b>") + numero,
                 QStringLiteral("<b>Ficha ") + numero + QStringLiteral("/Bib ") + QString::number(ficha.idbiblioteca));
    return html;
}

QString AjustaVistaPrevia(QString h, const QString &carpetaVistas)
{
    // With the folder "C:\vistas", "Ruta-logo.gif" becomes "C:/vistas/logo.gif"; an empty folder
    // leaves the "Ruta-" marks in place.
    if (!carpetaVistas.isEmpty()) {
        QString ruta = QString(carpetaVistas).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!ruta.endsWith(QLatin1Char('/')))
            ruta += QLatin1Char('/');
        h.replace(QStringLiteral("Ruta-"), ruta);
    }
    // The pairs run from top to bottom, and the order counts: "ed. --  -- Tema" first becomes
    // "ed.. -- Tema", which the later ".. " pair reduces to "ed. -- Tema".
    const std::pair<const char *, const char *> cambios[] = {
        {"width=\"600em\"", "width=\"440em\""},
        {"<div id=\"ficha\">", "<div id=\"ficha\" style='margin-top:5px;'>"},
        {" --  -- ", ". -- "},
        {".. ", ". "},
        {"((", "("},
        {"))", ")"},
        {"/ /", "/"},
        {"ISBN: ISSN:", "ISSN:"},
    };
    for (const auto &[de, a] : cambios)
        h.replace(QString::fromUtf8(de), QString::fromUtf8(a));
    return h;
}

}  // namespace q9::editor
