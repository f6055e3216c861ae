/// Shipments of copies: the folio and the shipment row, the generation of a shipment in one
/// transaction, the candidate searches and the accession-number list files.
#pragma once

#include "core/conexion.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace q9::workflow {

/// A query's rows (values bound as $1 …); an invalid recordset, with `error` when asked,
/// when it failed.
core::Recordset Consultar(const QString &sql, const QVariantList &parametros, QString *error = nullptr);

/// year + "-" + library ("000", or "GRAL" at 0 or less) + "-" + number ("0000") + "/MUL".
QString FolioEnvio(int anio, long long biblioteca, long long numero);

/// The folio of the next shipment (max + 1) of `NumBiblioteca`; `anioListado` 0 takes the
/// current year and is written back. Empty, with `mensaje`, on failure.
QString generaFolioEnvio(long long NumBiblioteca, long long &anioListado, QString &mensaje);

/// Inserts the shipment row of `elFOLIO` (which becomes its number text, "0012", on
/// success). The library is the folio's when positive, else `elIDBIB`, else 1.
bool InsertarFolioenTablaFoliosEnvio(QString &elFOLIO, long long NumTitulos, long long numEjemp, QString &mensaje,
                                     long long elIDBIB);

/// What one generation did.
struct ResultadoEnvio {
    /// The folio shown in the listing; "[FOLIO no generado]" when numbering failed.
    QString folio;
    /// The number text ("0012") once the row is recorded, else the folio as it stood.
    QString numero;
    bool grabado = false;
    /// Task rows marked with the new shipment.
    long long marcados = 0;
    /// Why nothing was recorded (numbering failures leave it empty: they stop silently).
    QString mensaje;
};

inline const QString FolioNoGenerado = QStringLiteral("[FOLIO no generado]");

/// Numbers, records and marks a shipment in one transaction under the shipment-numbering
/// lock: the row of `biblioteca` with the listing's counts, and the unshipped task rows of
/// the listed copies `numeros` of `idBibliotecaListado`. All or nothing.
ResultadoEnvio GenerarEnvio(long long biblioteca, long long idBibliotecaListado, const QStringList &numeros,
                            long long titulos, long long ejemplares);

/// The text of the box of an unmarked shipment ("Envio generado con detalles").
QString TextoEnvioConDetalles(const QString &numero);

/// The library of a school (0 when none or NULL).
long long BibliotecaDeEscuela(long long idescuela);

/// One candidate search's statement and values.
struct ConsultaCandidatos {
    QString sql;
    QVariantList parametros;
};
/// Option 1: copies captured by `analista`.
ConsultaCandidatos CandidatosPorAnalista(const QString &analista);
/// Options 2 and 3: by library or school (`id` 0: any above 0).
ConsultaCandidatos CandidatosPorBiblioteca(long long id);
ConsultaCandidatos CandidatosPorEscuela(long long id);
/// Option 4: registered between the two dates (the second to its last second).
ConsultaCandidatos CandidatosPorFecha(const QDate &desde, const QDate &hasta);
/// Option 5: one accession number.
ConsultaCandidatos CandidatosPorNumero(const QString &numadqui);

/// Whether the number has a task row; -1 when the check failed.
int TieneRecepcion(const QString &numadqui);

/// The copy of a list-file line: a record and a task row; false when none (or on error).
bool CopiaDeLinea(const QString &linea, qint32 &idbiblioteca, qint32 &idenvio);

/// The number after `ultimo` with as many digits ("000123" → "000124"); empty when
/// `texto` of the box holds no number.
QString SiguienteNumero(const QString &texto, const QString &ultimo);

/// Accession-number list files: Windows-1252, one number a line, CR LF, no header.
bool GuardarListaNumeros(const QString &ruta, const QStringList &numeros, QString &error);
/// The trimmed lines of a list file; false with `error` when it cannot be read.
bool LeerListaNumeros(const QString &ruta, QStringList &lineas, QString &error);
/// Lines of 20 or more characters are not numbers.
inline constexpr int LargoMaximoLinea = 19;

/// 'A1','A2' from the numbers, apostrophes doubled; and back.
QString ListaCitada(const QStringList &numeros);
QStringList NumerosDeListaCitada(const QString &lista);

}  // namespace q9::workflow
