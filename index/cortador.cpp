/*
 * Cuts the tag rows of one record into word rows for the index and writes those rows as SQL.
 * CortarFicha folds each row with PlegarTexto, steps through it from separator to separator and
 * numbers the words within the row and within the record; tag 8 is read by fixed positions
 * instead. A closing row, tag 999, carries the record number. SentenciaInsert turns one word row
 * into a statement. The separator table and string are built once and shared; nothing else is kept
 * between calls.
 */
#include "index/cortador.h"

#include "core/literales.h"

#include <array>

namespace q9::indice {

namespace {

// The characters above 0xFF are repeated by hand in TablaSeparadores::es, so a change to them must
// be made in both places. The blank and the plus occur twice, which the table ignores but the
// string of SeparadoresIndice keeps.
const std::array<char16_t, 43> Separadores = {
    0x20, 0x22, 0xA1, 0x21,   0x23,  0x24,   0x25,   0x26,   0x28,   0x29,  0x2A, 0x2B, 0x2C, 0x2D, 0x2E,
    0x3A, 0x3B, 0x3C, 0x3D,   0x3E,  0xBF,   0x3F,   0x40,   0x5B,   0x5C,  0x5D, 0x5E, 0x5F, 0x60, 0x7B,
    0x7C, 0x7D, 0x7E, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2F, 0x20, 0x2B};

// Separator test by table for Latin-1, by list above it: text is scanned once.
struct TablaSeparadores {
    std::array<bool, 256> bajo{};
    TablaSeparadores()
    {
        for (char16_t c : Separadores)
            if (c < 256)
                bajo[c] = true;
    }
    bool es(char16_t c) const
    {
        if (c < 256)
            return bajo[c];
        return c == 0x201A || c == 0x192 || c == 0x201E || c == 0x2026 || c == 0x2020 || c == 0x2021 || c == 0x2C6;
    }
};

const TablaSeparadores &tabla()
{
    static const TablaSeparadores t;
    return t;
}

// Position (0-based) of the first separator at or after `desde`; `fin` when none.
int siguienteSeparador(const QString &t, int desde, int fin)
{
    const TablaSeparadores &s = tabla();
    const char16_t *d = reinterpret_cast<const char16_t *>(t.constData());
    for (int i = desde; i < fin; ++i)
        if (s.es(d[i]))
            return i;
    return fin;
}

// VB Mid over [inicio, fin): 1-based start inside the live text.
QString mid(const QString &t, int base, int fin, int inicio, int largo)
{
    // Start 7 with base 0 is index 6. In a text of 8 characters a length of 4 is cut to fin -
    // desde = 2; a start past the end gives an empty word.
    const int desde = base + inicio - 1;
    if (desde >= fin)
        return {};
    return t.mid(desde, qMin(largo, fin - desde));
}

QString recortarBlancosDerecha(QString w)
{
    int n = w.size();
    while (n > 0 && w.at(n - 1) == QLatin1Char(' '))
        --n;
    w.truncate(n);
    return w;
}

QString recortarBlancos(const QString &w)
{
    int a = 0, b = w.size();
    while (a < b && w.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && w.at(b - 1) == QLatin1Char(' '))
        --b;
    return w.mid(a, b - a);
}

}  // namespace

const QString &SeparadoresIndice()
{
    static const QString s = [] {
        QString t;
        for (char16_t c : Separadores)
            t += QChar(c);
        return t;
    }();
    return s;
}

int Token(const QString &cadena, const QString &separa)
{
    if (cadena.isEmpty())
        return 0;
    // The address test spares a text comparison when the caller passes the shared string itself.
    // The + 1 makes the index 1-based: "AB,C" gives 3, "ABC" gives 4.
    if (&separa == &SeparadoresIndice() || separa == SeparadoresIndice())
        return siguienteSeparador(cadena, 0, cadena.size()) + 1;
    for (int i = 0; i < cadena.size(); ++i)
        if (separa.contains(cadena.at(i)))
            return i + 1;
    return cadena.size() + 1;
}

QString PlegarTexto(const QString &texto)
{
    // Composed form first: a decomposed accent folds like the composed one, and letters
    // with a compatible twin (Kelvin sign, ohm sign) are stored as the search types them.
    // Small letters next, as the search takes a typed text: a word gives one form however
    // its letters were cased (a capital grave vowel folds like a small one, a capital
    // sharp s is written SS as a small one is). Changing case can decompose (i and a
    // combining dot): composed again after each change.
    QString t = texto.normalized(QString::NormalizationForm_C).toLower().normalized(QString::NormalizationForm_C);
    // Replaces each character of `de` with the letter at the same index of `a`, so both lists must
    // have equal length. Letters in no list, such as ñ or â, only change case: "niño" becomes
    // "NIÑO", while "Canción" becomes "CANCION".
    auto cambiar = [&t](const char16_t *de, const char *a) {
        for (int i = 0; de[i]; ++i)
            t.replace(QChar(de[i]), QLatin1Char(a[i]));
    };
    cambiar(u"\u00E0\u00E8\u00EC\u00F2\u00F9", "AEIOU");
    cambiar(u"\u00E4\u00EB\u00EF\u00F6\u00FC", "AEIOU");
    cambiar(u"\u00C4\u00CB\u00CF\u00D6\u00DC", "AEIOU");
    cambiar(u"\u00E1\u00E9\u00ED\u00F3\u00FA", "AEIOU");
    t = t.toUpper().normalized(QString::NormalizationForm_C);
    cambiar(u"\u00C1\u00C9\u00CD\u00D3\u00DA", "AEIOU");
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return t;
}

int ClasePalabra(qint64 campo)
{
    switch (campo) {
    case 130:
    case 240:
    case 245:
    case 246:
    case 730:
    case 740:
    case 830: return 1;
    case 100:
    case 110:
    case 111:
    case 700:
    case 710:
    case 711:
    case 800: return 2;
    case 600:
    case 610:
    case 630:
    case 650:
    case 651:
    case 656: return 3;
    case 20:
    case 22: return 4;
    case 260: return 5;
    case 400:
    case 410:
    case 440:
    case 490: return 6;
    case 50:
    case 82:
    case 90: return 7;
    case 500:
    case 501:
    case 502:
    case 503:
    case 504:
    case 505:
    case 506:
    case 508:
    case 510:
    case 511:
    case 518:
    case 520:
    case 521:
    case 530:
    case 534:
    case 538:
    case 546:
    case 583:
    case 590: return 8;
    case 8: return 9;
    default: return 0;
    }
}

QVector<FilaPalabra> CortarFicha(const QVector<FilaEtiqueta> &filas)
{
    QVector<FilaPalabra> salida;
    if (filas.isEmpty())
        return salida;
    // Runs on across all rows and counts empty pieces too, so adjoining separators leave gaps in
    // the numbers.
    int posficha = 0;
    // Declared outside the loop because the closing 999 row takes the value left by the last row.
    QChar subcampo = QLatin1Char(' ');
    for (const FilaEtiqueta &f : filas) {
        // The row text is consumed from the front: [base, fin) is what is left of it.
        const QString t = PlegarTexto(f.palabra);
        int base = 0;
        int fin = t.size();
        subcampo = f.subcampo;
        const bool fijos = f.numetiqueta == 8;
        const int clase = ClasePalabra(f.numetiqueta);
        // Length of the next piece plus its separator, or 0 when nothing is left. Without a
        // further separator the count goes one past the end: "PEREZ" gives 6.
        auto token = [&] { return base >= fin ? 0 : siguienteSeparador(t, base, fin) - base + 1; };
        int separador = token();
        int poscampo = 1;
        do {
            QString palabra;
            // "JUAN, PEREZ" yields JUAN with poscampo 1 and posficha 0, an empty piece between
            // comma and blank, then PEREZ with poscampo 3 and posficha 2.
            if (separador > 0 && !fijos) {
                palabra = recortarBlancosDerecha(t.mid(base, separador - 1));
            } else {
                // Tag 8 takes three passes: characters 7-10, 37-39 and 54-56. The base stays put
                // until the third, which sets separador to 0 and so ends the loop. An empty row
                // also comes here, once, and gives no word.
                switch (poscampo) {
                case 1:
                    palabra = mid(t, base, fin, 7, 4);
                    subcampo = QLatin1Char('f');
                    break;
                case 2:
                    palabra = mid(t, base, fin, 37, 3);
                    subcampo = QLatin1Char('p');
                    break;
                case 3:
                    palabra = mid(t, base, fin, 54, 3);
                    subcampo = QLatin1Char('l');
                    base = fin;
                    separador = 0;
                    break;
                default: break;
                }
                palabra = recortarBlancos(palabra);
                // Raised before the row is stored, so the three fixed words carry poscampo 2, 3
                // and 4.
                ++poscampo;
            }
            if (!palabra.isEmpty()) {
                // The rest of a longer word is dropped, not stored as a second word.
                palabra.truncate(LargoPalabra);
                salida.append(FilaPalabra{f.idficha, f.ficha_no, f.idbiblioteca, palabra, f.numetiqueta, subcampo,
                                          clase, f.idtipomaterial, poscampo, posficha});
            }
            ++posficha;
            if (!fijos) {
                base = qMin(fin, base + separador);
                separador = token();
                ++poscampo;
            }
        } while (separador != 0 && poscampo <= TokensPorFila);
    }
    const FilaEtiqueta &ultima = filas.last();
    // The record number is indexed as a word of its own, with class 1 set here because
    // ClasePalabra gives 0 for 999. A missing number leaves the word null.
    salida.append(FilaPalabra{ultima.idficha, ultima.ficha_no, ultima.idbiblioteca,
                              ultima.ficha_no == Nulo ? QString() : QString::number(ultima.ficha_no), 999, subcampo, 1,
                              ultima.idtipomaterial, 1, 0});
    return salida;
}

QString PalabraAlmacenada(const QString &palabra)
{
    QString t = palabra;
    // NUL goes first: a blank that stood before a trailing NUL becomes the last character and is
    // then trimmed.
    t.remove(QChar(0));
    return recortarBlancos(t);
}

QString SentenciaInsert(const FilaPalabra &f, const QString &codAccesible)
{
    auto n = [](qint64 v) { return v == Nulo ? QStringLiteral("NULL") : QString::number(v); };
    // CortarFicha skips empty words except in the 999 row, where one means a record without a
    // number and is stored as NULL.
    const QString palabra =
        f.campo == 999 && f.palabra.isEmpty() ? QStringLiteral("NULL") : core::FormatoSQL(f.palabra, 2);
    return QStringLiteral("INSERT INTO indizados.palabras (idficha,ficha_no,idbiblioteca,palabra,campo,subcampo,tipo,"
                          "tipomat,poscampo,posficha,accesible) VALUES (")
           + n(f.idficha) + QLatin1Char(',') + n(f.ficha_no) + QLatin1Char(',') + n(f.idbiblioteca) + QLatin1Char(',')
           + palabra + QLatin1Char(',') + n(f.campo) + QLatin1Char(',') + core::FormatoSQL(QString(f.subcampo), 2)
           + QStringLiteral(",'") + QString::number(f.tipo) + QStringLiteral("',") + n(f.tipomat) + QLatin1Char(',')
           + QString::number(f.poscampo) + QLatin1Char(',') + QString::number(f.posficha) + QLatin1Char(',')
           + core::FormatoSQL(codAccesible, 0) + QStringLiteral(");\r\n");
}

}  // namespace q9::indice
