/// The catalogue card of a record: its thirteen fields, the nine sections they are cut
/// into, and the card's XML document.
#pragma once

#include "records/ficha.h"

#include <QString>
#include <QStringList>

namespace q9::search {

/// One catalogue card.
struct FICHAprn {
    qint32 ficha_no = 0;
    QString clasificacion;
    QString encabezamiento;
    QString titulo;
    QString edicion;
    QString pie_imprenta;
    QString colacion;
    QString ilustraciones;
    QString serie;
    QString notas;
    QString isbn;
    QString temas;
    QString secundarias;
};

/// The nine sections of a card, with the ISBD area punctuation.
struct SeccionesFicha {
    qint32 Numero = 0;
    QString Sclas;
    QString Sa;
    QString S1;
    QString S2;
    QString Snotas;
    QString Sisbn;
    QString Sr1;
    QString Sr2;
};

/// Fills `tarjeta` from the record; `preferencia` 1, 2 or 3 orders the classification
/// tags (050/082/090, 082/050/090, 090/082/050).
void PasarFICHALibros_FICHAprn(const records::DatosFicha &ficha, FICHAprn &tarjeta, qint16 preferencia);

/// Tracing texts separated by "\": `modo` "ordenado" sorts them and joins them with a
/// blank; "romano" numbers every entry in one running Roman sequence.
QString NumeraTrazados(const QString &texto, const QString &modo);
inline const QString TrazadoOrdenado = QStringLiteral("ordenado");
inline const QString TrazadoRomano = QStringLiteral("romano");

/// Trims every text and sorts the list in ascending order of the upper-cased
/// Windows-1252 codes, a shorter prefix first.
void OrdenaListaTextos(QStringList &lista);

/// The pieces of a "\"-separated text, trimmed, empty ones dropped, one per line.
QString UneLineasNotas(const QString &texto);

/// Two areas joined with the ISBD area separator (" -- " after punctuation, else ". -- ").
QString UneAreasISBD(const QString &primera, const QString &segunda);

void ArmaSeccionesFicha(const FICHAprn &tarjeta, SeccionesFicha &secciones);

/// The card's document: sections and copies; an empty text after a failure.
QString FichaPRN_XML(const SeccionesFicha &secciones, const records::Arreglo2D &ejemplares, qint16 omitirEjemplares,
                     qint16 tipoMaterial, const QString &tituloRevista);

}  // namespace q9::search
