// Printing the sheet on a recording printer (Letter, 0.125-inch margins: 11880 twips of
// printable width): the stamp, the borders, the boxes handed to the styles, the questions
// and the failures that discard the job.
#include "vista_prueba.h"

#include <gtest/gtest.h>

using namespace q9::labels;
using namespace q9::pruebas;
using Casilla = VistaEtiquetas::Casilla;
using Tipo = SuperficieGrabadora::Tipo;

class ImpresionEtiquetas : public EtiquetasBD {
protected:
    void SetUp() override
    {
        EtiquetasBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Libro("A-1");
        Libro("A-2");
        AbrirSinConsecutivo();
    }

    /// Places `num` in `celda` with style option `opcion`.
    void Colocar(int celda, const QString &num, int opcion = 3)
    {
        hoja->CeldaActual = qint16(celda);
        vista.estilo = opcion;
        Agregar(num);
    }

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
    ASSERT_EQ(pagina.size(), 1);
    EXPECT_EQ(QVector<double>({pagina[0].x1, pagina[0].y1, pagina[0].x2, pagina[0].y2}),
              QVector<double>({0, 624, 11563, 15480}));
    const auto bordes = Contornos(RGB(0, 0, 128));
    ASSERT_EQ(bordes.size(), 2);
    const int alto = (15480 - 624) / 10;
    EXPECT_EQ(QVector<double>({bordes[0].x1, bordes[0].y1, bordes[0].x2, bordes[0].y2}),
              QVector<double>({0, 624, 3674, 624 + alto}));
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
}

TEST_F(ImpresionEtiquetas, FallosDescartanElTrabajo)
{
    Colocar(0, "A-1");
    struct Caso {
        QString alAbrir, alTerminar, mensaje;
    };
    for (const Caso &c : {Caso{"Sin impresora", "", "Sin impresora"}, Caso{"", "Papel atascado", "Papel atascado"}}) {
        dialogosPrueba().Limpiar();
        vista.trabajo.reset();
        vista.errorAlAbrir = c.alAbrir;
        vista.errorAlTerminar = c.alTerminar;
        hoja->BtnImprimir_Click();
        ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"Imprimir", "Error de impresión"})) << qPrintable(c.mensaje);
        EXPECT_EQ(dialogosPrueba().cajas[1].texto, c.mensaje);
        EXPECT_EQ(dialogosPrueba().cajas[1].icono, Icono::Critico);
        if (vista.trabajo) {
            EXPECT_TRUE(vista.trabajo->descartado);
        }
    }
}

TEST_F(ImpresionEtiquetas, VistasDibujanCadaCelda)
{
    Colocar(4, "A-1");
    // The grid's dotted lines, then the cells; the single preview shows the current cell.
    SuperficieGrabadora &g = vista.pctEstruct;
    int lineas = 0;
    for (const auto &t : g.trazos)
        if (t.tipo == Tipo::Linea) {
            ++lineas;
            EXPECT_EQ(t.drawStyle, 2);
            EXPECT_EQ(t.color, RGB(192, 192, 192));
        }
    EXPECT_EQ(lineas, 2 + 9);
    hoja->CeldaActual = 4;
    hoja->ImpPctPP();
    EXPECT_EQ(vista.pctPP.trazos.first().tipo, Tipo::Cls);
}
