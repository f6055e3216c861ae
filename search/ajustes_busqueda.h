/// The search window's settings file "Q9_anaG1BU_0.cnf": one line of 13 whole numbers.
#pragma once

#include <QString>
#include <QVector>

namespace q9::search {

constexpr int ValoresAjustesBusqueda = 13;

/// The file in the per-user settings folder.
QString RutaAjustesBusqueda();
/// The 13 numbers of the file's first line. False (nothing read) when the file is
/// missing or holds fewer than 13 whole numbers.
bool LeerAjustesBusqueda(const QString &ruta, QVector<int> &valores);
/// Replaces the file with one line of the numbers joined by commas, ended by CR LF,
/// in Windows-1252, written whole or not at all.
bool EscribirAjustesBusqueda(const QString &ruta, const QVector<int> &valores, QString &error);

}  // namespace q9::search
