#include "editor/sugerencias_tag.h"

#include "records/autoridades.h"

namespace q9::editor {

QString SentenciaSubcampos(const QString &tag)
{
    // The tag comes from the worksheet's own definition, three digits.
    QString t;
    for (QChar c : tag)
        if (c.isDigit())
            t += c;
    return QStringLiteral("SELECT s.tagsubfield || ' - ' ||  s.subfieldname_sp FROM metadata.marcsubfields s "
                          "WHERE tagfield='")
           + t + QStringLiteral("' AND s.mostrar=TRUE ORDER BY 1;");
}

QString EscaparLike(const QString &texto)
{
    QString r;
    r.reserve(texto.size() * 2);
    for (QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString EscaparRegex(const QString &texto)
{
    static const QString especiales = QStringLiteral("\\.^$|?*+()[]{}");
    QString r;
    r.reserve(texto.size() * 2);
    for (QChar c : texto) {
        if (especiales.contains(c))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

bool TextoBuscaSugerencia(const QString &texto)
{
    const QString t = texto.trimmed();
    return !(t.isEmpty() || t == QLatin1String("\r\n") || t == QLatin1String("\r\n\r\n"));
}

ConsultaSugerencia GeneraSQLparaSuggester(int tag, const QString &sub, const QString &tecleado, int cantidad)
{
    // A NUL cannot travel in a text parameter: dropped, as the literal builder drops it.
    QString texto = tecleado;
    texto.remove(QChar(0));
    const QString limite = QStringLiteral("LIMIT ") + QString::number(cantidad);
    QString etiqueta = QString::number(tag);
    const QString filtro = records::GetTablaAutoridad(etiqueta, true);
    const QString prefijo = EscaparLike(texto) + QLatin1Char('%');

    // The rows are found through a lower-case prefix (or trigram) index first and only
    // then sorted: "OFFSET 0" keeps the planner from walking the whole table in display
    // order looking for a rare prefix. The ILIKE beside each lower(...) LIKE is the exact
    // test.
    if (filtro.isEmpty()) {
        if ((!sub.isEmpty() && sub != QLatin1String("a")) || tag < 50 || tag > 90)
            return {};
        return {QStringLiteral("SELECT contenido,1 as idreferencia FROM (SELECT contenido FROM analisis.etiquetasmarc "
                               "WHERE numetiqueta=")
                    + QString::number(tag)
                    + QStringLiteral(" AND subcampo='a' AND lower(contenido) LIKE lower($1) OFFSET 0) s "
                                     "WHERE contenido ILIKE $1 ORDER BY 1 ASC  ")
                    + limite,
                {prefijo}};
    }
    if (sub != QLatin1String("a") && tag >= 600 && tag <= 799)
        return {QStringLiteral("SELECT texto,idreferencia FROM (SELECT texto,idreferencia FROM catalogos.referencias "
                               "WHERE tabla='R' AND tipo='-' AND texto ~* $1 OFFSET 0) s ORDER BY 1 ASC ")
                    + limite,
                {EscaparRegex(texto) + QStringLiteral(".*")}};
    if (sub == QLatin1String("c") && tag == 245)
        return {
            QStringLiteral("SELECT nombre || ' ' || apellidos,idautoridad FROM (SELECT nombre,apellidos,idautoridad "
                           "FROM catalogos.autoridades WHERE tabla IN ('A','B','C') AND "
                           "lower(nombre || ' ' || apellidos) LIKE lower($1) OFFSET 0) s "
                           "WHERE nombre || ' ' || apellidos ILIKE $1 ORDER BY 1 ASC ")
                + limite,
            {prefijo}};
    // The filter is the program's own text (" tabla='T' " and the like).
    return {QStringLiteral("SELECT contenido,idautoridad FROM (SELECT contenido,idautoridad FROM catalogos.autoridades "
                           "WHERE ")
                + filtro
                + QStringLiteral(" AND  lower(contenido) LIKE lower($1) OFFSET 0) s WHERE contenido ILIKE $1 "
                                 "ORDER BY 1 ASC ")
                + limite,
            {prefijo}};
}

}  // namespace q9::editor
