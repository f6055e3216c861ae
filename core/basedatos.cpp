/*
 * Builds and runs the SQL for drawing ids from sequences, asks the catalogue what exists, compares
 * stored versions with the program's, and reads the server's clock. Id drawing is layered:
 * SqlAlinea moves a sequence up, SqlTomaTrasMover draws after the move, and the public functions
 * either return that text or run it. The queries run on the shared session connection, and
 * failures come back as return values and texts. The last functions only format and subtract
 * times.
 */
#include "core/basedatos.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/identificadores.h"
#include "core/literales.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

namespace q9::core {

// The prefix goes first because the number is looked for at the start: "Error: 23505 duplicate
// key" with "23505" becomes "23505 duplicate key", then "duplicate key". Later lines of the text
// are ignored.
QString DescripcionErrorSQL(const QString &error, const QString &numero)
{
    QString d = error.section(QStringLiteral("\r\n"), 0, 0);
    if (d.startsWith(QLatin1String("Error: ")))
        d = d.mid(7);
    if (!numero.isEmpty() && d.startsWith(numero))
        d = d.mid(numero.size());
    return d.trimmed();
}

namespace {

// The sequence's name, quoted as an identifier, inside a text literal read as a regclass.
QString Regclass(const QString &secuencia)
{
    // Two layers of quoting: the inner one keeps the case of the name when regclass parses it, the
    // outer one doubles apostrophes because the whole name sits inside a literal.
    return QLatin1Char('\'') + DuplicarApostrofos(EscaparNombreCalificado(ConexionBD(), secuencia))
           + QStringLiteral("'::regclass");
}

// Moves the sequence up to m, the value `maximo` selects ("... AS m [FROM ...]"), when m is
// past the sequence's last value.
QString SqlAlinea(const QString &secuencia, const QString &maximo)
{
    // A sequence never drawn from has last_value 1 and is_called false, so it counts as 0: with m
    // = 1 it is set to 1 and the next draw gives 2. With last_value 5 already drawn and m = 5
    // nothing moves and the next draw is 6. On an empty table m is null, the comparison is not
    // true and the sequence stays as it is.
    return QStringLiteral("SELECT CASE WHEN m > (SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END "
                          "FROM %1) THEN setval(%2, m) END FROM (SELECT %3) a")
        .arg(EscaparNombreCalificado(ConexionBD(), secuencia), Regclass(secuencia), maximo);
}

// The draw made on the row of the move: the subquery that holds the move (OFFSET 0 keeps it
// apart) runs first.
QString SqlTomaTrasMover(const QString &secuencia, const QString &mover)
{
    // The move must yield exactly one row, as SqlAlinea's texts do: no row would mean no draw and
    // a null id, and several would break the scalar subquery.
    return QStringLiteral("(SELECT ") + SqlNextval(secuencia) + QStringLiteral(" FROM (") + mover
           + QStringLiteral(" OFFSET 0) s)");
}

const QString TablaEjemplares = QStringLiteral("analisis.ejemplares");

// The sequence moved up past the highest id of the copies and of the task rows.
QString SqlAlineaIdsEjemplares(const QString &secuencia)
{
    // PostgreSQL's greatest skips nulls, so when one table is empty the other's maximum decides;
    // with both empty the result is null and nothing moves.
    return SqlAlinea(secuencia, QStringLiteral("greatest((SELECT max(idejemplar) FROM analisis.ejemplares), "
                                               "(SELECT max(idejemplar) FROM analisis.ejemplaresdetallesdpi)) AS m"));
}

}  // namespace

QString SqlAlineaSecuencia(const QString &secuencia, const QString &columna, const QString &tabla)
{
    // The column's largest value, when it is past the sequence's last value, becomes that value.
    const Conexion &c = ConexionBD();
    // Only the part after the last dot names the column: "analisis.ejemplares.idejemplar" gives
    // "idejemplar". The table comes from its own parameter.
    const int punto = columna.lastIndexOf(QLatin1Char('.'));
    return SqlAlinea(secuencia, QStringLiteral("max(%1) AS m FROM %2")
                                    .arg(EscaparIdentificador(c, punto < 0 ? columna : columna.mid(punto + 1)),
                                         EscaparNombreCalificado(c, tabla)));
}

QString SqlNextval(const QString &secuencia) { return QStringLiteral("nextval(") + Regclass(secuencia) + u')'; }

QString SqlSiguienteValorSecuencia(const QString &secuencia, const QString &columna, const QString &tabla)
{
    return SqlTomaTrasMover(secuencia, SqlAlineaSecuencia(secuencia, columna, tabla));
}

// The same table and 0 are the key wherever these ids are locked here; a different pair would not
// hold back the other drawers.
QString SentenciaBloquearIdsEjemplares() { return SentenciaBloquearNumeracion(TablaEjemplares, 0); }

QString SqlTurnoIdsEjemplares(const QString &secuencia)
{
    return SentenciaBloquearIdsEjemplares() + QStringLiteral(";\r\n") + SqlAlineaIdsEjemplares(secuencia);
}

// The id stays 0 unless a row was read without error, so 0 means failure and `error` carries the
// reason.
qint64 SiguienteIdEjemplar(const QString &secuencia, QString *error)
{
    QString e;
    qint64 id = 0;
    if (ConexionBD().ProfundidadTransaccion() == 0) {
        BloquearNumeracion(TablaEjemplares, 0, e);  // outside a transaction: its error, nothing sent
    } else {
        // The move and the draw are a statement prepared once per session: planning it costs
        // several times what running it does. The lock goes before it in the same round trip.
        QString nombre = QStringLiteral("q9_siguiente_") + secuencia;
        // The sequence name has a dot, which an unquoted statement name in EXECUTE cannot hold:
        // "analisis.ejemplares_idejemplar_seq" ends up as
        // "q9_siguiente_analisis_ejemplares_idejemplar_seq".
        static const QRegularExpression ajeno(QStringLiteral("[^A-Za-z0-9_]"));
        nombre.replace(ajeno, QStringLiteral("_"));
        if (AseguraPreparada(nombre, QString(),
                             QStringLiteral("SELECT ") + SqlTomaTrasMover(secuencia, SqlAlineaIdsEjemplares(secuencia)),
                             e)) {
            long cuenta = 0;
            Recordset rs = ExecuteSQLrs(SentenciaBloquearIdsEjemplares() + QStringLiteral(";\r\nEXECUTE ") + nombre
                                            + QLatin1Char(';'),
                                        cuenta, e);
            // A run with no error and no row gets a text of its own, so that an id of 0 never
            // comes back without a reason.
            if (e.isEmpty() && rs.valido() && !rs.Eof())
                id = rs.Campo(0).toLongLong();
            else if (e.isEmpty())
                e = QStringLiteral("no se obtuvo el siguiente idejemplar");
        }
    }
    if (error)
        *error = e;
    return id;
}

// Takes no lock itself. The id travels as a double, which holds whole numbers exactly up to 2^53.
double SiguienteValorSecuencia(const QString &secuencia, const QString &columna, const QString &tabla, QString *error)
{
    // A failed move or draw gives 0, never an id that may be in use.
    QString e;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT ") + SqlSiguienteValorSecuencia(secuencia, columna, tabla)
                                    + QLatin1Char(';'),
                                cuenta, e);
    if (error)
        *error = e;
    if (!e.isEmpty() || !rs.valido())
        return 0;
    if (rs.Eof())
        return 1;
    return rs.Campo(0).toDouble();
}

// Recomputes the flag in two steps sent as one text: the record is first hidden, then shown again
// if at least one of its copies has accesible 2 or 3. Copies with 1 and 3 count one match, so it
// ends TRUE; with no match, or no copies, it stays FALSE. Records with tipoficha 'A' are left
// alone by both steps. With `avisar` false a failure opens no box.
void ActualizaEdoVisibilidadFichas(long idficha, bool avisar, long &filas)
{
    const QString id = QString::number(idficha);
    const QString sql =
        QStringLiteral("UPDATE analisis.fichas SET esvisibleconsultas=FALSE WHERE idficha = ") + id
        + QStringLiteral(" AND tipoficha <> 'A';")
        + QStringLiteral("UPDATE analisis.fichas SET esvisibleconsultas=TRUE WHERE idficha = ") + id
        + QStringLiteral(" AND tipoficha <> 'A' AND (SELECT count(e.*) FROM analisis.fichas f INNER JOIN "
                         "analisis.ejemplares e ON e.idficha=f.idficha WHERE f.idficha=")
        + id + QStringLiteral(" AND e.accesible IN (2,3) ) > 0;");
    QString error;
    if (!ExecuteSQLaction(sql, filas, error) && avisar) {
        // The box shows the error number and the server's description, not the whole
        // error text with its source and SQL lines.
        const QString numero = UltimoSQLSTATE();
        dialogos().Mensaje(QStringLiteral("Ocurrio un error inesperado, ") + numero + QStringLiteral(", ")
                               + DescripcionErrorSQL(error, numero),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[ActualizaEdoVisibilidadFichas]"));
    }
}

// Lists the tables whose foreign keys point at the given one, as "esquema.tabla" joined by commas,
// and returns the number of rows. The view has a row per referenced column, so a key on two
// columns puts its table in the list twice. On failure it returns -2 and `lista` holds the error
// text instead of names, so test the result before using the list.
long ObtenerLlavesForaneas(const QString &tablaCompleta, QString &lista)
{
    const QString t = tablaCompleta.trimmed();
    // A name without a dot is looked up in "public"; " analisis.fichas " is trimmed and split into
    // "analisis" and "fichas".
    const int punto = t.indexOf(QLatin1Char('.'));
    const QString esquema = punto < 0 ? QStringLiteral("public") : t.left(punto);
    const QString tabla = punto < 0 ? t : t.mid(punto + 1);
    QString error;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrsParams(
        QStringLiteral("SELECT  tc.constraint_schema || '.' || tc.table_name,tc.constraint_name FROM "
                       "information_schema.table_constraints tc INNER JOIN information_schema.constraint_column_usage "
                       "ccu ON ccu.constraint_name=tc.constraint_name WHERE ccu.table_name = $1 AND "
                       "ccu.table_schema=$2 AND tc.constraint_type='FOREIGN KEY';"),
        {tabla, esquema}, cuenta, error);
    if (!rs.valido()) {
        lista = QStringLiteral("Ocurrio el error: ") + error;
        return -2;
    }
    QStringList partes;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        partes << rs.Texto(0);
    lista = partes.join(QLatin1Char(','));
    return rs.RecordCount();
}

namespace {

// A failed query and an empty one both give false, so a false from the Existe functions means "not
// found", not proof that the object is missing. Names are compared exactly as the catalogue stores
// them, where names created unquoted are in lower case.
bool hayFila(const QString &sql, const QVariantList &params)
{
    QString error;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrsParams(sql, params, cuenta, error);
    return rs.valido() && rs.RecordCount() > 0;
}

}  // namespace

bool ExisteEsquema(const QString &esquema)
{
    if (esquema.isEmpty())
        return false;
    return hayFila(QStringLiteral("SELECT schema_name FROM information_schema.schemata WHERE schema_name=$1;"),
                   {esquema});
}

// With an empty `columna` it asks whether the relation has at least one column the user may see,
// which is how the version checks test for a table. Relations the user has no rights on are
// reported as missing, and so are materialized views, whose relkind is not in the list.
bool ExisteColumna(const QString &esquema, const QString &tabla, const QString &columna)
{
    // The rows information_schema.columns lists, read from the catalogue itself: the
    // view costs about a millisecond to plan, and every one-record index run asks.
    static const QString Columnas = QStringLiteral(
        "SELECT 1 FROM pg_attribute a JOIN pg_class c ON a.attrelid = c.oid JOIN pg_namespace nc ON c.relnamespace "
        "= nc.oid WHERE nc.nspname = $1 AND c.relname = $2 AND NOT pg_is_other_temp_schema(nc.oid) AND a.attnum > 0 "
        "AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'f', 'p') AND (pg_has_role(c.relowner, 'USAGE') OR "
        "has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) ");
    if (columna.isEmpty())
        return hayFila(Columnas + QStringLiteral("LIMIT 1;"), {esquema, tabla});
    return hayFila(Columnas + QStringLiteral("AND a.attname = $3 LIMIT 1;"), {esquema, tabla, columna});
}

bool ExisteIndice(const QString &esquema, const QString &tabla, const QString &indice)
{
    if (esquema.isEmpty() || tabla.isEmpty() || indice.isEmpty())
        return false;
    return hayFila(QStringLiteral("SELECT indexname,indexdef from pg_indexes where schemaname=$1 AND tablename=$2 "
                                  "AND indexname=$3;"),
                   {esquema, tabla, indice});
}

// The parameters go in the order of the query's placeholders, sequence first and schema second,
// the reverse of this function's own.
bool ExisteSecuencia(const QString &esquema, const QString &secuencia)
{
    return hayFila(QStringLiteral("SELECT sequence_name FROM information_schema.sequences "
                                  "WHERE sequence_name=$1 AND sequence_schema=$2;"),
                   {secuencia, esquema});
}

// Matches by name alone, whatever the arguments, so one overload is enough for true.
bool ExisteRutina(const QString &esquema, const QString &rutina)
{
    return hayFila(QStringLiteral("SELECT routine_name FROM information_schema.routines "
                                  "WHERE routine_schema=$1 AND routine_name=$2;"),
                   {esquema, rutina});
}

// True only when the stored version is at least `esperada`: with 10 expected, 12 and 10 pass and 9
// does not. `mensaje` is emptied on success and explains each false. `versionGuardada` is written
// only once a row has been read; before that the caller's value stays.
bool ValidarVersionTabla(const QString &esquema, const QString &tabla, long esperada, QString &mensaje,
                         QString &versionGuardada)
{
    if (esquema.trimmed().isEmpty() || tabla.trimmed().isEmpty() || esperada <= 0) {
        mensaje = QStringLiteral("Alguno de los parámetros para la validación no es correcto");
        return false;
    }
    // Asked first so that a missing table gives its own message instead of the server's error for
    // the query below.
    if (!ExisteColumna(QStringLiteral("config_quirva"), QStringLiteral("tablaver"), QString())) {
        mensaje = QStringLiteral("No existe la tabla de Validaciones de Versiones, actualización ultra necesaria");
        return false;
    }
    QString error;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT vt.version FROM config_quirva.tablaver vt WHERE vt.esquema=")
                                    + FormatoSQL(esquema, 2) + QStringLiteral(" AND vt.tabla=") + FormatoSQL(tabla, 2),
                                cuenta, error);
    if (!rs.valido()) {
        mensaje = QStringLiteral("Error al recuperar información de versión de tablas...") + error;
        return false;
    }
    if (rs.Eof()) {
        mensaje = QStringLiteral("No existe la informacion de versión de la tabla. Actualizar tablas");
        return false;
    }
    versionGuardada = rs.Texto(0);
    if (rs.Campo(0).toLongLong() >= esperada) {
        mensaje.clear();
        return true;
    }
    mensaje = QStringLiteral("La versión de la tabla es diferente a la esperada. Actualizar");
    return false;
}

// Compares only the dates behind the first hyphen of the two version texts. Equal dates pass, a
// newer program passes and its version is sent to the table, and an older one is refused. A key
// with no row yet is inserted and also passes, but with a notice in `mensaje`, so callers must go
// by the result and not by an empty message.
bool ValidarVersionModulo(const QString &llave, const QString &versionPrograma, QString &mensaje,
                          QString &versionGuardada)
{
    if (llave.trimmed().isEmpty() || versionPrograma.trimmed().isEmpty()
        || !versionPrograma.contains(QLatin1Char('-'))) {
        mensaje = QStringLiteral("Alguno de los parámetros para la validación no es correcto");
        return false;
    }
    if (!ExisteColumna(QStringLiteral("config_quirva"), QStringLiteral("configuracion"), QString())) {
        mensaje = QStringLiteral(
            "No existe la tabla de Validaciones de Versión 'configuracion', actualización ultra necesaria");
        return false;
    }
    QString error;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT c.valor FROM config_quirva.configuracion c WHERE c.descripcion=")
                                    + FormatoSQL(llave, 2),
                                cuenta, error);
    if (!rs.valido()) {
        mensaje = QStringLiteral("Error al recuperar información de versión del Módulo...") + error;
        return false;
    }
    long filas = 0;
    if (rs.Eof()) {
        mensaje =
            QStringLiteral("No existia  la información de versión del Modulo. Se actualizara la version del Módulo");
        if (!ExecuteSQLaction(QStringLiteral("INSERT INTO config_quirva.configuracion (valor,descripcion) VALUES (")
                                  + FormatoSQL(versionPrograma, 2) + QLatin1Char(',') + FormatoSQL(llave, 2)
                                  + QStringLiteral(");"),
                              filas, error)) {
            mensaje += QStringLiteral("\r\n") + error;
            return false;
        }
        return true;
    }
    versionGuardada = rs.Texto(0);
    // Cuts at the first hyphen, so "X - 2024-01-05" keeps its whole date "2024-01-05". A stored
    // text without a hyphen gives position -1 and is therefore taken whole from index 0.
    const auto fechaDe = [](const QString &v) {
        const int guion = v.indexOf(QLatin1Char('-'));
        return v.mid(guion + 1).trimmed();
    };
    const QString guardada = fechaDe(versionGuardada);
    const QString programa = fechaDe(versionPrograma);
    // Equal texts pass before any parsing, so they need not be valid dates.
    if (guardada == programa) {
        mensaje.clear();
        return true;
    }
    const QDateTime fg = vb::CDate(guardada);
    const QDateTime fp = vb::CDate(programa);
    if (!fg.isValid() || !fp.isValid()) {
        mensaje = QStringLiteral("Ocurrió un error imprevisto en la detección de la versión del módulo.\r\n"
                                 "13, Type mismatch");
        return false;
    }
    // `versionGuardada` keeps the text read before the update, so the caller can still tell which
    // version was replaced.
    if (fp > fg) {
        mensaje.clear();
        ExecuteSQLaction(QStringLiteral("UPDATE config_quirva.configuracion SET valor=")
                             + FormatoSQL(versionPrograma, 2) + QStringLiteral(" WHERE descripcion=")
                             + FormatoSQL(llave, 2),
                         filas, error);
        return true;
    }
    mensaje = QStringLiteral("La versión del Módulo actual es obsoleta. Es necesario actualizar su módulo de QUIRVA9.");
    return false;
}

// Turns "X [20240105]" into "X - 2024/01/05", the hyphenated shape ValidarVersionModulo accepts.
// `version` is trimmed in place, so the caller's text changes even on failure. `mensaje` starts
// with the general error and is replaced by a closer one or emptied on success, which lets the
// early returns leave it alone.
QString TransformarVersion(QString &version, QString &mensaje)
{
    mensaje = QStringLiteral("parametros de entrada de version incorrectos");
    version = version.trimmed();
    const int abre = version.indexOf(QLatin1Char('['));
    if (version.isEmpty() || abre < 0)
        return {};
    if (abre == version.size() - 1) {
        mensaje = QStringLiteral("formato de entrada de version incompatible [---]");
        return {};
    }
    const int cierra = version.indexOf(QLatin1Char(']'));
    // The first "]" must be the last character. This also covers a missing one, as -1 never equals
    // the last index of a text that is not empty.
    if (cierra != version.size() - 1 || cierra < abre)
        return {};
    const QString etiqueta = version.left(abre).trimmed();
    const QString fecha = version.mid(abre + 1, cierra - abre - 1);
    // Eight characters are needed for the slices below: four for the year, two for the month and
    // two for the day.
    if (fecha.size() != 8) {
        mensaje = QStringLiteral("error al tranformar cadena de fecha de version");
        return {};
    }
    mensaje.clear();
    return etiqueta + QStringLiteral(" - ") + fecha.left(4) + QLatin1Char('/') + fecha.mid(4, 2) + QLatin1Char('/')
           + fecha.mid(6, 2);
}

// Falls back to the clock of dialogos() when the query gives no row, so the caller gets a date
// either way and cannot tell which clock it came from. The cast to timestamp(0) rounds to whole
// seconds.
QString FechaServidor(bool completa)
{
    QString error;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT now()::timestamp(0) AS fecha"), cuenta, error);
    // Lets pending events run before the value is returned, so their handlers can execute in the
    // middle of a caller's work.
    QCoreApplication::processEvents();
    const QDateTime f = rs.valido() && !rs.Eof() ? rs.Campo(0).toDateTime() : dialogos().Ahora();
    return completa ? f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : f.toString(QStringLiteral("yyyy-MM-dd"));
}

QString HoraServidor()
{
    QString error;
    long cuenta = 0;
    Recordset rs =
        ExecuteSQLrs(QStringLiteral("SELECT to_char(CURRENT_TIMESTAMP,'HH24:MI:SS') AS hora"), cuenta, error);
    QCoreApplication::processEvents();
    // The local time stands unless the server's row replaces it. Both sides use the 24-hour form,
    // HH24 in the query and HH in the parse.
    QTime t = dialogos().Ahora().time();
    if (rs.valido() && !rs.Eof())
        t = QTime::fromString(rs.Texto(0), QStringLiteral("HH:mm:ss"));
    // The fixed date only carries the time into the formatter; "nn" means minutes in VB formats,
    // where "mm" can mean the month.
    return vb::FormatFecha(QDateTime(QDate(2000, 1, 1), t), QStringLiteral("hh:nn:ss am/pm"));
}

QString HoraConMilisegundos(const QString &formato)
{
    QDateTime ahora = dialogos().Ahora();
    QDateTime otra = dialogos().Ahora();
    // Repeats until two readings in a row fall in the same second, then uses the earlier of the
    // two.
    while (otra.toSecsSinceEpoch() != ahora.toSecsSinceEpoch()) {
        ahora = otra;
        otra = dialogos().Ahora();
    }
    const int ms = ahora.time().msec() % 1000;
    QString f = formato;
    // The text around the first ".fff" is formatted in two pieces with the milliseconds set
    // between them, padded to three digits: 7 ms gives ".007". Only that first mark is replaced.
    const int pos = f.indexOf(QLatin1String(".fff"));
    if (pos < 0)
        return vb::FormatFecha(ahora, f);
    return vb::FormatFecha(ahora, f.left(pos)) + QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'))
           + vb::FormatFecha(ahora, f.mid(pos + 4));
}

QString TiempoTranscurrido(const QString &posterior, const QString &anterior, const QString &unidad)
{
    // Reads the two characters before the first colon as the hour, so a date in front is skipped:
    // "2024-01-05 09:10:11.250" gives 33011250. Fewer than two characters before the colon, or no
    // colon, gives 0. Milliseconds are the last three characters, so the text must end in exactly
    // three digits after the point.
    auto milis = [](const QString &t) -> long long {
        const int c = t.indexOf(QLatin1Char(':'));
        if (c < 2)
            return 0;
        const int h = t.mid(c - 2, 2).trimmed().toInt();
        const int m = t.mid(c + 1, 2).toInt();
        const int c2 = t.indexOf(QLatin1Char(':'), c + 1);
        const int s = c2 < 0 ? 0 : t.mid(c2 + 1, 2).toInt();
        const int punto = c2 < 0 ? -1 : t.indexOf(QLatin1Char('.'), c2);
        const int ms = punto < 0 ? 0 : t.right(3).toInt();
        return ((h * 60LL + m) * 60 + s) * 1000 + ms;
    };
    // Dates play no part, so the result is under 24 hours for valid clock times: from 23:59:50 to
    // 00:00:05 the difference is -86385000 ms, and adding a day of 86400000 gives 15000, or 15
    // seconds.
    long long d = milis(posterior) - milis(anterior);
    if (d < 0)
        d += 24LL * 3600 * 1000;  // across midnight
    // 3725007 ms splits into 1, 2, 5 and 7, shown whole as "01:02:05.007". A unit returns just its
    // part and not the total, so "MM" gives "02" and not 62. Units are case-sensitive, and one not
    // listed below gets the whole text.
    const long long h = d / 3600000, mi = d / 60000 % 60, s = d / 1000 % 60, ms = d % 1000;
    auto n = [](long long v, int ancho) { return QStringLiteral("%1").arg(v, ancho, 10, QLatin1Char('0')); };
    if (unidad == QLatin1String("HH"))
        return n(h, 2);
    if (unidad == QLatin1String("MM"))
        return n(mi, 2);
    if (unidad == QLatin1String("ss"))
        return n(s, 2);
    if (unidad == QLatin1String("mmm"))
        return n(ms, 3);
    return n(h, 2) + QLatin1Char(':') + n(mi, 2) + QLatin1Char(':') + n(s, 2) + QLatin1Char('.') + n(ms, 3);
}

}  // namespace q9::core
