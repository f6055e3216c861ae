/// The QRV export run: the checks, the record list (typed or queried), each record loaded
/// and written whole, the log and the result box. The window hears it through callbacks;
/// boxes and the question go through the dialog seam.
#pragma once

#include "interchange/envio_diferido.h"

#include <QString>

#include <functional>

namespace q9::interchange {

struct ParametrosExportacionQRV {
    qint32 idbiblioteca = 0;   // item data of the chosen library; 0 none chosen
    QString textoBiblioteca;   // the chosen library entry, for the log
    int posicionTipo = -1;     // list position of the material type entry (0 the first, -1 none)
    qint32 idtipomaterial = 0; // item data of the chosen material type (0 for the first entry)
    QString textoTipo;         // the chosen material type entry, for the log
    qint32 idescuela = 0;      // item data of the chosen school (0 any)
    bool ejemplares = false;   // "Incluir ejemplares"
    QString lista;             // the typed record list
    QString ruta;              // the target file
};

enum class EstadoExportacionQRV {
    FaltaBiblioteca,  // refused; the library list takes the focus
    Cancelada,        // the all-types question answered No
    ErrorLista,       // the list's parser refused it; the list box takes the focus
    SinFichas,        // nothing matched; the window stays ready
    FaltaArchivo,     // no file name; nothing written
    NoEscrito,        // the target could not be written; an earlier file is kept
    Terminada,
};

struct ResultadoExportacionQRV {
    EstadoExportacionQRV estado = EstadoExportacionQRV::FaltaBiblioteca;
    qint32 exportadas = 0;
    qint32 fallidas = 0;
    qint32 conSustituciones = 0;  // records written with characters as "?"
    qint64 fueraDeSeleccion = 0;  // records of the library that "Cualquier tipo de material" leaves out
};

class ExportacionQRV {
public:
    /// The run entered its busy state (window disabled, "&Terminar", progress shown).
    std::function<void()> AlIniciar;
    /// A status text for the message label.
    std::function<void(const QString &)> AlMensaje;
    /// The log's text replaced.
    std::function<void(const QString &)> AlReemplazarRegistro;
    /// Text appended to the log (at most every 100 ms, and at the end).
    std::function<void(const QString &)> AlRegistro;
    /// Progress bar: value, minimum, maximum.
    std::function<void(int, int, int)> AlAvance;
    /// Lets the window repaint.
    std::function<void()> AlRefrescar;

    /// Records loaded per query.
    int TamanoLote = 2000;

    ResultadoExportacionQRV Ejecutar(const ParametrosExportacionQRV &p);

private:
    void registra(const QString &texto);
    void descarga(bool forzar);

    EnvioDiferido m_envio;
    int m_valor = 0;
    int m_maximo = 0;
};

}  // namespace q9::interchange
