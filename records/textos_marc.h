/// Text helpers of MARC field texts shared by the record store and the views: the plain
/// words of a text with "^x" subfield codes, and Roman numerals.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::records {

/// The plain words of a field text with "^x" codes; the argument receives the result too.
/// In a text that starts with a code, "^^" is a caret of the data.
QString LimpiaCodigosSubcampo(QString &texto);
/// A field text without its linkage and control subfields ($0, $1, $4, $5, $6, $8: record
/// numbers, URIs, relator codes, linkage, field links), which are no words of a heading or
/// title; the other subfields stay with their marks.
QString SinSubcamposDeControl(const QString &texto);
/// The data of a field text's subfield a (the first), without its mark; a text that does not
/// start with a mark holds its $a up to its first mark. Empty when it has none.
QString SubcampoA(const QString &texto);

/// Whether a tag is a control field (001 to 009): its data has no subfields, and a "^" in
/// it is a character like any other.
inline bool EsCampoControl(int tag) { return tag >= 1 && tag <= 9; }
/// The data of a subfield as a text with "^x" marks carries it: each "^" doubled, so that
/// it is not read as a mark. Readers take "^^" back as one "^".
QString DuplicaCircunflejos(QString datos);
/// Where the subfield marks of a field text stand: each "^" that is not half of a "^^"
/// (a caret of the data), read from the left.
QVector<qsizetype> MarcasSubcampo(const QString &texto);
/// The data of a piece without marks: each "^^" one caret.
QString SinDuplicados(QString datos);

/// A "¦" of a field's text inside an internal record string, where "¦" parts the fields:
/// a Unicode noncharacter, which no record's text holds.
inline constexpr char16_t SeparadorEnTexto = u'\uFDD0';
/// A field's text (its tag too) made fit for a record string: each "¦" as SeparadorEnTexto.
QString ProtegeSeparador(QString texto);
/// A field's text cut out of a record string: each SeparadorEnTexto a "¦" again.
QString RestauraSeparador(QString texto);
/// Where the first mark "^" + `codigo` stands at or after `desde`; -1 when there is none.
qsizetype PosicionMarca(const QString &texto, QChar codigo, qsizetype desde = 0,
                        Qt::CaseSensitivity cs = Qt::CaseSensitive);
/// The text cut at each mark "^" + `codigo`, the marks left out, as QString::split does;
/// a "^^" is data and never cuts.
QStringList CortaEnMarca(const QString &texto, QChar codigo, Qt::CaseSensitivity cs = Qt::CaseSensitive);

/// Whether a text holds a word: a letter or a digit of any script.
bool TienePalabras(QStringView texto);

/// The value of a Roman numeral; -1 for a blank text, one that does not begin with a
/// numeral letter, or a value beyond 32767.
qint16 RomanoANumero(const QString &texto);

}  // namespace q9::records
