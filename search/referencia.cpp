/*
 * Builds a one-line reference as plain text from a record's summary fields, without touching the
 * database. The author list is formatted first, then year, title, publisher and ISBN are prepared
 * as pieces that carry their own spaces and punctuation, so a missing year, publisher or ISBN
 * leaves no stray brackets or label. The joined line gets a last spacing pass, which also evens
 * out what the pieces brought with them.
 */
#include "search/referencia.h"

#include "core/vb.h"

#include <QStringList>

namespace q9::search {

namespace vb = core::vb;

QString FormateaAutoresAPA(const QString &autores)
{
    if (autores.isEmpty())
        return {};
    const QStringList encabezados = autores.split(QLatin1Char('\\'));
    const int n = static_cast<int>(encabezados.size());
    QString r;
    for (int i = 0; i < n; ++i) {
        // Two headings join as "A & B", three as "A, B & C".
        if (i > 0 && !r.isEmpty())
            r += (n >= 2 && i == n - 1) ? QStringLiteral(" & ") : QStringLiteral(", ");
        // The cuts below need exactly one space after the comma: "Lopez,Ana" becomes "Lopez, Ana",
        // so `coma + 3` ends on the initial and `coma + 2` starts the given names.
        QString e = encabezados[i];
        e.replace(QStringLiteral(" ,"), QStringLiteral(","));
        e.replace(QStringLiteral(","), QStringLiteral(", "));
        e.replace(QStringLiteral("  "), QStringLiteral(" "));
        const int coma = static_cast<int>(e.indexOf(QLatin1Char(',')));
        // A heading without a comma has no given name to shorten and goes in whole.
        if (coma < 0) {
            r += e;
            continue;
        }
        // Surname, ", " and the initial of the given names.
        const QString nombre = e.left(coma + 3);
        const QString resto = e.mid(coma + 2);
        // Only the text after the last comma is kept: "Ana, ed." gives " ed." and then "  (ed.)",
        // whose double space the caller collapses.
        const int ultima = static_cast<int>(resto.lastIndexOf(QLatin1Char(',')));
        QString papel = ultima < 0 ? QString() : resto.mid(ultima + 1);
        if (!papel.isEmpty()) {
            papel.replace(QStringLiteral("ed."), QStringLiteral(" (ed.)"));
            papel.replace(QStringLiteral("coord."), QStringLiteral(" (coord.)"));
            papel.replace(QStringLiteral("tr."), QStringLiteral(" (tr.)"));
            papel.replace(QStringLiteral("comp."), QStringLiteral(" (comp.)"));
            papel.replace(QStringLiteral("(("), QStringLiteral("("));
            papel.replace(QStringLiteral("))"), QStringLiteral(")"));
        }
        r += nombre + QLatin1Char('.') + papel;
    }
    return r;
}

QString GenerarReferenciaAPA(const records::DatosFicha &ficha, qint16 conISBN, qint16 marcaAutor, qint16 marcaTitulo,
                             qint16 conClasificacion, qint16 &sinAutor)
{
    QString autor = FormateaAutoresAPA(ficha.autor);
    if (!autor.isEmpty()) {
        autor.replace(QStringLiteral("  "), QStringLiteral(" "));
        autor += QLatin1Char(' ');
    } else {
        autor = QStringLiteral("-- ");
        sinAutor = -1;
    }
    QString titulo = ficha.titulo;
    // Only the title before the first "/" is used.
    const int barra = static_cast<int>(titulo.indexOf(QLatin1Char('/')));
    if (barra >= 0)
        titulo = vb::Trim(titulo.left(barra));
    const QString anio = ficha.fecha1.isEmpty() ? QString() : QLatin1Char('(') + ficha.fecha1 + QStringLiteral("). ");
    QString editorial;
    if (!ficha.editorial.isEmpty()) {
        QString e = ficha.editorial;
        const int codigo = static_cast<int>(e.indexOf(QLatin1Char('^')));
        if (codigo >= 0)
            e = e.left(codigo);
        // Trimmed before the test, as a trailing space would hide the final mark: "Norte, "
        // becomes ". Norte." and not ". Norte,.".
        e = vb::Trim(e);
        if (e.endsWith(QLatin1Char(',')) || e.endsWith(QLatin1Char('.')) || e.endsWith(QLatin1Char(';'))
            || e.endsWith(QLatin1Char(':')))
            e.chop(1);
        editorial = QStringLiteral(". ") + e + QLatin1Char('.');
    }
    const QString isbn = (conISBN != 0 && !ficha.isbn.isEmpty()) ? QStringLiteral(" ISBN ") + ficha.isbn : QString();
    if (marcaAutor != 0)
        autor += QStringLiteral("###");
    if (marcaTitulo != 0 && !titulo.isEmpty())
        titulo = QStringLiteral("&&&") + titulo + QStringLiteral("&&&");
    QString r = autor + anio + titulo + editorial + isbn;
    if (conClasificacion != 0 && !ficha.clasificacion.isEmpty())
        r += QStringLiteral(". [") + ficha.clasificacion + QLatin1Char(']');
    // The double-space pass must stay last, because adding a space after each mark doubles those
    // already there: "Sur : Norte" goes through "Sur:  Norte" to "Sur: Norte".
    r.replace(QStringLiteral(" :"), QStringLiteral(":"));
    r.replace(QStringLiteral(":"), QStringLiteral(": "));
    r.replace(QStringLiteral(" ;"), QStringLiteral(";"));
    r.replace(QStringLiteral(";"), QStringLiteral("; "));
    r.replace(QStringLiteral(" ,"), QStringLiteral(","));
    r.replace(QStringLiteral(","), QStringLiteral(", "));
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    return r;
}

}  // namespace q9::search
