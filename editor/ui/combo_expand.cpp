#include "editor/ui/combo_expand.h"

#include "core/ui/twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>

namespace q9::editor::ui {

void comboEXPAND::setComboBox(QComboBox *combo)
{
    if (m_combo)
        m_combo->removeEventFilter(this);
    if (m_lista)
        m_lista->removeEventFilter(this);
    m_combo = combo;
    m_lista = nullptr;
    if (!combo)
        return;
    combo->installEventFilter(this);
    // The list's pop-up container shows when the list drops down.
    if (QWidget *contenedor = combo->view()->parentWidget()) {
        m_lista = contenedor;
        contenedor->installEventFilter(this);
    }
}

void comboEXPAND::ComboBox_DropDown()
{
    if (m_combo)
        m_combo->resize(core::tw(4000), m_combo->height());
}

void comboEXPAND::ComboBox_LostFocus()
{
    if (m_combo)
        m_combo->resize(core::tw(2175), m_combo->height());
}

bool comboEXPAND::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_lista && e->type() == QEvent::Show)
        ComboBox_DropDown();
    else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
        // A combo losing the focus while it is destroyed is no longer a combo: leave it be.
        auto *combo = qobject_cast<QComboBox *>(o);
        if (combo && combo == m_combo)
            ComboBox_LostFocus();
    }
    return QObject::eventFilter(o, e);
}

}  // namespace q9::editor::ui
