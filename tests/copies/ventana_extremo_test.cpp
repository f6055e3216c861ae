// The copies window end to end: loaded by name as the record editor loads it, an assigned
// number chosen from its list and saved into the editor's record.
#include "ventana_fixture.h"

#include "copies/ui/instalacion.h"
#include "core/ui/controles_tema.h"
#include "shell/ui/registro_actividades.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace q9::pruebas {
namespace {

using copies::ui::G1FI_3;

class VentanaCopiasExtremo : public VentanaCopias {
protected:
    void TearDown() override
    {
        for (const QString &v : {QStringLiteral("G1FI_3"), QStringLiteral("G1FI_0")})
            shell::ui::QuitarRegistroActividad(v);
        VentanaCopias::TearDown();
    }
};

TEST_F(VentanaCopiasExtremo, AgregaUnEjemplarAsignadoALaFichaAbierta)
{
    Recibido("A500", 500);
    Recibido("A501", 501);
    Recibido("B900", 900, "otro");
    copies::ui::InstalarCopias();
    Ficha(100);
    records::ModoOperacion() = 21;
    QPointer<QWidget> cargada = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_3"));
    auto *w = qobject_cast<G1FI_3 *>(cargada.data());
    ASSERT_TRUE(w);
    // Only this analyst's received copies are offered.
    EXPECT_EQ(w->NumerosLista(), (QStringList{"A500", "A501"}));
    EXPECT_FALSE(w->panelNumAdquis->isHidden());

    w->show();
    // The load chose lists, which switched the panel off; a click on the list switches it
    // on again.
    EXPECT_FALSE(w->cmdSeleccionarEjemplar->isEnabled());
    const QPoint punto = w->List1->mapTo(w, QPoint(5, 5));
    QMouseEvent clic(QEvent::MouseButtonPress, punto, w->mapToGlobal(punto), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &clic);
    EXPECT_TRUE(w->cmdSeleccionarEjemplar->isEnabled());
    w->List1->setCurrentRow(0);
    w->cmdSeleccionarEjemplar->click();
    EXPECT_EQ(w->LNumAdqui->text(), "A500");
    w->txtLibIdBib->setText("3");
    EXPECT_EQ(w->txtLibIdEsc->text(), "31");
    EXPECT_EQ(w->txtLibIdCol->text(), "1");
    EXPECT_EQ(w->MEjemplar->text(), "1");
    w->MVolumen->setText("2a");
    w->cmdGrabar->click();
    EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Ejemplar agregado"})
        << qPrintable(dialogosPrueba().Textos().join('\n'));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(Valor("SELECT idficha || '/' || ficha_no || '/' || idbiblioteca || '/' || idescuela || '/' || "
                    "idcoleccion || '/' || accesible || '/' || ejemplar || '/' || volumen || '/' || idejemplar "
                    "FROM analisis.ejemplares WHERE no_adqui = 'A500'")
                  .toString(),
              "100/12/3/31/1/3/1/2a/500");
    // The task is CAPTURADO: registered in the record by this analyst.
    EXPECT_EQ(Valor("SELECT idficha || '/' || ficha_no || '/' || (fecharegistroenfichadpi IS NOT NULL) || '/' || "
                    "idanalistaregistroenfichadpi FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A500'")
                  .toString(),
              "100/12/true/" + Login());
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui = 'A501' AND idficha IS "
                     "NULL"),
              1);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'ECAP' AND numadqui = 'A500' "
                     "AND ficha_no = 12"),
              1);
    EXPECT_GE(lista.rellenos, 1);
    EXPECT_TRUE(records::FichaModificada());
    delete cargada.data();
}

// A copy received by hand keeps the number the reception took (20 characters, "." and "/")
// and is catalogued like any other, in either frame; a number refused is refused once,
// however often the box is left with it.
TEST_F(VentanaCopiasExtremo, UnNumeroDeRecepcionManualSeCataloga)
{
    struct Caso {
        qint32 ficha;
        QString tecleado, numero;
    };
    for (const Caso &c : {Caso{100, "2026/abc.0001-xy.99z", "2026/ABC.0001-XY.99Z"},
                          Caso{200, "r2026/ab.0001-xy.99z", "R2026/AB.0001-XY.99Z"}}) {
        SCOPED_TRACE(c.numero.toStdString());
        const bool libro = c.ficha == 100;
        dialogosPrueba().Limpiar();
        // As the manual reception leaves it: no acquisitions copy behind it.
        Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, fecharecepciondpi, "
                           "idanalistarecepciondpi, idanalistaasignado, origen, tiposoldon) VALUES (%1, '%2', "
                           "'2026-01-05 10:00', 'admin', '%3', 'Q9manual', 'S')")
                .arg(c.ficha + 1)
                .arg(c.numero, Login()));
        const auto w = Abrir(21, c.ficha);
        ASSERT_EQ(w->NumerosLista(), QStringList{c.numero});
        ASSERT_TRUE(Activa(w.get())) << "the window never became active";
        QLineEdit *caja = libro ? w->LNumAdqui : w->RNumAdqui;
        caja->setFocus(Qt::TabFocusReason);
        if (libro) {
            // A number not assigned: one box, not one more each time the box is left.
            Teclear(caja, "2026/ABC.0001");
            Enter(caja);
            EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Agregar ejemplares"});
            for (int i = 0; i < 3; ++i) {
                caja->setFocus(Qt::MouseFocusReason);
                w->MEjemplar->setFocus(Qt::MouseFocusReason);
            }
            EXPECT_EQ(dialogosPrueba().cajas.size(), 1);
            caja->setFocus(Qt::MouseFocusReason);
            caja->clear();
        }
        Teclear(caja, c.tecleado);
        EXPECT_EQ(caja->text(), c.numero);
        EXPECT_EQ(dialogosPrueba().beeps, 0);
        Enter(caja);
        EXPECT_EQ(dialogosPrueba().cajas.size(), libro ? 1 : 0) << qPrintable(dialogosPrueba().Textos().join('\n'));
        (libro ? w->txtLibIdBib : w->txtRevIdBib)->setText("3");
        dialogosPrueba().Limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogosPrueba().Titulos(), QStringList{"Ejemplar agregado"})
            << qPrintable(dialogosPrueba().Textos().join('\n'));
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(Valor("SELECT idficha || '/' || idbiblioteca || '/' || idescuela FROM analisis.ejemplares WHERE "
                        "no_adqui = '"
                        + c.numero + "'")
                      .toString(),
                  QString::number(c.ficha) + "/3/31");
        EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplaresdetallesdpi WHERE numadqui = '" + c.numero
                         + "' AND idficha = " + QString::number(c.ficha) + " AND fecharegistroenfichadpi IS NOT NULL"),
                  1);
    }
}

// A copy saved into a new blank record: the record editor opens on the new record after
// the new-materials window (mode 6); in mode 20 the editor that opened the window goes on
// itself, and no second editor opens.
TEST_F(VentanaCopiasExtremo, FichaNuevaAbreElEditorSoloDesdeNuevosMateriales)
{
    QStringList editores;
    shell::ui::RegistrarActividad(QStringLiteral("G1FI_0"), [&editores]() -> QWidget * {
        editores << QStringLiteral("%1 %2").arg(records::ModoOperacion()).arg(records::FichaEdicion().estatus);
        auto *d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    for (const int modo : {6, 20}) {
        SCOPED_TRACE(modo);
        editores.clear();
        dialogosPrueba().Limpiar();
        records::ReiniciarSesionRecords();
        const QString num = QStringLiteral("N%1").arg(modo);
        Recibido(num, 700 + modo);
        records::FichaEdicion().idtipomaterial = 1;
        records::FichaEdicion().ficha_no = 0;
        records::EjemplaresAsignados() = {{700 + modo, 1, num, QStringLiteral("C"), 3, 31}};
        records::TipoMaterialAsignado() = 1;
        records::ModoOperacion() = modo;
        G1FI_3 w;
        if (modo == 20) {
            EXPECT_EQ(w.NumerosLista(), QStringList{num});
            w.LNumAdqui->setText(num);
            Elegir(w.LBiblioteca, 3);
        }
        ASSERT_EQ(w.LNumAdqui->text(), num);
        ASSERT_EQ(Id(w.LEscuela), 31);
        dialogosPrueba().respuestas.enqueue(core::Respuesta::Si);
        w.cmdGrabar->click();
        // After the new-materials window the save announces the blank record.
        QStringList titulos{"Grabar ejemplar en nueva ficha"};
        if (modo == 6)
            titulos << "Ejemplar agregado";
        EXPECT_EQ(dialogosPrueba().Titulos(), titulos) << qPrintable(dialogosPrueba().Textos().join('\n'));
        EXPECT_TRUE(records::GraboEjemplarFichaNueva());
        EXPECT_EQ(records::ModoOperacion(), 10);
        EXPECT_TRUE(records::FichaModificada());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(editores, modo == 6 ? QStringList{"10 PEN"} : QStringList{});
        EXPECT_EQ(Valor("SELECT f.estatus FROM analisis.fichas f JOIN analisis.ejemplares e ON e.idficha = "
                        "f.idficha WHERE e.no_adqui = '"
                        + num + "'"),
                  QVariant("PEN"));
    }
}

}  // namespace
}  // namespace q9::pruebas
