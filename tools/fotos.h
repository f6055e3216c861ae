/// Shared by the picture tools: the offscreen platform unless another one is chosen, and
/// a window's picture written into a folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace q9::herramientas {

/// Call before the application object: pictures need no display.
inline void PlataformaFueraDePantalla()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
