/*
 * Removes the checked copies and records of a purge list from the database, one transaction per
 * row. EliminarEjemp and EliminarFichas each pass recorrer a lambda that reads the row's cells,
 * runs its SQL steps through enTransaccion and counts the row if it was purged. Before copies are
 * touched, verificarPrestamos can uncheck rows on loan or reserved, or call the run off. The
 * session's AccionDepuracion, TipoArchivoDepuracion and IdBibliotecaDepuracion steer the run, so
 * they must be set beforehand. Copies go before their records, because a record is deleted only
 * when no copy row names it, and a hidden copy still has its row.
 */
#include "maintenance/depuracion.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "maintenance/sesion_maintenance.h"

namespace q9::maintenance {

namespace {

using core::Botones;
using core::Icono;
using core::Respuesta;

const QString CRLF = QStringLiteral("\r\n");

// Run errors that stop a removal at once: a cell that is no whole number, and a transaction
// that cannot begin (the connection is gone).
constexpr qint32 ErrorTipos = 13;
constexpr qint32 ErrorConexion = 3709;

// The reason a run stops: recorrer shows both fields in a box and returns the number negated.
struct Inesperado {
    qint32 numero = 0;
    QString descripcion;
};

// A number cell: empty reads as NULL; anything but a whole number stops the run.
bool leerNumero(const FilasDepuracion &lista, int fila, int subitem, QVariant &valor, Inesperado &fallo)
{
    // " 12 " reads as 12, while "12a" or "1.5" gives error 13. A NULL is let through here because
    // a key compared with NULL in SQL matches no row, so such a row ends as SinFila rather than as
    // an error.
    const QString texto = lista.Celda(fila, subitem).trimmed();
    if (texto.isEmpty()) {
        valor = QVariant();
        return true;
    }
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    if (!ok) {
        fallo = {ErrorTipos, QStringLiteral("No coinciden los tipos")};
        return false;
    }
    valor = n;
    return true;
}

// NULL prints as empty text; without the test it would print as 0 and look like a real id in the
// log.
QString textoNumero(const QVariant &v) { return v.isValid() ? QString::number(v.toLongLong()) : QString(); }

// The mark is read at the moment of asking, so a row unchecked while a run is under way is skipped
// when its turn comes.
bool esFila(const FilasDepuracion &lista, int fila, const QString &tipo)
{
    return lista.Marcada(fila) && lista.Celda(fila, 0) == tipo;
}

int marcadas(const FilasDepuracion &lista, const QString &tipo)
{
    int n = 0;
    for (int i = 0; i < lista.Cuenta(); ++i)
        n += esFila(lista, i, tipo) ? 1 : 0;
    return n;
}

// The box of a run stopped midway; it says how many were removed before the stop.
void avisarInesperado(const Inesperado &fallo, const QString &rutina, qint32 hechos, const QString &que)
{
    core::dialogos().Mensaje(QString::number(fallo.numero) + QStringLiteral("/ ") + fallo.descripcion + CRLF + CRLF
                                 + QStringLiteral("Se borraron '") + QString::number(hechos) + QStringLiteral("' ")
                                 + que + QStringLiteral(" del acervo antes del error."),
                             Botones::Aceptar, Icono::Critico,
                             QStringLiteral("error inesperado [private function ") + rutina + QLatin1Char(']'));
}

// Runs `una` on each checked row of kind `tipo`, reporting progress. `una` counts into
// `hechos`; it returns false with `fallo` to stop the run, whose box then says how many
// `que` were removed before the stop.
qint32 recorrer(FilasDepuracion &lista, const QString &tipo, const ProgresoDepuracion &progreso, const QString &rutina,
                const QString &que, qint32 &hechos, const std::function<bool(int fila, Inesperado &fallo)> &una)
{
    // One more than the rows to do, so the bar is full only at the closing call: 3 checked rows
    // give 0/4, 1/4, 2/4, 3/4 and then 4/4. With no checked row the maximum is 1, never 0.
    const int total = marcadas(lista, tipo) + 1;
    // Counts rows visited, purged or not, and moves the bar; `hechos` counts only those that were
    // removed.
    int hecho = 0;
    if (progreso)
        progreso(0, total);
    for (int i = 0; i < lista.Cuenta(); ++i) {
        if (!esFila(lista, i, tipo))
            continue;
        Inesperado fallo;
        if (!una(i, fallo)) {
            avisarInesperado(fallo, rutina, hechos, que);
            // A stopped run returns a negative code, -13 for a bad cell or -3709 for a transaction
            // that did not begin. The rows already removed stay removed, and their number is left
            // only in `hechos`.
            return -fallo.numero;
        }
        if (progreso)
            progreso(++hecho, total);
    }
    if (progreso)
        progreso(total, total);
    return hechos;
}

// --- Copies -----------------------------------------------------------------------------

struct Copia {
    // Values as read from the row; an empty id cell is NULL and reaches the SQL as such.
    QVariant idEjemplar, idFicha, fichaNo, idBiblioteca;
    QString numAdqui;
    bool descarte = false;
};

bool leerCopia(const FilasDepuracion &lista, int fila, Copia &c, Inesperado &fallo)
{
    // The first bad cell ends the reading with its error in `fallo`, and the caller must not use
    // the half-filled copy.
    if (!leerNumero(lista, fila, celda::IdEjemplar, c.idEjemplar, fallo)
        || !leerNumero(lista, fila, celda::IdFicha, c.idFicha, fallo)
        || !leerNumero(lista, fila, celda::FichaNo, c.fichaNo, fallo)
        || !leerNumero(lista, fila, celda::IdBiblioteca, c.idBiblioteca, fallo))
        return false;
    // Only trailing spaces go. The text is compared with = in the purge's statements, so other
    // characters must stay as listed.
    QString n = lista.Celda(fila, celda::NoAdqui);
    while (n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    c.numAdqui = n;
    // What the cell says does not matter, only that it is not blank; AgregarEjemplar writes
    // "*descarte*" there.
    c.descarte = !lista.Celda(fila, celda::Descarte).trimmed().isEmpty();
    return true;
}

// The loan and reservation check, once, before the first copy. False when the user
// cancels or the check fails: nothing is purged then.
bool verificarPrestamos(FilasDepuracion &lista)
{
    // Every checked copy goes into one array parameter, so a single query covers the whole list
    // instead of one per row.
    QStringList numeros;
    for (int i = 0; i < lista.Cuenta(); ++i)
        if (esFila(lista, i, QStringLiteral("E")))
            numeros << lista.Celda(i, celda::NoAdqui).trimmed();
    long n = 0;
    QString error;
    // UNION drops equal rows, but `tipo` keeps a loan and a reservation apart: a copy with both
    // yields two rows and so two questions.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT p.no_adqui,'p' as tipo FROM prestamo.prestamos p WHERE p.no_adqui = ANY($1::text[]) "
                       "UNION SELECT r.no_adqui,'r' as tipo FROM prestamo.reservaciones r WHERE r.no_adqui = "
                       "ANY($1::text[])"),
        QVariantList{QVariant(numeros)}, n, error);
    // A failed query counts as a refusal, since going on would purge copies whose loans are
    // unknown.
    if (!error.isEmpty()) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("error al verificar en prestamos"));
        return false;
    }
    // No error and no recordset means there is nothing to ask about, so the purge may go ahead.
    if (!rs.valido())
        return true;
    const int total = rs.RecordCount();
    int i = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ++i;
        const QString numero = rs.Texto(0);
        const QString estado = rs.Texto(1) == QLatin1String("r")
                                   ? QStringLiteral("actualmente RESERVADO para préstamos")
                                   : QStringLiteral("actualmente PRESTADO");
        const Respuesta r = core::dialogos().Mensaje(
            QStringLiteral("Se ha detectado que el ejemplar '") + numero + QStringLiteral("' está ") + estado
                + QStringLiteral(" por lo que no podrá eliminarse. ") + CRLF + CRLF
                + QStringLiteral("Si presiona 'ACEPTAR' este ejemplar se quitará de la selección de borrado y se "
                                 "continuará con el borrado de los demás ejemplares. ")
                + CRLF + CRLF
                + QStringLiteral("Si presiona 'CANCELAR' se abortará la operación total del borrado de ejemplares."),
            Botones::AceptarCancelar, Icono::Pregunta,
            QStringLiteral("Ejemplar no se puede borrar. Condición especial (%1/%2)").arg(i).arg(total));
        // Cancelling stops the whole purge, but copies unchecked by earlier answers stay
        // unchecked.
        if (r != Respuesta::Aceptar)
            return false;
        MarcarItemsPorNumADQUI(lista, numero, false);
    }
    return true;
}

// The same text serves as the column list of the INSERT and of its SELECT, which keeps the two in
// step. A column added here must exist in both analisis.depurados and
// analisis.ejemplaresdetallesdpi.
const QString ColumnasArchivo = QStringLiteral(
    "idejemplar, idejemplaradqui, numadqui, idficha, ficha_no, idbiblioteca, idescuela, idfinanciamiento, "
    "idsolicitudadqui, idcotizacionadqui, idpedidoadqui, idenvioadqui, idrecepciondpi, idenviodpi, idrecepcionbib, "
    "fechasolicitudadqui, fechacotizacionadqui, fecharecepcionadqui, fechacapturanumadqui, fechaenvioadqui, "
    "fecharecepciondpi, fecharegistroenfichadpi, fechamodificacionenfichadpi, fechaenviodpi, fecharecepcionbib, "
    "idanalistarecepciondpi, idanalistaasignado, idanalistaregistroenfichadpi, idanalistaenviodpi, tiposoldon, "
    "origen");

// How a transaction ended. Purgada is committed and counted; SinFila matched no required row and
// is passed over; Fallida is a statement or commit that failed, after which the run goes on;
// Inesperada never began and stops the run.
enum class Desenlace { Purgada, SinFila, Fallida, Inesperada };

// One statement with its values, bound by position as $1, $2 and so on.
struct Paso {
    QString sql;
    QVariantList valores;
    bool debeTocarFila;  // matching no row undoes the whole transaction
};

// The steps of one copy or record, in one transaction that stands or falls whole.
Desenlace enTransaccion(const QList<Paso> &pasos, QString &error)
{
    // Each early return below leaves `t` unconfirmed, so the steps already run for this row do not
    // stay.
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        error = t.Error();
        return Desenlace::Inesperada;
    }
    for (const Paso &p : pasos) {
        long filas = 0;
        if (!core::ExecuteSQLactionParams(p.sql, p.valores, filas, error))
            return Desenlace::Fallida;
        // For the other steps zero rows is normal, for instance a copy with no detail row to
        // archive.
        if (p.debeTocarFila && filas < 1)
            return Desenlace::SinFila;
    }
    // A failed commit is reported as Fallida, not Inesperada: it costs this row only, and the next
    // one tries a transaction of its own.
    if (!t.Confirmar()) {
        error = t.Error();
        return Desenlace::Fallida;
    }
    return Desenlace::Purgada;
}

// One copy in one transaction: log row, archive row, origin mark, then hide or delete. A hide
// or delete that matches no row (a repeated list row, a stale list) undoes the rest.
Desenlace purgarCopia(const Copia &c, bool sede, bool ocultar, QString &error)
{
    // The log code follows the copy kind and the home site, not whether the copy is hidden.
    QString codigo, prefijo, sufijo;
    // The discard mark is tested first, so a discarded copy gets DEPED at the home site too.
    if (c.descarte) {
        codigo = QStringLiteral("DEPED");
        prefijo = QStringLiteral("DEP.ejemp.BorradoxDESCARTE (idEj=");
        sufijo = QStringLiteral("-D");
    } else if (sede) {
        codigo = QStringLiteral("OEI");
        prefijo = QStringLiteral("DEP.ejemp.OcultoxINV (idEj=");
        sufijo = QStringLiteral("-I");
    } else {
        codigo = QStringLiteral("DEPEI");
        prefijo = QStringLiteral("DEP.ejemp.PerdidoxINV (idEj=");
        sufijo = QStringLiteral("-I");
    }
    // With copy 12, number A7, record 3, record number 40 and library 1 at the home site, this
    // gives "DEP.ejemp.OcultoxINV (idEj=12,nAdq=A7,idf=3,fNo=40)/bib=1".
    const QString descripcion = prefijo + textoNumero(c.idEjemplar) + QStringLiteral(",nAdq=") + c.numAdqui
                                + QStringLiteral(",idf=") + textoNumero(c.idFicha) + QStringLiteral(",fNo=")
                                + textoNumero(c.fichaNo) + QStringLiteral(")/bib=") + textoNumero(c.idBiblioteca);
    // The order is fixed by the statements below: $1 copy, $2 accession number, $3 library. The
    // origin mark appends its suffix as $4.
    const QVariantList clave{c.idEjemplar, c.numAdqui, c.idBiblioteca};
    // The order matters: the archive row is copied from the detail row, so it must come before the
    // deletes, and the origin mark needs the archive row to exist. The mark keeps the first 8
    // characters of `origen` and adds the suffix, so "ABCDEFGHIJ" becomes "ABCDEFGH-I".
    QList<Paso> pasos{
        {QStringLiteral("INSERT INTO analisis.productividad VALUES (nextval('analisis.productividad_id_seq'::regclass),"
                        "current_user,current_timestamp,$1,$2,$3,$4,$5,$6,'analisis.ejemplares','B',5)"),
         {codigo, descripcion, c.fichaNo, c.idBiblioteca, c.numAdqui, c.idEjemplar},
         false},
        {QStringLiteral("INSERT INTO analisis.depurados (") + ColumnasArchivo + QStringLiteral(") SELECT ")
             + ColumnasArchivo
             + QStringLiteral(" FROM analisis.ejemplaresdetallesdpi WHERE idejemplar=$1 AND numadqui=$2 AND "
                              "idbiblioteca=$3"),
         clave, false},
        {QStringLiteral("UPDATE analisis.depurados SET origen=substr(origen,1,8) || $4::text "
                        "WHERE idejemplar=$1 AND numadqui=$2 AND idbiblioteca=$3"),
         clave + QVariantList{sufijo}, false},
    };
    // Hiding adds 16 to `accesible` and requires it to be below 16: 1 becomes 17, and a second try
    // matches no row. Without that bound a repeated row would add 16 again and be logged twice.
    if (ocultar) {
        pasos.append({QStringLiteral("UPDATE analisis.ejemplares SET accesible=accesible+16 WHERE no_adqui=$2 AND "
                                     "idbiblioteca=$3 AND idejemplar=$1 AND accesible<16"),
                      clave, true});
    } else {
        // The copy row must be there, or the log and archive rows are undone. The detail row may
        // be absent.
        pasos.append({QStringLiteral("DELETE FROM analisis.ejemplares e WHERE e.no_adqui=$2 AND e.idbiblioteca=$3 "
                                     "AND e.idejemplar=$1"),
                      clave, true});
        pasos.append({QStringLiteral("DELETE FROM analisis.ejemplaresdetallesdpi WHERE numadqui=$2 AND "
                                     "idbiblioteca=$3 AND idejemplar=$1"),
                      clave, false});
    }
    return enTransaccion(pasos, error);
}

// --- Records ----------------------------------------------------------------------------

// One record in one transaction; it counts only when the record row itself went, which it
// does only while no copy names it.
Desenlace borrarFicha(const QVariant &idFicha, const QVariant &fichaNo, qint64 idBiblioteca, QString &error)
{
    // $1 is the record and $2 the library; statements that also need the record number take it as
    // $3.
    const QVariantList ficha{idFicha, idBiblioteca};
    // What hangs from the record goes first, and detail rows are kept but detached from it. Those
    // steps run before it is known whether a copy remains; if the record's own DELETE then matches
    // nothing, its words, tags, holdings and links are all restored with the rollback.
    return enTransaccion(
        {
            {QStringLiteral("DELETE FROM indizados.palabras i WHERE i.idficha=$1 AND i.idbiblioteca=$2"), ficha, false},
            {QStringLiteral("DELETE FROM analisis.etiquetasmarc m WHERE  m.idficha=$1"), {idFicha}, false},
            {QStringLiteral("DELETE FROM analisis.holdings h WHERE h.idficha=$1 AND h.idbiblioteca=$2"), ficha, false},
            {QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idficha=NULL,ficha_no=NULL,idbiblioteca=NULL "
                            "WHERE idficha=$1 AND idbiblioteca=$2"),
             ficha, false},
            {QStringLiteral("DELETE FROM analisis.fichas f WHERE f.idficha=$1 AND f.ficha_no=$3 AND f.idbiblioteca=$2 "
                            "AND NOT EXISTS (SELECT 1 FROM analisis.ejemplares e WHERE e.idficha=f.idficha)"),
             ficha + QVariantList{fichaNo}, true},
            {QStringLiteral(
                 "INSERT INTO analisis.productividad VALUES (nextval('analisis.productividad_id_seq'::regclass),"
                 "current_user,current_timestamp,'DEPFV','DEPURACION ACERVO - borrado de Ficha Vacia',$3,$2,"
                 "NULL,$1,'analisis.fichas','B',5)"),
             ficha + QVariantList{fichaNo}, false},
        },
        error);
}

// A removal lets the window's events run once per row: a second one started from there
// returns at once.
bool g_enCurso = false;
// `libre` is set before the constructor body raises the flag, so the outer run sees true and a
// nested one false. Only the outer one lowers the flag, so a nested call that returns early does
// not open the way for a third.
struct EnCurso {
    const bool libre = !g_enCurso;
    EnCurso() { g_enCurso = true; }
    ~EnCurso()
    {
        if (libre)
            g_enCurso = false;
    }
};

// At the home site records may be deleted only when AccionDepuracion is 1; elsewhere they always
// may.
bool fichasNoPermitidas() { return EsSedeCentral() && sesionMaintenance().AccionDepuracion != 1; }

}  // namespace

void FilasDepuracionMemoria::AgregarEjemplar(qint64 idEjemplar, qint64 idFicha, const QString &noAdqui, qint64 fichaNo,
                                             qint64 idBiblioteca, bool descarte, bool marcada)
{
    // Sized by its last column, Descarte; the cells must be laid out as leerCopia reads them.
    QStringList c(celda::Descarte + 1);
    c[0] = QStringLiteral("E");
    c[celda::IdEjemplar] = QString::number(idEjemplar);
    c[celda::IdFicha] = QString::number(idFicha);
    c[celda::NoAdqui] = noAdqui;
    c[celda::FichaNo] = QString::number(fichaNo);
    c[celda::IdBiblioteca] = QString::number(idBiblioteca);
    c[celda::Descarte] = descarte ? QStringLiteral("*descarte*") : QString();
    filas.append({c, marcada, marcada});
}

void FilasDepuracionMemoria::AgregarFicha(qint64 idFicha, qint64 fichaNo, bool marcada)
{
    // Record rows are shorter than copy rows and have no library cell; EliminarFichas takes the
    // library from the session.
    QStringList c(celda::FichaNoF + 1);
    c[0] = QStringLiteral("F");
    c[celda::IdFichaF] = QString::number(idFicha);
    c[celda::FichaNoF] = QString::number(fichaNo);
    filas.append({c, marcada, marcada});
}

void FilasDepuracionMemoria::Marcar(int fila, bool marcada)
{
    Fila &f = filas[fila];
    f.marcada = marcada;
    // Unchecking also drops the bold, and checking the row again does not bring it back.
    if (!marcada)
        f.negrita = false;
}

bool EsSedeCentral()
{
    bool hay = false;
    const QString sede = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_CVEUSUARIO"), hay).trimmed();
    // A missing or blank setting means this is not the home site; otherwise a blank institution
    // key would equal a blank setting.
    return hay && !sede.isEmpty() && core::config().ClaveInstitucion.trimmed() == sede;
}

// For callers that need only the result; after a stop it is the negative code, and the count is
// not passed on.
qint32 EliminarEjemp(FilasDepuracion &lista, const ProgresoDepuracion &progreso, bool verificarEstaEnPrestamos)
{
    qint32 purgados = 0;
    return EliminarEjemp(lista, progreso, verificarEstaEnPrestamos, purgados);
}

qint32 EliminarEjemp(FilasDepuracion &lista, const ProgresoDepuracion &progreso, bool verificarEstaEnPrestamos,
                     qint32 &purgados)
{
    // Cleared before any early return, so the caller never reads a count left from an earlier run.
    purgados = 0;
    const EnCurso enCurso;
    if (!enCurso.libre)
        return 0;
    // Runs before recorrer counts the checked rows, so copies unchecked here are not in the bar's
    // maximum. A refusal returns 0, the same as a run that purged nothing.
    if (verificarEstaEnPrestamos && marcadas(lista, QStringLiteral("E")) > 0 && !verificarPrestamos(lista))
        return 0;

    const auto &s = sesionMaintenance();
    // At the home site copies are hidden, except discarded ones of a .TXT list.
    const bool sede = EsSedeCentral();
    // At the home site, action 1 with file type 2 deletes, and any other pair hides. Elsewhere
    // copies are deleted whatever the session says.
    const bool ocultar = sede && !(s.AccionDepuracion == 1 && s.TipoArchivoDepuracion == 2);
    return recorrer(lista, QStringLiteral("E"), progreso, QStringLiteral("EliminarEjemp"), QStringLiteral("ejemplares"),
                    purgados, [&](int fila, Inesperado &fallo) {
                        Copia c;
                        if (!leerCopia(lista, fila, c, fallo))
                            return false;
                        QString error;
                        switch (purgarCopia(c, sede, ocultar, error)) {
                        case Desenlace::Purgada: ++purgados; break;
                        // Nothing is shown or counted, as the row was already purged or no longer
                        // matches the list.
                        case Desenlace::SinFila: break;
                        // The box names the copy and the run goes on with the next row.
                        case Desenlace::Fallida:
                            core::dialogos().Mensaje(
                                QStringLiteral("No se elimino el ejemplar con número de adquisición ") + c.numAdqui
                                    + QStringLiteral(" debido a la siguiente razón:") + CRLF + error,
                                Botones::Aceptar, Icono::Critico);
                            break;
                        case Desenlace::Inesperada: fallo = {ErrorConexion, error}; return false;
                        }
                        return true;
                    });
}

// Tells the user why records cannot be deleted; EliminarFichas makes the same test itself but
// returns 0 without a message.
bool PermiteBorrarFichas()
{
    if (!fichasNoPermitidas())
        return true;
    core::dialogos().Mensaje(QStringLiteral("Opcion no disponible"), Botones::Aceptar, Icono::Critico,
                             QStringLiteral("Acceso no permitido"));
    return false;
}

qint32 EliminarFichas(FilasDepuracion &lista, const ProgresoDepuracion &progreso)
{
    qint32 borradas = 0;
    return EliminarFichas(lista, progreso, borradas);
}

qint32 EliminarFichas(FilasDepuracion &lista, const ProgresoDepuracion &progreso, qint32 &borradas)
{
    borradas = 0;
    const EnCurso enCurso;
    // A nested call and a forbidden one both give 0, before any row is read.
    if (!enCurso.libre || fichasNoPermitidas())
        return 0;
    const qint64 idBiblioteca = sesionMaintenance().IdBibliotecaDepuracion;
    return recorrer(lista, QStringLiteral("F"), progreso, QStringLiteral("EliminarFichas"), QStringLiteral("fichas"),
                    borradas, [&](int fila, Inesperado &fallo) {
                        QVariant idFicha, fichaNo;
                        if (!leerNumero(lista, fila, celda::IdFichaF, idFicha, fallo)
                            || !leerNumero(lista, fila, celda::FichaNoF, fichaNo, fallo))
                            return false;
                        QString error;
                        // A record whose text fails is passed over without a word, as one that
                        // kept a copy.
                        const Desenlace d = borrarFicha(idFicha, fichaNo, idBiblioteca, error);
                        // Only a transaction that could not begin stops the run; going on would
                        // fail the same way on each remaining row.
                        if (d == Desenlace::Inesperada) {
                            fallo = {ErrorConexion, error};
                            return false;
                        }
                        borradas += d == Desenlace::Purgada ? 1 : 0;
                        return true;
                    });
}

// The cell must equal `numAdqui` exactly, and a number not in the list changes nothing.
void MarcarItemsPorNumADQUI(FilasDepuracion &lista, const QString &numAdqui, bool seleccionado)
{
    for (int i = 0; i < lista.Cuenta(); ++i) {
        if (lista.Celda(i, celda::NoAdqui) == numAdqui) {
            lista.Marcar(i, seleccionado);
            return;
        }
    }
}

}  // namespace q9::maintenance
