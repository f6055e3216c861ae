/*
 * Runs a QRV import: ImportaArchivoQRV builds a Corrida, whose Ejecutar starts the log, opens the
 * file, has Lee store the records, re-indexes and closes the log. Lee fills the shared
 * FichaImportacion through PreparaFicha, then GuardaFicha stores it inside a batch transaction
 * that can span several records. Counts, pending-index entries and failed records' boxes wait for
 * CierraLote, since nothing in a batch is certain before its commit. An error that stops the run
 * travels as a Falla to Interrumpe; a refused record only costs a box. The remaining functions
 * word the final question, name the log and keep the saved options.
 */
#include "interchange/importacion_qrv.h"

#include "copies/sesion_copias.h"
#include "core/archivos.h"
#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "index/pendientes.h"
#include "interchange/analitica_773.h"
#include "interchange/importar_ficha.h"
#include "interchange/qrv.h"
#include "records/bitacora_ficha.h"
#include "records/enlaces_records.h"
#include "records/ficha.h"
#include "records/sesion_records.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <limits>
#include <utility>

namespace q9::interchange {

using core::Botones;
using core::Icono;
using core::vb::CRLF;

namespace {

const QString Guiones = QString(50, QLatin1Char('-'));
const QString FormatoHora = QStringLiteral("hh:mm:ss");
const QString TituloFallaFicha = QStringLiteral("Error al importar ficha");
// Least time between two progress reports, so that a fast run does not spend its time repainting;
// a forced report ignores it.
constexpr qint64 IntervaloAvanceMs = 100;

// The steps of the click that an unexpected error names, and the run-time error numbers
// it gives (type mismatch, overflow, path or file access, device I/O).
enum Paso { PasoLog = 4, PasoAbrir = 5, PasoLectura = 9, PasoGuardar = 11 };
constexpr int ErrTipos = 13;
constexpr int ErrDesbordamiento = 6;
constexpr int ErrAccesoArchivo = 75;
constexpr int ErrEntradaSalida = 57;

// An error that ends the run, as opposed to a record's own error, which travels as plain text and
// lets the run go on.
struct Falla {
    int numero = 0;
    int paso = 0;
    QString descripcion;
};

// The run's text log, kept whole and written anew at each point where it must stand.
class LogImportacion {
public:
    // The path is kept even when the write fails, so Interrumpe will still try to write the log
    // there once more.
    bool Crear(const QString &ruta, QString &error)
    {
        m_ruta = ruta;
        return Escribir(error);
    }
    // Lines stay in memory until the next Escribir; during the reading nothing reaches the disk.
    void Agregar(const QString &linea) { m_lineas << linea; }
    bool Escribir(QString &error)
    {
        // CRLF goes between the lines and after the last one, and the bytes are Windows-1252, not
        // UTF-8.
        return core::EscribirArchivoPrivado(m_ruta, core::AWindows1252(m_lineas.join(CRLF) + CRLF), error);
    }
    const QString &Ruta() const { return m_ruta; }

private:
    QString m_ruta;
    QStringList m_lineas;
};

// The "###" value as the record's number: a whole number of 32 bits, else the error.
int LeeNumeroQRV(const QString &texto, qint32 &numero)
{
    const QString t = texto.trimmed();
    // Skips one sign. A text with nothing after it ("-", or only blanks) is a type error, not
    // zero.
    qsizetype i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i == t.size())
        return ErrTipos;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    for (qsizetype k = i; k < t.size(); ++k)
        if (!t.at(k).isDigit() || t.at(k).unicode() > 127)
            return ErrTipos;
    bool ok = false;
    // Read in 64 bits so that the 32-bit range can be checked: "2147483648" parses but is out of
    // range, and a number too long even for 64 bits clears ok; both give the overflow error.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return ErrDesbordamiento;
    numero = static_cast<qint32>(v);
    return 0;
}

// Three lines joined by CRLF; Interrumpe relies on that separator to fold them into one log line.
QString TextoFalla(const Falla &f)
{
    return QStringLiteral("Error ") + QString::number(f.numero) + CRLF
           + QStringLiteral("En procedimiento BtnImportarQRV_Click, línea ") + QString::number(f.paso) + CRLF
           + f.descripcion;
}

// Fills FichaImportacion with what the file says of the record; the run's error when
// its number or capture date is unreadable.
bool PreparaFicha(const RegistroQRV &r, Falla &falla)
{
    // Only fields the file gives are set here, so the record must come freshly initialised: Lee
    // does that before the first record and after each one handled.
    records::DatosFicha &ficha = records::FichaImportacion();
    const QString cita = QStringLiteral(" (registro ") + QString::number(r.posicion) + QStringLiteral(")");
    if (!r.fechaCaptura.isEmpty()) {
        const QDateTime fecha = FechaCapturaQRV(r.fechaCaptura);
        if (!fecha.isValid()) {
            falla = {ErrTipos, PasoLectura,
                     QStringLiteral("No coinciden los tipos: \"FFF}") + r.fechaCaptura + QStringLiteral("\"") + cita};
            return false;
        }
        // Both dates take the same value; ImportaFichaMARC later reads fechacaptura when the
        // original date is to be kept.
        ficha.fechaficha = fecha;
        ficha.fechacaptura = fecha;
    }
    if (!r.numero.isEmpty()) {
        qint32 n = 0;
        const int e = LeeNumeroQRV(r.numero, n);
        if (e != 0) {
            falla = {e, PasoLectura,
                     (e == ErrTipos ? QStringLiteral("No coinciden los tipos") : QStringLiteral("Desbordamiento"))
                         + QStringLiteral(": \"###}") + r.numero + QStringLiteral("\"") + cita};
            return false;
        }
        // Provisional: once ImportaFichaMARC has numbered the record, it overwrites this with the
        // number taken in the library.
        ficha.ficha_no = n;
    }
    ficha.datosfijos = r.datosFijos;
    ficha.idtipomaterial = r.idtipomaterial;
    return true;
}

// No means that this record failed and the run goes on; SinConexion means that no further record
// can be stored and the run stops.
enum class Guardado { Si, No, SinConexion };

// One record under its own savepoint in the open batch: the analytic's host, the record with
// its copies (each under its own savepoint, inside the importer; those left out in
// `noGrabados`) and its log row.
Guardado GuardaFicha(const RegistroQRV &r, const OpcionesImportacionQRV &o, QString &error,
                     QList<copies::EjemplarNoGrabado> &noGrabados)
{
    // The library, school and collection are set for each record, because the import steps read
    // them from shared state and not from the options.
    records::DatosFicha &ficha = records::FichaImportacion();
    ficha.idbiblioteca = o.idbiblioteca;
    copies::EscuelaImportacion() = o.idescuela;
    copies::ColeccionImportacion() = o.idcoleccion;
    // A copy that can be changed: it is handed on by reference, and ImportaFichaMARC normalises it
    // while cutting it into fields.
    QString cadena = CadenaMARCdeQRV(r, o.version9);
    const QString ejemplares = o.ejemplares ? r.ejemplares : QString();

    // The log row goes with the RELEASE.
    core::PuntoGuardado t(core::ConexionBD());
    if (!t.Iniciado()) {
        error = t.Error();
        return ConexionPerdida() ? Guardado::SinConexion : Guardado::No;
    }
    // Stays -1 when there is no host; the row's idholding is written only for material type 16
    // with a value above 0, and is NULL otherwise.
    qint32 idHolding = -1;
    if (ficha.idtipomaterial == 16 && cadena.contains(QStringLiteral("¦773"))) {
        QString e;
        // Neither the result nor the text in e is looked at: an analytic whose host is not
        // resolved is still imported.
        Valida773(cadena, o.idbiblioteca, idHolding, e);
    }
    // The two false values are usarNumeroFicha and reemplazarFicha: the 001 is not used, so each
    // record takes the library's next number and never replaces a stored one. version9 says
    // whether the fields carry indicators.
    if (!ImportaFichaMARC(ficha, QStringLiteral("QRV"), cadena, error, o.ejemplares, false, false, ejemplares,
                          o.respetarFecha ? 1 : 0, o.version9, idHolding, &noGrabados))
        return ConexionPerdida() ? Guardado::SinConexion : Guardado::No;
    // Needs the number and id that ImportaFichaMARC has just put in the record: number 120, id
    // 345, library 2 give "[120(345) /2] Ficha importada QRV".
    const QString texto = QStringLiteral("[") + QString::number(ficha.ficha_no) + QStringLiteral("(")
                          + QString::number(ficha.idficha) + QStringLiteral(") /")
                          + QString::number(ficha.idbiblioteca) + QStringLiteral("] Ficha importada QRV");
    QString bitacora;
    // Only prepares the statement in bitacora; Confirmar sends it, so the record and its log row
    // stand or fall together.
    if (records::SentenciaBitacora(QStringLiteral("P"), 5, QStringLiteral("FIQRV"), texto,
                                   QStringLiteral("analisis.fichas"), ficha.idficha, ficha, QString(), bitacora, error)
        != 0)
        return Guardado::No;
    // Tells a refused log row from a refused savepoint, so that the error can say which it was.
    // The record counts as not stored in both cases.
    bool fallaBitacora = false;
    if (!t.Confirmar(bitacora, &fallaBitacora)) {
        error = fallaBitacora ? core::ErrorInsercionBitacora(t.Error()) : t.Error();
        return ConexionPerdida() ? Guardado::SinConexion : Guardado::No;
    }
    return Guardado::Si;
}

// Called once the batch is committed: if the hook is unset or fails, the record stays stored and
// counted, and the user is told that it is not queued for indexing.
void PonEnPendientes(const records::DatosFicha &ficha)
{
    const auto &cargar = records::enlacesRecords().CargaFichasParaIndizar;
    if (cargar && cargar(ficha.idficha, ficha.idbiblioteca, ficha.ficha_no))
        return;
    core::dialogos().Mensaje(QStringLiteral("No se logró indizar correctamente la ficha ")
                                 + QString::number(ficha.ficha_no) + QStringLiteral(" de la biblioteca ")
                                 + QString::number(ficha.idbiblioteca),
                             Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[Dejar ficha pendiente para indexar]"));
}

void ReindexaPendientes()
{
    QString error;
    const auto &actualiza = records::enlacesRecords().actualizaIndexado;
    // The pending list is emptied only after a successful re-index; on failure it is left as it
    // was, so its records are not forgotten.
    if (actualiza && actualiza(0, 0, error)) {
        indice::LimpiarFichasParaIndizar();
        return;
    }
    core::dialogos().Mensaje(QStringLiteral("Error al indexar") + CRLF + error, Botones::Aceptar, Icono::Exclamacion,
                             QStringLiteral("[Re-indexado automatico]"));
}

QString TextoExito(qint32 almacenadas)
{
    return QStringLiteral("Proceso de importación realizado con éxito, se importaron '") + QString::number(almacenadas)
           + QStringLiteral("' fichas.");
}

QString TextoEjemplaresNoImportados(qsizetype cuantos)
{
    return QStringLiteral("No se importaron ") + QString::number(cuantos)
           + QStringLiteral(" ejemplar(es) de las fichas importadas:");
}

QString TextoIncompleto(qint32 posicion)
{
    return QStringLiteral("La última ficha del archivo (registro ") + QString::number(posicion)
           + QStringLiteral(") está incompleta y no se importó.");
}

// The run from its log to its re-index, apart from the boxes of its start and its end.
class Corrida {
public:
    // Keeps references, not copies: the options and the hooks must outlive the object.
    // ImportaArchivoQRV meets this by building and running it within one call.
    Corrida(const OpcionesImportacionQRV &o, const EnlacesImportacionQRV &e) : m_o(o), m_e(e) {}

    ResultadoImportacionQRV Ejecutar();

private:
    bool CreaLog(Falla &falla);
    bool Lee(QFile &archivo, Falla &falla);
    void Avance(qint32 posicion, bool forzar);
    void Interrumpe(const Falla &falla);

    // Must run before every normal end of Lee, or the records of the open batch would be neither
    // committed nor counted.
    bool CierraLote(Falla &falla);

    const OpcionesImportacionQRV &m_o;
    const EnlacesImportacionQRV &m_e;
    ResultadoImportacionQRV m_r;
    LoteImportacion m_lote;
    // Held by value, because FichaImportacion is reset after each record while these wait for the
    // commit.
    QVector<records::DatosFicha> m_enLote;             // the records of the open batch
    QList<EjemplarNoImportadoQRV> m_noImportadosLote;  // the copies they left out
    QStringList m_avisos;                              // its failed records' boxes
    LogImportacion m_log;
    // The bar's limits and current value; Ejecutar sets them before the first record is read.
    int m_minimo = 0;
    int m_maximo = 1;
    int m_valor = 0;
    QElapsedTimer m_reloj;
};

bool Corrida::CreaLog(Falla &falla)
{
    QString carpeta = m_o.carpetaLogs;
    QString error;
    if (carpeta.isEmpty()) {
        // When the user folder cannot be found, carpeta stays empty and error holds the reason,
        // which the check below prefers to its own general text.
        const QString datos = core::CarpetaDatosUsuario(&error);
        if (!datos.isEmpty())
            carpeta = datos + QStringLiteral("/Logs");
    }
    if (carpeta.isEmpty() || !core::CrearCarpetaPrivada(carpeta)) {
        falla = {ErrAccesoArchivo, PasoLog,
                 error.isEmpty() ? QStringLiteral("No se pudo crear la carpeta de bitácoras: ") + carpeta : error};
        return false;
    }
    m_log.Agregar(QStringLiteral("Importando archivo QRV"));
    m_log.Agregar(m_o.textoCuantas);
    m_log.Agregar(QStringLiteral("Hora de inicio: ") + core::dialogos().Ahora().toString(FormatoHora));
    m_log.Agregar(Guiones);
    if (!m_log.Crear(carpeta + QLatin1Char('/') + NombreLogImportacionQRV(core::dialogos().Ahora()), error)) {
        falla = {ErrAccesoArchivo, PasoLog, error};
        return false;
    }
    // Set only once the file has been written, so an empty rutaLog in the result means that the
    // run has no log.
    m_r.rutaLog = m_log.Ruta();
    return true;
}

void Corrida::Avance(qint32 posicion, bool forzar)
{
    // The bar never leaves its limits, and once at the maximum it stays there; the message below
    // still shows the position as given.
    if (m_valor < m_maximo)
        m_valor = qBound(m_minimo, static_cast<int>(posicion), m_maximo);
    // The first call passes because the clock has not started; the clock restarts only when
    // something was reported.
    if (forzar || !m_reloj.isValid() || m_reloj.elapsed() >= IntervaloAvanceMs) {
        if (m_e.avance)
            m_e.avance(m_valor, m_minimo, m_maximo);
        if (m_e.mensaje)
            m_e.mensaje(QStringLiteral("Importando registro ") + QString::number(posicion));
        m_reloj.start();
    }
    // Window events run only between batches, so code they set off does not find the import's
    // transaction open on the connection. While a batch is open the window waits.
    if (m_e.ceder && !m_lote.Abierto())
        m_e.ceder();
}

// Commits the batch, counts and lists what it stored, then shows the boxes of its failed
// records; false with the error that stops the run.
bool Corrida::CierraLote(Falla &falla)
{
    QString error;
    // With no batch open this returns true and the lists are empty, so calling CierraLote twice in
    // a row does no harm.
    const bool ok = m_lote.Confirmar(error);
    // Leaves before the lists are read: records of a batch lost with the connection are neither
    // counted nor queued for indexing.
    if (!ok && ConexionPerdida()) {
        falla = {ErrEntradaSalida, PasoGuardar, error};
        return false;
    }
    // The member list is emptied before the loop, so no record can be handled twice. If the commit
    // fails, each record that seemed stored gets its own box: a batch of three gives three boxes
    // with the same error.
    for (const records::DatosFicha &ficha : std::exchange(m_enLote, {})) {
        if (!ok) {
            m_avisos << error;
            continue;
        }
        PonEnPendientes(ficha);
        ++m_r.almacenadas;
    }
    // The copies left out count with their records: a batch that did not commit left
    // nothing of them, and its records' boxes say so.
    for (const EjemplarNoImportadoQRV &e : std::exchange(m_noImportadosLote, {})) {
        if (!ok)
            continue;
        m_log.Agregar(LineaEjemplarNoImportadoQRV(e));
        m_r.ejemplaresNoImportados << e;
    }
    // Shown last, when the transaction has ended, so no lock is held while a box waits for the
    // user.
    for (const QString &aviso : std::exchange(m_avisos, {}))
        core::dialogos().Mensaje(aviso, Botones::Aceptar, Icono::Exclamacion, TituloFallaFicha);
    return true;
}

void Corrida::Interrumpe(const Falla &falla)
{
    m_r.interrumpida = true;
    const QString texto = TextoFalla(falla);
    m_log.Agregar(Guiones);
    // One log line: "Error 13 -- En procedimiento ... -- ..." in place of the three lines of the
    // box.
    m_log.Agregar(texto.split(CRLF).join(QStringLiteral(" -- ")));
    m_log.Agregar(QStringLiteral("Hora de termino: ") + core::dialogos().Ahora().toString(FormatoHora));
    QString error;
    // The path is empty when the log folder could not be had. A failed write is not reported,
    // because the box below already tells why the run stopped.
    if (!m_log.Ruta().isEmpty())
        m_log.Escribir(error);
    core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Critico, QStringLiteral("Importación QRV"));
}

// Reads and stores the records; false with the error that stops the run.
bool Corrida::Lee(QFile &archivo, Falla &falla)
{
    LectorQRV lector(archivo, m_o.version9);
    // A range from 11 skips 10 records. When they cannot be skipped, the run ends normally with
    // nothing stored.
    if (m_o.rango && m_o.inicial > 1 && !lector.Saltar(m_o.inicial - 1))
        return true;
    records::DatosFicha &ficha = records::FichaImportacion();
    records::InicializaFicha(ficha);
    qint32 ultima = 0;  // the number of the last record handled
    for (;;) {
        const LectorQRV::Evento evento = lector.Siguiente();
        const RegistroQRV &r = lector.registro();
        switch (evento) {
        case LectorQRV::Evento::Fin:
            return CierraLote(falla);
        case LectorQRV::Evento::ErrorLectura:
            // What was read before the failure is committed first. If that commit loses the
            // connection, its error is the one reported.
            if (CierraLote(falla))
                falla = {ErrEntradaSalida, PasoLectura, lector.error()};
            return false;
        case LectorQRV::Evento::FinIncompleto:
            // The cut record is not stored, but the run counts as finished: the earlier records
            // are committed and the final question mentions this position.
            m_r.incompleto = r.posicion;
            m_log.Agregar(TextoIncompleto(r.posicion));
            return CierraLote(falla);
        case LectorQRV::Evento::LineaDanada:
            m_log.Agregar(QStringLiteral("Error en archivo QRV -- Se ha detectado un error en el archivo, probablemente "
                                         "esté corrupto. QUIRVA intentará recuperar el registro siguiente a la ficha ")
                          + QString::number(ultima) + QStringLiteral(" "));
            // Goes straight to the next event: a damaged line is not a record, so it moves neither
            // the progress nor the range.
            continue;
        case LectorQRV::Evento::RegistroExcedido:
            m_log.Agregar(QStringLiteral("Error en archivo QRV -- El registro ") + QString::number(r.posicion)
                          + QStringLiteral(" excede el tamaño máximo de 16 MiB y no se importó."));
            // Leaves the switch and not the loop, so the skipped record still counts towards the
            // end of the range.
            break;
        case LectorQRV::Evento::Registro: {
            if (!PreparaFicha(r, falla)) {
                // The records before the unreadable one are kept. A connection lost in this commit
                // replaces falla with its own error.
                CierraLote(falla);
                return false;
            }
            QString error;
            // Does nothing when a batch is already open, so consecutive records share one
            // transaction.
            if (!m_lote.Abrir(error)) {
                falla = {ErrEntradaSalida, PasoGuardar, error};
                return false;
            }
            QList<copies::EjemplarNoGrabado> noGrabados;
            switch (GuardaFicha(r, m_o, error, noGrabados)) {
            case Guardado::Si:
                // Taken after GuardaFicha, when the record holds its final number and id, which
                // the pending list needs.
                m_enLote << ficha;
                // Read only for a stored record: the copies of a refused record went with it and
                // must not be listed as left out.
                for (const copies::EjemplarNoGrabado &e : noGrabados)
                    m_noImportadosLote << EjemplarNoImportadoQRV{e.numadqui, ficha.ficha_no, r.posicion, e.motivo};
                break;
            case Guardado::No:
                m_avisos << error;
                break;
            case Guardado::SinConexion:
                falla = {ErrEntradaSalida, PasoGuardar, error};
                // The open batch is not closed here, so its records are not counted as stored.
                return false;
            }
            // After a stored record this is the number given by the library and not the one in the
            // file; damaged-line messages quote it.
            ultima = ficha.ficha_no;
            // Without this reset, a record lacking a date or a number would inherit those of the
            // one before.
            records::InicializaFicha(ficha);
            // A failed record closes the batch at once, so its box appears soon after it and the
            // good records beside it are committed first.
            if ((m_lote.Vencido() || !m_avisos.isEmpty()) && !CierraLote(falla))
                return false;
            break;
        }
        }
        const bool fin = m_o.rango && r.posicion >= m_o.final;
        // The batch may have been closed just above; closing again is harmless. A range 11 to 20
        // ends here with position 20.
        if (fin && !CierraLote(falla))
            return false;
        // Comes after any commit, since only with the batch closed does Avance let window events
        // run.
        Avance(lector.terminados(), false);
        if (fin)
            return true;
    }
}

ResultadoImportacionQRV Corrida::Ejecutar()
{
    if (m_o.total > 1000)
        core::dialogos().Mensaje(
            QStringLiteral("El archivo QRV seleccionado contiene una gran cantidad de registros a importar,") + CRLF
                + QStringLiteral("por favor tenga paciencia ya que este proceso puede durar varios minutos..."),
            Botones::Aceptar, Icono::Exclamacion,
            QStringLiteral("Importación de ") + QString::number(m_o.total) + QStringLiteral(" fichas "));
    if (m_e.mostrar)
        m_e.mostrar();

    Falla falla;
    if (!CreaLog(falla)) {
        Interrumpe(falla);
        return m_r;
    }
    if (m_e.mensaje)
        m_e.mensaje(QStringLiteral("Importando archivo..."));
    QFile archivo(m_o.ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        Interrumpe({ErrAccesoArchivo, PasoAbrir, archivo.errorString()});
        return m_r;
    }
    if (m_o.rango) {
        // One below the first position, so that the first record already moves the bar: a range 11
        // to 20 runs from 10 to 20.
        m_minimo = m_o.inicial - 1;
        m_maximo = m_o.final;
    } else {
        // A total of 0 becomes 1, so that the bar's minimum and maximum differ.
        m_maximo = m_o.total == 0 ? 1 : m_o.total;
    }
    m_valor = m_minimo;
    if (m_e.avance)
        m_e.avance(m_valor, m_minimo, m_maximo);

    const bool leido = Lee(archivo, falla);
    archivo.close();
    if (!leido) {
        // Stopping here skips the re-index: records stored by earlier batches stay counted in the
        // result and wait on the pending list.
        Interrumpe(falla);
        return m_r;
    }
    // Forced, because the time limit may have held back the last report.
    Avance(m_valor, true);
    if (m_r.almacenadas > 0)
        ReindexaPendientes();

    m_log.Agregar(Guiones);
    m_log.Agregar(QStringLiteral("Importación terminada. ") + TextoExito(m_r.almacenadas));
    if (!m_r.ejemplaresNoImportados.isEmpty())
        m_log.Agregar(TextoEjemplaresNoImportados(m_r.ejemplaresNoImportados.size()));
    m_log.Agregar(QStringLiteral("Hora de termino: ") + core::dialogos().Ahora().toString(FormatoHora));
    QString error;
    // The records are already stored, so a log that cannot be written only gives a warning and the
    // run still counts as finished.
    if (!m_log.Escribir(error))
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Importación QRV"));
    return m_r;
}

// Accepts both spellings, since the saved line mixes them. On any other text, valor is left as it
// was and the result is false.
bool LeeValorOpcion(const QString &texto, bool &valor)
{
    const QString t = texto.trimmed();
    if (t == QLatin1String("#TRUE#") || t == QLatin1String("1"))
        valor = true;
    else if (t == QLatin1String("#FALSE#") || t == QLatin1String("0"))
        valor = false;
    else
        return false;
    return true;
}

}  // namespace

ResultadoImportacionQRV ImportaArchivoQRV(const OpcionesImportacionQRV &opciones, const EnlacesImportacionQRV &enlaces)
{
    // A new object for each run, so counters, lists and log start empty.
    Corrida corrida(opciones, enlaces);
    return corrida.Ejecutar();
}

QString PreguntaFinalImportacionQRV(const ResultadoImportacionQRV &resultado)
{
    QString texto = QStringLiteral("Proceso de importación realizado con éxito,") + CRLF
                    + QStringLiteral("se importaron '") + QString::number(resultado.almacenadas)
                    + QStringLiteral("' fichas.") + CRLF;
    if (resultado.incompleto > 0)
        texto += TextoIncompleto(resultado.incompleto) + CRLF;
    // A box of every copy could outgrow the screen and hide its buttons: past the first
    // ones, the log names the rest.
    const QList<EjemplarNoImportadoQRV> &omitidos = resultado.ejemplaresNoImportados;
    if (!omitidos.isEmpty()) {
        texto += TextoEjemplaresNoImportados(omitidos.size()) + CRLF;
        // With 13 copies left out, 10 are listed and the next line says "... y 3 más" with the
        // log's path.
        for (qsizetype i = 0; i < omitidos.size() && i < MaximoEjemplaresEnPregunta; ++i)
            texto += LineaEjemplarNoImportadoQRV(omitidos.at(i)) + CRLF;
        if (omitidos.size() > MaximoEjemplaresEnPregunta)
            texto += QStringLiteral("... y ") + QString::number(omitidos.size() - MaximoEjemplaresEnPregunta)
                     + QStringLiteral(" más; la bitácora los nombra todos: ")
                     + QDir::toNativeSeparators(resultado.rutaLog) + CRLF;
    }
    return texto + QStringLiteral("¿Deseas realizar otra importación?");
}

QString LineaEjemplarNoImportadoQRV(const EjemplarNoImportadoQRV &ejemplar)
{
    return QStringLiteral("Ejemplar '") + ejemplar.numadqui + QStringLiteral("' de la ficha ")
           + QString::number(ejemplar.ficha_no) + QStringLiteral(" (registro ") + QString::number(ejemplar.posicion)
           + QStringLiteral(") no importado -- ") + ejemplar.motivo;
}

// Day first and a 24-hour time without a colon, which Windows file names do not allow: 5 March
// 2024 at 14:07 gives "QRVimport_05-03-2024_1407.log".
QString NombreLogImportacionQRV(const QDateTime &inicio)
{
    return QStringLiteral("QRVimport_") + inicio.toString(QStringLiteral("dd-MM-yyyy_hhmm")) + QStringLiteral(".log");
}

QString RutaOpcionesQRV()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/imporQRV.cnf");
}

OpcionesGuardadasQRV LeeOpcionesQRV(const QString &ruta)
{
    QFile f(ruta);
    // A settings line is short: anything longer is no options file.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 256)
        return {};
    const QString texto = core::DesdeWindows1252(f.readAll());
    // Only the first line counts, and its CR is dropped, so the CRLF written by GuardaOpcionesQRV
    // does not end up in the third value.
    const QString linea = texto.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    const QStringList partes = linea.split(QLatin1Char(','));
    OpcionesGuardadasQRV o;
    // All or nothing: one bad value discards those already read into o, and the caller gets the
    // defaults.
    if (partes.size() != 3 || !LeeValorOpcion(partes[0], o.final) || !LeeValorOpcion(partes[1], o.conservar)
        || !LeeValorOpcion(partes[2], o.soloRecientes))
        return {};
    return o;
}

bool GuardaOpcionesQRV(const QString &ruta, const OpcionesGuardadasQRV &opciones, QString &error)
{
    const auto logico = [](bool v) { return v ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); };
    // The first two values are written as words and the third as a digit; LeeValorOpcion reads
    // either form in any place.
    const QString linea = logico(opciones.final) + QLatin1Char(',') + logico(opciones.conservar) + QLatin1Char(',')
                          + QString::number(opciones.soloRecientes ? 1 : 0) + CRLF;
    return core::EscribirArchivoPrivado(ruta, core::AWindows1252(linea), error);
}

}  // namespace q9::interchange
