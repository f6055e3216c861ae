/// What the word index gives the rest of the program: the console in the shell's window
/// registry, and the pending list and the re-index behind the shell's and the record
/// store's links.
#pragma once

namespace q9::indice::ui {

/// The program's entry calls it once.
void InstalarIndice();

}  // namespace q9::indice::ui
