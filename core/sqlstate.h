/// The SQLSTATE codes the program recognises, named once; UltimoSQLSTATE() and the
/// query results hand back the server's code to compare with these.
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace q9::core::sqlstate {

// Connections (class 08, and a backend ended by the administrator).
inline constexpr QLatin1StringView SinConexionPosible{"08001"};   // the open failed
inline constexpr QLatin1StringView ConexionInexistente{"08003"};  // no connection to send on
inline constexpr QLatin1StringView ConexionFallida{"08006"};      // lost while in use
inline constexpr QLatin1StringView BackendTerminado{"57P01"};     // admin_shutdown

// Data and transactions.
inline constexpr QLatin1StringView CaracterNoValido{"22021"};     // e.g. a NUL inside a text
inline constexpr QLatin1StringView SinTransaccion{"25P01"};       // no transaction in progress
inline constexpr QLatin1StringView TransaccionAbortada{"25P02"};  // in a failed transaction
inline constexpr QLatin1StringView ViolacionUnica{"23505"};
inline constexpr QLatin1StringView ViolacionLlaveForanea{"23503"};
inline constexpr QLatin1StringView FalloSerializacion{"40001"};
inline constexpr QLatin1StringView Interbloqueo{"40P01"};

// Objects that are missing.
inline constexpr QLatin1StringView FuncionInexistente{"42883"};
inline constexpr QLatin1StringView TablaInexistente{"42P01"};

/// Whether a statement's failure means the connection itself is gone.
inline bool EsConexionPerdida(const QString &codigo)
{
    return codigo.startsWith(QLatin1StringView("08")) || codigo == BackendTerminado;
}

}  // namespace q9::core::sqlstate
