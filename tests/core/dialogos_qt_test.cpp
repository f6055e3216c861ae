#include "core/ui/dialogos_qt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using namespace q9::core;

// The real seam's message box: Spanish captions, the title, and the answer of the button pressed.
TEST(DialogosQt, CajaEnEspanolYRespuestaDelBotonPulsado)
{
    DialogosQt d;
    QStringList botones;
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        for (QAbstractButton *b : caja->buttons())
            botones << b->text();
        caja->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(d.Mensaje("¿Deseas salir del módulo?", Botones::SiNoCancelar, Icono::Pregunta, "Salir?", 1),
              Respuesta::No);
    botones.sort();
    EXPECT_EQ(botones, QStringList({"&No", "&Sí", "Cancelar"}));
    EXPECT_EQ(titulo, "Salir?");

    QTimer::singleShot(0, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        caja->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(d.Mensaje("Listo", Botones::Aceptar, Icono::Informacion, QString(), 1), Respuesta::Aceptar);
    EXPECT_EQ(titulo, TituloPrograma);
}
