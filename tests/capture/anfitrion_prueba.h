/// A worksheet host for tests: records every call and event, with the row text the
/// worksheet showed at that moment.
#pragma once

#include "capture/modelo_hoja.h"

#include <QStringList>
#include <functional>

namespace q9::pruebas {

// Each call becomes one string, its name followed by any arguments, kept in call order, so a test
// can compare the whole list at once.
struct AnfitrionPrueba : capture::AnfitrionHoja {
    QStringList llamadas;
    bool activo = true;
    // Not owned, and may stay null; the row text is then logged as empty.
    capture::ModeloHoja *hoja = nullptr;
    QString respuesta856;
    // Runs inside `GrabarFicha`, after the call is logged, so a test can read the rows as they
    // stand during the save. `GrabarAnalitica` does not run it.
    std::function<void()> alGrabar;

    void GrabarFicha() override
    {
        llamadas << "GrabarFicha";
        if (alGrabar)
            alGrabar();
    }
    void GrabarAnalitica() override { llamadas << "GrabarAnalitica"; }
    void ConsultarCutters(const QString &texto, const QString &queTag) override
    {
        llamadas << QStringLiteral("Cutters %1 %2").arg(queTag, texto);
    }
    void RecursosDigitales(QString &tag856) override
    {
        // The incoming value is logged before the answer replaces it; an unset `respuesta856`
        // blanks the tag.
        llamadas << QStringLiteral("856 %1").arg(tag856);
        tag856 = respuesta856;
    }
    bool AsistenteActivo() override { return activo; }
    void LanzaEdicionTag(qint16 &indice, qint16 &Posicion, qint16 &KeyCode) override
    {
        // The row is read during the call, giving for example "LanzaEdicionTag 0 0 118 [text]".
        llamadas << QStringLiteral("LanzaEdicionTag %1 %2 %3 [%4]")
                        .arg(indice)
                        .arg(Posicion)
                        .arg(KeyCode)
                        .arg(hoja ? hoja->ValorEtiqueta(indice) : QString());
    }
    void KeyUp(qint16 &Ascii, qint16 &Shift) override
    {
        llamadas << QStringLiteral("KeyUp %1 %2").arg(Ascii).arg(Shift);
    }
    void ClickAyuda(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TAyuda) override
    {
        llamadas << QStringLiteral("ClickAyuda %1 %2 %3 %4").arg(indice).arg(NoEtiq).arg(Nombre, TAyuda);
    }
    void ClickEjemplo(qint16 &indice, qint16 &NoEtiq, QString &Nombre, QString &TEjemplo) override
    {
        llamadas << QStringLiteral("ClickEjemplo %1 %2 %3 %4").arg(indice).arg(NoEtiq).arg(Nombre, TEjemplo);
    }
    /// Calls other than KeyUp.
    QStringList Acciones() const
    {
        // From "KeyUp 16 0" and "GrabarAnalitica" only the second remains, so key releases do not
        // disturb a comparison.
        QStringList r;
        for (const QString &l : llamadas)
            if (!l.startsWith("KeyUp"))
                r << l;
        return r;
    }
};

}  // namespace q9::pruebas
