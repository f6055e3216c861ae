// Capture formats against the database: the lookup, activation, deletion and saving.
#include "capture/formatos.h"
#include "core/configuracion.h"
#include "core/conexion.h"
#include "core/sesion.h"
#include "support/base_datos_prueba.h"

#include <gtest/gtest.h>

using namespace q9;
using capture::ActivarFormato;
using capture::GetFormatoCaptura;
using capture::ResultadoActivacion;

namespace {

// Five tags is the shortest list these cases expect the lookup to take; one with four is refused
// below.
const QString Cinco = QStringLiteral("020,100,245,260,300");

// Gives each case the same start: only shipped formats, with number 1 as the single marked one,
// and recognisable values in the configuration.
class Formatos : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function. Without
        // this check the SQL below would run with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clears what an earlier run may have left. The trigger goes before the function because
        // it depends on it, and both go first since they would make later inserts fail.
        Sql(QStringLiteral(
            "DROP TRIGGER IF EXISTS falla ON config_quirva.formatoscaptura; "
            "DROP FUNCTION IF EXISTS public.q9_prueba_falla(); "
            "DELETE FROM config_quirva.formatoscaptura WHERE tipoformato = 'P'; "
            "UPDATE config_quirva.formatoscaptura SET umodifica = NULL WHERE idformato <> 1; "
            "UPDATE config_quirva.formatoscaptura SET umodifica = 'F_ACTIVADO' WHERE idformato = 1; "
            "UPDATE config_quirva.configuracion SET valor = '[001]LIBROS' WHERE descripcion = 'CATALOGOLIBROS'"));
        // A value no format has, so a case can tell "left as it was" from "read again from the
        // database".
        core::config().EtiquetasFormatoActual = QStringLiteral("en,uso");
        core::config().NombreFormatoActual = QStringLiteral("LIBROS - Default");
    }
    // Inserts a personalised row directly, past the code under test. Dollar quoting lets the key
    // hold an apostrophe. The placeholders are filled in several steps, so a key must not contain
    // "%" followed by a digit; "A%" is fine. Two rows in one case should be given different ids.
    void Personal(const QString &clave, int tipo, const QString &etiquetas, bool marcado, int id = 100)
    {
        Sql(QStringLiteral(
                "INSERT INTO config_quirva.formatoscaptura (idformato, clave, descripcion, etiquetas, modulo, "
                "tipomaterial, tipoformato, upropietario, fechacreacion, umodifica) VALUES (%1, $q$%2$q$, "
                "'Mío', '%3', 'A', %4, 'P', 'ana', '2020-01-02 03:04:05', %5)")
                .arg(id)
                .arg(clave, etiquetas)
                .arg(tipo)
                .arg(marcado ? QStringLiteral("'F_ACTIVADO'") : QStringLiteral("NULL")));
    }
    // Leaves other marks alone, so a case can have two marked formats of one type, a state that
    // activation itself doesn't leave behind.
    void Marcar(int id)
    {
        Sql(QStringLiteral("UPDATE config_quirva.formatoscaptura SET umodifica = 'F_ACTIVADO' WHERE idformato = %1")
                .arg(id));
    }
};

// Takes one material type through three states: only the default and no mark, a marked
// personalised format beside it, and both marked. Each lookup must also update the name and tags
// in the configuration, not just return the list.
TEST_F(Formatos, LaBusquedaTomaElFormatoMarcadoOElPredeterminado)
{
    const QString tesis = Valor("SELECT etiquetas FROM config_quirva.formatoscaptura WHERE idformato = 2").toString();
    bool encontrado = false;
    // Only the default, unmarked.
    EXPECT_EQ(GetFormatoCaptura(2, encontrado), tesis);
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(core::config().NombreFormatoActual, "TESIS - Default");
    EXPECT_EQ(core::config().EtiquetasFormatoActual, tesis);

    // A marked personalised format beats an unmarked default; both marked, the default wins.
    Personal(QStringLiteral("MITES"), 2, Cinco, true);
    EXPECT_EQ(GetFormatoCaptura(2, encontrado), Cinco);
    EXPECT_EQ(core::config().NombreFormatoActual, "MITES - Personalizado");
    Marcar(2);
    EXPECT_EQ(GetFormatoCaptura(2, encontrado), tesis);
    EXPECT_EQ(core::config().NombreFormatoActual, "TESIS - Default");
}

TEST_F(Formatos, CuatroEtiquetasNoSeTomanYElTipoCeroNoConsulta)
{
    // The marked row is chosen first and its list judged afterwards. When that list is too short
    // the lookup doesn't turn to the default of the type; it returns the tags already in use and
    // reports false.
    Personal(QStringLiteral("CORTO"), 2, QStringLiteral(" 020,100,245,260 "), true);
    bool encontrado = true;
    EXPECT_EQ(GetFormatoCaptura(2, encontrado), "en,uso");
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(core::config().NombreFormatoActual, "LIBROS - Default");

    Sql(QStringLiteral(
        "UPDATE config_quirva.formatoscaptura SET etiquetas = ' 020,100,245,260,300 ' WHERE idformato = 100"));
    // The same row with a fifth tag is accepted, and the blanks around the list are gone from the
    // result.
    EXPECT_EQ(GetFormatoCaptura(2, encontrado), Cinco);
    EXPECT_TRUE(encontrado);

    // No row for the type: nothing changes.
    EXPECT_EQ(GetFormatoCaptura(99, encontrado), Cinco);
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(core::config().NombreFormatoActual, "CORTO - Personalizado");

    // The statement counter proves that type 0 never reaches the database. encontrado is set to
    // true beforehand because the previous lookup left it false, and must be true afterwards.
    const long long antes = core::ConexionBD().ContadorSentencias();
    encontrado = true;
    EXPECT_EQ(GetFormatoCaptura(0, encontrado), Cinco);
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(core::ConexionBD().ContadorSentencias(), antes);
}

TEST_F(Formatos, ActivarUnPersonalizadoLoDejaEnUsoYEnLaConfiguracion)
{
    Personal(QStringLiteral("MIFMT"), 1, Cinco, false);
    QString error;
    // Activation has to leave three places in agreement: the configuration table, the marks on the
    // formats and the configuration in memory. The checks below take them in that order.
    ASSERT_EQ(ActivarFormato(QStringLiteral("MIFMT"), QStringLiteral("P"), 1, error), ResultadoActivacion::Activado)
        << qPrintable(error);
    // The value joins the material type, padded to three digits in brackets, and the key: type 1
    // with MIFMT gives "[001]MIFMT".
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROS'").toString(),
              "[001]MIFMT");
    EXPECT_EQ(
        Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROSDEFAULT'").toString(),
        Cinco);
    // Only one format of the type may stay marked. SetUp() had marked LIBROS, so its absence shows
    // that the old mark was removed.
    EXPECT_EQ(Valor("SELECT string_agg(clave, ',' ORDER BY clave) FROM config_quirva.formatoscaptura "
                    "WHERE tipomaterial = 1 AND umodifica = 'F_ACTIVADO'")
                  .toString(),
              "MIFMT");
    EXPECT_EQ(core::config().NombreFormatoActual, "MIFMT - Personalizado");
    EXPECT_EQ(core::config().EtiquetasFormatoActual, Cinco);
    EXPECT_EQ(capture::sesionCaptura().FormatoCargadoEnEditor, "<-modificado->");

    // Going back to a shipped format uses the same call with "D", and the name in use then ends in
    // "Default".
    ASSERT_EQ(ActivarFormato(QStringLiteral("LIBROS"), QStringLiteral("D"), 1, error), ResultadoActivacion::Activado);
    EXPECT_EQ(core::config().NombreFormatoActual, "LIBROS - Default");
}

TEST_F(Formatos, ActivarLlevaLaClaveComoDatoYSinFilaNoCambiaNada)
{
    // A key with an apostrophe is data, never SQL.
    Personal(QStringLiteral("O'K"), 3, Cinco, false);
    QString error;
    ASSERT_EQ(ActivarFormato(QStringLiteral("O'K"), QStringLiteral("P"), 3, error), ResultadoActivacion::Activado)
        << qPrintable(error);
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROS'").toString(),
              "[003]O'K");

    core::config().NombreFormatoActual = QStringLiteral("X");
    // Pasted between quotes this key would turn the condition into one that is true for any row.
    // Taken as data it equals no key, so the answer is SinFormato, and neither the name in memory
    // nor the stored value moves.
    EXPECT_EQ(ActivarFormato(QStringLiteral("' OR ''='"), QStringLiteral("P"), 3, error),
              ResultadoActivacion::SinFormato);
    EXPECT_EQ(core::config().NombreFormatoActual, "X");
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROS'").toString(),
              "[003]O'K");
}

TEST_F(Formatos, BorrarSoloQuitaPersonalizados)
{
    Personal(QStringLiteral("MIFMT"), 1, Cinco, true);
    QString error;
    // Returns true although LIBROS is still there afterwards: the result says that the statement
    // ran, not that a row was deleted.
    EXPECT_TRUE(capture::EliminarFormato(QStringLiteral("LIBROS"), error));
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'LIBROS'").toInt(), 1);
    EXPECT_TRUE(capture::EliminarFormato(QStringLiteral("MIFMT"), error));
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'MIFMT'").toInt(), 0);
    // The name in use carries a suffix after the key, so the comparison has to allow for " -
    // Personalizado".
    core::config().NombreFormatoActual = QStringLiteral("MIFMT - Personalizado");
    EXPECT_TRUE(capture::EsFormatoEnUso(QStringLiteral("MIFMT")));
    EXPECT_FALSE(capture::EsFormatoEnUso(QStringLiteral("LIBROS")));
    EXPECT_EQ(capture::LiteralClave(QStringLiteral("O'K")), "'O''K'");
}

TEST_F(Formatos, LaClaveSeComparaEnteraSinDistinguirMayusculas)
{
    Personal(QStringLiteral("A%"), 3, Cinco, true);
    QString error;
    // Starts as true, so the false expected next must have been written by the call.
    bool existe = true;
    ASSERT_TRUE(capture::ExisteClave(QStringLiteral("BCD"), existe, error)) << qPrintable(error);
    EXPECT_FALSE(existe);
    ASSERT_TRUE(capture::ExisteClave(QStringLiteral("a%"), existe, error));
    EXPECT_TRUE(existe);
    ASSERT_TRUE(capture::ExisteClave(QStringLiteral("libros"), existe, error));
    EXPECT_TRUE(existe);
    // Type 3 counts its shipped format and the "A%" just added; type 4 has only the shipped one.
    EXPECT_EQ(capture::FormatosDelTipo(3, error), 2);
    EXPECT_EQ(capture::FormatosDelTipo(4, error), 1);
}

TEST_F(Formatos, GrabarUnoNuevoYModificarloLoReemplaza)
{
    capture::DatosFormato d;
    // Seven letters in lower case, stored as NUEVO9: the key is put in capitals and cut to six
    // characters.
    d.clave = QStringLiteral("nuevo9x");
    d.descripcion = QString(70, QLatin1Char('d'));
    d.tipomaterial = 16;
    // 63 tags of three digits and 62 commas make 251 characters, one more than the 250 expected in
    // the column.
    for (int t = 100; t < 163; ++t)
        d.etiquetas << QStringLiteral("%1 - Etiqueta").arg(t);
    QString error;
    // An empty Recordset stands for "no previous format", so this call only inserts.
    ASSERT_TRUE(capture::GrabarFormato(d, core::Recordset(), error)) << qPrintable(error);
    const int id = Valor("SELECT idformato FROM config_quirva.formatoscaptura WHERE clave = 'NUEVO9'").toInt();
    EXPECT_EQ(id, 20);
    EXPECT_EQ(Valor("SELECT length(etiquetas) FROM config_quirva.formatoscaptura WHERE idformato = 20").toInt(), 250);
    // Several columns joined in one string: the description cut from 70 to 60 characters, the
    // module, the type, the mark a new format starts with, and the user name cut to ten.
    EXPECT_EQ(Valor("SELECT length(descripcion) || modulo || tipoformato || umodifica || upropietario "
                    "FROM config_quirva.formatoscaptura WHERE idformato = 20")
                  .toString(),
              QStringLiteral("60RPF_ACTIVADO") + core::sesion().UsuarioActual.left(10));

    // The successor takes a new id and keeps owner, creation and mark.
    Sql(QStringLiteral("UPDATE config_quirva.formatoscaptura SET upropietario = 'otro', umodifica = NULL, "
                       "fechacreacion = '2019-05-06 07:08:09' WHERE idformato = 20"));
    // Read after the UPDATE above, because the owner, creation date and mark of the successor are
    // taken from this row.
    core::Recordset anterior = capture::LeerFormato(QStringLiteral("NUEVO9"), QStringLiteral("P"), error);
    ASSERT_TRUE(anterior.valido() && !anterior.Eof()) << qPrintable(error);
    d.clave = QStringLiteral("NUEVO9");
    // Only the part before " - " is stored, and in the order given, so the list becomes "245,100"
    // and isn't sorted.
    d.etiquetas = QStringList{QStringLiteral("245 - T"), QStringLiteral("100 - A")};
    ASSERT_TRUE(capture::GrabarFormato(d, anterior, error)) << qPrintable(error);
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'NUEVO9'").toInt(), 1);
    // coalesce is needed because joining a null would make the whole string null. The result reads
    // as id 21, the tags, the old owner, the old creation date, "-" for no mark, and true for a
    // modification date.
    EXPECT_EQ(Valor("SELECT idformato || etiquetas || upropietario || fechacreacion || coalesce(umodifica, '-') "
                    "|| (fechamod IS NOT NULL) FROM config_quirva.formatoscaptura WHERE clave = 'NUEVO9'")
                  .toString(),
              "21245,100otro2019-05-06 07:08:09-true");
}

// A successor that cannot be written leaves the format it was to replace.
TEST_F(Formatos, SiElInsertFallaElFormatoSigue)
{
    Personal(QStringLiteral("MIFMT"), 1, Cinco, true);
    // The trigger makes any insert into the table fail, which breaks the replacement halfway; the
    // old row must survive with its id of 100 and its tags.
    Sql(QStringLiteral("CREATE FUNCTION public.q9_prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN "
                       "RAISE EXCEPTION 'sin espacio'; END$f$; "
                       "CREATE TRIGGER falla BEFORE INSERT ON config_quirva.formatoscaptura "
                       "FOR EACH ROW EXECUTE FUNCTION public.q9_prueba_falla()"));
    QString error;
    core::Recordset anterior = capture::LeerFormato(QStringLiteral("MIFMT"), QStringLiteral("P"), error);
    capture::DatosFormato d;
    d.clave = QStringLiteral("MIFMT");
    d.descripcion = QStringLiteral("Otra");
    d.tipomaterial = 1;
    d.etiquetas = QStringList{QStringLiteral("245 - T")};
    EXPECT_FALSE(capture::GrabarFormato(d, anterior, error));
    EXPECT_TRUE(error.contains(QStringLiteral("sin espacio"))) << qPrintable(error);
    // Removed before the final check so that later cases can insert again; SetUp() repeats this in
    // case the run stops earlier.
    Sql(QStringLiteral("DROP TRIGGER falla ON config_quirva.formatoscaptura; DROP FUNCTION public.q9_prueba_falla()"));
    EXPECT_EQ(
        Valor("SELECT idformato || etiquetas FROM config_quirva.formatoscaptura WHERE clave = 'MIFMT'").toString(),
        QStringLiteral("100") + Cinco);
}

// Empty parts are kept at the start and in the middle, but not after a final separator: ",020,"
// gives an empty part and "020". The separator may have several characters, and an empty text
// gives an empty list, not a list with one empty part.
TEST(JLSplit, PartesComoLasDaElEditor)
{
    EXPECT_EQ(capture::JLSplit(QStringLiteral("020,100,,245"), QStringLiteral(",")),
              QStringList({"020", "100", "", "245"}));
    EXPECT_EQ(capture::JLSplit(QStringLiteral(",020,"), QStringLiteral(",")), QStringList({"", "020"}));
    EXPECT_EQ(capture::JLSplit(QStringLiteral("a--b"), QStringLiteral("--")), QStringList({"a", "b"}));
    EXPECT_TRUE(capture::JLSplit(QString(), QStringLiteral(",")).isEmpty());
}

}  // namespace
