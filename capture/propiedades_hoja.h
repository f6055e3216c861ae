/// The worksheet's fonts and colours as properties, and the stored properties that each
/// host window keeps for its worksheet (a settings group with the worksheet's keys).
#pragma once

#include "capture/modelo_hoja.h"

#include <QSettings>
#include <QVariantMap>

namespace q9::capture {

/// Font properties: "Fuente_Titulo", "Fuente_Ejemplo", "Fuente_ayuda", the same ending
/// in 1, and "Fuente_Contenido". Reading gives the template row's live font.
Fuente LeerFuente(const ModeloHoja &m, const QString &propiedad);
/// Bold, italic and underline into the style (name and size too for the content); the
/// normal-state and content fonts relay.
void EscribirFuente(ModeloHoja &m, const QString &propiedad, const Fuente &f);

/// Colour properties: "foreColor_men", "backColor_Contenido", … "backColor_ayu1".
/// Normal-state ones read the template row; active-state ones read the stored text
/// (0 when none).
quint32 LeerColor(const ModeloHoja &m, const QString &propiedad);
void EscribirColor(ModeloHoja &m, const QString &propiedad, quint32 color);

/// The label font of the template row (Verdana 8.25 with a style's flags).
Fuente FuenteEtiqueta(const ModeloHoja &m, const QString &estilo);

/// Reads the stored properties of `grupo` in their order, "Enabled" last. Keys are
/// compared without regard to case. `diseno` holds the host's own design values, used
/// for the keys the settings lack. An error stops the reading with the "Error10" box.
void LeerPropiedadesHoja(ModeloHoja &m, QSettings &s, const QString &grupo, const QVariantMap &diseno = {});
/// Writes the keys whose values differ from their writing defaults; "Enabled" never.
void EscribirPropiedadesHoja(const ModeloHoja &m, QSettings &s, const QString &grupo);

/// The design values the record editor and the analytics window keep for Captura1.
QVariantMap PropiedadesDisenoEditor();
QVariantMap PropiedadesDisenoAnaliticas();

/// A font as a stored value and back.
QVariant ValorFuente(const Fuente &f);
Fuente FuenteDeValor(const QVariant &v, const Fuente &porDefecto);

}  // namespace q9::capture
