/// The login: the session file, the accept handler's steps, its error mapping and the
/// rules of cancelling.
#pragma once

#include <QString>

#include <functional>

namespace q9::shell {

/// The four fields of the session file.
struct ArchivoSesion {
    QString usuario;
    QString servidor;
    QString puerto;
    bool opciones = false;
};

/// Full path of "Q9.pres.sesion.cnf" in the per-user settings folder.
QString RutaArchivoSesion();
/// Reads the session file; false when it is missing or unreadable (fields left empty).
bool LeerArchivoSesion(ArchivoSesion &datos);
/// Writes the session file (one line, Windows-1252, CR LF); never the password.
bool EscribirArchivoSesion(const ArchivoSesion &datos, QString &error);

/// The fields of the login window, as typed.
struct CamposInicioSesion {
    QString usuario;
    QString password;
    QString servidor;
    QString puerto;
    bool opciones = false;
};

enum class ResultadoInicioSesion { Rechazado, Fallido, Aceptado };
enum class SeleccionInicioSesion { Ninguna, Usuario, Password };

struct SalidaInicioSesion {
    ResultadoInicioSesion resultado = ResultadoInicioSesion::Rechazado;
    /// The text box whose text the window selects after a failure.
    SeleccionInicioSesion seleccionar = SeleccionInicioSesion::Ninguna;
};

/// The database the login opens (quirva9 unless configured).
QString BaseDatosInicio();
/// The connection string of an attempt. `braces` puts the password between braces.
QString CadenaConexionInicio(const QString &driver, const CamposInicioSesion &c, bool braces);

/// The accept handler. `cerrarVentana` closes the login window (at once on a change of
/// user, else at the end). Messages go through the dialog seam. An empty user name is
/// refused before anything is sent; a server that cannot be reached (or does not answer
/// within `SegundosConexion`) gets the unreachable-server message.
SalidaInicioSesion IniciarSesion(const CamposInicioSesion &campos, const std::function<void()> &cerrarVentana);

/// Row of the login's error table that a failure text falls on (0 for an empty text).
int FilaErrorInicioSesion(const QString &descripcion);
/// Shows the message of row `fila` of the login's error table (row 7 with `numero`,
/// `linea` and `descripcion`); returns the text box to select.
SeleccionInicioSesion MostrarFilaErrorInicioSesion(int fila, const QString &descripcion, const QString &numero,
                                                   int linea, const QString &puerto, const QString &password);
/// Shows the message of a failed open for `descripcion`, as the login maps it.
SeleccionInicioSesion MapearErrorInicioSesion(const QString &descripcion, const QString &numero, int linea,
                                              const QString &puerto, const QString &password);

/// Cancel (and the close box): true when the window may close; may end the program.
bool CancelarInicioSesion();

/// Whether a typed character is refused in the user-name box.
bool CaracterUsuarioNoPermitido(QChar c);

/// The module digits of a rights string: the text after the comma that follows its three
/// group digits, the string read from its end (a password may hold commas). Access is
/// granted only by a non-"0" digit at the module's position of a six-digit string.
bool TienePermisoModulo(const QString &derechos, int tipoModulo);

}  // namespace q9::shell
