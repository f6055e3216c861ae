/// Links of headings to the authority and reference catalogues: the marker stored in a
/// subfield row ("@@" + key + letter + "!") and the catalogue letter of a tag.
#pragma once

#include <QString>

namespace q9::records {

/// The text to store for one subfield occurrence: the heading found in (or added to) its
/// catalogue, as a marker wrapped in its numbering and closing punctuation. "" when
/// nothing could be linked; a text without a letter or a digit ("-", ".") as it came.
/// `datos` and `subcampo` come back trimmed. Moves UltimoIdEnlazado.
QString GeneraContenidoRef(QString &datos, qint32 &numetiqueta, QString &subcampo, bool &SinSeparar);
/// The catalogue letter of a tag, or with `ParaFiltro` the condition " tabla='X' ".
QString GetTablaAutoridad(QString &etiqueta, bool ParaFiltro);

/// The numbering that opens a heading ("2. México", "IV. Colección"): the trimmed text
/// before the first "." when that "." stands at position 2 to 6, the text is a number
/// (digits) or, with `romano`, a Roman numeral of I, V, X, L, C, D and M that begins with
/// I, V or X, and a heading follows it. Empty when the text has no numbering: "St. John",
/// "U.S. Army", "Li, X." and "1950." are headings whole.
QString NumeracionEncabezado(const QString &texto, bool romano);

/// A heading made ready for its catalogue: what GeneraContenidoRef looks up, adds and
/// wraps in its marker. The tag writer's set form resolves many of them at once.
struct EncabezadoEnlace {
    /// False: no look-up; `resultado` is the whole answer ("" for nothing to link).
    bool enCatalogo = false;
    /// A text without a letter or a digit ("-", "."): `resultado` is that text, unlinked.
    bool sinPalabras = false;
    QString resultado;
    qint32 numetiqueta = 0;
    QString letra;       // catalogue letter, "R" for a subdivision in catalogos.referencias
    QString prefijo;     // numbering before the marker, with the blanks typed after its "."
    QString apertura;    // the opening character the heading was typed with, and its blanks
    QString encabezado;  // the catalogue text
    QString finMarca;    // letter, "!" and the closing punctuation
    QString literal;     // the catalogue text as an SQL literal
    QString apellidos;   // SQL literals of a new row of letter A ("NULL" otherwise)
    QString nombre;
};

/// The first steps of GeneraContenidoRef: trims `datos` and `subcampo` (a subdivision's
/// `datos` also loses its "-") and cuts the heading into numbering, text and closing. A
/// heading left without a letter or a digit links nothing: `datos` stays as it came.
EncabezadoEnlace PreparaEncabezado(QString &datos, qint32 &numetiqueta, QString &subcampo, bool SinSeparar);
/// The look-up and, for a heading not found, the new row of GeneraContenidoRef: the text
/// to store, "" when nothing could be linked. Moves UltimoIdEnlazado.
QString EnlazaEncabezado(const EncabezadoEnlace &e);
/// The look-up of the heading's row: its id first.
QString ConsultaEncabezado(const EncabezadoEnlace &e);
/// The INSERT of a new catalogue row `id`; `idpadre` serves a subdivision.
QString InsercionEncabezado(const EncabezadoEnlace &e, long long id, qint32 idpadre);
/// The two halves of that INSERT, for several rows of one catalogue in one statement: the
/// head up to VALUES (of the references when `referencia`, else of the authorities), and
/// the row's parenthesised values.
QString CabezaInsercionEncabezado(bool referencia);
QString ValoresEncabezado(const EncabezadoEnlace &e, long long id, qint32 idpadre);
/// The text to store: the marker of row `id`, found in the catalogue or added to it.
QString MarcaEnlace(const EncabezadoEnlace &e, long long id, bool encontrado);

}  // namespace q9::records
