#include "labels/codigo39.h"

namespace q9::labels {

QString PatronCodigo39(const QString &)
{
    return {};
}

ErrorEtiqueta DibujaCodigo39(SuperficieEtiqueta &, const QString &, qint32 &, qint32, qint32, qint32)
{
    return {};
}

}  // namespace q9::labels
