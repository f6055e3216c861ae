/*
 * Loads the program's settings from the descripcion/valor rows of one database table into a single
 * shared ConfiguracionSesion, and reads or saves individual keys. IniciarConexionBD opens the
 * connection and then has CargarConfiguracionBase fill four report and label fields, handing
 * errors back as text. CargarConfiguracion does the full load: Carga looks up each key in one
 * result, converts it and collects the failures, which appear together in one dialog at the end.
 * Printer values found in config.dat replace those from the table. Both loads write straight into
 * g_config, so code reached while a load is running can see it partly filled.
 */
#include "core/configuracion.h"

#include "core/archivos.h"
#include "core/basedatos.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <cmath>

namespace q9::core {

namespace {

// The one instance behind config(). Both loads and VerificarCarpetaCompartida change its fields in
// place, so a reference obtained earlier sees the new values.
ConfiguracionSesion g_config;

// Run-time error numbers and texts that the load reports.
constexpr int ErrArgumento = 5;
constexpr int ErrDesbordamiento = 6;
constexpr int ErrSubindice = 9;
constexpr int ErrTipos = 13;
constexpr long ErrGeneral = -2147467259L;

// Gives an empty text for a number outside the four cases, so ErrGeneral has to come with its own
// description.
QString descripcionError(int numero)
{
    switch (numero) {
    case ErrArgumento: return QStringLiteral("Llamada a procedimiento o argumento no válidos");
    case ErrDesbordamiento: return QStringLiteral("Desbordamiento");
    case ErrSubindice: return QStringLiteral("El subíndice está fuera del intervalo");
    case ErrTipos: return QStringLiteral("No coinciden los tipos");
    default: return {};
    }
}

struct Fallo {
    long numero = 0;
    // Number of the key in the load's order; 0 when the settings query itself failed, and 13 for
    // every numeric printer value taken from config.dat.
    int linea = 0;
    QString descripcion;
};

// Whole-number conversion of the integer conversions: numeric text, banker's rounding,
// a range check. Gives 0 and sets `numeroError` when it cannot convert.
long long convertirEntero(const QString &texto, long long minimo, long long maximo, int &numeroError)
{
    numeroError = 0;
    // Rejecting non-numeric text first keeps a type mismatch (13) apart from an overflow (6).
    if (!vb::IsNumeric(texto)) {
        numeroError = ErrTipos;
        return 0;
    }
    QString limpio = texto.trimmed();
    // Commas count as thousands separators and are dropped, so an accepted "1,234" is read as
    // 1234.
    limpio.remove(QLatin1Char(','));
    bool ok = false;
    double d = limpio.toDouble(&ok);
    if (!ok)
        d = vb::Val(limpio);
    // This first check stops infinities and huge values before they are rounded to a whole number.
    // It is half a unit wider than the range because rounding may still bring a value back inside:
    // with 0 to 255, -0.5 rounds to 0 and is accepted.
    if (!std::isfinite(d) || d < static_cast<double>(minimo) - 0.5 || d > static_cast<double>(maximo) + 0.5) {
        numeroError = ErrDesbordamiento;
        return 0;
    }
    const long long n = vb::RedondeoBancario(d);
    // The exact check after rounding: with a maximum of 255, 255.5 passes the wider check, rounds
    // to the even 256 and is refused here.
    if (n < minimo || n > maximo) {
        numeroError = ErrDesbordamiento;
        return 0;
    }
    return n;
}

// The full load: reads each key from the one result, converts it, and records the
// conversions that fail without stopping.
class Carga {
public:
    explicit Carga(const Recordset &rs) : m_rs(rs) {}

    // A key without a row and a key with an empty value both give an empty text, so the callers
    // below cannot tell them apart.
    QString Texto(const char *llave) { return ValorConfiguracionRS(QString::fromLatin1(llave), m_rs); }
    // On only for exactly "1"; a missing key counts as off.
    bool Bandera(const char *llave) { return Texto(llave) == QLatin1String("1"); }
    // Off only for exactly "0"; a missing or empty key counts as on.
    bool BanderaSalvoCero(const char *llave) { return Texto(llave) != QLatin1String("0"); }

    // A byte value: `siVacio` stands for an empty value; a failing conversion keeps
    // `siVacio` as the value.
    int Byte(const char *llave, int linea, const QString &siVacio)
    {
        // With siVacio "20", an empty value gives 20, "35" gives 35, and "300" records an overflow
        // under `linea` and also gives 20. siVacio must therefore itself be a whole number from 0
        // to 255.
        QString v = Texto(llave);
        if (v.isEmpty())
            v = siVacio;
        int e = 0;
        const long long n = convertirEntero(v, 0, 255, e);
        if (e) {
            Fallar(e, linea);
            return siVacio.toInt();
        }
        return static_cast<int>(n);
    }

    void Fallar(long numero, int linea, const QString &descripcion = {})
    {
        // Uses the caller's description when there is one, such as a database message, and
        // otherwise the standard text for the number.
        m_fallos.append(
            {numero, linea, descripcion.isEmpty() ? descripcionError(static_cast<int>(numero)) : descripcion});
    }

    const QList<Fallo> &Fallos() const { return m_fallos; }

private:
    // Shares rows and cursor with the caller's recordset, so the caller must not close it until
    // the last key has been read.
    Recordset m_rs;
    QList<Fallo> m_fallos;
};

// The list needs a bar on both sides of each name: "|ana|luis|" contains "ana", while "ana|luis"
// does not. The bars also stop "ana" from matching "|anabel|". The comparison is case-sensitive.
bool contieneUsuario(const QString &lista, const QString &usuario)
{
    return lista.contains(QLatin1Char('|') + usuario + QLatin1Char('|'));
}

// The printer lines of "config.dat" in the per-user data folder.
void lineasImpresora(ConfiguracionSesion &c, Carga &carga)
{
    // Runs after the table's printer values are set, so a key absent from the file leaves the
    // table's value in place.
    const QString carpeta = CarpetaDatosUsuario();
    if (carpeta.isEmpty())
        return;
    const QString ruta = carpeta.endsWith(QLatin1Char('/')) ? carpeta + QStringLiteral("config.dat")
                                                            : carpeta + QStringLiteral("/config.dat");
    QStringList lineas;
    const int i = BuscarParametroEnArchivo(ruta, lineas, QStringLiteral("PRINTER"));
    // Without a PRINTER entry the other printer entries in the file are ignored too.
    if (i < 0)
        return;
    c.Impresora = ValorParametro(lineas[i], QStringLiteral("PRINTER"));

    // Searches the file again for each key and returns false, leaving `v` untouched, when the key
    // is absent.
    auto valor = [&](const char *llave, QString &v) {
        QStringList l;
        const int j = BuscarParametroEnArchivo(ruta, l, QString::fromLatin1(llave));
        if (j < 0)
            return false;
        v = ValorParametro(l[j], QString::fromLatin1(llave));
        return true;
    };
    // The byte is read from "0" + the trimmed value, so an empty value gives 0. A value
    // that is not a number, or one above 255, is reported; the value it would replace stays.
    auto byte = [&](const char *llave, int &destino) {
        QString v;
        if (!valor(llave, v))
            return false;
        int e = 0;
        const long long n = convertirEntero(QStringLiteral("0") + v.trimmed(), 0, 255, e);
        if (e) {
            carga.Fallar(e, 13);
            return false;
        }
        destino = static_cast<int>(n);
        return true;
    };
    byte("PRINTER_FONT", c.ImpresoraFuente);
    QString pos;
    // An entry that is present but is not "1" turns the option off, even if the table had it on.
    if (valor("PRINTER_POS", pos))
        c.ImpresoraPOS = pos.trimmed() == QLatin1String("1");
    byte("PRINTER_LINESPACE", c.ImpresoraInterlineado);
    byte("PRINTER_LINEFEED", c.ImpresoraLineasFinal);
    // Only a width read from the file is raised to 20.
    if (byte("PRINTER_LINEWIDTH", c.ImpresoraAnchoLinea) && c.ImpresoraAnchoLinea < 20)
        c.ImpresoraAnchoLinea = 20;
}

// The name of the active capture format.
void nombreFormatoActual(ConfiguracionSesion &c)
{
    // Set first so that every early return, including a failed query, leaves a usable name.
    c.NombreFormatoActual = QStringLiteral("LIBROS - Default");
    if (!c.CatalogoLibros.contains(QLatin1Char(']')))
        return;
    // The value is read as a bracketed three-character type followed by the key: "[001]TESIS"
    // gives type 1 and key "TESIS". CatalogoLibros must therefore be loaded before this function
    // is called.
    const QString clave = vb::Mid(c.CatalogoLibros, 6);
    const long tipo = static_cast<long>(vb::Val(vb::Mid(c.CatalogoLibros, 2, 3)));
    QString error;
    long cuenta = 0;
    Recordset rs =
        ExecuteSQLrs(QStringLiteral("SELECT clave, tipoformato FROM config_quirva.formatoscaptura WHERE clave=")
                         + FormatoSQL(clave, 2) + QStringLiteral(" AND  tipomaterial=") + QString::number(tipo)
                         + QStringLiteral(" ORDER BY tipoformato DESC;"),
                     cuenta, error);
    // Only the first row is used; the descending order decides which one that is when the key has
    // several formats.
    if (!rs.valido() || rs.Eof())
        return;
    c.NombreFormatoActual =
        vb::Trim(rs.Texto(QStringLiteral("clave"))) + QStringLiteral(" - ")
        + (rs.Texto(QStringLiteral("tipoformato")).trimmed() == QLatin1String("P") ? QStringLiteral("Personalizado")
                                                                                   : QStringLiteral("Default"));
}

void mostrarFallos(const QList<Fallo> &fallos)
{
    // Callers can pass the list unconditionally, since an empty one shows no dialog.
    if (fallos.isEmpty())
        return;
    QStringList partes;
    // The description is filled in last, so a percent sign inside it is not taken for another
    // placeholder.
    for (const Fallo &f : fallos)
        partes << QStringLiteral("Error %1 en la línea %2 en función \"Configuración QUIRVA\"\r\n%3")
                      .arg(f.numero)
                      .arg(f.linea)
                      .arg(f.descripcion);
    dialogos().Mensaje(partes.join(QStringLiteral("\r\n")), Botones::Aceptar, Icono::Critico, TituloErrorConfiguracion);
}

// The text of a connection failure without the connection string or its password.
QString sinCadena(QString texto, const QString &cadena)
{
    // The order matters. The whole connection string is removed, in its masked and plain forms,
    // before the password alone is replaced; once the password had become "***", the plain string
    // would no longer match and its other parts would stay in the message.
    const QString oculta = OcultarClave(cadena);
    if (!oculta.isEmpty()) {
        texto.remove(QStringLiteral("\r\n") + oculta);
        texto.remove(oculta);
    }
    if (!cadena.isEmpty())
        texto.remove(cadena);
    // Catches a password that the message quotes by itself. Empty values are skipped because
    // replacing an empty text would insert asterisks throughout the message.
    for (const auto &[llave, valor] : PartesCadenaConexion(cadena))
        if ((llave == QLatin1String("PWD") || llave == QLatin1String("PASSWORD")) && !valor.isEmpty())
            texto.replace(valor, QStringLiteral("***"));
    return texto.trimmed();
}

}  // namespace

// Hands out the shared object itself, not a copy, so callers can also change settings through it.
ConfiguracionSesion &config() { return g_config; }

// Assigns defaults into the same object, so references from config() stay valid.
void ReiniciarConfiguracion() { g_config = ConfiguracionSesion{}; }

// Scans from the first row for each lookup, ignores case, and stops at the first match, so with
// duplicate keys the earliest row wins. An invalid recordset, a missing descripcion column or an
// unknown key gives an empty text.
QString ValorConfiguracionRS(const QString &llave, const Recordset &rs)
{
    Recordset r = rs;  // shares the rows and the cursor: put the cursor back afterwards
    QString valor;
    if (r.valido()) {
        const int posicion = r.AbsolutePosition();
        const int iDescripcion = r.IndiceCampo(QStringLiteral("descripcion"));
        const int iValor = r.IndiceCampo(QStringLiteral("valor"));
        for (int i = 0; i < r.RecordCount() && iDescripcion >= 0; ++i) {
            r.Mover(i);
            if (r.Texto(iDescripcion).compare(llave, Qt::CaseInsensitive) == 0) {
                valor = r.Texto(iValor);
                break;
            }
        }
        r.Mover(posicion);
    }
    // Every lookup lets pending events run, so handlers may execute in the middle of a load. They
    // must not assume that g_config is complete by then.
    QCoreApplication::processEvents();
    return valor;
}

// Reads all keys from one query and keeps going after a bad value, so one wrong row costs only its
// own setting. The order of the steps matters where a later one uses an earlier field, as with the
// printer name and the capture format.
void CargarConfiguracion()
{
    ConfiguracionSesion &c = g_config;
    QString error;
    long cuenta = 0;
    Recordset rs =
        ExecuteSQLrs(QStringLiteral("SELECT descripcion, valor FROM config_quirva.configuracion"), cuenta, error);
    // A failed query leaves the previous settings untouched and is reported with 0 in place of a
    // key number.
    if (!rs.valido()) {
        mostrarFallos({{ErrGeneral, 0, error}});
        return;
    }
    Carga k(rs);

    // The numbers at the right are the keys' numbers in the load's order; a conversion
    // that fails reports its key's number as the line in the error box ("en la línea").

    c.SabadosLaborables = k.Bandera("SABADOS");    // 1
    c.DomingosLaborables = k.Bandera("DOMINGOS");  // 2
    c.Estanteria = k.Texto("ESTANTERIA");          // 3
    c.Vigencia = k.Texto("VIGENCIA");              // 4
    {                                              // 5
        // The value is a number and a text separated by "æ": "3æAviso" gives 3 and "Aviso". Both
        // fields are cleared first, so an empty value or one without the separator leaves 0 and an
        // empty text; only the latter is reported.
        const QString v = k.Texto("CORREO");
        c.CorreoNumero = 0;
        c.CorreoTexto.clear();
        if (!v.isEmpty()) {
            const int ae = v.indexOf(QChar(0x00E6));
            if (ae < 0) {
                k.Fallar(ErrArgumento, 5);
            } else {
                c.CorreoNumero = static_cast<int>(vb::Val(v.left(ae)));
                c.CorreoTexto = v.mid(ae + 1);
            }
        }
    }
    c.ClaveInstitucion = k.Texto("CVEUSUARIO");                               // 6
    c.Impresora = k.Texto("IMPRESORA");                                       // 7
    c.ImpresionDoble = k.Bandera("PRINT_DOBLE");                              // 8
    c.ImpresoraPOS = k.BanderaSalvoCero("IMPRESORA_POS");                     // 9
    c.ImpresoraFuente = k.Byte("IMPRESORA_FUENTE", 10, QStringLiteral("1"));  // 10
    c.ImpresoraInterlineado = k.Byte("IMPRESORA_INTERLINEADO", 11, QStringLiteral("20"));
    c.ImpresoraLineasFinal = k.Byte("IMPRESORA_LINEAS_FINAL", 12, QStringLiteral("0"));
    c.ImpresoraAnchoLinea = k.Byte("IMPRESORA_ANCHO_LINEA", 13, QStringLiteral("40"));
    // Has to come after the table's printer values, which it overrides, and before the network
    // name is built from the final printer name.
    lineasImpresora(c, k);                                                           // config.dat
    // A local name gets the computer in front: "Tickets" on PC1 becomes "\\PC1\Tickets". A name
    // that already begins with two backslashes is kept, and an empty one stays empty. The host
    // name is used when the ComputerName variable is not set.
    if (!c.Impresora.isEmpty() && !c.Impresora.startsWith(QLatin1String("\\\\"))) {  // network name
        const QString equipo = qEnvironmentVariable("ComputerName", QSysInfo::machineHostName());
        c.Impresora = QStringLiteral("\\\\") + equipo + QLatin1Char('\\') + c.Impresora;
    }
    c.TktPrestamoExterno = k.Bandera("TKT_PEXTERNO");  // 14-20
    c.TktPrestamoInterno = k.Bandera("TKT_PINTERNO");
    c.TktDevolucionExterna = k.Bandera("TKT_DEXTERNO");
    c.TktDevolucionExtemporanea = k.Bandera("TKT_DEXTEMPORANEA");
    c.TktDevolucionInterna = k.Bandera("TKT_DINTERNO");
    c.TktMulta = k.Bandera("TKT_MULTA");
    c.TktActivo = k.Bandera("TKT_ACTIVO");
    // The stored number serves only as a switch here: any value above zero turns the folio on, and
    // empty text counts as zero.
    c.FolioPrestamo = vb::Val(k.Texto("FOLIO_PRESTAMO")) > 0;  // 21-22
    c.FolioDevolucion = vb::Val(k.Texto("FOLIO_DEVOLUCION")) > 0;
    c.NombreInstitucion = k.Texto("INSTITUCION");                           // 23
    c.NombreBiblioteca = k.Texto("BIBLIOTECA");                             // 24
    c.AlertaActiva = k.Bandera("ALERTA_ACTIVA");                            // 25
    c.ServidorCorreo = k.Texto("SERVER_MAIL");                              // 26
    c.MailVencidos = k.Texto("MAIL_VENCIDOS");                              // 27
    c.MailVigentes = k.Texto("MAIL_VIGENTES");                              // 28
    c.MailMultas = k.Texto("MAIL_MULTAS");                                  // 29
    c.UsarWord = k.Bandera("WORD");                                         // 30
    c.WordReporte = k.Texto("WORD_REPORTE") == QLatin1String("1") ? 1 : 0;  // 31
    {                                                                       // 32
        // The value is font and size separated by a slash: "Arial/12" gives "Arial" and 12, and
        // further parts are ignored. Unlike CORREO, an empty value is reported as a failure. If
        // the size cannot be converted, the font is left empty too, so the pair is set together or
        // not at all.
        const QString v = k.Texto("WORD_FUENTE");
        c.WordFuente.clear();
        c.WordTamanoFuente = 0;
        const QStringList partes = v.split(QLatin1Char('/'));
        if (v.isEmpty() || partes.size() < 2) {
            k.Fallar(ErrSubindice, 32);
        } else {
            int e = 0;
            const long long tam = convertirEntero(partes[1], -32768, 32767, e);
            if (e) {
                k.Fallar(e, 32);
            } else {
                c.WordFuente = partes[0];
                c.WordTamanoFuente = static_cast<int>(tam);
            }
        }
    }
    // The same key also fills RutaArchivosCompartidos further down. VerificarCarpetaCompartida
    // later looks at this field to decide whether a folder is needed.
    c.CarpetaTrabajo = k.Texto("ARCHIVOSCOMPARTIDOS");                                               // 33
    c.MostrarUltimaConsulta = k.Bandera("MOSTRAR_ULTIMA_CONSULTA");                                  // 34
    // Membership is worked out once, for the user in the session at this moment, so a change of
    // user needs a new load.
    c.EnPerfilRestrictivo = contieneUsuario(k.Texto("PERFIL_RESTRICTIVO"), sesion().UsuarioSesion);  // 35
    c.EnPerfilBasico = contieneUsuario(k.Texto("PERFIL_BASICO"), sesion().UsuarioSesion);            // 36
    c.HorarioApertura = k.Texto("HORA_APERTURA");                                                    // 37
    c.HorarioCierre = k.Texto("HORA_CIERRE");                                                        // 38
    c.ActualizarTipos = k.Bandera("UPDATE_TIPOS");                                                   // 39
    // The hour fields are lists of three bracketed times. A closing hour stored as a single time
    // is repeated, so "22:00:00" becomes "[22:00:00][22:00:00][22:00:00]".
    if (c.HorarioApertura.isEmpty())                                                                 // hour lists
        c.HorarioApertura = QStringLiteral("[07:00:00][07:00:00][07:00:00]");
    if (c.HorarioCierre.isEmpty())
        c.HorarioCierre = QStringLiteral("[23:59:59][23:59:59][23:59:59]");
    else if (!c.HorarioCierre.contains(QLatin1Char('[')))
        c.HorarioCierre = QStringLiteral("[%1][%1][%1]").arg(c.HorarioCierre);
    c.SICEUC = k.BanderaSalvoCero("SICEUC");                 // 40
    c.WSREBUC = k.Texto("WSREBUC");                          // 41
    c.NormalizarIdEjemplar = k.Bandera("NORMALIDEJEMPLAR");  // 42
    c.NormalizarIdBiblio = k.Bandera("NORMALIDBIBLIO");      // 43
    {                                                        // 44
        c.Biometricos = k.Bandera("BIOMETRICS");
        c.BibliotecasBiometricas.clear();
        c.LectorHuellas.clear();
        // The reader is set either when no libraries are listed, which means no restriction, or
        // when the analyst's library is in the list. Without a reader the whole option is switched
        // off at the end of this block.
        if (c.Biometricos) {
            c.BibliotecasBiometricas = k.Texto("BIB_BIOMETRIC");
            bool fallo = false;
            if (c.BibliotecasBiometricas.isEmpty()) {
                c.LectorHuellas = k.Texto("FP_READER");
            } else {
                const double biblioteca = vb::Val(c.IdBibliotecaAnalista);
                for (const QString &id : c.BibliotecasBiometricas.split(QLatin1Char(','))) {
                    int e = 0;
                    const long long n = convertirEntero(id, -2147483648LL, 2147483647LL, e);
                    // An id that cannot be converted ends the search and clears both the list and
                    // the reader. The search also stops at a match, so for library 7 "3,7,x" works
                    // and the "x" is never read, while "x,7" fails.
                    if (e) {
                        k.Fallar(e, 44);
                        fallo = true;
                        break;
                    }
                    if (n == biblioteca) {
                        c.LectorHuellas = k.Texto("FP_READER");
                        break;
                    }
                }
            }
            if (fallo) {
                c.BibliotecasBiometricas.clear();
                c.LectorHuellas.clear();
            }
            if (c.LectorHuellas.isEmpty())
                c.Biometricos = false;
        }
    }
    c.ActualizarMaterial = k.Bandera("ACTMATERIAL");  // 45
    c.Actualizar260 = k.Bandera("ACT260");            // 46
    c.ColeccionGlobal = k.Texto("COLECCION_GLOBAL");  // 47
    // A missing key and an empty value both take this path. The default is written back to the
    // table, so the next load finds it there; a database error is recorded under key 47 and the
    // default still applies in memory.
    if (c.ColeccionGlobal.isEmpty()) {                // default collection
        c.ColeccionGlobal = QStringLiteral("500 - Colección");
        QString e;
        GuardarValorConfiguracion(c.ColeccionGlobal, QStringLiteral("COLECCION_GLOBAL"), &e);
        if (!e.isEmpty())
            k.Fallar(ErrGeneral, 47, e);
    }
    // The opposite sense of Bandera: "1" turns it off, and a missing key leaves it on.
    c.SecuenciaFichas = k.Texto("SECUENCIA_FICHAS") != QLatin1String("1");  // 48
    c.Departamento = k.Texto("DEPARTAMENTO");                               // 49
    // This field and the next two, with Departamento above, are the four that
    // CargarConfiguracionBase also fills.
    c.InstitucionReportes = k.Texto("INSTITUCION");                         // 50
    c.XMLEtiquetasLibros = k.Texto("XMLETIQUETASLIBROS");                   // 51
    c.EtiquetasFormatoActual = k.Texto("CATALOGOLIBROSDEFAULT");            // 52
    c.CatalogoLibros = k.Texto("CATALOGOLIBROS");                           // 53
    c.RutaArchivosCompartidos = k.Texto("ARCHIVOSCOMPARTIDOS");             // 54
    c.ArchivosCompartidosAdq = k.Texto("ARCHIVOSCOMPARTIDOSADQ");           // 55
    c.ServidoresZ3950 = k.Texto("SERVERZ_IP_PORT");                         // 56
    // Depends on CatalogoLibros, set a few steps above, and runs a query of its own.
    nombreFormatoActual(c);                                                 // capture format
    c.EjemplaresConTipoMaterial = k.Texto("ANA_EJEMP_TPM");                 // 57
    c.BusquedaTextoCompleto = k.Texto("ANA_FULLTEXTSEARCH");                // 58
    c.VisibilidadFichas = k.Texto("ANA_VISIBILIDAD_FICHAS");                // 59
    c.ActualizacionTag773 = k.Texto("ANA_UPDATE_TAG773v2");                 // 60
    c.ActualizaSolicitudes = k.Texto("ACTUALIZA_SOL");                      // 61
    c.AyudaMARC3 = k.Texto("AYUDA_MARC3");                                  // 62

    // Kept aside because the failures are shown only at the end, on whichever path the function
    // takes.
    const QList<Fallo> fallos = k.Fallos();
    rs.Close();
    QCoreApplication::processEvents();

    // The loans module needs the analyst's library; this module never takes this road.
    if (sesion().TipoModulo == 2) {
        long n = 0;
        QString e;
        Recordset b = ExecuteSQLrs(
            QStringLiteral("SELECT analistas.idbiblioteca, bibliotecas.nombre FROM catalogos.analistas "
                           "INNER JOIN catalogos.bibliotecas ON analistas.idbiblioteca = bibliotecas.idbiblioteca "
                           "WHERE analistas.usuario = ")
                + FormatoSQL(sesion().UsuarioActual, 2),
            n, e);
        // Needs a row with a non-zero library id. The library name found here replaces the one
        // loaded from the BIBLIOTECA key.
        if (b.valido() && !b.Eof() && b.Campo(0).toLongLong() != 0) {
            c.IdBibliotecaAnalista = b.Texto(0);
            c.NombreBiblioteca = b.Texto(1);
        } else {
            // The collected failures are shown first, before the message that ends the program.
            // The return keeps them from being shown twice if Terminar comes back.
            mostrarFallos(fallos);
            dialogos().Mensaje(QStringLiteral("Es necesario asignar primero una biblioteca al usuario ")
                                   + sesion().UsuarioActual,
                               Botones::Aceptar, Icono::Exclamacion);
            dialogos().Terminar(0);
            return;
        }
    }
    mostrarFallos(fallos);
}

// Fills only four fields and shows no dialog: a failure goes into `error`, which is left untouched
// on success.
bool CargarConfiguracionBase(QString &error)
{
    long cuenta = 0;
    QString e;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT * FROM config_quirva.configuracion"), cuenta, e);
    if (!rs.valido()) {
        // The state code is read straight after the failed query, before another statement can
        // replace it.
        const QString numero = UltimoSQLSTATE();
        error = QStringLiteral("Ocurrió el error: ") + numero + QLatin1Char(' ') + DescripcionErrorSQL(e, numero);
        return false;
    }
    ConfiguracionSesion &c = g_config;
    // The query selects every column, so the two needed are located by name instead of by
    // position.
    const int iDescripcion = rs.IndiceCampo(QStringLiteral("descripcion"));
    const int iValor = rs.IndiceCampo(QStringLiteral("valor"));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // Upper-casing makes the match ignore case, as in ValorConfiguracionRS. With duplicate
        // keys, however, the last row wins here, because the loop goes through all of them.
        const QString llave = rs.Texto(iDescripcion).toUpper();
        const QString valor = rs.Texto(iValor);
        if (llave == QLatin1String("DEPARTAMENTO"))
            c.Departamento = valor;
        else if (llave == QLatin1String("INSTITUCION"))
            c.InstitucionReportes = valor;
        else if (llave == QLatin1String("XMLETIQUETASLIBROS"))
            c.XMLEtiquetasLibros = valor;
        else if (llave == QLatin1String("CATALOGOLIBROSDEFAULT"))
            c.EtiquetasFormatoActual = valor;
    }
    rs.Close();
    return true;
}

QString CadenaConexionPredeterminada()
{
    // Built without arguments, QSettings uses the application's organization and application
    // names, so these must be set before this runs. Only server, user and password come from the
    // settings; driver, port and database are fixed below.
    const QSettings s;
    // A value holding ";" or braces is braced so that it stays one value.
    auto valor = [](const QString &v) {
        // Leading or trailing spaces also call for braces. A closing brace inside is doubled so
        // that it does not end the value early: a;b} becomes {a;b}}}.
        if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
            || v != v.trimmed())
            return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
        return v;
    };
    const QString servidor = s.value(QStringLiteral("Conexion/Servidor"), QStringLiteral("localhost")).toString();
    const QString usuario = s.value(QStringLiteral("Conexion/Usuario"), QStringLiteral("AdminPostgre")).toString();
    const QString clave = s.value(QStringLiteral("Conexion/Clave"), QStringLiteral("vexil")).toString();
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=") + valor(servidor)
           + QStringLiteral(";PORT=9000;DATABASE=quirva9;UID=") + valor(usuario) + QStringLiteral(";PWD=")
           + valor(clave) + QLatin1Char(';');
}

// An empty `cadena` means the default connection. The prefix tells which stage failed: err.01 for
// the connection, whose text has the connection string stripped out, and err.02 for the first read
// of the settings.
bool IniciarConexionBD(QString &error, const QString &cadena)
{
    const QString usada = cadena.isEmpty() ? CadenaConexionPredeterminada() : cadena;
    QString e;
    if (!conServidor(usada, e)) {
        error = QStringLiteral("err.01. ") + sinCadena(e, usada);
        return false;
    }
    e.clear();
    if (!CargarConfiguracionBase(e)) {
        error = QStringLiteral("err.02. ") + e;
        return false;
    }
    return true;
}

// Asks the database directly instead of using g_config, so it sees values saved after the last
// load. `encontrado` is false for a missing key, a blank value and a failed query alike.
QString ObtenerValorConfiguracion(const QString &llave, bool &encontrado)
{
    long cuenta = 0;
    QString error;
    Recordset rs = ExecuteSQLrs(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = '")
                                    + DuplicarApostrofos(llave.trimmed()) + QLatin1Char('\''),
                                cuenta, error);
    QString valor;
    if (rs.valido() && !rs.Eof())
        valor = rs.Texto(0).trimmed();
    encontrado = !valor.isEmpty();
    rs.Close();
    return valor;
}

// The lock is a statement of its own, ahead of the update, so that under PostgreSQL's default
// isolation the update takes its snapshot after the wait and sees a row another station has just
// added. The final number counts the rows touched: 2 when two rows held the key, 1 when a new one
// was inserted.
QString SentenciaGuardarValorConfiguracion(const QString &valor, const QString &llave)
{
    // Apostrophes are doubled in both texts because they are placed inside quoted literals. The
    // value is trimmed but the key is used exactly as given.
    const QString v = vb::Trim(DuplicarApostrofos(valor));
    const QString k = DuplicarApostrofos(llave);
    // Update the key's rows, or add one when it has none, in one transaction under a lock
    // on the key: two stations that save a new key at once wait for each other, and the
    // second one then updates the row the first one added.
    return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('config_quirva.configuracion'), hashtext('") + k
           + QStringLiteral("')); WITH cambiados AS (UPDATE config_quirva.configuracion SET valor = '") + v
           + QStringLiteral("' WHERE descripcion = '") + k
           + QStringLiteral("' RETURNING id), nuevos AS (INSERT INTO config_quirva.configuracion (descripcion, valor) "
                            "SELECT '")
           + k + QStringLiteral("', '") + v
           + QStringLiteral("' WHERE NOT EXISTS (SELECT 1 FROM cambiados) RETURNING id) "
                            "SELECT (SELECT count(*) FROM cambiados) + (SELECT count(*) FROM nuevos)");
}

// Changes only the table, so the caller has to update the matching g_config field itself. A false
// result with an empty `error` means that the connection was closed or no row was written; only a
// failed query fills `error`.
bool GuardarValorConfiguracion(const QString &valor, const QString &llave, QString *error)
{
    if (error)
        error->clear();
    if (!ConexionBD().Abierta())
        return false;
    long cuenta = 0;
    QString e;
    Recordset rs = ExecuteSQLrs(SentenciaGuardarValorConfiguracion(valor, llave), cuenta, e);
    if (!rs.valido()) {
        if (error)
            *error = e;
        return false;
    }
    return !rs.Eof() && rs.Campo(0).toLongLong() > 0;
}

// The result says whether the ARCHIVOSCOMPARTIDOS key has a row, not whether a folder is ready:
// after creating the default folder it still returns false, with `error` empty. Callers have to
// look at both.
bool VerificarCarpetaCompartida(QString *error)
{
    if (error)
        error->clear();
    long cuenta = 0;
    QString e;
    Recordset rs = ExecuteSQLrs(
        QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion ='ARCHIVOSCOMPARTIDOS'"),
        cuenta, e);
    if (!rs.valido()) {
        if (error)
            *error = e;
        return false;
    }
    const bool existe = !rs.Eof();
    rs.Close();
    ConfiguracionSesion &c = g_config;
    // A default is chosen only when there is neither a folder in memory nor a row in the table. An
    // existing row with an empty value is left alone.
    if (c.CarpetaTrabajo.isEmpty() && !existe) {
        // The per-user data folder stands for the shared application-data folder.
        const QString base = CarpetaDatosUsuario(error);
        if (base.isEmpty())
            return false;
        // Set before the subfolder is created, so if that step fails the data folder itself
        // remains as the working folder.
        c.CarpetaTrabajo = base;
        const QString carpeta = base + QStringLiteral("/Quirva9");
        if (!CrearCarpetaPrivada(carpeta)) {
            if (error)
                *error = QStringLiteral("No se pudo crear la carpeta ") + carpeta;
            return false;
        }
        QString ruta = carpeta + QLatin1Char('/');
        // Collapse doubled separators but the first two characters, so a network path
        // keeps its leading pair.
        QString resto = ruta.mid(2);
        // Repeated because one pass can leave a pair behind: "///" first becomes "//" and only
        // then "/". As a whole, "//srv//datos/" becomes "//srv/datos/".
        while (resto.contains(QLatin1String("//")))
            resto.replace(QLatin1String("//"), QLatin1String("/"));
        ruta = ruta.left(2) + resto;
        // Both fields get the same path, ending in a slash. It is kept in memory only and is not
        // written to the table here.
        c.CarpetaTrabajo = ruta;
        c.RutaArchivosCompartidos = ruta;
    }
    return existe;
}

}  // namespace q9::core
