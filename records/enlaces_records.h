/// What the record store needs of subsystems above it. Each link starts with a safe
/// behaviour; app/ installs the real one.
#pragma once

#include "core/conexion.h"

#include <QString>

#include <functional>

namespace q9::records {

/// What the copy-status check receives: the record, the window's caption and message, the
/// number of copies and their rows (the second field is the accession number).
struct VerificacionEjemplares {
    qint32 inIDFicha = 0;
    QString inStrCaption;
    QString inStrMensaje;
    long inRSPivoteRecordcount = 0;
    core::Recordset elRSPivote;
};

struct EnlacesRecords {
    /// Re-indexes a saved record at once (library 0). False with the error text when the
    /// record was not indexed. Until the index is installed: false, so the record is
    /// listed as pending.
    std::function<bool(long idficha, long idbiblioteca, QString &error)> actualizaIndexado;
    /// Lists a record for re-indexing later; false when it could not be listed.
    std::function<bool(long idficha, long idbiblioteca, long ficha_no)> CargaFichasParaIndizar;
    /// Shows the delete confirmation modally (the caller sets its flags first). Until a
    /// window is installed the deletion counts as declined.
    std::function<void()> MostrarFrmMsg;
    /// Checks the copies of a record with the loans module, one by one, and leaves the
    /// outcome in RetornoVerificacionOK and RetornoVerificacionBAD. Until the check window
    /// is installed every record with copies is refused (BAD 1).
    std::function<void(const VerificacionEjemplares &)> VerificarEjemplares;
};

EnlacesRecords &enlacesRecords();
/// Puts every link back to its safe behaviour (ReiniciarSesionRecords calls it too).
void ReiniciarEnlacesRecords();

}  // namespace q9::records
