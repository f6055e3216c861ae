#include "records/grabar_etiquetas_lote.h"

#include "records/grabar_etiquetas.h"

namespace q9::records {

long procesayGrabaTagsLote(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas, bool &SinSeparar,
                           QString &error)
{
    long fallidas = 0;
    for (const EtiquetaPorGrabar &e : etiquetas)
        fallidas += procesayGrabaTags(ficha, e.etiqueta, e.indicadores, e.valor, SinSeparar);
    error = fallidas > 0 ? QStringLiteral("Se detectaron ") + QString::number(fallidas)
                               + QStringLiteral(" errores al actualizar etiquetar MARC")
                         : QString();
    return fallidas;
}

}  // namespace q9::records
