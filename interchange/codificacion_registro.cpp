#include "interchange/codificacion_registro.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "interchange/marc8.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace q9::interchange::codificacion {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kFinRegistro = 0x1D;
constexpr unsigned char kFinCampo = 0x1E;
constexpr unsigned char kDelimitador = 0x1F;

inline bool minuscula(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool mayuscula(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool letra(unsigned char c) { return minuscula(c) || mayuscula(c); }
inline bool digito(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool vocal(unsigned char c) { return c != 0 && std::strchr("aeiouAEIOU", c) != nullptr; }

QString hex(unsigned char c) { return QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')); }
// A character named by its code point ("U+0098").
QString codigoUnicode(QChar c)
{
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The character the code page conversion of older exports makes of byte `c`.
QChar pagina850(unsigned char c) { return core::CaracterWindows1252(core::ByteDOSaANSI(c)); }

// Whether the code page 850 reading makes `c` a character that is no text of a record: a
// C1 control, or a box-drawing or block sign.
inline bool noEsTexto(char16_t c) { return (c >= 0x80 && c < 0xA0) || (c >= 0x2500 && c < 0x25A0); }

// The bytes whose code page 850 reading is no text.
struct TablaNoTexto {
    bool no[256] = {};
    TablaNoTexto()
    {
        for (int b = 0x80; b < 0x100; ++b)
            no[b] = noEsTexto(core::CaracterArchivoDOS(static_cast<unsigned char>(b)).unicode());
    }
};

inline bool noTexto850(unsigned char c)
{
    static const TablaNoTexto t;
    return t.no[c];
}

// Whether the code page reading repairs bytes `c` and `sig` into one letter.
bool reparada(unsigned char c, unsigned char sig)
{
    return std::any_of(std::begin(kReparaciones), std::end(kReparaciones),
                       [&](const Reparacion &r) { return r.primero == c && r.segundo == sig; });
}

// Where the text of field `b` starts for its coding: past the indicators of a data field
// when they hold a byte above 127, which the reader stores as a blank indicator (with, in a
// UTF-8 reading, the rest of a letter begun there); 0 otherwise. An indicator position that
// holds the delimiter is no indicator: the text starts there.
qsizetype trasIndicadores(QByteArrayView tag, QByteArrayView b, bool utf8)
{
    const bool datos =
        tag.size() == 3 && digito(tag[0]) && digito(tag[1]) && digito(tag[2]) && !(tag[0] == '0' && tag[1] == '0');
    if (!datos)
        return 0;
    qsizetype n = 0;
    bool alto = false;
    for (; n < 2 && n < b.size() && b[n] != static_cast<char>(kDelimitador); ++n)
        alto = alto || static_cast<unsigned char>(b[n]) >= 0x80;
    if (!alto)
        return 0;
    if (utf8 && static_cast<unsigned char>(b[n - 1]) >= 0x80)
        while (n < b.size() && (static_cast<unsigned char>(b[n]) & 0xC0) == 0x80)
            ++n;
    return n;
}

// Whether some data field of `campos` holds a byte above 127 in its indicators.
bool indicadoresAltos(const QList<CampoRegistro> &campos)
{
    return std::any_of(campos.begin(), campos.end(),
                       [](const CampoRegistro &c) { return trasIndicadores(c.tag, c.bytes, false) > 0; });
}

}  // namespace

bool AsciiSinEscape(QByteArrayView b)
{
    constexpr quint64 altos = 0x8080808080808080ULL, unos = 0x0101010101010101ULL, esc = 0x1B * unos;
    const char *p = b.data();
    qsizetype n = b.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        const quint64 x = w ^ esc;  // a zero byte where w holds ESC
        if ((w & altos) || ((x - unos) & ~x & altos))
            return false;
    }
    for (; n > 0; ++p, --n)
        if ((static_cast<unsigned char>(*p) & 0x80) || *p == 0x1B)
            return false;
    return true;
}

namespace {

// How the spacing ANSEL letter `c`, between `antes` and `despues`, reads where its code page
// reading does not fit. Only between ASCII bytes: the bytes of a UTF-8 letter say nothing
// here (the caller leaves out a letter after a subfield code that is not ASCII). The code
// page's ´ (ANSEL þ) is left out: it is typed for an apostrophe.
// - A mark: a small letter after a small one that the code page makes a capital, or a sign
//   inside a word of small letters; a capital before capitals that the code page makes a
//   small letter or a sign, or before small letters at the start of a word that the code
//   page makes a sign; any letter between two letters of a word that the code page makes a
//   sign ("K²benhavn"), or a capital between a letter and a small letter ("SÁther").
// - A weak mark: Ł, Ø or Þ opening a word before small letters, which the code page reads
//   as í, ó or ñ ("óstergaard"); a Spanish word may start so ("ópera"). Đ (the code page's
//   ú, as in "último") is not one.
enum class Lectura : quint8 { Ninguna, Marca, Debil };

Lectura letraDeMarc8(QChar letraMarc8, unsigned char c, unsigned char antes, unsigned char despues)
{
    if (!letraMarc8.isLetter() || c == 0xB4 || antes >= 0x80 || despues >= 0x80)
        return Lectura::Ninguna;
    const QChar pagina = pagina850(c);
    const bool letraAntes = letra(antes);
    if (letraAntes && letra(despues) && (!pagina.isLetter() || (pagina.isUpper() && minuscula(despues))))
        return Lectura::Marca;
    if (letraMarc8.isLower())
        return minuscula(antes) && !pagina.isLower() && (pagina.isUpper() || minuscula(despues)) ? Lectura::Marca
                                                                                                 : Lectura::Ninguna;
    if (!letraMarc8.isUpper() || minuscula(antes))
        return Lectura::Ninguna;
    if (mayuscula(despues))
        return pagina.isUpper() ? Lectura::Ninguna : Lectura::Marca;
    if (letraAntes || !minuscula(despues))
        return Lectura::Ninguna;
    if (!pagina.isLetter())
        return Lectura::Marca;
    return c == 0xA1 || c == 0xA2 || c == 0xA4 ? Lectura::Debil : Lectura::Ninguna;
}

// What a diacritic byte `c` that joins with its letter `base` into one precomposed letter
// says, after `antes` (0 at the start of a subfield's text) and before `tras`, the byte
// after its letter: a mark only MARC-8 makes, or a doubt, where the code page reads an
// ordinary letter of a word too. `sola`: the only diacritic on its letter (two on one
// letter are no code page text).
enum class Juicio : quint8 { Marca, Duda };

Juicio juzgaDiacritico(unsigned char c, unsigned char antes2, unsigned char antes, unsigned char base,
                       unsigned char tras, bool sola)
{
    if (!sola || antes >= 0x80)
        return Juicio::Marca;
    switch (c) {
    case 0xE1:  // ß, or the grave: German writes ß after a vowel ("Straße", "Preußen", an "i"
                // only as "ie"), and MARC-8 the grave there too ("Giosuè", "cioè"); never ß
                // after a consonant ("très") nor after an "i" alone ("première")
        if ((antes == 'i' || antes == 'I') && antes2 != 'e' && antes2 != 'E')
            return Juicio::Marca;
        return vocal(antes) ? Juicio::Duda : Juicio::Marca;
    case 0xE4:  // õ, or the tilde: "Camões", and "vẽ"
        return minuscula(antes) && base == 'e' ? Juicio::Duda : Juicio::Marca;
    case 0xE6:  // µ, or the breve: units open a word ("µg", "µA"); a breve seldom does
        return letra(antes) ? Juicio::Marca : Juicio::Duda;
    default: break;
    }
    // The code page's capitals (Ó Ô Ò Õ Þ Ú Û Ù Ý) stand at the start of a word before
    // small letters ("Ônibus", "Þingvellir", "Òscar") or among capitals ("RÔLE", "SERMÕES"),
    // as MARC-8 letters may ("ŝi", "über", "VĒSTURE"); after a small letter, between a
    // capital and a small letter, or opening a word before a capital and a small letter
    // ("ÚCapek"), they are no word.
    if (!core::CaracterArchivoDOS(c).isUpper() || minuscula(antes))
        return Juicio::Marca;
    if (minuscula(base))
        return mayuscula(antes) ? Juicio::Marca : Juicio::Duda;
    return !letra(antes) && minuscula(tras) ? Juicio::Marca : Juicio::Duda;
}

// The word around byte `i` of `b` (from `desde`, the start of its subfield's text): the
// bytes between blanks, delimiters and terminators.
QByteArrayView palabra(QByteArrayView b, qsizetype desde, qsizetype i)
{
    const auto corta = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    qsizetype a = i, z = i;
    while (a > desde && !corta(b[a - 1]))
        --a;
    while (z < b.size() && !corta(b[z]))
        ++z;
    return b.sliced(a, z - a);
}

// A word of a field read as code page 850, with the repairs the reading makes.
QString unByte(QByteArrayView b)
{
    QString r;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        const unsigned char sig = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
        const auto rep = std::find_if(std::begin(kReparaciones), std::end(kReparaciones),
                                      [&](const Reparacion &x) { return x.primero == c && x.segundo == sig; });
        if (c >= 0x80 && rep != std::end(kReparaciones)) {
            r += QChar(rep->letra);
            ++i;
        } else {
            r += c == 0xA5 ? QChar(u'Ñ') : core::CaracterArchivoDOS(c);
        }
    }
    return r;
}

// A word of a field read as MARC-8, composed.
QString marc8(QByteArrayView b)
{
    QString r;
    marc8::AgregaSubcampo(r, b);
    return r.normalized(QString::NormalizationForm_C);
}

// Length of the escape sequence at `p` (ESC, intermediates 20-2F, one final 30-7E), 0 when
// it is cut short.
qsizetype largoEscape(QByteArrayView b, qsizetype p)
{
    qsizetype q = p + 1;
    while (q < b.size() && static_cast<unsigned char>(b[q]) >= 0x20 && static_cast<unsigned char>(b[q]) <= 0x2F)
        ++q;
    if (q >= b.size() || static_cast<unsigned char>(b[q]) < 0x30 || static_cast<unsigned char>(b[q]) > 0x7E)
        return 0;
    return q + 1 - p;
}

// Where a byte the list may name lies: the field (its index in the record), the byte, the
// letter a diacritic joins (the byte itself otherwise), the start of its subfield's text.
struct Lugar {
    qint32 campo = -1;
    qsizetype i = 0, j = 0, desde = 0;
    quint8 tipo = 0;     // what a sign is
    bool debil = false;  // a doubt that is a weak mark
    bool hay() const { return campo >= 0; }
};

// The first byte of each kind the list may name, of a record or of one of its fields.
struct Lugares {
    Lugar marca, senal, duda, suelto, alto, fallo;
};

// What a code page sign is, as the list says it.
enum Senal : quint8 { NoDefinido, LetraPagina, SinLetra, Cedilla };
const char *const kSenales[] = {"no está definido en MARC-8", "es una letra de la página de códigos 850",
                                "es un diacrítico sin letra", "es la ç de Windows-1252"};

// What the bytes of a record's fields say of MARC-8 against code page 850, field by field
// in directory order; only counts and places, so that a record is looked at without
// making a text. The texts are made from the places when the list names the record.
// The record's first of each (`alto`: the first byte above 127 the two readings give
// differently) are its Lugares; `campos` has the same for each field that holds one.
class Rastreo : public Lugares {
public:
    // `porCampo`: keeps `campos`, for the list's texts.
    explicit Rastreo(bool porCampo = false) : m_porCampo(porCampo) {}
    void Campo(QByteArrayView tag, QByteArrayView b);

    // Marks only MARC-8 makes, the escape sequences and the ANSEL characters the code page
    // reads as no text (`ajenos`) among them.
    int marcas = 0, escapes = 0, ajenos = 0;
    // Letters only the code page makes, the bytes ANSEL does not have among them, and of
    // those the code page letters of 80-9F between two letters ("Misérables", "Müller").
    int senales = 0, indefinidos = 0, entreLetras = 0;
    int sueltos = 0;       // diacritics at the end of their subfield
    bool noTexto = false;  // a byte the code page may read as no text
    QList<Lugares> campos;

private:
    bool m_porCampo;
    Lugares m_propios;  // with m_porCampo, the field's in hand
    qint32 m_campo = -1;
};

void Rastreo::Campo(QByteArrayView tag, QByteArrayView b)
{
    ++m_campo;
    if (AsciiSinEscape(b))
        return;
    // Indicators the reader stores as blanks say nothing, and the list does not name them.
    const qsizetype desde = trasIndicadores(tag, b, false);
    bool g1Ansel = true;       // each subfield starts with the default sets
    qsizetype texto = desde;   // where the text of the subfield begins, after its code
    qsizetype inicio = desde;  // where the subfield begins
    bool conEscape = false;
    if (m_porCampo)
        m_propios = Lugares();
    const auto anota = [&](Lugar Lugares::*que, qsizetype i, qsizetype j, quint8 tipo = 0, bool debil = false) {
        const Lugar l{m_campo, i, j, texto, tipo, debil};
        if (!(this->*que).hay())
            this->*que = l;
        if (m_porCampo && !(m_propios.*que).hay())
            m_propios.*que = l;
    };
    // A subfield with escape sequences is decoded to see that the decoder knows its sets
    // and their characters.
    const auto revisa = [&](qsizetype fin) {
        qsizetype parada = 0;
        if (conEscape && !fallo.hay() && !marc8::Decodificable(b.sliced(inicio, fin - inicio), &parada))
            anota(&Lugares::fallo, inicio + parada, inicio + parada);
    };
    const auto byte = [&](qsizetype k) {
        return k >= texto && k < b.size() ? static_cast<unsigned char>(b[k]) : static_cast<unsigned char>(0);
    };
    const auto senala = [&](qsizetype i, qsizetype j, Senal que) {
        ++senales;
        anota(&Lugares::senal, i, j, que);
    };
    for (qsizetype i = desde; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == kDelimitador) {
            revisa(i);
            g1Ansel = true;
            conEscape = false;
            inicio = i + 1;
            texto = i + 2;
            continue;
        }
        if (c == kEsc) {
            ++marcas;
            ++escapes;
            conEscape = true;
            const qsizetype largo = largoEscape(b, i);
            if (largo == 0)
                continue;
            const QByteArrayView e = b.sliced(i, largo);
            if (e.contains(')') || e.contains('-'))
                g1Ansel = e.back() == 'E';
            i += largo - 1;
            continue;
        }
        if (c < 0x80)
            continue;
        noTexto = noTexto || noTexto850(c);
        if (!g1Ansel)
            continue;
        const unsigned char antes = byte(i - 1);
        const marc8::ByteAnsel ansel = marc8::Ansel(c);
        if (ansel.clase != marc8::ClaseAnsel::Indefinido && noTexto850(c)) {
            ++ajenos;
            ++marcas;
            anota(&Lugares::marca, i, i);
        }
        switch (ansel.clase) {
        case marc8::ClaseAnsel::Indefinido:
            ++indefinidos;
            senala(i, i, NoDefinido);
            if (c < 0xA0 && letra(antes) && i + 1 < b.size() && letra(static_cast<unsigned char>(b[i + 1]))
                && core::CaracterArchivoDOS(c).isLetter())
                ++entreLetras;
            break;
        case marc8::ClaseAnsel::Caracter: {
            anota(&Lugares::alto, i, i);
            const unsigned char despues = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
            // í ó ú ñ after a small letter, or after a capital before a small letter
            // ("Córdoba"); Á Â after a capital unless a small letter follows ("SÁther").
            if ((c >= 0xA1 && c <= 0xA4 && (minuscula(antes) || (mayuscula(antes) && minuscula(despues))))
                || ((c == 0xB5 || c == 0xB6) && mayuscula(antes) && !minuscula(despues))) {
                senala(i, i, LetraPagina);
                break;
            }
            if (i > desde && static_cast<unsigned char>(b[i - 1]) >= 0x80)
                break;
            // ℗ © £ before a number, and ¡ opening a word: the code page's Â Ã ¹ stand before
            // no number, and its ã opens no word.
            if (((c == 0xC2 || c == 0xC3 || c == 0xB9) && digito(despues))
                || (c == 0xC6 && !letra(antes) && letra(despues))) {
                ++marcas;
                anota(&Lugares::marca, i, i);
                break;
            }
            // The code page's "¡" opening a word before a letter; MARC-8's "Ư" ("Ưu").
            if (c == 0xAD && !letra(antes) && letra(despues)) {
                anota(&Lugares::duda, i, i);
                break;
            }
            const Lectura l = letraDeMarc8(QChar(ansel.letra), c, antes, despues);
            if (l == Lectura::Marca) {
                ++marcas;
                anota(&Lugares::marca, i, i);
            } else if (l == Lectura::Debil) {
                anota(&Lugares::duda, i, i, 0, true);
            }
            break;
        }
        case marc8::ClaseAnsel::Diacritico: {
            // The diacritics before a letter, then the letter.
            qsizetype j = i;
            while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x80
                   && marc8::Ansel(static_cast<unsigned char>(b[j])).clase == marc8::ClaseAnsel::Diacritico)
                ++j;
            // The letter may come after an escape sequence to its set.
            const unsigned char base = j < b.size() ? static_cast<unsigned char>(b[j]) : 0;
            // One at the end of its subfield says nothing of the coding; it has no letter,
            // and is kept apart (AgregaSubcampo), which the list names.
            if (j == b.size() || base == kDelimitador) {
                ++sueltos;
                anota(&Lugares::suelto, i, i);
                anota(&Lugares::alto, i, i);
            } else if (base == kEsc) {
                anota(&Lugares::alto, i, i);
            } else if (base < 0x80 && !letra(base)) {
                anota(&Lugares::alto, i, j);
                senala(i, j, SinLetra);
            } else if (c == 0xE7 && j == i + 1 && (base == 'a' || base == 'o' || base == 'u')) {
                anota(&Lugares::alto, i, j);
                senala(i, j, Cedilla);
            } else {
                // The code page reading repairs the MARC-8 acute before a vowel and tilde before
                // an n into the very letter MARC-8 gives ("Misérables"): such a pair still says
                // MARC-8, but reads alike either way, and the list does not name it.
                const bool igual = j == i + 1 && reparada(c, base);
                if (!igual)
                    anota(&Lugares::alto, i, j);
                if (ansel.marca != 0 && base < 0x80
                    && (QString(QLatin1Char(static_cast<char>(base))) + QChar(ansel.marca))
                               .normalized(QString::NormalizationForm_C)
                               .size()
                           == 1) {
                    if (juzgaDiacritico(c, byte(i - 2), antes, base, byte(j + 1), j == i + 1) == Juicio::Marca) {
                        ++marcas;
                        if (!igual)
                            anota(&Lugares::marca, i, j);
                    } else if (!igual) {
                        anota(&Lugares::duda, i, j);
                    }
                }
            }
            i = j - 1;
            break;
        }
        }
    }
    revisa(b.size());
    if (m_porCampo && (m_propios.marca.hay() || m_propios.senal.hay() || m_propios.duda.hay() || m_propios.alto.hay()))
        campos.append(m_propios);
}

// --- the list's texts --------------------------------------------------------------------

// A word read as MARC-8 or as UTF-8 (`utf8`), where a byte that neither has stands alone:
// an A0 as the no-break space it is in the code pages of Windows, any other as U+FFFD.
QString conSueltos(QByteArrayView p, bool utf8)
{
    QString r;
    while (!p.isEmpty()) {
        qsizetype k = utf8 ? marc8::PrimerByteNoUtf8(p) : p.indexOf('\xA0');
        if (k < 0)
            k = p.size();
        r += utf8 ? QString::fromUtf8(p.first(k)) : marc8(p.first(k));
        if (k == p.size())
            break;
        r += static_cast<unsigned char>(p[k]) == 0xA0 ? QChar(0x00A0) : QChar(QChar::ReplacementCharacter);
        p = p.sliced(k + 1);
    }
    return r;
}

// The byte at `l` with its two readings, the one the record was read in first. The other
// reading is MARC-8, or UTF-8 (`otraUtf8`) for a record whose bytes make UTF-8 but for
// stray A0 bytes.
QString dosLecturas(const QList<CampoRegistro> &campos, const Lugar &l, LecturaTexto leida, bool otraUtf8 = false)
{
    const QByteArrayView b = campos[l.campo].bytes;
    const unsigned char c = static_cast<unsigned char>(b[l.i]);
    const QString lugar = QStringLiteral("el byte %1 del campo %2 (posición %3) se leyó como «%4» de ")
                              .arg(hex(c), Cita(campos[l.campo].tag))
                              .arg(l.i + 1);
    const QString enMarc8 = marc8(b.sliced(l.i, l.j - l.i + 1)), enDos = unByte(b.sliced(l.i, 1));
    const QByteArrayView p = palabra(b, l.desde, l.i);
    if (leida == LecturaTexto::Dos) {
        const QString leido = lugar.arg(enDos) + QStringLiteral("la página de códigos 850 («%1»); ").arg(unByte(p));
        if (c == 0xA0 && (otraUtf8 || marc8::Ansel(c).clase == marc8::ClaseAnsel::Indefinido))
            return leido
                   + (otraUtf8 ? QStringLiteral("en UTF-8, que son sus demás bytes, sería un espacio de no separación "
                                                "(«%1»)")
                               : QStringLiteral("en MARC-8, que no tiene ese byte, sería un espacio de no separación "
                                                "(«%1»)"))
                         .arg(conSueltos(p, otraUtf8));
        if (otraUtf8) {
            const int largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return leido
                   + QStringLiteral("en UTF-8 sería «%1» («%2»)")
                         .arg(conSueltos(b.sliced(l.i, qMin<qsizetype>(largo, b.size() - l.i)), true),
                              conSueltos(p, true));
        }
        if (marc8::Ansel(c).clase == marc8::ClaseAnsel::Indefinido)
            return leido + QStringLiteral("MARC-8 no tiene ese byte");
        return leido + QStringLiteral("en MARC-8 sería «%1» («%2»)").arg(enMarc8, marc8(p));
    }
    if (l.debil)  // a weak mark: the letter alone
        return lugar.arg(enMarc8)
               + QStringLiteral("MARC-8 al principio de una palabra; en la página de códigos 850 sería «%1»")
                     .arg(enDos);
    return lugar.arg(enMarc8)
           + QStringLiteral("MARC-8 («%1»); en la página de códigos 850 sería «%2» («%3»)")
                 .arg(marc8(p), enDos, unByte(p));
}

// Which byte of a record's or a field's places the list names first.
using Elige = Lugar (*)(const Lugares &);
Lugar laMarca(const Lugares &l) { return l.marca; }
Lugar laSenal(const Lugares &l) { return l.senal; }
Lugar laDuda(const Lugares &l) { return l.duda.hay() ? l.duda : l.alto; }

// The fields named with their two readings past the first; the others are counted.
constexpr int kCamposNombrados = 3;

// The byte `elige` picks of the record, with its two readings, then one byte of each other
// field whose letters the two readings give differently (the one `elige` picks, or its first
// doubt, sign, mark or byte above 127), up to kCamposNombrados; the rest are counted.
QString lecturas(const QList<CampoRegistro> &campos, const Rastreo &r, Elige elige, LecturaTexto leida,
                 bool otraUtf8 = false)
{
    const Lugar primero = elige(r);
    QStringList partes{dosLecturas(campos, primero, leida, otraUtf8)};
    qsizetype mas = 0;
    for (const Lugares &c : r.campos) {
        Lugar l = elige(c);
        for (const Lugar &otro : {c.duda, c.senal, c.marca, c.alto})
            if (!l.hay())
                l = otro;
        if (!l.hay() || l.campo == primero.campo)
            continue;
        if (partes.size() <= kCamposNombrados)
            partes << dosLecturas(campos, l, leida, otraUtf8);
        else
            ++mas;
    }
    if (mas > 0)
        partes << (mas == 1 ? QStringLiteral("las dos lecturas también difieren en otro campo")
                            : QStringLiteral("las dos lecturas también difieren en otros %1 campos").arg(mas));
    return partes.join(QStringLiteral("; "));
}

QString senalTexto(const QList<CampoRegistro> &campos, const Lugar &l)
{
    return QStringLiteral("el byte %1 del campo %2 (posición %3) %4")
        .arg(hex(static_cast<unsigned char>(campos[l.campo].bytes[l.i])), Cita(campos[l.campo].tag))
        .arg(l.i + 1)
        .arg(QString::fromUtf8(kSenales[l.tipo]));
}

QString sueltoTexto(const QList<CampoRegistro> &campos, const Rastreo &r)
{
    const unsigned char c = static_cast<unsigned char>(campos[r.suelto.campo].bytes[r.suelto.i]);
    const char16_t marca = marc8::Ansel(c).marca;
    return QStringLiteral("el byte %1 del campo %2 (posición %3) es un diacrítico sin letra al final de su subcampo; "
                          "%4")
               .arg(hex(c), Cita(campos[r.suelto.campo].tag))
               .arg(r.suelto.i + 1)
               .arg(marca != 0 ? QStringLiteral("se guardó suelto («%1»)").arg(marc8::FormaSuelta(marca))
                               : QStringLiteral("se dejó fuera"))
           + (r.sueltos > 1 ? QStringLiteral(" (y %1 más en el registro)").arg(r.sueltos - 1) : QString());
}

// Why a record read in the code page has marks of MARC-8 too, or why one with escape
// sequences cannot be read as MARC-8; empty otherwise.
QString motivoDos(const QList<CampoRegistro> &campos, const Rastreo &r)
{
    if (r.fallo.hay())
        return QStringLiteral("el campo %1 no se puede decodificar como MARC-8 desde la posición %2 (secuencia de "
                              "escape o carácter que MARC-8 no tiene)")
            .arg(Cita(campos[r.fallo.campo].tag))
            .arg(r.fallo.i + 1);
    if (r.marcas == 0 || r.senales == 0)
        return {};
    // A byte MARC-8 does not have settles it, unless the marks outweigh the signs.
    if (r.indefinidos > 0 && r.escapes == 0 && r.marcas <= r.senales)
        return {};
    return QStringLiteral("tiene marcas de MARC-8, pero ") + senalTexto(campos, r.senal);
}

// The first byte of `t` from `desde` that the code page 850 reading makes a character that
// is no text, or -1.
qsizetype primerNoTexto(QByteArrayView t, qsizetype desde)
{
    const auto *b = reinterpret_cast<const unsigned char *>(t.data());
    for (qsizetype i = desde; i < t.size(); ++i) {
        const unsigned char c = b[i];
        if (c < 0x80 || c == 0xA5)
            continue;
        if (i + 1 < t.size() && reparada(c, b[i + 1]))
            ++i;
        else if (noTexto850(c))
            return i;
    }
    return -1;
}

QString noTextoTexto(const QList<CampoRegistro> &campos)
{
    for (const CampoRegistro &c : campos) {
        const qsizetype k = primerNoTexto(c.bytes, trasIndicadores(c.tag, c.bytes, false));
        if (k < 0)
            continue;
        const QChar ch = core::CaracterArchivoDOS(static_cast<unsigned char>(c.bytes[k]));
        return QStringLiteral("en la página de códigos 850, el byte %1 del campo %2 (posición %3) es %4, que no es "
                              "texto")
            .arg(QString::number(static_cast<unsigned char>(c.bytes[k]), 16).toUpper(), Cita(c.tag))
            .arg(k + 1)
            .arg(ch.unicode() < 0x100 ? QStringLiteral("un carácter de control (%1)").arg(codigoUnicode(ch))
                                      : QStringLiteral("un signo de recuadro («%1»)").arg(ch));
    }
    return {};
}

// --- UTF-8 without the leader's word -------------------------------------------------------

// The scripts that share words with one another in real text (Latin with Greek in units
// and formulas, "μg"; Latin with the East Asian ones, "CD付き") count as one.
int escritura(char32_t u)
{
    if (u < 0x80)
        return letra(static_cast<unsigned char>(u)) ? 0 : -1;
    switch (QChar::script(u)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown: return -1;
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo: return 0;
    default: return static_cast<int>(QChar::script(u));
    }
}

inline bool esMarca(char32_t u)
{
    const QChar::Category k = QChar::category(u);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing;
}

inline bool dePalabra(char32_t u)
{
    if (u < 0x80)
        return letra(static_cast<unsigned char>(u)) || digito(static_cast<unsigned char>(u));
    return QChar::isLetterOrNumber(u) || esMarca(u);
}

// What a UTF-8 reading of a record's fields gives: whether one character reads as text (a
// letter above 127 in a word of one script that opens with no combining mark, a sign, a
// character of three or four bytes), and the first word that has what no text has (a
// combining mark opening it, letters of scripts that never share a word), with the field
// and what it has. The bytes are well-formed UTF-8. With `hastaLegible` it stops at the
// first character that reads as text.
struct JuicioUtf8 {
    bool legible = false;
    qint32 campo = -1;
    QString palabra, que;
};

JuicioUtf8 juzgaUtf8(const QList<CampoRegistro> &campos, bool hastaLegible)
{
    JuicioUtf8 r;
    for (qint32 n = 0; n < campos.size(); ++n) {
        const auto *b = reinterpret_cast<const unsigned char *>(campos[n].bytes.data());
        const qsizetype fin = campos[n].bytes.size();
        // The word being read: where it starts, its first script, whether it mixes
        // scripts, opens with a mark, has letters above 127.
        qsizetype desde = -1;
        int primera = -1;
        bool mezcla = false, conMarca = false, alta = false;
        const auto cierra = [&](qsizetype hasta) {
            if (desde < 0)
                return;
            if (mezcla || conMarca) {
                if (r.campo < 0) {
                    r.campo = n;
                    r.palabra = QString::fromUtf8(campos[n].bytes.sliced(desde, hasta - desde));
                    r.que = conMarca ? QStringLiteral("una marca al principio de una palabra")
                                     : QStringLiteral("letras de escrituras distintas en una palabra");
                }
            } else if (alta) {
                r.legible = true;
            }
            desde = -1;
        };
        for (qsizetype i = trasIndicadores(campos[n].tag, campos[n].bytes, true); i < fin;) {
            const unsigned char c = b[i];
            if (c == kDelimitador || c == kFinCampo || c == kFinRegistro) {
                cierra(i);
                i += c == kDelimitador ? 2 : 1;  // the subfield code
                continue;
            }
            // One character, and its bytes.
            char32_t u = c;
            int largo = 1;
            if (c >= 0xF0 && i + 3 < fin) {
                u = ((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F);
                largo = 4;
            } else if (c >= 0xE0 && i + 2 < fin) {
                u = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
                largo = 3;
            } else if (c >= 0xC0 && i + 1 < fin) {
                u = ((c & 0x1F) << 6) | (b[i + 1] & 0x3F);
                largo = 2;
            } else if (c >= 0x80) {
                u = 0xFFFD;  // a subfield code's second byte
            }
            // Three or four bytes are no accident of another coding.
            if (largo > 2)
                r.legible = true;
            if (!dePalabra(u)) {
                cierra(i);
                if (u >= 0xA0 && u != 0xFFFD)
                    r.legible = true;
            } else {
                if (desde < 0) {
                    desde = i;
                    primera = -1;
                    mezcla = false;
                    alta = false;
                    conMarca = esMarca(u);
                }
                const int e = escritura(u);
                if (e >= 0 && primera >= 0 && e != primera)
                    mezcla = true;
                if (e >= 0 && primera < 0)
                    primera = e;
                alta = alta || u >= 0x80;
            }
            i += largo;
            if (hastaLegible && r.legible)
                return r;
        }
        cierra(fin);
        if (hastaLegible && r.legible)
            return r;
    }
    return r;
}

// Of a record read as UTF-8 without the leader's word, the first character whose two bytes
// MARC-8 reads as "¿" or "¡" opening a word before a letter, as a MARC-8 source writes
// "¿Øresund?" (UTF-8 "Ţresund?") or "¡Łukasz!" ("ơukasz!"): its two readings; empty when
// none.
QString lecturaMarc8DeUtf8(const QList<CampoRegistro> &lista)
{
    for (const CampoRegistro &c : lista) {
        const QByteArrayView b = c.bytes;
        qsizetype texto = trasIndicadores(c.tag, b, true);  // where the subfield's text begins
        for (qsizetype i = texto; i + 1 < b.size(); ++i) {
            const unsigned char k = static_cast<unsigned char>(b[i]);
            if (k == kDelimitador) {
                texto = ++i + 1;
                continue;
            }
            const char16_t signo = k >= 0xC0 ? marc8::Ansel(k).letra : 0;
            if (signo != u'¿' && signo != u'¡')
                continue;
            const unsigned char antes = i > texto ? static_cast<unsigned char>(b[i - 1]) : 0;
            const marc8::ByteAnsel sigue = marc8::Ansel(static_cast<unsigned char>(b[i + 1]));
            if (antes >= 0x80 || letra(antes) || sigue.clase != marc8::ClaseAnsel::Caracter
                || !QChar(sigue.letra).isLetter())
                continue;
            const QByteArrayView p = palabra(b, texto, i);
            return QStringLiteral("el byte %1 del campo %2 (posición %3) se leyó como «%4» de UTF-8 («%5»); en MARC-8 "
                                  "sería «%6» («%7»)")
                .arg(hex(k), Cita(c.tag))
                .arg(i + 1)
                .arg(QString::fromUtf8(b.sliced(i, 2)), QString::fromUtf8(p), marc8(b.sliced(i, 2)), marc8(p));
        }
    }
    return {};
}

// What the list says of a record with evidence `e` read as `lectura`, from its fields and
// what they say (`r`, looked at when the reading may need it); `dudosa`: the file's choice
// is in doubt; `aparte`: a record read in the code page by its stray bytes alone, named.
QString redacta(const QList<CampoRegistro> &lista, const Rastreo &r, const Evidencia &e, LecturaTexto lectura,
                bool dudosa, bool aparte)
{
    if (e.clase == Evidencia::Clase::Utf8 && e.liderUtf8) {
        for (const CampoRegistro &c : lista) {
            const qsizetype desde = trasIndicadores(c.tag, c.bytes, true);
            const qsizetype malo = desde + marc8::PrimerByteNoUtf8(c.bytes.sliced(desde));
            if (malo >= desde)
                return QStringLiteral("el líder dice UTF-8, pero el byte %1 del campo %2 (posición %3) no es UTF-8; "
                                      "los bytes que no son UTF-8 se guardaron como «\uFFFD», el resto como está")
                    .arg(QString::number(static_cast<unsigned char>(c.bytes[malo]), 16).toUpper(), Cita(c.tag))
                    .arg(malo + 1);
        }
        return {};
    }
    if (e.clase == Evidencia::Clase::Utf8) {
        const QString enMarc8 = lecturaMarc8DeUtf8(lista);
        return QStringLiteral("la cabecera no indica UTF-8, pero sus bytes lo son; ")
               + (enMarc8.isEmpty() ? QStringLiteral("se leyó como UTF-8") : enMarc8);
    }
    QStringList partes;  // what the list says, in order
    if (e.utf8Dudoso) {
        const JuicioUtf8 j = juzgaUtf8(lista, false);
        const QString campo = j.campo >= 0 ? Cita(lista[j.campo].tag) : QString();
        if (lectura == LecturaTexto::Utf8)
            return QStringLiteral("la cabecera no indica UTF-8 y sus bytes lo son; en UTF-8 el campo %1 tendría %2 "
                                  "(«%3»), pero los registros del archivo son UTF-8 en su mayoría; se leyó como UTF-8")
                .arg(campo, j.que, j.palabra);
        partes << QStringLiteral("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo %1 tendría %2 "
                                 "(«%3»); no se leyó como UTF-8")
                      .arg(campo, j.que, j.palabra);
    }
    const bool delArchivo = e.clase == Evidencia::Clase::Archivo;
    if (lectura == LecturaTexto::Marc8) {
        if (e.utf8Dudoso)
            partes << QStringLiteral("se leyó como MARC-8");
        // Read against its own signs, or as MARC-8 only because the file is, on doubt.
        if (delArchivo && r.senal.hay())
            partes << lecturas(lista, r, laSenal, lectura);
        else if (delArchivo && dudosa && !e.marcas && (r.duda.hay() || r.alto.hay()))
            partes << lecturas(lista, r, laDuda, lectura);
        if (r.sueltos > 0)
            partes << sueltoTexto(lista, r);
        return partes.join(QStringLiteral("; "));
    }
    bool dicho = false;  // the code page reading is said already
    if (aparte && r.senal.hay()) {
        partes << lecturas(lista, r, laSenal, lectura, e.utf8Aparte);
        dicho = true;
    } else if (delArchivo && !e.senales && e.marcas && r.marca.hay()) {
        partes << lecturas(lista, r, laMarca, lectura);
        dicho = true;
    } else if (delArchivo && !e.senales && dudosa && (r.duda.hay() || r.alto.hay())) {
        partes << lecturas(lista, r, laDuda, lectura);
        dicho = true;
    }
    if (const QString m = motivoDos(lista, r); !m.isEmpty())
        partes << m;
    if (!partes.isEmpty() && !dicho)
        partes << QStringLiteral("se leyó en la página de códigos 850");
    // A reading with characters that are not text is never stored in silence.
    if (const QString t = noTextoTexto(lista); !t.isEmpty())
        partes << t;
    return partes.join(QStringLiteral("; "));
}

// Whether a character shows nothing: a control or format character, as MARC-8's non-sort
// marks U+0098 and U+009C.
bool invisible(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return true;
    return u >= 0xAD && c.category() == QChar::Other_Format;
}

QString texto(const QList<CampoRegistro> &lista, const Rastreo &r, const Evidencia &e, LecturaTexto lectura,
              bool dudosa, bool aparte = false)
{
    return Legible(redacta(lista, r, e, lectura, dudosa, aparte));
}

// Whether the bytes of `lista` above 127 make UTF-8 but for stray A0 bytes, with one UTF-8
// character at least ("Café" and a no-break space of another code page pasted in).
bool utf8SalvoA0(const QList<CampoRegistro> &lista)
{
    bool alguno = false;
    for (const CampoRegistro &c : lista) {
        QByteArrayView b = c.bytes.sliced(trasIndicadores(c.tag, c.bytes, true));
        while (true) {
            const qsizetype k = marc8::PrimerByteNoUtf8(b);
            alguno = alguno || !AsciiSinEscape(k < 0 ? b : b.first(k));
            if (k < 0)
                break;
            if (static_cast<unsigned char>(b[k]) != 0xA0)
                return false;
            b = b.sliced(k + 1);
        }
    }
    return alguno;
}

}  // namespace

// --- one record ----------------------------------------------------------------------------

Evidencia Examina(QByteArrayView lider, QByteArrayView datos, const CamposRegistro &campos, QString &motivo)
{
    motivo.clear();
    Evidencia e;
    e.liderUtf8 = lider.size() > 9 && lider[9] == 'a';
    // A record without bytes above 127 reads alike in every coding, whatever its leader, and
    // says nothing of the file's.
    if (AsciiSinEscape(datos))
        return e;
    // This program's exports write leader/19 "0", which MARC 21 does not have: with a
    // blank leader/09 their text is code page 850, whatever its bytes may look like.
    if (!e.liderUtf8 && lider.size() > 19 && lider[19] == '0') {
        e.clase = Evidencia::Clase::Propia;
        return e;
    }
    // Well-formed UTF-8 as a whole needs no look at its fields.
    bool bytesUtf8 = marc8::PrimerByteNoUtf8(datos) < 0;
    if (e.liderUtf8) {
        e.clase = Evidencia::Clase::Utf8;
        if (!bytesUtf8)
            motivo = texto(campos(), Rastreo(), e, LecturaTexto::Utf8, false);
        return e;
    }
    const QList<CampoRegistro> lista = campos();
    // Indicators above 127 are stored as blanks: the record's coding is judged without them.
    if (indicadoresAltos(lista)) {
        bool ascii = true;
        bytesUtf8 = true;
        for (const CampoRegistro &c : lista) {
            ascii = ascii && AsciiSinEscape(c.bytes.sliced(trasIndicadores(c.tag, c.bytes, false)));
            bytesUtf8 = bytesUtf8 && marc8::PrimerByteNoUtf8(c.bytes.sliced(trasIndicadores(c.tag, c.bytes, true))) < 0;
        }
        if (ascii)
            return e;
    }
    // Without the leader's word, bytes above 127 that all make UTF-8 are UTF-8 when a
    // character of them reads as text: neither MARC-8 nor the code page gives such runs.
    if (bytesUtf8 && !datos.contains(static_cast<char>(kEsc))) {
        const JuicioUtf8 j = juzgaUtf8(lista, true);
        if (j.legible || j.campo < 0) {
            e.clase = Evidencia::Clase::Utf8;
            motivo = texto(lista, Rastreo(), e, LecturaTexto::Utf8, false);
            return e;
        }
        e.utf8Dudoso = true;
    }
    Rastreo r;
    for (const CampoRegistro &c : lista)
        r.Campo(c.tag, c.bytes);
    e.sueltos = r.sueltos > 0;
    e.noTexto = r.noTexto;
    e.marcas = r.marcas > 0;
    e.senales = r.senales > 0;
    const bool motivoDos =
        r.fallo.hay()
        || (r.marcas > 0 && r.senales > 0 && (r.indefinidos == 0 || r.escapes > 0 || r.marcas > r.senales));
    LecturaTexto propia = LecturaTexto::Dos;
    if (r.fallo.hay() || (r.escapes > 0 && r.senales > 0) || r.indefinidos > 0)
        e.clase = Evidencia::Clase::Dos;
    else if ((r.escapes > 0 || r.ajenos > 0) && r.senales == 0)
        e.clase = Evidencia::Clase::Marc8, propia = LecturaTexto::Marc8;
    else
        e.clase = Evidencia::Clase::Archivo;
    e.debil = e.clase == Evidencia::Clase::Dos && r.indefinidos > 0 && r.senales == r.indefinidos && r.escapes == 0
              && !r.fallo.hay() && r.entreLetras == 0;
    e.utf8Aparte = e.debil && utf8SalvoA0(lista);
    e.enDuda = e.clase == Evidencia::Clase::Archivo && !e.marcas && !e.senales && (r.duda.hay() || r.alto.hay());
    // What a reading its own bytes decide has to say is said now; the rest waits for the file.
    if (e.clase != Evidencia::Clase::Archivo && !e.utf8Dudoso
        && (propia == LecturaTexto::Marc8 ? e.sueltos : motivoDos || e.noTexto)) {
        motivo = texto(lista, r, e, propia, false);
        e.dicho = !motivo.isEmpty();
    }
    return e;
}

// --- the file ------------------------------------------------------------------------------

void Eleccion::Cuenta(const Evidencia &e)
{
    using C = Evidencia::Clase;
    int cuenta = 0;  // 1 for MARC-8, 2 for the code page
    switch (e.clase) {
    case C::Igual: break;
    case C::Utf8: ++m_utf8; break;
    case C::Propia:
    case C::Dos: cuenta = 2; break;
    case C::Marc8: cuenta = 1; break;
    case C::Archivo: cuenta = e.senales ? 2 : e.marcas ? 1 : 0; break;
    }
    if (cuenta == 1)
        ++(e.utf8Dudoso ? m_marc8Utf8 : m_marc8);
    else if (cuenta == 2)
        ++(e.utf8Dudoso ? m_dosUtf8 : m_dos);
    if (cuenta == 2 && e.debil)
        ++m_debiles;
    if (e.enDuda)
        ++m_enDuda;
}

qint64 Eleccion::porMarc8() const { return m_marc8 + m_marc8Utf8; }

qint64 Eleccion::porCodigos() const
{
    // One record whose only sign of the code page is a byte MARC-8 has no character for (a
    // no-break space pasted in) decides no file.
    const qint64 n = m_dos + m_dosUtf8;
    return n == 1 && m_debiles == 1 ? 0 : n;
}

LecturaTexto Eleccion::Lectura(const Evidencia &e) const
{
    using C = Evidencia::Clase;
    // Bytes that make UTF-8 with odd words only are UTF-8 in a file mostly of UTF-8.
    if (e.utf8Dudoso && m_utf8 > m_marc8 + m_dos)
        return LecturaTexto::Utf8;
    switch (e.clase) {
    case C::Igual: return e.liderUtf8 ? LecturaTexto::Utf8 : LecturaTexto::Dos;
    case C::Utf8: return LecturaTexto::Utf8;
    case C::Propia:
    case C::Dos: return LecturaTexto::Dos;
    case C::Marc8: return LecturaTexto::Marc8;
    case C::Archivo: break;
    }
    return enCodigos() ? LecturaTexto::Dos : LecturaTexto::Marc8;
}

bool Eleccion::Nombra(const Evidencia &e) const
{
    using C = Evidencia::Clase;
    if (e.utf8Dudoso || Aparte(e))
        return true;
    if (e.clase != C::Archivo)
        return false;  // Examina said it
    // Read against its own evidence, or without any in a file whose choice is in doubt.
    if (Lectura(e) == LecturaTexto::Marc8)
        return e.senales || e.sueltos || (Dudosa() && !e.marcas);
    return e.marcas || e.noTexto || (Dudosa() && !e.senales);
}

bool Eleccion::Aparte(const Evidencia &e) const
{
    return e.debil && !e.utf8Dudoso && !e.dicho && (e.utf8Aparte || !enCodigos());
}

bool Eleccion::PorElArchivo(const Evidencia &e) const
{
    if (e.clase != Evidencia::Clase::Archivo || e.utf8Dudoso || !Dudosa())
        return false;
    return Lectura(e) == LecturaTexto::Marc8 ? !e.marcas : !e.senales;
}

bool Eleccion::enCodigos() const { return porCodigos() > porMarc8(); }

bool Eleccion::Dudosa() const
{
    const qint64 marc8 = porMarc8(), dos = porCodigos();
    return (marc8 == 0 && dos == 0) || (marc8 > 0 && dos > 0) || (enCodigos() ? dos : marc8) < m_enDuda;
}

QString Eleccion::Cierre(qint64 registros) const
{
    if (registros < 10)
        return {};
    const qint64 marc8 = porMarc8(), dos = porCodigos();
    const QString como = enCodigos() ? QStringLiteral("la página de códigos 850") : QStringLiteral("MARC-8");
    const QString porque =
        marc8 == 0 && dos == 0
            ? (m_debiles > 0 ? QStringLiteral("solo un registro del archivo tiene bytes que MARC-8 no tiene, lo que no "
                                              "decide el archivo")
                             : QStringLiteral("ningún registro del archivo decide entre MARC-8 y la página de códigos "
                                              "850"))
                  + QStringLiteral(", y MARC 21 lee como MARC-8 un líder con la posición 09 en blanco")
            : QStringLiteral("%1 registros del archivo son de MARC-8 y %2 de la página de códigos 850, y el archivo se "
                             "leyó como la mayoría")
                  .arg(marc8)
                  .arg(dos);
    return QStringLiteral("%1 registros del archivo se leyeron como %2 sin que sus bytes lo decidieran: %3; arriba se "
                          "nombra cada uno con sus dos lecturas.")
        .arg(registros)
        .arg(como, porque);
}

QString Motivo(const CamposRegistro &campos, const Evidencia &e, const Eleccion &eleccion)
{
    const QList<CampoRegistro> lista = campos();
    Rastreo r(true);
    for (const CampoRegistro &c : lista)
        r.Campo(c.tag, c.bytes);
    return texto(lista, r, e, eleccion.Lectura(e), eleccion.Dudosa(), eleccion.Aparte(e));
}

QString Cita(QByteArrayView bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c >= 0x20 && c < 0x7F)
            r += QLatin1Char(b);
        else
            r += QLatin1Char('<') + hex(c) + QLatin1Char('>');
    }
    return r;
}

QString Legible(const QString &linea)
{
    const auto primero = std::find_if(linea.cbegin(), linea.cend(), invisible);
    if (primero == linea.cend())
        return linea;
    QString r = linea.first(primero - linea.cbegin());
    for (auto c = primero; c != linea.cend(); ++c) {
        if (invisible(*c))
            r += codigoUnicode(*c);
        else
            r += *c;
    }
    return r;
}

}  // namespace q9::interchange::codificacion
