#include "labels/ui/instalacion.h"

namespace q9::labels::ui {

void InstalarEtiquetas() {}

}  // namespace q9::labels::ui
