/// The copies that arrive with an imported QRV record: decoded from the record's copies
/// list and stored as received, assigned and registered in the record.
#pragma once

#include "copies/metadata_ejemplar.h"
#include "records/ficha.h"

#include <QList>
#include <QString>

namespace q9::copies {

/// A copy of the list that was not stored: its accession number (the copy's first field)
/// and why, in the pass's own words (its line of `texto`, on one line).
struct EjemplarNoGrabado {
    QString numadqui;
    QString motivo;
};

/// Stores the copies of `lista` (copies split by ",", fields by "|") in the stored
/// record `ficha`. With `conservarDatos` a copy keeps its own
/// capture date and school (when valid); otherwise it takes the clock's time and
/// EscuelaImportacion. `texto` gathers one line per refused or failed copy; `total` is
/// the number of copies in the list. The number of copies stored. Each copy goes under a
/// savepoint of the caller's transaction (the record's), or commits alone outside one; a
/// refused or failed copy leaves nothing and the next one is tried. `noGrabados`, when
/// given, gets every copy of the list left out, in order: those refused or failed, one the
/// loans module gives no status for, and those after a malformed copy, which are not read.
qint32 DecodificayGrabaEjempQRV(const records::DatosFicha &ficha, const QString &lista, bool conservarDatos,
                                QString &texto, qint32 &total, QList<EjemplarNoGrabado> *noGrabados = nullptr);

/// Stores one decoded copy: its issue (serial record), the copy row, an automatic
/// reception batch and the processing-task row, in one transaction (the caller's when
/// there is one); the log row follows the commit. `fecha` is the copy's capture date or
/// empty, and comes back as the date used. False with `errorTexto`; then nothing of the
/// copy is written.
bool AgregaEjemplarImportado(const QString &numadqui, const records::DatosFicha &ficha,
                             const MetadataEjemplar &ejemplar, QString &fecha, QString &errorTexto);

/// Whether the school ("E") or library ("B") `id` exists; false for a negative id or any
/// other class, without a query.
bool ExisteEnCatalogo(qint32 id, const QString &clase);

}  // namespace q9::copies
