#include "interchange/exportacion_qrv.h"

namespace q9::interchange {

ResultadoExportacionQRV ExportacionQRV::Ejecutar(const ParametrosExportacionQRV &) { return {}; }

}  // namespace q9::interchange
