#include "capture/propiedades_hoja.h"
#include "capture/ui/captura_q9.h"
#include "core/configuracion.h"
#include "records/asistente_marc.h"
#include "records/sesion_records.h"

#include "anfitrion_prueba.h"
#include "documentos_captura.h"
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace q9::capture;
using namespace q9::pruebas;

namespace {

// A worksheet on the screen with fixed font metrics: "Aj" is 13 pixels high.
class CapturaQ9Test : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        CapturaQ9::MedidaAj() = [](const QFont &) { return 13.0; };
        hoja = std::make_unique<CapturaQ9>();
        anfitrion.hoja = &hoja->modelo();
        hoja->setAnfitrion(&anfitrion);
        hoja->resize(700, 400);
        hoja->show();
        hoja->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(hoja.get()));
        hoja->modelo().setEnabled(true);
        QFile::remove(RutaTeclasTexto());
    }
    void TearDown() override
    {
        hoja.reset();
        CapturaQ9::MedidaAj() = [](const QFont &f) { return QFontMetricsF(f).height(); };
        q9::records::ReiniciarSesionRecords();
        q9::core::ReiniciarConfiguracion();
        QFile::remove(RutaTeclasTexto());
        BaseDatosPrueba::TearDown();
    }
    void Cargar(const QVector<EtiquetaDoc> &e)
    {
        hoja->modelo().CargarXML(DocumentoCaptura(e));
        ASSERT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
    }
    // Focus into row i's content box, its entry processed.
    void Enfocar(int i)
    {
        hoja->txtTexto(i)->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(hoja->txtTexto(i)->hasFocus());
    }
    QString Texto(int i) { return hoja->modelo().ValorEtiqueta(qint16(i)); }
    void Tecla(int i, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(hoja->txtTexto(i), k, m); }

    AnfitrionPrueba anfitrion;
    std::unique_ptr<CapturaQ9> hoja;
};

TEST_F(CapturaQ9Test, GeometriaConMetricasFijas)
{
    Cargar({{"245", "Título", "1"}, {"300", "Descripción", "1"}, {"500", "Nota", "3"}});
    // Line height 15 (13 + 2), gap 10: row 0 (2 lines) at 8, boxes at 28 and 30 high.
    EXPECT_EQ(hoja->modelo().Separacion(), 10);
    EXPECT_EQ(hoja->Fondo(0)->y(), 8);
    EXPECT_EQ(hoja->txtTexto(0)->y(), 28);
    EXPECT_EQ(hoja->txtTexto(0)->height(), 30);
    EXPECT_EQ(hoja->txtIndicadores(0)->height(), 30);
    EXPECT_EQ(hoja->Fondo(1)->y(), 68);
    EXPECT_EQ(hoja->lblNombre(1)->y(), 72);
    EXPECT_EQ(hoja->txtTexto(1)->y(), 88);
    EXPECT_EQ(hoja->txtTexto(2)->height(), 30);  // 500: 3 lines less one
    // Horizontal places from the container's width.
    const int W = hoja->Picture3()->width();
    EXPECT_EQ(hoja->lblEjemplo(1)->x(), W - 101);
    EXPECT_EQ(hoja->lblAyuda(1)->x(), W - 29);
    EXPECT_EQ(hoja->txtTexto(1)->x(), 47);
    EXPECT_EQ(hoja->txtTexto(1)->width(), W - 55);
    EXPECT_EQ(hoja->lblNombre(0)->text(), "245 - Título");
    // All rows fit: no bar; a gap of 12 moves the rows at once.
    EXPECT_TRUE(hoja->modelo().SinScroll());
    EXPECT_TRUE(hoja->modelo().setSeparacion(QString("12")));
    EXPECT_EQ(hoja->Fondo(1)->y(), 70);
    hoja->modelo().setSeparacion(QString("abc"));
    EXPECT_EQ(hoja->Fondo(1)->y(), 70);
}

TEST_F(CapturaQ9Test, RedimensionarYPasosDeLaBarra)
{
    Cargar(EtiquetasRepetidas(30, "300"));
    ASSERT_FALSE(hoja->modelo().SinScroll());
    const int d = hoja->Picture3()->height();
    EXPECT_EQ(hoja->Scroll()->pageStep(), qRound(3.0 * d / 29));  // after a resize
    hoja->modelo().Reacomodar();
    EXPECT_EQ(hoja->Scroll()->pageStep(), qRound(double(d) / 29));
    EXPECT_EQ(hoja->modelo().ScrollChange(), qRound(double(d) / 29));
    // With NoRefreshResize a resize leaves the rows' widths and places.
    const int ancho = hoja->txtTexto(3)->width();
    hoja->modelo().setNoRefreshResize(true);
    hoja->resize(600, 400);
    EXPECT_EQ(hoja->txtTexto(3)->width(), ancho);
    EXPECT_EQ(hoja->Picture1()->width(), 595);
    hoja->modelo().setNoRefreshResize(false);
    hoja->resize(650, 400);
    EXPECT_EQ(hoja->txtTexto(3)->width(), hoja->Picture3()->width() - 55);
    // All rows fit: no bar, and the rows' container fills the surface less 2.
    Cargar({{"245", "Título"}, {"300", "Descr"}});
    hoja->resize(640, 400);
    EXPECT_TRUE(hoja->modelo().SinScroll());
    EXPECT_EQ(hoja->Picture3()->width(), hoja->Picture1()->width() - 2);
    // A single row taller than the control does not divide by zero.
    Cargar({{"520", "Resumen", "1"}});
    hoja->resize(640, 40);
    EXPECT_EQ(hoja->modelo().CountEtiquetas(), 0);
}

TEST_F(CapturaQ9Test, PistasF6YF7)
{
    Cargar({{"650", "Materia"},
            {"099", "a"},
            {"401", "b"},
            {"100", "c"},
            {"400", "d"},
            {"050", "e"},
            {"082", "f"},
            {"090", "g"},
            {"856", "h"},
            {"630", "i"},
            {"655", "j"}});
    struct Caso {
        int fila;
        bool f6;
        const char *f7;
    };
    for (const Caso &c : {Caso{0, true, "F7: Autoridades"}, Caso{1, true, ""}, Caso{2, true, ""},
                          Caso{3, false, "F7: Autoridades"}, Caso{4, false, ""}, Caso{5, true, "F7: Consultar cutters"},
                          Caso{6, true, "F7: Consultar cutters"}, Caso{7, true, "F7: Consultar cutters"},
                          Caso{8, true, "F7: Recursos digitales"}, Caso{9, true, ""}, Caso{10, true, ""}}) {
        EXPECT_EQ(hoja->lblF6(c.fila)->isVisibleTo(hoja.get()), c.f6) << c.fila;
        EXPECT_EQ(hoja->lblF7(c.fila)->isVisibleTo(hoja.get()), *c.f7 != 0) << c.fila;
        if (*c.f7) {
            EXPECT_EQ(hoja->lblF7(c.fila)->text(), c.f7);
        }
    }
    EXPECT_EQ(hoja->lblF6(1)->text(), "F6: Repetir");
    // A new name shows in the caption only when the rows are built again.
    hoja->modelo().AsignaNombreaEtiqueta(655, "Género/forma");
    EXPECT_EQ(hoja->modelo().NombreEtiqueta(10), "Género/forma");
    EXPECT_EQ(hoja->lblNombre(10)->text(), "655 - j");
    EXPECT_EQ(hoja->lblNombre(8)->text(), "856 - h");
    // The template row loses the hint of the previous definitions.
    Cargar({{"630", "Título uniforme"}, {"655", "Género"}});
    EXPECT_FALSE(hoja->lblF7(0)->isVisibleTo(hoja.get()));
    EXPECT_EQ(hoja->lblNombre(0)->text(), "630 - Título uniforme");
}

// A caption too long for the room its row's hints leave wraps at its words, and the row's
// header grows by the lines it takes; captions that fit keep the rows where they were.
TEST_F(CapturaQ9Test, CaptionLargaSePartePorPalabras)
{
    const QString largo = "Asientos secundarios bajo autor por asamblea, conferencia, congreso, etc.";
    Cargar({{"245", "Título"},
            {"711", largo},
            {"440", "Serie / Mención de serie bajo autor por asamblea o congreso"},
            {"500", "Nota"}});
    auto cabe = [&](QLabel *l) {
        const QRect t = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 1000), Qt::TextWordWrap, l->text());
        EXPECT_LE(t.width(), l->width()) << qPrintable(l->text());
        EXPECT_LE(t.height(), l->height()) << qPrintable(l->text());
    };
    auto libre = [&](int i, QLabel *l) {
        for (QLabel *pista : {hoja->lblF6(i), hoja->lblF7(i)})
            if (pista->isVisibleTo(hoja.get())) {
                EXPECT_FALSE(l->geometry().intersects(pista->geometry())) << qPrintable(l->text());
            }
        EXPECT_GE(hoja->txtTexto(i)->y(), l->geometry().bottom()) << qPrintable(l->text());
    };
    hoja->resize(1100, 400);
    const int arribaAncha = hoja->Fondo(3)->y();
    EXPECT_EQ(hoja->txtTexto(1)->y(), hoja->Fondo(1)->y() + 20);
    for (int ancho : {1100, 380}) {
        hoja->resize(ancho, 400);
        for (int i = 0; i < 4; ++i) {
            cabe(hoja->lblNombre(i));
            libre(i, hoja->lblNombre(i));
            EXPECT_EQ(hoja->lblNombre(i)->y(), hoja->lblF6(i)->y());
        }
        EXPECT_TRUE(hoja->lblNombre(1)->text().startsWith("711 - ")) << qPrintable(hoja->lblNombre(1)->text());
        EXPECT_EQ(hoja->Fondo(2)->y(), hoja->txtTexto(1)->y() + hoja->txtTexto(1)->height() + 10);
        // The split caption of the series row, while it is edited, reads whole too.
        Enfocar(2);
        ASSERT_NE(hoja->lblNombreSegunda(), nullptr);
        cabe(hoja->lblNombreSegunda());
        libre(2, hoja->lblNombreSegunda());
        const QLabel *primera = hoja->lblNombre(2), *segunda = hoja->lblNombreSegunda();
        EXPECT_TRUE(segunda->y() > primera->geometry().bottom()
                    || segunda->x() >= primera->x() + primera->fontMetrics().horizontalAdvance(primera->text()));
        Enfocar(3);
    }
    // Narrow, the long caption takes more than one line; wide again, every row is back.
    EXPECT_GT(hoja->txtTexto(1)->y(), hoja->Fondo(1)->y() + 20);
    hoja->resize(1100, 400);
    EXPECT_EQ(hoja->txtTexto(1)->y(), hoja->Fondo(1)->y() + 20);
    EXPECT_EQ(hoja->Fondo(3)->y(), arribaAncha);
}

TEST_F(CapturaQ9Test, DeshabilitadaPintaLasCajasDeGris)
{
    Cargar({{"245", "Título"}, {"300", "Descr"}});
    hoja->modelo().setEnabled(false);
    const QColor gris(0xF0, 0xF0, 0xF0);
    for (int i = 0; i <= 1; ++i) {
        EXPECT_EQ(hoja->txtTexto(i)->palette().color(QPalette::Base), gris);
        EXPECT_EQ(hoja->txtIndicadores(i)->palette().color(QPalette::Base), gris);
    }
    EXPECT_FALSE(hoja->Picture3()->isEnabled());
    EXPECT_EQ(LeerColor(hoja->modelo(), "backColor_Contenido"), 0xF0F0F0u);
    hoja->modelo().setEnabled(true);
    EXPECT_NE(hoja->txtTexto(0)->palette().color(QPalette::Base), gris);
    // A colour of the content relays at once; an active-state colour waits for the row.
    EscribirColor(hoja->modelo(), "foreColor_men", 0x0000FF);
    EXPECT_EQ(hoja->lblNombre(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(CapturaQ9Test, F6RepiteLasFilasRepetibles)
{
    Cargar({{"020", "ISBN"},
            {"100", "Autor"},
            {"245", "Título"},
            {"400", "Serie"},
            {"440", "Serie"},
            {"500", "Nota"},
            {"650", "Materia"}});
    for (int i = 0; i <= 6; ++i)
        hoja->modelo().EntradaEtiquetaInd(qint16(i), QStringLiteral("%1%1").arg(i));
    for (const char *tag : {"020", "440", "500", "650"}) {
        const qint16 num = qint16(QString(tag).toInt());
        int fila = 0;
        while (hoja->modelo().NumEtiqueta(qint16(fila)) != num)
            ++fila;
        const int antes = hoja->modelo().CountEtiquetas();
        const QString ind = hoja->modelo().ValorEtiquetaInd(qint16(fila));
        Enfocar(fila);
        Tecla(fila, Qt::Key_F6);
        QApplication::processEvents();
        EXPECT_EQ(hoja->modelo().CountEtiquetas(), antes + 1) << tag;
        EXPECT_EQ(hoja->modelo().NumEtiqueta(qint16(fila + 1)), num) << tag;
        EXPECT_EQ(Texto(fila + 1), "") << tag;
        EXPECT_EQ(hoja->modelo().ValorEtiquetaInd(qint16(fila + 1)), ind) << tag;
        EXPECT_EQ(hoja->txtIndicadores(fila + 1)->text(), ind) << tag;
        EXPECT_TRUE(hoja->txtTexto(fila + 1)->hasFocus()) << tag;
        EXPECT_FALSE(hoja->txtTexto(fila)->font().bold()) << tag;  // row i left, the new row active
        EXPECT_TRUE(hoja->txtTexto(fila + 1)->font().bold()) << tag;
        EXPECT_EQ(hoja->modelo().Caption(fila + 1), hoja->modelo().Caption(fila));
    }
    for (const char *tag : {"100", "245", "400"}) {
        const qint16 num = qint16(QString(tag).toInt());
        int fila = 0;
        while (hoja->modelo().NumEtiqueta(qint16(fila)) != num)
            ++fila;
        const int antes = hoja->modelo().CountEtiquetas();
        Enfocar(fila);
        Tecla(fila, Qt::Key_F6);
        EXPECT_EQ(hoja->modelo().CountEtiquetas(), antes) << tag;
    }
    // Rows below kept their places in order.
    for (int i = 1; i <= hoja->modelo().CountEtiquetas(); ++i)
        EXPECT_GT(hoja->Fondo(i)->y(), hoja->Fondo(i - 1)->y());
}

TEST_F(CapturaQ9Test, TeclasDeMayusculas)
{
    Cargar({{"245", "Título"}, {"250", "Edición"}, {"300", "Descr"}});
    hoja->modelo().EntradaEtiqueta(0, "^aTítulo");
    hoja->modelo().EntradaEtiqueta(2, "^aUNO Dos");
    Enfocar(0);
    Tecla(0, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(Texto(0), "^ATÍTULO");
    Tecla(0, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Texto(0), "^atítulo");
    Enfocar(1);
    hoja->modelo().EntradaEtiqueta(1, "3a ed.");
    Tecla(1, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Texto(1), "3A ed.");
    EXPECT_EQ(hoja->txtTexto(1)->toPlainText(), "3A ed.");  // the chord's character is not typed
    Tecla(1, Qt::Key_2, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(Texto(0), "^atítulo");
    EXPECT_EQ(Texto(1), "3A ed.");
    EXPECT_EQ(Texto(2), "^auno dos");
    Tecla(1, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(Texto(1), "3a Ed.");
}

TEST_F(CapturaQ9Test, ShiftYLuegoCtrlEscribeCircunflejo)
{
    Cargar({{"245", "Título"}, {"300", "Descr"}});
    hoja->modelo().EntradaEtiqueta(1, "abc");
    Enfocar(1);
    anfitrion.llamadas.clear();
    QPlainTextEdit *t = hoja->txtTexto(1);
    QTest::keyPress(t, Qt::Key_Shift);
    QTest::keyRelease(t, Qt::Key_Shift);
    QTest::keyPress(t, Qt::Key_Control);
    QTest::keyRelease(t, Qt::Key_Control);
    EXPECT_EQ(Texto(1), "^aabc^");
    EXPECT_EQ(anfitrion.llamadas, QStringList({"KeyUp 16 0"}));
    // With a selection nothing is typed.
    t->selectAll();
    QTest::keyPress(t, Qt::Key_Shift);
    QTest::keyRelease(t, Qt::Key_Shift);
    QTest::keyPress(t, Qt::Key_Control);
    QTest::keyRelease(t, Qt::Key_Control);
    EXPECT_EQ(Texto(1), "^aabc^");
}

TEST_F(CapturaQ9Test, F7YF9SegunElTipoDeFila)
{
    Cargar({{"650", "Materia"}, {"300", "Descr"}, {"050", "LC"}, {"856", "URL"}, {"600", "Persona"}});
    hoja->modelo().EntradaEtiqueta(0, "Historia -Siglo XX");
    Enfocar(0);
    hoja->modelo().EntradaEtiqueta(0, "Historia -Siglo XX");  // without the entry's "^a"
    anfitrion.llamadas.clear();
    Tecla(0, Qt::Key_F7);
    const QString formateado = q9::records::FormateaSubcampos("Historia -Siglo XX");
    EXPECT_EQ(anfitrion.Acciones(), QStringList({QStringLiteral("LanzaEdicionTag 0 0 118 [%1]").arg(formateado)}));

    hoja->modelo().EntradaEtiqueta(1, "^a250 p.");
    Enfocar(1);
    anfitrion.llamadas.clear();
    Tecla(1, Qt::Key_F7);
    Tecla(1, Qt::Key_F9);
    Tecla(1, Qt::Key_PageUp);
    EXPECT_EQ(Texto(1), "^a250 p.");
    EXPECT_TRUE(anfitrion.Acciones().isEmpty());
    Tecla(1, Qt::Key_X);
    Tecla(1, Qt::Key_Backspace);
    Tecla(1, Qt::Key_Y);
    EXPECT_EQ(Texto(1), "^a250 p.y");
    // Copy and paste keep working in a row whose keys are consumed.
    hoja->txtTexto(1)->selectAll();
    Tecla(1, Qt::Key_C, Qt::ControlModifier);
    hoja->txtTexto(1)->moveCursor(QTextCursor::End);
    Tecla(1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texto(1), "^a250 p.y^a250 p.y");

    hoja->modelo().EntradaEtiqueta(2, "^aQA76");
    Enfocar(2);
    anfitrion.llamadas.clear();
    Tecla(2, Qt::Key_F7);
    EXPECT_EQ(anfitrion.Acciones(), QStringList({"Cutters 50 ^aQA76"}));

    hoja->modelo().EntradaEtiqueta(3, "^uhttp://a");
    Enfocar(3);
    anfitrion.llamadas.clear();
    anfitrion.respuesta856 = "^uhttp://b";
    Tecla(3, Qt::Key_F7);
    EXPECT_EQ(anfitrion.Acciones(), QStringList({"856 ^uhttp://a"}));
    EXPECT_EQ(Texto(3), "^uhttp://b");

    // F9 in a 600 row reformats even a text with codes.
    hoja->modelo().EntradaEtiqueta(4, "^aJuárez, Benito -Biografía");
    Enfocar(4);
    Tecla(4, Qt::Key_F9);
    EXPECT_EQ(Texto(4), q9::records::FormateaSubcampos("^aJuárez, Benito -Biografía"));
}

TEST_F(CapturaQ9Test, F2GuardaPorElAnfitrionSegunTabla)
{
    Cargar({{"245", "Título"}, {"300", "Descr"}});
    hoja->modelo().EntradaEtiqueta(0, "El libro: una historia / Juan Pérez");
    Enfocar(0);
    QString visto;
    anfitrion.alGrabar = [&] { visto = Texto(0); };
    Tecla(0, Qt::Key_F2);
    EXPECT_EQ(visto, "^aEl libro :^buna historia /^cJuan Pérez");
    hoja->modelo().setTabla("ANALITICAS");
    anfitrion.llamadas.clear();
    Tecla(0, Qt::Key_F2);
    EXPECT_EQ(anfitrion.Acciones(), QStringList({"GrabarAnalitica"}));
}

TEST_F(CapturaQ9Test, TeclasDeTexto)
{
    Cargar({{"300", "Descr"}, {"650", "Materia"}});
    hoja->modelo().EntradaEtiqueta(0, "^a250 p.");
    Enfocar(0);
    Tecla(0, Qt::Key_F9);  // no stored text: nothing
    EXPECT_EQ(Texto(0), "^a250 p.");
    dialogosPrueba().entradas.enqueue("abc");
    Tecla(0, Qt::Key_F10, Qt::AltModifier);
    QFile f(RutaTeclasTexto());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"\",\"abc\",\"\",\"\"\r\n"));
    f.close();
    EXPECT_EQ(Texto(0), "^a250 p.");
    Tecla(0, Qt::Key_F10);
    EXPECT_EQ(Texto(0), "^a250 p.abc");
    dialogosPrueba().entradas.enqueue("");
    Tecla(0, Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(LeeTeclasTexto().value(1), "abc");
}

TEST_F(CapturaQ9Test, EntradaYSalidaDeUnaFila)
{
    Cargar({{"245", "Título / Mención de Responsabilidad"}, {"773", "Revista"}, {"300", "Descr"}, {"500", "Nota"}});
    hoja->modelo().EntradaEtiqueta(2, "Historia de México");
    Enfocar(2);
    EXPECT_EQ(Texto(2), "^aHistoria de México");
    EXPECT_EQ(hoja->txtTexto(2)->textCursor().position(), int(Texto(2).size()));
    EXPECT_TRUE(hoja->txtTexto(2)->font().bold());
    EXPECT_EQ(hoja->txtTexto(2)->palette().color(QPalette::Base), QColor(233, 238, 252));
    // Split caption while a 245 row is edited.
    Enfocar(0);
    EXPECT_EQ(hoja->lblNombre(0)->text(), "245 - Título /");
    ASSERT_NE(hoja->lblNombreSegunda(), nullptr);
    EXPECT_EQ(hoja->lblNombreSegunda()->text(), " Mención de Responsabilidad");
    EXPECT_FALSE(hoja->txtTexto(2)->font().bold());
    EXPECT_EQ(hoja->txtTexto(2)->palette().color(QPalette::Base), QColor(255, 255, 255));
    Enfocar(2);
    EXPECT_EQ(hoja->lblNombre(0)->text(), "245 - Título / Mención de Responsabilidad");
    EXPECT_EQ(hoja->lblNombreSegunda(), nullptr);

    q9::records::FichaEdicion().idtipomaterial = 16;
    hoja->modelo().EntradaEtiqueta(1, "Revista");
    Enfocar(1);
    EXPECT_EQ(Texto(1), "^gRevista");

    // Leaving normalises the indicators of a row with text, not of an empty one.
    hoja->modelo().EntradaEtiquetaInd(2, " /");
    hoja->modelo().EntradaEtiquetaInd(3, " /");
    Enfocar(2);
    Enfocar(3);
    Enfocar(2);
    EXPECT_EQ(hoja->txtIndicadores(2)->text(), "##");
    EXPECT_EQ(hoja->txtIndicadores(3)->text(), " /");
}

TEST_F(CapturaQ9Test, LasMitadesDelTituloSiguenAlCursor)
{
    Cargar({{"245", "Título / Mención de Responsabilidad"}, {"490", "Nota de serie / Mención de serie"}});
    hoja->modelo().EntradaEtiqueta(0, "^aTítulo /^cAutor");
    Enfocar(0);
    const QColor normal(255, 255, 255), activo(0xFF, 0xFF, 0xCC);  // defaults: H00FFFFFF, H00CCFFFF
    auto color = [](QWidget *w) { return w->palette().color(QPalette::WindowText); };
    hoja->txtTexto(0)->moveCursor(QTextCursor::Start);
    Tecla(0, Qt::Key_Right);
    EXPECT_EQ(color(hoja->lblNombre(0)), activo);
    EXPECT_EQ(color(hoja->lblNombreSegunda()), normal);
    hoja->txtTexto(0)->moveCursor(QTextCursor::End);
    Tecla(0, Qt::Key_Left);
    EXPECT_EQ(color(hoja->lblNombre(0)), normal);
    EXPECT_EQ(color(hoja->lblNombreSegunda()), activo);
    // A 490 row splits its caption, but its colours stay.
    hoja->modelo().EntradaEtiqueta(1, "^aSerie ;^v3");
    Enfocar(1);
    const QColor antes = color(hoja->lblNombreSegunda());
    hoja->txtTexto(1)->moveCursor(QTextCursor::End);
    Tecla(1, Qt::Key_Left);
    EXPECT_EQ(color(hoja->lblNombreSegunda()), antes);
}

TEST_F(CapturaQ9Test, DarFocoYPasosDeLosIndicadores)
{
    Cargar(EtiquetasRepetidas(30, "300"));
    hoja->modelo().EntradaEtiqueta(7, "texto");
    Enfocar(2);
    hoja->modelo().DarFoco(7, 40, 2);  // entry processing only
    EXPECT_TRUE(hoja->txtTexto(2)->hasFocus());
    EXPECT_EQ(Texto(7), "^atexto");
    hoja->modelo().DarFoco(7);
    EXPECT_TRUE(hoja->txtTexto(7)->hasFocus());

    const int paso = hoja->Scroll()->maximum() / (30 - 1 - 3);
    ASSERT_GT(paso, 3);
    hoja->txtIndicadores(5)->setFocus();
    QApplication::processEvents();
    hoja->modelo().setScrollValue(3);
    QTest::keyClick(hoja->txtIndicadores(5), Qt::Key_Up);
    EXPECT_TRUE(hoja->txtIndicadores(4)->hasFocus());
    EXPECT_EQ(hoja->Scroll()->value(), 1);  // not 0
    hoja->txtIndicadores(10)->setFocus();
    QApplication::processEvents();
    hoja->modelo().setScrollValue(hoja->modelo().ScrollMaxValue() - 1);
    QTest::keyClick(hoja->txtIndicadores(10), Qt::Key_Down);
    EXPECT_EQ(hoja->Scroll()->value(), hoja->Scroll()->maximum());
    // Ctrl moves without scrolling.
    hoja->modelo().setScrollValue(100);
    QTest::keyClick(hoja->txtIndicadores(11), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(hoja->txtIndicadores(12)->hasFocus());
    EXPECT_EQ(hoja->Scroll()->value(), 100);
}

TEST_F(CapturaQ9Test, FlechasEnLosIndicadores)
{
    Cargar({{"245", "Título"}, {"300", "Descr"}, {"500", "Nota"}});
    hoja->txtIndicadores(0)->setFocus();
    QApplication::processEvents();
    QTest::keyClick(hoja->txtIndicadores(0), Qt::Key_Up);
    EXPECT_TRUE(hoja->txtIndicadores(0)->hasFocus());
    QTest::keyClick(hoja->txtIndicadores(0), Qt::Key_Down);
    EXPECT_TRUE(hoja->txtIndicadores(1)->hasFocus());
    hoja->txtIndicadores(2)->setFocus();
    QApplication::processEvents();
    QTest::keyClick(hoja->txtIndicadores(2), Qt::Key_Down);
    EXPECT_TRUE(hoja->txtIndicadores(2)->hasFocus());
    QTest::keyClick(hoja->txtIndicadores(2), Qt::Key_Up);  // four rows or fewer: focus moves, no scroll
    EXPECT_TRUE(hoja->txtIndicadores(1)->hasFocus());

    // Up on the first line of a content box goes to the previous row's indicators, queued.
    // (A 5XX row keeps its line breaks through the assistant.)
    hoja->modelo().EntradaEtiqueta(2, "uno\r\ndos");
    Enfocar(2);
    QTextCursor c = hoja->txtTexto(2)->textCursor();
    c.movePosition(QTextCursor::End);
    hoja->txtTexto(2)->setTextCursor(c);
    int N = 0, L = 0;
    hoja->LineasTexto(2, N, L);
    EXPECT_EQ(N, 2);
    EXPECT_EQ(L, 2);
    Tecla(2, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(hoja->txtTexto(2)->hasFocus());
    Tecla(2, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(hoja->txtIndicadores(1)->hasFocus());
    // Ctrl+Down moves to the next content box wherever the caret is.
    Enfocar(1);
    hoja->txtTexto(1)->moveCursor(QTextCursor::Start);
    Tecla(1, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(hoja->txtTexto(2)->hasFocus());
    Tecla(2, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(hoja->txtTexto(2)->hasFocus());
}

TEST_F(CapturaQ9Test, EtiquetasDeAyudaYEjemplo)
{
    Cargar({{"245", "Título"}, {"300", "Descr"}});
    for (const char *valor : {"", "0", "abc"}) {
        q9::core::config().AyudaMARC3 = valor;
        anfitrion.llamadas.clear();
        QTest::mouseClick(hoja->lblEjemplo(1), Qt::LeftButton);
        EXPECT_TRUE(anfitrion.llamadas.isEmpty()) << valor;
    }
    q9::core::config().AyudaMARC3 = "3";
    QTest::mouseClick(hoja->lblEjemplo(1), Qt::LeftButton);
    EXPECT_EQ(
        anfitrion.Acciones(),
        QStringList({"ClickEjemplo 1 300 Descr <ayuda><b>300</b> ayuda</ayuda>\r\n<ejemplo>ej. <i>300</i></ejemplo>"}));
    EXPECT_TRUE(hoja->txtTexto(1)->hasFocus());
    anfitrion.llamadas.clear();
    QTest::mouseClick(hoja->lblAyuda(0), Qt::LeftButton);
    EXPECT_EQ(anfitrion.Acciones(), QStringList({"ClickAyuda 0 245 Título <ayuda><b>245</b> ayuda</ayuda>"}));
    // Hover: the label shows its active style until the timer ends it.
    QTest::mouseMove(hoja->lblAyuda(1));
    QMouseEvent mov(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hoja->lblAyuda(1), &mov);
    EXPECT_EQ(hoja->IndiceAyudaResaltada(), 1);
    QApplication::sendEvent(hoja->lblAyuda(0), &mov);
    EXPECT_EQ(hoja->IndiceAyudaResaltada(), 0);
}

TEST_F(CapturaQ9Test, LasFilasFueraDeVistaSeConstruyenDespues)
{
    Cargar(EtiquetasRepetidas(60, "300"));
    hoja->modelo().EntradaEtiqueta(50, "^afila 50");
    QTRY_COMPARE(hoja->FilasSinConstruir(), 0);
    EXPECT_EQ(hoja->txtTexto(50)->toPlainText(), "^afila 50");
    EXPECT_EQ(hoja->txtTexto(50)->y(), hoja->Fondo(50)->y() + 20);
    // Tab follows the rows.
    Enfocar(40);
    Tecla(40, Qt::Key_Tab);
    EXPECT_TRUE(hoja->txtIndicadores(41)->hasFocus());
}

TEST_F(CapturaQ9Test, EscribirNoDisponeLasFilas)
{
    Cargar(EtiquetasRepetidas(30, "300"));
    Enfocar(5);
    const int antes = hoja->ContadorDisposiciones();
    QTest::keyClicks(hoja->txtTexto(5), "abcdefghijklmnopqrst");
    EXPECT_EQ(Texto(5), "abcdefghijklmnopqrst");
    EXPECT_EQ(hoja->ContadorDisposiciones(), antes);
    // The worksheet is taller than the control: a bar, clamped writes.
    EXPECT_FALSE(hoja->modelo().SinScroll());
    hoja->modelo().setScrollValue(100000);
    EXPECT_EQ(hoja->modelo().ScrollValue(), hoja->modelo().ScrollMaxValue());
    EXPECT_EQ(hoja->Picture3()->y(), -hoja->modelo().ScrollMaxValue());
    hoja->modelo().setScrollValue(-5);
    EXPECT_EQ(hoja->Scroll()->value(), 0);
    // Entering a row below the visible area scrolls it into view.
    Enfocar(29);
    const int fondo = hoja->txtTexto(29)->y() + hoja->txtTexto(29)->height() + hoja->Picture3()->y();
    EXPECT_LE(fondo, hoja->Picture1()->height());
    Enfocar(0);
    EXPECT_EQ(hoja->Scroll()->value(), 8);
}

// Tab from a row's content box into the next row, whose box the bottom edge cuts: on its
// indicator box and again on its content box the row's whole box is in view, also when the
// worksheet stands in a container that shows only its upper part.
TEST_F(CapturaQ9Test, TabMuestraEnteraLaFilaDelBordeInferior)
{
    Cargar(EtiquetasRepetidas(30, "300"));
    QTRY_COMPARE(hoja->FilasSinConstruir(), 0);
    auto arriba = [&](int i) { return hoja->Fondo(i)->y() + hoja->Picture3()->y(); };
    auto abajo = [&](int i) { return hoja->txtTexto(i)->y() + hoja->txtTexto(i)->height() + hoja->Picture3()->y(); };
    for (const bool enContenedor : {false, true}) {
        SCOPED_TRACE(enContenedor ? "worksheet taller than its container" : "worksheet alone");
        hoja->modelo().setScrollValue(0);
        QWidget contenedor;
        int visible = hoja->Picture1()->height();
        if (enContenedor) {
            // The container's edge cuts the fourth row's content box.
            visible = abajo(3) - 5;
            contenedor.resize(700, hoja->Picture1()->y() + visible);
            hoja->setParent(&contenedor);
            hoja->setGeometry(0, 0, 700, 400);
            hoja->show();
            contenedor.show();
            contenedor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&contenedor));
        }
        // The first row whose content box the edge cuts.
        int k = 1;
        while (k < 29 && abajo(k) <= visible)
            ++k;
        ASSERT_LT(arriba(k), visible);
        Enfocar(k - 1);
        ASSERT_GT(abajo(k), visible);
        Tecla(k - 1, Qt::Key_Tab);
        ASSERT_TRUE(hoja->txtIndicadores(k)->hasFocus());
        EXPECT_GE(arriba(k), 0);
        EXPECT_LE(abajo(k), visible);
        QTest::keyClick(hoja->txtIndicadores(k), Qt::Key_Tab);
        ASSERT_TRUE(hoja->txtTexto(k)->hasFocus());
        EXPECT_GE(arriba(k), 0);
        EXPECT_LE(abajo(k), visible);
        hoja->setParent(nullptr);
    }
}

// Where the pointer is over w at `p` (w's own coordinates): the name of the control its
// window finds there, the one a click at that point reaches (a content box for its page).
QString BajoElPuntero(QWidget *w, QPoint p)
{
    QWidget *ventana = w->window();
    QWidget *bajo = ventana->childAt(w->mapTo(ventana, p));
    if (bajo && qobject_cast<QPlainTextEdit *>(bajo->parentWidget()))
        bajo = bajo->parentWidget();
    return bajo ? bajo->objectName() : QStringLiteral("(nada)");
}

// A click at the centre of w as the pointer gives it (to whatever lies there), then keys.
void ClicYEscribe(QWidget *w, const QString &texto)
{
    QWidget *ventana = w->window();
    const QPoint p = w->mapTo(ventana, w->rect().center());
    QWidget *destino = ventana->childAt(p);
    ASSERT_NE(destino, nullptr);
    QTest::mouseClick(destino, Qt::LeftButton, Qt::NoModifier, destino->mapFrom(ventana, p));
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), texto);
}

// Over every row in view, the pointer finds that row's own controls: its click strip on
// its header, its "Ejemplo" and "?" labels, its indicator box and its content box.
// Returns how many rows it saw.
int CadaFilaBajoElPuntero(CapturaQ9 &h)
{
    const QRect vista = h.Picture1()->rect();
    int vistas = 0;
    for (int i = 0; i <= h.modelo().CountEtiquetas(); ++i) {
        QLineEdit *ind = h.txtIndicadores(i);
        QPlainTextEdit *txt = h.txtTexto(i);
        const QRect fila(h.Picture3()->mapTo(h.Picture1(), h.Fondo(i)->pos()),
                         h.Picture3()->mapTo(h.Picture1(), txt->geometry().bottomRight()));
        if (!vista.contains(fila))
            continue;
        ++vistas;
        EXPECT_EQ(BajoElPuntero(ind, ind->rect().center()), ind->objectName());
        EXPECT_EQ(BajoElPuntero(txt, txt->rect().center()), txt->objectName());
        for (QWidget *w : {static_cast<QWidget *>(h.lblEjemplo(i)), static_cast<QWidget *>(h.lblAyuda(i))})
            EXPECT_EQ(BajoElPuntero(w, w->rect().center()), w->objectName());
        if (i > 0) {
            EXPECT_EQ(BajoElPuntero(h.Fondo(i), QPoint(4, 10)), h.lblSel(i)->objectName());
        }
    }
    return vistas;
}

// A click always reaches the row under the pointer, whatever laid the rows out again: F6
// adding a row above (040 taller than the row it adds), or an editor maximised or restored
// after its worksheet was filled before the editor was first shown (the gap between rows
// still unset then).
TEST_F(CapturaQ9Test, UnClicLlegaALaFilaBajoElPuntero)
{
    const QVector<EtiquetaDoc> formato = {{"020", "ISBN"},
                                          {"040", "Fuente", "5"},
                                          {"041", "Idioma"},
                                          {"050", "Clasificación LC"},
                                          {"082", "Dewey"},
                                          {"090", "Local"},
                                          {"100", "Autor"},
                                          {"110", "Autor corporativo"},
                                          {"130", "Título uniforme"},
                                          {"245", "Título"},
                                          {"260", "Publicación"},
                                          {"300", "Descripción"},
                                          {"600", "Materia persona"},
                                          {"610", "Materia entidad"},
                                          {"611", "Materia reunión"},
                                          {"651", "Materia geográfica"},
                                          {"650", "Materia"}};
    struct Caso {
        int antes, despues;  // the editor's width while the worksheet is filled, and then; 0: F6 in 020
        const char *tag, *texto;
    };
    const Caso casos[] = {
        {0, 0, "040", "X"},       {720, 1600, "041", "X"}, {720, 1600, "110", "X"},
        {720, 1600, "600", "10"}, {1600, 720, "130", "X"},
    };
    hoja.reset();
    for (const Caso &c : casos) {
        const bool f6 = c.antes == 0;
        SCOPED_TRACE(
            QStringLiteral("%1 %2")
                .arg(f6 ? QStringLiteral("F6 en 020") : QStringLiteral("%1 a %2").arg(c.antes).arg(c.despues), c.tag)
                .toStdString());
        AnfitrionPrueba anf;  // outlives the worksheet
        QWidget editor;
        auto *h = new CapturaQ9(&editor);
        auto tamano = [&](int ancho) {  // as the editor fits its worksheet to its size
            editor.resize(ancho, 1300);
            h->setGeometry(6, 32, ancho - 12, 1262);
        };
        anf.hoja = &h->modelo();
        h->setAnfitrion(&anf);
        h->modelo().setEnabled(true);
        tamano(f6 ? 720 : c.antes);
        if (!f6) {
            // Filled while the editor loads, before its first show.
            h->modelo().CargarXML(DocumentoCaptura(formato));
            QTRY_COMPARE(h->FilasSinConstruir(), 0);
        }
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        const int titulo = 9;  // 245, whose caption is split while the row is active
        if (!f6) {
            h->txtTexto(titulo)->setFocus();
            QApplication::processEvents();
            ASSERT_NE(h->lblNombreSegunda(), nullptr);
            tamano(c.despues);
            EXPECT_EQ(h->lblNombreSegunda()->y(), h->lblNombre(titulo)->y());
        } else {
            h->modelo().CargarXML(DocumentoCaptura(formato));
            QTRY_COMPARE(h->FilasSinConstruir(), 0);
            h->txtTexto(0)->setFocus();
            QApplication::processEvents();
            QTest::keyClick(h->txtTexto(0), Qt::Key_F6);
            QApplication::processEvents();
            ASSERT_EQ(h->modelo().NumEtiqueta(1), 20);
        }
        ASSERT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('|'));
        EXPECT_EQ(CadaFilaBajoElPuntero(*h), h->modelo().CountEtiquetas() + 1);  // every row in view

        const int n = h->modelo().CountEtiquetas();
        int fila = 0;
        while (fila <= n && h->modelo().NumEtiqueta(qint16(fila)) != QString(c.tag).toInt())
            ++fila;
        ASSERT_LE(fila, n);
        auto campos = [&](int i) {
            return h->modelo().ValorEtiquetaInd(qint16(i)) + '|' + h->modelo().ValorEtiqueta(qint16(i));
        };
        QStringList antes;
        for (int i = 0; i <= n; ++i)
            antes << campos(i);
        ClicYEscribe(h->txtIndicadores(fila), c.texto);
        EXPECT_TRUE(h->txtIndicadores(fila)->hasFocus());
        for (int i = 0; i <= n; ++i)
            EXPECT_EQ(campos(i), i == fila ? c.texto + antes[i] : antes[i])
                << "row " << i << " tag " << h->modelo().NumEtiqueta(qint16(i));
    }
}

}  // namespace
