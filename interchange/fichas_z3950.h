/// Records received by Z39.50, stored in a library.
#pragma once

#include <QByteArray>

namespace q9::interchange {

/// Stores every record of the received ISO 2709 text in library `idbiblioteca` (0 or less:
/// the library with the smallest id), each in its own transaction with its FIZ39 log
/// row. False when the text is not readable as ISO 2709 (or over 16 MB).
bool procesaISOcomoCadena(QByteArray &cadenaISO, qint32 &idbiblioteca);

}  // namespace q9::interchange
