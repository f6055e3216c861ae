/*
 * Picks the SQL text the explorer runs for a report definition. A definition that is not
 * parametrizable keeps its own query; otherwise kReportes is searched by file name or by title,
 * and the first match decides whether a builder's text replaces the query, its `[$01]` placeholder
 * is filled in, or nothing changes. Both routes receive the current inventory's number as text,
 * read from sesionReports() at the time of the call, so the inventory has to be set in the session
 * before the query is asked for.
 */
#include "reports/reportes_inventario.h"

#include "reports/definicion_reporte.h"
#include "reports/sesion_reports.h"

namespace q9::reports {

namespace {

// Lists the copies of inventory `id` that have a matching row in ejemplaresinventariados. The LEFT
// JOIN to that table does not keep unmatched copies, because the WHERE clause demands equal
// acquisition numbers (case ignored), equal idEjemplar and a non-null ei.IdInventario.
QString TextoInventariados(const QString &id)
{
    return QStringLiteral(
               "SELECT ei.analista,ei.fechainventariado,de.no_adqui AS numeroadquisicion,de.titulo AS titulo,de.autor "
               "AS autor, de.clasificacion AS clasificacion")
           + QStringLiteral(" ,de.editorial AS editorial,de.ejemplar AS ejemplar,de.volumen AS volumen,de.tomo AS tomo, ")
           + QStringLiteral(" b.nombre AS biblioteca,t.nombre AS material, ")
           + QStringLiteral(" c.nombre AS coleccion,de.ficha_no AS numficha ")
           + QStringLiteral(" FROM inventarios.detalleejemplares AS de ")
           + QStringLiteral(" LEFT JOIN inventarios.ejemplaresinventariados as ei ")
           + QStringLiteral(" ON de.idinventario=ei.idinventario ")
           + QStringLiteral(" LEFT JOIN catalogos.tiposmateriales AS t ")
           + QStringLiteral(" ON de.idtipomaterial=t.idtipomaterial ")
           + QStringLiteral(" LEFT JOIN catalogos.bibliotecas AS b ")
           + QStringLiteral(" ON de.idbiblioteca=b.idbiblioteca ")
           + QStringLiteral(" LEFT JOIN catalogos.colecciones AS c ")
           + QStringLiteral(" ON de.idcoleccion=c.idcoleccion ")
           + QStringLiteral(" LEFT JOIN inventarios.inventarios AS i ")
           + QStringLiteral(" ON de.idinventario=") + id
           + QStringLiteral(" Where (upper(de.no_adqui)=upper(ei.no_adqui) and  de.idEjemplar = ei.idEjemplar And "
                            "de.IdInventario=")
           + id + QStringLiteral(" And i.Activo =true And (Not ei.IdInventario Is Null))");
}

// Lists the copies of inventory `id` that also stand in ejemplaresaborrar, matched by inventory
// and acquisition number. Since every join is an INNER JOIN, the condition on `id` filters from
// inside the ON clause just as a WHERE would; turning that join into a LEFT JOIN would let other
// inventories through. A copy lacking its material, library or collection row does not appear.
QString TextoEliminados(const QString &id)
{
    return QStringLiteral("SELECT  de.idinventario as inventario,eab.analista,eab.fechaeliminado,de.no_adqui AS "
                          "numeroadquisicion,de.titulo AS titulo,")
           + QStringLiteral(" de.autor AS autor,  de.clasificacion AS clasificacion,de.editorial AS editorial,"
                            "de.ejemplar AS ejemplar,de.volumen AS volumen, ")
           + QStringLiteral(" de.tomo AS tomo,b.nombre AS biblioteca,t.nombre AS material,c.nombre AS coleccion,"
                            "de.ficha_no AS numficha ")
           + QStringLiteral(" FROM inventarios.detalleejemplares AS de INNER JOIN catalogos.tiposmateriales AS t ")
           + QStringLiteral(" ON de.idtipomaterial=t.idtipomaterial ")
           + QStringLiteral(" INNER JOIN catalogos.bibliotecas AS b ")
           + QStringLiteral(" ON de.idbiblioteca=b.idbiblioteca ")
           + QStringLiteral(" INNER JOIN catalogos.colecciones AS c ")
           + QStringLiteral(" ON de.idcoleccion=c.idcoleccion ")
           + QStringLiteral(" INNER JOIN inventarios.ejemplaresaborrar  AS eab ")
           + QStringLiteral(" ON (de.idinventario=eab.idinventario AND ") + QStringLiteral(" de.no_adqui=eab.no_adqui and ")
           + QStringLiteral("  de.idinventario=") + id + QStringLiteral(")");
}

// Finds lost copies by exclusion: the subquery gathers the copies of `id` marked as discards and
// those inventoried, and only copies without a partner there pass the final Is Null test. With
// copies 1, 2 and 3, where 1 was inventoried and 2 is a discard, only 3 is listed. A row in
// ejemplaresaborrar whose esdescarte is not true does not excuse its copy.
QString TextoPerdidos(const QString &id)
{
    return QStringLiteral("SELECT de.ficha_no AS numficha,de.no_adqui AS numeroadquisicion,b.nombre AS biblioteca,"
                          "t.nombre AS material,c.nombre AS coleccion,de.titulo AS titulo, ")
           + QStringLiteral(" de.autor AS autor,  de.clasificacion AS clasificacion,de.editorial AS editorial,"
                            "de.ejemplar AS ejemplar,de.volumen AS volumen,de.tomo AS tomo ")
           + QStringLiteral(" FROM inventarios.detalleejemplares AS de ")
           + QStringLiteral(" LEFT JOIN  (SELECT eb.idejemplar,eb.idinventario FROM inventarios.ejemplaresaborrar AS eb "
                            "WHERE eb.esdescarte=true AND eb.idinventario=")
           + id + QStringLiteral(" Union  ")
           + QStringLiteral(" SELECT ei.idejemplar,ei.idinventario FROM inventarios.ejemplaresinventariados AS ei WHERE "
                            "ei.idinventario=")
           + id + QStringLiteral(") AS noperdidos ")
           + QStringLiteral(" ON de.idejemplar=noperdidos.idejemplar AND de.idinventario=noperdidos.idinventario ")
           + QStringLiteral(" LEFT JOIN catalogos.tiposmateriales AS t ")
           + QStringLiteral(" ON de.idtipomaterial=t.idtipomaterial ")
           + QStringLiteral(" LEFT JOIN catalogos.bibliotecas AS b ")
           + QStringLiteral(" ON de.idbiblioteca=b.idbiblioteca ")
           + QStringLiteral(" LEFT JOIN catalogos.colecciones AS c ")
           + QStringLiteral(" ON de.idcoleccion=c.idcoleccion ") + QStringLiteral(" Where de.IdInventario = ") + id
           + QStringLiteral(" And noperdidos.idEjemplar Is Null");
}

// One report of the inventory table: what its "[$01]" becomes, or the text that replaces
// its whole query; both empty: the report's own query runs.
struct ReporteInventario {
    const char *archivo;
    const char *titulo;
    // At most one of the two pointers is set in each entry; `texto` would win, since the caller
    // tests it first.
    QString (*condicion)(const QString &id);
    QString (*texto)(const QString &id);
};

// Each condition is cut to fit the text around `[$01]` in its own definition: one brings its
// WHERE, one starts with AND, the others are bare conditions. They are not interchangeable, and a
// change to a definition's query may call for one here.
const ReporteInventario kReportes[] = {
    {"EjemplaresAInventariar.xml", "ejemplares a inventariar",
     [](const QString &id) { return QStringLiteral("WHERE de.idinventario=") + id + QStringLiteral(" AND i.activo=true "); },
     nullptr},
    {"EjemplaresInventariados.xml", "ejemplares inventariados", nullptr, TextoInventariados},
    {"EjemplaresEliminados.xml", "ejemplares eliminados", nullptr, TextoEliminados},
    {"EjemplaresPerdidos.xml", "ejemplares perdidos", nullptr, TextoPerdidos},
    {"HistoricoDeInventarios.xml", "historico de inventarios anteriores", nullptr, nullptr},
    {"TotalDeEjemplares.xml", "Totalidad de ejemplares",
     [](const QString &id) { return QStringLiteral("IdInventario=") + id + QStringLiteral("  AND i.activo=true "); },
     nullptr},
    {"TotalDeFichas.xml", "Fichas marcadas", [](const QString &id) { return QStringLiteral("IdInventario=") + id; },
     nullptr},
    {"EjemplaresParaDescarte.xml", "descarte",
     [](const QString &id) { return QStringLiteral(" AND eb.idinventario=") + id; }, nullptr},
    {"EjemplaresMarcados.xml", "Ejemplares marcados",
     [](const QString &id) { return QStringLiteral("m.IdInventario=") + id; }, nullptr},
};

}  // namespace

QString SentenciaReporteExplorador(const core::DocumentoXML &doc, const QString &referencia, bool modoCarpeta)
{
    QString sql = LeerSentenciaSQL(doc);
    // The test is case-sensitive: a value other than exactly `true`, such as True, runs the query
    // with no completion.
    if (LeerInfoReporte(doc, QStringLiteral("parametrizable")) != QLatin1String("true"))
        return sql;
    // The later of the two separators wins, so mixed paths work: dir/sub\x.xml gives x.xml. With
    // neither, -1 + 1 = 0 keeps the whole text.
    const QString archivo = referencia.mid(qMax(referencia.lastIndexOf(QLatin1Char('/')),
                                                referencia.lastIndexOf(QLatin1Char('\\')))
                                           + 1);
    const QString titulo = LeerInfoReporte(doc, QStringLiteral("titulo")).toLower();
    const QString id = QString::number(sesionReports().IdInventarioActual);
    for (const ReporteInventario &r : kReportes) {
        const bool es = modoCarpeta ? archivo == QLatin1String(r.archivo)
                                    : titulo == QString::fromUtf8(r.titulo).toLower();
        if (!es)
            continue;
        if (r.texto)
            return r.texto(id);
        if (r.condicion)
            sql.replace(QStringLiteral("[$01]"), r.condicion(id));
        return sql;
    }
    return sql;
}

}  // namespace q9::reports
