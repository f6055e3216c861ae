// Copies and reception's task rows share one id: whichever import, reception or window
// drew it, no two copies share an id, and a copy catalogued from a received number keeps
// its task row's id; an import's copies and a reception drawing at once on two stations.
#include "importacion_qrv_prueba.h"

#include "support/transaccion_ajena.h"

#include "copies/grabar_ejemplar.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "interchange/ejemplares_852.h"
#include "records/carga.h"
#include "shell/actualizaciones.h"
#include "shell/inicio.h"
#include "workflow/recepcion.h"

#include <gtest/gtest.h>

using namespace q9;
using q9::pruebas::dialogosPrueba;

namespace {

class IdsEjemplares : public pruebas::ImportacionQRVBD {
protected:
    /// tests/data/iso/tres.mrc into library 5 with its three 852 copies.
    void ImportarTres()
    {
        interchange::Archivo lector;
        lector.ElArChIvO = Archivo(QStringLiteral("tres.mrc"), Tres());
        QString mensaje;
        bool completo = true;
        lector.ProcesarArchivo(mensaje, completo);
        interchange::OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        o.importarEjemplares = true;
        const interchange::ResultadoImportacionISO r = interchange::ImportaArchivoISO(&lector, o);
        ASSERT_EQ(r.almacenadas, 3) << qPrintable(r.errores);
        ASSERT_EQ(r.ejemplares.grabados, 3) << qPrintable(r.ejemplares.fichasFallidas);
    }

    /// A manual reception of `numero` for the test's login, in `biblioteca` (0: none).
    void Recibir(const QString &numero, qint32 biblioteca)
    {
        workflow::DatosRecepcion d;
        d.manual = true;
        d.asignaciones = {{numero, core::sesion().UsuarioActual, biblioteca}};
        d.numEjemplares = 1;
        d.usuario = QStringLiteral("recep");
        const workflow::ResultadoRecepcion r = workflow::GrabarRecepcion(d);
        ASSERT_TRUE(r.grabada) << qPrintable(r.mensajes.isEmpty() ? QString() : r.mensajes.last().texto);
    }

    /// The copies window saves `numero` into the first record of library 5 (mode 21).
    void Catalogar(const QString &numero)
    {
        records::DatosFicha &f = records::FichaEdicion();
        records::InicializaFicha(f);
        QString error;
        ASSERT_GE(records::CargarFicha(
                      Valor(QStringLiteral("SELECT min(idficha) FROM analisis.fichas WHERE idbiblioteca = 5")).toInt(), f,
                      error),
                  0)
            << qPrintable(error);
        records::ModoOperacion() = 21;
        copies::ValoresEjemplar v;
        v.numAdqui = numero;
        v.idbiblioteca = 5;
        v.idescuela = 51;
        v.idcoleccion = 7;
        v.ejemplar = QStringLiteral("1");
        copies::EstadoEjemplar e;
        dialogosPrueba().Limpiar();
        ASSERT_TRUE(copies::VerificaeInsertaEjemplarFichaExistente(v, e).exito)
            << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    }

    /// A QRV file of one record listing `copias`, imported with its copies into library 5.
    interchange::ResultadoImportacionQRV ImportarQRV(const QString &copias)
    {
        pruebas::FichaQRV f;
        f.numero = 16;
        f.copias = copias;
        interchange::OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV({f}), 1);
        o.ejemplares = true;
        o.idcoleccion = 7;
        o.idescuela = 51;
        return interchange::ImportaArchivoQRV(o);
    }

    /// "id:number" of every copy, and of every task row, by id.
    QString Copias()
    {
        return Valor(QStringLiteral("SELECT string_agg(idejemplar || ':' || no_adqui, ',' ORDER BY idejemplar, "
                                    "no_adqui) FROM analisis.ejemplares"))
            .toString();
    }
    QString Tareas()
    {
        return Valor(QStringLiteral("SELECT string_agg(idejemplar || ':' || numadqui, ',' ORDER BY idejemplar) FROM "
                                    "analisis.ejemplaresdetallesdpi"))
            .toString();
    }
};

// A number received before the import and one after it, each catalogued in the copies
// window: the import's copies draw past the first task row, the second task row past the
// import's copies, and each catalogued copy keeps its task row's id.
TEST_F(IdsEjemplares, ImportacionRecepcionYVentana)
{
    Recibir(QStringLiteral("N15"), 5);
    EXPECT_EQ(Tareas(), QStringLiteral("1:N15"));
    ImportarTres();
    Recibir(QStringLiteral("N16"), 5);
    EXPECT_EQ(Tareas(), QStringLiteral("1:N15,5:N16"));
    Catalogar(QStringLiteral("N15"));
    Catalogar(QStringLiteral("N16"));
    EXPECT_EQ(Copias(), QStringLiteral("1:N15,2:LUNA-0001,3:MAR-0002,4:AND-0003,5:N16"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(idejemplar || ':' || numadqui || ':' || (idficha IS NOT NULL), "
                                   "',' ORDER BY idejemplar) FROM analisis.ejemplaresdetallesdpi"))
                  .toString(),
              QStringLiteral("1:N15:true,5:N16:true"));
}

// The QRV import's copies after an ISO import: a number received (without a library)
// before the import keeps its task row's id, a new one draws past the import's copies.
TEST_F(IdsEjemplares, ImportacionQRVTrasImportacionISO)
{
    Recibir(QStringLiteral("R1"), 0);
    ImportarTres();
    const interchange::ResultadoImportacionQRV r =
        ImportarQRV(QStringLiteral("Q16-2|5||000001|1|51|1|31/01/2024|No,R1|5||000001|2|51|1|31/01/2024|No"));
    ASSERT_EQ(r.almacenadas, 1);
    EXPECT_EQ(Copias(), QStringLiteral("1:R1,2:LUNA-0001,3:MAR-0002,4:AND-0003,5:Q16-2"));
    EXPECT_EQ(Tareas(), QStringLiteral("1:R1,5:Q16-2"));
}

// An older database: copies catalogued without a task row of their own (852 copies) whose
// ids are also the ids of received numbers' task rows, LUNA-0001's of N40 (received for
// the library) and MAR-0002's of N41 (received without one); PAR-2 shares PAR-1's id and
// task row in one record. Through the start-up, each of those copies gets an id and a task
// row of its own; then N40, catalogued in the copies window, and N41, by the QRV import,
// keep their task rows' ids and no two copies share one. SOL-1 (its task row's number with
// blanks), PAR-1 (the task row's own number) and a copy without a record number keep theirs.
TEST_F(IdsEjemplares, BaseAntiguaTrasElArranqueNingunaCopiaCompartePorCatalogar)
{
    Sql(QStringLiteral(
        "DELETE FROM config_quirva.configuracion WHERE descripcion = 'NORMALIDEJEMPLAR';"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (10, 110, 5, 1, "
        "'a');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela) VALUES "
        "(40, 10, 110, 'LUNA-0001', 5, 51), (41, 10, 110, 'MAR-0002', 5, 51), (50, 10, 110, 'SOL-1', 5, 51), "
        "(60, 10, 110, 'PAR-1', 5, 51), (60, 10, 110, 'PAR-2', 5, 51), (70, NULL, -1234, 'MARCA-1', 5, 51);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca) VALUES "
        "(50, ' SOL-1 ', 10, 110, 5), (60, 'PAR-1', 10, 110, 5);"));
    Recibir(QStringLiteral("N40"), 5);
    Recibir(QStringLiteral("N41"), 0);
    Sql(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idejemplar = 40 WHERE numadqui = 'N40';"
                       "UPDATE analisis.ejemplaresdetallesdpi SET idejemplar = 41 WHERE numadqui = 'N41';"
                       "SELECT setval('analisis.ejemplares_idejemplar_seq', 70);"
                       "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 41);"));

    // The start-up, as a superuser's: the copy-id normalisation is its only pending step.
    shell::EstablecerCarpetaDatosPrograma(QStringLiteral(QUIRVA_RAIZ "/share"));
    core::CargarConfiguracion();
    ASSERT_FALSE(core::config().NormalizarIdEjemplar);
    dialogosPrueba().Limpiar();
    EXPECT_TRUE(shell::ActualizarEstructurasBD());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('\n')));
    EXPECT_TRUE(core::config().NormalizarIdEjemplar);
    const QString copias = QStringLiteral(
        "SELECT string_agg(e.no_adqui || ':' || CASE WHEN e.idejemplar > 70 THEN 'nuevo' ELSE e.idejemplar::text END "
        "|| ':' || coalesce(btrim(d.numadqui), '-'), ',' ORDER BY e.no_adqui) FROM analisis.ejemplares e LEFT JOIN "
        "analisis.ejemplaresdetallesdpi d ON d.idejemplar = e.idejemplar");
    EXPECT_EQ(Valor(copias).toString(),
              QStringLiteral("LUNA-0001:nuevo:LUNA-0001,MAR-0002:nuevo:MAR-0002,MARCA-1:70:-,PAR-1:60:PAR-1,"
                             "PAR-2:nuevo:PAR-2,SOL-1:50:SOL-1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(idejemplar || ':' || numadqui || ':' || (idficha IS NULL), ',' "
                                   "ORDER BY idejemplar) FROM analisis.ejemplaresdetallesdpi WHERE idejemplar <= 41"))
                  .toString(),
              QStringLiteral("40:N40:true,41:N41:true"));

    Catalogar(QStringLiteral("N40"));
    const interchange::ResultadoImportacionQRV r = ImportarQRV(QStringLiteral("N41|5||000001|1|51|1|31/01/2024|No"));
    ASSERT_EQ(r.almacenadas, 1);
    EXPECT_TRUE(r.ejemplaresNoImportados.isEmpty());
    EXPECT_EQ(Valor(copias).toString(),
              QStringLiteral("LUNA-0001:nuevo:LUNA-0001,MAR-0002:nuevo:MAR-0002,MARCA-1:70:-,N40:40:N40,N41:41:N41,"
                             "PAR-1:60:PAR-1,PAR-2:nuevo:PAR-2,SOL-1:50:SOL-1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM (SELECT idejemplar FROM analisis.ejemplares GROUP BY "
                                   "idejemplar HAVING count(*) > 1) d"))
                  .toLongLong(),
              0);
}

// Another station draws a copy's id (an 852 run) or a task row's (a reception) and holds
// the lock of copy ids until it commits, 400 ms on: the other path, run meanwhile on this
// connection, waits for that commit and draws past the row it wrote.
TEST_F(IdsEjemplares, DosEstacionesNoSacanElMismoId)
{
    const QString turnoCopia = core::SqlTurnoIdsEjemplares(core::SecuenciaIdsEjemplares);
    const QString turnoTarea = core::SqlTurnoIdsEjemplares(core::SecuenciaIdsTareas);
    const struct Caso {
        const char *nombre;
        QString ajena;  // the other station's draw and row
        std::function<void()> propia;
        QString copias, tareas;
    } casos[] = {
        {"una recepción mientras se importan copias",
         turnoCopia + QStringLiteral(";INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, "
                                     "idbiblioteca) SELECT %1, idficha, ficha_no, 'OTRA-1', 5 FROM analisis.fichas "
                                     "LIMIT 1;")
                          .arg(core::SqlNextval(core::SecuenciaIdsEjemplares)),
         [this] { Recibir(QStringLiteral("N16"), 5); }, QStringLiteral("1:OTRA-1"), QStringLiteral("2:N16")},
        {"copias 852 mientras se recibe",
         turnoTarea + QStringLiteral(";INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, "
                                     "fecharecepciondpi) VALUES (%1, 'N17', now());")
                          .arg(core::SqlNextval(core::SecuenciaIdsTareas)),
         [] {
             const interchange::ResultadoEjemplares r = interchange::ImportaEjemplares852(
                 interchange::AlcanceEjemplares{{}, 5, true});
             EXPECT_EQ(r.grabados, 1);
         },
         QStringLiteral("2:LUNA-0001"), QStringLiteral("1:N17")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.ejemplares; DELETE FROM analisis.ejemplaresdetallesdpi; DELETE FROM "
                           "analisis.etiquetasmarc; DELETE FROM analisis.fichas;"
                           "SELECT setval('analisis.ejemplares_idejemplar_seq', 1, false);"
                           "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 1, false);"
                           "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
                           "VALUES (10, 110, 5, 1, 'a');"
                           "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
                           "(10, 852, 'p', 'LUNA-0001');"));
        pruebas::TransaccionAjena otra(c.ajena, 400);
        ASSERT_EQ(otra.Error(), "");
        c.propia();
        // Before the other station's commit is awaited here, its row is there: this path
        // waited for it, and drew past it.
        EXPECT_EQ(Copias() + QLatin1Char('|') + Tareas(), c.copias + QLatin1Char('|') + c.tareas);
        otra.Esperar();
    }
}

}  // namespace
