#include "interchange/iso2709.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/dialogos.h"
#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace q9::interchange {

namespace {

constexpr char kDelimitador = 0x1F;
constexpr char kFinCampo = 0x1E;
constexpr char kFinRegistro = 0x1D;

// Numbers and descriptions of the failures the reader reports.
const QString kErrArgumento = QStringLiteral("Llamada a procedimiento o argumento no válidos");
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

int indiceDiferida(QByteArrayView tag)
{
    static const TablaDiferidas tabla;
    if (tag.size() != 3)
        return -1;
    int n = 0;
    for (const char c : tag) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return tabla.slot[n];
}

// Characters of the single-byte road: each byte as its Windows-1252 character after the
// code page 850 letters are converted.
struct TablaBytes {
    char16_t c[256];
    TablaBytes()
    {
        for (int b = 0; b < 256; ++b)
            c[b] = core::CaracterWindows1252(core::ByteDOSaANSI(static_cast<unsigned char>(b))).unicode();
    }
};

const TablaBytes &tablaBytes()
{
    static const TablaBytes t;
    return t;
}

// The byte after a delimiter is a subfield code unless it is a blank or a control.
inline bool esCodigo(unsigned char b) { return b > 0x20; }

// Letters that MARC-8 and UTF-8 sources leave as two bytes when their bytes are read one
// by one: first byte, second byte, the letter they stand for. The letter made is final:
// the code page conversion does not touch it again.
struct Reparacion {
    unsigned char primero;
    unsigned char segundo;
    char16_t letra;
};
constexpr Reparacion kReparaciones[] = {
    // MARC-8 combining acute accent (E2) before a vowel
    {0xE2, 'a', u'á'},
    {0xE2, 'e', u'é'},
    {0xE2, 'i', u'í'},
    {0xE2, 'o', u'ó'},
    {0xE2, 'u', u'ú'},
    {0xE2, 'A', u'Á'},
    {0xE2, 'E', u'É'},
    {0xE2, 'I', u'Í'},
    {0xE2, 'O', u'Ó'},
    {0xE2, 'U', u'Ú'},
    // MARC-8 combining tilde (E4)
    {0xE4, 'n', u'ñ'},
    {0xE4, 0xD1, u'Ñ'},
    {0xE4, 'N', u'Ñ'},
    // UTF-8 letters read as two Windows-1252 characters
    {0xC3, 0xB1, u'ñ'},
    {0xC3, 0xB3, u'ó'},
    {0xC3, 0xA1, u'á'},
    {0xC3, 0xAD, u'í'},
    {0xC3, 0xAF, u'ï'},
    {0xC3, 0xBC, u'ü'},
};

// The repairs by first byte: segundo[b] is null for a byte that starts none, else the
// letter for each second byte (0 where there is none).
struct TablaReparaciones {
    std::array<std::unique_ptr<std::array<char16_t, 256>>, 256> segundo;
    TablaReparaciones()
    {
        for (const Reparacion &r : kReparaciones) {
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

// Appends the single-byte reading of `t` to `r`.
void agregaUnByte(QString &r, QByteArrayView t)
{
    const TablaBytes &tabla = tablaBytes();
    const TablaReparaciones &reparaciones = tablaReparaciones();
    const qsizetype n = t.size();
    const qsizetype inicio = r.size();
    r.resize(inicio + 3 * n);  // a delimiter may become three characters
    char16_t *o = reinterpret_cast<char16_t *>(r.data()) + inicio;
    char16_t *const o0 = o;
    const auto *b = reinterpret_cast<const unsigned char *>(t.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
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
        const char16_t letra = fila && i + 1 < n ? (*fila)[sig] : 0;
        if (letra != 0) {
            *o++ = letra;
            ++i;
        } else {
            *o++ = tabla.c[c];
        }
    }
    r.resize(inicio + (o - o0));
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

void avisa(const QString &texto) { core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Ninguno); }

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

void AgregaTextoCampo(QString &destino, QByteArrayView bytes, bool utf8)
{
    if (!utf8) {
        agregaUnByte(destino, bytes);
        return;
    }
    // Delimiters and terminators become marks and blanks; the runs between them are
    // copied whole.
    QByteArray buf;
    buf.reserve(bytes.size() + bytes.size() / 8 + 4);
    const char *p = bytes.data();
    const char *const fin = p + bytes.size();
    while (p < fin) {
        const char *q = p;
        while (q < fin && *q != kDelimitador && *q != kFinCampo && *q != kFinRegistro)
            ++q;
        buf.append(p, q - p);
        if (q == fin)
            break;
        if (*q == kDelimitador && q + 1 < fin && esCodigo(static_cast<unsigned char>(q[1])))
            buf.append(q[1] == 'a' ? "^" : "\r\n^");
        else
            buf.append(' ');
        p = q + 1;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype inicio = destino.size();
    destino += dec.decode(buf);
    // Bytes that are not UTF-8 are kept, read the single-byte way, rather than lost.
    if (dec.hasError()) {
        destino.truncate(inicio);
        agregaUnByte(destino, bytes);
    }
}

QString TextoCampo(QByteArrayView bytes, bool utf8)
{
    QString r;
    AgregaTextoCampo(r, bytes, utf8);
    return r;
}

}  // namespace detail

// --- cabecera, directorio, cdatos, registro ----------------------------------------------

void cabecera::setDatos_cabecera(QByteArrayView texto)
{
    m_lider = texto.first(qMin<qsizetype>(24, texto.size())).toByteArray();
    if (m_lider.size() < 24)
        m_lider.append(24 - m_lider.size(), ' ');
}

QByteArrayView directorio::pieza(qint32 n, int desde, int ancho) const
{
    if (n < 0 || n >= m_num)
        return {};
    const qsizetype inicio = qsizetype(n) * 12 + desde;
    if (inicio >= m_texto.size())
        return {};
    return QByteArrayView(m_texto).sliced(inicio, qMin<qsizetype>(ancho, m_texto.size() - inicio));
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
    m_texto = d.toByteArray();
    // Length over 12, an exact half to the even neighbour: 12n + 1 bytes give n entries.
    const qsizetype entero = m_texto.size() / 12, resto = m_texto.size() % 12;
    qsizetype cuenta = entero;
    if (resto > 6 || (resto == 6 && entero % 2 == 1))
        ++cuenta;
    m_num = static_cast<qint32>(qMin<qsizetype>(cuenta, 0x7FFFFFFF));
    return {};
}

QByteArrayView cdatos::CampoVista(qint32 n) const
{
    if (n < 0 || n >= m_num)
        return {};
    const Tramo &t = m_campos[static_cast<size_t>(n)];
    return QByteArrayView(m_datos).sliced(t.inicio, t.largo);
}

bool cdatos::Poner_datos(const QByteArray &dat, const directorio &dir)
{
    m_datos = dat;
    m_num = dir.numCampos();
    m_campos.assign(static_cast<size_t>(m_num), Tramo{});
    for (qint32 i = 0; i < m_num; ++i) {
        const QByteArrayView ubicacion = dir.pieza(i, 7, 5), longitud = dir.pieza(i, 3, 4);
        if (ubicacion.isEmpty() || longitud.isEmpty() || dat.isEmpty())
            continue;
        const qint64 largo = detail::ValorInicial(longitud);
        const qint64 inicio = detail::ValorInicial(ubicacion);
        // Every entry is checked against the data area before it is used: a length of 0
        // (or none) or a negative start is a corrupt entry; a field that starts past the
        // end is empty and one that runs past it is cut at the end.
        if (largo <= 0 || inicio < 0) {
            avisa(QStringLiteral("5: ") + kErrArgumento);
            return false;
        }
        if (inicio >= dat.size())
            continue;
        Tramo &t = m_campos[static_cast<size_t>(i)];
        t.inicio = static_cast<qint32>(inicio);
        t.largo = static_cast<qint32>(qMin<qint64>(largo - 1, dat.size() - inicio));
    }
    return true;
}

bool registro::Datos(QByteArrayView r)
{
    m_cabecera.setDatos_cabecera(r);
    if (r.size() <= 25) {
        avisa(QStringLiteral("error registro corrupto, eludir"));
        return false;
    }
    bool valida = false;
    const qint64 base = detail::ValorInicial(m_cabecera.DireccionBDx(), &valida);
    // The base address must fall between the leader's end and the record's end.
    if (!valida || base < 24 || base > r.size()) {
        avisa(QStringLiteral("5"));
        return false;
    }
    m_directorio.Poner_datos_ppos(r.sliced(24, base - 24));
    return m_losdatos.Poner_datos(r.sliced(base).toByteArray(), m_directorio);
}

// --- Archivo -----------------------------------------------------------------------------

Archivo::Archivo(QObject *parent) : QObject(parent) {}

Archivo::~Archivo() = default;

const registro *Archivo::RegistroX(qint32 n) const
{
    if (n < 0 || n >= NumeroRegistros())
        return nullptr;
    return m_registros[static_cast<size_t>(n)].get();
}

bool Archivo::ProcesarArchivo(QString &strMensaje, bool &ISOCompleto, const QByteArray &cadenaISO)
{
    strMensaje.clear();
    core::dialogos().RelojOcupado(true);
    QCoreApplication::processEvents();

    QByteArray t;
    if (!cadenaISO.isEmpty() || ElArChIvO.isEmpty()) {
        t = cadenaISO;
    } else {
        QFile f(ElArChIvO);
        QString falla;
        if (!f.open(QIODevice::ReadOnly)) {
            falla = QFileInfo::exists(ElArChIvO) ? QStringLiteral("75 [Error de acceso a la ruta o el archivo] ")
                                                 : QStringLiteral("53 [No se encontró el archivo] ");
        } else {
            t = f.readAll();
            if (f.error() != QFileDevice::NoError)
                falla = QStringLiteral("57 [Error de E/S de dispositivo] ");
            else if (t.isEmpty())
                falla = QStringLiteral("62 [La entrada pasó del final del archivo] ");
        }
        if (!falla.isEmpty()) {
            core::dialogos().RelojOcupado(false);
            strMensaje = QStringLiteral("Ocurrió el error: ") + falla;
            return false;
        }
        QCoreApplication::processEvents();
    }
    core::dialogos().RelojOcupado(false);

    if (t.startsWith("\xEF\xBB\xBF"))
        t.remove(0, 3);
    else if (t.startsWith("\xFF\xFE"))
        t.remove(0, 2);

    bool numero = false;
    const qint64 largo0 = detail::ValorInicial(QByteArrayView(t).first(qMin<qsizetype>(5, t.size())), &numero);
    if (!numero || largo0 < 24)
        return false;
    ISOCompleto = t.size() > 11 && t[10] == '2' && t[11] == '2';

    m_registros.clear();

    // Records are cut by the lengths in their leaders. A record is read from its own
    // bytes when they end at its terminator, and its line ends are then data. Only a record
    // that ends at its terminator once the line ends inside it are left out is read from
    // wrapped lines; after one such record, the source is taken for wrapped and a later
    // record that does not end at its terminator is read the same way. A record whose
    // length is wrong is read as its length says and changes no other record.
    const qsizetype n = t.size();
    const QByteArrayView texto(t);
    QByteArray junto;
    bool envuelto = false;
    qsizetype p = 0;
    while (true) {
        if (m_cancelado)
            break;
        const qint64 largo = detail::ValorInicial(texto.sliced(p, qMin<qsizetype>(5, n - p)));
        QByteArrayView bytes = texto.sliced(p, largo <= 0 ? 0 : static_cast<qsizetype>(qMin<qint64>(largo, n - p)));
        qsizetype siguiente = p + static_cast<qsizetype>(qMin<qint64>(qMax<qint64>(largo, 0), n - p + 1));
        const bool entero = largo >= 24 && largo <= n - p && bytes.back() == kFinRegistro;
        if (!entero) {
            const qint64 largoJunto = detail::ValorInicial(juntaLineas(texto, p, 5, junto).first);
            if (largoJunto >= 24) {
                const auto [leido, fin] = juntaLineas(texto, p, largoJunto, junto);
                const bool partido = fin - p > leido.size();  // line ends were left out
                if (partido && leido.size() == largoJunto && (envuelto || leido.back() == kFinRegistro)) {
                    envuelto = true;
                    bytes = leido;
                    siguiente = fin;
                }
            }
        }
        if (bytes.size() <= 23)
            break;
        auto reg = std::make_unique<registro>();
        const bool bueno = reg->Datos(bytes);
        p = siguiente;
        if (bueno) {
            m_registros.push_back(std::move(reg));
            emit Reading(QString::number(NumeroRegistros()));
        }
        if (m_cancelado)
            break;
        // Line ends between records.
        while (p < n && esSalto(t[p]))
            ++p;
        if (!quedan(texto, p, 26, envuelto))
            break;
    }
    return true;
}

QString Archivo::GeneraEtiquetasMARC(qint32 queRegistro, QString &strMensaje) const
{
    const registro *r = RegistroX(queRegistro);
    if (r == nullptr) {
        strMensaje = QStringLiteral("Ocurrio el error: 9, ") + kErrSubindice;
        return {};
    }
    const QByteArray lider = r->cabecera().Datos_cabecera();
    const bool utf8 = lider.at(9) == 'a';
    const directorio &dir = r->directorio();
    const cdatos &datos = r->losdatos();
    const QChar sep(SeparadorCampo);

    QString out;
    out.reserve(datos.TamanoDatos() + datos.TamanoDatos() / 4 + 64);
    std::array<QString, kDiferidas.size()> diferidas;
    // Appends tag (when asked) and field to `destino`; a data field's blank indicators
    // become "#".
    const auto agrega = [&](QString &destino, QByteArrayView tag, QByteArrayView bruto, bool conIndicadores) {
        if (!tag.isEmpty()) {
            destino += sep;
            agregaWindows1252(destino, tag);
        }
        const qsizetype inicio = destino.size();
        detail::AgregaTextoCampo(destino, bruto, utf8);
        if (conIndicadores)
            for (qsizetype k = inicio; k < qMin(inicio + 2, destino.size()); ++k)
                if (destino[k] == QLatin1Char(' '))
                    destino[k] = QLatin1Char('#');
    };
    for (qint32 i = 0; i < dir.numCampos(); ++i) {
        const QByteArrayView bruto = datos.CampoVista(i);
        if (soloBlancos(bruto))
            continue;
        const QByteArrayView tag = dir.pieza(i, 0, 3);
        if (tag == QByteArrayView("008")) {
            QString entrada;
            agregaWindows1252(entrada, QByteArrayView(lider).sliced(5, 5));
            const QString t = detail::TextoCampo(bruto, utf8);
            entrada += QStringView(t).mid(qMin<qsizetype>(5, t.size()));
            entrada = entrada.leftJustified(40, QLatin1Char(' '), true).toLower();
            out += sep;
            out += QLatin1String("008");
            out += Decodifica008MARC(entrada);
            continue;
        }
        const int d = indiceDiferida(tag);
        if (d >= 0) {
            QString &slot = diferidas[static_cast<size_t>(d)];
            agrega(slot, slot.isEmpty() ? QByteArrayView() : tag, bruto, true);
        } else {
            agrega(out, tag, bruto, detail::ValorInicial(tag) > 10);
        }
    }
    for (size_t d = 0; d < kDiferidas.size(); ++d) {
        if (diferidas[d].isEmpty())
            continue;
        out += sep;
        out += QLatin1String(kDiferidas[d]);
        out += diferidas[d];
    }
    out += QChar(FinRegistro);
    return out;
}

}  // namespace q9::interchange
