// The purge wizard's windows offscreen: step 1's checks and library, step 2's summaries and
// "Mostrar" with its one-station hold, then steps 3 and 4: statistics, marking, search,
// closing, the removal buttons' boxes and the list as the removals read it.
#include "depuracion_prueba.h"

#include "support/dialogos_prueba.h"
#include "support/lista_prueba.h"
#include "support/ventana_modal.h"

#include "core/ui/controles_tema.h"
#include "maintenance/depuracion_listas.h"
#include "maintenance/sesion_maintenance.h"
#include "maintenance/ui/frm_depurar01.h"
#include "maintenance/ui/frm_depurar02.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>

using namespace q9;
using namespace q9::maintenance;
using q9::maintenance::ui::frmDepurar01;
using q9::maintenance::ui::frmDepurar02;
using q9::pruebas::dialogosPrueba;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class VentanasDepuracion : public pruebas::DepuracionBD {
protected:
    void SetUp() override
    {
        DepuracionBD::SetUp();
        if (IsSkipped())
            return;
        Ficha(10, 1000, 7, u("Primer libro"));
        Ficha(11, 1100, 7, u("Segundo libro"));
        Ejemplar(101, 10, 1000, u("A1"), 7);
        Ejemplar(102, 11, 1100, u("A2"), 7);
        Ejemplar(201, 11, 1100, u("B1"), 2);
    }

    // Step 1 with a .TXT list chosen through the file dialog.
    std::unique_ptr<frmDepurar01> PasoTXT(const QByteArray &lista)
    {
        auto w = std::make_unique<frmDepurar01>();
        w->Option2->setChecked(true);
        dialogosPrueba().archivos.enqueue(Archivo(u("lista.txt"), lista));
        w->cmdBrowse->click();
        return w;
    }

    static void ElegirBiblioteca(frmDepurar01 &w, const QString &texto)
    {
        const int i = w.cboBibliotecas->findText(texto);
        ASSERT_GT(i, 0) << qPrintable(texto);
        w.cboBibliotecas->setCurrentIndex(i);
    }

    // The step-3 window on what a .TXT list of library 7 loaded.
    std::unique_ptr<frmDepurar02> Paso3(const QStringList &numeros)
    {
        auto &s = sesionMaintenance();
        s.TipoArchivoDepuracion = 2;
        s.IdBibliotecaDepuracion = 7;
        QString error;
        EXPECT_TRUE(CrearTablaDepuracionAcervo(error));
        EXPECT_TRUE(LlenarTablaDepuracionTXT(numeros, {}, error, 7)) << qPrintable(error);
        long cuenta = 0;
        s.RSdepuracionAcervo = CargaRSdepuracionAcervo(cuenta, error);
        s.IdInventarioDepuracion = s.RSdepuracionAcervo.Campo(u("idinventario")).toLongLong();
        dialogosPrueba().Limpiar();
        return std::make_unique<frmDepurar02>();
    }
};

// Step 1: a library item gives its number; a list without a library asks for one; a check
// that failed keeps "&Siguiente >" disabled, whatever library is chosen.
TEST_F(VentanasDepuracion, Paso1BibliotecaYVerificacion)
{
    auto w = PasoTXT("A1\r\nA2\r\n12'34\r\n");
    EXPECT_EQ(sesionMaintenance().TipoArchivoDepuracion, 2);
    EXPECT_TRUE(w->picBibliotecas->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblEstatusP1->text().endsWith(
        u("Sin embargo se descartaron 1 numAdquis por contener caracteres inapropiados.")));
    EXPECT_EQ(sesionMaintenance().ListaNUMADQUIS, u("'A1','A2'"));
    EXPECT_EQ(w->cantNUMADQtxt, 2);
    ASSERT_TRUE(w->cmdSiguiente->isEnabled());
    w->cmdSiguiente->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Por favor seleccione una biblioteca de la lista."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Falta biblioteca de ejemplares a depurar"));
    EXPECT_EQ(w->cmdSiguiente->text(), u("&Siguiente >"));

    ElegirBiblioteca(*w, u("7 - Biblioteca Central"));
    ASSERT_TRUE(w->cmdSiguiente->isEnabled());
    w->cmdSiguiente->click();
    EXPECT_EQ(w->cmdSiguiente->text(), u("&Mostrar >"));
    EXPECT_EQ(w->lblPasos->text(), u("Paso 2. Identificación de la información de depuración"));
    EXPECT_EQ(sesionMaintenance().IdBibliotecaDepuracion, 7);
    EXPECT_TRUE(w->lblEstatusP2->text().contains(u("      contiene 2 registros")));

    // Back to step 1, a list that fails: the list is dropped and the library does not help.
    w->cmdAnterior->click();
    EXPECT_EQ(sesionMaintenance().IdBibliotecaDepuracion, -1);
    dialogosPrueba().archivos.enqueue(Archivo(u("mala.txt"), "A(1)\r\n"));
    w->cmdBrowse->click();
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
    EXPECT_TRUE(w->ListaNUMADQUIS.isEmpty());
    EXPECT_TRUE(sesionMaintenance().ListaNUMADQUIS.isEmpty());
    w->cboBibliotecas->setCurrentIndex(0);
    ElegirBiblioteca(*w, u("2 - Norte"));
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
    // Nor does a path typed over a list that passed.
    dialogosPrueba().archivos.enqueue(Archivo(u("buena.txt"), "A1\r\n"));
    w->cmdBrowse->click();
    EXPECT_TRUE(w->cmdSiguiente->isEnabled());
    w->txtNombreArchivo->setText(carpeta.filePath(u("mala.txt")));
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
    // A cancelled dialog leaves it disabled.
    w->txtNombreArchivo->setText(carpeta.filePath(u("buena.txt")));
    dialogosPrueba().archivos.enqueue(QString());
    w->cmdBrowse->click();
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
}

// A .DEP file is announced with all its rows, and the rows set aside are named.
TEST_F(VentanasDepuracion, Paso2DEP)
{
    QFile hostil(pruebas::Datos(u("hostil.dep")));
    ASSERT_TRUE(hostil.open(QIODevice::ReadOnly));
    frmDepurar01 w;
    dialogosPrueba().archivos.enqueue(Archivo(u("depuracionBIB_1_20240115.dep"), hostil.readAll()));
    w.cmdBrowse->click();
    ASSERT_TRUE(w.cmdSiguiente->isEnabled()) << qPrintable(w.lblEstatusP1->text());
    EXPECT_EQ(sesionMaintenance().IdBibliotecaDepuracion, 1);
    w.cmdSiguiente->click();
    EXPECT_EQ(w.lblEstatusP2->text(),
              u("El archivo de depuración se ha decodificado con éxito!\r\n\r\n      contiene 5 registros\r\n\r\n\r\n"
                "Pulse el botón de 'Mostrar' para cargar la información de los registros a eliminar.\r\nSin embargo se "
                "descartaron 3 registros por contener datos inapropiados."));
    EXPECT_TRUE(w.cmdSiguiente->isEnabled());

    // A file that is no rowset stops in step 2.
    w.cmdAnterior->click();
    QFile binario(pruebas::Datos(u("binario.dep")));
    ASSERT_TRUE(binario.open(QIODevice::ReadOnly));
    dialogosPrueba().archivos.enqueue(Archivo(u("depuracionBIB_1_20240116.dep"), binario.readAll()));
    w.cmdBrowse->click();
    w.cmdSiguiente->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Error al cargar datos del archivo .DEP"));
    EXPECT_TRUE(dialogosPrueba().cajas[0].texto.startsWith(u("Ocurrió un error al leer el archivo .DEP\r\nError: ")));
    EXPECT_FALSE(w.cmdSiguiente->isEnabled());
    EXPECT_TRUE(w.cmdAnterior->isEnabled());
}

// Back in step 1, a .DEP path typed over the one chosen is checked by "&Siguiente >": a
// good one reaches step 2, a bad one shows its check's text, beeps and stays.
TEST_F(VentanasDepuracion, RutaDEPTecleadaSeVerificaAlSeguir)
{
    QFile hostil(pruebas::Datos(u("hostil.dep")));
    ASSERT_TRUE(hostil.open(QIODevice::ReadOnly));
    const QByteArray bytes = hostil.readAll();
    frmDepurar01 w;
    dialogosPrueba().Limpiar();
    dialogosPrueba().archivos.enqueue(Archivo(u("depuracionBIB_1_20240115.dep"), bytes));
    w.cmdBrowse->click();
    w.cmdSiguiente->click();
    ASSERT_EQ(w.cmdSiguiente->text(), u("&Mostrar >"));
    w.cmdAnterior->click();
    ASSERT_EQ(w.cmdSiguiente->text(), u("&Siguiente >"));

    const QString otra = Archivo(u("depuracionBIB_1_20240220.dep"), bytes);
    w.txtNombreArchivo->setText(otra);
    ASSERT_TRUE(w.cmdSiguiente->isEnabled());
    w.cmdSiguiente->click();
    EXPECT_EQ(w.cmdSiguiente->text(), u("&Mostrar >"));
    EXPECT_TRUE(w.lblEstatusP2->text().contains(u("      contiene 5 registros")));
    EXPECT_EQ(dialogosPrueba().beeps, 0);

    w.cmdAnterior->click();
    const QString mala = Archivo(u("inventario.dep"), bytes);
    w.txtNombreArchivo->setText(mala);
    ASSERT_TRUE(w.cmdSiguiente->isEnabled());
    w.cmdSiguiente->click();
    VeredictoArchivo esperado;
    qint64 biblioteca = -1;
    ASSERT_FALSE(ValidarArchivoDEP(mala, esperado, biblioteca));
    EXPECT_FALSE(esperado.texto.isEmpty());
    EXPECT_EQ(w.lblEstatusP1->text(), esperado.texto);
    EXPECT_EQ(dialogosPrueba().beeps, 1);
    EXPECT_EQ(w.cmdSiguiente->text(), u("&Siguiente >"));
    EXPECT_FALSE(w.cmdSiguiente->isEnabled());
    EXPECT_TRUE(w.picPaso1->isVisibleTo(&w));
}

// "Mostrar" loads the list and hands over to step 3, which shows a .TXT list's marks;
// marking, search and closing there; the wizard ends with it.
TEST_F(VentanasDepuracion, MostrarYPaso3)
{
    auto w = PasoTXT("A1\r\nA2\r\nB1\r\n");
    ElegirBiblioteca(*w, u("7 - Biblioteca Central"));
    w->cmdSiguiente->click();
    dialogosPrueba().Limpiar();
    bool visto = false;
    const bool abierta = pruebas::ConVentanaModal<frmDepurar02>([&] { w->cmdSiguiente->click(); }, [&](frmDepurar02 &v) {
        visto = true;
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{u("No se localizaron 1 ejemplares")});
        dialogosPrueba().Limpiar();
        EXPECT_EQ(v.lblPasos->text(), u("Paso 3. Selección y borrado de ejemplares"));
        EXPECT_EQ(v.lblIDinventario->text(), u("-1"));
        EXPECT_EQ(v.lblIdBiblioteca->text(), u("7"));
        EXPECT_TRUE(v.lblDescarte->isVisibleTo(&v));
        EXPECT_EQ(v.lblDescarte->text(), u("Información con números de descarte"));
        EXPECT_EQ(v.lblContenidoDEP->text(), u("   2 ejemplares en 2 fichas"));
        EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 4), (QStringList{u("A1"), u("A2")}));
        EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 13), (QStringList{u("*descarte*"), u("*descarte*")}));
        EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 12), (QStringList{u(" (1/2/)"), u(" (1/2/)")}));
        EXPECT_EQ(v.ListView1->topLevelItem(0)->text(6), u("PRIMER LIBRO"));
        EXPECT_FALSE(v.cmdBorrarEjemplares->isEnabled());
        EXPECT_FALSE(v.cmdSiguiente->isEnabled());

        // A header click sorts by its column; a second one reverses the order.
        for (const QStringList &orden : {QStringList{u("A1"), u("A2")}, QStringList{u("A2"), u("A1")},
                                         QStringList{u("A1"), u("A2")}}) {
            emit v.ListView1->header()->sectionClicked(4);
            EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 4), orden);
        }

        v.OptMarcar[0]->click();
        EXPECT_EQ(v.lblSeleccion->text(), u("   2 ejemplares seleccionados"));
        EXPECT_TRUE(v.ListView1->topLevelItem(1)->font(5).bold());
        v.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(v.lblSeleccion->text(), u("   1 ejemplares seleccionados"));
        EXPECT_TRUE(v.OptMarcar[3]->isChecked());
        EXPECT_FALSE(v.ListView1->topLevelItem(1)->font(5).bold());
        EXPECT_EQ(v.NumEjempSeleccionados, 1);
        EXPECT_TRUE(v.cmdBorrarEjemplares->isEnabled());

        v.txtBuscar->setText(u("a2"));
        v.cmdBuscar->click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Elemento 'a2' no ha sido localizado"));
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Resultado de la búsqueda"));
        v.txtBuscar->setText(u(" A2 "));
        v.cmdBuscar->click();
        EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(v.ListView1->currentItem(), v.ListView1->topLevelItem(1));

        v.NoEnlazadosCmd->click();
        EXPECT_EQ(dialogosPrueba().cajas.last().texto, u("'A1','A2','B1'"));

        // Refreshing with marks asks first; No keeps them.
        dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
        v.cmdRefreshRSx->click();
        EXPECT_EQ(dialogosPrueba().cajas.last().titulo, u("Confirmar refrescado de listado?"));
        EXPECT_EQ(v.NumEjempSeleccionados, 1);

        // No to leaving keeps the window and its marks; Yes closes it.
        dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
        v.cmdCancelar->click();
        EXPECT_EQ(dialogosPrueba().cajas.last().texto, u("¿Estás seguro de querer salir este proceso?"));
        EXPECT_EQ(dialogosPrueba().cajas.last().titulo, u("Confirmar salida?"));
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
        dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
        v.cmdCancelar->click();
    });
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(visto);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Valor(u("SELECT string_agg(no_adqui, ',' ORDER BY no_adqui) FROM analisis.zzdepura_acervo")).toString(),
              u("A1,A2"));
}

// A .DEP file through "Mostrar": its inventory in the statistics, no discard mark.
TEST_F(VentanasDepuracion, MostrarDEP)
{
    Sql(u("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur');"));
    Ficha(12, 1003, 3);
    Ejemplar(31, 12, 1003, u("C-0003"), 3);
    QFile ordenada(pruebas::Datos(u("ordenada.dep")));
    ASSERT_TRUE(ordenada.open(QIODevice::ReadOnly));
    frmDepurar01 w;
    dialogosPrueba().archivos.enqueue(Archivo(u("depuracionBIB_3_20240115.dep"), ordenada.readAll()));
    w.cmdBrowse->click();
    w.cmdSiguiente->click();
    EXPECT_TRUE(w.lblEstatusP2->text().contains(u("      contiene 4 registros\r\n")));
    bool visto = false;
    pruebas::ConVentanaModal<frmDepurar02>([&] { w.cmdSiguiente->click(); }, [&](frmDepurar02 &v) {
        visto = true;
        EXPECT_EQ(v.lblIDinventario->text(), u("40"));
        EXPECT_EQ(v.lblIdBiblioteca->text(), u("3"));
        EXPECT_FALSE(v.lblDescarte->isVisibleTo(&v));
        // The row without accession number counts its record, not a copy.
        EXPECT_EQ(v.lblContenidoDEP->text(), u("   3 ejemplares en 4 fichas"));
        EXPECT_EQ(v.lblContenidoCruzado->text(), u("   1 ejemplares en 1 fichas"));
        EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 4), QStringList{u("C-0003")});
        EXPECT_EQ(pruebas::TextosColumna(v.ListView1, 13), QStringList{QString()});
        dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
        v.close();
    });
    EXPECT_TRUE(visto);
    EXPECT_TRUE(dialogosPrueba().Titulos().contains(u("Confirmar salida?")));
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Another station's purge refuses "Mostrar": nothing is loaded, the work table kept.
TEST_F(VentanasDepuracion, OtraEstacionRehusada)
{
    Sql(u("INSERT INTO analisis.zzdepura_acervo VALUES (-1, 2, 201, 'B1', 11, 1100, true);"));
    core::Conexion otra;
    ASSERT_TRUE(OtraEstacion(otra));
    auto w = PasoTXT("A1\r\n");
    ElegirBiblioteca(*w, u("7 - Biblioteca Central"));
    w->cmdSiguiente->click();
    dialogosPrueba().Limpiar();
    const bool abierta = pruebas::ConVentanaModal<frmDepurar02>([&] { w->cmdSiguiente->click(); },
                                                                [](frmDepurar02 &v) { v.done(0); }, 500);
    EXPECT_FALSE(abierta);
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Hay una depuración del acervo en proceso en otra estación. Intente más tarde."));
    EXPECT_EQ(Valor(u("SELECT string_agg(no_adqui, ',') FROM analisis.zzdepura_acervo")).toString(), u("B1"));
    EXPECT_EQ(w->cmdSiguiente->text(), u("&Mostrar >"));
}

// Step 4: the records left without copies, the search by record number, and the home
// site's refusal under "Eliminar".
TEST_F(VentanasDepuracion, Paso4)
{
    Ficha(30, 3000, 7, u("Sin copias"));
    auto v = Paso3({u("A1"), u("A2")});
    Sql(u("INSERT INTO analisis.zzdepura_acervo VALUES (-1, 7, 0, 'X9', 30, 3000, true);"));
    v->cmdRefreshRSx->click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
    EXPECT_TRUE(v->lblContenidoCruzado->text().endsWith(u(", y 1 fichas que han quedado sin ejemplares")))
        << qPrintable(v->lblContenidoCruzado->text());
    ASSERT_TRUE(v->cmdSiguiente->isEnabled());
    v->cmdSiguiente->click();
    EXPECT_EQ(v->lblPasos->text(), u("Paso 4. Selección y borrado de fichas que quedaron sin ejemplares"));
    EXPECT_TRUE(v->ModoFichas);
    EXPECT_EQ(pruebas::TextosColumna(v->ListView1, 0), QStringList{u("F")});
    EXPECT_EQ(pruebas::TextosColumna(v->ListView1, 4), QStringList{u("SIN COPIAS")});
    EXPECT_FALSE(v->optBuscar[1]->isEnabled());
    EXPECT_TRUE(v->optBuscar[0]->isChecked());
    EXPECT_FALSE(v->cmdSiguiente->isEnabled());
    EXPECT_FALSE(v->cmdAnterior->isEnabled());
    EXPECT_EQ(v->cmdCancelar->text(), u("&Cancelar"));
    v->txtBuscar->setText(u("3000"));
    v->cmdBuscar->click();
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());

    Sede(true);
    sesionMaintenance().AccionDepuracion = 0;
    v->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(v->lblSeleccion->text(), u("   1 fichas seleccionadas"));
    v->cmdBorrarFichas->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("Opcion no disponible"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Acceso no permitido"));
    EXPECT_EQ(Cuenta(u("analisis.fichas")), 3);

    // Back to step 3, which loads the copies again; once none is left it says so and
    // keeps the list it shows.
    Sede(false);
    dialogosPrueba().Limpiar();
    v->cmdAnterior_Click();
    EXPECT_EQ(v->lblPasos->text(), u("Paso 3. Selección y borrado de ejemplares"));
    EXPECT_FALSE(v->ModoFichas);
    EXPECT_EQ(pruebas::TextosColumna(v->ListView1, 4), (QStringList{u("A1"), u("A2")}));
    EXPECT_TRUE(v->optBuscar[1]->isEnabled());
    EXPECT_TRUE(v->optBuscar[1]->isChecked());
    EXPECT_TRUE(v->cmdBorrarEjemplares->isEnabled());
    EXPECT_TRUE(v->cmdSiguiente->isEnabled());
    Sql(u("DELETE FROM analisis.ejemplares WHERE idbiblioteca = 7;"));
    v->cmdAnterior_Click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              u("Ocurrió un error al cargar fichas en RsX [private function CargaEJEMPenRSx]\r\nNo se encontraron "
                "registros con la información del archivo de depuración"));
    EXPECT_EQ(pruebas::TextosColumna(v->ListView1, 4), (QStringList{u("A1"), u("A2")}));
    EXPECT_FALSE(v->cmdBorrarEjemplares->isEnabled());
}

// At the home site step 1 offers the action for a .TXT list, "Descarte" at first.
TEST_F(VentanasDepuracion, AccionEnLaSede)
{
    Sede(true);
    frmDepurar01 w;
    ASSERT_EQ(w.AccionTxt->count(), 2);
    EXPECT_EQ(w.AccionTxt->itemText(0), u("Eliminar"));
    EXPECT_EQ(w.AccionTxt->currentText(), u("Descarte"));
    EXPECT_FALSE(w.AccionTxt->isVisibleTo(&w));
    w.Option2->setChecked(true);
    EXPECT_TRUE(w.AccionTxt->isVisibleTo(&w));
    w.AccionTxt->setCurrentIndex(0);
    w.AccionTxt_Click();
    EXPECT_EQ(sesionMaintenance().AccionDepuracion, 0);
    w.Option1->setChecked(true);
    EXPECT_FALSE(w.AccionTxt->isVisibleTo(&w));
    EXPECT_EQ(sesionMaintenance().TipoArchivoDepuracion, 1);
}

// The removal buttons: nothing checked, a confirmation answered No, the statistics after a
// removal, and closing refused while a removal runs.
TEST_F(VentanasDepuracion, BotonesDeBorrado)
{
    auto v = Paso3({u("A1"), u("A2")});
    v->cmdBorrarEjemplares->setEnabled(true);
    v->cmdBorrarEjemplares->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, u("No se han seleccionado ejemplares para borrar"));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, u("Falta seleccionar!"));

    v->OptMarcar[0]->click();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::No);
    v->cmdBorrarEjemplares->click();
    EXPECT_EQ(dialogosPrueba().cajas.last().texto, u("Estás seguro que deseas eliminar '2' ejemplares seleccionados?"));
    EXPECT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(v->NumEjempSeleccionados, 2);
    EXPECT_EQ(Cuenta(u("analisis.ejemplares")), 3);

    v->cmdBorrarFichas->setEnabled(true);
    v->cmdBorrarFichas->click();
    EXPECT_EQ(dialogosPrueba().cajas.last().texto, u("No se han seleccionado fichas para borrar"));

    // Yes runs the removal on the marked rows; the refresh after it asks nothing, and the
    // window comes back to rest with its result box.
    dialogosPrueba().Limpiar();
    dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
    v->cmdBorrarEjemplares->click();
    EXPECT_FALSE(dialogosPrueba().Titulos().contains(u("Confirmar refrescado de listado?")));
    const QString resultado = dialogosPrueba().cajas.last().titulo;
    EXPECT_TRUE(resultado == u("Resultado de Eliminar") || resultado == u("Resultado de Eliminar Ejemplares"))
        << qPrintable(resultado);
    EXPECT_FALSE(v->BorradoEnCurso);
    EXPECT_TRUE(v->Panel1->isEnabled());
    EXPECT_FALSE(v->ProgressBar->isVisibleTo(v.get()));
    EXPECT_EQ(v->NumEjempSeleccionados, 0);
    // No copy of the list is left: the statistics count none, and the record left without
    // copies.
    EXPECT_EQ(v->lblContenidoCruzado->text(), u("   0 ejemplares en 0 fichas, y 1 fichas que han quedado sin ejemplares"));

    v->show();
    v->BorradoEnCurso = true;
    const int cajas = static_cast<int>(dialogosPrueba().cajas.size());
    v->close();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(dialogosPrueba().cajas.size(), cajas);
    v->BorradoEnCurso = false;
}

// The list as the removals read it: cells by position; marking from there changes the bold
// cells but runs no manual check (the marking option stays as it was).
TEST_F(VentanasDepuracion, FilasParaLosBorrados)
{
    auto v = Paso3({u("A1"), u("A2")});
    v->OptMarcar[0]->click();
    ui::FilasListView filas(v->ListView1);
    ASSERT_EQ(filas.Cuenta(), 2);
    EXPECT_EQ(filas.Celda(1, 1), u("102"));
    EXPECT_EQ(filas.Celda(1, 4), u("A2"));
    EXPECT_EQ(filas.Celda(1, 9), u("7"));
    EXPECT_EQ(filas.Celda(1, 40), QString());
    MarcarItemsPorNumADQUI(filas, u("A2"), false);
    EXPECT_FALSE(filas.Marcada(1));
    EXPECT_TRUE(filas.Marcada(0));
    EXPECT_FALSE(v->ListView1->topLevelItem(1)->font(3).bold());
    EXPECT_TRUE(v->OptMarcar[0]->isChecked());
    v->CalculaSeleccion();
    EXPECT_EQ(v->NumEjempSeleccionados, 1);
}

}  // namespace
