// The report viewer over a real query's result: the load's refusals, paging and its
// controls, the empty result, the filter's states and errors, row colours, and the grid's
// context menu (copying, sorting, grouping).
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/titulos_prueba.h"
#include "support/ventana_modal.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/columnas_valores.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "core/xml.h"
#include "reports/grid_pagina.h"
#include "reports/sesion_reports.h"
#include "reports/visor_reporte.h"
#include "reports/ui/menu_grid_reporte.h"
#include "reports/ui/rep_filtrado.h"
#include "reports/ui/rep_visualizacion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QElapsedTimer>

using namespace q9;
using namespace q9::reports;
using q9::pruebas::dialogosPrueba;
using Visor = q9::reports::ui::RepVisualizacion;

namespace {

const QString Titulo = QStringLiteral("[Visualizador de reportes]");

// What the definition readers would take from a definition, given to the viewer's slots.
struct Definicion {
    bool esquemaValido = true;
    bool camposLeidos = true;
    QStringList alias, tipos;
    int paginado = -1;
    QStringList paginas;
    int colores = -1;
    qint64 impar = -1, par = -1;
    bool filtros = true;
    QString ordenable = QStringLiteral("true"), agrupable = QStringLiteral("true");
    QString descripcion = QStringLiteral("Todos los ejemplares");
};

class Visualizacion : public pruebas::BaseDatosPrueba {
protected:
    Definicion def;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        ReiniciarSesionReports();
        core::ReiniciarConfiguracion();
        dialogosPrueba().Limpiar();
        sesionReports().RepReporteActual = QStringLiteral("<Reporte/>");
        LectoresReporte &l = lectoresReporte();
        l.ValidarEsquemaReporte = [this](const core::DocumentoXML &) { return def.esquemaValido; };
        l.LeerInfoReporte = [this](const core::DocumentoXML &, const QString &n) {
            if (n == QLatin1String("titulo"))
                return QStringLiteral("Ejemplares");
            if (n == QLatin1String("descripcion"))
                return def.descripcion;
            if (n == QLatin1String("ordenable"))
                return def.ordenable;
            return n == QLatin1String("agrupable") ? def.agrupable : QString();
        };
        l.LeerCamposReporte = [this](const core::DocumentoXML &, bool) {
            sesionReports().RepAliasCampos = def.alias;
            sesionReports().RepTiposCampos = def.tipos;
            sesionReports().RepAnchosCampos = QVector<qint32>(def.alias.size(), 1500);
            return def.camposLeidos;
        };
        l.LeerCamposBoolean = [](const core::DocumentoXML &) { return false; };
        l.LeerCamposStatus = [](const core::DocumentoXML &) { return false; };
        l.LeerPaginado = [this](const core::DocumentoXML &) {
            sesionReports().RepPaginas = def.paginas;
            return def.paginado;
        };
        l.LeerColores = [this](const core::DocumentoXML &, qint64 &impar, qint64 &par) {
            if (def.impar >= 0)
                impar = def.impar;
            if (def.par >= 0)
                par = def.par;
            return def.colores;
        };
        l.LeerFiltros = [this](const core::DocumentoXML &) {
            sesionReports().RepAliasFiltros = def.alias;
            sesionReports().RepTiposFiltros = def.tipos;
            return def.filtros;
        };
    }
    void TearDown() override
    {
        lectoresReporte() = LectoresDeDefinicion();
        ui::ElegirComandoMenuGrid() = nullptr;
        ReiniciarSesionReports();
        BaseDatosPrueba::TearDown();
    }

    // The query's result as the explorer leaves it for the viewer.
    void Resultado(const QString &sql, const QStringList &tipos = {})
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
        ASSERT_TRUE(rs.valido()) << qPrintable(error);
        sesionReports().RsReporte = RecordsetReporte(rs);
        def.alias.clear();
        for (int i = 0; i < rs.FieldCount(); ++i)
            def.alias << rs.NombreCampo(i);
        def.tipos = tipos.isEmpty() ? QStringList(def.alias.size(), QStringLiteral("string")) : tipos;
    }

    // A definition whose one page size is 100.
    void PaginasDeCien()
    {
        def.paginado = 0;
        def.paginas = {QStringLiteral("100")};
    }

    template <class T>
    static T *Control(Visor &v, const char *nombre)
    {
        T *w = v.findChild<T *>(QLatin1String(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static QString Texto(Visor &v, const char *nombre) { return Control<QLabel>(v, nombre)->text(); }
    static QTableView *Grid(Visor &v) { return Control<QTableView>(v, "MSHFlexGrid1"); }
    static ModeloGrid *Modelo(Visor &v) { return qobject_cast<ModeloGrid *>(Grid(v)->model()); }
    static QWidget *Boton(Visor &v, int i)
    {
        return v.findChild<QWidget *>(QStringLiteral("cmdNavegacionPaginado_%1").arg(i));
    }
    // The window resized, and its layout run (by its timer) before this returns.
    static void Acomodar(Visor &v, int anchoTw, int altoTw)
    {
        auto *temporizador = Control<QTimer>(v, "tmrResize");
        v.resize(core::tw(anchoTw), core::tw(altoTw));
        QElapsedTimer tope;
        tope.start();
        while (temporizador->isActive() && tope.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(temporizador->isActive()) << "the layout never ran";
    }
    static void Pulsar(Visor &v, const QString &nombre) { v.findChild<QAbstractButton *>(nombre)->click(); }
    // Enabled state of first, previous, next and last.
    static QString Botones(Visor &v)
    {
        QString r;
        for (int i = 0; i < 4; ++i)
            r += Boton(v, i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    }
    static void Tecla(QWidget *w, int tecla, const QString &texto)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
    static void Escribir(QLineEdit *caja, const QString &texto)
    {
        caja->clear();
        for (const QChar c : texto)
            Tecla(caja, c.unicode(), QString(c));
    }
};

TEST_F(Visualizacion, CienPorPaginaDeDoscientosCincuenta)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\", 'x' || n AS \"Clave\" FROM generate_series(1, 250) n"));
    def.paginado = 1;
    def.paginas = {QStringLiteral("50"), QStringLiteral("100")};
    Visor v;
    ASSERT_TRUE(v.Cargada());
    EXPECT_EQ(v.windowTitle(), "Visualizador de reportes");
    EXPECT_EQ(Texto(v, "lblEncabezado"), "Reporte: Ejemplares");
    EXPECT_EQ(Texto(v, "lblDescripcion"), "Todos los ejemplares");
    EXPECT_EQ(Texto(v, "lblTotalRegistros"), "250");
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 3");
    EXPECT_EQ(sesionReports().RepRegistrosPorPagina, 100);
    EXPECT_EQ(Modelo(v)->rowCount(), 100);
    EXPECT_EQ(Botones(v), "0011");

    Pulsar(v, QStringLiteral("cmdNavegacionPaginado_3"));
    EXPECT_EQ(Modelo(v)->rowCount(), 50);
    EXPECT_EQ(Modelo(v)->Texto(0, 0), "201");
    auto *caja = Control<QLineEdit>(v, "txtPaginaActual");
    EXPECT_EQ(caja->text(), "3");
    EXPECT_EQ(Botones(v), "1100");
    Pulsar(v, QStringLiteral("cmdNavegacionPaginado_1"));
    EXPECT_EQ(Modelo(v)->Texto(0, 0), "101");
    EXPECT_EQ(caja->text(), "2");
    EXPECT_EQ(Botones(v), "1111");

    // The page box: digits only; a page out of range puts the current one back.
    Escribir(caja, QStringLiteral("7"));
    Tecla(caja, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(caja->text(), "2");
    Escribir(caja, QStringLiteral("3a"));
    EXPECT_EQ(caja->text(), "3");
    Tecla(caja, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Modelo(v)->Texto(0, 0), "201");
    Escribir(caja, QStringLiteral("0"));
    QFocusEvent sale(QEvent::FocusOut);
    QApplication::sendEvent(caja, &sale);
    EXPECT_EQ(caja->text(), "3");

    // A smaller page size starts again at page 1.
    auto *lista = Control<QComboBox>(v, "cmbPaginado");
    lista->setCurrentIndex(0);
    emit lista->activated(0);
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 5");
    EXPECT_EQ(caja->text(), "1");
    EXPECT_EQ(Modelo(v)->rowCount(), 50);
}

TEST_F(Visualizacion, PaginasDeLaDefinicionConEntradaVacia)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 130) n"));
    def.paginado = 2;
    def.paginas = {QStringLiteral("20"), QString(), QStringLiteral("50")};
    Visor v;
    auto *lista = Control<QComboBox>(v, "cmbPaginado");
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->itemText(1), "");
    EXPECT_EQ(lista->currentText(), "50");
    EXPECT_EQ(Modelo(v)->rowCount(), 50);
    lista->setCurrentIndex(1);
    emit lista->activated(1);
    EXPECT_EQ(sesionReports().RepRegistrosPorPagina, 100);
    EXPECT_EQ(Modelo(v)->rowCount(), 100);
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 2");
}

TEST_F(Visualizacion, SinPaginadoYUnaSolaPagina)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 100) n"));
    Visor v;
    EXPECT_TRUE(Control<QComboBox>(v, "cmbPaginado")->isHidden());
    EXPECT_EQ(Texto(v, "lblNumRegistros"), "100");
    EXPECT_EQ(Modelo(v)->rowCount(), 100);
    EXPECT_EQ(Control<QLineEdit>(v, "txtPaginaActual")->text(), "1");
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 1");
    EXPECT_EQ(Botones(v), "0000");
}

TEST_F(Visualizacion, ResultadoVacio)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 0) n"));
    Visor v;
    ASSERT_TRUE(v.Cargada());
    EXPECT_TRUE(Grid(v)->isHidden());
    EXPECT_FALSE(Control<QWidget>(v, "sqrNoResultados")->isHidden());
    EXPECT_EQ(Texto(v, "lblNoResultados"), "LA CONSULTA NO ARROJÓ RESULTADOS");
    EXPECT_EQ(Control<QLineEdit>(v, "txtPaginaActual")->text(), "0");
    EXPECT_FALSE(Control<QLineEdit>(v, "txtPaginaActual")->isEnabled());
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 0");
    EXPECT_EQ(Texto(v, "lblTotalRegistros"), "0");
    EXPECT_FALSE(Control<QWidget>(v, "cmdFiltrado")->isEnabled());
    EXPECT_FALSE(Control<QWidget>(v, "cmdExportar")->isEnabled());
    EXPECT_EQ(Botones(v), "0000");
}

// The load's refusals: the window is not shown and the opener's exec returns at once.
TEST_F(Visualizacion, CargasRechazadas)
{
    const struct {
        const char *caso;
        std::function<void(Definicion &)> preparar;
        const char *mensaje;
        core::Icono icono;
    } casos[] = {
        {"esquema", [](Definicion &d) { d.esquemaValido = false; }, "El documento XML no es válido",
         core::Icono::Critico},
        {"campos", [](Definicion &d) { d.camposLeidos = false; },
         "Ocurrio un error al obtener la información de campos del archivo XML.", core::Icono::Exclamacion},
        {"mayusculas", [](Definicion &d) { d.alias[1] = QStringLiteral("clave"); },
         "No hay correspondencia entre el número o nombre de los campos en la sentencia SQL\r\n"
         "y los especificados en el nodo 'Campos' del archivo XML.",
         core::Icono::Exclamacion},
        {"faltaAlias", [](Definicion &d) { d.alias.removeLast(); },
         "No hay correspondencia entre el número o nombre de los campos en la sentencia SQL\r\n"
         "y los especificados en el nodo 'Campos' del archivo XML.",
         core::Icono::Exclamacion},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        def = Definicion();
        Resultado(QStringLiteral("SELECT 1 AS \"Numero\", 'a' AS \"Clave\""));
        c.preparar(def);
        dialogosPrueba().Limpiar();
        Visor v;
        EXPECT_FALSE(v.Cargada());
        EXPECT_EQ(v.exec(), QDialog::Rejected);
        EXPECT_FALSE(v.isVisible());
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, Titulo);
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, c.icono);
    }
    // Through the parameter window the names are not compared.
    def = Definicion();
    Resultado(QStringLiteral("SELECT 1 AS \"Numero\", 'a' AS \"Clave\""));
    def.alias[1] = QStringLiteral("clave");
    sesionReports().RepRequierePantallaPrevia = true;
    Visor v;
    EXPECT_TRUE(v.Cargada());
}

TEST_F(Visualizacion, FiltroActivoVacioYError)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\", 'x' || n AS \"Clave\" FROM generate_series(1, 250) n"));
    PaginasDeCien();
    Visor v;
    v.aplicarFiltro(true, QStringLiteral("[Numero] <= 120"));
    EXPECT_EQ(Texto(v, "lblFiltro"), "Activo");
    EXPECT_TRUE(Control<QLabel>(v, "lblRegConFiltro")->isEnabled());
    EXPECT_EQ(Texto(v, "lblRegConFiltro"), "120");
    EXPECT_EQ(Texto(v, "lblTotalRegistros"), "250");
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 2");

    v.aplicarFiltro(true, QStringLiteral("[Numero] > 1000"));
    EXPECT_TRUE(Grid(v)->isHidden());
    EXPECT_EQ(Texto(v, "lblRegConFiltro"), "0");
    EXPECT_TRUE(Control<QWidget>(v, "cmdFiltrado")->isEnabled());

    v.aplicarFiltro(true, QString());
    EXPECT_FALSE(Grid(v)->isHidden());
    EXPECT_EQ(Texto(v, "lblFiltro"), "Inactivo");
    EXPECT_FALSE(Control<QLabel>(v, "lblFiltro")->isEnabled());
    EXPECT_TRUE(Control<QLabel>(v, "lblFiltroEstatico")->isEnabled());
    EXPECT_EQ(Texto(v, "lblRegConFiltro"), "250");
    EXPECT_EQ(Modelo(v)->rowCount(), 100);
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 3");

    dialogosPrueba().Limpiar();
    v.aplicarFiltro(true, QStringLiteral("[Autor] LIKE '%a%'"));
    v.aplicarFiltro(true, QStringLiteral("[Clave] LIKE 'O'Brien'"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              "Verifique que el campo seleccionado se encuentre disponible en el reporte");
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, "Error al aplicar filtrado");
    EXPECT_TRUE(dialogosPrueba().cajas[1].texto.startsWith("Ocurrio un error inesperado [3001]"));
    EXPECT_EQ(Modelo(v)->rowCount(), 100);
}

// Colour values: red + 256 × green + 65536 × blue.
constexpr qint64 Rojo = 255, Azul = 255 * 65536;

TEST_F(Visualizacion, AgruparPorLaPrimeraColumna)
{
    Resultado(QStringLiteral("SELECT g AS \"Grupo\", n AS \"Numero\", 'x' AS \"Otro\" FROM "
                             "(VALUES ('B', 1), ('A', 2), ('C', 3), ('B', 4), ('A', 5), ('B', 6)) t(g, n)"));
    def.colores = 1;
    def.impar = Rojo;
    def.par = Azul;
    Visor v;
    ModeloGrid *m = Modelo(v);
    EXPECT_EQ(m->Color(0, 1), Rojo);
    EXPECT_EQ(m->Color(1, 1), Azul);

    v.EjecutarComandoMenu(8 + 3);  // the group entry: the first column
    EXPECT_TRUE(sesionReports().RepVistaAgrupada);
    QStringList grupos;
    for (int f = 0; f < m->rowCount(); ++f)
        grupos << m->Texto(f, 0);
    EXPECT_EQ(grupos.join(""), "AABBBC");
    QTableView *g = Grid(v);
    EXPECT_EQ(g->rowSpan(0, 0), 2);
    EXPECT_EQ(g->rowSpan(2, 0), 3);
    EXPECT_EQ(g->rowSpan(5, 0), 1);
    const QList<qint64> columna0 = {m->Color(0, 0), m->Color(1, 0), m->Color(2, 0),
                                    m->Color(4, 0), m->Color(5, 0)};
    EXPECT_EQ(columna0, (QList<qint64>{Rojo, Rojo, Azul, Azul, Rojo}));
    EXPECT_EQ(m->Color(2, 1), Rojo);  // other columns keep their row colours
    EXPECT_EQ(m->Color(3, 2), Azul);

    auto menu = v.ConstruirMenuGrid();
    QMenu *agrupar = menu->actions().last()->menu();
    EXPECT_TRUE(agrupar->actions().first()->isChecked());
    EXPECT_TRUE(agrupar->actions().last()->isEnabled());

    v.EjecutarComandoMenu(ui::RepVisualizacion::Desagrupar);
    EXPECT_FALSE(sesionReports().RepVistaAgrupada);
    EXPECT_EQ(g->rowSpan(0, 0), 1);
    EXPECT_EQ(m->Texto(1, 0), "A");  // still sorted
    EXPECT_EQ(m->Color(1, 0), Azul);
    menu = v.ConstruirMenuGrid();
    agrupar = menu->actions().last()->menu();
    EXPECT_FALSE(agrupar->actions().first()->isChecked());
    EXPECT_FALSE(agrupar->actions().last()->isEnabled());
}

TEST_F(Visualizacion, ColoresDeLaDefinicion)
{
    const struct {
        const char *caso;
        int colores;
        qint64 impar, par;
        qint64 filaImpar, filaPar;  // colours of grid rows 1 and 2
    } casos[] = {
        {"sinColores", -1, -1, -1, -1, -1},
        {"soloPar", 0, -1, Azul, ColorBlanco, Azul},
        {"negroEsBlanco", 1, 0, Azul, ColorBlanco, Azul},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 4) n"));
        def.colores = c.colores;
        def.impar = c.impar;
        def.par = c.par;
        Visor v;
        EXPECT_EQ(Modelo(v)->Color(0, 0), c.filaImpar);
        EXPECT_EQ(Modelo(v)->Color(1, 0), c.filaPar);
        // Grouping without colours merges and paints nothing.
        v.EjecutarComandoMenu(8 + 1);
        EXPECT_EQ(Modelo(v)->Color(0, 0), c.filaImpar);
    }
}

TEST_F(Visualizacion, CopiarDeLaPaginaMostrada)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\", 'x' || n AS \"Clave\", n * 2 AS \"Doble\" "
                             "FROM generate_series(1, 150) n"));
    PaginasDeCien();
    Visor v;
    QClipboard *c = QGuiApplication::clipboard();
    v.EjecutarComandoMenu(ui::RepVisualizacion::CopiarTodo);
    const QStringList lineas = c->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.size(), 100);
    EXPECT_EQ(lineas.first(), "1\tx1\t2");
    for (const QString &l : lineas)
        EXPECT_EQ(l.count(QLatin1Char('\t')), 2);
    EXPECT_FALSE(c->text().endsWith(QStringLiteral("\n")));

    Grid(v)->setCurrentIndex(Modelo(v)->index(4, 1));
    v.EjecutarComandoMenu(ui::RepVisualizacion::CopiarCelda);
    EXPECT_EQ(c->text(), "x5");
    v.EjecutarComandoMenu(ui::RepVisualizacion::CopiarFila);
    EXPECT_EQ(c->text(), "5\tx5\t10");
    v.EjecutarComandoMenu(ui::RepVisualizacion::CopiarColumna);
    EXPECT_TRUE(c->text().startsWith("x1\r\nx2\r\n"));
    EXPECT_EQ(c->text().split(QStringLiteral("\r\n")).size(), 100);
}

TEST_F(Visualizacion, OrdenarDesdeElMenu)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\", chr(64 + (n % 26) + 1) AS \"Letra\" "
                             "FROM generate_series(1, 250) n"));
    PaginasDeCien();
    Visor v;
    Pulsar(v, QStringLiteral("cmdNavegacionPaginado_3"));
    auto menu = v.ConstruirMenuGrid();
    QMenu *ordenar = menu->actions().at(5)->menu();
    ASSERT_NE(ordenar, nullptr);
    EXPECT_EQ(menu->actions().at(0)->text(), "Copiar celda");
    EXPECT_EQ(ordenar->actions().at(0)->text(), "Numero");
    EXPECT_EQ(ordenar->actions().at(1)->text(), "Letra");

    // A direction before any column only records it.
    v.EjecutarComandoMenu(ui::RepVisualizacion::Descendente);
    EXPECT_EQ(sesionReports().RsReporte.Sort(), "");
    menu = v.ConstruirMenuGrid();
    ordenar = menu->actions().at(5)->menu();
    EXPECT_TRUE(ordenar->actions().last()->isChecked());

    v.EjecutarComandoMenu(8 + 0);
    EXPECT_EQ(sesionReports().RsReporte.Sort(), "[Numero] DESC");
    EXPECT_EQ(Modelo(v)->Texto(0, 0), "250");
    EXPECT_EQ(Control<QLineEdit>(v, "txtPaginaActual")->text(), "1");
    EXPECT_EQ(Texto(v, "lblTotalPaginas"), "/ 3");
    v.EjecutarComandoMenu(ui::RepVisualizacion::Ascendente);
    EXPECT_EQ(Modelo(v)->Texto(0, 0), "1");
    menu = v.ConstruirMenuGrid();
    EXPECT_TRUE(menu->actions().at(5)->menu()->actions().at(0)->isChecked());

    // The sort stays across a filter.
    v.EjecutarComandoMenu(8 + 1);
    v.aplicarFiltro(true, QStringLiteral("[Numero] > 200"));
    EXPECT_EQ(Modelo(v)->Texto(0, 1), "A");
    EXPECT_EQ(Modelo(v)->Texto(49, 1), "Z");
}

TEST_F(Visualizacion, MenuSoloConElBotonDerechoYSubmenusSegunLaDefinicion)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    def.ordenable = QStringLiteral("false");
    def.agrupable = QStringLiteral("TRUE");
    Visor v;
    int abiertos = 0;
    bool ordenar = true, agrupar = true;
    ui::ElegirComandoMenuGrid() = [&](QMenu &m, const QPoint &) {
        ++abiertos;
        ordenar = m.actions().at(5)->isEnabled();
        agrupar = m.actions().at(6)->isEnabled();
        return 0;
    };
    QWidget *vista = Grid(v)->viewport();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), vista->mapToGlobal(QPointF(5, 5)), b, b,
                      Qt::NoModifier);
        QApplication::sendEvent(vista, &e);
    }
    EXPECT_EQ(abiertos, 1);
    EXPECT_FALSE(ordenar);
    EXPECT_FALSE(agrupar);
    EXPECT_EQ(sesionReports().RsReporte.Sort(), "");
}

}  // namespace

namespace {

// The layout follows the window once the resize timer ticks. The window goes no smaller than
// its least size, 9000 × 7410 twips, and is laid out there too.
TEST_F(Visualizacion, AcomodoDesdeElTamanoMinimo)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    Visor v;
    v.show();
    auto *panel = Control<QWidget>(v, "fraPanelCentral");
    EXPECT_EQ(v.minimumSize(), QSize(core::tw(9000), core::tw(7410)));
    const struct {
        int anchoPedido, altoPedido, ancho, alto;
    } casos[] = {
        {15000, 11000, 15000, 11000}, {8900, 10000, 9000, 10000}, {14280, 6450, 14280, 7410}, {6000, 4000, 9000, 7410}};
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.anchoPedido).arg(c.altoPedido).toStdString());
        Acomodar(v, c.anchoPedido, c.altoPedido);
        EXPECT_EQ(v.size(), QSize(core::tw(c.ancho), core::tw(c.alto)));
        EXPECT_EQ(panel->size(), QSize(core::tw(c.ancho - 945), core::tw(c.alto - 1680)));
        EXPECT_EQ(Grid(v)->size(), QSize(core::tw(c.ancho - 945 - 3960), core::tw(c.alto - 1680 - 480)));
    }
    v.close();
}

// The visible controls beside `w` that it overlaps.
QString Encima(QWidget *w)
{
    QStringList otros;
    for (QWidget *o : w->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (o != w && o->isVisibleTo(w->parentWidget()) && o->geometry().intersects(w->geometry()))
            otros << o->objectName();
    }
    return otros.join(QLatin1Char(' '));
}

// The three side panels whole inside the central panel, in order, clear of the grid, each
// with its controls whole, at their heights (the description box down to one line of its
// font) and clear of one another; "Filtrar", "Exportar" and "Regresar" whole inside the
// window and over no other control. `alturas` takes each control's design height at the
// first call `deDiseno`, at the design size or above, where the panels are at their design
// places too.
void RevisarColumna(Visor &v, QHash<QWidget *, int> &alturas, bool deDiseno)
{
    auto *panel = v.findChild<QWidget *>(QStringLiteral("fraPanelCentral"));
    auto *grid = v.findChild<QWidget *>(QStringLiteral("MSHFlexGrid1"));
    const QList<QWidget *> columna = {v.findChild<QWidget *>(QStringLiteral("fraInformacion")),
                                      v.findChild<QWidget *>(QStringLiteral("fraNavegacion")),
                                      v.findChild<QWidget *>(QStringLiteral("fraFiltrado"))};
    const QRect dentro(QPoint(0, 0), panel->size());
    for (int i = 0; i < columna.size(); ++i) {
        QWidget *f = columna[i];
        SCOPED_TRACE(f->objectName().toStdString());
        EXPECT_TRUE(dentro.contains(f->geometry()));
        EXPECT_FALSE(f->geometry().intersects(grid->geometry()));
        if (i > 0) {
            EXPECT_LT(columna[i - 1]->geometry().bottom(), f->y());
        }
        for (QWidget *c : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (c->isVisibleTo(f)) {
                EXPECT_TRUE(QRect(QPoint(0, 0), f->size()).contains(c->geometry())) << qPrintable(c->objectName());
                EXPECT_EQ(Encima(c), "") << qPrintable(c->objectName());
            }
            if (deDiseno && !alturas.contains(c))
                alturas[c] = c->height();
            if (c->objectName() == QLatin1String("lblDescripcion")) {
                EXPECT_GE(c->height(), QFontMetrics(c->font()).height());
            } else if (alturas.contains(c)) {
                EXPECT_EQ(c->height(), alturas[c]) << qPrintable(c->objectName());
            }
        }
    }
    if (deDiseno) {
        EXPECT_EQ(columna[0]->geometry().top(), core::tw(240));
        EXPECT_EQ(columna[1]->geometry().top(), core::tw(3960));
        EXPECT_EQ(columna[2]->geometry().top(), core::tw(6600));
        EXPECT_EQ(columna[2]->height(), core::tw(1320));
    }
    for (const char *nombre : {"cmdFiltrado", "cmdExportar", "cmdRegresar"}) {
        auto *b = v.findChild<QWidget *>(QLatin1String(nombre));
        EXPECT_TRUE(b->isVisible()) << nombre;
        EXPECT_TRUE(v.rect().contains(QRect(b->mapTo(&v, QPoint(0, 0)), b->size()))) << nombre;
        EXPECT_EQ(Encima(b), "") << nombre;
    }
}

// The side column and "Regresar" at every size the window allows: as it opens on the
// platform's screen and on a 1024 × 600 screen with a taskbar, its least, asked lower than its
// least (952 × 430 px), its design size and larger, and maximised.
TEST_F(Visualizacion, ColumnaLateralEnteraATodoTamano)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    Visor v;
    v.show();
    auto *panel = Control<QWidget>(v, "fraPanelCentral");
    QHash<QWidget *, int> alturas;
    {
        SCOPED_TRACE("como abre");
        Acomodar(v, core::aTwips(v.width()), core::aTwips(v.height()));
        RevisarColumna(v, alturas, v.size() == QSize(core::tw(14280), core::tw(10455)));
    }
    const QSize pantallaChica = Visor::LugarInicial(QRect(0, 0, 1024, 600 - 40)).size();
    const struct {
        int ancho, alto;
        bool deDiseno;
    } tamanos[] = {{14280, 10455, true},
                   {24000, 16000, true},
                   {12000, 9000, false},
                   {9000, 8310, false},
                   {core::aTwips(pantallaChica.width()), core::aTwips(pantallaChica.height()), false},
                   {9000, 7410, false},
                   {14280, 6450, false},
                   {14280, 10455, true}};
    for (const auto &t : tamanos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(t.ancho).arg(t.alto).toStdString());
        Acomodar(v, t.ancho, t.alto);
        RevisarColumna(v, alturas, t.deDiseno);
    }
    // Maximised, the layout runs at once, on whatever screen the platform gives.
    v.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(v.isMaximized());
    SCOPED_TRACE("maximizada");
    RevisarColumna(v, alturas, panel->height() >= core::tw(6600 + 1320 + 240));
    v.close();
}

// The description box at every height from the least (494 px) to the design height (697 px),
// 952 px wide, going down and coming back up, for descriptions of one line, three and many,
// in the platform's font and in 11 points. The box is a whole number of lines of its font,
// as the box lays them out, and as many as its room above the first row of figures holds.
// Its text is drawn whole inside it: the description whole, with no tooltip, or its
// beginning with "…" and the description whole in the tooltip. The text takes the window's
// font, or the largest smaller one the description fits whole in, down to 7 points; the
// captions' rule then leaves the box as it is. The whole column is checked at every height.
TEST_F(Visualizacion, DescripcionEnRenglonesEnterosATodaAltura)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    const QString uno = QStringLiteral("Todos los ejemplares");
    const QString tres = QStringLiteral("Número de ejemplares por biblioteca, tipo de material y colección.");
    const QString muchos = QStringLiteral(
        "Fichas con su fecha y hora de captura, su visibilidad en la consulta al público, su tipo y el valor "
        "estimado de sus ejemplares, ordenadas por biblioteca y tipo de material (cualquiera de los dos se puede "
        "quitar).\nSe puede filtrar por título, número de ficha, fecha de captura, tipo de material, ISBN o "
        "palabras de la ficha, y exportar a una hoja de cálculo, a un documento de texto o a una página web, "
        "con los mismos filtros y el mismo orden que se ven en la pantalla.");
    const QChar puntos = QChar(0x2026);
    // Every height going down, every third one coming back up.
    QList<int> alturas;
    for (int alto = 697; alto >= 494; --alto)
        alturas << alto;
    for (int alto = 497; alto <= 697; alto += 3)
        alturas << alto;
    for (const int tamano : {0, 11}) {
        for (const QString &descripcion : {uno, tres, muchos}) {
            SCOPED_TRACE(QStringLiteral("%1 pt, %2").arg(tamano).arg(descripcion.left(20)).toStdString());
            def.descripcion = descripcion;
            Visor v;
            if (tamano) {
                QFont f = v.font();
                f.setPointSize(tamano);
                v.setFont(f);
            }
            v.show();
            // The layout at once after each resize, not 50 ms later.
            Control<QTimer>(v, "tmrResize")->setInterval(0);
            auto *caja = Control<QLabel>(v, "lblDescripcion");
            auto *cifras = Control<QWidget>(v, "lblTotalRegistrosEstatico");
            const QFont ventana = v.font();
            // The size `texto` takes as the box lays it out in its width, in font `f`; the
            // height it takes in the box's font, and that of n lines.
            const auto medida = [&](const QFont &f, const QString &texto) {
                return QFontMetrics(f)
                    .boundingRect(QRect(0, 0, caja->width(), 100000), int(caja->alignment()) | Qt::TextWordWrap, texto)
                    .size();
            };
            const auto alto = [&](const QString &texto) { return medida(caja->font(), texto).height(); };
            const auto renglones = [&](int n) { return alto(QStringList(n, QStringLiteral("X")).join('\n')); };
            if (tamano == 0 && descripcion == tres) {
                ASSERT_EQ(alto(tres), renglones(3)) << "the case's description spans three lines";
            }
            // What is wrong with the box at the height laid out; empty when nothing is.
            // The box's room: down to the blank above the figures.
            const auto Espacio = [&] { return cifras->y() - core::tw(120) - caja->y(); };
            const auto falla = [&]() -> QString {
                int n = 1;
                while (renglones(n) < caja->height())
                    ++n;
                if (renglones(n) != caja->height())
                    return QStringLiteral("a box of %1 px in lines of %2 px").arg(caja->height()).arg(renglones(1));
                const int espacio = Espacio();
                if (n > 1 && caja->height() > espacio)
                    return QStringLiteral("%1 lines in a room of %2 px").arg(n).arg(espacio);
                if (renglones(n + 1) <= espacio)
                    return QStringLiteral("%1 lines where %2 px hold one more").arg(n).arg(espacio);
                if (caja->geometry().bottom() >= cifras->y())
                    return QStringLiteral("the box reaches the figures");
                if (alto(caja->text()) > caja->height())
                    return QStringLiteral("a text of %1 px in a box of %2 px")
                        .arg(alto(caja->text()))
                        .arg(caja->height());
                if (caja->text() == descripcion)
                    return caja->toolTip().isEmpty() ? QString() : QStringLiteral("a tooltip on a whole text");
                if (!caja->text().endsWith(puntos) || !descripcion.startsWith(caja->text().chopped(1)))
                    return QStringLiteral("the text shown: ") + caja->text();
                if (caja->toolTip() != descripcion)
                    return QStringLiteral("the tooltip: ") + caja->toolTip();
                if (caja->font() != ventana && caja->font().pointSizeF() > core::TamanoMinimoTitulos)
                    return QStringLiteral("cut in %1 pt").arg(caja->font().pointSizeF());
                return {};
            };
            QHash<QWidget *, int> disenos;
            for (const int altura : alturas) {
                SCOPED_TRACE(altura);
                Acomodar(v, 14280, core::aTwips(altura));
                ASSERT_EQ(v.height(), altura);
                const QString antes = falla();
                EXPECT_EQ(antes, "");
                // In a smaller font only where the description fits whole in no larger one.
                if (caja->font() != ventana) {
                    QFont mayor = caja->font();
                    mayor.setPointSizeF(mayor.pointSizeF() + 0.5);
                    const QSize s = medida(mayor, descripcion);
                    EXPECT_TRUE(s.height() > Espacio() || s.width() > caja->width())
                        << caja->font().pointSizeF() << " pt";
                }
                const QFont fuente = caja->font();
                const QString texto = caja->text();
                core::AjustarTitulos(&v);
                EXPECT_EQ(caja->font(), fuente);
                EXPECT_EQ(caja->text(), texto);
                RevisarColumna(v, disenos, altura == 697);
                if (!antes.isEmpty() || HasFailure())
                    break;
            }
            // At the design size the short descriptions are whole in the window's font, in as
            // many lines as 88 px hold; the long one is cut. At the least size, one line.
            Acomodar(v, 14280, core::aTwips(697));
            if (descripcion != muchos) {
                EXPECT_EQ(caja->text(), descripcion);
                EXPECT_EQ(caja->font(), ventana);
                EXPECT_EQ(caja->height(), renglones(88 / renglones(1)));
            } else {
                EXPECT_EQ(caja->toolTip(), descripcion);
            }
            Acomodar(v, 14280, core::aTwips(494));
            EXPECT_EQ(caja->height(), renglones(1));
            EXPECT_EQ(caja->text() == descripcion, descripcion == uno);
            v.close();
        }
    }
}

// The description's tooltip shows the description as written, as the box does, however Qt
// would take it: one whose first line looks like HTML ("<b>", "&lt;") reads with its tags and
// entities, its blanks, tab and line breaks, in no bold, italic or link; one Qt reads as plain
// text is the tooltip itself, as before. A description that fits whole has no tooltip, tags
// or not. The tooltip is shown as the box's help event shows it, and read as its label
// lays it out.
TEST_F(Visualizacion, AyudaDeLaDescripcionComoEstaEscrita)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    const QString resto = QStringLiteral(
        " por biblioteca y tipo de material, con la fecha de cada préstamo y de cada devolución, ordenados por "
        "biblioteca y por fecha.");
    const struct {
        const char *caso;
        QString descripcion;
        bool pareceHtml, cabe;
    } casos[] = {
        {"negritas", QStringLiteral("Ejemplares <b>prestados</b> & devueltos") + resto, true, false},
        {"entidad, blancos y renglones",
         QStringLiteral("Fichas &lt;sin autor&gt;") + resto
             + QStringLiteral("\n  Segundo renglón:\tcon  dos blancos <i>y</i> más.\n\nÚltimo.\n"),
         true, false},
        {"etiqueta en el segundo renglón",
         QStringLiteral("Ejemplares prestados") + resto + QStringLiteral("\n<b>No</b> incluye los devueltos."), false,
         false},
        {"comparaciones", QStringLiteral("Préstamos de 3 < días > 1 & multas") + resto, false, false},
        {"ordinaria", QStringLiteral("Ejemplares prestados") + resto, false, false},
        {"negritas que caben", QStringLiteral("<b>Todos</b> los ejemplares"), true, true},
        {"ordinaria que cabe", QStringLiteral("Todos los ejemplares"), false, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(Qt::mightBeRichText(c.descripcion), c.pareceHtml);
        def.descripcion = c.descripcion;
        Visor v;
        v.show();
        Control<QTimer>(v, "tmrResize")->setInterval(0);
        // The least height: one line.
        Acomodar(v, 14280, core::aTwips(494));
        auto *caja = Control<QLabel>(v, "lblDescripcion");
        EXPECT_EQ(caja->textFormat(), Qt::PlainText);
        if (c.cabe) {
            EXPECT_EQ(caja->text(), c.descripcion);
            EXPECT_EQ(caja->toolTip(), QString());
            continue;
        }
        ASSERT_TRUE(caja->text().endsWith(QChar(0x2026))) << qPrintable(caja->text());
        EXPECT_TRUE(c.descripcion.startsWith(caja->text().chopped(1))) << qPrintable(caja->text());
        if (!c.pareceHtml) {
            EXPECT_EQ(caja->toolTip(), c.descripcion);
        }
        const QPoint centro = caja->rect().center();
        QHelpEvent ayuda(QEvent::ToolTip, centro, caja->mapToGlobal(centro));
        QApplication::sendEvent(caja, &ayuda);
        QLabel *globo = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                globo = qobject_cast<QLabel *>(w);
        ASSERT_NE(globo, nullptr);
        EXPECT_EQ(globo->text(), caja->toolTip());
        // The text as the tooltip's label lays it out.
        QTextDocument doc;
        if (globo->textFormat() == Qt::RichText
            || (globo->textFormat() == Qt::AutoText && Qt::mightBeRichText(globo->text())))
            doc.setHtml(globo->text());
        else
            doc.setPlainText(globo->text());
        EXPECT_EQ(doc.toPlainText(), c.descripcion);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            for (auto f = b.begin(); !f.atEnd(); ++f) {
                const QTextCharFormat formato = f.fragment().charFormat();
                EXPECT_TRUE(formato.fontWeight() <= QFont::Normal && !formato.fontItalic() && !formato.fontUnderline()
                            && !formato.isAnchor())
                    << qPrintable(f.fragment().text());
            }
        }
        QToolTip::hideText();
        v.close();
    }
}

// Where the viewer opens in a screen's free area: at its design size (952 × 697 px) and its
// old place, centred, where that fits with a frame (8 × 34 px allowed for it); otherwise
// smaller and inside the area, down to its least size (600 × 494 px), which a screen lower
// still gets from the area's top. On the platform's own screen it opens so.
TEST_F(Visualizacion, AbreDentroDelAreaLibreDeLaPantalla)
{
    const QSize diseno(952, 697);
    const struct {
        const char *pantalla;
        QRect libre, lugar;
    } casos[] = {
        {"1920 x 1080, barra abajo", {0, 0, 1920, 1040}, {QPoint(484, 171), diseno}},
        {"1280 x 1024, segunda pantalla", {1920, 0, 1280, 984}, {QPoint(2084, 143), diseno}},
        {"1366 x 768, barra abajo", {0, 0, 1366, 728}, {207, 0, 952, 694}},
        {"1024 x 600, barra abajo", {0, 0, 1024, 560}, {36, 0, 952, 526}},
        {"1024 x 600, barra arriba", {0, 32, 1024, 568}, {36, 32, 952, 534}},
        {"1024 x 600, barra a la izquierda", {48, 0, 976, 600}, {60, 0, 952, 566}},
        {"800 x 600", {0, 0, 800, 600}, {0, 0, 792, 566}},
        {"640 x 480", {0, 0, 640, 480}, {0, 0, 632, 494}},
    };
    const auto texto = [](const QRect &r) {
        return QStringLiteral("%1, %2: %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pantalla);
        EXPECT_EQ(texto(Visor::LugarInicial(c.libre)), texto(c.lugar));
    }

    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    Visor v;
    const QRect lugar = Visor::LugarInicial(libre);
    EXPECT_EQ(v.size(), lugar.size());
    EXPECT_EQ(v.pos(), lugar.topLeft());
    v.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(libre.contains(v.frameGeometry()));
    v.close();
}

// In 9- to 14-point fonts, the viewer as it opens on a 1920 × 1080 screen and on a
// 1024 × 600 one: each side panel's caption ("Información del reporte", "Navegación",
// "Acciones") is whole in the header strip it is drawn in, across and in height, in the
// window's font where it fits and otherwise in the largest smaller one; in 9 points in the
// window's font. Every caption on the side panels is whole across and in height. A window in
// 14 points given 9 points again has every caption as a window opened in 9 points has it.
TEST_F(Visualizacion, TitulosDeLosPanelesEnteros)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\" FROM generate_series(1, 3) n"));
    const auto captions = [](core::MyFrame *panel) {
        QList<QWidget *> l;
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *boton = qobject_cast<QAbstractButton *>(c);
            if (c->isVisibleTo(panel) && c->objectName() != QLatin1String("lblDescripcion")
                && (qobject_cast<QLabel *>(c) || (boton && !boton->text().isEmpty())))
                l << c;
        }
        return l;
    };
    for (const QRect &libre : {QRect(0, 0, 1920, 1040), QRect(0, 0, 1024, 560)}) {
        // Each caption's font in a window opened in 9 points.
        QHash<QString, double> enNueve;
        for (int puntos = 9; puntos <= 14; ++puntos) {
            SCOPED_TRACE(QStringLiteral("%1-pt font on %2 x %3").arg(puntos).arg(libre.width()).arg(libre.height() + 40)
                             .toStdString());
            Visor v;
            QFont f = v.font();
            f.setPointSize(puntos);
            v.setFont(f);
            v.show();
            const QSize lugar = Visor::LugarInicial(libre).size();
            Acomodar(v, core::aTwips(lugar.width()), core::aTwips(lugar.height()));
            pruebas::Asentar(v);
            const auto comprobar = [&](int letra) {
                for (const char *nombre : {"fraInformacion", "fraNavegacion", "fraFiltrado"}) {
                    SCOPED_TRACE(nombre);
                    auto *panel = Control<core::MyFrame>(v, nombre);
                    // The header strip inside the border, 4 px in on either side.
                    const QRectF area = QRectF(panel->rect()).adjusted(0.5 + 4, 0.5, -0.5 - 4, 0);
                    const QFontMetricsF fm(panel->Fuente());
                    EXPECT_LE(fm.horizontalAdvance(panel->Caption), area.width()) << panel->Fuente().pointSizeF();
                    EXPECT_LE(fm.height(), panel->HeaderHeight - 0.5);
                    QFont mayor = panel->Fuente();
                    mayor.setPointSizeF(mayor.pointSizeF() + 0.5);
                    if (panel->Fuente().pointSizeF() < letra) {
                        EXPECT_GT(QFontMetricsF(mayor).horizontalAdvance(panel->Caption), area.width());
                    } else {
                        EXPECT_EQ(panel->Fuente().pointSizeF(), letra);
                    }
                    if (letra == 9) {
                        EXPECT_EQ(panel->Fuente(), panel->font());
                    }
                    for (QWidget *c : captions(panel)) {
                        EXPECT_LE(core::AnchoFaltante(c), 0) << qPrintable(c->objectName());
                        EXPECT_GE(pruebas::AltoDelTexto(c), c->fontMetrics().height()) << qPrintable(c->objectName());
                        if (letra == 9 && puntos == 9) {
                            enNueve[c->objectName()] = c->font().pointSizeF();
                        } else if (letra == 9) {
                            EXPECT_EQ(c->font().pointSizeF(), enNueve.value(c->objectName()))
                                << qPrintable(c->objectName());
                        }
                    }
                }
                auto *regresar = Control<QWidget>(v, "cmdRegresar");
                EXPECT_GE(pruebas::AltoDelTexto(regresar), regresar->fontMetrics().height());
                EXPECT_TRUE(core::TitulosCortados(&v).isEmpty()) << qPrintable(core::TitulosCortados(&v).join('\n'));
            };
            comprobar(puntos);
            if (puntos == 14) {
                SCOPED_TRACE("given 9 points again");
                f.setPointSize(9);
                v.setFont(f);
                pruebas::Asentar(v);
                comprobar(9);
            }
            v.close();
            if (HasFailure())
                return;
        }
    }
}

// "Autoajustar columnas" on the shipped "Fichas capturadas", the grid narrower than the
// definition's widths and wider: the columns fit the grid (no horizontal scroll bar), with
// the numbers, dates, times and the grid's captions whole; the text columns give the room.
TEST_F(Visualizacion, AutoajusteCabeEnElGridConLaHoraEntera)
{
    core::config().HayCarpetaCompartida = true;
    core::config().RutaArchivosCompartidos = QStringLiteral(QUIRVA_RAIZ "/share/");
    lectoresReporte() = LectoresDeDefinicion();
    sesionReports().RepReporteActual =
        QStringLiteral(QUIRVA_RAIZ "/share/plantillas/reportes/reporteador/Análisis/Acervo/FichasCapturadas.xml");
    Resultado(QStringLiteral(
        "SELECT n AS \"Ficha\", 'Tratado de la conservación de los documentos, tomo ' || n AS \"Título\", "
        "timestamp '2026-12-15 10:15' + n * interval '1 day' AS \"Capturada\", "
        "time '10:15' + n * interval '7 minute' AS \"Hora\", n % 2 = 0 AS \"Visible\", "
        "(ARRAY['L','R','A'])[n % 3 + 1] AS \"Tipo de ficha\", n * 150.00 AS \"Valor estimado\", "
        "'Biblioteca Central Universitaria' AS biblioteca, 'Recursos Continuos' AS material "
        "FROM generate_series(1, 60) n"));
    Visor v;
    v.show();
    ASSERT_TRUE(Control<QCheckBox>(v, "chkAutoajustarCols")->isChecked());
    QTableView *g = Grid(v);
    const QStringList enteras = {QStringLiteral("Ficha"), QStringLiteral("Capturada"), QStringLiteral("Hora"),
                                 QStringLiteral("Visible"), QStringLiteral("Valor estimado")};
    for (const int ancho : {15000, 22000}) {
        SCOPED_TRACE(ancho);
        Acomodar(v, ancho, 11000);
        QCoreApplication::processEvents();
        int suma = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            suma += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        EXPECT_LE(suma, g->viewport()->width());
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        for (const QString &columna : enteras) {
            const int c = int(Modelo(v)->Encabezados().indexOf(columna));
            ASSERT_GE(c, 0) << qPrintable(columna);
            EXPECT_GE(g->columnWidth(c), core::AnchoValores(g, c)) << qPrintable(columna);
        }
        EXPECT_TRUE(core::TitulosCortados(g).isEmpty()) << qPrintable(core::TitulosCortados(g).join('\n'));
    }
    v.close();
}

}  // namespace

namespace {

// "Filtrar" opens the filter window over the viewer, and its accept filters the viewer's pages.
TEST_F(Visualizacion, FiltrarDesdeLaVentanaDeFiltro)
{
    Resultado(QStringLiteral("SELECT n AS \"Numero\", 'x' || n AS \"Clave\" FROM generate_series(1, 250) n"));
    PaginasDeCien();
    Visor v;
    const bool abierta = pruebas::ConVentanaModal<ui::RepFiltrado>(
        [&] { Pulsar(v, QStringLiteral("cmdFiltrado")); },
        [](ui::RepFiltrado &f) {
            f.findChild<QLineEdit *>(QStringLiteral("txtParamFiltros_1"))->setText(QStringLiteral("x1"));
            f.findChild<QComboBox *>(QStringLiteral("cmbParamFiltros_1"))->setCurrentIndex(1);
            f.findChild<QAbstractButton *>(QStringLiteral("cmdAceptar"))->click();
        });
    EXPECT_TRUE(abierta);
    EXPECT_EQ(sesionReports().RsReporte.Filter(), "[Clave] LIKE '%x1%'");
    EXPECT_EQ(Texto(v, "lblFiltro"), "Activo");
    EXPECT_EQ(Texto(v, "lblRegConFiltro"), "111");  // 1, 10-19, 100-199
    EXPECT_EQ(sesionReports().RepUsoFiltros.value(1), 1);
}

}  // namespace
