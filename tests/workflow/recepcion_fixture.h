/// Fixture of the reception tests: acquisitions shipment 12 with copies A1..A11. A1-A3 and
/// A5 have a purchase trace (A2's without financing), A4 and A6-A10 a donation trace, A11
/// none. Items: A1 and A2 share item 1.
#pragma once

#include "support/base_datos_prueba.h"

#include "workflow/recepcion.h"

#include <QStringList>

namespace q9::pruebas {

// Gives a test the seeded shipment, builds the input of a save with Datos, and reads the outcome
// through Textos (messages) and Escrito (row counts).
class RecepcionBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure inside the base call returns from that call alone, so this body
        // has to stop itself before seeding.
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
    }

    void Sembrar()
    {
        Sql("INSERT INTO adquis.envios (idenvio, fechaenvio, numtitulos, numejemplares, solicitudesincluidas, notas, "
            "estado) VALUES (12, '2026-01-02 09:00', 10, 11, 'S:1/P:2', 'Envio doce', 'ERC')");
        for (int i = 1; i <= 11; ++i) {
            // Donation copies (4 and 6 to 10) start as EDC and the others as ERC; both states can
            // be received.
            const bool donacion = i == 4 || (i >= 6 && i <= 10);
            Sql(QStringLiteral("INSERT INTO adquis.ejemplaresdetalle (idejemplar, iditem, numadqui, idenvio, estado) "
                               "VALUES (%1, %2, 'A%3', 12, '%4')")
                    .arg(1000 + i)
                    .arg(i <= 2 ? 1 : i)
                    .arg(i)
                    .arg(donacion ? "EDC" : "ERC"));
            // A11 stays without a trace row, which is the case a save records as Q9manual.
            if (i == 11)
                continue;
            const QString tabla = donacion ? "trazabilidaddon" : "trazabilidadadq";
            const QString idsod = donacion ? "iddonacion" : "idsolicitud";
            // The two-argument arg fills %1 and %2 together, and the later calls fill %3 to %6 in
            // order. For i = 4 that gives trazabilidaddon, iddonacion, 1004, A4, 9 and 504; for i
            // = 2 the word NULL goes in unquoted as the financing.
            Sql(QStringLiteral("INSERT INTO adquis.%1 (idejemplar, numadqui, idbiblioteca, idescuela, idfinanciamiento, "
                               "%2, idcotizacion, idpedido, idenvio, fechasolicitud, fechacotizacion, fechapedido, "
                               "fecharecepfisica, fechacapturaejemplar, fechaenvio) VALUES (%3, 'A%4', 3, 31, %5, %6, "
                               "70, 80, 12, '2025-10-01 08:00', NULL, '2025-11-01 10:30', '2025-12-01 11:00', "
                               "'2025-12-02 12:00', '2026-01-02 09:00')")
                    .arg(tabla, idsod)
                    .arg(1000 + i)
                    .arg(i)
                    .arg(i == 2 ? QStringLiteral("NULL") : QStringLiteral("9"))
                    .arg(500 + i));
        }
    }

    /// The window's values for `numeros` assigned in turn to `analistas` (one each).
    static workflow::DatosRecepcion Datos(const QStringList &numeros, const QStringList &analistas)
    {
        workflow::DatosRecepcion d;
        // Both lists are read with the same index, so `analistas` needs at least as many entries
        // as `numeros`. The third value, 0, is the library: none typed.
        for (qsizetype i = 0; i < numeros.size(); ++i)
            d.asignaciones.append({numeros[i], analistas[i], 0});
        d.numEjemplares = static_cast<int>(numeros.size());
        d.idEnvio = 12;
        d.usuario = QStringLiteral("recep");
        return d;
    }

    static QStringList Textos(const workflow::ResultadoRecepcion &r)
    {
        QStringList t;
        for (const workflow::Mensaje &m : r.mensajes)
            t << m.texto;
        return t;
    }

    /// Batches, task rows and acquisitions marks written.
    QString Escrito()
    {
        // Either mark counts a copy in the third figure, so a half-marked one shows too. Five
        // copies saved in one batch read '1/5/5'.
        return QStringLiteral("%1/%2/%3")
            .arg(Valor("SELECT count(*) FROM analisis.recepcionesdpi").toInt())
            .arg(Valor("SELECT count(*) FROM analisis.ejemplaresdetallesdpi").toInt())
            .arg(Valor("SELECT count(*) FROM adquis.ejemplaresdetalle WHERE estado='DPI' OR idrecepdpi IS NOT NULL")
                     .toInt());
    }
};

}  // namespace q9::pruebas
