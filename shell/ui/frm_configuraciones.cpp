#include "shell/ui/frm_configuraciones.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "shell/configuraciones.h"
#include "shell/ui/estilo.h"
#include "shell/ui/frm_inicial.h"
#include "shell/ui/ventanas_shell.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>

namespace q9::shell::ui {

using core::tw;

namespace {

QLabel *texto(QWidget *padre, const char *nombre, const QString &t, const QRect &r, bool ajuste = false)
{
    auto *l = new QLabel(t, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(r);
    l->setWordWrap(ajuste);
    l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return l;
}

}  // namespace

FrmConfiguraciones::FrmConfiguraciones(QWidget *dueno) : QDialog(dueno)
{
    setObjectName(QStringLiteral("FrmConfiguraciones"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("QUIRVA9 - Configuración general"));
    setFont(Fuente(QStringLiteral("Tahoma"), 8.25));
    // Tall enough for the body panel's bottom border and a margin under it, as at its left.
    setFixedSize(tw(7740), tw(915 + 3690 + 360));

    auto *banda = new QLabel(this);
    banda->setObjectName(QStringLiteral("imgCabecera"));
    banda->setGeometry(0, 0, width(), tw(480));
    banda->setPixmap(Cabecera(banda->size()));
    banda->setAttribute(Qt::WA_TransparentForMouseEvents);

    TabConfiguracion = new QTabBar(this);
    TabConfiguracion->setObjectName(QStringLiteral("TabConfiguracion"));
    TabConfiguracion->addTab(QStringLiteral("Institución y Biblioteca"));
    TabConfiguracion->addTab(QStringLiteral("Integración con Office"));
    TabConfiguracion->setGeometry(tw(360), tw(600), tw(7035), tw(315));
    TabConfiguracion->setExpanding(false);

    PanelCentral = Panel(this, QStringLiteral("PanelCentral"), tw(360, 915, 7035, 3690), 8388608);
    for (int i = 0; i < 2; ++i)
        PanelContenedor[i] =
            Panel(PanelCentral, QStringLiteral("PanelContenedor_%1").arg(i), tw(120, 270, 6735, 2715), 12632256);

    QWidget *p0 = PanelContenedor[0];
    texto(
        p0, "Label24",
        QStringLiteral("Este apartado se utiliza para personalizar el QUIRVA, proporcione el nombre de su institución "
                       "y el nombre de su biblioteca."),
        tw(120, 480, 6135, 855), true);
    texto(p0, "Label25", QStringLiteral("Institución:"), tw(720, 1440, 960, 285));
    TxtInstitucion = new QLineEdit(p0);
    TxtInstitucion->setObjectName(QStringLiteral("TxtInstitucion"));
    TxtInstitucion->setGeometry(tw(1680, 1440, 3615, 285));
    texto(p0, "Label26", QStringLiteral("Biblioteca:"), tw(720, 1800, 960, 285));
    TxtBiblioteca = new QLineEdit(p0);
    TxtBiblioteca->setObjectName(QStringLiteral("TxtBiblioteca"));
    TxtBiblioteca->setGeometry(tw(1680, 1800, 3615, 285));

    QWidget *p1 = PanelContenedor[1];
    texto(
        p1, "Label22",
        QStringLiteral("Este apartado se utiliza para verificar la instancia de Office para la generación de reportes "
                       "en formato de Word"),
        tw(120, 480, 6255, 615), true);
    OptOfficeNO = new QRadioButton(p1);
    OptOfficeNO->setObjectName(QStringLiteral("OptOfficeNO"));
    OptOfficeNO->setGeometry(tw(720, 1200, 240, 255));
    Label21 =
        texto(p1, "Label21",
              QStringLiteral("Mi computadora no cuenta con el office, no realizar comprobación al abrir el módulo "),
              tw(960, 1200, 5600, 510), true);
    OptOfficeSI = new QRadioButton(p1);
    OptOfficeSI->setObjectName(QStringLiteral("OptOfficeSI"));
    OptOfficeSI->setGeometry(tw(720, 1920, 240, 255));
    Label20 =
        texto(p1, "Label20", QStringLiteral("Tengo el Office instalado en mi computadora"), tw(960, 1920, 5600, 255));
    auto *grupo = new QButtonGroup(this);
    grupo->addButton(OptOfficeNO);
    grupo->addButton(OptOfficeSI);
    Label20->installEventFilter(this);
    Label21->installEventFilter(this);

    BtnGuardar = new core::MyButton(QStringLiteral("G&uardar Cambios"), PanelCentral);
    BtnGuardar->setObjectName(QStringLiteral("BtnGuardar"));
    BtnGuardar->setGeometry(tw(3510, 3060, 1575, 495));
    BtnCerrar = new core::MyButton(QStringLiteral("&Cerrar"), PanelCentral);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    BtnCerrar->setGeometry(tw(5160, 3060, 1575, 495));
    connect(BtnGuardar, &core::MyButton::clicked, this, &FrmConfiguraciones::BtnGuardar_Click);
    connect(BtnCerrar, &core::MyButton::clicked, this, &QDialog::reject);
    // Any change of tab (click, arrow keys, mouse wheel) brings its page to the front.
    connect(TabConfiguracion, &QTabBar::currentChanged, this, [this](int) { TabConfiguracion_Click(); });

    // Load.
    core::AplicarTemaPanelSinEncabezado(PanelCentral);
    core::AplicarTemaPanel(PanelContenedor[1], QStringLiteral("Instancia de Office"), false, false);
    core::AplicarTemaPanel(PanelContenedor[0], QStringLiteral("Personalización de QUIRVA"), false, false);
    core::AplicarTemaBotones(this);
    QCoreApplication::processEvents();
    const core::ConfiguracionSesion &c = core::config();
    TxtBiblioteca->setText(c.NombreBiblioteca);
    TxtInstitucion->setText(c.NombreInstitucion);
    PanelContenedor[0]->raise();
    if (c.UsarWord)
        OptOfficeSI->setChecked(true);
    else
        OptOfficeNO->setChecked(true);
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());
}

void FrmConfiguraciones::TabConfiguracion_Click()
{
    TabConfiguracion->setEnabled(false);
    const int i = TabConfiguracion->currentIndex();
    if (i >= 0 && i < 2)
        PanelContenedor[i]->raise();
    QCoreApplication::processEvents();
    TabConfiguracion->setEnabled(true);
}

void FrmConfiguraciones::BtnGuardar_Click()
{
    core::dialogos().RelojOcupado(true);
    QString error;
    const bool ok =
        GuardarConfiguracionesGenerales(OptOfficeSI->isChecked(), TxtInstitucion->text(), TxtBiblioteca->text(), error);
    if (frmInicial *barra = BarraPrincipal())
        barra->MostrarInstitucion(TextoInstitucionBarra());
    core::dialogos().RelojOcupado(false);
    if (!ok) {
        // A failed write is reported; the window stays open with what was typed.
        core::dialogos().Mensaje(QStringLiteral("La configuración no se guardó completa.\r\n\r\n") + error,
                                 core::Botones::Aceptar, core::Icono::Critico, windowTitle());
        return;
    }
    core::dialogos().Mensaje(QStringLiteral("La configuración ha sido guardada con éxito."), core::Botones::Aceptar,
                             core::Icono::Informacion, QString());
    accept();
}

bool FrmConfiguraciones::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Label20)
            OptOfficeSI->setChecked(true);
        else if (o == Label21)
            OptOfficeNO->setChecked(true);
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace q9::shell::ui
