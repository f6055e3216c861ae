/*
 * Decides whether an accession number typed by hand can join the manual reception list.
 * AgregarNumeroManual turns away blanks and repeats, then takes a Cadena through up to three
 * stages: the collection, acquisitions and the processing tasks. Each stage returns a Paso that
 * names the next one, ends the chain or reports a failed query. The stages share the typed text,
 * the library chosen on the way and the last query error. Only the task stage appends to the list,
 * so a number has to get through the collection stage first.
 */
#include "workflow/entrada_manual.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "workflow/asignacion.h"

#include <QStringList>

namespace q9::workflow {

namespace {

using core::vb::CRLF;

using core::Icono;

QString Lineas(const QStringList &l) { return l.join(CRLF); }

void Avisar(Icono icono, const QString &titulo, const QString &texto)
{
    core::dialogos().Mensaje(texto, core::Botones::Aceptar, icono, titulo);
}

bool Preguntar(const QString &titulo, const QString &texto)
{
    return core::dialogos().Mensaje(texto, core::Botones::SiNo, Icono::Pregunta, titulo) == core::Respuesta::Si;
}

QString NoSePuede(const QString &t) { return QStringLiteral("No se puede hacer la recepción del número de adquisición '") + t + QStringLiteral("' "); }

QString EnFicha(const core::Recordset &rs)
{
    return rs.Texto(QStringLiteral("ficha_no")) + QStringLiteral("/Bib. ") + rs.Texto(QStringLiteral("idbiblioteca"));
}

// Proponer ends the chain both for a number that was added and for one that was refused; the flag
// `agregado` tells them apart. Fallo ends it with the query's text left in Cadena::error, which
// the caller then shows.
enum class Paso { Acervo, Adquisiciones, Tareas, Proponer, Fallo };

// Keeps references to the caller's text and library, so it must not outlive that call. A library
// set in Acervo is at once the caller's value and also narrows the query in Tareas.
struct Cadena {
    const QString &texto;  // as typed
    QString t;             // trimmed, as the messages show it
    int &biblioteca;
    long cuenta = 0;
    QString error;

    void FalloConsulta() const { Avisar(Icono::Critico, QStringLiteral("Error"), error); }

    // The library condition is added only once a library is chosen. The filter's %1 becomes the
    // position of the extra value: with one parameter in `p`, " AND idbiblioteca = $%1" ends as "=
    // $2" and the library is bound second. The filter is glued to the end of the text, so `sql`
    // must finish inside its WHERE clause, and callers must pass a filter because the value is
    // bound whenever a library is set.
    core::Recordset Consulta(QString sql, QVariantList p, const QString &filtroBiblioteca = {})
    {
        if (biblioteca >= 1) {
            sql += filtroBiblioteca.arg(p.size() + 1);
            p.append(biblioteca);
        }
        return core::ExecuteSQLrsParams(sql, p, cuenta, error);
    }

    // The copies already in the collection.
    Paso Acervo()
    {
        // At most two turns: the second comes only after a library of 1 or more was typed, so its
        // search is filtered by it and ends in one of the returns before the question.
        for (;;) {
            const core::Recordset rs =
                Consulta(QStringLiteral("SELECT no_adqui,ficha_no,idbiblioteca FROM analisis.ejemplares WHERE no_adqui=$1"),
                         {texto}, QStringLiteral(" AND idbiblioteca = $%1"));
            if (!rs.valido())
                return Paso::Fallo;
            // Without a library this means that no copy has the number; with one, only that this
            // library has none, which is enough to go on.
            if (rs.Eof())
                return Paso::Adquisiciones;
            const QString titulo = QStringLiteral("NumAdqui ya existente");
            if (rs.Campo(QStringLiteral("ficha_no")).toDouble() < 0) {
                Avisar(Icono::Exclamacion, titulo,
                          Lineas({NoSePuede(t),
                                  QStringLiteral("porque este ejemplar se encuentra capturado como \"No procesado\" en "
                                                 "el catálogo de \"Material en condiciones especiales\" del módulo de "
                                                 "préstamo. Elimine el ejemplar de dicho catalogo y posteriormente "
                                                 "reintente capturarlo en el módulo de Análisis."),
                                  QStringLiteral("El ejemplar se se encuentra en la ficha '") + EnFicha(rs)
                                      + QStringLiteral("'")}));
                return Paso::Proponer;
            }
            if (biblioteca >= 1) {
                Avisar(Icono::Exclamacion, titulo,
                          Lineas({NoSePuede(t), QStringLiteral("porque este ejemplar ya forma parte del Acervo de la Base de Datos,"),
                                  QStringLiteral("se encuentra en la ficha '") + EnFicha(rs) + QStringLiteral("'")}));
                return Paso::Proponer;
            }
            // A box that returns false clears the answer, so nothing left in it is taken for a
            // library. Accepting the initial 0 also declines, as 0 is below the valid range.
            QString respuesta = QStringLiteral("0");
            if (!core::dialogos().Entrada(
                Lineas({NoSePuede(t) + QStringLiteral("porque este ejemplar ya forma parte del Acervo de la Base de "
                                                      "Datos, se encuentra en la ficha '")
                            + EnFicha(rs) + QStringLiteral("'"),
                        QString(),
                        QStringLiteral("Si desea capturar el ejemplar asociado a otra biblioteca debe ingresar el número "
                                       "de dicha biblioteca en el siguiente recuadro")}),
                    QStringLiteral("Número existente"), respuesta))
                respuesta.clear();
            biblioteca = BibliotecaDeRespuesta(respuesta);
            if (biblioteca < 1)
                return Paso::Proponer;
        }
    }

    // The copy's state in acquisitions.
    Paso Adquisiciones()
    {
        // Two results come back apart: the return value says whether the query ran, `fila` whether
        // a row matched, so a failure is not taken for a number without trace. `estados` is pasted
        // into the SQL, so it must stay a fixed condition written here and not typed text.
        auto hay = [&](const QString &estados, bool &fila) {
            const core::Recordset rs = core::ExecuteSQLrsParams(
                QStringLiteral("SELECT numadqui FROM adquis.ejemplaresdetalle WHERE numadqui=$1 AND ") + estados,
                {texto}, cuenta, error);
            fila = rs.valido() && !rs.Eof();
            return rs.valido();
        };
        bool fila = false;
        if (!hay(QStringLiteral("estado<>'DPI'"), fila))
            return Paso::Fallo;
        // A number unknown to acquisitions, or whose rows are all in state 'DPI', goes on without
        // any question.
        if (!fila)
            return Paso::Tareas;
        if (!Preguntar(QStringLiteral("NumAdqui en proceso en Adquisiciones"),
                         Lineas({NoSePuede(t), QStringLiteral("porque no está marcado para su envío desde Adquisiciones. "),
                                 QString(),
                                 QStringLiteral("Deseas verificar si el ejemplar ya está 'RECIBIDO' en Adquisiciones o en "
                                                "su defecto que no exista rastro de compra, para ingresarlo directamente "
                                                "para su catalogación?")})))
            return Paso::Proponer;
        // The order of these checks settles numbers with several rows: one 'DC' or 'RC' row lets
        // the number through even if another is 'I'. State 'I' is looked at only when neither is
        // found and needs a second consent; what remains is refused.
        if (!hay(QStringLiteral("estado IN ('DC','RC')"), fila))
            return Paso::Fallo;
        if (fila)
            return Paso::Tareas;
        if (!hay(QStringLiteral("estado IN ('I')"), fila))
            return Paso::Fallo;
        if (!fila) {
            Avisar(Icono::Exclamacion, QStringLiteral("NumAdqui aún no puede ingresarse en Análisis"),
                      Lineas({QStringLiteral("El número de adquisición '") + t + QStringLiteral("' no puede ser recibido,"),
                              QStringLiteral("actualmente está en proceso de recepción en Adquisiciones. "),
                              QStringLiteral("Pida que verifiquen su estatus usando el Módulo de Adquisiciones.")}));
            return Paso::Proponer;
        }
        const bool si = Preguntar(QStringLiteral("NumAdqui Bloqueado en Adquisiciones"),
                                    Lineas({QStringLiteral("El número de adquisición '") + t
                                                + QStringLiteral("' fue marcado en Adquisiciones "),
                                            QStringLiteral("como imposible de adquirir. "), QString(),
                                            QStringLiteral("¿Deseas agregarlo como recepción manual?")}));
        return si ? Paso::Tareas : Paso::Proponer;
    }

    // The processing tasks already recorded; true when the number joins the list.
    Paso Tareas(QList<EntradaManual> &lista, bool &agregado)
    {
        // The LEFT JOIN keeps a task row whose record holds no copy with this number; `no_adqui`
        // is then null, which separates the two cases below. Rows not yet assigned or not yet
        // received do not match, so they do not stop the number from joining the list.
        const core::Recordset rs = Consulta(
            QStringLiteral("SELECT det.idejemplar, numadqui, no_adqui, idanalistaasignado FROM "
                           "analisis.ejemplaresdetallesdpi det LEFT JOIN analisis.ejemplares e ON e.idficha = det.idficha "
                           "AND e.no_adqui = det.numadqui WHERE (numadqui=$1) AND (idanalistaasignado IS NOT NULL) AND "
                           "(fecharecepciondpi IS NOT NULL)"),
            {texto}, QStringLiteral(" AND det.idbiblioteca = $%1"));
        if (!rs.valido())
            return Paso::Fallo;
        if (rs.Eof()) {
            lista.append({texto, biblioteca});
            agregado = true;
            return Paso::Proponer;
        }
        if (rs.EsNulo(QStringLiteral("no_adqui"))) {
            // Received and assigned, but its record holds no such copy: the row goes back to
            // its analyst's pending work.
            long filas = 0;
            // The assigned analyst's column is not among those emptied, so the row stays with that
            // account. The number is refused whether or not the update succeeds.
            if (!core::ExecuteSQLactionParams(
                    QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET (idficha, ficha_no, idbiblioteca, idescuela, "
                                   "idanalistaregistroenfichadpi, fecharegistroenfichadpi) = (NULL, NULL, NULL, NULL, "
                                   "NULL, NULL) WHERE idejemplar = $1"),
                    {rs.Campo(QStringLiteral("idejemplar"))}, filas, error))
                FalloConsulta();
            Avisar(Icono::Informacion, QStringLiteral("Asignación de ejemplares"),
                      QStringLiteral("El ejemplar ya está asignado a la cuenta ")
                          + rs.Texto(QStringLiteral("idanalistaasignado")));
            return Paso::Proponer;
        }
        Avisar(Icono::Informacion, QStringLiteral("Número ya recibido"),
                  QStringLiteral("El número de adquisición '") + t
                      + QStringLiteral("' que intentas asignar ya está recibido y asignado. Si deseas verificar su "
                                       "estado por favor consulta el apartado \"Control y configuración\", posteriormente "
                                       "la opción \"Asignaciones y recepciones\" "));
        return Paso::Proponer;
    }
};

}  // namespace

QChar TeclaNumAdqui(QChar tecla)
{
    const char16_t c = tecla.unicode();
    if (c <= 32 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'.' || c == u'/')
        return tecla;
    // Only a to z are raised to capitals; an accented letter or 'ñ' falls through to the null
    // result.
    if (c >= u'a' && c <= u'z')
        return QChar(static_cast<char16_t>(c - u'a' + u'A'));
    return {};
}

QString TextoNumAdqui(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        const QChar k = TeclaNumAdqui(c);
        // Control characters pass the key rule, so they are dropped here, while the blank (32)
        // stays: "ab-1", a line break and "2" become "AB-12".
        if (!k.isNull() && k.unicode() >= 32)
            r.append(k);
    }
    return r;
}

// Works on characters instead of a converted number, so leading zeros survive and long runs cannot
// overflow an integer. In "A-0199" the run starts at index 2; both nines turn to 0 and the carry
// makes the 1 a 2, giving "A-0200".
QString SiguienteNumeroAdqui(const QString &t)
{
    qsizetype inicio = t.size();
    while (inicio > 0 && t[inicio - 1] >= u'0' && t[inicio - 1] <= u'9')
        --inicio;
    if (inicio == t.size())
        return t;
    QString r = t;
    for (qsizetype i = r.size() - 1; i >= inicio; --i) {
        if (r[i] != u'9') {
            r[i] = QChar(static_cast<char16_t>(r[i].unicode() + 1));
            return r;
        }
        r[i] = u'0';
    }
    return r;  // the run overflowed: its length is kept
}

int BibliotecaDeRespuesta(const QString &respuesta)
{
    const long long v = ValorInicial(respuesta);
    // The range is tested before the cast, so 40000 gives 0 and not a truncated value.
    return v >= 1 && v <= 32767 ? static_cast<int>(v) : 0;
}

ResultadoAgregar AgregarNumeroManual(const QString &texto, QList<EntradaManual> &lista, int &idBibliotecaManual,
                                     QString &propuesta)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        core::dialogos().Beep();
        return ResultadoAgregar::Vacio;
    }
    // Both sides are trimmed, so a trailing blank does not hide a repeat. The library is not
    // compared: a number enters the list once, whatever library goes with it.
    for (const EntradaManual &e : lista) {
        if (e.numero.trimmed() == t) {
            Avisar(Icono::Informacion, QStringLiteral("Número repetido"),
                      QStringLiteral("el número de adquisición '") + t + QStringLiteral("' ya está agregado en la lista"));
            return ResultadoAgregar::Repetido;
        }
    }
    // Cleared before the chain starts, or the library typed for an earlier number would filter
    // this one's queries. The two early returns above leave the caller's value as it was.
    idBibliotecaManual = 0;
    Cadena c{texto, t, idBibliotecaManual, 0, {}};
    bool agregado = false;
    Paso p = c.Acervo();
    if (p == Paso::Adquisiciones)
        p = c.Adquisiciones();
    if (p == Paso::Tareas)
        p = c.Tareas(lista, agregado);
    if (p == Paso::Fallo) {
        c.FalloConsulta();
        return ResultadoAgregar::Fallo;
    }
    // Refused numbers get a proposal too, so typing a run can go on: after "1099", added or not,
    // the box is offered "1100".
    propuesta = SiguienteNumeroAdqui(texto);
    return agregado ? ResultadoAgregar::Agregado : ResultadoAgregar::Rechazado;
}

}  // namespace q9::workflow
