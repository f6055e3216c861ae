// The label sheet: the placing's texts, placing a copy with its questions, selection,
// resizing (the counts' refusal), clearing and the entry box's Enter.
#include "vista_prueba.h"

#include "core/vb.h"

#include <gtest/gtest.h>

using namespace q9::labels;
using namespace q9::pruebas;
using Boton = VistaEtiquetas::Boton;
using Texto = VistaEtiquetas::Texto;
using Casilla = VistaEtiquetas::Casilla;
using q9::core::vb::CRLF;

// The last run of digits goes up by one and keeps its width: "ABC-0099" gives "ABC-0100". A run
// with only nines wraps instead of growing ("A9" gives "A0"), and a text that does not end in a
// digit comes back unchanged. "0999" can become "1000" because its leading zero leaves room.
TEST(TextosEtiqueta, Consecutivo)
{
    // The 20-digit case lies beyond what a signed 64-bit integer or a double holds exactly, so a
    // conversion to either would lose its last digits.
    const QList<QPair<QString, QString>> casos{
        {"000123", "000124"},
        {"0999", "1000"},
        {"999", "000"},
        {"99", "00"},
        {"ABC-0099", "ABC-0100"},
        {"2019-0999", "2019-1000"},
        {"12A", "12A"},
        {"", ""},
        {"A9", "A0"},
        {"X-", "X-"},
        // Numbers with blanks or a point by their value; digits alone keep every digit.
        {" 12", "013"},
        {"1.5", "2.5"},
        {"12345678901234567899", "12345678901234567900"},
    };
    for (const auto &[t, esperado] : casos)
        EXPECT_EQ(SiguienteConsecutivo(t), esperado) << qPrintable(t);
}

TEST(TextosEtiqueta, DetalleCortoYClasificacion)
{
    // Kind 15 is described by year, volume and number, and a part that is zero is left out. The
    // next case passes copy 2, volume "5" and tome 1 as well, and none of them reaches the text.
    EXPECT_EQ(TextoDetalle(15, 2004, 12, 3, 0, "0", 0), "Año 2004 V.12 No.3");
    EXPECT_EQ(TextoDetalle(15, 0, 0, 7, 2, "5", 1), "No.7");
    EXPECT_EQ(TextoDetalle(1, 0, 0, 0, 2, "1", 3), "Ej.2 V.1 T.3");
    EXPECT_EQ(TextoDetalle(1, 0, 0, 0, 1, "0", 0), "Ej.1");
    // Only "0" leaves the volume out.
    EXPECT_EQ(TextoDetalle(1, 0, 0, 0, 1, "", 0), "Ej.1 V.");

    // With no short name the text is made from the full one: "BIBLIOTECA DE " is dropped and the
    // second word is cut to its initial. "BIBLIOTECA CENTRAL" lacks the "DE", so its first word
    // stays.
    EXPECT_EQ(TextoCorto("", "BIBLIOTECA DE CIENCIAS SOCIALES"), "CIENCIAS S.");
    EXPECT_EQ(TextoCorto("", "BIBLIOTECA CENTRAL"), "BIBLIOTECA C.");
    EXPECT_EQ(TextoCorto("", "HEMEROTECAXYZ"), "HEMEROTECAXYZ");
    // The first word alone already has 13 characters, as many as "BIBLIOTECA C.", so no initial is
    // added after it.
    EXPECT_EQ(TextoCorto("", "ABCDEFGHIJKLM NOP"), "ABCDEFGHIJKLM");
    EXPECT_EQ(TextoCorto("CEN", "Central"), "CEN");

    // Each replacement is one pass: three blanks leave two.
    EXPECT_EQ(LimpiaClasificacion("QA76/R3\\2004 ^bX^bY\r\nZ"), "QA76 R3 2004 X Y Z");
    EXPECT_EQ(LimpiaClasificacion("A   B"), "A  B");
    // The empty second part is skipped together with its line break, so no blank line appears
    // between "T" and "I".
    EXPECT_EQ(TextoInformacion("T", "", "I", "C"), "T" + CRLF + "I" + CRLF + "C");
}

// Adds nothing to EtiquetasBD; it gives these tests a suite name of their own.
class HojaEtiquetas : public EtiquetasBD {};

TEST_F(HojaEtiquetas, ColocaConDetalleCortoYConsecutivo)
{
    // Copy 2, volume "1" and tome 3 come back below as "Ej.2 V.1 T.3".
    Libro("000123", 3, 2, "1", 3);
    Revista("R-0999", 2004, 12, 3);
    Abrir();
    ASSERT_TRUE(hoja->HojaLista);
    EXPECT_EQ(vista.bibliotecas.first(), qMakePair(QStringLiteral("Cualquier biblioteca"), -1));
    EXPECT_TRUE(vista.bibliotecas.contains(qMakePair(QStringLiteral("5 - Central"), 5)));
    // Three columns of 132 pixels fill the 396. Ten rows of 49 use 490 of the 495 pixels of
    // height, so 5 are left over at the bottom.
    EXPECT_EQ(hoja->AnchoVista, 396);
    EXPECT_EQ(hoja->AltoVista, 495);

    Agregar("000123");
    // The reference is valid only while Celdas keeps its storage, so it is not read again after
    // the next placing.
    const CeldaEtiqueta &c0 = hoja->Celdas[0];
    EXPECT_EQ(c0.NumAdqui, "000123");
    EXPECT_EQ(c0.Detalle, "Ej.2 V.1 T.3");
    // The cell holds both names: the shortened one, as TextoCorto builds it, and the full one in
    // NomBiblioteca.
    EXPECT_EQ(c0.Biblioteca, "CIENCIAS S.");
    EXPECT_EQ(c0.NomBiblioteca, "BIBLIOTECA DE CIENCIAS SOCIALES");
    EXPECT_EQ(c0.Clasificacion, "QA76 R3 2004");
    EXPECT_EQ(c0.Estilo, 4);
    EXPECT_EQ(vista.txtInfo, "Libro" + CRLF + "Autor" + CRLF + "970-1" + CRLF + "QA76 R3 2004");
    // A placing moves the current cell on to the next empty one, and with chkConsecutivo marked
    // the box proposes the number that follows the typed one.
    EXPECT_EQ(hoja->CeldaActual, 1);
    EXPECT_EQ(vista.txtCB, "000124");
    // The marker surrounds cell 1: it starts 2 pixels inside the cell's corner (132, 0) and
    // measures one pixel less than the 132 × 49 cell each way.
    EXPECT_EQ(vista.shape1, QVector<int>({132 + 2, 2, 131, 48}));
    EXPECT_TRUE(vista.Habilitado(Boton::BtnAgregar));
    EXPECT_TRUE(vista.Habilitado(Boton::cmdGrabarLista));

    // Without the consecutive suggestion the box keeps the typed text; with no style the
    // cell keeps its former one.
    vista.marcadas.remove(Casilla::chkConsecutivo);
    // A chosen option n is stored as style n + 1; -1 means none is chosen. Cell 1 was never
    // filled, so its former style is 0.
    vista.estilo = -1;
    Agregar("r-0999");
    // The number comes from the record found, not from the box: "r-0999" was typed and "R-0999" is
    // stored.
    EXPECT_EQ(hoja->Celdas[1].NumAdqui, "R-0999");
    EXPECT_EQ(hoja->Celdas[1].Detalle, "Año 2004 V.12 No.3");
    EXPECT_EQ(hoja->Celdas[1].Biblioteca, "CEN");
    EXPECT_EQ(hoja->Celdas[1].Estilo, 0);
    EXPECT_EQ(vista.txtCB, "r-0999");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(HojaEtiquetas, PrefijoColocaOtraCopiaYNoEncontradoSoloAvisa)
{
    Libro("12345");
    Libro("777");
    Abrir();
    // The look-up finds by prefix: the cell holds the copy found.
    Agregar("123");
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "12345");

    // `clas` is the classification chosen in the view and `texto` the name the notice must give
    // it; -1, no choice, is reported as "LC".
    struct Caso {
        int clas;
        QString texto;
    };
    for (const Caso &c : {Caso{-1, "LC"}, Caso{1, "DEWEY"}, Caso{2, "LOCAL"}}) {
        vista.clas = c.clas;
        // The counter runs on through the cases, so only the difference shows that this look-up
        // beeped once.
        const int beeps = dialogosPrueba().beeps;
        Agregar("ZZ9");
        EXPECT_EQ(dialogosPrueba().beeps, beeps + 1);
        EXPECT_EQ(vista.txtInfo, " * Ejemplar no encontrado con clasificación " + c.texto + " * " + CRLF);
        // The suggestion advances even when nothing was found, here wrapping from 9 to 0.
        EXPECT_EQ(vista.txtCB, "ZZ0");
    }
    // Of the 30 cells only cell 0 is filled, so the three failed look-ups placed nothing.
    EXPECT_EQ(Numeros().count(""), 29);
    // A library filter that the copy is not in finds nothing.
    vista.biblioteca = 5;
    Agregar("777");
    EXPECT_EQ(hoja->Celdas[1].NumAdqui, "");
    // An empty box places nothing and asks nothing.
    vista.txtInfo = "previo";
    Agregar("  ");
    // "previo" is a marker: a look-up would have replaced it with the copy's data or the not-found
    // notice.
    EXPECT_EQ(vista.txtInfo, "previo");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("|"));
}

// The questions come in a fixed order: first whether an occupied cell may be overwritten, then the
// look-up, then whether a number already on the sheet may be repeated. A No at either question
// leaves the cells as they were.
TEST_F(HojaEtiquetas, PreguntasDeDuplicadoYSobreescritura)
{
    Libro("A-1");
    Libro("A-2");
    Abrir();
    Agregar("A-1");
    // The same number again: declined, then accepted.
    Responder({Respuesta::No});
    Agregar("A-1");
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              "El número de adquisición (A-1) ya se encuentra en la hoja" + CRLF + "¿Desea duplicarlo?");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Etiqueta duplicada");
    EXPECT_EQ(dialogosPrueba().cajas[0].botones, Botones::SiNo);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Pregunta);
    EXPECT_EQ(hoja->Celdas[1].NumAdqui, "");
    Responder({Respuesta::Si});
    Agregar("A-1");
    EXPECT_EQ(Numeros().mid(0, 2), QStringList({"A-1", "A-1"}));

    // An occupied cell: the overwrite question before any look-up.
    dialogosPrueba().Limpiar();
    // The point (10, 10) lies in cell 0, which already holds "A-1", so the next placing meets an
    // occupied cell.
    hoja->PctEstruct_MouseUp(10, 10);
    EXPECT_EQ(hoja->CeldaActual, 0);
    Responder({Respuesta::No});
    Agregar("NADA");
    ASSERT_EQ(dialogosPrueba().Textos(),
              QStringList({"La posición de la etiqueta ya está ocupada" + CRLF + "¿Desea sobreescribirla?"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Etiqueta duplicada");
    // "NADA" is not among the copies, so a look-up would have beeped. No beep shows that the
    // refusal ended the placing first.
    EXPECT_EQ(dialogosPrueba().beeps, 0);
    Responder({Respuesta::Si});
    // One answer is enough: "A-2" is not yet on the sheet, so no duplicate question follows the
    // overwrite one.
    Agregar("A-2");
    EXPECT_EQ(Numeros().mid(0, 3), QStringList({"A-2", "A-1", ""}));
    // Placed into cell 0, the current cell moves to the first empty one after it.
    EXPECT_EQ(hoja->CeldaActual, 2);
}

TEST_F(HojaEtiquetas, SeleccionConRatonYTeclas)
{
    Libro("A-1");
    Abrir();
    // Cells of 132 × 49 pixels.
    struct Caso {
        double x, y;
        int celda;
    };
    // Right of the last full cell width: the first cell of the next row; outside the
    // sheet: the current cell stays.
    for (const Caso &c : {Caso{140, 60, 4}, Caso{397, 10, 3}, Caso{10, 480, 27}, Caso{131.4, 48.4, 0},
                          Caso{131.5, 10, 1}, Caso{10, 900, 1}}) {
        // The coordinates are rounded, then divided by the cell size: 140, 60 is column 1, row 1,
        // so 1 × 3 + 1 = 4. 131.4 rounds to 131 and stays in column 0, while 131.5 becomes 132,
        // column 1. The last case expects 1 because y = 900 gives an index past 29 and the case
        // before it had selected cell 1.
        hoja->PctEstruct_MouseUp(c.x, c.y);
        EXPECT_EQ(hoja->CeldaActual, c.celda) << c.x << "," << c.y;
    }
    EXPECT_EQ(vista.txtInfo, " * No encontrado * " + CRLF);

    // `desde` is the current cell before the key and `hasta` the one expected after it. Codes 37
    // and 39 move one cell back or forward, also across a row's end (3 to 2); 38 and 40 move one
    // row of three cells. A move that would leave 0 to 29 is ignored, as with 40 from cell 27,
    // which would reach 30.
    struct Tecla {
        int codigo, desde, hasta;
    };
    for (const Tecla &t : {Tecla{37, 3, 2}, Tecla{37, 0, 0}, Tecla{39, 2, 3}, Tecla{39, 29, 29}, Tecla{38, 4, 1},
                           Tecla{38, 2, 2}, Tecla{40, 26, 29}, Tecla{40, 27, 27}}) {
        hoja->CeldaActual = qint16(t.desde);
        hoja->PctEstruct_KeyDown(t.codigo);
        EXPECT_EQ(hoja->CeldaActual, t.hasta) << t.codigo << " " << t.desde;
    }

    // Delete asks only for a label; No keeps it.
    hoja->CeldaActual = 0;
    hoja->PctEstruct_KeyDown(46);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    Agregar("A-1");
    // Placing moved the current cell on to 1, so it must be set back for Delete to meet the label.
    hoja->CeldaActual = 0;
    Responder({Respuesta::No, Respuesta::Si});
    hoja->PctEstruct_KeyDown(46);
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "A-1");
    // The refused deletion still renews the text, and here the classification keeps its slash,
    // while the text shown on placing has "QA76 R3 2004".
    EXPECT_EQ(vista.txtInfo, "Libro" + CRLF + "Autor" + CRLF + "970-1" + CRLF + "QA76 R3/2004");
    hoja->PctEstruct_KeyDown(46);
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "");
    // The style goes back to 0 with the number, so a later placing without a style does not
    // inherit the deleted label's.
    EXPECT_EQ(hoja->Celdas[0].Estilo, 0);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Borrar", "Borrar"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Ninguno);
}

TEST_F(HojaEtiquetas, CuentasInvalidasSeRechazan)
{
    Abrir();
    // Each pair breaks one rule: a zero, a text with no leading number (which counts as zero),
    // 0.4, which rounds to zero, or a product above 32767. 200 × 200 gives 40000, and 32768 × 1 is
    // one too many.
    const QList<QPair<QString, QString>> malas{{"0", "10"},    {"3", "abc"}, {"", "10"},
                                               {"200", "200"}, {"3", "0.4"}, {"32768", "1"}};
    for (const auto &[c, r] : malas) {
        dialogosPrueba().Limpiar();
        vista.textos[Texto::Cols1] = c;
        vista.textos[Texto::Fils1] = r;
        vista.panelConfigurarVisible = true;
        hoja->Aplicar_ColsReng_Click();
        ASSERT_EQ(dialogosPrueba().Textos(),
                  QStringList({"Los renglones y columnas deben ser números enteros mayores que cero (máximo 32767 "
                               "etiquetas por hoja)."}))
            << qPrintable(c + " x " + r);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Impresión de etiquetas");
        // A refusal writes the counts in force back into the boxes and leaves the panel open for
        // another try.
        EXPECT_EQ(vista.textos[Texto::Cols1], "3");
        EXPECT_EQ(vista.textos[Texto::Fils1], "10");
        EXPECT_EQ(hoja->NumCeldas(), 30);
        EXPECT_TRUE(vista.panelConfigurarVisible);
    }
    // Leading numbers, their absolute value, rounded.
    vista.textos[Texto::Cols1] = "-4";
    vista.textos[Texto::Fils1] = "2.6";
    hoja->Aplicar_ColsReng_Click();
    // "-4" loses its sign and "2.6" rounds up to 3, hence 4 × 3 = 12 cells.
    EXPECT_EQ(hoja->NumColumnas, 4);
    EXPECT_EQ(hoja->NumRenglones, 3);
    EXPECT_EQ(hoja->NumCeldas(), 12);
    EXPECT_FALSE(vista.panelConfigurarVisible);
}

TEST_F(HojaEtiquetas, ReducirPreguntaSoloSiPierdeEtiquetas)
{
    Libro("A-1");
    Libro("A-2");
    Abrir();
    Agregar("A-1");
    // Cell 3 starts the second row of the 3-column sheet, so its place changes with the column
    // count while its index does not.
    hoja->CeldaActual = 3;
    Agregar("A-2");
    // 3 → 4 columns: cell 3 keeps its index.
    vista.textos[Texto::Cols1] = "4";
    hoja->Aplicar_ColsReng_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(hoja->Celdas[3].NumAdqui, "A-2");
    EXPECT_EQ(hoja->NumCeldas(), 40);
    // Applying new counts returns the current cell to the first one; it was 4 after the second
    // placing.
    EXPECT_EQ(hoja->CeldaActual, 0);

    // 4 × 1 keeps both; 3 × 1 would drop cell 3: Cancel puts the counts back.
    vista.textos[Texto::Fils1] = "1";
    // The sheet shrinks from 40 cells to 4, but both labels sit at indexes 0 and 3, so nothing is
    // lost and nothing is asked.
    hoja->Aplicar_ColsReng_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    vista.textos[Texto::Cols1] = "3";
    Responder({Respuesta::Cancelar});
    hoja->Aplicar_ColsReng_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"¿Está seguro?"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Este proceso eliminará algunas de las etiquetas de la página");
    EXPECT_EQ(vista.textos[Texto::Cols1], "4");
    EXPECT_EQ(vista.textos[Texto::Fils1], "1");
    EXPECT_EQ(hoja->NumCeldas(), 4);
    vista.textos[Texto::Cols1] = "3";
    hoja->Aplicar_ColsReng_Click();
    EXPECT_EQ(Numeros(), QStringList({"A-1", "", ""}));
}

TEST_F(HojaEtiquetas, LimpiarHoja)
{
    Libro("A-1");
    Abrir();
    // An empty sheet is cleared without a question.
    hoja->cmdLimpiarHoja_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    Agregar("A-1");
    Responder({Respuesta::No});
    hoja->cmdLimpiarHoja_Click();
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "A-1");
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Impresión de etiquetas"}));
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"¿Desea reiniciar la hoja?"}));
    // The queued No was used up by the press before; with none left the question counts as
    // accepted.
    hoja->cmdLimpiarHoja_Click();
    EXPECT_FALSE(hoja->HayEtiquetas());
    EXPECT_EQ(hoja->CeldaActual, 0);
    EXPECT_EQ(vista.txtInfo, "");
    EXPECT_FALSE(vista.Habilitado(Boton::cmdGrabarLista));
}

TEST_F(HojaEtiquetas, EnterDelCuadroDeEntrada)
{
    Libro("A-1");
    Libro("B-1");
    AbrirSinConsecutivo();
    // An accepted suggestion places at once.
    vista.txtCB = "A-1";
    // The argument is the accepted suggestion. It is remembered, and the next call compares its
    // own argument with it.
    hoja->TxtCB_DatosCambiados("A-1");
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "A-1");
    EXPECT_FALSE(hoja->AgregarConEnter);
    // Enter with no suggestion after an accepted one: the text differs ("") and places.
    vista.txtCB = "B-1";
    hoja->TxtCB_DatosCambiados("");
    EXPECT_EQ(hoja->Celdas[1].NumAdqui, "B-1");
    // Again with no suggestion: only arms Enter; the key press then places.
    hoja->TxtCB_KeyPress(13);
    // The key press just before found Enter not armed and placed nothing. This second empty
    // suggestion equals the remembered one, so it only arms Enter, and the current cell is still
    // 2.
    hoja->TxtCB_DatosCambiados("");
    EXPECT_EQ(hoja->CeldaActual, 2);
    EXPECT_TRUE(hoja->AgregarConEnter);
    EXPECT_FALSE(vista.agregarPredeterminado);
    hoja->TxtCB_KeyPress(32);
    EXPECT_EQ(hoja->Celdas[2].NumAdqui, "");
    // "B-1" is already in cell 1, so the placing by Enter has to get past the duplicate question.
    Responder({Respuesta::Si});
    hoja->TxtCB_KeyPress(13);
    EXPECT_EQ(Numeros().mid(0, 3), QStringList({"A-1", "B-1", "B-1"}));
}

TEST_F(HojaEtiquetas, SiguienteNumero)
{
    Libro("A-1");
    Libro("A-2");
    AbrirSinConsecutivo();
    vista.txtCB = "A-1";
    hoja->cmdSiguiente_Click();
    // The search takes the next number held in the database after the one in the box, and the copy
    // found is placed at once. After "A-2" there is none, so the box is emptied and a message
    // shown.
    EXPECT_EQ(hoja->Celdas[0].NumAdqui, "A-2");
    EXPECT_EQ(vista.txtCB, "A-2");
    hoja->cmdSiguiente_Click();
    EXPECT_EQ(vista.txtInfo, " * No encontrado * " + CRLF);
    EXPECT_EQ(vista.txtCB, "");
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"No hay más números de adquisición disponibles"}));
    EXPECT_EQ(Numeros().count(""), 29);
}

TEST_F(HojaEtiquetas, CargaQueSeDetieneDejaLaHojaInerte)
{
    Libro("A-1");
    // Without this table the library list cannot be read, which makes the loading stop.
    Sql("ALTER TABLE catalogos.bibliotecas RENAME TO bibliotecas_fuera");
    Abrir();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // Only the start and end of the message are fixed; the error's own text stands between them.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith("Ocurrió el error :"))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith("-->"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Impresión de etiquetas");
    EXPECT_FALSE(hoja->HojaLista);
    for (Boton b : {Boton::BtnAgregar, Boton::cmdSiguiente, Boton::cmdAbrirLista, Boton::cmdLista, Boton::BtnImprimir})
        EXPECT_FALSE(vista.Habilitado(b));
    // The handlers are called directly, past the disabled buttons, so each must itself do nothing
    // on a sheet that has no cells. The box count below stays at 1, the loading error.
    Agregar("A-1");
    hoja->PctEstruct_MouseUp(10, 10);
    hoja->PctEstruct_KeyDown(46);
    hoja->BtnImprimir_Click();
    hoja->cmdLista_Click();
    EXPECT_EQ(hoja->NumCeldas(), 0);
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
}
