/// The shipment listing: the listed copies with their title and copy counts, the checks that
/// they can travel as one shipment, and the listing document.
#pragma once

#include "core/conexion.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace q9::workflow {

/// The first panel's choices that restrict a listing.
struct OpcionesListado {
    /// Restrict to this library (option "Biblioteca destino"): -1 none, 0 any above 0.
    long long biblioteca = -1;
    /// Restrict to this school (option "Escuela destino", an entry chosen): 0 none.
    long long escuela = 0;
    bool conFechas = false;
    QDate desde, hasta;
    /// Index of the order combo: 0 number, 1 title, 2 author, 3 classification, 4 library.
    int orden = 1;
};

/// A listing read from the server.
struct Listado {
    /// Empty when the count and the listing ran; else the error to show.
    QString error;
    /// NUMADQ, TITULO, AUTOR, CLASIFICACION, NUMBIB, ESCUELA, MATERIAL.
    core::Recordset tabla;
    long long titulos = 0;
    long long ejemplares = 0;
};

/// The listing of `numeros`; with `opciones` null, no restriction (an existing shipment).
Listado AbrirListado(const QStringList &numeros, const OpcionesListado &opciones);

/// True, with the library, when every row (after a first row with a library) has the first
/// row's library or none; false and 0 otherwise, untouched when the listing is empty.
bool EjemplaresSonDeMismaBiblioteca(core::Recordset &tabla, long long &outIDbiblioteca);

/// Which shipment the listed copies already travel in.
struct EnvioExistente {
    enum Estado { Error, Ninguno, Exacto, Mezclado } estado = Error;
    long long idenvio = 0;
    QDateTime fecha;
};
EnvioExistente BuscarEnvioExistente(const QStringList &numeros, long long ejemplares);

/// Whether the copy `numadqui` came other than as a donation.
bool EsNoDonacion(const QString &numadqui);

/// A date as the listing shows it: "dd/mmm/yyyy", the month abbreviated in the program's
/// regional language ("14/dic/2026"), whatever the system's locale.
QString FechaListado(const QDate &fecha);

/// Whether a folio names a shipment: its leading numeric value is positive.
bool FolioEsNumero(const QString &folio);

/// Text as HTML: markup characters escaped, characters outside Windows-1252 as "&#N;".
QString EscaparHtml(const QString &texto);

/// The inputs of the listing document.
struct DocumentoListado {
    core::Recordset tabla;
    long long titulos = 0;
    long long ejemplares = 0;
    QString biblioteca;
    QString escuela;
    QString folio;
    /// The shipment's own date as text, or empty for today.
    QString fechaOriginal;
    bool imprimirEscuela = false;
    QString institucion;
    QDate hoy;
};
/// The listing document (HTML); "No se encontraron resultados" when it has no copy.
QString GenerarVistaHTML(DocumentoListado d);

/// The document as saved: Windows-1252 bytes ending CR LF.
QByteArray DocumentoComoArchivo(const QString &html);

}  // namespace q9::workflow
