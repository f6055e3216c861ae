/// The task administrator's changes to stored data: deleting a reception (its task rows,
/// its batch, and the acquisitions marks given back), deleting uncaptured assignments with
/// the recount of their receptions, and the check of a clicked copy that frees its task row
/// or reactivates a copy withdrawn by the inventory purge.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace q9::workflow {

/// The deletions refuse the two lower user levels (and an empty or unknown one).
bool NivelPermiteBajas(const QString &nivel);
inline const QString MensajeSinPermisos =
    QStringLiteral("No tiene los permisos suficientes para realizar esta operacion");
inline const QString TituloAccionDenegada = QStringLiteral("Accion denegada");
/// Only the two administrative levels change receptions and assignments: for the session's
/// level being any other, the "Accion denegada" box is shown and the result is true.
bool AccionDenegada();

struct ResultadoBaja {
    bool ok = false;
    /// Nothing deleted: a copy of the reception is already captured.
    bool capturado = false;
    long long filas = 0;  // task rows deleted
    QString error;
};

/// Deletes the reception `id` in one transaction: its uncaptured task rows, its batch row,
/// its shipment back to 'ERC', and its acquisitions copies back to 'ERC' (purchase task
/// row) or 'EDC' without reception id and date. A reception with a captured copy, even one
/// captured meanwhile, is left whole.
ResultadoBaja EliminarRecepcion(qint32 id);
QString TextoConfirmarBajaRecepcion(const QString &id);
inline const QString TituloConfirmarBajaRecepcion = QStringLiteral("Borrar recepción?");
QString TextoErrorBajaRecepcion(qint32 id, const QString &error);
inline const QString TituloErrorBajaRecepcion = QStringLiteral("Falló el borrado de la recepción");
QString TextoBajaRecepcionHecha(qint32 id);
inline const QString TituloBorradoExitoso = QStringLiteral("Borrado exitoso");

/// A grid row as the assignment delete reads it.
struct FilaAsignacion {
    QString recepcion;   // column 1
    QString numadqui;    // column 2
    QString capturado;   // column 6
    QString idejemplar;  // column 11
};
/// A row whose accession number is there and whose capture date is empty.
bool FilaBorrable(const FilaAsignacion &f);

/// The rows of a range sorted into those that can be deleted and those that cannot.
struct SeleccionBaja {
    QStringList numeros;  // deletable, each between apostrophes
    QList<qint64> idejemplares;
    QList<qint64> recepciones;  // of the deletable rows, once each
    QStringList retenidos;      // not deletable, each between apostrophes
};
SeleccionBaja ClasificarFilas(const QList<FilaAsignacion> &filas);
inline const QString MensajeNadaQueBorrar =
    QStringLiteral("Ningún ejemplar seleccionado se puede eliminar en este momento");
inline const QString TituloNadaQueBorrar = QStringLiteral("Imposible eliminar asignación");
QString TextoConfirmarBajaMultiple(const SeleccionBaja &s);
inline const QString TituloConfirmarBajaMultiple = QStringLiteral("Borrar asignación múltiples?");
QString TextoConfirmarBajaAsignacion(const QString &numadqui);
inline const QString TituloConfirmarBajaAsignacion = QStringLiteral("Borrar asignación?");
QString TextoErrorBajaAsignacion(const QString &error);
inline const QString TituloErrorBajaAsignacion = QStringLiteral("Falló el borrado de la asignación");
QString TextoBajaAsignacionHecha();

/// Deletes the uncaptured task rows `idejemplares` and sets each reception of `recontar`
/// to the number of its remaining rows, in one transaction.
ResultadoBaja EliminarAsignaciones(const QList<qint64> &idejemplares, const QList<qint64> &recontar);

/// What the copy check found for a library and accession number.
struct RevisionEjemplar {
    enum Estado { Error, NoExiste, Depurado, Activo } estado = Error;
    QDateTime fecha;  // the purge's last log row ("OEI"); invalid when none
    QVariant fichaNo, idbiblioteca, idejemplar;
    QString noAdqui;
};
/// Looks up the copy `numadqui` of library `biblioteca` (texts as the grid shows them).
RevisionEjemplar RevisarEjemplar(const QString &biblioteca, const QString &numadqui);
/// Empties the record, library and analyst columns of the task row of that number and
/// library, so the copy can be assigned again.
bool LiberarTareaEjemplar(const QString &biblioteca, const QString &numadqui, QString &error);
QString TextoReactivar(const RevisionEjemplar &r);
inline const QString TituloReactivar = QStringLiteral("Ejemplar dado de baja.");
/// Gives the copy back its access (accesible − 16) in that library and logs 'REACT' under
/// `analista`, in one transaction.
bool ReactivarEjemplar(const RevisionEjemplar &r, const QString &biblioteca, const QString &numadqui,
                       const QString &analista, QString &error);

}  // namespace q9::workflow
