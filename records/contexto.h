/// The cataloguer's working context: copies assigned to the analyst and the host serial
/// of the analytics being edited.
#pragma once

#include <QString>
#include <QVector>

namespace q9::records {

/// One element of EjemplaresAsignados.
struct EjemplarAsignado {
    qint32 idejemplar = 0;
    qint32 iditem = 0;
    QString numadqui;
    QString origen;
    qint32 idbiblioteca = 0;
    qint32 idescuela = 0;
};

/// The program-wide DatosRevista (values of LimpiaDatosRevista).
struct ContextoRevista {
    qint32 idholding = -1;
    qint32 idbiblioteca = -1;
    qint32 anio = 0;
    qint32 vol = 0;
    qint32 num = 0;
    QString titulo = QStringLiteral("[n.d.]");
    QString editorial = QStringLiteral("[n.d.]");
    QString clasificacion = QStringLiteral("[sin clasif]");
    QString ISSN = QStringLiteral("[sin ISSN]");
    QString fechacaptura = QStringLiteral("dd/mmm/yyyy");
};

/// Fills EjemplaresAsignados (elements 1 to n) with the copies received, assigned to the
/// current analyst and not yet in a record. n; -1 none; -2 the query failed; -3 other error.
qint32 GetEjemplaresAsignados();

/// Resets DatosRevista.
void LimpiaDatosRevista();

}  // namespace q9::records
