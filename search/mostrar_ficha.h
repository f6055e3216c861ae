/// Record view rendering: the steps of a template view from the record's load to the
/// rewritten page, the simple view's tables, and the marking of the searched words.
#pragma once

#include "records/ficha.h"
#include "search/barra_progreso.h"

#include <QString>

namespace q9::search {

/// How the drawing of a template view ended before the page is shown.
enum class ResultadoVista {
    Pagina,          // `pagina` is ready to be shown
    ErrorCarga,      // the record did not load: `error` and `titulo` make the box
    ErrorPlantilla,  // the template could not be read: `error` and `titulo` make the box
    SinPagina,       // the transformation gave nothing: nothing is shown
};

struct VistaFicha {
    ResultadoVista resultado = ResultadoVista::SinPagina;
    QString pagina;
    /// The document transformed, with "&gt;" and "&lt;" back as ">" and "<".
    QString xml;
    QString error;
    QString titulo;
    records::DatosFicha ficha;
};

/// Styles 0 to 3 (any other value draws 0): loads the record, builds its document,
/// transforms it with the style's template and rewrites the page's markers.
VistaFicha GenerarVistaFicha(qint32 idficha, int estilo, BarraProgreso *barra, bool sinEjemplares);

/// The card's document of a loaded record (the catalogue-card style).
QString DocumentoTarjeta(const records::DatosFicha &ficha, bool sinEjemplares);

/// The marker rewrites of a transformed page, in their order.
QString ReescribirPagina(QString pagina, int estilo, const records::DatosFicha &ficha);

/// The page as it is written into the viewer: searched words marked (style 1) when
/// `marcar`, escaped sup/sub tags turned back into tags, "&amp;" shown as "&" where that
/// forms no entity, and "CRLF" as a line break.
QString PrepararPaginaHTML(const QString &pagina, bool marcar);

/// Marks each word of `palabras` in `texto` (first match of each, in order, ignoring
/// case but not accents) with the markup of `estilo`.
QString resaltaValor(const QString &palabras, const QString &texto, int estilo, const QString &campoTexto,
                     const QString &campoBuscado, QString &error);

/// A value as table cell text, HTML-escaped; `predeterminado` (made "&nbsp;" when given
/// empty) for Null or empty.
QString putDataHTML(const QVariant &valor, QString &predeterminado, QString &error);

/// An HTML table of the record's tag rows ("tagmarc") or its copies (any other kind).
QString GeneraTablaHTML(const records::DatosFicha &ficha, const QString &tipo, const QString &estiloTabla,
                        const QString &estiloCelda, const QString &titulos, const QString &columnas, int columnaFormato,
                        bool mostrarProgreso, BarraProgreso *barra);

/// Text escaped for HTML content and attributes.
QString EscapaHTML(const QString &texto);

}  // namespace q9::search
