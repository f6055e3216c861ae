// Saving and printing a window's list: the list read from the QTreeWidget, the writer the
// save dialog's filter picks, the file's name, a cancelled dialog, and a print to PDF.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/pdf_prueba.h"

#include "core/configuracion.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "reports/ui/reportes_ui.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

const QString Titulo = QStringLiteral("Reporte de Prueba");

class ReportesVentana : public q9::pruebas::BaseDatosPrueba {
protected:
    QTreeWidget lista;
    QPushButton boton;
    QTemporaryDir dir;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
        lista.setColumnCount(3);
        lista.setHeaderLabels({QStringLiteral("Folio Envío"), QStringLiteral("Interna"), QStringLiteral("Num adq.")});
        lista.setColumnWidth(0, core::tw(1000));
        lista.setColumnWidth(2, core::tw(1500));
        lista.setColumnHidden(1, true);
        for (const auto &[folio, num] : {std::pair{"12", "A0001"}, std::pair{"15", "B0002"}})
            lista.addTopLevelItem(new QTreeWidgetItem(
                QStringList{QString::fromLatin1(folio), QStringLiteral("oculta"), QString::fromLatin1(num)}));
        boton.setEnabled(false);
    }
    void TearDown() override
    {
        reports::ui::EstablecerSelectorImpresora({});
        dialogosPrueba().Limpiar();
        BaseDatosPrueba::TearDown();
    }
    QStringList Archivos() const { return QDir(dir.path()).entryList(QDir::Files); }
};

QString Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST_F(ReportesVentana, LeeLaListaComoSeVe)
{
    const ListaReporte l = reports::ui::LeerListaReporte(&lista);
    ASSERT_EQ(l.columnas.size(), 3);
    EXPECT_EQ(l.columnas[0].encabezado, QStringLiteral("Folio Envío"));
    EXPECT_EQ(l.columnas[0].ancho, 1005);  // 67 pixels
    EXPECT_EQ(l.columnas[1].ancho, 0);
    ASSERT_EQ(l.filas.size(), 2);
    EXPECT_EQ(l.filas[1], QStringList({"15", "oculta", "B0002"}));
}

struct CasoGuardado {
    const char *caso, *tecleado;
    int filtro;
    const char *archivo;
    const char *primeraLinea;
};
class GuardadoPorFiltro : public ReportesVentana, public ::testing::WithParamInterface<CasoGuardado> {};
TEST_P(GuardadoPorFiltro, ElFiltroEligeElFormatoYLaExtension)
{
    const CasoGuardado &c = GetParam();
    dialogosPrueba().archivos.enqueue(dir.filePath(QString::fromLatin1(c.tecleado)));
    dialogosPrueba().indicesFiltro.enqueue(c.filtro);
    reports::ui::GuardarRpte(&boton, nullptr, &lista, Titulo);
    EXPECT_EQ(Archivos(), QStringList{QString::fromLatin1(c.archivo)});
    const QString texto = Leer(dir.filePath(QString::fromLatin1(c.archivo)));
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.primeraLinea) + QStringLiteral("\r\n")))
        << qPrintable(texto.left(80));
    EXPECT_TRUE(boton.isEnabled());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("El reporte se ha generado de manera satisfactoria en:\r\n")
                  + dir.filePath(QString::fromLatin1(c.archivo)));
}
const char *const Doctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">";
INSTANTIATE_TEST_SUITE_P(
    Casos, GuardadoPorFiltro,
    ::testing::Values(CasoGuardado{"HtmlSinExtension", "informe", 1, "informe.htm", Doctype},
                      CasoGuardado{"CsvSinExtension", "informe", 2, "informe.csv", "\uFEFFFolio Envío;Num adq.;"},
                      CasoGuardado{"CsvTecleadoComoHtm", "lista.htm", 2, "lista.csv", "\uFEFFFolio Envío;Num adq.;"},
                      CasoGuardado{"HtmTecleadoComoCsv", "lista.CSV", 1, "lista.htm", Doctype}),
    [](const auto &info) { return std::string(info.param.caso); });

TEST_F(ReportesVentana, DialogoCanceladoNoEscribeNada)
{
    reports::ui::GuardarRpte(&boton, nullptr, &lista, Titulo);
    EXPECT_TRUE(Archivos().isEmpty());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_TRUE(boton.isEnabled());
}

TEST_F(ReportesVentana, ImprimeLaListaEnPdf)
{
    const QString pdf = dir.filePath(QStringLiteral("impresion.pdf"));
    int elegidas = 0;
    reports::ui::EstablecerSelectorImpresora([&](QWidget *) {
        ++elegidas;
        return q9::pruebas::ImpresoraPdf(pdf);
    });
    core::VisorHTML visor;
    visor.hide();
    reports::ui::ImprimirRpte(Titulo, &lista, &visor, &boton, nullptr);
    EXPECT_EQ(elegidas, 1);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join("\n"));
    EXPECT_TRUE(boton.isEnabled());
    EXPECT_FALSE(visor.isVisible());
    // The page printed is the one shown.
    EXPECT_TRUE(visor.toPlainText().contains(QStringLiteral("B0002")));
    const QString leido = q9::pruebas::TextoPdf(pdf);
    if (leido.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString texto = leido.simplified();  // cells wrap between words
    for (const char *t : {"Reporte de Prueba", "Folio Envío", "Num adq.", "A0001", "B0002", "12", "15"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("oculta")));
}

TEST_F(ReportesVentana, ImpresionCanceladaNoImprime)
{
    reports::ui::EstablecerSelectorImpresora([](QWidget *) { return std::unique_ptr<QPrinter>(); });
    core::VisorHTML visor;
    reports::ui::ImprimirRpte(Titulo, &lista, &visor, &boton, nullptr);
    EXPECT_TRUE(boton.isEnabled());
    EXPECT_FALSE(visor.isVisible());
    EXPECT_TRUE(Archivos().isEmpty());
}
