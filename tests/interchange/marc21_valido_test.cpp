// MARC-8 records imported with their letters, exported again as valid MARC 21; records of
// every material type exported with their leader codes and 008; a code page 850 export
// imported back unchanged; a record that cannot be decoded as it claims named in the list.
#include "fixture_importacion.h"

#include "core/conversion_dos.h"
#include "herramientas_marc.h"
#include "interchange/exportacion_iso.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class Marc21Valido : public pruebas::ImportacionBD {
protected:
    // Reads file `ruta` and imports what it holds into library `biblioteca`.
    ResultadoImportacionISO Importar(const QString &ruta, qint32 biblioteca = 5)
    {
        interchange::Archivo lector;
        lector.ElArChIvO = ruta;
        QString mensaje;
        bool completo = true;
        EXPECT_TRUE(lector.ProcesarArchivo(mensaje, completo)) << qPrintable(ruta);
        OpcionesImportacionISO o;
        o.idbiblioteca = biblioteca;
        return ImportaArchivoISO(&lector, o);
    }
    // Exports every record of `biblioteca` to `nombre` (".iso": code page 850, else UTF-8);
    // the run's result and log go to `resultado` and `log` when given.
    QString Exportar(const QString &nombre, qint32 biblioteca = 5, ResultadoExportacion *resultado = nullptr,
                     QString *log = nullptr)
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Todas;
        p.idbiblioteca = biblioteca;
        p.ruta = dir.filePath(nombre);
        dialogosPrueba().respuestas << core::Respuesta::Si;
        ExportacionISO e;
        if (log)
            e.AlRegistro = [log](const QString &t) { *log += t; };
        const ResultadoExportacion r = e.Ejecutar(p);
        EXPECT_EQ(r.estado, EstadoExportacion::Terminada);
        EXPECT_EQ(r.fallidas, 0);
        if (resultado)
            *resultado = r;
        return p.ruta;
    }
    // Each record of an exported file read back: its leader and its 008.
    static QList<std::pair<QByteArray, QByteArray>> LideresY008(const QString &ruta)
    {
        interchange::Archivo a;
        a.ElArChIvO = ruta;
        QString m;
        bool completo = true;
        EXPECT_TRUE(a.ProcesarArchivo(m, completo));
        EXPECT_TRUE(a.Avisos().isEmpty()) << qPrintable(a.Avisos().join(u("|")));
        QList<std::pair<QByteArray, QByteArray>> r;
        for (qint32 i = 0; i < a.NumeroRegistros(); ++i) {
            const registro *reg = a.RegistroX(i);
            QByteArray f008;
            for (qint32 k = 0; k < reg->directorio().numCampos(); ++k)
                if (reg->directorio().Rotulo(k) == "008")
                    f008 = reg->losdatos().Campo(k);
            r.append({reg->cabecera().Datos_cabecera(), f008});
        }
        return r;
    }
    // Leader/05-07 hold MARC 21 codes and the 008 has its 40 characters.
    static void LideresValidos(const QString &ruta)
    {
        for (const auto &[lider, f008] : LideresY008(ruta)) {
            SCOPED_TRACE(lider.toStdString());
            EXPECT_TRUE(QByteArray("acdnp").contains(lider[5]));
            EXPECT_TRUE(QByteArray("acdefgijkmoprt").contains(lider[6]));
            EXPECT_TRUE(QByteArray("abcdims").contains(lider[7]));
            EXPECT_EQ(f008.size(), 40);
        }
    }
};

// The subfields of each record of a file, as yaz-marcdump decodes them to UTF-8 and
// composed, one line each with its tag and indicators, sorted (the export writes the
// fields in its own order, and a heading's subfields may leave as fields of their own);
// leaving out the tags in `fuera` and, but for its dates, place and language, the 008 (the
// export codes it anew from the coded fixed fields).
QList<QStringList> Subcampos(const QString &ruta, const QSet<QByteArray> &fuera)
{
    QList<QStringList> r;
    for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, {u("-f"), u("marc8"), u("-t"), u("utf8")})) {
        QStringList lineas;
        for (const QByteArray &l : reg.campos) {
            if (fuera.contains(l.left(3)) || !ListaTagsExportacion().contains(QString::fromLatin1(l.left(3))))
                continue;
            if (l.startsWith("008 ")) {
                lineas << QString::fromLatin1("008 " + l.mid(11, 11) + l.mid(39, 3));
                continue;
            }
            const QString linea = QString::fromUtf8(l).normalized(QString::NormalizationForm_C);
            const QStringList partes = linea.mid(7).split(u(" $"));
            for (const QString &parte : partes)
                if (!parte.isEmpty())
                    lineas << linea.left(7) + (parte.startsWith(QLatin1Char('$')) ? parte : u("$") + parte);
        }
        lineas.sort();
        r.append(lineas);
    }
    return r;
}

}  // namespace

// The MARC-8 sample records, and the UTF-8 one whose letter is decomposed, imported: the
// export of what was stored (UTF-8) holds, subfield by subfield, what yaz-marcdump decodes
// from the source; both exports read without a warning, with valid leader codes and a 008.
TEST_F(Marc21Valido, MarcOchoImportadoYExportado)
{
    if (!marc::HayYazMarcdump())
        GTEST_SKIP() << "sin yaz-marcdump";
    QList<QStringList> antes;
    for (const char *archivo : {"marc8.dat", "diacritic.dat", "test.dat"}) {
        const QString ruta = QDir(marc::CarpetaPymarc()).filePath(QString::fromLatin1(archivo));
        const ResultadoImportacionISO r = Importar(ruta);
        EXPECT_EQ(r.almacenadas, r.total) << archivo;
        EXPECT_TRUE(r.errores.isEmpty()) << qPrintable(r.errores);
        antes += Subcampos(ruta, {"001", "003", "040"});
    }
    const QString utf8 = Exportar(u("marc8.mrc")), cp850 = Exportar(u("marc8.iso"));
    const QList<QStringList> despues = Subcampos(utf8, {"001", "003", "040"});
    ASSERT_EQ(despues.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(despues[i].join(u("\n")).toStdString(), antes[i].join(u("\n")).toStdString());
    }
    EXPECT_TRUE(despues[0].contains(u("240 10 $a De la solitude à la communauté.")));
    for (const QString &ruta : {utf8, cp850}) {
        SCOPED_TRACE(ruta.toStdString());
        EXPECT_EQ(marc::Advertencias(ruta), QByteArray());
        LideresValidos(ruta);
    }
}

// A record of each material type, with fixed fields whose type of date, index, modified
// record and cataloguing source have no code, and one whose leader codes are all missing:
// each exported with leader/05-07 valid (the type of record from the material type) and a
// 008 with fill characters where a code was missing.
TEST_F(Marc21Valido, CadaTipoDeMaterial)
{
    if (!marc::HayYazMarcdump())
        GTEST_SKIP() << "sin yaz-marcdump";
    // Status "c", type "a", level "m", then type of date, index, modified and source
    // without a table entry; the last record has no leader codes at all.
    const QString fallan = u("32311") + u("8") + QString(37, QLatin1Char(' ')) + u("000000") + u("9") + u("000")
                           + u("spa") + u("9") + u("9");
    const QString sinLider = u("00000") + fallan.mid(5);
    ASSERT_EQ(fallan.size(), 58);
    QString sql;
    for (int tipo = 1; tipo <= 19; ++tipo)
        sql += QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                              "estatus, titulo) VALUES (%1, %1, 5, %2, 'L', 'CAT', 'Tipo %2');"
                              "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, "
                              "jerarquia, posicion) VALUES (%1, 8, 'a', '%3', 1, 1), (%1, 245, 'a', 'Tipo %2', 1, 1);")
                   .arg(100 + tipo)
                   .arg(tipo)
                   .arg(tipo == 19 ? sinLider : fallan);
    Sql(sql);
    const QByteArray tipos = "aaegmkgmjamkraaaaam";  // leader/06 by material type (from 1)
    for (const char *nombre : {"tipos.mrc", "tipos.iso"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = Exportar(u(nombre));
        EXPECT_EQ(marc::Advertencias(ruta), QByteArray());
        LideresValidos(ruta);
        const auto leidos = LideresY008(ruta);
        ASSERT_EQ(leidos.size(), 19);
        for (int i = 0; i < 19; ++i) {
            const auto &[lider, f008] = leidos[i];
            const int tipo = i + 1;
            SCOPED_TRACE(tipo);
            const QByteArray esperado = QByteArray(tipo == 19 ? "n" : "c") + tipos[i]
                                        + (tipo == 15 ? "s" : tipo == 16 ? "a" : "m");
            EXPECT_EQ(lider.mid(5, 3), esperado);
            EXPECT_EQ(lider.mid(17, 2), tipo == 19 ? QByteArray("uu") : QByteArray("z "));
            EXPECT_EQ(f008.mid(6, 1), "|");
            EXPECT_EQ(f008.mid(31, 1), "|");
            EXPECT_EQ(f008.mid(35, 5), "spa||");
        }
    }
}

// Records with the Spanish letters and others, exported in code page 850 and imported into
// another library: every field comes back with the same text, and nothing is noted.
TEST_F(Marc21Valido, Cp850DeIdaYVuelta)
{
    const QStringList textos = {u("Canción de cuna; ¿Qué? Niños, ÑANDÚ, pingüino"),
                                u("ÚNICO ÓLEO; Último Óscar en el PERÚ"),
                                u("Le Français ; Müller ; crâne, Ærø"),
                                u("Martín Núñez ; Ångström ; Ærø"),
                                u("Plain ASCII text")};
    QString sql;
    for (int i = 0; i < textos.size(); ++i)
        sql += QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                              "estatus, titulo) VALUES (%1, %1, 5, 1, 'L', 'CAT', 't');"
                              "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, "
                              "subcampo, contenido, jerarquia, posicion) VALUES (%1, 245, '1', '0', 'a', $t$%2$t$, 1, "
                              "1), (%1, 650, NULL, '4', 'a', $t$%2$t$, 1, 1);")
                   .arg(200 + i)
                   .arg(textos[i]);
    Sql(sql);
    const ResultadoImportacionISO r = Importar(Exportar(u("ida.iso")), 3);
    EXPECT_EQ(r.almacenadas, textos.size());
    EXPECT_TRUE(r.errores.isEmpty()) << qPrintable(r.errores);
    const auto filas = [&](int biblioteca) {
        // A heading's row keeps its link in place of the text; the text is the heading's.
        return Valor(QStringLiteral("SELECT string_agg(e.numetiqueta || ' ' || CASE WHEN position('@@' in e.contenido) "
                                    "> 0 THEN analisis.referenciacatalogos2(e.contenido, e.idlink, e.tabla) ELSE "
                                    "e.contenido END, chr(10) ORDER BY f.ficha_no, e.numetiqueta) "
                                    "FROM analisis.etiquetasmarc e JOIN analisis.fichas f ON f.idficha = e.idficha "
                                    "WHERE f.idbiblioteca = %1 AND e.numetiqueta IN (245, 650)")
                         .arg(biblioteca))
            .toString()
            .split(QLatin1Char('\n'));
    };
    // Letters outside the code page's table leave as Windows-1252 bytes and those that
    // stand for another letter of the code page come back as that one (¡ as í, ã as Ò), as
    // they always have: the texts above keep to the others.
    const QStringList ida = filas(5), vuelta = filas(3);
    ASSERT_EQ(ida.size(), 2 * textos.size()) << qPrintable(ida.join(u("|")));
    EXPECT_EQ(vuelta.join(u("\n")).toStdString(), ida.join(u("\n")).toStdString());
}

// The code page 850 export writes each character of the code page as its byte and "?" for
// the rest, named in the log and counted in the result box; yaz-marcdump and iconv read the
// file as the program's import does, and the import stores the same text: here with
// letters of other languages, signs, every character the file can hold, and records whose
// bytes alone would look like MARC-8 ("¡H", "ße", "õe", "µg").
TEST_F(Marc21Valido, Cp850TodaLaPaginaYSustituciones)
{
    // Every character the file holds, alone and before the letters a byte pair could be
    // taken with ("Ôa", "õn").
    QString todos, pares;
    for (int b = 0x80; b < 0x100; ++b) {
        const QChar c = core::CaracterArchivoDOS(static_cast<unsigned char>(b));
        if (core::ByteArchivoDOS(c) == b) {
            todos += QStringLiteral("x") + c + QLatin1Char(' ');
            pares += c + QStringLiteral("aeiouAEIOUnN ");
        }
    }
    const QStringList textos = {u("¡¿ãëÖ—·£€çñ"), u("¡Hola! … São Paulo, Noël, Österreich"), u("¡Hola!"),
                                u("Straße, Camões, 10 µg"), todos.trimmed(), pares.trimmed()};
    QStringList esperados = textos;
    esperados[0] = u("¡¿ãëÖ?·£?çñ");
    esperados[1] = u("¡Hola! ? São Paulo, Noël, Österreich");
    QString sql;
    for (int i = 0; i < textos.size(); ++i)
        sql +=
            QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo) VALUES (%1, %2, 5, 1, 'L', 'CAT', 't');"
                           "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, "
                           "subcampo, contenido, jerarquia, posicion) VALUES (%1, 245, '1', '0', 'a', $t$%3$t$, 1, "
                           "1);")
                .arg(300 + i)
                .arg(i + 1)
                .arg(textos[i]);
    Sql(sql);

    ResultadoExportacion r;
    QString log;
    const QString ruta = Exportar(u("todas.iso"), 5, &r, &log);
    EXPECT_EQ(r.exportadas, textos.size());
    EXPECT_EQ(r.conSustituciones, 2);
    EXPECT_EQ(r.resumen,
              u("Se exportaron satisfactoriamente '6' fichas.\r\nEn '2' de ellas se escribieron como "
                "\"?\" caracteres que el archivo no admite;\r\nvea cuáles en el registro de la exportación."));
    EXPECT_TRUE(log.contains(u(" -Ficha '1' exportada correctamente\r\n\tFicha '1': 2 caracter(es) sin equivalente en "
                               "la página de códigos 850, escrito(s) como \"?\": — €\r\n")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(u(" -Ficha '2' exportada correctamente\r\n\tFicha '2': 1 caracter(es) sin equivalente en "
                               "la página de códigos 850, escrito(s) como \"?\": …\r\n")))
        << qPrintable(log);
    EXPECT_EQ(log.count(u("sin equivalente")), 2);

    // An outside reader of the code page.
    if (marc::HayYazMarcdump()) {
        QStringList titulos;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, {u("-f"), u("cp850"), u("-t"), u("utf8")}))
            for (const QByteArray &l : reg.campos)
                if (l.startsWith("245 "))
                    titulos << QString::fromUtf8(l.mid(10));
        EXPECT_EQ(titulos, esperados);
    }

    const ResultadoImportacionISO ri = Importar(ruta, 3);
    EXPECT_EQ(ri.almacenadas, textos.size());
    EXPECT_TRUE(ri.errores.isEmpty()) << qPrintable(ri.errores);
    // A heading's row keeps its link in place of the text; the text is the heading's.
    EXPECT_EQ(Valor(u("SELECT string_agg(CASE WHEN position('@@' in e.contenido) > 0 THEN "
                      "analisis.referenciacatalogos2(e.contenido, e.idlink, e.tabla) ELSE e.contenido END, '|' "
                      "ORDER BY f.ficha_no) FROM analisis.etiquetasmarc e JOIN analisis.fichas f ON f.idficha = "
                      "e.idficha WHERE f.idbiblioteca = 3 AND e.numetiqueta = 245"))
                  .toString()
                  .split(u("|")),
              esperados);
}

// A record whose leader says UTF-8 but whose title holds a byte that is not UTF-8 is stored
// with U+FFFD for that byte and named, by its number, in the import's list.
TEST_F(Marc21Valido, Utf8InvalidoSeGuardaYSeNombra)
{
    const QByteArray bueno = marc::RegistroISO("nam a", {{"245", "10\x1F" "aBueno"}});
    const QByteArray malo = marc::RegistroISO("nam a", {{"245", "10\x1F" "aCanci\xF3n"}});
    const ResultadoImportacionISO r = Importar(Archivo(u("utf8.mrc"), bueno + malo));
    EXPECT_EQ(r.almacenadas, 2);
    EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts),
              QStringList{u("Registro 2 del archivo (byte ") + QString::number(bueno.size())
                          + u("): el líder dice UTF-8, pero el byte F3 del campo 245 (posición 10) no es UTF-8; los "
                              "bytes que no son UTF-8 se guardaron como «\uFFFD», el resto como está; se importó.")});
    EXPECT_EQ(Valor(u("SELECT string_agg(titulo, '|' ORDER BY ficha_no) FROM analisis.fichas WHERE idbiblioteca = 5"))
                  .toString(),
              u("Bueno|Canci\uFFFDn"));
}
