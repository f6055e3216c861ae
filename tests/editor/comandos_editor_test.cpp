// The record editor's commands on the real window and database: saving, the guards of the
// save, type and library, close, F9, copies, analytics and the copy deletion's road.
#include "core/vb.h"
#include "tests/editor/fixture_editor.h"

#include "capture/ui/captura_q9.h"
#include "core/confirmacion_borrado.h"
#include "core/conexion.h"
#include "core/ui/controles_tema.h"
#include "records/enlaces_records.h"
#include "interchange/escritura_iso.h"
#include "records/carga.h"
#include "tests/interchange/herramientas_marc.h"
#include "records/hoja_captura.h"
#include "editor/ui/g1fi_2.h"
#include "editor/ui/g1fi_4.h"
#include "support/transaccion_ajena.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace q9::pruebas {
namespace {

using q9::core::vb::CRLF;

// A window of another share as the registry loads it: it records what it was given when
// shown and closes at once.
class VentanaFalsa : public QDialog {
    Q_OBJECT
public:
    std::function<void(VentanaFalsa *)> alMostrar;
    QStringList llamadas;
    Q_INVOKABLE void LoadAnaliticas(const QString &n) { llamadas << QStringLiteral("LoadAnaliticas ") + n; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        if (alMostrar)
            alMostrar(this);
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class ComandosEditor : public EditorBD {
protected:
    // Names of the fake windows shown, with what they saw.
    QStringList mostradas;
    QStringList vistas;

    void TearDown() override
    {
        for (const char *v : {"G1FI_4", "frmListadoAnaliticas", "FrmReasignarEjemplar"})
            shell::ui::QuitarRegistroActividad(QString::fromLatin1(v));
        EditorBD::TearDown();
    }

    void Falsa(const QString &nombre, std::function<void(VentanaFalsa *)> f = {})
    {
        shell::ui::RegistrarActividad(nombre, [this, nombre, f] {
            auto *w = new VentanaFalsa;
            w->setObjectName(nombre);
            w->alMostrar = [this, nombre, f](VentanaFalsa *v) {
                mostradas << nombre;
                if (f)
                    f(v);
            };
            return w;
        });
    }

    void SetUp() override
    {
        EditorBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DiccionarioDeLaBase();
    }

    QStringList Cajas() const { return dialogosPrueba().Textos(); }

    // A stored record of type `tipo`, library 3, number `numero`, with a title row.
    qint32 Guardada(qint32 id, qint32 numero, int tipo = 1)
    {
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "titulo, estatus) VALUES (%1, %2, 3, %3, 'F', 'Guardada', 'CAP');"
                           "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, posicion) "
                           "VALUES (%1, 245, 'a', 'Guardada', 1)")
                .arg(id)
                .arg(numero)
                .arg(tipo));
        return id;
    }

    std::unique_ptr<editor::ui::G1FI_0> AbrirGuardada(qint32 id)
    {
        records::DatosFicha &f = records::FichaEdicion();
        records::CargarFicha(id, f);
        records::IDFichaSeleccionada() = id;
        return Abrir(1);
    }

    static void Copias(editor::ui::G1FI_0 &w, const QVector<QStringList> &filas)
    {
        w.ListView1->clear();
        w.ListView1->setColumnCount(18);
        for (const QStringList &f : filas) {
            QStringList c = f;
            while (c.size() < 18)
                c << QString();
            w.ListView1->addTopLevelItem(new QTreeWidgetItem(c));
        }
    }
};

TEST_F(ComandosEditor, FichaNuevaGrabadaDosVeces)
{
    Ficha();
    auto w = Abrir(2);
    w->SelectItemValue(w->cboBiblioteca, "3");
    ASSERT_TRUE(w->Hoja().AsignaValorEtiquetaNum(245, "^aUna ficha nueva"));
    w->fecha1->setText("1999");
    w->cmdGrabarFicha_Click();
    ASSERT_EQ(records::ModoOperacion(), 6) << qPrintable(Cajas().join(" | "));
    const records::DatosFicha &f = records::FichaEdicion();
    ASSERT_GT(f.idficha, 0);
    EXPECT_EQ(records::IDFichaSeleccionada(), f.idficha);
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    const QString n = QString::number(f.ficha_no);
    EXPECT_EQ(w->CaptionHeader(), "La ficha [" + n + "] se agregó correctamente.");
    const QString df = w->ConstruyeDatosFijos();
    ASSERT_EQ(df.size(), 58);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=%1 AND numetiqueta=8 AND "
                                   "subcampo='a' AND contenido=$$%2$$ AND etiquetasinfo=$$%2$$ AND posicion=1 AND "
                                   "jerarquia IS NULL AND indicador1='#' AND indicador2='#'")
                        .arg(f.idficha)
                        .arg(df))
                  .toInt(),
              1);
    EXPECT_EQ(
        Valor("SELECT descripcion FROM analisis.productividad WHERE operacion='FN' ORDER BY id LIMIT 1").toString(),
        "[12/3] FN iniciando");
    EXPECT_TRUE(Valor("SELECT descripcion FROM analisis.productividad WHERE operacion='FN' ORDER BY id DESC LIMIT 1")
                    .toString()
                    .startsWith("[" + n + "/3] FN terminado"));
    // The second save modifies.
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(w->CaptionHeader(), "La ficha [" + n + "]  se grabó correctamente.");
    EXPECT_TRUE(w->tmrPanel->isActive());
    w->tmrPanel_Timer();
    EXPECT_EQ(w->CaptionHeader(), "Modificación de ficha [" + n + "] / Bib3");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE operacion='FMOD'").toInt(), 2);
    // Loaded back and written as ISO 2709, the record reads clean.
    if (marc::HayYazMarcdump()) {
        records::DatosFicha leida;
        ASSERT_EQ(records::CargarFicha(f.idficha, leida), 0);
        QTemporaryDir dir;
        QFile iso(dir.filePath("nueva.mrc"));
        ASSERT_TRUE(iso.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(interchange::generaISO(leida, 3, iso, error, "QRV", interchange::CodificacionISO::Utf8))
            << qPrintable(error);
        iso.close();
        EXPECT_EQ(marc::Advertencias(iso.fileName()), QByteArray());
        EXPECT_TRUE(marc::YazMarcdump({iso.fileName()}).contains("Una ficha nueva"));
    }
    // Closing after a good save asks nothing.
    dialogosPrueba().Limpiar();
    w->cmdCerrar_Click();
    EXPECT_TRUE(Cajas().isEmpty());
}

TEST_F(ComandosEditor, GuardasDelGrabado)
{
    Guardada(70, 40);
    auto w = AbrirGuardada(70);
    // No type: only that message; the library is not looked at.
    w->cboTipoMaterial->setCurrentIndex(0);
    w->cboBiblioteca->setCurrentIndex(0);
    dialogosPrueba().Limpiar();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Indique el tipo de material"}));
    EXPECT_EQ(w->PestanaSeleccionada(), 2);
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    // No library.
    w->SelectItemValue(w->cboTipoMaterial, "1");
    dialogosPrueba().Limpiar();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Indique el ID de la Biblioteca"}));
    EXPECT_EQ(w->PestanaSeleccionada(), 1);
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    // A failed store: the message, the changes still unsaved, the close asks, the text stays.
    w->SelectItemValue(w->cboBiblioteca, "3");
    ASSERT_TRUE(w->Hoja().AsignaValorEtiquetaNum(245, "^aTexto que no se pierde"));
    Sql("CREATE FUNCTION falla() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'sin permiso'; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER falla BEFORE UPDATE ON analisis.fichas FOR EACH ROW EXECUTE FUNCTION falla()");
    dialogosPrueba().Limpiar();
    w->cmdGrabarFicha_Click();
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, "[G1FI_0] Error al actualizar ficha [Mod]");
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(245), "^aTexto que no se pierde");
    // "Sí" on close saves again, fails again, and the window stays.
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->show();
    w->cmdCerrar_Click();
    EXPECT_EQ(dialogosPrueba().cajas.first().texto, "¿ Deseas guardar los últimos cambios realizados a la ficha ?");
    EXPECT_TRUE(w->isVisible());
    // An analytic record is not saved here: nothing is sent.
    records::FichaEdicion().idtipomaterial = 16;
    const long long antes = core::ConexionBD().ContadorSentencias();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(core::ConexionBD().ContadorSentencias(), antes);
}

TEST_F(ComandosEditor, ElementoDecimoPreguntaAntesDeGrabar)
{
    Guardada(71, 41);
    auto w = AbrirGuardada(71);
    QComboBox *c = w->for_rep;
    while (c->count() < 10)
        c->addItem(QStringLiteral("extra %1").arg(c->count()));
    c->setCurrentIndex(9);
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->cmdGrabarFicha_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains("(for_rep): opción 10"));
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE operacion='FMOD'").toInt(), 0);
}

TEST_F(ComandosEditor, TipoDeMaterialConNumeroOcupado)
{
    Guardada(80, 50, 1);
    Guardada(81, 50, 2);
    auto w = AbrirGuardada(80);
    w->SelectItemValue(w->cboBiblioteca, "3");
    w->Hoja().AsignaValorEtiquetaNum(245, "^aEscrito sin grabar");
    // Type 2 already has number 50 in library 3: asked, and No puts type 1 back.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->SelectItemValue(w->cboTipoMaterial, "2");
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Integridad de datos");
    EXPECT_EQ(w->cboTipoMaterial->currentData().toInt(), 1);
    EXPECT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), 1);
    // Type 3 is free (the record's own row is not counted); Cancel in the save question
    // leaves type and worksheet, and the Click it raises does nothing.
    w->Hoja().AsignaValorEtiquetaNum(245, "^aEscrito sin grabar");
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Cancelar);
    w->SelectItemValue(w->cboTipoMaterial, "3");
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Grabar cambios en la Ficha?"}));
    EXPECT_EQ(w->cboTipoMaterial->currentData().toInt(), 1);
    EXPECT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), 1);
    EXPECT_FALSE(w->VieneDeCancelarCambioFormato);
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(245), "^aEscrito sin grabar");
    // A count that fails stops like Cancel.
    Sql("ALTER TABLE analisis.fichas RENAME TO fichas_fuera");
    dialogosPrueba().Limpiar();
    w->SelectItemValue(w->cboTipoMaterial, "3");
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Integridad de datos"}));
    EXPECT_EQ(w->cboTipoMaterial->currentData().toInt(), 1);
    Sql("ALTER TABLE analisis.fichas_fuera RENAME TO fichas");
}

TEST_F(ComandosEditor, NumeroOcupadoResueltoConOtroNumero)
{
    Guardada(82, 50, 1);
    Guardada(83, 50, 2);
    auto w = AbrirGuardada(82);
    w->SelectItemValue(w->cboBiblioteca, "3");
    Falsa("G1FI_4", [](VentanaFalsa *) {
        records::NumFichaNueva() = 51;
        records::TipoMaterialNueva() = 2;
    });
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);  // continue with another number
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);  // save before the format changes
    w->SelectItemValue(w->cboTipoMaterial, "2");
    EXPECT_EQ(dialogosPrueba().Titulos().mid(0, 2),
              QStringList({"Integridad de datos", "Grabar cambios en la Ficha?"}));
    EXPECT_EQ(Valor("SELECT ficha_no || '/' || idtipomaterial FROM analisis.fichas WHERE idficha=82").toString(),
              "51/2");
    EXPECT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), 2);
    EXPECT_EQ(records::FichaEdicion().ficha_no, 51);
    EXPECT_TRUE(w->CaptionHeader().contains("[51]"));
}

TEST_F(ComandosEditor, ReglasPorIdDeTipo)
{
    Sql("DELETE FROM catalogos.tiposmateriales WHERE idtipomaterial NOT IN (1, 2, 15, 16);"
        "INSERT INTO catalogos.tiposmateriales (idtipomaterial, nombre) VALUES (20, 'Colección digital')");
    Ficha(1).ficha_no = 0;
    auto w = Abrir(2);
    ASSERT_EQ(w->cboTipoMaterial->count(), 6);
    struct Caso {
        int tipo;
        bool analiticas, opcionales;
    };
    for (const Caso c : {Caso{15, true, false}, {20, false, true}, {16, false, false}, {2, false, true}}) {
        w->SelectItemValue(w->cboTipoMaterial, QString::number(c.tipo));
        EXPECT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), c.tipo);
        EXPECT_EQ(!w->cmdAnaliticas->isHidden(), c.analiticas) << c.tipo;
        EXPECT_EQ(w->chkCamposFijosOpcionales->isEnabled(), c.opcionales) << c.tipo;
    }
    // Formats need an administrative level.
    core::sesion().NivelUsuario = "USUARIO-NIVEL1";
    dialogosPrueba().Limpiar();
    w->cmdFormatos_Click();
    EXPECT_EQ(Cajas(), QStringList({"No cuenta con el permiso suficiente para acceder a ésta funcionalidad"}));
}

TEST_F(ComandosEditor, F9CerrarYBorrarFicha)
{
    core::sesion().UsuarioActual = "luis";
    Sql("UPDATE config_quirva.configuracion SET valor='|ana|' WHERE descripcion='MARC_ASSIST_OFF'");
    Guardada(90, 60);
    auto w = AbrirGuardada(90);
    ASSERT_TRUE(w->lblStatusBar->text().endsWith("(activado)"));
    auto lista = [&] {
        return Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='MARC_ASSIST_OFF'").toString();
    };
    w->Form_KeyDown(Qt::Key_F9, 0);
    EXPECT_EQ(lista(), "|ana||luis|");
    EXPECT_TRUE(w->lblStatusBar->text().endsWith("(desactivado)"));
    w->Form_KeyDown(Qt::Key_F8, 0);
    EXPECT_EQ(lista(), "|ana||luis|");
    w->Form_KeyDown(Qt::Key_F9, 0);
    EXPECT_EQ(lista(), "|ana|");
    EXPECT_TRUE(w->lblStatusBar->text().endsWith("(activado)"));
    // F9 typed in a box of the window switches once.
    w->show();
    w->activateWindow();
    w->fecha1->setFocus();
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(w->fecha1, &f9);
    EXPECT_EQ(lista(), "|ana||luis|");

    // Delete cancelled in the confirmation: the window stays.
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = true; };
    w->show();
    w->cmdBorrarFicha_Click();
    EXPECT_TRUE(w->isVisible());
    // Close with changes: asked; No closes.
    w->MarcarCambio();
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->cmdCerrar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Guardar cambios"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(records::IDFichaSeleccionada(), -1);

    // A new record asks its own question.
    Ficha();
    auto nueva = Abrir(2);
    nueva->MarcarCambio();
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Cancelar);
    nueva->cmdCerrar_Click();
    EXPECT_EQ(Cajas(), QStringList({"¿ Deseas guardar la ficha ?"}));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Nueva ficha"}));
}

TEST_F(ComandosEditor, BibliotecaNuevaPideNumeroYRecuperaIdPerdido)
{
    Guardada(100, 30);
    auto w = AbrirGuardada(100);
    QString tipoLoad;
    int respuesta = 31;
    Falsa("G1FI_4", [&](VentanaFalsa *v) {
        tipoLoad = v->property("TipoLOAD").toString();
        records::NumFichaNueva() = respuesta;
        records::TipoMaterialNueva() = 1;
    });
    // Cancelled: no number, nothing saved.
    respuesta = 0;
    w->SelectItemValue(w->cboBiblioteca, "2");
    EXPECT_EQ(tipoLoad, "auxiliar");
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    // A number: the record moves to the library under it.
    respuesta = 31;
    w->SelectItemValue(w->cboBiblioteca, "3");
    w->SelectItemValue(w->cboBiblioteca, "2");
    EXPECT_EQ(Valor("SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE idficha=100").toString(),
              "31/2");
    EXPECT_EQ(w->CaptionHeader(), " Ficha [31]  - Asignación manual");
    w->tmrPanel_Timer();
    EXPECT_EQ(w->CaptionHeader(), "Modificación de ficha [31] / Bib2");

    // A lost id comes back only when the header shows its very number.
    records::FichaEdicion().idficha = -1;
    records::IDFichaSeleccionada() = 100;
    w->setCaptionHeader(" Modificación de ficha [3] / Bib 2");
    dialogosPrueba().Limpiar();
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_EQ(Cajas(), QStringList({"No se puede grabar la ficha, se perdio el IdFicha"}));
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    w->setCaptionHeader(" Modificación de ficha [31] / Bib 2");
    dialogosPrueba().Limpiar();
    w->cmdGrabarFicha_Click();
    EXPECT_FALSE(Cajas().contains("No se puede grabar la ficha, se perdio el IdFicha"));
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(records::FichaEdicion().idficha, 100);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.productividad WHERE operacion='ERR-' AND idinterno=100 AND "
                    "descripcion LIKE '[GF] Se perdio IDFicha%'")
                  .toInt(),
              1);
}

TEST_F(ComandosEditor, ModificarEjemplar)
{
    Guardada(101, 5);
    auto w = AbrirGuardada(101);
    int modo = 0;
    bool cajaHabilitada = true;
    Falsa("G1FI_3", [&](VentanaFalsa *) { modo = records::ModoOperacion(); });
    shell::ui::RegistrarActividad("G1FI_3", [&] {
        auto *v = new VentanaFalsa;
        auto *caja = new QWidget(v);
        caja->setObjectName("LNumAdqui");
        v->alMostrar = [&, caja](VentanaFalsa *) {
            modo = records::ModoOperacion();
            cajaHabilitada = caja->isEnabled();
        };
        return v;
    });
    Copias(*w, {});
    w->cmdModificarNumAdqui_Click();
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_FALSE(w->cmdModificarNumAdqui->isEnabled());
    EXPECT_TRUE(w->cmdAgregarNumAdqui->isEnabled());
    Copias(*w, {{"1", "101", "5", " M1 ", "", "3"}});
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
    // The search window shows another record: the editor keeps its own.
    records::FichaConsulta().idficha = 555;
    records::FichaConsulta().ficha_no = 9;
    w->cmdModificarNumAdqui_Click();
    EXPECT_EQ(modo, 22);
    EXPECT_FALSE(cajaHabilitada);
    EXPECT_EQ(records::FichaEdicion().idficha, 101);
    EXPECT_EQ(Valor("SELECT string_agg(left(descripcion, 25), '|' ORDER BY id) FROM analisis.productividad WHERE "
                    "operacion='EMOD' AND numadqui='M1'")
                  .toString(),
              "[] EMOD Iniciando (FFicha|[5/3(M1)] EMOD iniciando |[5/3(M1)] EMOD terminado ");
}

TEST_F(ComandosEditor, AgregarEjemplarSegunElModo)
{
    QList<int> modos, cuentas;
    Falsa("G1FI_3", [&](VentanaFalsa *) {
        modos << records::ModoOperacion();
        cuentas << records::NumEjemplaresFicha();
    });
    Guardada(95, 0);
    auto w = AbrirGuardada(95);
    w->cmdAgregarNumAdqui_Click();
    records::FichaEdicion().ficha_no = 7;
    Copias(*w, {{"1", "95", "7", "A1"}, {"2", "95", "7", "A2"}});
    w->cmdAgregarNumAdqui_Click();
    // Mode 10: the copies window that made the record goes first.
    auto *anterior = new QWidget;
    anterior->setObjectName("G1FI_3");
    QPointer<QWidget> vigia(anterior);
    records::ModoOperacion() = 10;
    // The add runs inside that window's own handler (which opened this editor): the window
    // outlives the handler and goes once it has returned.
    bool vivaAlVolver = false, oculta = false;
    QEventLoop bucle;
    QTimer::singleShot(0, anterior, [&] {
        w->cmdAgregarNumAdqui_Click();
        vivaAlVolver = !vigia.isNull();
        oculta = vivaAlVolver && vigia->isHidden();
        bucle.quit();
    });
    QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
    bucle.exec();
    EXPECT_TRUE(vivaAlVolver);
    EXPECT_TRUE(oculta);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigia.isNull());
    EXPECT_EQ(modos, QList<int>({20, 21, 21}));
    EXPECT_EQ(cuentas, QList<int>({0, 2, 2}));
    EXPECT_EQ(w->EtTotalEjemplares->text(), "Total Ejemplares = 2");
    EXPECT_TRUE(w->cmdAgregarNumAdqui->isEnabled());
    EXPECT_EQ(Valor("SELECT string_agg(left(descripcion, 21), '|' ORDER BY id) FROM analisis.productividad "
                    "WHERE operacion='ECAP'")
                  .toString(),
              "[0/3] ECAP iniciando |[0/3] ECAP terminado |[7/3] ECAP iniciando |[7/3] ECAP terminado |"
              "[7/3] ECAP iniciando |[7/3] ECAP terminado ");
    // Unregistered: the shell's notice and nothing else.
    shell::ui::QuitarRegistroActividad("G1FI_3");
    dialogosPrueba().Limpiar();
    w->cmdAgregarNumAdqui_Click();
    ASSERT_EQ(Cajas().size(), 1);
    EXPECT_TRUE(Cajas()[0].contains("no está disponible"));
    EXPECT_EQ(modos.size(), 3);
}

// A blank record made by the copies window around one copy: its copies tab counts that copy
// when it opens and right after the record's first save.
TEST_F(ComandosEditor, LaPrimeraGrabacionCuentaLosEjemplares)
{
    CascaronConEjemplar();
    records::DatosFicha &f = records::FichaEdicion();
    ASSERT_EQ(records::CargarFicha(97, f), 0);
    records::IDFichaSeleccionada() = 97;
    auto w = Abrir(10);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->EtTotalEjemplares->text(), "Total Ejemplares = 1");
    ASSERT_TRUE(w->Hoja().AsignaValorEtiquetaNum(245, "^aLa ficha completa"));
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    ASSERT_FALSE(w->cmdGrabarFicha->isEnabled()) << qPrintable(Cajas().join(" | "));
    EXPECT_EQ(w->CaptionHeader(), " Ficha [31] actualizada");
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->EtTotalEjemplares->text(), "Total Ejemplares = 1");
}

TEST_F(ComandosEditor, ListadoReasignarYAnaliticas)
{
    Guardada(96, 9);
    auto w = AbrirGuardada(96);
    Copias(*w, {});
    w->BtnReasignar_Click();
    w->btnListadoAnaliticas_Click();
    EXPECT_EQ(Cajas(),
              QStringList({"No existen números de adquisición para reasignar", "No hay ejemplares en la lista."}));
    QStringList fila{"1", "96", "9", "L1 ", "", "3"};
    while (fila.size() < 18)
        fila << "";
    fila[10] = "1";       // ejemplar
    fila[11] = "000003";  // volumen
    fila[12] = "";        // tomo
    fila[13] = "0";       // analytics
    fila[16] = "Si";
    Copias(*w, {fila});
    Sql("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, volumen, ejemplar) VALUES "
        "(96, 9, 'L1', 3, '000003', 1)");
    dialogosPrueba().Limpiar();
    w->btnListadoAnaliticas_Click();
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
    w->btnListadoAnaliticas_Click();
    EXPECT_EQ(Cajas(),
              QStringList({"Seleccione un ejemplar de la lista.", "El ejemplar seleccionado no tiene analíticas."}));

    // Reassign hands over the row as shown.
    QVariantList recibidos;
    Falsa("FrmReasignarEjemplar", [&](VentanaFalsa *v) {
        recibidos = {v->property("Numadq"), v->property("Idbiblio"), v->property("EsComp")};
    });
    w->BtnReasignar_Click();
    EXPECT_EQ(recibidos, QVariantList({"L1 ", 3, true}));

    // Special analytics of a book copy: No to the question changes nothing; Yes with a
    // tomo that is not a number says so and writes nothing.
    Falsa("frmAnaliticas");
    mostradas.clear();
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    w->cmdAnaliticas_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Analíticas especiales?"}));
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->cmdAnaliticas_Click();
    EXPECT_TRUE(mostradas.isEmpty());
    EXPECT_TRUE(Cajas().last().startsWith("No se pueden capturar analíticas del ejemplar 'L1'"));
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.holdings").toInt(), 0);
    // With its tomo the copy gets its holding and the window opens on it.
    w->ListView1->topLevelItem(0)->setText(12, "2");
    QVariant holding;
    Falsa("frmAnaliticas", [&](VentanaFalsa *v) { holding = v->property("elIDHoldingREF"); });
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    w->cmdAnaliticas_Click();
    ASSERT_EQ(mostradas, QStringList({"frmAnaliticas"}));
    EXPECT_EQ(holding.toInt(), Valor("SELECT idholding FROM analisis.ejemplares WHERE no_adqui='L1'").toInt());
    EXPECT_GT(holding.toInt(), 0);
    EXPECT_EQ(records::NumAdquiAnaliticas(), "L1");
}

TEST_F(ComandosEditor, AnaliticasDeUnaRevistaYSuListado)
{
    Sql("INSERT INTO catalogos.tiposmateriales (idtipomaterial, nombre) VALUES (15, 'Revista') ON CONFLICT DO NOTHING;"
        "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES (7, 3, 110, 2020, 1, "
        "2);"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idholding) VALUES "
        "(110, 14, 'R1', 3, 7);"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, idholding) "
        "VALUES (111, 0, 3, 16, 'A', 'Un artículo', 7)");
    Guardada(110, 14, 15);
    auto w = AbrirGuardada(110);
    ASSERT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), 15);
    QStringList fila(22);
    fila[0] = "1";
    fila[3] = "R1";
    fila[5] = "3";
    fila[17] = "1";
    w->ListView1->clear();
    w->ListView1->setColumnCount(22);
    w->ListView1->addTopLevelItem(new QTreeWidgetItem(fila));
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
    records::FichaConsulta() = records::FichaEdicion();
    // While the analytics window is open it holds the first analytic record.
    qint32 enVentana = 0;
    Falsa("frmAnaliticas", [&](VentanaFalsa *) { enVentana = records::FichaEdicion().idficha; });
    w->cmdAnaliticas_Click();
    EXPECT_EQ(enVentana, 111);
    EXPECT_EQ(records::NumAdquiAnaliticas(), "R1");
    EXPECT_EQ(records::FichaEdicion().idficha, -1);
    // The listing opens on the copy, read from the serial layout's column.
    QStringList llamadas;
    Falsa("frmListadoAnaliticas", [&](VentanaFalsa *v) { llamadas = v->llamadas; });
    w->btnListadoAnaliticas_Click();
    EXPECT_EQ(llamadas, QStringList({"LoadAnaliticas R1"}));
}

TEST_F(ComandosEditor, F7AbreElAsistenteSobreSuRenglon)
{
    Guardada(120, 15);
    auto w = AbrirGuardada(120);
    records::HojaCaptura &hoja = w->Hoja();
    qint16 fila = -1;
    for (qint16 i = 0; i <= hoja.CountEtiquetas() && fila < 0; ++i)
        if (hoja.NumEtiqueta(i) == 650)
            fila = i;
    ASSERT_GE(fila, 0);
    hoja.EntradaEtiqueta(fila, "^aMéxico^x-Historia");
    QString visto;
    // Looked for until the assistant is up and has filled its rows, however long that takes.
    QTimer buscar;
    QObject::connect(&buscar, &QTimer::timeout, [&] {
        for (QWidget *v : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<editor::ui::G1FI_2 *>(v); a && a->isVisible() && !a->Timer1->isActive()) {
                buscar.stop();
                visto = a->lblTagNum->text() + " " + QString::number(a->ListView1->topLevelItemCount());
                a->cmdRegresar_Click();
            }
    });
    buscar.start(50);
    qint16 posicion = fila, tecla = 118;
    w->LanzaEdicionTag(fila, posicion, tecla);
    buscar.stop();
    EXPECT_EQ(visto, "650 2");
    // Written back, then the row's exit processing ran (the MARC assistant joins the lines).
    EXPECT_EQ(hoja.ValorEtiqueta(fila), "^aMéxico^xHistoria");
}

TEST_F(ComandosEditor, ActivacionCuentaAnaliticasYTeclasMarcanCambios)
{
    Guardada(130, 16);
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha) VALUES (9, 3, 130);"
        "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idholding) VALUES (130, 16, 'C1', "
        "3, 9);"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, idholding) VALUES "
        "(131, 0, 3, 16, 'A', 9), (132, 0, 3, 16, 'A', 9)");
    auto w = AbrirGuardada(130);
    Copias(*w, {{"1", "130", "16", "C1", "", "3"}});
    // The count runs on activation until it has finished once.
    w->AnaliticasCalculadas = false;
    w->Form_Activate();
    EXPECT_TRUE(w->AnaliticasCalculadas);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(13), "2");
    EXPECT_TRUE(w->picAnaliticas->isHidden());
    // "Recalcular" counts again; while a count runs the button stops it.
    Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, idholding) VALUES "
        "(133, 0, 3, 16, 'A', 9)");
    w->cmdRecalcular->setText("&Recalcular");
    w->cmdRecalcular_Click();
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(13), "3");
    w->cmdRecalcular->setText("&Detener");
    w->cmdRecalcular_Click();
    EXPECT_TRUE(w->DetenerCalculoAnaliticas);

    // A key released in the worksheet marks a change and, with the preview on, refreshes it.
    w->cmdGrabarFicha->setEnabled(false);
    qint16 k = 65, sh = 0;
    w->KeyUp(k, sh);
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    EXPECT_FALSE(w->Timer1Web->isActive());
    {
        const QSignalBlocker b(w->Check1);
        w->Check1->setChecked(true);
    }
    w->KeyUp(k, sh);
    EXPECT_TRUE(w->Timer1Web->isActive());
    // A language item puts its code in the box.
    w->cboIdioma->addItem("spa - Español");
    w->cboIdioma->setCurrentIndex(w->cboIdioma->count() - 1);
    w->cboIdioma_Click();
    EXPECT_EQ(w->lengua->text(), "spa");
}

TEST_F(ComandosEditor, BorrarEjemplarDesdeLaLista)
{
    Guardada(97, 11);
    Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(500, 97, 11, 'B1', 3), (501, 97, 11, 'B2', 3)");
    auto w = AbrirGuardada(97);
    Copias(*w, {{"500", "97", "11", "B1", "", "3"}, {"501", "97", "11", "B2", "", "3"}});
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
    // No in the confirmation: the loans module is not even asked.
    QStringList sql;
    core::InstalarObservadorSQL([&](const QString &s) { sql << s; });
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = true; };
    w->cmdEliminarNumAdqui_Click();
    EXPECT_TRUE(sql.filter("checa_ejemplar2").isEmpty());
    // Yes, archived: the list shows what is left.
    records::enlacesRecords().MostrarFrmMsg = [] {
        EXPECT_TRUE(core::estadoBorrado().BorrandoEjemplar);
        core::GuardarOpcionBorrado(true, false);
    };
    w->cmdEliminarNumAdqui_Click();
    core::InstalarObservadorSQL({});
    EXPECT_EQ(Cajas().last(), "El ejemplar 'B1' se ha eliminado del sistema");
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(3).trimmed(), "B2");
    EXPECT_TRUE(records::FichaModificada());
}

// The real record-number dialog, opened by a change of library and cancelled: the editor
// gets its library back, and the next save keeps the record where it was.
TEST_F(ComandosEditor, CancelarNumeroDevuelveLaBibliotecaDeLaFicha)
{
    Guardada(110, 30);
    auto w = AbrirGuardada(110);
    shell::ui::RegistrarActividad("G1FI_4", [] { return new editor::ui::G1FI_4(); });
    // Cancel once the dialog is up; past the deadline any open dialog is closed.
    bool cancelado = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer boton;
    boton.setInterval(10);
    QObject::connect(&boton, &QTimer::timeout, [&] {
        for (QWidget *v : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<editor::ui::G1FI_4 *>(v);
            if (d && d->isVisible()) {
                boton.stop();
                cancelado = true;
                d->cmdCancelar_Click();
                return;
            }
        }
        if (reloj.elapsed() > 10000) {
            boton.stop();
            for (QWidget *v : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(v); d && d->isVisible())
                    d->reject();
        }
    });
    boton.start();
    w->SelectItemValue(w->cboBiblioteca, "2");
    boton.stop();
    ASSERT_TRUE(cancelado);
    EXPECT_EQ(w->cboBiblioteca->currentData().toInt(), 3);
    EXPECT_EQ(records::NumFichaNueva(), 0);
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(Valor("SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE idficha=110").toString(),
              "30/3");
}

// A number taken in the new type, a new number, library and type from the dialog, then
// Cancel in the save question: number, library, type, header and worksheet all come back.
TEST_F(ComandosEditor, CancelarPreguntaTrasNumeroNuevoDevuelveTodo)
{
    Guardada(84, 50, 1);
    Guardada(85, 50, 2);
    auto w = AbrirGuardada(84);
    w->SelectItemValue(w->cboBiblioteca, "3");
    const QString cabecera = w->CaptionHeader();
    w->Hoja().AsignaValorEtiquetaNum(245, "^aEscrito sin grabar");
    Falsa("G1FI_4", [](VentanaFalsa *) {
        records::NumFichaNueva() = 51;
        records::IDBibliotecaNueva() = 2;
        records::TipoMaterialNueva() = 2;
    });
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);        // continue with another number
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Cancelar);  // but do not change the format
    w->SelectItemValue(w->cboTipoMaterial, "2");
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Integridad de datos", "Grabar cambios en la Ficha?"}));
    const records::DatosFicha &f = records::FichaEdicion();
    EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(f.ficha_no).arg(f.idbiblioteca).arg(f.idtipomaterial), "50/3/1");
    EXPECT_EQ(editor::ui::G1FI_0::TipoMaterialFicha(), 1);
    EXPECT_EQ(w->cboTipoMaterial->currentData().toInt(), 1);
    EXPECT_EQ(w->cboBiblioteca->currentData().toInt(), 3);
    EXPECT_EQ(w->CaptionHeader(), cabecera);
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(245), "^aEscrito sin grabar");
    EXPECT_FALSE(w->VieneDeCancelarCambioFormato);
    // The next save stores what the screen shows.
    dialogosPrueba().Limpiar();
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    EXPECT_FALSE(dialogosPrueba().Titulos().contains("[G1FI_0] Error al actualizar ficha [Mod]"))
        << qPrintable(Cajas().join('|'));
    EXPECT_EQ(Valor("SELECT ficha_no || '/' || idbiblioteca || '/' || idtipomaterial || '/' || titulo FROM "
                    "analisis.fichas WHERE idficha=84")
                  .toString(),
              "50/3/1/Escrito sin grabar");
}

// A save that fails leaves nothing of itself: a number taken meanwhile keeps the record, its
// fixed-field row and the screen as they were; a record deleted by another station during
// the save leaves no row of it behind.
TEST_F(ComandosEditor, GrabadoFallidoNoDejaNadaDeSi)
{
    Guardada(120, 70);
    // Fixed fields without dates; the box below gives the save another first date to write.
    const QString fijos = QStringLiteral("111111") + QString(37, QLatin1Char(' ')) + QStringLiteral("1111111111spa11");
    ASSERT_EQ(fijos.size(), 58);
    Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, posicion, "
                       "etiquetasinfo) VALUES (120, 8, 'a', '%1', 1, '%1');"
                       "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                       "titulo) VALUES (122, 71, 2, 1, 'L', 'Otra estacion')")
            .arg(fijos));
    auto w = AbrirGuardada(120);
    w->fecha1->setText("1999");
    // The dialog saw 71 free; another station took it before the save.
    Falsa("G1FI_4", [](VentanaFalsa *) {
        records::NumFichaNueva() = 71;
        records::TipoMaterialNueva() = 1;
    });
    w->SelectItemValue(w->cboBiblioteca, "2");
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"[G1FI_0] Error al actualizar ficha [Mod]"}));
    EXPECT_TRUE(Cajas()[0].contains(QString::fromUtf8("El número de ficha 71 ya está ocupado en la biblioteca 2")))
        << qPrintable(Cajas()[0]);
    EXPECT_EQ(Valor("SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE idficha=120").toString(),
              "70/3");
    EXPECT_EQ(Valor("SELECT contenido FROM analisis.etiquetasmarc WHERE idficha=120 AND numetiqueta=8").toString(),
              fijos);
    EXPECT_EQ(records::FichaEdicion().ficha_no, 70);
    EXPECT_EQ(records::FichaEdicion().idbiblioteca, 3);
    EXPECT_EQ(w->cboBiblioteca->currentData().toInt(), 3);
    EXPECT_NE(w->CaptionHeader(), " Ficha [71]  - Asignación manual");

    dialogosPrueba().Limpiar();
    TransaccionAjena otra("DELETE FROM analisis.etiquetasmarc WHERE idficha=120;"
                          "DELETE FROM analisis.fichas WHERE idficha=120;",
                          400);
    ASSERT_EQ(otra.Error(), "");
    w->MarcarCambio();
    w->cmdGrabarFicha_Click();
    otra.Esperar();
    ASSERT_EQ(dialogosPrueba().Titulos(), QStringList({"[G1FI_0] Error al actualizar ficha [Mod]"}));
    EXPECT_TRUE(Cajas()[0].contains("ya no existe")) << qPrintable(Cajas()[0]);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha=120").toInt(), 0);
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
}

// Another program wrote a record or a tag row at the id its sequence gives next: the save
// moves the sequence past it before drawing, for the modified record's fixed-field row and
// tag backup, and for the fixed-field row written after a new record (a worksheet without
// other tags, which would have moved the sequence). A new record stored without its
// fixed-field row is said so and is no complete save.
TEST_F(ComandosEditor, IdsDeOtroProgramaNoSeRepitenAlGrabar)
{
    // The boxes of the save, without the re-index's (no word index here).
    const auto cajas = [] {
        QStringList t;
        for (const Caja &c : dialogosPrueba().cajas)
            if (c.titulo != QLatin1String("[Actualizacion indexado]"))
                t << c.titulo + QStringLiteral(": ") + c.texto;
        return t;
    };
    const QString duplicados =
        QStringLiteral("SELECT (SELECT count(*) - count(DISTINCT idficha) FROM analisis.fichas) + (SELECT count(*) - "
                       "count(DISTINCT idregistro) FROM analisis.etiquetasmarc)");
    Guardada(140, 80);
    const struct {
        const char *secuencia;
        int id;
        const char *fila;
    } ajenas[] = {
        {"analisis.fichas_idficha_seq", 60000,
         "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (%1, 900, 2, "
         "1, 'Ajena')"},
        {"analisis.etiquetasmarc_idregistro_seq", 70000,
         "INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, contenido) VALUES (%1, "
         "60000, 500, 'a', 'Ajena')"},
    };
    for (const auto &a : ajenas) {
        SCOPED_TRACE(a.secuencia);
        Sql(QString::fromLatin1(a.fila).arg(a.id)
            + QStringLiteral("; SELECT setval('%1', %2)").arg(QString::fromLatin1(a.secuencia)).arg(a.id - 1));
        dialogosPrueba().Limpiar();
        auto w = AbrirGuardada(140);
        w->MarcarCambio();
        w->cmdGrabarFicha_Click();
        EXPECT_TRUE(cajas().isEmpty()) << qPrintable(cajas().join(" | "));
        EXPECT_TRUE(w->GrabacionCompleta);
        EXPECT_EQ(Valor(duplicados).toInt(), 0);
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha = 140 AND numetiqueta = 8").toInt(),
                  1);
    }

    Sql("INSERT INTO analisis.etiquetasmarc (idregistro, idficha, numetiqueta, subcampo, contenido) VALUES (80000, "
        "60000, 500, 'a', 'Ajena'); SELECT setval('analisis.etiquetasmarc_idregistro_seq', 79999)");
    dialogosPrueba().Limpiar();
    Ficha();
    auto w = Abrir(2);
    w->SelectItemValue(w->cboBiblioteca, "3");
    for (qint16 i = 0; i <= w->Hoja().CountEtiquetas(); ++i)
        w->Hoja().EntradaEtiqueta(i, QString());
    w->cmdGrabarFicha_Click();
    ASSERT_EQ(records::ModoOperacion(), 6) << qPrintable(cajas().join(" | "));
    const qint32 nueva = records::FichaEdicion().idficha;
    EXPECT_TRUE(cajas().isEmpty()) << qPrintable(cajas().join(" | "));
    EXPECT_TRUE(w->GrabacionCompleta);
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg((idregistro > 80000)::text, ',') FROM analisis.etiquetasmarc "
                                   "WHERE idficha = %1 AND numetiqueta = 8")
                        .arg(nueva))
                  .toString(),
              "true");
    EXPECT_EQ(Valor(duplicados).toInt(), 0);

    Sql("CREATE FUNCTION public.sin_fijos() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.numetiqueta = 8 THEN "
        "RAISE EXCEPTION 'fijos rechazados'; END IF; RETURN NEW; END$$;"
        "CREATE TRIGGER sin_fijos BEFORE INSERT ON analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION "
        "public.sin_fijos();");
    dialogosPrueba().Limpiar();
    Ficha();
    auto otra = Abrir(2);
    otra->SelectItemValue(otra->cboBiblioteca, "3");
    otra->cmdGrabarFicha_Click();
    ASSERT_EQ(cajas().size(), 1);
    EXPECT_TRUE(cajas()[0].startsWith("[G1FI_0] Error al actualizar ficha [Nueva]: ")) << qPrintable(cajas()[0]);
    EXPECT_TRUE(cajas()[0].contains("fijos rechazados")) << qPrintable(cajas()[0]);
    // The record is stored and the editor now modifies it; the save can be made again.
    EXPECT_EQ(records::ModoOperacion(), 6);
    EXPECT_GT(records::FichaEdicion().idficha, nueva);
    EXPECT_FALSE(otra->GrabacionCompleta);
    EXPECT_TRUE(otra->cmdGrabarFicha->isEnabled());
}

// After the editor has saved the record, a copy command brings back the saved record, not
// the older one the search window left; the lost-id entry belongs to the case without one.
TEST_F(ComandosEditor, RestauraLaFichaGrabadaYNoLaConsulta)
{
    Guardada(130, 40);
    auto w = AbrirGuardada(130);
    records::FichaConsulta() = records::FichaEdicion();
    Falsa("G1FI_4", [](VentanaFalsa *) {
        records::NumFichaNueva() = 41;
        records::TipoMaterialNueva() = 1;
    });
    w->SelectItemValue(w->cboBiblioteca, "2");
    ASSERT_EQ(Valor("SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE idficha=130").toString(),
              "41/2");
    QStringList vistas;
    Falsa("G1FI_3", [&](VentanaFalsa *) {
        const records::DatosFicha &f = records::FichaEdicion();
        vistas << QStringLiteral("%1/%2").arg(f.ficha_no).arg(f.idbiblioteca);
    });
    Copias(*w, {{"1", "130", "41", " M1 ", "", "2"}});
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
    w->cmdModificarNumAdqui_Click();
    EXPECT_EQ(vistas, QStringList({"41/2"}));
    auto perdidas = [&] {
        return Valor("SELECT count(*) FROM analisis.productividad WHERE operacion='ERR-' AND "
                     "descripcion LIKE '[ME] Se perdio IDficha%'")
            .toInt();
    };
    // With a reference copy, another selected id is not a lost one.
    records::IDFichaSeleccionada() = 999;
    w->cmdModificarNumAdqui_Click();
    EXPECT_EQ(perdidas(), 0);
    records::FichaConsulta().idficha = -1;
    w->cmdModificarNumAdqui_Click();
    EXPECT_EQ(perdidas(), 1);
}

}  // namespace
}  // namespace q9::pruebas

#include "comandos_editor_test.moc"
