// The renumbering key (F6) of the search window.
#include "search/ui/g1bu_0_comun.h"

#include "core/ui/visor_html.h"
#include "records/carga.h"
#include "search/renumeracion.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QComboBox>
#include <QLineEdit>

namespace q9::search::ui {

void G1BU_0::UpdateRecordData()
{
    // Only the record on show can be renumbered.
    if (WebBrowser1->isHidden() || !cmdModificarFicha->isEnabled() || FichaConsulta().idficha <= 0)
        return;
    const records::DatosFicha f = FichaConsulta();
    records::IDBibliotecaNueva() = f.idbiblioteca;
    records::NumFichaNueva() = -1;
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_4"));
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Número de ficha"));
        return;
    }
    w->setProperty("TipoLOAD", QStringLiteral("auxiliar"));
    SeleccionarDato(w->findChild<QComboBox *>(QStringLiteral("cboTipoMaterial")), int(f.idtipomaterial));
    if (QWidget *numero = w->findChild<QWidget *>(QStringLiteral("txtSuggestFicha"))) {
        if (auto *e = qobject_cast<QLineEdit *>(numero))
            e->setText(QString::number(f.ficha_no));
        else
            numero->setProperty("Text", QString::number(f.ficha_no));
    }
    if (QWidget *bib = w->findChild<QWidget *>(QStringLiteral("cboBiblioteca")))
        bib->setEnabled(true);
    shell::ui::MostrarModal(w);
    const qint32 numero = records::NumFichaNueva(), biblioteca = records::IDBibliotecaNueva(),
                 tipo = records::TipoMaterialNueva();
    if (numero <= 0)
        return;
    if (numero == f.ficha_no && biblioteca == f.idbiblioteca && tipo == f.idtipomaterial)
        return;
    QString error;
    if (!RenumerarFicha(f.idficha, numero, biblioteca, tipo, error)) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico, QStringLiteral("Error al modificar la ficha"));
        return;
    }
    // A query that cannot run again stops the operation with its box. The record on show
    // still has its old number, so no action may work on it: the window is left without one.
    auto falla = [this, &error](int paso) {
        dialogos().Mensaje(QStringLiteral("Error ") + QString::number(records::FalloConsulta)
                               + QStringLiteral(" en la línea ") + QString::number(paso) + CRLF + error + CRLF
                               + QStringLiteral("Función UpdateRecordData"),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error al modificar ficha"));
        HayFicha(false);
    };
    // The result set is read again and the record shown where it now stands. When it dropped
    // out, the same position is shown, or the record alone when nothing is left. Browsing
    // before the first row counts as the first.
    int posicion = rsResultados.valido() ? qMax(1, rsResultados.AbsolutePosition() + 1) : 1;
    long cuenta = 0;
    if (rsResultados.valido() && !m_ultimaSQL.isEmpty()) {
        rsResultados = core::ExecuteSQLrs(m_ultimaSQL, cuenta, error);
        if (!error.isEmpty())
            return falla(240);
    }
    if (!rsResultados.valido() || rsResultados.RecordCount() == 0) {
        rsResultados = core::ExecuteSQLrs(
            QStringLiteral(
                "SELECT DISTINCT f.ficha_no,f.idficha,f.idbiblioteca  FROM analisis.fichas f LEFT JOIN "
                "analisis.ejemplares e ON f.idficha = e.idficha WHERE  (f.idbiblioteca>0) AND  (f.idficha = ")
                + QString::number(f.idficha) + QStringLiteral(") ORDER BY ficha_no ASC, idbiblioteca ASC; "),
            cuenta, error);
        if (!error.isEmpty() || !rsResultados.valido())
            return falla(260);
        posicion = 1;
    } else if (const int nueva = posicionEnResultados(f.idficha); nueva > 0) {
        posicion = nueva;  // its row may have moved when its words took the new number
    } else if (rsResultados.RecordCount() < posicion) {
        posicion = qMin(posicion - 1, rsResultados.RecordCount());
    }
    rsResultados.MoveFirst();
    rsResultados.Mover(posicion - 1);
    // The count, the position and the label follow the rows read again.
    if (!marcadasEnVista()) {
        TotalRegistros = rsResultados.RecordCount();
        RegistroActual = posicion;
        refrescarEtiqueta();
    }
    DisplayReg(FormatoCompleto, marcadaEnVista());
}

}  // namespace q9::search::ui
