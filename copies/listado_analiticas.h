/// The printable list of an issue's analytics: the header text, the analytics as
/// list rows, the XML document the "ANALITICAS" template reads, and the page it gives.
#pragma once

#include <QString>
#include <QVector>

namespace q9::copies {

/// One analytic of the list: the six texts after its running number.
struct AnaliticaListado {
    QString titulo;    // class 1
    QString autor;     // class 2
    QString temas;     // class 3, the first subject
    QString resumen;   // tag 520
    QString paginas;   // tag 773: the issue link
    QString notas;     // class 8, the first other note
};

/// The issue as the list's header shows it, and the serial's title the document carries.
struct EncabezadoListado {
    QString texto;   // "Revista X (Año 2010,  Vol. 5,  No. 3)"; the error text when the query failed
    QString titulo;  // "Revista X. "
    bool error = false;
};

/// The header texts of a serial titled `titulo` (trimmed) for an issue's year, volume
/// and number (0: not given).
EncabezadoListado TextoEncabezadoListado(const QString &titulo, qint32 anio, qint32 vol, qint32 num);

/// Reads the issue of copy `numAdqui` (trimmed, compared without case): an empty header
/// when no numbered record owns it.
EncabezadoListado LeerEncabezadoListado(const QString &numAdqui);

/// The analytics of copy `numAdqui`'s issue, in idficha order, each text ending in ".".
/// False with `error` when the query failed (the list is then empty).
bool LeerAnaliticasListado(const QString &numAdqui, QVector<AnaliticaListado> &lista, QString &error);

/// The document given to the template (declared UTF-7, as the program always wrote it;
/// the parser ignores the declaration).
QString XMLListadoAnaliticas(const QString &tituloRevista, const QVector<AnaliticaListado> &lista);

/// The page cleaned: doubled full stops collapsed, ellipses kept.
QString PostprocesaHTMLAnaliticas(QString html);

/// The template text: the 'ANALITICAS' row of reportes.plantillas; without one, the file
/// "analiticas.xsl" of the program's data folder, stored then as that row. Empty when neither.
QString PlantillaAnaliticas();

/// The page of the document: the transformation's result, or its error text in its place;
/// empty without a template. Post-processed.
QString PaginaAnaliticas(const QString &xml, const QString &plantilla);

/// A name typed without the ".htm" extension gets it.
QString NombreArchivoListado(const QString &ruta);

/// Writes the page followed by CR LF as Windows-1252 text. False with `error`.
bool GuardarListadoAnaliticas(const QString &ruta, const QString &html, QString &error);

}  // namespace q9::copies
