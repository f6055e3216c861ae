/// Capture formats: one worksheet tag list per material type, the format in use, and
/// the data steps of activating, deleting and saving a format.
#pragma once

#include "core/conexion.h"

#include <QString>
#include <QStringList>

namespace q9::capture {

/// Program-wide values of the capture definitions.
struct SesionCaptura {
    /// The label under which the record editor last loaded its worksheet.
    QString FormatoCargadoEnEditor;
};
SesionCaptura &sesionCaptura();

inline const QString FormatoModificado = QStringLiteral("<-modificado->");

/// "LIBROS - Default" or "MIFMT - Personalizado".
QString EtiquetaFormato(const QString &clave, const QString &tipoformato);

/// The tag list of `TipoMaterial`'s marked format (the default when both or none are
/// marked). A list of four items or fewer is never taken. Taking one replaces the list
/// and label in use and sets `Encontrado`; otherwise the list in use comes back.
QString GetFormatoCaptura(qint32 TipoMaterial, bool &Encontrado);

enum class ResultadoActivacion { Activado, ErrorLectura, SinFormato, ErrorEtiquetas, ErrorFormatoActivo, ErrorMarcas };

/// Activates the format with key `K` and type letter `T` of material type `M`: the list
/// in use, the two configuration keys and the marks of its type, each step separate.
ResultadoActivacion ActivarFormato(const QString &K, const QString &T, long M, QString &error);

/// Deletes the personalised format `K`. False with the database's error text.
bool EliminarFormato(const QString &K, QString &error);
/// The statement's literal of `K`, as the deletion writes it.
QString LiteralClave(const QString &K);
/// Whether the personalised format `K` is the one in use.
bool EsFormatoEnUso(const QString &K);

/// What the format editor saves.
struct DatosFormato {
    QString clave;
    QString descripcion;
    QStringList etiquetas;  // the chosen entries ("245 - Título ..."), in order
    long tipomaterial = 0;
};

/// Whether another format has the key `clave` (letter case ignored).
bool ExisteClave(const QString &clave, bool &existe, QString &error);
/// Formats of material type `tipo`; -1 when the query fails.
long FormatosDelTipo(long tipo, QString &error);
/// The format row with key `K` and type `T`; an invalid recordset (with `error`) when
/// the query fails, none when there is no such row.
core::Recordset LeerFormato(const QString &K, const QString &T, QString &error);
/// The comma-separated list of the entries' tags, cut to 250 characters.
QString ListaEtiquetas(const QStringList &entradas);
/// Writes a new personalised format (`anterior` invalid) or the successor of the
/// personalised or default row `anterior`: a personalised row is replaced in the same
/// transaction, and the new id taken under the table's numbering lock. False with the
/// error text, the table as it was.
bool GrabarFormato(const DatosFormato &datos, const core::Recordset &anterior, QString &error);

/// `cadena` cut at every `Car` (compared exactly): empty parts kept, none after a
/// trailing separator, and no parts at all for an empty text.
QStringList JLSplit(const QString &cadena, const QString &Car);

}  // namespace q9::capture
