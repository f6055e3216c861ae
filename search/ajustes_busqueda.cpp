/*
 * Stores the search window's numbers as one comma-separated text line and reads them back. The
 * reader and the writer take the path as an argument, so they work on files other than the one
 * RutaAjustesBusqueda names.
 */
#include "search/ajustes_busqueda.h"

#include "core/archivos.h"
#include "core/codificacion.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace q9::search {

QString RutaAjustesBusqueda()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Q9_anaG1BU_0.cnf");
}

bool LeerAjustesBusqueda(const QString &ruta, QVector<int> &valores)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString texto = core::DesdeWindows1252(f.readAll());
    const QString linea = texto.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    const QStringList partes = linea.split(QLatin1Char(','));
    if (partes.size() < ValoresAjustesBusqueda)
        return false;
    // Gathered apart, so that a bad number halfway leaves the caller's values as they were.
    QVector<int> leidos;
    for (int i = 0; i < ValoresAjustesBusqueda; ++i) {
        bool ok = false;
        const int v = partes[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
        leidos << v;
    }
    valores = leidos;
    return true;
}

bool EscribirAjustesBusqueda(const QString &ruta, const QVector<int> &valores, QString &error)
{
    QStringList partes;
    // The count is not checked here: a list of fewer than 13 numbers makes a file that
    // LeerAjustesBusqueda refuses.
    for (int v : valores)
        partes << QString::number(v);
    return core::EscribirArchivoPrivado(
        ruta, core::AWindows1252(partes.join(QLatin1Char(',')) + QStringLiteral("\r\n")), error);
}

}  // namespace q9::search
