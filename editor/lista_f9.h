/// The F9 switch of the MARC assistant: the per-login list kept in configuration key
/// "MARC_ASSIST_OFF" ("|login|" once per user switched off), changed on the server.
#pragma once

#include <QString>

namespace q9::editor {

inline const QString LlaveAsistenteOff = QStringLiteral("MARC_ASSIST_OFF");

/// Removes every "|login|" from the stored list and, when `apagar`, appends one at the
/// end, in one statement on the server so that two users switching at once lose nothing.
/// When the stored list cannot be read or written nothing is written: false, with the
/// error text.
bool CambiarListaAsistente(const QString &login, bool apagar, QString &error);

}  // namespace q9::editor
