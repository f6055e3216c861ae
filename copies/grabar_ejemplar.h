/// The copy write path: the gates that admit an accession number, the insertion, the
/// modification and renumbering, and the shell record of a copy registered before its
/// record is catalogued. Each save is one transaction; the log, the digital-library link,
/// the visibility and the reloads follow its commit.
#pragma once

#include "copies/valores_ejemplar.h"

#include <QString>

namespace q9::copies {

/// What a gate tells the window.
struct ResultadoGrabacion {
    bool exito = false;
    /// The focus goes back to the accession box.
    bool enfocarNumAdqui = false;
    /// The reason, for the caller to show (modes 6 and 20); the other gates show their own.
    QString mensaje;
};

/// Mode 21: adds the copy to the record open in the editor (FichaEdicion). Shows its own
/// messages; on success FichaModificada is set and the window closes.
ResultadoGrabacion VerificaeInsertaEjemplarFichaExistente(const ValoresEjemplar &v, EstadoEjemplar &estado);

/// Modes 6 and 20: creates a shell record for the copy and adds the copy to it. On success
/// FichaEdicion holds the shell and FichaModificada is set; else `mensaje` says why and
/// nothing is written.
ResultadoGrabacion VerificaeInsertaEjemplarFichaNueva(const ValoresEjemplar &v, EstadoEjemplar &estado);

/// Mode 22: saves the loaded copy, renumbering it when its accession number changed. Shows
/// its own messages; true when saved.
bool VerificayActualizaEjemplarExistente(const ValoresEjemplar &v, EstadoEjemplar &estado);

/// The insertion of the copy `numAdqui` into the record of FichaEdicion and its
/// registration in its processing-task row, inside the caller's transaction. With
/// `desdeActualizacion` the caller has set IdEjemplarActual and the steps after the
/// commit are its own. False with `cadError`.
bool InsertaEjemplar(const QString &numAdqui, QString &cadError, bool desdeActualizacion, const ValoresEjemplar &v,
                     EstadoEjemplar &estado);

/// The modification of the copy: in place when `numAnterior` is empty, else renumbering
/// from `numAnterior` to `numNuevo`. False with `cadError`; then nothing changed.
bool ActualizaEjemplar(const QString &numNuevo, QString &cadError, const QString &numAnterior,
                       const ValoresEjemplar &v, EstadoEjemplar &estado);

/// The shell record (status PEN) of the copy `numAdqui` in `idbiblioteca`, inside the
/// caller's transaction; FichaEdicion then holds it. False with `mensaje`.
bool GeneraFichaCascaron(QString &mensaje, const QString &numAdqui, qint32 idbiblioteca);

}  // namespace q9::copies
