// The general catalogues window offscreen: its tabs and editor rows from the real metadata,
// the list's keys, sorting and search, new rows, changes and deletions with the server's
// refusals, hostile text stored exactly, and the remembered row on reopening.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "maintenance/sesion_maintenance.h"
#include "maintenance/ui/frm_catalogos_old.h"
#include "maintenance/ui/instalacion.h"
#include "shell/menu.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"
#include "shell/ui/ventanas_shell.h"
#include "support/ventana_modal.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

using namespace q9;
using q9::maintenance::ui::FrmCatalogosOld;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QString Hostil = u("O'Brien \\ ¿Qué? 50%");

class VentanaCatalogos : public pruebas::BaseDatosPrueba {
protected:
    std::unique_ptr<FrmCatalogosOld> w;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] {
            Sql(u("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES "
                  "(2, 'Biblioteca Centro', 'BC'), (10, 'CENTRO', 'C'), (3, 'Norte', 'N');"
                  "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (2, 'Prepa', 10);"
                  "INSERT INTO catalogos.colecciones (idcoleccion, nombre) VALUES (2, 'Hemeroteca'), (10, 'Tesis');"));
        });
        shell::sesionShell().ModuloCatalogos = u("analisis");
    }
    void TearDown() override
    {
        w.reset();
        BaseDatosPrueba::TearDown();
    }

    void Abrir()
    {
        maintenance::ui::InstalarMantenimiento();
        w.reset(qobject_cast<FrmCatalogosOld *>(shell::ui::CargarVentanaActividad(u("FrmCatalogosOld"))));
        ASSERT_TRUE(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QElapsedTimer reloj;
        reloj.start();
        while (!w->Activado() && reloj.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(w->Activado()) << "la ventana no se activó";
    }

    void Pestana(int t) { w->TabStrip1->setCurrentIndex(t); }

    QStringList Columna(int c) const
    {
        QStringList r;
        for (int f = 0; f < w->LstBibliotecas->topLevelItemCount(); ++f)
            r << w->LstBibliotecas->topLevelItem(f)->text(c);
        return r;
    }

    // Chooses the list row of a key, as a click does.
    void Elegir(const QString &llave)
    {
        for (int f = 0; f < w->LstBibliotecas->topLevelItemCount(); ++f)
            if (w->LstBibliotecas->topLevelItem(f)->text(1).trimmed() == llave) {
                w->LstBibliotecas->setCurrentItem(w->LstBibliotecas->topLevelItem(f));
                w->LstBibliotecas_Click();
                return;
            }
        ADD_FAILURE() << "sin fila " << qPrintable(llave);
    }

    QString Seleccionada() const
    {
        QTreeWidgetItem *i = w->LstBibliotecas->currentItem();
        return i && i->isSelected() ? i->text(1).trimmed() : QString();
    }

    bool EnEdicion() const { return w->BtnBiblioGrabar->isEnabled(); }

    QString Texto(const QString &sql) { return Valor(sql).toString(); }
};

// "Catálogos generales" of the menu shows the window modally, on Bibliotecas, whatever module
// value was left before.
TEST_F(VentanaCatalogos, AbreDesdeElMenu)
{
    maintenance::ui::InstalarMantenimiento();
    shell::ui::InstalarVentanasShell();
    shell::LlenarTablasMenu();
    core::sesion().NivelUsuario = u("ADMINISTRADOR");
    shell::sesionShell().ModuloCatalogos = u("otro");
    shell::sesionShell().OpcionMenuActual = 1;
    ASSERT_EQ(shell::VentanaActividad(1, 0), u("FrmCatalogosOld"));
    QStringList tabs;
    QString titulo, fila;
    bool modal = false;
    // The activation yields to the event loop: the window is read once it has ended.
    const bool abierta = pruebas::ConVentanaModal<FrmCatalogosOld>(
        [] { shell::AbrirActividad(0); },
        [&](FrmCatalogosOld &v) {
            auto *sondeo = new QTimer(&v);
            QObject::connect(sondeo, &QTimer::timeout, &v, [&, sondeo, pv = &v] {
                if (!pv->Activado())
                    return;
                sondeo->stop();
                titulo = pv->windowTitle();
                modal = pv->isModal();
                for (int t = 0; t < pv->TabStrip1->count(); ++t)
                    tabs << pv->TabStrip1->tabText(t);
                fila = pv->TxtCampo[2]->text();
                pv->BtnCerrar->click();
            });
            sondeo->start(10);
        });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(modal);
    EXPECT_EQ(titulo, u("QUIRVA9 - Catálogos generales"));
    EXPECT_EQ(tabs, (QStringList{u("Bibliotecas"), u("Escuelas"), u("Colecciones")}));
    EXPECT_EQ(fila, u("Biblioteca Central"));
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

// The module keeps three tabs, opening on Bibliotecas; editor rows follow the real metadata,
// and a table of the same name in another schema changes nothing.
TEST_F(VentanaCatalogos, AbreEnBibliotecasConSusCamposReales)
{
    Sql(u("CREATE TABLE analisis.bibliotecas (idbiblioteca integer, x date, y text)"));
    Abrir();
    EXPECT_EQ(w->windowTitle(), u("QUIRVA9 - Catálogos generales"));
    QStringList tabs;
    for (int t = 0; t < w->TabStrip1->count(); ++t)
        tabs << w->TabStrip1->tabText(t);
    EXPECT_EQ(tabs, (QStringList{u("Bibliotecas"), u("Escuelas"), u("Colecciones")}));
    EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
    EXPECT_TRUE(w->TabStrip1->isEnabled());
    EXPECT_EQ(maintenance::sesionMaintenance().UltimaTablaCatalogo, u("bibliotecas"));
    EXPECT_EQ(w->PanelSec->Caption, u("Acciones disponibles"));

    QStringList titulos;
    for (int c = 0; c < w->LstBibliotecas->columnCount(); ++c)
        titulos << w->LstBibliotecas->headerItem()->text(c);
    EXPECT_EQ(titulos, (QStringList{u("Nombre"), u("No. Bib."), u("Director"), u("Teléfono"), u("Correo")}));
    EXPECT_EQ(Columna(1), (QStringList{u("         1"), u("         2"), u("        10"), u("         3")}));

    ASSERT_EQ(w->TxtCampo.size(), 6);
    EXPECT_EQ(w->TxtCampo[1]->width(), core::tw(1360));
    EXPECT_EQ(w->TxtCampo[1]->maxLength(), 9);
    EXPECT_EQ(w->TxtCampo[2]->width(), core::tw(5260));
    EXPECT_EQ(w->TxtCampo[2]->maxLength(), 100);
    EXPECT_EQ(w->TxtCampo[3]->width(), core::tw(3760));
    EXPECT_EQ(w->EtCampo[2]->text(), u("* Nombre"));
    EXPECT_TRUE(w->EtCampo[2]->font().bold());
    EXPECT_EQ(w->EtCampo[2]->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(w->EtCampo[4]->text(), u("Director"));
    EXPECT_FALSE(w->EtCampo[4]->font().bold());
    EXPECT_EQ(w->EtCampo[4]->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(w->VScroll1->isHidden());
    EXPECT_FALSE(w->EtCamposReq->isHidden());

    // The view state, the first row shown.
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Biblioteca Central"));
    EXPECT_FALSE(w->TxtCampo[2]->isEnabled());
    EXPECT_FALSE(w->BtnBiblioGrabar->isEnabled());
    EXPECT_FALSE(w->BtnBiblioCancelar->isEnabled());
    EXPECT_TRUE(w->BtnBiblioNuevo->isEnabled());
    EXPECT_TRUE(w->BtnCerrar->isEnabled());
    EXPECT_TRUE(w->BtnBiblioReporte->isHidden());
    EXPECT_TRUE(w->PicBusquedas->isHidden());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty()) << qPrintable(dialogosPrueba().Textos().join(u(" | ")));
}

// Escuelas: its sixth column a combo of the libraries' names in id order; a school shows its
// library; Colecciones keys are not padded.
TEST_F(VentanaCatalogos, EscuelasMuestranSuBibliotecaEnUnCombo)
{
    Abrir();
    Pestana(1);
    EXPECT_EQ(maintenance::sesionMaintenance().UltimaTablaCatalogo, u("escuelas"));
    ASSERT_EQ(w->CmbRelacion.size(), 6);
    QComboBox *c = w->CmbRelacion[6];
    EXPECT_FALSE(c->isHidden());
    EXPECT_TRUE(w->TxtCampo[6]->isHidden());
    EXPECT_FALSE(c->isEnabled());
    QStringList textos;
    QList<int> datos;
    for (int i = 0; i < c->count(); ++i) {
        textos << c->itemText(i);
        datos << c->itemData(i).toInt();
    }
    EXPECT_EQ(textos, (QStringList{u("Biblioteca Central"), u("Biblioteca Centro"), u("Norte"), u("CENTRO")}));
    EXPECT_EQ(datos, (QList<int>{1, 2, 3, 10}));
    Elegir(u("2"));
    EXPECT_EQ(c->currentText(), u("CENTRO"));
    EXPECT_EQ(Columna(3), (QStringList{u("1"), u("10")}));

    // The combo takes part in the edit state.
    w->BtnBiblioModificar->click();
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(w->TabStrip1->isEnabled());
    EXPECT_FALSE(w->LstBibliotecas->isEnabled());
    w->BtnBiblioCancelar->click();  // answered with the default: Yes
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->TabStrip1->isEnabled());

    // A change writes the library chosen in the combo.
    dialogosPrueba().Limpiar();
    w->BtnBiblioModificar->click();
    c->setCurrentIndex(c->findData(3));
    w->BtnBiblioGrabar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El registro se ha modificado satisfactoriamente!!!")});
    EXPECT_EQ(Valor(u("SELECT idbiblioteca FROM catalogos.escuelas WHERE idescuela = 2")).toInt(), 3);
    EXPECT_EQ(c->currentText(), u("Norte"));
    EXPECT_EQ(Columna(3), (QStringList{u("1"), u("3")}));

    Pestana(2);
    EXPECT_EQ(Columna(1), (QStringList{u("1"), u("2"), u("10")}));
}

// Two libraries of one name: a school of the second shows and keeps its own library when
// only its name is edited.
TEST_F(VentanaCatalogos, BibliotecasDelMismoNombre)
{
    Sql(u("UPDATE catalogos.bibliotecas SET nombre = 'Biblioteca Central' WHERE idbiblioteca IN (1, 3);"
          "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (5, 'Escuela Norte', 3);"));
    Abrir();
    Pestana(1);
    QComboBox *c = w->CmbRelacion[6];
    Elegir(u("5"));
    EXPECT_EQ(c->currentText(), u("Biblioteca Central"));
    EXPECT_EQ(c->currentData().toInt(), 3);

    dialogosPrueba().Limpiar();
    w->BtnBiblioModificar->click();
    w->TxtCampo[2]->setText(u("Escuela del Norte"));
    w->BtnBiblioGrabar->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("El registro se ha modificado satisfactoriamente!!!")});
    EXPECT_EQ(Texto(u("SELECT nombre || ',' || idbiblioteca FROM catalogos.escuelas WHERE idescuela = 5")),
              u("Escuela del Norte,3"));
    EXPECT_EQ(c->currentData().toInt(), 3);
}

// The server's refusals of a new row and of changes, and the boxes the user sees.
TEST_F(VentanaCatalogos, RechazosDelServidor)
{
    Abrir();
    // A new library with a key in use: its box, the key's text selected, the edit open.
    w->BtnBiblioNuevo->click();
    EXPECT_TRUE(EnEdicion());
    EXPECT_TRUE(w->TxtCampo[2]->text().isEmpty());
    w->TxtCampo[1]->setText(u("2"));
    w->TxtCampo[2]->setText(u("Otra"));
    w->BtnBiblioGrabar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error al agregar un nuevo registro"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Al parecer el campo clave \"idbiblioteca\" está duplicado, por favor verifique lo anterior e "
                "inténtelo nuevamente"));
    EXPECT_TRUE(EnEdicion());
    EXPECT_EQ(w->TxtCampo[1]->selectedText(), u("2"));
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Otra"));
    w->TxtCampo[1]->clear();
    w->BtnBiblioCancelar->click();
    EXPECT_FALSE(EnEdicion());

    // A key changed to one in use: box A; the edit ends and the stored row shows again.
    dialogosPrueba().Limpiar();
    Elegir(u("3"));
    w->BtnBiblioModificar->click();
    w->TxtCampo[1]->setText(u("2"));
    w->BtnBiblioGrabar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("No se debe modificar la clave del registro"));
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("No se puede modificar el campo clave de este registro,\r\npuesto que ya existe otro con el mismo "
                "valor\r\ndentro del mismo catálogo.\r\n\r\nPor favor verifique este dato y reintente la operación"));
    EXPECT_FALSE(EnEdicion());
    EXPECT_FALSE(maintenance::sesionMaintenance().ModificandoCatalogo);
    EXPECT_EQ(Seleccionada(), u("3"));
    EXPECT_EQ(w->TxtCampo[1]->text(), u("3"));

    // The key of a library a school uses: box B, nothing changed.
    dialogosPrueba().Limpiar();
    Elegir(u("10"));
    w->BtnBiblioModificar->click();
    w->TxtCampo[1]->setText(u("50"));
    w->BtnBiblioGrabar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Hay registros relacionados con la clave del registro"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.contains(u("catálogos con información relacionada.")));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.bibliotecas WHERE idbiblioteca = 10")).toInt(), 1);

    // Deleting that library: refused, the list as it was.
    dialogosPrueba().Limpiar();
    const QStringList antes = Columna(1);
    Elegir(u("10"));
    dialogosPrueba().respuestas.enqueue(pruebas::Respuesta::Si);
    w->BtnBiblioBorrar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Esta a punto de eliminar la Biblioteca \"CENTRO\"\r\n")
                                                   + QString(20, QLatin1Char(' ')) + u(" ¿ Desea continuar ?"));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, u("Cuidado: Error al borrar"));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, u("No se eliminó ningún registro, verifique que\r\neste registro no "
                                                 "tenga otros registros relacionados"));
    EXPECT_EQ(Columna(1), antes);
}

// A collection nothing refers to is deleted after the question; No deletes nothing.
TEST_F(VentanaCatalogos, BorraUnaColeccionLibre)
{
    Abrir();
    Pestana(2);
    Elegir(u("2"));
    dialogosPrueba().respuestas.enqueue(pruebas::Respuesta::No);
    w->BtnBiblioBorrar->click();
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.colecciones")).toInt(), 3);
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(pruebas::Respuesta::Si);
    w->BtnBiblioBorrar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Esta a punto de eliminar la Colección \"Hemeroteca\"\r\n")
                                                   + QString(30, QLatin1Char(' ')) + u(" ¿ Desea continuar ?"));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, u("Registro eliminado"));
    EXPECT_EQ(dialogosPrueba().cajas[1].texto, u("Fueron eliminados \"1\" registros"));
    EXPECT_EQ(Columna(1), (QStringList{u("1"), u("10")}));
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.colecciones WHERE idcoleccion = 2")).toInt(), 0);
}

// An empty catalogue: editors cleared, a click remembers -1, Modificar and Borrar do nothing.
TEST_F(VentanaCatalogos, CatalogoVacio)
{
    Sql(u("DELETE FROM catalogos.colecciones"));
    Abrir();
    Pestana(2);
    EXPECT_EQ(w->LstBibliotecas->topLevelItemCount(), 0);
    EXPECT_TRUE(w->TxtCampo[2]->text().isEmpty());
    w->LstBibliotecas_Click();
    EXPECT_EQ(maintenance::sesionMaintenance().ClaveSeleccionada, u("-1"));
    w->BtnBiblioModificar->click();
    w->BtnBiblioBorrar->click();
    EXPECT_FALSE(EnEdicion());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

// The required check stops the save before any SQL, naming the caption as shown.
struct CasoRequerido {
    const char *nombre;
    int pestana;
    int fila;
    const char *texto;
    bool nueva;
    const char *titulo;
};

void PrintTo(const CasoRequerido &c, std::ostream *os) { *os << c.nombre; }

class RequeridosVentana : public VentanaCatalogos, public ::testing::WithParamInterface<CasoRequerido> {};

TEST_P(RequeridosVentana, NoEnviaNada)
{
    const CasoRequerido &c = GetParam();
    Abrir();
    Pestana(c.pestana);
    Elegir(u("1"));
    (c.nueva ? w->BtnBiblioNuevo : w->BtnBiblioModificar)->click();
    if (c.nueva)
        w->TxtCampo[2]->setText(u("Nombre"));
    w->TxtCampo[c.fila]->setText(u(c.texto));
    dialogosPrueba().Limpiar();
    const long long enviadas = core::ConexionBD().ContadorSentencias();
    w->BtnBiblioGrabar->click();
    EXPECT_EQ(core::ConexionBD().ContadorSentencias(), enviadas);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("El campo \"") + u(c.titulo) + u("\" es obligatorio y no contiene un valor apropiado"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, pruebas::Icono::Critico);
    EXPECT_TRUE(EnEdicion());
    EXPECT_EQ(w->TxtCampo[c.fila]->selectedText(), w->TxtCampo[c.fila]->text());
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.colecciones")).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Casos, RequeridosVentana,
                         ::testing::Values(CasoRequerido{"LlaveConLetra", 0, 1, "12a", true, "* Idbiblioteca"},
                                           CasoRequerido{"SentenciaEnLaLlave", 1, 1,
                                                         "1; DELETE FROM catalogos.colecciones", false, "* Idescuela"},
                                           CasoRequerido{"NombreVacio", 2, 2, "", false, "* Nombre"}),
                         [](const auto &i) { return std::string(i.param.nombre); });

// Hostile text is stored exactly by a new row and by a change; a new row keeps blanks, a
// change trims them; an empty optional text is stored as ''.
struct CasoTexto {
    const char *nombre;
    int pestana;
    const char *tabla;
    const char *llave;
    const char *corto;  // third column
    const char *vacio;  // fourth column, optional
};

void PrintTo(const CasoTexto &c, std::ostream *os) { *os << c.nombre; }

class TextoExacto : public VentanaCatalogos, public ::testing::WithParamInterface<CasoTexto> {};

TEST_P(TextoExacto, SeGuardaComoSeEscribio)
{
    const CasoTexto &c = GetParam();
    const QString sql = u("SELECT %1 FROM catalogos.") + u(c.tabla) + u(" WHERE ") + u(c.llave) + u(" = 77");
    Abrir();
    Pestana(c.pestana);
    w->BtnBiblioNuevo->click();
    w->TxtCampo[1]->setText(u("77"));
    w->TxtCampo[2]->setText(Hostil);
    w->TxtCampo[3]->setText(u("  lado  "));
    w->BtnBiblioGrabar->click();
    ASSERT_EQ(dialogosPrueba().Textos(), QStringList{u("El registro ha sido guardado satisfactoriamente!!!")});
    EXPECT_FALSE(EnEdicion());
    EXPECT_EQ(Texto(sql.arg(u("nombre"))), Hostil);
    EXPECT_EQ(Texto(sql.arg(u(c.corto))), u("  lado  "));
    EXPECT_EQ(Texto(sql.arg(u("coalesce(") + u(c.vacio) + u(", 'NULO')"))), QString());

    dialogosPrueba().Limpiar();
    Elegir(u("77"));
    EXPECT_EQ(w->TxtCampo[2]->text(), Hostil);
    w->BtnBiblioModificar->click();
    w->TxtCampo[2]->setText(u("  ") + Hostil + u("!  "));
    w->TxtCampo[3]->setText(u("  lado  "));
    w->BtnBiblioGrabar->click();
    ASSERT_EQ(dialogosPrueba().Textos(), QStringList{u("El registro se ha modificado satisfactoriamente!!!")});
    EXPECT_EQ(Texto(sql.arg(u("nombre"))), Hostil + u("!"));
    EXPECT_EQ(Texto(sql.arg(u(c.corto))), u("lado"));
    EXPECT_EQ(Texto(sql.arg(u("coalesce(") + u(c.vacio) + u(", 'NULO')"))), QString());
    EXPECT_EQ(Seleccionada(), u("77"));
}

INSTANTIATE_TEST_SUITE_P(
    Catalogos, TextoExacto,
    ::testing::Values(CasoTexto{"Bibliotecas", 0, "bibliotecas", "idbiblioteca", "nombrecorto", "director"},
                      CasoTexto{"Escuelas", 1, "escuelas", "idescuela", "nombrecorto", "responsable"},
                      CasoTexto{"Colecciones", 2, "colecciones", "idcoleccion", "ubicacion", "descripcion"}),
    [](const auto &i) { return std::string(i.param.nombre); });

// The search box: contains or whole value, the next match after the selected row, a miss that
// leaves no row selected, and a fresh start after it.
TEST_F(VentanaCatalogos, BusquedaEnLaLista)
{
    Abrir();
    w->BtnBiblioBuscar->click();
    EXPECT_FALSE(w->PicBusquedas->isHidden());
    EXPECT_FALSE(w->TabStrip1->isEnabled());
    ASSERT_EQ(w->CmbCampos->count(), 5);
    EXPECT_EQ(w->CmbCampos->itemText(0), u("Nombre"));
    EXPECT_EQ(w->CmbCampos->currentIndex(), 0);

    w->BtnBuscarSgte->click();
    EXPECT_EQ(dialogosPrueba().Textos(), QStringList{u("Por favor, introduzca información en el campo \"Expresión\"")});
    dialogosPrueba().Limpiar();

    w->LstBibliotecas->clearSelection();
    w->LstBibliotecas->setCurrentItem(nullptr);
    w->TxtExpresion->setText(u("centro"));
    w->BtnBuscarSgte->click();
    EXPECT_EQ(Seleccionada(), u("2"));
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Biblioteca Centro"));
    EXPECT_EQ(maintenance::sesionMaintenance().ClaveSeleccionada, u("2"));
    w->BtnBuscarSgte->click();
    EXPECT_EQ(Seleccionada(), u("10"));
    w->BtnBuscarSgte->click();
    EXPECT_EQ(dialogosPrueba().Textos(),
              QStringList{u("No se encontró el elemento de búsqueda, por favor intente nuevamente cambiando el "
                            "parámetro de búsqueda")});
    EXPECT_TRUE(Seleccionada().isEmpty());
    EXPECT_TRUE(w->LstBibliotecas->selectedItems().isEmpty());
    w->BtnBuscarSgte->click();
    EXPECT_EQ(Seleccionada(), u("2"));

    w->ChkExacta->setChecked(true);
    w->LstBibliotecas->clearSelection();
    w->BtnBuscarSgte->click();
    EXPECT_EQ(Seleccionada(), u("10"));

    // Cerrar first hides the box, then closes the window.
    w->BtnCerrar->click();
    EXPECT_TRUE(w->PicBusquedas->isHidden());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->TabStrip1->isEnabled());
    w->BtnBiblioBuscar->click();
    w->close();  // the window's own close button: the box only
    EXPECT_TRUE(w->PicBusquedas->isHidden());
    EXPECT_TRUE(w->isVisible());
    w->BtnCerrar->click();
    EXPECT_FALSE(w->isVisible());
}

// With no row selected (after a search that missed), Borrar and the save of a change fail
// with the general box and write nothing; the change's edit stays open.
TEST_F(VentanaCatalogos, SinFilaElegida)
{
    Abrir();
    w->LstBibliotecas->clearSelection();
    w->LstBibliotecas->setCurrentItem(nullptr);
    w->BtnBiblioBorrar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("QUIRVA9 - ERROR"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("Ocurrió el Error No. ")));
    w->BtnBiblioModificar->click();
    EXPECT_TRUE(EnEdicion());
    w->TxtCampo[2]->setText(u("Otro nombre"));
    dialogosPrueba().Limpiar();
    w->BtnBiblioGrabar->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{u("QUIRVA9 - ERROR")});
    EXPECT_TRUE(EnEdicion());
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.bibliotecas WHERE nombre = 'Otro nombre'")).toInt(), 0);
    EXPECT_EQ(Valor(u("SELECT count(*) FROM catalogos.bibliotecas")).toInt(), 4);
}

// Enter, Space and the arrows, released without Shift, Ctrl or Alt, show the current row.
TEST_F(VentanaCatalogos, TeclasEnLaLista)
{
    Abrir();
    auto soltar = [&](int tecla, Qt::KeyboardModifiers mod) {
        QKeyEvent e(QEvent::KeyRelease, tecla, mod);
        QCoreApplication::sendEvent(w->LstBibliotecas, &e);
    };
    w->LstBibliotecas->setCurrentItem(w->LstBibliotecas->topLevelItem(3));
    soltar(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Biblioteca Central"));
    soltar(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Norte"));
    EXPECT_EQ(maintenance::sesionMaintenance().ClaveSeleccionada, u("3"));
    w->LstBibliotecas->setCurrentItem(w->LstBibliotecas->topLevelItem(2));
    soltar(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(w->TxtCampo[2]->text(), u("CENTRO"));
}

// A catalogue whose table is gone: a failed refill shows its box and leaves the list hidden
// and the buttons locked until a refill completes; a catalogue that never opened shows
// nothing to act on, and the window stays usable.
TEST_F(VentanaCatalogos, CatalogoQueFalla)
{
    Abrir();
    Pestana(2);
    Pestana(0);
    Sql(u("DROP TABLE catalogos.colecciones CASCADE"));
    Pestana(2);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    const QString texto = dialogosPrueba().cajas[0].texto;
    EXPECT_TRUE(texto.startsWith(u("Ocurrió el error num. 42P01\r\nMotivo: "))) << qPrintable(texto);
    EXPECT_TRUE(texto.endsWith(u("\r\n[Rutina: ActualizarList]"))) << qPrintable(texto);
    EXPECT_TRUE(w->LstBibliotecas->isHidden());
    EXPECT_FALSE(w->EtEspere->isHidden());
    EXPECT_FALSE(w->BtnBiblioNuevo->isEnabled());
    EXPECT_FALSE(w->BtnCerrar->isEnabled());
    EXPECT_TRUE(w->TabStrip1->isEnabled());
    Pestana(0);
    EXPECT_FALSE(w->LstBibliotecas->isHidden());
    EXPECT_TRUE(w->EtEspere->isHidden());
    EXPECT_TRUE(w->BtnCerrar->isEnabled());
    EXPECT_EQ(w->LstBibliotecas->topLevelItemCount(), 4);
    w->BtnCerrar->click();

    dialogosPrueba().Limpiar();
    Abrir();
    Pestana(2);
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{u("QUIRVA9 - ERROR")});
    EXPECT_EQ(w->LstBibliotecas->topLevelItemCount(), 0);
    EXPECT_TRUE(w->TxtCampo[1]->isHidden());
    EXPECT_FALSE(w->BtnBiblioNuevo->isEnabled());
    EXPECT_TRUE(w->BtnCerrar->isEnabled());
    EXPECT_TRUE(w->TabStrip1->isEnabled());
    Pestana(1);
    EXPECT_EQ(w->LstBibliotecas->topLevelItemCount(), 2);
    EXPECT_FALSE(w->TxtCampo[1]->isHidden());
    EXPECT_TRUE(w->BtnBiblioNuevo->isEnabled());
}

// Sorting by a header: the first click on "Nombre" sorts descending; keys sort as numbers in
// Bibliotecas (padded) and as text in Colecciones.
TEST_F(VentanaCatalogos, OrdenPorColumna)
{
    Abrir();
    emit w->LstBibliotecas->header()->sectionClicked(0);
    EXPECT_EQ(Columna(0), (QStringList{u("Norte"), u("CENTRO"), u("Biblioteca Centro"), u("Biblioteca Central")}));
    w->LstBibliotecas_ColumnClick(0);
    EXPECT_EQ(Columna(0).first(), u("Biblioteca Central"));
    w->LstBibliotecas_ColumnClick(1);
    EXPECT_EQ(Columna(1), (QStringList{u("         1"), u("         2"), u("         3"), u("        10")}));
    w->LstBibliotecas_ColumnClick(2);  // another header: ascending first
    w->LstBibliotecas_ColumnClick(1);
    EXPECT_EQ(Columna(1).first(), u("         1"));
    // The sort column stays across tabs: its first click there sorts descending.
    Pestana(2);
    w->LstBibliotecas_ColumnClick(1);
    EXPECT_EQ(Columna(1), (QStringList{u("2"), u("10"), u("1")}));
    w->LstBibliotecas_ColumnClick(1);
    EXPECT_EQ(Columna(1), (QStringList{u("1"), u("10"), u("2")}));
}

// Reopening in the same session shows Bibliotecas with the key last shown, in whatever
// catalogue it was; Cerrar drops an open edit without asking.
TEST_F(VentanaCatalogos, ReabrirEligeLaClaveRecordada)
{
    Abrir();
    Elegir(u("3"));
    w->BtnBiblioModificar->click();
    w->TxtCampo[2]->setText(u("Cambiado"));
    w->BtnCerrar->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_EQ(Texto(u("SELECT nombre FROM catalogos.bibliotecas WHERE idbiblioteca = 3")), u("Norte"));
    Abrir();
    EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
    EXPECT_EQ(Seleccionada(), u("3"));
    EXPECT_EQ(w->TxtCampo[2]->text(), u("Norte"));

    Pestana(2);
    Elegir(u("10"));
    w->BtnCerrar->click();
    Abrir();
    EXPECT_EQ(Seleccionada(), u("10"));
    EXPECT_EQ(w->TxtCampo[2]->text(), u("CENTRO"));
}

// Cancelling: No keeps every typed value; Yes shows the stored row again.
TEST_F(VentanaCatalogos, CancelarPreguntaYConserva)
{
    Abrir();
    Elegir(u("2"));
    w->BtnBiblioModificar->click();
    w->TxtCampo[4]->setText(u("Directora"));
    dialogosPrueba().respuestas.enqueue(pruebas::Respuesta::No);
    w->BtnBiblioCancelar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("La información aún no es guardada\r\n") + QString(10, QLatin1Char(' ')) + u("¿ Desea cancelar ?"));
    EXPECT_TRUE(EnEdicion());
    EXPECT_EQ(w->TxtCampo[4]->text(), u("Directora"));
    EXPECT_TRUE(w->LstBibliotecas->isEnabled());
    dialogosPrueba().respuestas.enqueue(pruebas::Respuesta::Si);
    w->BtnBiblioCancelar->click();
    EXPECT_FALSE(EnEdicion());
    EXPECT_TRUE(w->TxtCampo[4]->text().isEmpty());

    // Nuevo after an abandoned change adds a row and leaves the selected one alone.
    w->BtnBiblioModificar->click();
    w->TxtCampo[1]->clear();
    w->BtnBiblioCancelar->click();
    EXPECT_TRUE(maintenance::sesionMaintenance().ModificandoCatalogo);
    w->BtnBiblioNuevo->click();
    w->TxtCampo[1]->setText(u("20"));
    w->TxtCampo[2]->setText(u("Sur"));
    w->BtnBiblioGrabar->click();
    EXPECT_EQ(Texto(u("SELECT nombre FROM catalogos.bibliotecas WHERE idbiblioteca = 20")), u("Sur"));
    EXPECT_EQ(Texto(u("SELECT nombre FROM catalogos.bibliotecas WHERE idbiblioteca = 2")), u("Biblioteca Centro"));
    EXPECT_EQ(w->LstBibliotecas->topLevelItemCount(), 5);
}

}  // namespace
