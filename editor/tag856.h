/// The electronic locations of a record (tag 856) as a list of links: address (^u),
/// description (^y), type (^q) and protocol (^2), each link keeping any other subfield
/// that followed it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::editor {

struct Liga856 {
    int num = 0;        // running number
    QString url;        // ^u
    QString desc;       // ^y
    QString tipo;       // ^q
    QString protocolo;  // ^2
    /// Other subfields that followed the address, each as "^" + code + value.
    QStringList otros;
};

/// The links of an 856 text. Links are separated by " \ " or line breaks; a line that
/// does not begin with "^" is an address. Description, type and protocol belong to the
/// address before them; words after a blank in an address go to its description. Links
/// with a blank address are left out (their numbers are kept by the others).
QVector<Liga856> DecodificaTag856(const QString &texto);

/// The 856 text of the links: one subfield per line (CR LF between lines), "^u" first,
/// then ^y, ^q and ^2 when not empty, then the other subfields. No links: empty.
QString CodificaTag856(const QVector<Liga856> &ligas);

/// The links as the record views' link helper reads them: "^u", "^y" ("_" when empty)
/// and "^q" ("URL" when empty) of each link, on one line.
QString TriplesTag856(const QVector<Liga856> &ligas);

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
