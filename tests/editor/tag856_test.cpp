// The electronic-location assistant: the 856 codec, the addresses it stores and the
// dialog's own steps.
#include "editor/tag856.h"
#include "editor/ui/frm_tag856.h"
#include "editor/ui/g1fi_0.h"

#include "core/ui/controles_tema.h"
#include "tests/editor/fixture_editor.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using namespace editor;

// One round trip: entrada is decoded and encoded again, and salida is the text that must result.
// The name becomes part of the test's own name, so it must be unique and hold just letters, digits
// and underscores.
struct Caso856 {
    const char *nombre;
    QString entrada, salida;
};

class Codec856 : public ::testing::TestWithParam<Caso856> {};

// The trip normalizes rather than copies. The encoder writes each subfield on its own CRLF line,
// with the address first, then ^y, ^q and the rest, so text already in that form must come back
// unchanged.
TEST_P(Codec856, IdaYVuelta) { EXPECT_EQ(CodificaTag856(DecodificaTag856(GetParam().entrada)), GetParam().salida); }

// Text before the first address joins that address: "^3Parte^yTexto^ua.mx" becomes ^ua.mx,
// ^yTexto, ^3Parte. Bare text splits at a backslash or a line end, and words after a space turn
// into ^y. A blank address takes its description away with it, so "^u ^yNada^ub.mx" leaves just
// ^ub.mx. A doubled ^^ is a caret of the data and starts no subfield.
INSTANTIATE_TEST_SUITE_P(
    Casos, Codec856,
    ::testing::Values(
        Caso856{"vacio", QString(), QString()},
        Caso856{"dos_direcciones_sueltas", QStringLiteral("a.mx \\ b.mx"), QStringLiteral("^ua.mx\r\n^ub.mx")},
        Caso856{"lineas_sin_codigo", QStringLiteral("a.mx\r\nb.mx"), QStringLiteral("^ua.mx\r\n^ub.mx")},
        Caso856{"palabras_tras_la_direccion", QStringLiteral("^ua.mx Texto completo"),
                QStringLiteral("^ua.mx\r\n^yTexto completo")},
        Caso856{"otros_subcampos_siguen_a_su_liga", QStringLiteral("^ua.mx^zNota^ub.mx^yPortal"),
                QStringLiteral("^ua.mx\r\n^zNota\r\n^ub.mx\r\n^yPortal")},
        Caso856{"una_por_linea", QStringLiteral("^uhttp://a.mx\r\n^yUno\r\n^qPTA\r\n^2http\r\n^uhttp://b.mx\r\n^qtoc"),
                QStringLiteral("^uhttp://a.mx\r\n^yUno\r\n^qPTA\r\n^2http\r\n^uhttp://b.mx\r\n^qtoc")},
        Caso856{"direccion_en_blanco", QStringLiteral("^u ^yNada^ub.mx"), QStringLiteral("^ub.mx")},
        Caso856{"texto_antes_de_la_direccion", QStringLiteral("^3Parte^yTexto^ua.mx"),
                QStringLiteral("^ua.mx\r\n^yTexto\r\n^3Parte")},
        Caso856{"circunflejo_de_los_datos", QStringLiteral("^ua.mx/^^x^yA ^^ B"),
                QStringLiteral("^ua.mx/^^x\r\n^yA ^^ B")}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(Liga856, LaDescripcionEsDeLaDireccionAnterior)
{
    // The first link has no ^y of its own, so its desc must stay empty and not borrow "Portal"
    // from the second. The unhandled ^z is kept whole, code included, in otros, and num counts
    // from 1.
    const QVector<Liga856> l = DecodificaTag856(QStringLiteral("^ua.mx^zNota^ub.mx^yPortal"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].desc, QString());
    EXPECT_EQ(l[0].otros, QStringList{QStringLiteral("^zNota")});
    EXPECT_EQ(l[1].desc, QStringLiteral("Portal"));
    EXPECT_EQ(l[1].num, 2);
}

TEST(Liga856, DireccionesQueGuarda)
{
    // dominio is the search site's domain, empty when there is none. guardada is the returned
    // address that goes into the tag, and vista is the one to open, handed back through the third
    // argument.
    struct Caso {
        QString tecleada, dominio, guardada, vista;
    };
    const Caso casos[] = {
        {QStringLiteral("servidor"), {}, QStringLiteral("http://servidor/"), QStringLiteral("http://servidor/")},
        {QStringLiteral("C:\\tapas\\libro.jpg"),
         {},
         QStringLiteral("C:\\tapas\\libro.jpg"),
         QStringLiteral("file:///C:\\tapas\\libro.jpg")},
        {QStringLiteral("\\\\srv\\x.pdf"),
         {},
         QStringLiteral("\\\\srv\\x.pdf"),
         QStringLiteral("file:///\\\\srv\\x.pdf")},
        {QStringLiteral("https://otro.mx/x"),
         {},
         QStringLiteral("https://otro.mx/x"),
         QStringLiteral("https://otro.mx/x")},
        {QStringLiteral("https://busca.mx/q"), QStringLiteral("busca.mx"), QStringLiteral("https://busca.mx/q/"),
         QStringLiteral("https://busca.mx/q/")},
        {QStringLiteral("https://busca.mx/q"),
         {},
         QStringLiteral("https://busca.mx/q"),
         QStringLiteral("https://busca.mx/q")},
    };
    for (const Caso &c : casos) {
        QString vista;
        EXPECT_EQ(DireccionAgregada(c.tecleada, c.dominio, vista), c.guardada) << c.tecleada.toStdString();
        EXPECT_EQ(vista, c.vista);
    }
    QString elURL;
    // Here the return value and the output argument must agree.
    EXPECT_EQ(DireccionVista(QStringLiteral("servidor.mx"), elURL), QStringLiteral("http://servidor.mx/"));
    EXPECT_EQ(elURL, QStringLiteral("http://servidor.mx/"));
}

class Asistente856 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record of boxes is shared between tests, and a search domain saved by an earlier run
        // would change how addresses are completed. The dialog member is already built at this
        // point, but Form_Load has not run yet.
        dialogosPrueba().Limpiar();
        QSettings().remove(QStringLiteral("Editor/DominioBuscador"));
    }
    ui::frmTag856 d;
    // The text must be in Tag856 before Form_Load, which fills the list from it. The dialog is
    // never executed: the tests call its handlers directly.
    void Cargar(const QString &texto)
    {
        d.Tag856 = texto;
        d.Form_Load();
    }
};

TEST_F(Asistente856, VacioDevuelveVacio)
{
    Cargar(QString());
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 0);
    d.cmdRegresar_Click();
    EXPECT_EQ(d.Tag856, QString());
}

TEST_F(Asistente856, NuevaLigaDePortadaConHostSuelto)
{
    Cargar(QString());
    d.cmdNuevo_Click();
    EXPECT_TRUE(d.OptOtro->isChecked());
    d.txtURL->setText(QStringLiteral("servidor"));
    // The kind is chosen after cmdNuevo_Click, which sets it back to OptOtro. This choice is what
    // gives ^qPTA below.
    d.OptPortada->click();
    d.cmdAgregar_Click();
    ASSERT_EQ(d.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(d.elURL, QStringLiteral("http://servidor/"));
    d.cmdRegresar_Click();
    // An empty description is stored as "_", so the ^y line is present even when nothing was
    // typed.
    EXPECT_EQ(d.Tag856, QStringLiteral("^uhttp://servidor/\r\n^y_\r\n^qPTA"));
}

TEST_F(Asistente856, RutaDeArchivoSeGuardaIgual)
{
    Cargar(QString());
    d.cmdNuevo_Click();
    d.txtURL->setText(QStringLiteral("C:\\tapas\\libro.jpg"));
    d.cmdAgregar_Click();
    d.cmdRegresar_Click();
    // With the kind left at OptOtro the code written is URL.
    EXPECT_EQ(d.Tag856, QStringLiteral("^uC:\\tapas\\libro.jpg\r\n^y_\r\n^qURL"));
}

TEST_F(Asistente856, CambiarUnaLigaPierdeElProtocoloYConservaLoDemas)
{
    Cargar(QStringLiteral("^uhttp://a.mx\r\n^2http\r\n^zNota\r\n^uhttp://b.mx\r\n^qtoc"));
    ASSERT_EQ(d.ListView1->topLevelItemCount(), 2);
    d.ListView1_ItemClick(d.ListView1->topLevelItem(1));
    EXPECT_TRUE(d.OptOtro->isChecked());  // "toc" is no code of its own
    // Modifying works on the selected link, so the first one is selected again after the look at
    // the second.
    d.ListView1_ItemClick(d.ListView1->topLevelItem(0));
    d.cmdModificar_Click();
    EXPECT_EQ(d.cmdAgregar->text(), QStringLiteral("Cambiar"));
    // While a link is being changed the dialog cannot return; cmdAgregar_Click ends the change and
    // restores the button's text.
    EXPECT_FALSE(d.cmdRegresar->isEnabled());
    d.txtDesc->setText(QStringLiteral("Sitio"));
    d.cmdAgregar_Click();
    EXPECT_EQ(d.cmdAgregar->text(), QStringLiteral("Agregar"));
    d.cmdRegresar_Click();
    // The changed link is rebuilt: ^2http goes, ^qURL is added and ^zNota stays. The second link
    // was only selected, so its "toc" survives although the dialog showed it as OptOtro.
    EXPECT_EQ(d.Tag856, QStringLiteral("^uhttp://a.mx\r\n^ySitio\r\n^qURL\r\n^zNota\r\n^uhttp://b.mx\r\n^qtoc"));
}

TEST_F(Asistente856, BorrarPreguntaYModificarEnListaVaciaSuena)
{
    Cargar(QStringLiteral("^ua.mx"));
    d.ListView1_ItemClick(d.ListView1->topLevelItem(0));
    // The answer is queued first because the click asks its question and reads the reply before it
    // returns.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    d.cmdBorrar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Confirmación de borrado")});
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 0);
    // Counted from here, so that a beep from the earlier steps does not matter.
    const int antes = dialogosPrueba().beeps;
    d.cmdModificar_Click();
    EXPECT_EQ(dialogosPrueba().beeps, antes + 1);
    EXPECT_FALSE(d.cmdModificar->isEnabled());
}

class Asistente856Editor : public EditorBD {};

TEST_F(Asistente856Editor, CerrarSinRegresarDejaLaFilaComoEstaba)
{
    Ficha();
    auto w = Abrir(1);
    // The text is deliberately not in the encoder's form: had closing written it back, it would
    // read "^ua.mx", a line end and "^yTexto".
    QString fila = QStringLiteral("^ua.mx Texto");
    QTimer cierre;
    // The timer repeats, so a tick that comes too early does nothing and the next one tries again.
    cierre.setInterval(20);
    // The dialog's load yields while it is shown: closed then, before its exec() loop
    // runs, it would wait hidden. It is closed from inside that loop.
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        for (QWidget *v : QApplication::topLevelWidgets())
            if (v->objectName() == QLatin1String("frmTag856") && v->isVisible()
                && QThread::currentThread()->loopLevel() > 0) {
                // Stopped before closing, so that no later tick acts on the dialog again.
                cierre.stop();
                v->close();
            }
    });
    // Started before the call below, which does not return until the dialog is closed.
    cierre.start();
    w->RecursosDigitales(fila);
    EXPECT_EQ(fila, QStringLiteral("^ua.mx Texto"));
}

}  // namespace
}  // namespace q9::pruebas
