/// Which records go to an export file: the typed list of record numbers and its ranges,
/// the SQL of a library's records under the export filters, the look-up of a record's
/// idficha from its number, the file of idficha values, and the record-number bit sets.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace q9::interchange {

/// The most numbers one range of a typed list may stand for.
constexpr qint64 MaximoFichasRango = 1000000;

/// Expands "1,2,3-5,8" into "1,2,3,4,5,8". `lista` comes back trimmed. `error` is set
/// only on a failure (callers empty it first); the result is then empty.
QString ExpandeListaFichas(QString &lista, QString &error);
/// Expands one range "a-b" (or one number); `error` is emptied on success.
QString ExpandeRangoFichas(const QString &rango, QString &error);

/// The copy condition of the collection and school filters (" e.idcoleccion=n AND
/// e.idescuela=m"), empty when neither is set.
QString FiltroEjemplaresExportar(qint32 idcoleccion, qint32 idescuela);
/// The SQL that counts (mode "C") or lists (any other mode: idficha and ficha_no) the records
/// of a library: both over the same records, numbers above 0 only (never a placeholder record).
QString SQLFichasBiblioteca(const QString &modo, qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela,
                            qint32 idtipomaterial);
/// The SQL that counts, by material type, the records of a library that the list of
/// material type 0 leaves out (serials, analytics and records without a type), under the
/// same collection and school filters. Rows: idtipomaterial (null for none), the type's
/// name and the count, by idtipomaterial.
QString SQLFichasFueraDeTipo0(qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela);

/// The idficha of the record at `posicion` (from 1) of the number list, or a code below
/// 1: -1 no library or blank list, -2 an item of a list that is no number, -3 a single
/// text that is no number, -4 a number of 0 or less, a failed query or no such record.
/// `posicion` is kept within the list and written back; `numero` receives the number as text.
qint32 BuscaIdFichaExportar(const QString &lista, qint32 idbiblioteca, qint32 &posicion, QString &numero,
                            qint32 idtipomaterial, qint32 idcoleccion, qint32 idescuela, bool soloEjemplares);

/// One entry of a number list resolved: its number as text and the idficha or the code of
/// BuscaIdFichaExportar.
struct FichaExportar {
    QString numero;
    qint32 idficha = -1;
};
/// The records of a library under the export filters (the list of SQLFichasBiblioteca), by
/// number; `error` is set when the list could not be read.
QVector<FichaExportar> FichasDeBiblioteca(qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela,
                                          qint32 idtipomaterial, QString &error);
/// Every item of the number list resolved at once, in list order, with the same codes and
/// number texts as BuscaIdFichaExportar gives position by position: the list is split once
/// and the records are looked up in one query.
QVector<FichaExportar> BuscaIdsFichasExportar(const QString &lista, qint32 idbiblioteca, qint32 idtipomaterial,
                                              qint32 idcoleccion, qint32 idescuela, bool soloEjemplares);

/// Checks and counts the lines of an id file (lines end at CR LF or LF): the first nine
/// must hold a number above 1, otherwise -10. `avance` (may be empty) hears the count
/// after each line end.
qint32 CuentaIdsArchivo(const QString &contenido, const std::function<void(qint32)> &avance = {});
/// Stores the lines of an id file whose number is above 1 in IdFichasArchivo (entries 1
/// to n, trimmed, in file order) and gives n.
qint32 CargaListaIdFichas(const QString &contenido, qint32 esperados);

/// The number of set bits of BitsFichasMarcadas.
qint32 CuentaBitsFichas();
/// Grows BitsRangosFichas so that it holds `ficha` (never shrinks).
void AjustaBitsFichas(qint32 ficha);
/// Sets the bit of `ficha` in BitsRangosFichas; false (nothing set) when the set does not
/// reach it or the number is negative.
bool MarcaBitFicha(qint32 ficha);

}  // namespace q9::interchange
