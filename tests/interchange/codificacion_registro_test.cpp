// Records of other systems whose coding is guessed: code page 850 words whose bytes MARC-8
// would read with a diacritic no language puts there, and code page 850 letters whose bytes
// happen to form UTF-8, are stored as the code page reads them; MARC-8 records keep their
// letters, and each guess the code page could contest is named in the import's list. Both
// exports write what was stored.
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
    const char *nombre;
    QByteArray bytes;  // the 245 $a as the file holds it
    QString texto;     // as stored
    QString nota;      // the list's line of the record, after "Registro n del archivo (byte o): "
    bool cp850;        // code page 850 text: this program's own file gives the same
};

// The 245 $a a record holds (at byte 5 of its field); the code page's bytes of each word
// would read in MARC-8 as "ƯBasta", "Straè", "Preuèns", "Maǹahmen", "Camẽs", "SERMĒS",
// "RĹE", "DIPLḾE", "ğ", and in UTF-8 as "֤igo".
const Caso kCasos[] = {
    {"abre con ¡", dos("¡Basta ya!"), u("¡Basta ya!"), {}, true},
    {"abre con ¡ en minusculas", dos("¡hola, amigos!"), u("¡hola, amigos!"), {}, true},
    {"ß al final", dos("Die Straße"), u("Die Straße"), {}, true},
    {"ß ante una terminacion", dos("Preußens"), u("Preußens"), {}, true},
    {"ß ante una consonante", dos("Maßnahmen"), u("Maßnahmen"), {}, true},
    {"õe", dos("Camões"), u("Camões"), {}, true},
    {"ÕE", dos("SERMÕES"), u("SERMÕES"), {}, true},
    {"Ô ante una consonante", dos("LE RÔLE"), u("LE RÔLE"), {}, true},
    {"Ô entre consonantes", dos("DIPLÔME"), u("DIPLÔME"), {}, true},
    {"µ ante g", dos("10 µg"), u("10 µg"), {}, true},
    {"Íñ que forma UTF-8", dos("Arista, Íñigo."), u("Arista, Íñigo."),
     u("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo 245 tendría una marca al principio de "
       "una palabra («\u05A4igo»); no se leyó como UTF-8; se leyó en la página de códigos 850; se importó."),
     true},
    {"ÍÑ que forma UTF-8", dos("ARISTA, ÍÑIGO"), u("ARISTA, ÍÑIGO"),
     u("la cabecera no indica UTF-8 y sus bytes lo son, pero en UTF-8 el campo 245 tendría una marca al principio de "
       "una palabra («\u05A5IGO»); no se leyó como UTF-8; se leyó en la página de códigos 850; se importó."),
     true},
    // What must read as before (MARC-8 and UTF-8 bytes in octal).
    {"MARC-8 ø entre letras", "K\262benhavn", u("København"), {}, false},
    {"MARC-8 æ tras una mayuscula", "S\265ther, Ola.", u("Sæther, Ola."), {}, false},
    {"MARC-8 caron y agudo", "Dvo\351r\342ak", u("Dvořák"), {}, false},
    {"MARC-8 grave", "La premi\341ere fois, tr\341es pi\341u", u("La première fois, très più"), {}, false},
    {"MARC-8 Ø al principio de una palabra", "\242stergaard, Jens.", u("Østergaard, Jens."),
     u("el byte A2 del campo 245 (posición 5) se leyó como «Ø» de MARC-8 al principio de una palabra; en la página "
       "de códigos 850 sería «ó»; se importó."),
     false},
    {"UTF-8 griego en una unidad", "10 \316\274g", u("10 μg"),
     u("la cabecera no indica UTF-8, pero sus bytes lo son; se leyó como UTF-8; se importó."), false},
    // MARC-8 chosen on a strong mark, with bytes the code page reads as a word: named.
    {"MARC-8 con una palabra de la pagina de codigos", "Dvo\351r\342ak, \255Basta ya!", u("Dvořák, ƯBasta ya!"),
     u("el byte AD del campo 245 (posición 15) se leyó como «Ư» de MARC-8 («ƯBasta»); en la página de códigos 850 "
       "sería «¡» («¡Basta»); se importó."),
     false},
    // Both readings are words ("große", "cioè"): MARC-8, named.
    {"ß o grave tras una o", "Die gro\341e Stadt", u("Die groè Stadt"),
     u("el byte E1 del campo 245 (posición 12) se leyó como «è» de MARC-8 («groè»); en la página de códigos 850 "
       "sería «ß» («große»); se importó."),
     false},
};

// The case's record, of another system (leader/19 blank).
QByteArray Registro(const Caso &c) { return marc::RegistroISO("nam  ", {{"245", "10\037a" + c.bytes}}); }

class CodificacionRegistro : public pruebas::ImportacionBD {
protected:
    // The cases' records in one file, leader/19 as given, imported into library 5.
    ResultadoImportacionISO Importar(const QList<Caso> &casos, char lider19)
    {
        QByteArray datos;
        for (const Caso &c : casos) {
            QByteArray r = Registro(c);
            r[19] = lider19;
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

    // The 245 $a of each record of library 5 in the ISO 2709 (UTF-8) export, as
    // yaz-marcdump reads it, and in the QRV export; sorted.
    std::pair<QStringList, QStringList> Exportados()
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Todas;
        p.idbiblioteca = 5;
        p.ruta = dir.filePath(QStringLiteral("salida.mrc"));
        dialogosPrueba().respuestas << core::Respuesta::Si;
        ExportacionISO iso;
        const ResultadoExportacion e = iso.Ejecutar(p);
        EXPECT_EQ(e.fallidas, 0) << qPrintable(e.resumen);
        QStringList deIso;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(p.ruta))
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

// Each case from another system's file (leader/19 blank) and, for the code page 850 text,
// from this program's own (leader/19 "0"): the stored text, the list, and both exports.
TEST_F(CodificacionRegistro, CadaLecturaConSuTextoYSuNota)
{
    const QList<Caso> todos(std::begin(kCasos), std::end(kCasos));
    QList<Caso> cp850;
    for (const Caso &c : todos)
        if (c.cp850)
            cp850 << c;
    for (const char lider19 : {' ', '0'}) {
        SCOPED_TRACE(lider19 == ' ' ? "leader/19 en blanco" : "leader/19 0");
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        const QList<Caso> &casos = lider19 == ' ' ? todos : cp850;
        const ResultadoImportacionISO r = Importar(casos, lider19);
        ASSERT_EQ(r.almacenadas, casos.size()) << qPrintable(r.errores);
        const QStringList titulos = Titulos245(r.idfichas);
        const QStringList notas = r.errores.split(u("\r\n"), Qt::SkipEmptyParts);
        QStringList esperadas, textos;
        for (int i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(casos[i].nombre);
            EXPECT_EQ(titulos.value(i), casos[i].texto);
            textos << casos[i].texto;
            if (lider19 == ' ' && !casos[i].nota.isEmpty())
                esperadas << Linea(casos, i + 1, casos[i].nota);
        }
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
    }
}
