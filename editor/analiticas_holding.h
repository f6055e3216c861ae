/// Issue holdings for the analytics of a copy: finding or adding a holding, and giving a
/// copy of material other than a serial an issue holding of its own.
#pragma once

#include <QString>

namespace q9::editor {

/// Gives copy `no_adqui` of record `idficha` the holding of its tomo (year), volumen
/// (volume) and ejemplar (number) and marks it as a special analytic, in one transaction.
/// `tomo` and `volumen` must be whole numbers and `ejemplar` one or empty; otherwise
/// nothing is written and `datosInvalidos` is set. The holding id, or -1 with `error`.
struct HoldingEjemplar {
    qint32 idholding = -1;
    bool datosInvalidos = false;
    QString error;
};
HoldingEjemplar AsignaHoldingEjemplar(qint32 idbiblioteca, qint32 idficha, const QString &no_adqui, const QString &tomo,
                                      const QString &volumen, const QString &ejemplar);

/// The message shown when the copy's tomo, volume or number is not a number.
QString MensajeDatosHoldingInvalidos(const QString &no_adqui, const QString &tomo, const QString &volumen,
                                     const QString &ejemplar);

}  // namespace q9::editor
