/*
 * Opens a transaction on its own connection in the calling thread, then commits it from a second
 * thread that the destructor joins.
 */
#include "support/transaccion_ajena.h"

#include "core/sesion.h"

#include <chrono>

namespace q9::pruebas {

TransaccionAjena::TransaccionAjena(const QString &sql, int ms)
{
    if (!m_conexion.Abrir(core::sesion().CadenaConexion, m_error, 30))
        return;
    const core::Conexion::Resultado r = m_conexion.Ejecutar(QStringLiteral("BEGIN;") + sql);
    if (!r.ok) {
        m_error = r.mensaje;
        return;
    }
    m_hilo = std::thread([this, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        m_conexion.Ejecutar(QStringLiteral("COMMIT"));
    });
}

TransaccionAjena::~TransaccionAjena() { Esperar(); }

void TransaccionAjena::Esperar()
{
    // The thread exists only when the statements ran; after one join a further call does nothing.
    if (m_hilo.joinable())
        m_hilo.join();
}

}  // namespace q9::pruebas
