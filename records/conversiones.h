/// The worksheet and the editor's copies list as in-memory tables [column][row], built
/// by the editor's two hidden buttons ("TagsMarc" and "Ejemplares").
#pragma once

#include "records/ficha.h"
#include "records/hoja_captura.h"

#include <QStringList>
#include <QVector>

namespace q9::records {

/// One table row per line of each worksheet row's text, in the column order of the tag
/// array; a blank reference text is built by linking the row's headings. An empty table
/// when no row was made; on failure an empty text (Arreglo2D::Escalar("")) and
/// `mensajeError`.
Arreglo2D PutTagMarcsFromCaptura(HojaCaptura &captura, QString &mensajeError, qint32 &numFilas);

/// One table row per copy; each element of `listaEjemplares` is a list item: its text,
/// then its sub-items 1, 2, ... Serials (type 15) give 17 columns, the rest 14. An empty
/// text for an empty list and on failure.
Arreglo2D PutNumAdquisFromCaptura(const QVector<QStringList> &listaEjemplares, qint16 TipoMaterial,
                                  QString &mensajeError, qint16 &numFilas);

}  // namespace q9::records
