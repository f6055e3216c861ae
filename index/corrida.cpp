/*
 * Rebuilds the word index for a pending list, one record, a library or the whole collection.
 * main_indices drives the steps: scope, structure, cleaning, words, indexes and commit, with
 * cleaning to commit in one transaction. Smaller runs replace each record's rows in the table in
 * use under savepoints, so a failed record keeps its old rows; library and whole runs, and long
 * lists that qualify, fill a new table through CargaMasiva. Steps share their outcome through
 * m_error, m_abortada and m_fallidas, and message boxes raised inside the transaction wait until
 * it has ended.
 */
#include "index/corrida.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/permisos.h"
#include "core/sesion.h"
#include "core/sql_directo.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "index/carga_masiva.h"
#include "index/pendientes.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <memory>
#include <utility>

namespace q9::indice {

using namespace detail;
using core::Botones;
using core::Icono;

namespace {

// Shortest time between two unforced calls to the view, so that loops may call ceder for every row
// at little cost.
constexpr qint64 RebanadaMs = 50;
// Records per savepoint in indizarLote. A refused batch is done again record by record, so a
// larger value makes one bad record dearer.
constexpr qsizetype FichasPorLoteIndice = 500;

const QString TipoGeneral = QStringLiteral("Tipo: Indexado general    --> ");

// The groups' rights on the word table and its sequence (core/permisos.h).
QString grantsPalabras()
{
    return core::SentenciasPermisosGrupos(QStringLiteral("indizados.palabras"),
                                          QStringLiteral("indizados.palabras_id_seq"));
}

// The text closes the CREATE TABLE itself, so grants can be appended right after it. The serial
// column creates indizados.palabras_id_seq, the sequence that the grants and LimpiarTablaIndices
// name.
const QString ColumnasPalabras = QStringLiteral("id serial PRIMARY KEY NOT NULL,"
                                                "idficha integer NOT NULL,"
                                                "ficha_no integer NOT NULL,"
                                                "idbiblioteca integer NOT NULL,"
                                                "palabra varchar(30) NOT NULL,"
                                                "campo integer NOT NULL,"
                                                "subcampo char(1) NOT NULL,"
                                                "tipo integer NOT NULL,"
                                                "tipomat integer NOT NULL,"
                                                "poscampo integer not null,"
                                                "posficha integer not null,"
                                                "accesible  integer DEFAULT 3,"
                                                "peso real  DEFAULT NULL,"
                                                "ranking real  DEFAULT NULL );");

const QString ColumnasEstat = QStringLiteral("    id serial PRIMARY KEY NOT NULL,  "
                                             "    numtitulos bigint DEFAULT 0,"
                                             "    numejemplares bigint DEFAULT 0,"
                                             "    fechaindizado timestamp without time zone NOT NULL,"
                                             "    tipoindizado char(2) DEFAULT 'FI',"
                                             "    idanalista character varying(10) DEFAULT NULL);");

QString grantsEstat()
{
    return core::SentenciasPermisosGrupos(QStringLiteral("indizados.estat"), QStringLiteral("indizados.estat_id_seq"));
}

bool ejecutar(const QString &sql, QString &error)
{
    long filas = 0;
    return core::ExecuteSQLaction(sql, filas, error);
}

// A statement whose failure the run skips: committed at once, or inside a caller's
// transaction under a savepoint of its own.
void ejecutarAparte(const QString &sql, const QVariantList &parametros = {})
{
    QString e;
    long filas = 0;
    // Inside a transaction, PostgreSQL refuses every statement after an error until a rollback.
    // The savepoint confines the failure to this statement and keeps the caller's work.
    const bool anidada = core::ConexionBD().ProfundidadTransaccion() > 0;
    if (anidada)
        ejecutar(QStringLiteral("SAVEPOINT aparte"), e);
    const bool ok =
        parametros.isEmpty() ? ejecutar(sql, e) : core::ExecuteSQLactionParams(sql, parametros, filas, e);
    if (anidada)
        ejecutar(ok ? QStringLiteral("RELEASE SAVEPOINT aparte") : QStringLiteral("ROLLBACK TO SAVEPOINT aparte"), e);
}

QString duracion(qint64 segundos)
{
    // 3725 seconds give 01:02:05. Hours are not wrapped into days, so 100 hours show as 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString TextoIndiceOcupado()
{
    return QStringLiteral("El índice de palabras está en uso por otra corrida de indizado; las fichas quedan "
                          "pendientes de indexar");
}

const QList<IndicePalabras> &IndicesPalabras()
{
    // ActivarDesactivarIndices drops and creates from this one list, so a renamed index would
    // leave its old name behind in databases that have it. The varchar_pattern_ops entry serves
    // prefix searches with LIKE, which a plain btree index supports only under the C collation.
    static const QList<IndicePalabras> l = {
        {"palabras_palabra_idx", "USING btree (palabra)"},
        {"palabras_campo_idx", "USING btree (campo)"},
        {"palabras_tipo_idx", "USING btree (tipo)"},
        {"palabras_tipomat_idx", "USING btree (tipomat)"},
        {"palabras_bib_idx", "USING btree (idbiblioteca)"},
        {"palabras_subcampo_idx", "USING btree (subcampo)"},
        {"palabras_idficha_idx", "USING btree (idficha)"},
        {"palabras_palabra_pattern_idx", "USING btree (palabra varchar_pattern_ops)"},
    };
    return l;
}

// ---------------------------------------------------------------- view helpers

void CorridaIndizado::texto(ControlCorrida c, const QString &t)
{
    // The view's callbacks are optional, so a run can go on without a window.
    if (vista.texto)
        vista.texto(c, t);
}

void CorridaIndizado::agregarSQC(const QString &t)
{
    m_sqc += t;
    texto(ControlCorrida::lblSQC, m_sqc);
}

void CorridaIndizado::barra(int minimo, int maximo, int valor)
{
    if (vista.barra)
        vista.barra(minimo, maximo, valor);
}

void CorridaIndizado::ceder(bool forzar)
{
    if (!m_reloj.isValid())
        m_reloj.start();
    // With the last call at 120 ms, one at 150 ms returns at once and one at 170 ms goes through;
    // `forzar` skips the test. The view's callback may run while the transaction is open.
    const qint64 ahora = m_reloj.elapsed();
    if (!forzar && ahora - m_ultimaCesion < RebanadaMs)
        return;
    m_ultimaCesion = ahora;
    if (vista.ceder)
        vista.ceder();
}

void CorridaIndizado::pasoUno(int valor)
{
    // The bar counts steps 0 to 5 only when a record was given; in other runs GenerarIndices uses
    // it to count records.
    if (elIDFicha > 0) {
        barra(0, 5, valor);
        ceder(true);
    }
}

void CorridaIndizado::fase(const QString &nombre)
{
    // Naming a phase closes the one before it: begun at 1200 ms and closed at 3700 ms, it is
    // stored as 2.5 seconds. An empty name closes the last phase without opening another.
    const qint64 ahora = m_reloj.isValid() ? m_reloj.elapsed() : 0;
    if (!m_fase.isEmpty())
        m_fases.append({m_fase, (ahora - m_inicioFase) / 1000.0});
    m_fase = nombre;
    m_inicioFase = ahora;
}

QString CorridaIndizado::TextoAvance(bool parcial, qint64 idficha, long actual, long total, QChar separadorDecimal)
{
    // A total of zero gives 0.00 instead of a division by zero. Record 25 of 200 gives 12.50,
    // shown as 12,50% where the regional separator is a comma.
    const double fraccion = total > 0 ? double(actual) / double(total) : 0.0;
    QString porcentaje = QString::number(fraccion * 100.0, 'f', 2);
    porcentaje.replace(QLatin1Char('.'), separadorDecimal);
    QString t = QStringLiteral("Tipo: Indexado $DESCRIPCION $FACTUAL ($PORCENTAJE) $ACTUAL / $TOTAL");
    t.replace(QLatin1String("$PORCENTAJE"), porcentaje + QLatin1Char('%'));
    t.replace(QLatin1String("$ACTUAL"), QString::number(actual));
    t.replace(QLatin1String("$TOTAL"), QString::number(total));
    if (parcial) {
        t.replace(QLatin1String("$DESCRIPCION"), QStringLiteral("parcial - Ficha: "));
        t.replace(QLatin1String("$FACTUAL"), QString::number(idficha));
    } else {
        t.replace(QLatin1String("$DESCRIPCION"), QStringLiteral("Indexado general     -->"));
        t.replace(QLatin1String("$FACTUAL"), QString());
    }
    return t;
}

// A failed step: its box, and the run stops.
bool CorridaIndizado::fallaPaso(const QString &procedimiento, const QString &error)
{
    // The first error is kept, so a later failure does not hide the cause. No box is shown here;
    // the false result lets a caller report and leave in one statement.
    if (m_error.isEmpty())
        m_error = procedimiento + QLatin1Char(' ') + error;
    m_abortada = true;
    return false;
}

// A box of the run: at once, or once the run's transaction has ended.
void CorridaIndizado::avisar(const QString &texto, const QString &titulo, Icono icono)
{
    // A box waits for the user, and inside the transaction that wait would hold its locks against
    // the other stations.
    if (m_difiereAvisos)
        m_avisos.append({texto, titulo, icono});
    else
        core::dialogos().Mensaje(texto, Botones::Aceptar, icono, titulo);
}

void CorridaIndizado::mostrarAvisos()
{
    // Deferring ends first, so a notice raised from now on is shown at once. The list is emptied
    // before the first box opens, and ending the program comes last so that the user has read them
    // all.
    m_difiereAvisos = false;
    const QList<Aviso> avisos = std::exchange(m_avisos, {});
    for (const Aviso &a : avisos)
        core::dialogos().Mensaje(a.texto, Botones::Aceptar, a.icono, a.titulo);
    if (std::exchange(m_terminarAlFinal, false))
        core::dialogos().Terminar(0);
}

// Missing structure or rights: the program cannot go on capturing.
bool CorridaIndizado::estructuraFaltante(const QString &sqlstate, int numero)
{
    // 42P01 is a missing table, 3F000 a missing schema, and 42501 below a lack of privilege.
    if (sqlstate == QLatin1String("42P01") || sqlstate == QLatin1String("3F000")) {
        avisar(QStringLiteral("Se ha detectado que no se ha generado la estructura básica del indexado automático.\r\n\r\n"
                              "Para poder continuar con el proceso de captura, deberá loguearse al módulo de Análisis con "
                              "cuenta de SUPERUSUARIO y utilizar las opciones de Reindexado General del Acervo."),
               QStringLiteral("Inicialización de estructura de indexado"), Icono::Exclamacion);
    } else if (sqlstate == QLatin1String("42501")) {
        avisar(QStringLiteral("Se ha detectado una inconsistencia en la estructura del índice\r\n"
                              "Necesita volver a iniciar sesión en el módulo de Análisis con \r\n"
                              "una cuenta con privilegios de SUPER-USUARIO y activar el \r\n"
                              "proceso de 'Re-indexado completo del acervo'"),
               QStringLiteral("Inconsistencia en índices ") + QString::number(numero), Icono::Exclamacion);
    } else {
        // Any other error is left to the caller, which is why callers pair this method with
        // fallaPaso. A true result means the run is already marked as aborted and has its message.
        return false;
    }
    m_terminado = true;
    m_abortada = true;
    if (m_error.isEmpty())
        m_error =
            QStringLiteral("La estructura del índice de palabras no está disponible (") + sqlstate + QLatin1Char(')');
    // The program ends after the box; inside the run, once its transaction has ended.
    if (m_difiereAvisos)
        m_terminarAlFinal = true;
    else
        core::dialogos().Terminar(0);
    return true;
}

// ---------------------------------------------------------------- the run

bool CorridaIndizado::main_indices()
{
    // Results of an earlier run are cleared, so the object can run again. The inputs elIDFicha,
    // laBIBLIO and UsuarioLogin are left as the caller set them.
    cadL.clear();
    m_ids.clear();
    m_turnos.clear();
    m_error.clear();
    m_sqc.clear();
    m_fallidas.clear();
    m_fases.clear();
    m_fase.clear();
    m_terminado = false;
    m_abortada = false;
    m_confirmada = false;
    m_indizadas = 0;
    m_palabras = 0;
    m_reloj.start();
    m_ultimaCesion = 0;

    core::dialogos().RelojOcupado(true);
    const QDateTime inicio = core::dialogos().Ahora();
    texto(ControlCorrida::lblStarttime, QStringLiteral("Inicio: ") + inicio.toString(QStringLiteral("HH:mm:ss")));
    ceder(true);

    // Every way out after this point goes through here, so the times are written and the busy
    // cursor is taken off on failure too. The result is false if a single record failed, even when
    // the run committed; m_confirmada tells the two cases apart.
    auto terminar = [&](bool ok) {
        fase(QString());
        const QDateTime fin = core::dialogos().Ahora();
        texto(ControlCorrida::lblEndTime, QStringLiteral("Termino: ") + fin.toString(QStringLiteral("HH:mm:ss")));
        texto(ControlCorrida::lblTipoIndexado,
              QStringLiteral("Duracion: ") + duracion(qMax<qint64>(0, inicio.secsTo(fin))));
        core::dialogos().RelojOcupado(false);
        return ok && m_error.isEmpty() && m_fallidas.isEmpty();
    };

    // 1. Scope. The pending list comes first; a given record is indexed with it.
    if (NumFichasParaIndizar() > 0) {
        const QList<qint32> pendientes = IDfichasPendientes();
        // A counter above zero with an empty list is set back to zero; the run then goes on only
        // for a given record.
        if (pendientes.isEmpty()) {
            NumFichasParaIndizar() = 0;
            if (elIDFicha <= 0)
                return terminar(true);
        } else {
            m_ids = pendientes;
            // The given record joins the list, so one run covers both. The scope is then
            // Pendientes although elIDFicha is set, and later steps test both.
            if (elIDFicha > 0 && !m_ids.contains(elIDFicha))
                m_ids.append(elIDFicha);
            QStringList t;
            for (qint32 id : m_ids)
                t << QString::number(id);
            // Later steps take a non-empty cadL as the sign of a run over pending records; the SQL
            // itself uses m_ids.
            cadL = t.join(QLatin1Char(','));
            texto(ControlCorrida::Label1,
                  QStringLiteral("QUIRVA9 está reindexando automáticamente las fichas que recién han sido grabadas o "
                                 "modificadas... Este proceso tardará solo unos segundos... Por favor espere ..."));
        }
    }
    if (cadL.isEmpty() && elIDFicha > 0)
        texto(ControlCorrida::Label1,
              QStringLiteral("QUIRVA9 está reindexando automáticamente la ficha que recién ha sido grabada... Este "
                             "proceso tardará solo unos segundos... Por favor espere ..."));
    // The first match wins: a pending list goes before a given record, and a record before a
    // library.
    m_alcance = !cadL.isEmpty() ? AlcanceCorrida::Pendientes
                : elIDFicha > 0 ? AlcanceCorrida::Ficha
                : laBIBLIO > 0  ? AlcanceCorrida::Biblioteca
                                : AlcanceCorrida::Acervo;

    // 2.
    if (elIDFicha > 0) {
        barra(0, 5, 0);
        barra(0, 5, 1);
    }
    // 3.
    fase(QStringLiteral("estructura"));
    // This runs before the run's transaction begins, so structure created here is not undone by a
    // later failure of the run.
    if (!PreparaExisteTablaIndices(elIDFicha))
        return terminar(false);
    pasoUno(2);

    // Declared before the transaction and the bulk load: the run's boxes show once the
    // transaction has committed or rolled back and the new tables' names are free again.
    struct AvisosAlFinal {
        // Locals are destroyed in reverse order of declaration: the transaction, the reset of
        // m_masiva, the bulk load, and these boxes last. Moving a declaration changes that order.
        CorridaIndizado &c;
        ~AvisosAlFinal() { c.mostrarAvisos(); }
    } avisos{*this};
    // Declared before the transaction: a failed run rolls back first, then drops the
    // new table.
    std::unique_ptr<CargaMasiva> masiva;
    if (m_alcance == AlcanceCorrida::Biblioteca || m_alcance == AlcanceCorrida::Acervo || listaPorCargaMasiva()) {
        // One core is left to the calling thread: 4 cores give 3 connections, 16 give 6, and one
        // core or an unknown number gives 1.
        masiva = std::make_unique<CargaMasiva>(qBound(1, QThread::idealThreadCount() - 1, 6));
        QString e;
        if (!masiva->Abrir(e)) {
            fallaPaso(QStringLiteral("[main_indices]"), e);
            return terminar(false);
        }
    }
    // The workers and the record-by-record path read with the same selection, so both cut the same
    // text for a record.
    m_seleccion = SeleccionEtiquetas(HayFuncionDespliegue());
    if (masiva)
        masiva->UsarSeleccion(m_seleccion);
    m_masiva = masiva.get();
    struct Soltar {
        CargaMasiva *&m;
        // m_masiva only borrows the object owned by the local pointer; clearing it on every way
        // out keeps it from dangling.
        ~Soltar() { m = nullptr; }
    } soltar{m_masiva};

    // Library and whole runs: the records' visibility flags set-wise, committed at once,
    // so that the rows it changes are not held for the whole run.
    const QList<qint64> lista = idsPendientes();
    // Runs without a bulk load set these flags inside the transaction instead, in indizarFicha or
    // indizarLote.
    if (masiva)
        visibilidadDelAlcance(laBIBLIO, m_alcance == AlcanceCorrida::Pendientes ? &lista : nullptr);

    m_difiereAvisos = true;
    core::Transaccion transaccion(core::ConexionBD());
    if (!transaccion.Iniciada()) {
        fallaPaso(QStringLiteral("[main_indices]"), transaccion.Error());
        return terminar(false);
    }
    // 4.
    fase(QStringLiteral("limpieza"));
    // A run record by record rebuilds the records' word sets once, when its rows are in,
    // instead of the triggers doing it after every statement. The run of a save (a record
    // given) waits a moment at most for a lock (a library or whole run holds the word
    // table until its swap): its records are then left pending, and the save never waits
    // for that run. The runs of an import's end and of the exit wait as before, so their
    // records are not left out of the index.
    QString esperaAntes;
    if (!masiva) {
        QString e;
        long n = 0;
        // A shorter wait the session already has is kept.
        core::Recordset rs = core::ExecuteSQLrs(
            QStringLiteral("SELECT current_setting('lock_timeout'), setting::bigint FROM pg_settings WHERE name = "
                           "'lock_timeout'"),
            n, e);
        qint64 espera = elIDFicha > 0 ? EsperaIndiceMs : 0;
        if (e.isEmpty() && n > 0) {
            // The old value is kept as text, unit included, and given back in that form at the
            // end. The second column is the same setting in milliseconds, for comparing.
            esperaAntes = rs.Campo(0).toString();
            const qint64 actual = rs.Campo(1).toLongLong();
            // Zero means no limit, so it must not count as the shortest wait. With no limit of the
            // run's own and 3000 in the session, 3000 stays.
            if (actual > 0 && (espera == 0 || actual < espera))
                espera = actual;
        }
        // SET LOCAL lasts until the outermost transaction ends. When a caller's transaction
        // surrounds this run, the settings would outlive it, hence the reset after the words are
        // in.
        if (!e.isEmpty() || !ejecutar(QStringLiteral("SET LOCAL quirva.conjuntos_diferidos = 'on'"), e)
            || !ejecutar(QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(espera), e)) {
            fallaPaso(QStringLiteral("[main_indices]"), e);
            return terminar(false);
        }
    }
    if (!LimpiarTablaIndices(elIDFicha, laBIBLIO))
        return terminar(false);
    pasoUno(3);
    // 5.
    if (!ActivarDesactivarIndices(QStringLiteral("DESACTIVAR"), elIDFicha))
        return terminar(false);
    // 6.
    fase(QStringLiteral("palabras"));
    if (elIDFicha > 0) {
        pasoUno(4);
        GenerarIndices(elIDFicha, laBIBLIO, false);
    } else {
        GenerarIndices(elIDFicha, laBIBLIO, true);
    }
    // The result of GenerarIndices is not looked at: a failed record alone does not stop the run,
    // while every failure that does has set m_abortada.
    if (m_abortada)
        return terminar(false);
    // 7.
    pasoUno(5);
    // 8.
    fase(QStringLiteral("indices"));
    if (!ActivarDesactivarIndices(QStringLiteral("ACTIVAR"), elIDFicha))
        return terminar(false);
    if (!masiva) {
        QString e;
        long filas = 0;
        // The setting ends here: a caller's own transaction goes on with the triggers.
        // A record that could not be indexed keeps the sets of its previous rows.
        QList<qint64> rehacer = m_turnos;
        // m_turnos holds the records locked by LimpiarTablaIndices. The failed ones are taken out,
        // since their old rows came back with the savepoint and still agree with their old sets.
        for (const FichaParaIndizar &f : m_fallidas)
            rehacer.removeAll(f.idficha);
        // A database indexed before the sets existed has only the word rows, which the
        // searches then read; the super user's next run adds the sets.
        long hay = 1;
        // to_regprocedure gives NULL for a missing function instead of an error, so the test does
        // not spoil the transaction: no row comes back and `hay` becomes 0.
        if (!rehacer.isEmpty()) {
            core::ExecuteSQLrs(QStringLiteral("SELECT 1 WHERE to_regprocedure('indizados.rehace_conjuntos(integer[],"
                                              "text)') IS NOT NULL"),
                               hay, e);
            if (!e.isEmpty()) {
                fallaPaso(QStringLiteral("[ActivarDesactivarIndices]"), e);
                return terminar(false);
            }
        }
        if (hay == 0)
            rehacer.clear();
        // The sets are rebuilt before the triggers are switched on again. The old wait goes back
        // through set_config because SET takes no parameters; its `true` limits the value to the
        // transaction.
        if ((!rehacer.isEmpty()
             && !core::ExecuteSQLactionParams(QStringLiteral("SELECT indizados.rehace_conjuntos($1::integer[])"),
                                              {ListaIds(rehacer)}, filas, e))
            || !ejecutar(QStringLiteral("SET LOCAL quirva.conjuntos_diferidos = 'off'"), e)
            || !core::ExecuteSQLactionParams(QStringLiteral("SELECT set_config('lock_timeout', $1, true)"),
                                             {esperaAntes}, filas, e)) {
            fallaPaso(QStringLiteral("[ActivarDesactivarIndices]"), e);
            return terminar(false);
        }
    }
    fase(QStringLiteral("confirmacion"));
    if (masiva) {
        QString e;
        // The swap is the last statement before the commit, so readers are held up only briefly.
        // The grants go with it because a new table does not take over the rights of the one it
        // replaces.
        if (!ejecutar(masiva->SentenciaIntercambio(grantsPalabras()), e)) {
            fallaPaso(QStringLiteral("[ActivarDesactivarIndices]"), e);
            return terminar(false);
        }
    }
    if (!transaccion.Confirmar()) {
        fallaPaso(QStringLiteral("[main_indices]"), transaccion.Error());
        return terminar(false);
    }
    // Marked only after the commit. Marking it earlier would make the destructor keep the new
    // table after a failed commit.
    if (masiva)
        masiva->MarcarIntercambiada();
    m_confirmada = true;
    // A pending list, loaded either way, leaves them as a run record by record does: for an
    // import, rewriting every row it stored would cost more than indexing them.
    if (masiva && m_alcance != AlcanceCorrida::Pendientes) {
        // The display text of tag rows that lack it (its words were cut above); its outcome
        // does not matter. Written once the run has ended, so that the rows it touches are
        // not held until the swap: a station saving one of those records does not wait.
        fase(QStringLiteral("textos"));
        ejecutarAparte(QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = "
                                      "analisis.referenciacatalogos2(contenido, idlink, tabla) WHERE etiquetasinfo "
                                      "ISNULL;"));
    }
    // 9.
    return terminar(true);
}

bool CorridaIndizado::PreparaExisteTablaIndices(qint32 queIDficha)
{
    QString error;
    // The SQLSTATE is read right after the failed statement, before another one can replace it. A
    // missing structure or right is reported by estructuraFaltante, anything else by fallaPaso.
    auto crear = [&](const QString &sql) {
        if (ejecutar(sql, error))
            return true;
        if (!estructuraFaltante(core::UltimoSQLSTATE(), 0))
            fallaPaso(QStringLiteral("[PreparaExisteTablaIndices]"), error);
        return false;
    };
    // Only a super user's run without a pending list creates structure. Each object is tested
    // first and the schema comes before its tables, so a run that was cut short can be repeated
    // and adds what is still lacking.
    if (cadL.isEmpty() && core::sesion().NivelUsuario == QLatin1String("SUPERUSUARIO")) {
        const QString login = UsuarioLogin.trimmed();
        const QString grantee = login.isEmpty() ? QString() : core::IdentificadorSQL(login);
        // A login that cannot be written as an SQL identifier stops the step here, instead of
        // producing a GRANT without a grantee. An empty login just leaves out the personal grants.
        if (!login.isEmpty() && grantee.isEmpty())
            return fallaPaso(QStringLiteral("[PreparaExisteTablaIndices]"),
                             QStringLiteral("no se pudo nombrar al usuario ") + login);
        auto grantUsuario = [&](const QString &objeto) {
            return grantee.isEmpty() ? QString()
                                     : QStringLiteral("GRANT ALL ON ") + objeto + QStringLiteral(" TO ") + grantee
                                           + QStringLiteral("; ");
        };
        if (!core::ExisteEsquema(QStringLiteral("indizados"))) {
            texto(ControlCorrida::lblTipoIndexado, TipoGeneral + QStringLiteral("Creando schema 'indizados'"));
            if (!crear(QStringLiteral("CREATE SCHEMA indizados; ") + grantUsuario(QStringLiteral("SCHEMA indizados"))
                       + QStringLiteral("GRANT USAGE ON SCHEMA indizados TO q9_super;"
                                        "GRANT USAGE ON SCHEMA indizados TO q9_admin;"
                                        "GRANT USAGE ON SCHEMA indizados TO q9_usuario1;"
                                        "GRANT USAGE ON SCHEMA indizados TO q9_usuario2;")))
                return false;
        }
        QString tabla;
        if (!core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("palabras"), QString())) {
            tabla = QStringLiteral("CREATE TABLE indizados.palabras (") + ColumnasPalabras
                    + grantUsuario(QStringLiteral("TABLE indizados.palabras")) + grantsPalabras();
            agregarSQC(QStringLiteral("ctp g pidseq"));
        } else {
            // An existing table gets the groups' rights again; granting a right already held
            // changes nothing.
            tabla = grantsPalabras();
            agregarSQC(QStringLiteral("g pidseq"));
        }
        texto(ControlCorrida::lblTipoIndexado, TipoGeneral + QStringLiteral("Creando tabla 'palabras' indizados"));
        const bool ok = crear(tabla);
        agregarSQC(ok ? QStringLiteral(" +") : QStringLiteral(" -"));
        if (!ok)
            return false;
        if (!core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("estat"), QString())
            && !crear(QStringLiteral("CREATE TABLE indizados.estat (") + ColumnasEstat
                      + grantUsuario(QStringLiteral("TABLE indizados.estat")) + grantsEstat()))
            return false;
        if (core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("fichaspalabras"), QString()))
            return true;
        // The records' word sets, their triggers and functions: the database scripts' own text.
        QFile guion(QStringLiteral(":/sql/05-palabras-fichas.sql"));
        // The path is a Qt resource, built into the program, so no installed file is needed.
        if (!guion.open(QIODevice::ReadOnly))
            return fallaPaso(QStringLiteral("[PreparaExisteTablaIndices]"),
                             QStringLiteral("No se encontró el texto de los conjuntos de palabras"));
        return crear(QString::fromUtf8(guion.readAll())
                     + grantUsuario(QStringLiteral("TABLE indizados.fichaspalabras, indizados.fichaspalabrastipo")));
    }
    // The run of a given record skips the grants below, which keeps a save short.
    if (queIDficha >= 1) {
        agregarSQC(QStringLiteral("s.sup.one ex.sch.ema"));
        return true;
    }
    texto(ControlCorrida::lblTipoIndexado, TipoGeneral + QStringLiteral("Creando tabla 'palabras' indizados"));
    // Users below the super user may lack the rights to grant: only missing structure counts.
    if (!ejecutar(grantsPalabras(), error) && estructuraFaltante(core::UltimoSQLSTATE(), 0))
        return false;
    return true;
}

QList<qint64> CorridaIndizado::idsPendientes() const
{
    QList<qint64> ids;
    for (qint32 id : m_ids)
        ids << id;
    return ids;
}

bool CorridaIndizado::LimpiarTablaIndices(qint32 queIDficha, qint32 queBib)
{
    texto(ControlCorrida::lblTipoIndexado, TipoGeneral + QStringLiteral("Limpiando tablas de indices"));
    QString sql;
    QVariantList params;
    // Two stations re-indexing the same record take turns, so neither keeps the other's
    // rows beside its own.
    QList<qint64> turnos;
    // A record's rows are replaced when it is indexed, under its own savepoint, so that a
    // record that fails keeps them; here go the rows of listed records that are gone.
    const QString sinFicha =
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM analisis.fichas f WHERE f.idficha = palabras.idficha)");
    if (m_alcance == AlcanceCorrida::Pendientes)
        texto(ControlCorrida::lblTipoIndexado, QStringLiteral("Tipo: Indexado parcial    --> preparando indices"));
    if (m_alcance == AlcanceCorrida::Pendientes && !m_masiva) {
        // Rows of listed records that still exist stay for now; indizarFicha or indizarLote
        // replaces them later.
        sql = QStringLiteral("delete from indizados.palabras WHERE idficha = ANY($1::integer[])") + sinFicha;
        turnos = idsPendientes();
        params << ListaIds(turnos);
    } else if (queIDficha > 0) {
        texto(ControlCorrida::lblTipoIndexado, QStringLiteral("Tipo: Indexado por ficha    --> preparando indices"));
        sql = QStringLiteral("delete from indizados.palabras WHERE idficha=") + QString::number(queIDficha) + sinFicha;
        turnos << queIDficha;
    } else {
        // Library and whole runs build a new table beside the one in use; writers wait
        // until it is swapped in, readers go on reading the previous index.
        const QString ft = core::config().BusquedaTextoCompleto.trimmed();
        // The setting counts as on for a number other than zero or for True in any case: 1, -1 and
        // true do, 0 and an empty value do not.
        const bool reinicia = queBib <= 0 && !ft.isEmpty()
                              && ((core::vb::IsNumeric(ft) && core::vb::Val(ft) != 0)
                                  || ft.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        QString error;
        long cuenta = 0;
        // This lock mode blocks writers and other runs that ask for it, but not plain SELECTs. It
        // comes before the sequence is read and the kept rows are copied, so no row can slip in
        // between.
        if (!ejecutar(QStringLiteral("LOCK TABLE indizados.palabras IN SHARE ROW EXCLUSIVE MODE;"), error)) {
            if (!estructuraFaltante(core::UltimoSQLSTATE(), 0))
                fallaPaso(QStringLiteral("[LimpiarTablaIndices]"), error);
            return false;
        }
        qint64 primerId = 1;
        if (!reinicia) {
            // A sequence that stopped at 500 after use gives 501. One never used has last_value 1
            // with is_called false and gives 1, so no number is skipped or repeated.
            core::Recordset rs = core::ExecuteSQLrs(
                QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM "
                               "indizados.palabras_id_seq;"),
                cuenta, error);
            if (!error.isEmpty())
                return fallaPaso(QStringLiteral("[LimpiarTablaIndices]"), error);
            primerId = rs.Campo(0).toLongLong();
        }
        const QList<qint64> lista = idsPendientes();
        if (m_masiva->CrearTablaNueva(primerId, queBib, [this](long) { ceder(); },
                                      m_alcance == AlcanceCorrida::Pendientes ? &lista : nullptr))
            return true;
        // The failure happened in the bulk load, which keeps its own error; the SQLSTATE of the
        // main connection would belong to another statement.
        if (!estructuraFaltante(m_masiva->SQLSTATE(), 0))
            fallaPaso(QStringLiteral("[LimpiarTablaIndices]"), m_masiva->Error());
        return false;
    }
    QString error, e;
    long filas = 0;
    // Kept for main_indices, which rebuilds the word sets of exactly these records once their rows
    // are in.
    m_turnos = turnos;
    ejecutar(QStringLiteral("SAVEPOINT turnos_indice"), e);
    // Locks are asked for in id order, so runs over the lists 7,3 and 3,9 both begin with 3 and
    // cannot block each other crosswise. They are transaction locks, freed by the commit or
    // rollback and not by releasing the savepoint.
    const bool ok =
        core::ExecuteSQLactionParams(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), "
                                                    "id) FROM unnest($1::integer[]) id ORDER BY id"),
                                     {ListaIds(turnos)}, filas, error)
        && (params.isEmpty() ? core::ExecuteSQLaction(sql, filas, error)
                             : core::ExecuteSQLactionParams(sql, params, filas, error));
    if (ok) {
        ejecutar(QStringLiteral("RELEASE SAVEPOINT turnos_indice"), e);
        return true;
    }
    // Copied before the ROLLBACK TO below, whose own outcome could replace it.
    const QString sqlstate = core::UltimoSQLSTATE();
    // 55P03 is the state PostgreSQL gives when lock_timeout runs out.
    if (sqlstate == QLatin1String("55P03")) {
        // Another run holds the word table or these records: they stay pending, as a
        // record that could not be indexed does.
        ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT turnos_indice"), e);
        // This comes after the return to the savepoint, because marcarFallida queries the record's
        // number and library, and a failed transaction would refuse that.
        for (qint64 id : turnos)
            marcarFallida(id, {});
        return fallaPaso(QStringLiteral("[LimpiarTablaIndices]"),
                         TextoIndiceOcupado() + QStringLiteral(" (") + error + QLatin1Char(')'));
    }
    if (!estructuraFaltante(sqlstate, 0))
        fallaPaso(QStringLiteral("[LimpiarTablaIndices]"), error);
    return false;
}

bool CorridaIndizado::ActivarDesactivarIndices(const QString &modo, qint32 queIDficha)
{
    // With a record given, the indexes stay as they are: rebuilding them over the whole table
    // would cost far more than adding a few rows to them.
    if (queIDficha != 0)
        return true;
    QString sql;
    if (modo == QLatin1String("ACTIVAR")) {
        for (const IndicePalabras &i : IndicesPalabras())
            sql += QStringLiteral("CREATE INDEX %1 ON indizados.palabras %2;")
                       .arg(QLatin1String(i.nombre), QLatin1String(i.definicion));
        texto(ControlCorrida::lblTipoIndexado,
              !cadL.isEmpty() ? QStringLiteral("Tipo: Indexado parcial --> Activando índices ... Espere")
                              : TipoGeneral + QStringLiteral("Activando índices ..."));
    } else {
        for (const IndicePalabras &i : IndicesPalabras())
            sql += QStringLiteral("DROP INDEX IF EXISTS indizados.%1;").arg(QLatin1String(i.nombre));
        texto(ControlCorrida::lblTipoIndexado, TipoGeneral + QStringLiteral("Desactivando indices ..."));
    }
    ceder(true);
    // A list written into the table in use keeps its indexes, since the other stations go on
    // searching that table. The SQL gathered above is then not run.
    if (!cadL.isEmpty() && !m_masiva)
        return true;
    if (m_masiva) {
        // The new table has no index until its rows are in: they are built side by side.
        if (modo != QLatin1String("ACTIVAR"))
            return true;
        if (m_masiva->CrearIndices([this](long) { ceder(); }))
            return true;
        return fallaPaso(QStringLiteral("[ActivarDesactivarIndices]"), m_masiva->Error());
    }
    QString error;
    if (ejecutar(sql, error))
        return true;
    return fallaPaso(QStringLiteral("[ActivarDesactivarIndices]"), error);
}

// ---------------------------------------------------------------- records

void CorridaIndizado::listarNoIndizada(const QString &archivo, qint64 idficha, const QString &error)
{
    const QString carpeta = core::CarpetaDatosUsuario();
    // With no user folder the line is dropped and the run goes on.
    if (carpeta.isEmpty())
        return;
    QString linea = QStringLiteral("Ficha -> ") + QString::number(idficha);
    // A null text means there is no error to show. Otherwise the error starts at the next multiple
    // of 14 columns: a line of 13 characters is filled to 14, one of 14 characters to 28.
    if (!error.isNull()) {
        const int zona = (linea.size() / 14 + 1) * 14;
        linea = linea.leftJustified(zona, QLatin1Char(' ')) + error;
    }
    core::AgregarLineaArchivo(carpeta + QLatin1Char('/') + archivo, linea);
}

void CorridaIndizado::marcarFallida(qint64 idficha, const QVector<FilaEtiqueta> &filas)
{
    FichaParaIndizar f;
    f.idficha = qint32(idficha);
    if (!filas.isEmpty()) {
        // The first row is enough, as every row of a record carries its number and library. The
        // null marker becomes 0.
        f.ficha_no = filas.first().ficha_no == Nulo ? 0 : qint32(filas.first().ficha_no);
        f.idbiblioteca = filas.first().idbiblioteca == Nulo ? 0 : qint32(filas.first().idbiblioteca);
    } else {
        // Rows that could not be read: the number and library come from the summary row.
        long n = 0;
        QString e;
        core::Recordset rs = core::ExecuteSQLrs(
            QStringLiteral(
                "SELECT coalesce(ficha_no, 0), coalesce(idbiblioteca, 0) FROM analisis.fichas WHERE idficha = ")
                + QString::number(idficha),
            n, e);
        if (e.isEmpty() && n > 0) {
            f.ficha_no = qint32(rs.Campo(0).toLongLong());
            f.idbiblioteca = qint32(rs.Campo(1).toLongLong());
        }
    }
    // An entry here does three things: the run's result becomes false, the record's word sets are
    // not rebuilt, and the caller can see which records are left.
    m_fallidas.append(f);
}

bool CorridaIndizado::escribirInsert(const QVector<FilaPalabra> &palabras, QString &error, QString &sqlstate,
                                     int &numero)
{
    // Statements gathered into batches of a little over 4,000 characters; the record's
    // number row heads the last one.
    QString lote;
    // `numero` tells the caller how far the record got: 1 for the batches of words, 2 for the last
    // batch with the number row. It ends up in the titles of the boxes.
    int enLote = 0;
    numero = 1;
    auto enviar = [&]() {
        // Noted before sending, so that the box of a failure shows the length of the batch that
        // was refused.
        m_largoLote = lote.size();
        long filas = 0;
        if (!core::ExecuteSQLaction(lote, filas, error)) {
            sqlstate = core::UltimoSQLSTATE();
            return false;
        }
        m_palabras += enLote;
        lote.clear();
        enLote = 0;
        return true;
    };
    // Stops before the last row, which is added afterwards. Written as i + 1 < size, the test also
    // holds for an empty list.
    for (int i = 0; i + 1 < palabras.size(); ++i) {
        lote += SentenciaInsert(palabras[i]);
        ++enLote;
        // The length is tested after appending, so a batch may pass the limit by one statement:
        // 3,950 characters plus 120 are sent as 4,070.
        if (lote.size() > 4000 && !enviar())
            return false;
    }
    numero = 2;
    if (!palabras.isEmpty()) {
        lote.prepend(SentenciaInsert(palabras.last()));
        ++enLote;
    }
    // A record without words sends nothing and counts as written.
    return lote.isEmpty() || enviar();
}

bool CorridaIndizado::indizarFicha(qint64 idficha, const QVector<FilaEtiqueta> &leidas)
{
    QString e;
    QVector<FilaEtiqueta> filas = leidas;
    // Empty input means the tag rows have not been read yet. They are then read anew in each
    // attempt, while rows handed over by indizarLote are used again as they are.
    const bool releer = filas.isEmpty();
    QString error, sqlstate;
    int numero = 0;
    // A refusal that ErrorDeFicha accepts is tried up to three times, each under a new savepoint.
    // Other errors abort the run at once. Callers ignore the return value and look at m_abortada.
    for (int intento = 1; intento <= 3; ++intento) {
        ejecutar(QStringLiteral("SAVEPOINT ficha_indizada"), e);
        // The record's visibility flag; a failure of it is skipped.
        ejecutar(QStringLiteral("SAVEPOINT visibilidad"), e);
        long n = 0;
        core::ActualizaEdoVisibilidadFichas(long(idficha), false, n);
        // The update's outcome is taken from the SQLSTATE. Going back to the inner savepoint
        // undoes just the flag, and the record is still indexed.
        ejecutar(core::UltimoSQLSTATE().isEmpty() ? QStringLiteral("RELEASE SAVEPOINT visibilidad")
                                                  : QStringLiteral("ROLLBACK TO SAVEPOINT visibilidad"),
                 e);
        // The record's previous rows go within its savepoint: a failure gives them back.
        if (!ejecutar(QStringLiteral("delete from indizados.palabras WHERE idficha=") + QString::number(idficha),
                      error)) {
            sqlstate = core::UltimoSQLSTATE();
            ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ficha_indizada"), e);
            if (estructuraFaltante(sqlstate, 0))
                return false;
            if (!ErrorDeFicha(sqlstate))
                return fallaPaso(QStringLiteral("[LimpiarTablaIndices]"), error);
            continue;
        }
        if (releer) {
            ceder();
            long cuenta = 0;
            core::Recordset rs =
                core::ExecuteSQLrs(m_seleccion + QStringLiteral("m.idficha=") + QString::number(idficha)
                                       + QStringLiteral(" ORDER BY idficha, numetiqueta,jerarquia,posicion;"),
                                   cuenta, error);
            if (!error.isEmpty()) {
                sqlstate = core::UltimoSQLSTATE();
                ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ficha_indizada"), e);
                if (!ErrorDeFicha(sqlstate))
                    return fallaPaso(QStringLiteral("[Generar indices]-2"), error);
                // A read error of this kind is not tried again: the record is listed and marked,
                // its old rows are back, and the run goes on with the next one.
                listarNoIndizada(QStringLiteral("NoIdx.txt"), idficha, error);
                marcarFallida(idficha, {});
                return false;
            }
            filas.clear();
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                filas.append(FilaDe(rs));
            if (filas.isEmpty()) {
                // A record without tag rows is no failure. The savepoint is released, so its old
                // words stay deleted, and the record is listed but not counted as indexed.
                ejecutar(QStringLiteral("RELEASE SAVEPOINT ficha_indizada"), e);
                listarNoIndizada(QStringLiteral("NoMARCIdx.txt"), idficha, QString());
                return true;
            }
        }
        const QVector<FilaPalabra> palabras = CortarFicha(filas);
        if (escribirInsert(palabras, error, sqlstate, numero)) {
            ejecutar(QStringLiteral("RELEASE SAVEPOINT ficha_indizada"), e);
            ++m_indizadas;
            return true;
        }
        ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ficha_indizada"), e);
        if (estructuraFaltante(sqlstate, numero))
            return false;
        if (!ErrorDeFicha(sqlstate))
            return fallaPaso(QStringLiteral("[SeparayGrabaReg]"), error);
    }
    // Reached only when all three attempts were refused. The text joins the SQLSTATE, the record's
    // id, the server's message and the length of the last batch sent.
    avisar(sqlstate + QLatin1Char('(') + QString::number(idficha) + QStringLiteral(")/ ") + error + QStringLiteral("\r\n")
               + QString::number(m_largoLote),
           QStringLiteral("SeparaygrabaREg <>0  num") + QString::number(numero));
    listarNoIndizada(QStringLiteral("NoIdx.txt"), idficha, error);
    marcarFallida(idficha, filas);
    return false;
}

// A batch of a long pending list: the records' flags, their previous rows and their new
// ones in a few statements, the words copied in at once. A batch whose rows are refused
// goes back to its savepoint and record by record, so that only the record at fault keeps
// its previous rows.
bool CorridaIndizado::indizarLote(const QList<qint64> &ids)
{
    QString e, error, sqlstate;
    long n = 0;
    const QVariantList lista{ListaIds(ids)};
    ejecutar(QStringLiteral("SAVEPOINT lote_indizado"), e);
    // Its update runs under a savepoint of its own, so a failure there leaves the batch usable.
    visibilidadDelAlcance(0, &ids);
    core::Recordset rs;
    // The read runs only if the delete succeeded. The comma operator assigns the recordset first
    // and then makes the empty error text the result of the whole expression.
    const bool leidas =
        core::ExecuteSQLactionParams(QStringLiteral("delete from indizados.palabras WHERE idficha = ANY($1::integer[])"),
                                     lista, n, error)
        && (rs = core::ExecuteSQLrsParams(m_seleccion
                                              + QStringLiteral("m.idficha = ANY($1::integer[]) ORDER BY m.idficha, "
                                                               "numetiqueta,jerarquia,posicion;"),
                                          lista, n, error),
            error.isEmpty());
    // Rows are grouped by record as they arrive, which keeps the order of the ORDER BY within each
    // record, the same order indizarFicha reads them in.
    QHash<qint64, QVector<FilaEtiqueta>> porFicha;
    QByteArray datos;
    long long palabras = 0;
    if (leidas) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            FilaEtiqueta f = FilaDe(rs);
            porFicha[f.idficha].append(std::move(f));
        }
        // Goes by the list and not by the hash, whose order is arbitrary; records without tag rows
        // are passed over here and listed below.
        for (qint64 id : ids)
            if (const auto it = porFicha.constFind(id); it != porFicha.constEnd())
                for (const FilaPalabra &p : CortarFicha(*it))
                    AgregarCopia(datos, p);
        ceder();
        // With no words at all there is nothing to copy, and the batch still counts as done, its
        // old rows deleted.
        if (datos.isEmpty() || core::CopiarDesdeTexto(CopiaPalabrasEnUso, datos, palabras, sqlstate, error)) {
            ejecutar(QStringLiteral("RELEASE SAVEPOINT lote_indizado"), e);
            m_palabras += palabras;
            for (qint64 id : ids) {
                if (porFicha.contains(id))
                    ++m_indizadas;
                else
                    listarNoIndizada(QStringLiteral("NoMARCIdx.txt"), id, QString());
            }
            return true;
        }
    }
    // The copy hands back its own SQLSTATE. If the delete or the read failed, the variable is
    // still empty and the last statement's state is taken, before the rollback runs another one.
    if (sqlstate.isEmpty())
        sqlstate = core::UltimoSQLSTATE();
    ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT lote_indizado"), e);
    if (estructuraFaltante(sqlstate, 3))
        return false;
    if (!ErrorDeFicha(sqlstate))
        return fallaPaso(QStringLiteral("[SeparayGrabaReg]"), error);
    // The rows already read are passed on, so a refused copy costs no second read. A record
    // without rows here is read by indizarFicha itself.
    for (qint64 id : ids) {
        indizarFicha(id, porFicha.value(id));
        if (m_abortada)
            return false;
    }
    return true;
}

void CorridaIndizado::visibilidadDelAlcance(qint32 queBib, const QList<qint64> *lista)
{
    // A list takes precedence over a library; with neither, every record that has tag rows is
    // covered.
    const QString alcance = lista        ? QStringLiteral("f2.idficha = ANY($1::integer[])")
                            : queBib >= 1 ? QStringLiteral("f2.idbiblioteca = ") + QString::number(queBib)
                                          : QStringLiteral("EXISTS (SELECT 1 FROM analisis.etiquetasmarc m WHERE "
                                                           "m.idficha = f2.idficha)");
    // A record is visible when at least one copy has accesible 2 or 3: copies with 1 and 3 give
    // true, no copies give false. IS DISTINCT FROM limits the update to flags that change and
    // treats a null flag as different, so unchanged rows are neither rewritten nor locked.
    ejecutarAparte(
        QStringLiteral("UPDATE analisis.fichas f SET esvisibleconsultas = x.v FROM (SELECT f2.idficha, EXISTS "
                       "(SELECT 1 FROM analisis.ejemplares e WHERE e.idficha = f2.idficha AND e.accesible IN "
                       "(2,3)) AS v FROM analisis.fichas f2 WHERE f2.tipoficha <> 'A' AND ")
            + alcance
            + QStringLiteral(") x WHERE f.idficha = x.idficha AND f.esvisibleconsultas IS DISTINCT FROM x.v"),
        lista ? QVariantList{ListaIds(*lista)} : QVariantList());
}

// A long pending list that is a good part of the index is cheaper to load beside it than
// record by record into it. Only outside a caller's transaction (the load's connections
// would not see its work) and for a login that may replace the index's tables.
bool CorridaIndizado::listaPorCargaMasiva() const
{
    // The cheap tests come first. Depth zero also means that a failure of the query below spoils
    // no open transaction.
    if (m_alcance != AlcanceCorrida::Pendientes || m_ids.size() < FichasListaLarga
        || core::ConexionBD().ProfundidadTransaccion() > 0)
        return false;
    long n = 0;
    QString e;
    // to_regclass gives NULL for a missing relation, so a count of 4 proves that the three tables
    // and the sequence exist. The login must also hold the owner's role for each of them and be
    // able to create in the schema.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT (SELECT count(*) FROM indizados.fichaspalabras), has_schema_privilege('indizados', "
                       "'CREATE') AND count(*) = 4 AND bool_and(pg_has_role(c.relowner, 'USAGE')) FROM pg_class c WHERE "
                       "c.oid IN (to_regclass('indizados.palabras'), to_regclass('indizados.palabras_id_seq'), "
                       "to_regclass('indizados.fichaspalabras'), to_regclass('indizados.fichaspalabrastipo'))"),
        n, e);
    // The list has to reach a third of the rows in indizados.fichaspalabras: with 9,000 there,
    // 3,000 records qualify and 2,999 do not.
    return e.isEmpty() && n > 0 && rs.Campo(1).toBool() && 3 * qint64(m_ids.size()) >= rs.Campo(0).toLongLong();
}

bool CorridaIndizado::GenerarIndices(qint32 queIDficha, qint32 queBib, bool MostrarPb)
{
    QString sql;
    QVariantList params;
    if (m_alcance == AlcanceCorrida::Pendientes) {
        // Listed records that no longer exist drop out here; LimpiarTablaIndices deals with their
        // old rows.
        sql = QStringLiteral("SELECT distinct idficha FROM analisis.fichas WHERE idficha = ANY($1::integer[])");
        params << ListaIds(idsPendientes());
    } else if (queIDficha >= 1) {
        sql = QStringLiteral("SELECT distinct idficha FROM analisis.fichas WHERE idficha= ")
              + QString::number(queIDficha);
    } else if (queBib >= 1) {
        sql = QStringLiteral("SELECT distinct idficha FROM analisis.fichas WHERE idbiblioteca = ")
              + QString::number(queBib);
    } else {
        // Only records with tag rows are taken, and the NOTNULL test discards tag rows whose
        // record is gone. A library run takes all its records, and those without tags end up in
        // NoMARCIdx.txt.
        sql = QStringLiteral(
            "SELECT f.idficha FROM analisis.fichas f RIGHT JOIN analisis.etiquetasmarc et ON f.idficha = "
            "et.idficha WHERE et.idficha IS NOT NULL AND f.idficha NOTNULL GROUP BY f.idficha ORDER "
            "BY f.idficha");
    }
    const bool parcial = !cadL.isEmpty() || queIDficha >= 1;
    texto(ControlCorrida::lblTipoIndexado,
          parcial ? QStringLiteral("Tipo: Indexado parcial    -->  Preparándose para indexar fichas pendientes ....")
                  : QStringLiteral("Tipo: Indexado general    -->  Preparándose para indexar fichas ...."));
    long cuenta = 0;
    QString error;
    core::Recordset rs = params.isEmpty() ? core::ExecuteSQLrs(sql, cuenta, error)
                                          : core::ExecuteSQLrsParams(sql, params, cuenta, error);
    if (!error.isEmpty()) {
        avisar(QStringLiteral("Ocurrio un error imprevisto: ") + core::UltimoSQLSTATE() + QStringLiteral(", ") + error,
               QStringLiteral("[Generar indices]-1"));
        return fallaPaso(QStringLiteral("[Generar indices]-1"), error);
    }
    // The ids are copied out and the recordset closed before the work starts, so the total is
    // known for the bar.
    QList<qint64> ids;
    ids.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ids << rs.Campo(0).toLongLong();
        ceder();
    }
    rs.Close();
    const long total = ids.size();
    if (MostrarPb) {
        barra(0, int(total), 0);
        if (vista.barraVisible)
            vista.barraVisible(true);
    }
    const QChar decimal = core::LocaleRegional().decimalPoint().at(0);
    long procesadas = 0;
    // Counts records dealt with, failed ones included, so the bar reaches its end even when some
    // were skipped.
    auto avanzar = [&](qint64 idficha) {
        ++procesadas;
        if (MostrarPb)
            barra(0, int(total), int(procesadas));
        texto(ControlCorrida::lblTipoIndexado, TextoAvance(!cadL.isEmpty(), idficha, procesadas, total, decimal));
        ceder();
    };

    if (!m_masiva && m_alcance == AlcanceCorrida::Pendientes && ids.size() >= FichasListaLarga) {
        // A long list loaded into the index in use: its records a batch at a time.
        for (qsizetype desde = 0; desde < ids.size(); desde += FichasPorLoteIndice) {
            // mid shortens the last batch by itself: 1,200 records go as 500, 500 and 200.
            const QList<qint64> lote = ids.mid(desde, FichasPorLoteIndice);
            indizarLote(lote);
            if (m_abortada)
                return false;
            for (qint64 id : lote)
                avanzar(id);
        }
    } else if (!m_masiva) {
        for (qint64 id : ids) {
            // The empty second argument makes indizarFicha read the record's tag rows.
            indizarFicha(id, {});
            if (m_abortada)
                return false;
            avanzar(id);
        }
    } else {
        // Library and whole runs: the words through the bulk load (the visibility flags
        // were set before the run's transaction).
        const bool ok = m_masiva->Cargar(ids, [&](long hechas) {
            if (MostrarPb)
                barra(0, int(total), int(hechas));
            // The bulk load reports a count, not a record, so the id is taken by position: 25 done
            // shows ids[24]. The bounds test covers a report of zero.
            texto(ControlCorrida::lblTipoIndexado,
                  TextoAvance(!cadL.isEmpty(), hechas > 0 && hechas <= total ? ids[hechas - 1] : 0, hechas, total,
                              decimal));
            ceder();
        });
        // Totals and failures are gathered before `ok` is examined, so a load that stopped halfway
        // still reports the records it met.
        m_indizadas += m_masiva->Indizadas();
        m_palabras += m_masiva->Palabras();
        for (qint64 id : m_masiva->SinEtiquetas())
            listarNoIndizada(QStringLiteral("NoMARCIdx.txt"), id, QString());
        // The workers touch no widget, so their failed records are reported here, on the calling
        // thread, once they have finished. The boxes themselves wait for the end of the
        // transaction.
        for (const CargaMasiva::Fallida &f : m_masiva->Fallidas()) {
            avisar(f.sqlstate + QLatin1Char('(') + QString::number(f.idficha) + QStringLiteral(")/ ") + f.error
                       + QStringLiteral("\r\n") + QString::number(f.largo),
                   QStringLiteral("SeparaygrabaREg <>0  num3"));
            listarNoIndizada(QStringLiteral("NoIdx.txt"), f.idficha, f.error);
            marcarFallida(f.idficha, f.filas);
        }
        if (!ok) {
            // The state comes from the bulk load's connections. Either branch marks the run as
            // aborted, which main_indices checks.
            if (!estructuraFaltante(m_masiva->SQLSTATE(), 3))
                fallaPaso(QStringLiteral("[SeparayGrabaReg]"), m_masiva->Error());
            return false;
        }
    }
    if (MostrarPb)
        barra(0, int(total), int(total));
    if (vista.barraVisible)
        vista.barraVisible(true);
    ceder(true);
    return true;
}

}  // namespace q9::indice
