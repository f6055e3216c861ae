/// The tag rows of a whole record written as a set: the same rows procesayGrabaTags
/// writes tag by tag, sent as one statement, with the headings of each catalogue
/// resolved in one round trip. Also the steps both forms share.
#pragma once

#include "records/autoridades.h"
#include "records/ficha.h"

#include <QString>
#include <QStringList>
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

/// procesayGrabaTagsLote with every row written already linked: for a heading linked here,
/// tabla and idlink hold what analisis.gettableautoridad and analisis.getidautoridad read in
/// its contenido; any other row has none, whatever its text.
long procesayGrabaTagsLoteEnlazado(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas,
                                   bool &SinSeparar, QString &error);

// ---- Steps shared with procesayGrabaTags

/// One row of a tag before it is written. A linked row names its heading (`enlace`); the
/// rest of a split 245 title follows the title's link (`trasEnlace`).
struct FilaEtiqueta {
    QString codigo;
    QString texto;   // the text; for a linked row, filled in once the heading is linked
    QString fuente;  // the text that gave the row (etiquetasinfo)
    int enlace = -1;
    bool trasEnlace = false;
    bool fallida = false;  // a heading that could not be linked: no row, one failure
};

/// A tag cut into rows, its headings made ready in the order they are linked.
struct EtiquetaPreparada {
    QString etiqueta;
    int tag = 0;
    QString ind1, ind2;
    QVector<FilaEtiqueta> filas;
    QVector<EncabezadoEnlace> encabezados;
};

/// Cuts a tag text into rows and prepares its headings; clears `SinSeparar` at a linked
/// piece of a tag 600-711.
EtiquetaPreparada PreparaEtiqueta(const QString &etiqueta, const QString &indicadores, const QString &valor,
                                  bool &SinSeparar);
/// "INSERT INTO analisis.etiquetasmarc (…) VALUES " for the word index's mode; with
/// `conEnlace`, the columns end with tabla and idlink.
QString InsercionFilasEtiqueta(bool conEnlace = false);
/// The numbered rows of a tag as VALUES tuples, given the text of each heading
/// (`enlaces`, "" for one that could not be linked: its row is added to `fallidas`).
/// `conEnlace` adds each row's tabla and idlink: LiteralesEnlace of its contenido for a
/// heading linked here, NULL for any other row (a text that looks like a marker is text).
QStringList ValoresFilasEtiqueta(const EtiquetaPreparada &e, const QStringList &enlaces, qint32 idficha,
                                 long &fallidas, bool conEnlace = false);
/// Each row's column literals as one VALUES tuple.
QStringList TuplasFilas(const QVector<QStringList> &filas);
/// The same rows, each as its list of column literals.
QVector<QStringList> ColumnasFilasEtiqueta(const EtiquetaPreparada &e, const QStringList &enlaces, qint32 idficha,
                                           long &fallidas, bool conEnlace = false);
/// What analisis.gettableautoridad and analisis.getidautoridad return for a stored text, as
/// SQL literals (NULL when they return NULL).
void LiteralesEnlace(const QString &guardado, QString &tabla, QString &idlink);
/// Whether a failed row insert clashed on the table's key (the sequence lags behind).
bool EsChoqueIdRegistro(const QString &sqlstate, const QString &error);
/// Moves the rows' sequence past the table's highest idregistro.
void AlineaIdRegistro();

}  // namespace q9::records
