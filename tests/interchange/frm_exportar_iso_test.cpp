// The ISO 2709 export window offscreen: its opening state, the typed target's check and
// completion, the three steps, the id file, and a run with its summary.
#include "exportacion_prueba.h"

#include "support/ventana_modal.h"

#include "core/archivos.h"
#include "core/ui/controles_tema.h"
#include "interchange/seleccion_exportar.h"
#include "interchange/ui/frm_exportar_iso.h"
#include "interchange/ui/instalacion.h"
#include "shell/ui/registro_actividades.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>

using namespace q9;
using q9::interchange::ui::FrmExportarISO;
using q9::pruebas::dialogosPrueba;

namespace {

// The tests compare accented Spanish text, so each literal is decoded as UTF-8 and not by the
// character set of the machine.
QString u(const char *s) { return QString::fromUtf8(s); }

// Holds the window under test and works its widgets from code. Abrir comes first in a test that
// uses the helpers below, because w is null until then.
class VentanaExportar : public q9::pruebas::ExportacionBD {
protected:
    std::unique_ptr<FrmExportarISO> w;

    // May be called again in the same test: the new window is built before reset deletes the old
    // one, so both exist for a moment.
    void Abrir()
    {
        interchange::ui::InstalarIntercambio();
        w.reset(qobject_cast<FrmExportarISO *>(shell::ui::CargarVentanaActividad(u("FrmExportarISO"))));
        ASSERT_TRUE(w);
        // w owns the window. With delete-on-close left set, a close would destroy it and w would
        // then delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still in place.
        w.reset();
        ExportacionBD::TearDown();
    }

    // Setting the text from code does not move the focus, so the focus-out that leaving the field
    // by Tab would cause is sent by hand. sendEvent is synchronous: the check of the name, its
    // completion and any error box are done when this returns.
    void Escribir(const QString &nombre)
    {
        w->txtNombreArchivo->setText(nombre);
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w->txtNombreArchivo, &e);
    }

    // Picks the library by the id stored in the item, not by its place in the list; entry 0 is the
    // prompt. This works from code even while step 2 is disabled, which some tests rely on. An id
    // that is not listed gives -1 and leaves nothing selected.
    void Biblioteca(qint32 id)
    {
        w->CbxBibliotecas->setCurrentIndex(w->CbxBibliotecas->findData(id));
    }

    QStringList Entradas(const QComboBox *c) const
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
};

}  // namespace

TEST_F(VentanaExportar, EstadoAlAbrir)
{
    // Values other than the opening ones, so that the last two checks of this first opening prove
    // the window resets them: the bitmap to a single zero byte and the delimiter to 1F.
    interchange::sesionInterchange().MapaBitsFichas = QByteArray("\x05\x07", 2);
    interchange::sesionInterchange().DelimitadorSubcampoISO = u("$");
    Abrir();
    EXPECT_EQ(w->windowTitle().trimmed(), u("Exportar fichas a formato ISO 2709"));
    EXPECT_TRUE(w->windowTitle().endsWith(u(" ")));
    EXPECT_EQ(w->panel1->property("Caption").toString(),
              u("Indique los parámetros para realizar la exportación en formato ISO-2709"));
    EXPECT_EQ(w->Frame1->title(), u("Paso 1. Indicar la ubicación del archivo destino:"));
    EXPECT_EQ(w->Frame2->title(), u("Paso 2. Seleccionar el acervo de la biblioteca y opciones de filtrado:"));
    EXPECT_EQ(w->Frame3->title(), u("Paso 3. Indicar el rango o lista de fichas a exportar:"));
    EXPECT_EQ(w->cmdExaminar->text(), u("... &Examinar"));
    EXPECT_EQ(w->cmdExportar->text(), u("E&xportar"));
    EXPECT_EQ(w->cmdTerminar->text(), u("&Regresar"));
    EXPECT_EQ(w->txtListaFichas->text(), u("1,2,3-5,8"));
    EXPECT_EQ(w->txtMARCCode->text(), u("MX-QUIRVA"));
    EXPECT_EQ(w->lblAyudaLista->text(), u("Puede indicar una ficha o un grupo de fichas, separadas por comas o en "
                                          "rangos, como: 1,2,3-5,8"));
    EXPECT_EQ(Entradas(w->cboCharIND), (QStringList{u("# (padding)"), u("espacio"), u("_ (guion bajo)")}));
    EXPECT_EQ(w->cboCharIND->currentIndex(), 0);
    const QStringList bibliotecas = Entradas(w->CbxBibliotecas);
    EXPECT_EQ(bibliotecas.value(0), u("Seleccione una biblioteca"));
    EXPECT_EQ(bibliotecas.size(), 1 + Valor(u("SELECT count(*) FROM catalogos.bibliotecas")).toInt());
    EXPECT_EQ(Entradas(w->cboColeccion).value(0), u("  < Cualquier colección para los ejemplares >"));
    EXPECT_EQ(Entradas(w->cboEscuelas).value(0), u("  < Cualquier escuela para los ejemplares >"));
    EXPECT_EQ(w->cboEscuelas->count(), 1 + Valor(u("SELECT count(*) FROM catalogos.escuelas")).toInt());
    EXPECT_EQ(w->cboTipoMAT->itemText(0), u("< Cualquier tipo de material >"));
    // -1 is the item data that stands for no particular material type; the real types follow from
    // entry 1.
    EXPECT_EQ(w->cboTipoMAT->itemData(0).toInt(), -1);
    EXPECT_TRUE(w->cboTipoMAT->itemText(1).startsWith(u("001 - "))) << qPrintable(w->cboTipoMAT->itemText(1));
    EXPECT_EQ(w->OptFichas[3]->text(), u("Todas las fichas disponibles del acervo especificado"));
    EXPECT_EQ(w->OptFichas[2]->text(), u("Lista de fichas"));
    EXPECT_EQ(w->OptFichas[4]->text(), u("Fichas marcadas"));
    EXPECT_EQ(w->OptFichas[5]->text(), u("IDfichas obtenidas via archivo externo"));
    EXPECT_TRUE(w->OptFichas[3]->isChecked());
    // Frame3 is disabled at this point, so isEnabled would be false whatever the option's own
    // state. isEnabledTo leaves the frame's state out and tells whether the option itself is off.
    EXPECT_FALSE(w->OptFichas[4]->isEnabledTo(w->Frame3));
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->CbxBibliotecas->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->cboColeccion->isEnabled());
    EXPECT_FALSE(w->cboEscuelas->isEnabled());
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    EXPECT_TRUE(w->txtLog->toPlainText().isEmpty());
    EXPECT_EQ(interchange::sesionInterchange().MapaBitsFichas, QByteArray(1, '\0'));
    EXPECT_EQ(interchange::sesionInterchange().DelimitadorSubcampoISO, u("\x1f"));

    // With records marked the marked mode is offered.
    search::marcarFichas(501, 5, 1);
    // A fresh window is needed here, as the first one was opened before the record was marked.
    Abrir();
    EXPECT_TRUE(w->OptFichas[4]->isEnabledTo(w->Frame3));
}

// A typed target: a bare name goes into the user's data folder, ".mrc" is kept (as
// "Examinar" keeps it), another three-letter extension becomes ".iso", a name without
// extension gains ".ISO"; an existing file is never touched.
TEST_F(VentanaExportar, NombreEscrito)
{
    Abrir();
    const QString carpeta = core::CarpetaDatosUsuario();
    ASSERT_FALSE(carpeta.isEmpty());
    struct Caso {
        QString escrito, esperado;
    };
    // In the last case "a.b" has an extension of one letter, which is not taken as one: the name
    // gains ".ISO" and becomes "a.b.ISO", where "datos.txt" has its extension replaced. "X.MRC"
    // shows that ".mrc" is recognised in capitals and its case kept.
    for (const Caso &c :
         {Caso{u("libros.mrc"), carpeta + u("/libros.mrc")}, Caso{u("libros"), carpeta + u("/libros.ISO")},
          Caso{Ruta(u("x.mrc")), Ruta(u("x.mrc"))}, Caso{Ruta(u("X.MRC")), Ruta(u("X.MRC"))},
          Caso{Ruta(u("datos.txt")), Ruta(u("datos.iso"))}, Caso{Ruta(u("a.b")), Ruta(u("a.b.ISO"))}}) {
        // Turned off before each name, or the state left by the previous case would satisfy the
        // check below.
        w->Frame2->setEnabled(false);
        dialogosPrueba().Limpiar();
        Escribir(c.escrito);
        EXPECT_EQ(w->txtNombreArchivo->text(), c.esperado);
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
        EXPECT_TRUE(w->Frame2->isEnabled());
        EXPECT_TRUE(w->CbxBibliotecas->isEnabled());
        // Looks for the name as it was typed, before completion: a full path as it stands, a bare
        // name inside the data folder. Checking a target must not leave a file behind.
        EXPECT_FALSE(QFile::exists(core::NormalizarRuta(c.escrito).startsWith(u("/")) ? c.escrito
                                                                                     : carpeta + u("/") + c.escrito));
    }

    // An existing file: left as it was, and the check stops.
    const QString existente = Ruta(u("guardado.mrc"));
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("datos");
    }
    // The loop left step 2 enabled. From here it stays off through the existing file and the
    // missing folder, which shows that neither check turns it on.
    w->Frame2->setEnabled(false);
    Escribir(existente);
    EXPECT_EQ(w->txtNombreArchivo->text(), existente);
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_EQ(Leer(existente), QByteArray("datos"));

    // A place that cannot be written.
    dialogosPrueba().Limpiar();
    Escribir(Ruta(u("no/hay/x.iso")));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Verifique la ubicación de su archivo destino,\r\n76: No se encontró la ruta de acceso"));
    EXPECT_FALSE(w->Frame2->isEnabled());
    dialogosPrueba().Limpiar();
    // Without the C++ escapes the text is \\servidor\nohay\x.iso, a network path. It gets a
    // message of its own, which quotes the path, instead of the numbered error above.
    Escribir(u("\\\\servidor\\nohay\\x.iso"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Verifique la ubicación de su archivo destino, es muy probable que no pueda acceder \r\no no tenga "
                "derechos para la ubicación seleccionada '\\\\servidor\\nohay\\x.iso'"));
}

TEST_F(VentanaExportar, PasosYBotonExportar)
{
    Abrir();
    // The dialog's answer has to be queued before the click, which asks for it and returns only
    // when the name is in the field. A chosen name without extension gains ".iso" in lower case,
    // unlike the ".ISO" of a typed one.
    dialogosPrueba().archivos.enqueue(Ruta(u("elegido")));
    w->cmdExaminar->click();
    EXPECT_EQ(w->txtNombreArchivo->text(), Ruta(u("elegido.iso")));
    EXPECT_TRUE(w->Frame2->isEnabled());

    Biblioteca(5);
    EXPECT_TRUE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->cmdExportar->isEnabled());
    // The line for any school plus the one school of library 5. Going back to the prompt lists the
    // schools of all libraries again and closes step 3.
    EXPECT_EQ(w->cboEscuelas->count(), 2);
    EXPECT_TRUE(w->cboEscuelas->itemText(1).contains(u("Medicina")));
    w->CbxBibliotecas->setCurrentIndex(0);
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_EQ(w->cboEscuelas->count(), 1 + Valor(u("SELECT count(*) FROM catalogos.escuelas")).toInt());
    Biblioteca(5);

    w->chkEjemplares->click();
    EXPECT_TRUE(w->cboColeccion->isEnabled());
    EXPECT_TRUE(w->cboEscuelas->isEnabled());
    w->chkEjemplares->click();
    EXPECT_FALSE(w->cboColeccion->isEnabled());

    w->OptFichas[2]->click();
    w->txtListaFichas->clear();
    // An empty list turns the export button off, and moving to another mode does not turn it on
    // again; putting text in the list does, as the end of this test shows.
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    w->OptFichas[3]->click();
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    w->OptFichas[5]->click();
    EXPECT_FALSE(w->txtListaFichas->isEnabled());
    EXPECT_TRUE(w->cmdBrowseIdFichas->isEnabled());
    w->OptFichas[2]->click();
    w->txtListaFichas->setText(u("1"));
    EXPECT_TRUE(w->cmdExportar->isEnabled());
}

TEST_F(VentanaExportar, ArchivoDeIds)
{
    Abrir();
    const QString bueno = Ruta(u("ids.txt")), malo = Ruta(u("malo.txt"));
    // The good file has no line break after 503, and that id still counts, giving 3. The bad one
    // starts with "x": the valid 1 after it does not save the file, and the total is 0.
    for (const auto &[ruta, texto] : {std::pair{bueno, QByteArray("501\r\n7\r\n503")}, std::pair{malo, QByteArray("x\r\n1\r\n")}}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // Choosing a library enables step 3; without it the clicks below would do nothing, since
    // click() is ignored on a disabled button.
    Biblioteca(5);
    w->OptFichas[5]->click();
    // Choosing the library also enabled the export button. It is turned off so that the later
    // check proves that reading the id file enables it.
    w->cmdExportar->setEnabled(false);
    dialogosPrueba().archivos.enqueue(bueno);
    w->cmdBrowseIdFichas->click();
    EXPECT_EQ(w->TotalIdsArchivo, 3);
    EXPECT_EQ(w->lblCuantas->text(), u("Este archivo de datos contiene 3 Idficha(s) para exportar..."));
    EXPECT_EQ(w->lblMensaje->text(), u("Se ha decodificado satisfactoriamente 3 IDs de fichas"));
    EXPECT_TRUE(w->cmdExportar->isEnabled());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    dialogosPrueba().archivos.enqueue(malo);
    w->cmdBrowseIdFichas->click();
    // The 3 ids of the good file are dropped too: a refused file leaves no earlier count behind.
    EXPECT_EQ(w->TotalIdsArchivo, 0);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error al abrir archivo"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("El archivo seleccionado no contiene información ó es un archivo no válido"));
}

// A run from the window: the summary box, the log, and the idle state after it; a refused
// list writes nothing.
TEST_F(VentanaExportar, Exportacion)
{
    Abrir();
    const QString ruta = Ruta(u("ventana.mrc"));
    // No focus-out is sent here, so the name is neither checked nor completed and the run uses it
    // as written.
    w->txtNombreArchivo->setText(ruta);
    Biblioteca(5);
    w->OptFichas[2]->click();
    w->txtListaFichas->setText(u("abc"));
    w->cmdExportar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("La lista de fichas esta vacía")});
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(w->cmdExportar->isEnabled());

    dialogosPrueba().Limpiar();
    // The refused run left the button off; the new text turns it on. Of the three entries "abc"
    // goes to the log and the other two are exported, hence the '2' in the summary.
    w->txtListaFichas->setText(u("1,abc,3"));
    w->cboCharIND->setCurrentIndex(1);
    w->cmdExportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Resultado de la exportación a formato ISO-2709"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("Se exportaron satisfactoriamente '2' fichas,")));
    EXPECT_TRUE(w->txtLog->toPlainText().contains(
        u("--- La ficha 'abc' no fue localizada para la bib. 5, por lo que no puede ser exportada!!!")));
    EXPECT_EQ(w->cmdTerminar->text(), u("&Terminar"));
    EXPECT_FALSE(w->cmdExportar->isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->PBAvance->isHidden());
    EXPECT_TRUE(w->lblMensaje->isHidden());
    EXPECT_EQ(Numeros(ruta), (QStringList{u("1"), u("3")}));
    // Two blank indicators, from the "espacio" entry chosen above, then subfield a with the
    // default MARC code and the field terminator 1E, once for each of the two records. The literal
    // is split because "\x1fa" would be read as one longer hexadecimal escape.
    EXPECT_EQ(Leer(ruta).count("  \x1f" "aMX-QUIRVA\x1e"), 2);
}

// The file's coding follows its name, typed or chosen alike: ".iso" in lower case is code
// page 850 (leader/09 blank, "ó" as byte A2), any other UTF-8 (leader/09 "a").
TEST_F(VentanaExportar, LaCodificacionSigueAlNombre)
{
    Abrir();
    // filtro is used only when examinar is set. For a chosen name without extension it decides the
    // ending: "elegido" becomes "elegido.iso" with filter 1 and "elegido.mrc" with filter 2, while
    // "elegido.mrc" keeps its own even with filter 1.
    struct Caso {
        const char *nombre;
        bool examinar;
        int filtro;
        const char *archivo;
        bool utf8;
    } const casos[] = {
        {"tecleado.mrc", false, 0, "tecleado.mrc", true}, {"tecleado.txt", false, 0, "tecleado.iso", false},
        {"tecleado", false, 0, "tecleado.ISO", true},     {"elegido.mrc", true, 1, "elegido.mrc", true},
        {"elegido", true, 2, "elegido.mrc", true},        {"elegido", true, 1, "elegido.iso", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.examinar) {
            dialogosPrueba().archivos.enqueue(Ruta(u(c.nombre)));
            dialogosPrueba().indicesFiltro.enqueue(c.filtro);
            w->cmdExaminar->click();
        } else {
            Escribir(Ruta(u(c.nombre)));
        }
        const QString ruta = Ruta(u(c.archivo));
        ASSERT_EQ(w->txtNombreArchivo->text(), ruta);
        // A run leaves the export button off, and Qt signals no change when a combo box or a text
        // field is given the value it already has. Going through the prompt and through an empty
        // list makes each case a real change, which turns the button on again.
        w->CbxBibliotecas->setCurrentIndex(0);
        Biblioteca(5);
        w->OptFichas[2]->click();
        w->txtListaFichas->clear();
        w->txtListaFichas->setText(u("2"));
        dialogosPrueba().Limpiar();
        w->cmdExportar->click();
        const QByteArray datos = Leer(ruta);
        // The leader takes 24 bytes, so a longer file is sure to have the byte at position 9 read
        // next.
        ASSERT_GT(datos.size(), 24);
        EXPECT_EQ(datos[9], c.utf8 ? 'a' : ' ');
        EXPECT_TRUE(datos.contains(c.utf8 ? QByteArray("Canci\xC3\xB3n dos") : QByteArray("Canci\xA2n dos")));
    }
}

// Opened from the menu's registry and closed with "&Regresar".
TEST_F(VentanaExportar, DesdeElMenu)
{
    interchange::ui::InstalarIntercambio();
    // No unique_ptr here: the window keeps its own delete-on-close setting, and the QPointer turns
    // null once it has been destroyed.
    QPointer<QWidget> v = shell::ui::CargarVentanaActividad(u("FrmExportarISO"));
    ASSERT_TRUE(v);
    const bool abierta = pruebas::ConVentanaModal<FrmExportarISO>([&] { shell::ui::MostrarModal(v); },
                                                                  [](FrmExportarISO &f) { f.cmdTerminar->click(); });
    EXPECT_TRUE(abierta);
    // Deletion on close is only posted as an event, and no event loop is running in the test to
    // deliver it. Without this line the window would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}
