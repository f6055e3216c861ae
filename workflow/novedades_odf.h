/// The page of an OpenDocument text package: US Letter with 50-point margins, written as
/// the package's styles.xml (the document writer leaves the page out).
#pragma once

#include <QByteArray>

namespace q9::workflow {

/// Adds styles.xml with the Letter page layout to a package, and a manifest that lists it;
/// false, with the package unchanged, when it cannot be read as a ZIP archive.
bool PaginaCartaODF(QByteArray &paquete);

}  // namespace q9::workflow
