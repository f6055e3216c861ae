/*
 * Turns the copies list of an imported record into stored copies, one at a time.
 * DecodificayGrabaEjempQRV splits the list, decodes each piece into the shared EjemplarImportacion
 * record, takes the locks, asks whether the number is free and then lets AgregaEjemplarImportado
 * write the rows. The locks must come before the checks, because their answer holds only while no
 * other station can save the same number. Each copy has its own savepoint, so a refused one is
 * undone alone and the loop goes on. Refusals travel as text through Omitidos, which feeds the
 * caller's text and the optional list.
 */
#include "copies/ejemplares_qrv.h"

#include "copies/consultas_ejemplares.h"
#include "copies/sesion_copias.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/holdings.h"

#include <limits>
#include <optional>

namespace q9::copies {

namespace {

using core::vb::CRLF;

core::Conexion &cn() { return core::ConexionBD(); }

// One save of an accession number at a time, on every station (the copies window takes
// the same lock).
const QString EspacioNumAdqui = QStringLiteral("analisis.ejemplaresdetallesdpi.numadqui");
// Goes to the origen column of the task row on the insert and on the update alike, so a row taken
// over from another library ends up with it too.
const QString Origen = QStringLiteral("Q9ImpQRV");
// In Qt "hh" without an AM/PM marker is the 24-hour clock; the batch and task row statements cast
// this text with ::timestamp.
const QString FormatoFecha = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString FalloInsercion = QStringLiteral("No se pudo actualizar el ejemplar, porque ocurrió un error:");
const QString FalloDecodificacion = QStringLiteral("[DecodificayGrabaEjempQRV]");
// Compared with QString::size() of the untrimmed field: 20 characters pass, 21 are refused, and
// surrounding spaces count.
const int LargoMaximoNumAdqui = 20;

QString Login() { return core::sesion().UsuarioActual; }

// The number a field begins with (0 when none), when it fits the range.
std::optional<qint32> Numero(const QString &campo, qint32 minimo, qint32 maximo)
{
    // A half is rounded to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. The range is
    // tested on the 64-bit value before narrowing: "40000" asked as a 16-bit number gives nullopt,
    // not a wrapped negative.
    const long long v = core::vb::RedondeoBancario(core::vb::Val(campo));
    if (v < minimo || v > maximo)
        return std::nullopt;
    return static_cast<qint32>(v);
}

// The 16-bit range held in a qint32; a caller's later cast to qint16 therefore cannot lose
// anything.
std::optional<qint32> Corto(const QString &campo) { return Numero(campo, -32768, 32767); }
std::optional<qint32> Largo(const QString &campo)
{
    return Numero(campo, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

// Ends in CRLF because Omitidos appends lines to the text without adding a separator of its own.
QString Renglon(const QString &num, const QString &causa)
{
    return QStringLiteral("error: El NumAdqui '") + num + QStringLiteral("' ") + causa + CRLF;
}

// The line of a copy that could not be stored, naming it.
QString RenglonFallo(const QString &num, const QString &causa)
{
    return QStringLiteral("error: No se pudo agregar el ejemplar '") + num + QStringLiteral("', error inesperado: ")
           + CRLF + causa + CRLF;
}

// Gathers the copies left out: each with its line of texto, or a reason of its own.
class Omitidos {
public:
    // Both targets belong to the caller and must outlive the object. The list may be null, and
    // then only the text is gathered.
    Omitidos(QString &texto, QList<EjemplarNoGrabado> *lista) : m_texto(texto), m_lista(lista) {}
    // A line of texto that leaves the copy out.
    void Linea(const QString &num, const QString &linea)
    {
        m_texto += linea;
        Nombrar(num, linea);
    }
    // A copy left out without a line of texto.
    void Nombrar(const QString &num, const QString &motivo)
    {
        if (!m_lista)
            return;
        // Folds a reason of several lines into one: trimming drops the "\r" that splitting on "\n"
        // leaves, and blank pieces are skipped. "a\r\nb\r\n" becomes "a -- b".
        QStringList partes;
        for (const QString &p : motivo.split(QLatin1Char('\n')))
            if (const QString t = p.trimmed(); !t.isEmpty())
                partes << t;
        m_lista->append({num, partes.join(QStringLiteral(" -- "))});
    }

private:
    QString &m_texto;
    QList<EjemplarNoGrabado> *m_lista;
};

// What decoding a copy tells besides the copy record: its date text, and the line that
// refuses it (empty when it can be taken).
struct CopiaDecodificada {
    // After an accepted decoding, empty means that the copy's own date is not to be used, and
    // AgregaEjemplarImportado takes the clock's time.
    QString fecha;
    QString rechazo;
};

// Needs at least 6 fields, which the caller has tested. Field 0 is the number, 2 to 4 the numeric
// part; with 6 or 7 fields the date is field 5, with 8 or more field 5 is the school, 6 the
// accessibility code and 7 the date. The only database access is the school look-up.
CopiaDecodificada Decodificar(const QStringList &campos, const records::DatosFicha &ficha, bool conservarDatos,
                              MetadataEjemplar &e)
{
    CopiaDecodificada c;
    const qsizetype n = campos.size();
    // One record serves all the copies of the list, so it is reset first; otherwise an analyst
    // read from the previous copy would stay in a copy that brings none.
    InicializaEjemplar(e);
    e.no_adqui = campos.at(0);
    e.idbiblioteca = ficha.idbiblioteca;
    e.idtipomaterial = ficha.idtipomaterial;
    bool cabe = true;
    if (ficha.idtipomaterial == 15) {
        // Our export writes a serial copy's number, volume and year in fields 2 to 4.
        const auto num = Largo(campos.at(2));
        const auto vol = Largo(campos.at(3));
        const auto anio = Corto(campos.at(4));
        // Tests whether the optionals hold a value, not the value itself: a 0 is accepted and only
        // a number out of range clears the flag.
        cabe = num && vol && anio;
        if (cabe) {
            e.revnum = *num;
            e.revvol = *vol;
            e.revanio = static_cast<qint16>(*anio);
        }
    } else {
        const auto tomo = Corto(campos.at(2));
        const auto volumen = Largo(campos.at(3));
        const auto ejemplar = Corto(campos.at(4));
        cabe = tomo && volumen && ejemplar;
        if (cabe) {
            e.tomo = static_cast<qint16>(*tomo);
            // Kept as text but passed through a number first, so "0005" is stored as "5" and a
            // text that begins with no number, such as "IV", as "0".
            e.volumen = QString::number(*volumen);
            e.ejemplar = static_cast<qint16>(*ejemplar);
        }
    }
    // Stays 0 for the short layout, which carries no school; the test below then falls back to
    // EscuelaImportacion.
    qint32 escuela = 0;
    if (n >= 8) {
        const auto accesible = Corto(campos.at(6));
        const auto idescuela = Largo(campos.at(5));
        cabe = cabe && accesible && idescuela;
        if (cabe) {
            e.accesible = static_cast<qint16>(*accesible);
            escuela = *idescuela;
        }
        c.fecha = campos.at(7);
        // "date{analyst" in field 7, closed by "}" at the end of field 9.
        const qsizetype llave = c.fecha.indexOf(QLatin1Char('{'));
        // With 10 fields or more, "2020-01-05{ANA" in field 7 gives the analyst "ANA" and the date
        // "2020-01-05". At most 10 characters after the brace are taken. With 8 or 9 fields the
        // text is left whole.
        if (n >= 10 && llave >= 0) {
            e.analista = c.fecha.mid(llave + 1, 10).trimmed();
            c.fecha = c.fecha.left(llave);
        }
    } else {
        c.fecha = campos.at(5);
    }
    // Tested once after both groups of numbers, so several bad values still give a single line.
    // The record is then only partly filled and must not be stored.
    if (!cabe) {
        c.rechazo = Renglon(e.no_adqui, QStringLiteral("trae un valor numérico fuera de intervalo, no será importado"));
        return c;
    }
    // The order of the conditions avoids a query when the copy's data are not kept or the school
    // is 0 or below.
    e.idescuela = (conservarDatos && escuela > 0 && ExisteEnCatalogo(escuela, QStringLiteral("E")))
                      ? escuela
                      : EscuelaImportacion();
    if (!conservarDatos || !core::vb::IsDate(c.fecha))
        c.fecha.clear();
    return c;
}

// Why the number cannot be imported into the library (a text line), or empty. `error`
// is set when a check could not be made.
QString Rechazo(const QString &num, qint32 idbiblioteca, QString &error, bool &omitir)
{
    // There are three kinds of refusal: `error` set, `omitir` true, or a text returned. The caller
    // has to test them in that order, since the first two return an empty text, which alone would
    // read as accepted.
    omitir = false;
    // A task row of the number in the library, or the number still in acquisitions for it.
    const std::pair<QString, QString> previos[] = {
        {QStringLiteral("SELECT idejemplar FROM analisis.ejemplaresdetallesdpi WHERE numadqui=$1 AND idbiblioteca=$2 "
                        "AND idejemplar IS NOT NULL LIMIT 1"),
         QStringLiteral("ya existe en la base de datos, no será importado")},
        {QStringLiteral("SELECT idejemplar FROM adquis.ejemplaresdetalle e INNER JOIN adquis.solicitudes s ON "
                        "s.idsolicitud=e.idsolicitud WHERE e.numadqui=$1 AND s.idbiblioteca=$2 AND idejemplar IS NOT "
                        "NULL LIMIT 1"),
         QStringLiteral("ya está en proceso de ADQUIS, no será importado")},
    };
    core::Conexion::Resultado r;
    // The first statement that finds a row decides the text, so a number present in both places is
    // reported as already in the database, not as in acquisitions.
    for (const auto &[sql, causa] : previos) {
        r = cn().Ejecutar(sql, {num, idbiblioteca});
        if (!r.ok) {
            error = r.mensaje;
            return {};
        }
        if (!r.rs.Eof())
            return Renglon(num, causa);
    }
    r = cn().Ejecutar(QStringLiteral("SELECT prestamo.checa_ejemplar2($1, $2)"), {num, idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return {};
    }
    // No status from the loans module: the copy is left out without a line.
    if (r.rs.Eof() || r.rs.EsNulo(0)) {
        omitir = true;
        return {};
    }
    // Only the exact status NO_EXISTE lets the number through; any other text counts as a repeated
    // copy.
    if (r.rs.Texto(0) != QLatin1String("NO_EXISTE"))
        return QStringLiteral("error: Ejemplar repetido - El NumAdqui '") + num
               + QStringLiteral("' ya se encuentra registrado en la base de datos") + CRLF;
    return {};
}

// The locks of one copy, in one round trip: the lock of copy ids first, then the number's.
// The ids' lock holds to the commit, so inside a record's transaction the later copies take
// their numbers' locks under it; taken first by every copy, it is never awaited while a
// number's lock is held.
bool BloquearCopia(const QString &num, QString &error)
{
    long filas = 0;
    // OFFSET 0 keeps PostgreSQL from merging the inner query into the outer one, so the lock of
    // ids is taken before the number's. Two numbers with the same hash share a lock, which costs a
    // wait but mixes no data.
    return core::ExecuteSQLactionParams(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext($1), hashtext($2)) FROM (")
                                            + core::SentenciaBloquearIdsEjemplares() + QStringLiteral(" OFFSET 0) i"),
                                        {EspacioNumAdqui, num}, filas, error);
}

// The log row of a stored copy, once it is committed.
void Bitacora(const records::DatosFicha &ficha, qint64 idejemplar, const QString &num)
{
    QString error;
    // A result other than 0 only shows the message: the copy is already committed, so a failed log
    // row cannot undo it.
    if (records::registraBitacora(QStringLiteral("B"), 5, QStringLiteral("IEQRV"),
                                  QStringLiteral("[") + QString::number(ficha.ficha_no) + QStringLiteral("/")
                                      + QString::number(ficha.idbiblioteca) + QStringLiteral(",(") + num
                                      + QStringLiteral(")] ***.import.ejemp.QRV"),
                                  QStringLiteral("analisis.ejemplares"), idejemplar, ficha, num, error)
        != 0)
        core::dialogos().Mensaje(error);
}

}  // namespace

bool ExisteEnCatalogo(qint32 id, const QString &clase)
{
    // Only negative ids skip the query; 0 is still looked up in the catalogue.
    if (id < 0)
        return false;
    QString sql;
    if (clase == QLatin1String("E"))
        sql = QStringLiteral("SELECT count(*) FROM catalogos.escuelas WHERE idescuela=$1");
    else if (clase == QLatin1String("B"))
        sql = QStringLiteral("SELECT count(*) FROM catalogos.bibliotecas WHERE idbiblioteca=$1");
    else
        return false;
    long cuenta = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(sql, {id}, cuenta, error);
    // A failed query counts as "does not exist", so a decoded copy then falls back to the import
    // school instead of being refused.
    return error.isEmpty() && rs.valido() && !rs.Eof() && rs.Campo(0).toLongLong() > 0;
}

// Works in a fixed order: locks, id, copy row, batch, task row. An early return leaves `t`
// unconfirmed, and that is what undoes the rows already written, so a new write belongs before
// Confirmar.
bool AgregaEjemplarImportado(const QString &numadqui, const records::DatosFicha &ficha,
                             const MetadataEjemplar &ejemplar, QString &fecha, QString &errorTexto)
{
    const QString analista = ejemplar.analista.isEmpty() ? Login() : ejemplar.analista;
    const qint32 idficha = ficha.idficha;
    const qint32 fichaNo = ficha.ficha_no;
    // Read once, so the batch and the reception date of the task row carry the same time.
    const QString ahora = core::dialogos().Ahora().toString(FormatoFecha);
    // An empty or unreadable date leaves an invalid QDateTime, and the next line replaces it with
    // the clock's time. The caller's `fecha` is rewritten here, even if a later step fails.
    const QDateTime dada = fecha.isEmpty() ? QDateTime() : core::vb::CDate(fecha);
    fecha = dada.isValid() ? dada.toString(FormatoFecha) : ahora;

    core::Transaccion t(cn());
    QString error;
    // The list loop already holds these locks; PostgreSQL grants them again at once to the same
    // session. Taking them here covers a direct call.
    if (!t.Iniciada() || !BloquearCopia(numadqui, error)) {
        errorTexto = FalloInsercion + CRLF + (t.Iniciada() ? error : t.Error());
        return false;
    }
    // The task row of the number still without a record (another library's), or a new one
    // whose id is past every copy's and task row's.
    // Ids are kept whole: one past the copies' column is refused by the server's own error.
    qint64 idejemplar = 0;
    // Chooses between UPDATE and INSERT of the task row further down: a reused id already has its
    // row.
    bool tareaExistente = false;
    const auto previa = cn().Ejecutar(QStringLiteral("SELECT dpi.idejemplar FROM analisis.ejemplaresdetallesdpi dpi "
                                                     "WHERE dpi.numadqui=$1 AND dpi.idficha IS NULL ORDER BY "
                                                     "dpi.idejemplar LIMIT 1 FOR UPDATE"),
                                      {numadqui});
    if (previa.ok && !previa.rs.Eof()) {
        idejemplar = previa.rs.Campo(0).toLongLong();
        tareaExistente = true;
    } else if (previa.ok) {
        // Drawn while the lock of copy ids is held, so two stations cannot work out the same new
        // id.
        idejemplar = core::SiguienteIdEjemplar(core::SecuenciaIdsTareas, &error);
    }
    // Also catches a failed search for the task row, since the id is then still 0; the server's
    // message is added in that case.
    if (idficha < 1 || idejemplar < 1 || fichaNo < 1) {
        errorTexto = QStringLiteral("No se puede Insertar el ejemplar porque los IDs son incorrectos");
        if (!previa.ok)
            errorTexto += CRLF + previa.mensaje;
        return false;
    }

    // Names and values are matched by position: whatever is appended to one list must be appended
    // to the other at the same place.
    QStringList columnas{QStringLiteral("idficha"),      QStringLiteral("ficha_no"),  QStringLiteral("idejemplar"),
                         QStringLiteral("fechaingreso"), QStringLiteral("analista"),  QStringLiteral("no_adqui"),
                         QStringLiteral("idbiblioteca"), QStringLiteral("idescuela"), QStringLiteral("idcoleccion")};
    QVariantList valores{idficha,
                         fichaNo,
                         idejemplar,
                         fecha,
                         analista,
                         numadqui,
                         ejemplar.idbiblioteca,
                         ejemplar.idescuela,
                         ColeccionImportacion()};
    if (ficha.idtipomaterial == 15) {
        // A holding that cannot be found nor added refuses the copy.
        const qint32 idholding = records::VerificaeInsertaHolding(
            ejemplar.idbiblioteca, idficha, QString::number(ejemplar.revanio), QString::number(ejemplar.revvol),
            QString::number(ejemplar.revnum), ahora, false, QString(), &error);
        if (idholding < 1) {
            errorTexto = QStringLiteral("No se pudo obtener el fascículo (holding) del ejemplar:") + CRLF + error;
            return false;
        }
        columnas << QStringLiteral("idholding") << QStringLiteral("revanio") << QStringLiteral("revvol")
                 << QStringLiteral("revnum") << QStringLiteral("revejemplar") << QStringLiteral("revnumespecial")
                 << QStringLiteral("revnotaejemplar");
        valores << idholding << ejemplar.revanio << ejemplar.revvol << ejemplar.revnum << ejemplar.revejemplar
                << ejemplar.revnumespecial << ejemplar.revnotaejemplar;
    } else {
        columnas << QStringLiteral("ejemplar") << QStringLiteral("volumen") << QStringLiteral("tomo");
        valores << ejemplar.ejemplar << ejemplar.volumen << ejemplar.tomo;
    }
    columnas << QStringLiteral("accesible") << QStringLiteral("idtipomaterial");
    valores << ejemplar.accesible << ficha.idtipomaterial;
    QStringList marcadores;
    // The markers follow the number of values: a book copy has 9 + 3 + 2 = 14, so $1 to $14; a
    // serial copy has 9 + 7 + 2 = 18.
    for (qsizetype i = 1; i <= valores.size(); ++i)
        marcadores << QStringLiteral("$") + QString::number(i);
    const QString sqlEjemplar = QStringLiteral("INSERT INTO analisis.ejemplares (") + columnas.join(QLatin1Char(','))
                                + QStringLiteral(") VALUES (") + marcadores.join(QLatin1Char(','))
                                + QStringLiteral(")");
    auto r = cn().Ejecutar(sqlEjemplar, valores);
    if (!r.ok) {
        errorTexto = FalloInsercion + CRLF + r.mensaje;
        return false;
    }
    // The copy's own reception batch.
    r = cn().Ejecutar(
        QStringLiteral("INSERT INTO analisis.recepcionesdpi (fecharecepciondpi,numtitulos,numejemplares,"
                       "notas,idrecibidor) VALUES ($1::timestamp,1,1,$2,$3) RETURNING idrecepciondpi"),
        {ahora, QStringLiteral("**reasig.automat.import.ejemp.QRV(") + QString::number(fichaNo) + QStringLiteral(")"),
         Login()});
    // A reply without a row is a failure too, because the task row needs the batch id it returns.
    if (!r.ok || r.rs.Eof()) {
        errorTexto = FalloInsercion + CRLF + r.mensaje;
        return false;
    }
    const qint32 idrecepcion = r.rs.Campo(0).toInt();
    // A row taken over also changes its library to the record's. In both statements the analyst is
    // bound once and fills two columns, the assigned analyst and the one who registered the copy.
    if (tareaExistente)
        r = cn().Ejecutar(
            QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET numadqui=$1,idficha=$2,ficha_no=$3,"
                           "idbiblioteca=$4,idanalistaregistroenfichadpi=$5,fecharegistroenfichadpi=$6::timestamp,"
                           "fecharecepciondpi=$7::timestamp,idrecepciondpi=$8,idanalistarecepciondpi=$9,"
                           "idanalistaasignado=$5,origen=$10, tiposoldon = 'X', idescuela = $11 WHERE "
                           "idejemplar=$12"),
            {numadqui, idficha, fichaNo, ficha.idbiblioteca, analista, fecha, ahora, idrecepcion, Login(), Origen,
             ejemplar.idescuela, idejemplar});
    else
        r = cn().Ejecutar(
            QStringLiteral("INSERT INTO  analisis.ejemplaresdetallesdpi (idejemplar,numadqui,idficha,ficha_no,"
                           "idbiblioteca,idrecepciondpi,fecharecepciondpi,fecharegistroenfichadpi,"
                           "idanalistarecepciondpi,idanalistaasignado,idanalistaregistroenfichadpi,origen, "
                           "tiposoldon, idescuela) VALUES ($1,$2,$3,$4,$5,$6,$7::timestamp,$8::timestamp,$9,$10,$10,"
                           "$11,'X',$12)"),
            {idejemplar, numadqui, idficha, fichaNo, ficha.idbiblioteca, idrecepcion, ahora, fecha, Login(), analista,
             Origen, ejemplar.idescuela});
    if (!r.ok) {
        errorTexto = FalloInsercion + QStringLiteral(" ") + CRLF + r.mensaje;
        return false;
    }
    if (!t.Confirmar()) {
        errorTexto = FalloInsercion + CRLF + t.Error();
        return false;
    }
    const records::DatosFicha copiaFicha = ficha;
    const QString num = numadqui;
    // The log call may run after this function has returned, at the commit of the caller's
    // transaction, so it captures copies and not the reference parameters.
    core::Transaccion::AlConfirmar(cn(), [copiaFicha, idejemplar, num] { Bitacora(copiaFicha, idejemplar, num); });
    return true;
}

qint32 DecodificayGrabaEjempQRV(const records::DatosFicha &ficha, const QString &lista, bool conservarDatos,
                                QString &texto, qint32 &total, QList<EjemplarNoGrabado> *noGrabados)
{
    const QStringList copias = lista.split(QLatin1Char(','));
    // Splitting an empty text gives one empty piece, so an empty list counts as 1 copy, and that
    // piece, with a single field, takes the malformed branch.
    total = static_cast<qint32>(copias.size());
    qint32 grabados = 0;
    Omitidos omitidos(texto, noGrabados);
    for (qsizetype i = 0; i < copias.size(); ++i) {
        const QString &copia = copias.at(i);
        const QStringList campos = copia.split(QLatin1Char('|'));
        // Index 5 is the highest that the decoding reads without a further test of the size.
        if (campos.size() < 6) {
            // A malformed copy ends the list; what was stored stays stored, and the copies
            // after it are named, unread.
            const QString falla = QStringLiteral("Error: ") + FalloDecodificacion
                                  + QStringLiteral(" Ocurrió un error no previsto: 9, Subíndice fuera del intervalo "
                                                   "(el ejemplar '")
                                  + copia + QStringLiteral("' tiene menos de 6 campos)") + CRLF;
            // Put in front of the lines already gathered. The 0 returned below does not tell that
            // nothing was stored, because earlier copies keep their rows.
            texto = falla + FalloDecodificacion + CRLF + texto;
            omitidos.Nombrar(campos.at(0), falla);
            for (qsizetype j = i + 1; j < copias.size(); ++j)
                omitidos.Nombrar(copias.at(j).section(QLatin1Char('|'), 0, 0),
                                 QStringLiteral("error: El NumAdqui '") + copias.at(j).section(QLatin1Char('|'), 0, 0)
                                     + QStringLiteral("' no se leyó, la lista de ejemplares terminó en el ejemplar '")
                                     + copia + QStringLiteral("'"));
            return 0;
        }
        MetadataEjemplar &e = EjemplarImportacion();
        const CopiaDecodificada c = Decodificar(campos, ficha, conservarDatos, e);
        const QString num = e.no_adqui;
        if (!c.rechazo.isEmpty()) {
            omitidos.Linea(num, c.rechazo);
            continue;
        }
        // Trimming serves only the test for emptiness; the number goes on to the checks and the
        // rows as it was received.
        if (num.trimmed().isEmpty() || num.size() > LargoMaximoNumAdqui) {
            omitidos.Linea(num,
                           Renglon(num, QStringLiteral("está vacío o tiene más de 20 caracteres, no será importado")));
            continue;
        }
        // The checks and the writes of one copy under the number's lock, under a savepoint
        // of the record's transaction (or in a transaction of its own).
        core::PuntoGuardado t(cn());
        QString error;
        if (!t.Iniciado() || !BloquearCopia(num, error)) {
            omitidos.Linea(num, RenglonFallo(num, t.Iniciado() ? error : t.Error()));
            continue;
        }
        bool omitir = false;
        const QString rechazo = Rechazo(num, ficha.idbiblioteca, error, omitir);
        if (!error.isEmpty()) {
            omitidos.Linea(num, RenglonFallo(num, error));
            continue;
        }
        if (omitir) {
            omitidos.Nombrar(num, Renglon(num, QStringLiteral("no tiene estado en el módulo de préstamos, no será "
                                                              "importado")));
            continue;
        }
        if (!rechazo.isEmpty()) {
            omitidos.Linea(num, rechazo);
            continue;
        }
        // A separate variable because the call rewrites its argument with the date used.
        QString fecha = c.fecha;
        if (!AgregaEjemplarImportado(num, ficha, e, fecha, error)) {
            omitidos.Linea(num, RenglonFallo(num, error));
            continue;
        }
        if (!t.Confirmar()) {
            omitidos.Linea(num, RenglonFallo(num, t.Error()));
            continue;
        }
        // Counted only once the savepoint is confirmed, so a copy whose confirmation fails is not
        // included.
        ++grabados;
    }
    // Also true for a copy left out without a line: with 3 copies and 1 omitted, 3 differs from 2
    // and the text holds this heading alone.
    if (total != grabados)
        texto = QStringLiteral("[Diferencia Insertar Ejemp QRV]") + CRLF + texto;
    return grabados;
}

}  // namespace q9::copies
