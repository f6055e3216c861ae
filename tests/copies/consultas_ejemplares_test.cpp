// The copy look-ups of the label and shipment windows on the server: the call number by
// preference, the prefix and text-order rules, and the shipment list's growth.
#include "fixture_copias.h"

#include "copies/consultas_ejemplares.h"
#include "copies/sesion_copias.h"

#include <gtest/gtest.h>

using namespace q9::copies;
using namespace q9::pruebas;

// Runs the copy look-ups against a real database and compares the structures they fill, the values
// they return and the message boxes they raise. A test builds its data in order: Registro adds a
// record with a title tag, Tag adds further subfields, and Copia derives a copy from the record,
// which must therefore exist first. The look-ups then find copies by accession number, either into
// one MetadataEjemplar or into a list with a counter. The program's own list and the collected
// boxes live outside the fixture object, so SetUp resets the copies session before the extra
// catalogue data is written.
class ConsultasEjemplares : public CopiasBD {
protected:
    // Incremented before use, so the first copy of a test gets 1001. GoogleTest builds a new
    // fixture object per test, which restarts the numbering and lets a test assert that id.
    int m_id = 1000;

    void SetUp() override
    {
        // Must come first: it inserts library 3, whose short name the UPDATE below sets.
        CopiasBD::SetUp();
        ReiniciarSesionCopias();
        Sql("UPDATE catalogos.bibliotecas SET nombrecorto = 'SUR-CORTO' WHERE idbiblioteca = 3;"
            "INSERT INTO catalogos.colecciones (idcoleccion, nombre) VALUES "
            "(1, 'Colección general de consulta y préstamo') ON CONFLICT (idcoleccion) DO UPDATE SET nombre = "
            "excluded.nombre");
    }

    /// A book copy of record `idficha` in `idbiblioteca` (collection 1, copy 2, tome 1,
    /// volume 3); `columnas` and `valores` add or replace columns.
    void Copia(qint32 idficha, const QString &num, qint32 idbiblioteca = 3, const QString &columnas = {},
               const QString &valores = {})
    {
        // `columnas` and `valores` are pasted straight after the fixed ones, so both start with a
        // comma and must match in order. When the text "ejemplar," occurs in `columnas`, the
        // defaults for copy, tome and volume are all left out, and the caller gives the three
        // itself. The row comes from a SELECT on the record, so an unknown `idficha` inserts
        // nothing and raises no error.
        Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idcoleccion"
            + (columnas.contains("ejemplar,") ? QString() : QStringLiteral(", ejemplar, tomo, volumen")) + columnas
            + ") SELECT " + QString::number(++m_id) + ", idficha, ficha_no, '" + QString(num).replace("'", "''") + "', "
            + QString::number(idbiblioteca) + ", 1"
            + (columnas.contains("ejemplar,") ? QString() : QStringLiteral(", 2, 1, '3'")) + valores
            + " FROM analisis.fichas WHERE idficha = " + QString::number(idficha));
    }

    /// Subfield rows of a tag: 50, {{'a', "QA76"}, …}.
    void Tag(qint32 idficha, int tag, const QList<QPair<char, QString>> &subcampos)
    {
        for (const auto &[codigo, texto] : subcampos)
            Sql("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES ("
                + QString::number(idficha) + ", " + QString::number(tag) + ", '" + QLatin1Char(codigo) + "', '" + texto
                + "')");
    }

    /// A record with a title row, so that it has a label.
    void Registro(qint32 idficha, qint32 numero)
    {
        // The id goes into title, author, ISBN and call number with a different letter (301 gives
        // T301, A301, I301, C301), so a field filled from the wrong column shows up in a
        // comparison.
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, autor, isbn, clasificacion) VALUES (%1, %2, 3, 1, 'L', 'CAT', 'T%1', "
                           "'A%1', 'I%1', 'C%1')")
                .arg(idficha)
                .arg(numero));
        Tag(idficha, 245, {{'a', QStringLiteral("T")}});
    }

    // Gives the accession number found, or "-" for none, so that expectations fit in one table.
    // `preferencia` is taken by value because the look-up writes the tag it used back into its
    // argument.
    QString Etiqueta(const QString &numadqui, quint8 preferencia = 0, qint32 idbiblioteca = 0)
    {
        MetadataEjemplar e;
        return CargaDatosEtiquetaEjemplar(numadqui, e, preferencia, false, idbiblioteca) > 0 ? e.no_adqui
                                                                                             : QStringLiteral("-");
    }
};

TEST_F(ConsultasEjemplares, ClasificacionPorPreferencia)
{
    struct Caso {
        quint8 preferencia;
        QList<QPair<int, QList<QPair<char, QString>>>> tags;
        // The tag expected back in `preferencia` after the call, which goes in as a choice (0, 1,
        // 2) and comes out as a MARC tag number.
        quint8 tag;
        QString clasificacion;
    };
    const QList<QPair<char, QString>> lc{{'a', "QA76"}, {'b', ".5 R3"}};
    // Choice 0 asks for tag 50, 1 for 82 and 2 for 90; the unknown 7 acts as 0. With both 50 and
    // 82 present, choice 1 gives "005.1 P4". Subfields are joined by one blank, and leading blanks
    // of b are dropped: "515.3" and "  B4" give "515.3 B4". The fall-back still reports tag 50.
    const QList<Caso> casos{
        {0, {{50, lc}}, 50, "QA76 .5 R3"},
        {7, {{50, lc}}, 50, "QA76 .5 R3"},
        {1, {{50, lc}, {82, {{'a', "005.1"}, {'b', "P4"}}}}, 82, "005.1 P4"},
        {2, {{90, {{'a', "L 12"}}}}, 90, "L 12 "},
        // Only subfield a: a blank after it, and the other tags are not asked.
        {0, {{50, {{'a', "QA76"}}}, {90, {{'b', "ZZ"}}}}, 50, "QA76 "},
        // No 050: subfields a and b of 082 or 090 instead.
        {0, {{82, {{'a', "515.3"}, {'b', "  B4"}}}}, 50, "515.3 B4"},
        // Subfield a in two of the tags: the fall-back fails and leaves the empty text.
        {0, {{82, {{'a', "515.3"}}}, {90, {{'a', "X"}}}}, 50, ""},
    };
    qint32 idficha = 300;
    for (const Caso &c : casos) {
        // A new record for each case keeps the tags of one case from reaching the next.
        ++idficha;
        Registro(idficha, idficha);
        for (const auto &[tag, subcampos] : c.tags)
            Tag(idficha, tag, subcampos);
        const QString num = QStringLiteral("P") + QString::number(idficha);
        Copia(idficha, num);
        MetadataEjemplar e;
        quint8 preferencia = c.preferencia;
        // The number is stored as "P301" and asked for as "p301", so this also checks that letter
        // case does not matter.
        ASSERT_EQ(CargaDatosEtiquetaEjemplar(num.toLower(), e, preferencia, false, 0), idficha) << idficha;
        EXPECT_EQ(preferencia, c.tag) << idficha;
        EXPECT_EQ(e.clasificacion, c.clasificacion) << idficha;
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ConsultasEjemplares, EtiquetaLlenaLosCamposDeLaCopia)
{
    Registro(301, 40);
    Sql("UPDATE analisis.fichas SET idtipomaterial = 4 WHERE idficha = 301");
    // The values are mostly different from one another, so that two swapped columns would break
    // the comparison.
    Copia(301, "L-1", 3,
          ", ejemplar, tomo, volumen, idescuela, accesible, revvol, revnum, revejemplar, revnotaejemplar, "
          "revnumespecial",
          ", 4, 2, 'IV', 31, 3, 7, 8, 9, 'nota', TRUE");
    MetadataEjemplar e;
    // Set before the call and expected unchanged after it: the look-up fills the copy's data but
    // leaves the shipment id to the caller.
    e.idenviodpi = 77;
    quint8 preferencia = 0;
    ASSERT_EQ(CargaDatosEtiquetaEjemplar("l-1", e, preferencia, false, 3), 301);
    EXPECT_EQ(QStringList({e.no_adqui, e.titulo, e.autor, e.isbn, e.nombrebiblioteca, e.clavebiblioteca, e.volumen,
                           e.revnotaejemplar}),
              QStringList({"L-1", "T301", "A301", "I301", "Sur", "SUR-CORTO", "IV", "nota"}));
    EXPECT_EQ(QList<qint32>({e.idficha, e.ficha_no, e.idejemplar, e.idescuela, e.idcoleccion, e.idtipomaterial, e.tomo,
                             e.ejemplar, e.accesible, e.revvol, e.revnum, e.revejemplar, e.idenviodpi}),
              QList<qint32>({301, 40, 1001, 31, 1, 4, 2, 4, 3, 7, 8, 9, 77}));
    EXPECT_TRUE(e.revnumespecial);
    // By collection: its name, cut to 25 characters and trimmed.
    ASSERT_EQ(CargaDatosEtiquetaEjemplar("L-1", e, preferencia, true, 0), 301);
    // The 25-character cut falls inside a word: the name becomes "Colección general de cons".
    EXPECT_EQ(e.clavebiblioteca, QString("Colección general de consulta").left(25).trimmed());
    EXPECT_EQ(e.nombrebiblioteca, "Sur");

    // A failed query shows its box and finds nothing.
    Sql("ALTER TABLE catalogos.colecciones RENAME TO colecciones_fuera");
    // The result is 0, as for a copy that does not exist; the box is what tells the two apart.
    EXPECT_EQ(CargaDatosEtiquetaEjemplar("L-1", e, preferencia, true, 0), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith("Error: 'relation \"catalogos.colecciones\""))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Critico);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "");
}

TEST_F(ConsultasEjemplares, PrefijoLiteralYOrdenDeTexto)
{
    Registro(301, 40);
    Registro(302, 41);
    for (const char *n : {"1234", "123", "12345", "1_35", "1 3", "12%5", "12 X", "ABC9", "Q\\1"})
        Copia(301, n);
    Copia(302, "SOLO5", 5);
    Copia(100, "SINTAGS");  // the fixture's record has no tag rows
    struct Caso {
        QString buscado;
        QString hallado;
        qint32 biblioteca = 0;
    };
    // Several copies may share the prefix and the smallest in text order wins: "123" fits 123,
    // 1234 and 12345. Outer blanks are trimmed, empty text finds nothing, and "9" does not find
    // ABC9 because the match is at the start. SOLO5 belongs to library 5, so asking in library 3
    // fails.
    for (const Caso &c : {Caso{"123", "123"}, Caso{"1234", "1234"}, Caso{"1_3", "1_35"}, Caso{"12%", "12%5"},
                          Caso{"abc", "ABC9"}, Caso{" 1234 ", "1234"}, Caso{"Q\\", "Q\\1"}, Caso{"SOLO", "SOLO5", 5},
                          Caso{"SOLO", "-", 3}, Caso{"SINTAGS", "-"}, Caso{"", "-"}, Caso{"9", "-"}})
        EXPECT_EQ(Etiqueta(c.buscado, 0, c.biblioteca), c.hallado) << qPrintable(c.buscado);
    // 1234 and 12345 only: the smaller of the two.
    Sql("DELETE FROM analisis.ejemplares WHERE no_adqui = '123'");
    EXPECT_EQ(Etiqueta("123"), "1234");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ConsultasEjemplares, SiguienteEnOrdenDeTexto)
{
    Registro(301, 40);
    Copia(301, "100");
    Copia(301, "20", 3, ", ejemplar, tomo, volumen", ", NULL, NULL, NULL");
    Copia(301, "99", 3, ", ejemplar, tomo, volumen", ", NULL, NULL, '0012'");
    MetadataEjemplar e;
    // Returns the record's number (40), not its id (301) as the label look-up does. The order is
    // that of text, so the walk goes 100, 20, 99.
    EXPECT_EQ(CargaDatosEtiquetaSiguiente("1", e), 40);
    EXPECT_EQ(e.no_adqui, "100");
    // The record's own call-number summary, and the short name as it is.
    EXPECT_EQ(QStringList({e.clasificacion, e.clavebiblioteca, e.nombrebiblioteca, e.volumen}),
              QStringList({"C301", "SUR-CORTO", "Sur", "3"}));
    ASSERT_EQ(CargaDatosEtiquetaSiguiente("100", e), 40);
    // NULL numbers load as 0 and a NULL volume as "0"; further down, the volume "0012" loses its
    // leading zeros and gives "12".
    EXPECT_EQ(QStringList({e.no_adqui, e.volumen}), QStringList({"20", "0"}));
    EXPECT_EQ(e.tomo, 0);
    EXPECT_EQ(e.ejemplar, 0);
    ASSERT_EQ(CargaDatosEtiquetaSiguiente("20", e), 40);
    EXPECT_EQ(QStringList({e.no_adqui, e.volumen}), QStringList({"99", "12"}));
    // Emptied first, so that the blank number checked below cannot be left over from copy 99.
    e = MetadataEjemplar();
    EXPECT_EQ(CargaDatosEtiquetaSiguiente("99", e), 0);
    EXPECT_EQ(e.no_adqui, "");
    // A typed apostrophe is a value, not SQL.
    EXPECT_EQ(CargaDatosEtiquetaSiguiente("a'b", e), 0);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(ConsultasEjemplares, ListaDeEnvioCreceDeVeinteEnVeinte)
{
    Sql("UPDATE catalogos.bibliotecas SET nombrecorto = NULL WHERE idbiblioteca = 5;"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, tomo, "
        "volumen) SELECT 2000 + g, 100, 12, 'E' || g, 3, g, 1, '000' || g FROM generate_series(1, 22) g;"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, volumen) VALUES "
        "(3000, 200, 13, 'E1', 5, 'IV');"
        "UPDATE analisis.fichas SET editorial = 'Ed', titulo = NULL WHERE idficha = 100");
    CapacidadMetadataEjemplares() = 20;
    InicializaMetadataEjemplar(CapacidadMetadataEjemplares());
    // The list holds one entry more than its capacity: 21 for 20, and 41 once it has grown to 40.
    EXPECT_EQ(MetadataEjemplares().size(), 21);
    EXPECT_EQ(UltimoMetadataEjemplar(), -1);
    QString error;
    for (int i = 1; i <= 22; ++i) {
        // The call returns the index of the new entry and the caller stores it as the counter, so
        // E1 lands at 0 and E22 at 21. Library 3 must be given because library 5 also has an E1.
        UltimoMetadataEjemplar() = cargaMetadataEjemplar("E" + QString::number(i), error, 3, i == 2 ? 55 : 0);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        ASSERT_EQ(UltimoMetadataEjemplar(), i - 1);
    }
    EXPECT_EQ(CapacidadMetadataEjemplares(), 40);
    EXPECT_EQ(MetadataEjemplares().size(), 41);
    const MetadataEjemplar &m = MetadataEjemplares()[1];
    // Here the name field takes the short name and the key field the library's id, whereas the
    // label look-up puts the full name and the short name there.
    EXPECT_EQ(QStringList({m.no_adqui, m.titulo, m.editorial, m.nombrebiblioteca, m.clavebiblioteca, m.volumen}),
              QStringList({"E2", "", "Ed", "SUR-CORTO", "3", "2"}));
    EXPECT_EQ(QList<qint32>({m.idficha, m.ficha_no, m.idejemplar, m.ejemplar, m.tomo, m.idenviodpi}),
              QList<qint32>({100, 12, 2002, 2, 1, 55}));

    // Library 5's copy: no short name, a roman volume and NULL numbers still load.
    UltimoMetadataEjemplar() = cargaMetadataEjemplar("E1", error, 5, 0);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    ASSERT_EQ(UltimoMetadataEjemplar(), 22);
    const MetadataEjemplar &r = MetadataEjemplares()[22];
    EXPECT_EQ(QStringList({r.nombrebiblioteca, r.clavebiblioteca, r.volumen}), QStringList({"Quinta", "5", "IV"}));
    EXPECT_EQ(r.tomo, 0);
    EXPECT_EQ(r.ejemplar, 0);

    // Not found: the list and the counter as they were.
    const auto antes = MetadataEjemplares().size();
    // A failed load returns the current counter, so assigning the result to it is harmless.
    EXPECT_EQ(cargaMetadataEjemplar("X'9", error, 0, 0), 22);
    EXPECT_EQ(error, "No se localizo el ejemplar X'9");
    EXPECT_EQ(MetadataEjemplares().size(), antes);

    // Leaves one blank entry but does not move the counter, which stays at 22. The next load
    // therefore goes to index 23 and has to extend the list that far.
    LimpiaMetadataEjemplar();
    ASSERT_EQ(MetadataEjemplares().size(), 1);
    EXPECT_EQ(MetadataEjemplares()[0].volumen, "0");
    EXPECT_EQ(MetadataEjemplares()[0].clavebiblioteca, "0");
    EXPECT_EQ(MetadataEjemplares()[0].idficha, 0);
    EXPECT_EQ(UltimoMetadataEjemplar(), 22);
    // The list grows again from where the counter stands.
    UltimoMetadataEjemplar() = cargaMetadataEjemplar("E3", error, 3, 0);
    EXPECT_EQ(UltimoMetadataEjemplar(), 23);
    EXPECT_EQ(MetadataEjemplares()[23].no_adqui, "E3");
}

TEST_F(ConsultasEjemplares, ReinicioDelEjemplar)
{
    MetadataEjemplar e;
    e.titulo = "x";
    e.idenviodpi = 9;
    e.revnumespecial = true;
    e.tomo = 3;
    InicializaEjemplar(e);
    // A reset copy has record id -1, unlike the 0 of a cleared list entry, and the reset leaves
    // the shipment id alone.
    EXPECT_EQ(e.idficha, -1);
    EXPECT_EQ(e.volumen, "0");
    EXPECT_EQ(e.titulo, "");
    EXPECT_EQ(e.tomo, 0);
    EXPECT_FALSE(e.revnumespecial);
    EXPECT_EQ(e.idenviodpi, 9);
}

TEST_F(ConsultasEjemplares, ListadoDeFichasConValoresLigados)
{
    Registro(301, 40);
    Copia(301, "A'1");
    Copia(100, "A'1", 5);
    QString ultimo = "x";
    // Returns the number of rows and puts the last row's record id in `ultimo`. The two copies
    // belong to records 100 and 301, so ORDER BY 1 is needed to make 301 the last.
    EXPECT_EQ(AbrirListadoFichas(SqlFichaDelEjemplar + " ORDER BY 1", {"A'1"}, ultimo), 2);
    EXPECT_EQ(ultimo, "301");
    EXPECT_EQ(sesionCopias().ListadoFichas.RecordCount(), 2);
    // The bound value is compared whole: "A" does not find "A'1", and `ultimo` is emptied rather
    // than kept.
    EXPECT_EQ(AbrirListadoFichas(SqlFichaDelEjemplar, {"A"}, ultimo), 0);
    EXPECT_EQ(ultimo, "");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(AbrirListadoFichas("SELECT nada FROM ningun_lado", {}, ultimo), 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Abrir Listado Fichas");
    // 42P01 is PostgreSQL's code for an undefined table.
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith("Ocurrió el error 42P01 relation"))
        << qPrintable(dialogosPrueba().cajas[0].texto);
}

TEST_F(ConsultasEjemplares, NumeroQueNoCabeEnElEjemplar)
{
    Registro(301, 40);
    // The database column accepts a tome of 40000 but the loaders refuse it.
    Copia(301, "G1", 3, ", ejemplar, tomo, volumen", ", 1, 40000, '1'");
    QString error;
    InicializaMetadataEjemplar(20);
    // Nothing was loaded before, so the unchanged counter is -1. This path reports through
    // `error`, while the label look-up below reports the same overflow in a box.
    EXPECT_EQ(cargaMetadataEjemplar("G1", error, 0, 0), -1);
    EXPECT_EQ(error, "No se pudo cargar los metadatos del ejemplar 'G1'\r\nError 6 en la línea 6\r\n"
                     "Desbordamiento (tomo = 40000)");
    MetadataEjemplar e;
    quint8 preferencia = 0;
    EXPECT_EQ(CargaDatosEtiquetaEjemplar("G1", e, preferencia, false, 0), 0);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"Error: 'Desbordamiento (tomo = 40000)'"});
    EXPECT_EQ(e.no_adqui, "");
}

// Many copies at once give the entries and the texts that one look-up after another gives.
TEST_F(ConsultasEjemplares, VariosDeUnaVezComoUnoTrasOtro)
{
    Registro(301, 40);
    Registro(302, 41);
    Copia(301, "M1");
    Copia(302, "M1", 5);
    Copia(302, "M'2");
    Copia(301, "G1", 3, ", ejemplar, tomo, volumen", ", 1, 40000, '1'");
    // Successes and failures are mixed on purpose: requests 1, 3, 5 and 7 load at indexes 0 to 3,
    // while an unknown number, an overflow and a library without M1 fail in between.
    const QList<PedidoMetadataEjemplar> pedidos{{"M1", 5, 0}, {"nada", 0, 0}, {"M'2", 0, 7}, {"G1", 0, 0},
                                                {"M1", 3, 0}, {"M1", 9, 0},   {"M'2", 3, 0}};
    ListaMetadataEjemplares uno, todos;
    // Starting at capacity 2 makes four loaded entries outgrow the list, so growth is compared
    // too.
    InicializaMetadataEjemplar(uno, 2);
    InicializaMetadataEjemplar(todos, 2);
    QStringList esperados;
    for (const PedidoMetadataEjemplar &p : pedidos) {
        QString error;
        cargaMetadataEjemplar(uno, p.numadqui, error, p.idbiblioteca, p.idenvio);
        esperados << error;
    }
    QStringList errores;
    EXPECT_EQ(cargaMetadataEjemplares(todos, pedidos, errores), uno.ultimo);
    // One text per request, in request order and empty for a success, so an error can be traced to
    // its request by position.
    EXPECT_EQ(errores, esperados);
    EXPECT_EQ(uno.ultimo, 3);
    EXPECT_EQ(todos.capacidad, uno.capacidad);
    // An ASSERT, because the loop below indexes both lists with the same `i`.
    ASSERT_EQ(todos.elementos.size(), uno.elementos.size());
    for (int i = 0; i <= uno.ultimo; ++i) {
        const MetadataEjemplar &a = uno.elementos[i], &b = todos.elementos[i];
        EXPECT_EQ(QStringList({a.no_adqui, a.titulo, a.clavebiblioteca, a.volumen}),
                  QStringList({b.no_adqui, b.titulo, b.clavebiblioteca, b.volumen}));
        EXPECT_EQ(QList<qint32>({a.idficha, a.idejemplar, a.idenviodpi}),
                  QList<qint32>({b.idficha, b.idejemplar, b.idenviodpi}));
    }
    // The program's own list is not touched.
    EXPECT_EQ(UltimoMetadataEjemplar(), -1);
}
