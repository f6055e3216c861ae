/// The worksheet definition of one capture format, cut out of the tag dictionary.
#pragma once

#include <QString>

namespace q9::search {

/// The entry that stands for tag 240 in an analytic's worksheet.
inline const QString Captura240Analitica =
    QStringLiteral("<captura><numero>240</numero><mensaje>Vol., Núm. (Año), Págs.</mensaje><ayuda/><ejemplo/><lineas>1 "
                   "</lineas></captura>");

/// The dictionary's look and its entries for the comma-separated `etiquetas`, in list
/// order. Only the first entry is taken untrimmed. With `ParaRevistas`, tag 240 is the
/// analytic's entry unless ANA_UPDATE_TAG773v2 is "1". A dictionary that does not parse
/// gives the declaration line alone.
QString GeneraXMLFormatoCaptura(const QString &etiquetas, bool ParaRevistas);

}  // namespace q9::search
