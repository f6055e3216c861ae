/*
 * Builds the SQL text of word searches and runs none of it. Typed text is normalised by
 * QuitaAcentos and split into words; each word becomes one sub-query, and INTERSECT joins them, so
 * a record must match every word. formaSQLcondicionCampo writes one comparison,
 * formaSQLcondicionPalabra joins several with OR, and the two search builders wrap the conditions
 * in SELECTs over the same summary columns. formaSQLbuscarPalabras stores its words in the shared
 * PalabrasBuscadas list before it checks their number, so a refused text leaves its words there
 * too.
 */
#include "index/consultas_palabras.h"

#include "core/dialogos.h"
#include "core/literales.h"
#include "index/sesion_indice.h"

#include <QRegularExpression>

namespace q9::indice {

namespace {

// INTERSECT compares whole rows, so each sub-query must select these columns in this order. The
// outer SELECT in formaSQLbuscarPalabras repeats the list without the prefix and has to change
// with it.
const QString Columnas = QStringLiteral(
    "f.idficha,f.ficha_no,f.titulo,f.autor,f.editorial,f.isbn,f.clasificacion,f.fecha1,f.fecha2,f.idtipomaterial,"
    "f.lugarpub,f.idbiblioteca");

// Three or more blanks in a row leave two after the folding: the empty word between them
// would give a sub-query without a condition, so it is dropped.
QStringList partirPalabras(const QString &normalizado)
{
    const QStringList palabras = normalizado.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return palabras.isEmpty() ? QStringList{normalizado} : palabras;
}

bool demasiadas(const QStringList &palabras)
{
    // The number of INTERSECTs is what is limited: six words give 5 and pass, seven give 6 and
    // bring up the box.
    if (palabras.size() - 1 <= 5)
        return false;
    core::dialogos().Mensaje(
        QStringLiteral("Se recomienda emplear menos terminos de busqueda\r\npara agilizar la operacion"),
        core::Botones::Aceptar, core::Icono::Exclamacion, QStringLiteral("Muchos terminos en la busqueda"));
    return true;
}

// A whole number that fits the integer columns it is compared with.
bool numeroEntero(const QString &w, qint64 &valor)
{
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. The narrower
    // integer range is checked by the caller.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!re.match(w).hasMatch())
        return false;
    valor = w.toLongLong();
    return true;
}

}  // namespace

QString TextoPatronLike(const QString &texto)
{
    QString t = texto;
    t.remove(QChar(0));  // the server takes no NUL in a text
    // Backslashes go first, because the next two replacements add backslashes that a later pass
    // would double again. For LIKE, 50% becomes 50\%.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return core::EscaparTextoSQL(t, false);
}

QString LexemaTexto(const QString &palabra)
{
    // These quotes belong to the text-search syntax, not to an SQL literal: O'Brien becomes
    // 'O''Brien', which still has to reach the server as a value.
    QString t = palabra;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString QuitaAcentos(QString &texto, bool mayusculas)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        texto = t;
        return {};
    }
    // Composed form on both sides of the folding, as the index stores its words: upper-casing
    // can decompose (İ lower-cased and back gives I and a combining dot).
    t = t.normalized(QString::NormalizationForm_C);
    t.replace(QLatin1String("  "), QLatin1String(" "));
    // The two strings are read position by position and must keep the same length and order. Each
    // entry is one composed character, hence the normalisation above; letters not listed, such as
    // Ñ, stay as they are.
    static const QString de = QStringLiteral("ÁÉÍÓÚÄËÏÖÜáéíóúäëïöü");
    static const QString a = QStringLiteral("AEIOUAEIOUaeiouaeiou");
    for (int k = 0; k < de.size(); ++k)
        t.replace(de[k], a[k]);
    texto = t;
    return mayusculas ? t.toUpper().normalized(QString::NormalizationForm_C) : t;
}

QString formaSQLcondicionCampo(const QString &columna, const QString &palabra, const QString &operador,
                               const QString &plantilla, bool numerico)
{
    // The column, the operator and the template go into the SQL as given, so they must be fixed
    // text of the program; the word alone may be typed text. With column f.titulo, the
    // upper/sinacentos template and the word SOL, the result is
    // (upper(analisis.sinacentos(f.titulo)) LIKE '%SOL%').
    QString valor;
    if (operador == QLatin1String("LIKE")) {
        valor = QStringLiteral("'%") + TextoPatronLike(palabra) + QStringLiteral("%'");
    } else if (!numerico) {
        valor = core::FormatoSQL(palabra, 2);
    } else {
        // A word that is no number gives an empty condition, which the caller leaves out. +12 is
        // compared as '12', while 0, -5 and 2147483648 become '-1'.
        qint64 n = 0;
        if (!numeroEntero(palabra, n))
            return {};
        // A number beyond the integer range names no record.
        valor = n > 0 && n <= 2147483647 ? QLatin1Char('\'') + QString::number(n) + QLatin1Char('\'')
                                         : QStringLiteral("'-1'");
    }
    const QString expresion =
        plantilla.isEmpty() ? columna : QString(plantilla).replace(QLatin1String("#####"), columna);
    return QStringLiteral(" (") + expresion + QLatin1Char(' ') + operador + QLatin1Char(' ') + valor
           + QStringLiteral(") ");
}

QString formaSQLcondicionPalabra(QString &palabra)
{
    // The word must arrive in capitals and without accents: the text columns are folded that way
    // in the SQL, and LIKE distinguishes case.
    palabra = palabra.trimmed();
    if (palabra.isEmpty())
        return QStringLiteral(" ");
    const QString sinAcentos = QStringLiteral("upper(analisis.sinacentos(#####))");
    const QString numero = formaSQLcondicionCampo(QStringLiteral("f.ficha_no"), palabra, QStringLiteral("="), {}, true);
    const QString titulo =
        formaSQLcondicionCampo(QStringLiteral("f.titulo"), palabra, QStringLiteral("LIKE"), sinAcentos, false);
    const QString autor =
        formaSQLcondicionCampo(QStringLiteral("f.autor"), palabra, QStringLiteral("LIKE"), sinAcentos, false);
    const QString clasif =
        formaSQLcondicionCampo(QStringLiteral("f.clasificacion"), palabra, QStringLiteral("LIKE"), sinAcentos, false);
    // Hyphens and blanks are taken out of the stored ISBN, so the word 9780 finds 978-0.
    const QString isbn = formaSQLcondicionCampo(QStringLiteral("f.isbn"), palabra, QStringLiteral("LIKE"),
                                                QStringLiteral("replace(replace(#####,'-',''),' ','')"), false);
    const QString editorial =
        formaSQLcondicionCampo(QStringLiteral("f.editorial"), palabra, QStringLiteral("LIKE"), sinAcentos, false);
    qint64 n = 0;
    QString anio;
    // Only 1 to 9999 is tried as a year: 1998 is also compared with f.fecha1, 12345 is not.
    if (numeroEntero(palabra, n) && n > 0 && n < 10000)
        anio = formaSQLcondicionCampo(QStringLiteral("f.fecha1"), palabra, QStringLiteral("="), {}, true);

    QString t;
    if (!numero.isEmpty())
        t += QLatin1Char(' ') + numero + QStringLiteral(" OR ");
    for (const QString *termino : {&titulo, &autor, &clasif, &isbn, &editorial})
        t += QLatin1Char(' ') + *termino + QStringLiteral(" OR ");
    // Every earlier term ends in OR, so something must close the list. Without a year the
    // publisher condition is repeated, which does not change the result.
    t += QLatin1Char(' ') + (anio.isEmpty() ? editorial : anio);
    return QStringLiteral(" (f.ficha_no>0) AND ( ") + t + QStringLiteral(" ) ");
}

QString formaSQLbuscarPalabras(QString &desde, const QString &texto, long tipoMaterial)
{
    QString t = texto.trimmed();
    const QString normal = QuitaAcentos(t, true);
    PalabrasBuscadas() = partirPalabras(normal);
    QStringList &palabras = PalabrasBuscadas();
    if (demasiadas(palabras))
        return {};
    const QString m = tipoMaterial > 0 ? QStringLiteral(" (idtipomaterial=") + QString::number(tipoMaterial)
                                             + QStringLiteral(") AND ")
                                       : QString();
    QString cuerpo;
    for (int i = 0; i < palabras.size(); ++i) {
        // A copy, since formaSQLcondicionPalabra trims its argument in place and the shared list
        // must keep its words.
        QString w = palabras[i];
        cuerpo += QStringLiteral("SELECT ") + Columnas + QStringLiteral(" FROM analisis.fichas f WHERE ") + m
                  + formaSQLcondicionPalabra(w) + (i == palabras.size() - 1 ? QString() : QStringLiteral(" INTERSECT "))
                  + QStringLiteral("\r\n");
    }
    // The caller gets the FROM part on its own as well, the same text the returned query ends
    // with. A text with too many words leaves `desde` untouched.
    desde = QStringLiteral(" FROM ( ") + cuerpo + QStringLiteral(") as Tablita ");
    return QStringLiteral("SELECT idficha,ficha_no,titulo,autor,editorial,isbn,clasificacion,fecha1,fecha2,"
                          "idtipomaterial,lugarpub,idbiblioteca ")
           + desde + QLatin1Char(' ');
}

QString formaSQLbuscarCrossref(const QString &texto, int tipoMaterial, QString &copia)
{
    QString t = texto.trimmed();
    const QStringList palabras = partirPalabras(QuitaAcentos(t, true));
    if (demasiadas(palabras)) {
        copia.clear();
        return {};
    }
    const QString m = tipoMaterial >= 1 ? QStringLiteral(" AND (idtipomaterial=") + QString::number(tipoMaterial)
                                              + QStringLiteral(") ")
                                        : QString();
    QString sql;
    for (int i = 0; i < palabras.size(); ++i) {
        const QString u = TextoPatronLike(palabras[i].toUpper());
        const QString l = TextoPatronLike(palabras[i].toLower());
        // Gives one column's two comparisons, with the word in capitals and then in lower case.
        // `primeraUpper` decides whether the first pattern goes through upper(), and `cola`
        // carries the OR that leads to the next column.
        auto linea = [&](const QString &col, bool primeraUpper, const QString &cola) {
            const QString izq = QStringLiteral("(upper(analisis.sinacentos(") + col + QStringLiteral(")) ILIKE ");
            return izq
                   + (primeraUpper ? QStringLiteral("upper(analisis.sinacentos('%") + u + QStringLiteral("%')))")
                                   : QStringLiteral("analisis.sinacentos('%") + u + QStringLiteral("%'))"))
                   + QStringLiteral(" OR ") + izq + QStringLiteral("upper(analisis.sinacentos('%") + l
                   + QStringLiteral("%'))) ") + cola + QStringLiteral("\r\n");
        };
        const QString e = linea(QStringLiteral("contenido"), true, QStringLiteral("OR "))
                          + linea(QStringLiteral("sub1"), false, QStringLiteral(" OR "))
                          + linea(QStringLiteral("sub2"), false, QStringLiteral("OR "))
                          + linea(QStringLiteral("sub3"), false, QStringLiteral("OR "))
                          + linea(QStringLiteral("sub4"), false, QStringLiteral(" "));
        // DISTINCT ON leaves one row per record however many headings match. As the rows hold
        // record columns only, two words may match in different headings of the same record.
        sql += QStringLiteral(" SELECT  DISTINCT ON (f.idficha) ") + Columnas + QStringLiteral(" \r\n")
               + QStringLiteral(" FROM (analisis.fichas f \r\n") + QStringLiteral("INNER JOIN analisis.crossref c \r\n")
               + QStringLiteral("ON (f.ficha_no>0) AND (f.idficha=c.idficha)  AND \r\n") + QStringLiteral("( \r\n") + e
               + QStringLiteral(") AND (c.numetiqueta BETWEEN 240 AND 699) \r\n") + m;
        // Closes the parenthesis opened after FROM, so the material filter is still part of the
        // join condition.
        sql += i < palabras.size() - 1 ? QStringLiteral(")\r\n INTERSECT \r\n") : QStringLiteral(" ) ");
    }
    copia = sql;
    return sql;
}

}  // namespace q9::indice
