// Saving a reception: what one save writes, which failures leave one copy out and which
// leave nothing, and two stations saving the same shipment.
#include "recepcion_fixture.h"

#include "support/dialogos_prueba.h"
#include "support/transaccion_ajena.h"

#include "core/conexion.h"
#include "core/sesion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace q9;
using q9::pruebas::RecepcionBD;
using workflow::GrabarRecepcion;

namespace {
// Last message of a save that refuses all its numbers.
const QString Ninguno = QStringLiteral("No se asignó ningun ejemplar");
}

TEST_F(RecepcionBD, EnvioEnDosRecepciones)
{
    // 3 copies to ana, 2 to beto; the shipment keeps 6 copies pending.
    workflow::DatosRecepcion d =
        Datos({"A1", "A2", "A3", "A4", "A5"}, {"ana", "ana", "ana", "beto", "beto"});
    // One call writes the batch, its task rows and the acquisitions marks; the queries below check
    // the three against the returned idRecepcion.
    const workflow::ResultadoRecepcion r = GrabarRecepcion(d);
    ASSERT_TRUE(r.grabada) << qPrintable(Textos(r).join('\n'));
    EXPECT_EQ(r.insertados, 5);
    EXPECT_EQ(Textos(r), QStringList{QStringLiteral("Se realizó la recepción '%1' del material, y se asignaron 5 "
                                                    "ejemplares.")
                                         .arg(r.idRecepcion)});
    EXPECT_EQ(r.mensajes.last().titulo, QStringLiteral("Recepción y asignación exitosa"));
    // textoTitulos was not given, and the title count equals the copies: 5, although A1 and A2
    // share an item. concat_ws prints booleans as 't' and skips nulls, so the nullable columns of
    // the later row query go through coalesce to keep their places.
    EXPECT_EQ(Valor(QStringLiteral("SELECT concat_ws('|', numtitulos, numejemplares, notas IS NULL, idrecibidor) FROM "
                                   "analisis.recepcionesdpi WHERE idrecepciondpi=%1")
                        .arg(r.idRecepcion))
                  .toString(),
              "5|5|t|recep");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi").toInt(), 1);
    // Each row as its trace has it.
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT string_agg(concat_ws(',', numadqui, idejemplaradqui, idbiblioteca, idescuela, "
                        "coalesce(idfinanciamiento::text, 'null'), idsolicitudadqui, idcotizacionadqui, idpedidoadqui, "
                        "idenvioadqui, idrecepciondpi = %1, coalesce(fechacotizacionadqui::text, 'null'), "
                        "fechapedidoadqui, fecharecepciondpi IS NOT NULL, idanalistarecepciondpi, idanalistaasignado, "
                        "origen, tiposoldon), ' ' ORDER BY numadqui) FROM analisis.ejemplaresdetallesdpi")
                        .arg(r.idRecepcion))
                  .toString(),
              "A1,1001,3,31,9,501,70,80,12,t,null,2025-11-01 10:30:00,t,recep,ana,Q9normal,S "
              "A2,1002,3,31,null,502,70,80,12,t,null,2025-11-01 10:30:00,t,recep,ana,Q9normal,S "
              "A3,1003,3,31,9,503,70,80,12,t,null,2025-11-01 10:30:00,t,recep,ana,Q9normal,S "
              "A4,1004,3,31,9,504,70,80,12,t,null,2025-11-01 10:30:00,t,recep,beto,Q9normal,D "
              "A5,1005,3,31,9,505,70,80,12,t,null,2025-11-01 10:30:00,t,recep,beto,Q9normal,S");
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(numadqui, ',' ORDER BY idejemplar) FROM adquis.ejemplaresdetalle "
                                   "WHERE estado='DPI' AND idrecepdpi=%1 AND fecharecepdpi IS NOT NULL")
                        .arg(r.idRecepcion))
                  .toString(),
              "A1,A2,A3,A4,A5");
    // Six copies are still pending, so the shipment keeps its state.
    EXPECT_EQ(Valor("SELECT estado FROM adquis.envios WHERE idenvio=12").toString(), "ERC");

    // The rest, A11 without a trace: the shipment is closed.
    const workflow::ResultadoRecepcion r2 =
        GrabarRecepcion(Datos({"A6", "A7", "A8", "A9", "A10", "A11"}, {"ana", "ana", "ana", "ana", "ana", "beto"}));
    ASSERT_TRUE(r2.grabada) << qPrintable(Textos(r2).join('\n'));
    EXPECT_GT(r2.idRecepcion, r.idRecepcion);
    EXPECT_EQ(r2.insertados, 6);
    // Without a trace the row is entered as Q9manual with no acquisitions copy id, yet the
    // acquisitions copy itself is still marked, which the next query checks.
    EXPECT_EQ(Valor("SELECT concat_ws(',', origen, tiposoldon, idejemplaradqui IS NULL) FROM "
                    "analisis.ejemplaresdetallesdpi WHERE numadqui='A11'")
                  .toString(),
              "Q9manual,S,t");
    EXPECT_EQ(Valor(QStringLiteral("SELECT concat_ws(',', estado, idrecepdpi) FROM adquis.ejemplaresdetalle WHERE "
                                   "numadqui='A11'"))
                  .toString(),
              QStringLiteral("DPI,%1").arg(r2.idRecepcion));
    // A6 to A11 were the last pending copies, so this save also moves the shipment to DPI.
    EXPECT_EQ(Valor("SELECT estado FROM adquis.envios WHERE idenvio=12").toString(), "DPI");
}

// A copy whose row or mark does not go in is left out alone; a failure closing the
// shipment leaves nothing at all.
TEST_F(RecepcionBD, FallosDeUnaCopiaYDelEnvio)
{
    // `preparar` is SQL that makes one step fail. `insertados` also picks the scenario: 0 means
    // the whole save has to be undone. `mensaje` is compared as a prefix, since error detail may
    // follow it.
    struct Caso {
        const char *nombre;
        const char *preparar;
        int insertados;
        QString mensaje;
    };
    const QString abortada = QStringLiteral("Ocurrió un error al intentar generar la recepción por lo cual se abortó la "
                                            "operación, por favor reintente nuevamente\r\n");
    // The first trigger rejects A2's task row. In the second case A2's trace points at copy 9999,
    // which does not exist, so marking the acquisitions copy touches no row and A2's task row has
    // to go too. The third makes any update of a shipment fail.
    const Caso casos[] = {
        {"insert rechazado",
         "CREATE FUNCTION prueba_rechaza() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.numadqui='A2' THEN "
         "RAISE EXCEPTION 'copia rechazada'; END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER rechaza BEFORE INSERT ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
         "prueba_rechaza();",
         2, QStringLiteral("Error al insertar en bitácora trazabilidad el ejemplar 'A2'")},
        {"marca sin fila", "UPDATE adquis.trazabilidadadq SET idejemplar=9999 WHERE numadqui='A2';", 2, abortada},
        {"cierre del envio",
         "CREATE FUNCTION prueba_cierra() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'cierre "
         "rechazado'; END $$;"
         "CREATE TRIGGER cierra BEFORE UPDATE ON adquis.envios FOR EACH ROW EXECUTE FUNCTION prueba_cierra();",
         0, QStringLiteral("No se realizó el envio correctamente debido al siguiente error: \r\n")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Returns the data to the seeded state and drops the triggers of the previous round, which
        // would otherwise fire in this one. The shipment's state needs no reset: the first two
        // cases leave copies pending, and the third is the last.
        Sql("DELETE FROM analisis.ejemplaresdetallesdpi; DELETE FROM analisis.recepcionesdpi; "
            "UPDATE adquis.ejemplaresdetalle SET estado='ERC', idrecepdpi=NULL, fecharecepdpi=NULL; "
            "UPDATE adquis.trazabilidadadq SET idejemplar=1002 WHERE numadqui='A2'; "
            "DROP TRIGGER IF EXISTS rechaza ON analisis.ejemplaresdetallesdpi; "
            "DROP TRIGGER IF EXISTS cierra ON adquis.envios;");
        Sql(QString::fromUtf8(c.preparar));
        const bool todo = c.insertados == 0;
        // The shipment is closed when its last copy is received, so the closing failure needs all
        // eleven numbers; with three the trigger would not fire.
        const QStringList numeros = todo ? QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"}
                                         : QStringList{"A1", "A2", "A3"};
        const workflow::ResultadoRecepcion r = GrabarRecepcion(Datos(numeros, QStringList(numeros.size(), "ana")));
        const QStringList textos = Textos(r);
        ASSERT_FALSE(textos.isEmpty());
        if (todo) {
            EXPECT_FALSE(r.grabada);
            // One message is left, the closing error with the trigger's own text in it.
            EXPECT_EQ(textos.size(), 1);
            EXPECT_TRUE(textos.first().startsWith(c.mensaje)) << qPrintable(textos.first());
            EXPECT_TRUE(textos.first().contains("cierre rechazado"));
            EXPECT_EQ(Escrito(), "0/0/0");
            continue;
        }
        ASSERT_TRUE(r.grabada) << qPrintable(textos.join('\n'));
        EXPECT_EQ(r.insertados, 2);
        // The failed copy is reported first and the success notice last, with the number that went
        // in.
        ASSERT_EQ(textos.size(), 2);
        EXPECT_TRUE(textos[0].startsWith(c.mensaje)) << qPrintable(textos[0]);
        EXPECT_EQ(textos[1], QStringLiteral("Se realizó la recepción '%1' del material, y se asignaron 2 ejemplares.")
                                 .arg(r.idRecepcion));
        // A2 is missing from both tables: its row and its mark stand or fall together.
        EXPECT_EQ(Valor("SELECT string_agg(numadqui, ',' ORDER BY numadqui) FROM analisis.ejemplaresdetallesdpi")
                      .toString(),
                  "A1,A3");
        EXPECT_EQ(Valor("SELECT string_agg(numadqui, ',' ORDER BY numadqui) FROM adquis.ejemplaresdetalle WHERE "
                        "estado='DPI'")
                      .toString(),
                  "A1,A3");
        // The batch records the 2 copies that went in, not the 3 asked for.
        EXPECT_EQ(Valor("SELECT numejemplares FROM analisis.recepcionesdpi").toInt(), 2);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi").toInt(), 1);
    }
}

// A manual save: the library typed for a number, the option's code, notes as typed.
TEST_F(RecepcionBD, ManualConBibliotecaYNotas)
{
    // M1 is already received for library 3. The save below brings M1 for library 5 and is
    // accepted, so the library is part of what makes a number a repeat.
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idanalistaasignado, "
        "fecharecepciondpi) VALUES (900, 'M1', 3, 'otro', '2026-01-01')");
    workflow::DatosRecepcion d = Datos({"M1", "M2"}, {"ana", "beto"});
    d.manual = true;
    d.compra = false;
    // No shipment belongs to this save, and shipment 12 must keep its state.
    d.idEnvio = 0;
    d.asignaciones[0].idBiblioteca = 5;
    // The leading digits count: '12ab' is stored as 12 titles.
    d.textoTitulos = QStringLiteral("12ab");
    // Outer blanks are trimmed; the quote and the backslash must come back unchanged.
    d.notas = QStringLiteral("  O'Brien \\ nota  ");
    // Every value goes as a parameter: no SQL text carries a number, an analyst or the notes.
    QStringList sentencias;
    core::InstalarObservadorSQL([&](const QString &sql) { sentencias << sql; });
    const workflow::ResultadoRecepcion r = GrabarRecepcion(d);
    // The observer holds `sentencias` by reference, so it is removed before the list goes out of
    // scope.
    core::InstalarObservadorSQL({});
    // An empty list would let the loop pass without checking anything. 'ana' is not searched for:
    // it also occurs inside the column name idanalistaasignado.
    ASSERT_FALSE(sentencias.isEmpty());
    for (const QString &sql : sentencias)
        for (const char *valor : {"M1", "M2", "O'Brien", "beto"})
            EXPECT_FALSE(sql.contains(QString::fromLatin1(valor))) << qPrintable(sql);
    ASSERT_TRUE(r.grabada) << qPrintable(Textos(r).join('\n'));
    EXPECT_EQ(r.insertados, 2);
    EXPECT_EQ(Valor("SELECT notas FROM analisis.recepcionesdpi").toString(), QStringLiteral("O'Brien \\ nota"));
    EXPECT_EQ(Valor("SELECT numtitulos FROM analisis.recepcionesdpi").toInt(), 12);
    // M2 has the lower idejemplar, so the assignments are inserted from last to first; the
    // refusals further down come in the same order. M2 had no library typed and gets null.
    EXPECT_EQ(Valor("SELECT string_agg(concat_ws(',', numadqui, coalesce(idbiblioteca::text, 'null'), origen, "
                    "tiposoldon, idanalistaasignado), ' ' ORDER BY idejemplar) FROM analisis.ejemplaresdetallesdpi "
                    "WHERE idejemplar <> 900")
                  .toString(),
              "M2,null,Q9manual,D,beto M1,5,Q9manual,D,ana");
    EXPECT_EQ(Valor("SELECT estado FROM adquis.envios WHERE idenvio=12").toString(), "ERC");

    // Blank notes are stored as NULL; every number already received: nothing written.
    d.notas = QStringLiteral("   ");
    // The first save received both numbers, M1 under library 5, so each is refused with the
    // analyst who holds it.
    const workflow::ResultadoRecepcion otra = GrabarRecepcion(d);
    EXPECT_FALSE(otra.grabada);
    EXPECT_EQ(Textos(otra), (QStringList{QStringLiteral("El número de adquisición 'M2' ya está recibido y asignado\r\nal "
                                                        "usuario: beto"),
                                         QStringLiteral("El número de adquisición 'M1' ya está recibido y asignado\r\nal "
                                                        "usuario: ana"),
                                         Ninguno}));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi").toInt(), 1);
    d.asignaciones = {{"M3", "ana", 0}};
    ASSERT_TRUE(GrabarRecepcion(d).grabada);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.recepcionesdpi WHERE notas IS NULL").toInt(), 1);
}

// Another station holds the reception lock and receives A1 meanwhile: this save waits for
// it, then refuses the number and writes nothing.
TEST_F(RecepcionBD, OtraEstacionRecibeAntes)
{
    // An advisory transaction lock lasts until its transaction ends. The save asks for the same
    // key, so it cannot check A1 before the other station's row is committed, and then it sees
    // that row.
    pruebas::TransaccionAjena otra(
        QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('%1'), 0);"
                       "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idanalistaasignado, "
                       "fecharecepciondpi) VALUES (900, 'A1', 'otro', now());")
            .arg(workflow::LlaveRecepciones),
        400);
    // An error here would mean the lock was not taken, and the wait would prove nothing.
    ASSERT_EQ(otra.Error(), "");
    const workflow::ResultadoRecepcion r = GrabarRecepcion(Datos({"A1"}, {"ana"}));
    otra.Esperar();
    EXPECT_FALSE(r.grabada);
    EXPECT_EQ(Textos(r), (QStringList{QStringLiteral("El número de adquisición 'A1' ya está recibido y asignado\r\nal "
                                                     "usuario: otro"),
                                      Ninguno}));
    // The single task row is the other station's; no batch and no mark were written.
    EXPECT_EQ(Escrito(), "0/1/0");
    pruebas::dialogosPrueba().Limpiar();
    workflow::MostrarMensajes(r.mensajes);
    // Each message becomes one box, in order; the closing one has no title.
    EXPECT_EQ(pruebas::dialogosPrueba().Titulos(), (QStringList{"Número ya recibido", ""}));
    EXPECT_EQ(pruebas::dialogosPrueba().cajas.first().icono, core::Icono::Informacion);
}

// Run by DosEstaciones in two processes at once: receives A1..A5 of shipment 12.
TEST(RecepcionProceso, RecibeEnvio12)
{
    // In an ordinary run the variable is unset and the test skips itself. DosEstaciones sets it to
    // the connection string of its own database.
    const QString cadena = qEnvironmentVariable("Q9_PRUEBA_RECEPCION");
    if (cadena.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo de DosEstaciones";
    core::ReiniciarSesion();
    QString error;
    ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    workflow::DatosRecepcion d;
    // Datos belongs to the fixture, which this test does not use: it works on the parent's
    // database.
    for (const char *n : {"A1", "A2", "A3", "A4", "A5"})
        d.asignaciones.append({QString::fromLatin1(n), QStringLiteral("ana"), 0});
    d.numEjemplares = 5;
    d.idEnvio = 12;
    d.usuario = QStringLiteral("recep");
    const workflow::ResultadoRecepcion r = GrabarRecepcion(d);
    int ya = 0;
    bool ninguno = false;
    for (const workflow::Mensaje &m : r.mensajes) {
        ya += m.titulo == QStringLiteral("Número ya recibido");
        ninguno |= m.texto == Ninguno;
    }
    printf("RESULTADO insertados=%d ya=%d ninguno=%d\n", r.insertados, ya, ninguno ? 1 : 0);
    // stdout is a pipe here and buffered in blocks; the flush hands the line over before the
    // session is closed.
    fflush(stdout);
    core::ReiniciarSesion();
}

TEST_F(RecepcionBD, DosEstaciones)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the parent's environment plus this variable, so both processes open the
    // database this fixture seeded.
    env.insert("Q9_PRUEBA_RECEPCION", Servidor().Cadena(NombreBD()));
    QProcess a, b;
    // Both are started before either is waited for, so the two saves can overlap.
    for (QProcess *p : {&a, &b}) {
        p->setProcessEnvironment(env);
        // Errors then arrive in the same text as the result and show up in the failure message.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecepcionProceso.RecibeEnvio12"});
    }
    QStringList resultados;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(salida);
        const QRegularExpressionMatch m = QRegularExpression("RESULTADO [^\n]*").match(salida);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(salida);
        resultados << m.captured(0);
    }
    // Either process may win, so the lines are sorted: 'insertados=0' comes before 'insertados=5'.
    resultados.sort();
    EXPECT_EQ(resultados, (QStringList{"RESULTADO insertados=0 ya=5 ninguno=1", "RESULTADO insertados=5 ya=0 ninguno=0"}));
    // One batch, five task rows and five marks: the loser left nothing behind.
    EXPECT_EQ(Escrito(), "1/5/5");
}
