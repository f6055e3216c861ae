/// What the label window's logic files share and nothing else uses.
#pragma once

#include <QString>

namespace q9::labels::detail {

/// The most cells a sheet may have (its count is a 16-bit number).
constexpr qint32 MaximoEtiquetas = 32767;

/// A column or row count: a number (its absolute value with `absoluta`) rounded to a whole
/// number from 1 to 32767.
bool LeerCuenta(const QString &texto, bool absoluta, qint32 &n);
/// Both counts valid and their product within 32767.
bool CuentasValidas(const QString &columnas, const QString &renglones, bool absolutas, qint32 &c, qint32 &r);

inline QString MensajeCuentas()
{
    return QStringLiteral("Los renglones y columnas deben ser números enteros mayores que cero (máximo 32767 "
                          "etiquetas por hoja).");
}

inline QString TituloVentana() { return QStringLiteral("Impresión de etiquetas"); }

}  // namespace q9::labels::detail
