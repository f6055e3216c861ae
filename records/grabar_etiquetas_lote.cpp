#include "records/grabar_etiquetas_lote.h"

#include "core/conexion.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "records/sql_fila.h"

#include <QHash>

#include <algorithm>

namespace q9::records {

namespace vb = core::vb;

namespace {

// Both catalogues' sequences moved up to their table's highest key, as a new key of the
// row-by-row link does before it draws one.
const char *const AlineaCatalogos =
    "SELECT setval('catalogos.autoridades_idautoridad_seq'::regclass, m) FROM "
    "(SELECT max(idautoridad) AS m FROM catalogos.autoridades) s WHERE m IS NOT NULL AND m > "
    "(SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM catalogos.autoridades_idautoridad_seq);\r\n"
    "SELECT setval('catalogos.referencias_idreferencia_seq'::regclass, m) FROM "
    "(SELECT max(idreferencia) AS m FROM catalogos.referencias) s WHERE m IS NOT NULL AND m > "
    "(SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM catalogos.referencias_idreferencia_seq);\r\n";

QString Clave(const EncabezadoEnlace &e) { return e.letra + QLatin1Char('|') + e.literal; }

struct Resolucion {
    bool ok = false;
    QString error;
    QHash<QString, long long> existentes;  // heading key → row found in its catalogue
    QHash<QString, long long> nuevos;      // heading key → key drawn for its new row
};

// One round trip: every heading looked up in its catalogue, and a key drawn from the
// catalogue's sequence for each one missing (in the order of first use).
Resolucion Resuelve(const QVector<const EncabezadoEnlace *> &encabezados)
{
    Resolucion r;
    QStringList filas;
    for (int i = 0; i < encabezados.size(); ++i)
        filas << QStringLiteral("(%1,'%2',%3)").arg(i).arg(encabezados[i]->letra, encabezados[i]->literal);
    const QString sql =
        QString::fromLatin1(AlineaCatalogos) + QStringLiteral("WITH e(o,l,c) AS (VALUES ") + filas.join(QLatin1Char(','))
        + QStringLiteral("),\r\n"
                         "f AS (SELECT o,l,c,CASE WHEN l='R' THEN "
                         "(SELECT min(r.idreferencia) FROM catalogos.referencias r WHERE r.texto=e.c) ELSE "
                         "(SELECT min(a.idautoridad) FROM catalogos.autoridades a WHERE a.tabla=e.l AND "
                         "a.contenido=e.c) END AS id FROM e),\r\n"
                         "n AS (SELECT l,min(o) AS o FROM f WHERE coalesce(id,0)<1 GROUP BY l,c)\r\n"
                         "SELECT o,id::bigint,false FROM f WHERE id>=1\r\n"
                         "UNION ALL SELECT o,nextval('catalogos.autoridades_idautoridad_seq'),true FROM n WHERE l<>'R'\r\n"
                         "UNION ALL SELECT o,nextval('catalogos.referencias_idreferencia_seq'),true FROM n WHERE l='R';");
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, r.error);
    if (!r.error.isEmpty() || !rs.valido())
        return r;
    // Keys drawn for new rows go in ascending order to the headings in order of first use.
    struct Nuevos {
        QVector<int> usos;
        QVector<long long> llaves;
    } autoridades, referencias;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int o = rs.Campo(0).toInt();
        const long long id = rs.Campo(1).toLongLong();
        const EncabezadoEnlace *e = encabezados.value(o);
        if (!e)
            return r;
        if (!rs.Campo(2).toBool()) {
            r.existentes.insert(Clave(*e), id);
            continue;
        }
        Nuevos &n = e->letra == QLatin1String("R") ? referencias : autoridades;
        n.usos.append(o);
        n.llaves.append(id);
    }
    rs.Close();
    for (Nuevos *n : {&autoridades, &referencias}) {
        std::sort(n->usos.begin(), n->usos.end());
        std::sort(n->llaves.begin(), n->llaves.end());
        for (int k = 0; k < n->usos.size(); ++k) {
            if (n->llaves[k] < 1)
                return r;
            r.nuevos.insert(Clave(*encabezados[n->usos[k]]), n->llaves[k]);
        }
    }
    r.ok = true;
    return r;
}

}  // namespace

long procesayGrabaTagsLote(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas, bool &SinSeparar,
                           QString &error)
{
    error.clear();
    QVector<EtiquetaPreparada> tags;
    QVector<const EncabezadoEnlace *> encabezados;
    long filas = 0;
    for (const EtiquetaPorGrabar &e : etiquetas) {
        if (vb::Trim(e.valor).isEmpty())
            continue;
        tags.append(PreparaEtiqueta(e.etiqueta, e.indicadores, e.valor, SinSeparar));
        filas += tags.last().filas.size();
    }
    if (tags.isEmpty())
        return 0;
    for (const EtiquetaPreparada &t : tags)
        for (const EncabezadoEnlace &h : t.encabezados)
            encabezados.append(&h);
    const long todas = qMax(1L, filas);
    auto falla = [&](long n, const QString &motivo) {
        error = QStringLiteral("Se detectaron ") + QString::number(n)
                + QStringLiteral(" errores al actualizar etiquetas MARC") + vb::CRLF + motivo;
        return n;
    };

    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada())
        return falla(todas, t.Error());

    // The headings in the order the row-by-row writer links them: the first use of a new
    // heading adds its row, later uses find it; a subdivision's parent is the row linked
    // just before it.
    QString catalogos;
    QVector<QStringList> enlaces(tags.size());
    if (!encabezados.isEmpty()) {
        const Resolucion r = Resuelve(encabezados);
        if (!r.ok) {
            UltimoIdEnlazado() = -1;
            return falla(todas, r.error);
        }
        QHash<QString, long long> agregados;
        qint32 ultimo = UltimoIdEnlazado();
        for (int i = 0; i < tags.size(); ++i) {
            for (const EncabezadoEnlace &h : tags[i].encabezados) {
                const QString clave = Clave(h);
                long long id = r.existentes.value(clave, 0);
                bool encontrado = id >= 1 || agregados.contains(clave);
                if (id < 1) {
                    id = r.nuevos.value(clave);
                    if (!encontrado) {
                        catalogos += InsercionEncabezado(h, id, ultimo) + QStringLiteral("\r\n");
                        agregados.insert(clave, id);
                    }
                }
                enlaces[i].append(MarcaEnlace(h, id, encontrado));
                ultimo = qint32(id);
            }
        }
        UltimoIdEnlazado() = ultimo;
    }

    long fallidas = 0;
    QStringList valores;
    for (int i = 0; i < tags.size(); ++i)
        valores += ValoresFilasEtiqueta(tags[i], enlaces[i], ficha.idficha, fallidas);
    if (fallidas > 0)
        return falla(fallidas, QString());
    if (valores.isEmpty() && catalogos.isEmpty())
        return t.Confirmar() ? 0 : falla(todas, t.Error());

    QString sql = catalogos;
    if (!valores.isEmpty())
        sql += InsercionFilasEtiqueta() + valores.join(QLatin1Char(',')) + QLatin1Char(';');
    for (int intento = 1;; ++intento) {
        long n = 0;
        QString motivo, estado;
        if (EjecutarProtegido(sql, n, motivo, &estado))
            break;
        if (intento == 3 || !EsChoqueIdRegistro(estado, motivo))
            return falla(qMax<long>(1, valores.size()), motivo);
        AlineaIdRegistro();
    }
    if (!t.Confirmar())
        return falla(qMax<long>(1, valores.size()), t.Error());
    return 0;
}

}  // namespace q9::records
