/// Text helpers of the record views: XML-safe text, field text without subfield codes,
/// the indicators of a subfield occurrence, the links of an 856, addresses and Roman numerals.
#pragma once

#include "records/ficha.h"
#include "records/textos_marc.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::search {

/// The text without the characters an XML document cannot hold (controls other than tab,
/// LF and CR, U+FFFE, U+FFFF, unpaired surrogates), which are left out as the view leaves
/// out character 29. The stored text is not touched.
QString SinCaracteresNoXML(const QString &texto);
/// Turns the pieces of `aperturas` and `cierres` back into `abre` and `cierra` where they
/// pair up (each closing with the nearest opening still open before it); a piece without
/// its partner stays as it is, so the markup written is always balanced.
QString RestauraMarcaBalanceada(const QString &texto, const QStringList &aperturas, const QStringList &cierres,
                                const QString &abre, const QString &cierra, Qt::CaseSensitivity cs = Qt::CaseSensitive);
/// A value for an XML attribute: the characters XML cannot hold left out, & < > ' "
/// escaped, nothing else changed.
QString EscapaAtributoXML(const QString &texto);
/// Escapes a text for XML element content as an attribute value is; <sup> and </sup>
/// pass as markup where they pair up (an unclosed one stays text) and CR LF becomes the
/// "{{ENTER}}" marker.
QString EscapaTextoXML(const QString &texto);

using records::LimpiaCodigosSubcampo;

/// A stored 856 row that holds data (in the record's order), its subfield code and its
/// indicators (ind1 + ind2, trimmed), and whether it opens a field of its own: the first
/// row, and each row whose occurrence number changes or whose position goes back.
struct Fila856 {
    int fila = 0;
    QChar codigo;  // a blank when the row has none
    QString indicadores;
    bool abre = false;
};
QVector<Fila856> Filas856(const records::DatosFicha &ficha);

/// The indicators (ind1 + ind2, trimmed) of the n-th row of the record's tags with that
/// tag and subfield code; empty when there are fewer.
QString ValorSubcampoFicha(const records::DatosFicha &ficha, qint16 tag, const QString &subcampo, qint16 ocurrencia);

/// An address the record view can open, with a web or file prefix as needed.
QString NormalizaURL(const QString &texto);

/// One subfield of a field: its code and its data (a "^" of the data is one caret).
struct Subcampo {
    QChar codigo;
    QString datos;
};

/// One link of an 856 field: address ($u), link text ($y), type ($q) and protocol ($2),
/// with the other subfields that go with it, each as "^" + code + data as a field text
/// writes it (a caret of the data doubled).
struct Liga856 {
    int num = 0;  // running number of the link's $u
    QString url;
    QString desc;
    QString tipo;
    QString protocolo;
    QStringList otros;
};

/// The links of an 856, read by the codes of its subfields (in any order): each $u opens a
/// link; $y, $q and $2 belong to the link of the $u before them, those before the first
/// $u to the first link. A link keeps its first $y, $q and $2; a repeated one and any
/// other subfield go to its others. Words after a blank in an address go to its text. A
/// link whose address is blank is left out (the others keep their numbers).
QVector<Liga856> LigasTag856(const QVector<Subcampo> &subcampos);

/// The links of an 856 text as the worksheet holds it: links separated by " \ " or line
/// breaks, a line that does not begin with a mark being an address; then as LigasTag856.
QVector<Liga856> DecodificaTag856(const QString &texto);

/// What a record view shows of a link: its text (the address when it has none) and the
/// address it opens, as written (`NormalizaURL` makes it navigable).
struct LigaVista {
    QString texto;
    QString direccion;
};
/// The link's text is its $y; a $y "_" and a link of type "PTA" have none.
LigaVista VistaLiga856(const Liga856 &liga);

using records::RomanoANumero;

}  // namespace q9::search
