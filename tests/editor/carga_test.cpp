// The record editor's load in each mode, its tabs and its failure path.
#include "tests/editor/fixture_editor.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/controles_tema.h"
#include "editor/ui/etiqueta_liga.h"
#include "editor/ui/g1fi_4.h"
#include "capture/ui/txt_suggest.h"
#include "records/hoja_captura.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace q9::pruebas {
namespace {

using editor::ui::G1FI_0;

class CargaEditor : public EditorBD {
protected:
    /// Two copies in FichaEdicion's copies array, in the list's column order.
    static void DosEjemplares()
    {
        records::DatosFicha &f = records::FichaEdicion();
        // The first index is the column and the second the row. For r = 1 the loop puts 101 in
        // column 0 and "A2" in column 3.
        f.ejemplares = records::Arreglo2D::Tabla(19, 2);
        for (int r = 0; r < 2; ++r) {
            f.ejemplares[0][r] = 100 + r;
            f.ejemplares[3][r] = QStringLiteral("A%1").arg(r + 1);
            f.ejemplares[4][r] = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
        }
    }
    /// Copies received for the analyst and not yet in a record.
    void Asignados(int n)
    {
        // Numbers run from R0, so Asignados(3) adds R0, R1 and R2. The rows go to current_user,
        // the database role of the connection, and not to the session's UsuarioActual.
        for (int i = 0; i < n; ++i)
            Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (numadqui, idanalistaasignado, "
                               "fecharecepciondpi) VALUES ('R%1', current_user, now());")
                    .arg(i));
    }
    // Returns the captions in tab order, so that one comparison catches a missing, extra or
    // misplaced tab.
    static QStringList Pestanas(const G1FI_0 &w)
    {
        QStringList t;
        for (int i = 0; i < w.Tab1->count(); ++i)
            t << w.Tab1->tabText(i);
        return t;
    }
};

TEST_F(CargaEditor, ModificarMuestraDosPestanasYLaHojaDeEtiquetas)
{
    Ficha();
    auto w = Abrir(1);
    EXPECT_EQ(Pestanas(*w), (QStringList{QStringLiteral("Datos fijos"), QStringLiteral("Etiquetas variables")}));
    // Tab numbers start at 1: 1 is the fixed fields, 2 the variable tags and 3 the copies.
    EXPECT_EQ(w->PestanaSeleccionada(), 2);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Modificación de ficha [12] / Bib 3"));
    // isVisibleTo tells whether the page would show once the window does, so the check doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(w->picTagsMARC->isVisibleTo(w.get()));
    EXPECT_FALSE(w->picDatosFijos->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdBorrarFicha->isEnabled());
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    // Only the id and its separator are compared, which keeps the library's name in the catalogue
    // out of the test.
    EXPECT_EQ(w->cboBiblioteca->currentText().left(4), QStringLiteral("3 - "));
    EXPECT_EQ(w->cboTipoMaterial->currentData().toInt(), 1);
    EXPECT_TRUE(w->lblStatusBar->text().endsWith(QStringLiteral("[F9] - Asistente (activado)")));
    // An empty Tag means the editor is to be used. The mode 6 tests below find it filled when the
    // opener has to drop the window.
    EXPECT_TRUE(w->property("Tag").toString().isEmpty());
}

TEST_F(CargaEditor, NuevaAbreEnDatosFijosConCreando)
{
    Ficha().ficha_no = 0;
    // A leftover number is planted so that the final check for 0 proves the load clears it;
    // starting from 0 would prove nothing.
    records::NumFichaNueva() = 7;
    auto w = Abrir(2);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Captura de nueva ficha [creando]"));
    EXPECT_EQ(w->PestanaSeleccionada(), 1);
    EXPECT_TRUE(w->picDatosFijos->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblFichaCreando->isVisibleTo(w.get()));
    EXPECT_EQ(w->lblFichaCreando->text(), QStringLiteral("creando"));
    EXPECT_FALSE(w->cmdBorrarFicha->isEnabled());
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(records::NumFichaNueva(), 0);
}

TEST_F(CargaEditor, EnBlancoLlenaLaHojaConElResumen)
{
    struct Caso {
        qint16 tipo;
        qint16 isbn, otro;
    };
    // The same field lands in a different tag by material type: type 15 writes "968-1" to tag 22
    // and leaves 20 empty, type 1 does the reverse. Checking the other tag as well catches a value
    // written to both.
    for (const Caso c : {Caso{15, 22, 20}, Caso{1, 20, 22}}) {
        // f refers to the shared record, so its fields must be filled before Abrir(10), which
        // builds the worksheet from them.
        records::DatosFicha &f = Ficha(c.tipo);
        f.titulo = QStringLiteral("Título");
        f.isbn = QStringLiteral("968-1");
        f.autor = QStringLiteral("Autor");
        f.editorial = QStringLiteral("Editorial");
        f.fecha1 = QStringLiteral("2001");
        DosEjemplares();
        auto w = Abrir(10);
        records::HojaCaptura &h = w->Hoja();
        EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Ficha [12] en blanco"));
        EXPECT_EQ(h.ValorEtiquetaNum(245), QStringLiteral("^aTítulo"));
        EXPECT_EQ(h.ValorEtiquetaNum(c.isbn), QStringLiteral("^a968-1")) << c.tipo;
        EXPECT_EQ(h.ValorEtiquetaNum(c.otro), QString()) << c.tipo;
        EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^bEditorial"));
        if (c.tipo == 1) {
            EXPECT_EQ(h.ValorEtiquetaNum(100), QStringLiteral("^aAutor"));
        }
        EXPECT_EQ(w->fecha1->text(), QStringLiteral("2001"));
        EXPECT_EQ(w->Tab1->count(), 3);
        EXPECT_EQ(w->PestanaSeleccionada(), 1);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 2);
        EXPECT_FALSE(w->cboTipoMaterial->isEnabled());
        // The load leaves the analytics count pending; Form_Activate runs it later and sets this
        // flag.
        EXPECT_FALSE(w->AnaliticasCalculadas);
        EXPECT_EQ(w->cboBiblioteca->currentText().left(4), QStringLiteral("3 - "));
        EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    }
}

TEST_F(CargaEditor, AgregarEjemplaresAbreLaPestanaDeEjemplares)
{
    Ficha();
    DosEjemplares();
    auto w = Abrir(21);
    EXPECT_EQ(w->PestanaSeleccionada(), 3);
    EXPECT_EQ(w->EtTotalEjemplares->text(), QStringLiteral("Total Ejemplares = 2"));
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Agregar ejemplares para ficha [12] / 3"));
    EXPECT_TRUE(w->picEjemplares->isVisibleTo(w.get()));
    EXPECT_TRUE(w->picBotonesEjemplares->isVisibleTo(w.get()));
    // The two button panels take turns: the copies tab shows its own and hides the record's.
    EXPECT_FALSE(w->picBotonesFichas->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblSinEjemplares->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cmdAgregarNumAdqui->isEnabled());
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
}

TEST_F(CargaEditor, ModosQueNoSonDeCargaNoTienenPestanas)
{
    for (int modo : {20, 22}) {
        // The record is prepared again on each pass because it is global and the previous editor
        // has already worked on it.
        Ficha();
        auto w = Abrir(modo);
        EXPECT_EQ(w->Tab1->count(), 0) << modo;
        EXPECT_FALSE(w->picDatosFijos->isVisibleTo(w.get()));
        EXPECT_FALSE(w->picTagsMARC->isVisibleTo(w.get()));
        EXPECT_FALSE(w->picEjemplares->isVisibleTo(w.get()));
        EXPECT_TRUE(w->picBotonesFichas->isVisibleTo(w.get()));
        EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    }
}

TEST_F(CargaEditor, AsistenteDesactivadoParaElUsuarioListado)
{
    // Each listed user stands between its own pair of bars, so "ana" is found as |ana|. The old
    // row is deleted first to leave a single list in force.
    Sql(QStringLiteral("DELETE FROM config_quirva.configuracion WHERE descripcion = 'MARC_ASSIST_OFF'; INSERT INTO "
                       "config_quirva.configuracion (descripcion, valor) VALUES ('MARC_ASSIST_OFF', '|pepe||ana|');"));
    core::sesion().UsuarioActual = QStringLiteral("ana");
    Ficha();
    auto w = Abrir(1);
    EXPECT_TRUE(w->lblStatusBar->text().endsWith(QStringLiteral("[F9] - Asistente (desactivado)")));
    EXPECT_FALSE(w->AsistenteActivo());
}

TEST_F(CargaEditor, NuevosEjemplaresSinAsignadosQuedaEnDatosFijos)
{
    Ficha();
    bool abierta = false;
    // This factory only notes that it was called. With no copies assigned to the analyst, the load
    // must not ask for the window at all.
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_3"), [&]() -> QWidget * {
        abierta = true;
        return nullptr;
    });
    auto w = Abrir(6);
    EXPECT_FALSE(abierta);
    EXPECT_EQ(w->Tab1->count(), 3);
    EXPECT_EQ(w->PestanaSeleccionada(), 1);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Agregando ejemplares a nueva ficha [creando]"));
    EXPECT_EQ(records::ModoOperacion(), 6);
    EXPECT_TRUE(w->property("Tag").toString().isEmpty());
}

TEST_F(CargaEditor, NuevosEjemplaresSinGuardarNadaDescargaElEditor)
{
    Ficha();
    Asignados(3);
    int modoVisto = 0;
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_3"), [&]() -> QWidget * {
        // The mode is read inside the factory because the editor has to switch from 6 to 20 before
        // it requests the window.
        modoVisto = records::ModoOperacion();
        auto *d = new QDialog;
        // The zero timer fires once the dialog's event loop is running and rejects it; without it
        // the modal call would wait forever.
        QTimer::singleShot(0, d, &QDialog::reject);
        return d;
    });
    auto w = Abrir(6);
    EXPECT_EQ(modoVisto, 20);
    EXPECT_EQ(w->PestanaSeleccionada(), 3);
    EXPECT_FALSE(w->property("Tag").toString().isEmpty());
    // The opener drops it unseen.
    G1FI_0 *suelta = w.release();
    // The guarded pointer turns null when the editor is destroyed. Ownership was released
    // beforehand because MostrarModal brings about that destruction, and a smart pointer still
    // holding the editor would delete it twice.
    QPointer<G1FI_0> vigia(suelta);
    shell::ui::MostrarModal(suelta);
    EXPECT_TRUE(vigia.isNull());
}

// The copies window stored the copy in a new blank record: this editor goes on with that
// record itself, as a blank record, and no second editor opens.
TEST_F(CargaEditor, NuevosEjemplaresSigueConLaFichaEnBlanco)
{
    Ficha();
    Asignados(1);
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_3"), [&]() -> QWidget * {
        // The factory does the copies window's work before returning the dialog: it fills the
        // shared record, raises the flag and sets mode 10. The load then carries on from these
        // values, hence number 77 in the header.
        records::DatosFicha &f = records::FichaEdicion();
        f.idficha = 4321;
        f.ficha_no = 77;
        f.idbiblioteca = 3;
        f.titulo = QStringLiteral("Rayuela");
        f.editorial = QStringLiteral("Sudamericana");
        f.isbn = QStringLiteral("950-07");
        f.fecha1 = QStringLiteral("1998");
        records::GraboEjemplarFichaNueva() = true;
        records::ModoOperacion() = 10;
        auto *d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    auto w = Abrir(6);
    EXPECT_TRUE(w->property("Tag").toString().isEmpty());
    EXPECT_EQ(records::ModoOperacion(), 10);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral(" Ficha [77] en blanco"));
    records::HojaCaptura &h = w->Hoja();
    EXPECT_EQ(h.ValorEtiquetaNum(245), QStringLiteral("^aRayuela"));
    EXPECT_EQ(h.ValorEtiquetaNum(20), QStringLiteral("^a950-07"));
    EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^bSudamericana"));
    EXPECT_EQ(w->fecha1->text(), QStringLiteral("1998"));
    for (QWidget *v : QApplication::topLevelWidgets())
        EXPECT_FALSE(v != w.get() && v->objectName() == QLatin1String("G1FI_0") && v->isVisible());
}

TEST_F(CargaEditor, SinVentanaDeEjemplaresAvisaYDescarga)
{
    Ficha();
    Asignados(1);
    auto w = Abrir(6);
    // This has to be an ASSERT, since the next line reads the first box and an empty list would
    // break it.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << dialogosPrueba().Textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));
    EXPECT_FALSE(w->property("Tag").toString().isEmpty());
}

TEST_F(CargaEditor, UnPasoFallidoDejaElEncabezadoDeshabilitado)
{
    // With the table renamed, the query for the material types fails in the middle of the load.
    Sql(QStringLiteral("ALTER TABLE catalogos.tiposmateriales RENAME TO tiposmateriales_x;"));
    Ficha();
    auto w = Abrir(1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("[G1FI_0] Local LoadForm - 9"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("Ocurrió un error imprevisto: ")));
    // After the failure the header panel stays disabled, while the options panel and the close
    // button still work, so the user can leave.
    EXPECT_FALSE(w->panelHeader1->isEnabled());
    EXPECT_TRUE(w->panelOpciones->isEnabled());
    EXPECT_TRUE(w->cmdCerrar->isEnabled());
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    // The loading flag has to be lowered on the failure path too.
    EXPECT_FALSE(w->cargandoForm);
}

TEST_F(CargaEditor, CambiarDePestanaMuestraSuPagina)
{
    Ficha();
    DosEjemplares();
    auto w = Abrir(21);
    w->SeleccionarPestana(1);
    EXPECT_TRUE(w->picDatosFijos->isVisibleTo(w.get()));
    EXPECT_FALSE(w->picEjemplares->isVisibleTo(w.get()));
    EXPECT_TRUE(w->picBotonesFichas->isVisibleTo(w.get()));
    w->SeleccionarPestana(2);
    EXPECT_TRUE(w->picTagsMARC->isVisibleTo(w.get()));
    // Check1 switches on the preview that KeyUp refreshes. It is checked here so that the move to
    // the copies tab can be seen to clear it.
    w->Check1->setChecked(true);
    w->SeleccionarPestana(3);
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_TRUE(w->picBotonesEjemplares->isVisibleTo(w.get()));
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CreandoEditor : public CargaEditor {};

TEST_F(CreandoEditor, CreandoAbreElDialogoDeNumeroYTomaSuEleccion)
{
    Ficha().ficha_no = 0;
    auto w = Abrir(2);
    // Positions other than the first are chosen so that the dialog's matching indexes show they
    // were passed on from the editor.
    w->cboBiblioteca->setCurrentIndex(2);
    w->cboTipoMaterial->setCurrentIndex(1);
    QTimer elegir;
    elegir.setInterval(20);
    QObject::connect(&elegir, &QTimer::timeout, [&] {
        for (QWidget *v : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<editor::ui::G1FI_4 *>(v); d && d->isVisible()) {
                // The timer stops before the dialog is accepted, so that no later tick handles it
                // again.
                elegir.stop();
                EXPECT_EQ(d->cboBiblioteca->currentIndex(), 2);
                EXPECT_EQ(d->cboTipoMaterial->currentIndex(), 1);
                d->txtSuggestFicha->setText(QStringLiteral("77"));
                d->cmdAceptar_Click();
            }
    });
    elegir.start();
    // This call blocks while the dialog is open, so the timer that answers it must already be
    // running.
    w->lblFichaCreando_Click();
    EXPECT_EQ(records::FichaEdicion().ficha_no, 77);
    EXPECT_EQ(records::FichaEdicion().idbiblioteca, w->cboBiblioteca->currentData().toInt());
    EXPECT_EQ(records::FichaEdicion().idtipomaterial, 1);
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral("Ficha nueva creando [77]"));
}

TEST_F(CreandoEditor, ElTemporizadorDevuelveElEncabezado)
{
    Ficha();
    auto w = Abrir(1);
    w->setCaptionHeader(QStringLiteral("La ficha [12] se grabó correctamente."));
    w->setTagHeader(QStringLiteral("Modificación de ficha [12] / Bib3"));
    w->tmrPanel->start();
    // The slot is called directly instead of waiting for the interval. It moves the text kept in
    // the tag back to the header, empties the tag and stops the timer.
    w->tmrPanel_Timer();
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral("Modificación de ficha [12] / Bib3"));
    EXPECT_EQ(w->TagHeader(), QString());
    EXPECT_FALSE(w->tmrPanel->isActive());
}

}  // namespace
}  // namespace q9::pruebas
