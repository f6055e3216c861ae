/*
 * Builds the XML text of a whole record: a block of copies and then one or more elements per MARC
 * tag, named by the tag's digits. Ficha_XML walks the tag table in order; for each tag a
 * DocumentoFicha fetches the text and cuts it into escaped elements, with 856 handled apart by its
 * subfields. The object carries the growing text, the counters and the journal title from tag to
 * tag, so the order of the table matters. Until the end data carets stay doubled to tell them from
 * subfield marks; one last pass over the tag block turns both into the form shown.
 */
#include "search/ficha_xml.h"

#include "core/codigos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "records/texto_etiqueta.h"
#include "records/textos_marc.h"
#include "search/textos_campo.h"
#include "search/textos_tarjeta.h"

#include <QRegularExpression>

#include <utility>

namespace q9::search {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;
// Stands for a line break between entries while a tag text is being worked on; piezas cuts its
// elements at this mark.
const QString Separador = QStringLiteral(" \\ ");

// A failure inside the document's construction, with the step where it happened.
struct FalloXML {
    // Shown after "Línea: " in the message of Ficha_XML.
    int linea;
    QString descripcion;
};

// The text of a tag list out of the record's tag rows. Every text of the document is built
// with its data carets as "^^", marks or not, and shown as one "^" at the end (see vistaDeMarcas).
QString valorTag(const records::DatosFicha &ficha, const QString &lista, bool conCodigos, bool conIndicadores,
                 QString &indicadores, qint16 &contador)
{
    QString l = lista, posiciones;
    const QString t = records::GetValorTagFromArreglo(l, ficha.etiquetas, conCodigos, conIndicadores, indicadores,
                                                      posiciones, contador);
    // Without codes every caret in the text is data, so all are doubled; the final pass would
    // otherwise read "^a" typed inside a title as a mark.
    if (!conCodigos)
        return records::DuplicaCircunflejos(t);
    // A control field keeps its carets bare in the record's text: here they are data too.
    const int tag = lista.toInt();
    // The rebuild applies to a single control tag only. The text is put together again from the
    // rows, with a bare caret before each code and doubled ones in the data, while the indicators
    // and counter of the first call are kept.
    if (lista.size() != 3 || !records::EsCampoControl(tag))
        return t;
    const records::Arreglo2D &a = ficha.etiquetas;
    QString r;
    for (int i = 0; i < a.Filas(); ++i) {
        const QString d = core::vb::Trim(a.Texto(records::EtqDatos, i));
        if (a.Celda(records::EtqTag, i).toInt() == tag && !d.isEmpty())
            r += QLatin1Char('^') + a.Texto(records::EtqSubcampo, i) + records::DuplicaCircunflejos(d);
    }
    return r;
}

// A subject's field text with codes, each subdivision ($v, $x, $y, $z) without the "-"
// (and its blanks) that opens its text before its words ("^x-Historia" and "^x - Historia"
// show "^xHistoria"). A hyphen inside a text ("1939-1945") stays, and so does a subdivision
// of hyphens alone ("^x-").
QString sinGuionDeSubdivision(const QString &texto)
{
    const QVector<qsizetype> marcas = records::MarcasSubcampo(texto);
    QString r;
    // Marks the end of the source already copied. In "^aMéxico^x- Historia" the second mark is at
    // 8 and its data at 10; the text up to 10 is copied, the position jumps to 12, and the tail
    // gives "^aMéxico^xHistoria".
    qsizetype copiado = 0;
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype m = marcas[k];
        // A caret that ends the text has no code after it to look at.
        if (m + 1 >= texto.size() || !QStringView(u"vxyzVXYZ").contains(texto[m + 1]))
            continue;
        const qsizetype fin = k + 1 < marcas.size() ? marcas[k + 1] : texto.size();
        const qsizetype datos = m + 2;
        qsizetype tras = datos;
        while (tras < fin && texto[tras] == QLatin1Char(' '))
            ++tras;
        // A subdivision that is blank, or whose first word has no hyphen before it, is left as it
        // stands.
        if (tras == fin || texto[tras] != QLatin1Char('-'))
            continue;
        while (tras < fin && (texto[tras] == QLatin1Char('-') || texto[tras] == QLatin1Char(' ')))
            ++tras;
        if (!records::TienePalabras(QStringView(texto).sliced(tras, fin - tras)))
            continue;
        r += QStringView(texto).sliced(copiado, datos - copiado);
        copiado = tras;
    }
    // Zero means that nothing was cut, since any cut leaves the position past its mark.
    return copiado == 0 ? texto : r + texto.sliced(copiado);
}

// For a text where neither the indicators nor a numbering shared between tags are needed.
QString valorTag(const records::DatosFicha &ficha, const QString &lista, bool conCodigos)
{
    QString indicadores;
    qint16 contador = 0;
    return valorTag(ficha, lista, conCodigos, false, indicadores, contador);
}

// The plain words of a piece, its carets of data kept as "^^".
QString palabras(QString pieza)
{
    // A piece that starts with a caret comes back with its "^^" read as one.
    const bool leida = vb::Trim(vb::Trim(pieza).replace(CRLF, QStringLiteral(" "))).startsWith(QLatin1Char('^'));
    // When the cleaning has already read "^^" as one caret it is doubled again, so the result
    // obeys the same rule as the other texts until vistaDeMarcas.
    const QString t = records::LimpiaCodigosSubcampo(pieza);
    return leida ? records::DuplicaCircunflejos(t) : t;
}

// The shown form of the tags: "^^" is one caret; outside the MARC view a mark "^a" goes and
// the marks of the codes below become a blank.
QString vistaDeMarcas(const QString &texto, bool marc)
{
    // A code outside this list, or a capital one, keeps its caret and letter even in the table and
    // web views.
    static const QString enBlanco = QStringLiteral("bcdeghlqptuvxyz");
    QString r;
    qsizetype desde = 0;
    // The marks are found first and the doubled carets reduced only in the stretches between them;
    // the other way round, a data caret followed by a letter would pass for a mark.
    // "^aMéxico^xHistoria" becomes "México Historia".
    for (const qsizetype p : records::MarcasSubcampo(texto)) {
        r += records::SinDuplicados(texto.mid(desde, p - desde));
        desde = p;
        const QChar c = p + 1 < texto.size() ? texto[p + 1] : QChar();
        if (marc || p + 1 >= texto.size() || (c != QLatin1Char('a') && !enBlanco.contains(c)))
            continue;
        if (c != QLatin1Char('a'))
            r += QLatin1Char(' ');
        desde = p + 2;
    }
    return r + records::SinDuplicados(texto.mid(desde));
}

// A copy cell: Null (or a column the loader did not read) as "0", trimmed.
QString celda(const records::Arreglo2D &a, int columna, int fila)
{
    const QVariant v = a.Celda(columna, fila);
    // Only Null turns into "0"; an empty text stays empty.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    return vb::Trim(v.toString());
}

// Rewrites a number without its padding, "007" as "7", and gives back anything that is not
// numeric, such as "2 bis", unchanged.
QString comoNumero(const QString &v)
{
    if (!vb::IsNumeric(v))
        return v;
    const double d = vb::Val(v);
    return QString::number(d, 'f', d == qint64(d) ? 0 : -1);
}

// The value goes in as it is, so the caller escapes it. This lets the entity "&#160;" through, and
// the blanks on both sides keep neighbouring attributes apart.
QString atributo(const QString &nombre, const QString &valor)
{
    return QLatin1Char(' ') + nombre + QStringLiteral("='") + valor + QStringLiteral("' ");
}

// One copy line: the attributes of the record's kind.
QString lineaEjemplar(const records::Arreglo2D &a, int fila, bool esRevista)
{
    QString s;
    s += atributo(QStringLiteral("NoAdq"), EscapaAtributoXML(celda(a, 3, fila)));
    s += atributo(QStringLiteral("Biblio"), EscapaAtributoXML(celda(a, 5, fila)));
    // The same column means different things by kind: 14 is the special-issue flag of a journal
    // but the project of other material, and 18 is the project of a journal but the material of
    // the rest.
    if (esRevista) {
        s += atributo(QStringLiteral("Ejemplar"), EscapaAtributoXML(celda(a, 10, fila)));
        s += atributo(QStringLiteral("Vol"), EscapaAtributoXML(comoNumero(celda(a, 11, fila))));
        s += atributo(QStringLiteral("Tomo"), EscapaAtributoXML(celda(a, 12, fila)));
        const QString especial = celda(a, 14, fila);
        // The flag may arrive as a number or as a boolean's text, hence the two spellings
        // accepted.
        const bool si =
            especial == QLatin1String("1") || especial.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        s += atributo(QStringLiteral("Especial"), si ? QStringLiteral("Si") : QStringLiteral("No"));
        // A Null note comes out of celda as "0" and is shown as a non-breaking space; a note that
        // is just "0" looks the same.
        const QString nota = celda(a, 15, fila);
        s += atributo(QStringLiteral("Nota"),
                      nota == QLatin1String("0") ? QStringLiteral("&#160;") : EscapaAtributoXML(nota));
        s += atributo(QStringLiteral("Proyecto"), EscapaAtributoXML(celda(a, 18, fila)));
        s += atributo(QStringLiteral("Material"), EscapaAtributoXML(celda(a, 20, fila)));
    } else {
        s += atributo(QStringLiteral("Accesible"), EscapaAtributoXML(celda(a, 8, fila)));
        s += atributo(QStringLiteral("Ejemplar"), EscapaAtributoXML(celda(a, 10, fila)));
        QString vol = celda(a, 11, fila);
        // The zeros are removed from the text itself because comoNumero leaves mixed values alone:
        // "03 bis" becomes "3 bis". A volume of zeros only would end up empty and is put back as
        // "0".
        while (vol.startsWith(QLatin1Char('0')))
            vol.remove(0, 1);
        if (vol.isEmpty())
            vol = QStringLiteral("0");
        s += atributo(QStringLiteral("Vol"), EscapaAtributoXML(comoNumero(vol)));
        s += atributo(QStringLiteral("Tomo"), EscapaAtributoXML(celda(a, 12, fila)));
        s += QStringLiteral(" Especial='&#160;' ");
        s += QStringLiteral(" Nota='&#160;' ");
        s += atributo(QStringLiteral("Proyecto"), EscapaAtributoXML(celda(a, 14, fila)));
        s += atributo(QStringLiteral("Material"), EscapaAtributoXML(celda(a, 18, fila)));
    }
    return QStringLiteral("   <EJEMPLAR ") + vb::Trim(s) + QStringLiteral("/>") + CRLF;
}

// The copies block.
void escribirEjemplares(QString &xml, const records::DatosFicha &ficha, bool &mostrarProgreso, bool sinEjemplares)
{
    // Copies left out on request give a self-closed element, while a record with none gives an
    // open and a close with nothing between.
    if (sinEjemplares) {
        xml += QStringLiteral(" <EXISTENCIAS/>") + CRLF;
        return;
    }
    xml += QStringLiteral(" <EXISTENCIAS>") + CRLF;
    const records::Arreglo2D &a = ficha.ejemplares;
    if (!a.EsNulo()) {
        // The exception leaves the half-built document and is caught in Ficha_XML, which shows the
        // message and returns an empty text.
        if (!a.EsArreglo())
            throw FalloXML{2, QStringLiteral("Type mismatch")};
        const bool sinFilas = a.Filas() == 0 || (a.Filas() == 1 && a.FilaSinEjemplar(0));
        if (!sinFilas) {
            // The flag belongs to the caller, so a record with copies switches the progress bar
            // off here for the whole document and for the caller as well.
            mostrarProgreso = false;
            const bool revista = ficha.idtipomaterial == core::TipoMaterialRevista;
            for (int r = 0; r < a.Filas(); ++r)
                xml += lineaEjemplar(a, r, revista);
        }
    }
    xml += QStringLiteral(" </EXISTENCIAS>") + CRLF;
}

// The document of one call: the working values of the tag loop.
class DocumentoFicha {
public:
    DocumentoFicha(const records::DatosFicha &ficha, int vista) : m_ficha(ficha), m_vista(vista) {}

    void Etiqueta(const QString &T);
    void ExtrasAnalitica();
    // Ficha_XML writes the header, the copies and the closing tags into this same text, around
    // what the tag methods append.
    QString &Texto() { return m_xml; }

private:
    // Expects a value already escaped; the element takes its name from m_digitos, which must be
    // set beforehand.
    void emitir(const QString &valor) { m_xml += abre() + valor + cierra() + CRLF; }
    QString abre() const { return QStringLiteral("   <m") + m_digitos + QLatin1Char('>'); }
    QString cierra() const { return QStringLiteral("</m") + m_digitos + QLatin1Char('>'); }
    void escribir856();
    void piezas(QString texto, const QString &indicadores);

    // Held by reference: the record has to outlive the object.
    const records::DatosFicha &m_ficha;
    const int m_vista;
    QString m_xml;
    QString m_digitos;
    int m_tag = 0;
    // Passed through the calls for the heading tags so that their numbering runs on from one tag
    // to the next; Etiqueta sets it back to zero at 600 and at 700.
    qint16 m_contadorEncabezados = 0;
    // Number of the last subject that piezas numbered; it runs on over all the subject tags of the
    // document.
    qint16 m_contadorTemas = 0;
    // Journal title of an analytic record, escaped when it is stored at tag 245 and written as an
    // attribute of that element.
    QString m_tituloRevista;
};

bool esAnalitica(const records::DatosFicha &f) { return f.idtipomaterial == core::TipoMaterialAnalitica; }

void DocumentoFicha::Etiqueta(const QString &T)
{
    m_digitos = T;
    m_tag = int(vb::Val(T));
    if (m_tag == 856) {
        escribir856();
        return;
    }
    // The tags 330 to 339 appear in the MARC view alone.
    if (vb::Like(T, QStringLiteral("33[0-9]")) && m_vista != XMLMARC)
        return;
    // The patterns take in 700, 701, 710 and 711, and subjects such as 600, 611, 630, 650 and 651,
    // but not 655.
    const bool encabezado = vb::Like(T, QStringLiteral("7[01][01]")) || vb::Like(T, QStringLiteral("6[0-5][013]"));
    QString indicadores, texto;
    if (m_vista == XMLMARC) {
        qint16 contador = 0;
        texto = valorTag(m_ficha, T, true, true, indicadores, contador);
        // The indicators go in front of the coded text, so a 245 reads "10 ^a..." before it is cut
        // into pieces.
        if (!vb::Trim(indicadores).isEmpty())
            texto = vb::Trim(indicadores) + QLatin1Char(' ') + texto;
    } else {
        if (encabezado) {
            // Subjects and added entries are numbered apart, each group from its first tag; this
            // relies on 600 and 700 coming before the other tags of their group in the table.
            if (m_tag == 600 || m_tag == 700)
                m_contadorEncabezados = 0;
            texto = valorTag(m_ficha, T, false, true, indicadores, m_contadorEncabezados);
        } else {
            qint16 contador = 0;
            texto = valorTag(m_ficha, T, false, true, indicadores, contador);
            const QString fecha1 = vb::Trim(m_ficha.fecha1);
            // The year is added only when it is a positive number the imprint does not show yet.
            if (m_tag == 260 && !fecha1.isEmpty() && !texto.contains(fecha1) && vb::Val(fecha1) > 0) {
                // Without an imprint the year stands alone; one ending in its comma takes no other.
                const QString t = vb::Trim(texto);
                texto = t.isEmpty()        ? fecha1
                        : t.endsWith(u',') ? t + QLatin1Char(' ') + fecha1
                                           : t + QStringLiteral(", ") + fecha1;
            }
        }
        texto = vb::Trim(texto);
        if (m_vista == XMLWeb && encabezado) {
            // The closing break is removed first, as the test for a final point would otherwise
            // see the break and not the last letter.
            if (texto.endsWith(CRLF))
                texto.chop(2);
            texto = vb::Trim(texto);
            if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('.')))
                texto += QLatin1Char('.');
        }
    }
    indicadores = vb::Trim(indicadores);
    // A tag with no text writes nothing, so the table can list tags the record does not hold.
    if (vb::Trim(texto).isEmpty())
        return;
    piezas(texto, indicadores);
}

// Each 856 field of the record as its rows keep it: the indicators of its first row and its
// subfields in stored order (a line break of the data as a blank). A field ends where the
// next row's occurrence number changes or its position goes back.
struct Campo856 {
    QString indicadores;
    QVector<Subcampo> subcampos;
};

QVector<Campo856> campos856(const records::DatosFicha &ficha, bool conArchivo)
{
    const records::Arreglo2D &a = ficha.etiquetas;
    QVector<Campo856> campos;
    for (const Fila856 &f : Filas856(ficha)) {
        // The rows are appended to the last field opened, so the first row that Filas856 gives
        // must be one that opens a field.
        if (f.abre)
            campos.append({f.indicadores, {}});
        QString d = vb::Trim(a.Texto(records::EtqDatos, f.fila));
        const QChar c = f.codigo;
        // A drive path opens as a file in the web view; the other views show it bare.
        if (c.toLower() == u'u' && vb::Like(d.left(3), QStringLiteral("[a-zA-z]:\\")))
            d = QStringLiteral("file:///") + d;
        // Takes the prefix out wherever it stands and in any case, so a path stored with it is
        // shown bare too.
        if (!conArchivo)
            d.remove(QStringLiteral("file:///"), Qt::CaseInsensitive);
        campos.last().subcampos.append({c, vb::Trim(d.replace(CRLF, QStringLiteral(" ")))});
    }
    return campos;
}

// The 856 elements, read by the subfield codes of each field. The table and web views give
// one element per link: its text (its address when it has none), opening its address. The
// MARC view gives each field whole, with its codes, opening its address; a field with more
// than one address is cut before each further "^u".
void DocumentoFicha::escribir856()
{
    // The text must arrive with its data carets doubled. The address is doubled here, because the
    // final pass runs over attributes as well as texts.
    const auto elemento = [&](const QString &direccion, const QString &texto, bool conDireccion) {
        m_xml += QStringLiteral("   <m856")
                 + (conDireccion ? QStringLiteral(" url=\"")
                                       + EscapaAtributoXML(records::DuplicaCircunflejos(direccion)) + QLatin1Char('"')
                                 : QString())
                 + QLatin1Char('>') + EscapaTextoXML(texto) + QStringLiteral("</m856>") + CRLF;
    };
    for (const Campo856 &campo : campos856(m_ficha, m_vista == XMLWeb)) {
        // One field can give several elements here, one for each link that LigasTag856 finds among
        // its subfields.
        if (m_vista != XMLMARC) {
            for (const Liga856 &liga : LigasTag856(campo.subcampos)) {
                const LigaVista l = VistaLiga856(liga);
                elemento(NormalizaURL(l.direccion), records::DuplicaCircunflejos(l.texto), true);
            }
            continue;
        }
        // The first "u" stays in the opening part and each later one starts another: codes 3, u,
        // z, u give the parts "3 u z" and "u".
        QVector<QVector<Subcampo>> partes(1);
        bool conDireccion = false;
        for (const Subcampo &s : campo.subcampos) {
            if (s.codigo.toLower() == u'u' && std::exchange(conDireccion, true))
                partes.append(QVector<Subcampo>());
            partes.last().append(s);
        }
        for (const QVector<Subcampo> &parte : partes) {
            QString texto;
            for (const Subcampo &s : parte)
                texto += QStringLiteral("^") + s.codigo + records::DuplicaCircunflejos(s.datos);
            // The indicators are repeated before each part, since every part becomes an element of
            // its own.
            if (!campo.indicadores.isEmpty())
                texto = campo.indicadores + QLatin1Char(' ') + texto;
            const QVector<Liga856> ligas = LigasTag856(parte);
            // A part without an address is still written, without the url attribute.
            elemento(ligas.isEmpty() ? QString() : ligas.first().url, texto, !ligas.isEmpty());
        }
    }
}

// The edition form of a 250 that starts with its number: "2 rev." gives "2a. ed. rev.".
QString formaEdicion(const QString &t)
{
    // Only one or two digits followed by a blank count as an edition number: "10 aum." gives "10a.
    // ed. aum.", while "2a. ed." and a bare "2" come back unchanged.
    auto digito = [&](int i) { return i < t.size() && t[i].isDigit(); };
    if (digito(0) && digito(1) && t.size() > 2 && t[2] == QLatin1Char(' '))
        return t.left(2) + QStringLiteral("a. ed.") + t.mid(2);
    if (digito(0) && t.size() > 1 && t[1] == QLatin1Char(' '))
        return t.left(1) + QStringLiteral("a. ed.") + t.mid(1);
    return t;
}

// The first indicator chooses the label; with another value or none the contents note goes without
// one.
QString etiquetaContenido(int tag, const QString &indicadores)
{
    if (tag != 505)
        return {};
    switch (indicadores.isEmpty() ? 0 : indicadores[0].unicode()) {
    case '0': return QStringLiteral("Contenido: ");
    case '1': return QStringLiteral("Contenido incompleto: ");
    case '2': return QStringLiteral("Contenido parcial: ");
    default: return {};
    }
}

// The piece loop of one tag: a tag text becomes one or more elements.
void DocumentoFicha::piezas(QString texto, const QString &indicadores)
{
    // The series tags are written from this untouched copy and not from the pieces.
    const QString textoEtiqueta = texto;
    const int tag = m_tag;
    QString resto = texto, pieza;
    // Each pass takes a piece off resto or empties it, which is what ends the loop. What remains
    // in texto afterwards is written once more below, so the branches that have already written
    // their piece clear it.
    while (!resto.isEmpty()) {
        if (tag == 245) {
            // The alternative title is joined before the cut. The branch for 245 empties resto, so
            // it is added on one pass only.
            const QString alternativo = valorTag(m_ficha, QStringLiteral("246"), false);
            if (!alternativo.isEmpty())
                resto = AgregaTituloAlternativo(alternativo, resto);
            if (esAnalitica(m_ficha))
                m_tituloRevista = EscapaTextoXML(records::DuplicaCircunflejos(m_ficha.titulorevista));
        }
        if (tag >= 600 && tag <= 798) {
            if (!core::config().ActualizacionTag773.isEmpty() && esAnalitica(m_ficha) && tag == 773) {
                // The whole 773 once, on the first pass only.
                if (!vb::Trim(texto).isEmpty())
                    emitir(EscapaTextoXML(texto));
            } else if (tag >= 700) {
                const QString t = resto;
                resto.clear();
                // Headings outside the MARC view are rebuilt in texto from their "^a" parts, and
                // resto stays empty. The pass then finds no piece, and the element is written
                // after the loop.
                if (vb::Like(m_digitos, QStringLiteral("7[01][01]")) && m_vista != XMLMARC) {
                    QStringList partes = records::CortaEnMarca(t, u'a', Qt::CaseInsensitive);
                    // What precedes the first mark is dropped; a text without marks comes as a
                    // single part and is kept whole.
                    if (partes.size() > 1)
                        partes.removeFirst();
                    texto.clear();
                    for (QString parte : partes) {
                        parte = vb::Trim(parte);
                        parte = vb::Trim(palabras(parte));
                        parte.remove(CRLF);
                        texto += QLatin1Char(' ') + parte;
                    }
                    if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('.')) && !texto.endsWith(QLatin1Char(',')))
                        texto += QLatin1Char('.');
                } else {
                    texto = t;
                    texto.replace(QStringLiteral(",") + CRLF, QStringLiteral(", "));
                    resto = texto;
                    resto.replace(QStringLiteral(",,"), QStringLiteral(","));
                    resto.replace(QStringLiteral(",") + CRLF + QStringLiteral(","), QStringLiteral(",") + CRLF);
                    resto.replace(QStringLiteral(", \\"), QStringLiteral(", "));
                }
            }
            // A line that opens with a hyphen continues the one before it. This must precede the
            // next replacement, which would turn its break into a cut between elements.
            resto.replace(CRLF + QStringLiteral("-"), QStringLiteral(" - "));
            // 700 and 710 keep their breaks, so they are not cut into several elements by line.
            if (tag != 700 && tag != 710)
                resto.replace(CRLF, Separador);
        }
        // Joins repeated "^a" entries of a note into one text, which the MARC branch below cuts at
        // the marks.
        if (tag >= 500 && tag <= 599)
            resto.replace(CRLF + QStringLiteral("^a"), QStringLiteral("^a"));
        resto.replace(QStringLiteral("  "), QStringLiteral(" "));
        // An entry that starts with a comma is rejoined to the one before it instead of becoming
        // an element.
        resto.replace(QStringLiteral(" \\ , "), QStringLiteral(", "));
        if (tag >= 600 && tag <= 651) {
            // The text is read again with its codes, because the replacements above have altered
            // the first one, and the indicators are put back in front.
            if (m_vista == XMLMARC) {
                QString sinIndicadores;
                qint16 contador = 0;
                pieza = indicadores + QLatin1Char(' ')
                        + valorTag(m_ficha, m_digitos, true, false, sinIndicadores, contador);
            } else {
                pieza = resto;
                // A subject with a point anywhere is left unnumbered. The headings of the web view
                // already end in one, so the numbers appear on those of the table view that lack
                // it, as "1. Historia".
                if (!pieza.contains(QLatin1Char('.')))
                    pieza = QString::number(++m_contadorTemas) + QStringLiteral(". ") + pieza;
            }
            resto.clear();
        } else {
            const int p = resto.indexOf(Separador);
            pieza = p >= 0 ? resto.left(p) : resto;
            resto = p >= 0 ? resto.mid(p + Separador.size()) : QString();
        }
        if (pieza.isEmpty())
            continue;
        if (tag >= 600) {
            // Marks are found only in texts read with codes, since valorTag doubles every caret in
            // the others; those leave here as a single element.
            if (records::PosicionMarca(pieza, u'a') < 0) {
                emitir(EscapaTextoXML(vb::Trim(pieza)));
            } else {
                pieza.remove(CRLF);
                if (tag == 650 || tag == 651)
                    pieza = sinGuionDeSubdivision(pieza);
                // The escaping is done on the whole piece before the cut, so each part can be
                // written directly. Part 0 is what precedes the first "^a" and is not written;
                // each later part is one occurrence, and its number k is passed on to
                // ValorSubcampoFicha for the prefix.
                const QStringList partes =
                    records::CortaEnMarca(vb::Trim(EscapaTextoXML(pieza)), u'a', Qt::CaseInsensitive);
                for (int k = 1; k < partes.size(); ++k)
                    emitir(ValorSubcampoFicha(m_ficha, qint16(tag), QStringLiteral("a"), qint16(k))
                           + QStringLiteral(" ^a") + vb::Trim(partes[k]));
            }
            // Without this the whole tag text would be written a second time after the loop.
            texto.clear();
            continue;
        }
        if (tag == 20 || (tag >= 500 && tag <= 599)) {
            const QString etiqueta = etiquetaContenido(tag, indicadores);
            texto = etiqueta;
            pieza = EscapaTextoXML(pieza);
            if (m_vista == XMLMARC) {
                const QString ind = pieza.left(2);
                const QString cuerpo = vb::Trim(pieza.mid(2));
                const QStringList partes = records::CortaEnMarca(cuerpo, u'a', Qt::CaseInsensitive);
                if (partes.size() > 1) {
                    for (int k = 1; k < partes.size(); ++k)
                        emitir(ind + QStringLiteral(" ^a") + etiqueta + partes[k]);
                } else {
                    emitir(ind + QLatin1Char(' ') + cuerpo);
                }
                continue;
            }
            QString s = etiqueta + pieza;
            s.replace(QStringLiteral("CRLF"), cierra() + CRLF + abre());
            emitir(s);
            texto.clear();
            continue;
        }
        // Written without abre, which has no room for the attribute. The title and whatever was
        // cut from it go into one element.
        if (tag == 245 && !m_tituloRevista.isEmpty()) {
            m_xml += QStringLiteral("   <m") + m_digitos + QStringLiteral(" titrev='") + m_tituloRevista
                     + QStringLiteral("'>") + EscapaTextoXML(pieza + resto) + cierra() + CRLF;
        } else {
            if (tag == 400 || tag == 440 || tag == 490) {
                texto = textoEtiqueta;
                // The steps leave one blank before each semicolon: "Letras; 3" and "Letras ; 3"
                // both give "Letras ; 3". The MARC view keeps the stored punctuation.
                if (m_vista != XMLMARC) {
                    texto.replace(QStringLiteral(";;"), QStringLiteral(" ;"));
                    texto.replace(QStringLiteral(";"), QStringLiteral(" ;"));
                    texto.replace(QStringLiteral("  ;"), QStringLiteral(" ;"));
                    texto.replace(QStringLiteral("  ;"), QStringLiteral(" ;"));
                }
            } else if (tag == 250) {
                texto = formaEdicion(vb::Trim(pieza) + resto);
            } else {
                texto = pieza + resto;
            }
            emitir(EscapaTextoXML(texto));
        }
        texto.clear();
        // Ends the loop: the tags of this branch give a single element, with pieza and resto
        // already joined.
        resto.clear();
        pieza.clear();
    }
    if (!vb::Trim(texto).isEmpty())
        emitir(EscapaTextoXML(texto));
}

void DocumentoFicha::ExtrasAnalitica()
{
    // All that emitir writes from here on is named m240, whichever tag the text came from.
    m_digitos = QStringLiteral("240");
    if (core::config().ActualizacionTag773.isEmpty()) {
        // The text of 999 comes first. Failing that, and only if the tag walk wrote no m240, the
        // record's 240 is used and then its volume statement; the test reads the finished text, so
        // this method has to follow the walk.
        const QString t999 = valorTag(m_ficha, QStringLiteral("999"), false);
        if (!t999.isEmpty()) {
            emitir(EscapaTextoXML(t999));
        } else if (!m_xml.contains(QStringLiteral("<m240>"))) {
            const QString t240 = valorTag(m_ficha, QStringLiteral("240"), false);
            if (!t240.isEmpty())
                emitir(EscapaTextoXML(t240));
            else if (!m_ficha.volnum.isEmpty())
                emitir(EscapaTextoXML(records::DuplicaCircunflejos(m_ficha.volnum)));
        }
    }
    // The journal's number is written whatever the setting for tag 773.
    if (!m_ficha.isbn.isEmpty())
        m_xml += QStringLiteral("   <m022>ISSN: ") + EscapaTextoXML(records::DuplicaCircunflejos(m_ficha.isbn))
                 + QStringLiteral("</m022>") + CRLF;
}

}  // namespace

QString Ficha_XML(const records::DatosFicha &ficha, bool &mostrarProgreso, BarraProgreso *barra, bool sinEjemplares,
                  int vista)
{
    try {
        DocumentoFicha doc(ficha, vista);
        QString &xml = doc.Texto();
        xml = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>") + CRLF + QStringLiteral("<FICHAS>") + CRLF
              + QStringLiteral("<FICHA Numero='") + QString::number(ficha.ficha_no) + QStringLiteral("'>") + CRLF;
        // Comes before the bar is set up, because it may clear mostrarProgreso. It also holds the
        // one throw, so a failure does not leave the bar showing.
        escribirEjemplares(xml, ficha, mostrarProgreso, sinEjemplares);
        // Remembers where the tags begin: the copies were written without doubled carets and must
        // stay out of the final pass.
        const qsizetype etiquetas = xml.size();
        xml += QStringLiteral(" <ETIQUETAS>") + CRLF;
        QStringList tabla = records::TablaTagsMARC();
        if (tabla.isEmpty())
            tabla = records::OrdenTagsMARC();
        if (barra && mostrarProgreso) {
            barra->Rango(0, int(tabla.size()) - 1);
            barra->Valor(0);
        }
        for (int i = 0; i < tabla.size(); ++i) {
            doc.Etiqueta(vb::Trim(tabla[i]));
            if (barra && mostrarProgreso)
                barra->Valor(i);
        }
        if (esAnalitica(ficha))
            doc.ExtrasAnalitica();
        xml += QStringLiteral(" </ETIQUETAS>") + CRLF + QStringLiteral("</FICHA>") + CRLF + QStringLiteral("</FICHAS>")
               + CRLF;
        // Runs once all the tag elements are in place, as every one of them was written with data
        // carets doubled.
        xml = xml.left(etiquetas) + vistaDeMarcas(xml.mid(etiquetas), vista == XMLMARC);
        // Removes the point added after a closing comma: the web heading "Pérez, Juan," became
        // "Pérez, Juan,." and is shown with its comma alone. The replacement covers the whole
        // document, copies included.
        xml.replace(QStringLiteral(",."), QStringLiteral(","));
        if (barra && mostrarProgreso) {
            barra->Valor(0);
            barra->Visible(false);
        }
        return xml;
    } catch (const FalloXML &f) {
        // The caller learns of the failure only from the empty text, after the user has seen the
        // message.
        core::dialogos().Mensaje(QStringLiteral("No se pudo generar la vista porque ocurrió el error: 13") + CRLF
                                     + QStringLiteral("Línea: ") + QString::number(f.linea) + CRLF + f.descripcion,
                                 core::Botones::Aceptar, core::Icono::Critico, QStringLiteral("Error [Ficha_XML]"));
        return {};
    }
}

}  // namespace q9::search
