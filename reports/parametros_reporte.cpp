/*
 * Checks the choices of a report's parameters and builds the SQL statement from them.
 * ValidaValoresFiltrables returns the message to show and the control to focus, and changes
 * nothing else. ConstruirSentenciaParametros then replaces the [$G] and [$F] marks of the
 * definition's SQL, asking generaParteWhere for the one chosen filter. What the user typed travels
 * as bound values behind $1, $2 and so on, while column names and default texts come from the
 * reports session, which must be loaded first.
 */
#include "reports/parametros_reporte.h"

#include "core/utilidades.h"
#include "core/vb.h"
#include "reports/sesion_reports.h"

namespace q9::reports {

using core::vb::Trim;

namespace {

// A missing entry gives an empty type, which matches none of the types tested by the callers.
QString TipoFiltro(int i)
{
    const QStringList &tipos = sesionReports().RepFiltrablesTipo;
    return i >= 0 && i < tipos.size() ? Trim(tipos[i]) : QString();
}

QString Marca(int n) { return QStringLiteral("$") + QString::number(n); }

// A typed text as the old literal builder kept it: NUL characters out, blanks trimmed.
QString TextoLimpio(const QString &t) { return QString(t).remove(QChar(0)).trimmed(); }

}  // namespace

// For a type without a hint of its own pista is left untouched and the result is false; date and
// status clear it and return true.
bool PistaTipoFiltro(const QString &tipo, QString &pista)
{
    if (tipo == QLatin1String("string"))
        pista = QStringLiteral("* puede usar % como comodín");
    else if (tipo == QLatin1String("numerical") || tipo == QLatin1String("currency"))
        pista = QStringLiteral("* debe ser un valor numérico");
    else if (tipo == QLatin1String("regexp"))
        pista = QStringLiteral("Expresiones como: ^B *[0-9]+");
    else if (tipo == QLatin1String("tsquery"))
        pista = QStringLiteral("* introduzca las palabras");
    else if (tipo == QLatin1String("date") || tipo == QLatin1String("status"))
        pista.clear();
    else
        return false;
    return true;
}

bool LeerNumeroRegional(const QString &texto, double &valor)
{
    bool ok = false;
    // Reads the decimal and group signs of the regional settings. valor is overwritten even on
    // failure, so only the return value tells whether it counts.
    valor = core::LocaleRegional().toDouble(texto.trimmed(), &ok);
    return ok;
}

QString ValidaValoresFiltrables(const EleccionParametros &e, FocoParametros &foco)
{
    foco = FocoParametros::Ninguno;
    // An empty list means there is nothing to group by and passes; only a list with no box checked
    // is refused.
    if (!e.agrupables.isEmpty() && !e.agrupables.contains(true)) {
        foco = FocoParametros::Agrupables;
        return QStringLiteral("Se requiere que esté seleccionado al menos un campo para mostrar la información agrupada "
                              "bajo este criterio.");
    }
    if (e.filtro < 0)
        return {};
    const QString tipo = TipoFiltro(e.filtro);
    // Set ahead for the text and number errors below; the date error replaces it, and it goes back
    // to none once everything passes.
    foco = FocoParametros::Texto;
    if (tipo == QLatin1String("string") && Trim(e.texto).isEmpty())
        return QStringLiteral("Se requiere un dato de tipo texto");
    if (tipo == QLatin1String("numerical") || tipo == QLatin1String("currency")) {
        double v = 0;
        if (Trim(e.texto).isEmpty())
            return QStringLiteral("Se requiere un dato de tipo numérico");
        if (!LeerNumeroRegional(e.texto, v))
            return QStringLiteral("El dato introducido no es un valor apropiado");
    }
    if (tipo == QLatin1String("date") && e.fin < e.inicio) {
        foco = FocoParametros::FechaInicio;
        return QStringLiteral("La fecha de fin debe ser posterior o igual a la fecha de inicio");
    }
    foco = FocoParametros::Ninguno;
    return {};
}

bool generaParteWhere(int i, const EleccionParametros &e, int primero, CondicionFiltro &c, QString &error)
{
    // Starts from an empty condition, so nothing of an earlier call survives an error or an early
    // return.
    c = {};
    const SesionReports &s = sesionReports();
    if (i < 0 || i >= s.RepFiltrablesNombre.size()) {
        error = QStringLiteral("El campo de filtrado no existe en el reporte.");
        return false;
    }
    const QString tipo = TipoFiltro(i);
    const QString nombre = s.RepFiltrablesNombre[i];
    // Writes name, operator and placeholder, and binds the value apart: titulo with the text
    // %mapa% gives "titulo ILIKE $1". No wildcard is added here.
    auto comparar = [&](const QString &operador, const QVariant &valor) {
        c.texto = nombre + operador + Marca(primero);
        c.valores << valor;
    };
    if (tipo == QLatin1String("string") || tipo == QLatin1String("regexp")) {
        comparar(tipo == QLatin1String("string") ? QStringLiteral(" ILIKE ") : QStringLiteral(" ~ "),
                 TextoLimpio(e.texto));
    } else if (tipo == QLatin1String("list")) {
        comparar(QStringLiteral(" ILIKE "), TextoLimpio(e.dato));
    } else if (tipo == QLatin1String("numerical") || tipo == QLatin1String("currency")) {
        double v = 0;
        if (!LeerNumeroRegional(e.texto, v)) {
            error = QStringLiteral("El dato introducido no es un valor apropiado");
            return false;
        }
        c.texto = nombre + QStringLiteral(" = ") + Marca(primero) + QStringLiteral("::numeric");
        // Seventeen significant digits are enough to bring back the same double. The text uses a
        // point whatever the regional settings, so a typed 1234,5 under a comma locale is bound as
        // 1234.5 and cast by the server.
        c.valores << QString::number(v, 'g', 17);
    } else if (tipo == QLatin1String("date")) {
        if (!e.inicio.isValid() || !e.fin.isValid()) {
            error = QStringLiteral("La fecha del filtro no es válida.");
            return false;
        }
        // Takes two placeholders, primero and the next. The times are literal parts of the format,
        // so a range of a single day still runs from 00:01 to 23:59.
        c.texto = nombre + QStringLiteral(" BETWEEN ") + Marca(primero) + QStringLiteral(" AND ") + Marca(primero + 1);
        c.valores << e.inicio.toString(QStringLiteral("yyyy-MM-dd 00:01"))
                  << e.fin.toString(QStringLiteral("yyyy-MM-dd 23:59"));
    } else if (tipo == QLatin1String("tsquery")) {
        const QString texto = Trim(e.texto);
        // With no words the condition stays empty and the call succeeds, so the filter's mark is
        // simply erased.
        if (texto.isEmpty())
            return true;
        // One query of record ids per word, joined by INTERSECT; a double blank gives an
        // empty word, which matches nothing.
        QStringList partes;
        for (const QString &palabra : texto.split(QLatin1Char(' '))) {
            partes << QStringLiteral(" SELECT DISTINCT m.idficha FROM analisis.etiquetasmarc m WHERE idxfti @@ "
                                     "to_tsquery('espanol', ")
                          + Marca(primero + int(c.valores.size())) + QStringLiteral(") ");
            // Appended after the placeholder is written, because the count of values so far
            // numbers it: two words from primero 1 use $1 and $2. INTERSECT keeps only the records
            // that have every word.
            c.valores << Trim(palabra);
        }
        c.texto = partes.join(QStringLiteral(" INTERSECT "));
    } else if (tipo == QLatin1String("status")) {
        c.texto = QStringLiteral(" 1=1 ");
    }
    return true;
}

bool ConstruirSentenciaParametros(const QString &sqlDefinicion, const EleccionParametros &e, QString &sql,
                                  QVariantList &valores, QString &error)
{
    const SesionReports &s = sesionReports();
    // The statement is edited in place, so after a false return sql may be only partly replaced.
    sql = sqlDefinicion;
    valores.clear();
    const int agrupables = int(e.agrupables.size());
    for (int i = 0; i < agrupables; ++i) {
        // Marks count from 1: index 0 is [$G1].
        const QString g = QStringLiteral("[$G") + QString::number(i + 1) + QLatin1Char(']');
        if (e.agrupables[i]) {
            sql.replace(g, i < s.RepAgrupablesNombre.size() ? s.RepAgrupablesNombre[i] : QString());
        } else {
            // The longer form goes first; removing the mark and its comma alone would leave "NULL
            // as " behind.
            sql.remove(QStringLiteral("NULL as ") + g + QLatin1Char(','));
            sql.remove(g + QLatin1Char(','));
        }
        if (i == agrupables - 1) {
            // The last grouping may end a list, with its comma in front instead of behind, or
            // stand alone. If it was chosen, its mark is already replaced and nothing is found
            // here.
            sql.remove(QLatin1Char(',') + g);
            sql.remove(g);
        }
    }
    for (int i = 0; i < s.RepFiltrablesNombre.size(); ++i) {
        const QString f = QStringLiteral("[$F") + QString::number(i + 1) + QLatin1Char(']');
        // A filter not chosen gets the session's replacement text for it, or nothing when the list
        // is shorter.
        if (i != e.filtro) {
            sql.replace(f, i < s.RepFiltrablesSQL.size() ? s.RepFiltrablesSQL[i] : QString());
            continue;
        }
        CondicionFiltro c;
        // Only one filter can be chosen, so its placeholders start at $1. A mark that appears
        // several times gets the same text and shares the same values.
        if (!generaParteWhere(i, e, 1, c, error))
            return false;
        sql.replace(f, c.texto);
        valores = c.valores;
    }
    return true;
}

QStringList EntradasLista(const QString &lista)
{
    // The list 'A','B' gives A and B; blanks around entries stay, and an empty list gives one
    // empty entry.
    QStringList r = lista.split(QLatin1Char(','));
    for (QString &t : r)
        t.remove(QLatin1Char('\''));
    return r;
}

void RestablecerFiltro() {}

}  // namespace q9::reports
