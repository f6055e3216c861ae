/*
 * Exercises the card history, cataloguing context and activity log functions against a test
 * database. A typical test inserts rows with Sql, calls one function, then compares its return
 * code and the shared state it fills, read back through accessors such as MetadataFicha() or
 * EjemplaresAsignados(). That state lives outside the tests, so the fixture calls
 * ReiniciarSesionRecords before each one. Return codes differ between functions: loading a card
 * gives -1 when found and 0 when missing, while writing the log gives 0 on success.
 */
#include "core/sesion.h"
#include "records/bitacora_ficha.h"
#include "records/consultas.h"
#include "records/contexto.h"
#include "records/historial.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace q9::records;

namespace {

class HistorialFicha : public q9::pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal assertion inside the base SetUp returns only from that function, so it
        // has to be tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ReiniciarSesionRecords();
    }
};

TEST_F(HistorialFicha, SinBitacoraTomaLaFicha)
{
    // No productividad row is inserted for 6001, so the analyst and last-modification fields must
    // fall back to placeholders.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
        "fechacaptura) "
        "VALUES (6001, 14, 3, 15, 'R', 'CAP', '2019-02-07 08:09:10');");
    // Preloaded with a marker so the last check can show that a successful load leaves the
    // caller's text untouched.
    QString error = QStringLiteral("antes");
    EXPECT_EQ(CargaMetadataFicha(6001, error), -1);
    const MetadatosFicha &m = MetadataFicha();
    EXPECT_EQ(m.idficha, 6001);
    EXPECT_EQ(m.ficha_no, 14);
    EXPECT_EQ(m.idbiblioteca, 3);
    EXPECT_EQ(m.idtipomaterial, 15);
    EXPECT_EQ(m.tipoficha, "Rec.Continuo");
    EXPECT_EQ(m.estatus, "CAP");
    // Placeholders are compared exactly: this one ends in a space, the one for analistamod does
    // not.
    EXPECT_EQ(m.analistaorig, "- - - ");
    EXPECT_EQ(m.analistamod, "- - -");
    EXPECT_EQ(m.fechalastmod, "--/---/-----");
    EXPECT_EQ(m.fechacaptura, "07/feb/2019 08:09:10");
    EXPECT_EQ(error, "antes");
}

TEST_F(HistorialFicha, CreadorYUltimaModificacion)
{
    // For 6002, FN supplies the creator and FMOD the last modification; the later EMOD and FIND
    // rows by eva must not replace luis. The capture dates sit one hour apart around the start of
    // 1981: 1980-12-31 23:00 is shown as a blank date, 1981-01-01 00:00 is shown as is.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
        "fechacaptura) "
        "VALUES (6002, 15, 1, 1, 'L', NULL, '1980-12-31 23:00:00'), (6003, 16, 1, 16, 'A', 'NEW', '1981-01-01 "
        "00:00:00');"
        "INSERT INTO analisis.productividad (analista, fecha, operacion, idinterno) VALUES "
        "('ana', '2021-03-05 10:20:30', 'FN', 6002), ('luis', '2021-04-01 09:00:00', 'FMOD', 6002),"
        "('eva', '2021-05-01 09:00:00', 'EMOD', 6002), ('eva', '2021-06-01 09:00:00', 'FIND', 6002),"
        "('rosa', '2022-01-10 11:12:13', 'FNEW', 6003);");
    QString error;
    ASSERT_EQ(CargaMetadataFicha(6002, error), -1) << qPrintable(error);
    EXPECT_EQ(MetadataFicha().analistaorig, "ana");
    EXPECT_EQ(MetadataFicha().analistamod, "luis");
    EXPECT_EQ(MetadataFicha().fechalastmod, "01/abr/2021 09:00:00");
    EXPECT_EQ(MetadataFicha().fechacaptura, "--/---/-----");
    EXPECT_EQ(MetadataFicha().tipoficha, "Monografico");
    EXPECT_EQ(MetadataFicha().estatus, "");
    // Created and never modified: the creator is both analysts.
    ASSERT_EQ(CargaMetadataFicha(6003, error), -1);
    // FNEW counts as a creation just as FN does for 6002.
    EXPECT_EQ(MetadataFicha().analistaorig, "rosa");
    EXPECT_EQ(MetadataFicha().analistamod, "rosa");
    EXPECT_EQ(MetadataFicha().fechalastmod, "10/ene/2022 11:12:13");
    EXPECT_EQ(MetadataFicha().fechacaptura, "01/ene/1981 00:00:00");
    EXPECT_EQ(MetadataFicha().tipoficha, "Analitica");
}

TEST_F(HistorialFicha, FichaInexistente)
{
    QString error = QStringLiteral("sin cambio");
    EXPECT_EQ(CargaMetadataFicha(987654, error), 0);
    EXPECT_EQ(error, "sin cambio");
    const MetadatosFicha &m = MetadataFicha();
    // A missing card leaves a different set of placeholders from a card without log rows: idficha
    // is 0, dates read as a format pattern and analyst names gain a leading space.
    EXPECT_EQ(m.idficha, 0);
    EXPECT_EQ(m.tipoficha, "- - -");
    EXPECT_EQ(m.estatus, "- - -");
    EXPECT_EQ(m.fechacaptura, "dd/mmm/yyyy hh:mm:ss");
    EXPECT_EQ(m.fechalastmod, "dd/mmm/yyyy hh:mm:ss");
    EXPECT_EQ(m.analistaorig, " - - - ");
    EXPECT_EQ(m.analistamod, " - - - ");
}

TEST_F(HistorialFicha, BitacoraDeUnaFichaEnMemoria)
{
    // The test inserts no card 6010, so the number 33 and library 2 expected in the log come from
    // this struct.
    DatosFicha f;
    f.idficha = 6010;
    f.idbiblioteca = 2;
    f.ficha_no = 33;
    f.titulo = QStringLiteral("Cien años de soledad");
    f.autor = QStringLiteral("García Márquez, Gabriel");
    QString error;
    EXPECT_EQ(registraBitacora(QStringLiteral("P"), 5, QStringLiteral("FMOD"), QStringLiteral("Modificación"),
                               QStringLiteral("analisis.fichas"), 6010, f, QString(), error),
              0)
        << qPrintable(error);
    // In standard SQL, joining with a NULL gives NULL, so one comparison also catches any of the
    // three columns left unset.
    EXPECT_EQ(Valor("SELECT ficha_no || '|' || idbiblioteca || '|' || tipomov FROM analisis.productividad WHERE "
                    "idinterno = 6010")
                  .toString(),
              "33|2|P");
    EXPECT_TRUE(Valor("SELECT descripcion FROM analisis.productividad WHERE idinterno = 6010")
                    .toString()
                    .contains("/T:Cien años de soledad"));
}

class ContextoCatalogacion : public HistorialFicha {};

TEST_F(ContextoCatalogacion, EjemplaresAsignadosAlAnalista)
{
    // Only 801 and 802 qualify for ana. 803 already has a registration date, 804 has no reception
    // date, 805 points to acquisition 799, which is not inserted, and 806 belongs to luis.
    Sql("INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui) VALUES (701, 55, 'B2'), (702, 56, 'B9');"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idejemplaradqui, numadqui, idanalistaasignado, "
        "fecharecepciondpi, fecharegistroenfichadpi) VALUES "
        "(801, 701, 'B2', 'ana', now(), NULL),"
        "(802, NULL, 'B1', 'ana', now(), NULL),"
        "(803, 702, 'B3', 'ana', now(), now()),"
        "(804, NULL, 'B4', 'ana', NULL, NULL),"
        "(805, 799, 'B5', 'ana', now(), NULL),"
        "(806, NULL, 'B6', 'luis', now(), NULL);");
    q9::core::sesion().UsuarioActual = QStringLiteral("ana");
    // The result is 2 but the list holds 3 entries: the copies found start at index 1. B1 precedes
    // B2 although it was inserted after it.
    ASSERT_EQ(GetEjemplaresAsignados(), 2);
    const QVector<EjemplarAsignado> &l = EjemplaresAsignados();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1].numadqui, "B1");
    EXPECT_EQ(l[1].origen, "Q9manual");
    // 802 has no acquisition link, so iditem is -1; 801 reaches item 55 through acquisition copy
    // 701.
    EXPECT_EQ(l[1].iditem, -1);
    EXPECT_EQ(l[1].idejemplar, 802);
    EXPECT_EQ(l[2].numadqui, "B2");
    EXPECT_EQ(l[2].origen, "Q9Normal-Adquis");
    EXPECT_EQ(l[2].iditem, 55);
    EXPECT_EQ(l[2].idbiblioteca, 0);

    // Nothing waiting, and a login that holds an apostrophe.
    for (const QString &u : {QStringLiteral("pedro"), QStringLiteral("o'neil")}) {
        q9::core::sesion().UsuarioActual = u;
        EXPECT_EQ(GetEjemplaresAsignados(), -1) << qPrintable(u);
        // With no copies the list still holds one entry, marked VACIO, and the size is asserted
        // first so that indexing it is valid.
        ASSERT_EQ(EjemplaresAsignados().size(), 1);
        EXPECT_EQ(EjemplaresAsignados()[0].origen, "VACIO");
    }
}

TEST_F(ContextoCatalogacion, LimpiaDatosRevista)
{
    // Two fields are dirtied first, so the checks see the reset at work and not merely initial
    // values.
    DatosRevista().idholding = 5;
    DatosRevista().titulo = QStringLiteral("Algo");
    LimpiaDatosRevista();
    EXPECT_EQ(DatosRevista().idholding, -1);
    EXPECT_EQ(DatosRevista().idbiblioteca, -1);
    EXPECT_EQ(DatosRevista().anio, 0);
    EXPECT_EQ(DatosRevista().titulo, "[n.d.]");
    EXPECT_EQ(DatosRevista().editorial, "[n.d.]");
    EXPECT_EQ(DatosRevista().clasificacion, "[sin clasif]");
    EXPECT_EQ(DatosRevista().ISSN, "[sin ISSN]");
    EXPECT_EQ(DatosRevista().fechacaptura, "dd/mmm/yyyy");
}

TEST_F(ContextoCatalogacion, AnaliticasYTiposDeMaterial)
{
    // Holdings 901 and 902 both belong to 7001. Type A cards 7002 and 7003 hang from 901 and 7004
    // from 902, giving 3; 7005 shares 902 but is type L, so it is left out.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, idholding) VALUES "
        "(7001, 1, 1, 15, 'R', NULL), (7002, 2, 1, 16, 'A', 901), (7003, 3, 1, 16, 'A', 901),"
        "(7004, 4, 1, 16, 'A', 902), (7005, 5, 1, 1, 'L', 902), (7006, 6, 1, 1, 'L', NULL);"
        "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES "
        "(901, 1, 7001, 2020, 1, 1), (902, 1, 7001, 2020, 1, 2);");
    EXPECT_EQ(CuentaAnaliticasRevista(7001), 3);
    EXPECT_EQ(CuentaAnaliticasRevista(7006), 0);
    // 7002 is itself attached to a holding but owns none, so its count is 0.
    EXPECT_EQ(CuentaAnaliticasRevista(7002), 0);
    EXPECT_EQ(GetNombreTipoMaterial(15), "Recursos Continuos");
    for (qint32 t : {0, -1, 999})
        EXPECT_EQ(GetNombreTipoMaterial(t), "*No identificado*") << t;
}

}  // namespace
