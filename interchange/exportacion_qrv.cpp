/*
 * Exports records of one library to a file through generaQRV, chosen by a typed list or by type of
 * material. Ejecutar checks the request, builds the list of entries, loads them in batches and
 * writes them in order. Text passes through registra into a buffer, and descarga sends it on with
 * the progress. When the type searched is 0, a separate query counts the records this choice
 * leaves out, and that count reaches the log, the message box and the returned result. A record
 * that fails is counted and passed over, while a file error ends the run.
 */
#include "interchange/exportacion_qrv.h"

#include "core/archivos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "interchange/fichas_lote.h"
#include "interchange/qrv.h"
#include "interchange/seleccion_exportar.h"

#include <QSaveFile>

namespace q9::interchange {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::vb::CRLF;

namespace {

const QString Asteriscos(42, QLatin1Char('*'));

void aviso(const QString &texto, const QString &titulo, Icono icono)
{
    dialogos().Mensaje(texto, Botones::Aceptar, icono, titulo);
}

bool preguntaCualquierTipo()
{
    return dialogos().Mensaje(QStringLiteral("Has seleccionado la exportación de cualquier tipo de material,") + CRLF
                                  + QStringLiteral("esta opción puede tardar bastante tiempo de procesamiento") + CRLF
                                  + QStringLiteral("dependiendo de la cantidad de información que exista en el") + CRLF
                                  + QStringLiteral("acervo.") + CRLF + CRLF + QString(37, QLatin1Char(' '))
                                  + QStringLiteral("¿ Deseas continuar ?"),
                              Botones::SiNo, Icono::Pregunta)
           == core::Respuesta::Si;
}

// The records of the library (and school) that the list of "Cualquier tipo de material"
// leaves out: how many, and of which types with how many each.
struct FueraDeSeleccion {
    qint64 fichas = 0;
    QString detalle;  // "15 - Recursos Continuos (1), 16 - Analíticas (2)"
    QString ambito;   // "de la biblioteca", or "de la biblioteca y la escuela"
};

// Adds up, type by type, the records that a search with type 0 leaves out. ambito is set first and
// the other fields keep their defaults on a query error, so a failed count reads as 0 and adds no
// text later.
FueraDeSeleccion fueraDeCualquierTipo(qint32 idbiblioteca, qint32 idescuela)
{
    FueraDeSeleccion f;
    f.ambito = idescuela > 0 ? QStringLiteral("de la biblioteca y la escuela") : QStringLiteral("de la biblioteca");
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(SQLFichasFueraDeTipo0(idbiblioteca, 0, idescuela), cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return f;
    QStringList tipos;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Column 2 is the count, columns 0 and 1 the type and its name. A row 15, Recursos
        // Continuos, 1 and a row with a null type and 4 give fichas 5 and "15 - Recursos Continuos
        // (1), sin tipo de material (4)".
        const qint64 n = rs.Campo(2).toLongLong();
        f.fichas += n;
        tipos << (rs.Campo(0).isNull() ? QStringLiteral("sin tipo de material")
                                       : rs.Texto(0) + QStringLiteral(" - ") + rs.Texto(1))
                     + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    }
    f.detalle = tipos.join(QStringLiteral(", "));
    return f;
}

// What the result box adds for the records left out: a line of its own; empty for none.
QString textoFueraDeSeleccion(const FueraDeSeleccion &f)
{
    // The text begins with its own line break, so callers can append it to a finished sentence
    // without testing whether there is anything to add.
    if (f.fichas <= 0)
        return {};
    return CRLF + QStringLiteral("Se dejaron fuera '") + QString::number(f.fichas) + QStringLiteral("' fichas ")
           + f.ambito + QStringLiteral(" por su tipo de material") + CRLF
           + QStringLiteral("(\"Cualquier tipo de material\" no incluye: ") + f.detalle + QStringLiteral(").");
}

}  // namespace

void ExportacionQRV::registra(const QString &texto) { m_envio.Agrega(texto); }

void ExportacionQRV::descarga(bool forzar)
{
    QString texto;
    if (!m_envio.Toca(forzar, texto))
        return;
    if (!texto.isEmpty() && AlRegistro)
        AlRegistro(texto);
    // m_maximo stays 0 until the file is open, so the log flushed for a failed open sends no
    // progress.
    if (AlAvance && m_maximo > 0)
        AlAvance(m_valor, 1, m_maximo);
    if (AlRefrescar)
        AlRefrescar();
}

ResultadoExportacionQRV ExportacionQRV::Ejecutar(const ParametrosExportacionQRV &p)
{
    ResultadoExportacionQRV r;
    m_envio.Reinicia();
    m_valor = m_maximo = 0;
    if (p.idbiblioteca <= 0) {
        aviso(QStringLiteral("Debe seleccionar una biblioteca de la lista"), QStringLiteral("Falta la biblioteca"),
              Icono::Informacion);
        r.estado = EstadoExportacionQRV::FaltaBiblioteca;
        return r;
    }

    // The record list: typed, or every matching record of the library. The type is the
    // entry's id; -1 (no entry chosen) sets no type condition.
    QString lista;
    QVector<FichaExportar> deBiblioteca;  // the library's records, when no list is typed
    qint32 tipoBusqueda = 0;
    FueraDeSeleccion fuera;
    if (p.lista.trimmed().isEmpty()) {
        qint32 tipo = p.idtipomaterial;
        // The position in the type list decides, not the id alone: a positive one uses
        // idtipomaterial and asks nothing, 0 searches with type 0, and a negative one with -1. The
        // last two need the user's confirmation first.
        if (p.posicionTipo <= 0) {
            if (!preguntaCualquierTipo()) {
                r.estado = EstadoExportacionQRV::Cancelada;
                return r;
            }
            tipo = p.posicionTipo < 0 ? -1 : 0;
        }
        QString error;
        deBiblioteca = FichasDeBiblioteca(p.idbiblioteca, 0, p.idescuela, tipo, error);
        if (!error.isEmpty()) {
            aviso(error, QStringLiteral("Error"), Icono::Critico);
            r.estado = EstadoExportacionQRV::SinFichas;
            return r;
        }
        // Only type 0 leaves types out; -1 sets no type condition, so there is nothing to count.
        // fuera then stays at 0 and adds no text to the log or the boxes.
        if (tipo == 0)
            fuera = fueraDeCualquierTipo(p.idbiblioteca, p.idescuela);
        r.fueraDeSeleccion = fuera.fichas;
        if (AlRefrescar)
            AlRefrescar();
    } else {
        // With a typed list, both 0 and a negative position search with type 0, without the
        // question or the count of left-out records.
        tipoBusqueda = p.posicionTipo > 0 ? p.idtipomaterial : 0;
        QString texto = p.lista, error;
        lista = ExpandeListaFichas(texto, error);
        if (!error.isEmpty()) {
            aviso(error, QStringLiteral("Error en la lista de fichas a exportar"), Icono::Exclamacion);
            r.estado = EstadoExportacionQRV::ErrorLista;
            return r;
        }
    }
    // At most one of the two is filled, depending on the branch taken. The text on left-out
    // records explains an empty result when the library holds only types that type 0 excludes.
    if (lista.isEmpty() && deBiblioteca.isEmpty()) {
        aviso(QStringLiteral("No se encontraron fichas con los parametros seleccionados")
                  + textoFueraDeSeleccion(fuera),
              QString(), Icono::Critico);
        r.estado = EstadoExportacionQRV::SinFichas;
        return r;
    }

    // Sizes the progress bar before the look-up, from the commas of the expanded list: "3,5,9" has
    // two and gives 3.
    const int n =
        lista.isEmpty() ? static_cast<int>(deBiblioteca.size()) : static_cast<int>(lista.count(QLatin1Char(',')) + 1);
    if (AlIniciar)
        AlIniciar();
    // Checked after AlIniciar, so the caller gets FaltaArchivo with the run already announced,
    // unlike the earlier exits.
    if (p.ruta.isEmpty()) {
        aviso(QStringLiteral("Es necesario seleccionar un archivo."), QStringLiteral("Error"), Icono::Exclamacion);
        r.estado = EstadoExportacionQRV::FaltaArchivo;
        return r;
    }

    if (AlMensaje)
        AlMensaje(QStringLiteral("Generando archivo..."));
    if (AlReemplazarRegistro)
        AlReemplazarRegistro(Asteriscos + CRLF + QStringLiteral("Exportando fichas del acervo de ") + CRLF
                             + QLatin1Char('\t') + QStringLiteral("Biblioteca-> ") + p.textoBiblioteca + CRLF
                             + QLatin1Char('\t') + QStringLiteral("TipoMat----> ") + p.textoTipo + CRLF);

    // The output replaces the target only once whole, so a failed run keeps an earlier file.
    QSaveFile archivo(p.ruta);
    // Returns r with the counts reached so far; they tell which records were handled, not what was
    // kept, since the new file is dropped.
    const auto fallaEscritura = [&] {
        const QString motivo = TextoNoEscrito(p.ruta, archivo.errorString());
        registra(motivo + CRLF);
        descarga(true);
        aviso(motivo, QStringLiteral("Error"), Icono::Critico);
        r.estado = EstadoExportacionQRV::NoEscrito;
        return r;
    };
    if (!archivo.open(QIODevice::WriteOnly))
        return fallaEscritura();
    // At least 2, so that the range sent from 1 is never empty: a single record shows as 1 out of
    // 2.
    m_maximo = n > 2 ? n : 2;
    m_valor = 1;
    descarga(true);
    // A typed list: every number looked up at once, with the codes of the one-by-one look-up.
    const QVector<FichaExportar> entradas =
        lista.isEmpty() ? deBiblioteca
                        : BuscaIdsFichasExportar(lista, p.idbiblioteca, tipoBusqueda, 0, 0, p.ejemplares);

    const QString biblioteca = QString::number(p.idbiblioteca);
    QVector<qint32> ids;
    QVector<records::DatosFicha> fichas;
    // At least 1, since a step of 0 would hold the batch loop at the same entry.
    const int lote = qMax(1, TamanoLote);
    for (int inicio = 0; inicio < entradas.size(); inicio += lote) {
        const int fin = qMin(static_cast<int>(entradas.size()), inicio + lote);
        ids.clear();
        for (int k = inicio; k < fin; ++k)
            if (entradas[k].idficha >= 1)
                ids.append(entradas[k].idficha);
        QString errorCarga;
        const bool cargadas = CargaFichasLoteConEjemplares(ids, fichas, errorCarga);
        // Counts only entries with an id, in the order of ids: for 4, -2 and 8, fichas is read at
        // 0 for the first and at 1 for the third. It must also advance for a record that fails, or
        // the following entries would be paired with the wrong one.
        qsizetype siguiente = 0;
        for (int k = inicio; k < fin; ++k) {
            const FichaExportar &e = entradas[k];
            m_valor = k + 1;
            if (e.idficha < 1) {
                registra(QStringLiteral("--- La ficha '") + e.numero + QStringLiteral("' no fue localizada para la bib. '")
                         + biblioteca + QStringLiteral("', por lo que no se exportó!!!") + CRLF);
                ++r.fallidas;
                descarga(false);
                continue;
            }
            const records::DatosFicha &ficha = fichas[siguiente++];
            registra(QStringLiteral("+Procesando la ficha '") + e.numero + QStringLiteral("' de la Bib '") + biblioteca
                     + QStringLiteral("'") + CRLF);
            QString error;
            SustitucionesQRV sustituidos;
            // Two causes keep the writer from being called: the whole batch failed to load, or the
            // record at this position carries another id. Either one fills error, and the
            // condition below then stops before generaQRV.
            if (!cargadas)
                error = errorCarga;
            else if (ficha.idficha != e.idficha)  // gone since the look-up
                error = QStringLiteral("No se pudo cargar la ficha (idficha ") + QString::number(e.idficha)
                        + QLatin1Char(')');
            if (error.isEmpty() && generaQRV(ficha, p.idbiblioteca, archivo, error, &sustituidos)) {
                ++r.exportadas;
                registra(QStringLiteral(" - Ficha '") + e.numero + QStringLiteral("' exportada correctamente") + CRLF);
                if (sustituidos.cuenta > 0) {
                    ++r.conSustituciones;
                    registra(TextoSustituciones(e.numero, sustituidos, QStringLiteral("Windows-1252")));
                }
            } else {
                ++r.fallidas;
                registra(QStringLiteral(" --- error: Ficha '") + e.numero + QStringLiteral("' no se pudo exportar")
                         + CRLF + QLatin1Char('\t') + error + CRLF);
            }
            descarga(false);
            // A broken output is caught after each record, so the remaining batches are not loaded
            // for nothing.
            if (archivo.error() != QFileDevice::NoError)
                return fallaEscritura();
        }
    }

    if (!core::ConfirmarGuardado(archivo))
        return fallaEscritura();
    registra(QLatin1Char('\t') + QString::number(r.exportadas) + QStringLiteral(" ficha(s) exportadas con éxito.")
             + CRLF + QLatin1Char('\t') + QString::number(r.fallidas) + QStringLiteral(" ficha(s) no se exportaron.")
             + CRLF);
    // Above 0 only for a run with type 0 and no typed list; other runs log nothing here.
    if (fuera.fichas > 0)
        registra(QLatin1Char('\t') + QString::number(fuera.fichas) + QStringLiteral(" ficha(s) ") + fuera.ambito
                 + QStringLiteral(" se dejaron fuera por su tipo de material, que \"Cualquier tipo de material\" no "
                                  "incluye: ")
                 + fuera.detalle + QLatin1Char('.') + CRLF);
    registra(QStringLiteral("Fin de la exportación.") + CRLF + Asteriscos);
    // Forced before the result box opens, so that the log is complete while the box waits for its
    // answer.
    descarga(true);
    QString resumen = QStringLiteral("Se exportaron satisfactoriamente '") + QString::number(r.exportadas)
                      + QStringLiteral("' fichas");
    if (r.fallidas == 0)
        resumen += QLatin1Char('.');
    else
        resumen += QLatin1Char(',') + CRLF + QStringLiteral("mientras que '") + QString::number(r.fallidas)
                   + QStringLiteral("' fichas no pudieron ser exportadas.") + CRLF
                   + QStringLiteral("Vea detalles en registro de errores.");
    resumen += textoFueraDeSeleccion(fuera) + TextoFichasSustituidas(r.conSustituciones);
    // Replaced characters alone raise the icon to an exclamation; failed records are told in the
    // text and do not change it.
    aviso(resumen, QStringLiteral("Resultado de la exportación a formato QRV"),
          r.conSustituciones > 0 ? Icono::Exclamacion : Icono::Informacion);
    r.estado = EstadoExportacionQRV::Terminada;
    return r;
}

}  // namespace q9::interchange
