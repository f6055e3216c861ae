/// Qt's own windows (file, print and message dialogs, their buttons and captions) in the
/// program's language.
#pragma once

#include <QLocale>

namespace q9::shell {

/// Loads and installs Qt's translations for `idioma` (its "qtbase" catalogue, from Qt's
/// translations folder), in place of those installed before; false when there are none
/// for that language, and Qt speaks its own English.
bool InstalarTraduccionesQt(const QLocale &idioma);

}  // namespace q9::shell
