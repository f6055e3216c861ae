/*
 * Runs the database reads behind the label window: accession-number suggestions and the library
 * list. A suggestion search first learns how the database sorts text, because the index-range
 * query relies on ICU order, and otherwise falls back to the plain prefix query.
 */
#include "labels/consultas_etiquetas.h"

#include "editor/sugerencias_tag.h"

namespace q9::labels {

bool OrdenIcu()
{
    static QString cadena;
    static bool icu = false;
    const QString actual = core::ConexionBD().ConnectionString();
    // The answer is kept per connection string; an empty string is never taken as cached.
    if (actual != cadena || actual.isEmpty()) {
        long n = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(
            QStringLiteral("SELECT datlocprovider = 'i' FROM pg_database WHERE datname = current_database()"), n,
            error);
        // A server without the column (before 15) sorts by the C library.
        icu = error.isEmpty() && rs.valido() && !rs.Eof() && rs.Campo(0).toInt() == 1;
        // A failed query clears the key, so the next call asks again instead of keeping the false
        // answer.
        cadena = error.isEmpty() ? actual : QString();
    }
    return icu;
}

core::Recordset BuscarSugerenciasEtiqueta(const QString &texto)
{
    long n = 0;
    QString error;
    // For "ab1" the range runs from "ab1" to "AB1" plus U+FFFF.
    if (OrdenIcu())
        return core::ExecuteSQLrsParams(SqlSugerenciasEtiquetaIcu, {editor::EscaparLike(texto), texto}, n, error);
    return core::ExecuteSQLrsParams(SqlSugerenciasEtiqueta, {editor::EscaparLike(texto)}, n, error);
}

bool EntradasBibliotecas(QVector<QPair<QString, qint32>> &entradas, QString &error)
{
    entradas.clear();
    // Added before the query, so this entry remains even when the query fails.
    entradas.append({QStringLiteral("Cualquier biblioteca"), -1});
    long n = 0;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idbiblioteca, nombre FROM catalogos.bibliotecas ORDER BY idbiblioteca"), n, error);
    if (!error.isEmpty())
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qint32 id = rs.Campo(0).toInt();
        entradas.append({QString::number(id) + QStringLiteral(" - ") + rs.Texto(1), id});
    }
    return true;
}

}  // namespace q9::labels
