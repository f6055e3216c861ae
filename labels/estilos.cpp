#include "labels/estilos.h"

namespace q9::labels {

qint32 BuscaEspacio(const QString &, const QString &)
{
    return 0;
}

QString RutinaEstilo(int estilo)
{
    return QStringLiteral("ImprimirEtiquetaEstilo%1").arg(estilo);
}

QString TituloEstilo(int)
{
    return {};
}

ErrorEtiqueta ImprimirEtiqueta(const CeldaEtiqueta &, SuperficieEtiqueta &, qint32, qint32, qint32, qint32, double,
                               const QString &)
{
    return {};
}

QString MensajeErrorEstilo(const ErrorEtiqueta &, const QString &, int)
{
    return {};
}

}  // namespace q9::labels
