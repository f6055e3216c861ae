/*
 * Holds the pointer to the dialog object in force and the silent default behind it. Code that
 * calls dialogos() before anything is installed gets an answer without waiting for a user: boxes
 * return a button, choosers return empty text and program launches return false.
 */
#include "core/dialogos.h"

#include <cstdlib>

namespace q9::core {
namespace {

class DialogosSilenciosos final : public Dialogos {
public:
    Respuesta Mensaje(const QString &, Botones botones, Icono, const QString &, int predeterminado) override
    {
        // The enum value of Botones is the row index, so the rows must keep the enum's order. Sets
        // with fewer than three buttons repeat their last one.
        static const Respuesta primeras[][3] = {
            {Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::Aceptar},
            {Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::Cancelar},
            {Respuesta::Abortar, Respuesta::Reintentar, Respuesta::Ignorar},
            {Respuesta::Si, Respuesta::No, Respuesta::Cancelar},
            {Respuesta::Si, Respuesta::No, Respuesta::No},
            {Respuesta::Reintentar, Respuesta::Cancelar, Respuesta::Cancelar},
        };
        // SiNo with 2 gives No; a value outside 1 to 3 falls back to the first button.
        const int i = predeterminado >= 1 && predeterminado <= 3 ? predeterminado - 1 : 0;
        return primeras[static_cast<int>(botones)][i];
    }
    bool Entrada(const QString &, const QString &, QString &) override { return false; }
    QString AbrirArchivo(const QString &, const QString &, const QString &) override { return {}; }
    QString GuardarArchivo(const QString &, const QString &, const QString &, int *indiceFiltro = nullptr) override
    {
        if (indiceFiltro)
            *indiceFiltro = 0;
        return {};
    }
    QString ElegirCarpeta(const QString &, const QString &) override { return {}; }
    void Beep() override {}
    void RelojOcupado(bool) override {}
    bool IniciarPrograma(const QString &, const QStringList &) override { return false; }
    bool AbrirConEscritorio(const QString &) override { return false; }
    QDateTime Ahora() override { return QDateTime::currentDateTime(); }
    void Terminar(int codigo) override { std::exit(codigo); }
};

DialogosSilenciosos g_silenciosos;
Dialogos *g_actual = &g_silenciosos;

}  // namespace

Dialogos &dialogos() { return *g_actual; }

// The pointer alone is kept, so `d` must outlive its installation.
void InstalarDialogos(Dialogos *d) { g_actual = d ? d : &g_silenciosos; }

}  // namespace q9::core
