// A record of another system comes back whole: imported (from a file, or received by
// Z39.50), exported (ISO 2709 and QRV), imported into an empty database and exported again,
// it keeps its leader codes without an 008, each field as one field (an 856's label with its
// link, a 998 with a "-"), and a field without indicators or with "^" as one reads them as
// blanks, is named once and keeps its subfields.
#include "herramientas_marc.h"
#include "importacion_qrv_prueba.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/fichas_z3950.h"
#include "interchange/importacion_qrv.h"
#include "interchange/qrv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// One field of the source file: tag, indicators and subfields ("^" for the delimiter, "~"
// for a "^" of the data).
marc::Campo Campo(const char *tag, const char *datos)
{
    return {tag, QByteArray(datos).replace('^', '\x1F').replace('~', '^')};
}

// One record of the source file (UTF-8), the lines its ISO 2709 export must hold as
// yaz-marcdump prints them, and the notes the import's list gives it.
struct Caso {
    const char *nombre;
    QByteArray lider;  // the whole leader; its lengths and base address are set when written
    QList<marc::Campo> campos;
    QStringList lineas;  // fields of the export, whole
    QStringList notas;   // after "Registro N del archivo (byte B): "
};

const QList<Caso> &Casos()
{
    static const QList<Caso> casos{
        {"sin 008", "00111nam a2200061 a 4500", {Campo("245", "10^aSin ocho")}, {u("245 10 $a Sin ocho")}, {}},
        {"856 y campos locales",
         "00000nam a2200000 a 4500",
         {Campo("008", "070508s2007    dcu           000 0 eng d"), Campo("245", "10^aCon ligas"),
          Campo("856", "41^3detail of digital file^dprok^f11711^uhttp://hdl.loc.gov/loc.pnp/prok.11711^qp"),
          Campo("856", "40^32000-2001^uhttp://a.example/uno^uhttp://b.example/dos"), Campo("949", "  ^aEjemplar^d-^e2"),
          Campo("998", "  ^b1^c070508^dm^ea^f-^g0")},
         {u("245 10 $a Con ligas"),
          u("856 41 $3 detail of digital file $d prok $f 11711 $u http://hdl.loc.gov/loc.pnp/prok.11711 $q p"),
          u("856 40 $3 2000-2001 $u http://a.example/uno"), u("856 40 $u http://b.example/dos"),
          u("949    $a Ejemplar $d - $e 2"), u("998    $b 1 $c 070508 $d m $e a $f - $g 0")},
         {}},
        {"indicadores",
         "00000nam a2200000 a 4500",
         {Campo("008", "070508s2007    mx            000 0 spa d"), Campo("245", "^aSin indicadores"),
          Campo("246", "1^aUn indicador"), Campo("500", "~1^aInd con caret"), Campo("500", "~~^aDos carets")},
         {u("245    $a Sin indicadores"), u("246 1  $a Un indicador"), u("500  1 $a Ind con caret"),
          u("500    $a Dos carets")},
         {u("el campo 500 (entrada 4) trae «^» en sus indicadores (y otro campo); se leyó como indicador en "
            "blanco; se importó."),
          u("el campo 245 (entrada 2) trae un delimitador de subcampo donde van sus indicadores (y otro campo); "
            "cada indicador que falta se leyó en blanco, y el texto del campo se conservó entero; se importó.")}},
    };
    return casos;
}

QByteArray Registro(const Caso &c)
{
    QByteArray r = marc::RegistroISO(c.lider.mid(5, 5), c.campos);
    r.replace(17, 3, c.lider.mid(17, 3));
    return r;
}

class RegistroEntero : public pruebas::ImportacionQRVBD {
protected:
    void Vaciar() { Sql(u("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;")); }

    // Library 5 exported as ISO 2709 (UTF-8) or QRV to `nombre`; its path.
    QString Exportar(const QString &nombre)
    {
        const QString ruta = dir.filePath(nombre);
        ExportaBiblioteca5(ruta, nombre.endsWith(u(".qrv")));
        return ruta;
    }

    // The file at `ruta` imported into the emptied library 5; the import's list.
    QString Importar(const QString &ruta)
    {
        Vaciar();
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        if (ruta.endsWith(u(".qrv"))) {
            pruebas::dialogosPrueba().Limpiar();
            const ResultadoImportacionQRV r =
                ImportaArchivoQRV(Opciones(datos, CuentaRegistrosQRV(core::DesdeWindows1252(datos))));
            EXPECT_EQ(r.almacenadas, Casos().size());
            return Log(r);
        }
        const ResultadoImportacionISO r = ImportarISO(datos);
        EXPECT_EQ(r.almacenadas, Casos().size()) << qPrintable(r.errores);
        return r.errores;
    }

    // Each stored record's rows by tag, each tag's in the order they were written: "tag
    // ind1ind2 code=text occurrence/position" (the occurrence's number only with `numero`:
    // a field that left as two comes back as two, each its own first). The fixed fields'
    // row is one of them; the control fields and the 040 an export adds are left out.
    QStringList Guardados(bool numero = true)
    {
        return Valor(u("SELECT string_agg(e.numetiqueta || ' ' || e.indicador1 || e.indicador2 || ' ' || e.subcampo || "
                       "'=' || analisis.referenciacatalogos2(e.contenido, e.idlink, e.tabla) || ' ' || "
                       "CASE WHEN %1 THEN coalesce(e.jerarquia::text, '-') ELSE '' END || '/' || e.posicion, '|' "
                       "ORDER BY f.ficha_no, e.numetiqueta, e.idregistro) FROM analisis.fichas f JOIN "
                       "analisis.etiquetasmarc e ON e.idficha = f.idficha WHERE f.idbiblioteca = 5 AND "
                       "e.numetiqueta NOT IN (1, 3, 5, 40)")
                         .arg(numero ? u("true") : u("false")))
            .toString()
            .split(u'|');
    }

    // The records of an ISO 2709 export as yaz-marcdump prints them, whole: leader and every
    // field, 008/00-05 (the date each record was entered here) left out.
    static QList<QStringList> Registros(const QString &ruta)
    {
        EXPECT_EQ(marc::Advertencias(ruta), QByteArray()) << qPrintable(ruta);
        QList<QStringList> r;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta)) {
            QStringList lineas{QString::fromLatin1(reg.lider)};
            for (const QByteArray &l : reg.campos)
                lineas << (l.startsWith("008 ") ? u("008 ······") + QString::fromUtf8(l.mid(10))
                                                : QString::fromUtf8(l));
            r << lineas;
        }
        return r;
    }
};

}  // namespace

// The cases' records imported, exported by each road, imported into an empty database and
// exported again: the stored rows, the list and each whole ISO 2709 record (leader and
// fixed fields included) the same every time.
TEST_F(RegistroEntero, VuelveComoLlego)
{
    QByteArray fuente;
    for (const Caso &c : Casos())
        fuente += Registro(c);
    const QString lista = Importar(Archivo(u("fuente.mrc"), fuente));
    const QStringList guardados = Guardados();
    // Each record named for what it brought, and nothing else.
    QStringList notas;
    for (qsizetype i = 0; i < Casos().size(); ++i)
        for (const QString &n : Casos()[i].notas)
            notas << u("Registro %1 del archivo (byte %2): ").arg(i + 1).arg(Inicio(fuente, int(i))) + n;
    const QStringList lineas = lista.split(QRegularExpression(u("\r?\n")), Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.filter(u("indicador")), notas) << qPrintable(lista);
    // The stored rows of the cases' fields: indicators, subfields and occurrences.
    for (const char *fila :
         {"245 ## a=Sin indicadores -/1", "246 1# a=Un indicador -/1", "500 #1 a=Ind con caret -/1",
          "500 ## a=Dos carets -/1", "856 41 3=detail of digital file 1/1",
          "856 41 u=http://hdl.loc.gov/loc.pnp/prok.11711 1/4", "856 41 q=p 1/5", "856 40 u=http://a.example/uno 1/2",
          "856 40 u=http://b.example/dos 2/1", "998 ## f=- -/5", "998 ## g=0 -/6", "949 ## d=- -/2"})
        EXPECT_EQ(guardados.count(u(fila)), 1) << fila << "\n" << qPrintable(guardados.join(QLatin1Char('\n')));

    // Received by Z39.50, the same records are stored and named alike.
    {
        Vaciar();
        pruebas::dialogosPrueba().Limpiar();
        qint32 biblioteca = 5;
        EXPECT_TRUE(procesaISOcomoCadena(fuente, biblioteca));
        EXPECT_EQ(Guardados(), guardados);
        const QString cajas = pruebas::dialogosPrueba().Textos().join(QLatin1Char('\n'));
        for (const QString &n : notas)
            EXPECT_TRUE(cajas.contains(n)) << qPrintable(n) << "\n" << qPrintable(cajas);
    }

    if (!marc::HayYazMarcdump())
        GTEST_SKIP() << "yaz-marcdump no está instalado";
    Importar(Archivo(u("fuente.mrc"), fuente));
    const QList<QStringList> primera = Registros(Exportar(u("primera.mrc")));
    ASSERT_EQ(primera.size(), Casos().size());
    for (qsizetype i = 0; i < primera.size(); ++i) {
        const Caso &c = Casos()[i];
        SCOPED_TRACE(c.nombre);
        // Leader/17-18 as the source had them: full level, AACR2.
        EXPECT_EQ(primera[i][0].mid(17, 2), u(" a"));
        for (const QString &l : c.lineas)
            EXPECT_EQ(primera[i].count(l), 1) << qPrintable(l) << "\n"
                                              << qPrintable(primera[i].join(QLatin1Char('\n')));
        EXPECT_EQ(primera[i].filter(QRegularExpression(u("^856 "))).size(),
                  c.lineas.filter(QRegularExpression(u("^856 "))).size());
    }
    // No 008 in the source: its fixed fields are blanks.
    EXPECT_TRUE(primera[0].contains(u("008 ······") + QString(34, u' ')))
        << qPrintable(primera[0].join(QLatin1Char('\n')));

    // Back by each road: the same rows, no line on indicators, the same records.
    const QStringList porCampo = Guardados(false);
    for (const char *camino : {"ida.mrc", "ida.qrv"}) {
        SCOPED_TRACE(camino);
        const QString otra = Importar(Exportar(u(camino)));
        EXPECT_FALSE(otra.contains(u("indicador"))) << qPrintable(otra);
        EXPECT_EQ(Guardados(false), porCampo);
        EXPECT_EQ(Registros(Exportar(u("vuelta-") + u(camino) + u(".mrc"))), primera);
    }
}
