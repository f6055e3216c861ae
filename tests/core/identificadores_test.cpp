// Identifiers and password verifiers built on the connection, and their redaction.
#include "core/conexion.h"
#include "core/identificadores.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::core;

namespace {

// Both texts are read as UTF-8. `esperado` holds the whole statement, so a case also fails if
// anything outside the password literal changes.
struct CasoOculto {
    const char *texto;
    const char *esperado;
};

class OcultarVerificadorTest : public ::testing::TestWithParam<CasoOculto> {};

TEST_P(OcultarVerificadorTest, NingunaClaveQuedaALaVista)
{
    EXPECT_EQ(OcultarVerificador(QString::fromUtf8(GetParam().texto)), QString::fromUtf8(GetParam().esperado));
}

// The literal after the keyword becomes '***' whatever its quoting, and the keyword keeps its
// case. A doubled quote or a backslash before a quote does not end the literal, so `'it''s \'
// secret'` is hidden as one piece; an E prefix goes with it. In `$c$se'cr$et$c$` only the full
// `$c$` tag closes. An unclosed literal is hidden to the end of the text, line breaks included.
// NULL is no literal and stays, and so does the word PASSWORD when it is itself inside a quoted
// string.
INSTANTIATE_TEST_SUITE_P(
    Casos, OcultarVerificadorTest,
    ::testing::Values(CasoOculto{"CREATE ROLE \"x\" LOGIN PASSWORD 'SCRAM-SHA-256$4096:c2FsdA==$a2V5:c2Vydg=='",
                                 "CREATE ROLE \"x\" LOGIN PASSWORD '***'"},
                      CasoOculto{"ALTER ROLE x ENCRYPTED password 'it''s \\' secret'; GRANT a TO x",
                                 "ALTER ROLE x ENCRYPTED password '***'; GRANT a TO x"},
                      CasoOculto{"ALTER ROLE x PASSWORD E'a\\'b' VALID UNTIL 'infinity'",
                                 "ALTER ROLE x PASSWORD '***' VALID UNTIL 'infinity'"},
                      CasoOculto{"ALTER ROLE x PASSWORD $c$se'cr$et$c$ LOGIN", "ALTER ROLE x PASSWORD '***' LOGIN"},
                      CasoOculto{"ALTER ROLE x PASSWORD 'sin cerrar\r\nmas", "ALTER ROLE x PASSWORD '***'"},
                      CasoOculto{"ALTER ROLE x PASSWORD NULL", "ALTER ROLE x PASSWORD NULL"},
                      CasoOculto{"SELECT 'PASSWORD' FROM t WHERE c = 'd'", "SELECT 'PASSWORD' FROM t WHERE c = 'd'"}));

class Identificadores : public q9::pruebas::BaseDatosPrueba {};

TEST_F(Identificadores, SeEscapanConYSinConexion)
{
    // Never opened: quoting has to give the same text with no server behind the connection.
    Conexion cerrada;
    for (const Conexion *c : {static_cast<const Conexion *>(&ConexionBD()), static_cast<const Conexion *>(&cerrada)}) {
        EXPECT_EQ(EscaparIdentificador(*c, QStringLiteral("a\"b c")), "\"a\"\"b c\"");
        // The first point parts schema from name, and each side gets its own quotes.
        EXPECT_EQ(EscaparNombreCalificado(*c, QStringLiteral("analisis.fichas")), "\"analisis\".\"fichas\"");
        // A point inside the name part stays in that part.
        EXPECT_EQ(EscaparNombreCalificado(*c, QStringLiteral("esq.t\".x")), "\"esq\".\"t\"\".x\"");
    }
}

// A verifier made on the client logs in with its password, and an error text that
// carries the statement shows the verifier hidden.
TEST_F(Identificadores, ElVerificadorSirveYNoApareceEnErrores)
{
    q9::pruebas::TurnoRoles turno;  // the role belongs to the whole cluster
    QString error;
    // The quote and the # in the password show that it is taken as raw text, not as a piece of
    // SQL.
    const QString verificador =
        VerificadorClave(ConexionBD(), QStringLiteral("q9t_verif"), QStringLiteral("Clave'#1"), error);
    ASSERT_TRUE(verificador.startsWith("SCRAM-SHA-256$")) << qPrintable(error);
    EXPECT_FALSE(verificador.contains("Clave"));

    long filas = 0;
    const QString rol = EscaparIdentificador(ConexionBD(), QStringLiteral("q9t_verif"));
    // Roles outlive a single database, so one left by an earlier run is accepted here; the ALTER
    // ROLE below then gives it the new verifier either way.
    ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("DO $$BEGIN CREATE ROLE q9t_verif; EXCEPTION WHEN duplicate_object "
                                                "THEN NULL; END$$"),
                                 filas, error))
        << qPrintable(error);
    ASSERT_TRUE(ExecuteSQLaction(QStringLiteral("ALTER ROLE ") + rol + QStringLiteral(" LOGIN PASSWORD '") + verificador
                                     + QStringLiteral("'; GRANT CONNECT ON DATABASE ")
                                     + EscaparIdentificador(ConexionBD(), NombreBD()) + QStringLiteral(" TO ") + rol,
                                 filas, error))
        << qPrintable(error);
    Conexion entrada;
    // The login uses the plain password: it works only if the server stored the text as a verifier
    // and not as a password in its own right.
    EXPECT_TRUE(
        entrada.Abrir(Servidor().Cadena(NombreBD(), QStringLiteral("q9t_verif"), QStringLiteral("Clave'#1")), error))
        << qPrintable(error);
    // A wrong password must fail, or the login above would prove nothing about the verifier.
    EXPECT_FALSE(
        entrada.Abrir(Servidor().Cadena(NombreBD(), QStringLiteral("q9t_verif"), QStringLiteral("otra")), error));

    // The role does not exist, so the server rejects the statement and the error text carries it
    // after `[cadSQL]:`.
    EXPECT_FALSE(ExecuteSQLaction(
        QStringLiteral("ALTER ROLE q9t_no_existe LOGIN PASSWORD '") + verificador + QLatin1Char('\''), filas, error));
    EXPECT_TRUE(error.endsWith("[cadSQL]:ALTER ROLE q9t_no_existe LOGIN PASSWORD '***'")) << qPrintable(error);
    EXPECT_FALSE(error.contains("SCRAM-SHA-256$"));

    Conexion cerrada;
    // With no open connection the result is an empty string, which callers can test for.
    EXPECT_TRUE(VerificadorClave(cerrada, QStringLiteral("x"), QStringLiteral("y"), error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
