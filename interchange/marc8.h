/// MARC-8, the character coding of MARC 21 records whose leader/09 is blank: decoding a
/// subfield from the default sets (ASCII as G0, ANSEL as G1), and what ANSEL makes of a
/// byte, for the choice of a record's coding (codificacion_registro.h).
#pragma once

#include <QByteArrayView>
#include <QString>

namespace q9::interchange::marc8 {

/// What ANSEL, the default G1 set, makes of a byte: nothing, a spacing character (its
/// `letra`), or a diacritic (its combining character `marca`).
enum class ClaseAnsel : quint8 { Indefinido, Caracter, Diacritico };
struct ByteAnsel {
    ClaseAnsel clase = ClaseAnsel::Indefinido;
    char16_t marca = 0;
    char16_t letra = 0;
};
ByteAnsel Ansel(unsigned char b);

/// Whether the MARC-8 decoder reads `bytes` from the default sets to their end; `parada`
/// says where it stopped (a set it does not know, a character its set does not have).
bool Decodificable(QByteArrayView bytes, qsizetype *parada = nullptr);

/// Appends the text of one subfield (or the indicators before the first) of MARC-8 bytes,
/// decoded from the default sets: each diacritic as the combining character after its
/// letter (not composed). A diacritic with no letter after it, at the end of the
/// subfield, is written as its spacing form (FormaSuelta), never on the letter before it.
void AgregaSubcampo(QString &destino, QByteArrayView bytes);

/// The spacing form of combining character `marca` ("´" for the acute), or the combining
/// character after a no-break space where it has none; empty for none.
QString FormaSuelta(char16_t marca);

/// The first byte of `bytes` that is not part of well-formed UTF-8, or -1.
qsizetype PrimerByteNoUtf8(QByteArrayView bytes);

}  // namespace q9::interchange::marc8
