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

/// `texto` in a single-byte code page: `byte(u)` gives each UTF-16 unit's byte, or -1 when
/// the page lacks it. Such a character (a surrogate pair is one) is written "?" and noted in
/// `sustituidos` when given.
template <class Byte> QByteArray BytesConSustitucion(QStringView texto, Byte &&byte, Sustituciones *sustituidos)
{
    QByteArray b(texto.size(), Qt::Uninitialized);
    char *p = b.data();
    const qsizetype n = texto.size();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (const int c = byte(texto[i].unicode()); c >= 0) {
            p[k++] = static_cast<char>(c);
            continue;
        }
        const qsizetype largo = texto[i].isHighSurrogate() && i + 1 < n && texto[i + 1].isLowSurrogate() ? 2 : 1;
        if (sustituidos)
            sustituidos->Anota(texto.sliced(i, largo));
        i += largo - 1;
        p[k++] = '?';
    }
    b.resize(k);
    return b;
}

/// The log line of record `numero` written with substitutions: how many, and which (the
/// first twenty; a control character or a lone surrogate by its code), with the name of
/// the file's code page.
QString TextoSustituciones(const QString &numero, const Sustituciones &s, const QString &codigoPagina);

/// What the result box adds when `fichas` records were written with substitutions: a line
/// of its own after the summary; empty when there were none.
QString TextoFichasSustituidas(qint32 fichas);

}  // namespace q9::interchange
