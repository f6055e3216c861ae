/// What the record store needs of subsystems above it. Each link starts with a safe
/// behaviour; app/ installs the real one.
#pragma once

#include <QString>

#include <functional>

namespace q9::records {

struct EnlacesRecords {
    /// Re-indexes a saved record at once (library 0). False with the error text when the
    /// record was not indexed. Until the index is installed: false, so the record is
    /// listed as pending.
    std::function<bool(long idficha, long idbiblioteca, QString &error)> actualizaIndexado;
    /// Lists a record for re-indexing later; false when it could not be listed.
    std::function<bool(long idficha, long idbiblioteca, long ficha_no)> CargaFichasParaIndizar;
};

EnlacesRecords &enlacesRecords();
/// Puts every link back to its safe behaviour (tests call it between cases).
void ReiniciarEnlacesRecords();

}  // namespace q9::records
