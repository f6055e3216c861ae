/*
 * Moves a copy, or all the copies when the box is ticked, to another bibliographic record. Numadq
 * must be set before the first show, because Form_Load puts it in the heading then.
 * BtnBuscar_Click looks up the target by record number, library and kind, and keeps it in
 * m_destino and m_destinoRevista. BtnReasignar_Click passes both to ReasignaEjemplares and closes
 * the dialog when the move succeeds. The move button starts disabled and is enabled by a search
 * whose target passes the check of kind.
 */
#include "copies/ui/frm_reasignar_ejemplar.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "shell/ui/registro_actividades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace q9::copies::ui {

using core::Botones;
using core::Icono;
using core::tw;

namespace {

// Names and places a control just created.
template <class T> T *Poner(T *control, const char *nombre, const QRect &lugar)
{
    control->setObjectName(QString::fromLatin1(nombre));
    // The rectangle is relative to the control's parent, so a control inside a frame is measured
    // from that frame's corner.
    control->setGeometry(lugar);
    return control;
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &lugar)
{
    return Poner(new QLabel(texto, padre), nombre, lugar);
}

void Critico(const QString &texto) { core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Critico, QString()); }

}  // namespace

FrmReasignarEjemplar::FrmReasignarEjemplar(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("FrmReasignarEjemplar"));
    setWindowTitle(QStringLiteral("Reasignar ejemplar a otra ficha"));
    core::DialogoFijo(this, 7215, 4935);

    MyFrameNumero = Poner(new core::MyFrame(this), "MyFrameNumero", tw(120, 120, 6975, 4080));

    // This frame sits inside MyFrameNumero, so offsets add up: BtnBuscar, at 4815 here, is 120 +
    // 120 + 4815 = 5055 twips from the dialog's left edge. Moving an outer frame carries its
    // contents along.
    MyFrameDestino = Poner(new core::MyFrame(MyFrameNumero), "MyFrameDestino", tw(120, 480, 6735, 1740));
    LblBiblioteca = Etiqueta(MyFrameDestino, "LblBiblioteca", QStringLiteral("Biblioteca:"), tw(240, 540, 1560, 255));
    CboBiblioteca = Poner(new QComboBox(MyFrameDestino), "CboBiblioteca", tw(1800, 480, 4695, 315));
    LblNumFicha = Etiqueta(MyFrameDestino, "LblNumFicha", QStringLiteral("No. de ficha:"), tw(240, 960, 1560, 255));
    TxtNumFicha = Poner(new QLineEdit(MyFrameDestino), "TxtNumFicha", tw(1800, 900, 1560, 315));
    BtnBuscar = Poner(new core::MyButton(QStringLiteral("&Buscar ficha"), MyFrameDestino), "BtnBuscar",
                      tw(4815, 840, 1680, 420));
    LblTipoMaterial =
        Etiqueta(MyFrameDestino, "LblTipoMaterial", QStringLiteral("Tipo de Material:"), tw(240, 1380, 1560, 255));
    // The option has no text of its own; its caption is the separate label beside it, which
    // eventFilter makes clickable. Both options share one parent, so Qt keeps them mutually
    // exclusive.
    OptRevista = Poner(new QRadioButton(MyFrameDestino), "OptRevista", tw(1800, 1380, 255, 255));
    LblRevista = Etiqueta(MyFrameDestino, "LblRevista", QStringLiteral("Revista"), tw(2070, 1380, 900, 255));
    OptOtro = Poner(new QRadioButton(MyFrameDestino), "OptOtro", tw(3060, 1380, 255, 255));
    LblOtro = Etiqueta(MyFrameDestino, "LblOtro", QStringLiteral("Otro (libro. tesis, mapa, cd, etc.)"),
                       tw(3330, 1380, 3285, 255));
    // One option is checked from the start, so a search has a definite kind even if the user picks
    // none.
    OptOtro->setChecked(true);

    MyFrameDatos = Poner(new core::MyFrame(MyFrameNumero), "MyFrameDatos", tw(120, 2340, 6735, 1620));
    LblTitulo = Etiqueta(MyFrameDatos, "LblTitulo", QStringLiteral("Título:"), tw(240, 480, 6375, 255));
    LblAutor = Etiqueta(MyFrameDatos, "LblAutor", QStringLiteral("Autor:"), tw(240, 765, 6375, 255));
    LblClasificacion =
        Etiqueta(MyFrameDatos, "LblClasificacion", QStringLiteral("Clasificacion:"), tw(240, 1050, 6375, 255));
    LblISBN = Etiqueta(MyFrameDatos, "LblISBN", QStringLiteral("ISBN:"), tw(240, 1335, 6375, 255));

    ChkTodos = Poner(new QCheckBox(QStringLiteral("Reasignar todos los ejemplares"), this), "ChkTodos",
                     tw(240, 4395, 3240, 255));
    BtnReasignar =
        Poner(new core::MyButton(QStringLiteral("&Reasignar"), this), "BtnReasignar", tw(3780, 4320, 1560, 420));
    // There is no target yet; BtnBuscar_Click enables the button once it has an acceptable one.
    BtnReasignar->setEnabled(false);
    BtnCancelar =
        Poner(new core::MyButton(QStringLiteral("&Cancelar"), this), "BtnCancelar", tw(5535, 4320, 1560, 420));

    // QLabel has no clicked signal, so the dialog watches the mouse events of both captions
    // itself.
    LblRevista->installEventFilter(this);
    LblOtro->installEventFilter(this);
    connect(BtnBuscar, &core::MyButton::clicked, this, &FrmReasignarEjemplar::BtnBuscar_Click);
    connect(BtnReasignar, &core::MyButton::clicked, this, &FrmReasignarEjemplar::BtnReasignar_Click);
    connect(BtnCancelar, &core::MyButton::clicked, this, &FrmReasignarEjemplar::BtnCancelar_Click);
    core::CentrarEnPantalla(this);
}

void FrmReasignarEjemplar::showEvent(QShowEvent *e)
{
    // Loading waits for the first show because the heading needs Numadq, which is not known in the
    // constructor. Later shows skip it and so keep the chosen library.
    if (!m_cargada) {
        m_cargada = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

bool FrmReasignarEjemplar::eventFilter(QObject *o, QEvent *e)
{
    // Checking one option unchecks the other. The event is not consumed here but goes on to the
    // base class, so the label still handles it as usual.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == LblRevista)
            OptRevista->setChecked(true);
        else if (o == LblOtro)
            OptOtro->setChecked(true);
    }
    return QDialog::eventFilter(o, e);
}

void FrmReasignarEjemplar::Form_Load()
{
    m_cargada = true;
    core::AplicarTemaPanel(MyFrameNumero, QStringLiteral("Número a reasignar ") + Numadq, true, false);
    core::AplicarTemaPanel(MyFrameDestino, QStringLiteral("Información de la ficha destino"), false, false);
    core::AplicarTemaPanel(MyFrameDatos, QStringLiteral("Datos genearles de la ficha destino"), false, false);
    core::AplicarTemaBotones(this);

    CboBiblioteca->clear();
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idbiblioteca, nombre FROM catalogos.bibliotecas ORDER BY idbiblioteca ASC"), cuenta,
        error);
    // A failed query and an empty table both leave the combo without items, and the test on its
    // count below covers the two. Each item shows number and name but carries only the number as
    // data: library 3 named Central reads "3 - Central" and yields 3 to BtnBuscar_Click.
    if (error.isEmpty() && rs.valido())
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            CboBiblioteca->addItem(rs.Texto(0).trimmed() + QStringLiteral(" - ") + rs.Texto(1).trimmed(),
                                   rs.Campo(0).toInt());
    if (CboBiblioteca->count() == 0) {
        CboBiblioteca->setPlaceholderText(QStringLiteral("No existen registros..."));
        // The placeholder is visible only while no item is current.
        CboBiblioteca->setCurrentIndex(-1);
        BtnReasignar->setEnabled(false);
    } else {
        // The query sorts by idbiblioteca, so the library with the lowest number is preselected.
        CboBiblioteca->setCurrentIndex(0);
    }
}

void FrmReasignarEjemplar::BtnBuscar_Click()
{
    // With no library to choose, the search finds nothing.
    const qint32 idbiblioteca = CboBiblioteca->currentIndex() >= 0 ? CboBiblioteca->currentData().toInt() : 0;
    // Read once, so the search, the check of kind and the stored m_destinoRevista all use the same
    // value.
    const bool revista = OptRevista->isChecked();
    FichaDestino encontrada;
    QString error;
    // Only Encontrada goes on past the switch; the other results show their message and return
    // before the labels and the target are touched.
    switch (BuscaFichaDestino(TxtNumFicha->text(), idbiblioteca, revista, encontrada, error)) {
    case ResultadoBusquedaDestino::NoNumerico:
        Critico(QStringLiteral("Es necesario colocar un número de ficha"));
        // Puts the cursor back in the field that has to be corrected.
        TxtNumFicha->setFocus();
        return;
    case ResultadoBusquedaDestino::Error:
        Critico(QStringLiteral("No se encontró información con los parámetros solicitados") + core::vb::CRLF + error);
        return;
    case ResultadoBusquedaDestino::NoEncontrada:
        Critico(QStringLiteral("No se encontró información con los parámetros solicitados"));
        return;
    case ResultadoBusquedaDestino::Encontrada: break;
    }
    LblTitulo->setText(QStringLiteral("Título: ") + encontrada.titulo);
    LblAutor->setText(QStringLiteral("Autor: ") + encontrada.autor);
    LblClasificacion->setText(QStringLiteral("Clasificación: ") + encontrada.clasificacion);
    LblISBN->setText(QStringLiteral("ISBN: ") + encontrada.isbn);
    m_destino = encontrada;
    // The move goes by the kind the target was found with, whatever option is chosen later.
    m_destinoRevista = revista;
    // The check comes after the labels are filled, so the user can see which record was found even
    // when it is refused. An empty text means that the kind is acceptable for this copy.
    const QString rechazo = ErrorTipoDeMaterial(Numadq, revista);
    if (!rechazo.isEmpty()) {
        Critico(rechazo);
        // An earlier search may have left the button enabled, so a refusal has to switch it off
        // again.
        BtnReasignar->setEnabled(false);
        return;
    }
    BtnReasignar->setEnabled(true);
}

void FrmReasignarEjemplar::BtnReasignar_Click()
{
    // A positive idficha is the sign that a target has been found; without one nothing is moved.
    if (m_destino.idficha <= 0)
        return;
    // Disabled before the work starts so that a second click cannot launch the same move again.
    // The failure branch enables it once more, which lets the user retry with the same target.
    BtnReasignar->setEnabled(false);
    EjemplarReasignable seleccionado;
    // The copy is described by what the opener put in Numadq, Idbiblio and EsComp; the library
    // chosen in the combo belongs to the search for the target, not to the copy.
    seleccionado.numAdqui = Numadq.trimmed();
    seleccionado.idbiblioteca = Idbiblio;
    seleccionado.esComp = EsComp;
    QString error;
    if (!ReasignaEjemplares(seleccionado, ChkTodos->isChecked(), m_destino, m_destinoRevista, error)) {
        core::dialogos().Mensaje(
            QStringLiteral("No se logró realizar la reasignación del ejemplar debido a lo siguiente: ") + core::vb::CRLF
                + error,
            Botones::Aceptar, Icono::Ninguno, QString());
        BtnReasignar->setEnabled(true);
        return;
    }
    core::dialogos().Mensaje(QStringLiteral("La reasignación se llevó a cabo correctamente"), Botones::Aceptar,
                             Icono::Informacion, QStringLiteral("Reasignación de ejemplares a ficha"));
    // Reached only after a successful move, so an accepted result tells the opener that the copy
    // has changed record, while BtnCancelar_Click gives a rejected one.
    accept();
}

void FrmReasignarEjemplar::BtnCancelar_Click() { reject(); }

void RegistrarVentanaReasignar()
{
    // The factory builds a new dialog without an owner on each call. The copy's data must be set
    // on the returned object before it is shown.
    shell::ui::RegistrarActividad(QStringLiteral("FrmReasignarEjemplar"), [] { return new FrmReasignarEjemplar(); });
}

}  // namespace q9::copies::ui
