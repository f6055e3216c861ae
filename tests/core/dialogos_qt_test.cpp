#include "core/ui/dialogos_qt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace q9::core;

// The real seam's message box: Spanish captions, the title, and the answer of the button pressed.
TEST(DialogosQt, CajaEnEspanolYRespuestaDelBotonPulsado)
{
    DialogosQt d;
    QStringList botones;
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        for (QAbstractButton *b : caja->buttons())
            botones << b->text();
        caja->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(d.Mensaje("¿Deseas salir del módulo?", Botones::SiNoCancelar, Icono::Pregunta, "Salir?", 1),
              Respuesta::No);
    botones.sort();
    EXPECT_EQ(botones, QStringList({"&No", "&Sí", "Cancelar"}));
    EXPECT_EQ(titulo, "Salir?");

    QTimer::singleShot(0, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        caja->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(d.Mensaje("Listo", Botones::Aceptar, Icono::Informacion, QString(), 1), Respuesta::Aceptar);
    EXPECT_EQ(titulo, TituloPrograma);
}

// Where a file dialog opens: the folder asked for unless it is missing or the program's own
// (its folder, its build tree and what lies under them); then the last folder chosen; then home.
TEST(DialogosQt, CarpetaInicialNuncaLaDelPrograma)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QDir r(raiz.path());
    for (const char *c : {"build/app", "build2", "casa", "docs", "ultima"})
        ASSERT_TRUE(r.mkpath(QLatin1String(c)));
    const QStringList programa = {r.filePath("build/app"), r.filePath("build")};
    const QString casa = r.filePath("casa"), docs = r.filePath("docs"), ultima = r.filePath("ultima");
    struct Caso {
        QString pedida, ultima, espera;
    };
    const QList<Caso> casos = {
        {docs, ultima, docs},
        {QString(), ultima, ultima},
        {r.filePath("build/app"), ultima, ultima},
        {r.filePath("build"), QString(), casa},
        {r.filePath("build/app/../app"), QString(), casa},
        {r.filePath("no-existe"), ultima, ultima},
        {QString(), r.filePath("build/app"), casa},
        {QString(), r.filePath("ya-no-existe"), casa},
        // A folder whose name only begins like the program's is not inside it.
        {r.filePath("build2"), QString(), r.filePath("build2")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(qPrintable(c.pedida + QStringLiteral(" | ") + c.ultima));
        EXPECT_EQ(CarpetaInicialDialogo(c.pedida, c.ultima, programa, casa), c.espera);
    }
}

// The real dialogs: with no folder asked for, the first opens in the home folder (never
// the working folder the program was started in), and the next one where the user last chose.
TEST(DialogosQt, DialogoDeArchivosAbreEnCasaYLuegoEnLaUltimaCarpeta)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QDir r(raiz.path());
    ASSERT_TRUE(r.mkpath(QStringLiteral("casa")) && r.mkpath(QStringLiteral("trabajo")) && r.mkpath(QStringLiteral("otra")));
    const QString casa = QFileInfo(r.filePath("casa")).canonicalFilePath();
    const QString otra = QFileInfo(r.filePath("otra")).canonicalFilePath();
    const QByteArray casaAntes = qgetenv("HOME");
    const QString trabajoAntes = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(casa));
    QDir::setCurrent(r.filePath("trabajo"));
    QSettings().remove(QStringLiteral("Dialogos/UltimaCarpeta"));

    DialogosQt d;
    // Reads the folder of the modal file dialog, then chooses `elegir` in it (or cancels).
    auto abrir = [&](const QString &elegir, const std::function<QString()> &llamar) {
        QString carpeta;
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            carpeta = QFileInfo(f->directory().absolutePath()).canonicalFilePath();
            if (elegir.isEmpty()) {
                f->reject();
                return;
            }
            f->setDirectory(QFileInfo(elegir).absolutePath());
            f->selectFile(elegir);
            static_cast<QDialog *>(f)->accept();
        });
        const QString r = llamar();
        return std::make_pair(carpeta, r);
    };
    const QString archivo = otra + QStringLiteral("/lista.txt");
    QFile(archivo).open(QIODevice::WriteOnly);
    auto [primera, elegida] = abrir(archivo, [&] { return d.AbrirArchivo("Abrir lista", QString(), "Listas (*.txt)"); });
    EXPECT_EQ(primera, casa);
    EXPECT_EQ(QFileInfo(elegida).canonicalFilePath(), archivo);
    auto [segunda, nada] = abrir(QString(), [&] { return d.GuardarArchivo("Guardar", "listado.htm", "HTML (*.htm)"); });
    EXPECT_EQ(segunda, otra);
    EXPECT_TRUE(nada.isEmpty());

    QDir::setCurrent(trabajoAntes);
    qputenv("HOME", casaAntes);
}

// A document the desktop has no program for (none on the PATH to hand it to): a box names
// the file by its full path; a missing file or an address says nothing more.
QString ArchivoSinProgramaPrueba(const QString &ruta)
{
    return QStringLiteral("No se encontró un programa para abrir el archivo.\nEl archivo se encuentra en:\n") + ruta;
}

TEST(DialogosQt, DocumentoQueNoSePuedeAbrirDiceDondeEsta)
{
    QTemporaryDir dir, vacia;
    ASSERT_TRUE(dir.isValid() && vacia.isValid());
    const QString archivo = dir.filePath(QStringLiteral("Novedades 12.odt"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // PATH and the working folder come back however the test ends.
    struct Restaurar {
        QByteArray ruta = qgetenv("PATH");
        QString trabajo = QDir::currentPath();
        ~Restaurar()
        {
            qputenv("PATH", ruta);
            QDir::setCurrent(trabajo);
        }
    } restaurar;
    qputenv("PATH", QFile::encodeName(vacia.path()));

    DialogosQt d;
    QStringList textos;
    // Every box is read and closed as soon as it shows, however long the opening waited.
    QTimer lector;
    lector.setInterval(10);
    QObject::connect(&lector, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        textos << caja->windowTitle() << caja->text() << QString::number(caja->icon());
        caja->button(QMessageBox::Ok)->click();
    });
    lector.start();
    EXPECT_FALSE(d.AbrirConEscritorio(archivo));
    QCoreApplication::processEvents();
    EXPECT_EQ(textos, QStringList({TituloPrograma, ArchivoSinProgramaPrueba(archivo),
                                   QString::number(QMessageBox::Warning)}));
    // A path given relative to the working folder is shown whole.
    textos.clear();
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(d.AbrirConEscritorio(QStringLiteral("Novedades 12.odt")));
    QCoreApplication::processEvents();
    QDir::setCurrent(restaurar.trabajo);
    ASSERT_EQ(textos.size(), 3);
    const QString mostrada = textos[1].section(QLatin1Char('\n'), -1);
    EXPECT_TRUE(QFileInfo(mostrada).isAbsolute()) << qPrintable(textos[1]);
    EXPECT_EQ(QFileInfo(mostrada).canonicalFilePath(), QFileInfo(archivo).canonicalFilePath());

    textos.clear();
    d.AbrirConEscritorio(dir.filePath(QStringLiteral("no-existe.odt")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(textos.isEmpty()) << qPrintable(textos.join(u'|'));

    // A desktop whose opener is there but has no program for the file (its exit code 3),
    // and one that opens it.
    for (const int salida : {3, 0}) {
        QFile abridor(vacia.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(abridor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        abridor.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(salida).toUtf8());
        abridor.close();
        abridor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        textos.clear();
        EXPECT_EQ(d.AbrirConEscritorio(archivo), salida == 0);
        QCoreApplication::processEvents();
        if (salida == 0)
            EXPECT_TRUE(textos.isEmpty()) << qPrintable(textos.join(u'|'));
        else
            EXPECT_EQ(textos.value(1), ArchivoSinProgramaPrueba(archivo));
    }
}
