/*
 * Works out which serial issue a window of analytic records starts from, lists those records and
 * deletes one of them. LeerDatosRevista picks one of three queries from what the caller knows and
 * copies the first row into the issue's context, which TextoDetalleRevista can then format. The
 * queries name their columns alike, so one block of code reads them all. When there is no row,
 * RevistaNoDisponible supplies the values. LeerDatosRevista also sets the shared
 * IDBibliotecaNueva, but only for an analytic outside an issue.
 */
#include "copies/analiticas.h"

#include "records/consultas.h"
#include "records/sesion_records.h"

namespace q9::copies {

namespace {

// The serial's own record fills both the plain and the rev columns, so the reader below can ask
// for titulorev whichever query ran. The aliases h and e exist only once the joins are appended.
const QString SelectRevista = QStringLiteral(
    "SELECT f.titulo as titulorev,f.editorial as editorialrev,f.clasificacion as clasificacionrev,f.titulo,"
    "f.editorial,f.isbn,f.clasificacion, h.idholding,h.anio,h.fechacaptura,h.vol,h.num, h.idbiblioteca, e.no_adqui, "
    "f.idtipomaterial FROM analisis.fichas f ");

QString Caption(qint32 tipo)
{
    return QStringLiteral("Fichas analíticas de (") + records::GetNombreTipoMaterial(tipo).toUpper()
           + QStringLiteral(")");
}

// NULL becomes 0, which TextoDetalleRevista leaves out as not given.
qint32 Entero(const core::Recordset &rs, const char *campo)
{
    return rs.EsNulo(QLatin1String(campo)) ? 0 : rs.Campo(QLatin1String(campo)).toInt();
}

QString Texto(const core::Recordset &rs, const char *campo) { return rs.Texto(QLatin1String(campo)).trimmed(); }

}  // namespace

// Blanks around the number are ignored: " r15" is a serial's copy, "15R" and an empty number are
// not.
bool EsEjemplarRevista(const QString &numAdqui) { return numAdqui.trimmed().startsWith(QLatin1Char('R'), Qt::CaseInsensitive); }

records::ContextoRevista RevistaNoDisponible()
{
    records::ContextoRevista r;
    r.titulo = QStringLiteral("[titulo no disponible]");
    r.editorial = QStringLiteral("[editorial no disponible]");
    return r;
}

// The number wins over the holding: with "R20" and holding 7 the query is by "R20". The holding is
// used only when the number is blank, and the analytic only when the holding is below 1 and the
// number is not a serial's.
LecturaRevista LeerDatosRevista(const OrigenAnaliticas &origen, records::ContextoRevista &revista)
{
    LecturaRevista l;
    l.numAdqui = origen.numAdqui.trimmed();
    QString sql;
    QVariantList parametros;
    if (!EsEjemplarRevista(l.numAdqui) && origen.idHolding < 1) {
        // f is the analytic, r its serial.
        l.porAnalitica = true;
        // The left joins keep the analytic's row when it has no issue; COALESCE then takes the
        // library from the analytic's own copy (ej) and the material type from the analytic.
        // Several copies would multiply the row, and LIMIT 1 keeps one.
        sql = QStringLiteral(
            "SELECT r.titulo as titulorev,r.editorial as editorialrev,r.clasificacion as clasificacionrev, "
            "f.titulo,f.editorial,f.isbn,f.clasificacion, h.idholding,h.anio,h.fechacaptura,h.vol,h.num,e.no_adqui, "
            "COALESCE(h.idbiblioteca, ej.idbiblioteca) AS idbiblioteca, "
            "COALESCE(r.idtipomaterial, f.idtipomaterial, 0) AS idtipomaterial FROM analisis.fichas f "
            " LEFT JOIN analisis.holdings h ON f.idholding=h.idholding LEFT JOIN analisis.ejemplares e ON "
            "f.idholding=e.idholding LEFT JOIN analisis.fichas r ON r.idficha=h.idficha LEFT JOIN "
            "analisis.ejemplares ej ON ej.idficha = f.idficha WHERE f.idficha=$1 LIMIT 1;");
        parametros << origen.idFicha;
    } else if (!l.numAdqui.isEmpty()) {
        // f is the serial itself.
        sql = SelectRevista
              + QStringLiteral("LEFT JOIN analisis.ejemplares e ON f.idficha=e.idficha LEFT JOIN analisis.holdings h "
                               "ON h.idficha=f.idficha AND e.idholding=h.idholding WHERE e.no_adqui=$1;");
        parametros << l.numAdqui;
    } else {
        sql = SelectRevista
              + QStringLiteral("LEFT JOIN analisis.ejemplares e ON f.idficha=e.idficha LEFT JOIN analisis.holdings h "
                               "ON h.idficha=f.idficha  AND e.idholding=h.idholding WHERE h.idholding = $1;");
        parametros << origen.idHolding;
    }
    long n = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(sql, parametros, n, error);
    if (!rs.valido() || !error.isEmpty() || rs.Eof()) {
        revista = RevistaNoDisponible();
        l.caption = Caption(origen.tipoMaterial);
        return l;
    }
    l.encontrada = true;
    // The holding tells whether there is an issue. Without one, a serial's copy leaves revista as
    // the caller passed it, and an analytic sets only three fields; encontrada is true in both
    // cases.
    if (rs.EsNulo(QStringLiteral("idholding"))) {
        // An analytic that belongs to no issue.
        if (!EsEjemplarRevista(l.numAdqui)) {
            revista.titulo = Texto(rs, "titulo");
            revista.idbiblioteca = Entero(rs, "idbiblioteca");
            records::IDBibliotecaNueva() = revista.idbiblioteca;
            revista.idholding = origen.idHolding;
        }
    } else {
        revista.idholding = Entero(rs, "idholding");
        revista.idbiblioteca = Entero(rs, "idbiblioteca");
        revista.anio = Entero(rs, "anio");
        revista.vol = Entero(rs, "vol");
        revista.num = Entero(rs, "num");
        revista.titulo = Texto(rs, "titulorev");
        revista.editorial = Texto(rs, "editorialrev");
        revista.clasificacion = Texto(rs, "clasificacionrev");
        revista.ISSN = Texto(rs, "isbn");
        revista.fechacaptura = Texto(rs, "fechacaptura");
    }
    // A number the caller gave is kept; otherwise the joined copy supplies it.
    if (l.numAdqui.isEmpty())
        l.numAdqui = Texto(rs, "no_adqui");
    l.caption = Caption(Entero(rs, "idtipomaterial"));
    return l;
}

QString TextoDetalleRevista(const records::ContextoRevista &revista)
{
    const QString vol = revista.vol > 0 ? QStringLiteral("Vol.") + QString::number(revista.vol) : QString();
    const QString num = revista.num > 0 ? QStringLiteral("núm.") + QString::number(revista.num) : QString();
    // The comma goes in only between two parts that exist: volume 0 and number 3 give "núm.3".
    QString texto = !vol.isEmpty() && !num.isEmpty() ? vol + QStringLiteral(", ") + num : vol + num;
    if (revista.anio > 0)
        texto += QStringLiteral(", (") + QString::number(revista.anio) + QStringLiteral(")");
    return texto;
}

core::Recordset LeerAnaliticas(ListaAnaliticas lista, const QString &numAdqui, qint32 idficha, QString &error)
{
    QString sql;
    QVariant valor;
    switch (lista) {
    case ListaAnaliticas::Relacionada:
        sql = QStringLiteral("SELECT f.* FROM analisis.fichas f  INNER JOIN analisis.holdings h ON "
                             "f.idholding=h.idholding WHERE f.idficha=$1  AND f.tipoficha='A';");
        valor = idficha;
        break;
    case ListaAnaliticas::DelEjemplar:
        // An unknown number makes the subquery NULL, and the comparison then matches no row.
        sql = QStringLiteral("SELECT f.idficha FROM analisis.fichas f WHERE (f.idholding IS NOT NULL ) AND "
                             "(f.idholding = (SELECT idholding FROM analisis.ejemplares WHERE no_adqui=$1 LIMIT 1)) "
                             "ORDER BY f.idficha ASC;");
        valor = numAdqui;
        break;
    case ListaAnaliticas::SoloFicha:
        sql = QStringLiteral("SELECT idficha FROM analisis.fichas WHERE idficha = $1");
        valor = idficha;
        break;
    }
    long n = 0;
    error.clear();
    core::Recordset rs = core::ExecuteSQLrsParams(sql, {valor}, n, error);
    if (!error.isEmpty())
        return {};
    return rs;
}

bool BorrarAnalitica(qint32 idficha, QString &error)
{
    error.clear();
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    // Every statement only touches an analytic: another record's tags and words stay.
    const QString esAnalitica =
        QStringLiteral(" AND EXISTS (SELECT 1 FROM analisis.fichas a WHERE a.idficha=$1 AND a.tipoficha='A')");
    // The row in fichas must go last: the first two statements look it up to check its type and
    // would match nothing once it was gone.
    const QStringList sentencias{
        QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=$1") + esAnalitica,
        QStringLiteral("DELETE FROM indizados.palabras WHERE idficha=$1") + esAnalitica,
        QStringLiteral("DELETE FROM analisis.fichas f WHERE f.idficha=$1 AND f.tipoficha='A'"),
    };
    for (const QString &sql : sentencias) {
        long filas = 0;
        if (!core::ExecuteSQLactionParams(sql, {idficha}, filas, error))
            return false;
    }
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

bool QuitarDuplicado240(qint32 idficha, QString &error)
{
    long filas = 0;
    // m is the 999 row and mm the 240 row of the same record, with equal contenido. Without such a
    // pair the subquery is NULL and nothing is deleted.
    return core::ExecuteSQLactionParams(
        QStringLiteral("DELETE from analisis.etiquetasmarc WHERE idregistro=(SELECT m.idregistro FROM "
                       "analisis.etiquetasmarc m INNER JOIN analisis.etiquetasmarc mm ON (mm.idficha=m.idficha AND "
                       "mm.idficha=$1) WHERE (m.contenido=mm.contenido AND m.numetiqueta=999 AND "
                       "mm.numetiqueta=240) )"),
        {idficha}, filas, error);
}

}  // namespace q9::copies
