// The capture-format windows, offscreen, against the database and through the dialog seam.
#include "capture/formatos.h"
#include "capture/ui/frm_formatos_detalle.h"
#include "capture/ui/frm_formatos_main.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "diccionario_prueba.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace q9;
using capture::ui::frmFormatosDetalle;
using capture::ui::frmFormatosMain;
using pruebas::dialogosPrueba;

namespace {

// Five tags in ascending order, used both as the stored etiquetas text and, split on commas, as
// the tags to pick. Five is the smallest choice that saves without the "Muy pocas etiquetas"
// question, so tests using it see only the boxes they are about.
const QString Cinco = QStringLiteral("020,100,245,260,300");

// Gives each test the same catalogue: no personal formats, the active mark on format 1 alone,
// administrator level and LIBROS as the format in use. The helpers either write rows straight into
// the table, past the windows' own checks, or work the windows through their lists and click
// methods.
class VentanasFormatos : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base only returns from the base function, so it has to be
        // checked here before any SQL runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The trigger goes first: left behind by the failing-insert test, it would stop other
        // inserts, and PostgreSQL will not drop a function while a trigger depends on it. The two
        // updates leave F_ACTIVADO on row 1 only, whatever the previous test activated.
        Sql(QStringLiteral("DROP TRIGGER IF EXISTS falla ON config_quirva.formatoscaptura; "
                           "DROP FUNCTION IF EXISTS public.q9_prueba_falla(); "
                           "DELETE FROM config_quirva.formatoscaptura WHERE tipoformato = 'P'; "
                           "UPDATE config_quirva.formatoscaptura SET umodifica = NULL WHERE idformato <> 1; "
                           "UPDATE config_quirva.formatoscaptura SET umodifica = 'F_ACTIVADO' WHERE idformato = 1"));
        core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
        core::config().XMLEtiquetasLibros = pruebas::ConParche(pruebas::DiccionarioGuardado()) + QStringLiteral(" ");
        core::config().NombreFormatoActual = QStringLiteral("LIBROS - Default");
    }
    // Writes a personal format owned by ana with the active mark set, while row 1 keeps its own
    // mark. The default id of 100 matters to callers: the modify test expects 101 for the
    // replacement, and the failing-insert test expects 100 to survive.
    void Personal(const QString &clave, int tipo, const QString &descripcion = QStringLiteral("Mío"), int id = 100)
    {
        // Dollar quoting lets a key such as O'K go in unescaped. The three texts are replaced in
        // one arg call, so they are not scanned for each other's markers, but the last arg does
        // scan them: a key may hold a bare percent sign, as A% does, but not one followed by a
        // digit.
        Sql(QStringLiteral(
                "INSERT INTO config_quirva.formatoscaptura (idformato, clave, descripcion, etiquetas, modulo, "
                "tipomaterial, tipoformato, upropietario, fechacreacion, umodifica) VALUES (%1, $q$%2$q$, "
                "$q$%3$q$, '%4', 'A', %5, 'P', 'ana', '2020-01-02 03:04:05', 'F_ACTIVADO')")
                .arg(id)
                .arg(clave, descripcion, Cinco)
                .arg(tipo));
    }
    // Finds a row by the first six characters of its line, trimmed and compared with case. The
    // first match wins, and -1 means no such row, which setCurrentRow would take as "select
    // nothing".
    static int Linea(const frmFormatosMain &v, const QString &clave)
    {
        for (int i = 0; i < v.Existentes->count(); ++i)
            if (v.Existentes->item(i)->text().left(6).trimmed() == clave)
                return i;
        return -1;
    }
    // Picks tags in the order given, by the "NNN - " start of their line. A tag that is not in the
    // available list is passed over silently, so callers have to check the result themselves.
    static void Elegir(frmFormatosDetalle &d, const QStringList &tags)
    {
        for (const QString &t : tags)
            for (int i = 0; i < d.Etiquetas->count(); ++i)
                if (d.Etiquetas->item(i)->text().startsWith(t + QStringLiteral(" - "))) {
                    d.Etiquetas->setCurrentRow(i);
                    // The click takes the row out of Etiquetas, so the inner loop must end here;
                    // going on would run over shifted positions.
                    d.cmdAgrega_Click();
                    break;
                }
    }
    // Returns the chosen tags in list order, three characters each, so that joining them with
    // commas gives the same form as the etiquetas column.
    static QStringList Elegidas(const frmFormatosDetalle &d)
    {
        QStringList r;
        for (int i = 0; i < d.Seleccionadas->count(); ++i)
            r << d.Seleccionadas->item(i)->text().left(3);
        return r;
    }
    // Selects by the item's data and not by its position, so the order of the combo does not
    // matter. A type that is not there gives -1 and leaves nothing selected.
    static void Tipo(frmFormatosDetalle &d, int tipo) { d.Combo1->setCurrentIndex(d.Combo1->findData(tipo)); }
};

TEST_F(VentanasFormatos, LasLineasLlevanElTipoEnElCaracter70)
{
    // Sixty characters of description fill the column exactly: 7 for the padded key, 60 for the
    // text and 2 blanks make 69, so "Personalizado" starts at index 69, the 70th character.
    Personal(QStringLiteral("MIFMT"), 1, QString(60, QLatin1Char('x')));
    frmFormatosMain v;
    v.show();
    EXPECT_EQ(v.windowTitle(), QString::fromUtf8("Catálogo de formatos de captura"));
    EXPECT_EQ(v.size(), QSize(828, 466));
    // Nineteen default formats and the personal one, which comes last. This has to be an ASSERT
    // because the lines below dereference item(19).
    ASSERT_EQ(v.Existentes->count(), 20);
    for (int i = 0; i < v.Existentes->count(); ++i) {
        const QString l = v.Existentes->item(i)->text();
        // The first letter of the last column tells the two kinds apart, D for Default and P for
        // Personalizado, with a blank just before it.
        EXPECT_EQ(l.mid(69, 1), i < 19 ? "D" : "P") << qPrintable(l);
        EXPECT_EQ(l.mid(68, 1), " ");
    }
    EXPECT_EQ(v.Existentes->item(19)->text(),
              QStringLiteral("MIFMT  ") + QString(60, QLatin1Char('x')) + QStringLiteral("  Personalizado"));
    EXPECT_EQ(v.Existentes->item(19)->data(Qt::UserRole).toInt(), 1);
    // The format in use is selected and named.
    EXPECT_EQ(v.Existentes->currentRow(), Linea(v, QStringLiteral("LIBROS")));
    EXPECT_EQ(v.lblFormatoActivo->text(), "  Formato activo: LIBROS - Default");
    EXPECT_TRUE(v.Command2->isEnabled() && v.cmdElimina->isEnabled() && v.cmdModifica->isEnabled());
}

TEST_F(VentanasFormatos, ActivarCierraLaVentanaConSuAviso)
{
    // The apostrophe has to survive each statement that activation runs. The name in use becomes
    // the key plus " - Personalizado", while the configuration row stores the bare key behind
    // "[001]".
    Personal(QStringLiteral("O'K"), 1);
    frmFormatosMain v;
    v.show();
    v.Existentes->setCurrentRow(Linea(v, QStringLiteral("O'K")));
    v.Command2_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Formato activado con exito"}));
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(core::config().NombreFormatoActual, "O'K - Personalizado");
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROS'").toString(),
              "[001]O'K");
}

TEST_F(VentanasFormatos, UnPredeterminadoNoSeBorra)
{
    frmFormatosMain v;
    v.show();
    v.Existentes->setCurrentRow(Linea(v, QStringLiteral("TESIS")));
    v.cmdElimina_Click();
    // A default format is refused with a single box and no question first. The size is asserted
    // because cajas[0] must exist for the next checks.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "Un formato predeterminado de QUIRVA9 no se puede borrar...");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Imposible eliminar este formato");
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'TESIS'").toInt(), 1);
}

TEST_F(VentanasFormatos, BorrarElFormatoEnUsoVuelveALibros)
{
    Personal(QStringLiteral("MIFMT"), 1);
    // Set before the window is built, because the window takes its selected row from this name.
    // The assertion on currentRow proves the test really deletes the format in use.
    core::config().NombreFormatoActual = QStringLiteral("MIFMT - Personalizado");
    frmFormatosMain v;
    v.show();
    ASSERT_EQ(v.Existentes->currentRow(), Linea(v, QStringLiteral("MIFMT")));
    // No reply is queued, so the question gets the seam's default answer, which lets the deletion
    // go on. The second box announces the return to the default format.
    v.cmdElimina_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Eliminar formato", "Formato por default"}));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.lblFormatoActivo->text(), "  Formato activo: LIBROS - Default");
    EXPECT_EQ(v.Existentes->currentRow(), Linea(v, QStringLiteral("LIBROS")));
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'MIFMT'").toInt(), 0);
    EXPECT_EQ(Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'CATALOGOLIBROS'").toString(),
              "[001]LIBROS");
    // The fallback has to show in three places that must agree: the label and selection in the
    // window, the CATALOGOLIBROS value, and the active mark on row 1.
    EXPECT_EQ(Valor("SELECT umodifica FROM config_quirva.formatoscaptura WHERE idformato = 1").toString(),
              "F_ACTIVADO");
}

TEST_F(VentanasFormatos, SegundoPersonalizadoDeUnTipoSeRechaza)
{
    Personal(QStringLiteral("MITES"), 2);
    frmFormatosDetalle d;
    // The mode is assigned after construction, so the window can only read it from show() on. With
    // 0 it creates a format; with -1 it modifies the one named in LineaCatalogo.
    d.ban = 0;
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Creación de nuevo formato de captura"));
    // The total number of tags on offer. Choosing a tag moves it between the two lists, so their
    // counts together stay at 85, as the modify test checks.
    EXPECT_EQ(d.Etiquetas->count(), 85);
    EXPECT_TRUE(d.Etiquetas->item(50)->text() < d.Etiquetas->item(51)->text());
    // Key, description, type and tag count are all acceptable here, so the only thing left to
    // refuse is a second personal format for type 2, which MITES already holds.
    d.txtClave->setText(QStringLiteral("OTRA"));
    d.txtDescripcion->setText(QStringLiteral("Otra"));
    Tipo(d, 2);
    Elegir(d, Cinco.split(QLatin1Char(',')));
    d.cmdAceptar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("para el tipo de material \"Tesis\"")))
        << qPrintable(dialogosPrueba().cajas[0].texto);
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'OTRA'").toInt(), 0);
}

// Modifying a default format never changes it: saving makes a personal copy, which needs a key of
// its own. The first click is refused because the key is still TESIS; the second, with a new key,
// saves.
TEST_F(VentanasFormatos, ModificarUnPredeterminadoPideOtraClave)
{
    frmFormatosDetalle d;
    d.ban = -1;
    // Builds by hand the line the catalogue would pass: 7 characters of key, 61 blanks and one
    // more before "Default", which puts the D at index 69, where the kind is expected.
    d.LineaCatalogo = QStringLiteral("TESIS  ") + QString(61, QLatin1Char(' ')) + QStringLiteral(" Default");
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Modificación de formato de captura"));
    EXPECT_EQ(d.lblTipoFormato->text(), "Default");
    EXPECT_EQ(d.txtClave->text(), "TESIS");
    EXPECT_EQ(d.Combo1->currentData().toInt(), 2);
    const QString tesis = Valor("SELECT etiquetas FROM config_quirva.formatoscaptura WHERE idformato = 2").toString();
    // The chosen list keeps the stored order of the tags, so saving without touching it writes the
    // same text back.
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), tesis);
    EXPECT_EQ(d.Etiquetas->count() + d.Seleccionadas->count(), 85);

    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(),
              QStringList({"Modificación de formato por default", "Error en clave para formato personalizado"}));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto,
              QString::fromUtf8(
                  "Ya existe un formato personalizado con esta clave, por favor cámbiele el nombre al formato"));

    // Empties the recorded boxes so the next list of titles holds only those of the second click.
    // The window itself stays open after the refusal and keeps its data.
    dialogosPrueba().Limpiar();
    d.txtClave->setText(QStringLiteral("mites"));
    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(),
              QStringList({"Modificación de formato por default", QString::fromUtf8("Formato modificado con éxito")}));
    // One text checks three things: the tags copied from TESIS, type 2, and "true" for a null
    // mark, so the copy is not made active. The lower-case "mites" is found as MITES, so the key
    // is stored in capitals.
    EXPECT_EQ(Valor("SELECT etiquetas || tipomaterial || (umodifica IS NULL) FROM config_quirva.formatoscaptura "
                    "WHERE clave = 'MITES' AND tipoformato = 'P'")
                  .toString(),
              tesis + QStringLiteral("2true"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'TESIS' AND "
                                   "etiquetas = '%1'")
                        .arg(tesis))
                  .toInt(),
              1);
}

TEST_F(VentanasFormatos, ModificarUnPersonalizadoLoReemplazaConOtroId)
{
    // Unlike a default, a personal format can be saved again under its own key: no notice, no key
    // error, just the success box.
    Personal(QStringLiteral("MIFMT"), 1);
    frmFormatosDetalle d;
    d.ban = -1;
    d.LineaCatalogo = QStringLiteral("MIFMT  ") + QString(61, QLatin1Char(' ')) + QStringLiteral(" Personalizado");
    d.show();
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), Cinco);
    Elegir(d, {QStringLiteral("650")});
    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Formato modificado con éxito")}));
    // Expects "101", the five tags with 650 added at the end, "ana" and "F_ACTIVADO" joined
    // together. The row has a new id but keeps its owner and its mark. In SQL a null in any of the
    // four would make the whole result null.
    EXPECT_EQ(Valor("SELECT idformato || etiquetas || upropietario || umodifica FROM config_quirva.formatoscaptura "
                    "WHERE clave = 'MIFMT'")
                  .toString(),
              QStringLiteral("101") + Cinco + QStringLiteral(",650anaF_ACTIVADO"));
}

TEST_F(VentanasFormatos, ListasDeEtiquetasYSusLimites)
{
    frmFormatosDetalle d;
    d.show();
    d.txtClave->setText(QStringLiteral("largo"));
    d.txtDescripcion->setText(QStringLiteral("Largo"));
    Tipo(d, 3);
    // One to four tags ask first; No keeps the window as it was.
    Elegir(d, {QStringLiteral("245")});
    // The answer has to be queued before the click, because the question is asked and answered
    // inside cmdAceptar_Click. Tag 245 stays chosen after the No, and the steps below build on it.
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Muy pocas etiquetas seleccionadas"}));
    EXPECT_EQ(Valor("SELECT count(*) FROM config_quirva.formatoscaptura WHERE clave = 'LARGO'").toInt(), 0);

    // Up, down, and a drag move the chosen tags.
    Elegir(d, {QStringLiteral("100"), QStringLiteral("260")});
    // With no current row, the down button (1) still leaves 245 in second place and current, so
    // one press of the up button (0) takes it to the top. A further press there changes nothing.
    d.Seleccionadas->setCurrentRow(-1);
    d.cmdMover_Click(1);
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), "100,245,260");
    d.cmdMover_Click(0);
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), "245,100,260");
    d.cmdMover_Click(0);
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), "245,100,260");
    // An item view receives its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so both the points and the target have to be the viewport's.
    QWidget *vp = d.Seleccionadas->viewport();
    const QPoint desde = d.Seleccionadas->visualItemRect(d.Seleccionadas->item(0)).center();
    const QPoint hasta = d.Seleccionadas->visualItemRect(d.Seleccionadas->item(2)).center();
    QMouseEvent presion(QEvent::MouseButtonPress, desde, vp->mapToGlobal(desde), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &presion);
    // A move names no button of its own but reports the left one as held; that is what makes it a
    // drag. It takes 245 from the first row to the third, below 260.
    QMouseEvent mueve(QEvent::MouseMove, hasta, vp->mapToGlobal(hasta), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &mueve);
    QMouseEvent suelta(QEvent::MouseButtonRelease, hasta, vp->mapToGlobal(hasta), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(vp, &suelta);
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), "100,260,245");

    // Back to the available list, in its sorted place.
    d.Seleccionadas->setCurrentRow(0);
    d.cmdBorra_Click();
    EXPECT_EQ(Elegidas(d).join(QLatin1Char(',')), "260,245");
    EXPECT_TRUE(d.Etiquetas->findItems(QStringLiteral("100 - "), Qt::MatchStartsWith).size() == 1);

    // 63 tags: the list is cut at 250 characters.
    QStringList todas;
    // The tags are read before any is chosen, because choosing shortens the list being read.
    for (int i = 0; i < 63; ++i)
        todas << d.Etiquetas->item(i)->text().left(3);
    Elegir(d, todas);
    ASSERT_GE(d.Seleccionadas->count(), 63);
    // Sixty-three tags alone would need 63 x 3 digits plus 62 commas, 251 characters, one over the
    // limit. The 260 and 245 chosen earlier only make it longer.
    d.cmdAceptar_Click();
    // Only the last title is compared, since the boxes of the earlier steps are still recorded.
    EXPECT_EQ(dialogosPrueba().Titulos().last(), QString::fromUtf8("Formato creado con éxito"));
    EXPECT_EQ(Valor("SELECT length(etiquetas) || umodifica FROM config_quirva.formatoscaptura WHERE clave = 'LARGO'")
                  .toString(),
              "250F_ACTIVADO");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(VentanasFormatos, UnaClaveConPorcientoNoBloqueaOtras)
{
    // A percent sign in a stored key is an ordinary character: O'K is still free to use, and only
    // the same key in another case is refused. Each format has its own type, 3, 4 and 5, so the
    // one-per-type rule cannot be what refuses.
    Personal(QStringLiteral("A%"), 3);
    frmFormatosDetalle d;
    d.show();
    d.txtClave->setText(QStringLiteral("O'K"));
    d.txtDescripcion->setText(QStringLiteral("Con 'apóstrofo'"));
    Tipo(d, 4);
    Elegir(d, Cinco.split(QLatin1Char(',')));
    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({QString::fromUtf8("Formato creado con éxito")}));
    EXPECT_EQ(Valor("SELECT descripcion FROM config_quirva.formatoscaptura WHERE clave = 'O''K'").toString(),
              QString::fromUtf8("Con 'apóstrofo'"));

    // The same key in other letters is refused.
    frmFormatosDetalle otra;
    otra.show();
    otra.txtClave->setText(QStringLiteral("a%"));
    otra.txtDescripcion->setText(QStringLiteral("x"));
    Tipo(otra, 5);
    Elegir(otra, Cinco.split(QLatin1Char(',')));
    dialogosPrueba().Limpiar();
    otra.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList({"Error en clave para formato personalizado"}));
    // The key error sounds a beep as well as showing its box.
    EXPECT_EQ(dialogosPrueba().beeps, 1);
}

TEST_F(VentanasFormatos, SinDatosNoSeGraba)
{
    frmFormatosDetalle d;
    d.show();
    // Each click adds one box for the first thing missing, in the order type, key, description,
    // tags. A new window starts with no type selected. When key and description are both empty one
    // text covers them; once the key is there, a text about the description alone follows.
    d.cmdAceptar_Click();
    Tipo(d, 3);
    d.cmdAceptar_Click();
    d.txtClave->setText(QStringLiteral("X"));
    d.cmdAceptar_Click();
    d.txtDescripcion->setText(QStringLiteral("X"));
    d.cmdAceptar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList({"No se ha seleccionado un tipo de material para el formato de captura",
                           QString::fromUtf8("No ha ingresado la clave o la descripción"),
                           QString::fromUtf8("No ha ingresado un texto de descripción del formato"),
                           "No ha seleccionado ninguna etiqueta"}));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(VentanasFormatos, UnInsertQueFallaDejaElFormatoAnterior)
{
    // The row has to be written before the trigger exists, or this insert would fail too.
    Personal(QStringLiteral("MIFMT"), 1);
    Sql(QStringLiteral("CREATE FUNCTION public.q9_prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN "
                       "RAISE EXCEPTION 'sin espacio'; END$f$; "
                       "CREATE TRIGGER falla BEFORE INSERT ON config_quirva.formatoscaptura "
                       "FOR EACH ROW EXECUTE FUNCTION public.q9_prueba_falla()"));
    frmFormatosDetalle d;
    d.ban = -1;
    d.LineaCatalogo = QStringLiteral("MIFMT  ") + QString(61, QLatin1Char(' ')) + QStringLiteral(" Personalizado");
    d.show();
    d.cmdAceptar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error al modificar el formato seleccionado");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QString::fromUtf8("Falló la operación de grabado porque ocurrio el error:\r\n")));
    EXPECT_TRUE(d.isVisible());
    // Saving a change puts in a new row for the old one, so a failed insert must undo the whole
    // operation: the row with id 100 is still there, and the window stays open with the user's
    // choices.
    EXPECT_EQ(Valor("SELECT idformato FROM config_quirva.formatoscaptura WHERE clave = 'MIFMT'").toInt(), 100);
}

TEST_F(VentanasFormatos, SoloLaAdministracionAbreElCatalogo)
{
    // The level is compared exactly: an empty one and "administrador" in lower case are refused
    // like the lower levels.
    for (const char *nivel : {"USUARIO-NIVEL1", "USUARIO-NIVEL2", "", "administrador"}) {
        dialogosPrueba().Limpiar();
        core::sesion().NivelUsuario = QString::fromLatin1(nivel);
        EXPECT_FALSE(capture::ui::AbrirCatalogoFormatos());
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << nivel;
        EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                  QString::fromUtf8("No cuenta con el permiso suficiente para acceder a ésta funcionalidad"));
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "");
        // A refused user still gets a widget back, marked by a non-empty Tag property. It belongs
        // to the caller, hence the delete.
        QWidget *w = capture::ui::CrearCatalogoFormatos();
        EXPECT_FALSE(w->property("Tag").toString().isEmpty());
        delete w;
    }

    // An administrator activates a format: the editor is told to reload its worksheet.
    dialogosPrueba().Limpiar();
    core::sesion().NivelUsuario = QStringLiteral("ADMINISTRADOR");
    capture::sesionCaptura().FormatoCargadoEnEditor = QStringLiteral("LIBROS - Default");
    // The window yields while it loads: act once it is shown.
    QTimer espera;
    // AbrirCatalogoFormatos does not return until the window closes, so the clicks have to come
    // from an event inside its loop. The timer looks every 10 ms for a visible catalogue window.
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&espera] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<frmFormatosMain *>(w); v && v->isVisible()) {
                // Stopped before acting, so the slot cannot run again if Command2_Click lets
                // events through.
                espera.stop();
                v->Existentes->setCurrentRow(Linea(*v, QStringLiteral("TESIS")));
                v->Command2_Click();
            }
    });
    espera.start();
    EXPECT_TRUE(capture::ui::AbrirCatalogoFormatos());
    EXPECT_EQ(core::config().NombreFormatoActual, "TESIS - Default");

    // The server refuses a direct write by the lower levels.
    core::Conexion analista;
    // A connection of its own, under a login with the lower-level role, so the check reaches the
    // server's permissions and not the window's level test. Reading stays allowed.
    QString error;
    ASSERT_TRUE(analista.Abrir(
        CrearLogin(QStringLiteral("q9t_fmt1"), QStringLiteral("clave-nivel"), QStringLiteral("q9_usuario1")), error))
        << qPrintable(error);
    EXPECT_TRUE(analista.Ejecutar(QStringLiteral("SELECT count(*) FROM config_quirva.formatoscaptura")).ok);
    for (const char *sql : {"UPDATE config_quirva.formatoscaptura SET umodifica = NULL",
                            "DELETE FROM config_quirva.formatoscaptura WHERE idformato = 2",
                            "INSERT INTO config_quirva.formatoscaptura (idformato, clave, tipomaterial, tipoformato) "
                            "VALUES (500, 'X', 1, 'P')"}) {
        const auto r = analista.Ejecutar(QString::fromLatin1(sql));
        EXPECT_FALSE(r.ok) << sql;
        // 42501 is PostgreSQL's insufficient_privilege, which tells a refused permission from a
        // statement that failed for some other cause.
        EXPECT_EQ(r.sqlstate, "42501") << sql;
    }
}

}  // namespace
