#include "interchange/importacion_qrv.h"

namespace q9::interchange {

ResultadoImportacionQRV ImportaArchivoQRV(const OpcionesImportacionQRV &, const EnlacesImportacionQRV &) { return {}; }

}  // namespace q9::interchange
