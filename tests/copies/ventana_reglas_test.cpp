// The copies window's box rules and its side of the check before a save: what a box
// accepts however the text arrives, Enter, the accession number's shape warning and the
// silent range refusal.
#include "ventana_fixture.h"

#include "core/ui/controles_tema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace q9::pruebas {
namespace {

using copies::ui::G1FI_3;

// Drives the copies window through its own widgets and reads back the box text, the warning
// labels, the focus and the dialogs that dialogosPrueba() recorded. A test opens the window with
// Abrir in a mode on record 100 or 200, fills boxes by hand or through Escribir, and then sends an
// event or clicks cmdGrabar. The recorder is shared between rounds, so loops that look at beeps or
// boxes reset it before acting. No test here completes a save; the row counts confirm that the
// tables stay as the fixture left them.
enum class Via { Tecleado, Pegado, Codigo };

void Escribir(QLineEdit *caja, const QString &texto, Via via)
{
    switch (via) {
    case Via::Tecleado: VentanaCopias::Teclear(caja, texto); break;
    case Via::Pegado:
        // paste() takes whatever the application's clipboard holds, so the text has to be there
        // first.
        QApplication::clipboard()->setText(texto);
        caja->paste();
        break;
    // setText() skips validators and does not emit textEdited, so a rule tied only to keys or user
    // edits would miss this route.
    case Via::Codigo: caja->setText(texto); break;
    }
}

TEST_F(VentanaCopias, LasCajasSoloTomanLoQueSuReglaAdmite)
{
    struct Caso {
        const char *caja;
        Via via;
        QString entrada, queda;
        int beeps;
    };
    // Letters come first and digits last, so the expected twenty A's show both the change to
    // capitals and that the cut keeps the start of the text.
    const QString largo = QString(25, 'a') + QString(25, '7');
    // Accession boxes beep once for a refused character: of the eight keys in "ab-1'/.#" the quote
    // and the # are dropped, giving "AB-1/." and 2 beeps. Number boxes drop letters silently and
    // stop at their length, so "1a2b345" leaves "1234". A sign is dropped as well, which turns
    // "-1" into "1".
    const std::vector<Caso> casos{
        {"LNumAdqui", Via::Tecleado, "ab-1'/.#", "AB-1/.", 2},
        {"LNumAdqui", Via::Pegado, largo, "AAAAAAAAAAAAAAAAAAAA", 0},
        {"RNumAdqui", Via::Pegado, largo, "AAAAAAAAAAAAAAAAAAAA", 0},
        {"LNumAdqui", Via::Codigo, largo, "AAAAAAAAAAAAAAAAAAAA", 0},
        {"RNumAdqui", Via::Codigo, "r-0015'", "R-0015", 1},
        {"LNumAdqui", Via::Pegado, QString::fromUtf8("añ1"), "A1", 1},
        {"MEjemplar", Via::Tecleado, "1a2b345", "1234", 0},
        {"MTomo", Via::Codigo, "-1", "1", 0},
        {"revNUM", Via::Pegado, "99 001x", "99001", 0},
        {"txtLibIdBib", Via::Codigo, "3x", "3", 0},
        {"MVolumen", Via::Tecleado, "2a", "2a", 0},
    };
    const auto w = Abrir(21, 100);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " <- " + c.entrada.toStdString());
        auto *caja = w->findChild<QLineEdit *>(QString::fromLatin1(c.caja));
        ASSERT_TRUE(caja);
        // Typed and pasted text goes in at the cursor, so leftovers from an earlier row would mix
        // with it. Clearing comes before the beep count is zeroed, so only the entry itself is
        // counted.
        caja->clear();
        dialogosPrueba().beeps = 0;
        Escribir(caja, c.entrada, c.via);
        EXPECT_EQ(caja->text(), c.queda);
        EXPECT_EQ(dialogosPrueba().beeps, c.beeps);
    }
}

TEST_F(VentanaCopias, AlSalirLaCajaQuedaComoNumero)
{
    const auto w = Abrir(21, 200);
    for (const auto &[entrada, queda] : {std::pair<QString, QString>{"007", "7"}, {"", "0"}, {"0", "0"}}) {
        w->revVOL->setText(entrada);
        // Sent straight to the box, the event needs neither a shown window nor real focus, and it
        // has been handled by the time sendEvent returns.
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w->revVOL, &salida);
        EXPECT_EQ(w->revVOL->text(), queda) << qPrintable(entrada);
    }
}

TEST_F(VentanaCopias, EnterAvanzaComoTab)
{
    const auto w = Abrir(21, 100);
    // focusWidget() is null while the application has no active window, so the moves below could
    // not be read.
    ASSERT_TRUE(Activa(w.get())) << "the window never became active";
    struct Caso {
        QWidget *desde, *hacia;
    };
    // A number box passes its own list by; check boxes and lists jump as the Part says.
    for (const Caso &c :
         {Caso{w->txtLibIdBib, w->txtLibIdEsc}, Caso{w->txtLibIdCol, w->MEjemplar}, Caso{w->MEjemplar, w->MVolumen},
          Caso{w->MVolumen, w->MTomo}, Caso{w->chkPrestableL, w->LcboTPM}, Caso{w->LcboTPM, w->cmdGrabar}}) {
        SCOPED_TRACE(c.desde->objectName().toStdString());
        // Each row sets its own starting point, so a wrong jump in one does not carry over to the
        // next.
        c.desde->setFocus(Qt::TabFocusReason);
        Enter(c.desde);
        EXPECT_EQ(QApplication::focusWidget(), c.hacia) << qPrintable(QApplication::focusWidget()->objectName());
    }
    w->close();
}

TEST_F(VentanaCopias, LaFormaDelNumeroSeMarcaEnSuMarco)
{
    struct Caso {
        qint32 ficha;
        QString mal, bien;
    };
    // The same rule is seen from both sides: on record 100 a leading R is wrong and "A0015"
    // passes, while on record 200 "0015" is wrong and "R0015" passes.
    for (const Caso &c : {Caso{100, "R0015", "A0015"}, Caso{200, "0015", "R0015"}}) {
        SCOPED_TRACE(c.mal.toStdString());
        const auto w = Abrir(21, c.ficha);
        const bool libro = c.ficha == 100;
        QLineEdit *numero = libro ? w->LNumAdqui : w->RNumAdqui;
        QLabel *aviso = libro ? w->lblWarningL : w->lblWarningR;
        EXPECT_EQ(aviso->text(),
                  libro ? "Solo ejemplares de revistas comienzan con 'R'" : "Para las revistas deben comenzar con 'R'");
        dialogosPrueba().Limpiar();
        numero->setText(c.mal);
        w->cmdGrabar->click();
        // The window is never shown, so isVisible() would be false in both outcomes; isHidden()
        // reads the label's own state.
        EXPECT_FALSE(aviso->isHidden());
        EXPECT_EQ(numero->palette().color(QPalette::Text), core::ColorVB(128));
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
        // Right shape: the warning goes, navy again; the check goes on to the library.
        numero->setText(c.bien);
        w->cmdGrabar->click();
        EXPECT_TRUE(aviso->isHidden());
        EXPECT_EQ(numero->palette().color(QPalette::Text), core::ColorVB(8388608));
        // No library has been chosen, so this message proves that the check got past the number's
        // shape and stopped at the next step.
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"Seleccione la biblioteca."});
        EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares"), 0);
    }
}

TEST_F(VentanaCopias, NumeroFueraDeRangoSeRehusaSinDecirNada)
{
    // Mode 20: a check that passes reaches the question, which is declined.
    const auto w = Abrir(20, 200);
    // Everything but the number in revNUM is filled in validly, so the range alone decides between
    // the two rounds.
    w->RNumAdqui->setText("R0015");
    Elegir(w->RBiblioteca, 3);
    // The test chooses only the library; the school and collection must already hold 31 and 1, or
    // the check could stop for another reason.
    ASSERT_EQ(Id(w->REscuela), 31);
    ASSERT_EQ(Id(w->RColeccion), 1);
    w->revANIO->setText("2019");
    // The limit is tried from both sides: 99001 is refused with no box at all, and 99000 gets as
    // far as the question.
    for (const auto &[numero, pregunta] : {std::pair<QString, bool>{"99001", false}, {"99000", true}}) {
        SCOPED_TRACE(numero.toStdString());
        dialogosPrueba().Limpiar();
        dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
        // Starting from true tells the outcomes apart: the silent refusal leaves the flag alone,
        // while answering No sets it to false.
        records::GraboEjemplarFichaNueva() = true;
        w->revNUM->setText(numero);
        w->cmdGrabar->click();
        EXPECT_EQ(dialogosPrueba().Titulos(), pregunta ? QStringList{"Grabar ejemplar en nueva ficha"} : QStringList{});
        EXPECT_EQ(records::GraboEjemplarFichaNueva(), !pregunta);
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_TRUE(w->cmdGrabar->isEnabled());
        EXPECT_TRUE(w->cmdRegresar->isEnabled());
    }
    // Limpiar() ran at the start of the last round, so the one box left is the question asked for
    // 99000.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const Caja &pregunta = dialogosPrueba().cajas.first();
    EXPECT_EQ(pregunta.botones, core::Botones::SiNo);
    EXPECT_EQ(pregunta.icono, core::Icono::Pregunta);
    EXPECT_TRUE(pregunta.texto.startsWith("Siguiendo con la secuencia de este proceso, este nuevo ejemplar\r\n"));
    EXPECT_TRUE(pregunta.texto.endsWith("\r\n\r\nDeseas grabar este ejemplar asociado a una ficha en blanco?"));
    // The fixture's two records are still the only ones, so declining created no blank record.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.fichas"), 2);
}

}  // namespace
}  // namespace q9::pruebas
