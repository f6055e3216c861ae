/// The dialog seam on real Qt windows.
#pragma once

#include "core/dialogos.h"

namespace q9::core {

/// The folder a file dialog opens in: `pedida` when it is given, exists and lies outside the
/// program's own folders (`programa`: the program's folder and its build folder); else
/// `ultima`, the folder last chosen in a file dialog, when it still exists; else `casa`,
/// the user's home folder.
QString CarpetaInicialDialogo(const QString &pedida, const QString &ultima, const QStringList &programa,
                              const QString &casa);

/// The program's own folders, which a file dialog never opens in: the folder of the program
/// and, when it runs from a build tree, the build folder (where CMakeCache.txt lies).
QStringList CarpetasDelPrograma();

/// File dialogs open where `CarpetaInicialDialogo` says and remember the folder of what
/// the user chose (setting "Dialogos/UltimaCarpeta").
class DialogosQt final : public Dialogos {
public:
    Respuesta Mensaje(const QString &texto, Botones botones, Icono icono, const QString &titulo,
                      int predeterminado) override;
    bool Entrada(const QString &texto, const QString &titulo, QString &valor) override;
    QString AbrirArchivo(const QString &titulo, const QString &carpeta, const QString &filtro) override;
    QString GuardarArchivo(const QString &titulo, const QString &sugerido, const QString &filtro,
                           int *indiceFiltro = nullptr) override;
    QString ElegirCarpeta(const QString &titulo, const QString &carpeta) override;
    void Beep() override;
    void RelojOcupado(bool activo) override;
    bool IniciarPrograma(const QString &programa, const QStringList &argumentos) override;
    /// A file that the desktop cannot open is named, with its full path, in a box.
    bool AbrirConEscritorio(const QString &rutaOUrl) override;
    QDateTime Ahora() override;
    void Terminar(int codigo) override;
};

}  // namespace q9::core
