/// Shared by the picture tools: the offscreen platform unless another one is chosen, and
/// a window's picture written into a folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace q9::herramientas {

/// Call before the application object: pictures need no display.
inline void PlataformaFueraDePantalla()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// Argument `i` of a picture tool's command line, `predeterminado` when it is missing.
inline QString ArgumentoHerramienta(const QStringList &a, qsizetype i, const QString &predeterminado)
{
    return a.size() > i ? a[i] : predeterminado;
}

/// The folder the pictures go to (first argument, default the current folder), made when
/// missing.
inline QDir CarpetaFotos(const QStringList &a)
{
    const QDir carpeta(ArgumentoHerramienta(a, 1, QDir::currentPath()));
    QDir().mkpath(carpeta.path());
    return carpeta;
}

/// Shows `w`, lets it paint and writes its picture as `nombre` in `carpeta`; prints the
/// path written, or the failure.
inline bool GuardarFoto(QWidget &w, const QDir &carpeta, const QString &nombre)
{
    w.show();
    QCoreApplication::processEvents();
    const QString ruta = carpeta.filePath(nombre);
    if (!w.grab().save(ruta)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
        return false;
    }
    std::printf("%s\n", qPrintable(ruta));
    return true;
}

}  // namespace q9::herramientas
