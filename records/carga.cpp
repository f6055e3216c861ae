/*
 * Reads catalogue records from PostgreSQL into DatosFicha, one at a time or, for copies alone,
 * many at once. The CargarFicha overloads all pass through cargar, whose Carga object runs either
 * the short header path or the whole path over shared members for the query, its error and the
 * progress. The summary row has to come first, because its idtipomaterial decides which copies
 * query is built and whether a host serial is looked up. Rows of copies and tags become
 * [column][row] tables, so the column order in the SQL texts is part of what callers receive.
 * Failures travel as a result code plus text in mensajeError.
 */
#include "records/carga.h"

#include "core/codigos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "core/sqlstate.h"
#include "core/vb.h"
#include "records/sesion_records.h"

#include <QFile>
#include <QHash>

namespace q9::records {

using core::Botones;
using core::Icono;
namespace vb = core::vb;

// Through the date conversion of the field formatter.
void FechaDeCampo(const QVariant &campo, QDateTime &destino)
{
    const QDateTime f = vb::CDate(core::FormatoTextoCampo(campo, 3, QStringLiteral("LATIN")).toString());
    if (f.isValid())
        destino = f;
}

void AniosDeDatosFijos(DatosFicha &ficha)
{
    // Val stops at the first character that is not part of a number, so "1998" stays "1998",
    // "19uu" gives "19" and "uuuu" gives 0, which counts as no year.
    const auto anio = [&ficha](int inicio) {
        const QString t = vb::TextoNumero(vb::Val(vb::Mid(ficha.datosfijos, inicio, 4)));
        return (t == QLatin1String("0") || t == QLatin1String("1")) ? QString() : t;
    };
    ficha.fecha1 = anio(7);
    ficha.fecha2 = anio(22);
    // A lone second year is moved, not copied: "" and "2001" end as "2001" and "". The header
    // load's aniosDeColumnas keeps it in both places instead.
    if (!ficha.fecha2.isEmpty() && ficha.fecha1.isEmpty()) {
        ficha.fecha1 = ficha.fecha2;
        ficha.fecha2.clear();
    }
}

namespace {

using q9::core::vb::CRLF;

// Pads before cutting, so the result has exactly three characters: "A" becomes "A" and two blanks,
// "ABCD" becomes "ABC".
QString fijo3(const QString &texto) { return (texto + QStringLiteral("   ")).left(3); }

// The server's message of an ExecuteSQLrs error text, without the statement it quotes.
QString mensajeServidor(const QString &error)
{
    const int fin = error.indexOf(QLatin1String("\r\n[Source]"));
    return fin < 0 ? error : error.left(fin);
}

// True only when the server reported an unknown function and its message names one of the two
// display functions. The SQLSTATE is not taken from `error`, so ask right after the failed query,
// before another statement runs.
bool faltanFuncionesDespliegue(const QString &error)
{
    if (core::UltimoSQLSTATE() != core::sqlstate::FuncionInexistente)
        return false;
    // The quoted statement has to go first: the tag query itself names referenciacatalogos2, so
    // searching the full text would match whichever function was really unknown.
    const QString m = mensajeServidor(error);
    return m.contains(QLatin1String("analisis.catalogos2("))
           || m.contains(QLatin1String("analisis.referenciacatalogos2("));
}

// Creates analisis.referenciacatalogos2 and analisis.catalogos2 from the program's copy
// of their text.
bool crearFuncionesDespliegue(QString &error)
{
    // A path starting with ":/" is a Qt resource, so opening it depends on what was built into the
    // program and not on the disk.
    QFile f(QStringLiteral(":/sql/display-functions.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se encontró el texto de las funciones de despliegue (:/sql/display-functions.sql)");
        return false;
    }
    long filas = 0;
    return core::ExecuteSQLaction(QString::fromUtf8(f.readAll()), filas, error);
}

// Host serial of an analytic (whole or header form).
void cargarRevistaAnalitica(const QString &id, DatosFicha &ficha, bool encabezado)
{
    // The placeholders go in before the query, so an analytic whose holding is not found, or a
    // query that fails, still shows something. In those cases isbn, clasificacion and editorial
    // keep the analytic's own values, and no error is reported.
    ficha.titulorevista = QStringLiteral("[titulo no disponible]");
    ficha.volnum = QStringLiteral("[vol/num no disponible]");
    // The two forms differ only in column order, which has no effect here because the values are
    // read by name. In SQL a null operand makes the whole || null, so volnum is null when the
    // year, volume or number is.
    const QString columnas =
        encabezado
            ? QStringLiteral("SELECT fr.titulo,h.anio || ' ( Vol.' || h.vol || ', num. ' || h.num || ')' as volnum, "
                             "fr.isbn,fr.clasificacion,fr.editorial ")
            : QStringLiteral("SELECT fr.titulo,h.anio || ' ( Vol.' || h.vol || ', num. ' || h.num || ')' as volnum, "
                             "fr.isbn,fr.editorial,fr.clasificacion ");
    // The path runs from the analytic (fa) through its idholding to the issue (h), and from the
    // issue's idficha to the serial that owns it (fr).
    const QString sql =
        columnas
        + QStringLiteral("FROM analisis.fichas fr INNER JOIN analisis.holdings h ON fr.idficha=h.idficha INNER JOIN "
                         "analisis.fichas fa ON fa.idholding=h.idholding WHERE fa.idficha=")
        + id;
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return;
    ficha.titulorevista = rs.Texto(QStringLiteral("titulo"));
    ficha.volnum = rs.Texto(QStringLiteral("volnum"));
    // Replaces the ISBN that ponerResumen took from the analytic's own row, which is why this
    // function must run after it. Only the header form turns a null into a visible text.
    ficha.isbn = (encabezado && rs.EsNulo(QStringLiteral("isbn"))) ? QStringLiteral("[sin ISSN]")
                                                                   : rs.Texto(QStringLiteral("isbn"));
    ficha.clasificacion = rs.Texto(QStringLiteral("clasificacion"));
    ficha.editorial = rs.Texto(QStringLiteral("editorial"));
}

// One load of CargarFicha: the record being filled, the error text and the progress it
// reports. The header-only load and the whole load share the first query's checks and
// the copy count.
class Carga {
public:
    // The record, the error text and the progress function are held by reference, so the object
    // must not outlive the call that made it; cargar keeps it as a local.
    Carga(qint32 idficha, DatosFicha &ficha, const QString &filtroEstatus, QString &mensajeError,
          const std::function<void(int)> &progreso)
        : m_id(QString::number(idficha)), m_idficha(idficha), m_ficha(ficha), m_mensajeError(mensajeError),
          m_progreso(progreso),
          m_filtro(filtroEstatus.isEmpty() ? QString()
                                           : QStringLiteral(" AND estatus=") + core::FormatoSQL(filtroEstatus, 2))
    {
    }

    /// The summary columns, the years as stored, the copy count and, for an analytic, its
    /// host serial. A missing row is no failure: ficha_no 0 and result 0.
    qint16 encabezado()
    {
        avanza(0);
        core::Recordset rs = ExecuteSQLrs(
            QStringLiteral("SELECT idficha,ficha_no,idbiblioteca,idtipomaterial,estatus,titulo,autor,clasificacion,"
                           "editorial,isbn,fecha1, fecha2 FROM analisis.fichas WHERE idficha=")
            + m_id + m_filtro);
        if (!m_error.isEmpty() || !rs.valido())
            return falla();
        // Since the result is 0 either way, ficha_no is what tells a missing row from a loaded
        // one. The other fields keep what the caller passed in, and the progress stays at 0.
        if (rs.Eof()) {
            m_ficha.ficha_no = 0;
            return 0;
        }
        // Must come before the test of idtipomaterial below and before the host serial overwrites
        // isbn, clasificacion and editorial.
        ponerResumen(rs, false);
        aniosDeColumnas(rs);
        avanza(50);
        if (!contarEjemplares())
            return falla();
        if (m_ficha.idtipomaterial == core::TipoMaterialAnalitica)
            cargarRevistaAnalitica(m_id, m_ficha, true);
        avanza(100);
        return 0;
    }

    /// The whole record: its row with the coded fixed fields, the copy count, the copies
    /// (unless `sinEjemplares`), the host serial of an analytic and the tag rows.
    qint16 completa(bool sinEjemplares)
    {
        avanza(0);
        // The coded fixed fields come back as an extra column of the same row, which saves a
        // second query; the id therefore appears twice in the statement.
        core::Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT fichas.*,analisis.gettagvalue(") + m_id
                                          + QStringLiteral(",8,'a') as datosfijos from analisis.fichas WHERE idficha=")
                                          + m_id + m_filtro);
        if (!m_error.isEmpty() || !rs.valido())
            return falla();
        // Unlike the header load, a missing row here gives -1. mensajeError is not touched, so
        // ficha_no 0 is what separates this case from a failed tag query.
        if (rs.Eof()) {
            m_ficha.ficha_no = 0;
            return -1;
        }
        m_ficha.datosfijos = rs.Texto(QStringLiteral("datosfijos"));
        ponerResumen(rs, true);
        // The fecha1 column fills the date fechaficha here, while the text years fecha1 and fecha2
        // come from datosfijos, so AniosDeDatosFijos needs that field set already. The header load
        // takes its years from the columns instead.
        FechaDeCampo(rs.Campo(QStringLiteral("fecha1")), m_ficha.fechaficha);
        FechaDeCampo(rs.Campo(QStringLiteral("fechacaptura")), m_ficha.fechacaptura);
        m_ficha.idholding = rs.Campo(QStringLiteral("idholding")).toInt();
        AniosDeDatosFijos(m_ficha);
        avanza(20);

        // This count stands when the copies are skipped or their query fails. When they load,
        // ponerEjemplares replaces it with the number of rows fetched.
        if (!contarEjemplares())
            return falla();
        avanza(40);
        if (!sinEjemplares)
            cargarEjemplares();
        avanza(60);
        if (m_ficha.idtipomaterial == core::TipoMaterialAnalitica)
            cargarRevistaAnalitica(m_id, m_ficha, false);
        avanza(70);
        // The tag step decides the result of the whole load; problems with the copies or the host
        // serial do not change it.
        return cargarEtiquetas();
    }

private:
    // Hides the function of the same name in core so that the queries of a load share m_error. A
    // check of m_error therefore speaks of the latest query and must come before the next one.
    core::Recordset ExecuteSQLrs(const QString &sql) { return core::ExecuteSQLrs(sql, m_cuenta, m_error); }

    void avanza(int p) const
    {
        // Calling an empty std::function throws, and the shorter CargarFicha overloads pass an
        // empty one.
        if (m_progreso)
            m_progreso(p);
    }

    // A step whose query could not run stops the load; its text goes before what the
    // error text already held.
    qint16 falla()
    {
        m_mensajeError = QStringLiteral("Error: ") + QString::number(FalloConsulta) + QStringLiteral(" - ") + m_error
                         + CRLF + QStringLiteral("[Source]: public function Zuvozavi - CargarFicha") + CRLF + CRLF
                         + m_mensajeError;
        return FalloConsulta;
    }

    // Ids and summary texts of the record's row; the whole load trims the ISBN.
    void ponerResumen(const core::Recordset &rs, bool recortarIsbn)
    {
        m_ficha.ficha_no = rs.Campo(QStringLiteral("ficha_no")).toInt();
        m_ficha.idficha = rs.Campo(QStringLiteral("idficha")).toInt();
        m_ficha.idbiblioteca = rs.Campo(QStringLiteral("idbiblioteca")).toInt();
        m_ficha.titulo = rs.Texto(QStringLiteral("titulo"));
        m_ficha.autor = rs.Texto(QStringLiteral("autor"));
        m_ficha.isbn = recortarIsbn ? vb::Trim(rs.Texto(QStringLiteral("isbn"))) : rs.Texto(QStringLiteral("isbn"));
        m_ficha.editorial = rs.Texto(QStringLiteral("editorial"));
        m_ficha.clasificacion = rs.Texto(QStringLiteral("clasificacion"));
        m_ficha.idtipomaterial = static_cast<qint16>(rs.Campo(QStringLiteral("idtipomaterial")).toInt());
        // A null estatus counts as "A". The value is held in three characters, so compare it with
        // "A" plus two blanks, or trim it first.
        m_ficha.estatus = rs.EsNulo(QStringLiteral("estatus")) ? fijo3(QStringLiteral("A"))
                                                               : fijo3(rs.Texto(QStringLiteral("estatus")));
    }

    // The years as the columns hold them ("1" for none); the second stands in for a
    // missing first.
    void aniosDeColumnas(const core::Recordset &rs)
    {
        // Only 1 stands for no year here; a stored 0 stays as "0", whereas AniosDeDatosFijos
        // empties both.
        const auto anio = [&](const QString &columna) {
            const QString t = vb::TextoNumero(rs.Campo(columna).toDouble());
            return t == QLatin1String("1") ? QString() : t;
        };
        m_ficha.fecha1 = anio(QStringLiteral("fecha1"));
        m_ficha.fecha2 = anio(QStringLiteral("fecha2"));
        // The second year is copied and stays in place: columns 1 and 2001 end as "2001" in both
        // fields.
        if (!m_ficha.fecha2.isEmpty() && m_ficha.fecha1.isEmpty())
            m_ficha.fecha1 = m_ficha.fecha2;
    }

    bool contarEjemplares()
    {
        core::Recordset c =
            ExecuteSQLrs(QStringLiteral("SELECT count(*) from analisis.ejemplares WHERE idficha=") + m_id);
        if (!m_error.isEmpty() || !c.valido())
            return false;
        m_ficha.numejemplares = c.Eof() ? 0 : c.Campo(0).toInt();
        return true;
    }

    // The copies through the asynchronous loader; a failure is shown and the load goes on.
    void cargarEjemplares()
    {
        SesionRecords &s = sesionRecords();
        s.EjemplaresAsyncEnCurso = true;
        s.EjemplaresAsyncTerminado = false;
        // Despite its name, this call returns only when the copies are in the record or have
        // failed. After a failed query ficha.ejemplares stays the scalar 1 and the dialog is the
        // lasting notice, since a successful tag step clears mensajeError.
        if (CargaEjemplaresFichaAsync(m_idficha, m_ficha, m_mensajeError) < 0)
            core::dialogos().Mensaje(
                QStringLiteral("Ha ocurrido un error al cargar los ejemplares de la ficha") + CRLF + m_mensajeError,
                Botones::Aceptar, Icono::Critico, QStringLiteral("Error al cargar ejemplares ASYNC"));
        // Both flags are true from here on, after a failure too. In this code it is
        // CargaEjemplaresFicha that sets EjemplaresAsyncEnCurso to false.
        s.EjemplaresAsyncEnCurso = true;
        s.EjemplaresAsyncTerminado = true;
    }

    // The tag rows. When the server lacks its display functions, a superuser creates them
    // (once at most per load) and the query runs again; anyone else is told to and the
    // program ends.
    qint16 cargarEtiquetas()
    {
        // The display text comes from a server function and the raw contenido is selected beside
        // it. The order by idregistro, tag, jerarquia and posicion makes the rows of the table
        // follow the structure of the record.
        const QString sqlTags =
            QStringLiteral(
                "SELECT indicador1 as ind1,indicador2 as ind2,numetiqueta as tag,"
                " subcampo,analisis.referenciacatalogos2(contenido,idlink,tabla) as datos,contenido,jerarquia,posicion"
                " FROM analisis.etiquetasmarc WHERE idficha=")
            + m_id + QStringLiteral(" ORDER BY idregistro, tag, jerarquia, posicion, subcampo");
        // Runs at most twice: the first pass may create the functions and set `creadas`, and a
        // second failure then returns -1 whatever its cause. The second pass needs the query to
        // leave m_error empty on success.
        for (bool creadas = false;;) {
            core::Recordset tags = ExecuteSQLrs(sqlTags);
            if (m_error.isEmpty() && tags.valido()) {
                m_ficha.etiquetas = GetTagMarcsFromRS(tags, m_mensajeError);
                // Anything that is not an array is replaced by an empty table with one column for
                // each of the eight selected, so later code can still address the columns.
                if (!m_ficha.etiquetas.EsArreglo())
                    m_ficha.etiquetas = Arreglo2D::Tabla(8, 0);
                avanza(100);
                return 0;
            }
            // Overwrites the earlier text, whereas falla puts its own in front of it.
            m_mensajeError = QStringLiteral("Ocurrió un error critico al cargar las etiquetas MARC ") + CRLF + m_error;
            if (creadas || !faltanFuncionesDespliegue(m_error))
                return -1;
            if (core::sesion().NivelUsuario != QLatin1String("SUPERUSUARIO")) {
                core::dialogos().Mensaje(
                    QStringLiteral(
                        "Se ha detectado que la estructura de la base de datos no contiene una función crítica "
                        "para el despliegue de los datos.")
                        + CRLF
                        + QStringLiteral("Es necesario que utilice una cuenta de 'SUPERUSUARIO' y repita esta misma "
                                         "búsqueda para que se actualice su sistema."),
                    Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Importante - actualización necesaria"));
                core::dialogos().Terminar(0);
                // Keeps this path from going on to create the functions if Terminar comes back to
                // its caller.
                return -1;
            }
            QString errorCreacion;
            // The reason for this failure goes only to the dialog; m_mensajeError keeps the text
            // of the tag query that led here, and the caller gets -2.
            if (!crearFuncionesDespliegue(errorCreacion)) {
                core::dialogos().Mensaje(errorCreacion, Botones::Aceptar, Icono::Exclamacion,
                                         QStringLiteral("[refcatalogos2-cargarficha] error en actualización"));
                return -2;
            }
            creadas = true;
        }
    }

    const QString m_id;
    const qint32 m_idficha;
    DatosFicha &m_ficha;
    QString &m_mensajeError;
    const std::function<void(int)> &m_progreso;
    // Either empty or a complete " AND estatus=..." with its leading blank, so it can be appended
    // straight after the id in both first queries.
    const QString m_filtro;
    long m_cuenta = 0;
    QString m_error;
};

qint16 cargar(qint32 idficha, DatosFicha &ficha, const QString &filtroEstatus, QString &mensajeError,
              bool soloEncabezado, const std::function<void(int)> &progreso, bool sinEjemplares)
{
    Carga carga(idficha, ficha, filtroEstatus, mensajeError, progreso);
    return soloEncabezado ? carga.encabezado() : carga.completa(sinEjemplares);
}

// The copies layout's trailing material columns (ANA_EJEMP_TPM "1").
QString columnasMaterial()
{
    // The text begins with a comma because it follows Proyecto directly. An empty result also
    // tells sqlEjemplaresAsync to leave these columns out of its outer SELECT. When esmatcomp is
    // true the name is looked up by idmatcomp and "Libros" becomes "LibrosC"; when it is false or
    // null, idtipomaterial is used and the name stays as stored.
    if (core::config().EjemplaresConTipoMaterial != QLatin1String("1"))
        return {};
    return QStringLiteral(
        ",e.idtipomaterial,(CASE WHEN e.esmatcomp=TRUE THEN 'Si' WHEN e.esmatcomp=FALSE THEN 'No' END)::character(2) "
        "as esmatcomp,e.idmatcomp, "
        "(SELECT CASE WHEN upper(nombre) = 'LIBROS' THEN (CASE WHEN e.esmatcomp = TRUE THEN 'LibrosC' ELSE nombre END) "
        "ELSE nombre END FROM "
        "catalogos.tiposmateriales WHERE idtipomaterial = (CASE WHEN e.esmatcomp = TRUE THEN e.idmatcomp ELSE "
        "e.idtipomaterial END)) AS material ");
}

// Ends in a comma so that each query can add its own columns. DISTINCT drops rows that the joins
// repeat in full. The position of idficha, column 1, must not move: CargaEjemplaresFichas reads it
// by number.
const QString ColumnasIniciales = QStringLiteral(
    "SELECT DISTINCT "
    "e.idejemplar,e.idficha,e.ficha_no,e.no_adqui,e.fechaingreso,e.idbiblioteca,e.idescuela,e.idcoleccion,");
// The funding join matches only for tiposoldon 'S', so a name appears just for those copies. 'D'
// without a name gives 'Donación'; the rest, including an 'S' whose funding row is missing, gives
// 'Desconocido'.
const QString Proyecto = QStringLiteral(
    "COALESCE(TRIM(f.nombre), CASE WHEN ed.tiposoldon = 'D' THEN 'Donación' ELSE 'Desconocido' END) AS proyecto ");

void ponerEjemplares(core::Recordset &rs, DatosFicha &ficha, QString &mensajeError, qint32 &resultado)
{
    // No rows is a success with result 0 and the special "no copies" table, distinct from the
    // scalar 1 that the single-record loaders leave after a failure. This branch does not clear
    // mensajeError; the one below does, through GetNumAdquisFromRS.
    if (rs.RecordCount() == 0) {
        ficha.ejemplares = Arreglo2D::SinEjemplares();
        resultado = 0;
        ficha.numejemplares = 0;
        return;
    }
    long filas = 0;
    ficha.ejemplares = GetNumAdquisFromRS(rs, mensajeError, filas);
    resultado = static_cast<qint32>(filas);
    ficha.numejemplares = static_cast<qint32>(filas);
}

// Runs a copies query and puts its rows into the record; `marca` and `contexto` tell
// the two loaders apart in the error text.
qint32 leerEjemplares(const QString &sql, DatosFicha &ficha, QString &mensajeError, const QString &marca,
                      const QString &contexto)
{
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    // Returns before the record is touched, so ejemplares and numejemplares keep what they held.
    // The text starts "Ocurrio el error: 91," for one loader and "Ocurrio el error: 91 (2)," for
    // the other.
    if (!error.isEmpty() || !rs.valido()) {
        mensajeError =
            QStringLiteral("Ocurrio el error: ") + QString::number(FalloConsulta) + marca + error + CRLF + contexto;
        return -1;
    }
    qint32 resultado = 0;
    ponerEjemplares(rs, ficha, mensajeError, resultado);
    return resultado;
}

// The copies query of the asynchronous loader for the records that `condicion` names
// ("=" + id, or "= ANY($1::int[])" for many): rows grouped by record, each record's in
// the loader's order, its analytics counted on its own holdings.
QString sqlEjemplaresAsync(bool revista, const QString &condicion)
{
    // Read once for both levels: the inner query produces the material columns and the outer one
    // lists them by name, so the two must agree.
    const QString material = columnasMaterial();
    const bool conMaterial = !material.isEmpty();
    const QString desde = QStringLiteral(
        " FROM analisis.ejemplares e LEFT JOIN analisis.ejemplaresdetallesdpi ed ON ed.numadqui = e.no_adqui LEFT JOIN "
        "adquis.financiamientos f ON "
        "f.idfinanciamiento = ed.idfinanciamiento AND ed.tiposoldon = 'S' ");
    // Counts the analytics on each holding of the chosen records, then carries the count to copies
    // through their idholding. DISTINCT ON leaves one count per record and acquisition number, so
    // the outer join cannot multiply copies. A copy whose issue has 3 analytics gets numa 3; one
    // without a match falls back to 0. `condicion` appears here and in the inner WHERE, so a $1 in
    // it is bound once and used twice. The text ends in an open ORDER BY that both branches must
    // complete.
    const QString analiticas =
        QStringLiteral(
            "LEFT JOIN ( SELECT DISTINCT ON (h.idfichah, ej.no_adqui) ej.no_adqui, h.* FROM analisis.ejemplares ej "
            "INNER JOIN (")
        + CRLF
        + QStringLiteral("SELECT hh.idficha AS idfichah, fa.idholding, COUNT(*) AS analiticas FROM analisis.fichas fa "
                         "INNER JOIN analisis.holdings hh ON hh.idholding = fa.idholding WHERE hh.idficha")
        + condicion + QStringLiteral(" GROUP BY hh.idficha, fa.idholding) h") + CRLF
        + QStringLiteral("ON ej.idholding = h.idholding) ana ON t.no_adqui = ana.no_adqui AND t.idficha = ana.idfichah "
                         "ORDER BY idficha, ");
    // Issues run from newest to oldest within each library. Padding to six digits makes text sort
    // like numbers: 9 and 10 become 000009 and 000010, where plain text would put "10" before "9".
    // PostgreSQL's lpad also cuts longer values to six characters.
    if (revista) {
        return
            QStringLiteral("SELECT idejemplar, idficha, ficha_no, t.no_adqui, fechaingreso, idbiblioteca, idescuela, "
                           "idcoleccion, accesible, analista, revanio, revvol, revnum, revejemplar, revnumespecial, "
                           "revnotaejemplar, ")
            + CRLF
            + (conMaterial ? QStringLiteral("t.idholding, COALESCE(ana.analiticas, t.numa, 0) AS numa, proyecto, "
                                            "idtipomaterial, TRIM(material) AS material, esmatcomp, idmatcomp FROM ")
                           : QStringLiteral("t.idholding, COALESCE(ana.analiticas, t.numa, 0) AS numa, proyecto FROM "))
            + CRLF + QLatin1Char('(') + ColumnasIniciales + CRLF
            + QStringLiteral("e.accesible,e.analista,e.revanio,e.revvol,e.revnum,e.revejemplar,e.revnumespecial,"
                             "e.revnotaejemplar,e.idholding, ")
            + CRLF + QStringLiteral("0 AS numa, ") + Proyecto + CRLF + material + CRLF + desde
            + QStringLiteral("WHERE e.idficha") + condicion + QStringLiteral(") AS t") + CRLF + analiticas
            + QStringLiteral(
                "idbiblioteca, revanio DESC, lpad(revvol::text, 6, '0'::text)::text || lpad(revnum::text, 6, "
                "'0'::text)::text || lpad(revejemplar::text, 6, '0'::text)::text DESC, idholding;");
    } else {
        // With material columns on, esmatcomp and idmatcomp precede material here, while the
        // serial form puts material right after idtipomaterial. Code that reads the table by
        // column number has to know which form it holds.
        return QStringLiteral("SELECT idejemplar, idficha, ficha_no, t.no_adqui, fechaingreso, idbiblioteca, idescuela, "
                             "idcoleccion, accesible, analista, ejemplar, volumen, tomo, ")
              + CRLF
              + (conMaterial ? QStringLiteral("COALESCE(ana.analiticas, t.numa, 0) AS numa, proyecto, idtipomaterial, "
                                              "esmatcomp, idmatcomp, TRIM(material) AS material FROM ")
                             : QStringLiteral("COALESCE(ana.analiticas, t.numa, 0) AS numa, proyecto FROM "))
              + CRLF + QLatin1Char('(') + ColumnasIniciales + CRLF
              + QStringLiteral("e.accesible,e.analista,e.ejemplar, lpad(e.volumen::text, 6, '0'::text) volumen,e.tomo, "
                               "0 AS numa, ")
              + Proyecto + CRLF + material + CRLF + desde + CRLF + QStringLiteral("WHERE e.idficha") + condicion
              + QStringLiteral(") AS t ") + CRLF + analiticas
              + QStringLiteral("idbiblioteca, lpad(ejemplar::text, 6, '0') || lpad(volumen::text, 6, '0') || "
                               "lpad(tomo::text, 6, '0')::text");
    }
}

}  // namespace

qint16 CargarFicha(qint32 idficha, DatosFicha &ficha, QString &mensajeError, bool soloEncabezado, bool sinEjemplares)
{
    // The `{}` becomes an empty function object that lives until cargar returns, long enough for
    // the reference that Carga keeps.
    return cargar(idficha, ficha, QString(), mensajeError, soloEncabezado, {}, sinEjemplares);
}

// Drops the error text, so callers of this form have only the result code to go by.
qint16 CargarFicha(qint32 idficha, DatosFicha &ficha)
{
    QString mensajeError;
    return cargar(idficha, ficha, QString(), mensajeError, false, {}, false);
}

qint16 CargarFicha(qint32 idficha, DatosFicha &ficha, const QString &filtroEstatus, long, QString &mensajeError,
                   bool soloEncabezado, const std::function<void(int)> &progreso, bool sinEjemplares, bool)
{
    return cargar(idficha, ficha, filtroEstatus, mensajeError, soloEncabezado, progreso, sinEjemplares);
}

Arreglo2D GetTagMarcsFromRS(core::Recordset &rs, QString &mensajeError)
{
    // Checked here as well as in GetNumAdquisFromRS so that the error text names the function that
    // was called.
    if (!rs.valido()) {
        mensajeError = QStringLiteral("Error: ") + QString::number(FalloConsulta)
                       + QStringLiteral(" - no hay un recordset abierto") + CRLF
                       + QStringLiteral("[Source]: public function GetTagMarcsFromRS");
        return Arreglo2D::Escalar(QString());
    }
    long filas = 0;
    return GetNumAdquisFromRS(rs, mensajeError, filas);
}

Arreglo2D GetNumAdquisFromRS(core::Recordset &rs, QString &mensajeError, long &numFilas)
{
    if (!rs.valido()) {
        mensajeError = QStringLiteral("Error: ") + QString::number(FalloConsulta)
                       + QStringLiteral(" - no hay un recordset abierto") + CRLF
                       + QStringLiteral("[Source]: public function GetNumAdquisFromRS");
        numFilas = -1;
        return Arreglo2D::Escalar(QString());
    }
    const int columnas = rs.FieldCount();
    const int filas = rs.RecordCount();
    // The first index is the column and the second the row, the reverse of how the recordset is
    // walked.
    Arreglo2D a = Arreglo2D::Tabla(columnas, filas);
    for (int f = 0; f < filas; ++f) {
        rs.Mover(f);
        for (int c = 0; c < columnas; ++c)
            a[c][f] = rs.Campo(c);
    }
    // Leaves the recordset moved past its last row, as after a forward read. With no rows there is
    // nothing to step beyond.
    rs.MoveLast();
    if (filas > 0)
        rs.MoveNext();
    // Success erases whatever text the caller's variable held, including that of an earlier step.
    mensajeError.clear();
    numFilas = filas;
    return a;
}

qint32 CargaEjemplaresFicha(qint32 idficha, DatosFicha &ficha, QString &mensajeError)
{
    // Set before the query, so after a failure the scalar 1 remains in place of copies from an
    // earlier load.
    ficha.ejemplares = Arreglo2D::Escalar(1);
    const QString id = QString::number(idficha);
    // The trailing underscore is needed because `union` is a C++ keyword.
    const QString union_ = QStringLiteral(
        " FROM analisis.ejemplares e LEFT JOIN analisis.ejemplaresdetallesdpi ed ON ed.numadqui = e.no_adqui AND "
        "ed.idficha=e.idficha LEFT JOIN adquis.financiamientos f ON "
        "f.idfinanciamiento = ed.idfinanciamiento AND ed.tiposoldon = 'S' "
        "WHERE e.idficha=");
    QString sql;
    // The caller must have set idtipomaterial, as it picks the columns. In both forms numa is a
    // subquery run for each copy, counting records attached to a holding of any copy with the same
    // acquisition number; the asynchronous form groups that count once.
    if (ficha.idtipomaterial == core::TipoMaterialRevista) {
        sql = ColumnasIniciales
              + QStringLiteral("e.accesible,e.analista,e.revanio,e.revvol,e.revnum,e.revejemplar,e.revnumespecial,"
                               "e.revnotaejemplar, e.idholding, "
                               "(SELECT count(*) FROM analisis.fichas f WHERE f.idholding IN (SELECT ei.idholding FROM "
                               "analisis.ejemplares ei "
                               "WHERE ei.no_adqui=e.no_adqui)) as numa, ")
              + Proyecto + columnasMaterial() + union_ + id
              + QStringLiteral(" ORDER BY e.idbiblioteca,e.revanio DESC,e.revvol,e.revnum,e.revejemplar");
    } else {
        sql = ColumnasIniciales
              + QStringLiteral(
                  "e.accesible,e.analista,e.ejemplar,lpad(e.volumen::text, 6, '0'::text) volumen,e.tomo,"
                  "(SELECT count(*) FROM analisis.fichas f WHERE f.idholding IN "
                  "(SELECT ei.idholding FROM analisis.ejemplares ei WHERE ei.no_adqui=e.no_adqui)) as numa, ")
              + Proyecto + columnasMaterial() + union_ + id
              + QStringLiteral(" ORDER BY e.idbiblioteca,e.tomo,lpad(e.volumen::text, 6, '0'),e.ejemplar ASC");
    }
    sesionRecords().EjemplaresAsyncEnCurso = false;
    return leerEjemplares(sql, ficha, mensajeError, QStringLiteral(","),
                          QStringLiteral("al cargar los ejemplares de la ficha: "));
}

qint32 CargaEjemplaresFichaAsync(qint32 idficha, DatosFicha &ficha, QString &mensajeError)
{
    ficha.ejemplares = Arreglo2D::Escalar(1);
    const QString sql = sqlEjemplaresAsync(ficha.idtipomaterial == core::TipoMaterialRevista,
                                           QStringLiteral("=") + QString::number(idficha));
    return leerEjemplares(sql, ficha, mensajeError, QStringLiteral(" (2),"),
                          QStringLiteral("al cargar async ejemplares de la ficha: "));
}

bool CargaEjemplaresFichas(QVector<DatosFicha> &fichas, QString &mensajeError)
{
    // Serials need other columns, so each kind has its own query. The serials go second: if their
    // query fails, the other records already have their new copies.
    for (const bool revista : {false, true}) {
        QVariantList ids;
        const auto deEsteGrupo = [revista](const DatosFicha &f) {
            return f.idficha >= 1 && (f.idtipomaterial == core::TipoMaterialRevista) == revista;
        };
        for (const DatosFicha &f : fichas)
            if (deEsteGrupo(f))
                ids.append(f.idficha);
        if (ids.isEmpty())
            continue;
        long cuenta = 0;
        QString error;
        // The ids travel as one array parameter, so the statement text stays the same however many
        // records are asked for.
        core::Recordset rs = core::ExecuteSQLrsParams(sqlEjemplaresAsync(revista, QStringLiteral(" = ANY($1::int[])")),
                                                      {QVariant(ids)}, cuenta, error);
        if (!error.isEmpty() || !rs.valido()) {
            mensajeError = QStringLiteral("Ocurrio el error: ") + QString::number(FalloConsulta)
                           + QStringLiteral(" (2),") + error + CRLF
                           + QStringLiteral("al cargar async ejemplares de la ficha: ");
            return false;
        }
        // Each record's rows run together: where they start and how many they are.
        const int columnas = rs.FieldCount();
        const int filas = rs.RecordCount();
        // Maps idficha to its first row and its number of rows. Rows with idficha 7, 7, 9 give 7 →
        // (0, 2) and 9 → (2, 1). This holds only because the query sorts by idficha before
        // anything else.
        QHash<qint32, QPair<int, int>> tramos;
        for (int r = 0; r < filas; ++r) {
            rs.Mover(r);
            // The first access to an id creates the pair (0, 0), so the count is 0 only on that
            // id's first row, and the start is stored just then.
            auto &t = tramos[rs.Campo(1).toInt()];
            if (t.second++ == 0)
                t.first = r;
        }
        for (DatosFicha &f : fichas) {
            if (!deEsteGrupo(f))
                continue;
            // An id without rows is not in the map and yields (0, 0), which leads to the same "no
            // copies" result as the single-record loader.
            const QPair<int, int> t = tramos.value(f.idficha);
            if (t.second == 0) {
                f.ejemplares = Arreglo2D::SinEjemplares();
                f.numejemplares = 0;
                continue;
            }
            Arreglo2D a = Arreglo2D::Tabla(columnas, t.second);
            for (int r = 0; r < t.second; ++r) {
                // Shifts from the record's own row number to that of the shared recordset: for id
                // 9 above, row 0 is read from row 2.
                rs.Mover(t.first + r);
                for (int c = 0; c < columnas; ++c)
                    a[c][r] = rs.Campo(c);
            }
            f.ejemplares = std::move(a);
            f.numejemplares = t.second;
        }
    }
    return true;
}

}  // namespace q9::records
