/*
 * Builds the Z39.50 error text and shows it through the shared dialogs, keeping the wording apart
 * from the display.
 */
#include "interchange/errores_z3950.h"

#include "core/dialogos.h"

namespace q9::interchange {

QString TextoErrorZ3950(qint64 numero, const QString &descripcion, const QString &procedimiento,
                        const QString &formulario, int linea)
{
    // All values go in through one arg call, so a "%1" inside the description is not replaced.
    return QStringLiteral("Error número \"%1\" ( \"%2\") en el Procedimiento \"%3\" del \"Formulario %4\" en la "
                          "línea número \"%5\"")
        .arg(QString::number(numero), descripcion, procedimiento, formulario, QString::number(linea));
}

void MensajeErrorZ3950(qint64 numero, const QString &descripcion, const QString &procedimiento,
                       const QString &formulario, int linea)
{
    core::dialogos().Mensaje(TextoErrorZ3950(numero, descripcion, procedimiento, formulario, linea));
}

}  // namespace q9::interchange
