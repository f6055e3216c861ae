/*
 * Runs EliminarEjemp and EliminarFichas against a real test database and checks what they leave
 * behind. A test inserts records and copies through the fixture's helpers, builds a
 * FilasDepuracionMemoria with the same ids, runs the removal, then reads back the tables, the
 * count returned and the boxes recorded by dialogosPrueba(). The action, list kind and library
 * come from sesionMaintenance() and the home site from the configuration, so they must be set
 * before the removal is called. The last two tests work as a pair: one starts this same program as
 * a child process, kills it inside a transaction and purges what is left.
 */
#include "maintenance/depuracion.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "maintenance/depuracion_purga_prueba.h"
#include "maintenance/sesion_maintenance.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace q9::maintenance {
namespace {

using pruebas::dialogosPrueba;
using pruebas::Respuesta;

// Database rows and list rows are built separately here, so a test decides where they agree. A
// mismatch, such as another copy id or a copy added after the list was built, is how the
// stale-list cases are made.
class DepuracionPurga : public pruebas::BaseDatosPrueba {
protected:
    // Runs before each test, so an action or list kind changed inside a test's loop does not carry
    // over to the next test.
    void SetUp() override
    {
        // The base comes first; what follows sets fields of the session in memory and needs no
        // database.
        BaseDatosPrueba::SetUp();
        auto &s = sesionMaintenance();
        s.TipoArchivoDepuracion = 1;
        s.AccionDepuracion = 1;
        // The library the purge works on. Helpers must use 3 for rows meant to go; the record test
        // puts one in library 4 to see it kept.
        s.IdBibliotecaDepuracion = 3;
    }

    // The first marker appears twice and arg() fills both, so record 7 gets the title 'Ficha 7'.
    void Ficha(int idficha, int fichaNo, int bib)
    {
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
                           "VALUES (%1, %2, %3, 1, 'Ficha %1')")
                .arg(idficha)
                .arg(fichaNo)
                .arg(bib));
    }

    // A copy and, unless `origen` is null, its processing-task row.
    void Copia(int idej, int idficha, int fichaNo, int bib, const QString &noAdqui, int accesible = 3,
               const char *origen = "SIN_ADQUIS", bool conTarea = true)
    {
        // Dollar quoting lets quotes and backslashes reach the table unchanged, as in O'Brien\1.
        // The number must not contain $n$ itself, nor a percent marker such as %5, which the later
        // arg() calls would replace.
        const QString n = QStringLiteral("$n$") + noAdqui + QStringLiteral("$n$");
        // The copy id also fills the `ejemplar` column while `volumen` stays '0', so a list sorted
        // by volume and then copy comes out in id order. The interrupted purge test relies on
        // that.
        Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                           "accesible, ejemplar, volumen) VALUES (%1, %2, %3, %4, %5, %6, %1, '0')")
                .arg(idej)
                .arg(idficha)
                .arg(fichaNo)
                .arg(n)
                .arg(bib)
                .arg(accesible));
        // This flag alone decides whether the task row exists. A null `origen` with the flag left
        // on still inserts the row, with NULL as its origin.
        if (conTarea)
            Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
                               "idbiblioteca, idanalistaasignado, fecharecepciondpi, fechapedidoadqui, origen) VALUES "
                               "(%1, %2, %3, %4, %5, 'ana', '2024-01-15 10:00', '2024-01-01', %6)")
                    .arg(idej)
                    .arg(n)
                    .arg(idficha)
                    .arg(fichaNo)
                    .arg(bib)
                    .arg(origen ? QStringLiteral("'%1'").arg(QLatin1String(origen)) : QStringLiteral("NULL")));
    }

    // The institution key is the same in both cases; what switches the site is whether the
    // configuration row holds that key.
    static void Sede(bool sede)
    {
        core::config().ClaveInstitucion = QStringLiteral("UNI");
        pruebas::SqlAdministrador(NombreBD(), QStringLiteral("UPDATE config_quirva.configuracion SET valor = '%1' "
                                                             "WHERE descripcion = 'SEDE_CVEUSUARIO'")
                                                  .arg(sede ? QStringLiteral("UNI") : QString()));
    }

    // Record 7 (number 12, library 3) with `cuantas` copies, ids from `primera`, numbered
    // `prefijo` + 0, 1, …, and the list of them, all checked.
    FilasDepuracionMemoria ListaDeCopias(int primera, const QString &prefijo, int cuantas)
    {
        // Inserts the record itself, so the caller adds just the changes its test needs.
        Ficha(7, 12, 3);
        FilasDepuracionMemoria lista;
        // For example, ListaDeCopias(30, "U", 4) gives ids 30 to 33 numbered U0 to U3, and row i
        // of the list is copy 30 + i.
        for (int i = 0; i < cuantas; ++i) {
            Copia(primera + i, 7, 12, 3, prefijo + QString::number(i));
            lista.AgregarEjemplar(primera + i, 7, prefijo + QString::number(i), 12, 3, false);
        }
        return lista;
    }

    // A trigger that refuses to delete the rows of `tabla` that meet `condicion`.
    void Rechazar(const QString &tabla, const QString &condicion)
    {
        // The exception aborts the transaction that tried the delete, which is how one copy or
        // record is made to fail among good ones. `condicion` refers to the row as OLD. The
        // function and trigger names are fixed and created without OR REPLACE, so call it once per
        // test. The two-argument arg() fills both markers in one pass, leaving percent signs in
        // the condition alone.
        Sql(QStringLiteral("CREATE FUNCTION public.rechazo_prueba() RETURNS trigger LANGUAGE plpgsql AS "
                           "$f$BEGIN RAISE EXCEPTION 'fila retenida'; END$f$;"
                           "CREATE TRIGGER rechazo BEFORE DELETE ON %1 FOR EACH ROW WHEN (%2) "
                           "EXECUTE FUNCTION public.rechazo_prueba()")
                .arg(tabla, condicion));
    }

    // Takes the whole tail of the query, starting at FROM, not a bare table name.
    qint64 Cuenta(const QString &sql) { return Valor(QStringLiteral("SELECT count(*) ") + sql).toLongLong(); }
    // Hidden copies are counted too, since `accesible` is not looked at; zero means the row is
    // really gone.
    qint64 Copias(const QString &noAdqui)
    {
        return Cuenta(QStringLiteral("FROM analisis.ejemplares WHERE no_adqui = $n$%1$n$").arg(noAdqui));
    }
    // Found by acquisition number and not by copy id, so numbers must differ between the cases of
    // a test that share one database.
    qint64 Registros(const QString &noAdqui)
    {
        return Cuenta(QStringLiteral("FROM analisis.productividad WHERE numadqui = $n$%1$n$").arg(noAdqui));
    }
    // Counts rows of the archive, which are made from the task row: a copy purged without one
    // leaves a log row but nothing here.
    qint64 Archivados(const QString &noAdqui)
    {
        return Cuenta(QStringLiteral("FROM analisis.depurados WHERE numadqui = $n$%1$n$").arg(noAdqui));
    }
};

// A copy lost at inventory, away from the home site: deleted with its task row, archived with
// its origin marked, and logged by position; a copy without a task row and one whose origin is
// NULL are purged too, and the unchecked row is left alone.
TEST_F(DepuracionPurga, EjemplarPerdidoSeBorraSeArchivaYSeRegistra)
{
    // Four copies of one record: A1 complete, A2 without a task row, A3 with a task row of NULL
    // origin, and A4 to be left unchecked in the list.
    Ficha(7, 12, 3);
    Copia(5, 7, 12, 3, "A1");
    Copia(6, 7, 12, 3, "A2", 3, nullptr, false);
    Copia(8, 7, 12, 3, "A3", 3, nullptr);
    Copia(9, 7, 12, 3, "A4");
    // Archived earlier for the same copy: its origin is rewritten too.
    Sql("INSERT INTO analisis.depurados (idejemplar, numadqui, idbiblioteca, origen) VALUES (5, 'A1', 3, "
        "'ANTIGUO_XY')");
    FilasDepuracionMemoria lista;
    // The arguments are copy id, record id, acquisition number, record number, library and the
    // discard flag. The optional last one, false for A4 below, is the check mark.
    lista.AgregarEjemplar(5, 7, "A1", 12, 3, false);
    lista.AgregarEjemplar(6, 7, "A2", 12, 3, false);
    lista.AgregarEjemplar(8, 7, "A3", 12, 3, false);
    lista.AgregarEjemplar(9, 7, "A4", 12, 3, false, false);
    QList<QPair<int, int>> avance;
    // Starts at -1 so that the 0 expected later proves the nested call was made and returned,
    // rather than never having run.
    qint32 segunda = -1;
    const qint32 n = EliminarEjemp(
        lista,
        [&](int h, int t) {
            avance << qMakePair(h, t);
            // A second run started from the window's events while this one runs.
            if (h == 1)
                segunda = EliminarEjemp(lista, {}, true);
        },
        true);

    EXPECT_EQ(n, 3);
    // The nested run gives up at once with 0 and without a box; were it let in, it would work
    // through the same rows as the outer one.
    EXPECT_EQ(segunda, 0);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    // Progress counts the rows of the list, not the purged copies: the total is 4 although A4 is
    // unchecked and three copies go.
    EXPECT_EQ(avance.first(), qMakePair(0, 4));
    EXPECT_EQ(avance.last(), qMakePair(4, 4));
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares WHERE no_adqui IN ('A1','A2','A3')"), 0);
    EXPECT_EQ(Cuenta("FROM analisis.ejemplaresdetallesdpi WHERE idejemplar IN (5, 8)"), 0);
    EXPECT_EQ(Copias("A4"), 1);
    EXPECT_EQ(Cuenta("FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = 9"), 1);
    // The log row is compared as one text. concat_ws leaves NULLs out, so a column that was not
    // filled in shortens the text and fails the comparison. The leading and closing t are the
    // tests on the user and on the date.
    EXPECT_EQ(Valor("SELECT concat_ws('|', analista = current_user, operacion, descripcion, ficha_no, idbiblioteca, "
                    "numadqui, idinterno, tabla, tipomov, modulo, fecha > now() - interval '1 hour') "
                    "FROM analisis.productividad WHERE numadqui = 'A1'")
                  .toString(),
              "t|DEPEI|DEP.ejemp.PerdidoxINV (idEj=5,nAdq=A1,idf=7,fNo=12)/bib=3|12|3|A1|5|analisis.ejemplares|B|"
              "5|t");
    EXPECT_EQ(Cuenta("FROM analisis.productividad WHERE operacion = 'DEPEI'"), 3);
    // The origin keeps its first eight characters and gets -I: SIN_ADQUIS becomes SIN_ADQU-I and
    // the older ANTIGUO_XY becomes ANTIGUO_-I. A NULL origin stays NULL. coalesce is needed
    // because string_agg would skip that row, and NULLs sort last.
    EXPECT_EQ(
        Valor("SELECT string_agg(coalesce(origen, 'NULL'), ',' ORDER BY origen) FROM analisis.depurados").toString(),
        "ANTIGUO_-I,SIN_ADQU-I,NULL");
    // The task row's columns are archived, but for the one the archive leaves out.
    EXPECT_EQ(Valor("SELECT concat_ws('|', idficha, ficha_no, idanalistaasignado, fecharecepciondpi, "
                    "fechapedidoadqui IS NULL) FROM analisis.depurados WHERE origen = 'SIN_ADQU-I'")
                  .toString(),
              "7|12|ana|2024-01-15 10:00:00|t");
    // A2 had no task row, so there was nothing to copy into the archive, yet it counts among the
    // three purged.
    EXPECT_EQ(Archivados("A2"), 0);
    // A purged row keeps its check mark; the run does not clear it.
    EXPECT_TRUE(lista.filas[0].marcada);
}

// Hidden or deleted by home site, action and list kind; the code follows the copy kind. A
// copy already hidden or one under another copy id (a stale list), or a row that repeats one
// purged, is undone and not counted.
TEST_F(DepuracionPurga, OcultarOBorrarSegunSedeAccionYTipoDeLista)
{
    // `purgados` is the count expected from a list that names the copy twice, so it is at most 1.
    // It is also the number of log rows and of archive rows expected.
    struct Caso {
        const char *noAdqui;
        bool sede;
        int accion, tipo;
        bool descarte;
        int accesibleAntes;
        int purgados;
        const char *queda;  // "oculta", "borrada" or "igual"
        const char *codigo;
        bool otroId = false;  // the list names another copy id under the same number
    };
    // Away from the home site the copy is deleted under both actions and both list kinds. At the
    // home site the one case deleted is action 1 with list kind 2 and the discard flag; the others
    // are hidden. The discard flag gives DEPED whether the copy is hidden or deleted; without it a
    // delete logs DEPEI and a hide logs OEI.
    const Caso casos[] = {
        {"N-DEP", false, 1, 1, false, 3, 1, "borrada", "DEPEI"},
        {"N-TXT-D", false, 1, 2, true, 3, 1, "borrada", "DEPED"},
        {"N-TXT-E", false, 0, 2, false, 3, 1, "borrada", "DEPEI"},
        {"S-DEP", true, 1, 1, false, 3, 1, "oculta", "OEI"},
        {"S-ELIM", true, 0, 2, false, 3, 1, "oculta", "OEI"},
        {"S-ELIM-D", true, 0, 2, true, 1, 1, "oculta", "DEPED"},
        {"S-TXT-D", true, 1, 2, true, 3, 1, "borrada", "DEPED"},
        {"S-OCULTA", true, 1, 1, false, 19, 0, "igual", ""},
        {"N-OTRO", false, 1, 1, false, 3, 0, "igual", "", true},
        {"S-OTRO", true, 1, 1, false, 3, 0, "igual", "", true},
    };
    // Raised before use, so the ten cases take 101 to 110; the same value serves as copy id,
    // record id and record number.
    int id = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.noAdqui);
        // Boxes pile up across the loop, so without this a box from an earlier case would fail the
        // check of a later one.
        dialogosPrueba().Limpiar();
        Sede(c.sede);
        sesionMaintenance().AccionDepuracion = c.accion;
        sesionMaintenance().TipoArchivoDepuracion = c.tipo;
        ++id;
        Ficha(id, id, 3);
        Copia(id, id, id, 3, c.noAdqui, c.accesibleAntes);
        FilasDepuracionMemoria lista;
        // Adding 1000 gives ids from 1101 up, which no copy here has, while the acquisition number
        // and the library still match. The purge must not go by the number alone.
        const int enLista = c.otroId ? id + 1000 : id;
        lista.AgregarEjemplar(enLista, id, c.noAdqui, id, 3, c.descarte);
        lista.AgregarEjemplar(enLista, id, c.noAdqui, id, 3, c.descarte);  // the same copy twice
        // By the time the second row is reached the copy is already hidden or gone, so the repeat
        // adds nothing to the count.
        EXPECT_EQ(EliminarEjemp(lista, {}, true), c.purgados);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
        const QString queda = c.queda;
        const QString dpi = QStringLiteral("FROM analisis.ejemplaresdetallesdpi WHERE idejemplar=%1").arg(id);
        if (queda == "borrada") {
            EXPECT_EQ(Copias(c.noAdqui), 0);
            // The task row goes when the copy is deleted and stays when it is hidden or left as it
            // was.
            EXPECT_EQ(Cuenta(dpi), 0);
        } else {
            // Hiding adds 16 to `accesible` and keeps the value below it: 3 becomes 19 and 1
            // becomes 17. The S-OCULTA case starts at 19, already hidden, and must not be raised
            // again.
            EXPECT_EQ(
                Valor(QStringLiteral("SELECT accesible FROM analisis.ejemplares WHERE idejemplar=%1").arg(id)).toInt(),
                queda == "oculta" ? c.accesibleAntes + 16 : c.accesibleAntes);
            EXPECT_EQ(Cuenta(dpi), 1);
        }
        // Hiding leaves the same trail as deleting: one log row and one archive row, even though
        // the task row itself stays.
        EXPECT_EQ(Registros(c.noAdqui), c.purgados);
        EXPECT_EQ(Archivados(c.noAdqui), c.purgados);
        if (c.purgados > 0) {
            EXPECT_EQ(Valor(QStringLiteral("SELECT operacion FROM analisis.productividad WHERE numadqui='%1'")
                                .arg(QLatin1String(c.noAdqui)))
                          .toString(),
                      c.codigo);
            // The ending tells the copy kinds apart: -D for a discarded copy, -I for one lost at
            // inventory, whichever way it was purged.
            EXPECT_EQ(Valor(QStringLiteral("SELECT origen FROM analisis.depurados WHERE numadqui='%1'")
                                .arg(QLatin1String(c.noAdqui)))
                          .toString(),
                      c.descarte ? "SIN_ADQU-D" : "SIN_ADQU-I");
        }
    }
}

// Lent or reserved copies: one box per loan row; Cancel changes nothing; OK unchecks the copy
// and the others are purged.
TEST_F(DepuracionPurga, PrestadosYReservados)
{
    Ficha(7, 12, 3);
    // L1 is lent, R1 reserved, LR both, and F1 is free. They get ids 10 to 13 in this order.
    const QStringList numeros{"L1", "R1", "LR", "F1"};
    for (int i = 0; i < numeros.size(); ++i)
        Copia(10 + i, 7, 12, 3, numeros[i]);
    Sql("INSERT INTO prestamo.prestamos (no_adqui, idbiblioteca) VALUES ('L1', 3), ('LR', 3);"
        "INSERT INTO prestamo.reservaciones (no_adqui, idbiblioteca, activa) VALUES ('R1', 3, true), ('LR', 3, true)");
    // Built anew for each run because EliminarEjemp clears check marks in the list it is given.
    auto lista = [&] {
        FilasDepuracionMemoria l;
        for (int i = 0; i < numeros.size(); ++i)
            l.AgregarEjemplar(10 + i, 7, numeros[i], 12, 3, false);
        return l;
    };

    FilasDepuracionMemoria cancelada = lista();
    // Answers are used up in order: the first box is accepted and the second cancelled, so two of
    // the four possible boxes appear.
    dialogosPrueba().respuestas << Respuesta::Aceptar << Respuesta::Cancelar;
    EXPECT_EQ(EliminarEjemp(cancelada, {}, true), 0);
    EXPECT_EQ(dialogosPrueba().cajas.size(), 2);
    // Even F1, which nobody holds, is still there: the loan check covers the whole list before the
    // first copy is touched.
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares"), 4);
    EXPECT_EQ(Cuenta("FROM analisis.productividad"), 0);
    EXPECT_EQ(Cuenta("FROM analisis.depurados"), 0);
    int desmarcadas = 0;
    for (const auto &f : cancelada.filas)
        desmarcadas += f.marcada ? 0 : 1;
    EXPECT_EQ(desmarcadas, 1);  // the one answered OK before the Cancel

    // With no answers queued, the second run gets through its four boxes as if each had been
    // accepted.
    dialogosPrueba().Limpiar();
    FilasDepuracionMemoria aceptada = lista();
    EXPECT_EQ(EliminarEjemp(aceptada, {}, true), 1);
    const auto cajas = dialogosPrueba().cajas;
    // Three copies give four boxes, because LR has a loan row and a reservation row.
    ASSERT_EQ(cajas.size(), 4);
    QStringList vistos;
    for (int i = 0; i < cajas.size(); ++i) {
        // The total in the title is the number of loan and reservation rows found, not the number
        // of copies in the list.
        EXPECT_EQ(cajas[i].titulo, QStringLiteral("Ejemplar no se puede borrar. Condición especial (%1/4)").arg(i + 1));
        EXPECT_EQ(cajas[i].botones, pruebas::Botones::AceptarCancelar);
        EXPECT_EQ(cajas[i].icono, pruebas::Icono::Pregunta);
        // Takes the text between the first two apostrophes, which is the acquisition number, and
        // adds the kind: a reservation of LR gives LR/r and its loan LR/p.
        vistos << cajas[i].texto.section('\'', 1, 1) + (cajas[i].texto.contains("RESERVADO") ? "/r" : "/p");
    }
    // Sorted because the order in which the boxes come up is not part of what is checked.
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{"L1/p", "LR/p", "LR/r", "R1/r"}));
    EXPECT_TRUE(cajas.first().texto.startsWith("Se ha detectado que el ejemplar '"));
    EXPECT_TRUE(cajas.first().texto.endsWith(
        "\r\n\r\nSi presiona 'CANCELAR' se abortará la operación total del borrado de ejemplares."));
    for (const auto &f : aceptada.filas) {
        EXPECT_EQ(f.marcada, f.celdas[celda::NoAdqui] == "F1");
        // A row that lost its check mark must not stay bold either, so mark and typeface agree on
        // screen.
        EXPECT_FALSE(!f.marcada && f.negrita);
    }
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares"), 3);
    EXPECT_EQ(Copias("F1"), 0);
    EXPECT_EQ(Registros("F1"), 1);
}

// A loan check that fails shows its text and purges nothing.
TEST_F(DepuracionPurga, VerificacionDePrestamosFallidaNoPurgaNada)
{
    Ficha(7, 12, 3);
    Copia(5, 7, 12, 3, "A1");
    // With the table renamed, the query on reservations fails, and the server's message, which
    // names the table, has to reach the box.
    Sql("ALTER TABLE prestamo.reservaciones RENAME TO reservaciones_fuera");
    FilasDepuracionMemoria lista;
    lista.AgregarEjemplar(5, 7, "A1", 12, 3, false);
    // A failed check returns 0, like a cancelled run, and not a negative error number; the box
    // alone tells the two apart.
    EXPECT_EQ(EliminarEjemp(lista, {}, true), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const auto caja = dialogosPrueba().cajas.first();
    EXPECT_EQ(caja.titulo, "error al verificar en prestamos");
    EXPECT_EQ(caja.icono, pruebas::Icono::Exclamacion);
    EXPECT_TRUE(caja.texto.contains("reservaciones")) << qPrintable(caja.texto);
    EXPECT_EQ(Copias("A1"), 1);
    EXPECT_EQ(Registros("A1"), 0);
}

// One copy whose transaction fails (a trigger refuses its delete) is named in a box and left
// whole; the copies around it are purged, and odd characters in a number go through as they
// are.
TEST_F(DepuracionPurga, UnaCopiaQueFallaNoDetieneLasDemas)
{
    // Made before the copies exist, which is harmless as it fires on deletes alone.
    Rechazar("analisis.ejemplares", "OLD.no_adqui = 'C2'");
    Ficha(7, 12, 3);
    // The last number holds an apostrophe and one backslash once C++ has read the literal. The
    // copies get ids 20 to 22.
    const QStringList numeros{"C1", "C2", "O'Brien\\1"};
    FilasDepuracionMemoria lista;
    for (int i = 0; i < numeros.size(); ++i) {
        Copia(20 + i, 7, 12, 3, numeros[i]);
        lista.AgregarEjemplar(20 + i, 7, numeros[i], 12, 3, false);
    }
    // C2 fails between two good copies. Each copy has its own transaction, so C1 stays purged and
    // the third is still tried.
    EXPECT_EQ(EliminarEjemp(lista, {}, true), 2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const auto caja = dialogosPrueba().cajas.first();
    EXPECT_TRUE(caja.texto.startsWith(
        "No se elimino el ejemplar con número de adquisición C2 debido a la siguiente razón:\r\nError: "))
        << qPrintable(caja.texto);
    EXPECT_TRUE(caja.texto.contains("fila retenida"));
    EXPECT_EQ(caja.icono, pruebas::Icono::Critico);
    EXPECT_TRUE(caja.titulo.isEmpty());
    EXPECT_EQ(Copias("C2"), 1);
    // Id 21 is C2. Its task row, log and archive must be as before, since a rollback that missed
    // one of them would leave the copy half purged.
    EXPECT_EQ(Cuenta("FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = 21"), 1);
    EXPECT_EQ(Registros("C2"), 0);
    EXPECT_EQ(Archivados("C2"), 0);
    for (const QString &n : {QStringLiteral("C1"), QStringLiteral("O'Brien\\1")}) {
        EXPECT_EQ(Copias(n), 0) << qPrintable(n);
        EXPECT_EQ(Registros(n), 1) << qPrintable(n);
        EXPECT_EQ(Archivados(n), 1) << qPrintable(n);
    }
    EXPECT_EQ(Valor("SELECT descripcion FROM analisis.productividad WHERE idinterno = 22").toString(),
              "DEP.ejemp.PerdidoxINV (idEj=22,nAdq=O'Brien\\1,idf=7,fNo=12)/bib=3");
}

// A row that cannot be read stops the run at once; the box says how many were purged before
// it, and the rows after it are left alone.
TEST_F(DepuracionPurga, FallaInesperadaDiceCuantosSeBorraron)
{
    // Copies U0 to U3 with ids 30 to 33.
    FilasDepuracionMemoria lista = ListaDeCopias(30, "U", 4);
    // The library cell no longer reads as a number. It belongs to the third row, so U0 and U1 are
    // already committed when the run reaches it.
    lista.filas[2].celdas[celda::IdBiblioteca] = "3x";
    qint32 purgados = -1;
    // The return value is the error number made negative, 13 as -13, so the count of copies purged
    // has to come back through the last argument.
    EXPECT_EQ(EliminarEjemp(lista, {}, true, purgados), -13);
    EXPECT_EQ(purgados, 2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "error inesperado [private function EliminarEjemp]");
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              "13/ No coinciden los tipos\r\n\r\nSe borraron '2' ejemplares del acervo antes del error.");
    // U3 is a good row but must survive: unlike a copy whose transaction fails, an unreadable row
    // ends the run.
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares WHERE no_adqui IN ('U2', 'U3')"), 2);
    EXPECT_EQ(Cuenta("FROM analisis.productividad"), 2);
}

// The connection lost midway, and not to be had again: the run stops at the next copy and
// says how many were purged before.
TEST_F(DepuracionPurga, ConexionPerdidaDetieneLaPurga)
{
    FilasDepuracionMemoria lista = ListaDeCopias(40, "P", 3);
    // None of these copies is lent, so no box comes up before the connection is lost and the
    // answers are left for those shown after it.
    dialogosPrueba().respuestas << Respuesta::Aceptar << Respuesta::No;
    qint32 purgados = -1;
    const qint32 n = EliminarEjemp(
        lista,
        [](int hecho, int) {
            // The callback reports 1 when P0 is done, so the loss falls between two copies and not
            // inside a transaction.
            if (hecho == 1) {
                // The session's connection string is pointed at another port before the connection
                // is closed; otherwise a new attempt with that string would succeed and the purge
                // would go on.
                core::sesion().CadenaConexion =
                    Servidor()
                        .Cadena(NombreBD())
                        .replace(QStringLiteral("PORT=") + Servidor().puerto, QStringLiteral("PORT=1"));
                core::ConexionBD().Cerrar();
            }
        },
        true, purgados);
    // Negative error number again, this time 3709, with the one copy purged before the loss given
    // apart.
    EXPECT_EQ(n, -3709);
    EXPECT_EQ(purgados, 1);
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    // The last box is the one that matters; others about the connection may come before it.
    const auto caja = dialogosPrueba().cajas.last();
    EXPECT_EQ(caja.titulo, "error inesperado [private function EliminarEjemp]");
    EXPECT_TRUE(caja.texto.startsWith("3709/ ")) << qPrintable(caja.texto);
    EXPECT_TRUE(caja.texto.endsWith("\r\n\r\nSe borraron '1' ejemplares del acervo antes del error."));
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares WHERE no_adqui IN ('P1', 'P2')"), 2);
    EXPECT_EQ(Cuenta("FROM analisis.productividad"), 1);
}

// Records left without copies go with their words, tags and holdings, their task rows are
// unlinked and one DEPFV row logs each; a record that gained a copy, one of another library
// and one whose text fails are kept whole and not counted, without a word.
TEST_F(DepuracionPurga, FichasSinEjemplaresSeBorranConLoSuyo)
{
    // Record 104 passes the checks on library and copies and fails at its own delete, after which
    // its words, tags and holdings must still be there.
    Rechazar("analisis.fichas", "OLD.idficha = 104");
    struct F {
        int id, bib;
        bool marcada;
        bool borrada;
    };
    // The session's library is 3, so 102 is refused for its 4. Of the seven records 100, 103 and
    // 105 go, hence the count of 3 below.
    const F fichas[] = {
        {100, 3, true, true},    // words, tags, holdings and a task row
        {101, 3, true, false},   // gained a copy since the list was loaded
        {102, 4, true, false},   // another library
        {103, 3, true, true},    // nothing of its own
        {104, 3, true, false},   // its text fails
        {105, 3, true, true},    // after the failure
        {106, 3, false, false},  // not checked
    };
    FilasDepuracionMemoria lista;
    for (const F &f : fichas) {
        Ficha(f.id, f.id * 10, f.bib);
        // 103 gets no rows in the other tables, to show that having nothing to delete there does
        // not count as a failure.
        if (f.id != 103)
            Sql(QStringLiteral(
                    "INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, "
                    "subcampo, tipo, tipomat, poscampo, posficha) VALUES (%1, %2, %3, 'uno', 245, 'a', 1, 1, "
                    "1, 1), (%1, %2, %3, 'dos', 245, 'a', 1, 1, 2, 2);"
                    "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
                    "(%1, 245, 'a', 'Uno dos'), (%1, 100, 'a', 'Autor');"
                    "INSERT INTO analisis.holdings (idficha, idbiblioteca, anio) VALUES (%1, %3, 2024);"
                    "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
                    "idbiblioteca) VALUES (%1, 'T%1', %1, %2, %3)")
                    .arg(f.id)
                    .arg(f.id * 10)
                    .arg(f.bib));
        lista.AgregarFicha(f.id, f.id * 10, f.marcada);
    }
    // Added after the list is filled, so the list still offers 101 as empty; the purge has to look
    // at the copies again before deleting.
    Copia(900, 101, 1010, 3, "NUEVA");
    qint32 borradas = -1;
    const qint32 n = EliminarFichas(lista, {}, borradas);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(borradas, 3);
    // Record 104 failed and still no box is shown, whereas EliminarEjemp names the copy that
    // failed.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    for (const F &f : fichas) {
        SCOPED_TRACE(f.id);
        const QString de = QStringLiteral(" WHERE idficha=%1").arg(f.id);
        EXPECT_EQ(Cuenta("FROM analisis.fichas" + de), f.borrada ? 0 : 1);
        if (f.id != 103) {
            // The counts follow the inserts above: two words, two tags and one holding for each
            // record that has them.
            EXPECT_EQ(Cuenta("FROM indizados.palabras" + de), f.borrada ? 0 : 2);
            EXPECT_EQ(Cuenta("FROM analisis.etiquetasmarc" + de), f.borrada ? 0 : 2);
            EXPECT_EQ(Cuenta("FROM analisis.holdings" + de), f.borrada ? 0 : 1);
            // All three link columns are cleared for a deleted record, and concat_ws then gives an
            // empty text. A kept one still reads, for example, 101|1010|3.
            EXPECT_EQ(Valor(QStringLiteral("SELECT concat_ws('|', idficha, ficha_no, idbiblioteca) FROM "
                                           "analisis.ejemplaresdetallesdpi WHERE numadqui='T%1'")
                                .arg(f.id))
                          .toString(),
                      f.borrada ? QString() : QStringLiteral("%1|%2|%3").arg(f.id).arg(f.id * 10).arg(f.bib));
        }
        // Kept records must leave no log row, including 104, whose failure came partway.
        EXPECT_EQ(Cuenta("FROM analisis.productividad WHERE idinterno=" + QString::number(f.id)), f.borrada ? 1 : 0);
    }
    // The record number is ten times the id, so 1000 for record 100. No copy is involved, so
    // numadqui must be NULL, seen as the second t.
    EXPECT_EQ(
        Valor("SELECT concat_ws('|', analista = current_user, operacion, descripcion, ficha_no, idbiblioteca, "
              "numadqui IS NULL, idinterno, tabla, tipomov, modulo) FROM analisis.productividad WHERE idinterno=100")
            .toString(),
        "t|DEPFV|DEPURACION ACERVO - borrado de Ficha Vacia|1000|3|t|100|analisis.fichas|B|5");
}

// At the home site records go only under "Descarte"; elsewhere under either action.
TEST_F(DepuracionPurga, FichasEnLaSedeSoloConDescarte)
{
    struct Caso {
        bool sede;
        int accion;
        bool permitido;
    };
    int id = 200;
    // Action 0 is refused at the home site and allowed elsewhere, so it is the site and not the
    // action alone that decides.
    for (const Caso c : {Caso{true, 0, false}, Caso{true, 1, true}, Caso{false, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.sede << "/" << c.accion);
        dialogosPrueba().Limpiar();
        Sede(c.sede);
        sesionMaintenance().AccionDepuracion = c.accion;
        ++id;
        Ficha(id, id, 3);
        FilasDepuracionMemoria lista;
        lista.AgregarFicha(id, id);
        // The question a caller can ask beforehand and the guard inside EliminarFichas must agree,
        // so both are checked under the same settings.
        EXPECT_EQ(PermiteBorrarFichas(), c.permitido);
        EXPECT_EQ(EliminarFichas(lista, {}), c.permitido ? 1 : 0);
        EXPECT_EQ(Cuenta(QStringLiteral("FROM analisis.fichas WHERE idficha=%1").arg(id)), c.permitido ? 0 : 1);
        if (c.permitido) {
            EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
        } else {
            // A refused call returns 0 and shows one box; the record stays although its row is
            // checked.
            ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
            EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Opcion no disponible");
            EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Acceso no permitido");
            EXPECT_EQ(dialogosPrueba().cajas[0].icono, pruebas::Icono::Critico);
        }
    }
}

// --- A purge killed midway -------------------------------------------------------------

constexpr int CopiasInterrumpidas = 20;
// With 20 copies and the stop at 8, copies 1 to 7 are purged before the kill and 13 remain, the
// eighth among them.
constexpr int CopiaDetenida = 8;  // its transaction is open when the process dies

// Padded to two digits, K01 to K20, so that text order and number order agree.
QString numeroK(int i) { return QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')); }

// Run by PurgaInterrumpidaSeReanuda as a child process: purges the whole list.
TEST(DepuracionProceso, PurgaLaLista)
{
    // The parent passes its database's connection string in this variable. In an ordinary run of
    // the tests it is not set and the test skips itself.
    const QString cadena = qEnvironmentVariable("Q9_PRUEBA_DEPURACION");
    if (cadena.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo de PurgaInterrumpidaSeReanuda";
    // This is a plain TEST without the fixture, as it must work on the parent's database and not
    // on one of its own; the session is therefore set up by hand.
    core::ReiniciarSesion();
    QString error;
    ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    sesionMaintenance().TipoArchivoDepuracion = 1;
    FilasDepuracionMemoria lista;
    // The list comes from the work table the parent filled, so both processes see the same copies
    // in the same order.
    ASSERT_TRUE(pruebas::CargarListaDeCopias(lista, false, error)) << qPrintable(error);
    EliminarEjemp(
        lista, [](int, int) { QCoreApplication::processEvents(); }, true);
    core::ReiniciarSesion();
}

// A purge process killed inside one copy's transaction leaves the copies before it purged
// once and the rest untouched; the reloaded list holds exactly the rest, and purging it
// purges every copy once.
TEST_F(DepuracionPurga, PurgaInterrumpidaSeReanuda)
{
    // Library 2 here; the work-table rows below carry the same library, because the loader keeps a
    // copy only where the two match.
    Ficha(500, 50, 2);
    // Copies K01 to K20 get ids 201 to 220, each with its row in the work table.
    for (int i = 1; i <= CopiasInterrumpidas; ++i) {
        Copia(200 + i, 500, 50, 2, numeroK(i));
        Sql(QStringLiteral("INSERT INTO analisis.zzdepura_acervo VALUES (9, 2, %1, '%2', 500, 50, false)")
                .arg(200 + i)
                .arg(numeroK(i)));
    }
    // Deleting K08 sleeps for 120 seconds inside its transaction, longer than the waits below, so
    // the kill surely lands there. The database setting makes the server look for a lost client
    // while a query runs; without it the session would sleep on with its locks held. It applies to
    // sessions opened afterwards, which includes the child's.
    Sql(QStringLiteral("CREATE FUNCTION public.demora_depuracion() RETURNS trigger LANGUAGE plpgsql AS "
                       "$f$BEGIN PERFORM pg_sleep(120); RETURN OLD; END$f$;"
                       "CREATE TRIGGER demora BEFORE DELETE ON analisis.ejemplares FOR EACH ROW "
                       "WHEN (OLD.no_adqui = '%1') EXECUTE FUNCTION public.demora_depuracion();"
                       "ALTER DATABASE \"%2\" SET client_connection_check_interval = '100ms'")
            .arg(numeroK(CopiaDetenida), NombreBD()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("Q9_PRUEBA_DEPURACION", Servidor().Cadena(NombreBD()));
    QProcess hijo;
    hijo.setProcessEnvironment(env);
    // Merged so that the child's error output is also in the text shown if it never reaches the
    // copy.
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same executable, with the filter leaving it the one test that purges the
    // list.
    hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DepuracionProceso.PurgaLaLista"});
    ASSERT_TRUE(hijo.waitForStarted(10000));

    // The child waits inside copy k's delete.
    const QString dormido = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND wait_event = "
                                           "'PgSleep'")
                                .arg(NombreBD());
    QElapsedTimer reloj;
    reloj.start();
    QVariant pid;
    // Polls until a session of this database is asleep in pg_sleep. It also ends after 30 seconds
    // or when the child is no longer running, so a child that fails early does not cost the full
    // wait.
    while (!(pid = pruebas::ValorAdministrador("postgres", dormido)).isValid() && reloj.elapsed() < 30000
           && hijo.state() == QProcess::Running)
        QThread::msleep(50);
    // The child may still be running, so it is killed before its output is read and the test
    // fails.
    if (!pid.isValid()) {
        hijo.kill();
        hijo.waitForFinished(10000);
        FAIL() << "el proceso no llegó a la copia " << CopiaDetenida << ": " << hijo.readAll().constData();
    }
    hijo.kill();  // SIGKILL
    ASSERT_TRUE(hijo.waitForFinished(10000));
    // Confirms that the child died from the kill and had not finished by itself.
    EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);

    // The server notices the lost client and rolls its transaction back.
    const QString vivo = QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1").arg(pid.toString());
    // The dead client's session has to end before the tables are checked: until then K08's
    // transaction is open, and its lock would block the DROP TRIGGER further down.
    reloj.restart();
    while (pruebas::ValorAdministrador("postgres", vivo).isValid() && reloj.elapsed() < 20000)
        QThread::msleep(50);
    // Ending the session by force lets the rest of the test run, but the failure is already
    // recorded.
    if (pruebas::ValorAdministrador("postgres", vivo).isValid()) {
        ADD_FAILURE() << "el servidor no terminó la sesión del proceso muerto";
        pruebas::SqlAdministrador("postgres", QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.toString()));
    }

    for (int i = 1; i <= CopiasInterrumpidas; ++i) {
        SCOPED_TRACE(numeroK(i).toStdString());
        // K08 counts with the untouched ones: its delete was under way but never committed, so
        // copy, log and archive must show no trace of it.
        const bool antes = i < CopiaDetenida;
        EXPECT_EQ(Copias(numeroK(i)), antes ? 0 : 1);
        EXPECT_EQ(Registros(numeroK(i)), antes ? 1 : 0);
        EXPECT_EQ(Archivados(numeroK(i)), antes ? 1 : 0);
    }

    // Left in place, the trigger would put the second purge to sleep on K08 again.
    Sql("DROP TRIGGER demora ON analisis.ejemplares");
    FilasDepuracionMemoria lista;
    QString error;
    // The work table still has its 20 rows; the join with the copies that exist is what drops K01
    // to K07.
    ASSERT_TRUE(pruebas::CargarListaDeCopias(lista, false, error)) << qPrintable(error);
    QStringList listados;
    for (const auto &f : lista.filas)
        listados << f.celdas[celda::NoAdqui];
    QStringList restantes;
    for (int i = CopiaDetenida; i <= CopiasInterrumpidas; ++i)
        restantes << numeroK(i);
    // Compares order as well as content: K08 to K20, sorted by the copy number that Copia takes
    // from the id.
    EXPECT_EQ(listados, restantes);

    EXPECT_EQ(EliminarEjemp(lista, {}, true), restantes.size());
    EXPECT_EQ(Cuenta("FROM analisis.ejemplares WHERE idficha = 500"), 0);
    // Distinct numbers against all rows: 20/20 means that no copy is missing and none was logged
    // twice across the two runs.
    EXPECT_EQ(Valor("SELECT count(DISTINCT numadqui) || '/' || count(*) FROM analisis.productividad").toString(),
              QStringLiteral("%1/%1").arg(CopiasInterrumpidas));
    // The same for the archive, where a copy purged again after the restart would show as 20/21.
    EXPECT_EQ(Valor("SELECT count(DISTINCT numadqui) || '/' || count(*) FROM analisis.depurados").toString(),
              QStringLiteral("%1/%1").arg(CopiasInterrumpidas));
}

}  // namespace
}  // namespace q9::maintenance
