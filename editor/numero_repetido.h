/// The record-number rule of the editor: a number is unique within one material type
/// and one library.
#pragma once

#include <QString>

namespace q9::editor {

/// How many records other than `idficha` hold number `ficha_no` under `tipo` in
/// `idbiblioteca`; -1 with `error` when the count could not be read.
long CuentaFichasConNumero(qint32 ficha_no, qint32 tipo, qint32 idbiblioteca, qint32 idficha, QString &error);

}  // namespace q9::editor
