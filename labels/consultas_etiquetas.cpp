#include "labels/consultas_etiquetas.h"

#include "editor/sugerencias_tag.h"

namespace q9::labels {

core::Recordset BuscarSugerenciasEtiqueta(const QString &texto)
{
    long n = 0;
    QString error;
    return core::ExecuteSQLrsParams(SqlSugerenciasEtiqueta, {editor::EscaparLike(texto)}, n, error);
}

bool EntradasBibliotecas(QVector<QPair<QString, qint32>> &entradas, QString &error)
{
    entradas.clear();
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
