/*
 * Finds a target record by its number and moves one copy, or a whole list of them, to it.
 * BuscaFichaDestino fills the FichaDestino that the caller then hands to ReasignaEjemplares, which
 * gathers the run and calls ReasignaEjemplar for each copy inside one outer transaction. Each move
 * updates the task row, then the copy row, and then splits by material: other material is
 * renumbered through SiguienteEjemplarDestino under a lock, while a serial copy has its issue
 * holding settled by MueveHolding. The editor's list and the EjemplarReasignado flag report a move
 * only once the outer transaction has committed.
 */
#include "copies/reasignar_ejemplar.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/holdings.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"

#include <cmath>
#include <limits>
#include <optional>

namespace q9::copies {

namespace {

using core::vb::CRLF;

// Columns of the editor's copies list that a run over all copies reads.
constexpr int ColNoAdqui = 3;
constexpr int ColBiblioteca = 5;
constexpr int ColEsComplementario = 16;

core::Conexion &cn() { return core::ConexionBD(); }

// The box's text as a record number: nothing when it is no whole number of the column's
// range (such a number finds no record).
std::optional<qint32> NumeroDeFicha(const QString &texto)
{
    QString t = texto.trimmed();
    // Commas are dropped before the conversion, so "1,234" is read as 1234.
    t.remove(QLatin1Char(','));
    const double v = core::vb::Val(t);
    // The range is tested on the double because casting a value outside qint32 is undefined in
    // C++. 12.5 fails the floor test, and 3000000000 fails the upper limit.
    if (!std::isfinite(v) || std::floor(v) != v || v < std::numeric_limits<qint32>::min()
        || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(v);
}

// Turns one row of the editor's list into the form the move works with. The number is trimmed
// here, and FilaDeNumero trims the same cell when it looks the copy up again, so the two must stay
// alike.
EjemplarReasignable FilaDeLista(const records::ListaEjemplaresEditor &lista, int fila)
{
    EjemplarReasignable e;
    e.numAdqui = lista.Texto(fila, ColNoAdqui).trimmed();
    e.idbiblioteca = static_cast<qint32>(core::vb::Val(lista.Texto(fila, ColBiblioteca).trimmed()));
    // Only "SI", in upper or lower case, marks complementary material; an empty cell or other text
    // means it is not.
    e.esComp = lista.Texto(fila, ColEsComplementario).trimmed().toUpper() == QLatin1String("SI");
    return e;
}

int FilaDeNumero(const records::ListaEjemplaresEditor &lista, const QString &numAdqui)
{
    for (int i = 0; i < lista.Filas(); ++i)
        if (lista.Texto(i, ColNoAdqui).trimmed() == numAdqui)
            return i;
    return -1;
}

// Logs the move under the record open in the editor, not under the target: record 120 of library 3
// gives "[120/3] EREA". The error text stays local, so a failed log row does not alter the result
// of a move that is already committed.
void Bitacora(const QString &numAdqui)
{
    const records::DatosFicha &f = records::FichaEdicion();
    const QString descripcion = QStringLiteral("[") + QString::number(f.ficha_no) + QStringLiteral("/")
                                + QString::number(f.idbiblioteca) + QStringLiteral("] EREA");
    QString error;
    records::registraBitacora(QStringLiteral("R"), 5, QStringLiteral("EREA"), descripcion,
                              QStringLiteral("analisis.fichas"), f.idficha, f, numAdqui, error);
}

// The serial copy's issue holding after the copy moved: it goes to the target record with
// the copy, or, while a copy outside the run still uses it, stays and the copy takes the
// target's holding of that issue.
bool MueveHolding(const EjemplarReasignable &e, qint32 idholding, const FichaDestino &destino,
                  const QList<EjemplarReasignable> &corrida, QString &error)
{
    // The two lists are filled in step because unnest pairs them by position: entry n of one
    // belongs to entry n of the other.
    QStringList numeros;
    QVariantList bibliotecas;
    for (const EjemplarReasignable &c : corrida) {
        numeros << c.numAdqui;
        bibliotecas << c.idbiblioteca;
    }
    // Counts the copies that would still need this holding after the run. If copies A, B and C
    // share it and the run moves A and B, the count is 1 because of C; if the run moves all three,
    // it is 0. The copy itself is excluded separately, so the count is right even when it is not
    // in the run.
    const auto otros =
        cn().Ejecutar(QStringLiteral("SELECT count(*) FROM analisis.ejemplares e WHERE e.idholding = $1 "
                                     "AND NOT (e.no_adqui = $2 AND e.idbiblioteca = $3) "
                                     "AND NOT EXISTS (SELECT 1 FROM unnest($4::text[], $5::integer[]) AS c(n, b) "
                                     "WHERE c.n = e.no_adqui AND c.b = e.idbiblioteca)"),
                      {idholding, e.numAdqui, e.idbiblioteca, numeros, bibliotecas});
    if (!otros.ok) {
        error = otros.mensaje;
        return false;
    }
    // With no user left outside the run, the holding row itself changes record. Later copies of
    // the run on the same holding come through here again and write the same value.
    if (otros.rs.Campo(0).toLongLong() == 0) {
        const auto r = cn().Ejecutar(QStringLiteral("UPDATE analisis.holdings SET idficha = $1 WHERE idholding = $2"),
                                     {destino.idficha, idholding});
        if (!r.ok)
            error = r.mensaje;
        return r.ok;
    }
    const auto h = cn().Ejecutar(QStringLiteral("SELECT idbiblioteca, anio, vol, num, numesp FROM analisis.holdings "
                                                "WHERE idholding = $1"),
                                 {idholding});
    if (!h.ok) {
        error = h.mensaje;
        return false;
    }
    // A holding id without a row leaves nothing to carry over; the copy keeps its id and the move
    // goes on.
    if (h.rs.Eof())
        return true;
    // A holding with no library of its own is looked up in the target under the copy's library.
    const qint32 biblioteca = h.rs.EsNulo(0) ? e.idbiblioteca : h.rs.Campo(0).toInt();
    const qint32 nuevo =
        records::VerificaeInsertaHolding(biblioteca, destino.idficha, h.rs.Texto(1), h.rs.Texto(2), h.rs.Texto(3),
                                         core::dialogos().Ahora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                         false, h.rs.Texto(4).trimmed(), &error, h.rs.EsNulo(3));
    // An id below 1 counts as failure and stops the move, so the copy is not linked to a holding
    // that was neither found nor made.
    if (nuevo < 1)
        return false;
    // Only this copy is linked to the target's holding; the copies outside the run keep the old
    // one.
    const auto r = cn().Ejecutar(
        QStringLiteral("UPDATE analisis.ejemplares SET idholding = $1 WHERE no_adqui = $2 AND idbiblioteca = $3"),
        {nuevo, e.numAdqui, e.idbiblioteca});
    if (!r.ok)
        error = r.mensaje;
    return r.ok;
}

}  // namespace

// The text is not trimmed, so "r100" is a serial's number but " R100" is not.
bool EsNumeroDeRevista(const QString &numAdqui) { return numAdqui.startsWith(QLatin1Char('R'), Qt::CaseInsensitive); }

// Compares the kind told by the number's first letter with the kind of the target. "R100" against
// a book gives the first text, "100" against a serial the second, and matching kinds give an empty
// string.
QString ErrorTipoDeMaterial(const QString &numAdqui, bool revista)
{
    const QString final =
        QStringLiteral("no es posible reasignar este número debido a que los tipos de material no coinciden.");
    const bool deRevista = EsNumeroDeRevista(numAdqui);
    if (deRevista && !revista)
        return QStringLiteral("La ficha localizada pertenece a un libro, mientras que el número de adquisición "
                              "pertenece a una revista, ")
               + final;
    if (!deRevista && revista)
        return QStringLiteral("La ficha localizada pertenece a una revista, mientras que el número de adquisición "
                              "pertenece a otro tipo de material, ")
               + final;
    return {};
}

ResultadoBusquedaDestino BuscaFichaDestino(const QString &numeroFicha, qint32 idbiblioteca, bool revista,
                                           FichaDestino &destino, QString &error)
{
    error.clear();
    // Text that is no number and a number that can be no record are told apart: "abc" ends here as
    // NoNumerico, while "12.5" passes this test and ends as NoEncontrada below, without a query.
    if (!core::vb::IsNumeric(numeroFicha))
        return ResultadoBusquedaDestino::NoNumerico;
    const auto numero = NumeroDeFicha(numeroFicha);
    if (!numero)
        return ResultadoBusquedaDestino::NoEncontrada;
    // The inner query picks the record and the outer one gathers its tag 20 texts. The LEFT JOIN
    // keeps a record that has none, and COALESCE then gives an empty isbn. Should several records
    // share the number, the order by idficha makes the lowest id the one that is read.
    const QString sql =
        QStringList{
            QStringLiteral("SELECT det.*, COALESCE(string_agg(etiquetasinfo, ', ' ORDER BY et.idregistro), '') AS "
                           "isbn FROM "),
            QStringLiteral("(SELECT titulo, autor, clasificacion, idficha, ficha_no FROM analisis.fichas "),
            QStringLiteral("WHERE ficha_no = $1 AND idbiblioteca = $2 AND tipoficha = $3) det"),
            QStringLiteral("LEFT JOIN analisis.etiquetasmarc et ON et.idficha = det.idficha AND numetiqueta = 20 "
                           "AND etiquetasinfo NOTNULL"),
            QStringLiteral("GROUP BY titulo, autor, clasificacion, det.idficha, ficha_no ORDER BY det.idficha;")}
            .join(CRLF);
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrsParams(
        sql, {*numero, idbiblioteca, revista ? QStringLiteral("R") : QStringLiteral("L")}, cuenta, error);
    // Tested before the rows, so a failed query is not reported as a record that does not exist.
    if (!error.isEmpty())
        return ResultadoBusquedaDestino::Error;
    if (!rs.valido() || rs.Eof())
        return ResultadoBusquedaDestino::NoEncontrada;
    destino.titulo = rs.Texto(QStringLiteral("titulo"));
    destino.autor = rs.Texto(QStringLiteral("autor"));
    destino.clasificacion = rs.Texto(QStringLiteral("clasificacion"));
    destino.isbn = rs.Texto(QStringLiteral("isbn"));
    destino.idficha = rs.Campo(QStringLiteral("idficha")).toInt();
    destino.ficha_no = rs.Campo(QStringLiteral("ficha_no")).toInt();
    return ResultadoBusquedaDestino::Encontrada;
}

// Reads the highest number of both kinds in one query and then picks the group that fits esComp.
// With a highest of 4 for ordinary copies and 2 for complementary ones, the result is 5 or 3.
qint32 SiguienteEjemplarDestino(qint32 idfichaDestino, qint32 idbiblioteca, bool esComp, QString &error)
{
    const auto r = cn().Ejecutar(QStringLiteral("SELECT max(ejemplar), esmatcomp FROM analisis.ejemplares "
                                                "WHERE idficha = $1 AND idbiblioteca = $2 "
                                                "GROUP BY idbiblioteca, esmatcomp ORDER BY esmatcomp ASC"),
                                 {idfichaDestino, idbiblioteca});
    if (!r.ok) {
        error = r.mensaje;
        return -1;
    }
    core::Recordset rs = r.rs;
    // A copy of no kind (esmatcomp NULL) counts in neither sequence.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.EsNulo(1) || (rs.Campo(1).toInt() != 0) != esComp)
            continue;
        // The maximum is NULL when no copy of the group has a number; the sequence then starts at
        // 1, as it does when there is no group.
        return (rs.EsNulo(0) ? 0 : rs.Campo(0).toInt()) + 1;
    }
    return 1;
}

// Each early return leaves the transaction unconfirmed, which is what keeps a half-done move from
// being stored. The caller must pass the full run in corrida, since MueveHolding decides by it.
bool ReasignaEjemplar(const EjemplarReasignable &ejemplar, const FichaDestino &destino, bool revista,
                      const QList<EjemplarReasignable> &corrida, QString &error)
{
    core::Transaccion t(cn());
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    const auto tarea = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idficha = $1, "
                                                    "ficha_no = $2 WHERE numadqui = $3 AND idbiblioteca = $4"),
                                     {destino.idficha, destino.ficha_no, ejemplar.numAdqui, ejemplar.idbiblioteca});
    // Only a failed statement stops the move here. A copy without a task row updates nothing and
    // is still moved.
    if (!tarea.ok) {
        error = tarea.mensaje;
        return false;
    }
    core::Conexion::Resultado copia;
    if (!revista) {
        // The number is taken under the target's lock: two stations never give the same one.
        if (!core::BloquearNumeracion(QStringLiteral("analisis.ejemplares"), destino.idficha, error))
            return false;
        // Read after the lock and within the same transaction, so it sees the numbers given to
        // earlier copies of the run: with a highest of 4, two copies of one kind and library take
        // 5 and 6.
        const qint32 numero = SiguienteEjemplarDestino(destino.idficha, ejemplar.idbiblioteca, ejemplar.esComp, error);
        if (numero < 0)
            return false;
        copia = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET idficha = $1, ficha_no = $2, "
                                             "ejemplar = $3 WHERE no_adqui = $4 AND idbiblioteca = $5"),
                              {destino.idficha, destino.ficha_no, numero, ejemplar.numAdqui, ejemplar.idbiblioteca});
    } else {
        // RETURNING hands back the copy's holding id from the same statement. The UPDATE does not
        // touch that column, so it is still the holding used before the move.
        copia = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET idficha = $1, ficha_no = $2 "
                                             "WHERE no_adqui = $3 AND idbiblioteca = $4 RETURNING idholding"),
                              {destino.idficha, destino.ficha_no, ejemplar.numAdqui, ejemplar.idbiblioteca});
    }
    if (!copia.ok) {
        error = copia.mensaje;
        return false;
    }
    // An UPDATE that matches no row succeeds in SQL, so a missing copy has to be caught by the row
    // count, and before the returned holding is read below.
    if (copia.filasAfectadas == 0) {
        error = QStringLiteral("El ejemplar '") + ejemplar.numAdqui + QStringLiteral("' de la biblioteca ")
                + QString::number(ejemplar.idbiblioteca) + QStringLiteral(" no existe.");
        return false;
    }
    // A serial copy with a NULL holding has nothing to carry along and is complete at this point.
    if (revista && !copia.rs.EsNulo(0) && !MueveHolding(ejemplar, copia.rs.Campo(0).toInt(), destino, corrida, error))
        return false;
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

bool ReasignaEjemplares(const EjemplarReasignable &seleccionado, bool todos, const FichaDestino &destino, bool revista,
                        QString &error)
{
    records::ListaEjemplaresEditor *lista = todos ? records::ListaEjemplaresEditorActiva() : nullptr;
    QList<EjemplarReasignable> corrida;
    if (lista) {
        for (int i = 0; i < lista->Filas(); ++i)
            corrida << FilaDeLista(*lista, i);
        // An empty list counts as success: no transaction is opened and EjemplarReasignado keeps
        // its value.
        if (corrida.isEmpty())
            return true;
    } else {
        corrida << seleccionado;
    }
    // The whole run stands or falls together: a run stopped part way (a failed statement, a
    // lost connection) would leave a copy behind whose issue holding already went with a
    // copy moved before it. Each move nests in it; the log rows follow the commit.
    core::Transaccion t(cn());
    if (!t.Iniciada()) {
        error = t.Error();
        records::EjemplarReasignado() = false;
        return false;
    }
    for (const EjemplarReasignable &actual : corrida) {
        if (!ReasignaEjemplar(actual, destino, revista, corrida, error)) {
            records::EjemplarReasignado() = false;
            return false;
        }
        // The number is captured by value because the callback runs at the commit, after this loop
        // step has ended.
        core::Transaccion::AlConfirmar(cn(), [numAdqui = actual.numAdqui] { Bitacora(numAdqui); });
    }
    if (!t.Confirmar()) {
        error = t.Error();
        records::EjemplarReasignado() = false;
        return false;
    }
    records::EjemplarReasignado() = true;
    // The moved rows leave the editor's list, in the list's order.
    if (lista)
        for (const EjemplarReasignable &movido : corrida) {
            // Each row is looked up afresh by number, because removing one shifts the rows after
            // it. A number no longer in the list is skipped.
            const int fila = FilaDeNumero(*lista, movido.numAdqui);
            if (fila >= 0)
                lista->QuitarFila(fila);
        }
    return true;
}

}  // namespace q9::copies
