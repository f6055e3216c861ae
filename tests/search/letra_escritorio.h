/// A window in a desktop's font: the font as the desktop sets it for the whole program, and
/// what a window shows, for comparing a window whose font changed with one opened in it.
#pragma once

#include <QApplication>
#include <QFont>
#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace q9::pruebas {

// Every named control of the window as it stands (its place, size, font and whether it shows),
// and the window's size and least size, by name.
inline QMap<QString, QString> Estado(const QWidget &v)
{
    const auto texto = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QMap<QString, QString> r;
    for (const QWidget *c : v.findChildren<QWidget *>())
        if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
            r.insert(c->parentWidget()->objectName() + QLatin1Char('/') + c->objectName(),
                     texto(c->geometry()) + QStringLiteral(" %1 pt%2")
                                                .arg(c->font().pointSizeF())
                                                .arg(c->isVisibleTo(&v) ? QString() : QStringLiteral(" hidden")));
    r.insert(QStringLiteral("window"), texto(QRect(QPoint(), v.size())) + QLatin1Char(' ')
                                           + texto(QRect(QPoint(), v.minimumSize())));
    return r;
}

// The desktop's font, as the desktop sets it for the whole program, until the test ends.
class LetraDeEscritorio {
public:
    ~LetraDeEscritorio() { QApplication::setFont(m_original); }
    void Poner(int puntos)
    {
        QFont f = m_original;
        f.setPointSize(puntos);
        QApplication::setFont(f);
        // The windows take it as the events run.
        QCoreApplication::processEvents();
    }

private:
    const QFont m_original = QApplication::font();
};

/// `visto` holds each control of `esperado` as it has it, and no other.
inline void MismoEstado(const QMap<QString, QString> &visto, const QMap<QString, QString> &esperado)
{
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(visto.value(it.key()).toStdString(), it.value().toStdString()) << qPrintable(it.key());
    EXPECT_EQ(visto.size(), esperado.size());
}

}  // namespace q9::pruebas
