#include "core/ui/dialogos_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <cstdlib>

namespace q9::core {

Respuesta DialogosQt::Mensaje(const QString &texto, Botones botones, Icono icono, const QString &titulo,
                              int predeterminado)
{
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(titulo.isEmpty() ? TituloPrograma : titulo);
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
    for (const auto &[boton, texto] : captions)
        if (QAbstractButton *b = caja.button(boton))
            b->setText(QString::fromUtf8(texto));
    const int i = predeterminado >= 1 && predeterminado <= lista.size() ? predeterminado - 1 : 0;
    caja.setDefaultButton(lista[i].qt);
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto elegido = static_cast<QMessageBox::StandardButton>(caja.exec());
    QGuiApplication::restoreOverrideCursor();
    for (const auto &b : lista)
        if (b.qt == elegido)
            return b.r;
    // Escape: the box's cancelling answer.
    return lista.size() == 1 ? lista[0].r : lista.last().r;
}

bool DialogosQt::Entrada(const QString &texto, const QString &titulo, QString &valor)
{
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), titulo.isEmpty() ? TituloPrograma : titulo,
                                            texto, QLineEdit::Normal, valor, &ok);
    if (ok)
        valor = v;
    return ok;
}

QString DialogosQt::AbrirArchivo(const QString &titulo, const QString &carpeta, const QString &filtro)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, carpeta, filtro);
}

QString DialogosQt::GuardarArchivo(const QString &titulo, const QString &sugerido, const QString &filtro,
                                   int *indiceFiltro)
{
    QString elegido;
    const QString ruta = QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, sugerido, filtro, &elegido);
    if (indiceFiltro)
        *indiceFiltro = ruta.isEmpty() ? 0 : static_cast<int>(filtro.split(QStringLiteral(";;")).indexOf(elegido)) + 1;
    return ruta;
}

QString DialogosQt::ElegirCarpeta(const QString &titulo, const QString &carpeta)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, carpeta);
}

void DialogosQt::Beep() { QApplication::beep(); }

void DialogosQt::RelojOcupado(bool activo)
{
    if (activo)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool DialogosQt::IniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

bool DialogosQt::AbrirConEscritorio(const QString &rutaOUrl)
{
    const QUrl url = QFileInfo::exists(rutaOUrl) ? QUrl::fromLocalFile(rutaOUrl) : QUrl(rutaOUrl);
    return QDesktopServices::openUrl(url);
}

QDateTime DialogosQt::Ahora() { return QDateTime::currentDateTime(); }

void DialogosQt::Terminar(int codigo) { std::exit(codigo); }

}  // namespace q9::core
