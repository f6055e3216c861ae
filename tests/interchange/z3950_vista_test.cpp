// The display string of a received record and the search window's text helpers.
#include "interchange/z3950.h"

#include "registros_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace {

using namespace q9::interchange;
using q9::pruebas::marc::RegistroISO;

// Each case lays out a record from leader positions 05-09 and a list of fields. A data field shows
// as "¦", its tag and its text without indicators; a control field such as 001 keeps its whole
// content. The string closes with "Ì".
TEST(Z3950Vista, CamposDelRegistro)
{
    // All forty positions count, blanks included: the 008 case expects them unchanged after the
    // leader's "nam a".
    const QByteArray f008 = "910710c19910701nju           00010 eng  ";
    struct {
        const char *caso;
        QByteArray lider0509;
        QList<q9::pruebas::marc::Campo> campos;
        QString vista;
    } casos[] = {
        {"subject subfields joined by a dash", "nam  ", {{"650", " 0\x1f" "aMexico\x1fxHistoria"}}, "¦650Mexico-HistoriaÌ"},
        {"title subfields joined by a blank",
         "nam  ",
         {{"001", "123"}, {"245", "10\x1f" "aTitulo :\x1f" "bsubtitulo /\x1f" "cautor."}},
         "¦001123¦245Titulo : subtitulo / autor.Ì"},
        {"008 after leader 05-09", "nam a", {{"008", f008}}, "¦008nam a" + QString::fromLatin1(f008) + "Ì"},
        {"MARC-8 acute and tilde", "nam  ", {{"245", "00\x1f" "a\xE2" "arbol \xE4" "Nandu \xE9"}}, "¦245árbol Ñandu éÌ"},
        {"leader 09 a is UTF-8", "nam a", {{"050", "00\x1f" "a123-\xC3\x98x"}}, "¦050123-ØxÌ"},
        {"codes with nothing before them vanish; a last one alone leaves a blank", "nam  ", {{"500", "  \x1f" "a\x1f" "bNota\x1f"}}, "¦500Nota Ì"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QByteArray r = RegistroISO(c.lider0509, c.campos);
        EXPECT_TRUE(RegistroIsoLegible(r));
        EXPECT_EQ(CadenaVistaZ(r), c.vista);
    }
}

// Records that lie about their layout give what lies inside them, never a read past the end.
TEST(Z3950Vista, RegistrosQueMienten)
{
    // One good record is damaged in a different place in each copy. The offsets follow ISO 2709: a
    // 24-byte leader, then directory entries of 3 tag digits, 4 length digits and 5 start digits.
    QByteArray sano = RegistroISO("nam  ", {{"245", "10\x1f" "aTitulo"}});
    QByteArray base99999 = sano;
    // Leader positions 12-16 hold the base address of the data; 99999 lies far past the end of
    // this short record.
    base99999.replace(12, 5, "99999");
    QByteArray campoFuera = sano;
    campoFuera.replace(24 + 7, 5, "90000");  // the field starts past the end
    QByteArray largoFuera = sano;
    // A length of 9999 runs over the end, so the text is cut at the record's last byte. That is
    // why the terminator 0x1D shows up in the expected string.
    largoFuera.replace(24 + 3, 4, "9999");
    // Thirty bytes keep the leader but end inside the first 12-byte directory entry.
    const QByteArray cortado = sano.left(30);
    for (const QByteArray &r : {base99999, cortado, QByteArray("12345"), QByteArray()}) {
        EXPECT_FALSE(RegistroIsoLegible(r));
        EXPECT_TRUE(CadenaVistaZ(r).endsWith(u'Ì'));
    }
    EXPECT_EQ(CadenaVistaZ(campoFuera), QStringLiteral("¦245Ì"));
    EXPECT_EQ(CadenaVistaZ(largoFuera), QStringLiteral("¦245Titulo") + QChar(0x1D) + u'Ì');
    // Entries that all point at one long field cannot blow the string up.
    QList<q9::pruebas::marc::Campo> campos(800, {"500", "y"});
    // 9990 bytes plus the field terminator make 9991, which still fits the directory's four length
    // digits. The loop below writes that length and start 00000 into the other 799 entries.
    campos[0].datos = QByteArray(9990, 'x');
    QByteArray repetido = RegistroISO("nam  ", campos);
    for (int i = 1; i < 800; ++i)
        repetido.replace(24 + 12 * i + 3, 9, "999100000");
    // Copied out for every entry, the long field would give about 8 million characters (800 x
    // 9990). The limit grows with the record's size instead.
    EXPECT_LE(CadenaVistaZ(repetido).size(), 2 * repetido.size() + 64 + 10000);
}

// The octets are a big-endian two's complement number: 01F4 is 256 + 244 = 500 and FF is -1. No
// octets give 0, and so do the five octets of the last case.
TEST(Z3950Vista, EnteroBER)
{
    const struct {
        QByteArray hex;
        qint64 valor;
    } casos[] = {{"01F4", 500}, {"00", 0}, {"", 0}, {"FF", -1}, {"7FFFFFFF", 2147483647}, {"0100000000", 0}};
    for (const auto &c : casos)
        EXPECT_EQ(LeeEnteroBER(QByteArray::fromHex(c.hex)), c.valor) << c.hex.constData();
}

TEST(Z3950Consulta, ExpresionEscrita)
{
    const struct {
        QString escrita, consulta;
    } casos[] = {
        {"Cien años de soledad", "CIEN*AÑOS*DE*SOLEDAD"},
        {"Historia de México, tomo 2", "HISTORIA*DE*MEXICO*TOMO*2"},
        {"A , B", "A**B"},
        {"Pingüino", "PING*INO"},
        {"Àrbol ÉPICO ìsla òlmo Úlcera", "ARBOL*EPICO*ISLA*OLMO*ULCERA"},
        {"¡¿?!", ""},
    };
    // Ñ survives the folding, while ü counts as a separator and splits "Pingüino". Separators are
    // not fully merged: the three in " , " leave two operators, the two in ", " leave one.
    for (const auto &c : casos)
        EXPECT_EQ(DepuraConsultaZ(MayusculasSinAcentosZ(c.escrita), QStringLiteral("*")), c.consulta) << c.escrita.toStdString();
    EXPECT_EQ(MayusculasSinAcentosZ(QStringLiteral("straße ñ ü")), QStringLiteral("STRAßE Ñ Ü"));
}

TEST(Z3950Consulta, ReemplazaTodo)
{
    QString t = QStringLiteral("aaaa");
    // Inserted text is not searched again, otherwise replacing "a" by "aa" would never end. The
    // result is both returned and left in the argument.
    EXPECT_EQ(ReemplazaTodoZ(t, QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaaaa"));
    EXPECT_EQ(t, QStringLiteral("aaaaaaaa"));
    QString blancos = QString(5, u' ');
    // One pass: five blanks hold two pairs, which become two blanks, and the odd one stays, giving
    // three.
    EXPECT_EQ(ReemplazaTodoZ(blancos, QStringLiteral("  "), QStringLiteral(" ")), QString(3, u' '));
    QString igual = QStringLiteral("abc");
    EXPECT_EQ(ReemplazaTodoZ(igual, QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

// The tags come as a run of three-digit codes tried in order, so "240245" prefers 240 and falls
// back to 245 when 240 is absent. Indicators, a "^a" code and the leading article of "La casa
// verde" are left out of the result; no matching tag gives an empty text.
TEST(Z3950Consulta, PrimerContenidoTags)
{
    const QString ambos = QStringLiteral("¦001123¦240Uniforme¦245Titulo : sub¦650A-BÌ");
    const struct {
        QString tags, vista, texto;
    } casos[] = {
        {"240245", "¦001123¦245Titulo : sub¦650A-BÌ", "Titulo : sub"},
        {"240245", ambos, "Uniforme"},
        {"245240", ambos, "Titulo : sub"},
        {"650", ambos, "A-B"},
        {"245", "¦245La casa verdeÌ", "casa verde"},
        {"245", "¦24510^aTituloÌ", "Titulo"},
        {"008", "¦008nam a  910710c1991Ì", "nam a  910710c1991"},
        {"100110111700130240", ambos, "Uniforme"},
        {"100", ambos, ""},
        // The end mark is the string's last character: an "Ì" before a field is data.
        {"245", "¦245Sin finalÌ¦300", "Sin finalÌ"},
        {"245", "¦245COSÌ FAN TUTTEÌ", "COSÌ FAN TUTTE"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PrimerContenidoTags(c.tags, c.vista), c.texto) << c.tags.toStdString() << " " << c.vista.toStdString();
}

}  // namespace
