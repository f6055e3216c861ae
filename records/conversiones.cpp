/*
 * Turns what the editor holds on screen into tables addressed as [column][row]. For the worksheet,
 * each tag's text is split into lines and paired with the lines of its reference text, which is
 * built here when it is blank. For the copies list, each item is converted column by column, and
 * the first bad value abandons the whole table. Both conversions report failure through the
 * message and an empty scalar result, so callers must look at the message before using the row
 * count.
 */
#include "records/conversiones.h"

#include "core/vb.h"
#include "records/autoridades.h"

#include <QHash>

namespace q9::records {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;

// Only spaces count as blank: an empty text passes, while one holding just a line break does not.
bool EnBlanco(const QString &t)
{
    for (QChar c : t)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// The code is the second character of a line that holds a caret, so "^bTexto" gives "b"; a line
// with no caret belongs to subfield "a".
QString CodigoLinea(const QString &linea)
{
    return linea.contains(QLatin1Char('^')) ? linea.mid(1, 1) : QStringLiteral("a");
}

// The reference text of a row built from its text: one contenido line per text line.
// The splits put their line breaks into `x` too.
QString ConstruyeReferencia(QString &x, qint32 tag)
{
    QString r;
    const QStringList lineas = x.split(CRLF);
    for (const QString &l : lineas) {
        const bool conCodigo = l.contains(QLatin1Char('^'));
        const QString codigo = conCodigo ? l.mid(1, 1) : QStringLiteral("a");
        QString valor = conCodigo ? l.mid(2) : l;
        QString previa, posterior;
        bool hayPrevia = false, hayPosterior = false;
        if (tag == 245 && codigo == QLatin1String("a")) {
            // A title such as "Obra / Autor" is cut after the slash: "Obra /" goes on to be linked
            // and "Autor" follows as plain text. A slash at the very end cuts nothing. The same
            // break goes into x, because the caller later pairs both texts line by line.
            const int barra = static_cast<int>(valor.indexOf(QLatin1Char('/')));
            if (barra >= 0 && barra < valor.size() - 1) {
                posterior = vb::Trim(valor.mid(barra + 1));
                hayPosterior = true;
                valor = valor.left(barra + 1);
                x.replace(QStringLiteral("/"), QStringLiteral("/") + CRLF);
            }
        }
        // Just these tags, and the title's subfield "a", have their text turned into a link; the
        // rest is copied as it is.
        bool enlazada = (tag == 245 && codigo == QLatin1String("a")) || (tag >= 100 && tag <= 111)
                        || (tag >= 400 && tag <= 498) || (tag >= 600 && tag <= 711);
        if (tag == 260) {
            // The position counts from 1, so the colon needs at least two characters before it and
            // something after it. In "Lima : Norte" it is 6: "Lima :" becomes the plain line and "
            // Norte" goes on to be linked.
            const int dosPuntos = static_cast<int>(valor.indexOf(QLatin1Char(':'))) + 1;
            if (dosPuntos >= 3 && dosPuntos < valor.size()) {
                previa = vb::Trim(valor.left(dosPuntos));
                hayPrevia = true;
                valor = valor.mid(dosPuntos);
                x.replace(QStringLiteral(":"), QStringLiteral(":") + CRLF);
            }
            // In tag 260 a subfield "a" with no such cut stays plain text; the other subfields are
            // linked.
            enlazada = codigo != QLatin1String("a") || hayPrevia;
        }
        if (!enlazada) {
            r += valor + CRLF;
            continue;
        }
        if (hayPrevia)
            r += previa + CRLF;
        // Fresh variables for each line, so nothing the call may change in them reaches the next
        // line or the tag tests above.
        qint32 numero = tag;
        QString sub = codigo;
        bool sinSeparar = false;
        r += GeneraContenidoRef(valor, numero, sub, sinSeparar) + CRLF;
        if (hayPosterior)
            r += posterior + CRLF;
    }
    return r;
}

// Each cause keeps the number its description goes with.
QString ErrorDe(const QString &descripcion, const char *funcion)
{
    // A description that is not in this table gets number 13.
    static const QHash<QString, qint64> numeros = {{QStringLiteral("Overflow"), 6},
                                                   {QStringLiteral("Subscript out of range"), 9},
                                                   {QStringLiteral("Type mismatch"), 13},
                                                   {QStringLiteral("Index out of bounds"), 35600},
                                                   {QStringLiteral("Multiple-step operation generated errors"),
                                                    -2147217887}};
    return QStringLiteral("Error: %1 - ").arg(numeros.value(descripcion, 13)) + descripcion + CRLF
           + QStringLiteral("[Source]: public function ") + QLatin1String(funcion);
}

}  // namespace

Arreglo2D PutTagMarcsFromCaptura(HojaCaptura &captura, QString &mensajeError, qint32 &numFilas)
{
    mensajeError.clear();
    QVector<QVector<QVariant>> filas;
    // The count serves as the last row index, hence the <= in the loop, and the cap of 199 limits
    // the walk to 200 rows.
    const int ultima = qMin<int>(captura.CountEtiquetas(), 199);
    for (qint16 fila = 0; fila <= ultima; ++fila) {
        const qint16 n = captura.NumEtiqueta(fila);
        // Tags are stored as three digits: 20 becomes "020".
        const QString T = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        // Every row of a repeated tag reads the first row with that tag.
        QString X = captura.ValorEtiquetaNum(n);
        QString R = captura.LeerTagContenidoRef(n);
        // Padding and cutting to exactly two characters makes I[0] and I[1] valid even when the
        // worksheet has no indicators.
        const QString I = captura.LeerTagIndicador(n, 0).leftJustified(2, QLatin1Char(' '), true);
        if (EnBlanco(X))
            continue;
        // Both indicators must be present to be used; "1 " still gives "#" and "#".
        QString ind1 = QStringLiteral("#"), ind2 = QStringLiteral("#");
        if (I[0] != QLatin1Char(' ') && I[1] != QLatin1Char(' ')) {
            ind1 = I.left(1);
            ind2 = I.mid(1, 1);
        }
        // This must come before X is split, since building the reference can add line breaks to X.
        if (EnBlanco(R))
            R = ConstruyeReferencia(X, n);
        // Drops the line break that closes the last line, which would otherwise add an empty line
        // to A. A reference text read from the worksheet loses its last two characters too, so it
        // has to end the same way.
        const QString Rp = R.left(qMax<int>(0, R.size() - 2));
        const QStringList B = X.split(CRLF);
        // With no reference left, the whole text goes into a single row, even if it has several
        // lines.
        if (Rp.isEmpty()) {
            filas.append({ind1, ind2, T, CodigoLinea(B.value(0)), X, QString(), -1, 1});
            continue;
        }
        const QStringList A = Rp.split(CRLF);
        // Each reference line needs a text line at the same index, because the loop below reads
        // B[i] for every line of A.
        if (A.size() > B.size()) {
            mensajeError = ErrorDe(QStringLiteral("Subscript out of range"), "PutTagMarcsFromCaptura");
            return Arreglo2D::Escalar(QString());
        }
        // The last column numbers the lines of a tag from 1, so a three-line text gives 1, 2 and
        // 3.
        for (int i = 0; i < A.size(); ++i)
            filas.append({ind1, ind2, T, CodigoLinea(B[i]), B[i], A[i], -1, i + 1});
    }
    numFilas = qint32(filas.size());
    Arreglo2D a = Arreglo2D::Tabla(8, numFilas);
    // Rows were gathered one by one because their number was not known; here they are turned to
    // the [column][row] layout.
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < 8; ++c)
            a[c][f] = filas[f][c];
    mensajeError.clear();
    return a;
}

Arreglo2D PutNumAdquisFromCaptura(const QVector<QStringList> &listaEjemplares, qint16 TipoMaterial,
                                  QString &mensajeError, qint16 &numFilas)
{
    mensajeError.clear();
    // Tested before the cast below, since a count of 32768 does not fit in a qint16.
    if (listaEjemplares.size() > 32767) {
        mensajeError = ErrorDe(QStringLiteral("Overflow"), "PutNumAdquisFromCaptura");
        return Arreglo2D::Escalar(QString());
    }
    numFilas = qint16(listaEjemplares.size());
    // An empty list returns the same empty scalar as a failure, but with the message left blank.
    if (numFilas <= 0)
        return Arreglo2D::Escalar(QString());
    const bool revista = TipoMaterial == 15;
    const int columnas = revista ? 17 : 14;
    Arreglo2D a = Arreglo2D::Tabla(columnas, numFilas);
    auto fallo = [&](const QString &descripcion) {
        mensajeError = ErrorDe(descripcion, "PutNumAdquisFromCaptura");
        return Arreglo2D::Escalar(QString());
    };
    for (int k = 0; k < listaEjemplares.size(); ++k) {
        const QStringList &item = listaEjemplares[k];
        // Every column read below must exist in the item, so a serial needs 17 entries and other
        // types 14.
        if (item.size() < columnas)
            return fallo(QStringLiteral("Index out of bounds"));
        // Decimals are cut off, not rounded.
        auto numero = [&](int c) { return QVariant(static_cast<qlonglong>(vb::Val(item[c]))); };
        // The length is measured after trimming; the caller must test ok at once, as the next call
        // overwrites it.
        auto texto = [&](int c, int largo, bool &ok) {
            const QString t = vb::Trim(item[c]);
            ok = t.size() <= largo;
            return t;
        };
        bool ok = true;
        a[0][k] = numero(0);
        a[1][k] = numero(1);
        a[2][k] = numero(2);
        a[3][k] = texto(3, 15, ok);
        if (!ok)
            return fallo(QStringLiteral("Multiple-step operation generated errors"));
        // A recognised date is rewritten in one fixed format; other text is kept as typed.
        a[4][k] = vb::IsDate(item[4]) ? QVariant(vb::CDate(item[4]).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")))
                                      : QVariant(item[4]);
        a[5][k] = numero(5);
        a[6][k] = numero(6);
        a[7][k] = numero(7);
        bool esNumero = false;
        // Stricter than the other numeric columns: a blank or a stray letter stops the conversion.
        const double accesible = vb::Trim(item[8]).toDouble(&esNumero);
        if (!esNumero)
            return fallo(QStringLiteral("Type mismatch"));
        a[8][k] = static_cast<qlonglong>(accesible);
        a[9][k] = texto(9, 15, ok);
        if (!ok)
            return fallo(QStringLiteral("Multiple-step operation generated errors"));
        if (revista) {
            for (int c = 10; c <= 13; ++c)
                a[c][k] = numero(c);
            // Accepts a number, where anything but 0 is true, or the words True and False in any
            // case. A blank is neither, so it fails.
            const QString b = vb::Trim(item[14]);
            bool n = false;
            const double v = b.toDouble(&n);
            if (n)
                a[14][k] = v != 0;
            else if (b.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                a[14][k] = true;
            else if (b.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                a[14][k] = false;
            else
                return fallo(QStringLiteral("Type mismatch"));
            a[15][k] = texto(15, 200, ok);
            if (!ok)
                return fallo(QStringLiteral("Multiple-step operation generated errors"));
            a[16][k] = numero(16);
        } else {
            for (int c = 10; c <= 13; ++c)
                a[c][k] = numero(c);
        }
    }
    return a;
}

}  // namespace q9::records
