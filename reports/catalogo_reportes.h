/// The report catalogue: the tree of modules, sections and reports, from the folder tree
/// of the shared folder or from the reportes tables.
#pragma once

#include <QList>
#include <QString>

namespace q9::reports {

/// Pictures of the explorer's tree, by their index in its image list.
enum ImagenCatalogo : int {
    ImagenModulo = 1,
    ImagenModuloExpandiendo = 2,
    ImagenModuloAbierto = 3,
    ImagenReporte = 4,
    ImagenSeccionAbierta = 5,
    ImagenSeccion = 6,
};

/// The tag of a section node.
inline const QString TagDirectorio = QStringLiteral("Directorio");

/// One node of the tree, in the order the walk adds them. `padre` is the index of the
/// parent node in the list, -1 for a module. A report's tag is the definition file's path
/// (folder catalogue) or the definition's text (table catalogue).
struct NodoCatalogo {
    QString clave;
    QString texto;
    int imagen = 0;
    QString tag;
    int padre = -1;
};

/// The folder catalogue's root: the shared folder + "plantillas/reportes/reporteador/";
/// empty when there is no shared folder.
QString RaizCatalogoReportes();
/// The report schema file in the shared folder; empty when there is no shared folder.
QString RutaEsquemaReportes();

/// Adds the folder catalogue below `raiz` to `arbol`, folders and files in name order. An
/// empty root walks nothing. False after the error box when the walk stopped (the nodes
/// added so far stay).
bool verDirec(const QString &raiz, QList<NodoCatalogo> &arbol);
/// Adds the table catalogue to `arbol`; false after the error box when the walk stopped.
bool verDirecBD(QList<NodoCatalogo> &arbol);

/// True when a file or folder matches `ruta` (the name may hold * and ?).
bool ExisteArchivoAPI(const QString &ruta);
/// The text cut before its first NUL character.
QString QuitarNulos(const QString &texto);

}  // namespace q9::reports
