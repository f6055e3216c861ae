// The start-up's write test of the shared templates folder.
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "shell/inicio.h"
#include "shell/sesion_shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace q9::pruebas {
namespace {

// Runs shell::PruebaCarpetaCompartida against a temporary folder and checks what it leaves on
// disk, which message boxes it raises and whether it marks the shared path as inaccessible.
// Session, configuration and recorded boxes are process-wide, so they are reset both before and
// after each test. Tests that need a usable folder call ConPlantilla first, since it creates the
// template and points the configuration at the folder. The folder without write access is produced
// by SoloLectura, a guard that undoes its change when the test body ends.
class CarpetaCompartida : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
        ASSERT_TRUE(raiz.isValid());
        vistas = raiz.filePath(QStringLiteral("plantillas/vistas"));
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        shell::ReiniciarSesionShell();
        dialogosPrueba().Limpiar();
    }

    // The shared folder with its view template, named as the server gives it.
    void ConPlantilla()
    {
        ASSERT_TRUE(QDir().mkpath(vistas));
        QFile f(vistas + QStringLiteral("/vistaMARC.xsl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xsl:stylesheet/>");
        // The trailing slash is part of the stored value, and the inaccessible-folder message is
        // later compared with that value exactly as stored.
        core::config().RutaArchivosCompartidos = raiz.path() + QLatin1Char('/');
        core::config().HayCarpetaCompartida = true;
    }

    // Yields an empty array when the file can't be opened, so a missing file and an empty one look
    // alike; compare only with non-empty content.
    static QByteArray Leer(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir raiz;
    QString vistas;
};

TEST_F(CarpetaCompartida, UnEnlacePlantadoNoSeSigueNiSeToca)
{
    ConPlantilla();
    QTemporaryDir fuera;
    const QString victima = fuera.filePath(QStringLiteral("importante.txt"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("datos del usuario\n");
    }
    const QString enlace = vistas + QStringLiteral("/prueba.txt");
    // The link sits in the views folder before the call, while its target lies in another
    // temporary directory, so any write that followed it would show up in the target's content.
    ASSERT_TRUE(QFile::link(victima, enlace));

    shell::PruebaCarpetaCompartida();

    EXPECT_FALSE(shell::sesionShell().RutaCompartidaInaccesible);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Leer(victima), QByteArray("datos del usuario\n"));
    // Intact content alone would also fit a link that had been deleted or replaced, so the link
    // itself must still lead to the same target.
    EXPECT_EQ(QFileInfo(enlace).symLinkTarget(), victima);
    // The test file is gone: only the template and the planted link remain.
    EXPECT_EQ(QDir(vistas).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("prueba.txt"), QStringLiteral("vistaMARC.xsl")}));
}

TEST_F(CarpetaCompartida, SinPlantillaOSinRutaNoSeEscribe)
{
    // A shared folder without the view template: no test file, no message.
    ASSERT_TRUE(QDir().mkpath(vistas));
    // Only the path is set here; HayCarpetaCompartida keeps its reset value until the second half.
    core::config().RutaArchivosCompartidos = raiz.path();
    shell::PruebaCarpetaCompartida();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_FALSE(shell::sesionShell().RutaCompartidaInaccesible);
    EXPECT_TRUE(QDir(vistas).isEmpty());

    // No path while the server says there is a shared folder: the warning only.
    core::config().RutaArchivosCompartidos.clear();
    core::config().HayCarpetaCompartida = true;
    shell::PruebaCarpetaCompartida();
    // The first half raised no box, so this single one belongs to the second call. The assertion
    // stops the test before element 0 is read from an empty list.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Falta configurar la Ruta Compartida de Trabajo"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Exclamacion);
    EXPECT_FALSE(shell::sesionShell().RutaCompartidaInaccesible);
}

// Keeps a folder from taking new files, also for a process that mode bits do not stop.
class SoloLectura {
public:
    // Drops the write bit, then asks the system whether writing is still allowed. A root process
    // normally passes that check despite mode 0500, and only then is the immutable flag tried. If
    // both fail, ok() stays false.
    explicit SoloLectura(const QString &carpeta) : m_carpeta(carpeta)
    {
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::access(QFile::encodeName(carpeta).constData(), W_OK) != 0)
            m_ok = true;
        else if (cambiarInmutable(true))
            m_ok = m_inmutable = true;
    }
    // The flag has to go first, because the mode of an immutable folder can't be changed. With the
    // write bit back, QTemporaryDir can delete the contents; the fixture's member outlives this
    // guard, which is local to the test body.
    ~SoloLectura()
    {
        if (m_inmutable)
            cambiarInmutable(false);
        QFile::setPermissions(m_carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    // Returns false if the folder can't be opened, the file system doesn't support these flags, or
    // the process lacks the privilege to change them.
    bool cambiarInmutable(bool si)
    {
        const int fd = ::open(QFile::encodeName(m_carpeta).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int banderas = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
        if (ok) {
            // Changes one bit and keeps the rest: flags 0x80000 become 0x80010 when setting, and
            // 0x80000 again when clearing.
            banderas = si ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString m_carpeta;
    bool m_ok = false;
    // Set only when this object turned the flag on, so the destructor doesn't touch flags
    // otherwise.
    bool m_inmutable = false;
};

TEST_F(CarpetaCompartida, CarpetaSinEscrituraLoDice)
{
    ConPlantilla();
    // Must follow ConPlantilla, which still has to write the template into this folder.
    SoloLectura candado(vistas);
    if (!candado.ok())
        GTEST_SKIP() << "this file system lets the process write any folder";

    shell::PruebaCarpetaCompartida();

    EXPECT_TRUE(shell::sesionShell().RutaCompartidaInaccesible);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const Caja &c = dialogosPrueba().cajas[0];
    EXPECT_EQ(c.titulo, QStringLiteral("Ruta de plantillas innaccesible"));
    EXPECT_EQ(c.icono, Icono::Exclamacion);
    EXPECT_TRUE(c.texto.startsWith(QStringLiteral("No se tiene acceso a la carpeta compartida '")
                                   + core::config().RutaArchivosCompartidos + QStringLiteral("'\r\n\r\n")));
    EXPECT_TRUE(c.texto.contains(QStringLiteral("permisos de 'Escritura'")));
}

}  // namespace
}  // namespace q9::pruebas
