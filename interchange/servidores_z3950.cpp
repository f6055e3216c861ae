/*
 * Composes, cuts up and checks the text entries that describe Z39.50 servers, and keeps a list of
 * them as one string in which each entry is followed by a separator. CrearCadenaFn joins the
 * fields and ObtenerDeCadenaFn takes one back out, so the two must agree on the marks between
 * fields. ListaServidoresDeValorZ splits the stored string, and the new, modified and deleted
 * variants build the next string from that list. They only return it; storing it is up to the
 * caller.
 */
#include "interchange/servidores_z3950.h"

#include "core/vb.h"

#include <cmath>
#include <limits>

namespace q9::interchange {

using core::vb::CRLF;
using core::vb::Trim;

namespace {

constexpr long ErrArgumento = 5;
constexpr long ErrDesbordamiento = 6;
constexpr long ErrTipos = 13;

FalloZ3950 argumentoNoValido() { return {ErrArgumento, QStringLiteral("Llamada a procedimiento o argumento no válido")}; }

// Leaving ":" and "/" out matters beyond host syntax: ObtenerDeCadenaFn ends the host at the first
// ":" of the entry. Ñ and ñ are the only letters accepted outside A-Z.
bool caracterDeHost(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QChar(0x00D1) || c == QChar(0x00F1);
}

// " < ", " > " and " # " for those that the text holds, in that order.
QString marcasNoValidas(const QString &texto)
{
    // These marks would break the entry: "<" and ">" enclose the description, and "##" is cut out
    // when a field is read.
    QString lista;
    for (const char *c : {"<", ">", "#"})
        if (texto.contains(QLatin1String(c)))
            lista += QLatin1Char(' ') + QLatin1String(c) + QLatin1Char(' ');
    return lista;
}

// The entries of a list as stored, each followed by the separator, but the one at `omitido`.
QString entradasConSeparador(const QStringList &lista, int omitido)
{
    QString valor;
    // Stops before the last element, which is the empty piece that splitting leaves after the
    // final separator. An `omitido` of -1 leaves nothing out.
    for (int i = 0; i + 1 < lista.size(); ++i)
        if (i != omitido)
            valor += lista[i] + SeparadorServidoresZ;
    return valor;
}

}  // namespace

// Nothing is escaped, so the fields should have passed RevisarCamposServidorZ. The records count
// goes last, right after the ">".
QString CrearCadenaFn(const QString &host, const QString &puerto, const QString &base, const QString &registros,
                      const QString &descripcion)
{
    return host + QLatin1Char(':') + puerto + QLatin1Char('/') + base + QStringLiteral("  <") + descripcion
           + QLatin1Char('>') + registros;
}

// Parts are 1 host, 2 port, 3 base, 4 records and 5 description. `fallo` is written only on a
// failure and never reset, so the caller has to clear it first.
QString ObtenerDeCadenaFn(const QString &entrada, int parte, FalloZ3950 *fallo)
{
    if (parte < 1 || parte > 5)
        return {};
    const int dosPuntos = entrada.indexOf(QLatin1Char(':'));
    if (dosPuntos < 0 || !entrada.contains(QLatin1Char('/')))
        return {};
    const QString resto = entrada.mid(dosPuntos + 1);
    const int diagonal = resto.indexOf(QLatin1Char('/'));
    const int abre = resto.indexOf(QLatin1Char('<'));
    const int cierra = abre < 0 ? -1 : resto.indexOf(QLatin1Char('>'), abre + 1);
    // A "/" only before the ":" leaves no port to cut; a "<" needs its ">".
    if (diagonal < 0 || (abre >= 0 && cierra < 0)) {
        if (fallo)
            *fallo = argumentoNoValido();
        return {};
    }
    QString valor;
    switch (parte) {
    case 1:
        valor = entrada.left(dosPuntos);
        break;
    case 2:
        // The port comes back as the text of its numeric value, not as typed.
        valor = core::vb::TextoNumero(core::vb::Val(resto.left(diagonal)));
        break;
    case 3:
        valor = resto.mid(diagonal + 1);
        // Trimming removes the two blanks that CrearCadenaFn puts before the "<".
        if (valor.contains(QLatin1Char('<')))
            valor = Trim(valor.left(valor.indexOf(QLatin1Char('<'))));
        break;
    case 4:
        if (abre >= 0) {
            valor = resto.mid(resto.indexOf(QLatin1Char('>')) + 1);
            if (valor.contains(QLatin1String("##")))
                valor = valor.left(valor.indexOf(QLatin1String("##")));
        }
        break;
    default:
        if (abre >= 0)
            valor = resto.mid(abre + 1, cierra - abre - 1);
        break;
    }
    return valor.remove(QLatin1String("##"));
}

QString EntradaServidorPredeterminadoZ()
{
    return CrearCadenaFn(QStringLiteral("127.0.0.1"), QStringLiteral("210"), QStringLiteral("default"),
                         QStringLiteral("5"), DescripcionServidorPredeterminadoZ);
}

QStringList ListaServidoresDeValorZ(const QString &valor)
{
    if (valor.isEmpty())
        return {};
    QString texto = valor;
    // A lone entry stored without a separator gets one, so "A" splits into "A" and an empty piece.
    // Without it the entry would be the last element, which entradasConSeparador skips.
    if (!Trim(texto).isEmpty() && !texto.contains(SeparadorServidoresZ))
        texto += SeparadorServidoresZ;
    return texto.split(SeparadorServidoresZ);
}

QString ValorNuevoServidorZ(const QString &entrada, const QStringList &lista)
{
    return entrada + SeparadorServidoresZ + entradasConSeparador(lista, -1);
}

QString ValorModificadoServidorZ(const QString &entrada, const QStringList &lista, int seleccionado)
{
    // The edited entry moves to the front, and its old text at index `seleccionado` is dropped.
    return entrada + SeparadorServidoresZ + entradasConSeparador(lista, seleccionado);
}

QString ValorEliminadoServidorZ(const QStringList &lista, int seleccionado)
{
    return entradasConSeparador(lista, seleccionado);
}

bool RevisarCamposServidorZ(const QString &ip, const QString &puerto, const QString &base,
                            const QString &descripcion, QString &lineas)
{
    const QString finLinea = CRLF + CRLF;
    lineas.clear();
    const struct {
        const QString &texto;
        const char *campo;
    } requeridos[] = {{ip, "IP"}, {puerto, "Puerto"}, {base, "Base"}, {descripcion, "Descripción"}};
    for (const auto &r : requeridos)
        if (Trim(r.texto).isEmpty())
            lineas += QStringLiteral("En el campo ") + QString::fromUtf8(r.campo)
                      + QStringLiteral(" debe escribir información ") + finLinea;

    // Every invalid character of the host, repeats included; a blank refuses the save
    // without showing in the line.
    QString invalidos;
    for (const QChar c : ip)
        if (!caracterDeHost(c))
            invalidos += QStringLiteral("  ") + c;
    if (!Trim(invalidos).isEmpty())
        lineas += QStringLiteral("En el campo IP no son válidos los siguientes caracteres ") + invalidos + finLinea;

    // The port is tested only while no other line has been written, so an empty port is reported
    // once, as missing.
    if (Trim(lineas).isEmpty() && !core::vb::IsNumeric(puerto))
        lineas += QStringLiteral("En el campo Puerto sólo pueden escribirse números ") + finLinea;
    if (const QString l = marcasNoValidas(base); !l.isEmpty())
        lineas += QStringLiteral("En el campo Base no son válidos los siguientes caracteres ") + l + finLinea;
    if (const QString l = marcasNoValidas(descripcion); !l.isEmpty())
        lineas += QStringLiteral("En el campo Descripción no son válidos los siguientes caracteres ") + l + CRLF;
    // The host "a b" is refused with `lineas` empty, so callers must go by the result and not by
    // the text.
    return lineas.isEmpty() && invalidos.isEmpty();
}

QString TextoCamposNoValidosZ(const QString &lineas)
{
    return QStringLiteral("Se encontraron errores:       ") + CRLF + CRLF + lineas + CRLF + CRLF;
}

qint32 RegistrosPorPaginaZ(const QString &texto, FalloZ3950 &fallo)
{
    // Cleared first because 0 is also a valid result; only `fallo` tells a failure apart.
    fallo = {};
    if (!core::vb::IsNumeric(texto)) {
        fallo = {ErrTipos, QStringLiteral("No coinciden los tipos")};
        return 0;
    }
    QString limpio = Trim(texto);
    // Commas are taken as digit grouping, so "1,000" gives 1000.
    limpio.remove(QLatin1Char(','));
    bool ok = false;
    double d = limpio.toDouble(&ok);
    if (!ok)
        d = core::vb::Val(limpio);
    // Tested before the conversion, since a double beyond the qint32 range cannot be cast
    // meaningfully. Negative values within the range pass.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<qint32>::max())) {
        fallo = {ErrDesbordamiento, QStringLiteral("Desbordamiento")};
        return 0;
    }
    return static_cast<qint32>(core::vb::RedondeoBancario(d));
}

}  // namespace q9::interchange
