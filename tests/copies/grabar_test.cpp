// The copy write path on the server: the gates, the insertion with its task row and log,
// the shell record, the modification and renumbering, and what two stations do at once.
#include "fixture_copias.h"

#include "support/transaccion_ajena.h"

#include "copies/grabar_ejemplar.h"
#include "copies/modelo_ejemplares.h"
#include "core/conexion.h"
#include "shell/sesion_shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

using namespace q9::copies;
using namespace q9::pruebas;
using q9::records::FichaEdicion;

namespace {

// Drives the copy-saving functions against a test database and compares the rows, the boxes shown
// and the session's record state with what is expected. A test registers received numbers with
// Recibido, loads a record with Ficha, sets ModoOperacion, then passes a ValoresEjemplar and an
// EstadoEjemplar to the function under test. The record being edited, the mode, the configuration,
// the box recorder and the list stub are shared process state, so tests that make several calls
// reset what they need between them. Refusals and rollbacks are checked by comparing Estado()
// before and after the call. Concurrency is exercised once with a foreign transaction and once by
// running this same executable as two child processes.
const QDateTime Reloj(QDate(2026, 3, 4), QTime(5, 6, 7));
// The same instant as Reloj in the form PostgreSQL prints a timestamp without fraction, so both
// constants must change together or the date comparisons fail.
const QString TextoReloj = QStringLiteral("2026-03-04 05:06:07");

}  // namespace

// Adds to the database fixture a fixed clock and a text snapshot of the tables a save touches.
// With the clock fixed, the dates written by the code can be compared exactly.
class GrabarCopias : public CopiasBD {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the clock is fixed afterwards, so nothing done in the
        // base can replace it before the test body starts.
        CopiasBD::SetUp();
        dialogosPrueba().ahoraFijo = Reloj;
    }

    // Many expectations build their text with concat_ws, which skips NULL arguments together with
    // their separator. A NULL column therefore shortens the expected text instead of leaving an
    // empty place between commas.
    QString Fila(const QString &sql) { return Valor(sql).toString(); }

    /// Forgets the boxes shown; the clock stays fixed.
    void Limpiar()
    {
        dialogosPrueba().Limpiar();
        // Set again after the clearing so that dates written later in the same test still equal
        // TextoReloj.
        dialogosPrueba().ahoraFijo = Reloj;
    }

    /// The copies and task rows as text, to see that a refusal changed nothing.
    QString Estado()
    {
        // Rows are compared as whole-row text sorted by that text, so physical order does not
        // matter but a change in one column does. Records are merely counted: a leftover shell
        // shows up here, an edited field of an existing record does not. The productivity log is
        // not part of the snapshot, so tests that care about it query it separately.
        return Fila("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM (SELECT e.* FROM analisis.ejemplares e) t")
               + Fila("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM analisis.ejemplaresdetallesdpi t")
               + Fila("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM analisis.holdings t")
               + Fila("SELECT count(*)::text FROM analisis.fichas");
    }
};

TEST_F(GrabarCopias, Modo21AgregaRegistraYAnota)
{
    Recibido("A1", 500);
    Recibido("A2", 501);
    Ficha(100);
    q9::records::ModoOperacion() = 21;
    EstadoEjemplar e;
    // The blanks around the number are deliberate: the row is looked up below as 'A1', so the save
    // has to trim it before both the checks and the insertion.
    ValoresEjemplar v = Libro(" A1 ");
    v.volumen = "2a";
    v.tomo = "3";
    v.consultable = false;
    const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaExistente(v, e);
    ASSERT_TRUE(r.exito) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_TRUE(q9::records::FichaModificada());
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Ejemplar agregado"});
    // The copy takes id 500 from its task row rather than a new one. Accessibility is 1 because
    // consultation was switched off. The text ends at 'f' because idmatcomp and idtipomaterial are
    // both NULL while copies do not carry a material type, and concat_ws drops them.
    EXPECT_EQ(Fila("SELECT concat_ws(',', idejemplar, idficha, ficha_no, idbiblioteca, idescuela, idcoleccion, "
                   "accesible, ejemplar, volumen, tomo, analista, fechaingreso, esmatcomp, idmatcomp, idtipomaterial) "
                   "FROM analisis.ejemplares WHERE no_adqui = 'A1'"),
              "500,100,12,3,31,1,1,1,2a,3," + Login() + "," + TextoReloj + ",f");
    // The task row is registered (CAPTURADO): record, analyst, date, origin 'X'.
    EXPECT_EQ(Fila("SELECT concat_ws(',', numadqui, idficha, ficha_no, idanalistaregistroenfichadpi, "
                   "fecharegistroenfichadpi, tiposoldon, idbiblioteca, idescuela) FROM "
                   "analisis.ejemplaresdetallesdpi WHERE idejemplar = 500"),
              "A1,100,12," + Login() + "," + TextoReloj + ",X,3,31");
    // The prefix in brackets reads record number 12, library 3 and number A1. starts_with compares
    // it literally, so whatever follows in the description is left open.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'ECAP' AND numadqui = 'A1' AND "
                     "tipomov = 'P' AND starts_with(descripcion, '[12/3,(A1)] Ejemplar capturado en ficha')"),
              1);
    // One refill with one row: the list was reloaded after the insertion, and A2, received but not
    // yet saved, is not counted among the record's copies.
    EXPECT_EQ(lista.rellenos, 1);
    EXPECT_EQ(lista.filas, 1);
    EXPECT_EQ(q9::records::IDFichaSeleccionada(), 100);

    // Copies that carry their material type: a complementary one keeps it in idmatcomp.
    q9::core::config().EjemplaresConTipoMaterial = "1";
    ValoresEjemplar c = Libro("A2");
    c.idtipomaterial = 4;
    c.complementario = true;
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(c, e).exito);
    // Type 4 lands in idmatcomp because the copy is complementary, and idtipomaterial stays NULL.
    // The coalesce turns that NULL into -1 so that it is visible in the text instead of being
    // skipped.
    EXPECT_EQ(Fila("SELECT concat_ws(',', esmatcomp, idmatcomp, coalesce(idtipomaterial, -1)) FROM "
                   "analisis.ejemplares WHERE no_adqui = 'A2'"),
              "t,4,-1");
}

// On the home site an electronic copy "E<n>" gives its record to the digital library's
// row n; elsewhere, or with a number that is not one, the link is left alone.
TEST_F(GrabarCopias, SedeLigaLaBibliotecaDigital)
{
    Sql("INSERT INTO analisis.elibrary_manifestations (ficha_id, no_adqui) VALUES (NULL, 42), (NULL, 43);"
        "UPDATE config_quirva.configuracion SET valor = '10.1.2.' WHERE descripcion = 'SEDE_PREFIJO_RED';");
    q9::shell::sesionShell().IPServidor = "10.1.2.50";
    q9::core::config().VisibilidadFichas = "1";
    struct Caso {
        const char *numero;
        const char *servidor;
    };
    int id = 740;
    // E042 at home is read as number 42, its leading zero dropped, and links row 42 to record 100.
    // E04X is not a number, and E043 is saved from another address, so row 43 keeps its NULL and
    // prints as 0. All three copies must still be saved: a missing link is not a reason to refuse.
    for (const Caso c : {Caso{"E042", "10.1.2.50"}, Caso{"E04X", "10.1.2.50"}, Caso{"E043", "192.168.0.9"}}) {
        Recibido(c.numero, ++id);
        q9::shell::sesionShell().IPServidor = c.servidor;
        Ficha(100);
        q9::records::ModoOperacion() = 21;
        EstadoEjemplar e;
        ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(Libro(c.numero), e).exito) << c.numero;
    }
    EXPECT_EQ(Fila("SELECT string_agg(no_adqui || '=' || coalesce(ficha_id, 0), ',' ORDER BY no_adqui) FROM "
                   "analisis.elibrary_manifestations"),
              "42=100,43=0");
    // Its copies are visible in public search: so is the record.
    EXPECT_EQ(Fila("SELECT esvisibleconsultas::text FROM analisis.fichas WHERE idficha = 100"), "true");
}

TEST_F(GrabarCopias, Modo21RechazaSinEscribir)
{
    // B1 has been received but is assigned to another analyst, which must be refused just like a
    // number that was not received at all.
    Recibido("B1", 510, "otro");
    Recibido("C1", 511);
    Recibido("D1", 512);
    // The existing copies carry ids 900 and 901 while the task rows have 511 and 512, so the
    // refusal has to come from the number and library and not from a clash of ids. The loan row is
    // what separates D1 from C1.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(900, 100, 12, 'C1', 3), (901, 100, 12, 'D1', 3);"
        "INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('D1', 3);");
    Ficha(100);
    q9::records::ModoOperacion() = 21;
    struct Caso {
        const char *numero;
        QString titulo;
        QString texto;
        bool prestamos;  // the loans module is asked
    };
    // The cases follow the order of the gates: assignment is decided first, so the loans module
    // must not be asked for A'1 or B1. The apostrophe in A'1 would break a statement that pasted
    // the number in unquoted. An empty text means that just the title is compared.
    const std::vector<Caso> casos{
        {"A'1", "Ejemplar no asignado",
         "El NumAdqui 'A'1' no se puede registrar en la base de datos\r\nporque no le ha sido asignado o no ha sido "
         "recibido para su procesamiento.\r\n\r\nDeberá proporcionar un numadqui diferente",
         false},
        {"B1", "Ejemplar no asignado", "", false},
        {"C1", "Ejemplar existente en el sistema",
         "El NumAdqui 'C1' ya está registrado en el sistema para la biblioteca 3\r\n\r\nFavor de verificar lo anterior "
         "y reintentar nuevamente.",
         true},
        {"D1", QString::fromUtf8("Ejemplar en situación especial"),
         QString::fromUtf8("El NumAdqui 'D1' ya está registrado y actualmente tiene estatus de 'PRESTADO' en la base "
                           "de datos.\r\nDebe verificar su situación en el catálogo de material en condiciones "
                           "especiales del módulo de Préstamos."),
         true},
    };
    // Taken once, before the loop, so a write by an earlier case would also be noticed in the
    // later ones.
    const QString antes = Estado();
    for (const Caso &c : casos) {
        Limpiar();
        bool prestamos = false;
        // The flag is raised when a statement mentions checa_ejemplar2, which shows whether the
        // loans check ran and not merely what the user was told.
        q9::core::InstalarObservadorSQL(
            [&](const QString &sql) { prestamos = prestamos || sql.contains("checa_ejemplar2"); });
        EstadoEjemplar e;
        const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaExistente(Libro(QString::fromUtf8(c.numero)), e);
        // Removed before the loop body ends, because the observer holds a reference to the local
        // flag and later statements, such as those of Estado(), would still call it.
        q9::core::InstalarObservadorSQL({});
        EXPECT_FALSE(r.exito) << c.numero;
        EXPECT_TRUE(r.enfocarNumAdqui) << c.numero;
        EXPECT_EQ(prestamos, c.prestamos) << c.numero;
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.numero;
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, c.titulo) << c.numero;
        if (!c.texto.isEmpty()) {
            EXPECT_EQ(dialogosPrueba().cajas[0].texto, c.texto) << c.numero;
        }
        EXPECT_EQ(Estado(), antes) << c.numero;
    }
    EXPECT_FALSE(q9::records::FichaModificada());
}

TEST_F(GrabarCopias, ApartadoSinFichaSeBorraYSeVuelveAComprobar)
{
    Recibido("P1", 520);
    // Rows with idficha 0 and a negative record number hold P1 without belonging to a record.
    // There is one in library 3, where the copy is saved, and one in library 5.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(9, 0, -1234, 'P1', 3), (10, 0, -1234, 'P1', 5)");
    Ficha(100);
    q9::records::ModoOperacion() = 21;
    EstadoEjemplar e;
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(Libro("P1"), e).exito);
    // The row for library 3 now belongs to record 12, so the old one did not block the save. The
    // row for library 5 is untouched, which shows that the clearing is limited to the library
    // being saved.
    EXPECT_EQ(Fila("SELECT string_agg(ficha_no || '/' || idbiblioteca, ',' ORDER BY idbiblioteca) FROM "
                   "analisis.ejemplares WHERE no_adqui = 'P1'"),
              "12/3,-1234/5");
}

TEST_F(GrabarCopias, RevistasCompartenOAbrenFasciculo)
{
    // Issue 70 is year 2001, volume 3, number 2 with an empty numesp. The tests below turn on
    // those four values: the same four ask the user, a difference in one of them opens a new
    // issue.
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, numesp) VALUES "
        "(70, 3, 200, 2001, 3, 2, '');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idholding, revanio, "
        "revvol, revnum) VALUES (800, 200, 13, 'R0', 3, 70, 2001, 3, 2);");
    for (int i = 10; i <= 13; ++i)
        Recibido("R" + QString::number(i), 600 + i);
    Ficha(200);
    q9::records::ModoOperacion() = 21;
    EstadoEjemplar e;

    // The same issue: No writes nothing and says nothing more.
    const QString antes = Estado();
    // Answers are queued before the call because the box is opened inside it and takes the next
    // one from the queue.
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::No);
    EXPECT_FALSE(VerificaeInsertaEjemplarFichaExistente(Revista("R10", "2001", "3", "2"), e).exito);
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QString::fromUtf8("Actualmente existe otro ejemplar con la misma información de Año, Volúmen y Número, ")));
    EXPECT_EQ(Estado(), antes);

    // Yes shares it.
    Limpiar();
    dialogosPrueba().respuestas.enqueue(q9::core::Respuesta::Si);
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(Revista("R11", "2001", "3", "2"), e).exito);
    EXPECT_EQ(Cuenta("SELECT idholding FROM analisis.ejemplares WHERE no_adqui = 'R11'"), 70);

    // A special issue with its note is an issue of its own; its note keeps its apostrophe.
    ValoresEjemplar s = Revista("R12", "2001", "3", "2");
    s.revnumespecial = true;
    s.revnota = "Suplemento";
    // No answer is queued here: the note makes numesp differ from the empty one of issue 70, so
    // the same year, volume and number must not be treated as a repeat.
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(s, e).exito);
    ValoresEjemplar a = Revista("R13", "2002", "1", "1");
    a.revnota = "Nota d'otoño";
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(a, e).exito);
    // New issues get ids above 70, which puts the seeded one first. The 2002 issue has an empty
    // numesp although its copy has a note: the note goes into the issue only when the copy is
    // marked as a special number, and otherwise stays with the copy.
    EXPECT_EQ(Fila("SELECT string_agg(btrim(numesp) || '=' || anio, ',' ORDER BY idholding) FROM analisis.holdings"),
              "=2001,Suplemento=2001,=2002");
    EXPECT_EQ(Fila("SELECT revnotaejemplar FROM analisis.ejemplares WHERE no_adqui = 'R13'"),
              QString::fromUtf8("Nota d'otoño"));
    EXPECT_EQ(Fila("SELECT fechacaptura::text FROM analisis.holdings WHERE numesp = 'Suplemento'"), TextoReloj);
}

TEST_F(GrabarCopias, FichaNuevaConCascaron)
{
    // The shell's title data is reached from the task row through idejemplaradqui to
    // ejemplaresdetalle and its iditem. Item 77 is found among the purchased titles and item 78
    // among the donated ones, so both sources are covered.
    Sql("INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem) VALUES (900, 77), (901, 78);"
        "INSERT INTO adquis.listadotitulos (iditem, titulo, autor, editorial, isbn, edicion) VALUES "
        "(77, 'Rayuela', NULL, '', '', '1998');"
        "INSERT INTO adquis.titulosdonaciones (iditem, titulo, autor, editorial, isbn, edicion) VALUES "
        "(78, 'Donada', 'Ana', 'Sol', '970-1', '1500');");
    Recibido("N1", 700);
    Recibido("N2", 701);
    Recibido("N3", 702);
    // The arithmetic links task 700 to acquisition copy 900 and task 701 to 901, while 702 is left
    // without a link. The records numbered 0 and -4 check that such numbers do not disturb the
    // library's numbering: its first shell must still get 1.
    Sql("UPDATE analisis.ejemplaresdetallesdpi SET idejemplaradqui = 900 + idejemplar - 700 WHERE idejemplar < 702;"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca) VALUES (300, 0, 5), (301, -4, 5);");
    struct Caso {
        const char *numero;
        qint32 modo;
        const char *fila;  // the shell row
    };
    // Each expected row also depends on the previous passes, because the record numbers run 1, 2,
    // 3 within library 5. N1 has an edition of 1998 that becomes fecha1; for N2 the edition 1500
    // is not taken, so its text ends at the ISBN. N3 has no acquisition data and gets the pending
    // texts throughout, with an empty author.
    for (const Caso c : {Caso{"N1", 20, "1,5,1,L,PEN,Rayuela,,[Pendiente de Captura],[Pendiente de Captura],,1998"},
                         Caso{"N2", 6, "2,5,1,L,PEN,Donada,Ana,[Pendiente de Captura],Sol,970-1"},
                         Caso{"N3", 20, "3,5,1,L,PEN,[Pendiente de Captura],,[Pendiente de Captura],"
                                        "[Pendiente de Captura],[Pendiente]"}}) {
        Limpiar();
        lista.rellenos = 0;
        // The previous pass left its own new record in FichaEdicion, so it is emptied first. The
        // material type is set to 0 afterwards: the stored row must then show type 1 with 'L',
        // while the record in memory keeps its 0.
        q9::records::InicializaFicha(FichaEdicion());
        FichaEdicion().idtipomaterial = 0;
        q9::records::ModoOperacion() = c.modo;
        EstadoEjemplar e;
        ValoresEjemplar v = Libro(c.numero);
        v.idbiblioteca = 5;
        v.idescuela = 51;
        const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaNueva(v, e);
        ASSERT_TRUE(r.exito) << c.numero << qPrintable(r.mensaje);
        const qint32 id = FichaEdicion().idficha;
        // The ISBN is wrapped in coalesce so that a NULL keeps its place between the commas,
        // whereas a NULL fecha1 simply vanishes from the end.
        EXPECT_EQ(Fila(QStringLiteral("SELECT concat_ws(',', ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                                      "estatus, titulo, autor, clasificacion, editorial, coalesce(isbn, ''), fecha1) "
                                      "FROM analisis.fichas WHERE idficha = %1")
                           .arg(id)),
                  QString::fromLatin1(c.fila))
            << c.numero;
        EXPECT_EQ(Fila(QStringLiteral("SELECT fechacaptura::text FROM analisis.fichas WHERE idficha = %1").arg(id)),
                  TextoReloj);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idficha = %1 AND no_adqui = "
                                        "'%2' AND ficha_no = %3")
                             .arg(id)
                             .arg(c.numero)
                             .arg(FichaEdicion().ficha_no)),
                  1);
        EXPECT_EQ(FichaEdicion().estatus, "PEN");
        EXPECT_EQ(FichaEdicion().idtipomaterial, 0);
        EXPECT_TRUE(q9::records::FichaModificada());
        // The new-materials road tells the analyst; the editor's road refills its list.
        EXPECT_EQ(dialogosPrueba().Titulos(), c.modo == 6 ? QStringList{"Ejemplar agregado"} : QStringList{});
        EXPECT_EQ(lista.rellenos, c.modo == 6 ? 0 : 1);
    }
    EXPECT_EQ(FichaEdicion().fecha1, "");
    EXPECT_EQ(FichaEdicion().isbn, "[Pendiente]");

    // A number the loans module knows is refused, and FichaEdicion stays as it was.
    Recibido("N4", 703);
    // N4 is received but already has a copy in library 5, the same library as the save, so the
    // refusal comes from the existing copy and not from the assignment.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(950, 100, 12, 'N4', 5)");
    const QString antes = Estado();
    q9::records::InicializaFicha(FichaEdicion());
    EstadoEjemplar e;
    ValoresEjemplar v = Libro("N4");
    v.idbiblioteca = 5;
    const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaNueva(v, e);
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.enfocarNumAdqui);
    EXPECT_EQ(r.mensaje, "El NumAdqui 'N4' ya se encuentra registrado en la base de datos\r\nNecesita capturar el "
                         "numadqui diferente");
    // The shell's id may reach FichaEdicion only when the save succeeds; on a refusal the record
    // must keep the -1 of an unsaved one.
    EXPECT_EQ(FichaEdicion().idficha, -1);
    EXPECT_EQ(Estado(), antes);
}

// A failure after the shell and the issue were written takes them back with it.
TEST_F(GrabarCopias, FalloDelRegistroNoDejaCascaron)
{
    Recibido("R77", 777);
    // The trigger fails the update of the task row, which comes after the shell record and the
    // issue have been inserted. The three writes must therefore share one transaction for the
    // snapshot to match afterwards.
    Sql("CREATE FUNCTION prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'tarea "
        "bloqueada'; END $$;"
        "CREATE TRIGGER falla BEFORE UPDATE ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
        "prueba_falla();");
    const QString antes = Estado();
    q9::records::InicializaFicha(FichaEdicion());
    FichaEdicion().idtipomaterial = 15;
    q9::records::ModoOperacion() = 20;
    EstadoEjemplar e;
    const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaNueva(Revista("R77", "2020", "1", "1"), e);
    EXPECT_FALSE(r.exito);
    EXPECT_TRUE(r.mensaje.startsWith("No se pudo agregar el ejemplar, error inesperado: \r\n")) << qPrintable(r.mensaje);
    EXPECT_TRUE(r.mensaje.contains("tarea bloqueada")) << qPrintable(r.mensaje);
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(FichaEdicion().idficha, -1);
    EXPECT_FALSE(q9::records::FichaModificada());
    // Asked separately because Estado() does not cover the log, and a capture that was rolled back
    // must not be reported as work done.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'ECAP'"), 0);
}

TEST_F(GrabarCopias, ModificacionConservaCodigosYFasciculo)
{
    // Copy 600 carries accessibility 17, a code the two boxes cannot express, and copy 601 carries
    // 2, which they can. Copy 602 belongs to issue 70 of 2001.
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, numesp) VALUES "
        "(70, 3, 200, 2001, 3, 2, '');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible, ejemplar) "
        "VALUES (600, 100, 12, 'M1', 3, 17, 1), (601, 100, 12, 'M2', 3, 2, 2);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible, "
        "idholding, revanio, revvol, revnum) VALUES (602, 200, 13, 'RM', 3, 3, 70, 2001, 3, 2);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no) VALUES "
        "(600, 'M1', 100, 12), (601, 'M2', 100, 12), (602, 'RM', 200, 13);");
    Ficha(100);
    q9::records::ModoOperacion() = 22;
    EstadoEjemplar e{100, 12, 600, "M1"};
    ValoresEjemplar v = Libro("M1");
    v.ejemplar = "5";
    v.consultable = false;
    ASSERT_TRUE(VerificayActualizaEjemplarExistente(v, e)) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QString::fromUtf8("Actualización de ejemplar")});
    // The boxes ask for something else, but 17 is outside the range 0 to 3 that they represent, so
    // it survives while the copy number changes from 1 to 5. Overwriting it would lose a state set
    // by another module.
    EXPECT_EQ(Fila("SELECT accesible || ',' || ejemplar FROM analisis.ejemplares WHERE idejemplar = 600"), "17,5");
    EXPECT_EQ(Fila("SELECT fechamodificacionenfichadpi::text FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = "
                   "600"),
              TextoReloj);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'EMOD' AND starts_with(descripcion, "
                     "'[12/3,(M1<=>M1)] Ejemplar modificado en misma ficha, mismo NumADQUI')"),
              1);
    EXPECT_FALSE(q9::records::FichaModificada());
    EXPECT_EQ(lista.rellenos, 1);

    EstadoEjemplar e2{100, 12, 601, "M2"};
    ASSERT_TRUE(VerificayActualizaEjemplarExistente(Libro("M2"), e2));
    // Code 2 is one the boxes can express, so it follows them: both checked gives 1 + 2 = 3.
    EXPECT_EQ(Cuenta("SELECT accesible FROM analisis.ejemplares WHERE idejemplar = 601"), 3);

    // A serial copy keeps its issue when its year changes; a long note is cut.
    Ficha(200);
    EstadoEjemplar e3{200, 13, 602, "RM"};
    ValoresEjemplar r = Revista("RM", "2005", "3", "2");
    r.revnumespecial = true;
    r.revnota = QString(250, 'n');
    ASSERT_TRUE(VerificayActualizaEjemplarExistente(r, e3));
    // The copy now says 2005 but still points to issue 70, as a modification does not look for
    // another issue. The 250-letter note is stored as 197 letters plus three dots, 200 in all,
    // hence the ending 'n...'.
    EXPECT_EQ(Fila("SELECT idholding || ',' || revanio || ',' || length(revnotaejemplar) || ',' || "
                   "right(revnotaejemplar, 4) FROM analisis.ejemplares WHERE idejemplar = 602"),
              "70,2005,200,n...");
}

TEST_F(GrabarCopias, Renumeracion)
{
    // The old task row is registered by 'x' and assigned to 'otro', so the final check can tell
    // that both were replaced and not left over.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible, ejemplar) "
        "VALUES (600, 100, 12, 'M1', 3, 3, 1);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
        "idanalistaregistroenfichadpi, fecharegistroenfichadpi, idanalistaasignado, fecharecepciondpi) VALUES "
        "(600, 'M1', 100, 12, 'x', '2026-01-01', 'otro', '2026-01-01');");
    Recibido("M9", 609);
    Ficha(100);
    q9::records::ModoOperacion() = 22;
    const QString antes = Estado();
    // Each attempt starts with no recorded boxes and a fresh state pointing at M1. The state is
    // returned with the result because a successful renumbering moves it to the new copy and a
    // failed one must leave it alone.
    auto renumera = [&](const QString &nuevo) {
        Limpiar();
        EstadoEjemplar e{100, 12, 600, "M1"};
        const bool ok = VerificayActualizaEjemplarExistente(Libro(nuevo), e);
        return std::make_pair(ok, e);
    };

    // Never received.
    EXPECT_FALSE(renumera("M8").first);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QString::fromUtf8("El ejemplar 'M8' aun no está registrado en la Base de Datos,")));
    EXPECT_EQ(Estado(), antes);

    // The old copy on loan.
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('M1', 3)");
    EXPECT_FALSE(renumera("M9").first);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "No se puede modificar NumAdqui");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QString::fromUtf8("actividades pendientes en préstamos")));
    EXPECT_EQ(Estado(), antes);
    Sql("DELETE FROM prestamo.prestamos");

    // A release that fails takes the new copy back: both task rows as they were.
    Sql("CREATE FUNCTION prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no se "
        "borra'; END $$;"
        "CREATE TRIGGER falla BEFORE DELETE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION prueba_falla();");
    const auto fallida = renumera("M9");
    EXPECT_FALSE(fallida.first);
    EXPECT_EQ(fallida.second.IdEjemplarActual, 600);
    EXPECT_EQ(fallida.second.NumAdquiActual, "M1");
    EXPECT_TRUE(dialogosPrueba().Textos().join('\n').contains("no se borra"));
    EXPECT_EQ(Estado(), antes);
    Sql("DROP TRIGGER falla ON analisis.ejemplares");

    const auto hecha = renumera("M9");
    ASSERT_TRUE(hecha.first) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(hecha.second.IdEjemplarActual, 609);
    EXPECT_EQ(hecha.second.NumAdquiActual, "M9");
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Actualizacion de ejemplar"});
    EXPECT_TRUE(q9::records::FichaModificada());
    EXPECT_EQ(Fila("SELECT string_agg(no_adqui || '/' || idejemplar, ',') FROM analisis.ejemplares"), "M9/609");
    // The old number is the analyst's again, waiting to be catalogued.
    EXPECT_EQ(Fila("SELECT concat_ws(',', idficha, ficha_no, idanalistaregistroenfichadpi, fecharegistroenfichadpi, "
                   "idanalistaasignado) FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = 600"),
              Login());
    EXPECT_TRUE(NumerosAsignados().contains("M1"));
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'EMOD' AND numadqui = 'M1' AND "
                     "starts_with(descripcion, '[12/3,(M1->M9)] Ejemplar modificado en misma ficha, diferente NumADQUI')"),
              1);
}

// A number without a free task row is refused as not assigned, and no id is drawn for it:
// another number's free task row is left alone even where the copies' sequence is about to
// reach its id (a new record's number never received; a number whose task row is already in
// a record, its copy gone).
TEST_F(GrabarCopias, SinTareaLibreNoTomaLaDeOtroNumero)
{
    Recibido("A7", 7);
    Recibido("C9", 8);
    // C9 keeps its task row but that row already belongs to record 100, so it is not free. With
    // the sequence at 6 the next id drawn would be 7, exactly the free task row of A7.
    Sql("UPDATE analisis.ejemplaresdetallesdpi SET idficha = 100, ficha_no = 12 WHERE numadqui = 'C9';"
        "SELECT setval('analisis.ejemplares_idejemplar_seq', 6);");
    const QString antes = Estado();
    const QString noAsignado = QStringLiteral("No se pudo agregar el ejemplar, error inesperado: \r\nError el ejemplar "
                                              "que se quiere insertar no estaba asignado, TODO EJEMPLAR DEBERIA ESTAR "
                                              "REGISTRADO PREVIAMENTE");
    q9::records::InicializaFicha(FichaEdicion());
    q9::records::ModoOperacion() = 20;
    EstadoEjemplar e;
    const ResultadoGrabacion nueva = VerificaeInsertaEjemplarFichaNueva(Libro("Z9"), e);
    EXPECT_FALSE(nueva.exito);
    EXPECT_EQ(nueva.mensaje, noAsignado);

    Ficha(100);
    q9::records::ModoOperacion() = 21;
    Limpiar();
    EXPECT_FALSE(VerificaeInsertaEjemplarFichaExistente(Libro("C9"), e).exito);
    // The same text arrives by two routes: the new-record function returns it in mensaje, while
    // saving into an existing record shows it in a box.
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{noAsignado});
    EXPECT_EQ(Estado(), antes);
    // A rollback does not return a value drawn from a sequence, so this is checked apart from the
    // tables. One draw would have left 7 here.
    EXPECT_EQ(Fila("SELECT last_value || ',' || is_called FROM analisis.ejemplares_idejemplar_seq"), "6,true");
}

// A task row's id is read whole: one past the copies' column is refused by the server and
// writes nothing, never cut to another copy's id.
TEST_F(GrabarCopias, IdDeTareaMasAllaDeLaColumna)
{
    Recibido("G1", 1);
    Recibido("G2", 2);
    Ficha(100);
    q9::records::ModoOperacion() = 21;
    EstadoEjemplar e;
    ASSERT_TRUE(VerificaeInsertaEjemplarFichaExistente(Libro("G1"), e).exito);
    // 4294967297 is 2^32 + 1. Cut to 32 bits it becomes 1, the id of the copy G1 saved just above,
    // so a truncated read would hit a real copy instead of failing.
    Sql("UPDATE analisis.ejemplaresdetallesdpi SET idejemplar = 4294967297 WHERE numadqui = 'G2'");
    const QString antes = Estado();
    Limpiar();
    EXPECT_FALSE(VerificaeInsertaEjemplarFichaExistente(Libro("G2"), e).exito);
    EXPECT_TRUE(dialogosPrueba().Textos().join('\n').contains("out of range"))
        << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(Estado(), antes);
}

// Another station holds library 5's numbering and gives its next number to a record of its
// own: this station's shell waits for it and takes the number after.
TEST_F(GrabarCopias, CascaronEsperaLaNumeracionDeOtraEstacion)
{
    Recibido("W1", 720);
    // The other transaction takes the advisory lock made of the table name's hash and the library
    // number, then inserts record number 1. Until it commits, that row is invisible here, so a
    // numbering that did not wait on the same lock would also choose 1.
    TransaccionAjena otra("SELECT pg_advisory_xact_lock(hashtext('analisis.fichas'), 5);"
                          "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, estatus) VALUES "
                          "(950, 1, 5, 'PEN');",
                          400);
    ASSERT_EQ(otra.Error(), "");
    q9::records::InicializaFicha(FichaEdicion());
    q9::records::ModoOperacion() = 20;
    EstadoEjemplar e;
    ValoresEjemplar v = Libro("W1");
    v.idbiblioteca = 5;
    v.idescuela = 51;
    const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaNueva(v, e);
    // Joined before the assertion, which can leave the test early, and before counting, so that
    // the other station's record is committed by then.
    otra.Esperar();
    ASSERT_TRUE(r.exito) << qPrintable(r.mensaje);
    EXPECT_EQ(FichaEdicion().ficha_no, 2);
    EXPECT_EQ(Cuenta("SELECT count(DISTINCT ficha_no) FROM analisis.fichas WHERE idbiblioteca = 5"), 2);
}

// Run by UnNumeroEnDosBibliotecas in two processes at once: saves copy CONC1 into record
// 100 in the library the parent names.
TEST(CopiasProceso, GrabaUnNumero)
{
    const QString cadena = qEnvironmentVariable("Q9_PRUEBA_COPIAS");
    if (cadena.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo de UnNumeroEnDosBibliotecas";
    q9::core::ReiniciarSesion();
    QString error;
    ASSERT_TRUE(q9::core::conServidor(cadena, error)) << qPrintable(error);
    // The number is assigned to the parent's login, so the child has to act as the same analyst or
    // it would be refused for the wrong reason.
    q9::core::sesion().UsuarioActual = qEnvironmentVariable("Q9_PRUEBA_USUARIO");
    QString mensaje;
    q9::records::CargarFicha(100, FichaEdicion(), mensaje);
    q9::records::ModoOperacion() = 21;
    EstadoEjemplar e;
    ValoresEjemplar v = CopiasBD::Libro("CONC1");
    v.idbiblioteca = qEnvironmentVariableIntValue("Q9_PRUEBA_BIBLIOTECA");
    v.idescuela = v.idbiblioteca == 3 ? 31 : 51;
    const ResultadoGrabacion r = VerificaeInsertaEjemplarFichaExistente(v, e);
    // The parent counts these words in the output. Being refused is a valid outcome for one of the
    // two children, so it is printed and not asserted, and the exit code stays 0.
    printf("%s\n", r.exito ? "GRABADO" : qPrintable("RECHAZADO " + dialogosPrueba().Textos().join(' ')));
    q9::core::ReiniciarSesion();
}

TEST_F(GrabarCopias, UnNumeroEnDosBibliotecas)
{
    Recibido("CONC1", 730);
    QProcess a, b;
    int biblioteca = 3;
    // Both children are started before either is waited for, so that their saves can overlap. The
    // first gets library 3 and the second library 5: the copies differ by library, and what they
    // compete for is the single task row of CONC1.
    for (QProcess *p : {&a, &b}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("Q9_PRUEBA_COPIAS", Servidor().Cadena(NombreBD()));
        env.insert("Q9_PRUEBA_USUARIO", Login());
        env.insert("Q9_PRUEBA_BIBLIOTECA", QString::number(biblioteca));
        biblioteca = 5;
        p->setProcessEnvironment(env);
        // Merging the channels puts connection errors and failed assertions into the text shown
        // when a check below fails.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CopiasProceso.GrabaUnNumero"});
    }
    QString salida;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString texto = QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(texto);
        salida += texto;
    }
    // Which child wins is left open; what matters is that exactly one does, with one copy and one
    // task row registered in record 100.
    EXPECT_EQ(salida.count("GRABADO"), 1) << qPrintable(salida);
    EXPECT_EQ(salida.count("RECHAZADO"), 1) << qPrintable(salida);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = 'CONC1'"), 1);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'CONC1' AND idficha = "
                     "100"),
              1);
}
