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

/// The byte of `c` in an exchange file written in code page 850, or -1 when it has none
/// there: a character outside the code page, or one whose byte CaracterArchivoDOS reads as
/// another ("¦" and most box-drawing signs).
int ByteArchivoDOS(QChar c);
/// The character of byte `b` of an exchange file read in code page 850: the code page's
/// own, except that a byte of a box-drawing or block sign, or of "¦", reads as its
/// Windows-1252 character (² ³ º ¿ ß Ý …) when earlier exports wrote that character there,
/// that is when it is none of the table's letters (those went as their code page 850
/// bytes; C0, C1, C8, C9, CD, D9, DA and DC stay box-drawing signs, which are no text).
/// Every character that ByteArchivoDOS writes reads back the same, and the Spanish letters
/// keep the bytes of the table.
QChar CaracterArchivoDOS(unsigned char b);

}  // namespace q9::core
