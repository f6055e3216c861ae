/*
 * Shows messages, questions and file choosers as modal Qt dialogs, and hands files, links and
 * programs over to the desktop. The file choosers share one cycle: CarpetaInicial picks the start
 * folder, and a confirmed choice goes through RecordarCarpeta into the settings for the next
 * dialog. QSettings is built without arguments, so the application's organization and name must be
 * set before a chooser runs. RelojOcupado and Mensaje both push onto Qt's stack of override
 * cursors, so each push needs its own restore.
 */
#include "core/ui/dialogos_qt.h"

#include "core/vb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>

namespace q9::core {

namespace {

const QString kUltimaCarpeta = QStringLiteral("Dialogos/UltimaCarpeta");

// True when `carpeta` is `raiz` itself or lies below it, judged on the text of the cleaned
// absolute paths.
bool Dentro(const QString &carpeta, const QString &raiz)
{
    const QString c = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    const QString r = QDir::cleanPath(QFileInfo(raiz).absoluteFilePath());
    // The slash keeps siblings apart: with root /opt/app, /opt/app/data matches and /opt/app2 does
    // not. A root of "/" already ends in one and gets no second.
    return !r.isEmpty() && (c == r || c.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/')));
}

// Where the dialog opens, from the folder a caller asked for.
QString CarpetaInicial(const QString &pedida)
{
    // With nothing stored yet the value is an empty string, which fails the folder test and leaves
    // the home folder as the choice.
    return CarpetaInicialDialogo(pedida, QSettings().value(kUltimaCarpeta).toString(), CarpetasDelPrograma(),
                                 QDir::homePath());
}

// The folder of the user's choice, kept for the next dialog.
void RecordarCarpeta(const QString &carpeta)
{
    // A cancelled dialog gives an empty path; the folder remembered before must survive it.
    if (!carpeta.isEmpty())
        QSettings().setValue(kUltimaCarpeta, carpeta);
}

// The box's text when the desktop has no program for the file at `ruta` (a full path).
QString ArchivoSinPrograma(const QString &ruta)
{
    return QStringLiteral("No se encontró un programa para abrir el archivo.") + vb::CRLF
           + QStringLiteral("El archivo se encuentra en:") + vb::CRLF + QDir::toNativeSeparators(ruta);
}

// Opens a local file with the desktop's program for it. The desktop's opener says by its
// exit code when it has no program for the file (Qt's own opening only sees whether the
// opener started); one still running after a few seconds is taken as having opened it, and
// is left to run. Without the opener, Qt's opening decides.
bool AbrirConXdgOpen(const QString &ruta)
{
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (abridor.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    // Owned by the application, not by this function, because the opener may still be running when
    // we return. The paths where it has ended delete it here.
    auto *p = new QProcess(qApp);
    p->setProgram(abridor);
    p->setArguments({ruta});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    // A process that never started has no exit code to read, so this case is settled before the
    // wait below.
    if (!p->waitForStarted(5000)) {
        delete p;
        return false;
    }
    QElapsedTimer reloj;
    reloj.start();
    // Waits up to about five seconds in slices of 50 ms. Between slices the windows can repaint,
    // while user input is held back so that a click cannot start another action in the middle of
    // this call.
    while (p->state() != QProcess::NotRunning && reloj.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        p->waitForFinished(50);
    }
    if (p->state() != QProcess::NotRunning) {
        // From here on nobody holds the pointer, so the process object deletes itself when the
        // opener ends.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return true;
    }
    // The exit code means something only after a normal exit, so a crashed opener counts as a
    // failure.
    const bool abierto = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    delete p;
    return abierto;
}

}  // namespace

// Tries the folders in order of preference; `casa` is returned unchecked as the last resort. With
// `programa` holding /opt/q9, a `pedida` of /opt/q9/data is refused, and an existing `ultima` of
// /home/u/docs is returned.
QString CarpetaInicialDialogo(const QString &pedida, const QString &ultima, const QStringList &programa,
                              const QString &casa)
{
    // The remembered folder passes the same test as the requested one, so a choice once made
    // inside the program's folders is not offered as a start folder again.
    const auto valida = [&programa](const QString &c) {
        if (c.trimmed().isEmpty() || !QFileInfo(c).isDir())
            return false;
        for (const QString &p : programa)
            if (Dentro(c, p))
                return false;
        return true;
    };
    if (valida(pedida))
        return pedida;
    if (valida(ultima))
        return ultima;
    return casa;
}

QStringList CarpetasDelPrograma()
{
    QStringList r;
    const QString programa = QCoreApplication::applicationDirPath();
    if (programa.isEmpty())
        return r;
    r << programa;
    // Climbs from the program's folder to the nearest one with a CMakeCache.txt. For a program in
    // /src/build/bin with the cache in /src/build, the list becomes both folders. The walk ends at
    // the root without looking in it, and an installed program normally yields its own folder
    // alone.
    for (QDir d(programa); !d.isRoot(); ) {
        if (d.exists(QStringLiteral("CMakeCache.txt"))) {
            r << d.absolutePath();
            break;
        }
        if (!d.cdUp())
            break;
    }
    return r;
}

Respuesta DialogosQt::Mensaje(const QString &texto, Botones botones, Icono icono, const QString &titulo,
                              int predeterminado)
{
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(titulo.isEmpty() ? TituloPrograma : titulo);
    // Texts may carry Windows line ends, as ArchivoSinPrograma's do; the box needs plain line
    // feeds.
    caja.setText(QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    switch (icono) {
    case Icono::Critico: caja.setIcon(QMessageBox::Critical); break;
    case Icono::Pregunta: caja.setIcon(QMessageBox::Question); break;
    case Icono::Exclamacion: caja.setIcon(QMessageBox::Warning); break;
    case Icono::Informacion: caja.setIcon(QMessageBox::Information); break;
    case Icono::Ninguno: break;
    }
    struct Boton {
        QMessageBox::StandardButton qt;
        Respuesta r;
    };
    // The order in this list matters: `predeterminado` counts along it, and the last entry is the
    // answer when the box reports no listed button.
    QList<Boton> lista;
    switch (botones) {
    case Botones::Aceptar: lista = {{QMessageBox::Ok, Respuesta::Aceptar}}; break;
    case Botones::AceptarCancelar:
        lista = {{QMessageBox::Ok, Respuesta::Aceptar}, {QMessageBox::Cancel, Respuesta::Cancelar}};
        break;
    case Botones::AbortarReintentarIgnorar:
        lista = {{QMessageBox::Abort, Respuesta::Abortar},
                 {QMessageBox::Retry, Respuesta::Reintentar},
                 {QMessageBox::Ignore, Respuesta::Ignorar}};
        break;
    case Botones::SiNoCancelar:
        lista = {{QMessageBox::Yes, Respuesta::Si},
                 {QMessageBox::No, Respuesta::No},
                 {QMessageBox::Cancel, Respuesta::Cancelar}};
        break;
    case Botones::SiNo: lista = {{QMessageBox::Yes, Respuesta::Si}, {QMessageBox::No, Respuesta::No}}; break;
    case Botones::ReintentarCancelar:
        lista = {{QMessageBox::Retry, Respuesta::Reintentar}, {QMessageBox::Cancel, Respuesta::Cancelar}};
        break;
    }
    QMessageBox::StandardButtons todos;
    for (const auto &b : lista)
        todos |= b.qt;
    caja.setStandardButtons(todos);
    // The button captions in Spanish, whatever translations the desktop has.
    static const QList<QPair<QMessageBox::StandardButton, const char *>> captions = {
        {QMessageBox::Ok, "Aceptar"},     {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Abort, "&Anular"},  {QMessageBox::Retry, "&Reintentar"},
        {QMessageBox::Ignore, "&Omitir"}, {QMessageBox::Yes, "&Sí"},
        {QMessageBox::No, "&No"}};
    // The box returns null for a button it does not have, so the whole table can be tried on any
    // set.
    for (const auto &[boton, texto] : captions)
        if (QAbstractButton *b = caja.button(boton))
            b->setText(QString::fromUtf8(texto));
    // `predeterminado` counts from 1, and anything out of range means the first button. For
    // SiNoCancelar, 3 gives index 2 (Cancel), while 0 or 4 gives index 0 (Yes).
    const int i = predeterminado >= 1 && predeterminado <= lista.size() ? predeterminado - 1 : 0;
    caja.setDefaultButton(lista[i].qt);
    // A wait cursor set by RelojOcupado would otherwise stay over the box while the user has to
    // click. The restore after exec brings it back.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto elegido = static_cast<QMessageBox::StandardButton>(caja.exec());
    QGuiApplication::restoreOverrideCursor();
    for (const auto &b : lista)
        if (b.qt == elegido)
            return b.r;
    // Escape: the box's cancelling answer.
    return lista.size() == 1 ? lista[0].r : lista.last().r;
}

// Shows `valor` as the initial text and overwrites it only on acceptance. An accepted empty text
// still returns true, so callers must tell a cancel by the result, not by the text.
bool DialogosQt::Entrada(const QString &texto, const QString &titulo, QString &valor)
{
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), titulo.isEmpty() ? TituloPrograma : titulo,
                                            texto, QLineEdit::Normal, valor, &ok);
    if (ok)
        valor = v;
    return ok;
}

// Returns an empty string when the user cancels.
QString DialogosQt::AbrirArchivo(const QString &titulo, const QString &carpeta, const QString &filtro)
{
    const QString ruta =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, CarpetaInicial(carpeta), filtro);
    if (!ruta.isEmpty())
        RecordarCarpeta(QFileInfo(ruta).absolutePath());
    return ruta;
}

QString DialogosQt::GuardarArchivo(const QString &titulo, const QString &sugerido, const QString &filtro,
                                   int *indiceFiltro)
{
    // A suggested name keeps its own folder only where a dialog may open.
    const QString normal = QString(sugerido).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes were turned into slashes first, since outside Windows Qt does not split a path
    // at them. So "informes\a.txt" gives the name a.txt and the folder informes, taken from the
    // current directory.
    const QFileInfo s(normal);
    // A suggested folder, or a name with or without its folder.
    const QString nombre = normal.isEmpty() || s.isDir() ? QString() : s.fileName();
    // A bare name such as a.txt asks for no folder, so the dialog starts in the last one used
    // instead of the current directory.
    const QString carpeta = CarpetaInicial(s.isDir()                              ? s.absoluteFilePath()
                                           : normal.contains(QLatin1Char('/')) ? s.absolutePath()
                                                                               : QString());
    // The suggested name is kept even when its folder was refused; it is then joined to the
    // replacement folder.
    const QString inicial = nombre.isEmpty() ? carpeta : QDir(carpeta).filePath(nombre);
    QString elegido;
    const QString ruta = QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, inicial, filtro, &elegido);
    if (indiceFiltro)
        *indiceFiltro = ruta.isEmpty() ? 0 : static_cast<int>(filtro.split(QStringLiteral(";;")).indexOf(elegido)) + 1;
    if (!ruta.isEmpty())
        RecordarCarpeta(QFileInfo(ruta).absolutePath());
    return ruta;
}

QString DialogosQt::ElegirCarpeta(const QString &titulo, const QString &carpeta)
{
    const QString ruta =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, CarpetaInicial(carpeta));
    // Here the chosen path is itself the folder to remember, not its parent. On a cancel it is
    // empty and RecordarCarpeta ignores it.
    RecordarCarpeta(ruta);
    return ruta;
}

void DialogosQt::Beep() { QApplication::beep(); }

// Calls nest: two with true need two with false before the normal cursor returns. A false with
// nothing on the stack does nothing.
void DialogosQt::RelojOcupado(bool activo)
{
    if (activo)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// The program runs detached and outlives this one. True says that it started, not that it
// succeeded.
bool DialogosQt::IniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

// Whether the path exists decides the route: an existing file or folder goes to the opener,
// anything else is treated as a URL. Only a local failure shows a box; a failed URL just returns
// false.
bool DialogosQt::AbrirConEscritorio(const QString &rutaOUrl)
{
    const QFileInfo archivo(rutaOUrl);
    const bool local = archivo.exists();
    if (local && AbrirConXdgOpen(archivo.absoluteFilePath()))
        return true;
    if (!local && QDesktopServices::openUrl(QUrl(rutaOUrl)))
        return true;
    // A file the desktop has no program for: the user is told where it is, to open it by hand.
    if (local)
        Mensaje(ArchivoSinPrograma(archivo.absoluteFilePath()), Botones::Aceptar, Icono::Exclamacion, {}, 1);
    return false;
}

QDateTime DialogosQt::Ahora() { return QDateTime::currentDateTime(); }

// std::exit runs static destructors but does not unwind the stack, so local objects of the callers
// are not destroyed.
void DialogosQt::Terminar(int codigo) { std::exit(codigo); }

}  // namespace q9::core
