// A "¦" in a record's text is data: the record string that carries a record from a reader
// to the record store parts its fields at "¦", and a "¦" of the data neither cuts its field
// nor makes a field of what follows it, whichever road the record takes (ISO 2709 and QRV
// import, Z39.50, the worksheet); both exports write it as stored. An "Ì" inside the data
// is no end mark either.
#include "campos_hoja.h"
#include "herramientas_marc.h"
#include "importacion_qrv_prueba.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/analitica_773.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/fichas_z3950.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "interchange/qrv.h"
#include "interchange/z3950.h"
#include "records/grabar_ficha.h"
#include "records/carga.h"
#include "records/contexto.h"
#include "records/sesion_records.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;
using q9::pruebas::CampoHoja;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The issue's three records: each has a 245 that names it and holds a "¦" in one field.
const struct Caso {
    const char *palabra;  // its name in the test's messages
    QList<CampoHoja> campos;
    const char *filas;             // its stored rows from tag 100 on: "tag code=text", "|" between
    const char *yaz;               // its fields from 100 on as yaz-marcdump reads the ISO export
    const char *lineaQRV;          // the field with "¦" in the QRV export
    const char *vista245, *vista;  // the Z39.50 list's 245, and the field with "¦" there
    int tagVista;
} kCasos[] = {
    {"Antes",
     {{245, "10", "^aAntes ¦ después^cAutor."}},
     "245 a=Antes ¦ después|245 c=Autor.",
     "245 10 $a Antes ¦ después $c Autor.",
     "245}10^aAntes ¦ después",
     "Antes ¦ después Autor.",
     "Antes ¦ después Autor.",
     245},
    {"dos",
     {{245, "10", "^aObra dos"}, {500, "##", "^aVer ¦650 4 falso"}},
     "245 a=Obra dos|500 a=Ver ¦650 4 falso",
     "245 10 $a Obra dos|500    $a Ver ¦650 4 falso",
     "500}##^aVer ¦650 4 falso\r\n",
     "Obra dos",
     "Ver ¦650 4 falso",
     500},
    {"tres",
     {{245, "10", "^aObra tres"}, {500, "##", "^aCódigo ¦10010Falso, Autor"}},
     "245 a=Obra tres|500 a=Código ¦10010Falso, Autor",
     "245 10 $a Obra tres|500    $a Código ¦10010Falso, Autor",
     "500}##^aCódigo ¦10010Falso, Autor\r\n",
     "Obra tres",
     "Código ¦10010Falso, Autor",
     500},
};

// The case's record in ISO 2709, UTF-8.
QByteArray RegistroUTF8(const Caso &c) { return pruebas::RegistroUTF8(c.campos); }

// The three records in a QRV file of this program's version, numbered from 1.
QByteArray ArchivoQRVCasos()
{
    QList<QList<CampoHoja>> registros;
    for (const Caso &c : kCasos)
        registros << c.campos;
    return pruebas::ArchivoQRVDeCampos(registros);
}

class SeparadorEnDatos : public pruebas::ImportacionQRVBD {
protected:
    // The record's rows from tag 100 on as the record store loads them, headings resolved.
    QString Filas(qint32 idficha)
    {
        records::DatosFicha f;
        QString error;
        EXPECT_EQ(records::CargarFicha(idficha, f, error), 0) << qPrintable(error);
        QStringList filas;
        for (int i = 0; f.etiquetas.EsArreglo() && i < f.etiquetas.Filas(); ++i)
            if (f.etiquetas.Celda(records::EtqTag, i).toInt() >= 100)
                filas << f.etiquetas.Celda(records::EtqTag, i).toString() + u' '
                             + f.etiquetas.Celda(records::EtqSubcampo, i).toString() + u'='
                             + f.etiquetas.Celda(records::EtqDatos, i).toString();
        return filas.join(u'|');
    }
    // Each case's record of the library stored as it came, in the cases' order; no author
    // column made of the data.
    void ExpectGuardadas(qint32 biblioteca)
    {
        const QList<qint32> ids = IdsDeBiblioteca(biblioteca);
        ASSERT_EQ(ids.size(), std::size(kCasos));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(kCasos[i].palabra);
            EXPECT_EQ(Filas(ids[i]), u(kCasos[i].filas));
            EXPECT_FALSE(Valor(u("SELECT coalesce(autor, '') FROM analisis.fichas WHERE idficha = %1").arg(ids[i]))
                             .toString()
                             .contains(u("Falso")));
        }
    }
    QString Numeros(qint32 biblioteca)
    {
        return Valor(u("SELECT string_agg(ficha_no::text, ',' ORDER BY ficha_no) FROM analisis.fichas WHERE "
                       "idbiblioteca = %1")
                         .arg(biblioteca))
            .toString();
    }
    void Vaciar(qint32 biblioteca)
    {
        Sql(u("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM analisis.fichas WHERE "
              "idbiblioteca = %1); DELETE FROM analisis.fichas WHERE idbiblioteca = %1;")
                .arg(biblioteca));
    }
};

// The three records by each road into library 5: stored as they came, the ISO 2709
// export (UTF-8) read by yaz-marcdump and the QRV export hold the "¦" in its field and no
// other field, and the QRV file imported into library 3 is stored the same.
TEST_F(SeparadorEnDatos, CadaCaminoGuardaYExportaElCaracter)
{
    const std::map<std::string, std::function<void()>> caminos{
        {"ISO 2709",
         [&] {
             QByteArray datos;
             for (const Caso &c : kCasos)
                 datos += RegistroUTF8(c);
             const ResultadoImportacionISO r = ImportarISO(datos);
             EXPECT_EQ(r.almacenadas, 3) << qPrintable(r.errores);
         }},
        {"QRV", [&] { EXPECT_EQ(ImportaArchivoQRV(Opciones(ArchivoQRVCasos(), 3)).almacenadas, 3); }},
        {"Z39.50",
         [&] {
             QByteArray recibido;
             for (const Caso &c : kCasos)
                 recibido += RegistroUTF8(c);
             qint32 biblioteca = 5;
             EXPECT_TRUE(procesaISOcomoCadena(recibido, biblioteca));
         }},
        {"hoja",
         [&] {
             for (const Caso &c : kCasos) {
                 pruebas::HojaCapturaPrueba hoja;
                 QVector<pruebas::HojaCapturaPrueba::Dato> datos;
                 for (const CampoHoja &f : c.campos)
                     datos.append({qint16(f.tag), u(f.ind), u(f.texto)});
                 hoja.Llenar(datos);
                 records::DatosFicha f;
                 f.idtipomaterial = 1;
                 records::IDBibliotecaNueva() = 5;
                 records::LimpiaDatosRevista();
                 QString mensaje;
                 EXPECT_TRUE(records::GrabarFichaenBD(f, u("NUEVA"), mensaje, 0, QString(), hoja))
                     << qPrintable(mensaje);
             }
         }},
    };
    for (const auto &[nombre, guardar] : caminos) {
        SCOPED_TRACE(nombre);
        Vaciar(5);
        Vaciar(3);
        guardar();
        ExpectGuardadas(5);

        ParametrosExportacion p;
        p.modo = ModoExportacion::Lista;
        p.idbiblioteca = 5;
        p.lista = Numeros(5);
        p.ruta = dir.filePath(u("fichas.mrc"));
        ExportacionISO iso;
        ASSERT_EQ(iso.Ejecutar(p).exportadas, 3);
        if (marc::HayYazMarcdump()) {
            QStringList leidos, esperados;
            for (const marc::RegistroYaz &r : marc::LeeLineasYaz(p.ruta)) {
                QStringList lineas;
                for (const QByteArray &l : r.campos)
                    if (l.left(3).toInt() >= 100)
                        lineas << QString::fromUtf8(l).normalized(QString::NormalizationForm_C);
                leidos << lineas.join(u'|');
            }
            for (const Caso &c : kCasos)
                esperados << u(c.yaz);
            std::sort(leidos.begin(), leidos.end());
            std::sort(esperados.begin(), esperados.end());
            EXPECT_EQ(leidos, esperados);
        }

        ParametrosExportacionQRV q;
        q.idbiblioteca = 5;
        q.posicionTipo = 0;
        q.lista = Numeros(5);
        q.ruta = dir.filePath(u("fichas.qrv"));
        ExportacionQRV qrv;
        ASSERT_EQ(qrv.Ejecutar(q).exportadas, 3);
        QFile f(q.ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = core::DesdeWindows1252(f.readAll());
        for (const Caso &c : kCasos)
            EXPECT_TRUE(texto.contains(u(c.lineaQRV))) << c.palabra << "\n" << qPrintable(texto);
        EXPECT_FALSE(texto.contains(u("\r\n650}"))) << qPrintable(texto);
        EXPECT_FALSE(texto.contains(u("\r\n100}"))) << qPrintable(texto);
        OpcionesImportacionQRV o;
        o.ruta = q.ruta;
        o.total = 3;
        o.version9 = true;
        o.idbiblioteca = 3;
        o.carpetaLogs = dir.filePath(u("Logs"));
        ASSERT_EQ(ImportaArchivoQRV(o).almacenadas, 3);
        ExpectGuardadas(3);
    }
}

// The Z39.50 list reads each field of a received record whole, a "¦" or an "Ì" of its
// data included, and finds no field in the data; the 773 of an analytic is read whole.
TEST(SeparadorEnDatosLectores, VistaZ3950Y773)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.palabra);
        const QString vista = CadenaVistaZ(RegistroUTF8(c));
        EXPECT_EQ(PrimerContenidoTags(u("245"), vista), u(c.vista245));
        EXPECT_EQ(PrimerContenidoTags(QString::number(c.tagVista), vista), u(c.vista));
        EXPECT_EQ(PrimerContenidoTags(u("650"), vista), QString());
        EXPECT_EQ(PrimerContenidoTags(u("100110111700130240"), vista), QString());
    }
    const QByteArray italiano = marc::RegistroISO("nam a", {{"245", u("10\x1F"
                                                                      "aCOSÌ FAN TUTTE")
                                                                        .toUtf8()},
                                                            {"773", u("0 \x1F"
                                                                      "tRivista COSÌ ¦ 2\x1F"
                                                                      "g2005 (vol. 3, num. 2)")
                                                                        .toUtf8()}});
    const QString vista = CadenaVistaZ(italiano);
    EXPECT_EQ(PrimerContenidoTags(u("245"), vista), u("COSÌ FAN TUTTE"));
    EXPECT_EQ(PrimerContenidoTags(u("773"), vista), u("Rivista COSÌ ¦ 2 2005 (vol. 3, num. 2)"));

    interchange::ReiniciarSesionInterchange();
    interchange::Archivo lector;
    lector.UsarSeparadores(false);
    QString mensaje;
    bool completo = true;
    QByteArray datos = italiano;
    ASSERT_TRUE(lector.ProcesarArchivo(mensaje, completo, datos));
    const QString cadena = lector.GeneraEtiquetasMARC(0, mensaje);
    ASSERT_TRUE(DecodificaT773(cadena, mensaje));
    EXPECT_EQ(sesionInterchange().DatosT773.titulo, u("Rivista COSÌ ¦ 2"));
    EXPECT_EQ(sesionInterchange().DatosT773.numeracion, u("2005 (vol. 3, num. 2)"));
}

}  // namespace
