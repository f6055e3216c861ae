// The analytics listing as the record editor opens it: the list, the page from the
// template, and saving the page.
#include "fixture_analiticas.h"

#include "copies/listado_analiticas.h"
#include "copies/ui/frm_analiticas.h"
#include "copies/ui/frm_listado_analiticas.h"
#include "core/codificacion.h"
#include "core/ui/visor_html.h"
#include "shell/ui/registro_actividades.h"

#include <QFile>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace q9;
using namespace q9::pruebas;
using copies::ui::frmListadoAnaliticas;

namespace {

class ListadoAnaliticas : public AnaliticasBD {
protected:
    void SetUp() override
    {
        AnaliticasBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        copies::ui::RegistrarVentanasAnaliticas();
        Analitica(301, 1, "700", "Primero", {{100, 2, "Ruiz, Ana"}, {773, 0, "p. 1-9"}});
        Analitica(302, 2, "700", "Segundo.", {{650, 3, "Peces"}, {520, 8, "Resumen"}, {500, 8, "Nota"}});
    }

    void TearDown() override
    {
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmAnaliticas"));
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmListadoAnaliticas"));
        AnaliticasBD::TearDown();
    }

    /// Loaded and filled as the record editor does it, by name.
    static std::unique_ptr<frmListadoAnaliticas> Abrir(const QString &numAdqui)
    {
        std::unique_ptr<frmListadoAnaliticas> w(static_cast<frmListadoAnaliticas *>(
            shell::ui::CargarVentanaActividad(QStringLiteral("frmListadoAnaliticas"))));
        EXPECT_TRUE(QMetaObject::invokeMethod(w.get(), "LoadAnaliticas", Q_ARG(QString, numAdqui)));
        return w;
    }
};

}  // namespace

TEST_F(ListadoAnaliticas, ListaYPaginaDelNumero)
{
    shell::EstablecerCarpetaDatosPrograma(CarpetaShare());
    auto w = Abrir(QStringLiteral(" r2 "));
    EXPECT_EQ(w->windowTitle(), "Listado de analíticas");
    EXPECT_EQ(w->lblRevista->text(), "Revista X (Año 2010,  Vol. 5,  No. 3)");
    ASSERT_EQ(w->lvwAnaliticas->topLevelItemCount(), 2);
    EXPECT_EQ(w->lblAnaliticasCant->text(), "2");
    const QTreeWidgetItem *primera = w->lvwAnaliticas->topLevelItem(0);
    const QTreeWidgetItem *segunda = w->lvwAnaliticas->topLevelItem(1);
    EXPECT_EQ(primera->text(0), "1");
    EXPECT_EQ(primera->text(1), "Primero.");
    EXPECT_EQ(primera->text(2), "Ruiz, Ana.");
    EXPECT_EQ(primera->text(5), "p. 1-9.");
    EXPECT_EQ(segunda->text(0), "2");
    EXPECT_EQ(segunda->text(1), "Segundo.");
    EXPECT_EQ(segunda->text(3), "Peces.");
    EXPECT_EQ(segunda->text(4), "Resumen.");
    EXPECT_EQ(segunda->text(6), "Nota.");
    const QStringList encabezados{"No.", "Título", "Autor", "Temas", "Resumen", "Pag", "Notas"};
    for (int c = 0; c < encabezados.size(); ++c) {
        EXPECT_EQ(w->lvwAnaliticas->headerItem()->text(c), encabezados[c]);
        EXPECT_EQ(w->lvwAnaliticas->isColumnHidden(c), c >= 3) << c;
    }
    EXPECT_TRUE(w->DocumentoXML.contains("\t<titulo>Revista X</titulo>\r\n"));
    EXPECT_EQ(w->PaginaHTML, copies::PaginaAnaliticas(w->DocumentoXML, w->laPlantilla));
    EXPECT_TRUE(w->PaginaHTML.contains("Segundo.")) << qPrintable(w->PaginaHTML);
    EXPECT_FALSE(w->PaginaHTML.contains("Segundo..")) << qPrintable(w->PaginaHTML);
    EXPECT_TRUE(w->webAnaliticas->toPlainText().contains("Ruiz, Ana."));
}

// Without a template the list is complete and the page empty; saving then writes only a line end.
TEST_F(ListadoAnaliticas, SinPlantillaYGuardar)
{
    auto w = Abrir(QStringLiteral("R1"));
    EXPECT_EQ(w->laPlantilla, "");
    EXPECT_EQ(w->lvwAnaliticas->topLevelItemCount(), 2);
    EXPECT_EQ(w->PaginaHTML, "");
    EXPECT_FALSE(w->DocumentoXML.isEmpty());

    QTemporaryDir dir;
    dialogosPrueba().archivos.enqueue(dir.filePath("vacio"));
    w->btnGuardar_Click();
    QFile vacio(dir.filePath("vacio.htm"));
    ASSERT_TRUE(vacio.open(QIODevice::ReadOnly));
    EXPECT_EQ(vacio.readAll(), QByteArray("\r\n"));
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({"El reporte se guardó correctamente en\r\n" + dir.filePath("vacio.htm")}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Listado de analíticas"}));
}

TEST_F(ListadoAnaliticas, GuardarLaPagina)
{
    shell::EstablecerCarpetaDatosPrograma(CarpetaShare());
    Sql("UPDATE analisis.fichas SET titulo='Química & Física' WHERE idficha=200");
    auto w = Abrir(QStringLiteral("R1"));
    ASSERT_FALSE(w->PaginaHTML.isEmpty());
    QTemporaryDir dir;
    // A name typed with the extension keeps it; the file is the page and a line end, in Windows-1252.
    dialogosPrueba().archivos.enqueue(dir.filePath("lista.htm"));
    w->btnGuardar_Click();
    QFile archivo(dir.filePath("lista.htm"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    EXPECT_EQ(bytes, core::AWindows1252(w->PaginaHTML + "\r\n"));
    EXPECT_TRUE(bytes.contains("Qu\xedmica &amp; F\xedsica") || bytes.contains("Qu&iacute;mica &amp; F&iacute;sica"))
        << bytes.constData();

    // Cancelled: nothing written, nothing said.
    dialogosPrueba().Limpiar();
    dialogosPrueba().archivos.enqueue(QString());
    w->btnGuardar_Click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // A folder that does not exist: the error box, no title, no icon.
    dialogosPrueba().archivos.enqueue(dir.filePath("no/existe.htm"));
    w->btnGuardar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith("Ocurrió el Error No. "))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains("\r\nDescripción: "));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Ninguno);
}

// The program's file seeds the stored template once; later windows read the stored copy.
TEST_F(ListadoAnaliticas, ElArchivoSiembraLaPlantillaUnaVez)
{
    shell::EstablecerCarpetaDatosPrograma(CarpetaShare());
    Abrir(QStringLiteral("R1"));
    Abrir(QStringLiteral("R1"));
    EXPECT_EQ(Cuenta("SELECT count(*) FROM reportes.plantillas WHERE nombre='ANALITICAS'"), 1);
    // A changed file has no effect while the row exists.
    shell::EstablecerCarpetaDatosPrograma(carpetaDatos.path());
    auto w = Abrir(QStringLiteral("R1"));
    EXPECT_FALSE(w->laPlantilla.isEmpty());
    EXPECT_FALSE(w->PaginaHTML.isEmpty());
}

// A copy of an issue with no analytics: empty list, count 0, and a document with an empty list.
TEST_F(ListadoAnaliticas, NumeroSinAnaliticas)
{
    auto w = Abrir(QStringLiteral("R3"));
    EXPECT_EQ(w->lblRevista->text(), "Revista X (Año 2011,  Vol. 6,  No. 1)");
    EXPECT_EQ(w->lvwAnaliticas->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblAnaliticasCant->text(), "0");
    EXPECT_TRUE(w->DocumentoXML.contains("\t<analiticas>\r\n\t</analiticas>\r\n"));
}
