// The administrator's deletions and the check of a clicked copy.
#include "workflow/ui/g1re_1.h"

#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "workflow/bajas_tareas.h"

#include <QTreeWidget>

#include <limits>

namespace q9::workflow::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Respuesta;

namespace {

bool Confirmar(const QString &texto, const QString &titulo)
{
    return dialogos().Mensaje(texto, Botones::SiNo, Icono::Pregunta, titulo) == Respuesta::Si;
}

// The result is 64 bits wide, enough for a copy id; a caller that needs a qint32 has to check the
// range itself, as cmdEliminarRecep_Click does.
qint64 Numero(const QString &texto) { return core::vb::RedondeoBancario(core::vb::Val(texto)); }

}  // namespace

// Deletes the selected reception once permission, the captured count and the user's answer all
// allow it; each refusal returns before EliminarRecepcion is reached.
void G1RE_1::cmdEliminarRecep_Click()
{
    if (AccionDenegada())
        return;
    QTreeWidgetItem *item = ElementoSeleccionado();
    if (!item)
        return;
    // The cell is compared as text, so just an exact "0" goes on; "3" and an empty cell are both
    // refused with a beep.
    if (item->text(SubCapturados) != QLatin1String("0")) {
        dialogos().Beep();
        return;
    }
    if (!Confirmar(TextoConfirmarBajaRecepcion(item->text(SubIdRecepcion)), TituloConfirmarBajaRecepcion)) {
        cmdEliminarAsig->setEnabled(false);
        return;
    }
    const qint64 numero = Numero(item->text(SubIdRecepcion));
    // The range is checked before the cast: 3000000000 would otherwise wrap to -1294967296 and
    // name a different reception.
    if (numero < std::numeric_limits<qint32>::min() || numero > std::numeric_limits<qint32>::max())
        return;
    const auto id = static_cast<qint32>(numero);
    const ResultadoBaja r = EliminarRecepcion(id);
    // The cell tested earlier is only what the list showed; the deletion reports captured copies
    // itself, and that answer is handled before the general error.
    if (r.capturado) {
        dialogos().Beep();
        return;
    }
    if (!r.ok) {
        dialogos().Mensaje(TextoErrorBajaRecepcion(id, r.error), Botones::Aceptar, Icono::Informacion,
                           TituloErrorBajaRecepcion);
        return;
    }
    // The refill may replace the list's items, so from here on the code uses the copied id and no
    // longer touches item.
    cmdMostrar_Click();
    dialogos().Mensaje(TextoBajaRecepcionHecha(id), Botones::Aceptar, Icono::Informacion, TituloBorradoExitoso);
}

// Deletes the current grid row or a range of rows. Both branches only collect copy ids and
// receptions; one EliminarAsignaciones call after them does the deletion.
void G1RE_1::cmdEliminarAsig_Click()
{
    if (AccionDenegada())
        return;
    const int actual = FilaActual();
    const int fin = FilaFinalSeleccion();
    if (actual < 0)
        return;
    auto fila = [this](int f) {
        return FilaAsignacion{TextoCelda(f, ColRecepcion), TextoCelda(f, ColNumAdqui), TextoCelda(f, ColCapturado),
                              TextoCelda(f, ColIdEjemplar)};
    };

    QList<qint64> ids, recepciones;
    // Both ends are included: with actual 3 and fin 6, rows 3, 4, 5 and 6 are classified.
    if (actual < fin) {
        QList<FilaAsignacion> filas;
        for (int f = actual; f <= fin; ++f)
            filas << fila(f);
        const SeleccionBaja s = ClasificarFilas(filas);
        // ClasificarFilas decides which rows may go; when none may, the user is told so and no
        // question is asked.
        if (s.numeros.isEmpty()) {
            dialogos().Mensaje(MensajeNadaQueBorrar, Botones::Aceptar, Icono::Exclamacion, TituloNadaQueBorrar);
            return;
        }
        if (!Confirmar(TextoConfirmarBajaMultiple(s), TituloConfirmarBajaMultiple)) {
            cmdEliminarAsig->setEnabled(false);
            return;
        }
        ids = s.idejemplares;
        recepciones = s.recepciones;
    } else {
        const FilaAsignacion f = fila(actual);
        if (!Confirmar(TextoConfirmarBajaAsignacion(f.numadqui), TituloConfirmarBajaAsignacion)) {
            cmdEliminarAsig->setEnabled(false);
            return;
        }
        // A row that FilaBorrable refuses ends here, before an id is collected.
        if (!FilaBorrable(f)) {
            dialogos().Beep();
            return;
        }
        ids << Numero(f.idejemplar);
        recepciones << Numero(f.recepcion);
    }

    // With receptions listed the grid shows the selected one: that one is recounted.
    QTreeWidgetItem *item = ElementoSeleccionado();
    if (item)
        recepciones = {Numero(item->text(SubIdRecepcion))};
    const ResultadoBaja r = EliminarAsignaciones(ids, recepciones);
    if (!r.ok) {
        dialogos().Mensaje(TextoErrorBajaAsignacion(r.error), Botones::Aceptar, Icono::Informacion,
                           TituloErrorBajaAsignacion);
        return;
    }
    // CantAsignacionesMostradas is read after the item's click handler has run; read before it,
    // the count could still include the deleted rows.
    if (item) {
        ListView1_ItemClick(item);
        item->setText(SubEjemplares, QString::number(CantAsignacionesMostradas));
        item->setText(SubAsignados, QString::number(CantAsignacionesMostradas));
    } else {
        // With no reception listed there is no single item to reload, so the whole search is
        // repeated.
        cmdMostrar_Click();
    }
    dialogos().Mensaje(TextoBajaAsignacionHecha(), Botones::Aceptar, Icono::Informacion, TituloBorradoExitoso);
}

// Looks the clicked copy up by library and accession number, both trimmed, and acts on two of the
// possible states; any other leaves the row and the buttons as they were.
void G1RE_1::RevisarEjemplarClicado(int fila)
{
    const QString biblioteca = TextoCelda(fila, ColBiblioteca).trimmed();
    const QString numadqui = TextoCelda(fila, ColNumAdqui).trimmed();
    const RevisionEjemplar r = RevisarEjemplar(biblioteca, numadqui);
    QString error;
    switch (r.estado) {
    case RevisionEjemplar::NoExiste:
        // The copy is gone from this library: its task row is freed for a reassignment.
        LiberarTareaEjemplar(biblioteca, numadqui, error);
        cmdReasignarNumADQUI->setEnabled(true);
        break;
    case RevisionEjemplar::Depurado:
        if (dialogos().Mensaje(TextoReactivar(r), Botones::SiNo, Icono::Pregunta, TituloReactivar, 2) == Respuesta::Si)
            ReactivarEjemplar(r, biblioteca, numadqui, core::sesion().UsuarioSesion, error);
        break;
    default: break;
    }
}

}  // namespace q9::workflow::ui
