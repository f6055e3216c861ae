#include "core/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

namespace q9::core {

namespace {

QString DeUtf8(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// The text starts with an XML declaration (a byte-order mark and blanks before it allowed).
bool EmpiezaConDeclaracion(const QString &xml)
{
    int i = 0;
    while (i < xml.size() && (xml[i] == QChar(0xFEFF) || xml[i].isSpace()))
        ++i;
    return xml.mid(i, 5).compare(QLatin1String("<?xml"), Qt::CaseInsensitive) == 0
        && (i + 5 >= xml.size() || xml[i + 5].isSpace() || xml[i + 5] == QLatin1Char('?'));
}

QList<xmlNodePtr> NodosPropios(xmlDocPtr doc)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr n = doc ? doc->children : nullptr; n; n = n->next)
        if (n->type != XML_DTD_NODE)
            r << n;
    return r;
}

}  // namespace

QString NodoXML::Nombre() const
{
    return m_n ? DeUtf8(m_n->name) : QString();
}

QString NodoXML::Texto() const
{
    if (!m_n)
        return {};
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
    xmlChar *v = xmlNodeListGetString(m_n->doc, m_n->properties->children, 1);
    QString t = DeUtf8(v);
    xmlFree(v);
    return t;
}

QList<NodoXML> NodoXML::Hijos() const
{
    QList<NodoXML> r;
    if (!m_n)
        return r;
    for (xmlNodePtr c = m_n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            r << NodoXML(c);
    return r;
}

void DocumentoXML::Liberar::operator()(_xmlDoc *d) const
{
    xmlFreeDoc(d);
}

DocumentoXML::DocumentoXML() = default;
DocumentoXML::~DocumentoXML() = default;

bool DocumentoXML::Cargar(const QString &xml)
{
    m_doc.reset();
    m_error = {};
    m_declaracion = EmpiezaConDeclaracion(xml);
    const QByteArray bytes = xml.toUtf8();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        m_error.razon = QStringLiteral("sin memoria");
        return false;
    }
    // No network, no DTD, no entity substitution; the declared encoding is ignored.
    const int opciones = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
        | XML_PARSE_IGNORE_ENC | XML_PARSE_NOCDATA;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "UTF-8", opciones);
    if (!doc || !ctxt->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        if (e) {
            m_error.codigo = e->code;
            m_error.razon = QString::fromUtf8(e->message).trimmed();
            m_error.linea = e->line;
            m_error.columna = e->int2;
        }
        if (m_error.linea > 0) {
            const QStringList lineas = xml.split(QLatin1Char('\n'));
            if (m_error.linea <= lineas.size())
                m_error.fuente = lineas.at(m_error.linea - 1);
        }
        if (doc)
            xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlFreeParserCtxt(ctxt);
    m_doc.reset(doc);
    return true;
}

int DocumentoXML::CuentaNodosSuperiores() const
{
    return int(NodosPropios(m_doc.get()).size()) + (m_declaracion ? 1 : 0);
}

QString DocumentoXML::NombreNodoSuperior(int i) const
{
    if (m_declaracion) {
        if (i == 0)
            return QStringLiteral("xml");
        --i;
    }
    const QList<xmlNodePtr> n = NodosPropios(m_doc.get());
    if (i < 0 || i >= n.size())
        return {};
    switch (n[i]->type) {
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    default:
        return DeUtf8(n[i]->name);
    }
}

NodoXML DocumentoXML::Raiz() const
{
    return NodoXML(m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr);
}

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
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expr.constData()), ctx);
    if (obj && obj->type == XPATH_NODESET && obj->nodesetval) {
        for (int i = 0; i < obj->nodesetval->nodeNr; ++i)
            if (obj->nodesetval->nodeTab[i]->type == XML_ELEMENT_NODE)
                r << NodoXML(obj->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    return r;
}

}  // namespace q9::core
