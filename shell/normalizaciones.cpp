/*
 * Repairs stored data through numbered modes and adds missing columns to older tables.
 * `EjecutarModoActualizacion` runs the SQL of a mode and, where the mode has a key, stores that
 * key in the same transaction and raises the session flag after the commit. Mode 3 differs: after
 * its statement it repairs copy ids row by row, with one transaction for each copy, and stores its
 * key once all of them succeed. `ActualizarColumnasEjemplaresFichas` probes for a column and sends
 * the table change together with its keys. Progress goes through the optional callbacks of
 * `AvanceActualizacion`.
 */
#include "shell/normalizaciones.h"

#include "core/asincrona.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QCoreApplication>

namespace q9::shell {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

using q9::core::vb::CRLF;

// A number without a case gives an empty text, which `EjecutarModoActualizacion` takes as nothing
// to do. Where a mode holds several statements, a later one may depend on what an earlier one
// wrote or has not yet changed, so keep their order.
QString sentenciaModo(int modo)
{
    switch (modo) {
    // There is no condition, so every row of the table is rewritten on each run.
    case 1: return QStringLiteral("UPDATE analisis.etiquetasmarc SET tipo=analisis.actualiza_tipos(numetiqueta);");
    case 2:
        // The copy id alone does not identify a copy, since ids may be shared, so record, record
        // number and trimmed accession number must agree too. The IS NULL branch is needed because
        // `<>` against a Null is not true and would pass over task rows without a library. Copies
        // with a Null accession number match nothing here.
        return QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi ed SET idbiblioteca = e.idbiblioteca FROM "
                              "analisis.ejemplares e WHERE ed.idejemplar = e.idejemplar AND ed.idficha = e.idficha AND "
                              "ed.ficha_no=e.ficha_no AND  trim(ed.numadqui) = trim(e.no_adqui) AND (ed.idbiblioteca "
                              "<> e.idbiblioteca OR ed.idbiblioteca IS NULL)");
    case 3:
        // Does for the school what mode 2 does for the library. It is just the first part of mode
        // 3; the repair of copy ids follows in `normalizarIdEjemplar`.
        return QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi ed SET idescuela = e.idescuela FROM "
                              "analisis.ejemplares e WHERE ed.idejemplar = e.idejemplar AND ed.idficha = e.idficha AND "
                              "trim(ed.numadqui) = trim(e.no_adqui) AND ed.ficha_no = e.ficha_no AND (ed.idescuela <> "
                              "e.idescuela OR ed.idescuela IS NULL)");
    case 4:
        // The outer rows too must be untyped, non-complementary copies: a copy keeps the
        // type it has of its own.
        return QStringLiteral("UPDATE analisis.ejemplares ej SET idtipomaterial = tipo FROM (SELECT f.idtipomaterial "
                              "AS tipo, f.idficha FROM analisis.fichas f INNER JOIN analisis.ejemplares e ON f.idficha "
                              "= e.idficha WHERE e.esmatcomp = false AND (e.idtipomaterial = 0 OR e.idtipomaterial IS "
                              "NULL)) AS h WHERE ej.IdFicha = h.IdFicha AND ej.esmatcomp = false AND "
                              "(ej.idtipomaterial = 0 OR ej.idtipomaterial IS NULL)");
    case 5:
        // The last statement copies into `editorial` what the first one wrote to `etiquetasinfo`,
        // so it must come after it. The third marks numbered records that have no label 260 at
        // all; a record that has one but no filled subcampo 'b' keeps the publisher it had.
        return QStringLiteral(
            "UPDATE analisis.etiquetasmarc SET etiquetasinfo = "
            "analisis.referenciacatalogos2(contenido,idlink,tabla) WHERE  numetiqueta = 260 and "
            "subcampo='b'; \r\nUPDATE analisis.etiquetasmarc SET etiquetasinfo = contenido WHERE "
            "numetiqueta = 260 and subcampo='c'; \r\nUPDATE analisis.fichas SET editorial = '[sin "
            "editorial]' WHERE NOT EXISTS (SELECT contenido FROM analisis.etiquetasmarc WHERE idficha "
            "= fichas.idficha AND numetiqueta = 260) AND ficha_no>0; \r\nUPDATE analisis.fichas f SET "
            "editorial = etiquetasinfo FROM (SELECT idficha, etiquetasinfo FROM "
            "analisis.etiquetasmarc WHERE numetiqueta = 260 AND subcampo = 'b' AND etiquetasinfo IS "
            "NOT NULL) AS r WHERE f.idficha = r.idficha;");
    case 6:
        // Fills Nulls only; a row whose `etiquetasinfo` is an empty string is left alone.
        return QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = contenido WHERE numetiqueta=8 AND "
                              "etiquetasinfo ISNULL;");
    case 7:
        // A Null `etiquetasinfo` is not picked up, because comparing it with `<>` gives Null and
        // not true.
        return QStringLiteral("UPDATE analisis.etiquetasmarc SET etiquetasinfo = contenido WHERE idregistro IN (\r\n"
                              "SELECT idregistro FROM analisis.etiquetasmarc WHERE numetiqueta = 260 AND subcampo = "
                              "'a' AND contenido <> etiquetasinfo\r\n)");
    case 8:
        // The index words go first: the DELETE finds its records by the marker in `etiquetasinfo`,
        // which the next statement removes. In the opposite order no record would be found and the
        // word 'ENTER' would stay in the index.
        return QStringLiteral("DELETE FROM indizados.palabras WHERE idficha IN\r\n(SELECT idficha FROM "
                              "analisis.etiquetasmarc WHERE position('[<ENTER>]' in etiquetasinfo) > 0)\r\nAND palabra "
                              "= 'ENTER';\r\nUPDATE analisis.etiquetasmarc SET etiquetasinfo = "
                              "replace(etiquetasinfo,'[<ENTER>]','')\r\nWHERE position('[<ENTER>]' in etiquetasinfo) > "
                              "0; \r\nUPDATE catalogos.autoridades SET contenido = replace(contenido, '[<ENTER>]', '') "
                              "WHERE idautoridad IN \r\n(SELECT idautoridad FROM catalogos.autoridades WHERE "
                              "position('[<ENTER>]' in contenido) > 0);");
    // `translate` with an empty target drops each carriage return and each line feed on its own,
    // so a lone one goes as well. A publisher stored as "Abc", CR, LF, "^c" becomes "Abc^c".
    case 9:
        // An earlier import left the line break before "^c" at the end of the publisher.
        return QStringLiteral("UPDATE analisis.fichas SET editorial = trim(translate(editorial, chr(13) || chr(10), "
                              "'')) WHERE ")
               + CondicionEditorialConSalto + QLatin1Char(';');
    default: return {};
    }
}

// Key and session flag of modes 1, 2, 4 and 5.
QString llaveModo(int modo, bool **bandera)
{
    core::ConfiguracionSesion &c = core::config();
    *bandera = nullptr;
    // Mode 1 has a key but no session flag, so the pointer may be null even when a key is
    // returned. Mode 3 is absent because its key is stored by the caller after the second part.
    // The remaining modes record nothing.
    switch (modo) {
    case 1: return QStringLiteral("UPDATE_TIPOS");
    case 2: *bandera = &c.NormalizarIdBiblio; return QStringLiteral("NORMALIDBIBLIO");
    case 4: *bandera = &c.ActualizarMaterial; return QStringLiteral("ACTMATERIAL");
    case 5: *bandera = &c.Actualizar260; return QStringLiteral("ACT260");
    default: return {};
    }
}

void cajaError(const QString &error)
{
    // The busy cursor is taken off first, because the box waits for the user.
    dialogos().RelojOcupado(false);
    dialogos().Mensaje(QStringLiteral("Error") + CRLF + error, Botones::Aceptar, Icono::Ninguno);
}

QString numeroONulo(const core::Recordset &rs, const QString &campo)
{
    // Without the Null test an empty field would convert to 0 and be written as if it were a real
    // id.
    return rs.EsNulo(campo) ? QStringLiteral("NULL") : QString::number(rs.Campo(campo).toLongLong());
}

// Second part of mode 3: copies that share an id with another record's copy, and
// catalogued copies without a processing row of their own, get a fresh id and a
// processing row of their own under one automatic reception. True when every row and
// the reception's totals were written.
bool normalizarIdEjemplar(const AvanceActualizacion &avance)
{
    const QString usuario = core::sesion().UsuarioActual;
    // The callbacks may be unset, so each use is preceded by a test.
    if (avance.barra)
        avance.barra(0, 1000);
    long n = 0;
    QString e;
    core::Recordset seq = core::ExecuteSQLrs(
        QStringLiteral("SELECT e.last_value AS ejemplares, ed.last_value AS ejemplaresdetalle FROM "
                       "analisis.ejemplares_idejemplar_seq e, analisis.ejemplaresdetallesdpi_idejemplar_seq ed"),
        n, e);
    // Moves the copies' sequence forward when it lags behind that of the task rows. With 100
    // against 120 it is set to 121, and since the last argument is true, the next value drawn is
    // 122. A failure is reported but does not stop the repair.
    if (seq.valido() && !seq.Eof()
        && seq.Campo(QStringLiteral("ejemplares")).toLongLong()
               < seq.Campo(QStringLiteral("ejemplaresdetalle")).toLongLong()) {
        long filas = 0;
        if (!core::ExecuteSQLaction(QStringLiteral("SELECT setval('analisis.ejemplares_idejemplar_seq', (SELECT "
                                                   "last_value FROM analisis.ejemplaresdetallesdpi_idejemplar_seq)+1, "
                                                   "true);"),
                                    filas, e)) {
            dialogos().RelojOcupado(false);
            dialogos().Mensaje(QStringLiteral("Error al actualizar la secuencia"), Botones::Aceptar, Icono::Critico);
        }
    }
    seq.Close();

    // The totals 1 and 1 are placeholders, replaced at the end of the function. The reception is
    // written before the copies because each new task row carries its id, and it lies outside the
    // transactions of the single copies.
    core::Recordset rec = core::ExecuteSQLrs(
        QStringLiteral("INSERT INTO analisis.recepcionesdpi (fecharecepciondpi,numtitulos,numejemplares,notas,"
                       "idrecibidor) VALUES (")
            + core::FormatoSQL(dialogos().Ahora(), 3)
            + QStringLiteral(",1,1,'Ejemplares asignados por mecanismo automatizado de normalización de idejemplar en "
                             "tabla ejemplares',")
            + core::FormatoSQL(usuario.left(10), 2) + QStringLiteral(") RETURNING idrecepciondpi AS idrecepcion;"),
        n, e);
    // Without a reception id no task row can be written, so the repair ends here.
    if (!rec.valido() || rec.Eof()) {
        cajaError(e);
        return false;
    }
    const qint64 recepcion = rec.Campo(QStringLiteral("idrecepcion")).toLongLong();
    rec.Close();

    // The first query lists copies that share an id and whose record differs from that of the task
    // row with this id. If copies of records 7 and 9 both hold id 50 and the task row belongs to
    // 7, the copy of 9 is listed and that of 7 keeps its id. Shared ids without a task row drop
    // out, as the comparison with a Null is not true; the second query catches those that are
    // catalogued.
    const QString pasadas[2] = {
        QStringLiteral(
            "SELECT g.idejemplar, g.idficha, g.ficha_no, g.no_adqui, g.idbiblioteca, g.idescuela FROM "
            "(SELECT ej.* FROM analisis.ejemplares AS ej INNER JOIN (SELECT ejem.idejemplar,count(idejemplar) "
            "FROM analisis.ejemplares AS ejem GROUP BY ejem.idejemplar HAVING count(Ejem.IdEjemplar) > 1 "
            "ORDER BY count(ejem.idejemplar) DESC) as duplicados ON duplicados.idejemplar=ej.idejemplar ) as "
            "g LEFT JOIN analisis.ejemplaresdetallesdpi AS dpi ON g.idejemplar=dpi.idejemplar WHERE "
            "g.idficha <> dpi.idficha ORDER BY g.no_adqui"),
        // A catalogued copy whose id names no task row, or only another number's (which,
        // catalogued later, would take that id too). A copy without a number is taken only
        // when its id names no task row, as before.
        QStringLiteral("SELECT e.idejemplar, e.idficha, e.ficha_no, e.no_adqui, e.idbiblioteca, e.idescuela FROM "
                       "analisis.ejemplares e WHERE e.ficha_no > 0 AND NOT EXISTS (SELECT 1 FROM "
                       "analisis.ejemplaresdetallesdpi ed WHERE ed.idejemplar = e.idejemplar AND (e.no_adqui IS NULL "
                       "OR trim(ed.numadqui) = trim(e.no_adqui))) ORDER BY e.idtipomaterial desc")};
    long titulos = 0;
    qint64 ultimaFicha = 0;
    long ejemplaresPasada2 = 0;
    bool todas = true;
    for (int p = 0; p < 2; ++p) {
        long cuenta = 0;
        // The second query runs after the first pass has finished, so copies that already received
        // their task row there are not listed again.
        core::Recordset rs = core::ExecuteSQLrs(pasadas[p], cuenta, e);
        // A failed query spoils the overall result but does not keep the other pass from running.
        if (!rs.valido()) {
            cajaError(e);
            todas = false;
            continue;
        }
        // The substitute of 1000 keeps the bar from getting an empty range when there are no rows.
        const int maximo = rs.RecordCount() > 0 ? rs.RecordCount() : 1000;
        if (p == 1)
            ejemplaresPasada2 = rs.RecordCount();
        int valor = 0;
        if (avance.barra)
            avance.barra(0, maximo);
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 idficha = rs.Campo(QStringLiteral("idficha")).toLongLong();
            // Compares with the row before, whose record is remembered across both passes; records
            // 7, 7, 9 in a row add two.
            if (idficha != ultimaFicha)
                ++titulos;
            ultimaFicha = idficha;
            // Trimmed to match the trimmed comparison in `cambio`, and with apostrophes doubled
            // because it is placed between quotes in both statements.
            const QString adqui = core::DuplicarApostrofos(rs.Texto(QStringLiteral("no_adqui")).trimmed());
            const QString biblioteca = numeroONulo(rs, QStringLiteral("idbiblioteca"));
            const QString fecha = dialogos().Ahora().date().toString(QStringLiteral("yyyy-MM-dd"));
            const QString u = QLatin1Char('\'') + core::DuplicarApostrofos(usuario.left(10)) + QLatin1Char('\'');
            // The copy is found by its accession number trimmed on both sides and by a library
            // that may be Null; a row whose copy is no longer there gets no processing row.
            const auto cambio = [&](const QString &id) {
                // `IS NOT DISTINCT FROM` treats two Nulls as equal, where `=` would miss a copy
                // without a library.
                return QStringLiteral("UPDATE analisis.ejemplares SET idejemplar = ") + id
                       + QStringLiteral(" WHERE idejemplar = ") + numeroONulo(rs, QStringLiteral("idejemplar"))
                       + QStringLiteral(" AND trim(no_adqui) = '") + adqui
                       + QStringLiteral("' AND idbiblioteca IS NOT DISTINCT FROM ") + biblioteca + QStringLiteral("; ");
            };
            const auto alta = [&](const QString &id) {
                // The column list and the values are paired by position, so a change to one needs
                // the same change in the other. Today's date serves as both reception and
                // registration date, and the current user fills all three analyst columns.
                return QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar,numadqui,idficha,"
                                      "ficha_no,idbiblioteca,idrecepciondpi,fecharecepciondpi,fecharegistroenfichadpi,"
                                      "idanalistarecepciondpi,idanalistaasignado,idanalistaregistroenfichadpi, origen, "
                                      "tiposoldon, idescuela) VALUES (")
                       + id + QStringLiteral(",'") + adqui + QStringLiteral("',") + QString::number(idficha)
                       + QLatin1Char(',') + numeroONulo(rs, QStringLiteral("ficha_no")) + QLatin1Char(',') + biblioteca
                       + QLatin1Char(',') + QString::number(recepcion) + QStringLiteral(",'") + fecha
                       + QStringLiteral("', '") + fecha + QStringLiteral("', ") + u + QStringLiteral(", ") + u
                       + QStringLiteral(", ") + u + QStringLiteral(", 'Q9', 'X', ")
                       + numeroONulo(rs, QStringLiteral("idescuela")) + QStringLiteral("); ");
            };
            QString falla;
            {
                // Each copy has its own transaction, so a failure costs that copy alone and the
                // ones already committed stay. The block ends before the error box opens, so the
                // transaction object is gone while the user reads the message.
                core::Transaccion t(core::ConexionBD());
                long filas = 0;
                // The new id is past every copy's and task row's, drawn under the lock of copy
                // ids, which holds until the copy and its task row are committed.
                const qint64 nuevo = t.Iniciada() ? core::SiguienteIdEjemplar(core::SecuenciaIdsEjemplares, &e) : 0;
                const QString id = QString::number(nuevo);
                // Each step runs only if the one before it succeeded, and the commit is reached
                // last. The zero-row test matters because an UPDATE that matches nothing is no
                // error: without it, `alta` would create a task row for a copy that was not found.
                if (!t.Iniciada())
                    falla = t.Error();
                else if (nuevo < 1)
                    falla = e;
                else if (!core::ExecuteSQLaction(cambio(id), filas, e))
                    falla = e;
                else if (filas == 0)
                    falla = QStringLiteral("No se encontró el ejemplar ") + rs.Texto(QStringLiteral("no_adqui")).trimmed()
                            + QStringLiteral(" (idejemplar ") + numeroONulo(rs, QStringLiteral("idejemplar"))
                            + QStringLiteral("); no se le asignó un nuevo idejemplar.");
                else if (!core::ExecuteSQLaction(alta(id), filas, e))
                    falla = e;
                else if (!t.Confirmar())
                    falla = t.Error();
            }
            // One failed copy makes the function return false, so mode 3 is not recorded as done,
            // yet the loop goes on with the next row.
            if (!falla.isEmpty()) {
                todas = false;
                cajaError(falla);
            }
            if (avance.barra)
                avance.barra(++valor, maximo);
            // Lets the window repaint and the bar move during a long run.
            QCoreApplication::processEvents();
        }
        rs.Close();
        QCoreApplication::processEvents();
    }
    // Puts the counted totals in place of the placeholders written with the reception.
    long filas = 0;
    if (!core::ExecuteSQLaction(QStringLiteral("UPDATE analisis.recepcionesdpi SET numtitulos = ")
                                    + QString::number(titulos) + QStringLiteral(", numejemplares = ")
                                    + QString::number(ejemplaresPasada2) + QStringLiteral(" WHERE idrecepciondpi = ")
                                    + QString::number(recepcion),
                                filas, e)) {
        cajaError(e);
        return false;
    }
    return todas;
}

}  // namespace

QString MensajeFalloModo(int modo)
{
    switch (modo) {
    case 1: return QStringLiteral("No se actualizó el campo tipos de la tabla etiquetasmarc");
    case 2: return QStringLiteral("No se actualizó el campo 'idbiblioteca' en la tabla 'ejemplaresdetallesdpi'");
    // Covers just the first part of mode 3; the id repair shows its own messages.
    case 3: return QStringLiteral("No se normalizó el campo idescuela en la tabla ejemplaresdetallesdpi");
    case 4: return QStringLiteral("No se actualizaron los tipos de material en la tabla ejemplares");
    case 5: return QStringLiteral("No se actualizó el campo de editorial en la tabla Fichas");
    case 6: return QStringLiteral("No se actualizaron los datos fijos en etiquetasinfo");
    case 7: return QStringLiteral("No se actualizó el campo etiquetasinfo (editorial)");
    case 9: return QStringLiteral("No se quitaron los saltos de línea del campo editorial en la tabla fichas");
    default: return {};
    }
}

void EjecutarModoActualizacion(int modo, const AvanceActualizacion &avance)
{
    const QString sql = sentenciaModo(modo);
    // An unknown mode leaves before the busy cursor is switched on.
    if (sql.isEmpty())
        return;
    dialogos().RelojOcupado(true);
    auto progreso = [&](int v) {
        if (avance.barra)
            avance.barra(v, 1000);
    };
    bool *bandera = nullptr;
    const QString llave = llaveModo(modo, &bandera);
    QString e;
    bool ok = false;
    // No transaction is opened around this mode, since the repair opens one for each copy. `ok`
    // tells of the first statement alone: when the repair fails, the key and the flag stay unset,
    // but the message at the end is not shown, as the repair has already reported its errors.
    if (modo == 3) {
        ok = core::ExecuteSQLconProgreso(sql, progreso, 0, e, true);
        if (ok && normalizarIdEjemplar(avance)
            && core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("NORMALIDEJEMPLAR")))
            core::config().NormalizarIdEjemplar = true;
    } else {
        // The statements and the key that records them stand or fall together.
        core::Transaccion t(core::ConexionBD());
        ok = core::ExecuteSQLconProgreso(sql, progreso, 0, e, true);
        if (ok && !llave.isEmpty())
            ok = core::GuardarValorConfiguracion(QStringLiteral("1"), llave, &e);
        // The flag waits for the commit. Raised earlier, it could claim a normalization that the
        // database had not kept.
        if (ok) {
            ok = t.Confirmar();
            if (!ok)
                e = t.Error();
        }
        if (ok && bandera)
            *bandera = true;
    }
    // Reached after the transaction object has been destroyed, so the box does not hold the
    // transaction open. Mode 8 has no sentence in `MensajeFalloModo`, so its box carries only the
    // error text.
    if (!ok) {
        dialogos().RelojOcupado(false);
        dialogos().Mensaje(MensajeFalloModo(modo) + CRLF + e, Botones::Aceptar, Icono::Critico);
    }
    dialogos().RelojOcupado(false);
    QCoreApplication::processEvents();
}

void ActualizarColumnasEjemplaresFichas(const AvanceActualizacion &avance)
{
    // `columna` is the probe that tells whether a step was already done, so the step's own `sql`
    // must create it, or the step would be tried again on each call. `llaves` and `valores` are
    // parallel lists and need the same length.
    struct Paso {
        QString columnaTabla, columna, estatus, sql;
        QStringList llaves, valores;
    };
    const Paso pasos[] = {
        {QStringLiteral("ejemplares"),
         QStringLiteral("esmatcomp"),
         QStringLiteral("Actualizando tabla de ejemplares - tipo material"),
         QStringLiteral(
             "ALTER TABLE analisis.ejemplares ADD column esmatcomp boolean DEFAULT false;ALTER TABLE "
             "analisis.ejemplares ADD column idmatcomp integer DEFAULT NULL; ALTER TABLE analisis.ejemplares "
             "ADD column idtipomaterial integer DEFAULT NULL;ALTER TABLE analisis.ejemplares ALTER COLUMN "
             "idescuela DROP NOT NULL;"),
         {QStringLiteral("ANA_EJEMP_TPM"), QStringLiteral("ANA_ENVIODPI_AUTO")},
         {QStringLiteral("1"), QStringLiteral("0")}},
        {QStringLiteral("fichas"),
         QStringLiteral("esvisibleconsultas"),
         QStringLiteral("Actualizando tabla de fichas - visibilidad de fichas en consultas"),
         QStringLiteral("ALTER TABLE analisis.fichas ADD column esvisibleconsultas boolean DEFAULT false;"),
         {QStringLiteral("ANA_VISIBILIDAD_FICHAS")},
         {QStringLiteral("1")}},
    };
    for (const Paso &p : pasos) {
        // Makes the function repeatable: adding a column that exists is an error in PostgreSQL.
        // Only the probe is tested; the other changes of the step are taken to be there with it,
        // and the keys are not written again.
        if (core::ExisteColumna(QStringLiteral("analisis"), p.columnaTabla, p.columna))
            continue;
        const QString formato = QStringLiteral("ddddd ttttt.fff");
        const QString inicio = core::HoraConMilisegundos(formato);
        if (avance.estatus)
            avance.estatus(p.estatus);
        int valor = 1, maximo = 1000;
        if (avance.barra)
            avance.barra(valor, maximo);
        // The keys travel in the same text, one transaction on the server: the change and
        // its keys stand together or neither, each key written as the configuration store
        // writes it, under its lock.
        QString sql = p.sql;
        // For the table of copies this appends two statements, storing "1" under ANA_EJEMP_TPM and
        // "0" under ANA_ENVIODPI_AUTO.
        for (int i = 0; i < p.llaves.size(); ++i)
            sql += QStringLiteral("\r\n") + core::SentenciaGuardarValorConfiguracion(p.valores[i], p.llaves[i])
                   + QLatin1Char(';');
        QString e;
        const bool ok = core::EjecutarSQLAsincrono(
            sql,
            [&] {
                // The duration is not known in advance, so the range doubles before the bar can
                // fill. At 999 of 1000 the next tick gives 1000 of 2000, and the bar falls back to
                // half.
                if (valor + 1 >= maximo)
                    maximo *= 2;
                ++valor;
                if (avance.barra)
                    avance.barra(valor, maximo);
            },
            e);
        // The bar is filled once the call returns, on failure too.
        if (avance.barra)
            avance.barra(maximo, maximo);
        if (!ok) {
            // The server refused the change: the keys stay unwritten and the user is told why.
            dialogos().Mensaje(e, Botones::Aceptar, Icono::Critico,
                               QStringLiteral("QUIRVA9 - Actualización de estructura de datos"));
            // The steps do not depend on each other, so the next table is still tried.
            continue;
        }
        const QString fin = core::HoraConMilisegundos(formato);
        // A quick change passes without a word; the success box appears only when the elapsed
        // value is 4 or more.
        if (core::TiempoTranscurrido(fin, inicio, QStringLiteral("ss")).toInt() >= 4)
            dialogos().Mensaje(QStringLiteral("La actualización de la estructura interna de datos de QUIRVA9\r\nha "
                                              "terminado de manera satisfactoria"),
                               Botones::Aceptar, Icono::Informacion, QStringLiteral("Actualización exitosa"));
    }
}

}  // namespace q9::shell
