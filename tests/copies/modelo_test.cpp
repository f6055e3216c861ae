// What the copies window computes: accessibility codes, proposals, assigned numbers, the
// acquisitions legend and the check before a save.
#include "fixture_copias.h"

#include "copies/modelo_ejemplares.h"
#include "core/conexion.h"

#include <gtest/gtest.h>

using namespace q9::copies;
using namespace q9::pruebas;

// Checks the calculations behind the copies window, first the ones that need no database and then,
// through ModeloCopias, the ones that read it. Proposals and the acquisitions legend return an
// empty optional when there is nothing to offer, and an SQL observer confirms that unusable input
// is turned away before a statement is sent. ValidaCampos is checked on its result, the field to
// focus, the number-form warning and the box shown, with a table of values that mostly differ from
// a valid copy in one field.
TEST(Accesibilidad, CodigosYCasillas)
{
    struct Caso {
        bool prestable, consultable;
        qint32 codigo;
    };
    for (const Caso c : {Caso{false, false, 0}, Caso{true, false, 1}, Caso{false, true, 2}, Caso{true, true, 3}}) {
        EXPECT_EQ(GetCodigoAccesibilidad(c.prestable, c.consultable), c.codigo);
        const auto casillas = ActivaAccesibilidad(c.codigo);
        ASSERT_TRUE(casillas.has_value()) << c.codigo;
        EXPECT_EQ(casillas->first, c.prestable) << c.codigo;
        EXPECT_EQ(casillas->second, c.consultable) << c.codigo;
    }
    // Codes of other modules and of the purge leave the boxes as they are.
    for (qint32 codigo : {4, 17, 18, -1})
        EXPECT_FALSE(ActivaAccesibilidad(codigo).has_value()) << codigo;
}

TEST(NumerosAsignados, ComparacionConYSinR)
{
    struct Caso {
        QStringList lista;
        QString numero;
        bool existe;
    };
    // A leading R may be missing on either side: 0015 finds R0015 and R0015 finds 0015. The match
    // is case-sensitive, so r0015 fails, and RR0015 fails although dropping one R would give a
    // listed number. An empty list or an empty number counts as found, which leaves those
    // situations to other checks.
    const QStringList conR{"A1", "R0015"};
    for (const Caso &c : {Caso{conR, "R0015", true}, Caso{conR, "0015", true}, Caso{conR, "r0015", false},
                          Caso{{"0015"}, "R0015", true}, Caso{conR, "0", false}, Caso{conR, "-5", false},
                          Caso{{}, "CUALQUIERA", true}, Caso{conR, "", true}, Caso{conR, "RR0015", false}})
        EXPECT_EQ(ExisteNumAdquiEnLista(c.numero, c.lista), c.existe)
            << qPrintable(c.numero) << " en " << qPrintable(c.lista.join(','));
}

TEST(NotaNumero, RecortadaADoscientos)
{
    // The limit of 200 includes the three dots: 250 letters become 197 plus '...'. A tab inside
    // the text is removed, not turned into a blank, and 196 letters pass unchanged.
    EXPECT_EQ(NotaNumeroParaGrabar(QString(250, 'x')), QString(197, 'x') + "...");
    EXPECT_EQ(NotaNumeroParaGrabar("  Supl\temento  "), "Suplemento");
    EXPECT_EQ(NotaNumeroParaGrabar(QString(196, 'y')), QString(196, 'y'));
}

class ModeloCopias : public CopiasBD {};

TEST_F(ModeloCopias, PropuestasDeNumeros)
{
    // The rows are chosen so that insertion order misleads: R4, copy 2, comes after R3, copy 3,
    // and R5 has no number although it shares year and volume with R6.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(1, 100, 12, 'L1', 3), (2, 100, 12, 'L2', 3);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, revejemplar) VALUES (3, 200, 13, 'R1', 3, 2019, 12, 4, 0), (4, 200, 13, 'R2', 3, 2019, 12, 5, 1), "
        "(5, 200, 13, 'R3', 3, 2019, 13, 5, 3), (6, 200, 13, 'R4', 3, 2019, 13, 5, 2), "
        "(7, 200, 13, 'R5', 3, 2020, 1, NULL, NULL), (8, 200, 13, 'R6', 3, 2020, 1, 2, 0);");
    // Proposals for books are per library: two copies in library 3 propose the third, and library
    // 5, which has none of this record, starts at 1.
    EXPECT_EQ(PropuestaEjemplarLibro(100, 3), 3);
    EXPECT_EQ(PropuestaEjemplarLibro(100, 5), 1);

    const auto anio = PropuestaAnio(200, "2019");
    ASSERT_TRUE(anio.has_value());
    // The highest volume of 2019 is 13 and its highest number is 5, so the proposal is volume 13,
    // number 6.
    EXPECT_EQ(anio->volumen, 13);
    EXPECT_EQ(anio->numero, 6);
    // A copy without a number never leads the year's proposal.
    const auto conNulo = PropuestaAnio(200, "2020");
    ASSERT_TRUE(conNulo.has_value());
    // PostgreSQL puts NULLs first in a descending order, so R5 could lead and spoil the sum. The
    // proposal must come from R6: 2 + 1 = 3.
    EXPECT_EQ(conNulo->numero, 3);
    const auto nuevo = PropuestaAnio(200, "2021");
    ASSERT_TRUE(nuevo.has_value());
    EXPECT_EQ(nuevo->volumen, 0);
    EXPECT_EQ(nuevo->numero, 1);

    // Copies 3 and 2 of the same number exist, so the next is 4. When no copy of that number
    // exists, the proposal is 0 and not 1.
    EXPECT_EQ(PropuestaEjemplarRevista(200, "2019", "13", "5"), 4);
    EXPECT_EQ(PropuestaEjemplarRevista(200, "2019", "13", "6"), 0);

    // Text that is not a number proposes nothing and sends nothing.
    int sentencias = 0;
    q9::core::InstalarObservadorSQL([&](const QString &) { ++sentencias; });
    EXPECT_FALSE(PropuestaAnio(200, "20x9").has_value());
    EXPECT_FALSE(PropuestaEjemplarRevista(200, "2019", "", "5").has_value());
    // Removed before the test ends because the observer refers to the local counter.
    q9::core::InstalarObservadorSQL({});
    EXPECT_EQ(sentencias, 0);
}

TEST_F(ModeloCopias, LeyendaDeAdquisiciones)
{
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (2, 'Norte');"
        "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (7, 'Derecho', 2);"
        "INSERT INTO adquis.trazabilidadadq (numadqui, idbiblioteca, idescuela, idfinanciamiento, idsolicitud) "
        "VALUES ('A100', 2, 7, 4, 88);"
        "INSERT INTO adquis.trazabilidaddon (numadqui, idbiblioteca, idescuela, idfinanciamiento, iddonacion) "
        "VALUES ('D200', 2, 7, NULL, 9);");
    EXPECT_FALSE(MuestraLeyendaMetadataReferencia("A100", 2, 7).has_value());
    const auto leyenda = MuestraLeyendaMetadataReferencia("A100", 3, 31);
    ASSERT_TRUE(leyenda.has_value());
    // Compared character by character, including the double blank before (88) and the trailing
    // one. The names come from the catalogues and the ids from the trace of the acquisition.
    const QString esperada = "  PRECAUCION:\r\n"
                             "          Se ha detectado que los valores actuales de Biblioteca o Escuela\r\n"
                             "          no coinciden con los datos asignados desde el proceso de Adquisiciones\r\n"
                             "  DATOS ORIGINALES: \r\n"
                             "     Bib (2) - Norte\r\n"
                             "     Esc (7) - Derecho\r\n"
                             "     Financiamiento (4), Solicitud  (88) ";
    EXPECT_EQ(*leyenda, esperada);
    // A donation without financing leaves that piece out.
    const auto donacion = MuestraLeyendaMetadataReferencia("D200", 3, 31);
    ASSERT_TRUE(donacion.has_value());
    // The indentation of the last line belongs to the financing piece, so with a NULL financing
    // the donation starts right after the line break.
    EXPECT_TRUE(donacion->endsWith(QString::fromUtf8("Derecho\r\nDonación  (9) "))) << qPrintable(*donacion);
    // No trace (a copy entered by hand): no legend. An apostrophe is data.
    EXPECT_FALSE(MuestraLeyendaMetadataReferencia("A'1", 3, 31).has_value());
    // Values not chosen yet send no query.
    int sentencias = 0;
    q9::core::InstalarObservadorSQL([&](const QString &) { ++sentencias; });
    EXPECT_FALSE(MuestraLeyendaMetadataReferencia("A100", 3, 0).has_value());
    EXPECT_FALSE(MuestraLeyendaMetadataReferencia("  ", 3, 31).has_value());
    EXPECT_FALSE(MuestraLeyendaMetadataReferencia("A100", -1, 31).has_value());
    q9::core::InstalarObservadorSQL({});
    EXPECT_EQ(sentencias, 0);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ModeloCopias, ValidaCamposRechazaYAcepta)
{
    // EN-BASE exists as a copy but is not in the assigned list below, which is what distinguishes
    // mode 22 from the others: there a number already in the database is enough.
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(1, 100, 12, 'EN-BASE', 3)");
    const QStringList asignados{"A1", "R0015"};
    const QString soloAsignados = "Solo puede agregar números que usted tenga asignados.\r\n"
                                  "Verifique los números en la lista de la izquierda.";
    struct Caso {
        const char *nombre;
        ValoresEjemplar v;
        qint32 modo;
        bool conTipo;
        bool ok;
        QString caja;  // the one box shown ("" none)
        Campo foco;
        // No value means the check stopped before looking at the number's form, false that the
        // form was accepted, and true that a book came with an R or a serial without one.
        std::optional<bool> advertencia;
    };
    auto libro = [](const char *num) { return CopiasBD::Libro(QString::fromUtf8(num)); };
    auto revista = [](const char *num) { return CopiasBD::Revista(QString::fromUtf8(num), "2019", "3", "2"); };
    // Takes the values by copy, applies one change and returns them, so a case cannot affect the
    // next.
    auto con = [](ValoresEjemplar v, auto cambio) {
        cambio(v);
        return v;
    };
    // The order of the checks matters where two values are missing: with no material type and no
    // library, the type is asked for first. Some refusals have no box, namely a wrong number form,
    // a negative tomo and an issue number of 99001, one above the accepted limit of 99000. A
    // serial passes with school -1, which a book's missing school does not, and with an empty copy
    // number. Only the text of a tomo that is not a number has its own box, and without a field to
    // focus.
    const std::vector<Caso> casos{
        {"libro válido", libro("A1"), 21, false, true, "", Campo::Ninguno, false},
        {"sin número", libro("  "), 21, false, false,
         "De los ejemplares que usted tiene asignados, indique\r\nel número de adquisición que desea agregar.",
         Campo::NumAdqui, std::nullopt},
        {"libro con R", libro("R0015"), 21, false, false, "", Campo::Ninguno, true},
        {"revista sin R", revista("0015"), 21, false, false, "", Campo::Ninguno, true},
        {"revista 0015 de la lista", revista("R0015"), 21, false, true, "", Campo::Ninguno, false},
        {"cero", libro("0"), 21, false, false, soloAsignados, Campo::NumAdqui, false},
        {"negativo", libro("-5"), 6, false, false, soloAsignados, Campo::NumAdqui, false},
        {"modo 22, en la base", libro("EN-BASE"), 22, false, true, "", Campo::Ninguno, false},
        {"modo 22, en ningún lado", libro("NADA"), 22, false, false,
         "No existe en la base de datos el número de\r\nadquisición que intenta agregar.", Campo::NumAdqui, false},
        {"tipo de material antes que la biblioteca",
         con(libro("A1"), [](ValoresEjemplar &v) { v.idbiblioteca.reset(); }), 21, true, false,
         "Seleccione el tipo de material.", Campo::TipoMaterial, false},
        {"sin escuela", con(libro("A1"), [](ValoresEjemplar &v) { v.idescuela.reset(); }), 21, false, false,
         "Seleccione la escuela.", Campo::Escuela, false},
        {"escuela negativa de revista", con(revista("R0015"), [](ValoresEjemplar &v) { v.idescuela = -1; }), 21,
         false, true, "", Campo::Ninguno, false},
        {"sin colección", con(libro("A1"), [](ValoresEjemplar &v) { v.idcoleccion.reset(); }), 21, false, false,
         "Seleccione la colección.", Campo::Coleccion, false},
        {"ejemplar no numérico", con(libro("A1"), [](ValoresEjemplar &v) { v.ejemplar = "abc"; }), 21, false, false,
         "Indique el número de ejemplar.", Campo::Ejemplar, false},
        {"tomo no numérico", con(libro("A1"), [](ValoresEjemplar &v) { v.tomo = "x"; }), 21, false, false,
         "Indique el número de tomo.", Campo::Ninguno, false},
        {"tomo negativo", con(libro("A1"), [](ValoresEjemplar &v) { v.tomo = "-1"; }), 21, false, false, "",
         Campo::Ninguno, false},
        {"número 99000", con(revista("R0015"), [](ValoresEjemplar &v) { v.revnum = "99000"; }), 21, false, true, "",
         Campo::Ninguno, false},
        {"número 99001", con(revista("R0015"), [](ValoresEjemplar &v) { v.revnum = "99001"; }), 21, false, false, "",
         Campo::Ninguno, false},
        {"copia vacía", con(revista("R0015"), [](ValoresEjemplar &v) { v.revejemplar = ""; }), 21, false, true, "",
         Campo::Ninguno, false},
        {"número especial sin nota", con(revista("R0015"), [](ValoresEjemplar &v) { v.revnumespecial = true; }), 21,
         false, false, QString::fromUtf8("Por favor coloque un valor para el campo \"Nota del número\""),
         Campo::NotaNumero, false},
    };
    for (const Caso &c : casos) {
        dialogosPrueba().Limpiar();
        ValoresEjemplar v = c.v;
        if (c.conTipo)
            v.idtipomaterial.reset();
        const Validacion r = ValidaCampos(v, c.modo, asignados, c.conTipo);
        EXPECT_EQ(r.ok, c.ok) << c.nombre;
        EXPECT_EQ(r.foco, c.foco) << c.nombre;
        EXPECT_EQ(r.advertenciaForma, c.advertencia) << c.nombre;
        const QStringList cajas = dialogosPrueba().Textos();
        // An empty expected text demands that no box was shown at all, and a filled one that it
        // was the single box.
        EXPECT_EQ(cajas, c.caja.isEmpty() ? QStringList() : QStringList{c.caja}) << c.nombre;
    }
}
