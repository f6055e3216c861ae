// Files and folders the program creates are the user's alone from the moment they exist.
#include "core/archivos.h"
#include "core/utilidades.h"
#include "support/tope_archivo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace q9::core;

namespace {

int modo(const QString &ruta)
{
    struct stat s {};
    return ::stat(QFile::encodeName(ruta).constData(), &s) == 0 ? static_cast<int>(s.st_mode & 07777) : -1;
}

// Run with the usual umask, under which a plain creation would give 0644 and 0755.
class ArchivosPrivados : public ::testing::Test {
protected:
    void SetUp() override { m_anterior = ::umask(022); }
    void TearDown() override { ::umask(m_anterior); }
    QTemporaryDir m_dir;

private:
    mode_t m_anterior = 022;
};

TEST_F(ArchivosPrivados, CarpetasNuevas)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString base = m_dir.path();
    ASSERT_TRUE(CrearCarpetaPrivada(base + QStringLiteral("/a/b/c")));
    for (const char *c : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(modo(base + QLatin1String(c)), 0700) << c;
}

TEST_F(ArchivosPrivados, ArchivoEscritoEntero)
{
    const QString ruta = m_dir.path() + QStringLiteral("/nueva/sesion.cnf");
    QString error;
    ASSERT_TRUE(EscribirArchivoPrivado(ruta, "uno\r\n", error)) << qPrintable(error);
    EXPECT_EQ(modo(ruta), 0600);
    EXPECT_EQ(modo(QFileInfo(ruta).path()), 0700);

    // A file left readable by others gets its new content only in a private copy.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(EscribirArchivoPrivado(ruta, "dos\r\n", error)) << qPrintable(error);
    EXPECT_EQ(modo(ruta), 0600);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "dos\r\n");

    EXPECT_FALSE(EscribirArchivoPrivado(QStringLiteral("/proc/no/se/puede"), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

// A write that fails as the file is closed (here past a size limit, as on a full disk)
// is a failure, and the earlier file stays as it was.
TEST_F(ArchivosPrivados, EscrituraFallidaConservaElArchivoAnterior)
{
    const QString ruta = m_dir.path() + QStringLiteral("/sesion.cnf");
    QString error;
    ASSERT_TRUE(EscribirArchivoPrivado(ruta, "previo\r\n", error)) << qPrintable(error);
    bool escrito = true;
    {
        const q9::pruebas::TopeTamanoArchivo tope(64);
        if (!tope.puesto())
            GTEST_SKIP() << "sin tope de tamaño de archivo";
        escrito = EscribirArchivoPrivado(ruta, QByteArray(1000, 'x'), error);
    }
    EXPECT_FALSE(escrito);
    EXPECT_FALSE(error.isEmpty());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "previo\r\n");
}

TEST_F(ArchivosPrivados, EnlacePlantadoSeReemplazaSinTocarSuDestino)
{
    const QString destino = m_dir.path() + QStringLiteral("/ajeno.txt");
    const QString ruta = m_dir.path() + QStringLiteral("/priv/ajustes.cnf");
    QFile d(destino);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("ajeno");
    d.close();
    ASSERT_TRUE(CrearCarpetaPrivada(m_dir.path() + QStringLiteral("/priv")));
    ASSERT_TRUE(QFile::link(destino, ruta));
    QString error;
    ASSERT_TRUE(EscribirArchivoPrivado(ruta, "propio\r\n", error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo(ruta).isSymLink());
    QFile f(ruta), g(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "propio\r\n");
    EXPECT_EQ(g.readAll(), "ajeno");
}

TEST_F(ArchivosPrivados, LineaAgregadaAUnArchivoNuevo)
{
    const QString ruta = m_dir.path() + QStringLiteral("/bitacora.log");
    AgregarLineaArchivo(ruta, QStringLiteral("una"));
    AgregarLineaArchivo(ruta, QStringLiteral("dos"));
    EXPECT_EQ(modo(ruta), 0600);
    EXPECT_EQ(QFileInfo(ruta).size(), 10);
}

TEST_F(ArchivosPrivados, ArchivoDeAjustes)
{
    const QString archivo = QSettings().fileName();
    const QString carpeta = QFileInfo(archivo).path();
    QDir(carpeta).removeRecursively();
    ASSERT_FALSE(QFile::exists(archivo));
    GuardarAjuste(QStringLiteral("Prueba/Valor"), QStringLiteral("1"));
    EXPECT_EQ(modo(archivo), 0600);
    EXPECT_EQ(modo(carpeta), 0700);
    EXPECT_EQ(QSettings().value(QStringLiteral("Prueba/Valor")).toString(), "1");
    // The writer leaves the process's own mask as it found it.
    const mode_t actual = ::umask(022);
    EXPECT_EQ(actual, 022);
}

}  // namespace
