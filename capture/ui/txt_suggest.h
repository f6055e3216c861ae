/// The type-ahead box: an entry box, an optional browse button and a drop-down list of
/// suggestions from the database, drawn over the logic of Sugerencias.
#pragma once

#include "capture/sugerencias.h"

#include <QFont>
#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSettings;

namespace q9::capture {

class txtSuggest : public QWidget {
    Q_OBJECT
    // Windows that open a host by name fill the box through this.
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit txtSuggest(QWidget *parent = nullptr);

    Sugerencias &logica() { return m_l; }
    QLineEdit *txtEntrada() const { return m_entrada; }
    QPushButton *cmdBrowse() const { return m_browse; }
    QFrame *pic1() const { return m_pic1; }
    QListWidget *List1() const { return m_lista; }

    /// Width in twips; at most 200 becomes 201.
    int Width() const { return m_anchoTwips; }
    void setWidth(int twips);
    /// Height in twips (500 collapsed, 1700 with the list).
    int Alto() const { return m_l.Alto(); }

    void setShowBrowseButton(bool v);
    void setLocked(bool v);
    void setEnabledCaja(bool v);
    bool EnabledCaja() const { return m_l.Enabled; }
    void setFontType(const QFont &f);
    QFont FontType() const;
    QString Text() const { return m_l.Text(); }
    void setText(const QString &t);
    void UserControl_Resize();

    /// The box's saved properties in a host's settings group: MostrarSugerencias,
    /// ShowBrowseButton, Locked, FormatoTexto, Text and FontType. Reading restores the
    /// first five as values only: the entry's text and lock stay, the font is not read.
    void GuardarPropiedades(QSettings &s, const QString &grupo) const;
    void LeerPropiedades(QSettings &s, const QString &grupo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void Mostrar();
    void Disponer(int W);

    Sugerencias m_l;
    QLineEdit *m_entrada = nullptr;
    QPushButton *m_browse = nullptr;
    QFrame *m_pic1 = nullptr;
    QListWidget *m_lista = nullptr;
    int m_anchoTwips = 0;
    bool m_ajustando = false;
    bool m_mostrando = false;
};

}  // namespace q9::capture
