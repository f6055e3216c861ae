// Qt's own dialogs in the program's language: the open, save and print windows speak Spanish
// once the program's start-up has loaded Qt's translations.
#include "shell/traducciones.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace q9::pruebas {
namespace {

QStringList Textos(const QWidget &ventana)
{
    QStringList r;
    for (const QAbstractButton *b : ventana.findChildren<QAbstractButton *>())
        r << b->text();
    for (const QLabel *l : ventana.findChildren<QLabel *>())
        r << l->text();
    return r;
}

class TraduccionesQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm")))
            GTEST_SKIP() << "Qt's Spanish translations are not installed (qt6-translations-l10n)";
    }
    // Back to Qt's own English, as the other tests of the program expect.
    void TearDown() override { shell::InstalarTraduccionesQt(QLocale::c()); }
};

TEST_F(TraduccionesQt, DialogosDeArchivoEImpresionEnEspanol)
{
    ASSERT_TRUE(shell::InstalarTraduccionesQt(QLocale(QLocale::Spanish, QLocale::Mexico)));
    // Loaded twice (the program's language set again) still one catalogue, still Spanish.
    ASSERT_TRUE(shell::InstalarTraduccionesQt(QLocale(QLocale::Spanish, QLocale::Mexico)));

    QFileDialog abrir(nullptr, QString(), QDir::tempPath());
    abrir.setOption(QFileDialog::DontUseNativeDialog);
    abrir.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList a = Textos(abrir);
    EXPECT_TRUE(a.contains(QStringLiteral("&Abrir"))) << qPrintable(a.join(" | "));
    EXPECT_TRUE(a.contains(QStringLiteral("Cancelar"))) << qPrintable(a.join(" | "));
    EXPECT_TRUE(a.contains(QStringLiteral("Ver en:"))) << qPrintable(a.join(" | "));

    QFileDialog guardar(nullptr, QString(), QDir::tempPath());
    guardar.setOption(QFileDialog::DontUseNativeDialog);
    guardar.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_TRUE(Textos(guardar).contains(QStringLiteral("&Guardar"))) << qPrintable(Textos(guardar).join(" | "));

    QPrinter impresora;
    QPrintDialog imprimir(&impresora);
    EXPECT_EQ(imprimir.windowTitle(), QStringLiteral("Imprimir"));
    EXPECT_TRUE(Textos(imprimir).contains(QStringLiteral("Im&primir"))) << qPrintable(Textos(imprimir).join(" | "));
}

TEST_F(TraduccionesQt, SinCatalogoParaElIdiomaQtHablaSuIngles)
{
    ASSERT_TRUE(shell::InstalarTraduccionesQt(QLocale(QLocale::Spanish, QLocale::Mexico)));
    // A language with no catalogue: the Spanish one is not left behind either.
    EXPECT_FALSE(shell::InstalarTraduccionesQt(QLocale(QLocale::Zulu)));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
}

}  // namespace
}  // namespace q9::pruebas
