// Titles in Chinese, Japanese and Korean show in the windows' faces: every character is
// drawn with a real glyph (never the empty box of a missing one), and a package the
// dependency list installs gives a face that holds them all.
#include "support/herramientas_prueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QGlyphRun>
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

// The font files fontconfig knows that hold every one of `caracteres`.
QStringList CarasQueCubren(const QSet<char32_t> &caracteres, QString &error)
{
    QStringList codigos;
    for (const char32_t c : caracteres)
        codigos << QString::number(quint32(c), 16);
    codigos.sort();
    QByteArray salida;
    int codigo = -1;
    if (!q9::pruebas::Herramienta(
            QStringLiteral("fc-list"),
            {QStringLiteral(":charset=") + codigos.join(QLatin1Char(' ')), QStringLiteral("file")}, salida, codigo)
        || codigo != 0) {
        error = QStringLiteral("fc-list no respondió");
        return {};
    }
    QStringList archivos;
    for (const QString &linea : QString::fromUtf8(salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString archivo = linea.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!archivo.isEmpty() && !archivos.contains(archivo))
            archivos << archivo;
    }
    archivos.sort();
    return archivos;
}

// The Debian packages that installed `archivo`, through dpkg (none for a file no package
// installed).
QStringList PaquetesDelArchivo(const QString &archivo)
{
    QByteArray salida;
    int codigo = -1;
    if (!q9::pruebas::Herramienta(QStringLiteral("dpkg"), {QStringLiteral("-S"), archivo}, salida, codigo)
        || codigo != 0)
        return {};
    // "paquete[:arquitectura][, otro…]: ruta" for the file itself.
    QStringList paquetes;
    for (const QString &linea : QString::fromUtf8(salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype corte = linea.lastIndexOf(QStringLiteral(": "));
        if (corte < 0 || linea.mid(corte + 2).trimmed() != archivo)
            continue;
        for (const QString &p : linea.left(corte).split(QLatin1Char(','), Qt::SkipEmptyParts))
            paquetes << p.trimmed().section(QLatin1Char(':'), 0, 0);
    }
    return paquetes;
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
    QSet<char32_t> caracteres;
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
                caracteres << char32_t(titulo.at(i).unicode());
                const QList<QGlyphRun> corridas = l.glyphRuns(i, 1);
                falta = falta || corridas.isEmpty();
                for (const QGlyphRun &g : corridas)
                    falta = falta || g.glyphIndexes().isEmpty() || g.glyphIndexes().contains(0u);
            }
            if (falta)
                sinGlifo << fuente.family() + QStringLiteral(": ") + titulo;
        }
    EXPECT_TRUE(sinGlifo.isEmpty()) << "sin glifos:\n" << qPrintable(sinGlifo.join(QLatin1Char('\n')));
    // A package the list installs gives a face that holds every character, whatever other
    // faces the machine has (and whichever of them fontconfig picks first).
    QString error;
    const QStringList caras = CarasQueCubren(caracteres, error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    QStringList cubren;  // "file (packages)" of each face that holds them
    bool deLaLista = false;
    for (const QString &cara : caras) {
        const QStringList deCara = PaquetesDelArchivo(cara);
        for (const QString &p : deCara)
            deLaLista = deLaLista || paquetes.contains(p);
        cubren << cara + QStringLiteral(" (")
                      + (deCara.isEmpty() ? QStringLiteral("ningún paquete") : deCara.join(QStringLiteral(", ")))
                      + QLatin1Char(')');
    }
    EXPECT_TRUE(deLaLista) << "ningún paquete de scripts/dependencias.sh da una cara con los caracteres chinos, "
                              "japoneses y coreanos de los títulos; los tienen: "
                           << qPrintable(cubren.isEmpty() ? QStringLiteral("ninguna cara instalada")
                                                          : cubren.join(QStringLiteral("; ")));
}
