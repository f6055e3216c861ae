/// The built-in tag dictionary: the capture XML that gives every worksheet row its
/// caption, help, example and height, with the worksheet's look.
#pragma once

#include <QString>

namespace q9::capture {

/// The whole master document in the form the start-up pastes between the apostrophes of
/// its INSERT: apostrophes and backslashes doubled, lines ended by CR LF, the local-use
/// entries 900 to 909 generated after the fixed ones.
QString GeneraXMLEtiquetasLibros();

/// The fixed part of the master as it is kept (one apostrophe, one backslash), lines
/// ended by LF: the declaration, the look and the fixed entries, up to the generated ones.
QString DiccionarioFijo();

}  // namespace q9::capture
