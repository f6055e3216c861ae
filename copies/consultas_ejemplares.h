/// Copy look-ups by accession number for the label and shipment windows, and the
/// shipment windows' growing list of copies (MetadataEjemplares).
#pragma once

#include "copies/metadata_ejemplar.h"
#include "copies/sesion_copias.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace q9::copies {

/// What the label window asks AbrirListadoFichas to test whether a number has a copy ($1:
/// the number).
inline const QString SqlFichaDelEjemplar =
    QStringLiteral("SELECT f.idficha as idficha FROM analisis.fichas as f INNER JOIN analisis.ejemplares as e ON "
                   "f.idficha=e.idficha WHERE e.no_adqui = $1");

/// Fills `etiqueta` with the first copy, in text order, whose accession number starts
/// with `numadqui` (any case), of a record with tag rows; only in `idbiblioteca` when it
/// is above 0. `preferencia` 0, 1, 2 picks the call number's tag 050, 082, 090 (any
/// other: 050) and comes back as that tag's number. With `porColeccion` the short name is
/// the copy's collection's. The record id, or 0 when none was found or an error was shown.
qint32 CargaDatosEtiquetaEjemplar(const QString &numadqui, MetadataEjemplar &etiqueta, quint8 &preferencia,
                                  bool porColeccion, qint32 idbiblioteca);

/// Fills part of `etiqueta` with the copy whose accession number follows `numadqui` in
/// text order. Its record number, or 0 when there is none or an error was shown.
qint32 CargaDatosEtiquetaSiguiente(const QString &numadqui, MetadataEjemplar &etiqueta);

/// Runs the query (values bound as $1…), keeps its rows until the next call and returns
/// their count; `ultimo` comes back with the first column of the last row, or empty.
qint32 AbrirListadoFichas(const QString &sql, const QVariantList &parametros, QString &ultimo);

/// `lista` emptied to the cleared elements 0 to n; no element filled yet. Without a list:
/// the program's MetadataEjemplares (as for the two below).
void InicializaMetadataEjemplar(ListaMetadataEjemplares &lista, qint32 n);
void InicializaMetadataEjemplar(qint32 n);

/// Appends the copy `numadqui` (only in `idbiblioteca` when above 0; `idenvio` above 0
/// is kept as its shipment) to `lista`, growing it by 20 when full. The index of the last
/// filled element; `errorTexto` is empty on success, else says why and the index excludes
/// the copy.
qint32 cargaMetadataEjemplar(ListaMetadataEjemplares &lista, const QString &numadqui, QString &errorTexto,
                             qint32 idbiblioteca, qint32 idenvio);
qint32 cargaMetadataEjemplar(const QString &numadqui, QString &errorTexto, qint32 idbiblioteca, qint32 idenvio);

/// One copy asked of cargaMetadataEjemplares: as cargaMetadataEjemplar's arguments.
struct PedidoMetadataEjemplar {
    QString numadqui;
    qint32 idbiblioteca = 0;
    qint32 idenvio = 0;
};

/// Appends the copies of `pedidos`, in order, as cargaMetadataEjemplar would one after the
/// other, with one query for all. `errores` gets, for each copy left out, the text that
/// cargaMetadataEjemplar gives it (index i: the i-th copy asked; empty when loaded). The
/// index of the last filled element.
qint32 cargaMetadataEjemplares(ListaMetadataEjemplares &lista, const QList<PedidoMetadataEjemplar> &pedidos,
                               QStringList &errores);

/// `lista` reduced to one cleared element; its last filled index unchanged.
void LimpiaMetadataEjemplar(ListaMetadataEjemplares &lista);
void LimpiaMetadataEjemplar();

/// The record's start values: idficha -1, volumen "0", the rest empty; idenviodpi kept.
void InicializaEjemplar(MetadataEjemplar &ejemplar);

/// The volume as a copy record keeps it: a number as the text of its value ("0005" is
/// "5"), NULL as "0", any other text (a roman "IV") as stored.
QString TextoVolumen(const QVariant &volumen);

}  // namespace q9::copies
