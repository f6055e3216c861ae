// The record on show in the search window: the record and no-record states, the views,
// the capture history, going to a position, the expand buttons and the close buttons.
#include "search/ui/g1bu_0_comun.h"

#include "core/ui/visor_html.h"
#include "records/carga.h"
#include "records/consultas.h"
#include "records/estatus.h"
#include "records/historial.h"
#include "search/marcas.h"
#include "search/mostrar_ficha.h"
#include "search/relacionadas.h"
#include "search/ui/vista_busqueda.h"
#include "search/vista_simple.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace q9::search::ui {

// Switches the whole window between its two states. It leaves the total and the position alone,
// and with a record it does not enable the browse buttons: botonesNavegacion does that from the
// position once the record is drawn.
void G1BU_0::HayFicha(bool ficha)
{
    ++m_estadosFicha;
    for (QWidget *b : {static_cast<QWidget *>(cmdMarcar), static_cast<QWidget *>(cmdAgregarEjemplar),
                       static_cast<QWidget *>(cmdModificarFicha), static_cast<QWidget *>(cmdBorrarFicha)})
        b->setEnabled(ficha);
    MarcarTodas->setEnabled(ficha);
    MarcarF->setEnabled(ficha);
    // Creating a record needs none on show, so this stays enabled in both states.
    cmdCrearNuevaFicha->setEnabled(true);
    lblMsgResultados->setVisible(!ficha);
    if (!ficha) {
        for (MyButton *b : ToolCommand)
            b->setEnabled(false);
        timerResultados->start();
    }
    for (QWidget *w : {static_cast<QWidget *>(panelComandos1), picDisplay, static_cast<QWidget *>(WebBrowser1),
                       picFichasNuevas, picFichasPendientes})
        w->setVisible(ficha);
    AcomodaTodo();
}

// Draws one record from either source. An id above 0 is a marked record and makes the number of
// marks the total; otherwise the id comes from the current row of rsResultados, which the caller
// must have placed. The window goes to its record state first, and each failure after that returns
// it to the state without one through sinFicha.
void G1BU_0::DisplayReg(bool EsformatoCompleto, long IDfichaMarcada)
{
    auto sinFicha = [this] {
        HayFicha(false);
        dialogos().Beep();
    };
    if (IDfichaMarcada > 0)
        TotalRegistros = records::NumFichasMarcadas();
    if (TotalRegistros <= 0)
        return sinFicha();
    HayFicha(true);
    if (IDfichaMarcada < 1) {
        if (!rsResultados.valido() || rsResultados.Eof() || rsResultados.Bof())
            return sinFicha();
        IDFichaActual = rsResultados.Campo(QStringLiteral("idficha")).toInt();
        // A row whose record number is below 1 counts as no record.
        if (rsResultados.Campo(QStringLiteral("ficha_no")).toLongLong() < 1)
            return sinFicha();
    } else {
        IDFichaActual = IDfichaMarcada;
    }
    // The simple view is built in this class and the others by MostrarVistaFicha. Both work on
    // FichaConsulta(), from which the labels and buttons below are set.
    if (Option1[4]->isChecked()) {
        if (!MostrarVistaSimple(EsformatoCompleto))
            return sinFicha();
    } else {
        QString error;
        // A view that could not be shown leaves no record on show for the actions.
        if (!MostrarVistaFicha(IDFichaActual, WebBrowser1, int(EstiloVista), FichaConsulta(), error, pBAR1,
                               !EsformatoCompleto))
            return sinFicha();
    }
    const records::DatosFicha &f = FichaConsulta();
    txtPendiente->hide();
    qint16 atencion = 0;
    txtPendiente->setText(records::GetDescripcionEstatus(f.estatus, atencion));
    if (atencion)
        txtPendiente->show();
    cmdRelacionadas->hide();
    if (f.idtipomaterial == 0) {
        txtTipoMaterial->hide();
    } else if (f.idtipomaterial == 16) {
        txtTipoMaterial->show();
        // HayFicha(true) has just enabled this button, so it has to be turned off after that call.
        cmdAgregarEjemplar->setEnabled(false);
        cmdRelacionadas->setText(QStringLiteral("Ver &Ficha Revista"));
        cmdRelacionadas->show();
    } else {
        txtTipoMaterial->show();
        if (records::CuentaAnaliticasRevista(qint32(IDFichaActual)) > 0) {
            cmdRelacionadas->setText(QStringLiteral("Ver &Analíticas"));
            cmdRelacionadas->show();
        }
    }
    txtTipoMaterial->setText(QStringLiteral("Tipo de material: ") + records::TextoTipoMaterial(f.idtipomaterial));
    ChecaFiltros();
    // A label set for its own purpose is kept; otherwise the text follows the checked search mode.
    if (!m_etiquetaPropia)
        for (int i : {0, 2, 3})
            if (optTipoBusqueda[i]->isChecked())
                TipoBusquedaEtiqueta(EtiquetaModo(i));
    lbltipoBusqueda->show();
    if (chkMetadata->isChecked()) {
        picMetadata->show();
        AcomodaTodo();
        despliegaMetadataFicha(f.idficha);
    }
    // Left to the end because HayFicha does not set these buttons for a record on show.
    botonesNavegacion();
    if (records::NumFichasMarcadas() > 0)
        picMarcada->setVisible(EstaMarcadaLaFicha(f.idficha));
}

// The browse buttons by the position; left alone while the settings panel is open.
void G1BU_0::botonesNavegacion()
{
    if (panelConfiguracion->isVisible())
        return;
    // Positions start at 1. At 1 of 5 the first two buttons are off and the last two on; at 5 of 5
    // it is the reverse, and at 1 of 1 all four are off.
    ToolCommand[0]->setEnabled(RegistroActual > 1);
    ToolCommand[1]->setEnabled(RegistroActual > 1);
    ToolCommand[2]->setEnabled(RegistroActual < TotalRegistros);
    ToolCommand[3]->setEnabled(RegistroActual < TotalRegistros);
}

// Loads the record of IDFichaActual into the shared FichaConsulta() and builds its page here. It
// returns false when the loaded record has no number of 1 or more; a page that cannot be displayed
// gets a message box but still returns true, so the record stays available to the actions.
bool G1BU_0::MostrarVistaSimple(bool EsformatoCompleto)
{
    records::DatosFicha &f = FichaConsulta();
    records::InicializaFicha(f);
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    records::sesionRecords().EjemplaresAsyncEnCurso = false;
    records::sesionRecords().EjemplaresAsyncTerminado = false;
    QString error;
    records::CargarFicha(qint32(IDFichaActual), f, QString(), 0, error, !EsformatoCompleto, progresoCarga(), false);
    pBAR1->hide();  // also when the load stopped short
    // The result of CargarFicha is not looked at, so this number decides whether a record was
    // loaded.
    if (f.ficha_no < 1)
        return false;
    PartesVistaSimple partes;
    const QString busqueda = EscapaHTML(Buscar->text());
    partes.marcar = [busqueda](const QString &valor, const QString &campo) {
        // Only the "ficha" field hands its name on to MarcarPalabras; the other fields are marked
        // with empty names.
        const bool ficha = campo == QLatin1String("ficha");
        return MarcarPalabras(busqueda, valor, ficha ? campo : QString(), ficha ? campo : QString());
    };
    partes.completa = EsformatoCompleto;
    if (f.idtipomaterial == 16)
        partes.detalles = DetallesAnalitica(f.idficha);
    if (EsformatoCompleto) {
        partes.tablaEtiquetas = TablaEtiquetasHTML(f);
        partes.tablaEjemplares = TablaEjemplaresHTML(f, pBAR1);
        // The copies table has just been built in full, so the flags report a finished load. In
        // the short view both stay false, as set above.
        records::sesionRecords().EjemplaresAsyncTerminado = true;
        records::sesionRecords().EjemplaresAsyncEnCurso = false;
    }
    const QString pagina = PaginaVistaSimple(f, partes);
    if (!MostrarPaginaHTML(pagina, WebBrowser1, error))
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[G1BU_0] Local DisplayReg"));
    return true;
}

void G1BU_0::despliegaMetadataFicha(long elIDFicha)
{
    QString error;
    // Emptied before the load, so that a failed one does not leave the previous record's history
    // in the labels, which are filled even after the error box.
    records::MetadataFicha() = records::MetadatosFicha();
    records::CargaMetadataFicha(qint32(elIDFicha), error);
    if (!error.isEmpty())
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                           QStringLiteral("Informacion complementaria de la ficha"));
    const records::MetadatosFicha &m = records::MetadataFicha();
    qint16 atencion = 0;
    const QString textos[8] = {QStringLiteral("Registro: ") + m.tipoficha.toUpper(),
                               QStringLiteral("Estatus: ") + records::GetDescripcionEstatus(m.estatus, atencion),
                               QStringLiteral("Tipo: ") + records::TextoTipoMaterial(m.idtipomaterial),
                               QStringLiteral("Biblioteca: ") + QString::number(m.idbiblioteca),
                               m.fechacaptura,
                               QStringLiteral("Analista: ") + m.analistaorig,
                               m.fechalastmod,
                               QStringLiteral("Analista: ") + m.analistamod};
    for (int i = 0; i < 8; ++i)
        lblMetadata[i]->setText(textos[i]);
    if (!m_comoDibujada)
        AcomodaTodo();  // longer lines may need more of a larger font's least height
}

// Goes to the typed position. With 10 records, 15 becomes 10 with a beep, and 10 itself beeps too.
// Zero or less is refused, the box goes back to 1 and the record on show stays. An empty list
// turns any positive number into 0 and so ends in that same refusal.
void G1BU_0::cmdIraRegistro_Click()
{
    const long anterior = RegistroActual;
    long r = long(core::vb::RedondeoBancario(core::vb::Val(txtNumRegistro->text())));
    if (r >= TotalRegistros) {
        r = TotalRegistros;
        txtNumRegistro->setText(QString::number(r));
        dialogos().Beep();
    }
    if (r <= 0) {
        // The record on show and the row stay where they were.
        dialogos().Beep();
        txtNumRegistro->setText(QStringLiteral("1"));
        txtNumRegistro->setFocus();
        RegistroActual = anterior;
        return;
    }
    mostrarFila(r);
}

// Shows the entry at position `r` (1 to the count) of the list on show.
void G1BU_0::mostrarFila(long r)
{
    // The marked list does not live in rsResultados. MostrarFichasMarcadas drops the marks of
    // deleted records first and then brings the position within what is left.
    if (marcadasEnVista()) {
        MostrarFichasMarcadas(r);
        return;
    }
    if (!rsResultados.valido())
        return;
    RegistroActual = r;
    rsResultados.MoveFirst();
    // Positions start at 1 and the move at 0: record 3 is reached with Mover(2) from the first
    // row.
    rsResultados.Mover(int(RegistroActual - 1));
    refrescarEtiqueta();
    IDFichaActual = rsResultados.Campo(QStringLiteral("idficha")).toInt();
    DisplayReg(FormatoCompleto, 0);
}

void G1BU_0::cmdExpandir_Click()
{
    // The caption is the state of the toggle: "Expandir" means the results are in their lower
    // place. Changing the text in one spot only would break the switching.
    if (cmdExpandir->text() == QLatin1String("Expandir")) {
        panelComandos1->setGeometry(panelBuscar->geometry());
        cmdExpandir->setText(QStringLiteral("Buscar más"));
    } else {
        panelComandos1->setGeometry(lugarResultadosAbajo());
        cmdExpandir->setText(QStringLiteral("Expandir"));
    }
    AcomodaTodo();
}

void G1BU_0::cmdExpandir2_Click()
{
    // As with the other expand button, the arrow on the caption tells which place the panel has
    // now.
    if (cmdExpandir2->text() == FlechaArriba) {
        panelComandos1->setGeometry(panelBuscar->geometry());
        cmdExpandir2->setText(FlechaAbajo);
        cmdExpandir2->setToolTip(QStringLiteral("Mostrar área de búsquedas"));
    } else {
        panelComandos1->setGeometry(lugarResultadosAbajo());
        cmdExpandir2->setText(FlechaArriba);
        cmdExpandir2->setToolTip(QStringLiteral("Expandir área de visualización"));
    }
    AcomodaTodo();
}

// Unlike cmdRegresar2_Click, this also clears the initial search text. With the total at 0,
// DisplayReg without a marked id draws nothing more.
void G1BU_0::cmdRegresar_Click()
{
    TotalRegistros = 0;
    RegistroActual = 0;
    records::cadBusquedaInicial().clear();
    close();
}

void G1BU_0::cmdRegresar2_Click()
{
    TotalRegistros = 0;
    RegistroActual = 0;
    close();
}

}  // namespace q9::search::ui
