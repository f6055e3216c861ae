/// Small shared procedures: folders, control enabling, text files, other programs,
/// Roman numerals, regional settings, opening hours and working-day counts.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

class QObject;

namespace q9::core {

/// Lets the user pick a folder; "" when cancelled.
QString SeleccionarCarpeta(const QString &titulo);

/// Sets "enabled" on every control (and action) of `ventana` that has that property.
void HabilitarControles(QObject *ventana, bool habilitado);

/// Appends `linea` + CR LF to the file (Windows-1252), creating it when missing. Failures
/// end the procedure silently.
void AgregarLineaArchivo(const QString &ruta, const QString &linea);

/// Starts `programa` with an argument list, through the dialog seam, never through a
/// shell. A failed start is tried once more. `esperar` is accepted for the callers' sake:
/// the seam starts programs detached.
void ExecuteWScript(const QString &programa, const QStringList &argumentos, bool esperar);

/// Deletes a file (no shell). True when it is gone.
bool EliminarArchivo(const QString &ruta);

/// Roman numerals: 0 gives "-1", a negative number "", thousands as repeated "M".
QString NumeroARomano(long numero);

/// The workstation's regional settings: Spanish (Mexico) unless the setting
/// "Regional/Idioma" names another locale (e.g. "es_ES").
QLocale LocaleRegional();
/// One regional value by its name ("sShortDate", "sDate", "sDecimal", "sThousand", "sList",
/// "sCurrency", "sTimeFormat", "sLongDate"…); an unknown name shows the error box and gives "".
QString GetWindowsRegionalSettings(const QString &nombre);

/// Opening ("APERTURA") or closing (any other kind) hour of a day: `dia` is one weekday
/// digit (1 Sunday … 7 Saturday) or a date. Reads HorarioApertura / HorarioCierre.
QString HoraDelDia(const QString &tipo, const QString &dia);

/// Working days (or, with `horas`, working hours) from `inicio` to `fin`; -1 when the end
/// lies before the start; 0 after a failure, which is shown in a box.
int CalcularDias(QDateTime inicio, QDateTime fin, bool sabados, bool domingos, bool horas);

/// What CalcularDias reads from the server at each call: the server's date and the
/// holidays (prestamo.no_laborables). A caller that counts many pairs reads it once.
struct CalendarioLaboral {
    QDate hoy;
    QSet<QDate> feriados;
};
/// Reads the calendar; when the holidays cannot be read, false after CalcularDias's own
/// error box.
bool LeerCalendarioLaboral(CalendarioLaboral &calendario);
/// CalcularDias on a calendar read beforehand: the same count and boxes, with no query.
int CalcularDias(QDateTime inicio, QDateTime fin, bool sabados, bool domingos, bool horas,
                 const CalendarioLaboral &calendario);

}  // namespace q9::core
