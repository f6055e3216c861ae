/// A limit on the size of the files the process writes, for tests of failed writes.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace q9::pruebas {

/// While it lives, no file of the process grows beyond `bytes`: a write past that fails
/// (EFBIG) as on a full disk. Nothing may print to a file meanwhile.
class TopeTamanoArchivo {
public:
    explicit TopeTamanoArchivo(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tope = m_antes;
        tope.rlim_cur = bytes;
        m_puesto = setrlimit(RLIMIT_FSIZE, &tope) == 0;
    }
    ~TopeTamanoArchivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_senal);
    }
    TopeTamanoArchivo(const TopeTamanoArchivo &) = delete;
    TopeTamanoArchivo &operator=(const TopeTamanoArchivo &) = delete;
    bool puesto() const { return m_puesto; }

private:
    rlimit m_antes{};
    void (*m_senal)(int) = nullptr;
    bool m_puesto = false;
};

}  // namespace q9::pruebas
