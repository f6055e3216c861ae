// Saving a window's list as a text document: the save filter with and without the word
// processor, the row limits (32767 refused, more than 100 asked about), and a list that
// shrinks while a writer reads it.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/ui/twips.h"
#include "reports/ui/reportes_ui.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QTreeWidget>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

class SalidaLista : public q9::pruebas::BaseDatosPrueba {
protected:
    QTreeWidget lista;
    QPushButton boton;
    QTemporaryDir dir;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        core::ReiniciarConfiguracion();
        lista.setColumnCount(2);
        lista.setHeaderLabels({u("Folio"), u("Nombre")});
        boton.setEnabled(false);
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }
    void Llenar(int items)
    {
        QList<QTreeWidgetItem *> nuevos;
        nuevos.reserve(items);
        for (int i = 1; i <= items; ++i)
            nuevos << new QTreeWidgetItem(QStringList{QString::number(i), u("Nombre ") + QString::number(i)});
        lista.addTopLevelItems(nuevos);
    }
    QStringList Archivos() const { return QDir(dir.path()).entryList(QDir::Files); }
    void Guardar(int filtro, QProgressBar *barra = nullptr)
    {
        dialogosPrueba().archivos.enqueue(dir.filePath(u("informe")));
        dialogosPrueba().indicesFiltro.enqueue(filtro);
        reports::ui::GuardarRpte(&boton, nullptr, &lista, u("Reporte de Prueba"), barra);
    }
};

const QString Pregunta(int items)
{
    return u("Este reporte contiene ") + QString::number(items)
           + u(" registros, dependiendo de la velocidad\r\nde procesamiento de su computadora este proceso puede "
               "tardar\r\n\r\n                              ¿ Desea continuar ?");
}

}  // namespace

TEST_F(SalidaLista, ElDocumentoDeTextoSeOfreceSoloConUsarWord)
{
    Llenar(2);
    Guardar(1);
    core::config().UsarWord = true;
    Guardar(3);
    EXPECT_EQ(dialogosPrueba().filtrosGuardar,
              QStringList({u("Página HTML (*.htm);;Archivos de Excel (*.csv)"),
                           u("Página HTML (*.htm);;Archivos de Excel (*.csv);;Documento de texto (*.odt)")}));
    EXPECT_EQ(Archivos(), QStringList({u("informe.htm"), u("informe.odt")}));
    EXPECT_TRUE(boton.isEnabled());
}

struct CasoFilas {
    const char *caso;
    int items;
    core::Respuesta respuesta;
    bool pregunta, archivo, botonHabilitado;
};
class FilasWord : public SalidaLista, public ::testing::WithParamInterface<CasoFilas> {};
TEST_P(FilasWord, LimitesDelDocumentoDeTexto)
{
    const CasoFilas &c = GetParam();
    core::config().UsarWord = true;
    Llenar(c.items);
    dialogosPrueba().respuestas.enqueue(c.respuesta);
    Guardar(3);
    EXPECT_EQ(!Archivos().isEmpty(), c.archivo);
    EXPECT_EQ(boton.isEnabled(), c.botonHabilitado);
    const QStringList textos = dialogosPrueba().Textos();
    EXPECT_EQ(textos.contains(Pregunta(c.items)), c.pregunta) << qPrintable(textos.join(u("\n")));
    if (c.items > 32767) {
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(textos[0], u("No es posible guardar el reporte con este formato debido a que\r\nexcede la cantidad "
                               "de filas permitidas (32767)"));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    }
    if (c.pregunta) {
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Exclamacion);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Casos, FilasWord,
    ::testing::Values(CasoFilas{"CienSinPregunta", 100, core::Respuesta::No, false, true, true},
                      CasoFilas{"CientoUnoSi", 101, core::Respuesta::Si, true, true, true},
                      CasoFilas{"CientoUnoNo", 101, core::Respuesta::No, true, false, true},
                      CasoFilas{"MaximoPermitidoPregunta", 32767, core::Respuesta::No, true, false, true},
                      // Refused before anything: the button is left as it was.
                      CasoFilas{"UnoMasDelMaximo", 32768, core::Respuesta::Si, false, false, false}),
    [](const auto &info) { return std::string(info.param.caso); });

class ListaQueSeAchica : public SalidaLista, public ::testing::WithParamInterface<int> {};
TEST_P(ListaQueSeAchica, SeCancelaConSuMensaje)
{
    core::config().UsarWord = true;
    Llenar(5);
    // An item goes as the writer starts.
    QProgressBar barra;
    QObject::connect(&barra, &QProgressBar::valueChanged, &lista, [this] {
        if (lista.topLevelItemCount() == 5)
            delete lista.topLevelItem(4);
    });
    Guardar(GetParam(), &barra);
    EXPECT_TRUE(Archivos().isEmpty());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("El proceso fué cancelado por el usuario"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_TRUE(boton.isEnabled());
}
INSTANTIATE_TEST_SUITE_P(HtmlCsvYTexto, ListaQueSeAchica, ::testing::Values(1, 2, 3));
