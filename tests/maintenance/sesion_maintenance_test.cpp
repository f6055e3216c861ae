#include "maintenance/sesion_maintenance.h"

#include "core/sesion.h"

#include <gtest/gtest.h>

namespace q9::maintenance {
namespace {

// The program's one reset puts the catalogue and purge values back to their start.
TEST(SesionMaintenance, ElReinicioDelProgramaLaVacia)
{
    auto &s = sesionMaintenance();
    s.ClaveSeleccionada = QStringLiteral("12");
    s.AccionDepuracion = 0;
    s.IdBibliotecaDepuracion = 7;
    core::ReiniciarSesion();
    EXPECT_TRUE(sesionMaintenance().ClaveSeleccionada.isEmpty());
    EXPECT_EQ(sesionMaintenance().AccionDepuracion, 1);
    EXPECT_EQ(sesionMaintenance().IdBibliotecaDepuracion, -1);
}

}  // namespace
}  // namespace q9::maintenance
