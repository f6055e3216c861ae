/*
 * Rebuilds the rows of analisis.crossref from the subfield rows of the records. One large UNION
 * ALL produces a row for each heading, subdivision, note, place or date, and a set of updates then
 * copies the heading and the upper subdivisions down to the deeper subdivision rows. For one
 * record the steps run here in a fixed order: delete, insert, update. For the whole table the
 * statements are just composed and handed back to the caller.
 */
#include "records/crossref.h"

#include "core/conexion.h"
#include "core/vb.h"

#include <QStringList>

namespace q9::records {

namespace {

using q9::core::vb::CRLF;

// One SELECT of the fill: the given column values in the table's order.
struct Columnas {
    // The defaults are typed NULLs so that every SELECT of the union has the same column types;
    // each source overwrites just the columns it can supply.
    QString letra = QStringLiteral("NULL::text"), contenido = QStringLiteral("NULL::text");
    QString sub1 = QStringLiteral("NULL::text"), sub2 = QStringLiteral("NULL::text"),
            sub3 = QStringLiteral("NULL::text"), sub4 = QStringLiteral("NULL::text");
    QString idautoridad = QStringLiteral("NULL::bigint"), idref1 = QStringLiteral("NULL::bigint"),
            idref2 = QStringLiteral("NULL::bigint"), idref3 = QStringLiteral("NULL::bigint"),
            idref4 = QStringLiteral("NULL::bigint");
    // Normally the source table code of the subfield row; the plain-text sources replace it with
    // their own code.
    QString tabla = QStringLiteral("e.tabla::varchar(2)");
};

// The insert names no columns, so the order here must match the order of columns in
// analisis.crossref. The text in union_ is a join that must end in a space, or nothing for sources
// that need no catalogue; filtro brings its own leading AND.
QString Select(const Columnas &c, const QString &union_, const QString &condicion, const QString &filtro)
{
    return QStringLiteral("SELECT nextval('analisis.crossref_id_seq')::bigint AS id, ") + c.letra
           + QStringLiteral(" AS letra, ") + c.contenido + QStringLiteral(" AS contenido, ") + c.sub1
           + QStringLiteral(" AS sub1, ") + c.sub2 + QStringLiteral(" AS sub2, ") + c.sub3
           + QStringLiteral(" AS sub3, ") + c.sub4
           + QStringLiteral(" AS sub4, f.ficha_no::bigint AS ficha_no, e.idficha::bigint AS idficha, f.idbiblioteca, ")
           + c.idautoridad + QStringLiteral(" AS idautoridad, ") + c.idref1
           + QStringLiteral(" AS idref1, e.numetiqueta, e.posicion, e.jerarquia, ") + c.idref2
           + QStringLiteral(" AS idref2, ") + c.idref3 + QStringLiteral(" AS idref3, ") + c.idref4
           + QStringLiteral(" AS idref4, ") + c.tabla
           + QStringLiteral(
               " AS tabla FROM analisis.etiquetasmarc e INNER JOIN analisis.fichas f ON f.idficha=e.idficha ")
           + union_ + QStringLiteral("WHERE ") + condicion + filtro;
}

}  // namespace

bool actualizaCrossref(qint32 idficha, QString &MensajeError, QString &SentenciaSQL)
{
    const bool una = idficha >= 1;
    const QString N = QString::number(idficha);
    // Both filters stay empty when the whole table is wanted. They differ in alias: this one goes
    // into the SELECTs, the next into the updates.
    const QString filtro = una ? QStringLiteral(" AND (f.idficha=") + N + QStringLiteral(") ") : QString();
    const QString filtroPase = una ? QStringLiteral(" AND (cr1.idficha=") + N + QStringLiteral(")") : QString();
    long filas = 0;
    QString error;
    // The old rows must go first, or the insert would add a second set for the same record. For
    // the whole table a harmless SELECT takes the place of the delete and shows whether statements
    // can be run.
    if (!core::ExecuteSQLaction(una ? QStringLiteral("DELETE FROM analisis.crossref WHERE idficha=") + N
                                          + QStringLiteral(";")
                                    : QStringLiteral("SELECT 1;"),
                                filas, error)) {
        MensajeError = QStringLiteral("[actualizaCrossref] No se actualizaron las referencias -[DEL]") + CRLF + error;
        return false;
    }

    const QString autoridad = QStringLiteral("INNER JOIN catalogos.autoridades a ON a.idautoridad=e.idlink ");
    // Shared by the sources whose text comes from the authority catalogue; the first letter is
    // stored in upper case beside the text.
    Columnas encabezado;
    encabezado.letra = QStringLiteral("upper(substr(a.contenido,1,1))");
    encabezado.contenido = QStringLiteral("a.contenido");
    encabezado.idautoridad = QStringLiteral("a.idautoridad::bigint");
    QStringList selects;
    // Subject tags 600 to 699: position 1 holds the heading itself, and the loop below takes its
    // subdivisions.
    selects << Select(encabezado, autoridad,
                      QStringLiteral("(a.tabla='T' OR a.tabla='U' OR a.tabla='A' OR a.tabla='B' OR a.tabla='C' ) AND "
                                     "(e.numetiqueta>599 AND e.numetiqueta<700) AND e.posicion=1"),
                      filtro);
    // Subdivision k sits at position k + 1 and fills subk and idrefk: k = 2 reads position 3 into
    // sub2 and idref2. The other columns of the row stay NULL until the updates.
    for (int k = 1; k <= 4; ++k) {
        Columnas s;
        const QString r = QStringLiteral("r%1").arg(k);
        (k == 1 ? s.sub1 : k == 2 ? s.sub2 : k == 3 ? s.sub3 : s.sub4) = r + QStringLiteral(".texto");
        (k == 1   ? s.idref1
         : k == 2 ? s.idref2
         : k == 3 ? s.idref3
                  : s.idref4) = r + QStringLiteral(".idreferencia::bigint");
        selects << Select(
            s,
            QStringLiteral("INNER JOIN catalogos.referencias ") + r + QStringLiteral(" ON ") + r
                + QStringLiteral(".idreferencia=e.idlink "),
            QStringLiteral("e.tabla='R' AND (e.numetiqueta>599 AND e.numetiqueta<700) AND e.posicion=%1").arg(k + 1),
            filtro);
    }
    // The remaining headings, chosen by authority table together with tag range: names in 100 to
    // 111 and 700 to 711, then 400 to 498, then the title tags, and last tag 260.
    selects << Select(
        encabezado, autoridad,
        QStringLiteral("(a.tabla='A' OR a.tabla='B' OR a.tabla='C' ) AND ((e.numetiqueta>699 AND "
                       "e.numetiqueta<712) OR (e.numetiqueta>99 AND e.numetiqueta<112)) and e.posicion<2"),
        filtro)
            << Select(encabezado, autoridad,
                      QStringLiteral("(a.tabla='S') AND  (e.numetiqueta>399 AND e.numetiqueta<499) and e.posicion<2"),
                      filtro)
            << Select(encabezado, autoridad,
                      QStringLiteral(
                          "(a.tabla='D') AND (e.numetiqueta=130 OR (e.numetiqueta>=240 AND e.numetiqueta<247) OR "
                          "e.numetiqueta=630 OR e.numetiqueta=730 OR e.numetiqueta=740 ) and e.posicion<2"),
                      filtro)
            << Select(encabezado, autoridad, QStringLiteral("(a.tabla='E') AND (e.numetiqueta=260)"), filtro);
    struct Texto {
        const char *condicion;
        const char *tabla;
    };
    // These texts have no catalogue entry, so letter and content come from the subfield row itself
    // and idautoridad stays NULL. The fixed codes N, LP and FP tell them apart in the tabla
    // column.
    for (const Texto &t : {Texto{"(e.numetiqueta>499 AND e.numetiqueta<600)", "N"},
                           Texto{"(e.numetiqueta=260 AND e.subcampo='a')", "LP"},
                           Texto{"(e.numetiqueta=260 AND e.subcampo='c')", "FP"}}) {
        Columnas c;
        c.letra = QStringLiteral("upper(substr(e.contenido,1,1))");
        c.contenido = QStringLiteral("e.contenido");
        c.tabla = QStringLiteral("'") + QLatin1String(t.tabla) + QStringLiteral("'::varchar(2)");
        selects << Select(c, QString(), QLatin1String(t.condicion), filtro);
    }
    // One record is added to the existing table; the full build creates the table from the same
    // SELECTs, so it needs the name to be free.
    const QString llenado = (una ? QStringLiteral("INSERT INTO analisis.crossref SELECT * FROM ( ")
                                 : QStringLiteral("CREATE TABLE analisis.crossref AS SELECT * FROM ( "))
                            + QStringLiteral(" ") + selects.join(QStringLiteral(" UNION ALL "))
                            + QStringLiteral(") as datos;");
    // Set before running, so that after a failed insert the caller still holds the statement that
    // failed.
    SentenciaSQL = llenado;
    if (una) {
        if (!core::ExecuteSQLaction(llenado, filas, error)) {
            MensajeError =
                QStringLiteral("[actualizaCrossref] No se actualizaron las referencias -[INS/SEL]") + CRLF + error;
            return false;
        }
        MensajeError.clear();
    }

    QString completar;
    struct Pase {
        const char *set;
        const char *nulo;
        int posicion;
    };
    // Each pass fills one level from rows of the same record and jerarquia that already have it.
    // Take a heading at position 1 with subdivisions at 2 and 3: the row at 3 starts with only
    // sub2, the first pass gives it the heading and the second sub1. The position limit keeps a
    // row from receiving levels at or below its own. There is no pass for sub4, since no row lies
    // deeper than position 5.
    for (const Pase &p :
         {Pase{"letra=cr2.letra, contenido=cr2.contenido, idautoridad=cr2.idautoridad", "idautoridad", 1},
          Pase{"sub1=cr2.sub1, idref1=cr2.idref1", "idref1", 2}, Pase{"sub2=cr2.sub2, idref2=cr2.idref2", "idref2", 3},
          Pase{"sub3=cr2.sub3, idref3=cr2.idref3", "idref3", 4}}) {
        const QString nulo = QLatin1String(p.nulo);
        completar +=
            QStringLiteral("UPDATE analisis.crossref cr1 SET ") + QLatin1String(p.set)
            + QStringLiteral(" FROM analisis.crossref cr2") + QStringLiteral("    WHERE (cr1.") + nulo
            + QStringLiteral(" is NULL) AND (cr1.numetiqueta BETWEEN 600 AND 699) AND (cr1.tabla='R') AND (cr2.") + nulo
            + QStringLiteral(" IS NOT NULL)")
            + QStringLiteral(
                  "    AND (cr1.idficha=cr2.idficha) AND (cr1.jerarquia=cr2.jerarquia) AND (cr1.posicion>%1) ")
                  .arg(p.posicion)
            + filtroPase + QStringLiteral(";");
    }
    // The caller gets the fill and the updates as one text, in the order they have to run.
    SentenciaSQL = llenado + CRLF + completar;
    // In the whole-table case nothing has been built at this point; true means the statements are
    // ready to be run.
    if (!una) {
        MensajeError.clear();
        return true;
    }
    // The passes read rows written by the insert, so they can only run after it.
    if (!core::ExecuteSQLaction(completar, filas, error)) {
        MensajeError =
            QStringLiteral("[actualizaCrossref] No se actualizaron las referencias -[UPDATE/ref]") + CRLF + error;
        return false;
    }
    MensajeError.clear();
    return true;
}

}  // namespace q9::records
