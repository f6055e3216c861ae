// The search window against a seeded, indexed collection: searches in every mode, their
// messages, browsing, the inline view, marks, lists, actions, renumbering and settings.
#include "fixture_busqueda.h"

#include "core/confirmacion_borrado.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "records/contexto.h"
#include "records/estatus.h"
#include "records/ficha.h"
#include "records/grabar_etiquetas_lote.h"
#include "records/grabar_ficha.h"
#include "search/ajustes_busqueda.h"
#include "search/vistas.h"
#include "support/hoja_captura_prueba.h"
#include "support/ligas_visor.h"
#include "support/titulos_prueba.h"
#include "letra_escritorio.h"
#include "ventana_enmarcada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace q9::pruebas {
namespace {

using search::ui::G1BU_0;

class G1BU0 : public BusquedaBD {
protected:
    void SetUp() override
    {
        BusquedaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ventana().Option1[4]->setChecked(true);
        dialogosPrueba().Limpiar();
    }

    long Fichas() { return Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toLongLong(); }

    // Marks the records numbered `desde` to `hasta` and shows the marked list.
    void MarcarYMostrar(int hasta, int desde = 1)
    {
        G1BU_0 &v = Ventana();
        v.optTipoBusqueda[1]->setChecked(true);
        for (int n = desde; n <= hasta; ++n) {
            v.Buscar2->setText(QString::number(n));
            v.cmdBuscarFicha_Click();
            v.cmdMarcar->click();
        }
        v.optTipoBusqueda[0]->setChecked(true);
        Palabras(QStringLiteral("\"fichas:marcadas\""));
    }

    void Palabras(const QString &texto, int campo = 0, bool exacta = true)
    {
        G1BU_0 &v = Ventana();
        v.chkSecuencial->setChecked(false);
        v.chkPalabraExacta->setChecked(exacta);
        v.cboCamposBusqueda->setCurrentIndex(campo);
        v.Buscar->setText(texto);
        v.cmdBuscar_Click();
    }

    /// The result statements (record, number and library of each hit) that `accion` sends.
    QStringList SentenciasDeResultado(const std::function<void()> &accion)
    {
        QStringList sentencias;
        core::InstalarObservadorSQL([&sentencias](const QString &s) {
            if (s.contains(QLatin1String("f.idficha, f.ficha_no, f.idbiblioteca"))
                || s.contains(QLatin1String("p.idficha, p.ficha_no, p.idbiblioteca")))
                sentencias << s;
        });
        accion();
        core::InstalarObservadorSQL({});
        return sentencias;
    }
};

// Typed text that looks like SQL or LIKE patterns matches only itself, in every mode.
TEST_F(G1BU0, TextoHostilEnTodosLosModos)
{
    // The modes that find the records: the index cuts words at ":", "\\", "%" and "_", so
    // only the older searches, which read the record's columns, find those texts whole.
    const QStringList antiguas{QStringLiteral("antigua 0"), QStringLiteral("antigua 2")};
    const struct {
        QString texto;
        QList<int> conTexto;  // the records that hold the text
        QStringList hallan;   // the modes that find them
    } casos[] = {
        {QStringLiteral("O'Brien"),
         {101},
         {QStringLiteral("palabras exacta"), QStringLiteral("palabras prefijo"), QStringLiteral("cmdBuscarAutor"),
          QStringLiteral("combinada 0"), QStringLiteral("combinada 3"), QStringLiteral("antigua 0"),
          QStringLiteral("antigua 3")}},
        {QStringLiteral("C:\\temas"), {105}, antiguas},
        {QStringLiteral("50%"), {103}, antiguas},
        {QStringLiteral("a_b"), {105}, antiguas},
        {QStringLiteral("'; DELETE FROM analisis.fichas; --"), {}, {}},
    };
    G1BU_0 &v = Ventana();
    const long antes = Fichas();
    for (const auto &c : casos) {
        QList<std::pair<QString, std::function<void()>>> modos;
        for (bool exacta : {true, false})
            modos << std::make_pair(exacta ? QStringLiteral("palabras exacta") : QStringLiteral("palabras prefijo"),
                                    [&, exacta] { Palabras(c.texto, 0, exacta); });
        for (core::MyButton *b : {v.cmdBuscarTitulo, v.cmdBuscarAutor, v.cmdBuscarClasificacion, v.cmdBuscarEditorial,
                                  v.cmdBuscarISBN, v.cmdBuscarSeries})
            modos << std::make_pair(b->objectName(), [&, b] {
                v.chkPalabraExacta->setChecked(false);
                v.Buscar2->setText(c.texto);
                b->click();
            });
        for (int campo : {0, 2, 3, 4, 5, 6, 7, 8, 10, 11})
            modos << std::make_pair(QStringLiteral("combinada %1").arg(campo), [&, campo] {
                v.cboCampo1->setCurrentIndex(campo);
                v.cboCampo2->setCurrentIndex(0);
                v.txtValor1->setText(c.texto);
                v.txtValor2->clear();
                v.cmdBusquedaAvanzada_Click();
            });
        for (int campo : {0, 2, 3, 4, 5, 6, 8})
            modos << std::make_pair(QStringLiteral("antigua %1").arg(campo), [&, campo] {
                v.chkSecuencial->setChecked(true);
                v.cboCamposBusqueda->setCurrentIndex(campo);
                v.Buscar->setText(c.texto);
                v.cmdBuscar_Click();
                v.chkSecuencial->setChecked(false);
            });
        modos << std::make_pair(QStringLiteral("numadqui"), [&] {
            v.optTipoBusqueda[1]->setChecked(true);
            v.Buscar2->setText(c.texto);
            v.cmdBuscarNumAdqui_Click();
            v.optTipoBusqueda[0]->setChecked(true);
        });
        QStringList hallan;
        for (auto &[nombre, correr] : modos) {
            dialogosPrueba().Limpiar();
            correr();
            for (const Caja &caja : dialogosPrueba().cajas)
                ADD_FAILURE() << qPrintable(c.texto) << " / " << qPrintable(nombre) << ": " << qPrintable(caja.titulo)
                              << "\n"
                              << qPrintable(caja.texto);
            if (v.TotalRegistros > 0) {
                EXPECT_EQ(Ids(), c.conTexto) << qPrintable(c.texto) << " / " << qPrintable(nombre);
                hallan << nombre;
            }
        }
        EXPECT_EQ(hallan, c.hallan) << qPrintable(c.texto);
        dialogosPrueba().Limpiar();
        v.Buscar2->setText(c.texto);
        v.optTipoBusqueda[1]->setChecked(true);
        v.cmdBuscarFicha_Click();
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Número de ficha incorrecto")});
        v.optTipoBusqueda[0]->setChecked(true);
    }
    EXPECT_EQ(Fichas(), antes);
    // The older title search takes % and _ as text.
    v.chkSecuencial->setChecked(true);
    v.cboCamposBusqueda->setCurrentIndex(2);
    v.Buscar->setText(QStringLiteral("50%"));
    v.cmdBuscar_Click();
    EXPECT_EQ(Ids(), QList<int>{103});
    v.Buscar->setText(QStringLiteral("A_B"));
    v.cmdBuscar_Click();
    EXPECT_EQ(Ids(), QList<int>{105});
}

// The older search reads each field's column of the record table.
TEST_F(G1BU0, BusquedaAntiguaPorCampo)
{
    // Records without a number or a library are not found by the column searches.
    Sql(QStringLiteral("UPDATE analisis.fichas SET fecha1 = 1998 WHERE idficha = 103; INSERT INTO analisis.fichas "
                       "(idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES (109, 0, 1, 1, 'Descuento "
                       "sin numero'), (110, 9, 0, 1, 'Descuento sin biblioteca')"));
    G1BU_0 &v = Ventana();
    const struct {
        int campo;
        const char *texto;
        QList<int> ids;
    } casos[] = {{2, "descuento", {103, 104}}, {3, "peña", {102}},
                 {4, "pq72", {102}},           {5, "limusa", {101, 102, 103, 104, 105, 106, 107, 108}},
                 {6, "1998", {103}},           {8, "970-10", {101}}};
    v.chkSecuencial->setChecked(true);
    for (const auto &c : casos) {
        dialogosPrueba().Limpiar();
        v.cboCamposBusqueda->setCurrentIndex(c.campo);
        v.Buscar->setText(QString::fromUtf8(c.texto));
        v.cmdBuscar_Click();
        EXPECT_EQ(Ids(), c.ids) << c.campo;
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << c.campo;
    }
    // The eighth field has no search of its own in this mode: it says so and finds nothing.
    dialogosPrueba().Limpiar();
    v.rsResultados = core::Recordset();
    v.cboCamposBusqueda->setCurrentIndex(7);
    v.Buscar->setText(QStringLiteral("descuento"));
    v.cmdBuscar_Click();
    EXPECT_TRUE(Ids().isEmpty());
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Opcion no diponible")});
}

// The older field search names its hits by its own caption, also while they are browsed;
// the next search or list names itself again.
TEST_F(G1BU0, BusquedaAntiguaConservaSuEtiqueta)
{
    G1BU_0 &v = Ventana();
    const struct {
        int campo;
        const char *texto;
        int hallados;
        const char *etiqueta;
    } casos[] = {{2, "descuento", 2, "Búsqueda por Titulo"},
                 {4, "pq72", 1, "Búsqueda por Clasificacion"},
                 {5, "limusa", 8, "Búsqueda por Editoriales"},
                 {0, "descuento", 2, "Búsqueda general"}};
    for (const auto &c : casos) {
        v.chkSecuencial->setChecked(true);
        v.cboCamposBusqueda->setCurrentIndex(c.campo);
        v.Buscar->setText(QString::fromUtf8(c.texto));
        v.cmdBuscar_Click();
        ASSERT_EQ(v.TotalRegistros, c.hallados) << c.campo;
        EXPECT_EQ(v.lbltipoBusqueda->text(), QString::fromUtf8(c.etiqueta)) << c.campo;
        EXPECT_FALSE(v.lbltipoBusqueda->isHidden()) << c.campo;
        if (c.hallados > 1) {
            v.ToolCommand[2]->click();
            ASSERT_EQ(v.RegistroActual, 2) << c.campo;
            v.ToolCommand[0]->click();
            EXPECT_EQ(v.lbltipoBusqueda->text(), QString::fromUtf8(c.etiqueta)) << c.campo;
        }
        // A search of another kind names itself again.
        Palabras(QStringLiteral("descuento"));
        ASSERT_EQ(v.TotalRegistros, 2) << c.campo;
        EXPECT_EQ(v.lbltipoBusqueda->text(), QStringLiteral("Búsqueda general")) << c.campo;
    }
    // A list shown after an older field search names the mode, as any list does.
    v.chkSecuencial->setChecked(true);
    v.cboCamposBusqueda->setCurrentIndex(2);
    v.Buscar->setText(QStringLiteral("descuento"));
    v.cmdBuscar_Click();
    ASSERT_EQ(v.lbltipoBusqueda->text(), QStringLiteral("Búsqueda por Titulo"));
    v.MostrarFichasHuecas();
    ASSERT_GT(v.TotalRegistros, 0);
    EXPECT_EQ(v.lbltipoBusqueda->text(), QStringLiteral("Búsqueda general"));
}

TEST_F(G1BU0, PalabrasExactasPrefijosYAcentos)
{
    G1BU_0 &v = Ventana();
    Palabras(QStringLiteral("  CANCION   historia "));
    EXPECT_EQ(Ids(), QList<int>{101});
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("PALABRAS"));
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 1"));
    Palabras(QStringLiteral("Canc"));
    EXPECT_EQ(v.TotalRegistros, 0);  // whole words only
    Palabras(QStringLiteral("Canc"), 0, false);
    EXPECT_EQ(v.TotalRegistros, 2);
    Palabras(QStringLiteral("ñandú"));
    EXPECT_EQ(Ids(), QList<int>{107});
    Palabras(QStringLiteral("nandu"));
    EXPECT_EQ(v.TotalRegistros, 0);  // Ñ stays Ñ
    Palabras(QStringLiteral("peña"), 2);
    EXPECT_EQ(v.TotalRegistros, 0);  // an author word is not a title word
    Palabras(QStringLiteral("peña"), 3);
    EXPECT_EQ(Ids(), QList<int>{102});
}

TEST_F(G1BU0, ClasificacionEIsbnCaenASusRespaldos)
{
    const QStringList sentencias = SentenciasDeResultado([this] { Palabras(QStringLiteral("QA 76"), 4); });
    ASSERT_EQ(sentencias.size(), 2);
    EXPECT_TRUE(sentencias[0].contains(QStringLiteral("'''7 QA'' & ''7 76'''")));
    EXPECT_TRUE(sentencias[1].contains(QStringLiteral("ilike 'QA%'"))
                && sentencias[1].contains(QStringLiteral("ilike '%76%'")));
    EXPECT_EQ(Ids(), QList<int>{101});
    Palabras(QStringLiteral("970-10-1234-5"), 8);
    EXPECT_EQ(Ids(), QList<int>{101});
    Palabras(QStringLiteral("84-376-0494-X"), 8);
    EXPECT_EQ(Ids(), QList<int>{108});
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// A library chosen in the settings keeps the word search to its records; a classification
// search takes the library of the copies, from the index without falling back.
TEST_F(G1BU0, BibliotecaElegida)
{
    Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, accesible) "
                       "VALUES (101, 1, 'OTRA-1', 2, 3); INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) "
                       "SELECT b, 'Biblioteca ' || b FROM generate_series(1, 2) b ON CONFLICT DO NOTHING"));
    w.reset();  // the library lists are read at load
    G1BU_0 &v = Ventana();
    auto elegir = [&v](long biblioteca) {
        for (int i = 1; i < v.cboBiblioteca->count(); ++i)
            if (long id = 0; search::IdBiblioteca(v.cboBiblioteca->itemText(i), id) && id == biblioteca) {
                v.cboBiblioteca->setCurrentIndex(i);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(elegir(2));
    Palabras(QStringLiteral("descuento"));
    EXPECT_EQ(Ids(), (QList<int>{103, 104}));
    Palabras(QStringLiteral("estudios"));
    EXPECT_TRUE(Ids().isEmpty());
    const QStringList sentencias = SentenciasDeResultado([this] { Palabras(QStringLiteral("qa76"), 4); });
    EXPECT_EQ(Ids(), QList<int>{101});
    EXPECT_EQ(sentencias.size(), 1);
    ASSERT_TRUE(elegir(1));
    Palabras(QStringLiteral("estudios"));
    EXPECT_EQ(Ids(), (QList<int>{105, 106}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(G1BU0, CombinadaYComandos)
{
    G1BU_0 &v = Ventana();
    v.cboCampo1->setCurrentIndex(2);
    v.txtValor1->setText(QStringLiteral("Historia canción"));
    v.cboBooleano->setCurrentIndex(1);
    v.cboCampo2->setCurrentIndex(3);
    v.txtValor2->setText(QStringLiteral("Ruiz"));
    v.cmdBusquedaAvanzada_Click();
    QList<int> ids = Ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{101, 103, 104}));
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("MIXTA"));
    // The call number alone, read from the record table: records without a library left out.
    Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo, "
                       "clasificacion) VALUES (111, 11, 0, 1, 'Sin biblioteca', 'PQ1')"));
    v.cboCampo1->setCurrentIndex(4);
    v.txtValor1->setText(QStringLiteral("pq"));
    v.txtValor2->clear();
    v.cmdBusquedaAvanzada_Click();
    EXPECT_EQ(Ids(), QList<int>{102});
    v.cboCampo1->setCurrentIndex(1);
    v.txtValor1->setText(QStringLiteral("Historia canción"));
    v.cmdBusquedaAvanzada_Click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{QStringLiteral("Esta búsqueda no está implementada para el campo 'Núm. ficha'")});
    EXPECT_TRUE(v.cmdBusquedaAvanzada->isEnabled());

    // The commands, in any case; an unknown one does nothing.
    Sql(QStringLiteral("UPDATE analisis.fichas SET estatus = 'PEN' WHERE idficha = 104"));
    v.TotalRegistros = 5;
    Palabras(QStringLiteral("\"fichas:x\""));
    EXPECT_EQ(v.TotalRegistros, 5);
    Palabras(QStringLiteral("\"FICHAS:Pendientes\""));
    EXPECT_EQ(Ids(), QList<int>{104});
    Palabras(QStringLiteral("\"fichas:sin ejemplares\""));
    EXPECT_FALSE(Ids().contains(101));
    EXPECT_TRUE(Ids().contains(103));
}

TEST_F(G1BU0, MensajesDeBusqueda)
{
    G1BU_0 &v = Ventana();
    Palabras(QStringLiteral("inexistente"));
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_FALSE(v.lblMsgResultados->isHidden());
    EXPECT_TRUE(v.timerResultados->isActive());
    EXPECT_EQ(v.timerResultados->interval(), 5000);
    // Its tick hides the message and stops the timer.
    v.timerResultados_Timer();
    EXPECT_TRUE(v.lblMsgResultados->isHidden());
    EXPECT_FALSE(v.timerResultados->isActive());
    EXPECT_TRUE(v.cmdCrearNuevaFicha->isEnabled());
    for (QWidget *b : {static_cast<QWidget *>(v.cmdModificarFicha), static_cast<QWidget *>(v.cmdBorrarFicha),
                       static_cast<QWidget *>(v.cmdMarcar), static_cast<QWidget *>(v.cmdAgregarEjemplar),
                       static_cast<QWidget *>(v.ToolCommand[2])})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    // A failing query: beep, no-result state, then the box.
    Sql(QStringLiteral("ALTER TABLE indizados.fichaspalabras RENAME COLUMN ficha_no TO ficha_x"));
    dialogosPrueba().Limpiar();
    Palabras(QStringLiteral("canción"));
    EXPECT_EQ(v.TotalRegistros, -1);
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    ASSERT_EQ(dialogosPrueba().Titulos(),
              QStringList{QStringLiteral("Error en Busqueda por palabras en cualquier campo")});
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(
        QStringLiteral("\r\n\r\nPor favor revise sus parametros de busqueda y reintente de nuevo")));
    Sql(QStringLiteral("ALTER TABLE indizados.fichaspalabras RENAME COLUMN ficha_x TO ficha_no"));

    // Without the index table: the offer to index; No beeps, Yes runs the index.
    Sql(QStringLiteral("DROP TABLE indizados.palabras, indizados.fichaspalabras CASCADE"));
    int indexados = 0;
    records::enlacesRecords().actualizaIndexado = [&](long f, long b, QString &) {
        indexados += f == 0 && b == 0;
        return true;
    };
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas << core::Respuesta::No;
    Palabras(QStringLiteral("canción"));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Reindexar la base de datos?")});
    EXPECT_EQ(dialogosPrueba().beeps, 2);
    EXPECT_EQ(indexados, 0);
    dialogosPrueba().respuestas << core::Respuesta::Si;
    Palabras(QStringLiteral("canción"));
    EXPECT_EQ(indexados, 1);

    // Number searches refuse their input.
    const struct {
        const char *texto;
        bool ficha;
        const char *titulo;
    } rechazos[] = {{"abc", true, "Número de ficha incorrecto"},
                    {"0", true, "Termino incorrecto"},
                    {"  ", false, "Nada que buscar"}};
    v.optTipoBusqueda[1]->setChecked(true);
    for (const auto &r : rechazos) {
        dialogosPrueba().Limpiar();
        v.Buscar2->setText(QString::fromUtf8(r.texto));
        (r.ficha ? v.cmdBuscarFicha : v.cmdBuscarNumAdqui)->click();
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QString::fromUtf8(r.titulo)});
        EXPECT_EQ(v.ModoBusqueda, QString());
    }
    // A number beyond the server's integer: its own box, by SQLSTATE.
    dialogosPrueba().Limpiar();
    v.Buscar2->setText(QStringLiteral("99999999999"));
    v.cmdBuscarFicha->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Número demasiado grande")});
    EXPECT_LT(v.TotalRegistros, 0);
}

TEST_F(G1BU0, NumerosYExploracionSecuencial)
{
    G1BU_0 &v = Ventana();
    v.optTipoBusqueda[1]->setChecked(true);
    v.Buscar2->setText(QStringLiteral("2"));
    v.cmdBuscarFicha_Click();
    EXPECT_EQ(Ids(), QList<int>{102});
    // The field list's record number in word mode takes the same road.
    v.optTipoBusqueda[0]->setChecked(true);
    Palabras(QStringLiteral("3"), 1);
    EXPECT_EQ(Ids(), QList<int>{103});
    EXPECT_EQ(v.Buscar2->text(), QStringLiteral("3"));
    v.optTipoBusqueda[1]->setChecked(true);
    v.Buscar2->setText(QStringLiteral("2"));
    v.chkSecuencial->setChecked(true);
    v.cmdBuscarFicha_Click();
    EXPECT_EQ(Ids(), (QList<int>{102, 103, 104, 105, 106, 107, 108}));
    v.chkSecuencial->setChecked(false);
    v.chkPalabraExacta->setChecked(false);
    v.Buscar2->setText(QStringLiteral("ad102"));
    v.cmdBuscarNumAdqui_Click();
    EXPECT_EQ(Ids(), QList<int>{102});
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("NUMADQUI"));
    EXPECT_TRUE(v.cmdBuscarNumAdqui->isEnabled());
    // The browse leaves out a record without a library.
    Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo) VALUES "
                       "(112, 12, 0, 1, 'Sin biblioteca')"));
    v.optTipoBusqueda[2]->setChecked(true);
    v.txtNumReg->setText(QStringLiteral("3"));
    v.cboOrdenar->setCurrentIndex(2);
    v.cmdExploraSec_Click();
    QList<int> porTitulo;
    for (const QString &t : Valor(QStringLiteral("SELECT string_agg(idficha::text, ',' ORDER BY titulo, idbiblioteca, "
                                                 "idtipomaterial) FROM analisis.fichas WHERE ficha_no >= 3 AND "
                                                 "idficha <> 112"))
                                .toString()
                                .split(QLatin1Char(',')))
        porTitulo << t.toInt();
    EXPECT_EQ(Ids(), porTitulo);
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("SECUENCIAL"));
    // The browse's own material filter, from its first type on.
    v.cboOrdenar->setCurrentIndex(0);
    v.txtNumReg->setText(QStringLiteral("6"));
    v.cboTipoMatExpSec->setCurrentIndex(v.cboTipoMatExpSec->findData(1));
    ASSERT_EQ(v.cboTipoMatExpSec->currentIndex(), 1);
    v.cmdExploraSec_Click();
    EXPECT_EQ(Ids(), (QList<int>{106, 108}));
    v.cboTipoMatExpSec->setCurrentIndex(0);
}

TEST_F(G1BU0, NavegacionYVistaSimple)
{
    G1BU_0 &v = Ventana();
    Palabras(QStringLiteral("estudios"));
    ASSERT_EQ(v.TotalRegistros, 2);
    v.chkSinAdquis->setChecked(false);
    // Going to a position.
    const struct {
        const char *texto;
        long posicion;
        int beeps;
        const char *caja;
    } casos[] = {{"2", 2, 1, "2"},  {"9", 2, 1, "2"}, {"0", 2, 1, "1"},
                 {"-3", 2, 1, "1"}, {"x", 2, 1, "1"}, {"1", 1, 0, "1"}};
    for (const auto &c : casos) {
        dialogosPrueba().Limpiar();
        v.txtNumRegistro->setText(QString::fromUtf8(c.texto));
        v.cmdIraRegistro_Click();
        EXPECT_EQ(v.RegistroActual, c.posicion) << c.texto;
        EXPECT_EQ(dialogosPrueba().beeps, c.beeps) << c.texto;
        EXPECT_EQ(v.txtNumRegistro->text(), QString::fromUtf8(c.caja)) << c.texto;
    }
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 2"));
    // Copies sentences, the serial and its labels.
    const struct {
        int numero;
        const char *frase;
    } frases[] = {{1, "Se tiene 1 ejemplar"}, {2, "Se tienen 3 ejemplares"}, {3, "Sin existencias de ejemplares"}};
    v.optTipoBusqueda[1]->setChecked(true);
    for (const auto &f : frases) {
        v.Buscar2->setText(QString::number(f.numero));
        v.cmdBuscarFicha_Click();
        EXPECT_TRUE(PaginaTexto().contains(QString::fromUtf8(f.frase))) << f.numero;
    }
    // Ticking the quick view shows the record on show again without its tag rows and copies
    // table, and unticking it brings them back.
    v.Buscar2->setText(QStringLiteral("2"));
    v.cmdBuscarFicha_Click();
    for (const bool rapida : {true, false}) {
        v.chkSinAdquis->setChecked(rapida);
        EXPECT_EQ(PaginaTexto().contains(QStringLiteral("AD102-0")), !rapida);
        EXPECT_TRUE(PaginaTexto().contains(QStringLiteral("Se tienen 3 ejemplares")));
    }
    v.Buscar2->setText(QStringLiteral("7"));
    v.cmdBuscarFicha_Click();
    EXPECT_FALSE(PaginaTexto().contains(QStringLiteral("Autor:")));
    EXPECT_TRUE(PaginaTexto().contains(QStringLiteral("ISSN/ISBN:")));
    EXPECT_TRUE(PaginaTexto().contains(QStringLiteral("Editorial:")));
    // An analytic: host, details, no copies sentence, its related button.
    Sql(QStringLiteral(
        "INSERT INTO analisis.holdings (idholding, idficha, idbiblioteca, anio, vol, num) VALUES (900, 107, "
        "1, 2020, 3, 4); INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, "
        "tipoficha, estatus, titulo, autor, idholding) VALUES (109, 9, 1, 16, 'A', 'CAP', 'Artículo', "
        "'Mora, Luz', 900);"));
    v.Buscar2->setText(QStringLiteral("9"));
    v.cmdBuscarFicha_Click();
    EXPECT_TRUE(PaginaTexto().contains(QStringLiteral("En:")));
    EXPECT_FALSE(PaginaTexto().contains(QStringLiteral("existencias"))
                 || PaginaTexto().contains(QStringLiteral("Se tiene")))
        << qPrintable(PaginaTexto());
    EXPECT_EQ(v.cmdRelacionadas->text(), QStringLiteral("Ver &Ficha Revista"));
    EXPECT_FALSE(v.cmdRelacionadas->isHidden());
    EXPECT_FALSE(v.cmdAgregarEjemplar->isEnabled());
    // Without the related-records window the shell's box says so, and the button comes back.
    dialogosPrueba().Limpiar();
    v.cmdRelacionadas->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));
    EXPECT_TRUE(v.cmdRelacionadas->isEnabled());
    // The related-records window opens on the record on show, with its class and the style.
    QStringList abiertas;
    Registrar(QStringLiteral("G1BU_1"), [&abiertas](VentanaFalsa *f) {
        QStringList t;
        for (const char *p : {"elIDFichaBase", "elTipoFicha", "TipoVisualizacion", "modoCarga"})
            t << f->property(p).toString();
        abiertas << t.join(QLatin1Char('|'));
    });
    v.cmdRelacionadas->click();
    v.Buscar2->setText(QStringLiteral("7"));
    v.cmdBuscarFicha_Click();
    v.cmdRelacionadas->click();
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("109|A|%1|INDUCIDO").arg(v.EstiloVista),
                                     QStringLiteral("107|R|%1|INDUCIDO").arg(v.EstiloVista)}));
    EXPECT_TRUE(v.cmdRelacionadas->isEnabled());
    // Modify on an analytic goes to the analytics window, not landed here: the shell's box.
    v.Buscar2->setText(QStringLiteral("9"));
    v.cmdBuscarFicha_Click();
    dialogosPrueba().Limpiar();
    v.cmdModificarFicha->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));
    EXPECT_TRUE(v.cmdModificarFicha->isEnabled());
}

// Two 856 fields stored by the import and one typed in the worksheet: the table and web
// styles show each link's text (its address when it has none, a note is no link text)
// linked to its own address, the MARC style each field whole linked to its address, never
// the link markup; the imported record has no 260, and its imprint is the year alone.
TEST_F(G1BU0, LigasDeRecursosElectronicosEnCadaEstilo)
{
    core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_RAIZ "/share");
    core::config().HayCarpetaCompartida = true;
    const QString b = QStringLiteral("http://example.org/b"), a = QStringLiteral("http://example.org/a");
    const QString prueba = QStringLiteral("http://www.biblioteca.mx/prueba");
    // The rows the import writes: fixed fields of 2024, two links, no 260.
    const QString fijos =
        QStringLiteral("240101") + QStringLiteral("2024").leftJustified(30) + QStringLiteral("mx     0000000000spa00");
    Ficha(120, 20, 1, 1, QStringLiteral("Catálogo importado"), QStringLiteral("Roy, Ana"));
    records::DatosFicha importada;
    importada.idficha = 120;
    bool sinSeparar = false;
    QString error;
    ASSERT_EQ(records::procesayGrabaTagsLoteEnlazado(importada,
                                                     {{QStringLiteral("008"), QStringLiteral("##"), fijos},
                                                      {QStringLiteral("856"), QStringLiteral("40"),
                                                       QStringLiteral("^u") + b + QStringLiteral("^yTexto de la liga")},
                                                      {QStringLiteral("856"), QStringLiteral("40"),
                                                       QStringLiteral("^3detail^u") + a + QStringLiteral("^qp")}},
                                                     sinSeparar, error),
              0)
        << qPrintable(error);
    // The worksheet's save.
    HojaCapturaPrueba hoja;
    hoja.Llenar({{245, QStringLiteral("10"), QStringLiteral("^aSitio tecleado")},
                 {856, QStringLiteral("40"), QStringLiteral("^u") + prueba + QStringLiteral("^zSitio de prueba")}});
    records::DatosFicha tecleada;
    tecleada.idtipomaterial = 1;
    records::IDBibliotecaNueva() = 1;
    records::LimpiaDatosRevista();
    ASSERT_TRUE(records::GrabarFichaenBD(tecleada, QStringLiteral("NUEVA"), error, 0, QString(), hoja))
        << qPrintable(error);
    const int numeroTecleada =
        Valor(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha = %1").arg(tecleada.idficha)).toInt();
    ASSERT_GT(numeroTecleada, 0);

    G1BU_0 &v = Ventana();
    const struct {
        int numero;
        QStringList ligas;  // as the table and web styles show them
        QStringList marc;
    } fichas[] = {{20,
                   {QStringLiteral("Texto de la liga -> ") + b, a + QStringLiteral(" -> ") + a},
                   {QStringLiteral("40 ^u") + b + QStringLiteral("^yTexto de la liga -> ") + b,
                    QStringLiteral("40 ^3detail^u") + a + QStringLiteral("^qp -> ") + a}},
                  {numeroTecleada,
                   {prueba + QStringLiteral(" -> ") + prueba},
                   {QStringLiteral("40 ^u") + prueba + QStringLiteral("^zSitio de prueba -> ") + prueba}}};
    for (const auto &f : fichas)
        for (int estilo = 0; estilo <= 4; ++estilo) {
            SCOPED_TRACE(QStringLiteral("ficha %1, estilo %2").arg(f.numero).arg(estilo).toStdString());
            dialogosPrueba().Limpiar();
            v.optTipoBusqueda[1]->setChecked(true);
            v.Buscar2->setText(QString::number(f.numero));
            v.cmdBuscarFicha_Click();
            v.Option1[estilo]->setChecked(true);
            v.Option1_Click(estilo);
            EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u'|'));
            const QString texto = PaginaTexto();
            const QString escrita = v.WebBrowser1->property("Tag").toString();
            for (const QString &marca : {QStringLiteral("[URL{"), QStringLiteral("[{"), QStringLiteral("}]")}) {
                EXPECT_FALSE(texto.contains(marca)) << qPrintable(marca) << "\n" << qPrintable(texto);
                EXPECT_FALSE(escrita.contains(marca)) << qPrintable(marca);
            }
            const QStringList ligas = LigasDelDocumento(v.WebBrowser1->document());
            if (estilo == search::VistaTabla || estilo == search::VistaPersonalizable) {
                EXPECT_EQ(ligas, f.ligas);
                if (f.numero == 20) {
                    EXPECT_TRUE(escrita.contains(
                        QRegularExpression(QStringLiteral("Pie de imprenta</(td|dt)>\\s*<(td|dd)>2024</"))))
                        << qPrintable(escrita);
                }
                EXPECT_FALSE(texto.contains(QStringLiteral(", 2024"))) << qPrintable(texto);
            } else if (estilo == search::VistaMARC) {
                EXPECT_EQ(ligas, f.marc);
            } else {  // the card and the simple view show no link
                EXPECT_TRUE(ligas.isEmpty()) << qPrintable(ligas.join(u'|'));
            }
        }
}

// The capture-information panel follows the record on show.
TEST_F(G1BU0, InformacionDeCaptura)
{
    Sql(QStringLiteral("UPDATE analisis.fichas SET fechacaptura = '2019-02-07 08:09:10' WHERE idficha = 103;"
                       "INSERT INTO analisis.productividad (analista, fecha, operacion, idinterno) VALUES ('ana', "
                       "'2021-03-05 10:20:30', 'FN', 107), ('luis', '2021-04-01 09:00:00', 'FMOD', 107);"));
    G1BU_0 &v = Ventana();
    v.optTipoBusqueda[1]->setChecked(true);
    v.Buscar2->setText(QStringLiteral("3"));
    v.cmdBuscarFicha_Click();
    ASSERT_EQ(Ids(), QList<int>{103});
    EXPECT_TRUE(v.picMetadata->isHidden());
    auto etiquetas = [&v] {
        QStringList t;
        for (int i = 0; i < 8; ++i)
            t << v.lblMetadata[i]->text();
        return t;
    };
    // Ticked in the settings panel, with a record on show.
    v.cmdConfigBusqueda->click();
    v.chkMetadata->click();
    v.cmdAceptarConfiguracion->click();
    EXPECT_FALSE(v.picMetadata->isHidden());
    qint16 atencion = 0;
    EXPECT_EQ(
        etiquetas(),
        (QStringList{QStringLiteral("Registro: MONOGRAFICO"),
                     QStringLiteral("Estatus: ") + records::GetDescripcionEstatus(QStringLiteral("CAP"), atencion),
                     QStringLiteral("Tipo: ") + records::TextoTipoMaterial(1), QStringLiteral("Biblioteca: 2"),
                     QStringLiteral("07/feb/2019 08:09:10"), QStringLiteral("Analista: - - - "),
                     QStringLiteral("--/---/-----"), QStringLiteral("Analista: - - -")}));
    // Another record on show: the panel shows its history.
    v.Buscar2->setText(QStringLiteral("7"));
    v.cmdBuscarFicha_Click();
    const QStringList serie = etiquetas();
    EXPECT_EQ(serie.value(0), QStringLiteral("Registro: REC.CONTINUO"));
    EXPECT_EQ(serie.value(3), QStringLiteral("Biblioteca: 1"));
    EXPECT_EQ(serie.mid(5), (QStringList{QStringLiteral("Analista: ana"), QStringLiteral("01/abr/2021 09:00:00"),
                                         QStringLiteral("Analista: luis")}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    v.cmdConfigBusqueda->click();
    v.chkMetadata->click();
    EXPECT_TRUE(v.picMetadata->isHidden());
}

// At load the labels carry their captions, and the marked-records label reads "0 Fichas
// marcadas" even when records marked earlier are still listed.
TEST_F(G1BU0, TextosAlCargar)
{
    search::marcarFichas(101, 1, 1);
    G1BU_0 &v = Ventana();
    const struct {
        const char *nombre;
        QString texto;
    } etiquetas[] = {{"Label1", QStringLiteral("Expresión libre:")},
                     {"lblOrdenar", QStringLiteral("Ordenar por:")},
                     {"lblMaxNumReg", QStringLiteral("Max.registros:")},
                     {"lblBooleano", QStringLiteral("Conector booleano:")},
                     {"LblFichasM", QStringLiteral("0 Fichas marcadas")}};
    for (const auto &e : etiquetas) {
        const auto *l = v.findChild<QLabel *>(QString::fromLatin1(e.nombre));
        ASSERT_NE(l, nullptr) << e.nombre;
        EXPECT_EQ(l->text(), e.texto) << e.nombre;
    }
    EXPECT_EQ(records::NumFichasMarcadas(), 1);
}

TEST_F(G1BU0, Marcas)
{
    G1BU_0 &v = Ventana();
    Palabras(QStringLiteral("estudios descuento ruiz soto canción"), 0, false);
    v.optTipoBusqueda[1]->setChecked(true);
    auto mostrar = [&](int numero) {
        v.Buscar2->setText(QString::number(numero));
        v.cmdBuscarFicha_Click();
    };
    mostrar(1);
    v.cmdMarcar->click();
    EXPECT_FALSE(v.picMarcada->isHidden());
    EXPECT_FALSE(v.cmdDesmarcarFichas->isHidden());
    EXPECT_FALSE(v.LblFichasM->isHidden());
    v.cmdMarcar->click();
    EXPECT_TRUE(v.picMarcada->isHidden());
    EXPECT_EQ(records::NumFichasMarcadas(), 0);
    EXPECT_TRUE(v.cmdDesmarcarFichas->isHidden());
    EXPECT_TRUE(v.LblFichasM->isHidden());
    for (int n : {1, 2, 3}) {
        mostrar(n);
        v.cmdMarcar->click();
    }
    mostrar(2);
    v.cmdMarcar->click();
    EXPECT_EQ(search::ListaFichasMarcadas().size(), 2);
    EXPECT_EQ(search::IdFichaMarcadaEn(2), 103);
    EXPECT_EQ(v.LblFichasM->text(), QStringLiteral("2 ficha(s) marcada(s)"));
    // Browsing the list, then unmarking the last entry: the next move stays in the list.
    v.optTipoBusqueda[0]->setChecked(true);
    Palabras(QStringLiteral("\"fichas:marcadas\""));
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 2"));
    v.ToolCommand_Click(3);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    v.cmdMarcar->click();
    EXPECT_EQ(records::NumFichasMarcadas(), 1);
    // One badge label, showing the new count.
    const QList<QLabel *> etiquetas = v.picMarcada->findChildren<QLabel *>(QStringLiteral("TxtMarcada"));
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_EQ(etiquetas[0]->text(), QStringLiteral("1"));
    v.ToolCommand_Click(2);
    EXPECT_EQ(v.RegistroActual, 1);
    EXPECT_EQ(records::FichaConsulta().idficha, 101);
    // Go-to and a change of view style show the list's entries, not rows of the last search.
    mostrar(3);
    v.cmdMarcar->click();
    v.optTipoBusqueda[0]->setChecked(true);
    Palabras(QStringLiteral("\"fichas:marcadas\""));
    v.txtNumRegistro->setText(QStringLiteral("2"));
    v.cmdIraRegistro_Click();
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(records::FichaConsulta().idficha, search::IdFichaMarcadaEn(2));
    v.Option1[1]->setChecked(true);
    v.Option1_Click(1);
    EXPECT_EQ(records::FichaConsulta().idficha, search::IdFichaMarcadaEn(2));
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    // After an unmark of the entry on show, a redisplay stays within the shorter list.
    v.cmdMarcar->click();
    v.Option1_Click(1);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(records::FichaConsulta().idficha, search::IdFichaMarcadaEn(1));
    ASSERT_EQ(records::NumFichasMarcadas(), 1);
    // "Desmarcar fichas" answered No keeps the list.
    dialogosPrueba().respuestas << core::Respuesta::No;
    v.cmdDesmarcarFichas_Click();
    EXPECT_EQ(records::NumFichasMarcadas(), 1);
    // Closing and opening again asks; No keeps, Yes empties.
    w.reset();
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas << core::Respuesta::No;
    Ventana();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Borrar fichas marcadas?")});
    EXPECT_EQ(records::NumFichasMarcadas(), 1);
    w.reset();
    dialogosPrueba().respuestas << core::Respuesta::Si;
    Ventana();
    EXPECT_EQ(records::NumFichasMarcadas(), 0);
}

// The visible controls drawn on `panel` (its own children, and the buttons of the
// transparent column `picBotones`) whose rectangles meet that of `c`, by name.
QStringList Encimados(const QWidget *panel, const QWidget *picBotones, const QWidget *c)
{
    QList<const QWidget *> dibujados;
    for (const QWidget *h : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (h != picBotones)
            dibujados << h;
    for (const QWidget *h : picBotones->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        dibujados << h;
    const QRect propio(c->mapTo(panel, QPoint()), c->size());
    QStringList encima;
    for (const QWidget *d : dibujados)
        if (d != c && d->isVisibleTo(panel) && QRect(d->mapTo(panel, QPoint()), d->size()).intersects(propio))
            encima << d->objectName();
    return encima;
}

// Pixels that the text of `l` lacks in its rectangle, in its own font and wrapped as the
// label wraps it: the height its lines need beyond the rectangle, or the width of a line
// (a word, when it wraps) beyond it; 0 or less when it fits.
int TextoFaltante(const QLabel *l)
{
    const QRect caja = l->contentsRect();
    const QRect necesita = QFontMetrics(l->font()).boundingRect(
        QRect(0, 0, caja.width(), 100000), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
    return qMax(necesita.width() - caja.width(), necesita.height() - caja.height());
}

// The count of marked records and "Desmarcar fichas" stay whole in the command column, with
// "Regresar", at the default size, just above it, large and maximised, in either place of the
// results area and after a resize in the other one; the badge stays beside the column with its
// number whole. The count reads whole for one to tens of thousands of marked records, in the window's font
// wherever the column has room for the count above its button.
TEST_F(G1BU0, ColumnaDeComandosEnteraATodoTamano)
{
    G1BU_0 &v = Ventana();
    v.show();
    Palabras(QStringLiteral("descuento"));
    ASSERT_EQ(v.TotalRegistros, 2);
    auto revisar = [&v](const char *caso) {
        QCoreApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("%1 a %2x%3, %4")
                         .arg(QLatin1String(caso))
                         .arg(v.width())
                         .arg(v.height())
                         .arg(v.LblFichasM->text())
                         .toStdString());
        const QRect panel = v.panelComandos1->rect();
        ASSERT_TRUE(v.rect().contains(v.panelComandos1->geometry()));
        const int finBotones = v.picBotones->y() + v.picBotones->childrenRect().bottom() + 1;
        for (const QWidget *c :
             std::initializer_list<const QWidget *>{v.LblFichasM, v.cmdDesmarcarFichas, v.cmdRegresar}) {
            EXPECT_TRUE(c->isVisibleTo(&v)) << qPrintable(c->objectName());
            EXPECT_TRUE(panel.contains(c->geometry())) << qPrintable(c->objectName());
            EXPECT_EQ(c->x(), v.picBotones->x()) << qPrintable(c->objectName());
            EXPECT_LE(c->geometry().right(), v.picBotones->geometry().right()) << qPrintable(c->objectName());
            EXPECT_GE(c->y(), finBotones) << qPrintable(c->objectName());
            EXPECT_EQ(Encimados(v.panelComandos1, v.picBotones, c), QStringList()) << qPrintable(c->objectName());
        }
        EXPECT_LE(TextoFaltante(v.LblFichasM), 0);
        if (v.cmdDesmarcarFichas->y() < v.cmdRegresar->y()) {
            EXPECT_EQ(v.LblFichasM->font().toString(), v.panelComandos1->font().toString());
        }
        EXPECT_TRUE(panel.contains(v.picMarcada->geometry()));
        EXPECT_TRUE(v.picMarcada->rect().contains(v.TxtMarcada->geometry()));
        EXPECT_LE(TextoFaltante(v.TxtMarcada), 0);
        const int hueco = v.picBotones->x() - v.picMarcada->geometry().right();
        EXPECT_GT(hueco, 0);
        EXPECT_LT(hueco, core::tw(300));
    };
    const QSize inicial = v.size();
    for (int cuenta : {1, 12, 123, 12345}) {
        // The record on show marked last, after others that need not exist to be counted.
        search::LimpiarFichasMarcadas();
        v.picMarcada->hide();
        for (int i = 1; i < cuenta; ++i)
            search::marcarFichas(900000 + i, 1, 900000 + i);
        v.cmdMarcar->click();
        ASSERT_EQ(v.LblFichasM->text(), QStringLiteral("%1 ficha(s) marcada(s)").arg(cuenta));
        ASSERT_FALSE(v.cmdDesmarcarFichas->isHidden());
        ASSERT_FALSE(v.picMarcada->isHidden());
        revisar("abajo");
        for (const QSize &medida : {inicial + QSize(0, 25), inicial + QSize(0, 60), QSize(1920, 1080), inicial}) {
            v.resize(medida);
            revisar("abajo");
            v.cmdExpandir2->click();
            revisar("arriba");
            v.resize(medida + QSize(10, 10));
            revisar("arriba");
            v.cmdExpandir2->click();
            revisar("abajo tras crecer arriba");
        }
        v.showMaximized();
        revisar("maximizada");
        v.showNormal();
        v.resize(inicial);
        revisar("normal");
    }
    // The count and the button leave together when the list is emptied.
    dialogosPrueba().respuestas << core::Respuesta::Si;
    v.cmdDesmarcarFichas->click();
    EXPECT_TRUE(v.cmdDesmarcarFichas->isHidden());
    EXPECT_TRUE(v.LblFichasM->isHidden());
}

// The capture history shows every line whole, each below the one before, within the view's
// height, at the default size and large.
TEST_F(G1BU0, InformacionDeCapturaEnteraATodoTamano)
{
    Sql(QStringLiteral("INSERT INTO analisis.productividad (analista, fecha, operacion, idinterno) VALUES "
                       "('mfernandez', '2021-03-05 10:20:30', 'FN', 107), "
                       "('lsanchezba', '2021-04-01 09:00:00', 'FMOD', 107);"));
    G1BU_0 &v = Ventana();
    v.show();
    v.optTipoBusqueda[1]->setChecked(true);
    v.Buscar2->setText(QStringLiteral("7"));
    v.cmdBuscarFicha_Click();
    ASSERT_EQ(Ids(), QList<int>{107});
    v.chkMetadata->setChecked(true);
    ASSERT_FALSE(v.picMetadata->isHidden());
    ASSERT_EQ(v.lblMetadata[7]->text(), QStringLiteral("Analista: lsanchezba"));
    QList<const QLabel *> lineas;
    for (const char *nombre :
         {"lblMetadata(0)", "lblMetadata(1)", "lblMetadata(2)", "lblMetadata(3)", "lblCaptura", "lblMetadata(4)",
          "lblMetadata(5)", "lblUltimaModificacion", "lblMetadata(6)", "lblMetadata(7)"})
        lineas << v.picMetadata->findChild<QLabel *>(QLatin1String(nombre));
    ASSERT_FALSE(lineas.contains(nullptr));
    for (const QSize &medida : {v.size(), QSize(1920, 1080)}) {
        v.resize(medida);
        QCoreApplication::processEvents();
        SCOPED_TRACE(medida.width());
        EXPECT_TRUE(v.picDisplay->rect().contains(v.picMetadata->geometry()));
        EXPECT_LE(v.picMetadata->geometry().bottom(), v.WebBrowser1->geometry().bottom());
        int abajo = 0;
        for (const QLabel *l : lineas) {
            EXPECT_TRUE(v.picMetadata->rect().contains(l->geometry())) << qPrintable(l->objectName());
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << qPrintable(l->objectName());
            EXPECT_GE(l->y(), abajo) << qPrintable(l->objectName());
            abajo = l->geometry().bottom() + 1;
        }
    }
}

// A list box's edit field, where it draws its item 1 px in from either side.
QRect CampoDeLista(const QComboBox *c)
{
    QStyleOptionComboBox op;
    op.initFrom(c);
    return c->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, c);
}

// The search options and the settings panel in a desktop's 11- and 12-point font, as opened, on
// a 1920 x 1080 screen, at the least size and with the settings panel open: every caption keeps
// the window's font and is whole across and in height; every control lies inside its panel, 4 px
// from its edges and below the settings panel's header, a pixel apart from the others; each list
// shows its longest item whole. The options box stays whole in the search area, and clear of the
// settings panel once it slid aside; the captions under it and the results area start below it;
// the window's least width fits a 1024-pixel screen as the design's did.
TEST_F(G1BU0, OpcionesYAjustesEnLetraDeEscritorio)
{
    for (const int puntos : {11, 12}) {
        SCOPED_TRACE(QStringLiteral("%1-pt font").arg(puntos).toStdString());
        w.reset();
        G1BU_0 &v = Ventana();
        QFont f = v.font();
        f.setPointSize(puntos);
        v.setFont(f);
        v.show();
        Asentar(v);
        const int linea = QFontMetrics(f).height();
        const auto enVentana = [&v](const QWidget *c) { return QRect(c->mapTo(&v, QPoint()), c->size()); };
        const auto comprobar = [&] {
            for (const core::MyFrame *panel : {v.panelOpcionesBusqueda, v.panelConfiguracion}) {
                const QRect dentro = panel->rect().adjusted(4, panel->HeaderShow ? panel->HeaderHeight + 2 : 4, -4, -4);
                const QWidgetList controles = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
                for (const QWidget *c : controles) {
                    SCOPED_TRACE(c->objectName().toStdString());
                    EXPECT_EQ(c->font().pointSizeF(), puntos);
                    EXPECT_LE(core::AnchoFaltante(c), 0);
                    EXPECT_TRUE(dentro.contains(c->geometry()))
                        << c->x() << "," << c->y() << " in " << panel->width() << "x" << panel->height();
                    for (const QWidget *o : controles)
                        EXPECT_TRUE(o == c || !c->geometry().adjusted(-1, -1, 1, 1).intersects(o->geometry()))
                            << "beside " << o->objectName().toStdString();
                    if (const auto *lista = qobject_cast<const QComboBox *>(c)) {
                        const QRect campo = CampoDeLista(lista);
                        EXPECT_GE(campo.height(), linea);
                        for (int i = 0; i < lista->count(); ++i)
                            EXPECT_LE(lista->fontMetrics().horizontalAdvance(lista->itemText(i)) + 2, campo.width())
                                << lista->itemText(i).toStdString();
                    } else {
                        EXPECT_GE(AltoDelTexto(c), linea);
                    }
                }
            }
            // The options box and the entry panel beside it whole in the search area, the
            // captions under them and the results area lower.
            EXPECT_TRUE(v.picFalsa->rect().contains(v.picMovil->geometry())) << v.picMovil->x();
            EXPECT_TRUE(v.panelBuscar->rect().contains(v.picFalsa->geometry()));
            for (const QLabel *l : {v.lbltipoBusqueda, v.lblFiltrosActivos, v.lblMsgResultados}) {
                EXPECT_GT(l->y(), v.picFalsa->geometry().bottom()) << l->objectName().toStdString();
                EXPECT_GE(AltoDelTexto(l), linea) << l->objectName().toStdString();
            }
            EXPECT_GT(enVentana(v.panelComandos1).top(), enVentana(v.lbltipoBusqueda).bottom());
            if (v.panelConfiguracion->isVisible()) {
                EXPECT_TRUE(v.rect().contains(v.panelConfiguracion->geometry()));
                EXPECT_FALSE(enVentana(v.panelOpcionesBusqueda).intersects(v.panelConfiguracion->geometry()));
            }
            EXPECT_LE(v.minimumWidth() + v.frameGeometry().width() - v.width(), 1024);
            for (QWidget *zona : {static_cast<QWidget *>(v.panelBuscar), static_cast<QWidget *>(v.panelConfiguracion)})
                EXPECT_TRUE(core::TitulosCortados(zona).isEmpty())
                    << qPrintable(core::TitulosCortados(zona).join('\n'));
        };
        {
            SCOPED_TRACE("as opened");
            EXPECT_EQ(v.size(), v.minimumSize());
            comprobar();
        }
        v.resize(1920, 1080);
        Asentar(v);
        {
            SCOPED_TRACE("on 1920 x 1080");
            comprobar();
        }
        v.resize(v.minimumSize());
        Asentar(v);
        {
            SCOPED_TRACE("at its least size");
            ASSERT_EQ(v.size(), v.minimumSize());
            comprobar();
        }
        v.cmdConfigBusqueda->click();
        Asentar(v);
        {
            SCOPED_TRACE("with the settings panel open");
            ASSERT_TRUE(v.panelConfiguracion->isVisible());
            comprobar();
        }
        const QPoint deslizado = v.picMovil->pos();
        v.cmdAceptarConfiguracion->click();
        EXPECT_FALSE(v.panelConfiguracion->isVisible());
        EXPECT_GT(v.picMovil->x(), deslizado.x());
    }
}

// The search window on a screen whose free area is `area`.
using BusquedaEnPantalla = EnPantalla<G1BU_0>;

// The entry panels of the sequential browse and of the combined fields in a desktop's 11- and
// 12-point font, on a 1920 x 1080 screen and on a 1024 x 600 one, as opened and at the least
// size: every caption whole across and in height, each list showing its longest item whole,
// every control inside its panel and apart from the others. On the large screen the window
// widens itself as far as they need and every caption keeps the window's font; on the small
// one the window stays within the screen's free area, its captions taking a smaller font
// where they must.
TEST_F(G1BU0, EntradasEnLetraDeEscritorio)
{
    for (const QRect area : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1024, 600)})
        for (const int puntos : {11, 12}) {
            SCOPED_TRACE(QStringLiteral("%1-pt font on %2 px").arg(puntos).arg(area.width()).toStdString());
            w = std::make_unique<BusquedaEnPantalla>(area);
            G1BU_0 &v = *w;
            QFont f = v.font();
            f.setPointSize(puntos);
            v.setFont(f);
            v.show();
            v.move(area.topLeft());
            Asentar(v);
            const auto comprobar = [&] {
                const QRect marco = v.frameGeometry();
                EXPECT_TRUE(marco.left() >= area.left() && marco.right() <= area.right())
                    << marco.left() << " to " << marco.right();
                EXPECT_LE(v.minimumWidth() + v.frameGeometry().width() - v.width(), qMax(1024, area.width()));
                for (const QWidget *panel : {v.picSecuencial, v.picCamposMixtos}) {
                    const QRect dentro = panel->rect().adjusted(4, 4, -4, -4);
                    const QWidgetList controles = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
                    for (const QWidget *c : controles) {
                        SCOPED_TRACE(c->objectName().toStdString());
                        if (area.width() > 1024) {
                            EXPECT_EQ(c->font().pointSizeF(), puntos);
                        }
                        const int linea = c->fontMetrics().height();
                        EXPECT_LE(core::AnchoFaltante(c), 0);
                        EXPECT_TRUE(dentro.contains(c->geometry()))
                            << c->x() << "," << c->y() << " in " << panel->width() << "x" << panel->height();
                        for (const QWidget *o : controles)
                            EXPECT_TRUE(o == c || !c->geometry().adjusted(-1, -1, 1, 1).intersects(o->geometry()))
                                << "beside " << o->objectName().toStdString();
                        if (const auto *lista = qobject_cast<const QComboBox *>(c)) {
                            const QRect campo = CampoDeLista(lista);
                            EXPECT_GE(campo.height(), linea);
                            for (int i = 0; i < lista->count(); ++i)
                                EXPECT_LE(lista->fontMetrics().horizontalAdvance(lista->itemText(i)) + 2, campo.width())
                                    << lista->itemText(i).toStdString();
                        } else if (!qobject_cast<const QLineEdit *>(c)) {
                            EXPECT_GE(AltoDelTexto(c), linea);
                        }
                    }
                }
                EXPECT_TRUE(v.picFalsa->rect().contains(v.picMovil->geometry())) << v.picMovil->x();
                EXPECT_TRUE(v.panelBuscar->rect().contains(v.picFalsa->geometry()));
            };
            {
                SCOPED_TRACE("as opened");
                comprobar();
            }
            v.resize(v.minimumSize());
            Asentar(v);
            {
                SCOPED_TRACE("at its least size");
                comprobar();
            }
        }
}

// The window after a search, with the pending-records notice on show, in a desktop's 9-, 11-,
// 12- and 14-point font on a 1920 x 1080 screen and on a 1024 x 600 one, as opened and at the
// least size: the window with its frame within the screen's free area across and its least
// width within a 1024-pixel screen; the notice lies wholly under the results area, as drawn,
// or clear of it with "! Fichas pendientes de capturar !" whole in the window's font, in
// either place of the results area; the captions of the search options, the settings panel
// and the entry panels whole across and in height, in the window's font on the large screen
// and in it or the largest smaller size that fits on the small one.
TEST_F(G1BU0, AvisoPendientesYAnchoEnCadaLetraYPantalla)
{
    w.reset();
    Sql(QStringLiteral("UPDATE analisis.fichas SET estatus = 'PEN' WHERE idficha = 104"));
    for (const LetraYPantalla &caso : LetrasYPantallas) {
        SCOPED_TRACE(caso.Nombre());
        w = std::make_unique<BusquedaEnPantalla>(caso.area);
        G1BU_0 &v = *w;
        QFont f = v.font();
        f.setPointSize(caso.puntos);
        v.setFont(f);
        v.show();
        Palabras(QStringLiteral("descuento"));
        ASSERT_EQ(v.TotalRegistros, 2);
        ASSERT_TRUE(v.picFichasPendientes->isVisible());
        Asentar(v);
        const auto enVentana = [&v](const QWidget *c) { return QRect(c->mapTo(&v, QPoint()), c->size()); };
        const auto comprobar = [&] {
            const QRect marco = v.frameGeometry();
            EXPECT_TRUE(marco.left() >= caso.area.left() && marco.right() <= caso.area.right())
                << marco.left() << " to " << marco.right();
            EXPECT_LE(v.minimumWidth() + marco.width() - v.width(), qMax(1024, caso.area.width()));
            const QRect aviso = enVentana(v.picFichasPendientes);
            const QRect resultados = enVentana(v.panelComandos1);
            ASSERT_TRUE(v.panelComandos1->isVisible());
            if (aviso.intersects(resultados)) {
                EXPECT_GE(aviso.top(), resultados.top());
                EXPECT_TRUE(resultados.contains(aviso));
            } else {
                EXPECT_EQ(v.Label7->font().pointSizeF(), caso.puntos);
                EXPECT_LE(core::AnchoFaltante(v.Label7), 0);
                EXPECT_GE(AltoDelTexto(v.Label7), QFontMetrics(f).height());
            }
            QWidgetList titulos;
            for (const QWidget *panel :
                 {static_cast<QWidget *>(v.panelOpcionesBusqueda), static_cast<QWidget *>(v.panelConfiguracion),
                  static_cast<QWidget *>(v.picSecuencial), static_cast<QWidget *>(v.picCamposMixtos)})
                titulos << panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (const QWidget *c : std::as_const(titulos)) {
                SCOPED_TRACE(c->objectName().toStdString());
                if (caso.area.width() > 1024 && caso.puntos > 9) {
                    EXPECT_EQ(c->font().pointSizeF(), caso.puntos);
                } else {
                    EXPECT_LE(c->font().pointSizeF(), caso.puntos);
                }
                EXPECT_LE(core::AnchoFaltante(c), 0);
                if (caso.puntos > 9 && !qobject_cast<const QLineEdit *>(c) && !qobject_cast<const QComboBox *>(c)) {
                    EXPECT_GE(AltoDelTexto(c), c->fontMetrics().height());
                }
            }
        };
        {
            SCOPED_TRACE("results area down");
            AbiertaYEnSuMenorTamano(v, comprobar);
        }
        v.cmdExpandir2->click();
        SCOPED_TRACE("results area up");
        AbiertaYEnSuMenorTamano(v, comprobar);
    }
}

// The window's other captions in a desktop's 11- and 12-point font, as opened with a record
// and its capture history on show, and on a 1920 x 1080 screen: the history's headings, the
// browse bar and the command column each keep the window's font, whole across and in height;
// the bar stands above the view, its controls apart, and the column right of the view with its
// buttons inside it. On the large screen the history's lines also stand whole, one below
// another.
TEST_F(G1BU0, TitulosEnLetraDeEscritorio)
{
    Sql(QStringLiteral("INSERT INTO analisis.productividad (analista, fecha, operacion, idinterno) VALUES "
                       "('mfernandez', '2021-03-05 10:20:30', 'FN', 107), "
                       "('lsanchezba', '2021-04-01 09:00:00', 'FMOD', 107);"));
    for (const int puntos : {11, 12}) {
        SCOPED_TRACE(QStringLiteral("%1-pt font").arg(puntos).toStdString());
        w.reset();
        G1BU_0 &v = Ventana();
        QFont f = v.font();
        f.setPointSize(puntos);
        v.setFont(f);
        v.show();
        v.optTipoBusqueda[1]->setChecked(true);
        v.Buscar2->setText(QStringLiteral("7"));
        v.cmdBuscarFicha_Click();
        ASSERT_EQ(Ids(), QList<int>{107});
        v.chkMetadata->setChecked(true);
        v.chkMetadata_Click();
        ASSERT_FALSE(v.picMetadata->isHidden());
        Asentar(v);
        const int linea = QFontMetrics(f).height();
        QWidgetList titulos;
        for (const char *nombre : {"lblCaptura", "lblUltimaModificacion"})
            titulos << v.picMetadata->findChild<QLabel *>(QLatin1String(nombre));
        ASSERT_FALSE(titulos.contains(nullptr));
        const QWidgetList barra = {v.ToolCommand[0], v.ToolCommand[1], v.ToolCommand[2],
                                   v.ToolCommand[3], v.LabelActual,    v.txtNumRegistro,
                                   v.cmdIraRegistro, v.cmdExpandir,    v.cmdExpandir2};
        const QWidgetList columna = {v.cmdModificarFicha, v.cmdAgregarEjemplar, v.cmdBorrarFicha,  v.cmdCrearNuevaFicha,
                                     v.cmdMarcar,         v.cmdPendientes,      v.cmdFichasNuevas, v.cmdFichasHuecas};
        for (QWidget *c : barra)
            if (c != v.txtNumRegistro)
                titulos << c;
        titulos << columna << v.cmdDesmarcarFichas << v.cmdRegresar;
        // The marked badge and count, the review notice under the view, the search's and the
        // new records' notices and the status bar's hint, each shown as the window shows it.
        v.cmdMarcar->click();
        ASSERT_FALSE(v.LblFichasM->isHidden());
        for (QWidget *c : {static_cast<QWidget *>(v.txtPendiente), static_cast<QWidget *>(v.lblMsgResultados),
                           static_cast<QWidget *>(v.picFichasNuevas)})
            c->show();
        Asentar(v);
        titulos << v.LblFichasM << v.TxtMarcada << v.txtPendiente << v.lblMsgResultados << v.Label12
                << v.lblEstatusAcervo;
        const auto comprobar = [&] {
            for (const QWidget *c : std::as_const(titulos)) {
                SCOPED_TRACE(c->objectName().toStdString());
                EXPECT_EQ(c->font().pointSizeF(), puntos);
                EXPECT_LE(core::AnchoFaltante(c), 0);
                EXPECT_GE(AltoDelTexto(c), linea);
            }
            EXPECT_TRUE(v.picDisplay->rect().contains(v.picMetadata->geometry()));
            // The capture history's lines each whole and one under another, inside it.
            int abajo = 0;
            for (const char *nombre :
                 {"lblMetadata(0)", "lblMetadata(1)", "lblMetadata(2)", "lblMetadata(3)", "lblCaptura",
                  "lblMetadata(4)", "lblMetadata(5)", "lblUltimaModificacion", "lblMetadata(6)", "lblMetadata(7)"}) {
                const QLabel *l = v.picMetadata->findChild<QLabel *>(QLatin1String(nombre));
                ASSERT_TRUE(l) << nombre;
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << qPrintable(l->objectName());
                EXPECT_GE(l->y(), abajo) << qPrintable(l->objectName());
                abajo = qMax(abajo, l->geometry().bottom() + 1);
            }
            EXPECT_LE(abajo, v.picMetadata->height());
            EXPECT_LT(v.WebBrowser1->geometry().right(), v.picMetadata->x());
            // The browse bar above the view, its controls apart; the command column right of
            // the view, inside the results area, its buttons in it.
            for (const QWidget *c : barra) {
                EXPECT_LT(c->geometry().bottom(), v.picDisplay->y()) << qPrintable(c->objectName());
                for (const QWidget *o : barra)
                    EXPECT_TRUE(o == c || !c->geometry().intersects(o->geometry())) << qPrintable(c->objectName());
            }
            EXPECT_LT(v.picDisplay->geometry().right(), v.picBotones->x());
            EXPECT_TRUE(v.panelComandos1->rect().contains(v.picBotones->geometry()));
            for (const QWidget *c : columna)
                EXPECT_TRUE(v.picBotones->rect().contains(c->geometry())) << qPrintable(c->objectName());
        };
        {
            SCOPED_TRACE("as opened");
            comprobar();
        }
        v.resize(1920, 1080);
        Asentar(v);
        {
            SCOPED_TRACE("on 1920 x 1080");
            comprobar();
        }
        v.resize(v.minimumSize());
        Asentar(v);
        {
            SCOPED_TRACE("at the least size");
            EXPECT_EQ(v.size(), v.minimumSize());
            comprobar();
        }
    }
}

// In the design's 9 points the window stays as drawn: the controls that a larger font moves
// stand where they were drawn, in the window's font, and the settings panel slides the options
// from 1550 to 800 twips and back; a window given a larger font and then 9 points again stands
// as one that never had another.
TEST_F(G1BU0, EnNuevePuntosComoDibujada)
{
    G1BU_0 &v = Ventana();
    QFont f = v.font();
    f.setPointSize(9);
    v.setFont(f);
    v.show();
    QCoreApplication::processEvents();
    const QWidget *lblTipoMAT = v.panelConfiguracion->findChild<QLabel *>(QStringLiteral("lblTipoMAT"));
    ASSERT_TRUE(lblTipoMAT);
    const int y = v.panelBuscar->y() + core::tw(2435) - core::tw(60);
    const std::pair<const QWidget *, QRect> dibujo[] = {
        {v.panelOpcionesBusqueda, core::tw(0, 0, 3750, 1700)},
        {v.optTipoBusqueda[1], core::tw(120, 300, 2300, 230)},
        {v.optTipoBusqueda[3], core::tw(120, 780, 2300, 230)},
        {v.cmdConfigBusqueda, core::tw(2450, 60, 1200, 330)},
        {v.chkTipoBusqueda, core::tw(75, 1020, 3600, 220)},
        {v.chkOpciones2, core::tw(75, 1460, 3600, 220)},
        {v.picPalabras, core::tw(3850, 0, 8050, 1700)},
        {v.picMovil, core::tw(1550, 0, 11900, 1700)},
        {v.lbltipoBusqueda, core::tw(300, 2120, 3500, 240)},
        {v.panelComandos1,
         QRect(v.panelBuscar->x(), y, v.panelBuscar->width(), v.panelBuscar->height() - core::tw(2165))},
        {lblTipoMAT, core::tw(120, 420, 2600, 240)},
        {v.cboTipoMAT, core::tw(2800, 400, 3500, 315)},
        {v.Option1[3], core::tw(4600, 1900, 1750, 250)},
        {v.chkPalabraExacta, core::tw(120, 3540, 6000, 240)},
        {v.cmdAceptarConfiguracion, core::tw(5000, 3950, 1300, 420)},
        {v.panelConfiguracion, QRect(v.panelConfiguracion->pos(), QSize(core::tw(6500), core::tw(4600)))},
    };
    for (const auto &[c, lugar] : dibujo) {
        EXPECT_EQ(c->geometry(), lugar) << c->objectName().toStdString();
        EXPECT_EQ(c->font().pointSizeF(), 9) << c->objectName().toStdString();
    }
    EXPECT_EQ(v.minimumSize(), QSize(core::tw(14900), core::tw(9200)));
    v.cmdConfigBusqueda->click();
    EXPECT_EQ(v.picMovil->x(), core::tw(800));
    v.cmdAceptarConfiguracion->click();
    EXPECT_EQ(v.picMovil->x(), core::tw(1550));

    // Every named control's place, by its name and its container's.
    const auto lugares = [&v] {
        QMap<QString, QRect> r;
        for (const QWidget *c : v.findChildren<QWidget *>())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                r.insert(c->parentWidget()->objectName() + QLatin1Char('/') + c->objectName(), c->geometry());
        return r;
    };
    // As the program shows it, its captions fitted.
    Asentar(v);
    const QMap<QString, QRect> antes = lugares();
    f.setPointSize(12);
    v.setFont(f);
    QCoreApplication::processEvents();
    ASSERT_NE(lugares(), antes);
    f.setPointSize(9);
    v.setFont(f);
    v.resize(v.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(lugares(), antes);
}

// A window opened in one desktop font whose font then changes while it is open (9 to 14, 9 to
// 14 and back, 14 to 9), on a 1920 x 1080 screen, stands as one opened in the last font: every
// control in the same place and font, the window as large; the menu bar shows its titles whole,
// none behind its "»".
TEST_F(G1BU0, CambioDeLetraComoAbiertaEnElla)
{
    const QRect area(0, 0, 1920, 1080);
    LetraDeEscritorio letra;
    const auto abrir = [&](int puntos) {
        letra.Poner(puntos);
        auto v = std::make_unique<BusquedaEnPantalla>(area);
        v->show();
        Asentar(*v);
        return v;
    };
    for (const QList<int> &puntos : {QList<int>{9, 14}, QList<int>{9, 14, 9}, QList<int>{14, 9}}) {
        QStringList nombre;
        for (int p : puntos)
            nombre << QString::number(p);
        SCOPED_TRACE(nombre.join(QStringLiteral(" -> ")).toStdString());
        const QMap<QString, QString> esperado = Estado(*abrir(puntos.last()));
        w = abrir(puntos.first());
        for (int i = 1; i < puntos.size(); ++i) {
            letra.Poner(puntos[i]);
            Asentar(*w);
        }
        MismoEstado(Estado(*w), esperado);
        const QMenuBar *barra = w->menuBarra;
        const QWidget *mas = barra->findChild<QWidget *>(QStringLiteral("qt_menubar_ext_button"));
        EXPECT_TRUE(!mas || mas->isHidden());
        for (QAction *a : barra->actions())
            EXPECT_TRUE(barra->rect().contains(barra->actionGeometry(a))) << qPrintable(a->text());
    }
}

// "Expresión libre:" and the notices' headings ("! Fichas pendientes de capturar !") in a
// desktop's 12- and 14-point font: in the window's font, whole across and in height (the
// descender of their "p"), above what lies under them and inside their panel.
TEST_F(G1BU0, EncabezadosEnterosEnAlto)
{
    for (const int puntos : {12, 14}) {
        SCOPED_TRACE(QStringLiteral("%1-pt font").arg(puntos).toStdString());
        w = std::make_unique<BusquedaEnPantalla>(QRect(0, 0, 1920, 1080));
        G1BU_0 &v = *w;
        QFont f = v.font();
        f.setPointSize(puntos);
        v.setFont(f);
        v.show();
        Asentar(v);
        const QLabel *expresion = v.picPalabras->findChild<QLabel *>(QStringLiteral("Label1"));
        ASSERT_TRUE(expresion);
        for (const QLabel *l : {expresion, static_cast<const QLabel *>(v.Label7), static_cast<const QLabel *>(v.Label11)}) {
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_EQ(l->font().pointSizeF(), puntos);
            EXPECT_GE(AltoDelTexto(l), QFontMetrics(f).height());
            EXPECT_LE(core::AnchoFaltante(l), 0);
            EXPECT_TRUE(l->parentWidget()->rect().contains(l->geometry()));
            for (const QWidget *o : l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(o == l || !o->geometry().intersects(l->geometry())) << qPrintable(o->objectName());
        }
    }
}

// A window manager maximises the window and restores it, in a desktop's 12- and 14-point font
// on a 1920 x 1080 screen, maximising it before the window had its frame (the frame then comes
// with the maximised place) or once framed (a maximised window framed by its title bar alone):
// maximised, the window keeps the size the manager gives it; restored, it comes back to the
// size and place it had, its least size.
TEST_F(G1BU0, MaximizarYRestaurar)
{
    for (const ManejoDelGestor &caso : ManejosDelGestor) {
        SCOPED_TRACE(caso.Nombre());
        auto *v = new Enmarcada<G1BU_0>(QRect(0, 0, 1920, 1080));
        w.reset(v);
        QFont f = v->font();
        f.setPointSize(caso.puntos);
        v->setFont(f);
        v->show();
        Asentar(*v);
        ASSERT_EQ(Medida(v->size()), Medida(v->minimumSize()));
        MaximizarYRestaurar(*v, caso.enmarcadaAntes);
        EXPECT_EQ(Medida(v->size()), Medida(v->minimumSize()));
    }
}

// On a 1024 x 600 screen in a desktop's 11-, 12- and 14-point font, the window is no wider than
// the screen, nor at its least, before a window manager frames it; framed, it fits the screen
// across with its frame.
TEST_F(G1BU0, EnPantallaChicaAntesYDespuesDelMarco)
{
    const QRect area(0, 0, 1024, 600);
    for (const int puntos : {11, 12, 14}) {
        SCOPED_TRACE(QStringLiteral("%1-pt font").arg(puntos).toStdString());
        auto *v = new Enmarcada<G1BU_0>(area);
        w.reset(v);
        QFont f = v->font();
        f.setPointSize(puntos);
        v->setFont(f);
        v->show();
        Asentar(*v);
        EXPECT_LE(v->minimumWidth(), area.width());
        EXPECT_LE(v->width(), area.width());
        v->Gestor(QRect(QPoint(MarcoNormal.left(), MarcoNormal.top()), v->size()), MarcoNormal);
        EXPECT_LE(MarcoNormal.left() + v->width() + MarcoNormal.right(), area.width());
        EXPECT_LE(MarcoNormal.left() + v->minimumWidth() + MarcoNormal.right(), area.width());
    }
}

// The marked list stays on show through a change of mode until another search fills the
// result; a deleted record leaves the list, whoever deleted it.
TEST_F(G1BU0, MarcasTrasCambiosDeModoYBorrados)
{
    G1BU_0 &v = Ventana();
    MarcarYMostrar(4);
    ASSERT_EQ(records::NumFichasMarcadas(), 4);
    v.optTipoBusqueda[1]->setChecked(true);
    v.ToolCommand_Click(2);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 4"));
    EXPECT_EQ(records::FichaConsulta().idficha, 102);
    // A sequential browse leaves the command in the general box; the bar moves through the browse.
    v.optTipoBusqueda[2]->setChecked(true);
    v.txtNumReg->setText(QStringLiteral("1"));
    v.cmdExploraSec_Click();
    const long total = v.TotalRegistros;
    ASSERT_GT(total, 4);
    v.optTipoBusqueda[0]->setChecked(true);
    v.ToolCommand_Click(2);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / %1").arg(total));

    // Deleted here: unmarked, and the list shown again without it.
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = false; };
    Palabras(QStringLiteral("\"fichas:marcadas\""));
    v.ToolCommand_Click(3);
    ASSERT_EQ(records::FichaConsulta().idficha, 104);
    v.cmdBorrarFicha->click();
    ASSERT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha = 104")).toInt(), 0);
    EXPECT_FALSE(search::EstaMarcadaLaFicha(104));
    EXPECT_EQ(v.LblFichasM->text(), QStringLiteral("3 ficha(s) marcada(s)"));
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 3"));
    // Deleted at another station while on show: the list drops it when it is browsed, and
    // "&Siguiente" shows the entry after it.
    v.ToolCommand_Click(2);
    ASSERT_EQ(records::FichaConsulta().idficha, 102);
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 102"));
    v.ToolCommand_Click(2);
    EXPECT_EQ(records::NumFichasMarcadas(), 2);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(records::FichaConsulta().idficha, 103);
    EXPECT_FALSE(v.panelComandos1->isHidden());
    // Emptied while on show: a redisplay shows no record, not a row of an earlier search.
    dialogosPrueba().respuestas << core::Respuesta::Si;
    v.cmdDesmarcarFichas_Click();
    v.Option1_Click(1);
    EXPECT_TRUE(v.panelComandos1->isHidden());
}

// Entries that leave the marked list before the record on show move it up: a redisplay
// and the browse bar keep it on show at its new place.
TEST_F(G1BU0, LaFichaEnVistaConservaSuLugarEnLasMarcadas)
{
    G1BU_0 &v = Ventana();
    MarcarYMostrar(4);
    v.ToolCommand_Click(2);
    v.ToolCommand_Click(2);
    ASSERT_EQ(records::FichaConsulta().idficha, 103);
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 101"));
    v.Option1_Click(1);
    EXPECT_EQ(records::FichaConsulta().idficha, 103);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 3"));
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 102"));
    v.ToolCommand_Click(1);  // already first: stays, at its new place
    EXPECT_EQ(records::FichaConsulta().idficha, 103);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 2"));
    v.ToolCommand_Click(2);
    EXPECT_EQ(records::FichaConsulta().idficha, 104);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
}

// The record on show and entries before it deleted together: "&Anterior" shows the entry
// that stood before it; a record modified from the list is shown again wherever it stands.
TEST_F(G1BU0, MarcadasConLaFichaEnVistaBorradaOMovida)
{
    G1BU_0 &v = Ventana();
    Registrar(QStringLiteral("G1FI_0"), [](VentanaFalsa *) { records::FichaModificada() = true; });
    MarcarYMostrar(5);
    v.ToolCommand_Click(2);
    ASSERT_EQ(records::FichaConsulta().idficha, 102);
    // Unmarked and marked again, it moves to the end; modified, it is shown again there.
    v.cmdMarcar->click();
    v.cmdMarcar->click();
    ASSERT_EQ(search::IdFichaMarcadaEn(5), 102);
    v.cmdModificarFicha->click();
    EXPECT_EQ(records::FichaConsulta().idficha, 102);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("5 / 5"));
    // List 101, 103, 104, 105, 102; with 104 on show, 101 and 104 deleted elsewhere.
    v.txtNumRegistro->setText(QStringLiteral("3"));
    v.cmdIraRegistro_Click();
    ASSERT_EQ(records::FichaConsulta().idficha, 104);
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha IN (101, 104)"));
    v.ToolCommand_Click(1);
    EXPECT_EQ(records::FichaConsulta().idficha, 103);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 3"));
}

// Records deleted elsewhere around one unmarked on show, at the list's end, and the last
// one left: the browse bar counts from true places and ends in the no-record state.
TEST_F(G1BU0, MarcadasBorradasAlrededorDeLaFichaEnVista)
{
    G1BU_0 &v = Ventana();
    auto ir = [&v](int posicion) {
        v.txtNumRegistro->setText(QString::number(posicion));
        v.cmdIraRegistro_Click();
    };
    // 101-105; 103 on show and unmarked; 101 deleted: "&Siguiente" shows 104.
    MarcarYMostrar(5);
    ir(3);
    ASSERT_EQ(records::FichaConsulta().idficha, 103);
    v.cmdMarcar->click();
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 101"));
    v.ToolCommand_Click(2);
    EXPECT_EQ(records::FichaConsulta().idficha, 104);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 3"));
    // 102-105 with 104 on show; 105 deleted: the bar stops at the end it now stands at.
    dialogosPrueba().respuestas << core::Respuesta::Si;
    v.cmdDesmarcarFichas_Click();
    MarcarYMostrar(5, 2);
    ir(3);
    ASSERT_EQ(records::FichaConsulta().idficha, 104);
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 105"));
    v.ToolCommand_Click(2);
    EXPECT_EQ(records::FichaConsulta().idficha, 104);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(v.ToolCommand[2]->isEnabled());
    EXPECT_FALSE(v.ToolCommand[3]->isEnabled());
    // Only 102 listed, deleted elsewhere: no record is left on show.
    dialogosPrueba().respuestas << core::Respuesta::Si;
    v.cmdDesmarcarFichas_Click();
    MarcarYMostrar(2, 2);
    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 102"));
    v.ToolCommand_Click(2);
    EXPECT_TRUE(v.panelComandos1->isHidden());
    EXPECT_FALSE(v.cmdModificarFicha->isEnabled());
}

TEST_F(G1BU0, ListasYEstadisticas)
{
    Sql(QStringLiteral(
        "UPDATE analisis.fichas SET fechacaptura = now() - interval '6 days' WHERE idficha = 101; UPDATE "
        "analisis.fichas SET fechacaptura = now() - interval '7 days' WHERE idficha = 102; INSERT INTO "
        "analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo) VALUES "
        "(110, 10, 1, 16, 'A', 'CAP', 'Analítica sin ejemplares');"));
    G1BU_0 &v = Ventana();
    v.MostrarFichasRecienCreadas(0, 0, 0);
    EXPECT_EQ(Ids(), QList<int>{101});
    EXPECT_EQ(v.Buscar->text(), QStringLiteral("\"fichas:nuevas\""));
    // The records without copies by material type, then number; the analytic is not one.
    v.MostrarFichasHuecas();
    EXPECT_EQ(Ids(), (QList<int>{103, 104, 105, 106, 108, 107}));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    // The example of the statistics: 10 records (8 with copies), 20 copies (18 linked), 2 analytics.
    Sql(QStringLiteral(
        "DELETE FROM analisis.ejemplares; DELETE FROM analisis.fichas; INSERT INTO analisis.fichas (idficha, "
        "ficha_no, idbiblioteca, tipoficha) SELECT g, g, 1, 'L' FROM generate_series(1, 10) g; INSERT INTO "
        "analisis.fichas (idficha, ficha_no, idbiblioteca, tipoficha) VALUES (11, 11, 1, 'A'), (12, 12, 1, "
        "'A'); INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca) SELECT 1 + (g % "
        "8), 1, 'E' || g, 1 FROM generate_series(1, 18) g; INSERT INTO analisis.ejemplares (idficha, "
        "ficha_no, no_adqui, idbiblioteca) VALUES (500, 0, 'X1', 1), (501, 0, 'X2', 1);"));
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(v.Buscar, &f4);
    EXPECT_EQ(
        v.lblEstatusAcervo->text(),
        QStringLiteral("Acervo global: 10 ficha(s) y 20 ejemplar(es), con 2 fichas Analíticas , 2 fichas vacía(s) sin "
                       "ejemplares.. [2 ejemplares no procesados (sin enlace a ficha)] "));
}

TEST_F(G1BU0, AvisosDeFichasPendientesYNuevas)
{
    w.reset();
    Sql(QStringLiteral(
        "UPDATE analisis.fichas SET estatus = 'PEN' WHERE idficha = 104; UPDATE analisis.fichas SET estatus "
        "= 'NEW', fechacaptura = now() WHERE idficha = 105;"));
    G1BU_0 &v = Ventana();
    EXPECT_FALSE(v.picFichasPendientes->isHidden());
    EXPECT_TRUE(v.cmdPendientes->isEnabled());
    EXPECT_EQ(v.lblPendientes->text(),
              QStringLiteral("Se han detectado 1 fichas con estado 'Pendiente de Capturar' \r\nA "
                             "estas fichas les falta capturar una o más de las Etiquetas MARC que "
                             "son indispensables."));
    EXPECT_FALSE(v.picFichasNuevas->isHidden());
    EXPECT_TRUE(v.cmdFichasHuecas->isEnabled());
    // Each notice's buttons show its list.
    const struct {
        core::MyButton *boton;
        QList<int> ids;
    } botones[] = {{v.cmdPendientes, {104}},
                   {v.cmdPendientes1, {104}},
                   {v.cmdFichasNuevas, {105}},
                   {v.cmdFichasNuevas1, {105}},
                   {v.cmdFichasHuecas, {103, 104, 105, 106, 108, 107}}};
    // The record on show carries the notice of its status only when that status asks for
    // attention: the pending and the new one do, the captured first record of the last list not.
    const QString avisos[] = {QStringLiteral("Ficha con pendientes de captura"),
                              QStringLiteral("Ficha con pendientes de captura"),
                              QStringLiteral("Ficha nueva, recién creada"),
                              QStringLiteral("Ficha nueva, recién creada"),
                              {}};
    int k = 0;
    for (const auto &b : botones) {
        v.rsResultados = core::Recordset();
        b.boton->click();
        EXPECT_EQ(Ids(), b.ids) << qPrintable(b.boton->objectName());
        EXPECT_EQ(v.txtPendiente->isHidden() ? QString() : v.txtPendiente->text(), avisos[k++])
            << qPrintable(b.boton->objectName());
    }
    Sql(QStringLiteral("UPDATE analisis.fichas SET estatus = 'CAP' WHERE idficha = 104"));
    v.ChecaFichasNuevasoPendientes();
    EXPECT_TRUE(v.picFichasPendientes->isHidden());
    EXPECT_FALSE(v.cmdPendientes->isEnabled());
    EXPECT_EQ(v.picFichasNuevas->y(), v.picFichasPendientes->y());
    // It keeps the first place in a larger font, and again in the design's.
    for (const int puntos : {12, 9}) {
        QFont f = v.font();
        f.setPointSize(puntos);
        v.setFont(f);
        EXPECT_EQ(v.picFichasNuevas->y(), v.picFichasPendientes->y()) << puntos;
        EXPECT_GE(v.picFichasNuevas->y() + v.panelBuscar->y(), v.panelComandos1->y()) << puntos;
    }
    // The list asked for by its command is empty now: the record shown before leaves no
    // action working on it.
    ASSERT_TRUE(v.cmdModificarFicha->isEnabled());
    dialogosPrueba().beeps = 0;
    v.MostrarFichasPendientes();
    EXPECT_EQ(v.TotalRegistros, 0);
    EXPECT_FALSE(v.cmdModificarFicha->isEnabled());
    EXPECT_FALSE(v.cmdBorrarFicha->isEnabled());
    EXPECT_EQ(dialogosPrueba().beeps, 1);
}

TEST_F(G1BU0, AccionesModificarYBorrar)
{
    G1BU_0 &v = Ventana();
    int modo = 0, id = 0, idEdicion = 0;
    bool conEtiquetas = false;
    // While the editor is open the search panel and the action's button wait.
    QStringList encendidos;
    Registrar(QStringLiteral("G1FI_0"), [&](VentanaFalsa *) {
        modo = records::ModoOperacion();
        id = records::IDFichaSeleccionada();
        conEtiquetas = !records::FichaEdicion().etiquetas.EsNulo();
        idEdicion = records::FichaEdicion().idficha;
        for (QWidget *c : std::initializer_list<QWidget *>{v.panelBuscar, v.cmdModificarFicha, v.cmdCrearNuevaFicha})
            if (c->isEnabled())
                encendidos << c->objectName();
    });
    v.chkSinAdquis->setChecked(true);
    Palabras(QStringLiteral("descuento"));
    ASSERT_EQ(v.TotalRegistros, 2);
    v.ToolCommand_Click(2);
    v.cmdModificarFicha->click();
    EXPECT_EQ(modo, 1);
    EXPECT_EQ(id, 104);
    EXPECT_TRUE(conEtiquetas);
    EXPECT_EQ(records::IDFichaSeleccionada(), -1);
    EXPECT_TRUE(v.panelBuscar->isEnabled());
    EXPECT_TRUE(v.cmdModificarFicha->isEnabled());
    EXPECT_EQ(v.RegistroActual, 2);
    EXPECT_EQ(Bitacora(),
              (QStringList{QStringLiteral("FMODB|[4/2] FMOD BU_0 iniciando /T:Descuento del 500/A:Ruiz, Eva"),
                           QStringLiteral("FMODB|[4/2] FMOD BU_0 terminado /T:Descuento del 500/A:Ruiz, Eva")}));

    // Delete declined at the first question.
    Sql(QStringLiteral("DELETE FROM analisis.productividad"));
    v.cmdBorrarFicha->click();
    const QStringList b = Bitacora();
    ASSERT_EQ(b.size(), 2);
    EXPECT_TRUE(b[0].contains(QStringLiteral("FDEL BU_0 iniciando ")));
    EXPECT_TRUE(b[1].contains(QStringLiteral("FDEL BU_0 cancelo BORRADO ")));

    // 31 copies, declined: the error row and its box.
    Sql(QStringLiteral(
        "DELETE FROM analisis.productividad; INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, "
        "idbiblioteca) SELECT 104, 4, 'M' || g, 2 FROM generate_series(1, 31) g"));
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = false; };
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas << core::Respuesta::No;
    v.cmdBorrarFicha->click();
    EXPECT_TRUE(Bitacora().value(1).contains(QStringLiteral("FDEL BU_0 Error al borrar ")));
    ASSERT_FALSE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(dialogosPrueba().cajas.last().titulo, QStringLiteral("[G1BU_0] Error al borrar ficha"));
    EXPECT_EQ(dialogosPrueba().cajas.last().texto, QStringLiteral("Operación cancelada por el usuario"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha = 104")).toInt(), 1);

    // A new record keeps the editor's material type; with none it starts as a book.
    for (const auto &[previo, esperado] : {std::pair{15, 15}, std::pair{0, 1}}) {
        records::sesionRecords().TipoMaterialFicha = previo;
        modo = 0;
        records::FichaEdicion().idficha = 104;  // what an earlier action left
        v.cmdCrearNuevaFicha->click();
        EXPECT_EQ(modo, 2);
        EXPECT_EQ(idEdicion, -1) << "a new record starts empty, not as the record modified before";
        EXPECT_FALSE(conEtiquetas);
        EXPECT_EQ(records::sesionRecords().TipoMaterialFicha, esperado) << previo;
    }
    records::sesionRecords().TipoMaterialFicha = 0;
    // Modify leaves the new-record button on, and the new record the modify button.
    EXPECT_EQ(encendidos, (QStringList{QStringLiteral("cmdCrearNuevaFicha"), QStringLiteral("cmdModificarFicha"),
                                       QStringLiteral("cmdModificarFicha")}));

    // Without the editor registered: the shell's box, and the window comes back.
    shell::ui::QuitarRegistroActividad(QStringLiteral("G1FI_0"));
    dialogosPrueba().Limpiar();
    v.cmdCrearNuevaFicha->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));
    EXPECT_TRUE(v.panelBuscar->isEnabled());
    EXPECT_TRUE(v.cmdCrearNuevaFicha->isEnabled());
}

// Adding a copy from the quick view loads the whole record, with the bar showing meanwhile.
TEST_F(G1BU0, AgregarEjemplarDesdeLaVistaRapida)
{
    G1BU_0 &v = Ventana();
    int modo = 0;
    bool conEtiquetas = false;
    Registrar(QStringLiteral("G1FI_0"), [&](VentanaFalsa *) {
        modo = records::ModoOperacion();
        conEtiquetas = !records::FichaEdicion().etiquetas.EsNulo();
    });
    v.show();
    v.chkSinAdquis->setChecked(true);
    Palabras(QStringLiteral("descuento"));
    ASSERT_EQ(v.TotalRegistros, 2);
    QList<bool> visible;
    QObject::connect(v.pBAR1, &QProgressBar::valueChanged, &v, [&] { visible << v.pBAR1->isVisible(); });
    v.cmdAgregarEjemplar->click();
    EXPECT_EQ(modo, 21);
    EXPECT_TRUE(conEtiquetas);
    ASSERT_GE(visible.size(), 2);
    EXPECT_TRUE(visible.contains(true));
    EXPECT_TRUE(v.pBAR1->isHidden());
}

// Adding a copy hands the editor the whole record: after a redisplay that left out the
// copies it is loaded again, and a record deleted meanwhile opens nothing.
TEST_F(G1BU0, AgregarEjemplarRecibeLaFichaEntera)
{
    G1BU_0 &v = Ventana();
    int abiertas = 0;
    bool conEjemplares = false, conEtiquetas = false;
    Registrar(QStringLiteral("G1FI_0"), [&](VentanaFalsa *) {
        ++abiertas;
        conEjemplares = !records::FichaEdicion().ejemplares.EsNulo();
        conEtiquetas = !records::FichaEdicion().etiquetas.EsNulo();
    });
    v.chkSinAdquis->setChecked(false);
    Palabras(QStringLiteral("niño"));
    ASSERT_EQ(Ids(), QList<int>{102});
    ASSERT_GT(records::FichaConsulta().numejemplares, 0);
    v.Option1[1]->setChecked(true);
    v.cmdAgregarEjemplar->click();
    EXPECT_EQ(abiertas, 1);
    EXPECT_TRUE(conEjemplares);
    EXPECT_TRUE(conEtiquetas);

    Sql(QStringLiteral("DELETE FROM analisis.fichas WHERE idficha = 102"));
    dialogosPrueba().Limpiar();
    v.cmdAgregarEjemplar->click();
    EXPECT_EQ(abiertas, 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error al recuperar la información de fichas"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("La ficha 102 ya no se encuentra en la base de datos."));
    EXPECT_TRUE(v.pBAR1->isHidden());
}

// A record modified from a list shows the list again, whatever search ran before the list.
TEST_F(G1BU0, ModificarDesdeUnaListaLaMuestraDeNuevo)
{
    Sql(QStringLiteral("UPDATE analisis.fichas SET fechacaptura = now() - interval '6 days' WHERE idficha = 101"));
    G1BU_0 &v = Ventana();
    Registrar(QStringLiteral("G1FI_0"), [](VentanaFalsa *) { records::FichaModificada() = true; });
    for (const char *numero : {"2", "ad102"}) {
        v.optTipoBusqueda[1]->setChecked(true);
        v.Buscar2->setText(QString::fromUtf8(numero));
        v.chkPalabraExacta->setChecked(false);
        if (*numero == 'a')
            v.cmdBuscarNumAdqui_Click();
        else
            v.cmdBuscarFicha_Click();
        ASSERT_EQ(Ids(), QList<int>{102});
        v.MostrarFichasRecienCreadas(0, 0, 0);
        ASSERT_EQ(Ids(), QList<int>{101});
        dialogosPrueba().Limpiar();
        v.cmdModificarFicha->click();
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << numero;
        EXPECT_EQ(Ids(), QList<int>{101}) << numero;
        EXPECT_EQ(v.Buscar->text(), QStringLiteral("\"fichas:nuevas\""));
    }
    // A later sequential browse leaves the command in the general box: its own search runs again.
    v.optTipoBusqueda[2]->setChecked(true);
    v.txtNumReg->setText(QStringLiteral("3"));
    v.cmdExploraSec_Click();
    const QList<int> explorada = Ids();
    ASSERT_FALSE(explorada.contains(101));
    v.cmdModificarFicha->click();
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("SECUENCIAL"));
    EXPECT_EQ(Ids(), explorada);
}

// After a save the search of the mode on show runs again and sees what the editor changed.
TEST_F(G1BU0, ModificarRepiteLaBusquedaDeSuModo)
{
    G1BU_0 &v = Ventana();
    QString cambio;
    Registrar(QStringLiteral("G1FI_0"), [this, &cambio](VentanaFalsa *) {
        records::FichaModificada() = true;
        records::FichaEdicion().titulo = QStringLiteral("Editado");
        Sql(cambio);
    });
    const struct {
        const char *modo;
        std::function<void()> buscar;
        const char *cambio;  // takes the second record found out of the search
    } casos[] = {
        {"NUMADQUI",
         [&v] {
             v.optTipoBusqueda[1]->setChecked(true);
             v.chkPalabraExacta->setChecked(false);
             v.Buscar2->setText(QStringLiteral("ad10"));
             v.cmdBuscarNumAdqui_Click();
         },
         "DELETE FROM analisis.ejemplares WHERE idficha = 102"},
        {"SECUENCIAL",
         [&v] {
             v.optTipoBusqueda[2]->setChecked(true);
             v.txtNumReg->setText(QStringLiteral("7"));
             v.cmdExploraSec_Click();
         },
         "UPDATE analisis.fichas SET ficha_no = 0 WHERE idficha = 108"},
        {"FICHA",
         [this, &v] {
             Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, "
                                "titulo) VALUES (109, 3, 1, 1, 'Otro tres')"));
             v.optTipoBusqueda[1]->setChecked(true);
             v.Buscar2->setText(QStringLiteral("3"));
             v.cmdBuscarFicha_Click();
         },
         "UPDATE analisis.fichas SET ficha_no = 30 WHERE idficha = 109"},
    };
    for (const auto &c : casos) {
        c.buscar();
        ASSERT_EQ(v.TotalRegistros, 2) << c.modo;
        ASSERT_EQ(v.ModoBusqueda, QLatin1String(c.modo));
        cambio = QString::fromUtf8(c.cambio);
        dialogosPrueba().Limpiar();
        v.cmdModificarFicha->click();
        EXPECT_EQ(v.TotalRegistros, 1) << c.modo;
        EXPECT_EQ(v.ModoBusqueda, QLatin1String(c.modo));
        // The closing log row carries the record as the editor left it.
        EXPECT_TRUE(Bitacora().value(1).contains(QStringLiteral("FMOD BU_0 terminado /T:Editado")))
            << qPrintable(Bitacora().join(QLatin1Char('\n')));
        Sql(QStringLiteral("DELETE FROM analisis.productividad"));
        EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << c.modo;
    }
}

// An action whose search, run again, finds nothing leaves the record buttons off.
TEST_F(G1BU0, AccionSinResultadoDejaLosBotonesApagados)
{
    G1BU_0 &v = Ventana();
    Registrar(QStringLiteral("G1FI_0"), [this](VentanaFalsa *) {
        Sql(QStringLiteral("DELETE FROM indizados.palabras WHERE idficha = 102"));
        records::FichaModificada() = true;
    });
    Palabras(QStringLiteral("niño"));
    ASSERT_EQ(Ids(), QList<int>{102});
    v.cmdModificarFicha->click();
    EXPECT_EQ(v.TotalRegistros, 0);
    EXPECT_FALSE(v.cmdModificarFicha->isEnabled());
    EXPECT_FALSE(v.cmdBorrarFicha->isEnabled());
    EXPECT_TRUE(v.panelBuscar->isEnabled());
}

// A quick view's record that cannot be loaded whole is not handed to the editor.
TEST_F(G1BU0, ModificarSinPoderCargarLaFicha)
{
    G1BU_0 &v = Ventana();
    int abiertas = 0;
    Registrar(QStringLiteral("G1FI_0"), [&](VentanaFalsa *) { ++abiertas; });
    v.chkSinAdquis->setChecked(true);
    Palabras(QStringLiteral("descuento"));
    ASSERT_EQ(v.TotalRegistros, 2);
    struct Caso {
        const char *antes, *despues, *texto;
    };
    const Caso casos[] = {
        {"ALTER TABLE analisis.etiquetasmarc RENAME TO etiquetasmarc_fuera",
         "ALTER TABLE analisis.etiquetasmarc_fuera RENAME TO etiquetasmarc",
         "[Source]: public function Zuvozavi - CargarFicha"},
        {"DELETE FROM analisis.fichas WHERE idficha = 103", "", "La ficha 103 ya no se encuentra en la base de datos."},
    };
    // Modify and add a copy both load the record whole from the quick view.
    for (core::MyButton *boton : {v.cmdModificarFicha, v.cmdAgregarEjemplar}) {
        if (boton == v.cmdAgregarEjemplar) {
            Sembrar();
            Palabras(QStringLiteral("descuento"));
        }
        for (const Caso &c : casos) {
            ASSERT_EQ(v.IDFichaActual, 103);
            Sql(QString::fromUtf8(c.antes));
            dialogosPrueba().Limpiar();
            boton->click();
            if (*c.despues)
                Sql(QString::fromUtf8(c.despues));
            const QString donde = boton->objectName() + QLatin1Char(' ') + QString::fromUtf8(c.antes);
            EXPECT_EQ(abiertas, 0) << qPrintable(donde);
            ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(donde);
            EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error al recuperar la información de fichas"));
            EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QString::fromUtf8(c.texto)))
                << qPrintable(dialogosPrueba().cajas[0].texto);
            EXPECT_TRUE(Bitacora().isEmpty()) << qPrintable(donde);
            EXPECT_TRUE(boton->isEnabled()) << qPrintable(donde);
            // Nothing half loaded is left for the editor.
            EXPECT_EQ(records::FichaEdicion().idficha, -1) << qPrintable(donde);
        }
    }
}

// No button shows the letter a symbol font would have drawn: the expand button shows its
// arrow, and its two states still switch the results area and survive a resize.
TEST_F(G1BU0, BotonesDeSimboloMuestranElSimbolo)
{
    G1BU_0 &v = Ventana();
    v.show();
    for (const QAbstractButton *b : v.findChildren<QAbstractButton *>()) {
        const QString texto = b->text().remove(QLatin1Char('&'));
        EXPECT_FALSE(texto.size() == 1 && texto[0].isLetter()) << qPrintable(b->objectName());
        for (const char *fuente : {"Wingdings", "Webdings", "Marlett", "Symbol"})
            EXPECT_FALSE(b->font().family().contains(QLatin1String(fuente), Qt::CaseInsensitive))
                << qPrintable(b->objectName());
    }
    Palabras(QStringLiteral("descuento"));
    ASSERT_EQ(v.TotalRegistros, 2);
    const QRect abajo = v.panelComandos1->geometry();
    ASSERT_NE(abajo, v.panelBuscar->geometry());
    EXPECT_EQ(v.cmdExpandir2->text(), QStringLiteral("\u25B2"));
    EXPECT_EQ(v.cmdExpandir2->toolTip(), QStringLiteral("Expandir área de visualización"));
    v.cmdExpandir2->click();
    EXPECT_EQ(v.cmdExpandir2->text(), QStringLiteral("\u25BC"));
    EXPECT_EQ(v.cmdExpandir2->toolTip(), QStringLiteral("Mostrar área de búsquedas"));
    EXPECT_EQ(v.panelComandos1->geometry(), v.panelBuscar->geometry());
    // A resize keeps the results area where its button says.
    v.resize(v.width() + 40, v.height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.panelComandos1->geometry(), v.panelBuscar->geometry());
    v.cmdExpandir2->click();
    EXPECT_EQ(v.cmdExpandir2->text(), QStringLiteral("\u25B2"));
    EXPECT_EQ(v.cmdExpandir2->toolTip(), QStringLiteral("Expandir área de visualización"));
    EXPECT_EQ(v.panelComandos1->y(), v.panelBuscar->y() + core::tw(2435) - core::tw(60));
    EXPECT_EQ(v.panelComandos1->height(), v.panelBuscar->height() - core::tw(2165));
}

// Each field button of the direct-field mode searches its own word class, names its search
// in the label and comes back when done.
TEST_F(G1BU0, BotonesDeCampo)
{
    G1BU_0 &v = Ventana();
    v.optTipoBusqueda[1]->setChecked(true);
    v.chkPalabraExacta->setChecked(true);
    const struct {
        core::MyButton *boton;
        const char *texto;
        const char *modo;
        const char *etiqueta;
        QList<int> ids;
    } casos[] = {
        {v.cmdBuscarTitulo, "descuento", "TITULO", "Búsqueda por Título", {103, 104}},
        {v.cmdBuscarAutor, "peña", "AUTOR", "Búsqueda por Autor", {102}},
        {v.cmdBuscarClasificacion, "pq7298", "CLASIFICACION", "Búsqueda por Clasificación", {102}},
        {v.cmdBuscarEditorial, "ruiz", "EDITORIAL", "Búsqueda por Editoriales", {}},
        {v.cmdBuscarISBN, "970-10-1234-5", "ISBN", "Búsqueda por ISBN/ISSN", {101}},
    };
    for (const auto &c : casos) {
        v.rsResultados = core::Recordset();
        v.Buscar2->setText(QString::fromUtf8(c.texto));
        c.boton->click();
        EXPECT_EQ(Ids(), c.ids) << c.modo;
        EXPECT_EQ(v.ModoBusqueda, QLatin1String(c.modo));
        EXPECT_EQ(v.lbltipoBusqueda->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_FALSE(v.lbltipoBusqueda->isHidden()) << c.modo;
        EXPECT_TRUE(c.boton->isEnabled()) << c.modo;
    }
}

// A deletion that succeeds runs the word search of the search box, whatever search was on show.
TEST_F(G1BU0, BorradoExitosoRepiteLaBusquedaPorPalabras)
{
    G1BU_0 &v = Ventana();
    records::enlacesRecords().MostrarFrmMsg = [] { core::estadoBorrado().BorradoCancelado = false; };
    v.Buscar2->setText(QStringLiteral("descuento"));
    v.cmdBuscarTitulo->click();
    ASSERT_EQ(v.TotalRegistros, 2);
    const int borrada = records::FichaConsulta().idficha;
    v.cmdBorrarFicha->click();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha = %1").arg(borrada)).toInt(), 0)
        << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("PALABRAS"));
    EXPECT_EQ(v.TotalRegistros, 1);
    EXPECT_EQ(v.txtNumRegistro->text(), QStringLiteral("1"));
    EXPECT_TRUE(Bitacora().last().contains(QStringLiteral("FDEL BU_0 terminado con exito ")));
}

TEST_F(G1BU0, RenumeracionF6)
{
    G1BU_0 &v = Ventana();
    int aperturas = 0;
    QString tipoLoad, sugerido;
    std::function<void()> aceptar;
    // The number dialog, with its suggested-number box: it opens showing the record's number.
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_4"), [&]() -> QWidget * {
        auto *dialogo = new VentanaFalsa([&](VentanaFalsa *d) {
            ++aperturas;
            tipoLoad = d->property("TipoLOAD").toString();
            sugerido = d->findChild<QWidget *>(QStringLiteral("txtSuggestFicha"))->property("Text").toString();
            if (aceptar)
                aceptar();
        });
        (new QWidget(dialogo))->setObjectName(QStringLiteral("txtSuggestFicha"));
        return dialogo;
    });
    // The dialog accepts number n in library 2, as a book.
    auto acepta = [](qint32 n) -> std::function<void()> {
        return [n] {
            records::NumFichaNueva() = n;
            records::IDBibliotecaNueva() = 2;
            records::TipoMaterialNueva() = 1;
        };
    };
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(v.Buscar, &f6);
    EXPECT_EQ(aperturas, 0);  // nothing on show

    Sql(QStringLiteral(
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, idficha, ficha_no, numadqui) VALUES (1, "
        "102, 2, 'AD102-0')"));
    Palabras(QStringLiteral("niño"));
    ASSERT_EQ(Ids(), QList<int>{102});
    auto estado = [&] {
        return Valor(QStringLiteral(
                         "SELECT (SELECT ficha_no || '/' || idbiblioteca FROM analisis.fichas WHERE idficha=102) "
                         "|| ' ' || (SELECT string_agg(DISTINCT ficha_no || '/' || idbiblioteca, ',') FROM "
                         "indizados.palabras WHERE idficha=102) || ' ' || (SELECT string_agg(DISTINCT "
                         "ficha_no::text, ',') FROM analisis.ejemplares WHERE idficha=102) || ' ' || (SELECT "
                         "ficha_no FROM analisis.ejemplaresdetallesdpi WHERE idficha=102)"))
            .toString();
    };
    EXPECT_EQ(estado(), QStringLiteral("2/1 2/1 2 2"));
    // A failure in the last statement leaves all four tables as they were.
    aceptar = acepta(50);
    Sql(QStringLiteral(
        "CREATE FUNCTION public.falla() RETURNS trigger AS $$BEGIN RAISE EXCEPTION 'falla'; END$$ LANGUAGE "
        "plpgsql; CREATE TRIGGER falla BEFORE UPDATE ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE "
        "FUNCTION public.falla();"));
    v.Form_KeyDown(117);
    EXPECT_EQ(tipoLoad, QStringLiteral("auxiliar"));
    EXPECT_EQ(sugerido, QStringLiteral("2"));
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QStringLiteral("Error al modificar la ficha")});
    EXPECT_EQ(estado(), QStringLiteral("2/1 2/1 2 2"));
    Sql(QStringLiteral("DROP TRIGGER falla ON analisis.ejemplaresdetallesdpi"));
    // A number taken in the target library: refused, nothing written.
    aceptar = acepta(3);
    dialogosPrueba().Limpiar();
    v.Form_KeyDown(117);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("ya está ocupado")));
    EXPECT_EQ(estado(), QStringLiteral("2/1 2/1 2 2"));
    // Accepted: the four tables together; copies keep their library.
    aceptar = acepta(50);
    dialogosPrueba().Limpiar();
    v.Form_KeyDown(117);
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(estado(), QStringLiteral("50/2 50/2 50 50"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT DISTINCT idbiblioteca FROM analisis.ejemplares WHERE idficha=102")).toInt(),
              1);
    EXPECT_EQ(records::FichaConsulta().ficha_no, 50);
    // Cancelled: nothing.
    aceptar = [] { records::NumFichaNueva() = 0; };
    v.Form_KeyDown(117);
    EXPECT_EQ(estado(), QStringLiteral("50/2 50/2 50 50"));
    // The search cannot be read again after the update: the operation's box, no redisplay.
    Sql(QStringLiteral(
        "CREATE FUNCTION public.esconde() RETURNS trigger AS $$BEGIN ALTER TABLE indizados.fichaspalabras RENAME TO "
        "fp_fuera; RETURN NEW; END$$ LANGUAGE plpgsql; CREATE TRIGGER esconde AFTER UPDATE ON "
        "analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION public.esconde();"));
    aceptar = acepta(55);
    dialogosPrueba().Limpiar();
    v.Form_KeyDown(117);
    Sql(QStringLiteral("DROP TRIGGER esconde ON analisis.ejemplaresdetallesdpi; ALTER TABLE indizados.fp_fuera "
                       "RENAME TO fichaspalabras"));
    EXPECT_EQ(estado(), QStringLiteral("55/2 55/2 55 55"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Error al modificar ficha"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(QStringLiteral("Error 91 en la línea 240\r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(QStringLiteral("\r\nFunción UpdateRecordData")));
    // The record on show kept its old number: no action may work on it.
    EXPECT_TRUE(v.panelComandos1->isHidden());
    EXPECT_FALSE(v.cmdModificarFicha->isEnabled());
    // After a record-number search the record drops out of the search run again: it stays
    // on show alone.
    v.optTipoBusqueda[1]->setChecked(true);
    v.Buscar2->setText(QStringLiteral("55"));
    v.cmdBuscarFicha_Click();
    ASSERT_EQ(Ids(), QList<int>{102});
    aceptar = acepta(60);
    v.Form_KeyDown(117);
    EXPECT_EQ(Ids(), QList<int>{102});
    EXPECT_EQ(records::FichaConsulta().ficha_no, 60);
    EXPECT_FALSE(v.WebBrowser1->isHidden());
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 1"));
}

// A record whose words are written again moves within the word search's rows: modify and
// renumbering show that record again, wherever it stands now.
TEST_F(G1BU0, ModificarYRenumerarMuestranLaMismaFicha)
{
    G1BU_0 &v = Ventana();
    Registrar(QStringLiteral("G1FI_0"), [this](VentanaFalsa *) {
        // The save re-indexes the record.
        indice::CorridaIndizado corrida;
        corrida.UsuarioLogin = Servidor().usuario;
        corrida.elIDFicha = records::IDFichaSeleccionada();
        EXPECT_TRUE(corrida.main_indices()) << qPrintable(corrida.Error());
        records::FichaModificada() = true;
    });
    Palabras(QStringLiteral("estudios"));
    ASSERT_EQ(v.TotalRegistros, 2);
    const int primero = records::FichaConsulta().idficha;
    dialogosPrueba().Limpiar();
    v.cmdModificarFicha_Click();
    ASSERT_EQ(Ids().size(), 2);
    EXPECT_EQ(Ids().last(), primero);  // its words now stand after the other record's
    EXPECT_EQ(records::FichaConsulta().idficha, primero);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(dialogosPrueba().beeps, 0);  // no go-to past the count was asked for

    // Renumbered while its words are written again at another station.
    Registrar(QStringLiteral("G1FI_4"), [this](VentanaFalsa *) {
        Sql(QStringLiteral("SELECT indizados.rehace_conjuntos(ARRAY[%1])").arg(Ids().first()));
        records::NumFichaNueva() = 50;
        records::IDBibliotecaNueva() = 2;
        records::TipoMaterialNueva() = 1;
    });
    v.ToolCommand_Click(0);
    const int otro = records::FichaConsulta().idficha;
    ASSERT_NE(otro, primero);
    v.Form_KeyDown(117);
    EXPECT_EQ(Ids().last(), otro);
    EXPECT_EQ(records::FichaConsulta().idficha, otro);
    EXPECT_EQ(records::FichaConsulta().ficha_no, 50);
    // The bar follows the record to its place: "&Anterior" goes to the other one.
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / 2"));
    v.ToolCommand_Click(1);
    EXPECT_EQ(records::FichaConsulta().idficha, primero);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("1 / 2"));
}

// A new record counts as made only when the editor stored it: a save it tried and could
// not finish is logged as no change.
TEST_F(G1BU0, NuevaFichaSeAnotaHechaSoloSiSeGuardo)
{
    G1BU_0 &v = Ventana();
    qint32 guardada = -1;
    Registrar(QStringLiteral("G1FI_0"), [&guardada](VentanaFalsa *) {
        records::FichaModificada() = true;  // every save the editor tries marks it
        records::FichaEdicion().idficha = guardada;
        records::IDFichaSeleccionada() = -1;  // as the editor's return button leaves it
    });
    for (const qint32 id : {-1, 108}) {
        guardada = id;
        Sql(QStringLiteral("DELETE FROM analisis.productividad"));
        v.cmdCrearNuevaFicha_Click();
        const QStringList b = Bitacora();
        ASSERT_EQ(b.size(), 2) << id;
        EXPECT_TRUE(b[1].contains(id > 0 ? QStringLiteral("FNNUL BU_0 terminado con exito")
                                         : QStringLiteral("FNNUL BU_0 sin modificar")))
            << qPrintable(b[1]);
    }
}

// A press or key that comes while a move or a display is under way is not taken: the
// window shows what the first press asked for, and no action starts halfway through it.
TEST_F(G1BU0, NoTomaOtraEntradaMientrasTrabaja)
{
    G1BU_0 &v = Ventana();
    int renumeraciones = 0;
    Registrar(QStringLiteral("G1FI_4"), [&renumeraciones](VentanaFalsa *) { ++renumeraciones; });
    Palabras(QStringLiteral("d"), 0, false);
    ASSERT_GE(v.TotalRegistros, 3);
    v.Option1[1]->setChecked(true);  // a style whose display waits for the record's rows
    // A second click on "&Siguiente" queued behind the first.
    auto pulsar = [](QWidget *b) {
        const QPointF p(3, 3);
        QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, p, b->mapToGlobal(p), Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, p, b->mapToGlobal(p), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    };
    pulsar(v.ToolCommand[2]);
    QCoreApplication::postEvent(v.Buscar, new QKeyEvent(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier));
    v.ToolCommand[2]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("2 / %1").arg(v.TotalRegistros));
    EXPECT_EQ(v.IDFichaActual, records::FichaConsulta().idficha);
    EXPECT_EQ(renumeraciones, 0);
    // Once the window is free, the same press is taken.
    pulsar(v.ToolCommand[2]);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("3 / %1").arg(v.TotalRegistros));
    EXPECT_EQ(v.IDFichaActual, records::FichaConsulta().idficha);
}

// A database indexed before the records' word sets existed: the searches read the word
// rows, and a cataloguer's save re-indexes the record there.
TEST_F(G1BU0, SinConjuntosDePalabrasBuscaEnLasFilas)
{
    Sql(QStringLiteral("DROP FUNCTION indizados.enlaza_conjuntos(), indizados.palabras_conjuntos(), "
                       "indizados.palabras_conjuntos_fila(), indizados.rehace_conjuntos(integer[], text) CASCADE; "
                       "DROP TABLE indizados.fichaspalabras, indizados.fichaspalabrastipo"));
    // Words an earlier deletion left behind, of a record that no longer exists.
    Sql(QStringLiteral("INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, "
                       "tipo, tipomat, poscampo, posficha) VALUES (999, 99, 1, 'ESTUDIOS', 245, 'a', 1, 1, 1, 0)"));
    core::sesion().NivelUsuario = QStringLiteral("ANALISTA");
    G1BU_0 &v = Ventana();
    Palabras(QStringLiteral("estudios"));
    EXPECT_EQ(Ids(), (QList<int>{105, 106}));
    Palabras(QStringLiteral("canc ni"), 0, false);
    EXPECT_EQ(Ids(), QList<int>{102});
    Palabras(QStringLiteral("ruiz"), 3);
    EXPECT_EQ(Ids(), (QList<int>{103, 104}));
    Palabras(QStringLiteral("ruiz"), 2);
    EXPECT_EQ(v.TotalRegistros, 0);
    EXPECT_TRUE(dialogosPrueba().Titulos().isEmpty()) << qPrintable(dialogosPrueba().Titulos().join(", "));
    // A record changed and saved: its one-record run writes its rows, and it is found.
    Sql(QStringLiteral("UPDATE analisis.etiquetasmarc SET contenido = 'Manual de enrutadores', etiquetasinfo = "
                       "'Manual de enrutadores' WHERE idficha = 108 AND numetiqueta = 245"));
    indice::CorridaIndizado corrida;
    corrida.UsuarioLogin = Servidor().usuario;
    corrida.elIDFicha = 108;
    ASSERT_TRUE(corrida.main_indices()) << qPrintable(corrida.Error());
    Palabras(QStringLiteral("enrutadores"));
    EXPECT_EQ(Ids(), QList<int>{108});
    // The super user's next run adds the sets, for the records that exist; the open
    // window reads them from its next search.
    core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    ASSERT_TRUE(corrida.main_indices()) << qPrintable(corrida.Error());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM indizados.fichaspalabras WHERE idficha = 999")).toInt(), 0);
    Palabras(QStringLiteral("estudios"));
    EXPECT_EQ(Ids(), (QList<int>{105, 106}));
}

// Renumbering from position 0 (before the first row) shows the record again.
TEST_F(G1BU0, RenumeracionDesdeLaPosicionCero)
{
    G1BU_0 &v = Ventana();
    Registrar(QStringLiteral("G1FI_4"), [](VentanaFalsa *) {
        records::NumFichaNueva() = 50;
        records::IDBibliotecaNueva() = 2;
        records::TipoMaterialNueva() = 1;
    });
    Palabras(QStringLiteral("estudios"));
    ASSERT_EQ(v.TotalRegistros, 2);
    const int id = records::FichaConsulta().idficha;
    v.ToolCommand_Click(1);
    ASSERT_EQ(v.LabelActual->text(), QStringLiteral("0 / 2"));
    dialogosPrueba().Limpiar();
    v.Form_KeyDown(117);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha = %1").arg(id)).toInt(), 50);
    EXPECT_EQ(dialogosPrueba().beeps, 0);
    EXPECT_FALSE(v.panelComandos1->isHidden());
    // The renumbered record is on show where it now stands, and the bar says so.
    EXPECT_EQ(records::FichaConsulta().idficha, id);
    EXPECT_EQ(v.RegistroActual, Ids().indexOf(id) + 1);
    EXPECT_EQ(v.LabelActual->text(), QStringLiteral("%1 / 2").arg(v.RegistroActual));
}

// Each activation, after a modal child closes too, puts the focus in the mode's entry box.
TEST_F(G1BU0, LaActivacionDevuelveElFocoALaCaja)
{
    G1BU_0 &v = Ventana();
    auto enBuscar = [&v] {
        QElapsedTimer t;
        t.start();
        while (QApplication::focusWidget() != v.Buscar && t.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return QApplication::focusWidget() == v.Buscar;
    };
    v.show();
    v.activateWindow();
    EXPECT_TRUE(enBuscar());
    v.txtNumRegistro->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), v.txtNumRegistro);
    QDialog hija(&v);
    QTimer::singleShot(0, &hija, &QDialog::accept);
    hija.exec();
    v.activateWindow();
    EXPECT_TRUE(enBuscar());
    // A message box closing leaves the focus where it was.
    v.optTipoBusqueda[3]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), v.optTipoBusqueda[3]);
    QMessageBox caja(&v);
    QTimer::singleShot(0, &caja, &QDialog::accept);
    caja.exec();
    v.activateWindow();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(QApplication::focusWidget(), v.optTipoBusqueda[3]);
}

// Enter from a box, a list or a check box presses the mode's button; Escape closes nothing.
TEST_F(G1BU0, TeclasEnterYEscape)
{
    G1BU_0 &v = Ventana();
    v.show();
    auto tecla = [](QWidget *w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    v.chkPalabraExacta->setChecked(true);
    v.Buscar->setText(QStringLiteral("cancion"));
    tecla(v.cboTipoMAT, Qt::Key_Return);
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("PALABRAS"));
    EXPECT_EQ(v.TotalRegistros, 2);
    v.optTipoBusqueda[2]->setChecked(true);
    v.txtNumReg->setText(QStringLiteral("3"));
    tecla(v.cboOrdenar, Qt::Key_Enter);
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("SECUENCIAL"));
    tecla(v.chkSecuencial, Qt::Key_Return);
    EXPECT_EQ(v.ModoBusqueda, QStringLiteral("SECUENCIAL"));
    for (QWidget *w :
         {static_cast<QWidget *>(v.txtNumReg), static_cast<QWidget *>(v.cboOrdenar), static_cast<QWidget *>(&v)})
        tecla(w, Qt::Key_Escape);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.result(), int(QDialog::Rejected));
    EXPECT_EQ(v.TotalRegistros, Fichas() - 2);
}

TEST_F(G1BU0, AjustesDeLaVentana)
{
    w.reset();
    QFile::remove(search::RutaAjustesBusqueda());
    G1BU_0 &v = Ventana();
    EXPECT_TRUE(v.optTipoBusqueda[0]->isChecked());
    EXPECT_TRUE(v.Option1[3]->isChecked());
    EXPECT_EQ(v.EstiloVista, 3);
    EXPECT_TRUE(v.chkSinAdquis->isChecked());
    EXPECT_TRUE(v.chkPalabraExacta->isChecked());
    v.close();
    w.reset();
    QFile f(search::RutaAjustesBusqueda());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0,0,0,-1,0,0,1,0,0,0,0,0,0\r\n"));
    f.close();
    QString error;
    ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(), {0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 2, 0},
                                                error));
    G1BU_0 &s = Ventana();
    EXPECT_TRUE(s.optTipoBusqueda[2]->isChecked());
    EXPECT_FALSE(s.picSecuencial->isHidden());
    EXPECT_TRUE(s.picPalabras->isHidden());
    s.show();
    s.activateWindow();
    QElapsedTimer reloj;
    reloj.start();
    while (QApplication::focusWidget() != s.txtNumReg && reloj.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(QApplication::focusWidget(), s.txtNumReg);
    w.reset();
    ASSERT_TRUE(
        search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(), {-1, 0, 0, 0, 1, 1, 0, 2, 1, 0, 0, 2}, error));
    G1BU_0 &t = Ventana();
    EXPECT_TRUE(t.Option1[3]->isChecked());
    EXPECT_TRUE(t.optTipoBusqueda[0]->isChecked());
    EXPECT_FALSE(t.chkSecuencial->isChecked());
    // The general search keeps a stored field; the direct-field mode starts from any field.
    for (const auto &[modo, campo] : {std::pair{0, 3}, std::pair{1, 0}}) {
        w.reset();
        ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(),
                                                    {0, 0, 0, -1, 0, 0, 1, 3, 0, 0, 0, modo, 0}, error));
        EXPECT_EQ(Ventana().cboCamposBusqueda->currentIndex(), campo) << modo;
    }
    // A stored mode outside the four opens the general search, and it is saved as such.
    w.reset();
    ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(), {0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 7, 0},
                                                error));
    G1BU_0 &u = Ventana();
    EXPECT_TRUE(u.optTipoBusqueda[0]->isChecked());
    EXPECT_FALSE(u.picPalabras->isHidden());
    for (QWidget *panel : {u.picCamposDirectos, u.picSecuencial, u.picCamposMixtos})
        EXPECT_TRUE(panel->isHidden());
    u.close();
    w.reset();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0,0,0,-1,0,0,1,0,0,0,0,0,0\r\n"));
    f.close();
    // A stored field position just past the list stops the restore there: the settings
    // after it keep their designed values.
    const int campos = Ventana().cboCamposBusqueda->count();
    w.reset();
    ASSERT_TRUE(search::EscribirAjustesBusqueda(search::RutaAjustesBusqueda(),
                                                {0, 0, 0, 0, 0, 0, 1, campos, 0, 1, 0, 0, 1}, error));
    G1BU_0 &x = Ventana();
    EXPECT_EQ(x.cboCamposBusqueda->currentIndex(), 0);
    EXPECT_FALSE(x.Option1[4]->isChecked());
    EXPECT_FALSE(x.ChkFichasSinEjem->isChecked());
}

}  // namespace
}  // namespace q9::pruebas
