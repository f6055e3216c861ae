/// A window's captions measured as it draws them, for the tests of windows laid out for a
/// desktop font.
#pragma once

#include "core/ui/ajuste_titulos.h"
#include "support/alto_texto.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace q9::pruebas {

/// The window's caption rule run as the program runs it, and the events of the layout let
/// through for a moment.
inline void Asentar(QWidget &v)
{
    core::AjustarTitulos(&v);
    const QDeadlineTimer plazo(200);
    while (!plazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// A window of type V on a screen whose free area is `area`.
template <class V>
class EnPantalla : public V {
public:
    explicit EnPantalla(const QRect &area) : m_area(area) {}

protected:
    QRect AreaLibre() const override { return m_area; }

private:
    QRect m_area;
};

/// A desktop font's size and a screen's free area a window is tried in.
struct LetraYPantalla {
    int puntos;
    QRect area;

    std::string Nombre() const
    {
        return QStringLiteral("%1-pt font on %2 x %3").arg(puntos).arg(area.width()).arg(area.height()).toStdString();
    }
};

/// The design's 9 points and the desktops' 11, 12 and 14, on a 1920 x 1080 screen and on a
/// 1024 x 600 one.
inline const LetraYPantalla LetrasYPantallas[] = {
    {9, QRect(0, 0, 1920, 1080)}, {11, QRect(0, 0, 1920, 1080)}, {12, QRect(0, 0, 1920, 1080)},
    {14, QRect(0, 0, 1920, 1080)}, {9, QRect(0, 0, 1024, 600)},  {11, QRect(0, 0, 1024, 600)},
    {12, QRect(0, 0, 1024, 600)},  {14, QRect(0, 0, 1024, 600)}};

/// `comprobar` run on the window `v` as it stands, and again once it is at its least size.
inline void AbiertaYEnSuMenorTamano(QWidget &v, const std::function<void()> &comprobar)
{
    {
        SCOPED_TRACE("as opened");
        comprobar();
    }
    v.resize(v.minimumSize());
    Asentar(v);
    SCOPED_TRACE("at its least size");
    EXPECT_EQ(v.size(), v.minimumSize());
    comprobar();
}

}  // namespace q9::pruebas
