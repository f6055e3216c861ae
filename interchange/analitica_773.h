/// Analytic records of imported serial issues: the host-item entry (773) decoded, its
/// host serial found by title or created, and its issue found or added.
#pragma once

#include "interchange/sesion_interchange.h"

#include <QString>

namespace q9::interchange {

/// Empties sesionInterchange().DatosT773.
void LimpiaDatosT773();
/// True when `cadena` has a 773, now held in DatosT773.
bool DecodificaT773(const QString &cadena, QString &msgError);
/// True when the record is an analytic; `idHolding` (from -1) is then its issue. Runs
/// under a savepoint of the caller's transaction: on False nothing it wrote stays.
bool Valida773(const QString &cadena, qint32 idbiblioteca, qint32 &idHolding, QString &msgError);
/// The idficha of a stored serial with exactly that title, or a negative code.
qint32 GetIDFichaTituloREV(QString &titulo, QString &msgError);
/// The idficha of a new host-serial record, or a negative code.
qint32 CreaFichaTituloREV(const DatosT773 &datos, qint32 idbiblioteca, QString &msgError);
/// The publisher of a «place : publisher, date» text.
QString SeparaLugarEditorial(const QString &publicacion);
/// The authority id of a heading's reference text; false (id untouched) without one.
bool ExtraeLigaReferencia(const QString &referencia, qint32 &id);
/// Year, volume and number of «2005 (vol. 3, num. 2)». False when the inner text has no
/// "," (the check fails).
bool SeparaAnioVolNum(QString &numeracion, QString &anio, QString &vol, QString &num);

}  // namespace q9::interchange
