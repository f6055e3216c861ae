/// OpenDocument text packages: a page written as the package's styles.xml, a package put
/// together from its content and styles, and the page of a package that Qt's document
/// writer made (it leaves the page out) set afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace q9::core {

/// A page and its margins, in points. Wider than high is landscape.
struct PaginaODF {
    double ancho = 612;  // US Letter
    double alto = 792;
    double margenArriba = 50, margenAbajo = 50, margenIzquierdo = 50, margenDerecho = 50;
};

/// US Letter turned sideways, with inch margins.
inline constexpr PaginaODF CartaHorizontal{792, 612, 72, 72, 72, 72};

/// The header of every page: its lines, right-aligned in one font and size; none without lines.
struct EncabezadoODF {
    QStringList lineas;
    QString fuente;
    double puntos = 10;
};

/// styles.xml whose "Standard" master page has that page and header.
QByteArray EstilosODF(const PaginaODF &pagina, const EncabezadoODF &encabezado = {});

/// A text package: the mimetype first, then content.xml, styles.xml and the manifest, all stored.
QByteArray PaqueteODF(const QByteArray &contenido, const QByteArray &estilos);

/// Puts `estilos` as the styles.xml of a package (and a manifest that lists it), keeping
/// every other entry as it is; false, with the package unchanged, when it cannot be read
/// as a ZIP archive.
bool PonerEstilosODF(QByteArray &paquete, const QByteArray &estilos);

}  // namespace q9::core
