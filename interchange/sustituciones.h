/// Characters that an export's code page cannot hold, written as "?": gathered per record,
/// named in the export's log and counted in its result box.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::interchange {

/// The characters of one record written as "?".
struct Sustituciones {
    qint32 cuenta = 0;
    QStringList caracteres;  // each one once, in order of first appearance

    /// One character (one UTF-16 unit, or a surrogate pair) written as "?".
    void Anota(QStringView caracter);
};

/// The log line of record `numero` written with substitutions: how many, and which (the
/// first twenty; a control character or a lone surrogate by its code), with the name of
/// the file's code page.
QString TextoSustituciones(const QString &numero, const Sustituciones &s, const QString &codigoPagina);

/// What the result box adds when `fichas` records were written with substitutions: a line
/// of its own after the summary; empty when there were none.
QString TextoFichasSustituidas(qint32 fichas);

}  // namespace q9::interchange
