// ISO 2709 records built byte by byte for the reader's tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace q9::pruebas::marc {

struct Campo {
    QByteArray tag;
    QByteArray datos;  // without the field terminator
};

/// A small book record (001, 005, 245, 500, 650) that the reader's damage tests take apart.
inline const QList<Campo> &CamposLibro()
{
    static const QList<Campo> campos = {{"001", "A1"},
                                        {"005", "20200101123456.0"},
                                        {"245", "10\x1F"
                                                "aTitulo de la obra /\x1F"
                                                "cAutor."},
                                        {"500", "  \x1F"
                                                "aNota que sigue al titulo."},
                                        {"650", " 0\x1F"
                                                "aPruebas."}};
    return campos;
}

/// A record whose 500 ends in a subfield of its own ("xy" then $b), for entries that begin
/// inside it.
inline const QList<Campo> &CamposNotaConSubcampo()
{
    static const QList<Campo> campos = {{"001", "A1"},
                                        {"245", "10\x1F"
                                                "aTitulo."},
                                        {"500", "  \x1F"
                                                "xy\x1F"
                                                "bNota."},
                                        {"650", " 0\x1F"
                                                "aPruebas."}};
    return campos;
}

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

/// The characters a writer that counts UTF-8 characters counts in `t`: each UTF-8 letter one,
/// and each byte that is not part of well-formed UTF-8 (a letter of another coding) one of
/// its own.
inline qint64 CaracteresEscritos(const QByteArray &t) { return QString::fromUtf8(t).toUcs4().size(); }

/// The record of `campos` laid one after another, its directory (and, with `lider`, its
/// leader's record length) counting characters (CaracteresEscritos) rather than bytes; a
/// field's length given in `largo` is kept.
inline QByteArray EnCaracteres(const QByteArray &lider0509, QList<CampoCrudo> campos, bool lider = false)
{
    qint64 cuenta = 0;
    for (CampoCrudo &c : campos) {
        if (c.largo < 0)
            c.largo = CaracteresEscritos(c.bytes);
        c.inicio = cuenta;
        cuenta += c.largo;
    }
    QByteArray r = RegistroCrudo(lider0509, campos);
    if (lider)
        r.replace(0, 5, QByteArray::number(CaracteresEscritos(r)).rightJustified(5, '0'));
    return r;
}

}  // namespace q9::pruebas::marc
