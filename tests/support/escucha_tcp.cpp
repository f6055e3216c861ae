/*
 * A poll loop on one thread relays bytes between each accepted client and its own upstream
 * connection, or holds the client open unanswered. The constructor binds and listens before it
 * starts that thread, so the port is already known when it returns. The destructor raises m_fin,
 * joins the thread and only then closes the listening socket, which the loop polls until its last
 * turn. Other threads steer the loop through atomics alone; the accepted sockets belong to the
 * loop.
 */
#include "support/escucha_tcp.h"

#include <QVector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace q9::pruebas {

namespace {

sockaddr_in direccionIPv4(const QString &ip, int puerto)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    inet_pton(AF_INET, ip.toLatin1().constData(), &a.sin_addr);
    return a;
}

// send may take only part of the data, so the rest is sent until nothing is left. MSG_NOSIGNAL
// turns a closed peer into a false result instead of a SIGPIPE that would end the test program.
bool escribirTodo(int fd, const char *datos, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, datos, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        datos += w;
        n -= w;
    }
    return true;
}

}  // namespace

EscuchaTcp::EscuchaTcp(const QString &direccion, const QString &destino, int puertoDestino)
    : m_destino(destino), m_puertoDestino(puertoDestino)
{
    m_escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    const int si = 1;
    ::setsockopt(m_escucha, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = direccionIPv4(direccion, 0);
    socklen_t largo = sizeof a;
    // Port 0 lets the system choose; getsockname then overwrites `a` with the port it chose. On
    // failure m_escucha goes back to -1 and no thread starts.
    if (::bind(m_escucha, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_escucha, 16) != 0
        || ::getsockname(m_escucha, reinterpret_cast<sockaddr *>(&a), &largo) != 0) {
        ::close(m_escucha);
        m_escucha = -1;
        return;
    }
    m_puerto = ntohs(a.sin_port);
    m_hilo = std::thread([this] { correr(); });
}

EscuchaTcp::~EscuchaTcp()
{
    m_fin = true;
    if (m_hilo.joinable())
        m_hilo.join();
    if (m_escucha >= 0)
        ::close(m_escucha);
}

void EscuchaTcp::correr()
{
    // Each accepted socket with its upstream one (-1 when silent).
    struct Par {
        int cliente;
        int servidor;
    };
    QVector<Par> pares;
    QVector<int> mudos;
    while (!m_fin) {
        QVector<pollfd> fds{{m_escucha, POLLIN, 0}};
        // Read once per turn, because it decides whether fds holds the pairs at all.
        const bool reenviar = !m_callado;
        if (reenviar)
            for (const Par &p : pares)
                fds << pollfd{p.cliente, POLLIN, 0} << pollfd{p.servidor, POLLIN, 0};
        // The 50 ms limit bounds how long an idle loop takes to notice m_fin or m_callado.
        if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(m_escucha, nullptr, nullptr);
            if (c >= 0) {
                ++m_aceptadas;
                int s = -1;
                if (m_puertoDestino > 0 && !m_callado) {
                    s = ::socket(AF_INET, SOCK_STREAM, 0);
                    const sockaddr_in d = direccionIPv4(m_destino, m_puertoDestino);
                    if (::connect(s, reinterpret_cast<const sockaddr *>(&d), sizeof d) != 0) {
                        ::close(s);
                        s = -1;
                    }
                }
                if (s >= 0)
                    pares << Par{c, s};
                else
                    mudos << c;
            }
        }
        if (!reenviar)
            continue;
        char buf[65536];
        const int vigilados = (fds.size() - 1) / 2;  // a pair accepted just now waits for the next turn
        for (int i = 0; i < vigilados; ++i) {
            // Entry 0 is the listener, so pair 1 has its client at 3 and its server at 4.
            const short rc = fds[1 + 2 * i].revents, rs = fds[2 + 2 * i].revents;
            bool cerrar = false;
            if (rc & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pares[i].cliente, buf, sizeof buf, 0);
                cerrar = n <= 0 || !escribirTodo(pares[i].servidor, buf, n);
            }
            if (!cerrar && (rs & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(pares[i].servidor, buf, sizeof buf, 0);
                cerrar = n <= 0 || !escribirTodo(pares[i].cliente, buf, n);
            }
            if (cerrar) {
                ::close(pares[i].cliente);
                ::close(pares[i].servidor);
                // Only marked here: removing it now would shift the later pairs away from their
                // fds entries.
                pares[i] = Par{-1, -1};
            }
        }
        pares.removeIf([](const Par &p) { return p.cliente < 0; });
    }
    for (const Par &p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
    for (int c : mudos)
        ::close(c);
}

}  // namespace q9::pruebas
