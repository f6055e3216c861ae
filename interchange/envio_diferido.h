/// What an export run hands its window, held back to at most one delivery every 100 ms.
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace q9::interchange {

class EnvioDiferido {
public:
    /// Starts over: nothing held, the next delivery due at once.
    void Reinicia()
    {
        m_pendiente.clear();
        m_reloj.invalidate();
    }
    /// Text held for the next delivery.
    void Agrega(const QString &texto) { m_pendiente += texto; }
    /// True when a delivery is due (forced, first, or 100 ms after the last), with the text
    /// held until now in `texto`.
    bool Toca(bool forzar, QString &texto)
    {
        if (!forzar && m_reloj.isValid() && m_reloj.elapsed() - m_ultimo < 100)
            return false;
        texto.swap(m_pendiente);
        m_pendiente.clear();
        if (!m_reloj.isValid())
            m_reloj.start();
        m_ultimo = m_reloj.elapsed();
        return true;
    }

private:
    QString m_pendiente;
    QElapsedTimer m_reloj;
    qint64 m_ultimo = 0;
};

/// The text of an export target that could not be written.
inline QString TextoNoEscrito(const QString &ruta, const QString &motivo)
{
    return QStringLiteral("No se pudo escribir el archivo '") + ruta + QStringLiteral("': ") + motivo;
}

}  // namespace q9::interchange
