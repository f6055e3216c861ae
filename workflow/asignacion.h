/// Dividing received copies among the analysts: the assignment list's items and the
/// summary they produce.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace q9::workflow {

/// One copy of the reception and the login of the analyst it goes to; `idBiblioteca` is
/// the library typed for a manual number (0: none).
struct AsignacionRecepcion {
    QString numadqui;
    QString analista;
    int idBiblioteca = 0;
};

/// Analyst text of an assignment item with no "->" where one belongs.
inline const QString AnalistaSinAsignar = QStringLiteral("[er.asig]");

/// A `List4` item: the number left-aligned in 20 characters (cut at 20), "-> ", the login.
QString ItemAsignacion(const QString &numadqui, const QString &analista);
/// The number of an item of either list: its first 20 characters, trimmed.
QString NumeroDeItem(const QString &item);
/// The analyst of a `List4` item: the text after the first "->" when that stands past the
/// 15th character, trimmed; else "[er.asig]".
QString AnalistaDeItem(const QString &item);

/// The "Marcar" box's text rewritten as its value without leading zeros ("" and "000" give
/// "0"); `marcar` is how many of the `items` first copies end checked.
QString TextoSeleccion(const QString &texto, int items, int &marcar);
/// "<n> ejemplar(es)", the count labels under both lists.
QString EtiquetaEjemplares(qsizetype n);

/// An item of the check-box lists of step 2.
struct ItemMarcable {
    QString texto;
    bool marcado = false;
};

/// "Asignar >>": the checked copies of `lista3`, taken from the last to the first, go to the
/// end of `lista4` as assignments to `analista`. Without an analyst nothing moves.
void AsignarMarcados(QList<ItemMarcable> &lista3, const QString &analista, QList<ItemMarcable> &lista4);
/// "<< Quitar" (`todas` false: the checked ones) and "<< Quitar todos": assignments, taken
/// from the last to the first, go back unchecked to the end of `lista3` as bare numbers.
void QuitarAsignaciones(QList<ItemMarcable> &lista4, bool todas, QList<ItemMarcable> &lista3);

/// What "Generar recepción" makes of `List4`.
struct ResumenRecepcion {
    QList<AsignacionRecepcion> asignaciones;  // AsignacionesRecepcion, in List4 order
    QStringList listaNumAdquis;               // ListaNumAdquisRecepcion
    int numEjemplares = 0;                    // NumEjemplaresRecepcion
    int numTitulos = 0;                       // NumTitulosRecepcion
};

/// Builds the summary from the `List4` items; `bibliotecas` gives the library typed for a
/// manual number. The titles figure is the count of the numbers' acquisitions rows with an
/// item. False with `error` when that query fails.
bool GenerarResumenRecepcion(const QStringList &itemsList4, const QHash<QString, int> &bibliotecas,
                             ResumenRecepcion &resumen, QString &error);

/// How the summary panel shows a generated reception.
struct TextosResumen {
    QString etiquetaTitulos;     // lblNumTitulos
    QString propuestaTitulos;    // txtNumTitulos, shown on the manual path only
    bool titulosVisibles = false;
    bool grabarHabilitado = false;  // the manual path waits for the titles to be edited
    QString etiquetaEjemplares;  // lblNumEjemplares
};
TextosResumen TextosDelResumen(const ResumenRecepcion &resumen, bool manual);
/// The information box that opens the summary ("Paso final de la recepción").
void AvisarPasoFinal(bool manual);

/// Leading number of a box's text, rounded; 0 when it does not begin with one.
long long ValorInicial(const QString &texto);
/// The titles box passes: 0 < value <= copies. `valorEtiqueta` is the value of the titles
/// label, which lets the notes box pass on its own (acquisitions path).
bool TitulosValidos(const QString &textoTitulos, int numEjemplares, long long valorEtiqueta = 0);

}  // namespace q9::workflow
