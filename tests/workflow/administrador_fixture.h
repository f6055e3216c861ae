/// Fixture of the task administrator's tests. Reception 1 took shipment 12 (A1 purchase, A2
/// donation, A3 purchase; none captured). Reception 2 holds B1..B5, B2 and B4 captured.
/// Reception 3 holds C1 (shipped), D1 (a shipment date only: 'nd'), V1 (digital library),
/// P1 in library 3 (captured; its copy withdrawn by the purge in libraries 3 and 4) and G1 in
/// libraries 3 and 4 (captured; its copy gone from library 3).
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "records/sesion_records.h"
#include "reports/sesion_reports.h"
#include "workflow/ui/g1re_1.h"

#include <memory>

namespace q9::pruebas {

// Gives the administrator tests a seeded PostgreSQL database, a session at administrator level and
// a slot for the window under test. SetUp brings the base fixture up, has Sembrar fill the tables
// and then writes the session globals, which the window shares with the test. A test calls
// AbrirVentana before it touches v, or Entrar first when it needs the connection of a login with
// fewer or other rights. Texto and Tareas read the tables directly, so a result can be checked
// apart from what the window displays. TearDown undoes this in reverse, the window first and the
// database last.
class AdministradorBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be tested here. Without this return the seeding would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
        // Session values live in the process and not in the tables, so they are written for each
        // test, outside the seeding step. The user "jefa" is none of the analysts or receivers
        // seeded below.
        core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
        core::sesion().UsuarioSesion = QStringLiteral("jefa");
    }

    void TearDown() override
    {
        // The window is destroyed while the session and the database it was working with still
        // exist; the resets below would otherwise pull them from under it.
        v.reset();
        records::ReiniciarSesionRecords();
        reports::ReiniciarSesionReports();
        BaseDatosPrueba::TearDown();
    }

    void Sembrar()
    {
        // Copies 1001 to 1003 tie shipment 12 to reception 1. Z1 in shipment 13 has no reception
        // at all, so it must not turn up among the task rows. The receivers differ on purpose,
        // "recep" twice and "otro" once, which lets a test tell the sort order of that column.
        Sql(QStringLiteral(
            "INSERT INTO catalogos.analistas (usuario, nombre) VALUES ('ana', 'Ana'), ('beto', 'Beto') ON CONFLICT "
            "DO NOTHING;"
            "INSERT INTO analisis.recepcionesdpi (idrecepciondpi, fecharecepciondpi, numtitulos, numejemplares, notas, "
            "idrecibidor) VALUES (1, '2026-01-05 10:00', 2, 3, 'primera', 'recep'), (2, '2026-02-01 09:00', 5, 5, "
            "'manual', 'recep'), (3, '2026-03-01 09:00', 6, 6, NULL, 'otro');"
            "INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, estado) VALUES "
            "(12, '2026-01-02', 2, 3, 'DPI'), (13, '2026-01-03', 1, 1, 'ERC');"
            "INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, idrecepdpi, fecharecepdpi, "
            "estado) VALUES (1001, 1, 'A1', 12, 1, '2026-01-05 10:00', 'DPI'), (1002, 2, 'A2', 12, 1, "
            "'2026-01-05 10:00', 'DPI'), (1003, 3, 'A3', 12, 1, '2026-01-05 10:00', 'DPI'), (1004, 4, 'Z1', 13, "
            "NULL, NULL, 'ERC');"));
        // Reception 1: the shipment's copies, assigned to "ana".
        Sql(QStringLiteral(
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idejemplaradqui, numadqui, idrecepciondpi, "
            "idenvioadqui, fecharecepciondpi, idanalistarecepciondpi, idanalistaasignado, origen, tiposoldon) VALUES "
            "(101, 1001, 'A1', 1, 12, '2026-01-05 10:00', 'recep', 'ana', 'Q9normal', 'S'), "
            "(102, 1002, 'A2', 1, 12, '2026-01-05 10:00', 'recep', 'ana', 'Q9normal', 'D'), "
            "(103, 1003, 'A3', 1, 12, '2026-01-05 10:00', 'recep', 'ana', 'Q9normal', 'S');"));
        // Reception 2: five manual copies for "beto", two captured.
        for (int i = 1; i <= 5; ++i) {
            const bool capturado = i == 2 || i == 4;
            // Values that can be NULL are passed with their own quotes, because a quoted
            // placeholder would turn NULL into text. For i = 2 the row is 202, 'B2', library 3,
            // school 31, record id 77 with record number 7, captured on 2026-02-03 at noon. For i
            // = 1 it is 201, 'B1' with NULL in those five places.
            Sql(QStringLiteral(
                    "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idrecepciondpi, "
                    "idbiblioteca, idescuela, idficha, ficha_no, fecharecepciondpi, fecharegistroenfichadpi, "
                    "idanalistarecepciondpi, idanalistaasignado, origen) VALUES (%1, 'B%2', 2, %3, %4, %5, "
                    "%6, '2026-02-01 09:00', %7, 'recep', 'beto', 'Q9manual')")
                    .arg(200 + i)
                    .arg(i)
                    .arg(capturado ? "3" : "NULL", capturado ? "31" : "NULL", capturado ? "77" : "NULL",
                         capturado ? "7" : "NULL", capturado ? "'2026-02-03 12:00'" : "NULL"));
        }
        // Reception 3: a shipped copy, a shipment date alone, a digital copy, the purged
        // copy P1 and the copy G1 in two libraries.
        Sql(QStringLiteral(
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idrecepciondpi, idbiblioteca, "
            "idescuela, idficha, ficha_no, fecharecepciondpi, fecharegistroenfichadpi, fechaenviodpi, idenviodpi, "
            "idanalistarecepciondpi, idanalistaasignado, idanalistaregistroenfichadpi, origen, tiposoldon) VALUES "
            "(301, 'C1', 3, 3, 31, 80, 8, '2026-03-01 09:00', '2026-03-02 09:00', '2026-03-05 09:00', 4, 'otro', "
            "'ana', 'ana', 'Q9manual', 'D'), "
            "(302, 'D1', 3, NULL, NULL, NULL, NULL, '2026-03-01 09:00', NULL, '2026-03-05 09:00', 4, 'otro', 'ana', "
            "NULL, 'Q9manual', 'D'), "
            "(303, 'V1', 3, NULL, NULL, NULL, NULL, '2026-03-01 09:00', NULL, NULL, NULL, 'otro', 'ana', NULL, "
            "'q9digital', 'X'), "
            "(304, 'P1', 3, 3, 31, 81, 9, '2026-03-01 09:00', '2026-03-02 09:00', NULL, NULL, 'otro', 'ana', 'ana', "
            "'Q9manual', 'S'), "
            "(305, 'G1', 3, 3, 31, 82, 10, '2026-03-01 09:00', '2026-03-02 09:00', NULL, NULL, 'otro', 'ana', 'ana', "
            "'Q9manual', 'S'), "
            "(306, 'G1', 3, 4, 41, 83, 11, '2026-03-01 09:00', '2026-03-02 09:00', NULL, NULL, 'otro', 'ana', 'ana', "
            "'Q9manual', 'S');"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible) VALUES "
            "(304, 81, 9, 'P1', 3, 17), (904, 91, 19, 'P1', 4, 17), (306, 83, 11, 'G1', 4, 1);"
            "INSERT INTO analisis.productividad (analista, fecha, operacion, descripcion, idbiblioteca, numadqui) "
            "VALUES ('depura', '2026-02-10 08:00', 'OEI', 'baja', 3, 'P1'), ('depura', '2025-01-01 08:00', 'OEI', "
            "'baja', 3, 'P1');"));
    }

    /// A login of `grupo` as the program's connection, at `nivel`.
    void Entrar(const QString &login, const QString &grupo, const QString &nivel)
    {
        const QString cadena = CrearLogin(login, QStringLiteral("clave-admin"), grupo);
        // Stops before the session is touched if creating the login failed. The ASSERT leaves
        // Entrar alone, so a caller that depends on the login should look at HasFatalFailure
        // afterwards.
        ASSERT_FALSE(HasFailure());
        core::sesion().CadenaConexion = cadena;
        core::sesion().UsuarioActual = login;
        // Both user fields take the login here, whereas SetUp fills in just UsuarioSesion.
        core::sesion().UsuarioSesion = login;
        core::sesion().NivelUsuario = nivel;
        QString error;
        ASSERT_TRUE(core::conServidor(cadena, error)) << qPrintable(error);
    }

    /// The administrator's window, loaded.
    std::unique_ptr<workflow::ui::G1RE_1> v;
    void AbrirVentana()
    {
        // Construction and Form_Load are separate steps; a test that builds the window itself has
        // to make both calls.
        v = std::make_unique<workflow::ui::G1RE_1>();
        v->Form_Load();
    }

    // A NULL result comes back as an empty string, so the two cannot be told apart through this
    // helper.
    QString Texto(const QString &sql) { return Valor(sql).toString(); }
    /// A reception's task rows, by accession number.
    QString Tareas(int recepcion)
    {
        // Duplicates are kept: the seeded reception 3 gives "C1,D1,G1,G1,P1,V1". With no rows left
        // string_agg yields NULL, and the result is an empty string.
        return Texto(QStringLiteral("SELECT string_agg(numadqui, ',' ORDER BY numadqui) FROM "
                                    "analisis.ejemplaresdetallesdpi WHERE idrecepciondpi = %1")
                         .arg(recepcion));
    }
};

}  // namespace q9::pruebas
