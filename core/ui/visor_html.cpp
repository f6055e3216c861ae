/*
 * Shows HTML in a text browser that takes content only from local places, and adapts page styles
 * to what Qt's rich-text parser accepts. Text given to `EstablecerHtml` has its styles rewritten
 * first; a page opened by `Navegar` is loaded by address and keeps its own. Resource requests pass
 * through `loadResource`, which resolves them against the document's base address and applies the
 * same `EsLocal` test as `Navegar`. Clicked links do not navigate by themselves: they arrive at
 * `AlPulsarLiga`, which scrolls, signals or hands them to the desktop.
 */
#include "core/ui/visor_html.h"

#include "core/dialogos.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

namespace q9::core {

namespace {

// Contents of a data: address ("data:[type][;base64],payload"); invalid when malformed.
QVariant DatosEnLinea(const QUrl &url)
{
    const QByteArray texto = url.toEncoded(QUrl::FullyEncoded);
    const int coma = int(texto.indexOf(','));
    if (!texto.startsWith("data:") || coma < 0)
        return {};
    // The header lies between "data:" (5 characters) and the first comma:
    // "data:text/plain;base64,SGk=" gives "text/plain;base64" and the payload "SGk=", which
    // decodes to "Hi". Percent escapes are undone before base64, since they may stand for
    // characters of its alphabet.
    const QByteArray cabecera = texto.mid(5, coma - 5);
    const QByteArray carga = QByteArray::fromPercentEncoding(texto.mid(coma + 1));
    if (cabecera.endsWith(";base64"))
        return QByteArray::fromBase64(carga);
    return carga;
}

// A border shorthand (`propiedad`: "border" or one side's) as Qt's parser reads it: its
// values in the order width, style, colour, where CSS lets a page give them in any order
// ("1px lightgrey solid"); a border of no width or no style as a width of 0, which Qt would
// otherwise draw as a thick black frame.
QString OrdenarBorde(const QString &propiedad, const QString &valor)
{
    // The colour function is tried before the plain word, so "rgb(1, 2, 3)" stays one piece
    // despite its spaces.
    static const QRegularExpression pieza(QStringLiteral(R"(rgba?\([^)]*\)|\S+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ancho(QStringLiteral(R"(^([0-9.]+[a-z%]*|thin|medium|thick)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cero(QStringLiteral(R"(^(0+\.?0*|\.0+)[a-z%]*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression estilo(
        QStringLiteral("^(none|hidden|dotted|dashed|solid|double|groove|ridge|inset|outset)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList anchos, estilos, colores;
    for (auto it = pieza.globalMatch(valor); it.hasNext();) {
        // What is neither a width nor a style counts as a colour and goes last: "1px lightgrey
        // solid" becomes "1px solid lightgrey".
        const QString p = it.next().captured(0);
        (ancho.match(p).hasMatch() ? anchos : estilo.match(p).hasMatch() ? estilos : colores) << p;
    }
    const bool sinAncho = !anchos.isEmpty() && cero.match(anchos.first()).hasMatch();
    const bool sinEstilo = !estilos.isEmpty() && (estilos.first().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0
                                                  || estilos.first().compare(QLatin1String("hidden"), Qt::CaseInsensitive) == 0);
    // Only the width is written, under the same side's name: "border-top: none" becomes
    // "border-top-width: 0".
    if (sinAncho || sinEstilo)
        return propiedad + QStringLiteral("-width: 0");
    return propiedad + QStringLiteral(": ") + (anchos + estilos + colores).join(QLatin1Char(' '));
}

// The border shorthands of a style text, each as Qt reads it.
QString OrdenarBordes(const QString &estilo)
{
    // The colon must follow the side's name, so "border-width" or "border-collapse" do not match.
    // A value ends at a semicolon, brace or quote, which keeps the closing quote of a style
    // attribute out of the rewritten text.
    static const QRegularExpression borde(
        QStringLiteral(R"(\b(border(?:-top|-right|-bottom|-left)?)\s*:\s*([^;}'"]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString r;
    qsizetype desde = 0;
    for (auto it = borde.globalMatch(estilo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += estilo.mid(desde, m.capturedStart() - desde) + OrdenarBorde(m.captured(1), m.captured(2).trimmed());
        desde = m.capturedEnd();
    }
    return r + estilo.mid(desde);
}

// A page's style as a browser reads it, where Qt's rich-text parser would drop it: an
// @page rule (a browser skips one it cannot read; on screen it says nothing) is left out,
// since a malformed one makes Qt ignore the whole style block, and border shorthands are
// given as Qt reads them. Only style blocks and the style attributes of tags change; the text
// of the page stays as written.
QString EstiloComoNavegador(const QString &html)
{
    static const QRegularExpression bloque(QStringLiteral(R"((<style\b[^>]*>)(.*?)(</style\s*>))"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    // Matches from "@page" to the first closing brace.
    static const QRegularExpression pagina(QStringLiteral(R"(@page\b[^{;]*\{[^}]*\})"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression etiqueta(QStringLiteral(R"(<[a-z][^>]*\bstyle\s*=[^>]*>)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString r;
    qsizetype desde = 0;
    // Tags with a style attribute outside style blocks, then the blocks themselves.
    const auto tramo = [&r](const QString &texto) {
        // `d` marks the end of the text already copied, so what lies between matches reaches `r`
        // unchanged. The outer loop does the same with `desde` for whole style blocks.
        qsizetype d = 0;
        for (auto it = etiqueta.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            r += texto.mid(d, m.capturedStart() - d) + OrdenarBordes(m.captured());
            d = m.capturedEnd();
        }
        r += texto.mid(d);
    };
    for (auto it = bloque.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        tramo(html.mid(desde, m.capturedStart() - desde));
        // The @page rules go before the borders are reordered, and the opening and closing tags
        // are put back as they were.
        r += m.captured(1) + OrdenarBordes(QString(m.captured(2)).remove(pagina)) + m.captured(3);
        desde = m.capturedEnd();
    }
    tramo(html.mid(desde));
    return r;
}

}  // namespace

VisorHTML::VisorHTML(QWidget *padre) : QTextBrowser(padre)
{
    // With both kinds of automatic opening off, a click only raises `anchorClicked`, and
    // `AlPulsarLiga` decides what follows.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &VisorHTML::AlPulsarLiga);
}

bool VisorHTML::EsLocal(const QUrl &url)
{
    const QString esquema = url.scheme().toLower();
    if (esquema.isEmpty() || esquema == QLatin1String("qrc"))
        return url.host().isEmpty();
    if (esquema == QLatin1String("file"))
        return url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    return false;
}

void VisorHTML::EstablecerHtml(const QString &html, const QUrl &base)
{
    // The base is set before parsing because style sheets can be requested while the text is read,
    // and `loadResource` resolves relative addresses against it. Setting it again makes it hold
    // for later requests whatever `setHtml` did to the document.
    document()->setBaseUrl(base);
    setHtml(EstiloComoNavegador(html));
    document()->setBaseUrl(base);
}

bool VisorHTML::Navegar(const QString &rutaOUrl)
{
    const QString texto = rutaOUrl.trimmed();
    if (texto.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        document()->setBaseUrl(QUrl());
        clear();
        return true;
    }
    QUrl url;
    // A resource path such as ":/ayuda/a.html" becomes "qrc:/ayuda/a.html".
    if (texto.startsWith(QLatin1String(":/")))
        url = QUrl(QLatin1String("qrc") + texto);
    else if (texto.startsWith(QLatin1Char('/')) || texto.startsWith(QLatin1Char('\\'))
             || texto.startsWith(QLatin1Char('.')))
        url = QUrl::fromLocalFile(
            QFileInfo(QString(texto).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
    else
        url = QUrl(texto);
    // A text without a scheme, such as "ayuda/a.html", is taken as a file path relative to the
    // current directory.
    if (!url.isValid() || url.scheme().isEmpty())
        url = QUrl::fromLocalFile(
            QFileInfo(QString(texto).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
    if (!EsLocal(url)) {
        // The list keeps an address once, but the signal goes out on each refusal.
        if (!m_rechazados.contains(url))
            m_rechazados.append(url);
        emit RecursoRechazado(url);
        return false;
    }
    // Existence is checked before the document is touched, so a missing file leaves the current
    // page in place.
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())
        return false;
    if (url.scheme() == QLatin1String("qrc") && !QFileInfo(QLatin1Char(':') + url.path()).isFile())
        return false;
    document()->setBaseUrl(url);
    setSource(url);
    document()->setBaseUrl(url);
    return true;
}

QVariant VisorHTML::loadResource(int tipo, const QUrl &nombre)
{
    QUrl url = nombre;
    if (url.isRelative() && document()->baseUrl().isValid())
        url = document()->baseUrl().resolved(nombre);
    // Data addresses are handled before the `EsLocal` test, which would refuse their scheme.
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return DatosEnLinea(url);
    if (!EsLocal(url)) {
        if (!m_rechazados.contains(url))
            m_rechazados.append(url);
        emit RecursoRechazado(url);
        return {};
    }
    return QTextBrowser::loadResource(tipo, url);
}

void VisorHTML::AlPulsarLiga(const QUrl &url)
{
    // An address that is only a fragment moves within the page: no signal is sent and the desktop
    // is not involved.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    QUrl destino = url;
    if (destino.isRelative() && document()->baseUrl().isValid())
        destino = document()->baseUrl().resolved(url);
    // The signal comes before the switch is tested, so windows that turned opening off still
    // receive the link. Schemes other than http, https and file are signalled but not opened.
    emit LigaPulsada(destino);
    if (!m_abrirLigas)
        return;
    const QString esquema = destino.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        dialogos().AbrirConEscritorio(destino.toString(QUrl::FullyEncoded));
    else if (esquema == QLatin1String("file") && EsLocal(destino))
        dialogos().AbrirConEscritorio(destino.toLocalFile());
}

void VisorHTML::Imprimir(QPrinter *impresora)
{
    if (impresora)
        document()->print(impresora);
}

bool VisorHTML::ImprimirPdf(const QString &ruta)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    if (!impresora.isValid())
        return false;
    document()->print(&impresora);
    // `print` returns no result, so success is judged by the file having content.
    return QFileInfo(ruta).size() > 0;
}

bool VisorHTML::ImprimirConDialogo()
{
    QPrinter impresora(QPrinter::HighResolution);
    // The dialog works on `impresora` itself, so the user's choices are already set on it when
    // printing starts.
    QPrintDialog dialogo(&impresora, window());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    document()->print(&impresora);
    return true;
}

}  // namespace q9::core
