// The record-number dialog: free numbers, the number check and its state, accept and
// cancel in editor and lookup mode.
#include "editor/numero_ficha.h"
#include "editor/ui/g1fi_4.h"

#include "capture/ui/txt_suggest.h"
#include "core/ui/controles_tema.h"
#include "editor/ui/etiqueta_liga.h"
#include "tests/editor/fixture_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace q9::pruebas {
namespace {

using editor::ui::G1FI_4;

// Checks how the record-number dialog offers free numbers, judges a typed one and hands over the
// result. Tests insert numbered records in library 3, build the dialog, choose the library and
// read the list or the state label. The state depends on the numbering setting, one series per
// library or one per material type, and on the type remembered in elTPMprevio, so both are set
// before the dialog is built. Accepting leaves the number in the records session and, when an
// editor was passed, in its header; cancelling sets the number to 0.
class NumeroFicha : public EditorBD {
protected:
    void SetUp() override
    {
        EditorBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Static state that outlives a dialog, so each test starts from type 1 and one series per
        // library, whatever the previous test left.
        G1FI_4::elTPMprevio() = 1;
        core::config().SecuenciaFichas = true;
    }
    /// Records numbered `numeros` in library 3, of type `tipo`.
    void Fichas(const QList<int> &numeros, int tipo = 1, const QString &tipoficha = QStringLiteral("L"))
    {
        for (int n : numeros)
            Sql(QStringLiteral("INSERT INTO analisis.fichas (ficha_no, idbiblioteca, idtipomaterial, tipoficha) VALUES "
                               "(%1, 3, %2, '%3');")
                    .arg(n)
                    .arg(tipo)
                    .arg(tipoficha));
    }
    static void Biblioteca(G1FI_4 &d, int id)
    {
        // Picks by the id stored in the item, since the list position isn't fixed. An unknown id
        // leaves the selection as it was.
        for (int i = 0; i < d.cboBiblioteca->count(); ++i)
            if (d.cboBiblioteca->itemData(i).toInt() == id)
                d.cboBiblioteca->setCurrentIndex(i);
    }
    static QStringList Lista(const G1FI_4 &d)
    {
        QStringList l;
        for (int i = 0; i < d.lstDisponibles->count(); ++i)
            l << d.lstDisponibles->item(i)->text();
        return l;
    }
    static QString Estado(G1FI_4 &d, const QString &texto)
    {
        // Setting the text runs the number check, so some tests call this just to fill the box.
        // isVisibleTo tells whether the label would show, without opening the dialog.
        d.txtSuggestFicha->setText(texto);
        return d.lblOK->isVisibleTo(&d) ? d.lblOK->text() : QStringLiteral("(oculto)");
    }
};

TEST_F(NumeroFicha, PrimerosYUltimosCien)
{
    Fichas({1, 2, 4, 5});
    G1FI_4 d(QStringLiteral("auxiliar"));
    Biblioteca(d, 3);
    // 3 is the gap between 2 and 4, and 6 is the next number after the highest one used.
    EXPECT_EQ(Lista(d), (QStringList{QStringLiteral("3"), QStringLiteral("6")}));
    // Button 1 lists the same numbers from the highest down; button 0 goes back to ascending
    // order.
    d.cmdLimit_Click(1);
    EXPECT_EQ(Lista(d), (QStringList{QStringLiteral("6"), QStringLiteral("3")}));
    d.cmdLimit_Click(0);
    EXPECT_EQ(Lista(d), (QStringList{QStringLiteral("3"), QStringLiteral("6")}));
}

TEST_F(NumeroFicha, BibliotecaVaciaYEstadosDelNumero)
{
    G1FI_4 d(QStringLiteral("auxiliar"));
    Biblioteca(d, 3);
    // Without records there is no range to search for gaps, so nothing is listed, yet typing 1 is
    // accepted as free.
    EXPECT_TRUE(Lista(d).isEmpty());
    EXPECT_EQ(Estado(d, QStringLiteral("1")), QStringLiteral("Disponible"));
    EXPECT_TRUE(d.cmdAceptar->isEnabled());
    // Zero, a negative, letters and a fraction are refused, and so is 2147483647, the largest
    // 32-bit integer, although it is a whole number.
    for (const char *t : {"0", "-4", "abc", "2147483647", "12.5"}) {
        EXPECT_EQ(Estado(d, QString::fromLatin1(t)), QStringLiteral("Invalido")) << t;
        EXPECT_FALSE(d.cmdAceptar->isEnabled());
    }
    // An empty box isn't an error: the label hides, but accepting stays disabled.
    EXPECT_EQ(Estado(d, QString()), QStringLiteral("(oculto)"));
    EXPECT_FALSE(d.cmdAceptar->isEnabled());
}

TEST_F(NumeroFicha, OcupadoSegunLaSerie)
{
    // 7 belongs to another material type and 8 to an analytic of type 1, so the two swap states
    // when the numbering setting changes below.
    Fichas({7}, 2);
    Fichas({8}, 1, QStringLiteral("A"));
    G1FI_4 d(QStringLiteral("auxiliar"));
    Biblioteca(d, 3);
    // One series per library: the number of another type is taken; an analytic's is free.
    EXPECT_EQ(Estado(d, QStringLiteral("7")), QStringLiteral("Ocupado"));
    EXPECT_EQ(Estado(d, QStringLiteral("8")), QStringLiteral("Disponible"));
    EXPECT_TRUE(Lista(d).contains(QStringLiteral("8")));
    // A window that opens the dialog by name fills the box through its "Text" property.
    QWidget *caja = d.findChild<QWidget *>(QStringLiteral("txtSuggestFicha"));
    ASSERT_NE(caja, nullptr);
    ASSERT_TRUE(caja->setProperty("Text", QStringLiteral("7")));
    EXPECT_EQ(d.txtSuggestFicha->Text(), QStringLiteral("7"));
    EXPECT_EQ(d.lblOK->text(), QStringLiteral("Ocupado"));
    // One series per type: free under type 1.
    d.chkSecuenciaFichas->click();
    EXPECT_FALSE(core::config().SecuenciaFichas);
    EXPECT_EQ(Valor(QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = "
                                   "'SECUENCIA_FICHAS' ORDER BY id DESC LIMIT 1")),
              QVariant(QStringLiteral("1")));
    EXPECT_EQ(Estado(d, QStringLiteral("6")), QStringLiteral("Disponible"));
    EXPECT_EQ(Estado(d, QStringLiteral("7")), QStringLiteral("Disponible"));
    // With one series per type the analytic's number does count, because its record is of type 1.
    EXPECT_EQ(Estado(d, QStringLiteral("8")), QStringLiteral("Ocupado"));
}

TEST_F(NumeroFicha, TodosSinTipoPideElTipo)
{
    // Set before the dialog is built; with no type known, the request is refused with a message
    // and the list stays empty.
    G1FI_4::elTPMprevio() = 0;
    G1FI_4 d(QStringLiteral("auxiliar"));
    Biblioteca(d, 3);
    d.cmdLimit_Click(2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Primero seleccione el tipo de material"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Disponibilidad de fichas"));
    EXPECT_TRUE(Lista(d).isEmpty());
}

TEST_F(NumeroFicha, ConsultaPreseleccionaYBloqueaLaBiblioteca)
{
    // A library already in the session when the dialog is built is preselected and can't be
    // changed.
    records::IDBibliotecaNueva() = 2;
    G1FI_4 d(QStringLiteral("auxiliar"));
    EXPECT_EQ(d.cboBiblioteca->currentData().toInt(), 2);
    EXPECT_FALSE(d.cboBiblioteca->isEnabled());
    EXPECT_EQ(d.laBiblioteca, 2);
    Estado(d, QStringLiteral("5"));
    d.cmdAceptar_Click();
    // In lookup mode the answer is left in these session values. The type is 1, the one remembered
    // in elTPMprevio.
    EXPECT_EQ(records::NumFichaNueva(), 5);
    EXPECT_EQ(records::IDBibliotecaNueva(), 2);
    EXPECT_EQ(records::TipoMaterialNueva(), 1);
}

TEST_F(NumeroFicha, AceptarEscribeEnElEditorYCancelarDejaCero)
{
    Ficha().ficha_no = 0;
    auto w = Abrir(2);
    {
        // An empty name and an editor pointer select editor mode. The inner block destroys the
        // dialog before the checks, so what they read belongs to the editor itself.
        G1FI_4 d(QString(), w.get());
        Biblioteca(d, 3);
        d.cboTipoMaterial->setCurrentIndex(2);
        Estado(d, QStringLiteral("40"));
        d.cmdAceptar_Click();
    }
    EXPECT_EQ(w->CaptionHeader(), QStringLiteral("Ficha nueva creando [40]"));
    EXPECT_FALSE(w->lblFichaCreando->isVisibleTo(w.get()));
    EXPECT_EQ(w->cboBiblioteca->currentData().toInt(), 3);
    EXPECT_EQ(w->cboTipoMaterial->currentIndex(), 2);
    EXPECT_EQ(records::NumFichaNueva(), 40);
    // "creando" no longer reads as a new record's header: the click does nothing.
    w->lblFichaCreando_Click();
    G1FI_4 c(QString(), w.get());
    c.cmdCancelar_Click();
    // Cancelling overwrites the 40 accepted before, so a caller can take 0 as "no number chosen".
    EXPECT_EQ(records::NumFichaNueva(), 0);
}

}  // namespace
}  // namespace q9::pruebas
