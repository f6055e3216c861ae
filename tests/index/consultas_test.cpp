// The older word-search builders: normalisation, the shape of their SQL, and every
// query running on the server with typed characters matched as text.
#include "tests/index/fixture_indice.h"

#include "core/conexion.h"
#include "index/consultas_palabras.h"
#include "index/corrida.h"

namespace q9::pruebas {
namespace {

using namespace indice;

TEST(QuitaAcentosTexto, BlancosYVocales)
{
    // The function works on two levels: it changes its argument in place (outer blanks cut, double
    // blanks reduced, accents removed, case kept) and returns the text, in upper case when the
    // flag is true. Ñ is kept as a letter of its own.
    QString t = QStringLiteral("  Canción  Ñandú ");
    EXPECT_EQ(QuitaAcentos(t, true), QStringLiteral("CANCION ÑANDU"));
    EXPECT_EQ(t, QStringLiteral("Cancion Ñandu"));
    QString vacio = QStringLiteral("   ");
    EXPECT_EQ(QuitaAcentos(vacio, true), QString());
    // Decomposed accents fold; upper-casing gives composed letters (İ, not I and a dot).
    QString descompuesto = QStringLiteral("Cancio\u0301n i\u0307stanbul \u2126");
    // i followed by U+0307 becomes the single letter U+0130 in upper case, and the ohm sign U+2126
    // becomes the Greek omega U+03A9.
    EXPECT_EQ(QuitaAcentos(descompuesto, true), QStringLiteral("CANCION \u0130STANBUL \u03A9"));
    QString tres = QStringLiteral("a   b");
    // Three blanks come out as two, not one, so code that splits the result into words must still
    // cope with empty pieces. With false the returned text keeps its case.
    EXPECT_EQ(QuitaAcentos(tres, false), QStringLiteral("a  b"));
}

TEST(Constructores, TerminosPorPalabra)
{
    // A number is compared with the record number first; 1998 also gets a year condition on fecha1
    // at the end. 12000 below ends with the publisher condition instead, so it is not taken for a
    // year.
    QString w = QStringLiteral("1998");
    const QString c = formaSQLcondicionPalabra(w);
    EXPECT_TRUE(c.startsWith(QStringLiteral(" (f.ficha_no>0) AND (   (f.ficha_no = '1998')  OR ")));
    EXPECT_TRUE(c.endsWith(QStringLiteral(" (f.fecha1 = '1998')  ) ")));
    w = QStringLiteral("12000");
    const QString editorial = QStringLiteral(" (upper(analisis.sinacentos(f.editorial)) LIKE '%12000%') ");
    EXPECT_TRUE(formaSQLcondicionPalabra(w).endsWith(editorial + QStringLiteral(" ) ")));
    w = QStringLiteral("0");
    // Zero is turned into -1, which no row can meet together with the leading f.ficha_no>0.
    EXPECT_TRUE(formaSQLcondicionPalabra(w).contains(QStringLiteral("(f.ficha_no = '-1')")));
    w = QStringLiteral(" CASA ");
    const QString casa = formaSQLcondicionPalabra(w);
    // The builder trims its argument in place. A word that is not a number gets no record-number
    // condition: the list opens with the title.
    EXPECT_EQ(w, QStringLiteral("CASA"));
    EXPECT_TRUE(casa.startsWith(
        QStringLiteral(" (f.ficha_no>0) AND (   (upper(analisis.sinacentos(f.titulo)) LIKE '%CASA%') ")));
    w = QStringLiteral("978-968");
    EXPECT_TRUE(formaSQLcondicionPalabra(w).contains(
        QStringLiteral("(replace(replace(f.isbn,'-',''),' ','') LIKE '%978-968%')")));
}

TEST(Constructores, LimiteDePalabrasYMaterial)
{
    // This case has no database fixture to prepare the dialogs, so boxes left by an earlier test
    // are cleared before counting.
    dialogosPrueba().Limpiar();
    QString desde;
    // Seven words are one over the limit of six: the result is an empty statement and a box, one
    // from each builder.
    EXPECT_EQ(formaSQLbuscarPalabras(desde, QStringLiteral("a b c d e f g"), 0), QString());
    QString copia = QStringLiteral("x");
    EXPECT_EQ(formaSQLbuscarCrossref(QStringLiteral("a b c d e f g"), 0, copia), QString());
    EXPECT_EQ(copia, QString());  // no copy of an earlier statement is left behind
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Muchos terminos en la busqueda"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Se recomienda emplear menos terminos de busqueda\r\npara agilizar la operacion"));

    const QString seis = formaSQLbuscarPalabras(desde, QStringLiteral("uno dos tres cuatro cinco seis"), 3);
    // Each word gets a SELECT of its own with the material filter repeated in it; the five
    // INTERSECT between the six keep only records that contain every word.
    EXPECT_EQ(seis.count(QStringLiteral("FROM analisis.fichas f WHERE  (idtipomaterial=3) AND  (f.ficha_no>0)")), 6);
    EXPECT_EQ(seis.count(QStringLiteral(" INTERSECT ")), 5);
    EXPECT_EQ(PalabrasBuscadas().size(), 6);
    const QString una = formaSQLbuscarPalabras(desde, QStringLiteral("uno"), 0);
    EXPECT_FALSE(una.contains(QStringLiteral("INTERSECT")));
    EXPECT_FALSE(una.contains(QStringLiteral("idtipomaterial=")));
    EXPECT_FALSE(formaSQLbuscarCrossref(QStringLiteral("uno"), 0, copia).contains(QStringLiteral("INTERSECT")));
    EXPECT_TRUE(formaSQLbuscarCrossref(QStringLiteral("uno dos"), 2, copia)
                    .contains(QStringLiteral(" AND (idtipomaterial=2) ")));
    // The copy holds exactly the statement returned; here desde only receives the second call's
    // copy.
    EXPECT_EQ(copia, formaSQLbuscarCrossref(QStringLiteral("uno dos"), 2, desde));
}

class ConsultasPalabras : public IndiceBD {
protected:
    // Runs both builders as one query: UNION adds the records found through crossref to those
    // found in fichas and drops identical rows. A material type of 0 sets no filter.
    QStringList Encontradas(const QString &texto, int tipoMaterial = 0)
    {
        QString desde, copia;
        const QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM (")
                            + formaSQLbuscarPalabras(desde, texto, tipoMaterial) + QStringLiteral("\r\n UNION ")
                            + formaSQLbuscarCrossref(texto, tipoMaterial, copia)
                            + QStringLiteral(")  as Tablota ORDER BY 1 ASC,2 ASC; ");
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
        // Checked on every search, because a statement the server rejects would also give an empty
        // list and pass for a search without matches.
        EXPECT_TRUE(error.isEmpty()) << qPrintable(texto) << "\n" << qPrintable(error);
        QStringList ids;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            ids << rs.Texto(QStringLiteral("idficha"));
        return ids;
    }
};

TEST_F(ConsultasPalabras, TextosTecleadosCoincidenComoTexto)
{
    // The rows are chosen to expose wildcards: read as a pattern, 50% would also match the 500 in
    // record 7102. Economía stands only in crossref, so finding it proves that the second half of
    // the UNION works.
    Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo, autor, "
                       "editorial) VALUES "
                       "(7101, 1, 1, 1, 'Descuento 50% hoy', 'Pérez', 'Limusa'), (7102, 2, 1, 1, 'Tiene 500 paginas', "
                       "'O''Brien', 'x'),"
                       " (7103, 3, 1, 1, 'Ruta C:\\temp\\dir y a_b', 'Canción', 'y');"
                       "INSERT INTO analisis.crossref (idficha, numetiqueta, contenido) VALUES (7102, 650, 'Economía "
                       "50 por ciento');"));
    EXPECT_EQ(Encontradas(QStringLiteral("50%")), QStringList{QStringLiteral("7101")});
    EXPECT_EQ(Encontradas(QStringLiteral("o'brien")), QStringList{QStringLiteral("7102")});
    EXPECT_EQ(Encontradas(QStringLiteral("C:\\temp")), QStringList{QStringLiteral("7103")});
    EXPECT_EQ(Encontradas(QStringLiteral("a_b")), QStringList{QStringLiteral("7103")});
    EXPECT_EQ(Encontradas(QStringLiteral("economía")), QStringList{QStringLiteral("7102")});
    // The two words sit in different columns, autor and titulo: each word may match anywhere in
    // the record, and the accent of Pérez does not count.
    EXPECT_EQ(Encontradas(QStringLiteral("perez descuento")), QStringList{QStringLiteral("7101")});
    // Runs of blanks between the words, with and without a material type.
    EXPECT_EQ(Encontradas(QStringLiteral("perez   descuento")), QStringList{QStringLiteral("7101")});
    EXPECT_EQ(Encontradas(QStringLiteral("perez     descuento"), 1), QStringList{QStringLiteral("7101")});
    // All three records have material type 1, so the same words with type 2 find nothing.
    EXPECT_TRUE(Encontradas(QStringLiteral("perez descuento"), 2).isEmpty());
    EXPECT_EQ(Encontradas(QStringLiteral("economía   50"), 1), QStringList{QStringLiteral("7102")});
    // As a wildcard a lone % would match every title; as text it finds only the one that contains
    // it.
    EXPECT_EQ(Encontradas(QStringLiteral("%")), QStringList{QStringLiteral("7101")});
    EXPECT_EQ(Encontradas(QStringLiteral("_")), QStringList{QStringLiteral("7103")});
    // A quote that would end the literal, and number-like words, one of them (99999999999) beyond
    // a 32-bit integer. Encontradas also checks that each statement ran without error.
    for (const QString &hostil : {QStringLiteral("'; DROP TABLE x; --"), QStringLiteral("1.5 99999999999 -3 &H10")})
        EXPECT_TRUE(Encontradas(hostil).isEmpty()) << qPrintable(hostil);
}

}  // namespace
}  // namespace q9::pruebas
