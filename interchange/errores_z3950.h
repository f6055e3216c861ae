/// The error box of the Z39.50 windows: a failure trapped in one of their procedures.
#pragma once

#include <QString>

#include <exception>
#include <new>

namespace q9::interchange {

/// The box's text: number, description, procedure, window and line, each between quotes.
QString TextoErrorZ3950(qint64 numero, const QString &descripcion, const QString &procedimiento,
                        const QString &formulario, int linea = 0);
/// Shows that text in a box with an OK button and no title of its own.
void MensajeErrorZ3950(qint64 numero, const QString &descripcion, const QString &procedimiento,
                       const QString &formulario, int linea = 0);

/// Runs `f`; an exception escaping it ends the procedure with the error box.
template <class F> void AtrapaErrorZ3950(const QString &procedimiento, const QString &formulario, F &&f)
{
    try {
        f();
    } catch (const std::bad_alloc &) {
        MensajeErrorZ3950(7, QStringLiteral("Memoria insuficiente"), procedimiento, formulario);
    } catch (const std::exception &e) {
        MensajeErrorZ3950(51, QStringLiteral("Error interno: ") + QString::fromLocal8Bit(e.what()), procedimiento,
                          formulario);
    }
}

}  // namespace q9::interchange
