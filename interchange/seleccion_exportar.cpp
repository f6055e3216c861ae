/*
 * Turns what a user chooses for an export into record ids, along three paths. A typed list is
 * expanded into plain numbers by ExpandeListaFichas, and those numbers are then looked up one
 * position at a time or in a single batch; both look-ups share the same candidate check and SQL
 * builder, so their codes agree. A whole library is read through SQL built from the filters, with
 * a companion query for what material type 0 leaves out. An id file is counted and then loaded
 * into the interchange session, which also holds two separate bit arrays: one is counted here, the
 * other has to be grown before a bit can be marked in it.
 */
#include "interchange/seleccion_exportar.h"

#include "core/conexion.h"
#include "core/vb.h"
#include "interchange/sesion_interchange.h"

#include <QHash>
#include <QSet>

#include <bit>
#include <limits>

namespace q9::interchange {

namespace vb = core::vb;

namespace {

// One bound of a range: its whole value, or false with the refusal.
bool limiteRango(const QString &parte, const QString &cual, long long &valor, QString &error)
{
    // Refuses "2.5" outright; past this test it would reach the rounding below and silently become
    // a different bound. `valor` is written only on success.
    if (parte.contains(QLatin1Char('.'))) {
        error = QStringLiteral("el limite ") + cual + QStringLiteral(" debe ser un valor entero: ") + parte;
        return false;
    }
    if (!vb::IsNumeric(parte)) {
        error = QStringLiteral("el limite ") + cual + QStringLiteral(" tiene un valor incorrecto: ") + parte;
        return false;
    }
    valor = vb::RedondeoBancario(vb::Val(parte));
    return true;
}

// A catalogued record: the placeholders of a save's tag backup and of an import carry
// numbers below 1.
const QString condicionFichaReal = QStringLiteral("f.ficha_no >0");

// The material condition of the list of material type 0: every type but serials and analytics.
const QString condicionTipo0 = QStringLiteral("((f.idtipomaterial<>15) AND (f.idtipomaterial<>16))");

// A type of 0 or less means any type above 0 here, so records with a null type do not match. This
// differs from SQLFichasBiblioteca, where type 0 also leaves out types 15 and 16.
QString condicionMaterial(qint32 idtipomaterial)
{
    return idtipomaterial <= 0 ? QStringLiteral("f.idtipomaterial>0")
                               : QStringLiteral("f.idtipomaterial=") + QString::number(idtipomaterial);
}

// The look-up of one number or, with `conNumero`, of a set of numbers ($1, an integer
// array), giving the number after the idficha.
QString sqlBusqueda(const QString &condicionNumero, qint32 idbiblioteca, qint32 idtipomaterial, qint32 idcoleccion,
                    qint32 idescuela, bool soloEjemplares, bool conNumero = false)
{
    // `condicionNumero` brings its own operator, "=12" or " = ANY($1::int[])", and is appended
    // straight after the column name.
    const QString numero = conNumero ? QStringLiteral(", f.ficha_no") : QString();
    const QString biblioteca = QString::number(idbiblioteca);
    // A collection or school filter takes precedence over `soloEjemplares`, because it already
    // needs the copies table. The join gives one row per matching copy, so the same idficha can
    // come back several times; callers take one row for each number.
    const QString filtro = FiltroEjemplaresExportar(idcoleccion, idescuela);
    if (!filtro.isEmpty())
        return QStringLiteral("SELECT f.idficha") + numero
               + QStringLiteral(" FROM analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha=e.idficha "
                                " WHERE f.ficha_no")
               + condicionNumero + QStringLiteral(" AND f.idbiblioteca=") + biblioteca + QStringLiteral(" AND ")
               + filtro + QStringLiteral("  AND ") + condicionMaterial(idtipomaterial);
    if (soloEjemplares) {
        // This form reads the copies table alone, without the alias "f", so condicionMaterial
        // cannot be reused: its text names f.idtipomaterial. With a type of 0 or less no material
        // condition is added at all.
        QString sql = QStringLiteral("SELECT idficha") + (conNumero ? QStringLiteral(", ficha_no") : QString())
                      + QStringLiteral(" FROM analisis.ejemplares WHERE ficha_no")
                      + condicionNumero + QStringLiteral(" and idbiblioteca = ") + biblioteca;
        if (idtipomaterial > 0)
            sql += QStringLiteral(" AND idtipomaterial=") + QString::number(idtipomaterial);
        return sql;
    }
    return QStringLiteral("SELECT f.idficha") + numero + QStringLiteral(" FROM analisis.fichas f WHERE f.ficha_no")
           + condicionNumero
           + QStringLiteral(" AND f.idbiblioteca=") + biblioteca + QStringLiteral(" AND ")
           + condicionMaterial(idtipomaterial);
}

// One candidate of the list: the number to look up (above 0), or the code it gets.
qint32 candidato(const QString &texto, bool enLista, QString &numero, qint64 &valor)
{
    // On this path `numero` gets the raw text, so the caller can show what was typed, and `valor`
    // is left untouched.
    if (!vb::IsNumeric(texto)) {
        numero = texto;
        return enLista ? -2 : -3;
    }
    valor = vb::RedondeoBancario(vb::Val(texto));
    // From here on `numero` is the text of the rounded value, not the typed text.
    // BuscaIdsFichasExportar relies on this when it turns the text back into the key of its result
    // table.
    numero = QString::number(valor);
    // The upper bound matters for the batch query, which casts its array to int[]: one number
    // above 2147483647 would make the whole query fail instead of just its own item.
    return valor <= 0 || valor > std::numeric_limits<qint32>::max() ? -4 : 0;
}

}  // namespace

QString ExpandeRangoFichas(const QString &rango, QString &error)
{
    const QString texto = vb::Trim(rango);
    // A "-" anywhere makes the text a range, so "-5" is read as an empty lower bound and an upper
    // bound of 5, not as a negative number.
    if (!texto.contains(QLatin1Char('-'))) {
        if (vb::IsNumeric(texto)) {
            error.clear();
            return vb::TextoNumero(vb::Val(texto));
        }
        error = QStringLiteral("No hubo rango y el unico valor no era un numero");
        return {};
    }
    const QStringList partes = texto.split(QLatin1Char('-'));
    if (partes.size() != 2) {
        // The message reports the number of hyphens, not of pieces: "1-2-3" splits into three
        // parts and reports 2.
        error = QStringLiteral("El numero de elementos para formar los limites del rango es inapropiado, n: ")
                + QString::number(partes.size() - 1);
        return {};
    }
    long long inferior = 0, superior = 0;
    // The upper bound is looked at only once the lower one is accepted, so `error` describes the
    // first bad bound.
    if (!limiteRango(partes[0], QStringLiteral("inferior"), inferior, error)
        || !limiteRango(partes[1], QStringLiteral("superior"), superior, error))
        return {};
    if (superior < inferior) {
        error = QStringLiteral("error en limites de rango, el limite inferior es mayor que limite sup. LI:")
                + QString::number(inferior) + QStringLiteral("/ LS:") + QString::number(superior);
        return {};
    }
    // A mistyped bound must not make the program build a list of billions of numbers.
    if (superior - inferior >= MaximoFichasRango) {
        // The difference is one less than the count, so ">=" allows exactly MaximoFichasRango
        // numbers: 1-1000000 differs by 999999 and passes, 1-1000001 is refused.
        error = QStringLiteral("el rango excede el máximo de ") + QString::number(MaximoFichasRango)
                + QStringLiteral(" fichas: ") + QString::number(inferior) + QLatin1Char('-')
                + QString::number(superior);
        return {};
    }
    QString r;
    // Room for seven digits and a comma per number. It only saves reallocations; longer numbers
    // still fit because the string grows.
    r.reserve(static_cast<qsizetype>((superior - inferior + 1) * 8));
    // Both ends are included, so "5-5" gives "5" and "3-5" gives "3,4,5".
    for (long long n = inferior; n <= superior; ++n) {
        if (n != inferior)
            r += QLatin1Char(',');
        r += QString::number(n);
    }
    error.clear();
    return r;
}

QString ExpandeListaFichas(QString &lista, QString &error)
{
    lista = vb::Trim(lista);
    if (lista.isEmpty()) {
        error = QStringLiteral("La lista de fichas esta vacia");
        return {};
    }
    QString r;
    if (lista.contains(QLatin1Char(','))) {
        const QStringList items = lista.split(QLatin1Char(','));
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].contains(QLatin1Char('-'))) {
                // The range gets an error string of its own because ExpandeRangoFichas empties the
                // one it is given on success. The caller's `error` is therefore touched only by a
                // failure, and the first bad range abandons the whole list.
                QString errorRango;
                const QString rango = ExpandeRangoFichas(items[i], errorRango);
                if (!errorRango.isEmpty()) {
                    error = errorRango;
                    return {};
                }
                r += rango;
            } else {
                // Items without a hyphen are not checked here. One that is no number stays in the
                // list, keeps its position, and gets code -2 when it is looked up.
                r += vb::Trim(items[i]);
            }
            if (i + 1 < items.size())
                r += QLatin1Char(',');
        }
    } else if (lista.contains(QLatin1Char('-'))) {
        QString errorRango;
        r = ExpandeRangoFichas(lista, errorRango);
        if (!errorRango.isEmpty()) {
            error = errorRango;
            return {};
        }
    } else if (vb::IsNumeric(lista)) {
        r = vb::TextoNumero(vb::Val(lista));
    }
    // Closes the gap a blank item leaves: "1, ,3" has its items trimmed to "1,,3" above and
    // becomes "1,3" here.
    r.replace(QStringLiteral(", ,"), QStringLiteral(","));
    r.replace(QStringLiteral(",,"), QStringLiteral(","));
    return r;
}

// An id of 0 or less adds no condition. The text names the alias "e", so a query that uses it must
// join the copies table under that alias, and must add its own AND when the text is not empty.
QString FiltroEjemplaresExportar(qint32 idcoleccion, qint32 idescuela)
{
    QString filtro;
    if (idcoleccion > 0)
        filtro = QStringLiteral(" e.idcoleccion=") + QString::number(idcoleccion);
    if (idescuela > 0) {
        if (!filtro.isEmpty())
            filtro += QStringLiteral(" AND ");
        filtro += QStringLiteral(" e.idescuela=") + QString::number(idescuela);
    }
    return filtro;
}

QString SQLFichasBiblioteca(const QString &modo, qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela,
                            qint32 idtipomaterial)
{
    // The count and the list read the same rows: only what they give back differs. They go by
    // record, not by number: a number may stand for records of two material types.
    QString sql = modo == QLatin1String("C") ? QStringLiteral("SELECT count(DISTINCT f.idficha)::bigint as nfichas")
                                             : QStringLiteral("SELECT DISTINCT f.idficha, f.ficha_no");
    // The LEFT JOIN keeps records without copies while no copy filter is set. Once one is added to
    // the WHERE, rows with a null copy fail it and only records with a matching copy remain.
    // DISTINCT is needed because the join repeats a record for each of its copies.
    sql += QStringLiteral(" FROM analisis.fichas f LEFT JOIN analisis.ejemplares e ON f.idficha=e.idficha ");
    sql += QStringLiteral(" WHERE f.idbiblioteca=") + QString::number(idbiblioteca);
    sql += QStringLiteral(" AND ") + condicionFichaReal + QLatin1Char(' ');
    // Type 0 stands for every typed record but 15 and 16, a type from 1 to 19 for itself, and any
    // other value adds no material condition.
    if (idtipomaterial == 0)
        sql += QStringLiteral(" AND ") + condicionTipo0 + QLatin1Char(' ');
    else if (idtipomaterial >= 1 && idtipomaterial <= 19)
        sql += QStringLiteral(" AND f.idtipomaterial=") + QString::number(idtipomaterial) + QLatin1Char(' ');
    const QString filtro = FiltroEjemplaresExportar(idcoleccion, idescuela);
    if (!filtro.isEmpty())
        sql += QStringLiteral(" AND ") + filtro + QLatin1Char(' ');
    return sql;
}

QString SQLFichasFueraDeTipo0(qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela)
{
    // IS NOT TRUE takes in both false and null, so a record without a type, whose comparisons give
    // null, is counted here; a plain NOT would lose it. The types table is joined with LEFT so
    // that a type without a catalogue row still gets its line, with a null name.
    QString sql =
        QStringLiteral("SELECT f.idtipomaterial, t.nombre, count(DISTINCT f.idficha)::bigint FROM analisis.fichas f "
                       "LEFT JOIN analisis.ejemplares e ON f.idficha=e.idficha LEFT JOIN catalogos.tiposmateriales t "
                       "ON t.idtipomaterial=f.idtipomaterial WHERE f.idbiblioteca=")
        + QString::number(idbiblioteca) + QStringLiteral(" AND ") + condicionFichaReal + QStringLiteral(" AND ")
        + condicionTipo0 + QStringLiteral(" IS NOT TRUE");
    const QString filtro = FiltroEjemplaresExportar(idcoleccion, idescuela);
    if (!filtro.isEmpty())
        sql += QStringLiteral(" AND ") + filtro;
    return sql + QStringLiteral(" GROUP BY f.idtipomaterial, t.nombre ORDER BY f.idtipomaterial");
}

QVector<FichaExportar> FichasDeBiblioteca(qint32 idbiblioteca, qint32 idcoleccion, qint32 idescuela,
                                          qint32 idtipomaterial, QString &error)
{
    QVector<FichaExportar> r;
    long cuenta = 0;
    // Ordering by idficha after the number gives records that share a number a fixed order.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT l.idficha, l.ficha_no FROM (")
            + SQLFichasBiblioteca(QStringLiteral("L"), idbiblioteca, idcoleccion, idescuela, idtipomaterial)
            + QStringLiteral(") l ORDER BY l.ficha_no, l.idficha"),
        cuenta, error);
    // A result set that is not valid but brings no message gets one here, so an empty vector with
    // an empty `error` means that the library has no matching records.
    if (!error.isEmpty() || !rs.valido()) {
        if (error.isEmpty())
            error = QStringLiteral("No se pudo leer la lista de fichas de la biblioteca");
        return r;
    }
    // The columns are swapped on purpose: the query gives idficha first, while FichaExportar
    // starts with the number.
    for (; !rs.Eof(); rs.MoveNext())
        r.append(FichaExportar{rs.Texto(1), rs.Campo(0).toInt()});
    return r;
}

qint32 BuscaIdFichaExportar(const QString &lista, qint32 idbiblioteca, qint32 &posicion, QString &numero,
                            qint32 idtipomaterial, qint32 idcoleccion, qint32 idescuela, bool soloEjemplares)
{
    if (idbiblioteca <= 0 || vb::Trim(lista).isEmpty()) {
        numero.clear();
        return -1;
    }
    // The corrected position goes back to the caller: in a list of three items, 0 becomes 1 and 7
    // becomes 3.
    if (posicion <= 0)
        posicion = 1;
    // Only commas separate items here. A range such as "3-5" has to go through ExpandeListaFichas
    // first, otherwise it is judged as one text.
    const bool enLista = lista.contains(QLatin1Char(','));
    QString texto = lista;
    if (enLista) {
        const QStringList items = lista.split(QLatin1Char(','));
        if (posicion > items.size())
            posicion = static_cast<qint32>(items.size());
        texto = items[posicion - 1];
    }
    qint64 valor = 0;
    // A nonzero code ends the search before any query, with `numero` already filled in by
    // candidato.
    if (const qint32 codigo = candidato(texto, enLista, numero, valor))
        return codigo;
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        sqlBusqueda(QStringLiteral("=") + QString::number(valor), idbiblioteca, idtipomaterial, idcoleccion, idescuela,
                    soloEjemplares),
        cuenta, error);
    // The query's own error text is dropped: a failure and a missing record both give -4.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return -4;
    return rs.Campo(0).toInt();
}

QVector<FichaExportar> BuscaIdsFichasExportar(const QString &lista, qint32 idbiblioteca, qint32 idtipomaterial,
                                              qint32 idcoleccion, qint32 idescuela, bool soloEjemplares)
{
    QVector<FichaExportar> r;
    if (idbiblioteca <= 0 || vb::Trim(lista).isEmpty())
        return r;
    const bool enLista = lista.contains(QLatin1Char(','));
    const QStringList items = enLista ? lista.split(QLatin1Char(',')) : QStringList{lista};
    // One entry per item, bad ones included, so entry i always answers for position i + 1 of the
    // list.
    r.resize(items.size());
    QVariantList numeros;
    QSet<qint64> vistos;
    for (qsizetype i = 0; i < items.size(); ++i) {
        qint64 valor = 0;
        // An idficha of 0 marks an entry that still awaits the query, since the codes are all
        // negative. For "7,x,7" the entries become 0, -2 and 0, and 7 is sent once; if record 7
        // has idficha 41, the result is 41, -2, 41.
        r[i].idficha = candidato(items[i], enLista, r[i].numero, valor);
        if (r[i].idficha == 0 && !vistos.contains(valor)) {
            vistos.insert(valor);
            numeros.append(valor);
        }
    }
    QHash<qint64, qint32> ids;
    if (!numeros.isEmpty()) {
        // The first row of each number, as the look-up of one number takes it.
        long cuenta = 0;
        QString error;
        // DISTINCT ON keeps the first row of each number in the ORDER BY, so the lowest idficha
        // wins when copies repeat a record or two records share a number. The ORDER BY must keep
        // starting with ficha_no for this to be valid SQL.
        core::Recordset rs = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT DISTINCT ON (b.ficha_no) b.idficha, b.ficha_no FROM (")
                + sqlBusqueda(QStringLiteral(" = ANY($1::int[])"), idbiblioteca, idtipomaterial, idcoleccion,
                              idescuela, soloEjemplares, true)
                + QStringLiteral(") b ORDER BY b.ficha_no, b.idficha"),
            {QVariant(numeros)}, cuenta, error);
        // A failed query leaves `ids` empty, and every entry still waiting then falls to -4, as a
        // single look-up would.
        if (error.isEmpty() && rs.valido())
            for (; !rs.Eof(); rs.MoveNext())
                ids.insert(rs.Campo(1).toLongLong(), rs.Campo(0).toInt());
    }
    for (FichaExportar &f : r)
        if (f.idficha == 0)
            f.idficha = ids.value(f.numero.toLongLong(), -4);
    return r;
}

namespace {

// The lines of an id file, each without its line end (CR LF or LF); the piece after the
// last line end, when there is one, comes last with `final` set.
template <typename F> void recorreLineas(const QString &contenido, F &&porLinea)
{
    // `porLinea` returns false to stop the walk. A text that ends in a line end has no final
    // piece: "5\n" gives one call, with `final` false.
    qsizetype inicio = 0;
    while (inicio < contenido.size()) {
        const qsizetype fin = contenido.indexOf(QLatin1Char('\n'), inicio);
        if (fin < 0) {
            porLinea(contenido.mid(inicio), true);
            return;
        }
        qsizetype largo = fin - inicio;
        // The length test keeps the look at the previous character inside the current line; for a
        // blank first line it would otherwise read index -1.
        if (largo > 0 && contenido[fin - 1] == QLatin1Char('\r'))
            --largo;
        if (!porLinea(contenido.mid(inicio, largo), false))
            return;
        inicio = fin + 1;
    }
}

}  // namespace

qint32 CuentaIdsArchivo(const QString &contenido, const std::function<void(qint32)> &avance)
{
    qint32 cuenta = 0;
    bool valido = true;
    recorreLineas(contenido, [&](const QString &linea, bool final) {
        // The unended last piece is counted only when its number is above 1, and it can neither
        // invalidate the file nor report progress. A file that is just "abc" gives 0, not -10.
        if (final) {
            if (!vb::Trim(linea).isEmpty() && vb::Val(linea) > 1)
                ++cuenta;
            return true;
        }
        // Only the first nine lines are tested. Later ones count whatever they hold, so the total
        // can be higher than what CargaListaIdFichas stores: nine good lines and a blank tenth
        // count as 10 but load as 9.
        if (cuenta < 9 && !(vb::Val(linea) > 1)) {
            valido = false;
            return false;
        }
        ++cuenta;
        if (avance)
            avance(cuenta);
        return true;
    });
    return valido ? cuenta : -10;
}

qint32 CargaListaIdFichas(const QString &contenido, qint32 esperados)
{
    QStringList &ids = sesionInterchange().IdFichasArchivo;
    // Replaces the previous list. The extra entry is index 0, which stays empty so that ids are
    // numbered from 1; `esperados` only sets the starting size, and the list grows if more lines
    // qualify.
    ids = QStringList(qMax<qint32>(esperados, 0) + 1);
    qint32 guardados = 0;
    recorreLineas(contenido, [&](const QString &linea, bool) {
        if (vb::Val(linea) > 1) {
            ++guardados;
            if (guardados >= ids.size())
                ids.append(QString());
            ids[guardados] = vb::Trim(linea);
        }
        return true;
    });
    // Cuts unused entries off the end: with 10 expected and 9 stored, the 11 entries become 10,
    // index 0 included. Callers should bound their reading by the returned count.
    if (guardados != esperados && guardados > 1)
        ids.resize(guardados + 1);
    return guardados;
}

// Counts in BitsFichasMarcadas, which is not the array that AjustaBitsFichas and MarcaBitFicha
// work on. The cast is needed because std::popcount accepts only unsigned types.
qint32 CuentaBitsFichas()
{
    const QByteArray &bits = sesionInterchange().BitsFichasMarcadas;
    qint32 n = 0;
    for (const char c : bits)
        n += std::popcount(static_cast<unsigned char>(c));
    return n;
}

void AjustaBitsFichas(qint32 ficha)
{
    if (ficha < 0)
        return;
    QByteArray &bits = sesionInterchange().BitsRangosFichas;
    // Eight numbers per byte, counted from 0: number 7 needs one byte and number 8 needs two.
    // Added bytes are zero, so growing marks nothing.
    const qsizetype necesarios = ficha / 8 + 1;
    if (bits.size() < necesarios)
        bits.append(necesarios - bits.size(), '\0');
}

// Does not grow the array, so AjustaBitsFichas must run first with the highest number to be
// marked. Number 10 falls in byte 1, bit 2, counted from the lowest bit, which is mask 4.
bool MarcaBitFicha(qint32 ficha)
{
    QByteArray &bits = sesionInterchange().BitsRangosFichas;
    if (ficha < 0 || ficha / 8 >= bits.size())
        return false;
    bits[ficha / 8] = static_cast<char>(static_cast<unsigned char>(bits[ficha / 8]) | (1u << (ficha % 8)));
    return true;
}

}  // namespace q9::interchange
