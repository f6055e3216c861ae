// Damaged and doubtful records imported: each one keeps its letters as yaz-marcdump decodes
// them (MARC-8) or as the source holds them (UTF-8), a damaged record never costs the
// record after it, and every record read in spite of a fault or a doubt is named in the
// import's list with its number.
#include "fixture_importacion.h"

#include "herramientas_marc.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QByteArray conTitulo(const QByteArray &lider0509, const QByteArray &titulo, const QList<marc::Campo> &mas = {})
{
    return marc::RegistroISO(lider0509, QList<marc::Campo>{{"245", "10\x1F"
                                                                   "a" + titulo}}
                                            + mas);
}

class LectorFiel : public pruebas::ImportacionBD {
protected:
    // The file `ruta` read by `lector` and imported into library 5.
    static ResultadoImportacionISO Importa(interchange::Archivo &lector, const QString &ruta)
    {
        lector.ElArChIvO = ruta;
        QString mensaje;
        bool completo = true;
        EXPECT_TRUE(lector.ProcesarArchivo(mensaje, completo)) << ruta.toStdString();
        OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        return ImportaArchivoISO(&lector, o);
    }

    // The 245 $a of each record stored, in file order.
    QStringList Titulos(const ResultadoImportacionISO &r) { return Titulos245(r.idfichas); }
};

// The 245 $a of each record of `ruta` as yaz-marcdump decodes it from MARC-8, composed.
QStringList TitulosYaz(const QString &ruta)
{
    QStringList t;
    for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, {u("-f"), u("marc8"), u("-t"), u("utf8")}))
        for (const QByteArray &linea : reg.campos)
            if (linea.startsWith("245 "))
                t << QString::fromUtf8(linea.mid(linea.indexOf("$a ") + 3)).normalized(QString::NormalizationForm_C);
    return t;
}

// A record of more than 99,999 bytes, as writers leave it: "99999" for its length and
// each starting position past 99,999 cut to its last five digits. Its 245 comes last, past
// 100,000 bytes, after 110 notes.
QByteArray RegistroGrande()
{
    QList<marc::Campo> campos;
    for (int i = 0; i < 110; ++i)
        campos.append(marc::Campo{"500", "  \x1F"
                                         "a" + QByteArray("Nota larga ").repeated(90)});
    campos.append(marc::Campo{"245", "10\x1F"
                                     "aGrande"});
    QByteArray dir, datos;
    for (const marc::Campo &c : campos) {
        dir += c.tag + QByteArray::number(c.datos.size() + 1).rightJustified(4, '0')
               + QByteArray::number(datos.size() % 100000).rightJustified(5, '0');
        datos += c.datos + '\x1E';
    }
    dir += '\x1E';
    datos += '\x1D';
    return "99999nam  22" + QByteArray::number(24 + dir.size()).rightJustified(5, '0') + "   4500" + dir + datos;
}

// The note of a code page 850 reading whose byte `c`, at `posicion` of the 245, is a
// control character or a box-drawing sign there (which one depends on the code page table).
QString NotaNoTexto(char c, int posicion)
{
    const QChar leido = detail::TextoCampo(QByteArray(1, c), LecturaTexto::Dos).at(0);
    return u("en la página de códigos 850, el byte %1 del campo 245 (posición %2) es %3, que no es texto")
        .arg(QString::number(static_cast<unsigned char>(c), 16).toUpper())
        .arg(posicion)
        .arg(leido.unicode() < 0x100
                 ? u("un carácter de control (U+%1)")
                       .arg(QString::number(leido.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                 : u("un signo de recuadro («%1»)").arg(leido));
}

// Of the bytes `bytes`, the first one the code page 850 reading makes no text.
char PrimeroNoTexto(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const char16_t l = detail::TextoCampo(QByteArray(1, c), LecturaTexto::Dos).at(0).unicode();
        if ((l >= 0x80 && l < 0xA0) || (l >= 0x2500 && l < 0x25A0))
            return c;
    }
    return 0;
}

}  // namespace

// One file per fault. `titulos` are the records stored, in order; `notas` the import's
// list (each "Registro n del archivo (byte o): …"); MARC-8 titles are also checked against
// yaz-marcdump's decoding of the file.
TEST_F(LectorFiel, CadaFallaConSuResultado)
{
    const QByteArray a = conTitulo("nam  ", "Uno"), c = conTitulo("nam  ", "Tres");

    // A record cut short in the middle of a file, and one that only lost its terminator.
    const QByteArray b = conTitulo("nam  ", "Dos",
                                   {{"500", "  \x1F"
                                            "aUna nota larga"}});
    const QByteArray bCortado = b.left(b.size() - 10), bSinFin = b.chopped(1);

    // A base address two bytes past the directory's end (the fields read from that end),
    // and one whose directory is damaged too (the record refused).
    QByteArray base = conTitulo("nam  ", "Base"), rota = base;
    base.replace(12, 5, QByteArray::number(base.mid(12, 5).toInt() + 2).rightJustified(5, '0'));
    rota.replace(12, 5, base.mid(12, 5));
    rota.replace(24 + 3, 4, "00x5");
    const QByteArray baseNueva = base.mid(12, 5), baseVieja = conTitulo("nam  ", "Base").mid(12, 5);

    // A 245 one byte short of its terminator; a record past 99,999 bytes; bytes that one of
    // the code page tables reads as a control character (8F) or a box-drawing sign (B3, DA).
    QByteArray corto = conTitulo("nam  ", "Con subtitle");
    corto.replace(24 + 3, 4, QByteArray::number(corto.mid(24 + 3, 4).toInt() - 1).rightJustified(4, '0'));
    const QByteArray grande = RegistroGrande();
    // Its 245 without its terminator (read as in a smaller record), and its 245 placed three
    // bytes on, where no field begins at any of its places (read between its terminators).
    QByteArray grandeSinFin = grande, grandeRoto = grande;
    grandeSinFin[grandeSinFin.size() - 2] = 'x';
    const qsizetype inicio245 = 24 + 110 * 12 + 7;
    grandeRoto.replace(inicio245, 5, QByteArray::number(grande.mid(inicio245, 5).toInt() + 3).rightJustified(5, '0'));
    const QByteArray cajas = "\x8F\xB3\xDA";
    ASSERT_NE(PrimeroNoTexto(cajas), 0);

    const QString nota = u("Registro %1 del archivo (byte %2): ");
    const QString utf8SinLider =
        u("la cabecera no indica UTF-8, pero sus bytes lo son; se leyó como UTF-8; se importó.");
    const QString ajena = u("[Ficha 1] - Con etiquetas ajenas: %1 (no es una etiqueta MARC de tres dígitos)");
    const QString dudosa = u("tiene marcas de MARC-8, pero el byte E2 del campo 245 (posición 13) es un diacrítico sin "
                             "letra; se leyó en la página de códigos 850; se importó.");
    // The notes of the record past 99,999 bytes read whole.
    const QStringList notasGrande{
        nota.arg(1).arg(0)
            + u("el registro tiene %1 bytes, más de los 99.999 que caben en su líder; se leyó hasta su marca de fin de "
                "registro; se importó.")
                  .arg(QString::number(grande.size()).insert(grande.size() >= 100000 ? 3 : 2, QLatin1Char('.'))),
        nota.arg(1).arg(0)
            + u("el registro pasa de 99.999 bytes; 10 campos que el directorio sitúa con posiciones de cinco cifras se "
                "leyeron en su lugar, más allá de la posición 99.999; se importó.")};
    const struct {
        const char *nombre;
        QByteArray datos;
        bool marc8;
        QStringList titulos;
        QStringList notas;
    } casos[] = {
        {"letras de MARC-8 sin diacriticos",
         conTitulo("nam  ", "Mycen\xB5")
             + conTitulo("nam  ", "Bj\xB2rn Wroc\xB1"
                                  "aw")
             + conTitulo("nam  ", "\xA2RSTED")
             + conTitulo("nam  ", "\xA6uvres, Stra\xC7"
                                  "e"),
         true,
         {u("Mycenæ"), u("Bjørn Wrocław"), u("ØRSTED"), u("Œuvres, Straße")},
         {}},
        {"diacritico al final de un subcampo",
         conTitulo("nam  ", "M\xE8uller",
                   {{"500", "  \x1F"
                            "aNota \xE2"}}),
         true,
         {u("Müller")},
         {nota.arg(1).arg(0)
          + u("el byte E2 del campo 500 (posición 10) es un diacrítico sin letra al final de su subcampo; se guardó "
              "suelto («\u00B4»); se importó.")}},
        {"marcas y senales",
         conTitulo("nam  ", "M\xE8uller \xE2 1990"),
         false,
         {u("MÞuller Ô 1990")},
         {nota.arg(1).arg(0) + dudosa}},
        {"registro cortado",
         a + bCortado + c,
         false,
         {u("Uno"), u("Tres")},
         {nota.arg(2).arg(a.size())
          + u("el registro queda cortado antes del registro siguiente (byte %1), sin su marca de fin de registro: el "
              "directorio sitúa el campo 500 (entrada 2) fuera del registro; no se importó.")
                .arg(a.size() + bCortado.size())}},
        {"registro sin su fin",
         a + bSinFin + c,
         false,
         {u("Uno"), u("Dos"), u("Tres")},
         {nota.arg(2).arg(a.size())
          + u("el registro queda cortado antes del registro siguiente (byte %1), sin su marca de fin de registro; se "
              "importó.")
                .arg(a.size() + bSinFin.size())}},
        {"direccion base desplazada",
         base + rota + c,
         false,
         {u("Base"), u("Tres")},
         {nota.arg(1).arg(0)
              + u("la dirección base de los datos del líder (%1) no cierra el directorio; los campos se leyeron desde "
                  "el fin del directorio (dirección base %2); se importó.")
                    .arg(QString::fromLatin1(baseNueva), QString::fromLatin1(baseVieja)),
          nota.arg(2).arg(base.size())
              + u("la dirección base de los datos del líder (%1) no cierra el directorio, y sus campos no se pueden "
                  "leer desde el fin del directorio; no se importó.")
                    .arg(QString::fromLatin1(baseNueva))}},
        {"utf8 con un byte malo",
         conTitulo("nam a", "Caf\xC3\xA9 \xF3 se\xC3\xB1or") + conTitulo("nam a", "Bien"),
         false,
         {u("Café \uFFFD señor"), u("Bien")},
         {nota.arg(1).arg(0)
          + u("el líder dice UTF-8, pero el byte F3 del campo 245 (posición 11) no es UTF-8; los bytes que no son "
              "UTF-8 "
              "se guardaron como «\uFFFD», el resto como está; se importó.")}},
        {"letras de MARC-8 tras una mayuscula o al principio de una palabra",
         conTitulo("nam  ", "K\xB2"
                            "benhavn")
             + conTitulo("nam  ", "\xA2stergaard, Jens.") + conTitulo("nam  ", "S\xB5ther, Ola."),
         true,
         {u("København"), u("Østergaard, Jens."), u("Sæther, Ola.")},
         {}},
        {"signos de la pagina de codigos que se quedan",
         conTitulo("nam  ", "20 m\xB2, 3 cm\xB3 y n\xBA 5") + conTitulo("nam  ", "C\xA2rdoba"),
         false,
         {u("20 m², 3 cm³ y nº 5"), u("Córdoba")},
         {}},
        {"utf8 sin la marca del lider",
         conTitulo("nam  ", "Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn.")
             + conTitulo("nam  ", "Caf\xC3\xA9 communaut\xC3\xA9"),
         false,
         {u("Dvořák, Antonín."), u("Café communauté")},
         {nota.arg(1).arg(0) + utf8SinLider,
          nota.arg(2).arg(conTitulo("nam  ", "Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn.").size()) + utf8SinLider}},
        {"lectura que no es texto",
         conTitulo("nam  ", "Caja " + cajas + " rota") + c,
         false,
         {detail::TextoCampo("Caja " + cajas + " rota", LecturaTexto::Dos), u("Tres")},
         {nota.arg(1).arg(0) + NotaNoTexto(PrimeroNoTexto(cajas), 10 + int(cajas.indexOf(PrimeroNoTexto(cajas))))
          + u("; se importó.")}},
        {"diacritico sin letra al final de un subcampo",
         conTitulo("nam  ", "Nota\xE2",
                   {{"100", "1 \x1F"
                            "aM\xE8uller"},
                    {"500", "  \x1F"
                            "afinal\xE8"}})
             + c,
         false,
         {u("Nota\u00B4"), u("Tres")},
         {nota.arg(1).arg(0)
          + u("el byte E2 del campo 245 (posición 9) es un diacrítico sin letra al final de su subcampo; se guardó "
              "suelto («\u00B4») (y 1 más en el registro); se importó.")}},
        {"longitud de un byte de menos",
         corto + c,
         false,
         {u("Con subtitle"), u("Tres")},
         {nota.arg(1).arg(0)
          + u("el directorio se queda un byte corto en el campo 245 (entrada 1); se leyó hasta su marca de fin de "
              "campo; se importó.")}},
        {"registro de mas de 99999 bytes", grande + c, false, {u("Grande"), u("Tres")}, notasGrande},
        {"registro de mas de 99999 bytes con un campo sin su marca",
         grandeSinFin + c,
         false,
         {u("Grande"), u("Tres")},
         notasGrande
             + QStringList{nota.arg(1).arg(0)
                           + u("falta la marca de fin de campo en el campo 245 (entrada 111); su último byte se leyó "
                               "como esa marca y ese byte se perdió; se importó.")}},
        {"registro de mas de 99999 bytes con un campo sin su lugar",
         grandeRoto + c,
         false,
         {u("Grande"), u("Tres")},
         {notasGrande[0],
          nota.arg(1).arg(0)
              + u("el directorio no coincide con los campos desde el campo 245 (entrada 111); sus campos se leyeron "
                  "entre sus marcas de fin de campo; se importó.")}},
        {"etiquetas que no son de MARC",
         marc::RegistroISO("nam  ", {{"CAT", "  \x1F"
                                             "aFOO"},
                                     {"245", "10\x1F"
                                             "aCon etiquetas ajenas"},
                                     {"FMT", "BK"},
                                     {"9XX", "  \x1F"
                                             "ax"},
                                     {"0 2", "  \x1F"
                                             "a9780253325525"},
                                     {"000", "x"},
                                     {"CAT", "  \x1F"
                                             "aBAR"}})
             + c,
         false,
         {u("Con etiquetas ajenas"), u("Tres")},
         {ajena.arg(u("se dejaron fuera 2 campos con etiqueta 'CAT'")),
          ajena.arg(u("se dejó fuera el campo con etiqueta 'FMT'")),
          ajena.arg(u("se dejó fuera el campo con etiqueta '9XX'")),
          ajena.arg(u("se dejó fuera el campo con etiqueta '0 2'")),
          u("[Ficha 1] - Con etiquetas ajenas: se dejó fuera el campo con etiqueta '000' (000 no es una etiqueta "
            "MARC)")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        const QString ruta = Archivo(QStringLiteral("caso.mrc"), caso.datos);
        interchange::Archivo lector;
        const ResultadoImportacionISO r = Importa(lector, ruta);
        EXPECT_EQ(r.fallidas, QStringList());
        EXPECT_EQ(Titulos(r), caso.titulos);
        EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts), caso.notas);
        if (caso.marc8 && marc::HayYazMarcdump()) {
            EXPECT_EQ(TitulosYaz(ruta), caso.titulos);
        }
    }
}

// A record that is not stored has its line in the list with its position, a title and why,
// never "[Ficha n] - " alone; the record after it is stored.
TEST_F(LectorFiel, FichaRechazadaDicePorQue)
{
    const QString ruta =
        Archivo(QStringLiteral("rechazada.mrc"), marc::RegistroISO("nam  ", {{"CAT", "  \x1F"
                                                                                     "aSolo una etiqueta ajena"}})
                                                     + conTitulo("nam  ", "Dos"));
    interchange::Archivo lector;
    const ResultadoImportacionISO r = Importa(lector, ruta);
    EXPECT_EQ(Titulos(r), QStringList{u("Dos")});
    EXPECT_EQ(r.fallidas, QStringList{u("[Ficha 0] - [sin titulo]: Imposible importar: operacion cancelada, pareciera "
                                        "que la ficha esta vacia")});
}

// A tag is three printable ASCII characters: every line that quotes one, the reader's, the
// coding's and the importer's, names any other byte of it by its value ("<1D>"), whatever
// the record's coding.
TEST_F(LectorFiel, EtiquetaConBytesAjenosSeNombraPorSuCodigo)
{
    const struct {
        QByteArray lider0509, tag;
        const char *nombrada;
    } casos[] = {
        {"nam  ",
         "5\x1D"
         "0",
         "5<1D>0"},
        {"nam  ",
         "5\x1F"
         "0",
         "5<1F>0"},
        {"nam  ",
         QByteArray("5\0"
                    "0",
                    3),
         "5<00>0"},
        {"nam  ",
         "5\x7F"
         "0",
         "5<7F>0"},
        {"nam  ",
         "5\x85"
         "0",
         "5<85>0"},
        {"nam  ",
         "5\x81"
         "0",
         "5<81>0"},
        {"nam  ",
         "5\x1E"
         "0",
         "5<1E>0"},
        {"nam a", "5\xC3\xA9", "5<C3><A9>"},
        {"nam  ", "5\xC3\xA9", "5<C3><A9>"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombrada);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        // The field of that tag without its terminator, so that the reader names it too.
        QByteArray registro = conTitulo(caso.lider0509, "Texto",
                                        {{caso.tag, "  \x1F"
                                                    "aNota"}});
        const qsizetype entrada = 24 + 12;
        ASSERT_EQ(registro.mid(entrada, 3), caso.tag);
        registro.replace(entrada + 3, 4, "0008");
        registro.remove(registro.size() - 2, 1);
        registro.replace(0, 5, QByteArray::number(registro.size()).rightJustified(5, '0'));
        const QString ruta = Archivo(QStringLiteral("etiqueta.mrc"), registro + conTitulo("nam  ", "Dos"));
        interchange::Archivo lector;
        const ResultadoImportacionISO r = Importa(lector, ruta);
        EXPECT_EQ(Titulos(r), (QStringList{u("Texto"), u("Dos")}));
        const QString q = u(caso.nombrada);
        EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts),
                  (QStringList{u("Registro 1 del archivo (byte 0): falta la marca de fin de campo en el campo %1 "
                                 "(entrada 2); su último byte se leyó como esa marca y ese byte se perdió; se importó.")
                                   .arg(q),
                               u("[Ficha 1] - Texto: se dejó fuera el campo con etiqueta '%1' (no es una etiqueta "
                                 "MARC de tres dígitos)")
                                   .arg(q)}));
    }
    // No coding line on the field of such a tag.
    Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
    const QString ruta = Archivo(QStringLiteral("codificacion.mrc"), conTitulo("nam  ", "M\xE8uller",
                                                                               {{"5\x1F"
                                                                                 "0",
                                                                                 "  \x1F"
                                                                                 "aNota \xE2"}}));
    interchange::Archivo lector;
    const ResultadoImportacionISO r = Importa(lector, ruta);
    EXPECT_EQ(Titulos(r), QStringList{u("Müller")});
    // The field is left out, so the coding has nothing to say of its lone diacritic.
    EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts),
              (QStringList{u("[Ficha 1] - Müller: se dejó fuera el campo con etiqueta '5<1F>0' (no es una etiqueta "
                             "MARC de tres dígitos)")}));
}
