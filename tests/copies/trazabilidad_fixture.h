/// Fixture of the traceability tests: libraries 3 and 5, a holiday on Monday 2026-03-16,
/// opening hours set, and helpers that write shipments and shipped copies' task rows.
/// March 2026 starts on a Sunday: the 2nd, 9th and 16th are Mondays.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/sesion.h"

namespace q9::pruebas {

class TrazabilidadBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ReiniciarConfiguracion();
        core::config().HorarioApertura = QStringLiteral("[07:00:00][07:00:00][07:00:00]");
        core::config().HorarioCierre = QStringLiteral("[20:00:00][14:00:00][14:00:00]");
        dialogosPrueba().Limpiar();
        Sql(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur'), (5, 'Quinta');"
                           "DELETE FROM prestamo.no_laborables;"
                           "INSERT INTO prestamo.no_laborables (dia) VALUES ('2026-03-16');"));
    }
    void TearDown() override
    {
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
        BaseDatosPrueba::TearDown();
    }

    /// A shipment row; `entrega` NULL when not yet delivered.
    void Envio(qint64 folio, const QString &entrega = {})
    {
        Sql(QStringLiteral("INSERT INTO analisis.enviosdpi (idenviodpi, frecibiobib) VALUES (%1, %2)")
                .arg(folio)
                .arg(entrega.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + entrega + QLatin1Char('\'')));
    }

    /// A copy's task row: received, registered in a record by `analista` and shipped in `folio`.
    void Copia(qint32 id, const QString &num, qint64 folio, const QString &recepcion, const QString &registro,
               const QString &envio, long biblioteca = 3, const QString &analista = QStringLiteral("ana"))
    {
        auto fecha = [](const QString &t) {
            return t.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + t + QLatin1Char('\'');
        };
        Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, "
                           "fecharecepciondpi, fecharegistroenfichadpi, idanalistaregistroenfichadpi, fechaenviodpi, "
                           "idenviodpi) VALUES (%1, '%2', %3, %4, %5, '%6', %7, %8)")
                .arg(id)
                .arg(num)
                .arg(biblioteca)
                .arg(fecha(recepcion), fecha(registro), analista, fecha(envio))
                .arg(folio));
    }

    /// Shipment 12: three copies received Monday 23 Feb, registered Wednesday 25, shipped
    /// Monday 2 March and delivered Friday 6 March (4 working days); shipment 15: one copy
    /// received 2 March, registered the 3rd, shipped Thursday the 5th, not delivered.
    void Escenario()
    {
        Envio(12, QStringLiteral("2026-03-06 11:00"));
        Envio(15);
        for (int i = 0; i < 3; ++i)
            Copia(1 + i, QStringLiteral("A000%1").arg(i + 1), 12, QStringLiteral("2026-02-23 09:00"),
                  QStringLiteral("2026-02-25 10:00"), QStringLiteral("2026-03-02 10:00"));
        Copia(4, QStringLiteral("B0001"), 15, QStringLiteral("2026-03-02 09:00"), QStringLiteral("2026-03-03 10:00"),
              QStringLiteral("2026-03-05 12:00"), 5, QStringLiteral("beto"));
    }
};

}  // namespace q9::pruebas
