#include "core/ui/visor_html.h"

#include "core/dialogos.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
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
    const QByteArray cabecera = texto.mid(5, coma - 5);
    const QByteArray carga = QByteArray::fromPercentEncoding(texto.mid(coma + 1));
    if (cabecera.endsWith(";base64"))
        return QByteArray::fromBase64(carga);
    return carga;
}

}  // namespace

VisorHTML::VisorHTML(QWidget *padre) : QTextBrowser(padre)
{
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
    document()->setBaseUrl(base);
    setHtml(html);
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
    if (texto.startsWith(QLatin1String(":/")))
        url = QUrl(QLatin1String("qrc") + texto);
    else if (texto.startsWith(QLatin1Char('/')) || texto.startsWith(QLatin1Char('\\'))
             || texto.startsWith(QLatin1Char('.')))
        url = QUrl::fromLocalFile(
            QFileInfo(QString(texto).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
    else
        url = QUrl(texto);
    if (!url.isValid() || url.scheme().isEmpty())
        url = QUrl::fromLocalFile(
            QFileInfo(QString(texto).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath());
    if (!EsLocal(url)) {
        if (!m_rechazados.contains(url))
            m_rechazados.append(url);
        emit RecursoRechazado(url);
        return false;
    }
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
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    QUrl destino = url;
    if (destino.isRelative() && document()->baseUrl().isValid())
        destino = document()->baseUrl().resolved(url);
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
    return QFileInfo(ruta).size() > 0;
}

bool VisorHTML::ImprimirConDialogo()
{
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, window());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    document()->print(&impresora);
    return true;
}

}  // namespace q9::core
