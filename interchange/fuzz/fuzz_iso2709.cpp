// libFuzzer entry: any bytes through the ISO 2709 reader, each record to its internal
// string and its tag vector.
#include "interchange/cadena_marc.h"
#include "interchange/iso2709.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace q9::interchange;
    Archivo archivo;
    QString mensaje;
    bool completo = true;
    const QByteArray texto(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!archivo.ProcesarArchivo(mensaje, completo, texto))
        return 0;
    for (qint32 i = 0; i <= archivo.NumeroRegistros(); ++i) {
        QString cadena = archivo.GeneraEtiquetasMARC(i, mensaje);
        RellenaVectorMARC(cadena, false);
        QString antigua = cadena;
        RellenaVectorMARC(antigua, true);
    }
    return 0;
}
