/// Deleting one copy from the record editor, after the user confirmed it: the loans
/// check, the inactive reservations, and the copy given back to the analyst as pending
/// work or archived, all in one transaction.
#pragma once

#include "records/ficha.h"

#include <QString>

namespace q9::editor {

struct EjemplarABorrar {
    QString no_adqui;         // N, trimmed
    qint32 idbiblioteca = 0;  // B
    qint32 idejemplar = 0;    // E
    bool devolver = false;    // give it back to the analyst ("Autoasignar"), else archive
};

/// The copy's situation in the loans module: its answer, or a null text when the status
/// could not be read.
QString EstatusPrestamo(const QString &no_adqui, qint32 idbiblioteca);

/// Shows why a copy in that situation cannot be deleted; false (nothing shown) when it is
/// "DISPONIBLE".
bool AvisaEstatusNoBorrable(const QString &no_adqui, const QString &estatus);

/// Runs the deletion of `e` from record `ficha` (the editor's working record), with its
/// checks, questions, log rows and messages. True when the copy was deleted; the caller
/// then reloads its list and calls TerminaBorradoEjemplar. When false nothing changed in
/// the database but log rows.
bool BorraEjemplar(const records::DatosFicha &ficha, const EjemplarABorrar &e);

/// The end of a deletion: the "EDEL terminado" row, FichaModificada and the success message.
void TerminaBorradoEjemplar(const records::DatosFicha &ficha, const EjemplarABorrar &e);

}  // namespace q9::editor
