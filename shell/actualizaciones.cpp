/*
 * Brings the database up to what the program needs at start-up. ActualizarEstructurasBD walks
 * numbered steps in order, testing version rows in config_quirva.tablaver, configuration values,
 * columns or the data itself, and runs the functions whose work is pending. A function that opens
 * a core::Transaccion writes its mark before confirming it, so unconfirmed work is found pending
 * again at the next start. Many failures are only reported and the chain goes on; a false result
 * ends it. The steps share one TextoVersion and the loaded configuration, so their order matters.
 */
#include "shell/actualizaciones.h"

#include "core/asincrona.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/permisos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "shell/inicio.h"
#include "shell/normalizaciones.h"
#include "shell/sesion_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace q9::shell {

using core::Botones;
using core::dialogos;
using core::Icono;

namespace {

using q9::core::vb::CRLF;
// The one observer of the steps, empty until ObservarPasosActualizacion sets it; setting another
// replaces it.
std::function<void(int)> g_alPaso;

// Reports a step before it is tested, so a number arrives even when nothing is pending. Groups
// report once: 13 stands for 13 to 16 and 17 for 17 to 19, so 14, 15, 16, 18 and 19 are not sent.
void paso(int n)
{
    if (g_alPaso)
        g_alPaso(n);
}

const QString &nivel() { return core::sesion().NivelUsuario; }
bool esSuper() { return nivel() == QLatin1String("SUPERUSUARIO"); }
bool esAdministrador() { return nivel() == QLatin1String("ADMINISTRADOR"); }

// The refusal soloSuperusuario uses unless told otherwise. avisoActualizacion is the milder
// notice, used where the user can go on without some functions.
void rechazo()
{
    dialogos().Mensaje(QStringLiteral("Es necesario iniciar sesión con una cuenta de SUPERUSUARIO para instalar "
                                      "correctamente la actualización"),
                       Botones::Aceptar, Icono::Critico);
}

void avisoActualizacion()
{
    dialogos().Mensaje(QStringLiteral("Se ha detectado que faltan por actualizar algunos elementos importantes de su "
                                      "Base de Datos.\r\nPara lo cual es indispensable que se acceda a este módulo con "
                                      "una cuenta de 'SUPERUSUARIO'.\r\nMientras no se realice esta adecuación ciertas "
                                      "funcionalidades adicionales no estarán disponibles."),
                       Botones::Aceptar, Icono::Informacion,
                       QStringLiteral("IMPORTANTE: Se requiere actualizar estructura de datos!"));
}

void falloVersion(const QString &error)
{
    dialogos().Mensaje(QStringLiteral("No se logró actualizar la tabla de configuración ") + CRLF + error,
                       Botones::Aceptar, Icono::Critico);
}

void error(const QString &texto, const QString &detalle, Icono icono = Icono::Critico, const QString &titulo = {})
{
    dialogos().Mensaje(texto + CRLF + detalle, Botones::Aceptar, icono, titulo);
}

// The date goes quoted into SQL, and PostgreSQL reads year-month-day the same way under any date
// style.
QString hoy() { return dialogos().Ahora().date().toString(QStringLiteral("yyyy-MM-dd")); }

// The login as it fits the 10 characters of the analyst columns, as a quoted literal.
QString usuarioLiteral(const QString &usuario)
{
    // Cut first, doubled after: ten characters with one apostrophe become eleven in the SQL text
    // but ten in the column. In the other order the cut could split a doubled apostrophe and end
    // the literal early.
    return QLatin1Char('\'') + core::DuplicarApostrofos(usuario.left(10)) + QLatin1Char('\'');
}

// For statements whose row count does not matter: true means that they ran, even if they changed
// no row.
bool ejecutar(const QString &sql, QString &e)
{
    long filas = 0;
    return core::ExecuteSQLaction(sql, filas, e);
}

// Raises the mark that the version gates read. It is an UPDATE, so it changes an existing row and
// adds none. `esquema` and `tabla` go into the text as they are and have to be plain names, as the
// constants passed here are.
bool escribirVersion(int version, const QString &esquema, const QString &tabla, QString &e)
{
    return ejecutar(QStringLiteral("UPDATE config_quirva.tablaver SET version = ") + QString::number(version)
                        + QStringLiteral(", fecha = '") + hoy() + QStringLiteral("', usuario = ")
                        + usuarioLiteral(core::sesion().UsuarioActual) + QStringLiteral(" WHERE esquema = '") + esquema
                        + QStringLiteral("' AND tabla = '") + tabla + QLatin1Char('\''),
                    e);
}

// Commits a step's work with its mark; false with the reason in `e` when it could not.
bool confirmar(core::Transaccion &t, QString &e)
{
    // Until this succeeds neither the step's work nor its mark is final, so callers report success
    // only after it.
    if (t.Confirmar())
        return true;
    e = t.Error();
    return false;
}

// The chain's one version text: kept between gates, written only when a row is found.
class TextoVersion {
public:
    void vaciar() { m_texto.clear(); }
    // Reads the table's version into the text; false when the text is empty after it.
    bool leer(const QString &esquema, const QString &tabla, long esperada)
    {
        QString mensaje, guardada;
        // Only the stored version is used from this call. When there is no row the text keeps what
        // an earlier step read: if step 1 read 3 and enviosdpi has no row, step 2 sees 3, which is
        // not <= 1, and is skipped. Call vaciar() first where a missing row has to be noticed.
        core::ValidarVersionTabla(esquema, tabla, esperada, mensaje, guardada);
        if (!guardada.isEmpty())
            m_texto = guardada;
        return !m_texto.trimmed().isEmpty();
    }
    // The whole text has to be an integer, otherwise the result is 0: "4" gives 4 and "4.0" gives
    // 0.
    int numero() const { return m_texto.trimmed().toInt(); }
    // Val reads the number at the start of the text, as in Visual Basic, and gives 0 for an empty
    // one; step 12 relies on that.
    int numeroInicial() const { return static_cast<int>(core::vb::Val(m_texto)); }

private:
    QString m_texto;
};

// A gate that finds no version row stops the chain: nothing after it would be safe.
bool sinVersion(const QString &esquema, const QString &tabla)
{
    // Returns false so that a gate can report the missing row and end the chain in one statement.
    dialogos().Mensaje(QStringLiteral("No se encontró la versión de la tabla ") + esquema + QLatin1Char('.') + tabla
                           + QStringLiteral(" en config_quirva.tablaver; no se aplicaron las actualizaciones"),
                       Botones::Aceptar, Icono::Critico);
    return false;
}

// A pending step that only a SUPERUSUARIO applies; everybody else gets `otros`.
void soloSuperusuario(bool pendiente, const std::function<void()> &aplicar, void (*otros)() = rechazo)
{
    // The test comes before the user's level, so nobody sees a message about a step that is
    // already done.
    if (!pendiente)
        return;
    if (esSuper())
        aplicar();
    else
        otros();
}

void mostrarDistractor(int modo)
{
    // The mode is stored before the window opens, since MostrarDistractor takes no argument. With
    // no window installed the mode runs directly, with an empty second argument, so the update
    // does not depend on the interface.
    sesionShell().ModoActualizacion = modo;
    if (ventanas().MostrarDistractor)
        ventanas().MostrarDistractor();
    else
        EjecutarModoActualizacion(modo, {});
}

// ---------------------------------------------------------------- steps 1 to 12

void autoresFichas()
{
    dialogos().Mensaje(QStringLiteral("A continuación se iniciara un proceso de actualización, este proceso puede "
                                      "tardar dependiendo de la cantidad de registros y la velocidad de procesamiento "
                                      "de la PC"),
                       Botones::Aceptar, Icono::Informacion);
    dialogos().RelojOcupado(true);
    // Lets the busy cursor and the closing of the box be drawn before the long statement blocks
    // the program.
    QCoreApplication::processEvents();
    core::Transaccion t(core::ConexionBD());
    QString e;
    // The first statement takes the author from tag 100 $a through the catalogue function. The
    // other two then trim the whole table, not just the rows changed: "Anónimo," loses one
    // character and "Anónimo, " loses two, both ending as "Anónimo".
    const QString sql =
        QStringLiteral("UPDATE analisis.fichas f2 SET autor = analisis.referenciacatalogos2(e.Contenido, e.idlink, "
                       "e.Tabla) FROM analisis.fichas f INNER JOIN analisis.etiquetasmarc e ON f.idficha=e.idficha "
                       "WHERE f2.idficha=f.idficha AND f2.idficha=e.idficha AND e.numetiqueta=100 AND subcampo='a';\r\n"
                       "UPDATE analisis.fichas SET autor=substr(autor,1,length(autor)-1) WHERE "
                       "substr(autor,length(autor))=',';\r\n"
                       "UPDATE analisis.fichas SET autor=substr(autor,1,length(autor)-2) WHERE "
                       "substr(autor,length(autor)-1)=', ';");
    if (!ejecutar(sql, e)) {
        dialogos().RelojOcupado(false);
        dialogos().Mensaje(QStringLiteral("No se logró actualizar el campo autor con la información de etiquetasmarc "
                                          "debido a lo siguiente: ")
                               + CRLF + e,
                           Botones::Aceptar, Icono::Critico);
        return;
    }
    // Step 1 is pending up to version 2, so writing 3 closes it. The success message waits for the
    // confirmation, and a failure of either call gets the same version message with its reason.
    if (escribirVersion(3, QStringLiteral("analisis"), QStringLiteral("fichas"), e) && confirmar(t, e)) {
        dialogos().RelojOcupado(false);
        QCoreApplication::processEvents();
        dialogos().Mensaje(QStringLiteral("Proceso de actualización terminado correctamente"), Botones::Aceptar,
                           Icono::Informacion);
    } else {
        dialogos().RelojOcupado(false);
        falloVersion(e);
    }
}

void columnasEnvios()
{
    // PostgreSQL undoes ALTER TABLE with its transaction. If the second column fails, the first is
    // not confirmed either, and the next start can add both without meeting a column that already
    // exists.
    core::Transaccion t(core::ConexionBD());
    QString e;
    if (!ejecutar(QStringLiteral("ALTER TABLE analisis.enviosdpi ADD COLUMN frecibiobib timestamp without time zone;"),
                  e)) {
        error(QStringLiteral("No se logró agregar el campo fecha a la estructura de la tabla envios debido a lo "
                             "siguiente: "),
              e);
        return;
    }
    if (!ejecutar(QStringLiteral("ALTER TABLE analisis.enviosdpi ADD COLUMN notas character varying(255);"), e)) {
        error(QStringLiteral("No se logró agregar el campo notas a la estructura de la tabla envios debido a lo "
                             "siguiente: "),
              e);
        return;
    }
    if (!escribirVersion(2, QStringLiteral("analisis"), QStringLiteral("enviosdpi"), e) || !confirmar(t, e))
        falloVersion(e);
}

// False when the query could not be read (the start-up ends there).
bool tipoMaterial19()
{
    core::Transaccion t(core::ConexionBD());
    long n = 0;
    QString e;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT * FROM catalogos.tiposmateriales WHERE idtipomaterial = 19"), n, e);
    // An unreadable query ends the start-up, while a failed insert or mark further down is only
    // reported and the chain goes on.
    if (!rs.valido())
        return false;
    bool insertado = false;
    if (rs.Eof()) {
        if (ejecutar(QStringLiteral("INSERT INTO catalogos.tiposmateriales (idtipomaterial, nombre) VALUES (19, "
                                    "'Recursos electrónicos')"),
                     e))
            insertado = true;
        else
            error(QStringLiteral("No se logró crear el tipo de material para Recursos Electrónicos"), e);
    }
    rs.Close();
    // Only a run that added the type raises the version.
    if (insertado
        && (!escribirVersion(4, QStringLiteral("config_quirva"), QStringLiteral("configuracion"), e)
            || !confirmar(t, e)))
        falloVersion(e);
    return true;
}

void diccionarioEtiquetas()
{
    // The dictionary comes through a link that another module installs; with no link the text is
    // empty and the step does nothing.
    const QString xml = enlaces().GeneraXMLEtiquetasLibros ? enlaces().GeneraXMLEtiquetasLibros() : QString();
    // Without the dictionary there is nothing to store, and the mark stays unwritten.
    if (xml.isEmpty())
        return;
    const QString titulo = QStringLiteral("Actualización 6 de etiquetas MARC");
    core::Transaccion t(core::ConexionBD());
    QString e;
    // The old row is deleted and a new one inserted in one call, inside the transaction, so the
    // key ends with a single row and a failure does not leave the dictionary missing.
    if (!ejecutar(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion = 'XMLETIQUETASLIBROS'; ")
                      + CRLF
                      + QStringLiteral("INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES "
                                       "('XMLETIQUETASLIBROS', '")
                      + xml + QStringLiteral(" ');"),
                  e)) {
        error(QStringLiteral("No se actualizó la ayuda MARC"), e, Icono::Critico, titulo);
        return;
    }
    // Step 4 runs while AyudaMARC3 is below 6, so this 6 is what stops it from running again.
    if (!core::GuardarValorConfiguracion(QStringLiteral("6"), QStringLiteral("AYUDA_MARC3")) || !confirmar(t, e))
        dialogos().Mensaje(QStringLiteral("No se agregó la configuración de la Ayuda"), Botones::Aceptar,
                           Icono::Critico, titulo);
}

void solicitudesBiblioteca6()
{
    core::Transaccion t(core::ConexionBD());
    QString e;
    // Each row of library 6 is updated, but the value changes only where idfinanciamiento is above
    // 0; with 0 or null the CASE gives back the present one.
    if (!ejecutar(QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET tiposoldon = CASE WHEN idfinanciamiento > "
                                 "0 THEN 'S' ELSE tiposoldon END WHERE idbiblioteca = 6"),
                  e)) {
        error(QStringLiteral("Ocurrió un error al actualizar los registros con las solicitudes de compra"), e);
        return;
    }
    // The key is written as any key is, so a second row is never added.
    if (!core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("ACTUALIZA_SOL"), &e) || !confirmar(t, e))
        error(QStringLiteral("Ocurrión un error al actualizar la configuración de QUIRVA"), e);
}

// The first row of a format query: its id and tag list; false when there is none.
bool primerFormato(const QString &sql, long &id, QString &etiquetas, bool &leido)
{
    long n = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(sql, n, e);
    // A false result has two meanings that `leido` separates: the query failed (false) or it found
    // no row (true). `id` and `etiquetas` are set only when the result is true.
    leido = rs.valido();
    if (!leido || rs.Eof())
        return false;
    id = rs.Campo(QStringLiteral("idformato")).toLongLong();
    etiquetas = rs.Texto(QStringLiteral("etiquetas"));
    return true;
}

bool guardarFormato(long id, const QString &etiquetas, QString &e)
{
    return ejecutar(QStringLiteral("UPDATE config_quirva.formatoscaptura SET etiquetas = '")
                        + core::DuplicarApostrofos(etiquetas) + QStringLiteral("' WHERE idformato = ")
                        + QString::number(id),
                    e);
}

// False when a query could not be read (the start-up ends there).
bool etiquetas362y773()
{
    dialogos().Mensaje(
        QStringLiteral("A continuación se iniciará un proceso de actualización de etiquetas MARC para "
                       "el formato de captura de Recursos Continuos y Analíticas\r\n\r\nEn el formato de "
                       "Recursos Continuos la etiqueta 770 y 780 será reemplazada por la etiqueta "
                       "362\r\n\r\nEn el formato de Analíticas la etiqueta 240 será reemplazada por la "
                       "etiqueta 773"),
        Botones::Aceptar, Icono::Informacion);
    core::Transaccion t(core::ConexionBD());
    QString e;
    // The order matters for type 16: tags 240 and 999 first become 773, and then subfield a of 773
    // becomes g, which covers the rows just renamed. For type 15, tags 770 and 780 both become
    // 362.
    const QString registros =
        QStringLiteral("UPDATE analisis.etiquetasmarc SET numetiqueta = 362 WHERE numetiqueta = 770 AND idficha IN "
                       "(SELECT idficha FROM analisis.fichas WHERE idtipomaterial = 15);\r\n"
                       "UPDATE analisis.etiquetasmarc SET numetiqueta = 362 WHERE numetiqueta = 780 AND idficha IN "
                       "(SELECT idficha FROM analisis.fichas WHERE idtipomaterial = 15);"
                       "UPDATE analisis.etiquetasmarc SET numetiqueta = 773 WHERE (numetiqueta = 999 OR numetiqueta = "
                       "240) AND idficha IN (SELECT idficha FROM analisis.fichas WHERE idtipomaterial = 16);\r\n"
                       "UPDATE analisis.etiquetasmarc SET subcampo = 'g' WHERE subcampo =  'a' AND numetiqueta = 773 "
                       "AND idficha IN (SELECT idficha FROM analisis.fichas WHERE idtipomaterial = 16);\r\n");
    if (!ejecutar(registros, e)) {
        error(QStringLiteral("Ocurrió un error al actualizar la etiqueta 240 de las fichas analíticas"), e);
        return true;
    }
    long id = 0;
    QString lista;
    bool leido = false;
    // Takes the format with the earliest umodifica among those of type 16 whose list lacks 773,
    // and changes that one only. Finding none is no failure: `leido` stays true and the step goes
    // on to the serials format.
    if (primerFormato(QStringLiteral("SELECT idformato, etiquetas, umodifica FROM config_quirva.formatoscaptura WHERE "
                                     "tipomaterial = 16 AND position('773' in etiquetas) <= 0 ORDER BY umodifica ASC"),
                      id, lista, leido)
        && !guardarFormato(id, ListaFormatoAnaliticas(lista), e)) {
        error(QStringLiteral("No se agrego la etiqueta 773 al fomato de captura de Analíticas, favor de hacerlo "
                             "manualmente"),
              e, Icono::Exclamacion);
        return true;
    }
    // Reached when the format was saved, when none needed it, or when the query failed; only the
    // last ends the start-up.
    if (!leido)
        return false;
    if (!primerFormato(QStringLiteral("SELECT idformato, etiquetas, umodifica FROM config_quirva.formatoscaptura "
                                      "WHERE tipomaterial = 15 ORDER BY umodifica ASC"),
                       id, lista, leido))
        return leido;  // no serials format: the whole step runs again at the next start
    if (!guardarFormato(id, ListaFormatoRevistas(lista), e)) {
        error(QStringLiteral("No se agrego la etiqueta 362 al fomato de captura de Fichas, favor de hacerlo "
                             "manualmente"),
              e, Icono::Exclamacion);
        return true;
    }
    // The key covers the records and both formats. Until it is confirmed the whole step stays
    // pending, and the returns above leave the transaction unconfirmed.
    if (core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("ANA_UPDATE_TAG773v2")) && confirmar(t, e))
        dialogos().Mensaje(QStringLiteral("El proceso de actualización de etiquetas MARC concluyo correctamente"),
                           Botones::Aceptar, Icono::Informacion);
    else
        dialogos().Mensaje(QStringLiteral("No se actualizaron los formato de captura"), Botones::Aceptar,
                           Icono::Critico);
    return true;
}

// False when the program was ended.
bool visibilidadFichas()
{
    // This step is stricter than the others: without the mark, a user of a lower level cannot go
    // on and the program is ended.
    if (!esSuper() && !esAdministrador()) {
        dialogos().Mensaje(
            QStringLiteral("Se ha detectado que falta por actualizar una estructura de VISIBILIDAD de "
                           "fichas, importante para su Base de Datos.\r\nPara lo cual es indispensable "
                           "que se acceda a este módulo con una cuenta de 'SUPERUSUARIO'.\r\nMientras no "
                           "se realice esta adecuación no podrá utilizar este módulo de ZUVOZAVI."),
            Botones::Aceptar, Icono::Informacion,
            QStringLiteral("IMPORTANTE: Se requiere actualizar estructura de datos!"));
        dialogos().Terminar(0);
        return false;
    }
    // The column itself is added in step 6. The key is written only once the column is there, so
    // after an update that failed the step is tested again at the next start.
    if (core::ExisteColumna(QStringLiteral("analisis"), QStringLiteral("fichas"), QStringLiteral("esvisibleconsultas")))
        core::GuardarValorConfiguracion(QStringLiteral("1"), QStringLiteral("ANA_VISIBILIDAD_FICHAS"));
    return true;
}

void columnaHoldings()
{
    core::Transaccion t(core::ConexionBD());
    QString e;
    // As the fresh database has it: an empty note marks a regular issue.
    if (!ejecutar(QStringLiteral("ALTER TABLE analisis.holdings ADD COLUMN numesp character(200) NOT NULL DEFAULT '';"),
                  e)) {
        error(QStringLiteral("No se agrego el campo para el control de holdings"), e, Icono::Exclamacion);
        return;
    }
    // Step 11 is pending up to version 1, so 2 closes it; the column and the mark are confirmed
    // together.
    if (!escribirVersion(2, QStringLiteral("analisis"), QStringLiteral("holdings"), e) || !confirmar(t, e))
        dialogos().Mensaje(QStringLiteral("No se actualizó la versión de la tabla holding"), Botones::Aceptar,
                           Icono::Critico);
}

void tablaDepurados()
{
    const core::SesionCore &cs = core::sesion();
    // One text with its own BEGIN and COMMIT, so no core::Transaccion is opened around it. It
    // creates the table, its index and its permissions, adds the version row that step 12 looks
    // for and marks ejemplaresdetallesdpi. The user name is written as an identifier in the GRANT
    // and as a quoted literal in the version rows.
    const QString sql =
        QStringLiteral("BEGIN;\r\n"
                       "CREATE TABLE analisis.depurados (iddepurado serial NOT NULL, idejemplar bigint NOT NULL, "
                       "idejemplaradqui bigint, numadqui character varying(20),idficha bigint, ficha_no bigint, "
                       "idbiblioteca bigint, idescuela bigint, idfinanciamiento bigint, idsolicitudadqui bigint, "
                       "idcotizacionadqui bigint, idpedidoadqui bigint, idenvioadqui bigint, idrecepciondpi bigint, "
                       "idenviodpi bigint, idrecepcionbib bigint, fechasolicitudadqui timestamp without time zone, "
                       "fechacotizacionadqui timestamp without time zone, fechapedidoadqui timestamp without time "
                       "zone, fecharecepcionadqui timestamp without time zone, fechacapturanumadqui timestamp without "
                       "time zone, fechaenvioadqui timestamp without time zone, fecharecepciondpi timestamp without "
                       "time zone, fecharegistroenfichadpi timestamp without time zone, fechamodificacionenfichadpi "
                       "timestamp without time zone, fechaenviodpi timestamp without time zone, fecharecepcionbib "
                       "timestamp without time zone, idanalistarecepciondpi character varying(10), idanalistaasignado "
                       "character varying(10), idanalistaregistroenfichadpi character varying(10), idanalistaenviodpi "
                       "character varying(10), tiposoldon character varying(3) DEFAULT 'S'::character varying, origen "
                       "character varying(10), CONSTRAINT pk_depurados PRIMARY KEY (iddepurado));\r\n"
                       "CREATE INDEX depurados_idejemplar_numadqui_idx ON analisis.depurados (idejemplar, "
                       "numadqui);\r\n"
                       "GRANT ALL ON TABLE analisis.depurados TO ")
        + core::EscaparIdentificador(cs.UsuarioActual) + QStringLiteral(";\r\n")
        + core::SentenciasPermisosGrupos(QStringLiteral("analisis.depurados"),
                                         QStringLiteral("analisis.depurados_iddepurado_seq"))
        + QStringLiteral("\r\n"
                         "INSERT INTO config_quirva.tablaver (esquema, tabla, fecha, usuario, version) VALUES "
                         "('analisis', 'depurados', '")
        + hoy() + QStringLiteral("', ") + usuarioLiteral(cs.UsuarioSesion) + QStringLiteral(", 1);\r\n")
        + QStringLiteral("UPDATE config_quirva.tablaver SET version = 1, fecha = '") + hoy()
        + QStringLiteral("', usuario = ") + usuarioLiteral(cs.UsuarioActual)
        + QStringLiteral(" WHERE esquema = 'analisis' AND tabla = 'ejemplaresdetallesdpi';\r\nCOMMIT;\r\n");
    QString e;
    if (!ejecutar(sql, e)) {
        // The text holds its own BEGIN: a failure leaves that transaction open and aborted.
        QString ignorado;
        // PostgreSQL refuses further statements in an aborted transaction until it is rolled back,
        // so without this the later steps would fail on the same connection.
        ejecutar(QStringLiteral("ROLLBACK"), ignorado);
        error(QStringLiteral("Ocurrió el siguiente problema al realizar la actualización para la incorporación de "
                             "tabla 'depurados'"),
              e, Icono::Ninguno);
    }
}

// ---------------------------------------------------------------- steps 13 to 24

// Steps 17 to 19: a query run as a statement; true when it reported rows.
bool hayFilas(const QString &sql)
{
    // Relies on the row count reported for a SELECT. A failed query counts as no rows, so the
    // normalisation is skipped without a message and tested again at the next start.
    long filas = 0;
    QString e;
    return core::ExecuteSQLaction(sql, filas, e) && filas > 0;
}

// False when the query could not be read (the start-up ends there).
bool descripcionFisica300b()
{
    long n = 0;
    QString e;
    // Lists the records that have a tag 8 but no 300 $b, with four characters of that tag's
    // content from position 40. A record that gets its 300 $b drops out of this list, which makes
    // the step repeatable.
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT f.ficha_no, f.idbiblioteca, et.idficha, et.contenido, substring(contenido from 40 for "
                       "4) AS codigo FROM analisis.etiquetasmarc et INNER JOIN analisis.fichas f ON et.idficha = "
                       "f.idficha WHERE et.idficha NOT IN (SELECT et2.idficha FROM analisis.etiquetasmarc et2 WHERE "
                       "et2.numetiqueta = 300 AND et2.subcampo = 'b' GROUP BY et2.idficha ORDER BY et2.idficha) AND "
                       "et.numetiqueta = 8 ORDER BY et.idficha, et.numetiqueta"),
        n, e);
    if (!rs.valido())
        return false;
    // With full-text search configured the rows also carry tipo and etiquetasinfo, the latter with
    // the same text as contenido.
    const bool textoCompleto = !core::config().BusquedaTextoCompleto.isEmpty();
    // Each row's id from the sequence moved up first: ids another program wrote may be ahead of it.
    const QString idregistro = core::SqlSiguienteValorSecuencia(QStringLiteral("analisis.etiquetasmarc_idregistro_seq"),
                                                                QStringLiteral("analisis.etiquetasmarc.idregistro"),
                                                                QStringLiteral("analisis.etiquetasmarc"));
    core::Transaccion t(core::ConexionBD());
    bool todas = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Stays false for a null code, and TextoIlustracionesDatosFijos leaves it false when there
        // are only # signs. Such a record gets no row, and it does not hold back the version mark.
        bool fila = false;
        const QString texto =
            rs.EsNulo(QStringLiteral("codigo"))
                ? QString()
                : core::DuplicarApostrofos(TextoIlustracionesDatosFijos(rs.Texto(QStringLiteral("codigo")), fila));
        if (fila) {
            const QString id = QString::number(rs.Campo(QStringLiteral("idficha")).toLongLong());
            const QString sql =
                textoCompleto
                    ? QStringLiteral("INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, "
                                     "contenido, posicion, indicador1, indicador2, registroactivo, idlink, tipo, "
                                     "etiquetasinfo) VALUES (")
                          + idregistro + QStringLiteral(", ") + id + QStringLiteral(", 300, 'b', '") + texto
                          + QStringLiteral("', 2, '#', '#', true, 0, 0, '") + texto + QStringLiteral("')")
                    : QStringLiteral("INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, "
                                     "contenido, posicion, indicador1, indicador2, registroactivo, idlink) VALUES (")
                          + idregistro + QStringLiteral(", ") + id + QStringLiteral(", 300, 'b', '") + texto
                          + QStringLiteral("', 2,'#', '#', true, 0)");
            // One failed row must not undo the others: each runs under its own savepoint.
            if (!ejecutar(QStringLiteral("SAVEPOINT fila300b;\r\n") + sql
                              + QStringLiteral(";\r\nRELEASE SAVEPOINT fila300b;"),
                          e)) {
                // Withholds the mark, so the next start tries again. By then the rows that were
                // confirmed are no longer selected, and only the records still without a 300 $b
                // come back.
                todas = false;
                QString ignorado;
                // Returns to the state before this row and makes the transaction usable again; the
                // rows inserted earlier stay in it.
                ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT fila300b"), ignorado);
                dialogos().Mensaje(QStringLiteral("No se actualizó la ficha ") + CRLF + e, Botones::Aceptar,
                                   Icono::Ninguno);
            }
        }
        // Keeps the windows responding during a loop that may cover many records.
        QCoreApplication::processEvents();
    }
    rs.Close();
    // The mark only when every record got its row; the rows made are kept either way.
    if (todas && !escribirVersion(4, QStringLiteral("analisis"), QStringLiteral("etiquetasmarc"), e)) {
        falloVersion(e);
        return true;
    }
    if (!confirmar(t, e))
        falloVersion(e);
    return true;
}

void columnaVolumen()
{
    core::Transaccion t(core::ConexionBD());
    QString e;
    if (!ejecutar(QStringLiteral("ALTER TABLE analisis.ejemplares ALTER COLUMN volumen TYPE character varying "
                                 "(10);\r\nALTER TABLE analisis.ejemplares ALTER COLUMN volumen SET DEFAULT '0';"),
                  e)) {
        dialogos().Mensaje(QStringLiteral("No se modificó el tipo de dato.") + CRLF + e, Botones::Aceptar,
                           Icono::Exclamacion, QStringLiteral("analisis.ejemplares - Volúmen"));
        return;
    }
    // Step 22 is pending up to version 4, so 5 closes it. A failure here leaves the type change
    // unconfirmed too.
    if (!escribirVersion(5, QStringLiteral("analisis"), QStringLiteral("ejemplares"), e) || !confirmar(t, e))
        dialogos().Mensaje(QStringLiteral("No se actualizó la versión de la tabla analisis.ejemplares"),
                           Botones::Aceptar, Icono::Critico);
}

// The program's own copy of a stored template, found without regard to case.
QString archivoPlantilla(const QString &nombre)
{
    // Database names are in capitals and file names are not: FICHAC has to find fichaC.xsl even on
    // a file system that tells case apart. The program's data folder is searched before the
    // executable's folder, and the first match is used.
    const QString buscado = nombre + QStringLiteral(".xsl");
    for (const QString &carpeta :
         {CarpetaDatosPrograma() + QStringLiteral("/plantillas/vistas"), QCoreApplication::applicationDirPath()}) {
        const QDir d(carpeta);
        for (const QString &f : d.entryList(QDir::Files))
            if (f.compare(buscado, Qt::CaseInsensitive) == 0)
                return d.filePath(f);
    }
    return {};
}

// A template's text in the encoding its XML declaration names (UTF-8 when it names none).
QString leerPlantilla(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray datos = f.readAll();
    // The declaration is looked for in the first 200 bytes read as Latin-1, where each byte
    // becomes a character whatever the real encoding is. If it names ISO-8859-1, the full data is
    // decoded as that.
    static const QRegularExpression declaracion(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)"));
    const auto m = declaracion.match(QString::fromLatin1(datos.left(200)));
    if (m.hasMatch()) {
        QStringDecoder d(m.captured(1).toUtf8().constData());
        // An encoding name that Qt does not know gives an invalid decoder, and the text is then
        // read as UTF-8.
        if (d.isValid())
            return d.decode(datos);
    }
    return QString::fromUtf8(datos);
}

// False when the query could not be read (the start-up ends there).
bool plantillasVersion2()
{
    long n = 0;
    QString e;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT nombre FROM reportes.plantillas WHERE nombre IN ('FICHAC', "
                                          "'FICHAWEB','FICHAWEB_TABLA','VISTAMARC') AND version = 1"),
                           n, e);
    if (!rs.valido())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString nombre = rs.Texto(QStringLiteral("nombre"));
        const QString ruta = archivoPlantilla(nombre);
        // A template with no file, or with an empty one below, stays at version 1 and is looked
        // for again at the next start; the stored text is not touched.
        if (ruta.isEmpty())
            continue;
        const QString texto = leerPlantilla(ruta);
        if (texto.trimmed().isEmpty())
            continue;
        // Text and version change in the same statement, so a row cannot say 2 with the old text.
        // If the update fails the row still says 1 and is selected again.
        ejecutar(QStringLiteral("UPDATE reportes.plantillas SET plantilla = '") + core::EscaparTextoSQL(texto, true)
                     + QStringLiteral("', version = '2' WHERE nombre = '") + core::DuplicarApostrofos(nombre)
                     + QLatin1Char('\''),
                 e);
    }
    return true;
}

void rotulosDiccionario()
{
    QString e;
    // Only a row that still holds an old text is touched: the step runs at every start, at
    // every level, and the lower levels may not change this key.
    ejecutar(QStringLiteral("UPDATE config_quirva.configuracion SET valor = replace(valor, 'Páginas o Vols. / "
                            "Dimensiones', 'Páginas o Volúmenes : Ilustraciones ; Dimensiones') WHERE "
                            "upper(descripcion) = 'XMLETIQUETASLIBROS' AND strpos(valor, 'Páginas o Vols. / "
                            "Dimensiones') > 0;\r\nUPDATE config_quirva.configuracion SET "
                            "valor = replace(valor, 'Lugar : Editorial ', 'Lugar : Editorial, fecha de publicación ') "
                            "WHERE upper(descripcion) = 'XMLETIQUETASLIBROS' AND strpos(valor, 'Lugar : Editorial ') "
                            "> 0;"),
             e);
    // Step 20 has already loaded the configuration, so the copy in memory gets the same
    // replacements as the table; otherwise this session would go on showing the old labels.
    QString &xml = core::config().XMLEtiquetasLibros;
    xml.replace(QStringLiteral("Páginas o Vols. / Dimensiones"),
                QStringLiteral("Páginas o Volúmenes : Ilustraciones ; Dimensiones"));
    // The space after Editorial belongs to the search text. The new label has a comma there, so a
    // second run finds nothing to replace.
    xml.replace(QStringLiteral("Lugar : Editorial "), QStringLiteral("Lugar : Editorial, fecha de publicación "));
}

// Tags are written with three digits: 20 becomes 020, and 245 stays as it is.
QString tresDigitos(long n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Rebuilds a tag list: drops what `soltar` says, puts `nueva` before the first tag above
// `limite` and keeps the rest of the list from there unchanged.
QString reconstruirLista(QString resto, long limite, const QString &nueva, bool soltar240y999)
{
    QString resultado;
    while (!resto.isEmpty()) {
        const int coma = resto.indexOf(QLatin1Char(','));
        const QString item = coma < 0 ? resto : resto.left(coma);
        resto = coma < 0 ? QString() : resto.mid(coma + 1);
        const long n = static_cast<long>(core::vb::Val(item));
        // Tested before the limit: 999 is above 700 and would otherwise count as the first higher
        // tag, with 773 put in front of it and the 999 kept.
        if (soltar240y999 && (n == 240 || n == 999))
            continue;
        if (n <= limite) {
            resultado += tresDigitos(n) + QLatin1Char(',');
            continue;
        }
        // The first tag above the limit marks the place. The new tag goes before it, the untouched
        // remainder is appended and the walk ends, so the tag is inserted only once.
        resultado += nueva + QLatin1Char(',') + tresDigitos(n);
        if (coma >= 0)
            resultado += QLatin1Char(',') + resto;
        return resultado;
    }
    return resultado;
}

// Steps 3 and 21: the version text emptied, then a table that must have its row and whose
// version below `objetivo` leaves the step pending; false when the start-up ends here.
bool pasoConVersion(TextoVersion &version, const QString &esquema, const QString &tabla, int objetivo,
                    bool (*aplicar)())
{
    // Emptied so that the version of an earlier table cannot stand in for a missing row; here a
    // missing row has to stop the chain.
    version.vaciar();
    if (!version.leer(esquema, tabla, objetivo))
        return sinVersion(esquema, tabla);
    if (version.numero() >= objetivo)
        return true;
    // Other levels get the notice and the chain goes on with the step still pending.
    if (!esSuper()) {
        avisoActualizacion();
        return true;
    }
    return aplicar();
}

}  // namespace

QString ListaFormatoAnaliticas(const QString &etiquetas)
{
    // Example: 100,240,245,700,856 becomes 100,245,700,773,856. The 240 is dropped, 700 is not
    // above the limit, and 856 is the first tag that is.
    return reconstruirLista(etiquetas, 700, QStringLiteral("773"), true);
}

QString ListaFormatoRevistas(const QString &etiquetas)
{
    QString lista = etiquetas;
    lista.remove(QStringLiteral("770,"));
    // The serials format is selected whether or not it has the tag, so a repeated step has to stop
    // here instead of adding a second 362. Example of a first run: 022,245,770,856 loses 770 and
    // becomes 022,245,362,856.
    if (lista.contains(QStringLiteral("362")))
        return lista;
    return reconstruirLista(lista, 361, QStringLiteral("362"), false);
}

QString TextoIlustracionesDatosFijos(const QString &codigos, bool &fila)
{
    QString texto;
    // Each code other than # adds its text and a separator, and the last separator is cut off
    // below: codes a and b followed by ## give the two texts joined by one comma and a space.
    for (const QChar c : codigos.trimmed())
        if (c != QLatin1Char('#'))
            texto += (enlaces().TextoIlustraciones ? enlaces().TextoIlustraciones(QString(c)) : QString())
                     + QStringLiteral(", ");
    // Tells whether there was a code at all, not whether its text was found: with no link
    // installed, a single code gives true and an empty text.
    fila = !texto.isEmpty();
    if (fila)
        texto.chop(2);
    return texto;
}

void ObservarPasosActualizacion(std::function<void(int paso)> alPaso) { g_alPaso = std::move(alPaso); }

// Runs at start-up with the session open and its configuration loaded. `c` is a reference, so
// later tests see the values that earlier steps or the reload in step 20 have set. False means
// that the start-up must not go on; a step that was refused or only reported an error does not
// cause it.
bool ActualizarEstructurasBD()
{
    core::ConfiguracionSesion &c = core::config();
    TextoVersion version;
    const QString analisis = QStringLiteral("analisis");

    // 1. Author texts of records.
    paso(1);
    // The text is still empty at this point, so a missing row for fichas ends the chain.
    if (!version.leer(analisis, QStringLiteral("fichas"), 2))
        return sinVersion(analisis, QStringLiteral("fichas"));
    soloSuperusuario(version.numero() <= 2, autoresFichas);
    dialogos().RelojOcupado(false);
    QCoreApplication::processEvents();

    // 2. Shipment columns (a missing row reads the previous version).
    paso(2);
    version.leer(analisis, QStringLiteral("enviosdpi"), 1);
    soloSuperusuario(version.numero() <= 1, columnasEnvios);

    // 3. Material type 19.
    paso(3);
    if (!pasoConVersion(version, QStringLiteral("config_quirva"), QStringLiteral("configuracion"), 4, tipoMaterial19))
        return false;

    // 4. Tag dictionary.
    paso(4);
    // Other levels get no message about this step.
    if (esSuper() && core::vb::Val(c.AyudaMARC3) < 6)
        diccionarioEtiquetas();

    // 5. Second reference to the session's connection.
    paso(5);
    sesionShell().ConexionPrincipal = &core::ConexionBD();

    // 6. Copy and record columns.
    paso(6);
    if (esSuper() || esAdministrador()) {
        // Both columns are tested together because one update adds them. A SUPERUSUARIO gets the
        // window, or the update without it when none is installed; an ADMINISTRADOR only gets the
        // notice.
        const bool faltan =
            !core::ExisteColumna(analisis, QStringLiteral("fichas"), QStringLiteral("esvisibleconsultas"))
            || !core::ExisteColumna(analisis, QStringLiteral("ejemplares"), QStringLiteral("esmatcomp"));
        if (faltan && esSuper()) {
            if (ventanas().MostrarUpdateGral)
                ventanas().MostrarUpdateGral();
            else
                ActualizarColumnasEjemplaresFichas({});
        } else if (faltan) {
            avisoActualizacion();
        }
    }

    // 7. Request types of library 6.
    paso(7);
    soloSuperusuario(c.ActualizaSolicitudes.isEmpty(), solicitudesBiblioteca6, avisoActualizacion);

    // 8. Tags 362 and 773.
    paso(8);
    // Without the key or the level the function is not called, and the chain goes on.
    if (c.ActualizacionTag773 != QLatin1String("1") && esSuper() && !etiquetas362y773())
        return false;

    // 9. Record visibility key.
    paso(9);
    // Comes after step 6, which adds the column that visibilidadFichas looks for before writing
    // the key.
    if (c.VisibilidadFichas != QLatin1String("1") && !visibilidadFichas())
        return false;

    // 10. Tag types of the full-text index.
    paso(10);
    soloSuperusuario(
        c.BusquedaTextoCompleto == QLatin1String("1") && !c.ActualizarTipos, [] { mostrarDistractor(1); },
        avisoActualizacion);

    // 11. Holdings column.
    paso(11);
    // When holdings has no row, the text still holds the version read in step 3; with a 4 there
    // the step is skipped.
    version.leer(analisis, QStringLiteral("holdings"), 1);
    soloSuperusuario(version.numero() <= 1, columnaHoldings);

    // 12. Purged-copies table (no row reads as 0).
    paso(12);
    // Emptied for the opposite reason to step 3: here a missing row means that the table has yet
    // to be created, so it has to read as 0 and not as an earlier table's version.
    version.vaciar();
    version.leer(analisis, QStringLiteral("depurados"), 1);
    soloSuperusuario(version.numeroInicial() <= 0, tablaDepurados);

    // 13 to 16. Normalisations that need a SUPERUSUARIO. A successful mode 2 sets its
    // flag, so mode 3 follows in the same start.
    paso(13);
    soloSuperusuario(!c.NormalizarIdBiblio, [] { mostrarDistractor(2); });
    // Reads NormalizarIdBiblio again after the line above may have run mode 2, and so waits for a
    // later start if mode 2 did not succeed.
    soloSuperusuario(!c.NormalizarIdEjemplar && c.NormalizarIdBiblio, [] { mostrarDistractor(3); });
    soloSuperusuario(!c.ActualizarMaterial, [] { mostrarDistractor(4); });
    soloSuperusuario(!c.Actualizar260, [] { mostrarDistractor(5); });

    // 17 to 19. Normalisations found by the data, for any user; then the publishers that an
    // earlier import stored with a line break.
    paso(17);
    // These modes have no stored mark: the step is pending while a row matches, so it stops by
    // itself once the data is normalised.
    if (hayFilas(QStringLiteral("SELECT * FROM analisis.etiquetasmarc WHERE numetiqueta=8 AND etiquetasinfo ISNULL "
                                "LIMIT 1;")))
        mostrarDistractor(6);
    if (hayFilas(QStringLiteral("SELECT * FROM analisis.etiquetasmarc WHERE numetiqueta = 260 AND subcampo = 'a' AND "
                                "contenido <> etiquetasinfo LIMIT 1")))
        mostrarDistractor(7);
    if (hayFilas(QStringLiteral("SELECT idficha FROM analisis.etiquetasmarc WHERE position('[<ENTER>]' in "
                                "etiquetasinfo) > 0 LIMIT 1")))
        mostrarDistractor(8);
    if (hayFilas(QStringLiteral("SELECT idficha FROM analisis.fichas WHERE ") + CondicionEditorialConSalto
                 + QStringLiteral(" LIMIT 1")))
        mostrarDistractor(9);

    // 20. Configuration loaded again.
    paso(20);
    // Brings into memory what the steps above wrote to the configuration table. The shared folder
    // is checked again after the load, and steps 21 and 24 then work with the new values.
    core::CargarConfiguracion();
    c.HayCarpetaCompartida = core::VerificarCarpetaCompartida();

    // 21. 300 $b from the fixed field.
    paso(21);
    if (!pasoConVersion(version, analisis, QStringLiteral("etiquetasmarc"), 4, descripcionFisica300b))
        return false;

    // 22. Copy volume column (a missing row reads step 21's version).
    paso(22);
    version.leer(analisis, QStringLiteral("ejemplares"), 5);
    soloSuperusuario(version.numero() <= 4, columnaVolumen);

    // 23. Record-view templates of version 1.
    paso(23);
    // Only a database that has this column is queried; in any other the step is passed over and
    // the chain goes on.
    if (core::ExisteColumna(QStringLiteral("reportes"), QStringLiteral("plantillas"), QStringLiteral("idplantilla"))
        && !plantillasVersion2())
        return false;

    // 24. Two label texts of the tag dictionary.
    paso(24);
    rotulosDiccionario();
    return true;
}

}  // namespace q9::shell
