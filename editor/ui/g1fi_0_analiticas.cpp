// The record editor's analytics commands: open the analytics of the selected copy's
// issue (giving a copy of other material an issue holding of its own first), list them,
// and count them again or stop the count.
#include "editor/ui/g1fi_0.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "editor/analiticas_holding.h"
#include "editor/ui/g1fi_0_columnas.h"
#include "records/carga.h"
#include "records/ui/lista_ejemplares.h"
#include "shell/ui/registro_actividades.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using core::Respuesta;
using records::FichaEdicion;

namespace columnas {

// The serials layout is told by its width, 22 columns or more, and not by the material type, so
// adding columns to the other layout could make it pass for this one.
bool ListaDeRevistas(const QTreeWidget *lista) { return lista->columnCount() >= 22; }

// Zero-based column holding a copy's analytics count, which differs between the two layouts; the
// commands below read it with Val.
int ColAnaliticas(const QTreeWidget *lista) { return ListaDeRevistas(lista) ? 17 : 13; }

int ColEsComplementario(const QTreeWidget *lista) { return ListaDeRevistas(lista) ? 20 : 16; }

// Works in two steps because the list is filled from the working record: the copies of the current
// idficha are read into it first, then the rows are rebuilt from there.
void RecargaEjemplares(QTreeWidget *lista)
{
    records::DatosFicha &f = FichaEdicion();
    QString error;
    records::CargaEjemplaresFicha(f.idficha, f, error);
    records::CargaNumAdqListView(lista, f);
}

}  // namespace columnas

using namespace columnas;

namespace {
const QString TituloAnaliticas = QStringLiteral("Fichas analíticas de (Revista)");
const QString TituloListado = QStringLiteral("Listado de analíticas");
}  // namespace

// Serials (type 15) go to the analytics window through the working record, other material through
// an issue holding id. Both paths end by refreshing the row of the chosen copy.
void G1FI_0::cmdAnaliticas_Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        cmdAnaliticas->setEnabled(false);
        return;
    }
    // Ends a running count before a modal window opens. The caption goes back too, because
    // cmdRecalcular_Click decides by it whether to start or stop.
    DetenerCalculoAnaliticas = true;
    cmdRecalcular->setText(QStringLiteral("&Recalcular"));
    RestauraFichaEdicion();
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    // Row number counted from 1, so the first row (index 0) gives 1; it is taken now because the
    // selection may change while the window is open.
    const int fila = ListView1->indexOfTopLevelItem(item) + 1;
    const QString N = item->text(ColNoAdqui).trimmed();
    records::NumAdquiAnaliticas() = N;
    records::DatosFicha &f = FichaEdicion();

    // Serials by the type id, wherever the type stands in the list.
    if (TipoMaterialFicha() == 15) {
        // Loaded before the working record is touched, so an unregistered window leaves that
        // record as it was.
        QWidget *w = CargarVentana(QStringLiteral("frmAnaliticas"), TituloAnaliticas);
        if (!w)
            return;
        if (!N.isEmpty() && f.idtipomaterial == 15) {
            long n = 0;
            QString error;
            // Finds the lowest idficha tied to the holding of this copy. When there is one, that
            // record replaces the working record; with no row the working record stays.
            core::Recordset rs = core::ExecuteSQLrsParams(
                QStringLiteral("SELECT idficha FROM analisis.fichas WHERE idholding IN (SELECT idholding FROM "
                               "analisis.ejemplares WHERE no_adqui = $1) ORDER BY 1 LIMIT 1"),
                {N}, n, error);
            if (rs.valido() && !rs.Eof()) {
                const qint32 id = rs.Campo(0).toInt();
                records::InicializaFicha(f);
                records::CargarFicha(id, f);
            }
        } else {
            w->setProperty("elTipoMaterial", int(f.idtipomaterial));
        }
        shell::ui::MostrarModal(w);
        // The working record is left blank after the window closes; RestauraFichaEdicion puts it
        // back at the next command.
        records::InicializaFicha(FichaEdicion());
        QCoreApplication::processEvents();
        if (ListView1->currentItem())
            ActualizaAnaliticasItem(fila, qint16(TipoMaterialFicha()), ListView1);
        return;
    }

    // Asks only when the copy shows no analytics: a blank or "0" cell prompts, while "3" goes
    // straight on.
    if (core::vb::Val(item->text(ColAnaliticas(ListView1))) == 0
        && core::dialogos().Mensaje(QStringLiteral("Ha seleccionado ingresar a las fichas Analiticas para un material "
                                                   "que no es revista, está correcto?"),
                                    Botones::SiNo, Icono::Pregunta, QStringLiteral("Analíticas especiales?"))
               != Respuesta::Si)
        return;
    long n = 0;
    QString error;
    // The holding is joined with LEFT JOIN, so a copy without one still returns a row, with
    // idholding null.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT f.titulo as titulorev,f.editorial as editorialrev,f.clasificacion as clasificacionrev,"
                       "f.titulo,f.editorial,f.isbn,f.clasificacion, h.idholding,h.anio,h.fechacaptura,h.vol,h.num, "
                       "h.idbiblioteca, e.no_adqui FROM analisis.fichas f LEFT JOIN analisis.ejemplares e ON "
                       "f.idficha=e.idficha LEFT JOIN analisis.holdings h ON h.idficha=f.idficha AND "
                       "e.idholding=h.idholding WHERE e.no_adqui=$1"),
        {N}, n, error);
    if (!rs.valido()) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, TituloAnaliticas);
        return;
    }
    QWidget *w = CargarVentana(QStringLiteral("frmAnaliticas"), TituloAnaliticas);
    if (!w)
        return;
    // Stays -1 when the query finds no row for the number; a row with a null idholding gets a
    // holding assigned below.
    qint32 holding = -1;
    if (!rs.Eof() && !rs.EsNulo(QStringLiteral("idholding"))) {
        holding = rs.Campo(QStringLiteral("idholding")).toInt();
    } else if (!rs.Eof()) {
        // A copy without an issue holding gets its own from its tomo, volume and number.
        const QString tomo = item->text(ColTomo).trimmed();
        const QString volumen = item->text(ColVolumen).trimmed();
        const QString ejemplar = item->text(ColEjemplar).trimmed();
        const HoldingEjemplar h = AsignaHoldingEjemplar(f.idbiblioteca, f.idficha, N, tomo, volumen, ejemplar);
        if (h.idholding < 1) {
            // The window was loaded but will not be shown, so it is released here before the
            // message.
            delete w;
            if (h.datosInvalidos)
                core::dialogos().Mensaje(MensajeDatosHoldingInvalidos(N, tomo, volumen, ejemplar), Botones::Aceptar,
                                         Icono::Exclamacion, QStringLiteral("Analíticas especiales?"));
            else
                core::dialogos().Mensaje(h.error, Botones::Aceptar, Icono::Ninguno, QString());
            return;
        }
        holding = h.idholding;
    }
    // Both properties must be set before the modal call, which returns only once the window is
    // closed.
    w->setProperty("elTipoMaterial", int(f.idtipomaterial));
    w->setProperty("elIDHoldingREF", holding);
    shell::ui::MostrarModal(w);
    ActualizaAnaliticasItem(fila, qint16(TipoMaterialFicha()), ListView1);
}

void G1FI_0::btnListadoAnaliticas_Click()
{
    auto aviso = [](const QString &texto) {
        core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Informacion, TituloListado);
    };
    if (ListView1->topLevelItemCount() == 0) {
        aviso(QStringLiteral("No hay ejemplares en la lista."));
        return;
    }
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (!item) {
        aviso(QStringLiteral("Seleccione un ejemplar de la lista."));
        return;
    }
    // Val reads the leading number of the cell and the cast drops decimals, so blank, "0" and
    // "0.5" all count as none.
    if (static_cast<long>(core::vb::Val(item->text(ColAnaliticas(ListView1)))) <= 0) {
        aviso(QStringLiteral("El ejemplar seleccionado no tiene analíticas."));
        return;
    }
    QWidget *w = CargarVentana(QStringLiteral("frmListadoAnaliticas"), TituloListado);
    if (!w)
        return;
    // The flags are passed again because setParent with a parent alone would clear them and embed
    // the window as a child widget.
    w->setParent(this, w->windowFlags() | Qt::Dialog);
    // Called by name since only a QWidget pointer is held; the list is requested before the modal
    // loop starts.
    QMetaObject::invokeMethod(w, "LoadAnaliticas", Q_ARG(QString, item->text(ColNoAdqui)));
    shell::ui::MostrarModal(w);
}

// The button's caption is its state: the exact text "&Recalcular", ampersand included, starts a
// count, and any other text asks the running one to stop.
void G1FI_0::cmdRecalcular_Click()
{
    if (cmdRecalcular->text() == QLatin1String("&Recalcular")) {
        // Marks the count as pending before the activation handler is run by hand.
        AnaliticasCalculadas = false;
        Form_Activate();
    } else {
        DetenerCalculoAnaliticas = true;
    }
}

}  // namespace q9::editor::ui
