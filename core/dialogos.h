/// The one seam between the program's logic and the outside world: message and input
/// boxes, file dialogs, beeps, the hourglass, other programs, the desktop and the clock.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace q9::core {

enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };
enum class Botones { Aceptar, AceptarCancelar, AbortarReintentarIgnorar, SiNoCancelar, SiNo, ReintentarCancelar };
enum class Respuesta { Aceptar = 1, Cancelar = 2, Abortar = 3, Reintentar = 4, Ignorar = 5, Si = 6, No = 7 };

class Dialogos {
public:
    virtual ~Dialogos() = default;

    /// A message box. An empty title shows the program's title. `predeterminado` is the
    /// 1-based default button.
    virtual Respuesta Mensaje(const QString &texto, Botones botones = Botones::Aceptar, Icono icono = Icono::Ninguno,
                              const QString &titulo = {}, int predeterminado = 1) = 0;
    /// An input box; false when cancelled. `valor` carries the default in and the text out.
    virtual bool Entrada(const QString &texto, const QString &titulo, QString &valor) = 0;
    /// File and folder choosers; an empty text means cancelled. Filters are Qt's
    /// ("Página HTML (*.htm);;Archivos de Excel (*.csv)"). `indiceFiltro`, when given,
    /// receives the 1-based position of the filter chosen in the save dialog (0: none).
    virtual QString AbrirArchivo(const QString &titulo, const QString &carpeta, const QString &filtro) = 0;
    virtual QString GuardarArchivo(const QString &titulo, const QString &sugerido, const QString &filtro,
                                   int *indiceFiltro = nullptr) = 0;
    virtual QString ElegirCarpeta(const QString &titulo, const QString &carpeta) = 0;
    virtual void Beep() = 0;
    /// The hourglass pointer, on and off.
    virtual void RelojOcupado(bool activo) = 0;
    /// Starts another program with an argument list (never a shell string).
    virtual bool IniciarPrograma(const QString &programa, const QStringList &argumentos) = 0;
    /// Opens a file or an address with the desktop.
    virtual bool AbrirConEscritorio(const QString &rutaOUrl) = 0;
    virtual QDateTime Ahora() = 0;
    /// Ends the program at once, with no clean-up. Callers return right after it.
    virtual void Terminar(int codigo) = 0;
};

/// The seam in force. Until a program or a test installs one, a silent one answers every
/// box with its default button.
Dialogos &dialogos();
/// Installs `d` (not owned; nullptr puts the silent one back).
void InstalarDialogos(Dialogos *d);

/// The hourglass pointer while the guard lives.
struct RelojMientras {
    RelojMientras() { dialogos().RelojOcupado(true); }
    ~RelojMientras() { dialogos().RelojOcupado(false); }
    RelojMientras(const RelojMientras &) = delete;
    RelojMientras &operator=(const RelojMientras &) = delete;
};

/// Program title shown by boxes that have none of their own.
inline const QString TituloPrograma = QStringLiteral("QUIRVA9 - Módulo de Análisis");

}  // namespace q9::core
