/*
 * Feeds byte strings of ISO 2709 records to procesaISOcomoCadena and checks what is left behind in
 * two places: the database tables and the message boxes recorded by dialogosPrueba. The tests
 * mostly start from the same three-record text and damage it, or set a database trigger to refuse
 * rows, before the call. Stored records are told from the seeded one by their estatus 'Z39'. Tests
 * that import several times clear the boxes and the imported rows between passes, since the counts
 * compared are totals.
 */
#include "interchange/fichas_z3950.h"
#include "interchange/sesion_interchange.h"
#include "records/enlaces_records.h"
#include "records/sesion_records.h"

#include "registros_prueba.h"
#include "importacion_prueba.h"

#include <gtest/gtest.h>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

// Joins three whole records that differ only in the 245 title, with no separator between them. The
// 'a' at the end of "nam a" is leader position 09, which declares UTF-8, so the bytes C3 A1 read
// as "á". The literal is split before "a" because a hex escape would otherwise take that letter as
// another digit.
QByteArray TresRegistros()
{
    QByteArray t;
    for (const char *titulo : {"Uno", "Dos", "Tres"})
        t += marc::RegistroISO("nam a", {{"001", "77"},
                                         {"245", QByteArray("10\x1F" "a") + titulo + " \xC3\xA1rbol"},
                                         {"773", "0 \x1FtRevista Z\x1Fg" "2005 (vol. 1, num. 1)"}});
    return t;
}

class FichasZ3950 : public q9::pruebas::ImportacionPrueba {
protected:
    void SetUp() override
    {
        // The seeded record holds number 40 in library 5, so the imported ones are expected to go
        // on from 41.
        Preparar("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) "
                 "VALUES (900, 40, 5, 1, 'Previa');");
        pendientes = 0;
        // Replaces the hook with a counter, so a test can tell whether the import called it.
        q9::records::enlacesRecords().CargaFichasParaIndizar = [this](long, long, long) {
            ++pendientes;
            return true;
        };
    }
    int pendientes = 0;
};

TEST_F(FichasZ3950, TresRegistrosTresFichasZ39ConSuBitacora)
{
    QByteArray texto = TresRegistros();
    qint32 bib = 5;
    ASSERT_TRUE(procesaISOcomoCadena(texto, bib));
    EXPECT_EQ(Valor("SELECT string_agg(ficha_no||':'||estatus||':'||idtipomaterial||':'||titulo, '|' ORDER BY "
                    "ficha_no) FROM analisis.fichas WHERE idbiblioteca=5 AND idficha<>900")
                  .toString(),
              QString::fromUtf8("41:Z39:1:Uno árbol|42:Z39:1:Dos árbol|43:Z39:1:Tres árbol"));
    // The description is cut at '/T:', so only the part with the number and library is compared.
    EXPECT_EQ(Valor("SELECT string_agg(operacion||':'||split_part(descripcion, '/T:', 1)||':'||ficha_no, '|' "
                    "ORDER BY id) FROM analisis.productividad")
                  .toString(),
              "FIZ39:[41/5] Ficha importada Z39:41|FIZ39:[42/5] Ficha importada Z39:42|"
              "FIZ39:[43/5] Ficha importada Z39:43");
    // The 773 is not checked here: no host serial.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE tipoficha='R'").toInt(), 0);
    EXPECT_EQ(pendientes, 0);
    // One closing box for the whole text, not one for each of the three records.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Ficha importada al acervo de manera satisfactoria");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QString::fromUtf8("Importación exitosa"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, q9::core::Icono::Informacion);
}

// A record cut short in the received text: the others are stored, the reader's note is
// shown once, and the closing box counts the lost one among those received.
TEST_F(FichasZ3950, RegistroCortadoSeAvisaYSeCuenta)
{
    QByteArray texto = TresRegistros();
    // Takes bytes from the third record only: its leader still declares the full length, more than
    // what is left, while the first two stay whole.
    texto.chop(20);
    qint32 bib = 5;
    ASSERT_TRUE(procesaISOcomoCadena(texto, bib));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE estatus='Z39'").toInt(), 2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith("Registro 3 del archivo (byte "))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QString::fromUtf8("no se importó.")));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, "Se importaron 2 de 3 fichas recibidas.");
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, q9::core::Icono::Exclamacion);
}

// The reader's box says "se importó" of a record only when it was stored: the second
// received record, kept without its record terminator, stored, then refused by the database.
TEST_F(FichasZ3950, NotaDelLectorSoloDiceSeImportoDeLaGuardada)
{
    // The function alone refuses nothing; the trigger that calls it is created only in the second
    // pass, so the first stores all three records.
    Sql("CREATE FUNCTION public.falla() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'rechazada'; END$$;");
    QByteArray texto = TresRegistros();
    // The first five bytes of a record give its length, which is also the offset where the second
    // one starts.
    const qsizetype segunda = texto.left(5).toLongLong();
    // Overwrites the last byte of the second record, its terminator, with a field terminator. With
    // two records of 200 bytes each, that is byte 200 + 200 - 1 = 399. The length does not change,
    // so the third record still starts where the leader says.
    texto[segunda + texto.mid(segunda, 5).toLongLong() - 1] = '\x1E';
    const QString nota = QStringLiteral("Registro 2 del archivo (byte %1): el registro no termina con su marca de fin "
                                        "de registro; ")
                             .arg(segunda);
    qint32 bib = 5;
    for (const bool rechazada : {false, true}) {
        SCOPED_TRACE(rechazada ? "rechazada" : "guardada");
        dialogosPrueba().Limpiar();
        Sql("DELETE FROM analisis.fichas WHERE estatus='Z39'; DELETE FROM analisis.etiquetasmarc; DELETE FROM "
            "analisis.productividad;");
        if (rechazada)
            Sql("CREATE TRIGGER falla BEFORE INSERT ON analisis.fichas FOR EACH ROW WHEN (NEW.titulo LIKE 'Dos%') "
                "EXECUTE FUNCTION public.falla();");
        // A fresh copy for each pass, so both receive the same bytes whatever the call does to its
        // argument.
        QByteArray recibido = texto;
        ASSERT_TRUE(procesaISOcomoCadena(recibido, bib));
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE estatus='Z39'").toInt(), rechazada ? 2 : 3);
        const QStringList cajas = dialogosPrueba().Textos();
        EXPECT_EQ(cajas.count(nota + (rechazada ? QStringLiteral("no se importó.") : QStringLiteral("se importó."))), 1)
            << qPrintable(cajas.join('\n'));
    }
}

// Each received record is read as a file of its own: one that does not decide reads as
// MARC-8, as MARC 21 reads a blank leader/09, and the box names the doubt with both
// readings; one whose marks decide is stored in silence.
TEST_F(FichasZ3950, CadaRegistroRecibidoEsSuArchivo)
{
    // In MARC-8 the accent comes before its letter: E1 then "e" gives "è". The position in the
    // note counts from 1: indicators and subcode take 4 bytes, "Giosu" 5 more, so E1 is the tenth.
    // Octal escapes stop at three digits and leave the following "e" or "a" alone.
    const struct {
        QByteArray bytes;  // the 245 $a received
        const char *titulo;
        const char *nota;  // the reader's box, or none
    } casos[] = {
        {"Giosu\341e Carducci", "Giosuè Carducci",
         "Registro 1 del archivo (byte 0): el byte E1 del campo 245 (posición 10) se leyó como «è» de MARC-8 "
         "(«Giosuè»); en la página de códigos 850 sería «ß» («Giosuße»); se importó."},
        {"Dvo\351r\342ak", "Dvořák", nullptr},
    };
    qint32 bib = 5;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        dialogosPrueba().Limpiar();
        Sql("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas WHERE estatus='Z39';");
        QByteArray texto = marc::RegistroISO("nam  ", {{"001", "1"}, {"245", "10\037a" + c.bytes}});
        ASSERT_TRUE(procesaISOcomoCadena(texto, bib));
        EXPECT_EQ(Valor("SELECT titulo FROM analisis.fichas WHERE estatus='Z39'").toString(),
                  QString::fromUtf8(c.titulo));
        // The closing box is expected in both cases; the reader's note, if there is one, comes
        // before it.
        QStringList cajas{QStringLiteral("Ficha importada al acervo de manera satisfactoria")};
        if (c.nota)
            cajas.prepend(QString::fromUtf8(c.nota));
        EXPECT_EQ(dialogosPrueba().Textos(), cajas);
    }
}

TEST_F(FichasZ3950, BibliotecaCeroEsLaDeMenorId)
{
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Tercera')");
    // Asked of the database instead of written as 3, so the test holds whichever libraries are
    // seeded.
    const qint32 menor = Valor("SELECT min(idbiblioteca) FROM catalogos.bibliotecas").toInt();
    QByteArray texto = TresRegistros();
    qint32 bib = 0;
    ASSERT_TRUE(procesaISOcomoCadena(texto, bib));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE estatus='Z39' AND idbiblioteca=%1")
                        .arg(menor))
                  .toInt(),
              3);
}

TEST_F(FichasZ3950, RechazadasYTextosIlegibles)
{
    Sql("CREATE FUNCTION public.falla() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'rechazada'; END$$;");
    struct Caso {
        // Also read for its fourth word, the table name, when the trigger is dropped.
        const char *trigger;  // what refuses records
        int guardadas;
    };
    // A refused log row takes its record back too.
    const Caso casos[] = {
        {"BEFORE INSERT ON analisis.productividad FOR EACH ROW", 0},
        {"BEFORE INSERT ON analisis.fichas FOR EACH ROW WHEN (NEW.titulo LIKE 'Dos%')", 2},
    };
    qint32 bib = 5;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.trigger);
        dialogosPrueba().Limpiar();
        Sql(QStringLiteral("CREATE TRIGGER falla %1 EXECUTE FUNCTION public.falla();").arg(c.trigger));
        QByteArray texto = TresRegistros();
        // True even when all three records are refused; false is expected below, for input that is
        // not taken at all.
        ASSERT_TRUE(procesaISOcomoCadena(texto, bib));
        // Words count from 0, so section 3 of "BEFORE INSERT ON analisis.productividad ..." is the
        // table. Left in place, the first trigger would go on refusing records in the second case.
        Sql(QStringLiteral("DROP TRIGGER falla ON %1;").arg(QString(c.trigger).section(' ', 3, 3)));
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE estatus='Z39'").toInt(), c.guardadas);
        // The MARC fields of a refused record must go with it, leaving no orphan rows.
        EXPECT_EQ(Valor("SELECT count(DISTINCT idficha) FROM analisis.etiquetasmarc").toInt(), c.guardadas);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad").toInt(), c.guardadas);
        ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
        const auto ultima = dialogosPrueba().cajas.last();
        EXPECT_EQ(ultima.texto, QStringLiteral("Se importaron %1 de 3 fichas recibidas.").arg(c.guardadas));
        EXPECT_EQ(ultima.icono, q9::core::Icono::Exclamacion);
        // One error box for each refused record: 3 - 0 = 3 in the first case, 3 - 2 = 1 in the
        // second.
        EXPECT_EQ(dialogosPrueba().Titulos().count("Error al importar ficha via Z39.50"), 3 - c.guardadas);
        Sql("DELETE FROM analisis.fichas WHERE estatus='Z39'; DELETE FROM analisis.etiquetasmarc;"
            "DELETE FROM analisis.productividad;");
    }

    dialogosPrueba().Limpiar();
    QByteArray ajeno("%PDF-1.4 no es un registro");
    EXPECT_FALSE(procesaISOcomoCadena(ajeno, bib));
    QByteArray vacio;
    EXPECT_FALSE(procesaISOcomoCadena(vacio, bib));
    // Starts with three readable records, yet with 16 MiB of blanks after them the whole text is
    // turned down.
    QByteArray enorme = TresRegistros();
    enorme += QByteArray(16 * 1024 * 1024, ' ');
    EXPECT_FALSE(procesaISOcomoCadena(enorme, bib));
    // These three refusals show no box, so the return value is the caller's sign of them.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

}  // namespace
