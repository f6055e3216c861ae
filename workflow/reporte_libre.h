/// The free copy report: the statements that gather copies into its list (by analyst,
/// library, school, registration date or typed number, and from list files), the
/// proposal of the next number, and the listing of the gathered copies with its page.
#pragma once

#include "workflow/administrador_tareas_consultas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace q9::workflow {

/// The entry modes (optGenEnvio's indexes).
enum ModoEntradaLibre {
    PorAnalista = 1,
    PorBiblioteca = 2,
    PorEscuela = 3,
    PorFechaRegistro = 4,
    PorNumero = 5,
};

/// The copies a mode gathers: accession number, library, shipment (NULL when none).
/// `clave` is the analyst key of mode 1; `id` the library (mode 2) or school (mode 3), 0
/// for all; `desde`/`hasta` the registration days of mode 4 (the last day whole).
ConsultaParametros SQLAgregarLibre(int modo, const QString &clave, qint32 id, const QDate &desde,
                                  const QDate &hasta);
/// Mode 5: every copy with the number `numero`, in any library, whatever its state.
ConsultaParametros SQLEjemplaresDelNumero(const QString &numero);
/// Mode 5's check that the number was ever registered as a task row.
ConsultaParametros SQLNumeroRegistrado(const QString &numero);
/// A list-file line: record number, library and shipment of the copy (its first row counts).
ConsultaParametros SQLLineaListaLibre(const QString &linea);

/// The number proposed after `ultimo`: its leading digits' value plus one, padded with
/// zeros to its length ("000123" → "000124", "0999" → "1000", "" → "1").
QString SiguienteNumeroPropuesto(const QString &ultimo);

/// The label hand-off text: each number between apostrophes (one inside doubled),
/// joined by commas.
QString TextoListaNumadquis(const QStringList &numeros);

/// The order combo's entries and the ORDER BY each gives.
QStringList OrdenesListadoLibre();
QString OrdenListadoLibre(int indice);

/// What narrows and orders the listing.
struct FiltroListadoLibre {
    int modo = PorNumero;  // the entry mode chosen in step 1
    qint32 idBiblioteca = 0;   // mode 2: 0 = every library
    qint32 idEscuela = 0;      // mode 3: 0 = every school
    bool rangoFechas = false;  // "Rango de fechas"
    QDate desde;
    QDate hasta;
    int orden = 1;  // cboOrdenar's index; -1 = none
};

/// The listing's three statements over the same copies: the distinct (title, author,
/// classification) count, the copy count and the rows (NUMADQ, TITULO, AUTOR,
/// CLASIFICACION, NUMBIB, ESCUELA).
struct ConsultasListadoLibre {
    ConsultaParametros titulos;
    ConsultaParametros cuenta;
    ConsultaParametros filas;
};
ConsultasListadoLibre SQLListadoLibre(const QStringList &numeros, const FiltroListadoLibre &filtro);

/// The listing's rows: column names and values (a null QVariant for NULL).
struct TablaListadoLibre {
    QStringList columnas;
    QList<QVariantList> filas;
};

/// The result of building the listing.
struct ListadoLibre {
    enum Estado { Error, SinFilas, Listo } estado = Error;
    QString error;     // Error: the server's text
    QString sqlstate;  // Error: its code
    qint32 NumTitulosListado = 0;
    qint32 NumEjemplaresListado = 0;
    TablaListadoLibre tabla;
};
/// Runs the statements on the session's connection.
ListadoLibre ConstruirListadoLibre(const QStringList &numeros, const FiltroListadoLibre &filtro);

/// A value for the page: HTML's special characters escaped, characters outside
/// Windows-1252 as "&#N;".
QString EscaparHtmlLibre(const QString &texto);

/// The listing page, lines joined by CR LF. `subtitulo` is the library or school name,
/// `fecha` and `hoy` the dates as shown ("dd/mmm/yyyy").
QString PaginaListadoLibre(const QString &subtitulo, const QString &fecha, const QString &hoy,
                           const QString &institucion, qint32 titulos, qint32 ejemplares,
                           const TablaListadoLibre &tabla);
/// The page shown when the copy count is below 1.
QString PaginaSinResultados();

/// The saved page's bytes: the page, CR LF, in Windows-1252.
QByteArray BytesPaginaGuardada(const QString &pagina);
/// A list file's bytes: one number a line, CR LF each, in Windows-1252.
QByteArray BytesListaNumeros(const QStringList &numeros);
/// A list file's lines, trimmed (Windows-1252, CR LF or LF).
QStringList LineasListaNumeros(const QByteArray &bytes);

/// The messages of the free report.
inline const QString TituloErrorCargar = QStringLiteral("[G1EN_2] Error al cargar ejemplares");
inline const QString MensajeValorRepetido = QStringLiteral("El Número de adquisición ya está en la lista");
inline const QString TituloValorRepetido = QStringLiteral("Valor repetido");
QString MensajeNoLocalizado(const QString &numero);
inline const QString TituloNoLocalizado = QStringLiteral("Ejemplar no localizado");
QString MensajeListadoInconsistente();
inline const QString TituloListadoInconsistente = QStringLiteral("[G1EN_02] Listado inconsistente");
QString MensajeArchivoSinDatos();
inline const QString TituloArchivoSinDatos = QStringLiteral("Error en archivo de datos");

}  // namespace q9::workflow
