// Headings whole: a heading typed in the worksheet or received in an ISO 2709 record is
// stored, shown and exported (ISO 2709 and QRV) as it came, field by field: a word before
// a full stop is no numbering, the subfields of one field stay one field, an opening
// bracket stays in the text. And the small ones: 010 keeps its indicators, and an exported
// record has one 040.
#include "campos_encabezado.h"
#include "fixture_importacion.h"
#include "herramientas_marc.h"
#include "registros_prueba.h"

#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "records/carga.h"
#include "records/grabar_ficha.h"
#include "records/sesion_records.h"
#include "search/ficha_xml.h"
#include "support/hoja_captura_prueba.h"

#include "core/codificacion.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

using Encabezado = marc::CampoEncabezado;
using marc::Hoja;
using marc::Iso;
using marc::LineaYaz;
using marc::Tag;

// The faults seen in real records, and the examples the record store must keep.
const Encabezado kEncabezados[] = {
    {700, "1#", "$aSt. John, Ann."},
    {700, "0#", "$aDr. Seuss."},
    {700, "1#", "$aLi, X."},
    {700, "1#", "$aC. S. Lewis Society."},
    {710, "1#", "$aU.S. Army."},
    {710, "2#", "$aN.Y. Public Library."},
    {710, "2#", "$aMt. Holyoke College."},
    {710, "1#", "$aUnited States.$bCongress.$bSenate."},
    {600, "10", "$aLincoln, Abraham,$d1809-1865$xAnniversaries, etc."},
    {600, "10", "$aPaz, Octavio,$d1950."},
    {650, "#0", "$aPintura mexicana$y1944."},
    {650, "#7", "$aCatalogación$2fast$0(OCoLC)fst00838746"},
    {651, "#0", "$a(Ciudad de México)"},
    {100, "1#", "$a[Villars, Claude-Louis-Hector,]"},
    // A number opening a subfield other than $a is text of the field.
    {610, "1#", "$aGermany.$bHeer.$b3. Armee."},
    {710, "1#", "$aGermany.$bHeer.$b6. Armee."},
    {700, "1#", "$aMahler, Gustav,$d1860-1911.$t2. Sinfonie."},
    {600, "10", "$aGoethe, Johann Wolfgang von,$d1749-1832.$tFaust.$n1. Teil."},
    // A numbered heading reads back as typed, new to the catalogue or found there.
    {650, "#4", "$a2. Guerra Mundial"},
    {700, "0#", "$aIV. Colección"},
    {610, "2#", "$a1. FC Köln."},
    {651, "#0", "$a3.Puebla"},
    // Its digits too: a leading zero is typed, not a number's.
    {650, "#4", "$a01. Einleitung"},
    {610, "2#", "$a007. Sektion."},
};

class Encabezados : public pruebas::ImportacionBD {
protected:
    static constexpr qint32 kBiblioteca = 5;

    void Vaciar()
    {
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; "
                           "DELETE FROM catalogos.autoridades; DELETE FROM catalogos.referencias;"));
    }

    // Saves the headings through the worksheet as a new record of the library.
    qint32 GrabaHoja(const QString &titulo, const QList<Encabezado> &campos)
    {
        pruebas::HojaCapturaPrueba h;
        QVector<pruebas::HojaCapturaPrueba::Dato> filas{{245, QStringLiteral("10"), QStringLiteral("^a") + titulo}};
        for (const Encabezado &e : campos)
            filas.append({qint16(e.tag), QString::fromLatin1(e.indicadores), Hoja(e)});
        h.Llenar(filas);
        records::DatosFicha &f = records::FichaEdicion();
        records::InicializaFicha(f);
        records::IDBibliotecaNueva() = kBiblioteca;
        QString mensaje;
        EXPECT_TRUE(records::GrabarFichaenBD(f, QStringLiteral("NUEVA"), mensaje, 0, QString(), h))
            << qPrintable(mensaje);
        return f.idficha;
    }

    // Imports the headings as one UTF-8 ISO 2709 record.
    qint32 Importa(const QString &titulo, const QList<Encabezado> &campos, QList<marc::Campo> extra = {})
    {
        QList<marc::Campo> c{{"245", "10\x1F"
                                     "a"
                                         + titulo.toUtf8()}};
        for (const Encabezado &e : campos)
            c.append({Tag(e.tag).toLatin1(), Iso(e)});
        c += extra;
        interchange::Archivo lector;
        lector.ElArChIvO = Archivo(QStringLiteral("entrada.mrc"), marc::RegistroISO("nam a", c));
        QString mensaje;
        bool completo = true;
        lector.ProcesarArchivo(mensaje, completo);
        OpcionesImportacionISO o;
        o.idbiblioteca = kBiblioteca;
        const ResultadoImportacionISO r = ImportaArchivoISO(&lector, o);
        EXPECT_EQ(r.almacenadas, 1) << qPrintable(r.errores);
        return r.idfichas.value(0);
    }

    // The record's heading fields as stored, read back: "600}^aLincoln, Abraham,^d1809-1865…",
    // one per occurrence (a row at position 1 opens one), sorted.
    QStringList Campos(qint32 idficha)
    {
        const QString filas =
            Valor(QStringLiteral("SELECT string_agg(CASE WHEN posicion = 1 THEN '\n' || numetiqueta || '}' ELSE '' "
                                 "END || '^' || subcampo || trim(analisis.referenciacatalogos2(contenido, idlink, "
                                 "tabla)), '' ORDER BY idregistro) FROM analisis.etiquetasmarc WHERE idficha = %1 "
                                 "AND (numetiqueta = 100 OR numetiqueta BETWEEN 600 AND 799)")
                      .arg(idficha))
                .toString();
        QStringList campos = filas.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        campos.sort();
        return campos;
    }

    qint32 Numero(qint32 idficha)
    {
        return Valor(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha = %1").arg(idficha)).toInt();
    }

    // The record as the record view's MARC form shows it.
    QString Vista(qint32 idficha)
    {
        records::DatosFicha f;
        QString error;
        EXPECT_EQ(records::CargarFicha(idficha, f, error), 0) << qPrintable(error);
        bool progreso = false;
        return search::Ficha_XML(f, progreso, nullptr, true, search::XMLMARC);
    }

    // The ISO 2709 (UTF-8) export of the records, as yaz-marcdump reads it.
    QList<marc::RegistroYaz> ExportaIso(const QList<qint32> &ids, const QString &institucion = u("MX-PRUEBA"))
    {
        ParametrosExportacion p;
        p.modo = ModoExportacion::Lista;
        p.idbiblioteca = kBiblioteca;
        QStringList numeros;
        for (const qint32 id : ids)
            numeros << QString::number(Numero(id));
        p.lista = numeros.join(QLatin1Char(','));
        p.ruta = dir.filePath(QStringLiteral("salida.mrc"));
        p.codigoInstitucion = institucion;
        ExportacionISO exportacion;
        const ResultadoExportacion e = exportacion.Ejecutar(p);
        EXPECT_EQ(e.exportadas, ids.size()) << qPrintable(e.resumen);
        return marc::LeeLineasYaz(p.ruta);
    }

    // The QRV export of the records: its lines.
    QStringList ExportaQrv(const QList<qint32> &ids)
    {
        ParametrosExportacionQRV q;
        q.idbiblioteca = kBiblioteca;
        q.posicionTipo = 0;
        QStringList numeros;
        for (const qint32 id : ids)
            numeros << QString::number(Numero(id));
        q.lista = numeros.join(QLatin1Char(','));
        q.ruta = dir.filePath(QStringLiteral("salida.qrv"));
        ExportacionQRV qrv;
        EXPECT_EQ(qrv.Ejecutar(q).exportadas, ids.size());
        QFile f(q.ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return core::DesdeWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
    }
};

// Every heading of the table, saved through the worksheet and imported from ISO 2709 (the
// first to reach the catalogue adds its rows, the other finds them; both orders), reads
// back as it came: the stored rows one occurrence per field, the record view, and both
// exports with as many fields of each tag as the source.
TEST_F(Encabezados, CadaEncabezadoSaleEntero)
{
    const QList<Encabezado> campos(std::begin(kEncabezados), std::end(kEncabezados));
    for (const bool hojaPrimero : {true, false}) {
        SCOPED_TRACE(hojaPrimero ? "hoja primero" : "importación primero");
        Vaciar();
        qint32 hoja = 0, importada = 0;
        if (hojaPrimero) {
            hoja = GrabaHoja(u("Encabezados por hoja"), campos);
            importada = Importa(u("Encabezados importados"), campos);
        } else {
            importada = Importa(u("Encabezados importados"), campos);
            hoja = GrabaHoja(u("Encabezados por hoja"), campos);
        }
        ASSERT_GT(hoja, 0);
        ASSERT_GT(importada, 0);

        // A numbering is a heading's $a only: the catalogues hold the other subfields whole.
        for (const char *c : {"B|3. Armee", "A|1. Teil", "T|Guerra Mundial", "A|Colección", "B|FC Köln", "U|Puebla",
                              "T|Einleitung", "B|Sektion"})
            EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM catalogos.autoridades WHERE tabla || '|' || "
                                           "contenido = '%1'")
                                .arg(u(c)))
                          .toInt(),
                      1)
                << c;
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM catalogos.autoridades WHERE contenido IN ('Armee', "
                                       "'Teil', 'Sinfonie')"))
                      .toInt(),
                  0);

        QStringList fuente;
        for (const Encabezado &e : campos)
            fuente << Tag(e.tag) + QLatin1Char('}') + Hoja(e);
        fuente.sort();
        for (const qint32 id : {hoja, importada}) {
            SCOPED_TRACE(id == hoja ? "hoja" : "importada");
            // Stored: one occurrence (a row at position 1) per source field, each reading
            // back as it came.
            for (const Encabezado &e : campos) {
                EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha = %1 "
                                               "AND numetiqueta = %2 AND posicion = 1")
                                    .arg(id)
                                    .arg(e.tag))
                              .toInt(),
                          int(std::count_if(campos.begin(), campos.end(),
                                            [&](const Encabezado &o) { return o.tag == e.tag; })))
                    << e.subcampos;
            }
            EXPECT_EQ(Campos(id), fuente);
            const QString vista = Vista(id);
            EXPECT_FALSE(vista.contains(QStringLiteral("@@"))) << qPrintable(vista);
            for (const Encabezado &e : campos) {
                // The MARC view shows a field from its $a on.
                const QString desdeA = Hoja(e);
                EXPECT_TRUE(vista.contains(desdeA.toHtmlEscaped())) << qPrintable(desdeA) << "\n" << qPrintable(vista);
            }
        }

        // The ISO 2709 export, field by field as yaz-marcdump reads it.
        if (marc::HayYazMarcdump()) {
            const QList<marc::RegistroYaz> registros = ExportaIso({hoja, importada});
            ASSERT_EQ(registros.size(), 2);
            for (const marc::RegistroYaz &r : registros) {
                QStringList encabezados;
                for (const QByteArray &l : r.campos) {
                    const int tag = l.left(3).toInt();
                    if (tag == 100 || (tag >= 600 && tag <= 799))
                        encabezados << QString::fromUtf8(l);
                    EXPECT_FALSE(l.contains("@@")) << l.constData();
                }
                QStringList esperados;
                for (const Encabezado &e : campos)
                    esperados << LineaYaz(e);
                std::sort(esperados.begin(), esperados.end());
                std::sort(encabezados.begin(), encabezados.end());
                EXPECT_EQ(encabezados, esperados);
            }
        }

        // The QRV export: one line per field, as the source.
        const QStringList lineas = ExportaQrv({hoja, importada});
        QStringList encabezados;
        for (const QString &l : lineas) {
            const int tag = l.left(3).toInt();
            if (l.mid(3, 1) == QLatin1String("}") && (tag == 100 || (tag >= 600 && tag <= 799)))
                encabezados << l;
            EXPECT_FALSE(l.contains(QStringLiteral("@@"))) << qPrintable(l);
        }
        QStringList esperados;
        for (int k = 0; k < 2; ++k)
            for (const Encabezado &e : campos)
                esperados << Tag(e.tag) + QLatin1Char('}') + u(e.indicadores) + Hoja(e);
        std::sort(esperados.begin(), esperados.end());
        std::sort(encabezados.begin(), encabezados.end());
        EXPECT_EQ(encabezados, esperados);
    }
}

// The numberings the record store keeps: a number or (in 700-719) a Roman numeral with a
// heading after it gives the occurrence; the catalogue row holds the heading alone.
TEST_F(Encabezados, NumeracionesQueSeConservan)
{
    Vaciar();
    const qint32 id = GrabaHoja(u("Numeradas"), {{650, "#0", "$aHistoria$x-Siglo XX$aMéxico"},
                                                 {651, "#0", "$a2. México"},
                                                 {700, "1#", "$aIV. Colección"},
                                                 {600, "10", "$a2. Juárez, Benito,$d1806-1872"}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(numetiqueta || subcampo || coalesce(jerarquia::text, 'N') || '/' "
                                   "|| posicion, ' ' ORDER BY numetiqueta, idregistro) FROM analisis.etiquetasmarc "
                                   "WHERE idficha = %1 AND numetiqueta >= 600")
                        .arg(id))
                  .toString(),
              u("600a2/1 600d2/2 650a1/1 650x1/2 650a2/1 651a2/1 700a4/1"));
    for (const char *c : {"U|México", "A|IV. Colección", "A|Juárez, Benito"})
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM catalogos.autoridades WHERE tabla || '|' || contenido "
                                       "= '%1'")
                            .arg(u(c)))
                      .toInt(),
                  u(c) == u("A|IV. Colección") ? 0 : 1)
            << c;
    const QString vista = Vista(id);
    EXPECT_FALSE(vista.contains(QStringLiteral("@@"))) << qPrintable(vista);
}

// 010 is a data field: its indicators stay indicators. An exported record has one 040: its
// own, with the exporting institution as $d when it is not named there; a record without
// one gets the export's, a field like any other.
TEST_F(Encabezados, Campo010YUnSolo040)
{
    Vaciar();
    const qint32 propio =
        Importa(u("Con 040"), {}, {{"010", "1 \x1F" "a   85012345 "}, {"040", "  \x1F" "aDLC\x1F" "beng\x1F" "cDLC"}});
    const qint32 nombrado = Importa(u("Con 040 nombrado"), {}, {{"040", "  \x1F" "aMX-PRUEBA\x1F" "beng"}});
    const qint32 sinPropio = Importa(u("Sin 040"), {});
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(indicador1 || indicador2 || subcampo || '=' || contenido, '|') "
                                   "FROM analisis.etiquetasmarc WHERE idficha = %1 AND numetiqueta = 10")
                        .arg(propio))
                  .toString(),
              u("1#a=85012345"));

    if (marc::HayYazMarcdump()) {
        const QList<marc::RegistroYaz> r = ExportaIso({propio, nombrado, sinPropio});
        ASSERT_EQ(r.size(), 3);
        QList<QByteArrayList> de040;
        for (const marc::RegistroYaz &reg : r) {
            QByteArrayList l;
            for (const QByteArray &c : reg.campos)
                if (c.startsWith("040"))
                    l << c;
            de040 << l;
        }
        EXPECT_EQ(de040.value(0), QByteArrayList{"040    $a DLC $b eng $c DLC $d MX-PRUEBA"});
        EXPECT_EQ(de040.value(1), QByteArrayList{"040    $a MX-PRUEBA $b eng"});
        EXPECT_EQ(de040.value(2), QByteArrayList{"040    $a MX-PRUEBA"});
    }

    const QStringList lineas = ExportaQrv({propio, nombrado, sinPropio});
    QStringList de040;
    for (const QString &l : lineas)
        if (l.startsWith(QStringLiteral("040}")) || l.startsWith(QStringLiteral("VVV}")))
            de040 << l.left(4) + (l.startsWith(QStringLiteral("VVV")) ? QString() : l.mid(4));
    EXPECT_EQ(de040, QStringList({u("VVV}"), u("040}##^aDLC^beng^cDLC^dMX-QUIRVA"), u("VVV}"),
                                  u("040}##^aMX-PRUEBA^beng^dMX-QUIRVA"), u("VVV}"), u("040}##^aMX-QUIRVA")}));
}

}  // namespace
