/// Fixture of the shipment administrator's tests. Shipments: 7 (library 5, three copies
/// N1..N3 of one record, not delivered), 8 (library 7, copies A1 and A2, delivered),
/// 9 (library 5, one copy C1 of a record without author whose title holds markup and a
/// character outside Windows-1252), 1234 (library 7, no copies). A captured copy X1 is
/// not shipped.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/lista_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "workflow/ui/g1en_1.h"
#include "workflow/ui/g1en_1_modelo.h"
#include "workflow/ui/ventana_envios.h"

#include <QDialog>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {

/// The shipment window as the administrator sees it: it records what a reprint sets and
/// returns to the administrator as soon as its event loop runs.
class EnviosPrueba final : public workflow::ui::VentanaEnvios {
public:
    QWidget *Ventana() override { return nullptr; }
    void CaptionTerminar(const QString &caption) override { captionTerminar = caption; }
    void CargaEnvioExistente() override
    {
        ++cargas;
        // The return is deferred, so the caller gets back from this call before
        // RegresarAlAdministrador runs. The timer has no context object: this window must outlive
        // the next turn of the event loop.
        QTimer::singleShot(0, [this] {
            // Read before the return, which may show the administrator again; with no
            // administrador set it counts as not visible.
            administradorVisibleAlEsperar = administrador && administrador->isVisible();
            if (RegresarAlAdministrador)
                RegresarAlAdministrador();
        });
    }
    void MostrarEnviosExistentes() override { ++refrescos; }
    qint32 EnvioExistenteSeleccionado() const override { return seleccionado; }

    QString captionTerminar;
    int cargas = 0;
    int refrescos = 0;
    qint32 seleccionado = 0;
    QWidget *administrador = nullptr;
    // Starts true, so that a test expecting false fails unless the deferred call really ran.
    bool administradorVisibleAlEsperar = true;
};

/// The label window: records the properties it was shown with, then closes.
class EtiquetasPrueba final : public QDialog {
public:
    // Static, because the activity factory creates the window and it may be gone when a test reads
    // what it was given; AdminEnviosBD::SetUp empties both lists.
    static inline QStringList listas;
    static inline QList<bool> procesar;

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        // A property nobody set is recorded as an empty string or as false. Both lists grow
        // together, so the same index in each belongs to the same showing.
        listas << property("ListaNUMADQUIS").toString();
        procesar << property("ProcesarLista").toBool();
        // Rejecting right here would come before an exec() loop starts and so could not end it;
        // the queued call runs inside that loop. With this window as context, the call is dropped
        // if the window is destroyed first.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

/// A column of the copies list, in its order.
inline QStringList Columna(const workflow::ui::ModeloEjemplaresEnviados *m, int columna)
{
    // Rows keep the model's order, so a comparison with the result checks the sorting too; an
    // empty model gives an empty list.
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->Texto(i, columna);
    return r;
}

// Seeds the shipments, sets the current user and keeps the shared settings that tests change, to
// put them back afterwards. A derived fixture calls this SetUp before its own steps.
class AdminEnviosBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
        core::sesion().UsuarioActual = QStringLiteral("ana");
        EtiquetasPrueba::listas.clear();
        EtiquetasPrueba::procesar.clear();
        rutaAnterior = core::config().RutaArchivosCompartidos;
        inaccesibleAnterior = shell::sesionShell().RutaCompartidaInaccesible;
    }

    void TearDown() override
    {
        // The window goes first, while the registered activities, the settings and the base
        // fixture it may use are still in place.
        v.reset();
        // Both activities are removed after each test, whichever of them it registered, so that no
        // factory of one test serves the next.
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1ET_0"));
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1EN_0"));
        core::config().RutaArchivosCompartidos = rutaAnterior;
        shell::sesionShell().RutaCompartidaInaccesible = inaccesibleAnterior;
        // NovedadesBD fixes the clock; clearing it keeps that date out of later tests.
        dialogosPrueba().ahoraFijo = {};
        BaseDatosPrueba::TearDown();
    }

    void Sembrar()
    {
        // Parents come before children: libraries before schools, records and shipments before
        // copies, copies before their details. Only the catalogue rows tolerate being there
        // already; the other ids must be free. The stored totals are kept in step by hand:
        // shipment 7 says 1 title and 3 copies, which are 501 to 503 of record 901, so adding a
        // copy means changing numejemplares too.
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES (5, 'Biblioteca <Cinco> & "
            "Co', 'B5'), (7, 'Biblioteca Siete', 'B7') ON CONFLICT DO NOTHING;"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, nombrecorto, idbiblioteca) VALUES (51, 'Escuela "
            "Uno', 'E1', 5) ON CONFLICT DO NOTHING;"
            "INSERT INTO catalogos.analistas (usuario, nombre) VALUES ('ana', 'Ana') ON CONFLICT DO NOTHING;"
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, tipoficha, titulo, autor, editorial, isbn, "
            "clasificacion, fecha1) VALUES "
            "(901, 11, 5, 'L', 'Química orgánica / Juan Pérez', 'Pérez, Juan', 'Trillas', '9681', 'QD251', 2010), "
            "(902, 12, 5, 'L', 'Raro & <b>negrita ☃', NULL, 'Ed. Sur', '', 'Z1', NULL), "
            "(903, 13, 7, 'L', 'Etiquetas', 'Luna, Ana', 'Norte', '', 'E1', 2001), "
            "(904, 14, 5, 'L', 'Sin enviar', 'Sol, Eva', 'Este', '', 'S1', 2002);"
            "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, "
            "numejemplares, frecibiobib, notas) VALUES "
            "(7, 5, '2015-03-05 10:00', 'ana', 1, 3, NULL, NULL), "
            "(8, 7, '2015-03-06 10:00', 'ana', 1, 2, '2015-03-10 09:00', 'recibido'), "
            "(9, 5, '2015-03-07 10:00', 'ana', 1, 1, NULL, NULL), "
            "(1234, 7, '2015-04-01 10:00', 'ana', 0, 0, NULL, NULL);"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela) "
            "VALUES (501, 901, 11, 'N1', 5, 51), (502, 901, 11, 'N2', 5, 51), (503, 901, 11, 'N3', 5, 51), "
            "(504, 903, 13, 'A1', 7, NULL), (505, 903, 13, 'A2', 7, NULL), (506, 902, 12, 'C1', 5, 51), "
            "(507, 904, 14, 'X1', 5, 51);"
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idescuela, idficha, "
            "ficha_no, fecharecepciondpi, fecharegistroenfichadpi, fechaenviodpi, idenviodpi, idanalistaenviodpi, "
            "tiposoldon) VALUES "
            "(501, 'N1', 5, 51, 901, 11, '2015-03-01', '2015-03-02', '2015-03-05 10:00', 7, 'ana', 'S'), "
            "(502, 'N2', 5, 51, 901, 11, '2015-03-01', '2015-03-02', '2015-03-05 10:00', 7, 'ana', 'S'), "
            "(503, 'N3', 5, 51, 901, 11, '2015-03-01', '2015-03-02', '2015-03-05 10:00', 7, 'ana', 'D'), "
            "(504, 'A1', 7, NULL, 903, 13, '2015-03-01', '2015-03-02', '2015-03-06 10:00', 8, 'ana', 'S'), "
            "(505, 'A2', 7, NULL, 903, 13, '2015-03-01', '2015-03-02', '2015-03-06 10:00', 8, 'ana', 'S'), "
            "(506, 'C1', 5, 51, 902, 12, '2015-03-01', '2015-03-02', '2015-03-07 10:00', 9, 'ana', 'S'), "
            "(507, 'X1', 5, 51, 904, 14, '2015-03-01', '2015-03-02', NULL, NULL, NULL, 'S');"));
    }

    // Empty until AbrirYMostrar runs; the helpers below use it unchecked.
    std::unique_ptr<workflow::ui::G1EN_1> v;
    /// The window, loaded, with the first browse ("Envios", "Cualquier campo") made.
    void AbrirYMostrar()
    {
        // A test may call this again to open a window under changed settings; the new one is built
        // before the old one is destroyed.
        v = std::make_unique<workflow::ui::G1EN_1>();
        v->Form_Load();
        v->cmdMostrar_Click();
    }

    /// ListView1's row texts (first column).
    QStringList Envios() const
    {
        return TextosColumna(v->ListView1, 0);
    }
    /// Clicks the shipments row whose id is `id`.
    void ClicEnvio(const QString &texto)
    {
        for (int i = 0; i < v->ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = v->ListView1->topLevelItem(i);
            // The match is on the displayed text, so leading zeros count: "007" finds shipment 7
            // and "7" finds nothing.
            if (item->text(0) == texto) {
                v->ListView1->setCurrentItem(item);
                // The handlers are called directly, so this works on a disabled list as well. The
                // return follows at once, as they may change the list being walked.
                v->ListView1_ItemClick(item);
                v->ListView1_Click();
                return;
            }
        }
        // The failure is not fatal: the test goes on with whatever was selected before.
        ADD_FAILURE() << "sin el envío " << qPrintable(texto);
    }

    void RegistrarEtiquetas()
    {
        // Each call of the factory makes a new window and gives up its pointer; the recorded
        // properties outlive it in the static lists.
        shell::ui::RegistrarActividad(QStringLiteral("G1ET_0"), []() -> QWidget * { return new EtiquetasPrueba(); });
    }

    QString rutaAnterior;
    bool inaccesibleAnterior = false;
};

}  // namespace q9::pruebas
