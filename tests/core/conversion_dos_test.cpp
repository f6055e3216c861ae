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
