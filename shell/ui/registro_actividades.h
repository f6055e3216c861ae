/// Registry of the activity windows, keyed by the window names of the dispatcher's
/// table. Each subsystem registers the windows it builds; the dispatcher shows them.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace q9::shell::ui {

/// Creates (loads) a fresh activity window. A window whose load decides there is nothing
/// to do sets its "Tag" property to a non-empty text and is not shown.
using FabricaVentana = std::function<QWidget *()>;

void RegistrarActividad(const QString &ventana, FabricaVentana fabrica);
void QuitarRegistroActividad(const QString &ventana);
bool ActividadRegistrada(const QString &ventana);
QStringList ActividadesRegistradas();

/// Loads the named window and shows it modally, with no owner; returns when it has
/// closed. False when no window of that name is registered.
bool AbrirVentanaActividad(const QString &ventana);

/// Loads the named window without showing it, for an opener that sets its inputs first
/// (then MostrarModal). Null when no window of that name is registered.
QWidget *CargarVentanaActividad(const QString &ventana);

/// Shows a loaded window modally and unloads it when it closes. A window whose load set its
/// "Tag" property is unloaded unseen.
void MostrarModal(QWidget *ventana);

/// Registers the activity windows of the shell itself.
void RegistrarActividadesShell();

}  // namespace q9::shell::ui
