#include "maintenance/depuracion.h"

#include "core/configuracion.h"

namespace q9::maintenance {

bool EsSedeCentral()
{
    bool hay = false;
    const QString sede = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_CVEUSUARIO"), hay).trimmed();
    return hay && !sede.isEmpty() && core::config().ClaveInstitucion.trimmed() == sede;
}

qint32 EliminarEjemp(FilasDepuracion &, const ProgresoDepuracion &, bool) { return 0; }

qint32 EliminarFichas(FilasDepuracion &, const ProgresoDepuracion &) { return 0; }

void MarcarItemsPorNumADQUI(FilasDepuracion &lista, const QString &numAdqui, bool seleccionado)
{
    for (int i = 0; i < lista.Cuenta(); ++i) {
        if (lista.Celda(i, 4) == numAdqui) {
            lista.Marcar(i, seleccionado);
            return;
        }
    }
}

}  // namespace q9::maintenance
