/// Fixture of the free copy report's tests. Libraries 5 (CENTRAL) and 7 (no short name),
/// school 31 of library 5. Copies: 000123 in library 5 (record 101) and in library 7
/// (record 103, no author, a title outside Windows-1252), AB12 (record 102) and X1
/// (record 101 again, shipped in shipment 9). All are registered by "ana" in March 2026.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "copies/sesion_copias.h"
#include "core/sesion.h"
#include "reports/ui/reportes_ui.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/ui/g1en_2.h"

#include <QDialog>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace q9::pruebas {

/// Stands in for the label window: keeps what it was handed and closes as it shows.
struct EtiquetasPrueba {
    QString lista;
    QVariant procesar;
    int veces = 0;
};

class ReporteLibreBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
        core::sesion().UsuarioSesion = QStringLiteral("ana");
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        v.reset();
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1ET_0"));
        reports::ui::EstablecerSelectorImpresora({});
        copies::ReiniciarSesionCopias();
        BaseDatosPrueba::TearDown();
    }

    void Sembrar()
    {
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES (5, 'Biblioteca Central "
            "Cinco', 'CENTRAL'), (7, 'Biblioteca Norte', '');"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (31, 'Escuela de Artes', 5);"
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, titulo, autor, editorial, clasificacion) "
            "VALUES (11, 101, 5, 'Título A<b> & C', 'Autor Uno', 'Editorial Uno', 'QA1'), (12, 102, 5, 'Otro "
            "libro', 'Autor Dos', 'Editorial Dos', 'QA2'), (13, 103, 7, 'Norte Ω', '', 'Editorial Tres', 'QA3');"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
            "ejemplar, fechaingreso) VALUES (1, 11, 101, '000123', 5, 31, 1, '2026-03-01'), (2, 13, 103, '000123', 7, "
            "1, 1, '2026-03-01'), (3, 12, 102, 'AB12', 5, 31, 1, '2026-03-01'), (4, 11, 101, 'X1', 5, 31, 2, "
            "'2026-03-01');"
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idescuela, idficha, "
            "ficha_no, fecharecepciondpi, fecharegistroenfichadpi, idanalistaregistroenfichadpi, fechaenviodpi, "
            "idenviodpi, origen) VALUES (1, '000123', 5, 31, 11, 101, '2026-03-01', '2026-03-02 10:00', 'ana', "
            "NULL, NULL, 'Q9normal'), (2, '000123', 7, 1, 13, 103, '2026-03-01', '2026-03-31 23:59:59', 'ana', "
            "NULL, NULL, 'Q9normal'), (3, 'AB12', 5, 31, 12, 102, '2026-03-01', '2026-04-01 00:00', 'ana', NULL, "
            "NULL, 'Q9manual'), (4, 'X1', 5, 31, 11, 101, '2026-03-01', '2026-03-02 10:00', 'ana', "
            "'2026-03-05', 9, 'Q9normal');"));
    }

    /// The window, shown (which loads it).
    std::unique_ptr<workflow::ui::G1EN_2> v;
    void Abrir()
    {
        v = std::make_unique<workflow::ui::G1EN_2>();
        v->show();
    }

    /// Types `numero` in mode 5 and presses Enter.
    void Teclear(const QString &numero);

    QStringList Lista() const
    {
        QStringList l;
        for (int i = 0; i < v->List1->count(); ++i)
            l << v->List1->item(i)->text();
        return l;
    }

    /// Registers a label window "G1ET_0" that records its hand-off into `e`.
    void RegistrarEtiquetas(EtiquetasPrueba &e)
    {
        shell::ui::RegistrarActividad(QStringLiteral("G1ET_0"), [&e]() -> QWidget * {
            auto *d = new QDialog;
            d->setObjectName(QStringLiteral("G1ET_0"));
            d->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, d, [d, &e] {
                e.lista = d->property("ListaNUMADQUIS").toString();
                e.procesar = d->property("ProcesarLista");
                ++e.veces;
                d->reject();
            });
            return d;
        });
    }

    QString Ruta(const QString &nombre) const { return dir.filePath(nombre); }
    QTemporaryDir dir;
};

}  // namespace q9::pruebas
