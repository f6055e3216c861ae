#include "interchange/marc8.h"

#include <yaz/yaz-iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace q9::interchange::marc8 {

namespace {

constexpr unsigned char kEsc = 0x1B;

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
    std::array<ClaseAnsel, 256> clase{};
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
                clase[b] = ClaseAnsel::Diacritico;
                marca[b] = s[1].unicode();
            } else if (s.size() >= 2) {
                clase[b] = ClaseAnsel::Caracter;
                letra[b] = s[0].unicode();
            }
        }
        // The second halves of the double diacritics, which the converter joins with the
        // first half.
        for (const int b : {0xEC, 0xFB})
            clase[b] = ClaseAnsel::Diacritico;
    }
};

const TablaAnsel &ansel()
{
    static const TablaAnsel t;
    return t;
}

}  // namespace

ByteAnsel Ansel(unsigned char b)
{
    const TablaAnsel &t = ansel();
    return {t.clase[b], t.marca[b], t.letra[b]};
}

bool Decodificable(QByteArrayView bytes, qsizetype *parada)
{
    QByteArray utf8;
    return decodifica(bytes, utf8, parada);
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
           && tabla.clase[static_cast<unsigned char>(bytes[fin - 1])] == ClaseAnsel::Diacritico)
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
