// libFuzzer entry: any bytes as a report definition, read by every reader. Each reader must
// return, and what it fills must hold together: shares between 0 and 100 that add up to at
// most 100, one type and width per column, status rows of one width, a default page that
// is a filled slot.
#include "core/xml.h"
#include "reports/definicion_reporte.h"
#include "reports/sesion_reports.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace q9::reports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    q9::core::DocumentoXML doc;
    if (!doc.Cargar(QString::fromUtf8(reinterpret_cast<const char *>(datos), qsizetype(largo))))
        return 0;
    ValidarEsquemaReporte(doc);
    LeerInfoReporte(doc, QStringLiteral("titulo"));
    LeerSentenciaSQL(doc);
    qint32 impar = -2, par = -2;
    const int colores = LeerColores(doc, impar, par);
    if (colores < -1 || impar < -2 || par < -2 || impar > 0xFFFFFF || par > 0xFFFFFF)
        std::abort();

    SesionReports &s = sesionReports();
    for (const bool parametros : {false, true}) {
        QString grave;
        if (LeerCamposReporte(doc, parametros, &grave)) {
            const int n = int(s.RepAliasCampos.size());
            if (s.RepTiposCampos.size() != n || s.RepAnchosCampos.size() != n || s.RepPorcentajesCampos.size() != n)
                std::abort();
            // Shares of negative widths may go below 0 or past 100; of positive ones they may not.
            bool positivos = true;
            for (const qint32 a : s.RepAnchosCampos)
                positivos = positivos && a >= 0;
            long long suma = 0;
            for (const qint32 p : s.RepPorcentajesCampos) {
                if (positivos && (p < 0 || p > 100))
                    std::abort();
                suma += p;
            }
            if (positivos && suma > 100)
                std::abort();
        } else if (!parametros && !grave.isEmpty()) {
            std::abort();
        }
    }
    LeerFiltros(doc);
    if (s.RepTiposFiltros.size() != s.RepAliasFiltros.size())
        std::abort();
    const int pagina = LeerPaginado(doc);
    if (pagina >= 0 && (pagina >= s.RepPaginas.size() || s.RepPaginas[pagina].isEmpty()))
        std::abort();
    if (LeerCamposBoolean(doc))
        for (const QStringList &fila : s.RepCamposBoolean)
            if (fila.size() != 3)
                std::abort();
    if (LeerCamposStatus(doc))
        for (const QStringList &fila : s.RepCamposStatus)
            if (fila.size() != s.RepCamposStatus.first().size() || fila.size() % 2 != 1)
                std::abort();
    ReiniciarSesionReports();
    return 0;
}
