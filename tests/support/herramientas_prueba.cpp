#include "support/herramientas_prueba.h"

#include "support/vigilante.h"

#include <QDir>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace q9::pruebas {

namespace {

// The office suite's profile, shared by the program's conversions; a new one after a
// conversion that had to be killed, which may have left it half written.
std::unique_ptr<QTemporaryDir> &perfilOficina()
{
    static std::unique_ptr<QTemporaryDir> perfil;
    if (!perfil || !perfil->isValid())
        perfil = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quirva-oficina-XXXXXX"));
    return perfil;
}

}  // namespace

QString ConvertirAPdf(const QString &documento, const QString &carpeta, QString &error, bool *falta)
{
    using namespace std::chrono_literals;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (falta)
        *falta = soffice.isEmpty();
    if (soffice.isEmpty()) {
        error = QStringLiteral("soffice is not installed");
        return {};
    }
    constexpr std::chrono::milliseconds espera = 180s, despues = 30s;
    const std::chrono::milliseconds plazo = std::min(espera, PedirTiempo(espera + despues) - despues);
    if (plazo <= 0ms) {
        error = QStringLiteral("no time left for soffice within the test's limit");
        return {};
    }
    std::unique_ptr<QTemporaryDir> &perfil = perfilOficina();
    QProcess p;
    // The suite's launcher starts the suite itself as its child: both in a group of their own,
    // killed whole at the deadline. The launcher also dies with the test program.
    p.setChildProcessModifier([] {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + perfil->path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), carpeta, documento});
    if (!p.waitForFinished(static_cast<int>(plazo.count()))) {
        if (p.state() != QProcess::NotRunning)
            kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(5000);
        perfil.reset();
        error =
            QStringLiteral("soffice did not finish within %1 s").arg(QString::number(plazo.count() / 1000.0, 'f', 0));
        return {};
    }
    const QString pdf = carpeta + QLatin1Char('/') + QFileInfo(documento).completeBaseName() + QStringLiteral(".pdf");
    if (p.exitCode() != 0 || !QFile::exists(pdf)) {
        error = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return {};
    }
    return pdf;
}

}  // namespace q9::pruebas
