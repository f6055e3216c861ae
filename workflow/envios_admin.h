/// The shipment administrator's queries: the shipments and copies views, the fields of its
/// filter panel and the condition each builds (values bound), the id check, the delivery
/// save and the accession-number list handed to the labels and the reprint.
#pragma once

#include "workflow/administrador_tareas_consultas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace q9::workflow {

/// cboObjetos' positions.
enum ObjetoEnvios { ObjetoEnviosLista = 0, ObjetoEjemplaresEnviados = 1 };

QString SQLEnviosBase();
QString SQLEjemplaresBase();

/// The fields of an object, in cboCampos' order.
QStringList CamposEnvios(int objeto);

/// The value panel a field shows.
enum class PanelEnvio { Todos, Texto, Analistas, Fechas, Bibliotecas };
PanelEnvio PanelDeCampoEnvio(int campo);
inline const QString SQLBibliotecasFiltro =
    QStringLiteral("SELECT idbiblioteca,nombre FROM catalogos.bibliotecas ORDER BY 1 ASC;");

inline const QString MensajeIdEnvioIncorrecto =
    QStringLiteral("El valor de Id del envío es incorrecto\r\nse espera un valor entero positivo");
inline const QString TituloDatosInvalidosEnvio = QStringLiteral("Datos de entrada inválidos");

struct FiltroEnvios {
    int objeto = ObjetoEnviosLista;
    int campo = 0;
    QString texto;  // txtValor
    QString valor;  // cboValores
    QDate fecha1, fecha2;
};

/// The filter's condition (empty for "Cualquier campo"); false when the id is not valid.
bool CondicionEnvios(const FiltroEnvios &f, ConsultaParametros &condicion);

/// Shipments of the condition, " ORDER BY 1 ASC;".
ConsultaParametros ConsultaEnvios(const ConsultaParametros &condicion);
/// Copies of the condition, by accession number.
ConsultaParametros ConsultaEjemplaresEnviados(const ConsultaParametros &condicion);
/// Copies of one shipment, by accession number.
ConsultaParametros ConsultaEjemplaresEnvio(qint64 idEnvio);

/// ListView1's columns that the window reads.
enum ColumnaEnvios {
    ColEnvioId = 0,
    ColEnvioFecha = 1,
    ColEnvioAnalista = 2,
    ColEnvioBiblioteca = 3,
    ColEnvioTitulos = 4,
    ColEnvioEjemplares = 5,
    ColEnvioEntrega = 6,
    ColEnvioNotas = 7,
};
/// ListView2's accession-number column.
constexpr int ColEjemplarNumAdqui = 4;

inline const QString MensajeFechaRecepcionFutura =
    QStringLiteral("La fecha de recepción debe ser menor o igual al dia de hoy");

/// Records a shipment's delivery: false with the message when the date is after `hoy`
/// (nothing written) or the update failed (the database's error text).
bool GrabarEntregaEnvio(qint64 idEnvio, const QDate &fecha, const QDateTime &ahora, const QString &notas,
                        QString &mensaje);

/// Accession numbers, trimmed, each between apostrophes, joined by commas; empty ones left out.
QString ListaNumadquis(const QStringList &numeros);

}  // namespace q9::workflow
