// Moving copies to another record: the window's search and type check, the copy number in
// the target, runs over one copy or the whole editor list, failures and serial holdings.
#include "fixture_copias.h"

#include "support/transaccion_ajena.h"
#include "support/ventana_modal.h"

#include "copies/reasignar_ejemplar.h"
#include "copies/ui/frm_reasignar_ejemplar.h"
#include "core/ui/controles_tema.h"
#include "editor/ui/g1fi_0.h"
#include "editor/ui/g1fi_0_columnas.h"
#include "shell/ui/registro_actividades.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVector>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace q9::copies;
using namespace q9::pruebas;
using q9::copies::ui::FrmReasignarEjemplar;

namespace {

/// The editor's copies list with real rows: column 3 the number, 5 the library, 16 the
/// complementary mark.
class ListaFilas final : public q9::records::ListaEjemplaresEditor {
public:
    QVector<QStringList> filas;
    void Agregar(const QString &num, int biblioteca, const QString &comp = QStringLiteral("No"))
    {
        QStringList f(18);
        f[3] = num;
        f[5] = QString::number(biblioteca);
        f[16] = comp;
        filas << f;
    }
    QStringList Numeros() const
    {
        QStringList n;
        for (const QStringList &f : filas)
            n << f[3];
        return n;
    }
    QMap<QString, QString> FilaSeleccionada() const override { return {}; }
    int FilaActual() const override { return filas.isEmpty() ? -1 : 0; }
    int Filas() const override { return static_cast<int>(filas.size()); }
    QString Texto(int fila, int columna) const override { return filas.value(fila).value(columna); }
    void RellenarDesdeFicha(const q9::records::DatosFicha &) override {}
    void QuitarFila(int fila) override { filas.remove(fila); }
    void AsignarSubItem(int, int, const QString &) override {}
};

}  // namespace

class Reasignar : public CopiasBD {
protected:
    ListaFilas filas;

    void SetUp() override
    {
        CopiasBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Targets: book record 300 (number 40) with ordinary copies 1-4 and complementary
        // copy 1 in library 3; serial record 400 (number 41). Source: book record 100.
        Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo, "
            "autor, clasificacion) VALUES (300, 40, 3, 1, 'L', 'CAT', 'Destino', 'Autora', 'QA76 .5'), "
            "(400, 41, 3, 15, 'R', 'CAT', 'Revista destino', NULL, NULL);"
            "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo) VALUES "
            "(300, 20, 'a', 'x', '970-1'), (300, 20, 'a', 'y', '970-2'), (300, 20, 'z', 'z', NULL);"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, ejemplar, "
            "esmatcomp) VALUES (1, 300, 40, 'T1', 3, 1, false), (2, 300, 40, 'T2', 3, 2, false), "
            "(3, 300, 40, 'T3', 3, 3, false), (4, 300, 40, 'T4', 3, 4, false), (5, 300, 40, 'TC1', 3, 1, true), "
            "(10, 100, 12, 'L1', 3, 1, false), (11, 100, 12, 'L2', 3, 2, false), (12, 100, 12, 'C1', 3, 1, true), "
            "(13, 100, 12, 'L5', 5, 1, false);"
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca) "
            "VALUES (10, 'L1', 100, 12, 3), (11, 'L2', 100, 12, 3), (12, 'C1', 100, 12, 3), (13, 'L5', 100, 12, 5);");
        Ficha(100);
        q9::records::PublicarListaEjemplaresEditor(&filas);
        q9::copies::ui::RegistrarVentanaReasignar();
    }

    void TearDown() override
    {
        q9::records::RetirarListaEjemplaresEditor(&filas);
        q9::shell::ui::QuitarRegistroActividad(QStringLiteral("FrmReasignarEjemplar"));
        CopiasBD::TearDown();
    }

    /// The window as the record editor opens it, shown (offscreen) so that it loads.
    std::unique_ptr<FrmReasignarEjemplar> Abrir(const QString &num, qint32 biblioteca, bool comp = false)
    {
        QWidget *w = q9::shell::ui::CargarVentanaActividad(QStringLiteral("FrmReasignarEjemplar"));
        auto *f = qobject_cast<FrmReasignarEjemplar *>(w);
        EXPECT_NE(f, nullptr);
        if (!f) {
            delete w;
            return nullptr;
        }
        f->setProperty("Numadq", num);
        f->setProperty("Idbiblio", biblioteca);
        f->setProperty("EsComp", comp);
        f->show();
        return std::unique_ptr<FrmReasignarEjemplar>(f);
    }

    /// Searches record `numero` of library 3.
    void Buscar(FrmReasignarEjemplar &w, const QString &numero, bool revista = false)
    {
        w.CboBiblioteca->setCurrentIndex(w.CboBiblioteca->findData(3));
        (revista ? w.OptRevista : w.OptOtro)->setChecked(true);
        w.TxtNumFicha->setText(numero);
        dialogosPrueba().Limpiar();
        w.BtnBuscar_Click();
    }

    QString Copia(const QString &num)
    {
        return Valor("SELECT format('%s,%s,%s,%s,%s,%s', e.idficha, e.ficha_no, e.ejemplar, e.idholding, d.idficha, "
                     "d.ficha_no) "
                     "FROM analisis.ejemplares e LEFT JOIN analisis.ejemplaresdetallesdpi d ON d.numadqui = "
                     "e.no_adqui AND d.idbiblioteca = e.idbiblioteca WHERE e.no_adqui = '"
                     + num + "'")
            .toString();
    }

    QStringList Erea()
    {
        return Valor("SELECT string_agg(concat_ws(',', numadqui, tipomov, idinterno, tabla, left(descripcion, 11)), "
                     "'|' ORDER BY id) FROM analisis.productividad WHERE operacion = 'EREA'")
            .toString()
            .split('|', Qt::SkipEmptyParts);
    }
};

// The window opens as the editor leaves it: the copy in the caption, every library, "Otro"
// chosen, nothing to move yet; a label click chooses its option; Cancelar changes nothing.
TEST_F(Reasignar, AbreComoLoDejaElEditor)
{
    auto w = Abrir("L1", 3, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Reasignar ejemplar a otra ficha");
    EXPECT_EQ(w->Numadq, "L1");
    EXPECT_EQ(w->Idbiblio, 3);
    EXPECT_TRUE(w->EsComp);
    EXPECT_EQ(w->MyFrameNumero->Caption, "Número a reasignar L1");
    EXPECT_EQ(w->MyFrameDestino->Caption, "Información de la ficha destino");
    EXPECT_EQ(w->MyFrameDatos->Caption, "Datos genearles de la ficha destino");
    // Every library in id order, the first chosen (not the copy's own).
    QStringList bibliotecas;
    for (int i = 0; i < w->CboBiblioteca->count(); ++i)
        bibliotecas << w->CboBiblioteca->itemText(i) + "=" + w->CboBiblioteca->itemData(i).toString();
    EXPECT_EQ(bibliotecas, QStringList({"1 - Biblioteca Central=1", "3 - Sur=3", "5 - Quinta=5"}));
    EXPECT_EQ(w->CboBiblioteca->currentIndex(), 0);
    EXPECT_TRUE(w->OptOtro->isChecked());
    EXPECT_FALSE(w->ChkTodos->isChecked());
    EXPECT_FALSE(w->BtnReasignar->isEnabled());
    EXPECT_EQ(w->LblClasificacion->text(), "Clasificacion:");
    QMouseEvent clic(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w->LblRevista, &clic);
    EXPECT_TRUE(w->OptRevista->isChecked());
    QCoreApplication::sendEvent(w->LblOtro, &clic);
    EXPECT_TRUE(w->OptOtro->isChecked());
    w->BtnCancelar_Click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(Copia("L1"), "100,12,1,,100,12");

    // An empty library catalogue: the combo says so and a search finds nothing.
    Sql("DELETE FROM catalogos.escuelas; DELETE FROM catalogos.bibliotecas");
    dialogosPrueba().Limpiar();
    auto v = Abrir("L1", 3);
    EXPECT_EQ(v->CboBiblioteca->currentIndex(), -1);
    EXPECT_EQ(v->CboBiblioteca->placeholderText(), "No existen registros...");
    v->TxtNumFicha->setText("40");
    dialogosPrueba().Limpiar();
    v->BtnBuscar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"No se encontró información con los parámetros solicitados"});
    EXPECT_FALSE(v->BtnReasignar->isEnabled());
}

// The search: a box that is no number, a record not found (the earlier target stays), the
// summary with every ISBN, and the kind check on the copy's number.
TEST_F(Reasignar, BuscaLaFichaYComparaElTipo)
{
    auto w = Abrir("L1", 3);
    ASSERT_TRUE(w);
    for (const char *texto : {"", "abc", "1;DROP TABLE analisis.fichas"}) {
        Buscar(*w, texto);
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"Es necesario colocar un número de ficha"}) << texto;
        EXPECT_EQ(dialogosPrueba().cajas.value(0).icono, Icono::Critico);
    }
    Buscar(*w, " 40 ");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(w->LblTitulo->text(), "Título: Destino");
    EXPECT_EQ(w->LblAutor->text(), "Autor: Autora");
    EXPECT_EQ(w->LblClasificacion->text(), "Clasificación: QA76 .5");
    EXPECT_EQ(w->LblISBN->text(), "ISBN: 970-1, 970-2");
    EXPECT_EQ(w->Destino().idficha, 300);
    EXPECT_TRUE(w->BtnReasignar->isEnabled());

    // Not found (a number of another library, another kind, or no whole number): the box,
    // and the earlier target with its labels and button stays.
    for (const auto &[numero, revista] : {std::pair{"13", false}, std::pair{"40", true}, std::pair{"40.5", false}}) {
        Buscar(*w, numero, revista);
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"No se encontró información con los parámetros solicitados"})
            << numero;
    }
    EXPECT_EQ(w->LblTitulo->text(), "Título: Destino");
    EXPECT_EQ(w->Destino().idficha, 300);
    EXPECT_TRUE(w->BtnReasignar->isEnabled());

    // A book copy into a serial record, and a serial copy ("r" too) into a book record.
    const QString final = "no es posible reasignar este número debido a que los tipos de material no coinciden.";
    Buscar(*w, "41", true);
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{"La ficha localizada pertenece a una revista, mientras que el número de adquisición "
                          "pertenece a otro tipo de material, "
                          + final});
    EXPECT_EQ(w->LblTitulo->text(), "Título: Revista destino");
    EXPECT_EQ(w->LblAutor->text(), "Autor: ");
    EXPECT_EQ(w->LblISBN->text(), "ISBN: ");
    EXPECT_FALSE(w->BtnReasignar->isEnabled());
    auto r = Abrir("r7", 3);
    Buscar(*r, "40");
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{"La ficha localizada pertenece a un libro, mientras que el número de adquisición pertenece "
                          "a una revista, "
                          + final});
    EXPECT_FALSE(r->BtnReasignar->isEnabled());
    Buscar(*r, "41", true);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_TRUE(r->BtnReasignar->isEnabled());
}

// Copy numbers in the target: one more than the highest of the copy's kind in its library.
TEST_F(Reasignar, NumeraPorTipoYBiblioteca)
{
    struct Caso {
        const char *num;
        int biblioteca;
        bool comp;
        const char *esperado;
    };
    for (const Caso c : {Caso{"L1", 3, false, "300,40,5,,300,40"}, Caso{"C1", 3, true, "300,40,2,,300,40"},
                         Caso{"L5", 5, false, "300,40,1,,300,40"}}) {
        auto w = Abrir(c.num, c.biblioteca, c.comp);
        ASSERT_TRUE(w);
        Buscar(*w, "40");
        q9::records::EjemplarReasignado() = false;
        w->BtnReasignar_Click();
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La reasignación se llevó a cabo correctamente"}) << c.num;
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Reasignación de ejemplares a ficha"});
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_TRUE(q9::records::EjemplarReasignado());
        EXPECT_EQ(Copia(c.num), c.esperado);
    }
    // Only the chosen copy moved; the list is left to the editor's reload.
    EXPECT_EQ(Copia("L2"), "100,12,2,,100,12");
    EXPECT_EQ(Erea(), QStringList({"L1,B,100,analisis.fichas,[12/3] EREA", "C1,B,100,analisis.fichas,[12/3] EREA",
                                   "L5,B,100,analisis.fichas,[12/3] EREA"}));
    // A copy without a kind counts in neither sequence, and a record moved into itself
    // counts its own number.
    Sql("UPDATE analisis.ejemplares SET esmatcomp = NULL WHERE idficha = 300 AND idbiblioteca = 5");
    QString error;
    EXPECT_EQ(SiguienteEjemplarDestino(300, 5, false, error), 1);
    EXPECT_EQ(SiguienteEjemplarDestino(100, 3, false, error), 3);
}

// Another station numbering a copy into the same record: the move waits for its commit and
// numbers after it.
TEST_F(Reasignar, EsperaLaNumeracionDeOtraEstacion)
{
    auto w = Abrir("L1", 3);
    ASSERT_TRUE(w);
    Buscar(*w, "40");
    TransaccionAjena otra("SELECT pg_advisory_xact_lock(hashtext('analisis.ejemplares'), 300);"
                          "INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, ejemplar) "
                          "VALUES (300, 40, 'T5', 3, 5);",
                          400);
    ASSERT_EQ(otra.Error(), "");
    w->BtnReasignar_Click();
    otra.Esperar();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La reasignación se llevó a cabo correctamente"});
    EXPECT_EQ(Copia("L1"), "300,40,6,,300,40");
}

// All copies: in the list's order from its first row, each numbered after the one before,
// each with its log row and gone from the list.
TEST_F(Reasignar, TodosEnElOrdenDeLaLista)
{
    filas.Agregar("L2 ", 3);
    filas.Agregar("C1", 3, "SI");
    filas.Agregar("L1", 3, "No");
    auto w = Abrir("L1", 3);
    ASSERT_TRUE(w);
    Buscar(*w, "40");
    w->ChkTodos->setChecked(true);
    w->BtnReasignar_Click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La reasignación se llevó a cabo correctamente"});
    EXPECT_EQ(Copia("L2"), "300,40,5,,300,40");
    EXPECT_EQ(Copia("C1"), "300,40,2,,300,40");
    EXPECT_EQ(Copia("L1"), "300,40,6,,300,40");
    EXPECT_EQ(Copia("L5"), "100,12,1,,100,12");
    EXPECT_TRUE(filas.filas.isEmpty());
    EXPECT_EQ(Erea(), QStringList({"L2,B,100,analisis.fichas,[12/3] EREA", "C1,B,100,analisis.fichas,[12/3] EREA",
                                   "L1,B,100,analisis.fichas,[12/3] EREA"}));
}

// A failure stops the run and undoes it: the copies moved before it go back, every copy
// stays in the list and no log row is written; the window stays open.
TEST_F(Reasignar, UnFalloDetieneLaCorrida)
{
    // The second copy is listed but not in the table: its update reaches no row.
    filas.Agregar("L1", 3);
    filas.Agregar("X9", 3);
    filas.Agregar("L2", 3);
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca) "
        "VALUES (14, 'X9', 100, 12, 3)");
    auto w = Abrir("L1", 3);
    ASSERT_TRUE(w);
    Buscar(*w, "40");
    w->ChkTodos->setChecked(true);
    q9::records::EjemplarReasignado() = true;
    w->BtnReasignar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().Textos()[0],
              "No se logró realizar la reasignación del ejemplar debido a lo siguiente: \r\n"
              "El ejemplar 'X9' de la biblioteca 3 no existe.");
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, Icono::Ninguno);
    EXPECT_FALSE(q9::records::EjemplarReasignado());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->BtnReasignar->isEnabled());
    EXPECT_EQ(Copia("L1"), "100,12,1,,100,12");
    EXPECT_EQ(Copia("L2"), "100,12,2,,100,12");
    EXPECT_EQ(Valor("SELECT concat_ws(',', idficha, ficha_no) FROM analisis.ejemplaresdetallesdpi "
                    "WHERE numadqui = 'X9'")
                  .toString(),
              "100,12");
    EXPECT_EQ(filas.Numeros(), QStringList({"L1", "X9", "L2"}));
    EXPECT_TRUE(Erea().isEmpty());

    // A statement the server refuses leaves that copy's task row as it was too.
    Sql("CREATE FUNCTION public.rechaza() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'rechazado'; "
        "END$$; CREATE TRIGGER rechaza BEFORE UPDATE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION "
        "public.rechaza();");
    auto v = Abrir("L2", 3);
    Buscar(*v, "40");
    v->BtnReasignar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().Textos()[0].contains("rechazado"));
    EXPECT_EQ(Copia("L2"), "100,12,2,,100,12");
    EXPECT_FALSE(q9::records::EjemplarReasignado());
}

// A serial copy takes its issue holding (and the analytics) along, unless a copy
// the run leaves behind still uses it: the copy then goes to the target's holding of that
// issue and the rest stays.
TEST_F(Reasignar, LaRevistaLlevaSuHoldingSiNoLoComparte)
{
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, numesp) VALUES "
        "(70, 3, 200, 2010, 5, 3, ''), (71, 3, 200, 2011, 1, 1, 'Suplemento');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, revejemplar, idholding) VALUES (20, 200, 13, 'R1', 3, 2010, 5, 3, 0, 70), "
        "(21, 200, 13, 'R2', 3, 2010, 5, 3, 1, 70), (22, 200, 13, 'R3', 3, 2011, 1, 1, 0, 71);"
        "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, idholding) VALUES "
        "(500, 50, 3, 16, 'A', 70), (501, 51, 3, 16, 'A', 71);");
    Ficha(200);
    const auto Mover = [&](const QString &num, bool todos) {
        auto w = Abrir(num, 3);
        Buscar(*w, "41", true);
        w->ChkTodos->setChecked(todos);
        w->BtnReasignar_Click();
        EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La reasignación se llevó a cabo correctamente"})
            << qPrintable(num);
    };
    const auto Holdings = [&] {
        return Valor("SELECT string_agg(format('%s,%s,%s,%s,%s,%s', idholding, idficha, anio, vol, num, "
                     "btrim(numesp)), '|' "
                     "ORDER BY idholding) FROM analisis.holdings")
            .toString();
    };
    // R2 shares issue 70 and stays: R1 goes to a new holding of record 400.
    Mover("R1", false);
    const QString nuevo = Valor("SELECT idholding FROM analisis.ejemplares WHERE no_adqui = 'R1'").toString();
    EXPECT_EQ(Holdings(), "70,200,2010,5,3,|71,200,2011,1,1,Suplemento|" + nuevo + ",400,2010,5,3,");
    EXPECT_EQ(Copia("R1"), "400,41,," + nuevo + ",,");
    EXPECT_EQ(Copia("R2"), "200,13,,70,,");
    EXPECT_EQ(Valor("SELECT revejemplar FROM analisis.ejemplares WHERE no_adqui = 'R1'").toInt(), 0);
    // R3 alone in its special issue: the holding and its analytic go with it.
    Mover("R3", false);
    EXPECT_EQ(Holdings(), "70,200,2010,5,3,|71,400,2011,1,1,Suplemento|" + nuevo + ",400,2010,5,3,");
    EXPECT_EQ(Copia("R3"), "400,41,,71,,");
    EXPECT_EQ(Valor("SELECT string_agg(idficha || ':' || idholding, ',' ORDER BY idficha) FROM analisis.fichas "
                    "WHERE tipoficha = 'A'")
                  .toString(),
              "500:70,501:71");
    // A run over every copy of the issue moves the holding itself.
    Sql("UPDATE analisis.ejemplares SET idficha = 200, ficha_no = 13, idholding = 70 WHERE no_adqui = 'R1'");
    filas.Agregar("R1", 3);
    filas.Agregar("R2", 3);
    Mover("R1", true);
    EXPECT_EQ(Copia("R1"), "400,41,,70,,");
    EXPECT_EQ(Copia("R2"), "400,41,,70,,");
    EXPECT_EQ(Valor("SELECT idficha FROM analisis.holdings WHERE idholding = 70").toInt(), 400);
}

// A run over every copy of an issue, its connection ended by the server while the second
// copy moves: nothing is moved, so no copy is left with the holding the first one took
// along. Every copy keeps a holding of its own record.
TEST_F(Reasignar, ConexionPerdidaEnMedioDeLaCorrida)
{
    Sql("INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, numesp) VALUES "
        "(70, 3, 200, 2010, 5, 3, '');"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, revanio, revvol, "
        "revnum, revejemplar, idholding) VALUES (20, 200, 13, 'R1', 3, 2010, 5, 3, 0, 70), "
        "(21, 200, 13, 'R2', 3, 2010, 5, 3, 1, 70);"
        // The second copy's update sleeps, so the session can be ended in the middle.
        "CREATE FUNCTION public.demora() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
        "IF NEW.no_adqui = 'R2' THEN PERFORM pg_sleep(60); END IF; RETURN NEW; END$$; "
        "CREATE TRIGGER demora BEFORE UPDATE ON analisis.ejemplares FOR EACH ROW EXECUTE FUNCTION public.demora();");
    Ficha(200);
    filas.Agregar("R1", 3);
    filas.Agregar("R2", 3);
    auto w = Abrir("R1", 3);
    ASSERT_TRUE(w);
    Buscar(*w, "41", true);
    w->ChkTodos->setChecked(true);

    // Another connection ends the program's session once it sleeps inside the second move.
    const QString dormido =
        QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND wait_event = 'PgSleep'")
            .arg(NombreBD());
    std::atomic<bool> terminada = false;
    std::thread verdugo([&] {
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 30000) {
            const QVariant pid = ValorAdministrador(QStringLiteral("postgres"), dormido);
            if (pid.isValid()) {
                terminada = ValorAdministrador(QStringLiteral("postgres"),
                                               QStringLiteral("SELECT pg_terminate_backend(%1, 5000)")
                                                   .arg(pid.toString()))
                                .toString()
                            == QLatin1String("t");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    q9::records::EjemplarReasignado() = true;
    w->BtnReasignar_Click();
    verdugo.join();
    ASSERT_TRUE(terminada) << "the run never reached the second copy";

    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join('|'));
    EXPECT_TRUE(dialogosPrueba().Textos()[0].startsWith(
        "No se logró realizar la reasignación del ejemplar debido a lo siguiente: \r\n"));
    EXPECT_FALSE(q9::records::EjemplarReasignado());
    EXPECT_TRUE(w->isVisible());
    Sql("DROP TRIGGER demora ON analisis.ejemplares");
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares e JOIN analisis.holdings h USING (idholding) "
                    "WHERE h.idficha IS DISTINCT FROM e.idficha")
                  .toInt(),
              0);
    EXPECT_EQ(Copia("R1"), "200,13,,70,,");
    EXPECT_EQ(Copia("R2"), "200,13,,70,,");
    EXPECT_EQ(Valor("SELECT idficha FROM analisis.holdings WHERE idholding = 70").toInt(), 200);
    EXPECT_EQ(filas.Numeros(), QStringList({"R1", "R2"}));
    EXPECT_TRUE(Erea().isEmpty());
}

// The record editor's button opens the window on its selected copy; moving all its copies
// empties the editor's list, and the editor reloads what is left of the record.
TEST_F(Reasignar, DesdeElEditor)
{
    q9::core::config().XMLEtiquetasLibros =
        Valor("SELECT valor FROM config_quirva.configuracion WHERE descripcion='XMLETIQUETASLIBROS'").toString();
    // Copies that carry their material type: the list shows which are complementary.
    q9::core::config().EjemplaresConTipoMaterial = "1";
    q9::records::IDFichaSeleccionada() = 100;
    q9::records::ModoOperacion() = 1;
    auto editor = std::make_unique<q9::editor::ui::G1FI_0>();
    q9::editor::ui::columnas::RecargaEjemplares(editor->ListView1);
    ASSERT_EQ(editor->ListView1->topLevelItemCount(), 4);
    editor->ListView1->setCurrentItem(editor->ListView1->topLevelItem(2));
    const QString elegido = editor->ListView1->currentItem()->text(3);
    QString caption;
    dialogosPrueba().Limpiar();
    // The window is driven once it is the modal one (its load yields to the event loop).
    const bool abierta = ConVentanaModal<FrmReasignarEjemplar>(
        [&] { editor->BtnReasignar_Click(); },
        [&](FrmReasignarEjemplar &w) {
            caption = w.MyFrameNumero->Caption;
            Buscar(w, "40");
            w.ChkTodos->setChecked(true);
            w.BtnReasignar_Click();
        },
        20000);
    ASSERT_TRUE(abierta);
    EXPECT_EQ(caption, "Número a reasignar " + elegido);
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{"La reasignación se llevó a cabo correctamente"});
    EXPECT_TRUE(q9::records::EjemplarReasignado());
    EXPECT_EQ(editor->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.ejemplares WHERE idficha = 100").toInt(), 0);
    EXPECT_EQ(Erea().size(), 4);
    // Each copy numbered in its own kind's sequence, as the editor's list marks it.
    EXPECT_EQ(Valor("SELECT string_agg(no_adqui || '=' || ejemplar, ',' ORDER BY no_adqui) FROM analisis.ejemplares "
                    "WHERE idficha = 300 AND no_adqui IN ('L1', 'L2', 'C1', 'L5')")
                  .toString(),
              "C1=2,L1=5,L2=6,L5=1");
}
