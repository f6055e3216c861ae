// The indexing run through its window: scopes, progress, the pending list, failures
// that leave the index as it was, and hostile texts read back as cut.
#include "tests/index/fixture_indice.h"
#include "support/transaccion_ajena.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/sql_directo.h"
#include "index/corrida.h"
#include "index/ui/instalacion.h"
#include "records/enlaces_records.h"
#include "records/grabar_etiquetas.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace q9::pruebas {
namespace {

using namespace indice;

class Corrida : public IndiceBD {
protected:
    /// The rows the cutter gives for `etiquetas`, in the form Palabras() reads them back.
    QStringList Esperadas(int idficha, int fichaNo, const QList<Etiqueta> &etiquetas)
    {
        QVector<FilaEtiqueta> filas;
        QList<Etiqueta> porTag = etiquetas;
        std::stable_sort(porTag.begin(), porTag.end(),
                         [](const Etiqueta &a, const Etiqueta &b) { return a.tag < b.tag; });
        for (const Etiqueta &e : porTag) {
            FilaEtiqueta f;
            f.idficha = idficha;
            f.ficha_no = fichaNo;
            f.idbiblioteca = 1;
            f.idtipomaterial = 1;
            f.numetiqueta = e.tag;
            f.subcampo = e.sub.at(0);
            f.palabra = e.texto;
            filas << f;
        }
        auto r = CortarFicha(filas);
        std::sort(r.begin(), r.end(), [](const FilaPalabra &a, const FilaPalabra &b) {
            return std::make_pair(a.posficha, a.campo) < std::make_pair(b.posficha, b.campo);
        });
        QStringList l;
        for (const FilaPalabra &p : r)
            l << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(PalabraAlmacenada(p.palabra))
                     .arg(p.campo)
                     .arg(p.subcampo)
                     .arg(p.poscampo)
                     .arg(p.posficha);
        return l;
    }

    /// The word sets of one record.
    QStringList ConjuntosDe(int idficha)
    {
        const QString id = QString::number(idficha) + QLatin1Char('|');
        QStringList l;
        for (const QString &c : Conjuntos().split(QLatin1Char('\n')))
            if (c.startsWith(id) || c.startsWith(QStringLiteral("t|") + id))
                l << c;
        return l;
    }

    /// The index set of the word table and of the records' word sets.
    QString Indices()
    {
        return Valor(QStringLiteral("SELECT string_agg(indexdef, E'\\n' ORDER BY indexname) FROM pg_indexes WHERE "
                                    "schemaname = 'indizados' AND tablename IN ('palabras', 'fichaspalabras', "
                                    "'fichaspalabrastipo')"))
            .toString();
    }
};

TEST_F(Corrida, UnaFichaCincoPasosSinMensajeYSeCierraSola)
{
    Ficha(10, 5, 1, {{245, "a", QStringLiteral("Introducción a la programación")}});
    Sql(QStringLiteral(
        "INSERT INTO indizados.palabras (idficha,ficha_no,idbiblioteca,palabra,campo,subcampo,tipo,tipomat,"
        "poscampo,posficha) VALUES (10,5,1,'VIEJA',245,'a',1,1,1,0)"));
    ui::frmIndizar *w = ui::FormIndizar();
    QList<int> pasos;
    bool visibleAlCerrar = false, botonDuranteLaCorrida = true;
    auto c = QObject::connect(w->PBarGral, &QProgressBar::valueChanged, w, [&](int v) {
        if (v > 0)
            pasos << v;
        if (v == 3) {
            botonDuranteLaCorrida = w->cmdCancelar->isEnabled();
            w->close();
            visibleAlCerrar = w->isVisible();
        }
    });
    QString error;
    EXPECT_TRUE(Indexar(10, 0, error)) << qPrintable(error);
    QObject::disconnect(c);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(pasos, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(visibleAlCerrar) << "the close box is refused during the run";
    EXPECT_FALSE(botonDuranteLaCorrida);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(w->PBarGral->maximum(), 5);
    EXPECT_EQ(Palabras(10), (QStringList{QStringLiteral("INTRODUCCION|245|a|1|0"), QStringLiteral("5|999|a|1|0"),
                                         QStringLiteral("A|245|a|2|1"), QStringLiteral("LA|245|a|3|2"),
                                         QStringLiteral("PROGRAMACION|245|a|4|3")}));
    EXPECT_TRUE(w->lblTipoIndexado->text().startsWith(QStringLiteral("Duracion: ")));
}

TEST_F(Corrida, ConPendientesSeIndizanLaListaYLaFichaDada)
{
    Ficha(20, 200, 1, {{245, "a", QStringLiteral("Veinte")}});
    Ficha(30, 300, 1, {{245, "a", QStringLiteral("Treinta")}});
    CargaFichasParaIndizar(20, 1, 200);
    QString error;
    EXPECT_TRUE(Indexar(30, 0, error)) << qPrintable(error);
    EXPECT_EQ(Palabras(20).size(), 2);
    EXPECT_EQ(Palabras(30).size(), 2);
    EXPECT_EQ(NumFichasParaIndizar(), 0);
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QString());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_FALSE(ui::FormIndizar()->isVisible());
}

TEST_F(Corrida, UnaFallaAlReindexarDejaLoAnteriorYDevuelveFalso)
{
    Ficha(30, 300, 1, {{245, "a", QStringLiteral("Antes")}});
    QString error;
    ASSERT_TRUE(Indexar(30, 0, error));
    const QStringList antes = Palabras(30);
    Ficha(30, 300, 1, {{245, "a", QStringLiteral("Despues de guardar")}});
    Sql(QStringLiteral("CREATE FUNCTION public.falla_palabras() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
                       "NEW.idficha = 30 THEN RAISE EXCEPTION 'falla inyectada'; END IF; RETURN NEW; END $f$;"
                       "CREATE TRIGGER falla BEFORE INSERT ON indizados.palabras FOR EACH ROW EXECUTE FUNCTION "
                       "public.falla_palabras();"));
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Indexar(30, 0, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("[actualizaIndexado]: "))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("falla inyectada")));
    EXPECT_EQ(Palabras(30), antes);
    EXPECT_TRUE(dialogosPrueba().Textos().contains(QStringLiteral("Error en indizado")));
    Sql(QStringLiteral("DROP TRIGGER falla ON indizados.palabras;"));
    // The same when the record's word sets cannot be rebuilt after its words are written.
    Sql(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON indizados.fichaspalabras FOR EACH ROW EXECUTE "
                       "FUNCTION public.falla_palabras();"));
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Indexar(30, 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("falla inyectada"))) << qPrintable(error);
    EXPECT_EQ(Palabras(30), antes);
    EXPECT_TRUE(dialogosPrueba().Textos().contains(QStringLiteral("Error en indizado")));
    Sql(QStringLiteral("DROP TRIGGER falla ON indizados.fichaspalabras; DROP FUNCTION public.falla_palabras();"));
    // The same when another station keeps re-indexing the record past this station's wait:
    // the error names the clearing step and the server's reason.
    {
        long filas = 0;
        ASSERT_TRUE(core::ExecuteSQLaction(QStringLiteral("SET lock_timeout = '200ms'"), filas, error));
        TransaccionAjena otra(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), 30)"), 1000);
        ASSERT_EQ(otra.Error(), QString());
        dialogosPrueba().Limpiar();
        EXPECT_FALSE(Indexar(30, 0, error));
        EXPECT_TRUE(error.contains(QStringLiteral("[LimpiarTablaIndices] "))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("55P03"))) << qPrintable(error);
        EXPECT_EQ(Palabras(30), antes);
        EXPECT_TRUE(dialogosPrueba().Textos().contains(QStringLiteral("Error en indizado")));
        ASSERT_TRUE(core::ExecuteSQLaction(QStringLiteral("RESET lock_timeout"), filas, error));
    }

    // A record whose data the table refuses (no number) is skipped, listed and kept
    // pending with its previous words and sets, while the others of the run are indexed.
    Ficha(31, 310, 1, {{245, "a", QStringLiteral("Sin numero")}});
    ASSERT_TRUE(Indexar(31, 0, error)) << qPrintable(error);
    const QStringList palabras31 = Palabras(31);
    const QStringList conjuntos31 = ConjuntosDe(31);
    ASSERT_EQ(conjuntos31.size(), 2);
    Sql(QStringLiteral("UPDATE analisis.fichas SET ficha_no = NULL WHERE idficha = 31"));
    CargaFichasParaIndizar(30, 1, 300);
    dialogosPrueba().Limpiar();
    // The record's box waits for the run's transaction to end: it holds no lock open.
    int profundidad = -1;
    dialogosPrueba().alMostrar = [&profundidad](const Caja &c) {
        if (c.titulo.startsWith(QStringLiteral("SeparaygrabaREg")))
            profundidad = core::ConexionBD().ProfundidadTransaccion();
    };
    EXPECT_FALSE(Indexar(31, 0, error));
    EXPECT_EQ(profundidad, 0);
    EXPECT_TRUE(error.contains(QStringLiteral("31")));
    EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("31"));
    EXPECT_EQ(Palabras(30).first(), QStringLiteral("DESPUES|245|a|1|0"));
    EXPECT_EQ(Palabras(31), palabras31);
    EXPECT_EQ(ConjuntosDe(31), conjuntos31);
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("SeparaygrabaREg <>0  num2")));
    QFile noIdx(core::CarpetaDatosUsuario() + QStringLiteral("/NoIdx.txt"));
    ASSERT_TRUE(noIdx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(noIdx.readAll().contains("Ficha -> 31   "));
}

// A record whose tag rows cannot be read: a data error skips only that record, which is
// listed and kept pending; any other error ends the run with the index as it was.
TEST_F(Corrida, FichaQueNoSePuedeLeer)
{
    Ficha(42, 420, 1, {{245, "a", QStringLiteral("Legible")}});
    Ficha(43, 430, 1, {{245, "a", QStringLiteral("Ilegible")}});
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    const QStringList antes = Palabras(43);
    // The display function fails on record 43's row, whose text (with a heading's marker)
    // is not stored.
    Sql(QStringLiteral(
        "UPDATE analisis.etiquetasmarc SET etiquetasinfo = NULL, contenido = 'ROTO @@9T!' WHERE idficha = 43; ALTER "
        "FUNCTION analisis.referenciacatalogos2(text,bigint,text) RENAME TO rc2_fuera; CREATE TABLE public.codigo "
        "(c text); CREATE FUNCTION analisis.referenciacatalogos2(text,bigint,text) RETURNS text LANGUAGE plpgsql AS "
        "$f$ BEGIN IF $1 = 'ROTO @@9T!' THEN RAISE EXCEPTION 'dato roto' USING ERRCODE = (SELECT c FROM public.codigo); "
        "END IF; RETURN analisis.rc2_fuera($1, $2, $3); END $f$;"));
    const struct {
        const char *codigo;
        bool saltada;
    } casos[] = {{"22012", true}, {"XX000", false}};
    for (const auto &c : casos) {
        Sql(QStringLiteral("DELETE FROM public.codigo; INSERT INTO public.codigo VALUES ('%1'); UPDATE "
                           "analisis.etiquetasmarc SET etiquetasinfo = 'Legible otra vez %1' WHERE idficha = 42")
                .arg(QLatin1String(c.codigo)));
        LimpiarFichasParaIndizar();
        CargaFichasParaIndizar(42, 1, 420);
        dialogosPrueba().Limpiar();
        EXPECT_FALSE(Indexar(43, 0, error)) << c.codigo;
        EXPECT_EQ(Palabras(43), antes) << c.codigo;
        // The other record of the run: indexed when only 43 is skipped, as it was when the run ends.
        EXPECT_TRUE(Palabras(42).join(QLatin1Char(' ')).contains(QStringLiteral("22012|245"))) << c.codigo;
        if (c.saltada) {
            EXPECT_TRUE(error.contains(QStringLiteral("No se lograron indizar las fichas 43"))) << qPrintable(error);
            EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("43"));
            // It stays pending under its own number and library.
            ASSERT_EQ(FichasParaIndizar().size(), 2);
            EXPECT_EQ(FichasParaIndizar()[1].ficha_no, 430);
            EXPECT_EQ(FichasParaIndizar()[1].idbiblioteca, 1);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("[Generar indices]-2 Error: XX000 dato roto")))
                << qPrintable(error);
            EXPECT_TRUE(dialogosPrueba().Textos().contains(QStringLiteral("Error en indizado")));
        }
    }
    // A whole run reads the tag rows by batches: the same error fails it, with the index as
    // it was.
    LimpiarFichasParaIndizar();
    const QString tabla = Tabla();
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Indexar(0, 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("dato roto"))) << qPrintable(error);
    EXPECT_EQ(Tabla(), tabla);
    Sql(QStringLiteral("DROP FUNCTION analisis.referenciacatalogos2(text,bigint,text); ALTER FUNCTION "
                       "analisis.rc2_fuera(text,bigint,text) RENAME TO referenciacatalogos2; DROP TABLE public.codigo;"));
}

// A passing refusal of the server (a deadlock, a timeout) while a record is written is
// tried again; one that stays skips only that record, which is kept pending.
TEST_F(Corrida, UnRechazoPasajeroSeReintentaYLuegoSaltaSoloEsaFicha)
{
    Ficha(20, 200, 1, {{245, "a", QStringLiteral("Veinte")}});
    Ficha(30, 300, 1, {{245, "a", QStringLiteral("Treinta")}});
    // The first `veces` inserts of record 30 are refused with `codigo`.
    Sql(QStringLiteral("CREATE SEQUENCE public.intentos; CREATE TABLE public.rechazo (codigo text, veces int);"
                       "CREATE FUNCTION public.rechaza() RETURNS trigger LANGUAGE plpgsql AS $f$ DECLARE r record; "
                       "BEGIN SELECT * INTO r FROM public.rechazo; IF NEW.idficha = 30 AND nextval('public.intentos') "
                       "<= r.veces THEN RAISE EXCEPTION 'rechazo' USING ERRCODE = r.codigo; END IF; RETURN NEW; END $f$;"
                       "CREATE TRIGGER rechaza BEFORE INSERT ON indizados.palabras FOR EACH ROW EXECUTE FUNCTION "
                       "public.rechaza();"));
    const struct {
        const char *codigo;
        int veces;
        bool indizada;
    } casos[] = {{"40P01", 1, true}, {"55P03", 2, true}, {"57014", 99, false}};
    for (const auto &c : casos) {
        Sql(QStringLiteral("DELETE FROM indizados.palabras; DELETE FROM public.rechazo; INSERT INTO public.rechazo "
                           "VALUES ('%1', %2); SELECT setval('public.intentos', 1, false);")
                .arg(QLatin1String(c.codigo))
                .arg(c.veces));
        dialogosPrueba().Limpiar();
        CargaFichasParaIndizar(20, 1, 200);
        QString error;
        EXPECT_EQ(Indexar(30, 0, error), c.indizada) << c.codigo << qPrintable(error);
        EXPECT_EQ(Palabras(20).size(), 2) << c.codigo;
        EXPECT_EQ(Palabras(30).size(), c.indizada ? 2 : 0) << c.codigo;
        EXPECT_EQ(GeneraListaIDfichasPendientes(), c.indizada ? QString() : QStringLiteral("30")) << c.codigo;
        EXPECT_EQ(dialogosPrueba().Titulos().filter(QStringLiteral("SeparaygrabaREg")).size(), c.indizada ? 0 : 1)
            << c.codigo;
        LimpiarFichasParaIndizar();
    }
}

// A connection lost before the run (as when a run failed with it) is opened again by the
// run's first step, which names the user before any statement.
TEST_F(Corrida, TrasPerderLaConexionLaCorridaLaAbreDeNuevo)
{
    Ficha(40, 400, 1, {{245, "a", QStringLiteral("Reconexion")}});
    core::ConexionBD().Cerrar();
    QString error;
    EXPECT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    EXPECT_EQ(Palabras(40).first(), QStringLiteral("RECONEXION|245|a|1|0"));
}

// Whole and library runs load in batches: a record the table refuses is skipped alone
// and keeps its previous words and sets, and the others of its batch are indexed.
// A tag row saved without its display text (the full-text setting off) is indexed from
// the text it displays, by every kind of run.
TEST_F(Corrida, EtiquetaSinTextoGuardadoSeIndexaPorSuTexto)
{
    for (const int bib : {-1, 0, 1}) {
        Ficha(38, 380, 1, {{245, "a", QStringLiteral("Zorrillo")}});
        Sql(QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = NULL WHERE idficha = 38"));
        QString error;
        ASSERT_TRUE(bib < 0 ? Indexar(38, 0, error) : Indexar(0, bib, error)) << qPrintable(error);
        EXPECT_EQ(Palabras(38).value(0), QStringLiteral("ZORRILLO|245|a|1|0")) << bib;
    }
    // A database without the display function reads the stored texts, or the row's own
    // content where none is stored.
    Ficha(39, 390, 1, {{245, "a", QStringLiteral("Guardado")}});
    Ficha(40, 400, 1, {{245, "a", QStringLiteral("Contenido")}});
    Sql(QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = NULL WHERE idficha = 40; ALTER FUNCTION "
                       "analisis.referenciacatalogos2(text,bigint,text) RENAME TO rc2_fuera"));
    for (const int bib : {-1, 0}) {
        QString error;
        const bool ok = bib < 0 ? Indexar(39, 0, error) && Indexar(40, 0, error) : Indexar(0, bib, error);
        EXPECT_TRUE(ok) << bib << qPrintable(error);
        EXPECT_EQ(Palabras(39).value(0), QStringLiteral("GUARDADO|245|a|1|0")) << bib;
        EXPECT_EQ(Palabras(40).value(0), QStringLiteral("CONTENIDO|245|a|1|0")) << bib;
    }
    Sql(QStringLiteral("ALTER FUNCTION analisis.rc2_fuera(text,bigint,text) RENAME TO referenciacatalogos2"));
}

// A whole run waits while another run owns the new tables' names, then goes on.
TEST_F(Corrida, AcervoCompletoEsperaAQueOtraCorridaSuelteSusTablas)
{
    Ficha(35, 350, 1, {{245, "a", QStringLiteral("Espera")}});
    core::Conexion otra;
    QString error;
    ASSERT_TRUE(otra.Abrir(core::sesion().CadenaConexion, error, 30)) << qPrintable(error);
    ASSERT_TRUE(otra.Ejecutar(QStringLiteral("SELECT pg_advisory_lock(hashtext('indizados.palabras_nueva'), 0)")).ok);
    std::thread soltar([&otra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        otra.Ejecutar(QStringLiteral("SELECT pg_advisory_unlock(hashtext('indizados.palabras_nueva'), 0)"));
    });
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = Indexar(0, 0, error);
    const qint64 ms = reloj.elapsed();
    soltar.join();
    EXPECT_TRUE(ok) << qPrintable(error);
    EXPECT_GE(ms, 400);
    EXPECT_EQ(Palabras(35).first(), QStringLiteral("ESPERA|245|a|1|0"));
}

// A save while another station's library or whole run holds the word table until its
// swap: the re-index gives up after a moment, the record is left pending as after any
// failed re-index (FINDF, the box) and the save goes on; the next pending run indexes it.
// The other station lets go after a minute whatever happens, so a re-index that waits
// for it ends the test with the record indexed, not pending.
TEST_F(Corrida, GrabarDuranteUnaCorridaGeneralDejaLaFichaPendiente)
{
    ui::InstalarIndice();
    shell::ui::QuitarRegistroActividad(QStringLiteral("frmIndizarGral"));
    Ficha(61, 610, 1, {{245, "a", QStringLiteral("Antes")}});
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    Ficha(61, 610, 1, {{245, "a", QStringLiteral("Despues")}});
    for (const char *bloqueo : {"LOCK TABLE indizados.palabras IN SHARE ROW EXCLUSIVE MODE",
                                "SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), 61)"}) {
        SCOPED_TRACE(bloqueo);
        core::Conexion otra;
        ASSERT_TRUE(otra.Abrir(core::sesion().CadenaConexion, error, 30)) << qPrintable(error);
        ASSERT_TRUE(otra.Ejecutar(QStringLiteral("BEGIN; ") + QLatin1String(bloqueo)).ok);
        std::promise<void> grabada;
        std::thread soltar([&otra, espera = grabada.get_future()] {
            espera.wait_for(std::chrono::seconds(60));
            otra.Ejecutar(QStringLiteral("ROLLBACK"));
        });
        records::DatosFicha &f = records::FichaEdicion();
        records::InicializaFicha(f);
        f.idficha = 61;
        f.ficha_no = 610;
        f.idbiblioteca = 1;
        LimpiarFichasParaIndizar();
        dialogosPrueba().Limpiar();
        Sql(QStringLiteral("DELETE FROM analisis.productividad WHERE idinterno = 61"));
        records::ReindexaFichaGrabada(f);
        grabada.set_value();
        soltar.join();
        EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("61"));
        EXPECT_EQ(Palabras(61).value(0), QStringLiteral("ANTES|245|a|1|0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(operacion, ',' ORDER BY id) FROM analisis.productividad "
                                       "WHERE idinterno = 61"))
                      .toString(),
                  QStringLiteral("FINDI,FINDF"));
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        EXPECT_EQ(dialogosPrueba().cajas.last().titulo, QStringLiteral("[Actualizacion indexado]"));
        EXPECT_TRUE(dialogosPrueba().cajas.last().texto.contains(TextoIndiceOcupado()))
            << qPrintable(dialogosPrueba().cajas.last().texto);
        records::InicializaFicha(f);
    }
    // The next pending run. With no record given (an import's end, the exit) it waits for
    // the table instead of leaving its records out: here for the other station's commit.
    TransaccionAjena corridaGeneral(QStringLiteral("LOCK TABLE indizados.palabras IN SHARE ROW EXCLUSIVE MODE"),
                                    EsperaIndiceMs + 500);
    ASSERT_EQ(corridaGeneral.Error(), QString());
    ASSERT_TRUE(ui::actualizaIndexado(0, 0, error)) << qPrintable(error);
    EXPECT_EQ(NumFichasParaIndizar(), 0);
    EXPECT_EQ(Palabras(61).value(0), QStringLiteral("DESPUES|245|a|1|0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(), QStringLiteral("0"));
    records::ReiniciarEnlacesRecords();
}

// A library run keeps the window alive while it copies the other libraries' rows.
TEST_F(Corrida, BibliotecaCedeMientrasCopiaLasOtras)
{
    Ficha(36, 360, 1, {{245, "a", QStringLiteral("Uno")}});
    Ficha(37, 370, 2, {{245, "a", QStringLiteral("Dos")}});
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    // The copy into the new table is made slow.
    Sql(QStringLiteral(
        "CREATE FUNCTION public.lento() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN PERFORM pg_sleep(0.5); RETURN "
        "NULL; END $f$; CREATE FUNCTION public.hace_lenta() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
        "EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = 'indizados.palabras_nueva') "
        "THEN CREATE TRIGGER lento BEFORE INSERT ON indizados.palabras_nueva FOR EACH STATEMENT EXECUTE FUNCTION "
        "public.lento(); END IF; END $f$; CREATE EVENT TRIGGER hace_lenta ON ddl_command_end WHEN TAG IN ('CREATE "
        "TABLE') EXECUTE FUNCTION public.hace_lenta();"));
    // Ticks of a short timer that find the window at that step: a loop kept alive through
    // the half-second copy sees several, a blocked one at most the one coalesced tick after it.
    int limpiando = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&limpiando] {
        if (ui::FormIndizar()
            && ui::FormIndizar()->lblTipoIndexado->text().endsWith(QStringLiteral("Limpiando tablas de indices")))
            ++limpiando;
    });
    reloj.start(20);
    const bool ok = Indexar(0, 1, error);
    reloj.stop();
    Sql(QStringLiteral("DROP EVENT TRIGGER hace_lenta; DROP FUNCTION public.hace_lenta(); DROP FUNCTION public.lento() "
                       "CASCADE;"));
    EXPECT_TRUE(ok) << qPrintable(error);
    EXPECT_GE(limpiando, 3);
    EXPECT_EQ(Palabras(37).first(), QStringLiteral("DOS|245|a|1|0"));
}

TEST_F(Corrida, AcervoCompletoSaltaSoloLaFichaRechazada)
{
    Ficha(32, 320, 1, {{245, "a", QStringLiteral("Buena")}});
    Ficha(33, 330, 1, {{245, "a", QStringLiteral("Sin numero")}});
    QString error;
    core::Conexion otra;
    ASSERT_TRUE(otra.Abrir(core::sesion().CadenaConexion, error, 30)) << qPrintable(error);
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    const QStringList palabras33 = Palabras(33);
    Ficha(32, 320, 1, {{245, "a", QStringLiteral("Mejor")}});
    Sql(QStringLiteral("UPDATE analisis.fichas SET ficha_no = NULL WHERE idficha = 33"));
    // Whole (also restarting the numbering) and library runs.
    for (const auto &[bib, reinicia] : {std::pair{0, "0"}, std::pair{0, "1"}, std::pair{1, "0"}}) {
        core::config().BusquedaTextoCompleto = QLatin1String(reinicia);
        dialogosPrueba().Limpiar();
        // The box waits until the run holds nothing: no transaction, and the new tables'
        // names free for another run.
        int profundidad = -1;
        bool nombresLibres = false;
        dialogosPrueba().alMostrar = [&](const Caja &c) {
            if (!c.titulo.startsWith(QStringLiteral("SeparaygrabaREg")))
                return;
            profundidad = core::ConexionBD().ProfundidadTransaccion();
            const auto r =
                otra.Ejecutar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext('indizados.palabras_nueva'), 0)"));
            nombresLibres = r.ok && r.rs.Campo(0).toBool();
            otra.Ejecutar(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        };
        QFile noIdx(core::CarpetaDatosUsuario() + QStringLiteral("/NoIdx.txt"));
        noIdx.remove();
        EXPECT_FALSE(Indexar(0, bib, error)) << bib;
        ASSERT_TRUE(noIdx.open(QIODevice::ReadOnly)) << bib;
        EXPECT_TRUE(noIdx.readAll().contains("Ficha -> 33   ")) << bib;
        EXPECT_EQ(profundidad, 0) << bib;
        EXPECT_TRUE(nombresLibres) << bib;
        EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("SeparaygrabaREg <>0  num3"))) << bib;
        // The box ends with the length of what was sent for the record.
        for (const auto &caja : dialogosPrueba().cajas)
            if (caja.titulo.endsWith(QStringLiteral("num3"))) {
                EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(33\\)/ .*\r\n[1-9][0-9]*$"),
                                               QRegularExpression::DotMatchesEverythingOption)
                                .match(caja.texto)
                                .hasMatch())
                    << qPrintable(caja.texto);
            }
        EXPECT_EQ(GeneraListaIDfichasPendientes(), QStringLiteral("33"));
        // Set aside, or the next run would be one of the pending list.
        LimpiarFichasParaIndizar();
        EXPECT_EQ(Palabras(33), palabras33) << bib;
        EXPECT_EQ(Palabras(32).first(), QStringLiteral("MEJOR|245|a|1|0"));
        EXPECT_EQ(Conjuntos(),
                  QStringLiteral("32|320|1|1|'320' 'MEJOR'\n33|330|1|1|'330' 'NUMERO' 'SIN'\n"
                                 "t|32|320|1|1|'1 320' '1 MEJOR'\nt|33|330|1|1|'1 330' '1 NUMERO' '1 SIN'"))
            << bib;
    }
}

// The window is reused: each run starts from its own texts, not the last run's.
TEST_F(Corrida, LaVentanaReusadaEmpiezaConSusTextos)
{
    Ficha(34, 340, 1, {{245, "a", QStringLiteral("Reusada")}});
    QString error;
    ASSERT_TRUE(Indexar(34, 0, error)) << qPrintable(error);
    ui::frmIndizar *w = ui::FormIndizar();
    ASSERT_TRUE(w->lblEndTime->text().size() > QStringLiteral("Termino: ").size());
    QStringList enCurso;
    auto c = QObject::connect(w->PBarGral, &QProgressBar::valueChanged, w, [&] {
        if (enCurso.isEmpty())
            enCurso << w->Label1->text() << w->lblEndTime->text();
    });
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    QObject::disconnect(c);
    EXPECT_EQ(enCurso, (QStringList{QStringLiteral("QUIRVA9 está actualizando los archivos de indices requeridos "
                                                   "para optimizar el proceso de consultas del acervo..."),
                                    QStringLiteral("Termino: ")}));
}

TEST_F(Corrida, AcervoCompletoConservaLosIndicesDeLaBaseYNumeraSegunLaConfiguracion)
{
    // A role of another program reads the words: whole and library runs keep its rights.
    const QString lector = QStringLiteral("q9t_lector%1").arg(QCoreApplication::applicationPid() % 100000);
    Sql(QStringLiteral("DO $$BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$; "
                       "GRANT SELECT ON indizados.palabras, indizados.fichaspalabras TO %1; GRANT USAGE ON SEQUENCE "
                       "indizados.palabras_id_seq TO %1")
            .arg(lector));
    auto derechos = [&] {
        return Valor(QStringLiteral("SELECT (has_table_privilege('%1', 'indizados.palabras', 'SELECT') AND "
                                    "has_table_privilege('%1', 'indizados.fichaspalabras', 'SELECT') AND "
                                    "has_sequence_privilege('%1', 'indizados.palabras_id_seq', 'USAGE') AND NOT "
                                    "has_table_privilege('%1', 'indizados.palabras', 'INSERT'))::int")
                         .arg(lector))
                   .toInt()
               == 1;
    };
    const QString indices = Indices();
    Ficha(40, 400, 1, {{245, "a", QStringLiteral("Cuarenta libros")}, {100, "a", QStringLiteral("Autor, Uno")}});
    Ficha(41, 410, 2, {{650, "a", QStringLiteral("Materia")}});
    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (42, 420, 1, 1)"));
    core::config().BusquedaTextoCompleto = QStringLiteral("1");
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(QStringLiteral("Indexado completo")));
    EXPECT_EQ(Valor(QStringLiteral("SELECT min(id) FROM indizados.palabras")).toInt(), 1);
    EXPECT_EQ(Indices(), indices);
    EXPECT_EQ(Palabras(40).size(), 5);
    EXPECT_EQ(Palabras(41).size(), 2);
    EXPECT_TRUE(Palabras(42).isEmpty()) << "a record without tag rows is not selected";

    core::config().BusquedaTextoCompleto = QStringLiteral("0");
    const int maximo = Valor(QStringLiteral("SELECT max(id) FROM indizados.palabras")).toInt();
    ASSERT_TRUE(Indexar(0, 0, error));
    EXPECT_GT(Valor(QStringLiteral("SELECT min(id) FROM indizados.palabras")).toInt(), maximo);
    EXPECT_EQ(Indices(), indices);

    // One library: only its rows are rebuilt.
    Ficha(41, 411, 2, {{650, "a", QStringLiteral("Otra materia")}});
    ASSERT_TRUE(Indexar(0, 2, error)) << qPrintable(error);
    EXPECT_EQ(Palabras(41).size(), 3);
    EXPECT_EQ(Palabras(40).size(), 5);
    EXPECT_EQ(Indices(), indices);
    EXPECT_TRUE(derechos());
    // The sequence swapped in is moved by the administrator only.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(has_sequence_privilege(g, 'indizados.palabras_id_seq', "
                                   "'UPDATE')::text, ',' ORDER BY g) FROM unnest(ARRAY['q9_admin', 'q9_usuario1', "
                                   "'q9_usuario2']) g"))
                  .toString(),
              "true,false,false");
    Sql(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(lector));
}

TEST_F(Corrida, UnaCorridaQueFallaEnMedioOAlFinalDejaLaTablaComoEstaba)
{
    for (int i = 0; i < 5; ++i)
        Ficha(50 + i, 500 + i, 1, {{245, "a", QStringLiteral("Titulo %1").arg(i)}});
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error));
    const QString antes = Tabla();
    for (int i = 0; i < 5; ++i)
        Ficha(50 + i, 500 + i, 1, {{245, "a", QStringLiteral("Cambiado %1").arg(i)}});

    // The words of record 53 fail to load into the new table, half-way through the run.
    Sql(QStringLiteral("CREATE FUNCTION public.falla_media() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
                       "NEW.idficha = 53 THEN RAISE EXCEPTION 'falla a media corrida'; END IF; RETURN NEW; END $f$;"
                       "CREATE FUNCTION public.pone_falla() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
                       "to_regclass('indizados.palabras_nueva') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_trigger "
                       "WHERE tgname = 'falla' AND tgrelid = 'indizados.palabras_nueva'::regclass) THEN CREATE TRIGGER "
                       "falla BEFORE INSERT ON indizados.palabras_nueva FOR EACH ROW EXECUTE FUNCTION "
                       "public.falla_media(); END IF; END $f$;"
                       "CREATE EVENT TRIGGER pone_falla ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE "
                       "FUNCTION public.pone_falla();"));
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Indexar(0, 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("falla a media corrida"))) << qPrintable(error);
    EXPECT_TRUE(dialogosPrueba().Textos().contains(QStringLiteral("Error en indizado")));
    EXPECT_FALSE(dialogosPrueba().Titulos().contains(QStringLiteral("Indexado completo")));
    EXPECT_EQ(Tabla(), antes);
    Sql(QStringLiteral("DROP EVENT TRIGGER pone_falla; DROP FUNCTION public.pone_falla(); DROP FUNCTION "
                       "public.falla_media();"));
    EXPECT_FALSE(Valor(QStringLiteral("SELECT to_regclass('indizados.palabras_nueva')")).isValid());

    Sql(QStringLiteral(
        "CREATE FUNCTION public.falla_indice() RETURNS event_trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE "
        "EXCEPTION 'falla al crear indices'; END $f$;"
        "CREATE EVENT TRIGGER falla_indice ON ddl_command_end WHEN TAG IN ('CREATE INDEX') EXECUTE "
        "FUNCTION public.falla_indice();"));
    dialogosPrueba().Limpiar();
    EXPECT_FALSE(Indexar(0, 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("falla al crear indices"))) << qPrintable(error);
    EXPECT_EQ(Tabla(), antes);
    Sql(QStringLiteral("DROP EVENT TRIGGER falla_indice; DROP FUNCTION public.falla_indice();"));
}

// The word search reads each record's word set: every way of writing the word rows
// (whole, library and one-record runs, renumbering, deletion) keeps the sets in step.
TEST_F(Corrida, LosConjuntosDePalabrasSiguenALasPalabras)
{
    Ficha(70, 700, 1,
          {{245, "a", QStringLiteral("Introducción a la programación")}, {260, "c", QStringLiteral("2005.")}});
    Ficha(71, 710, 2, {{100, "a", QStringLiteral("O'Brien, J.")}}, QStringLiteral("L"), 3);
    QString error;
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    const QString despuesGeneral = Conjuntos();
    EXPECT_EQ(despuesGeneral,
              QStringLiteral("70|700|1|1|'2005' '700' 'A' 'INTRODUCCION' 'LA' 'PROGRAMACION'\n"
                             "71|710|2|3|'710' 'J' 'O''BRIEN'\n"
                             "t|70|700|1|1|'1 700' '1 A' '1 INTRODUCCION' '1 LA' '1 PROGRAMACION' '5 2005' '5c 2005'\n"
                             "t|71|710|2|3|'1 710' '2 J' '2 O''BRIEN'"))
        << qPrintable(Conjuntos());

    // After the swap the new word table keeps its sets: a one-record run, a library run.
    Ficha(70, 700, 1, {{245, "a", QStringLiteral("Historia")}});
    ASSERT_TRUE(Indexar(70, 0, error)) << qPrintable(error);
    EXPECT_TRUE(Conjuntos().contains(QStringLiteral("70|700|1|1|'700' 'HISTORIA'\n"))) << qPrintable(Conjuntos());
    ASSERT_TRUE(Indexar(0, 2, error)) << qPrintable(error);
    EXPECT_TRUE(Conjuntos().contains(QStringLiteral("70|700|1|1|'700' 'HISTORIA'\n"))) << qPrintable(Conjuntos());
    EXPECT_TRUE(Conjuntos().contains(QStringLiteral("71|710|2|3|'710' 'J' 'O''BRIEN'\n"))) << qPrintable(Conjuntos());

    // A one-record run inside the caller's transaction hands the triggers back for what
    // follows in it.
    {
        core::Transaccion t(core::ConexionBD());
        ASSERT_TRUE(t.Iniciada());
        ASSERT_TRUE(Indexar(71, 0, error)) << qPrintable(error);
        long filas = 0;
        ASSERT_TRUE(
            core::ExecuteSQLaction(QStringLiteral("DELETE FROM indizados.palabras WHERE idficha = 71"), filas, error))
            << qPrintable(error);
        ASSERT_TRUE(t.Confirmar()) << qPrintable(t.Error());
    }
    EXPECT_FALSE(Conjuntos().contains(QStringLiteral("71|"))) << qPrintable(Conjuntos());

    // Renumbering moves the record's sets along; deleting its words drops them.
    Sql(QStringLiteral("UPDATE indizados.palabras SET ficha_no = 799, idbiblioteca = 4 WHERE idficha = 70"));
    EXPECT_TRUE(Conjuntos().startsWith(QStringLiteral("70|799|4|1|'700' 'HISTORIA'\n"))) << qPrintable(Conjuntos());
    EXPECT_TRUE(Conjuntos().contains(QStringLiteral("t|70|799|4|1|"))) << qPrintable(Conjuntos());
    Sql(QStringLiteral("DELETE FROM indizados.palabras WHERE idficha = 70"));
    EXPECT_FALSE(Conjuntos().contains(QStringLiteral("70|"))) << qPrintable(Conjuntos());
    Sql(QStringLiteral("TRUNCATE indizados.palabras"));
    EXPECT_EQ(Conjuntos(), QString());
}

TEST_F(Corrida, TextosHostilesSeLeenComoSeCortaron)
{
    QString muchas;
    for (int i = 0; i < 10000; ++i)
        muchas += QStringLiteral("w%1 ").arg(i);
    const QList<Etiqueta> etiquetas = {{245, "a", QStringLiteral("'; DROP TABLE x; --")},
                                       {500, "a", QStringLiteral("C:\\temp\\dir 50% a_b O'Brien ?x? tab\there")},
                                       {520, "a", QString(5000, QLatin1Char('z'))},
                                       {505, "'", muchas},
                                       {8, "a", QStringLiteral("860101s2005    mx a          000 0 spa d")}};
    Ficha(60, 600, 1, etiquetas);
    Ficha(61, 610, 1, etiquetas);
    QString error;
    ASSERT_TRUE(Indexar(60, 0, error)) << qPrintable(error);
    ASSERT_TRUE(Indexar(61, 0, error)) << qPrintable(error);
    const QStringList esperadas60 = Esperadas(60, 600, etiquetas);
    EXPECT_EQ(Palabras(60), esperadas60);
    const QString conjuntos = Conjuntos();
    // The whole run loads through COPY, words and sets: the same rows.
    ASSERT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
    EXPECT_EQ(Palabras(60), esperadas60);
    EXPECT_EQ(Palabras(61), Esperadas(61, 610, etiquetas));
    EXPECT_EQ(Conjuntos(), conjuntos);
    // Words that need quoting as lexemes: a lone apostrophe, an inner one, a tab.
    for (const char *lexema : {"60|600|1|1|'''' ", " 'O''BRIEN' ", " 'TAB\tHERE' "})
        EXPECT_TRUE(conjuntos.contains(QLatin1String(lexema))) << lexema;
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT count(*) FROM indizados.palabras WHERE campo = 999 AND idficha = 61")).toInt(), 1);
}

TEST_F(Corrida, ListaPendienteSinIdsYFichaSinEtiquetas)
{
    // A count without entries: the run sets it to 0, indexes nothing and stays open.
    NumFichasParaIndizar() = 3;
    QString error;
    int cerrada = 0;  // by its "Cerrar": it did not close itself
    const QMetaObject::Connection c =
        QObject::connect(ui::FormIndizar()->cmdCancelar, &QAbstractButton::clicked, [&cerrada] { ++cerrada; });
    EXPECT_TRUE(Indexar(0, 0, error));
    QObject::disconnect(c);
    EXPECT_EQ(cerrada, 1);
    EXPECT_EQ(NumFichasParaIndizar(), 0);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Indexado completo")});

    Sql(QStringLiteral(
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial) VALUES (70, 700, 1, 1)"));
    EXPECT_TRUE(Indexar(70, 0, error));
    QFile f(core::CarpetaDatosUsuario() + QStringLiteral("/NoMARCIdx.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Ficha -> 70\r\n"));
}

TEST_F(Corrida, ListaLargaCargadaAparteDaLasMismasPalabras)
{
    // The same pending list run record by record, loaded beside the index as a long list
    // is, and (inside a caller's transaction, where that cannot be) loaded a batch at a time
    // into the index in use: the same words and sets for its records, the rows of a record
    // off the list kept, those of a record that is gone dropped, and the visibility flags set.
    Ficha(10, 100, 1, {{245, "a", QStringLiteral("Árbol de la ciencia")}, {100, "a", QStringLiteral("Baroja, Pío")}});
    Ficha(11, 110, 2, {{245, "a", QStringLiteral("Otra vez el árbol")}, {650, "a", QStringLiteral("Botánica")}});
    Ficha(12, 120, 1, {{245, "a", QStringLiteral("x @@7T! y")}});
    Ficha(13, 130, 1, {{245, "a", QStringLiteral("Fuera de la lista")}});
    Sql(QStringLiteral("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (7, 'Encabezado', "
                       "'T') ON CONFLICT (idautoridad) DO UPDATE SET contenido = 'Encabezado'; UPDATE "
                       "analisis.etiquetasmarc SET etiquetasinfo = NULL, idlink = 7, tabla = 'T' WHERE idficha = 12; "
                       "INSERT INTO analisis.ejemplares (idficha, no_adqui, idbiblioteca, accesible) VALUES (11, "
                       "'L1', 2, 3)"));
    QString error;
    QList<long long> enviadas;  // statements of each run on the session's connection
    const auto indexarLista = [&](qint32 largo, bool anidada) {
        FichasListaLarga = largo;
        Sql(QStringLiteral("TRUNCATE indizados.palabras; UPDATE analisis.fichas SET esvisibleconsultas = NULL"));
        EXPECT_TRUE(Indexar(13, 0, error)) << qPrintable(error);
        Sql(QStringLiteral("INSERT INTO indizados.palabras (idficha,ficha_no,idbiblioteca,palabra,campo,subcampo,tipo,"
                           "tipomat,poscampo,posficha) VALUES (99,990,1,'IDA',245,'a',1,1,1,0)"));
        for (qint32 id : {10, 11, 12, 99})
            CargaFichasParaIndizar(id, 1, id * 10);
        const QVariant tabla = Valor(QStringLiteral("SELECT 'indizados.palabras'::regclass::oid"));
        const long long sentencias = core::ConexionBD().ContadorSentencias();
        {
            std::unique_ptr<core::Transaccion> t;
            if (anidada)
                t = std::make_unique<core::Transaccion>(core::ConexionBD());
            EXPECT_TRUE(Indexar(0, 0, error)) << qPrintable(error);
            EXPECT_TRUE(!t || t->Confirmar());
        }
        enviadas << core::ConexionBD().ContadorSentencias() - sentencias;
        EXPECT_EQ(NumFichasParaIndizar(), 0);
        QStringList r;
        for (int id : {10, 11, 12, 13, 99})
            r << Palabras(id).join(QLatin1Char(' ')) << ConjuntosDe(id).join(QLatin1Char(' '));
        r << Valor(QStringLiteral("SELECT string_agg(idficha || '=' || coalesce(esvisibleconsultas::text, '-'), ',' "
                                  "ORDER BY idficha) FROM analisis.fichas"))
                 .toString();
        return std::make_pair(r, tabla != Valor(QStringLiteral("SELECT 'indizados.palabras'::regclass::oid")));
    };
    const auto [unaPorUna, swapUna] = indexarLista(1000, false);
    const auto [aparte, swapAparte] = indexarLista(3, false);
    const auto [porLotes, swapLotes] = indexarLista(3, true);
    FichasListaLarga = 500;
    EXPECT_FALSE(swapUna);
    EXPECT_TRUE(swapAparte) << "a long list is loaded into a new table";
    EXPECT_FALSE(swapLotes);
    EXPECT_EQ(aparte, unaPorUna);
    EXPECT_EQ(porLotes, unaPorUna);
    ASSERT_EQ(enviadas.size(), 3);
    EXPECT_LT(enviadas[2] + 10, enviadas[0]) << "a batch at a time, not record by record";
    EXPECT_TRUE(unaPorUna[4].contains(QStringLiteral("ENCABEZADO"))) << qPrintable(unaPorUna[4]);
    EXPECT_FALSE(unaPorUna[6].isEmpty());
    EXPECT_TRUE(unaPorUna[8].isEmpty()) << "the gone record's rows are dropped";
    EXPECT_EQ(unaPorUna[10], QStringLiteral("10=false,11=true,12=false,13=false"));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList(3, QStringLiteral("Indexado parcial")));
}

TEST_F(Corrida, LasClasesDePalabraSonLasDeLosRenglonesGuardados)
{
    // The tag rows' stored type and the index's word class come from one table.
    QStringList clases;
    for (int tag = 0; tag < 1000; ++tag)
        clases << QString::number(ClasePalabra(tag));
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(analisis.actualiza_tipos(t)::text, ',' ORDER BY t) FROM "
                                   "generate_series(0, 999) t"))
                  .toString(),
              clases.join(QLatin1Char(',')));
}

TEST(TextoAvance, PorcentajeConDosDecimales)
{
    EXPECT_EQ(CorridaIndizado::TextoAvance(false, 0, 5, 10, QLatin1Char('.')),
              QStringLiteral("Tipo: Indexado Indexado general     -->  (50.00%) 5 / 10"));
    EXPECT_EQ(CorridaIndizado::TextoAvance(true, 123, 5, 10, QLatin1Char('.')),
              QStringLiteral("Tipo: Indexado parcial - Ficha:  123 (50.00%) 5 / 10"));
}

// A database without the index's structure.
class IndiceSinEstructura : public IndiceBD {
protected:
    void SetUp() override
    {
        IndiceBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(QStringLiteral("DROP SCHEMA IF EXISTS indizados CASCADE"));
        Ficha(80, 800, 1, {{245, "a", QStringLiteral("Primera ficha")}});
    }
};

TEST_F(IndiceSinEstructura, ElSuperusuarioLaCreaConSusDerechos)
{
    const QString login = QStringLiteral("idx\"13");
    CrearLogin(login, QStringLiteral("clave-13"), QStringLiteral("q9_super"));
    shell::sesionShell().UsuarioLogin = login;
    QString error;
    ASSERT_TRUE(Indexar(80, 0, error)) << qPrintable(error);
    EXPECT_EQ(Palabras(80).size(), 3);
    EXPECT_EQ(Valor(QStringLiteral("SELECT has_schema_privilege('idx\"13', 'indizados', 'CREATE')")).toString(), "t");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT has_table_privilege('idx\"13', 'indizados.palabras', 'TRUNCATE')")).toString(),
        "t");
    for (const char *g : {"q9_admin", "q9_usuario1", "q9_usuario2"}) {
        EXPECT_EQ(Valor(QStringLiteral("SELECT has_table_privilege('%1', 'indizados.palabras', 'INSERT')")
                            .arg(QLatin1String(g)))
                      .toString(),
                  "t");
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT has_table_privilege('%1', 'indizados.estat', 'DELETE')").arg(QLatin1String(g)))
                .toString(),
            "t");
        // Both sequences drawn from at every level, and moved by the administrator only.
        EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(has_sequence_privilege('%1', s, 'USAGE') || ',' || "
                                       "has_sequence_privilege('%1', s, 'UPDATE'), ',') FROM unnest(ARRAY["
                                       "'indizados.palabras_id_seq', 'indizados.estat_id_seq']) s")
                            .arg(QLatin1String(g)))
                      .toString(),
                  QLatin1String(g) == QLatin1String("q9_admin") ? "true,true,true,true" : "true,false,true,false");
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'indizados' AND tablename = "
                                   "'palabras' AND indexname <> 'palabras_pkey'"))
                  .toInt(),
              0);
    EXPECT_FALSE(dialogosPrueba().terminado);
}

TEST_F(IndiceSinEstructura, UnNivelMenorTerminaElPrograma)
{
    core::sesion().NivelUsuario = QStringLiteral("USUARIO-NIVEL1");
    QString error;
    EXPECT_FALSE(Indexar(80, 0, error));
    EXPECT_TRUE(dialogosPrueba().terminado);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, QStringLiteral("Inicialización de estructura de indexado"));
    EXPECT_FALSE(core::ExisteEsquema(QStringLiteral("indizados")));
}

}  // namespace
}  // namespace q9::pruebas
