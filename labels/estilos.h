/// The ten label styles and their dispatcher.
#pragma once

#include "labels/superficie.h"

#include <QString>
#include <QStringList>

namespace q9::labels {

/// One cell of a label sheet.
struct CeldaEtiqueta {
    QString NumAdqui;       // "" marks an empty cell
    QString Biblioteca;     // short library or collection text
    QString NomBiblioteca;  // full library name
    QString Clasificacion;  // cleaned call number
    QString Detalle;        // copy, volume and issue
    qint16 Estilo = 0;      // 1 to 10; 0 none
    bool TieneEtiqueta() const { return !NumAdqui.isEmpty(); }
};

/// 1-based position of the first `buscado` in `texto`, 0 when absent; a sought blank also
/// finds a no-break space.
qint32 BuscaEspacio(const QString &texto, const QString &buscado);

/// The name and caption of style 1 to 10 ("ImprimirEtiquetaEstilo4", "Completo").
QString RutinaEstilo(int estilo);
QString TituloEstilo(int estilo);

/// Draws `celda` in its style inside the box. `S` is the base font size; `tipo` is
/// "printer", "single" or "group". Styles that handle their own failures show them and give
/// no error; styles 3 and 10 hand theirs back.
ErrorEtiqueta ImprimirEtiqueta(const CeldaEtiqueta &celda, SuperficieEtiqueta &superficie, qint32 L, qint32 T,
                               qint32 R, qint32 B, double S, const QString &tipo);

/// The classification split at blanks into `n` lines: the first n - 1 words, then the rest.
QStringList DivideClasificacion(const QString &clasificacion, int n);

/// The message a style shows for a failure at step `paso` of routine `rutina`.
QString MensajeErrorEstilo(const ErrorEtiqueta &e, const QString &rutina, int paso);

}  // namespace q9::labels
