/// BER elements of the Z39.50 messages: a reader that never trusts a length, the requests
/// the client sends and the few parts of the replies it reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace q9::interchange::ber {

/// Levels of nesting the reader follows; anything deeper is unreadable.
inline constexpr int ProfundidadMaxima = 64;
/// Largest reply taken (the Init asks for records of up to 1 MiB).
inline constexpr qsizetype RespuestaMaxima = 2 * 1024 * 1024;

enum class Lectura {
    Completa,    // the element is whole
    Incompleta,  // more bytes are needed
    Excede,      // it is, or says it will be, larger than RespuestaMaxima
    Invalida     // not BER
};

enum Clase { Universal = 0, Aplicacion = 1, Contexto = 2, Privada = 3 };

struct Elemento {
    int clase = Universal;
    bool construido = false;
    quint32 etiqueta = 0;
    qsizetype contenido = 0;  // offset of the contents
    qsizetype largo = 0;      // contents' length, end-of-contents octets not counted
    qsizetype fin = 0;        // offset right after the element
    int nivel = 0;

    bool Es(int c, quint32 e) const { return clase == c && etiqueta == e; }
};

/// Reads the element at `pos` of `datos`, which must end by `limite`.
Lectura LeeElemento(const QByteArray &datos, qsizetype pos, qsizetype limite, Elemento &e, int nivel = 0);
/// Whether `datos` starts with one whole element, and its size in `largo`.
Lectura ElementoCompleto(const QByteArray &datos, qsizetype &largo);
/// Calls `visita` on each element inside a whole constructed element, in order, until it
/// returns false; false when one of them is malformed.
bool Recorre(const QByteArray &datos, const Elemento &padre, const std::function<bool(const Elemento &)> &visita);
/// The first child of `padre` of that class and tag, or false.
bool Hijo(const QByteArray &datos, const Elemento &padre, int clase, quint32 etiqueta, Elemento &hijo);
inline QByteArray Contenido(const QByteArray &datos, const Elemento &e) { return datos.mid(e.contenido, e.largo); }

/// The terms and operators ("*", "+", "-") of a search expression, cut as the SearchRequest
/// does; `operadores[k]` joins terms k and k + 1. An expression without separators is one
/// term, whole.
struct Terminos {
    QStringList terminos;
    QString operadores;
    bool compuesta = false;
};
Terminos CortaExpresion(const QString &expresion);
/// True when the expression and the database name fit the requests: at most 11 terms of
/// up to 105 bytes alone or 108 in a combination, a name of up to 100 bytes.
bool ConsultaCabe(const QString &expresion, const QString &base);

QByteArray SolicitudInicio(const QString &ipLocal);
/// Empty when the query does not fit (ConsultaCabe).
QByteArray SolicitudBusqueda(const QString &expresion, const QString &base);
/// Empty for a position outside 1-65535 (two octets).
QByteArray SolicitudPresentacion(qint32 posicion);

/// A diagnostic record: its condition and additional text.
struct Diagnostico {
    bool hay = false;
    qint64 condicion = 0;
    QString texto;
    /// "N: texto", or "N" without a text.
    QString Descripcion() const;
};

/// An InitResponse that accepts the connection.
bool InicioAceptado(const QByteArray &pdu);
/// A SearchResponse's resultCount (-1 when the reply is not one) and its diagnostic.
qint64 ResultadoBusqueda(const QByteArray &pdu, Diagnostico &diagnostico);

enum class Presentacion {
    NoEsRespuesta,  // the reply is not a PresentResponse
    Registro,       // `registro` holds the record's octets
    ConDiagnostico, // a diagnostic in place of the record
    SinRegistro     // a PresentResponse with neither
};
Presentacion RegistroPresentado(const QByteArray &pdu, QByteArray &registro, Diagnostico &diagnostico);

}  // namespace q9::interchange::ber
