// Test entry point: a QApplication on the offscreen platform and the recording dialog seam.
// Each test program gets per-user folders of its own, so that programs running side by
// side never see each other's settings and data files; each test starts with those folders
// empty, the session reset and no recorded boxes, so that tests pass in any order. A
// watchdog fails a test that runs past its limit by name and moves on (support/vigilante.h).
#include "core/sesion.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/vigilante.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

const char *const kCarpetasUsuario[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};

class EstadoLimpio : public ::testing::EmptyTestEventListener {
public:
    explicit EstadoLimpio(QString casa) : casa_(std::move(casa)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        if (!casa_.isEmpty()) {
            for (const char *v : kCarpetasUsuario) {
                QDir carpeta(casa_ + QLatin1Char('/') + QLatin1String(v));
                carpeta.removeRecursively();
                carpeta.mkpath(QStringLiteral("."));
            }
        }
        q9::core::ReiniciarSesion();
        q9::pruebas::dialogosPrueba().Limpiar();
    }

    void OnTestSuiteEnd(const ::testing::TestSuite &) override { q9::pruebas::BorrarPlantillasDeSuite(); }

private:
    QString casa_;
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/quirva-prueba-XXXXXX"));
    if (casa.isValid()) {
        for (const char *v : kCarpetasUsuario)
            qputenv(v, QFile::encodeName(casa.path() + QLatin1Char('/') + QLatin1String(v)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(casa.path()));
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA-pruebas"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    q9::core::InstalarDialogos(&q9::pruebas::dialogosPrueba());
    ::testing::InitGoogleTest(&argc, argv);
    auto &escuchas = ::testing::UnitTest::GetInstance()->listeners();
    escuchas.Append(new EstadoLimpio(casa.isValid() ? casa.path() : QString()));
    auto *vigilante = new q9::pruebas::Vigilante;
    escuchas.Append(vigilante);
    const int resultado = RUN_ALL_TESTS();
    // Its thread stops while the application still stands.
    delete escuchas.Release(vigilante);
    return resultado;
}
