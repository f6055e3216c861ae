/*
 * Turns text into pairs of hexadecimal digits and back by combining each character's Windows-1252
 * code with an 8-character key. Both directions get the key from elegirClave, which reads a
 * version date from the database, so they need a usable connection and the same choice of key for
 * a text to come back unchanged. Each key is looked for in the environment, then in the settings,
 * and last in a built-in value.
 */
#include "core/clave.h"

#include "core/basedatos.h"
#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/vb.h"

#include <QSettings>

namespace q9::core {
namespace {

// A value of any other length is passed over without an error, because the coding loops index the
// key modulo 8 and rely on its eight characters.
QString claveConfigurada(const char *variable, const QString &llave, const QString &predeterminada)
{
    const QString env = qEnvironmentVariable(variable);
    if (env.size() == 8)
        return env;
    const QString guardada = QSettings().value(QStringLiteral("Seguridad/") + llave).toString();
    return guardada.size() == 8 ? guardada : predeterminada;
}

// The key that VER_Q9TOOLS selects: dated on or before 2014/03/11 the first, later the
// second. A database without that row uses the first key.
bool elegirClave(bool probarTabla, QString &clave, QString *error)
{
    // Only CodificaClave looks for the table first. In DecodificaClave a missing table makes the
    // query below fail, and that is reported as an error.
    if (probarTabla && !ExisteColumna(QStringLiteral("config_quirva"), QStringLiteral("configuracion"), QString())) {
        clave = PrimeraClaveCodificacion();
        return true;
    }
    QString e;
    long cuenta = 0;
    Recordset rs = ExecuteSQLrs(
        QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'VER_Q9TOOLS'"), cuenta, e);
    if (!rs.valido()) {
        if (error)
            *error = e;
        return false;
    }
    if (rs.Eof()) {
        clave = PrimeraClaveCodificacion();
        return true;
    }
    if (rs.EsNulo(0)) {
        if (error)
            *error = QStringLiteral("94 Invalid use of Null");
        return false;
    }
    QString v = rs.Texto(0);
    // What follows the first hyphen is taken as the date; a value without a hyphen is read whole.
    const int guion = v.indexOf(QLatin1Char('-'));
    if (guion >= 0)
        v = v.mid(guion + 1);
    const QDateTime fecha = vb::CDate(v.trimmed());
    if (!fecha.isValid()) {
        if (error)
            *error = QStringLiteral("13 Type mismatch");
        return false;
    }
    clave = fecha.date() <= QDate(2014, 3, 11) ? PrimeraClaveCodificacion() : SegundaClaveCodificacion();
    return true;
}

}  // namespace

QString PrimeraClaveCodificacion()
{
    return claveConfigurada("Q9_CLAVE1", QStringLiteral("ClaveCodificacion1"), QStringLiteral("QrV#9k1A"));
}

QString SegundaClaveCodificacion()
{
    return claveConfigurada("Q9_CLAVE2", QStringLiteral("ClaveCodificacion2"), QStringLiteral("aN4l!s9Q"));
}

QString CodificaClave(const QString &texto, QString *error)
{
    QString clave;
    if (error)
        error->clear();
    if (texto.size() > 32767) {
        if (error)
            *error = QStringLiteral("6 Overflow");
        return {};
    }
    if (!elegirClave(true, clave, error))
        return {};
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        // The -1 of a character outside the code page becomes 0xFF under the mask.
        const int c = CodigoWindows1252(texto[i]) & 0xFF;
        const int k = CodigoWindows1252(clave[i % 8]) & 0xFF;
        // The zero padding keeps two digits per character, which DecodificaClave relies on to cut
        // the text: 0x41 with a key code of 0x4B gives 0x0A, written "0A".
        r += QStringLiteral("%1").arg(c ^ k, 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

QString DecodificaClave(const QString &texto, QString *error)
{
    QString clave;
    if (error)
        error->clear();
    if (!elegirClave(false, clave, error))
        return {};
    QString r;
    for (int j = 0; j * 2 < texto.size(); ++j) {
        const QString pieza = texto.mid(j * 2, 2);
        int valor = 0;
        // A pair counts up to its first character that is not hexadecimal: "4G" reads as 4 and
        // "G4" as 0. A single digit left at the end is read as a pair of its own.
        for (const QChar c : pieza) {
            const int d = QString(c).toInt(nullptr, 16);
            const bool hex = c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c);
            if (!hex)
                break;
            valor = valor * 16 + d;
        }
        const int k = CodigoWindows1252(clave[j % 8]) & 0xFF;
        r += CaracterWindows1252(valor ^ k);
    }
    return r;
}

}  // namespace q9::core
