/*
 * Reads parameter files and writes files and folders that only the user can open. Paths go through
 * NormalizarRuta before Qt sees them. A private write makes its folder, narrows the process umask,
 * fills a temporary copy and swaps it in through ConfirmarGuardado, so a failure on the way leaves
 * an existing regular file as it was. The umask is state of the whole process, held by
 * MascaraPrivada for the length of a scope.
 */
#include "core/archivos.h"

#include "core/codificacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace q9::core {

QString NormalizarRuta(const QString &ruta)
{
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

bool ExisteArchivo(const QString &ruta)
{
    const QString r = NormalizarRuta(ruta).trimmed();
    if (r.isEmpty())
        return false;
    const QFileInfo info(r);
    const QString nombre = info.fileName();
    // Only the last part of the path can be a pattern; the folder before it is taken literally.
    // Hidden files are not listed, so "*.ini" does not find ".a.ini".
    if (nombre.contains(QLatin1Char('*')) || nombre.contains(QLatin1Char('?'))) {
        const QDir carpeta = info.dir();
        return !carpeta.entryList({nombre}, QDir::Files).isEmpty();
    }
    return info.isFile();
}

int BuscarParametroEnArchivo(const QString &ruta, QStringList &lineas, const QString &llave)
{
    // Cleared before the first test, so a caller that gets -2 never sees lines of an earlier file.
    lineas.clear();
    if (!ExisteArchivo(ruta))
        return -2;
    QFile f(NormalizarRuta(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return -2;
    const QString texto = DesdeWindows1252(f.readAll());
    if (texto.isEmpty())
        return -2;
    // "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and an empty text; the empty one goes first,
    // then each CR, leaving "a=1" and "b=2".
    lineas = texto.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not open another one.
    if (lineas.last().isEmpty())
        lineas.removeLast();
    for (QString &l : lineas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lineas.isEmpty())
        return -2;
    const QString buscado = llave + QLatin1Char('=');
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].contains(buscado))
            return i;
    return -1;
}

QString ValorParametro(const QString &linea, const QString &llave)
{
    QString v = linea;
    v.remove(llave + QLatin1Char('='));
    return v;
}

bool CrearCarpetaPrivada(const QString &ruta)
{
    const QString limpia = QDir::cleanPath(NormalizarRuta(ruta));
    if (QFileInfo(limpia).isDir())
        return true;
    // Make each missing level ourselves so that every folder made here is private.
    QStringList faltan;
    // Climbs to the nearest existing parent. With only /home/u present, /home/u/a/b gives the list
    // /home/u/a, /home/u/a/b: parents come first because mkdir makes one level at a time. A root
    // or "." is its own parent, which ends the climb.
    QString actual = limpia;
    while (!actual.isEmpty() && !QFileInfo::exists(actual)) {
        faltan.prepend(actual);
        const QString padre = QFileInfo(actual).path();
        if (padre == actual)
            break;
        actual = padre;
    }
    for (const QString &c : faltan)
        if (!QDir().mkdir(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    // Also answers false when the path exists as a file: the list is then empty and nothing was
    // made.
    return QFileInfo(limpia).isDir();
}

MascaraPrivada::MascaraPrivada() : m_anterior(::umask(077)) {}

MascaraPrivada::~MascaraPrivada() { ::umask(m_anterior); }

bool EscribirArchivoPrivado(const QString &ruta, const QByteArray &datos, QString &error)
{
    const QString r = NormalizarRuta(ruta);
    const QString carpeta = QFileInfo(r).absolutePath();
    if (!CrearCarpetaPrivada(carpeta)) {
        error = QStringLiteral("No se pudo crear la carpeta ") + carpeta;
        return false;
    }
    const MascaraPrivada mascara;
    // QSaveFile writes through a link: a link in the file's place is removed, so the file
    // itself is written and whatever the link points at stays untouched.
    if (QFileInfo(r).isSymLink() && !QFile::remove(r)) {
        error = QStringLiteral("No se pudo reemplazar el enlace ") + r;
        return false;
    }
    QSaveFile f(r);
    // An existing file keeps its rights through QSaveFile: narrow them on the new copy
    // before any data reaches it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = f.errorString();
        return false;
    }
    if (f.write(datos) != datos.size() || !ConfirmarGuardado(f)) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool ConfirmarGuardado(QSaveFile &f)
{
    return f.flush() && f.error() == QFileDevice::NoError && f.commit();
}

void GuardarAjuste(const QString &llave, const QVariant &valor)
{
    // Declared before the settings object, so it is destroyed after it and still covers a write
    // made by that object's destructor.
    const MascaraPrivada mascara;
    QSettings ajustes;
    ajustes.setValue(llave, valor);
    ajustes.sync();
}

QString CarpetaDatosUsuario(QString *error)
{
    const QString ruta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (ruta.isEmpty() || !CrearCarpetaPrivada(ruta)) {
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta de datos del usuario: ") + ruta;
        return {};
    }
    return ruta;
}

}  // namespace q9::core
