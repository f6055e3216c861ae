/*
 * Creates, changes and deletes staff accounts, each a database role paired with a row in
 * catalogos.analistas, and prepares the group roles and their privileges on schemas, tables and
 * sequences. An account operation opens a transaction, runs IniciarCuenta first, then the role
 * statements, then the analyst row, and commits last, so role and row change together. Work on
 * superusers is written out as plain role statements; other accounts go through the
 * catalogos.cuenta_ functions. Account operations return a ResultadoCuenta whose boxes the caller
 * shows, while the preparation functions open their own boxes and carry on after a failed
 * statement. Everything runs on the one connection that ConexionUsuarios returns.
 */
#include "maintenance/usuarios.h"

#include "core/clave.h"
#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/literales.h"
#include "core/permisos.h"
#include "core/sqlstate.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <QRegularExpression>

namespace q9::maintenance {

using core::Icono;
using core::vb::CRLF;

// Gives the offset from UTC, in seconds, in force at the last instant of `dia`. For a zone six
// hours behind UTC with no clock change, the next day starts at 06:00 UTC, the last instant is
// 05:59:59.999 UTC, and the result is -21600.
int DesfaseFinDeDia(const QDate &dia, const QTimeZone &zona)
{
    // The day ends where the next one begins: at the earliest instant the clock reads the
    // next day's midnight (where clocks go back at midnight it reads it twice), or, where
    // midnight is skipped, at the next day's first instant.
    const QDate siguiente = dia.addDays(1);
    // The next midnight is written as if it were UTC; taking an offset away from it gives the
    // instant at which a clock with that offset would read midnight.
    const QDateTime medianoche(siguiente, QTime(0, 0), QTimeZone::utc());
    QDateTime inicio;
    // A clock change near midnight gives the two noons different offsets, so both are tried and
    // the earlier instant that holds is kept.
    for (const QDate &d : {dia, siguiente}) {
        const int desfase = zona.offsetFromUtc(QDateTime(d, QTime(12, 0), zona));
        const QDateTime m = medianoche.addSecs(-desfase);
        // A candidate counts only if its offset is really in force at that instant; otherwise the
        // local clock reads something else then.
        if (zona.offsetFromUtc(m) == desfase && (!inicio.isValid() || m < inicio))
            inicio = m;
    }
    // Reached when neither offset fits. If clocks jump at midnight from UTC-3 to UTC-2, the
    // candidates are 03:00 and 02:00 UTC, and each falls under the other offset. The next day then
    // starts at 03:00 UTC, and the result is -10800, the offset before the jump.
    if (!inicio.isValid())
        inicio = siguiente.startOfDay(zona);
    // The offset at which a clock reads the day's 23:59:59.999 at its last instant.
    return int(-QDateTime(dia, QTime(23, 59, 59, 999), QTimeZone::utc()).msecsTo(inicio.addMSecs(-1)) / 1000);
}

namespace {

const QString TextoSeleccioneGrupo = QStringLiteral("Por favor, seleccione un grupo de la lista");

// Names of roles, schemas, tables and databases cannot be bound as $1 parameters, so they are
// escaped here before being joined into the text of a statement.
QString Id(const QString &nombre) { return core::EscaparIdentificador(ConexionUsuarios(), nombre); }

// A role's validity as a superuser's statements write it: the account works through the day
// chosen, to its last instant in the transaction's time zone (IniciarCuenta), as the
// accounts' functions keep it.
QString Vigencia(const DatosCuenta &d)
{
    // The apostrophes are part of the result, ready to follow VALID UNTIL: 30 June 2025 gives
    // '2025-06-30 23:59:59.999999'. The text carries no zone, which is why IniciarCuenta must have
    // set one earlier in the same transaction.
    return d.indefinido ? QStringLiteral("'infinity'")
                        : QLatin1Char('\'') + d.vigencia.toString(QStringLiteral("yyyy-MM-dd"))
                              + QStringLiteral(" 23:59:59.999999'");
}

// The password as the server keeps it: the SCRAM verifier made here, so the password
// itself never reaches the server (nor its log); null for an empty password, which leaves
// the role without one.
bool Verificador(const QString &login, const QString &password, QVariant &verificador, QString &error)
{
    // An empty password is a success with a typed null, not a failure; callers must look at the
    // return value, not at whether the verifier is null.
    if (password.isEmpty()) {
        verificador = QVariant(QMetaType(QMetaType::QString));
        return true;
    }
    // An empty verifier means it could not be made: the result is false, the reason is in `error`,
    // and the callers then send no statement.
    const QString v = core::VerificadorClave(ConexionUsuarios(), login, password, error);
    verificador = v;
    return !v.isEmpty();
}

// The PASSWORD clause of a role, for a superuser's own statements.
bool ClausulaPassword(const QString &login, const QString &password, QString &clausula, QString &error)
{
    QVariant v;
    if (!Verificador(login, password, v, error))
        return false;
    // CREATE ROLE and ALTER ROLE take no bound parameters, so the verifier goes in as a quoted
    // literal with its apostrophes doubled.
    clausula = v.isNull() ? QStringLiteral("PASSWORD NULL")
                          : QStringLiteral("PASSWORD '") + core::DuplicarApostrofos(v.toString()) + QLatin1Char('\'');
    return true;
}

// The end of validity as the accounts' functions take it: null for none.
QVariant FechaVigencia(const DatosCuenta &d)
{
    // The null carries the date type, so the parameter stays a date whether or not the account has
    // an end.
    return d.indefinido ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(d.vigencia);
}

// The fault box of an unexpected failure, at step `paso`.
Aviso Falla(const QString &numero, int paso, const QString &descripcion)
{
    // `paso` numbers the query within its operation, 1 for the role lookup and 2 for the count of
    // assigned copies; it is not a source line. The server's text passes through
    // OcultarVerificador because it may quote the failed statement.
    return {QStringLiteral("Ha ocurrido el Error No.: ") + numero + QStringLiteral(" en la línea ")
                + QString::number(paso) + CRLF + QStringLiteral("Causa: ") + core::OcultarVerificador(descripcion),
            Icono::Critico};
}

// With an empty text the result carries no box, which lets a caller add one built by Falla.
// Success is not set here: `exito` and `refrescar` are turned on by the callers.
ResultadoCuenta Terminar(ResultadoCuenta::Fin fin, const QString &texto, Icono icono = Icono::Critico)
{
    ResultadoCuenta r;
    r.fin = fin;
    if (!texto.isEmpty())
        r.avisos << Aviso{texto, icono};
    return r;
}

// A box's text with the server's reason on a line of its own.
QString ConMotivo(const QString &texto, const QString &motivo)
{
    return motivo.isEmpty() ? texto : texto + CRLF + motivo;
}

// Runs one statement inside the open transaction; false with the server's text.
bool Paso(const QString &sql, QString &error, const QVariantList &parametros = {})
{
    // EjecutarSQLUsuarios writes the text only on failure, so an older message must be cleared
    // first. CrearUsuario and EliminarUsuario rely on this: an empty `error` after their last
    // statement means that the commit failed, not the statement.
    error.clear();
    const bool ok = EjecutarSQLUsuarios(sql, &error, parametros);
    error = core::OcultarVerificador(error);
    return ok;
}

// The first statements of an account's transaction. It reads the server as it is at each
// statement, as the accounts' functions require (a server may start its transactions
// REPEATABLE READ or SERIALIZABLE by default); and, for a validity `d` chosen, it reads
// dates in the offset this computer has at the end of that day, so that the day ends when
// it ends for the user, and the list shows it so.
bool IniciarCuenta(const DatosCuenta *d, QString &error)
{
    // The server accepts a change of isolation level only before the transaction's first query, so
    // this must stay ahead of everything else, including the set_config below.
    if (!Paso(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"), error))
        return false;
    // Deletion passes a null `d`, and an account without an end writes no time of day, so neither
    // needs the zone changed.
    if (!d || d->indefinido)
        return true;
    // The setting takes hours, positive to the east: -21600 seconds becomes "-6.000000" and 19800
    // becomes "5.500000". The final true limits it to this transaction, so the session's own zone
    // returns afterwards.
    const int desfase = DesfaseFinDeDia(d->vigencia, QTimeZone::systemTimeZone());
    return Paso(QStringLiteral("SELECT set_config('TimeZone', $1, true)"), error,
                {QString::number(desfase / 3600.0, 'f', 6)});
}

// Whether `login` is a database superuser; false when it cannot be read.
bool EsSuperusuarioRol(const QString &login)
{
    const core::Conexion::Resultado r =
        ConexionUsuarios().Ejecutar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = $1"), {login});
    // A failed read and a role that does not exist give the same false, which sends
    // EliminarUsuario through the accounts' function.
    return r.ok && r.rs.RecordCount() > 0 && r.rs.Campo(0).toInt() == 1;
}

// GRANT and REVOKE on a database need its name written out and cannot take current_database() in
// its place. An empty result is the failure signal, with the server's message in `error`.
QString BaseDatosActual(QString &error)
{
    core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(QStringLiteral("SELECT current_database()"));
    if (!r.ok || r.rs.RecordCount() == 0) {
        error = r.mensaje;
        return {};
    }
    return r.rs.Texto(0);
}

}  // namespace

// Transactions and the statements inside them must share one connection, so both ask for it here;
// a statement sent over another would fall outside the transaction.
core::Conexion &ConexionUsuarios() { return core::ConexionBD(); }

// Pending window events are handled after each statement, before the result is returned. Handlers
// can therefore run between two statements, even inside an open transaction, and callers must not
// assume that nothing else happened meanwhile. `error` may be null and is left untouched on
// success.
bool EjecutarSQLUsuarios(const QString &sql, QString *error, const QVariantList &parametros)
{
    const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(sql, parametros);
    QCoreApplication::processEvents();
    if (!r.ok && error)
        *error = r.mensaje;
    return r.ok;
}

// Each entry joins a code, a role name, a caption and the three digits CadenaDerechos writes for
// the group. Code 1 is compared as a plain number in VerificarCuenta, CrearUsuario and
// ModificarUsuario, so it must remain the superuser group. The list is built once and never
// changes.
const QList<GrupoUsuarios> &GruposUsuarios()
{
    static const QList<GrupoUsuarios> grupos = {
        {1, core::GrupoSuper, QStringLiteral("Superusuario"), QStringLiteral("111")},
        {2, core::GrupoAdministrador, QStringLiteral("Administrador"), QStringLiteral("101")},
        {3, core::GrupoUsuario1, QStringLiteral("Usuario-Nivel1"), QStringLiteral("011")},
        {4, core::GrupoUsuario2, QStringLiteral("Usuario-Nivel2"), QStringLiteral("010")},
    };
    return grupos;
}

namespace {
// The pointer leads into the static list above and stays valid for the whole run; an unknown code,
// such as 0, gives null.
const GrupoUsuarios *Grupo(qint16 codigo)
{
    for (const GrupoUsuarios &g : GruposUsuarios())
        if (g.codigo == codigo)
            return &g;
    return nullptr;
}
}  // namespace

// Empty for an unknown code; ModificarUsuario uses that to leave out the REVOKE when the account's
// earlier group is none of those listed.
QString NombreGrupo(qint16 codigo)
{
    const GrupoUsuarios *g = Grupo(codigo);
    return g ? g->rol : QString();
}

QString CaptionGrupo(qint16 codigo)
{
    const GrupoUsuarios *g = Grupo(codigo);
    return g ? g->caption : QString();
}

// The reverse of NombreGrupo, by exact role name. A role outside the list gives 0, a code no group
// has.
qint16 CodigoGrupo(const QString &rol)
{
    for (const GrupoUsuarios &g : GruposUsuarios())
        if (g.rol == rol)
            return g.codigo;
    return 0;
}

// Joins the group's digits and one digit per module, then encodes the whole: group 2 with its
// first two modules chosen starts as ",101,11". An unknown group leaves its part out. Callers take
// an empty result as failure, with the reason in `error`.
QString CadenaDerechos(qint16 grupo, const Modulos &modulos, QString *error)
{
    QString plano = QStringLiteral(",");
    if (const GrupoUsuarios *g = Grupo(grupo))
        plano += g->bits + QLatin1Char(',');
    for (bool m : modulos)
        plano += m ? QLatin1Char('1') : QLatin1Char('0');
    return core::CodificaClave(plano, error);
}

// Expects the text already decoded. Cutting at the last comma works with or without the group's
// part: ",101,110000" and ",110000" both give "110000". Text without a comma comes back whole.
QString DigitosModulos(const QString &derechos)
{
    const qsizetype coma = derechos.lastIndexOf(QLatin1Char(','));
    return coma < 0 ? derechos : derechos.mid(coma + 1);
}

// Accepts one to ten unaccented letters, digits or underscores: "maria_01" passes, while "peña",
// "ana-luz" and an empty login do not.
bool LoginValido(const QString &login)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_]{1,10}$"));
    return patron.match(login).hasMatch();
}

// Returns the first fault found, with the field to go back to; an empty Rechazo means the data may
// go on. CrearUsuario and ModificarUsuario do not repeat these checks, so it has to run before
// them.
Rechazo VerificarCuenta(Operacion op, const DatosCuenta &d, const QString &loginAnterior, bool esSuperusuario)
{
    if (d.password != d.confirmacion)
        return {QStringLiteral("Por favor, verifique que las contraseñas sean iguales"), Foco::Confirmar};
    if (!d.grupoElegido)
        return {TextoSeleccioneGrupo, Foco::Grupo};
    if (op == Operacion::Crear || op == Operacion::Modificar) {
        if (std::none_of(d.modulos.begin(), d.modulos.end(), [](bool m) { return m; }))
            return {QStringLiteral("Seleccione almenos un módulo para continuar"), Foco::Modulos};
        // On modification an unchanged login skips the pattern, so an account whose name does not
        // fit it can still have its other data edited.
        const bool renombra = op == Operacion::Crear || d.login != loginAnterior;
        if (renombra && !LoginValido(d.login))
            return {TextoLoginNoValido, Foco::Login};
        // Only a database superuser may make one (the server refuses it too).
        if (d.grupo == 1 && !esSuperusuario)
            return {TextoSinPermisos, Foco::Grupo};
    }
    return {};
}

// Looks the name up, encodes the rights, then makes the role and the analyst row in one
// transaction. Until Confirmar succeeds nothing is committed, so an early return leaves no
// half-made account behind.
ResultadoCuenta CrearUsuario(const DatosCuenta &d)
{
    using Fin = ResultadoCuenta::Fin;
    // pg_user lists only roles that can log in. A name held by a role without LOGIN is not found
    // here; for a superuser's account, CREATE ROLE below is what refuses it.
    core::Conexion::Resultado existe = ConexionUsuarios().Ejecutar(
        QStringLiteral("SELECT usename, usesysid FROM pg_user WHERE usename = $1"), {d.login});
    if (!existe.ok) {
        ResultadoCuenta r = Terminar(Fin::SinCierre, {});
        r.avisos << Falla(existe.sqlstate, 1, existe.mensaje);
        return r;
    }
    if (existe.rs.RecordCount() > 0) {
        ResultadoCuenta r =
            Terminar(Fin::SinCierre,
                     QStringLiteral("El nombre de usuario que intenta crear, actualmente ya esta siendo utilizado")
                         + CRLF + QStringLiteral("por otro usuario. Verifique lo anterior en inténtelo nuevamente"));
        r.foco = Foco::Login;
        return r;
    }

    const QString noCreado = QStringLiteral("No se creo el usuario");
    QString error;
    // Encoded before the transaction opens, so that a failure here has no role to undo.
    const QString derechos = CadenaDerechos(d.grupo, d.modulos, &error);
    if (derechos.isEmpty())
        return Terminar(Fin::Cierre, ConMotivo(noCreado, error));
    core::Transaccion t(ConexionUsuarios());
    if (!t.Iniciada())
        return Terminar(Fin::Cierre, ConMotivo(noCreado, t.Error()));
    if (!IniciarCuenta(&d, error))
        return Terminar(Fin::Cierre, ConMotivo(noCreado, error));
    // The new account's group alone chooses the branch; that the session is itself a superuser was
    // settled beforehand by VerificarCuenta.
    if (d.grupo == 1) {
        // A superuser creates a superuser with statements of its own.
        QString password;
        const QString base = BaseDatosActual(error);
        if (base.isEmpty() || !ClausulaPassword(d.login, d.password, password, error))
            return Terminar(Fin::Cierre, ConMotivo(noCreado, error));
        const QString login = Id(d.login);
        // ENCRYPTED is valid only before a quoted password, not before PASSWORD NULL, so an empty
        // password needs the shorter form, as in LOGIN PASSWORD NULL SUPERUSER CREATEROLE VALID
        // UNTIL 'infinity'.
        if (!Paso(QStringLiteral("CREATE ROLE ") + login
                      + (d.password.isEmpty() ? QStringLiteral(" LOGIN ") : QStringLiteral(" LOGIN ENCRYPTED "))
                      + password + QStringLiteral(" SUPERUSER CREATEROLE VALID UNTIL ") + Vigencia(d),
                  error))
            return Terminar(Fin::Cierre, ConMotivo(noCreado, error));
        // Two commands in one text, which is possible because no parameters are bound. The
        // membership matters beyond privileges: ConsultaUsuarios finds accounts through pg_group,
        // and a login in no group would not be listed.
        if (!Paso(QStringLiteral("GRANT ") + Id(NombreGrupo(d.grupo)) + QStringLiteral(" TO ") + login
                      + QStringLiteral("; ") + CRLF + QStringLiteral("GRANT CONNECT ON DATABASE ") + Id(base)
                      + QStringLiteral(" TO ") + login + QLatin1Char(';'),
                  error))
            return Terminar(Fin::Cierre,
                            QStringLiteral("No se logro asignar el usuario ") + d.login + QStringLiteral(" al grupo ")
                                + CaptionGrupo(d.grupo) + CRLF + error,
                            Icono::Ninguno);
    } else {
        // The other groups through the accounts' function: the role, its group and CONNECT.
        QVariant verificador;
        // If the verifier cannot be made the second half is not evaluated, so the function is
        // never called with a missing one; a null here means only that no password was given.
        if (!Verificador(d.login, d.password, verificador, error)
            || !Paso(QStringLiteral("SELECT catalogos.cuenta_crear($1, $2, $3, $4)"), error,
                     {d.login, verificador, NombreGrupo(d.grupo), FechaVigencia(d)}))
            return Terminar(Fin::Cierre, ConMotivo(noCreado, error));
    }
    // The commit is tried only once the row is in. The box takes the statement's message when
    // there is one and the transaction's otherwise.
    if (!Paso(QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave, idbiblioteca) "
                             "VALUES ($1, $2, $3, $4)"),
              error, {d.login, d.nombre, derechos, d.idbiblioteca})
        || !t.Confirmar())
        return Terminar(Fin::Cierre, ConMotivo(QStringLiteral("No se grabo el registro en la tabla de analistas"),
                                               error.isEmpty() ? core::OcultarVerificador(t.Error()) : error));

    ResultadoCuenta r =
        Terminar(Fin::Cierre, QStringLiteral("El usuario se ha grabado satisfactoriamente"), Icono::Informacion);
    r.exito = true;
    r.refrescar = true;
    return r;
}

// Changes the role step by step, in the order name, password, validity and group, then the analyst
// row, all in one transaction. `a` holds what the account was when editing began and is compared
// with `d` to decide which steps are needed.
ResultadoCuenta ModificarUsuario(const DatosCuenta &d, const CuentaAnterior &a)
{
    using Fin = ResultadoCuenta::Fin;
    // The role under the name it had when modification began.
    core::Conexion::Resultado rol = ConexionUsuarios().Ejecutar(
        QStringLiteral("SELECT usename, usesysid, usesuper, current_setting('server_version_num')::int AS version "
                       "FROM pg_user WHERE usename = $1"),
        {a.login});
    // A failed query and a role that is no longer there both end here; 02000 is the standard SQL
    // code for no data. The remembered values are kept, since nothing was changed.
    if (!rol.ok || rol.rs.RecordCount() == 0) {
        ResultadoCuenta r = Terminar(Fin::SinCierre, {});
        r.limpiarAnteriores = false;
        r.avisos << (rol.ok ? Falla(QStringLiteral("02000"), 1, QStringLiteral("No existe el usuario ") + a.login)
                            : Falla(rol.sqlstate, 1, rol.mensaje));
        return r;
    }
    // The version comes as one integer: 90424 stands for 9.4.24 and is below the limit, while
    // 90500 is the first 9.5. The role's number is kept for the update by OID further down, which
    // a rename does not affect.
    const qint64 sysid = rol.rs.Campo(QStringLiteral("usesysid")).toLongLong();
    const bool conCatupdate = rol.rs.Campo(QStringLiteral("version")).toInt() < 90500;
    // A superuser changes a superuser's account, or makes or unmakes one, with statements
    // of its own; every other change goes through the accounts' functions.
    const bool directo = (a.grupo == 1 || d.grupo == 1 || rol.rs.Campo(QStringLiteral("usesuper")).toInt() == 1)
                         && EsSuperusuarioActual();

    // An analyst with assigned copies not yet catalogued keeps his name.
    if (d.login != a.seleccionado) {
        // Runs only when the login changes. Copies assigned to the analyst count while their
        // registering analyst is still null; a single one is enough to refuse the new name.
        core::Conexion::Resultado asignados = ConexionUsuarios().Ejecutar(
            QStringLiteral("SELECT count(idanalistaasignado) AS cuantos FROM analisis.ejemplaresdetallesdpi "
                           "WHERE idanalistaasignado = $1 AND idanalistaregistroenfichadpi ISNULL "),
            {a.seleccionado});
        if (!asignados.ok) {
            ResultadoCuenta r = Terminar(Fin::SinCierre, {});
            r.limpiarAnteriores = false;
            r.avisos << Falla(asignados.sqlstate, 2, asignados.mensaje);
            return r;
        }
        if (asignados.rs.RecordCount() > 0 && asignados.rs.Campo(0).toLongLong() >= 1) {
            ResultadoCuenta r =
                Terminar(Fin::Deshabilitar, QStringLiteral("No se puede cambiar nombre de usuario debido a que tiene "
                                                           "ejemplares asignados en el módulo de Análisis"));
            r.limpiarAnteriores = false;
            return r;
        }
    }

    QString error;
    const QString derechos = CadenaDerechos(d.grupo, d.modulos, &error);
    const QString fallaAnalistas =
        QStringLiteral("Ocurrió un error al intentar cambiar los valores en la tabla analistas");
    // The end of a modification that reached the role: its box, the list read again.
    auto fallido = [](const QString &texto, Icono icono = Icono::Critico) {
        ResultadoCuenta r = Terminar(Fin::Cierre, texto, icono);
        r.refrescar = true;
        return r;
    };
    if (derechos.isEmpty())
        return fallido(fallaAnalistas + CRLF + error);

    core::Transaccion t(ConexionUsuarios());
    if (!t.Iniciada())
        return fallido(fallaAnalistas + CRLF + t.Error());
    if (!IniciarCuenta(&d, error))
        return fallido(fallaAnalistas + CRLF + error);
    const QString login = Id(d.login);
    // An unchanged login counts as renamed without sending anything. After this step the role
    // answers only to the new name, so the statements below use `login` or d.login and not
    // a.login.
    const bool renombrado =
        d.login == a.login
        || (directo ? Paso(QStringLiteral("ALTER ROLE ") + Id(a.login) + QStringLiteral(" RENAME TO ") + login, error)
                    : Paso(QStringLiteral("SELECT catalogos.cuenta_renombrar($1, $2)"), error, {a.login, d.login}));
    // Unlike the later failures, this one ends SinCierre and keeps the remembered values, which
    // still describe the account because the rename did not happen.
    if (!renombrado) {
        ResultadoCuenta r =
            Terminar(Fin::SinCierre, QStringLiteral("No se logró cambiar el nombre de usuario.") + CRLF + error);
        r.limpiarAnteriores = false;
        return r;
    }
    // Here an empty password means leave it as it is; in CrearUsuario it means a role without one.
    // It follows the rename because the statements address the role by its new name.
    if (!d.password.isEmpty()) {
        QString password;
        QVariant verificador;
        const bool cambiada =
            directo
                ? ClausulaPassword(d.login, d.password, password, error)
                      && Paso(QStringLiteral("ALTER ROLE ") + login + QLatin1Char(' ') + password, error)
                : Verificador(d.login, d.password, verificador, error)
                      && Paso(QStringLiteral("SELECT catalogos.cuenta_clave($1, $2)"), error, {d.login, verificador});
        if (!cambiada)
            return fallido(QStringLiteral("No se logró cambiar la contraseña.") + CRLF + error);
    }
    // Sent even if the date is the same, since the earlier validity is not among the values
    // compared.
    if (!(directo
              ? Paso(QStringLiteral("ALTER ROLE ") + login + QStringLiteral(" VALID UNTIL ") + Vigencia(d), error)
              : Paso(QStringLiteral("SELECT catalogos.cuenta_vigencia($1, $2)"), error, {d.login, FechaVigencia(d)})))
        return fallido(QStringLiteral("No se logró cambiar la vigencia.") + CRLF + error);
    // Skipped when the group stays the same, so memberships, CONNECT and role attributes are
    // touched only by a real change of group.
    if (d.grupo != a.grupo) {
        const QString anterior = NombreGrupo(a.grupo);
        const QString revocar = anterior.isEmpty()
                                    ? QString()
                                    : QStringLiteral("REVOKE ") + Id(anterior) + QStringLiteral(" FROM ") + login;
        if (!directo) {
            if (!Paso(QStringLiteral("SELECT catalogos.cuenta_grupo($1, $2)"), error, {d.login, NombreGrupo(d.grupo)}))
                return fallido(QStringLiteral("No se logró cambiar el grupo.") + CRLF + error);
        } else {
            // The whole change of group is gathered into one text and sent in a single call:
            // attributes first, then the new membership, then the removal of the old one.
            QString cambio;
            if (d.grupo == 1) {
                cambio = QStringLiteral("ALTER ROLE ") + login + QStringLiteral(" SUPERUSER CREATEROLE;") + CRLF;
            } else {
                // No login below the superuser holds CREATEROLE; its CONNECT is granted
                // again by the accounts' owner, which an administrator's removal revokes.
                const QString base = BaseDatosActual(error);
                if (base.isEmpty())
                    return fallido(QStringLiteral("No se logró cambiar el grupo.") + CRLF + error);
                // RESET ROLE must come before the commands added below: the change to pg_authid
                // and the group's GRANT have to run as the superuser again, not as q9_cuentas.
                cambio = QStringLiteral("ALTER ROLE ") + login + QStringLiteral(" NOSUPERUSER NOCREATEROLE; ") + CRLF
                         + QStringLiteral("REVOKE CONNECT ON DATABASE ") + Id(base) + QStringLiteral(" FROM ") + login
                         + QStringLiteral("; SET LOCAL ROLE q9_cuentas; GRANT CONNECT ON DATABASE ") + Id(base)
                         + QStringLiteral(" TO ") + login + QStringLiteral("; RESET ROLE; ") + CRLF;
            }
            // The catalogue column exists on servers before 9.5 only.
            if (conCatupdate)
                cambio += QStringLiteral("UPDATE pg_authid SET rolcatupdate=")
                          + (d.grupo == 1 ? QStringLiteral("true") : QStringLiteral("false"))
                          + QStringLiteral(" WHERE OID=") + QString::number(sysid) + QStringLiteral("::oid; ") + CRLF;
            cambio += QStringLiteral("GRANT ") + Id(NombreGrupo(d.grupo)) + QStringLiteral(" TO ") + login
                      + QStringLiteral("; ");
            if (!revocar.isEmpty())
                cambio += CRLF + revocar + QLatin1Char(';');
            if (!Paso(cambio, error))
                return fallido(QStringLiteral("No se logró cambiar el grupo.") + CRLF + error);
            if (!revocar.isEmpty() && !Paso(revocar, error))
                return fallido(QStringLiteral("No se logró qutar los permisos del grupo anterior.") + CRLF + error);
        }
    }
    // The row is found by idanalista, not by login, because the login may be the very value being
    // changed. The rights are written again each time from the group and modules chosen.
    if (!Paso(QStringLiteral("UPDATE catalogos.analistas SET usuario = $1, nombre = $2, clave = $3, idbiblioteca = $4 "
                             "WHERE idanalista = $5"),
              error, {d.login, d.nombre, derechos, d.idbiblioteca, a.idanalista}))
        return fallido(fallaAnalistas + CRLF + error);
    if (!t.Confirmar())
        return fallido(fallaAnalistas + CRLF + core::OcultarVerificador(t.Error()));

    // Success borrows `fallido` because it ends the same way, closing and reading the list again;
    // only the icon and `exito` differ.
    ResultadoCuenta r = fallido(QStringLiteral("El usuario se ha modificado correctamente"), Icono::Informacion);
    r.exito = true;
    return r;
}

// The 35 spaces push the question towards the middle, under the longer first line.
QString PreguntaEliminar()
{
    return QStringLiteral("Esta a punto de eliminar completamente a este usuario de la base de datos.") + CRLF
           + QString(35, QLatin1Char(' ')) + QStringLiteral("¿ Desea continuar ?");
}

// Removes the role first and its analyst row after, in one transaction, so if either cannot be
// removed neither removal is committed. It asks nothing: PreguntaEliminar only supplies the text,
// and the confirmation belongs to the caller.
ResultadoCuenta EliminarUsuario(const QString &login)
{
    using Fin = ResultadoCuenta::Fin;
    const QString fallaRol = QStringLiteral("No se logró eliminar el usuario de la tabla del sistema");
    QString error;
    const QString base = BaseDatosActual(error);
    if (base.isEmpty())
        return Terminar(Fin::Cierre, fallaRol + CRLF + error);
    core::Transaccion t(ConexionUsuarios());
    if (!t.Iniciada())
        return Terminar(Fin::Cierre, fallaRol + CRLF + t.Error());
    if (!IniciarCuenta(nullptr, error))
        return Terminar(Fin::Cierre, fallaRol + CRLF + error);
    // A superuser removes a superuser with statements of its own: what the database's owner
    // and the accounts' owner granted is taken back. Any other account goes through the
    // accounts' function.
    const bool directo = EsSuperusuarioRol(login) && EsSuperusuarioActual();
    // The same REVOKE is used twice below, once as the superuser and once as q9_cuentas, because a
    // REVOKE takes back only what its own grantor gave. DROP ROLE is refused while the role still
    // holds a privilege on the database.
    const QString revocar = QStringLiteral("REVOKE ALL ON DATABASE ") + Id(base) + QStringLiteral(" FROM ") + Id(login);
    if (!(directo ? Paso(revocar + QLatin1Char(';') + CRLF + QStringLiteral("SET LOCAL ROLE q9_cuentas; ") + revocar
                             + QStringLiteral("; RESET ROLE;") + CRLF + QStringLiteral("DROP ROLE ") + Id(login),
                         error)
                  : Paso(QStringLiteral("SELECT catalogos.cuenta_eliminar($1)"), error, {login})))
        return Terminar(Fin::Cierre, fallaRol + CRLF + error);
    // The row is found by login. The commit is attempted only if the deletion succeeded, so an
    // empty `error` means that the commit is what failed.
    if (!Paso(QStringLiteral("DELETE FROM catalogos.analistas WHERE usuario = $1"), error, {login}) || !t.Confirmar())
        return Terminar(Fin::Cierre, QStringLiteral("No se logró eliminar el usuario de la tabla Analistas")
                                         + (error.isEmpty() ? t.Error() : error));
    ResultadoCuenta r =
        Terminar(Fin::Cierre,
                 QStringLiteral("El usuario \" ") + login + QStringLiteral(" \" ha sido eliminado de la base de datos"),
                 Icono::Informacion);
    r.exito = true;
    r.refrescar = true;
    return r;
}

// ---------------------------------------------------------------- activation

QStringList EsquemasDelSistema()
{
    // The order matters: AsignarPermisosEsquemas goes through the schemas in it, and its first
    // analyst row waits for "servicios", the last entry. Schemas not named here get no privileges
    // from this file's functions.
    return {QStringLiteral("adquis"),    QStringLiteral("analisis"),    QStringLiteral("catalogos"),
            QStringLiteral("config_quirva"), QStringLiteral("consultas_biblioteca"), QStringLiteral("indizados"),
            QStringLiteral("inventarios"), QStringLiteral("metadata"),  QStringLiteral("prestamo"),
            QStringLiteral("retroalimentacion"), QStringLiteral("servicios")};
}

// Asks the server each time rather than remembering the answer. current_user follows SET ROLE, so
// it must be called before any switch to q9_cuentas, as both callers here do. A failed read gives
// false.
bool EsSuperusuarioActual()
{
    const core::Conexion::Resultado r =
        ConexionUsuarios().Ejecutar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    return r.ok && r.rs.RecordCount() > 0 && r.rs.Campo(0).toInt() == 1;
}

// An empty list can mean no groups or a failed query, so a caller has to look at `error` before
// treating every group as missing. In ILIKE the underscore stands for any one character, so other
// names may appear; GruposFaltantes ignores them.
QStringList GruposPresentes(QString *error)
{
    const core::Conexion::Resultado r =
        ConexionUsuarios().Ejecutar(QStringLiteral("SELECT groname FROM pg_group WHERE groname ILIKE 'Q9_%'"));
    QStringList grupos;
    if (!r.ok) {
        if (error)
            *error = r.mensaje;
        return grupos;
    }
    // The loop walks a copy because moving through the rows changes the recordset and `r` is
    // const.
    for (core::Recordset rs = r.rs; !rs.Eof(); rs.MoveNext())
        grupos << rs.Texto(0);
    return grupos;
}

// Compares exact names, including case, and keeps the order of GruposDelSistema, which is then the
// order in which the groups are created.
QStringList GruposFaltantes(const QStringList &presentes)
{
    QStringList faltan;
    for (const QString &g : core::GruposDelSistema())
        if (!presentes.contains(g))
            faltan << g;
    return faltan;
}

QString TextoFaltanGrupos(const QStringList &faltantes)
{
    return QStringLiteral("Faltan los grupos de usuarios: ") + faltantes.join(QStringLiteral(", "))
           + QStringLiteral(". Solo un superusuario puede crearlos.");
}

// Creates the roles, puts `login` in q9_super, then sets the privileges on every table found.
// There is no surrounding transaction: each failure shows its own box and the rest goes on, so
// earlier steps stay done.
void CrearGruposFaltantes(const QStringList &faltantes, const QString &login)
{
    auto &dlg = core::dialogos();
    for (const QString &g : faltantes) {
        // Only q9_super is created with SUPERUSER. Members do not inherit that attribute, which is
        // why CrearUsuario also writes SUPERUSER on the login itself.
        const QString sql = g == core::GrupoSuper ? QStringLiteral("CREATE ROLE q9_super WITH SUPERUSER")
                                                  : QStringLiteral("CREATE ROLE ") + g;
        if (!EjecutarSQLUsuarios(sql))
            dlg.Mensaje(QStringLiteral("No se logró crear el grupo ") + g, core::Botones::Aceptar, Icono::Critico);
    }
    // Sent even when q9_super already existed and only other groups were missing.
    if (!EjecutarSQLUsuarios(QStringLiteral("GRANT q9_super TO ") + Id(login)))
        dlg.Mensaje(QStringLiteral("No se asignó el usuario ") + login + QStringLiteral(" al grupo q9_super"),
                    core::Botones::Aceptar, Icono::Critico);

    // The names come from the columns view, so views are included along with tables; DISTINCT
    // reduces the one row per column to one per table.
    const core::Conexion::Resultado tablas = ConexionUsuarios().Ejecutar(
        QStringLiteral("SELECT DISTINCT(table_name), table_schema FROM information_schema.Columns "
                       "WHERE table_catalog = current_database() AND table_schema = ANY($1::text[]) "
                       "ORDER BY table_schema ASC"),
        {EsquemasDelSistema()});
    if (!tablas.ok)
        return;
    for (core::Recordset rs = tablas.rs; !rs.Eof(); rs.MoveNext()) {
        const QString esquema = rs.Texto(QStringLiteral("table_schema"));
        const QString tabla = Id(esquema) + QLatin1Char('.') + Id(rs.Texto(QStringLiteral("table_name")));
        // With the public privileges gone, access depends on what is granted to the groups. Each
        // table costs one statement plus one per missing group: 100 tables and 4 missing groups
        // make 500.
        if (!EjecutarSQLUsuarios(QStringLiteral("REVOKE ALL ON TABLE ") + tabla + QStringLiteral(" FROM public")))
            dlg.Mensaje(QStringLiteral("No se logró quitar los permisos públicos"), core::Botones::Aceptar,
                        Icono::Critico);
        // Only the groups just found missing are granted here; privileges of groups that already
        // existed are left alone.
        for (const QString &g : faltantes)
            if (!EjecutarSQLUsuarios(core::SentenciaPermisosTabla(g, tabla)))
                dlg.Mensaje(QStringLiteral("No se logró asignar los permisos correspondientes al esquema ") + esquema
                                + QStringLiteral(" para el rol ") + g,
                            core::Botones::Aceptar, Icono::Critico);
    }
}

// Grants USAGE where it is lacking, so once everything is in place a new run changes nothing. A
// group role that does not exist yields null in the query, which COALESCE turns into false, so no
// grant is tried on its account. Schemas that are absent or hold no tables drop out of the result.
void AsignarPermisosEsquemas(bool primeraCuenta, const QString &login)
{
    // One read tells, per schema that holds tables, which groups lack USAGE on it.
    const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(
        QStringLiteral(
            "SELECT e.nombre AS esquema, "
            "COALESCE(NOT has_schema_privilege(ad.oid, n.oid, 'USAGE'), false) AS falta_admin, "
            "COALESCE(NOT has_schema_privilege(u1.oid, n.oid, 'USAGE'), false) AS falta_usuario1, "
            "COALESCE(NOT has_schema_privilege(u2.oid, n.oid, 'USAGE'), false) AS falta_usuario2 "
            "FROM unnest($1::text[]) WITH ORDINALITY AS e(nombre, orden) "
            "JOIN pg_namespace n ON n.nspname = e.nombre "
            "LEFT JOIN pg_roles ad ON ad.rolname = 'q9_admin' "
            "LEFT JOIN pg_roles u1 ON u1.rolname = 'q9_usuario1' "
            "LEFT JOIN pg_roles u2 ON u2.rolname = 'q9_usuario2' "
            "WHERE EXISTS (SELECT 1 FROM information_schema.columns c WHERE c.table_schema = e.nombre) "
            "ORDER BY e.orden"),
        {EsquemasDelSistema()});
    if (!r.ok) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrio el error No. ") + r.sqlstate + CRLF
                                     + QStringLiteral("Descripcion: ") + r.mensaje,
                                 core::Botones::Aceptar, Icono::Critico);
        return;
    }
    for (core::Recordset rs = r.rs; !rs.Eof(); rs.MoveNext()) {
        const QString esquema = rs.Texto(QStringLiteral("esquema"));
        QString fallas;
        // Failures are collected as text, so a schema shows at most one box however many of its
        // grants fail.
        auto conceder = [&](const QString &grupo) {
            if (!EjecutarSQLUsuarios(QStringLiteral("GRANT USAGE ON SCHEMA ") + Id(esquema) + QStringLiteral(" TO ")
                                     + grupo))
                fallas += QStringLiteral("No se asignaron los permisos \"USAGE\" al esquema ") + esquema
                          + QStringLiteral(" para el grupo ") + grupo + CRLF;
        };
        // The administrator's lack of USAGE also decides for q9_super, which has no column of its
        // own in the query.
        if (rs.Campo(QStringLiteral("falta_admin")).toInt() == 1) {
            // The loop meets "servicios" at most once, so the first account's row is inserted at
            // most once per call. If the administrator already has USAGE there, the insertion is
            // not attempted.
            if (primeraCuenta && esquema == QLatin1String("servicios") && !login.isEmpty()) {
                // Laid out like the text CadenaDerechos encodes, with 111 being the digits of the
                // superuser group. The statement below uses $1 twice, so the login also serves as
                // the person's name.
                const QString clave = core::CodificaClave(QStringLiteral(",111,11111"));
                if (!EjecutarSQLUsuarios(
                        QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave) VALUES ($1, $1, $2)"),
                        nullptr, {login, clave}))
                    fallas += QStringLiteral("No se asigno el usuario ") + login
                              + QStringLiteral(" al grupo de usuarios") + CRLF;
            }
            conceder(core::GrupoSuper);
            conceder(core::GrupoAdministrador);
        }
        if (rs.Campo(QStringLiteral("falta_usuario1")).toInt() == 1)
            conceder(core::GrupoUsuario1);
        if (rs.Campo(QStringLiteral("falta_usuario2")).toInt() == 1)
            conceder(core::GrupoUsuario2);
        if (!fallas.isEmpty())
            core::dialogos().Mensaje(fallas, core::Botones::Aceptar, Icono::Critico);
    }
}

void AsignarPermisosSecuencias()
{
    // Each sequence of the module's schemas, with the table whose column it fills, and what
    // each group holds on it now; a group that holds other than the rule gives is granted
    // the rule's (a lower level first loses what an older grant gave it).
    const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(core::ConsultaPrivilegiosSecuencias(),
                                                                    {EsquemasDelSistema(), core::GruposDelSistema()});
    if (!r.ok)
        return;
    // The columns are read by position: sequence, table, group and privileges held. A change to
    // their order in ConsultaPrivilegiosSecuencias must be matched here.
    for (core::Recordset rs = r.rs; !rs.Eof(); rs.MoveNext()) {
        const QString secuencia = rs.Texto(0), tabla = rs.Texto(1), grupo = rs.Texto(2);
        // Compares the two privilege texts literally, so both must list them in the same form;
        // when they match no statement is sent.
        if (rs.Texto(3) == core::PrivilegiosSecuencia(grupo, secuencia, tabla))
            continue;
        if (!EjecutarSQLUsuarios(core::SentenciaPermisosSecuencia(grupo, secuencia, tabla)))
            core::dialogos().Mensaje(QStringLiteral("No se asignaron los permisos correspondientes a la secuencia ")
                                         + secuencia + QStringLiteral(" para el grupo ") + grupo,
                                     core::Botones::Aceptar, Icono::Critico);
    }
}

// An empty result means that this level may see no accounts, so it must be checked before running
// it. With no level given, a database superuser gets the full list.
QString ConsultaUsuarios(const QString &nivel, bool esSuperusuario)
{
    const QString base = QStringLiteral(
        "SELECT pg_user.usename, pg_user.passwd, pg_user.valuntil, pg_group.groname, nombre, clave, idanalista, "
        "idbiblioteca FROM pg_user, pg_group, catalogos.analistas WHERE pg_user.usesysid = ANY(pg_group.grolist) ");
    const QString n = nivel.toLower();
    if (n == QLatin1String("superusuario") || (n.isEmpty() && esSuperusuario))
        return base + QStringLiteral("AND usuario = usename");
    // The filter removes rows, not logins: an account in both q9_super and another group still
    // appears through the row of the other group.
    if (n == QLatin1String("administrador"))
        return base + QStringLiteral("AND usuario = usename AND pg_group.groname <> 'q9_super'");
    return {};
}

void EliminarEsquemaPublico()
{
    // The database keeps objects of its own in public (a text search configuration,
    // extensions): a schema that holds anything stays, without a box.
    const core::Conexion::Resultado r = ConexionUsuarios().Ejecutar(QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM pg_depend d JOIN pg_namespace n ON n.oid = d.refobjid "
        "WHERE d.refclassid = 'pg_namespace'::regclass AND n.nspname = 'public') AS ocupado"));
    // If the check cannot be read, the schema is treated as occupied and left in place.
    if (!r.ok || r.rs.RecordCount() == 0 || r.rs.Campo(0).toInt() == 1)
        return;
    // Without CASCADE the server refuses to drop a schema that still holds something. Ejecutar is
    // called directly because the SQLSTATE is needed below and EjecutarSQLUsuarios returns only
    // the message.
    const core::Conexion::Resultado drop = ConexionUsuarios().Ejecutar(QStringLiteral("DROP SCHEMA IF EXISTS public"));
    QCoreApplication::processEvents();
    // 2BP01 means other objects still depend on the schema, for instance one created after the
    // check above; that case stays silent like an occupied schema, and any other failure is shown.
    if (!drop.ok && drop.sqlstate != QLatin1String("2BP01"))
        core::dialogos().Mensaje(QStringLiteral("No se logró eliminar el esquema 'public'"), core::Botones::Aceptar,
                                 Icono::Critico);
}

}  // namespace q9::maintenance
