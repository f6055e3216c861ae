/*
 * Fills combos, list boxes and list views from SQL results. A loader runs its query, walks the
 * recordset and hands finished text to a DestinoLista or DestinoListView, so it knows nothing of
 * the widget behind it. Combo and list box rows mostly become one line through TextoFilaLista,
 * while list views keep their cells apart and format them with FormatoListView. Failures are told
 * in two ways: Consulta_ListSQL and the list view path show a box, whereas the combo loaders
 * return false or simply stop.
 */
#include "core/listas.h"

#include "core/basedatos.h"
#include "core/clave.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/sqlstate.h"
#include "core/utilidades.h"
#include "core/vb.h"

#include <QCoreApplication>

#include <cmath>

namespace q9::core {

namespace {

// Small integers are left out, so callers that want them as numbers test adSmallInt themselves.
bool esEntero(int tipo) { return tipo == adInteger || tipo == adBigInt; }

// Whole-number conversion of a cell; false for NULL or a text that is not a number.
bool enteroDe(const QVariant &v, qint64 &n)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime)
        return false;
    if (!vb::IsNumeric(v))
        return false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong: d = v.toDouble(); break;
    default: {
        QString t = v.toString().trimmed();
        t.remove(QLatin1Char(','));
        bool ok = false;
        d = t.toDouble(&ok);
        if (!ok)
            d = vb::Val(t);
    }
    }
    // A floating-point cell can hold NaN or infinity, which have no whole-number form to round to.
    if (!std::isfinite(d))
        return false;
    n = vb::RedondeoBancario(d);
    return true;
}

// The empty symbol makes Qt use the locale's own currency sign; the 2 fixes the decimals.
QString moneda(double valor) { return LocaleRegional().toCurrencyString(valor, QString(), 2); }

}  // namespace

QStringList ListaMemoria::Textos() const
{
    QStringList t;
    for (const auto &e : elementos)
        t << e.texto;
    return t;
}

// This is a reference into the session, so what a caller writes here is what the LlenarComboTabla
// without a query argument reads next.
ConsultaComboDatos &ConsultaCombo() { return sesion().ConsultaCombo; }

// Whole numbers are followed by " - " and other cells by a space, then the ends are trimmed. The
// row (7, "Tesis") gives "007 - Tesis" with `ceros` and "7 - Tesis" without.
QString TextoFilaLista(const Recordset &rs, bool ceros)
{
    QString texto;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const bool nulo = rs.EsNulo(i);
        if (esEntero(rs.TipoCampo(i))) {
            if (!nulo)
                texto += ceros ? vb::FormatNumero(rs.Campo(i).toDouble(), QStringLiteral("000")) : rs.Texto(i);
            // The separator is added for a NULL number too, so (NULL, "Tesis") reads "- Tesis".
            texto += QStringLiteral(" - ");
        } else {
            if (!nulo)
                texto += vb::Trim(rs.Texto(i));
            texto += QLatin1Char(' ');
        }
    }
    return vb::Trim(texto);
}

// The parts of `consulta` enter the statement exactly as given, so a text in ValorCondicion must
// arrive already quoted. False means the query failed or found no rows; the list is then left
// empty, without even its first entry.
bool LlenarComboTabla(const ConsultaComboDatos &consulta, DestinoLista &lista, const QString &primerTexto)
{
    lista.Limpiar();
    QString sql = QStringLiteral("SELECT ") + consulta.Campos + QStringLiteral(" FROM ") + consulta.Tabla;
    if (!consulta.CampoCondicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + consulta.CampoCondicion + QLatin1Char('=') + consulta.ValorCondicion;
    if (!consulta.Orden.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + consulta.Orden;
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(sql, cuenta, error);
    if (!rs.valido() || rs.Eof())
        return false;
    // With no text given, the table "catalogos.idiomas" yields "TODAS LAS IDIOMAS": the name is
    // put in capitals first, which lets the case-sensitive removal below find the schema prefix.
    QString primera = primerTexto.isEmpty() ? QStringLiteral("TODAS LAS ") + consulta.Tabla.toUpper() : primerTexto;
    primera.remove(QStringLiteral("CATALOGOS."));
    lista.Agregar(primera, 0);
    qint64 dato = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // The last cell that converts to a number becomes the entry's data: (3, "Tesis", 12)
        // stores 12, not 3. A text cell that reads as a number counts as well.
        for (int i = 0; i < rs.FieldCount(); ++i) {
            qint64 n = 0;
            if (enteroDe(rs.Campo(i), n))
                dato = n;
        }
        lista.Agregar(TextoFilaLista(rs, false), dato);
    }
    rs.Close();
    return true;
}

bool LlenarComboTabla(DestinoLista &lista, const QString &primerTexto)
{
    return LlenarComboTabla(ConsultaCombo(), lista, primerTexto);
}

// `texto` is either a query or a fixed list of values in parentheses. Clearing comes before any
// check, so a blank or unusable text still empties the list unless `agregar` is set.
void LlenarComboSQL(const QString &texto, DestinoLista &lista, bool agregar)
{
    if (!agregar)
        lista.Limpiar();
    if (texto.trimmed().isEmpty())
        return;
    // Without "select" in it, the text is read as values: "tipo(A, B)" adds "A" and "B". What
    // stands before the parenthesis is ignored.
    if (!texto.toLower().contains(QLatin1String("select"))) {
        const int abre = texto.indexOf(QLatin1Char('('));
        if (abre < 0)
            return;
        const int cierra = texto.indexOf(QLatin1Char(')'), abre + 1);
        if (cierra < 0)
            return;
        const QString dentro = texto.mid(abre + 1, cierra - abre - 1);
        // At least one comma is required, so "(A)" adds nothing.
        if (!dentro.contains(QLatin1Char(',')))
            return;
        for (const QString &pieza : dentro.split(QLatin1Char(',')))
            lista.Agregar(vb::Trim(pieza));
        return;
    }
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(texto, cuenta, error);
    if (!rs.valido())
        return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lista.Agregar(TextoFilaLista(rs, true));
    rs.Close();
}

// The list is emptied even when `sql` is blank or fails. Selecting everything needs both `modo`
// equal to 1 and `seleccionarTodo`.
void Consulta_ListSQL(const QString &sql, DestinoLista &lista, long modo, bool seleccionarTodo)
{
    lista.Limpiar();
    if (sql.trimmed().isEmpty())
        return;
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(sql, cuenta, error);
    if (!rs.valido()) {
        dialogos().Mensaje(QStringLiteral("Ocurrio un error no administrado \r\n[error]: ") + error
                               + QStringLiteral("\r\n[source]: Public function Consulta_ListSQL \r\n[SQL]: ") + sql,
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[ExecSQL]"));
        return;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lista.Agregar(TextoFilaLista(rs, true));
    rs.Close();
    if (modo == 1 && seleccionarTodo)
        lista.SeleccionarTodo();
}

// The caller must test valido() on the result; by then the user has been told of an ordinary
// failure, so no second box is needed.
Recordset AbrirListViewSQL(const QString &sql, const QVariantList &parametros)
{
    long cuenta = 0;
    QString error;
    Recordset rs = parametros.isEmpty() ? ExecuteSQLrs(sql, cuenta, error)
                                        : ExecuteSQLrsParams(sql, parametros, cuenta, error);
    if (!rs.valido()) {
        // A connection left inside an aborted transaction that no guard of ours holds is
        // useless for every later statement: open it again.
        if (UltimoSQLSTATE() == sqlstate::TransaccionAbortada && ConexionBD().ProfundidadTransaccion() == 0) {
            // The statement is not run again on the new connection: the invalid recordset goes
            // back to the caller, and a box appears only if reopening fails.
            ConexionBD().Cerrar();
            QString e;
            if (!IniciarConexionBD(e, sesion().CadenaConexion))
                dialogos().Mensaje(e, Botones::Aceptar, Icono::Critico,
                                   QStringLiteral("Error en la recuperacion de datos"));
            return rs;
        }
        dialogos().Mensaje(DescripcionErrorSQL(error, UltimoSQLSTATE()), Botones::Aceptar, Icono::Critico,
                           QStringLiteral("error al cargar datos en lista"));
    }
    return rs;
}

// The separator is the first character of the locale's short date format that is not a letter:
// "dd/MM/yyyy" gives "yyyy/MM/dd" and "d.M.yy" gives "yyyy.MM.dd". Year-first text with padded
// parts also sorts in date order.
FormatoListView::FormatoListView()
{
    const QLocale locale = LocaleRegional();
    QString separador = QStringLiteral("/");
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter()) {
            separador = c;
            break;
        }
    m_formatoFecha = QStringLiteral("yyyy") + separador + QStringLiteral("MM") + separador + QStringLiteral("dd");
}

QString FormatoListView::Celda(const Recordset &rs, int j) const
{
    const int tipo = rs.TipoCampo(j);
    const QVariant v = rs.Campo(j);
    const bool nulo = !v.isValid() || v.isNull();
    // The first column follows its own rule whatever the switch below says: a whole number 7 shows
    // as "007", and a NULL one is blank rather than "0".
    if (j == 0) {
        // A small-integer first column stands for the fixed-length numeric one.
        if (esEntero(tipo) || tipo == adSmallInt)
            return nulo ? QString() : vb::FormatNumero(v.toDouble(), QStringLiteral("000"));
        return rs.Texto(j);
    }
    switch (tipo) {
    case adDBTimeStamp:
    case adDBDate:
        if (nulo)
            return {};
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(m_formatoFecha);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(m_formatoFecha);
        return v.toString();
    case adDouble:
        // Padding to 14 characters lines the amounts up on the right, and a NULL becomes 14
        // spaces. A longer amount is not cut, which is what LlenarListViewSQL tests for.
        return (nulo ? QString() : moneda(v.toDouble())).rightJustified(14, QLatin1Char(' '));
    case adNumeric:
    case adBigInt:
        return nulo || v.toDouble() == 0 ? QStringLiteral("0") : vb::FormatNumero(v.toDouble(), QStringLiteral("#0"));
    default:
        return rs.Texto(j);
    }
}

// `columnaTotal` works both ways: it brings in the 0-based column to total and takes out the
// result. It changes only after a complete load, so after a failure or an empty `sql` it still
// holds the column index. An index that matches no column, such as -1, comes back as 0.
void LlenarListViewSQL(const QString &sql, DestinoListView &lista, double &columnaTotal, const QString &textoContar,
                       bool agregar, bool marcarTodo, const QVariantList &parametros)
{
    if (!agregar)
        lista.Limpiar();
    if (sql.isEmpty())
        return;
    const QString titulo = QStringLiteral("error al cargar datos en lista");
    Recordset rs = AbrirListViewSQL(sql, parametros);
    if (!rs.valido())
        return;
    auto fallar = [&](const QString &descripcion) {
        dialogos().Mensaje(descripcion, Botones::Aceptar, Icono::Critico, titulo);
    };
    const QString usoNulo = QStringLiteral("Uso no válido de Null");
    const FormatoListView formato;
    double total = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList celdas;
        for (int j = 0; j < rs.FieldCount(); ++j) {
            const int tipo = rs.TipoCampo(j);
            const QVariant v = rs.Campo(j);
            const bool nulo = !v.isValid() || v.isNull();
            const QString celda = formato.Celda(rs, j);
            // An amount wider than its 14 characters ends the load. The row keeps the cells before
            // it, and earlier rows stay in the list.
            if (j > 0 && tipo == adDouble && celda.size() > 14) {
                lista.Agregar(celdas);
                return fallar(QStringLiteral("Llamada a procedimiento o argumento no válidos"));
            }
            celdas << celda;
            if (columnaTotal != j)
                continue;
            // The summed column: whole numbers add up, a text column counts `textoContar`.
            const bool numero = j == 0 ? esEntero(tipo) || tipo == adSmallInt : tipo == adNumeric || tipo == adBigInt;
            if (numero) {
                // A NULL in the summed column also stops the load, but here the row already
                // includes the NULL's own cell.
                if (nulo) {
                    lista.Agregar(celdas);
                    return fallar(usoNulo);
                }
                // Each value is rounded before it is added, so 2.6 and 1.2 total 4, not 3.8.
                total += static_cast<double>(vb::RedondeoBancario(v.toDouble()));
            } else if (j > 0 && tipo != adDBTimeStamp && tipo != adDBDate && tipo != adDouble && !nulo
                       && celda == textoContar) {
                total += 1;
            }
        }
        lista.Agregar(celdas);
    }
    rs.Close();
    columnaTotal = total;
    if (marcarTodo)
        lista.MarcarTodo();
}

// The first entry, with data 0, is added even when the query fails, so the combo is never left
// empty; the failure itself is not reported.
void InicializarComboTiposMaterial(DestinoLista &lista, const QString &primerTexto)
{
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(
        QStringLiteral("SELECT idtipomaterial, nombre FROM catalogos.tiposmateriales ORDER BY idtipomaterial"), cuenta,
        error);
    lista.Limpiar();
    lista.Agregar(primerTexto.isEmpty() ? QStringLiteral("Cualquier tipo de material") : primerTexto, 0);
    if (!rs.valido())
        return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lista.Agregar(rs.Texto(0) + QStringLiteral(" - ") + rs.Texto(1), rs.Campo(0).toLongLong());
    rs.Close();
}

// Lists the analysts who have the current module enabled. An undecodable `clave` ends the load
// with false, and names added before it remain in the list.
bool CargarComboAnalistas(DestinoLista &lista, bool agregar, QString *error)
{
    if (error)
        error->clear();
    if (!agregar)
        lista.Limpiar();
    long cuenta = 0;
    QString e;
    // The joins keep only analysts whose `usuario` is also a server login belonging to at least
    // one group.
    Recordset rs = ExecuteSQLrs(
        QStringLiteral("SELECT DISTINCT analistas.usuario, analistas.clave, pg_group.groname FROM pg_user, pg_group, "
                       "catalogos.analistas WHERE pg_user.usesysid = ANY(pg_group.grolist) AND usuario = usename "
                       "ORDER BY 1 ASC;"),
        cuenta, e);
    if (!rs.valido()) {
        if (error)
            *error = e;
        return false;
    }
    const int modulo = sesion().TipoModulo;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QString e2;
        const QString derechos = DecodificaClave(rs.Texto(QStringLiteral("clave")), &e2);
        if (!e2.isEmpty()) {
            if (error)
                *error = e2;
            return false;
        }
        // Past the first ",": three group digits and a second ",", then the module digits.
        const QString modulos = vb::Mid(derechos, vb::InStr(1, derechos, QStringLiteral(",")) + 5);
        // With "x,012,10110" the module digits are "10110": module 3 finds "1" and the user is
        // added, module 2 finds "0" and is skipped. Fewer than five digits count as no permission.
        if (modulos.size() > 4 && vb::Mid(modulos, modulo, 1) == QLatin1String("1"))
            lista.Agregar(rs.Texto(QStringLiteral("usuario")));
    }
    rs.Close();
    return true;
}

}  // namespace q9::core
