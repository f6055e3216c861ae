// A 6xx subfield without words ("-", ".", "- .", ",") is no heading: imported (ISO 2709,
// Z39.50, QRV) or saved from the worksheet it links nothing, adds no catalogue row and
// is stored and exported as it came; the subdivisions with words beside it link as ever.
#include "campos_encabezado.h"
#include "herramientas_marc.h"
#include "importacion_qrv_prueba.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/fichas_z3950.h"
#include "interchange/importacion_qrv.h"
#include "interchange/qrv.h"
#include "records/grabar_ficha.h"
#include "records/sesion_records.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The fixture: subfields without words beside ordinary headings and subdivisions.
const marc::CampoEncabezado kCampos[] = {
    {600, "10", "$aPaz, Octavio$x--"},
    {610, "2#", "$aUniversidad Nacional$x,"},
    {650, "#0", "$aArte$x-"},
    {650, "##", "$x."},
    {650, "##", "$a-"},
    {650, "#0", "$aArte$xHistoria$ySiglo XX"},
    {651, "#0", "$aMéxico$x-Historia$v- ."},
};

const char *const k008 = "070508s2007    mx            000 0 spa d";

// The source record: leader, 008, 245 and the fixture's fields.
QByteArray Fuente()
{
    QList<marc::Campo> campos{{"008", k008},
                              {"245", "10\x1F"
                                      "aSubdivisiones sin palabras"}};
    for (const marc::CampoEncabezado &c : kCampos)
        campos.append({marc::Tag(c.tag).toLatin1(), marc::Iso(c)});
    QByteArray r = marc::RegistroISO("nam a", campos);
    r.replace(17, 3, " a ");
    return r;
}

class Subdivisiones : public pruebas::ImportacionQRVBD {
protected:
    void Vaciar()
    {
        Sql(u("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; DELETE FROM catalogos.autoridades; "
              "DELETE FROM catalogos.referencias;"));
    }

    // The stored 6xx rows by tag, each tag's in the order written: "tag ind1ind2 code=text occurrence/position",
    // the text as the record reads it, and "L" for a row linked to a heading.
    QStringList Guardados()
    {
        return Valor(u("SELECT string_agg(numetiqueta || ' ' || indicador1 || indicador2 || ' ' || subcampo || '=' || "
                       "trim(analisis.referenciacatalogos2(contenido, idlink, tabla)) || ' ' || "
                       "coalesce(jerarquia::text, '-') || '/' || posicion || CASE WHEN idlink IS NOT NULL AND tabla "
                       "IS NOT NULL THEN ' L' WHEN idlink IS NULL AND tabla IS NULL AND position('@@' in contenido) "
                       "= 0 THEN '' ELSE ' ?' END, '|' ORDER BY numetiqueta, idregistro) FROM "
                       "analisis.etiquetasmarc WHERE numetiqueta BETWEEN 600 AND 699"))
            .toString()
            .split(u'|');
    }

    // The catalogues: "letter|text" of every heading, and "R|text<parent" of every
    // subdivision, sorted.
    QStringList Catalogos()
    {
        return Valor(u("SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT tabla || '|' || contenido AS x FROM "
                       "catalogos.autoridades UNION ALL SELECT 'R|' || r.texto || '<' || coalesce(a.tabla || '|' || "
                       "a.contenido, '?') FROM catalogos.referencias r LEFT JOIN catalogos.autoridades a ON "
                       "a.idautoridad = r.idpadre) s"))
            .toString()
            .split(u'\n');
    }

    // The fixture saved through the worksheet as a new record of library 5.
    void GrabaHoja()
    {
        pruebas::HojaCapturaPrueba h;
        QVector<pruebas::HojaCapturaPrueba::Dato> filas{{245, u("10"), u("^aSubdivisiones sin palabras")}};
        for (const marc::CampoEncabezado &c : kCampos)
            filas.append({qint16(c.tag), QString::fromLatin1(c.indicadores), marc::Hoja(c)});
        h.Llenar(filas);
        records::DatosFicha &f = records::FichaEdicion();
        records::InicializaFicha(f);
        records::IDBibliotecaNueva() = 5;
        QString mensaje;
        EXPECT_TRUE(records::GrabarFichaenBD(f, u("NUEVA"), mensaje, 0, QString(), h)) << qPrintable(mensaje);
    }

    // The emptied library 5 given the file at `ruta` (ISO 2709 or QRV).
    void Importa(const QString &ruta)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        Vaciar();
        if (ruta.endsWith(u(".qrv"))) {
            const ResultadoImportacionQRV r =
                ImportaArchivoQRV(Opciones(datos, CuentaRegistrosQRV(core::DesdeWindows1252(datos))));
            EXPECT_EQ(r.almacenadas, 1);
        } else {
            const ResultadoImportacionISO r = ImportarISO(datos);
            EXPECT_EQ(r.almacenadas, 1) << qPrintable(r.errores);
        }
    }

    // Library 5 exported to `nombre` of the test's folder; its path.
    QString Exporta(const QString &nombre)
    {
        const QString ruta = dir.filePath(nombre);
        ExportaBiblioteca5(ruta, nombre.endsWith(u(".qrv")));
        return ruta;
    }

    // The one record of an ISO 2709 export as yaz-marcdump prints it, whole: leader and
    // every field, 008/00-05 (the date the record was entered here) left out.
    static QStringList Registro(const QString &ruta)
    {
        EXPECT_EQ(marc::Advertencias(ruta), QByteArray()) << qPrintable(ruta);
        const QList<marc::RegistroYaz> registros = marc::LeeLineasYaz(ruta);
        EXPECT_EQ(registros.size(), 1);
        if (registros.isEmpty())
            return {};
        QStringList lineas{QString::fromLatin1(registros[0].lider)};
        for (const QByteArray &l : registros[0].campos)
            lineas << (l.startsWith("008 ") ? u("008 ······") + QString::fromUtf8(l.mid(10)) : QString::fromUtf8(l));
        return lineas;
    }
};

// The rows each road must store, and the catalogues it must leave.
const QStringList &Esperados()
{
    static const QStringList filas{
        u("600 10 a=Paz, Octavio 1/1 L"),
        u("600 10 x=-- 1/2"),
        u("610 2# a=Universidad Nacional 1/1 L"),
        u("610 2# x=, 1/2"),
        u("650 #0 a=Arte 1/1 L"),
        u("650 #0 x=- 1/2"),
        u("650 ## x=. -/1"),  // a field opened by a subdivision has no occurrence number, as ever
        u("650 ## a=- 1/1"),
        u("650 #0 a=Arte 1/1 L"),
        u("650 #0 x=Historia 1/2 L"),
        u("650 #0 y=Siglo XX 1/3 L"),
        u("651 #0 a=México 1/1 L"),
        u("651 #0 x=-Historia 1/2 L"),
        u("651 #0 v=- . 1/3")};
    return filas;
}

const QStringList &CatalogosEsperados()
{
    static const QStringList c{u("A|Paz, Octavio"),
                               u("B|Universidad Nacional"),
                               u("D|Subdivisiones sin palabras"),
                               u("R|Historia<U|México"),
                               u("T|Arte"),
                               u("T|Historia"),
                               u("T|Siglo XX"),
                               u("U|México")};
    return c;
}

// The fixture by every road that stores a record: its rows read back as they came, only
// the subfields with words linked, and the catalogues without an empty heading or
// subdivision. Its exports give the fields back whole (ISO 2709: leader and fixed fields
// as the source had them), and an export imported again, ISO 2709 or QRV, is stored and
// exported the same.
TEST_F(Subdivisiones, SinPalabrasQuedanComoLlegaron)
{
    const QString fuente = Archivo(u("fuente.mrc"), Fuente());
    Importa(fuente);
    EXPECT_EQ(Guardados(), Esperados());
    EXPECT_EQ(Catalogos(), CatalogosEsperados());
    EXPECT_EQ(Valor(u("SELECT count(*) FROM analisis.etiquetasmarc WHERE contenido LIKE '%@@%!%' AND idlink IS "
                      "NULL"))
                  .toInt(),
              0);

    // Received by Z39.50 and typed in the worksheet: the same rows and catalogues.
    {
        SCOPED_TRACE("Z39.50");
        Vaciar();
        QByteArray iso = Fuente();
        qint32 biblioteca = 5;
        EXPECT_TRUE(procesaISOcomoCadena(iso, biblioteca));
        EXPECT_EQ(Guardados(), Esperados());
        EXPECT_EQ(Catalogos(), CatalogosEsperados());
    }
    {
        SCOPED_TRACE("hoja");
        Vaciar();
        GrabaHoja();
        EXPECT_EQ(Guardados(), Esperados());
        EXPECT_EQ(Catalogos(), CatalogosEsperados());
    }

    // The QRV export: each field one line, as the source.
    Importa(fuente);
    {
        QFile f(Exporta(u("salida.qrv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList campos;
        for (const QString &l : core::DesdeWindows1252(f.readAll()).split(u("\r\n"))) {
            EXPECT_FALSE(l.contains(u("@@"))) << qPrintable(l);
            if (l.size() > 3 && l[0] == u'6' && l[3] == u'}')
                campos << l;
        }
        QStringList esperados;
        for (const marc::CampoEncabezado &c : kCampos)
            esperados << marc::Tag(c.tag) + u'}' + u(c.indicadores) + marc::Hoja(c);
        EXPECT_EQ(campos, esperados);
    }

    if (!marc::HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    const QStringList primera = Registro(Exporta(u("primera.mrc")));
    ASSERT_FALSE(primera.isEmpty());
    // Leader codes and fixed fields as the source had them.
    EXPECT_EQ(primera[0].mid(5, 5), u("nam a"));
    EXPECT_EQ(primera[0].mid(17, 2), u(" a"));
    EXPECT_EQ(primera.filter(QStringLiteral("008 ")), QStringList{u("008 ······") + u(k008).mid(6)});
    QStringList campos;
    for (const QString &l : primera) {
        EXPECT_FALSE(l.contains(u("@@"))) << qPrintable(l);
        if (l.startsWith(u'6'))
            campos << l;
    }
    QStringList esperados;
    for (const marc::CampoEncabezado &c : kCampos)
        esperados << marc::LineaYaz(c);
    EXPECT_EQ(campos, esperados);

    // Back by each road: the same rows, catalogues and whole record.
    for (const char *camino : {"ida.mrc", "ida.qrv"}) {
        SCOPED_TRACE(camino);
        Importa(Exporta(u(camino)));
        EXPECT_EQ(Guardados(), Esperados());
        EXPECT_EQ(Catalogos(), CatalogosEsperados());
        EXPECT_EQ(Registro(Exporta(u("vuelta-") + u(camino) + u(".mrc"))), primera);
    }
}

}  // namespace
