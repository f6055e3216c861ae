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
inline bool vocal(unsigned char c) { return c != 0 && std::strchr("aeiouAEIOU", c) != nullptr; }
inline bool consonante(unsigned char c) { return letra(c) && !vocal(c) && c != 'y' && c != 'Y'; }

// A tag as the list names it.
QString etiqueta(QByteArrayView tag)
{
    QString r;
    for (const char c : tag)
        r += core::CaracterWindows1252(static_cast<unsigned char>(c));
    return r;
}

QString hex(unsigned char c) { return QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// The character the code page conversion of older exports makes of byte `c`.
QChar pagina850(unsigned char c) { return core::CaracterWindows1252(core::ByteDOSaANSI(c)); }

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

// What the code page makes of a byte that MARC-8 reads as a letter or as a diacritic on
// its letter: nothing of a word, an ordinary letter or sign of a word that MARC-8 gives no
// language there (a code page word), or an ordinary one where MARC-8's is ordinary too.
enum class Palabra850 : quint8 { No, Propia, Ambas };

// Byte `c` after `antes2`, `antes` (0 at the start of a subfield's text), a diacritic on
// `base`, followed by `tras`.
Palabra850 diacritico850(unsigned char c, unsigned char antes2, unsigned char antes, unsigned char base,
                         unsigned char tras)
{
    switch (c) {
    case 0xE1:  // ß, or the grave
        // German writes ß after a vowel ("ie" for an i), before a consonant or an ending
        // "e", "en", "er", "es", "el", "em". MARC-8 puts the grave on a consonant nowhere
        // in use, and on an "e" after a vowel only after i or o ("première", "cioè").
        if (!minuscula(antes) || !vocal(antes) || (antes == 'i' && antes2 != 'e'))
            return Palabra850::No;
        if (consonante(base) && minuscula(base))
            return Palabra850::Propia;
        if (base == 'e' && (!letra(tras) || std::strchr("nrslm", tras) != nullptr))
            return antes == 'o' ? Palabra850::Ambas : Palabra850::Propia;
        return Palabra850::No;
    case 0xE2:  // Ô, or the acute: between capital consonants ("RÔLE", "DIPLÔME")
        return mayuscula(antes) && consonante(antes) && antes2 < 0x80 && mayuscula(base) && consonante(base)
                   ? Palabra850::Propia
                   : Palabra850::No;
    case 0xE4:  // õ, or the tilde: "õe" after a small letter ("Camões")
        return minuscula(antes) && base == 'e' ? Palabra850::Propia : Palabra850::No;
    case 0xE5:  // Õ, or the macron: "ÕE" after a capital ("SERMÕES")
        return mayuscula(antes) && base == 'E' ? Palabra850::Propia : Palabra850::No;
    case 0xE6:  // µ, or the breve: "µg"; the ğ never opens a word
        return !letra(antes) && base == 'g' ? Palabra850::Propia : Palabra850::No;
    default: return Palabra850::No;
    }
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

}  // namespace

void Rastreo::Campo(QByteArrayView b, QByteArrayView tag)
{
    const auto campo = [&] { return etiqueta(tag); };
    const auto senal = [&](qsizetype i, const char *que) {
        if (m_senales++ == 0)
            m_primera = QStringLiteral("el byte %1 del campo %2 (posición %3) %4")
                            .arg(hex(static_cast<unsigned char>(b[i])), campo())
                            .arg(i + 1)
                            .arg(QString::fromUtf8(que));
    };
    // A byte the code page reads as ordinary text, with both readings: the letter alone
    // for a weak mark, the word too for the others.
    const auto duda = [&](qsizetype i, qsizetype j, qsizetype desde, bool debil) {
        if (!m_primeraDuda.isEmpty())
            return;
        const unsigned char c = static_cast<unsigned char>(b[i]);
        const QString leida = marc8(b.sliced(i, j - i + 1));
        m_primeraDuda = QStringLiteral("el byte %1 del campo %2 (posición %3) se leyó como «%4» de MARC-8")
                            .arg(hex(c), campo())
                            .arg(i + 1)
                            .arg(leida);
        const QByteArrayView p = palabra(b, desde, i);
        const QString pagina = unByte(b.sliced(i, 1));
        m_primeraDuda +=
            debil ? QStringLiteral(" al principio de una palabra; en la página de códigos 850 sería «%1»").arg(pagina)
                  : QStringLiteral(" («%1»); en la página de códigos 850 sería «%2» («%3»)")
                        .arg(marc8(p), pagina, unByte(p));
    };
    // Plain ASCII without an escape says nothing.
    if (std::none_of(b.begin(), b.end(), [](char c) { return (c & 0x80) || c == kEsc; }))
        return;
    bool g1Ansel = true;   // each subfield starts with the default sets
    qsizetype texto = 0;   // where the text of the subfield begins, after its code
    qsizetype inicio = 0;  // where the subfield begins
    bool conEscape = false;
    // A subfield with escape sequences is decoded to see that the decoder knows its sets
    // and their characters.
    const auto revisa = [&](qsizetype fin) {
        qsizetype parada = 0;
        if (conEscape && !marc8::Decodificable(b.sliced(inicio, fin - inicio), &parada) && m_fallo.isEmpty())
            m_fallo = QStringLiteral("el campo %1 no se puede decodificar como MARC-8 desde la posición %2 (secuencia "
                                     "de escape o carácter que MARC-8 no tiene)")
                          .arg(campo())
                          .arg(inicio + parada + 1);
    };
    const auto byte = [&](qsizetype k) {
        return k >= texto && k < b.size() ? static_cast<unsigned char>(b[k]) : static_cast<unsigned char>(0);
    };
    for (qsizetype i = 0; i < b.size(); ++i) {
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
            ++m_marcas;
            ++m_escapes;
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
        if (c < 0x80 || !g1Ansel)
            continue;
        const unsigned char antes = byte(i - 1);
        const marc8::ByteAnsel ansel = marc8::Ansel(c);
        switch (ansel.clase) {
        case marc8::ClaseAnsel::Indefinido:
            ++m_indefinidos;
            senal(i, "no está definido en MARC-8");
            break;
        case marc8::ClaseAnsel::Caracter: {
            const unsigned char despues = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
            // Á Â after a capital are the code page's unless a small letter follows ("SÁther").
            if ((c >= 0xA1 && c <= 0xA4 && minuscula(antes))
                || ((c == 0xB5 || c == 0xB6) && mayuscula(antes) && !minuscula(despues))) {
                senal(i, "es una letra de la página de códigos 850");
                break;
            }
            if (i > 0 && static_cast<unsigned char>(b[i - 1]) >= 0x80)
                break;
            // "¡" opening a word before a letter: MARC-8's "Ư" there is no word.
            if (c == 0xAD && !letra(antes) && letra(despues)) {
                ++m_palabras850;
                duda(i, i, texto, false);
                break;
            }
            const Lectura l = letraDeMarc8(QChar(ansel.letra), c, antes, despues);
            if (l == Lectura::Marca) {
                ++m_marcas;
            } else if (l == Lectura::Debil) {
                ++m_debiles;
                duda(i, i, texto, true);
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
            // and is kept apart (AgregaSubcampo), which the reason names.
            if (j == b.size() || base == kDelimitador) {
                if (m_sueltos++ == 0)
                    m_primerSuelto =
                        QStringLiteral("el byte %1 del campo %2 (posición %3) es un diacrítico sin letra "
                                       "al final de su subcampo; %4")
                            .arg(hex(c), campo())
                            .arg(i + 1)
                            .arg(ansel.marca != 0
                                     ? QStringLiteral("se guardó suelto («%1»)").arg(marc8::FormaSuelta(ansel.marca))
                                     : QStringLiteral("se dejó fuera"));
            } else if (base == kEsc) {
            } else if (base < 0x80 && !letra(base)) {
                senal(i, "es un diacrítico sin letra");
            } else if (c == 0xE7 && j == i + 1 && (base == 'a' || base == 'o' || base == 'u')) {
                senal(i, "es la ç de Windows-1252");
            } else if (ansel.marca != 0 && base < 0x80) {
                const QString par = QString(QLatin1Char(static_cast<char>(base))) + QChar(ansel.marca);
                // Hook above and caron (the code page's Ó and Ú) count only after a small letter.
                if (par.normalized(QString::NormalizationForm_C).size() == 1
                    && ((c != 0xE0 && c != 0xE9) || minuscula(antes))) {
                    const Palabra850 p =
                        j == i + 1 ? diacritico850(c, byte(i - 2), antes, base, byte(j + 1)) : Palabra850::No;
                    if (p == Palabra850::Propia)
                        ++m_palabras850;
                    else
                        ++m_marcas;
                    if (p != Palabra850::No)
                        duda(i, j, texto, false);
                }
            }
            i = j - 1;
            break;
        }
        }
    }
    revisa(b.size());
}

QString Rastreo::Nota() const
{
    if (!EsMarc8())
        return {};
    QStringList partes;
    // The code page has no escape sequences: a record with one is MARC-8 beyond doubt.
    if (!m_primeraDuda.isEmpty() && m_escapes == 0)
        partes << m_primeraDuda;
    if (m_sueltos > 0)
        partes << m_primerSuelto
                      + (m_sueltos > 1 ? QStringLiteral(" (y %1 más en el registro)").arg(m_sueltos - 1) : QString());
    return partes.join(QStringLiteral("; "));
}

QString Rastreo::Motivo() const
{
    if (!m_fallo.isEmpty())
        return m_fallo;
    if (m_marcas == 0 || m_senales == 0)
        return {};
    // A byte MARC-8 does not have settles it, unless the marks outweigh the signs.
    if (m_indefinidos > 0 && m_escapes == 0 && m_marcas <= m_senales)
        return {};
    return QStringLiteral("tiene marcas de MARC-8, pero ") + m_primera;
}

// --- the record's coding -----------------------------------------------------------------

namespace {

// Whether `b` is plain ASCII without an escape: then every reading gives the same text.
bool asciiSinEscape(QByteArrayView b)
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

// Whether the code page 850 reading makes `c` a character that is no text of a record: a
// C1 control, or a box-drawing or block sign.
inline bool noEsTexto(char16_t c) { return (c >= 0x80 && c < 0xA0) || (c >= 0x2500 && c < 0x25A0); }

// The first byte of `t` that the code page 850 reading makes a character that is no text,
// or -1.
qsizetype primerNoTexto(QByteArrayView t)
{
    const auto *b = reinterpret_cast<const unsigned char *>(t.data());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const unsigned char c = b[i];
        if (c < 0x80 || c == 0xA5)
            continue;
        const bool reparada =
            i + 1 < t.size()
            && std::any_of(std::begin(kReparaciones), std::end(kReparaciones),
                           [&](const Reparacion &r) { return r.primero == c && r.segundo == b[i + 1]; });
        if (reparada)
            ++i;
        else if (noEsTexto(core::CaracterArchivoDOS(c).unicode()))
            return i;
    }
    return -1;
}

// The scripts that share words with one another in real text (Latin with Greek in units
// and formulas, "μg"; Latin with the East Asian ones, "CD付き") count as one.
int escritura(char32_t u)
{
    const QChar::Script s = QChar::script(u);
    switch (s) {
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
    default: return static_cast<int>(s);
    }
}

// What a UTF-8 reading of a field's text gives that no text has: a combining mark that
// opens a word, or a word of letters of scripts that never share one. The word and what it
// has, or empty texts.
std::pair<QString, QString> utf8Extrano(QByteArrayView bytes)
{
    // The text between delimiters and terminators, the subfield codes left out.
    qsizetype p = 0;
    while (p < bytes.size()) {
        qsizetype q = p;
        while (q < bytes.size() && bytes[q] != char(kDelimitador) && bytes[q] != char(kFinCampo)
               && bytes[q] != char(kFinRegistro))
            ++q;
        const QString t = QString::fromUtf8(bytes.sliced(p, q - p));
        const QList<uint> u = t.toUcs4();
        qsizetype w = 0;
        while (w < u.size()) {
            const auto deLaPalabra = [](uint c) {
                const QChar::Category k = QChar::category(c);
                return QChar::isLetterOrNumber(c) || k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining
                       || k == QChar::Mark_Enclosing;
            };
            if (!deLaPalabra(u[w])) {
                ++w;
                continue;
            }
            qsizetype z = w;
            int primera = -1;
            bool mezcla = false;
            while (z < u.size() && deLaPalabra(u[z])) {
                const int e = escritura(u[z]);
                if (e >= 0 && primera >= 0 && e != primera)
                    mezcla = true;
                if (e >= 0 && primera < 0)
                    primera = e;
                ++z;
            }
            const QString palabra = QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData() + w), z - w);
            if (QChar::isMark(u[w]))
                return {palabra, QStringLiteral("una marca al principio de una palabra")};
            if (mezcla)
                return {palabra, QStringLiteral("letras de escrituras distintas en una palabra")};
            w = z;
        }
        p = q + 1;
        if (q < bytes.size() && bytes[q] == char(kDelimitador))
            ++p;  // the subfield code
    }
    return {};
}

}  // namespace

LecturaTexto LecturaDe(QByteArrayView lider, QByteArrayView datos, const std::function<QList<CampoRegistro>()> &campos,
                       QString &motivo)
{
    motivo.clear();
    const bool utf8 = lider.size() > 9 && lider[9] == 'a';
    // This program's exports write leader/19 "0", which MARC 21 does not have: with a
    // blank leader/09 their text is code page 850, whatever its bytes may look like.
    if (!utf8 && lider.size() > 19 && lider[19] == '0')
        return LecturaTexto::Dos;
    if (asciiSinEscape(datos))
        return utf8 ? LecturaTexto::Utf8 : LecturaTexto::Dos;
    // Well-formed UTF-8 as a whole needs no look at its fields. Without the leader's word,
    // bytes above 127 that all make UTF-8 letters are UTF-8 too (neither MARC-8 nor the code
    // page gives such runs in a record's text), unless what they make is no text.
    const bool bytesUtf8 = marc8::PrimerByteNoUtf8(datos) < 0;
    if (utf8 && bytesUtf8)
        return LecturaTexto::Utf8;
    const QList<CampoRegistro> lista = campos();
    QStringList partes;  // what the list says, in order
    if (!utf8 && bytesUtf8 && !datos.contains(static_cast<char>(kEsc))) {
        for (const CampoRegistro &c : lista) {
            const auto [palabra, que] = utf8Extrano(c.bytes);
            if (!que.isEmpty()) {
                partes << QStringLiteral("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo %1 "
                                         "tendría %2 («%3»); no se leyó como UTF-8")
                              .arg(etiqueta(c.tag), que, palabra);
                break;
            }
        }
        if (partes.isEmpty()) {
            motivo = QStringLiteral("la cabecera no indica UTF-8, pero sus bytes lo son; se leyó como UTF-8");
            return LecturaTexto::Utf8;
        }
    }
    Rastreo rastreo;
    for (const CampoRegistro &c : lista) {
        if (!utf8) {
            rastreo.Campo(c.bytes, c.tag);
            continue;
        }
        const qsizetype malo = marc8::PrimerByteNoUtf8(c.bytes);
        if (malo >= 0) {
            motivo = QStringLiteral("el líder dice UTF-8, pero el byte %1 del campo %2 (posición %3) no es UTF-8; los "
                                    "bytes que no son UTF-8 se guardaron como «\uFFFD», el resto como está")
                         .arg(QString::number(static_cast<unsigned char>(c.bytes[malo]), 16).toUpper(), etiqueta(c.tag))
                         .arg(malo + 1);
            break;
        }
    }
    if (utf8)
        return LecturaTexto::Utf8;
    const bool dudaUtf8 = !partes.isEmpty();
    if (rastreo.EsMarc8()) {
        if (dudaUtf8)
            partes << QStringLiteral("se leyó como MARC-8");
        if (const QString nota = rastreo.Nota(); !nota.isEmpty())
            partes << nota;
        motivo = partes.join(QStringLiteral("; "));
        return LecturaTexto::Marc8;
    }
    if (const QString duda = rastreo.Motivo(); !duda.isEmpty())
        partes << duda;
    if (!partes.isEmpty())
        partes << QStringLiteral("se leyó en la página de códigos 850");
    // A reading with characters that are not text is never stored in silence.
    for (const CampoRegistro &c : lista) {
        const qsizetype k = primerNoTexto(c.bytes);
        if (k < 0)
            continue;
        const QChar ch = core::CaracterArchivoDOS(static_cast<unsigned char>(c.bytes[k]));
        partes
            << QStringLiteral("en la página de códigos 850, el byte %1 del campo %2 (posición %3) es %4, que no es "
                              "texto")
                   .arg(QString::number(static_cast<unsigned char>(c.bytes[k]), 16).toUpper(), etiqueta(c.tag))
                   .arg(k + 1)
                   .arg(ch.unicode() < 0x100
                            ? QStringLiteral("un carácter de control (U+%1)")
                                  .arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                            : QStringLiteral("un signo de recuadro («%1»)").arg(ch));
        break;
    }
    motivo = partes.join(QStringLiteral("; "));
    return LecturaTexto::Dos;
}

}  // namespace q9::interchange::codificacion
