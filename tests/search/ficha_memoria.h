// Records built in memory for the document tests: tag rows and copies as a load gives them.
#pragma once

#include "records/ficha.h"

#include "support/qt_gtest.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace q9::pruebas {

struct FilaTag {
    int tag;
    const char *subcampo;
    const char *datos;
    QVariant ind1 = QStringLiteral("#");
    QVariant ind2 = QStringLiteral("#");
    int jerarquia = 1;
    int posicion = 0;  // 0: one past the row before when it has the same tag and occurrence, else 1
};

inline records::Arreglo2D TablaTags(const std::vector<FilaTag> &filas)
{
    records::Arreglo2D a = records::Arreglo2D::Tabla(8, int(filas.size()));
    for (int i = 0; i < int(filas.size()); ++i) {
        const FilaTag &f = filas[i];
        a[records::EtqInd1][i] = f.ind1;
        a[records::EtqInd2][i] = f.ind2;
        a[records::EtqTag][i] = f.tag;
        a[records::EtqSubcampo][i] = QString::fromUtf8(f.subcampo);
        a[records::EtqDatos][i] = QString::fromUtf8(f.datos);
        a[records::EtqContenido][i] = QString::fromUtf8(f.datos);
        a[records::EtqJerarquia][i] = f.jerarquia;
        const bool sigue = i > 0 && filas[i - 1].tag == f.tag && filas[i - 1].jerarquia == f.jerarquia;
        a[records::EtqPosicion][i] = f.posicion > 0 ? f.posicion
                                     : sigue        ? a[records::EtqPosicion][i - 1].toInt() + 1
                                                    : 1;
    }
    return a;
}

/// A copies table: one row per copy, each a map of column to value (others Null).
inline records::Arreglo2D TablaEjemplares(int columnas, const std::vector<std::vector<std::pair<int, QVariant>>> &filas)
{
    records::Arreglo2D a = records::Arreglo2D::Tabla(columnas, int(filas.size()));
    for (int r = 0; r < int(filas.size()); ++r)
        for (const auto &[c, v] : filas[r])
            a[c][r] = v;
    return a;
}

/// The lines of a document, without their CR LF.
inline QStringList Lineas(const QString &xml) { return xml.split(QStringLiteral("\r\n")); }

}  // namespace q9::pruebas
