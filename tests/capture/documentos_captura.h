/// Capture-format documents for the worksheet tests.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

namespace q9::pruebas {

// One row for DocumentoCaptura(). The strings go into the XML unescaped, so a "&" or "<" in them
// must already be written as an entity.
struct EtiquetaDoc {
    QString numero;
    QString mensaje;
    QString lineas = QStringLiteral("1");
};

/// A document with the given rows, root and content size (as the format builder writes it).
inline QString DocumentoCaptura(const QVector<EtiquetaDoc> &etiquetas, const QString &raiz = QStringLiteral("marc"),
                                const QString &tamano = QStringLiteral("8.25"))
{
    // Both arguments are filled in one pass. Only the contenido style is given, with underline on.
    QString x = QStringLiteral(
                    "<?xml version='1.0'?>\r\n<%1>\r\n<aspecto><contenido><fuente>Verdana</fuente><tamano>%2</tamano>"
                    "<negrita v=\"0\"/><cursiva v=\"0\"/><subrayada v=\"1\"/><color>H80000008</color>"
                    "<cfondo>H80000005</cfondo></contenido></aspecto>\r\n<etiquetas>\r\n")
                    .arg(raiz, tamano);
    // %1 stands three times, so the help and the example carry the tag and a test can tell whose
    // they are.
    for (const EtiquetaDoc &e : etiquetas)
        x += QStringLiteral(
                 "<captura>\r\n <numero>%1</numero>\r\n <mensaje>%2</mensaje>\r\n <ayuda><b>%1</b> ayuda</ayuda>"
                 "\r\n <ejemplo>ej. <i>%1</i></ejemplo>\r\n <lineas>%3</lineas>\r\n</captura>\r\n")
                 .arg(e.numero, e.mensaje, e.lineas);
    return x + QStringLiteral("</etiquetas>\r\n</") + raiz + QStringLiteral(">\r\n");
}

/// Rows of tags "500" named "Nota n", `n` of them.
inline QVector<EtiquetaDoc> EtiquetasRepetidas(int n, const QString &numero = QStringLiteral("500"))
{
    // The tag repeats and only the caption differs, counting from zero: n = 3 gives "Nota 0" to
    // "Nota 2".
    QVector<EtiquetaDoc> r;
    for (int i = 0; i < n; ++i)
        r.append({numero, QStringLiteral("Nota %1").arg(i)});
    return r;
}

// QUIRVA_TESTDATA must be a string literal, because it is joined to the path at compile time.
inline QString RutaFormatoPrueba() { return QStringLiteral(QUIRVA_TESTDATA "/captura/formato.xml"); }

inline QString FormatoPrueba()
{
    QFile f(RutaFormatoPrueba());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

}  // namespace q9::pruebas
