// Compiled by CTest with a logic library's include path and CABECERA set to a widget header
// in one of its spellings: the build must stop with the logic library's own error.
#include CABECERA
