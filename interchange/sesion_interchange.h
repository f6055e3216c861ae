/// Program-wide values of record interchange, under the names the program uses for them.
#pragma once

#include <QString>
#include <QVector>

namespace q9::interchange {

/// One element of the tag vector.
struct EtiquetaVectorMARC {
    qint16 tag = 0;                              // 1 for 001, 245 for 245; 0 unfilled
    QString indicadores = QStringLiteral("  ");  // always two characters, "#" for blank
    QString contenido;
};

struct SesionInterchange {
    /// Fields of the last record cut by RellenaVectorMARC; element 0 is the header.
    QVector<EtiquetaVectorMARC> VectorMARC{EtiquetaVectorMARC{}};
    /// Export settings the ISO export window sets and the writer reads.
    QString CaracterIndicadorNulo;
    QString DelimitadorSubcampoISO = QStringLiteral("\x1F");
    QString TerminadorCampoISO = QStringLiteral("\x1E");
    QString TerminadorRegistroISO = QStringLiteral("\x1D");
};

SesionInterchange &sesionInterchange();
/// Puts every value of record interchange back to its start value.
void ReiniciarSesionInterchange();

inline QVector<EtiquetaVectorMARC> &VectorMARC() { return sesionInterchange().VectorMARC; }

}  // namespace q9::interchange
