#include "interchange/marc8.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"

#include <QHash>
#include <QStringList>

#include <yaz/yaz-iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace q9::interchange::marc8 {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDelimitador = 0x1F;

// The MARC-8 to UTF-8 converter, opened once; each use starts from the default sets.
yaz_iconv_t convertidor()
{
    thread_local const std::unique_ptr<yaz_iconv_struct, int (*)(yaz_iconv_t)> cd(yaz_iconv_open("utf8", "marc8"),
                                                                                    yaz_iconv_close);
    return cd.get();
}

// Decodes `bytes` from the default sets; false when the converter stops on them (a set
// it does not know, a character its set does not have, a diacritic left without its
// letter), with `parada` where it stopped.
bool decodifica(QByteArrayView bytes, QByteArray &utf8, qsizetype *parada = nullptr)
{
    yaz_iconv_t cd = convertidor();
    yaz_iconv(cd, nullptr, nullptr, nullptr, nullptr);
    utf8.resize(4 * bytes.size() + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t quedan = static_cast<size_t>(bytes.size());
    char *out = utf8.data();
    size_t libre = static_cast<size_t>(utf8.size());
    const size_t r = yaz_iconv(cd, &in, &quedan, &out, &libre);
    const bool bien = r != static_cast<size_t>(-1) && quedan == 0;
    if (parada)
        *parada = bytes.size() - static_cast<qsizetype>(quedan);
    if (bien)
        yaz_iconv(cd, nullptr, nullptr, &out, &libre);
    utf8.truncate(out - utf8.data());
    return bien;
}

// ANSEL, the default G1 set, byte by byte as the converter reads it.
struct TablaAnsel {
    enum Clase : quint8 { Indefinido, Caracter, Diacritico };
    std::array<Clase, 256> clase{};
    std::array<char16_t, 256> marca{};  // the combining character of a diacritic
    std::array<char16_t, 256> letra{};  // the character of a spacing byte

    TablaAnsel()
    {
        QByteArray utf8;
        for (int b = 0x80; b < 0x100; ++b) {
            const char par[2] = {static_cast<char>(b), 'a'};
            decodifica(QByteArrayView(par, 2), utf8);
            const QString s = QString::fromUtf8(utf8);
            if (s.size() >= 2 && s[0] == QLatin1Char('a') && s[1].isMark()) {
                clase[b] = Diacritico;
                marca[b] = s[1].unicode();
            } else if (s.size() >= 2) {
                clase[b] = Caracter;
                letra[b] = s[0].unicode();
            }
        }
        // The second halves of the double diacritics, which the converter joins with the
        // first half.
        for (const int b : {0xEC, 0xFB})
            clase[b] = Diacritico;
    }
};

const TablaAnsel &ansel()
{
    static const TablaAnsel t;
    return t;
}

inline bool minuscula(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool mayuscula(unsigned char c) { return c >= 'A' && c <= 'Z'; }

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
//   as í, ó or ñ ("óstergaard"); a Spanish word may start so ("ópera"), so a record read as
//   MARC-8 on weak marks alone is named. Đ (the code page's ú, as in "último") is not one.
enum class Lectura : quint8 { Ninguna, Marca, Debil };

Lectura letraDeMarc8(QChar letra, unsigned char c, unsigned char antes, unsigned char despues)
{
    if (!letra.isLetter() || c == 0xB4 || antes >= 0x80 || despues >= 0x80)
        return Lectura::Ninguna;
    const QChar pagina = core::CaracterWindows1252(core::ByteDOSaANSI(c));
    const bool letraAntes = minuscula(antes) || mayuscula(antes);
    if (letraAntes && (minuscula(despues) || mayuscula(despues))
        && (!pagina.isLetter() || (pagina.isUpper() && minuscula(despues))))
        return Lectura::Marca;
    if (letra.isLower())
        return minuscula(antes) && !pagina.isLower() && (pagina.isUpper() || minuscula(despues)) ? Lectura::Marca
                                                                                                 : Lectura::Ninguna;
    if (!letra.isUpper() || minuscula(antes))
        return Lectura::Ninguna;
    if (mayuscula(despues))
        return pagina.isUpper() ? Lectura::Ninguna : Lectura::Marca;
    if (letraAntes || !minuscula(despues))
        return Lectura::Ninguna;
    if (!pagina.isLetter())
        return Lectura::Marca;
    return c == 0xA1 || c == 0xA2 || c == 0xA4 ? Lectura::Debil : Lectura::Ninguna;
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

QString hex(unsigned char c) { return QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

}  // namespace

void Rastreo::Campo(QByteArrayView b, QByteArrayView tag)
{
    const TablaAnsel &tabla = ansel();
    const auto campo = [&] { return QString::fromLatin1(tag); };
    const auto senal = [&](qsizetype i, const char *que) {
        if (m_senales++ == 0)
            m_primera = QStringLiteral("el byte %1 del campo %2 (posición %3) %4")
                            .arg(hex(static_cast<unsigned char>(b[i])), campo())
                            .arg(i + 1)
                            .arg(QString::fromUtf8(que));
    };
    // Plain ASCII without an escape says nothing.
    if (std::none_of(b.begin(), b.end(), [](char c) { return (c & 0x80) || c == kEsc; }))
        return;
    bool g1Ansel = true;  // each subfield starts with the default sets
    qsizetype texto = 0;  // where the text of the subfield begins, after its code
    qsizetype inicio = 0;  // where the subfield begins
    bool conEscape = false;
    // A subfield with escape sequences is decoded to see that the decoder knows its sets
    // and their characters.
    const auto revisa = [&](qsizetype fin) {
        QByteArray utf8;
        qsizetype parada = 0;
        if (conEscape && !decodifica(b.sliced(inicio, fin - inicio), utf8, &parada) && m_fallo.isEmpty())
            m_fallo = QStringLiteral("el campo %1 no se puede decodificar como MARC-8 desde la posición %2 (secuencia "
                                     "de escape o carácter que MARC-8 no tiene)")
                          .arg(campo())
                          .arg(inicio + parada + 1);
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
        const unsigned char antes = i > texto ? static_cast<unsigned char>(b[i - 1]) : 0;
        switch (tabla.clase[c]) {
        case TablaAnsel::Indefinido:
            ++m_indefinidos;
            senal(i, "no está definido en MARC-8");
            break;
        case TablaAnsel::Caracter: {
            const unsigned char despues = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
            // Á Â after a capital are the code page's unless a small letter follows ("SÁther").
            if ((c >= 0xA1 && c <= 0xA4 && minuscula(antes))
                || ((c == 0xB5 || c == 0xB6) && mayuscula(antes) && !minuscula(despues))) {
                senal(i, "es una letra de la página de códigos 850");
                break;
            }
            if (i > 0 && static_cast<unsigned char>(b[i - 1]) >= 0x80)
                break;
            const Lectura l = letraDeMarc8(QChar(tabla.letra[c]), c, antes, despues);
            if (l == Lectura::Marca) {
                ++m_marcas;
            } else if (l == Lectura::Debil && m_debiles++ == 0) {
                m_primeraDebil = QStringLiteral("el byte %1 del campo %2 (posición %3) se leyó como «%4» de MARC-8 al "
                                                "principio de una palabra; en la página de códigos 850 sería «%5»")
                                     .arg(hex(c), campo())
                                     .arg(i + 1)
                                     .arg(QChar(tabla.letra[c]))
                                     .arg(core::CaracterWindows1252(core::ByteDOSaANSI(c)));
            }
            break;
        }
        case TablaAnsel::Diacritico: {
            // The diacritics before a letter, then the letter.
            qsizetype j = i;
            while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x80
                   && tabla.clase[static_cast<unsigned char>(b[j])] == TablaAnsel::Diacritico)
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
                            .arg(tabla.marca[c] != 0
                                     ? QStringLiteral("se guardó suelto («%1»)").arg(FormaSuelta(tabla.marca[c]))
                                     : QStringLiteral("se dejó fuera"));
            } else if (base == kEsc) {
            } else if (base < 0x80 && !minuscula(base) && !mayuscula(base)) {
                senal(i, "es un diacrítico sin letra");
            } else if (c == 0xE7 && j == i + 1 && (base == 'a' || base == 'o' || base == 'u')) {
                senal(i, "es la ç de Windows-1252");
            } else if (tabla.marca[c] != 0 && base < 0x80) {
                const QString par = QString(QLatin1Char(static_cast<char>(base))) + QChar(tabla.marca[c]);
                // Hook above and caron (the code page's Ó and Ú) count only after a small letter.
                if (par.normalized(QString::NormalizationForm_C).size() == 1
                    && ((c != 0xE0 && c != 0xE9) || minuscula(antes)))
                    ++m_marcas;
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
    if (m_marcas == 0 && m_debiles > 0)
        partes << m_primeraDebil;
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

QString FormaSuelta(char16_t marca)
{
    switch (marca) {
    case 0x0300: return QStringLiteral("`");
    case 0x0301: return QStringLiteral("\u00B4");
    case 0x0302: return QStringLiteral("\u02C6");
    case 0x0303: return QStringLiteral("\u02DC");
    case 0x0304: return QStringLiteral("\u00AF");
    case 0x0306: return QStringLiteral("\u02D8");
    case 0x0307: return QStringLiteral("\u02D9");
    case 0x0308: return QStringLiteral("\u00A8");
    case 0x030A: return QStringLiteral("\u02DA");
    case 0x030B: return QStringLiteral("\u02DD");
    case 0x030C: return QStringLiteral("\u02C7");
    case 0x0327: return QStringLiteral("\u00B8");
    case 0x0328: return QStringLiteral("\u02DB");
    case 0: return {};
    default: return QString(QChar(0x00A0)) + QChar(marca);
    }
}

void AgregaSubcampo(QString &destino, QByteArrayView bytes)
{
    thread_local QByteArray utf8;
    const TablaAnsel &tabla = ansel();
    // The diacritics that end the subfield have no letter after them.
    qsizetype fin = bytes.size();
    while (fin > 0 && static_cast<unsigned char>(bytes[fin - 1]) >= 0x80
           && tabla.clase[static_cast<unsigned char>(bytes[fin - 1])] == TablaAnsel::Diacritico)
        --fin;
    // With an escape sequence in the subfield those bytes may be letters of another set:
    // the decoder says.
    if (fin == bytes.size() || (bytes.contains(static_cast<char>(kEsc)) && decodifica(bytes, utf8))) {
        if (fin == bytes.size())
            decodifica(bytes, utf8);
        destino += QString::fromUtf8(utf8);
        return;
    }
    // The text before them, then each as its spacing form, never on the letter before it.
    decodifica(bytes.first(fin), utf8);
    destino += QString::fromUtf8(utf8);
    for (qsizetype k = fin; k < bytes.size(); ++k)
        destino += FormaSuelta(tabla.marca[static_cast<unsigned char>(bytes[k])]);
}

qsizetype PrimerByteNoUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Eight ASCII bytes at a time while they last.
    const auto ascii8 = [&](qsizetype i) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        return (w & 0x8080808080808080ULL) == 0;
    };
    const auto sigue = [&](qsizetype i, int k) {
        for (int j = 1; j <= k; ++j)
            if (i + j >= n || (p[i + j] & 0xC0) != 0x80)
                return false;
        return true;
    };
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            while (i + 8 <= n && ascii8(i))
                i += 8;
        } else if (c >= 0xC2 && c <= 0xDF && sigue(i, 1)) {
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && sigue(i, 2)) {
            const char32_t u = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && sigue(i, 3)) {
            const char32_t u =
                ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return i;
            i += 4;
        } else {
            return i;
        }
    }
    return -1;
}

}  // namespace q9::interchange::marc8
