/// How the text of an ISO 2709 record is read: UTF-8, MARC-8 or code page 850, chosen
/// record by record from its leader and its bytes, and what the choice names in the
/// import's list.
///
/// - leader/09 "a": UTF-8. A byte that is not UTF-8 becomes U+FFFD, the letters around it
///   stay, and the record is noted.
/// - leader/09 blank and leader/19 "0" (this program's own exports): code page 850,
///   whatever its bytes may look like.
/// - any other leader, with bytes above 127 that all make UTF-8 letters (and no escape
///   sequence): UTF-8, and the record is noted; unless that reading puts a combining mark at
///   the start of a word, or mixes in one word letters of scripts that never share one (a
///   Hebrew accent after "Arista, " is the code page's "Íñ"): then it is not UTF-8, the
///   record is noted, and the rule below decides.
/// - the rest: MARC-8 or code page 850, judged on the bytes of the fields, each subfield
///   starting with the default sets (ASCII as G0, ANSEL as G1), as MARC-8 decoders read
///   them:
///   - MARC-8 marks: an escape sequence; a combining diacritic (ANSEL E0-FE) followed by a
///     letter it joins with into one precomposed letter, where the hook above (E0) and the
///     caron (E9), which are the code page's Ó and Ú, count only after a small letter; a
///     spacing ANSEL letter (æ ø œ ł đ ı ð ß, Ø Œ …) where the code page's reading of its
///     byte does not fit: a capital or a sign after a small letter ("Mycenæ" would be
///     "MycenÁ", "Bjørn" "Bj²rn"), a small letter or a sign before capitals ("ØRSTED"), a
///     sign at the start of a word ("Œuvres"), a sign between two letters of a word
///     ("København" would be "K²benhavn"), a capital between a letter and a small letter
///     ("Sæther" would be "SÁther"). The þ (the code page's ´, often typed for an
///     apostrophe) is not counted; "m²", "cm³", "nº 5" stay the code page's.
///   - Code page 850 signs (older exports of the program wrote the Spanish letters in code
///     page 850 and other letters as Windows-1252 bytes): a byte that ANSEL leaves undefined
///     (while ANSEL is G1); a diacritic followed by a blank, a digit or punctuation; the dot
///     above (E7, Windows-1252 ç) right before a, o or u; í ó ú ñ of the code page (A1-A4,
///     ANSEL capitals) right after a small letter; Á Â (B5-B6, ANSEL small letters) right
///     after a capital unless a small letter follows. A diacritic at the end of its
///     subfield is neither: it has no letter, and is kept apart as its spacing form.
///   - Code page words: bytes that the code page reads as an ordinary letter or sign of a
///     word while MARC-8 would put a diacritic on a letter no language gives it there:
///     "¡" opening a word before a letter (MARC-8 "Ư"); "ß" after a vowel before a consonant,
///     or before an "e" that ends the word or goes on as German endings do ("Straße",
///     "Preußens", "Maßnahmen"; MARC-8 "è", "ǹ"); "õe" and "ÕE" ("Camões", "SERMÕES";
///     MARC-8 "ẽ", "Ē"); "Ô" between capital consonants ("RÔLE", "DIPLÔME"; MARC-8 "Ĺ",
///     "Ḿ"); "µ" opening a word before "g" ("10 µg"; MARC-8 "ğ", which never opens one).
///     They are not marks.
///   - Doubtful marks, counted as marks but named when the record is read as MARC-8: a
///     letter both readings make ordinary, "ß" before such an "e" after an "o" ("große",
///     MARC-8 "cioè", "poème"); and weak marks, Ł Ø Þ opening a word before small letters, where the
///     code page reads í ó ñ ("Østergaard", but "ópera").
///   - A record with marks and no sign is MARC-8, and is decoded as such; so is one with
///     weak marks, no other mark and no code page word. The first byte of it that the code
///     page reads as ordinary text (a code page word, a doubtful or weak mark) is named with
///     both readings: a strong mark elsewhere is no reason to stay silent. Only an escape
///     sequence, which the code page never has, leaves no doubt to name.
///   - A record without marks is code page 850, as the program's own exports and older
///     installations write it (plain ASCII reads the same both ways). A record with marks
///     and signs is read as code page 850 too, and named: its coding is in doubt. When one
///     of its signs is a byte MARC-8 does not have, it cannot be MARC-8 as it stands, and it
///     is named only when it holds an escape sequence or more marks than signs. So is a
///     record with a subfield that the MARC-8 decoder cannot decode (a set or a character
///     MARC-8 does not have).
///   - A code page reading with a control character (C1) or a box-drawing sign is named.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace q9::interchange {

/// How the bytes of a record's fields are read: code page 850 (byte by byte), MARC-8, UTF-8.
enum class LecturaTexto : quint8 { Dos, Marc8, Utf8 };

namespace codificacion {

/// Letters that MARC-8 and UTF-8 sources leave as two bytes when their bytes are read one
/// by one as code page 850: first byte, second byte, the letter they stand for.
struct Reparacion {
    unsigned char primero;
    unsigned char segundo;
    char16_t letra;
};
inline constexpr Reparacion kReparaciones[] = {
    // MARC-8 combining acute accent (E2) before a vowel
    {0xE2, 'a', u'á'},
    {0xE2, 'e', u'é'},
    {0xE2, 'i', u'í'},
    {0xE2, 'o', u'ó'},
    {0xE2, 'u', u'ú'},
    {0xE2, 'A', u'Á'},
    {0xE2, 'E', u'É'},
    {0xE2, 'I', u'Í'},
    {0xE2, 'O', u'Ó'},
    {0xE2, 'U', u'Ú'},
    // MARC-8 combining tilde (E4)
    {0xE4, 'n', u'ñ'},
    {0xE4, 0xD1, u'Ñ'},
    {0xE4, 'N', u'Ñ'},
    // UTF-8 letters read as two Windows-1252 characters
    {0xC3, 0xB1, u'ñ'},
    {0xC3, 0xB3, u'ó'},
    {0xC3, 0xA1, u'á'},
    {0xC3, 0xAD, u'í'},
    {0xC3, 0xAF, u'ï'},
    {0xC3, 0xBC, u'ü'},
};

/// One field of a record: its tag and its bytes without the terminator.
struct CampoRegistro {
    QByteArrayView tag;
    QByteArrayView bytes;
};

/// What the bytes of a record's fields say of MARC-8 against code page 850.
class Rastreo {
public:
    /// Looks at one field (its bytes without the terminator); `tag` names it in the reason.
    void Campo(QByteArrayView bytes, QByteArrayView tag);
    /// True when the record reads as MARC-8.
    bool EsMarc8() const
    {
        return m_senales == 0 && m_fallo.isEmpty() && (m_marcas > 0 || (m_debiles > 0 && m_palabras850 == 0));
    }
    /// What a record read as MARC-8 has that the reading guessed or changed: bytes the code
    /// page reads as ordinary text, or a diacritic without its letter kept apart; empty
    /// otherwise.
    QString Nota() const;
    /// Why a record's coding is in doubt, or why one that claims MARC-8 cannot be read as
    /// such; empty when it is MARC-8, or simply code page 850.
    QString Motivo() const;

private:
    int m_marcas = 0;        // marks of MARC-8, doubtful ones included
    int m_escapes = 0;       // of them, escape sequences
    int m_senales = 0;       // signs of code page 850
    int m_indefinidos = 0;   // of them, bytes ANSEL does not have
    int m_debiles = 0;       // weak marks, apart from the marks
    int m_palabras850 = 0;   // code page words
    int m_sueltos = 0;       // diacritics at the end of their subfield
    QString m_primera;       // the first sign, described
    QString m_primeraDuda;   // the first byte the code page reads as ordinary text
    QString m_primerSuelto;  // the first stray diacritic, described
    QString m_fallo;         // an escape sequence that is not MARC-8, described
};

/// How the fields of a record are read, from its leader, its data area `datos` and its
/// fields in directory order (`campos` is asked only when the bytes need a closer look);
/// `motivo` is what the import's list says of the record's reading, or empty.
LecturaTexto LecturaDe(QByteArrayView lider, QByteArrayView datos, const std::function<QList<CampoRegistro>()> &campos,
                       QString &motivo);

}  // namespace codificacion

}  // namespace q9::interchange
