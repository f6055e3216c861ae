/// Text helpers of the catalogue card: illustration terms, the subject list of a record
/// and the alternative title.
#pragma once

#include <QString>

namespace q9::search {

/// The illustration terms of fixed-field codes ("a#" gives "il."), joined by ", ".
QString TextoIlustraciones(const QString &codigos);

/// Removes the illustration terms and every comma from `texto` (changed in place too).
QString QuitaTextosIlustracion(QString &texto);

/// The record's subject headings, numbered: "1. a-x-z", one per line (CR LF with mode
/// "texto", else "<br />").
QString ListaTemasFicha(qint32 idficha, const QString &modo);

/// The title with its alternative title: "title, ó, alternative / responsibility".
QString AgregaTituloAlternativo(const QString &alternativo, const QString &titulo);

}  // namespace q9::search
