/// The MARC assistant: subfield codes and ISBD punctuation put into a field's text as
/// the cataloguer types it, and its two companions for indicators and headings.
#pragma once

#include <QString>

namespace q9::records {

/// Rewrites `Texto` in place by the rule of `Tag` (decimal text without leading zeros:
/// "20", "50", "82", "245", "250", "260", "300", "490", "856", others by lines). Does
/// nothing for a user listed in configuration value MARC_ASSIST_OFF as "|login|".
void AsistenteMARC(QString &Tag, QString &Texto, QString &TextoAntes, QString &TextoDespues);

/// Every blank, "/", "\", "*", "_", "?" and "^" of an indicator text becomes "#".
QString NormalizaIndicadores(const QString &Tag, QString &Indicadores);

/// A heading or 856 text split into lines, each beginning with a subfield code.
QString FormateaSubcampos(const QString &Texto);

}  // namespace q9::records
