/// Word-search query builders over the record tables, and the normalisation of search
/// texts that every word search applies.
#pragma once

#include <QString>

namespace q9::indice {

/// Trims, composes accents, folds double blanks once, replaces accented vowels; capitals
/// (composed) when asked. The normalised text (before capitals) is written back into `texto`.
QString QuitaAcentos(QString &texto, bool mayusculas);
/// One sub-query per word over the summary columns of analisis.fichas, joined by
/// INTERSECT; empty (after a warning box) for more than six words. Leaves the words in
/// PalabrasBuscadas. `texto` is raw typed text: the builder escapes it.
QString formaSQLbuscarPalabras(QString &desde, const QString &texto, long tipoMaterial);
/// The condition of one word (trimmed in place).
QString formaSQLcondicionPalabra(QString &palabra);
/// One comparison of a column with a word; empty when a numeric comparison does not apply.
QString formaSQLcondicionCampo(const QString &columna, const QString &palabra, const QString &operador,
                               const QString &plantilla, bool numerico);
/// One sub-query per word over the headings of analisis.crossref (tags 240 to 699).
QString formaSQLbuscarCrossref(const QString &texto, int tipoMaterial, QString &copia);

/// A typed text as the inside of a LIKE pattern literal: LIKE's own characters escaped,
/// then apostrophes and backslashes doubled; NUL dropped.
QString TextoPatronLike(const QString &texto);

/// A word as one lexeme of a text-search value or query: quoted, backslashes escaped and
/// apostrophes doubled, so that operators and quotes in it are only text.
QString LexemaTexto(const QString &palabra);

}  // namespace q9::indice
