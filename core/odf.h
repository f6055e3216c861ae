/// OpenDocument text packages: the opening and fonts of the parts the program writes, a page
/// (and its header) written as the package's styles.xml, a package put together from its
/// content and styles, and the page of a package that Qt's document writer made set afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXmlStreamWriter;

namespace q9::core {

/// The namespaces of the parts the program writes.
namespace odf {
inline const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline const QString Text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline const QString Svg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
}  // namespace odf

/// Starts a part: the XML declaration and its root `raiz` (office namespace, version 1.2),
/// with the office, style, text, fo and svg prefixes declared.
void AbrirParteODF(QXmlStreamWriter &x, const QString &raiz);

/// Declares a font: `nombre` as the styles name it, of the family `familia`; `generica`
/// (roman, swiss …) when given.
void FuenteODF(QXmlStreamWriter &x, const QString &nombre, const QString &familia, const QString &generica = {});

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
