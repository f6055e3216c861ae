/*
 * Writes filter rows as text: TextoCondicionFiltro words one condition by its type, with the
 * column in square brackets and dates between # signs, and CadenaFiltro joins the non-empty
 * results, so a row that adds nothing leaves no stray separator.
 */
#include "reports/filtro_reporte.h"

#include "reports/rs_reporte.h"

namespace q9::reports {

QString TextoCondicionFiltro(const CondicionFiltro &c)
{
    if (!c.usar)
        return {};
    const QString columna = QLatin1Char('[') + c.alias + QLatin1Char(']');
    const QString &t = c.tipo;
    if (t == QLatin1String("string")) {
        if (c.valor.isEmpty())
            return {};
        // Position 1 finds the text anywhere in the value; any other position uses the typed
        // pattern as it stands.
        return c.posicion == 1 ? columna + QStringLiteral(" LIKE '%") + c.valor + QStringLiteral("%'")
                               : columna + QStringLiteral(" LIKE '") + c.valor + QLatin1Char('\'');
    }
    if (t == QLatin1String("numerical") || t == QLatin1String("currency")) {
        if (c.valor.isEmpty())
            return {};
        static const char *const operadores[] = {" = ", " > ", " < ", " <> "};
        // Position 3 with the value 10 gives "[alias] <> 10"; a position outside 0 to 3 falls back
        // to equality.
        return columna + QLatin1String(operadores[c.posicion >= 0 && c.posicion < 4 ? c.posicion : 0]) + c.valor;
    }
    if (t == QLatin1String("status"))
        return columna + QStringLiteral(" LIKE '") + c.valor + QLatin1Char('\'');
    if (t == QLatin1String("boolean"))
        return columna + QStringLiteral(" = ") + QString::number(c.posicion % 2);
    if (t == QLatin1String("date")) {
        const QString inicio = c.inicio.toString(FormatoFechaFiltro());
        // An end date equal to or before the start leaves a plain equality on the start.
        if (c.fin > c.inicio)
            return QStringLiteral("(") + columna + QStringLiteral(" >= #") + inicio + QStringLiteral("# AND ") + columna
                   + QStringLiteral(" <= #") + c.fin.toString(FormatoFechaFiltro()) + QStringLiteral("#)");
        return columna + QStringLiteral(" = #") + inicio + QLatin1Char('#');
    }
    return {};
}

QString CadenaFiltro(const QList<CondicionFiltro> &condiciones, bool conAND)
{
    const QString separador = conAND ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    QString r;
    for (const CondicionFiltro &c : condiciones) {
        const QString texto = TextoCondicionFiltro(c);
        if (!texto.isEmpty())
            r += separador + texto;
    }
    // Every added text came with a separator in front, so the first one is cut off.
    return r.mid(separador.size());
}

}  // namespace q9::reports
