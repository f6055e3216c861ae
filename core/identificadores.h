/// Names and passwords that go into SQL text: identifiers quoted by the server's rules,
/// password verifiers for CREATE/ALTER ROLE, and the redaction of those verifiers.
#pragma once

#include <QString>

namespace q9::core {

class Conexion;

/// `nombre` as one quoted identifier ("mi ""tabla"""), by the rules of the connection's
/// server and encoding. Works on a closed holder too (standard quoting).
QString EscaparIdentificador(const Conexion &c, const QString &nombre);
/// A name that may carry its schema ("esquema.tabla"): each part quoted apart, so a
/// point inside one part cannot reach another schema.
QString EscaparNombreCalificado(const Conexion &c, const QString &nombre);

/// The SCRAM-SHA-256 verifier of `clave` for `usuario`, computed on the client, so that
/// a password reaches the server only in this form. Empty with `error` on failure (no
/// open connection, out of memory).
QString VerificadorClave(const Conexion &c, const QString &usuario, const QString &clave, QString &error);

/// `texto` with every PASSWORD '…' (a verifier or a password) shown as PASSWORD '***'.
QString OcultarVerificador(const QString &texto);

}  // namespace q9::core
