/// Widens one combo box while its list is open: 4000 twips on drop-down, back to 2175
/// twips when it loses the focus.
#pragma once

#include <QObject>
#include <QPointer>

#include <QComboBox>

namespace q9::editor::ui {

class comboEXPAND : public QObject {
    Q_OBJECT
public:
    explicit comboEXPAND(QObject *padre = nullptr) : QObject(padre) {}

    QComboBox *ComboBox() const { return m_combo; }
    /// Takes the combo's drop-down and focus events (a previous combo is let go).
    void setComboBox(QComboBox *combo);

    void ComboBox_DropDown();
    void ComboBox_LostFocus();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<QComboBox> m_combo;
    QPointer<QObject> m_lista;
};

}  // namespace q9::editor::ui
