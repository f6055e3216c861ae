/// Another station's transaction: it runs its statements now, holds them open, and
/// commits after a while on a thread of its own, while the test goes on.
#pragma once

#include "core/conexion.h"

#include <QString>

#include <thread>

namespace q9::pruebas {

class TransaccionAjena {
public:
    /// Opens its own connection to the program's database and runs BEGIN and `sql`;
    /// COMMIT follows `ms` milliseconds later.
    TransaccionAjena(const QString &sql, int ms);
    ~TransaccionAjena();
    TransaccionAjena(const TransaccionAjena &) = delete;
    TransaccionAjena &operator=(const TransaccionAjena &) = delete;

    /// Empty when the statements ran, else why not.
    const QString &Error() const { return m_error; }
    /// Waits for the commit.
    void Esperar();

private:
    core::Conexion m_conexion;
    std::thread m_hilo;
    QString m_error;
};

}  // namespace q9::pruebas
