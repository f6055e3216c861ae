#include "core/conexion.h"

#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::core;

namespace {

class PuntoGuardadoPrueba : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql("CREATE TABLE public.punto (v text)");
    }
    static bool inserta(const QString &v)
    {
        long filas = 0;
        QString e;
        return ExecuteSQLactionParams("INSERT INTO public.punto VALUES ($1)", {v}, filas, e);
    }
    QString filas() { return Valor("SELECT string_agg(v, ',' ORDER BY v) FROM public.punto").toString(); }
};

// A failed statement, an unconfirmed inner guard and work left for after the commit:
// the savepoint takes back only its own part, and the outer transaction still commits.
TEST_F(PuntoGuardadoPrueba, FalloInternoSeDeshaceYLaTransaccionConfirma)
{
    QStringList despues;
    {
        Transaccion t(ConexionBD());
        ASSERT_TRUE(t.Iniciada());
        ASSERT_TRUE(inserta("a"));
        {
            PuntoGuardado p(ConexionBD());
            ASSERT_TRUE(p.Iniciado());
            ASSERT_TRUE(inserta("b"));
            Transaccion::AlConfirmar(ConexionBD(), [&] { despues << "b"; });
            long n = 0;
            QString e;
            EXPECT_FALSE(ExecuteSQLaction("SELECT 1/0", n, e));
            EXPECT_FALSE(p.Confirmar());
            EXPECT_FALSE(p.Error().isEmpty());
        }
        {
            PuntoGuardado p(ConexionBD());
            ASSERT_TRUE(inserta("c"));
            {
                Transaccion interna(ConexionBD());  // ends without Confirmar
                ASSERT_TRUE(inserta("d"));
            }
        }  // destroyed unconfirmed: "c" and "d" go back too
        {
            PuntoGuardado p(ConexionBD());
            ASSERT_TRUE(inserta("e"));
            Transaccion::AlConfirmar(ConexionBD(), [&] { despues << "e"; });
            EXPECT_TRUE(p.Confirmar()) << qPrintable(p.Error());
        }
        ASSERT_TRUE(inserta("f"));
        EXPECT_TRUE(t.Confirmar()) << qPrintable(t.Error());
    }
    EXPECT_EQ(filas(), "a,e,f");
    EXPECT_EQ(despues, QStringList{"e"});
    EXPECT_EQ(ConexionBD().ProfundidadTransaccion(), 0);
}

// Savepoints inside savepoints; the outer one kept while its inner one fails.
TEST_F(PuntoGuardadoPrueba, AnidadosYSinTransaccionAbierta)
{
    {
        Transaccion t(ConexionBD());
        PuntoGuardado externo(ConexionBD());
        ASSERT_TRUE(inserta("a"));
        {
            PuntoGuardado interno(ConexionBD());
            ASSERT_TRUE(inserta("b"));
        }
        EXPECT_TRUE(externo.Confirmar());
        EXPECT_TRUE(t.Confirmar());
    }
    EXPECT_EQ(filas(), "a");

    // With no transaction open it is one of its own.
    {
        PuntoGuardado p(ConexionBD());
        ASSERT_TRUE(p.Iniciado());
        EXPECT_EQ(ConexionBD().ProfundidadTransaccion(), 1);
        ASSERT_TRUE(inserta("c"));
    }
    {
        PuntoGuardado p(ConexionBD());
        ASSERT_TRUE(inserta("d"));
        EXPECT_TRUE(p.Confirmar());
    }
    EXPECT_EQ(filas(), "a,d");
    EXPECT_EQ(ConexionBD().ProfundidadTransaccion(), 0);
}

}  // namespace
