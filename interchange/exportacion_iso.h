/// The ISO 2709 export run: the checks before it, the selection by mode, the records
/// written in batches, the log and the summary. The window hears it through callbacks.
#pragma once

#include "interchange/envio_diferido.h"
#include "interchange/escritura_iso.h"

#include <QString>

#include <functional>

namespace q9::interchange {

/// How the records are chosen (the window's option numbers).
enum class ModoExportacion { Lista = 2, Todas = 3, Marcadas = 4, Archivo = 5 };

struct ParametrosExportacion {
    ModoExportacion modo = ModoExportacion::Todas;
    qint32 idbiblioteca = 0;  // 0: none chosen
    qint32 idcoleccion = 0;
    qint32 idescuela = 0;
    qint32 idtipomaterial = -1;  // -1: any type
    QString lista;               // the typed list (list mode)
    QString ruta;                // the target file
    QString codigoInstitucion = QStringLiteral("MX-QUIRVA");
    /// The blank-indicator entry: 0 "#", 1 " ", 2 "_".
    int indicadorNulo = 0;
    /// Ids of the last id file read (IdFichasArchivo entries 1 to this number).
    qint32 totalIdsArchivo = 0;
};

enum class EstadoExportacion {
    FaltaBiblioteca,  // refused before the run; the library list takes the focus
    FaltaArchivo,     // refused before the run; the file box takes the focus
    Cancelada,        // the all-records question answered No
    Rechazada,        // refused after entering the busy state; target untouched
    ErrorLista,       // the list's parser refused it; the list box takes the focus
    NoEscrito,        // the target could not be written; an earlier file is kept
    Terminada,
};

struct ResultadoExportacion {
    EstadoExportacion estado = EstadoExportacion::Rechazada;
    qint32 exportadas = 0;
    qint32 fallidas = 0;
    qint32 conSustituciones = 0;  // records written with characters as "?"
    /// The summary text the window shows, when the run ended.
    QString resumen;
};

/// The encoding the target's name picks: code page 850 when it holds ".iso" in lower case.
CodificacionISO CodificacionDeRuta(const QString &ruta);

class ExportacionISO {
public:
    /// The run entered its busy state (after the checks and the question).
    std::function<void()> AlIniciar;
    /// A status text for the window's message label.
    std::function<void(const QString &)> AlMensaje;
    /// The log was cleared.
    std::function<void()> AlLimpiarRegistro;
    /// Text to append to the log; sent at most every 100 ms, and at the end.
    std::function<void(const QString &)> AlRegistro;
    /// Progress (value, maximum), sent with the log.
    std::function<void(int, int)> AlAvance;
    /// Lets the window repaint (after each flush of the log).
    std::function<void()> AlRefrescar;
    /// Records loaded per query.
    int TamanoLote = 2000;

    ResultadoExportacion Ejecutar(const ParametrosExportacion &p);

private:
    void registra(const QString &texto);
    void descarga(bool forzar);

    int m_valor = 0;
    int m_maximo = 0;
    EnvioDiferido m_envio;
};

}  // namespace q9::interchange
