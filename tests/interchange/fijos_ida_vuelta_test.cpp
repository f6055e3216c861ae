// The fixed fields come back: records of another system imported, exported (ISO 2709 and
// QRV), imported into an empty database and exported again leave every 008 position and
// leader/17-18 the worksheet holds with the code they came with, or with the code of the
// nearest item of the worksheet's list where the source's code has none; 008/00-05 is the
// date each record was entered here. The real record below comes back whole.
#include "herramientas_marc.h"
#include "importacion_qrv_prueba.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "editor/datos_fijos.h"
#include "interchange/importacion_qrv.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Leader/05-09 of every record of the file; the real record's 008 (its leader/17-18 are
// "Ia": OCLC's "I", full level, and AACR2).
const QByteArray kLider0509 = "cam  ";
const QByteArray kReal008 = "820728s1982||||dcu      b   f000 0 eng d";

// The codes of each position the worksheet holds, as the records bring them (record n+1
// takes code n modulo the list), and the code each must leave with: its own where the
// worksheet has an item for it, else its nearest item's ("|" for none). 008/32 is undefined
// in MARC 21 and leaves blank.
struct Posicion {
    const char *nombre;
    bool lider;
    int p;
    const char *fuente;
    const char *sale;
};
const Posicion kPosiciones[] = {
    {"008/06", false, 6, "scmnqr|te ", "scmnqr|ss "},
    {"008/22", false, 22, " abcdefg|j", " abcdefg||"},
    {"008/23", false, 23, " acdfghi|ps", " acdfghi|||"},
    {"008/24", false, 24, " bciadel|o", " bciadel||"},
    {"008/28", false, 28, " acfilmo|s", " acfilmo||"},
    {"008/29", false, 29, "01| ", "01| "},
    {"008/30", false, 30, "1| 0", "1| 0"},
    {"008/31", false, 31, "| 01", "| 01"},
    {"008/32", false, 32, " 01", "   "},
    {"008/33", false, 33, "01| fp", "01| 1|"},
    {"008/34", false, 34, " abcd|", " abcd|"},
    {"008/38", false, 38, " sd|x", " sd||"},
    {"008/39", false, 39, "d abcnu|", "d abcnu|"},
    {"leader/17", true, 17, "I 157uzK8", "  157uz7u"},
    {"leader/18", true, 18, "a iucn", "a iui "},
};
constexpr int kGenerados = 11;

struct Fuente {
    QByteArray lider1718, f008;
};

QString Titulo(int n) { return u("Registro %1").arg(n); }

// Record n of the file: 0 the real record, then the generated ones.
Fuente FuenteDe(int n)
{
    if (n == 0)
        return {"Ia", kReal008};
    Fuente f;
    f.lider1718 = "  ";
    // Dates, place, illustrations, nature of contents 25-27 and language as text.
    f.f008 = "010203s19" + QByteArray::number(10 + n) + "2001mx a   ??bcd ???????spa??";
    for (const Posicion &p : kPosiciones) {
        const QByteArray fuente(p.fuente);
        (p.lider ? f.lider1718[p.p - 17] : f.f008[p.p]) = fuente[(n - 1) % fuente.size()];
    }
    return f;
}

QByteArray ArchivoFuente()
{
    QByteArray datos;
    for (int n = 0; n <= kGenerados; ++n) {
        const Fuente f = FuenteDe(n);
        QByteArray r =
            marc::RegistroISO(kLider0509, {{"008", f.f008}, {"245", "10\037aRegistro " + QByteArray::number(n)}});
        r[17] = f.lider1718[0];
        r[18] = f.lider1718[1];
        datos += r;
    }
    return datos;
}

// What an export of a record gives: leader/17-18 and the 008; in a QRV file, no leader
// but the stored fixed fields.
struct Salida {
    QByteArray lider1718, f008, fijos;
};

// The records of an ISO 2709 file, read from their directories.
QMap<QString, Salida> LeeISO(const QByteArray &datos)
{
    QMap<QString, Salida> r;
    for (qsizetype p = 0; p + 24 <= datos.size();) {
        const qsizetype largo = datos.mid(p, 5).toLongLong();
        if (largo < 24)
            break;
        const QByteArray reg = datos.mid(p, largo);
        p += largo;
        const int base = reg.mid(12, 5).toInt();
        Salida s{reg.mid(17, 2), {}, {}};
        QString titulo;
        for (int e = 24; e + 12 < base; e += 12) {
            const QByteArray campo = reg.mid(base + reg.mid(e + 7, 5).toInt(), reg.mid(e + 3, 4).toInt() - 1);
            if (reg.mid(e, 3) == "008")
                s.f008 = campo;
            else if (reg.mid(e, 3) == "245")
                titulo = QString::fromUtf8(campo.mid(4).split('\x1F').value(0));
        }
        r.insert(titulo, s);
    }
    return r;
}

class FijosIdaVuelta : public pruebas::ImportacionQRVBD {
protected:
    // Exports a library as ISO 2709 (UTF-8) to `nombre`; its records.
    QMap<QString, Salida> ExportaISO(const QString &nombre, qint32 biblioteca = 5)
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Todas;
        p.idbiblioteca = biblioteca;
        p.ruta = dir.filePath(nombre);
        dialogosPrueba().respuestas << core::Respuesta::Si;
        ExportacionISO iso;
        const ResultadoExportacion e = iso.Ejecutar(p);
        EXPECT_EQ(e.fallidas, 0) << qPrintable(e.resumen);
        QFile f(p.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QMap<QString, Salida> r = LeeISO(f.readAll());
        // yaz-marcdump reads the same leader and 008.
        if (marc::HayYazMarcdump()) {
            QMap<QString, Salida> yaz;
            for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(p.ruta)) {
                Salida s{reg.lider.mid(17, 2), {}, {}};
                QString titulo;
                for (const QByteArray &c : reg.campos) {
                    if (c.startsWith("008 "))
                        s.f008 = c.mid(4);
                    if (c.startsWith("245 "))
                        titulo = QString::fromUtf8(c.mid(c.indexOf("$a ") + 3).split('$').value(0).trimmed());
                }
                yaz.insert(titulo, s);
            }
            EXPECT_EQ(yaz.keys(), r.keys());
            for (auto it = r.cbegin(); it != r.cend(); ++it) {
                EXPECT_EQ(yaz.value(it.key()).lider1718, it->lider1718) << qPrintable(it.key());
                EXPECT_EQ(yaz.value(it.key()).f008, it->f008) << qPrintable(it.key());
            }
        }
        return r;
    }

    // Exports library 5 as QRV to `nombre`: each record's control 008 and its stored
    // fixed fields, by title; and the file.
    QMap<QString, Salida> ExportaQRV(const QString &nombre, QByteArray *archivo = nullptr)
    {
        ParametrosExportacionQRV q;
        q.idbiblioteca = 5;
        q.posicionTipo = 0;
        q.lista = Valor(QStringLiteral("SELECT string_agg(ficha_no::text, ',') FROM analisis.fichas WHERE "
                                       "idbiblioteca = 5"))
                      .toString();
        q.ruta = dir.filePath(nombre);
        ExportacionQRV qrv;
        qrv.Ejecutar(q);
        QFile f(q.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        if (archivo)
            *archivo = datos;
        QMap<QString, Salida> r;
        Salida s;
        QString titulo;
        for (const QString &l : core::DesdeWindows1252(datos).split(QStringLiteral("\r\n"))) {
            if (l.startsWith(u("008}")))
                (s.f008.isEmpty() ? s.f008 : s.fijos) = l.mid(4).toLatin1();
            else if (l.startsWith(u("245}")))
                titulo = l.mid(l.indexOf(u("^a")) + 2);
            else if (l == u("{}")) {
                r.insert(titulo, s);
                s = {};
            }
        }
        return r;
    }

    // Each record's capture date as 008/00-05, by title.
    QMap<QString, QByteArray> FechasDeEntrada()
    {
        QMap<QString, QByteArray> r;
        const QString filas =
            Valor(QStringLiteral("SELECT string_agg(analisis.referenciacatalogos2(e.contenido, e.idlink, e.tabla) || "
                                 "'=' || to_char(f.fechacaptura, 'YYMMDD'), '|') FROM analisis.fichas f JOIN "
                                 "analisis.etiquetasmarc e ON e.idficha = f.idficha AND e.numetiqueta = 245 AND "
                                 "e.subcampo = 'a' WHERE f.idbiblioteca = 5"))
                .toString();
        for (const QString &f : filas.split(QLatin1Char('|')))
            r.insert(f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1).toLatin1());
        return r;
    }

    void VaciaBase() { Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;")); }
};

// What the first export of record n must hold at 008/06-39 and leader/17-18.
Salida Esperada(int n)
{
    if (n == 0)
        return {" a", kReal008.mid(6), {}};
    const Fuente f = FuenteDe(n);
    Salida s{f.lider1718, f.f008.mid(6), {}};
    // Nature of contents holds one code: 25-27 leave blank.
    s.f008.replace(25 - 6, 3, "   ");
    for (const Posicion &p : kPosiciones) {
        const QByteArray sale(p.sale);
        (p.lider ? s.lider1718[p.p - 17] : s.f008[p.p - 6]) = sale[(n - 1) % sale.size()];
    }
    return s;
}

// The first export against the source, record by record: leader/17-18 (an ISO 2709 export
// only) and every 008 position, 00-05 the date each record was entered.
void ComoLaFuente(const QMap<QString, Salida> &salida, const QMap<QString, QByteArray> &entradas, bool lider)
{
    ASSERT_EQ(salida.size(), kGenerados + 1);
    for (int n = 0; n <= kGenerados; ++n) {
        SCOPED_TRACE(n);
        const Salida s = salida.value(Titulo(n));
        const Salida e = Esperada(n);
        if (lider) {
            EXPECT_EQ(s.lider1718, e.lider1718);
        }
        ASSERT_EQ(s.f008.size(), 40);
        EXPECT_EQ(s.f008.left(6), entradas.value(Titulo(n)));
        for (int p = 6; p < 40; ++p)
            EXPECT_EQ(s.f008.at(p), e.f008.at(p - 6)) << "008/" << p;
    }
}

// The second export holds what the first held, but the date each record was entered.
void ComoLaPrimera(const QMap<QString, Salida> &segunda, const QMap<QString, Salida> &primera,
                   const QMap<QString, QByteArray> &entradas)
{
    ASSERT_EQ(segunda.keys(), primera.keys());
    for (auto it = primera.cbegin(); it != primera.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        const Salida s = segunda.value(it.key());
        EXPECT_EQ(s.lider1718, it->lider1718);
        EXPECT_EQ(s.fijos, it->fijos);
        EXPECT_EQ(s.f008.mid(6), it->f008.mid(6));
        EXPECT_EQ(s.f008.left(6), entradas.value(it.key()));
    }
}

}  // namespace

// ISO 2709 there and back: every code as the table says, the date of entry, and the second
// export the same as the first.
TEST_F(FijosIdaVuelta, ISO2709CadaPosicionVuelveConSuCodigo)
{
    const ResultadoImportacionISO r = ImportarISO(ArchivoFuente());
    ASSERT_EQ(r.almacenadas, kGenerados + 1) << qPrintable(r.errores);
    const QMap<QString, QByteArray> entradas = FechasDeEntrada();
    const QMap<QString, Salida> primera = ExportaISO(u("primera.mrc"));
    ComoLaFuente(primera, entradas, true);
    // The real record in one piece.
    EXPECT_EQ(primera.value(Titulo(0)).f008.mid(6), QByteArray("s1982||||dcu      b   f000 0 eng d"));

    // Into an empty database, and out again: the same codes.
    QFile f(dir.filePath(u("primera.mrc")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray exportado = f.readAll();
    VaciaBase();
    const ResultadoImportacionISO r2 = ImportarISO(exportado);
    ASSERT_EQ(r2.almacenadas, kGenerados + 1) << qPrintable(r2.errores);
    ComoLaPrimera(ExportaISO(u("segunda.mrc")), primera, FechasDeEntrada());
}

// QRV there and back: the control block's 008 as the ISO 2709 export's, the stored fixed
// fields unchanged through the QRV import.
TEST_F(FijosIdaVuelta, QRVCadaPosicionVuelveConSuCodigo)
{
    const ResultadoImportacionISO r = ImportarISO(ArchivoFuente());
    ASSERT_EQ(r.almacenadas, kGenerados + 1) << qPrintable(r.errores);
    const QMap<QString, QByteArray> entradas = FechasDeEntrada();
    QByteArray archivo;
    const QMap<QString, Salida> primera = ExportaQRV(u("primera.qrv"), &archivo);
    ComoLaFuente(primera, entradas, false);
    for (const Salida &s : primera)
        EXPECT_EQ(s.fijos.size(), 58);

    VaciaBase();
    const ResultadoImportacionQRV importado = ImportaArchivoQRV(Opciones(archivo, kGenerados + 1));
    ASSERT_EQ(importado.almacenadas, kGenerados + 1) << qPrintable(dialogosPrueba().Textos().join('\n'));
    ComoLaPrimera(ExportaQRV(u("segunda.qrv")), primera, FechasDeEntrada());
}

// The demo records' fixed fields are as the worksheet writes them: it shows their codes,
// and no export writes a "#" in their 008.
TEST_F(FijosIdaVuelta, DatosDeDemostracionComoLosEscribeLaHoja)
{
    QFile demo(QStringLiteral(QUIRVA_RAIZ "/app/datos-demo.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    Sql(QString::fromUtf8(demo.readAll()));
    const QStringList fijos = Valor(QStringLiteral("SELECT string_agg(e.contenido, '|' ORDER BY f.ficha_no) FROM "
                                                   "analisis.fichas f JOIN analisis.etiquetasmarc e ON e.idficha = "
                                                   "f.idficha AND e.numetiqueta = 8 WHERE f.idbiblioteca = 1"))
                                  .toString()
                                  .split(QLatin1Char('|'));
    ASSERT_EQ(fijos.size(), 5);
    const auto &campos = editor::CamposCodificados();
    for (const QString &d : fijos) {
        SCOPED_TRACE(qPrintable(d));
        const editor::ValoresDatosFijos v = editor::DecodificaDatosFijos(d);
        EXPECT_EQ(editor::CodificaDatosFijos(v), d);
        for (size_t i = 0; i < campos.size(); ++i)
            EXPECT_GE(v.seleccion[i], 0) << qPrintable(campos[i].control);
        EXPECT_EQ(campos[5].items.value(v.seleccion[5]), u("s  ) Fecha "));
        EXPECT_EQ(campos[17].items.value(v.seleccion[17]), u("d  ) No catalogado en LC"));
        EXPECT_EQ(v.lug_pub, u("mx"));
        EXPECT_EQ(v.ilustra, QString());
        EXPECT_EQ(v.lengua, u("spa"));
    }
    const QMap<QString, Salida> salida = ExportaISO(u("demo.mrc"), 1);
    ASSERT_EQ(salida.size(), 5);
    for (const Salida &s : salida) {
        EXPECT_FALSE(s.f008.contains('#')) << s.f008.constData();
        EXPECT_EQ(s.f008.mid(6, 1) + s.f008.mid(11, 4) + s.f008.mid(15, 3) + s.f008.mid(35),
                  QByteArray("s    mx spa d"));
        EXPECT_EQ(s.lider1718, QByteArray(" a"));
    }
}
