#include "fixture_importacion.h"

#include "interchange/ejemplares_852.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::interchange;

namespace {

TEST(ExtraeNumeroParte, CopiaVolumenYTomoDelTextoDeEjemplar)
{
    const struct {
        const char *texto;
        qint32 ejemplar, volumen, tomo;
    } casos[] = {
        {"v.2 t.1 ej.3", 3, 2, 1}, {"ej. 1 v. 2", 1, 2, 0}, {"c.1", 0, 0, 0},         {"1", 1, 1, 1}, {"", 0, 0, 0},
        {"EJ.4 V.5 T.6", 4, 5, 6}, {"Volumen 7", 0, 7, 0},  {"tomo 3 ej 2", 2, 0, 3},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(ExtraeNumeroParte(t, QStringLiteral("ejemplar")), c.ejemplar);
        EXPECT_EQ(ExtraeNumeroParte(t, QStringLiteral("VOLUMEN")), c.volumen);
        EXPECT_EQ(ExtraeNumeroParte(t, QStringLiteral("Tomo")), c.tomo);
        // Any other kind reads as a copy number.
        EXPECT_EQ(ExtraeNumeroParte(t, QStringLiteral("otro")), c.ejemplar);
    }
    bool valido = true;
    EXPECT_EQ(ExtraeNumeroParte(QStringLiteral("v.99999999999"), QStringLiteral("volumen"), &valido), 0);
    EXPECT_FALSE(valido);
}

class Ejemplares852 : public pruebas::ImportacionBD {
protected:
    void SetUp() override
    {
        pruebas::ImportacionBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Library 5: 10 with $t after $p, 11 with $t before, 12 with a 15- and a 16-character
        // number, 13 and 14 sharing one, 16 with two numbers already copies of record 99
        // and one already its own copy, 17 with a volume the copies table cannot hold.
        // Library 3: 15.
        Sql(QStringLiteral(
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES "
            "(10, 110, 5, 1, 'a'), (11, 111, 5, 1, 'b'), (12, 112, 5, 1, 'c'), (13, 113, 5, 1, 'd'), "
            "(14, 114, 5, 1, 'e'), (16, 116, 5, 1, 'g'), (17, 117, 5, 1, 'i'), (99, 199, 5, 1, 'h'), (15, 115, 3, 1, "
            "'f');"
            "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
            "(99, 199, 'YA-1', 5), (99, 199, 'YA-2', 5), (16, 116, 'PROPIA', 5);"));
        Filas({{10, "p", "A-1"},
               {10, "t", "v.2 t.1 ej.3"},
               {11, "t", "ej. 1 v. 2"},
               {11, "p", "O'B\\1?"},
               {12, "p", "123456789012345"},
               {12, "p", "1234567890123456"},
               {13, "p", "DUP-1"},
               {14, "p", "DUP-1"},
               {15, "p", "OTRA-1"},
               {16, "p", "YA-1"},
               {16, "p", "YA-2"},
               {16, "p", "PROPIA"},
               {17, "p", "LARGO-1"},
               {17, "t", "v.-2147483647"}});
    }

    struct Fila {
        int idficha;
        const char *subcampo;
        const char *contenido;
    };
    // 852 rows with consecutive ids, in the order given.
    void Filas(const QList<Fila> &filas)
    {
        for (const Fila &f : filas)
            Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) "
                               "VALUES (%1, 852, '%2', $x$%3$x$);")
                    .arg(f.idficha)
                    .arg(QLatin1String(f.subcampo))
                    .arg(QString::fromUtf8(f.contenido)));
    }
    QString Copia(const QString &numero)
    {
        return Valor(QStringLiteral("SELECT idficha || ' ' || ficha_no || ' ' || idbiblioteca || ' ' || ejemplar || "
                                    "' ' || volumen || ' ' || tomo || ' ' || accesible || ' ' || idescuela || ' ' || "
                                    "analista || ' ' || idcoleccion || ' ' || idtipomaterial || ' ' || (fechaingreso "
                                    "IS NOT NULL) FROM analisis.ejemplares WHERE no_adqui = $x$%1$x$")
                         .arg(numero))
            .toString();
    }
    static AlcanceEjemplares DeFichas() { return AlcanceEjemplares{{10, 11, 12, 13, 14, 16, 17}, 0, false}; }
};

TEST_F(Ejemplares852, CopiasDeLasFichasImportadasConSusReglasYReportes)
{
    QList<AvanceEjemplares> avances;
    const ResultadoEjemplares r = ImportaEjemplares852(DeFichas(), [&](const AvanceEjemplares &a) { avances << a; });
    // Candidates: A-1, O'B\1?, the 15-character number, YA-1 and YA-2 (refused: copies of
    // record 99 in the same library), LARGO-1 (refused by the table). PROPIA is already
    // record 16's copy; DUP-1 is shared.
    EXPECT_EQ(r.total, 6);
    EXPECT_EQ(r.procesados, 6);
    EXPECT_EQ(r.grabados, 3);
    EXPECT_EQ(r.fichasFallidas, QStringLiteral("116\r\n117\r\n"));
    EXPECT_EQ(Copia(QStringLiteral("A-1")), QStringLiteral("10 110 5 3 2 1 3 1 importa 1 1 true"));
    EXPECT_EQ(Copia(QStringLiteral("O'B\\1?")), QStringLiteral("11 111 5 1 2 0 3 1 importa 1 1 true"));
    EXPECT_EQ(Copia(QStringLiteral("123456789012345")), QStringLiteral("12 112 5 0 0 0 3 1 importa 1 1 true"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui IN ('DUP-1', "
                                   "'1234567890123456', 'OTRA-1')"))
                  .toInt(),
              0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idficha = 16")).toInt(), 1);
    ASSERT_FALSE(avances.isEmpty());
    EXPECT_EQ(avances.first().procesados, 0);
    EXPECT_EQ(avances.first().total, 6);
    EXPECT_EQ(avances.last().procesados, 6);
    EXPECT_EQ(avances.last().porcentaje, 100);

    EXPECT_EQ(AgregaReportesEjemplares(QString(), r.fichasFallidas, DeFichas()),
              QStringLiteral("No se pudo importar los ejemplares de las siguientes fichas:\r\n116\r\n117\r\n\r\n\r\n"
                             "No se importaron los siguiente ejemplares:\r\n1234567890123456\r\n"));
    EXPECT_EQ(AgregaReportesEjemplares(QStringLiteral("antes"), QString(), DeFichas()),
              QStringLiteral("antes\r\n\r\nNo se importaron los siguiente ejemplares:\r\n1234567890123456\r\n"));

    // A second run adds no failure for what is already there; the refused ones stay refused.
    const ResultadoEjemplares otra = ImportaEjemplares852(DeFichas());
    EXPECT_EQ(otra.total, 3);
    EXPECT_EQ(otra.grabados, 0);
    EXPECT_EQ(otra.fichasFallidas, QStringLiteral("116\r\n117\r\n"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")).toInt(), 6);
}

TEST_F(Ejemplares852, SoloEjemplaresTomaLasFichasDeLaBibliotecaElegida)
{
    const ResultadoEjemplares r = ImportaEjemplares852(AlcanceEjemplares{{}, 3, true});
    EXPECT_EQ(r.total, 1);
    EXPECT_EQ(r.grabados, 1);
    EXPECT_EQ(Copia(QStringLiteral("OTRA-1")), QStringLiteral("15 115 3 0 0 0 3 1 importa 1 1 true"));
    // Library 5 untouched, and no records at all: nothing to do.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE idbiblioteca = 5")).toInt(), 3);
    const ResultadoEjemplares nada = ImportaEjemplares852(AlcanceEjemplares{});
    EXPECT_EQ(nada.total, 0);
    EXPECT_EQ(AgregaReportesEjemplares(QString(), QString(), AlcanceEjemplares{}), QString());
}

// Another program wrote a copy or a task row whose id the sequence has not reached: the pass
// moves the sequence past it before drawing, in a run written whole and in one written a
// copy at a time (its run failed on LARGO-1), so no id is written twice.
TEST_F(Ejemplares852, IdEscritoPorOtroProgramaNoSeRepite)
{
    // Records 18 and 19 of library 5 for the task rows' runs.
    Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES "
                       "(18, 118, 5, 1, 'j'), (19, 119, 5, 1, 'k');"));
    Filas({{18, "p", "T-1"}, {19, "p", "T-2"}});
    const struct {
        const char *caso;
        int ajena;
        bool tarea;  // the other program's id is a task row's, not a copy's
        AlcanceEjemplares alcance;
        QStringList copias;
    } casos[] = {
        {"en una tanda", 5000, false, AlcanceEjemplares{{}, 3, true}, {"OTRA-1"}},
        {"una por una", 6000, false, DeFichas(), {"A-1", "O'B\\1?", "123456789012345"}},
        {"tarea en una tanda", 7000, true, AlcanceEjemplares{{18}, 0, false}, {"T-1"}},
        {"tarea una por una", 8000, true, AlcanceEjemplares{{17, 19}, 0, false}, {"T-2"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Sql((c.tarea ? QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui) VALUES (%1, "
                                      "'AJENA-%1');")
                     : QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, "
                                      "idbiblioteca) VALUES (%1, 99, 199, 'AJENA-%1', 5);"))
                .arg(c.ajena)
            + QStringLiteral("SELECT setval('analisis.ejemplares_idejemplar_seq', %1 - 1);").arg(c.ajena));
        const ResultadoEjemplares r = ImportaEjemplares852(c.alcance);
        EXPECT_EQ(r.grabados, c.copias.size());
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT count(*) - count(DISTINCT idejemplar) FROM analisis.ejemplares")).toInt(), 0);
        EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(no_adqui, ',' ORDER BY idejemplar) FROM analisis.ejemplares "
                                       "WHERE idejemplar > %1")
                            .arg(c.ajena))
                      .toString(),
                  c.copias.join(QLatin1Char(',')));
    }
    // The rows are those the pass writes, and the other program's stays as it was.
    EXPECT_EQ(Copia(QStringLiteral("A-1")), QStringLiteral("10 110 5 3 2 1 3 1 importa 1 1 true"));
    EXPECT_EQ(Copia(QStringLiteral("OTRA-1")), QStringLiteral("15 115 3 0 0 0 3 1 importa 1 1 true"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(idejemplar || ' ' || no_adqui, ',' ORDER BY idejemplar) FROM "
                                   "analisis.ejemplares WHERE no_adqui LIKE 'AJENA-%'"))
                  .toString(),
              QStringLiteral("5000 AJENA-5000,6000 AJENA-6000"));
}

}  // namespace
