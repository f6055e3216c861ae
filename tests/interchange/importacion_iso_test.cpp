#include "fixture_importacion.h"

#include "core/conexion.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;

namespace {

class ImportacionISO : public pruebas::ImportacionBD {
protected:
    // Reads `datos` as a file and imports what it holds into library 5.
    ResultadoImportacionISO Importar(const QByteArray &datos, bool ejemplares = false,
                                     const EnlacesImportacionISO &enlaces = {})
    {
        lector = std::make_unique<interchange::Archivo>();
        lector->ElArChIvO = Archivo(QStringLiteral("entrada.mrc"), datos);
        QString mensaje;
        bool completo = true;
        leido = lector->ProcesarArchivo(mensaje, completo);
        OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        o.importarEjemplares = ejemplares;
        return ImportaArchivoISO(lector.get(), o, enlaces);
    }
    int Cuenta(const QString &sql) { return Valor(sql).toInt(); }

    std::unique_ptr<interchange::Archivo> lector;
    bool leido = false;
};

TEST_F(ImportacionISO, TresFichasConBitacoraReindexadasYHallables)
{
    const ResultadoImportacionISO r = Importar(Tres());
    ASSERT_FALSE(r.fallaFatal) << qPrintable(r.errorFatal);
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.almacenadas, 3);
    EXPECT_TRUE(r.errores.isEmpty()) << qPrintable(r.errores);
    EXPECT_EQ(TextoResumenImportacion(r.almacenadas, r.total, r.ejemplares.grabados).section(QLatin1Char('\r'), 0, 0),
              QStringLiteral("El proceso de importación ha terminado con éxito, se han incorporado al acervo 3/3 "
                             "nuevas fichas y 0 ejemplares."));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), 3);
    // One log row per record, with its own number and library.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad p JOIN analisis.fichas f ON "
                                    "f.idficha = p.idinterno WHERE p.operacion = 'FIISO' AND p.descripcion LIKE '[' "
                                    "|| f.ficha_no || '/5] Ficha importada ISO%' AND p.modulo = 5")),
              3);
    // Re-indexed at the end: the pending list is empty and the words are found.
    EXPECT_EQ(indice::NumFichasParaIndizar(), 0);
    EXPECT_TRUE(indice::IDfichasPendientes().isEmpty());
    const QList<int> halladas = Encontradas(QStringLiteral("herpetología andina"));
    ASSERT_EQ(halladas.size(), 1);
    EXPECT_EQ(halladas[0], r.idfichas.value(2));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
}

TEST_F(ImportacionISO, DetenerTrasUnaFichaCompletaYContarLoGuardado)
{
    EnlacesImportacionISO enlaces;
    QList<qint32> avances;
    enlaces.avance = [&](qint32 actual, qint32 total) {
        avances << actual;
        EXPECT_EQ(total, 3);
    };
    enlaces.detener = [&] { return avances.size() == 2; };
    const ResultadoImportacionISO r = Importar(Tres(), true, enlaces);
    EXPECT_TRUE(r.detenida);
    EXPECT_EQ(avances, (QList<qint32>{1, 2}));
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
    // The copy pass and the re-index still ran for the two stored records.
    EXPECT_EQ(r.ejemplares.grabados, 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idbiblioteca = 5")), 2);
    EXPECT_EQ(indice::NumFichasParaIndizar(), 0);
    EXPECT_EQ(Encontradas(QStringLiteral("zoología marina")).size(), 1);
}

TEST_F(ImportacionISO, FichaQueFallaSeDeshaceEnteraYSeLista)
{
    DisparadorEnFicha2(QStringLiteral("RAISE EXCEPTION 'fila rechazada'"));
    const ResultadoImportacionISO r = Importar(Tres(), true);
    ASSERT_FALSE(r.fallaFatal);
    EXPECT_EQ(r.almacenadas, 2);
    ASSERT_EQ(r.fallidas.size(), 1);
    EXPECT_TRUE(r.fallidas[0].startsWith(QStringLiteral("[Ficha 1] - Zoología marina de arrecifes")))
        << qPrintable(r.fallidas[0]);
    EXPECT_TRUE(r.errores.startsWith(QStringLiteral("Error al importar las siguientes fichas: \r\n[Ficha 1] - ")))
        << qPrintable(r.errores);
    // Nothing of record 2 stays: no record, tag row, log row or copy.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Zoolog%'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido LIKE "
                                    "'%arrecifes%' OR contenido = 'MAR-0002'")),
              0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = 'MAR-0002'")), 0);
    EXPECT_EQ(r.ejemplares.grabados, 2);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas f WHERE idbiblioteca = 5 AND NOT EXISTS "
                                    "(SELECT 1 FROM analisis.etiquetasmarc m WHERE m.idficha = f.idficha)")),
              0);
}

TEST_F(ImportacionISO, ConexionPerdidaDejaSoloFichasEnteras)
{
    DisparadorEnFicha2(QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid())"));
    const ResultadoImportacionISO r = Importar(Tres(), true);
    ASSERT_TRUE(r.fallaFatal);
    EXPECT_EQ(r.almacenadas, 1);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    const pruebas::Caja &caja = dialogosPrueba().cajas.last();
    EXPECT_EQ(caja.titulo, QStringLiteral("Importación ISO-2709"));
    EXPECT_EQ(caja.icono, core::Icono::Critico);
    EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("Ocurrió el error: "))) << qPrintable(caja.texto);
    EXPECT_TRUE(caja.texto.contains(QStringLiteral(" [Línea 6]\r\n"))) << qPrintable(caja.texto);
    // Record 1 whole with its log row; nothing of records 2 and 3; no copies made.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Cartograf%'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido = 'LUNA-0001'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido IN ('MAR-0002', "
                                    "'AND-0003')")),
              0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")), 0);
    // The stored record waits on the pending list for the re-index at exit.
    EXPECT_EQ(indice::IDfichasPendientes(), QList<qint32>{r.idfichas.value(0)});
}

TEST_F(ImportacionISO, ReindexadoFallidoDejaLaListaParaLaSalida)
{
    records::enlacesRecords().actualizaIndexado = [](long, long, QString &error) {
        error = QStringLiteral("sin índice");
        return false;
    };
    const ResultadoImportacionISO r = Importar(Tres());
    EXPECT_EQ(r.almacenadas, 3);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Error al indexar\r\nsin índice"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("[Re-indexado automático]"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    EXPECT_EQ(indice::IDfichasPendientes(), r.idfichas);
}

TEST_F(ImportacionISO, DosImportacionesDanNumerosDistintos)
{
    EXPECT_EQ(Importar(Tres()).almacenadas, 3);
    EXPECT_EQ(Importar(Tres()).almacenadas, 3);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(DISTINCT ficha_no) FROM analisis.fichas WHERE idbiblioteca = 5")), 6);
}

// Damaged files: the good records are stored, each bad one is noted in the error list (one
// list) and nothing of it is written.
TEST_F(ImportacionISO, ArchivosDanadosGuardanLasBuenasYListanLasOtras)
{
    const QByteArray tres = Tres();
    const qsizetype r2 = Inicio(tres, 1), r3 = Inicio(tres, 2);
    const qsizetype largo2 = r3 - r2;
    auto conLongitud2 = [&](qsizetype largo) {
        QByteArray d = tres;
        d.replace(r2, 5, QByteArray::number(largo).rightJustified(5, '0'));
        return d;
    };
    QByteArray fueraDelDirectorio = tres;
    // The 245 entry of record 2 (fifth entry) points past the record's end.
    fueraDelDirectorio.replace(r2 + 24 + 4 * 12 + 7, 5, "09000");
    const QString largo = QStringLiteral("la longitud declarada no coincide con el fin de registro; se importó.");
    const struct {
        const char *nombre;
        QByteArray datos;
        int guardadas;
        const char *registro;
        QString final;
    } casos[] = {
        {"cortado en el registro 3", tres.left(r3 + 40), 2, "Registro 3 del archivo (byte ",
         QStringLiteral("; no se importó.")},
        {"directorio fuera del registro", fueraDelDirectorio, 2, "Registro 2 del archivo (byte ",
         QStringLiteral("; no se importó.")},
        {"longitud 200 de mas", conLongitud2(largo2 + 200), 3, "Registro 2 del archivo (byte ", largo},
        {"longitud 200 de menos", conLongitud2(largo2 - 200), 3, "Registro 2 del archivo (byte ", largo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; DELETE FROM "
                           "analisis.productividad;"));
        dialogosPrueba().Limpiar();
        const ResultadoImportacionISO r = Importar(c.datos);
        EXPECT_TRUE(leido);
        EXPECT_EQ(r.almacenadas, c.guardadas);
        EXPECT_TRUE(r.fallidas.isEmpty()) << qPrintable(r.fallidas.join(QLatin1Char('|')));
        const QStringList lineas = r.errores.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << qPrintable(r.errores);
        EXPECT_TRUE(lineas[0].startsWith(QString::fromUtf8(c.registro))) << qPrintable(lineas[0]);
        EXPECT_TRUE(lineas[0].endsWith(c.final)) << qPrintable(lineas[0]);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), c.guardadas);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")),
                  c.guardadas);
        // The reader's notes are listed, never shown one box each.
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    }
}

}  // namespace
