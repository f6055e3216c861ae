/*
 * Parses the BER replies of a Z39.50 server and builds the Init, Search and Present requests octet
 * by octet. LeeElemento reads one header and stores offsets into the caller's buffer, so an
 * Elemento means something only with the QByteArray it was read from. Recorre and Hijo call it
 * again for the children, and the reply functions descend from the PDU with them, by class and
 * tag. Requests are hex templates with lengths filled in; many of those take one octet, so
 * ConsultaCabe has to accept a query before SolicitudBusqueda builds it.
 */
#include "interchange/ber.h"

#include "core/codificacion.h"
#include "core/vb.h"
#include "interchange/z3950.h"

#include <algorithm>

namespace q9::interchange::ber {

namespace {

// Unsigned, so that octets above 0x7F do not turn negative in shifts and comparisons; callers
// check `i` against the limit first.
quint8 Octeto(const QByteArray &datos, qsizetype i) { return static_cast<quint8>(datos[i]); }

void Agrega(QByteArray &b, int octeto) { b.append(static_cast<char>(octeto)); }

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// The contents of an indefinite element: children up to the end-of-contents octets.
Lectura LeeIndefinido(const QByteArray &datos, qsizetype p, qsizetype limite, Elemento &e)
{
    for (;;) {
        if (p >= limite)
            return Lectura::Incompleta;
        // The end mark has to be looked for before reading a child, since LeeElemento rejects
        // universal tag 0. With contents 04 01 41 00 00 at offset 2, the child ends at 5, so largo
        // is 3 and fin is 7.
        if (Octeto(datos, p) == 0) {
            if (p + 1 >= limite)
                return Lectura::Incompleta;
            if (Octeto(datos, p + 1) != 0)
                return Lectura::Invalida;
            e.largo = p - e.contenido;
            e.fin = p + 2;
            return Lectura::Completa;
        }
        Elemento hijo;
        // LeeElemento comes back here for a nested indefinite element; the growing level is what
        // bounds that recursion.
        const Lectura r = LeeElemento(datos, p, limite, hijo, e.nivel + 1);
        if (r != Lectura::Completa)
            return r;
        p = hijo.fin;
    }
}

}  // namespace

Lectura LeeElemento(const QByteArray &datos, qsizetype pos, qsizetype limite, Elemento &e, int nivel)
{
    limite = std::min(limite, datos.size());
    e = Elemento{};
    e.nivel = nivel;
    if (nivel >= ProfundidadMaxima)
        return Lectura::Invalida;
    qsizetype p = pos;
    if (p >= limite)
        return Lectura::Incompleta;
    // For 0xB5 this gives class 2 (context), constructed, tag 21.
    const quint8 id = Octeto(datos, p++);
    e.clase = id >> 6;
    e.construido = (id & 0x20) != 0;
    e.etiqueta = id & 0x1F;
    if (e.etiqueta == 0x1F) {
        e.etiqueta = 0;
        for (int n = 0;; ++n) {
            // Four octets of seven bits make 28, which fit the quint32. BF 81 4D, for instance,
            // gives (1 << 7) | 0x4D = 205.
            if (n == 4)
                return Lectura::Invalida;
            if (p >= limite)
                return Lectura::Incompleta;
            const quint8 o = Octeto(datos, p++);
            e.etiqueta = (e.etiqueta << 7) | (o & 0x7F);
            if ((o & 0x80) == 0)
                break;
        }
    }
    // Universal 0 is only the end-of-contents mark.
    if (e.clase == Universal && e.etiqueta == 0)
        return Lectura::Invalida;
    if (p >= limite)
        return Lectura::Incompleta;
    const quint8 l = Octeto(datos, p++);
    e.contenido = p;
    if (l == 0x80) {
        if (!e.construido)
            return Lectura::Invalida;
        return LeeIndefinido(datos, p, limite, e);
    }
    qint64 largo = l;
    if (l > 0x80) {
        // The low bits count the length octets that follow: 82 01 2C means 300. Up to four of them
        // cannot overflow the qint64.
        const int n = l & 0x7F;
        if (n > 4)
            return Lectura::Invalida;
        largo = 0;
        for (int i = 0; i < n; ++i) {
            if (p >= limite)
                return Lectura::Incompleta;
            largo = (largo << 8) | Octeto(datos, p++);
        }
        e.contenido = p;
    }
    // Refused on the announced length alone, without waiting for the octets to arrive.
    if (largo > RespuestaMaxima)
        return Lectura::Excede;
    e.largo = largo;
    e.fin = p + largo;
    // `e` is filled in even when its octets are not all there. Inside a parent, Incompleta means
    // that the child runs past the parent's end.
    return e.fin > limite ? Lectura::Incompleta : Lectura::Completa;
}

Lectura ElementoCompleto(const QByteArray &datos, qsizetype &largo)
{
    largo = 0;
    Elemento e;
    const Lectura r = LeeElemento(datos, 0, datos.size(), e);
    // LeeElemento limits only a definite length's contents; here the header counts too, as does
    // the whole of an indefinite element.
    if (r == Lectura::Completa && e.fin > RespuestaMaxima)
        return Lectura::Excede;
    // An indefinite element announces no size, so without this check one that does not end would
    // keep asking for more bytes.
    if (r == Lectura::Incompleta && datos.size() > RespuestaMaxima)
        return Lectura::Excede;
    if (r == Lectura::Completa)
        largo = e.fin;
    return r;
}

// A stop asked for by `visita` still returns true; false means a primitive parent or a malformed
// child, and the children before that one have already been visited. `padre` must have been read
// as Completa.
bool Recorre(const QByteArray &datos, const Elemento &padre, const std::function<bool(const Elemento &)> &visita)
{
    if (!padre.construido)
        return false;
    const qsizetype fin = padre.contenido + padre.largo;
    for (qsizetype p = padre.contenido; p < fin;) {
        Elemento hijo;
        if (LeeElemento(datos, p, fin, hijo, padre.nivel + 1) != Lectura::Completa)
            return false;
        if (!visita(hijo))
            return true;
        p = hijo.fin;
    }
    return true;
}

bool Hijo(const QByteArray &datos, const Elemento &padre, int clase, quint32 etiqueta, Elemento &hijo)
{
    bool hallado = false;
    Recorre(datos, padre, [&](const Elemento &h) {
        if (!h.Es(clase, etiqueta))
            return true;
        hijo = h;
        hallado = true;
        return false;
    });
    // Recorre's result is not used: a child found before a malformed sibling counts. When nothing
    // is found, `hijo` is left as it was.
    return hallado;
}

// ---- Requests ----

Terminos CortaExpresion(const QString &expresion)
{
    Terminos t;
    const auto separador = [](QChar c) { return c == u'*' || c == u'+' || c == u'-'; };
    // A single term keeps its blanks, while the pieces of a combination are trimmed. "a * b-c"
    // gives a, b, c with operators "*-"; a leading separator gives an empty first term.
    if (std::none_of(expresion.begin(), expresion.end(), separador)) {
        t.terminos << expresion;
        return t;
    }
    t.compuesta = true;
    QString pieza;
    for (const QChar c : expresion) {
        if (!separador(c)) {
            pieza += c;
            continue;
        }
        t.terminos << core::vb::Trim(pieza);
        t.operadores += c;
        pieza.clear();
    }
    // A trailing separator leaves an operator with nothing after it.
    if (!core::vb::Trim(pieza).isEmpty())
        t.terminos << core::vb::Trim(pieza);
    return t;
}

bool ConsultaCabe(const QString &expresion, const QString &base)
{
    const Terminos t = CortaExpresion(expresion);
    // Sizes are measured in Windows-1252 because those are the bytes sent. These limits also keep
    // the whole request near 1,500 octets at most, well within the two length octets
    // SolicitudBusqueda fills.
    if (t.terminos.size() > 11 || core::AWindows1252(base).size() > 100)
        return false;
    // One-octet lengths: B5 (t + 22) alone, A0 (t + 19) as an operand.
    const qsizetype tope = t.compuesta ? 108 : 105;
    return std::all_of(t.terminos.begin(), t.terminos.end(),
                       [&](const QString &x) { return core::AWindows1252(x).size() <= tope; });
}

QByteArray SolicitudInicio(const QString &ipLocal)
{
    // Cut to 127 because its own length takes one octet. The 45 added below are the fixed octets
    // after the outer length, so the total is at most 172 and fits the last of the four length
    // octets.
    const QByteArray id = core::AWindows1252(QStringLiteral("QUIRVA9 (IP=") + ipLocal + u')').left(127);
    QByteArray b = Hex("B484000000");
    Agrega(b, static_cast<int>(id.size()) + 45);
    b += Hex("830200E0840300E9A28502780086031000009F6E");
    Agrega(b, static_cast<int>(id.size()));
    b += id;
    b += Hex("9F6F0E");
    b += "IndexData/TRVA";
    b += Hex("9F7004");
    b += "1.0l";
    return b;
}

namespace {

// Header up to and including the database name, with the outer length left 0.
QByteArray CabeceraBusqueda(const QByteArray &base)
{
    QByteArray b = Hex("B684000000008D01008E01018F0100900101");
    b += Hex("9107");
    b += "Default";
    Agrega(b, 0xB2);
    Agrega(b, static_cast<int>(base.size()) + 3);
    b += Hex("9F69");
    Agrega(b, static_cast<int>(base.size()));
    b += base;
    return b;
}

const QByteArray Bib1 = QByteArray::fromHex("06072A8648CE130301");  // Bib-1

QByteArray Operando(const QByteArray &t)
{
    // Each length counts what follows it: n + 16 is 13 octets of attributes, the two of tag 9F2D,
    // its length and the term; n + 19 adds BF66 and its length. A 5-byte term gives 21 and 24.
    const int n = static_cast<int>(t.size());
    QByteArray o;
    Agrega(o, 0xA0);
    Agrega(o, n + 19);
    o += Hex("BF66");
    Agrega(o, n + 16);
    o += Hex("BF2C0A30089F7801049F790102");  // structure (4) = word (2)
    o += Hex("9F2D");
    Agrega(o, n);
    return o + t;
}

QByteArray Operador(QChar c)
{
    QByteArray o = Hex("BF2E02");
    // Z39.50 operator choices: "-" is and-not, "+" is or, "*" is and.
    Agrega(o, c == u'-' ? 0x82 : c == u'+' ? 0x81 : 0x80);
    Agrega(o, 0x00);
    return o;
}

// [1] with a one-octet length below 128, otherwise indefinite and closed.
QByteArray Envuelve(int etiqueta, const QByteArray &contenido)
{
    QByteArray b;
    Agrega(b, etiqueta);
    if (contenido.size() < 128) {
        Agrega(b, static_cast<int>(contenido.size()));
        return b + contenido;
    }
    Agrega(b, 0x80);
    return b + contenido + Hex("0000");
}

}  // namespace

QByteArray SolicitudBusqueda(const QString &expresion, const QString &base)
{
    if (!ConsultaCabe(expresion, base))
        return {};
    const Terminos t = CortaExpresion(expresion);
    QByteArray b = CabeceraBusqueda(core::AWindows1252(base));
    if (!t.compuesta) {
        const QByteArray termino = core::AWindows1252(t.terminos.constFirst());
        const int n = static_cast<int>(termino.size());
        Agrega(b, 0xB5);
        // The nested lengths must change together if any part does. For a 4-byte term they are 26,
        // 24, 13 and 10, from the outside in, and the term's own 4.
        Agrega(b, n + 22);
        Agrega(b, 0xA1);
        Agrega(b, n + 20);
        b += Bib1;
        Agrega(b, 0xA0);
        Agrega(b, n + 9);
        b += Hex("BF66");
        Agrega(b, n + 6);
        b += Hex("BF2C009F2D");
        Agrega(b, n);
        b += termino;
    } else {
        // Left-deep: each level holds the one before, the next operand and their operator.
        QByteArray s = Operando(core::AWindows1252(t.terminos.value(0)));
        // The operator goes after its two operands, so "a*b-c" becomes ((a b and) c and-not), read
        // from left to right without precedence. Counting terms, not operators, drops a trailing
        // operator.
        for (qsizetype k = 1; k < t.terminos.size(); ++k)
            s = Envuelve(0xA1, s + Operando(core::AWindows1252(t.terminos.at(k))) + Operador(t.operadores.at(k - 1)));
        // `r` counts Bib1's 9 octets and the query; `q` adds the A1 and its length octet. Each
        // turns indefinite by itself: a query of 117 octets gives r = 126, definite, and q = 128,
        // indefinite with its own closing zeros.
        const qsizetype q = s.size() + 11, r = s.size() + 9;
        Agrega(b, 0xB5);
        Agrega(b, q < 128 ? static_cast<int>(q) : 0x80);
        Agrega(b, 0xA1);
        Agrega(b, r < 128 ? static_cast<int>(r) : 0x80);
        b += Bib1 + s;
        if (r >= 128)
            b += Hex("0000");
        if (q >= 128)
            b += Hex("0000");
    }
    // The tag, the 84 and the four length octets are not counted. The upper two of those stay 0.
    const qsizetype largo = b.size() - 6;
    b[4] = static_cast<char>((largo >> 8) & 0xFF);
    b[5] = static_cast<char>(largo & 0xFF);
    return b;
}

QByteArray SolicitudPresentacion(qint32 posicion)
{
    // The position takes two octets whatever its value (300 is 01 2C), which keeps the length in
    // the template, 0x1B, constant.
    if (posicion < 1 || posicion > 0xFFFF)
        return {};
    QByteArray b = Hex("B8840000001B9F1F07");
    b += "Default";
    b += Hex("9E02");
    Agrega(b, posicion >> 8);
    Agrega(b, posicion & 0xFF);
    b += Hex("9D0101" "9F68072A8648CE13050A");
    return b;
}

// ---- Replies ----

QString Diagnostico::Descripcion() const
{
    const QString n = QString::number(condicion);
    return texto.isEmpty() ? n : n + QStringLiteral(": ") + texto;
}

namespace {

constexpr qsizetype TextoDiagnosticoMaximo = 200;

// DefaultDiagFormat: the set's OID, the condition and an additional text.
void LeeFormatoDiagnostico(const QByteArray &pdu, const Elemento &formato, Diagnostico &d)
{
    d.hay = true;
    Recorre(pdu, formato, [&](const Elemento &h) {
        if (h.clase != Universal || h.construido)
            return true;
        // Only the text is cut; the condition below is read from the whole contents. If several
        // texts come, the last one stays.
        const QByteArray c = Contenido(pdu, h).left(TextoDiagnosticoMaximo);
        if (h.etiqueta == 2)
            d.condicion = LeeEnteroBER(Contenido(pdu, h));
        else if (h.etiqueta == 12)
            d.texto = QString::fromUtf8(c);
        else if (h.etiqueta != 6)
            d.texto = core::DesdeWindows1252(c);
        return true;
    });
}

// DiagRec: the default format, or an external one that says nothing more.
void LeeDiagRec(const QByteArray &pdu, const Elemento &rec, Diagnostico &d)
{
    d.hay = true;
    if (rec.Es(Universal, 16) && rec.construido)
        LeeFormatoDiagnostico(pdu, rec, d);
}

// nonSurrogateDiagnostic [130] or the first of multipleNonSurDiagnostics [205].
bool DiagnosticoDeRespuesta(const QByteArray &pdu, const Elemento &respuesta, Diagnostico &d)
{
    Elemento h;
    if (Hijo(pdu, respuesta, Contexto, 130, h) && h.construido) {
        LeeFormatoDiagnostico(pdu, h, d);
        return true;
    }
    if (Hijo(pdu, respuesta, Contexto, 205, h) && h.construido) {
        Recorre(pdu, h, [&](const Elemento &rec) {
            LeeDiagRec(pdu, rec, d);
            return false;
        });
        // An empty list still counts as a diagnostic, with condition 0 and no text.
        d.hay = true;
        return true;
    }
    return false;
}

bool Pdu(const QByteArray &pdu, quint32 etiqueta, Elemento &e)
{
    // Octets after the first element are ignored.
    return LeeElemento(pdu, 0, pdu.size(), e) == Lectura::Completa && e.Es(Contexto, etiqueta) && e.construido;
}

// The octets of an octet-aligned encoding, primitive or in segments.
bool Octetos(const QByteArray &pdu, const Elemento &e, QByteArray &octetos)
{
    if (!e.construido) {
        octetos = Contenido(pdu, e);
        return true;
    }
    octetos.clear();
    bool bien = true;
    // Segments must be primitive octet strings. The visitor's stop alone would look like success
    // to Recorre, hence `bien`. On false, `octetos` may hold the segments read so far.
    const bool leido = Recorre(pdu, e, [&](const Elemento &h) {
        if (!h.Es(Universal, 4) || h.construido)
            return bien = false;
        octetos += Contenido(pdu, h);
        return true;
    });
    return leido && bien;
}

}  // namespace

bool InicioAceptado(const QByteArray &pdu)
{
    Elemento e, resultado;
    if (!Pdu(pdu, 21, e) || !Hijo(pdu, e, Contexto, 12, resultado) || resultado.construido || resultado.largo < 1)
        return false;
    return Octeto(pdu, resultado.contenido) != 0;
}

qint64 ResultadoBusqueda(const QByteArray &pdu, Diagnostico &diagnostico)
{
    diagnostico = {};
    Elemento e, cuenta;
    if (!Pdu(pdu, 23, e))
        return -1;
    // A diagnostic does not stop the count from being read, so callers can get both. A
    // SearchResponse without a count gives 0, while -1 is kept for other replies.
    DiagnosticoDeRespuesta(pdu, e, diagnostico);
    if (!Hijo(pdu, e, Contexto, 23, cuenta) || cuenta.construido)
        return 0;
    return LeeEnteroBER(Contenido(pdu, cuenta));
}

Presentacion RegistroPresentado(const QByteArray &pdu, QByteArray &registro, Diagnostico &diagnostico)
{
    registro.clear();
    diagnostico = {};
    Elemento e, registros, nombreMas, registroElegido;
    if (!Pdu(pdu, 25, e))
        return Presentacion::NoEsRespuesta;
    if (DiagnosticoDeRespuesta(pdu, e, diagnostico))
        return Presentacion::ConDiagnostico;
    // records [28] -> NamePlusRecord -> record [1] -> retrievalRecord [1] or surrogateDiagnostic [2]
    if (!Hijo(pdu, e, Contexto, 28, registros) || !registros.construido
        || !Hijo(pdu, registros, Universal, 16, nombreMas) || !nombreMas.construido
        || !Hijo(pdu, nombreMas, Contexto, 1, registroElegido) || !registroElegido.construido)
        return Presentacion::SinRegistro;
    Presentacion resultado = Presentacion::SinRegistro;
    // The record is a choice, so only its first element is looked at.
    Recorre(pdu, registroElegido, [&](const Elemento &eleccion) {
        if (eleccion.Es(Contexto, 2) && eleccion.construido) {
            Recorre(pdu, eleccion, [&](const Elemento &rec) {
                LeeDiagRec(pdu, rec, diagnostico);
                return false;
            });
            diagnostico.hay = true;
            resultado = Presentacion::ConDiagnostico;
        } else if (eleccion.Es(Contexto, 1) && eleccion.construido) {
            // The EXTERNAL, tagged on its own (28) or only by [1].
            Elemento externo = eleccion, dentro, alineado;
            if (Hijo(pdu, eleccion, Universal, 8, dentro) && dentro.construido)
                externo = dentro;
            // Only the octet-aligned encoding [1] yields a record; with any other the result stays
            // SinRegistro. `registro` is to be used only with Registro.
            if (Hijo(pdu, externo, Contexto, 1, alineado) && Octetos(pdu, alineado, registro))
                resultado = Presentacion::Registro;
        }
        return false;
    });
    return resultado;
}

}  // namespace q9::interchange::ber
