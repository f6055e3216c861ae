/// One-query look-ups on records and material types.
#pragma once

#include <QString>

namespace q9::records {

/// Analytic records hanging from the issues of serial `idficha`; 0 when none or the
/// query fails.
qint32 CuentaAnaliticasRevista(qint32 idficha);

/// The trimmed name of a material type, or "*No identificado*".
QString GetNombreTipoMaterial(qint32 idtipomaterial);

}  // namespace q9::records
