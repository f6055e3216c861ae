// The record editor's fixed-field page on the window: loading DatosFijos into the
// controls and back, the code lookups and the tags that follow the controls.
#include "tests/editor/fixture_editor.h"

#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "editor/datos_fijos.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "records/carga.h"
#include "records/hoja_captura.h"
#include "tests/interchange/registros_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace q9::pruebas {
namespace {

// Checks that the fixed-length DatosFijos string survives the trip through the controls of the
// editor. A test puts the string in the shared edit record, opens the window, which spreads it
// over combos and text boxes, and reads it back with ConstruyeDatosFijos. Other tests change a
// control and look at what follows it: the lookup labels, the save button, and tags 260 and 300 of
// the worksheet. The import test takes the longest path, from ISO 2709 bytes through the database
// to the controls and back to the same string.
class FijosEditor : public EditorBD {};

TEST_F(FijosEditor, CargaLosControlesYLosDevuelveIgual)
{
    // Built slot by slot: 6 code digits, two dates of 15, country 3, illustrations 4, 10 more
    // codes, language 3 and 2 final codes, 58 characters in total. A slot of the wrong width would
    // shift whatever follows it.
    QString s = QStringLiteral("523437") + editor::AjustaTexto(QStringLiteral("1999"), 15)
                + editor::AjustaTexto(QStringLiteral("2005"), 15) + QStringLiteral("mx ") + QStringLiteral("ab  ")
                + QStringLiteral("9983322336") + QStringLiteral("spa") + QStringLiteral("48");
    Ficha().DatosFijos() = s;
    auto w = Abrir(1);
    EXPECT_EQ(w->ind_ind->currentText(), QStringLiteral("0  ) No contiene índice"));
    // Digits count from 1 and list items from 0, so the leading '5' selects index 4.
    EXPECT_EQ(w->Edo_Reg->currentIndex(), 4);
    EXPECT_EQ(w->fecha1->text(), QStringLiteral("1999"));
    EXPECT_EQ(w->lug_pub->text(), QStringLiteral("mx"));
    EXPECT_EQ(w->lblLugar->text(), QStringLiteral("México"));
    EXPECT_EQ(w->cboPais->currentText().trimmed().left(2), QStringLiteral("mx"));
    EXPECT_EQ(w->lblLengua->text(), QStringLiteral("Español"));
    EXPECT_EQ(w->cboIdioma->currentText(), QStringLiteral("spa - Español"));
    // Loading changes the same controls a user edits, yet it must not count as an edit;
    // BusquedaDeLengua shows that a typed change does enable saving.
    EXPECT_FALSE(w->cmdGrabarFicha->isEnabled());
    EXPECT_EQ(w->ConstruyeDatosFijos(), s);
}

TEST_F(FijosEditor, DigitoFueraDeListaDejaElControlSinSeleccionYSigue)
{
    QString s(editor::LargoDatosFijos, QLatin1Char(' '));
    // One past the end of the Edo_Reg list, whose last digit is 5. The '2' after it is valid and
    // selects index 1, which proves that loading goes on after the bad digit.
    s[0] = QLatin1Char('6');
    s[1] = QLatin1Char('2');
    Ficha().DatosFijos() = s;
    auto w = Abrir(1);
    EXPECT_EQ(w->Edo_Reg->currentIndex(), -1);
    EXPECT_EQ(w->Tip_Reg->currentIndex(), 1);
    // The next save writes "0" for it.
    EXPECT_EQ(w->ConstruyeDatosFijos().left(2), QStringLiteral("02"));
}

TEST_F(FijosEditor, NuevaFichaEscribeCeroEnCadaCodigo)
{
    // Number 0 together with mode 2 opens the editor on a new record, with no stored codes to
    // load.
    Ficha().ficha_no = 0;
    auto w = Abrir(2);
    const QString s = w->ConstruyeDatosFijos();
    EXPECT_EQ(s.size(), editor::LargoDatosFijos);
    // `posicion` counts from 1, hence the -1 to index the string.
    for (const editor::CampoCodificado &c : editor::CamposCodificados())
        EXPECT_EQ(s[c.posicion - 1], QLatin1Char('0'));
}

TEST_F(FijosEditor, BusquedaDeLengua)
{
    Ficha();
    auto w = Abrir(1);
    // A one-letter code and an unknown three-letter code give different messages, while an empty
    // box clears the label. Typing also enables saving.
    w->lengua->setText(QStringLiteral("e"));
    EXPECT_EQ(w->lblLengua->text(), QStringLiteral("... código no encontrado"));
    EXPECT_TRUE(w->cmdGrabarFicha->isEnabled());
    w->lengua->setText(QString());
    EXPECT_EQ(w->lblLengua->text(), QString());
    w->lengua->setText(QStringLiteral("zzz"));
    EXPECT_EQ(w->lblLengua->text(), QStringLiteral("... código de idioma no encontrado"));
    // The unknown code drops the selection, so the match on "SPA" below can't be left over from an
    // earlier one.
    EXPECT_EQ(w->cboIdioma->currentIndex(), -1);
    // The list matches any letter case; the catalogue, the code as stored.
    w->lengua->setText(QStringLiteral("SPA"));
    EXPECT_EQ(w->cboIdioma->currentText(), QStringLiteral("spa - Español"));
    w->lengua->setText(QStringLiteral("spa"));
    EXPECT_EQ(w->lblLengua->text(), QStringLiteral("Español"));
}

TEST_F(FijosEditor, PaisEnLaEtiqueta260SoloConLaVentanaVisible)
{
    Ficha();
    auto w = Abrir(1);
    records::HojaCaptura &h = w->Hoja();
    h.AsignaValorEtiquetaNum(260, QStringLiteral("^aParís :^bLimusa,^c1990"));
    // The window is still hidden: the label follows the code, but tag 260 keeps its text. Filling
    // the controls before the window shows therefore can't overwrite a stored imprint.
    w->lug_pub->setText(QStringLiteral("mx"));
    EXPECT_EQ(w->lblLugar->text(), QStringLiteral("México"));
    EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^aParís :^bLimusa,^c1990"));
    w->show();
    w->lug_pub->setText(QStringLiteral("zz"));
    EXPECT_EQ(w->lblLugar->text(), QStringLiteral("... código de pais no encontrado"));
    // An unknown country removes ^a along with its " :". The date goes too, because ^c is rebuilt
    // from fecha1, still blank here, and not kept from the old 1990; the comma before it
    // disappears with it.
    EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^bLimusa"));
    w->fecha1->setText(QStringLiteral("2001"));
    w->lug_pub->setText(QStringLiteral("mx"));
    EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^aMéxico :^bLimusa,^c2001"));
    // Running the update again on a finished tag must change nothing, so separators aren't
    // doubled.
    w->ActualizaTag260(true);
    EXPECT_EQ(h.ValorEtiquetaNum(260), QStringLiteral("^aMéxico :^bLimusa,^c2001"));
    w->close();
}

TEST_F(FijosEditor, CodigosDeIlustracionEnLaEtiqueta300)
{
    Ficha();
    auto w = Abrir(1);
    w->ilustra->setFocus();
    // Real key events, not setText. The codes a and b become "il." and "mapas", joined by a comma,
    // and the same text goes to ^b of tag 300. Unlike tag 260, this happens with the window
    // hidden.
    QTest::keyClicks(w->ilustra, QStringLiteral("ab"));
    EXPECT_EQ(w->LabelCod->text(), QStringLiteral("il., mapas"));
    EXPECT_EQ(w->Hoja().ValorEtiquetaNum(300), QStringLiteral("^bil., mapas"));
    w->IlustraTIP_MouseMove();
    EXPECT_EQ(w->IlustraTIP->width(), core::tw(1900));
    // Folded again, the box is small but its first word reads whole.
    for (int i = 0; i < 11; ++i)
        w->ABCD_Timer();
    EXPECT_LT(w->IlustraTIP->width(), core::tw(1900));
    EXPECT_GE(w->IlustraTIP->viewport()->width(),
              QFontMetrics(w->IlustraTIP->font()).horizontalAdvance(QStringLiteral("Códigos")));
}

// An imported record shows each code of its leader and 008 as that code's item, or as the
// nearest item where the list has none; saved unchanged, its fixed fields stay as stored.
TEST_F(FijosEditor, RegistroImportadoMuestraSusCodigosEnLosRenglones)
{
    // One import case: leader positions 17 and 18, then the 008 codes at positions 6 and 39,
    // followed by the item text expected in each of the four combos. An empty text means that no
    // item is selected.
    struct Caso {
        const char *lider1718;
        char tipoFecha, fuente;
        const char *nivel, *catalogacion, *itemFecha, *itemFuente;
    };
    // Later rows hold codes the lists lack. Level 'K' shows item 7, 'z' shows "Ninguno" and 'u'
    // selects nothing; date types 't' and 'e' fall back to "s", and '|' to "Ninguno".
    const Caso casos[] = {
        {"Ia", 's', 'd', "\\  ) Nivel completo", "a  ) Registro sigue AACR2", "s  ) Fecha ",
         "d  ) No catalogado en LC"},
        {"  ", 'c', ' ', "\\  ) Nivel completo", "    ) Ninguno", "c  ) Dos fechas", "\\  ) LC"},
        {"7i", 'm', 'a', "7  ) Subnivel 7 (Catalogación preliminar)", "r  ) Registro sigue ISBN",
         "m  ) Fechas múltiples", "a  ) NLA"},
        {"1u", 'n', 'b', "1  ) Subnivel 1 (no examinado)", "p  ) Registro provisional", "n  ) Fecha desconocida",
         "b  ) NLM"},
        {"5a", 'q', 'c', "5  ) Subnivel 5 (registro parcial)", "a  ) Registro sigue AACR2", "q  ) Fecha incompleta",
         "c  ) LC catalogación corporativa"},
        {"za", 'r', 'n', "    ) Ninguno", "a  ) Registro sigue AACR2", "r  ) Publicación previa",
         "n  ) Título nuevo de pub. seriada"},
        {"Ka", 't', 'u', "7  ) Subnivel 7 (Catalogación preliminar)", "a  ) Registro sigue AACR2", "s  ) Fecha ",
         "u  ) Se desconoce"},
        {"ua", 'e', '|', "", "a  ) Registro sigue AACR2", "s  ) Fecha ", "    ) Ninguno"},
        {"ua", '|', 'x', "", "a  ) Registro sigue AACR2", "    ) Ninguno", "    ) Ninguno"},
    };
    QByteArray datos;
    for (const Caso &c : casos) {
        // A full 40-character 008. Besides the two positions replaced below, 'b' at 24, 'f' at 28
        // and the blank at 34 feed the three checks shared by the cases at the end of the loop.
        QByteArray f008 = "820728s1982||||dcu      b   f000 0 eng d";
        f008[6] = c.tipoFecha;
        f008[39] = c.fuente;
        QByteArray r = marc::RegistroISO("cam  ", {{"008", f008}, {"245", "10\037aUno"}});
        // Overwritten in place after the record is built. The size stays the same, so the record
        // length and directory offsets inside it remain valid.
        r[17] = c.lider1718[0];
        r[18] = c.lider1718[1];
        datos += r;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    interchange::Archivo lector;
    lector.ElArChIvO = dir.filePath(QStringLiteral("otro.mrc"));
    QFile f(lector.ElArChIvO);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    // Closed before the reader opens the path, so that the buffered bytes are on disk.
    f.close();
    QString mensaje;
    bool completo = true;
    ASSERT_TRUE(lector.ProcesarArchivo(mensaje, completo)) << qPrintable(mensaje);
    interchange::OpcionesImportacionISO o;
    o.idbiblioteca = 3;
    const interchange::ResultadoImportacionISO r = interchange::ImportaArchivoISO(&lector, o);
    // Fatal on purpose: the loop below pairs record i with case i, and a missing id would be
    // indexed out of range.
    ASSERT_EQ(r.idfichas.size(), qsizetype(std::size(casos))) << qPrintable(r.errores);

    // Gives an empty string when nothing is selected, so that case compares directly with the ""
    // in the table.
    const auto texto = [](QComboBox *c) { return c->currentIndex() < 0 ? QString() : c->currentText(); };
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(std::string(c.lider1718) + " " + c.tipoFecha + " " + c.fuente);
        records::DatosFicha &ficha = records::FichaEdicion();
        ASSERT_EQ(records::CargarFicha(r.idfichas[int(i)], ficha), 0);
        // Copied before the window opens, because the editor works on this same shared record.
        const QString guardado = ficha.DatosFijos();
        auto w = Abrir(1);
        EXPECT_EQ(texto(w->Niv_cod), QString::fromUtf8(c.nivel));
        EXPECT_EQ(texto(w->Cat_des), QString::fromUtf8(c.catalogacion));
        EXPECT_EQ(texto(w->Tip_fec), QString::fromUtf8(c.itemFecha));
        EXPECT_EQ(texto(w->fue_cat), QString::fromUtf8(c.itemFuente));
        EXPECT_EQ(w->nat_con->currentText(), QStringLiteral("b  ) Bibliografía"));
        EXPECT_EQ(w->pub_gub->currentText(), QStringLiteral("f  ) Federal / Nacional"));
        EXPECT_EQ(w->biogra->currentText(), QStringLiteral("\\  ) No biográfico"));
        EXPECT_EQ(w->ConstruyeDatosFijos(), guardado);
    }
}

}  // namespace
}  // namespace q9::pruebas

namespace q9::pruebas {
namespace {

TEST_F(FijosEditor, ComboEnsanchadoMientrasSuListaEstaAbierta)
{
    Ficha();
    auto w = Abrir(1);
    w->chkCamposFijosOpcionales->setChecked(true);
    // The optional fields, the window and its page are brought up first, so that the list opens
    // from a combo in use.
    w->frameFijosOpcionales->setVisible(true);
    w->show();
    w->SeleccionarPestana(1);
    w->nat_con->showPopup();
    EXPECT_EQ(w->nat_con->width(), core::tw(4000));
    w->nat_con->hidePopup();
    // The width is checked after the list closes and the combo loses focus. sendEvent delivers the
    // event at once, so the result doesn't depend on the desktop really moving the focus.
    QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->nat_con, &fuera);
    EXPECT_EQ(w->nat_con->width(), core::tw(2175));
    w->close();
}

}  // namespace
}  // namespace q9::pruebas
