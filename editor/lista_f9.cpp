/*
 * Switches the MARC assistant on or off for one login by editing a shared configuration value. A
 * transaction first takes an advisory lock on the key, then updates the row, inserts it if absent
 * and commits. The lock lasts until the transaction ends, so the lock must come before the update.
 */
#include "editor/lista_f9.h"

#include "core/conexion.h"

namespace q9::editor {

bool CambiarListaAsistente(const QString &login, bool apagar, QString &error)
{
    error.clear();
    const QString marca = QStringLiteral("|") + login + QStringLiteral("|");
    const QString agregado = apagar ? marca : QString();
    core::Conexion &cn = core::ConexionBD();
    if (!cn.Abierta()) {
        error = QStringLiteral("Sin conexión con la base de datos");
        return false;
    }
    core::Transaccion t(cn);
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    // The key's lock makes a station that adds the missing row wait for another one.
    auto r = cn.Ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('config_quirva.configuracion'), "
                                        "hashtext($1))"),
                         {LlaveAsistenteOff});
    // Removing the mark before appending it prevents duplicates: "|ana||luis|" with ana switched
    // off becomes "|luis||ana|".
    if (r.ok)
        r = cn.Ejecutar(QStringLiteral("UPDATE config_quirva.configuracion SET valor = "
                                       "replace(btrim(coalesce(valor, '')), $1, '') || $2 WHERE descripcion = $3"),
                        {marca, agregado, LlaveAsistenteOff});
    // PostgreSQL counts matched rows even if their value stays the same, so zero means the key has
    // no row.
    if (r.ok && r.filasAfectadas == 0)
        r = cn.Ejecutar(QStringLiteral("INSERT INTO config_quirva.configuracion (descripcion, valor) VALUES ($1, $2)"),
                        {LlaveAsistenteOff, agregado});
    if (!r.ok) {
        error = r.mensaje;
        return false;
    }
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

}  // namespace q9::editor
