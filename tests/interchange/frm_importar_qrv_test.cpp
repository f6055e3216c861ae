// The QRV import window, offscreen: as the menu opens it, loading a file, its checks in
// order, a run with its final question, the unexpected-error box and the saved options.
#include "importacion_qrv_prueba.h"

#include "core/archivos.h"
#include "core/ui/controles_tema.h"
#include "interchange/ui/frm_importar_qrv.h"
#include "interchange/ui/instalacion.h"
#include "shell/ui/registro_actividades.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace q9;
using q9::interchange::ui::FrmImportarQRV;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::FichaQRV;

namespace {

// The same text is expected for every case in ArchivoQueNoEsQRV, so an empty file and a file of
// another format are refused alike.
const QString NoValido =
    QStringLiteral("El archivo seleccionado no contiene información ó es un archivo no válido");

// Drives the window through its own widgets. Files and answers to message boxes come from the
// shared dialogosPrueba() queues, and the boxes raised are recorded there for the tests to read
// back. Each test then compares what the window shows with what the database fixture finds stored.
class VentanaImportacionQRV : public pruebas::ImportacionQRVBD {
protected:
    void SetUp() override
    {
        pruebas::ImportacionQRVBD::SetUp();
        // A skip or a fatal failure only returns from the SetUp where it happens, so the base's
        // outcome has to be tested here. Otherwise the installation below would run on a fixture
        // that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        interchange::ui::InstalarIntercambio();
    }

    // The window is asked for by its activity name and then owned by the caller, who destroys it
    // at the end of its scope. A null widget or one of another class makes the cast give null;
    // that is recorded as a failure and an empty pointer comes back, which is why each test
    // asserts on the result before using it.
    std::unique_ptr<FrmImportarQRV> Abrir()
    {
        QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("FrmImportarQRV"));
        auto *f = qobject_cast<FrmImportarQRV *>(w);
        EXPECT_NE(f, nullptr);
        return std::unique_ptr<FrmImportarQRV>(f);
    }
    // Chooses a file holding `datos` through "&Examinar".
    void Elegir(FrmImportarQRV &w, const QByteArray &datos)
    {
        // The path is queued before the click because click() runs the handler at once, and the
        // file dialog takes its answer from this queue.
        dialogosPrueba().archivos.enqueue(Archivo(QStringLiteral("elegido.qrv"), datos));
        w.BtnSelArchivo->click();
    }
    // Selects by the id stored with the item, not by its row. An id that is not in the list gives
    // -1, which leaves the combo with no selection. Being static, it can be called from the
    // lambdas without captures in the table of checks.
    static void Elige(QComboBox *combo, int id) { combo->setCurrentIndex(combo->findData(id)); }
};

TEST_F(VentanaImportacionQRV, AbreComoLaAbreElMenu)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QUIRVA9 - Importación con QRV"));
    // The caption is read as a Qt property by name; a property that does not exist would give an
    // empty string and fail the comparison.
    EXPECT_EQ(w->panel1->property("Caption").toString(),
              QStringLiteral("QRV - para intercambio de registros entre versiones de QUIRVA"));
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("Paso 1. Indique la ubicación del archivo de exportación QRV:"));
    EXPECT_EQ(w->Frame2->title(), QStringLiteral("Paso 2. Seleccione las opciones de importación:"));
    EXPECT_EQ(w->BtnSelArchivo->text(), QStringLiteral("&Examinar"));
    EXPECT_EQ(w->BtnImportar->text(), QStringLiteral("&Importar fichas"));
    EXPECT_EQ(w->BtnTerminar->text(), QStringLiteral("&Regresar"));
    // Row 0 of each list is a prompt and stands for "nothing chosen"; other tests go back to it to
    // undo a choice.
    EXPECT_EQ(w->cboBibliotecas->itemText(0), QStringLiteral("  < Seleccione la biblioteca destino >"));
    // Looks up the row through the id, so the test does not depend on the order of the list. A
    // missing id would give row -1 and an empty text.
    EXPECT_EQ(w->cboBibliotecas->itemText(w->cboBibliotecas->findData(5)), QStringLiteral("5 - Quinta"));
    EXPECT_EQ(w->cboColeccion->itemText(0), QStringLiteral("  < Seleccione la colección para los ejemplares >"));
    EXPECT_EQ(w->cboEscuelas->itemText(0), QStringLiteral("  < Seleccione la escuela para los ejemplares >"));
    for (QComboBox *c : {w->cboBibliotecas, w->cboColeccion, w->cboEscuelas})
        EXPECT_EQ(c->currentIndex(), 0) << qPrintable(c->objectName());
    // Only the file step works at first.
    for (QWidget *apagado : std::initializer_list<QWidget *>{w->TxtNombreArchivo, w->BtnImportar, w->Frame2,
                                                             w->cboBibliotecas, w->chkEjemplares, w->checkRangoFichas,
                                                             w->frameRangoFichas, w->cboColeccion, w->cboEscuelas,
                                                             w->chkRespetarFechaOriginal, w->OptFinal,
                                                             w->OptConservar, w->ChkSoloRecientes})
        EXPECT_FALSE(apagado->isEnabled()) << qPrintable(apagado->objectName());
    EXPECT_TRUE(w->BtnSelArchivo->isEnabled());
    // isHidden() is used because the window is never shown in this test: isVisible() would be
    // false for every child, while isHidden() is true just for those hidden on their own account.
    for (QWidget *oculto : std::initializer_list<QWidget *>{w->lblVersiones, w->chkEjemplares2, w->PBAvance,
                                                            w->LblMensaje})
        EXPECT_TRUE(oculto->isHidden()) << qPrintable(oculto->objectName());
    // Hidden but ticked: its state counts even though the user cannot see it.
    EXPECT_TRUE(w->chkEjemplares2->isChecked());
    // This one is kept out of sight by position, with its left edge at or beyond the window's
    // width.
    EXPECT_GE(w->Picture1->x(), w->width());
    EXPECT_TRUE(w->OptFinal->isChecked());
    EXPECT_FALSE(w->OptConservar->isChecked());
}

TEST_F(VentanaImportacionQRV, CargaElArchivoYDiceSiTraeIndicadores)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    Elegir(*w, pruebas::ArchivoQRV(pruebas::FichasQRV(3)));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(" | "));
    EXPECT_EQ(w->Cuantas(), 3);
    EXPECT_TRUE(w->esVersionQ9);
    EXPECT_TRUE(w->lblVersiones->isHidden());
    EXPECT_EQ(w->LblCuantas->text(), QStringLiteral("Este archivo QRV contiene 3 ficha(s) para importar..."));
    EXPECT_TRUE(w->LblMensaje->isHidden());
    // Loading alone enables the import button, before this test has chosen a library. The button
    // is disabled later, when the list goes back to its prompt.
    for (QWidget *encendido : std::initializer_list<QWidget *>{w->BtnImportar, w->Frame2, w->cboBibliotecas,
                                                               w->chkEjemplares, w->checkRangoFichas})
        EXPECT_TRUE(encendido->isEnabled()) << qPrintable(encendido->objectName());
    // The import button follows the library list; the range and copies boxes their controls.
    Elige(w->cboBibliotecas, 5);
    EXPECT_TRUE(w->BtnImportar->isEnabled());
    w->cboBibliotecas->setCurrentIndex(0);
    EXPECT_FALSE(w->BtnImportar->isEnabled());
    // Ticking the box fills in the widest range, from 1 to the number of records loaded, here 1 to
    // 3.
    w->checkRangoFichas->setChecked(true);
    EXPECT_TRUE(w->frameRangoFichas->isEnabled());
    EXPECT_EQ(w->txtFichaInicial->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtFichaFinal->text(), QStringLiteral("3"));
    // Unticking disables the range fields but keeps their text, so the values are still there if
    // the box is ticked again.
    w->checkRangoFichas->setChecked(false);
    EXPECT_FALSE(w->txtFichaFinal->isEnabled());
    EXPECT_EQ(w->txtFichaFinal->text(), QStringLiteral("3"));
    w->chkEjemplares->setChecked(true);
    for (QWidget *c : std::initializer_list<QWidget *>{w->lblColeccion, w->cboColeccion, w->lblEscuela,
                                                       w->cboEscuelas, w->chkRespetarFechaOriginal})
        EXPECT_TRUE(c->isEnabled()) << qPrintable(c->objectName());

    // A file without the version line carries no indicators.
    QByteArray viejo = pruebas::ArchivoQRV(pruebas::FichasQRV(2));
    // Removing this line is the only change to a valid file, so the difference in the result comes
    // from it alone. The text must match what ArchivoQRV writes; otherwise nothing is replaced and
    // the checks on the version below fail.
    viejo.replace("VVV}9.0 [{11}]\r\n", "");
    // The same window takes the second file, so the state of the first must be replaced: the count
    // goes from 3 to 2, esVersionQ9 from true to false, and the versions label appears.
    Elegir(*w, viejo);
    EXPECT_EQ(w->Cuantas(), 2);
    EXPECT_FALSE(w->esVersionQ9);
    EXPECT_FALSE(w->lblVersiones->isHidden());
}

TEST_F(VentanaImportacionQRV, ArchivoQueNoEsQRV)
{
    // The ISO 2709 literal is split because a hexadecimal escape takes in all the hex digits after
    // it: "\x1e10" would be read as one escape. The UTF-16 case gives its length, 2 bytes of mark
    // and 6 characters of 2 bytes, 14 in all, because without it the array would end at the first
    // zero byte.
    const QList<QPair<const char *, QByteArray>> casos{
        {"vacío", QByteArray()},
        {"PDF", QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n")},
        {"ISO 2709", QByteArray("00062nam a2200037 a 4500245001500000\x1e"
                                "10\x1f"
                                "aTitulo\x1e\x1d")},
        {"UTF-16", QByteArray("\xff\xfeV\0V\0V\0}\0{\0}\0", 14)},
    };
    // One window serves all the cases, so each refusal must also leave it able to take the next
    // file.
    auto w = Abrir();
    ASSERT_TRUE(w);
    for (const auto &[nombre, datos] : casos) {
        SCOPED_TRACE(nombre);
        // Forgets the box of the previous case, so that the count of 1 below belongs to this file.
        dialogosPrueba().Limpiar();
        Elegir(*w, datos);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, NoValido);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error"));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
        // A refused file leaves no name behind, no way to import and no busy state.
        EXPECT_TRUE(w->TxtNombreArchivo->text().isEmpty());
        EXPECT_FALSE(w->BtnImportar->isEnabled());
        EXPECT_FALSE(w->Ocupada());
    }
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), 0);
}

// The click's checks, in their order; each refusal ends it with nothing stored.
TEST_F(VentanaImportacionQRV, VerificacionesAntesDeImportar)
{
    // One way to make the click fail: `preparar` spoils a single thing in a window otherwise ready
    // to import, and `foco` is the object name of the control that must hold the focus afterwards.
    struct Caso {
        const char *nombre;
        std::function<void(FrmImportarQRV &)> preparar;
        QString texto;
        QString titulo;
        QString foco;
    };
    const QString range = QStringLiteral("Error en rango de fichas");
    // Builds the step that types a range. The texts are captured by value because the lambda is
    // run later, when the temporaries bound to `a` and `b` are gone.
    const auto conRango = [](const QString &a, const QString &b) {
        return [a, b](FrmImportarQRV &w) {
            w.checkRangoFichas->setChecked(true);
            w.txtFichaInicial->setText(a);
            w.txtFichaFinal->setText(b);
        };
    };
    // Each case satisfies the checks that come before its own. With 3 records loaded, "inicial
    // mayor" (3 to 2) and "final mayor" (1 to 4) break the two halves of one rule and get the same
    // message, while a start of 0 is refused like text that is no number.
    const QList<Caso> casos{
        {"biblioteca", [](FrmImportarQRV &w) { w.cboBibliotecas->setCurrentIndex(0); },
         QStringLiteral("El dato de la biblioteca a la cual se relacionará la fichas y sus respectivos ejemplares, es "
                        "un dato indispensable.\r\nPor favor seleccione una biblioteca de la lista y continue."),
         QStringLiteral("Seleccione una biblioteca"), QStringLiteral("cboBibliotecas")},
        {"colección", [](FrmImportarQRV &w) { w.chkEjemplares->setChecked(true); },
         QStringLiteral("El dato de la colección a la cual se relacionarán los ejemplares, es un dato "
                        "indispensable.\r\nPor favor seleccione una colección de la lista y continue."),
         QStringLiteral("Seleccione una colección"), QStringLiteral("cboColeccion")},
        {"escuela",
         [](FrmImportarQRV &w) {
             w.chkEjemplares->setChecked(true);
             // A valid collection gets the click past the previous check and on to the one for the
             // school.
             Elige(w.cboColeccion, 7);
         },
         QStringLiteral("El dato de la Escuela a la cual se relacionarán los ejemplares, es un dato "
                        "indispensable.\r\nPor favor seleccione una escuela de la lista y continue."),
         QStringLiteral("Seleccione una Escuela"), QStringLiteral("cboEscuelas")},
        {"inicial x", conRango(QStringLiteral("x"), QStringLiteral("3")),
         QStringLiteral("Valor incorrecto en el número de registro inicial"), range, QStringLiteral("txtFichaInicial")},
        {"inicial 0", conRango(QStringLiteral("0"), QStringLiteral("3")),
         QStringLiteral("Valor incorrecto en el número de registro inicial"), range, QStringLiteral("txtFichaInicial")},
        {"final vacío", conRango(QStringLiteral("1"), QString()),
         QStringLiteral("Valor incorrecto en el número de registro final"), range, QStringLiteral("txtFichaFinal")},
        {"inicial mayor", conRango(QStringLiteral("3"), QStringLiteral("2")),
         QStringLiteral("El valor del registro final no puede ser menor al registro inicial\r\nó mayor que el total "
                        "de fichas incluidas en el archivo QRV\r\npor favor indique un nuevo valor..."),
         range, QStringLiteral("txtFichaFinal")},
        {"final mayor", conRango(QStringLiteral("1"), QStringLiteral("4")),
         QStringLiteral("El valor del registro final no puede ser menor al registro inicial\r\nó mayor que el total "
                        "de fichas incluidas en el archivo QRV\r\npor favor indique un nuevo valor..."),
         range, QStringLiteral("txtFichaFinal")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new window for each case, so that boxes ticked or ranges typed by one do not reach the
        // next.
        auto w = Abrir();
        ASSERT_TRUE(w);
        w->show();
        Elegir(*w, pruebas::ArchivoQRV(pruebas::FichasQRV(3)));
        Elige(w->cboBibliotecas, 5);
        c.preparar(*w);
        // Drops anything recorded while loading and preparing, so the boxes counted below come
        // from the click alone.
        dialogosPrueba().Limpiar();
        const bool conEjemplares = w->chkEjemplares->isChecked();
        // The handler is called directly because click() does nothing on a disabled button, and
        // the button is disabled once the library list is back on its prompt.
        w->BtnImportar_Click();
        // Without copies, the question about importing records only comes first.
        const int primera = conEjemplares ? 0 : 1;
        // With copies ticked the refusal is the only box: "colección" expects 1. Without them the
        // question comes before it: "final mayor" expects 2, and so does "biblioteca", since the
        // question precedes even the library check.
        ASSERT_EQ(dialogosPrueba().cajas.size(), primera + 1) << qPrintable(dialogosPrueba().Textos().join(" | "));
        if (!conEjemplares) {
            EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                      QStringLiteral("La importación solo se realizará únicamente de las fichas\r\nsin sus "
                                     "ejemplares.\r\n\r\n")
                          + QString(25, u' ') + QStringLiteral("¿ Deseas continuar ?"));
        }
        EXPECT_EQ(dialogosPrueba().cajas[primera].texto, c.texto);
        EXPECT_EQ(dialogosPrueba().cajas[primera].titulo, c.titulo);
        // focusWidget() gives the child that holds the focus within this window, whether or not
        // the window is the active one. With none, the empty name makes the comparison fail
        // instead of crashing the test.
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), c.foco);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), 0);
    }

    // "No" to the question ends the click; no file is the last check.
    auto w = Abrir();
    ASSERT_TRUE(w);
    Elegir(*w, pruebas::ArchivoQRV(pruebas::FichasQRV(3)));
    Elige(w->cboBibliotecas, 5);
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->BtnImportar_Click();
    EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
    // The library is still chosen and neither copies nor range are ticked, so the emptied file
    // name is the only thing left to refuse.
    w->TxtNombreArchivo->clear();
    dialogosPrueba().Limpiar();
    w->BtnImportar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, QStringLiteral("Falta seleccionar un archivo válido"));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, QStringLiteral("Falta un archivo"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), 0);
}

// A range of the file, the final question answered Yes (the window stays, ready for
// another run), then the whole file answered No (the window closes). Closing mid-run is
// ignored.
TEST_F(VentanaImportacionQRV, ImportaYPreguntaSiHayOtra)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    w->show();
    // Counts the times the dialog ends: it must stay at 0 after the first run and reach 1 after
    // the second.
    QSignalSpy terminada(w.get(), &QDialog::finished);
    Elegir(*w, pruebas::ArchivoQRV(pruebas::FichasQRV(10)));
    Elige(w->cboBibliotecas, 5);
    w->checkRangoFichas->setChecked(true);
    w->txtFichaInicial->setText(QStringLiteral("2"));
    w->txtFichaFinal->setText(QStringLiteral("5"));
    bool visto = false;
    // This runs inside the click() below, at the first movement of the progress bar, which is the
    // way to look at the window in mid-run. `visto` limits it to that first movement and later
    // proves that it happened at all.
    QObject::connect(w->PBAvance, &QProgressBar::valueChanged, w.get(), [&] {
        if (visto)
            return;
        visto = true;
        EXPECT_FALSE(w->isEnabled());
        EXPECT_FALSE(w->PBAvance->isHidden());
        // Both ways out are tried while the import is working. Neither may end the dialog, which
        // the count of 0 after the run confirms.
        w->close();
        w->BtnTerminar->click();
    });
    dialogosPrueba().Limpiar();
    // The first Yes accepts importing without copies, the second asks for another import. They
    // must be queued in the order in which the boxes appear.
    dialogosPrueba().respuestas << core::Respuesta::Si << core::Respuesta::Si;
    w->BtnImportar->click();
    EXPECT_TRUE(visto);
    // The question about copies has no title, hence the empty string in first place.
    EXPECT_EQ(dialogosPrueba().Titulos(), (QStringList{QString(), QStringLiteral("Importación terminada")}));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto,
              QStringLiteral("Proceso de importación realizado con éxito,\r\nse importaron '4' fichas.\r\n¿Deseas "
                             "realizar otra importación?"));
    EXPECT_EQ(dialogosPrueba().cajas[1].icono, core::Icono::Informacion);
    EXPECT_EQ(dialogosPrueba().cajas[1].botones, core::Botones::SiNo);
    // The range includes both ends: 2 to 5 gives 5 - 2 + 1 = 4 records, the number quoted in the
    // message. This Titulos() is the fixture's, with the titles of the stored records, not those
    // of the boxes.
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 2|Obra 3|Obra 4|Obra 5"));
    EXPECT_EQ(terminada.count(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->BtnImportar->isEnabled());
    EXPECT_TRUE(w->BtnSelArchivo->isEnabled());
    EXPECT_TRUE(w->PBAvance->isHidden());
    EXPECT_TRUE(w->LblMensaje->isHidden());
    EXPECT_EQ(w->focusWidget(), w->txtFichaInicial);
    // The log of the run, under the user's data folder.
    EXPECT_EQ(QDir(core::CarpetaDatosUsuario() + QStringLiteral("/Logs")).entryList(QDir::Files).size(), 1);

    // Without the range the second run takes all 10 records, whatever the fields still say.
    w->checkRangoFichas->setChecked(false);
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas << core::Respuesta::Si << core::Respuesta::No;
    w->BtnImportar->click();
    // The 4 records of the first run plus all 10 of the file. Records 2 to 5 are stored a second
    // time: importing again does not skip what is already there.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas")), 14);
    EXPECT_EQ(terminada.count(), 1);
    // Two runs, two reindexings: the number of records imported does not matter.
    EXPECT_EQ(reindexados, 2);
}

TEST_F(VentanaImportacionQRV, ErrorInesperadoDejaLaVentanaUsable)
{
    QList<FichaQRV> fichas = pruebas::FichasQRV(3);
    // Spoils the number of the second record only, so the failure comes with one good record
    // before it and another after it.
    fichas[1].numeroTexto = QStringLiteral("abc");
    auto w = Abrir();
    ASSERT_TRUE(w);
    w->show();
    // The file still loads: the bad number is not noticed until the import reaches that record.
    Elegir(*w, pruebas::ArchivoQRV(fichas));
    Elige(w->cboBibliotecas, 5);
    dialogosPrueba().Limpiar();
    w->BtnImportar->click();
    // The first box is the usual question about copies, the second the error.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2) << qPrintable(dialogosPrueba().Textos().join(" | "));
    // Only the start of the text is compared; what follows these lines is left open.
    EXPECT_TRUE(dialogosPrueba().cajas[1].texto.startsWith(
        QStringLiteral("Error 13\r\nEn procedimiento BtnImportarQRV_Click, línea 9\r\n")));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, QStringLiteral("Importación QRV"));
    // The record imported before the failure stays stored, and the third is never reached, so an
    // error in mid-run leaves a partial import.
    EXPECT_EQ(Titulos(), QStringLiteral("Obra 1"));
    EXPECT_TRUE(w->isVisible());
    // The controls blocked for the run must be released on the error path too, or the window could
    // not be used again.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->BtnImportar->isEnabled());
    EXPECT_TRUE(w->BtnSelArchivo->isEnabled());
    EXPECT_TRUE(w->PBAvance->isHidden());
    EXPECT_FALSE(w->Ocupada());
}

// The three kept options come back from the options file and are written on closing; a
// file that is not one of ours gives the defaults and the window opens.
TEST_F(VentanaImportacionQRV, OpcionesGuardadasAlCerrar)
{
    const QString ruta = interchange::RutaOpcionesQRV();
    QString error;
    // Written before the window is opened, because the options are read at that moment. The three
    // fields are, in order, OptFinal, OptConservar and ChkSoloRecientes.
    ASSERT_TRUE(core::EscribirArchivoPrivado(ruta, "#FALSE#,#TRUE#,1\r\n", error)) << qPrintable(error);
    {
        auto w = Abrir();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->OptFinal->isChecked());
        EXPECT_TRUE(w->OptConservar->isChecked());
        EXPECT_TRUE(w->ChkSoloRecientes->isChecked());
        // Checking one radio button clears the other, so OptConservar is written as #FALSE# below
        // without being touched here.
        w->OptFinal->setChecked(true);
        w->ChkSoloRecientes->setChecked(false);
        w->BtnTerminar->click();
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each option has changed from the file written at the start, so this content can only come
    // from the save on closing.
    EXPECT_EQ(f.readAll(), QByteArray("#TRUE#,#FALSE#,0\r\n"));
    f.close();

    // The length is given because the data begins with zero bytes: 2 of them and the 6 letters
    // make 8.
    ASSERT_TRUE(core::EscribirArchivoPrivado(ruta, QByteArray("\0\0basura", 8), error));
    auto w = Abrir();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->OptFinal->isChecked());
    EXPECT_FALSE(w->OptConservar->isChecked());
    // A settings folder that cannot be written does not keep the window open.
    const QString carpeta = QFileInfo(ruta).absolutePath();
    // The folder is replaced by a plain file of the same name. Nothing can be created beneath a
    // file, so saving fails whatever the permissions of the user running the test.
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    ASSERT_TRUE(core::EscribirArchivoPrivado(carpeta, "no es carpeta", error)) << qPrintable(error);
    QSignalSpy terminada(w.get(), &QDialog::finished);
    w->BtnTerminar->click();
    EXPECT_EQ(terminada.count(), 1);
    // No box has been raised since the test began: both the unreadable options and the failed save
    // pass in silence.
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

}  // namespace
