/// What the record editor's fixed-field page does beside its controls: the worksheet's
/// tags 300 and 260 rebuilt from the illustration codes, the country and the dates, and
/// the language and country catalogues.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::editor {

/// Tag 300 with `codigo` (the illustration terms) as the start of its ^b part: the ^a
/// part kept without its final ":" or ";", the old terms taken out of ^b, the rest after
/// " ;". An empty tag gives "^b" + codigo.
QString CodigoEnTag300(const QString &tag300, const QString &codigo);

/// The date part of tag 260 from the two fixed-field dates: "^c" + first, ", c" + second.
QString FechasTag260(const QString &fecha1, const QString &fecha2);

/// Tag 260 rebuilt. `soloFechas`: only the ^c part is replaced (appended after "," when
/// there is none). Otherwise place (`lugar`, the country's name, empty when no country
/// is chosen), publisher (the ^b part) and dates are written afresh.
QString ActualizaTag260(const QString &tag260, const QString &fecha1, const QString &fecha2, bool soloFechas,
                        const QString &lugar);

/// An item of the language or country list: the code right-aligned in three characters,
/// " - ", the name.
QString ItemCodigo(const QString &clave, const QString &nombre);

/// The items of the language or country catalogue, by name. False (and no items) when
/// the query fails.
bool ListaIdiomas(QStringList &items);
bool ListaPaises(QStringList &items);

/// The name of a language or country code. False when the catalogue has no such code or
/// the query fails.
bool NombreIdioma(const QString &clave, QString &nombre);
bool NombrePais(const QString &clave, QString &nombre);

/// Texts the labels show for a code not in the catalogue.
inline const QString IdiomaNoEncontrado = QStringLiteral("... código de idioma no encontrado");
inline const QString PaisNoEncontrado = QStringLiteral("... código de pais no encontrado");
inline const QString CodigoNoEncontrado = QStringLiteral("... código no encontrado");

}  // namespace q9::editor
