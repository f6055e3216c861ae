// libFuzzer entry: any bytes as a QRV file: counted, its version tested, each record read
// to its internal string and capture date, and skipped as a range. The same bytes read
// again in small pieces must give the same records: lines then cross the reader's blocks.
#include "core/codificacion.h"
#include "interchange/qrv.h"

#include <QBuffer>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A file that hands out at most `trozo` bytes per read.
class Trozos : public QIODevice {
public:
    Trozos(const QByteArray &datos, qint64 trozo) : m_datos(datos), m_trozo(trozo)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_datos.size(); }

protected:
    qint64 readData(char *destino, qint64 maximo) override
    {
        const qint64 n = std::min({maximo, m_trozo, m_datos.size() - pos()});
        std::memcpy(destino, m_datos.constData() + pos(), static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_datos;
    qint64 m_trozo;
};

struct Leido {
    int evento;
    q9::interchange::RegistroQRV registro;
};

QList<Leido> leeTodo(QIODevice &archivo, bool version9)
{
    using namespace q9::interchange;
    QList<Leido> r;
    LectorQRV lector(archivo, version9);
    for (;;) {
        const LectorQRV::Evento e = lector.Siguiente();
        r.append({static_cast<int>(e), lector.registro()});
        if (e == LectorQRV::Evento::Fin || e == LectorQRV::Evento::ErrorLectura)
            return r;
        if (e == LectorQRV::Evento::Registro) {
            CadenaMARCdeQRV(lector.registro(), version9);
            FechaCapturaQRV(lector.registro().fechaCaptura);
            AcentosWin(lector.registro().ejemplares);
        }
    }
}

bool iguales(const q9::interchange::RegistroQRV &a, const q9::interchange::RegistroQRV &b)
{
    return a.posicion == b.posicion && a.desplazamiento == b.desplazamiento && a.datosFijos == b.datosFijos
           && a.tags == b.tags && a.ejemplares == b.ejemplares && a.numero == b.numero
           && a.fechaCaptura == b.fechaCaptura && a.idtipomaterial == b.idtipomaterial && a.danado == b.danado;
}

}  // namespace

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
    const QList<Leido> entero = leeTodo(b, version9);

    Trozos t(bytes, 1 + (size > 0 ? data[0] % 13 : 0));
    if (CuentaRegistrosQRV(t) != total)
        std::abort();
    const QList<Leido> partido = leeTodo(t, version9);
    if (entero.size() != partido.size())
        std::abort();
    for (qsizetype i = 0; i < entero.size(); ++i)
        if (entero[i].evento != partido[i].evento || !iguales(entero[i].registro, partido[i].registro))
            std::abort();

    // Skipping as a range does: never past the end.
    b.seek(0);
    LectorQRV salto(b, version9);
    salto.Saltar(total / 2 + 1);
    return 0;
}
