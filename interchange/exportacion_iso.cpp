/*
 * Runs an export of library records to one ISO 2709 file, from the checks on the request to the
 * closing summary. Ejecutar turns the selection mode into one list of entries, loads them in
 * batches and writes them one by one through generaISO into a QSaveFile. Log text goes through
 * registra into a buffer, and descarga passes it on to the callbacks with the progress held in
 * m_valor and m_maximo. A record that fails is logged and counted while the run goes on; a failure
 * to open or commit the output ends it as NoEscrito.
 */
#include "interchange/exportacion_iso.h"

#include "core/archivos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "interchange/fichas_lote.h"
#include "interchange/seleccion_exportar.h"
#include "interchange/sesion_interchange.h"
#include "search/marcas.h"

#include <QSaveFile>

#include <limits>

namespace q9::interchange {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::vb::CRLF;
namespace vb = core::vb;

namespace {

// One entry of the run: the number shown in the log, the record and its library.
struct Entrada {
    QString numero;
    // Below 1 means no record was found. Such an entry stays in the list so that it is logged and
    // counted as failed, but it is left out of the batches.
    qint32 idficha = -1;
    qint32 idbiblioteca = 0;
};

void aviso(const QString &texto, const QString &titulo, Icono icono = Icono::Exclamacion)
{
    dialogos().Mensaje(texto, Botones::Aceptar, icono, titulo);
}

QString noLocalizada(const Entrada &e, const ParametrosExportacion &p)
{
    QString t = QStringLiteral("--- La ficha '") + e.numero + QStringLiteral("' no fue localizada para la bib. ")
                + QString::number(e.idbiblioteca);
    if (p.idcoleccion > 0)
        t += QStringLiteral(", de la Colec.") + QString::number(p.idcoleccion);
    if (p.idescuela > 0)
        t += QStringLiteral(", de la Esc.") + QString::number(p.idescuela);
    return t + QStringLiteral(", por lo que no puede ser exportada!!!") + CRLF;
}

}  // namespace

CodificacionISO CodificacionDeRuta(const QString &ruta)
{
    return ruta.contains(QLatin1String(".iso")) ? CodificacionISO::Cp850 : CodificacionISO::Utf8;
}

void ExportacionISO::registra(const QString &texto) { m_envio.Agrega(texto); }

// Toca decides whether a flush is due and fills texto; when it is not due, nothing is sent, not
// even progress. The repaint comes last, after the log and the progress have been handed over.
void ExportacionISO::descarga(bool forzar)
{
    QString texto;
    if (!m_envio.Toca(forzar, texto))
        return;
    if (!texto.isEmpty() && AlRegistro)
        AlRegistro(texto);
    if (AlAvance)
        AlAvance(m_valor, m_maximo);
    if (AlRefrescar)
        AlRefrescar();
}

ResultadoExportacion ExportacionISO::Ejecutar(const ParametrosExportacion &p)
{
    ResultadoExportacion r;
    // Marked records each carry their own library, so this is the one mode that runs without a
    // chosen one.
    const bool marcadas = p.modo == ModoExportacion::Marcadas;
    if (!marcadas && p.idbiblioteca <= 0) {
        aviso(QStringLiteral("Debe seleccionar una biblioteca de la lista"), QStringLiteral("Falta la biblioteca"),
              Icono::Informacion);
        r.estado = EstadoExportacion::FaltaBiblioteca;
        return r;
    }
    if (p.ruta.isEmpty()) {
        aviso(QStringLiteral("Es necesario seleccionar un archivo."),
              QStringLiteral("Falta el nombre del archivo de salida"));
        r.estado = EstadoExportacion::FaltaArchivo;
        return r;
    }
    if (p.modo == ModoExportacion::Todas
        && dialogos().Mensaje(
               QStringLiteral("Has seleccionado la exportación todas las fichas disponibles del") + CRLF
                   + QStringLiteral("acervo, esta opción puede tardar bastante tiempo de procesmiento") + CRLF
                   + QStringLiteral("dependiendo de la cantidad de información que exista en el acervo.") + CRLF
                   + CRLF + QString(40, QLatin1Char(' ')) + QStringLiteral("¿ Deseas continuar ?"),
               Botones::SiNo, Icono::Pregunta)
               != core::Respuesta::Si) {
        r.estado = EstadoExportacion::Cancelada;
        return r;
    }
    // The returns below that leave estado alone rely on its default, Rechazada; an early exit
    // added before this call must set a state of its own.
    if (AlIniciar)
        AlIniciar();

    // Set before the first generaISO call, which takes from this session value the indicators of
    // the 040 it adds. An indicadorNulo other than 1 or 2 falls to "#".
    SesionInterchange &sesion = sesionInterchange();
    sesion.CaracterIndicadorNulo = p.indicadorNulo == 1   ? QStringLiteral(" ")
                                   : p.indicadorNulo == 2 ? QStringLiteral("_")
                                                          : QStringLiteral("#");
    const qint32 biblioteca = marcadas ? 0 : p.idbiblioteca;

    // The entries of the mode; the typed list and the library's numbers are looked up at once.
    QVector<Entrada> entradas;
    int maximo = 0;
    const auto porNumero = [&](const QString &lista) {
        const QVector<FichaExportar> ids =
            BuscaIdsFichasExportar(lista, biblioteca, p.idtipomaterial, p.idcoleccion, p.idescuela, false);
        for (const FichaExportar &f : ids)
            entradas.append(Entrada{f.numero, f.idficha, biblioteca});
    };
    switch (p.modo) {
    case ModoExportacion::Todas: {
        // The records themselves, not their numbers: each one listed is written or named.
        QString error;
        for (const FichaExportar &f :
             FichasDeBiblioteca(biblioteca, p.idcoleccion, p.idescuela, p.idtipomaterial, error))
            entradas.append(Entrada{f.numero, f.idficha, biblioteca});
        if (!error.isEmpty()) {
            aviso(error, QStringLiteral("Error"), Icono::Critico);
            return r;
        }
        if (entradas.isEmpty()) {
            aviso(QStringLiteral("No se localizaron fichas a exportar con estos criterios seleccionados.") + CRLF
                      + QStringLiteral("Por favor verifique su selección y reintente de nuevo."),
                  QStringLiteral("No hay fichas a exportar! "));
            return r;
        }
        maximo = static_cast<int>(entradas.size()) + 1;
        break;
    }
    case ModoExportacion::Marcadas: {
        const QVector<records::FichaMarcada> marcas = search::ListaFichasMarcadas();
        if (marcas.isEmpty()) {
            aviso(QStringLiteral("No hay fichas marcadas disponibles"), QStringLiteral("Nada que exportar!"));
            return r;
        }
        for (const records::FichaMarcada &m : marcas)
            entradas.append(Entrada{QString::number(m.ficha_no), m.idficha, m.idbiblioteca});
        maximo = static_cast<int>(entradas.size());
        break;
    }
    case ModoExportacion::Lista: {
        if (p.lista.isEmpty()) {
            aviso(QStringLiteral("Es necesario especificar un rango o listado de fichas a exportar."),
                  QStringLiteral("Faltan las fichas!"));
            return r;
        }
        QString lista = p.lista, error;
        const QString expandida = ExpandeListaFichas(lista, error);
        if (!error.isEmpty()) {
            aviso(error, QStringLiteral("Error en la lista de fichas a exportar"));
            r.estado = EstadoExportacion::ErrorLista;
            return r;
        }
        if (expandida.isEmpty()) {
            aviso(QStringLiteral("La lista de fichas esta vacía"), QStringLiteral("Error en la lista de fichas"));
            return r;
        }
        porNumero(expandida);
        // At least 2, so a list of one record runs as 1 out of 2 instead of starting at its
        // maximum.
        maximo = qMax(2, static_cast<int>(entradas.size()));
        break;
    }
    case ModoExportacion::Archivo: {
        const QStringList &ids = sesion.IdFichasArchivo;
        // Reading starts at entry 1 and also stops at the end of the list. With totalIdsArchivo 5
        // and four strings, entries 1, 2 and 3 are read.
        for (qint32 k = 1; k <= p.totalIdsArchivo && k < ids.size(); ++k) {
            const long long id = vb::RedondeoBancario(vb::Val(ids[k]));
            // Brings the id into range before the cast: 3000000000 becomes -1 and so does -7, so
            // neither can wrap round to another record's id. An id of 0 stays 0 and is also
            // reported as not found.
            const qint32 idficha = id > std::numeric_limits<qint32>::max() ? -1 : static_cast<qint32>(qMax(id, -1LL));
            // Named by its id until its number is read.
            entradas.append(Entrada{QStringLiteral("idficha ") + vb::Trim(ids[k]), idficha, biblioteca});
        }
        maximo = static_cast<int>(entradas.size()) + 1;
        break;
    }
    }

    // The output: replaced only once whole, so a failed run keeps an earlier file.
    if (AlMensaje)
        AlMensaje(QStringLiteral("Generando archivo..."));
    if (AlLimpiarRegistro)
        AlLimpiarRegistro();
    m_envio.Reinicia();
    m_valor = 0;
    m_maximo = maximo;
    QSaveFile archivo(p.ruta);
    // The file cannot be written: said in the log and in a box.
    const auto fallaEscritura = [&] {
        // errorString is read at the time of the call, so this must run before archivo is used
        // again. The counts already in r are kept, but resumen stays empty, as it is filled only
        // after the commit.
        const QString motivo = TextoNoEscrito(p.ruta, archivo.errorString());
        registra(motivo + CRLF);
        descarga(true);
        aviso(motivo, QStringLiteral("Error"), Icono::Critico);
        r.estado = EstadoExportacion::NoEscrito;
        return r;
    };
    if (!archivo.open(QIODevice::WriteOnly))
        return fallaEscritura();
    const CodificacionISO codificacion = CodificacionDeRuta(p.ruta);
    registra(codificacion == CodificacionISO::Cp850
                 ? QStringLiteral("Codificación del archivo: página de códigos 850 (cabecera/09 en blanco)") + CRLF
                 : QStringLiteral("Codificación del archivo: UTF-8 (cabecera/09 \"a\")") + CRLF);
    descarga(true);

    // The records go in batches; the server reads the next batch while this one is written.
    const qsizetype paso = qMax(1, TamanoLote);
    LotesISO lotes;
    QVector<qint32> ids;
    // Gathers the usable ids of the batch that starts at inicio. It refills and returns the one
    // shared ids vector, so a second call overwrites what the first returned.
    const auto idsDesde = [&](qsizetype inicio) -> const QVector<qint32> & {
        ids.clear();
        for (qsizetype k = inicio; k < qMin(entradas.size(), inicio + paso); ++k)
            if (entradas[k].idficha >= 1)
                ids.append(entradas[k].idficha);
        return ids;
    };
    if (!entradas.isEmpty())
        lotes.Pide(idsDesde(0));
    QVector<FichaCruda> crudas;
    QVector<records::DatosFicha> fichas;
    for (qsizetype inicio = 0; inicio < entradas.size(); inicio += paso) {
        const qsizetype fin = qMin(entradas.size(), inicio + paso);
        QString errorCarga;
        // Takes the batch requested earlier and hands over the ids of the next one. With 5000
        // entries in batches of 2000, the batches start at 0, 2000 and 4000, and only the third
        // passes null.
        const bool cargadas =
            lotes.Toma(crudas, fichas, errorCarga, fin < entradas.size() ? &idsDesde(fin) : nullptr);
        // Position in the loaded batch, which has no place for entries without an id. For ids 7,
        // -1 and 9 the batch is 7 and 9, so the third entry reads position 1, not 2.
        qsizetype siguiente = 0;
        for (qsizetype k = inicio; k < fin; ++k) {
            // Gives lotes a turn at entries 0, 16, 32 and so on while this batch is being written,
            // rather than at each record.
            if ((k & 15) == 0)
                lotes.Atiende();
            Entrada &e = entradas[k];
            m_valor = static_cast<int>(k + 1);
            if (e.idficha < 1) {
                registra(noLocalizada(e, p));
                ++r.fallidas;
                descarga(false);
                continue;
            }
            const qsizetype n = siguiente++;
            // The batch comes in one of two forms: an empty crudas means the records are in
            // fichas. The same test picks the generaISO overload below, and both must agree.
            const qint32 ficha_no = crudas.isEmpty() ? fichas[n].ficha_no : crudas[n].ficha_no;
            if (p.modo == ModoExportacion::Archivo && ficha_no > 0)
                e.numero = QString::number(ficha_no);
            registra(QStringLiteral("+Procesando la ficha '") + e.numero + QStringLiteral("'") + CRLF);
            // Starts as the load error of the batch: when cargadas is false, generaISO is skipped
            // and each located record of the batch is logged as failed with that cause.
            QString error = errorCarga;
            Sustituciones sustituidos;
            if (cargadas
                && (crudas.isEmpty() ? generaISO(fichas[n], e.idbiblioteca, archivo, error, p.codigoInstitucion,
                                                 codificacion, &sustituidos)
                                     : generaISO(crudas[n], e.idbiblioteca, archivo, error, p.codigoInstitucion,
                                                 codificacion, &sustituidos))) {
                ++r.exportadas;
                registra(QStringLiteral(" -Ficha '") + e.numero + QStringLiteral("' exportada correctamente") + CRLF);
                if (sustituidos.cuenta > 0) {
                    ++r.conSustituciones;
                    registra(TextoSustituciones(e.numero, sustituidos, QStringLiteral("la página de códigos 850")));
                }
            } else {
                ++r.fallidas;
                registra(QStringLiteral(" --- error: Ficha '") + e.numero + QStringLiteral("' no se pudo exportar")
                         + CRLF + QLatin1Char('\t') + error + CRLF);
            }
            descarga(false);
        }
    }

    // QSaveFile remembers a failed write and then refuses to commit, so an earlier write error
    // shows up here at the latest. The run then ends as NoEscrito even if the log lists records as
    // exported.
    if (!core::ConfirmarGuardado(archivo))
        return fallaEscritura();
    r.resumen = QStringLiteral("Se exportaron satisfactoriamente '") + QString::number(r.exportadas)
                + QStringLiteral("' fichas");
    if (r.fallidas == 0)
        r.resumen += QLatin1Char('.');
    else
        r.resumen += QStringLiteral(",") + CRLF + QStringLiteral("mientras que '") + QString::number(r.fallidas)
                     + QStringLiteral("' fichas no pudieron ser exportadas.") + CRLF
                     + QStringLiteral("Vea registro de errores.");
    r.resumen += TextoFichasSustituidas(r.conSustituciones);
    registra(QStringLiteral("+++++++ -- Resultado de la conversión -- ++++++++") + CRLF + r.resumen);
    // Forced, so that the summary and the last progress go out even when the interval between
    // flushes has not passed.
    descarga(true);
    r.estado = EstadoExportacion::Terminada;
    return r;
}

}  // namespace q9::interchange
