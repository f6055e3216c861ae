/// The record-interchange windows in the shell's registry.
#pragma once

namespace q9::interchange::ui {

/// Registers "FrmImportacion" and "FrmExportarISO".
void InstalarIntercambio();

}  // namespace q9::interchange::ui
