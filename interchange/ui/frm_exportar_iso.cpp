/*
 * Collects the target file, library, filters and record selection for an ISO 2709 export, then
 * runs it and shows its progress and log. Steps open in turn: an accepted file name opens the
 * library list, and a chosen library opens the record selection and the export button.
 * cmdExportar_Click copies the controls into ParametrosExportacion and gives ExportacionISO
 * callbacks that drive this window until Ejecutar returns. m_ocupado marks a run, when closing and
 * file name checks are refused, and volverAReposo clears it. Separators and record bit maps are
 * kept in the shared session, not in the dialog.
 */
#include "interchange/ui/frm_exportar_iso.h"

#include "core/archivos.h"
#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "interchange/exportacion_iso.h"
#include "interchange/ui/listas_exportar.h"
#include "interchange/seleccion_exportar.h"
#include "interchange/sesion_interchange.h"
#include "search/marcas.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>

namespace q9::interchange::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Poner;
using core::tw;
using core::vb::CRLF;

namespace {

const QString Titulo = QStringLiteral("Exportar fichas a formato ISO 2709                    ");

}  // namespace

// crearControles comes first because every later step uses the pointers it sets. The lists are
// filled with their signals already connected, and the steps are closed last, so nothing that the
// filling triggers can leave a later step open.
FrmExportarISO::FrmExportarISO(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmExportarISO"));
    setWindowTitle(Titulo);
    // Closing destroys the dialog, so it has to be created with new, and its pointer must not be
    // used after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    core::DialogoFijo(this, 10320, 9870);
    crearControles();

    // 1. The writer's separators.
    SesionInterchange &sesion = sesionInterchange();
    // These belong to the session that sesionInterchange() returns, so they outlive the dialog and
    // are set again each time one is opened.
    sesion.DelimitadorSubcampoISO = QStringLiteral("\x1F");
    sesion.TerminadorCampoISO = QStringLiteral("\x1E");
    sesion.TerminadorRegistroISO = QStringLiteral("\x1D");
    // 2.
    core::AplicarTemaPanel(panel1,
                           QStringLiteral("Indique los parámetros para realizar la exportación en formato ISO-2709"),
                           false, false);
    core::AplicarTemaBotones(this);
    // 3.
    cboCharIND->setCurrentIndex(0);
    // 4. Libraries; the first entry lists every school and keeps step 3 closed.
    LlenarListaCatalogo(CbxBibliotecas, QStringLiteral("idbiblioteca"), QStringLiteral("catalogos.bibliotecas"),
                QStringLiteral("Seleccione una biblioteca"));
    // Called directly so that the school list is loaded and step 3 closed even if filling the
    // library list emitted no index change.
    CbxBibliotecas_Click();
    // 5.
    LlenarListaCatalogo(cboColeccion, QStringLiteral("idcoleccion"), QStringLiteral("catalogos.colecciones"),
                QStringLiteral("  < Cualquier colección para los ejemplares >"));
    // 6.
    InicializaComboTipoMAT();
    // 7. The bit maps of the export start empty.
    sesion.MapaBitsFichas = QByteArray(1, '\0');
    // Like the map above, this is one zero byte rather than a zero-length array: there is a first
    // byte to read and it has no bit set. Whatever an earlier use of the session left in either
    // map is dropped.
    sesion.BitsRangosFichas = QByteArray(1, '\0');
    // 8.
    OptFichas[4]->setEnabled(!search::ListaFichasMarcadas().isEmpty());

    Frame2->setEnabled(false);
    // Disabled in its own right as well as through Frame2, which is why abrirPaso2 has to enable
    // both.
    CbxBibliotecas->setEnabled(false);
    Frame3->setEnabled(false);
    // setChecked does not emit clicked, so OptFichas_Click does not run for this default and the
    // export button is not touched by it.
    OptFichas[3]->setChecked(true);
    cmdExportar->setEnabled(false);
}

FrmExportarISO::~FrmExportarISO() = default;

// Places every control with tw, in twips measured from the corner of its parent, so moving a frame
// carries its contents along. Signals are connected at the end, after the starting texts are in
// place: the sample "1,2,3-5,8" in txtListaFichas therefore does not fire txtListaFichas_Change,
// which would enable the export.
void FrmExportarISO::crearControles()
{
    panel1 = Control(new core::MyFrame(this), "panel1", tw(120, 120, 10080, 9000));

    Frame1 = Control(new QGroupBox(QStringLiteral("Paso 1. Indicar la ubicación del archivo destino:"), panel1),
                     "Frame1", tw(240, 480, 9600, 855));
    lblRuta = EtiquetaEn(Frame1, "lblRuta", QStringLiteral("Ruta:"), tw(120, 360, 600, 255));
    txtNombreArchivo = Control(new QLineEdit(Frame1), "txtNombreArchivo", tw(780, 300, 6900, 315));
    cmdExaminar = Control(new core::MyButton(QStringLiteral("... &Examinar"), Frame1), "cmdExaminar",
                          tw(7800, 270, 1650, 375));

    Frame2 = Control(new QGroupBox(QStringLiteral("Paso 2. Seleccionar el acervo de la biblioteca y opciones de "
                                                  "filtrado:"),
                                   panel1),
                     "Frame2", tw(240, 1440, 9600, 2295));
    lblBiblioteca = EtiquetaEn(Frame2, "lblBiblioteca", QStringLiteral("Biblioteca:"), tw(120, 360, 1500, 255));
    CbxBibliotecas = Control(new QComboBox(Frame2), "CbxBibliotecas", tw(1680, 300, 7680, 315));
    chkEjemplares = Control(new QCheckBox(QStringLiteral("Restringir las fichas a exportar de acuerdo a la "
                                                         "agrupación de sus ejemplares:"),
                                          Frame2),
                            "chkEjemplares", tw(120, 720, 9240, 255));
    lblColeccion = EtiquetaEn(Frame2, "lblColeccion", QStringLiteral("De la colección: "), tw(480, 1080, 1500, 255));
    cboColeccion = Control(new QComboBox(Frame2), "cboColeccion", tw(2040, 1020, 7320, 315));
    lblEscuela = EtiquetaEn(Frame2, "lblEscuela", QStringLiteral("De la Escuela: "), tw(480, 1440, 1500, 255));
    cboEscuelas = Control(new QComboBox(Frame2), "cboEscuelas", tw(2040, 1380, 7320, 315));
    lblTipoMAT = EtiquetaEn(Frame2, "lblTipoMAT", QStringLiteral("Fichas de tipo de material:"),
                          tw(120, 1860, 2400, 255));
    cboTipoMAT = Control(new QComboBox(Frame2), "cboTipoMAT", tw(2580, 1800, 6780, 315));
    // The same four widgets that ChkEjemplares_Click switches; they start disabled because the box
    // starts unchecked.
    for (QWidget *w : {static_cast<QWidget *>(lblColeccion), static_cast<QWidget *>(cboColeccion),
                       static_cast<QWidget *>(lblEscuela), static_cast<QWidget *>(cboEscuelas)})
        w->setEnabled(false);

    Frame3 = Control(new QGroupBox(QStringLiteral("Paso 3. Indicar el rango o lista de fichas a exportar:"), panel1),
                     "Frame3", tw(240, 3840, 9600, 2415));
    // The map key is the mode number that cmdExportar_Click casts to ModoExportacion, so it must
    // match the value in that enumeration. The buttons exclude one another because they share
    // Frame3 as parent; one placed in another parent could stay checked beside them.
    OptFichas[3] = Control(new QRadioButton(QStringLiteral("Todas las fichas disponibles del acervo especificado"),
                                            Frame3),
                           "OptFichas3", tw(120, 300, 6000, 255));
    OptFichas[2] = Control(new QRadioButton(QStringLiteral("Lista de fichas"), Frame3), "OptFichas2",
                           tw(120, 630, 1800, 255));
    txtListaFichas = Control(new QLineEdit(QStringLiteral("1,2,3-5,8"), Frame3), "txtListaFichas",
                             tw(1980, 600, 7380, 315));
    lblAyudaLista = EtiquetaEn(Frame3, "lblAyudaLista",
                             QStringLiteral("Puede indicar una ficha o un grupo de fichas, separadas por comas o en "
                                            "rangos, como: 1,2,3-5,8"),
                             tw(1980, 950, 7380, 420));
    // Two lines: at the desktop's font the hint is wider than the frame.
    lblAyudaLista->setWordWrap(true);
    OptFichas[4] = Control(new QRadioButton(QStringLiteral("Fichas marcadas"), Frame3), "OptFichas4",
                           tw(120, 1440, 1800, 255));
    lblCuantas = EtiquetaEn(Frame3, "lblCuantas", QString(), tw(1980, 1440, 7380, 255));
    OptFichas[5] = Control(new QRadioButton(QStringLiteral("IDfichas obtenidas via archivo externo"), Frame3),
                           "OptFichas5", tw(120, 1800, 3600, 255));
    cmdBrowseIdFichas = Control(new core::MyButton(QStringLiteral("..."), Frame3), "cmdBrowseIdFichas",
                                tw(3840, 1740, 480, 375));
    lblMensaje = EtiquetaEn(Frame3, "lblMensaje", QString(), tw(4440, 1800, 4920, 255));

    lblMARCCode = EtiquetaEn(panel1, "lblMARCCode", QStringLiteral("Código MARC de la institución:"),
                           tw(240, 6420, 2640, 255));
    txtMARCCode = Control(new QLineEdit(QStringLiteral("MX-QUIRVA"), panel1), "txtMARCCode",
                          tw(2940, 6360, 1800, 315));
    lblCharIND = EtiquetaEn(panel1, "lblCharIND", QStringLiteral("Caracter para indicador nulo:"),
                          tw(4920, 6420, 2520, 255));
    cboCharIND = Control(new QComboBox(panel1), "cboCharIND", tw(7500, 6360, 2340, 315));
    // The run receives the position in this list, not the text: 0 for "#", 1 for the space, 2 for
    // the underscore. Reordering or inserting entries changes what is exported.
    cboCharIND->addItems({QStringLiteral("# (padding)"), QStringLiteral("espacio"), QStringLiteral("_ (guion bajo)")});

    txtLog = Control(new QPlainTextEdit(panel1), "txtLog", tw(240, 6840, 9600, 1695));
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PBAvance = Control(new QProgressBar(panel1), "PBAvance", tw(240, 8640, 9600, 255));
    PBAvance->setTextVisible(false);

    cmdExportar = Control(new core::MyButton(QStringLiteral("E&xportar"), this), "cmdExportar",
                          tw(6720, 9240, 1650, 495));
    cmdTerminar = Control(new core::MyButton(QStringLiteral("&Regresar"), this), "cmdTerminar",
                          tw(8520, 9240, 1650, 495));

    connect(cmdExaminar, &QAbstractButton::clicked, this, &FrmExportarISO::cmdExaminar_Click);
    connect(CbxBibliotecas, &QComboBox::currentIndexChanged, this, &FrmExportarISO::CbxBibliotecas_Click);
    connect(chkEjemplares, &QAbstractButton::clicked, this, &FrmExportarISO::ChkEjemplares_Click);
    // One handler serves all the modes. The key is copied into each lambda because the iterator is
    // gone by the time a button is clicked.
    for (auto it = OptFichas.cbegin(); it != OptFichas.cend(); ++it) {
        const int indice = it.key();
        connect(it.value(), &QAbstractButton::clicked, this, [this, indice] { OptFichas_Click(indice); });
    }
    connect(txtListaFichas, &QLineEdit::textChanged, this, &FrmExportarISO::txtListaFichas_Change);
    connect(cmdBrowseIdFichas, &QAbstractButton::clicked, this, &FrmExportarISO::cmdBrowseIdFichas_Click);
    connect(cmdExportar, &QAbstractButton::clicked, this, &FrmExportarISO::cmdExportar_Click);
    connect(cmdTerminar, &QAbstractButton::clicked, this, &FrmExportarISO::cmdTerminar_Click);
    // eventFilter sees the key and focus events of these three fields before the fields themselves
    // do.
    txtNombreArchivo->installEventFilter(this);
    txtListaFichas->installEventFilter(this);
    txtMARCCode->installEventFilter(this);
}

// Each entry carries its material type id as item data, which cmdExportar_Click reads back; -1
// stands for any type. The entry for any type is added before the query, so if the query fails the
// list still has a valid choice and no message is shown.
void FrmExportarISO::InicializaComboTipoMAT()
{
    cboTipoMAT->clear();
    cboTipoMAT->addItem(QStringLiteral("< Cualquier tipo de material >"), -1);
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT idtipomaterial, nombre FROM catalogos.tiposmateriales ORDER By 1 ASC;"), cuenta, error);
    if (error.isEmpty() && rs.valido())
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = rs.Campo(0).toInt();
            // The id is padded to three digits, so 7 is shown as "007 - " and the name; an id of
            // 1000 or more is shown whole. The unpadded number is what goes into the item data.
            cboTipoMAT->addItem(QString::number(id).rightJustified(3, QLatin1Char('0')) + QStringLiteral(" - ")
                                    + rs.Texto(1),
                                id);
        }
    cboTipoMAT->setCurrentIndex(0);
}

bool FrmExportarISO::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == txtNombreArchivo && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const bool ctrlG = k->key() == Qt::Key_G && (k->modifiers() & Qt::ControlModifier);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || ctrlG) {
            // Moving the focus makes the field lose it, which in turn runs
            // txtNombreArchivo_LostFocus. Returning true consumes the key, so Enter does not go on
            // to the dialog, where it could press a default button.
            focusNextChild();
            return true;
        }
    }
    // The event is not consumed: after the check it still goes on to the line edit, which needs it
    // for its own state.
    if (objeto == txtNombreArchivo && evento->type() == QEvent::FocusOut)
        txtNombreArchivo_LostFocus();
    if ((objeto == txtListaFichas || objeto == txtMARCCode) && evento->type() == QEvent::FocusIn)
        core::SeleccionarTextoCompleto(static_cast<QWidget *>(objeto));
    return QDialog::eventFilter(objeto, evento);
}

void FrmExportarISO::closeEvent(QCloseEvent *evento)
{
    // A run cannot be interrupted: the window closes once it ends.
    if (m_ocupado) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// Reached from both ways of giving a file name, browsing or typing. The list is enabled before
// setFocus because a disabled widget does not take the focus.
void FrmExportarISO::abrirPaso2()
{
    Frame2->setEnabled(true);
    CbxBibliotecas->setEnabled(true);
    CbxBibliotecas->setFocus();
}

void FrmExportarISO::cmdExaminar_Click()
{
    // Receives the filter chosen in the dialog, counted from 1. With the second filter "salida"
    // becomes "salida.mrc", with any other "salida.iso"; "salida.v1" already has a suffix and is
    // kept.
    int filtro = 0;
    QString ruta = dialogos().GuardarArchivo(QStringLiteral("Guardar archivo"), QString(),
                                             QStringLiteral("Archivos de Texto (*.iso);;Archivos MRC (*.mrc)"), &filtro);
    if (ruta.isEmpty())
        return;
    // The default extension of the dialog.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += filtro == 2 ? QStringLiteral(".mrc") : QStringLiteral(".iso");
    txtNombreArchivo->setText(ruta);
    abrirPaso2();
}

// Checks a typed file name when the field loses the focus, completes its folder and extension, and
// opens step 2. An empty name is no error: nothing happens and step 2 is not opened from here.
void FrmExportarISO::txtNombreArchivo_LostFocus()
{
    const QString nombre = txtNombreArchivo->text();
    if (m_revisando || m_ocupado || nombre.isEmpty())
        return;
    // The message box and the setFocus calls below move the focus and can bring a new focus-out of
    // the same field. The flag makes that nested call return at once, so each way out of the
    // method must clear it.
    m_revisando = true;
    // Two leading backslashes mean a network path; its message speaks of access rights and leaves
    // out the specific reason.
    const bool red = nombre.startsWith(QLatin1String("\\\\"));
    QString error;
    const auto falla = [&](const QString &motivo) {
        const QString texto =
            red ? QStringLiteral("Verifique la ubicación de su archivo destino, es muy probable que no pueda acceder ")
                      + CRLF + QStringLiteral("o no tenga derechos para la ubicación seleccionada '") + nombre
                      + QStringLiteral("'")
                : QStringLiteral("Verifique la ubicación de su archivo destino,") + CRLF + motivo;
        dialogos().Mensaje(texto, Botones::Aceptar, Icono::Critico, QStringLiteral("Error"));
        txtNombreArchivo->selectAll();
        txtNombreArchivo->setFocus();
        // Cleared last, after the box has been closed and the focus returned to the field.
        m_revisando = false;
    };
    // A bare name goes into the user's data folder.
    QString ruta = nombre;
    if (!nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\'))) {
        const QString carpeta = core::CarpetaDatosUsuario(&error);
        if (carpeta.isEmpty())
            return falla(QStringLiteral("76: ") + error);
        // The separator is added only when the folder lacks it: "fichas" in "/datos" or in
        // "/datos/" gives "/datos/fichas" both times.
        ruta = carpeta.endsWith(QLatin1Char('/')) ? carpeta + nombre : carpeta + QLatin1Char('/') + nombre;
    }
    // The normalised form serves the disk checks alone. The field gets the path before
    // normalising, and cmdExportar_Click normalises it again for the run.
    const QString real = core::NormalizarRuta(ruta);
    // An existing file is left alone, and the check stops.
    if (QFileInfo::exists(real)) {
        m_revisando = false;
        return;
    }
    // The location can be written: a new file is made and removed (never an existing one).
    {
        QFile prueba(real);
        if (!prueba.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const bool sinCarpeta = !QFileInfo(real).absoluteDir().exists();
            return falla(sinCarpeta ? QStringLiteral("76: No se encontró la ruta de acceso")
                                    : QStringLiteral("75: Error de acceso a la ruta o el archivo (")
                                          + prueba.errorString() + QLatin1Char(')'));
        }
        prueba.close();
        // Without this an empty file would stay behind even if the export is never started.
        prueba.remove();
    }
    // A ".mrc" name is kept, as the browse dialog keeps it, and so written in UTF-8; any
    // other gets ".iso" (code page 850) in place of a three-letter extension, else ".ISO".
    if (!ruta.endsWith(QLatin1String(".mrc"), Qt::CaseInsensitive)) {
        // Only the first dot within the last six characters is looked at, and it must leave
        // exactly three letters after it. "datos.txt" has the tail "os.txt", with its dot four
        // from the end, and becomes "datos.iso"; "/datos" has none and becomes "/datos.ISO".
        const QString cola = ruta.right(6);
        if (const qsizetype punto = cola.indexOf(QLatin1Char('.')); punto >= 0 && cola.size() - punto == 4)
            ruta = ruta.left(ruta.size() - 4) + QStringLiteral(".iso");
        if (!ruta.endsWith(QLatin1String(".ISO"), Qt::CaseInsensitive))
            ruta += QStringLiteral(".ISO");
    }
    txtNombreArchivo->setText(ruta);
    // Moves the focus while m_revisando is still set, so a focus-out caused here does not start a
    // second check.
    abrirPaso2();
    m_revisando = false;
}

// Reloads the schools for the chosen library and opens or closes step 3. Position 0 is the prompt
// and -1 an empty list, so only a position above 0 counts as a library. The condition starts as
// idbiblioteca > 0, which takes in the schools of all libraries with a positive id, and is
// replaced by the chosen id when there is one.
void FrmExportarISO::CbxBibliotecas_Click()
{
    const bool conBiblioteca = CbxBibliotecas->currentIndex() > 0;
    core::ConsultaComboDatos consulta{QStringLiteral("idescuela, nombre "), QStringLiteral("catalogos.escuelas"),
                                      QStringLiteral("idbiblioteca >"), QStringLiteral("0"),
                                      QStringLiteral("idescuela")};
    if (conBiblioteca) {
        consulta.CampoCondicion = QStringLiteral("idbiblioteca");
        consulta.ValorCondicion = QString::number(IdDeLista(CbxBibliotecas));
    }
    if (core::LlenarComboTabla(consulta, cboEscuelas, QStringLiteral("  < Cualquier escuela para los ejemplares >")))
        cboEscuelas->setCurrentIndex(0);
    Frame3->setEnabled(conBiblioteca);
    if (conBiblioteca)
        cmdExportar->setEnabled(true);
}

void FrmExportarISO::ChkEjemplares_Click()
{
    const bool activo = chkEjemplares->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblColeccion), static_cast<QWidget *>(cboColeccion),
                       static_cast<QWidget *>(lblEscuela), static_cast<QWidget *>(cboEscuelas)})
        w->setEnabled(activo);
}

void FrmExportarISO::OptFichas_Click(int indice)
{
    switch (indice) {
    // Opens the field again after mode 5 has closed it.
    case 2: txtListaFichas->setEnabled(true); break;
    case 3: cmdExportar->setEnabled(!txtListaFichas->text().isEmpty()); break;
    case 4: cmdExportar->setEnabled(true); break;
    case 5:
        // The ids come from a file, so the typed list is closed. cmdBrowseIdFichas_Click enables
        // the export once a file has yielded ids.
        cmdBrowseIdFichas->setEnabled(true);
        txtListaFichas->setEnabled(false);
        break;
    default: break;
    }
}

// Only tests that something is written. The syntax of the list is judged by the run, which answers
// ErrorLista, and cmdExportar_Click then puts the focus back here.
void FrmExportarISO::txtListaFichas_Change() { cmdExportar->setEnabled(!txtListaFichas->text().isEmpty()); }

// Reads an id file in two passes over the same text: CuentaIdsArchivo counts, then
// CargaListaIdFichas loads using that count. Cancelling, or a file that cannot be opened, returns
// before anything changes, so TotalIdsArchivo keeps the total of the previous file.
void FrmExportarISO::cmdBrowseIdFichas_Click()
{
    const QString ruta = dialogos().AbrirArchivo(QStringLiteral("Seleccionar archivo con lista de IDs de Fichas"),
                                                 QString(), QStringLiteral("Archivos de Texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    QFile archivo(core::NormalizarRuta(ruta));
    if (!archivo.open(QIODevice::ReadOnly)) {
        dialogos().Mensaje(archivo.errorString(), Botones::Aceptar, Icono::Critico, QStringLiteral("Error"));
        return;
    }
    // Paired with the call at the end of the method; a return added in between would leave the
    // busy pointer on.
    dialogos().RelojOcupado(true);
    lblMensaje->setText(QStringLiteral("Por favor espere, cargando archivo ..."));
    lblMensaje->show();
    const QString texto = core::DesdeWindows1252(archivo.readAll());
    archivo.close();
    QElapsedTimer reloj;
    reloj.start();
    const qint32 cuenta = CuentaIdsArchivo(texto, [&](qint32 n) {
        // Progress is painted at most once every 100 ms, so that painting does not dominate the
        // count of a long file. repaint draws at once, which is needed because the event loop does
        // not run during the loop.
        if (reloj.elapsed() < 100)
            return;
        lblMensaje->setText(QStringLiteral("... cargando ") + QString::number(n) + QStringLiteral(" IdFichas(s)"));
        lblMensaje->repaint();
        reloj.restart();
    });
    if (cuenta > 0) {
        const qint32 n = CargaListaIdFichas(texto, cuenta);
        TotalIdsArchivo = n;
        if (n <= 0) {
            dialogos().Mensaje(QStringLiteral("El archivo seleccionado no contiene información de fichas validas"),
                               Botones::Aceptar, Icono::Critico, QStringLiteral("Error al decodificar IDs de fichas"));
        } else {
            lblMensaje->setText(QStringLiteral("Se ha decodificado satisfactoriamente ") + QString::number(n)
                                + QStringLiteral(" IDs de fichas"));
            cmdExportar->setEnabled(true);
        }
        lblCuantas->setText(QStringLiteral("Este archivo de datos contiene ") + QString::number(n)
                            + QStringLiteral(" Idficha(s) para exportar..."));
    } else {
        dialogos().Mensaje(QStringLiteral("El archivo seleccionado no contiene información ó es un archivo no válido"),
                           Botones::Aceptar, Icono::Critico, QStringLiteral("Error al abrir archivo"));
        TotalIdsArchivo = 0;
    }
    dialogos().RelojOcupado(false);
}

// Undoes what AlIniciar set up, except the caption of cmdTerminar, which stays "&Terminar". The
// export button is left disabled, so the same run is not repeated by a second click; choosing a
// library, editing the list or loading an id file enables it again.
void FrmExportarISO::volverAReposo()
{
    dialogos().RelojOcupado(false);
    setEnabled(true);
    m_ocupado = false;
    cmdExportar->setEnabled(false);
    lblMensaje->hide();
    PBAvance->hide();
}

// Everything the run needs is copied into p before it starts. The callbacks capture this and
// corrida is local, which holds because Ejecutar works synchronously and returns its result here.
void FrmExportarISO::cmdExportar_Click()
{
    ParametrosExportacion p;
    p.idcoleccion = IdDeLista(cboColeccion);
    p.idescuela = IdDeLista(cboEscuelas);
    p.idtipomaterial = cboTipoMAT->currentIndex() >= 0 ? cboTipoMAT->currentData().toInt() : -1;
    for (auto it = OptFichas.cbegin(); it != OptFichas.cend(); ++it)
        if (it.value()->isChecked())
            p.modo = static_cast<ModoExportacion>(it.key());
    p.idbiblioteca = IdDeLista(CbxBibliotecas);
    // An empty field is passed as a null string and is not normalised.
    p.ruta = txtNombreArchivo->text().isEmpty() ? QString() : core::NormalizarRuta(txtNombreArchivo->text());
    p.lista = txtListaFichas->text();
    p.codigoInstitucion = txtMARCCode->text();
    p.indicadorNulo = cboCharIND->currentIndex();
    p.totalIdsArchivo = TotalIdsArchivo;

    ExportacionISO corrida;
    corrida.AlIniciar = [this] {
        // Set before the window is disabled: disabling can take the focus from the file name
        // field, and txtNombreArchivo_LostFocus must already find the run in progress.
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
    corrida.AlLimpiarRegistro = [this] { txtLog->clear(); };
    corrida.AlRegistro = [this](const QString &texto) {
        // textCursor returns a copy, so inserting at the end leaves the user's own cursor and
        // selection alone. The text goes in without an added line break, which lets a line arrive
        // in pieces; the bar is then moved so the newest text stays in view.
        QTextCursor c = txtLog->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(texto);
        txtLog->verticalScrollBar()->setValue(txtLog->verticalScrollBar()->maximum());
    };
    corrida.AlAvance = [this](int valor, int maximo) {
        PBAvance->setRange(0, maximo);
        // QProgressBar ignores a value outside its range. With a maximum of 100, a value of 120 is
        // cut to 100 and fills the bar instead of leaving it where it was.
        PBAvance->setValue(qMin(valor, maximo));
    };
    // Lets the window repaint during the run while clicks and keys wait, so no handler of this
    // dialog is entered in the middle of it.
    corrida.AlRefrescar = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const ResultadoExportacion r = corrida.Ejecutar(p);
    // The three states that return here skip volverAReposo. That relies on Ejecutar reporting them
    // before it calls AlIniciar; after it, the window would stay disabled and busy.
    switch (r.estado) {
    case EstadoExportacion::FaltaBiblioteca: CbxBibliotecas->setFocus(); return;
    case EstadoExportacion::FaltaArchivo: txtNombreArchivo->setFocus(); return;
    case EstadoExportacion::Cancelada: return;
    case EstadoExportacion::Terminada:
        dialogos().Mensaje(r.resumen, Botones::Aceptar,
                           r.conSustituciones > 0 ? Icono::Exclamacion : Icono::Informacion,
                           QStringLiteral("Resultado de la exportación a formato ISO-2709"));
        break;
    default: break;
    }
    volverAReposo();
    // Has to follow volverAReposo, since the field cannot take the focus while the window is
    // disabled.
    if (r.estado == EstadoExportacion::ErrorLista)
        txtListaFichas->setFocus();
}

void FrmExportarISO::cmdTerminar_Click() { close(); }

}  // namespace q9::interchange::ui
