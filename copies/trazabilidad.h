/// Copy traceability: the shipped copies registered in a date range, with the working
/// days each spent in processing and waiting for its library, and their totals.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace q9::copies {

/// The report's filters as the window holds them.
struct FiltrosTrazabilidad {
    long idbiblioteca = 0;  // 0: every library
    bool todosNumeros = true;
    QString numero;  // accession number, compared as typed
    bool todosFolios = true;
    QString folio;       // shipment number, digits
    QDate desde, hasta;  // registration in a record, whole days
};

/// One listed copy.
struct FilaTrazabilidad {
    qint64 folio = 0;  // idenviodpi
    QString numadqui, analista;
    QDateTime recepcion, registro, envio, entrega;  // invalid for NULL
    int diasProcesamiento = 0;                      // reception to shipment
    int diasEspera = 0;                             // shipment to delivery
};

struct TotalesTrazabilidad {
    long diasProcesamiento = 0;
    long diasEspera = 0;  // once per shipment
    long ejemplares = 0;
    double promedioCaptura = 0;    // processing days / copies, two decimals
    double promedioRecepcion = 0;  // waiting days / shipments, two decimals
};

enum class EstadoTrazabilidad { Correcto, SinFilas, ErrorEnvios, ErrorListado };

struct ResultadoTrazabilidad {
    EstadoTrazabilidad estado = EstadoTrazabilidad::Correcto;
    long envios = -1;  // shipments counted; -1 when that query failed
    QList<FilaTrazabilidad> filas;
    TotalesTrazabilidad totales;
    QString error;  // the failed query's error text
};

/// Whether the accession-number or shipment-number filter applies.
bool FiltroActivo(bool todos, const QString &texto);

/// The condition shared by both queries (from " FROM" on), its values bound as $1, $2…
QString CondicionTrazabilidad(const FiltrosTrazabilidad &f, QVariantList &parametros);

/// Runs the report: the shipment count, the listing in shipment order, both day counts
/// of every row (the server's date and the holidays read once) and the totals.
ResultadoTrazabilidad GenerarTrazabilidad(const FiltrosTrazabilidad &f);

/// Totals of the rows in their order, with `envios` shipments.
TotalesTrazabilidad TotalizarTrazabilidad(const QList<FilaTrazabilidad> &filas, long envios);

/// An average as the window shows it: the regional decimal sign, no trailing zeros.
QString TextoPromedio(double valor);

}  // namespace q9::copies
