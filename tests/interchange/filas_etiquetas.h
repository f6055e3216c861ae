// Tag rows of a record built in memory, as the record store loads them.
#pragma once

#include "records/ficha.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace q9::pruebas::marc {

struct Fila {
    int tag;
    QString subcampo;
    QString datos;
    QVariant ind1;
    QVariant ind2;
    int jerarquia = 1;
    int posicion = 1;
};

/// The tag array of the rows, `datos` in both text columns.
inline records::Arreglo2D tabla(const QList<Fila> &filas)
{
    records::Arreglo2D a = records::Arreglo2D::Tabla(8, static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const Fila &f = filas[i];
        a[records::EtqInd1][i] = f.ind1;
        a[records::EtqInd2][i] = f.ind2;
        a[records::EtqTag][i] = f.tag;
        a[records::EtqSubcampo][i] = f.subcampo;
        a[records::EtqDatos][i] = f.datos;
        a[records::EtqContenido][i] = f.datos;
        a[records::EtqJerarquia][i] = f.jerarquia;
        a[records::EtqPosicion][i] = f.posicion;
    }
    return a;
}

}  // namespace q9::pruebas::marc
