/*
 * Saves the general settings one by one, reloads the configuration from the store and builds the
 * institution line out of the reloaded values. A caller that wants the new line must therefore
 * save first.
 */
#include "shell/configuraciones.h"

#include "core/configuracion.h"
#include "core/conexion.h"

#include <QStringList>

namespace q9::shell {

bool GuardarConfiguracionesGenerales(bool usarWord, const QString &institucion, const QString &biblioteca,
                                     QString &error)
{
    QStringList fallas;
    // Failures are collected instead of stopping the save, so one bad write does not keep the
    // others from being tried. An empty error text is reported as a missing connection.
    auto guardar = [&](const QString &valor, const QString &llave) {
        QString e;
        if (!core::GuardarValorConfiguracion(valor, llave, &e))
            fallas << QStringLiteral("No se pudo guardar ") + llave
                          + (e.isEmpty() ? QStringLiteral(": no hay conexión con el servidor.")
                                         : QStringLiteral(": ") + core::OcultarClave(e));
    };
    guardar(usarWord ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("WORD"));
    guardar(institucion, QStringLiteral("INSTITUCION"));
    guardar(biblioteca, QStringLiteral("BIBLIOTECA"));
    // Reloads even after a failure, since some of the values may have been written.
    core::CargarConfiguracion();
    error = fallas.join(QStringLiteral("\r\n"));
    return fallas.isEmpty();
}

QString TextoInstitucionBarra()
{
    const core::ConfiguracionSesion &c = core::config();
    return QString(c.NombreInstitucion).replace(QStringLiteral(" ~ "), QStringLiteral(" ")) + QStringLiteral(". ")
           + QString(c.NombreBiblioteca).replace(QStringLiteral(" ~ "), QStringLiteral(" "));
}

}  // namespace q9::shell
