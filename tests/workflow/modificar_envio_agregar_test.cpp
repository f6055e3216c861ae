// Adding a copy to a recorded shipment: the lookup's refusals, the assignment dated by the
// server with the counters the check box asks for, and a copy shipped meanwhile.
#include "modificar_envio_fixture.h"

#include "core/ui/controles_tema.h"
#include "workflow/ui/g1en_1_1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace q9::pruebas {
namespace {

using workflow::ui::G1EN_1_1;

// Drives the window that adds a copy to shipment 12, opened modally from the modifier, through its
// own controls. The lookup cases type numbers and compare boxes, labels and the add button; the
// addition cases look up L1, add it, and compare its task row, the shipment's counters and the
// modifier's figures. Two further tests have the addition refused or failing after a good lookup.
// The modifier must be loaded before its button handler runs, and the callbacks finish by closing
// the window, through "Cancelar" or a successful addition.
class AgregarAEnvio : public ModificarEnvioBD {
protected:
    // Opens "Agregar" of the modifier on shipment 12 and runs `accion` on the window; whether
    // it came up. The window is left open only when `accion` leaves it so.
    bool ConAgregar(const std::function<void(G1EN_1_1 &)> &accion, bool conDetalle = true)
    {
        // Each call builds a new modifier, so its counters start again at 2 titles and 3 copies
        // even when one test opens it twice.
        Abrir(12, 2, 3, conDetalle);
        return ConVentanaModal<G1EN_1_1>([this] { v->cmdADDnumadqui_Click(); }, accion);
    }

    static void Buscar(G1EN_1_1 &w, const QString &texto)
    {
        w.TxtAdqui->setText(texto);
        // The button is clicked instead of calling its handler, so a disabled button would do
        // nothing, as for a user.
        w.BtnBuscar->click();
    }

    // The day is asked of the database because the assignment is dated by the server, whose clock
    // or time zone may differ from that of the test process.
    QString Hoy() { return Valor(QStringLiteral("SELECT to_char(current_date, 'YYYY-MM-DD')")).toString(); }
};

// ---------------------------------------------------------------------------------------
// Looking up

struct CasoBusqueda {
    const char *nombre;
    QStringList tecleados;  // looked up in turn
    QStringList textos;     // boxes
    bool agregar;           // "Agregar" enabled afterwards
    // A refused lookup does not clear them: after L1 is found and X'1 refused they still show L1's
    // record.
    QStringList etiquetas;  // title, author, classification
    // The number of the last successful lookup, empty when there was none.
    const char *encontrado;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const CasoBusqueda &c, std::ostream *os) { *os << c.nombre; }
};

class BuscarParaAgregar : public AgregarAEnvio, public ::testing::WithParamInterface<CasoBusqueda> {};

TEST_P(BuscarParaAgregar, SoloUnEjemplarFueraDeTodoEnvio)
{
    const CasoBusqueda &c = GetParam();
    // The checks live in the callback, so a callback that never ran would pass unnoticed without
    // this flag.
    bool revisada = false;
    EXPECT_TRUE(ConAgregar([&](G1EN_1_1 &w) {
        revisada = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Agregar ejemplar a envío existente"));
        // The button starts disabled, and a lookup that finds a free copy is what enables it.
        EXPECT_FALSE(w.BtnAgregarAdqui->isEnabled());
        for (const QString &t : c.tecleados)
            Buscar(w, t);
        EXPECT_EQ(Textos(), c.textos);
        EXPECT_EQ(w.BtnAgregarAdqui->isEnabled(), c.agregar);
        EXPECT_EQ((QStringList{w.EtTitulo->text(), w.EtAutor->text(), w.EtClasificacion->text()}), c.etiquetas);
        EXPECT_EQ(w.NumAdquiEncontrado(), QString::fromLatin1(c.encontrado));
        w.BtnCancelar->click();
    }));
    EXPECT_TRUE(revisada);
    // Nothing is written by a lookup nor by "Cancelar".
    EXPECT_EQ(Copias(12), QStringLiteral("E1,E2,M1"));
    // Row 1501 is L1's task row; three dashes mean that shipment, date and analyst are all NULL.
    EXPECT_EQ(Envio(1501), QStringLiteral("-/-/-"));
    EXPECT_EQ(Contadores(12), QStringLiteral("2/3"));
}

const QStringList SinEtiquetas{QString(), QString(), QString()};
// The data of record 54, which L1's task row points to.
const QStringList EtiquetasL1{QStringLiteral("Lagos"), QStringLiteral("Lara, Jon"), QStringLiteral("GB4 L5")};
// Ends in a blank because the cases append the holder's number: 9 for S1, 12 for E1.
const QString EnEnvio =
    QStringLiteral("No se puede agregar el ejemplar debido a que está previamente asignado al envio ");

// N1 has no record, so its labels say NO EXISTE, yet it can be added. X'1 must come through with
// its apostrophe whole and be reported as not found. In the last case the second, refused lookup
// disables the button again although the number found is still L1.
INSTANTIATE_TEST_SUITE_P(
    Casos, BuscarParaAgregar,
    ::testing::Values(
        CasoBusqueda{"SinBlancos", {QStringLiteral("  L1  ")}, {}, true, EtiquetasL1, "L1"},
        CasoBusqueda{"SinFicha",
                     {QStringLiteral("N1")},
                     {},
                     true,
                     {QStringLiteral("NO EXISTE"), QStringLiteral("NO EXISTE"), QStringLiteral("NO EXISTE")},
                     "N1"},
        CasoBusqueda{"ConApostrofo",
                     {QStringLiteral("X'1")},
                     {QStringLiteral("El número X'1 no existe en la base de datos")},
                     false,
                     SinEtiquetas,
                     ""},
        // The refusal names the shipment that holds the copy.
        CasoBusqueda{"EnOtroEnvio", {QStringLiteral("S1")}, {EnEnvio + QStringLiteral("9")}, false, SinEtiquetas, ""},
        CasoBusqueda{"EnEsteEnvio", {QStringLiteral("E1")}, {EnEnvio + QStringLiteral("12")}, false, SinEtiquetas, ""},
        CasoBusqueda{"RechazoTrasHallazgo",
                     {QStringLiteral("L1"), QStringLiteral("X'1")},
                     {QStringLiteral("El número X'1 no existe en la base de datos")},
                     false,
                     EtiquetasL1,
                     "L1"}),
    [](const auto &i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------------------
// Adding

struct CasoAgregar {
    const char *nombre;
    // State of the check box: ticked means the copy brings a title the shipment did not have, so
    // titles are to be counted as well as copies.
    bool tituloAdicional;
    bool conDetalle;
    QStringList textos;
    const char *contadores;  // shipment 12's row afterwards
    // The modifier's own counters are compared apart from the row because they can differ from it:
    // the unticked case without a list expects 2/4 in the row and 3 copies here.
    int lTitulos, lEjemp;
    QStringList listados;
    const char *estatus, *detalle;
    friend void PrintTo(const CasoAgregar &c, std::ostream *os) { *os << c.nombre; }
};

class AgregarEjemplar : public AgregarAEnvio, public ::testing::WithParamInterface<CasoAgregar> {};

TEST_P(AgregarEjemplar, AsignaConLaFechaDelServidorYCuentaLoQueDiceLaCasilla)
{
    const CasoAgregar &c = GetParam();
    // Neither Accepted nor Rejected has the value -1, so a callback that did not run is noticed.
    int resultado = -1;
    EXPECT_TRUE(ConAgregar(
        [&](G1EN_1_1 &w) {
            Buscar(w, QStringLiteral("L1"));
            // What the box holds after the lookup does not matter: the number found is added.
            w.TxtAdqui->setText(QStringLiteral("N1"));
            w.ChkTitulo->setChecked(c.tituloAdicional);
            w.BtnAgregarAdqui->click();
            // Read inside the callback, where the window is certain to exist.
            resultado = w.result();
        },
        c.conDetalle));
    EXPECT_EQ(resultado, int(QDialog::Accepted));
    EXPECT_EQ(Textos(), c.textos);
    // The time is 00:00 because the server's date is stored without a time of day; the analyst is
    // the session user set by the fixture.
    EXPECT_EQ(Envio(1501), QStringLiteral("12/") + Hoy() + QStringLiteral(" 00:00/ana"));
    // N1, typed into the box after the lookup, must stay unassigned.
    EXPECT_EQ(Envio(1502), QStringLiteral("-/-/-"));
    EXPECT_EQ(Contadores(12), QString::fromLatin1(c.contadores));
    EXPECT_EQ(v->lTitulos, c.lTitulos);
    EXPECT_EQ(v->lEjemp, c.lEjemp);
    EXPECT_EQ(Listados(), c.listados);
    EXPECT_EQ(v->lblEstatus->text(), QString::fromUtf8(c.estatus));
    EXPECT_EQ(v->LabelDetalle->text(), QString::fromUtf8(c.detalle));
    EXPECT_EQ(Copias(9), QStringLiteral("M1,S1"));
}

const QString AgregadoL1 = QStringLiteral("El ejemplar L1 se agregó correctamente al envio 12");

// The shipment starts at 2 titles and 3 copies. With the list loaded, adding L1 gives 2/4 when the
// box is unticked and 3/4 when it is ticked, and the row, the counters and both labels agree.
INSTANTIATE_TEST_SUITE_P(
    Casos, AgregarEjemplar,
    ::testing::Values(CasoAgregar{"OtraCopiaDeUnTitulo",
                                  false,
                                  true,
                                  {AgregadoL1},
                                  "2/4",
                                  2,
                                  4,
                                  QStringList{"E1", "E2", "L1", "M1"},
                                  "Se encontraron 4 ejemplares enviados ",
                                  "Incluye 2 títulos y 4 ejemplares de la Biblioteca 5"},
                      CasoAgregar{"TituloAdicional",
                                  true,
                                  true,
                                  {AgregadoL1},
                                  "3/4",
                                  3,
                                  4,
                                  QStringList{"E1", "E2", "L1", "M1"},
                                  "Se encontraron 4 ejemplares enviados ",
                                  "Incluye 3 títulos y 4 ejemplares de la Biblioteca 5"},
                      // Without the copies list the title count of the row is left alone, silently.
                      CasoAgregar{"TituloAdicionalSinLista",
                                  true,
                                  false,
                                  {},
                                  "2/3",
                                  2,
                                  4,
                                  QStringList{},
                                  "XX ejemplares",
                                  "Incluye XX titulos y YYY ejemplares de la Biblioteca Z"},
                      CasoAgregar{"OtraCopiaSinLista",
                                  false,
                                  false,
                                  {AgregadoL1},
                                  "2/4",
                                  2,
                                  3,
                                  QStringList{},
                                  "XX ejemplares",
                                  "Incluye XX titulos y YYY ejemplares de la Biblioteca Z"}),
    [](const auto &i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------------------
// Refused or failed additions write nothing

TEST_F(AgregarAEnvio, EnviadoEntreLaBusquedaYElAgregarSeRechaza)
{
    // Both flags start at the opposite of what is expected, so they fail if the callback never
    // sets them.
    bool seguiaAbierta = false, agregarActivo = true;
    EXPECT_TRUE(ConAgregar([&](G1EN_1_1 &w) {
        Buscar(w, QStringLiteral("L1"));
        ASSERT_TRUE(w.BtnAgregarAdqui->isEnabled());
        // Another analyst ships L1 after the lookup succeeded. The button is still enabled at this
        // point, so the refusal has to come from checking the copy again when adding.
        Sql(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idenviodpi = 9, fechaenviodpi = '2026-04-01', "
                           "idanalistaenviodpi = 'beto' WHERE numadqui = 'L1'"));
        w.BtnAgregarAdqui->click();
        seguiaAbierta = w.isVisible();
        agregarActivo = w.BtnAgregarAdqui->isEnabled();
        w.BtnCancelar->click();
    }));
    EXPECT_TRUE(seguiaAbierta);
    EXPECT_FALSE(agregarActivo);
    EXPECT_EQ(Textos(), (QStringList{EnEnvio + QStringLiteral("9")}));
    // The other analyst's shipment, date and name must survive the refused addition.
    EXPECT_EQ(Envio(1501), QStringLiteral("9/2026-04-01 00:00/beto"));
    EXPECT_EQ(Contadores(12), QStringLiteral("2/3"));
    // The direct update changed just the task row, so shipment 9 keeps its counters.
    EXPECT_EQ(Contadores(9), QStringLiteral("2/2"));
    EXPECT_EQ(v->lEjemp, 3);
    EXPECT_EQ(Listados(), (QStringList{"E1", "E2", "M1"}));
}

TEST_F(AgregarAEnvio, UnContadorQueFallaDejaElEjemplarFueraDelEnvio)
{
    // The trigger stays in place for both passes of the loop. It blocks the counters table and not
    // the task rows, so an assignment kept without its counter would show in row 1501.
    FallarEn(QStringLiteral("analisis.enviosdpi"), QStringLiteral("UPDATE"));
    // The box's message, for each state of the check box.
    for (const auto &[titulo, mensaje] :
         {std::pair{true, "No se actualizó el contador de títulos del envio debido a lo siguiente: "},
          std::pair{false, "No se agrego el ejemplar debido a la siguiente razón: "}}) {
        // Removes the box of the previous pass, so that the count of one below refers to this pass
        // alone.
        dialogosPrueba().Limpiar();
        bool seguiaAbierta = false;
        EXPECT_TRUE(ConAgregar([&](G1EN_1_1 &w) {
            Buscar(w, QStringLiteral("L1"));
            w.ChkTitulo->setChecked(titulo);
            w.BtnAgregarAdqui->click();
            // After a failure the button stays enabled, whereas a copy found to be in another
            // shipment disables it.
            seguiaAbierta = w.isVisible() && w.BtnAgregarAdqui->isEnabled();
            w.BtnCancelar->click();
        }));
        EXPECT_TRUE(seguiaAbierta) << titulo;
        ASSERT_EQ(Textos().size(), 1) << titulo;
        // Just the start is compared, since the database's own error text follows the line break.
        EXPECT_TRUE(Textos()[0].startsWith(QString::fromUtf8(mensaje) + QStringLiteral("\r\n")))
            << qPrintable(Textos()[0]);
        EXPECT_TRUE(Textos()[0].contains(QStringLiteral("falla inyectada")));
        EXPECT_EQ(Envio(1501), QStringLiteral("-/-/-")) << titulo;
        EXPECT_EQ(Contadores(12), QStringLiteral("2/3"));
        EXPECT_EQ(v->lTitulos, 2);
        EXPECT_EQ(v->lEjemp, 3);
    }
}

}  // namespace
}  // namespace q9::pruebas
