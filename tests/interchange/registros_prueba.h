// ISO 2709 records built byte by byte for the reader's tests.
#pragma once

#include <QByteArray>
#include <QList>

namespace q9::pruebas::marc {

struct Campo {
    QByteArray tag;
    QByteArray datos;  // without the field terminator
};

/// One record: leader with `lider0509` at positions 05-09, directory, fields, terminators.
inline QByteArray RegistroISO(const QByteArray &lider0509, const QList<Campo> &campos)
{
    QByteArray dir, datos;
    for (const Campo &c : campos) {
        dir += c.tag + QByteArray::number(c.datos.size() + 1).rightJustified(4, '0')
               + QByteArray::number(datos.size()).rightJustified(5, '0');
        datos += c.datos + '\x1E';
    }
    dir += '\x1E';
    datos += '\x1D';
    const qsizetype base = 24 + dir.size();
    return QByteArray::number(base + datos.size()).rightJustified(5, '0') + lider0509 + "22"
           + QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + datos;
}

/// A field as a writer leaves it, faults included.
struct CampoCrudo {
    QByteArray tag;
    QByteArray bytes;    // as they stand in the data area, its terminator included where it has one
    qint64 largo = -1;   // the directory's length; -1 for the bytes'
    qint64 inicio = -1;  // the directory's starting position; -1 for where the bytes stand
};

/// A record of fields laid one after another, each directory entry as given. Past 99,999
/// bytes, as writers leave such a record: "99999" for its length and each position cut to
/// its last five digits.
inline QByteArray RegistroCrudo(const QByteArray &lider0509, const QList<CampoCrudo> &campos)
{
    QByteArray dir, datos;
    for (const CampoCrudo &c : campos) {
        const qint64 largo = c.largo >= 0 ? c.largo : c.bytes.size();
        const qint64 inicio = c.inicio >= 0 ? c.inicio : datos.size();
        dir += c.tag + QByteArray::number(largo).rightJustified(4, '0')
               + QByteArray::number(inicio % 100000).rightJustified(5, '0');
        datos += c.bytes;
    }
    dir += '\x1E';
    datos += '\x1D';
    const qsizetype base = 24 + dir.size();
    return QByteArray::number(qMin<qsizetype>(base + datos.size(), 99999)).rightJustified(5, '0') + lider0509 + "22"
           + QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + datos;
}

}  // namespace q9::pruebas::marc
