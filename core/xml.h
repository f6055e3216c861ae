/// XML documents parsed from memory, and element selection by path. The program's
/// documents declare encodings they do not use, so the declaration is ignored and the
/// text is always read as UTF-8. Nothing is fetched from the network and no entity is
/// expanded.
#pragma once

#include <QList>
#include <QString>

#include <memory>

struct _xmlNode;
struct _xmlDoc;

namespace q9::core {

/// One node of a loaded document; valid while its document lives.
class NodoXML {
public:
    NodoXML() = default;
    explicit NodoXML(_xmlNode *n) : m_n(n) {}
    bool valido() const { return m_n != nullptr; }
    QString Nombre() const;
    /// The node's text: every text below it, joined, without blanks at both ends.
    QString Texto() const;
    /// The node's whole markup, its own start and end tags included.
    QString Marcado() const;
    /// Value of the first attribute; empty when it has none.
    QString PrimerAtributo() const;
    /// Whether the element has the attribute of that qualified name ("alias",
    /// "xsi:noNamespaceSchemaLocation"), and its value as written (empty when absent).
    bool TieneAtributo(const QString &nombre) const;
    QString Atributo(const QString &nombre) const;
    /// The node's text as it stands, blanks at both ends kept; entity references left out.
    QString TextoCompleto() const;
    /// Child elements, in document order.
    QList<NodoXML> Hijos() const;

private:
    _xmlNode *m_n = nullptr;
};

/// Why a text did not parse: libxml2's code, the reason, where, and the line of source.
struct ErrorXML {
    int codigo = 0;
    QString razon;
    int linea = 0;
    int columna = 0;
    QString fuente;
};

class DocumentoXML {
public:
    DocumentoXML();
    ~DocumentoXML();
    DocumentoXML(const DocumentoXML &) = delete;
    DocumentoXML &operator=(const DocumentoXML &) = delete;

    /// Parses `xml`, leaving out whitespace-only text. False (with Error()) when it does
    /// not parse; the previous document is dropped either way. `base` is the document's
    /// own address, against which a style sheet's imports and document() calls resolve.
    bool Cargar(const QString &xml, const QString &base = {});
    /// Reads and parses the file at `ruta` as UTF-8, under the same rules. A file that
    /// cannot be read is an error with libxml2's I/O code and reason.
    bool CargarArchivo(const QString &ruta);
    /// The whole document as text, with its declaration (UTF-8 named when it had none).
    QString Texto() const;
    bool Cargado() const { return static_cast<bool>(m_doc); }
    const ErrorXML &Error() const { return m_error; }

    /// The nodes at the top of the document as the program counts them: the XML
    /// declaration (when the text has one) and then the document's own top-level nodes.
    /// The declaration comes back as an invalid node named "xml".
    int CuentaNodosSuperiores() const;
    /// Name of top-level node `i` ("xml" for the declaration); empty when out of range.
    QString NombreNodoSuperior(int i) const;
    NodoXML Raiz() const;

    /// Elements matching an XPath expression, in document order; empty when none or
    /// when the expression is not valid.
    QList<NodoXML> Seleccionar(const QString &xpath) const;

    _xmlDoc *handle() const { return m_doc.get(); }

private:
    bool CargarBytes(const QByteArray &bytes, const QString &xml, const QByteArray &url, bool memoria);
    struct Liberar {
        void operator()(_xmlDoc *d) const;
    };
    std::unique_ptr<_xmlDoc, Liberar> m_doc;
    bool m_declaracion = false;
    ErrorXML m_error;
};

/// libxml2's code for a character that is not allowed or not valid in the encoding.
bool EsErrorCaracterInvalido(int codigo);

/// An XSLT transformation of `xml` by `xsl`. The style sheet may read files only under
/// `carpetaLectura` (its own folder; nothing when empty), never the network, and may
/// write no file nor create a folder. The result is the text xsl:output gives, decoded
/// from its encoding. False with `error` (libxslt's messages) when it fails.
bool TransformarXSL(const DocumentoXML &xml, const DocumentoXML &xsl, const QString &carpetaLectura, QString &resultado,
                    QString &error);

}  // namespace q9::core
