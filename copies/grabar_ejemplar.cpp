/*
 * Saves one copy: into an existing record, into a new shell record, or over its stored values,
 * with or without a new accession number. The Verifica functions open the transaction, lock the
 * numbers, check them where needed, and call InsertaEjemplar or ActualizaEjemplar, whose own
 * transactions nest inside. FichaEdicion and EstadoEjemplar are shared: an insert reads the
 * record's ids from the first and leaves them, with the copy's id, in the second. A copy needs an
 * existing task row for its number. Log rows and list refreshes are handed to AlConfirmar, to run
 * after the commit.
 */
#include "copies/grabar_ejemplar.h"

#include "copies/modelo_ejemplares.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "records/bitacora_ficha.h"
#include "records/carga.h"
#include "records/holdings.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"

#include <algorithm>
#include <optional>

namespace q9::copies {

namespace {

using core::Botones;
using core::Icono;
using core::vb::CRLF;
using records::FichaEdicion;

// Only the log rows take the table name from here; the SQL statements spell it out themselves, so
// a change here does not redirect them.
const QString TablaEjemplares = QStringLiteral("analisis.ejemplares");
// The lock space of accession numbers: one save of a number at a time, on every station.
const QString EspacioNumAdqui = QStringLiteral("analisis.ejemplaresdetallesdpi.numadqui");
// Shared by the tests that find no usable task row: no free row, no row with the id, or a row that
// got a record in the meantime.
const QString TextoNoAsignado = QStringLiteral(
    "Error el ejemplar que se quiere insertar no estaba asignado, TODO EJEMPLAR DEBERIA ESTAR REGISTRADO PREVIAMENTE");
const QString TextoFalloEjemplar = QStringLiteral("No se pudo actualizar el ejemplar, porque ocurrió un error:");

core::Conexion &cn() { return core::ConexionBD(); }

// Offers only the accept button, so no caller gets an answer to act on.
void Caja(const QString &texto, Icono icono, const QString &titulo)
{
    core::dialogos().Mensaje(texto, Botones::Aceptar, icono, titulo);
}

QString Ahora(const char *formato)
{
    return core::dialogos().Ahora().toString(QString::fromLatin1(formato));
}

QString Login() { return core::sesion().UsuarioActual; }

// Only the exact text "1" switches the material type columns on; any other setting leaves them out
// of the statements.
bool ConTipoMaterial() { return core::config().EjemplaresConTipoMaterial == QLatin1String("1"); }

// The whole text must be a number: " 12 " gives 12, while "12a" or an empty field gives an invalid
// QVariant, so a blank is not stored as a 0.
QVariant Entero(const QString &texto)
{
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// A missing choice becomes 0, which is then written or compared as an ordinary id.
qint32 Id(const std::optional<qint32> &id) { return id.value_or(0); }

// What the loans module says of a number: nothing when the query failed or gave no row.
struct EstatusPrestamo {
    // False when the query failed; `error` then has the server's message.
    bool consultado = false;
    // True only after a query that worked and gave a row, so a caller that just needs a status can
    // test this field alone.
    bool fila = false;
    // The row came with a NULL status. `texto` is empty then, so this field must be tested before
    // the text is given a meaning.
    bool nulo = false;
    QString texto;
    QString error;
};

EstatusPrestamo Prestamos(const QString &num, qint32 idbiblioteca)
{
    EstatusPrestamo e;
    const auto r = cn().Ejecutar(QStringLiteral("SELECT prestamo.checa_ejemplar2($1, $2)"), {num, idbiblioteca});
    e.consultado = r.ok;
    e.error = r.mensaje;
    if (!r.ok || r.rs.Eof())
        return e;
    e.fila = true;
    e.nulo = r.rs.EsNulo(0);
    e.texto = e.nulo ? QString() : r.rs.Texto(0);
    return e;
}

// Takes the numbers' locks in one order, so two saves never wait on each other.
bool BloquearNumeros(QStringList numeros, QString &error)
{
    // The list is a parameter by value, so sorting leaves the caller's order alone. One station
    // changing B2 to A1 and another changing A1 to B2 both ask for A1 first; in typed order each
    // could hold the number the other waits for.
    numeros.removeDuplicates();
    std::sort(numeros.begin(), numeros.end());
    // A failure may leave some of the numbers locked; callers return without confirming, and their
    // transaction ends with those locks.
    for (const QString &n : numeros)
        if (!core::BloquearNumeracion(EspacioNumAdqui, n, error))
            return false;
    return true;
}

// Record 57 of library 3 reads "57/3"; the log descriptions begin with this text.
QString FichaBiblioteca(const records::DatosFicha &f)
{
    return QString::number(f.ficha_no) + QStringLiteral("/") + QString::number(f.idbiblioteca);
}

void Bitacora(const QString &operacion, const QString &descripcion, const QString &numAdqui)
{
    // Takes the record as it stands when the log row is written, which for the calls in
    // AlConfirmar is after the commit.
    const records::DatosFicha &f = FichaEdicion();
    QString error;
    if (records::registraBitacora(QStringLiteral("P"), 5, operacion, descripcion, TablaEjemplares, f.idficha, f,
                                  numAdqui, error)
        != 0)
        core::dialogos().Mensaje(error);
}

void ActualizaVisibilidad(qint32 idficha)
{
    if (core::config().VisibilidadFichas != QLatin1String("1"))
        return;
    // Needed by the call's signature; the number of rows it brings back is not used.
    long filas = 0;
    core::ActualizaEdoVisibilidadFichas(idficha, true, filas);
}

// The home site's digital library learns the record of its electronic copy "E<n>".
void LigaBibliotecaDigital(const QString &numAdqui, qint32 idficha)
{
    bool hay = false;
    const QString prefijo = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_PREFIJO_RED"), hay);
    // Without the prefix setting, or on a server that is not the home site's, nothing is linked.
    if (!hay || !shell::EsServidorSede(shell::sesionShell().IPServidor, prefijo))
        return;
    // Either case of the letter is accepted. "E125" goes on with 125; "EA1" has no whole number
    // after the letter and stops at the conversion below.
    if (!numAdqui.startsWith(QLatin1Char('E'), Qt::CaseInsensitive))
        return;
    bool ok = false;
    const qlonglong numero = numAdqui.mid(1).toLongLong(&ok);
    if (!ok)
        return;
    const auto r = cn().Ejecutar(
        QStringLiteral("UPDATE analisis.elibrary_manifestations SET ficha_id = $1 WHERE no_adqui = $2"),
        {idficha, numero});
    // Only shown: the copy is already committed and stays, whether or not the link was written.
    if (!r.ok)
        core::dialogos().Mensaje(QStringLiteral("No se actualizo la información de Vantrel debido a lo siguiente: ")
                                 + CRLF + r.mensaje);
}

// The record's copies again, and the editor's list refilled from them.
void RecargaEjemplares(bool asincrona)
{
    // Loads into FichaEdicion itself, the record from which RellenaListaEditor then fills the
    // list.
    records::DatosFicha &f = FichaEdicion();
    QString error;
    if (asincrona)
        records::CargaEjemplaresFichaAsync(f.idficha, f, error);
    else
        records::CargaEjemplaresFicha(f.idficha, f, error);
}

void RellenaListaEditor()
{
    // Without an active editor list there is nothing to refill, and the call does nothing.
    if (records::ListaEjemplaresEditor *lista = records::ListaEjemplaresEditorActiva())
        lista->RellenarDesdeFicha(FichaEdicion());
}

// An insert stores the note just trimmed; the update of a copy under the same number passes it
// through NotaNumeroParaGrabar instead.
QString NotaDeInsercion(const ValoresEjemplar &v) { return v.revnota.trimmed(); }

// The columns and values of the frame in use: a book copy's number, volume and tome, or a
// serial copy's issue and `nota` as it is to be stored.
void ColumnasDelMarco(const ValoresEjemplar &v, const QString &nota, QStringList &columnas, QVariantList &valores)
{
    // Appends to both lists at matching positions, which lets INSERT and UPDATE share it. The
    // other frame's columns are not named, so an update leaves them as they are.
    if (v.esLibro) {
        columnas << QStringLiteral("ejemplar") << QStringLiteral("volumen") << QStringLiteral("tomo");
        valores << Entero(v.ejemplar) << v.volumen.trimmed() << Entero(v.tomo);
        return;
    }
    columnas << QStringLiteral("revanio") << QStringLiteral("revvol") << QStringLiteral("revnum")
             << QStringLiteral("revejemplar") << QStringLiteral("revnumespecial") << QStringLiteral("revnotaejemplar");
    valores << Entero(v.revanio) << Entero(v.revvol) << Entero(v.revnum) << Entero(v.revejemplar) << v.revnumespecial
            << nota;
}

// The columns and values of the material type, when copies carry it.
void ColumnasMaterial(const ValoresEjemplar &v, QStringList &columnas, QVariantList &valores)
{
    if (!ConTipoMaterial())
        return;
    columnas << QStringLiteral("esmatcomp") << QStringLiteral("idmatcomp") << QStringLiteral("idtipomaterial");
    const QVariant tipo = v.idtipomaterial ? QVariant(*v.idtipomaterial) : QVariant();
    // The type goes to one of two columns and the other is emptied. With type 7, a complementary
    // copy gives true, 7, NULL and any other gives false, NULL, 7, so changing the kind leaves no
    // old value behind.
    valores << v.complementario << (v.complementario ? tipo : QVariant()) << (v.complementario ? QVariant() : tipo);
}

// Starting at 1 with 3 values it gives "$1,$2,$3".
QString Marcadores(int desde, int cuantos)
{
    QStringList m;
    for (int i = 0; i < cuantos; ++i)
        m << QStringLiteral("$%1").arg(desde + i);
    return m.join(QLatin1Char(','));
}

// The shell's values from the acquisitions title of the copy.
struct TituloAdquisicion {
    // The texts set here are what the shell record shows when no acquisitions title is found.
    QString titulo = QStringLiteral("[Pendiente de Captura]");
    QString autor;
    QString editorial = QStringLiteral("[Pendiente de Captura]");
    QVariant isbn = QStringLiteral("[Pendiente]");
    // Stays invalid unless a plausible year is read, so the shell record gets no year rather than
    // a 0.
    QVariant anio;
};

TituloAdquisicion LeerTituloAdquisicion(const QString &numAdqui)
{
    TituloAdquisicion t;
    if (numAdqui.isEmpty())
        return t;
    // Leads from the accession number to its task row, from there to the acquisitions copy, and on
    // to the title item. The text is used twice in the UNION below, but both uses share $1, so the
    // number is bound once.
    const QString item = QStringLiteral(
        "(SELECT e.iditem FROM adquis.ejemplaresdetalle e INNER JOIN (SELECT idejemplaradqui FROM "
        "analisis.ejemplaresdetallesdpi WHERE idejemplaradqui IS NOT NULL AND numadqui = $1) as dpi ON e.idejemplar = "
        "dpi.idejemplaradqui)");
    const auto r = cn().Ejecutar(
        QStringLiteral("SELECT l.titulo,l.autor,l.editorial,l.isbn,l.edicion as fecha1 FROM adquis.listadotitulos l "
                       "WHERE l.iditem IN ")
            + item
            + QStringLiteral(" UNION SELECT d.titulo,d.autor,d.editorial,d.isbn,d.edicion as fecha1 FROM "
                             "adquis.titulosdonaciones d WHERE d.iditem IN ")
            + item,
        {numAdqui});
    // A failed query and a missing title both return the placeholders. Of several rows only the
    // first is read.
    if (!r.ok || r.rs.Eof())
        return t;
    auto texto = [&](int i) { return r.rs.EsNulo(i) ? QString() : r.rs.Texto(i); };
    if (!texto(0).isEmpty())
        t.titulo = texto(0);
    if (!texto(1).isEmpty())
        t.autor = texto(1);
    if (!texto(2).isEmpty())
        t.editorial = texto(2);
    // Differs from the title and publisher: when a row is found but its ISBN is empty, the
    // placeholder is replaced by no value.
    t.isbn = texto(3).isEmpty() ? QVariant() : QVariant(texto(3));
    bool ok = false;
    const int anio = texto(4).trimmed().toInt(&ok);
    // A text that is not a whole number, such as "2a ed.", leaves the year unset, and so does 1500
    // or anything below it.
    if (ok && anio > 1500)
        t.anio = anio;
    return t;
}

// The steps that follow the commit of an added copy.
void TrasInsertar(const QString &numAdqui, qint32 idficha)
{
    const records::DatosFicha &f = FichaEdicion();
    Bitacora(QStringLiteral("ECAP"),
             QStringLiteral("[") + FichaBiblioteca(f) + QStringLiteral(",(") + numAdqui
                 + QStringLiteral(")] Ejemplar capturado en ficha"),
             numAdqui);
    LigaBibliotecaDigital(numAdqui, idficha);
    ActualizaVisibilidad(idficha);
    // Must come before the list is refilled, since the list is built from the copies held in
    // FichaEdicion.
    RecargaEjemplares(false);
    // In mode 6 the user is told that a blank record comes next, and the editor's list is not
    // refilled.
    if (records::ModoOperacion() == 6)
        Caja(QStringLiteral("El ejemplar '") + numAdqui + QStringLiteral("' se ha insertado exitosamente ") + CRLF
                 + QStringLiteral("ahora se mostrará la ficha en blanco para ingresar sus datos"),
             Icono::Informacion, QStringLiteral("Ejemplar agregado"));
    else
        RellenaListaEditor();
}

QString ErrorNoPrevisto(const QString &sqlstate, const QString &texto)
{
    return QStringLiteral("Ocurrió un error no previsto: ") + sqlstate + QStringLiteral(", ") + texto;
}

}  // namespace

// With `desdeActualizacion` the caller has already put the new task row's id in `estado` and
// writes its own log row, so the search for a free row and the steps of TrasInsertar are skipped.
bool InsertaEjemplar(const QString &numAdqui, QString &cadError, bool desdeActualizacion, const ValoresEjemplar &v,
                     EstadoEjemplar &estado)
{
    const QString num = numAdqui.trimmed();
    // These ids stay changed if the insert fails later; VerificayActualizaEjemplarExistente
    // therefore puts back its own copy of the state.
    estado.IdFichaActual = FichaEdicion().idficha;
    estado.FichaNoActual = FichaEdicion().ficha_no;
    const qint32 idbiblioteca = Id(v.idbiblioteca);
    core::Transaccion t(cn());
    if (!t.Iniciada()) {
        cadError = t.Error();
        return false;
    }
    // The issue first: its question is the only wait on the user.
    QVariant idholding;
    if (!v.esLibro) {
        QString error;
        const QString numesp = v.revnumespecial ? NotaNumeroParaGrabar(v.revnota) : QString();
        const qint32 h = records::VerificaeInsertaHolding(idbiblioteca, estado.IdFichaActual, v.revanio, v.revvol,
                                                          v.revnum, Ahora("yyyy-MM-dd hh:mm:ss"), true, numesp, &error);
        if (h == -10) {
            // Part of this sentence is a signal: VerificaeInsertaEjemplarFichaExistente looks for
            // "El proceso se ha cancelado" and then shows no error. Changing the words here
            // without changing them there would bring up an error box after a cancel.
            cadError = QStringLiteral("El proceso se ha cancelado a petición del usuario");
            return false;
        }
        if (h < 1) {
            cadError = TextoFalloEjemplar + CRLF + error;
            return false;
        }
        // Kept until the columns are built; a book copy leaves it unset and does not name the
        // column.
        idholding = h;
    }
    if (!desdeActualizacion) {
        // FOR UPDATE holds the row until the transaction ends, so no other session can register it
        // between this search and the UPDATE below. Of several free rows the lowest id is taken.
        const auto r = cn().Ejecutar(QStringLiteral("SELECT dpi.idejemplar FROM analisis.ejemplaresdetallesdpi dpi "
                                                    "WHERE dpi.numadqui = $1 AND dpi.idficha IS NULL "
                                                    "ORDER BY dpi.idejemplar LIMIT 1 FOR UPDATE"),
                                     {num});
        if (!r.ok) {
            cadError = QStringLiteral("No se pudo insertar el ejemplar. Error al obtener nuevoID. ") + CRLF + r.mensaje;
            return false;
        }
        // Without a free task row the copy is not assigned: a new id, drawn past every copy's
        // and task row's, would name no task row either.
        if (r.rs.Eof()) {
            cadError = TextoNoAsignado;
            return false;
        }
        estado.IdEjemplarActual = r.rs.Campo(0).toLongLong();
    }
    // When renumbering, the search above is skipped, so this is where the id supplied by the
    // caller is tested.
    const auto c = cn().Ejecutar(
        QStringLiteral("SELECT count(*) as ejem FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = $1"),
        {estado.IdEjemplarActual});
    if (!c.ok || c.rs.Eof()) {
        cadError = QStringLiteral("[ejdpi] Error al recuperar información de trazabilidad del nuevo ejemplar a "
                                  "insertar '")
                   + num + QStringLiteral("'");
        return false;
    }
    if (c.rs.Campo(0).toLongLong() == 0) {
        cadError = TextoNoAsignado;
        return false;
    }
    // Read once, so the copy's entry date and the registration date of its task row are equal.
    const QString registro = Ahora("yyyy-MM-dd hh:mm:ss");
    if (estado.IdFichaActual < 1 || estado.IdEjemplarActual < 1 || estado.FichaNoActual < 1) {
        cadError = QStringLiteral("No se puede Insertar el ejemplar porque los IDs son incorrectos");
        return false;
    }
    const qint32 codigo = GetCodigoAccesibilidad(v.prestable, v.consultable);
    QStringList columnas{QStringLiteral("idficha"),     QStringLiteral("ficha_no"),     QStringLiteral("idejemplar"),
                         QStringLiteral("fechaingreso"), QStringLiteral("analista"),     QStringLiteral("no_adqui"),
                         QStringLiteral("idbiblioteca"), QStringLiteral("idescuela"),    QStringLiteral("idcoleccion")};
    QVariantList valores{estado.IdFichaActual, estado.FichaNoActual, estado.IdEjemplarActual, registro,
                         Login(),              num,                  idbiblioteca,            Id(v.idescuela),
                         Id(v.idcoleccion)};
    if (!v.esLibro) {
        columnas << QStringLiteral("idholding");
        valores << idholding;
    }
    ColumnasDelMarco(v, NotaDeInsercion(v), columnas, valores);
    columnas << QStringLiteral("accesible");
    valores << codigo;
    ColumnasMaterial(v, columnas, valores);
    // The number of markers comes from the list itself. Without material type a book copy has 9 +
    // 3 + 1 = 13 values and a serial copy 9 + 1 + 6 + 1 = 17; the material type adds 3 to either.
    auto r = cn().Ejecutar(QStringLiteral("INSERT INTO analisis.ejemplares (") + columnas.join(QLatin1Char(','))
                               + QStringLiteral(") VALUES (") + Marcadores(1, int(valores.size()))
                               + QStringLiteral(")"),
                           valores);
    if (!r.ok) {
        cadError = TextoFalloEjemplar + CRLF + r.mensaje;
        return false;
    }
    // The task row must still be free: a number is registered once.
    r = cn().Ejecutar(
        QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET numadqui = $1, idficha = $2, ficha_no = $3, "
                       "idanalistaregistroenfichadpi = $4, fecharegistroenfichadpi = $5::timestamp, tiposoldon = "
                       "(CASE WHEN tiposoldon IS NULL THEN 'X' ELSE tiposoldon END), idbiblioteca = $6, idescuela = "
                       "$7 WHERE idejemplar = $8 AND idficha IS NULL"),
        {num, estado.IdFichaActual, estado.FichaNoActual, Login(), registro, idbiblioteca, Id(v.idescuela),
         estado.IdEjemplarActual});
    if (!r.ok) {
        cadError = TextoFalloEjemplar + QStringLiteral(" ") + CRLF + r.mensaje;
        return false;
    }
    // When renumbering, the chosen row may already have a record, because that search only prefers
    // free ones. Then 0 rows change here, and the copy inserted above is given up with the
    // transaction.
    if (r.filasAfectadas != 1) {
        cadError = TextoNoAsignado;
        return false;
    }
    if (!t.Confirmar()) {
        cadError = TextoFalloEjemplar + CRLF + t.Error();
        return false;
    }
    if (!desdeActualizacion) {
        const qint32 idficha = estado.IdFichaActual;
        // Captures values, as the steps may run after this call has returned, when an enclosing
        // transaction commits.
        core::Transaccion::AlConfirmar(cn(), [num, idficha] { TrasInsertar(num, idficha); });
    }
    records::IDFichaSeleccionada() = FichaEdicion().idficha;
    // The state took its id at the start, so a difference means that FichaEdicion was changed
    // during the save. The user is warned, but the result is still true.
    if (records::IDFichaSeleccionada() != estado.IdFichaActual)
        Caja(QStringLiteral("Se ha detectado cambio en ID de la ficha,") + CRLF
                 + QStringLiteral("Por favor no grabe y reinicie su modulo de Zuvozavi"),
             Icono::Critico, QStringLiteral("Se esta cambiando el IDFicha"));
    return true;
}

bool GeneraFichaCascaron(QString &mensaje, const QString &numAdqui, qint32 idbiblioteca)
{
    mensaje.clear();
    records::DatosFicha &f = FichaEdicion();
    // A record without a material type is stored as type 1; type 15 gets the record type "R" and
    // the others "L".
    const qint32 tipo = f.idtipomaterial == 0 ? 1 : f.idtipomaterial;
    const QString tipoficha = tipo == 15 ? QStringLiteral("R") : QStringLiteral("L");
    const TituloAdquisicion adq = LeerTituloAdquisicion(numAdqui.trimmed());
    core::Transaccion t(cn());
    QString error;
    // Locks the numbering of one library: without it two stations could read the same maximum and
    // give two records the same number.
    if (!t.Iniciada() || !core::BloquearNumeracion(QStringLiteral("analisis.fichas"), idbiblioteca, error)) {
        mensaje = t.Iniciada() ? error : t.Error();
        return false;
    }
    const auto n = cn().Ejecutar(QStringLiteral("SELECT max(ficha_no) as laficha FROM analisis.fichas WHERE "
                                                "idbiblioteca = $1 AND ficha_no > 0"),
                                 {idbiblioteca});
    if (!n.ok) {
        mensaje = QStringLiteral("[GFC -1] No se pudo generar la nueva ficha, ocurrio un error no previsto") + CRLF
                  + QStringLiteral("Ficha_no: -1") + CRLF + n.mensaje;
        return false;
    }
    // With a highest number of 41 the new record gets 42; a library without positive numbers gives
    // NULL and starts at 1.
    const qint32 numero = (n.rs.Eof() || n.rs.EsNulo(0)) ? 1 : n.rs.Campo(0).toInt() + 1;
    // Record ids are drawn from one sequence for all libraries, so they go under a lock with key 0
    // and not the library's. It is taken second; keep that order in new code, so that two saves do
    // not wait on each other.
    if (!core::BloquearNumeracion(QStringLiteral("analisis.fichas"), 0, error)) {
        mensaje = error;
        return false;
    }
    const qint32 idficha = static_cast<qint32>(core::SiguienteValorSecuencia(
        QStringLiteral("analisis.fichas_idficha_seq"), QStringLiteral("analisis.fichas.idficha"),
        QStringLiteral("analisis.fichas"), &error));
    if (idficha < 1) {
        mensaje = error;
        return false;
    }
    const QString ahora = Ahora("yyyy-MM-dd hh:mm:ss");
    const auto r = cn().Ejecutar(
        QStringLiteral("INSERT INTO analisis.fichas (idficha,ficha_no,idbiblioteca,idtipomaterial,tipoficha,estatus,"
                       "titulo,autor,clasificacion,editorial,isbn,fecha1,fechacaptura) VALUES ($1,$2,$3,$4,$5,'PEN',"
                       "$6,$7,$8,$9,$10,$11,$12::timestamp)"),
        {idficha, numero, idbiblioteca, tipo, tipoficha, adq.titulo, adq.autor, QStringLiteral("[Pendiente de Captura]"),
         adq.editorial, adq.isbn, adq.anio, ahora});
    if (!r.ok) {
        mensaje = r.mensaje;
        return false;
    }
    if (!t.Confirmar()) {
        mensaje = t.Error();
        return false;
    }
    // The record in memory changes only after Confirmar, so a failure above leaves it as it was.
    // If a later step of an enclosing save fails, that caller has to put the old record back.
    f.idficha = idficha;
    f.ficha_no = numero;
    f.idbiblioteca = idbiblioteca;
    f.estatus = QStringLiteral("PEN");
    f.titulo = adq.titulo;
    f.autor = adq.autor;
    f.editorial = adq.editorial;
    // An ISBN without a value gives an empty text.
    f.isbn = adq.isbn.toString();
    f.fecha1 = adq.anio.isValid() ? adq.anio.toString() : QString();
    return true;
}

ResultadoGrabacion VerificaeInsertaEjemplarFichaExistente(const ValoresEjemplar &v, EstadoEjemplar &estado)
{
    ResultadoGrabacion res;
    const QString num = v.numAdqui.trimmed();
    const qint32 idbiblioteca = Id(v.idbiblioteca);
    // Shows the box and returns the result as it stands, with `exito` not set, so that a failure
    // can be left in one statement.
    auto noPrevisto = [&](const QString &sqlstate, const QString &texto) {
        Caja(ErrorNoPrevisto(sqlstate, texto) + CRLF + QStringLiteral("[Verifica Insertar ejemplar Ficha existente]"),
             Icono::Critico, QStringLiteral("Error al insertar ejemplar"));
        return res;
    };
    // Carries the success out of the block, so the success box opens once the transaction object
    // is gone.
    bool agregado = false;
    {
        core::Transaccion t(cn());
        QString error;
        if (!t.Iniciada())
            return noPrevisto(QString(), t.Error());
        // Taken before the checks: their answers hold for the insert only while no other station
        // can save the number.
        if (!BloquearNumeros({num}, error))
            return noPrevisto(core::UltimoSQLSTATE(), error);
        // A placeholder copy removed below sends the number through the checks again; each
        // round removes at least one row, so the rounds end.
        for (;;) {
            // The number must have a task row assigned to the signed-in user; a row assigned to
            // somebody else counts as 0 and is refused.
            const auto a = cn().Ejecutar(QStringLiteral("SELECT count(*) as ejem FROM analisis.ejemplaresdetallesdpi "
                                                        "WHERE numadqui = $1 AND idanalistaasignado = $2"),
                                         {num, Login()});
            if (!a.ok || a.rs.Eof())
                return noPrevisto(a.sqlstate, a.mensaje);
            if (a.rs.Campo(0).toLongLong() == 0) {
                Caja(QStringLiteral("El NumAdqui '") + num
                         + QStringLiteral("' no se puede registrar en la base de datos") + CRLF
                         + QStringLiteral(
                             "porque no le ha sido asignado o no ha sido recibido para su procesamiento.")
                         + CRLF + CRLF + QStringLiteral("Deberá proporcionar un numadqui diferente"),
                     Icono::Exclamacion, QStringLiteral("Ejemplar no asignado"));
                res.enfocarNumAdqui = true;
                return res;
            }
            const EstatusPrestamo e = Prestamos(num, idbiblioteca);
            if (!e.consultado)
                return noPrevisto(QString(), e.error);
            // Without a row there is no status to judge, so the save ends unsuccessful and without
            // a box.
            if (!e.fila)
                return res;
            if (!e.nulo && e.texto == QLatin1String("NO_EXISTE")) {
                QString cadError;
                if (!InsertaEjemplar(num, cadError, false, v, estado)) {
                    // A cancel was the user's own choice, so it ends without an error box.
                    if (!cadError.contains(QLatin1String("El proceso se ha cancelado")))
                        Caja(QStringLiteral("No se pudo agregar el ejemplar, error inesperado: ") + CRLF + cadError,
                             Icono::Critico, QStringLiteral("No se pudo insertar nuevo ejemplar"));
                    return res;
                }
                // InsertaEjemplar confirmed only its nested part; the rows stay once this outer
                // transaction is confirmed too.
                if (!t.Confirmar()) {
                    Caja(QStringLiteral("No se pudo agregar el ejemplar, error inesperado: ") + CRLF + t.Error(),
                         Icono::Critico, QStringLiteral("No se pudo insertar nuevo ejemplar"));
                    return res;
                }
                agregado = true;
                break;
            }
            // From here on the number is known to the loans module, so a refusal sends the user
            // back to the number field.
            res.enfocarNumAdqui = true;
            if (!e.nulo && e.texto != QLatin1String("DISPONIBLE")) {
                Caja(QStringLiteral("El NumAdqui '") + num
                         + QStringLiteral("' ya está registrado y actualmente tiene estatus de '") + e.texto
                         + QStringLiteral("' en la base de datos.") + CRLF
                         + QStringLiteral("Debe verificar su situación en el catálogo de material en condiciones "
                                          "especiales del módulo de Préstamos."),
                     Icono::Exclamacion, QStringLiteral("Ejemplar en situación especial"));
                return res;
            }
            if (!e.nulo) {
                Caja(QStringLiteral("El NumAdqui '") + num
                         + QStringLiteral("' ya está registrado en el sistema para la biblioteca ")
                         + QString::number(idbiblioteca) + CRLF + CRLF
                         + QStringLiteral("Favor de verificar lo anterior y reintentar nuevamente."),
                     Icono::Exclamacion, QStringLiteral("Ejemplar existente en el sistema"));
                return res;
            }
            // Reached only with a NULL status. If a row with ficha_no -1234 is deleted, the next
            // round asks again and can get NO_EXISTE, which leads to the insert. The deletion is
            // part of `t`, so a later refusal undoes it.
            const auto d = cn().Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares WHERE ficha_no = -1234 AND "
                                                        "no_adqui = $1 AND ejemplares.idbiblioteca = $2"),
                                         {num, idbiblioteca});
            // No placeholder was there to remove, so the number belongs to a real copy; going
            // round again would repeat the same answer.
            if (!d.ok || d.filasAfectadas == 0) {
                Caja(QStringLiteral("El NumAdqui '") + num + QStringLiteral("' ya está registrado en la base de datos.")
                         + CRLF + QStringLiteral("Debe capturar un NumAdqui diferente."),
                     Icono::Exclamacion, QStringLiteral("Ejemplar repetido"));
                return res;
            }
            // The placeholder is gone, so the number is no longer at fault and the next round
            // decides afresh.
            res.enfocarNumAdqui = false;
        }
    }
    if (agregado) {
        records::FichaModificada() = true;
        Caja(QStringLiteral("Se agregó con éxito el nuevo ejemplar en la base de datos"), Icono::Informacion,
             QStringLiteral("Ejemplar agregado"));
        res.exito = true;
    }
    return res;
}

ResultadoGrabacion VerificaeInsertaEjemplarFichaNueva(const ValoresEjemplar &v, EstadoEjemplar &estado)
{
    ResultadoGrabacion res;
    const QString num = v.numAdqui.trimmed();
    const qint32 idbiblioteca = Id(v.idbiblioteca);
    // A full copy, because GeneraFichaCascaron writes the new ids and title into FichaEdicion
    // before the copy itself is stored.
    const records::DatosFicha antes = FichaEdicion();
    // Puts the record back and hands the text over in the result; unlike the save into an existing
    // record, no box is shown here.
    auto falla = [&](const QString &mensaje) {
        FichaEdicion() = antes;
        res.mensaje = mensaje;
        return res;
    };
    auto noPrevisto = [&](const QString &sqlstate, const QString &texto) {
        return falla(ErrorNoPrevisto(sqlstate, texto) + CRLF
                     + QStringLiteral("[Verifica Insertar ejemplar Ficha existente]"));
    };
    {
        core::Transaccion t(cn());
        QString error;
        if (!t.Iniciada())
            return noPrevisto(QString(), t.Error());
        if (!BloquearNumeros({num}, error))
            return noPrevisto(core::UltimoSQLSTATE(), error);
        const EstatusPrestamo e = Prestamos(num, idbiblioteca);
        if (!e.consultado)
            return noPrevisto(QString(), e.error);
        if (!e.fila)
            return falla(
                QStringLiteral("No se pudo insertar el nuevo ejemplar, no se pudo establecer el estatus inicial"));
        // A NULL status is refused as well: placeholder rows are not removed on this path.
        if (e.nulo || e.texto != QLatin1String("NO_EXISTE")) {
            res.enfocarNumAdqui = true;
            return falla(QStringLiteral("El NumAdqui '") + num
                         + QStringLiteral("' ya se encuentra registrado en la base de datos") + CRLF
                         + QStringLiteral("Necesita capturar el numadqui diferente"));
        }
        QString mensaje;
        // Must run before InsertaEjemplar, which takes the record's id and number from
        // FichaEdicion. Both share the outer transaction, so a refused copy leaves no shell record
        // behind.
        if (!GeneraFichaCascaron(mensaje, num, idbiblioteca))
            return falla(QStringLiteral("No se pudo agregar el ejemplar, porque falló ") + CRLF
                         + QStringLiteral("el proceso de generación de su ficha de referencia.") + CRLF + mensaje);
        QString cadError;
        if (!InsertaEjemplar(num, cadError, false, v, estado))
            return falla(QStringLiteral("No se pudo agregar el ejemplar, error inesperado: ") + CRLF + cadError);
        if (!t.Confirmar())
            return falla(QStringLiteral("No se pudo agregar el ejemplar, error inesperado: ") + CRLF + t.Error());
    }
    records::FichaModificada() = true;
    res.exito = true;
    return res;
}

// An empty `numAnterior` means that the number stays and the rows are updated in place. Otherwise
// the copy is inserted under the new number and the old row deleted, all in one transaction.
bool ActualizaEjemplar(const QString &numNuevo, QString &cadError, const QString &numAnterior,
                       const ValoresEjemplar &v, EstadoEjemplar &estado)
{
    const QString nuevo = numNuevo.trimmed();
    const QString anterior = numAnterior.trimmed();
    const records::DatosFicha &f = FichaEdicion();
    const qint32 idbiblioteca = Id(v.idbiblioteca);
    core::Transaccion t(cn());
    if (!t.Iniciada()) {
        cadError = t.Error();
        return false;
    }
    QString error;
    // An unchanged number is listed twice, and BloquearNumeros drops the duplicate; this way no
    // lock is asked for an empty text.
    if (!BloquearNumeros({nuevo, anterior.isEmpty() ? nuevo : anterior}, error)) {
        cadError = error;
        return false;
    }
    if (anterior.isEmpty()) {
        if (estado.IdFichaActual < 1 || estado.IdEjemplarActual < 1) {
            cadError = QStringLiteral("No se puede actualizar el ejemplar porque los IDs son incorrectos");
            return false;
        }
        const qint32 codigo = GetCodigoAccesibilidad(v.prestable, v.consultable);
        QStringList asignaciones{QStringLiteral("ficha_no"), QStringLiteral("idbiblioteca"),
                                 QStringLiteral("idescuela"), QStringLiteral("idcoleccion")};
        QVariantList valores{f.ficha_no, idbiblioteca, Id(v.idescuela), Id(v.idcoleccion)};
        ColumnasDelMarco(v, NotaNumeroParaGrabar(v.revnota), asignaciones, valores);
        ColumnasMaterial(v, asignaciones, valores);
        QStringList sets;
        for (int i = 0; i < asignaciones.size(); ++i)
            sets << asignaciones[i] + QStringLiteral(" = $") + QString::number(i + 1);
        // The conditions take the two markers after the assignments. A book copy without material
        // type has 4 + 3 = 7 assignments, so its WHERE uses $8 and $9; with material type it has
        // 10 and uses $11 and $12.
        const int k = int(valores.size());
        valores << estado.IdEjemplarActual << nuevo;
        auto r = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET ") + sets.join(QLatin1Char(','))
                                   + QStringLiteral(" WHERE idejemplar = $%1 AND no_adqui = $%2").arg(k + 1).arg(k + 2),
                               valores);
        // No row with this id and number means that the copy was deleted or renumbered after the
        // window read it.
        if (r.ok && r.filasAfectadas == 0) {
            cadError = TextoFalloEjemplar + CRLF + QStringLiteral("El ejemplar '") + nuevo
                       + QStringLiteral("' ya no existe en la base de datos.");
            return false;
        }
        // Codes of 4 and above belong to other modules and to the purge: they stay.
        if (r.ok)
            r = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET accesible = $1 WHERE accesible < 4\n"
                                             "AND idejemplar = $2 AND no_adqui = $3"),
                              {codigo, estado.IdEjemplarActual, nuevo});
        if (!r.ok) {
            cadError = TextoFalloEjemplar + CRLF + r.mensaje;
            return false;
        }
        // The task row repeats the record number, library and school, so it is changed in the same
        // transaction as the copy.
        r = cn().Ejecutar(
            QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET ficha_no = $1, idbiblioteca = $2, idescuela = "
                           "$3, fechamodificacionenfichadpi = $4::timestamp WHERE idejemplar = $5 AND numadqui = $6"),
            {f.ficha_no, idbiblioteca, Id(v.idescuela), Ahora("yyyy-MM-dd hh:mm:ss"), estado.IdEjemplarActual, nuevo});
        if (!r.ok) {
            cadError = QStringLiteral("Error en actualización de detallesdpi, ocurrió un error:") + CRLF + r.mensaje;
            return false;
        }
        if (!t.Confirmar()) {
            cadError = TextoFalloEjemplar + CRLF + t.Error();
            return false;
        }
        const qint32 idficha = estado.IdFichaActual;
        // The number and the id are captured by value since the call can outlive this function;
        // the record is read from FichaEdicion when it runs.
        core::Transaccion::AlConfirmar(cn(), [nuevo, idficha] {
            const records::DatosFicha &ficha = FichaEdicion();
            Bitacora(QStringLiteral("EMOD"),
                     QStringLiteral("[") + FichaBiblioteca(ficha) + QStringLiteral(",(") + nuevo
                         + QStringLiteral("<=>") + nuevo
                         + QStringLiteral(")] Ejemplar modificado en misma ficha, mismo NumADQUI"),
                     nuevo);
            ActualizaVisibilidad(idficha);
            // The count is the one held before the reload: a record with 19 copies is reloaded
            // synchronously, one with 20 asynchronously.
            RecargaEjemplares(ficha.numejemplares >= 20);
            RellenaListaEditor();
            // Saved first, because InicializaFicha resets the record that holds it; with no record
            // on view there is nothing to load again.
            const qint32 consulta = records::FichaConsulta().idficha;
            records::InicializaFicha(records::FichaConsulta());
            if (consulta > 0)
                records::CargarFicha(consulta, records::FichaConsulta());
        });
        return true;
    }

    // Renumbering: the new number's task row takes the copy, the old one goes back to the
    // user's assigned copies.
    const auto c = cn().Ejecutar(
        QStringLiteral("SELECT count(*) as ejem FROM analisis.ejemplaresdetallesdpi WHERE numadqui = $1"), {nuevo});
    if (!c.ok || c.rs.Eof()) {
        cadError = QStringLiteral("[ejdpi] Error al recuperar información de trazabilidad del nuevo ejemplar a "
                                  "insertar '")
                   + nuevo + QStringLiteral("'");
        return false;
    }
    if (c.rs.Campo(0).toLongLong() == 0) {
        cadError = QStringLiteral("El ejemplar '") + nuevo
                   + QStringLiteral("' aun no está registrado en la Base de Datos,") + CRLF
                   + QStringLiteral("Todo ejemplar deberá estar previamente registrado en el sistema") + CRLF
                   + QStringLiteral("ya sea porque es un ejemplar antiguo, producto de una recepcion manual ó envio "
                                    "desde Adquisiciones");
        return false;
    }
    if (estado.IdFichaActual < 1 || estado.IdEjemplarActual < 1) {
        cadError = QStringLiteral("No se puede actualizar el ejemplar porque los IDs son incorrectos");
        return false;
    }
    // Free rows sort first, then the lowest id: with id 10 registered and id 12 free, 12 is
    // chosen. With only 10 present it is chosen too, and InsertaEjemplar then refuses it.
    const auto n = cn().Ejecutar(QStringLiteral("SELECT dpi.idejemplar FROM analisis.ejemplaresdetallesdpi dpi "
                                                "WHERE dpi.numadqui = $1 ORDER BY (dpi.idficha IS NULL) DESC, "
                                                "dpi.idejemplar LIMIT 1 FOR UPDATE"),
                                 {nuevo});
    if (!n.ok) {
        cadError = QStringLiteral("Ocurrió un problema al referenciar el valor del nuevo ejemplar '") + nuevo
                   + QStringLiteral("'") + CRLF + n.mensaje;
        return false;
    }
    // The copy takes the new number's task row and its id (none: as above, not assigned).
    if (n.rs.Eof()) {
        cadError = QStringLiteral("Ocurrió un error al grabar los nuevos valores del ejemplar") + CRLF + TextoNoAsignado;
        return false;
    }
    // The old id is needed three more times: to delete the old row, to free its task row, and to
    // restore the state on a failure.
    const qint64 idAnterior = estado.IdEjemplarActual;
    estado.IdEjemplarActual = n.rs.Campo(0).toLongLong();
    QString errorInsercion;
    // The insert goes first, so a refusal comes before the old copy and its task row have been
    // touched.
    if (!InsertaEjemplar(nuevo, errorInsercion, true, v, estado)) {
        estado.IdEjemplarActual = idAnterior;
        cadError =
            QStringLiteral("Ocurrió un error al grabar los nuevos valores del ejemplar") + CRLF + errorInsercion;
        return false;
    }
    // Puts the old id back in the state and builds the message; the database part is undone by
    // returning without Confirmar.
    auto liberar = [&](const QString &texto) {
        estado.IdEjemplarActual = idAnterior;
        cadError = QStringLiteral("No se pudo actualizar el ejemplar, porque ocurrió un error: ") + CRLF + texto;
        return false;
    };
    // Matches number and id together, so only the copy that the state describes can be deleted.
    auto r = cn().Ejecutar(QStringLiteral("DELETE FROM analisis.ejemplares WHERE no_adqui = $1 AND idejemplar = $2"),
                           {anterior, idAnterior});
    if (!r.ok)
        return liberar(r.mensaje);
    if (r.filasAfectadas == 0)
        return liberar(QStringLiteral("El ejemplar '") + anterior
                       + QStringLiteral("' ya no existe en la base de datos."));
    // A task row with idficha NULL is found again as free, and the signed-in user as assigned
    // analyst lets the old number pass the assignment check of a later save.
    r = cn().Ejecutar(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET idficha = NULL, ficha_no = NULL, "
                                     "idanalistaregistroenfichadpi = NULL, fecharegistroenfichadpi = NULL, "
                                     "idanalistaasignado = $1 WHERE idejemplar = $2 AND numadqui = $3"),
                      {Login(), idAnterior, anterior});
    if (!r.ok)
        return liberar(r.mensaje);
    if (!t.Confirmar())
        return liberar(t.Error());
    core::Transaccion::AlConfirmar(cn(), [nuevo, anterior] {
        const records::DatosFicha &ficha = FichaEdicion();
        // Logged under the old number, with both numbers in the description, as in "(A1->B2)".
        Bitacora(QStringLiteral("EMOD"),
                 QStringLiteral("[") + FichaBiblioteca(ficha) + QStringLiteral(",(") + anterior + QStringLiteral("->")
                     + nuevo + QStringLiteral(")] Ejemplar modificado en misma ficha, diferente NumADQUI"),
                 anterior);
        RecargaEjemplares(ficha.numejemplares >= 20);
        RellenaListaEditor();
    });
    return true;
}

bool VerificayActualizaEjemplarExistente(const ValoresEjemplar &v, EstadoEjemplar &estado)
{
    const QString nuevo = v.numAdqui.trimmed();
    const QString anterior = estado.NumAdquiActual;
    const qint32 idbiblioteca = Id(v.idbiblioteca);
    const QString tituloError = QStringLiteral("Error al actualizar el ejemplar");
    QString cadError;
    QString tituloExito = QStringLiteral("Actualización de ejemplar");
    // A copy of the whole state: InsertaEjemplar and ActualizaEjemplar change its ids before the
    // save is certain.
    const EstadoEjemplar antes = estado;
    bool ok = false;
    {
        core::Transaccion t(cn());
        QString error;
        // Both numbers are locked before any status is read, so neither answer can be overtaken by
        // a save on another station.
        if (!t.Iniciada() || !BloquearNumeros({nuevo, anterior}, error)) {
            Caja(ErrorNoPrevisto(core::UltimoSQLSTATE(), t.Iniciada() ? error : t.Error()), Icono::Critico,
                 QStringLiteral("Error al verificar y actualizar ejemplar"));
            return false;
        }
        // With the number unchanged the loans module is not asked, so a copy that is out on loan
        // can still have its other data corrected.
        if (nuevo == anterior) {
            ok = ActualizaEjemplar(nuevo, cadError, QString(), v, estado);
        } else {
            // The refusal of a new number: why (its middle line), the loans status, what to do.
            auto noModificable = [&](const QString &motivo, const QString &estatus, const QString &cierre) {
                Caja(QStringLiteral("El ejemplar '") + anterior
                         + QStringLiteral("' no puede ser modificado en su campo NUMADQUI ") + CRLF + motivo + CRLF
                         + QStringLiteral("su estatus actual es de '") + estatus + QStringLiteral("'") + CRLF + CRLF
                         + cierre,
                     Icono::Exclamacion, QStringLiteral("No se puede modificar NumAdqui"));
                return false;
            };
            auto imposible = [&] {
                Caja(QStringLiteral("No se pudo verificar el estatus del ejemplar a modificar"), Icono::Critico,
                     QStringLiteral("Imposible modificar ejemplar"));
                return false;
            };
            const EstatusPrestamo viejo = Prestamos(anterior, idbiblioteca);
            // Covers a failed query as well as a reply without a row, since `fila` is false in
            // both.
            if (!viejo.fila)
                return imposible();
            // The old number has to be DISPONIBLE: renumbering deletes its row, which must not
            // happen while the loans module still has business with it.
            if (viejo.nulo || viejo.texto != QLatin1String("DISPONIBLE"))
                return noModificable(QStringLiteral("con el nuevo valor '") + nuevo
                                         + QStringLiteral("', porque tiene actividades pendientes en préstamos,"),
                                     viejo.texto,
                                     QStringLiteral("Deberá esperar a que este ejemplar este disponible en Préstamos"));
            const EstatusPrestamo otro = Prestamos(nuevo, idbiblioteca);
            if (!otro.fila)
                return imposible();
            // The new number must be unknown to the loans module. A NULL status is refused too,
            // and its text shows as empty in the message.
            if (otro.nulo || otro.texto != QLatin1String("NO_EXISTE"))
                return noModificable(QStringLiteral("porque el nuevo valor '") + nuevo
                                         + QStringLiteral("' ya está registrado en la base de datos,"),
                                     otro.texto, QStringLiteral("Necesita indicar un número de adquisición diferente"));
            ok = ActualizaEjemplar(nuevo, cadError, anterior, v, estado);
            tituloExito = QStringLiteral("Actualizacion de ejemplar");
        }
        // ActualizaEjemplar confirmed only its nested part, so the success is not final before
        // this one; a failure here takes the common error path below.
        if (ok && !t.Confirmar()) {
            ok = false;
            cadError = TextoFalloEjemplar + CRLF + t.Error();
        }
    }
    if (!ok) {
        // Restores the ids of the stored copy, so that a second try starts from what the database
        // still holds.
        estado = antes;
        Caja(cadError, Icono::Critico, tituloError);
        return false;
    }
    // Set only after the commit, because the next save takes this number as the old one.
    estado.NumAdquiActual = nuevo;
    if (nuevo != anterior)
        records::FichaModificada() = true;
    Caja(QStringLiteral("Actualización exitosa"), Icono::Informacion, tituloExito);
    return true;
}

}  // namespace q9::copies
