// Titles in Chinese, Japanese and Korean show in the windows' faces: every character is
// drawn with a real glyph (never the empty box of a missing one), and the face that draws
// them comes from a package the dependency list installs.
#include "support/herramientas_prueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace {

// The packages scripts/dependencias.sh installs.
QStringList PaquetesDeLaLista()
{
    QFile f(QStringLiteral(QUIRVA_RAIZ "/scripts/dependencias.sh"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The lines from "paquetes=(" to the ")" that closes it, comments left out.
    QStringList r;
    bool dentro = false;
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString codigo = linea.section(QLatin1Char('#'), 0, 0).trimmed();
        if (!dentro) {
            dentro = codigo == QLatin1String("paquetes=(");
            continue;
        }
        if (codigo == QLatin1String(")"))
            return r;
        r << codigo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

// The Debian package that holds the face `familia`, through fontconfig and dpkg.
QString PaqueteDeLaFamilia(const QString &familia, QString &error)
{
    QString escapada;
    for (const QChar c : familia) {
        if (QStringLiteral("\\,:=-").contains(c))
            escapada += QLatin1Char('\\');
        escapada += c;
    }
    QByteArray archivos;
    int codigo = -1;
    if (!q9::pruebas::Herramienta(QStringLiteral("fc-list"),
                                  {QStringLiteral(":family=") + escapada, QStringLiteral("file")}, archivos, codigo)
        || codigo != 0) {
        error = QStringLiteral("fc-list no respondió");
        return {};
    }
    const QString archivo =
        QString::fromUtf8(archivos).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 0, 0);
    if (archivo.isEmpty()) {
        error = QStringLiteral("fc-list no conoce la familia ") + familia;
        return {};
    }
    QByteArray salida;
    if (!q9::pruebas::Herramienta(QStringLiteral("dpkg"), {QStringLiteral("-S"), archivo}, salida, codigo)
        || codigo != 0) {
        error = QStringLiteral("ningún paquete instaló ") + archivo;
        return {};
    }
    return QString::fromUtf8(salida).section(QLatin1Char(':'), 0, 0).trimmed();
}

}  // namespace

TEST(Escrituras, TitulosChinosJaponesesYCoreanosSeDibujan)
{
    const QStringList titulos = {QStringLiteral("图书馆编目导论"), QStringLiteral("圖書館學概論"),
                                 QStringLiteral("図書館情報学入門"), QStringLiteral("としょかんのほん カタログ"),
                                 QStringLiteral("도서관 목록법")};
    const QStringList paquetes = PaquetesDeLaLista();
    ASSERT_FALSE(paquetes.isEmpty()) << "scripts/dependencias.sh sin lista de paquetes";
    // The faces of the windows, the editor's and the viewer's, and the application's own.
    QList<QFont> fuentes = {QFont()};
    for (const char *familia : {"Tahoma", "Verdana", "MS Sans Serif", "Arial", "Times New Roman", "Courier New"})
        fuentes << QFont(QString::fromLatin1(familia), 9);
    QSet<QString> familiasCjk;
    QStringList sinGlifo;  // "face: title" for each title drawn with a missing glyph
    for (const QFont &fuente : fuentes)
        for (const QString &titulo : titulos) {
            QTextLayout l(titulo, fuente);
            l.beginLayout();
            l.createLine();
            l.endLayout();
            // Character by character: the blank may come from any face.
            bool falta = false;
            for (int i = 0; i < titulo.size(); ++i) {
                if (titulo.at(i).isSpace())
                    continue;
                const QList<QGlyphRun> corridas = l.glyphRuns(i, 1);
                falta = falta || corridas.isEmpty();
                for (const QGlyphRun &g : corridas) {
                    falta = falta || g.glyphIndexes().isEmpty() || g.glyphIndexes().contains(0u);
                    familiasCjk << g.rawFont().familyName();
                }
            }
            if (falta)
                sinGlifo << fuente.family() + QStringLiteral(": ") + titulo;
        }
    EXPECT_TRUE(sinGlifo.isEmpty()) << "sin glifos:\n" << qPrintable(sinGlifo.join(QLatin1Char('\n')));
    // Every face that drew them comes from a package the list installs.
    for (const QString &familia : familiasCjk) {
        QString error;
        const QString paquete = PaqueteDeLaFamilia(familia, error);
        ASSERT_FALSE(paquete.isEmpty()) << qPrintable(error);
        EXPECT_TRUE(paquetes.contains(paquete))
            << qPrintable(familia + QStringLiteral(" viene de ") + paquete
                          + QStringLiteral(", que scripts/dependencias.sh no instala"));
    }
}
