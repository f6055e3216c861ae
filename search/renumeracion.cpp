#include "search/renumeracion.h"

#include "core/conexion.h"
#include "records/grabar_ficha.h"

namespace q9::search {

QString SQLRenumeracion(qint32 idficha)
{
    const QString donde = QStringLiteral("WHERE idficha = ") + QString::number(idficha) + QStringLiteral(";\r\n");
    return QStringLiteral(
               "UPDATE analisis.fichas SET ficha_no = ph_ficha, idbiblioteca = ph_bib, idtipomaterial = ph_tpm ")
           + donde
           + QStringLiteral(
               "UPDATE indizados.palabras SET ficha_no = ph_ficha, idbiblioteca = ph_bib, tipomat = ph_tpm ")
           + donde + QStringLiteral("UPDATE analisis.ejemplares SET ficha_no = ph_ficha ") + donde
           + QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET ficha_no = ph_ficha ") + donde;
}

QString SQLRenumeracion(qint32 idficha, qint32 numero, qint32 biblioteca, qint32 tipo)
{
    return SQLRenumeracion(idficha)
        .replace(QLatin1String("ph_ficha"), QString::number(numero))
        .replace(QLatin1String("ph_bib"), QString::number(biblioteca))
        .replace(QLatin1String("ph_tpm"), QString::number(tipo));
}

bool RenumerarFicha(qint32 idficha, qint32 numero, qint32 biblioteca, qint32 tipo, QString &error)
{
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    if (!core::BloquearNumeracion(QStringLiteral("analisis.fichas"), biblioteca, error))
        return false;
    // A re-index of the record under way at another station ends first, so that the words
    // it writes take the new number too.
    long filas = 0;
    if (!core::ExecuteSQLaction(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('indizados.palabras'), ")
                                    + QString::number(idficha) + QStringLiteral(")"),
                                filas, error))
        return false;
    // The same series the record-number dialog lists its free numbers from.
    if (!records::NumeroLibre(biblioteca, numero, tipo, idficha, error)) {
        if (error.isEmpty())
            error = records::TextoNumeroOcupado(numero, biblioteca);
        return false;
    }
    // The record-number word follows the number, or a word search would find the record by
    // its old one.
    // That row holds the old number; words of a tag 999 of the record's own stay as they are.
    if (!core::ExecuteSQLaction(QStringLiteral("UPDATE indizados.palabras SET palabra = '") + QString::number(numero)
                                    + QStringLiteral("' WHERE idficha = ") + QString::number(idficha)
                                    + QStringLiteral(" AND campo = 999 AND palabra = (SELECT ficha_no::text FROM "
                                                     "analisis.fichas WHERE idficha = ")
                                    + QString::number(idficha) + QStringLiteral(") AND palabra <> '")
                                    + QString::number(numero) + QStringLiteral("'"),
                                filas, error))
        return false;
    if (!core::ExecuteSQLaction(SQLRenumeracion(idficha, numero, biblioteca, tipo), filas, error))
        return false;
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

}  // namespace q9::search
