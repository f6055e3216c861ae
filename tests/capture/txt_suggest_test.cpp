/*
 * Drives a text box with a suggestion list, with real key events and a PostgreSQL test database.
 * Recordsets from Consulta or BuscaSugerencia go to MuestraSugerencias, which fills the list;
 * Enter or AceptarSugerencia then takes a row as text and id. The logic object's signals are
 * recorded as strings in eventos, in order of emission, so a test can compare whole sequences.
 * Connection tests also change the shared session and connection, which the searches use.
 */
#include "capture/ui/txt_suggest.h"
#include "core/sesion.h"
#include "core/ui/twips.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace q9::capture;
using namespace q9::pruebas;
namespace core = q9::core;

namespace {

class TxtSuggestTest : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        // The base fixture comes first and is torn down last, so the widget lives only while the
        // database fixture is set up.
        BaseDatosPrueba::SetUp();
        caja = std::make_unique<txtSuggest>();
        caja->show();
        caja->activateWindow();
        // Keyboard focus needs an active window. A fatal failure here keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(caja.get()));
        Sugerencias &l = caja->logica();
        // The text arrives by pointer, so it is copied into the event string during the emission.
        QObject::connect(&l, &Sugerencias::DatosCambiados, [this](QString *t, qint32 id) {
            eventos << QStringLiteral("DatosCambiados [%1] %2").arg(*t).arg(id);
        });
        QObject::connect(&l, &Sugerencias::NotificaCoincidencias,
                         [this](bool b) { eventos << QStringLiteral("NotificaCoincidencias %1").arg(b); });
        QObject::connect(&l, &Sugerencias::BuscarSugerencia, [this](const QString &t, int k, int) {
            eventos << QStringLiteral("BuscarSugerencia [%1] %2").arg(t).arg(k);
        });
        QObject::connect(&l, &Sugerencias::Change, [this] { eventos << "Change"; });
    }
    void TearDown() override
    {
        // The handlers capture this and append to eventos, which is declared after caja and so
        // destroyed before it. Resetting here means that a signal emitted during destruction still
        // finds the list alive.
        caja.reset();
        BaseDatosPrueba::TearDown();
    }
    core::Recordset Consulta(const QString &sql)
    {
        long n = 0;
        QString e;
        core::Recordset rs = core::ExecuteSQLrs(sql, n, e);
        // ASSERT macros need a void function, so a failed query is only recorded here and the test
        // goes on with an invalid recordset.
        EXPECT_TRUE(rs.valido()) << qPrintable(e);
        return rs;
    }
    QStringList Solo(const QString &prefijo)
    {
        QStringList r;
        for (const QString &e : eventos)
            if (e.startsWith(prefijo))
                r << e;
        return r;
    }
    std::unique_ptr<txtSuggest> caja;
    QStringList eventos;
};

TEST_F(TxtSuggestTest, EnterConListaVacia)
{
    caja->logica().MostrarSugerencias = true;
    caja->txtEntrada()->setFocus();
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Return);
    // With an empty list, Enter reports empty text and id 0: twice while suggestions are on, once
    // when they are off.
    EXPECT_EQ(Solo("DatosCambiados"), QStringList({"DatosCambiados [] 0", "DatosCambiados [] 0"}));
    eventos.clear();
    caja->logica().MostrarSugerencias = false;
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Return);
    EXPECT_EQ(Solo("DatosCambiados"), QStringList({"DatosCambiados [] 0"}));
}

TEST_F(TxtSuggestTest, ListaOcultaCreceYEnterTomaLaPrimera)
{
    // The cast gives the column a definite text type, and ORDER BY fixes the row order, which
    // UNION ALL alone does not promise.
    core::Recordset rs = Consulta("SELECT 'uno'::text, 1 UNION ALL SELECT 'dos', 2 ORDER BY 2");
    // With false the list is filled but not shown, yet the box still grows from 500 to 1700 twips.
    // The call also closes the recordset, so the caller can't read it afterwards.
    caja->logica().MuestraSugerencias(&rs, false);
    EXPECT_FALSE(caja->pic1()->isVisible());
    EXPECT_EQ(caja->Alto(), 1700);
    EXPECT_EQ(caja->height(), q9::core::tw(1700));
    EXPECT_FALSE(rs.valido());  // closed
    EXPECT_EQ(Solo("Notifica"), QStringList({"NotificaCoincidencias 1"}));
    EXPECT_EQ(caja->List1()->count(), 2);
    caja->txtEntrada()->setFocus();
    // No row has been selected, so Enter falls back to the first one, and the box shrinks to 500
    // again.
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Return);
    EXPECT_EQ(Solo("DatosCambiados"), QStringList({"DatosCambiados [UNO] 1"}));
    EXPECT_EQ(caja->Text(), "UNO");
    EXPECT_EQ(caja->Alto(), 500);

    // Escape hides a shown list; arrows move the selection within bounds.
    core::Recordset rs2 = Consulta("SELECT 'a'::text, 1 UNION ALL SELECT 'b', 2 ORDER BY 2");
    caja->logica().MostrarSugerencias = true;
    caja->logica().MuestraSugerencias(&rs2);
    EXPECT_TRUE(caja->pic1()->isVisible());
    // Up with no selection stays at -1. Three Downs over two rows go 0, 1, 1, because the
    // selection stops at the last row.
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Up);
    EXPECT_EQ(caja->logica().Seleccionado(), -1);
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Down);
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Down);
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Down);
    EXPECT_EQ(caja->logica().Seleccionado(), 1);
    QTest::keyClick(caja->txtEntrada(), Qt::Key_Escape);
    EXPECT_FALSE(caja->pic1()->isVisible());
    EXPECT_EQ(caja->Alto(), 500);
}

TEST_F(TxtSuggestTest, FormatoTextoYTextoDeCatalogo)
{
    // The outer spaces are deliberate: the entry shows the text trimmed, while TextoDeCatalogo and
    // the signal keep them. Format 3 capitalizes each word here.
    core::Recordset rs = Consulta("SELECT ' historia natural '::text, 7");
    caja->logica().FormatoTexto = 3;
    caja->logica().MuestraSugerencias(&rs);
    caja->logica().AceptarSugerencia(true);
    EXPECT_EQ(caja->txtEntrada()->text(), "Historia Natural");
    EXPECT_EQ(caja->logica().TextoDeCatalogo(), " Historia Natural ");
    EXPECT_EQ(caja->logica().IdTextoCatalogo(), "7");
    EXPECT_EQ(Solo("DatosCambiados"), QStringList({"DatosCambiados [ Historia Natural ] 7"}));
    caja->txtEntrada()->setFocus();
    // The cursor goes to the end so that the typed letter is appended. Any such edit breaks the
    // link with the catalog row, so its text and id are both cleared.
    caja->txtEntrada()->end(false);
    QTest::keyClick(caja->txtEntrada(), Qt::Key_S);
    EXPECT_EQ(caja->Text(), "Historia Naturals");
    EXPECT_EQ(caja->logica().TextoDeCatalogo(), "");
    EXPECT_EQ(caja->logica().IdTextoCatalogo(), "");
    // Emptying the text: False, then Change; the list keeps its items.
    eventos.clear();
    caja->setText("");
    EXPECT_EQ(eventos, QStringList({"NotificaCoincidencias 0", "Change"}));
    EXPECT_EQ(caja->List1()->count(), 1);
}

TEST_F(TxtSuggestTest, FilasIlegiblesYTeclas)
{
    // Three cases that must stay distinct: a row with a null id adds no item and emits nothing, a
    // recordset without rows announces no matches, and a null pointer emits nothing.
    core::Recordset nulo = Consulta("SELECT 'x'::text, NULL::integer");
    caja->logica().MuestraSugerencias(&nulo);
    EXPECT_EQ(caja->List1()->count(), 0);
    EXPECT_TRUE(eventos.isEmpty());
    core::Recordset vacio = Consulta("SELECT 'x'::text, 1 WHERE false");
    caja->logica().MuestraSugerencias(&vacio);
    EXPECT_EQ(eventos, QStringList({"NotificaCoincidencias 0"}));
    eventos.clear();
    caja->logica().MuestraSugerencias(nullptr);
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_FALSE(caja->logica().ExistenCoincidencias());

    // A key release asks the host for suggestions; an apostrophe beeps and is typed.
    caja->logica().MostrarSugerencias = true;
    caja->txtEntrada()->setFocus();
    const int beeps = dialogosPrueba().beeps;
    QTest::keyClicks(caja->txtEntrada(), "o'");
    EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
    EXPECT_EQ(caja->Text(), "o'");
    // 79 is Qt::Key_O, the code of the released key. value(0) gives an empty string if no event
    // was recorded, so the check fails without reading past the list.
    EXPECT_EQ(Solo("BuscarSugerencia").value(0), "BuscarSugerencia [o] 79");

    // A width below the minimum is raised: 150 is asked for and 201 is reported.
    caja->setWidth(150);
    EXPECT_EQ(caja->Width(), 201);
}

TEST_F(TxtSuggestTest, SentenciaIncorporadaConTextoHostil)
{
    // The texts hold characters special to SQL literals or patterns: quote, backslash and plus.
    // Six rows contain c++, one of them not at the start, so the limit of five below has something
    // to cut.
    Sql("INSERT INTO catalogos.adquis_autoridades (iddescriptor, descriptor) VALUES "
        "(1, 'O''Brien\\\\ Patrick'), (2, 'C++ moderno'), (3, 'Historia de c++'), (4, 'c++ a'), (5, 'c++ b'), "
        "(6, 'c++ c'), (7, 'c++ d'), (8, 'Zoología')");
    for (const QString &entrada : {QStringLiteral("o'brien\\"), QStringLiteral("c++"), QStringLiteral("zoo")}) {
        ErrorHoja error;
        core::Recordset rs = caja->logica().BuscaSugerencia(entrada, "catalogos.adquis_autoridades", {}, &error);
        ASSERT_TRUE(rs.valido()) << qPrintable(entrada) << qPrintable(core::UltimoSQLSTATE());
        EXPECT_EQ(error.numero, 0);
        EXPECT_LE(rs.RecordCount(), 5);
        EXPECT_GE(rs.RecordCount(), 1) << qPrintable(entrada);
        // Ascending as the server's collation sorts.
        QStringList textos;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            textos << rs.Texto(0);
        long n = 0;
        QString e;
        // The server sorts the same texts again, because a comparison in C++ could order them
        // differently from its collation. They travel as one parameter joined by character 1,
        // which none of them contains.
        core::Recordset orden = core::ExecuteSQLrsParams(
            "SELECT d FROM unnest(string_to_array($1, chr(1))) d ORDER BY 1", {textos.join(QChar(1))}, n, e);
        QStringList esperado;
        for (orden.MoveFirst(); !orden.Eof(); orden.MoveNext())
            esperado << orden.Texto(0);
        EXPECT_EQ(textos, esperado) << qPrintable(entrada);
    }
    // A table name that is not schema.table gives no recordset.
    EXPECT_FALSE(caja->logica().BuscaSugerencia("x", "catalogos.adquis_autoridades; DROP TABLE x", {}).valido());
    EXPECT_FALSE(caja->logica().BuscaSugerencia("x", "adquis_autoridades", {}).valido());
    // A host statement runs as given.
    core::Recordset rs = caja->logica().BuscaSugerencia({}, {},
                                                        "SELECT descriptor, iddescriptor FROM "
                                                        "catalogos.adquis_autoridades WHERE iddescriptor = 8");
    ASSERT_TRUE(rs.valido());
    EXPECT_EQ(rs.Texto(0), "Zoología");
}

TEST_F(TxtSuggestTest, SinConexionNoMuestraLaClave)
{
    // With the shared connection closed, the search has to reconnect from the session string,
    // whose server path can't be reached. The error must therefore describe the attempt while
    // showing the password only as asterisks.
    core::ConexionBD().Cerrar();
    core::sesion().CadenaConexion = "DRIVER={PostgreSQL};SERVER=/nonexistent;PORT=1;DATABASE=x;UID=u;PWD=secreta99;";
    ErrorHoja error;
    EXPECT_FALSE(caja->logica().BuscaSugerencia("x", "catalogos.adquis_autoridades", {}, &error).valido());
    EXPECT_EQ(error.numero, 90001);
    EXPECT_EQ(error.fuente, "BuscaSugerencias");
    EXPECT_TRUE(error.descripcion.startsWith("No se pudo enlazar las referencias: \r\nconnect: "));
    EXPECT_TRUE(error.descripcion.endsWith("desc:No se pudo enlazar las referencias. conexion invalida a la BD"));
    EXPECT_FALSE(error.descripcion.contains("secreta99"));
    EXPECT_TRUE(error.descripcion.contains("***"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());  // the box itself shows nothing

    // A failed activation replaces the earlier message, whether the connection passed is null or
    // closed.
    QString msg = "previo";
    EXPECT_FALSE(caja->logica().ActivarConexion(nullptr, msg));
    EXPECT_EQ(msg, "La conexion esta cerrada");
    EXPECT_FALSE(caja->logica().ActivarConexion(&core::ConexionBD(), msg));
    EXPECT_EQ(msg, "La conexion esta cerrada");
    const QString diag = DiagnosticoActivarConexion("10-S0", &core::ConexionBD(), 5, "x");
    EXPECT_TRUE(diag.contains("[cn_global]: ")) << qPrintable(diag);
    EXPECT_FALSE(diag.contains("secreta99"));

    // Reopened on the session's string, the next search works again.
    core::sesion().CadenaConexion = Servidor().Cadena(NombreBD());
    // Reset so that the earlier 90001 can't be mistaken for the result of this search.
    error = ErrorHoja();
    EXPECT_TRUE(caja->logica().BuscaSugerencia("x", "catalogos.adquis_autoridades", {}, &error).valido());
    EXPECT_EQ(error.numero, 0);
}

TEST_F(TxtSuggestTest, PropiedadesGuardadas)
{
    // Declared before the settings so that it is destroyed after them, and their final flush still
    // finds the directory.
    QTemporaryDir dir;
    QSettings s(dir.filePath("g.conf"), QSettings::IniFormat);
    caja->logica().MostrarSugerencias = true;
    caja->logica().FormatoTexto = 0;
    caja->setLocked(true);
    caja->setText("abc");
    caja->GuardarPropiedades(s, "G1FI_4/txtSuggestFicha");
    s.beginGroup("G1FI_4/txtSuggestFicha");
    // Comparing the whole list also proves that no other key is written. FontType appears although
    // the test never sets it.
    EXPECT_EQ(s.childKeys(), QStringList({"FontType", "FormatoTexto", "Locked", "MostrarSugerencias", "Text"}));
    s.endGroup();
    txtSuggest otra;
    otra.LeerPropiedades(s, "G1FI_4/txtSuggestFicha");
    EXPECT_TRUE(otra.logica().MostrarSugerencias);
    EXPECT_EQ(otra.logica().FormatoTexto, 0);
    EXPECT_TRUE(otra.logica().Locked);
    EXPECT_EQ(otra.Text(), "abc");
    // Values only: the entry keeps its text and lock.
    EXPECT_EQ(otra.txtEntrada()->text(), "");
    EXPECT_FALSE(otra.txtEntrada()->isReadOnly());
}

TEST_F(TxtSuggestTest, ActivarConexionAbiertaNoTomaNada)
{
    QString msg = "previo";
    // Null is accepted while the shared connection is open, and success leaves the message as it
    // was.
    EXPECT_TRUE(caja->logica().ActivarConexion(nullptr, msg));
    EXPECT_EQ(msg, "previo");
}

}  // namespace
