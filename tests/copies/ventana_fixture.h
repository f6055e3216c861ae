/// Fixture of the copies window's tests: the copies fixture's rows, and the window loaded
/// in a mode on one of its records as the editor opens it.
#pragma once

#include "fixture_copias.h"

#include "copies/ui/g1fi_3.h"
#include "core/ui/listas_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>

#include <memory>

namespace q9::pruebas {

class VentanaCopias : public CopiasBD {
protected:
    void SetUp() override
    {
        CopiasBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The editor's list shows copies: the load leaves the proposed copy number alone.
        records::NumEjemplaresFicha() = 1;
    }

    /// The window in `modo` on record `idficha` (loaded as the editor holds it).
    std::unique_ptr<copies::ui::G1FI_3> Abrir(int modo, qint32 idficha)
    {
        Ficha(idficha);
        records::ModoOperacion() = modo;
        return std::make_unique<copies::ui::G1FI_3>();
    }

public:
    /// Shows `w` and waits (5 s at most) until it is the active window, as focus moves need.
    static bool Activa(QWidget *w)
    {
        w->show();
        w->activateWindow();
        const QDeadlineTimer plazo(5000);
        while (!w->isActiveWindow() && !plazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return w->isActiveWindow();
    }
    /// `texto` typed into `caja`, one key at a time.
    static void Teclear(QWidget *caja, const QString &texto)
    {
        for (const QChar c : texto) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &tecla);
        }
    }
    static void Enter(QWidget *control)
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(control, &enter);
    }

protected:
    /// The id of a list's chosen item; -1 when nothing is chosen.
    static qint32 Id(const QComboBox *lista)
    {
        return lista->currentIndex() < 0 ? -1 : lista->currentData(core::RolDato).toInt();
    }
    /// Chooses the item of `id` as the user would.
    static void Elegir(QComboBox *lista, qint32 id)
    {
        for (int i = 0; i < lista->count(); ++i)
            if (lista->itemData(i, core::RolDato).toInt() == id)
                lista->setCurrentIndex(i);
    }
    static QStringList Elementos(const QComboBox *lista)
    {
        QStringList l;
        for (int i = 0; i < lista->count(); ++i)
            l << lista->itemText(i);
        return l;
    }
};

}  // namespace q9::pruebas
