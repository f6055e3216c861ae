/// The text of one tag out of a loaded record or a record string, and the display order
/// of tags.
#pragma once

#include "records/ficha.h"

#include <QString>
#include <QStringList>

namespace q9::records {

/// Text of the first tag of `ListaEtiquetas` (up to three three-digit tags written one
/// after another) that `ArregloEtiquetas` holds: capture form ("^a...") with `ConCodigos`,
/// else card text. `Indicadores` gets the first used row's indicators when asked;
/// `Posiciones` one "jerarquia/posicion" line per row used; `Contador` numbers subject
/// and added-entry headings across calls.
QString GetValorTagFromArreglo(QString &ListaEtiquetas, const Arreglo2D &ArregloEtiquetas, bool ConCodigos,
                               bool ConIndicadores, QString &Indicadores, QString &Posiciones, qint16 &Contador);

/// Text of the first tag of the list found in a record string ("¦" + tag + data ... "Ì"),
/// trimmed; for tags above 010 it starts with the two indicators.
QString GetValorTagFromCadena(QString &ListaEtiquetas, QString &Cadena);

/// The 109 tags in display order.
QStringList OrdenTagsMARC();
/// Fills TablaTagsMARC with the display order.
void InicializaTablaTagsMARC();

}  // namespace q9::records
