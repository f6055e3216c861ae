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

}  // namespace q9::pruebas::marc
