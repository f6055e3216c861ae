// Printing the sheet on a recording printer (Letter, 0.125-inch margins: 11880 twips of
// printable width): the stamp, the borders, the boxes handed to the styles, the questions
// and the failures that discard the job.
#include "vista_prueba.h"

#include <gtest/gtest.h>

using namespace q9::labels;
using namespace q9::pruebas;
using Casilla = VistaEtiquetas::Casilla;
using Tipo = SuperficieGrabadora::Tipo;

// Opens a sheet with two known copies and no consecutive suggestion, so that each test only has to
// fill cells, press print and read what the recording surface kept.
class ImpresionEtiquetas : public EtiquetasBD {
protected:
    void SetUp() override
    {
        EtiquetasBD::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the lines below would go on with a fixture that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        Libro("A-1");
        Libro("A-2");
        AbrirSinConsecutivo();
    }

    /// Places `num` in `celda` with style option `opcion`.
    void Colocar(int celda, const QString &num, int opcion = 3)
    {
        // Agregar places into the current cell with the view's chosen style, so both are set
        // first. The option counts from 0: the default 3 gives style 4.
        hoja->CeldaActual = qint16(celda);
        vista.estilo = opcion;
        Agregar(num);
    }

    // Returns the unfilled boxes of one colour in drawing order; filled boxes, such as bars, are
    // left out. It dereferences `vista.trabajo`, so a job must exist before it is called.
    QVector<SuperficieGrabadora::Trazo> Contornos(quint32 color) const
    {
        QVector<SuperficieGrabadora::Trazo> r;
        for (const auto &t : vista.trabajo->Cajas())
            if (!t.relleno && t.color == color)
                r << t;
        return r;
    }
};

TEST_F(ImpresionEtiquetas, EstampaBordesYCajas)
{
    Colocar(0, "A-1");
    Colocar(2, "A-2");
    vista.marcadas.insert(Casilla::chkFranjaSuperior);
    dialogosPrueba().Limpiar();
    // The fixed clock makes the stamp's text predictable; its format stops at the minutes, so the
    // 30 seconds do not show.
    dialogosPrueba().ahoraFijo = QDateTime(QDate(2026, 3, 9), QTime(8, 5, 30));
    hoja->BtnImprimir_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir", "Aviso"}));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({"¿Esta lista su impresora?", "Los datos de impresión han sido enviados a su impresora"}));
    EXPECT_EQ(dialogosPrueba().cajas[0].botones, Botones::AceptarCancelar);
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Informacion);
    SuperficieGrabadora &p = *vista.trabajo;
    EXPECT_TRUE(p.terminado);
    EXPECT_FALSE(p.descartado);

    // The stamp first, in Tahoma 8 not bold.
    ASSERT_FALSE(p.trazos.isEmpty());
    const auto &estampa = p.trazos.first();
    EXPECT_EQ(estampa.tipo, Tipo::Texto);
    EXPECT_EQ(estampa.texto, "Impreso con QUIRVA9 - 09/03/2026 08:05");
    EXPECT_EQ(estampa.x1, 4254);
    EXPECT_EQ(estampa.y1, 374);
    EXPECT_EQ(estampa.fuente, "Tahoma");
    EXPECT_EQ(estampa.tamano, 8);
    EXPECT_FALSE(estampa.negrita);

    // The page border, then each label's border in dark blue.
    const auto pagina = Contornos(RGB(0, 0, 0));
    // The default margins explain the expected box, read as millimetres: 11 × 1440 / 25.4 is about
    // 624 twips at the top, and 5.6 is about 317, which leaves 11880 − 317 = 11563 on the right.
    ASSERT_EQ(pagina.size(), 1);
    EXPECT_EQ(QVector<double>({pagina[0].x1, pagina[0].y1, pagina[0].x2, pagina[0].y2}),
              QVector<double>({0, 624, 11563, 15480}));
    const auto bordes = Contornos(RGB(0, 0, 128));
    // Only the two filled cells get a border; the 28 empty ones are passed over.
    ASSERT_EQ(bordes.size(), 2);
    // Ten rows share the height below the top margin: 14856 / 10 gives 1485 in integer division.
    const int alto = (15480 - 624) / 10;
    EXPECT_EQ(QVector<double>({bordes[0].x1, bordes[0].y1, bordes[0].x2, bordes[0].y2}),
              QVector<double>({0, 624, 3674, 624 + alto}));
    // Cell 2 starts two columns on: 7913 / 2 is about 3957 twips a column, 3674 of label and some
    // 283 of gap.
    EXPECT_EQ(QVector<double>({bordes[1].x1, bordes[1].x2}), QVector<double>({7913, 11586}));
}

TEST_F(ImpresionEtiquetas, SinEstampaNiBordes)
{
    Colocar(4, "A-1");
    vista.marcadas.remove(Casilla::chkBordes);
    vista.marcadas.remove(Casilla::chkBordePagina);
    hoja->BtnImprimir_Click();
    ASSERT_TRUE(vista.trabajo);
    EXPECT_TRUE(Contornos(RGB(0, 0, 0)).isEmpty());
    EXPECT_TRUE(Contornos(RGB(0, 0, 128)).isEmpty());
    EXPECT_FALSE(vista.trabajo->Textos().contains("Impreso con QUIRVA9 - 09/03/2026 08:05"));
    EXPECT_TRUE(vista.trabajo->terminado);
}

TEST_F(ImpresionEtiquetas, HojaVaciaYCancelar)
{
    dialogosPrueba().Limpiar();
    // The empty sheet is reported before the question about the printer, and no job is opened.
    hoja->BtnImprimir_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList({"No hay ninguna etiqueta a imprimir"}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"La hoja está vacía"}));
    EXPECT_EQ(vista.trabajos, 0);

    Colocar(0, "A-1");
    dialogosPrueba().Limpiar();
    Responder({Respuesta::Cancelar});
    hoja->BtnImprimir_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir"}));
    EXPECT_EQ(vista.trabajos, 0);

    // A PDF target whose file dialog is cancelled: nothing printed, nothing more said.
    dialogosPrueba().Limpiar();
    // The question is accepted here and the cancelling happens while the job is being opened,
    // which is not treated as an error.
    vista.cancelarAlAbrir = true;
    hoja->BtnImprimir_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir"}));
    EXPECT_EQ(vista.trabajos, 0);
}

TEST_F(ImpresionEtiquetas, FallosDescartanElTrabajo)
{
    Colocar(0, "A-1");
    struct Caso {
        // `alAbrir` makes opening the job fail and `alTerminar` its ending; `mensaje` is the text
        // the error box must show.
        QString alAbrir, alTerminar, mensaje;
    };
    for (const Caso &c : {Caso{"Sin impresora", "", "Sin impresora"}, Caso{"", "Papel atascado", "Papel atascado"}}) {
        dialogosPrueba().Limpiar();
        // Drops the job of the case before, so that the check below cannot look at an old one.
        vista.trabajo.reset();
        vista.errorAlAbrir = c.alAbrir;
        vista.errorAlTerminar = c.alTerminar;
        hoja->BtnImprimir_Click();
        ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir", "Error de impresión"})) << qPrintable(c.mensaje);
        EXPECT_EQ(dialogosPrueba().cajas[1].texto, c.mensaje);
        EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Critico);
        // A failure on opening may leave no job; one on ending leaves a job that must have been
        // discarded.
        if (vista.trabajo) {
            EXPECT_TRUE(vista.trabajo->descartado);
        }
    }
}

TEST_F(ImpresionEtiquetas, EstilosRecibenSusCajas)
{
    // Style 7 draws its bars from 1/24 to 23/24 across and 1/24 to 16/24 down of the box
    // the page gives it: cell 0's box 198–3476 × 822–1911, cell 2's 8111–11388.
    Colocar(0, "A-1", 6);
    Colocar(2, "A-2", 6);
    hoja->BtnImprimir_Click();
    ASSERT_TRUE(vista.trabajo);
    // Takes the first black bar of each label. 7000 lies between cell 0's right edge (3476) and
    // cell 2's left one (8111), so the second bar kept belongs to cell 2.
    QVector<SuperficieGrabadora::Trazo> primeras;
    for (const auto &t : vista.trabajo->Cajas())
        if (t.relleno && t.color == RGB(0, 0, 0) && (primeras.isEmpty() || (primeras.size() == 1 && t.x1 > 7000)))
            primeras << t;
    ASSERT_EQ(primeras.size(), 2);
    // Cell 0's box is 3278 wide, so 198 + 3278 / 24 rounds to 335. Its height is 1089: 822 + 1089
    // / 24 gives 867 and 822 + 1089 × 16 / 24 gives 1548.
    EXPECT_EQ(QVector<double>({primeras[0].x1, primeras[0].y1, primeras[0].y2}), QVector<double>({335, 867, 1548}));
    EXPECT_EQ(primeras[1].x1, 8248);
    EXPECT_EQ(primeras[1].y1, 867);
}

TEST_F(ImpresionEtiquetas, NegritaPasaDeUnaCeldaALaSiguiente)
{
    // The printer starts regular; a style-1 cell prints bold after a style-4 cell, not after
    // a style-7 one.
    struct Caso {
        int opcionAnterior;
        bool negrita;
    };
    for (const Caso &c : {Caso{3, true}, Caso{6, false}}) {
        // Emptying the cells keeps the second round from meeting the overwrite and duplicate
        // questions.
        hoja->Celdas.fill(CeldaEtiqueta());
        Colocar(0, "A-1", c.opcionAnterior);
        Colocar(1, "A-2", 0);
        hoja->BtnImprimir_Click();
        ASSERT_TRUE(vista.trabajo);
        // Without this flag the test would pass even if the number were never printed, as the loop
        // would compare nothing.
        bool visto = false;
        for (const auto &t : vista.trabajo->trazos)
            if (t.tipo == Tipo::Texto && t.texto == "A-2") {
                visto = true;
                EXPECT_EQ(t.negrita, c.negrita) << c.opcionAnterior;
            }
        EXPECT_TRUE(visto);
    }
}

TEST_F(ImpresionEtiquetas, FalloDeUnEstiloDetieneLaImpresion)
{
    Libro("Ñ-01");
    dialogosPrueba().Limpiar();
    // Style 3 hands its failure back: the previews show it once, however often they redraw.
    Colocar(0, "Ñ-01", 2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // Kept before the dialogs are cleared, because printing must report this same text.
    const QString mensaje = dialogosPrueba().cajas[0].texto;
    EXPECT_TRUE(mensaje.startsWith("Carácter no admitido por el código 39: 'Ñ'")) << qPrintable(mensaje);
    hoja->Redibujar();
    // The placing left cell 1 current; this key goes back to cell 0, so the failing label is shown
    // again without a second box.
    hoja->PctEstruct_KeyDown(37);
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);

    Colocar(1, "A-1", 3);
    dialogosPrueba().Limpiar();
    hoja->BtnImprimir_Click();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir", "Error de impresión"}));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, mensaje);
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Critico);
    EXPECT_TRUE(vista.trabajo->descartado);
    EXPECT_FALSE(vista.trabajo->terminado);
    // Cell 1 comes after the failing cell and is not printed.
    EXPECT_FALSE(vista.trabajo->Textos().contains("A-1"));
}

TEST_F(ImpresionEtiquetas, VistasDibujanEnSusCajas)
{
    Colocar(4, "A-1", 6);
    // Placing moved the current cell on, and the single preview shows the current one, so cell 4
    // is selected again.
    hoja->CeldaActual = 4;
    hoja->Redibujar();
    // The grid in dotted light grey, then cell 4 (row 1, column 1) in its box 136–260 ×
    // 55–97; the single preview in 5–245 × 5–155.
    const auto primeraBarra = [](const SuperficieGrabadora &s) {
        for (const auto &t : s.trazos)
            if (t.tipo == Tipo::Caja && t.relleno && t.color == RGB(0, 0, 0))
                return QVector<double>({t.x1, t.y1});
        return QVector<double>();
    };
    const SuperficieGrabadora &g = vista.pctEstruct;
    int lineas = 0;
    // The recorder keeps the strokes of earlier redraws too. Counting from the last Cls takes in
    // only the grid drawn last.
    int ultimoCls = 0;
    for (int i = 0; i < g.trazos.size(); ++i)
        if (g.trazos[i].tipo == Tipo::Cls)
            ultimoCls = i;
    for (int i = ultimoCls; i < g.trazos.size(); ++i)
        if (g.trazos[i].tipo == Tipo::Linea) {
            ++lineas;
            EXPECT_EQ(g.trazos[i].drawStyle, 2);
            EXPECT_EQ(g.trazos[i].color, RGB(192, 192, 192));
        }
    // Only the inner lines are drawn: 2 between three columns and 9 between ten rows.
    EXPECT_EQ(lineas, 2 + 9);
    // The first bar starts 1/24 into the box: 136 + 124 / 24 rounds to 141 and 55 + 42 / 24 to 57.
    // In the single preview, 5 + 240 / 24 is 15 and 5 + 150 / 24 rounds to 11.
    EXPECT_EQ(primeraBarra(g), QVector<double>({141, 57}));
    EXPECT_EQ(primeraBarra(vista.pctPP), QVector<double>({15, 11}));
}
