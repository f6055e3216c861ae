#include "interchange/importacion_iso.h"

#include "core/bitacora.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "index/pendientes.h"
#include "interchange/analitica_773.h"
#include "interchange/importar_ficha.h"
#include "interchange/iso2709.h"
#include "records/enlaces_records.h"
#include "records/ficha.h"
#include "records/sesion_records.h"

#include <utility>
#include <vector>

namespace q9::interchange {

using core::Botones;
using core::Icono;
using core::vb::CRLF;

namespace {

// The step of the run that an unexpected failure names in its box.
constexpr int PasoCicloFichas = 6;

QString TextoFallaFatal(const QString &descripcion)
{
    QString numero = core::UltimoSQLSTATE();
    if (numero.isEmpty())
        numero = QStringLiteral("08006");
    return QStringLiteral("Ocurrió el error: ") + numero + QStringLiteral(" [Línea ") + QString::number(PasoCicloFichas)
           + QStringLiteral("]") + CRLF + descripcion;
}

// A box of the loop, shown once the batch open when it arose has committed.
struct Aviso {
    QString texto, titulo;
    Icono icono;
};

// A serial of this program's own export (leader/19 "0", leader/07 "s": the export's
// bibliographic level of material type 15) comes back a serial, so that the analytics of the
// file find their host in it.
bool SerialPropio(const Archivo &archivo, qint32 p)
{
    const registro *r = archivo.RegistroX(p);
    if (!r)
        return false;
    const QByteArrayView lider = r->cabecera().Vista();
    return lider[19] == '0' && lider[7] == 's';
}

// One record, under its own savepoint in the open batch: analytic check, the record and its
// log row. False when nothing of it stayed, with `motivo`; `fatal` when the connection went
// with it. `dejadas` gets the tags of the fields left out of the record.
bool ImportaUnaFicha(const Archivo &archivo, qint32 p, const OpcionesImportacionISO &opciones, bool &fatal,
                     QString &errorFatal, QList<Aviso> &avisos, QString &motivo, QStringList &dejadas)
{
    QString mensaje;
    QString cadena = archivo.GeneraEtiquetasMARC(p, mensaje, &dejadas);
    archivo.AgregaFijosDelLider(p, cadena);
    records::DatosFicha &ficha = records::FichaImportacion();
    records::InicializaFicha(ficha);
    ficha.idbiblioteca = opciones.idbiblioteca;
    ficha.idtipomaterial = SerialPropio(archivo, p) ? 15 : 1;

    // The log row goes with the RELEASE.
    core::PuntoGuardado punto(core::ConexionBD());
    if (!punto.Iniciado()) {
        fatal = true;
        errorFatal = punto.Error();
        return false;
    }
    qint32 idHolding = -1;
    QString msgError;
    if (Valida773(cadena, opciones.idbiblioteca, idHolding, msgError))
        ficha.idtipomaterial = 16;
    else if (!msgError.isEmpty())
        avisos.append({msgError, QStringLiteral("Error deteccion de Analiticas"), Icono::Exclamacion});
    msgError.clear();
    if (!ImportaFichaMARC(ficha, QStringLiteral("ISO"), cadena, msgError, false, opciones.usarNumeroFicha,
                          opciones.reemplazarFicha, QString(), 0, true, idHolding)) {
        if (ConexionPerdida()) {
            fatal = true;
            errorFatal = msgError;
        }
        motivo = msgError;
        return false;
    }
    QString errorBitacora, bitacora;
    if (SentenciaFichaImportada(ficha, QStringLiteral("FIISO"), QStringLiteral("ISO"), bitacora, errorBitacora) == 0) {
        bool fallaBitacora = false;
        if (punto.Confirmar(bitacora, &fallaBitacora))
            return true;
        if (!fallaBitacora) {
            if (ConexionPerdida()) {
                fatal = true;
                errorFatal = punto.Error();
            }
            motivo = punto.Error();
            return false;
        }
        errorBitacora = core::ErrorInsercionBitacora(punto.Error());
    }
    if (ConexionPerdida()) {
        fatal = true;
        errorFatal = errorBitacora;
        return false;
    }
    avisos.append({errorBitacora, QString(), Icono::Ninguno});
    motivo = errorBitacora;
    return false;
}

// The line of a stored record that came with more than one 008.
QString TextoVarios008(qint32 ficha_no, const QString &titulo, int campos)
{
    return QStringLiteral("[Ficha ") + QString::number(ficha_no) + QStringLiteral("] - ") + titulo
           + QStringLiteral(": el registro trae ") + QString::number(campos)
           + QStringLiteral(" campos 008; se guardó el primero y se dejaron fuera los demás.");
}

// The line of a stored record that came with fields whose tags are not MARC tags (not three
// digits, or 000): one per tag, in the order the tags first come.
QStringList TextosDejadas(qint32 ficha_no, const QString &titulo, const QStringList &dejadas)
{
    QStringList r, vistas;
    for (const QString &tag : dejadas) {
        if (vistas.contains(tag))
            continue;
        vistas << tag;
        const auto n = dejadas.count(tag);
        r << QStringLiteral("[Ficha ") + QString::number(ficha_no) + QStringLiteral("] - ") + titulo
                 + (n == 1 ? QStringLiteral(": se dejó fuera el campo con etiqueta '")
                           : QStringLiteral(": se dejaron fuera %1 campos con etiqueta '").arg(n))
                 + tag
                 + (tag == QLatin1String("000") ? QStringLiteral("' (000 no es una etiqueta MARC)")
                                                : QStringLiteral("' (no es una etiqueta MARC de tres dígitos)"));
    }
    return r;
}

// The line of a record that was not stored: its position (from 0), its title and why, on one
// line; never without a title or a reason.
QString TextoFallida(qint32 p, const QString &titulo, const QString &motivo)
{
    QString porque = motivo.simplified();
    if (porque.isEmpty())
        porque = QStringLiteral("no se pudo guardar");
    return QStringLiteral("[Ficha ") + QString::number(p) + QStringLiteral("] - ")
           + (titulo.trimmed().isEmpty() ? QStringLiteral("[sin titulo]") : titulo) + QStringLiteral(": ") + porque;
}

void Agregar(QString &errores, const QString &linea, const EnlacesImportacionISO &enlaces)
{
    errores += linea + CRLF;
    if (enlaces.bitacora)
        enlaces.bitacora(linea);
}

}  // namespace

ResultadoImportacionISO ImportaArchivoISO(const Archivo *archivo, const OpcionesImportacionISO &opciones,
                                          const EnlacesImportacionISO &enlaces)
{
    ResultadoImportacionISO r;
    bool pendientes = false;
    if (archivo) {
        r.total = archivo->NumeroRegistros();
        std::vector<bool> guardadas(static_cast<size_t>(r.total));  // the records committed
        // The reader's notes head the list once the loop has ended, however it ended, each
        // line saying whether its record was stored.
        const auto notasDelLector = [&] {
            QString notas;
            for (const QString &aviso :
                 AvisosDeImportacion(*archivo, [&](qint32 n) { return guardadas[static_cast<size_t>(n)]; }))
                Agregar(notas, aviso, enlaces);
            r.errores.prepend(notas);
        };
        // The records of the open batch, counted once it commits.
        struct Guardada {
            qint32 p, idficha, idbiblioteca, ficha_no;
            QString titulo;
            int campos008;
            QStringList dejadas;
        };
        LoteImportacion lote;
        QVector<Guardada> enLote;
        QList<Aviso> avisos;
        // Ends the run: every return in the loop comes after it.
        const auto fatal = [&](const QString &error) {
            notasDelLector();
            r.fallaFatal = true;
            r.errorFatal = TextoFallaFatal(error);
            core::dialogos().Mensaje(r.errorFatal, Botones::Aceptar, Icono::Critico,
                                     QStringLiteral("Importación ISO-2709"));
        };
        // Commits the batch, counts and lists what it stored, then shows its boxes.
        const auto cerrarLote = [&]() {
            QString error;
            const bool ok = lote.Confirmar(error);
            if (!ok && ConexionPerdida()) {
                fatal(error);
                return false;
            }
            for (const Guardada &g : enLote) {
                if (!ok) {
                    r.fallidas << TextoFallida(g.p, g.titulo, error);
                    continue;
                }
                r.idfichas << g.idficha;
                guardadas[static_cast<size_t>(g.p)] = true;
                ++r.almacenadas;
                if (g.campos008 > 1)
                    Agregar(r.errores, TextoVarios008(g.ficha_no, g.titulo, g.campos008), enlaces);
                for (const QString &linea : TextosDejadas(g.ficha_no, g.titulo, g.dejadas))
                    Agregar(r.errores, linea, enlaces);
                const auto &cargar = records::enlacesRecords().CargaFichasParaIndizar;
                if (cargar && cargar(g.idficha, g.idbiblioteca, g.ficha_no))
                    pendientes = true;
                else
                    core::dialogos().Mensaje(
                        QStringLiteral("No se logró indizar correctamente la ficha ") + QString::number(g.ficha_no)
                            + QStringLiteral(" de la biblioteca ") + QString::number(g.idbiblioteca),
                        Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[Dejar ficha pendiente para indexar]"));
            }
            enLote.clear();
            for (const Aviso &a : std::exchange(avisos, {}))
                core::dialogos().Mensaje(a.texto, Botones::Aceptar, a.icono, a.titulo);
            return true;
        };
        for (qint32 p = 0; p < r.total; ++p) {
            bool esFatal = false;
            QString errorFatal, motivo;
            QStringList dejadas;
            if (!lote.Abrir(errorFatal)) {
                fatal(errorFatal);
                return r;
            }
            if (ImportaUnaFicha(*archivo, p, opciones, esFatal, errorFatal, avisos, motivo, dejadas)) {
                const records::DatosFicha &ficha = records::FichaImportacion();
                enLote.append({p, ficha.idficha, ficha.idbiblioteca, ficha.ficha_no, ficha.titulo,
                               Campos008(VectorMARC()), dejadas});
            } else if (esFatal) {
                fatal(errorFatal);
                return r;
            } else {
                r.fallidas << TextoFallida(p, records::FichaImportacion().titulo, motivo);
            }
            const bool ultima = p + 1 == r.total;
            if ((ultima || lote.Vencido() || !avisos.isEmpty()) && !cerrarLote())
                return r;
            if (enlaces.avance)
                enlaces.avance(p + 1, r.total);
            if (enlaces.ceder && !lote.Abierto())
                enlaces.ceder();
            if (!ultima && enlaces.detener && enlaces.detener()) {
                if (!cerrarLote())
                    return r;
                r.detenida = true;
                break;
            }
        }
        notasDelLector();
        if (!r.fallidas.isEmpty()) {
            if (!r.errores.isEmpty())
                r.errores += CRLF;
            r.errores += QStringLiteral("Error al importar las siguientes fichas: ") + CRLF;
            for (const QString &linea : r.fallidas)
                Agregar(r.errores, linea, enlaces);
        }
    }

    AlcanceEjemplares alcance;
    if (opciones.importarEjemplares) {
        if (archivo) {
            alcance.idfichas = r.idfichas;
        } else {
            alcance.idbiblioteca = opciones.idbiblioteca;
            alcance.soloBiblioteca = true;
        }
        r.ejemplares = ImportaEjemplares852(alcance, enlaces.avanceEjemplares, enlaces.ceder);
    }

    if (pendientes) {
        QString error;
        const auto &actualiza = records::enlacesRecords().actualizaIndexado;
        if (actualiza && actualiza(0, 0, error))
            indice::LimpiarFichasParaIndizar();
        else
            core::dialogos().Mensaje(QStringLiteral("Error al indexar") + CRLF + error, Botones::Aceptar,
                                     Icono::Exclamacion, QStringLiteral("[Re-indexado automático]"));
    }

    if (opciones.importarEjemplares) {
        const QString antes = r.errores;
        r.errores = AgregaReportesEjemplares(r.errores, r.ejemplares.fichasFallidas, alcance);
        if (enlaces.bitacora && r.errores.size() > antes.size())
            enlaces.bitacora(r.errores.mid(antes.size()));
    }
    return r;
}

QStringList AvisosDeImportacion(const Archivo &archivo, const std::function<bool(qint32)> &guardada)
{
    // The endings the reader gives a record's line.
    const QString leida = QStringLiteral("; se importó."), dejada = QStringLiteral("; no se importó.");
    QStringList lineas = archivo.Avisos();
    const QList<qint32> &registros = archivo.RegistrosDeAvisos();
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QString &linea = lineas[i];
        const qint32 n = registros.value(i, -1);
        const bool deLeida = n >= 0 && linea.endsWith(leida);
        if (!deLeida && !linea.endsWith(dejada))
            continue;  // a line on the whole source
        linea.chop((deLeida ? leida : dejada).size());
        if (!guardada)
            linea += deLeida ? QStringLiteral("; se importará.") : QStringLiteral("; no se importará.");
        else
            linea += deLeida && guardada(n) ? leida : dejada;
    }
    return lineas;
}

QString TextoResumenImportacion(qint32 almacenadas, qint32 total, long ejemplares)
{
    return QStringLiteral("El proceso de importación ha terminado con éxito, se han incorporado al acervo ")
           + QString::number(almacenadas) + QStringLiteral("/") + QString::number(total)
           + QStringLiteral(" nuevas fichas y ") + QString::number(ejemplares) + QStringLiteral(" ejemplares.") + CRLF
           + CRLF
           + QStringLiteral("Estas fichas se pueden localizar como 'Fichas Nuevas' en el apartado de búsquedas. Para "
                            "que sean recuperables en las consultas, será necesario modificarlas para que se agreguen "
                            "al índice del acervo");
}

}  // namespace q9::interchange
