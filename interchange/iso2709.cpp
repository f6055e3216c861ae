#include "interchange/iso2709.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/dialogos.h"
#include "interchange/cadena_marc.h"
#include "interchange/codificacion_registro.h"
#include "interchange/fijos008.h"
#include "interchange/marc8.h"

#include <QCoreApplication>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace q9::interchange {

namespace {

constexpr char kDelimitador = 0x1F;
constexpr char kFinCampo = 0x1E;
constexpr char kFinRegistro = 0x1D;

// Number and description of the failure the record conversion reports.
const QString kErrSubindice = QStringLiteral("El subíndice está fuera del intervalo");

// Tags whose fields go to the end of the internal record string, grouped, in this order.
const std::array<const char *, 22> kDiferidas = {"650", "300", "440", "490", "500", "501", "502", "503",
                                                 "504", "505", "600", "610", "611", "630", "651", "700",
                                                 "710", "711", "730", "740", "856", "852"};

// Slot of a deferred tag by its three digits, -1 for the others.
struct TablaDiferidas {
    qint8 slot[1000];
    TablaDiferidas()
    {
        std::fill(std::begin(slot), std::end(slot), qint8(-1));
        for (int i = 0; i < static_cast<int>(kDiferidas.size()); ++i)
            slot[std::atoi(kDiferidas[i])] = static_cast<qint8>(i);
    }
};

// `tag` is the number of a three-digit tag.
int indiceDiferida(qint64 tag)
{
    static const TablaDiferidas tabla;
    return tabla.slot[tag];
}

// Characters of the single-byte road: each byte as the code page 850 exports read it.
struct TablaBytes {
    char16_t c[256];
    bool separador[256] = {};   // the bytes read as the field separator "¦"
    bool conSeparador = false;  // whether any is
    TablaBytes()
    {
        for (int b = 0; b < 256; ++b) {
            c[b] = core::CaracterArchivoDOS(static_cast<unsigned char>(b)).unicode();
            separador[b] = c[b] == SeparadorCampo;
            conSeparador = conSeparador || separador[b];
        }
    }
};

const TablaBytes &tablaBytes()
{
    static const TablaBytes t;
    return t;
}

// The byte after a delimiter is a subfield code unless it is a blank or a control.
inline bool esCodigo(unsigned char b) { return b > 0x20; }

// The repairs by first byte: segundo[b] is null for a byte that starts none, else the
// letter for each second byte (0 where there is none).
struct TablaReparaciones {
    std::array<std::unique_ptr<std::array<char16_t, 256>>, 256> segundo;
    TablaReparaciones()
    {
        for (const codificacion::Reparacion &r : codificacion::kReparaciones) {
            auto &fila = segundo[r.primero];
            if (!fila) {
                fila = std::make_unique<std::array<char16_t, 256>>();
                fila->fill(0);
            }
            (*fila)[r.segundo] = r.letra;
        }
    }
};

const TablaReparaciones &tablaReparaciones()
{
    static const TablaReparaciones t;
    return t;
}

// Most characters a field's `n` bytes may become: a delimiter becomes three.
constexpr qsizetype maximoCaracteres(qsizetype n) { return 3 * n; }

constexpr quint64 kUnos = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;

inline bool hayCero(quint64 x) { return ((x - kUnos) & ~x & kAltos) != 0; }

// Whether the eight bytes at `p` are plain ASCII (20-7E): each stands for itself in every
// reading.
inline bool ochoImprimibles(const void *p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    // Each byte's high bit: set plus 60 (20 and more), clear plus 1 (not 7F), clear as it is
    // (ASCII). A byte that fails clears its own bit; only such a byte carries into the next.
    return ((w + 0x60 * kUnos) & ~(w + kUnos) & ~w & kAltos) == kAltos;
}

// Writes the `n` bytes at `p` at `o`, each as the character of its own code; returns the end.
inline char16_t *ensancha(char16_t *o, const char *p, qsizetype n)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), _mm_unpacklo_epi8(v, cero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i + 8), _mm_unpackhi_epi8(v, cero));
    }
#endif
    for (; i < n; ++i)
        o[i] = b[i];
    return o + n;
}

// The same without a "^", which a field with subfields writes twice.
inline bool ochoSimples(const unsigned char *p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    return ochoImprimibles(p) && !hayCero(w ^ (0x5E * kUnos));
}

// Writes the single-byte reading of `t` at `o`; returns the end of what it wrote. With
// `duplica`, a "^" of the data is written "^^", apart from the marks. Without `repara`,
// no pair of bytes is taken for a MARC-8 accent and its letter (this program's own
// exports: their "Ô" before a vowel is that letter).
char16_t *escribeUnByte(char16_t *o, QByteArrayView t, bool duplica, bool repara = true)
{
    const TablaBytes &tabla = tablaBytes();
    const TablaReparaciones &reparaciones = tablaReparaciones();
    const qsizetype n = t.size();
    const auto *b = reinterpret_cast<const unsigned char *>(t.data());
    for (qsizetype i = 0; i < n; ++i) {
        // Most bytes are plain ASCII: eight at a time while they last.
        if (i + 8 <= n && ochoSimples(b + i)) {
            o = ensancha(o, t.data() + i, 8);
            i += 7;
            continue;
        }
        const unsigned char c = b[i];
        if (c >= 0x20 && c < 0x7F) {  // plain ASCII stays as it is
            *o++ = c;
            if (c == '^' && duplica && (i == 0 || b[i - 1] != 0x1F))
                *o++ = c;
            continue;
        }
        const unsigned char sig = i + 1 < n ? b[i + 1] : 0;
        if (c == 0x1F) {
            if (i + 1 < n && esCodigo(sig)) {
                if (sig != 'a') {
                    *o++ = u'\r';
                    *o++ = u'\n';
                }
                *o++ = u'^';
            } else {
                *o++ = u' ';
            }
            continue;
        }
        if (c == 0x1E || c == 0x1D) {  // terminators inside a field
            *o++ = u' ';
            continue;
        }
        if (c == 0xA5) {  // the code page 850 Ñ
            *o++ = u'Ñ';
            continue;
        }
        const auto &fila = reparaciones.segundo[c];
        const char16_t letra = repara && fila && i + 1 < n ? (*fila)[sig] : 0;
        if (letra != 0) {
            *o++ = letra;
            ++i;
        } else {
            *o++ = tabla.c[c];
        }
    }
    return o;
}

bool soloBlancos(QByteArrayView t)
{
    for (const char c : t)
        if (c != ' ')
            return false;
    return true;
}

// Appends bytes read as Windows-1252 characters.
void agregaWindows1252(QString &r, QByteArrayView b)
{
    for (const char c : b)
        r += core::CaracterWindows1252(static_cast<unsigned char>(c));
}

inline bool esSalto(char c) { return c == '\r' || c == '\n'; }

// Up to `largo` bytes of `texto` from `p`, leaving out line ends, gathered in `destino`:
// the bytes and the position after the last one taken.
std::pair<QByteArrayView, qsizetype> juntaLineas(QByteArrayView texto, qsizetype p, qint64 largo, QByteArray &destino)
{
    destino.clear();
    const qsizetype n = texto.size();
    while (p < n && destino.size() < largo) {
        qsizetype q = p;
        while (q < n && !esSalto(texto[q]) && destino.size() + (q - p) < largo)
            ++q;
        destino.append(texto.sliced(p, q - p));
        p = q;
        while (destino.size() < largo && p < n && esSalto(texto[p]))
            ++p;
    }
    return {QByteArrayView(destino), p};
}

// Whether at least `minimo` bytes remain from `p` (line ends left out of the count in a
// wrapped source).
bool quedan(QByteArrayView texto, qsizetype p, qsizetype minimo, bool envuelto)
{
    if (!envuelto)
        return texto.size() - p >= minimo;
    qsizetype cuenta = 0;
    for (qsizetype i = p; i < texto.size() && cuenta < minimo; ++i)
        if (!esSalto(texto[i]))
            ++cuenta;
    return cuenta >= minimo;
}

// What a subfield delimiter or a stray terminator at `q` becomes: a delimiter followed by
// a code "^" (after a line break unless the code is a), anything else a blank. Written at
// `o`; returns the end.
QChar *escribeSeparador(QChar *o, const char *q, const char *fin)
{
    if (*q == kDelimitador && q + 1 < fin && esCodigo(static_cast<unsigned char>(q[1]))) {
        if (q[1] != 'a') {
            *o++ = QLatin1Char('\r');
            *o++ = QLatin1Char('\n');
        }
        *o++ = QLatin1Char('^');
    } else {
        *o++ = QLatin1Char(' ');
    }
    return o;
}

// Whether the text of `bytes` read as `lectura` may hold the field separator "¦": in UTF-8
// only from its second byte A6, in the code page only from a byte the table reads so.
bool puedeDarSeparador(QByteArrayView bytes, LecturaTexto lectura)
{
    if (lectura == LecturaTexto::Marc8)
        return true;
    if (lectura == LecturaTexto::Utf8)
        return bytes.contains('\xA6');
    const TablaBytes &tabla = tablaBytes();
    return tabla.conSeparador && std::any_of(bytes.begin(), bytes.end(), [&](char c) {
               return tabla.separador[static_cast<unsigned char>(c)];
           });
}

// Whether composing may change a text holding `c`: a combining character, a Hangul jamo,
// or a character past U+2000 with a canonical decomposition (the compatibility ideographs,
// the ohm and angstrom signs, the Hangul syllables among them).
inline bool componible(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x300
           && (c.isMark() || (u >= 0x1100 && u < 0x1200) || (u >= 0x2000 && c.decompositionTag() == QChar::Canonical));
}

// Whether composing may change `c` itself (a character of its own canonical decomposition
// past U+02FF, such as U+0958, or half of one past U+FFFF) or join it to another.
inline bool cambiable(QChar c)
{
    return c.unicode() >= 0x300 && (c.isSurrogate() || componible(c) || c.decompositionTag() == QChar::Canonical);
}

// Composes (NFC) the text written from `desde` to `o` when it holds a character composing
// may change (componible); returns its new end. Composing never reaches across the start of
// a plain ASCII character (it has no mark and is the second part of no pair), so only each
// stretch from the ASCII character before a character it may change (its possible base) to
// the next ASCII character is composed, and the text around it stays as it is.
QChar *compone(QChar *desde, QChar *o)
{
    if (std::none_of(desde, o, componible))
        return o;
    const auto ascii = [](const QChar *c) { return c->unicode() < 0x80; };
    for (QChar *p = desde;;) {
        QChar *const k = std::find_if(p, o, cambiable);
        if (k == o)
            return o;
        QChar *inicio = k;
        while (inicio > p && !ascii(inicio - 1))
            --inicio;
        if (inicio > p)
            --inicio;
        QChar *fin = k + 1;
        while (fin < o && !ascii(fin))
            ++fin;
        const QString compuesto = QStringView(inicio, fin).toString().normalized(QString::NormalizationForm_C);
        const qsizetype cambio = compuesto.size() - (fin - inicio);
        if (cambio != 0) {
            std::memmove(fin + cambio, fin, size_t(o - fin) * sizeof(QChar));
            o += cambio;
        }
        std::copy(compuesto.cbegin(), compuesto.cend(), inicio);
        p = fin + cambio;
    }
}

// Each "^" from `desde` to `o` doubled; returns the new end.
QChar *duplicaCircunflejos(QChar *desde, QChar *o)
{
    const auto n = std::count(desde, o, QLatin1Char('^'));
    if (n == 0)
        return o;
    QChar *const fin = o + n;
    for (QChar *r = o, *w = fin; r > desde;) {
        *--w = *--r;
        if (*r == QLatin1Char('^'))
            *--w = *r;
    }
    return fin;
}

// Writes the text of one field at `o` (see detail::TextoCampo); returns the end of what it
// wrote, at most maximoCaracteres(bytes.size()) characters on. With `duplica` (a field
// with subfields), a "^" of the data is written "^^", apart from the marks.
char16_t *escribeTexto(char16_t *const o0, QByteArrayView bytes, LecturaTexto lectura, bool duplica = false,
                       bool repara = true)
{
    if (lectura == LecturaTexto::Dos)
        return escribeUnByte(o0, bytes, duplica, repara);
    // The runs between delimiters and terminators are decoded one by one (a MARC-8
    // subfield starts with the default sets) and composed, the subfield code apart; those
    // bytes become marks and blanks. A run never splits a UTF-8 letter, since the bytes it
    // ends at are never part of one.
    QChar *o = reinterpret_cast<QChar *>(o0);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString marc8;
    const char *p = bytes.data();
    const char *const fin = p + bytes.size();
    bool conCodigo = false;  // the run starts with a subfield code
    while (p < fin) {
        // The run, and whether it is plain ASCII (20-7E), which reads as itself: nothing to
        // compose, and a "^" only where a byte is one.
        bool simple = true;
        const char *q = p;
        while (true) {
            while (q + 8 <= fin && ochoImprimibles(q))
                q += 8;
            if (q == fin || *q == kDelimitador || *q == kFinCampo || *q == kFinRegistro)
                break;
            simple = simple && *q >= 0x20 && *q < 0x7F;
            ++q;
        }
        QChar *const inicio = o;
        const QByteArrayView tramo(p, q - p);
        if (simple) {
            o = reinterpret_cast<QChar *>(ensancha(reinterpret_cast<char16_t *>(o), tramo.data(), tramo.size()));
        } else if (lectura == LecturaTexto::Utf8) {
            o = dec.appendToBuffer(o, tramo);
        } else {
            marc8.clear();
            marc8::AgregaSubcampo(marc8, tramo);
            o = std::copy(marc8.cbegin(), marc8.cend(), o);
        }
        if (!simple)
            o = compone(conCodigo && o > inicio ? inicio + 1 : inicio, o);
        if (duplica && (!simple || tramo.contains('^')))
            o = duplicaCircunflejos(conCodigo && o > inicio ? inicio + 1 : inicio, o);
        if (q == fin)
            break;
        conCodigo = *q == kDelimitador && q + 1 < fin && esCodigo(static_cast<unsigned char>(q[1]));
        o = escribeSeparador(o, q, fin);
        p = q + 1;
    }
    // A byte that is not UTF-8 has become U+FFFD; the letters around it stay as they are.
    return reinterpret_cast<char16_t *>(o);
}

}  // namespace

// --- detail ------------------------------------------------------------------------------

namespace detail {

qint64 ValorInicial(QByteArrayView texto, bool *valido)
{
    qint64 v = 0;
    bool digitos = false, negativo = false, signo = false;
    for (const char c : texto) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (!digitos && !signo && (c == '-' || c == '+')) {
            signo = true;
            negativo = c == '-';
            continue;
        }
        if (c < '0' || c > '9')
            break;
        digitos = true;
        if (v < (qint64(1) << 40))
            v = v * 10 + (c - '0');
    }
    if (valido)
        *valido = digitos;
    return negativo ? -v : v;
}

void AgregaTextoCampo(QString &destino, QByteArrayView bytes, LecturaTexto lectura)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + maximoCaracteres(bytes.size()));
    char16_t *const o = reinterpret_cast<char16_t *>(destino.data()) + inicio;
    destino.resize(inicio + (escribeTexto(o, bytes, lectura) - o));
}

QString TextoCampo(QByteArrayView bytes, LecturaTexto lectura)
{
    QString r;
    AgregaTextoCampo(r, bytes, lectura);
    return r;
}

}  // namespace detail

// --- the parts of a record, as views into its bytes ---------------------------------------

namespace {

// The value of the `N` bytes at `p` when they are all digits, else -1; without a branch
// per digit.
template <size_t... K> inline qint64 digitosEn(const unsigned char *p, std::index_sequence<K...>)
{
    const unsigned d[] = {unsigned(p[K] - '0')...};
    qint64 v = 0;
    ((v = v * 10 + d[K]), ...);
    return ((d[K] < 10) & ...) ? v : -1;
}
template <int N> inline qint64 digitos(const char *p)
{
    return digitosEn(reinterpret_cast<const unsigned char *>(p), std::make_index_sequence<N>());
}

// The length and starting position of a whole directory entry at `e` (tag, four digits,
// five digits), all nine digits read at once; false when one is no digit.
[[gnu::always_inline]] inline bool entradaEntera(const char *e, qint64 &largo, qint64 &inicio)
{
    constexpr quint64 kDigitos = 0x3030303030303030ULL, kAltas = 0xF0F0F0F0F0F0F0F0ULL;
    const quint64 w = qFromLittleEndian<quint64>(e + 3);  // the length and four of the position
    const unsigned ultimo = static_cast<unsigned char>(e[11]) - unsigned('0');
    // A byte is a digit when it and the same plus 6 both fall in 30-3F (a carry comes only
    // from a byte that fails already).
    if ((w & kAltas) != kDigitos || ((w + 0x0606060606060606ULL) & kAltas) != kDigitos || ultimo > 9)
        return false;
    quint64 x = w - kDigitos;                             // one digit a byte, the first lowest
    x = ((x * 10) + (x >> 8)) & 0x00FF00FF00FF00FFULL;    // two digits a 16-bit lane
    x = ((x * 100) + (x >> 16)) & 0x0000FFFF0000FFFFULL;  // four digits a 32-bit lane
    largo = static_cast<qint64>(x & 0xFFFFFFFFU);
    inicio = static_cast<qint64>(x >> 32) * 10 + ultimo;
    return true;
}

// A number of fixed width: the plain digits of a well-formed record at once, anything else
// the way the leading digits of a text are read.
inline qint64 numero(QByteArrayView t, bool *valido = nullptr)
{
    const qint64 v = t.size() == 5 ? digitos<5>(t.data()) : t.size() == 4 ? digitos<4>(t.data()) : -1;
    if (v < 0)
        return detail::ValorInicial(t, valido);
    if (valido)
        *valido = true;
    return v;
}

bool soloDigitos(QByteArrayView t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A directory entry's number: its bytes must all be digits (a blank, a sign or any other
// byte makes it no number, as it is for yaz-marcdump); `valido` says whether it is one.
[[gnu::cold, gnu::noinline]] qint64 cifras(QByteArrayView t, bool *valido)
{
    *valido = !t.isEmpty() && soloDigitos(t);
    return *valido ? detail::ValorInicial(t) : 0;
}

// Entries of a directory text of `largo` bytes: its length over 12, an exact half to the
// even neighbour, so that 12n + 1 bytes give n entries.
qint32 entradasDe(qsizetype largo)
{
    const qsizetype entero = largo / 12, resto = largo % 12;
    qsizetype cuenta = entero;
    if (resto > 6 || (resto == 6 && entero % 2 == 1))
        ++cuenta;
    return static_cast<qint32>(qMin<qsizetype>(cuenta, 0x7FFFFFFF));
}

// Five digits of a starting position reach 99,999: in a larger data area they start again
// from 0, each field lying some number of this many bytes past where its entry says.
constexpr qint64 kVueltaPosiciones = 100000;

// Whether an indicator position holds what no indicator is: a byte that is no ASCII
// character, a "^" (the worksheet's subfield mark) or the subfield delimiter.
struct TablaRaros {
    bool raro[256] = {};
    constexpr TablaRaros()
    {
        for (int b = 0; b < 256; ++b)
            raro[b] = b >= 0x80 || b == '^' || b == kDelimitador;
    }
};
constexpr TablaRaros kRaros;

inline bool indicadorRaro(char c) { return kRaros.raro[static_cast<unsigned char>(c)]; }

// The line of a record whose directory counts characters, and of one whose leader's record
// length counts them too.
const QString kCuentaCaracteres =
    QStringLiteral("el directorio cuenta caracteres y no bytes; sus campos se leyeron enteros");
const QString kCuentaCaracteresConLider =
    QStringLiteral("el directorio y la longitud del registro en el líder cuentan caracteres y no bytes; sus campos "
                   "se leyeron enteros");

// Whether byte `c` begins a UTF-8 character (it is no continuation byte).
inline bool iniciaCaracter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Calls `f(k)` for each byte k of `t` where a character begins, as a writer that counts
// UTF-8 characters counts them: a well-formed sequence is one character, and any other
// byte (a letter of another coding, in a field left out) one of its own.
template <typename F> void cadaCaracter(QByteArrayView t, F &&f)
{
    for (qsizetype k = 0; k < t.size();) {
        const qsizetype malo = marc8::PrimerByteNoUtf8(t.sliced(k));
        for (const qsizetype hasta = malo < 0 ? t.size() : k + malo; k < hasta; ++k)
            if (iniciaCaracter(t[k]))
                f(k);
        if (malo >= 0)
            f(k++);
    }
}

// The characters of `t`, counted so.
qint64 caracteresDe(QByteArrayView t)
{
    qint64 cuenta = 0;
    cadaCaracter(t, [&](qsizetype) { ++cuenta; });
    return cuenta;
}

// A count of bytes as every line of the list writes it: its thousands marked with a point
// from 10.000 on, as "99.999" and "100.000" are.
QString cuentaBytes(qint64 n)
{
    QString r = QString::number(n);
    if (n >= 10000)
        for (qsizetype k = r.size() - 3; k > 0; k -= 3)
            r.insert(k, QLatin1Char('.'));
    return r;
}

// "un byte" or "N bytes".
QString bytesEnLetra(qint64 n, const char *uno)
{
    return n == 1 ? QString::fromUtf8(uno) : cuentaBytes(n) + QStringLiteral(" bytes");
}

// A place of an entry past 99,999 bytes: its byte and its entry.
struct Lugar {
    qint64 c;
    qint32 i;
    bool exacto;  // else abierto
    bool operator<(const Lugar &o) const { return c < o.c || (c == o.c && i < o.i); }
};
// The places of entries in the data's order (ubica), each looked past once its entry is
// placed.
struct Lugares {
    std::vector<Lugar> v;
    QList<qint32> salto;        // the next place, this or after, whose entry is not placed
    QList<qint32> desde, deUna;  // each entry i's places: deUna[desde[i]] to deUna[desde[i + 1] - 1]
    void prepara(qint32 entradas)
    {
        std::sort(v.begin(), v.end());
        const qint32 total = static_cast<qint32>(v.size());
        salto.resize(total + 1);
        std::iota(salto.begin(), salto.end(), 0);
        desde.fill(0, entradas + 1);
        for (const Lugar &l : v)
            ++desde[l.i + 1];
        std::partial_sum(desde.begin(), desde.end(), desde.begin());
        deUna.resize(total);
        QList<qint32> siguiente = desde;
        for (qint32 k = 0; k < total; ++k)
            deUna[siguiente[v[size_t(k)].i]++] = k;
    }
    // The first place from index k on whose entry is not placed; v.size() for none.
    qint32 vivo(qint32 k)
    {
        qint32 r = k;
        while (salto[r] != r)
            r = salto[r];
        while (salto[k] != r)
            k = std::exchange(salto[k], r);
        return r;
    }
    // Entry i placed: its places are looked past.
    void quita(qint32 i)
    {
        for (qint32 k = desde[i]; k < desde[i + 1]; ++k)
            salto[deUna[k]] = deUna[k] + 1;
    }
    // Whether `f(l)` holds for a place l of entry i, asked in the data's order.
    template <typename F> bool alguno(qint32 i, F &&f) const
    {
        for (qint32 k = desde[i]; k < desde[i + 1]; ++k)
            if (f(v[size_t(deUna[k])]))
                return true;
        return false;
    }
    // The byte of the first place from index k on, before `hasta`, of an entry other than i
    // not placed; `hasta` for none.
    qint64 primero(qint32 k, qint32 i, qint64 hasta)
    {
        const qint32 total = static_cast<qint32>(v.size());
        for (k = vivo(k); k < total && v[size_t(k)].c < hasta; k = vivo(k + 1))
            if (v[size_t(k)].i != i)
                return v[size_t(k)].c;
        return hasta;
    }
    // The index of the first place past byte `c`.
    qint32 tras(qint64 c) const
    {
        const Lugar l{c, std::numeric_limits<qint32>::max(), true};
        return static_cast<qint32>(std::upper_bound(v.cbegin(), v.cend(), l) - v.cbegin());
    }
};

struct Partes {
    QByteArrayView lider, dir, datos;
    qint32 entradas = 0;
    // The fields' true starting positions, for a data area past 99,999 bytes (see ubica);
    // empty when the directory's are read as they stand.
    std::vector<qint64> inicios;
    // How every field is read where some field is not read as its entry gives it (see
    // resuelve); empty for a record whose entries give every field plainly.
    std::vector<AjusteCampo> ajustes;
    // The directory counts the data's UTF-8 characters, not its bytes (see resuelve).
    bool caracteres = false;
    // Some field is left out (dejado); known once the entries have been checked (revisa).
    bool dejados = false;
    // Every field is read as a piece of the data between its terminators (see leePiezas):
    // the first entry that does not give its piece, for the line; -1 otherwise.
    qint32 piezasDesde = -1;
    // Past 99,999 bytes, no field has a place of its own but every one has its piece (see
    // ubica): revisa reads the pieces.
    bool soloPiezas = false;
    // Past 99,999 bytes, some field is placed where its entry is not exact (see ubica).
    bool tolerantes = false;
    // Bytes that stand in the place of a terminator written over or left out, in order (see
    // resuelve).
    std::vector<qint64> pisadas = {};

    // A piece of entry n; empty outside the directory or past its end.
    QByteArrayView pieza(qint32 n, int desde, int ancho) const
    {
        if (n < 0 || n >= entradas)
            return {};
        const qsizetype inicio = qsizetype(n) * 12 + desde;
        if (inicio >= dir.size())
            return {};
        return dir.sliced(inicio, qMin<qsizetype>(ancho, dir.size() - inicio));
    }
    // Whether field n (of the entries) is left out of the record as it is stored: its tag
    // is not three digits, or is 000.
    bool dejado(qint32 n) const
    {
        const qsizetype tag = qsizetype(n) * 12;
        return tag + 3 > dir.size() || digitos<3>(dir.data() + tag) <= 0;
    }
    // Whether field n, a stored one, is a control field (tag 001 to 009).
    bool deControl(qint32 n) const { return digitos<3>(dir.data() + qsizetype(n) * 12) < 10; }
    // Whether field n is a stored control field: its tag 001 to 009.
    [[gnu::always_inline]] bool controlGuardado(qint32 n) const
    {
        const qsizetype tag = qsizetype(n) * 12;
        if (tag + 3 > dir.size())
            return false;
        const char *t = dir.data() + tag;
        return t[0] == '0' && t[1] == '0' && t[2] >= '1' && t[2] <= '9';
    }
    // Start and length of field n; false when there is nothing to cut (the field is empty).
    // A starting position cut short by the end of the directory reads as far as it goes.
    [[gnu::always_inline]] bool tramo(qint32 n, qint64 &inicio, qint64 &largo, bool *validos = nullptr) const
    {
        const qsizetype desde = qsizetype(n) * 12;
        if (n < 0 || n >= entradas || datos.isEmpty() || desde + 7 >= dir.size())
            return false;
        bool conLargo = true, conInicio = true;
        // A whole entry of nine digits at once; anything else piece by piece.
        if (desde + 12 > dir.size() || !entradaEntera(dir.data() + desde, largo, inicio)) {
            largo = cifras(dir.sliced(desde + 3, 4), &conLargo);
            inicio = cifras(dir.sliced(desde + 7, qMin<qsizetype>(5, dir.size() - desde - 7)), &conInicio);
        }
        if (!inicios.empty())
            inicio = inicios[static_cast<size_t>(n)];
        if (validos) {
            validos[0] = conLargo;
            validos[1] = conInicio;
        }
        return true;
    }
    // Whether the field of `largo` bytes at `inicio` (inside the data area) ends with its
    // terminator where the length says, or one byte after (corto).
    bool cerrado(qint64 inicio, qint64 largo) const
    {
        return datos[inicio + largo - 1] == kFinCampo || corto(inicio, largo);
    }
    // A length one byte short: the field's last byte is data, its terminator the next byte.
    bool corto(qint64 inicio, qint64 largo) const
    {
        const char ultimo = datos[inicio + largo - 1];
        return inicio + largo < datos.size() && ultimo != kFinCampo && ultimo != kFinRegistro
               && datos[inicio + largo] == kFinCampo;
    }
    // Where the record terminator ends the data area, or -1 when it does not.
    qint64 finRegistro() const { return !datos.isEmpty() && datos.back() == kFinRegistro ? datos.size() - 1 : -1; }
    // How field n's ajuste reads it, or null where its entry gives it plainly.
    [[gnu::always_inline]] const AjusteCampo *ajuste(qint32 n) const
    {
        if (ajustes.empty() || n < 0 || n >= entradas)
            return nullptr;
        const AjusteCampo &a = ajustes[static_cast<size_t>(n)];
        return a.desde >= 0 && a.hasta >= a.desde ? &a : nullptr;
    }
    // The first field terminator in [desde, hasta), or -1.
    qint64 marca(qint64 desde, qint64 hasta) const
    {
        const void *m = desde < hasta ? std::memchr(datos.data() + desde, kFinCampo, size_t(hasta - desde)) : nullptr;
        return m ? static_cast<const char *>(m) - datos.data() : -1;
    }
    // Whether a span that begins at `inicio` begins on the terminator of the field before it
    // (an entry one byte early): a field terminator past the data's start, with the text of
    // a field before it, and a span of two bytes or more, or of one byte (its text then
    // follows the span, see clasifica).
    bool temprano(qint64 inicio, qint64 largo) const
    {
        return inicio > 0 && inicio < datos.size() && (datos[inicio] == kFinCampo || pisada(inicio))
               && (largo >= 2 || (largo == 1 && datos[inicio - 1] != kFinCampo));
    }
    // Whether the byte at `c` stands in the place of a terminator written over (see
    // resuelve): the last byte of a field's span and a one-byte entry on it, a data field
    // opening after it.
    bool pisada(qint64 c) const { return !pisadas.empty() && std::binary_search(pisadas.cbegin(), pisadas.cend(), c); }
    // The last field terminator in [desde, hasta), or -1.
    qint64 ultimaMarca(qint64 desde, qint64 hasta) const
    {
        const void *m = desde < hasta ? memrchr(datos.data() + desde, kFinCampo, size_t(hasta - desde)) : nullptr;
        return m ? static_cast<const char *>(m) - datos.data() : -1;
    }
    // Where the field of an entry that begins at `inicio` begins in the data: the byte after
    // the terminator of the field before it, where the entry begins on that terminator.
    qint64 comienzo(qint64 inicio) const
    {
        return inicio > 0 && inicio < datos.size() && (datos[inicio] == kFinCampo || pisada(inicio))
                       && datos[inicio - 1] != kFinCampo
                   ? inicio + 1
                   : inicio;
    }
    // Where the field of a span of `largo` bytes at `inicio` begins when the span begins some
    // bytes before it, inside the field before it (an entry N bytes early): the byte after the
    // span's first terminator, where the span does not begin after a terminator nor open a
    // field itself (two indicators and a delimiter), that terminator is followed by two
    // indicators and a delimiter, and the field so begun ends with its terminator where the
    // length ends, one byte after, or before (a length that runs past it). -1 otherwise; the
    // caller checks that no other entry begins there. A directory that counts characters
    // never gives such a span: its field's terminator lies two bytes or more past the span.
    // Past 99,999 bytes, where no directory is read in characters, `holgado` takes the field
    // whatever its length, as an entry one byte early is.
    qint64 antes(qint64 inicio, qint64 largo, bool holgado = false) const
    {
        const qint64 n = datos.size(), fin = inicio + largo;
        const auto indicador = [](char c) { return c != kFinCampo && c != kDelimitador && c != kFinRegistro; };
        if (inicio <= 0 || inicio + 3 >= n || datos[inicio - 1] == kFinCampo || datos[inicio] == kFinCampo
            || datos[inicio + 2] == kDelimitador)
            return -1;
        const qint64 m = marca(inicio + 1, qMin(fin, n));
        if (m < 0 || m + 3 >= qMin(fin, n) || !indicador(datos[m + 1]) || !indicador(datos[m + 2])
            || datos[m + 3] != kDelimitador)
            return -1;
        const qint64 e = marca(m + 1, n);
        return e >= 0 && (e <= fin || holgado) ? m + 1 : -1;
    }
    // The same for a control field's span past 99,999 bytes, whatever its length (as `holgado`):
    // the byte after its first terminator, where it does not begin after one, and a text
    // without a delimiter follows up to a terminator. -1 otherwise.
    qint64 antesControl(qint64 inicio, qint64 largo) const
    {
        const qint64 n = datos.size(), fin = qMin(inicio + largo, n);
        if (inicio <= 0 || inicio + 1 >= n || datos[inicio - 1] == kFinCampo || datos[inicio] == kFinCampo)
            return -1;
        const qint64 m = marca(inicio + 1, fin);
        if (m < 0 || m + 1 >= fin || datos[m + 1] == kFinCampo)
            return -1;
        const qint64 e = marca(m + 1, n);
        if (e < 0)
            return -1;
        const QByteArrayView texto = datos.sliced(m + 1, e - m - 1);
        return texto.contains(kDelimitador) || texto.contains(kFinRegistro) ? -1 : m + 1;
    }
    // Whether a field can begin at `c`: at the data's start or right after a field terminator.
    bool trasMarca(qint64 c) const { return c == 0 || (c > 0 && c <= datos.size() && datos[c - 1] == kFinCampo); }
    // Whether the span [desde, fin) ends with its own terminator, none before: with trasMarca
    // at `desde`, the field is exact there.
    bool cierraSolo(qint64 desde, qint64 fin) const
    {
        return fin > 0 && fin <= datos.size() && datos[fin - 1] == kFinCampo && marca(desde, fin - 1) < 0;
    }
    // Whether a data field opens at `c`: two indicators and a delimiter.
    bool abreCampo(qint64 c) const
    {
        return c + 2 < datos.size() && datos[c] != kFinCampo && datos[c + 1] != kFinCampo
               && datos[c + 2] == kDelimitador;
    }
    // The same, neither indicator a delimiter: how a data field's piece must open.
    bool abreDatos(qint64 c) const
    {
        return abreCampo(c) && datos[c] != kDelimitador && datos[c + 1] != kDelimitador;
    }
    // How the field of `largo` bytes at `inicio`, as its entry gives it, is read, where
    // `siguiente` is where the next field in the data begins (after the last field, the
    // record terminator; -1 for none), `propio` where the field begins when its entry
    // begins some bytes before it (antes; -1 otherwise), and `cierto` whether the next field
    // is exact where it begins (its entry's span begins after a terminator or opens a data
    // field, and ends with its own terminator, none before; or the record terminator), and
    // `controlCierra` whether it is a control field whose span so ends, begun on no terminator.
    // Only a next field so is read up to by a field without its terminator (a control field
    // so, where the span runs two bytes or more into it):
    // - a span that begins on the terminator of the field before it (temprano), or some bytes
    //   before its field (propio), is read from the byte after that terminator; a span of one
    //   byte there, its field's text after it, is read up to the last terminator before the
    //   next field (as a length short of it; bytes after it are no field), or, without one,
    //   up to where the next field begins, as a field without its terminator;
    // - a terminator in the span before its last byte, with the next field right after it:
    //   the length runs past the terminator, and the field is read up to it;
    // - a span that begins where a field can begin and runs into the next field (not into
    //   the record terminator: that ends the last field, no loss), with no terminator before
    //   it, is a field without its terminator, read up to where the next field begins;
    // - a span that ends with a terminator (or the record terminator) is read up to it;
    // - a span whose next byte is a terminator is one byte short, and is read up to it;
    // - a span short of a terminator by more, the next field beginning right after that
    //   terminator (or, for a field that begins where a field can begin, only bytes that are
    //   no field between) and no other terminator between, is read up to it;
    // - any other span has no terminator where it ends: its last byte is read as one; a field
    //   that begins where a field can begin, with no terminator up to the next field, is read
    //   up to where that field begins.
    // hasta is -1 for a span past the data's end that does not run past its terminator.
    [[gnu::noinline]] AjusteCampo clasifica(qint64 inicio, qint64 largo, qint64 siguiente, qint64 propio = -1,
                                            bool cierto = false, bool controlCierra = false) const
    {
        AjusteCampo a;
        const qint64 n = datos.size(), fin = inicio + largo;
        a.desde = inicio;
        const bool despues = siguiente > fin && siguiente <= n;  // the next field begins past the span
        if (temprano(inicio, largo)) {
            if (largo >= 2) {
                a.desde = inicio + 1;
                a.adelantado = true;
            } else if (const qint64 m = despues ? ultimaMarca(fin, siguiente) : fin; m > fin || (m < 0 && cierto)) {
                // Its text holds a terminator of its own, or is followed by bytes that are no
                // field: it is read up to the last terminator before the next field, never left
                // out; without one it is read up to the next field.
                a.desde = fin;
                a.adelantado = true;
                a.hasta = m >= 0 ? m : siguiente - 1;
                a.faltan = m >= 0 ? m - fin + 1 : 0;
                a.sinFin = m < 0;
                return a;
            }
        } else if (propio > inicio) {
            a.desde = propio;
            a.adelantado = true;
        }
        // A field that begins where a field can begin is read, where it has no terminator, up
        // to where the next field begins.
        const bool enSuSitio = trasMarca(a.desde);
        if (siguiente > a.desde && siguiente < fin && siguiente <= n) {
            if (datos[siguiente - 1] == kFinCampo) {
                a.hasta = siguiente - 1;
                a.deMas = fin - siguiente;
                return a;
            }
            if (enSuSitio && (cierto || pisada(siguiente - 1) || (controlCierra && fin > siguiente + 1))
                && datos[siguiente] != kFinRegistro && marca(a.desde, siguiente) < 0) {
                // A length that runs one byte into the next field (an exact one, or one begun
                // after a byte that stands for a terminator) counted a terminator the writer
                // left out: the text is whole. One that runs further ends on a byte that
                // stands in its terminator's place, which is read as one.
                a.hasta = fin == siguiente + 1 ? siguiente : siguiente - 1;
                a.sinFin = true;
                return a;
            }
        }
        if (fin > n)
            return a;
        const char ultimo = datos[fin - 1];
        if (ultimo == kFinCampo || ultimo == kFinRegistro) {
            a.hasta = fin - 1;
        } else if (corto(inicio, largo)) {
            a.hasta = fin;
            a.faltan = 1;
        } else if (const qint64 m = despues ? marca(fin, siguiente) : -1;
                   m >= 0 && (m + 1 == siguiente || (enSuSitio && marca(m + 1, siguiente) < 0))) {
            // The next field right after that terminator, or only bytes that are no field.
            a.hasta = m;
            a.faltan = m - fin + 1;
        } else {
            // Up to the next field where it is exact, or where the span ends on the byte that
            // stands for the terminator before it (that byte lost, not the one before).
            const bool hastaSiguiente =
                despues && enSuSitio && m < 0 && (cierto || (fin == siguiente - 1 && pisada(fin)));
            a.hasta = hastaSiguiente ? siguiente - 1 : fin - 1;
            a.sinFin = true;
        }
        return a;
    }
    // Marks how every field is read (clasifica), the next field in the data being the entry
    // with the next starting position (the byte after a terminator that entry begins on,
    // also some bytes early), where some field is not read as its entry gives it: it begins
    // on the terminator before it or before that terminator, its length runs past its
    // terminator or stops more than one byte short of it, or it has no terminator before the
    // next field.
    // Only a record some of whose stored fields the bytes, so, do not read from where a field
    // begins to its own terminator is read with its directory's numbers counted in
    // characters, where every stored field, counted so, begins where a field can begin and
    // ends with its terminator (leeCaracteres): where the bytes read every field, they are kept.
    void resuelve()
    {
        ajustes.clear();
        pisadas.clear();
        caracteres = false;
        piezasDesde = -1;
        const qint64 n = datos.size();
        if (entradas <= 0 || n == 0)
            return;
        // The valid entries' starts, and the distinct starts in the data's order.
        QVarLengthArray<qint64, 128> inicio(entradas), largo(entradas), orden;
        bool ordenados = true;
        for (qint32 i = 0; i < entradas; ++i) {
            bool validos[2] = {false, false};
            qint64 &s = inicio[i], &l = largo[i];
            if (!tramo(i, s, l, validos) || !validos[0] || !validos[1] || l <= 0 || s < 0 || s >= n) {
                s = -1;
                continue;
            }
            if (!orden.isEmpty() && s < orden.back())
                ordenados = false;
            if (orden.isEmpty() || s != orden.back())
                orden.append(s);
        }
        if (!ordenados) {
            std::sort(orden.begin(), orden.end());
            orden.erase(std::unique(orden.begin(), orden.end()), orden.end());
        }
        marcasPisadas(inicio, largo);
        // Where the field at each distinct start begins, as its first entry gives it, and
        // whether that entry's span ends with its own terminator, none before, and begins
        // after a terminator or opens a data field (exacto), or, a control field's, only ends so
        // (controlCierra).
        QVarLengthArray<qint64, 128> campoEn(orden.size(), -1), largoEn(orden.size(), -1);
        QVarLengthArray<bool, 128> exacto(orden.size(), false), controlCierra(orden.size(), false);
        std::vector<qint64> finDe;  // where the span of the first entry at each start ends, once asked
        // Two entries at one start with different lengths: not one field listed twice; and
        // whether any two entries share a start.
        bool distintos = false, repetidos = false;
        const bool grande = !inicios.empty();  // placed past 99,999 bytes (see ubica)
        for (qint32 i = 0; i < entradas; ++i) {
            if (inicio[i] < 0)
                continue;
            const qsizetype k = std::lower_bound(orden.cbegin(), orden.cend(), inicio[i]) - orden.cbegin();
            qint64 &c = campoEn[k];
            if (!dejado(i)) {
                distintos = distintos || (largoEn[k] >= 0 && largoEn[k] != largo[i]);
                largoEn[k] = largo[i];
            }
            if (c >= 0) {
                repetidos = true;
                continue;
            }
            c = comienzo(inicio[i]);
            const qint64 fin = inicio[i] + largo[i];
            if (const qint64 d = c != inicio[i]                 ? -1
                                 : grande && controlGuardado(i) ? antesControl(c, largo[i])
                                                                : antes(c, largo[i], grande);
                d > 0 && !std::binary_search(orden.cbegin(), orden.cend(), d))
                c = d;
            else if (c == inicio[i] && k > 0 && !trasMarca(c) && !abreCampo(c))
                c = trasSinMarca(inicio, largo, orden, k, finDe, controlGuardado(i), largo[i]);

            exacto[k] = cierraSolo(c, fin) && (trasMarca(c) || abreCampo(c));
            controlCierra[k] = !exacto[k] && controlGuardado(i) && cierraSolo(c, fin);
        }
        const qint64 terminador = finRegistro();
        std::vector<AjusteCampo> r(static_cast<size_t>(entradas));
        bool alguno = false, enteros = true, limpios = true;
        for (qint32 i = 0; i < entradas; ++i) {
            const qint64 s = inicio[i];
            if (s < 0) {
                enteros = enteros && dejado(i);
                limpios = limpios && dejado(i);
                continue;
            }
            const auto k = std::upper_bound(orden.cbegin(), orden.cend(), s);
            AjusteCampo &a = r[static_cast<size_t>(i)];
            const qsizetype j = k - orden.cbegin();
            a = clasifica(s, largo[i], k == orden.cend() ? terminador : campoEn[j], campoEn[j - 1],
                          k == orden.cend() ? terminador >= 0 : exacto[j], k != orden.cend() && controlCierra[j]);
            alguno = alguno || a.adelantado || a.deMas > 0 || a.faltan > 1 || (a.sinFin && a.hasta != s + largo[i] - 1);
            // A stored field read from where a field begins to its own terminator; limpios, with
            // none before it. A field left out has no say in the characters' reading, but one read
            // from inside another's text sends the record to the pieces (malLeido weighs its bytes).
            const bool entero = !a.sinFin && a.hasta >= 0 && trasMarca(a.desde);
            enteros = enteros && (entero || dejado(i));
            limpios = limpios && entero && (dejado(i) || marca(a.desde, a.hasta) < 0);
        }
        if (!enteros && !grande && leeCaracteres(inicio, largo))
            return;
        if (alguno && !grande && parteCompartidas(inicio, largo, orden, r))
            limpios = false;
        // Two entries at one start and of one length are one field listed twice, unless a
        // whole piece no field holds is left (an entry early by the length of the field before).
        // Two entries of different starts read from one byte: one of them may be early by the
        // field before it, its own piece left over.
        const auto desdeUnByte = [&] {
            std::vector<qint64> d;
            for (qint32 i = 0; i < entradas; ++i)
                if (!dejado(i) && r[size_t(i)].desde >= 0)
                    d.push_back(r[size_t(i)].desde);
            std::sort(d.begin(), d.end());
            return std::adjacent_find(d.begin(), d.end()) != d.end();
        };
        // Past 99,999 bytes, where every start may be shared, asked only where nothing else
        // sends the record to the pieces.
        const bool sobra =
            (repetidos || (alguno && desdeUnByte())) && (!grande || (limpios && !distintos)) && piezaSinCampo(r);
        if (!limpios || distintos || sobra) {
            // The pieces are weighed against the reading of the rules (see leePiezas); in a
            // smaller record, one that leaves a piece over is no true reading.
            ajustes = std::move(r);
            if (leePiezas(sobra && !grande))
                return;
            r = std::move(ajustes);
            ajustes.clear();
        }
        if (alguno)
            ajustes = std::move(r);
    }
    // A field read as a whole piece from its own start, where one other entry is read inside
    // that piece and begins there or before it (its field's entry early by the field before it,
    // or more), and no other entry begins or is read in it: where the first's span ends inside
    // the piece, the first is a field without its terminator, and the piece parts where its
    // span ends, as such a field before an entry some bytes early is read (its last byte lost;
    // whole where its length counts the terminator left out, the parting a byte before).
    // Where the other's span does not end on the piece's terminator, its length, counted back
    // from there, must give the same place or one byte before (a length counting the
    // terminator left out); where it does, and both begin at the piece's start with one tag,
    // the bytes read as well as one field listed twice, one entry short, and are read so. An
    // other entry of one byte at the piece's start, the first's span ending right after it or
    // one byte on (a one-byte field without its terminator), is an entry on the byte that
    // stands for the first's terminator: its field follows that byte, and the first is that
    // byte, or empty where its length counts only its text. A data field must open where the
    // other begins (where the first's span ends, or one byte before). True where some piece
    // was so parted.
    bool parteCompartidas(const QVarLengthArray<qint64, 128> &inicio, const QVarLengthArray<qint64, 128> &largo,
                          const QVarLengthArray<qint64, 128> &orden, std::vector<AjusteCampo> &r) const
    {
        std::vector<std::pair<qint64, qint32>> desdes;  // where each entry is read from
        for (qint32 i = 0; i < entradas; ++i)
            if (inicio[i] >= 0 && !dejado(i) && r[size_t(i)].desde >= 0)
                desdes.emplace_back(r[size_t(i)].desde, i);
        std::sort(desdes.begin(), desdes.end());
        bool partida = false;
        for (qint32 i = 0; i < entradas; ++i) {
            const qint64 p = inicio[i], t = r[size_t(i)].hasta;
            if (p < 0 || dejado(i) || r[size_t(i)].desde != p || r[size_t(i)].sinFin || t <= p || t >= datos.size()
                || datos[t] != kFinCampo || !trasMarca(p))
                continue;
            const auto desde = std::lower_bound(desdes.cbegin(), desdes.cend(), std::pair{p, qint32(-1)});
            const auto hasta = std::upper_bound(desdes.cbegin(), desdes.cend(), std::pair{t, entradas});
            if (hasta - desde != 2)
                continue;
            const qint32 j = desde->second == i ? std::next(desde)->second : desde->second;
            if (inicio[j] > p || (inicio[j] == p && j < i) || r[size_t(j)].hasta > t)
                continue;
            // No other start inside the piece.
            const auto otra = std::upper_bound(orden.cbegin(), orden.cend(), p);
            if (otra != orden.cend() && *otra <= t)
                continue;
            const bool cierra = inicio[j] + largo[j] == t + 1;
            if (cierra && inicio[j] == p
                && std::memcmp(dir.data() + qsizetype(i) * 12, dir.data() + qsizetype(j) * 12, 3) == 0)
                continue;  // one field listed twice
            const qint64 finPrimera = p + largo[i];
            // An entry of one byte at the piece's start stands on the byte that takes the place of
            // the terminator before its field. Where the other's span ends on the terminator, a data
            // field opens where the first's span ends or one byte before.
            const qint64 b = largo[j] == 1 && inicio[j] == p         ? p + 1
                             : !cierra                               ? t + 1 - largo[j]
                             : deControl(j) || abreDatos(finPrimera) ? finPrimera
                                                                     : finPrimera - 1;
            if ((b != finPrimera && b != finPrimera - 1) || b <= p || b >= t || finPrimera >= t
                || (!deControl(j) && !abreDatos(b)))
                continue;
            AjusteCampo &a = r[size_t(i)], &c = r[size_t(j)];
            a = AjusteCampo{};
            a.desde = p;
            a.hasta = finPrimera == b + 1 ? b : b - 1;  // whole where its length counts the terminator
            a.sinFin = true;
            c = AjusteCampo{};
            c.desde = b;
            c.hasta = t;
            c.adelantado = true;
            partida = true;
        }
        return partida;
    }
    // Whether the readings `r` leave a whole piece of the data (from the data's start or a
    // field terminator to the next terminator) that no field holds.
    bool piezaSinCampo(const std::vector<AjusteCampo> &r) const
    {
        std::vector<std::pair<qint64, qint64>> leidos;
        leidos.reserve(r.size());
        for (const AjusteCampo &a : r)
            if (a.desde >= 0 && a.hasta >= a.desde)
                leidos.emplace_back(a.desde, a.hasta);
        std::sort(leidos.begin(), leidos.end());
        const qint64 fin = finRegistro() >= 0 ? finRegistro() : datos.size();
        qint64 libre = 0;  // the first byte no reading before holds
        const auto sinCampo = [&](qint64 hasta) { return trasMarca(libre) && marca(libre, hasta) >= 0; };
        for (const auto &[desde, hasta] : leidos) {
            if (desde > libre && sinCampo(qMin(desde, fin)))
                return true;
            libre = qMax(libre, hasta + 1);
        }
        return libre < fin && sinCampo(fin);
    }
    // Where the field of the entry at the k-th distinct start `orden[k]` begins when that
    // entry begins inside the span of the field before it (at orden[k - 1]), and that field
    // has no terminator in its span: right where that span ends (its terminator written over
    // or left out), or one byte before (its length counting a terminator left out), where a
    // data field opens there, no other entry begins there, and a terminator ends the field
    // so begun, wherever the entry's length ends (a directory that counts characters is tried
    // first for such a record: the field before it is not whole); for a control field
    // (`control`, its entry `largoPropio` bytes long), whose text nothing checks, where that
    // length then ends on its terminator, none before. orden[k] otherwise.
    qint64 trasSinMarca(const QVarLengthArray<qint64, 128> &inicio, const QVarLengthArray<qint64, 128> &largo,
                        const QVarLengthArray<qint64, 128> &orden, qsizetype k, std::vector<qint64> &finDe,
                        bool control, qint64 largoPropio) const
    {
        const qint64 c = orden[k], a = orden[k - 1];
        if (finDe.empty()) {
            finDe.assign(static_cast<size_t>(orden.size()), -1);
            for (qint32 j = 0; j < entradas; ++j) {
                if (inicio[j] < 0)
                    continue;
                qint64 &e = finDe[size_t(std::lower_bound(orden.cbegin(), orden.cend(), inicio[j]) - orden.cbegin())];
                if (e < 0)
                    e = inicio[j] + largo[j];
            }
        }
        const qint64 e = finDe[size_t(k - 1)], n = datos.size();
        if (e <= c + 1 || e > n || !trasMarca(a) || marca(a, e) >= 0)
            return c;
        if (control) {
            for (const qint64 p : {e, e - 1})
                if (p > c && largoPropio >= 2 && cierraSolo(p, p + largoPropio))
                    return std::binary_search(orden.cbegin(), orden.cend(), p) ? c : p;
            return c;
        }
        const qint64 p = abreCampo(e) ? e : abreCampo(e - 1) ? e - 1 : -1;
        if (p <= c || std::binary_search(orden.cbegin(), orden.cend(), p))
            return c;
        return marca(p, n) >= 0 ? p : c;
    }
    // A field whose terminator was written over (or left out, its last byte in its place)
    // before an entry that begins on that byte (of one byte, or longer): the byte, not a
    // terminator and not after one, is the last of another entry's span, and a data field
    // opens right after it (its two indicators and a delimiter); or, for an entry of one
    // byte, the span before it ends on it too, or one byte further (a length that counts the
    // terminator left out), and the entry's field opens right after it (a control field's
    // text too). Such a byte is read as that terminator, and the entry as one that begins on
    // a terminator: the field before has lost that byte, and no field holds it twice. A
    // longer entry on a control field's first byte, the span before it ending on it, begins
    // on the field's text: nothing tells a terminator written over from a length one short.
    // Where that span begins on the terminator before its field (one byte early) and ends on
    // the byte, or one byte past it (its length counting a terminator left out), and the
    // entry's span from the byte after ends on its terminator, none before, the entry is one
    // byte early too, as the later starts of a text grown by one byte are.
    void marcasPisadas(const QVarLengthArray<qint64, 128> &inicio, const QVarLengthArray<qint64, 128> &largo)
    {
        pisadas.clear();
        const qint64 n = datos.size();
        std::vector<qint64> fines;  // the spans' ends, once some entry asks
        // The ends of the spans that begin on the terminator before their fields, once asked.
        std::vector<qint64> finesTrasMarca;
        bool trasMarcaVistos = false;
        for (qint32 i = 0; i < entradas; ++i) {
            const qint64 s = inicio[i];
            if (s <= 0 || s + 3 >= n || datos[s] == kFinCampo || datos[s] == kFinRegistro
                || datos[s - 1] == kFinCampo || dejado(i))
                continue;
            const bool control = deControl(i);
            if (control ? datos[s + 1] == kFinCampo || datos[s + 1] == kFinRegistro : !abreCampo(s + 1))
                continue;
            if (fines.empty()) {
                fines.reserve(static_cast<size_t>(entradas));
                for (qint32 j = 0; j < entradas; ++j)
                    if (inicio[j] >= 0)
                        fines.push_back(inicio[j] + largo[j]);
                std::sort(fines.begin(), fines.end());
            }
            const auto [a, b] = std::equal_range(fines.cbegin(), fines.cend(), s + 1);
            bool pisa = largo[i] == 1 ? b - a >= 2 || std::binary_search(fines.cbegin(), fines.cend(), s + 2)
                                      : !control && b > a;
            if (!pisa && control && largo[i] >= 2 && cierraSolo(s + 1, s + 1 + largo[i])) {
                if (!trasMarcaVistos) {
                    trasMarcaVistos = true;
                    for (qint32 j = 0; j < entradas; ++j)
                        if (inicio[j] > 0 && inicio[j] < n && datos[inicio[j]] == kFinCampo
                            && datos[inicio[j] - 1] != kFinCampo)
                            finesTrasMarca.push_back(inicio[j] + largo[j]);
                    std::sort(finesTrasMarca.begin(), finesTrasMarca.end());
                }
                pisa = std::binary_search(finesTrasMarca.cbegin(), finesTrasMarca.cend(), s)
                       || std::binary_search(finesTrasMarca.cbegin(), finesTrasMarca.cend(), s + 1);
            }
            if (pisa)
                pisadas.push_back(s);
        }
        std::sort(pisadas.begin(), pisadas.end());
    }
    // A directory gone stale (a field's text changed in place, every later start off by as
    // much), or entries off where the rules do not read every field whole: where the data
    // area's field terminators divide it into exactly one piece per entry, in the order of
    // the entries' starts (past 99,999 bytes, in the directory's order, which so follows the
    // text), each entry's span meeting its piece (past 99,999 bytes, modulo 100,000), or
    // beginning inside the piece before with its piece's length, or each entry beginning
    // where the one before it ends (from the data's start), and
    // each piece begins as its tag's kind of field begins (a control field's text, without a
    // delimiter; a data field's two indicators and a delimiter; or an empty field), every
    // field is read as its piece, and true is returned. A text holding a terminator gives
    // another count of pieces; a start off on its own misses its piece and breaks the chain.
    // A field whose terminator was left out or written over shares its piece with the next:
    // where fewer pieces than entries are split so (partes) and some entry still does not
    // give its piece, the field before each split is read up to it, as a field without its
    // terminator (its last byte taken for that terminator, unless its length counts one
    // more byte). That is done only where the reading the rules give now (ajustes, or each
    // entry as it stands) is not true of such bytes (malLeido), or with `forzar` (a record
    // that would be refused), or with `siSeguidas` where the directory was written whole in the
    // text's order (seguidasEnDirectorio); leePiezas leaves `ajustes` as they were where it
    // returns false.
    bool leePiezas(bool forzar = false, bool siSeguidas = false)
    {
        const qint64 n = datos.size(), fin = finRegistro() >= 0 ? n - 1 : n;
        if (entradas <= 0 || fin <= 0)
            return false;
        std::vector<qint64> corte;  // where each piece begins, then the end of the last
        corte.reserve(static_cast<size_t>(entradas) + 1);
        // The last piece without its terminator ends at the record's end, which closes it.
        bool alFinal = false;
        for (qint64 c = 0; c < fin;) {
            if (static_cast<qint32>(corte.size()) == entradas)
                return false;
            corte.push_back(c);
            const qint64 m = marca(c, fin);
            alFinal = m < 0;
            if (alFinal && fin == n)
                return false;  // a record cut short, without its record terminator
            if (alFinal)
                break;
            c = m + 1;
        }
        corte.push_back(fin);
        const bool grande = n > kVueltaPosiciones;
        std::vector<std::pair<qint64, qint32>> orden(static_cast<size_t>(entradas));
        QVarLengthArray<qint64, 128> largo(entradas);
        for (qint32 i = 0; i < entradas; ++i) {
            bool validos[2] = {false, false};
            qint64 s = 0;
            if (!tramo(i, s, largo[i], validos) || !validos[0] || !validos[1] || largo[i] <= 0 || s < 0)
                return false;
            orden[static_cast<size_t>(i)] = {grande ? s % kVueltaPosiciones : s, i};
        }
        if (!grande)
            std::stable_sort(orden.begin(), orden.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        else
            encadena(orden, largo);
        // abierta[k]: piece k ends where the next field begins, with no terminator.
        std::vector<char> abierta(static_cast<size_t>(entradas), 0);
        const qint32 piezas = static_cast<qint32>(corte.size()) - 1;
        const bool partidas = piezas < entradas, abiertas = partidas || alFinal;
        // Fields without their terminators are read so only where the rules read them untruly.
        const bool malo =
            forzar
            || (abiertas
                && (malLeido(entradas - piezas + (alFinal ? 1 : 0)) || (siSeguidas && seguidasEnDirectorio())));
        // The entry's length is its piece's (counting a terminator left out, or not), and how
        // many entries' lengths are not.
        const auto suyo = [&](const std::vector<qint64> &cortes, const std::vector<char> &sinMarcas, qint32 k,
                              qint64 largoEntrada) {
            const qint64 a = cortes[static_cast<size_t>(k)], b = cortes[static_cast<size_t>(k) + 1];
            const bool sinMarca = sinMarcas[static_cast<size_t>(k)] != 0 || (alFinal && k == entradas - 1);
            return largoEntrada == b - a + (sinMarca ? 1 : 0) || (sinMarca && largoEntrada == b - a);
        };
        const auto ajenas = [&](const std::vector<qint64> &cortes, const std::vector<char> &sinMarcas) {
            qint32 cuenta = 0;
            for (qint32 k = 0; k < entradas; ++k)
                cuenta += suyo(cortes, sinMarcas, k, largo[orden[static_cast<size_t>(k)].second]) ? 0 : 1;
            return cuenta;
        };
        if (partidas) {
            if (!malo)
                return false;
            std::vector<qint64> corteExacto = corte;
            std::vector<char> abiertaExacta = abierta;
            if (!partes(orden, corte, largo, abierta))
                return false;
            // An entry inside a changed text before it is no split, where a control field's
            // text or a subfield there happens to open its field: where splitting a piece only
            // where the field's length ends on the piece's terminator leaves fewer entries off
            // their pieces, that reading holds.
            const qint32 cuenta = ajenas(corte, abierta);
            if (cuenta > 1 && partes(orden, corteExacto, largo, abiertaExacta, true)
                && ajenas(corteExacto, abiertaExacta) < cuenta) {
                corte = std::move(corteExacto);
                abierta = std::move(abiertaExacta);
            }
        }
        // Each entry's span meets its piece (past 99,999 bytes, modulo 100,000), or each entry
        // begins where the one before it ends, the first at the data's start (a directory
        // written whole before a text changed); an entry of one byte may instead begin on the
        // byte before where the one before it ends (the terminator before its field; the next
        // then begins where that field's piece ends), an entry where the one before would end
        // had its length been its piece's (a length off beside the text changed), and an
        // early entry inside the span before it, the next then beginning where it would end
        // had it begun where that span ends. In a
        // smaller record, whose entries are taken in the order of their starts, each entry
        // may do any of these, or begin as far from its piece as the entry before it does
        // from its own (the later starts of a text changed, off by as much), or begin inside
        // the span before it but not before its own piece (an early entry among such starts;
        // the entry after it may be as far from its piece as that one would be where it began
        // where the span before it ends).
        bool tocan = true, seguidas = true, cadaUna = !grande;
        // Where the entry before ends, how far from its piece it begins, and how far it would
        // where it is early.
        qint64 sigue = 0, antes = 0, trasTramo = 0;
        // Where the next entry begins where each begins where the one before it ends, an early
        // one counted from where it would begin; the length of the entry before.
        qint64 cadena = 0, largoAntes = 0;
        // Where the entry before would end had its length been its piece's.
        qint64 piezaAntes = 0;
        for (qint32 k = 0; k < entradas; ++k) {
            const auto [s, i] = orden[static_cast<size_t>(k)];
            const qint64 a = corte[static_cast<size_t>(k)], b = corte[static_cast<size_t>(k) + 1];
            qint64 d = s - a;  // from the piece's start to the span's
            if (grande) {
                d = ((d % kVueltaPosiciones) + kVueltaPosiciones) % kVueltaPosiciones;
                if (d > kVueltaPosiciones / 2)
                    d -= kVueltaPosiciones;
            }
            // -1: on the terminator before it; an entry early inside the piece before, its
            // length its piece's, is its piece too, and in a smaller record, whose entries are
            // taken in the order of their starts, one early further (where the entry before
            // it begins, that entry off beside a changed text).
            const qint64 previa = k > 0 ? corte[static_cast<size_t>(k) - 1] : a;
            const bool toca =
                d < b - a && (d + largo[i] > 0 || d == -1 || (largo[i] == b - a && (d >= previa - a || !grande)));
            const bool enMarca = largo[i] == 1 && s + 1 == sigue;
            tocan = tocan && (toca || enMarca);
            const qint64 tras = grande ? (s + largo[i]) % kVueltaPosiciones : s + largo[i];
            if (seguidas) {
                // Inside the span before where the chain puts it: an early entry, the chain
                // going on from where it would end.
                bool adentro = false;
                if (k > 0 && s != cadena && !enMarca) {
                    const qint64 atras = cadena - s + (grande && cadena < s ? kVueltaPosiciones : 0);
                    adentro = atras > 0 && atras < largoAntes;
                }
                seguidas = s == cadena || enMarca || adentro || (k > 0 && s == piezaAntes);
                const qint64 trasPieza = s + 1 + (b - a);
                cadena = enMarca    ? (grande ? trasPieza % kVueltaPosiciones : trasPieza)
                         : !adentro ? tras
                         : grande   ? (cadena + largo[i]) % kVueltaPosiciones
                                    : cadena + largo[i];
                largoAntes = largo[i];
                piezaAntes = grande ? (s + (b - a)) % kVueltaPosiciones : s + (b - a);
            }
            if (cadaUna) {
                const bool temprana = k > 0 && s < sigue && d >= 0, mismo = k > 0 && (d == antes || d == trasTramo);
                cadaUna = toca || s == sigue || enMarca || mismo || temprana;
                // An entry on the terminator before its field is as far from its piece as
                // the byte after it.
                antes = enMarca ? d + 1 : d;
                trasTramo = temprana ? sigue - a : antes;
            }
            sigue = tras;
        }
        if (!tocan && !seguidas && !cadaUna)
            return false;
        std::vector<AjusteCampo> r(static_cast<size_t>(entradas));
        qint32 desde = -1;
        for (qint32 k = 0; k < entradas; ++k) {
            const auto [s, i] = orden[static_cast<size_t>(k)];
            const qint64 a = corte[static_cast<size_t>(k)], b = corte[static_cast<size_t>(k) + 1];
            const bool ultima = alFinal && k == entradas - 1, sinMarca = abierta[static_cast<size_t>(k)] != 0 || ultima;
            const qint64 bytes = b - a + (sinMarca ? 1 : 0);  // counting a terminator
            if (!dejado(i) && bytes > 1) {
                const bool control = deControl(i);
                if (control ? std::memchr(datos.data() + a, kDelimitador, size_t(b - a)) != nullptr
                            : bytes < 4 || !abreDatos(a))
                    return false;
            }
            if (desde < 0 && (!suyo(corte, abierta, k, largo[i]) || s != (grande ? a % kVueltaPosiciones : a)))
                desde = i;
            AjusteCampo &c = r[static_cast<size_t>(i)];
            c.desde = a;
            // A last field whose length runs onto the record terminator loses nothing.
            c.hasta = sinMarca && largo[i] == bytes ? b : b - 1;
            c.sinFin = sinMarca && !(ultima && largo[i] == bytes);
        }
        // Only fields without their terminators: where the rules do not read them truly (or
        // the record would be refused), the line on those fields alone names them.
        if (abiertas && desde < 0 && !malo)
            return false;
        ajustes = std::move(r);
        caracteres = false;
        piezasDesde = desde >= 0 ? desde : abiertas ? -1 : orden.front().second;
        return true;
    }
    // Past 99,999 bytes, a directory listed out of the text's order whose entries still
    // follow one another (each beginning, modulo 100,000, where another ends, or a byte
    // before where that one's length counts a terminator left out: written whole before a
    // text changed) is put in that order: from the entry at the data's start, each next the
    // first in the directory that begins where it ends. Where none does, an entry listed
    // where the chain goes on that begins inside the span before it, or at its start (an early
    // entry), is taken, the chain going on where its span ends, where the entry listed after
    // it begins there, or else where it would end had it begun where the span before ends.
    // `orden` stays where the directory is so in order already, or where its entries do not so
    // make one chain (or only with more than a few entries moved).
    void encadena(std::vector<std::pair<qint64, qint32>> &orden, const QVarLengthArray<qint64, 128> &largo) const
    {
        const size_t n = orden.size();
        const auto fin = [&](const std::pair<qint64, qint32> &e) {
            return (e.first + largo[e.second]) % kVueltaPosiciones;
        };
        size_t k = 1;
        while (k < n && orden[k].first == fin(orden[k - 1]))
            ++k;
        if (k == n)
            return;
        // The entries are taken in the directory's order where they follow one another: the
        // first not taken yet, or the one listed after the entry taken last; the few others
        // (entries moved) are looked for among all, a few times at most.
        std::vector<char> tomada(n, 0);
        std::vector<std::pair<qint64, qint32>> r;
        r.reserve(n);
        size_t siguiente = 0, tras = 0, busquedas = 0;
        // Where the one before ends, or a byte before (its length counting a terminator left out).
        qint64 c = 0;
        const auto sigue = [&](size_t e) {
            return orden[e].first == c
                   || (!r.empty() && orden[e].first == (c + kVueltaPosiciones - 1) % kVueltaPosiciones);
        };
        // An early entry, listed where the chain goes on: it begins inside the span of the entry
        // taken last, or where that span begins.
        const auto adentro = [&](size_t e) {
            if (r.empty() || e >= n || tomada[e])
                return false;
            const qint64 atras = (c - orden[e].first + kVueltaPosiciones) % kVueltaPosiciones;
            return atras > 1 && atras <= largo[r.back().second];
        };
        while (r.size() < n) {
            while (tomada[siguiente])
                ++siguiente;
            size_t e = siguiente;
            bool temprana = false;
            if (!sigue(e)) {
                e = tras;
                if (e >= n || tomada[e] || !sigue(e)) {
                    if (++busquedas > 8)
                        return;
                    e = siguiente + 1;
                    while (e < n && (tomada[e] || !sigue(e)))
                        ++e;
                    if (e == n) {
                        if (!adentro(siguiente) && !adentro(tras))
                            return;
                        e = adentro(siguiente) ? siguiente : tras;
                        temprana = true;
                    }
                }
            }
            tras = e + 1;
            tomada[e] = 1;
            r.push_back(orden[e]);
            const qint64 antes = c;
            c = fin(r.back());
            // An early entry whose span does not reach its field's end (its length as written):
            // the next begins where it would end had it begun where the span before ends.
            if (temprana && !(tras < n && !tomada[tras] && orden[tras].first == c))
                c = (antes + largo[orden[e].second]) % kVueltaPosiciones;
        }
        orden = std::move(r);
    }
    // Splits the pieces `corte` (fewer than the entries) where a field whose terminator was
    // left out or written over runs into the next: entry k (in `orden`) begins inside the
    // piece of the entries before it, as far from that piece's start as its start is from
    // the start of the piece's first entry (past 99,999 bytes, modulo 100,000), where its
    // kind of field opens (a data field's two indicators and a delimiter) and the span of the
    // entry before reaches (its length that field's text, or more; before a control field,
    // whose bytes nothing checks, that text or one more byte); for a data field, also one
    // byte after that, the entry beginning on the byte that stands for the terminator and
    // the span before ending on that byte or right after it (for a control field, an entry
    // of one byte, the span before ending right after it or one byte on); or one byte
    // before it, where the span before, its length counting the terminator left out, ends
    // one byte on; or, for a data field whose entry begins before that, where the span of
    // the entry before ends, or one byte before, a data field opening there; never at a data
    // field's entry inside a piece the span before spans whole. No more pieces
    // are left than entries, and a data field's own piece opens as one; a split that leaves
    // the later entries no such division is undone. `abierta` marks the pieces so ended;
    // false where the entries cannot be so divided. With `exactas`, a piece is split only where
    // the field's length from there ends on the piece's terminator.
    bool partes(const std::vector<std::pair<qint64, qint32>> &orden, std::vector<qint64> &corte,
                const QVarLengthArray<qint64, 128> &largo, std::vector<char> &abierta, bool exactas = false) const
    {
        const qint32 piezas = static_cast<qint32>(corte.size()) - 1;
        const bool grande = datos.size() > kVueltaPosiciones;
        std::vector<qint64> r;
        r.reserve(static_cast<size_t>(entradas) + 1);
        r.push_back(corte.front());
        // Each split taken, to be undone where the entries after it cannot be divided (a
        // split before a control field, whose bytes nothing checks, that the pieces after it
        // belie): the entry, its piece, that piece's first entry's start. The steps are bounded,
        // four an entry, so that no record costs more than its entries' count allows.
        struct Vuelta {
            qint32 k, p;
            qint64 primero;
        };
        std::vector<Vuelta> vueltas;
        qint64 pasos = 4 * qint64(entradas) + 64;
        qint32 p = 0;                  // the piece of entry k - 1
        qint64 primero = orden[0].first;  // the start of that piece's first entry
        // Back to the last split taken, to go on from its entry without it (sinPartir).
        qint32 sinPartir = -1;
        const auto atras = [&](qint32 &k) {
            if (vueltas.empty())
                return false;
            const Vuelta v = vueltas.back();
            vueltas.pop_back();
            abierta[static_cast<size_t>(v.k) - 1] = 0;
            r.resize(static_cast<size_t>(v.k));
            p = v.p;
            primero = v.primero;
            k = v.k - 1;
            sinPartir = v.k;
            return true;
        };
        for (qint32 k = 1;; ++k) {
            if (--pasos < 0)
                return false;
            if (k == entradas) {
                if (p == piezas - 1)
                    break;
                if (!atras(k))
                    return false;
                continue;
            }
            const auto [s, i] = orden[static_cast<size_t>(k)];
            const qint64 a = corte[static_cast<size_t>(p)], b = corte[static_cast<size_t>(p) + 1];
            qint64 d = s - primero;
            if (grande)
                d = ((d % kVueltaPosiciones) + kVueltaPosiciones) % kVueltaPosiciones;
            const qint64 x = a + d, desde = r.back(), l = largo[orden[static_cast<size_t>(k) - 1].second];
            const bool control = deControl(i);
            const auto abre = [&](qint64 c) { return c > desde && c < b - 1 && (control || abreCampo(c)); };
            // The first of `lugares` where this entry's field opens and its length then ends on
            // the piece's terminator; -1 for none.
            const auto cierraEn = [&](std::initializer_list<qint64> lugares) {
                for (const qint64 y : lugares)
                    if (abre(y) && y + largo[i] == b)
                        return y;
                return qint64(-1);
            };
            qint64 c = -1;
            if (k == sinPartir) {
                sinPartir = -1;
            } else if (entradas - k > piezas - 1 - p && d >= 0) {
                // An entry that begins where the piece's first entry begins splits it only
                // where the span before it ends.
                if (d > 0 && control && largo[i] == 1 && (l == x - desde + 1 || l == x - desde + 2) && abre(x + 1))
                    c = x + 1;  // a one-byte entry on the byte that stands for the terminator
                else if (d > 0 && abre(x) && (control ? l == x - desde || l == x - desde + 1 : l >= x - desde))
                    c = x;
                else if (d > 0 && !control && (l == x - desde || l == x - desde + 1) && abre(x + 1))
                    c = x + 1;  // the entry begins on the byte that stands for the terminator
                else if (d > 0 && !control && l == x - desde && abre(x - 1))
                    c = x - 1;  // the length before counts the terminator left out
                else if (control && (d > 0 || orden[static_cast<size_t>(k) - 1].first == s) && x < desde + l - 1) {
                    // An early entry inside the span before, or at its start: where that span
                    // ends (or a byte before), its length then ending on its piece's terminator.
                    c = cierraEn({desde + l, desde + l - 1});
                } else if (!control && x < desde + l && abre(desde + l))
                    c = desde + l;
                else if (!control && x < desde + l - 1 && abre(desde + l - 1))
                    c = desde + l - 1;
                // Where the span before runs past x and the field begun at x does not end
                // where this entry's length does, but one begun where that span ends (or a
                // byte before, the length counting the terminator left out) does: the entry
                // is early, not the length before past.
                if (c == x && !control && l > x - desde + 1 && x + largo[i] != b)
                    if (const qint64 y = cierraEn({desde + l - 1, desde + l}); y >= 0)
                        c = y;
                // A span before that ends with the piece is its field whole: an entry inside it
                // is early, its field a later piece, where its bytes happen to open a field.
                if (c == x && !control && desde + l == b)
                    c = -1;
                if (exactas && c >= 0 && c + largo[i] != b)
                    c = -1;
            }
            if (c >= 0) {
                abierta[static_cast<size_t>(k) - 1] = 1;
                vueltas.push_back({k, p, primero});
                r.push_back(c);
                continue;
            }
            // A data field's piece opens with its indicators and a delimiter, or is empty.
            const qint64 siguiente = p + 1 < piezas ? corte[static_cast<size_t>(p) + 1] : -1;
            const bool cabe = siguiente >= 0
                              && (control || dejado(i) || corte[static_cast<size_t>(p) + 2] - siguiente <= 1
                                  || abreDatos(siguiente));
            if (cabe) {
                ++p;
                r.push_back(siguiente);
                // An entry on the terminator before its piece begins, as its field, after it.
                primero = !grande && s + 1 == siguiente && datos[s] == kFinCampo ? s + 1 : s;
                continue;
            }
            if (!atras(k))
                return false;
        }
        r.push_back(corte.back());
        corte = std::move(r);
        return true;
    }
    // The directory's starts and lengths read as counts of the data's characters (cadaCaracter):
    // true, and every field marked so, when the stored fields, counted so, are UTF-8, and each
    // begins at the data's start or right after a field terminator and ends with its own,
    // whatever letters they hold. A field left out is read where the characters place it, and
    // decides nothing: its bytes count as its writer counted them, whatever their coding.
    bool leeCaracteres(const QVarLengthArray<qint64, 128> &inicio, const QVarLengthArray<qint64, 128> &largo)
    {
        const auto *b = reinterpret_cast<const unsigned char *>(datos.data());
        const qint64 n = datos.size();
        // Plain ASCII counts alike in characters and in bytes.
        if (std::all_of(b, b + n, [](unsigned char c) { return c < 0x80; }))
            return false;
        // Where each character begins, then the data's end.
        std::vector<qint64> byteDe;
        byteDe.reserve(static_cast<size_t>(n) + 1);
        cadaCaracter(datos, [&](qsizetype k) { byteDe.push_back(k); });
        byteDe.push_back(n);
        const qint64 cuenta = static_cast<qint64>(byteDe.size()) - 1;
        std::vector<AjusteCampo> r(static_cast<size_t>(entradas));
        for (qint32 i = 0; i < entradas; ++i) {
            const qint64 s = inicio[i], l = largo[i];
            if (s < 0 || s + l > cuenta)
                return false;
            const qint64 desde = byteDe[static_cast<size_t>(s)], fin = byteDe[static_cast<size_t>(s + l)];
            r[static_cast<size_t>(i)].desde = desde;
            r[static_cast<size_t>(i)].hasta = fin - 1;
            if (dejado(i))
                continue;
            const QByteArrayView campo = datos.sliced(desde, fin - desde);
            if ((desde > 0 && datos[desde - 1] != kFinCampo) || campo.back() != kFinCampo
                || marc8::PrimerByteNoUtf8(campo) >= 0)
                return false;
        }
        ajustes = std::move(r);
        caracteres = true;
        return true;
    }
    // Field n without its terminator, for a record whose entries have been checked: as its
    // ajuste reads it, where it has one; otherwise a field whose length is one byte short of
    // its terminator is read up to it, and any other without its last byte.
    [[gnu::always_inline]] QByteArrayView campo(qint32 n) const
    {
        if (const AjusteCampo *a = ajuste(n))
            return datos.sliced(a->desde, a->hasta - a->desde);
        qint64 inicio = 0, largo = 0;
        if (!tramo(n, inicio, largo))
            return {};
        if (!corto(inicio, largo))
            return datos.sliced(inicio, largo - 1);
        return datos[inicio] == kFinCampo ? datos.sliced(inicio + 1, largo - 1) : datos.sliced(inicio, largo);
    }
    // Checks every entry against the data area: a length of 0 (or none), a negative start,
    // or a field that does not lie inside the data area (unless its length runs past its
    // terminator) makes the record corrupt. The reason, or an empty text. Marks how fields
    // are read where their entries do not give them plainly (resuelve), unless the entries
    // show at once that every one does: each field begins where the one before it ends, none
    // on a field terminator, and the last ends at the record terminator.
    QString revisa()
    {
        ajustes.clear();
        pisadas.clear();
        caracteres = false;
        dejados = false;
        piezasDesde = -1;
        if (soloPiezas) {
            for (qint32 i = 0; i < entradas; ++i)
                dejados |= dejado(i);
            leePiezas(true);
            return {};
        }
        // abierto: a stored field whose span does not end with a terminator, or the first
        // that does not begin where a field can begin.
        bool resuelto = false, juntos = true, enMarca = false, abierto = false;
        qint64 anterior = -1, fin = -1;
        const qint64 n = datos.size();
        for (qint32 i = 0; i < entradas; ++i) {
            qint64 inicio = 0, largo = 0;
            bool validos[2] = {false, false};
            if (!tramo(i, inicio, largo, validos)) {
                juntos = false;
                continue;
            }
            if (!validos[0] || largo <= 0)
                return falla(i, "la entrada %1 del directorio (etiqueta %2) no tiene una longitud válida");
            if (!validos[1] || inicio < 0)
                return falla(i, "la entrada %1 del directorio (etiqueta %2) no tiene una posición inicial válida");
            juntos &= fin < 0 || inicio == fin;
            enMarca |= inicio > 0 && inicio < n && datos[inicio] == kFinCampo;
            dejados |= dejado(i);
            if (fin < 0)
                abierto = !trasMarca(inicio) && !dejado(i);
            anterior = inicio;
            fin = inicio + largo;
            abierto |= fin <= n && datos[fin - 1] != kFinCampo && datos[fin - 1] != kFinRegistro && !dejado(i);
            if (fin > n) {
                if (!resuelto)
                    resuelve();
                resuelto = true;
                if (!ajuste(i))
                    return falla(i, "el directorio sitúa el campo %2 (entrada %1) fuera del registro");
            }
        }
        const qint64 terminador = finRegistro();
        if (!resuelto && (!juntos || enMarca || (terminador > anterior && terminador != fin)))
            resuelve();
        else if (!resuelto && abierto)
            leePiezas();
        if (tolerantes && piezasDesde < 0)
            piezasAjenas();
        return {};
    }
    // Whether the reading the rules give now (ajustes, or each entry as it stands) is not
    // true of a record with `sinMarca` fields without their terminators: some stored field
    // holds a field terminator, or lies outside the data, or is a data field that does not
    // open with two indicators and a delimiter, or shares bytes with another, or more fields
    // than so are read without their terminators.
    bool malLeido(qint32 sinMarca) const
    {
        qint32 abiertos = 0;
        // Each field's bytes, and its entry's length.
        std::vector<std::tuple<const char *, const char *, qint64>> leidos;
        for (qint32 i = 0; i < entradas; ++i) {
            if (dejado(i)) {
                // A field left out keeps its bytes: a stored field holding them is read untruly.
                qint64 inicio = 0, largo = 0;
                if (const QByteArrayView c = tramo(i, inicio, largo) ? campo(i) : QByteArrayView(); !c.isEmpty())
                    leidos.emplace_back(c.data(), c.data() + c.size(), largo);
                continue;
            }
            const AjusteCampo *a = ajuste(i);
            qint64 inicio = 0, largo = 0;
            const bool conTramo = tramo(i, inicio, largo);
            if (!a && (!conTramo || inicio < 0 || largo <= 0 || inicio + largo > datos.size()))
                return true;
            if (a ? a->sinFin : !cerrado(inicio, largo))
                ++abiertos;
            const QByteArrayView c = campo(i);
            if (!c.isEmpty()) {
                if (std::memchr(c.data(), kFinCampo, size_t(c.size())))
                    return true;
                leidos.emplace_back(c.data(), c.data() + c.size(), largo);
            }
            if (c.size() >= 3 && !deControl(i)
                && (c[0] == kDelimitador || c[1] == kDelimitador || c[2] != kDelimitador))
                return true;
        }
        // Two fields that share bytes, unless they are the same bytes of entries of one length
        // (one field listed twice).
        std::sort(leidos.begin(), leidos.end());
        for (size_t k = 1; k < leidos.size(); ++k)
            if (std::get<0>(leidos[k]) < std::get<1>(leidos[k - 1]) && leidos[k] != leidos[k - 1])
                return true;
        return abiertos > sinMarca;
    }
    // Whether every entry begins, modulo 100,000, where the one before it in the directory
    // ends, the first at the data's start: a directory written whole, in the text's order.
    bool seguidasEnDirectorio() const
    {
        qint64 cadena = 0;
        for (qint32 i = 0; i < entradas; ++i) {
            qint64 s = 0, largo = 0;
            if (!tramo(i, s, largo) || s % kVueltaPosiciones != cadena)
                return false;
            cadena = (s + largo) % kVueltaPosiciones;
        }
        return true;
    }
    // Past 99,999 bytes, fields placed by the tolerant rules may hold other fields' text (a
    // stale directory before long fields): where the pieces (leePiezas) fit and some field
    // read so is not its piece, the pieces are read; otherwise the reading stays. Where the
    // directory was written whole in the text's order, fields without their terminators
    // are read so too (each piece then split as leePiezas does), whatever the rules read.
    void piezasAjenas()
    {
        std::vector<QByteArrayView> antes(static_cast<size_t>(entradas));
        for (qint32 i = 0; i < entradas; ++i)
            antes[static_cast<size_t>(i)] = campo(i);
        std::vector<AjusteCampo> guardados = ajustes;
        if (!leePiezas(false, true))
            return;
        for (qint32 i = 0; i < entradas; ++i) {
            const QByteArrayView c = campo(i), a = antes[static_cast<size_t>(i)];
            if (!dejado(i) && (c.data() != a.data() || c.size() != a.size()))
                return;
        }
        ajustes = std::move(guardados);
        piezasDesde = -1;
    }
    // Whether every field ends with its field terminator: where the directory says, short of
    // it or past it as its ajuste reads it, or one byte after.
    bool camposCerrados() const
    {
        for (qint32 i = 0; i < entradas; ++i) {
            if (const AjusteCampo *a = ajuste(i)) {
                if (a->sinFin)
                    return false;
                continue;
            }
            qint64 inicio = 0, largo = 0;
            if (tramo(i, inicio, largo) && !cerrado(inicio, largo))
                return false;
        }
        return true;
    }
    // Where entry n places its field (its start read again for a line).
    [[gnu::cold, gnu::noinline]] qint64 inicioDe(qint32 n) const
    {
        qint64 inicio = 0, largo = 0;
        return tramo(n, inicio, largo) ? inicio : 0;
    }
    // The fields that are not read as their entries give them, one line for each kind: an
    // entry that begins on the terminator before it or some bytes before it (read from the
    // byte after; the first such field's count of bytes says which line), a length
    // short of the terminator (read up to it), a length that runs past the terminator into
    // the next field (read up to the terminator), and a field without a terminator (some
    // writers leave it out and count only the text; its last byte is read as the
    // terminator, since an overwritten terminator looks the same). The record terminator
    // ending the last field is no loss. A directory that counts characters has one line.
    void finesDeCampo(QStringList &notas) const
    {
        if (caracteres) {
            notas << kCuentaCaracteres;
            return;
        }
        if (piezasDesde >= 0) {
            notas << falla(piezasDesde, "el directorio no coincide con los campos desde el campo %2 (entrada %1); sus "
                                        "campos se leyeron entre sus marcas de fin de campo");
            qint32 cuenta = 0, primero = -1;
            for (qint32 i = 0; i < entradas; ++i)
                if (const AjusteCampo *a = ajuste(i); a && a->sinFin && cuenta++ == 0)
                    primero = i;
            if (cuenta > 0)
                notas << lineaSinFin(primero, cuenta);
            return;
        }
        struct Clase {
            qint32 cuenta = 0, primero = -1;
            qint64 bytes = 0;  // of the first field
            void suma(qint32 i, qint64 b)
            {
                if (cuenta++ == 0) {
                    primero = i;
                    bytes = b;
                }
            }
        } adelantados, cortos, pasados, sinFin;
        for (qint32 i = 0; i < entradas; ++i) {
            AjusteCampo a;
            if (const AjusteCampo *propio = ajuste(i)) {
                a = *propio;
            } else {
                qint64 inicio = 0, largo = 0;
                if (!tramo(i, inicio, largo) || inicio < 0 || largo <= 0 || inicio + largo > datos.size())
                    continue;
                const char ultimo = datos[inicio + largo - 1];
                if (ultimo == kFinCampo || ultimo == kFinRegistro)
                    continue;
                a = clasifica(inicio, largo, inicio + largo);
            }
            if (a.adelantado)
                adelantados.suma(i, a.desde - inicioDe(i));
            if (a.deMas > 0)
                pasados.suma(i, a.deMas);
            else if (a.faltan > 0)
                cortos.suma(i, a.faltan);
            else if (a.sinFin)
                sinFin.suma(i, 1);
        }
        const auto otros = [](const Clase &c) {
            return otrosCampos(c.cuenta, " (y en otro campo)", " (y en otros %1 campos)");
        };
        if (adelantados.cuenta > 0 && adelantados.bytes <= 1)
            notas << falla(adelantados.primero, "el directorio hace empezar el campo %2 (entrada %1) en la marca de "
                                                "fin de campo del campo anterior")
                         + otros(adelantados) + QStringLiteral("; se leyó desde el byte siguiente");
        else if (adelantados.cuenta > 0)
            notas << falla(adelantados.primero, "el directorio hace empezar el campo %2 (entrada %1) ")
                         + QStringLiteral("%1 bytes antes de su comienzo, dentro del campo anterior")
                               .arg(cuentaBytes(adelantados.bytes))
                         + otros(adelantados)
                         + QStringLiteral("; se leyó desde el byte siguiente a la marca de fin de ese campo");
        if (cortos.cuenta > 0)
            notas << QStringLiteral("el directorio se queda %1 corto en el campo ")
                             .arg(bytesEnLetra(cortos.bytes, "un byte"))
                         + falla(cortos.primero, "%2 (entrada %1)") + otros(cortos)
                         + QStringLiteral("; se leyó hasta su marca de fin de campo");
        if (pasados.cuenta > 0)
            notas << falla(pasados.primero, "el directorio da al campo %2 (entrada %1) ")
                         + bytesEnLetra(pasados.bytes, "1 byte")
                         + QStringLiteral(" más allá de su marca de fin de campo") + otros(pasados)
                         + QStringLiteral("; se leyó hasta esa marca");
        if (sinFin.cuenta > 0)
            notas << lineaSinFin(sinFin.primero, sinFin.cuenta);
    }
    // The line of `cuenta` fields without their terminators, the first entry `primero`.
    QString lineaSinFin(qint32 primero, qint32 cuenta) const
    {
        return falla(primero, "falta la marca de fin de campo en el campo %2 (entrada %1)")
               + otrosCampos(cuenta, " (y en otro campo)", " (y en otros %1 campos)")
               + QStringLiteral("; su último byte se leyó como esa marca y ese byte se perdió");
    }
    // The data fields whose indicator positions hold what no indicator is, named, one line
    // for each kind: a byte that is no ASCII character, a "^" (the worksheet's subfield
    // mark), or the subfield delimiter (a field without its two indicators). Each such
    // indicator is read as a blank (see indicadoresLegibles).
    void indicadoresRotos(QStringList &notas) const
    {
        const auto digito = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
        // Most fields are seen at once: a whole entry with five digits of start, whose field
        // starts with two plain ASCII bytes.
        const qint32 enteras =
            inicios.empty() && ajustes.empty() ? qint32(qMin<qsizetype>(entradas, dir.size() / 12)) : 0;
        const auto sanos = [&](qint32 i) {
            const qint64 inicio = digitos<5>(dir.data() + qsizetype(i) * 12 + 7);
            if (inicio < 0 || inicio + 1 >= datos.size())
                return false;
            const char *b = datos.data() + inicio;
            return b[0] != kFinCampo && !indicadorRaro(b[0]) && !indicadorRaro(b[1]);
        };
        enum { NoAscii, Caret, Delimitador, Clases };
        qint32 cuenta[Clases] = {}, primero[Clases] = {};
        unsigned char byte = 0;  // the first byte that is no ASCII character
        for (qint32 i = 0; i < entradas; ++i) {
            if (i < enteras && sanos(i))
                continue;
            const QByteArrayView tag = pieza(i, 0, 3);
            if (tag.size() != 3 || !digito(tag[0]) || !digito(tag[1]) || !digito(tag[2])
                || (tag[0] == '0' && tag[1] == '0'))
                continue;  // a control field has no indicators; a field of another tag is left out
            const QByteArrayView c = campo(i);
            for (qsizetype k = 0; k < 2 && k < c.size(); ++k) {
                if (!indicadorRaro(c[k]))
                    continue;
                const int clase = c[k] == kDelimitador ? Delimitador : c[k] == '^' ? Caret : NoAscii;
                if (cuenta[clase]++ == 0) {
                    primero[clase] = i;
                    if (clase == NoAscii)
                        byte = static_cast<unsigned char>(c[k]);
                }
                break;
            }
        }
        const auto linea = [&](int clase, const QString &que, const char *como) {
            notas << falla(primero[clase], "el campo %2 (entrada %1) trae ") + que
                         + otrosCampos(cuenta[clase], " (y otro campo)", " (y otros %1 campos)")
                         + QString::fromUtf8(como);
        };
        if (cuenta[NoAscii] + cuenta[Caret] + cuenta[Delimitador] == 0)
            return;
        if (cuenta[NoAscii] > 0)
            linea(NoAscii,
                  QStringLiteral("en sus indicadores un byte que no es ASCII (") + QString::number(byte, 16).toUpper()
                      + QLatin1Char(')'),
                  "; se leyó como indicador en blanco");
        if (cuenta[Caret] > 0)
            linea(Caret, QStringLiteral("«^» en sus indicadores"), "; se leyó como indicador en blanco");
        if (cuenta[Delimitador] > 0)
            linea(Delimitador, QStringLiteral("un delimitador de subcampo donde van sus indicadores"),
                  "; cada indicador que falta se leyó en blanco, y el texto del campo se conservó entero");
    }
    // A data area past 99,999 bytes: each field is placed at one of its possible places
    // (where its entry says, then each 100,000 bytes further), so that no two fields hold the
    // same bytes (propios), and wherever the directory lists it. A place where an entry is
    // exact (its text begins at the data's start or right after a terminator and ends with its
    // own terminator at its length, none before) goes to that entry before any place where an
    // entry is read only by a tolerant rule (one byte or some bytes early, short of its
    // terminator or past it, without one): an entry takes a tolerant place only when it has
    // no exact place left, and never one that holds bytes of another entry's exact place.
    // - First, in the directory's order, where the field placed before it ends, when it is
    //   exact there, or, the field before placed so, when its span there opens a field and
    //   ends with its own terminator at its length (a field after one without its
    //   terminator). An entry with no exact place left goes there too when it is whole there
    //   (it begins where a field can begin and ends with its terminator, or one byte short of
    //   it, with none before) or, the field before placed so, when its span there is a field
    //   (it ends with a terminator, or holds none) and no other field is whole there; so does
    //   an entry with an exact place elsewhere whose span there holds no terminator and ends
    //   where (or one byte past where) another entry not placed yet is exact (a field without
    //   its terminator, whose entry may match a twin 100,000 bytes on).
    // - Then at its first place where it is exact.
    // - Then at its first place where it is whole; then at its first place that ends with its
    //   terminator, wherever it begins; then at its first place where a field can begin: at
    //   the data's start, right after a field terminator, on the terminator of the field
    //   before it or some bytes before it (antes), or where a field placed ends. An entry left
    //   without a place is looked for again by these three rules, allowing the exact places
    //   of entries placed elsewhere.
    // A field without its terminator holds its bytes up to where the next field begins: an
    // exact place of an entry not placed yet, or a field placed. Entries that give the same
    // span of the same field, with none other left to them, share it, as they do in a
    // smaller record. The reason when a field has no place at all (the record is refused);
    // `nota` names fields placed past 99,999.
    QString ubica(QString *nota = nullptr)
    {
        inicios.clear();
        soloPiezas = false;
        tolerantes = false;
        const qint64 n = datos.size();
        if (n <= kVueltaPosiciones)
            return {};
        QList<qint64> posicion(entradas), largo(entradas);
        std::vector<char> control(static_cast<size_t>(entradas));  // a stored control field
        for (qint32 i = 0; i < entradas; ++i) {
            bool validos[2] = {false, false};
            if (!tramo(i, posicion[i], largo[i], validos) || !validos[0] || !validos[1] || largo[i] <= 0
                || posicion[i] < 0)
                return {};  // revisa names it
            control[size_t(i)] = controlGuardado(i);
        }
        // A last field may run past the record's end into the record terminator, its own
        // terminator right before it (see clasifica).
        const bool cierraAlFinal = finRegistro() > 0 && datos[n - 2] == kFinCampo;
        // Calls `f(c)` for each place of entry i, in the data's order, until it returns true.
        const auto lugares = [&](qint32 i, auto &&f) {
            for (qint64 c = posicion[i]; c < n; c += kVueltaPosiciones)
                if ((c + largo[i] > n && !(cierraAlFinal && c <= n - 2)) || f(c))
                    return;
        };
        // The entries by their start (five digits at most: a byte's start modulo 100,000)
        // and length: the table every question on the other entries at a place is answered
        // from, once a record.
        struct PorInicio {
            qint64 inicio, largo;
            qint32 i;
            bool operator<(const PorInicio &o) const
            {
                return inicio != o.inicio ? inicio < o.inicio : largo != o.largo ? largo < o.largo : i < o.i;
            }
        };
        std::vector<PorInicio> porInicio(static_cast<size_t>(entradas));
        for (qint32 i = 0; i < entradas; ++i)
            porInicio[static_cast<size_t>(i)] = {posicion[i], largo[i], i};
        std::sort(porInicio.begin(), porInicio.end());
        // Whether an entry other than i has a place at `c`.
        const auto empiezaOtra = [&](qint64 c, qint32 i) {
            const qint64 p = c % kVueltaPosiciones;
            const auto k = std::lower_bound(porInicio.cbegin(), porInicio.cend(), PorInicio{p, -1, -1});
            return k != porInicio.cend() && k->inicio == p
                   && (k->i != i || (k + 1 != porInicio.cend() && (k + 1)->inicio == p));
        };
        // The twins of each entry (the same start and length): the first of them, and how many
        // of each such group are not placed yet.
        QList<qint32> gemelo(entradas), sinLugar(entradas, 0);
        for (size_t k = 0; k < porInicio.size(); ++k) {
            const PorInicio &e = porInicio[k];
            gemelo[e.i] = k > 0 && porInicio[k - 1].inicio == e.inicio && porInicio[k - 1].largo == e.largo
                              ? gemelo[porInicio[k - 1].i]
                              : e.i;
            ++sinLugar[gemelo[e.i]];
        }
        // Where the field of entry i at `c` begins: after a terminator its span begins on or
        // holds in its first bytes (temprano, antes), else at `c`.
        const auto comienzoEn = [&](qint32 i, qint64 c) {
            if (temprano(c, largo[i]))
                return c + 1;
            const qint64 d = control[size_t(i)] ? antesControl(c, largo[i]) : antes(c, largo[i], true);
            return d > 0 && !empiezaOtra(d, i) ? d : c;
        };
        const auto puedeEmpezar = [&](qint32 i, qint64 c) {
            return trasMarca(c) || comienzoEn(i, c) > c;
        };
        const auto exacto = [&](qint32 i, qint64 c) {
            return trasMarca(c) && cierraSolo(c, c + largo[i]);
        };
        // Exact but for a byte before it that is no terminator, its indicators and a delimiter
        // opening it (or a control field's text): a field after one without its terminator.
        const auto abierto = [&](qint32 i, qint64 c) {
            return !trasMarca(c) && (abreCampo(c) || control[size_t(i)]) && cierraSolo(c, c + largo[i]);
        };
        const auto entero = [&](qint32 i, qint64 c) {
            const qint64 l = largo[i];
            return c + l <= n && puedeEmpezar(i, c) && cerrado(c, l) && marca(comienzoEn(i, c), c + l - 1) < 0;
        };
        // The places where each entry is exact (or abierto), and where it is whole.
        Lugares exactos, enteros;
        // The exact places alone, each the bytes from right after a terminator to the next one:
        // places at different bytes never overlap. Their ends, in the same order.
        // Twins are exact and whole at the same places: those of the first are looked for once.
        std::vector<Lugar> puros;
        struct Hallado {
            qint64 c;
            bool exacto, abierto, entero;
        };
        std::vector<Hallado> hallados;
        QList<qint32> halladosDe(entradas, 0), halladosHasta(entradas, 0);  // the first twin's
        for (qint32 i = 0; i < entradas; ++i) {
            const qint32 g = gemelo[i];
            if (g == i) {
                halladosDe[i] = static_cast<qint32>(hallados.size());
                lugares(i, [&](qint64 c) {
                    const Hallado h{c, exacto(i, c), abierto(i, c), entero(i, c)};
                    if (h.exacto || h.abierto || h.entero)
                        hallados.push_back(h);
                    return false;
                });
                halladosHasta[i] = static_cast<qint32>(hallados.size());
            }
            for (qint32 k = halladosDe[g]; k < halladosHasta[g]; ++k) {
                const Hallado &h = hallados[size_t(k)];
                if (h.exacto || h.abierto)
                    exactos.v.push_back({h.c, i, h.exacto});
                if (h.exacto)
                    puros.push_back({h.c, i, true});
                if (h.entero)
                    enteros.v.push_back({h.c, i, false});
            }
        }
        exactos.prepara(entradas);
        enteros.prepara(entradas);
        std::sort(puros.begin(), puros.end());
        QList<qint64> r(entradas, -1);
        // Counts the placings and the rules tried: an entry that finds no place leaves its twins
        // nothing to look for until it changes.
        qint64 estado = 0;
        QList<qint64> sinSitio(entradas, -1);  // by the first twin: the estado its twins found no place at
        const auto coloca = [&](qint32 i, qint64 c) {
            ++estado;
            r[i] = c;
            --sinLugar[gemelo[i]];
            exactos.quita(i);
            enteros.quita(i);
        };
        std::map<qint64, qint64> ocupados;  // the own bytes of the fields placed, by their first
        const auto libre = [&](std::pair<qint64, qint64> p) {
            const auto k = ocupados.lower_bound(p.second);
            return p.first >= p.second || k == ocupados.begin() || std::prev(k)->second <= p.first;
        };
        const auto terminaEn = [&](qint64 c) {
            const auto k = ocupados.lower_bound(c);
            return k != ocupados.begin() && std::prev(k)->second == c;
        };
        // Whether another entry, not yet placed, is whole at `c`.
        const auto deseado = [&](qint64 c, qint32 i) { return enteros.primero(enteros.tras(c - 1), i, c + 1) == c; };
        // Where the next field begins after `d`, before `hasta`: an exact place of an entry
        // other than i not placed yet, or a field placed.
        const auto proximo = [&](qint32 i, qint64 d, qint64 hasta) {
            hasta = exactos.primero(exactos.tras(d), i, hasta);
            const auto k = ocupados.upper_bound(d);
            return k != ocupados.end() && k->first < hasta ? k->first : hasta;
        };
        // The bytes [first, second) entry i holds as its own at `c`: from where its field
        // begins up to its first terminator (for a length one byte short, or of one byte on
        // the terminator before it, the terminator after its span); a field without one holds
        // its bytes up to where the next field begins.
        const auto propios = [&](qint32 i, qint64 c) {
            const qint64 l = largo[i], d = comienzoEn(i, c), f = qMin(c + l, n);
            qint64 m = marca(d, f);
            if (m < 0 && l == 1 && d > c) {
                const qint64 s = proximo(i, d, n);
                m = marca(f, s);
                if (m < 0)
                    return std::pair{d, s < n ? s : d};
            } else if (m < 0 && f < n && datos[f] == kFinCampo) {
                m = f;
            }
            return std::pair{d, m >= 0 ? m + 1 : proximo(i, d, f)};
        };
        // Whether bytes `p` lie in an exact place of an entry other than i: the places that
        // begin before the bytes end, back from the last, while they end past the bytes' first.
        const auto ajeno = [&](qint32 i, std::pair<qint64, qint64> p) {
            const Lugar ultimo{p.second - 1, std::numeric_limits<qint32>::max(), true};
            for (auto e = std::upper_bound(puros.cbegin(), puros.cend(), ultimo); e != puros.cbegin();) {
                --e;
                if (e->c + largo[e->i] <= p.first)
                    break;
                if (e->i != i)
                    return true;
            }
            return false;
        };
        // Places entry i at `c` where no field placed holds any of its own bytes, and, for a
        // tolerant place (`tolerante`, `estricto`), no exact place of another entry: the end
        // of them, or -1.
        const auto pon = [&](qint32 i, qint64 c, bool tolerante, bool estricto = true) -> qint64 {
            const auto p = propios(i, c);
            if (!libre(p) || (tolerante && estricto && ajeno(i, p)))
                return -1;
            coloca(i, c);
            if (p.first < p.second)
                ocupados.emplace(p);
            return p.second;
        };
        // Whether entry i, not placed yet, has an exact place whose bytes no field placed holds,
        // and no other entry not placed yet has its start and length (such entries keep the
        // order rule).
        const auto conExacto = [&](qint32 i) {
            return sinLugar[gemelo[i]] <= 1
                   && exactos.alguno(i, [&](const Lugar &e) { return e.exacto && libre(propios(i, e.c)); });
        };
        qint64 finPrevio = 0;
        bool seguido = true;  // the entry before was placed so
        // Whether the span of entry i at `c` holds no terminator and another entry not placed
        // yet is exact (or abierto) where it ends, or one byte before (a length that counts
        // the terminator left out): a field without its terminator in its place.
        const auto antesDeOtro = [&](qint32 i, qint64 c) {
            const qint64 e = c + largo[i];
            return marca(c, e) < 0 && exactos.primero(exactos.tras(e - 2), i, e + 1) <= e;
        };
        for (qint32 i = 0; i < entradas; ++i) {
            const qint64 c = finPrevio, l = largo[i];
            const bool suyo = c >= posicion[i] && (c - posicion[i]) % kVueltaPosiciones == 0 && c + l <= n;
            qint64 f = -1;
            if (suyo && (exacto(i, c) || (seguido && abierto(i, c)))) {
                f = pon(i, c, false);
            } else if (suyo && (entero(i, c) || (seguido && (cerrado(c, l) || marca(c, c + l) < 0) && !deseado(c, i)))
                       && (!conExacto(i) || (seguido && antesDeOtro(i, c)))) {
                f = pon(i, c, true);
            }
            seguido = f >= 0;
            if (seguido)
                finPrevio = f;
        }
        // Each entry not placed yet, at its first place where `vale`; whether one was.
        const auto cadaUno = [&](bool tolerante, bool estricto, auto &&vale) {
            bool puesto = false;
            ++estado;
            for (qint32 i = 0; i < entradas; ++i) {
                if (r[i] >= 0 || sinSitio[gemelo[i]] == estado)
                    continue;
                lugares(i, [&](qint64 c) {
                    const bool hecho = vale(i, c) && pon(i, c, tolerante, estricto) >= 0;
                    puesto = puesto || hecho;
                    return hecho;
                });
                if (r[i] < 0)
                    sinSitio[gemelo[i]] = estado;
            }
            return puesto;
        };
        cadaUno(false, true, exacto);
        for (const bool estricto : {true, false}) {
            cadaUno(true, estricto, entero);
            cadaUno(true, estricto, [&](qint32 i, qint64 c) { return c + largo[i] <= n && cerrado(c, largo[i]); });
            while (cadaUno(true, estricto, [&](qint32 i, qint64 c) { return puedeEmpezar(i, c) || terminaEn(c); })) {
            }
        }
        // An entry left without a place shares the field of a placed entry of its start and length.
        std::set<std::pair<qint64, qint64>> puestos;
        for (qint32 i = 0; i < entradas; ++i)
            if (r[i] >= 0)
                puestos.emplace(r[i], largo[i]);
        for (qint32 i = 0; i < entradas; ++i) {
            if (r[i] < 0)
                lugares(i, [&](qint64 c) {
                    if (puestos.count({c, largo[i]}))
                        r[i] = c;
                    return r[i] >= 0;
                });
            if (r[i] < 0) {
                // Read between its terminators where the data area has one piece for each entry.
                if (leePiezas(true)) {
                    soloPiezas = true;
                    return {};
                }
                return falla(i, "el registro pasa de 99.999 bytes, y el campo %2 (entrada %1) no termina donde "
                                "lo sitúa el directorio ni en ninguna de las posiciones 100.000 bytes más allá");
            }
        }
        qint32 movidos = 0;
        for (qint32 i = 0; i < entradas; ++i) {
            movidos += r[i] != posicion[i];
            tolerantes = tolerantes || !exacto(i, r[i]);
        }
        inicios.assign(r.cbegin(), r.cend());
        if (movidos > 0 && nota)
            *nota = movidos == 1 ? QStringLiteral("el registro pasa de 99.999 bytes; 1 campo que el directorio sitúa "
                                                  "con una posición de cinco cifras se leyó en su lugar, más allá de "
                                                  "la posición 99.999")
                                 : QStringLiteral("el registro pasa de 99.999 bytes; %1 campos que el directorio sitúa "
                                                  "con posiciones de cinco cifras se leyeron en su lugar, más allá de "
                                                  "la posición 99.999")
                                       .arg(movidos);
        return {};
    }

private:
    // What a line adds of the fields after the first it names: `uno` for one more, `varios`
    // (with %1) for more; nothing for none.
    static QString otrosCampos(qint32 cuenta, const char *uno, const char *varios)
    {
        if (cuenta <= 1)
            return {};
        return cuenta == 2 ? QString::fromUtf8(uno) : QString::fromUtf8(varios).arg(cuenta - 1);
    }
    QString falla(qint32 i, const char *texto) const
    {
        return QString::fromUtf8(texto).arg(i + 1).arg(codificacion::Cita(pieza(i, 0, 3)));
    }
};

// A record's fields in directory order, as the choice of its coding looks at them: those
// that are stored (a field left out decides nothing).
codificacion::CamposRegistro camposDe(const Partes &partes)
{
    return [&partes] {
        QList<codificacion::CampoRegistro> campos;
        campos.reserve(partes.entradas);
        for (qint32 i = 0; i < partes.entradas; ++i)
            if (!partes.dejado(i))
                campos.append({partes.pieza(i, 0, 3), partes.campo(i)});
        return campos;
    };
}

// The bytes whose coding the choice of a record's coding weighs, for a record whose entries
// have been checked: its data area, or, where a field is left out, the stored fields alone,
// gathered in `propios`, each with its terminator.
QByteArrayView datosImportados(const Partes &partes, QByteArray &propios)
{
    if (!partes.dejados)
        return partes.datos;
    propios.clear();
    for (qint32 i = 0; i < partes.entradas; ++i)
        if (!partes.dejado(i))
            propios.append(partes.campo(i)).append(kFinCampo);
    return propios;
}

// The line of the reader's notes on record `orden` of the source, at `byte`.
QString lineaAviso(qint32 orden, qint64 byte, const QString &motivo, bool importado)
{
    return QStringLiteral("Registro %1 del archivo (byte %2): %3; %4.")
        .arg(orden)
        .arg(byte)
        .arg(motivo, importado ? QStringLiteral("se importó") : QStringLiteral("no se importó"));
}

// Where the directory that starts at byte 24 of `r` ends: the field terminator after its
// last entry, each entry a tag and nine digits; -1 when an entry is not one.
qsizetype finDirectorio(QByteArrayView r)
{
    qsizetype d = 24;
    while (d < r.size() && r[d] != kFinCampo) {
        if (d + 12 > r.size() || !soloDigitos(r.sliced(d + 3, 9)))
            return -1;
        d += 12;
    }
    return d < r.size() ? d : -1;
}

// Cuts record `r` into its parts and checks them (unless they were checked when it was
// read): the reason it is corrupt, or an empty text. `notas` says how a record was read in
// spite of its faults. Without `ajustado`, a record checked already is known to have every
// field read as its entry gives it (see Partes::resuelve).
QString parte(QByteArrayView r, Partes &p, bool revisar = true, QStringList *notas = nullptr, bool ajustado = true)
{
    p = Partes{};
    p.lider = r.first(qMin<qsizetype>(24, r.size()));
    if (r.size() <= 25)
        return QStringLiteral("el registro tiene solo %1 bytes, no alcanza para líder y directorio").arg(r.size());
    bool valida = false;
    const qint64 base = numero(r.sliced(12, 5), &valida);
    // The base address must fall between the leader's end and the record's end.
    if (!valida || base < 24) {
        return QStringLiteral("la dirección base de los datos del líder («%1») no es válida")
            .arg(codificacion::Cita(r.sliced(12, 5)));
    }
    if (base > r.size())
        return QStringLiteral("la dirección base de los datos (%1) pasa del fin del registro, de %2 bytes")
            .arg(base)
            .arg(cuentaBytes(r.size()));
    QString vuelta;  // the note of fields placed past 99,999
    const auto corta = [&](qint64 b) {
        p.dir = r.sliced(24, b - 24);
        p.datos = r.sliced(b);
        p.entradas = entradasDe(p.dir.size());
        return p.ubica(&vuelta);
    };
    const auto anota = [&] {
        if (!notas)
            return;
        if (!vuelta.isEmpty() && p.piezasDesde < 0)
            *notas << vuelta;
        p.finesDeCampo(*notas);
        p.indicadoresRotos(*notas);
    };
    QString motivo = corta(base);
    // A base address that does not end the directory: the fields are read from the
    // directory's own end when every one of them lies there whole, else the record is refused.
    if (r[base - 1] != kFinCampo) {
        const qsizetype fin = finDirectorio(r);
        if (fin == 24 && p.entradas == 0)
            return {};  // no directory either way
        const QString declarada = codificacion::Cita(r.sliced(12, 5));
        if (fin > 24 && corta(fin + 1).isEmpty() && p.revisa().isEmpty() && p.camposCerrados()) {
            if (notas)
                *notas << QStringLiteral("la dirección base de los datos del líder (%1) no cierra el directorio; "
                                         "los campos se leyeron desde el fin del directorio (dirección base %2)")
                              .arg(declarada, QString::number(fin + 1).rightJustified(5, QLatin1Char('0')));
            anota();
            return {};
        }
        p = Partes{p.lider, {}, {}, 0, {}, {}};
        return QStringLiteral("la dirección base de los datos del líder (%1) no cierra el directorio, y sus campos "
                              "no se pueden leer desde el fin del directorio")
            .arg(declarada);
    }
    if (!revisar) {
        if (ajustado)
            p.revisa();
        return {};
    }
    if (motivo.isEmpty())
        motivo = p.revisa();
    if (!motivo.isEmpty()) {
        p = Partes{p.lider, {}, {}, 0, {}, {}};
        return motivo;
    }
    anota();
    return {};
}

// A data field whose indicator positions hold a byte that is no ASCII character, a "^" or
// the subfield delimiter (noted when the record was read): the indicators are written at
// `o` one byte each, such a byte as a blank, and `o` moves past them; the field's bytes
// after them are returned, without the rest of a UTF-8 letter begun in them. A delimiter
// stands where the field's first subfield begins: each indicator from it on is a blank, and
// the field's bytes are returned from it. Any other field is returned whole, and its
// indicators are read with its text.
QByteArrayView indicadoresLegibles(char16_t *&o, QByteArrayView campo, LecturaTexto lectura)
{
    const qsizetype n = qMin<qsizetype>(2, campo.size());
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(campo[k]); };
    if ((n < 1 || !indicadorRaro(campo[0])) && (n < 2 || !indicadorRaro(campo[1])))
        return campo;
    qsizetype k = 0;
    for (; k < n && byte(k) != kDelimitador; ++k)
        *o++ = indicadorRaro(campo[k]) ? u' ' : char16_t(byte(k));
    if (k < n) {
        for (qsizetype j = k; j < 2; ++j)
            *o++ = u' ';
        return campo.sliced(k);
    }
    qsizetype resto = n;
    if (lectura == LecturaTexto::Utf8 && byte(n - 1) >= 0x80)
        while (resto < campo.size() && (byte(resto) & 0xC0) == 0x80)
            ++resto;
    return campo.sliced(resto);
}

}  // namespace

// --- cabecera, directorio, cdatos, registro ----------------------------------------------

void cabecera::setDatos_cabecera(QByteArrayView texto)
{
    const qsizetype n = qMin<qsizetype>(24, texto.size());
    std::copy_n(texto.data(), n, m_lider);
    std::fill(m_lider + n, m_lider + 24, ' ');
}

QByteArrayView directorio::pieza(qint32 n, int desde, int ancho) const
{
    return Partes{{}, m_texto, {}, m_num, {}, {}}.pieza(n, desde, ancho);
}

QList<QByteArray> directorio::Todas_Longitudes() const
{
    QList<QByteArray> r;
    r.reserve(m_num);
    for (qint32 i = 0; i < m_num; ++i)
        r.append(Longitud(i));
    return r;
}

QList<QByteArray> directorio::Todas_Ubicaciones() const
{
    QList<QByteArray> r;
    r.reserve(m_num);
    for (qint32 i = 0; i < m_num; ++i)
        r.append(Ubicacion(i));
    return r;
}

QString directorio::Poner_datos_ppos(QByteArrayView d)
{
    m_propio = d.toByteArray();
    leeEnSitio(m_propio);
    return {};
}

void directorio::leeEnSitio(QByteArrayView d)
{
    m_texto = d;
    m_num = entradasDe(d.size());
}

QByteArrayView cdatos::CampoVista(qint32 n) const
{
    return Partes{{}, m_dir, m_datos, m_num, m_inicios, m_ajustes}.campo(n);
}

bool cdatos::Poner_datos(const QByteArray &dat, const directorio &dir)
{
    m_propio = dir.Texto().toByteArray() + dat;
    const QByteArrayView todo(m_propio);
    m_dir = todo.first(dir.Texto().size());
    m_datos = todo.sliced(dir.Texto().size());
    m_num = dir.numCampos();
    Partes p{{}, m_dir, m_datos, m_num, {}, {}};
    if (p.ubica().isEmpty() && p.revisa().isEmpty()) {
        m_inicios = std::move(p.inicios);
        m_ajustes = std::move(p.ajustes);
        return true;
    }
    m_num = 0;
    m_inicios.clear();
    m_ajustes.clear();
    return false;
}

void cdatos::leeEnSitio(QByteArrayView dat, QByteArrayView dir, qint32 entradas, std::vector<qint64> inicios,
                        std::vector<AjusteCampo> ajustes)
{
    m_datos = dat;
    m_dir = dir;
    m_num = entradas;
    m_inicios = std::move(inicios);
    m_ajustes = std::move(ajustes);
}

bool registro::Datos(QByteArrayView r)
{
    auto copia = std::make_shared<const QByteArray>(r.toByteArray());
    const QByteArrayView bytes(*copia);
    return Datos(std::move(copia), bytes);
}

bool registro::Datos(std::shared_ptr<const void> dueno, QByteArrayView r)
{
    m_dueno = std::move(dueno);
    m_cabecera.setDatos_cabecera(r);
    Partes p;
    m_motivo = parte(r, p);
    m_directorio.leeEnSitio(p.dir);
    m_losdatos.leeEnSitio(p.datos, p.dir, p.entradas, std::move(p.inicios), std::move(p.ajustes));
    return m_motivo.isEmpty();
}

// --- Archivo -----------------------------------------------------------------------------

Archivo::Archivo(QObject *parent) : QObject(parent) {}

Archivo::~Archivo() = default;

QByteArrayView Archivo::bytes(const Leido &l) const
{
    if (l.propio >= 0)
        return QByteArrayView(*m_propios[static_cast<size_t>(l.propio)]);
    return m_texto.sliced(l.desde, l.largo);
}

LecturaTexto Archivo::LecturaRegistro(qint32 n) const
{
    return n >= 0 && n < NumeroRegistros() ? m_leidos[static_cast<size_t>(n)].lectura : LecturaTexto::Dos;
}

const registro *Archivo::RegistroX(qint32 n) const
{
    if (n < 0 || n >= NumeroRegistros())
        return nullptr;
    m_registros.resize(m_leidos.size());
    auto &r = m_registros[static_cast<size_t>(n)];
    if (!r) {
        const Leido &l = m_leidos[static_cast<size_t>(n)];
        r = std::make_unique<registro>();
        if (l.propio >= 0)
            r->Datos(m_propios[static_cast<size_t>(l.propio)], bytes(l));
        else
            r->Datos(m_dueno, bytes(l));
    }
    return r.get();
}

namespace {

// A source's bytes and what keeps them alive.
struct Fuente {
    std::shared_ptr<const void> dueno;
    QByteArrayView bytes;
};

Fuente deTexto(const QByteArray &texto)
{
    auto copia = std::make_shared<const QByteArray>(texto);  // shared, not copied
    const QByteArrayView bytes(*copia);
    return {std::move(copia), bytes};
}

// A private copy of the open file `fd` of `tam` bytes, made by the kernel into a memory
// file of our own and mapped: nothing another program does to the file later reaches the
// records, and the copy costs no page faults of ours. False when the system cannot make it.
bool copiaDelSistema(int fd, qint64 tam, Fuente &f)
{
    const int m = memfd_create("iso2709", MFD_CLOEXEC);
    if (m < 0)
        return false;
    bool bien = ftruncate(m, tam) == 0;
    off_t leidos = 0;
    while (bien && leidos < tam) {
        const ssize_t r = sendfile(m, fd, &leidos, static_cast<size_t>(tam - leidos));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            bien = false;
        if (r <= 0)
            break;  // a file that shrank while it was read ends where it ended
    }
    void *p = MAP_FAILED;
    if (bien && leidos > 0)
        p = mmap(nullptr, static_cast<size_t>(leidos), PROT_READ, MAP_SHARED | MAP_POPULATE, m, 0);
    close(m);
    if (p == MAP_FAILED)
        return false;
    const size_t largo = static_cast<size_t>(leidos);
    f.dueno = std::shared_ptr<const void>(p, [largo](const void *q) { munmap(const_cast<void *>(q), largo); });
    f.bytes = QByteArrayView(static_cast<const char *>(p), static_cast<qsizetype>(largo));
    return true;
}

// The whole file, read in one pass. Empty with `falla` set when it cannot be read; a file
// of 0 bytes is a failure too.
Fuente leeArchivo(const QString &ruta, QString &falla)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        falla = QFileInfo::exists(ruta) ? QStringLiteral("75 [Error de acceso a la ruta o el archivo] ")
                                        : QStringLiteral("53 [No se encontró el archivo] ");
        return {};
    }
    Fuente r;
    const qint64 tam = f.isSequential() ? 0 : f.size();
    if (tam > 0 && copiaDelSistema(f.handle(), tam, r))
        return r;
    r = deTexto(f.readAll());
    if (f.error() != QFileDevice::NoError)
        falla = QStringLiteral("57 [Error de E/S de dispositivo] ");
    else if (r.bytes.isEmpty())
        falla = QStringLiteral("62 [El archivo está vacío] ");
    return falla.isEmpty() ? r : Fuente();
}

// Bytes that may pad a source after its last record: blanks, line ends, NULs and the
// end-of-file mark of old systems.
bool soloRelleno(QByteArrayView t)
{
    for (const char c : t)
        if (c != ' ' && !esSalto(c) && c != '\0' && c != '\x1A')
            return false;
    return true;
}

bool cincoDigitos(QByteArrayView t) { return t.size() == 5 && soloDigitos(t); }

// Whether a record starts at `k` of `t`: a leader with a length and a base address of five
// digits each, and a directory of whole entries that the base address ends with a field
// terminator, all inside `t`. `vistos` keeps, for each of the 12 places an entry can begin
// modulo 12, how far entries were found whole, so that the starts asked in order each look
// at a byte about once.
struct EntradasVistas {
    qsizetype desde = -1, hasta = -1;  // whole entries 12 bytes apart from desde, up to hasta
};
bool empiezaRegistro(QByteArrayView t, qsizetype k, std::array<EntradasVistas, 12> &vistos)
{
    if (k + 25 > t.size() || !cincoDigitos(t.sliced(k, 5)) || !cincoDigitos(t.sliced(k + 12, 5)))
        return false;
    const qint64 largo = numero(t.sliced(k, 5)), base = numero(t.sliced(k + 12, 5));
    if (base < 25 || base > largo || (base - 25) % 12 != 0 || k + base > t.size() || t[k + base - 1] != kFinCampo)
        return false;
    const qsizetype d = k + 24, fin = k + base - 1;
    EntradasVistas &v = vistos[size_t(d % 12)];
    qsizetype e = d;
    if (v.desde >= 0 && d >= v.desde && d <= v.hasta)
        e = v.hasta;
    else
        v.desde = d;
    while (e < fin && soloDigitos(t.sliced(e + 3, 9)))
        e += 12;
    v.hasta = e;
    return e >= fin;
}

// Whether a record terminator in [p, q - 1) of `t` is followed by a record whose length
// ends at its own terminator.
bool terminaAntes(QByteArrayView t, qsizetype p, qsizetype q)
{
    for (qsizetype k = p; k + 1 < q;) {
        const void *m = std::memchr(t.data() + k, kFinRegistro, size_t(q - 1 - k));
        if (!m)
            return false;
        const qsizetype r = static_cast<const char *>(m) - t.data() + 1;
        const qint64 largo = r + 5 <= t.size() && cincoDigitos(t.sliced(r, 5)) ? numero(t.sliced(r, 5)) : -1;
        if (largo >= 24 && largo <= t.size() - r && t[r + static_cast<qsizetype>(largo) - 1] == kFinRegistro)
            return true;
        k = r;
    }
    return false;
}

// The first record that starts after `p` and no later than `hasta`, or -1; none starts inside
// the whole directory of the record at `p` (its entries' digits may look like a leader).
qsizetype siguienteRegistro(QByteArrayView t, qsizetype p, qsizetype hasta)
{
    std::array<EntradasVistas, 12> vistos;
    const qsizetype dir = finDirectorio(t.sliced(p, qMin(hasta, t.size()) - p));
    for (qsizetype k = p + qMax<qsizetype>(1, dir); k <= hasta && k + 25 <= t.size(); ++k)
        if (empiezaRegistro(t, k, vistos))
            return k;
    return -1;
}

const QString kCortado =
    QStringLiteral("el registro queda cortado al final del archivo, sin su marca de fin de registro");

// `texto` without its line ends.
QByteArray sinSaltos(QByteArrayView texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (const char c : texto)
        if (!esSalto(c))
            r += c;
    return r;
}

}  // namespace

bool Archivo::ProcesarArchivo(QString &strMensaje, bool &ISOCompleto, const QByteArray &cadenaISO)
{
    strMensaje.clear();
    core::dialogos().RelojOcupado(true);
    QCoreApplication::processEvents();

    Fuente fuente;
    if (!cadenaISO.isEmpty() || ElArChIvO.isEmpty()) {
        fuente = deTexto(cadenaISO);
    } else {
        QString falla;
        fuente = leeArchivo(ElArChIvO, falla);
        if (!falla.isEmpty()) {
            core::dialogos().RelojOcupado(false);
            strMensaje = QStringLiteral("Ocurrió el error: ") + falla;
            return false;
        }
        QCoreApplication::processEvents();
    }
    core::dialogos().RelojOcupado(false);

    // The byte-order mark is skipped, not removed: offsets in the notes count the file's bytes.
    qsizetype marca = 0;
    if (fuente.bytes.startsWith("\xEF\xBB\xBF"))
        marca = 3;
    else if (fuente.bytes.startsWith("\xFF\xFE"))
        marca = 2;
    const QByteArrayView texto = fuente.bytes.sliced(marca);
    const qsizetype n = texto.size();

    bool esNumero = false;
    const qint64 largo0 = detail::ValorInicial(texto.first(qMin<qsizetype>(5, n)), &esNumero);
    // A first length of five digits below 24 (a writer that left it 00000) is read like any
    // wrong length, record by record; the source is ISO 2709 if a record comes out of it.
    const bool largoInvalido = n >= 5 && largo0 < 24 && cincoDigitos(texto.first(5));
    if (!esNumero || (largo0 < 24 && !largoInvalido))
        return false;
    ISOCompleto = n > 11 && texto[10] == '2' && texto[11] == '2';

    m_registros.clear();
    m_leidos.clear();
    m_propios.clear();
    m_avisos.clear();
    m_registrosAvisos.clear();
    m_dueno = fuente.dueno;
    m_texto = texto;

    const bool conOyentes = isSignalConnected(QMetaMethod::fromSignal(&Archivo::Reading));
    const auto anota = [&](qint32 orden, qsizetype p, const QString &motivo, bool importado) {
        m_avisos << lineaAviso(orden, p + marca, motivo, importado);
        // A record kept is noted before it joins the records.
        m_registrosAvisos << (importado ? NumeroRegistros() : -1);
    };

    // Records are cut by the lengths in their leaders. A record whose length ends at a
    // record terminator is read as it stands (line ends inside it are data). A record
    // that ends at its terminator once the line ends are left out is read from wrapped
    // lines; after one, the source is taken for wrapped. A record whose length ends just
    // before the next record but not at a terminator is read by its length and noted. A
    // record cut short, whose terminator never comes before the next record starts, ends
    // where that record starts: it is noted, and kept only when its fields lie whole in it.
    // Any other record whose length does not end at a terminator is read to the next
    // terminator and noted; one without a terminator up to the end of the source is
    // noted and left out, as is a record the parsing refuses.
    codificacion::Eleccion eleccion;
    QByteArray junto;
    bool envuelto = false;
    qint32 orden = 0;
    qsizetype p = 0;
    while (true) {
        if (m_cancelado)
            break;
        const QByteArrayView campoLargo = texto.sliced(p, qMin<qsizetype>(5, n - p));
        const qint64 largo = numero(campoLargo);
        const qsizetype inicio = p;
        QByteArray propio;  // the record's bytes when they are not a piece of the source
        qsizetype tam = 0;
        bool largoFalso = false, sinFin = false, corto = false;
        if (largo >= 24 && largo <= n - p && texto[p + static_cast<qsizetype>(largo) - 1] == kFinRegistro) {
            tam = static_cast<qsizetype>(largo);
            p += tam;
        } else {
            const qint64 largoJunto = detail::ValorInicial(juntaLineas(texto, p, 5, junto).first);
            bool leido = false;
            if (largoJunto >= 24) {
                const auto [bytes, fin] = juntaLineas(texto, p, largoJunto, junto);
                const bool partido = fin - p > bytes.size();  // line ends were left out
                if (partido && bytes.size() == largoJunto && bytes.back() == kFinRegistro) {
                    envuelto = true;
                    propio = junto;
                    p = fin;
                    leido = true;
                }
            }
            // The length is right and only the terminator is missing: the next record, or
            // the end of the source after a field terminator, starts where the length ends,
            // with a base address inside it, and no record terminator inside the length is
            // followed by a record that ends at its own (a length some bytes past its record
            // that reaches a next record's base address, read as a length). A record's tail
            // past a length not updated after a text grew may read as a length too.
            if (!leido && largo >= 24 && largo <= n - p && !envuelto
                && !terminaAntes(texto, p, p + static_cast<qsizetype>(largo))) {
                const qsizetype q = p + static_cast<qsizetype>(largo);
                const qint64 siguiente = q < n ? detail::ValorInicial(texto.sliced(q, qMin<qsizetype>(5, n - q))) : 0;
                const bool cabe = siguiente >= 24 && siguiente <= n - q;
                bool baseValida = false;
                const qint64 base = cabe ? numero(texto.sliced(q + 12, 5), &baseValida) : 0;
                if (q == n ? texto[q - 1] == kFinCampo
                           : cabe && texto[q + static_cast<qsizetype>(siguiente) - 1] == kFinRegistro && baseValida
                                 && base >= 24 && base <= siguiente) {
                    tam = static_cast<qsizetype>(largo);
                    p = q;
                    leido = true;
                    sinFin = true;
                }
            }
            const char *fin =
                leido ? nullptr : static_cast<const char *>(std::memchr(texto.data() + p, kFinRegistro, size_t(n - p)));
            // A record cut short, without its terminator: the next record starts before the
            // next terminator. The short one ends there, and reading goes on from that record.
            if (!leido && !envuelto) {
                const qsizetype k = siguienteRegistro(texto, p, fin ? fin - texto.data() : n);
                if (k >= 0) {
                    tam = k - p;
                    p = k;
                    leido = true;
                    corto = true;
                }
            }
            if (!leido) {
                if (fin == nullptr) {
                    if (!soloRelleno(texto.sliced(p)))
                        anota(orden + 1, inicio, kCortado, false);
                    break;
                }
                const qsizetype hasta = fin - texto.data() + 1;
                const QByteArrayView pieza = texto.sliced(p, hasta - p);
                // Line ends inside it are the source's lines unless the record reads well with them.
                Partes prueba;
                const bool conSaltos = pieza.contains('\n') || pieza.contains('\r');
                if (envuelto
                    || (conSaltos && !parte(pieza, prueba).isEmpty() && parte(sinSaltos(pieza), prueba).isEmpty())) {
                    propio = sinSaltos(pieza);
                    envuelto = true;
                } else {
                    tam = pieza.size();
                }
                p = hasta;
                largoFalso = true;
            }
        }
        ++orden;
        Leido leido;
        leido.desde = inicio;
        leido.largo = static_cast<qint32>(tam);
        if (!propio.isNull()) {
            leido.propio = static_cast<qint32>(m_propios.size());
            m_propios.push_back(std::make_shared<const QByteArray>(propio));
        }
        Partes partes;
        QStringList notas;
        QString motivo = parte(bytes(leido), partes, true, &notas);
        const auto cortado = [&] {
            return QStringLiteral("el registro queda cortado antes del registro siguiente (byte %1), sin su marca de "
                                  "fin de registro")
                .arg(p + marca);
        };
        if (corto && motivo.isEmpty() && !partes.camposCerrados())
            motivo = QStringLiteral("sus campos no terminan donde dice el directorio");
        if (corto && !motivo.isEmpty())
            motivo = cortado() + QStringLiteral(": ") + motivo;
        if (motivo.isEmpty()) {
            leido.orden = orden;
            leido.ajustado = !partes.ajustes.empty();
            QString lectura;
            QByteArray importados;
            leido.evidencia =
                codificacion::Examina(partes.lider, datosImportados(partes, importados), camposDe(partes), lectura);
            eleccion.Cuenta(leido.evidencia);
            if (largoFalso && largo < 24 && cincoDigitos(campoLargo))
                anota(orden, inicio,
                      QStringLiteral("la longitud del registro en el líder («%1») no es válida; se leyó hasta su "
                                     "marca de fin de registro")
                          .arg(codificacion::Cita(campoLargo)),
                      true);
            else if (largoFalso && bytes(leido).size() > 99999)
                anota(orden, inicio,
                      QStringLiteral("el registro tiene %1 bytes, más de los 99.999 que caben en su líder; se leyó "
                                     "hasta su marca de fin de registro")
                          .arg(cuentaBytes(bytes(leido).size())),
                      true);
            else if (largoFalso && partes.caracteres && largo == caracteresDe(bytes(leido)))
                notas.replaceInStrings(kCuentaCaracteres, kCuentaCaracteresConLider);
            else if (largoFalso)
                anota(orden, inicio, QStringLiteral("la longitud declarada no coincide con el fin de registro"), true);
            else if (sinFin)
                anota(orden, inicio, QStringLiteral("el registro no termina con su marca de fin de registro"), true);
            else if (corto)
                anota(orden, inicio, cortado(), true);
            for (const QString &nota : std::as_const(notas))
                anota(orden, inicio, nota, true);
            if (!lectura.isEmpty())
                anota(orden, inicio, lectura, true);
            leido.avisos = static_cast<qint32>(m_avisos.size());
            m_leidos.push_back(leido);
            if (conOyentes)
                emit Reading(QString::number(NumeroRegistros()));
        } else {
            anota(orden, inicio, motivo, false);
            if (leido.propio >= 0)
                m_propios.pop_back();
        }
        if (m_cancelado)
            break;
        // Line ends between records; a tail too short for a record is a cut one unless it
        // is padding.
        while (p < n && esSalto(texto[p]))
            ++p;
        if (!quedan(texto, p, 26, envuelto)) {
            if (!soloRelleno(texto.sliced(p)))
                anota(orden + 1, p, kCortado, false);
            break;
        }
    }
    eligeCodificacion(eleccion, marca);
    // A source with no readable record is not ISO 2709 (a cancelled reading is not judged);
    // one that did not start with a valid length is not noted either.
    if (largoInvalido && m_leidos.empty() && !m_cancelado) {
        m_avisos.clear();
        m_registrosAvisos.clear();
    }
    return !m_leidos.empty() || m_cancelado;
}

void Archivo::eligeCodificacion(const codificacion::Eleccion &eleccion, qsizetype marca)
{
    QStringList avisos;
    QList<qint32> registros;
    qsizetype hecho = 0;  // notes of m_avisos already in `avisos`
    const auto pasa = [&](qsizetype hasta) {
        for (; hecho < hasta; ++hecho) {
            avisos << m_avisos[hecho];
            registros << m_registrosAvisos[hecho];
        }
    };
    qint64 porElArchivo = 0;
    for (Leido &l : m_leidos) {
        l.lectura = eleccion.Lectura(l.evidencia);
        if (!eleccion.Nombra(l.evidencia))
            continue;
        Partes partes;
        parte(bytes(l), partes, false, nullptr, l.ajustado);
        const QString motivo = codificacion::Motivo(camposDe(partes), l.evidencia, eleccion);
        if (motivo.isEmpty())
            continue;
        if (eleccion.PorElArchivo(l.evidencia))
            ++porElArchivo;
        pasa(l.avisos);
        avisos << lineaAviso(l.orden, l.desde + marca, motivo, true);
        registros << static_cast<qint32>(&l - m_leidos.data());
    }
    const QString cierre = eleccion.Cierre(porElArchivo);
    if (avisos.isEmpty() && cierre.isEmpty())
        return;
    pasa(m_avisos.size());
    if (!cierre.isEmpty()) {
        avisos << cierre;
        registros << -1;
    }
    m_avisos = std::move(avisos);
    m_registrosAvisos = std::move(registros);
}

QString Archivo::GeneraEtiquetasMARC(qint32 queRegistro, QString &strMensaje, QStringList *dejadas) const
{
    if (queRegistro < 0 || queRegistro >= NumeroRegistros()) {
        strMensaje = QStringLiteral("Ocurrio el error: 9, ") + kErrSubindice;
        return {};
    }
    // The record's parts straight from its bytes, checked when it was read.
    Partes partes;
    parte(bytes(m_leidos[static_cast<size_t>(queRegistro)]), partes, false, nullptr,
          m_leidos[static_cast<size_t>(queRegistro)].ajustado);
    const QByteArrayView lider = partes.lider;
    const LecturaTexto lectura = m_leidos[static_cast<size_t>(queRegistro)].lectura;
    // This program's exports (leader/19 "0", blank leader/09) wrote every letter as its own
    // code page byte: no byte pair of theirs is a MARC-8 accent to repair.
    const bool repara = !(lider.size() > 19 && lider[19] == '0' && lider[9] != 'a');
    const QChar sep(SeparadorCampo);

    // The string is written in place and cut to its length at the end. Room is made before
    // each field for its separator, tag and at most maximoCaracteres of its bytes (entries
    // may share their bytes, so the data area's size is no bound).
    QString out;
    out.resize(maximoCaracteres(partes.datos.size()) + 4 * qsizetype(partes.entradas) + 1);
    char16_t *base = reinterpret_cast<char16_t *>(out.data());
    char16_t *o = base;
    const auto asegura = [&](qsizetype mas) {
        const qsizetype usado = o - base;
        if (usado + mas + 1 > out.size()) {  // one more for the end mark
            out.resize(usado + mas + 1 + out.size() / 2);
            base = reinterpret_cast<char16_t *>(out.data());
            o = base + usado;
        }
    };
    const auto escribeTag = [&](QByteArrayView tag) {  // three digits
        *o++ = sep.unicode();
        o = ensancha(o, tag.data(), tag.size());
    };
    // A data field (010 on, with indicators and subfields) has its blank indicators as "#"
    // and a "^" of its data as "^^"; a "¦" of any text is no field separator.
    const auto escribe = [&](QByteArrayView tag, QByteArrayView bruto, bool conIndicadores) {
        asegura(1 + tag.size() + maximoCaracteres(bruto.size()));
        escribeTag(tag);
        char16_t *const inicio = o;
        if (conIndicadores)
            bruto = indicadoresLegibles(o, bruto, lectura);
        o = escribeTexto(o, bruto, lectura, conIndicadores, repara);
        if (puedeDarSeparador(bruto, lectura))
            std::replace(inicio, o, SeparadorCampo, records::SeparadorEnTexto);
        if (conIndicadores)
            for (char16_t *k = inicio; k < inicio + 2 && k < o; ++k)
                if (*k == u' ')
                    *k = u'#';
    };
    // The deferred fields, as group and entry, go after the others, group by group.
    QVarLengthArray<std::pair<qint8, qint32>, 128> diferidos;
    for (qint32 i = 0; i < partes.entradas; ++i) {
        const QByteArrayView bruto = partes.campo(i);
        if (soloBlancos(bruto))
            continue;
        const QByteArrayView tag = partes.pieza(i, 0, 3);
        // A tag that is not three digits (another system's own, a damaged one) or is 000
        // has no place among MARC fields: the field is left out, and named.
        const qint64 numeroTag = tag.size() == 3 ? digitos<3>(tag.data()) : -1;
        if (numeroTag <= 0) {
            if (dejadas)
                *dejadas << codificacion::Cita(tag);
            continue;
        }
        if (numeroTag == 8) {
            QString textoLider;
            agregaWindows1252(textoLider, lider);
            const QString fijos = records::ProtegeSeparador(
                Decodifica008MARC(Entrada008MARC(textoLider, detail::TextoCampo(bruto, lectura))));
            asegura(4 + fijos.size());
            escribeTag(tag);
            o = std::copy_n(reinterpret_cast<const char16_t *>(fijos.constData()), fijos.size(), o);
            continue;
        }
        const int d = indiceDiferida(numeroTag);
        if (d >= 0)
            diferidos.append({static_cast<qint8>(d), i});
        else
            escribe(tag, bruto, numeroTag > 9);
    }
    std::stable_sort(diferidos.begin(), diferidos.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[d, i] : diferidos)
        escribe(partes.pieza(i, 0, 3), partes.campo(i), true);
    *o++ = FinRegistro;
    out.resize(o - base);
    return out;
}

void Archivo::AgregaFijosDelLider(qint32 queRegistro, QString &cadena) const
{
    const QString sep = QString(QChar(SeparadorCampo));
    const registro *r = RegistroX(queRegistro);
    if (!r || !cadena.startsWith(sep) || cadena.contains(sep + QStringLiteral("008")))
        return;
    QString textoLider;
    agregaWindows1252(textoLider, r->cabecera().Vista());
    cadena.prepend(sep + QStringLiteral("008")
                   + records::ProtegeSeparador(Decodifica008MARC(Entrada008MARC(textoLider, QString()))));
}

}  // namespace q9::interchange
