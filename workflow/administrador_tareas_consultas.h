/// The task administrator's queries: the receptions and assignments views, the fields and
/// values of its filter panel, the condition each one builds (its values as bound
/// parameters), the reception-id check, the totals query and the grid's report columns.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace q9::workflow {

/// cboObjetos' positions.
enum ObjetoAdministrador { ObjetoRecepciones = 0, ObjetoAsignaciones = 1 };

/// The receptions view: ten columns, the first an empty text.
QString SQLRecepciones();
/// The assignments view: fourteen columns, the state as "Estatus".
QString SQLAsignaciones();

/// The fields of an object, in cboCampos' order.
QStringList CamposObjeto(int objeto);

/// The value box a field shows (by its position, the same for both objects).
enum class PanelValor { Todos, Texto, Analistas, Fechas, Estados, CompraDonacion, TipoIngreso };
PanelValor PanelDeCampo(int campo);
/// The analysts offered for field 2.
inline const QString SQLAnalistasFiltro = QStringLiteral("SELECT usuario FROM catalogos.analistas ORDER BY 1 ASC;");
/// The values of a list field (7, 9, 10); "VANTREL" only on the home site.
QStringList ValoresCampo(int campo, bool sedeCentral);
/// Text of txtValor under "Cualquier campo".
inline const QString TextoTodosLosValores = QStringLiteral("<todos los valores>");

/// The home site: the server typed at login begins with the configured network prefix.
bool SedeCentral();

/// A reception id as typed: numeric, without "," or ".", within a 32-bit signed integer.
bool LeerIdRecepcion(const QString &texto, qint32 &id);
inline const QString MensajeIdRecepcionIncorrecto =
    QStringLiteral("El valor de Id de la recepcion es incorrecto\r\nse espera un valor entero positivo");
inline const QString TituloDatosInvalidos = QStringLiteral("Datos de entrada invalidos");

/// The filter panel's values.
struct FiltroAdministrador {
    int objeto = ObjetoRecepciones;
    int campo = 0;
    QString texto;  // txtValor
    QString valor;  // cboValores
    QDate fecha1, fecha2;
    bool sedeCentral = false;
};

/// SQL text with its parameters ($1, $2 …).
struct ConsultaParametros {
    QString sql;
    QVariantList parametros;
};

/// The condition of the filter (empty for "Cualquier campo"); false, with nothing built,
/// when field 1's id is not valid.
bool CondicionFiltro(const FiltroAdministrador &f, ConsultaParametros &condicion);

/// Receptions: the view, the condition, " ORDER BY 1 ASC;".
ConsultaParametros ConsultaRecepciones(const ConsultaParametros &condicion);
/// Assignments of the filter, ordered by library.
ConsultaParametros ConsultaAsignaciones(const ConsultaParametros &condicion);
/// Rows still waiting for capture under the filter's condition of `campo`.
ConsultaParametros ConsultaTotales(int campo, const ConsultaParametros &condicion);
/// The assignments of one reception, by accession number.
ConsultaParametros ConsultaAsignacionesRecepcion(qint64 idRecepcion);

/// "%" + text + "%" for ILIKE, with "\", "%" and "_" of the text matching themselves.
QString PatronContiene(const QString &texto);

/// Loads the reports session's captions, types and widths (entries 0 to 13) of the
/// assignments grid, over whatever a report left there.
void CargarColumnasGridAsignaciones();

/// The reception list's sub-items that the window and the actions read.
enum SubitemRecepciones { SubIdRecepcion = 1, SubEjemplares = 4, SubAsignados = 5, SubCapturados = 6 };

/// The grid's columns that the window and the actions read.
enum ColumnaGridAsignaciones {
    ColBiblioteca = 0,
    ColRecepcion = 1,
    ColNumAdqui = 2,
    ColEstatus = 4,
    ColCapturado = 6,
    ColIdEjemplar = 11,
};

}  // namespace q9::workflow
