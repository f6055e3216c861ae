/// Fixture of the shipment window's tests. Library 5 ("Quinta", schools 51 and 52) has the
/// captured, unshipped copies 000123 and 000124 (record 1, "Titulo uno") and 000125 (record 2,
/// empty author, a complementary book), the 19-character ABCDEFGHIJKLMNOPQRS (record 2) and
/// SINTAREA, which has no task row; library 7 has 000200 (record 3, titled "A<b> & C") and
/// 000201. Shipment 11 of library 5 carries 000301 and 000302. Every row is numbered below 12.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "records/sesion_records.h"
#include "reports/sesion_reports.h"
#include "registro_workflow.h"
#include "workflow/ui/g1en_0.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {

// Prepares library copies and their task rows for the shipment window, with the clock held at a
// fixed moment so that dates and folios can be compared as literal text. Sembrar fills the tables,
// Abrir creates the window, Agregar enters accession numbers and Entradas shows which of them were
// accepted. Marcas sums up the shipment of each task row in one string, which lets a test see in a
// single comparison what changed and what did not. The highest shipment seeded is 11, so the first
// one generated is number 12.
class EnvioBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
        // Set after the base SetUp and before the test opens its window, so no folio or date comes
        // from the real clock.
        dialogosPrueba().ahoraFijo = Ahora;
    }

    /// The workstation's clock for every test of the suite.
    inline static const QDateTime Ahora{QDate(2026, 12, 14), QTime(10, 30, 0)};
    /// The boxes shown so far forgotten; the clock kept.
    static void LimpiarCajas()
    {
        // The fixed time is put back straight after the clearing, so a shipment generated later in
        // the test is still dated by Ahora.
        dialogosPrueba().Limpiar();
        dialogosPrueba().ahoraFijo = Ahora;
    }

    void TearDown() override
    {
        // The window goes before the session state it uses is reset and before the database is
        // taken down.
        v.reset();
        QuitarVentanasWorkflow();
        records::ReiniciarSesionRecords();
        reports::ReiniciarSesionReports();
        BaseDatosPrueba::TearDown();
    }

    void Sembrar()
    {
        // Only the catalogue rows tolerate being there already; a clash in the records, copies or
        // shipments is an error. Record 1 has two copies and record 2 has three, which makes the
        // number of titles differ from the number of copies in a listing.
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES (5, 'Quinta', 'Q5'), "
            "(7, 'Septima', 'S7') ON CONFLICT DO NOTHING;"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (51, 'Escuela 51', 5), "
            "(52, 'Escuela 52', 5), (71, 'Escuela 71', 7) ON CONFLICT DO NOTHING;"
            "INSERT INTO analisis.fichas (idficha, ficha_no, titulo, autor, clasificacion, idbiblioteca) VALUES "
            "(1, 101, 'Titulo uno', 'Autor Uno', 'QA1', 5), (2, 102, 'Titulo dos', '', 'QA2', 5), "
            "(3, 103, 'A<b> & C', 'Autor Tres', 'QA3', 7), (4, 104, 'Enviado', 'Autor', 'QA4', 5);"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, no_adqui, idbiblioteca, idescuela, "
            "idtipomaterial, esmatcomp, idmatcomp) VALUES "
            "(1, 1, '000123', 5, 51, 1, false, NULL), (2, 1, '000124', 5, 51, 1, false, NULL), "
            "(3, 2, '000125', 5, 51, 2, true, 1), (4, 2, 'ABCDEFGHIJKLMNOPQRS', 5, 51, 1, false, NULL), "
            "(5, 2, 'SINTAREA', 5, 51, 1, false, NULL), (6, 3, '000200', 7, 71, 1, false, NULL), "
            "(7, 3, '000201', 7, 71, 1, false, NULL), (8, 4, '000301', 5, 51, 1, false, NULL), "
            "(9, 4, '000302', 5, 51, 1, false, NULL);"
            "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, "
            "numejemplares) VALUES (11, 5, '2026-11-20 09:00', 'ana', 1, 2);"));
        // The first element fixes the tuple's type and the braces after it convert to that. Id 5
        // is left out because SINTAREA must have no task row. A shipment of 0 means not shipped
        // and writes NULL for number, date and sender alike, while 11 fills all three.
        for (const auto &[id, numero, envio] :
             {std::tuple{1, "000123", 0}, {2, "000124", 0}, {3, "000125", 0}, {4, "ABCDEFGHIJKLMNOPQRS", 0},
              {6, "000200", 0}, {7, "000201", 0}, {8, "000301", 11}, {9, "000302", 11}})
            Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, "
                               "fecharecepciondpi, fecharegistroenfichadpi, idanalistaregistroenfichadpi, origen, "
                               "tiposoldon, idenviodpi, fechaenviodpi, idanalistaenviodpi) VALUES (%1, '%2', 5, "
                               "'2026-10-01', '2026-10-02', 'ana', 'Q9manual', 'S', %3, %4, %5)")
                    .arg(id)
                    .arg(QString::fromLatin1(numero))
                    .arg(envio ? QString::number(envio) : QStringLiteral("NULL"))
                    .arg(envio ? QStringLiteral("'2026-11-20 09:00'") : QStringLiteral("NULL"))
                    .arg(envio ? QStringLiteral("'ana'") : QStringLiteral("NULL")));
    }

    // Empty until Abrir is called; Agregar and Entradas use it unchecked.
    std::unique_ptr<workflow::ui::G1EN_0> v;
    void Abrir() { v = std::make_unique<workflow::ui::G1EN_0>(); }

    /// Option 5 with each number typed and Enter.
    void Agregar(const QStringList &numeros)
    {
        for (const QString &n : numeros) {
            // A refused number raises no failure here. It shows by being absent from Entradas, so
            // tests compare that list after adding.
            v->Text1->setText(n);
            v->cmdAddNumAdqui_Click();
        }
    }
    QStringList Entradas() const
    {
        QStringList r;
        for (int i = 0; i < v->List1->count(); ++i)
            r << v->List1->item(i)->text();
        return r;
    }
    QString Texto(const QString &sql) { return Valor(sql).toString(); }
    /// The task rows' shipments, "numero=envio" in number order.
    QString Marcas()
    {
        // Joining text to NULL gives NULL, and string_agg leaves NULLs out, so without the
        // coalesce an unshipped copy would vanish from the string. With it the copy reads
        // "000200=-".
        return Texto(QStringLiteral("SELECT string_agg(numadqui || '=' || coalesce(idenviodpi::text, '-'), ',' ORDER "
                                    "BY numadqui) FROM analisis.ejemplaresdetallesdpi"));
    }
};

}  // namespace q9::pruebas
