/// Text helpers of the record views: XML-safe text, field text without subfield codes,
/// the indicators of a subfield occurrence, 856 link markup, addresses and Roman numerals.
#pragma once

#include "records/ficha.h"
#include "records/textos_marc.h"

#include <QString>
#include <QStringList>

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

/// The indicators (ind1 + ind2, trimmed) of the n-th row of the record's tags with that
/// tag and subfield code; empty when there are fewer.
QString ValorSubcampoFicha(const records::DatosFicha &ficha, qint16 tag, const QString &subcampo, qint16 ocurrencia);

/// A tag 856 text as "[type{link text}]address" pieces joined by " \ ".
QString FormateaLigasTag856(const QString &texto);

/// An address the record view can open, with a web or file prefix as needed.
QString NormalizaURL(const QString &texto);

/// One link of the 856 markup as a view shows it: the link text (the address when there
/// is none) and the address it opens, as written (`NormalizaURL` makes it navigable).
struct LigaVista {
    QString texto;
    QString direccion;
};
/// Reads one piece "[type{link text}]address" of `FormateaLigasTag856`; a leading
/// subfield code of the text or the address ("^y", "^u") and a link text "_" are left out.
/// A piece without the markup is its own address.
LigaVista LeeLigaTag856(const QString &pieza);

using records::RomanoANumero;

}  // namespace q9::search
