/// The height a control gives its caption's line, for tests of windows in a larger font.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace q9::pruebas {

/// Its text area as the control lays it out (a themed button draws its caption 2 px in from
/// top and bottom).
inline int AltoDelTexto(const QWidget *c)
{
    QStyleOptionButton op;
    op.initFrom(c);
    if (qobject_cast<const QCheckBox *>(c))
        return c->style()->subElementRect(QStyle::SE_CheckBoxContents, &op, c).height();
    if (qobject_cast<const QRadioButton *>(c))
        return c->style()->subElementRect(QStyle::SE_RadioButtonContents, &op, c).height();
    if (const auto *l = qobject_cast<const QLabel *>(c))
        return l->contentsRect().height() - 2 * l->margin();
    return c->height() - 4;
}

}  // namespace q9::pruebas
