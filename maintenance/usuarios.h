/// Staff accounts: a login role in one of the four groups, its CONNECT right and its row of
/// catalogos.analistas, created, changed and removed together; the rights string; and the
/// set-up of the groups' privileges that the user administration runs at each activation.
#pragma once

#include "core/dialogos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>

#include <array>

namespace q9::core {
class Conexion;
}

namespace q9::maintenance {

/// The connection of the user administration: the session's shared one.
core::Conexion &ConexionUsuarios();

/// Runs one statement text (several statements allowed) on ConexionUsuarios, then yields
/// once to the event loop. False with the server's description in `error` on failure.
bool EjecutarSQLUsuarios(const QString &sql, QString *error = nullptr, const QVariantList &parametros = {});

/// One of the four groups: its code (the group list's item data), role, list caption and
/// the group bits of the rights string.
struct GrupoUsuarios {
    qint16 codigo;
    QString rol;
    QString caption;
    QString bits;
};
/// The four groups, in code order.
const QList<GrupoUsuarios> &GruposUsuarios();
/// The group role of a code 1-4; empty for any other.
QString NombreGrupo(qint16 codigo);
/// The list caption of a code 1-4; empty for any other.
QString CaptionGrupo(qint16 codigo);
/// The code of a group role; 0 for any other name.
qint16 CodigoGrupo(const QString &rol);

inline constexpr int NumModulos = 6;
using Modulos = std::array<bool, NumModulos>;

/// The scrambled rights string: an empty password slot (PostgreSQL alone keeps the
/// password), a comma, the group bits and a comma (both left out for a code outside 1-4),
/// and one digit per module. Empty with `error` when the scrambling fails.
QString CadenaDerechos(qint16 grupo, const Modulos &modulos, QString *error = nullptr);
/// The module digits of a rights string already unscrambled: the text after its last comma.
QString DigitosModulos(const QString &derechos);

/// The offset from UTC, in seconds, at which a clock reading `dia`'s 23:59:59.999 shows
/// that day's last instant in `zona` (the instant before the next day's first one): the
/// day's own offset, or, where the clock skips from 23:00 to midnight, the offset after the
/// change. An account's transaction reads dates in it, so the day ends when it ends there.
int DesfaseFinDeDia(const QDate &dia, const QTimeZone &zona);

/// A login the accounts accept: 1-10 letters without accent, digits or underscores.
bool LoginValido(const QString &login);
inline const QString TextoLoginNoValido =
    QStringLiteral("El nombre de usuario debe tener de 1 a 10 letras sin acento, dígitos o guiones bajos");
inline const QString TextoSinPermisos = QStringLiteral("No tiene los permisos suficientes para realizar esta operación");

enum class Operacion { Ninguna, Crear, Modificar, Eliminar };

/// The entry fields of an account as the window holds them.
struct DatosCuenta {
    QString login;
    QString nombre;
    QString password;  // as typed; empty: no password (creation) or unchanged (modification)
    QString confirmacion;
    bool grupoElegido = false;
    qint16 grupo = 0;
    QVariant idbiblioteca;  // null: no library
    bool indefinido = false;
    QDate vigencia;
    Modulos modulos{};
};

/// The control a refusal sends the user back to.
enum class Foco { Ninguno, Login, Confirmar, Grupo, Modulos };

/// A box to show: text and icon.
struct Aviso {
    QString texto;
    core::Icono icono = core::Icono::Critico;
};

/// The checks made before any SQL, in order: passwords equal, a group chosen, a module
/// checked (not for deletion), a valid login (creation, and a modification that renames),
/// and code 1 only for a database superuser. Empty text when the operation may go on.
struct Rechazo {
    QString texto;
    Foco foco = Foco::Ninguno;
};
Rechazo VerificarCuenta(Operacion op, const DatosCuenta &d, const QString &loginAnterior, bool esSuperusuario);

/// How an account operation ended, for the window.
struct ResultadoCuenta {
    enum class Fin {
        Cierre,           // the option is cleared and the closing steps run
        SinCierre,        // the operation stops where it is (option and entries as they are)
        Deshabilitar,     // the option is cleared and the entries disabled, nothing more
    };
    Fin fin = Fin::Cierre;
    bool exito = false;             // the account was written
    bool refrescar = false;         // the list is read again before the boxes show
    bool limpiarAnteriores = true;  // the values kept since modification began are cleared
    QList<Aviso> avisos;
    Foco foco = Foco::Ninguno;
};

/// Creates the role, its membership and CONNECT right and the analysts row in one
/// transaction; the first failure undoes them all.
ResultadoCuenta CrearUsuario(const DatosCuenta &d);

/// What modification compares against: the login, the group code and the list item shown
/// when it began, and the analyst's id.
struct CuentaAnterior {
    QString login;
    qint16 grupo = 0;
    QString seleccionado;
    QVariant idanalista;
};
/// Renames, changes the password (when one was typed), the validity, the group and the
/// analysts row in one transaction; the first failure undoes them all.
ResultadoCuenta ModificarUsuario(const DatosCuenta &d, const CuentaAnterior &a);

/// The question asked before a deletion.
QString PreguntaEliminar();
/// Removes the role and its analysts row in one transaction.
ResultadoCuenta EliminarUsuario(const QString &login);

// Activation.

/// Whether the session's login (current_user) is a database superuser; false when it
/// cannot be read.
bool EsSuperusuarioActual();
/// The group roles of the pattern the window lists ("Q9_%", any case), in the server's order.
QStringList GruposPresentes(QString *error = nullptr);
/// Those of the four groups that `presentes` lacks, in creation order.
QStringList GruposFaltantes(const QStringList &presentes);
QString TextoFaltanGrupos(const QStringList &faltantes);

/// Creates the missing groups, makes `login` a member of q9_super, takes public's rights
/// on the system's tables and gives each missing group its table grants. Every failure
/// shows its box; the steps go on.
void CrearGruposFaltantes(const QStringList &faltantes, const QString &login);
/// USAGE on the system's schemas for the groups that lack it, and, for a superuser who
/// typed a password at login, the first analysts row when q9_admin lacked it on servicios.
void AsignarPermisosEsquemas(bool primeraCuenta, const QString &login);
/// What core::PrivilegiosSecuencia gives each group on each of the system's sequences,
/// to the groups that hold anything else.
void AsignarPermisosSecuencias();

/// The accounts' query for a level (compared in lower case); empty for a level that sees
/// none. `esSuperusuario` lets an empty level see every account.
QString ConsultaUsuarios(const QString &nivel, bool esSuperusuario);
/// Drops the public schema when it is empty; its box only when that drop fails.
void EliminarEsquemaPublico();

/// The system's schemas, in the order the set-up visits them.
QStringList EsquemasDelSistema();

}  // namespace q9::maintenance
