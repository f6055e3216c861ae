/// The novedades list of a shipment: its copies grouped by library or school, one entry
/// per title (a reference cut into its bold, plain and italic parts and the copy count),
/// the totals, and the HTML file.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace q9::workflow {

/// One title: A bold, then B, C in italics, D and the copies text; `conB` / `conC` tell
/// whether the reference had the first / second title mark.
struct EntradaNovedades {
    QString A, B, C, D;
    bool conB = false;
    bool conC = false;
    QString copias;  // " (3 ejemplares)"
};

struct GrupoNovedades {
    QString nombre;
    QList<EntradaNovedades> entradas;
};

struct DatosNovedades {
    QString encabezado;  // "Agrupado por bibliotecas"
    QList<GrupoNovedades> grupos;
    int titulos = 0;
    int ejemplares = 0;
    QString textoFecha;  // ", pertenecientes al envío realizado el 05/mar/2015"
};

/// "novedades_007_20150305" + extension, in `carpeta` (a separator added unless it ends
/// with one).
QString ArchivoNovedades(const QString &carpeta, qint64 idEnvio, const QDate &hoy, const QString &extension);

/// Reads the shipment's copies and walks them; false with the database's error text.
/// `fechaEnvio` is the list's "Fecha envío" text ("yyyy/mm/dd").
bool LeerNovedades(qint64 idEnvio, bool porEscuela, const QString &fechaEnvio, DatosNovedades &datos,
                   QString &error);

/// Text for an HTML document: markup characters escaped, characters outside Windows-1252
/// as "&#N;".
QString EscaparHTMLNovedades(const QString &texto);

/// The HTML document.
QString HTMLNovedades(const DatosNovedades &datos, const QDate &hoy);
/// "Total: 1 títulos y 3 nuevos ejemplares" + the date text.
QString TotalesNovedades(const DatosNovedades &datos);
/// "Listado generado el " + today's long date + " con QUIRVA9".
QString PieNovedades(const QDate &hoy);

inline const QString TituloGenerarNovedades = QStringLiteral("Generar listado de novedades");

/// Writes the HTML file (Windows-1252), replacing one of that name; false with the message
/// of the failure table.
bool GrabarHTMLNovedades(const QString &archivo, const QString &html, const QString &rutaCompartida,
                         QString &mensaje);

/// The document of the "Word" format: an OpenDocument text on US Letter with 50-point
/// margins: the title, the heading over a rule, the groups in two columns (a section of its
/// own), then the rule, the totals and the date.
QByteArray DocumentoODFNovedades(const DatosNovedades &datos, const QDate &hoy);

/// "El reporte de novedades se ha creado de manera exitosa en " CR LF + the file.
QString MensajeNovedadesCreado(const QString &archivo);

}  // namespace q9::workflow
