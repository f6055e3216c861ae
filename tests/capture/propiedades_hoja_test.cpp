/*
 * Checks how worksheet properties move between a ModeloHoja and a group of an INI-format
 * QSettings. The tests write through EscribirColor, EscribirFuente or raw keys, then look at the
 * result through the Leer functions and the model's accessors. Tests that store something open it
 * again through Ajustes, so writer and reader meet in one temporary hoja.conf. A failed read shows
 * up as a box in the shared dialog recorder.
 */
#include "capture/propiedades_hoja.h"

#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace q9::capture;

namespace {

class PropiedadesHojaTest : public ::testing::Test {
protected:
    // The recorder outlives a single test, so without this the box counts below would include
    // earlier boxes.
    void SetUp() override { q9::pruebas::dialogosPrueba().Limpiar(); }
    // QSettings can be neither copied nor moved; returning it by value relies on the guaranteed
    // elision of C++17.
    QSettings Ajustes() { return QSettings(dir.filePath("hoja.conf"), QSettings::IniFormat); }
    QTemporaryDir dir;
};

TEST_F(PropiedadesHojaTest, ColoresEscritosComoTexto)
{
    ModeloHoja m;
    // The expected texts fit H00 followed by at least six hex digits: 0 gives H00000000, while
    // 0x80000005 keeps its eight digits and becomes H0080000005.
    EscribirColor(m, "backColor_men", 0x00CC9966);
    EXPECT_EQ(m.Apariencia("cabecera/mensaje/cfondo").toString(), "H00CC9966");
    EscribirColor(m, "backColor_men", 0);
    EXPECT_EQ(m.Apariencia("cabecera/mensaje/cfondo").toString(), "H00000000");
    EscribirColor(m, "backColor_men", 0x80000005u);
    EXPECT_EQ(m.Apariencia("cabecera/mensaje/cfondo").toString(), "H0080000005");
    EXPECT_EQ(LeerColor(m, "backColor_men"), 0x80000005u);
    EXPECT_EQ(LeerColor(m, "foreColor_ayu1"), 0u);  // nothing stored
}

TEST_F(PropiedadesHojaTest, LecturaConDefectosYClavesEnCualquierCaso)
{
    {
        // The inner scope destroys the writer, which flushes its changes to hoja.conf before the
        // reader opens.
        QSettings s = Ajustes();
        s.setValue("G1FI_0/SEPARACION", 14);
        s.setValue("G1FI_0/FORECOLOR_MEN", 255);
        s.setValue("G1FI_0/fuente_contenido", ValorFuente({"Arial", 11, true, false, false}));
    }
    QSettings s = Ajustes();
    ModeloHoja m;
    EXPECT_FALSE(m.CompuertaAbierta());
    LeerPropiedadesHoja(m, s, "G1FI_0");
    EXPECT_TRUE(q9::pruebas::dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(m.Separacion(), 14);
    EXPECT_EQ(LeerColor(m, "foreColor_men"), 255u);
    EXPECT_EQ(m.FuenteContenido().nombre, "Arial");
    EXPECT_EQ(m.FuenteContenido().tamano, 11);
    EXPECT_TRUE(m.FuenteContenido().negrita);
    // Absent keys take their reading defaults: enabled, white active caption band.
    EXPECT_TRUE(m.Enabled());
    EXPECT_TRUE(m.CompuertaAbierta());
    EXPECT_EQ(LeerColor(m, "backColor_men1"), 0xFFFFFFu);
    EXPECT_EQ(LeerColor(m, "backColor_eje1"), 0x996633u);
    EXPECT_EQ(LeerColor(m, "backColor_Contenido"), 0x80000005u);
}

TEST_F(PropiedadesHojaTest, EscrituraOmiteLosDefectosYEnabled)
{
    ModeloHoja m;
    QSettings s = Ajustes();
    LeerPropiedadesHoja(m, s, "frmAnaliticas", PropiedadesDisenoAnaliticas());
    EXPECT_EQ(LeerColor(m, "forecolor_eje1"), 839679u);
    EXPECT_EQ(LeerFuente(m, "Fuente_ayuda").cursiva, false);
    // For this key 0x663300 counts as the default when writing but not when reading, so it is left
    // out of the group.
    EscribirColor(m, "backColor_men1", 0x663300);
    m.setEnabled(false);
    EscribirPropiedadesHoja(m, s, "frmAnaliticas");
    s.beginGroup("frmAnaliticas");
    // QStringList::contains is case-sensitive, so color keys are looked up in the lowercase
    // spelling in which they are written.
    const QStringList claves = s.childKeys();
    s.endGroup();
    EXPECT_FALSE(claves.contains("backcolor_men1"));
    EXPECT_FALSE(claves.contains("Enabled"));
    EXPECT_TRUE(claves.contains("backcolor_eje1"));
    EXPECT_TRUE(claves.contains("forecolor_eje1"));
    EXPECT_FALSE(claves.contains("Separacion"));
    // Read back: the saved 663300 reads as white, and the worksheet is enabled again.
    ModeloHoja otra;
    LeerPropiedadesHoja(otra, s, "frmAnaliticas");
    EXPECT_EQ(LeerColor(otra, "backColor_men1"), 0xFFFFFFu);
    EXPECT_EQ(LeerColor(otra, "forecolor_eje1"), 839679u);
    EXPECT_TRUE(otra.Enabled());
}

TEST_F(PropiedadesHojaTest, FuentesDeEtiquetasSoloCambianBanderas)
{
    ModeloHoja m;
    // Only italic and underline get through; name and size stay Verdana 8.25, and Fuente_Titulo1
    // reads the same font.
    EscribirFuente(m, "Fuente_Titulo", {"Arial", 20, false, true, true});
    const Fuente f = LeerFuente(m, "Fuente_Titulo");
    EXPECT_EQ(f.nombre, "Verdana");
    EXPECT_EQ(f.tamano, 8.25);
    EXPECT_TRUE(f.cursiva);
    EXPECT_TRUE(f.subrayada);
    EXPECT_EQ(LeerFuente(m, "Fuente_Titulo1"), f);
}

TEST_F(PropiedadesHojaTest, SeparacionDesbordadaDetieneLaLectura)
{
    {
        QSettings s = Ajustes();
        // 99999 is out of range for the separation: one box appears and the gate stays closed.
        s.setValue("h/Separacion", 99999);
    }
    QSettings s = Ajustes();
    ModeloHoja m;
    LeerPropiedadesHoja(m, s, "h");
    ASSERT_EQ(q9::pruebas::dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(q9::pruebas::dialogosPrueba().cajas[0].titulo, "Error10");
    EXPECT_FALSE(m.CompuertaAbierta());
}

}  // namespace
