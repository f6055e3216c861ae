/// Where each label of a sheet goes on the printed page, in twips.
#pragma once

#include "labels/superficie.h"

#include <QString>
#include <QVector>

namespace q9::labels {

/// The page settings as the window holds them, and the printer's printable area in twips.
struct ParametrosPagina {
    QString M1, M2, M3, M4;  // top, bottom, left, right margins, mm
    QString txtSep;          // gap between columns, mm
    qint32 NumColumnas = 3;
    qint32 NumRenglones = 10;
    double anchoImprimible = 0;
    double altoImprimible = 0;
};

/// One cell's place: its outline (x1, y1)-(x2, y2) and the box its style draws in.
struct CajaCelda {
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    qint32 izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
};

struct PaginaEtiquetas {
    qint32 T = 0, B = 0, L = 0, R = 0;  // margins in twips
    qint32 pad = 0, sep = 0;            // inner margin, column gap
    qint32 W = 0, H = 0;                // usable width and height
    qint32 lw = 0;                      // label width
    qint32 xEstampa = 0, yEstampa = 0;  // the date stamp's position
    QVector<CajaCelda> celdas;          // every cell, index 0 to cells - 1
    ErrorEtiqueta error;                // a usable size beyond 16 bits: error 6
};

/// Millimetres (the leading number of `texto`) to twips, rounded half to even.
qint32 MilimetrosATwips(const QString &texto);

/// The page arithmetic of a sheet on a printer with the given printable area.
PaginaEtiquetas CalcularPagina(const ParametrosPagina &p);

}  // namespace q9::labels
