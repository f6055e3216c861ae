// A directory that counts characters rather than bytes, where a field left out of the stored
// record (its tag not three digits, or 000) holds what no stored field does: the only letters
// past ASCII, or bytes of another coding. The left-out field has no say in whether the
// directory is read in characters, and its bytes count as its writer counted them.
#include "interchange/iso2709.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::marc::CampoCrudo;
using q9::pruebas::marc::CaracteresEscritos;
using q9::pruebas::marc::EnCaracteres;
using q9::pruebas::marc::RegistroCrudo;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QByteArray kLibro("cam a");

// The book record of `c` with its directory (and, with `lider`, its record length) in characters.
QByteArray enCaracteres(const QList<CampoCrudo> &c, bool lider = false) { return EnCaracteres(kLibro, c, lider); }

QList<CampoCrudo> sin(QList<CampoCrudo> c, const QByteArray &tag)
{
    c.removeIf([&](const CampoCrudo &x) { return x.tag == tag; });
    return c;
}

// The only letters past ASCII are in the left-out "9X1".
const QList<CampoCrudo> kSoloDejado{{"001", "1\x1E"},
                                    {"245", "10\x1F"
                                            "aPrueba de un campo dejado fuera /\x1F"
                                            "cJ. N.\x1E"},
                                    {"9X1", "  \x1F"
                                            "aJosé Núñez Peña\x1E"},
                                    {"500", "  \x1F"
                                            "aNota solo ASCII.\x1E"},
                                    {"650", " 0\x1F"
                                            "aPruebas.\x1E"}};
const QString kCadenaSoloDejado =
    u("¦0011¦24510^aPrueba de un campo dejado fuera /\r\n^cJ. N.¦650#0^aPruebas.¦500##^aNota solo ASCII.Ì");

// The left-out "9X1" holds Latin-1 bytes ("Nº 5, 2ª ed."), the stored fields UTF-8 letters.
const QList<CampoCrudo> kLatin1{{"001", "2\x1E"},
                                {"245", "10\x1F"
                                        "aCanción de la montaña /\x1F"
                                        "cJosé Núñez.\x1E"},
                                {"9X1", "  \x1F"
                                        "aN\xBA 5, 2\xAA ed.\x1E"},
                                {"500", "  \x1F"
                                        "aNota con acentuación.\x1E"},
                                {"650", " 0\x1F"
                                        "aPruebas.\x1E"}};
const QString kCadenaLatin1 =
    u("¦0012¦24510^aCanción de la montaña /\r\n^cJosé Núñez.¦650#0^aPruebas.¦500##^aNota con acentuación.Ì");

// Read by its bytes, the 500 nine bytes short of its terminator, though the characters would
// read every stored field too: the 500 would begin after the terminator inside its text,
// right where the nine extra bytes of the left-out field's letters put it.
QList<CampoCrudo> ambasLecturas()
{
    QList<CampoCrudo> c{{"001", "3\x1E"},
                        {"245", "10\x1F"
                                "aBien\x1E"},
                        {"9X1", "  \x1F"
                                "aJosé Núñez Peña y Ángel Múñoz Ñandú\x1E"},
                        {"500", "  \x1F"
                                "aNota\x1E"
                                "con una marca dentro.\x1E"}};
    EXPECT_EQ(c[2].bytes.size() - CaracteresEscritos(c[2].bytes), 9);
    c[3].largo = c[3].bytes.size() - 9;
    return c;
}

}  // namespace

// Each record read once, alone: its whole string, the tags it left out, its lines, and each
// stored field of its structure whole.
TEST(ProcesarArchivo, CampoDejadoFueraNoDecideLosCaracteres)
{
    ASSERT_EQ(CaracteresEscritos("N\xBA 5, 2\xAA ed."), 12);
    ASSERT_EQ(CaracteresEscritos("José Núñez Peña"), 15);
    const QString linea = u("Registro 1 del archivo (byte 0): %1; se importó.");
    const QString soloDirectorio = u("el directorio cuenta caracteres y no bytes; sus campos se leyeron enteros"),
                  conLider = u("el directorio y la longitud del registro en el líder cuentan caracteres y no bytes; "
                               "sus campos se leyeron enteros");
    const QString cadenaAmbas = u("¦0013¦24510^aBien¦500##^aNota con una marca dentro.Ì");
    const struct {
        const char *nombre;
        QByteArray registro;
        QList<CampoCrudo> campos;  // as they stand in the data area
        QString cadena;
        QStringList avisos, dejadas;
    } casos[] = {
        {"letras solo en el campo dejado fuera",
         enCaracteres(kSoloDejado),
         kSoloDejado,
         kCadenaSoloDejado,
         {linea.arg(soloDirectorio)},
         {u("9X1")}},
        {"letras solo en el campo dejado fuera, directorio y líder",
         enCaracteres(kSoloDejado, true),
         kSoloDejado,
         kCadenaSoloDejado,
         {linea.arg(conLider)},
         {u("9X1")}},
        {"campo dejado fuera en Latin-1",
         enCaracteres(kLatin1),
         kLatin1,
         kCadenaLatin1,
         {linea.arg(soloDirectorio)},
         {u("9X1")}},
        {"campo dejado fuera en Latin-1, directorio y líder",
         enCaracteres(kLatin1, true),
         kLatin1,
         kCadenaLatin1,
         {linea.arg(conLider)},
         {u("9X1")}},
        // Look-alikes, read as before.
        {"contado en bytes, letras solo en el campo dejado fuera",
         RegistroCrudo(kLibro, kSoloDejado),
         kSoloDejado,
         kCadenaSoloDejado,
         {},
         {u("9X1")}},
        {"contado en bytes, campo dejado fuera en Latin-1",
         RegistroCrudo(kLibro, kLatin1),
         kLatin1,
         kCadenaLatin1,
         {},
         {u("9X1")}},
        {"contado en caracteres, sin campo dejado fuera",
         enCaracteres(sin(kLatin1, "9X1")),
         sin(kLatin1, "9X1"),
         kCadenaLatin1,
         {linea.arg(soloDirectorio)},
         {}},
        {"contado en caracteres, sin campo dejado fuera ni letras",
         enCaracteres(sin(kSoloDejado, "9X1")),
         sin(kSoloDejado, "9X1"),
         kCadenaSoloDejado,
         {},
         {}},
        {"los bytes leen cada campo, los caracteres también",
         RegistroCrudo(kLibro, ambasLecturas()),
         ambasLecturas(),
         cadenaAmbas,
         {linea.arg(u("el directorio se queda 9 bytes corto en el campo 500 (entrada 4); se leyó hasta su marca de "
                      "fin de campo"))},
         {u("9X1")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogosPrueba().Limpiar();
        Archivo archivo;
        QString mensaje;
        bool completo = true;
        ASSERT_TRUE(archivo.ProcesarArchivo(mensaje, completo, caso.registro));
        EXPECT_TRUE(dialogosPrueba().Textos().isEmpty());
        ASSERT_EQ(archivo.NumeroRegistros(), 1);
        EXPECT_EQ(archivo.Avisos(), caso.avisos);
        QStringList dejadas;
        EXPECT_EQ(archivo.GeneraEtiquetasMARC(0, mensaje, &dejadas), caso.cadena);
        EXPECT_EQ(dejadas, caso.dejadas);
        const registro *r = archivo.RegistroX(0);
        ASSERT_NE(r, nullptr);
        for (qsizetype i = 0; i < caso.campos.size(); ++i) {
            if (caso.campos[i].tag == "9X1")
                continue;
            EXPECT_EQ(r->losdatos().Campo(qint32(i)), caso.campos[i].bytes.chopped(1)) << caso.campos[i].tag.data();
        }
    }
}
