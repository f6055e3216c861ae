/// The electronic locations of a record (tag 856) as a list of links: address (^u),
/// description (^y), type (^q) and protocol (^2), each link keeping any other subfield
/// that followed it.
#pragma once

#include "search/textos_campo.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::editor {

/// A link as the shared reading of the record views gives it (`search::Liga856`).
using search::Liga856;

/// The links of an 856 text, read as the record views read them (`search::DecodificaTag856`):
/// links are separated by " \ " or line breaks; a line that does not begin with "^" is an
/// address. Description, type and protocol belong to the address before them (those
/// before the first address to the first link); words after a blank in an address go to
/// its description. Links with a blank address are left out (their numbers are kept by
/// the others).
using search::DecodificaTag856;

/// The 856 text of the links: one subfield per line (CR LF between lines), "^u" first,
/// then ^y, ^q and ^2 when not empty, then the other subfields. A "^" of a value is
/// written doubled, as data. No links: empty.
QString CodificaTag856(const QVector<Liga856> &ligas);

/// Type codes and the options that stand for them.
inline const QStringList TiposLiga = {QStringLiteral("PTA"), QStringLiteral("TOC"), QStringLiteral("IMG"),
                                      QStringLiteral("DOC"), QStringLiteral("URL")};

/// True for a drive or network path ("C:\…", "\\server…").
bool EsRutaArchivo(const QString &direccion);

/// The address a new or changed link stores for what was typed: a path as it is; an
/// address without "http" gets "http://" in front and "/" at the end; an address on the
/// search-engine domain (`dominioBuscador`, not when empty) ends in "/". `vista` gets the
/// address to preview ("file:///" + a path).
QString DireccionAgregada(const QString &tecleada, const QString &dominioBuscador, QString &vista);

/// The address to preview for a listed link; `elURL` gets the form kept for it.
QString DireccionVista(const QString &direccion, QString &elURL);

}  // namespace q9::editor
