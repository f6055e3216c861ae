/*
 * Carries the label logic's reads and writes to the widgets of one window and opens its print
 * jobs. Control values are not copied here: a getter asks the widget and a setter changes it, so
 * the widgets hold the state. Enum arguments are first turned into a widget by a lookup, and -1
 * stands for "nothing chosen" in the index getters. A print job needs a printer object beneath it;
 * both are kept in the window, replaced together on each opening and released together on failure.
 */
#include "labels/ui/g1et_0_vista.h"

#include "capture/ui/txt_suggest.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "labels/ui/g1et_0.h"
#include "labels/ui/impresoras.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>

namespace q9::labels::ui {

namespace {

// Unselects a whole set of option buttons, which their group's exclusivity does not allow.
template <std::size_t N> void Deseleccionar(const std::array<QRadioButton *, N> &opciones)
{
    // The group is taken from the first button, so the whole array must belong to that one group.
    QButtonGroup *grupo = opciones[0]->group();
    grupo->setExclusive(false);
    for (QRadioButton *o : opciones)
        o->setChecked(false);
    // Exclusivity must come back, or later clicks could leave several buttons checked at once.
    grupo->setExclusive(true);
}

// Gives the position in the array, counted from 0: with only the third button checked the result
// is 2, with none it is -1.
template <std::size_t N> int Seleccionada(const std::array<QRadioButton *, N> &opciones)
{
    for (std::size_t k = 0; k < N; ++k)
        if (opciones[k]->isChecked())
            return int(k);
    return -1;
}

}  // namespace

QString VistaG1ET_0::TxtCB() const { return w.TxtCB->Text(); }
void VistaG1ET_0::setTxtCB(const QString &texto) { w.TxtCB->setText(texto); }

void VistaG1ET_0::FocoTxtCB()
{
    // Also false while a parent is hidden, so a call made before the window is shown leaves the
    // focus alone.
    if (w.TxtCB->isVisible())
        w.TxtCB->txtEntrada()->setFocus();
}

void VistaG1ET_0::setTXTinfo(const QString &texto)
{
    QString t = texto;
    // QString::replace edits in place, hence the copy of the const argument. Each CR LF pair
    // becomes a single LF, so "a\r\nb" shows as two lines.
    w.TXTinfo->setPlainText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QLineEdit *VistaG1ET_0::CajaDe(Texto t) const
{
    switch (t) {
    case Texto::M1: return w.M1;
    case Texto::M2: return w.M2;
    case Texto::M3: return w.M3;
    case Texto::M4: return w.M4;
    case Texto::txtSep: return w.txtSep;
    case Texto::Cols1: return w.Cols1;
    case Texto::Fils1: return w.Fils1;
    }
    // Reached only by a value with no case above. A new Texto needs its own case, or its reads and
    // writes would land on M1.
    return w.M1;
}

QString VistaG1ET_0::TextoControl(Texto t) const { return CajaDe(t)->text(); }
void VistaG1ET_0::setTextoControl(Texto t, const QString &v) { CajaDe(t)->setText(v); }

QCheckBox *VistaG1ET_0::CasillaDe(Casilla c) const
{
    switch (c) {
    case Casilla::chkBordes: return w.chkBordes;
    case Casilla::chkBordePagina: return w.chkBordePagina;
    case Casilla::chkFranjaSuperior: return w.chkFranjaSuperior;
    case Casilla::chkColeccion: return w.chkColeccion;
    case Casilla::chkConsecutivo: return w.chkConsecutivo;
    }
    return w.chkBordes;
}

bool VistaG1ET_0::Marcada(Casilla c) const { return CasillaDe(c)->isChecked(); }
void VistaG1ET_0::setMarcada(Casilla c, bool v) { CasillaDe(c)->setChecked(v); }

int VistaG1ET_0::optClas() const { return Seleccionada(w.optClas); }

void VistaG1ET_0::setOptClas(int k)
{
    // An index outside the array clears the choice. The -1 that optClas() gives for no selection
    // can therefore be passed back to restore that state.
    if (k >= 0 && k < int(w.optClas.size()))
        w.optClas[k]->setChecked(true);
    else
        Deseleccionar(w.optClas);
}

int VistaG1ET_0::OptEstilo() const { return Seleccionada(w.OptEstilo); }

void VistaG1ET_0::setOptEstilo(int k, bool v)
{
    if (k < 0 || k >= int(w.OptEstilo.size()))
        return;
    // Clearing acts only on the style that is checked now. With style 3 checked, (5, false)
    // changes nothing and (3, false) leaves none; without the test, (5, false) would wipe style 3.
    if (v)
        w.OptEstilo[k]->setChecked(true);
    else if (w.OptEstilo[k]->isChecked())
        Deseleccionar(w.OptEstilo);
}

void VistaG1ET_0::setBordeImage1(int k, bool v)
{
    if (k >= 0 && k < int(w.Image1.size()))
        w.Image1[k]->setFrameStyle(v ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void VistaG1ET_0::LlenarCmbBiblioteca(const QVector<QPair<QString, qint32>> &entradas)
{
    w.CmbBiblioteca->clear();
    // The text is what the user sees; the number travels as item data, where BibliotecaElegida
    // reads it.
    for (const auto &e : entradas)
        w.CmbBiblioteca->addItem(e.first, e.second);
    w.CmbBiblioteca->setCurrentIndex(entradas.isEmpty() ? -1 : 0);
}

qint32 VistaG1ET_0::BibliotecaElegida() const
{
    // The index is tested first because an empty combo has no data, and toInt() would then give 0
    // instead of -1.
    return w.CmbBiblioteca->currentIndex() < 0 ? -1 : w.CmbBiblioteca->currentData().toInt();
}

QAbstractButton *VistaG1ET_0::BotonDe(Boton b) const
{
    switch (b) {
    case Boton::BtnAgregar: return w.BtnAgregar;
    case Boton::cmdSiguiente: return w.cmdSiguiente;
    case Boton::cmdAbrirLista: return w.cmdAbrirLista;
    case Boton::cmdGrabarLista: return w.cmdGrabarLista;
    case Boton::cmdLista: return w.cmdLista;
    case Boton::cmdListaSiguientes: return w.cmdListaSiguientes;
    case Boton::cmdBorrarSeleccLista: return w.cmdBorrarSeleccLista;
    case Boton::cmdLimpiarLista: return w.cmdLimpiarLista;
    case Boton::BtnImprimir: return w.BtnImprimir;
    case Boton::Aplicar_ColsReng: return w.Aplicar_ColsReng;
    }
    return w.BtnAgregar;
}

void VistaG1ET_0::Habilitar(Boton b, bool v) { BotonDe(b)->setEnabled(v); }

bool VistaG1ET_0::Habilitado(Boton b) const
{
    // The button's own state: an inactive panel does not change it.
    const QAbstractButton *boton = BotonDe(b);
    // isEnabledTo stops short of the parent, so this reads back the flag that Habilitar sets.
    return boton->isEnabledTo(boton->parentWidget());
}

void VistaG1ET_0::setAgregarPredeterminado(bool v) { w.m_agregarPredeterminado = v; }

QStringList VistaG1ET_0::List1() const
{
    QStringList r;
    for (int i = 0; i < w.List1->count(); ++i)
        r << w.List1->item(i)->text();
    return r;
}

void VistaG1ET_0::setList1(const QStringList &entradas)
{
    // The flag stays up while the list is emptied and refilled, so the window can tell these
    // changes from the user's. Clearing also drops the selection.
    w.m_llenandoLista = true;
    w.List1->clear();
    w.List1->addItems(entradas);
    w.m_llenandoLista = false;
}

int VistaG1ET_0::List1Seleccionado() const
{
    const QList<QListWidgetItem *> sel = w.List1->selectedItems();
    // Goes by the selection, not the current item, since an item can be current without being
    // selected.
    return sel.isEmpty() ? -1 : w.List1->row(sel.first());
}

void VistaG1ET_0::setLblListInfo(const QString &t) { w.lblListInfo->setText(t); }
void VistaG1ET_0::setLblListStatus(const QString &t) { w.lblListStatus->setText(t); }

void VistaG1ET_0::MostrarImpresora(const QString &dispositivo, const QString &puerto, const QString &estado)
{
    w.lblPrinter->setText(dispositivo);
    w.lblPrinterPort->setText(puerto);
    w.lblPrinterStatus->setText(estado);
}

void VistaG1ET_0::setPicPrinterErrorVisible(bool v) { w.picPrinterError->setVisible(v); }

void VistaG1ET_0::setPanelPreviewActivo(bool v)
{
    if (v)
        core::AplicarEstiloPanel(w.panelPreview, QStringLiteral("Previsualización"), RGB(5, 21, 78), 13282709, -1, -1);
    else
        core::AplicarEstiloPanel(w.panelPreview, QStringLiteral(" Previsualizacion"), RGB(128, 128, 128), ColorBlanco,
                                 -1, -1);
    // Disabling the panel also blocks the controls inside it, but keeps their own enabled flags
    // for when it is active again.
    w.panelPreview->setEnabled(v);
}

void VistaG1ET_0::setPanelConfigurarVisible(bool v)
{
    // Brought to the front before it is shown, so sibling widgets do not cover it.
    if (v)
        w.panelConfigurar->raise();
    w.panelConfigurar->setVisible(v);
}

// Converted from pixels to twips. width() takes in the frame, so this is larger than the inner
// drawing area whenever the frame has a thickness.
double VistaG1ET_0::AnchoPctEstruct() const { return core::aTwips(w.PctEstruct->width()); }
double VistaG1ET_0::AltoPctEstruct() const { return core::aTwips(w.PctEstruct->height()); }
SuperficieEtiqueta &VistaG1ET_0::PctEstruct() { return w.PctEstruct->superficie(); }
SuperficieEtiqueta &VistaG1ET_0::PctPP() { return w.PctPP->superficie(); }

void VistaG1ET_0::ColocarShape1(int izquierda, int arriba, int ancho, int alto)
{
    // The arguments are pixels of the inner area, so the frame is added: with a 2-pixel frame,
    // (10, 20) goes to (12, 22) and the size is unchanged.
    w.Shape1->setGeometry(QRect(izquierda, arriba, ancho, alto).translated(w.PctEstruct->contentsRect().topLeft()));
}

void VistaG1ET_0::RefrescarVistas()
{
    w.PctEstruct->update();
    w.PctPP->update();
}

bool VistaG1ET_0::HayImpresora() const { return !ImpresorasInstaladas().isEmpty(); }

QString VistaG1ET_0::NombreImpresora() const
{
    // This is the default printer, not the one picked in cmbImpresora, which AbrirImpresora uses.
    // No default gives an empty name.
    const auto p = ImpresoraPredeterminada();
    return p ? p->nombre : QString();
}

QString VistaG1ET_0::PuertoImpresora() const
{
    const auto p = ImpresoraPredeterminada();
    return p ? p->puerto : QString();
}

ImpresoraEtiquetas *VistaG1ET_0::AbrirImpresora(QString &error)
{
    // The job goes first because it was built on the printer. Pointers returned by earlier calls
    // are invalid from here on.
    w.m_trabajo.reset();
    w.m_impresora.reset();
    error.clear();
    if (w.ArchivoElegido()) {
        QString ruta =
            core::dialogos().GuardarArchivo(QStringLiteral("Imprimir en archivo PDF"), QStringLiteral("etiquetas.pdf"),
                                            QStringLiteral("Documentos PDF (*.pdf)"));
        // Cancelling returns null with an empty error, which lets the caller tell it from a
        // failure.
        if (ruta.isEmpty())
            return nullptr;
        // Only a name with no suffix is completed: "hoja" becomes "hoja.pdf", while "hoja.txt" is
        // kept.
        if (QFileInfo(ruta).suffix().isEmpty())
            ruta += QStringLiteral(".pdf");
        w.m_impresora = ImpresoraPdfCarta(ruta);
    } else {
        w.m_impresora = CrearImpresora(w.cmbImpresora->currentText());
    }
    if (!w.m_impresora) {
        error = QStringLiteral("No se localizó ninguna impresora instalada en esta computadora.");
        return nullptr;
    }
    error.clear();
    w.m_trabajo = std::make_unique<SuperficieImpresora>(*w.m_impresora, error);
    // The constructor reports failure through error, so a non-empty text means the job is unusable
    // and both objects are dropped.
    if (!error.isEmpty()) {
        w.m_trabajo.reset();
        w.m_impresora.reset();
        return nullptr;
    }
    if (w.ArchivoElegido())
        w.m_trabajo->archivoPdf = w.m_impresora->outputFileName();
    return w.m_trabajo.get();
}

void VistaG1ET_0::Cerrar() { w.close(); }

}  // namespace q9::labels::ui
