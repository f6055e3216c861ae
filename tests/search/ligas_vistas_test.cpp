// The links of an 856 and the imprint in the record views: fields stored as the ISO 2709
// import stores them, drawn in the table, web and MARC styles through the real templates,
// compared by what the viewer shows and opens.
#include "coleccion_vistas.h"

#include "core/ui/visor_html.h"
#include "records/grabar_etiquetas.h"
#include "records/grabar_etiquetas_lote.h"
#include "search/ui/mostrar_ficha.h"
#include "search/vistas.h"
#include "support/ligas_visor.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

using namespace q9;
using namespace q9::pruebas;

namespace {

struct Campo {
    const char *tag;
    const char *indicadores;
    const char *texto;  // as the import reads it from the record ("^" + code + data …)
};

class LigasVistas : public ColeccionVistas {
protected:
    // A record of library 1 with its fixed fields (the year `anio`), a title and these fields,
    // their rows written as the import writes them.
    void Importar(qint32 id, const std::vector<Campo> &campos, const QString &anio = QStringLiteral("2024"))
    {
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, fecha1) VALUES (%1, %1, 1, 1, 'L', 'CAP', 'Ligas', %2)")
                .arg(id)
                .arg(anio));
        const QString fijos = QStringLiteral("240101") + anio.leftJustified(15) + QString(15, u' ')
                              + QStringLiteral("mx     0000000000spa00");
        QVector<records::EtiquetaPorGrabar> etiquetas{
            {QStringLiteral("008"), QStringLiteral("##"), fijos},
            {QStringLiteral("245"), QStringLiteral("10"), QStringLiteral("^aLigas")}};
        for (const Campo &c : campos) {
            const QString tag = QString::fromUtf8(c.tag);
            etiquetas.append({tag, QString::fromUtf8(c.indicadores),
                              records::LimpiaSaltosDeLinea(tag.toInt(), QString::fromUtf8(c.texto))});
        }
        records::DatosFicha f;
        f.idficha = id;
        bool sinSeparar = false;
        QString error;
        ASSERT_EQ(records::procesayGrabaTagsLoteEnlazado(f, etiquetas, sinSeparar, error), 0) << qPrintable(error);
    }
    // Draws the record in a style; the page the viewer kept.
    QString Dibujar(qint32 id, int estilo)
    {
        records::DatosFicha f;
        QString xml;
        search::ui::MostrarFicha(id, &visor, estilo, f, xml);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
        return visor.property("Tag").toString();
    }
    core::VisorHTML visor;
};

// Each link shows its text (its address when it has none) and opens its own address, in any
// order of its subfields and for any number of fields; the MARC style shows each field whole.
TEST_F(LigasVistas, CadaLigaMuestraSuTextoYAbreSuDireccion)
{
    const Campo b{"856", "40", "^uhttp://example.org/b^yTexto de la liga"};
    const Campo a{"856", "40", "^3detail^uhttp://example.org/a^qp"};
    const struct {
        const char *nombre;
        std::vector<Campo> campos;
        QStringList ligas;  // table and web styles
        QStringList marc;
    } casos[] = {
        {"texto_tras_la_direccion",
         {b},
         {QStringLiteral("Texto de la liga -> http://example.org/b")},
         {QStringLiteral("40 ^uhttp://example.org/b^yTexto de la liga -> http://example.org/b")}},
        {"otros_subcampos_no_son_texto",
         {a},
         {QStringLiteral("http://example.org/a -> http://example.org/a")},
         {QStringLiteral("40 ^3detail^uhttp://example.org/a^qp -> http://example.org/a")}},
        {"dos_campos",
         {{"856", "40", "^uhttp://example.org/1^yUno"}, {"856", "41", "^uhttp://example.org/2^yDos"}},
         {QStringLiteral("Uno -> http://example.org/1"), QStringLiteral("Dos -> http://example.org/2")},
         {QStringLiteral("40 ^uhttp://example.org/1^yUno -> http://example.org/1"),
          QStringLiteral("41 ^uhttp://example.org/2^yDos -> http://example.org/2")}},
        {"texto_antes_de_la_direccion",
         {{"856", "40", "^yTexto antes^uhttp://example.org/c"}},
         {QStringLiteral("Texto antes -> http://example.org/c")},
         {QStringLiteral("40 ^yTexto antes^uhttp://example.org/c -> http://example.org/c")}},
        {"los_dos_primeros_en_un_registro",
         {b, a},
         {QStringLiteral("Texto de la liga -> http://example.org/b"),
          QStringLiteral("http://example.org/a -> http://example.org/a")},
         {QStringLiteral("40 ^uhttp://example.org/b^yTexto de la liga -> http://example.org/b"),
          QStringLiteral("40 ^3detail^uhttp://example.org/a^qp -> http://example.org/a")}},
    };
    qint32 id = 9000;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Importar(++id, c.campos);
        for (int estilo : {search::VistaTabla, search::VistaPersonalizable}) {
            Dibujar(id, estilo);
            EXPECT_EQ(LigasDelDocumento(visor.document()), c.ligas) << estilo;
        }
        Dibujar(id, search::VistaMARC);
        EXPECT_EQ(LigasDelDocumento(visor.document()), c.marc);
    }
}

// "Pie de imprenta" of a record without a 260 is its year alone; a 260 takes ", " and the year.
TEST_F(LigasVistas, PieDeImprentaSinComaCuandoNoHayTexto)
{
    Importar(9101, {});
    Importar(9102, {{"260", "##", "^aMéxico :^bUNAM"}});
    const struct {
        qint32 id;
        QString pie;
    } casos[] = {{9101, QStringLiteral("2024")}, {9102, QStringLiteral("México : UNAM, 2024")}};
    for (const auto &c : casos)
        for (const auto &[estilo, patron] :
             {std::pair{int(search::VistaTabla), QStringLiteral("Pie de imprenta</td>\\s*<td>%1</td>")},
              std::pair{int(search::VistaPersonalizable), QStringLiteral("<dt>Pie de imprenta</dt>\\s*<dd>%1</dd>")}}) {
            const QString pagina = Dibujar(c.id, estilo);
            EXPECT_TRUE(pagina.contains(QRegularExpression(patron.arg(QRegularExpression::escape(c.pie)))))
                << c.id << " " << estilo << "\n"
                << qPrintable(pagina);
            EXPECT_FALSE(visor.toPlainText().contains(QStringLiteral(", 2024")) && c.id == 9101);
        }
}

}  // namespace
