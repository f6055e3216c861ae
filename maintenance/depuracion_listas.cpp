/*
 * Turns a purge list chosen as a .DEP or .TXT file into rows of the work table
 * analisis.zzdepura_acervo, and answers the queries made on that table. The Validar functions
 * judge a file and hand back the library or the numbers, while LeerDEP parses a saved rowset into
 * rows. CrearTablaDepuracionAcervo has to run before a fill, because the fills only insert. The
 * later queries read the table, and those that list copies or records join it to the catalogue as
 * it stands then. The table is shared by the whole database, so TomarDepuracion and
 * SoltarDepuracion let one session hold it through an advisory lock.
 */
#include "maintenance/depuracion_listas.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/codificacion.h"
#include "core/dialogos.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "maintenance/depuracion.h"
#include "maintenance/sesion_maintenance.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q9::maintenance {

using core::vb::CRLF;

namespace {

const QString LlenadoTabla = QStringLiteral("[Llenado de tabla temporal de depuracion del acervo]");

// A failure as the fills and checks report it: the routine, its number and description.
QString ErrorConNumero(const QString &rutina, const QString &numero, const QString &descripcion)
{
    return rutina + CRLF + numero + QStringLiteral(" / ") + descripcion;
}

// The same for a failed statement of the query routines.
QString ErrorDeSentencia(const QString &rutina, const QString &error)
{
    // The state is fetched at once and used twice, since a later statement could replace it with
    // its own.
    const QString numero = core::UltimoSQLSTATE();
    return ErrorConNumero(rutina, numero, core::DescripcionErrorSQL(error, numero));
}

// Serves both a file that cannot be read and a library part that is not a number, so the two show
// the same text with the path last.
QString ProblemasConArchivo(const QString &numero, const QString &descripcion, const QString &ruta)
{
    return QStringLiteral("Hay problemas con el archivo seleccionado.") + CRLF + QStringLiteral("       Error detectado: ")
           + numero + CRLF + QStringLiteral("       ") + descripcion + CRLF + ruta;
}

// Declared ahead because LeerParaVerificar calls it before its definition.
bool LeerArchivo(const QString &ruta, QByteArray &bytes, QString &numero, QString &descripcion);

// The checks read the whole file: one that cannot be read ends the check with its text.
bool LeerParaVerificar(const QString &ruta, QByteArray &bytes, VeredictoArchivo &v)
{
    QString numero, descripcion;
    if (LeerArchivo(ruta, bytes, numero, descripcion))
        return true;
    v.texto = ProblemasConArchivo(numero, descripcion, ruta);
    return false;
}

bool LeerArchivo(const QString &ruta, QByteArray &bytes, QString &numero, QString &descripcion)
{
    QFile f(core::NormalizarRuta(ruta));
    if (!f.open(QIODevice::ReadOnly)) {
        // The number shown is Qt's file error code, not the system's errno.
        numero = QString::number(static_cast<int>(f.error()));
        descripcion = f.errorString();
        return false;
    }
    bytes = f.readAll();
    // readAll has no way to report a failure and may return only part of the file, so the error
    // state is tested after it.
    if (f.error() != QFileDevice::NoError) {
        numero = QString::number(static_cast<int>(f.error()));
        descripcion = f.errorString();
        return false;
    }
    return true;
}

bool EsCaracterRechazado(QChar c)
{
    // The apostrophe belongs to the set, so a number accepted by LeerListaTXT never closes the
    // quotes that TextoListaNUMADQUIS puts round it.
    static const QString rechazados = QString::fromUtf8("'#\\¿?=:*,;{}[]¨´|°<>&()!¡");
    return rechazados.contains(c);
}

}  // namespace

// ------------------------------------------------------------------ .DEP name

bool ValidarArchivoDEP(const QString &queRuta, VeredictoArchivo &v, qint64 &idBiblioteca)
{
    // Judges the file by its name alone: the bytes are read just to prove that they can be, and
    // the rowset inside is left to LeerDEP. The verdict starts as not correct and pending, so each
    // early return needs to set only the text.
    core::RelojMientras reloj;
    v.correcto = false;
    v.color = ColorEstatusPendiente;

    QByteArray bytes;
    if (!LeerParaVerificar(queRuta, bytes, v))
        return false;

    const QString verifique =
        CRLF + QStringLiteral("Verifique que este archivo se haya generado con el Módulo de Inventarios o el Módulo de "
                              "Préstamos de QUIRVA9");
    // Adds the advice to the message and returns false, so that a failed test is a single return
    // statement.
    auto falla = [&](const QString &mensaje) {
        v.texto = mensaje + verifique;
        return false;
    };

    // The date part further down is cut by dropping the last four characters, which relies on this
    // test having passed.
    if (queRuta.right(4).toLower() != QLatin1String(".dep"))
        return falla(QStringLiteral("El archivo seleccionado no tiene la extensión característica .dep"));
    const QString nombre = core::NormalizarRuta(queRuta).section(QLatin1Char('/'), -1);
    if (nombre.size() <= 20)
        return falla(QStringLiteral("El archivo seleccionado no tiene un nombre correcto "
                                    "'depuracionBIB_###_yyyymmdd.dep'"));
    // The library lies between the first and the last underscore and the date after the last. In
    // "depuracionBIB_3_20240115.dep" these are at 13 and 15, which gives "3" and "20240115". A
    // single underscore makes both positions equal and is refused.
    const int primero = nombre.indexOf(QLatin1Char('_'));
    const int ultimo = nombre.lastIndexOf(QLatin1Char('_'));
    if (primero < 0 || ultimo <= primero)
        return falla(QStringLiteral("El archivo seleccionado no tiene un nombre correcto '_###_'"));
    const QString biblioteca = nombre.mid(primero + 1, ultimo - primero - 1);
    if (!(core::vb::Val(biblioteca) > 0))
        return falla(QStringLiteral("El archivo seleccionado no tiene un nombre correcto 'BIB-##'"));
    // The number part must be wholly a number: "12a" starts like one but is not.
    if (!core::vb::IsNumeric(biblioteca)) {
        v.texto = ProblemasConArchivo(QStringLiteral("13"), QStringLiteral("No coinciden los tipos"), queRuta);
        return false;
    }
    // Written before the date is examined, so the caller's value may have changed even when the
    // result is false; it counts only with a true result.
    idBiblioteca = core::vb::RedondeoBancario(core::vb::Val(biblioteca));

    const QString fecha = nombre.mid(ultimo + 1, nombre.size() - ultimo - 1 - 4);
    QString fechaMostrada;
    if (fecha.size() == 8) {
        // Taken as yyyymmdd without further test; shown as a long date when it is one.
        const QDate d(fecha.left(4).toInt(), fecha.mid(4, 2).toInt(), fecha.mid(6, 2).toInt());
        // A part that is no calendar date does not fail the file. "20241340" has no valid month or
        // day, so its pieces are shown as "40/13/2024".
        fechaMostrada = d.isValid() ? core::LocaleRegional().toString(d, QLocale::LongFormat)
                                    : fecha.mid(6, 2) + QLatin1Char('/') + fecha.mid(4, 2) + QLatin1Char('/')
                                          + fecha.left(4);
    } else if (core::vb::IsDate(fecha)) {
        // Eight characters are always taken by the branch above, so only a date written with
        // another length gets here, and it is shown as it stands.
        fechaMostrada = fecha;
    } else {
        return falla(QStringLiteral("El archivo seleccionado no tiene un nombre correcto '_yyyymmdd.dep'"));
    }

    v.correcto = true;
    v.color = ColorEstatusCorrecto;
    v.texto = QStringLiteral("El archivo es correcto!") + CRLF + CRLF
              + QStringLiteral("Contiene la informacion de depuracion de la Biblioteca '") + biblioteca
              + QLatin1Char('\'') + CRLF + QStringLiteral("fue generado el ") + fechaMostrada;
    return true;
}

// ------------------------------------------------------------------ .TXT list

QStringList LineasTXT(const QByteArray &bytes)
{
    // Carriage return ends a line, and a line feed right after it is swallowed. A line feed on its
    // own stays inside the line: "A\r\nB\nC" gives "A" and "B\nC".
    const QString texto = core::DesdeWindows1252(bytes);
    QStringList lineas;
    QString actual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r')) {
            lineas << actual;
            actual.clear();
            if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            actual += c;
        }
    }
    // The last line may lack its ending. When the text does end with a carriage return, nothing is
    // left here and no extra empty line is added.
    if (!actual.isEmpty())
        lineas << actual;
    return lineas;
}

LecturaTXT LeerListaTXT(const QByteArray &bytes)
{
    LecturaTXT r;
    // Points against the file, given only by lines of 20 characters or more; short lines never
    // raise it, whatever they contain.
    int sospecha = 0;
    for (const QString &cruda : LineasTXT(bytes)) {
        const QString linea = core::vb::Trim(cruda);
        ++r.leidas;
        // The length is taken after trimming, so blanks around a number do not count. 19
        // characters is the longest accepted, which fits the 20 of the work table's no_adqui.
        if (linea.size() < 20) {
            if (std::any_of(linea.begin(), linea.end(), EsCaracterRechazado))
                ++r.rechazadas;
            else
                r.aceptados << linea;
            continue;
        }
        ++r.rechazadas;
        // Long lines without digits are prose, not numbers: stop reading.
        if (linea.size() > 30)
            ++sospecha;
        // A line of over 30 characters without digits scores both points, one of 20 to 30 without
        // digits scores one. Two prose lines of 40 characters make 4 and stop the reading at the
        // second; a single one makes 2 and does not.
        if (!std::any_of(linea.begin(), linea.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            ++sospecha;
        if (sospecha > 2) {
            // The counts cover only the lines up to this one, and the numbers accepted before it
            // stay in the result, so callers must look at this flag first.
            r.sospechosa = true;
            return r;
        }
    }
    return r;
}

QString TextoListaNUMADQUIS(const QStringList &numeros)
{
    // A1 and B2 become 'A1','B2'; an empty list gives an empty text.
    QStringList citados;
    citados.reserve(numeros.size());
    for (const QString &n : numeros)
        citados << QLatin1Char('\'') + n + QLatin1Char('\'');
    return citados.join(QLatin1Char(','));
}

bool ValidarArchivoTXT(const QString &queRuta, VeredictoArchivo &v, QStringList &numeros)
{
    core::RelojMientras reloj;
    // Cleared first and filled only at the very end, so a refused file leaves the caller with no
    // numbers from it or from an earlier one.
    numeros.clear();
    v.correcto = false;
    QByteArray bytes;
    if (!LeerParaVerificar(queRuta, bytes, v))
        return false;
    const LecturaTXT l = LeerListaTXT(bytes);
    // Tested before the empty list, because a suspicious file may still have some accepted lines.
    if (l.sospechosa) {
        v.texto = QStringLiteral("Verique el contenido del archivo, parece que no incluye información de NumAdquis.");
        return false;
    }
    if (l.aceptados.isEmpty()) {
        v.texto = QStringLiteral("El archivo seleccionado incluye información incorrecta de NUMADQUIS,"
                                 "no pudo ser decodificado este archivo, necesita seleccionar otro o verificar que "
                                 "contenga una lista válida de números de adquisición.");
        return false;
    }
    v.correcto = true;
    v.color = ColorEstatusCorrecto;
    // Accepted over read: 100 lines with 2 rejected show "98/100", and the sentence on rejected
    // ones is added below.
    v.texto = QStringLiteral("El archivo es correcto!") + CRLF + CRLF
              + QStringLiteral("Contiene la información para descartar de ") + QString::number(l.aceptados.size())
              + QLatin1Char('/') + QString::number(l.leidas) + QStringLiteral(" numAdquis.");
    if (l.rechazadas > 0)
        v.texto += CRLF + QStringLiteral("Sin embargo se descartaron ") + QString::number(l.rechazadas)
                   + QStringLiteral(" numAdquis por contener caracteres inapropiados.");
    numeros = l.aceptados;
    return true;
}

// ------------------------------------------------------------------ .DEP rows

namespace {

// Elements are matched by namespace address and not by prefix, so a file may bind these namespaces
// to prefixes of its choice.
const QString EspacioFilas = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString EspacioFila = QStringLiteral("#RowsetSchema");

QString ErrorLecturaDEP(const QString &numero, const QString &razon)
{
    return QStringLiteral("Ocurrió un error al leer el archivo .DEP") + CRLF + QStringLiteral("Error: ") + numero + CRLF
           + razon;
}

// The whole trimmed text must be an integer that fits 64 bits: " 12 " passes, while "12.0", an
// empty text and an absent attribute do not.
bool EnteroDEP(const QVariant &v, qint64 &n)
{
    if (!v.isValid())
        return false;
    bool ok = false;
    n = v.toString().trimmed().toLongLong(&ok);
    return ok;
}

// The six fields of a row as the work table takes them; false when one is unfit.
bool FilaSana(const QList<QVariant> &campos, FilaDEP &f)
{
    // The positions are the contract with LeerDEP: 0 inventory, 1 library, 2 copy, 3 no_adqui, 4
    // record, 5 record number. The five integers are mandatory.
    if (!EnteroDEP(campos.value(0), f.idinventario) || !EnteroDEP(campos.value(1), f.idbiblioteca)
        || !EnteroDEP(campos.value(2), f.idejemplar) || !EnteroDEP(campos.value(4), f.idficha)
        || !EnteroDEP(campos.value(5), f.ficha_no))
        return false;
    f.no_adqui = campos.value(3);
    // no_adqui alone may be Null. The limit is that of the varchar(20) column: one longer value
    // would make the server refuse the whole block it travels in.
    return !f.no_adqui.isValid() || f.no_adqui.toString().size() <= 20;
}

}  // namespace

bool LeerDEP(const QByteArray &bytes, ArchivoDEP &dep, QString &error)
{
    // Works in two passes: the stream is read to its end, collecting field names and raw row
    // attributes, and only then are the rows turned into values. A bad row is counted and dropped,
    // whereas bad XML fails the file.
    dep = ArchivoDEP();
    error.clear();
    QXmlStreamReader x(bytes);
    // Fields by their number (file order where a field has none), then the rows' values.
    QMap<qint64, QString> porNumero;
    QStringList sinNumero;
    QList<QXmlStreamAttributes> filas;
    bool esConjunto = false;
    // Depth of open data elements; a row element counts only while it is above zero.
    int enDatos = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::DTD) {
            // No entity of a list file is expanded.
            error = ErrorLecturaDEP(QStringLiteral("1001"), QStringLiteral("El archivo declara un DTD"));
            return false;
        }
        if (t == QXmlStreamReader::StartElement) {
            const QStringView nombre = x.name();
            if (nombre == QLatin1String("AttributeType")) {
                const QString campo = x.attributes().value(QLatin1String("name")).toString();
                bool ok = false;
                const qint64 n = x.attributes().value(EspacioFilas, QLatin1String("number")).toLongLong(&ok);
                // A field whose number is absent, unreadable or already taken goes to the second
                // list, so it does not overwrite the first holder of that number.
                if (ok && !porNumero.contains(n))
                    porNumero.insert(n, campo);
                else
                    sinNumero << campo;
            } else if (x.namespaceUri() == EspacioFilas && nombre == QLatin1String("data")) {
                esConjunto = true;
                ++enDatos;
            } else if (enDatos > 0 && x.namespaceUri() == EspacioFila && nombre == QLatin1String("row")) {
                filas << x.attributes();
            }
        } else if (t == QXmlStreamReader::EndElement && x.namespaceUri() == EspacioFilas
                   && x.name() == QLatin1String("data")) {
            --enDatos;
        }
    }
    // The loop also ends on malformed or cut-off XML, so rows gathered before the error must not
    // be taken as a complete list.
    if (x.hasError()) {
        error = ErrorLecturaDEP(QString::number(static_cast<int>(x.error())),
                                x.errorString() + QStringLiteral(" (línea ") + QString::number(x.lineNumber())
                                    + QStringLiteral(", columna ") + QString::number(x.columnNumber())
                                    + QLatin1Char(')'));
        return false;
    }
    // Well-formed XML of another kind ends here. A rowset without rows passes with a total of 0,
    // and LlenarTablaDepuracionDEP is what refuses it.
    if (!esConjunto) {
        error = ErrorLecturaDEP(QStringLiteral("1002"),
                                QStringLiteral("El archivo no contiene un conjunto de registros guardado en XML"));
        return false;
    }
    // The map yields its values by ascending number, so fields declared as 2, 1 and one without
    // number come out as 1, 2 and then the unnumbered one.
    QStringList campos = porNumero.values();
    campos += sinNumero;
    for (const QXmlStreamAttributes &a : filas) {
        QList<QVariant> valores;
        // Only the first six fields are read. With fewer than six, value(i) gives an empty name
        // and so a Null, and since the sixth is mandatory every row is then dropped.
        for (int i = 0; i < 6; ++i) {
            // An absent attribute is Null.
            const QString campo = campos.value(i);
            valores << (!campo.isEmpty() && a.hasAttribute(campo) ? QVariant(a.value(campo).toString()) : QVariant());
        }
        ++dep.total;
        FilaDEP f;
        if (FilaSana(valores, f))
            dep.filas << f;
        else
            ++dep.descartados;
    }
    return true;
}

bool AbrirArchivoDEP(const QString &ruta, ArchivoDEP &dep, QString &error)
{
    QByteArray bytes;
    QString numero, descripcion;
    // Emptied here too, because a file that cannot be read never reaches LeerDEP, which does its
    // own clearing.
    dep = ArchivoDEP();
    if (!LeerArchivo(ruta, bytes, numero, descripcion)) {
        error = ErrorLecturaDEP(numero, descripcion);
        return false;
    }
    return LeerDEP(bytes, dep, error);
}

// ------------------------------------------------------------------ work table

bool CrearTablaDepuracionAcervo(QString &error)
{
    error.clear();
    // Older databases may lack the table.
    const QString sql = core::ExisteColumna(QStringLiteral("analisis"), QStringLiteral("zzdepura_acervo"), QString())
                            ? QStringLiteral("DELETE FROM analisis.zzdepura_acervo;")
                            : QStringLiteral("CREATE TABLE analisis.zzdepura_acervo ( "
                                             "idinventario bigint, idbiblioteca bigint, idejemplar bigint, no_adqui "
                                             "character varying(20),"
                                             "idficha bigint,ficha_no bigint,esdescarte boolean DEFAULT false);");
    // Either statement leaves an empty table. Without it the rows of an earlier list would stay
    // and be purged along with the new ones.
    long filas = 0;
    return core::ExecuteSQLaction(sql, filas, error);
}

bool LlenarTablaDepuracionDEP(const ArchivoDEP &dep, const AvanceCarga &avance, QString &error)
{
    core::RelojMientras reloj;
    error.clear();
    // Reached also when the file had rows but LeerDEP dropped them all.
    if (dep.filas.isEmpty()) {
        error = LlenadoTabla + CRLF + QStringLiteral("-- sin datos -- a recuperar");
        return false;
    }
    const int total = static_cast<int>(dep.filas.size());
    // The total has one step more than the rows, so that the start already shows as 1. For 2500
    // rows the calls are 1, 1001, 2001 and 2501 of 2501.
    if (avance)
        avance(1, total + 1);
    // Bound as arrays, a block of rows per statement, all in one transaction.
    constexpr int Bloque = 1000;
    core::Transaccion t(core::ConexionBD());
    for (int inicio = 0; inicio < total; inicio += Bloque) {
        QVariantList c0, c1, c2, c3, c4, c5;
        const int fin = std::min(total, inicio + Bloque);
        for (int i = inicio; i < fin; ++i) {
            const FilaDEP &f = dep.filas.at(i);
            c0 << f.idinventario;
            c1 << f.idbiblioteca;
            c2 << f.idejemplar;
            c3 << f.no_adqui;
            c4 << f.idficha;
            c5 << f.ficha_no;
        }
        long filas = 0;
        QString e;
        // The arrays have equal length and unnest pairs them by position, so a block needs six
        // parameters whatever its size. esdescarte is not named and takes the column's default.
        if (!core::ExecuteSQLactionParams(
                QStringLiteral("INSERT INTO analisis.zzdepura_acervo "
                               "(idinventario,idbiblioteca,idejemplar,no_adqui,idficha,ficha_no) "
                               "SELECT * FROM unnest($1::bigint[],$2::bigint[],$3::bigint[],$4::text[],$5::bigint[],"
                               "$6::bigint[])"),
                {c0, c1, c2, c3, c4, c5}, filas, e)) {
            error = ErrorDeSentencia(LlenadoTabla, e);
            return false;
        }
        if (avance)
            avance(fin + 1, total + 1);
    }
    // The progress has already reached its total, but the load succeeds only if this commit does.
    if (!t.Confirmar()) {
        error = ErrorConNumero(LlenadoTabla, core::UltimoSQLSTATE(), t.Error());
        return false;
    }
    return true;
}

namespace {

// Appends the numbers to the not-found list; the file is opened without following a link.
bool EscribirNoEncontrados(const QString &ruta, const QStringList &numeros, QString &numero, QString &descripcion)
{
    // Takes the error code as an argument so that a caller can save errno before another call
    // changes it.
    auto fallo = [&](int e) {
        numero = QString::number(e);
        descripcion = QString::fromLocal8Bit(std::strerror(e));
        return false;
    };
    const QByteArray nombre = QFile::encodeName(ruta);
    // Nor does it wait on a pipe put in its place: only a plain file is written.
    const int fd =
        ::open(nombre.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return fallo(errno);
    struct stat st {};
    // A pipe with a reader opens without error, so the kind of file is checked on the descriptor
    // itself, not on the path, which could point elsewhere by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fallo(EINVAL);
    }
    QByteArray datos;
    for (const QString &n : numeros)
        datos += core::AWindows1252(n) + "\r\n";
    // write may take only part of the data, so the loop goes on from what was done. An interrupted
    // call is repeated.
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t w = ::write(fd, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // Saved before close, which may set errno itself. A write of zero bytes sets none and
            // would repeat for ever, so it counts as an input/output error.
            const int e = w < 0 ? errno : EIO;
            ::close(fd);
            return fallo(e);
        }
        hecho += w;
    }
    // Some file systems report a failed write only on closing.
    if (::close(fd) != 0)
        return fallo(errno);
    return true;
}

}  // namespace

bool LlenarTablaDepuracionTXT(const QStringList &numeros, const AvanceCarga &avance, QString &error,
                              qint64 idBiblioteca, QString *rutaNoEncontrados)
{
    core::RelojMientras reloj;
    error.clear();
    const QString imprevisto = QStringLiteral("[Llenado de tabla temporal de depuracion del acervo - rsxTXT ]");
    if (numeros.isEmpty()) {
        error = LlenadoTabla + CRLF + QStringLiteral("-- la listaNUMADQUI estaba vacia -- ");
        return false;
    }
    const auto &s = sesionMaintenance();
    const bool sede = EsSedeCentral();
    // The rows are marked as discards except in one case: the home site with file type 2 and
    // action 0. The mark is the same for the whole list.
    const bool descarte = !(sede && s.TipoArchivoDepuracion == 2 && s.AccionDepuracion == 0);
    // The rows come from the copies and not from the list, so a number listed twice loads its copy
    // once, and one held by several copies loads each of them. idinventario is -1, as no inventory
    // is involved, and idejemplar is 0 for a copy without a detail row.
    QString sql = QStringLiteral(
        "INSERT INTO analisis.zzdepura_acervo "
        "(idinventario,idbiblioteca,idejemplar,no_adqui,idficha,ficha_no,esdescarte) "
        "SELECT -1, e.idbiblioteca, COALESCE(d.idejemplar,0), e.no_adqui, e.idficha, e.ficha_no, $2::boolean "
        "FROM analisis.ejemplares e LEFT JOIN analisis.ejemplaresdetallesdpi d ON e.no_adqui=d.numadqui AND "
        "e.idejemplar = d.idejemplar "
        "WHERE e.no_adqui = ANY($1::text[])");
    QVariantList params{numeros, descarte};
    if (sede)
        sql += QStringLiteral(" AND (accesible<16)");
    // Library 0 or below means all libraries. $3 exists only in this branch, so its value must be
    // appended right after the first two.
    if (idBiblioteca >= 1) {
        sql += QStringLiteral(" AND (e.idbiblioteca=$3)");
        params << idBiblioteca;
    }
    if (avance)
        avance(1, 2);
    long filas = 0;
    QString e;
    if (!core::ExecuteSQLactionParams(sql, params, filas, e)) {
        error = ErrorDeSentencia(imprevisto, e);
        return false;
    }
    if (avance)
        avance(2, 2);
    // Loading nothing is a failure, but the run goes on so that the user still gets the list of
    // numbers not found.
    const bool cargados = filas > 0;
    if (!cargados)
        error = LlenadoTabla + CRLF + QStringLiteral("-- elRSx TXT no recupero registros -- ");

    long cuenta = 0;
    // Compares with what was loaded, so a number whose copy exists but was left out by the library
    // or accesible condition is reported as well. The ordinality keeps the list's order, and a
    // missing number listed twice appears twice.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT t.n FROM unnest($1::text[]) WITH ORDINALITY AS t(n, i) "
                       "LEFT JOIN analisis.zzdepura_acervo z ON t.n=z.no_adqui WHERE z.no_adqui IS NULL ORDER BY t.i"),
        {numeros}, cuenta, e);
    if (!rs.valido()) {
        error = ErrorDeSentencia(imprevisto, e);
        return false;
    }
    QStringList faltan;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        faltan << rs.Texto(0);

    QString carpetaError;
    const QString carpeta = core::CarpetaDatosUsuario(&carpetaError);
    if (carpeta.isEmpty()) {
        error = ErrorConNumero(imprevisto, QStringLiteral("75"), carpetaError);
        return false;
    }
    // The name changes every second; a second run within the same second appends to the same file.
    const QString ruta = carpeta + QStringLiteral("/NumAquisNoEncontrados_")
                         + core::dialogos().Ahora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
    QString numero, descripcion;
    // Called even when nothing is missing, which leaves an empty file; the message and the opening
    // on the desktop are what depend on there being numbers.
    if (!EscribirNoEncontrados(ruta, faltan, numero, descripcion)) {
        error = ErrorConNumero(imprevisto, numero, descripcion);
        return false;
    }
    if (rutaNoEncontrados)
        *rutaNoEncontrados = ruta;
    if (!faltan.isEmpty()) {
        const QString n = QString::number(faltan.size());
        core::dialogos().Mensaje(QStringLiteral("No se se localizaron ") + n + QStringLiteral(" número(s) de adquisición ")
                                     + CRLF + QStringLiteral("Han sido guardados en la siguiente ruta ") + CRLF + ruta,
                                 core::Botones::Aceptar, core::Icono::Critico,
                                 QStringLiteral("No se localizaron ") + n + QStringLiteral(" ejemplares"));
        core::dialogos().AbrirConEscritorio(ruta);
    }
    return cargados;
}

// ------------------------------------------------------------------ step queries

core::Recordset ConsultaEjemplaresDepuracion(long &cuenta, QString &error)
{
    // Copies are matched by no_adqui and library, not by the stored idejemplar. The inner join to
    // the copies drops those that no longer exist, so running it again after a purge shows what
    // remains.
    QString sql = QStringLiteral(
        "SELECT e.idejemplar,e.idficha,d.idinventario,f.ficha_no,f.titulo,f.autor,f.clasificacion,"
        "    t.nombre as tipomat,e.idbiblioteca,e.no_adqui,e.volumen,e.ejemplar,e.tomo,e.idcoleccion,d.esdescarte "
        "FROM analisis.zzdepura_acervo d INNER JOIN analisis.ejemplares e ON e.no_adqui=d.no_adqui "
        "    INNER JOIN analisis.fichas f ON f.idficha=e.idficha "
        "    INNER JOIN catalogos.tiposmateriales t on t.idtipomaterial=f.idtipomaterial "
        "WHERE e.no_adqui=d.no_adqui AND e.idbiblioteca=d.idbiblioteca  ");
    if (EsSedeCentral())
        sql += QStringLiteral(" AND e.accesible<16 ");
    // Ordered by column position: record number, volume, copy and idejemplar. Inserting or moving
    // a column in the SELECT changes the sort.
    sql += QStringLiteral(" ORDER BY 4 ASC,11 ASC,12 ASC,1 ASC;");
    return core::ExecuteSQLrs(sql, cuenta, error);
}

core::Recordset CargaRSdepuracionAcervo(long &cuenta, QString &error)
{
    error.clear();
    QString e;
    core::Recordset rs = ConsultaEjemplaresDepuracion(cuenta, e);
    if (!e.isEmpty()) {
        error = QStringLiteral("[CargaRSdepuracionAcervo] - no se cargaron los datos - error ") + CRLF + e;
        return {};
    }
    // An empty result also comes back as an error text with an empty recordset, so callers can
    // tell the outcome from `error` alone.
    if (rs.RecordCount() == 0) {
        error = QStringLiteral("No se encontraron registros con la información del archivo de depuración");
        return {};
    }
    rs.MoveFirst();
    return rs;
}

namespace {

// The records of a library named by the work table that have no copy left. It starts from
// the work table, so its cost follows the list, not the catalogue.
const QString FichasSinEjemplares = QStringLiteral(
    "FROM (SELECT DISTINCT dep.idficha FROM analisis.zzdepura_acervo dep) zz "
    "INNER JOIN analisis.fichas sine ON sine.idficha=zz.idficha "
    "INNER JOIN catalogos.tiposmateriales tpm ON sine.idtipomaterial=tpm.idtipomaterial "
    "WHERE sine.idbiblioteca=$1 "
    "AND NOT EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.idficha=sine.idficha)");

}  // namespace

core::Recordset ConsultaFichasSinEjemplares(qint64 idBiblioteca, QString &error)
{
    long cuenta = 0;
    return core::ExecuteSQLrsParams(
        QStringLiteral("SELECT sine.idficha,sine.idbiblioteca,sine.ficha_no,sine.titulo,sine.autor,sine.clasificacion,"
                       "sine.editorial,sine.isbn,sine.tipoficha,sine.idtipomaterial,tpm.nombre as tipomat ")
            + FichasSinEjemplares + QStringLiteral(" ORDER BY 2,1"),
        {idBiblioteca}, cuenta, error);
}

qint64 NumFichasSINejemp(qint64 idBiblioteca, QString &strError)
{
    strError.clear();
    long cuenta = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrsParams(QStringLiteral("SELECT count(*) ") + FichasSinEjemplares,
                                                  {idBiblioteca}, cuenta, e);
    if (!rs.valido() || rs.Eof()) {
        strError = QStringLiteral("Ocurrió un error al calcular [private function NumFichasSINejemp]") + CRLF + e;
        // -1 marks the failure, as 0 is a valid count.
        return -1;
    }
    return rs.Campo(0).toLongLong();
}

bool ContarDepuracion(bool cruzado, qint64 idInventario, qint64 idBiblioteca, ConteoDepuracion &conteo,
                      QString &error)
{
    // The plain form counts the work table's rows as loaded; the crossed one counts only those
    // whose copy is still in the catalogue with the same idejemplar and no_adqui. Copies of
    // records 7, 7 and 9 give 2 records and 3 copies.
    const QString sql =
        cruzado
            ? QStringLiteral(
                  "SELECT count(idficha) as fichas, sum(nejemp)::bigint as tejemp FROM (SELECT dzz.idficha, "
                  "count(dzz.no_adqui) as nejemp "
                  " FROM (SELECT e.idficha,e.no_adqui FROM analisis.zzdepura_acervo d INNER JOIN analisis.ejemplares e "
                  " ON e.idejemplar=d.idejemplar INNER JOIN analisis.fichas f ON f.idficha=e.idficha "
                  " INNER JOIN catalogos.tiposmateriales t on t.idtipomaterial=f.idtipomaterial WHERE "
                  "e.no_adqui=d.no_adqui "
                  " AND d.idinventario=$1 AND d.idbiblioteca=$2) as dzz GROUP BY dzz.idficha ORDER BY 1 ASC) as datos;")
            : QStringLiteral("SELECT count(idficha) as fichas, sum(nejemp)::bigint as tejemp FROM "
                             " (SELECT idficha, count(no_adqui) as nejemp FROM analisis.zzdepura_acervo "
                             " WHERE idinventario = $1 AND idbiblioteca = $2 GROUP BY idficha ORDER BY 1 ASC) as "
                             "datos;");
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, {idInventario, idBiblioteca}, cuenta, error);
    if (!rs.valido() || rs.Eof())
        return false;
    conteo.fichas = rs.Campo(0).toLongLong();
    // With no matching rows the sum is Null while the record count is 0, so the value is passed on
    // without converting it.
    conteo.ejemplares = rs.Campo(1);
    return true;
}

bool BibliotecaDeTablaDepuracion(qint64 &idBiblioteca, QString &error)
{
    long cuenta = 0;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT DISTINCT idbiblioteca FROM analisis.zzdepura_acervo;"), cuenta, error);
    if (!rs.valido())
        return false;
    // An empty table is a success with -1; false is kept for a failed query.
    idBiblioteca = rs.Eof() ? -1 : rs.Campo(0).toLongLong();
    return true;
}

// ------------------------------------------------------------------ one station at a time

namespace {
// The server process of the session that holds the purge (0: none). Session locks stack,
// so it is taken once; a connection opened again has lost it.
qint64 g_procesoConDepuracion = 0;
// Template for taking and releasing: both must hash the same text, or the release would miss the
// lock that was taken.
const QString LlaveDepuracion = QStringLiteral("%1(hashtextextended('analisis.zzdepura_acervo', 0))");

qint64 ProcesoDeSesion()
{
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(QStringLiteral("SELECT pg_backend_pid()"), cuenta, error);
    // 0 stands for a failed query, which is why callers rule out a stored 0 before comparing.
    return rs.valido() && !rs.Eof() ? rs.Campo(0).toLongLong() : 0;
}
}  // namespace

bool TomarDepuracion(bool &ocupada, QString &error)
{
    ocupada = false;
    error.clear();
    // A matching process means that the lock is still held. Taking it again would stack it, and
    // the single unlock in SoltarDepuracion would then not free it.
    if (g_procesoConDepuracion != 0 && g_procesoConDepuracion == ProcesoDeSesion())
        return true;
    g_procesoConDepuracion = 0;
    long cuenta = 0;
    // The process number and the lock are asked for in one statement, so both surely belong to the
    // same session. The try form returns at once instead of waiting for the other station.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT pg_backend_pid(), ") + LlaveDepuracion.arg(QStringLiteral("pg_try_advisory_lock")), cuenta,
        error);
    if (!rs.valido() || rs.Eof())
        return false;
    if (rs.Campo(1).toInt() != 1) {
        // Tells a purge held by another session from a failed query: both return false, but only
        // the former sets this flag.
        ocupada = true;
        return false;
    }
    g_procesoConDepuracion = rs.Campo(0).toLongLong();
    return true;
}

void SoltarDepuracion()
{
    if (g_procesoConDepuracion == 0)
        return;
    const bool misma = g_procesoConDepuracion == ProcesoDeSesion();
    // Forgotten before the unlock is tried, so a later TomarDepuracion asks the server again
    // whatever happens below.
    g_procesoConDepuracion = 0;
    // The server freed the lock when the old session ended, so there is nothing for this one to
    // release.
    if (!misma)
        return;
    long cuenta = 0;
    QString error;
    core::ExecuteSQLrs(QStringLiteral("SELECT ") + LlaveDepuracion.arg(QStringLiteral("pg_advisory_unlock")), cuenta,
                       error);
}

}  // namespace q9::maintenance
