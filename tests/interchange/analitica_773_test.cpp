/*
 * Checks how a 773 field turns an imported article into an analytic of a serial, and how the
 * pieces of that field are read. The database tests send a MARC string through importa, where
 * Valida773 finds or creates the serial and its issue and yields a holding id, which
 * ImportaFichaMARC then stores with the article. Both steps share one transaction, and SQL queries
 * then compare the stored rows with the text of the field. The last test calls the text helpers
 * directly and needs no database.
 */
#include "core/conexion.h"
#include "interchange/analitica_773.h"
#include "interchange/cadena_marc.h"
#include "interchange/importar_ficha.h"
#include "interchange/sesion_interchange.h"
#include "records/ficha.h"
#include "records/sesion_records.h"

#include "importacion_prueba.h"

#include <gtest/gtest.h>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
using q9::records::DatosFicha;

namespace {

using q9::pruebas::CadenaMARC;

class Analitica773 : public q9::pruebas::ImportacionPrueba {
protected:
    struct Resultado {
        bool analitica = false;
        // -1 means no issue; the article is then stored without a holding.
        qint32 idHolding = -1;
        QString msgValida;
        bool guardada = false;
        DatosFicha ficha;
    };
    // The import window's steps for one record: check and store in one transaction.
    static Resultado importa(const QString &cadena)
    {
        Resultado r;
        // Opened before Valida773, because that call may already write the serial and the issue,
        // which must be committed together with the article.
        q9::core::Transaccion t(q9::core::ConexionBD());
        EXPECT_TRUE(t.Iniciada());
        q9::records::InicializaFicha(r.ficha);
        r.ficha.idbiblioteca = 5;
        r.ficha.idtipomaterial = 1;
        r.analitica = Valida773(cadena, 5, r.idHolding, r.msgValida);
        // Must come before the import, which stores the material type found in the record: 16 for
        // an analytic, otherwise the 1 set above.
        if (r.analitica)
            r.ficha.idtipomaterial = 16;
        QString c = cadena, msg;
        // The && skips Confirmar when the import fails, so guardada is true only when the record
        // was both stored and committed.
        r.guardada = ImportaFichaMARC(r.ficha, "ISO", c, msg, false, false, false, QString(), 0, true, r.idHolding)
                     && t.Confirmar();
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(r.guardada) << qPrintable(msg + t.Error());
        return r;
    }
    long long seriales() { return Valor("SELECT count(*) FROM analisis.fichas WHERE tipoficha='R'").toLongLong(); }
};

// Each element is a three-digit tag, two indicators and ^-marked subfields. The 856 also has a ^t,
// which must not be taken for the serial's title.
const QString Ejemplo = CadenaMARC({"24510^aArticulo uno",
                                "77300^tRevista X^dCiudad : Casa editora, 2005^g2005 (vol. 3, num. 2)^x1234-5678",
                                "85640^uhttp://ejemplo^tNo es el titulo"});

TEST_F(Analitica773, CreaLaRevistaYElFasciculoYLosReusa)
{
    const Resultado a = importa(Ejemplo);
    ASSERT_TRUE(a.analitica) << qPrintable(a.msgValida);
    EXPECT_EQ(a.msgValida, "");
    EXPECT_EQ(sesionInterchange().DatosT773.titulo, "Revista X");
    ASSERT_GT(a.idHolding, 0);
    // Title comes from ^t and publisher from the part of ^d between the colon and the comma. The
    // isbn column receives ^x, and library 5 is the one passed to Valida773.
    EXPECT_EQ(Valor("SELECT titulo||'|'||editorial||'|'||isbn||'|'||autor||'|'||estatus||'|'||tipoficha||'|'||"
                    "idtipomaterial||'|'||idbiblioteca FROM analisis.fichas WHERE tipoficha='R'")
                  .toString(),
              "Revista X|Casa editora|1234-5678|[n.a.]|NEW|R|15|5");
    const qint32 serial = Valor("SELECT idficha FROM analisis.fichas WHERE tipoficha='R'").toInt();
    // Each item packs tag, subfield, both indicators, jerarquia, posicion and tabla, with "-" for
    // a null tabla: "245a##11D" is tag 245, subfield a, indicators ##, 1, 1 and D.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(lpad(numetiqueta::text,3,'0')||subcampo||indicador1||"
                                   "indicador2||jerarquia||posicion||coalesce(trim(tabla),'-'), ',' ORDER BY numetiqueta) "
                                   "FROM analisis.etiquetasmarc WHERE idficha=%1")
                        .arg(serial))
                  .toString(),
              "022a##11-,050a##11-,245a##11D,260b##11E");
    // "2005 (vol. 3, num. 2)" in ^g is split into year 2005, volume 3 and number 2.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idficha||'|'||anio||'|'||vol||'|'||num||'|'||idbiblioteca FROM "
                                   "analisis.holdings WHERE idholding=%1")
                        .arg(a.idHolding))
                  .toString(),
              QStringLiteral("%1|2005|3|2|5").arg(serial));
    // The article itself points at the holding, and its tipoficha is A.
    EXPECT_EQ(Valor(QStringLiteral("SELECT idholding||'|'||tipoficha||'|'||idtipomaterial FROM analisis.fichas "
                                   "WHERE idficha=%1")
                        .arg(a.ficha.idficha))
                  .toString(),
              QStringLiteral("%1|A|16").arg(a.idHolding));

    // A second article of the same issue finds both.
    const Resultado b = importa(Ejemplo);
    ASSERT_TRUE(b.analitica);
    EXPECT_EQ(b.idHolding, a.idHolding);
    EXPECT_EQ(seriales(), 1);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings").toInt(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
}

// A tag row another program wrote at the id the tags' sequence gives next: the serial's
// rows take ids past it, and the article is stored as an analytic of that serial.
TEST_F(Analitica773, RevistaConIdDeOtroProgramaPorDelante)
{
    // With setval at 69999 the next value drawn is 70000, exactly the id of the row just inserted.
    Sql("INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, contenido) VALUES (70000, "
        "99999, 500, 'a', 'Ajena'); SELECT setval('analisis.etiquetasmarc_idregistro_seq', 69999);");
    const Resultado a = importa(Ejemplo);
    ASSERT_TRUE(a.analitica) << qPrintable(a.msgValida);
    EXPECT_EQ(Valor("SELECT string_agg(lpad(numetiqueta::text,3,'0') || ':' || (idregistro > 70000), ',' ORDER BY "
                    "numetiqueta) FROM analisis.etiquetasmarc m JOIN analisis.fichas f USING (idficha) WHERE "
                    "f.tipoficha = 'R'")
                  .toString(),
              "022:true,050:true,245:true,260:true");
    // Zero means that no id is repeated in the whole table, the foreign row included.
    EXPECT_EQ(Valor("SELECT count(*) - count(DISTINCT idregistro) FROM analisis.etiquetasmarc").toInt(), 0);
}

// Records that end up ordinary: no 773, a 773 naming no serial, an issue that cannot be
// split; nothing the check wrote stays, and the record is stored all the same.
TEST_F(Analitica773, FallosDejanFichaOrdinariaSinRevistaHuerfana)
{
    struct Caso {
        const char *nombre;
        QString campo773;
        bool conMensaje;
    };
    // The first two cases end quietly as ordinary records; only the third, which names a serial
    // but lacks the comma between volume and number, must also explain itself in msgValida.
    const Caso casos[] = {
        {"sin 773", QString(), false},
        {"sin $t", "77300^dCiudad : Casa, 2005^g2005 (vol. 3, num. 2)", false},
        {"fasciculo sin coma", "77300^tRevista Y^g2005 (vol. 3 num. 2)", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList campos{"24510^aArticulo"};
        if (!c.campo773.isEmpty())
            campos << c.campo773;
        const Resultado r = importa(CadenaMARC(campos));
        EXPECT_FALSE(r.analitica);
        EXPECT_EQ(r.idHolding, -1);
        EXPECT_EQ(!r.msgValida.isEmpty(), c.conMensaje) << qPrintable(r.msgValida);
        EXPECT_TRUE(r.guardada);
        // L is the ordinary tipoficha, and 1 is the material type importa sets when the check does
        // not report an analytic.
        EXPECT_EQ(Valor(QStringLiteral("SELECT tipoficha||idtipomaterial FROM analisis.fichas WHERE idficha=%1")
                            .arg(r.ficha.idficha))
                      .toString(),
                  "L1");
        // The cases share one database without cleaning between them, so a serial left by an
        // earlier case would also show up here.
        EXPECT_EQ(seriales(), 0);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings").toInt(), 0);
    }
    // Tag 773 is left out because the article may keep its own field; the title in another tag
    // would be a leftover of the serial.
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE numetiqueta<>773 AND "
                    "contenido LIKE '%Revista Y%'").toInt(),
              0);
}

TEST(Analitica773Textos, SeparaAnioVolNum)
{
    struct Caso {
        QString texto;
        bool ok;
        QString anio, vol, num;
    };
    // A missing part reads as "0", and the closing parenthesis and letter case do not matter.
    // Unknown labels such as "v." give zeros without failing, whereas a missing comma fails with
    // the year already set. Empty text succeeds and leaves the outputs alone.
    const Caso casos[] = {
        {"2005 (vol. 3, num. 2)", true, "2005", "3", "2"},
        {"2005", true, "0", "0", "0"},
        {"1999 (VOL. 12, NUM. 4", true, "1999", "12", "4"},
        {"(vol. 3, num. 2)", true, "0", "3", "2"},
        {"2005 ()", true, "2005", "0", "0"},
        {"2005 (v. 3, n. 2)", true, "2005", "0", "0"},
        {"2005 (vol. 3 num. 2)", false, "2005", "0", "0"},
        {"", true, "x", "x", "x"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The "x" values show whether the call wrote its outputs: they survive only in the
        // empty-text case.
        QString t = c.texto, a = "x", v = "x", n = "x";
        EXPECT_EQ(SeparaAnioVolNum(t, a, v, n), c.ok);
        EXPECT_EQ(QStringList({a, v, n}), QStringList({c.anio, c.vol, c.num}));
    }
    EXPECT_EQ(SeparaLugarEditorial("Ciudad : Casa editora, 2005"), "Casa editora");
    // The semicolon ends the name here, so the colon after it does not start a publisher.
    EXPECT_EQ(SeparaLugarEditorial(" Casa sola ; otra : cosa"), "Casa sola");
    EXPECT_EQ(SeparaLugarEditorial("  "), "");
    qint32 id = 7;
    // The id is the number between "@@" and "D!"; the subfield mark before it is ignored.
    EXPECT_TRUE(ExtraeLigaReferencia("^a@@123D!", id));
    EXPECT_EQ(id, 123);
    EXPECT_FALSE(ExtraeLigaReferencia("@@abcD!", id));
    EXPECT_FALSE(ExtraeLigaReferencia("sin liga", id));
    // Neither failed call touched id, which still holds the 123 read earlier.
    EXPECT_EQ(id, 123);
}

}  // namespace
