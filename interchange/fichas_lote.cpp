/*
 * Loads many records per query instead of one at a time, along two paths that both give back one
 * entry per id, in the order asked. The blocking path queries headers, then tag rows, groups the
 * rows by record and builds complete records. The other sends one joined query and collects the
 * reply later, so the caller can work meanwhile; its entries only point at rows held by the batch
 * object. There a request comes before the take, and a take may already send the next request. On
 * either path a failed query falls back to loading each id singly.
 */
#include "interchange/fichas_lote.h"

#include "core/conexion.h"
#include "core/vb.h"
#include "records/carga.h"

#include <QHash>

#include <algorithm>
#include <charconv>

namespace q9::interchange {

namespace vb = core::vb;
using records::Arreglo2D;
using records::DatosFicha;

namespace {

// A record just reset. Copied rather than made: making one reads the time zone twice.
const DatosFicha &fichaVacia()
{
    static const DatosFicha vacia;
    return vacia;
}

QVariantList lista(const QVector<qint32> &ids)
{
    QVariantList l;
    l.reserve(ids.size());
    for (const qint32 id : ids)
        l.append(id);
    return l;
}

// The tag-row columns of a batch, in the record table's column order (`e`: the table's
// alias with its dot). The display function gives a text without a heading link ("@@")
// back unchanged, so such a row's displayed text is left NULL and read from its stored one.
QString columnasFilas(const QString &e)
{
    // Both queries rely on these eight columns being positions 0 to 7, so whatever a caller adds
    // starts at 8. Every %1 takes the same prefix, which may be empty.
    return QStringLiteral("%1indicador1 as ind1,%1indicador2 as ind2,%1numetiqueta as tag,%1subcampo,"
                          "CASE WHEN position('@@' in %1contenido) > 0 THEN "
                          "analisis.referenciacatalogos2(%1contenido,%1idlink,%1tabla) END as datos,"
                          "%1contenido,%1jerarquia,%1posicion")
        .arg(e);
}

// Stops at the first load that returns anything but 0 or -1, leaving the later entries unloaded.
bool cargaUnoAUno(const QVector<qint32> &ids, QVector<DatosFicha> &fichas, QString &error)
{
    fichas.resize(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        records::InicializaFicha(fichas[i]);
        QString mensaje;
        const qint16 r = records::CargarFicha(ids[i], fichas[i], mensaje, false, true);
        if (r != 0 && r != -1) {
            error = mensaje;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CargaFichasLote(const QVector<qint32> &ids, QVector<DatosFicha> &fichas, QString &error)
{
    fichas = QVector<DatosFicha>(ids.size(), fichaVacia());
    if (ids.isEmpty())
        return true;
    // The outer list has one element however many ids there are: the whole id list is bound to $1
    // as one array.
    const QVariantList parametro{QVariant(lista(ids))};
    long cuenta = 0;
    QString errorSql;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT f.idficha, f.ficha_no, f.idbiblioteca, f.idtipomaterial, f.fecha1, f.fechacaptura, "
                       "f.idholding FROM analisis.fichas f WHERE f.idficha = ANY($1::int[])"),
        parametro, cuenta, errorSql);
    if (!errorSql.isEmpty() || !rs.valido())
        return cargaUnoAUno(ids, fichas, error);
    QHash<qint32, qsizetype> filaDe;  // idficha -> its header row
    const int filas = rs.RecordCount();
    QVector<DatosFicha> encabezados(filas, fichaVacia());
    for (int f = 0; f < filas; ++f) {
        rs.Mover(f);
        DatosFicha &d = encabezados[f];
        d.idficha = rs.Campo(0).toInt();
        d.ficha_no = rs.Campo(1).toInt();
        d.idbiblioteca = rs.Campo(2).toInt();
        d.idtipomaterial = static_cast<qint16>(rs.Campo(3).toInt());
        records::FechaDeCampo(rs.Campo(4), d.fechaficha);
        records::FechaDeCampo(rs.Campo(5), d.fechacaptura);
        d.idholding = rs.Campo(6).toInt();
        // A record with no tag rows keeps this table of eight columns and no rows.
        d.etiquetas = Arreglo2D::Tabla(8, 0);
        filaDe.insert(d.idficha, f);
    }

    // The tag rows of every record, each record's in the order of the single load.
    // idregistro is unique: it alone orders a record's rows.
    core::Recordset tags = core::ExecuteSQLrsParams(QStringLiteral("SELECT ") + columnasFilas(QString())
                                                        + QStringLiteral(",idficha FROM analisis.etiquetasmarc "
                                                                         "WHERE idficha = ANY($1::int[]) "
                                                                         "ORDER BY idficha, idregistro"),
                                                    parametro, cuenta, errorSql);
    if (!errorSql.isEmpty() || !tags.valido())
        return cargaUnoAUno(ids, fichas, error);
    // Each record's rows run together: their ends first, then the rows copied.
    const int total = tags.RecordCount();
    // The id column is read once into an array, so looking for the end of a run does not move the
    // cursor.
    QVector<qint32> idDeFila(total);
    for (int r = 0; r < total; ++r) {
        tags.Mover(r);
        idDeFila[r] = tags.Campo(8).toInt();
    }
    // With row ids 5, 5, 9 the first pass takes rows 0 and 1 for record 5, the second row 2 for
    // record 9. This needs the query's ORDER BY idficha.
    for (int inicio = 0; inicio < total;) {
        const qint32 id = idDeFila[inicio];
        int fin = inicio + 1;
        while (fin < total && idDeFila[fin] == id)
            ++fin;
        const auto it = filaDe.constFind(id);
        // Rows whose id has no header are skipped, but the run is still consumed below.
        if (it != filaDe.constEnd()) {
            DatosFicha &d = encabezados[*it];
            // The columns are filled apart and then set whole into the table.
            const int n = fin - inicio;
            QVector<QVariant> columnas[8];
            for (QVector<QVariant> &c : columnas)
                c.reserve(n);
            for (int r = inicio; r < fin; ++r) {
                tags.Mover(r);
                for (int c = 0; c < 8; ++c)
                    if (c != records::EtqDatos)
                        columnas[c].append(tags.Campo(c));
                // The displayed text is filled last because it needs this row's stored text. The
                // reference stays valid since the append goes to another column. The "@@" test
                // must match the CASE in columnasFilas, or a NULL would be taken as the text.
                const QVariant &contenido = columnas[records::EtqContenido].last();
                columnas[records::EtqDatos].append(
                    contenido.toString().contains(QLatin1String("@@")) ? tags.Campo(records::EtqDatos) : contenido);
            }
            // The coded fixed fields: the first 008 $a in storing order.
            for (int r = 0; r < n; ++r)
                if (columnas[records::EtqTag][r].toInt() == 8
                    && columnas[records::EtqSubcampo][r].toString() == QLatin1String("a")) {
                    d.datosfijos = columnas[records::EtqContenido][r].toString();
                    break;
                }
            Arreglo2D a = Arreglo2D::Tabla(8, n);
            for (int c = 0; c < 8; ++c)
                a[c] = std::move(columnas[c]);
            d.etiquetas = std::move(a);
        }
        inicio = fin;
    }
    // Has to follow the tag rows, as datosfijos is filled only there.
    for (DatosFicha &d : encabezados)
        records::AniosDeDatosFijos(d);

    // Copied, not moved, because an id may repeat: 7, 3, 7 gives the same record at 0 and 2. An id
    // not found keeps its empty entry.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto it = filaDe.constFind(ids[i]);
        if (it != filaDe.constEnd())
            fichas[i] = encabezados[*it];
    }
    return true;
}

LotesISO::~LotesISO()
{
    // A reply still due is collected so that it is not left pending on the connection.
    if (m_pedido)
        recibe();
}

void LotesISO::Pide(const QVector<qint32> &ids)
{
    // An earlier batch that was never taken is received here and then dropped by the resets below.
    if (m_pedido)
        recibe();
    m_ids = ids;
    m_fallo = false;
    m_filas = core::Recordset();
    if (ids.isEmpty())
        return;
    // The records' tag rows with each record's number; a record without rows comes as
    // one row with none of them (idregistro NULL).
    const core::Conexion::Resultado r = core::ConexionBD().Enviar(
        QStringLiteral("SELECT ") + columnasFilas(QStringLiteral("e."))
            + QStringLiteral(
                ",f.idficha,e.idregistro,f.ficha_no,f.idtipomaterial,f.fechacaptura FROM analisis.fichas f "
                "LEFT JOIN analisis.etiquetasmarc e ON e.idficha = f.idficha WHERE f.idficha = ANY($1::int[]) "
                "ORDER BY f.idficha"),
        QVariantList{QVariant(lista(ids))});
    // A query that could not be sent counts as a failed batch, which Toma then loads singly;
    // m_pedido is true only while a reply is due.
    m_fallo = !r.enviada;
    m_pedido = r.enviada;
}

void LotesISO::Atiende()
{
    // Does nothing until the connection reports the reply ready; Toma collects it otherwise.
    if (m_pedido && core::ConexionBD().Listo())
        recibe();
}

// Call only with m_pedido set, as every caller checks.
void LotesISO::recibe()
{
    const core::Conexion::Resultado r = core::ConexionBD().Recoger();
    m_pedido = false;
    m_fallo = !r.ok;
    m_filas = r.rs;
}

// The entries in `crudas` point into m_enUso and m_orden, so they hold only until the next Toma
// and while this object lives in place.
bool LotesISO::Toma(QVector<FichaCruda> &crudas, QVector<DatosFicha> &cargadas, QString &error,
                    const QVector<qint32> *siguientes)
{
    if (m_pedido)
        recibe();
    crudas.clear();
    cargadas.clear();
    // Ids, failure flag and rows are set aside first because Pide overwrites all three.
    const QVector<qint32> ids = m_ids;
    const bool fallo = m_fallo;
    m_enUso = m_filas;
    // The next batch is on its way while this one is put together.
    if (siguientes)
        Pide(*siguientes);
    if (fallo)
        return cargaUnoAUno(ids, cargadas, error);
    // Parses the raw text directly: "008" gives 8. NULL and unreadable text both give 0, so `nulo`
    // is needed to tell a NULL apart.
    const auto numero = [this](int fila, int columna, bool *nulo = nullptr) {
        int largo = 0;
        const char *v = m_enUso.Crudo(fila, columna, largo);
        qint32 n = 0;
        if (v)
            std::from_chars(v, v + largo, n);
        if (nulo)
            *nulo = !v;
        return n;
    };
    // Each record's rows run together, put in idregistro order here; the coded fixed fields
    // are its first 008 $a.
    const int total = m_enUso.RecordCount();
    m_orden.resize(total);
    QVector<qint32> registro(total);
    for (int r = 0; r < total; ++r) {
        m_orden[r] = r;
        // Kept in an array so the sort does not parse the same numbers again at each comparison.
        registro[r] = numero(r, 9);
    }
    QHash<qint32, FichaCruda> porId;
    porId.reserve(ids.size());
    for (int inicio = 0; inicio < total;) {
        const qint32 id = numero(inicio, 8);
        int fin = inicio + 1;
        while (fin < total && numero(fin, 8) == id)
            ++fin;
        // Only the indices move, and only within the run: if rows 4, 5, 6 have idregistro 30, 10,
        // 20, m_orden holds 5, 6, 4 there.
        std::sort(m_orden.begin() + inicio, m_orden.begin() + fin,
                  [&](int a, int b) { return registro[a] < registro[b]; });
        FichaCruda c;
        // The join repeats the record's own columns on each of its rows, so the first row is
        // enough.
        c.ficha_no = numero(inicio, 10);
        c.idtipomaterial = numero(inicio, 11);
        m_enUso.Mover(inicio);
        records::FechaDeCampo(m_enUso.Campo(12), c.fechacaptura);
        c.filas = &m_enUso;
        c.orden = &m_orden;
        c.desde = inicio;
        bool sinFilas = false;
        numero(inicio, 9, &sinFilas);
        // The lone row of a record without tags must not be written as a tag: at row 12 the range
        // becomes 12 to 12, which is empty, instead of 12 to 13.
        c.hasta = sinFilas ? inicio : fin;
        for (int k = c.desde; k < c.hasta; ++k) {
            const int r = m_orden[k];
            int largo = 0;
            const char *sub = m_enUso.Crudo(r, records::EtqSubcampo, largo);
            if (numero(r, records::EtqTag) == 8 && sub && QByteArrayView(sub, largo) == "a") {
                const char *v = m_enUso.Crudo(r, records::EtqContenido, largo);
                // A NULL content gives an empty text and still ends the search.
                c.datosfijos = v ? QString::fromUtf8(v, largo) : QString();
                break;
            }
        }
        porId.insert(id, c);
        inicio = fin;
    }
    crudas.reserve(ids.size());
    // An id not found gets a default entry: ficha_no 0, an empty range and null pointers for rows
    // and order.
    for (const qint32 id : ids)
        crudas.append(porId.value(id));
    return true;
}

bool CargaFichasLoteConEjemplares(const QVector<qint32> &ids, QVector<DatosFicha> &fichas, QString &error)
{
    // Copies are loaded only once the records themselves have loaded; either failure leaves its
    // reason in `error`.
    return CargaFichasLote(ids, fichas, error) && records::CargaEjemplaresFichas(fichas, error);
}

}  // namespace q9::interchange
