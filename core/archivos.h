/// Small file helpers: existence test, key lines of parameter files, the per-user data folder.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::core {

/// True when the path names an existing file (not a folder). "*" and "?" in the file
/// name match as a directory listing would. "\" is read as "/". False on any failure.
bool ExisteArchivo(const QString &ruta);

/// Reads the file's lines (Windows-1252, CR LF or LF) into `lineas` and gives the 0-based
/// index of the first line holding `llave` followed by "=" anywhere in it; -1 when none
/// does; -2 when the file does not exist or is empty.
int BuscarParametroEnArchivo(const QString &ruta, QStringList &lineas, const QString &llave);

/// The value of a parameter line: the line with every "llave=" removed.
QString ValorParametro(const QString &linea, const QString &llave);

/// The per-user data folder (logs, data files the program keeps beside itself), created
/// with mode 0700 when missing. Empty when it cannot be made; `error` then says why.
QString CarpetaDatosUsuario(QString *error = nullptr);

/// Creates `ruta` and its missing parents; the folders it creates get mode 0700.
bool CrearCarpetaPrivada(const QString &ruta);

/// "\" read as "/", so that paths written either way work.
QString NormalizarRuta(const QString &ruta);

}  // namespace q9::core
