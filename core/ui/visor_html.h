/// HTML view for record views, listings and help pages. It runs no scripts and loads
/// nothing from the network: documents, style sheets and images come only from local
/// files, the program's resources or data addresses. A link opens only when the user
/// clicks it, through the desktop, and only for http, https and file addresses.
#pragma once

#include <QList>
#include <QTextBrowser>
#include <QUrl>

class QPrinter;

namespace q9::core {

class VisorHTML : public QTextBrowser {
    Q_OBJECT

public:
    explicit VisorHTML(QWidget *padre = nullptr);

    /// Shows an HTML text (the document is replaced, as by open, write and close).
    /// Relative addresses in it resolve against `base` when given. Its style is read as a
    /// browser reads it: an @page rule is skipped and border shorthands are taken in any
    /// order.
    void EstablecerHtml(const QString &html, const QUrl &base = {});
    /// Shows "about:blank" (an empty page), a local file path or a file: or qrc: address.
    /// Paths may use "/" or "\". False, leaving the page as it was, for anything else.
    bool Navegar(const QString &rutaOUrl);
    /// The page is always complete once set: 4.
    int ReadyState() const { return 4; }

    /// When true (the default) a clicked http, https or file link is opened with the
    /// desktop; windows that handle links themselves switch it off and use `LigaPulsada`.
    void setAbrirLigas(bool abrir) { m_abrirLigas = abrir; }
    bool AbrirLigas() const { return m_abrirLigas; }

    /// Prints the page on the printer as it is set up.
    void Imprimir(QPrinter *impresora);
    /// Prints the page to a PDF file; False when the file cannot be written.
    bool ImprimirPdf(const QString &ruta);
    /// Asks for a printer with the print dialog and prints; False when cancelled.
    bool ImprimirConDialogo();

    /// Addresses refused so far (remote or unknown schemes), each once, oldest first.
    const QList<QUrl> &RecursosRechazados() const { return m_rechazados; }

    /// Resources of the page: local files, resources and data addresses only.
    QVariant loadResource(int tipo, const QUrl &nombre) override;

signals:
    /// A link was clicked; the address is resolved against the page's.
    void LigaPulsada(const QUrl &url);
    /// A resource or page was refused.
    void RecursoRechazado(const QUrl &url);

private:
    void AlPulsarLiga(const QUrl &url);
    static bool EsLocal(const QUrl &url);

    bool m_abrirLigas = true;
    QList<QUrl> m_rechazados;
};

}  // namespace q9::core
