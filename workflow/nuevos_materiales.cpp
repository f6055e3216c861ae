/*
 * Lists the copies waiting for an analyst and reads data back out of the list's own text.
 * ConsultaNuevosMateriales plants marks such as "&&", "[[" and "((" between the numbers of a row,
 * CargarNuevosMateriales joins each row into one line, and EjemplarDeLinea and the smaller readers
 * find the numbers again by those marks. The query and the Marca constants therefore have to
 * change together. The Titulo functions take an item or accession number and fetch its title
 * through PrimeraFila.
 */
#include "workflow/nuevos_materiales.h"

#include "core/conexion.h"
#include "core/listas.h"
#include "core/vb.h"

#include <limits>

namespace q9::workflow {

namespace {

// Spans two columns: the blank and asterisk that end c1 and the start of "Adquis", so it matches
// when the row is joined with one blank between them.
const QString MarcaAdquis = QStringLiteral(" * A");
const QString MarcaFlecha = QStringLiteral("- >");
const QString MarcaItem = QStringLiteral(" &&");
const QString MarcaOrigen = QStringLiteral("[[");
const QString MarcaBiblioteca = QStringLiteral("((");
const QString MarcaManual = QStringLiteral(" - ");

// Received, assigned to $1 and not yet in a record.
const QString Pendientes = QStringLiteral(" WHERE e.idanalistaasignado=$1 AND e.fecharecepciondpi IS NOT NULL "
                                          " AND e.fecharegistroenfichadpi IS NULL ");

// First row of a preview query.
bool PrimeraFila(const QString &sql, const QVariantList &params, DatosTitulo &datos, int columnas)
{
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, params, cuenta, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return false;
    datos.titulo = rs.Texto(0);
    datos.autor = rs.Texto(1);
    // A two-column query has no publisher to read, so the field is cleared rather than left from
    // an earlier title.
    datos.editorial = columnas > 2 ? rs.Texto(2) : QString();
    return true;
}

}  // namespace

// Joins three sources under the same six columns: donations ("D[["), purchases ("C[[") and copies
// with no acquisitions id ("M"). $1 appears in each branch through Pendientes, yet is bound once.
// c1 is text, so the order goes by characters: "10" comes before "9".
QString ConsultaNuevosMateriales(bool ascendente)
{
    return QStringLiteral("SELECT c1,source,c3,c4,c5,idescuela FROM ( ")
           + QStringLiteral("SELECT e.numadqui || '  *' as c1,'Adquis - - - >' as source,e.idejemplar || '   &&' as "
                            "c3, a.iditem || '   D[[' as c4,d.idbiblioteca || '   ((' as c5,NULL as idescuela FROM "
                            "analisis.ejemplaresdetallesdpi e  ")
           + QStringLiteral(" INNER JOIN adquis.ejemplaresdetalle a ON a.idejemplar=e.idejemplaradqui  INNER JOIN "
                            "adquis.donaciones d ON d.iddonacion=a.iddonacion ")
           + Pendientes + QStringLiteral(" UNION ")
           + QStringLiteral("SELECT e.numadqui || '  *','Adquis - - - >' as source, e.idejemplar || '   &&', "
                            "a.iditem || '   C[[',s.idbiblioteca || '   ((',s.idescuela FROM "
                            "analisis.ejemplaresdetallesdpi e ")
           + QStringLiteral(" INNER JOIN adquis.ejemplaresdetalle a ON a.idejemplar=e.idejemplaradqui  INNER JOIN "
                            "adquis.solicitudes s ON s.idsolicitud=a.idsolicitud ")
           + Pendientes + QStringLiteral(" UNION ")
           + QStringLiteral("SELECT e.numadqui || '   - - ', '- - - - - - - - - >' as source,e.idejemplar || ' ', "
                            "'   M' ,NULL as idbiblioteca,NULL as idescuela FROM analisis.ejemplaresdetallesdpi e ")
           + Pendientes + QStringLiteral(" AND e.idejemplaradqui IS NULL) as datos ")
           + (ascendente ? QStringLiteral(" ORDER BY c1 ASC") : QStringLiteral(" ORDER BY c1 DESC"));
}

bool CargarNuevosMateriales(const QString &login, bool ascendente, QStringList &lineas, QString &error)
{
    lineas.clear();
    long cuenta = 0;
    error.clear();
    core::Recordset rs = core::ExecuteSQLrsParams(ConsultaNuevosMateriales(ascendente), {login}, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        lineas.append(core::TextoFilaLista(rs, true));
    rs.Close();
    return true;
}

// Skips blanks, then reads ASCII digits up to the first other character: "  345   D" gives 345.
// The limit is tested after each digit, so the 64-bit sum itself cannot overflow, and 2147483648
// gives 0 instead of a wrapped number.
qint32 NumeroInicial(const QString &texto)
{
    qint64 n = 0;
    int i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' '))
        ++i;
    for (; i < texto.size() && texto.at(i).isDigit() && texto.at(i).unicode() < 128; ++i) {
        n = n * 10 + (texto.at(i).unicode() - '0');
        if (n > std::numeric_limits<qint32>::max())
            return 0;
    }
    return static_cast<qint32>(n);
}

bool EsLineaAdquisiciones(const QString &linea) { return linea.contains(MarcaAdquis); }

qint32 ItemDeLinea(const QString &linea)
{
    const int b = linea.indexOf(MarcaItem);
    return b < 0 ? 0 : NumeroInicial(linea.mid(b + MarcaItem.size()));
}

QString NumAdquiDeLinea(const QString &linea)
{
    const int p = linea.indexOf(MarcaAdquis);
    return p < 0 ? QString() : linea.left(p).trimmed();
}

QString PrimeraPalabra(const QString &linea)
{
    const int blanco = linea.indexOf(QLatin1Char(' '));
    return (blanco < 0 ? linea : linea.left(blanco + 1)).trimmed();
}

// The added "*" makes this a prefix search: "12" finds a line that starts with "123" if it comes
// before "12" itself. An empty text matches the first line.
int LineaQueCoincide(const QStringList &lineas, const QString &texto)
{
    const QString patron = texto + QLatin1Char('*');
    for (int i = 0; i < lineas.size(); ++i)
        if (core::vb::Like(PrimeraPalabra(lineas.at(i)), patron))
            return i;
    return -1;
}

// Cuts the line at its marks. A line such as "5001  * Adquis - - - > 88   && 345   D[[ 12   (( "
// gives numadqui 5001, idejemplar 88, iditem 345, idbiblioteca 12, idescuela 0 and origen
// DONACION. An origen of ERROR means that a needed mark is absent or out of place and the
// remaining fields were not read.
records::EjemplarAsignado EjemplarDeLinea(const QString &linea)
{
    records::EjemplarAsignado e;
    const int p = linea.indexOf(MarcaAdquis);
    // Acquisitions lines also hold " - " in their arrow, so this test has to come before the one
    // for manual lines.
    if (p >= 0) {
        e.numadqui = linea.left(p).trimmed();
        const int a = linea.indexOf(MarcaFlecha);
        const int b = linea.indexOf(MarcaItem);
        // The arrow has to stand before the item mark, or the length b - a - 3 would be negative
        // and the slice would take the wrong text.
        if (a < 0 || b < 0 || a >= b) {
            e.origen = QStringLiteral("ERROR");
            return e;
        }
        e.idejemplar = NumeroInicial(linea.mid(a + 3, b - a - 3));
        e.iditem = NumeroInicial(linea.mid(b + 3));
        const int c = linea.indexOf(MarcaOrigen);
        const int d = linea.indexOf(MarcaBiblioteca);
        if (c >= 0 && d >= 0 && c < d) {
            e.idbiblioteca = NumeroInicial(linea.mid(c + 3, d - c - 3));
            e.idescuela = NumeroInicial(linea.mid(d + 3));
            const QChar letra = c > 0 ? linea.at(c - 1) : QChar();
            e.origen = letra == QLatin1Char('C')   ? QStringLiteral("COMPRA")
                       : letra == QLatin1Char('D') ? QStringLiteral("DONACION")
                                                   : QStringLiteral("ADQUIS");
        } else {
            e.origen = QStringLiteral("ADQUIS");
        }
        return e;
    }
    const int q = linea.indexOf(MarcaManual);
    if (q < 0) {
        e.origen = QStringLiteral("ERROR");
        return e;
    }
    e.numadqui = linea.left(q).trimmed();
    const int r = linea.indexOf(MarcaFlecha);
    if (r < 0) {
        e.origen = QStringLiteral("ERROR");
        return e;
    }
    e.idejemplar = NumeroInicial(linea.mid(r + 3));
    // A manual line carries no item number, so a fixed 1 takes its place.
    e.iditem = 1;
    e.origen = QStringLiteral("SIN_ADQUIS");
    return e;
}

bool TituloDeItem(qint32 iditem, DatosTitulo &datos)
{
    return PrimeraFila(QStringLiteral("SELECT titulo,autor,editorial FROM adquis.listadotitulos WHERE iditem=$1 UNION "
                                      "SELECT titulo,autor,editorial FROM adquis.listadotitulosdonaciones  WHERE "
                                      "iditem=$1"),
                       {iditem}, datos, 3);
}

// t holds the complementary material's title and d the item's. The full join on true keeps
// whichever side has rows, and COALESCE prefers t: a copy with no complementary material gives a
// null t.titulo and shows d.titulo. Author and publisher come from d in both cases.
bool TituloDeEjemplar(qint32 iditem, const QString &numadqui, DatosTitulo &datos)
{
    const QString &crlf = core::vb::CRLF;
    const QString sql =
        QStringLiteral("SELECT COALESCE(t.titulo, d.titulo) AS titulo, autor, editorial FROM (") + crlf
        + QStringLiteral("SELECT titulo,autor,editorial FROM adquis.listadotitulos WHERE iditem=$1 UNION ") + crlf
        + QStringLiteral("SELECT titulo,autor,editorial FROM adquis.listadotitulosdonaciones WHERE iditem=$1) d") + crlf
        + QStringLiteral("FULL OUTER JOIN (") + crlf
        + QStringLiteral("SELECT mc.titulo FROM (SELECT iditem, idmatcomp FROM adquis.ejemplaresdetalle det WHERE "
                         "numadqui = $2) ej")
        + crlf + QStringLiteral("LEFT JOIN adquis.materialcomplementario mc ON mc.idmatcomp = ej.idmatcomp) As t ON true");
    return PrimeraFila(sql, {iditem, numadqui}, datos, 3);
}

bool TituloBibliotecaDigital(const QString &numadqui, DatosTitulo &datos)
{
    QString numero = numadqui;
    numero.remove(QLatin1Char('E'));
    // Eighteen digits fit in 64 bits, whose largest value has nineteen, so toLongLong cannot
    // overflow below. "E123" is looked up as 123.
    if (numero.isEmpty() || numero.size() > 18)
        return false;
    for (const QChar ch : numero)
        if (!ch.isDigit() || ch.unicode() >= 128)
            return false;
    // Title and author are the second and third "/" parts of isbn; the 2 tells PrimeraFila that
    // there is no publisher column.
    return PrimeraFila(QStringLiteral("SELECT split_part(isbn, '/', 2) as titulo, split_part(isbn, '/', 3) as autor "
                                      "FROM  analisis.elibrary_manifestations WHERE no_adqui = $1"),
                       {numero.toLongLong()}, datos, 2);
}

}  // namespace q9::workflow
