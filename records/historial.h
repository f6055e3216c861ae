/// The history of one record: who created it and who changed it last, and when.
#pragma once

#include <QString>

namespace q9::records {

/// The program-wide MetadataFicha: the shown record's history.
struct MetadatosFicha {
    qint32 idficha = 0;
    qint32 ficha_no = 0;
    qint32 idbiblioteca = 0;
    qint16 idtipomaterial = 0;
    QString tipoficha = QStringLiteral("- - -");
    QString fechacaptura = QStringLiteral("dd/mmm/yyyy hh:mm:ss");
    QString fechalastmod = QStringLiteral("dd/mmm/yyyy hh:mm:ss");
    QString estatus = QStringLiteral("- - -");
    QString analistaorig = QStringLiteral(" - - - ");
    QString analistamod = QStringLiteral(" - - - ");
};

/// Fills MetadataFicha from the activity log and the record's row: -1 found, 0 not found
/// or failure (then `mensajeError` says why).
qint16 CargaMetadataFicha(qint32 idficha, QString &mensajeError);

}  // namespace q9::records
