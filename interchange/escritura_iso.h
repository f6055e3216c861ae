/// Writing a loaded record as one standard MARC 21 record in ISO 2709.
#pragma once

#include "interchange/sustituciones.h"
#include "records/ficha.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace q9::interchange {

/// How the text of the written records is encoded.
enum class CodificacionISO {
    Cp850,  // code page 850; a character it lacks as "?"
    Utf8,   // UTF-8, leader/09 "a"
};

/// Writes record `ficha` to `archivo` with the control fields 001 (ficha_no), 003
/// (institution code) and 008 (from its DatosFijos, with fecha1 as the date entered, fill
/// characters where a code has no entry; leader/05-07 valid codes, the type of record from
/// the material type), then its fields in tag order; a record without a 040 of its own gets
/// one with the institution code in $a (indicators from CaracterIndicadorNulo, blank for
/// none or "#"), in its place among them. False without writing: a
/// ficha_no below 1 (with its error text), a library id below 1 (error text untouched), a
/// field holding a byte the format reserves (0x1D, 0x1E, 0x1F), a field or record too
/// long for the format, or a write error (with an error text). In code page 850 a character
/// the code page lacks is written "?" and noted in `sustituidos` (may be null), which
/// starts empty.
bool generaISO(const records::DatosFicha &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               const QString &codigoInstitucion, CodificacionISO codificacion = CodificacionISO::Cp850,
               Sustituciones *sustituidos = nullptr);

/// Appends one record: the control fields of `textoControl` ("¦" + tag + data for each, a
/// "¦" of the data as records::SeparadorEnTexto), then the fields of the tag rows of the export list in tag order,
/// one field per occurrence. Characters written as "?" are added to `sustituidos` (may be null).
bool EscribeRegistroISO(const QString &textoControl, const records::Arreglo2D &etiquetas, QIODevice &archivo,
                        const QString &lider0507, const QString &lider1718, QString &error,
                        CodificacionISO codificacion = CodificacionISO::Cp850, Sustituciones *sustituidos = nullptr);

/// The tags an export writes: the control fields, then the fields after them.
const QStringList &ListaTagsExportacion();

/// Whether tag row `fila` starts a new occurrence of its field after row `anterior` of the
/// same tag: another jerarquia, or a posicion that does not grow (each occurrence of a
/// repeated field is stored with its own positions from 1, often under the same jerarquia).
bool NuevaOcurrencia(const records::Arreglo2D &etiquetas, int anterior, int fila);
/// Whether a loaded record has a 040 of its own: a 040 row with some text. Both exports
/// then write it as the record's one 040, in place of their own.
bool Tiene040Propio(const records::Arreglo2D &etiquetas);

}  // namespace q9::interchange
