/// The record views' templates and the XSL transformation that turns a record's XML
/// into the page a view shows.
#pragma once

#include <QString>

namespace q9::search {

/// View styles drawn with a template (style 4, the simple view, has none).
enum EstiloVista { VistaCatalografica = 0, VistaTabla = 1, VistaMARC = 2, VistaPersonalizable = 3 };

/// The template file of a style, relative to the shared folder ("" for other styles).
QString ArchivoPlantillaVista(int estilo);

/// Reads an XML file and gives its text as the parser writes it. On failure "" with
/// `error` saying why (a bad character, a missing file, a folder the user cannot read).
QString CargarArchivoXML(const QString &ruta, QString &error);

/// Transforms `xml` with the style sheet `xsl` and gives the page, or the error text in
/// its place. The style sheet reads nothing outside the shared templates folder, writes
/// nothing and reaches no network.
QString parserXML_HTML(const QString &xml, const QString &xsl, bool mostrarMensaje, QString &error);

/// The template of a view style: the file in the shared folder when there is one, else
/// the copy kept from the database at login. No fallback either way: a missing file is an
/// error (in `error`), a missing copy an empty text.
QString PlantillaVista(int estilo, QString &error);

/// The folder of the view templates under the shared folder ("" when none is set).
QString CarpetaPlantillasVistas();

}  // namespace q9::search
