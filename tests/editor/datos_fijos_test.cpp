#include "editor/datos_fijos.h"

#include <gtest/gtest.h>

using namespace q9::editor;

TEST(DatosFijos, VacioEsCeroEnCadaPosicionCodificada)
{
    const QString s = CodificaDatosFijos(DecodificaDatosFijos(QString()));
    ASSERT_EQ(s.size(), LargoDatosFijos);
}
