// Copies and reception's task rows share one id: whichever import, reception or window
// drew it, no two copies share an id, and a copy catalogued from a received number keeps
// its task row's id; an import's copies and a reception drawing at once on two stations.
#include "importacion_qrv_prueba.h"

#include "support/transaccion_ajena.h"

#include "copies/grabar_ejemplar.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "interchange/ejemplares_852.h"
#include "records/carga.h"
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
    pruebas::FichaQRV f;
    f.numero = 16;
    f.copias = QStringLiteral("Q16-2|5||000001|1|51|1|31/01/2024|No,R1|5||000001|2|51|1|31/01/2024|No");
    interchange::OpcionesImportacionQRV o = Opciones(pruebas::ArchivoQRV({f}), 1);
    o.ejemplares = true;
    o.idcoleccion = 7;
    o.idescuela = 51;
    const interchange::ResultadoImportacionQRV r = interchange::ImportaArchivoQRV(o);
    ASSERT_EQ(r.almacenadas, 1);
    EXPECT_EQ(Copias(), QStringLiteral("1:R1,2:LUNA-0001,3:MAR-0002,4:AND-0003,5:Q16-2"));
    EXPECT_EQ(Tareas(), QStringLiteral("1:R1,5:Q16-2"));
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
