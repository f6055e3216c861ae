// List runs of the label window: "Procesar lista ->" and "Siguientes ->>" over a sheet,
// list files in and out, the list's buttons and the hand-off of a shipment window.
#include "vista_prueba.h"

#include "labels/consultas_etiquetas.h"

#include "core/codificacion.h"
#include "core/vb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q9::labels;
using namespace q9::pruebas;
using Boton = VistaEtiquetas::Boton;
using q9::core::vb::CRLF;

namespace {

// Pads to three digits with zeros, so Num(7) is "N007" and text order matches numeric order up to
// 999.
QString Num(int i) { return QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')); }

}  // namespace

// Fixture for the list tests. ConCopias both inserts the copies and opens the window, so a test
// that drives hoja or vista calls it first; the suggestions test at the end only queries the
// database and skips it.
class ListasEtiquetas : public EtiquetasBD {
protected:
    // GoogleTest builds a fresh fixture for each test and QTemporaryDir deletes its folder on
    // destruction, so files written by one test never reach another.
    QTemporaryDir dir;

    /// Copies N001 … Nn and the window open with the consecutive suggestion off.
    void ConCopias(int n)
    {
        // Builds one multi-row INSERT, with a comma before every tuple but the first. Copy i gets
        // idejemplar 2000 + i, so N040 is 2040, and all of them share idficha 100. n must be at
        // least 1, since VALUES with no tuple is not valid SQL.
        QString valores;
        for (int i = 1; i <= n; ++i)
            valores +=
                QStringLiteral("%1(%2, 100, 12, '%3', 3, 1, '0', 0)").arg(i > 1 ? "," : "").arg(2000 + i).arg(Num(i));
        Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, "
            "volumen, tomo) VALUES "
            + valores);
        AbrirSinConsecutivo();
    }

    // Both ends are included: Entradas(31, 40) has ten entries. It returns an empty list when
    // hasta is below desde.
    static QStringList Entradas(int desde, int hasta)
    {
        QStringList r;
        for (int i = desde; i <= hasta; ++i)
            r << Num(i);
        return r;
    }

    // Takes raw bytes so that the test decides the encoding and line ends. The name is fixed and
    // WriteOnly truncates, so a second call in the same test replaces the first file. The QFile
    // destructor flushes and closes it before the caller uses the path.
    QString Escribir(const QByteArray &bytes)
    {
        const QString ruta = dir.filePath("lista.txt");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
};

TEST_F(ListasEtiquetas, CuarentaEnUnaHojaDeTreinta)
{
    ConCopias(40);
    vista.lista = Entradas(1, 40);
    hoja->cmdLista_Click();
    EXPECT_EQ(Numeros(), Entradas(1, 30));
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Pendientes por procesar"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              "Todavía quedan números de adquisición por pasar a la página de códigos de barras," + CRLF
                  + "después de imprimir la página actual pulse el botón de 'siguientes ->>'" + CRLF
                  + "para continuar con los ejemplares faltantes");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Informacion);
    // Placed numbers leave the front of the list: 40 less the 30 cells of the sheet leaves N031 to
    // N040 for the next run.
    EXPECT_EQ(vista.lista, Entradas(31, 40));
    EXPECT_EQ(vista.lblListStatus, "30 procesados...");
    EXPECT_EQ(hoja->TotalProcesados, 30);
    EXPECT_FALSE(vista.Habilitado(Boton::cmdLista));
    EXPECT_TRUE(vista.Habilitado(Boton::cmdListaSiguientes));
    // Cells count from 0, so 29 is the last of the 30.
    EXPECT_EQ(hoja->CeldaActual, 29);

    dialogosPrueba().Limpiar();
    // One answer for each of the two boxes checked below: the warning that the sheet holds labels,
    // then the question whether to restart it.
    Responder({Respuesta::Si, Respuesta::Si});
    hoja->cmdListaSiguientes_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Página de etiquetas con datos", "Impresión de etiquetas"}));
    EXPECT_EQ(dialogosPrueba().Textos()[1], "¿Desea reiniciar la hoja?");
    // Eleven cells are compared: the ten new numbers and an empty one after them, which shows that
    // the first page's labels were cleared and not just partly overwritten.
    EXPECT_EQ(Numeros().mid(0, 11), Entradas(31, 40) << "");
    EXPECT_TRUE(vista.lista.isEmpty());
    // The count carries over from the first run: 30 + 10 = 40.
    EXPECT_EQ(vista.lblListStatus, "40 procesados...");
    EXPECT_TRUE(vista.Habilitado(Boton::cmdAbrirLista));
    for (Boton b : {Boton::cmdListaSiguientes, Boton::cmdLimpiarLista, Boton::cmdGrabarLista, Boton::cmdLista})
        EXPECT_FALSE(vista.Habilitado(b));

    // The run's last number stays pending: an empty box places it again.
    dialogosPrueba().Limpiar();
    // N040 already sits in cell 9, so placing it again in cell 10 raises the duplicate question,
    // answered with yes.
    Responder({Respuesta::Si});
    vista.txtCB.clear();
    hoja->BtnAgregar_Click();
    EXPECT_EQ(hoja->Celdas[10].NumAdqui, Num(40));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Etiqueta duplicada"}));
}

TEST_F(ListasEtiquetas, DesdeLaCeldaCincoYConEtiquetasPrevias)
{
    ConCopias(40);
    hoja->CeldaActual = 5;
    vista.lista = Entradas(1, 40);
    hoja->cmdLista_Click();
    // Cells 5 to 29 give 25 places, so N001 to N025 fit and the other 15 numbers stay in the list.
    EXPECT_EQ(Numeros().mid(5), Entradas(1, 25));
    EXPECT_EQ(Numeros().mid(0, 5).join(""), "");
    EXPECT_EQ(vista.lista, Entradas(26, 40));

    // A run that meets labels on the sheet skips them and asks to overwrite the last cell.
    hoja->cmdLimpiarHoja_Click();
    dialogosPrueba().Limpiar();
    // N001 is put in cell 28 by hand, then the run starts one cell before it. N002 takes 27, 28 is
    // skipped, N003 takes 29, and N004 finds no free cell, which brings up the overwrite question.
    hoja->CeldaActual = 28;
    vista.txtCB = Num(1);
    hoja->BtnAgregar_Click();
    hoja->CeldaActual = 27;
    vista.lista = Entradas(2, 4);
    Responder({Respuesta::No});
    hoja->cmdLista_Click();
    EXPECT_EQ(Numeros().mid(27), QStringList({Num(2), Num(1), Num(3)}));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({"La posición de la etiqueta ya está ocupada" + CRLF + "¿Desea sobreescribirla?"}));
    // Answering no keeps N003 in the last cell, yet N004 still leaves the list and counts as
    // processed, hence 3.
    EXPECT_TRUE(vista.lista.isEmpty());
    EXPECT_EQ(vista.lblListStatus, "3 procesados...");
}

TEST_F(ListasEtiquetas, ArchivoDeListaSoloConLosConocidos)
{
    ConCopias(2);
    Libro("O'1");
    Libro("ABCDEFGHIJKLMNOPQRS");
    // Covers one edge per line: blanks and a tab around a known number, an unknown number with an
    // inner space, a 20-letter number whose first 19 letters are a known one, that known one, a
    // quote, an unknown number, an empty line, and a last line with no line end.
    const QString ruta = Escribir(QByteArray("  N001\t\r\nA B\r\nABCDEFGHIJKLMNOPQRST\r\nABCDEFGHIJKLMNOPQRS\r\n"
                                             "O'1\r\nDESCONOCIDO\r\n\r\nN002"));
    vista.lista = {"PREVIO"};
    ElegirArchivos({ruta});
    hoja->cmdAbrirLista_Click();
    // Loading appends to what the list already held. PREVIO stays first and is left out of the
    // count, so the label says 4 although the list has five entries.
    EXPECT_EQ(vista.lista, QStringList({"PREVIO", "N001", "ABCDEFGHIJKLMNOPQRS", "O'1", "N002"}));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"Listado cargado con éxito"}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Impresión de etiquetas"}));
    EXPECT_EQ(vista.lblListInfo, "4 ejemplares cargados");
    EXPECT_FALSE(vista.Habilitado(Boton::cmdAbrirLista));
    for (Boton b : {Boton::cmdLimpiarLista, Boton::cmdGrabarLista, Boton::cmdLista})
        EXPECT_TRUE(vista.Habilitado(b));

    // Nothing known; a cancelled dialog; a file that cannot be read.
    dialogosPrueba().Limpiar();
    // The three choices are used up in order, one by each click below.
    ElegirArchivos({Escribir("X1\r\n"), QString(), dir.filePath("no-existe.txt")});
    hoja->cmdAbrirLista_Click();
    hoja->cmdAbrirLista_Click();
    hoja->cmdAbrirLista_Click();
    // Three clicks give only two boxes, because the cancelled dialog ends without a message.
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"No hubo ejemplares", "Cargar listado [Códigos de Barras]"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "No se identificaron ejemplares asociados de este listado");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Exclamacion);
    EXPECT_EQ(vista.lblListInfo, "0 ejemplares cargados");
}

TEST_F(ListasEtiquetas, GuardarListaEscribeLaHoja)
{
    ConCopias(2);
    Libro("AÑO-1");
    const QString ruta = dir.filePath("hoja.txt");
    // An empty sheet writes nothing.
    ElegirArchivos({ruta});
    hoja->cmdGrabarLista_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"No ha agregado ningún ejemplar."}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Guardar lista"}));
    EXPECT_FALSE(QFile::exists(ruta));

    // Labels go in out of order, cell 4 before cell 1, so that the saved file can show it follows
    // cell order and not the order of entry.
    hoja->CeldaActual = 4;
    vista.txtCB = "N002";
    hoja->BtnAgregar_Click();
    hoja->CeldaActual = 1;
    vista.txtCB = "AÑO-1";
    hoja->BtnAgregar_Click();
    Responder({Respuesta::Si});
    vista.txtCB = "N002";
    hoja->BtnAgregar_Click();
    // N001 is only in the list, never on the sheet; its absence from the file proves that the
    // sheet is what gets saved.
    vista.lista = {"N001"};
    dialogosPrueba().Limpiar();
    ElegirArchivos({ruta});
    hoja->cmdGrabarLista_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"Listado grabado con éxito en " + ruta}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({""}));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty cells are left out, a repeated number is written twice, and every line ends in CRLF,
    // the last included. The Ñ must be the single byte D1, not the two bytes of UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("AÑO-1\r\nN002\r\nN002\r\n").replace("Ñ", "\xD1"));
}

TEST_F(ListasEtiquetas, BotonesDeLaLista)
{
    ConCopias(3);
    vista.lista = Entradas(1, 3);
    // The selection counts from 0, so 1 points at N002, the entry deleted below.
    vista.seleccionado = 1;
    hoja->List1_Click();
    EXPECT_TRUE(vista.txtInfo.startsWith("Libro"));
    EXPECT_TRUE(vista.Habilitado(Boton::cmdBorrarSeleccLista));
    hoja->List1_GotFocus();
    EXPECT_TRUE(vista.Habilitado(Boton::cmdGrabarLista));
    hoja->cmdBorrarSeleccLista_Click();
    EXPECT_EQ(vista.lista, QStringList({Num(1), Num(3)}));
    EXPECT_FALSE(vista.Habilitado(Boton::cmdBorrarSeleccLista));
    EXPECT_TRUE(vista.Habilitado(Boton::cmdLimpiarLista));
    // With nothing selected, deleting only beeps and leaves both entries in place.
    vista.seleccionado = -1;
    hoja->cmdBorrarSeleccLista_Click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_EQ(vista.lista.size(), 2);

    hoja->cmdLimpiarLista_Click();
    EXPECT_TRUE(vista.lista.isEmpty());
    EXPECT_TRUE(vista.Habilitado(Boton::cmdAbrirLista));
    for (Boton b : {Boton::cmdGrabarLista, Boton::cmdLista, Boton::cmdLimpiarLista, Boton::cmdBorrarSeleccLista})
        EXPECT_FALSE(vista.Habilitado(b));
    // A click on the emptied list must not enable its buttons again.
    hoja->List1_Click();
    EXPECT_FALSE(vista.Habilitado(Boton::cmdLimpiarLista));
}

TEST_F(ListasEtiquetas, EntregaDeUnaVentanaDeEnvios)
{
    ConCopias(31);
    // The hand-off text is a comma-separated run of numbers in single quotes, such as
    // 'N001','N002'.
    QStringList citados;
    for (const QString &n : Entradas(1, 30))
        citados << "'" + n + "'";
    hoja->ListaNUMADQUIS = citados.join(",");
    // Form_Activate acts on this flag and then lowers it, so the flag has to be raised again
    // before the second hand-off.
    hoja->ProcesarLista = true;
    hoja->Form_Activate();
    EXPECT_FALSE(hoja->ProcesarLista);
    EXPECT_EQ(Numeros(), Entradas(1, 30));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_FALSE(vista.agregarPredeterminado);

    // 31: loaded, nothing placed.
    hoja->cmdLimpiarHoja_Click();
    // One number more than the sheet has cells: the numbers wait in the list until the user
    // presses the list button.
    hoja->ListaNUMADQUIS = citados.join(",") + ",'" + Num(31) + "'";
    hoja->ProcesarLista = true;
    hoja->Form_Activate();
    EXPECT_EQ(vista.lista.size(), 31);
    EXPECT_FALSE(hoja->HayEtiquetas());
    EXPECT_EQ(vista.lblListInfo, "31 registros cargados");
    EXPECT_TRUE(vista.Habilitado(Boton::cmdLista));

    // A trailing comma: an empty entry that only beeps.
    vista.lista.clear();
    // Beeps are compared with a starting count, so earlier ones in this test do not matter.
    const int beeps = dialogosPrueba().beeps;
    EXPECT_TRUE(hoja->ProcesarListaNA("'N001',", true));
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, Num(1));
    EXPECT_EQ(hoja->Celdas[1].NumAdqui, "");
    EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
    EXPECT_FALSE(hoja->ProcesarListaNA("   ", true));
}

TEST_F(ListasEtiquetas, SugerenciasTomanElTextoLiteral)
{
    // Copies registered in a record and not shipped; "%", "_", "\\" and "'" typed are text.
    const QStringList numeros{"50%1", "5001", "A_B1", "AXB1", "O'1", "O1", "X\\1", "XY1"};
    for (const QString &n : numeros)
        Libro(n);
    // Every copy gets a registration date and no shipping date, so only the typed text decides
    // which ones are suggested.
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, fecharegistroenfichadpi) "
        "SELECT idejemplar, no_adqui, '2026-01-05' FROM analisis.ejemplares");
    // The numbers come in pairs that differ where a wildcard or a lost character would show: "50%"
    // read as a pattern would also bring 5001, and "a_b" would bring AXB1. A lone quote matches
    // nothing, since no number begins with it.
    const QList<QPair<QString, QStringList>> casos{
        {"50%", {"50%1"}}, {"a_b", {"A_B1"}}, {"'", {}}, {"o'", {"O'1"}}, {"x\\", {"X\\1"}}, {"5", {"50%1", "5001"}},
    };
    for (const auto &[texto, esperados] : casos) {
        q9::core::Recordset rs = BuscarSugerenciasEtiqueta(texto);
        ASSERT_TRUE(rs.valido()) << qPrintable(texto);
        QStringList vistos;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            vistos << rs.Texto(0);
        EXPECT_EQ(vistos, esperados) << qPrintable(texto);
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}
