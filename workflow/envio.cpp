/*
 * Records a shipment of copies and builds the queries that find the copies still to be shipped.
 * GenerarEnvio does the recording in one transaction: it locks the numbering, forms a folio from
 * the highest stored number plus one, inserts the shipment row and stamps its number on the listed
 * copies' task rows. The candidate functions run nothing; they return SQL and parameters, with the
 * same four columns in the same order. The remaining functions answer small lookups and carry
 * lists of numbers to and from files and quoted text.
 */
#include "workflow/envio.h"

#include "core/archivos.h"
#include "core/codificacion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace q9::workflow {

using core::vb::CRLF;

namespace {

// max() gives one row even for an empty table, with a null in it, so the reader has to test for
// null and not only for rows.
const QString SqlMaximo = QStringLiteral("SELECT max(idenviodpi) as ultimofolio FROM analisis.enviosdpi ;");
const QString SqlInsertar = QStringLiteral(
    "INSERT INTO analisis.enviosdpi (idbiblioteca,idenviodpi,fechaenviodpi,idenviador,numtitulos,numejemplares) "
    "VALUES ($1,$2,$3::timestamp,$4,$5,$6);");
// Only the listed copies' own task rows of the listing's library, and only while unshipped.
const QString SqlMarcar = QStringLiteral(
    "UPDATE analisis.ejemplaresdetallesdpi d SET idenviodpi=$1,fechaenviodpi=$2::timestamp,idanalistaenviodpi=$3 "
    "FROM analisis.ejemplares e WHERE d.idejemplar=e.idejemplar AND e.no_adqui = ANY($4::text[]) "
    "AND e.idbiblioteca=$5 AND d.idenviodpi IS NULL AND d.fechaenviodpi IS NULL;");

// Year first, a form that PostgreSQL's timestamp cast reads the same way under any DateStyle
// setting.
QString FechaHora() { return core::dialogos().Ahora().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

// Stops at WHERE, so a condition must follow. The inner joins leave out copies that have no record
// or no task row with their `idejemplar`.
const QString SelectCandidatos = QStringLiteral(
    "SELECT e.no_adqui,e.idbiblioteca,edp.idenviodpi, e.idescuela FROM analisis.fichas INNER JOIN "
    "analisis.ejemplares e ON fichas.idficha=e.idficha INNER JOIN analisis.ejemplaresdetallesdpi edp ON "
    "edp.idejemplar=e.idejemplar WHERE ");

}  // namespace

// Any error text discards the rows and returns a default Recordset, so callers that pass no
// `error` test only valido(). When `error` is given it is written on success too, which empties an
// earlier message.
core::Recordset Consultar(const QString &sql, const QVariantList &parametros, QString *error)
{
    long cuenta = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, parametros, cuenta, e);
    if (error)
        *error = e;
    return e.isEmpty() ? rs : core::Recordset();
}

// Year 2024, library 7 and number 35 give "2024-007-0035/MUL"; library 0 gives
// "2024-GRAL-0035/MUL". The widths are minimums, so 12345 keeps its five digits.
// InsertarFolioenTablaFoliosEnvio cuts this text apart again at '-' and '/', so the two must
// change together.
QString FolioEnvio(int anio, long long biblioteca, long long numero)
{
    const QString bib = biblioteca <= 0 ? QStringLiteral("GRAL") : QStringLiteral("%1").arg(biblioteca, 3, 10, QChar('0'));
    return QStringLiteral("%1-%2-%3/MUL").arg(anio).arg(bib).arg(numero, 4, 10, QChar('0'));
}

// Reads and formats but reserves nothing: the number stays free until a row is inserted, so the
// caller needs to hold the numbering lock across both steps, as GenerarEnvio does. An
// `anioListado` of 0 is replaced by the current year, also for the caller.
QString generaFolioEnvio(long long NumBiblioteca, long long &anioListado, QString &mensaje)
{
    mensaje.clear();
    if (anioListado == 0)
        anioListado = core::dialogos().Ahora().date().year();
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(SqlMaximo, cuenta, error);
    if (!error.isEmpty() || !rs.valido()) {
        mensaje = QStringLiteral("Ocurrió el error: ") + core::UltimoSQLSTATE() + QStringLiteral(", ") + error + CRLF
                  + QStringLiteral("[source]: FrmListados - function generaFolioEnvio ") + CRLF
                  + QStringLiteral("[vars]: nB=") + QString::number(NumBiblioteca) + QStringLiteral(",nE=")
                  + QStringLiteral("0");
        return {};
    }
    // Starts at 1 while no number is stored. The maximum is taken over the whole table, so
    // libraries share one sequence and it does not restart with the year.
    long long numero = 1;
    if (rs.RecordCount() > 0 && !rs.EsNulo(0))
        numero = rs.Campo(0).toLongLong() + 1;
    return FolioEnvio(static_cast<int>(anioListado), NumBiblioteca, numero);
}

// `elFOLIO` goes in as the whole folio and, on success only, comes out as its number part.
// "2024-007-0035/MUL" splits into "2024", "007" and "0035/MUL"; the caller gets back "0035", while
// the row stores library 7 and number 35.
bool InsertarFolioenTablaFoliosEnvio(QString &elFOLIO, long long NumTitulos, long long numEjemp, QString &mensaje,
                                     long long elIDBIB)
{
    const QStringList partes = elFOLIO.split(QLatin1Char('-'));
    const QString parteBib = partes.value(1);
    QString numero = partes.mid(2).join(QLatin1Char('-')).section(QLatin1Char('/'), 0, 0);
    if (core::vb::Val(numero) < 1)
        numero = QStringLiteral("1");
    // "GRAL" has no numeric value and gives 0, so the row takes `elIDBIB` instead, or library 1
    // when that is 0 as well.
    long long biblioteca = static_cast<long long>(core::vb::Val(parteBib));
    if (biblioteca <= 0)
        biblioteca = elIDBIB != 0 ? elIDBIB : 1;
    long filas = 0;
    QString error;
    const bool ok = core::ExecuteSQLactionParams(
        SqlInsertar,
        {biblioteca, static_cast<long long>(core::vb::Val(numero)), FechaHora(), core::sesion().UsuarioActual,
         NumTitulos, numEjemp},
        filas, error);
    if (ok && filas >= 1) {
        mensaje.clear();
        elFOLIO = numero;
        return true;
    }
    mensaje = QStringLiteral("Error: no se pudo insertar el registro") + CRLF
              + QStringLiteral("[source]: frmListados function InsertarFolioenTablaFoliosEnvio") + CRLF
              + QStringLiteral("[vars]: Folio: ") + elFOLIO + CRLF + QStringLiteral("[vars]: SQL: ") + SqlInsertar
              + CRLF + error;
    return false;
}

// `grabado` turns true only after the commit; every earlier return leaves without confirming the
// transaction. On success `numero` is the short form, such as "0035", and `folio` the whole text;
// on failure both hold the same text.
ResultadoEnvio GenerarEnvio(long long biblioteca, long long idBibliotecaListado, const QStringList &numeros,
                            long long titulos, long long ejemplares)
{
    ResultadoEnvio r;
    core::Transaccion t(core::ConexionBD());
    QString error;
    // The lock has to come before the maximum is read: otherwise two sessions could both find 34
    // and both build folio 35.
    if (!t.Iniciada() || !core::BloquearNumeracion(QStringLiteral("analisis.enviosdpi"), 0, error)) {
        r.folio = FolioNoGenerado;
        r.numero = r.folio;
        // If the transaction did not start, the lock was never tried and `error` is still empty,
        // so the text comes from the transaction.
        r.mensaje = t.Iniciada() ? error : t.Error();
        return r;
    }
    long long anio = 0;
    QString mensaje;
    r.folio = generaFolioEnvio(biblioteca, anio, mensaje);
    if (!mensaje.isEmpty() || r.folio.isEmpty()) {
        r.folio = FolioNoGenerado;
        r.numero = r.folio;
        return r;
    }
    r.numero = r.folio;
    // The insert shortens its argument, hence the work on `numero`, which leaves `folio` whole.
    if (!InsertarFolioenTablaFoliosEnvio(r.numero, titulos, ejemplares, mensaje, biblioteca)) {
        r.mensaje = mensaje;
        return r;
    }
    long filas = 0;
    // The number is read back from the shortened text, "0035" as 35, so the task rows carry the
    // value just inserted. Copies are matched by `idBibliotecaListado`, which may differ from the
    // `biblioteca` used in the folio.
    if (!core::ExecuteSQLactionParams(SqlMarcar,
                                      {static_cast<long long>(core::vb::Val(r.numero)), FechaHora(),
                                       core::sesion().UsuarioActual, numeros, idBibliotecaListado},
                                      filas, error)) {
        r.numero = r.folio;
        r.mensaje = error;
        return r;
    }
    if (!t.Confirmar()) {
        r.numero = r.folio;
        r.mensaje = t.Error();
        return r;
    }
    r.grabado = true;
    // May be lower than the count of numbers passed: copies already shipped or of another library
    // do not match, and that does not stop the commit.
    r.marcados = filas;
    return r;
}

QString TextoEnvioConDetalles(const QString &numero)
{
    return QStringLiteral("El envio '") + numero + QStringLiteral("' se ha registrado en el sistema,") + CRLF
           + QStringLiteral("sin embargo se han detectado errores al cambiar el estatus de 'Envio' ") + CRLF
           + QStringLiteral("a los ejemplares correspondientes.");
}

// A result of 0 stands alike for a failed query, an unknown school and a school with no library.
long long BibliotecaDeEscuela(long long idescuela)
{
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT esc.idbiblioteca FROM catalogos.escuelas esc WHERE esc.idescuela=$1"), {idescuela});
    if (!rs.valido() || rs.RecordCount() < 1 || rs.EsNulo(0))
        return 0;
    return rs.Campo(0).toLongLong();
}

ConsultaCandidatos CandidatosPorAnalista(const QString &analista)
{
    return {SelectCandidatos
                + QStringLiteral("(edp.fechaenviodpi IS NULL AND origen like 'Q9%' AND edp.fecharegistroenfichadpi "
                                 "IS NOT NULL AND edp.idanalistaregistroenfichadpi=$1) ;"),
            {analista}};
}

namespace {
// `columna` becomes part of the SQL, so it must be a fixed column name; only `id` is bound. An id
// of 7 gives "=$1" with one parameter; 0 or less gives ">0" with none, which takes every positive
// value of the column.
ConsultaCandidatos PorColumna(const QString &columna, long long id)
{
    ConsultaCandidatos c;
    const QString condicion = id > 0 ? columna + QStringLiteral("=$1") : columna + QStringLiteral(">0");
    c.sql = SelectCandidatos + QStringLiteral("(") + condicion
            + QStringLiteral(" AND origen like 'Q9%' AND edp.fechaenviodpi IS NULL AND "
                             "edp.fecharegistroenfichadpi IS NOT NULL) ;");
    if (id > 0)
        c.parametros = {id};
    return c;
}
}  // namespace

ConsultaCandidatos CandidatosPorBiblioteca(long long id) { return PorColumna(QStringLiteral(" e.idbiblioteca"), id); }
ConsultaCandidatos CandidatosPorEscuela(long long id) { return PorColumna(QStringLiteral(" e.idescuela"), id); }

// Both days count in full: the end date is joined to 23:59:59, so the same day given twice covers
// that whole day. A start later than the end matches nothing.
ConsultaCandidatos CandidatosPorFecha(const QDate &desde, const QDate &hasta)
{
    return {SelectCandidatos
                + QStringLiteral("(edp.fechaenviodpi IS NULL AND origen like 'Q9%' AND edp.fecharegistroenfichadpi "
                                 "BETWEEN $1::timestamp AND ($2 || ' 23:59:59')::timestamp) ;"),
            {desde.toString(QStringLiteral("yyyy/MM/dd")), hasta.toString(QStringLiteral("yyyy/MM/dd"))}};
}

// Each alternative repeats the number condition, because AND binds tighter than OR and a branch
// without it would bring in other copies. The single parameter serves all four places. The
// 'Q8match' and 'Q8noAqui' branches do not ask for a registration date.
ConsultaCandidatos CandidatosPorNumero(const QString &numadqui)
{
    return {QStringLiteral(
                "SELECT e.no_adqui,e.idbiblioteca,edp.idenviodpi, e.idescuela FROM analisis.fichas f INNER JOIN "
                "analisis.ejemplares e ON f.idficha=e.idficha INNER JOIN analisis.ejemplaresdetallesdpi edp "
                "ON edp.idejemplar=e.idejemplar WHERE (no_adqui=$1 AND edp.fechaenviodpi IS NULL AND origen like "
                "'Q9%' AND edp.fecharegistroenfichadpi IS NOT NULL) OR (fecharecepciondpi IS NULL AND "
                "origen='Q8match' AND no_adqui=$1) OR (fechaenviodpi IS NULL AND origen='Q8match' AND no_adqui=$1) "
                "OR (fechaenviodpi IS NULL AND origen LIKE 'Q8noAqui%' AND tiposoldon='X' AND no_adqui=$1);"),
            {numadqui}};
}

// Compare the result with a number: -1 means the query failed, yet it would count as true in a
// plain condition.
int TieneRecepcion(const QString &numadqui)
{
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT numadqui FROM analisis.ejemplaresdetallesdpi WHERE numadqui=$1"), {numadqui});
    if (!rs.valido())
        return -1;
    return rs.RecordCount() > 0 ? 1 : 0;
}

// The outputs are written only when the result is true, from the first row found. An `idenvio` of
// 0 stands for a null shipment number.
bool CopiaDeLinea(const QString &linea, qint32 &idbiblioteca, qint32 &idenvio)
{
    core::Recordset rs = Consultar(
        QStringLiteral("SELECT f.ficha_no as Ficha_no,e.idbiblioteca,dpi.idenviodpi FROM analisis.fichas f INNER "
                       "JOIN analisis.ejemplares e ON f.idficha=e.idficha INNER JOIN "
                       "analisis.ejemplaresdetallesdpi dpi ON (dpi.numadqui=e.no_adqui AND "
                       "e.idejemplar=dpi.idejemplar) WHERE e.no_adqui = $1"),
        {linea});
    if (!rs.valido() || rs.RecordCount() < 1)
        return false;
    idbiblioteca = rs.Campo(1).toInt();
    idenvio = rs.EsNulo(2) ? 0 : rs.Campo(2).toInt();
    return true;
}

// `texto` only decides whether there is a proposal; the count goes on from `ultimo`, padded to its
// width. "0099" gives "0100", "99" grows to "100", and "AB12", not being all digits, counts as 0
// and gives "0001".
QString SiguienteNumero(const QString &texto, const QString &ultimo)
{
    static const QRegularExpression numero(QStringLiteral("^\\d+$"));
    if (!numero.match(texto.trimmed()).hasMatch())
        return {};
    const QString u = ultimo.trimmed();
    const long long valor = numero.match(u).hasMatch() ? u.toLongLong() : 0;
    return QStringLiteral("%1").arg(valor + 1, static_cast<int>(u.size()), 10, QChar('0'));
}

bool GuardarListaNumeros(const QString &ruta, const QStringList &numeros, QString &error)
{
    // QSaveFile writes aside and replaces the target only when committed, so a failed write leaves
    // an existing list as it was.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return false;
    }
    QByteArray datos;
    for (const QString &n : numeros)
        datos += core::AWindows1252(n) + "\r\n";
    if (f.write(datos) != datos.size() || !core::ConfirmarGuardado(f)) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool LeerListaNumeros(const QString &ruta, QStringList &lineas, QString &error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    const QString texto = core::DesdeWindows1252(f.readAll());
    // Splitting at the line feed alone accepts both kinds of line ending, since the trim below
    // removes the carriage return. Blank lines in the middle stay as empty entries.
    lineas = texto.split(QLatin1Char('\n'));
    // A last line break ends the last line; it does not start another.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    for (QString &l : lineas)
        l = l.trimmed();
    return true;
}

// Apostrophes inside a number are doubled, so O'1 becomes 'O''1'; NumerosDeListaCitada undoes
// this.
QString ListaCitada(const QStringList &numeros)
{
    QStringList citados;
    for (const QString &n : numeros)
        citados << QLatin1Char('\'') + QString(n).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return citados.join(QLatin1Char(','));
}

// `dentro` is true between apostrophes, where commas and blanks belong to the number. `hubo`
// records that the current item was quoted, so an empty quoted item still counts. The text 'A,1',
// B2 gives two numbers: A,1 and B2.
QStringList NumerosDeListaCitada(const QString &lista)
{
    QStringList numeros;
    QString actual;
    bool dentro = false;
    bool hubo = false;
    for (int i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        if (dentro) {
            if (c == QLatin1Char('\'')) {
                // A doubled apostrophe is one literal character; without the extra step the second
                // would be read as the closing one.
                if (i + 1 < lista.size() && lista.at(i + 1) == QLatin1Char('\'')) {
                    actual += c;
                    ++i;
                } else {
                    dentro = false;
                }
            } else {
                actual += c;
            }
        } else if (c == QLatin1Char('\'')) {
            dentro = true;
            hubo = true;
        } else if (c == QLatin1Char(',')) {
            numeros << (hubo ? actual : actual.trimmed());
            actual.clear();
            hubo = false;
        } else if (!c.isSpace()) {
            actual += c;
        }
    }
    // The last item has no comma after it and is added here. A trailing comma or an empty text
    // adds nothing.
    if (hubo || !actual.isEmpty())
        numeros << actual;
    return numeros;
}

}  // namespace q9::workflow
