/// Changing a recorded shipment: taking one copy out, deleting the whole shipment, and
/// adding a copy that is in no shipment yet. Each change is one transaction.
#pragma once

#include "workflow/mensajes.h"

#include <QString>

namespace q9::workflow {

/// The shipment's copies in the modifier's fifteen list columns (the accession number
/// fifth), by accession number; $1 is the shipment.
QString SQLDetalleEnvio();

/// The modifier's captions: the summary line, the count line and the empty line.
QString LineaResumenEnvio(qint32 titulos, qint32 ejemplares, qint32 biblioteca);
QString LineaCuentaEnvio(qint64 n);
QString LineaEnvioVacio();

/// Taking one copy out of a shipment.
struct QuitarEjemplar {
    qint64 idEnvio = 0;
    QString numadqui;
    /// Whether the window lists the shipment's copies; without the list no counter is written.
    bool conDetalle = true;
    /// The answer to "¿ El ejemplar es copia adicional de un título ?"; not asked (no
    /// other copy in sight) counts as a Yes: the titles are left alone.
    bool copiaAdicional = true;
    qint32 lTitulos = 0;  // the working title count before the removal
};

struct ResultadoQuitar {
    enum class Fallo { Ninguno, NoLiberado, Contador };
    Fallo fallo = Fallo::Ninguno;
    QString error;
    qint32 cuantos = 0;           // the shipment's copies left (the recount)
    bool quedanListados = false;  // the copies query still has rows
    qint32 lTitulos = 0;          // the working title count afterwards
};

/// Releases the copy's task rows of this shipment only, recounts the shipment's copies and,
/// while the list keeps rows, writes the counters: all or nothing. A copy no longer in the
/// shipment is a failure with an empty error text.
ResultadoQuitar QuitarEjemplarDeEnvio(const QuitarEjemplar &q);

Mensaje MensajeConfirmarQuitar(const QString &numadqui);
Mensaje MensajePreguntaCopiaAdicional();
Mensaje MensajeNoQuitado(const QString &error);
Mensaje MensajeContadorNoActualizado(const QString &error);
Mensaje MensajeEjemplarQuitado(const QString &numadqui);

/// Deleting a whole shipment: its copies released and its row deleted.
struct ResultadoEliminar {
    enum class Estado { Eliminado, SinFilaEnvio, Fallo };
    Estado estado = Estado::Fallo;
    long liberados = 0;  // task rows released
    QString error;
};

/// One transaction. A shipment without copies is deleted too; a row gone meanwhile still
/// lets its copies go (SinFilaEnvio).
ResultadoEliminar EliminarEnvio(qint64 idEnvio);

Mensaje MensajeConfirmarEliminarEnvio(qint64 idEnvio, qint32 ejemplares);
Mensaje MensajeResultadoEliminar(const ResultadoEliminar &r);

/// Looking a copy up to add it to a shipment.
struct BusquedaEjemplar {
    enum class Estado { Encontrado, NoExiste, EnEnvio, Error };
    Estado estado = Estado::Error;
    qint64 envio = 0;  // EnEnvio: the shipment that holds the copy
    bool conFicha = false;
    QString titulo, autor, clasificacion;
    QString error;
};

/// `numadqui` as typed, trimmed here. The copy's first task row (in row order) decides.
BusquedaEjemplar BuscarEjemplarParaEnvio(const QString &numadqui);

/// The labels of a found copy: its record's values, or "NO EXISTE" without a record.
QString TextoEtiquetaBusqueda(const BusquedaEjemplar &b, const QString &valor);

/// Adding a copy to a shipment.
struct AgregarEjemplar {
    qint64 idEnvio = 0;
    QString numadqui;
    bool tituloAdicional = false;  // ChkTitulo
    bool conDetalle = true;
    qint32 lTitulos = 0;
    qint32 lEjemp = 0;
    QString analista;
};

struct ResultadoAgregar {
    enum class Fallo { Ninguno, Asignacion, Ocupado, NoExiste, Contador };
    Fallo fallo = Fallo::Ninguno;
    QString error;
    qint64 envio = 0;       // Ocupado: the shipment that holds the copy
    bool contador = false;  // the shipment row's counters were written
    qint32 lTitulos = 0;    // working counters afterwards
    qint32 lEjemp = 0;
};

/// Assigns the copy's unshipped task rows to the shipment, dated with the server's day,
/// and writes the counters the way the check box says: all or nothing.
ResultadoAgregar AgregarEjemplarAEnvio(const AgregarEjemplar &a);

Mensaje MensajeNoExisteEjemplar(const QString &numadqui);
Mensaje MensajeEjemplarEnEnvio(qint64 envio);
Mensaje MensajeErrorBusqueda(const QString &error);
Mensaje MensajeNoAgregado(const QString &error);
Mensaje MensajeEjemplarAgregado(const QString &numadqui, qint64 idEnvio);
/// The message of a failed addition (nothing was written).
Mensaje MensajeFalloAgregar(const AgregarEjemplar &a, const ResultadoAgregar &r);

}  // namespace q9::workflow
