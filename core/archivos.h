/// Small file helpers: existence test, key lines of parameter files, the per-user data
/// folder, and files and folders that are private to the user from the moment they exist.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sys/types.h>

class QSaveFile;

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

/// Creates `ruta` and its missing parents, each made with mode 0700.
bool CrearCarpetaPrivada(const QString &ruta);

/// While it lives, every file and folder the process creates is private (umask 077):
/// for writers that create files on their own (QSettings, QSaveFile), so that no file
/// exists for a moment with wider rights. The process runs on one thread.
class MascaraPrivada {
public:
    MascaraPrivada();
    ~MascaraPrivada();
    MascaraPrivada(const MascaraPrivada &) = delete;
    MascaraPrivada &operator=(const MascaraPrivada &) = delete;

private:
    mode_t m_anterior;
};

/// Replaces `ruta` whole with `datos` (QSaveFile), the file mode 0600 before its first
/// byte; missing folders are made with CrearCarpetaPrivada. False with `error` on failure.
bool EscribirArchivoPrivado(const QString &ruta, const QByteArray &datos, QString &error);

/// Commits `f` only when all it was given reached its file: a write that fails as the file
/// is closed does not by itself stop a save file's commit. False, the target as it was and
/// the reason in f.errorString(), otherwise.
bool ConfirmarGuardado(QSaveFile &f);

/// Writes one value to the program's settings file (Analisis.conf), which is created
/// with mode 0600 in a folder of mode 0700.
void GuardarAjuste(const QString &llave, const QVariant &valor);

/// "\" read as "/", so that paths written either way work.
QString NormalizarRuta(const QString &ruta);

}  // namespace q9::core
