/// Spanish accented letters between DOS code page 850 and Windows-1252, for the exchange files.
#pragma once

#include <QString>

#include <array>

namespace q9::core {

/// One letter of the table: its byte in code page 850 and in Windows-1252.
struct LetraDOS {
    unsigned char dos;
    unsigned char ansi;
};

/// The 23 letters the exchange files convert. 224 and 233 sit in both columns (Ó and Ú
/// in code page 850, à and é in Windows-1252), so each character is converted once.
extern const std::array<LetraDOS, 23> TablaLetrasDOS;

/// Text whose characters stand for Windows-1252 bytes: each character whose byte is in the
/// code page 850 column becomes the Windows-1252 character of the same letter; every
/// other character (one outside Windows-1252 too) is kept. The length never changes.
QString ConvertirDOSaANSI(const QString &texto);
/// The inverse direction: Windows-1252 letters of the table to their code page 850 bytes.
QString ConvertirANSIaDOS(const QString &texto);

/// The same mapping for one byte; a byte outside the table comes back unchanged.
unsigned char ByteDOSaANSI(unsigned char b);
unsigned char ByteANSIaDOS(unsigned char b);

}  // namespace q9::core
