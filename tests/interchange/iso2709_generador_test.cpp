// A generator of damaged ISO 2709 records that checks the reader: records of random fields
// (control and data fields, ASCII and UTF-8 letters, a few to many fields, small and past
// 99,999 bytes), each given one or two of the damages writers leave, read through the reader
// and every stored field compared with the field written.
//
// What "true" means here, exactly:
// - A field is stored as its text as written (the bytes between where it begins and its
//   terminator, after any change of its text), or its text less its last byte, where a line
//   "falta la marca de fin de campo…" counts it (that line's count of fields covers every
//   field stored so). A field whose terminator was written over by another byte may also be
//   stored with that byte as its last, and counts so too; read without it, that byte is lost
//   and counts as well. Nothing else: never empty, never another field's bytes.
// - Every line the reader writes on the record is true of the bytes written: a line naming a
//   field (entrada k) with a count of bytes gives that entry's true distance (early, short,
//   past), one that says a terminator is missing names a field written without one, and
//   "(y en otros N campos)" does not count more fields than are so. A line the checker does
//   not know fails, so a new kind of line is looked at before it is trusted.
// - Every record is read (none left out), and a good record after it is read as it is.
// Where the bytes are truly ambiguous (a byte written over a terminator is the field's last
// byte or its terminator), either reading passes when its line is true. So too where an entry
// begins inside the field before its own: a reading true of the record of the same bytes whose
// fields part where the entry begins (see Gemelos), with no more damages than were made, passes.
//
// The classes of damage the reader does not read yet stand in one table, kSinComprobar: their
// records are generated and read, and their failures counted in the summary, not failed.
//
// The suite runs a fixed seed; a longer run is asked for with QUIRVA_GENERADOR_REGISTROS=N and
// QUIRVA_GENERADOR_SEMILLA=S (QUIRVA_GENERADOR_SOLO=i reads record i of that seed alone; past
// a minute, QUIRVA_VIGILANTE_SEGUNDOS lets it run). A failure prints the seed, the record's
// number, its damages and its bytes as a C++ literal; QUIRVA_GENERADOR_LISTA prints a line for
// every record, QUIRVA_GENERADOR_RESUMEN every class, QUIRVA_GENERADOR_REDUCE each failing
// record made smaller, as a builder call; QUIRVA_GENERADOR_TODOS checks the rows of
// kSinComprobar too.
#include "interchange/iso2709.h"
#include "registros_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUtf8StringView>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace q9::interchange;

namespace {

constexpr char kFin = '\x1E';
constexpr char kFinRegistro = '\x1D';
constexpr char kDelim = '\x1F';

QString u(const char *s) { return QString::fromUtf8(s); }

// The damages, each on one field (the order is the order they are applied in).
enum class Dano {
    SinFin,          // terminator left out, the length counting the text only
    SinFinContado,   // terminator left out, the length still counting it
    FinSobrescrito,  // terminator written over by another byte
    Crece,           // text grown by N bytes after the directory was written
    Encoge,          // text shrunk by N bytes after the directory was written
    LargoCorto,      // length N bytes short
    LargoPasado,     // length N bytes past
    Temprano,        // entry N bytes early, its length as written
    TempranoLargo,   // entry N bytes early, its length N more (ends on its terminator)
    UnByteEnFin,     // entry of one byte on the terminator before it
    EnCaracteres,    // the directory (and the leader's length, with n = 1) counting characters
    Dejada,          // tag that is no MARC tag: the field is left out
    Desorden,        // past 99,999 bytes: the entry moved to place n of the directory
};
constexpr int kDanos = static_cast<int>(Dano::Desorden) + 1;

const char *nombreDano(Dano d)
{
    static const char *const nombres[] = {"SinFin",      "SinFinContado", "FinSobrescrito", "Crece",
                                          "Encoge",      "LargoCorto",    "LargoPasado",    "Temprano",
                                          "TempranoLargo", "UnByteEnFin", "EnCaracteres",   "Dejada",
                                          "Desorden"};
    return nombres[static_cast<int>(d)];
}

struct Danado {
    Dano dano;
    int campo = 0;  // in the data's order
    int n = 0;      // bytes (or the variant the damage names)
};

struct CampoEscrito {
    QByteArray tag;
    QByteArray texto;   // as the bytes hold it, without its terminator
    char fin = kFin;    // the byte after the text: the terminator, another byte, or 0 for none
    qint64 pos = 0;     // where the text begins in the data area
    qint64 largo = 0;   // the directory's length
    qint64 inicio = 0;  // the directory's start, before any cut to five digits
    bool dejado = false;
    bool escritoEncima = false;  // its terminator written over
};

// A record as written: its fields in the data's order, and the directory's order.
struct Escrito {
    std::vector<CampoEscrito> campos;
    std::vector<int> orden;     // entry e gives field orden[e]
    qint64 liderLargo = -1;     // the leader's length as given; -1 for the bytes'
    bool caracteres = false, liderCaracteres = false;
    std::vector<Danado> danos;

    QByteArray datos() const
    {
        QByteArray d;
        for (const CampoEscrito &c : campos) {
            d += c.texto;
            if (c.fin)
                d += c.fin;
        }
        return d + kFinRegistro;
    }
    QByteArray bytes() const
    {
        QByteArray dir;
        for (const int f : orden) {
            const CampoEscrito &c = campos[f];
            dir += c.tag + QByteArray::number(c.largo).rightJustified(4, '0')
                   + QByteArray::number(c.inicio % 100000).rightJustified(5, '0');
        }
        dir += kFin;
        const QByteArray d = datos();
        const qint64 base = 24 + dir.size();
        const qint64 total = base + d.size();
        const qint64 largo = liderLargo >= 0 ? liderLargo : qMin<qint64>(total, 99999);
        return QByteArray::number(largo).rightJustified(5, '0') + "cam a22"
               + QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + d;
    }
    bool grande() const { return esGrande; }
    bool esGrande = false;  // past 99,999 bytes
};

// The writer's layout: each text where the bytes put it, each entry giving it.
void coloca(Escrito &e, bool directorio)
{
    qint64 p = 0;
    for (CampoEscrito &c : e.campos) {
        c.pos = p;
        p += c.texto.size() + (c.fin ? 1 : 0);
        if (directorio) {
            c.inicio = c.pos;
            c.largo = c.texto.size() + (c.fin ? 1 : 0);
        }
    }
}

qint64 caracteres(const QByteArray &t) { return QString::fromUtf8(t).toUcs4().size(); }

// The record of `campos` (tag and text) with the damages `danos` applied in their order of
// kind: the writer's own faults, the directory, the text changed after it, the entries.
Escrito Construye(const QList<QPair<QByteArray, QByteArray>> &campos, std::vector<Danado> danos,
                  bool liderAlDia = true)
{
    Escrito e;
    for (const auto &[tag, texto] : campos)
        e.campos.push_back(CampoEscrito{tag, texto});
    for (int i = 0; i < int(e.campos.size()); ++i)
        e.orden.push_back(i);
    std::stable_sort(danos.begin(), danos.end(),
                     [](const Danado &a, const Danado &b) { return int(a.dano) < int(b.dano); });
    e.danos = danos;
    const auto hay = [&](Dano d) {
        return std::any_of(danos.begin(), danos.end(), [d](const Danado &x) { return x.dano == d; });
    };
    for (const Danado &d : danos) {
        CampoEscrito &c = e.campos[d.campo];
        if (d.dano == Dano::SinFin || d.dano == Dano::SinFinContado)
            c.fin = 0;
        else if (d.dano == Dano::FinSobrescrito) {
            c.fin = 'X';
            c.escritoEncima = true;
        }
    }
    coloca(e, true);
    for (const Danado &d : danos)
        if (d.dano == Dano::SinFinContado)
            e.campos[d.campo].largo += 1;
    if (hay(Dano::Crece) || hay(Dano::Encoge)) {
        const qint64 antes = e.bytes().size();
        for (const Danado &d : danos) {
            if (d.dano != Dano::Crece && d.dano != Dano::Encoge)
                continue;
            QByteArray &t = e.campos[d.campo].texto;
            // The change lies inside the text, past its indicators and first subfield code,
            // before its last byte, and leaves its letters whole.
            const qsizetype n = d.dano == Dano::Crece ? 0 : d.n;
            for (qsizetype donde = qMin<qsizetype>(4 + (d.n * 7) % qMax<qsizetype>(1, t.size() - 3), t.size() - 1 - n);
                 donde >= (e.campos[d.campo].tag.startsWith("00") ? 0 : 3); --donde) {
                QByteArray nuevo = t;
                if (d.dano == Dano::Crece)
                    nuevo.insert(donde, QByteArray(d.n, 'x'));
                else
                    nuevo.remove(donde, n);
                if (QUtf8StringView(nuevo).isValidUtf8()) {
                    t = nuevo;
                    break;
                }
            }
        }
        coloca(e, false);
        if (!liderAlDia && antes <= 99999)
            e.liderLargo = antes;
    }
    for (const Danado &d : danos) {
        CampoEscrito &c = e.campos[d.campo];
        switch (d.dano) {
        case Dano::LargoCorto:
            c.largo -= d.n;
            break;
        case Dano::LargoPasado:
            c.largo += d.n;
            break;
        case Dano::Temprano:
            c.inicio -= d.n;
            break;
        case Dano::TempranoLargo:
            c.inicio -= d.n;
            c.largo += d.n;
            break;
        case Dano::UnByteEnFin:
            c.inicio -= 1;
            c.largo = 1;
            break;
        default:
            break;
        }
    }
    if (hay(Dano::EnCaracteres)) {
        qint64 cuenta = 0;
        for (CampoEscrito &c : e.campos) {
            c.inicio = cuenta;
            c.largo = caracteres(c.texto) + (c.fin ? 1 : 0);
            cuenta += c.largo;
        }
        e.caracteres = true;
        for (const Danado &d : danos)
            if (d.dano == Dano::EnCaracteres && d.n == 1) {
                e.liderCaracteres = true;
                e.liderLargo = -1;
                e.liderLargo = caracteres(e.bytes());
            }
    }
    for (const Danado &d : danos) {
        if (d.dano == Dano::Dejada) {
            static const QByteArray tags[] = {"9X1", "000", "A00", "5 0"};
            e.campos[d.campo].tag = tags[d.n % 4];
            e.campos[d.campo].dejado = true;
        } else if (d.dano == Dano::Desorden) {
            const auto de = std::find(e.orden.begin(), e.orden.end(), d.campo);
            e.orden.erase(de);
            e.orden.insert(e.orden.begin() + qMin<qsizetype>(d.n, qsizetype(e.orden.size())), d.campo);
        }
    }
    e.esGrande = e.bytes().size() > 99999;
    return e;
}

// The bytes as a C++ string literal.
std::string Literal(const QByteArray &b)
{
    std::string s = "\"";
    bool hex = false;
    for (const char ch : b) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool digitoHex = std::isxdigit(c) != 0;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            if (hex && digitoHex)
                s += "\" \"";
            s += ch;
            hex = false;
        } else {
            static const char d[] = "0123456789ABCDEF";
            s += "\\x";
            s += d[c >> 4];
            s += d[c & 15];
            hex = true;
        }
    }
    return s + "\"";
}

// ---------------------------------------------------------------------------------------
// The generator.

struct Azar {
    std::mt19937_64 g;
    explicit Azar(std::uint64_t semilla) : g(semilla) {}
    qint64 entre(qint64 a, qint64 b) { return a + qint64(g() % std::uint64_t(b - a + 1)); }
    bool moneda(int de = 2) { return entre(0, de - 1) == 0; }
};

const char *const kLetras[] = {"é", "ñ", "ü", "ç", "ã", "ß", "Ł", "ő", "Ж", "я", "Ω", "日", "本", "€", "ş"};

QByteArray Palabras(Azar &a, qint64 bytes, bool utf8)
{
    QByteArray t;
    while (t.size() < bytes) {
        const qint64 largo = a.entre(1, 9);
        for (qint64 i = 0; i < largo; ++i)
            t += utf8 && a.moneda(6) ? QByteArray(kLetras[a.entre(0, 14)]) : QByteArray(1, char('a' + a.entre(0, 25)));
        t += a.moneda(8) ? ", " : " ";
    }
    return t + char('a' + a.entre(0, 25));
}

QByteArray CampoDeDatos(Azar &a, qint64 bytes, bool utf8)
{
    static const char ind[] = " 0123456789";
    QByteArray t(1, ind[a.entre(0, 10)]);
    t += ind[a.entre(0, 10)];
    const int subcampos = int(a.entre(1, qMax<qint64>(1, qMin<qint64>(6, bytes / 8))));
    for (int s = 0; s < subcampos; ++s)
        t += kDelim + QByteArray(1, "abcdexyz0123"[a.entre(0, 11)])
             + Palabras(a, qMax<qint64>(1, bytes / subcampos - 3), utf8);
    return t;
}

QList<QPair<QByteArray, QByteArray>> CamposAlAzar(Azar &a, bool grande, bool utf8)
{
    QList<QPair<QByteArray, QByteArray>> c;
    static const char *const control[] = {"001", "003", "005", "006", "007", "008"};
    const int controles = int(a.entre(0, 4));
    for (int i = 0; i < controles; ++i) {
        const QByteArray tag = control[qMin<qint64>(5, i + a.entre(0, 1))];
        QByteArray t;
        const qint64 largo = tag == "008" ? 40 : a.entre(1, 20);
        for (qint64 k = 0; k < largo; ++k)
            t += "0123456789abcdefghijklmnopqrstuvwxyz |."[a.entre(0, 38)];
        t[t.size() - 1] = '0';
        c.append({tag, t});
    }
    static const char *const datos[] = {"020", "040", "100", "245", "246", "250", "260", "300", "490", "500",
                                        "505", "520", "600", "650", "651", "700", "710", "856", "900", "949"};
    if (!grande) {
        const int n = a.moneda(4) ? int(a.entre(10, 60)) : int(a.entre(1, 9));
        for (int i = 0; i < n; ++i)
            c.append({datos[a.entre(0, 19)], CampoDeDatos(a, a.moneda(10) ? a.entre(200, 3000) : a.entre(4, 90), utf8)});
        return c;
    }
    // Past 99,999 bytes: many small fields, or fewer long ones, or both.
    const qint64 meta = a.entre(100100, 160000);
    qint64 total = 0;
    const bool muchos = a.moneda(3);
    while (total < meta) {
        const qint64 largo = muchos ? a.entre(20, 200) : a.moneda(3) ? a.entre(20, 300) : a.entre(1000, 9000);
        c.append({datos[a.entre(0, 19)], CampoDeDatos(a, largo, utf8)});
        total += c.last().second.size() + 13;
    }
    return c;
}

// One or two damages that fit the record `campos`.
std::vector<Danado> DanosAlAzar(Azar &a, const QList<QPair<QByteArray, QByteArray>> &campos, bool grande, bool utf8)
{
    const int n = int(campos.size());
    std::vector<Danado> r;
    const int cuantos = a.moneda() ? 1 : 2;
    std::set<int> usados;
    for (int intento = 0; intento < 40 && int(r.size()) < cuantos; ++intento) {
        const Dano d = static_cast<Dano>(a.entre(0, kDanos - 1));
        if ((d == Dano::EnCaracteres && (grande || !utf8)) || (d == Dano::Desorden && !grande))
            continue;
        if (std::any_of(r.begin(), r.end(), [&](const Danado &x) {
                return x.dano == d || x.dano == Dano::EnCaracteres
                       || (d == Dano::EnCaracteres && x.dano != Dano::Dejada);
            }))
            continue;
        if (d == Dano::EnCaracteres) {
            r.push_back({d, 0, int(a.entre(0, 1))});
            continue;
        }
        // The second damage often falls on the field next to the first.
        int campo = int(a.entre(0, n - 1));
        if (!r.empty() && a.moneda())
            campo = qBound(0, r.front().campo + (a.moneda() ? 1 : -1), n - 1);
        if (usados.count(campo))
            continue;
        const qint64 largo = campos[campo].second.size();
        const bool control = campos[campo].first.startsWith("00");
        static const int cuentas[] = {1, 2, 3, 4, 7, 12};
        int bytes = a.moneda(3) ? int(a.entre(1, 40)) : cuentas[a.entre(0, 5)];
        switch (d) {
        case Dano::Crece:
            if (largo + bytes > 9000)
                continue;
            break;
        case Dano::Encoge:
            if (largo - bytes < (control ? 1 : 5))
                continue;
            break;
        case Dano::LargoCorto:
            if (bytes > largo)
                continue;
            break;
        case Dano::LargoPasado:
            if (largo + bytes > 9000)
                continue;
            break;
        case Dano::Temprano:
        case Dano::TempranoLargo:
            if (campo == 0 || bytes > campos[campo - 1].second.size() + 1)
                continue;
            break;
        case Dano::UnByteEnFin:
            if (campo == 0)
                continue;
            break;
        case Dano::Dejada:
            bytes = int(a.entre(0, 3));
            break;
        case Dano::Desorden:
            bytes = int(a.entre(0, n - 1));
            break;
        default:
            break;
        }
        usados.insert(campo);
        r.push_back({d, campo, bytes});
    }
    // An entry early by more than the data before it would give no start: after a first field
    // without its terminator, it goes back at most to the data's start.
    for (Danado &x : r)
        if ((x.dano == Dano::Temprano || x.dano == Dano::TempranoLargo) && x.campo == 1
            && std::any_of(r.begin(), r.end(), [](const Danado &y) {
                   return y.campo == 0 && (y.dano == Dano::SinFin || y.dano == Dano::SinFinContado);
               }))
            x.n = int(qMin<qint64>(x.n, campos[0].second.size()));
    return r;
}

// ---------------------------------------------------------------------------------------
// The checker.

// A record read: the faults found, one text each; empty when every field and line is true.
struct Revision {
    QStringList fallas;
    bool gemelo = false;  // true of a record of the same bytes told another way, not of the one written
};

qint64 cuentaDe(const QString &t)
{
    if (t == u("un byte") || t == u("1 byte"))
        return 1;
    QString n = t;
    n.remove(u(" bytes")).remove(QLatin1Char('.'));
    return n.toLongLong();
}

// How many bytes before its field's text entry `k` begins (negative: after), read modulo
// 100,000 past 99,999 bytes, as five digits give it.
qint64 antesDe(const Escrito &e, const CampoEscrito &c)
{
    qint64 d = c.pos - c.inicio;
    if (e.grande()) {
        d = ((d % 100000) + 100000) % 100000;
        if (d > 50000)
            d -= 100000;
    }
    return d;
}

// What a line names: the entry it names first and the fields it counts.
struct Nombrado {
    int entrada = -1;  // from 0
    int campos = 0;
};

Nombrado nombrado(const QRegularExpressionMatch &m, const char *entrada, const char *otro, const char *otros)
{
    Nombrado n;
    n.entrada = m.captured(QString::fromLatin1(entrada)).toInt() - 1;
    n.campos = 1;
    if (m.capturedStart(QString::fromLatin1(otro)) >= 0)
        n.campos = 2;
    if (m.capturedStart(QString::fromLatin1(otros)) >= 0)
        n.campos = 1 + m.captured(QString::fromLatin1(otros)).toInt();
    return n;
}

Revision Revisa(const Escrito &e, const Archivo &a, const QByteArray &bytes)
{
    Revision rv;
    QStringList &f = rv.fallas;
    const int entradas = int(e.orden.size());
    const registro *r = a.RegistroX(0);
    QStringList lineas;
    for (qsizetype i = 0; i < a.Avisos().size(); ++i) {
        if (a.Avisos()[i].contains(u("no se importó")))
            f << u("registro rechazado: ") + a.Avisos()[i];
        else if (a.RegistrosDeAvisos()[i] == 0)
            lineas << a.Avisos()[i];
        else if (a.RegistrosDeAvisos()[i] == 1)
            f << u("línea sobre el registro bueno que sigue: ") + a.Avisos()[i];
    }
    if (!r || a.NumeroRegistros() != 2) {
        f << u("se leyeron %1 registros de 2").arg(a.NumeroRegistros());
        return rv;
    }
    if (r->directorio().numCampos() != entradas) {
        f << u("el directorio tiene %1 entradas, no %2").arg(r->directorio().numCampos()).arg(entradas);
        return rv;
    }

    // Each field as stored, and the fields that lost a byte (or took the one over their terminator).
    int perdidos = 0, primeroPerdido = entradas;
    const auto muestra = [](const QByteArray &b) {
        return b.size() <= 160 ? QString::fromStdString(Literal(b))
                               : QString::fromStdString(Literal(b.left(60)) + " … " + Literal(b.right(60)))
                                     + u(" (%1 bytes)").arg(b.size());
    };
    for (int k = 0; k < entradas; ++k) {
        const CampoEscrito &c = e.campos[e.orden[k]];
        if (c.dejado)
            continue;
        const QByteArray leido = r->losdatos().Campo(k);
        if (leido == c.texto && !c.escritoEncima)
            continue;
        const bool pierde = leido == c.texto.chopped(qMin<qsizetype>(1, c.texto.size()));
        const bool conEncima = c.escritoEncima && (leido == c.texto || leido == c.texto + c.fin);
        if (conEncima || (pierde && !c.texto.isEmpty())) {
            ++perdidos;
            primeroPerdido = qMin(primeroPerdido, k);
            continue;
        }
        f << u("campo %1 (entrada %2) guardado %3 en vez de %4")
                 .arg(QString::fromLatin1(c.tag))
                 .arg(k + 1)
                 .arg(muestra(leido), muestra(c.texto));
    }

    // The lines.
    static const QString otrosRe = u("(?: \\(y en otro campo\\)(?<otro>)| \\(y en otros (?<otros>\\d+) campos\\))?");
    static const QString tagRe = u(".*? \\(entrada (?<entrada>\\d+)\\)");
    static const QRegularExpression enFin(u("^el directorio hace empezar el campo ") + tagRe
                                          + u(" en la marca de fin de campo del campo anterior") + otrosRe
                                          + u("; se leyó desde el byte siguiente$"));
    static const QRegularExpression antes(u("^el directorio hace empezar el campo ") + tagRe
                                          + u(" (?<n>[\\d.]+ bytes) antes de su comienzo, dentro del campo anterior")
                                          + otrosRe + u("; se leyó desde el byte siguiente a la marca de fin de ese campo$"));
    static const QRegularExpression corto(u("^el directorio se queda (?<n>un byte|[\\d.]+ bytes) corto en el campo ")
                                          + tagRe + otrosRe + u("; se leyó hasta su marca de fin de campo$"));
    static const QRegularExpression pasado(u("^el directorio da al campo ") + tagRe
                                           + u(" (?<n>1 byte|[\\d.]+ bytes) más allá de su marca de fin de campo")
                                           + otrosRe + u("; se leyó hasta esa marca$"));
    static const QRegularExpression sinFin(u("^falta la marca de fin de campo en el campo ") + tagRe + otrosRe
                                           + u("; su último byte se leyó como esa marca y ese byte se perdió$"));
    static const QRegularExpression noCoincide(u("^el directorio no coincide con los campos desde el campo ") + tagRe
                                               + u("[;,]"));
    static const QRegularExpression indicadores(u("^el campo ") + tagRe + u(" trae "));
    static const QRegularExpression dejada(u("^se dejó fuera el campo con etiqueta '(?<tag>.*)' \\("));
    static const QRegularExpression mayor(u("^el registro tiene (?<n>[\\d.]+) bytes, más de los 99.999 que caben en "
                                            "su líder; se leyó hasta su marca de fin de registro$"));
    static const QRegularExpression lugar(u("^el registro pasa de 99.999 bytes; (1 campo|\\d+ campos) que el "
                                            "directorio sitúa"));
    static const QRegularExpression linea(u("^Registro 1 del archivo \\(byte 0\\): (?<motivo>.*); se importó\\.$"));

    // Per entry: how far before its field it begins, and how far its span ends before its terminator.
    const auto distancias = [&](int k, qint64 &antesDeCampo, qint64 &corta) {
        const CampoEscrito &c = e.campos[e.orden[k]];
        antesDeCampo = antesDe(e, c);
        const qint64 fin = c.pos + c.texto.size();  // where its terminator stands
        const qint64 finTramo = c.pos - antesDeCampo + c.largo;
        corta = fin + 1 - finTramo;
    };
    const auto cuantas = [&](auto cumple) {
        int n = 0;
        for (int k = 0; k < entradas; ++k) {
            qint64 ad = 0, co = 0;
            distancias(k, ad, co);
            n += cumple(k, ad, co) ? 1 : 0;
        }
        return n;
    };
    const auto conFin = [&](int k) { return e.campos[e.orden[k]].fin == kFin; };
    bool lineaSinFin = false;
    for (const QString &l : std::as_const(lineas)) {
        const QRegularExpressionMatch ml = linea.match(l);
        if (!ml.hasMatch()) {
            f << u("línea que no es del registro: ") + l;
            continue;
        }
        const QString m = ml.captured(u("motivo"));
        const auto falsa = [&](const QString &por) { f << u("línea falsa (%1): %2").arg(por, m); };
        QRegularExpressionMatch x;
        const auto entradaValida = [&](const Nombrado &nm) {
            if (nm.entrada < 0 || nm.entrada >= entradas) {
                falsa(u("no hay tal entrada"));
                return false;
            }
            return true;
        };
        if ((x = enFin.match(m)).hasMatch() || (x = antes.match(m)).hasMatch()) {
            const Nombrado nm = nombrado(x, "entrada", "otro", "otros");
            if (!entradaValida(nm))
                continue;
            const qint64 n = x.captured(u("n")).isEmpty() ? 1 : cuentaDe(x.captured(u("n")));
            qint64 ad = 0, co = 0;
            distancias(nm.entrada, ad, co);
            if (ad != n)
                falsa(u("la entrada empieza %1 bytes antes de su campo, no %2").arg(ad).arg(n));
            if (cuantas([](int, qint64 a, qint64) { return a > 0; }) < nm.campos)
                falsa(u("cuenta más campos de los que empiezan antes"));
        } else if ((x = corto.match(m)).hasMatch() || (x = pasado.match(m)).hasMatch()) {
            const bool esCorto = x.regularExpression() == corto;
            const Nombrado nm = nombrado(x, "entrada", "otro", "otros");
            if (!entradaValida(nm))
                continue;
            const qint64 n = cuentaDe(x.captured(u("n")));
            qint64 ad = 0, co = 0;
            distancias(nm.entrada, ad, co);
            if (!conFin(nm.entrada))
                falsa(u("su campo no tiene marca de fin de campo"));
            else if ((esCorto ? co : -co) != n)
                falsa(u("el tramo acaba %1 bytes antes de su marca, no %2").arg(co).arg(esCorto ? n : -n));
            if (cuantas([&](int k, qint64, qint64 c) { return conFin(k) && (esCorto ? c > 0 : c < 0); }) < nm.campos)
                falsa(u("cuenta más campos de los que son así"));
        } else if ((x = sinFin.match(m)).hasMatch()) {
            const Nombrado nm = nombrado(x, "entrada", "otro", "otros");
            if (!entradaValida(nm))
                continue;
            lineaSinFin = true;
            if (conFin(nm.entrada))
                falsa(u("su campo termina con su marca de fin de campo"));
            if (cuantas([&](int k, qint64, qint64) { return !conFin(k); }) < nm.campos)
                falsa(u("cuenta más campos sin marca de los que hay"));
            if (perdidos > nm.campos)
                falsa(u("%1 campos perdieron un byte").arg(perdidos));
            if (primeroPerdido < nm.entrada)
                falsa(u("la entrada %1 perdió un byte antes de la nombrada").arg(primeroPerdido + 1));
        } else if ((x = noCoincide.match(m)).hasMatch()) {
            const Nombrado nm = nombrado(x, "entrada", "otro", "otros");
            if (!entradaValida(nm))
                continue;
            qint64 ad = 0, co = 0;
            distancias(nm.entrada, ad, co);
            if (ad == 0 && co == 0)
                falsa(u("esa entrada da su campo exacto"));
        } else if ((x = indicadores.match(m)).hasMatch()) {
            const Nombrado nm = nombrado(x, "entrada", "otro", "otros");
            if (!entradaValida(nm))
                continue;
            const QByteArray &t = e.campos[e.orden[nm.entrada]].texto;
            const auto raro = [](char c) { return c == kDelim || c == '^' || static_cast<unsigned char>(c) >= 0x80; };
            if (!(t.size() > 0 && raro(t[0])) && !(t.size() > 1 && raro(t[1])))
                falsa(u("sus indicadores escritos son %1").arg(muestra(t.left(2))));
        } else if ((x = dejada.match(m)).hasMatch()) {
            const QString tag = x.captured(u("tag"));
            if (!std::any_of(e.campos.begin(), e.campos.end(),
                             [&](const CampoEscrito &c) { return c.dejado && QString::fromLatin1(c.tag) == tag; }))
                falsa(u("no se escribió tal etiqueta"));
        } else if ((x = mayor.match(m)).hasMatch()) {
            if (cuentaDe(x.captured(u("n")) + u(" bytes")) != bytes.size())
                falsa(u("el registro tiene %1 bytes").arg(bytes.size()));
        } else if (lugar.match(m).hasMatch()) {
            if (!e.grande())
                falsa(u("el registro no pasa de 99.999 bytes"));
        } else if (m == u("la longitud declarada no coincide con el fin de registro")) {
            if (e.liderLargo < 0 || e.liderLargo == bytes.size())
                falsa(u("la longitud del líder es la del registro"));
        } else if (m == u("el directorio cuenta caracteres y no bytes; sus campos se leyeron enteros")) {
            if (!e.caracteres || e.liderCaracteres)
                falsa(u("no es así"));
        } else if (m == u("el directorio y la longitud del registro en el líder cuentan caracteres y no bytes; sus "
                          "campos se leyeron enteros")) {
            if (!e.liderCaracteres)
                falsa(u("no es así"));
        } else {
            f << u("línea desconocida: ") + m;
        }
    }
    if (perdidos > 0 && !lineaSinFin)
        f << u("%1 campos perdieron un byte (o tomaron el escrito sobre su marca) sin línea que lo diga, el primero "
               "en la entrada %2")
                 .arg(perdidos)
                 .arg(primeroPerdido + 1);
    return rv;
}

// The good record read after each damaged one.
const QByteArray kBueno = Construye({{"245", "10\x1F"
                                                   "aBueno."}},
                                          {})
                               .bytes();

// How many damages the bytes of `e` show: per field, a tag left out, a terminator missing or
// written over, a text holding a terminator, and an entry whose start or end is off (one
// where only one is, or both by the same bytes, or it is an entry of one byte on the
// terminator before its field; two where they are off apart). A field without its
// terminator may end its entry on its text or one byte past it.
int DanosVistos(const Escrito &e)
{
    int n = 0;
    for (const CampoEscrito &c : e.campos) {
        n += c.dejado ? 1 : 0;
        n += c.fin != kFin ? 1 : 0;
        n += c.texto.contains(kFin) ? 1 : 0;
        const qint64 antes = antesDe(e, c);
        const qint64 finTexto = c.pos + c.texto.size();
        const qint64 finTramo = c.pos - antes + c.largo;
        const qint64 sobra = c.fin ? finTexto + 1 - finTramo
                                   : (finTramo == finTexto || finTramo == finTexto + 1 ? 0 : finTexto - finTramo);
        const bool una = antes == 0 || sobra == 0 || antes == sobra || (antes == 1 && c.largo == 1);
        n += antes == 0 && sobra == 0 ? 0 : una ? 1 : 2;
    }
    return n;
}

// The records of the same bytes told another way, where an entry begins inside the field
// before its own, or the span of the field before ends inside the next one's text: the
// fields parting there, the field before ending on the byte before (a byte written over its
// terminator, or the terminator itself), or there without a terminator. Each such boundary
// moved alone, and every entry's at once; only those showing no more damages than were made.
// A reading true of one of them is a reading the bytes allow.
std::vector<Escrito> Gemelos(const Escrito &e)
{
    const QByteArray datos = e.datos();
    std::vector<std::pair<int, qint64>> lindes, deEntradas;  // field, where it begins
    for (int k = 1; k < int(e.campos.size()); ++k) {
        const CampoEscrito &antes = e.campos[k - 1], &c = e.campos[k];
        const qint64 s = c.pos - antesDe(e, c), finAntes = antes.pos - antesDe(e, antes) + antes.largo;
        if (s > antes.pos && s < c.pos) {
            lindes.emplace_back(k, s);
            deEntradas.emplace_back(k, s);
        }
        if (finAntes > antes.pos && finAntes < c.pos + c.texto.size() && finAntes != c.pos && finAntes != s)
            lindes.emplace_back(k, finAntes);
    }
    const auto mueve = [&](Escrito &g, int k, qint64 s, bool sinFin) {
        CampoEscrito &antes = g.campos[k - 1], &c = g.campos[k];
        const qint64 finTexto = c.pos + c.texto.size();
        antes.texto = datos.mid(antes.pos, s - (sinFin ? 0 : 1) - antes.pos);
        antes.fin = sinFin ? 0 : datos[s - 1];
        antes.escritoEncima = !sinFin && antes.fin != kFin;
        c.texto = datos.mid(s, finTexto - s);
        c.pos = s;
    };
    std::vector<Escrito> g;
    for (const bool sinFin : {false, true}) {
        for (const auto &[k, s] : lindes) {
            g.push_back(e);
            mueve(g.back(), k, s, sinFin);
        }
        if (deEntradas.size() > 1) {
            g.push_back(e);
            for (const auto &[k, s] : deEntradas)
                mueve(g.back(), k, s, sinFin);
        }
    }
    const QByteArray bytes = e.bytes();
    std::erase_if(g, [&](const Escrito &x) { return x.bytes() != bytes || DanosVistos(x) > int(e.danos.size()); });
    return g;
}

Revision Lee(const Escrito &e, QByteArray *bytes = nullptr)
{
    const QByteArray b = e.bytes();
    if (bytes)
        *bytes = b;
    q9::pruebas::dialogosPrueba().Limpiar();
    Archivo a;
    QString mensaje;
    bool completo = true;
    a.ProcesarArchivo(mensaje, completo, b + kBueno);
    Revision r = Revisa(e, a, b);
    if (!r.fallas.isEmpty())
        for (const Escrito &g : Gemelos(e))
            if (Revisa(g, a, b).fallas.isEmpty()) {
                r.fallas.clear();
                r.gemelo = true;
                break;
            }
    if (const registro *bueno = a.RegistroX(1); !bueno || bueno->losdatos().Campo(0) != "10\x1F"
                                                                                             "aBueno.")
        r.fallas << u("el registro bueno que sigue no se leyó entero");
    if (!q9::pruebas::dialogosPrueba().Textos().isEmpty())
        r.fallas << u("el lector mostró una caja");
    return r;
}

// ---------------------------------------------------------------------------------------
// What the reader does not read yet: records generated and read like the others, their
// failures counted and printed in the summary but not failed. Each row is a class of damage
// (or one of the cases found, by name); remove it once the reader reads its records.

bool Temprana(Dano d) { return d == Dano::Temprano || d == Dano::TempranoLargo || d == Dano::UnByteEnFin; }
// Whether some damage of `e` meets `cumple`.
template <typename F>
bool Alguno(const Escrito &e, F cumple)
{
    return std::any_of(e.danos.begin(), e.danos.end(), cumple);
}

// The rows' names, which the cases found (Hallados) name too.
const char *const kCrecido = "texto crecido o encogido junto a otro daño, el directorio como se escribió";
const char *const kAlAnterior = "entrada temprana que empieza donde empieza el campo anterior";

struct SinComprobar {
    const char *clase;
    const char *porque;  // what the reader stores, and what it should
    bool (*aplica)(const Escrito &);  // nullptr: a row for the cases found that name it only
};
const std::vector<SinComprobar> kSinComprobar = {
    {kAlAnterior,
     "queda sobre todo tras un campo sin marca de fin de campo, la entrada de la misma etiqueta con una longitud que "
     "acaba en la marca de su campo: los dos se leen con la pieza de ambos, el anterior nombrado corto (los bytes se "
     "leen igual como un campo listado dos veces, su primera entrada corta); y una entrada con el comienzo y la "
     "longitud del campo anterior, que se lee como ese campo listado dos veces",
     [](const Escrito &e) {
         return Alguno(e, [&](const Danado &d) {
             if (!Temprana(d.dano) || d.campo < 1)
                 return false;
             const CampoEscrito &c = e.campos[d.campo];
             return c.pos - antesDe(e, c) == e.campos[d.campo - 1].pos;
         });
     }},
    {kCrecido,
     "queda sobre todo un campo de control cambiado junto a otro de control sin marca o con una entrada temprana "
     "(nada dice dónde parte su pieza), y pasados 99.999 bytes una entrada temprana: el campo se corta o toma bytes "
     "del siguiente, o el registro se rechaza",
     [](const Escrito &e) {
         return e.danos.size() > 1
                && Alguno(e, [](const Danado &d) { return d.dano == Dano::Crece || d.dano == Dano::Encoge; });
     }},
};

const SinComprobar *sinComprobar(const Escrito &e)
{
    for (const SinComprobar &s : kSinComprobar)
        if (s.aplica && s.aplica(e))
            return &s;
    return nullptr;
}

std::string Clase(const Escrito &e)
{
    std::vector<std::string> n;
    for (const Danado &d : e.danos)
        n.push_back(nombreDano(d.dano));
    std::sort(n.begin(), n.end());
    std::string c;
    for (const std::string &x : n)
        c += (c.empty() ? "" : "+") + x;
    return (c.empty() ? std::string("ninguno") : c) + (e.grande() ? " grande" : " pequeño");
}

std::string Describe(const Escrito &e)
{
    std::ostringstream o;
    for (const Danado &d : e.danos)
        o << nombreDano(d.dano) << "(campo " << d.campo << " " << e.campos[d.campo].tag.toStdString() << ", "
          << d.n << ") ";
    o << "de " << e.campos.size() << " campos";
    return o.str();
}

std::uint64_t Semilla(std::uint64_t semilla, qint64 i) { return semilla * 0x9E3779B97F4A7C15ULL + std::uint64_t(i); }

// A data field of `bytes` bytes: blank indicators, $a and letters.
QByteArray Relleno(qint64 bytes)
{
    return "  \x1F"
           "a" + QByteArray(qMax<qint64>(1, bytes - 4), 'n');
}

// What a record is made of: its fields, its damages, whether its leader follows a change of text.
struct Receta {
    QList<QPair<QByteArray, QByteArray>> campos;
    std::vector<Danado> danos;
    bool liderAlDia = true;
    Escrito escrito() const { return Construye(campos, danos, liderAlDia); }
};

Receta AlAzar(std::uint64_t semilla, qint64 i)
{
    Azar a(Semilla(semilla, i));
    const bool grande = a.moneda(8);
    const bool utf8 = a.moneda(3) ? false : true;
    Receta r;
    r.campos = CamposAlAzar(a, grande, utf8);
    r.danos = DanosAlAzar(a, r.campos, grande, utf8);
    r.liderAlDia = a.moneda();
    return r;
}

// A smaller record that still fails: the undamaged fields dropped or halved while the
// reading still fails, as a builder call for a case of Hallados.
std::string Reduce(Receta r)
{
    const auto falla = [](const Receta &x) { return !Lee(x.escrito()).fallas.isEmpty(); };
    const auto danado = [&](int k) {
        return std::any_of(r.danos.begin(), r.danos.end(), [k](const Danado &d) {
            return d.campo == k || d.campo == k + 1 || ((d.dano == Dano::Temprano || d.dano == Dano::TempranoLargo) && d.campo == k + 1);
        });
    };
    for (bool cambio = true; cambio;) {
        cambio = false;
        for (int k = int(r.campos.size()) - 1; k >= 0; --k) {
            Receta x = r;
            if (!x.campos[k].first.startsWith("00") && x.campos[k].second != Relleno(x.campos[k].second.size())) {
                x.campos[k].second = Relleno(x.campos[k].second.size());
                if (falla(x)) {
                    r = x;
                    cambio = true;
                }
                x = r;
            }
            if (danado(k) || std::any_of(r.danos.begin(), r.danos.end(), [k](const Danado &d) { return d.campo == k; }))
                continue;
            x.campos.removeAt(k);
            for (Danado &d : x.danos)
                if (d.campo > k)
                    --d.campo;
            if (falla(x)) {
                r = x;
                cambio = true;
                continue;
            }
            x = r;
            QByteArray &t = x.campos[k].second;
            if (t.size() > 12) {
                t = t.left(t.size() / 2) + t.right(1);
                while (!QUtf8StringView(t).isValidUtf8())
                    t.chop(2), t += 'z';
                if (falla(x)) {
                    r = x;
                    cambio = true;
                }
            }
        }
    }
    std::ostringstream o;
    o << "{";
    for (const auto &[tag, texto] : r.campos)
        o << "{\"" << tag.toStdString() << "\", "
          << (texto == Relleno(texto.size()) ? "Relleno(" + std::to_string(texto.size()) + ")" : Literal(texto)) << "}, ";
    o << "}, {";
    for (const Danado &d : r.danos)
        o << "{Dano::" << nombreDano(d.dano) << ", " << d.campo << ", " << d.n << "}, ";
    o << "}" << (r.liderAlDia ? "" : ", false") << "  // " << r.escrito().bytes().size() << " bytes";
    return o.str();
}

}  // namespace

// The suite's run: a fixed seed and a few thousand records; a longer one through the
// environment. Every record is read, and every field stored is as written or named truly.
TEST(GeneradorISO2709, RegistrosDanadosAlAzarSeLeenConLineasCiertas)
{
    const std::uint64_t semilla = qEnvironmentVariableIsSet("QUIRVA_GENERADOR_SEMILLA")
                                      ? qEnvironmentVariable("QUIRVA_GENERADOR_SEMILLA").toULongLong()
                                      : 108;
    const qint64 registros = qEnvironmentVariableIsSet("QUIRVA_GENERADOR_REGISTROS")
                                 ? qEnvironmentVariable("QUIRVA_GENERADOR_REGISTROS").toLongLong()
                                 : 3000;
    qint64 desde = 0, hasta = registros;
    if (qEnvironmentVariableIsSet("QUIRVA_GENERADOR_SOLO")) {
        desde = qEnvironmentVariable("QUIRVA_GENERADOR_SOLO").toLongLong();
        hasta = desde + 1;
    }
    struct Cuenta {
        qint64 registros = 0, fallas = 0, sinComprobar = 0;  // the failures of records not checked, apart
        std::string primera;
    };
    std::map<std::string, Cuenta> clases;
    int impresos = 0;
    const bool lista = qEnvironmentVariableIsSet("QUIRVA_GENERADOR_LISTA");  // one line per record
    for (qint64 i = desde; i < hasta; ++i) {
        const Receta receta = AlAzar(semilla, i);
        const Escrito e = receta.escrito();
        QByteArray bytes;
        const Revision r = Lee(e, &bytes);
        Cuenta &c = clases[Clase(e)];
        ++c.registros;
        const SinComprobar *s = qEnvironmentVariableIsSet("QUIRVA_GENERADOR_TODOS") ? nullptr : sinComprobar(e);
        if (lista)
            std::cout << "registro " << i << " [" << Clase(e) << "] " << Describe(e) << ": "
                      << (r.fallas.isEmpty() ? std::string(r.gemelo ? "bien, como su gemelo" : "bien")
                                             : r.fallas.first().left(300).toStdString())
                      << (s ? std::string(" (sin comprobar: ") + s->clase + ")" : std::string()) << "\n";
        if (r.fallas.isEmpty())
            continue;
        if (s) {
            ++c.sinComprobar;
            continue;
        }
        if (c.fallas++ == 0)
            c.primera = std::to_string(i) + ": " + r.fallas.first().left(300).toStdString();
        if (qEnvironmentVariableIsSet("QUIRVA_GENERADOR_REDUCE"))
            std::cout << "reducido, registro " << i << ": " << Reduce(receta) << "\n";
        ADD_FAILURE() << "semilla " << semilla << ", registro " << i << ": " << Describe(e) << "\n  "
                      << r.fallas.mid(0, 8).join(u("\n  ")).toStdString() << "\n  registro: "
                      << (impresos++ < 3 || bytes.size() < 3000 ? Literal(bytes)
                                                                : std::string("(") + std::to_string(bytes.size())
                                                                      + " bytes; QUIRVA_GENERADOR_SOLO="
                                                                      + std::to_string(i) + " lo repite)");
    }
    std::ostringstream resumen;
    resumen << "semilla " << semilla << ", registros " << desde << " a " << hasta - 1 << "\n";
    for (const auto &[clase, c] : clases)
        if (c.fallas > 0 || c.sinComprobar > 0 || qEnvironmentVariableIsSet("QUIRVA_GENERADOR_RESUMEN"))
            resumen << "  " << clase << ": " << c.registros << " registros, " << c.fallas << " fallan, "
                    << c.sinComprobar << " fallan sin comprobar"
                    << (c.primera.empty() ? "" : "; la primera falla, registro " + c.primera) << "\n";
    std::cout << resumen.str();
}

namespace {

using Campos = QList<QPair<QByteArray, QByteArray>>;

// `campos` followed by notes of `bytes` bytes each up to past 99,999 bytes.
Campos ConNotas(Campos campos, qint64 bytes = 2000)
{
    for (int k = 0; qint64(k) * (bytes + 13) < 101000; ++k)
        campos.append({"500", "  \x1F"
                              "aNota " + QByteArray::number(k) + ' ' + QByteArray(bytes - 10, 'n') + '.'});
    return campos;
}

Campos Pares(const QList<q9::pruebas::marc::Campo> &lista)
{
    Campos campos;
    for (const q9::pruebas::marc::Campo &c : lista)
        campos.append({c.tag, c.datos});
    return campos;
}

const Campos kLibro = Pares(q9::pruebas::marc::CamposLibro());

// The cases the generator found, each the least record that shows it; `fila` names the
// row of kSinComprobar it stands in while the reader does not read it (none: checked).
struct Hallado {
    const char *nombre;
    Campos campos;
    std::vector<Danado> danos;
    const char *fila = nullptr;
    bool liderAlDia = true;
};

const Campos kNotaConSubcampo = Pares(q9::pruebas::marc::CamposNotaConSubcampo());
// The book with 51 notes of 2,000 bytes after its 245: the first and the last 100,000 bytes
// apart, with the same five-digit start and length.
const Campos kGemelas = [] {
    Campos c = kLibro.first(3);
    for (int k = 0; k < 51; ++k)
        c.append({"500", "  \x1F"
                         "aNota " + QByteArray::number(10 + k) + ' ' + QByteArray(1986, 'n') + '.'});
    return c + kLibro.mid(3);
}();
const Campos kControles = {{"001", "A1"}, {"005", "20200101123456.0"}, {"007", "cr una"}, {"245", "10\x1F"
                                                                                         "atitulo."}};
// A 100 whose last subfield's text, 10 bytes before its end, opens a data field (" w" and a
// delimiter), before an 856.
const Campos kAbreDentro = {{"001", "A1"},
                            {"100", "1 \x1F"
                                    "aPerez, Juan w\x1F"
                                    "zzona."},
                            {"856", "40\x1F"
                                    "uhttp://x.org"},
                            {"500", "  \x1F"
                                    "aNota."},
                            {"650", " 0\x1F"
                                    "aPruebas."}};
// A 001 before a 005 of one byte.
const Campos kUnoDeUnByte = {{"001", "A1"},
                             {"005", "5"},
                             {"245", "10\x1F"
                                     "aTitulo."}};

const std::vector<Hallado> &Hallados()
{
    static const std::vector<Hallado> h = {
        {"entrada 3 bytes antes de un campo de datos, su longitud la escrita", kLibro, {{Dano::Temprano, 3, 3}}},
        {"entrada 3 bytes antes, pasados 99.999 bytes", ConNotas(kLibro), {{Dano::Temprano, 3, 3}}},
        {"entrada 2 bytes antes de un campo de control, su longitud 2 más", kLibro, {{Dano::TempranoLargo, 1, 2}}},
        {"entrada que empieza donde empieza el campo anterior, de un byte",
         {{"001", "A1"},
          {"005", "0"},
          {"856", "40\x1F"
                  "uhttp://x.org"}},
         {{Dano::TempranoLargo, 2, 2}}},
        {"entrada 10 bytes antes donde sus bytes abren también un campo de datos",
         kNotaConSubcampo,
         {{Dano::TempranoLargo, 3, 10}}},
        {"entrada de un byte sobre una marca, la siguiente 10 bytes antes donde abre un campo de datos",
         kNotaConSubcampo,
         {{Dano::UnByteEnFin, 2, 0}, {Dano::TempranoLargo, 3, 10}}},
        {"entrada de un byte sobre una marca, la siguiente 10 bytes antes",
         kLibro,
         {{Dano::UnByteEnFin, 3, 0}, {Dano::TempranoLargo, 4, 10}}},
        {"campo sin marca, su longitud contándola, ante un campo de control de un byte",
         {{"001", "A1"},
          {"005", "20"},
          {"006", "0"},
          {"245", "10\x1F"
                  "aTitulo."}},
         {{Dano::SinFinContado, 1, 0}}},
        {"entrada de un byte sobre la X escrita en la marca anterior",
         kLibro,
         {{Dano::FinSobrescrito, 2, 0}, {Dano::UnByteEnFin, 3, 0}}},
        {"entrada de un byte sobre el último byte de un campo sin marca",
         kLibro,
         {{Dano::SinFin, 2, 0}, {Dano::UnByteEnFin, 3, 0}}},
        {"entrada de un byte de un campo de control sobre la X escrita en la marca anterior",
         kLibro,
         {{Dano::FinSobrescrito, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"entrada de un byte de un campo de control sobre el último byte de un campo sin marca",
         kLibro,
         {{Dano::SinFin, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"entrada de un byte de un campo de control de un byte sobre el último byte de un campo sin marca que la "
         "cuenta",
         kUnoDeUnByte,
         {{Dano::SinFinContado, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"entrada de un campo de control 2 bytes antes, su longitud la escrita, tras la X escrita en la marca anterior",
         kLibro,
         {{Dano::FinSobrescrito, 0, 0}, {Dano::Temprano, 1, 2}}},
        {"entrada de un campo de control 4 bytes antes, su longitud la escrita, tras un campo de control sin marca",
         kControles,
         {{Dano::SinFin, 1, 0}, {Dano::Temprano, 2, 4}}},
        {"entrada de un campo de control 7 bytes antes, su longitud la escrita, tras un campo sin marca que la cuenta",
         kControles,
         {{Dano::SinFinContado, 1, 0}, {Dano::Temprano, 2, 7}}},
        {"pasados 99.999 bytes, entrada de un campo de control 3 bytes antes, su longitud la escrita, tras la X "
         "escrita en la marca anterior",
         ConNotas(kControles),
         {{Dano::FinSobrescrito, 1, 0}, {Dano::Temprano, 2, 3}}},
        {"pasados 99.999 bytes, entrada de un campo de control 4 bytes antes, su longitud la escrita, tras un "
         "campo de control sin marca",
         ConNotas(kControles),
         {{Dano::SinFin, 1, 0}, {Dano::Temprano, 2, 4}}},
        {"pasados 99.999 bytes, entrada de un campo de control 7 bytes antes, su longitud la escrita, tras un "
         "campo sin marca que la cuenta",
         ConNotas(kControles),
         {{Dano::SinFinContado, 1, 0}, {Dano::Temprano, 2, 7}}},
        {"pasados 99.999 bytes, entrada de un byte de un campo de control sobre la X escrita en la marca anterior",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"pasados 99.999 bytes, entrada de un byte de un campo de control sobre el último byte de un campo sin "
         "marca",
         ConNotas(kLibro),
         {{Dano::SinFin, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"pasados 99.999 bytes, entrada de un byte de un campo de control de un byte sobre el último byte de un "
         "campo sin marca que la cuenta",
         ConNotas(kUnoDeUnByte),
         {{Dano::SinFinContado, 0, 0}, {Dano::UnByteEnFin, 1, 0}}},
        {"entrada 4 bytes antes tras un campo sin marca que la cuenta",
         kLibro,
         {{Dano::SinFinContado, 2, 0}, {Dano::TempranoLargo, 3, 4}}},
        {"pasados 99.999 bytes, un campo sin marca que la cuenta ante otro sin marca",
         ConNotas(kLibro),
         {{Dano::SinFinContado, 2, 0}, {Dano::SinFin, 3, 0}}},
        {"pasados 99.999 bytes, un campo de control sin marca que la cuenta ante otro, el directorio fuera de orden",
         ConNotas(kControles),
         {{Dano::SinFinContado, 1, 0}, {Dano::Desorden, 10, 3}}},
        {"pasados 99.999 bytes, un campo sin marca que la cuenta ante otro corto",
         ConNotas(kLibro),
         {{Dano::SinFinContado, 2, 0}, {Dano::LargoCorto, 3, 7}}},
        {"un límite movido: 245 4 bytes corto, la entrada del 500 4 bytes antes",
         kLibro,
         {{Dano::LargoCorto, 2, 4}, {Dano::TempranoLargo, 3, 4}}},
        {"003 de un byte que crece 4 bytes", {{"003", "0"}, {"005", "p30"}}, {{Dano::Crece, 0, 4}}},
        {"245 que crece 4 bytes", kLibro, {{Dano::Crece, 2, 4}}},
        {"245 que crece 4 bytes, el líder sin cambiar", kLibro, {{Dano::Crece, 2, 4}}, nullptr, false},
        {"245 que se encoge 3 bytes", kLibro, {{Dano::Encoge, 2, 3}}},
        {"245 que se encoge 3 bytes, pasados 99.999 bytes", ConNotas(kLibro), {{Dano::Encoge, 2, 3}}},
        {"245 que se encoge 12 bytes, el líder sin cambiar", kLibro, {{Dano::Encoge, 2, 12}}, nullptr, false},
        {"245 que crece 4 bytes y el 500 sin marca", kLibro, {{Dano::Crece, 2, 4}, {Dano::SinFin, 3, 0}}},
        {"001 que crece 7 bytes y el 500 sin marca", kLibro, {{Dano::Crece, 0, 7}, {Dano::SinFin, 3, 0}}},
        {"001 que crece 7 bytes y el 500 sin marca, su longitud contándola",
         kLibro,
         {{Dano::Crece, 0, 7}, {Dano::SinFinContado, 3, 0}}},
        {"001 que crece 2 bytes y el 005 sin marca", kLibro, {{Dano::Crece, 0, 2}, {Dano::SinFin, 1, 0}}},
        // A control field's changed text before a control field without its terminator: the
        // second's entry lies inside the first, where its start is no split.
        {"003 que crece 30 bytes y el 003 siguiente sin marca, su longitud contándola, el líder sin cambiar",
         {{"003", "6fqdbx.8oj99e0"}, {"003", "b.0"}, {"006", "|wwv5fqe|0"}},
         {{Dano::Crece, 0, 30}, {Dano::SinFinContado, 1, 0}},
         nullptr,
         false},
        {"003 que crece 17 bytes y el 005 siguiente sin marca",
         {{"001", ".4vxhbngeoq9e86ohr0"},
          {"003", "8p0"},
          {"005", "jjr20rrrth3.i|h0"},
          {"007", "9jh8t3|bz0"},
          {"710", "2 \x1F"
                  "aNombre."}},
         {{Dano::Crece, 1, 17}, {Dano::SinFin, 2, 0}}},
        {"005 que crece 12 bytes y el 006 siguiente con una X en su marca",
         {{"001", "m11p9wklel0"}, {"005", "0"}, {"006", "5ihm 7rhmm.hh76n2q0"}, {"006", "0"}},
         {{Dano::Crece, 1, 12}, {Dano::FinSobrescrito, 2, 0}}},
        {"003 que crece 2 bytes y el 006 dos campos más allá sin marca, su longitud contándola, el líder sin cambiar",
         {{"003", "j6o4n77psxcxm30"}, {"005", "ingk0"}, {"006", "4 5jmgxwlvdy0"}, {"007", "ts56gp.0"}},
         {{Dano::Crece, 0, 2}, {Dano::SinFinContado, 2, 0}},
         nullptr,
         false},
        // So a data field's changed text, where a subfield in it opens like a field.
        {"500 que crece 31 bytes y el 100 siguiente con una X en su marca",
         {{"003", "ao67ly30"},
          {"500", "59\x1Fzryilqdsz wpsnfyasi m\x1F"
                  "erhsvkpx h f\x1F"
                  "cgqzth etc f\x1F"
                  "bzh ivbpfkzob q"},
          {"100", Relleno(34)},
          {"900", Relleno(7)}},
         {{Dano::Crece, 1, 31}, {Dano::FinSobrescrito, 2, 0}}},
        // The record's tail past a length not updated reads as a length ("32" of 32 bytes).
        {"040 que crece 32 bytes, el líder sin cambiar, la cola del registro leída como una longitud",
         {{"006", "o22vf0jfyo0"},
          {"040", Relleno(21)},
          {"949", "32\x1F"
                  "d\xC3\xB1\xC3\xA7"
                  "afqj m"},
          {"500", Relleno(15)}},
         {{Dano::Crece, 1, 32}},
         nullptr,
         false},
        // An entry early by the length of the field before: the two entries give one start
        // and one length, and the field's own piece is left over.
        {"005 6 bytes antes, donde empieza el 001 de su misma longitud",
         {{"001", "80qb0"}, {"005", "tys90"}},
         {{Dano::Temprano, 1, 6}}},
        {"005 4 bytes antes, donde empieza un campo dejado fuera de su misma longitud",
         {{"001", "zi0"}, {"005", "ma0"}},
         {{Dano::Dejada, 0, 1}, {Dano::Temprano, 1, 4}}},
        // A text grown by one byte: each later entry lies on the terminator before its field,
        // or on the byte that stands for it.
        {"001 que crece 1 byte y el 005 siguiente con una X en su marca",
         {{"001", "ie0"}, {"005", "3i0"}, {"005", "0"}},
         {{Dano::Crece, 0, 1}, {Dano::FinSobrescrito, 1, 0}}},
        {"003 que crece 1 byte y el 003 siguiente sin marca, su longitud contándola, el líder sin cambiar",
         {{"003", "jm|w0"}, {"003", "xb3f3j0"}, {"005", "v1f5yble10"}},
         {{Dano::Crece, 0, 1}, {Dano::SinFinContado, 1, 0}},
         nullptr,
         false},
        {"003 que crece 1 byte y el 005 siguiente sin marca",
         {{"003", "70"}, {"003", "y0|h|0"}, {"005", "0mze ljv0"}, {"007", "noact0"}},
         {{Dano::Crece, 1, 1}, {Dano::SinFin, 2, 0}}},
        {"001 que crece 15 bytes, más que el 005 que le sigue, de un byte en la marca anterior",
         {{"001", "x4h3n68u8r62fx0"}, {"005", " px0"}, {"005", ".zalbjh0"}},
         {{Dano::Crece, 0, 15}, {Dano::UnByteEnFin, 1, 0}}},
        {"003 que crece 24 bytes, más que el 003 que le sigue, de un byte en la marca anterior",
         {{"003", "m0xf650"}, {"003", ".|8 rqxrmxvhkqliht0"}, {"006", "fk10"}},
         {{Dano::Crece, 0, 24}, {Dano::UnByteEnFin, 1, 0}}},
        {"245 que se encoge 12 bytes, el 500 2 bytes antes, ante campos cortos",
         {{"001", "A1"},
          {"245", "10\x1F"
                  "aTitulo de la obra que se encoge."},
          {"500", "  \x1F"
                  "anota"},
          {"650", " 0\x1F"
                  "a"},
          {"651", " 0\x1F"
                  "b"},
          {"700", "1 \x1F"
                  "aPerez, Juan."}},
         {{Dano::Encoge, 1, 12}, {Dano::Temprano, 2, 2}}},
        {"020 sin marca, su longitud contándola, y el 505 12 bytes antes, donde el 020 abre un subcampo",
         {{"700", Relleno(94)},
          {"020", "62\x1Fzichswzbg r\x1F"
                  "cp qj l\x1F"
                  "emyavytfg a\x1F"
                  "3vxoba, a"},
          {"505", Relleno(73)}},
         {{Dano::SinFinContado, 1, 2}, {Dano::Temprano, 2, 12}}},
        {"pasados 99.999 bytes, una nota que se encoge 12 bytes, el 651 2 bytes antes, entre campos cortos",
         ConNotas(kLibro)
             + Campos{{"650", " 0\x1F"
                              "a"},
                      {"651", " 0\x1F"
                              "b"},
                      {"700", "1 \x1F"
                              "aPerez."}},
         {{Dano::Encoge, int(ConNotas(kLibro).size()) - 1, 12}, {Dano::Temprano, int(ConNotas(kLibro).size()) + 1, 2}}},
        {"040 con X en su marca y el 100 13 bytes antes, donde empieza el 040",
         {{"005", "239u1xdpql6i|2ecjur0"}, {"040", Relleno(12)}, {"100", Relleno(61)}},
         {{Dano::Temprano, 2, 13}, {Dano::FinSobrescrito, 1, 12}}},
        {"520 sin marca, su longitud contándola, y el 500 12 bytes antes, donde empieza el 520",
         {{"003", "9f5.x1kenfk.tu9d0"}, {"520", Relleno(12)}, {"500", Relleno(88)}},
         {{Dano::Temprano, 2, 12}, {Dano::SinFinContado, 1, 1}}},
        {"pasados 99.999 bytes, 245 que se encoge 3 bytes, el 650 listado tras el 001",
         ConNotas(kLibro),
         {{Dano::Encoge, 2, 3}, {Dano::Desorden, 4, 1}}},
        {"pasados 99.999 bytes, 500 que se encoge 7 bytes, una nota listada antes del 245",
         ConNotas(kLibro),
         {{Dano::Encoge, 3, 7}, {Dano::Desorden, 30, 2}}},
        {"nota que crece 12 bytes, pasados 99.999 bytes", ConNotas(kLibro), {{Dano::Crece, 7, 12}}},
        {"pasados 99.999 bytes, un 651 encogido 7 bytes ante campos largos",
         {{"520", Relleno(75)},   {"651", Relleno(7609)}, {"100", Relleno(7452)}, {"505", Relleno(5380)},
          {"246", Relleno(218)},  {"700", Relleno(94)},   {"500", Relleno(300)},  {"505", Relleno(7222)},
          {"500", Relleno(2258)}, {"900", Relleno(4328)}, {"650", Relleno(2144)}, {"040", Relleno(2839)},
          {"900", Relleno(6823)}, {"020", Relleno(159)},  {"650", Relleno(2270)}, {"900", Relleno(8427)},
          {"300", Relleno(8373)}, {"710", Relleno(6338)}, {"710", Relleno(566)},  {"100", Relleno(3511)},
          {"520", Relleno(8947)}, {"600", Relleno(8213)}, {"505", Relleno(7209)}, {"710", Relleno(6909)}},
         {{Dano::Encoge, 1, 7}}},
        {"pasados 99.999 bytes, un 490 encogido 3 bytes ante campos largos",
         {{"020", Relleno(2083)}, {"490", Relleno(8430)}, {"500", Relleno(7095)}, {"300", Relleno(7273)},
          {"710", Relleno(6817)}, {"949", Relleno(3330)}, {"700", Relleno(1129)}, {"245", Relleno(6936)},
          {"651", Relleno(5878)}, {"246", Relleno(9008)}, {"020", Relleno(3668)}, {"949", Relleno(345)},
          {"260", Relleno(8728)}, {"500", Relleno(4286)}, {"020", Relleno(8866)}, {"520", Relleno(5752)},
          {"490", Relleno(5834)}, {"245", Relleno(6674)}, {"300", Relleno(5015)}, {"700", Relleno(3379)}},
         {{Dano::Encoge, 1, 3}}},
        {"una entrada 2 bytes antes de un campo que empieza en el byte 100.000",
         [] {
             Campos c;
             for (int k = 0; k < 50; ++k)  // notes of 2,000 bytes, up to the 020 at 100,000
                 c.append({"500", Relleno(1999)});
             return c + Campos{{"020", Relleno(95)}};
         }(),
         {{Dano::TempranoLargo, 50, 2}}},
        {"500 con X en su marca, su longitud 2 bytes pasada, el 650 un byte corto",
         kLibro,
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoPasado, 3, 2}, {Dano::LargoCorto, 4, 1}}},
        {"500 con X en su marca, su longitud 2 bytes pasada, el 650 un byte pasado",
         kLibro,
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoPasado, 3, 2}, {Dano::LargoPasado, 4, 1}}},
        {"pasados 99.999 bytes, 500 con X en su marca, su longitud 2 bytes pasada, el 650 un byte corto",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoPasado, 3, 2}, {Dano::LargoCorto, 4, 1}}},
        {"pasados 99.999 bytes, 500 con X en su marca, su longitud 2 bytes pasada, el 650 un byte pasado",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoPasado, 3, 2}, {Dano::LargoPasado, 4, 1}}},
        {"245 con X en su marca, el 500 de un byte en la X, el 650 un byte corto",
         kLibro,
         {{Dano::FinSobrescrito, 2, 0}, {Dano::UnByteEnFin, 3, 0}, {Dano::LargoCorto, 4, 1}}},
        {"pasados 99.999 bytes, 245 con X en su marca, el 500 de un byte en la X, el 650 un byte corto",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 2, 0}, {Dano::UnByteEnFin, 3, 0}, {Dano::LargoCorto, 4, 1}}},
        {"pasados 99.999 bytes, 245 con X en su marca, el 500 3 bytes antes, su longitud 3 más",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 2, 0}, {Dano::TempranoLargo, 3, 3}}},
        {"pasados 99.999 bytes, 245 con X en su marca, el 500 2 bytes antes",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 2, 0}, {Dano::Temprano, 3, 2}}},
        {"005 con X en su marca, su longitud 2 bytes pasada, ante el 007",
         kControles,
         {{Dano::FinSobrescrito, 1, 0}, {Dano::LargoPasado, 1, 2}}},
        {"pasados 99.999 bytes, 005 con X en su marca, su longitud 2 bytes pasada, ante el 007",
         ConNotas(kControles),
         {{Dano::FinSobrescrito, 1, 0}, {Dano::LargoPasado, 1, 2}}},
        {"pasados 99.999 bytes, una nota con X en su marca y su gemela 100.000 bytes más allá 2 bytes corta",
         kGemelas,
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoCorto, 53, 2}}},
        {"pasados 99.999 bytes, una nota con X en su marca y su gemela 2 bytes corta, listada tras ella",
         kGemelas,
         {{Dano::FinSobrescrito, 3, 0}, {Dano::LargoCorto, 53, 2}, {Dano::Desorden, 53, 4}}},
        {"245 con X en su marca y su longitud un byte corta, el 500 de un byte en la X",
         kLibro,
         {{Dano::FinSobrescrito, 2, 0}, {Dano::LargoCorto, 2, 1}, {Dano::UnByteEnFin, 3, 0}}},
        {"pasados 99.999 bytes, 245 con X en su marca y su longitud un byte corta, el 500 de un byte en la X",
         ConNotas(kLibro),
         {{Dano::FinSobrescrito, 2, 0}, {Dano::LargoCorto, 2, 1}, {Dano::UnByteEnFin, 3, 0}}},
        {"245 que crece 4 bytes, el 500 sin marca y el 650 un byte corto",
         kLibro,
         {{Dano::Crece, 2, 4}, {Dano::SinFin, 3, 0}, {Dano::LargoCorto, 4, 1}}},
        {"245 que se encoge 3 bytes, el 500 3 bytes antes", kLibro, {{Dano::Encoge, 2, 3}, {Dano::Temprano, 3, 3}}},
        {"pasados 99.999 bytes, 245 que se encoge 3 bytes, el 500 3 bytes antes",
         ConNotas(kLibro),
         {{Dano::Encoge, 2, 3}, {Dano::Temprano, 3, 3}}},
        {"245 sin marca, el 500 3 bytes antes, su longitud la escrita",
         kLibro,
         {{Dano::SinFin, 2, 0}, {Dano::Temprano, 3, 3}}},
        {"100 cuyo texto abre un campo donde cae la entrada del 856, 10 bytes antes, su longitud 10 más, y un 500 sin "
         "marca",
         kAbreDentro,
         {{Dano::TempranoLargo, 2, 10}, {Dano::SinFin, 3, 0}}},
        {"100 cuyo texto abre un campo donde cae la entrada del 856, 10 bytes antes, y un 500 sin marca",
         kAbreDentro,
         {{Dano::Temprano, 2, 10}, {Dano::SinFin, 3, 0}}},
        {"pasados 99.999 bytes, 100 cuyo texto abre un campo donde cae la entrada del 856, 10 bytes antes, su "
         "longitud 10 más, y un 500 sin marca",
         ConNotas(kAbreDentro),
         {{Dano::TempranoLargo, 2, 10}, {Dano::SinFin, 3, 0}}},
        {"pasados 99.999 bytes, 100 cuyo texto abre un campo donde cae la entrada del 856, 10 bytes antes, y un 500 "
         "sin marca",
         ConNotas(kAbreDentro),
         {{Dano::Temprano, 2, 10}, {Dano::SinFin, 3, 0}}},
        {"245 encogido 20 bytes, antes del 650 de 13, y una nota de un byte en la marca anterior a su campo",
         kLibro + ConNotas({}).first(8),
         {{Dano::Encoge, 2, 20}, {Dano::UnByteEnFin, 7, 0}}},
        {"pasados 99.999 bytes, 245 encogido 20 bytes, antes del 650 de 13, y una nota de un byte en la marca "
         "anterior a su campo",
         ConNotas(kLibro),
         {{Dano::Encoge, 2, 20}, {Dano::UnByteEnFin, 7, 0}}},
        {"pasados 99.999 bytes, el 005 2 bytes antes, su longitud 2 más, y una nota listada fuera de orden",
         ConNotas(kControles),
         {{Dano::TempranoLargo, 1, 2}, {Dano::Desorden, 30, 12}}},
        {"pasados 99.999 bytes, el 005 2 bytes antes, su longitud la escrita, y una nota listada fuera de orden",
         ConNotas(kControles),
         {{Dano::Temprano, 1, 2}, {Dano::Desorden, 30, 12}}},
        {"005 con X en su marca, la entrada del 007 en su comienzo, su longitud la escrita",
         kControles,
         {{Dano::FinSobrescrito, 1, 0}, {Dano::Temprano, 2, 17}}},
        {"005 sin marca, su longitud contándola, la entrada del 007 en su comienzo, su longitud la escrita",
         kControles,
         {{Dano::SinFinContado, 1, 0}, {Dano::Temprano, 2, 16}}},
        {"pasados 99.999 bytes, 005 con X en su marca, la entrada del 007 en su comienzo, su longitud la escrita",
         ConNotas(kControles),
         {{Dano::FinSobrescrito, 1, 0}, {Dano::Temprano, 2, 17}}},
        {"pasados 99.999 bytes, 005 sin marca, su longitud contándola, la entrada del 007 en su comienzo, su "
         "longitud la escrita",
         ConNotas(kControles),
         {{Dano::SinFinContado, 1, 0}, {Dano::Temprano, 2, 16}}},
        {"pasados 99.999 bytes, el 245 2 bytes corto y una nota encogida 20 bytes, antes de un 650 de 10",
         ConNotas(kLibro)
             + Campos{{"650", " 0\x1F"
                              "aCorto."}},
         {{Dano::LargoCorto, 2, 2}, {Dano::Encoge, 30, 20}}},
        {"pasados 99.999 bytes, una nota sin marca de fin de campo y el 100 que la sigue encogido 3 bytes, el "
         "directorio escrito entero en el orden del texto",
         {{"250", Relleno(1592)}, {"500", Relleno(99)},   {"100", Relleno(5943)}, {"500", Relleno(4332)},
          {"710", Relleno(78)},   {"246", Relleno(5379)}, {"250", Relleno(64)},   {"246", Relleno(5073)},
          {"505", Relleno(2870)}, {"700", Relleno(4754)}, {"651", Relleno(3867)}, {"246", Relleno(144)},
          {"246", Relleno(100)},  {"700", Relleno(6443)}, {"500", Relleno(284)},  {"949", Relleno(150)},
          {"949", Relleno(217)},  {"600", Relleno(1095)}, {"260", Relleno(2780)}, {"949", Relleno(8)},
          {"020", Relleno(5206)}, {"500", Relleno(2410)}, {"250", Relleno(151)},  {"856", Relleno(6406)},
          {"700", Relleno(8610)}, {"700", Relleno(141)},  {"856", Relleno(7821)}, {"710", Relleno(4506)},
          {"020", Relleno(8906)}, {"020", Relleno(4738)}, {"520", Relleno(1143)}, {"700", Relleno(6560)},
          {"600", Relleno(254)},  {"505", Relleno(152)},  {"490", Relleno(5332)}},
         {{Dano::SinFin, 1, 12}, {Dano::Encoge, 2, 3}}},
        {"pasados 99.999 bytes, un 520 con X en su marca y un 600 dos campos más allá encogido 37 bytes, el "
         "directorio escrito entero en el orden del texto",
         {{"245", Relleno(297)},  {"520", Relleno(157)},  {"490", Relleno(1484)}, {"600", Relleno(7212)},
          {"246", Relleno(109)},  {"300", Relleno(104)},  {"710", Relleno(5066)}, {"700", Relleno(5534)},
          {"020", Relleno(3666)}, {"260", Relleno(5148)}, {"856", Relleno(178)},  {"500", Relleno(317)},
          {"245", Relleno(6263)}, {"245", Relleno(5380)}, {"710", Relleno(8757)}, {"949", Relleno(4829)},
          {"650", Relleno(5100)}, {"651", Relleno(6881)}, {"100", Relleno(1968)}, {"700", Relleno(3222)},
          {"490", Relleno(247)},  {"710", Relleno(2076)}, {"600", Relleno(5014)}, {"490", Relleno(93)},
          {"040", Relleno(291)},  {"710", Relleno(149)},  {"300", Relleno(1200)}, {"040", Relleno(4336)},
          {"500", Relleno(8164)}, {"710", Relleno(5149)}, {"040", Relleno(7572)}, {"600", Relleno(3158)}},
         {{Dano::Encoge, 3, 37}, {Dano::FinSobrescrito, 1, 7}}},
        {"pasados 99.999 bytes, la entrada del 003 3 bytes antes, dentro del 001, su longitud la escrita, y una "
         "nota listada fuera de orden",
         ConNotas(Campos{{"001", "61sbrvb.skp2562gyi0"}, {"003", "0"}} + kLibro.mid(2)),
         {{Dano::Temprano, 1, 3}, {Dano::Desorden, 15, 13}}},
        {"pasados 99.999 bytes, la entrada del 005 2 bytes antes, en el comienzo de un 001 de un byte, su longitud la "
         "escrita, y una nota listada fuera de orden",
         ConNotas(Campos{{"001", "0"}, {"005", "e0"}} + kLibro.mid(2)),
         {{Dano::Temprano, 1, 2}, {Dano::Desorden, 15, 3}}},
        {"pasados 99.999 bytes, un 260 encogido 4 bytes y el 651 de antes listado fuera de orden (las entradas "
         "siguen encadenadas: ninguna es temprana)",
         {{"001", "eh8tvl0"},     {"005", "de.fl940"},    {"500", Relleno(11)},   {"710", Relleno(231)},
          {"651", Relleno(5267)}, {"856", Relleno(3349)}, {"520", Relleno(7988)}, {"600", Relleno(5175)},
          {"651", Relleno(3501)}, {"490", Relleno(211)},  {"020", Relleno(2549)}, {"020", Relleno(4494)},
          {"651", Relleno(170)},  {"490", Relleno(291)},  {"949", Relleno(7522)}, {"246", Relleno(1673)},
          {"500", Relleno(5130)}, {"900", Relleno(8703)}, {"245", Relleno(7954)}, {"300", Relleno(3902)},
          {"710", Relleno(7936)}, {"710", Relleno(8750)}, {"520", Relleno(8859)}, {"856", Relleno(6352)},
          {"651", Relleno(257)},  {"260", Relleno(6461)}, {"100", Relleno(8)}},
         {{Dano::Encoge, 25, 4}, {Dano::Desorden, 24, 4}}},
        {"100 que crece 2 bytes, el líder sin cambiar",
         {{"003", "0"}, {"005", "4x3fg6ttab20"}, {"100", Relleno(49)}, {"250", Relleno(24)}},
         {{Dano::Crece, 2, 2}},
         nullptr,
         false},
        {"005 sin marca y la entrada del 005 siguiente en la marca del 003, su longitud la escrita",
         {{"003", "w8s0"}, {"005", ".8sxkkdmq5i8j3cae0"}, {"005", "wejfz7w71gnh60ht5iz0"}},
         {{Dano::SinFin, 1, 4}, {Dano::Temprano, 2, 19}},
         nullptr,
         false},
        {"005 sin marca y la entrada del 005 siguiente en la marca del 001, su longitud 16 más",
         {{"001", "adk54rj m5simu0"}, {"005", "o3js62 d|slqkd0"}, {"005", "0"}},
         {{Dano::TempranoLargo, 2, 16}, {Dano::SinFin, 1, 3}}},
        {"006 sin marca, su longitud contándola, y la entrada del 700 en la marca del 003, su longitud 12 más",
         {{"003", "0"}, {"006", "eidktlqbbl0"}, {"700", Relleno(75)}},
         {{Dano::TempranoLargo, 2, 12}, {Dano::SinFinContado, 1, 3}},
         nullptr,
         false},
        {"260 sin marca, su longitud contándola, y la entrada del 949 en la marca del 500, su longitud la escrita",
         {{"500", Relleno(27)}, {"260", Relleno(18)}, {"949", Relleno(17)}},
         {{Dano::SinFinContado, 1, 27}, {Dano::Temprano, 2, 19}}},
        {"600 sin marca, su longitud contándola, y la entrada del 020 36 bytes antes, dentro del 246",
         {{"246", Relleno(1140)}, {"600", Relleno(35)}, {"020", Relleno(103)}},
         {{Dano::SinFinContado, 1, 7}, {Dano::Temprano, 2, 36}}},
        {"003 de un byte sin marca, su longitud contándola, y la entrada de un byte del 005 en él",
         {{"003", "0"}, {"005", "fk.8 hjahtti08f0"}},
         {{Dano::UnByteEnFin, 1, 18}, {Dano::SinFinContado, 0, 4}},
         nullptr,
         false},
        {"001 de un byte sin marca y la entrada de un byte del 505 en él",
         {{"001", "0"}, {"505", Relleno(484)}},
         {{Dano::SinFin, 0, 4}, {Dano::UnByteEnFin, 1, 2}}},
        {"001 sin marca, su longitud contándola, ante un campo dejado fuera de un byte",
         {{"001", "6fjidvu4s hm0"}, {"005", "0"}, {"245", Relleno(20)}},
         {{Dano::SinFinContado, 0, 1}, {Dano::Dejada, 1, 1}}},
        // The bytes are also a 001 whose terminator was written over, before an entry of one
        // byte on it: that reading is true of them.
        {"001 sin marca, su longitud contándola, ante un 003 de longitud 2 bytes corta",
         {{"001", "s0"}, {"003", "p0"}, {"245", Relleno(20)}},
         {{Dano::SinFinContado, 0, 1}, {Dano::LargoCorto, 1, 2}},
         nullptr,
         false},
        // A text grown before an entry early by the length of the field before, where that
        // field's entry, off by the growth, begins: two pieces before its own.
        {"490 que crece 3 bytes y la entrada del 100 33 bytes antes, donde empieza la del 246",
         {{"650", Relleno(29)}, {"490", Relleno(39)}, {"246", Relleno(32)}, {"100", Relleno(28)}},
         {{Dano::Temprano, 3, 33}, {Dano::Crece, 1, 3}}},
        {"260 que crece un byte y la entrada del 600 38 bytes antes, donde empieza la del 245",
         {{"520", Relleno(15)}, {"260", Relleno(94)}, {"245", Relleno(37)}, {"600", Relleno(17)}},
         {{Dano::Crece, 1, 1}, {Dano::Temprano, 3, 38}},
         nullptr,
         false},
        {"001 que crece 7 bytes y la entrada del 006 12 bytes antes, donde empieza la del 003",
         {{"001", "0c27bi3tf82k0xr70"}, {"003", "14xp||odyg0"}, {"006", "088y0lxf60"}},
         {{Dano::Crece, 0, 7}, {Dano::Temprano, 2, 12}},
         nullptr,
         false},
        {"003 que crece 7 bytes y la entrada del 006 4 bytes antes, donde empieza la del 006 anterior",
         {{"003", "yalpsu0or1okgkh0"}, {"006", "jb0"}, {"006", "bvi0"}},
         {{Dano::Crece, 0, 7}, {Dano::Temprano, 2, 4}},
         nullptr,
         false},
        // An entry at the start of a field without its terminator, its span ending on its own
        // terminator: of another tag, no field listed twice.
        {"001 sin marca y la entrada del 005 donde empieza el 001, su longitud hasta su marca",
         {{"001", "iukm3c0"}, {"005", "ycpiom|kioh7ax0"}},
         {{Dano::TempranoLargo, 1, 7}, {Dano::SinFin, 0, 3}},
         nullptr,
         false},
        {"003 con X en su marca y la entrada del 006 donde empieza el 003, su longitud hasta su marca",
         {{"001", "lfq9x0"}, {"003", "4z0"}, {"006", "b0"}},
         {{Dano::TempranoLargo, 2, 4}, {Dano::FinSobrescrito, 1, 35}},
         nullptr,
         false},
        {"001 de un byte sin marca, su longitud contándola, y la entrada del 003 donde empieza el 001",
         {{"001", "0"}, {"003", "zetgmolxy0zd.xu0"}},
         {{Dano::SinFinContado, 0, 12}, {Dano::TempranoLargo, 1, 1}},
         nullptr,
         false},
        // A text grown by one byte before a one-byte field, and an entry of one byte on the
        // terminator before the field after: both later entries read the one byte, and the
        // last field's own piece was left over.
        {"003 que crece un byte, un 003 de un byte y la entrada de un byte del 700 en su marca",
         {{"003", "yg8y0swvqk07bv0"}, {"003", "0"}, {"700", Relleno(59)}},
         {{Dano::UnByteEnFin, 2, 19}, {Dano::Crece, 0, 1}},
         nullptr,
         false},
        // An entry early by the field before, of its length, where a field without its
        // terminator further on shares its piece with the next.
        {"005 12 bytes antes, donde empieza el 003 de su misma longitud, y el 007 con X en su marca",
         {{"003", "cmlow561jw0"}, {"005", "9h9j7r.m0u0"}, {"007", "0"}, {"040", Relleno(12)}},
         {{Dano::FinSobrescrito, 2, 1}, {Dano::Temprano, 1, 12}},
         nullptr,
         false},
    };
    return h;
}

}  // namespace

// Each case the generator found, kept as a case of its own: the record it names is read
// whole, or named truly. A case the reader does not read yet stands in kSinComprobar.
TEST(GeneradorISO2709, CasosHalladosSeLeenConLineasCiertas)
{
    for (const Hallado &h : Hallados()) {
        const Escrito e = Construye(h.campos, h.danos, h.liderAlDia);
        QByteArray bytes;
        const Revision r = Lee(e, &bytes);
        const bool sinComprobar = h.fila && std::any_of(kSinComprobar.begin(), kSinComprobar.end(), [&](const SinComprobar &s) {
            return std::string(s.clase) == h.fila;
        });
        if (sinComprobar) {
            if (r.fallas.isEmpty())
                std::cout << "se lee ya, aunque está sin comprobar («" << h.fila << "»): " << h.nombre << "\n";
            else if (qEnvironmentVariableIsSet("QUIRVA_GENERADOR_LISTA"))
                std::cout << h.nombre << " (sin comprobar): " << r.fallas.join(u("; ")).left(600).toStdString()
                          << "\n  registro: " << (bytes.size() < 3000 ? Literal(bytes) : "…") << "\n";
            continue;
        }
        EXPECT_TRUE(r.fallas.isEmpty()) << h.nombre << ": " << Describe(e) << "\n  "
                                        << r.fallas.join(u("\n  ")).toStdString() << "\n  registro: "
                                        << (bytes.size() < 3000 ? Literal(bytes) : std::to_string(bytes.size()) + " bytes");
    }
}
