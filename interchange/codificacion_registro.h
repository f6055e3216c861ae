/// How the text of the ISO 2709 records of one file is read: UTF-8, MARC-8 or code page 850,
/// chosen once for the whole file from the evidence of all its records, with a record's own
/// decisive bytes deciding for that record; and what the choice names in the import's list.
///
/// A file comes from one system, and the same bytes are "Giosuè" in one file and "Straße"
/// in another: no rule on a single word tells them apart. So each record is looked at once,
/// as the reader cuts it (Examina), and what its bytes say is kept in a few bits; when the
/// whole file has been read, the records' evidence chooses the file's coding (Eleccion),
/// and each record is read in it unless its own bytes decide.
///
/// A record without bytes above 127 (indicators the reader stores as blanks left aside)
/// reads alike in every coding and says nothing of the file's, whatever its leader.
///
/// What decides for a record, whatever the file:
/// - leader/09 "a": UTF-8. A byte that is not UTF-8 becomes U+FFFD, the letters around it
///   stay, and the record is noted.
/// - leader/09 blank and leader/19 "0" (this program's own exports): code page 850.
/// - any other leader, with bytes above 127 that all make UTF-8 and no escape sequence:
///   UTF-8, noted, when the UTF-8 reading has one letter that reads as text: a letter of a
///   word of one script (scripts that share words count as one: Latin, Greek and the East
///   Asian ones), a sign, or any character of three or four bytes. One odd word does not
///   undo it ("Amor ❤️ y poesía", "Boйна и мир", "คู่มือExcel 2010"). A record whose every
///   such character is odd (a combining mark opening a word, a word of letters of scripts
///   that never share one: a Hebrew accent after "Arista, " is the code page's "Íñ") is UTF-8
///   only in a file with more UTF-8 records than records that count for MARC-8 or the code
///   page; otherwise the rules below read it, and it is noted either way. A character whose
///   two bytes MARC-8 reads as "¿" or "¡" opening a word before a letter ("¿Øresund?" is
///   UTF-8 "Ţresund?") is noted with its MARC-8 reading too.
/// - an escape sequence, which the code page never has: MARC-8; an escape sequence MARC-8
///   cannot decode: code page 850, noted.
/// - a byte that is not text in one of the two: one ANSEL leaves undefined makes code page
///   850 (noted when the record also holds an escape sequence, or more MARC-8 marks than
///   code page signs); one the code page reads as a box-drawing sign or a control (and
///   ANSEL as a character, "°") makes MARC-8 unless the record has code page signs.
///
/// What the other records' bytes say, judged on the bytes of the fields, each subfield
/// starting with the default sets (ASCII as G0, ANSEL as G1), as MARC-8 decoders read them:
/// - Marks only MARC-8 makes: a diacritic (ANSEL E0-FE) followed by a letter it joins with
///   into one precomposed letter, where the code page's reading of its byte makes no word:
///   its capital (Ó Ô Ò Õ Þ Ú Û Ù Ý) after a small letter ("CanciÔon"), or between a
///   capital and a small letter ("MÞuller"), or opening a word before a capital that a
///   small letter follows ("ÚCapek"); its ß after a consonant, after an "i" but in "ie", or
///   opening a word ("trßes", "premißere", "ßa"); its õ anywhere but before an "e" after a
///   small letter; its µ after a letter; any other diacritic byte but the dot above before
///   a, o or u; two diacritics on one letter. A
///   spacing ANSEL letter where the code page's reading of its byte does not fit (a capital
///   or a sign after a small letter, "Mycenæ" would be "MycenÁ"; a small letter or a sign
///   before capitals, "ØRSTED"; a sign at the start of a word, "Œuvres"; a sign between two
///   letters of a word, "K²benhavn"; a capital between a letter and a small letter,
///   "SÁther"). ℗ © £ before a number (the code page's Â Ã ¹ stand before none), and ¡
///   opening a word before a letter (the code page's ã opens none).
/// - Letters only the code page makes: a diacritic followed by a blank, a digit or
///   punctuation; the dot above (E7, Windows-1252 ç) right before a, o or u; í ó ú ñ of the
///   code page (A1-A4, ANSEL capitals) right after a small letter, or after a capital
///   before a small letter ("Córdoba"); Á Â (B5-B6, ANSEL small letters) right after a
///   capital unless a small letter follows.
/// - Doubts, which say nothing of the file: bytes both readings make ordinary text. A
///   diacritic whose code page capital opens a word before a small letter ("Ônibus",
///   "Þingvellir", "Òscar"; MARC-8 "ńibus", "ïngvellir", "ŝcar") or stands among capitals
///   ("RÔLE", "SERMÕES", "VĒSTURE"); "ß" after a vowel ("Straße", "Preußischer",
///   "HAUPTSTRAßE"; MARC-8 "Giosuè", "perquè", "cioè"); "õe" after a small letter ("Camões",
///   MARC-8 "vẽ"); "µ" opening a word ("10 µg", "5 µA"); "¡" of the code page opening a
///   word ("¡Basta", MARC-8 "Ưu"); weak marks, Ł Ø Þ opening a word before small letters,
///   where the code page reads í ó ñ ("Østergaard", but "ópera"); and the signs both
///   readings have as signs ("B♭", "Col·legi", "±5 %").
///
/// The file's choice: each record whose own bytes decide, or that has marks without signs
/// or signs without marks (a record with both counts for the code page), counts for its
/// coding; the file reads in the code page when more records count for it than for MARC-8,
/// and otherwise as MARC-8, which is what MARC 21 says of a blank leader/09 (so a file
/// whose records do not decide reads as MARC-8). This program's own exports with bytes
/// above 127 count for the code page. A single record whose only sign of the code page is a
/// byte MARC-8 has no character for (a no-break space pasted in, A0) reads in the code page
/// but counts for nothing; a code page letter of 80-9F between two letters ("Misérables",
/// "Müller") is no such byte, and counts as any other sign. A MARC-8 acute before a vowel,
/// or tilde before an n, that the code page reading repairs into the same letter counts as
/// a mark, and is not named.
///
/// The choice is clear when records count for one coding only, and no fewer than the
/// records it reads on doubt (their bytes text in both readings, with no evidence either
/// way); otherwise it is in doubt.
///
/// What the list names, one line a record:
/// - a record read against its own evidence (signs read as MARC-8, marks read in the code
///   page), in the file's coding, with both readings of the first byte that says so: "el
///   byte E9 del campo 245 (posición 8) se leyó como «Ú» de la página de códigos 850
///   («DvoÚrák»); en MARC-8 sería «ř» («Dvořák»)";
/// - when the file's choice is in doubt, every record read without evidence of its own,
///   with both readings of its first doubtful byte, or else of its first byte above 127:
///   "el byte AD del campo 245 (posición 15) se leyó como «Ư» de MARC-8 («ƯBasta»); en la
///   página de códigos 850 sería «¡» («¡Basta»)"; a file with ten or more such records
///   closes the list with their count;
/// - a record read in the code page by its stray bytes alone, when the file reads as MARC-8
///   or its other bytes make UTF-8, with both readings of its first stray byte: "el byte A0
///   del campo 245 (posición 11) se leyó como «á» de la página de códigos 850
///   («Annualáreport»); en MARC-8, que no tiene ese byte, sería un espacio de no separación
///   («Annual report»)";
/// - in each of these, after the first field, one byte of each other field whose letters
///   the two readings give differently, three fields at most, the rest counted;
/// - a MARC-8 diacritic at the end of its subfield (it has no letter, and is kept apart);
///   a record with marks and signs read in the code page; a code page reading with a
///   control character (C1) or a box-drawing sign; the UTF-8 readings above.
/// A record read as its own evidence says, or without evidence of its own in a file whose
/// choice is clear, is not named. Bytes in the indicators, which the reader stores as
/// blanks (and names so), are never named here.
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

/// Whether `b` is plain ASCII without an escape: then every reading gives the same text.
bool AsciiSinEscape(QByteArrayView b);

/// One field of a record: its tag and its bytes without the terminator.
struct CampoRegistro {
    QByteArrayView tag;
    QByteArrayView bytes;
};
/// A record's fields in directory order, made only when the bytes need a closer look.
using CamposRegistro = std::function<QList<CampoRegistro>()>;

/// What one record's bytes say of its coding, kept for the file's choice.
struct Evidencia {
    enum class Clase : quint8 {
        Igual,    // no byte above 127 and no escape: every reading gives the same text
        Utf8,     // UTF-8 by its leader, or by its letters
        Propia,   // this program's own export: code page 850
        Marc8,    // an escape sequence, or a byte the code page has no text for
        Dos,      // a byte MARC-8 has no text for, or an escape sequence it cannot decode
        Archivo,  // the file decides
    };
    Clase clase = Clase::Igual;
    bool liderUtf8 = false;   // leader/09 "a"
    bool utf8Dudoso = false;  // bytes that all make UTF-8, whose every letter is odd
    bool marcas = false;      // marks only MARC-8 makes (an escape sequence among them)
    bool senales = false;     // letters only the code page makes
    bool sueltos = false;     // MARC-8 diacritics at the end of their subfield
    bool noTexto = false;     // bytes the code page may read as no text
    bool debil = false;       // code page 850 only by bytes MARC-8 has no character for
    bool utf8Aparte = false;  // of those, one whose other bytes make UTF-8 but for stray A0 bytes
    bool enDuda = false;      // the file decides, and its bytes are text in both readings
    bool dicho = false;       // named by Examina
};

/// Looks at one record once: its leader, its data area `datos` and its fields (`campos` is
/// asked only when the bytes need a closer look). `motivo` gets what the import's list says
/// of a record whose own bytes decide its reading; of the others, Motivo says it once the
/// file's coding is chosen.
Evidencia Examina(QByteArrayView lider, QByteArrayView datos, const CamposRegistro &campos, QString &motivo);

/// The file's coding, from the evidence of its records, counted as they are read.
class Eleccion {
public:
    void Cuenta(const Evidencia &e);
    /// How a record is read in this file.
    LecturaTexto Lectura(const Evidencia &e) const;
    /// Whether the list has something to say of a record the file decides (Motivo may still
    /// find nothing).
    bool Nombra(const Evidencia &e) const;
    /// Whether a record read in the code page by its stray bytes alone (`debil`) is read on
    /// doubt, and named with its other reading: the file reads as MARC-8, or its other bytes
    /// make UTF-8.
    bool Aparte(const Evidencia &e) const;
    /// Whether the choice was made without clear evidence: no record counts, records count
    /// for both codings, or fewer count for the one chosen than the records it reads on doubt.
    bool Dudosa() const;
    /// Whether a record with evidence `e` is read without evidence of its own for its reading
    /// in a file whose choice is in doubt: what the closing count counts.
    bool PorElArchivo(const Evidencia &e) const;
    /// The line that closes the list after `registros` records read by the file's doubtful
    /// choice; empty below ten.
    QString Cierre(qint64 registros) const;

private:
    bool enCodigos() const;
    // The records that count for each coding in the file's choice.
    qint64 porMarc8() const;
    qint64 porCodigos() const;
    // Records counted for each coding; of them, those whose bytes also make UTF-8; of those
    // for the code page, the ones only by bytes MARC-8 has no character for; the records
    // the file decides without evidence either way.
    qint64 m_marc8 = 0, m_dos = 0, m_utf8 = 0, m_marc8Utf8 = 0, m_dosUtf8 = 0, m_debiles = 0, m_enDuda = 0;
};

/// What the import's list says of the reading of a record with evidence `e` in a file whose
/// coding is `eleccion`; empty when nothing. Looks at the record's fields again: asked only
/// for records Eleccion::Nombra names.
QString Motivo(const CamposRegistro &campos, const Evidencia &e, const Eleccion &eleccion);

/// A tag, or a piece of the leader, as a line of the import's list quotes it: they are
/// printable ASCII characters, so every other byte (a control character, a byte from 80 up)
/// is named by its value in angle brackets ("5<1D>0", "5<85>0"), whatever the record's
/// coding.
QString Cita(QByteArrayView bytes);

/// A line of the import's list with each character that shows nothing (a control or format
/// character) named by its code ("U+001E"), so that the line reads.
QString Legible(const QString &linea);

}  // namespace codificacion

}  // namespace q9::interchange
