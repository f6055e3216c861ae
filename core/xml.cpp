/*
 * Loads XML with libxml2, gives read access to its nodes, selects elements by XPath and applies
 * XSLT style sheets with libxslt. Text and files both end in CargarBytes, which replaces the held
 * tree and the last error. The node objects only point into that tree, so they must not be used
 * after their document is loaded again or destroyed. TransformarXSL runs one transformation at a
 * time, because its callbacks are set globally in the libraries and report through thread-local
 * variables.
 */
#include "core/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xmlIO.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <libexslt/exslt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <mutex>

namespace q9::core {

namespace {

QString DeUtf8(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

// The text starts with an XML declaration (a byte-order mark and blanks before it allowed).
bool EmpiezaConDeclaracion(const QString &xml)
{
    int i = 0;
    while (i < xml.size() && (xml[i] == QChar(0xFEFF) || xml[i].isSpace()))
        ++i;
    // The character after "<?xml" is checked so that "<?xml-stylesheet" is not taken for a
    // declaration.
    return xml.mid(i, 5).compare(QLatin1String("<?xml"), Qt::CaseInsensitive) == 0
           && (i + 5 >= xml.size() || xml[i + 5].isSpace() || xml[i + 5] == QLatin1Char('?'));
}

// The nodes at document level, comments and processing instructions included, without the DTD. A
// null document gives an empty list.
QList<xmlNodePtr> NodosPropios(xmlDocPtr doc)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr n = doc ? doc->children : nullptr; n; n = n->next)
        if (n->type != XML_DTD_NODE)
            r << n;
    return r;
}

}  // namespace

QString NodoXML::Nombre() const { return m_n ? DeUtf8(m_n->name) : QString(); }

QString NodoXML::Texto() const
{
    if (!m_n)
        return {};
    // Returns a new buffer that the caller must release with xmlFree. Unlike JuntarTexto, it puts
    // in the text of entity references; the result is also trimmed, which TextoCompleto does not
    // do.
    xmlChar *c = xmlNodeGetContent(m_n);
    QString t = DeUtf8(c);
    xmlFree(c);
    return t.trimmed();
}

QString NodoXML::Marcado() const
{
    if (!m_n)
        return {};
    xmlBufferPtr buf = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL);
    QString r;
    if (ctx) {
        xmlSaveTree(ctx, m_n);
        // Closing the save context flushes the pending output, so the buffer may be read only
        // after it.
        xmlSaveClose(ctx);
        r = DeUtf8(xmlBufferContent(buf));
    }
    xmlBufferFree(buf);
    return r;
}

QString NodoXML::PrimerAtributo() const
{
    if (!m_n || m_n->type != XML_ELEMENT_NODE || !m_n->properties)
        return {};
    // Namespace declarations are not in the properties list, so an xmlns written first is passed
    // over. The last argument asks for entity references to be replaced by their text.
    xmlChar *v = xmlNodeListGetString(m_n->doc, m_n->properties->children, 1);
    QString t = DeUtf8(v);
    xmlFree(v);
    return t;
}

namespace {
// The texts from `primero` on and below, in document order; an entity reference is left
// out, not expanded.
void JuntarTexto(xmlNodePtr primero, QString &t)
{
    // Goes along the siblings in a loop and down into elements by recursion, so comments and
    // processing instructions add nothing.
    for (xmlNodePtr c = primero; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            t += DeUtf8(c->content);
        else if (c->type == XML_ELEMENT_NODE)
            JuntarTexto(c->children, t);
    }
}

// The attribute of `n` whose qualified name (prefix:name) is `nombre`.
xmlAttrPtr AtributoDe(xmlNodePtr n, const QString &nombre)
{
    if (!n || n->type != XML_ELEMENT_NODE)
        return nullptr;
    // The prefix is compared as written, not by its namespace address; the same attribute under
    // another prefix is not found.
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        QString q = DeUtf8(a->name);
        if (a->ns && a->ns->prefix)
            q = DeUtf8(a->ns->prefix) + QLatin1Char(':') + q;
        if (q == nombre)
            return a;
    }
    return nullptr;
}
}  // namespace

bool NodoXML::TieneAtributo(const QString &nombre) const { return AtributoDe(m_n, nombre) != nullptr; }

// A missing attribute and an empty one both give an empty text; TieneAtributo tells them apart.
QString NodoXML::Atributo(const QString &nombre) const
{
    const xmlAttrPtr a = AtributoDe(m_n, nombre);
    if (!a)
        return {};
    QString t;
    JuntarTexto(a->children, t);
    return t;
}

QString NodoXML::TextoCompleto() const
{
    QString t;
    if (m_n)
        JuntarTexto(m_n->children, t);
    return t;
}

QList<NodoXML> NodoXML::Hijos() const
{
    QList<NodoXML> r;
    if (!m_n)
        return r;
    // Only direct children that are elements; text and comments between them are skipped.
    for (xmlNodePtr c = m_n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            r << NodoXML(c);
    return r;
}

// Frees the whole tree, and with it whatever the node objects still point to.
void DocumentoXML::Liberar::operator()(_xmlDoc *d) const { xmlFreeDoc(d); }

DocumentoXML::DocumentoXML() = default;
DocumentoXML::~DocumentoXML() = default;

bool DocumentoXML::Cargar(const QString &xml, const QString &base)
{
    m_declaracion = EmpiezaConDeclaracion(xml);
    // The text is already decoded and goes on as UTF-8. If the parser obeyed a declaration such as
    // ISO-8859-1, it would misread the accented letters, hence the true at the end.
    return CargarBytes(xml.toUtf8(), xml, base.isEmpty() ? QByteArray() : QFile::encodeName(base), true);
}

bool DocumentoXML::CargarArchivo(const QString &ruta)
{
    // Cleared before the file is opened, so that a failed open leaves no earlier document or error
    // behind.
    m_doc.reset();
    m_error = {};
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error.codigo = XML_IO_LOAD_ERROR;
        m_error.razon = QStringLiteral("failed to load external entity \"%1\"").arg(ruta);
        return false;
    }
    const QByteArray bytes = f.readAll();
    m_declaracion = EmpiezaConDeclaracion(QString::fromLatin1(bytes.left(64)));
    // A file is read in the encoding it declares.
    return CargarBytes(bytes, QString::fromUtf8(bytes), QFile::encodeName(QFileInfo(ruta).absoluteFilePath()), false);
}

// Parses `bytes`; `xml` is the same content as text and serves only to quote the faulty line in an
// error. With `memoria` the input is taken as UTF-8, otherwise the parser finds the encoding
// itself.
bool DocumentoXML::CargarBytes(const QByteArray &bytes, const QString &xml, const QByteArray &url, bool memoria)
{
    m_doc.reset();
    m_error = {};
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        m_error.razon = QStringLiteral("sin memoria");
        return false;
    }
    // No network, no DTD, no entity substitution; text from memory ignores its declared encoding.
    int opciones = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    if (memoria)
        opciones |= XML_PARSE_IGNORE_ENC;
    // The options drop blank nodes and merge CDATA sections into plain text, so writing the tree
    // out again does not reproduce the source character by character. The address, when given,
    // becomes the base for relative references.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()),
                                      url.isEmpty() ? nullptr : url.constData(), memoria ? "UTF-8" : nullptr, opciones);
    if (!doc || !ctxt->wellFormed) {
        // The error belongs to the parser context, so its fields are copied before the context is
        // freed below.
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        if (e) {
            m_error.codigo = e->code;
            m_error.razon = QString::fromUtf8(e->message).trimmed();
            m_error.linea = e->line;
            // libxml2 keeps the column of a parser error in int2.
            m_error.columna = e->int2;
        }
        if (m_error.linea > 0) {
            // Error lines count from 1 and the list from 0. Splitting at LF alone leaves the CR of
            // a CR LF ending, which is cut off after.
            const QStringList lineas = xml.split(QLatin1Char('\n'));
            if (m_error.linea <= lineas.size())
                m_error.fuente = lineas.at(m_error.linea - 1);
            if (m_error.fuente.endsWith(QLatin1Char('\r')))
                m_error.fuente.chop(1);
        }
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    // Freeing the context does not free the document, which from here on belongs to m_doc.
    xmlFreeParserCtxt(ctxt);
    m_doc.reset(doc);
    return true;
}

QString DocumentoXML::Texto() const
{
    if (!m_doc)
        return {};
    xmlChar *mem = nullptr;
    int n = 0;
    // Always writes an XML declaration naming UTF-8, even when the source had none or named
    // another encoding. The final 0 adds no indentation. The buffer is ours to free.
    xmlDocDumpFormatMemoryEnc(m_doc.get(), &mem, &n, "UTF-8", 0);
    QString r = QString::fromUtf8(reinterpret_cast<const char *>(mem), n);
    xmlFree(mem);
    return r;
}

int DocumentoXML::CuentaNodosSuperiores() const
{
    // libxml2 does not keep the declaration as a node, so it is added by hand. A declaration, a
    // comment and the root element count as 3; a DTD is not counted.
    return int(NodosPropios(m_doc.get()).size()) + (m_declaracion ? 1 : 0);
}

QString DocumentoXML::NombreNodoSuperior(int i) const
{
    // Uses the same numbering as CuentaNodosSuperiores: with a declaration, index 0 is "xml" and
    // the real nodes move up by one. An index out of range gives an empty text.
    if (m_declaracion) {
        if (i == 0)
            return QStringLiteral("xml");
        --i;
    }
    const QList<xmlNodePtr> n = NodosPropios(m_doc.get());
    if (i < 0 || i >= n.size())
        return {};
    switch (n[i]->type) {
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_TEXT_NODE: return QStringLiteral("#text");
    default: return DeUtf8(n[i]->name);
    }
}

NodoXML DocumentoXML::Raiz() const { return NodoXML(m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr); }

QList<NodoXML> DocumentoXML::Seleccionar(const QString &xpath) const
{
    QList<NodoXML> r;
    if (!m_doc)
        return r;
    xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc.get());
    if (!ctx)
        return r;
    ctx->error = [](void *, xmlErrorPtr) {};  // a bad expression is an empty answer, not a console line
    const QByteArray expr = xpath.toUtf8();
    // No namespaces are registered in the context, so an expression with a prefix of the document,
    // such as a:b, fails and gives an empty list.
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expr.constData()), ctx);
    // Only elements are returned. An expression that yields a number, a text or attributes gives
    // an empty list.
    if (obj && obj->type == XPATH_NODESET && obj->nodesetval) {
        for (int i = 0; i < obj->nodesetval->nodeNr; ++i)
            if (obj->nodesetval->nodeTab[i]->type == XML_ELEMENT_NODE)
                r << NodoXML(obj->nodesetval->nodeTab[i]);
    }
    // Frees the result set but not the nodes in it, which belong to the document.
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    return r;
}

// Tells errors of characters, encodings and character references from errors of structure, by
// their libxml2 code.
bool EsErrorCaracterInvalido(int codigo)
{
    return codigo == XML_ERR_INVALID_CHAR || codigo == XML_ERR_INVALID_ENCODING || codigo == XML_ERR_UNKNOWN_ENCODING
           || codigo == XML_ERR_UNSUPPORTED_ENCODING || codigo == XML_ERR_INVALID_DEC_CHARREF
           || codigo == XML_ERR_INVALID_HEX_CHARREF || codigo == XML_ERR_INVALID_CHARREF;
}

namespace {

// The folder the running transformation may read under, and what libxslt said.
thread_local QString t_carpetaLectura;
// Callbacks such as the loader and the security checks are given no data of the caller, so they
// share these variables with TransformarXSL on the same thread.
thread_local QString t_mensajes;

bool DentroDeCarpeta(const QString &ruta)
{
    // Without a folder set, nothing may be read. This is also the state between transformations.
    if (t_carpetaLectura.isEmpty() || ruta.isEmpty())
        return false;
    QString local = ruta;
    if (local.startsWith(QLatin1String("file:")))
        local = QUrl(local).toLocalFile();
    // Canonical paths resolve links and ".." and are empty when the path does not exist, so a
    // missing file is refused too. The added slash keeps /datos/xsl2/a.xsl from passing as part of
    // /datos/xsl.
    const QString carpeta = QDir(t_carpetaLectura).canonicalPath();
    const QString archivo = QFileInfo(local).canonicalFilePath();
    return !carpeta.isEmpty() && !archivo.isEmpty() && archivo.startsWith(carpeta + QLatin1Char('/'));
}

int Prohibir(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char *valor)
{
    // Returning 0 denies the operation. The message becomes the error text of TransformarXSL, and
    // the stopped state makes it discard the result. The context can be null, as while a style
    // sheet is being compiled.
    t_mensajes += QStringLiteral("operación no permitida: %1\n").arg(QString::fromUtf8(valor ? valor : ""));
    if (ctxt)
        ctxt->state = XSLT_STATE_STOPPED;
    return 0;
}

int LeerArchivo(xsltSecurityPrefsPtr sec, xsltTransformContextPtr ctxt, const char *valor)
{
    // 1 allows the read; anything outside the folder is handled as a forbidden operation.
    if (DentroDeCarpeta(QString::fromUtf8(valor ? valor : "")))
        return 1;
    return Prohibir(sec, ctxt, valor);
}

void JuntarMensaje(void *, const char *formato, ...)
{
    // The libraries may send one message in several pieces, so they are joined without separators.
    // A piece longer than 1023 bytes is cut.
    char buf[1024];
    va_list args;
    va_start(args, formato);
    vsnprintf(buf, sizeof buf, formato, args);
    va_end(args);
    t_mensajes += QString::fromUtf8(buf);
}

// Documents that a style sheet reads (imports, document()) are parsed as every other:
// no network, no DTD, no entity substitution, and only under the allowed folder.
xmlDocPtr CargarDocumentoXSL(const xmlChar *uri, xmlDictPtr dict, int opciones, void *, xsltLoadType)
{
    const QString ruta = QString::fromUtf8(reinterpret_cast<const char *>(uri));
    // A null document tells libxslt that the load failed; the reason is left in t_mensajes.
    if (!DentroDeCarpeta(ruta)) {
        t_mensajes += QStringLiteral("lectura no permitida: %1\n").arg(ruta);
        return nullptr;
    }
    xmlParserCtxtPtr p = xmlNewParserCtxt();
    if (!p)
        return nullptr;
    // The document must share libxslt's dictionary, as names are compared by pointer. The parser's
    // own dictionary is released first, and the extra reference balances the one that
    // xmlFreeParserCtxt drops.
    if (dict) {
        if (p->dict)
            xmlDictFree(p->dict);
        p->dict = dict;
        xmlDictReference(dict);
    }
    // The options come from libxslt, whose defaults for style sheets include entity substitution
    // and DTD loading, so those bits are removed here.
    opciones &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
    opciones |= XML_PARSE_NONET;
    xmlDocPtr d = xmlCtxtReadFile(p, reinterpret_cast<const char *>(uri), nullptr, opciones);
    xmlFreeParserCtxt(p);
    return d;
}

xsltSecurityPrefsPtr Preferencias()
{
    // Runs once per process, at the first transformation. The default preferences and the loader
    // are global to libxslt and must be in place before a style sheet is compiled.
    static xsltSecurityPrefsPtr prefs = [] {
        exsltRegisterAll();
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, Prohibir);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, Prohibir);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, Prohibir);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, Prohibir);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, LeerArchivo);
        // Imports are read while the style sheet is compiled, under the default preferences.
        xsltSetDefaultSecurityPrefs(p);
        xsltSetLoaderFunc(CargarDocumentoXSL);
        return p;
    }();
    return prefs;
}

QString Decodificar(const xmlChar *bytes, int n, const xmlChar *codificacion)
{
    const QByteArray b(reinterpret_cast<const char *>(bytes), n);
    // The bytes are in the encoding that the style sheet's output settings name; none means UTF-8.
    // A name unknown to Qt's decoder falls back to UTF-8.
    const QByteArray nombre =
        codificacion ? QByteArray(reinterpret_cast<const char *>(codificacion)) : QByteArray("UTF-8");
    QStringDecoder d(nombre.constData());
    if (!d.isValid())
        return QString::fromUtf8(b);
    return d.decode(b);
}

}  // namespace

bool TransformarXSL(const DocumentoXML &xml, const DocumentoXML &xsl, const QString &carpetaLectura, QString &resultado,
                    QString &error)
{
    // The error handlers set below are shared library settings, so two transformations at once
    // would mix or remove each other's.
    static std::mutex cerrojo;
    std::lock_guard<std::mutex> guarda(cerrojo);
    resultado.clear();
    error.clear();
    if (!xml.Cargado() || !xsl.Cargado()) {
        error = QStringLiteral("documento no cargado");
        return false;
    }
    xsltSecurityPrefsPtr prefs = Preferencias();
    t_carpetaLectura = carpetaLectura;
    t_mensajes.clear();
    xsltSetGenericErrorFunc(nullptr, JuntarMensaje);
    xmlSetGenericErrorFunc(nullptr, JuntarMensaje);

    // Every exit after this point goes through here, to take the handlers off and close the folder
    // again. On success the collected messages are dropped and `error` stays empty.
    auto terminar = [&](bool ok) {
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        t_carpetaLectura.clear();
        if (!ok)
            error = t_mensajes.trimmed().isEmpty() ? QStringLiteral("la transformación falló") : t_mensajes.trimmed();
        return ok;
    };

    // The style sheet takes its document over, so it gets a copy.
    xsltStylesheetPtr hoja = xsltParseStylesheetDoc(xmlCopyDoc(xsl.handle(), 1));
    // libxslt can return a style sheet that still has compile errors, so the count is checked as
    // well as the pointer.
    if (!hoja || hoja->errors > 0) {
        if (hoja)
            xsltFreeStylesheet(hoja);
        return terminar(false);
    }
    xsltTransformContextPtr ctx = xsltNewTransformContext(hoja, xml.handle());
    if (!ctx) {
        xsltFreeStylesheet(hoja);
        return terminar(false);
    }
    xsltSetCtxtSecurityPrefs(prefs, ctx);
    // These options apply to documents read during the run through document(); CargarDocumentoXSL
    // receives them and tightens them further.
    xsltSetCtxtParseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    xmlDocPtr res = xsltApplyStylesheetUser(hoja, xml.handle(), nullptr, nullptr, nullptr, ctx);
    // A result tree can exist although the run was stopped, for instance by a denied read; the
    // state shows it and the partial result is not used.
    const bool fallo = !res || ctx->state != XSLT_STATE_OK;
    bool ok = false;
    if (!fallo) {
        xmlChar *bytes = nullptr;
        int n = 0;
        // Gives 0 on success, even for an empty result, which leaves `bytes` null and counts as an
        // empty text.
        if (xsltSaveResultToString(&bytes, &n, res, hoja) == 0) {
            resultado = bytes ? Decodificar(bytes, n, hoja->encoding) : QString();
            ok = true;
        }
        xmlFree(bytes);
    }
    if (res)
        xmlFreeDoc(res);
    // The context refers to the style sheet, so it is freed first. The style sheet then frees the
    // copy of the document it was given.
    xsltFreeTransformContext(ctx);
    xsltFreeStylesheet(hoja);
    return terminar(ok);
}

}  // namespace q9::core
