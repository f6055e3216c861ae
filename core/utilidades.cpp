/*
 * Gathers general helpers: folder choice, enabling of controls, small file operations, Roman
 * numerals, regional settings and the count of working days or hours. Both `CalcularDias`
 * overloads run the same internal count; one reads the server's date and the holidays on each
 * call, the other takes them from a calendar filled beforehand by `LeerCalendarioLaboral`, which
 * suits repeated counts. Opening and closing hours come from the configuration through
 * `HoraDelDia` in either case. Failures of the count are shown in a message box and also reach the
 * caller as a return value.
 */
#include "core/utilidades.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QSet>
#include <QSettings>

namespace q9::core {

namespace {

// Numbers for the title of the error box: `ErrTipos` goes with an invalid date or hour,
// `ErrGeneral` with a failed holiday query.
constexpr int ErrTipos = 13;
constexpr long ErrGeneral = -2147467259L;

// Weekday as the program counts it: 1 Sunday … 7 Saturday.
int diaSemana(const QDate &d) { return d.dayOfWeek() % 7 + 1; }

// Minute boundaries crossed from `a` to `b` (seconds do not count).
int minutosEntre(const QTime &a, const QTime &b) { return (b.hour() * 60 + b.minute()) - (a.hour() * 60 + a.minute()); }

// Text that does not fit the pattern gives an invalid time, which `calcularDias` tests for.
QTime leerHora(const QString &t) { return QTime::fromString(t, QStringLiteral("HH:mm:ss")); }

}  // namespace

QString SeleccionarCarpeta(const QString &titulo)
{
    QString ruta = dialogos().ElegirCarpeta(titulo, QString());
    // The path is cut at its first null character, if it has one.
    const int nulo = ruta.indexOf(QChar(0));
    if (nulo >= 0)
        ruta.truncate(nulo);
    return ruta;
}

void HabilitarControles(QObject *ventana, bool habilitado)
{
    if (!ventana)
        return;
    // Only the window's own controls: a window it owns (a dialog opened over it) keeps
    // its controls as they are.
    const auto deOtraVentana = [ventana](QObject *o) {
        // The climb begins at the object itself, so an owned dialog is passed over along with its
        // contents.
        for (; o && o != ventana; o = o->parent())
            if (o->inherits("QDialog") || o->inherits("QMainWindow"))
                return true;
        return false;
    };
    const QList<QObject *> hijos = ventana->findChildren<QObject *>();
    for (QObject *o : hijos) {
        if (deOtraVentana(o))
            continue;
        // The property is found by name, so non-widgets that declare a writable "enabled", such as
        // actions, are switched too.
        const int i = o->metaObject()->indexOfProperty("enabled");
        if (i < 0)
            continue;
        const QMetaProperty p = o->metaObject()->property(i);
        if (p.isWritable())
            p.write(o, habilitado);
    }
}

void AgregarLineaArchivo(const QString &ruta, const QString &linea)
{
    QFile f(NormalizarRuta(ruta));
    // A file made here is the user's alone from the start.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    // The line is stored in Windows-1252 with a CR LF ending. If the file cannot be opened, the
    // line is dropped without notice.
    f.write(AWindows1252(linea) + QByteArrayLiteral("\r\n"));
    f.close();
}

void ExecuteWScript(const QString &programa, const QStringList &argumentos, bool)
{
    // A start that reports failure is tried once more; the second outcome is not passed on.
    if (!dialogos().IniciarPrograma(programa, argumentos))
        dialogos().IniciarPrograma(programa, argumentos);
}

bool EliminarArchivo(const QString &ruta)
{
    const QString r = NormalizarRuta(ruta);
    // A file that was not there counts as deleted; the result is false only if it still exists.
    return QFile::remove(r) || !QFile::exists(r);
}

QString NumeroARomano(long numero)
{
    if (numero == 0)
        return QStringLiteral("-1");
    // The values must stay in descending order, with the subtractive pairs among them, because
    // each is taken as often as it fits: 1994 gives M, CM, XC, IV. A negative number fits none and
    // yields an empty text.
    static const struct {
        long valor;
        const char *simbolo;
    } tabla[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
    };
    QString r;
    long resto = numero;
    for (const auto &s : tabla)
        while (resto >= s.valor) {
            r += QLatin1String(s.simbolo);
            resto -= s.valor;
        }
    return r;
}

QLocale LocaleRegional()
{
    const QString nombre = QSettings().value(QStringLiteral("Regional/Idioma")).toString().trimmed();
    if (!nombre.isEmpty()) {
        const QLocale l(nombre);
        // `QLocale` turns a name it does not know into the C locale, so that result means the
        // setting is unusable and Mexican Spanish applies.
        if (l.language() != QLocale::C)
            return l;
    }
    return QLocale(QLocale::Spanish, QLocale::Mexico);
}

QString GetWindowsRegionalSettings(const QString &nombre)
{
    const QLocale l = LocaleRegional();
    const QString corta = l.dateFormat(QLocale::ShortFormat);
    QString separadorFecha = QStringLiteral("/");
    // The first character of the short date pattern that is not a letter is the separator:
    // "dd/MM/yy" gives "/".
    for (const QChar c : corta)
        if (!c.isLetter()) {
            separadorFecha = c;
            break;
        }
    const QString n = nombre.toLower();
    if (n == QLatin1String("sshortdate"))
        return corta;
    if (n == QLatin1String("slongdate"))
        return l.dateFormat(QLocale::LongFormat);
    if (n == QLatin1String("sdate"))
        return separadorFecha;
    if (n == QLatin1String("sdecimal"))
        return l.decimalPoint();
    if (n == QLatin1String("sthousand"))
        return l.groupSeparator();
    // The list separator is derived from the decimal sign, so that the two never coincide.
    if (n == QLatin1String("slist"))
        return l.decimalPoint() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    if (n == QLatin1String("scurrency"))
        return l.currencySymbol();
    if (n == QLatin1String("stimeformat"))
        return l.timeFormat(QLocale::LongFormat);
    if (n == QLatin1String("sshorttime"))
        return l.timeFormat(QLocale::ShortFormat);
    if (n == QLatin1String("snegativesign"))
        return l.negativeSign();
    if (n == QLatin1String("slanguage") || n == QLatin1String("slocalename"))
        return l.name();
    dialogos().Mensaje(QStringLiteral("No existe el valor de configuración regional: ") + nombre
                           + QStringLiteral("\r\nEn línea 2 de la función GetWindowsRegionalSettings"),
                       Botones::Aceptar, Icono::Critico, QStringLiteral("Error 2"));
    return {};
}

QString HoraDelDia(const QString &tipo, const QString &dia)
{
    int semana = 0;
    // A single character is read as a weekday number, anything longer as a date. A date that
    // cannot be read leaves 0, which selects the Monday to Friday slot.
    if (dia.size() == 1) {
        semana = dia.toInt();
    } else {
        const QDateTime f = vb::CDate(dia);
        semana = f.isValid() ? diaSemana(f.date()) : 0;
    }
    // The configured text holds three slots 10 characters apart: Monday to Friday at position 2,
    // Saturday at 12, Sunday at 22, each with 8 characters of time.
    const int ranura = semana == 1 ? 2 : (semana == 7 ? 1 : 0);
    const QString &lista = tipo == QLatin1String("APERTURA") ? config().HorarioApertura : config().HorarioCierre;
    return vb::Mid(lista, ranura * 10 + 2, 8);
}

namespace {

// Feriados of prestamo.no_laborables into `feriados`; false with the query's error text.
bool leerFeriados(QSet<QDate> &feriados, QString &error)
{
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT dia FROM prestamo.no_laborables ORDER BY dia"), cuenta, error);
    if (!rs.valido())
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QVariant v = rs.Campo(0);
        // The driver may deliver the column as a date with time or as a plain date; values that
        // give no valid date are left out.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (d.isValid())
            feriados.insert(d);
    }
    return true;
}

// CalcularDias's error box, at step `paso`.
void avisoCalcularDias(int paso, long numero, const QString &descripcion)
{
    dialogos().Mensaje(descripcion + QStringLiteral("\r\n\r\nLínea: ") + QString::number(paso)
                           + QStringLiteral("\r\nProc: CalcularDias"),
                       Botones::Aceptar, Icono::Critico, QStringLiteral("Error ") + QString::number(numero));
}

QDate hoyServidor()
{
    // If the server's answer is not an ISO date, the date of `dialogos().Ahora()` is used.
    QDate hoy = QDate::fromString(FechaServidor(), Qt::ISODate);
    return hoy.isValid() ? hoy : dialogos().Ahora().date();
}

// The count; without a calendar it reads the server's date and the holidays where the
// steps need them.
int calcularDias(QDateTime inicio, QDateTime fin, bool sabados, bool domingos, bool horas,
                 const CalendarioLaboral *calendario)
{
    int paso = 1;
    // Captures `paso` by reference, so the box names the step reached at the moment of failure.
    // The count then returns 0, while a reversed range gives -1 without a box.
    auto fallar = [&](long numero, const QString &descripcion) {
        avisoCalcularDias(paso, numero, descripcion);
        return 0;
    };
    const QString noCoinciden = QStringLiteral("No coinciden los tipos");
    if (!inicio.isValid() || !fin.isValid())
        return fallar(ErrTipos, noCoinciden);
    // 1. Midnight stands for the end of that day.
    if (inicio.time().msecsSinceStartOfDay() / 1000 == 0)
        inicio.setTime(QTime(23, 59, 59));
    if (fin.time().msecsSinceStartOfDay() / 1000 == 0)
        fin.setTime(QTime(23, 59, 59));
    // 2.
    paso = 2;
    // Tested after the midnight step, so a start at 10:00 and an end given as the same date
    // without a time are in order.
    if (fin < inicio)
        return -1;
    // 3.
    paso = 3;
    const QDate hoy = calendario ? calendario->hoy : hoyServidor();
    // 4. A start at its day's closing hour moves to today's closing hour.
    paso = 4;
    const QTime cierreInicio =
        leerHora(HoraDelDia(QStringLiteral("CIERRE"), QString::number(diaSemana(inicio.date()))));
    if (!cierreInicio.isValid())
        return fallar(ErrTipos, noCoinciden);
    if (inicio.time().hour() == cierreInicio.hour() && inicio.time().minute() == cierreInicio.minute()
        && inicio.time().second() == cierreInicio.second()) {
        const QTime cierreHoy = leerHora(HoraDelDia(QStringLiteral("CIERRE"), QString::number(diaSemana(hoy))));
        if (!cierreHoy.isValid())
            return fallar(ErrTipos, noCoinciden);
        // Only the time changes; the start keeps its date.
        inicio = QDateTime(inicio.date(), cierreHoy);
    }
    // 5. The holidays, read once.
    paso = 5;
    QSet<QDate> leidos;
    if (!calendario) {
        QString error;
        if (!leerFeriados(leidos, error))
            return fallar(ErrGeneral, error);
    }
    const QSet<QDate> &feriados = calendario ? calendario->feriados : leidos;
    // 6. Walk the days.
    paso = 6;
    int dias = 0;
    long long minutos = 0;
    // Both end dates are walked. Holidays and excluded weekend days add neither a day nor minutes.
    for (QDate d = inicio.date(); d <= fin.date(); d = d.addDays(1)) {
        if (feriados.contains(d))
            continue;
        const int semana = diaSemana(d);
        if (semana == 1 && !domingos)
            continue;
        if (semana == 7 && !sabados)
            continue;
        ++dias;
        QTime apertura = leerHora(HoraDelDia(QStringLiteral("APERTURA"), QString::number(semana)));
        QTime cierre = leerHora(HoraDelDia(QStringLiteral("CIERRE"), QString::number(semana)));
        if (!apertura.isValid() || !cierre.isValid())
            return fallar(ErrTipos, noCoinciden);
        // The first day counted opens at the start's time instead of the configured hour.
        if (dias == 1)
            apertura = inicio.time();
        if (d == hoy)
            cierre = fin.time();
        const int m = minutosEntre(apertura, cierre);
        // A day whose closing falls before its opening adds nothing, rather than reducing the
        // total.
        if (m > 0)
            minutos += m;
        // Bounds the walk when the end date lies very far away.
        if (dias >= 32766)
            break;
    }
    // 7-8.
    paso = 8;
    // Rebuilt without milliseconds, so the comparison is by whole seconds.
    const QTime ti(inicio.time().hour(), inicio.time().minute(), inicio.time().second());
    const QTime tf(fin.time().hour(), fin.time().minute(), fin.time().second());
    // The last day counts only if the end's time is later than the start's: Monday 10:00 to
    // Wednesday 09:00 walks 3 days and gives 2, while an end at 11:00 gives 3.
    if (ti >= tf)
        --dias;
    // 9-10.
    const long long horasTotal = minutos / 60 + 1;
    return horas ? static_cast<int>(horasTotal) : dias;
}

}  // namespace

int CalcularDias(QDateTime inicio, QDateTime fin, bool sabados, bool domingos, bool horas)
{
    return calcularDias(inicio, fin, sabados, domingos, horas, nullptr);
}

bool LeerCalendarioLaboral(CalendarioLaboral &calendario)
{
    // The calendar is emptied first, so old holidays never mix with new ones. After a failed query
    // it holds today's date and no holidays, and the error box has already been shown.
    calendario = {};
    calendario.hoy = hoyServidor();
    QString error;
    if (leerFeriados(calendario.feriados, error))
        return true;
    avisoCalcularDias(5, ErrGeneral, error);
    return false;
}

int CalcularDias(QDateTime inicio, QDateTime fin, bool sabados, bool domingos, bool horas,
                 const CalendarioLaboral &calendario)
{
    // The calendar is only read during the call, so one can serve many counts; its date and
    // holidays stay as they were when loaded.
    return calcularDias(inicio, fin, sabados, domingos, horas, &calendario);
}

}  // namespace q9::core
