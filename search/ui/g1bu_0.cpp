// The search window: its building order, the connections of its controls, loading,
// activation, closing and the keys the window sees before its controls.
#include "search/ui/g1bu_0_comun.h"

#include "core/listas.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/ui/visor_html.h"
#include "index/sesion_indice.h"
#include "search/ajustes_busqueda.h"
#include "search/marcas.h"
#include "search/ui/letra_busqueda.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <type_traits>

namespace q9::search::ui {

namespace {

// Counts a handler running. Its statements wait with the event loop running, so without
// this a second press could start another search, move or action halfway through it.
struct EnCurso {
    int &n;
    explicit EnCurso(int &contador) : n(contador) { ++n; }
    ~EnCurso() { --n; }
    EnCurso(const EnCurso &) = delete;
    EnCurso &operator=(const EnCurso &) = delete;
};

bool esEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

}  // namespace

G1BU_0::G1BU_0(QWidget *padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("G1BU_0"));
    setWindowTitle(QStringLiteral("QUIRVA9"));
    construir();
    conectar();
    qApp->installEventFilter(this);
    Form_Load();
    for (const QWidget *c : findChildren<QWidget *>())
        if (c->font().resolveMask() & QFont::SizeResolved)
            m_letraPropia.insert(c);
    AcomodaLetra();
    m_tamano = size();
}

G1BU_0::~G1BU_0()
{
    qApp->removeEventFilter(this);
    Form_Unload();
}

void G1BU_0::conectar()
{
    // A handler (a member or a call of one) run whole, counted as running.
    auto entero = [this](auto manejador) {
        return [this, manejador] {
            const EnCurso enCurso(m_ocupada);
            if constexpr (std::is_member_function_pointer_v<decltype(manejador)>)
                (this->*manejador)();
            else
                manejador();
        };
    };
    for (int i = 0; i < 4; ++i) {
        connect(optTipoBusqueda[i], &QRadioButton::toggled, this, entero([this, i] {
                    if (optTipoBusqueda[i]->isChecked())
                        optTipoBusqueda_Click(i);
                }));
        connect(ToolCommand[i], &QAbstractButton::clicked, this, entero([this, i] { ToolCommand_Click(i); }));
    }
    for (int i = 0; i < 5; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, entero([this, i] {
                    if (Option1[i]->isChecked())
                        Option1_Click(i);
                }));
    connect(cmdConfigBusqueda, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdConfigBusqueda_Click));
    connect(cmdAceptarConfiguracion, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdAceptarConfiguracion_Click));
    connect(chkMetadata, &QCheckBox::toggled, this, entero(&G1BU_0::chkMetadata_Click));
    connect(chkSinAdquis, &QCheckBox::toggled, this, entero(&G1BU_0::chkSinAdquis_Click));
    for (QLineEdit *e : {Buscar, Buscar2, txtValor1})
        connect(e, &QLineEdit::textChanged, this, [this, e] { espejo(e); });
    // Paired combos follow each other's list position.
    auto par = [this](QComboBox *a, QComboBox *b) {
        auto seguir = [](QComboBox *otro, int i) {
            // A position the partner does not have ("Notas") leaves it as it was.
            if (i >= 0 && i < otro->count() && otro->currentIndex() != i)
                otro->setCurrentIndex(i);
        };
        connect(a, &QComboBox::currentIndexChanged, this, [b, seguir](int i) { seguir(b, i); });
        connect(b, &QComboBox::currentIndexChanged, this, [a, seguir](int i) { seguir(a, i); });
    };
    par(cboBiblioteca, cboBiblioExpSec);
    par(cboTipoMAT, cboTipoMatExpSec);
    par(cboCamposBusqueda, cboCampo1);
    connect(timerResultados, &QTimer::timeout, this, &G1BU_0::timerResultados_Timer);
    connect(cmdBuscar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscar_Click));
    connect(cmdBuscarTitulo, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarTitulo_Click));
    connect(cmdBuscarAutor, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarAutor_Click));
    connect(cmdBuscarClasificacion, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarClasificacion_Click));
    connect(cmdBuscarEditorial, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarEditorial_Click));
    connect(cmdBuscarISBN, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarISBN_Click));
    connect(cmdBuscarSeries, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarSeries_Click));
    connect(cmdBuscarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarFicha_Click));
    connect(cmdBuscarNumAdqui, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBuscarNumAdqui_Click));
    connect(cmdExploraSec, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExploraSec_Click));
    connect(cmdBusquedaAvanzada, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBusquedaAvanzada_Click));
    connect(cmdIraRegistro, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdIraRegistro_Click));
    connect(cmdExpandir, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExpandir_Click));
    connect(cmdExpandir2, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdExpandir2_Click));
    connect(cmdRegresar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRegresar_Click));
    connect(cmdRegresar2, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRegresar2_Click));
    connect(cmdCancelar, &QAbstractButton::clicked, this,
            [] { dialogos().Mensaje(QStringLiteral("funcion deshabilitada"), Botones::Aceptar, Icono::Ninguno); });
    connect(cmdModificarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdModificarFicha_Click));
    connect(cmdAgregarEjemplar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdAgregarEjemplar_Click));
    connect(cmdCrearNuevaFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdCrearNuevaFicha_Click));
    connect(cmdBorrarFicha, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdBorrarFicha_Click));
    connect(cmdRelacionadas, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdRelacionadas_Click));
    connect(cmdPendientes, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasPendientes));
    connect(cmdPendientes1, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasPendientes));
    const auto nuevas = entero([this] { MostrarFichasRecienCreadas(0, 0, 0); });
    connect(cmdFichasNuevas, &QAbstractButton::clicked, this, nuevas);
    connect(cmdFichasNuevas1, &QAbstractButton::clicked, this, nuevas);
    connect(cmdFichasHuecas, &QAbstractButton::clicked, this, entero(&G1BU_0::MostrarFichasHuecas));
    connect(cmdMarcar, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdMarcar_Click));
    connect(MarcarF, &QAction::triggered, this, entero(&G1BU_0::cmdMarcar_Click));
    connect(cmdDesmarcarFichas, &QAbstractButton::clicked, this, entero(&G1BU_0::cmdDesmarcarFichas_Click));
}

void G1BU_0::Form_Load()
{
    BusquedaInicialHecha = false;
    cboMaxNumReg->setCurrentIndex(0);
    indice::PalabrasBuscadas() = QStringList{QString()};
    core::AplicarEstiloPanel(panelConfiguracion, QStringLiteral(" Configuración de búsqueda"), rgb(5, 21, 78), 13282709,
                             -1, -1);
    core::AplicarTemaPanel(panelBuscar, QStringLiteral("Búsqueda por palabras en el acervo"), true, false);
    core::AplicarTemaPanel(panelComandos1, QStringLiteral("Fichas / títulos encontrados"), false, false);
    core::AplicarTemaBotones(this);
    core::InicializarComboTiposMaterial(cboTipoMAT);
    core::InicializarComboTiposMaterial(cboTipoMatExpSec);
    cboCamposBusqueda->setCurrentIndex(0);
    cboCampo1->setCurrentIndex(0);
    cboCampo2->setCurrentIndex(0);
    cboOrdenar->setCurrentIndex(0);
    core::ConsultaComboDatos consulta;
    consulta.Campos = QStringLiteral("idbiblioteca, nombre ");
    consulta.Tabla = QStringLiteral("catalogos.bibliotecas");
    consulta.Orden = QStringLiteral("idbiblioteca");
    core::ConsultaCombo() = consulta;
    if (core::LlenarComboTabla(consulta, cboBiblioExpSec, QStringLiteral("Cualquier biblioteca"))
        && core::LlenarComboTabla(consulta, cboBiblioteca, QStringLiteral("Cualquier biblioteca"))) {
        cboBiblioExpSec->setCurrentIndex(0);
        cboBiblioteca->setCurrentIndex(0);
    }
    LblFichasM->setText(QStringLiteral("0 Fichas marcadas"));
    DesmarcarTodas->setEnabled(false);

    QVector<int> v;
    if (LeerAjustesBusqueda(RutaAjustesBusqueda(), v)) {
        // A stored position its combo does not have stops the restore there.
        auto posicion = [](QComboBox *c, int valor) {
            const int p = valor > -1 ? valor : 0;
            if (p >= c->count())
                return false;
            c->setCurrentIndex(p);
            return true;
        };
        [&] {
            for (int i = 0; i < 4; ++i)
                if (v[i] != 0)
                    Option1[i]->setChecked(true);
            chkMetadata->setChecked(v[4] != 0);
            picMetadata->setVisible(v[4] != 0);
            chkSecuencial->setChecked(v[5] != 0);
            chkSinAdquis->setProperty("Tag", QStringLiteral("LOADING"));
            chkSinAdquis->setChecked(v[6] != 0);
            if (!posicion(cboCamposBusqueda, v[7]) || !posicion(cboTipoMAT, v[8]))
                return;
            if (v[9] != 0)
                Option1[4]->setChecked(true);
            if (!posicion(cboBiblioteca, v[10]))
                return;
            TipoBusquedaActual = v[11];
            ChkFichasSinEjem->setChecked(v[12] != 0);
        }();
    }
    for (int i = 0; i < 5; ++i)
        if (Option1[i]->isChecked()) {
            EstiloVista = i;
            break;
        }
    // A stored mode outside the four leaves the designed one, the general search.
    if (TipoBusquedaActual < 0 || TipoBusquedaActual > 3)
        TipoBusquedaActual = 0;
    if (optTipoBusqueda[TipoBusquedaActual]->isChecked()) {
        // The designed mode raises no click: its panel is set up and the stored field kept.
        const int campo = cboCamposBusqueda->currentIndex();
        optTipoBusqueda_Click(int(TipoBusquedaActual));
        cboCamposBusqueda->setCurrentIndex(campo);
    } else
        optTipoBusqueda[TipoBusquedaActual]->setChecked(true);
    // No record is on show yet: the record buttons wait for the first search.
    HayFicha(false);
    timerResultados->stop();
    lblMsgResultados->hide();
    WebBrowser1->Navegar(QStringLiteral("about:blank"));
    picMetadata->hide();
    WebBrowser1->resize(tw(11670), WebBrowser1->height());
    ChecaFichasNuevasoPendientes();
    ChecaFiltros();
    if (records::NumFichasMarcadas() >= 1) {
        if (dialogos().Mensaje(
                QStringLiteral("Se ha detectado que actualmente hay '") + QString::number(records::NumFichasMarcadas())
                    + QStringLiteral("' fichas marcadas,") + CRLF + QStringLiteral("¿Deseas quitar estas marcas?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Borrar fichas marcadas?"))
            == Respuesta::Si)
            LimpiarFichasMarcadas();
    }
}

void G1BU_0::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Laid out again now that the window's frame, and so its room on the screen, is known.
    if (!m_dibujados.isEmpty())
        AcomodaLetra();
    if (!m_activada) {
        m_activada = true;
        QTimer::singleShot(0, this, [this] {
            const EnCurso enCurso(m_ocupada);
            Form_Activate();
        });
    }
}

void G1BU_0::moveEvent(QMoveEvent *evento)
{
    QDialog::moveEvent(evento);
    // A frame that came after the window was shown (a window manager's) leaves it less room
    // on the screen: laid out again for it.
    if (!m_dibujados.isEmpty() && isVisible() && Marco() != m_marco)
        AcomodaLetra();
}

void G1BU_0::changeEvent(QEvent *evento)
{
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::FontChange && !m_dibujados.isEmpty()) {
        const bool suTamano = EnSuTamano(this, m_tamano);
        // Captions fitted to the old font (core/ui/ajuste_titulos.h) are fitted again to the
        // new one, from the window's font and their drawn places.
        QWidgetList letraAjustada;
        for (QWidget *c : findChildren<QWidget *>())
            if (!m_letraPropia.contains(c))
                letraAjustada << c;
        PonerLetra(letraAjustada, font(), font());
        for (QWidget *c : picCamposDirectos->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            c->setGeometry(m_dibujados.value(c));
        m_creceCuenta = 0;  // measured again in the new font
        AcomodaLetra();
        // One at the size its layout gave it takes the size of one opened in the new font.
        if (suTamano && size() != minimumSize()) {
            resize(minimumSize());
            m_tamano = size();
        }
        AcomodaResize();
        if (isVisible())
            core::AjustarTitulos(this);
    }
    if (evento->type() != QEvent::ActivationChange || !m_activada)
        return;
    // Coming back from another window of the program (a modal child closed) puts the focus
    // back; coming back from a message box or from another application does not.
    if (!isActiveWindow()) {
        QWidget *siguiente = QApplication::activeWindow();
        m_volverActivar = siguiente && !qobject_cast<QMessageBox *>(siguiente) && !qobject_cast<QInputDialog *>(siguiente);
    } else if (m_volverActivar) {
        m_volverActivar = false;
        QTimer::singleShot(0, this, [this] {
            const EnCurso enCurso(m_ocupada);
            Form_Activate();
        });
    }
}

void G1BU_0::Form_Activate()
{
    // A box of the handed-in search closing activates the window again inside it.
    if (m_activando)
        return;
    m_activando = true;
    QString &inicial = records::cadBusquedaInicial();
    if (!inicial.isEmpty() && !BusquedaInicialHecha) {
        Buscar->setText(inicial.trimmed());
        cmdBuscar_Click();
        BusquedaInicialHecha = true;
    }
    QWidget *cajas[] = {Buscar, Buscar2, txtNumReg, txtValor1};
    for (int i = 0; i < 4; ++i)
        if (optTipoBusqueda[i]->isChecked() && cajas[i]->isVisible())
            cajas[i]->setFocus();
    m_activando = false;
}

void G1BU_0::Form_Unload()
{
    if (m_descargada)
        return;
    m_descargada = true;
    indice::PalabrasBuscadas() = QStringList{QString()};
    const QVector<int> v = {
        Option1[0]->isChecked() ? -1 : 0,     Option1[1]->isChecked() ? -1 : 0,  Option1[2]->isChecked() ? -1 : 0,
        Option1[3]->isChecked() ? -1 : 0,     chkMetadata->isChecked() ? 1 : 0,  chkSecuencial->isChecked() ? 1 : 0,
        chkSinAdquis->isChecked() ? 1 : 0,    cboCamposBusqueda->currentIndex(), cboTipoMAT->currentIndex(),
        Option1[4]->isChecked() ? -1 : 0,     cboBiblioteca->currentIndex(),     int(TipoBusquedaActual),
        ChkFichasSinEjem->isChecked() ? 1 : 0};
    QString error;
    EscribirAjustesBusqueda(RutaAjustesBusqueda(), v, error);
}

void G1BU_0::done(int resultado)
{
    Form_Unload();
    QDialog::done(resultado);
}

void G1BU_0::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    if (!isMinimized())
        AcomodaResize();
}

bool G1BU_0::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w || (w != this && !isAncestorOf(w)))
        return QDialog::eventFilter(objeto, evento);
    // A search, a move or an action under way blocks the window until it ends.
    if (m_ocupada > 0 && esEntrada(evento->type()))
        return true;
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // The window sees its keys before its controls.
        if (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F6) {
            const EnCurso enCurso(m_ocupada);
            Form_KeyDown(k->key() == Qt::Key_F4 ? 115 : 117);
            return true;
        }
        // The window closes through its own buttons only.
        if (k->key() == Qt::Key_Escape)
            return true;
        // Enter in a box, a list or a check or option box presses the mode's button.
        const bool recibeEnter = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                                 || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && recibeEnter) {
            MyButton *b = qobject_cast<MyButton *>(property("BotonPredeterminado").value<QObject *>());
            if (b && b->isEnabled() && b->isVisible()) {
                b->click();
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn && (w == Buscar || w == Buscar2)) {
        QTimer::singleShot(0, w, [w] { core::SeleccionarTextoCompleto(w); });
    }
    return QDialog::eventFilter(objeto, evento);
}

void G1BU_0::Form_KeyDown(int codigo)
{
    if (codigo == 115)
        ActualizaAcervoEstatus();
    else if (codigo == 117)
        UpdateRecordData();
}

}  // namespace q9::search::ui
