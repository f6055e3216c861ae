/*
 * Collects the target file, library, school, material type and list of records for a QRV export,
 * runs it and shows its progress and log. Browsing for the file is what opens steps 2 and 3.
 * cmdExportar_Click copies the controls into ParametrosExportacionQRV and gives ExportacionQRV
 * callbacks that drive the window until Ejecutar returns. AlIniciar disables the window and sets
 * m_ocupado, which blocks closing; volverAReposo reverses both, and the state returned decides
 * whether the export button stays usable.
 */
#include "interchange/ui/frm_exportar_qrv.h"

#include "core/archivos.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/ui/listas_exportar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>

namespace q9::interchange::ui {

using core::dialogos;
using core::Poner;
using core::tw;

// The controls must exist before the theme and the lists are applied to them. In each list
// position 0 is the prompt or the entry for any value, and the handlers count on that position.
frmExportarQRV::frmExportarQRV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportarQRV"));
    setWindowTitle(QStringLiteral("Exportar fichas a formato QRV"));
    // The dialog deletes itself on closing, so it must be created with new and its pointer dropped
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    core::DialogoFijo(this, 9600, 9750);
    crearControles();

    core::AplicarTemaPanel(panel1, QStringLiteral("Indique los parámetros para realizar la exportación en formato QRV"),
                           false, false);
    core::AplicarTemaBotones(this);
    LlenarListaCatalogo(CbxBibliotecas, QStringLiteral("idbiblioteca"), QStringLiteral("catalogos.bibliotecas"),
                QStringLiteral("Seleccione una biblioteca"));
    LlenarListaCatalogo(CbxTipoMaterial, QStringLiteral("idtipomaterial"), QStringLiteral("catalogos.tiposmateriales"),
                QStringLiteral("Cualquier tipo de material"));
    LlenarListaCatalogo(CbxEscuela, QStringLiteral("idescuela"), QStringLiteral("catalogos.escuelas"),
                QStringLiteral("Cualquier tipo de escuela"));
}

frmExportarQRV::~frmExportarQRV() = default;

void frmExportarQRV::crearControles()
{
    panel1 = Control(new core::MyFrame(this), "panel1", tw(120, 120, 9360, 8820));

    Frame1 = Control(new QGroupBox(QStringLiteral("Paso 1. Indicar la ubicación del archivo destino:"), panel1),
                     "Frame1", tw(240, 480, 8880, 855));
    Label1 = EtiquetaEn(Frame1, "Label1", QStringLiteral("Ruta:"), tw(120, 360, 600, 255));
    TxtNombreArchivo = Control(new QLineEdit(Frame1), "TxtNombreArchivo", tw(780, 300, 6240, 315));
    cmdExaminar = Control(new core::MyButton(QStringLiteral("&Examinar"), Frame1), "cmdExaminar",
                          tw(7140, 270, 1560, 375));

    Frame2 = Control(new QGroupBox(QStringLiteral("Paso 2. Seleccionar la biblioteca y el tipo de material de las "
                                                  "fichas:"),
                                   panel1),
                     "Frame2", tw(240, 1440, 8880, 1935));
    Label3 = EtiquetaEn(Frame2, "Label3", QStringLiteral("Biblioteca:"), tw(120, 360, 1500, 255));
    CbxBibliotecas = Control(new QComboBox(Frame2), "CbxBibliotecas", tw(1680, 300, 7020, 315));
    Label4 = EtiquetaEn(Frame2, "Label4", QStringLiteral("Escuela:"), tw(120, 780, 1500, 255));
    CbxEscuela = Control(new QComboBox(Frame2), "CbxEscuela", tw(1680, 720, 4500, 315));
    EtEjemplares = EtiquetaEn(Frame2, "EtEjemplares", QStringLiteral("Incluir ejemplares:"), tw(6360, 780, 1740, 255));
    ChkEjemplares = Control(new QCheckBox(Frame2), "ChkEjemplares", tw(8160, 780, 300, 255));
    Label2 = EtiquetaEn(Frame2, "Label2", QStringLiteral("Tipo de material:"), tw(120, 1200, 1500, 255));
    CbxTipoMaterial = Control(new QComboBox(Frame2), "CbxTipoMaterial", tw(1680, 1140, 7020, 315));

    Frame3 = Control(new QGroupBox(QStringLiteral("Paso 3. Indicar las fichas a exportar:"), panel1), "Frame3",
                     tw(240, 3480, 8880, 1695));
    OptFichas[2] = Control(new QRadioButton(QStringLiteral("Lista de fichas"), Frame3), "OptFichas2",
                           tw(120, 360, 1800, 255));
    // The only mode offered here, so it is checked from the start and has no handler.
    OptFichas[2]->setChecked(true);
    txtListaFichas = Control(new QLineEdit(Frame3), "txtListaFichas", tw(1980, 330, 6720, 315));
    QFont negrita = txtListaFichas->font();
    negrita.setBold(true);
    txtListaFichas->setFont(negrita);
    txtListaFichas->setAlignment(Qt::AlignCenter);
    lblTip = EtiquetaEn(Frame3,
                      "lblTip",
                      QStringLiteral("Puede indicar una ficha o un grupo de fichas, en secuencia, separadas por comas o "
                                     "en rangos, como: 1,2,3-5,8"),
                      tw(1980, 720, 6720, 420));
    lblTip->setWordWrap(true);
    lblMARCcode = EtiquetaEn(Frame3, "lblMARCcode", QStringLiteral("Código MARC de la institución:"),
                           tw(120, 1260, 2640, 255));
    txtMARCCode = Control(new QLineEdit(QStringLiteral("MX-QUIRVA"), Frame3), "txtMARCCode", tw(2820, 1200, 1800, 315));
    txtMARCCode->setAlignment(Qt::AlignCenter);
    lstRangos = Control(new QListWidget(Frame3), "lstRangos", tw(4800, 1140, 1500, 435));
    lstRangos->hide();

    txtLog = Control(new QPlainTextEdit(panel1), "txtLog", tw(240, 5280, 8880, 2655));
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblMensaje = EtiquetaEn(panel1, "lblMensaje", QString(), tw(240, 8040, 8880, 255));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->hide();
    PBAvance = Control(new QProgressBar(panel1), "PBAvance", tw(240, 8340, 8880, 255));
    PBAvance->setTextVisible(false);
    PBAvance->hide();

    cmdExportar = Control(new core::MyButton(QStringLiteral("E&xportar"), this), "cmdExportar",
                          tw(6000, 9120, 1650, 495));
    cmdTerminar = Control(new core::MyButton(QStringLiteral("&Regresar"), this), "cmdTerminar",
                          tw(7800, 9120, 1650, 495));

    // The lists are disabled one by one as well as through Frame2, so enabling the frame alone
    // would not open them. cmdExaminar_Click enables this same set of widgets.
    for (QWidget *w : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(CbxBibliotecas),
                       static_cast<QWidget *>(CbxEscuela), static_cast<QWidget *>(CbxTipoMaterial),
                       static_cast<QWidget *>(Frame3)})
        w->setEnabled(false);

    connect(cmdExaminar, &QAbstractButton::clicked, this, &frmExportarQRV::cmdExaminar_Click);
    // Connected before the constructor fills the list, so the filling may already call
    // CbxEscuela_Click. That is harmless: at position 0 it leaves the copies box unchecked and
    // enabled, as it starts.
    connect(CbxEscuela, &QComboBox::currentIndexChanged, this, &frmExportarQRV::CbxEscuela_Click);
    connect(cmdExportar, &QAbstractButton::clicked, this, &frmExportarQRV::cmdExportar_Click);
    connect(cmdTerminar, &QAbstractButton::clicked, this, &frmExportarQRV::cmdTerminar_Click);
}

void frmExportarQRV::closeEvent(QCloseEvent *evento)
{
    // A run cannot be interrupted: the window closes once it ends.
    if (m_ocupado) {
        // An accepted close would delete the dialog, because of WA_DeleteOnClose, while
        // cmdExportar_Click and its callbacks are still using it.
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void frmExportarQRV::cmdExaminar_Click()
{
    QString ruta = dialogos().GuardarArchivo(QStringLiteral("Guardar archivo"), QString(),
                                             QStringLiteral("Archivos de intercambio QUIRVA (*.qrv)"));
    if (ruta.isEmpty())
        return;
    // A name without a suffix gets one, so "fichas" becomes "fichas.qrv"; a name that has any
    // other suffix is kept as chosen.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".qrv");
    TxtNombreArchivo->setText(ruta);
    for (QWidget *w : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(Frame3),
                       static_cast<QWidget *>(CbxBibliotecas), static_cast<QWidget *>(CbxEscuela),
                       static_cast<QWidget *>(CbxTipoMaterial)})
        w->setEnabled(true);
    // Comes after the loop because a disabled list would not take the focus.
    CbxBibliotecas->setFocus();
}

void frmExportarQRV::CbxEscuela_Click()
{
    // The school filter is on the copies, so a school means records with copies.
    const bool escuela = CbxEscuela->currentIndex() > 0;
    // Choosing a school ticks the box and locks it; going back to the first entry clears and
    // unlocks it. A locked box still counts, since cmdExportar_Click reads only whether it is
    // checked.
    EtEjemplares->setEnabled(!escuela);
    ChkEjemplares->setEnabled(!escuela);
    ChkEjemplares->setChecked(escuela);
}

// Ends a run by undoing what AlIniciar did, apart from the "&Terminar" caption. It leaves the
// export button alone, so the caller decides whether another attempt is possible.
void frmExportarQRV::volverAReposo()
{
    dialogos().RelojOcupado(false);
    setEnabled(true);
    m_ocupado = false;
    lblMensaje->hide();
    PBAvance->hide();
}

void frmExportarQRV::cmdExportar_Click()
{
    ParametrosExportacionQRV p;
    p.idbiblioteca = IdDeLista(CbxBibliotecas);
    p.textoBiblioteca = CbxBibliotecas->currentText();
    // The position goes along with the id, and position 0 is the entry for any material type.
    p.posicionTipo = CbxTipoMaterial->currentIndex();
    p.idtipomaterial = IdDeLista(CbxTipoMaterial);
    p.textoTipo = CbxTipoMaterial->currentText();
    p.idescuela = IdDeLista(CbxEscuela);
    p.ejemplares = ChkEjemplares->isChecked();
    p.lista = txtListaFichas->text();
    // An empty field is passed as a null string and is not normalised.
    p.ruta = TxtNombreArchivo->text().isEmpty() ? QString() : core::NormalizarRuta(TxtNombreArchivo->text());

    // Local to this call, as are the lambdas it holds: they may capture this because Ejecutar runs
    // synchronously and the closing of the window is refused meanwhile.
    ExportacionQRV corrida;
    corrida.AlIniciar = [this] {
        m_ocupado = true;
        setEnabled(false);
        cmdTerminar->setText(QStringLiteral("&Terminar"));
        dialogos().RelojOcupado(true);
        lblMensaje->show();
        PBAvance->show();
    };
    corrida.AlMensaje = [this](const QString &texto) {
        lblMensaje->setText(texto);
        lblMensaje->repaint();
    };
    // Replaces the whole log, while AlRegistro below adds to its end.
    corrida.AlReemplazarRegistro = [this](const QString &texto) { txtLog->setPlainText(texto); };
    corrida.AlRegistro = [this](const QString &texto) {
        // Works on a copy of the cursor, so the user's selection in the log is not moved. No line
        // break is added to the text.
        QTextCursor c = txtLog->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(texto);
        txtLog->verticalScrollBar()->setValue(txtLog->verticalScrollBar()->maximum());
    };
    corrida.AlAvance = [this](int valor, int minimo, int maximo) {
        PBAvance->setRange(minimo, maximo);
        // QProgressBar ignores values outside its range, so they are brought to the nearest end:
        // with a range of 1 to 50, a 0 is shown as 1 and a 60 as 50.
        PBAvance->setValue(qBound(minimo, valor, maximo));
    };
    // Repaints the window during the run but holds back clicks and keys, so no second export can
    // start inside the first.
    corrida.AlRefrescar = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const ResultadoExportacionQRV r = corrida.Ejecutar(p);
    // FaltaBiblioteca, Cancelada, ErrorLista and SinFichas return without volverAReposo, which
    // relies on Ejecutar reporting them before it calls AlIniciar. A new state that can arise
    // after that call must go through volverAReposo, or the window stays disabled.
    switch (r.estado) {
    case EstadoExportacionQRV::FaltaBiblioteca: CbxBibliotecas->setFocus(); return;
    case EstadoExportacionQRV::Cancelada: return;
    case EstadoExportacionQRV::ErrorLista: txtListaFichas->setFocus(); return;
    case EstadoExportacionQRV::SinFichas: cmdTerminar->setText(QStringLiteral("&Terminar")); return;
    case EstadoExportacionQRV::NoEscrito:
        // Another target may be chosen and the export run again.
        volverAReposo();
        return;
    case EstadoExportacionQRV::FaltaArchivo:
    case EstadoExportacionQRV::Terminada: break;
    }
    volverAReposo();
    // No method of this class enables the button again, so after a finished export another one
    // needs a new window. NoEscrito returns before this line and keeps the button usable.
    cmdExportar->setEnabled(false);
}

void frmExportarQRV::cmdTerminar_Click() { close(); }

}  // namespace q9::interchange::ui
