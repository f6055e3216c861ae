/// Fixture of the new-materials tests: copies received and assigned to the test's login
/// (a donation, a purchase, two manual serials), and copies that must not be listed.
#pragma once

#include "support/base_datos_prueba.h"

#include "core/sesion.h"
#include "records/sesion_records.h"

namespace q9::pruebas {

// Gives each test a login with five copies waiting: task rows 11 to 15 are assigned to the
// session's user, received and not yet registered. Rows 16 to 19 each miss one of those conditions
// (another login, no reception date, already registered), so a query that drops a condition lists
// too much. The login comes from the session as the base SetUp leaves it, so that call has to run
// first.
class NuevosMateriales : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure raised in the base SetUp only returns from that call, so it is
        // checked again before the seed is sent.
        if (IsSkipped() || HasFatalFailure())
            return;
        records::ReiniciarSesionRecords();
        const QString yo = Login();
        // One arg() call fills every '%1'. Copy 901 leads to donation 40 and 902 to request 50,
        // while 903 has neither.
        Sql(QStringLiteral(
                "INSERT INTO adquis.donaciones (iddonacion, idbiblioteca) VALUES (40, 3);"
                "INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca, idescuela) VALUES (50, 5, 12);"
                "INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, iddonacion, idsolicitud) VALUES "
                "(901, 7, 'D100', 40, NULL), (902, 8, 'C200', NULL, 50), (903, 9, 'X300', NULL, NULL), "
                "(904, 8, 'C201', NULL, 50);"
                "INSERT INTO adquis.listadotitulos (iditem, titulo, autor, editorial) VALUES (8, 'Compras', 'Ruiz', "
                "'Norte');"
                "INSERT INTO adquis.listadotitulosdonaciones (iditem, titulo, autor, editorial) VALUES (7, "
                "'Donado', 'Paz', 'Sur');"
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idejemplaradqui, numadqui, "
                "idanalistaasignado, fecharecepciondpi, fecharegistroenfichadpi) VALUES "
                "(11, 901, 'D100', '%1', '2026-01-05', NULL), (12, 902, 'C200', '%1', '2026-01-05', NULL), "
                "(13, NULL, 'R9', '%1', '2026-01-05', NULL), (14, NULL, 'R10', '%1', '2026-01-05', NULL), "
                "(15, 903, 'X300', '%1', '2026-01-05', NULL), (16, NULL, 'OTRO1', 'otro', '2026-01-05', NULL), "
                "(17, NULL, 'NOREC', '%1', NULL, NULL), (18, NULL, 'CAPT', '%1', '2026-01-05', '2026-01-06'), "
                "(19, 904, 'C201', 'otro', '2026-01-05', NULL)")
                .arg(yo));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp returned early, so this may follow a test that
        // seeded nothing.
        records::ReiniciarSesionRecords();
        BaseDatosPrueba::TearDown();
    }

    static QString Login() { return core::sesion().UsuarioActual; }
};

}  // namespace q9::pruebas
