// The Z39.50 server list: the entry and value rules as tables, and the window offscreen
// against the configuration row (creation of the default, new, modify, delete, select,
// refused saves, failed statements and malformed stored values).
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/ui/controles_tema.h"
#include "interchange/errores_z3950.h"
#include "interchange/servidores_z3950.h"
#include "interchange/sesion_interchange.h"
#include "interchange/ui/configurar_z.h"
#include "interchange/ui/frm_z3950cliente.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

using namespace q9;
using namespace q9::interchange;
using q9::interchange::ui::ConfigurarZ;
using q9::pruebas::dialogosPrueba;

namespace {

// Decodes the literal as UTF-8, so the accents and the Ñ in the expected texts reach the
// comparisons as single characters.
QString u(const char *s) { return QString::fromUtf8(s); }

// An entry reads host:port/base, two spaces, the description between angle brackets, then the
// records per page. Stored values add Sep after it; the entry alone has none.
const QString Predeterminado = u("127.0.0.1:210/default  <Servidor Z39.50 predeterminado>5");
// Three characters once the escape is resolved: #, backslash, #. A plain ## does not separate
// entries, as the a##b case further down shows.
const QString Sep = u("#\\#");
const QString Doble = u("\r\n\r\n");

// ---- entry parts ----

struct CasoPartes {
    const char *nombre;
    const char *entrada;
    // Indexed by part number minus one: host, port, base, records, description. Records are part 4
    // and the description part 5, although the text holds them the other way round.
    const char *partes[5];
    // Expected for each of the five parts, not just for the one that is malformed.
    bool falla;
};

// The port is read as a number, so 0210 gives 210 and an empty port gives 0. A missing colon or
// slash yields five empty parts without a fault, while a < with no > is a fault. Records stop at
// ##, but not at the real separator: a whole stored value gives 5#\#c:2/e  <f>10#\# as part 4, so
// a value has to be split into entries before its parts are read.
const CasoPartes kPartes[] = {
    {"predeterminado", "127.0.0.1:210/default  <Servidor Z39.50 predeterminado>5",
     {"127.0.0.1", "210", "default", "5", "Servidor Z39.50 predeterminado"}, false},
    {"puerto_cero_a_la_izquierda", "h:0210/b  <d>10", {"h", "210", "b", "10", "d"}, false},
    {"puerto_vacio_es_cero", "h:/b  <d>", {"h", "0", "b", "", "d"}, false},
    {"base_sin_descripcion_sin_recortar", "h:1/ base ", {"h", "1", " base ", "", ""}, false},
    {"registros_antes_de_dobles", "h:1/b<d>20##x:2/c  <e>10##", {"h", "1", "b", "20", "d"}, false},
    {"valor_entero_con_separadores", "a:1/b  <d>5#\\#c:2/e  <f>10#\\#", {"a", "1", "b", "5#\\#c:2/e  <f>10#\\#", "d"},
     false},
    {"sin_dos_puntos", "h1/b  <d>5", {"", "", "", "", ""}, false},
    {"sin_diagonal", "h:1  <d>5", {"", "", "", "", ""}, false},
    {"menor_sin_mayor", "h:1/b  <d", {"", "", "", "", ""}, true},
    {"texto_hostil", "h:1/a'b\\c  <O'Brien \\ x>50", {"h", "1", "a'b\\c", "50", "O'Brien \\ x"}, false},
};

class PartesDeEntrada : public ::testing::TestWithParam<CasoPartes> {};

TEST_P(PartesDeEntrada, CadaParteYSuFallo)
{
    const CasoPartes &c = GetParam();
    for (int p = 1; p <= 5; ++p) {
        // A new fault for each part, so that one left by an earlier part cannot pass for this
        // one's.
        FalloZ3950 f;
        EXPECT_EQ(ObtenerDeCadenaFn(u(c.entrada), p, &f), u(c.partes[p - 1])) << "parte " << p;
        EXPECT_EQ(static_cast<bool>(f), c.falla) << "parte " << p;
    }
    // Part numbers outside 1 to 5 give an empty text. The fault argument is optional and is left
    // out here.
    EXPECT_EQ(ObtenerDeCadenaFn(u(c.entrada), 0), QString());
    EXPECT_EQ(ObtenerDeCadenaFn(u(c.entrada), 6), QString());
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// which binds the nombre column of the table.
INSTANTIATE_TEST_SUITE_P(ReglasServidoresZ, PartesDeEntrada, ::testing::ValuesIn(kPartes),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST(ReglasServidoresZ, EntradaConstruidaSeLeeIgual)
{
    // The arguments go host, port, base, records, description, but the built text ends with the
    // records. The port is written as given, 0210, and only reading it back turns it into 210; the
    // line break and the quote in the description survive both ways.
    const QString e = CrearCadenaFn(u("h.x-Ñ"), u("0210"), u("a'b\\c"), u("100"), u("O'Brien \\ x\r\nlínea 2"));
    EXPECT_EQ(e, u("h.x-Ñ:0210/a'b\\c  <O'Brien \\ x\r\nlínea 2>100"));
    EXPECT_EQ(EntradaServidorPredeterminadoZ(), Predeterminado);
    EXPECT_EQ(ObtenerDeCadenaFn(e, 5), u("O'Brien \\ x\r\nlínea 2"));
    EXPECT_EQ(ObtenerDeCadenaFn(e, 2), u("210"));
}

// ---- stored values and the values written ----

TEST(ReglasServidoresZ, ValorGuardadoYValoresEscritos)
{
    // The last item of a split list is what follows the final separator, not a server. A value
    // with no separator gets an empty item added, so e gives two items; the empty value and the
    // blank one are the exceptions, with none and one.
    const struct {
        const char *valor;
        QStringList lista;
    } lecturas[] = {
        {"", {}},
        {"   ", {u("   ")}},
        {"e", {u("e"), QString()}},
        {"a#\\#b", {u("a"), u("b")}},
        {"a#\\#b#\\#", {u("a"), u("b"), QString()}},
        {"a##b", {u("a##b"), QString()}},
    };
    for (const auto &l : lecturas)
        EXPECT_EQ(ListaServidoresDeValorZ(u(l.valor)), l.lista) << l.valor;

    // Three servers plus the empty tail that a split leaves. The functions that write a value drop
    // the last item, so a list passed without that tail would lose a real server.
    const QStringList tres{u("a"), u("b"), u("c"), QString()};
    EXPECT_EQ(ValorNuevoServidorZ(u("new"), {u("old"), QString()}), u("new#\\#old#\\#"));
    EXPECT_EQ(ValorNuevoServidorZ(u("new"), {}), u("new#\\#"));
    // The blank value splits into a single item, which is dropped as the tail, so the new server
    // ends up alone.
    EXPECT_EQ(ValorNuevoServidorZ(u("new"), {u("   ")}), u("new#\\#"));
    // The last entry without its separator is not an entry: it is dropped.
    EXPECT_EQ(ValorNuevoServidorZ(u("n"), ListaServidoresDeValorZ(u("a#\\#b"))), u("n#\\#a#\\#"));
    // A modified entry moves to the front and the others keep their order: changing index 1 of a,
    // b, c gives b2, a, c. Callers must therefore treat index 0 as the saved server afterwards.
    EXPECT_EQ(ValorModificadoServidorZ(u("b2"), tres, 1), u("b2#\\#a#\\#c#\\#"));
    EXPECT_EQ(ValorModificadoServidorZ(u("a2"), tres, 0), u("a2#\\#b#\\#c#\\#"));
    EXPECT_EQ(ValorEliminadoServidorZ(tres, 1), u("a#\\#c#\\#"));
    // Removing the only server leaves no text at all, not a lone separator.
    EXPECT_EQ(ValorEliminadoServidorZ({u("a"), QString()}, 0), QString());
}

// ---- the checks of Grabar ----

struct CasoRevision {
    const char *nombre;
    const char *ip, *puerto, *base, *descripcion;
    bool aceptado;
    // Compared exactly, line ends included. It is separate from aceptado because a refusal can
    // come with no line, as with the host that only has a blank inside.
    const char *lineas;
};

// Offending characters are listed in order and repeated, so a_b_c/ reports _ twice and then /. An
// empty field hides the character checks: with an empty host and port x1, only the host is
// reported. The port accepts any number with blanks around it, such as +2.5. Base and description
// refuse characters that delimit a stored entry, and the description line ends in one line break
// where the others have two.
const CasoRevision kRevisiones[] = {
    {"correcto", "z3950.loc.gov", "7090", "Voyager", "Biblioteca del Congreso", true, ""},
    {"letras_enie_y_digitos", "Ñandu-3.ñ", " +2.5 ", "b'\\", "O'Brien \\ x", true, ""},
    {"guion_bajo", "a_b", "210", "b", "d", false, "En el campo IP no son válidos los siguientes caracteres   _\r\n\r\n"},
    {"repetidos_en_orden", "a_b_c/", "210", "b", "d", false,
     "En el campo IP no son válidos los siguientes caracteres   _  _  /\r\n\r\n"},
    {"solo_un_blanco", "a b", "210", "b", "d", false, ""},
    {"acento_no_valido", "méxico", "210", "b", "d", false,
     "En el campo IP no son válidos los siguientes caracteres   é\r\n\r\n"},
    {"puerto_no_numerico", "h", "x1", "b", "d", false, "En el campo Puerto sólo pueden escribirse números \r\n\r\n"},
    {"puerto_malo_y_host_vacio", "", "x1", "b", "d", false, "En el campo IP debe escribir información \r\n\r\n"},
    {"todo_vacio", " ", "", "", "", false,
     "En el campo IP debe escribir información \r\n\r\nEn el campo Puerto debe escribir información \r\n\r\n"
     "En el campo Base debe escribir información \r\n\r\nEn el campo Descripción debe escribir información "
     "\r\n\r\n"},
    {"base_y_descripcion", "h", "1", "a>#", "x#y<", false,
     "En el campo Base no son válidos los siguientes caracteres  >  # \r\n\r\n"
     "En el campo Descripción no son válidos los siguientes caracteres  <  # \r\n"},
};

class RevisionCampos : public ::testing::TestWithParam<CasoRevision> {};

TEST_P(RevisionCampos, LineasDelMensaje)
{
    const CasoRevision &c = GetParam();
    // Starts with text in it to prove that the check replaces what the caller passes, also when
    // the fields are accepted.
    QString lineas = u("previo");
    EXPECT_EQ(RevisarCamposServidorZ(u(c.ip), u(c.puerto), u(c.base), u(c.descripcion), lineas), c.aceptado);
    EXPECT_EQ(lineas, u(c.lineas));
}

INSTANTIATE_TEST_SUITE_P(ReglasServidoresZ, RevisionCampos, ::testing::ValuesIn(kRevisiones),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST(ReglasServidoresZ, TextosDeCajas)
{
    // The heading and a blank line go before the lines, and two more line breaks after them,
    // whatever the lines already end with.
    EXPECT_EQ(TextoCamposNoValidosZ(u("L\r\n")), u("Se encontraron errores:       \r\n\r\nL\r\n\r\n\r\n"));
    EXPECT_EQ(TextoErrorZ3950(13, u("No coinciden los tipos"), u("RevisarCombo"), u("ConfigurarZ")),
              u("Error número \"13\" ( \"No coinciden los tipos\") en el Procedimiento \"RevisarCombo\" del "
                "\"Formulario ConfigurarZ\" en la línea número \"0\""));
    // The same fault serves all three calls: it must stay clear after the valid text with blanks,
    // then take 13 for a text that is no number, then be overwritten with 6 for 9e99.
    FalloZ3950 f;
    EXPECT_EQ(RegistrosPorPaginaZ(u(" 20 "), f), 20);
    EXPECT_FALSE(f);
    RegistrosPorPaginaZ(u("abc"), f);
    EXPECT_EQ(f.numero, 13);
    RegistrosPorPaginaZ(u("9e99"), f);
    EXPECT_EQ(f.numero, 6);
}

// ---- the window ----

class VentanaServidoresZ : public pruebas::BaseDatosPrueba {
protected:
    // Declared before the window because the window receives a raw pointer to it and must be
    // destroyed first.
    std::unique_ptr<ui::FrmZ3950cliente> busqueda;
    std::unique_ptr<ConfigurarZ> w;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // The base may skip the test in its own SetUp; nothing further is built then.
        if (IsSkipped())
            return;
        // The session values are shared by the whole process, so a server chosen in one test would
        // otherwise show in the next.
        ReiniciarSesionInterchange();
        busqueda = std::make_unique<ui::FrmZ3950cliente>();
        // The tests read this label and the search button directly, so each is created if the
        // search window did not bring its own. Their parent deletes them.
        if (!busqueda->lblServidor)
            busqueda->lblServidor = new QLabel(busqueda.get());
        if (!busqueda->CmdBuscar)
            busqueda->CmdBuscar = new core::MyButton(busqueda.get());
        // A marker text: finding it later proves that the configuration window left the label
        // alone.
        busqueda->lblServidor->setText(u("antes"));
        dialogosPrueba().Limpiar();
    }
    void TearDown() override
    {
        // The window goes before the search form it points to. GoogleTest also runs this after a
        // skipped SetUp, where both pointers are null and the resets do nothing.
        w.reset();
        busqueda.reset();
        ReiniciarSesionInterchange();
        BaseDatosPrueba::TearDown();
    }

    void Guardar(const QString &valor)
    {
        // Dollar quoting lets the value carry quotes and backslashes unescaped, provided it does
        // not contain $v$ itself. Being an UPDATE, it changes nothing when the row is missing.
        Sql(u("UPDATE config_quirva.configuracion SET valor = $v$") + valor
            + u("$v$ WHERE descripcion = 'SERVERZ_IP_PORT'"));
    }
    // A row whose value is NULL compares equal to an empty QVariant; tests pair this with Filas()
    // to show that the row itself is still there.
    QVariant Almacenado() { return Valor(u("SELECT valor FROM config_quirva.configuracion WHERE descripcion = "
                                           "'SERVERZ_IP_PORT'")); }
    int Filas()
    {
        return Valor(u("SELECT count(*) FROM config_quirva.configuracion WHERE descripcion = 'SERVERZ_IP_PORT'"))
            .toInt();
    }
    void Abrir()
    {
        // Constructing the window is enough to load the list, with no show(). If w still holds a
        // window, the new one is built before the old one is destroyed, so tests that reopen call
        // w.reset() first.
        w = std::make_unique<ConfigurarZ>(busqueda.get());
    }
    QStringList Lista() const
    {
        QStringList r;
        for (int i = 0; i < w->ListadoServidoresLst->count(); ++i)
            r << w->ListadoServidoresLst->itemText(i);
        return r;
    }
    QStringList Campos() const
    {
        // Same order as the parts of an entry: host, port, base, records, description.
        return {w->txtIP->text(), w->txtPuerto->text(), w->txtBase->text(), w->CbxNumResultados->currentText(),
                w->txtDescripcion->toPlainText()};
    }
    // Enabled: Seleccionar, Eliminar, Nuevo, Modificar, Grabar, Regresar, Cancelar, list, fields.
    QString Estado() const
    {
        // One digit per control, 1 when enabled, with txtIP standing for all the fields. For
        // example 111101010 is the idle window with a server shown: Seleccionar, Eliminar, Nuevo,
        // Modificar, Regresar and the list are on, while Grabar, Cancelar and the fields are off.
        QString s;
        for (QWidget *c : std::initializer_list<QWidget *>{w->SeleccionarCmd, w->EliminarCmd, w->NuevoCmd,
                                                           w->ModificarCmd, w->GrabarCMD, w->RegresarCMD,
                                                           w->CancelarCmd, w->ListadoServidoresLst, w->txtIP})
            s += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    void Llenar(const char *ip, const char *puerto, const char *base, int registros, const char *descripcion)
    {
        w->txtIP->setText(u(ip));
        w->txtPuerto->setText(u(puerto));
        w->txtBase->setText(u(base));
        // Takes the position in the combo, not the amount: 0 to 4 select 5, 10, 20, 50 and 100.
        w->CbxNumResultados->setCurrentIndex(registros);
        w->txtDescripcion->setPlainText(u(descripcion));
    }
};

TEST_F(VentanaServidoresZ, SinFilaCreaElPredeterminadoYLoHaceActual)
{
    Sql(u("DELETE FROM config_quirva.configuracion WHERE descripcion = 'SERVERZ_IP_PORT'"));
    // Switched off beforehand so that the check below can tell that creating the default switches
    // it on.
    busqueda->CmdBuscar->setEnabled(false);
    Abrir();
    EXPECT_EQ(Almacenado(), QVariant(Predeterminado + Sep));
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Lista(), QStringList{u("Servidor Z39.50 predeterminado")});
    EXPECT_EQ(w->ListadoServidoresLst->currentIndex(), 0);
    EXPECT_EQ(Campos(), (QStringList{u("127.0.0.1"), u("210"), u("default"), u("5"),
                                     u("Servidor Z39.50 predeterminado")}));
    // The current server is kept as the bare entry, while the row holds it with its separator.
    EXPECT_EQ(core::config().ServidoresZ3950, Predeterminado);
    EXPECT_EQ(sesionInterchange().NumResultadosZ3950, 5);
    EXPECT_TRUE(sesionInterchange().HayServidorZ3950);
    EXPECT_EQ(busqueda->lblServidor->text(), u("Servidor Z39.50 predeterminado"));
    EXPECT_TRUE(busqueda->CmdBuscar->isEnabled());
    EXPECT_EQ(Estado(), u("111101010"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));

    // Opening again reads the row back and inserts nothing.
    w.reset();
    Abrir();
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Lista(), QStringList{u("Servidor Z39.50 predeterminado")});
}

TEST_F(VentanaServidoresZ, ControlesAlAbrir)
{
    Abrir();
    EXPECT_EQ(w->windowTitle(), u("QUIRVA9"));
    EXPECT_EQ(w->panelForm1->property("Caption").toString(), u("Configuración de servidores Z39.50"));
    EXPECT_EQ(w->Frame1->title(), u("Parámetros de conexión:"));
    const QStringList etiquetas{w->lblServidores->text(), w->lblIP->text(), w->lblPuerto->text(),
                                w->lblBase->text(), w->lblNumResultados->text(), w->lblDescripcion->text()};
    EXPECT_EQ(etiquetas, (QStringList{u("Servidores"), u("Dirección IP ó Nombre"), u("Puerto"), u("Base de datos"),
                                      u("Cantidad de registros"), u("Descripción")}));
    const QStringList botones{w->SeleccionarCmd->text(), w->NuevoCmd->text(), w->ModificarCmd->text(),
                              w->EliminarCmd->text(), w->GrabarCMD->text(), w->CancelarCmd->text(),
                              w->RegresarCMD->text()};
    EXPECT_EQ(botones, (QStringList{u("&Seleccionar"), u("&Nuevo"), u("&Modificar"), u("&Eliminar"), u("&Grabar"),
                                    u("&Cancelar"), u("&Regresar")}));
    QStringList registros;
    for (int i = 0; i < w->CbxNumResultados->count(); ++i)
        registros << w->CbxNumResultados->itemText(i);
    // The order matters to the other tests, since Llenar picks the amount by position.
    EXPECT_EQ(registros, (QStringList{u("5"), u("10"), u("20"), u("50"), u("100")}));
    EXPECT_FALSE(w->ListadoServidoresLst->isEditable());
    // The seeded value is the default server; loading it changes no session value.
    EXPECT_EQ(Lista(), QStringList{u("Servidor Z39.50 predeterminado")});
    EXPECT_EQ(core::config().ServidoresZ3950, QString());
    EXPECT_FALSE(sesionInterchange().HayServidorZ3950);
    EXPECT_EQ(busqueda->lblServidor->text(), u("antes"));
}

TEST_F(VentanaServidoresZ, NuevoVaPrimeroSinCambiarElActual)
{
    Guardar(u("old:1/b  <old>20") + Sep);
    // Sets a current server by hand, so that the last checks can show that saving a new one does
    // not replace it.
    core::config().ServidoresZ3950 = u("old:1/b  <old>20");
    Abrir();
    EXPECT_EQ(w->CbxNumResultados->currentText(), u("20"));
    w->NuevoCmd->click();
    EXPECT_EQ(Estado(), u("000010101"));
    // Nuevo empties the host, port and description and proposes default as the base, but the
    // records keep the 20 of the server that was showing.
    EXPECT_EQ(Campos(), (QStringList{QString(), QString(), u("default"), u("20"), QString()}));
    Llenar("new", "210", "default", 1, "new");
    w->GrabarCMD->click();
    EXPECT_EQ(Almacenado(), QVariant(u("new:210/default  <new>10") + Sep + u("old:1/b  <old>20") + Sep));
    EXPECT_EQ(Lista(), (QStringList{u("new"), u("old")}));
    EXPECT_EQ(w->ListadoServidoresLst->currentIndex(), 0);
    EXPECT_EQ(Campos().value(4), u("new"));
    EXPECT_EQ(Estado(), u("111101010"));
    EXPECT_FALSE(w->NuevoServidor);
    EXPECT_FALSE(w->EnEdicion);
    EXPECT_TRUE(sesionInterchange().HayServidorZ3950);
    EXPECT_EQ(core::config().ServidoresZ3950, u("old:1/b  <old>20"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
}

TEST_F(VentanaServidoresZ, TextoHostilSeGuardaExacto)
{
    Abrir();
    w->NuevoCmd->click();
    Llenar("h", "0210", "a'b\\c; DROP TABLE x; --", 2, "O'Brien \\ x");
    w->GrabarCMD->click();
    // The row keeps the port as typed, 0210, and the quote, backslash and semicolon unchanged. The
    // fields show 210 after reopening because reading the part makes it a number.
    EXPECT_EQ(Almacenado(), QVariant(u("h:0210/a'b\\c; DROP TABLE x; --  <O'Brien \\ x>20") + Sep + Predeterminado
                                     + Sep));
    w.reset();
    Abrir();
    EXPECT_EQ(Lista(), (QStringList{u("O'Brien \\ x"), u("Servidor Z39.50 predeterminado")}));
    EXPECT_EQ(Campos(), (QStringList{u("h"), u("210"), u("a'b\\c; DROP TABLE x; --"), u("20"), u("O'Brien \\ x")}));
}

TEST_F(VentanaServidoresZ, ModificarElSegundoDeTresLoPonePrimero)
{
    Guardar(u("a:1/x  <a>5") + Sep + u("b:2/y  <b>10") + Sep + u("c:3/z  <c>50") + Sep);
    Abrir();
    // Changing the index loads that server into the fields, as a user's choice would.
    w->ListadoServidoresLst->setCurrentIndex(1);
    EXPECT_EQ(Campos(), (QStringList{u("b"), u("2"), u("y"), u("10"), u("b")}));
    w->ModificarCmd->click();
    // Unlike Nuevo, Modificar leaves the list enabled while editing.
    EXPECT_EQ(Estado(), u("000010111"));
    w->txtDescripcion->setPlainText(u("b2"));
    w->GrabarCMD->click();
    EXPECT_EQ(Almacenado(),
              QVariant(u("b:2/y  <b2>10") + Sep + u("a:1/x  <a>5") + Sep + u("c:3/z  <c>50") + Sep));
    EXPECT_EQ(Lista(), (QStringList{u("b2"), u("a"), u("c")}));
    EXPECT_EQ(w->ListadoServidoresLst->currentIndex(), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The box names the description before and after the change, so the old one has to be kept
    // until the save is done.
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El nombre de servidor \"b\" ha sido modificado correctamente a \"b2\""));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QString());
}

TEST_F(VentanaServidoresZ, GrabarRechazadoNoGuardaNada)
{
    const struct {
        const char *ip, *puerto;
        QString lineas;
    } casos[] = {
        {"a_b", "210", u("En el campo IP no son válidos los siguientes caracteres   _") + Doble},
        {"a b", "210", QString()},
        {"", "x", u("En el campo IP debe escribir información ") + Doble},
    };
    Abrir();
    // Clicked once for all the cases: a refused save stays in edit mode, so the next case can fill
    // the fields and save again.
    w->NuevoCmd->click();
    for (const auto &c : casos) {
        // Makes the count below refer to this case alone.
        dialogosPrueba().Limpiar();
        Llenar(c.ip, c.puerto, "b", 0, "d");
        w->GrabarCMD->click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << c.ip;
        // With the host a b there are no lines, and the box still appears with the heading only.
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Se encontraron errores:       ") + Doble + c.lineas + Doble);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Se encontró información no válida"));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
        EXPECT_TRUE(w->EnEdicion);
        EXPECT_EQ(Estado(), u("000010101")) << c.ip;
    }
    EXPECT_EQ(Almacenado(), QVariant(Predeterminado + Sep));
}

TEST_F(VentanaServidoresZ, EliminarElUnicoDejaNullYSinServidor)
{
    // The current value carries a trailing separator here, as a whole stored value does, and the
    // server must still be recognised as the current one.
    core::config().ServidoresZ3950 = Predeterminado + Sep;
    sesionInterchange().NumResultadosZ3950 = 5;
    busqueda->CmdBuscar->setEnabled(true);
    Abrir();
    // Answers are queued before the click because the box is answered while the click is being
    // handled.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->EliminarCmd->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Desea realmente eliminar el servidor que se tiene seleccionado para consultas?"));
    EXPECT_EQ(dialogosPrueba().cajas[0].botones, core::Botones::SiNo);
    EXPECT_EQ(Almacenado(), QVariant());
    // The row stays and only its value becomes NULL. That is what tells an emptied list from a
    // first use: the default is created when the row is missing, so reopening below adds nothing.
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(core::config().ServidoresZ3950, QString());
    EXPECT_EQ(sesionInterchange().NumResultadosZ3950, 0);
    EXPECT_EQ(busqueda->lblServidor->text(), u("[No  existe un servidor Z39.50 definido]"));
    EXPECT_FALSE(busqueda->CmdBuscar->isEnabled());
    EXPECT_EQ(Lista(), QStringList());
    // The records combo keeps its last choice, 5, while the text fields are emptied.
    EXPECT_EQ(Campos(), (QStringList{QString(), QString(), QString(), u("5"), QString()}));
    EXPECT_EQ(Estado(), u("001001010"));

    // The empty list stays without a server to act on, through Nuevo and Cancelar too.
    w.reset();
    Abrir();
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Almacenado(), QVariant());
    EXPECT_EQ(Lista(), QStringList());
    EXPECT_EQ(Estado(), u("001001010"));
    w->NuevoCmd->click();
    w->CancelarCmd->click();
    EXPECT_EQ(Estado(), u("001001010"));
    // Still the box of the deletion, since the record was not cleared: reopening, Nuevo and
    // Cancelar showed none.
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
}

TEST_F(VentanaServidoresZ, EliminarSoloElActual)
{
    const QString valor = u("a:1/x  <a>5") + Sep + u("b:2/y  <b>10") + Sep + u("c:3/z  <c>50") + Sep;
    Guardar(valor);
    core::config().ServidoresZ3950 = valor;  // as the login reads it: the first entry is current
    Abrir();
    w->ListadoServidoresLst->setCurrentIndex(1);
    // The second server is shown but is not the current one, so the click changes nothing and asks
    // nothing.
    w->EliminarCmd->click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Almacenado(), QVariant(valor));

    // Made current by Seleccionar, the second one can go; a No keeps it.
    w->SeleccionarCmd->click();
    EXPECT_EQ(core::config().ServidoresZ3950, u("b:2/y  <b>10"));
    EXPECT_EQ(sesionInterchange().NumResultadosZ3950, 10);
    EXPECT_EQ(busqueda->lblServidor->text(), u("b"));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El servidor \"b\" ha sido seleccionado")});
    // Selecting changes the session and the search window, not the stored order.
    EXPECT_EQ(Almacenado(), QVariant(valor));
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->EliminarCmd->click();
    EXPECT_EQ(Almacenado(), QVariant(valor));
    EXPECT_EQ(Lista().size(), 3);
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->EliminarCmd->click();
    EXPECT_EQ(Almacenado(), QVariant(u("a:1/x  <a>5") + Sep + u("c:3/z  <c>50") + Sep));
    // After the deletion the open window lists nothing, although the row keeps a and c, and no
    // server is current, so searching is switched off.
    EXPECT_EQ(Lista(), QStringList());
    EXPECT_FALSE(busqueda->CmdBuscar->isEnabled());
}

TEST_F(VentanaServidoresZ, CancelarSeleccionaElQueMuestra)
{
    Guardar(u("a:1/x  <a>5") + Sep + u("b:2/y  <b>10") + Sep);
    Abrir();
    w->ListadoServidoresLst->setCurrentIndex(1);
    w->ModificarCmd->click();
    w->CancelarCmd->click();
    // Cancelling goes back to the first server, not to the second one that was being edited. The
    // next Modificar must act on what is shown, so the save below changes a and leaves b as it
    // was.
    EXPECT_EQ(w->ListadoServidoresLst->currentIndex(), 0);
    EXPECT_EQ(Campos().value(0), u("a"));
    EXPECT_EQ(Estado(), u("111101010"));
    w->ModificarCmd->click();
    w->txtIP->setText(u("a2"));
    w->GrabarCMD->click();
    EXPECT_EQ(Almacenado(), QVariant(u("a2:1/x  <a>5") + Sep + u("b:2/y  <b>10") + Sep));
}

TEST_F(VentanaServidoresZ, RegresarYCierre)
{
    Abrir();
    // Shown for real because the checks on close() depend on the window being visible.
    w->show();
    w->NuevoCmd->click();
    // Closing is refused while editing: the window stays and a box explains why.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("Por el momento no es posible salir, guarde cambios o cancele")});
    w->CancelarCmd->click();
    // One server listed: Regresar makes it current, with no box and the search button untouched.
    busqueda->CmdBuscar->setEnabled(false);
    w->RegresarCMD->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(core::config().ServidoresZ3950, Predeterminado);
    EXPECT_EQ(sesionInterchange().NumResultadosZ3950, 5);
    EXPECT_EQ(busqueda->lblServidor->text(), u("Servidor Z39.50 predeterminado"));
    EXPECT_FALSE(busqueda->CmdBuscar->isEnabled());
    // Only the box of the refused close; Regresar added none.
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
}

TEST_F(VentanaServidoresZ, SentenciaFallidaMuestraSuCajaYSeReleeLaLista)
{
    // The trigger makes each UPDATE of the table fail with P0001, the SQLSTATE of RAISE EXCEPTION.
    // Reading is not affected, so the window opens normally and the failure comes only at Grabar.
    Sql(u("CREATE FUNCTION public.rechazo_config() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
          "'rechazado'; END $f$; CREATE TRIGGER rechazo BEFORE UPDATE ON config_quirva.configuracion FOR EACH ROW "
          "EXECUTE FUNCTION public.rechazo_config()"));
    Abrir();
    w->ModificarCmd->click();
    w->txtDescripcion->setPlainText(u("otra"));
    w->GrabarCMD->click();
    const QStringList textos = dialogosPrueba().Textos();
    ASSERT_EQ(textos.size(), 2) << qPrintable(textos.join('\n'));
    EXPECT_TRUE(textos[0].startsWith(u("Error número \"-2147467259\" ( \"Error: P0001"))) << qPrintable(textos[0]);
    EXPECT_TRUE(textos[0].contains(u("rechazado")));
    EXPECT_TRUE(textos[0].endsWith(u("\") en el Procedimiento \"Command1_Click\" del \"Formulario ConfigurarZ\" en "
                                     "la línea número \"0\"")))
        << qPrintable(textos[0]);
    EXPECT_EQ(textos[1], u("El nombre de servidor \"Servidor Z39.50 predeterminado\" ha sido modificado correctamente "
                           "a \"otra\""));
    // The list comes from the row again, not from the edited fields, so it shows the old
    // description.
    EXPECT_EQ(Lista(), QStringList{u("Servidor Z39.50 predeterminado")});
    EXPECT_EQ(Almacenado(), QVariant(Predeterminado + Sep));
}

TEST_F(VentanaServidoresZ, ConsultaFallidaDejaLaListaVacia)
{
    // With the table renamed, the query at opening fails with 42P01, the SQLSTATE for an undefined
    // table.
    Sql(u("ALTER TABLE config_quirva.configuracion RENAME TO configuracion_aparte"));
    Abrir();
    const QStringList textos = dialogosPrueba().Textos();
    ASSERT_EQ(textos.size(), 1) << qPrintable(textos.join('\n'));
    EXPECT_TRUE(textos[0].startsWith(u("Error número \"-2147467259\" ( \"Error: 42P01"))) << qPrintable(textos[0]);
    EXPECT_TRUE(textos[0].endsWith(u("en el Procedimiento \"CargarValoresBDFn\" del \"Formulario ConfigurarZ\" en la "
                                     "línea número \"0\"")))
        << qPrintable(textos[0]);
    EXPECT_EQ(Lista(), QStringList());
    // No server was loaded, so the combo shows 10, the amount it has before any entry sets it.
    EXPECT_EQ(Campos(), (QStringList{QString(), QString(), QString(), u("10"), QString()}));
    EXPECT_EQ(Estado(), u("001001010"));
    EXPECT_EQ(core::config().ServidoresZ3950, QString());
}

TEST_F(VentanaServidoresZ, ValoresGuardadosRaros)
{
    // A records per page outside the items shows "5"; one that is no number fails where
    // the server is shown; a "<" without ">" fails where the part is read.
    Guardar(u("a:01/x  <a>7") + Sep + u("b:2/y  <b>abc") + Sep + u("c:3/z  <c") + Sep + u("d:4/w  <d>20"));
    Abrir();
    EXPECT_EQ(Lista(), (QStringList{u("a"), u("b"), QString()}));
    EXPECT_EQ(Campos(), (QStringList{u("a"), u("1"), u("x"), u("5"), u("a")}));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              TextoErrorZ3950(5, u("Llamada a procedimiento o argumento no válido"), u("ObtenerDeCadenaFn"),
                                u("ConfigurarZ")));
    dialogosPrueba().Limpiar();
    // Sets 50 first, so that the check can show that a failed amount leaves the combo as it was
    // while the other fields do load.
    w->CbxNumResultados->setCurrentIndex(3);
    w->ListadoServidoresLst->setCurrentIndex(1);
    EXPECT_EQ(Campos(), (QStringList{u("b"), u("2"), u("y"), u("50"), u("b")}));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{TextoErrorZ3950(13, u("No coinciden los tipos"), u("CargarValoresDeServidoresFn"),
                                            u("ConfigurarZ"))});
}

}  // namespace

// A login of each lower level keeps its own server list: the window opens with no row
// (and adds the default), saves a new server and reads it back, with no box.
TEST_F(VentanaServidoresZ, NivelesInferioresGuardanLaLista)
{
    for (const char *grupo : {"q9_usuario1", "q9_usuario2"}) {
        SCOPED_TRACE(grupo);
        Sql(u("DELETE FROM config_quirva.configuracion WHERE descripcion = 'SERVERZ_IP_PORT'"));
        // The last character of the group keeps the names apart: q9tz_1 and q9tz_2.
        const QString login = QStringLiteral("q9tz_") + QString::fromLatin1(grupo).right(1);
        QString error;
        // Stops the test if the login fails, since the checks below would otherwise run without
        // the intended level.
        ASSERT_TRUE(core::conServidor(CrearLogin(login, u("clave-z"), QString::fromLatin1(grupo)), error))
            << qPrintable(error);
        dialogosPrueba().Limpiar();
        Abrir();
        EXPECT_EQ(Filas(), 1);
        w->NuevoCmd->click();
        Llenar("z.biblioteca.mx", "210", "default", 1, "Nivel");
        w->GrabarCMD->click();
        // Only the start is compared, because the default added at opening follows the new server.
        EXPECT_TRUE(Almacenado().toString().startsWith(u("z.biblioteca.mx:210/default  <Nivel>10") + Sep))
            << qPrintable(Almacenado().toString());
        w.reset();
        Abrir();
        EXPECT_EQ(Lista().value(0), u("Nivel"));
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
        // Destroys the window before the next pass deletes the row and changes login.
        w.reset();
    }
}
