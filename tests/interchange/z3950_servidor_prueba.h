// yaz-ztest, the protocol's test server, on a free loopback port for the Z39.50 tests:
// started with its log in a temporary folder, in threaded mode so that one process holds
// every session, and stopped by its pid. Every wait has a deadline.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace q9::pruebas {

class ServidorZtest {
public:
    static bool Hay() { return !QStandardPaths::findExecutable(QStringLiteral("yaz-ztest")).isEmpty(); }

    ServidorZtest()
    {
        for (int intento = 0; intento < 5 && !m_listo; ++intento)
            m_listo = Arrancar();
    }
    ~ServidorZtest() { Parar(); }
    ServidorZtest(const ServidorZtest &) = delete;
    ServidorZtest &operator=(const ServidorZtest &) = delete;

    bool Listo() const { return m_listo; }
    quint16 Puerto() const { return m_puerto; }
    QString Log() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    /// Waits up to `ms` for `texto` to show in the log (it is written as requests end).
    bool EsperaLog(const QString &texto, int ms = 5000) const
    {
        QElapsedTimer reloj;
        reloj.start();
        while (!Log().contains(texto)) {
            if (reloj.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private:
    bool Arrancar()
    {
        quint16 puerto = 0;
        {
            QTcpServer libre;
            if (!libre.listen(QHostAddress::LocalHost, 0))
                return false;
            puerto = libre.serverPort();
        }
        m_log = m_carpeta.filePath(QStringLiteral("ztest-%1.log").arg(puerto));
        m_proceso.start(QStringLiteral("yaz-ztest"),
                        {QStringLiteral("-T"), QStringLiteral("-l"), m_log,
                         QStringLiteral("tcp:127.0.0.1:%1").arg(puerto)});
        if (!m_proceso.waitForStarted(5000))
            return false;
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 5000 && m_proceso.state() == QProcess::Running) {
            QTcpSocket prueba;
            prueba.connectToHost(QHostAddress::LocalHost, puerto);
            if (prueba.waitForConnected(200)) {
                prueba.abort();
                m_puerto = puerto;
                return true;
            }
            QThread::msleep(20);
        }
        Parar();
        return false;
    }
    void Parar()
    {
        if (m_proceso.state() == QProcess::NotRunning)
            return;
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(3000)) {
            m_proceso.kill();
            m_proceso.waitForFinished(3000);
        }
    }

    QTemporaryDir m_carpeta;
    QProcess m_proceso;
    QString m_log;
    quint16 m_puerto = 0;
    bool m_listo = false;
};

}  // namespace q9::pruebas
