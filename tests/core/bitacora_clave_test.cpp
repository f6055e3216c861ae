/*
 * Checks the activity log that registraBitacora writes to analisis.productividad, and the two-way
 * coding of text by CodificaClave and DecodificaClave. The log tests read the stored row back,
 * since trimming and replaced values show only there. The coding depends on the VER_Q9TOOLS row of
 * config_quirva.configuracion, whose date picks the key, so the tests change that row first and
 * keep it unchanged between coding and decoding.
 */
#include "core/bitacora.h"
#include "core/clave.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9::core;

class Bitacora : public q9::pruebas::BaseDatosPrueba {};

TEST_F(Bitacora, RecortaTituloAutorYDescripcion)
{
    sesion().UsuarioActual = "ana";
    // Title and author are longer than the 22 characters that the log keeps of each.
    FichaBitacora ficha{77, 3, 1500, QString(30, 'T'), QString(40, 'A')};
    QString error;
    ASSERT_EQ(
        registraBitacora("P", 5, "FCAP", "[1500/3] Ficha capturada normal", "analisis.fichas", 77, ficha, "", error), 0)
        << qPrintable(error);
    const QString esperado = "[1500/3] Ficha capturada normal/T:" + QString(22, 'T') + "/A:" + QString(22, 'A');
    EXPECT_EQ(Valor("SELECT descripcion FROM analisis.productividad WHERE operacion='FCAP'").toString(), esperado);
    // One string checks seven columns: ana, P, 5, 1500, 3, 77 and the table name. A NULL in any of
    // them would make the whole result NULL and fail the check.
    EXPECT_EQ(Valor("SELECT analista || tipomov || modulo || ficha_no || idbiblioteca || idinterno || tabla "
                    "FROM analisis.productividad WHERE operacion='FCAP'"),
              QVariant("anaP51500377analisis.fichas"));
    // Date and time come from one server timestamp.
    EXPECT_EQ(Valor("SELECT (abs(extract(epoch FROM now()::timestamp - fecha)) < 60)::text FROM analisis.productividad "
                    "WHERE operacion='FCAP'"),
              QVariant("true"));

    // The 300 characters are cut to 240, and the movement passed as "R" is stored as "B", hence
    // "240" + "B" + "A-1".
    ASSERT_EQ(registraBitacora("R", 5, "EREA", QString(300, 'x'), "analisis.fichas", 78, ficha, "A-1", error), 0);
    EXPECT_EQ(
        Valor("SELECT length(descripcion) || tipomov || numadqui FROM analisis.productividad WHERE operacion='EREA'"),
        QVariant("240BA-1"));
}

TEST_F(Bitacora, ArgumentosQueFaltanYFichaSinId)
{
    QString error;
    FichaBitacora sinId{0, 3, 15, "Titulo", "Autor"};
    // An empty description, an empty table name or an id of 0 is each enough to return 1 without
    // writing a row.
    EXPECT_EQ(registraBitacora("B", 5, "FN", "", "analisis.fichas", 5, sinId, "", error), 1);
    EXPECT_EQ(error, "[registraBitacora]Faltan parametros indispensables");
    EXPECT_EQ(registraBitacora("B", 5, "FN", "x", "", 5, sinId, "", error), 1);
    EXPECT_EQ(registraBitacora("B", 5, "FN", "x", "analisis.fichas", 0, sinId, "", error), 1);
    // Must come before the valid call below, which does write a row with id 5.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE idinterno IN (0, 5)").toInt(), 0);

    // With record id 0 the row is still written, but the record number and library stay NULL
    // although 15 and 3 were given, and no title or author is added. The trailing blank is
    // trimmed.
    ASSERT_EQ(registraBitacora("B", 5, "FN", "] FN iniciando ", "analisis.fichas", 5, sinId, "", error), 0);
    EXPECT_EQ(
        Valor("SELECT (ficha_no IS NULL AND idbiblioteca IS NULL)::text || descripcion FROM analisis.productividad "
              "WHERE idinterno = 5"),
        QVariant("true] FN iniciando"));
}

TEST_F(Bitacora, InsercionPosicionalDeLaDepuracion)
{
    long filas = 0;
    QString error;
    // The INSERT names no columns, so its values follow the table's column order; adding a column
    // in the middle or reordering them would break it.
    ASSERT_TRUE(ExecuteSQLaction(
        "INSERT INTO analisis.productividad VALUES (nextval('analisis.productividad_id_seq'::regclass),"
        "current_user,current_timestamp,'DEPED','DEP.ejemp.BorradoxDESCARTE (idEj=1)',10,1,"
        "'ADQ-0001',1,'analisis.ejemplares','B',5)",
        filas, error))
        << qPrintable(error);
    EXPECT_EQ(filas, 1);
}

class Clave : public q9::pruebas::BaseDatosPrueba {};

TEST_F(Clave, IdaYVueltaConLaClaveQueEligeLaFecha)
{
    // The last day of the first key, the first day of the second, and a date without the version
    // before it.
    for (const char *fecha : {"R1.00 - 2014/03/11", "R1.00 - 2014/03/12", "2014/03/11"}) {
        Sql(QString("UPDATE config_quirva.configuracion SET valor = '%1' WHERE descripcion = 'VER_Q9TOOLS'")
                .arg(fecha));
        // Each character becomes two hex digits, ñ included; a null text gives an empty one and
        // reads back as equal.
        for (const QString &t : {QString(",111,111111"), QString("contraseña ñ,101,010010"), QString()}) {
            QString error;
            const QString c = CodificaClave(t, &error);
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            EXPECT_EQ(c.size(), t.size() * 2);
            EXPECT_EQ(DecodificaClave(c), t) << fecha;
        }
    }
    // The date picks the key: the first up to 2014/03/11, the second after it.
    auto primerPar = [&](const char *fecha) {
        // One comma is combined only with the key's first character, so its two digits tell which
        // key was used.
        Sql(QString("UPDATE config_quirva.configuracion SET valor = '%1' WHERE descripcion = 'VER_Q9TOOLS'")
                .arg(fecha));
        return CodificaClave(",");
    };
    const QString k1 = PrimeraClaveCodificacion(), k2 = SegundaClaveCodificacion();
    // Padded to two digits and in capitals, as the coded text is: 10 gives "0A".
    auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    EXPECT_EQ(primerPar("R1.00 - 2014/03/11"), hex(',' ^ k1[0].unicode()));
    EXPECT_EQ(primerPar("R1.00 - 2014/03/12"), hex(',' ^ k2[0].unicode()));
}

TEST_F(Clave, SinFilaUsaLaPrimeraClaveYFechaInvalidaFalla)
{
    Sql("DELETE FROM config_quirva.configuracion WHERE descripcion = 'VER_Q9TOOLS'");
    const QString c = CodificaClave(",111,111111");
    EXPECT_EQ(DecodificaClave(c), ",111,111111");
    // A missing row is accepted, but a row whose value holds no date is an error: the result is
    // empty and the error says why.
    Sql("INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ('VER_Q9TOOLS', 'R1.00 - mañana')");
    QString error;
    EXPECT_TRUE(CodificaClave("x", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Clave, LasFilasSembradasSeLeen)
{
    // A date after 2014/03/11, so this round trip uses the second key.
    Sql("UPDATE config_quirva.configuracion SET valor = 'R1.00 - 2019/09/27' WHERE descripcion = 'VER_Q9TOOLS'");
    EXPECT_EQ(DecodificaClave(CodificaClave(",111,111111")), ",111,111111");
    // Odd lengths and non-hex pieces never fail.
    EXPECT_EQ(DecodificaClave("0").size(), 1);
    EXPECT_EQ(DecodificaClave("ZZ").size(), 1);
}

TEST_F(Clave, SinTablaDeConfiguracionCodificaConLaPrimeraYDecodificaFalla)
{
    long filas = 0;
    QString error;
    // The rename is undone when the guard rolls back.
    Transaccion t(ConexionBD());
    ASSERT_TRUE(
        ExecuteSQLaction("ALTER TABLE config_quirva.configuracion RENAME TO configuracion_oculta", filas, error))
        << qPrintable(error);
    const QString k1 = PrimeraClaveCodificacion();
    const QString esperado = QStringLiteral("%1").arg(',' ^ k1[0].unicode(), 2, 16, QLatin1Char('0')).toUpper();
    // Coding does without the table: it falls back on the first key and reports no error.
    EXPECT_EQ(CodificaClave(",", &error), esperado);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    // Decoding does report the absent table, as 42P01. The coding just before, on the same
    // connection, cannot have left the transaction aborted, or the server would answer 25P02
    // instead.
    EXPECT_TRUE(DecodificaClave(esperado, &error).isEmpty());
    EXPECT_TRUE(error.contains("42P01")) << qPrintable(error);
}
