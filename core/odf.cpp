/*
 * Writes the XML parts of an OpenDocument text and packs them into a ZIP archive built by hand,
 * without compression. The part writers share one QXmlStreamWriter: AbrirParteODF opens the root
 * and leaves it open, the other helpers add elements inside it, and the caller closes it, as
 * EstilosODF does. PaqueteODF then takes finished parts as bytes and adds them one by one to two
 * growing buffers, the local records and the central directory. Archivo joins the two, and the
 * recorded offsets hold only because the local records come first.
 */
#include "core/odf.h"

#include <QXmlStreamWriter>
#include <QtEndian>

#include <array>

namespace q9::core {

namespace {

// The paths listed must match the entry names PaqueteODF uses. The "/" entry gives the type of the
// whole package and repeats the text of its mimetype entry.
const QByteArray Manifiesto =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                      "manifest:version=\"1.2\">\n"
                      " <manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument.text\" "
                      "manifest:full-path=\"/\"/>\n"
                      " <manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>\n"
                      " <manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"styles.xml\"/>\n"
                      "</manifest:manifest>\n");

// The CRC-32 that ZIP uses, taken a byte at a time through a table built on the first call. The
// ASCII text "123456789" gives 0xCBF43926; empty data gives 0.
quint32 Crc32(const QByteArray &datos)
{
    static const std::array<quint32, 256> tabla = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : datos)
        c = tabla[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ZIP numbers are little-endian on every platform, so the bytes are set explicitly: 0x04034b50
// comes out as 50 4B 03 04, which starts with "PK".
void E16(QByteArray &d, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    d.append(b, 2);
}
void E32(QByteArray &d, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    d.append(b, 4);
}

// A stored entry: its local record, appended to `locales`, and its central record.
QByteArray EntradaGuardada(const QByteArray &nombre, const QByteArray &datos, QByteArray &locales)
{
    const quint32 crc = Crc32(datos);
    // Taken before anything is appended, so it is the position where this entry's local record
    // starts; the central record points back to it.
    const auto offset = quint32(locales.size());
    // The 26 bytes that the local and central records have in common, in the same order. The size
    // is written twice because a stored entry's compressed and real sizes are equal.
    auto cabecera = [&](QByteArray &d) {
        E16(d, 20);    // version needed
        E16(d, 0);     // flags
        E16(d, 0);     // stored
        E16(d, 0);     // time
        // The date packs years since 1980, month and day as year * 512 + month * 32 + day: 0 + 32
        // + 1 = 0x21. With a fixed date and time, the same parts give the same bytes.
        E16(d, 0x21);  // date: 1980-01-01
        E32(d, crc);
        E32(d, quint32(datos.size()));
        E32(d, quint32(datos.size()));
        E16(d, quint16(nombre.size()));
        E16(d, 0);  // extra
    };
    // Signature and shared fields make 30 bytes, then come the name and the data. For the first
    // entry, "mimetype" (8 letters), the data starts at byte 38.
    E32(locales, 0x04034b50);
    cabecera(locales);
    locales += nombre;
    locales += datos;
    QByteArray central;
    E32(central, 0x02014b50);
    E16(central, 20);  // version made by
    cabecera(central);
    E16(central, 0);  // comment
    E16(central, 0);  // disk
    E16(central, 0);  // internal attributes
    E32(central, 0);  // external attributes
    E32(central, offset);
    central += nombre;
    return central;
}

// The archive: the local entries, the central directory and its end record.
QByteArray Archivo(const QByteArray &locales, const QByteArray &centrales, int entradas)
{
    QByteArray r = locales;
    const auto inicioCentral = quint32(r.size());
    r += centrales;
    // The end record, 22 bytes without a comment, by which readers find the directory. The two
    // zeros are disk numbers, and the entry count goes in twice: for this disk and in total.
    E32(r, 0x06054b50);
    E16(r, 0);
    E16(r, 0);
    E16(r, quint16(entradas));
    E16(r, quint16(entradas));
    E32(r, quint32(centrales.size()));
    E32(r, inicioCentral);
    E16(r, 0);
    return r;
}

}  // namespace

void AbrirParteODF(QXmlStreamWriter &x, const QString &raiz)
{
    x.writeStartDocument();
    // Namespaces written before the start element are declared on it, so the root carries them all
    // and the elements inside reuse these prefixes.
    x.writeNamespace(odf::Office, QStringLiteral("office"));
    x.writeNamespace(odf::Style, QStringLiteral("style"));
    x.writeNamespace(odf::Text, QStringLiteral("text"));
    x.writeNamespace(odf::Fo, QStringLiteral("fo"));
    x.writeNamespace(odf::Svg, QStringLiteral("svg"));
    x.writeNamespace(odf::Table, QStringLiteral("table"));
    x.writeStartElement(odf::Office, raiz);
    x.writeAttribute(odf::Office, QStringLiteral("version"), QStringLiteral("1.2"));
}

// Splits the text into plain stretches and runs of blanks. A single blank after another character
// stays a character; blanks at the start, or after a first blank, become one text:s element, with
// a count when there are several. "a", three blanks and "b" give "a ", text:s with c="2", and "b".
void TextoODF(QXmlStreamWriter &x, const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size()) {
        if (texto[i] == QLatin1Char(' ') && (i == 0 || texto[i - 1] == QLatin1Char(' '))) {
            qsizetype n = 0;
            while (i + n < texto.size() && texto[i + n] == QLatin1Char(' '))
                ++n;
            x.writeEmptyElement(odf::Text, QStringLiteral("s"));
            if (n > 1)
                x.writeAttribute(odf::Text, QStringLiteral("c"), QString::number(n));
            i += n;
            continue;
        }
        // Starting at i + 1 takes at least one character each time, so the loop moves on, and
        // keeps texto[j - 1] within the text.
        qsizetype j = i + 1;
        while (j < texto.size() && !(texto[j] == QLatin1Char(' ') && texto[j - 1] == QLatin1Char(' ')))
            ++j;
        x.writeCharacters(texto.mid(i, j - i));
        i = j;
    }
}

void ParrafoODF(QXmlStreamWriter &x, const QString &estilo, const QString &texto)
{
    x.writeStartElement(odf::Text, QStringLiteral("p"));
    x.writeAttribute(odf::Text, QStringLiteral("style-name"), estilo);
    TextoODF(x, texto);
    x.writeEndElement();
}

void FuenteODF(QXmlStreamWriter &x, const QString &nombre, const QString &familia, const QString &generica)
{
    x.writeEmptyElement(odf::Style, QStringLiteral("font-face"));
    x.writeAttribute(odf::Style, QStringLiteral("name"), nombre);
    // The quotes keep a family name with blanks in it together as one name.
    x.writeAttribute(odf::Svg, QStringLiteral("font-family"), QLatin1Char('\'') + familia + QLatin1Char('\''));
    if (!generica.isEmpty())
        x.writeAttribute(odf::Style, QStringLiteral("font-family-generic"), generica);
    x.writeAttribute(odf::Style, QStringLiteral("font-pitch"), QStringLiteral("variable"));
}

// Attributes left out are inherited from the parent style or the defaults. The element is written
// even when it has none.
void PropiedadesTextoODF(QXmlStreamWriter &x, const QString &fuente, double puntos, bool negrita, bool cursiva)
{
    x.writeEmptyElement(odf::Style, QStringLiteral("text-properties"));
    if (!fuente.isEmpty())
        x.writeAttribute(odf::Style, QStringLiteral("font-name"), fuente);
    if (puntos > 0)
        x.writeAttribute(odf::Fo, QStringLiteral("font-size"), QString::number(puntos) + QStringLiteral("pt"));
    if (negrita)
        x.writeAttribute(odf::Fo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    if (cursiva)
        x.writeAttribute(odf::Fo, QStringLiteral("font-style"), QStringLiteral("italic"));
}

QByteArray EstilosODF(const PaginaODF &p, const EncabezadoODF &e)
{
    using namespace odf;
    auto pt = [](double puntos) { return QString::number(puntos) + QStringLiteral("pt"); };
    const bool conEncabezado = !e.lineas.isEmpty();
    QByteArray r;
    QXmlStreamWriter x(&r);
    AbrirParteODF(x, QStringLiteral("document-styles"));
    if (conEncabezado) {
        // The order of the blocks is fixed by the format: fonts, automatic styles, master styles.
        // The header's font is declared under its own family name, so the style below can refer to
        // it by e.fuente.
        x.writeStartElement(Office, QStringLiteral("font-face-decls"));
        FuenteODF(x, e.fuente, e.fuente);
        x.writeEndElement();
    }
    x.writeStartElement(Office, QStringLiteral("automatic-styles"));
    x.writeStartElement(Style, QStringLiteral("page-layout"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("pm1"));
    x.writeEmptyElement(Style, QStringLiteral("page-layout-properties"));
    x.writeAttribute(Fo, QStringLiteral("page-width"), pt(p.ancho));
    x.writeAttribute(Fo, QStringLiteral("page-height"), pt(p.alto));
    // Only the strict comparison gives landscape: 792 by 612 does, a square page is portrait.
    x.writeAttribute(Style, QStringLiteral("print-orientation"),
                     p.ancho > p.alto ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    x.writeAttribute(Fo, QStringLiteral("margin-top"), pt(p.margenArriba));
    x.writeAttribute(Fo, QStringLiteral("margin-bottom"), pt(p.margenAbajo));
    x.writeAttribute(Fo, QStringLiteral("margin-left"), pt(p.margenIzquierdo));
    x.writeAttribute(Fo, QStringLiteral("margin-right"), pt(p.margenDerecho));
    x.writeEndElement();
    if (conEncabezado) {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Encabezado"));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
        x.writeEmptyElement(Style, QStringLiteral("paragraph-properties"));
        x.writeAttribute(Fo, QStringLiteral("text-align"), QStringLiteral("end"));
        PropiedadesTextoODF(x, e.fuente, e.puntos);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeStartElement(Office, QStringLiteral("master-styles"));
    x.writeStartElement(Style, QStringLiteral("master-page"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Standard"));
    // Must be the name given to the page layout above, or the master page loses its size and
    // margins. In the same way, the header paragraphs depend on the style name "Encabezado".
    x.writeAttribute(Style, QStringLiteral("page-layout-name"), QStringLiteral("pm1"));
    if (conEncabezado) {
        x.writeStartElement(Style, QStringLiteral("header"));
        for (const QString &l : e.lineas)
            ParrafoODF(x, QStringLiteral("Encabezado"), l);
        x.writeEndElement();
    }
    // Closes the master page, the master styles and the root that AbrirParteODF left open.
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return r;
}

QByteArray PaqueteODF(const QByteArray &contenido, const QByteArray &estilos)
{
    QByteArray locales, centrales;
    // The mimetype comes first and stored, so that the type can be read at a fixed offset.
    centrales += EntradaGuardada("mimetype", "application/vnd.oasis.opendocument.text", locales);
    centrales += EntradaGuardada("content.xml", contenido, locales);
    centrales += EntradaGuardada("styles.xml", estilos, locales);
    centrales += EntradaGuardada("META-INF/manifest.xml", Manifiesto, locales);
    // The count must equal the number of entries added above; it goes into the end record, which
    // readers check against the directory.
    return Archivo(locales, centrales, 4);
}

}  // namespace q9::core
