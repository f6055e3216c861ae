#include "interchange/fichas_lote.h"

#include "core/conexion.h"
#include "core/vb.h"
#include "records/carga.h"

#include <QHash>

namespace q9::interchange {

namespace vb = core::vb;
using records::Arreglo2D;
using records::DatosFicha;

namespace {

// The year of the coded fixed fields at `inicio` (1-based) as the record load reads it:
// the leading number of four characters, empty for 0 or 1.
QString anio(const QString &datosFijos, int inicio)
{
    const double v = vb::Val(vb::Mid(datosFijos, inicio, 4));
    const QString t = v == static_cast<double>(static_cast<long long>(v)) ? QString::number(static_cast<long long>(v))
                                                                           : QString::number(v, 'g', 15);
    return (t == QLatin1String("0") || t == QLatin1String("1")) ? QString() : t;
}

QVariantList lista(const QVector<qint32> &ids)
{
    QVariantList l;
    l.reserve(ids.size());
    for (const qint32 id : ids)
        l.append(id);
    return l;
}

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
    fichas.resize(ids.size());
    if (ids.isEmpty())
        return true;
    const QVariantList parametro{QVariant(lista(ids))};
    long cuenta = 0;
    QString errorSql;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT f.idficha, f.ficha_no, f.idbiblioteca, f.idtipomaterial, "
                       "analisis.gettagvalue(f.idficha,8,'a') as datosfijos FROM analisis.fichas f "
                       "WHERE f.idficha = ANY($1::int[])"),
        parametro, cuenta, errorSql);
    if (!errorSql.isEmpty() || !rs.valido())
        return cargaUnoAUno(ids, fichas, error);
    QHash<qint32, qsizetype> filaDe;  // idficha -> its header row
    const int filas = rs.RecordCount();
    QVector<DatosFicha> encabezados(filas);
    for (int f = 0; f < filas; ++f) {
        rs.Mover(f);
        DatosFicha &d = encabezados[f];
        d.idficha = rs.Campo(0).toInt();
        d.ficha_no = rs.Campo(1).toInt();
        d.idbiblioteca = rs.Campo(2).toInt();
        d.idtipomaterial = static_cast<qint16>(rs.Campo(3).toInt());
        d.datosfijos = rs.Texto(4);
        d.fecha1 = anio(d.datosfijos, 7);
        d.fecha2 = anio(d.datosfijos, 22);
        if (!d.fecha2.isEmpty() && d.fecha1.isEmpty()) {
            d.fecha1 = d.fecha2;
            d.fecha2.clear();
        }
        d.etiquetas = Arreglo2D::Tabla(8, 0);
        filaDe.insert(d.idficha, f);
    }

    // The tag rows of every record, each record's in the order of the single load.
    core::Recordset tags = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT indicador1 as ind1,indicador2 as ind2,numetiqueta as tag,"
                       " subcampo,analisis.referenciacatalogos2(contenido,idlink,tabla) as datos,contenido,jerarquia,"
                       "posicion,idficha FROM analisis.etiquetasmarc WHERE idficha = ANY($1::int[])"
                       " ORDER BY idficha, idregistro, tag, jerarquia, posicion, subcampo"),
        parametro, cuenta, errorSql);
    if (!errorSql.isEmpty() || !tags.valido())
        return cargaUnoAUno(ids, fichas, error);
    const int total = tags.RecordCount();
    for (int inicio = 0; inicio < total;) {
        tags.Mover(inicio);
        const qint32 id = tags.Campo(8).toInt();
        int fin = inicio + 1;
        for (; fin < total; ++fin) {
            tags.Mover(fin);
            if (tags.Campo(8).toInt() != id)
                break;
        }
        const auto it = filaDe.constFind(id);
        if (it != filaDe.constEnd()) {
            Arreglo2D a = Arreglo2D::Tabla(8, fin - inicio);
            for (int r = inicio; r < fin; ++r) {
                tags.Mover(r);
                for (int c = 0; c < 8; ++c)
                    a[c][r - inicio] = tags.Campo(c);
            }
            encabezados[*it].etiquetas = std::move(a);
        }
        inicio = fin;
    }

    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto it = filaDe.constFind(ids[i]);
        if (it == filaDe.constEnd()) {
            records::InicializaFicha(fichas[i]);
            fichas[i].ficha_no = 0;
        } else {
            fichas[i] = encabezados[*it];
        }
    }
    return true;
}

}  // namespace q9::interchange
