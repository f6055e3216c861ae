/*
 * Saves a catalogue record from the capture sheet, either over its stored row or as a new one,
 * together with its MARC tags. GrabarFichaenBD picks the path; both paths compute the status, turn
 * the summary fields into SQL literals, and then write the row and the tags in one transaction, so
 * neither is kept without the other. Record numbers are checked or assigned under a per-library
 * numbering lock taken inside that transaction. Session values such as the last linked id and the
 * selected record are shared with other code, so a failed save puts them back. Re-indexing,
 * logging and visibility wait for the commit.
 */
#include "records/grabar_ficha.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/estatus.h"
#include "records/grabar_etiquetas.h"
#include "records/resumen.h"
#include "records/respaldo_etiquetas.h"
#include "records/sesion_records.h"
#include "records/textos_marc.h"

#include <QRegularExpression>

#include <limits>

namespace q9::records {

namespace vb = core::vb;
using core::Botones;
using core::Icono;

namespace {

using q9::core::vb::CRLF;

// Works on the whole statement rather than on one column, so a marker disappears from whichever
// literal holds it, in upper or lower case, and the quoting around it stays. The "[sin Clasif.]"
// that Literales puts in for an empty classification is taken out here again.
QString SinMarcadores(QString sql)
{
    static const QRegularExpression marcas(
        QStringLiteral("\\[sin (clasif\\.|clasif|autor|titulo|editorial|isbn|issn)\\]"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.remove(marcas);
}

// The summary columns as literals, in the statement's order.
struct Columnas {
    // Each member is already an SQL literal made by FormatoSQL, to be joined into a statement as
    // it is; formatting one again would quote it twice.
    QString titulo, autor, clasificacion, editorial, isbn, fecha1, fecha2, lugarpub, idiomapub;
};

// The classification comes as its own argument because Modificacion may replace the record's with
// one taken from the tags. Callers pass the finished statement through SinMarcadores, which the
// marker for an empty classification relies on.
Columnas Literales(const DatosFicha &f, const QString &clasificacion)
{
    Columnas c;
    c.titulo = core::FormatoSQL(f.titulo, 2);
    c.autor = core::FormatoSQL(f.autor, 2);
    c.clasificacion = core::FormatoSQL(clasificacion.isEmpty() ? QStringLiteral("[sin Clasif.]") : clasificacion, 2);
    c.editorial = core::FormatoSQL(f.editorial, 2);
    // Cut to 50 characters before formatting; cutting the finished literal could drop its closing
    // quote.
    c.isbn = core::FormatoSQL(f.isbn.left(50), 2);
    c.fecha1 = core::FormatoSQL(f.textofecha1(), 0);
    c.fecha2 = core::FormatoSQL(f.textofecha2(), 0);
    c.lugarpub = core::FormatoSQL(f.lugarpub, 2);
    c.idiomapub = core::FormatoSQL(f.idiomapub, 2);
    return c;
}

// By the time this runs the save is committed, so a log entry that fails is only shown to the user
// and undoes nothing.
void RegistraGrabado(const DatosFicha &ficha, const QString &codigo, const QString &descripcion)
{
    QString error;
    if (registraBitacora(QStringLiteral("P"), 5, codigo, descripcion, QStringLiteral("analisis.fichas"), ficha.idficha,
                         ficha, QString(), error)
        != 0)
        core::dialogos().Mensaje(error);
}

void ActualizaVisibilidad(const DatosFicha &ficha)
{
    // Type 16 is left out because its INSERT or UPDATE already sets esvisibleconsultas to TRUE.
    if (core::config().VisibilidadFichas == QLatin1String("1") && ficha.idtipomaterial != 16) {
        long filas = 0;
        core::ActualizaEdoVisibilidadFichas(ficha.idficha, true, filas);
    }
}

// The re-index, the log entry and the visibility of a saved record, once its save is
// committed (the editor's own transaction may still hold it).
void DespuesDeGrabar(const DatosFicha &ficha, const QString &codigo, const QString &descripcion)
{
    // The lambda captures copies, not references: it may run when an outer transaction commits,
    // after this function has returned and the caller's record has changed or gone.
    core::Transaccion::AlConfirmar(core::ConexionBD(), [ficha, codigo, descripcion] {
        ReindexaFichaGrabada(ficha);
        RegistraGrabado(ficha, codigo, descripcion);
        ActualizaVisibilidad(ficha);
    });
}

// The library prompt: the library, or 0 with `mensaje` when the save ends.
qint32 PideBiblioteca(QString &mensaje)
{
    // An unknown library adds one to the count, while a cancelled dialog or a non-numeric answer
    // adds two, here and at the foot of the loop. So the third unknown library ends the prompt (1,
    // 2, 3), and so does the second cancel (1, 2, then 3).
    int intentos = 0;
    for (;;) {
        QString respuesta = QStringLiteral("1");
        const bool aceptada = core::dialogos().Entrada(
            QStringLiteral("Indique el número de biblioteca a la que se asociarán sus fichas.") + CRLF
                + QStringLiteral("En QUIRVA9 toda ficha se asocia a una biblioteca en particular"),
            QStringLiteral("Número de biblioteca para la ficha"), respuesta);
        bool numero = false;
        // A cancelled dialog skips toInt, so `numero` stays false and the cancel is handled like
        // text that is not a number.
        const qint32 lib = aceptada ? vb::Trim(respuesta).toInt(&numero) : 0;
        if (!numero) {
            if (++intentos > 2) {
                mensaje = QStringLiteral("Se canceló la operación de grabado de ficha");
                return 0;
            }
        } else {
            long n = 0;
            QString error;
            core::Recordset rs = core::ExecuteSQLrs(
                QStringLiteral("SELECT count(*) FROM catalogos.bibliotecas WHERE idbiblioteca=") + QString::number(lib),
                n, error);
            // A failed query ends the prompt at once, since asking for another number would not
            // help.
            if (!error.isEmpty()) {
                mensaje = QStringLiteral("No se pudo insertar la ficha, ocurrió el error:") + CRLF + error;
                return 0;
            }
            if (rs.valido() && !rs.Eof() && rs.Campo(0).toLongLong() != 0)
                return lib;
        }
        if (++intentos > 2) {
            mensaje = QStringLiteral("Se canceló la operación de grabado de ficha");
            return 0;
        }
        core::dialogos().Mensaje(
            QStringLiteral("El ID de la biblioteca no es válido. Verifique que sea un valor entero positivo"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error en ID Biblioteca"));
    }
}

QString TextoFichaBorrada(const DatosFicha &ficha)
{
    return QStringLiteral("La ficha [") + QString::number(ficha.ficha_no) + QStringLiteral("/")
           + QString::number(ficha.idbiblioteca)
           + QStringLiteral("] ya no existe en la base de datos; pudo borrarse desde otra estación.");
}

// Inside the save's transaction: the record still exists, and a number, library or type
// other than the stored ones is checked as a new record's number is, under the target
// library's numbering lock. False with the reason in `error`.
bool NumeroDeModificacionLibre(const DatosFicha &ficha, QString &error)
{
    // The row is read twice: first without a lock, to learn whether the numbering lock is needed,
    // then with FOR UPDATE, to decide on values that can no longer change. With 120/1 stored and
    // 120/2 incoming the state is 2, so library 2's numbering is locked before the row.
    const QString consulta = QStringLiteral("SELECT ficha_no, idbiblioteca, idtipomaterial FROM analisis.fichas "
                                            "WHERE idficha = ")
                             + QString::number(ficha.idficha);
    // 0: gone; 1: as stored; 2: moved.
    auto estado = [&](const QString &sql, int &resultado) {
        long n = 0;
        core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
        if (!error.isEmpty() || !rs.valido())
            return false;
        if (rs.Eof())
            resultado = 0;
        else
            resultado = rs.Campo(0).toInt() == ficha.ficha_no && rs.Campo(1).toInt() == ficha.idbiblioteca
                                && rs.Campo(2).toInt() == ficha.idtipomaterial
                            ? 1
                            : 2;
        return true;
    };
    auto bloquear = [&] {
        // Locks the library the record is going to, which is where its number has to be free.
        return core::BloquearNumeracion(QStringLiteral("analisis.fichas"), ficha.idbiblioteca, error);
    };
    int leido = 0;
    // The lock comes before the row's, in the order renumbering takes them.
    if (!estado(consulta, leido))
        return false;
    const bool bloqueado = leido == 2;
    if (bloqueado && !bloquear())
        return false;
    // The row lock lasts until the transaction ends, so the number, library and type compared here
    // are still the stored ones when the UPDATE runs.
    if (!estado(consulta + QStringLiteral(" FOR UPDATE"), leido))
        return false;
    if (leido == 0) {
        error = TextoFichaBorrada(ficha);
        return false;
    }
    // An unchanged position needs no check, and a number below 1 is accepted without looking for
    // duplicates.
    if (leido == 1 || ficha.ficha_no < 1)
        return true;
    // Reached without the lock only when the first read found the record unchanged and another
    // session altered the row before the second read.
    if (!bloqueado && !bloquear())
        return false;
    // Passing idficha keeps the record's own row from counting as a clash. An empty `error` after
    // a false result means the number is taken; otherwise the query itself failed and its text is
    // kept.
    if (!NumeroLibre(ficha.idbiblioteca, ficha.ficha_no, ficha.idtipomaterial, ficha.idficha, error)) {
        if (error.isEmpty())
            error = TextoNumeroOcupado(ficha.ficha_no, ficha.idbiblioteca);
        return false;
    }
    return true;
}

// Computes the status and builds the UPDATE before opening the transaction, then checks the
// number, updates the row, backs up the tags, rewrites them and commits, in that order. It may
// change ficha.clasificacion and does not restore it on failure; GrabarFichaenBD does.
bool Modificacion(DatosFicha &ficha, QString &mensaje, HojaCaptura &captura, bool analitica, bool &SinSeparar)
{
    if (ficha.idficha < 0) {
        mensaje = QStringLiteral("El idficha se perdio....");
        return false;
    }
    // Cleared first so that a save that stops early does not leave the id of an earlier backup in
    // the session.
    IdFichaTemporal() = 0;
    // Kept from before the save because the log code chosen at the end depends on the status the
    // record came with.
    const QString anterior = ficha.estatus.trimmed();
    const QString nuevo = CalculaEstatusFicha(ficha, captura);
    QString clasificacion = ficha.clasificacion;
    if (analitica) {
        // The first of the three tags that is not blank wins: with 50 blank and 82 filled, 82
        // gives the classification and 90 is never read. If all are blank, the record keeps the
        // classification it had.
        for (qint16 tag : {qint16(50), qint16(82), qint16(90)}) {
            QString t = captura.ValorEtiquetaNum(tag);
            if (!vb::Trim(t).isEmpty()) {
                clasificacion = LimpiaCodigosSubcampo(t);
                ficha.clasificacion = clasificacion;
                break;
            }
        }
    }
    const Columnas c = Literales(ficha, clasificacion);
    QString sql = QStringLiteral("UPDATE analisis.fichas SET ficha_no=") + core::FormatoSQL(ficha.ficha_no, 0)
                  + QStringLiteral(",idbiblioteca=") + core::FormatoSQL(ficha.idbiblioteca, 0)
                  + QStringLiteral(",titulo=") + c.titulo + QStringLiteral(",autor=") + c.autor
                  + QStringLiteral(",clasificacion=") + c.clasificacion + QStringLiteral(",editorial=") + c.editorial
                  + QStringLiteral(",isbn=") + c.isbn + QStringLiteral(",tipoficha='") + TipoFicha(ficha.idtipomaterial)
                  + QStringLiteral("'") + QStringLiteral(",fecha2=") + c.fecha2 + QStringLiteral(",lugarpub=")
                  + c.lugarpub + QStringLiteral(",idiomapub=") + c.idiomapub + QStringLiteral(",fecha1=") + c.fecha1
                  + QStringLiteral(",estatus='") + nuevo + QStringLiteral("', idtipomaterial=")
                  + QString::number(ficha.idtipomaterial);
    sql = SinMarcadores(sql);
    if (analitica)
        sql += QStringLiteral(" ,esvisibleconsultas=TRUE ");
    sql += QStringLiteral(" WHERE idficha=") + QString::number(ficha.idficha);

    // Writing the tags can link headings and move this value; after a rollback it would refer to a
    // link that was not kept, so `fallo` puts it back.
    const qint32 enlazadoAntes = UltimoIdEnlazado();
    // Returns false so that each failing step can undo the session values, set the message and
    // leave in a single return, before Confirmar is reached.
    auto fallo = [&](const QString &texto) {
        IdFichaTemporal() = 0;
        UltimoIdEnlazado() = enlazadoAntes;
        mensaje = texto;
        return false;
    };
    const QString critico =
        QStringLiteral("[GrabarFBD] Ocurrio un error critico que cancelo la modificacion de la ficha, ") + CRLF;
    {
        core::Transaccion t(core::ConexionBD());
        if (!t.Iniciada())
            return fallo(critico + t.Error());
        long filas = 0;
        QString error;
        if (!NumeroDeModificacionLibre(ficha, error))
            return fallo(critico + error);
        if (!core::ExecuteSQLaction(sql, filas, error))
            return fallo(critico + error);
        // An UPDATE that matches no row is not an SQL error, so the count has to be tested
        // separately.
        if (filas == 0)
            return fallo(critico + TextoFichaBorrada(ficha));
        QString respaldo;
        // Must come before EscribeEtiquetasFromCaptura, while the stored tags are still those from
        // before this save.
        IdFichaTemporal() = almacenaTagsTemporal(ficha, respaldo);
        if (!respaldo.isEmpty())
            return fallo(QStringLiteral("No se pudieron almacenar Tags temporal") + CRLF + respaldo);
        QString escrito;
        if (!EscribeEtiquetasFromCaptura(ficha, captura, escrito, SinSeparar))
            return fallo(QStringLiteral("No se pudieron actualizar las etiquetas MARC") + CRLF + escrito);
        if (!t.Confirmar())
            return fallo(QStringLiteral("No se pudieron actualizar las etiquetas MARC") + CRLF + t.Error());
    }

    QString codigo, texto;
    // The new status decides first and the previous one only after it: a record that goes from CAP
    // to PEN is logged as FNPEN, not FMOD. One that came as ISO and is now complete gives FMOD
    // with "Importar ISO", and one that was PEN gives FCAP.
    if (nuevo == QLatin1String("NEW")) {
        codigo = QStringLiteral("FNNUL");
        texto = QStringLiteral(" nueva vacia o nula, sin datos");
    } else if (nuevo == QLatin1String("PEN")) {
        codigo = QStringLiteral("FNPEN");
        texto = QStringLiteral(" nueva con etiquetas pendientes de captura");
    } else if (anterior == QLatin1String("CAP")) {
        codigo = QStringLiteral("FMOD");
        texto = QStringLiteral(" modificada normal");
    } else if (anterior == QLatin1String("ISO") || anterior == QLatin1String("QRV")
               || anterior == QLatin1String("Z39")) {
        codigo = QStringLiteral("FMOD");
        texto = QStringLiteral(" modificada despues de Importar ") + anterior;
    } else {
        codigo = QStringLiteral("FCAP");
        texto = QStringLiteral(" capturada normal");
    }
    DespuesDeGrabar(ficha, codigo,
                    QStringLiteral("[") + QString::number(ficha.ficha_no) + QStringLiteral("/")
                        + QString::number(ficha.idbiblioteca) + QStringLiteral("] Ficha ") + texto);
    mensaje.clear();
    return true;
}

// Settles the library before opening the transaction, so no numbering lock is held while a dialog
// waits for the user. Inside it, the number is fixed, the row inserted and the tags written under
// the new idficha.
bool Nueva(DatosFicha &ficha, QString &mensaje, HojaCaptura &captura, bool analitica, bool &SinSeparar)
{
    // -1 stands for no holding and is written as NULL.
    qint32 holding = -1;
    qint32 lib = 0;
    bool pedir = true;
    // An analytic record takes library and holding from the journal data in the session; when that
    // has no holding, the library is found as for any other record.
    if (analitica) {
        lib = DatosRevista().idbiblioteca;
        holding = DatosRevista().idholding;
        pedir = holding == -1;
    }
    if (pedir) {
        lib = IDBibliotecaNueva() > 0 ? IDBibliotecaNueva() : PideBiblioteca(mensaje);
        if (lib == 0)
            return false;
    }
    // A record without a type is stored as type 1, but ficha.idtipomaterial itself stays 0.
    const qint16 tipo = ficha.idtipomaterial == 0 ? qint16(1) : ficha.idtipomaterial;
    const QString calculado = CalculaEstatusFicha(ficha, captura);
    // A new row gets one of two statuses: CAP and NEW both become NEW, and any other result
    // becomes PEN.
    const QString estatus = calculado == QLatin1String("CAP") || calculado == QLatin1String("NEW")
                                ? QStringLiteral("NEW")
                                : QStringLiteral("PEN");

    // The record is filled in with its new number, id, library and status before the tags are
    // written, so a later failure must take them all back, along with the selected record.
    const DatosFicha antes = ficha;
    const qint32 seleccionadaAntes = IDFichaSeleccionada();
    const qint32 enlazadoAntes = UltimoIdEnlazado();
    auto fallo = [&](const QString &texto) {
        ficha = antes;
        IDFichaSeleccionada() = seleccionadaAntes;
        UltimoIdEnlazado() = enlazadoAntes;
        IdFichaTemporal() = 0;
        mensaje = texto;
        return false;
    };
    {
        core::Transaccion t(core::ConexionBD());
        QString error;
        if (!t.Iniciada())
            return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF + t.Error());
        // The number is read and checked under the library's numbering lock, held to the commit.
        if (!core::BloquearNumeracion(QStringLiteral("analisis.fichas"), lib, error))
            return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF + error);
        // A number of 1 or more set in the session is used only if it is free; otherwise the next
        // one after the library's highest is taken, which needs no such check because no row there
        // has a higher number.
        qint32 numero = NumFichaNueva();
        if (numero >= 1) {
            if (!NumeroLibre(lib, numero, tipo, 0, error))
                return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF
                             + (error.isEmpty() ? TextoNumeroOcupado(numero, lib) : error));
        } else {
            numero = GetSiguienteNumFicha(lib);
            if (numero < 1)
                return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF
                             + TextoSinNumerosLibres(lib));
        }
        // Only a failure matters here: the value is not used, because the INSERT takes idficha
        // from DEFAULT and reads it back through RETURNING.
        if (core::SiguienteValorSecuencia(QStringLiteral("analisis.fichas_idficha_seq"),
                                          QStringLiteral("analisis.fichas.idficha"), QStringLiteral("analisis.fichas"),
                                          &error)
            < 1)
            return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF + error);
        // The values below are joined by position, so a column added to the list needs its value
        // at the same place.
        const Columnas c = Literales(ficha, ficha.clasificacion);
        QString sql =
            QStringLiteral("INSERT INTO analisis.fichas (idholding,idficha,ficha_no,idbiblioteca,idtipomaterial,"
                           "tipoficha,estatus,titulo,autor,clasificacion,editorial,isbn,fecha1,fecha2,lugarpub,"
                           "idiomapub,fechacaptura")
            + (analitica ? QStringLiteral(",esvisibleconsultas) ") : QStringLiteral(") ")) + QStringLiteral("VALUES (")
            + (holding == -1 ? QStringLiteral("NULL") : QString::number(holding)) + QStringLiteral(", DEFAULT,")
            + QString::number(numero) + QLatin1Char(',') + QString::number(lib) + QLatin1Char(',')
            + QString::number(tipo) + QStringLiteral(",'") + TipoFicha(tipo) + QStringLiteral("','") + estatus
            + QStringLiteral("',") + c.titulo + QLatin1Char(',') + c.autor + QLatin1Char(',') + c.clasificacion
            + QLatin1Char(',') + c.editorial + QLatin1Char(',') + c.isbn + QLatin1Char(',') + c.fecha1
            + QLatin1Char(',') + c.fecha2 + QLatin1Char(',') + c.lugarpub + QLatin1Char(',') + c.idiomapub
            + QStringLiteral(",now()::timestamp(0)");
        sql = SinMarcadores(sql);
        sql += (analitica ? QStringLiteral(",TRUE) ") : QStringLiteral(") ")) + QStringLiteral("RETURNING idficha;");
        long n = 0;
        core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
        if (!error.isEmpty() || !rs.valido() || rs.Eof())
            return fallo(QStringLiteral("Error no se pudo insertar la ficha nueva") + CRLF + error);
        // Set before the tags are written, because they are stored for the record's idficha, which
        // exists only from this INSERT on.
        ficha.ficha_no = numero;
        ficha.idficha = rs.Campo(0).toInt();
        ficha.idbiblioteca = lib;
        ficha.estatus = estatus;
        IDFichaSeleccionada() = ficha.idficha;
        QString escrito;
        if (!EscribeEtiquetasFromCaptura(ficha, captura, escrito, SinSeparar))
            return fallo(QStringLiteral("No se pudo insertar la ficha") + CRLF + escrito);
        if (!t.Confirmar())
            return fallo(QStringLiteral("No se pudo insertar la ficha") + CRLF + t.Error());
    }
    const QString clave = QStringLiteral("[") + QString::number(ficha.ficha_no) + QStringLiteral("/")
                          + QString::number(ficha.idbiblioteca) + QStringLiteral("] Ficha nueva ");
    if (estatus == QLatin1String("NEW"))
        DespuesDeGrabar(ficha, QStringLiteral("FNNUL"), clave + QStringLiteral(" vacia o nula, sin datos"));
    else
        DespuesDeGrabar(ficha, QStringLiteral("FNPEN"), clave + QStringLiteral(" con etiquetas pendientes de captura"));
    mensaje.clear();
    return true;
}

}  // namespace

// True only when the query worked and found no row; on a failed query it returns false with
// `error` filled, so callers must look at `error` before reporting the number as taken. The answer
// holds for a later write only while the caller keeps the library's numbering lock.
bool NumeroLibre(qint32 lib, qint32 numero, qint16 tipo, qint32 propia, QString &error)
{
    // With SecuenciaFichas on, all types except those with letters A and R share one series and
    // `tipo` is ignored; otherwise each material type has its own, so number 120 may exist once
    // per type in the same library.
    const QString alcance = core::config().SecuenciaFichas
                                ? QStringLiteral(" AND tipoficha NOT IN ('A', 'R')")
                                : QStringLiteral(" AND idtipomaterial = ") + QString::number(tipo);
    // New records pass 0, as they have no row of their own to leave out.
    const QString excluida = propia > 0 ? QStringLiteral(" AND idficha <> ") + QString::number(propia) : QString();
    long n = 0;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT 1 FROM analisis.fichas WHERE idbiblioteca = ") + QString::number(lib)
                               + QStringLiteral(" AND ficha_no = ") + QString::number(numero) + alcance + excluida
                               + QStringLiteral(" LIMIT 1"),
                           n, error);
    return error.isEmpty() && rs.valido() && rs.Eof();
}

QString TextoNumeroOcupado(qint32 numero, qint32 lib)
{
    return QStringLiteral("El número de ficha ") + QString::number(numero)
           + QStringLiteral(" ya está ocupado en la biblioteca ") + QString::number(lib);
}

// `ficha` is both input and output: on success it carries the values saved, on failure those it
// came with. Any `modo` other than exactly "MODIFICACION" inserts a new record.
bool GrabarFichaenBD(DatosFicha &ficha, const QString &modo, QString &mensaje, long, const QString &,
                     HojaCaptura &captura)
{
    mensaje = QStringLiteral("@@@");
    // A failed save gives the record back as it came, its classification included.
    const DatosFicha entrada = ficha;
    const bool analitica = ficha.idtipomaterial == 16;
    // Runs before the save because the summary columns are read from `ficha`, which this call
    // receives together with the capture sheet.
    if (analitica)
        GrabaDatosFijosyResumen(captura, ficha, QString(), QString(), 0);
    // Starts true only for type 16; writing the tags can clear it, since PreparaEtiqueta does so
    // at a linked piece of tags 600-711.
    bool SinSeparar = analitica;
    const bool grabada = modo == QLatin1String("MODIFICACION")
                             ? Modificacion(ficha, mensaje, captura, analitica, SinSeparar)
                             : Nueva(ficha, mensaje, captura, analitica, SinSeparar);
    // This copy predates GrabaDatosFijosyResumen, so it also undoes changes that the copy inside
    // Nueva was taken too late to cover.
    if (!grabada)
        ficha = entrada;
    return grabada;
}

// Takes the highest number across all types in the library, so gaps below it are not reused. The
// result is reserved for nobody: two sessions can get the same one unless the numbering lock is
// held, as Nueva does. A failed query gives 1, like an empty library.
qint32 GetSiguienteNumFicha(qint32 idbiblioteca)
{
    long n = 0;
    QString error;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT max(ficha_no) as laficha FROM analisis.fichas WHERE idbiblioteca=")
                               + QString::number(idbiblioteca),
                           n, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return 1;
    return SiguienteNumFichaTras(rs.Campo(0));
}

// max() over no rows gives NULL, which starts the series at 1. Otherwise 41 gives 42, and -5 gives
// 1 because the result is never below 1 while numbers remain. 2147483647 gives 0, which callers
// must treat as no number left.
qint32 SiguienteNumFichaTras(const QVariant &maximo)
{
    if (!maximo.isValid() || maximo.isNull())
        return 1;
    // Added in 64 bits, since adding 1 to the highest 32-bit value would overflow before the test
    // below could see it.
    const qint64 siguiente = maximo.toLongLong() + 1;
    if (siguiente > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(qMax<qint64>(1, siguiente));
}

// NumeroLibre leaves out the letters A and R by name, so a change to these letters must be made
// there too.
QString TipoFicha(qint16 tipo)
{
    return tipo == 15 ? QStringLiteral("R") : tipo == 16 ? QStringLiteral("A") : QStringLiteral("L");
}

QString TextoSinNumerosLibres(qint32 idbiblioteca)
{
    return QStringLiteral("La biblioteca ") + QString::number(idbiblioteca)
           + QStringLiteral(" ya tiene el número de ficha más alto posible (2147483647): no quedan números libres");
}

}  // namespace q9::records
