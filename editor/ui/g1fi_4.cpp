/*
 * Lets the user choose a library, a material type and a record number, and publishes the choice
 * through the shared values of the records session. The combos and buttons feed one query that
 * lists free numbers, while the text box feeds another that tells whether the typed number is
 * taken. That verdict colours the mark beside the box and decides whether Accept is enabled.
 * Loading takes place inside the constructor, with yaCargada holding back the material-type
 * handler until the first show repeats its work. The last material position is kept in the
 * session, so it outlives the dialog.
 */
#include "editor/ui/g1fi_4.h"

#include "editor/ui/controles.h"

#include "capture/ui/txt_suggest.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "editor/numero_ficha.h"
#include "editor/ui/etiqueta_liga.h"
#include "editor/ui/g1fi_0.h"
#include "records/sesion_records.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>

namespace q9::editor::ui {

using core::tw;
using detail::Boton;
using detail::Control;
using detail::Etiqueta;

// Signals are connected before Form_Load runs, so selections made while loading already reach the
// handlers. Lookup mode depends on this: its library selection unlocks the number box through
// cboBiblioteca_Click.
G1FI_4::G1FI_4(const QString &TipoLOAD, G1FI_0 *editor, QWidget *dueno)
    : QDialog(dueno), m_tipoLOAD(TipoLOAD), m_editor(editor)
{
    setObjectName(QStringLiteral("G1FI_4"));
    setWindowTitle(QStringLiteral("  QUIRVA9"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5880), tw(5145));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Panel1 = Control<core::MyFrame>(this, "Panel1", tw(60, 60, 5760, 5025));
    Label1 =
        Etiqueta(Panel1, "Label1", QStringLiteral("Biblioteca al que pertenecerá la ficha:"), tw(180, 480, 5400, 255));
    cboBiblioteca = Control<QComboBox>(Panel1, "cboBiblioteca", tw(180, 750, 5400, 315));
    Label2 = Etiqueta(Panel1, "Label2", QStringLiteral("Tipo de material de la ficha:"), tw(180, 1140, 5400, 255));
    cboTipoMaterial = Control<QComboBox>(Panel1, "cboTipoMaterial", tw(180, 1410, 5400, 315));
    chkSecuenciaFichas = Control<QCheckBox>(Panel1, "chkSecuenciaFichas", tw(180, 1800, 5400, 255));
    chkSecuenciaFichas->setText(QStringLiteral("Numeración independiente por cada tipo de material"));
    picNumFicha = Control<QWidget>(Panel1, "picNumFicha", tw(180, 2160, 2700, 1200));
    lblNum = Etiqueta(picNumFicha, "lblNum", QStringLiteral("Número de ficha:"), tw(0, 0, 2000, 255));
    lblNum->setEnabled(false);
    txtSuggestFicha = Control<capture::txtSuggest>(picNumFicha, "txtSuggestFicha", tw(0, 270, 1800, 500));
    Balon = Etiqueta(picNumFicha, "Balon", QString(), tw(1900, 330, 240, 240));
    Balon->setVisible(false);
    lblOK = Etiqueta(picNumFicha, "lblOK", QString(), tw(0, 840, 2600, 255));
    lblOK->setVisible(false);
    Label3 = Etiqueta(Panel1, "Label3", QStringLiteral("Disponibles:"), tw(3000, 2160, 2000, 255));
    lstDisponibles = Control<QListWidget>(Panel1, "lstDisponibles", tw(3000, 2430, 2580, 1680));
    // The position of each caption is also the Modo given to ListarFichasDisponibles, so captions
    // and modes must stay in step. The buttons start at 180, 1980 and 3780 twips, and the index is
    // added to the object name because all three are created as "cmdLimit".
    const char *limites[3] = {"Primeros 100", "Últimos 100", "Todos"};
    for (int i = 0; i < 3; ++i) {
        cmdLimit[i] = Boton(Panel1, "cmdLimit", QString::fromUtf8(limites[i]), tw(180 + i * 1800, 4140, 1700, 330));
        cmdLimit[i]->setObjectName(QStringLiteral("cmdLimit%1").arg(i));
        connect(cmdLimit[i], &core::MyButton::clicked, this, [this, i] { cmdLimit_Click(i); });
    }
    cmdAceptar = Boton(Panel1, "cmdAceptar", QStringLiteral("&Aceptar"), tw(2400, 4560, 1500, 390));
    cmdCancelar = Boton(Panel1, "cmdCancelar", QStringLiteral("&Cancelar"), tw(4080, 4560, 1500, 390));
    cmdAceptar->setEnabled(false);

    connect(cboBiblioteca, &QComboBox::currentIndexChanged, this, [this](int) { cboBiblioteca_Click(); });
    connect(cboTipoMaterial, &QComboBox::currentIndexChanged, this, [this](int) { cboTipoMaterial_Click(); });
    connect(chkSecuenciaFichas, &QCheckBox::clicked, this, &G1FI_4::chkSecuenciaFichas_Click);
    connect(lstDisponibles, &QListWidget::itemDoubleClicked, this, [this] { lstDisponibles_DblClick(); });
    connect(cmdAceptar, &core::MyButton::clicked, this, &G1FI_4::cmdAceptar_Click);
    connect(cmdCancelar, &core::MyButton::clicked, this, &G1FI_4::cmdCancelar_Click);
    connect(&txtSuggestFicha->logica(), &capture::Sugerencias::Change, this, &G1FI_4::txtSuggestFicha_BuscarSugerencia);
    connect(&txtSuggestFicha->logica(), &capture::Sugerencias::NotificaCoincidencias, this,
            &G1FI_4::txtSuggestFicha_NotificaCoincidencias);
    txtSuggestFicha->txtEntrada()->installEventFilter(this);
    // setFixedSize has already given the window its final size, so rect().center() is the right
    // offset for centring it. With no primary screen the window is not moved.
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
    Form_Load();
}

qint32 &G1FI_4::elTPMprevio() { return records::sesionRecords().elTPMprevio; }

// The statement is kept as a dynamic property of the check box. It reads as empty until
// ListarFichasDisponibles stores one, and again after chkSecuenciaFichas_Click clears it.
QString G1FI_4::SentenciaRecordada() const { return chkSecuenciaFichas->property("Tag").toString(); }

// The editor given by the opener comes first; the QPointer turns null by itself if that window is
// destroyed. Only editor mode then falls back on searching the top-level windows, so lookup mode
// does not pick up an editor nobody passed in.
G1FI_0 *G1FI_4::Editor() const
{
    if (m_editor)
        return m_editor;
    if (!m_tipoLOAD.isEmpty())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<G1FI_0 *>(w))
            return e;
    return nullptr;
}

void G1FI_4::Form_Load()
{
    // While this is false cboTipoMaterial_Click returns at once, so restoring the remembered type
    // below neither overwrites elTPMprevio nor starts queries on a half-loaded dialog.
    yaCargada = false;
    // Nothing of an earlier opening is taken for this one.
    laBiblioteca = 0;
    elNumFicha = 0;
    core::AplicarTemaPanel(Panel1, QStringLiteral("Asignación de Biblioteca y Número de ficha"), true, false);
    core::AplicarTemaBotones(this);
    core::ConsultaComboDatos consulta{QStringLiteral("idbiblioteca, nombre "), QStringLiteral("catalogos.bibliotecas"),
                                      QString(), QString(), QStringLiteral("idbiblioteca")};
    core::ConsultaCombo() = consulta;
    {
        // Adding the first item to an empty combo makes it current and emits currentIndexChanged;
        // the blocker keeps cboBiblioteca_Click from running in the middle of the fill.
        const QSignalBlocker bloqueo(cboBiblioteca);
        if (!core::LlenarComboTabla(consulta, cboBiblioteca, QStringLiteral("Seleccione una biblioteca")))
            cboBiblioteca->setCurrentIndex(-1);
    }
    if (cboBiblioteca->count() > 0)
        cboBiblioteca->setCurrentIndex(0);
    {
        const QSignalBlocker bloqueo(cboTipoMaterial);
        core::InicializarComboTiposMaterial(cboTipoMaterial, QStringLiteral("Seleccione tipo..."));
        cboTipoMaterial->setCurrentIndex(-1);
    }
    // A remembered position past the end of the list selects nothing: with 7 remembered and 5
    // entries the index becomes -1.
    cboTipoMaterial->setCurrentIndex(elTPMprevio() < cboTipoMaterial->count() ? elTPMprevio() : -1);
    capture::Sugerencias &caja = txtSuggestFicha->logica();
    caja.FormatoTexto = 1;
    txtSuggestFicha->setShowBrowseButton(false);
    caja.noAceptarPrimerSugerencia = false;
    // The lock has to come before ModoConsulta, whose library selection unlocks the box; locking
    // afterwards would undo that.
    txtSuggestFicha->setLocked(true);
    if (!m_tipoLOAD.isEmpty())
        ModoConsulta();
    {
        const QSignalBlocker bloqueo(chkSecuenciaFichas);
        chkSecuenciaFichas->setChecked(!core::config().SecuenciaFichas);
    }
    yaCargada = true;
}

// Serves an opener that creates the dialog without arguments and names the mode later. Only the
// step from empty to non-empty runs ModoConsulta; replacing one mode name by another just stores
// the text.
void G1FI_4::setTipoLOAD(const QString &tipo)
{
    const bool antes = m_tipoLOAD.isEmpty();
    m_tipoLOAD = tipo;
    // The load has run already: the lookup mode's step runs now.
    if (antes && !tipo.isEmpty()) {
        yaCargada = false;
        ModoConsulta();
        yaCargada = true;
    }
}

// Going to position 0 first makes the jump to i a real change, so cboBiblioteca_Click is sure to
// run for it. The combo is then disabled to hold the library fixed. If the search gives 0 or less,
// the combo stays enabled and the user chooses.
void G1FI_4::ModoConsulta()
{
    if (cboBiblioteca->count() > 0)
        cboBiblioteca->setCurrentIndex(0);
    const int i = detail::PosicionBiblioteca(cboBiblioteca, records::IDBibliotecaNueva());
    if (i > 0) {
        cboBiblioteca->setCurrentIndex(i);
        cboBiblioteca->setEnabled(false);
        laBiblioteca = records::IDBibliotecaNueva();
    }
}

void G1FI_4::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show activates the dialog; hiding and showing it again does not repeat the
    // queries or move the focus.
    if (!m_activado) {
        m_activado = true;
        Form_Activate();
    }
}

bool G1FI_4::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtSuggestFicha->txtEntrada() && e->type() == QEvent::FocusIn)
        txtSuggestFicha_GotFocus();
    return QDialog::eventFilter(o, e);
}

// Puts the box on top of its siblings in picNumFicha, so the labels created after it do not cover
// it.
void G1FI_4::txtSuggestFicha_GotFocus() { txtSuggestFicha->raise(); }

// Repeats for a restored type the work that yaCargada held back during loading. If no library is
// chosen yet, the handler stops after remembering the position.
void G1FI_4::Form_Activate()
{
    if (cboTipoMaterial->currentIndex() > 0)
        cboTipoMaterial_Click();
    lstDisponibles->setFocus();
}

// The library number is read from the entry's text: in "12 - Central" the " -" is found at 2, so
// "12" gives laBiblioteca 12. The handler starts from 0 with the box locked, so position 0 or an
// entry without a leading number leaves no library and no typing.
void G1FI_4::cboBiblioteca_Click()
{
    laBiblioteca = 0;
    txtSuggestFicha->setLocked(true);
    lblNum->setEnabled(false);
    const QString texto = cboBiblioteca->currentText();
    const int guion = texto.indexOf(QLatin1String(" -"));
    if (cboBiblioteca->currentIndex() > 0 && guion >= 0 && core::vb::IsNumeric(texto.left(guion))) {
        laBiblioteca = qint32(core::vb::Val(texto.left(guion)));
        txtSuggestFicha->setLocked(false);
        lblNum->setEnabled(true);
    }
    if (cboBiblioteca->currentIndex() > 0 && cboTipoMaterial->currentIndex() > 0)
        ListarFichasDisponibles(0);
    else
        lstDisponibles->clear();
}

void G1FI_4::cboTipoMaterial_Click()
{
    if (!yaCargada)
        return;
    // Stored before the number check below, which reads elTPMprevio to decide whether a type has
    // been chosen.
    elTPMprevio() = cboTipoMaterial->currentIndex();
    if (cboBiblioteca->currentIndex() <= 0)
        return;
    txtSuggestFicha_BuscarSugerencia();
    if (cboTipoMaterial->currentIndex() <= 0)
        lstDisponibles->clear();
    else
        ListarFichasDisponibles(0);
}

void G1FI_4::chkSecuenciaFichas_Click()
{
    const bool marcado = chkSecuenciaFichas->isChecked();
    // The setting is the inverse of the box, while the saved text follows the box: a checked box
    // gives SecuenciaFichas false and saves "1".
    core::config().SecuenciaFichas = !marcado;
    core::GuardarValorConfiguracion(marcado ? QStringLiteral("1") : QStringLiteral("0"),
                                    QStringLiteral("SECUENCIA_FICHAS"));
    chkSecuenciaFichas->setProperty("Tag", QString());
    ListarFichasDisponibles(0);
}

void G1FI_4::cmdLimit_Click(int Index)
{
    if (cboTipoMaterial->currentIndex() <= 0) {
        core::dialogos().Mensaje(QStringLiteral("Primero seleccione el tipo de material"), core::Botones::Aceptar,
                                 core::Icono::Informacion, QStringLiteral("Disponibilidad de fichas"));
        cboTipoMaterial->setFocus();
        return;
    }
    cmdLimit[Index]->setEnabled(false);
    ListarFichasDisponibles(Index);
    cmdLimit[Index]->setEnabled(true);
}

// Numbering setting, type, library and Modo all go into the statement, so its text serves as the
// key of the listing: when it equals the one last run, the query is skipped.
void G1FI_4::ListarFichasDisponibles(int Modo)
{
    const QString sentencia =
        SentenciaFichasDisponibles(core::config().SecuenciaFichas, cboTipoMaterial->currentData().toLongLong(),
                                   cboBiblioteca->currentData().toLongLong(), Modo);
    if (sentencia == SentenciaRecordada())
        return;
    chkSecuenciaFichas->setProperty("Tag", sentencia);
    core::dialogos().RelojOcupado(true);
    QStringList numeros;
    FichasDisponibles(sentencia, numeros);
    lstDisponibles->clear();
    lstDisponibles->addItems(numeros);
    core::dialogos().RelojOcupado(false);
}

void G1FI_4::lstDisponibles_DblClick()
{
    if (const QListWidgetItem *i = lstDisponibles->currentItem())
        txtSuggestFicha->setText(i->text());
}

// Only text that NumeroFichaValido accepts is looked up. Other text goes on with ocupado false,
// and EstadoNumero then judges it from the text itself.
void G1FI_4::txtSuggestFicha_BuscarSugerencia()
{
    if (elTPMprevio() < 0) {
        core::dialogos().Mensaje(QStringLiteral("Es necesario seleccionar el tipo de material de la ficha"),
                                 core::Botones::Aceptar, core::Icono::Exclamacion,
                                 QStringLiteral("Falta el tipo de la Ficha"));
        cboTipoMaterial->setFocus();
        return;
    }
    const QString texto = txtSuggestFicha->logica().Entrada();
    qint32 numero = 0;
    bool ocupado = false;
    if (NumeroFichaValido(texto, numero)) {
        QString error;
        // A failed check leaves the state as it was.
        if (!NumeroFichaOcupado(core::config().SecuenciaFichas, cboTipoMaterial->currentData().toLongLong(),
                                cboBiblioteca->currentData().toLongLong(), numero, ocupado, error))
            return;
    }
    txtSuggestFicha_NotificaCoincidencias(ocupado);
}

// Reached both from the number check and from the box's own signal. Apart from the reset in
// Form_Load, the call to EstadoNumero is the one place here that can change elNumFicha, the number
// Accept publishes. Accept is enabled for Disponible alone.
void G1FI_4::txtSuggestFicha_NotificaCoincidencias(bool SiHayCoincidencias)
{
    const QString texto = txtSuggestFicha->logica().Entrada();
    const EstadoNumeroFicha estado = EstadoNumero(texto, SiHayCoincidencias, elNumFicha);
    if (estado == EstadoNumeroFicha::Vacio) {
        Balon->setVisible(false);
        lblOK->setVisible(false);
        cmdAceptar->setEnabled(false);
        return;
    }
    Balon->setVisible(true);
    lblOK->setVisible(true);
    const bool libre = estado == EstadoNumeroFicha::Disponible;
    const QString color = libre ? QStringLiteral("rgb(0,64,0)") : QStringLiteral("rgb(255,0,0)");
    Balon->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;").arg(color));
    lblOK->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    lblOK->setText(
        libre ? QStringLiteral("Disponible")
              : (estado == EstadoNumeroFicha::Ocupado ? QStringLiteral("Ocupado") : QStringLiteral("Invalido")));
    cmdAceptar->setEnabled(libre);
}

// The session values are set in both modes; the editor is touched in editor mode only. Its combos
// receive list positions, not ids, so both windows must list libraries and material types in the
// same order.
void G1FI_4::cmdAceptar_Click()
{
    records::IDBibliotecaNueva() = laBiblioteca;
    records::NumFichaNueva() = elNumFicha;
    records::TipoMaterialNueva() = qint32(cboTipoMaterial->currentData().toLongLong());
    if (m_tipoLOAD.isEmpty()) {
        if (G1FI_0 *e = Editor()) {
            e->setCaptionHeader(QStringLiteral("Ficha nueva creando [%1]").arg(elNumFicha));
            e->lblFichaCreando->setVisible(false);
            e->cboBiblioteca->setCurrentIndex(cboBiblioteca->currentIndex());
            e->cboTipoMaterial->setCurrentIndex(cboTipoMaterial->currentIndex());
        }
    }
    accept();
}

// A NumFichaNueva of 0 tells the opener that no number was chosen; the library and type values
// stay as they were. An editor whose caption contains "nueva", as cmdAceptar_Click writes it, is
// not asked to restore its library.
void G1FI_4::cmdCancelar_Click()
{
    if (m_editor && !m_editor->CaptionHeader().contains(QLatin1String("nueva"), Qt::CaseInsensitive))
        m_editor->AsociarBiblioteca_Ficha();
    records::NumFichaNueva() = 0;
    reject();
}

}  // namespace q9::editor::ui
