// The related-records window over the seeded collection: what each kind of base record
// lists, browsing, deleting, the editor's return, and the simple view's texts.
#include "coleccion_vistas.h"

#include "core/ui/ajuste_titulos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/ui/visor_html.h"
#include "records/carga.h"
#include "records/enlaces_records.h"
#include "search/relacionadas.h"
#include "search/ui/g1bu_1.h"
#include "shell/ui/registro_actividades.h"
#include "support/titulos_prueba.h"
#include "letra_escritorio.h"
#include "ventana_enmarcada.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace q9;
using namespace q9::pruebas;

namespace {

class VentanaRelacionadas : public ColeccionVistas {
protected:
    void SetUp() override
    {
        ColeccionVistas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        search::ui::RegistrarVentanasVistas();
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1FI_0"));
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmAnaliticas"));
    }
    void TearDown() override
    {
        delete ventana.data();
        shell::ui::QuitarRegistroActividad(QStringLiteral("G1FI_0"));
        shell::ui::QuitarRegistroActividad(QStringLiteral("frmAnaliticas"));
        ColeccionVistas::TearDown();
    }

    // Loads the window as the search window does and lets its activation run.
    search::ui::G1BU_1 *abrir(qint32 base, const QString &tipo, int estilo = 1)
    {
        QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1BU_1"));
        ventana = qobject_cast<search::ui::G1BU_1 *>(w);
        if (!ventana)
            return nullptr;
        w->setProperty("TipoVisualizacion", estilo);
        w->setProperty("elIDFichaBase", base);
        w->setProperty("elTipoFicha", tipo);
        w->setProperty("modoCarga", QStringLiteral("INDUCIDO"));
        w->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return ventana;
    }

    // Five analytics on the serial's issues: ficha_no 30 to 34.
    void cincoAnaliticas()
    {
        Sql("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo, "
            "idholding) SELECT 3000 + g, 30 + g - 1, 1, 16, 'A', 'CAP', 'Analítica ' || g, 501 FROM generate_series(3, "
            "5) g;"
            "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
            "jerarquia, posicion) SELECT 3000 + g, 245, '1', '0', 'a', 'Analítica ' || g, 1, 1 FROM generate_series(3, "
            "5) g;");
    }

    // The window `w` (a G1BU_1 on a screen of its own) showing the serial's analytics in a
    // desktop's `puntos`-point font, loaded as the search window loads it; shown.
    template <class V>
    V *abrirEnLetra(V *w, int puntos)
    {
        delete ventana.data();
        ventana = w;
        QFont f = w->font();
        f.setPointSize(puntos);
        w->setFont(f);
        w->TipoVisualizacion = 1;
        w->elIDFichaBase = IdRevista;
        w->elTipoFicha = QStringLiteral("R");
        w->modoCarga = QStringLiteral("INDUCIDO");
        w->show();
        Asentar(*w);
        // The record's captions fitted once on show, as the program fits a caption that changes.
        Asentar(*w);
        return w;
    }

    QPointer<search::ui::G1BU_1> ventana;
};

TEST_F(VentanaRelacionadas, RevistaSinAnaliticasSeCierra)
{
    QWidget busqueda;
    busqueda.setObjectName(QStringLiteral("G1BU_0"));
    auto *boton = new QPushButton(&busqueda);
    boton->setObjectName(QStringLiteral("cmdRelacionadas"));
    busqueda.show();
    ASSERT_TRUE(boton->isVisible());
    search::ui::G1BU_1 *w = abrir(IdRevistaSola, QStringLiteral("R"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(boton->isVisible());
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, "No hay mas información relacionada con esta ficha.");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Visualización de ficha");
}

TEST_F(VentanaRelacionadas, LaAnaliticaListaSoloSuRevista)
{
    search::ui::G1BU_1 *w = abrir(IdAnalitica, QStringLiteral("A"), 4);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Cuenta(), 1);
    EXPECT_EQ(w->Ficha().idficha, IdRevista);
    EXPECT_EQ(w->LabelActual->text(), "1 / 1");
    EXPECT_FALSE(w->cmdAgregarEjemplar->isEnabled());
    const QString texto = w->WebBrowser1->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Se tienen 2 ejemplares"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Etiquetas MARC")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Analiticas")));
    EXPECT_TRUE(texto.contains(QStringLiteral("R1")));
    EXPECT_EQ(w->txtTipoMaterial->text(), QStringLiteral("Tipo de material: ") + records::TextoTipoMaterial(15));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));
}

TEST_F(VentanaRelacionadas, ConsultaFallidaDeshabilitaYAvisa)
{
    Sql("ALTER TABLE analisis.holdings RENAME COLUMN idholding TO idholding_x;");
    search::ui::G1BU_1 *w = abrir(IdRevista, QStringLiteral("R"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->cmdModificarFicha->isEnabled());
    EXPECT_FALSE(w->cmdBorrarFicha->isEnabled());
    EXPECT_GE(dialogosPrueba().beeps, 1);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error en Busqueda por Num.Ficha");
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(
        QStringLiteral("Ocurrio un error en la recuperación de datos, \r\n")));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.endsWith(
        QStringLiteral("\r\n\r\nPor favor revise sus parametros de búsqueda y reintente de nuevo")));
    EXPECT_EQ(w->LabelActual->text(), "0 / 0");
}

TEST_F(VentanaRelacionadas, IrAUnNumero)
{
    cincoAnaliticas();
    search::ui::G1BU_1 *w = abrir(IdRevista, QStringLiteral("R"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Cuenta(), 5);
    struct Caso {
        const char *texto;
        int posicion;
        const char *queda;
        int beeps;
    };
    const Caso casos[] = {{"3", 3, "3", 0}, {"0", 3, "1", 1}, {"-2", 3, "1", 1},
                          {"9", 5, "5", 1}, {"5", 5, "5", 1}, {"2", 2, "2", 0}};
    for (const Caso &c : casos) {
        dialogosPrueba().beeps = 0;
        w->txtNumRegistro->setText(QString::fromLatin1(c.texto));
        w->cmdIraRegistro_Click();
        EXPECT_EQ(w->Posicion(), c.posicion) << c.texto;
        EXPECT_EQ(w->txtNumRegistro->text(), QString::fromLatin1(c.queda)) << c.texto;
        EXPECT_EQ(dialogosPrueba().beeps, c.beeps) << c.texto;
    }
    EXPECT_EQ(w->Ficha().ficha_no, 31);
    EXPECT_EQ(w->LabelActual->text(), "2 / 5");
    w->ToolCommand_Click(3);
    EXPECT_EQ(w->Ficha().ficha_no, 34);
    EXPECT_FALSE(w->ToolCommand[2]->isEnabled());
    w->ToolCommand_Click(1);
    EXPECT_EQ(w->Ficha().ficha_no, 33);
}

TEST_F(VentanaRelacionadas, BorrarLaTerceraMuestraLaSegunda)
{
    cincoAnaliticas();
    records::enlacesRecords().MostrarFrmMsg = [] {};
    search::ui::G1BU_1 *w = abrir(IdRevista, QStringLiteral("R"));
    ASSERT_NE(w, nullptr);
    w->txtNumRegistro->setText(QStringLiteral("3"));
    w->cmdIraRegistro_Click();
    ASSERT_EQ(w->Ficha().ficha_no, 32);
    w->cmdBorrarFicha_Click();
    EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas WHERE idficha = 3003").toInt(), 0);
    EXPECT_EQ(w->Cuenta(), 4);
    EXPECT_EQ(w->Posicion(), 2);
    EXPECT_EQ(w->Ficha().ficha_no, 31);
    EXPECT_EQ(w->LabelActual->text(), "2 / 4");
}

// A related record deleted at another station after the list was read cannot be drawn.
// Nothing of the record shown before stays behind the buttons or the labels, so neither
// Delete nor Modify can reach it; going back to a record that loads brings them back.
TEST_F(VentanaRelacionadas, CargaFallidaNoDejaLaFichaAnterior)
{
    cincoAnaliticas();
    records::enlacesRecords().MostrarFrmMsg = [] {};
    auto abiertas = std::make_shared<int>(0);
    shell::ui::RegistrarActividad(QStringLiteral("frmAnaliticas"), [abiertas]() -> QWidget * {
        ++*abiertas;
        return nullptr;
    });
    const struct {
        int estilo;
        qint32 borrada;           // the record at position 2 when the window opens
        const char *tituloCaja;  // the view's own box, if it has one
    } casos[] = {{1, 3002, "Error al cargar datos de la ficha"}, {4, 3003, nullptr},
                   {0, 3004, "Error al cargar datos de la ficha"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.estilo);
        delete ventana.data();
        dialogosPrueba().Limpiar();
        search::ui::G1BU_1 *w = abrir(IdRevista, QStringLiteral("R"), c.estilo);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Ficha().idficha, IdAnalitica);
        ASSERT_TRUE(w->cmdBorrarFicha->isEnabled());
        const qint32 fichas = Valor("SELECT count(*) FROM analisis.fichas").toInt();
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha = %1; "
                           "DELETE FROM analisis.fichas WHERE idficha = %1;")
                .arg(c.borrada));
        dialogosPrueba().Limpiar();
        w->ToolCommand_Click(2);
        EXPECT_EQ(w->Posicion(), 2);
        EXPECT_FALSE(w->cmdBorrarFicha->isEnabled());
        EXPECT_FALSE(w->cmdModificarFicha->isEnabled());
        EXPECT_LT(w->Ficha().idficha, 1);
        EXPECT_TRUE(w->txtTipoMaterial->isHidden());
        EXPECT_TRUE(w->txtPendiente->isHidden());
        for (const QLabel *l : w->lblMetadata)
            EXPECT_TRUE(l->text().isEmpty()) << qPrintable(l->objectName());
        EXPECT_GE(dialogosPrueba().beeps, 1);
        if (c.tituloCaja)
            EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{QString::fromUtf8(c.tituloCaja)});
        else
            EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join('\n'));

        // The actions, even when reached, touch nothing.
        records::IDFichaSeleccionada() = -7;
        w->cmdBorrarFicha_Click();
        w->cmdModificarFicha_Click();
        w->cmdAgregarEjemplar_Click();
        EXPECT_EQ(Valor("SELECT count(*) FROM analisis.fichas").toInt(), fichas - 1);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha = %1").arg(IdAnalitica))
                      .toInt(),
                  1);
        EXPECT_EQ(records::IDFichaSeleccionada(), -7);
        EXPECT_EQ(*abiertas, 0);

        w->ToolCommand_Click(0);
        EXPECT_EQ(w->Ficha().idficha, IdAnalitica);
        EXPECT_TRUE(w->cmdBorrarFicha->isEnabled());
        EXPECT_TRUE(w->cmdModificarFicha->isEnabled());
        EXPECT_FALSE(w->lblMetadata[0]->text().isEmpty());
    }
}

TEST_F(VentanaRelacionadas, VolverDelEditorRedibujaSoloSiSeGrabo)
{
    cincoAnaliticas();
    auto guardar = std::make_shared<bool>(false);
    auto modos = std::make_shared<QList<int>>();
    shell::ui::RegistrarActividad(QStringLiteral("frmAnaliticas"), [guardar, modos]() -> QWidget * {
        auto *d = new QDialog();
        QTimer::singleShot(0, d, [d, guardar, modos] {
            modos->append(records::ModoOperacion());
            records::FichaModificada() = *guardar;
            d->accept();
        });
        return d;
    });
    search::ui::G1BU_1 *w = abrir(IdRevista, QStringLiteral("R"));
    ASSERT_NE(w, nullptr);
    w->ToolCommand_Click(2);
    ASSERT_EQ(w->Posicion(), 2);

    // An editor left loaded is unloaded first.
    QPointer<QWidget> editor = new QWidget();
    editor->setObjectName(QStringLiteral("G1FI_0"));
    w->WebBrowser1->setProperty("Tag", QStringLiteral("sin redibujar"));
    w->cmdModificarFicha_Click();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(w->WebBrowser1->property("Tag").toString(), "sin redibujar");
    EXPECT_EQ(records::IDFichaSeleccionada(), 3002);
    EXPECT_EQ(records::FichaEdicion().idficha, 3002);

    *guardar = true;
    w->cmdModificarFicha_Click();
    EXPECT_NE(w->WebBrowser1->property("Tag").toString(), "sin redibujar");
    EXPECT_EQ(w->Posicion(), 2);
    EXPECT_EQ(*modos, QList<int>({1, 1}));

    // Without the editor registered: the shell's notice, and nothing changes.
    dialogosPrueba().Limpiar();
    w->WebBrowser1->setProperty("Tag", QStringLiteral("sin redibujar"));
    w->cmdAgregarEjemplar_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(QStringLiteral("no está disponible")));
    EXPECT_EQ(records::ModoOperacion(), 21);
    EXPECT_EQ(w->Posicion(), 2);
}

// The window showing a related record in a desktop's 9-, 11-, 12- and 14-point font, on a
// 1920 x 1080 screen and on a 1024 x 600 one, as opened and at its least size: the window
// with its frame within the screen's free area; every caption (the browse bar's, "Ir al
// registro:", the actions', the history's headings and lines, the notices') whole across and
// in height, the fixed ones in the window's font on the large screen and in it or the largest
// smaller size that fits on the small one; the controls of each container inside it, below
// the bar's header, apart from one another, the containers apart too. In 9 points the window
// stands as drawn, and is not made smaller than drawn.
TEST_F(VentanaRelacionadas, TitulosEnCadaLetraYPantalla)
{
    cincoAnaliticas();
    for (const LetraYPantalla &caso : LetrasYPantallas) {
        SCOPED_TRACE(caso.Nombre());
        auto *w = abrirEnLetra(new EnPantalla<search::ui::G1BU_1>(caso.area), caso.puntos);
        ASSERT_EQ(w->Cuenta(), 5);
        ASSERT_FALSE(w->lblMetadata[0]->text().isEmpty());
        w->txtPendiente->setText(QStringLiteral("Ficha con pendientes de captura"));
        w->txtPendiente->show();
        Asentar(*w);
        const QList<QWidget *> contenedores = {w->panelComandos1, w->Frame1, w->picMetadata};
        const auto comprobar = [&] {
            const QRect marco = w->frameGeometry();
            EXPECT_TRUE(marco.left() >= caso.area.left() && marco.right() <= caso.area.right())
                << marco.left() << " to " << marco.right();
            EXPECT_LE(w->minimumWidth() + marco.width() - w->width(), qMax(1024, caso.area.width()));
            EXPECT_LE(marco.height(), caso.area.height());
            for (const QWidget *contenedor : contenedores) {
                const auto *panel = qobject_cast<const core::MyFrame *>(contenedor);
                // Clear of a themed panel's border and header.
                const int borde = panel && caso.puntos > 9 ? 4 : 0;
                const QRect dentro = contenedor->rect().adjusted(
                    borde, panel && panel->HeaderShow ? panel->HeaderHeight + 2 : 0, -borde, -borde);
                const QWidgetList controles = contenedor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
                for (const QWidget *c : controles) {
                    if (!c->isVisibleTo(w))
                        continue;
                    SCOPED_TRACE(c->objectName().toStdString());
                    EXPECT_TRUE(dentro.contains(c->geometry()))
                        << c->x() << "," << c->y() << " " << c->width() << "x" << c->height() << " in "
                        << contenedor->width() << "x" << contenedor->height();
                    for (const QWidget *o : controles)
                        EXPECT_TRUE(o == c || !o->isVisibleTo(w) || !c->geometry().intersects(o->geometry()))
                            << "over " << o->objectName().toStdString();
                    if (qobject_cast<const QLineEdit *>(c))
                        continue;
                    EXPECT_LE(core::AnchoFaltante(c), 0);
                    // The history's lines wrap: they keep the window's font as its headings do.
                    const bool fijo = c != w->txtPendiente && c != w->txtTipoMaterial;
                    if (fijo && caso.puntos > 9 && caso.area.width() > 1024) {
                        EXPECT_EQ(c->font().pointSizeF(), caso.puntos);
                    } else {
                        EXPECT_LE(c->font().pointSizeF(), caso.puntos);
                    }
                    if (caso.puntos > 9) {
                        EXPECT_GE(AltoDelTexto(c), c->fontMetrics().height());
                    }
                }
            }
            const QList<QWidget *> partes = {w->panelComandos1, w->Frame1, w->Picture3, w->picMetadata,
                                             w->lblEstatusAcervo};
            for (const QWidget *c : partes) {
                EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
                for (const QWidget *o : partes)
                    EXPECT_TRUE(o == c || !c->geometry().intersects(o->geometry()))
                        << c->objectName().toStdString() << " over " << o->objectName().toStdString();
            }
            EXPECT_TRUE(core::TitulosCortados(w).isEmpty()) << qPrintable(core::TitulosCortados(w).join('\n'));
        };
        // In 9 points, as drawn.
        const auto comoDibujada = [&] {
            if (caso.puntos != 9)
                return;
            EXPECT_EQ(w->size(), core::tw(0, 0, 12000, 8400).size());
            const std::pair<const QWidget *, QRect> dibujo[] = {
                {w->panelComandos1, core::tw(120, 120, 11760, 1020)},
                {w->ToolCommand[0], core::tw(240, 480, 460, 420)},
                {w->txtNumRegistro, core::tw(4700, 510, 700, 330)},
                {w->Frame1, core::tw(120, 1200, 11760, 360)},
                {w->Picture3, core::tw(120, 1620, 8760, 6240)},
                {w->picMetadata, core::tw(9000, 1620, 2880, 3600)},
                {w->lblEstatusAcervo, core::tw(120, 7920, 11760, 255)},
            };
            for (const auto &[c, lugar] : dibujo)
                EXPECT_EQ(c->geometry(), lugar) << c->objectName().toStdString();
        };
        AbiertaYEnSuMenorTamano(*w, [&] {
            comprobar();
            comoDibujada();
        });
    }
}

// The capture history in a desktop's 12-point font on a 1920 x 1080 screen: its lines (the
// status "Estatus: Ficha capturada normal", the dates, the analysts) keep the window's font,
// each wrapped within the history's width and whole, one under another inside it, the history
// beside the view and above the status line.
TEST_F(VentanaRelacionadas, HistorialEnLaLetraDeLaVentana)
{
    Sql("INSERT INTO analisis.productividad (analista, fecha, operacion, idinterno) VALUES "
        "('mfernandez', '2021-03-05 10:20:30', 'FN', 3001), ('lsanchezba', '2021-04-01 09:00:00', 'FMOD', 3001);");
    auto *w = abrirEnLetra(new EnPantalla<search::ui::G1BU_1>(QRect(0, 0, 1920, 1080)), 12);
    ASSERT_EQ(w->Ficha().idficha, IdAnalitica);
    ASSERT_TRUE(w->lblMetadata[1]->text().startsWith(QStringLiteral("Estatus: ")));
    ASSERT_TRUE(w->lblMetadata[5]->text().contains(QStringLiteral("mfernandez")));
    int abajo = 0;
    for (const char *nombre : {"lblCaptura", "lblMetadata0", "lblMetadata1", "lblMetadata2", "lblMetadata3",
                               "lblMetadata4", "lblMetadata5", "lblModificacion", "lblMetadata6", "lblMetadata7"}) {
        const QLabel *l = w->picMetadata->findChild<QLabel *>(QLatin1String(nombre));
        ASSERT_TRUE(l) << nombre;
        SCOPED_TRACE(nombre);
        EXPECT_EQ(l->font().pointSizeF(), 12);
        EXPECT_GE(l->height(), l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->fontMetrics().height());
        EXPECT_LE(core::AnchoFaltante(l), 0);
        EXPECT_TRUE(w->picMetadata->rect().contains(l->geometry()));
        EXPECT_GE(l->y(), abajo);
        abajo = l->geometry().bottom() + 1;
    }
    // The status wraps as the search window's does, in more than one line.
    EXPECT_GT(w->lblMetadata[1]->height(), 2 * w->lblMetadata[1]->fontMetrics().height() - 2);
    EXPECT_LT(w->Picture3->geometry().right(), w->picMetadata->x());
    EXPECT_LT(w->picMetadata->geometry().bottom(), w->lblEstatusAcervo->y());
    EXPECT_TRUE(core::TitulosCortados(w).isEmpty()) << qPrintable(core::TitulosCortados(w).join('\n'));
}

// The window showing a related record, opened in one font whose size then changes while it is
// open (9 to 14, 14 to 9), on a 1920 x 1080 screen, stands as one opened in the last: every
// control in the same place and font, the window as large.
TEST_F(VentanaRelacionadas, CambioDeLetraComoAbiertaEnElla)
{
    const QRect area(0, 0, 1920, 1080);
    for (const auto &[antes, despues] : {std::pair{9, 14}, std::pair{14, 9}}) {
        SCOPED_TRACE(std::to_string(antes) + " -> " + std::to_string(despues));
        const QMap<QString, QString> esperado = Estado(*abrirEnLetra(new EnPantalla<search::ui::G1BU_1>(area), despues));
        auto *w = abrirEnLetra(new EnPantalla<search::ui::G1BU_1>(area), antes);
        QFont f = w->font();
        f.setPointSize(despues);
        w->setFont(f);
        Asentar(*w);
        MismoEstado(Estado(*w), esperado);
    }
}

// A window manager maximises the window and restores it, in a desktop's 12- and 14-point font
// on a 1920 x 1080 screen, before the window had its frame or once framed: maximised, the
// window keeps the size the manager gives it; restored, it comes back to the size and place it
// had.
TEST_F(VentanaRelacionadas, MaximizarYRestaurar)
{
    for (const ManejoDelGestor &caso : ManejosDelGestor) {
        SCOPED_TRACE(caso.Nombre());
        auto *w = abrirEnLetra(new Enmarcada<search::ui::G1BU_1>(QRect(0, 0, 1920, 1080)), caso.puntos);
        ASSERT_EQ(w->Cuenta(), 2);
        MaximizarYRestaurar(*w, caso.enmarcadaAntes);
    }
}

TEST_F(VentanaRelacionadas, VistaSimpleDeUnaAnaliticaDeAnioCero)
{
    records::DatosFicha f;
    QString error;
    ASSERT_EQ(records::CargarFicha(IdAnaliticaAnio0, f, error), 0);
    const QString p = search::VistaSimpleRelacionada(f, true);
    EXPECT_TRUE(p.contains(QStringLiteral("<P>Detalles: <i>Número especial</i></P>"))) << qPrintable(p);
    EXPECT_FALSE(p.contains(QStringLiteral("ejemplar")));

    ASSERT_EQ(records::CargarFicha(IdAnalitica, f, error), 0);
    EXPECT_TRUE(search::VistaSimpleRelacionada(f, true).contains(
        QStringLiteral("<P>Detalles: <i> (Año:2020, Vol.3 Núm.4)</i></P>")));
}

TEST(VistaSimple, LineaDeEjemplaresYValoresEscapados)
{
    struct Caso {
        int n;
        const char *linea;
    };
    const Caso casos[] = {{1, "<P><BR/>Se tiene 1 ejemplar</P>"},
                          {3, "<P><BR/>Se tienen 3 ejemplares</P>"},
                          {0, "<P><BR/><i>Sin existencias de ejemplares</i></P>"}};
    for (const Caso &c : casos) {
        records::DatosFicha f;
        f.ficha_no = 4;
        f.idbiblioteca = 3;
        f.idtipomaterial = 1;
        f.numejemplares = c.n;
        f.titulo = QStringLiteral("Tom & \"Jerry\" <1>");
        const QString p = search::VistaSimpleRelacionada(f, false);
        EXPECT_TRUE(p.contains(QString::fromUtf8(c.linea))) << c.n;
        EXPECT_TRUE(p.contains(QStringLiteral("<h5>Ficha 4/ Bib 03</h5>")));
        EXPECT_TRUE(p.contains(QStringLiteral("Tom &amp; &quot;Jerry&quot; &lt;1&gt;")));
    }
}

}  // namespace
