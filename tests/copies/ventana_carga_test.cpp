// The copies window as it loads and as lists are chosen: preselections, the lists' choice
// steps through the number boxes, the proposed numbers, and the loads of modes 6 and 22.
#include "ventana_fixture.h"

#include "core/ui/controles_tema.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace q9::pruebas {
namespace {

using copies::ui::G1FI_3;

TEST_F(VentanaCopias, UnaBibliotecaYUnaEscuelaSeEligenSolas)
{
    Sql("DELETE FROM catalogos.escuelas WHERE idbiblioteca <> 3; DELETE FROM catalogos.bibliotecas WHERE "
        "idbiblioteca <> 3;");
    const auto w = Abrir(21, 100);
    // Both frames: the only library, its only school, the only collection, with their ids
    // in the number boxes.
    EXPECT_EQ(Id(w->LBiblioteca), 3);
    EXPECT_EQ(w->txtLibIdBib->text(), "3");
    EXPECT_EQ(Id(w->LEscuela), 31);
    EXPECT_EQ(w->txtLibIdEsc->text(), "31");
    EXPECT_EQ(Id(w->LColeccion), 1);
    EXPECT_EQ(w->txtLibIdCol->text(), "1");
    EXPECT_EQ(Id(w->RBiblioteca), 3);
    EXPECT_EQ(Id(w->REscuela), 31);
    EXPECT_EQ(w->txtRevIdEsc->text(), "31");
    EXPECT_EQ(w->LcboTPM->currentText(), "Seleccione tipo material");
    // The book frame for a book record, with its header; the copy and volume start at 0.
    EXPECT_FALSE(w->frameEjemLibros->isHidden());
    EXPECT_TRUE(w->frameEjemplarRevistas->isHidden());
    EXPECT_EQ(w->panelBody1->Caption, "Captura de nuevo ejemplar [LIBRO] para ficha [12]");
    EXPECT_EQ(w->MTomo->text(), "0");
    EXPECT_TRUE(w->chkPrestableL->isChecked() && w->chkConsultableL->isChecked());
    EXPECT_TRUE(w->lblMuestraMetadata->isHidden());
    EXPECT_TRUE(w->picComplementario->isHidden());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(VentanaCopias, ElGuardadoPideLoQueFaltaEnOrden)
{
    // Library 5 has no school; copies carry their material type.
    Sql("DELETE FROM catalogos.escuelas WHERE idbiblioteca = 5;");
    core::config().EjemplaresConTipoMaterial = "1";
    const auto w = Abrir(21, 100);
    EXPECT_FALSE(w->picComplementario->isHidden());
    w->LNumAdqui->setText("A1");
    // Nothing chosen: the material type is asked for before the library.
    w->cmdGrabar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"Seleccione el tipo de material."});
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Agregar ejemplares"});
    Elegir(w->LcboTPM, 1);
    w->txtLibIdBib->setText("5");
    EXPECT_EQ(Id(w->LBiblioteca), 5);
    EXPECT_EQ(w->LEscuela->count(), 0);
    dialogosPrueba().Limpiar();
    w->cmdGrabar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"Seleccione la escuela."});
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares"), 0);
    EXPECT_TRUE(w->cmdGrabar->isEnabled());
}

TEST_F(VentanaCopias, LaBibliotecaProponeElEjemplar)
{
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(1, 100, 12, 'L1', 3), (2, 100, 12, 'L2', 3), (3, 100, 12, 'L3', 1);");
    const auto w = Abrir(21, 100);
    // Three libraries: none is chosen, and the schools wait for one.
    EXPECT_EQ(w->LBiblioteca->currentIndex(), 0);
    EXPECT_EQ(Elementos(w->LEscuela), QStringList{"Seleccione primero la biblioteca"});

    Elegir(w->LBiblioteca, 3);
    EXPECT_EQ(w->MEjemplar->text(), "3");
    EXPECT_EQ(w->txtLibIdBib->text(), "3");
    EXPECT_EQ(Id(w->LEscuela), 31);

    w->txtLibIdBib->setText("5");
    EXPECT_EQ(Id(w->LBiblioteca), 5);
    EXPECT_EQ(w->MEjemplar->text(), "1");
    EXPECT_EQ(Elementos(w->LEscuela), (QStringList{"Seleccione una escuela", "51 - Medicina"}));
    EXPECT_EQ(w->txtLibIdEsc->text(), "51");

    // An id no library has: the prompt, and the schools wait again; the box keeps what
    // was typed in the book frame, the serial frame's is emptied.
    w->txtLibIdBib->setText("99");
    EXPECT_EQ(w->LBiblioteca->currentIndex(), 0);
    EXPECT_EQ(w->txtLibIdBib->text(), "99");
    EXPECT_EQ(Elementos(w->LEscuela), QStringList{"Seleccione primero la biblioteca"});
    EXPECT_EQ(w->LEscuela->currentIndex(), 0);
    w->txtRevIdBib->setText("3");
    EXPECT_EQ(Id(w->RBiblioteca), 3);
    w->txtRevIdBib->setText("99");
    EXPECT_EQ(w->RBiblioteca->currentIndex(), 0);
    EXPECT_EQ(Elementos(w->REscuela), QStringList{"Seleccione primero la biblioteca"});
    EXPECT_EQ(w->txtRevIdBib->text(), "");
}

TEST_F(VentanaCopias, ElAnioYElNumeroProponenLaEntrega)
{
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, revejemplar) VALUES (1, 200, 13, 'R1', 3, 2019, 12, 4, 0), (2, 200, 13, 'R2', 3, 2019, 12, 5, 0), "
        "(3, 200, 13, 'R3', 3, 2019, 13, 5, 3), (4, 200, 13, 'R4', 3, 2019, 13, 5, 1), "
        "(5, 200, 13, 'R5', 3, 2019, 13, 5, 2);");
    const auto w = Abrir(21, 200);
    EXPECT_FALSE(w->frameEjemplarRevistas->isHidden());
    EXPECT_EQ(w->panelBody1->Caption, "Captura de nuevo ejemplar [Recurso continuo] para ficha [13]");
    w->revANIO->setText("2019");
    EXPECT_EQ(w->revVOL->text(), "13");
    EXPECT_EQ(w->revNUM->text(), "6");
    EXPECT_EQ(w->revEJEMPLAR->text(), "0");
    // Copies 1 to 3 of issue 5 (stored out of order): copy 4.
    w->revNUM->setText("5");
    EXPECT_EQ(w->revEJEMPLAR->text(), "4");
    // Changing the volume proposes nothing.
    w->revVOL->setText("12");
    EXPECT_EQ(w->revEJEMPLAR->text(), "4");
}

TEST_F(VentanaCopias, Modo6LlenaElMarcoConUnSoloEjemplar)
{
    struct Caso {
        int ejemplares;
        QString numero;
        qint32 biblioteca, escuela;
    };
    for (const Caso &c : {Caso{1, "A100", 5, 51}, Caso{2, "", 0, 0}}) {
        SCOPED_TRACE(c.ejemplares);
        records::ReiniciarSesionRecords();
        QVector<records::EjemplarAsignado> &asignados = records::EjemplaresAsignados();
        asignados.append({10, 1, "A100", "C", 5, 51});
        if (c.ejemplares == 2)
            asignados.append({11, 2, "A101", "C", 3, 31});
        records::TipoMaterialAsignado() = 1;
        records::FichaEdicion().idtipomaterial = 1;
        records::ModoOperacion() = 6;
        G1FI_3 w;
        EXPECT_EQ(w.List1->count(), c.ejemplares);
        EXPECT_FALSE(w.panelNumAdquis->isHidden());
        EXPECT_EQ(Id(w.LcboTPM), 1);
        EXPECT_EQ(w.LNumAdqui->text(), c.numero);
        if (c.ejemplares == 1) {
            EXPECT_EQ(Id(w.LBiblioteca), c.biblioteca);
            EXPECT_EQ(Id(w.LEscuela), c.escuela);
            EXPECT_EQ(w.txtLibIdEsc->text(), "51");
        } else {
            EXPECT_EQ(w.LBiblioteca->currentIndex(), 0);
        }
    }
}

// A donation reaches the window with its library and no school (the new-materials window
// has none for it): the school comes from the copy's acquisitions row, as a purchase's
// comes with it.
TEST_F(VentanaCopias, Modo6LlenaLaEscuelaDeUnaDonacion)
{
    // As the demo's DEMO20002: donation 1 for library 2, received for school 3 of library 2.
    Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (2, 'Ciencias');"
        "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (3, 'Ingeniería', 2), "
        "(4, 'Biología', 2);"
        "INSERT INTO adquis.donaciones (iddonacion, idbiblioteca, idinstitucion) VALUES (1, 2, 1);"
        "INSERT INTO adquis.trazabilidaddon (idejemplar, numadqui, idbiblioteca, idescuela, idfinanciamiento, "
        "iddonacion, idenvio) VALUES (20002, 'DEMO20002', 2, 3, 2, 1, 1);"
        "INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, estado, iddonacion, "
        "solicitudodonacion) VALUES (20002, 20002, 'DEMO20002', 1, 'DPI', 1, 'D');"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idejemplaradqui, numadqui, idbiblioteca, "
        "idescuela, fecharecepciondpi, idanalistaasignado, origen, tiposoldon) VALUES (20, 20002, 'DEMO20002', 2, "
        "3, '2026-01-05 10:00', current_user, 'Q9normal', 'D');");
    records::EjemplaresAsignados() = {{20, 20002, "DEMO20002", "DONACION", 2, 0}};
    records::TipoMaterialAsignado() = 1;
    records::FichaEdicion().idtipomaterial = 1;
    records::ModoOperacion() = 6;
    G1FI_3 w;
    EXPECT_EQ(w.LNumAdqui->text(), "DEMO20002");
    EXPECT_EQ(Id(w.LBiblioteca), 2);
    EXPECT_EQ(Id(w.LEscuela), 3);
    EXPECT_EQ(w.txtLibIdBib->text(), "2");
    EXPECT_EQ(w.txtLibIdEsc->text(), "3");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(VentanaCopias, Modo22MuestraLoGuardadoYNoLasPropuestas)
{
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, revejemplar) VALUES (1, 200, 13, 'R1', 3, 2019, 14, 9, 5);");
    lista.fila = {{"idejemplar", "7"},     {"idficha", "200"},
                  {"ficha_no", "13"},      {"no_adqui", " R77 "},
                  {"idbiblioteca", "3"},   {"idescuela", "31"},
                  {"idcoleccion", "1"},    {"accesible", "2"},
                  {"revanio", "2019"},     {"revvol", "12"},
                  {"revnum", "4"},         {"revejemplar", "2"},
                  {"revnumespecial", "1"}, {"revnotaejemplar", "Suplemento"},
                  {"esmatcomp", "No"},     {"idmatcomp", ""},
                  {"idtipomaterial", "15"}};
    const auto w = Abrir(22, 200);
    EXPECT_EQ(w->RNumAdqui->text(), "R77");
    EXPECT_EQ(w->revANIO->text(), "2019");
    EXPECT_EQ(w->revVOL->text(), "12");
    EXPECT_EQ(w->revNUM->text(), "4");
    EXPECT_EQ(w->revEJEMPLAR->text(), "2");
    EXPECT_TRUE(w->revNUMespecial->isChecked());
    EXPECT_TRUE(w->revNOTAejemplar->isEnabled());
    EXPECT_EQ(w->revNOTAejemplar->toPlainText(), "Suplemento");
    // Code 2: visible, not lendable.
    EXPECT_FALSE(w->chkPrestableR->isChecked());
    EXPECT_TRUE(w->chkConsultableR->isChecked());
    EXPECT_EQ(Id(w->RBiblioteca), 3);
    EXPECT_EQ(Id(w->REscuela), 31);
    EXPECT_EQ(Id(w->RColeccion), 1);
    EXPECT_EQ(Id(w->RcboTPM), 15);
    EXPECT_EQ(w->Estado().IdEjemplarActual, 7);
    EXPECT_EQ(w->Estado().IdFichaActual, 200);
    EXPECT_EQ(w->Estado().FichaNoActual, 13);
    EXPECT_EQ(w->Estado().NumAdquiActual, "R77");
    // No assigned copies: the panel stays hidden.
    EXPECT_TRUE(w->panelNumAdquis->isHidden());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(VentanaCopias, Modo22SinEjemplarElegidoLoDice)
{
    lista.fila.clear();
    const auto w = Abrir(22, 100);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas.first().titulo, "Error al cargar ejemplar");
    EXPECT_TRUE(dialogosPrueba().cajas.first().texto.endsWith("al cargar los datos del ejemplar de la ficha 12"));
    EXPECT_EQ(w->LNumAdqui->text(), "");
}

// On a home site only (the institution equals the configured home-site code), the book
// frame lists the global collection among the schools, after the last lower id.
TEST_F(VentanaCopias, LaColeccionGlobalSoloEnLaSede)
{
    Sql("INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (600, 'Posgrado', 3);");
    core::config().ColeccionGlobal = QString::fromUtf8("500 - Colección");
    struct Caso {
        const char *sede, *institucion;
        bool aparece;
    };
    for (const Caso &c : {Caso{"", "", false}, Caso{"UNI", "OTRA", false}, Caso{"UNI", "UNI", true}}) {
        SCOPED_TRACE(std::string(c.sede) + "/" + c.institucion);
        Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '%1' WHERE descripcion = "
                           "'SEDE_CVEUSUARIO';")
                .arg(QString::fromLatin1(c.sede)));
        core::config().ClaveInstitucion = QString::fromLatin1(c.institucion);
        const auto w = Abrir(21, 100);
        Elegir(w->LBiblioteca, 3);
        Elegir(w->RBiblioteca, 3);
        QStringList esperadas{"Seleccione una escuela", "31 - Letras"};
        if (c.aparece)
            esperadas << QString::fromUtf8("500 - Colección");
        esperadas << "600 - Posgrado";
        EXPECT_EQ(Elementos(w->LEscuela), esperadas);
        EXPECT_EQ(Elementos(w->REscuela), (QStringList{"Seleccione una escuela", "31 - Letras", "600 - Posgrado"}));
        if (c.aparece) {
            w->txtLibIdEsc->setText("500");
            EXPECT_EQ(Id(w->LEscuela), 500);
        }
    }
}

}  // namespace
}  // namespace q9::pruebas
