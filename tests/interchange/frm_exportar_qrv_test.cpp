// The QRV export window offscreen: opened from the menu, its controls and opening state,
// the save dialog and the school option, the material type taken by its id, a run with
// its log and final state, closing ignored mid-run, and a target that cannot be written.
#include "exportacion_prueba.h"

#include "support/ventana_modal.h"

#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "interchange/ui/frm_exportar_qrv.h"
#include "interchange/ui/instalacion.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace q9;
using q9::interchange::ui::frmExportarQRV;
using q9::pruebas::dialogosPrueba;

namespace {

// The literals are decoded as UTF-8, so the accented captions compare equal to the window's text;
// read as Latin-1, each accented letter would become two characters.
QString u(const char *s) { return QString::fromUtf8(s); }

// Holds one export window and drives it through its own widgets. The dialogs never wait for a
// user: file names come from the queue in dialogosPrueba().archivos, and each box shown is
// recorded in cajas for the test to check.
class VentanaExportarQRV : public q9::pruebas::ExportacionBD {
protected:
    std::unique_ptr<frmExportarQRV> w;

    // Creates the window by its registered name, as the menu does. It may be called again within a
    // test: reset() destroys the previous window and gives a fresh one. The window is left in `w`
    // rather than returned because ASSERT_TRUE needs a void function.
    void Abrir()
    {
        interchange::ui::InstalarIntercambio();
        w.reset(qobject_cast<frmExportarQRV *>(shell::ui::CargarVentanaActividad(u("frmExportarQRV"))));
        ASSERT_TRUE(w);
        // `w` owns the window. If closing also deleted it, the pointer would dangle: the checks
        // made after a close would read freed memory and reset() would delete it twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The window goes first, so it does not outlive what the base class takes down.
        w.reset();
        ExportacionBD::TearDown();
    }

    // Step 1 through the save dialog, then the library.
    void Preparar(const QString &archivo, qint32 biblioteca)
    {
        // The answer has to be queued before the click, because the click itself opens the dialog
        // that takes it.
        dialogosPrueba().archivos.enqueue(Ruta(archivo));
        w->cmdExaminar->click();
        // The library is found by its id, not its position. An id that is not in the list gives
        // -1, which leaves the combo with nothing selected.
        w->CbxBibliotecas->setCurrentIndex(w->CbxBibliotecas->findData(biblioteca));
    }

    static QStringList Entradas(const QComboBox *c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }

    // Gets the record numbers from an exported file, in file order: a line "###}22" followed by a
    // carriage return gives "22", since mid(4) drops the mark and trimmed() the line ending.
    static QStringList Numeros(const QString &ruta)
    {
        QStringList r;
        for (const QByteArray &linea : Leer(ruta).split('\n'))
            if (linea.startsWith("###}"))
                r << QString::fromLatin1(linea.mid(4).trimmed());
        return r;
    }
};

}  // namespace

// The menu entry "Exportación en formato QRV" shows the window modally.
TEST_F(VentanaExportarQRV, AbreDesdeElMenu)
{
    interchange::ui::InstalarIntercambio();
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    core::sesion().NivelUsuario = u("ADMINISTRADOR");
    // AbrirActividad(6) receives only the activity number, so the menu option it belongs to has to
    // be in the session beforehand.
    shell::sesionShell().OpcionMenuActual = 1;
    ASSERT_EQ(shell::VentanaActividad(1, 6), u("frmExportarQRV"));
    QString titulo;
    bool modal = false;
    // Opening the activity blocks while the modal window is up, so the checks run in the second
    // function. Title and modality are copied out there, and the click on cmdTerminar ends the
    // window and lets the call return.
    const bool abierta = pruebas::ConVentanaModal<frmExportarQRV>([] { shell::AbrirActividad(6); },
                                                                  [&](frmExportarQRV &v) {
                                                                      titulo = v.windowTitle();
                                                                      modal = v.isModal();
                                                                      v.cmdTerminar->click();
                                                                  });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(modal);
    EXPECT_EQ(titulo, u("Exportar fichas a formato QRV"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

TEST_F(VentanaExportarQRV, EstadoAlAbrir)
{
    Abrir();
    EXPECT_EQ(w->windowTitle(), u("Exportar fichas a formato QRV"));
    EXPECT_EQ(w->panel1->property("Caption").toString(),
              u("Indique los parámetros para realizar la exportación en formato QRV"));
    EXPECT_EQ(w->Frame1->title(), u("Paso 1. Indicar la ubicación del archivo destino:"));
    EXPECT_EQ(w->Frame2->title(), u("Paso 2. Seleccionar la biblioteca y el tipo de material de las fichas:"));
    EXPECT_EQ(w->Frame3->title(), u("Paso 3. Indicar las fichas a exportar:"));
    EXPECT_EQ(w->Label1->text(), u("Ruta:"));
    EXPECT_EQ(w->Label2->text(), u("Tipo de material:"));
    EXPECT_EQ(w->Label3->text(), u("Biblioteca:"));
    EXPECT_EQ(w->Label4->text(), u("Escuela:"));
    EXPECT_EQ(w->EtEjemplares->text(), u("Incluir ejemplares:"));
    EXPECT_EQ(w->lblTip->text(), u("Puede indicar una ficha o un grupo de fichas, en secuencia, separadas por comas o "
                                   "en rangos, como: 1,2,3-5,8"));
    EXPECT_EQ(w->lblMARCcode->text(), u("Código MARC de la institución:"));
    EXPECT_EQ(w->txtMARCCode->text(), u("MX-QUIRVA"));
    EXPECT_EQ(w->txtMARCCode->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(w->txtListaFichas->font().bold());
    EXPECT_EQ(w->txtListaFichas->alignment(), Qt::AlignCenter);
    EXPECT_EQ(w->cmdExaminar->text(), u("&Examinar"));
    EXPECT_EQ(w->cmdExportar->text(), u("E&xportar"));
    EXPECT_EQ(w->cmdTerminar->text(), u("&Regresar"));
    // The option buttons are kept by number, not by position: the single one present has key 2.
    ASSERT_EQ(w->OptFichas.keys(), QList<int>{2});
    EXPECT_EQ(w->OptFichas[2]->text(), u("Lista de fichas"));
    EXPECT_TRUE(w->OptFichas[2]->isChecked());
    // isHidden() is used because this window is never shown: isVisible() would be false for every
    // control, while isHidden() is true only for those hidden on purpose.
    EXPECT_TRUE(w->lstRangos->isHidden());
    EXPECT_TRUE(w->lblMensaje->isHidden());
    EXPECT_TRUE(w->PBAvance->isHidden());

    const QStringList bibliotecas = Entradas(w->CbxBibliotecas);
    EXPECT_EQ(bibliotecas.value(0), u("Seleccione una biblioteca"));
    // One entry more than the table has rows, for the prompt at index 0.
    EXPECT_EQ(bibliotecas.size(), 1 + Valor(u("SELECT count(*) FROM catalogos.bibliotecas")).toInt());
    EXPECT_TRUE(bibliotecas.contains(u("5 - Quinta")));
    EXPECT_EQ(Entradas(w->CbxEscuela).value(0), u("Cualquier tipo de escuela"));
    EXPECT_TRUE(Entradas(w->CbxEscuela).contains(u("51 - Medicina")));
    EXPECT_EQ(Entradas(w->CbxTipoMaterial).value(0), u("Cualquier tipo de material"));
    EXPECT_EQ(w->CbxTipoMaterial->count(), 1 + Valor(u("SELECT count(*) FROM catalogos.tiposmateriales")).toInt());
    for (const QComboBox *c : {w->CbxBibliotecas, w->CbxEscuela, w->CbxTipoMaterial}) {
        EXPECT_EQ(c->currentIndex(), 0);
        // isEnabled() is also false when a parent is disabled, so this holds whether the combo or
        // its frame is switched off.
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->TxtNombreArchivo->isEnabled());
}

// The save dialog opens steps 2 and 3 (cancelling keeps them closed); a school checks
// and locks "Incluir ejemplares".
TEST_F(VentanaExportarQRV, ExaminarYEscuela)
{
    Abrir();
    // An empty name stands for a cancelled dialog.
    dialogosPrueba().archivos.enqueue(QString());
    w->cmdExaminar->click();
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_TRUE(w->TxtNombreArchivo->text().isEmpty());

    // The name is given without an extension; the window is expected to add ".qrv" to it.
    dialogosPrueba().archivos.enqueue(Ruta(u("salida")));
    w->cmdExaminar->click();
    EXPECT_EQ(w->TxtNombreArchivo->text(), Ruta(u("salida.qrv")));
    for (QWidget *c : std::initializer_list<QWidget *>{w->Frame2, w->Frame3, w->CbxBibliotecas, w->CbxEscuela,
                                                       w->CbxTipoMaterial})
        EXPECT_TRUE(c->isEnabled()) << qPrintable(c->objectName());

    w->CbxEscuela->setCurrentIndex(w->CbxEscuela->findData(51));
    EXPECT_TRUE(w->ChkEjemplares->isChecked());
    EXPECT_FALSE(w->ChkEjemplares->isEnabled());
    EXPECT_FALSE(w->EtEjemplares->isEnabled());
    // Going back to the first entry, which means any school, has to undo both effects: the tick
    // and the lock.
    w->CbxEscuela->setCurrentIndex(0);
    EXPECT_FALSE(w->ChkEjemplares->isChecked());
    EXPECT_TRUE(w->ChkEjemplares->isEnabled());
    EXPECT_TRUE(w->EtEjemplares->isEnabled());
}

// The material type is the entry's id, not its place in the list.
TEST_F(VentanaExportarQRV, TipoDeMaterialPorSuId)
{
    // Ids 3, 7 and 12 sit at positions 1, 2 and 3 of the list, so id and position never agree.
    // Record 2 has type 2, which is the position of id 7: if the position were used, the case {7,
    // "2,22"} would export 2 instead of 22.
    Sql(u("DELETE FROM catalogos.tiposmateriales;"
          "INSERT INTO catalogos.tiposmateriales (idtipomaterial, nombre) VALUES (3, 'Tres'), (7, 'Siete'), "
          "(12, 'Doce');"
          "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES "
          "(321, 21, 3, 3, 'L'), (322, 22, 3, 7, 'L'), (323, 23, 3, 12, 'L'), (302, 2, 3, 2, 'L');"));
    struct Caso {
        qint32 tipo;
        const char *lista;
        QStringList numeros;
    };
    // With an empty list, the records of the type in the library are exported. With a list, both
    // conditions apply: 21-23 covers types 3, 7 and 12, and only 23 is of type 12.
    const Caso casos[] = {
        {7, "", {u("22")}},
        {3, "", {u("21")}},
        {12, "21-23", {u("23")}},
        {7, "2,22", {u("22")}},
    };
    for (const Caso &c : casos) {
        // Each case needs a new window, because a finished export leaves cmdExportar disabled.
        Abrir();
        ASSERT_EQ(Entradas(w->CbxTipoMaterial), (QStringList{u("Cualquier tipo de material"), u("3 - Tres"),
                                                             u("7 - Siete"), u("12 - Doce")}));
        Preparar(u("tipos.qrv"), 3);
        w->CbxTipoMaterial->setCurrentIndex(w->CbxTipoMaterial->findData(c.tipo));
        w->txtListaFichas->setText(u(c.lista));
        dialogosPrueba().Limpiar();
        w->cmdExportar->click();
        EXPECT_EQ(Numeros(Ruta(u("tipos.qrv"))), c.numeros) << c.tipo << " " << c.lista;
        EXPECT_TRUE(w->txtLog->toPlainText().contains(u("TipoMat----> ") + w->CbxTipoMaterial->currentText()));
    }
}

// A whole run from the window: no library first, then the export with its log and the
// window left done.
TEST_F(VentanaExportarQRV, ExportaYQuedaTerminada)
{
    Abrir();
    w->cmdExportar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("Debe seleccionar una biblioteca de la lista")});
    EXPECT_EQ(w->cmdTerminar->text(), u("&Regresar"));

    Preparar(u("todo.qrv"), 5);
    // The numbers are out of order and 8 does not exist in the library: the file must keep the
    // order typed, 2 and then 1, and the missing one must only be logged.
    w->txtListaFichas->setText(u("2,1,8"));
    dialogosPrueba().Limpiar();
    w->cmdExportar->click();
    EXPECT_EQ(Numeros(Ruta(u("todo.qrv"))), (QStringList{u("2"), u("1")}));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Resultado de la exportación a formato QRV"));
    const QString log = w->txtLog->toPlainText();
    EXPECT_TRUE(log.startsWith(QString(42, QLatin1Char('*')) + u("\nExportando fichas del acervo de \n\tBiblioteca-> 5 "
                                                                  "- Quinta\n\tTipoMat----> Cualquier tipo de material"
                                                                  "\n+Procesando la ficha '2' de la Bib '5'\n")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(u("--- La ficha '8' no fue localizada para la bib. '5', por lo que no se exportó!!!")));
    // After a successful run the window accepts input again, but a second export is not offered.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    EXPECT_EQ(w->cmdTerminar->text(), u("&Terminar"));
    EXPECT_TRUE(w->lblMensaje->isHidden());
    EXPECT_TRUE(w->PBAvance->isHidden());
    EXPECT_EQ(w->lblMensaje->text(), u("Generando archivo..."));

    // Nothing found: the caption changes and the window stays ready.
    Abrir();
    Preparar(u("nada.qrv"), 3);
    // Library 3 has no records of type 15, so the run ends with nothing to write and must not
    // leave a file behind.
    w->CbxTipoMaterial->setCurrentIndex(w->CbxTipoMaterial->findData(15));
    dialogosPrueba().Limpiar();
    w->cmdExportar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("No se encontraron fichas con los parametros seleccionados")});
    EXPECT_EQ(w->cmdTerminar->text(), u("&Terminar"));
    EXPECT_TRUE(w->cmdExportar->isEnabled());
    EXPECT_FALSE(QFile::exists(Ruta(u("nada.qrv"))));
}

// Closing is ignored while the run is busy; after it the window closes.
TEST_F(VentanaExportarQRV, CierreIgnoradoDuranteLaCorrida)
{
    Abrir();
    // The window has to be really shown here, because the test reads isVisible() after trying to
    // close it.
    w->show();
    w->CbxBibliotecas->setEnabled(true);
    // The library is chosen without going through the save dialog, so the file name stays empty
    // and the run gets as far as the box that asks for it.
    w->CbxBibliotecas->setCurrentIndex(w->CbxBibliotecas->findData(5));
    w->txtListaFichas->setText(u("1"));
    bool visibleTrasCerrar = false, deshabilitada = false;
    // With no file name the run stops once busy, with a box: the close is tried there.
    dialogosPrueba().alMostrar = [&](const pruebas::Caja &) {
        deshabilitada = !w->isEnabled();
        w->close();
        visibleTrasCerrar = w->isVisible();
    };
    w->cmdExportar->click();
    dialogosPrueba().alMostrar = nullptr;
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("Es necesario seleccionar un archivo.")});
    EXPECT_TRUE(deshabilitada);
    EXPECT_TRUE(visibleTrasCerrar);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    EXPECT_EQ(w->cmdTerminar->text(), u("&Terminar"));
    w->cmdTerminar->click();
    EXPECT_FALSE(w->isVisible());
}

// A target that cannot be written: the box, the window usable and able to export again.
TEST_F(VentanaExportarQRV, DestinoQueNoSePuedeEscribir)
{
    Abrir();
    Preparar(u("carpeta.qrv"), 5);
    // A folder with the target's name makes opening it for writing fail whatever the user's
    // permissions are.
    ASSERT_TRUE(QDir().mkpath(Ruta(u("carpeta.qrv"))));
    w->txtListaFichas->setText(u("1"));
    dialogosPrueba().Limpiar();
    w->cmdExportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("No se pudo escribir el archivo '")));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->PBAvance->isHidden());
    // Unlike a finished run, a failed write leaves the export button enabled, so the same window
    // can try another target with the list already typed.
    EXPECT_TRUE(w->cmdExportar->isEnabled());

    dialogosPrueba().archivos.enqueue(Ruta(u("otro.qrv")));
    w->cmdExaminar->click();
    dialogosPrueba().Limpiar();
    w->cmdExportar->click();
    EXPECT_EQ(Numeros(Ruta(u("otro.qrv"))), QStringList{u("1")});
}
