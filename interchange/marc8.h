/// MARC-8, the character coding of MARC 21 records whose leader/09 is blank, and how a
/// record with a blank leader/09 is told apart from one in code page 850.
///
/// The rule, judged on the bytes of the record's fields, each subfield starting with the
/// default sets (ASCII as G0, ANSEL as G1), as MARC-8 decoders read them:
/// - MARC-8 marks: an escape sequence; a combining diacritic (ANSEL E0-FE) followed by a
///   letter it joins with into one precomposed letter, where the hook above (E0) and the
///   caron (E9), which are the code page's Ó and Ú, count only after a small letter.
/// - Code page 850 signs (the program's exports write the Spanish letters in code page 850
///   and other letters as Windows-1252 bytes): a byte that ANSEL leaves undefined (while
///   ANSEL is G1); a diacritic followed by no letter (a blank, a digit, punctuation, the
///   end of its subfield); the dot above (E7, Windows-1252 ç) right before a, o or u;
///   í ó ú ñ of the code page (A1-A4, ANSEL capitals) right after a small letter; Á Â
///   (B5-B6, ANSEL small letters) right after a capital.
/// - A record with marks and no sign is MARC-8, and is decoded as such. A record without
///   marks is code page 850, as the program's own exports and older installations write
///   it (plain ASCII reads the same both ways). A record with marks and signs is read as
///   code page 850 too; Motivo() names it as not decodable as MARC-8 when it holds an
///   escape sequence or more marks than signs (fewer are taken for letters of the code
///   page). So is a record with a subfield that the MARC-8 decoder cannot decode (a set or
///   a character MARC-8 does not have).
#pragma once

#include <QByteArrayView>
#include <QString>

namespace q9::interchange::marc8 {

/// What the bytes of a record's fields say of their coding.
class Rastreo {
public:
    /// Looks at one field (its bytes without the terminator); `tag` names it in the reason.
    void Campo(QByteArrayView bytes, QByteArrayView tag);
    /// True when the record reads as MARC-8.
    bool EsMarc8() const { return m_marcas > 0 && m_senales == 0 && m_fallo.isEmpty(); }
    /// Why a record that claims MARC-8 cannot be read as such; empty when it can, or when
    /// it is simply code page 850.
    QString Motivo() const;

private:
    int m_marcas = 0;   // marks of MARC-8
    int m_escapes = 0;  // of them, escape sequences
    int m_senales = 0;  // signs of code page 850
    QString m_primera;   // the first sign, described
    QString m_fallo;     // an escape sequence that is not MARC-8, described
};

/// Appends the text of one subfield (or the indicators before the first) of MARC-8 bytes,
/// decoded from the default sets: each diacritic as the combining character after its
/// letter (not composed). A diacritic with no letter after it is kept all the same.
void AgregaSubcampo(QString &destino, QByteArrayView bytes);

/// The first byte of `bytes` that is not part of well-formed UTF-8, or -1.
qsizetype PrimerByteNoUtf8(QByteArrayView bytes);

}  // namespace q9::interchange::marc8
