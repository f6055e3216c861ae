/// Program-wide values of the core, under the names the program uses for them.
#pragma once

#include "core/codigos.h"
#include "core/listas.h"

#include <QString>

namespace q9::core {

struct SesionCore {
    QString CadenaConexion;  // connection string of the session (ODBC style)
    QString UsuarioActual;   // database login
    QString UsuarioSesion;   // login as typed at the login window
    QString NivelUsuario;    // SUPERUSUARIO, ADMINISTRADOR, USUARIO-NIVEL1, USUARIO-NIVEL2
    int TipoModulo = ModuloAnalisis;
    /// Seconds a connection open may take before it is given up.
    int SegundosConexion = 5;
    /// SQLSTATE of the last failed statement of ExecuteSQL* (UltimoSQLSTATE()).
    QString UltimoSqlstate;
    /// The query that windows fill before calling LlenarComboTabla (ConsultaCombo()).
    ConsultaComboDatos ConsultaCombo;
    /// The record views' templates as the database keeps them, read at login when there
    /// is no shared folder (styles 0 to 3).
    QString PlantillaFichaC;
    QString PlantillaFichaWeb;
    QString PlantillaFichaWebTabla;
    QString PlantillaVistaMARC;
};

SesionCore &sesion();

/// Adds the reset of a higher area's program-wide values to ReiniciarSesion. Each area
/// registers its own when its values are first used.
void RegistrarReinicio(void (*reiniciar)());
/// The one reset of all program-wide state: every core value (session, configuration,
/// the deletion confirmations) and every registered area's values back to their start
/// values, and the connection dropped. Tests call it between cases.
void ReiniciarSesion();

}  // namespace q9::core
