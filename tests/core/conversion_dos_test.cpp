#include "core/codificacion.h"
#include "core/conversion_dos.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

using namespace q9::core;

namespace {

QString bytes(std::initializer_list<int> codigos)
{
    QByteArray b;
    for (int c : codigos)
        b.append(static_cast<char>(c));
    return DesdeWindows1252(b);
}

QString columna(bool dos)
{
    QString s;
    for (const LetraDOS &l : TablaLetrasDOS)
        s.append(CaracterWindows1252(dos ? l.dos : l.ansi));
    return s;
}

// Runs iconv over `entrada`; empty when it fails.
QByteArray iconv(const char *desde, const char *hacia, const QByteArray &entrada)
{
    QProcess p;
    p.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QString::fromLatin1(desde), QStringLiteral("-t"), QString::fromLatin1(hacia)});
    if (!p.waitForStarted())
        return {};
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

}  // namespace

TEST(ConversionDOS, LetrasQueCompartenByte)
{
    EXPECT_EQ(ConvertirDOSaANSI(bytes({133, 224, 130, 233})), bytes({224, 211, 233, 218}));
    EXPECT_EQ(ConvertirDOSaANSI(bytes({133, 224, 130, 233})), QString::fromUtf8("àÓéÚ"));
    EXPECT_EQ(ConvertirANSIaDOS(QString::fromUtf8("àÓé")), bytes({133, 224, 130}));
    EXPECT_EQ(ConvertirDOSaANSI(QString()), QString());
    EXPECT_EQ(ConvertirANSIaDOS(QString()), QString());
}

TEST(ConversionDOS, LasVeintitresLetrasVanYVuelven)
{
    const QString ansi = columna(false), dos = columna(true);
    EXPECT_EQ(ansi, QString::fromUtf8("áéíóúñÑüÜàèìòùÁÉÍÓÚÀÈÒÙ"));
    EXPECT_EQ(ConvertirANSIaDOS(ansi), dos);
    EXPECT_EQ(ConvertirDOSaANSI(dos), ansi);
    EXPECT_EQ(ConvertirDOSaANSI(ConvertirANSIaDOS(ansi)), ansi);
    EXPECT_EQ(ConvertirANSIaDOS(ConvertirDOSaANSI(dos)), dos);
    for (const LetraDOS &l : TablaLetrasDOS) {
        EXPECT_EQ(ByteDOSaANSI(l.dos), l.ansi);
        EXPECT_EQ(ByteANSIaDOS(l.ansi), l.dos);
    }
}

TEST(ConversionDOS, LoQueNoEstaEnLaTablaPasaIgual)
{
    // ç is 231 in Windows-1252 and 135 in code page 850; ï, ASCII and text outside both pass.
    const QString otros = QString::fromUtf8("ç ï Abc 123 ^a ¦Ì € 漢");
    EXPECT_EQ(ConvertirDOSaANSI(otros), otros);
    EXPECT_EQ(ConvertirANSIaDOS(otros), otros);
    EXPECT_EQ(ConvertirDOSaANSI(bytes({135})), bytes({135}));
    for (int b = 0; b < 128; ++b) {
        EXPECT_EQ(ByteDOSaANSI(static_cast<unsigned char>(b)), b);
        EXPECT_EQ(ByteANSIaDOS(static_cast<unsigned char>(b)), b);
    }
}

TEST(ConversionDOS, LaTablaCoincideConIconv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        GTEST_SKIP() << "iconv no está instalado";
    QByteArray dos, ansi;
    for (const LetraDOS &l : TablaLetrasDOS) {
        dos.append(static_cast<char>(l.dos));
        ansi.append(static_cast<char>(l.ansi));
    }
    EXPECT_EQ(iconv("CP850", "WINDOWS-1252", dos), ansi);
    EXPECT_EQ(iconv("WINDOWS-1252", "CP850", ansi), dos);
}

// Exchange files in code page 850: every character written reads back the same, and an
// outside reader of the code page (iconv) reads the same characters; the Spanish letters
// keep the bytes of the table; "¦" and the box-drawing signs whose bytes older files used
// for Windows-1252 characters are not written, and those bytes read as such characters.
TEST(ConversionDOS, ArchivoDOSLeeLoQueEscribe)
{
    QByteArray escritos;
    QString caracteres;
    for (int b = 0; b < 256; ++b) {
        const QChar c = CaracterArchivoDOS(static_cast<unsigned char>(b));
        const int byte = ByteArchivoDOS(c);
        if (byte < 0) {
            EXPECT_GE(b, 0x80) << b;
            continue;
        }
        EXPECT_EQ(CaracterArchivoDOS(static_cast<unsigned char>(byte)), c) << b;
        if (byte == b) {
            escritos.append(static_cast<char>(b));
            caracteres.append(c);
        }
    }
    // 128 ASCII, 128 of the code page less 21 box-drawing signs and "¦".
    EXPECT_EQ(escritos.size(), 128 + 128 - 22);
    for (const LetraDOS &l : TablaLetrasDOS)
        EXPECT_EQ(ByteArchivoDOS(CaracterWindows1252(l.ansi)), l.dos) << int(l.ansi);
    for (const char *s : {"─", "│", "╬", "█", "■", "¦", "€", "—", "…", "漢"})
        EXPECT_EQ(ByteArchivoDOS(QString::fromUtf8(s)[0]), -1) << s;
    // Bytes older exports never wrote (their letters went by the table) keep their signs.
    EXPECT_EQ(CaracterArchivoDOS(0xC0), QChar(u'└'));
    EXPECT_EQ(CaracterArchivoDOS(0xDA), QChar(u'┌'));
    const struct {
        int byte;
        const char *caracter;
    } leidos[] = {{0x87, "ç"}, {0xA6, "ª"}, {0xAD, "¡"}, {0xA8, "¿"}, {0x9C, "£"}, {0xE1, "ß"}, {0xFD, "²"},
                  {0xB2, "²"}, {0xB3, "³"}, {0xBA, "º"}, {0xBF, "¿"}, {0xDF, "ß"}, {0xDD, "Ý"}, {0xC4, "Ä"}};
    for (const auto &l : leidos)
        EXPECT_EQ(CaracterArchivoDOS(static_cast<unsigned char>(l.byte)), QString::fromUtf8(l.caracter)[0]) << l.byte;
    if (QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        GTEST_SKIP() << "iconv no está instalado";
    EXPECT_EQ(QString::fromUtf8(iconv("CP850", "UTF-8", escritos)), caracteres);
}
