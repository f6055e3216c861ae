/*
 * Finds free record numbers and judges a number typed by the user. SentenciaFichasDisponibles
 * builds the query text and FichasDisponibles runs it. For a typed number, NumeroFichaOcupado asks
 * the database whether it is held, and EstadoNumero combines that answer with the check on the
 * text. The list and the occupancy query must use the same scope, or a number offered as free
 * would be reported as held.
 */
#include "editor/numero_ficha.h"

#include "core/conexion.h"
#include "core/vb.h"

#include <QRegularExpression>

namespace q9::editor {

QString SentenciaFichasDisponibles(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, int modo)
{
    // The free numbers run from 1 to the highest number in use plus one. They are read
    // as the gaps between the numbers held, walking the library's numbers in order (up
    // for the first ones, down for the last ones), so a list of 100 stops at its 100th.
    using q9::core::vb::CRLF;
    // `base` sets the upper end and `ocupados` decides what counts as held. Per library they
    // differ: with 5 the last held number and an A record on 8, the free numbers after 5 run from
    // 6 to 9.
    const QString base = porBiblioteca ? QStringLiteral("idbiblioteca = ph_bib")
                                       : QStringLiteral("idtipomaterial = ph_tpm AND idbiblioteca = ph_bib");
    const QString ocupados = porBiblioteca ? QStringLiteral("idbiblioteca = ph_bib AND tipoficha NOT IN ('A', 'R')")
                                           : QStringLiteral("idtipomaterial = ph_tpm AND idbiblioteca = ph_bib");
    QString s;
    if (modo == 1) {
        // With 1, 2 and 5 held, `tope` is 7: row 5 gives 6, row 2 gives 4 and 3, and row 1 gives
        // an empty gap that the outer WHERE drops. The second SELECT adds the numbers below the
        // lowest one held, here none.
        s = QStringLiteral("SELECT generate_series(h.hasta, h.desde, -1) AS disponible FROM ") + CRLF
            + QStringLiteral(
                "(SELECT ficha_no + 1 AS desde, lag(ficha_no, 1, t.tope) OVER (ORDER BY ficha_no DESC) - 1 "
                "AS hasta FROM analisis.fichas, (SELECT MAX(ficha_no) + 2 AS tope FROM analisis.fichas "
                "WHERE ")
            + base + QStringLiteral(") t") + CRLF + QStringLiteral("WHERE ") + ocupados
            + QStringLiteral(" AND ficha_no >= 1) h WHERE h.hasta >= h.desde") + CRLF
            + QStringLiteral(
                "UNION ALL SELECT generate_series(COALESCE((SELECT MIN(ficha_no) FROM analisis.fichas WHERE ")
            + ocupados + QStringLiteral(" AND ficha_no >= 1), (SELECT MAX(ficha_no) + 2 FROM analisis.fichas WHERE ")
            + base + QStringLiteral(")) - 1, 1, -1)");
    } else {
        // With 1, 2 and 5 held, only row 5 has a gap before it, 3 to 4, and the second SELECT adds
        // 6. A number held twice gives `hasta` below `desde`, so it adds nothing.
        s = QStringLiteral("SELECT generate_series(h.desde, h.hasta) AS disponible FROM ") + CRLF
            + QStringLiteral("(SELECT lag(ficha_no, 1, 0) OVER (ORDER BY ficha_no) + 1 AS desde, ficha_no - 1 AS hasta "
                             "FROM analisis.fichas")
            + CRLF + QStringLiteral("WHERE ") + ocupados
            + QStringLiteral(" AND ficha_no >= 1) h WHERE h.hasta >= h.desde") + CRLF
            + QStringLiteral(
                "UNION ALL SELECT generate_series(COALESCE((SELECT MAX(ficha_no) FROM analisis.fichas WHERE ")
            + ocupados
            + QStringLiteral(" AND ficha_no >= 1), 0) + 1, (SELECT MAX(ficha_no) + 1 FROM analisis.fichas "
                             "WHERE ")
            + base + QStringLiteral("))");
    }
    // Both values are item data of the dialog's lists: numbers, never typed text.
    s.replace(QStringLiteral("ph_tpm"), QString::number(idtipomaterial));
    s.replace(QStringLiteral("ph_bib"), QString::number(idbiblioteca));
    // The limit covers both halves of the UNION; any other modo lists them in full.
    if (modo == 0 || modo == 1)
        s += QStringLiteral(" LIMIT 100");
    return s;
}

bool FichasDisponibles(const QString &sentencia, QStringList &numeros)
{
    numeros.clear();
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sentencia, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        numeros << rs.Texto(QStringLiteral("disponible"));
    return true;
}

bool NumeroFichaValido(const QString &texto, qint32 &numero)
{
    // Accepts " +12 " and refuses "-5", "1.5" and blank text before any conversion.
    static const QRegularExpression entero(QStringLiteral("^\\s*\\+?\\d+\\s*$"));
    if (!entero.match(texto).hasMatch())
        return false;
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    // `ok` is false when the digits overflow 64 bits; the range test then makes the narrowing to
    // qint32 lossless.
    if (!ok || n < 1 || n >= 2147483647)
        return false;
    numero = qint32(n);
    return true;
}

bool NumeroFichaOcupado(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, qint32 numero, bool &ocupado,
                        QString &error)
{
    // Stays false when the query fails, so the return value must be checked before this one is
    // used.
    ocupado = false;
    const QString sql =
        porBiblioteca ? QStringLiteral("SELECT f.ficha_no,f.idficha FROM analisis.fichas f WHERE f.ficha_no=$1 AND "
                                       "f.idbiblioteca=$2 AND f.tipoficha NOT IN ('A', 'R') ORDER BY 1 ASC LIMIT 5")
                      : QStringLiteral("SELECT f.ficha_no,f.idficha FROM analisis.fichas f WHERE f.ficha_no=$1 AND "
                                       "f.idbiblioteca=$2 AND f.idtipomaterial=$3 ORDER BY 1 ASC LIMIT 5");
    QVariantList params{numero, idbiblioteca};
    // $3 exists only in the per-type statement, so its value is bound only there.
    if (!porBiblioteca)
        params << idtipomaterial;
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, params, cuenta, error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    ocupado = !rs.Eof();
    return true;
}

EstadoNumeroFicha EstadoNumero(const QString &texto, bool ocupado, qint32 &elNumFicha)
{
    // Only truly empty text is Vacio; blanks alone are Invalido. `elNumFicha` is set only for a
    // valid number, held or not.
    if (texto.isEmpty())
        return EstadoNumeroFicha::Vacio;
    qint32 n = 0;
    if (!NumeroFichaValido(texto, n))
        return EstadoNumeroFicha::Invalido;
    elNumFicha = n;
    return ocupado ? EstadoNumeroFicha::Ocupado : EstadoNumeroFicha::Disponible;
}

}  // namespace q9::editor
