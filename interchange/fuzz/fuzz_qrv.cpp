// libFuzzer entry: any bytes as a QRV file: counted, its version tested, each record read
// to its internal string and capture date, and skipped as a range.
#include "core/codificacion.h"
#include "interchange/qrv.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace q9::interchange;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    const qint32 total = CuentaRegistrosQRV(b);
    const QString texto = q9::core::DesdeWindows1252(bytes);
    CuentaRegistrosQRV(texto);
    const bool version9 = VerificaVersionQRV(texto.left(50));
    LectorQRV lector(b, version9);
    for (;;) {
        const LectorQRV::Evento e = lector.Siguiente();
        if (e == LectorQRV::Evento::Fin || e == LectorQRV::Evento::ErrorLectura)
            break;
        const RegistroQRV &r = lector.registro();
        if (e == LectorQRV::Evento::Registro) {
            CadenaMARCdeQRV(r, version9);
            FechaCapturaQRV(r.fechaCaptura);
            AcentosWin(r.ejemplares);
        }
    }
    // Skipping as a range does: never past the end.
    b.seek(0);
    LectorQRV salto(b, version9);
    salto.Saltar(total / 2 + 1);
    return 0;
}
