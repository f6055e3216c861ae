// The novedades list's "Word" document as a word processor lays it out: converted to PDF by
// the office suite, its page is US Letter, the entries run in two columns between the heading
// and the totals, in a serif face under a sans title; its content names its fonts, rules the
// heading and keeps the columns in a section of their own.
#include "support/herramientas_prueba.h"

#include "workflow/novedades.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

using namespace q9;
using q9::pruebas::PalabraPdf;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

// Two libraries of ten titles each (one page in any font); author n is "Autor" + two digits.
workflow::DatosNovedades Datos()
{
    workflow::DatosNovedades d;
    d.encabezado = u("Agrupado por bibliotecas");
    for (int g = 0; g < 2; ++g) {
        workflow::GrupoNovedades grupo;
        grupo.nombre = u("Biblioteca ") + QString::number(g + 1);
        for (int i = 0; i < 10; ++i) {
            const int n = g * 10 + i + 1;
            workflow::EntradaNovedades e;
            e.A = u("Autor") + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + u(", A. ");
            e.conB = true;
            e.B = u("(2010). ");
            e.conC = true;
            e.C = u("Tratado de la obra número ") + QString::number(n);
            e.D = u(". México: Editorial Universitaria. ISBN 970-000-000. 001.4 A1");
            e.copias = n % 2 ? u(" (1 ejemplar)") : u(" (2 ejemplares)");
            grupo.entradas << e;
        }
        d.grupos << grupo;
    }
    d.titulos = 20;
    d.ejemplares = 30;
    d.textoFecha = u(", pertenecientes al envío realizado el 05/mar/2015");
    return d;
}

QString Escribir(const QTemporaryDir &dir, const QByteArray &documento)
{
    const QString ruta = dir.filePath(u("novedades_007_20150305.odt"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(documento) != documento.size())
        return {};
    return ruta;
}

// An XPath over the document's content.xml, by local names.
QString Consulta(const QString &odt, const QString &xpath)
{
    QByteArray contenido, salida;
    int codigo = -1;
    if (!pruebas::Herramienta(u("unzip"), {u("-p"), odt, u("content.xml")}, contenido, codigo) || codigo != 0)
        return u("(unzip)");
    QTemporaryDir dir;
    const QString xml = dir.filePath(u("content.xml"));
    QFile f(xml);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(contenido);
    f.close();
    if (!pruebas::Herramienta(u("xmllint"), {u("--xpath"), xpath, xml}, salida, codigo))
        return u("(xmllint)");
    return QString::fromUtf8(salida).trimmed();
}

}  // namespace

TEST(NovedadesDocumento, DosColumnasEnCartaConvertidoAPdf)
{
    QTemporaryDir dir;
    const QString odt = Escribir(dir, workflow::DocumentoODFNovedades(Datos(), QDate(2015, 3, 5)));
    ASSERT_FALSE(odt.isEmpty());
    QString error;
    bool falta = false;
    const QString pdf = pruebas::ConvertirAPdf(odt, dir.path(), error, &falta);
    if (falta)
        GTEST_SKIP() << "soffice is not installed (scripts/dependencias.sh)";
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    QList<PalabraPdf> palabras;
    QList<QSizeF> paginas;
    if (!pruebas::PalabrasPdf(pdf, palabras, &paginas))
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(paginas[0], QSizeF(612, 792));

    QList<PalabraPdf> autores;
    std::copy_if(palabras.begin(), palabras.end(), std::back_inserter(autores),
                 [](const PalabraPdf &p) { return p.texto.startsWith(u("Autor")); });
    ASSERT_EQ(autores.size(), 20);
    // Two columns of 246 points, 20 apart, inside the 50-point margins; each entry's first line
    // starts at its column's edge (the hanging indent takes the lines after it).
    int izquierda = 0, derecha = 0;
    for (const PalabraPdf &a : autores) {
        if (std::abs(a.x0 - 50) < 2)
            ++izquierda;
        else if (std::abs(a.x0 - 316) < 2)
            ++derecha;
        else
            ADD_FAILURE() << qPrintable(a.texto) << " at " << a.x0;
    }
    EXPECT_GE(izquierda, 6);
    EXPECT_GE(derecha, 6);
    // The entries run down the left column first.
    EXPECT_LT(autores.first().x0, 306);
    EXPECT_GT(autores.last().x0, 306);

    auto primera = [&](const QString &texto) {
        const auto w =
            std::find_if(palabras.begin(), palabras.end(), [&](const PalabraPdf &p) { return p.texto == texto; });
        return w == palabras.end() ? PalabraPdf{} : *w;
    };
    double arriba = 1e9, abajo = 0;
    for (const PalabraPdf &a : autores) {
        arriba = std::min(arriba, a.y0);
        abajo = std::max(abajo, a.y1);
    }
    const PalabraPdf titulo = primera(u("Novedades"));
    const PalabraPdf encabezado = primera(u("Agrupado"));
    const PalabraPdf total = primera(u("Total:"));
    ASSERT_FALSE(titulo.texto.isEmpty());
    ASSERT_FALSE(encabezado.texto.isEmpty());
    ASSERT_FALSE(total.texto.isEmpty());
    EXPECT_LT(titulo.y0, encabezado.y0);
    EXPECT_LT(encabezado.y1, arriba);
    EXPECT_NEAR(titulo.x0, 50, 2);
    // The totals come after both columns, across the page and flush right.
    EXPECT_GT(total.y0, abajo);
    const PalabraPdf listado = primera(u("Listado"));
    ASSERT_FALSE(listado.texto.isEmpty());
    const auto ultima =
        std::find_if(palabras.rbegin(), palabras.rend(), [&](const PalabraPdf &p) { return p.y0 == listado.y0; });
    EXPECT_NEAR(ultima->x1, 562, 2) << qPrintable(ultima->texto);

    // The entries in a serif face (Times New Roman or its stand-in), the title in a sans one.
    QByteArray fuentes;
    int codigo = -1;
    if (pruebas::Herramienta(u("pdffonts"), {pdf}, fuentes, codigo)) {
        EXPECT_TRUE(fuentes.contains("Serif-Bold") && fuentes.contains("Serif-Italic")) << fuentes.constData();
        EXPECT_TRUE(fuentes.contains("Sans-Bold")) << fuentes.constData();
    }
}

TEST(NovedadesDocumento, FuentesRayasYSeccion)
{
    QTemporaryDir dir;
    const QString odt = Escribir(dir, workflow::DocumentoODFNovedades(Datos(), QDate(2015, 3, 5)));
    ASSERT_FALSE(odt.isEmpty());
    if (QStandardPaths::findExecutable(u("unzip")).isEmpty() || QStandardPaths::findExecutable(u("xmllint")).isEmpty())
        GTEST_SKIP() << "unzip or xmllint is not installed";
    // The fonts the list names, declared; the title's and the groups'.
    const QString fuente = u("//*[local-name()='font-face'][%1]/@*[local-name()='name']");
    EXPECT_EQ(Consulta(odt, u("concat(") + fuente.arg(1) + u(", '|', ") + fuente.arg(2) + u(", '|', ") + fuente.arg(3)
                                + u(", '|', count(//*[local-name()='font-face']))")),
              u("Arial bold|Arial|Times news roman|3"));
    EXPECT_EQ(Consulta(odt, u("string(//*[local-name()='font-face'][3]/@*[local-name()='font-family'])")),
              u("'Times New Roman'"));
    auto estiloDe = [&](const QString &texto, const QString &propiedad) {
        return Consulta(odt, u("string(//*[local-name()='style'][@*[local-name()='name']=//*[local-name()='p'][.='")
                                 + texto + u("']/@*[local-name()='style-name']]//@*[local-name()='") + propiedad
                                 + u("'])"));
    };
    EXPECT_EQ(estiloDe(u("Novedades bibliográficas"), u("font-name")), u("Arial bold"));
    EXPECT_EQ(estiloDe(u("Biblioteca 1"), u("font-name")), u("Arial"));
    EXPECT_EQ(estiloDe(u("Biblioteca 1"), u("font-size")), u("14pt"));
    // The heading's rule is the empty paragraph under it; the totals have their own above them.
    const QString raya = u("//*[local-name()='p'][@*[local-name()='style-name']=//*[local-name()='style'][.//@*[local-"
                           "name()='border-bottom']='0.25pt solid #000000']/@*[local-name()='name']]");
    EXPECT_EQ(Consulta(odt, u("count(") + raya + u(")")), u("2"));
    EXPECT_EQ(Consulta(odt, u("string((") + raya + u(")[1]/preceding-sibling::*[1])")), u("Agrupado por bibliotecas"));
    EXPECT_EQ(
        Consulta(odt, u("starts-with(string((") + raya + u(")[2]/following-sibling::*[1]), 'Total: 20 títulos')")),
        u("true"));
    // The groups, and only they, in a section of two columns.
    EXPECT_EQ(Consulta(odt, u("count(//*[local-name()='section'])")), u("1"));
    EXPECT_EQ(Consulta(odt, u("string(//*[local-name()='style'][@*[local-name()='name']=//*[local-name()='section']/"
                              "@*[local-name()='style-name']]//@*[local-name()='column-count'])")),
              u("2"));
    EXPECT_EQ(Consulta(odt, u("count(//*[local-name()='section']//*[local-name()='p'][starts-with(., 'Autor')])")),
              u("20"));
    EXPECT_EQ(Consulta(odt, u("count(//*[local-name()='section']//*[local-name()='p'][starts-with(., 'Total')])")),
              u("0"));
}
