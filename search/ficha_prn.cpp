/*
 * Turns a stored record into a catalogue card in three steps that must run in this order.
 * PasarFICHALibros_FICHAprn reads the record's tags into the fields of a card, ArmaSeccionesFicha
 * joins those fields into punctuated sections, and FichaPRN_XML writes the sections, with the
 * copies, as XML text. Two separators carry structure between the steps: "\" parts the pieces of a
 * tracing or note, CRLF parts the lines of the notes and standard numbers, and the last step gives
 * each such line its own element.
 */
#include "search/ficha_prn.h"

#include "core/codificacion.h"
#include "core/codigos.h"
#include "core/dialogos.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "records/texto_etiqueta.h"
#include "search/ficha_xml.h"
#include "search/textos_campo.h"
#include "search/textos_tarjeta.h"

#include <QRegularExpression>

namespace q9::search {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;
// A text ending in one of these gets no further full stop from conPunto, and UneAreasISBD joins
// the next area to it without a point.
const QString Puntuacion = QStringLiteral(".,;:()[]{}!?'\"");

// Card text of the first tag of the list that the record holds.
QString texto(const records::DatosFicha &ficha, const QString &lista, QString *indicadores = nullptr)
{
    QString l = lista, ind, posiciones;
    qint16 contador = 0;
    const QString r =
        records::GetValorTagFromArreglo(l, ficha.etiquetas, false, indicadores != nullptr, ind, posiciones, contador);
    if (indicadores)
        *indicadores = ind;
    return r;
}

// A tag the record lacks still adds an empty piece, so the joined text can hold runs of "\" or end
// in one; NumeraTrazados copes with both.
QString textos(const records::DatosFicha &ficha, const QStringList &tags)
{
    QStringList r;
    for (const QString &t : tags)
        r << texto(ficha, t);
    return r.join(QLatin1Char('\\'));
}

bool terminaEnPuntuacion(const QString &t) { return !t.isEmpty() && Puntuacion.contains(t.back()); }

// An empty text stays empty, so a missing section does not turn into a lone point.
QString conPunto(const QString &t) { return (!t.isEmpty() && !terminaEnPuntuacion(t)) ? t + QLatin1Char('.') : t; }

// Blanks only, as the card's trimming removes them.
QString recortar(const QString &t) { return vb::Trim(t); }

int codigo(const QString &t, int i)
{
    // Past the end a text counts as code 0, which is what puts "Arte" before "Arte moderno".
    if (i >= t.size())
        return 0;
    const QChar c = t[i].toUpper();
    const int w = core::CodigoWindows1252(c);
    // A character outside Windows-1252 is moved above 255, so it sorts after every character of
    // that code page.
    return w >= 0 ? w : 256 + c.unicode();
}

// True when `a` sorts before `b`.
bool menor(const QString &a, const QString &b)
{
    const int n = int(qMax(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const int ca = codigo(a, i), cb = codigo(b, i);
        if (ca != cb)
            return ca < cb;
    }
    // Equal texts give false; OrdenaListaTextos relies on this strict order to leave duplicates
    // where they are.
    return false;
}

// The leading numeral label ("I." to "XXX.") of an added entry, or -1.
int largoNumeral(const QString &pieza)
{
    // The point is part of the match, so "II. Ana" is not taken for "I."; "IV. Ana" gives 3, the
    // numeral with its point.
    for (int n = 1; n <= 30; ++n) {
        const QString r = core::NumeroARomano(n) + QLatin1Char('.');
        if (pieza.startsWith(r))
            return int(r.size());
    }
    return -1;
}

// The entries of one added-entry tag text as the record store numbered them (I., II., ...).
QStringList entradas(const QString &pieza)
{
    QString resto = pieza;
    const int l = largoNumeral(resto);
    if (l > 0)
        resto = recortar(resto.mid(l));
    QStringList r;
    // The numerals are sought in sequence from II and the first one missing ends the search: "I.
    // Pérez, Juan II. López, Ana" gives "Pérez, Juan" and "López, Ana", and without " III. " the
    // rest stays one entry.
    for (int n = 2; n <= 30; ++n) {
        const QString marca = QLatin1Char(' ') + core::NumeroARomano(n) + QStringLiteral(". ");
        const int p = resto.indexOf(marca);
        if (p < 0)
            break;
        r << recortar(resto.left(p));
        resto = resto.mid(p + marca.size());
    }
    r << recortar(resto);
    return r;
}

}  // namespace

void OrdenaListaTextos(QStringList &lista)
{
    for (QString &t : lista)
        t = recortar(t);
    // The inner loop starts at 0, not at i + 1, and the comparison that looks reversed does sort
    // upwards: after pass i the entries 0..i are in order with the largest of all at i. From b, a,
    // c the passes give c, a, b, then a, c, b, then a, b, c. Starting j at i + 1 while keeping the
    // comparison would sort downwards.
    const int n = int(lista.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (menor(lista[i], lista[j]))
                lista.swapItemsAt(i, j);
}

QString NumeraTrazados(const QString &texto, const QString &modo)
{
    if (modo == TrazadoOrdenado) {
        // The added "\" ensures at least one empty piece, which sorts to the front and is the one
        // the loop below skips by starting at 1. Further empty pieces, as from a trailing "\",
        // also sort first and leave only leading blanks, which the last trim removes.
        QString t = QLatin1Char('\\') + texto;
        static const QRegularExpression varias(QStringLiteral("\\\\+"));
        t.replace(varias, QStringLiteral("\\"));
        QStringList piezas = t.split(QLatin1Char('\\'));
        OrdenaListaTextos(piezas);
        QString r;
        for (int i = 1; i < piezas.size(); ++i)
            r += QLatin1Char(' ') + piezas[i];
        return recortar(r);
    }
    // Every added entry in one running sequence, so no numeral repeats.
    QString r;
    // The numerals stored in each tag text are dropped by entradas and given again here. "I. Pérez
    // II. López" and "I. Instituto" become "I. Pérez II. López III. Instituto"; an empty entry
    // uses up no number.
    int numero = 0;
    for (const QString &p : texto.split(QLatin1Char('\\'))) {
        if (recortar(p).isEmpty())
            continue;
        for (const QString &e : entradas(recortar(p))) {
            if (e.isEmpty())
                continue;
            r += QLatin1Char(' ') + core::NumeroARomano(++numero) + QStringLiteral(". ") + e;
        }
    }
    return recortar(r);
}

// Only "\" cuts here. A CRLF inside a piece stays, since the trimming takes blanks alone; the
// caller that joins lines with CRLF collapses their runs itself.
QString UneLineasNotas(const QString &texto)
{
    QStringList r;
    for (const QString &p : recortar(texto).split(QLatin1Char('\\'))) {
        const QString t = recortar(p);
        if (!t.isEmpty())
            r << t;
    }
    return recortar(r.join(CRLF));
}

// Every field of the card is assigned, so a card used for an earlier record keeps nothing of it.
// The tag lists are three-digit tags written together, in order of preference.
void PasarFICHALibros_FICHAprn(const records::DatosFicha &ficha, FICHAprn &tarjeta, qint16 preferencia)
{
    // Main entry.
    tarjeta.encabezamiento = texto(ficha, QStringLiteral("100110111"));
    // The uniform title of 130 heads the card only when none of the author tags 100, 110 and 111
    // has text.
    if (tarjeta.encabezamiento.isEmpty()) {
        const QString t130 = texto(ficha, QStringLiteral("130"));
        if (!t130.isEmpty())
            tarjeta.encabezamiento = t130;
    }
    // Classification.
    const QString lista = preferencia == 2   ? QStringLiteral("082050090")
                          : preferencia == 3 ? QStringLiteral("090082050")
                                             : QStringLiteral("050082090");
    // Any preference other than 2 or 3 falls to the order that begins with 050.
    tarjeta.clasificacion = texto(ficha, lista);
    tarjeta.ilustraciones = TextoIlustraciones(vb::Mid(ficha.datosfijos, 40, 4));
    // Edition.
    {
        QString edicion = texto(ficha, QStringLiteral("250")), mencion;
        // Only the part before the first "/" is tested as a number, so a statement after it does
        // not block the ordinal: "2 / rev. por Ana" gives "2a. ed. / rev. por Ana".
        const int p = int(edicion.indexOf(QLatin1Char('/')));
        if (p >= 0) {
            mencion = recortar(edicion.mid(p + 1));
            edicion = recortar(edicion.left(p));
        }
        if (vb::IsNumeric(edicion)) {
            edicion = recortar(edicion) + QStringLiteral("a. ed.");
            edicion.replace(QStringLiteral(".."), QStringLiteral("."));
        }
        if (!mencion.isEmpty())
            edicion += QStringLiteral(" / ") + mencion;
        tarjeta.edicion = edicion;
    }
    // Subject tracing.
    {
        QString t = NumeraTrazados(textos(ficha, {QStringLiteral("600"), QStringLiteral("610"), QStringLiteral("611"),
                                                  QStringLiteral("630"), QStringLiteral("650"), QStringLiteral("651")}),
                                   TrazadoOrdenado);
        // Line breaks inside a tag text become blanks, as the subject tracing is written as one
        // running paragraph.
        t.replace(CRLF, QStringLiteral(" "));
        t = recortar(t);
        // Only a full stop counts as an ending here, unlike in conPunto: a tracing that ends in
        // ")" still receives one.
        tarjeta.temas = (!t.isEmpty() && !t.endsWith(QLatin1Char('.'))) ? t + QLatin1Char('.') : t;
    }
    // Standard numbers.
    {
        QString t = texto(ficha, QStringLiteral("020022"));
        // Breaks and "\" are made the same separator, so each number becomes a line of its own
        // whichever way the tag text divides them.
        t.replace(CRLF, QStringLiteral("\\"));
        // The label follows the material type, not the tag that supplied the number. A piece that
        // already says ISBN keeps its own wording.
        const bool issn =
            ficha.idtipomaterial == core::TipoMaterialRevista || ficha.idtipomaterial == core::TipoMaterialAnalitica;
        QString r;
        for (const QString &p : t.split(QLatin1Char('\\'))) {
            const QString pieza = recortar(p);
            if (pieza.isEmpty())
                continue;
            if (!r.isEmpty())
                r += CRLF;
            if (pieza.toUpper().contains(QLatin1String("ISBN")))
                r += pieza;
            else
                r += (issn ? QStringLiteral("ISSN ") : QStringLiteral("ISBN ")) + pieza;
        }
        // The record's own number is used only when the tags gave no line at all.
        if (ficha.idtipomaterial > 14 && r.isEmpty() && !ficha.isbn.isEmpty())
            r = QStringLiteral("ISSN: ") + ficha.isbn;
        tarjeta.isbn = r;
    }
    // Imprint with the years of the fixed fields it lacks.
    {
        QString pie = recortar(texto(ficha, QStringLiteral("260")));
        // An empty fecha1 is contained in any text, so a record without it keeps its imprint
        // untouched.
        if (!pie.contains(ficha.fecha1)) {
            // The two dates lie side by side in the fixed fields, fifteen characters each. With
            // "1998" and "1997" the imprint gains ", 1998, c1997"; a second date standing alone
            // moves to the first place and takes no "c".
            QString f1 = recortar(vb::Mid(ficha.datosfijos, 7, 15));
            QString f2 = recortar(vb::Mid(ficha.datosfijos, 22, 15));
            if (!f1.isEmpty() && !f2.isEmpty()) {
                if (vb::IsNumeric(f2))
                    f2 = QLatin1Char('c') + f2;
            } else if (!f2.isEmpty()) {
                f1 = f2;
                f2.clear();
            }
            // A first date already in the imprint is not repeated, though the second may still
            // follow.
            if (!f1.isEmpty() && pie.contains(f1))
                f1.clear();
            const QString fechas = f1 + (!f1.isEmpty() && !f2.isEmpty() ? QStringLiteral(", ") : QString()) + f2;
            // The years are only ever added to an existing text: an empty imprint stays empty.
            if (!pie.isEmpty() && !fechas.isEmpty())
                pie += QStringLiteral(", ") + fechas;
        }
        tarjeta.pie_imprenta = pie;
    }
    // Notes, one per line.
    {
        QString notas;
        // The closing "\" makes UneLineasNotas cut the volume statement off as the first line of
        // the notes.
        if (ficha.idtipomaterial == core::TipoMaterialAnalitica && !ficha.volnum.isEmpty())
            notas = ficha.volnum + QLatin1Char('\\');
        const QStringList tags = {
            QStringLiteral("500"), QStringLiteral("501"), QStringLiteral("502"), QStringLiteral("503"),
            QStringLiteral("504"), QStringLiteral("505"), QStringLiteral("506"), QStringLiteral("508"),
            QStringLiteral("510"), QStringLiteral("511"), QStringLiteral("518"), QStringLiteral("520"),
            QStringLiteral("521"), QStringLiteral("530"), QStringLiteral("534"), QStringLiteral("538"),
            QStringLiteral("545"), QStringLiteral("546"), QStringLiteral("583")};
        QStringList lineas;
        for (const QString &tag : tags) {
            QString ind;
            QString t = texto(ficha, tag, &ind);
            if (tag == QLatin1String("505")) {
                t = recortar(t);
                // The label depends on the first indicator and is added only to a text, so an
                // absent contents note leaves no bare heading. Any other indicator, or none,
                // leaves the note unlabelled.
                if (!t.isEmpty()) {
                    const QChar i1 = ind.isEmpty() ? QChar() : ind[0];
                    if (i1 == QLatin1Char('0'))
                        t = QStringLiteral("Contenido: ") + t;
                    else if (i1 == QLatin1Char('1'))
                        t = QStringLiteral("Contenido incompleto: ") + t;
                    else if (i1 == QLatin1Char('2'))
                        t = QStringLiteral("Contenido parcial: ") + t;
                }
            } else if (tag == QLatin1String("508") && !t.isEmpty()) {
                t = QStringLiteral("Créditos: ") + t;
            } else if (tag == QLatin1String("511") && ind.startsWith(QLatin1Char('1'))) {
                t = QStringLiteral("Elenco: ") + t;
            }
            // Absent tags are appended as empty lines too; the collapse of CRLF runs after the
            // join removes them. A single break can still open or close the notes, which
            // FichaPRN_XML passes over when it splits the lines.
            lineas << t;
        }
        notas = UneLineasNotas(notas + lineas.join(CRLF));
        static const QRegularExpression saltos(QStringLiteral("(\\r\\n)+"));
        notas.replace(saltos, CRLF);
        tarjeta.notas = notas;
    }
    // Physical description.
    {
        const QString t300 = texto(ficha, QStringLiteral("300"));
        const QString t306 = texto(ficha, QStringLiteral("306"));
        tarjeta.colacion = t306.isEmpty() ? t300 : t300 + CRLF + t306;
    }
    // Series.
    {
        QString serie = texto(ficha, QStringLiteral("490440"));
        // The series is wrapped unless it holds both parentheses somewhere: "Letras ; 12" gives
        // "(Letras ; 12)".
        if (!serie.isEmpty() && !(serie.contains(QLatin1Char('(')) && serie.contains(QLatin1Char(')'))))
            serie = QLatin1Char('(') + recortar(serie) + QLatin1Char(')');
        tarjeta.serie = serie;
    }
    tarjeta.titulo = AgregaTituloAlternativo(texto(ficha, QStringLiteral("246")), texto(ficha, QStringLiteral("245")));
    // The tags share one numbering, so names of 710 continue the numerals of 700.
    tarjeta.secundarias =
        NumeraTrazados(textos(ficha, {QStringLiteral("700"), QStringLiteral("710"), QStringLiteral("711"),
                                      QStringLiteral("730"), QStringLiteral("750"), QStringLiteral("751")}),
                       TrazadoRomano);
    tarjeta.ficha_no = ficha.ficha_no;
}

// An empty area brings no separator, so calls can be nested over missing areas. "El llano", "2a.
// ed." and "México, 1998" give "El llano. -- 2a. ed. -- México, 1998": the point is added after
// the title but not after "ed.".
QString UneAreasISBD(const QString &primera, const QString &segunda)
{
    const QString a = recortar(primera);
    const QString b = recortar(segunda);
    const QString separador = a.isEmpty()              ? QString()
                              : terminaEnPuntuacion(a) ? QStringLiteral(" -- ")
                                                       : QStringLiteral(". -- ");
    return b.isEmpty() ? a : a + separador + b;
}

void ArmaSeccionesFicha(const FICHAprn &t, SeccionesFicha &s)
{
    s.Numero = t.ficha_no;
    s.Sclas = t.clasificacion;
    s.Sa = t.encabezamiento;
    s.Snotas = t.notas;
    s.Sisbn = t.isbn;
    s.Sr1 = t.temas;
    s.Sr2 = t.secundarias;
    s.S1 = conPunto(recortar(UneAreasISBD(UneAreasISBD(t.titulo, t.edicion), t.pie_imprenta)));

    QString extension, dimensiones, extra;
    bool hayExtension = false, hayDimensiones = false;
    if (!t.colacion.isEmpty()) {
        // A piece that mentions "cm" is the size and the first other piece is the extent, whatever
        // their order. "250 p. / 21 cm" with illustrations "il." gives "250 p.: il.; 21 cm." as
        // the physical description.
        for (const QString &p : t.colacion.split(QStringLiteral("/ "))) {
            if (p.toUpper().contains(QLatin1String("CM"))) {
                if (!hayDimensiones) {
                    dimensiones = recortar(p);
                    hayDimensiones = true;
                } else {
                    extra += QLatin1Char(' ') + recortar(p);
                }
            } else if (!hayExtension) {
                extension = recortar(p);
                hayExtension = true;
            } else {
                extra += QStringLiteral(" ; ") + recortar(p);
            }
        }
    }
    QString ilustraciones;
    // Illustrations need a physical description to attach to; without one they are left out of the
    // card.
    if (!recortar(t.colacion).isEmpty() && !recortar(t.ilustraciones).isEmpty())
        ilustraciones = (extension.endsWith(QLatin1Char('.')) ? QStringLiteral(": ") : QStringLiteral(".: "))
                        + recortar(t.ilustraciones);
    QString colacion;
    // A size piece that has ";" or ":" in it is already a whole punctuated description, such as
    // "250 p. : il. ; 21 cm", and is used alone so that nothing is stated twice.
    if (dimensiones.contains(QLatin1Char(';')) || dimensiones.contains(QLatin1Char(':')))
        colacion = dimensiones;
    else
        colacion = extension + ilustraciones + (dimensiones.isEmpty() ? QString() : QStringLiteral("; ") + dimensiones)
                   + extra;
    s.S2 = conPunto(recortar(UneAreasISBD(colacion, t.serie)));
}

// The declaration names ISO-8859-1, so code that turns this text into bytes has to use that
// encoding.
QString FichaPRN_XML(const SeccionesFicha &s, const records::Arreglo2D &ejemplares, qint16 omitirEjemplares,
                     qint16 tipoMaterial, const QString &tituloRevista)
{
    QString x = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>") + CRLF + QStringLiteral("<FICHA Numero='")
                + QString::number(s.Numero) + QStringLiteral("'>") + CRLF + QStringLiteral(" <EXISTENCIAS>") + CRLF;
    // The single row that FilaSinEjemplar recognises stands for a record without copies and must
    // not become an EJEMPLAR line.
    const bool sinFilas = !ejemplares.EsArreglo() || ejemplares.Filas() == 0
                          || (ejemplares.Filas() == 1 && ejemplares.FilaSinEjemplar(0));
    // A value that is neither null nor an array stops the document with a message. The test comes
    // before the busy cursor is set, so this exit has no cursor to restore.
    if (omitirEjemplares == 0 && !ejemplares.EsNulo() && !ejemplares.EsArreglo()) {
        core::dialogos().Mensaje(QStringLiteral("No se pudo generar la vista porque ocurrió el error: 13") + CRLF
                                     + QStringLiteral("Type mismatch"),
                                 core::Botones::Aceptar, core::Icono::Critico, QStringLiteral("Error [FichaPRN_XML]"));
        return {};
    }
    if (omitirEjemplares == 0 && !sinFilas) {
        core::dialogos().RelojOcupado(true);
        // The project sits in another column for journals; lineaEjemplar in ficha_xml.cpp reads
        // the same two columns.
        const int proyecto = tipoMaterial == core::TipoMaterialRevista ? 18 : 14;
        auto attr = [](const QString &nombre, const QString &valor) {
            return nombre + QStringLiteral("='") + EscapaAtributoXML(valor) + QStringLiteral("' ");
        };
        for (int r = 0; r < ejemplares.Filas(); ++r) {
            // Val keeps the leading number only, so "3 bis" is written as 3 and a text without a
            // number as 0.
            const QString vol = QString::number(qint64(vb::Val(ejemplares.Texto(11, r))));
            x += QStringLiteral("   <EJEMPLAR ") + attr(QStringLiteral("NoAdq"), vb::Trim(ejemplares.Texto(3, r)))
                 + attr(QStringLiteral(" Biblio"), ejemplares.Texto(5, r))
                 + attr(QStringLiteral(" Ejemplar"), ejemplares.Texto(10, r)) + attr(QStringLiteral(" Vol"), vol)
                 + attr(QStringLiteral(" Tomo"), ejemplares.Texto(12, r))
                 + attr(QStringLiteral(" Proyecto"), ejemplares.Texto(proyecto, r)) + QStringLiteral("/>") + CRLF;
        }
        core::dialogos().RelojOcupado(false);
    }
    x += QStringLiteral(" </EXISTENCIAS>") + CRLF + QStringLiteral(" <SECCIONES>") + CRLF;
    auto elemento = [&x](const QString &nombre, const QString &texto) {
        if (!vb::Trim(texto).isEmpty())
            x += QStringLiteral("   <") + nombre + QLatin1Char('>') + EscapaTextoXML(texto) + QStringLiteral("</")
                 + nombre + QLatin1Char('>') + CRLF;
    };
    // Each line gets its own element and its own final point; blank lines give none.
    auto lineas = [&x](const QString &nombre, const QString &texto) {
        for (const QString &p : texto.split(CRLF)) {
            const QString t = vb::Trim(p);
            if (!t.isEmpty())
                x += QStringLiteral("   <") + nombre + QLatin1Char('>') + EscapaTextoXML(conPunto(t))
                     + QStringLiteral("</") + nombre + QLatin1Char('>') + CRLF;
        }
    };
    elemento(QStringLiteral("Sclas"), s.Sclas);
    elemento(QStringLiteral("Sa"), s.Sa);
    // The form with the journal title is written directly, without the empty-text test that
    // elemento makes, so the test is made here for both.
    if (!vb::Trim(s.S1).isEmpty()) {
        if (tipoMaterial == core::TipoMaterialAnalitica && !tituloRevista.isEmpty())
            x += QStringLiteral("   <S1 titrev='") + EscapaAtributoXML(tituloRevista) + QStringLiteral("'>")
                 + EscapaTextoXML(s.S1) + QStringLiteral("</S1>") + CRLF;
        else
            elemento(QStringLiteral("S1"), s.S1);
    }
    elemento(QStringLiteral("S2"), s.S2);
    lineas(QStringLiteral("Sisbn"), s.Sisbn);
    lineas(QStringLiteral("Snotas"), s.Snotas);
    elemento(QStringLiteral("Sr1"), s.Sr1);
    elemento(QStringLiteral("Sr2"), s.Sr2);
    x += QStringLiteral(" </SECCIONES>") + CRLF + QStringLiteral("</FICHA>") + CRLF;
    return x;
}

}  // namespace q9::search
