// The record editor's layout arithmetic and its mouse wheel.
#include "editor/disposicion_editor.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "editor/ui/etiqueta_liga.h"
#include "records/carga.h"
#include "records/hoja_captura.h"
#include "tests/editor/fixture_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using namespace editor;
using editor::ui::G1FI_0;

TEST(DisposicionEditor, TamanoMinimo)
{
    const TamanoVentana t = TamanoMinimoEditor({12000, 5000});
    EXPECT_EQ(t.ancho, 13840);
    EXPECT_EQ(t.alto, 8940);
    const TamanoVentana u = TamanoMinimoEditor({15000, 9000});
    EXPECT_EQ(u.ancho, 15000);
    EXPECT_EQ(u.alto, 9000);
}

TEST(DisposicionEditor, TamanoConVistaPrevia)
{
    struct Caso {
        TamanoVentana antes;
        int pantalla, registrado;
        bool maximizada;
        int ancho, alto;
    };
    const Caso casos[] = {
        {{13860, 8940}, 24000, 13860, false, 16360, 8940},  // grows by 2500
        {{16360, 8940}, 24000, 13860, false, 16360, 8940},  // grown already: stays
        {{13860, 8940}, 16500, 13860, false, 16000, 8940},  // no room to grow: the floor
        {{13860, 8940}, 15000, 13860, false, 14500, 7890},  // narrow screen: within it
        {{30000, 5000}, 24000, 13860, false, 21500, 7890},  // wider than the screen
        {{30000, 5000}, 24000, 13860, true, 30000, 5000},   // maximised: as it is
    };
    for (const Caso &c : casos) {
        const TamanoVentana t = TamanoConVistaPrevia(c.antes, c.pantalla, c.registrado, c.maximizada);
        EXPECT_EQ(t.ancho, c.ancho) << c.antes.ancho << " " << c.pantalla;
        EXPECT_EQ(t.alto, c.alto) << c.antes.ancho << " " << c.pantalla;
    }
}

class DisposicionVentana : public EditorBD {};

TEST_F(DisposicionVentana, ReacomodoSinYConVistaPrevia)
{
    Ficha();
    auto w = Abrir(1);
    w->TamanoTwips(12000, 5000);
    w->Form_Resize();
    EXPECT_EQ(w->AnchoTwips(), 13840);
    EXPECT_EQ(w->AltoTwips(), 8940);
    EXPECT_EQ(w->panelOpciones->x(), core::tw(13840 - 2565));
    EXPECT_EQ(w->panelHeader1->width(), core::tw(13840 - 2940));

    // The screen's width comes back to the real one even when a check below fails.
    const std::function<int()> anchoPantalla = G1FI_0::AnchoPantallaTwips();
    const auto restaura = qScopeGuard([&] { G1FI_0::AnchoPantallaTwips() = anchoPantalla; });
    G1FI_0::AnchoPantallaTwips() = [] { return 24000; };
    w->TamanoTwips(13860, 8940);
    w->AnchoSinVistaPrevia = 13860;
    w->AltoSinVistaPrevia = 8940;
    w->ResizeFormWithPreview();
    EXPECT_EQ(w->AnchoTwips(), 16360);
    EXPECT_TRUE(w->WebBrowser1->isVisibleTo(w.get()));
    EXPECT_EQ(w->picTagsMARC->width(), core::tw(16360 - 700) * 3 / 5);
    EXPECT_FALSE(w->AjustandoVistaPrevia);
}

TEST_F(DisposicionVentana, RuedaSobreElEncabezadoDesplazaLaHoja)
{
    Ficha();
    auto w = Abrir(1);
    w->TamanoTwips(13840, 8940);
    w->show();
    w->Form_Resize();
    records::HojaCaptura &h = w->Hoja();
    ASSERT_GT(h.ScrollMaxValue(), 0);
    ASSERT_GT(h.ScrollChange(), 0);
    const QPoint encabezado = w->panelHeader1->mapToGlobal(QPoint(5, 5));
    w->MouseWheel(0, -120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), h.ScrollChange());
    w->MouseWheel(0, 120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    // At the top, turning away does nothing.
    w->MouseWheel(0, 120, encabezado.x(), encabezado.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    const QPoint opciones = w->panelOpciones->mapToGlobal(QPoint(5, 5));
    w->MouseWheel(0, -120, opciones.x(), opciones.y());
    EXPECT_EQ(h.ScrollValue(), 0);
    w->close();
}

// The "creando" link of a new record lies on the caption's own word "[creando]", as the
// header draws its centred caption, and clear of the caption's other words: at the default
// size, after a resize, with the preview on (also resized and maximised) and off again.
TEST_F(DisposicionVentana, LigaCreandoSobreSuPalabraEnCadaDisposicion)
{
    Ficha();
    auto w = Abrir(2);
    const std::function<int()> anchoPantalla = G1FI_0::AnchoPantallaTwips();
    const auto restaura = qScopeGuard([&] { G1FI_0::AnchoPantallaTwips() = anchoPantalla; });
    G1FI_0::AnchoPantallaTwips() = [] { return 24000; };
    w->show();
    w->SeleccionarPestana(2);
    ASSERT_EQ(w->CaptionHeader(), QStringLiteral(" Captura de nueva ficha [creando]"));
    auto sobreSuPalabra = [&](const char *donde) {
        QApplication::processEvents();
        const QString titulo = w->CaptionHeader();
        const QFontMetricsF fm(w->panelHeader1->Fuente());
        // The caption is centred in the header.
        const double inicio = (w->panelHeader1->width() - fm.horizontalAdvance(titulo)) / 2;
        const qsizetype corchete = titulo.indexOf(QLatin1Char('['));
        const double antes = inicio + fm.horizontalAdvance(titulo.left(corchete - 1));  // end of "ficha"
        const double abre = inicio + fm.horizontalAdvance(titulo.left(corchete));
        const double palabra = abre + fm.horizontalAdvance(QStringLiteral("["));
        const double cierra = inicio + fm.horizontalAdvance(titulo);
        const QRect liga = w->lblFichaCreando->geometry();
        const QString en = QStringLiteral("%1: link %2..%3, \"[creando]\" %4..%5, header %6")
                               .arg(QLatin1String(donde))
                               .arg(liga.left())
                               .arg(liga.right() + 1)
                               .arg(abre)
                               .arg(cierra)
                               .arg(w->panelHeader1->width());
        EXPECT_TRUE(w->lblFichaCreando->isVisibleTo(w.get())) << qPrintable(en);
        // Over "creando" itself, within a pixel, and never over "ficha" nor past "]".
        EXPECT_NEAR(liga.left(), palabra, 1.0) << qPrintable(en);
        EXPECT_NEAR(liga.right() + 1, cierra - fm.horizontalAdvance(QStringLiteral("]")), 1.5) << qPrintable(en);
        EXPECT_GE(liga.left(), antes) << qPrintable(en);
        EXPECT_LE(liga.right() + 1, cierra + 1) << qPrintable(en);
        EXPECT_EQ(liga.top(), 0) << qPrintable(en);
        EXPECT_LE(liga.height(), w->panelHeader1->HeaderHeight) << qPrintable(en);
    };
    sobreSuPalabra("default size");
    w->resize(1400, 900);
    sobreSuPalabra("resized");
    w->Check1->setChecked(true);
    ASSERT_TRUE(w->WebBrowser1->isVisibleTo(w.get()));
    sobreSuPalabra("preview");
    w->resize(1500, 950);
    sobreSuPalabra("preview, resized");
    w->showMaximized();
    sobreSuPalabra("preview, maximised");
    w->Check1->setChecked(false);
    sobreSuPalabra("preview off");
    w->showMaximized();
    sobreSuPalabra("maximised");
    w->close();
}

// After the first save of a blank record the editor has its three tabs: at a laptop's
// 1366 × 768 and at a larger size, each page shows its own buttons, every one of them
// whole inside the window and the first thing under its own centre; with the preview on,
// every row caption of the worksheet reads whole beside its hints.
TEST_F(DisposicionVentana, BotonesDeCadaPaginaTrasGrabar)
{
    CascaronConEjemplar();
    DiccionarioDeLaBase();
    ASSERT_EQ(records::CargarFicha(97, records::FichaEdicion()), 0);
    records::IDFichaSeleccionada() = 97;
    auto w = Abrir(10);
    w->show();
    w->SeleccionarPestana(2);
    ASSERT_TRUE(w->Hoja().AsignaValorEtiquetaNum(245, "^aLa ficha completa"));
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    ASSERT_EQ(w->CaptionHeader(), " Ficha [31] actualizada") << qPrintable(dialogosPrueba().Textos().join(" | "));
    ASSERT_EQ(w->Tab1->count(), 3);
    EXPECT_EQ(w->PestanaSeleccionada(), 2);

    const std::function<int()> anchoPantalla = G1FI_0::AnchoPantallaTwips();
    const auto restaura = qScopeGuard([&] { G1FI_0::AnchoPantallaTwips() = anchoPantalla; });
    auto botones = [&](const QString &donde) {
        QApplication::processEvents();
        QList<QAbstractButton *> visibles;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(w.get()))
                visibles << b;
        EXPECT_FALSE(visibles.isEmpty()) << qPrintable(donde);
        for (int i = 0; i < visibles.size(); ++i) {
            QAbstractButton *b = visibles[i];
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(w->rect().contains(r)) << qPrintable(donde + " " + b->objectName());
            QWidget *encima = w->childAt(r.center());
            EXPECT_TRUE(encima == b || b->isAncestorOf(encima))
                << qPrintable(donde + " " + b->objectName() + " under " + (encima ? encima->objectName() : "none"));
            for (int j = i + 1; j < visibles.size(); ++j) {
                const QRect s(visibles[j]->mapTo(w.get(), QPoint(0, 0)), visibles[j]->size());
                EXPECT_FALSE(r.intersects(s))
                    << qPrintable(donde + " " + b->objectName() + " / " + visibles[j]->objectName());
            }
        }
        return visibles;
    };
    // Right after the save, on the worksheet page.
    const QList<QAbstractButton *> tras = botones("tras grabar");
    EXPECT_TRUE(tras.contains(w->cmdGrabarFicha));
    EXPECT_FALSE(tras.contains(w->cmdAgregarNumAdqui));
    const QSize tamanos[] = {{1366, 768}, {1920, 1080}};
    for (const QSize &t : tamanos) {
        G1FI_0::AnchoPantallaTwips() = [t] { return core::aTwips(t.width()); };
        w->resize(t);
        const QString tam = QStringLiteral("%1x%2 ").arg(t.width()).arg(t.height());
        for (int p = 1; p <= 3; ++p) {
            w->SeleccionarPestana(p);
            const QList<QAbstractButton *> b = botones(tam + w->Tab1->tabText(p - 1));
            EXPECT_EQ(b.contains(w->cmdGrabarFicha), p != 3) << p;
            EXPECT_EQ(b.contains(w->cmdAgregarNumAdqui), p == 3) << p;
        }
        w->SeleccionarPestana(2);
        w->Check1->setChecked(true);
        EXPECT_TRUE(botones(tam + "vista previa").contains(w->cmdGrabarFicha));
        // The strip of record buttons lies over the header panel; the wheel over it still
        // leaves the worksheet alone.
        records::HojaCaptura &h = w->Hoja();
        const int antes = h.ScrollValue();
        const QPoint tira = w->panelOpciones->mapToGlobal(QPoint(5, 5));
        w->MouseWheel(0, -120, tira.x(), tira.y());
        EXPECT_EQ(h.ScrollValue(), antes);
        // Each caption has its whole text in its own width, clear of the row's hints.
        capture::CapturaQ9 *hoja = w->Captura1;
        int conPistas = 0;
        for (int i = 0; i <= w->Hoja().CountEtiquetas(); ++i) {
            QLabel *nombre = hoja->lblNombre(i);
            const QRect n = nombre->geometry();
            const QFontMetrics fm(nombre->font());
            const QRect texto = fm.boundingRect(QRect(0, 0, n.width(), 1000), Qt::TextWordWrap, nombre->text());
            EXPECT_LE(texto.width(), n.width()) << qPrintable(tam + nombre->text());
            EXPECT_LE(texto.height(), n.height()) << qPrintable(tam + nombre->text());
            for (QLabel *pista : {hoja->lblF6(i), hoja->lblF7(i)})
                if (pista->isVisibleTo(hoja)) {
                    ++conPistas;
                    EXPECT_FALSE(n.intersects(pista->geometry())) << qPrintable(tam + nombre->text());
                    EXPECT_GE(hoja->txtTexto(i)->y(), pista->geometry().bottom()) << qPrintable(tam + nombre->text());
                }
            EXPECT_GE(hoja->txtTexto(i)->y(), n.bottom()) << qPrintable(tam + nombre->text());
        }
        EXPECT_GT(conPistas, 0);
        w->Check1->setChecked(false);
    }
    w->close();
}

}  // namespace
}  // namespace q9::pruebas
