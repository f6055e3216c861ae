// The search window's workflow lists (pending, new, without copies) and the collection
// statistics.
#include "search/ui/g1bu_0_comun.h"

#include "core/sesion.h"
#include "records/estatus.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace q9::search::ui {

// Shared route of the workflow lists. The list's SQL fills rsResultados like an ordinary search,
// its command word is put in quotes in the search box, and the first row is drawn. The last three
// arguments are passed on to the query builder; the lists that need none of them send 0.
void G1BU_0::ejecutarLista(int lista, long fichaNo, long idficha, long dias)
{
    dialogos().RelojOcupado(true);
    const ConsultaLista c = SQLListaFlujo(ListaFlujo(lista), ChecaFiltrosActivos(), fichaNo, idficha, dias);
    Buscar->setText(QLatin1Char('"') + c.comando + QLatin1Char('"'));
    long cuenta = 0;
    QString error;
    rsResultados = core::ExecuteSQLrs(c.Sql(), cuenta, error, c.desde);
    // The SQL is kept so that UpdateRecordData can run the same query again after a renumbering.
    // Storing the command in m_listaEnVista also ends the browsing of the marked list, which
    // marcadasEnVista recognises by that field.
    m_ultimaSQL = c.Sql();
    m_listaEnVista = c.comando;
    m_etiquetaPropia = false;
    // A failed query gives -1 and an empty one 0; both take the branch without a record.
    TotalRegistros = error.isEmpty() ? cuenta : -1;
    if (TotalRegistros > 0) {
        RegistroActual = 1;
        rsResultados.MoveFirst();
        FormatoCompleto = !chkSinAdquis->isChecked();
        // The 0 makes DisplayReg read the current row of rsResultados instead of a marked record.
        DisplayReg(FormatoCompleto, 0);
    } else {
        HayFicha(false);
        dialogos().Beep();
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
}

void G1BU_0::MostrarFichasPendientes() { ejecutarLista(int(ListaFlujo::Pendientes), 0, 0, 0); }
void G1BU_0::MostrarFichasVantrel() { ejecutarLista(int(ListaFlujo::Vantrel), 0, 0, 0); }
void G1BU_0::MostrarFichasRecienCreadas(long FichaNo, long elIDFicha, long DiasParaFichaReciente)
{
    ejecutarLista(int(ListaFlujo::RecienCreadas), FichaNo, elIDFicha, DiasParaFichaReciente);
}
void G1BU_0::MostrarFichasHuecas() { ejecutarLista(int(ListaFlujo::SinEjemplares), 0, 0, 0); }

void G1BU_0::ChecaFichasNuevasoPendientes()
{
    QString error;
    const long n = records::HayFichasPendientes(error);
    if (n > 0) {
        const QString nivel = core::sesion().NivelUsuario;
        // The user level changes the wording only; the count comes from HayFichasPendientes for
        // everyone.
        const bool analista = nivel == QLatin1String("USUARIO-NIVEL1") || nivel == QLatin1String("USUARIO-NIVEL2");
        lblPendientes->setText(
            QStringLiteral("Se han detectado ") + QString::number(n)
            + (analista ? QStringLiteral(" fichas asociadas a ejemplares asignados para ud.")
                        : QStringLiteral(" fichas con estado 'Pendiente de Capturar' "))
            + CRLF
            + (analista ? QStringLiteral("A estas fichas les falta capturar sus respectivas Etiquetas MARC.")
                        : QStringLiteral("A estas fichas les falta capturar una o más de las Etiquetas MARC que son "
                                         "indispensables.")));
        picFichasPendientes->show();
        cmdPendientes->setEnabled(true);
    } else {
        picFichasPendientes->hide();
        cmdPendientes->setEnabled(false);
    }
    const long m = records::HayFichasNuevas(error);
    if (m > 0) {
        // isHidden looks at the panel's own flag, so it answers correctly even while the window
        // itself is not yet on screen, where isVisible would be false.
        if (picFichasPendientes->isHidden())
            picFichasNuevas->move(picFichasNuevas->x(), picFichasPendientes->y());
        picFichasNuevas->show();
        cmdFichasNuevas->setEnabled(true);
    } else {
        picFichasNuevas->hide();
        cmdFichasNuevas->setEnabled(false);
    }
    cmdFichasHuecas->setEnabled(records::HayFichasHuecas(error) > 0);
}

void G1BU_0::ActualizaAcervoEstatus()
{
    lblEstatusAcervo->setText(QStringLiteral("Consultando estadísticas del acervo..."));
    // setText alone only schedules a redraw, and the query below holds the event loop until it
    // ends, so the waiting text is painted at once.
    lblEstatusAcervo->repaint();
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(SQLEstadisticasAcervo(), n, error);
    if (!error.isEmpty()) {
        // A failed query leaves this mark, while a result without rows leaves the label blank.
        lblEstatusAcervo->setText(QStringLiteral("<...>"));
        return;
    }
    if (!rs.valido() || rs.Eof()) {
        lblEstatusAcervo->clear();
        return;
    }
    // A value that does not convert to a number counts as 0.
    auto v = [&](const char *c) { return long(rs.Campo(QString::fromLatin1(c)).toLongLong()); };
    lblEstatusAcervo->setText(TextoEstadisticasAcervo(v("fichastot"), v("ejemptot"), v("fichasefectivas"),
                                                      v("ejemvinculadosafichas"), v("fichasanaliticas")));
}

}  // namespace q9::search::ui
