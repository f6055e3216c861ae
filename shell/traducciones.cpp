/*
 * Swaps the application's Qt translator, remembering the current one between calls so that the
 * next call can remove it.
 */
#include "shell/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace q9::shell {

bool InstalarTraduccionesQt(const QLocale &idioma)
{
    // QPointer turns null when qApp deletes its child translator, so no dangling pointer is used
    // later.
    static QPointer<QTranslator> instalada;
    if (!qApp)
        return false;
    if (instalada) {
        QCoreApplication::removeTranslator(instalada);
        delete instalada.data();
    }
    auto *t = new QTranslator(qApp);
    // "qtbase_es_MX" falls back to "qtbase_es".
    if (!t->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    instalada = t;
    return true;
}

}  // namespace q9::shell
