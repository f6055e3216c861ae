// A library exported and imported into an empty database holds the same records: as many,
// its analytics' host once, each record with one 040 (its own, or the export's written as a
// field like any other and read back), every field in tag order, and a text that only
// looks like a link to a catalogue heading kept as it came, on every road: the stored
// record, its view and both exports, trip after trip.
#include "herramientas_marc.h"
#include "importacion_qrv_prueba.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_iso.h"
#include "interchange/importacion_qrv.h"
#include "interchange/qrv.h"
#include "records/carga.h"
#include "records/grabar_ficha.h"
#include "records/sesion_records.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// One field of the source file: tag, indicators and subfields ("^" for the delimiter).
marc::Campo Campo(const char *tag, const char *datos) { return {tag, QByteArray(datos).replace('^', '\x1F')}; }

// Texts that look like the marker of a catalogue link ("@@" + key + letter + "!"); key 2 of
// the authorities is "Autor, Primero".
const char *const kParecidos[] = {"Ver @@2A! fin.", "ana@@2A!ejemplo.org", "Contenido: @@2A! y más", "@@2A!"};

// Records of another system (UTF-8): one without a 040 and with the texts above, one with
// its own 040 and two local fields, an analytic of a host that is not in the file.
QByteArray ArchivoOrigen()
{
    return marc::RegistroISO("nam a",
                             {Campo("100", "1 ^aAutor, Primero"), Campo("245", "10^aObra sin agencia"),
                              Campo("246", "3 ^a@@2A!"), Campo("500", "  ^aVer @@2A! fin."),
                              Campo("500", "  ^aana@@2A!ejemplo.org"), Campo("505", "0 ^aContenido: @@2A! y más")})
           + marc::RegistroISO("nam a", {Campo("020", "  ^a9681234567"), Campo("040", "  ^aDLC^cDLC"),
                                         Campo("245", "10^aObra con agencia"), Campo("938", "  ^aLocal uno"),
                                         Campo("949", "  ^aLocal dos")})
           + marc::RegistroISO(
               "naa a", {Campo("245", "10^aArtículo uno"), Campo("773", "0 ^tRevista Ì^g2005 (vol. 3, num. 2)")});
}

// How a library leaves and comes back.
struct Camino {
    const char *nombre;
    const char *archivo;  // the export's file name (".mrc" UTF-8, ".iso" code page 850, ".qrv")
    bool qrv;
};
const Camino kCaminos[] = {
    {"ISO 2709 UTF-8", "biblioteca.mrc", false},
    {"ISO 2709 página 850", "biblioteca.iso", false},
    {"QRV", "biblioteca.qrv", true},
};

class IdaYVuelta : public pruebas::ImportacionQRVBD {
protected:
    void SetUp() override
    {
        ImportacionQRVBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(u("INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla, apellidos, nombre) VALUES (2, "
              "'Autor, Primero', 'A', 'Autor', 'Primero');"));
    }

    void Vaciar()
    {
        Sql(u("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.ejemplares; DELETE FROM analisis.fichas; "
              "DELETE FROM analisis.holdings;"));
    }
    qint64 Fichas() { return Cuenta(u("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5")); }
    qint64 Revistas() { return Cuenta(u("SELECT count(*) FROM analisis.fichas WHERE tipoficha = 'R'")); }

    // Library 5 written to `nombre` by the road.
    QString Exportar(const Camino &c, const QString &nombre)
    {
        const QString ruta = dir.filePath(nombre);
        ExportaBiblioteca5(ruta, c.qrv);
        return ruta;
    }

    // The file read into the emptied library 5 by the road; the records stored.
    qint32 Importar(const Camino &c, const QString &ruta)
    {
        Vaciar();
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        if (c.qrv) {
            interchange::OpcionesImportacionQRV o = Opciones(datos, CuentaRegistrosQRV(core::DesdeWindows1252(datos)));
            o.respetarFecha = true;
            return ImportaArchivoQRV(o).almacenadas;
        }
        return ImportarISO(datos).almacenadas;
    }

    // Each record of an export, as lines: for ISO 2709 yaz-marcdump's (leader/06-07, then
    // every field from 010 on), for QRV the file's from 010 on, the fixed fields' and the
    // number's lines left out.
    QList<QStringList> Registros(const Camino &c, const QString &ruta)
    {
        QList<QStringList> r;
        if (c.qrv) {
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            QStringList actual;
            for (const QString &l : core::DesdeWindows1252(f.readAll()).split(u("\r\n"), Qt::SkipEmptyParts)) {
                if (l == u("{}")) {
                    r << actual;
                    actual.clear();
                } else if (l.size() > 3 && l[3] == u'}' && l.left(3).toInt() >= 10) {
                    actual << l;
                }
            }
            return r;
        }
        const bool utf8 = ruta.endsWith(u(".mrc"));
        const QStringList desde850{u("-f"), u("CP850"), u("-t"), u("UTF-8")};
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, utf8 ? QStringList{} : desde850)) {
            QStringList lineas{QString::fromLatin1(reg.lider.mid(6, 2))};
            for (const QByteArray &l : reg.campos)
                if (l.left(3).toInt() >= 10)
                    lineas << QString::fromUtf8(l).normalized(QString::NormalizationForm_C);
            r << lineas;
        }
        return r;
    }

    // The tags of each record of an ISO 2709 export, in directory order.
    static QList<QStringList> Etiquetas(const QString &ruta)
    {
        QList<QStringList> r;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta)) {
            QStringList tags;
            for (const QByteArray &l : reg.campos)
                tags << QString::fromLatin1(l.left(3));
            r << tags;
        }
        return r;
    }

    // The texts of library 5's records as the record store loads them (links resolved),
    // each "tag code=text".
    QStringList Guardados()
    {
        QStringList filas;
        for (const QString &id : Valor(u("SELECT string_agg(idficha::text, ',' ORDER BY ficha_no) FROM "
                                         "analisis.fichas WHERE idbiblioteca = 5"))
                                     .toString()
                                     .split(u',', Qt::SkipEmptyParts)) {
            records::DatosFicha f;
            QString error;
            EXPECT_EQ(records::CargarFicha(id.toInt(), f, error), 0) << qPrintable(error);
            for (int i = 0; f.etiquetas.EsArreglo() && i < f.etiquetas.Filas(); ++i)
                filas << f.etiquetas.Celda(records::EtqTag, i).toString() + u' '
                             + f.etiquetas.Celda(records::EtqSubcampo, i).toString() + u'='
                             + f.etiquetas.Celda(records::EtqDatos, i).toString();
        }
        return filas;
    }

    // The source imported, then three exports with two imports between them, by one road.
    void Viaje(const Camino &c);

    // What each trip must keep: four records (the host made once), the look-alike texts as
    // they came and the real link resolved, in the store.
    void ExpectBiblioteca()
    {
        EXPECT_EQ(Fichas(), 4);
        EXPECT_EQ(Revistas(), 1);
        EXPECT_EQ(Cuenta(u("SELECT count(*) FROM analisis.holdings")), 1);
        EXPECT_EQ(Cuenta(u("SELECT count(*) FROM analisis.fichas WHERE titulo LIKE 'Revista%'")), 1);
        const QStringList guardados = Guardados();
        for (const char *fila :
             {"246 a=@@2A!", "500 a=Ver @@2A! fin.", "500 a=ana@@2A!ejemplo.org", "505 a=Contenido: @@2A! y más"})
            EXPECT_EQ(guardados.count(u(fila)), 1) << fila << "\n" << qPrintable(guardados.join(QLatin1Char('\n')));
        EXPECT_TRUE(guardados.contains(u("100 a=Autor, Primero"))) << qPrintable(guardados.join(QLatin1Char('\n')));
        EXPECT_EQ(guardados.filter(u("@@")).size(), 4) << qPrintable(guardados.join(QLatin1Char('\n')));
    }
};

}  // namespace

// The source file imported into library 5, then, by each road, exported, imported into an
// empty library and exported again, twice: each export holds the same records with the
// same fields; the 040 of each record is one field with indicators and $a, the export's
// for a record without one and the record's own (the exporting agency as $d) for the other.
TEST_F(IdaYVuelta, LaBibliotecaVuelveIgual)
{
    for (const Camino &c : kCaminos) {
        SCOPED_TRACE(c.nombre);
        Viaje(c);
    }
}

void IdaYVuelta::Viaje(const Camino &c)
{
    Vaciar();
    ASSERT_EQ(ImportarISO(ArchivoOrigen()).almacenadas, 3);
    ExpectBiblioteca();

    const QString primera = Exportar(c, u("1-") + u(c.archivo));
    EXPECT_EQ(Importar(c, primera), 4);
    ExpectBiblioteca();
    const QString segunda = Exportar(c, u("2-") + u(c.archivo));
    EXPECT_EQ(Importar(c, segunda), 4);
    ExpectBiblioteca();
    const QString tercera = Exportar(c, u("3-") + u(c.archivo));

    if (!c.qrv && !marc::HayYazMarcdump())
        return;
    const QList<QStringList> registros = Registros(c, primera);
    ASSERT_EQ(registros.size(), 4);
    EXPECT_EQ(Registros(c, segunda), registros);
    EXPECT_EQ(Registros(c, tercera), registros);

    // Each record's 040, and the look-alike texts as they came.
    QStringList del040;
    QString todo;
    for (const QStringList &r : registros) {
        del040 << r.filter(QRegularExpression(u("^040[ }]"))).join(QLatin1Char('|'));
        todo += r.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // The records by number: the two of the source, then the host, made before its analytic.
    const QStringList esperado = c.qrv ? QStringList{u("040}##^aMX-QUIRVA"), u("040}##^aDLC^cDLC^dMX-QUIRVA"),
                                                     u("040}##^aMX-QUIRVA"), u("040}##^aMX-QUIRVA")}
                                       : QStringList{u("040    $a MX-QUIRVA"), u("040    $a DLC $c DLC $d MX-QUIRVA"),
                                                     u("040    $a MX-QUIRVA"), u("040    $a MX-QUIRVA")};
    EXPECT_EQ(del040, esperado) << qPrintable(todo);
    for (const char *t : kParecidos)
        EXPECT_TRUE(todo.contains(u(t))) << t << "\n" << qPrintable(todo);
    EXPECT_FALSE(todo.contains(u("Ver Autor, Primero"))) << qPrintable(todo);
    EXPECT_TRUE(todo.contains(u("Autor, Primero"))) << qPrintable(todo);

    // ISO 2709: every record clean for yaz-marcdump, its fields in tag order, control
    // fields first.
    if (!c.qrv) {
        for (const QString &ruta : {primera, tercera}) {
            EXPECT_TRUE(marc::Advertencias(ruta).isEmpty()) << qPrintable(marc::Advertencias(ruta));
            for (const QStringList &tags : Etiquetas(ruta)) {
                QStringList ordenadas = tags;
                std::sort(ordenadas.begin(), ordenadas.end());
                EXPECT_EQ(tags, ordenadas);
                EXPECT_EQ(tags.mid(0, 3), (QStringList{u("001"), u("003"), u("008")}));
            }
        }
    }
}

// The worksheet's save links its headings and nothing else: the same look-alike texts typed
// in a 246 and in notes are stored without a link, read back and leave the export as typed.
TEST_F(IdaYVuelta, LaHojaGuardaLosParecidosComoTexto)
{
    Vaciar();
    pruebas::HojaCapturaPrueba hoja;
    hoja.Llenar({{100, u("1#"), u("^aAutor, Primero")},
                 {245, u("10"), u("^aObra de la hoja")},
                 {246, u("3#"), u("^a@@2A!")},
                 {500, u("##"), u("^aVer @@2A! fin.")},
                 {500, u("##"), u("^aana@@2A!ejemplo.org")},
                 {505, u("0#"), u("^aContenido: @@2A! y más")}});
    records::DatosFicha f;
    f.idtipomaterial = 1;
    records::IDBibliotecaNueva() = 5;
    records::LimpiaDatosRevista();
    QString mensaje;
    ASSERT_TRUE(records::GrabarFichaenBD(f, u("NUEVA"), mensaje, 0, QString(), hoja)) << qPrintable(mensaje);

    const QStringList guardados = Guardados();
    for (const char *fila : {"100 a=Autor, Primero", "246 a=@@2A!", "500 a=Ver @@2A! fin.", "500 a=ana@@2A!ejemplo.org",
                             "505 a=Contenido: @@2A! y más"})
        EXPECT_EQ(guardados.count(u(fila)), 1) << fila << "\n" << qPrintable(guardados.join(QLatin1Char('\n')));
    EXPECT_EQ(Valor(u("SELECT string_agg(numetiqueta::text, ',' ORDER BY numetiqueta) FROM analisis.etiquetasmarc "
                      "WHERE idlink IS NOT NULL OR tabla IS NOT NULL"))
                  .toString(),
              u("100,245"));

    if (!marc::HayYazMarcdump())
        return;
    const Camino &iso = kCaminos[0];
    const QList<QStringList> registros = Registros(iso, Exportar(iso, u(iso.archivo)));
    ASSERT_EQ(registros.size(), 1);
    const QString todo = registros[0].join(QLatin1Char('\n'));
    for (const char *linea : {"100 1  $a Autor, Primero", "246 3  $a @@2A!", "500    $a Ver @@2A! fin.",
                              "500    $a ana@@2A!ejemplo.org", "505 0  $a Contenido: @@2A! y más"})
        EXPECT_TRUE(registros[0].contains(u(linea))) << linea << "\n" << qPrintable(todo);
}
