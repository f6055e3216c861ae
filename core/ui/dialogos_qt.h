/// The dialog seam on real Qt windows.
#pragma once

#include "core/dialogos.h"

namespace q9::core {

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
    bool AbrirConEscritorio(const QString &rutaOUrl) override;
    QDateTime Ahora() override;
    void Terminar(int codigo) override;
};

}  // namespace q9::core
