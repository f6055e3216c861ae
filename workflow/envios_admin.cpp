/*
 * Builds the statements behind the shipment and shipped-copy views and records a shipment's
 * delivery. The filter's field number ties the parts together: CamposEnvios gives its caption,
 * PanelDeCampoEnvio its input panel and CondicionEnvios its WHERE clause with bound values.
 * ConsultaEnvios or ConsultaEjemplaresEnviados then puts that clause between a base SELECT and an
 * ORDER BY. The clause carries the alias of one base query, so it must go to the function for the
 * same object it was built for.
 */
#include "workflow/envios_admin.h"

#include "core/conexion.h"

namespace q9::workflow {

// The column order is what ColumnaEnvios indexes, and the trailing blank lets a condition be
// appended directly.
QString SQLEnviosBase()
{
    return QStringLiteral("SELECT e.idenviodpi,e.fechaenviodpi,e.idenviador,e.idbiblioteca,e.numtitulos,"
                          "e.numejemplares, e.frecibiobib, e.notas FROM analisis.enviosdpi e ");
}

// The accession number has to stay fifth, the position ColEjemplarNumAdqui names, and keep the
// alias no_adqui, which the ORDER BY clauses use.
QString SQLEjemplaresBase()
{
    return QStringLiteral("SELECT dpi.idenviodpi,dpi.fechaenviodpi,dpi.idanalistaenviodpi,dpi.idbiblioteca,"
                          "dpi.numadqui as no_adqui,")
           + QStringLiteral("f.titulo,f.autor,f.editorial,f.isbn,f.clasificacion,f.fecha1,")
           + QStringLiteral("f.ficha_no,dpi.idescuela,dpi.tiposoldon,f.tipoficha ")
           + QStringLiteral("FROM analisis.fichas f INNER JOIN analisis.ejemplaresdetallesdpi dpi ON "
                            "f.idficha=dpi.idficha ");
}

// The first five entries are common to both objects, so fields 0 to 4 mean the same in either
// view.
QStringList CamposEnvios(int objeto)
{
    QStringList campos{QStringLiteral("Cualquier campo"), QStringLiteral("ID de envío"),
                       QStringLiteral("Analista que envió"), QStringLiteral("Fecha de envío"),
                       QStringLiteral("Biblioteca destino")};
    if (objeto == ObjetoEjemplaresEnviados)
        campos << QStringLiteral("NumADQUI") << QStringLiteral("Título") << QStringLiteral("Autor")
               << QStringLiteral("Editorial") << QStringLiteral("ISBN/ISSN") << QStringLiteral("Clasificación")
               << QStringLiteral("Año de publicación") << QStringLiteral("Núm.Ficha")
               << QStringLiteral("Escuela destino") << QStringLiteral("Compra/Donación")
               << QStringLiteral("Tipo de Ficha");
    return campos;
}

PanelEnvio PanelDeCampoEnvio(int campo)
{
    switch (campo) {
    case 0: return PanelEnvio::Todos;
    case 2: return PanelEnvio::Analistas;
    case 3: return PanelEnvio::Fechas;
    case 4: return PanelEnvio::Bibliotecas;
    default: return PanelEnvio::Texto;
    }
}

namespace {

// Columns of the copies fields after the first five: text ones match a part, number ones
// the whole value.
struct CampoCopia {
    const char *columna;
    bool numero;
};
// Must keep the order of the captions CamposEnvios adds from position 5 on: field 7, "Autor",
// reads entry 7 - 5 = 2, f.autor.
const CampoCopia CamposCopias[] = {
    {"dpi.numadqui", false}, {"f.titulo", false},    {"f.autor", false},        {"f.editorial", false},
    {"f.isbn", false},       {"f.clasificacion", false}, {"f.fecha1", false},   {"f.ficha_no", true},
    {"dpi.idescuela", true}, {"dpi.tiposoldon", false},  {"f.tipoficha", false},
};

}  // namespace

bool CondicionEnvios(const FiltroEnvios &f, ConsultaParametros &c)
{
    c = {};
    qint32 id = 0;
    // This is the one case that returns false. Other unreadable numbers are bound as null, and
    // since a comparison with null is never true, the search finds no rows.
    if (f.campo == 1 && !LeerIdRecepcion(f.texto, id))
        return false;
    const bool copias = f.objeto == ObjetoEjemplaresEnviados;
    const QString p = copias ? QStringLiteral("dpi.") : QStringLiteral("e.");
    switch (f.campo) {
    case 1: c = {QStringLiteral(" WHERE ") + p + QStringLiteral("idenviodpi=$1 "), {id}}; break;
    case 2:
        c = {QStringLiteral(" WHERE ") + p + (copias ? QStringLiteral("idanalistaenviodpi") : QStringLiteral("idenviador"))
                 + QStringLiteral("=$1 "),
             {f.valor.trimmed()}};
        break;
    case 3:
        // The second date runs to its last second, so the same day given twice covers that whole
        // day.
        c = {QStringLiteral(" WHERE ") + p + QStringLiteral("fechaenviodpi BETWEEN $1 AND $2 "),
             {QDateTime(f.fecha1, QTime(0, 0, 0)), QDateTime(f.fecha2, QTime(23, 59, 59))}};
        break;
    case 4: {
        // Takes the number before the first " - ": an entry starting "12 - " gives 12.
        const QString parte = f.valor.section(QStringLiteral(" - "), 0, 0).trimmed();
        bool ok = false;
        const qint32 bib = parte.toInt(&ok);
        c = {QStringLiteral(" WHERE ") + p + QStringLiteral("idbiblioteca=$1 "), {ok ? QVariant(bib) : QVariant()}};
        break;
    }
    default:
        // Fields from 5 on exist just for copies. For shipments they leave the condition empty,
        // which selects every shipment, as field 0 does.
        if (copias && f.campo >= 5 && f.campo < 5 + int(std::size(CamposCopias))) {
            const CampoCopia &cc = CamposCopias[f.campo - 5];
            const QString col = QString::fromLatin1(cc.columna);
            if (cc.numero) {
                qint32 n = 0;
                const bool ok = LeerIdRecepcion(f.texto.trimmed(), n);
                c = {QStringLiteral(" WHERE ") + col + QStringLiteral("=$1 "), {ok ? QVariant(n) : QVariant()}};
            } else {
                c = {QStringLiteral(" WHERE ") + col + QStringLiteral(" ILIKE $1 "), {PatronContiene(f.texto.trimmed())}};
            }
        }
        break;
    }
    return true;
}

ConsultaParametros ConsultaEnvios(const ConsultaParametros &c)
{
    return {SQLEnviosBase() + c.sql + QStringLiteral(" ORDER BY 1 ASC;"), c.parametros};
}

ConsultaParametros ConsultaEjemplaresEnviados(const ConsultaParametros &c)
{
    return {SQLEjemplaresBase() + c.sql + QStringLiteral(" ORDER BY no_adqui ASC"), c.parametros};
}

ConsultaParametros ConsultaEjemplaresEnvio(qint64 idEnvio)
{
    return {SQLEjemplaresBase() + QStringLiteral(" WHERE dpi.idenviodpi=$1 ORDER BY no_adqui ASC"), {idEnvio}};
}

// The date is compared by day, so today is accepted at any hour.
bool GrabarEntregaEnvio(qint64 idEnvio, const QDate &fecha, const QDateTime &ahora, const QString &notas,
                        QString &mensaje)
{
    mensaje.clear();
    if (fecha > ahora.date()) {
        mensaje = MensajeFechaRecepcionFutura;
        return false;
    }
    // The chosen day takes the current time of day, without milliseconds: 3 May saved on 4 May at
    // 10:15:30 is stored as 3 May 10:15:30.
    const QDateTime cuando(fecha, QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    long filas = 0;
    QString error;
    if (core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE analisis.enviosdpi SET frecibiobib = $1, notas = $2 WHERE idenviodpi = $3; "),
            {cuando, notas, idEnvio}, filas, error))
        return true;
    mensaje = QStringLiteral("No se grabo la fecha y la nota del envio actual debido a lo siguiente\r\n") + error;
    return false;
}

// An empty or all-blank list gives an empty string, with no apostrophes.
QString ListaNumadquis(const QStringList &numeros)
{
    QStringList lista;
    for (const QString &n : numeros)
        if (!n.trimmed().isEmpty())
            lista << QLatin1Char('\'') + n.trimmed() + QLatin1Char('\'');
    return lista.join(QLatin1Char(','));
}

}  // namespace q9::workflow
