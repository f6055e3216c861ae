/*
 * Rewrites the text of tags 300 and 260 when coded values or dates change, and reads the language
 * and country catalogues. Tag texts are split at their "^" subfield marks, the affected piece is
 * replaced, and the punctuation between pieces is put back. These functions return new text and
 * save nothing. The catalogue readers return false on a failed query.
 */
#include "editor/campos_fijos.h"

#include "core/conexion.h"
#include "search/textos_tarjeta.h"

namespace q9::editor {

namespace {

// Case is ignored, so "^B" is found as "^b"; -1 when the mark is absent.
int Buscar(const QString &texto, const char *codigo, int desde = 0)
{
    return texto.indexOf(QLatin1String(codigo), desde, Qt::CaseInsensitive);
}

// Takes off one final `c` at most, with the blanks around it: "120 p. ; " without ';' gives "120
// p.".
QString SinFinal(QString texto, QChar c)
{
    texto = texto.trimmed();
    if (texto.endsWith(c))
        texto.chop(1);
    return texto.trimmed();
}

bool Lista(const QString &sql, QStringList &items)
{
    items.clear();
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    // A catalogue without rows is a success with an empty list; false is kept for a failed query.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        items << ItemCodigo(rs.Texto(0), rs.Texto(1));
    return true;
}

bool Nombre(const QString &sql, const QString &clave, QString &nombre)
{
    nombre.clear();
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, {clave.trimmed()}, cuenta, error);
    // A key that is not in the catalogue also gives false, with `nombre` empty.
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return false;
    nombre = rs.Texto(0).trimmed();
    return true;
}

}  // namespace

// Cuts the tag into the part up to the end of ^a, the ^b part and the rest, then joins them again
// with the code at the head of ^b. With codigo "a", "^a120 p. ;^c23 cm" becomes "^a120 p. :^ba
// ;^c23 cm".
QString CodigoEnTag300(const QString &t, const QString &codigo)
{
    if (t.isEmpty())
        return QStringLiteral("^b") + codigo;
    QString a;
    const int posA = Buscar(t, "^a");
    if (posA >= 0) {
        const int fin = t.indexOf(QLatin1Char('^'), posA + 2);
        a = fin < 0 ? t : t.left(fin);
    }
    QString b, resto;
    const int posB = Buscar(t, "^b");
    if (posB >= 0) {
        const int fin = t.indexOf(QLatin1Char('^'), posB + 2);
        b = fin < 0 ? t.mid(posB) : t.mid(posB, fin - posB);
        resto = fin < 0 ? QString() : t.mid(fin);
    } else {
        resto = t.mid(a.size());
    }
    // The old separator goes because " :" or " ;" is added again when joining; keeping it would
    // double the punctuation.
    if (!a.isEmpty())
        a = SinFinal(SinFinal(a, QLatin1Char(':')), QLatin1Char(';'));
    search::QuitaTextosIlustracion(b);
    b.remove(QStringLiteral("^b"));
    b = SinFinal(b, QLatin1Char(';'));
    QString parteB;
    if (!b.isEmpty()) {
        if (b.startsWith(QLatin1Char(',')))
            b.remove(0, 1);
        parteB = codigo.isEmpty() ? QStringLiteral("^b") + b : QStringLiteral("^b") + codigo + QStringLiteral(", ") + b;
    } else if (!codigo.isEmpty()) {
        parteB = QStringLiteral("^b") + codigo;
    }
    QString r = a.trimmed();
    if (!parteB.isEmpty())
        r += r.isEmpty() ? parteB : QStringLiteral(" :") + parteB;
    if (!resto.isEmpty())
        r += QStringLiteral(" ;") + resto;
    return r;
}

// "1998" and "2001" give "^c1998, c2001"; a second date alone opens the subfield itself, "^c2001".
QString FechasTag260(const QString &fecha1, const QString &fecha2)
{
    QString f;
    if (!fecha1.isEmpty())
        f = QStringLiteral("^c") + fecha1;
    if (!fecha2.isEmpty())
        f += f.contains(QLatin1String("^c")) ? QStringLiteral(", c") + fecha2 : QStringLiteral("^c") + fecha2;
    return f;
}

QString ActualizaTag260(const QString &tag260, const QString &fecha1, const QString &fecha2, bool soloFechas,
                        const QString &lugar)
{
    const QString t = tag260.trimmed();
    const QString f = FechasTag260(fecha1, fecha2);
    const int posC = Buscar(t, "^c");
    if (soloFechas) {
        if (posC < 0) {
            QString v = t;
            if (!v.endsWith(QLatin1Char(',')))
                v += QLatin1Char(',');
            v.replace(QStringLiteral(",,"), QStringLiteral(","));
            return v + f;
        }
        // Only the text from ^c to the next mark is replaced: with 1998, "^aLima,^c1990^eX"
        // becomes "^aLima,^c1998^eX". Searching from posC + 2 skips the mark of ^c itself.
        const int sig = t.indexOf(QLatin1Char('^'), posC + 2);
        return t.left(posC) + f + (sig < 0 ? QString() : t.mid(sig));
    }
    QString p;
    const int posB = Buscar(t, "^b");
    // Of the old tag only the part from ^b up to ^c survives; place and dates come from the
    // arguments. "^aLima :^bNorte,^c1990" with lugar "Quito" and 1998 gives "^aQuito
    // :^bNorte,^c1998".
    if (posB >= 0) {
        p = t.mid(posB);
        const int c = Buscar(p, "^c");
        if (c > 0)
            p = p.left(c - 1);
        p = SinFinal(p, QLatin1Char(','));
    }
    const QString a = lugar.isEmpty() ? QString() : QStringLiteral("^a") + lugar;
    QString v = !a.isEmpty() && !p.isEmpty() ? a + QStringLiteral(" :") + p : a + p;
    // The comma is added only when something stands before the dates, so dates alone start
    // directly with ^c.
    if (!v.isEmpty() && !f.isEmpty())
        v += QLatin1Char(',') + f;
    else if (!f.isEmpty())
        v = f;
    return v;
}

QString ItemCodigo(const QString &clave, const QString &nombre)
{
    // Short keys are padded on the left so the list lines up: "5" gives "  5 - " and the name.
    // Longer keys are not cut.
    return clave.trimmed().rightJustified(3, QLatin1Char(' ')) + QStringLiteral(" - ") + nombre;
}

bool ListaIdiomas(QStringList &items)
{
    return Lista(QStringLiteral("SELECT clave,idioma FROM catalogos.idiomas ORDER BY idioma"), items);
}

bool ListaPaises(QStringList &items)
{
    return Lista(QStringLiteral("SELECT clave,pais FROM catalogos.paises ORDER BY pais"), items);
}

bool NombreIdioma(const QString &clave, QString &nombre)
{
    return Nombre(QStringLiteral("SELECT idioma FROM catalogos.idiomas WHERE clave=$1;"), clave, nombre);
}

bool NombrePais(const QString &clave, QString &nombre)
{
    return Nombre(QStringLiteral("SELECT pais FROM catalogos.paises WHERE clave=$1;"), clave, nombre);
}

}  // namespace q9::editor
