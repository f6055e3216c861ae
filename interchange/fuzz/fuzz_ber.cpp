// libFuzzer entry: any bytes as a Z39.50 reply: the completeness test, the decoding of the
// three replies and the display string of the record that comes out.
#include "interchange/ber.h"
#include "interchange/z3950.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace q9::interchange;
    const QByteArray respuesta(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype largo = 0;
    if (ber::ElementoCompleto(respuesta, largo) != ber::Lectura::Completa)
        largo = respuesta.size();
    const QByteArray pdu = respuesta.left(largo);
    ber::InicioAceptado(pdu);
    ber::Diagnostico diagnostico;
    ber::ResultadoBusqueda(pdu, diagnostico);
    diagnostico.Descripcion();
    QByteArray registro;
    if (ber::RegistroPresentado(pdu, registro, diagnostico) != ber::Presentacion::Registro)
        registro = respuesta;  // the bytes themselves as a record
    RegistroIsoLegible(registro);
    const QString vista = CadenaVistaZ(registro);
    PrimerContenidoTags(QStringLiteral("050082090"), vista);
    PrimerContenidoTags(QStringLiteral("100110111700130240"), vista);
    return 0;
}
