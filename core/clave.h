/// Scrambling of the analysts' rights strings (repeating-key XOR written as hex).
#pragma once

#include <QString>

namespace q9::core {

/// The two 8-character keys. Settings (QSettings "Seguridad/ClaveCodificacion1" and
/// "…2", or the environment Q9_CLAVE1/Q9_CLAVE2) override the built-in defaults.
QString PrimeraClaveCodificacion();
QString SegundaClaveCodificacion();

/// Empty `error` on success; on failure the result is empty and `error` says why.
QString CodificaClave(const QString &texto, QString *error = nullptr);
QString DecodificaClave(const QString &texto, QString *error = nullptr);

}  // namespace q9::core
