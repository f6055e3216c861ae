#include "interchange/ejemplares_852.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QVariantList>

#include <cmath>
#include <limits>

namespace q9::interchange {

using core::vb::CRLF;

qint32 ExtraeNumeroParte(const QString &texto, const QString &tipo, bool *valido)
{
    if (valido)
        *valido = true;
    const QString clase = tipo.toLower();
    QString marca = QStringLiteral("ej");
    QString palabra = QStringLiteral("ejemplar");
    if (clase == QLatin1String("volumen")) {
        marca = QStringLiteral("v");
        palabra = QStringLiteral("volumen");
    } else if (clase == QLatin1String("tomo")) {
        marca = QStringLiteral("t");
        palabra = QStringLiteral("tomo");
    }
    QString resto = texto;
    const qsizetype pos = resto.indexOf(marca, 0, Qt::CaseInsensitive);
    if (pos >= 0) {
        resto = resto.mid(pos);
        resto.remove(palabra, Qt::CaseInsensitive);
    }
    resto.remove(marca, Qt::CaseInsensitive);
    resto.remove(QLatin1Char('.'));
    const double valor = core::vb::Val(core::vb::Trim(resto));
    const long long entero = core::vb::RedondeoBancario(valor);
    if (!std::isfinite(valor) || entero > std::numeric_limits<qint32>::max()
        || entero < std::numeric_limits<qint32>::min()) {
        if (valido)
            *valido = false;
        return 0;
    }
    return static_cast<qint32>(entero);
}

namespace {

// Accession numbers in 852 $p of the records in scope ($1: their ids, or $2: their library).
QString CondicionAlcance(const AlcanceEjemplares &alcance, QVariantList &parametros)
{
    if (alcance.soloBiblioteca) {
        parametros << alcance.idbiblioteca;
        return QStringLiteral("f.idbiblioteca = $1");
    }
    QStringList ids;
    ids.reserve(alcance.idfichas.size());
    for (qint32 id : alcance.idfichas)
        ids << QString::number(id);
    parametros << QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')));
    return QStringLiteral("m.idficha = ANY($1::integer[])");
}

bool AlcanceVacio(const AlcanceEjemplares &alcance) { return !alcance.soloBiblioteca && alcance.idfichas.isEmpty(); }

// The copy-number text is the 852 $t right after the $p, else the one right before it.
QString SqlCandidatos(const QString &condicion)
{
    return QStringLiteral(
               "SELECT m.idficha, f.ficha_no, f.idbiblioteca, m.contenido, COALESCE((SELECT contenido FROM "
               "analisis.etiquetasmarc ")
           + CRLF
           + QStringLiteral(
               "WHERE idregistro = m.idregistro + 1 AND idficha = m.idficha AND numetiqueta = 852 AND subcampo = 't' "
               "LIMIT 1), (SELECT contenido FROM analisis.etiquetasmarc WHERE idregistro = m.idregistro - 1 AND "
               "idficha = m.idficha AND numetiqueta = 852 AND subcampo = 't' LIMIT 1)) AS numejemplar")
           + CRLF
           + QStringLiteral("FROM analisis.etiquetasmarc m INNER JOIN analisis.fichas f ON f.idficha = m.idficha ")
           + CRLF
           + QStringLiteral("WHERE m.numetiqueta = 852 AND m.subcampo = 'p' AND length(trim(m.contenido))<16 AND ")
           + condicion + QStringLiteral(" AND m.contenido NOT IN (") + CRLF
           + QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc WHERE numetiqueta = 852 AND subcampo = 'p' "
                            "AND length(trim(contenido))<16")
           + CRLF + QStringLiteral("GROUP BY contenido HAVING COUNT(*) > 1") + CRLF
           + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.no_adqui = m.contenido "
                            "AND e.idficha = m.idficha) ORDER BY m.idficha, m.contenido");
}

const QString SqlInsertaEjemplar = QStringLiteral(
    "INSERT INTO analisis.ejemplares (no_adqui, idficha, ficha_no, fechaingreso, idbiblioteca, ejemplar, volumen, "
    "tomo, accesible, idescuela, analista, idcoleccion, idtipomaterial) VALUES ($1, $2, $3, "
    "current_timestamp::timestamp(0), $4, $5, $6, $7, 3, (SELECT idescuela FROM catalogos.escuelas ORDER BY "
    "idescuela LIMIT 1), $8, (SELECT idcoleccion FROM catalogos.colecciones ORDER BY idcoleccion LIMIT 1), 1)");

}  // namespace

ResultadoEjemplares ImportaEjemplares852(const AlcanceEjemplares &alcance,
                                         const std::function<void(const AvanceEjemplares &)> &avance,
                                         const std::function<void()> &ceder)
{
    ResultadoEjemplares r;
    AvanceEjemplares a;
    if (AlcanceVacio(alcance)) {
        if (avance)
            avance(a);
        return r;
    }
    QVariantList parametros;
    const QString condicion = CondicionAlcance(alcance, parametros);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(SqlCandidatos(condicion), parametros, cuenta, error);
    if (!error.isEmpty() || !rs.valido()) {
        if (avance)
            avance(a);
        return r;
    }
    r.total = cuenta > 0 ? cuenta : 0;
    a.total = r.total;
    if (avance)
        avance(a);
    const QString analista = core::sesion().UsuarioSesion;
    QString fichaAnterior;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString fichaNo = rs.Texto(1);
        const QString numEjemplar = rs.Texto(4);
        bool okE = true, okV = true, okT = true;
        const qint32 ejemplar = ExtraeNumeroParte(numEjemplar, QStringLiteral("ejemplar"), &okE);
        const qint32 volumen = ExtraeNumeroParte(numEjemplar, QStringLiteral("volumen"), &okV);
        const qint32 tomo = ExtraeNumeroParte(numEjemplar, QStringLiteral("tomo"), &okT);
        bool grabado = false;
        if (okE && okV && okT) {
            long filas = 0;
            QString errorInsert;
            grabado = core::ExecuteSQLactionParams(SqlInsertaEjemplar,
                                                   {rs.Texto(3), rs.Campo(0), rs.Campo(1), rs.Campo(2), ejemplar,
                                                    QString::number(volumen), tomo, analista},
                                                   filas, errorInsert);
        }
        if (grabado)
            ++r.grabados;
        else if (fichaNo != fichaAnterior)
            r.fichasFallidas += fichaNo + CRLF;
        fichaAnterior = fichaNo;
        ++r.procesados;
        a.procesados = r.procesados;
        const int porcentaje = int(r.procesados * 100 / r.total);
        if (porcentaje != a.porcentaje) {
            a.porcentaje = porcentaje;
            if (avance)
                avance(a);
        }
        if (ceder)
            ceder();
    }
    a.procesados = r.procesados;
    if (avance)
        avance(a);
    return r;
}

QString AgregaReportesEjemplares(const QString &errores, const QString &fichasFallidas,
                                 const AlcanceEjemplares &alcance)
{
    QString texto = errores;
    const auto agregar = [&texto](const QString &encabezado, const QString &lista) {
        if (!texto.isEmpty())
            texto += CRLF + CRLF;
        texto += encabezado + CRLF + lista;
    };
    if (!fichasFallidas.isEmpty())
        agregar(QStringLiteral("No se pudo importar los ejemplares de las siguientes fichas:"), fichasFallidas);
    if (AlcanceVacio(alcance))
        return texto;
    QVariantList parametros;
    const QString condicion = CondicionAlcance(alcance, parametros);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT contenido FROM analisis.etiquetasmarc m INNER JOIN analisis.fichas f ON f.idficha = "
                       "m.idficha")
            + CRLF
            + QStringLiteral("WHERE m.numetiqueta = 852 AND m.subcampo = 'p' AND length(trim(m.contenido)) >= 16 AND ")
            + condicion + QStringLiteral(" ORDER BY m.idficha, m.idregistro;"),
        parametros, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return texto;
    QString largos;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        largos += rs.Texto(0) + CRLF;
    if (!largos.isEmpty())
        agregar(QStringLiteral("No se importaron los siguiente ejemplares:"), largos);
    return texto;
}

}  // namespace q9::interchange
