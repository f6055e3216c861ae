// Task states: the select-list rule on the server against the same rule in the program,
// and the administrator's state filters.
#include "support/base_datos_prueba.h"

#include "workflow/tareas.h"

namespace q9::pruebas {
namespace {

// One row of the table: the same six facts written twice, as SQL values and as flags. A flag is
// true where its SQL value is not NULL, in the same order, so both must be edited together.
struct CasoEstado {
    const char *valores;  // fechaenviodpi, fecharegistroenfichadpi, idficha, ficha_no, idescuela, idbiblioteca
    workflow::FilaTarea fila;
    const char *estado;
};

class EstadosTareas : public BaseDatosPrueba {};

// Each case is stored as a row, its state is read back through the SQL fragment, and the C++
// function gets the matching flags. Both are held to one literal, so a change to either side alone
// fails here.
TEST_F(EstadosTareas, ElServidorYElProgramaDerivanElMismoEstado)
{
    // Both dates give ENVIADO. Without that pair, a capture date or all four identifiers give
    // CAPTURADO, even when a shipping date is present. A shipping date with incomplete identifiers
    // gives "nd": the second case lacks only idescuela.
    const CasoEstado casos[] = {
        {"'2026-02-01', NULL, NULL, NULL, NULL, NULL", {true, false, false, false, false, false}, "nd"},
        {"'2026-02-01', NULL, 1, 2, NULL, 4", {true, false, true, true, false, true}, "nd"},
        {"NULL, NULL, 1, 2, 3, 4", {false, false, true, true, true, true}, "CAPTURADO"},
        {"'2026-02-01', NULL, 1, 2, 3, 4", {true, false, true, true, true, true}, "CAPTURADO"},
        {"NULL, '2026-01-20', NULL, NULL, NULL, NULL", {false, true, false, false, false, false}, "CAPTURADO"},
        {"'2026-02-01', '2026-01-20', NULL, NULL, NULL, NULL", {true, true, false, false, false, false}, "ENVIADO"},
        {"'2026-02-01', '2026-01-20', 1, 2, 3, 4", {true, true, true, true, true, true}, "ENVIADO"},
        {"NULL, NULL, NULL, 2, 3, 4", {false, false, false, true, true, true}, "ASIGNADO"},
    };
    int id = 1;
    for (const CasoEstado &c : casos) {
        SCOPED_TRACE(c.valores);
        // The values are spliced in as SQL text so that NULL stays unquoted; their order must
        // follow the column list from fechaenviodpi on.
        Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, fecharecepciondpi, fechaenviodpi, "
                           "fecharegistroenfichadpi, idficha, ficha_no, idescuela, idbiblioteca) VALUES (%1, "
                           "'2026-01-05', %2)")
                .arg(id)
                .arg(QString::fromLatin1(c.valores)));
        // Nothing is inserted between the fragment and idejemplar, so the fragment must end with
        // its own separator.
        const QString sql = QStringLiteral("SELECT ") + workflow::ExpresionEstatus()
                            + QStringLiteral("idejemplar FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = %1")
                                  .arg(id);
        EXPECT_EQ(Valor(sql).toString(), QString::fromLatin1(c.estado));
        EXPECT_EQ(workflow::EstadoDerivado(c.fila), QString::fromLatin1(c.estado));
        ++id;
    }
}

TEST_F(EstadosTareas, LosFiltrosDelAdministradorMiranSoloLasFechas)
{
    // 1 assigned, 2 captured, 3 shipped, 4 shipped without a capture date ('nd'), 5 digital.
    Sql(QStringLiteral(
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, fecharecepciondpi, fecharegistroenfichadpi, "
        "fechaenviodpi, origen) VALUES (1, '2026-01-05', NULL, NULL, 'Q9normal'), "
        "(2, '2026-01-05', '2026-01-06', NULL, 'Q9normal'), (3, '2026-01-05', '2026-01-06', '2026-01-07', "
        "'Q9normal'), (4, '2026-01-05', NULL, '2026-01-07', 'Q9manual'), (5, '2026-01-05', NULL, NULL, "
        "'q9DIGITAL')"));
    // The ordered aggregate makes the result one predictable string. No match gives NULL, which
    // reads as an empty string.
    const auto ids = [this](const QString &condicion) {
        return Valor(QStringLiteral("SELECT string_agg(idejemplar::text, ',' ORDER BY idejemplar) FROM "
                                    "analisis.ejemplaresdetallesdpi WHERE ")
                     + condicion)
            .toString();
    };
    // The filters overlap: row 4 has no capture date, so it is listed here and again under
    // ENVIADO.
    EXPECT_EQ(ids(workflow::CondicionEstado(QStringLiteral("ASIGNADO"), false)), QStringLiteral("1,4,5"));
    EXPECT_EQ(ids(workflow::CondicionEstado(QStringLiteral("CAPTURADO"), false)), QStringLiteral("2"));
    EXPECT_EQ(ids(workflow::CondicionEstado(QStringLiteral("ENVIADO"), false)), QStringLiteral("3,4"));
    EXPECT_EQ(ids(workflow::CondicionEstado(QStringLiteral("VANTREL"), true)), QStringLiteral("5"));
    // Checked as text because an empty condition after WHERE would not be valid SQL.
    EXPECT_TRUE(workflow::CondicionEstado(QStringLiteral("VANTREL"), false).isEmpty());
    EXPECT_EQ(ids(workflow::CondicionOrigenPropio), QStringLiteral("1,2,3,4"));
}

}  // namespace
}  // namespace q9::pruebas
