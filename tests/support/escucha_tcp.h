/// A loopback TCP listener on a thread of its own, for tests of servers that go silent:
/// it forwards each connection it accepts to a target (a small proxy), or accepts and
/// never answers, and counts what it accepted.
#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace q9::pruebas {

class EscuchaTcp {
public:
    /// Listens on the IPv4 address `direccion` at a free port. With `puertoDestino` it
    /// forwards every connection to `destino`:`puertoDestino`; with 0 it stays silent.
    explicit EscuchaTcp(const QString &direccion, const QString &destino = {}, int puertoDestino = 0);
    ~EscuchaTcp();
    EscuchaTcp(const EscuchaTcp &) = delete;
    EscuchaTcp &operator=(const EscuchaTcp &) = delete;

    bool Escuchando() const { return m_escucha >= 0; }
    int Puerto() const { return m_puerto; }
    int Aceptadas() const { return m_aceptadas.load(); }
    /// From now on nothing is forwarded either way and new connections get no answer;
    /// every socket stays open, so the peers see a server that fell silent.
    void Callar() { m_callado = true; }

private:
    void correr();
    int m_escucha = -1;
    int m_puerto = 0;
    QString m_destino;
    int m_puertoDestino = 0;
    std::atomic<int> m_aceptadas{0};
    std::atomic<bool> m_callado{false};
    std::atomic<bool> m_fin{false};
    std::thread m_hilo;
};

}  // namespace q9::pruebas
