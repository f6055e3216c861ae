/*
 * Turns a recordset into the top-level items of a tree widget in one forward pass: each record's
 * texts, tooltip and sort keys are set before the recordset moves on. Pending events run inside
 * the loop, so the window keeps answering during a long fill, while `espaciado` holds its
 * repainting off between pauses. A null list or an invalid recordset ends the call before anything
 * is touched.
 */
#include "reports/ui/llenado_lista.h"

#include "core/utilidades.h"
#include "core/vb.h"
#include "reports/claves_lista.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace q9::reports::ui {

namespace {

constexpr int RegistrosPorRepintado = 1500;

// Turning updates back on also makes Qt schedule a repaint, so what changed meanwhile appears
// without a further call.
void repintar(QWidget *ventana, bool si)
{
    if (ventana)
        ventana->setUpdatesEnabled(si);
}

}  // namespace

void CargarListViewConRS(QWidget *ventana, core::Recordset &rs, QTreeWidget *lista, int campoTip, int campoMonto,
                         QProgressBar *barra, QLabel *etiqueta, bool espaciado, const QString &tipoPrimerCampo)
{
    if (!lista || !rs.valido())
        return;
    // The items keep the records' order.
    lista->setSortingEnabled(false);
    const int total = rs.RecordCount();
    if (barra) {
        barra->setRange(0, total);
        barra->setValue(0);
    }
    if (espaciado)
        repintar(ventana, true);
    const int campos = rs.FieldCount();
    const bool claveItem = tipoPrimerCampo == PrimerCampoNumerico;
    const QLocale regional = core::LocaleRegional();
    for (int k = 1; !rs.Eof(); ++k) {
        auto *item = new QTreeWidgetItem(lista);
        const QVariant primero = rs.Campo(0);
        item->setText(0, TextoValor(primero).trimmed());
        // The first field gets a key only on request; without one the role stays empty for column
        // 0.
        if (claveItem)
            item->setData(0, RolClaveOrden, FormatoOchoDigitos(primero));
        for (int c = 1; c < campos; ++c) {
            const QVariant v = rs.Campo(c);
            item->setText(c, c == campoMonto ? TextoMontoLista(v, regional) : TextoValor(v).trimmed());
            QCoreApplication::processEvents();
            if (c == campoTip)
                for (int col = 0; col < lista->columnCount(); ++col)
                    item->setToolTip(col, TextoValor(v));
            const QString clave = ClaveOrdenLista(v, rs.TipoCampo(c), rs.NombreCampo(c));
            if (!clave.isNull())
                item->setData(c, RolClaveOrden, clave);
        }
        rs.MoveNext();
        if (espaciado) {
            // With 6000 records, record 1500 turns repainting on and shows 25%, and record 1502
            // turns it off again.
            if (k % RegistrosPorRepintado == 0) {
                repintar(ventana, true);
                if (etiqueta)
                    etiqueta->setText(QStringLiteral("Procesando solicitud... ")
                                      + QString::number(core::vb::RedondeoBancario(k * 100.0 / total))
                                      + QStringLiteral("%   "));
            }
            // Repainting goes off two records after each pause.
            if (k % RegistrosPorRepintado == 2)
                repintar(ventana, false);
        }
        if (barra)
            barra->setValue(barra->value() + 1);
        QCoreApplication::processEvents();
    }
    // The loop may end with repainting off: 100 records turn it off at the second and never reach
    // a pause.
    if (espaciado)
        repintar(ventana, true);
    rs.Close();
    lista->update();
}

}  // namespace q9::reports::ui
