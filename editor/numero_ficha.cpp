#include "editor/numero_ficha.h"

#include "core/conexion.h"

#include <QRegularExpression>

namespace q9::editor {

QString SentenciaFichasDisponibles(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, int modo)
{
    const QString CRLF = QStringLiteral("\r\n");
    QString s = QStringLiteral("SELECT disp.d AS disponible FROM ") + CRLF
                + QStringLiteral("(SELECT generate_series(1, (SELECT MAX(ficha_no) + 1 FROM analisis.fichas") + CRLF;
    if (porBiblioteca)
        s += QStringLiteral("WHERE idbiblioteca = ph_bib)) AS d) disp LEFT JOIN ") + CRLF
             + QStringLiteral("(SELECT ficha_no FROM analisis.fichas WHERE idbiblioteca = ph_bib AND tipoficha NOT IN "
                              "('A', 'R') ORDER BY 1)");
    else
        s += QStringLiteral("WHERE idtipomaterial = ph_tpm AND idbiblioteca = ph_bib)) AS d) disp LEFT JOIN ") + CRLF
             + QStringLiteral("(SELECT ficha_no FROM analisis.fichas WHERE idtipomaterial = ph_tpm AND idbiblioteca = "
                              "ph_bib ORDER BY 1)");
    s += CRLF + QStringLiteral("f ON f.ficha_no = disp.d WHERE COALESCE(ficha_no, 0) = 0 ");
    // Both values are item data of the dialog's lists: numbers, never typed text.
    s.replace(QStringLiteral("ph_tpm"), QString::number(idtipomaterial));
    s.replace(QStringLiteral("ph_bib"), QString::number(idbiblioteca));
    if (modo == 0)
        s += QStringLiteral(" LIMIT 100");
    else if (modo == 1)
        s += QStringLiteral(" ORDER BY 1 DESC LIMIT 100");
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
    static const QRegularExpression entero(QStringLiteral("^\\s*\\+?\\d+\\s*$"));
    if (!entero.match(texto).hasMatch())
        return false;
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n >= 2147483647)
        return false;
    numero = qint32(n);
    return true;
}

bool NumeroFichaOcupado(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, qint32 numero, bool &ocupado,
                        QString &error)
{
    ocupado = false;
    const QString sql =
        porBiblioteca
            ? QStringLiteral("SELECT f.ficha_no,f.idficha FROM analisis.fichas f WHERE f.ficha_no=$1 AND "
                             "f.idbiblioteca=$2 AND f.tipoficha NOT IN ('A', 'R') ORDER BY 1 ASC LIMIT 5")
            : QStringLiteral("SELECT f.ficha_no,f.idficha FROM analisis.fichas f WHERE f.ficha_no=$1 AND "
                             "f.idbiblioteca=$2 AND f.idtipomaterial=$3 ORDER BY 1 ASC LIMIT 5");
    QVariantList params{numero, idbiblioteca};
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
    if (texto.isEmpty())
        return EstadoNumeroFicha::Vacio;
    qint32 n = 0;
    if (!NumeroFichaValido(texto, n))
        return EstadoNumeroFicha::Invalido;
    elNumFicha = n;
    return ocupado ? EstadoNumeroFicha::Ocupado : EstadoNumeroFicha::Disponible;
}

}  // namespace q9::editor
