/*
 * Turns the accession numbers found in 852 $p rows into rows of analisis.ejemplares and builds the
 * text that reports what was left out. The import pass selects candidates with one query, reads
 * three numbers from the text beside each, and writes the copies in runs of up to 500. A run that
 * fails as a whole is repeated copy by copy, so one bad row does not hold back the others. The
 * scope condition is shared by the candidate query and the report query, which split the numbers
 * by trimmed length: under 16 characters, or 16 and more.
 */
#include "interchange/ejemplares_852.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QSet>
#include <QVariantList>

#include <cmath>
#include <limits>
#include <vector>

namespace q9::interchange {

using core::vb::CRLF;

qint32 ExtraeNumeroParte(const QString &texto, const QString &tipo, bool *valido)
{
    if (valido)
        *valido = true;
    const QString clase = tipo.toLower();
    QString marca = QStringLiteral("ej");
    QString palabra = QStringLiteral("ejemplar");
    if (clase == QLatin1String("volumen")) {
        marca = QStringLiteral("v");
        palabra = QStringLiteral("volumen");
    } else if (clase == QLatin1String("tomo")) {
        marca = QStringLiteral("t");
        palabra = QStringLiteral("tomo");
    }
    QString resto = texto;
    // Cutting at the marker drops the parts ahead of it. From "v.2 t.3", "tomo" keeps "t.3" and
    // gives 3, while "volumen" keeps everything, is left with "2 t3" and gives 2. Without the
    // marker the whole text stays, so a bare "5" reads as 5 whatever the type.
    const qsizetype pos = resto.indexOf(marca, 0, Qt::CaseInsensitive);
    if (pos >= 0) {
        resto = resto.mid(pos);
        // The full word has to go before the short marker: taking "ej" out of "ejemplar 3" first
        // would leave "emplar 3", which no longer starts with a number and reads as 0.
        resto.remove(palabra, Qt::CaseInsensitive);
    }
    resto.remove(marca, Qt::CaseInsensitive);
    // After "ej" is removed from "ej.3" the rest is ".3", which would be read as a fraction and
    // rounded to 0; without the dot it is 3.
    resto.remove(QLatin1Char('.'));
    const double valor = core::vb::Val(core::vb::Trim(resto));
    const long long entero = core::vb::RedondeoBancario(valor);
    // The range is tested on the 64-bit value, before the cast: 2147483648 is one past the limit,
    // so it gives 0 with `valido` false.
    if (!std::isfinite(valor) || entero > std::numeric_limits<qint32>::max()
        || entero < std::numeric_limits<qint32>::min()) {
        if (valido)
            *valido = false;
        return 0;
    }
    return static_cast<qint32>(entero);
}

namespace {

// Accession numbers in 852 $p of the records in scope ($1: their ids, or $2: their library).
QString CondicionAlcance(const AlcanceEjemplares &alcance, QVariantList &parametros)
{
    // Both forms take exactly one parameter, $1, and name the aliases m (tag rows) and f
    // (records), so a query that embeds the condition must define both and bind nothing ahead of
    // it.
    if (alcance.soloBiblioteca) {
        parametros << alcance.idbiblioteca;
        return QStringLiteral("f.idbiblioteca = $1");
    }
    // The ids travel as one array parameter, which keeps the statement's text the same for any
    // number of records.
    QStringList ids;
    ids.reserve(alcance.idfichas.size());
    for (qint32 id : alcance.idfichas)
        ids << QString::number(id);
    parametros << ids;
    return QStringLiteral("m.idficha = ANY($1::integer[])");
}

// A library scope never counts as empty, whatever its id list holds.
bool AlcanceVacio(const AlcanceEjemplares &alcance) { return !alcance.soloBiblioteca && alcance.idfichas.isEmpty(); }

// The copy-number text is the 852 $t right after the $p, else the one right before it.
QString SqlCandidatos(const QString &condicion)
{
    // A number held by more than one 852 $p row is dropped for all of them, even when the other
    // row lies outside the scope. That comparison uses the stored text untrimmed. The length test
    // inside the NOT IN list also removes null contents; a single null there would keep the
    // condition from ever being true. A number that already exists as a copy of another record
    // still passes here and is settled at the insert.
    return QStringLiteral("SELECT m.idficha, f.ficha_no, f.idbiblioteca, m.contenido, COALESCE((SELECT contenido FROM "
                          "analisis.etiquetasmarc ")
           + CRLF
           + QStringLiteral(
               "WHERE idregistro = m.idregistro + 1 AND idficha = m.idficha AND numetiqueta = 852 AND subcampo = 't' "
               "LIMIT 1), (SELECT contenido FROM analisis.etiquetasmarc WHERE idregistro = m.idregistro - 1 AND "
               "idficha = m.idficha AND numetiqueta = 852 AND subcampo = 't' LIMIT 1)) AS numejemplar")
           + CRLF
           + QStringLiteral("FROM analisis.etiquetasmarc m INNER JOIN analisis.fichas f ON f.idficha = m.idficha ")
           + CRLF
           + QStringLiteral("WHERE m.numetiqueta = 852 AND m.subcampo = 'p' AND length(trim(m.contenido))<16 AND ")
           + condicion + QStringLiteral(" AND m.contenido NOT IN (") + CRLF
           + QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE numetiqueta = 852 AND subcampo = 'p' "
                            "AND length(trim(contenido))<16")
           + CRLF + QStringLiteral("GROUP BY contenido HAVING COUNT(*) > 1") + CRLF
           + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.no_adqui = m.contenido "
                            "AND e.idficha = m.idficha) ORDER BY m.idficha, m.contenido");
}

// The columns after the copy's id and its own seven: the server's time, lendable and
// public, the lowest school and collection, the analyst ($8), a book.
const QString SqlValoresEjemplar = QStringLiteral(
    "current_timestamp::timestamp(0), 3, (SELECT idescuela FROM catalogos.escuelas ORDER BY idescuela LIMIT 1), $8, "
    "(SELECT idcoleccion FROM catalogos.colecciones ORDER BY idcoleccion LIMIT 1), 1");
// The column order must match the values: the id, the seven of the copy, then the six of
// SqlValoresEjemplar. As that text names $8, a statement using it binds the copy's values as $1 to
// $7 and the analyst eighth.
const QString SqlColumnasEjemplar = QStringLiteral(
    "INSERT INTO analisis.ejemplares (idejemplar, no_adqui, idficha, ficha_no, idbiblioteca, ejemplar, volumen, tomo, "
    "fechaingreso, accesible, idescuela, analista, idcoleccion, idtipomaterial) ");

// The first statement of the transaction in which copies draw their ids: the lock of copy
// ids, then the sequence moved up past the highest id of the copies and of the task rows
// (either may be one another program wrote). `analisis.ejemplares` has no unique key on its id.
bool TurnoDeIds(QString &error)
{
    long filas = 0;
    return core::ExecuteSQLaction(core::SqlTurnoIdsEjemplares(core::SecuenciaIdsEjemplares), filas, error);
}

// One copy as the pass writes it.
struct CopiaCandidata {
    QString noAdqui;
    qint32 idficha = 0, fichaNo = 0, idbiblioteca = 0, ejemplar = 0, volumen = 0, tomo = 0;
    // False when one of the three numbers does not fit in 32 bits. Both writing functions skip
    // such a copy, so it stays not stored.
    bool numerosValidos = true;
    bool grabada = false;
};

// Rows are written in runs of this many, in one statement each.
constexpr int CopiasPorTanda = 500;

// One transaction for a run of copies; a copy whose number is already in its library is
// left out (refused). False when the run failed as a whole (nothing of it stays).
bool GrabaTanda(std::vector<CopiaCandidata> &copias, size_t desde, size_t hasta, const QString &analista)
{
    // Parallel lists: the same position in all seven describes one copy, so a copy is either added
    // to every list or skipped before the first.
    QStringList numeros, idfichas, fichas, bibliotecas, ejemplares, volumenes, tomos;
    for (size_t i = desde; i < hasta; ++i) {
        const CopiaCandidata &c = copias[i];
        if (!c.numerosValidos)
            continue;
        numeros << c.noAdqui;
        idfichas << QString::number(c.idficha);
        fichas << QString::number(c.fichaNo);
        bibliotecas << QString::number(c.idbiblioteca);
        ejemplares << QString::number(c.ejemplar);
        volumenes << QString::number(c.volumen);
        tomos << QString::number(c.tomo);
    }
    // A run with nothing to write counts as done; returning false would send it to the
    // copy-by-copy pass for nothing.
    if (numeros.isEmpty())
        return true;
    core::Transaccion t(core::ConexionBD(), core::Transaccion::Inicio::ConLaPrimeraSentencia);
    long cuenta = 0;
    QString error;
    if (!TurnoDeIds(error))
        return false;
    // unnest turns the seven arrays back into rows. Volume is passed as text, unlike the other
    // numbers. RETURNING gives back the rows really inserted, so a copy skipped by ON CONFLICT is
    // missing from the result, and that is how it is recognised below.
    core::Recordset rs = core::ExecuteSQLrsParams(
        SqlColumnasEjemplar + QStringLiteral("SELECT ") + core::SqlNextval(core::SecuenciaIdsEjemplares)
            + QStringLiteral(", v.no_adqui, v.idficha, v.ficha_no, v.idbiblioteca, v.ejemplar, v.volumen, v.tomo, ")
            + SqlValoresEjemplar
            + QStringLiteral(" FROM unnest($1::text[], $2::integer[], $3::integer[], $4::integer[], $5::integer[], "
                             "$6::text[], $7::integer[]) AS v(no_adqui, idficha, ficha_no, idbiblioteca, ejemplar, "
                             "volumen, tomo) ON CONFLICT (no_adqui, idbiblioteca) DO NOTHING RETURNING no_adqui, "
                             "idbiblioteca"),
        {numeros, idfichas, fichas, bibliotecas, ejemplares, volumenes, tomos, analista}, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    // Keys are library and number, such as "4|A100". The library comes first because it is all
    // digits, so a "|" inside an accession number cannot make two keys equal.
    QSet<QString> grabadas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        grabadas.insert(rs.Texto(1) + QLatin1Char('|') + rs.Texto(0));
    // Copies are marked as stored after the commit, so a failed commit leaves the whole run
    // unmarked for the second attempt.
    if (!t.Confirmar())
        return false;
    for (size_t i = desde; i < hasta; ++i)
        copias[i].grabada =
            grabadas.contains(QString::number(copias[i].idbiblioteca) + QLatin1Char('|') + copias[i].noAdqui);
    return true;
}

// The same run a copy at a time, when the run failed: each copy stands alone.
void GrabaUnaPorUna(std::vector<CopiaCandidata> &copias, size_t desde, size_t hasta, const QString &analista)
{
    // There is no ON CONFLICT here: a number already taken in the library makes the statement
    // fail, which costs that copy alone.
    const QString sql = SqlColumnasEjemplar + QStringLiteral("VALUES (") + core::SqlNextval(core::SecuenciaIdsEjemplares)
                        + QStringLiteral(", $1, $2, $3, $4, $5, $6, $7, ") + SqlValoresEjemplar + QStringLiteral(")");
    for (size_t i = desde; i < hasta; ++i) {
        CopiaCandidata &c = copias[i];
        if (!c.numerosValidos)
            continue;
        // Declared inside the loop so that each copy has its own transaction and draws its turn
        // for ids again.
        core::Transaccion t(core::ConexionBD(), core::Transaccion::Inicio::ConLaPrimeraSentencia);
        long filas = 0;
        QString error;
        // The order matters: no insert without the lock on ids, no commit after a failed insert,
        // and the copy counts as stored when all three succeed.
        c.grabada = TurnoDeIds(error)
                    && core::ExecuteSQLactionParams(sql,
                                                    {c.noAdqui, c.idficha, c.fichaNo, c.idbiblioteca, c.ejemplar,
                                                     QString::number(c.volumen), c.tomo, analista},
                                                    filas, error)
                    && t.Confirmar();
    }
}

}  // namespace

ResultadoEjemplares ImportaEjemplares852(const AlcanceEjemplares &alcance,
                                         const std::function<void(const AvanceEjemplares &)> &avance,
                                         const std::function<void()> &ceder)
{
    ResultadoEjemplares r;
    AvanceEjemplares a;
    const auto avisar = [&] {
        if (avance)
            avance(a);
    };
    if (AlcanceVacio(alcance)) {
        avisar();
        return r;
    }
    QVariantList parametros;
    const QString condicion = CondicionAlcance(alcance, parametros);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(SqlCandidatos(condicion), parametros, cuenta, error);
    if (!error.isEmpty() || !rs.valido()) {
        avisar();
        return r;
    }
    std::vector<CopiaCandidata> copias;
    // A negative count would become a huge size once converted to size_t, hence the floor of 0.
    copias.reserve(size_t(qMax(0L, cuenta)));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        CopiaCandidata c;
        c.idficha = rs.Campo(0).toInt();
        c.fichaNo = rs.Campo(1).toInt();
        c.idbiblioteca = rs.Campo(2).toInt();
        c.noAdqui = rs.Texto(3);
        const QString numEjemplar = rs.Texto(4);
        bool okE = true, okV = true, okT = true;
        c.ejemplar = ExtraeNumeroParte(numEjemplar, QStringLiteral("ejemplar"), &okE);
        c.volumen = ExtraeNumeroParte(numEjemplar, QStringLiteral("volumen"), &okV);
        c.tomo = ExtraeNumeroParte(numEjemplar, QStringLiteral("tomo"), &okT);
        c.numerosValidos = okE && okV && okT;
        copias.push_back(c);
    }
    rs.Close();
    r.total = long(copias.size());
    a.total = r.total;
    avisar();
    const QString analista = core::sesion().UsuarioSesion;
    // With 1200 copies the runs are 0-499, 500-999 and 1000-1199, and the percentages reported are
    // 41, 83 and 100.
    for (size_t desde = 0; desde < copias.size(); desde += CopiasPorTanda) {
        const size_t hasta = qMin(copias.size(), desde + CopiasPorTanda);
        if (!GrabaTanda(copias, desde, hasta, analista))
            GrabaUnaPorUna(copias, desde, hasta, analista);
        // Refused copies count as processed too; `grabados` is what tells them apart.
        r.procesados = long(hasta);
        a.procesados = r.procesados;
        // The total cannot be 0 here, because the loop does not run without copies.
        const int porcentaje = int(r.procesados * 100 / r.total);
        if (porcentaje != a.porcentaje) {
            a.porcentaje = porcentaje;
            avisar();
        }
        // Called once per run, after the writing functions have returned, so their transactions
        // are not held open while the caller works.
        if (ceder)
            ceder();
    }
    // A record is listed once, however many of its copies were refused.
    QString fichaAnterior;
    for (const CopiaCandidata &c : copias) {
        const QString fichaNo = QString::number(c.fichaNo);
        if (c.grabada)
            ++r.grabados;
        else if (fichaNo != fichaAnterior)
            r.fichasFallidas += fichaNo + CRLF;
        fichaAnterior = fichaNo;
    }
    avisar();
    return r;
}

QString AgregaReportesEjemplares(const QString &errores, const QString &fichasFallidas,
                                 const AlcanceEjemplares &alcance)
{
    QString texto = errores;
    // The blank line goes in just when there is text before the heading, so the first report does
    // not start with empty lines.
    const auto agregar = [&texto](const QString &encabezado, const QString &lista) {
        if (!texto.isEmpty())
            texto += CRLF + CRLF;
        texto += encabezado + CRLF + lista;
    };
    if (!fichasFallidas.isEmpty())
        agregar(QStringLiteral("No se pudo importar los ejemplares de las siguientes fichas:"), fichasFallidas);
    // Checked after the failed records are added, so that list is kept even when the scope has no
    // records to query.
    if (AlcanceVacio(alcance))
        return texto;
    QVariantList parametros;
    const QString condicion = CondicionAlcance(alcance, parametros);
    long cuenta = 0;
    QString error;
    // A number of 15 characters is a candidate for import and one of 16 is listed here, both
    // measured without surrounding spaces.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc m INNER JOIN analisis.fichas f ON f.idficha = "
                       "m.idficha")
            + CRLF
            + QStringLiteral("WHERE m.numetiqueta = 852 AND m.subcampo = 'p' AND length(trim(m.contenido)) >= 16 AND ")
            + condicion + QStringLiteral(" ORDER BY m.idficha, m.idregistro;"),
        parametros, cuenta, error);
    // A failed query loses only this second list; the text gathered so far is still returned.
    if (!error.isEmpty() || !rs.valido())
        return texto;
    QString largos;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        largos += rs.Texto(0) + CRLF;
    if (!largos.isEmpty())
        agregar(QStringLiteral("No se importaron los siguiente ejemplares:"), largos);
    return texto;
}

}  // namespace q9::interchange
