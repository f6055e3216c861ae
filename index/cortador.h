/// The word cutter: turns the tag rows of one record into rows of the word index.
#pragma once

#include <QString>
#include <QVector>

#include <limits>

namespace q9::indice {

/// A numeric column that read as NULL.
inline constexpr qint64 Nulo = std::numeric_limits<qint64>::min();

/// One tag row of a record as the run reads it.
struct FilaEtiqueta {
    qint64 idficha = Nulo;
    qint64 ficha_no = Nulo;
    qint64 idbiblioteca = Nulo;
    qint64 idtipomaterial = Nulo;
    qint64 numetiqueta = Nulo;
    QChar subcampo = QLatin1Char(' ');
    QString palabra;  // the row's display text
};

/// One row of indizados.palabras.
struct FilaPalabra {
    qint64 idficha = Nulo;
    qint64 ficha_no = Nulo;
    qint64 idbiblioteca = Nulo;
    QString palabra;
    qint64 campo = Nulo;
    QChar subcampo = QLatin1Char(' ');
    int tipo = 0;
    qint64 tipomat = Nulo;
    int poscampo = 0;
    int posficha = 0;
};

/// The 43 separator characters, in their order (blank and plus twice).
const QString &SeparadoresIndice();
/// 1-based position of the first character of `cadena` found in `separa`; length + 1
/// when there is none; 0 for an empty text.
int Token(const QString &cadena, const QString &separa);
/// The accent folding and upper-casing of a row's text (in composed form, from its small
/// letters), CR LF joined by a blank: the one form of an index word, which the search
/// gives typed words too.
QString PlegarTexto(const QString &texto);
/// The word class of a tag (0 for the tags no class lists).
int ClasePalabra(qint64 campo);
/// Cuts one record's rows, in their order, into word rows; the record-number row comes
/// last. An empty input gives no rows.
QVector<FilaPalabra> CortarFicha(const QVector<FilaEtiqueta> &filas);
/// The INSERT statement of one word row, ending in CR LF.
QString SentenciaInsert(const FilaPalabra &fila, const QString &codAccesible = QStringLiteral("3"));
/// The word as the statement stores it (NUL removed, blanks trimmed): what a bulk load
/// writes so that both roads store the same text.
QString PalabraAlmacenada(const QString &palabra);

/// Longest stored word, most tokens taken from one row.
inline constexpr int LargoPalabra = 30;
inline constexpr int TokensPorFila = 1000;

}  // namespace q9::indice
