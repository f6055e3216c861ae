/// The shell's windows as the program reaches them (one instance each, loaded on
/// demand), the helpers they share, and the installation of the shell's window links.
#pragma once

#include <QString>

class QWidget;

namespace q9::shell::ui {

class frmInicial;
class frmSecundario;
class frmInicialMinibarra;

/// The loaded instance, or nullptr.
frmInicial *BarraPrincipal();
frmSecundario *PantallaSecundaria();
frmInicialMinibarra *Minibarra();
/// The instance, loaded when it is not.
frmInicial *CargarBarraPrincipal();
frmSecundario *CargarPantallaSecundaria();
frmInicialMinibarra *CargarMinibarra();
void DescargarMinibarra();

/// Shows the login window modally, owned by `dueno`.
void MostrarInicioSesion(QWidget *dueno);
/// A change of user: the login window again, owned by the main bar.
void CambiarUsuario();
/// After a successful login: the splash window and the main bar, unless the bar shows.
void MostrarSplashYBarraPrincipal();

void LimpiarSeleccionMenu();
void DesactivarOpcionMenu();
void ResaltarOpcionMenu(int indice);
/// Unloads every loaded window; the argument is not used.
void DescargarFormularios(const QString &noUsado = {});
/// Edge of the screen that holds the taskbar: 0 bottom, 1 right, 2 top, 3 left.
int PosicionBarraTareas();
void UbicarMinibarra();
QWidget *VentanaSuperior(QWidget *w);
bool AplicarTransparencia(QWidget *w, int alfa);
bool QuitarTransparencia(QWidget *w);

/// Translates a key to the key code the program's handlers test.
int CodigoTecla(int teclaQt);

/// True while the exit routine unloads the windows.
bool Saliendo();

/// Unloads every window at once and clears the exit state (tests, between cases).
void ReiniciarVentanasShell();

/// Installs the links of the shell's logic to these windows and registers the shell's
/// own activity windows. The program's entry calls it once.
void InstalarVentanasShell();

}  // namespace q9::shell::ui
