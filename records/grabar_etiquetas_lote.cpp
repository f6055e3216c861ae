#include "records/grabar_etiquetas_lote.h"

#include "core/conexion.h"
#include "core/literales.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "records/sql_fila.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace q9::records {

namespace vb = core::vb;

namespace {

// A heading's catalogue and text as the catalogue holds them (the literal's value).
QString Clave(const QString &letra, const QString &texto) { return letra + QLatin1Char('|') + texto; }
QString Clave(const EncabezadoEnlace &e)
{
    QString t = e.encabezado;
    t.remove(QChar(0));
    return Clave(e.letra, vb::Trim(t));
}

struct Resolucion {
    bool ok = false;
    QString error;
    QHash<QString, long long> existentes;  // heading key → row found in its catalogue
    QHash<QString, long long> nuevos;      // heading key → key drawn for its new row
};

// Every heading looked up in its catalogue in one round trip, then, in a second one only
// when some are missing, a key drawn from the catalogue's sequence for each of them.
Resolucion Resuelve(const QVector<const EncabezadoEnlace *> &encabezados)
{
    Resolucion r;
    // Each (letter, text) pair once, looked up by its own index probe in the letter's
    // catalogue ('R': the references), by a statement prepared once per session.
    static const QString nombre = QStringLiteral("q9_busca_encabezados");
    if (!core::AseguraPreparada(
            nombre, QStringLiteral("text[], text[]"),
            QStringLiteral(
                    "SELECT a.tabla::text,a.contenido,a.idautoridad FROM unnest($1, $2) AS k(l, c) "
                    "CROSS JOIN LATERAL (SELECT x.tabla,x.contenido,x.idautoridad FROM catalogos.autoridades x WHERE "
                    "x.tabla=k.l::character(1) AND x.contenido=k.c OFFSET 0) a WHERE k.l <> 'R' UNION ALL SELECT "
                    "'R',r.texto,r.idreferencia FROM unnest($1, $2) AS k(l, c) CROSS JOIN LATERAL (SELECT "
                    "x.texto,x.idreferencia FROM catalogos.referencias x WHERE x.texto=k.c OFFSET 0) r WHERE k.l = "
                    "'R';"),
            r.error))
        return r;
    QStringList letras, textos;
    QSet<QString> vistos;
    for (const EncabezadoEnlace *e : encabezados) {
        if (vistos.contains(e->letra + QLatin1Char('|') + e->literal))
            continue;
        vistos.insert(e->letra + QLatin1Char('|') + e->literal);
        letras << QLatin1Char('\'') + e->letra + QLatin1Char('\'');
        textos << e->literal;
    }
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrs(QStringLiteral("EXECUTE ") + nombre + QStringLiteral("(ARRAY[")
                                                + letras.join(QLatin1Char(',')) + QStringLiteral("]::text[],ARRAY[")
                                                + textos.join(QLatin1Char(',')) + QStringLiteral("]::text[]);"),
                                            cuenta, r.error);
    if (!r.error.isEmpty() || !rs.valido())
        return r;
    // Of several rows with one text, the lowest key.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString clave = Clave(rs.Campo(0).toString(), rs.Campo(1).toString());
        const long long id = rs.Campo(2).toLongLong();
        auto it = r.existentes.find(clave);
        if (it == r.existentes.end())
            r.existentes.insert(clave, id);
        else if (id < *it)
            *it = id;
    }
    rs.Close();

    // Missing headings, each once, in order of first use, per catalogue.
    QStringList autoridades, referencias;
    for (const EncabezadoEnlace *e : encabezados) {
        const QString clave = Clave(*e);
        if (r.existentes.value(clave, 0) >= 1 || r.nuevos.contains(clave))
            continue;
        r.nuevos.insert(clave, 0);
        (e->letra == QLatin1String("R") ? referencias : autoridades) << clave;
    }
    if (r.nuevos.isEmpty()) {
        r.ok = true;
        return r;
    }
    // Each catalogue's sequence first moved up to its table's highest key when it lags
    // behind (as a new key of the row-by-row link does), only for a catalogue that needs
    // keys; prepared once per session. The n rows come from an array of n elements: with
    // generate_series the server costs its generic plan at a thousand rows and plans the
    // statement again on every run.
    static const QString llaves = QStringLiteral("q9_llaves_encabezados");
    const auto rama = [](bool referencia, int n) {
        const QString sec = referencia ? QStringLiteral("'catalogos.referencias_idreferencia_seq'::regclass")
                                       : QStringLiteral("'catalogos.autoridades_idautoridad_seq'::regclass");
        const QString seq = referencia ? QStringLiteral("catalogos.referencias_idreferencia_seq")
                                       : QStringLiteral("catalogos.autoridades_idautoridad_seq");
        return QStringLiteral("SELECT %1,nextval(%2) FROM (SELECT CASE WHEN $%3 > 0 AND m > (SELECT CASE WHEN "
                              "is_called THEN last_value ELSE last_value - 1 END FROM %4) THEN setval(%2, m) END "
                              "FROM (SELECT max(%5) AS m FROM %6) a OFFSET 0) s, unnest(array_fill(0, ARRAY[$%3]))")
            .arg(referencia ? QStringLiteral("true") : QStringLiteral("false"), sec)
            .arg(n)
            .arg(seq, referencia ? QStringLiteral("idreferencia") : QStringLiteral("idautoridad"),
                 referencia ? QStringLiteral("catalogos.referencias") : QStringLiteral("catalogos.autoridades"));
    };
    if (!core::AseguraPreparada(llaves, QStringLiteral("integer, integer"),
                                rama(false, 1) + QStringLiteral(" UNION ALL ") + rama(true, 2) + QLatin1Char(';'),
                                r.error))
        return r;
    const QString sql = QStringLiteral("EXECUTE ") + llaves + QLatin1Char('(') + QString::number(autoridades.size())
                        + QLatin1Char(',') + QString::number(referencias.size()) + QStringLiteral(");");
    rs = core::ExecuteSQLrs(sql, cuenta, r.error);
    if (!r.error.isEmpty() || !rs.valido())
        return r;
    QVector<long long> llavesA, llavesR;
    for (; !rs.Eof(); rs.MoveNext())
        (rs.Campo(0).toBool() ? llavesR : llavesA).append(rs.Campo(1).toLongLong());
    rs.Close();
    // Keys go in ascending order to the headings in order of first use.
    for (auto [claves, llaves] : {std::pair{&autoridades, &llavesA}, std::pair{&referencias, &llavesR}}) {
        std::sort(llaves->begin(), llaves->end());
        if (llaves->size() != claves->size())
            return r;
        for (int k = 0; k < claves->size(); ++k) {
            if (llaves->at(k) < 1)
                return r;
            r.nuevos[claves->at(k)] = llaves->at(k);
        }
    }
    r.ok = true;
    return r;
}

// The INSERT of the rows as VALUES tuples.
QString InsercionFilas(const QVector<QStringList> &filas)
{
    return InsercionFilasEtiqueta() + TuplasFilas(filas).join(QLatin1Char(',')) + QLatin1Char(';');
}

// An array element holding the value a literal of FormatoSQL or LiteralesEnlace stands for:
// NULL, a number, or a quoted text where '' is an apostrophe and a backslash takes the next
// character as it stands.
void AgregaElemento(QString &arreglo, const QString &literal)
{
    if (arreglo.size() > 1)
        arreglo += QLatin1Char(',');
    if (literal == QLatin1String("NULL")) {
        arreglo += literal;
        return;
    }
    QString v;
    if (literal.startsWith(QLatin1Char('\'')) && literal.size() >= 2) {
        v.reserve(literal.size());
        for (qsizetype i = 1; i < literal.size() - 1; ++i) {
            const QChar c = literal[i];
            if ((c == QLatin1Char('\\') || c == QLatin1Char('\'')) && i + 1 < literal.size() - 1)
                ++i;
            v += literal[i];
        }
    } else {
        v = literal;
    }
    core::ReemplazarCaracter(v, QLatin1Char('\\'), QLatin1String("\\\\"));
    core::ReemplazarCaracter(v, QLatin1Char('"'), QLatin1String("\\\""));
    arreglo += QLatin1Char('"') + v + QLatin1Char('"');
}

// The linked rows through a statement prepared once per session, each column an array,
// which spares the server parsing and planning the rows' VALUES on every record. The
// values and casts are those of the VALUES form.
QString InsercionFilasEnlazadas(const QVector<QStringList> &filas, QString &error)
{
    const QString cabeza = InsercionFilasEtiqueta();
    const bool info = cabeza.contains(QStringLiteral("etiquetasinfo"));
    const QString nombre = info ? QStringLiteral("q9_filas_enlazadas_info") : QStringLiteral("q9_filas_enlazadas");
    const QStringList alias = info ? QStringList{"i", "i1", "i2", "n", "s", "c", "j", "p", "e", "t", "l"}
                                   : QStringList{"i", "i1", "i2", "n", "s", "c", "j", "p", "t", "l"};
    // The statement's types and text, built once for each word-index mode.
    static std::pair<QString, QString> preparadas[2];
    auto &[tipos, insercion] = preparadas[info ? 1 : 0];
    if (insercion.isEmpty()) {
        QStringList t, parametros;
        for (int k = 1; k <= alias.size(); ++k) {
            t << QStringLiteral("text[]");
            parametros << QLatin1Char('$') + QString::number(k);
        }
        tipos = t.join(QStringLiteral(", "));
        insercion = cabeza;
        insercion.replace(QStringLiteral(") VALUES "), QStringLiteral(",tabla,idlink) "));
        insercion += QStringLiteral("SELECT v.i::integer,v.i1::character(1),v.i2::character(1),v.n::integer,"
                                    "v.s::character(1),v.c::text,v.j::integer,v.p::integer")
                     + (info ? QStringLiteral(",v.e::text") : QString())
                     + QStringLiteral(",v.t::text,v.l::integer FROM unnest(") + parametros.join(QLatin1Char(','))
                     + QStringLiteral(") AS v(") + alias.join(QLatin1Char(',')) + QStringLiteral(");");
    }
    if (!core::AseguraPreparada(nombre, tipos, insercion, error))
        return {};
    QStringList arreglos;
    for (int k = 0; k < alias.size(); ++k) {
        QString a = QStringLiteral("{");
        for (const QStringList &f : filas)
            AgregaElemento(a, f.value(k, QStringLiteral("NULL")));
        a += QLatin1Char('}');
        arreglos << QLatin1Char('\'') + core::EscaparLiteralTexto(a) + QLatin1Char('\'');
    }
    return QStringLiteral("EXECUTE ") + nombre + QLatin1Char('(') + arreglos.join(QLatin1Char(','))
           + QStringLiteral(");");
}

long Escribe(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas, bool &SinSeparar, QString &error,
             bool enlazadas)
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
                + QStringLiteral(" errores al actualizar etiquetas MARC")
                + (motivo.isEmpty() ? QString() : vb::CRLF + motivo);
        return n;
    };

    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada())
        return falla(todas, t.Error());

    // The headings in the order the row-by-row writer links them: the first use of a new
    // heading adds its row, later uses find it; a subdivision's parent is the row linked
    // just before it.
    // The new rows of each catalogue go in one INSERT: authorities, then references.
    QString catalogos;
    QStringList nuevasAutoridades, nuevasReferencias;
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
                        (h.letra == QLatin1String("R") ? nuevasReferencias : nuevasAutoridades)
                            .append(ValoresEncabezado(h, id, ultimo));
                        agregados.insert(clave, id);
                    }
                }
                enlaces[i].append(MarcaEnlace(h, id, encontrado));
                ultimo = qint32(id);
            }
        }
        UltimoIdEnlazado() = ultimo;
        for (const auto &[referencia, filas] :
             {std::pair{false, &nuevasAutoridades}, std::pair{true, &nuevasReferencias}})
            if (!filas->isEmpty())
                catalogos +=
                    CabezaInsercionEncabezado(referencia) + filas->join(QLatin1Char(',')) + QStringLiteral(";\r\n");
    }

    long fallidas = 0;
    QVector<QStringList> valores;
    for (int i = 0; i < tags.size(); ++i)
        valores += ColumnasFilasEtiqueta(tags[i], enlaces[i], ficha.idficha, fallidas, enlazadas);
    if (fallidas > 0)
        return falla(fallidas, QString());
    if (valores.isEmpty() && catalogos.isEmpty())
        return t.Confirmar() ? 0 : falla(todas, t.Error());

    QString sql = catalogos;
    if (!valores.isEmpty()) {
        if (!enlazadas) {
            sql += InsercionFilas(valores);
        } else {
            QString motivo;
            const QString insercion = InsercionFilasEnlazadas(valores, motivo);
            if (insercion.isEmpty())
                return falla(qMax<long>(1, valores.size()), motivo);
            sql += insercion;
        }
    }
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

}  // namespace

long procesayGrabaTagsLote(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas, bool &SinSeparar,
                           QString &error)
{
    return Escribe(ficha, etiquetas, SinSeparar, error, false);
}

long procesayGrabaTagsLoteEnlazado(const DatosFicha &ficha, const QVector<EtiquetaPorGrabar> &etiquetas,
                                   bool &SinSeparar, QString &error)
{
    return Escribe(ficha, etiquetas, SinSeparar, error, true);
}

}  // namespace q9::records
