/// The tag rows of a whole record written as a set: the same rows procesayGrabaTags
/// writes tag by tag, sent as one statement, with the headings of each catalogue
/// resolved in one round trip.
#pragma once

#include "records/ficha.h"

#include <QString>
#include <QVector>

namespace q9::records {

/// One tag to write: three-digit tag, two indicators, the tag's text.
struct EtiquetaPorGrabar {
    QString etiqueta;
    QString indicadores;
    QString valor;
};

/// Writes the rows of every tag of `etiquetas` for ficha.idficha, inside the caller's
/// transaction (one is opened when none is). The number of rows that could not be
/// written (0 when all went in); `error` then says why and the caller rolls back.
long procesayGrabaTagsLote(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas, bool &SinSeparar,
                           QString &error);

}  // namespace q9::records
