/*
 * Works out the size a control needs for its text in a font it may not be using yet. The control's
 * present size less its present text field gives what the style spends on frame, arrow and
 * margins, and the size of the text in the new font is added to that. AltoDeLinea picks the right
 * measure from the control's class.
 */
#include "core/ui/medida_campos.h"

#include "core/ui/ajuste_titulos.h"

#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>

namespace q9::core {

namespace {

// The field of a list box, where it draws its item.
QRect CampoLista(const QComboBox *c)
{
    QStyleOptionComboBox op;
    op.initFrom(c);
    op.editable = c->isEditable();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, c);
}

// Where a text box draws its line: inside its frame, less its text margins.
QRect ContenidoCaja(const QLineEdit *e)
{
    QStyleOptionFrame op;
    op.initFrom(e);
    op.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, e) : 0;
    op.midLineWidth = 0;
    op.state |= QStyle::State_Sunken;
    // The style does not know the box's own text margins, so they come off here and AltoCaja
    // counts them as part of the surroundings.
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &op, e).marginsRemoved(e->textMargins());
}

}  // namespace

QRect CampoFecha(const QDateTimeEdit *d)
{
    // With its calendar the box is drawn as an editable list box, otherwise as a spin box.
    if (d->calendarPopup()) {
        QStyleOptionComboBox op;
        op.initFrom(d);
        op.editable = true;
        op.subControls = QStyle::SC_ComboBoxEditField;
        return d->style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, d);
    }
    QStyleOptionSpinBox op;
    op.initFrom(d);
    op.buttonSymbols = d->buttonSymbols();
    op.frame = d->hasFrame();
    op.subControls = QStyle::SC_SpinBoxEditField;
    return d->style()->subControlRect(QStyle::CC_SpinBox, &op, QStyle::SC_SpinBoxEditField, d);
}

int AnchoTextoFecha(const QDateTimeEdit *d, const QFont &fuente)
{
    const QFontMetrics fm(fuente);
    QChar ancha = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(ancha))
            ancha = QLatin1Char(c);
    const QLocale idioma = d->locale();
    const QString formato = d->displayFormat();
    // A leap year holds every month, every day of the month and every weekday.
    QString anterior;
    int ancho = 0;
    for (QDate f(2024, 1, 1); f.year() == 2024; f = f.addDays(1)) {
        QString texto = idioma.toString(f, formato);
        // With every digit equally wide, dates of the same shape give the same text: in dd/MM/yyyy
        // the whole year becomes one string and is measured once. Only texts that differ from the
        // previous day's are measured.
        for (QChar &c : texto)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = ancha;
        if (texto == anterior)
            continue;
        ancho = qMax(ancho, fm.horizontalAdvance(texto));
        anterior = texto;
    }
    return ancho;
}

int AnchoFecha(const QDateTimeEdit *d, const QFont &fuente)
{
    const QFontMetrics fm(fuente);
    // A negative bearing means a glyph reaches past its advance; positive ones add nothing.
    // Bearings of -1 and -2 give 3 px.
    const int sobresale = qMax(0, -fm.minLeftBearing()) + qMax(0, -fm.minRightBearing());
    // A box 120 wide with a field of 96 spends 24 on its surroundings; a text of 80, the 5 px of
    // padding and cursor and no overhang make 109.
    return d->width() - CampoFecha(d).width() + AnchoTextoFecha(d, fuente) + 2 * 2 + 1 + sobresale;
}

int AltoFecha(const QDateTimeEdit *d, const QFont &fuente)
{
    return d->height() - CampoFecha(d).height() + QFontMetrics(fuente).height();
}

int AnchoLista(const QComboBox *c, const QFont &fuente)
{
    const QFontMetrics fm(fuente);
    // Stays 0 for a list without items, which then gets its surroundings plus the 2 px.
    int texto = 0;
    for (int i = 0; i < c->count(); ++i)
        texto = qMax(texto, fm.horizontalAdvance(c->itemText(i)));
    return c->width() - CampoLista(c).width() + texto + 2;
}

int AltoLista(const QComboBox *c, const QFont &fuente)
{
    return c->height() - CampoLista(c).height() + QFontMetrics(fuente).height();
}

int AltoCaja(const QLineEdit *e, const QFont &fuente)
{
    return e->height() - ContenidoCaja(e).height() + QFontMetrics(fuente).height();
}

int AltoDeLinea(const QWidget *c, const QFont &fuente)
{
    if (const auto *lista = qobject_cast<const QComboBox *>(c))
        return AltoLista(lista, fuente);
    // Also catches QDateEdit and QTimeEdit, which derive from QDateTimeEdit.
    if (const auto *fecha = qobject_cast<const QDateTimeEdit *>(c))
        return AltoFecha(fecha, fuente);
    if (const auto *caja = qobject_cast<const QLineEdit *>(c))
        return AltoCaja(caja, fuente);
    return AltoTitulo(c, fuente);
}

QFont SoloTamano(const QFont &f)
{
    QFont r;
    // pointSizeF is -1 for a font whose size was set in pixels, so the pixel size is copied
    // instead.
    if (f.pointSizeF() > 0)
        r.setPointSizeF(f.pointSizeF());
    else
        r.setPixelSize(f.pixelSize());
    return r;
}

}  // namespace q9::core
