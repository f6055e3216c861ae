#include "index/carga_masiva.h"

#include "core/basedatos.h"
#include "core/sesion.h"
#include "core/sql_directo.h"
#include "index/consultas_palabras.h"
#include "index/corrida.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <thread>

namespace q9::indice::detail {

namespace {

constexpr int FichasPorLote = 500;

qint64 entero(const core::Recordset &rs, int i)
{
    const QVariant v = rs.Campo(i);
    return v.isValid() ? v.toLongLong() : Nulo;
}

QByteArray numeroCopia(qint64 v) { return v == Nulo ? QByteArrayLiteral("\\N") : QByteArray::number(v); }

QString temporal(const char *nombre) { return QStringLiteral("nueva_") + QLatin1String(nombre); }

}  // namespace

QString SeleccionEtiquetas(bool conFuncion)
{
    return QStringLiteral("SELECT m.idficha,f.ficha_no,f.idbiblioteca,f.idtipomaterial,m.numetiqueta,m.subcampo, ")
           // The function gives back a text without a heading's marker as it is: it is called
           // only for the texts that hold one.
           + (conFuncion ? QStringLiteral("CASE WHEN m.etiquetasinfo IS NOT NULL THEN m.etiquetasinfo WHEN "
                                          "position('@@' in m.contenido) = 0 THEN m.contenido ELSE "
                                          "analisis.referenciacatalogos2(m.contenido, m.idlink, m.tabla) END")
                         : QStringLiteral("COALESCE(m.etiquetasinfo, m.contenido)"))
           + QStringLiteral(" as palabra FROM analisis.etiquetasmarc m inner join analisis.fichas f on "
                            "f.idficha=m.idficha WHERE ");
}

bool HayFuncionDespliegue()
{
    return core::ExisteRutina(QStringLiteral("analisis"), QStringLiteral("referenciacatalogos2"))
           && core::ExisteRutina(QStringLiteral("analisis"), QStringLiteral("catalogos2"));
}

const QString CopiaPalabrasEnUso = QStringLiteral(
    "COPY indizados.palabras (idficha,ficha_no,idbiblioteca,palabra,campo,subcampo,tipo,tipomat,poscampo,posficha,"
    "accesible) FROM STDIN");
const QString CopiaPalabras = QString(CopiaPalabrasEnUso).replace(QLatin1String("palabras ("),
                                                                  QLatin1String("palabras_nueva ("));

bool ErrorDeFicha(const QString &sqlstate)
{
    return sqlstate.startsWith(QLatin1String("22")) || sqlstate.startsWith(QLatin1String("23"))
           || sqlstate == QLatin1String("40001") || sqlstate == QLatin1String("40P01")
           || sqlstate == QLatin1String("55P03") || sqlstate == QLatin1String("57014");
}

FilaEtiqueta FilaDe(const core::Recordset &rs)
{
    FilaEtiqueta f;
    f.idficha = entero(rs, 0);
    f.ficha_no = entero(rs, 1);
    f.idbiblioteca = entero(rs, 2);
    f.idtipomaterial = entero(rs, 3);
    f.numetiqueta = entero(rs, 4);
    const QString sub = rs.Texto(5);
    f.subcampo = sub.isEmpty() ? QLatin1Char(' ') : sub.at(0);
    f.palabra = rs.Texto(6);
    return f;
}

QVariant ListaIds(const QList<qint64> &ids)
{
    QVariantList l;
    l.reserve(ids.size());
    for (qint64 id : ids)
        l << id;
    return l;
}

void AgregarCopia(QByteArray &datos, const FilaPalabra &f)
{
    datos += numeroCopia(f.idficha) + '\t' + numeroCopia(f.ficha_no) + '\t' + numeroCopia(f.idbiblioteca) + '\t';
    if (f.campo == 999 && f.palabra.isEmpty())
        datos += "\\N";
    else
        datos += core::CampoCopia(PalabraAlmacenada(f.palabra));
    datos += '\t' + numeroCopia(f.campo) + '\t' + core::CampoCopia(QString(f.subcampo)) + '\t'
             + QByteArray::number(f.tipo) + '\t' + numeroCopia(f.tipomat) + '\t' + QByteArray::number(f.poscampo) + '\t'
             + QByteArray::number(f.posficha) + "\t3\n";
}

namespace {

QByteArray lineaConjunto(const FilaPalabra &f, QStringList palabras)
{
    palabras.sort();
    palabras.removeDuplicates();
    QStringList lexemas;
    lexemas.reserve(palabras.size());
    for (const QString &p : palabras)
        lexemas << LexemaTexto(p);
    return numeroCopia(f.idficha) + '\t' + numeroCopia(f.ficha_no) + '\t' + numeroCopia(f.idbiblioteca) + '\t'
           + numeroCopia(f.tipomat) + '\t' + core::CampoCopia(lexemas.join(QLatin1Char(' '))) + '\n';
}

}  // namespace

void AgregarConjuntos(QByteArray &conjunto, QByteArray &conjuntoTipo, const QVector<FilaPalabra> &filas)
{
    QStringList todas, porTipo;
    for (const FilaPalabra &f : filas) {
        const QString p = PalabraAlmacenada(f.palabra);
        if (p.isEmpty())
            continue;
        todas << p;
        porTipo << QString::number(f.tipo) + QLatin1Char(' ') + p;
        if (f.tipo == 5 && f.subcampo == QLatin1Char('c'))
            porTipo << QStringLiteral("5c ") + p;
    }
    if (todas.isEmpty())
        return;
    conjunto += lineaConjunto(filas.first(), todas);
    conjuntoTipo += lineaConjunto(filas.first(), porTipo);
}

const QString CopiaConjunto =
    QStringLiteral("COPY indizados.%1 (idficha,ficha_no,idbiblioteca,tipomat,palabras) FROM STDIN");

// The columns of the rows a run carries over from the index in use (the id aside).
const QString ColumnasConservadas =
    QStringLiteral("idficha,ficha_no,idbiblioteca,palabra,campo,subcampo,tipo,tipomat,poscampo,posficha,accesible,peso,"
                   "ranking");

// The new generation's tables, dropped before a load and after one that was not swapped in.
constexpr char BorrarTablasNuevas[] =
    "DROP TABLE IF EXISTS indizados.palabras_nueva, indizados.fichaspalabras_nueva, "
    "indizados.fichaspalabrastipo_nueva";

CargaMasiva::CargaMasiva(int conexiones)
{
    for (int i = 0; i < qMax(1, conexiones); ++i)
        m_conexiones.push_back(std::make_unique<core::Conexion>());
}

// The new tables have fixed names: one run at a time owns them, from before it drops
// any left over until it has swapped them in or dropped them. Another run that waited
// for the word table meanwhile waits here too, so a failed run's late drop cannot take
// its tables away.
constexpr char TomarTablasNuevas[] = "SELECT pg_advisory_lock(hashtext('indizados.palabras_nueva'), 0)";
constexpr char SoltarTablasNuevas[] = "SELECT pg_advisory_unlock(hashtext('indizados.palabras_nueva'), 0)";

CargaMasiva::~CargaMasiva()
{
    if (m_conexiones.empty() || !m_conexiones[0]->Abierta())
        return;
    if (m_creada && !m_intercambiada)
        m_conexiones[0]->Ejecutar(QLatin1String(BorrarTablasNuevas));
    if (m_tomadas)
        m_conexiones[0]->Ejecutar(QLatin1String(SoltarTablasNuevas));
}

bool CargaMasiva::Abrir(QString &error)
{
    for (auto &c : m_conexiones) {
        if (!c->Abrir(core::sesion().CadenaConexion, error, core::sesion().SegundosConexion)) {
            error = core::OcultarClave(error);
            return false;
        }
    }
    return true;
}

void CargaMasiva::fallar(const QString &sqlstate, const QString &error)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_error.isEmpty()) {
        m_error = error;
        m_sqlstate = sqlstate;
    }
    m_abortar = true;
}

bool CargaMasiva::ejecutar(int k, const QString &sql, const QVariantList &parametros)
{
    const auto r = m_conexiones[size_t(k)]->Ejecutar(sql, parametros);
    if (!r.ok)
        fallar(r.sqlstate, r.mensaje + QStringLiteral("\r\n[cadSQL]:") + sql);
    return r.ok;
}

bool CargaMasiva::CrearTablaNueva(qint64 primerId, qint32 bibliotecaReindexada, const std::function<void(long)> &ceder,
                                  const QList<qint64> *lista)
{
    if (!ejecutar(0, QLatin1String(TomarTablasNuevas)))
        return false;
    m_tomadas = true;
    if (!ejecutar(0, QStringLiteral("SET client_min_messages = warning; ") + QLatin1String(BorrarTablasNuevas)
                         + QStringLiteral("; DROP SEQUENCE IF EXISTS indizados.palabras_nueva_id_seq;")))
        return false;
    m_creada = true;
    if (!ejecutar(
            0, QStringLiteral("CREATE SEQUENCE indizados.palabras_nueva_id_seq START WITH %1 CACHE 1000; CREATE TABLE "
                              "indizados.palabras_nueva (LIKE indizados.palabras INCLUDING DEFAULTS); ALTER TABLE "
                              "indizados.palabras_nueva ALTER COLUMN id SET DEFAULT "
                              "nextval('indizados.palabras_nueva_id_seq'::regclass); ALTER SEQUENCE "
                              "indizados.palabras_nueva_id_seq OWNED BY indizados.palabras_nueva.id;")
                   .arg(qMax<qint64>(1, primerId))))
        return false;
    // The records' word sets of the new generation, filled once its words are in.
    if (!ejecutar(0, QStringLiteral("CREATE TABLE indizados.fichaspalabras_nueva (LIKE indizados.fichaspalabras); "
                                    "CREATE TABLE indizados.fichaspalabrastipo_nueva (LIKE "
                                    "indizados.fichaspalabrastipo);")))
        return false;
    m_biblioteca = bibliotecaReindexada;
    QString condicion;
    QVariantList parametros;
    if (lista) {
        condicion = QStringLiteral("NOT (idficha = ANY($1::integer[]))");
        parametros << ListaIds(*lista);
    } else if (bibliotecaReindexada > 0) {
        condicion = QStringLiteral("idbiblioteca IS DISTINCT FROM %1").arg(bibliotecaReindexada);
    } else {
        return true;
    }
    // The rows kept may be most of the collection: copied on a worker thread while the
    // calling thread keeps the window alive.
    std::atomic<long> nada{0};
    return enParalelo([&](int) { conservar(QStringLiteral("id,") + ColumnasConservadas, condicion, parametros); },
                      ceder, nada, 1);
}

bool CargaMasiva::conservar(const QString &columnas, const QString &condicion, const QVariantList &parametros)
{
    return ejecutar(
        0,
        QStringLiteral("INSERT INTO indizados.palabras_nueva (%1) SELECT %1 FROM indizados.palabras WHERE ").arg(columnas)
            + condicion,
        parametros);
}

void CargaMasiva::trabajador(int k)
{
    core::Conexion &c = *m_conexiones[size_t(k)];
    const int lotes = int((m_ids.size() + FichasPorLote - 1) / FichasPorLote);
    long indizadas = 0;
    long long palabras = 0;
    QList<qint64> sinEtiquetas;
    QList<Fallida> fallidas;
    while (!m_abortar) {
        const int lote = m_siguiente.fetch_add(1);
        if (lote >= lotes)
            break;
        const QList<qint64> ids = m_ids.mid(qsizetype(lote) * FichasPorLote, FichasPorLote);
        const auto r = c.Ejecutar(m_seleccion
                                      + QStringLiteral("m.idficha = ANY($1::integer[]) ORDER BY m.idficha, "
                                                       "numetiqueta,jerarquia,posicion;"),
                                  {ListaIds(ids)});
        if (!r.ok) {
            fallar(r.sqlstate, r.mensaje);
            break;
        }
        QHash<qint64, QVector<FilaEtiqueta>> porFicha;
        core::Recordset rs = r.rs;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            FilaEtiqueta f = FilaDe(rs);
            porFicha[f.idficha].append(std::move(f));
        }
        // Each record cut once: its word rows and its two sets, in COPY's text format.
        struct Cortada {
            QVector<FilaEtiqueta> etiquetas;
            QByteArray palabras, conjunto, conjuntoTipo;
            bool escrita = true;
        };
        QVector<Cortada> fichas;
        QByteArray todo;
        for (qint64 id : ids) {
            const auto it = porFicha.constFind(id);
            if (it == porFicha.constEnd()) {
                sinEtiquetas << id;
                continue;
            }
            Cortada f{*it, {}, {}, {}};
            const QVector<FilaPalabra> cortadas = CortarFicha(*it);
            for (const FilaPalabra &p : cortadas)
                AgregarCopia(f.palabras, p);
            AgregarConjuntos(f.conjunto, f.conjuntoTipo, cortadas);
            todo += f.palabras;
            fichas << std::move(f);
        }
        long long filas = 0;
        QString sqlstate, error;
        if (core::CopiarDesdeTexto(c, CopiaPalabras, todo, filas, sqlstate, error)) {
            palabras += filas;
            indizadas += fichas.size();
        } else if (!ErrorDeFicha(sqlstate)) {
            fallar(sqlstate, error);
            break;
        } else {
            // One record's data spoiled the batch: record by record, skipping only it.
            for (Cortada &f : fichas) {
                f.escrita = false;
                for (int intento = 0; intento < 3 && !f.escrita; ++intento)
                    f.escrita = core::CopiarDesdeTexto(c, CopiaPalabras, f.palabras, filas, sqlstate, error);
                if (f.escrita) {
                    palabras += filas;
                    ++indizadas;
                } else if (ErrorDeFicha(sqlstate)) {
                    fallidas.append({f.etiquetas.first().idficha, f.etiquetas, sqlstate, error,
                                     QString::fromUtf8(f.palabras).size()});
                } else {
                    fallar(sqlstate, error);
                    break;
                }
            }
            if (m_abortar)
                break;
        }
        // The word sets of the records written.
        QByteArray conjuntos, conjuntosTipo;
        for (const Cortada &f : fichas)
            if (f.escrita) {
                conjuntos += f.conjunto;
                conjuntosTipo += f.conjuntoTipo;
            }
        if (!core::CopiarDesdeTexto(c, CopiaConjunto.arg(QStringLiteral("fichaspalabras_nueva")), conjuntos, filas,
                                    sqlstate, error)
            || !core::CopiarDesdeTexto(c, CopiaConjunto.arg(QStringLiteral("fichaspalabrastipo_nueva")), conjuntosTipo,
                                       filas, sqlstate, error)) {
            fallar(sqlstate, error);
            break;
        }
        m_procesadas += long(ids.size());
    }
    std::lock_guard<std::mutex> l(m_mutex);
    m_indizadas += indizadas;
    m_palabras += palabras;
    m_sinEtiquetas += sinEtiquetas;
    m_fallidas += fallidas;
}

bool CargaMasiva::enParalelo(const std::function<void(int)> &tarea, const std::function<void(long)> &ceder,
                             const std::atomic<long> &avance, int conexiones)
{
    const int n = conexiones > 0 ? qMin(conexiones, int(m_conexiones.size())) : int(m_conexiones.size());
    std::atomic<int> activos{n};
    std::vector<std::thread> hilos;
    for (int k = 0; k < n; ++k)
        hilos.emplace_back([&, k] {
            tarea(k);
            --activos;
        });
    // The calling thread keeps the window alive meanwhile.
    while (activos > 0) {
        QThread::msleep(20);
        if (ceder)
            ceder(avance.load());
    }
    for (auto &h : hilos)
        h.join();
    return !m_abortar;
}

bool CargaMasiva::Cargar(const QList<qint64> &ids, const std::function<void(long)> &ceder)
{
    m_ids = ids;
    m_siguiente = 0;
    m_procesadas = 0;
    bool ok = enParalelo([this](int k) { trabajador(k); }, ceder, m_procesadas);
    // A record that could not be loaded keeps its previous rows, numbered anew (a whole
    // run may restart the numbering); its sets are built from them with the others kept.
    if (ok && !m_fallidas.isEmpty()) {
        QList<qint64> fallidas;
        for (const Fallida &f : m_fallidas)
            fallidas << f.idficha;
        ok = conservar(ColumnasConservadas,
                       QStringLiteral("idficha = ANY($1::integer[])")
                           + (m_biblioteca > 0 ? QStringLiteral(" AND idbiblioteca = %1").arg(m_biblioteca) : QString()),
                       {ListaIds(fallidas)});
    }
    if (ceder)
        ceder(m_procesadas.load());
    return ok;
}

bool CargaMasiva::CrearIndices(const std::function<void(long)> &ceder)
{
    // Tasks run in list order on whichever connection is free; a task waits for the
    // tasks it names. The longest builds (the words themselves) start first and may use
    // the server's parallel workers; the word sets of the records kept from the previous
    // index are built from their words once they can be read by record, then all sets are
    // indexed. The keys' indexes are built like the others (an ALTER TABLE would lock them
    // out) and become the keys at the swap. The statistics go last: they wait for the builds.
    struct Tarea {
        QString sql;
        QVariantList parametros;
        QList<int> espera;
    };
    QList<Tarea> tareas;
    QList<IndicePalabras> indices = IndicesPalabras();
    std::stable_sort(indices.begin(), indices.end(), [](const IndicePalabras &a, const IndicePalabras &b) {
        auto orden = [](const IndicePalabras &i) {
            return QByteArray(i.definicion).contains("(idficha)")  ? 0
                   : QByteArray(i.definicion).contains("(palabra") ? 1
                                                                   : 2;
        };
        return orden(a) < orden(b);
    });
    for (const IndicePalabras &i : indices)
        tareas.append({QStringLiteral("CREATE INDEX %1 ON indizados.palabras_nueva %2")
                           .arg(temporal(i.nombre), QLatin1String(i.definicion)),
                       {},
                       {}});
    tareas.insert(
        2, {QStringLiteral("CREATE UNIQUE INDEX nueva_palabras_pkey ON indizados.palabras_nueva USING btree (id)"),
            {},
            {}});
    // The loaded records brought their sets along. A library run kept the words of the
    // other records: their sets are built from them. Only records that exist get a set,
    // as the search shows only records that exist.
    const auto r = m_conexiones[0]->Ejecutar(QStringLiteral("SELECT idficha FROM analisis.fichas ORDER BY idficha"));
    if (!r.ok) {
        fallar(r.sqlstate, r.mensaje);
        return false;
    }
    QSet<qint64> cargadas(m_ids.cbegin(), m_ids.cend());
    for (const Fallida &f : m_fallidas)
        cargadas.remove(f.idficha);
    QList<qint64> fichas;
    core::Recordset rs = r.rs;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (const qint64 id = rs.Campo(0).toLongLong(); !cargadas.contains(id))
            fichas << id;
    // These sets read the words by record: they wait for the idficha index, sorted first.
    constexpr int IndicePorFicha = 0;
    constexpr int FichasPorConjunto = 10000;
    Q_ASSERT(tareas[IndicePorFicha].sql.contains(QLatin1String("(idficha)")));
    QList<int> conjuntos;
    for (qsizetype desde = 0; desde < fichas.size(); desde += FichasPorConjunto) {
        conjuntos << int(tareas.size());
        tareas.append({QStringLiteral("SELECT indizados.rehace_conjuntos($1::integer[], '_nueva')"),
                       {ListaIds(fichas.mid(desde, FichasPorConjunto))},
                       {IndicePorFicha}});
    }
    for (const QString &t : {QStringLiteral("fichaspalabras"), QStringLiteral("fichaspalabrastipo")}) {
        tareas.append({QStringLiteral("SET maintenance_work_mem = '512MB'; CREATE INDEX nueva_%1_palabras_idx ON "
                                      "indizados.%1_nueva USING gin (palabras); SET maintenance_work_mem = '256MB'")
                           .arg(t),
                       {},
                       conjuntos});
        tareas.append(
            {QStringLiteral("CREATE UNIQUE INDEX nueva_%1_pkey ON indizados.%1_nueva USING btree (idficha)").arg(t),
             {},
             conjuntos});
    }
    tareas.append({QStringLiteral("ANALYZE indizados.palabras_nueva"), {}, {}});
    tareas.append(
        {QStringLiteral("ANALYZE indizados.fichaspalabras_nueva, indizados.fichaspalabrastipo_nueva"), {}, conjuntos});
    std::vector<std::atomic<bool>> hecha(size_t(tareas.size()));
    for (auto &h : hecha)
        h = false;
    std::atomic<int> siguiente{0};
    std::atomic<long> hechos{0};
    return enParalelo(
        [&](int k) {
            if (!ejecutar(
                    k, QStringLiteral("SET maintenance_work_mem = '256MB'; SET max_parallel_maintenance_workers = 2")))
                return;
            for (int i = siguiente.fetch_add(1); i < tareas.size() && !m_abortar; i = siguiente.fetch_add(1)) {
                const Tarea &t = tareas[i];
                for (int e : t.espera)
                    while (!hecha[size_t(e)] && !m_abortar)
                        QThread::msleep(10);
                if (m_abortar)
                    return;
                const auto r = m_conexiones[size_t(k)]->Ejecutar(t.sql, t.parametros);
                if (!r.ok) {
                    fallar(r.sqlstate, r.mensaje + QStringLiteral("\r\n[cadSQL]:") + t.sql);
                    return;
                }
                hecha[size_t(i)] = true;
                ++hechos;
            }
        },
        ceder, hechos);
}

QString CargaMasiva::SentenciaIntercambio(const QString &grants) const
{
    // The loaders took their ids a thousand at a time; from here on, one by one.
    // The new tables take every right the old ones had, besides the module's own: other
    // programs on the database may read the words under roles of their own.
    QString sql = QStringLiteral(
        "SET LOCAL client_min_messages = warning; ALTER SEQUENCE indizados.palabras_nueva_id_seq CACHE 1; "
        "LOCK TABLE indizados.palabras IN ACCESS EXCLUSIVE MODE; "
        "DO $d$ DECLARE p text[]; r record; BEGIN "
        "FOREACH p SLICE 1 IN ARRAY ARRAY[['TABLE', 'indizados.palabras', 'indizados.palabras_nueva'], "
        "['SEQUENCE', 'indizados.palabras_id_seq', 'indizados.palabras_nueva_id_seq'], "
        "['TABLE', 'indizados.fichaspalabras', 'indizados.fichaspalabras_nueva'], "
        "['TABLE', 'indizados.fichaspalabrastipo', 'indizados.fichaspalabrastipo_nueva']] LOOP "
        "FOR r IN SELECT a.grantee, a.privilege_type, a.is_grantable FROM pg_class c, aclexplode(c.relacl) a "
        "WHERE c.oid = to_regclass(p[2]) LOOP "
        "EXECUTE format('GRANT %s ON %s %s TO %s%s', r.privilege_type, p[1], p[3], CASE WHEN r.grantee = 0 THEN "
        "'PUBLIC' ELSE quote_ident(pg_get_userbyid(r.grantee)) END, CASE WHEN r.is_grantable THEN ' WITH GRANT "
        "OPTION' ELSE '' END); END LOOP; END LOOP; END $d$; "
        "DROP TABLE indizados.palabras; "
        "ALTER TABLE indizados.palabras_nueva RENAME TO palabras; ALTER SEQUENCE "
        "indizados.palabras_nueva_id_seq RENAME TO palabras_id_seq; ALTER TABLE "
        "indizados.palabras ADD CONSTRAINT palabras_pkey PRIMARY KEY USING INDEX "
        "nueva_palabras_pkey; ");
    for (const IndicePalabras &i : IndicesPalabras())
        sql +=
            QStringLiteral("ALTER INDEX indizados.%1 RENAME TO %2; ").arg(temporal(i.nombre), QLatin1String(i.nombre));
    // The records' word sets of the same generation, and the triggers that keep them.
    sql +=
        QStringLiteral("LOCK TABLE indizados.fichaspalabras, indizados.fichaspalabrastipo IN ACCESS EXCLUSIVE MODE; ");
    for (const QString &t : {QStringLiteral("fichaspalabras"), QStringLiteral("fichaspalabrastipo")})
        sql += QStringLiteral("DROP TABLE indizados.%1; ALTER TABLE indizados.%1_nueva RENAME TO %1; ALTER INDEX "
                              "indizados.nueva_%1_palabras_idx RENAME TO %1_palabras_idx; ALTER TABLE indizados.%1 ADD "
                              "CONSTRAINT %1_pkey PRIMARY KEY USING INDEX nueva_%1_pkey; ")
                   .arg(t);
    return sql + grants + QStringLiteral("SELECT indizados.enlaza_conjuntos();");
}

}  // namespace q9::indice::detail
