/// MARC-8, the character coding of MARC 21 records whose leader/09 is blank, and how a
/// record with a blank leader/09 is told apart from one in code page 850.
///
/// The rule, judged on the bytes of the record's fields, each subfield starting with the
/// default sets (ASCII as G0, ANSEL as G1), as MARC-8 decoders read them:
/// - MARC-8 marks: an escape sequence; a combining diacritic (ANSEL E0-FE) followed by a
///   letter it joins with into one precomposed letter, where the hook above (E0) and the
///   caron (E9), which are the code page's Ó and Ú, count only after a small letter; a
///   spacing ANSEL letter (æ ø œ ł đ ı ð ß, Ø Œ …) where the code page's reading of its
///   byte does not fit: a capital or a sign after a small letter ("Mycenæ" would be
///   "MycenÁ", "Bjørn" "Bj²rn"), a small letter or a sign before capitals ("ØRSTED"), a
///   sign at the start of a word ("Œuvres"), a sign between two letters of a word
///   ("København" would be "K²benhavn"), a capital between a letter and a small letter
///   ("Sæther" would be "SÁther"). The þ (the code page's ´, often typed for an
///   apostrophe) is not counted; "m²", "cm³", "nº 5" stay the code page's.
/// - Code page 850 signs (older exports of the program wrote the Spanish letters in code
///   page 850 and other letters as Windows-1252 bytes; its own exports, marked in leader/19,
///   are read as code page 850 without this look): a byte that ANSEL leaves undefined (while
///   ANSEL is G1); a diacritic followed by a blank, a digit or punctuation; the dot above
///   (E7, Windows-1252 ç) right before a, o or u; í ó ú ñ of the code page (A1-A4, ANSEL
///   capitals) right after a small letter; Á Â (B5-B6, ANSEL small letters) right after a
///   capital unless a small letter follows. A diacritic at the end of its subfield is
///   neither: it has no letter, and is kept apart as its spacing form.
/// - Weak marks: Ł Ø Þ opening a word before small letters, where the code page reads í ó ñ
///   ("Østergaard", but "ópera"). They count as marks, but a record read as MARC-8 on them
///   alone is named, and they never put a record's coding in doubt.
/// - A record with marks and no sign is MARC-8, and is decoded as such. A record without
///   marks is code page 850, as the program's own exports and older installations write
///   it (plain ASCII reads the same both ways). A record with marks and signs is read as
///   code page 850 too, and Motivo() names it: its coding is in doubt. When one of its
///   signs is a byte MARC-8 does not have, it cannot be MARC-8 as it stands, and it is
///   named only when it holds an escape sequence or more marks than signs. So is a record
///   with a subfield that the MARC-8 decoder cannot decode (a set or a character MARC-8
///   does not have).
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
    bool EsMarc8() const { return m_marcas + m_debiles > 0 && m_senales == 0 && m_fallo.isEmpty(); }
    /// What a record read as MARC-8 has that the reading guessed or changed: read on weak
    /// marks alone, or a diacritic without its letter kept apart; empty otherwise.
    QString Nota() const;
    /// Why a record's coding is in doubt, or why one that claims MARC-8 cannot be read as
    /// such; empty when it is MARC-8, or simply code page 850.
    QString Motivo() const;

private:
    int m_marcas = 0;                        // marks of MARC-8
    int m_escapes = 0;                       // of them, escape sequences
    int m_senales = 0;                       // signs of code page 850
    int m_indefinidos = 0;                   // of them, bytes ANSEL does not have
    int m_debiles = 0;                       // weak marks, apart from the marks
    int m_sueltos = 0;                       // diacritics at the end of their subfield
    QString m_primera;                       // the first sign, described
    QString m_primeraDebil, m_primerSuelto;  // the first weak mark, stray diacritic, described
    QString m_fallo;                         // an escape sequence that is not MARC-8, described
};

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
