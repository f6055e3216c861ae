// A small seeded collection for the record-view tests: a book with every card field, a
// serial with copies and analytics, two analytics, a serial without analytics, a record
// whose texts would break markup, and a record whose copies are checked with the loans
// stand-in.
#pragma once

#include "core/configuracion.h"
#include "core/sesion.h"
#include "index/sesion_indice.h"
#include "records/sesion_records.h"
#include "records/texto_etiqueta.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

namespace q9::pruebas {

// Record ids of the collection.
enum IdsColeccion : int {
    // SqlColeccion repeats these ids as plain numbers and does not use the enumerators, so a
    // change here has to be made in its rows too.
    IdLibro = 1001,           // book: ficha_no 10, library 1, three copies
    // Its two copies differ on purpose for the views: R1 is linked to issue 501 and marked
    // special, while R2 carries year 2019 and no issue.
    IdRevista = 2001,         // serial: ficha_no 20, two issues, two copies
    IdRevistaSola = 2002,     // serial without analytics
    IdAnalitica = 3001,       // analytic of issue 501 (2020, vol. 3, num. 4)
    // The one record with status PEN. Its issue has 0 for year, volume and number, the counterpart
    // of issue 501, where all three are filled.
    IdAnaliticaAnio0 = 3002,  // analytic of issue 502 (year 0) with a 240
    IdHostil = 4001,          // title, serial title and funding with markup characters
    // The third copy's number is A'1, so a statement or page that uses copy numbers also meets a
    // quote.
    IdPrestamos = 5001,       // three copies for the loans check
};

// Coded fixed fields: years 1998 and 1995, illustration codes "ab".
inline QString DatosFijosColeccion()
{
    // Each field has a fixed place in a text of 58 characters. The first year starts at offset 6
    // and is padded to 15, which puts the second at 21; mx follows at 36, ab at 39 and spa at 53.
    // leftJustified pads but does not cut, so a value over 15 characters would shift what follows.
    return QStringLiteral("030101") + QStringLiteral("1998").leftJustified(15)
           + QStringLiteral("1995").leftJustified(15) + QStringLiteral("mx ") + QStringLiteral("ab  ")
           + QStringLiteral("0000000000") + QStringLiteral("spa") + QStringLiteral("00");
}

// arg replaces both %1 marks, in the field 8 rows of records 1001 and 2001. The value goes in
// unescaped, so the fixed fields must hold no quotes, and no other row may contain %1. Doubled
// quotes are SQL escapes: L''Express is stored as L'Express.
inline QString SqlColeccion()
{
    const QString df = DatosFijosColeccion();
    // Rows are tied by literal ids: analytics 3001 and 3002 name issues 501 and 502 of serial
    // 2001, and the funding row reaches record 4001 with copy number H1. Each record's title
    // appears here and again in its field 245 row, so the two must be changed together.
    return QStringLiteral(
               "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
               "titulo, autor, "
               "editorial, isbn, clasificacion, fecha1, idholding) VALUES "
               "(1001, 10, 1, 1, 'L', 'CAP', 'Cien años de soledad', 'García Márquez, Gabriel', 'Sudamericana', "
               " '968-16-0001-X', '863.44', 1998, NULL),"
               "(2001, 20, 1, 15, 'R', 'CAP', 'L''Express', NULL, 'Express', '0014-4347', '050', NULL, NULL),"
               "(2002, 21, 1, 15, 'R', 'CAP', 'Revista sola', NULL, NULL, NULL, NULL, NULL, NULL),"
               "(3001, 30, 1, 16, 'A', 'CAP', 'Un artículo', 'Pérez, Ana', NULL, NULL, NULL, NULL, 501),"
               "(3002, 31, 1, 16, 'A', 'PEN', 'Otro artículo', NULL, NULL, NULL, NULL, NULL, 502),"
               "(4001, 40, 1, 1, 'L', 'CAP', 'Tom & \"Jerry\" <1> l''été', NULL, NULL, NULL, NULL, NULL, NULL),"
               "(5001, 50, 1, 1, 'L', 'CAP', 'Prestamos', NULL, NULL, NULL, NULL, NULL, NULL);"
               "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES "
               "(501, 1, 2001, 2020, 3, 4), (502, 1, 2001, 0, 0, 0);"
               "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, indicador1, indicador2, "
               "subcampo, "
               "contenido, jerarquia, posicion) VALUES "
               "(101, 1001, 8, '#', '#', 'a', '%1', 1, 1),"
               "(102, 1001, 20, '#', '#', 'a', '968-16-0001-X', 1, 1),"
               "(103, 1001, 20, '#', '#', 'a', '968-16-0002-8 (rústica)', 2, 1),"
               "(104, 1001, 82, '0', '4', 'a', '863.44', 1, 1),"
               "(105, 1001, 90, '#', '#', 'a', 'PQ8180.17 .A73', 1, 1),"
               "(106, 1001, 100, '1', '#', 'a', 'García Márquez, Gabriel', 1, 1),"
               "(107, 1001, 245, '1', '0', 'a', 'Cien años de soledad', 1, 1),"
               "(108, 1001, 246, '3', '#', 'a', 'Macondo', 1, 1),"
               "(109, 1001, 250, '#', '#', 'a', '2 / rev.', 1, 1),"
               "(110, 1001, 260, '#', '#', 'a', 'Buenos Aires : Sudamericana', 1, 1),"
               "(111, 1001, 300, '#', '#', 'a', '471 p.', 1, 1),"
               "(112, 1001, 490, '0', '#', 'a', 'Colección Letras', 1, 1),"
               "(113, 1001, 500, '#', '#', 'a', 'Primera edición en 1967', 1, 1),"
               "(114, 1001, 505, '1', '#', 'a', 'El coronel -- La hojarasca', 1, 1),"
               "(115, 1001, 600, '3', '0', 'a', 'Buendía (Familia ficticia)', 1, 1),"
               "(116, 1001, 650, '#', '4', 'a', 'Realismo mágico', 1, 1),"
               "(117, 1001, 650, '#', '4', 'a', 'Novela colombiana', 2, 1),"
               "(118, 1001, 700, '1', '#', 'a', 'Vargas Llosa, Mario', 1, 1),"
               "(119, 1001, 710, '2', '#', 'a', 'Editorial Sudamericana', 1, 1),"
               "(201, 2001, 8, '#', '#', 'a', '%1', 1, 1),"
               "(202, 2001, 22, '#', '#', 'a', '0014-4347', 1, 1),"
               "(203, 2001, 245, '0', '0', 'a', 'L''Express', 1, 1),"
               "(204, 2001, 260, '#', '#', 'a', 'París : Express', 1, 1),"
               "(211, 2002, 245, '0', '0', 'a', 'Revista sola', 1, 1),"
               "(301, 3001, 100, '1', '#', 'a', 'Pérez, Ana', 1, 1),"
               "(302, 3001, 245, '1', '0', 'a', 'Un artículo', 1, 1),"
               "(303, 3001, 650, '#', '4', 'a', 'Periodismo', 1, 1),"
               "(311, 3002, 240, '1', '0', 'a', 'Número especial', 1, 1),"
               "(312, 3002, 245, '1', '0', 'a', 'Otro artículo', 1, 1),"
               "(401, 4001, 245, '1', '0', 'a', 'Tom & \"Jerry\" <1> l''été', 1, 1),"
               "(501, 5001, 245, '1', '0', 'a', 'Prestamos', 1, 1);"
               "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
               "accesible, "
               "ejemplar, volumen, tomo, revanio, revvol, revnum, revejemplar, revnumespecial, revnotaejemplar, "
               "idholding) VALUES "
               "(11, 1001, 10, 'A1', 1, 2, 1, 1, '12', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(12, 1001, 10, 'A2', 1, 2, 1, 2, '0', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(13, 1001, 10, 'A3', 1, 2, 1, 3, '0', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(21, 2001, 20, 'R1', 1, 2, 1, NULL, '0', NULL, 2020, 3, 4, 1, true, NULL, 501),"
               "(22, 2001, 20, 'R2', 1, 2, 1, NULL, '0', NULL, 2019, 2, 1, 1, false, '', NULL),"
               "(41, 4001, 40, 'H1', 1, 2, 1, 1, '0', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(51, 5001, 50, 'P1', 1, 2, 1, 1, '0', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(52, 5001, 50, 'P2', 1, 2, 1, 2, '0', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
               "(53, 5001, 50, 'A''1', 1, 2, 1, 3, '0', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
               "INSERT INTO adquis.financiamientos (idfinanciamiento, nombre) VALUES (7, 'O''Brien & Co');"
               "INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, idficha, idfinanciamiento, tiposoldon) VALUES "
               "('H1', 4001, 7, 'S');")
        .arg(df);
}

// Database tests over the collection, with the templates of the repository's share/.
class ColeccionVistas : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be checked here; otherwise the seeding below would run without a prepared
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        records::ReiniciarSesionRecords();
        indice::ReiniciarSesionIndice();
        records::InicializaTablaTagsMARC();
        // QUIRVA_RAIZ must be defined as a quoted string, because the compiler joins it to
        // "/share" as adjacent literals.
        core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_RAIZ "/share");
        core::config().HayCarpetaCompartida = true;
        core::config().EjemplaresConTipoMaterial = QStringLiteral("0");
        Sql(SqlColeccion());
        // Done last, so a test starts without dialog records from the setup or from an earlier
        // test.
        dialogosPrueba().Limpiar();
    }
    // GoogleTest calls this even when SetUp skipped or failed, so each step has to work after a
    // setup that stopped early. The settings, sessions and dialogs are shared between tests and
    // are reset first; the base class, set up first, is taken down last.
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        records::ReiniciarSesionRecords();
        indice::ReiniciarSesionIndice();
        dialogosPrueba().Limpiar();
        BaseDatosPrueba::TearDown();
    }
};

}  // namespace q9::pruebas
