/*
 * Writes the rows of a report to a delimited text file or an HTML page. Each writer first copies
 * the column types and value texts out of SesionReports, then opens a Salida, writes its heading
 * lines and hands recorrer a function that builds one row's text. The target is replaced only when
 * Cerrar succeeds, so every failure before it returns false with `error` set and leaves the old
 * file alone. The event loop runs between rows, so the recordset and the progress function must
 * stay valid until the writer returns.
 */
#include "reports/exportacion_reporte.h"

#include "core/archivos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "reports/claves_lista.h"
#include "reports/grid_pagina.h"
#include "reports/reportes.h"
#include "reports/rs_reporte.h"
#include "reports/sesion_reports.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cmath>

namespace q9::reports {

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int FilasPorAvance = 500;

// How one column's values are written: its type and, for boolean and status columns,
// the texts of its values.
struct Columna {
    QString tipo;
    QLocale regional;
    QString verdadero, falso;
    // True only when both lists below were obtained; otherwise a status column is written with its
    // stored values.
    bool conLista = false;
    // Parallel lists: the text at position k belongs to the value at position k.
    QStringList valores, textos;
};

QVector<Columna> columnasDe(const RecordsetReporte &rs)
{
    const SesionReports &s = sesionReports();
    const QLocale regional = core::LocaleRegional();
    QVector<Columna> r;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        // A field past the definition's entries has no type and no lists.
        Columna c;
        // Field i of the recordset is paired with entry i of the definition by position, not by
        // name, so both must list the columns in the same order.
        c.tipo = s.RepTiposCampos.value(i);
        c.regional = regional;
        const QString alias = s.RepAliasCampos.value(i);
        if (c.tipo == QLatin1String("boolean"))
            ObtenerValoresBoolean(alias, c.verdadero, c.falso);
        // The first call fills the stored values and the second their texts. Translation needs the
        // two, so if either call fails the column falls back to plain values.
        if (c.tipo == QLatin1String("status"))
            c.conLista = ObtenerValoresStatus(alias, c.valores, false) && ObtenerValoresStatus(alias, c.textos, true);
        r << c;
    }
    return r;
}

QString hora(const QVariant &v)
{
    QDateTime h;
    // A bare time needs some date to become a QDateTime; 30 December 1899 is day zero of Visual
    // Basic dates, and only the time part is formatted below.
    if (v.typeId() == QMetaType::QTime)
        h = QDateTime(QDate(1899, 12, 30), v.toTime());
    else if (v.typeId() == QMetaType::QDateTime)
        h = v.toDateTime();
    else
        h = core::vb::CDate(v.toString());
    if (!h.isValid()) {
        // Text that CDate could not read gets a second try on its first eight characters, so
        // anything after the seconds is dropped: "14:05:09.25" is read as 14:05:09. What still
        // cannot be read is written unchanged.
        const QTime t = QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            h = QDateTime(QDate(1899, 12, 30), t);
    }
    return h.isValid() ? core::vb::FormatFecha(h, QStringLiteral("hh:nn:ss am/pm")) : v.toString();
}

// The text of a boolean or listed status value; false when the type is neither.
bool textoDeLista(const Columna &c, const QString &valor, QString &texto)
{
    if (c.tipo == QLatin1String("boolean")) {
        // A value other than "1" or "0" gives an empty text, yet the function still returns true,
        // so the raw value is not written in its place.
        texto = valor == QLatin1String("1") ? c.verdadero : valor == QLatin1String("0") ? c.falso : QString();
        return true;
    }
    if (c.tipo == QLatin1String("status") && c.conLista) {
        const qsizetype k = c.valores.indexOf(valor);
        // A value not in the list gives an empty text; value(k) does the same when there are fewer
        // texts than values.
        texto = k < 0 ? QString() : c.textos.value(k);
        return true;
    }
    return false;
}

QString campoCSV(const QVariant &v, const Columna &c)
{
    if (!v.isValid())
        return {};
    const QString valor = TextoValor(v);
    QString texto;
    if (textoDeLista(c, valor, texto))
        return texto;
    if (c.tipo == QLatin1String("currency"))
        return TextoMoneda(v.toDouble(), c.regional);
    if (c.tipo == QLatin1String("time"))
        return hora(v);
    // A CR LF within the value would end the record early, so each pair is removed and the text on
    // both sides joined. Quotes are doubled so that a quote used as `calificador` is not taken for
    // the end of the field: 5" becomes 5"".
    return QString(valor).remove(CRLF).replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

QString celdaHTML(const QVariant &v, const Columna &c)
{
    const QString td = QStringLiteral("\t<td");
    // A Null gets a non-breaking space, while an empty text gives a cell with nothing in it.
    if (!v.isValid())
        return td + QStringLiteral(">&nbsp;</td>");
    const QString valor = TextoValor(v);
    QString texto;
    // Translated values are handled before the types below and stay left-aligned; amounts, times
    // and numbers go to the right.
    if (textoDeLista(c, valor, texto))
        return td + QLatin1Char('>') + EscaparHTML(texto) + QStringLiteral("</td>");
    const QString derecha = QStringLiteral(" align='right'>");
    if (c.tipo == QLatin1String("currency"))
        return td + derecha + EscaparHTML(TextoMoneda(v.toDouble(), c.regional)) + QStringLiteral("</td>");
    if (c.tipo == QLatin1String("time"))
        return td + derecha + EscaparHTML(hora(v)) + QStringLiteral("</td>");
    if (c.tipo == QLatin1String("numerical"))
        return td + derecha + EscaparHTML(valor) + QStringLiteral("</td>");
    return td + QLatin1Char('>') + EscaparHTML(valor) + QStringLiteral("</td>");
}

// The output file, UTF-8 (so that no character is lost), with the byte-order mark that
// tells spreadsheet programs so when `marca`: each line encoded and written whole; the
// target is replaced only when everything reached it.
class Salida {
public:
    Salida(const QString &ruta, bool marca) : m_archivo(ruta), m_marca(marca) {}
    bool Abrir(QString &error)
    {
        // The mark belongs to opening the file: if its bytes cannot all be written, Abrir fails as
        // it does when the file cannot be opened.
        if (m_archivo.open(QIODevice::WriteOnly) && (!m_marca || m_archivo.write(MarcaUTF8) == MarcaUTF8.size()))
            return true;
        error = m_archivo.errorString();
        return false;
    }
    bool Linea(const QString &texto)
    {
        // Encoding comes first because write counts bytes, not characters: "año" has 3 characters
        // but takes 4 bytes, 6 with the line ending.
        const QByteArray bytes = (texto + CRLF).toUtf8();
        return m_archivo.write(bytes) == bytes.size();
    }
    bool Cerrar(QString &error)
    {
        // Until this point QSaveFile holds the output in a temporary file; a Salida destroyed
        // without a successful Cerrar discards it.
        if (core::ConfirmarGuardado(m_archivo))
            return true;
        error = m_archivo.errorString();
        return false;
    }
    QString Error() const { return m_archivo.errorString(); }

private:
    QSaveFile m_archivo;
    bool m_marca;
};

void avance(const ProgresoExportacion &progreso, double fraccion)
{
    // Calling an empty std::function throws, so an export without a progress display must stop
    // here.
    if (!progreso)
        return;
    // "###%": the whole percent, rounded half away from zero; nothing before "%" for 0.
    const long long pct = std::llround(fraccion * 100.0);
    // The bar's width is cut to a whole twip while the caption is rounded: a fraction of 0.5 gives
    // "50%" and 2887 of the 5775 twips.
    progreso((pct == 0 ? QString() : QString::number(pct)) + QLatin1Char('%'),
             static_cast<int>(fraccion * AnchoBarraExportacion));
}

// The pass over the rows both writers share: each row's line, the event loop served after
// it, the progress every 500 rows and at the end.
bool recorrer(Salida &salida, const RecordsetReporte &rs, const ProgresoExportacion &progreso,
              const std::function<QString(int fila)> &linea, QString &error)
{
    // The count is taken once, before any event is served, so a handler that runs during the
    // export must not remove rows from `rs`.
    const int n = rs.RecordCount();
    for (int i = 0; i < n; ++i) {
        if (!salida.Linea(linea(i))) {
            error = salida.Error();
            return false;
        }
        // Serving events after each row keeps the window responsive during a long export, but it
        // also lets other handlers run in the middle of it.
        QCoreApplication::processEvents();
        const int numero = i + 1;
        if (numero % FilasPorAvance == 0)
            avance(progreso, double(numero + 1) / n);
    }
    return true;
}

}  // namespace

QString EscaparHTML(const QString &texto)
{
    // This set must match the cases of the switch below: a character added only there would be
    // missed in a text that holds none of the others.
    auto marca = [](QChar c) {
        const char16_t u = c.unicode();
        return u == '&' || u == '<' || u == '>' || u == '"' || u == '\'';
    };
    qsizetype i = 0;
    while (i < texto.size() && !marca(texto[i]))
        ++i;
    if (i == texto.size())
        return texto;  // most values hold no markup
    QString r = texto.left(i);
    r.reserve(texto.size() + 16);
    // A single pass, so the & of a reference just added is not escaped again. Text that already
    // holds a reference is treated as plain text: "&amp;" becomes "&amp;amp;".
    for (; i < texto.size(); ++i) {
        switch (texto[i].unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += texto[i];
        }
    }
    return r;
}

QString AhoraServidorReportes(core::Conexion &conexion, QString &error)
{
    const core::Conexion::Resultado r = conexion.Ejecutar(QStringLiteral("SELECT NOW()"));
    if (!r.ok) {
        error = r.mensaje;
        return {};
    }
    // The result is const and MoveFirst moves the cursor, so the recordset is copied first.
    core::Recordset rs = r.rs;
    rs.MoveFirst();
    const QVariant v = rs.Eof() ? QVariant() : rs.Campo(0);
    // The server's time is converted to this computer's time zone. A result without rows is
    // treated like a Null and falls back to the local clock, so an empty return is left to mean a
    // failed query, which ExportarHTML relies on.
    const QDateTime ahora = v.isValid() ? v.toDateTime().toLocalTime() : core::dialogos().Ahora();
    return core::vb::FormatFecha(ahora, QStringLiteral("ddddd ttttt"));
}

bool ExportarCSV(const QString &ruta, const RecordsetReporte &rs, const QString &delimitador,
                 const QString &calificador, int cabecera, const ProgresoExportacion &progreso, QString &error)
{
    Salida salida(ruta, true);
    if (!salida.Abrir(error))
        return false;
    const QVector<Columna> columnas = columnasDe(rs);
    auto unir = [&](const std::function<QString(int)> &campo) {
        QString l;
        for (int c = 0; c < columnas.size(); ++c)
            l += calificador + campo(c) + calificador + delimitador;
        // Takes off exactly one character, so `delimitador` must be one character long. With ; and
        // quotes, "a";"b"; becomes "a";"b". Without columns there is nothing to remove.
        l.chop(1);  // the last delimiter
        return l;
    };
    if (cabecera == 1 && !salida.Linea(unir([&](int c) { return rs.NombreCampo(c); }))) {
        error = salida.Error();
        return false;
    }
    const bool ok = recorrer(
        salida, rs, progreso,
        [&](int fila) { return unir([&](int c) { return campoCSV(rs.Valor(fila, c), columnas[c]); }); }, error);
    // Cerrar is skipped when a row failed, since confirming then would replace the target with a
    // partial file; `error` already holds the reason from recorrer.
    if (!ok || !salida.Cerrar(error))
        return false;
    // The row pass reports only at multiples of 500, so an export of 120 rows gets its one
    // progress call here, after the file is in place.
    avance(progreso, 1.0);
    return true;
}

bool ExportarHTML(const QString &ruta, const RecordsetReporte &rs, const QString &encabezado,
                  const QString &descripcion, const ProgresoExportacion &progreso, core::Conexion &conexion,
                  QString &error)
{
    // No byte-order mark here: the page states its encoding in the meta element below.
    Salida salida(ruta, false);
    if (!salida.Abrir(error))
        return false;
    const QVector<Columna> columnas = columnasDe(rs);
    QStringList inicio = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"),
        QStringLiteral("<title>Reporte - ") + EscaparHTML(sesionReports().RepTituloReporte) + QStringLiteral("</title>"),
        QStringLiteral("<style type='Text/css'>"),
        QStringLiteral("body { font-family: tahoma, verdana, arial; margin: 10px; }"),
        QStringLiteral("table {"),
        QStringLiteral("border-width: 1px;"),
        QStringLiteral("border-spacing: 2px;"),
        QStringLiteral("border-style: solid solid solid solid;"),
        QStringLiteral("border-color: silver;"),
        QStringLiteral("border-collapse: collapse; "),
        QStringLiteral("font-size: 10pt; }"),
        QStringLiteral("table th {"),
        QStringLiteral("border-width: 1px;"),
        QStringLiteral("padding: 3px;"),
        QStringLiteral("border-style: solid solid solid solid;"),
        QStringLiteral("background-color: #E0E7EF; }"),
        QStringLiteral("table td {"),
        QStringLiteral("border-width: 1px;"),
        QStringLiteral("padding: 3px;"),
        QStringLiteral("border-style: solid solid solid solid; }"),
        QStringLiteral("table tr.par { background-color: #F7F7FA; }"),
        QStringLiteral(".piepagina {"),
        QStringLiteral("font-size: 9pt;}"),
        QStringLiteral("</style>"),
        QString(),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QString(),
    };
    if (!encabezado.isEmpty())
        inicio << QStringLiteral("<h4>") + EscaparHTML(encabezado) + QStringLiteral("</h4>") << QString();
    if (!descripcion.isEmpty())
        inicio << QStringLiteral("<p>") + EscaparHTML(descripcion) + QStringLiteral("</p>") << QString();
    inicio << QStringLiteral("<table border='1' width='100%'>") << QString() << QStringLiteral("<tr>");
    for (int c = 0; c < columnas.size(); ++c)
        inicio << QStringLiteral("<th>") + EscaparHTML(rs.NombreCampo(c)) + QStringLiteral("</th>");
    inicio << QStringLiteral("</tr>");
    for (const QString &l : inicio)
        if (!salida.Linea(l)) {
            error = salida.Error();
            return false;
        }

    const bool ok = recorrer(
        salida, rs, progreso,
        [&](int fila) {
            // Rows are numbered from 1 for the shading, so the first is plain and the second takes
            // the `par` style.
            QString l = (fila + 1) % 2 == 0 ? QStringLiteral("    <tr class='par'>") : QStringLiteral("    <tr>");
            for (int c = 0; c < columnas.size(); ++c)
                l += CRLF + celdaHTML(rs.Valor(fila, c), columnas[c]);
            return l + CRLF + QStringLiteral("    </tr>");
        },
        error);
    if (!ok)
        return false;
    // The time is asked for after the rows and before the file is confirmed, so it is close to the
    // end of the export, and a failed query leaves the earlier file untouched even though all rows
    // were written.
    const QString ahora = AhoraServidorReportes(conexion, error);
    if (ahora.isEmpty())
        return false;
    for (const QString &l : {QStringLiteral("</table>"),
                             QStringLiteral("<p class='piepagina'>Reporte generado con QUIRVA9 (") + ahora
                                 + QStringLiteral(")</p>"),
                             QStringLiteral("</body>"), QStringLiteral("</html>")})
        if (!salida.Linea(l)) {
            error = salida.Error();
            return false;
        }
    if (!salida.Cerrar(error))
        return false;
    avance(progreso, 1.0);
    return true;
}

}  // namespace q9::reports
