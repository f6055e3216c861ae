// The label window's settings file "Impr_CBarras.cnf": written at every close in its one
// line, read back into the controls, and the load's fall-backs.
#include "vista_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace q9::labels;
using namespace q9::pruebas;
using Texto = VistaEtiquetas::Texto;
using Casilla = VistaEtiquetas::Casilla;

namespace {

// A missing file gives a marker text, so a failed comparison tells it from a file that exists but
// is empty.
QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Replaces earlier content, since WriteOnly truncates, and the file closes on return, before a
// form reads it. A failed ASSERT leaves this helper but not the test that called it.
void Escribir(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(LineaConfiguracion, ValoresYComillas)
{
    const auto v = LeerLineaConfiguracion(QStringLiteral("\"11\",\"a,b\", 7 ,,\"\",x"));
    // The result has 19 places however short the line is. A place the line reaches holds a text,
    // perhaps an empty one (v[3], v[4]); one it doesn't reach holds no value (v[6]), so the load
    // can tell blank from missing.
    ASSERT_EQ(v.size(), 19);
    EXPECT_EQ(v[0], QString("11"));
    EXPECT_EQ(v[1], QString("a,b"));
    EXPECT_EQ(v[2], QString("7"));
    EXPECT_EQ(v[3], QString(""));
    EXPECT_EQ(v[4], QString(""));
    EXPECT_EQ(v[5], QString("x"));
    EXPECT_FALSE(v[6].has_value());
    EXPECT_FALSE(LeerLineaConfiguracion(QString())[0].has_value());
}

class ConfiguracionEtiquetas : public EtiquetasBD {};

TEST_F(ConfiguracionEtiquetas, SinArchivoCerrarEscribeLosPredeterminados)
{
    // A file left from before would be read by Abrir, and the values written at the end would not
    // be the defaults.
    ASSERT_FALSE(QFile::exists(ajustes.Ruta()));
    Abrir();
    EXPECT_EQ(vista.impresora, QStringList({"PDF", "archivo", "Lista para imprimir"}));
    // The button makes the view close once; the test then calls Form_Unload itself, as closing a
    // window would, before it looks at the file.
    hoja->cmdRegresar_Click();
    EXPECT_EQ(vista.cerrada, 1);
    hoja->Form_Unload();
    EXPECT_EQ(Leer(ajustes.Ruta()),
              QByteArray("\"11\",\"0\",\"0\",\"5.6\",\"3\",\"10\",1,0,0,0,1,0,0,0,0,0,1,-1,0\r\n"));
    // The inner QFileInfo yields the folder, so this checks the directory that holds the settings:
    // group and others may neither list nor enter it.
    EXPECT_FALSE(QFileInfo(QFileInfo(ajustes.Ruta()).path())
                     .permissions()
                     .testAnyFlags(QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther));
}

TEST_F(ConfiguracionEtiquetas, SeLeeYSeEscribeIgual)
{
    // Six quoted texts and thirteen bare numbers. The fifth and sixth give 4 columns and 8 rows,
    // the 18th sets clas and the 19th turns on style 9. The byte F1 is "ñ" in a single-byte
    // encoding, not UTF-8.
    const QByteArray linea = "\"2\",\"1.5\",\"\xF1\",\"4\",\"4\",\"8\",0,0,0,0,0,0,0,0,0,0,0,1,1\r\n";
    Escribir(ajustes.Ruta(), linea);
    Abrir();
    EXPECT_EQ(vista.textos[Texto::M3], QString::fromUtf8("ñ"));
    EXPECT_EQ(hoja->NumColumnas, 4);
    EXPECT_EQ(hoja->NumRenglones, 8);
    EXPECT_EQ(hoja->NumCeldas(), 32);
    EXPECT_FALSE(vista.Marcada(Casilla::chkBordes));
    EXPECT_FALSE(vista.Marcada(Casilla::chkBordePagina));
    EXPECT_EQ(vista.estilo, 9);
    EXPECT_EQ(vista.clas, 1);
    hoja->Form_Unload();
    // A byte-for-byte round trip: even a margin that is not a number goes back as it was, in the
    // same encoding.
    EXPECT_EQ(Leer(ajustes.Ruta()), linea);
}

TEST_F(ConfiguracionEtiquetas, ArchivosCortosVaciosOMalos)
{
    struct Caso {
        QByteArray contenido;
        QStringList textos;  // M1..M4, Cols1, Fils1 after loading
        int estilo;
        int clas;
    };
    // Styles 1 to 8 sit in places 9 to 16, so the 1 in place 16 of the second case selects style
    // 8. Its 18th value, 7, is not accepted and clas stays -1. In the last case the run of commas
    // leads to place 18, where the 2 is taken.
    const QList<Caso> casos{
        // Empty: margins "0", counts "3" and "10"; the rest as the form has it.
        {"", {"0", "0", "0", "0", "3", "10"}, 3, -1},
        // The 19th value missing: style option 9 as the form has it.
        {"\"1\",\"2\",\"3\",\"4\",\"2\",\"5\",1,0,0,0,0,0,0,0,0,1,1,7", {"1", "2", "3", "4", "2", "5"}, 8, -1},
        // Counts no sheet can have fall back; a style value that is no number changes nothing.
        {"\" \",\"0\",\"0\",\"0\",\"0\",\"10\",1,x", {"0", "0", "0", "0", "3", "10"}, 3, -1},
        {"\"0\",\"0\",\"0\",\"0\",\"200\",\"200\"", {"0", "0", "0", "0", "3", "10"}, 3, -1},
        {"\"0\",\"0\",\"0\",\"0\",\"-2\",\"abc\",,,,,,,,,,,,2", {"0", "0", "0", "0", "3", "10"}, 3, 2},
    };
    for (const Caso &c : casos) {
        // The view outlives each round, so its controls go back to their starting state; otherwise
        // a value from the previous file could pass for a fall-back.
        vista.textos = VistaPrueba().textos;
        vista.estilo = 3;
        vista.clas = -1;
        dialogosPrueba().Limpiar();
        Escribir(ajustes.Ruta(), c.contenido);
        Abrir();
        QStringList textos;
        for (Texto t : {Texto::M1, Texto::M2, Texto::M3, Texto::M4, Texto::Cols1, Texto::Fils1})
            textos << vista.textos[t];
        EXPECT_EQ(textos, c.textos) << c.contenido.constData();
        EXPECT_EQ(vista.estilo, c.estilo) << c.contenido.constData();
        EXPECT_EQ(vista.clas, c.clas) << c.contenido.constData();
        EXPECT_TRUE(hoja->HojaLista);
        // The sheet is built from the corrected counts: 3 x 10 = 30 cells after a fall-back, 2 x 5
        // = 10 in the second case.
        EXPECT_EQ(hoja->NumCeldas(), textos[4].toInt() * textos[5].toInt());
        // A damaged file is put right without a message to the user.
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    }
}

TEST_F(ConfiguracionEtiquetas, EnlacePlantadoSeReemplaza)
{
    QTemporaryDir otro;
    const QString objetivo = otro.filePath("ajeno.txt");
    Escribir(objetivo, "ajeno");
    Abrir();
    // Nothing has written the settings yet, so the folder must be made first or the link could not
    // be created in it.
    QDir().mkpath(QFileInfo(ajustes.Ruta()).path());
    ASSERT_TRUE(QFile::link(objetivo, ajustes.Ruta()));
    // Writing through the link would overwrite the other file. The save must put a regular file in
    // the link's place and leave the target's content alone.
    hoja->Form_Unload();
    EXPECT_FALSE(QFileInfo(ajustes.Ruta()).isSymLink());
    EXPECT_EQ(Leer(objetivo), "ajeno");
    EXPECT_TRUE(Leer(ajustes.Ruta()).startsWith("\"11\""));
}

TEST_F(ConfiguracionEtiquetas, SinImpresoraYPanelDeConfiguracion)
{
    vista.hayImpresora = false;
    Abrir();
    ASSERT_EQ(dialogosPrueba().Textos(),
              QStringList({"Advertencia: No se localizó ninguna impresora instalada en esta computadora."}));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "No se detectaron impresoras instaladas");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
    EXPECT_TRUE(vista.picPrinterError);
    EXPECT_FALSE(vista.Habilitado(VistaEtiquetas::Boton::BtnImprimir));
    // Having no printer blocks printing but not the load: the sheet is still laid out.
    EXPECT_TRUE(hoja->HojaLista);
    // A window that prints to a PDF file as well has somewhere to print: no warning.
    {
        VistaPrueba otra;
        otra.hayImpresora = false;
        otra.ofreceArchivoPdf = true;
        dialogosPrueba().Limpiar();
        // Declared after the view it is built on, so it is destroyed before it.
        EtiquetasBarras conArchivo(otra);
        conArchivo.Form_Load();
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
        EXPECT_FALSE(otra.picPrinterError);
        EXPECT_TRUE(otra.Habilitado(VistaEtiquetas::Boton::BtnImprimir));
    }

    hoja->cmdConfiguracion_Click();
    // The two panels take turns: the preview is inactive while the settings show, and closing them
    // brings it back.
    EXPECT_FALSE(vista.panelPreviewActivo);
    EXPECT_TRUE(vista.panelConfigurarVisible);
    hoja->Cols1_Change();
    EXPECT_TRUE(vista.Habilitado(VistaEtiquetas::Boton::Aplicar_ColsReng));
    hoja->cmdCerrarOpciones_Click();
    EXPECT_TRUE(vista.panelPreviewActivo);
    EXPECT_FALSE(vista.panelConfigurarVisible);

    // A picture and its option button lead to the same state: the chosen style's picture is the
    // one with a border, and the previous one loses it.
    hoja->Image1_Click(6);
    EXPECT_EQ(vista.estilo, 6);
    EXPECT_EQ(vista.bordesImage1, QSet<int>({6}));
    hoja->OptEstilo_Click(2);
    EXPECT_EQ(vista.bordesImage1, QSet<int>({2}));
}

TEST_F(ConfiguracionEtiquetas, ImpresoraSinNombreDetieneLaCarga)
{
    vista.nombreImpresora.clear();
    // Differs from the defaults in margins and counts, so an unwanted save at closing would show
    // in the final comparison.
    const QByteArray guardada = "\"1\",\"1\",\"1\",\"1\",\"2\",\"2\",1,1,0,0,0,0,0,0,0,0,1,2,0\r\n";
    Escribir(ajustes.Ruta(), guardada);
    Abrir();
    ASSERT_EQ(dialogosPrueba().Textos(),
              QStringList({"No se pudo obtener información de la impresora. Asegúrece de tener una impresora "
                           "instalada y bien configurada para impresión."}));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Impresión de etiquetas");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Informacion);
    // Unlike having no printer, a printer without a name stops the load before the sheet is ready.
    // Form_Unload must then skip the save, or the form's defaults would replace the stored
    // settings.
    EXPECT_FALSE(hoja->HojaLista);
    EXPECT_FALSE(vista.Habilitado(VistaEtiquetas::Boton::BtnAgregar));
    // The settings were not read: closing leaves them as they were.
    hoja->Form_Unload();
    EXPECT_EQ(Leer(ajustes.Ruta()), guardada);
}
