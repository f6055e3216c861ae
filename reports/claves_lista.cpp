/*
 * Turns recordset values into the strings of a list: the text shown and a sort key chosen by
 * column type. Keys are padded and put the year first so that comparing them as text follows the
 * values: 9 becomes "00000009" and sorts before "00000010". For numbers this holds from zero up to
 * eight digits.
 */
#include "reports/claves_lista.h"

#include "core/conexion.h"
#include "core/vb.h"

namespace q9::reports {

namespace {

bool esFecha(int tipo) { return tipo == core::adDBDate || tipo == core::adDBTime || tipo == core::adDBTimeStamp; }

bool esNumero(int tipo)
{
    switch (tipo) {
    case core::adSmallInt:
    case core::adInteger:
    case core::adSingle:
    case core::adDouble:
    case core::adBigInt:
    case core::adNumeric: return true;
    default: return false;
    }
}

bool esTexto(int tipo) { return tipo == core::adChar || tipo == core::adVarChar || tipo == core::adLongVarChar; }

QDateTime fechaHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // A time alone needs a day to become a timestamp; this is day zero of OLE Automation dates.
    // Sharing one day, such values sort by time.
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

}  // namespace

QString FormatoOchoDigitos(const QVariant &valor)
{
    const QString texto = valor.toString();
    if (!core::vb::IsNumeric(valor))
        return texto;
    // The thousands commas go first because Val stops at a comma: "1,234" gives "00001234" rather
    // than "00000001".
    return core::vb::FormatNumero(core::vb::Val(QString(texto).remove(QLatin1Char(','))),
                                  QStringLiteral("00000000"));
}

QString ClaveOrdenLista(const QVariant &valor, int tipoCampo, const QString &nombreCampo)
{
    if (!valor.isValid())
        return {};
    if (esFecha(tipoCampo)) {
        const QDateTime f = fechaHora(valor);
        return f.isValid() ? core::vb::FormatFecha(f, QStringLiteral("yyyymmdd hh:nn:ss")) : QString();
    }
    if (esNumero(tipoCampo))
        return FormatoOchoDigitos(valor);
    // The name test is case-sensitive: "numadq" matches, "NumAdq" does not. In a matching column a
    // text such as "A-12" is its own key.
    if (esTexto(tipoCampo)
        && (nombreCampo.contains(QLatin1String("adq"), Qt::CaseSensitive) || core::vb::IsNumeric(valor)))
        return FormatoOchoDigitos(valor);
    return {};
}

QString TextoMontoLista(const QVariant &valor, const QLocale &regional)
{
    if (!valor.isValid())
        return QStringLiteral("00.00");
    return TextoMoneda(valor.toDouble(), regional);
}

QString TextoValor(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return valor.toString();
}

QString TextoMoneda(double valor, const QLocale &regional) { return regional.toCurrencyString(valor, QString(), 2); }

}  // namespace q9::reports
