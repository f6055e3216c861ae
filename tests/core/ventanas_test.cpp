// Window toolkit: picture outlines, themes, wheel routing, the shared message windows and
// the HTML view. Offscreen, controls found by objectName, modal windows answered by timers.
#include "core/confirmacion_borrado.h"
#include "core/regiones.h"
#include "core/temas.h"
#include "core/ui/ayuda_ejemplos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/frm_msg.h"
#include "core/ui/region.h"
#include "core/ui/rueda_mouse.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "support/dialogos_prueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextFrame>
#include <QTextTable>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace q9::core;
using q9::pruebas::dialogosPrueba;

namespace {

// Runs `accion` on the modal window of type T once it is up; a window still open after
// five seconds is closed so that a failing test cannot hang the run.
template <typename T> void AlAbrirModal(std::function<void(T *)> accion)
{
    // Call this before the code that opens the window, since that call blocks until the window
    // closes. The timers then fire inside the modal event loop, which is also why the actions can
    // capture the test's locals by reference.
    auto *reloj = new QElapsedTimer;
    reloj->start();
    // The attempt has to reschedule itself after this function has returned, so it lives on the
    // heap and the lambda keeps its own copy of the pointer.
    auto intento = std::make_shared<std::function<void()>>();
    *intento = [=] {
        // A modal window of another type fails the cast and counts as not up yet, so the polling
        // goes on.
        if (auto *v = qobject_cast<T *>(QApplication::activeModalWidget())) {
            delete reloj;
            accion(v);
            // Only a window that the action left open gets the closing timer. With v as its
            // context object, the timer is dropped if the window is destroyed first.
            if (v->isVisible() && QApplication::activeModalWidget() == v)
                QTimer::singleShot(5000, v, [v] { v->done(QDialog::Rejected); });
            return;
        }
        // Giving up records a failure instead of polling forever when the window is never shown.
        if (reloj->elapsed() > 5000) {
            delete reloj;
            ADD_FAILURE() << "no modal window came up";
            return;
        }
        QTimer::singleShot(10, *intento);
    };
    QTimer::singleShot(0, *intento);
}

QImage Imagen(int ancho, int alto, QColor fondo)
{
    // ARGB32 keeps the alpha channel, which the fully transparent case of the outline tests
    // depends on.
    QImage img(ancho, alto, QImage::Format_ARGB32);
    img.fill(fondo);
    return img;
}

QWheelEvent Rueda(QWidget *w, int rotacion, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint global = {})
{
    const QPointF local = QRectF(w->rect()).center();
    // A null point means "use the centre of the widget", so the exact global position (0, 0)
    // cannot be asked for.
    const QPointF g = global.isNull() ? QPointF(w->mapToGlobal(local.toPoint())) : QPointF(global);
    // The rotation goes in as a vertical angle delta, where 120 is one notch and a negative value
    // turns towards the user. The pixel delta stays empty.
    return QWheelEvent(local, g, QPoint(), QPoint(0, rotacion), Qt::NoButton, mods, Qt::NoScrollPhase, false);
}

void EnviarRueda(QWidget *w, int rotacion, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint global = {})
{
    // sendEvent delivers before it returns, so a test can check the effect on the next line
    // without running the event loop.
    QWheelEvent e = Rueda(w, rotacion, mods, global);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Picture outlines

struct CasoRegion {
    const char *nombre;
    // A function instead of a ready image: the picture is drawn when the case runs, not when the
    // table is registered.
    std::function<QImage()> imagen;
    quint32 transparente;
    QRegion esperada;
    quint32 transparenteDevuelto;
};

class RegionTest : public ::testing::TestWithParam<CasoRegion> {};

TEST_P(RegionTest, RecortaElFondo)
{
    const CasoRegion &c = GetParam();
    Region r;
    // ScanPicture takes the colour by reference and may replace it, while the test parameter is
    // const, so it works on a copy that is compared afterwards.
    quint32 color = c.transparente;
    r.ScanPicture(c.imagen(), color);
    EXPECT_EQ(r.hndRegion, c.esperada) << c.nombre;
    EXPECT_EQ(color, c.transparenteDevuelto) << c.nombre;
}

// Each row gives the picture, the colour passed in, the expected outline and the colour expected
// back. Only colour 1 asks for the corner's colour; other values come back as given. Without a
// picture there is no corner to read, so 1 itself comes back.
INSTANTIATE_TEST_SUITE_P(
    Casos, RegionTest,
    ::testing::Values(
        // Colour 1: the bottom-left pixel's colour, handed back with blue in the low byte.
        CasoRegion{"todo del color de la esquina", [] { return Imagen(8, 5, QColor(1, 2, 3)); }, 1, QRegion(),
                   0x010203},
        CasoRegion{"todo transparente por alfa", [] { return Imagen(8, 5, QColor(0, 0, 0, 0)); }, 0xC0C0C0, QRegion(),
                   0xC0C0C0},
        // A row opaque to its end stops before its last pixel.
        CasoRegion{"renglon opaco", [] { return Imagen(4, 1, Qt::red); }, 0xC0C0C0, QRegion(0, 0, 3, 1), 0xC0C0C0},
        CasoRegion{"un pixel de ancho", [] { return Imagen(1, 6, Qt::red); }, 0xC0C0C0, QRegion(), 0xC0C0C0},
        CasoRegion{"figura sobre plata",
                   [] {
                       // The background is 0xC0C0C0, and so is the bottom-left pixel (0, 2), so
                       // colour 1 resolves to it. What remains is a run of two pixels in row 0 and
                       // one pixel in row 2; the middle row adds nothing.
                       QImage img = Imagen(6, 3, QColor(192, 192, 192));
                       img.setPixelColor(2, 0, Qt::blue);  // top row
                       img.setPixelColor(3, 0, Qt::blue);
                       img.setPixelColor(1, 2, Qt::blue);  // bottom row
                       return img;
                   },
                   1, QRegion(2, 0, 2, 1) + QRegion(1, 2, 1, 1), 0xC0C0C0},
        CasoRegion{"sin imagen", [] { return QImage(); }, 1, QRegion(), 1}));

TEST(Region, RegionVaciaDejaLaVentanaInvisible)
{
    QWidget ventana;
    ventana.resize(40, 30);
    Region r;
    quint32 color = 1;
    // The picture is white all over and colour 1 picks white from its corner, so the scan leaves
    // an empty region.
    r.ScanPicture(Imagen(40, 30, Qt::white), color);
    r.OffsetHeader(&ventana);
    r.ApplyRgn(&ventana);
    // Qt takes an empty mask as no mask at all, which would show the whole window. The mask
    // therefore has to hold something, but outside the window's rectangle, as the next check
    // confirms.
    EXPECT_FALSE(ventana.mask().isEmpty());
    EXPECT_TRUE((ventana.mask() & ventana.rect()).isEmpty());
}

TEST(Region, ControlTransparenteDaSuContornoAlContenedor)
{
    QWidget contenedor;
    contenedor.resize(200, 200);
    auto *tsp = new ctrTransparent(&contenedor);
    tsp->move(10, 10);
    // 12632256 is 0xC0C0C0, the same silver that fills the picture below.
    tsp->setMaskColor(12632256);  // no picture yet: only the colour is kept
    EXPECT_EQ(contenedor.size(), QSize(200, 200));
    QImage img = Imagen(5, 3, QColor(192, 192, 192));
    img.setPixelColor(4, 2, Qt::red);
    img.setPixelColor(0, 0, Qt::red);
    // Setting the picture is what triggers the work: the control takes the picture's size, moves
    // to the container's origin, and the container shrinks to it and gets the outline as its mask.
    // Only the two red corner pixels stay visible.
    tsp->setMaskPicture(QPixmap::fromImage(img));
    EXPECT_EQ(tsp->size(), QSize(5, 3));
    EXPECT_EQ(contenedor.size(), QSize(5, 3));
    EXPECT_EQ(tsp->pos(), QPoint(0, 0));
    EXPECT_EQ(contenedor.mask(), QRegion(0, 0, 1, 1) + QRegion(4, 2, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Themes

TEST(Temas, ColoresDelSistemaYComunes)
{
    // The low byte is red: 8540205 is 0x82502D, so red is 0x2D = 45, green 0x50 = 80 and blue 0x82
    // = 130. This is the opposite order to the colour ScanPicture hands back.
    EXPECT_EQ(ColorVB(8540205), QColor(45, 80, 130));
    EXPECT_EQ(ColorVB(15523541), QColor(213, 222, 236));
    // System colours are looked up in the application palette, so the expected value is read from
    // there and not written as a number.
    EXPECT_EQ(ColorVB(colores::TextoGris), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(ColorVB(colores::CaraBoton), QApplication::palette().color(QPalette::Button));
}

TEST(Temas, AplicarTemaBotonesATodosLosBotonesDeLaVentana)
{
    QWidget ventana;
    auto *suelto = new MyButton(QStringLiteral("&Aceptar"), &ventana);
    auto *panel = new MyFrame(&ventana);
    auto *enPanel = new MyButton(QStringLiteral("&Cancelar"), panel);
    auto *otro = new QPushButton(QStringLiteral("Otro"), &ventana);
    // A bold Courier font is set beforehand so that the theme has something to change on the
    // themed button, and something to leave alone on the plain QPushButton.
    QFont negrita(QStringLiteral("Courier"));
    negrita.setBold(true);
    enPanel->setFont(negrita);
    otro->setFont(negrita);
    auto *dialogo = new QDialog(&ventana);  // another window: its buttons are its own
    auto *ajeno = new MyButton(QStringLiteral("Ajeno"), dialogo);

    AplicarTemaBotones(&ventana);

    // One button sits directly on the window and the other inside a panel, so the theme has to go
    // down through nested containers.
    for (MyButton *b : {suelto, enPanel}) {
        // The expected values come from the same list the theme applies, so a change to the list
        // needs no change here. The fixed numbers further down guard the list itself.
        for (const Propiedad &p : PropiedadesTemaBotones()) {
            // The font entries are not checked by property name; their effect is checked on the
            // button's QFont after the loop.
            if (QByteArray(p.nombre).startsWith("Font."))
                continue;
            // Both sides are converted to integers, so a property's declared type need not match
            // the type stored in the list.
            EXPECT_EQ(b->property(p.nombre).toLongLong(), p.valor.toLongLong())
                << b->text().toStdString() << " " << p.nombre;
        }
        EXPECT_EQ(b->font().family(), QStringLiteral("Tahoma"));
        EXPECT_FALSE(b->font().bold());
    }
    EXPECT_EQ(suelto->BackColorDown, 15523541u);
    EXPECT_EQ(enPanel->BorderColor, 8540205u);
    EXPECT_EQ(enPanel->CaptionEffect, 2);
    EXPECT_EQ(otro->font().family(), QStringLiteral("Courier"));
    EXPECT_TRUE(otro->font().bold());
    // The button in the dialog still has its initial colour: the search stops at the edge of
    // another window.
    EXPECT_EQ(ajeno->BackColor, colores::CaraBoton);
}

TEST(Temas, AplicarTemaPanelSinTituloYSinNegrita)
{
    MyFrame panel;
    auto *campo = new QLineEdit(&panel);
    const QFont fuenteCampo = campo->font();
    // The odd size of 7 is a marker: the first call has to change the family to Tahoma and leave
    // the size alone, while the second one sets 11 and bold.
    QFont f = panel.Fuente();
    f.setPointSize(7);
    panel.setFuente(f);
    EXPECT_TRUE(AplicarTemaPanel(&panel, QString(), false, false));
    EXPECT_FALSE(panel.HeaderShow);
    // The header values are set even though the header is hidden, unlike AplicarEstiloPanel, which
    // leaves them alone without a caption.
    EXPECT_EQ(panel.HeaderHeight, 25);
    EXPECT_EQ(panel.HeaderColorTopLeft, 12230797u);
    EXPECT_EQ(panel.HeaderColorBottomRight, 9529932u);
    EXPECT_EQ(panel.ForeDisabled, 0x80000011u);
    EXPECT_EQ(panel.CornerRadius, 10);
    EXPECT_TRUE(panel.CornerTopLeft && panel.CornerBottomRight);
    EXPECT_EQ(panel.CaptionAlignment, 4);
    EXPECT_EQ(panel.Fuente().pointSize(), 7);
    EXPECT_EQ(panel.Fuente().family(), QStringLiteral("Tahoma"));

    EXPECT_TRUE(AplicarTemaPanel(&panel, QStringLiteral("Datos"), true, true));
    EXPECT_TRUE(panel.HeaderShow);
    EXPECT_EQ(panel.CaptionAlignment, 3);
    EXPECT_EQ(panel.Fuente().pointSize(), 11);
    EXPECT_TRUE(panel.Fuente().bold());
    EXPECT_EQ(campo->font(), fuenteCampo);  // the controls on the panel keep their font

    // A control that is not a panel refuses the first property; nothing after it is set.
    QLabel etiqueta;
    const QFont fuenteEtiqueta = etiqueta.font();
    // The unchanged font afterwards shows that the call stopped at the refused property and did
    // not go on to the font.
    EXPECT_FALSE(AplicarTemaPanel(&etiqueta, QStringLiteral("x"), false, false));
    EXPECT_EQ(etiqueta.font(), fuenteEtiqueta);
}

TEST(Temas, EstiloPanelYPanelSinEncabezado)
{
    QWidget contenedor;
    auto *panel = new MyFrame(&contenedor);
    panel->move(3, 50);
    EXPECT_TRUE(AplicarTemaPanelSinEncabezado(panel));
    // Only x is moved to the fixed margin; the panel keeps its y of 50.
    EXPECT_EQ(panel->pos(), QPoint(tw(360), 50));
    EXPECT_EQ(panel->BodyGradientSizeV, QStringLiteral("20%"));

    MyFrame estilo;
    estilo.HeaderHeight = 40;
    // The last two arguments are the body and text colours. -1 is replaced by white, while 0 is a
    // real colour, black, and passes through.
    EXPECT_TRUE(AplicarEstiloPanel(&estilo, QString(), 255, 65280, -1, 0));
    EXPECT_FALSE(estilo.HeaderShow);
    EXPECT_EQ(estilo.HeaderHeight, 40);  // no header value without a caption
    EXPECT_EQ(estilo.BackColor, colores::Blanco);
    EXPECT_EQ(estilo.ForeColor, 0u);  // only -1 means white
    EXPECT_EQ(estilo.CornerRadius, 8);
    EXPECT_TRUE(AplicarEstiloPanel(&estilo, QStringLiteral("Etiquetas"), 255, 65280, -1, -1));
    // The caption now brings in the header values, so the 40 set earlier is overwritten, and the
    // two colours passed in go to the left and right of the header's top.
    EXPECT_EQ(estilo.HeaderHeight, 24);
    EXPECT_EQ(estilo.HeaderColorTopLeft, 255u);
    EXPECT_EQ(estilo.HeaderColorTopRight, 65280u);

    // Style 10 with an unknown icon leaves the body colours as they were.
    MyFrame msg;
    // 123 is a marker that shows whether the style wrote to this colour.
    msg.BodyColorTopRight = 123;
    EXPECT_TRUE(AplicarEstiloPorCodigo(&msg, 10, QString(), 0, 0));
    EXPECT_EQ(msg.BodyColorTopRight, 123u);
    EXPECT_EQ(msg.Appearance, 5);
    EXPECT_TRUE(AplicarEstiloPorCodigo(&msg, 10, QString(), 48, 0));
    EXPECT_EQ(msg.BodyColorTopRight, 33023u);
    // A code without a style gives an empty list rather than a default look.
    EXPECT_TRUE(PropiedadesEstiloPorCodigo(7, QString(), 0, 0).isEmpty());
}

// ---------------------------------------------------------------------------------------
// Mouse wheel

TEST(Rueda, PuntoEnVentanaCuentaLosBordes)
{
    // The far edges count as inside: 10 + 5 = 15 and 20 + 4 = 24 still hit, although
    // QRect::right() and bottom() would be 14 and 23. From 16 on, x is outside.
    const QRect r(10, 20, 5, 4);
    EXPECT_TRUE(PuntoEnRectangulo(r, 10, 20));
    EXPECT_TRUE(PuntoEnRectangulo(r, 15, 24));
    EXPECT_FALSE(PuntoEnRectangulo(r, 16, 24));
    EXPECT_FALSE(PuntoEnRectangulo(r, 12, 19));
    // Buttons and keys are added as bits: left button 1, Shift 4 and Ctrl 8, which makes 13.
    EXPECT_EQ(EstadoTeclasRueda(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier), 1 | 4 | 8);
}

TEST(Rueda, UnaMuescaDesplazaUnaLineaLaRejillaTomada)
{
    // The record of message boxes is shared between tests, so it is emptied before this one counts
    // its entries.
    dialogosPrueba().Limpiar();
    QListWidget lista;
    for (int i = 0; i < 100; ++i)
        lista.addItem(QStringLiteral("Renglón %1").arg(i));
    lista.resize(200, 120);
    lista.show();
    QScrollBar *barra = lista.verticalScrollBar();
    ASSERT_GT(barra->maximum(), 5);
    {
        // The inner block sets the lifetime of the take: leaving it destroys the object and
        // releases the list.
        clsMouseWheel rueda;
        rueda.InitMouseWheel(&lista);
        EnviarRueda(lista.viewport(), -120);  // towards the user: one line down
        EXPECT_EQ(barra->value(), 1);
        EnviarRueda(lista.viewport(), -240);  // a fast wheel still scrolls one line
        EXPECT_EQ(barra->value(), 2);
        EnviarRueda(lista.viewport(), 120);
        EXPECT_EQ(barra->value(), 1);

        // A second take is refused and the first stays in place.
        rueda.InitMouseWheel(&lista);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error in clsMouseWheel.ssc_Subclass"));
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Window handle is already subclassed."));
        // After the refused take one notch must still move exactly one line; two takes in force
        // could move it twice.
        EnviarRueda(lista.viewport(), -120);
        EXPECT_EQ(barra->value(), 2);
    }
    // Released with the object: the list scrolls on its own again, by the desktop's wheel
    // step and not by the one line of the take.
    ASSERT_GT(QApplication::wheelScrollLines(), 1);
    EnviarRueda(lista.viewport(), -120);
    EXPECT_EQ(barra->value(), 2 + QApplication::wheelScrollLines());
}

// A window that logs each MouseWheel call and moves its bar in response. Q_INVOKABLE puts the
// method in the meta-object, so it can be called by name by code that does not know this class;
// that is why the file needs its moc include at the end.
class VentanaConRueda : public QWidget {
    Q_OBJECT

public:
    VentanaConRueda()
    {
        caja = new QLineEdit(this);
        caja->setGeometry(10, 10, 100, 24);
        barra = new QScrollBar(Qt::Vertical, this);
        barra->setGeometry(150, 0, 16, 100);
        barra->setRange(0, 50);
        resize(200, 120);
    }
    Q_INVOKABLE void MouseWheel(int teclas, int rotacion, int x, int y)
    {
        // The arguments are logged before the bar moves, so a call counts even when the bar is
        // already at its end.
        llamadas.append({teclas, rotacion, x, y});
        // A rotation of zero also scrolls down, and setValue keeps the result within 0 to 50.
        if (rotacion <= 0)
            barra->setValue(barra->value() + barra->singleStep());
        else if (barra->value() > 0)
            barra->setValue(barra->value() - barra->singleStep());
    }

    QLineEdit *caja;
    QScrollBar *barra;
    QList<QList<int>> llamadas;
};

TEST(Rueda, LaVentanaEnganchadaRecibeMouseWheel)
{
    VentanaConRueda ventana;
    ventana.show();
    EngancharRuedaMouse(&ventana);
    EngancharRuedaMouse(&ventana);  // hooked once only

    // The event goes to the child edit box, not to the window, so the hook has to catch wheels
    // aimed at any control inside it. Being hooked twice must still give a single call.
    EnviarRueda(ventana.caja, -120, Qt::ControlModifier);
    ASSERT_EQ(ventana.llamadas.size(), 1);
    // The same centre that Rueda computes when no global point is given, so the coordinates must
    // match exactly.
    const QPoint centro = ventana.caja->mapToGlobal(QRectF(ventana.caja->rect()).center().toPoint());
    // 8 is the Ctrl bit; the pointer position arrives in screen coordinates.
    EXPECT_EQ(ventana.llamadas[0], (QList<int>{8, -120, centro.x(), centro.y()}));
    EXPECT_EQ(ventana.barra->value(), 1);

    // Pointer outside the window's rectangle: no call.
    EnviarRueda(ventana.caja, -120, Qt::NoModifier, ventana.frameGeometry().bottomRight() + QPoint(50, 50));
    EXPECT_EQ(ventana.llamadas.size(), 1);

    LiberarRuedaMouse(&ventana);
    EnviarRueda(ventana.caja, -120);
    EXPECT_EQ(ventana.llamadas.size(), 1);
    EXPECT_EQ(ventana.barra->value(), 1);
}

// ---------------------------------------------------------------------------------------
// Delete confirmation

class FrmMsgTest : public ::testing::Test {
protected:
    // The options persist in QSettings and the deletion state is shared by the whole process, so
    // both are cleared before each test; otherwise an earlier run could decide whether the box
    // opens checked.
    void SetUp() override
    {
        QSettings ajustes;
        ajustes.remove(QStringLiteral("Options"));
        ajustes.sync();
        ReiniciarEstadoBorrado();
    }
};

// The three openings form one sequence and their order matters: the last one relies on the choice
// the first one stored.
TEST_F(FrmMsgTest, RecuerdaLaOpcionPorTipoYNoCancela)
{
    // Copy, first use: the box comes unchecked; Si stores it checked.
    estadoBorrado().BorrandoEjemplar = true;
    QString pregunta, titulo;
    // Starts at the opposite of the expected value, so the check fails if the action never ran.
    bool marcadoAlAbrir = true;
    AlAbrirModal<FrmMsg>([&](FrmMsg *v) {
        titulo = v->windowTitle();
        pregunta = v->findChild<QLabel *>(QStringLiteral("EtMsg"))->text();
        auto *chk = v->findChild<QCheckBox *>(QStringLiteral("ChkAutoAsigna"));
        marcadoAlAbrir = chk->isChecked();
        v->reject();  // Escape does not close it
        v->close();
        EXPECT_TRUE(v->isVisible());
        chk->setChecked(true);
        v->findChild<MyButton *>(QStringLiteral("BtnSi"))->click();
    });
    // Returns only after the window has closed, so everything the action noted down can be checked
    // from here on.
    FrmMsg::Mostrar();
    EXPECT_EQ(titulo, QStringLiteral("Confirmación de borrado de ejemplar"));
    EXPECT_EQ(pregunta, QStringLiteral("¿ Está seguro de eliminar el ejemplar ?"));
    EXPECT_FALSE(marcadoAlAbrir);
    EXPECT_FALSE(estadoBorrado().BorradoCancelado);
    // The flag that selected the kind of deletion is consumed by the window, so it has to be set
    // again before each opening.
    EXPECT_FALSE(estadoBorrado().BorrandoEjemplar);
    EXPECT_EQ(QSettings().value(QStringLiteral("Options/Delete_Adqui")).toString(), QStringLiteral("1"));
    // The argument selects the option: true for the copy, false for the record. Storing one must
    // not affect the other.
    EXPECT_TRUE(LeerOpcionBorrado(true));
    EXPECT_FALSE(LeerOpcionBorrado(false));

    // Record: its own option, same caption; No cancels and stores nothing.
    estadoBorrado().BorrandoFicha = true;
    AlAbrirModal<FrmMsg>([&](FrmMsg *v) {
        titulo = v->windowTitle();
        pregunta = v->EtMsg->text();
        marcadoAlAbrir = v->ChkAutoAsigna->isChecked();
        // The box is checked and then No is pressed, so a window that stored the choice on either
        // answer would be caught by the missing key below.
        v->ChkAutoAsigna->setChecked(true);
        v->BtnNo->click();
    });
    FrmMsg::Mostrar();
    EXPECT_EQ(titulo, QStringLiteral("Confirmación de borrado de ejemplar"));
    EXPECT_EQ(pregunta, QStringLiteral("¿ Está seguro de eliminar la ficha ?"));
    EXPECT_FALSE(marcadoAlAbrir);
    EXPECT_TRUE(estadoBorrado().BorradoCancelado);
    EXPECT_FALSE(estadoBorrado().BorrandoFicha);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Options/Delete_Ficha")));

    // Copy again: the remembered choice comes back checked; No leaves it as it was.
    ReiniciarEstadoBorrado();
    estadoBorrado().BorrandoEjemplar = true;
    AlAbrirModal<FrmMsg>([&](FrmMsg *v) {
        marcadoAlAbrir = v->ChkAutoAsigna->isChecked();
        v->ChkAutoAsigna->setChecked(false);
        v->BtnNo->click();
    });
    FrmMsg::Mostrar();
    EXPECT_TRUE(marcadoAlAbrir);
    EXPECT_TRUE(estadoBorrado().BorradoCancelado);
    // The box was unchecked before pressing No, and the stored option is still on.
    EXPECT_TRUE(LeerOpcionBorrado(true));
}

// ---------------------------------------------------------------------------------------
// Tag example window

TEST(AyudaEjemplos, TituloYContenidoDeLaEtiqueta)
{
    QString titulo, texto;
    AlAbrirModal<Ayuda_Ejemplos>([&](Ayuda_Ejemplos *v) {
        titulo = v->windowTitle();
        // The text is read before the close button is pressed, while the window and its view still
        // exist.
        texto = v->findChild<VisorHTML *>(QStringLiteral("WebBrowser1"))->toPlainText();
        v->findChild<MyButton *>(QStringLiteral("BtnCerrar"))->click();
    });
    // The tag number is padded to three digits, so 20 is titled 020. The markup disappears from
    // the plain text, but the subfield mark $a is ordinary text and stays.
    Ayuda_Ejemplos::Mostrar(nullptr, 20, QStringLiteral("<p>020 ##$a<b>968-36-0391-2</b></p>"));
    EXPECT_EQ(titulo, QStringLiteral("Ayuda sobre la etiqueta 020"));
    EXPECT_EQ(texto, QStringLiteral("020 ##$a968-36-0391-2"));
    EXPECT_EQ(Ayuda_Ejemplos::TituloEtiqueta(245), QStringLiteral("Ayuda sobre la etiqueta 245"));
}

TEST(AyudaEjemplos, AlRedimensionarGuardaElMinimoYAcomodaLosControles)
{
    Ayuda_Ejemplos v;
    v.show();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Información"));
    EXPECT_FALSE(v.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Both sides are below the minimum, so each is raised on its own: 200 to 400 and 1000 to 2000.
    v.resize(tw(200), tw(1000));
    EXPECT_EQ(v.size(), QSize(tw(400), tw(2000)));
    v.resize(tw(9000), tw(6000));
    // The view follows the window with fixed margins: at 9000 by 6000 it measures 8840 by 5000,
    // which leaves the strip below it for the button.
    EXPECT_EQ(v.WebBrowser1->geometry(), QRect(tw(60), tw(30), tw(9000 - 160), tw(6000 - 1000)));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free
    // row before the gap.
    EXPECT_EQ(v.BtnCerrar->y(), v.WebBrowser1->geometry().bottom() + 1 + tw(40));
    // The integer halves can round differently, hence the tolerance of one pixel.
    EXPECT_NEAR(v.BtnCerrar->x() + v.BtnCerrar->width() / 2, v.width() / 2, 1);
}

// ---------------------------------------------------------------------------------------
// HTML view

TEST(VisorHTML, NoCargaNadaRemoto)
{
    VisorHTML visor;
    EXPECT_FALSE(visor.Navegar(QStringLiteral("http://example.org/")));
    EXPECT_FALSE(visor.Navegar(QStringLiteral("https://example.org/ficha.html")));
    EXPECT_FALSE(
        visor.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://example.org/a.png"))).isValid());
    // An address without a scheme but with a host still points to another machine, so it is
    // refused like the full ones.
    EXPECT_FALSE(
        visor.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("//example.org/b.png"))).isValid());
    visor.EstablecerHtml(QStringLiteral("<p>x<img src=\"http://example.org/c.png\"></p>"));
    visor.resize(300, 200);
    visor.grab();  // lays the page out, which asks for its images
    QStringList rechazados;
    for (const QUrl &u : visor.RecursosRechazados())
        rechazados << u.toString();
    // The list keeps the order of the attempts and mixes all the ways in: navigation, direct
    // resource requests and the image asked for by the layout.
    EXPECT_EQ(rechazados,
              (QStringList{"http://example.org/", "https://example.org/ficha.html", "https://example.org/a.png",
                           "//example.org/b.png", "http://example.org/c.png"}));

    // Local pages and their relative resources load.
    QTemporaryDir dir;
    QFile pagina(dir.filePath(QStringLiteral("ayuda.html")));
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.write("<html><body><p>Etiqueta 245</p><img src=\"img/logo.png\"></body></html>");
    // Closing flushes the page to disk before the view reads it.
    pagina.close();
    // QImage::save does not create folders, so the folder has to exist first.
    QDir(dir.path()).mkpath(QStringLiteral("img"));
    ASSERT_TRUE(Imagen(4, 4, Qt::red).save(dir.filePath(QStringLiteral("img/logo.png"))));
    EXPECT_TRUE(visor.Navegar(dir.filePath(QStringLiteral("ayuda.html"))));
    EXPECT_TRUE(visor.toPlainText().contains(QStringLiteral("Etiqueta 245")));
    // The relative address resolves against the folder of the page just loaded, so this check has
    // to follow the successful Navegar.
    EXPECT_TRUE(visor.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/logo.png"))).isValid());
    EXPECT_FALSE(visor.Navegar(dir.filePath(QStringLiteral("no-existe.html"))));
    // A script is dropped together with its content; leaving the content would show its source as
    // text.
    visor.EstablecerHtml(QStringLiteral("<p>antes</p><script>document.write('x')</script><p>despues</p>"));
    EXPECT_EQ(visor.toPlainText(), QStringLiteral("antes\ndespues"));
    // about:blank is accepted although it is no file, and it empties the view.
    EXPECT_TRUE(visor.Navegar(QStringLiteral("about:blank")));
    EXPECT_TRUE(visor.toPlainText().isEmpty());
}

TEST(VisorHTML, AbreLaLigaPulsadaPorElEscritorio)
{
    // Links opened on the desktop are recorded in the same shared object as the message boxes, so
    // it starts out empty here.
    dialogosPrueba().Limpiar();
    VisorHTML visor;
    visor.resize(400, 200);
    visor.EstablecerHtml(QStringLiteral("<p><a href=\"https://example.org/ficha?id=7\">liga</a></p>"
                                        "<p><a href=\"javascript:alert(1)\">otra</a></p>"));
    visor.show();
    EXPECT_TRUE(dialogosPrueba().abiertos.isEmpty());  // nothing opens without a click
    QList<QUrl> pulsadas;
    QObject::connect(&visor, &VisorHTML::LigaPulsada, [&](const QUrl &u) { pulsadas << u; });

    // Clicks a link the way a user does: finds its text, moves one character into it so the
    // cursor's rectangle lies over the link and not at its edge, and sends a press and a release
    // to the viewport at that point.
    const auto pulsar = [&](const QString &textoLiga) {
        QTextCursor c = visor.document()->find(textoLiga);
        // A failed assertion here leaves only the lambda, not the test.
        ASSERT_FALSE(c.isNull());
        c.setPosition(c.selectionStart() + 1);
        const QPoint p = visor.cursorRect(c).center();
        QMouseEvent abajo(QEvent::MouseButtonPress, p, visor.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent arriba(QEvent::MouseButtonRelease, p, visor.viewport()->mapToGlobal(p), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(visor.viewport(), &abajo);
        QCoreApplication::sendEvent(visor.viewport(), &arriba);
    };
    pulsar(QStringLiteral("liga"));
    EXPECT_EQ(dialogosPrueba().abiertos, QStringList{QStringLiteral("https://example.org/ficha?id=7")});
    pulsar(QStringLiteral("otra"));
    EXPECT_EQ(dialogosPrueba().abiertos.size(), 1);  // only http, https and file
    // The signal is emitted for both links; only the opening on the desktop is filtered by scheme.
    ASSERT_EQ(pulsadas.size(), 2);
    EXPECT_EQ(pulsadas[1].scheme(), QStringLiteral("javascript"));
}

TEST(VisorHTML, ImprimeAPdf)
{
    VisorHTML visor;
    visor.EstablecerHtml(QStringLiteral("<h1>Lista de envío</h1><p>Ejemplar 000123</p>"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vista.pdf"));
    ASSERT_TRUE(visor.ImprimirPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The file and its %PDF header have already been checked, so without the tool only the check
    // of the text is skipped.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    // The dash makes pdftotext write to standard output, so no second file is needed.
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Ejemplar 000123")));
}

// A listing's style as a browser shows it: a malformed @page rule does not take the rest of
// the style block with it (the header cells keep their colour, so their white text shows),
// and borders given as "1px lightgrey solid" are drawn. Text of the page that looks like a
// style is left as written.
TEST(VisorHTML, EstiloComoUnNavegador)
{
    VisorHTML visor;
    visor.EstablecerHtml(QStringLiteral(
        "<HTML> <HEAD><STYLE type='text/css' media='print, screen'>\r\n @page { size 8.5in 11in; margin: 2cm; }\r\n"
        " TH {font-family:verdana;background-color:#5e799c;} .n {border: rgb(1, 2, 3) 2px dashed}</STYLE>\r\n"
        "<BODY><table border='0' cellspacing='0'><TR><TH style='border:1px lightgrey solid;color: white;'>NUMADQ</TH>"
        "<TH style=\"border:1px lightgrey solid;color: white;\">TITULO</TH></TR>"
        "<TR><TD style='border:1px lightgrey solid;'>DEMO00031</TD><TD class='n'>border:1px red solid</TD></TR>"
        "</table><table border='0' cellspacing='0'><tr><td style='border:0px solid;'>Nota</td></tr></table>"
        "</BODY></HTML>"));
    QList<QTextTable *> tablas;
    // Tables are child frames of the document's root frame, and the cast keeps only those.
    for (QTextFrame *f : visor.document()->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tablas << t;
    // Stops the test before the indexes 0 and 1 are used on a shorter list.
    ASSERT_EQ(tablas.size(), 2);
    QTextTable *tabla = tablas[0];
    // The header colour exists only in the TH rule that follows the malformed @page, so finding it
    // shows that the rest of the block survived.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(tabla->cellAt(0, c).format().background().color(), QColor(0x5e, 0x79, 0x9c)) << c;
    const QTextTableCellFormat celda = tabla->cellAt(1, 0).format().toTableCellFormat();
    EXPECT_EQ(celda.leftBorder(), 1);
    EXPECT_EQ(celda.leftBorderBrush().color(), QColor(QStringLiteral("lightgrey")));
    // This border comes from the class rule in the style block and puts the colour first, as an
    // rgb() with commas and spaces inside, so splitting the value at each space would break it.
    const QTextTableCellFormat otra = tabla->cellAt(1, 1).format().toTableCellFormat();
    EXPECT_EQ(otra.leftBorder(), 2);
    EXPECT_EQ(otra.leftBorderBrush().color(), QColor(1, 2, 3));
    // The cell's text reads like a border declaration; rewriting borders across the whole page
    // would have altered it.
    EXPECT_TRUE(visor.toPlainText().contains(QStringLiteral("border:1px red solid")));
    // A border of no width draws none (Qt would frame the table in black).
    const QTextTableCellFormat nota = tablas[1]->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(nota.leftBorder(), 0);
    EXPECT_EQ(nota.leftBorderStyle(), QTextFrameFormat::BorderStyle_None) << int(nota.leftBorderStyle());
}

#include "ventanas_test.moc"
