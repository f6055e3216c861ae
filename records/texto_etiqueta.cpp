/*
 * Builds the text of one tag, either from the rows of a loaded record or from a record string, and
 * holds the display order of the tags. The table reader has two outputs: capture form, which keeps
 * the subfield codes and can be parsed again, and card text, where punctuation and heading numbers
 * are added by tag group. Card text depends on row order, since each row may adjust the end of
 * what earlier rows produced. The heading counter belongs to the caller and carries on from call
 * to call.
 */
#include "records/texto_etiqueta.h"

#include "core/vb.h"
#include "core/utilidades.h"
#include "records/sesion_records.h"
#include "records/textos_marc.h"

#include <cmath>

namespace q9::records {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;

// A leading Roman numeral label of an added entry: one to three of I, V, X with a point
// within the first four characters.
bool empiezaConRomano(const QString &d)
{
    QString s = d.left(4).toUpper();
    const int p = s.indexOf(QLatin1Char('.'));
    // Keeps the label with its point, so "II. Norte" is tested as "II."; with no point the string
    // is empty and no pattern fits.
    s = p < 0 ? QString() : s.left(p + 1);
    return vb::Like(s, QStringLiteral("[IVX][.IVX][.IVX][.IVX]")) || vb::Like(s, QStringLiteral("[IVX][.IVX][.IVX]"))
           || vb::Like(s, QStringLiteral("[IVX][.IVX]"));
}

// The numeric value of the first character is 1 to 9.
bool empiezaConDigito(const QString &d)
{
    const double v = vb::Val(d.left(1));
    return v >= 1 && v <= 9;
}

bool esDigito(const QString &c) { return c.size() == 1 && c[0] >= QLatin1Char('0') && c[0] <= QLatin1Char('9'); }

}  // namespace

QString GetValorTagFromArreglo(QString &ListaEtiquetas, const Arreglo2D &ArregloEtiquetas, bool ConCodigos,
                               bool ConIndicadores, QString &Indicadores, QString &Posiciones, qint16 &Contador)
{
    // Cleared before any check, whereas Posiciones keeps the caller's value when the table is
    // unusable.
    Indicadores.clear();
    QString r;
    const Arreglo2D &a = ArregloEtiquetas;
    if (!a.EsArreglo() || a.UBound1() <= 0)
        return {};
    Posiciones.clear();
    // A table without all eight columns cannot be read.
    if (a.Columnas() < 8)
        return {};
    QString t = ListaEtiquetas.left(3);
    QString resto = vb::Trim(ListaEtiquetas.mid(3));
    bool conIndicadores = ConIndicadores;
    // One pass per tag of the list, until a pass leaves more than two characters in `r`. `r` and
    // Posiciones are not reset between passes.
    for (;;) {
        const bool t5 = vb::Like(t, QStringLiteral("5[0-9][0-9]"));
        const bool t6 = vb::Like(t, QStringLiteral("6[0-5][013]"));
        const bool t7 = vb::Like(t, QStringLiteral("7[01][01]"));
        const bool t4 = vb::Like(t, QStringLiteral("4[0-9][0-9]"));
        const bool t856 = t == QLatin1String("856");
        const bool control = EsCampoControl(t.toInt());
        for (int i = 0; i < a.Filas(); ++i) {
            const QString c = a.Texto(EtqSubcampo, i);
            // Subfields with a digit for a code appear only in capture form.
            if (!ConCodigos && esDigito(c))
                continue;
            if (QStringLiteral("%1").arg(a.Celda(EtqTag, i).toInt(), 3, 10, QLatin1Char('0')) != t)
                continue;
            QString d = vb::Trim(a.Texto(EtqDatos, i));
            // A row of blanks or line breaks is dropped here, before it can add a position or
            // supply the indicators.
            if (vb::Trim(QString(d).remove(CRLF)).isEmpty())
                continue;
            Posiciones += a.Texto(EtqJerarquia, i) + QLatin1Char('/') + a.Texto(EtqPosicion, i) + CRLF;
            if (conIndicadores) {
                const QVariant i1 = a.Celda(EtqInd1, i), i2 = a.Celda(EtqInd2, i);
                Indicadores += (i1.isValid() ? i1.toString() : QStringLiteral("#"))
                               + (i2.isValid() ? i2.toString() : QStringLiteral("#")) + CRLF;
                conIndicadores = false;
            }
            if (t856 && c == QLatin1String("u") && vb::Like(d.left(3), QStringLiteral("[a-zA-z]:\\")))
                d = QStringLiteral("file:///") + d;
            if (ConCodigos) {
                // Carets in the data are doubled so that MarcasSubcampo will not take them for
                // codes; control fields keep their data as it is.
                r += QLatin1Char('^') + c + (control ? d : DuplicaCircunflejos(d));
                continue;
            }
            // Card rules, in order.
            if (t5 && c == QLatin1String("c")) {
                r = vb::Trim(r);
                d = QStringLiteral("--") + d;
            }
            // Text that already ends in a comma gets a second one here, which the next step
            // reduces: "Lima, " becomes "Lima,, " and then "Lima, ".
            if (t5 && c == QLatin1String("d"))
                r = vb::Trim(r) + QStringLiteral(", ");
            if (t5)
                r.replace(QStringLiteral(",,"), QStringLiteral(","));
            if ((t6 || t7) && c == QLatin1String("a")) {
                if (Contador == 32767) {
                    // The heading counter has run out: the text cannot be built.
                    return {};
                }
                // Each subfield a of these groups counts, even when the heading then shows no
                // number of its own.
                ++Contador;
            }
            // With Contador at 0, a = "Historia" and x = "Peru" give "1. Historia. ", then "1.
            // Historia.-Peru. ", and the last replace makes it "1. Historia-Peru. ". A following a
            // = "Arte" adds "2. Arte. ". Headings that start with 1 to 9 get no number.
            if (t6 && c == QLatin1String("a") && !empiezaConDigito(d)) {
                if (Contador > 1 && !r.isEmpty() && !vb::Trim(r).endsWith(QLatin1Char('.')))
                    r = vb::Trim(r) + QStringLiteral(". ");
                d = QString::number(Contador) + QStringLiteral(". ") + d;
            }
            if (t6
                && (c == QLatin1String("v") || c == QLatin1String("x") || c == QLatin1String("y")
                    || c == QLatin1String("z"))) {
                d = vb::Trim(d);
                if (!d.startsWith(QLatin1Char('-')))
                    d = QLatin1Char('-') + d;
                r = vb::Trim(r);
            }
            if (t6) {
                if (!d.isEmpty() && !d.endsWith(QLatin1Char('.')))
                    d += QLatin1Char('.');
                d.replace(QStringLiteral(".-"), QStringLiteral("-"));
            }
            // Same counter, shown as a Roman numeral: "Norte" becomes "I. Norte." when Contador is
            // 1. A heading that brings its own label keeps it.
            if (t7 && c == QLatin1String("a") && !empiezaConRomano(d))
                d = core::NumeroARomano(Contador) + QStringLiteral(". ") + d;
            if (t7 && !d.endsWith(QLatin1Char('.')) && !d.endsWith(QLatin1Char(',')))
                d += QLatin1Char('.');
            if (t856) {
                r += d + CRLF;
            } else {
                if (t5 && (c == QLatin1String("a") || c == QLatin1String("b")) && !r.isEmpty())
                    r += QStringLiteral("CRLF");
                if (t4 && c == QLatin1String("a") && !r.isEmpty())
                    r = vb::Trim(r) + QStringLiteral(". ");
                r += d + QLatin1Char(' ');
            }
            if (t6)
                r.replace(QStringLiteral(".-"), QStringLiteral("-"));
        }
        if (resto.size() < 3)
            break;
        t = resto.left(3);
        // Takes three characters at most, so the list ends after its third tag: of "100110111130"
        // the 130 is not looked at.
        resto = vb::Trim(resto.mid(3, 3));
        if (r.size() > 2)
            break;
    }
    // Drops the line break after the last entry.
    if (Indicadores.size() > 2)
        Indicadores.chop(2);
    if (Posiciones.size() > 2)
        Posiciones.chop(2);
    return r;
}

QString GetValorTagFromCadena(QString &ListaEtiquetas, QString &Cadena)
{
    const QChar inicioCampo(0x00A6), finRegistro(0x00CC);
    // Rounds to the nearest whole tag: five characters give two keys, the second padded with a
    // blank, while four give one.
    const int n = static_cast<int>(std::lround(ListaEtiquetas.size() / 3.0));
    for (int k = 0; k < n; ++k) {
        const QString llave = (QString(inicioCampo) + ListaEtiquetas.mid(k * 3, 3)).leftJustified(4, QLatin1Char(' '));
        const int p = Cadena.indexOf(llave);
        if (p < 0)
            continue;
        const QString despues = Cadena.mid(p + llave.size());
        const int e1 = despues.indexOf(inicioCampo);
        int e2 = despues.indexOf(finRegistro);
        // Without its end mark the field runs to the end of the string.
        if (e2 < 0)
            e2 = despues.size();
        const int fin = (e1 >= 0 && e1 < e2) ? e1 : e2;
        // The separator is restored only after the cut; done earlier, a broken bar in the data
        // would end the field. With "¦020970-1¦24510^aTituloÌ", tag 245 gives "10^aTitulo". A
        // field that is present but empty also ends the search.
        return RestauraSeparador(vb::Trim(despues.left(fin)));
    }
    return {};
}

QStringList OrdenTagsMARC()
{
    // The order is not numeric (013 stands before 008), so do not sort it. Each piece of the
    // literal but the last needs its final blank, or two tags would fuse into one entry.
    return QStringLiteral("005 013 008 020 022 024 026 034 035 041 043 045 050 072 082 090 100 110 111 130 201 210 222 "
                          "240 242 243 "
                          "245 246 250 255 260 264 300 306 310 321 336 337 338 362 400 410 411 440 490 500 501 502 503 "
                          "504 505 506 "
                          "508 511 520 521 525 530 533 534 535 538 541 545 546 549 583 586 590 599 600 610 611 630 650 "
                          "651 653 655 "
                          "700 710 711 730 740 760 770 773 780 785 787 810 830 850 852 853 856 863 866 900 901 902 903 "
                          "904 905 906 "
                          "907 908 909 998 999")
        .split(QLatin1Char(' '));
}

// ReiniciarSesionRecords empties this table, so it has to be filled again after a reset.
void InicializaTablaTagsMARC() { sesionRecords().TablaTagsMARC = OrdenTagsMARC(); }

}  // namespace q9::records
