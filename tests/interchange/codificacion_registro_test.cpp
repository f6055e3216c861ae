// The records of one file are read in one coding, chosen from the evidence of all its
// records; a record's own decisive bytes (a UTF-8 leader or letters, an escape sequence, a
// byte one of the two codings has no text for) decide for it. A file whose records do not
// decide reads as MARC-8, and every record read on doubt is named in the import's list
// with both readings unless the file's choice is clear. Both exports write what was
// stored, and the ISO 2709 export comes back from an empty database the same.
#include "fixture_importacion.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A text in code page 850.
QByteArray dos(const char *s) { return core::ACp850(u(s)); }

struct Caso {
    QByteArray bytes;  // the 245 $a as the file holds it
    QString texto;     // as stored
    QString nota;      // the list's line of the record, after "Registro n del archivo (byte o): "
    QByteArray lider = "nam  ";
    char lider19 = ' ';  // "0": this program's own export
    QByteArray indicadores = "10";
};

// The list's words for a byte read one way that the other reads otherwise: the byte, its
// position in the 245 (from 1), the letter and the word read, and in the other reading.
QString Marc8(const char *byte, int posicion, const char *letra, const char *palabra, const char *otra,
              const char *otraPalabra)
{
    return u("el byte %1 del campo 245 (posición %2) se leyó como «%3» de MARC-8 («%4»); en la página de códigos 850 "
             "sería «%5» («%6»); se importó.")
        .arg(QLatin1String(byte))
        .arg(posicion)
        .arg(u(letra), u(palabra), u(otra), u(otraPalabra));
}
QString Dos(const char *byte, int posicion, const char *letra, const char *palabra, const char *otra,
            const char *otraPalabra)
{
    return u("el byte %1 del campo 245 (posición %2) se leyó como «%3» de la página de códigos 850 («%4»); en MARC-8 "
             "sería «%5» («%6»); se importó.")
        .arg(QLatin1String(byte))
        .arg(posicion)
        .arg(u(letra), u(palabra), u(otra), u(otraPalabra));
}
const QString kUtf8SinLider = u("la cabecera no indica UTF-8, pero sus bytes lo son; se leyó como UTF-8; se importó.");
// The same with a letter that MARC-8 reads otherwise.
QString Utf8(const char *byte, int posicion, const char *letra, const char *palabra, const char *otra,
             const char *otraPalabra)
{
    return u("la cabecera no indica UTF-8, pero sus bytes lo son; el byte %1 del campo 245 (posición %2) se leyó como "
             "«%3» de UTF-8 («%4»); en MARC-8 sería «%5» («%6»); se importó.")
        .arg(QLatin1String(byte))
        .arg(posicion)
        .arg(u(letra), u(palabra), u(otra), u(otraPalabra));
}

struct ArchivoCasos {
    const char *nombre;
    QList<Caso> casos;
    QString cierre;  // the list's last line, when the file closes it with a count
    bool propio;     // code page 850 text: this program's own file gives the same, unnamed
};

// The 245 $a sits at byte 5 of its field ("10", delimiter, "a").
const QList<ArchivoCasos> &Archivos()
{
    static const QList<ArchivoCasos> archivos = {
        // MARC-8 of real languages, nothing deciding: MARC-8, every record named.
        {"MARC-8 sin nada que decida",
         {{"Carducci, Giosu\341e,", u("Carducci, Giosuè,"), Marc8("E1", 20, "è", "Giosuè,", "ß", "Giosuße,")},
          {"Per qu\341e?", u("Per què?"), Marc8("E1", 11, "è", "què?", "ß", "quße?")},
          {"Perqu\341e llegir", u("Perquè llegir"), Marc8("E1", 10, "è", "Perquè", "ß", "Perquße")},
          {"Tranh v\344e", u("Tranh vẽ"), Marc8("E4", 12, "ẽ", "vẽ", "õ", "võe")},
          {"\255u t\275", u("Ưu tư"), Marc8("AD", 5, "Ư", "Ưu", "¡", "¡u")},
          {"LATVIJAS V\345ESTURE", u("LATVIJAS VĒSTURE"), Marc8("E5", 15, "Ē", "VĒSTURE", "Õ", "VÕESTURE")}},
         {},
         false},
        // MARC-8 whose only bytes above 127 are common signs: ℗ © £ before a number, ¡ and a
        // caron opening a word decide it; the other signs follow, unnamed.
        {"MARC-8 de signos comunes",
         {{"\27112.99", u("£12.99"), {}},
          {"\3031998.", u("©1998."), {}},
          {"\3022010.", u("℗2010."), {}},
          {"Sonata in B\251", u("Sonata in B♭"), {}},
          {"Prelude in C\304", u("Prelude in C♯"), {}},
          {"\306Basta ya!", u("¡Basta ya!"), {}},
          {"\305Y ahora?", u("¿Y ahora?"), {}},
          {"Tver\247", u("Tverʹ"), {}},
          {"Col\250legi", u("Col·legi"), {}},
          {"\2535 %", u("±5 %"), {}},
          {"\351Capek", u("Čapek"), {}},
          {"\351Senoa", u("Šenoa"), {}},
          {"Doktor \351Zivago", u("Doktor Živago"), {}},
          // A byte the code page reads as a box-drawing sign, and MARC-8 as "°".
          {"25\300C", u("25°C"), {}}},
         {},
         false},
        // Code page 850 words in a file of code page 850: a byte MARC-8 has not ("Íñigo",
        // "Müller") or a letter only the code page makes ("Martín") decides; the words whose
        // bytes MARC-8 would read with a diacritic follow, each named, as fewer records decide
        // than are read on doubt (this program's own file names none).
        {"pagina de codigos 850",
         {{dos("¡Basta ya!"), u("¡Basta ya!"), Dos("AD", 5, "¡", "¡Basta", "Ư", "ƯBasta")},
          {dos("¡hola, amigos!"), u("¡hola, amigos!"), Dos("AD", 5, "¡", "¡hola,", "Ư", "Ưhola,")},
          {dos("Die Straße"), u("Die Straße"), Dos("E1", 13, "ß", "Straße", "è", "Straè")},
          {dos("Preußens"), u("Preußens"), Dos("E1", 9, "ß", "Preußens", "è", "Preuèns")},
          {dos("Maßnahmen"), u("Maßnahmen"), Dos("E1", 7, "ß", "Maßnahmen", "ǹ", "Maǹahmen")},
          {dos("Camões"), u("Camões"), Dos("E4", 8, "õ", "Camões", "ẽ", "Camẽs")},
          {dos("SERMÕES"), u("SERMÕES"), Dos("E5", 9, "Õ", "SERMÕES", "Ē", "SERMĒS")},
          {dos("LE RÔLE"), u("LE RÔLE"), Dos("E2", 9, "Ô", "RÔLE", "Ĺ", "RĹE")},
          {dos("DIPLÔME"), u("DIPLÔME"), Dos("E2", 9, "Ô", "DIPLÔME", "Ḿ", "DIPLḾE")},
          {dos("10 µg"), u("10 µg"), Dos("E6", 8, "µ", "µg", "ğ", "ğ")},
          {dos("Preußischer"), u("Preußischer"), Dos("E1", 9, "ß", "Preußischer", "ì", "Preuìscher")},
          {dos("Großunternehmen"), u("Großunternehmen"), Dos("E1", 8, "ß", "Großunternehmen", "ù", "Groùnternehmen")},
          {dos("Maßeinheiten"), u("Maßeinheiten"), Dos("E1", 7, "ß", "Maßeinheiten", "è", "Maèinheiten")},
          {dos("Erschließung"), u("Erschließung"), Dos("E1", 13, "ß", "Erschließung", "ù", "Erschlieùng")},
          {dos("HAUPTSTRAßE"), u("HAUPTSTRAßE"), Dos("E1", 14, "ß", "HAUPTSTRAßE", "È", "HAUPTSTRAÈ")},
          {dos("Ônibus"), u("Ônibus"), Dos("E2", 5, "Ô", "Ônibus", "ń", "ńibus")},
          {dos("Þingvellir"), u("Þingvellir"), Dos("E8", 5, "Þ", "Þingvellir", "ï", "ïngvellir")},
          {dos("5 µA"), u("5 µA"), Dos("E6", 7, "µ", "µA", "Ă", "Ă")},
          {dos("Òscar"), u("Òscar"), Dos("E3", 5, "Ò", "Òscar", "ŝ", "ŝcar")},
          {dos("Martín Núñez"), u("Martín Núñez"), {}},
          {dos("Müller"), u("Müller"), {}},
          {dos("Arista, Íñigo."), u("Arista, Íñigo."),
           u("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo 245 tendría una marca al "
             "principio de una palabra («\u05A4igo»); no se leyó como UTF-8; se leyó en la página de códigos 850; se "
             "importó.")},
          {dos("ARISTA, ÍÑIGO"), u("ARISTA, ÍÑIGO"),
           u("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo 245 tendría una marca al "
             "principio de una palabra («\u05A5IGO»); no se leyó como UTF-8; se leyó en la página de códigos 850; se "
             "importó.")}},
         u("19 registros del archivo se leyeron como la página de códigos 850 sin que sus bytes lo decidieran: 0 "
           "registros del archivo son de MARC-8 y 4 de la página de códigos 850, y el archivo se leyó como la mayoría; "
           "arriba se nombra cada uno con sus dos lecturas."),
         true},
        // Well-formed UTF-8 under a blank leader/09 with one odd word stays UTF-8.
        {"UTF-8 con una palabra rara",
         {{"Amor \342\235\244\357\270\217 y poes\303\255a", u("Amor ❤️ y poesía"), kUtf8SinLider},
          {"Bo\320\271\320\275\320\260 \320\270 \320\274\320\270\321\200", u("Boйна и мир"), kUtf8SinLider},
          {"\340\270\204\340\270\271\340\271\210\340\270\241\340\270\267\340\270\255Excel 2010", u("คู่มือExcel 2010"),
           kUtf8SinLider},
          {"10 \316\274g", u("10 μg"), kUtf8SinLider}},
         {},
         false},
        // Bytes that make UTF-8 whose only letters make an odd word, in a file of UTF-8: UTF-8,
        // named.
        {"UTF-8 en su mayoria",
         {{"Caf\303\251", u("Café"), {}, "nam a"},
          {"Bo\320\271\320\275\320\260", u("Boйна"),
           u("la cabecera no indica UTF-8 y sus bytes lo son; en UTF-8 el campo 245 tendría letras de escrituras "
             "distintas en una palabra («Boйна»), pero los registros del archivo son UTF-8 en su mayoría; se leyó "
             "como UTF-8; se importó.")}},
         {},
         false},
        // MARC-8 that read right before: marks decide the file, and its records whose bytes
        // the code page would read as words too follow, unnamed.
        {"MARC-8 con marcas",
         {{"K\262benhavn", u("København"), {}},
          {"S\265ther, Ola.", u("Sæther, Ola."), {}},
          {"Dvo\351r\342ak", u("Dvořák"), {}},
          {"La premi\341ere fois, tr\341es pi\341u", u("La première fois, très più"), {}},
          {"\242stergaard, Jens.", u("Østergaard, Jens."), {}},
          {"Dvo\351r\342ak, \255Basta ya!", u("Dvořák, ƯBasta ya!"), {}},
          {"Die gro\341e Stadt", u("Die groè Stadt"), {}}},
         {},
         false},
        // Doubtful and decisive records in one file: an escape sequence keeps its MARC-8, a
        // UTF-8 leader its UTF-8; more records decide for the code page (bytes MARC-8 has
        // not, a letter only the code page makes) than for MARC-8 (the escape, a mark), so
        // the rest is read in the code page, and the choice being contested, each record
        // read without evidence of its own, or against it, is named.
        {"dudas y registros que deciden",
         {{"H\033b2\033sO", u("H₂O"), {}},
          {dos("Müller"), u("Müller"), {}},
          {dos("Über die Brücke"), u("Über die Brücke"), {}},
          {dos("Señor Núñez"), u("Señor Núñez"), {}},
          {"Caf\303\251", u("Café"), {}, "nam a"},
          {dos("Die Straße"), u("Die Straße"), Dos("E1", 13, "ß", "Straße", "è", "Straè")},
          {"Carducci, Giosu\341e,", u("Carducci, Giosuße,"), Dos("E1", 20, "ß", "Giosuße,", "è", "Giosuè,")},
          {"Dvo\351r\342ak", u("DvoÚrák"), Dos("E9", 8, "Ú", "DvoÚrák", "ř", "Dvořák")}},
         {},
         false},
        // More records decide for MARC-8 than for the code page: a record whose letters only
        // the code page makes is read as MARC-8 with the file, and named, and so is one that
        // does not decide, the file's choice being contested.
        {"mayoria de MARC-8",
         {{"Dvo\351r\342ak", u("Dvořák"), {}},
          {"K\262benhavn", u("København"), {}},
          {dos("Martín"), u("MartŁn"), Marc8("A1", 9, "Ł", "MartŁn", "í", "Martín")},
          {"\242stergaard", u("Østergaard"),
           u("el byte A2 del campo 245 (posición 5) se leyó como «Ø» de MARC-8 al principio de una palabra; en la "
             "página de códigos 850 sería «ó»; se importó.")}},
         {},
         false},
        // Ten records that do not decide: MARC-8, each named, and the list closes with their
        // count.
        {"diez registros sin nada que decida",
         QList<Caso>(10, {"Sonata in B\251", u("Sonata in B♭"), Marc8("A9", 16, "♭", "B♭", "®", "B®")}),
         u("10 registros del archivo se leyeron como MARC-8 sin que sus bytes lo decidieran: ningún registro del "
           "archivo decide entre MARC-8 y la página de códigos 850, y MARC 21 lee como MARC-8 un líder con la "
           "posición 09 en blanco; arriba se nombra cada uno con sus dos lecturas."),
         false},
        // MARC-8 that nothing decides, and one record with a byte MARC-8 has not (a no-break
        // space pasted in): that record reads in the code page, the file as MARC-8, and each
        // record read on doubt is named.
        {"un byte suelto no decide el archivo",
         {{"Carducci, Giosu\341e", u("Carducci, Giosuè"), Marc8("E1", 20, "è", "Giosuè", "ß", "Giosuße")},
          {"Per qu\341e?", u("Per què?"), Marc8("E1", 11, "è", "què?", "ß", "quße?")},
          {"Tranh v\344e", u("Tranh vẽ"), Marc8("E4", 12, "ẽ", "vẽ", "õ", "võe")},
          {"LATVIJAS V\345ESTURE", u("LATVIJAS VĒSTURE"), Marc8("E5", 15, "Ē", "VĒSTURE", "Õ", "VÕESTURE")},
          {"\255u t\275", u("Ưu tư"), Marc8("AD", 5, "Ư", "Ưu", "¡", "¡u")},
          {"No\341e", u("Noè"), Marc8("E1", 7, "è", "Noè", "ß", "Noße")},
          {"Po\341eme", u("Poème"), Marc8("E1", 7, "è", "Poème", "ß", "Poßeme")},
          {"Nowak, \241ukasz", u("Nowak, Łukasz"),
           u("el byte A1 del campo 245 (posición 12) se leyó como «Ł» de MARC-8 al principio de una palabra; en la "
             "página de códigos 850 sería «í»; se importó.")},
          {"Annual\240report 2019", u("Annualáreport 2019"),
           u("el byte A0 del campo 245 (posición 11) se leyó como «á» de la página de códigos 850 («Annualáreport»); "
             "en MARC-8, que no tiene ese byte, sería un espacio de no separación («Annual\u00A0report»); se "
             "importó.")}},
         {},
         false},
        // A record whose bytes make UTF-8 but for a stray A0 reads in the code page by that
        // byte, and is named with its UTF-8 reading; a MARC-8 record with marks decides the
        // file.
        {"un byte suelto entre letras de UTF-8",
         {{"Dvo\351r\342ak", u("Dvořák"), {}},
          {"Caf\303\251\240de Flore", u("CafÃ®áde Flore"),
           u("el byte A0 del campo 245 (posición 10) se leyó como «á» de la página de códigos 850 («CafÃ®áde»); en "
             "UTF-8, que son sus demás bytes, sería un espacio de no separación («Café\u00A0de»); se importó.")}},
         {},
         false},
        // A code page letter that MARC-8 has not, at the end of a word, is a stray byte: it
        // reads in the code page, named, and decides no file.
        {"una letra de la pagina de codigos al final de una palabra",
         {{dos("Café"), u("Café"),
           u("el byte 82 del campo 245 (posición 8) se leyó como «é» de la página de códigos 850 («Café»); MARC-8 no "
             "tiene ese byte; se importó.")},
          {"Tranh v\344e", u("Tranh vẽ"), Marc8("E4", 12, "ẽ", "vẽ", "õ", "võe")}},
         {},
         false},
        // One code page letter between letters (é as 82) decides a file of words both codings
        // could give: they read in the code page, each named, as fewer records decide than are
        // read on doubt.
        {"una letra de la pagina de codigos decide",
         {{dos("Les Misérables"), u("Les Misérables"), {}},
          {dos("Die Straße"), u("Die Straße"), Dos("E1", 13, "ß", "Straße", "è", "Straè")},
          {dos("Ônibus urbanos"), u("Ônibus urbanos"), Dos("E2", 5, "Ô", "Ônibus", "ń", "ńibus")},
          {"Plain record", u("Plain record"), {}},
          {dos("Camões"), u("Camões"), Dos("E4", 8, "õ", "Camões", "ẽ", "Camẽs")},
          {dos("Þingvellir"), u("Þingvellir"), Dos("E8", 5, "Þ", "Þingvellir", "ï", "ïngvellir")},
          {dos("Òscar"), u("Òscar"), Dos("E3", 5, "Ò", "Òscar", "ŝ", "ŝcar")},
          {dos("10 µg"), u("10 µg"), Dos("E6", 8, "µ", "µg", "ğ", "ğ")},
          {dos("São Paulo"), u("São Paulo"), Dos("C6", 6, "ã", "São", "¡", "S¡o")},
          {"Another plain record", u("Another plain record"), {}}},
         {},
         true},
        // ê (88) and ë (89) are MARC-8's non-sort marks: a code page file whose only letters
        // of 80-9F they are reads as MARC-8, nothing deciding, and stores the two marks; the
        // list names the mark, which shows nothing, by its code.
        {"e con circunflejo y con dieresis",
         {{dos("Crêpes de Noël"), u("Cr\u0098pes de No\u009Cl"),
           Marc8("88", 7, "U+0098", "CrU+0098pes", "ê", "Crêpes")}},
         {},
         false},
        // Two plain-ASCII records of this program's own export say nothing of another
        // system's MARC-8 records beside them.
        {"registros propios sin bytes altos",
         {{"Registro propio uno", u("Registro propio uno"), {}, "nam  ", '0'},
          {"Registro propio dos", u("Registro propio dos"), {}, "nam  ", '0'},
          {"Carducci, Giosu\341e", u("Carducci, Giosuè"), Marc8("E1", 20, "è", "Giosuè", "ß", "Giosuße")},
          {"Per qu\341e?", u("Per què?"), Marc8("E1", 11, "è", "què?", "ß", "quße?")},
          {"Tranh v\344e", u("Tranh vẽ"), Marc8("E4", 12, "ẽ", "vẽ", "õ", "võe")},
          {"LATVIJAS V\345ESTURE", u("LATVIJAS VĒSTURE"), Marc8("E5", 15, "Ē", "VĒSTURE", "Õ", "VÕESTURE")}},
         {},
         false},
        // A MARC-8 export with marks joined to a code page 850 export of words both codings
        // could give: fewer records decide than are read on doubt, so the file reads as
        // MARC-8 and each doubtful record is named.
        {"dos exportaciones juntas",
         {{"K\262benhavn", u("København"), {}},
          {"S\265ther, Ola.", u("Sæther, Ola."), {}},
          {"Dvo\351r\342ak", u("Dvořák"), {}},
          {"La premi\341ere fois, tr\341es pi\341u", u("La première fois, très più"), {}},
          {dos("Die Straße"), u("Die Straè"), Marc8("E1", 13, "è", "Straè", "ß", "Straße")},
          {dos("Ônibus urbanos"), u("ńibus urbanos"), Marc8("E2", 5, "ń", "ńibus", "Ô", "Ônibus")},
          {dos("Camões"), u("Camẽs"), Marc8("E4", 8, "ẽ", "Camẽs", "õ", "Camões")},
          {dos("Þingvellir"), u("ïngvellir"), Marc8("E8", 5, "ï", "ïngvellir", "Þ", "Þingvellir")},
          {dos("Òscar"), u("ŝcar"), Marc8("E3", 5, "ŝ", "ŝcar", "Ò", "Òscar")},
          {dos("10 µg"), u("10 ğ"), Marc8("E6", 8, "ğ", "ğ", "µ", "µg")},
          {dos("São Paulo"), u("S¡o Paulo"), Marc8("C6", 6, "¡", "S¡o", "ã", "São")}},
         {},
         false},
        // The list names what was stored: an indicator byte above 127 only as the blank it
        // became; MARC-8 bytes that make UTF-8 with their MARC-8 reading too.
        {"la lista dice lo guardado",
         {{"Per qu\341e?", u("Per què?"), Marc8("E1", 11, "è", "què?", "ß", "quße?")},
          {"Sin letras", u("Sin letras"),
           u("el campo 245 (entrada 1) trae en sus indicadores un byte que no es ASCII (B2); se leyó como indicador en "
             "blanco; se importó."),
           "nam  ", ' ', "1\262"},
          {"\305\242resund?", u("Ţresund?"), Utf8("C5", 5, "Ţ", "Ţresund?", "¿Ø", "¿Øresund?")},
          {"\306\241ukasz!", u("ơukasz!"), Utf8("C6", 5, "ơ", "ơukasz!", "¡Ł", "¡Łukasz!")}},
         {},
         false},
        // A MARC-8 acute that the code page reading repairs into the same letter, in a file
        // read in the code page: stored right, and not named.
        {"lo que la pagina de codigos repara",
         {{dos("Müller"), u("Müller"), {}},
          {dos("Señor Núñez"), u("Señor Núñez"), {}},
          {"Les Mis\342erables", u("Les Misérables"), {}}},
         {},
         false},
    };
    return archivos;
}

// The case's record, of another system (leader/19 blank).
QByteArray Registro(const Caso &c) { return marc::RegistroISO(c.lider, {{"245", c.indicadores + "\037a" + c.bytes}}); }

class CodificacionRegistro : public pruebas::ImportacionBD {
protected:
    // The cases' records in one file, leader/19 as given, imported into library 5.
    ResultadoImportacionISO Importar(const QList<Caso> &casos, char lider19)
    {
        QByteArray datos;
        for (const Caso &c : casos) {
            QByteArray r = Registro(c);
            r[19] = lider19 == '0' ? '0' : c.lider19;
            datos += r;
        }
        interchange::Archivo lector;
        lector.ElArChIvO = Archivo(QStringLiteral("otro.mrc"), datos);
        QString mensaje;
        bool completo = true;
        EXPECT_TRUE(lector.ProcesarArchivo(mensaje, completo));
        OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        return ImportaArchivoISO(&lector, o);
    }

    // The list's line of record n (from 1) of a file of the cases.
    static QString Linea(const QList<Caso> &casos, int n, const QString &nota)
    {
        qsizetype byte = 0;
        for (int i = 0; i < n - 1; ++i)
            byte += Registro(casos[i]).size();
        return u("Registro %1 del archivo (byte %2): ").arg(n).arg(byte) + nota;
    }

    // Library 5 as an ISO 2709 (UTF-8) file `nombre`: its path.
    QString ExportaISO(const QString &nombre)
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Todas;
        p.idbiblioteca = 5;
        p.ruta = dir.filePath(nombre);
        dialogosPrueba().respuestas << core::Respuesta::Si;
        ExportacionISO iso;
        const ResultadoExportacion e = iso.Ejecutar(p);
        EXPECT_EQ(e.fallidas, 0) << qPrintable(e.resumen);
        return p.ruta;
    }

    static QByteArray Lee(const QString &ruta)
    {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The 245 $a of each record of library 5 in the ISO 2709 (UTF-8) export `salida.mrc`, as
    // yaz-marcdump reads it, and in the QRV export; sorted.
    std::pair<QStringList, QStringList> Exportados()
    {
        const QString ruta = ExportaISO(QStringLiteral("salida.mrc"));
        QStringList deIso;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta))
            for (const QByteArray &l : reg.campos)
                if (l.startsWith("245 "))
                    deIso << QString::fromUtf8(l.mid(l.indexOf("$a ") + 3)).normalized(QString::NormalizationForm_C);

        ParametrosExportacionQRV q;
        q.idbiblioteca = 5;
        q.posicionTipo = 0;
        q.lista = Valor(QStringLiteral("SELECT string_agg(ficha_no::text, ',') FROM analisis.fichas WHERE "
                                       "idbiblioteca = 5"))
                      .toString();
        q.ruta = dir.filePath(QStringLiteral("salida.qrv"));
        ExportacionQRV qrv;
        qrv.Ejecutar(q);
        QFile f(q.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList deQrv;
        for (const QString &l : core::DesdeWindows1252(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.startsWith(u("245}")))
                deQrv << l.mid(l.indexOf(u("^a")) + 2);
        deIso.sort();
        deQrv.sort();
        return {deIso, deQrv};
    }
};

}  // namespace

// Each file of other systems (leader/19 blank) and, for code page 850 text, the same file as
// this program's own (leader/19 "0"): the stored text, the list, and both exports.
TEST_F(CodificacionRegistro, CadaArchivoEnSuCodificacion)
{
    for (const ArchivoCasos &a : Archivos()) {
        for (const char lider19 : {' ', '0'}) {
            if (lider19 == '0' && !a.propio)
                continue;
            SCOPED_TRACE(std::string(a.nombre) + (lider19 == ' ' ? ", leader/19 en blanco" : ", leader/19 0"));
            Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
            const QList<Caso> &casos = a.casos;
            const ResultadoImportacionISO r = Importar(casos, lider19);
            ASSERT_EQ(r.almacenadas, casos.size()) << qPrintable(r.errores);
            const QStringList titulos = Titulos245(r.idfichas);
            const QStringList notas = r.errores.split(u("\r\n"), Qt::SkipEmptyParts);
            QStringList esperadas, textos;
            for (int i = 0; i < casos.size(); ++i) {
                SCOPED_TRACE(i + 1);
                EXPECT_EQ(titulos.value(i), casos[i].texto);
                textos << casos[i].texto;
                if (lider19 == ' ' && !casos[i].nota.isEmpty())
                    esperadas << Linea(casos, i + 1, casos[i].nota);
            }
            if (lider19 == ' ' && !a.cierre.isEmpty())
                esperadas << a.cierre;
            EXPECT_EQ(notas, esperadas);

            textos.sort();
            const auto [deIso, deQrv] = Exportados();
            if (marc::HayYazMarcdump()) {
                EXPECT_EQ(deIso, textos);
            }
            // The QRV file is Windows-1252: a letter it has not is written as it writes them.
            QStringList qrv;
            for (const QString &t : textos)
                qrv << core::DesdeWindows1252(core::AWindows1252(t));
            qrv.sort();
            EXPECT_EQ(deQrv, qrv);

            // The export into an empty database, read with no note, the same letters, and
            // out again: the same records, leader and fixed fields included.
            const QByteArray ida = Lee(dir.filePath(QStringLiteral("salida.mrc")));
            Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
            const ResultadoImportacionISO vuelta = ImportarISO(ida);
            ASSERT_EQ(vuelta.almacenadas, casos.size()) << qPrintable(vuelta.errores);
            EXPECT_EQ(vuelta.errores, QString());
            QStringList deVuelta = Titulos245(vuelta.idfichas);
            deVuelta.sort();
            EXPECT_EQ(deVuelta, textos);
            EXPECT_EQ(Lee(ExportaISO(QStringLiteral("vuelta.mrc"))), ida);
        }
    }
}

// A record named on doubt names each field whose letters the two readings give differently,
// four at most, and counts the rest: MARC-8 marks decide the file, a record of code page
// signs ("Weiß,") and doubts, and one of doubts in six fields, are read as MARC-8.
TEST_F(CodificacionRegistro, CadaCampoQueSeLeeDistinto)
{
    const auto clausula = [](const char *tag, int posicion, const char *letra, const char *palabra, const char *otra,
                             const char *otraPalabra) {
        return u("el byte E1 del campo %1 (posición %2) se leyó como «%3» de MARC-8 («%4»); en la página de códigos "
                 "850 sería «%5» («%6»)")
            .arg(QLatin1String(tag))
            .arg(posicion)
            .arg(u(letra), u(palabra), u(otra), u(otraPalabra));
    };
    QList<QByteArray> registros;
    for (const char *marca : {"K\262benhavn", "S\265ther, Ola.", "Dvo\351r\342ak", "La premi\341ere fois"})
        registros << marc::RegistroISO("nam  ", {{"245", QByteArray("10\037a") + marca}});
    registros << marc::RegistroISO("nam  ", {{"100", "1 \037a" + dos("Weiß,")}, {"245", "10\037a" + dos("Die Straße")}})
              << marc::RegistroISO("nam  ", {{"245", "10\037a" + dos("Die Straße")},
                                             {"246", "3 \037a" + dos("Straßen")},
                                             {"250", "  \037a" + dos("Preußen")},
                                             {"500", "  \037a" + dos("Große Ausgabe")},
                                             {"650", " 0\037a" + dos("Maße")},
                                             {"651", " 0\037a" + dos("Fuße")}});
    const ResultadoImportacionISO r = ImportarISO(registros.join());
    ASSERT_EQ(r.almacenadas, 6) << qPrintable(r.errores);
    EXPECT_EQ(Titulos245(r.idfichas).mid(4), (QStringList{u("Die Straè"), u("Die Straè")}));
    const qsizetype quinto = registros[0].size() + registros[1].size() + registros[2].size() + registros[3].size();
    EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts),
              (QStringList{u("Registro 5 del archivo (byte %1): ").arg(quinto)
                               + clausula("100", 8, ",\u0300", "Wei,\u0300", "ß", "Weiß,") + u("; ")
                               + clausula("245", 13, "è", "Straè", "ß", "Straße") + u("; se importó."),
                           u("Registro 6 del archivo (byte %1): ").arg(quinto + registros[4].size())
                               + clausula("245", 13, "è", "Straè", "ß", "Straße") + u("; ")
                               + clausula("246", 9, "è", "Straèn", "ß", "Straßen") + u("; ")
                               + clausula("250", 9, "è", "Preuèn", "ß", "Preußen") + u("; ")
                               + clausula("500", 8, "è", "Groè", "ß", "Große")
                               + u("; las dos lecturas también difieren en otros 2 campos; se importó.")}));
}
