/// OpenDocument text packages: the opening, fonts and text of the parts the program writes,
/// a page (and its header) written as the package's styles.xml, and a package put together
/// from its content and styles.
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
inline const QString Table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
}  // namespace odf

/// Starts a part: the XML declaration and its root `raiz` (office namespace, version 1.2),
/// with the office, style, text, table, fo and svg prefixes declared.
void AbrirParteODF(QXmlStreamWriter &x, const QString &raiz);

/// Writes `texto` as a paragraph's characters, its runs of blanks kept (a paragraph
/// would fold them into one).
void TextoODF(QXmlStreamWriter &x, const QString &texto);

/// A paragraph of the style `estilo` holding `texto` (blanks kept).
void ParrafoODF(QXmlStreamWriter &x, const QString &estilo, const QString &texto = {});

/// Declares a font: `nombre` as the styles name it, of the family `familia`; `generica`
/// (roman, swiss …) when given.
void FuenteODF(QXmlStreamWriter &x, const QString &nombre, const QString &familia, const QString &generica = {});

/// A style's text properties: the font `fuente` and its size in points, each when given
/// (not empty, above 0), bold and italic when asked.
void PropiedadesTextoODF(QXmlStreamWriter &x, const QString &fuente, double puntos, bool negrita = false,
                         bool cursiva = false);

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

}  // namespace q9::core
