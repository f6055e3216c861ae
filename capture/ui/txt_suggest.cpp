/*
 * A text box with a drop-down list of suggestions, which leaves the decisions to a Sugerencias
 * object and only displays its state. Typing, keys and list choices are handed to that object; its
 * Cambio signal comes back to Mostrar, which copies text, list, selection and height into the
 * widgets. While that copy runs, m_mostrando stops the widgets' own signals from being sent back
 * as user input. Layout is computed in twips by Disponer, and m_anchoTwips keeps the requested
 * width apart from its pixel rounding.
 */
#include "capture/ui/txt_suggest.h"

#include "capture/ui/captura_q9.h"
#include "core/ui/twips.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

namespace q9::capture {

using core::aTwips;
using core::tw;

txtSuggest::txtSuggest(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("txtSuggest"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    m_entrada = new QLineEdit(this);
    m_entrada->setObjectName(QStringLiteral("txtEntrada"));
    QFont entrada(QStringLiteral("Tahoma"));
    entrada.setPointSize(10);
    m_entrada->setFont(entrada);
    m_entrada->setGeometry(tw(30), tw(30), tw(1000), tw(375));
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_browse->setGeometry(0, tw(90), tw(375), tw(255));
    m_browse->setEnabled(false);
    m_browse->hide();
    // The panel is a child and not a popup, so it shows only as far as this widget's height
    // reaches. Mostrar enlarges the widget to make room for it.
    m_pic1 = new QFrame(this);
    m_pic1->setObjectName(QStringLiteral("pic1"));
    m_pic1->setAutoFillBackground(true);
    m_pic1->setGeometry(0, tw(360), tw(1000), tw(1185));
    m_pic1->hide();
    m_lista = new QListWidget(m_pic1);
    m_lista->setObjectName(QStringLiteral("List1"));
    m_lista->setGeometry(0, 0, tw(1000), tw(1200));
    // Both children are filtered so that eventFilter sees their keys before they handle them.
    m_entrada->installEventFilter(this);
    m_lista->installEventFilter(this);

    // What reaches the logic is connected in its context: its connections end with it, before
    // the child widgets go (and lose the focus) in the base class's destructor.
    connect(m_entrada, &QLineEdit::textChanged, &m_l, [this](const QString &t) {
        if (!m_mostrando)
            m_l.setEntrada(t);
    });
    connect(m_browse, &QPushButton::clicked, &m_l, &Sugerencias::BrowseClick);
    connect(&m_l, &Sugerencias::Cambio, this, &txtSuggest::Mostrar);
    connect(m_lista, &QListWidget::currentRowChanged, &m_l, [this](int r) {
        if (!m_mostrando)
            m_l.setSeleccionado(r);
    });
    connect(m_lista, &QListWidget::itemDoubleClicked, &m_l, [this] { m_l.AceptarSugerencia(false); });
    // Focus leaving the box hides the list.
    connect(qApp, &QApplication::focusChanged, &m_l, [this](QWidget *antes, QWidget *ahora) {
        // Moving between the entry and the list stays inside this widget and keeps the list open.
        // A null new focus, as when the application loses it, counts as leaving.
        if (antes && isAncestorOf(antes) && !(ahora && isAncestorOf(ahora)) && m_l.ListaVisible())
            m_l.Plegar();
    });
    // Comes last because it lays out the children created above.
    setWidth(4800);
}

void txtSuggest::Mostrar()
{
    m_mostrando = true;
    // Setting equal text again would move the cursor while the user types in the middle. Text that
    // did change puts the cursor at the end.
    if (m_entrada->text() != m_l.Entrada()) {
        m_entrada->setText(m_l.Entrada());
        m_entrada->end(false);
    }
    // Texts and ids are compared first, so an unchanged list keeps its items and is not refilled
    // at every change.
    bool igual = m_lista->count() == m_l.Lista().size();
    for (int i = 0; igual && i < m_lista->count(); ++i)
        igual = m_lista->item(i)->text() == m_l.Lista()[i].texto
                && m_lista->item(i)->data(Qt::UserRole).toInt() == m_l.Lista()[i].id;
    if (!igual) {
        m_lista->clear();
        for (const Sugerencias::Item &it : m_l.Lista()) {
            auto *w = new QListWidgetItem(it.texto, m_lista);
            w->setData(Qt::UserRole, it.id);
        }
    }
    m_lista->setCurrentRow(m_l.Seleccionado());
    m_pic1->setVisible(m_l.ListaVisible());
    resize(width(), tw(m_l.Alto()));
    m_mostrando = false;
}

void txtSuggest::setWidth(int twips)
{
    m_anchoTwips = twips;
    // Silences resizeEvent during the resize, so the layout runs once, below, with the exact twips
    // requested.
    m_ajustando = true;
    resize(tw(twips), tw(m_l.Alto()));
    m_ajustando = false;
    Disponer(m_anchoTwips);
}

void txtSuggest::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_ajustando)
        return;
    // Compares both widths after the same rounding. At 15 twips to a pixel, 4807 becomes 320
    // pixels and reads back as 4800; without this the requested 4807 would be lost. Only a real
    // change of width replaces it.
    if (aTwips(width()) != aTwips(tw(m_anchoTwips)))
        m_anchoTwips = aTwips(width());
    Disponer(m_anchoTwips);
}

void txtSuggest::UserControl_Resize() { Disponer(m_anchoTwips); }

void txtSuggest::Disponer(int W)
{
    // Widths up to 200 are raised to 201. setWidth calls back here with that value, which passes
    // the test, so the recursion ends after one step.
    if (W <= 200) {
        setWidth(201);
        return;
    }
    const DisposicionSugerencias d = DisponerSugerencias(W, m_l.ShowBrowseButton, aTwips(m_browse->width()));
    m_entrada->resize(tw(d.anchoEntrada), m_entrada->height());
    m_browse->move(tw(d.izquierdaBoton), m_browse->y());
    m_browse->setVisible(d.botonVisible);
    m_pic1->setGeometry(tw(d.izquierdaPanel), m_pic1->y(), tw(d.anchoPanel), m_pic1->height());
    m_lista->resize(tw(d.anchoLista), m_lista->height());
}

void txtSuggest::setShowBrowseButton(bool v)
{
    // Visibility is settled in Disponer, so the button appears or goes at the next layout.
    m_l.ShowBrowseButton = v;
    m_browse->setEnabled(v);
}

void txtSuggest::setLocked(bool v)
{
    // The flag and the widget are set together: the logic and the entry each apply the lock on
    // their own.
    m_l.Locked = v;
    m_entrada->setReadOnly(v);
}

void txtSuggest::setEnabledCaja(bool v)
{
    m_l.Enabled = v;
    m_entrada->setEnabled(v);
}

void txtSuggest::setFontType(const QFont &f) { m_entrada->setFont(f); }

QFont txtSuggest::FontType() const { return m_entrada->font(); }

void txtSuggest::setText(const QString &t) { m_l.setText(t); }

void txtSuggest::GuardarPropiedades(QSettings &s, const QString &grupo) const
{
    s.beginGroup(grupo);
    // Empties the group first, so a value that has returned to its default leaves no old entry
    // behind.
    s.remove(QString());
    auto poner = [&](const QString &clave, const QVariant &valor, const QVariant &defecto) {
        if (valor != defecto)
            s.setValue(clave, valor);
    };
    poner(QStringLiteral("MostrarSugerencias"), m_l.MostrarSugerencias, false);
    poner(QStringLiteral("ShowBrowseButton"), m_l.ShowBrowseButton, false);
    poner(QStringLiteral("Locked"), m_l.Locked, false);
    poner(QStringLiteral("FormatoTexto"), m_l.FormatoTexto, 1);
    poner(QStringLiteral("Text"), m_l.Text(), QString());
    s.setValue(QStringLiteral("FontType"), m_entrada->font().toString());
    s.endGroup();
}

void txtSuggest::LeerPropiedades(QSettings &s, const QString &grupo)
{
    s.beginGroup(grupo);
    // The defaults must equal those in GuardarPropiedades, which does not write a value that
    // matches its default.
    m_l.MostrarSugerencias = s.value(QStringLiteral("MostrarSugerencias"), false).toBool();
    m_l.ShowBrowseButton = s.value(QStringLiteral("ShowBrowseButton"), false).toBool();
    m_l.Locked = s.value(QStringLiteral("Locked"), false).toBool();
    m_l.FormatoTexto = s.value(QStringLiteral("FormatoTexto"), 1).toInt();
    m_l.GuardarTexto(s.value(QStringLiteral("Text"), QString()).toString());
    s.endGroup();
}

bool txtSuggest::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_entrada) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            const int K = CodigoTecla(k);
            // The key goes to the logic first and its character second. Both stages run even when
            // the first consumes the key.
            const bool consumida = m_l.TeclaAbajo(K);
            // The character stage: typed characters still arrive when the key is consumed.
            QString t = k->text();
            int c = t.size() == 1 ? t[0].unicode() : 0;
            if (K == 13)
                c = 13;
            if (c) {
                // Caracter may drop the character (0), keep it or replace it.
                const int r = m_l.Caracter(c);
                if (r == 0)
                    return true;
                // A consumed key never reaches the entry, so its effect is applied by hand: 8
                // deletes backwards, 32 and above is inserted.
                if (consumida && !m_entrada->isReadOnly()) {
                    if (r == 8)
                        m_entrada->backspace();
                    else if (r >= 32)
                        m_entrada->insert(QString(QChar(r)));
                    return true;
                }
                // A replaced character is inserted in place of the typed one. If Caracter returned
                // 65 for 97, "A" would go in and the original event would stop here.
                if (r != c && r >= 32) {
                    m_entrada->insert(QString(QChar(r)));
                    return true;
                }
            }
            return consumida;
        }
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            // Holding a key down produces repeated releases; only the real one is passed on.
            if (!k->isAutoRepeat())
                m_l.TeclaArriba(CodigoTecla(k), EstadoSoltando(k));
            return false;
        }
        case QEvent::FocusIn: {
            QPalette p = m_entrada->palette();
            p.setColor(QPalette::Base, QColor(255, 255, 192));
            m_entrada->setPalette(p);
            // Queued so that it runs after the event that gave the focus; a mouse click would
            // otherwise place the cursor and undo the selection.
            QMetaObject::invokeMethod(m_entrada, &QLineEdit::selectAll, Qt::QueuedConnection);
            return false;
        }
        case QEvent::FocusOut: m_entrada->setPalette(QPalette()); return false;
        default: return false;
        }
    }
    if (o == m_lista && e->type() == QEvent::KeyPress) {
        const int K = CodigoTecla(static_cast<QKeyEvent *>(e));
        // Space and Enter accept the suggestion, as a double click does. Other keys are left to
        // the list for moving through it.
        if (K == 32 || K == 13) {
            m_l.AceptarSugerencia(false);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace q9::capture
