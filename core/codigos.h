/// Codes the program tests by value: its own module type and the material types whose
/// records take a shape of their own.
#pragma once

namespace q9::core {

/// Module type of this program, the cataloguing module: the position of its digit in the
/// module rights and the module written to the activity log.
inline constexpr int ModuloAnalisis = 5;

/// Material type of a serial (catalogos.tiposmateriales): its copies are issues, its
/// record kind is 'R'.
inline constexpr int TipoMaterialRevista = 15;
/// Material type of an analytic of a serial issue: it hangs from the issue through
/// idholding, its record kind is 'A'.
inline constexpr int TipoMaterialAnalitica = 16;

}  // namespace q9::core
