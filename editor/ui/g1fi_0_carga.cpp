// The record editor's load in each mode, its tabs, the record's library, the "creando"
// link and the header timer.
#include "editor/ui/g1fi_0.h"

#include "capture/carga_hoja.h"
#include "capture/ui/captura_q9.h"
#include "core/basedatos.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/rueda_mouse.h"
#include "core/ui/temas_ui.h"
#include "core/ui/visor_html.h"
#include "core/vb.h"
#include "editor/ui/controles.h"
#include "editor/ui/etiqueta_liga.h"
#include "editor/ui/g1fi_4.h"
#include "records/sesion_records.h"
#include "records/ui/lista_ejemplares.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using records::FichaEdicion;
using records::ModoOperacion;

namespace {

/// A step of the load that failed: its error number and description.
struct FalloCarga {
    // Zero here would make ErrorCarga reset the controls without showing a message.
    int numero;
    QString descripcion;
};

/// The provider's error number of a failed statement.
constexpr int ErrorProveedor = -2147467259;

/// Starts a step whose database work must not fail.
void IniciarPaso() { core::sesion().UltimoSqlstate.clear(); }

/// Throws when the step's database work ended in an error.
void VerificarPaso()
{
    // The state belongs to the whole session, so a step must call IniciarPaso first. Otherwise a
    // failure left by earlier work would be reported as this step's own.
    const QString estado = core::sesion().UltimoSqlstate;
    if (!estado.isEmpty())
        throw FalloCarga{ErrorProveedor, QStringLiteral("Error de la base de datos (SQLSTATE %1)").arg(estado)};
}

}  // namespace

// The key is kept as the tab's data, but the rest of the load finds tabs by position, so the order
// of these calls decides what 1, 2 and 3 mean.
void G1FI_0::AgregarPestana(const QString &clave, const QString &caption)
{
    const int i = Tab1->addTab(caption);
    Tab1->setTabData(i, clave);
}

// Positions count from 1 and 0 means there are no tabs. With the second tab current, currentIndex
// is 1 and the result is 2.
int G1FI_0::PestanaSeleccionada() const { return Tab1->count() > 0 ? Tab1->currentIndex() + 1 : 0; }

void G1FI_0::SeleccionarPestana(int indice)
{
    // A position outside the bar is ignored and the selection stays. Asking for 3 when only two
    // tabs exist does nothing.
    if (indice >= 1 && indice <= Tab1->count())
        Tab1->setCurrentIndex(indice - 1);
}

void G1FI_0::CargarHoja() { capture::CargaInicial(Hoja(), FichaEdicion(), tagsParaFormatoCaptura); }

// Runs the load as numbered steps, with the operating mode choosing the branch at step 14. Only
// FalloCarga is caught here, so a step that must report a database error needs the IniciarPaso and
// VerificarPaso pair around it.
void G1FI_0::Form_Load()
{
    // Holds the step in progress for the error message. If filling the library list fails,
    // VerificarPaso throws while this is 12 and the message title ends in "LoadForm - 12".
    int paso = 1;
    auto botonesFichas = [this](bool fichas) {
        picBotonesFichas->setVisible(fichas);
        picBotonesEjemplares->setVisible(!fichas);
    };
    // The order is fixed: MostrarPestanaSeleccionada takes 1 as fixed data, 2 as variable tags and
    // 3 as copies.
    auto pestanas = [this](bool conEjemplares) {
        AgregarPestana(QStringLiteral("fijos"), QStringLiteral("Datos fijos"));
        AgregarPestana(QStringLiteral("variables"), QStringLiteral("Etiquetas variables"));
        if (conEjemplares)
            AgregarPestana(QStringLiteral("ejemplares"), QStringLiteral("Ejemplares"));
    };
    records::DatosFicha &ficha = FichaEdicion();
    // Loading the worksheet hands the ISBN to its 020 row and empties it in the record;
    // a blank record's summary needs it afterwards.
    const QString isbnFicha = ficha.isbn;
    // The blank record a copy was just stored in: its worksheet starts from the record's
    // acquisitions title.
    auto fichaEnBlanco = [&](const QString &isbn) {
        // ficha is a reference to the working record, so these reads see it as it is at the time
        // of the call. In mode 6 that is after the copies window has closed.
        records::CargaNumAdqListView(ListView1, ficha);
        MuestraTotalEjemplares();
        cboTipoMaterial->setEnabled(false);
        // Lets the next Form_Activate run the analytics count, which it skips while this is true.
        AnaliticasCalculadas = false;
        // This compares the item's position in the list, whereas the optional fields check box at
        // step 8 compares the type code.
        cmdAnaliticas->setVisible(cboTipoMaterial->currentIndex() != 16);
        // Both button groups stay hidden only until step 15, where MostrarPestanaSeleccionada
        // shows the one that fits the selected tab.
        picBotonesFichas->setVisible(false);
        picBotonesEjemplares->setVisible(false);
        // The worksheet is loaded before the summary values below are written into its rows.
        CargarHoja();
        setCaptionHeader(QStringLiteral(" Ficha [%1] en blanco").arg(ficha.ficha_no));
        records::HojaCaptura &hoja = Hoja();
        hoja.AsignaValorEtiquetaNum(245, QStringLiteral("^a") + ficha.titulo);
        // Type 15 puts the number in tag 22, any other type in tag 20. The parameter is used
        // because the load just above has emptied the record's own isbn.
        hoja.AsignaValorEtiquetaNum(ficha.idtipomaterial == 15 ? 22 : 20, QStringLiteral("^a") + isbn);
        hoja.AsignaValorEtiquetaNum(100, QStringLiteral("^a") + ficha.autor);
        hoja.AsignaValorEtiquetaNum(260, QStringLiteral("^b") + ficha.editorial);
        if (core::vb::IsNumeric(ficha.fecha1))
            fecha1->setText(ficha.fecha1);
        AsociarBiblioteca_Ficha();
        cmdBorrarFicha->setEnabled(false);
        cmdGrabarFicha->setEnabled(true);
    };
    try {
        AjustandoVistaPrevia = false;
        // Marks the load as running. The normal end, the early return in mode 6 and ErrorCarga
        // each clear it, and a new way out must do the same.
        cargandoForm = true;
        // Keeps Form_Activate from starting an analytics count. Only the blank record path below
        // sets it back to false.
        AnaliticasCalculadas = true;
        DetenerCalculoAnaliticas = false;
        paso = 2;
        WebBrowser1->Navegar(QStringLiteral("about:blank"));
        paso = 3;
        ListView1->clear();
        ListView1->setColumnCount(0);
        paso = 4;
        cmdGrabarFicha->setEnabled(false);
        {
            // Signals are blocked so that emptying the bar does not run tab change handling while
            // the form is half built.
            const QSignalBlocker bloqueo(Tab1);
            while (Tab1->count() > 0)
                Tab1->removeTab(0);
        }
        paso = 5;
        core::AplicarTemaPanel(panelHeader1, QStringLiteral("Captura / edición de la ficha XXXX"), true, false);
        core::AplicarTemaPanel(panelOpciones, QStringLiteral("Opciones"), false, false);
        core::AplicarTemaBotones(this);
        paso = 6;
        InicializaCombosDatosFijos();
        InicializaTipCodigosIlustracion();
        paso = 7;
        // A record with type 0 leaves the type already held, and that one then picks the list item
        // at step 10.
        if (ficha.idtipomaterial != 0)
            TipoMaterialFicha() = ficha.idtipomaterial;
        paso = 8;
        // Unchecking comes first, so types 15 and 16 end with the box both off and disabled and
        // the optional fields cannot be opened.
        chkCamposFijosOpcionales->setChecked(false);
        chkCamposFijosOpcionales->setEnabled(TipoMaterialFicha() != 15 && TipoMaterialFicha() != 16);
        paso = 9;
        IniciarPaso();
        {
            // Filling the list must not run cboTipoMaterial_Click. Ending at -1 with signals
            // blocked also ensures that choosing a real item at step 10 counts as a change and
            // does run it.
            const QSignalBlocker bloqueo(cboTipoMaterial);
            core::InicializarComboTiposMaterial(cboTipoMaterial, QStringLiteral("Seleccione tipo..."));
            cboTipoMaterial->setCurrentIndex(-1);
        }
        VerificarPaso();
        paso = 10;
        // Selecting the type runs the material-type handler, which loads the worksheet.
        int elegido = -1;
        // Stops at the first item whose data equals the type: with data 0, 3, 5 and type 5,
        // elegido ends at 2. Without a match it stays -1, the index does not change and the
        // handler does not run.
        for (int i = 0; i < cboTipoMaterial->count() && elegido < 0; ++i)
            if (cboTipoMaterial->itemData(i).toLongLong() == TipoMaterialFicha())
                elegido = i;
        cboTipoMaterial->setCurrentIndex(elegido);
        paso = 11;
        InicializarListViewEjemplares(TipoMaterialFicha());
        CargaCodigosLenguaPais();
        paso = 12;
        IniciarPaso();
        {
            const QSignalBlocker bloqueo(cboBiblioteca);
            core::ConsultaComboDatos &consulta = core::ConsultaCombo();
            // The query object is shared, so it is replaced as a whole and no condition from an
            // earlier list is carried over.
            consulta = core::ConsultaComboDatos{QStringLiteral("idbiblioteca, nombre "),
                                                QStringLiteral("catalogos.bibliotecas"), QString(), QString(),
                                                QStringLiteral("idbiblioteca")};
            if (!core::LlenarComboTabla(consulta, cboBiblioteca,
                                        QStringLiteral("  < Seleccione la biblioteca asociada >")))
                cboBiblioteca->setCurrentIndex(-1);
        }
        VerificarPaso();
        // Outside the blocker, so cboBiblioteca_Click runs if this moves the index.
        if (cboBiblioteca->count() > 0)
            cboBiblioteca->setCurrentIndex(0);
        paso = 13;
        // Stays on while step 14 fills the worksheet and is turned off at step 15.
        Hoja().setNoRefreshResize(true);

        paso = 14;
        // Mode 1 edits a record, 2 starts a new one, 6 starts one from its copies, 10 continues a
        // blank record and 21 adds copies to an existing one. Any other mode adds no tabs, and
        // MostrarPestanaSeleccionada then returns at once.
        switch (ModoOperacion()) {
        case 1:
            pestanas(false);
            CargarHoja();
            CargaDatosFijos();
            setCaptionHeader(
                QStringLiteral(" Modificación de ficha [%1] / Bib %2").arg(ficha.ficha_no).arg(ficha.idbiblioteca));
            botonesFichas(true);
            SeleccionarPestana(2);
            cmdBorrarFicha->setEnabled(true);
            break;
        case 2:
            lblFichaCreando->setVisible(true);
            // Cleared so that lblFichaCreando_Click can take a number above 0 as proof that its
            // dialog created a record.
            records::NumFichaNueva() = 0;
            records::IDBibliotecaNueva() = 0;
            pestanas(false);
            // Selecting the type at step 10 may already have filled the worksheet, so it is
            // emptied before this load.
            Hoja().Limpiar();
            CargarHoja();
            CargaDatosFijos();
            setCaptionHeader(QStringLiteral(" Captura de nueva ficha [creando]"));
            botonesFichas(true);
            cmdBorrarFicha->setEnabled(false);
            cmdGrabarFicha->setEnabled(true);
            SeleccionarPestana(1);
            break;
        case 6:
            pestanas(true);
            Hoja().Limpiar();
            CargarHoja();
            CargaDatosFijos();
            setCaptionHeader(QStringLiteral(" Agregando ejemplares a nueva ficha [creando]"));
            botonesFichas(true);
            ChecaEjemplaresAsignados();
            // The button's enabled state after the check decides whether the copies window opens
            // or the editor starts on the fixed data.
            if (cmdAgregarNumAdqui->isEnabled()) {
                SeleccionarPestana(3);
                // Cleared before the window opens, so a true value afterwards can only come from
                // this run. If the window cannot be loaded it stays false and the editor is
                // unloaded as well.
                records::GraboEjemplarFichaNueva() = false;
                ModoOperacion() = 20;
                if (QWidget *copias = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_3")))
                    shell::ui::MostrarModal(copias);
                else
                    shell::AvisoNoDisponible(QStringLiteral("Agregar ejemplar a ficha nueva [creando]"));
                if (!records::GraboEjemplarFichaNueva()) {
                    // Nothing was stored: the editor is unloaded unseen.
                    cargandoForm = false;
                    // Form_Load returns no value, so this property carries the outcome to the
                    // caller. Step 15 does not run on this path.
                    setProperty("Tag", QStringLiteral("UNLOADME"));
                    return;
                }
                // The copy went into a new blank record: this editor goes on with it.
                ModoOperacion() = 10;
                Hoja().Limpiar();
                // A fresh copy is needed twice over: isbnFicha dates from before the copies
                // window, and fichaEnBlanco takes its argument by reference while its load empties
                // the record's isbn.
                const QString isbnCascaron = FichaEdicion().isbn;
                fichaEnBlanco(isbnCascaron);
            } else {
                SeleccionarPestana(1);
            }
            break;
        case 10:
            pestanas(true);
            // Uses the ISBN saved at the top, since the load started by selecting the type may
            // have emptied the record's.
            fichaEnBlanco(isbnFicha);
            break;
        case 21:
            pestanas(true);
            cboTipoMaterial->setEnabled(false);
            records::CargaNumAdqListView(ListView1, ficha);
            MuestraTotalEjemplares();
            cmdAnaliticas->setVisible(cboTipoMaterial->currentIndex() != 16);
            botonesFichas(false);
            CargarHoja();
            CargaDatosFijos();
            setCaptionHeader(
                QStringLiteral(" Agregar ejemplares para ficha [%1] / %2").arg(ficha.ficha_no).arg(ficha.idbiblioteca));
            ChecaEjemplaresAsignados();
            SeleccionarPestana(3);
            cmdBorrarFicha->setEnabled(true);
            break;
        default: break;
        }

        paso = 15;
        // Whatever the branch did, the load ends with nothing to save. Until an edit enables the
        // button again, cmdCerrar_Click closes without asking.
        cmdGrabarFicha->setEnabled(false);
        Captura1->setVisible(true);
        Hoja().setNoRefreshResize(false);
        // Called directly because a branch may leave the first tab current without any change of
        // selection, as mode 10 does.
        MostrarPestanaSeleccionada();
        cargandoForm = false;
        core::EngancharRuedaMouse(this);
        bool encontrado = false;
        const QString apagados = core::ObtenerValorConfiguracion(QStringLiteral("MARC_ASSIST_OFF"), encontrado);
        // The bars on both sides make the whole name match: "|U12|" does not contain "|U1|", so
        // user U1 is not taken for U12.
        const QString marca = QLatin1Char('|') + core::sesion().UsuarioActual + QLatin1Char('|');
        // This text is also the assistant's state: Form_KeyDown reads it back to decide which way
        // F9 switches.
        lblStatusBar->setText(
            lblStatusBar->text()
            + (apagados.contains(marca) ? QStringLiteral(" (desactivado)") : QStringLiteral(" (activado)")));
    } catch (const FalloCarga &f) {
        ErrorCarga(paso, f.numero, f.descripcion);
    }
}

// Leaves the window in a state where it can be closed. With the save button off, cmdCerrar_Click
// closes without offering to save a half loaded record.
void G1FI_0::ErrorCarga(int paso, int numero, const QString &descripcion)
{
    panelHeader1->setEnabled(false);
    cmdGrabarFicha->setEnabled(false);
    panelOpciones->setEnabled(true);
    cmdEliminarNumAdqui->setEnabled(false);
    cmdCerrar->setEnabled(true);
    cargandoForm = false;
    if (numero != 0)
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error imprevisto: %1\r\n").arg(numero) + descripcion,
                                 Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("[G1FI_0] Local LoadForm - %1").arg(paso));
}

void G1FI_0::MostrarPestanaSeleccionada()
{
    // Fewer than two tabs means that no mode has built the bar yet, so the panels are left as they
    // are.
    if (Tab1->count() < 2)
        return;
    picBotonesFichas->setVisible(true);
    picBotonesEjemplares->setVisible(false);
    switch (PestanaSeleccionada()) {
    case 1:
        // Unchecking runs Check1_Click, which stops the preview timer, hides the browser and
        // restores the window's size. The preview therefore ends when the tags tab is left.
        if (Check1->isChecked())
            Check1->setChecked(false);
        picEjemplares->setVisible(false);
        picDatosFijos->setVisible(true);
        picTagsMARC->setVisible(false);
        picEjemplaresAsignados->setVisible(false);
        break;
    case 2:
        picEjemplares->setVisible(false);
        picDatosFijos->setVisible(false);
        picTagsMARC->setVisible(true);
        picEjemplaresAsignados->setVisible(false);
        break;
    case 3:
        if (Check1->isChecked())
            Check1->setChecked(false);
        ListView1->update();
        // An empty list only turns these buttons off; nothing here turns them on again when rows
        // exist.
        if (ListView1->topLevelItemCount() == 0) {
            cmdEliminarNumAdqui->setEnabled(false);
            cmdModificarNumAdqui->setEnabled(false);
        }
        // Unlike the other two tabs, this one leaves picEjemplaresAsignados as it was.
        picEjemplares->setVisible(true);
        picDatosFijos->setVisible(false);
        picTagsMARC->setVisible(false);
        cmdAnaliticas->setVisible(cboTipoMaterial->currentIndex() != 16);
        picBotonesFichas->setVisible(false);
        picBotonesEjemplares->setVisible(true);
        break;
    default: break;
    }
}

void G1FI_0::AsociarBiblioteca_Ficha()
{
    if (cboBiblioteca->count() == 0) {
        core::dialogos().Mensaje(
            QStringLiteral("Es necesario contar con almenos una biblioteca registrada en el catálogo de bibliotecas, "
                           "de lo contrario no se podrá guardar la Ficha"),
            Botones::Aceptar, Icono::Critico);
        return;
    }
    // The first item is the fallback when the record's library is not in the list. Each index
    // change runs cboBiblioteca_Click, so going from item 5 to 0 and then to 3 runs it twice.
    cboBiblioteca->setCurrentIndex(0);
    const int i = detail::PosicionBiblioteca(cboBiblioteca, FichaEdicion().idbiblioteca);
    if (i > 0)
        cboBiblioteca->setCurrentIndex(i);
}

void G1FI_0::lblFichaCreando_Click()
{
    // The caption is set with a leading space, hence the trim. Mode 6 uses another caption, so a
    // click there does nothing.
    if (CaptionHeader().trimmed() != QLatin1String("Captura de nueva ficha [creando]"))
        return;
    G1FI_4 dialogo(QString(), this);
    // Both selections are passed by position, which is right only while the dialog's lists have
    // the same order as the editor's.
    dialogo.cboBiblioteca->setCurrentIndex(cboBiblioteca->currentIndex());
    dialogo.cboTipoMaterial->setCurrentIndex(cboTipoMaterial->currentIndex());
    dialogo.exec();
    // Form_Load set this to 0, so a dialog closed without creating a record leaves the working
    // record untouched.
    if (records::NumFichaNueva() > 0) {
        records::DatosFicha &ficha = FichaEdicion();
        ficha.ficha_no = records::NumFichaNueva();
        ficha.idbiblioteca = records::IDBibliotecaNueva();
        ficha.idtipomaterial = qint16(records::TipoMaterialNueva());
    }
}

// Puts back the caption kept in the header's tag, then empties the tag and stops, so each start of
// the timer restores it once.
void G1FI_0::tmrPanel_Timer()
{
    setCaptionHeader(TagHeader());
    setTagHeader(QString());
    tmrPanel->stop();
}

}  // namespace q9::editor::ui
