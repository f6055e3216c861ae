/// Program-wide values of the core, under the names the program uses for them.
#pragma once

#include <QString>

namespace q9::core {

struct SesionCore {
    QString CadenaConexion;   // connection string of the session (ODBC style)
    QString UsuarioActual;    // database login
    QString UsuarioSesion;    // login as typed at the login window
    QString NivelUsuario;     // SUPERUSUARIO, ADMINISTRADOR, USUARIO-NIVEL1, USUARIO-NIVEL2
    int TipoModulo = 5;
    /// Seconds a connection open may take before it is given up.
    int SegundosConexion = 5;
};

SesionCore &sesion();
/// Puts every core session value back to its start value and drops the connection.
void ReiniciarSesion();

}  // namespace q9::core
