/// The general settings that the settings window edits.
#pragma once

#include <QString>

namespace q9::shell {

/// Writes WORD, INSTITUCION and BIBLIOTECA (trimmed) and reloads the whole configuration.
/// True only when every write succeeded; `error` then is empty, else it names each failure.
bool GuardarConfiguracionesGenerales(bool usarWord, const QString &institucion, const QString &biblioteca,
                                     QString &error);

/// The main bar's institution line after a save: institution and library, " ~ " read as " ".
QString TextoInstitucionBarra();

}  // namespace q9::shell
