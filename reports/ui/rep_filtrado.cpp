/*
 * Offers one row for each filter field of the current report and turns the ticked rows into a
 * filter expression. The constructor reads the fields from the session, crearFila makes the
 * controls each type needs, and RecuperaEstadoFiltro puts back what an earlier use stored.
 * Accepting checks the date ranges, builds the expression, passes it to the parent viewer and
 * saves the rows in the session. The places noted at the end of the constructor are the base from
 * which AcomodaLetra and disponer lay the window out for a larger font, so the controls must exist
 * and be placed by then.
 */
#include "reports/ui/rep_filtrado.h"

#include "core/dialogos.h"
#include "core/ui/ajuste_titulos.h"
#include "core/ui/colocar_dibujados.h"
#include "core/ui/controles_tema.h"
#include "core/ui/medida_campos.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "reports/filtro_reporte.h"
#include "reports/grid_pagina.h"
#include "reports/rs_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_visualizacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

namespace q9::reports::ui {

using core::tw;

namespace {

// Types whose row has a comparison list and a text box.
bool EsTexto(const QString &t)
{
    return t == QLatin1String("string") || t == QLatin1String("numerical") || t == QLatin1String("currency");
}
// Types answered from a list alone, whose row 0 is "--Seleccionar--".
bool EsLista(const QString &t) { return t == QLatin1String("status") || t == QLatin1String("boolean"); }

constexpr int Alto = 720;  // twips between rows
constexpr double PuntosDiseno = 9.0;  // the font the window was drawn for

}  // namespace

RepFiltrado::RepFiltrado(QWidget *parent) : QDialog(parent)
{
    SesionReports &s = sesionReports();
    const int n = int(s.RepAliasFiltros.size());
    setWindowTitle(QStringLiteral("Filtrar reporte"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Each row adds 720 twips. Three filters give a panel of 3 * 720 + 2810 = 4970 and a window of
    // 3 * 720 + 3900 = 6060; as the panel starts at 720, 370 twips remain below it.
    const int altoPanel = n * Alto + 2810;
    setFixedSize(tw(9120), tw(n * Alto + 3900));

    fraPanelCentral = new core::MyFrame(this);
    fraPanelCentral->setObjectName(QStringLiteral("fraPanelCentral"));
    fraPanelCentral->setGeometry(tw(240, 720, 8640, altoPanel));
    lblFiltrado = new QLabel(QStringLiteral("Filtrar [") + s.RepTituloReporte + QLatin1Char(']'), this);
    lblFiltrado->setObjectName(QStringLiteral("lblFiltrado"));
    lblFiltrado->setTextFormat(Qt::PlainText);
    lblFiltrado->setGeometry(tw(240, 240, 8640, 375));
    auto *usar = new QLabel(QStringLiteral("Usar"), fraPanelCentral);
    usar->setObjectName(QStringLiteral("lblUsar"));
    usar->setGeometry(tw(240, 1320, 600, 285));

    // Sized once, before the rows are made; the signal handlers of a row keep its index and look
    // the row up here each time.
    m_filas.resize(n);
    for (int i = 0; i < n; ++i)
        crearFila(i);
    // The last row has none below it to be separated from. last() needs a non-empty list, hence
    // the test.
    if (n > 0)
        m_filas.last().linSeparadorCampos->hide();

    static const char *const opciones[] = {"Todas las condiciones (AND)", "Cualquiera de las condiciones (OR)"};
    for (int k = 0; k < 2; ++k) {
        optParamOperador[k] = new QRadioButton(QString::fromUtf8(opciones[k]), fraPanelCentral);
        optParamOperador[k]->setObjectName(QStringLiteral("optParamOperador_%1").arg(k));
        optParamOperador[k]->setGeometry(tw(360 + k * 4080, 480, 3960, 375));
    }
    // Radio buttons with the same parent exclude each other, so this is the whole initial state of
    // the pair.
    optParamOperador[0]->setChecked(true);

    auto boton = [&](const char *nombre, const char *texto, int x) {
        auto *b = new core::MyButton(QString::fromUtf8(texto), fraPanelCentral);
        b->setObjectName(QLatin1String(nombre));
        // Placed from the panel's bottom edge, so the buttons move down as rows are added.
        b->setGeometry(tw(x, altoPanel - 950, 2415, 495));
        return b;
    };
    cmdAceptar = boton("cmdAceptar", "&Filtrar", 360);
    cmdRestablecer = boton("cmdRestablecer", "R&establecer filtro", 3120);
    cmdCancelar = boton("cmdCancelar", "&Regresar", 5880);
    auto *linea = new QFrame(fraPanelCentral);
    linea->setObjectName(QStringLiteral("linSeparadorBtn"));
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(tw(240, altoPanel - 1155, 8160, 30));

    // The check comes first: with a wrong range nothing is applied or saved, and the window stays
    // open for correction.
    connect(cmdAceptar, &QAbstractButton::clicked, this, [this] {
        if (!ValidaRangosFecha())
            return;
        generaCadenaFiltro();
        GuardaEstadoFiltro();
        accept();
    });
    connect(cmdRestablecer, &QAbstractButton::clicked, this, &RepFiltrado::LimpiaControlesFiltro);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &QDialog::reject);

    // GuardaEstadoFiltro fills slot 0 from the first row, so a text there means that a state was
    // saved. value(0) gives an empty text when nothing has been stored yet.
    if (!s.RepValoresFiltros.value(0).isEmpty())
        RecuperaEstadoFiltro();

    // The places drawn, from which AcomodaLetra lays the window out for a larger font.
    m_tamanoDibujado = size();
    // Needs every control of the panel in place: disponer looks each one up in this map, and one
    // that was missing would get an empty rectangle.
    for (QWidget *c : fraPanelCentral->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        m_dibujados.insert(c, c->geometry());
    m_dibujados.insert(fraPanelCentral, fraPanelCentral->geometry());
    m_dibujados.insert(lblFiltrado, lblFiltrado->geometry());
    AcomodaLetra();
    // An empty area gives nothing to centre in, and the position is then left to the system.
    const QRect area = AreaLibre();
    if (!area.isEmpty())
        move(area.center() - rect().center());
}

RepFiltrado::~RepFiltrado() = default;

// Creates only the controls that the row's type needs; the other pointers stay unset, so later
// methods test the type or the pointer before using them.
void RepFiltrado::crearFila(int i)
{
    const SesionReports &s = sesionReports();
    Fila &f = m_filas[i];
    f.alias = s.RepAliasFiltros.value(i);
    f.tipo = s.RepTiposFiltros.value(i);
    // Row 0 stands at 1680 and row 2 at 1680 + 2 * 720 = 3120 twips.
    const int y = 1680 + i * Alto;
    auto nombre = [i](const char *base) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i); };

    f.chkUsarFiltros = new QCheckBox(fraPanelCentral);
    f.chkUsarFiltros->setObjectName(nombre("chkUsarFiltros"));
    f.chkUsarFiltros->setGeometry(tw(360, y, 300, 285));
    // A row can be ticked only once it has a value; usoSegunTexto and usoSegunLista enable the box
    // then, and date rows enable it below.
    f.chkUsarFiltros->setEnabled(false);
    f.lblFiltros = new QLabel(f.alias, fraPanelCentral);
    f.lblFiltros->setObjectName(nombre("lblFiltros"));
    f.lblFiltros->setGeometry(tw(840, y, 2400, 285));
    f.linSeparadorCampos = new QFrame(fraPanelCentral);
    f.linSeparadorCampos->setObjectName(nombre("linSeparadorCampos"));
    f.linSeparadorCampos->setFrameShape(QFrame::HLine);
    f.linSeparadorCampos->setGeometry(tw(240, y + 480, 8160, 30));

    if (EsTexto(f.tipo) || EsLista(f.tipo)) {
        f.cmbParamFiltros = new QComboBox(fraPanelCentral);
        f.cmbParamFiltros->setObjectName(nombre("cmbParamFiltros"));
        f.cmbParamFiltros->setGeometry(tw(3360, y, 2175, 315));
    }
    if (EsTexto(f.tipo)) {
        if (f.tipo == QLatin1String("string"))
            f.cmbParamFiltros->addItems({QStringLiteral("Texto exacto"), QStringLiteral("Contiene texto")});
        else
            f.cmbParamFiltros->addItems(
                {QStringLiteral("Igual"), QStringLiteral("Mayor"), QStringLiteral("Menor"), QStringLiteral("Diferente")});
        f.txtParamFiltros = new QLineEdit(fraPanelCentral);
        f.txtParamFiltros->setObjectName(nombre("txtParamFiltros"));
        f.txtParamFiltros->setGeometry(tw(5880, y, 2175, 315));
        // eventFilter tests only that the object is a line edit, so installing it here is what
        // makes a box numeric.
        if (f.tipo == QLatin1String("numerical")) {
            f.txtParamFiltros->setMaxLength(4);
            f.txtParamFiltros->installEventFilter(this);
        }
        connect(f.txtParamFiltros, &QLineEdit::textChanged, this, [this, i] { usoSegunTexto(m_filas[i]); });
    } else if (f.tipo == QLatin1String("status")) {
        // The placeholder takes row 0, which puts the stored value of list row k at
        // valoresStatus[k - 1].
        f.cmbParamFiltros->addItem(QStringLiteral("--Seleccionar--"));
        QStringList valores, textos;
        // Both lists run in parallel. Values A, B, C with texts "Activo", "", "Cerrado" give the
        // rows "Activo" (1) and "Cerrado" (2) and the stored values A, C; row 2 then finds C at
        // index 1. If either call fails, only the placeholder is offered.
        if (ObtenerValoresStatus(f.alias, valores, false) && ObtenerValoresStatus(f.alias, textos, true)) {
            // Only meanings with a text are offered; each entry keeps its stored value.
            for (qsizetype k = 0; k < textos.size(); ++k) {
                if (textos[k].isEmpty())
                    continue;
                f.cmbParamFiltros->addItem(textos[k]);
                f.valoresStatus << valores.value(k);
            }
        }
    } else if (f.tipo == QLatin1String("boolean")) {
        QString verdadero, falso;
        ObtenerValoresBoolean(f.alias, verdadero, falso);
        f.cmbParamFiltros->addItems({QStringLiteral("--Seleccionar--"), verdadero, falso});
    } else if (f.tipo == QLatin1String("date")) {
        const QDate hoy = core::dialogos().Ahora().date();
        auto fecha = [&](const char *base, const char *etiqueta, int xl, int xd, QLabel *&l, QDateEdit *&d) {
            l = new QLabel(QString::fromUtf8(etiqueta), fraPanelCentral);
            // The std::string makes this a comparison of text; two plain literals would compare
            // their addresses.
            l->setObjectName(nombre(base == std::string("dtpFechaInicio") ? "lblFechaInicio" : "lblFechaFin"));
            l->setGeometry(tw(xl, y, 480, 285));
            d = new QDateEdit(hoy, fraPanelCentral);
            d->setObjectName(nombre(base));
            d->setCalendarPopup(true);
            d->setDisplayFormat(FormatoFechaFiltro());
            d->setGeometry(tw(xd, y, 1575, 315));
            // Connected once the box already holds today's date, so opening the window does not
            // tick the row. Every later change does, including setDate from code, which is why the
            // methods that set dates put the tick right afterwards.
            connect(d, &QDateEdit::dateChanged, this, [this, i] { m_filas[i].chkUsarFiltros->setChecked(true); });
        };
        fecha("dtpFechaInicio", "Inicio", 3480, 3960, f.lblFechaInicio, f.dtpFechaInicio);
        fecha("dtpFechaFin", "Fin", 6120, 6480, f.lblFechaFin, f.dtpFechaFin);
        // A date box always holds a date, so the row can be ticked by hand from the start.
        f.chkUsarFiltros->setEnabled(true);
    }
    // Text rows are left out: choosing a comparison without typing a value gives nothing to filter
    // by.
    if (EsLista(f.tipo))
        connect(f.cmbParamFiltros, &QComboBox::currentIndexChanged, this, [this, i] { usoSegunLista(m_filas[i]); });
}

// The tick follows the text: each change to a non-empty text ticks the row, even one unticked by
// hand, and emptying it unticks and disables the box.
void RepFiltrado::usoSegunTexto(Fila &f)
{
    const bool hay = !f.txtParamFiltros->text().isEmpty();
    f.chkUsarFiltros->setChecked(hay);
    f.chkUsarFiltros->setEnabled(hay);
}

// Row 0, the placeholder, and -1, no selection, both count as nothing chosen.
void RepFiltrado::usoSegunLista(Fila &f)
{
    const bool elegido = f.cmbParamFiltros->currentIndex() > 0;
    f.chkUsarFiltros->setChecked(elegido);
    f.chkUsarFiltros->setEnabled(elegido);
}

bool RepFiltrado::eventFilter(QObject *objeto, QEvent *e)
{
    // Number boxes take digits, "." and "," only; every other character is lost.
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(objeto)) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        // Returning true keeps the key from the box. Keys that carry no text, such as the arrows,
        // pass on to it.
        if (!t.isEmpty() && !(t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char(','))))
            return true;
    }
    return QDialog::eventFilter(objeto, e);
}

// Stops at the first ticked date row with a wrong range; unticked rows may hold any dates.
bool RepFiltrado::ValidaRangosFecha()
{
    for (Fila &f : m_filas) {
        if (f.tipo != QLatin1String("date") || !f.chkUsarFiltros->isChecked())
            continue;
        // From the 10th to the 8th daysTo gives -2 and the range is refused; equal dates give 0
        // and pass.
        if (f.dtpFechaInicio->date().daysTo(f.dtpFechaFin->date()) < 0) {
            core::dialogos().Mensaje(QStringLiteral("La fecha de fin debe ser posterior o igual a la fecha de inicio."),
                                     core::Botones::Aceptar, core::Icono::Exclamacion,
                                     QStringLiteral("Visualizador de reportes: Rango de fecha no válido"));
            // The row is taken out of the filter until a date is corrected, which ticks it again
            // through dateChanged.
            f.chkUsarFiltros->setChecked(false);
            f.dtpFechaFin->setFocus();
            return false;
        }
    }
    return true;
}

// Makes one condition per row, unticked rows included; `usar` carries the tick to CadenaFiltro.
// The second argument there is true when the conditions are joined with AND.
void RepFiltrado::generaCadenaFiltro()
{
    QList<CondicionFiltro> condiciones;
    for (const Fila &f : m_filas) {
        CondicionFiltro c;
        c.alias = f.alias;
        c.tipo = f.tipo;
        c.usar = f.chkUsarFiltros->isChecked();
        if (f.cmbParamFiltros)
            c.posicion = f.cmbParamFiltros->currentIndex();
        if (f.txtParamFiltros)
            c.valor = f.txtParamFiltros->text();
        // The filter needs the stored value, not the text shown, and the placeholder shifts the
        // rows by one. With row 0 the index is -1, for which value() gives an empty text.
        if (f.tipo == QLatin1String("status"))
            c.valor = f.valoresStatus.value(c.posicion - 1);
        // Both date boxes are created together, so testing one is enough.
        if (f.dtpFechaInicio) {
            c.inicio = f.dtpFechaInicio->date();
            c.fin = f.dtpFechaFin->date();
        }
        condiciones << c;
    }
    m_expresion = CadenaFiltro(condiciones, optParamOperador[0]->isChecked());
    // The cast gives null when the window has no parent or another kind of parent; the expression
    // is then kept only in m_expresion.
    if (auto *visor = qobject_cast<RepVisualizacion *>(parent()))
        visor->aplicarFiltro(true, m_expresion);
}

// Row i uses slots 2i and 2i + 1 of RepValoresFiltros, so row 1 has slots 2 and 3: comparison and
// text, list position and nothing, or start and end date. RecuperaEstadoFiltro reads the same
// arrangement, and the two must change together.
void RepFiltrado::GuardaEstadoFiltro()
{
    SesionReports &s = sesionReports();
    const int n = int(m_filas.size());
    // Both lists grow when they are too short and are never cut, so the assignments by index below
    // stay in range.
    if (s.RepUsoFiltros.size() < n)
        s.RepUsoFiltros.resize(n);
    while (s.RepValoresFiltros.size() < 2 * n)
        s.RepValoresFiltros << QString();
    for (int i = 0; i < n; ++i) {
        const Fila &f = m_filas[i];
        s.RepUsoFiltros[i] = f.chkUsarFiltros->isChecked() ? 1 : 0;
        if (EsTexto(f.tipo)) {
            s.RepValoresFiltros[2 * i] = QString::number(f.cmbParamFiltros->currentIndex());
            s.RepValoresFiltros[2 * i + 1] = f.txtParamFiltros->text();
        } else if (EsLista(f.tipo)) {
            // The choice is kept as a row number, so it comes back correctly only while the list
            // offers the same entries in the same order.
            s.RepValoresFiltros[2 * i] = QString::number(f.cmbParamFiltros->currentIndex());
            s.RepValoresFiltros[2 * i + 1].clear();
        } else if (f.tipo == QLatin1String("date")) {
            s.RepValoresFiltros[2 * i] = f.dtpFechaInicio->date().toString(FormatoFechaFiltro());
            s.RepValoresFiltros[2 * i + 1] = f.dtpFechaFin->date().toString(FormatoFechaFiltro());
        }
    }
    s.RepFiltroConAND = optParamOperador[0]->isChecked();
}

void RepFiltrado::RecuperaEstadoFiltro()
{
    const SesionReports &s = sesionReports();
    for (int i = 0; i < m_filas.size(); ++i) {
        Fila &f = m_filas[i];
        const bool usado = s.RepUsoFiltros.value(i) == 1;
        // A tick box starts disabled on text and list rows; a row that was in use must be open to
        // the user again.
        if (usado)
            f.chkUsarFiltros->setEnabled(true);
        const QString slot0 = s.RepValoresFiltros.value(2 * i);
        const QString slot1 = s.RepValoresFiltros.value(2 * i + 1);
        if (EsTexto(f.tipo)) {
            // Setting the text fires usoSegunTexto, which changes the tick; the saved one is
            // restored at the end of the loop.
            f.cmbParamFiltros->setCurrentIndex(slot0.toInt());
            f.txtParamFiltros->setText(slot1);
        } else if (EsLista(f.tipo)) {
            f.cmbParamFiltros->setCurrentIndex(slot0.toInt());
        } else if (f.tipo == QLatin1String("date")) {
            const QDate inicio = LeerFechaFiltro(slot0), fin = LeerFechaFiltro(slot1);
            // A stored text that gives no valid date leaves the box at today's date from
            // crearFila.
            if (inicio.isValid())
                f.dtpFechaInicio->setDate(inicio);
            if (fin.isValid())
                f.dtpFechaFin->setDate(fin);
        }
        // Has to come last: the handlers fired by the values above set the tick themselves. A row
        // saved with the text "abc" but unticked would otherwise come back ticked.
        f.chkUsarFiltros->setChecked(usado);
    }
    // If OR was saved, the first call changes nothing, as Qt does not uncheck the selected button
    // of an exclusive pair; the second then moves the selection.
    optParamOperador[0]->setChecked(s.RepFiltroConAND);
    optParamOperador[1]->setChecked(!s.RepFiltroConAND);
}

// Works on the controls only: the viewer's filter and the state in the session stay as they are
// until the user accepts.
void RepFiltrado::LimpiaControlesFiltro()
{
    const QDate hoy = core::dialogos().Ahora().date();
    for (Fila &f : m_filas) {
        f.chkUsarFiltros->setChecked(false);
        if (EsTexto(f.tipo)) {
            f.cmbParamFiltros->setCurrentIndex(0);
            f.txtParamFiltros->clear();
            // Called directly because clearing a box that is already empty sends no textChanged.
            usoSegunTexto(f);
        } else if (f.tipo == QLatin1String("status")) {
            f.cmbParamFiltros->setCurrentIndex(0);
            // Likewise, a list already at row 0 sends no change signal.
            usoSegunLista(f);
        } else if (f.tipo == QLatin1String("date")) {
            f.dtpFechaInicio->setDate(hoy);
            f.dtpFechaFin->setDate(hoy);
            // Setting the dates marks the row; the reset leaves it unmarked.
            f.chkUsarFiltros->setChecked(false);
            f.chkUsarFiltros->setEnabled(true);
        }
    }
}

QRect RepFiltrado::AreaLibre() const { return core::AreaLibre(this); }

void RepFiltrado::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The font can change before the constructor has noted the drawn places; the empty map tells
    // that there is nothing to lay out yet.
    if (e->type() == QEvent::FontChange && !m_dibujados.isEmpty())
        AcomodaLetra();
}

void RepFiltrado::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Laid out again now that the window's frame, and so its room on the screen, is known.
    AcomodaLetra();
    // Set after the layout above, so that a change of size there still centres the window on the
    // screen; later ones keep it around its own centre.
    m_mostrada = true;
}

// The controls laid out for `letra`, each keeping its drawn place where that suffices and
// otherwise taking the room its caption, its list's longest item or its widest date needs, as
// core::ColocarDibujados places them; the rows' captions, lists and date boxes keep one width
// in each column, and each row one height. Returns the window's size for them, its drawn
// margins kept.
QSize RepFiltrado::disponer(const QFont &letra)
{
    // The width a control needs in `letra`, by its kind. Lists and dates are asked for first,
    // since the last line measures a caption.
    const core::Necesidad ancho = [&letra](const QWidget *c) {
        if (const auto *lista = qobject_cast<const QComboBox *>(c))
            return core::AnchoLista(lista, letra);
        if (const auto *fecha = qobject_cast<const QDateTimeEdit *>(c))
            return core::AnchoFecha(fecha, letra);
        return core::AnchoTitulo(c, letra);
    };
    const core::Necesidad alto = [&letra](const QWidget *c) { return core::AltoDeLinea(c, letra); };
    // Controls in one group share the largest need among them. The five column groups are
    // captions, comparison lists, start captions, date boxes and end captions; `filas` holds one
    // group per row, for the heights.
    QList<QList<const QWidget *>> grupos(5), filas;
    QList<core::Dibujado> controles;
    QList<QWidget *> lineas;
    // Direct children only: the line edits inside combo and date boxes are placed by those boxes.
    for (QWidget *c : fraPanelCentral->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // These are copies of the drawn places. The cuts made below leave m_dibujados untouched,
        // so each call starts from the same drawing, however many fonts are tried.
        controles.append({c, m_dibujados.value(c)});
        // QLabel is a QFrame too, so the shape is what tells the separators apart.
        if (auto *linea = qobject_cast<QFrame *>(c); linea && linea->frameShape() == QFrame::HLine)
            lineas << c;
    }
    for (const Fila &f : std::as_const(m_filas)) {
        QList<const QWidget *> fila;
        for (const QWidget *c : std::initializer_list<const QWidget *>{
                 f.chkUsarFiltros, f.lblFiltros, f.cmbParamFiltros, f.txtParamFiltros, f.lblFechaInicio,
                 f.dtpFechaInicio, f.lblFechaFin, f.dtpFechaFin})
            if (c)
                fila << c;
        filas << fila;
        grupos[0] << f.lblFiltros;
        if (f.cmbParamFiltros)
            grupos[1] << f.cmbParamFiltros;
        if (!f.dtpFechaInicio)
            continue;
        // The captions of both dates are shortened below: for a box starting at pixel 264 the
        // right edge becomes at most 259, which leaves 260 to 263 free.
        grupos[2] << f.lblFechaInicio;
        grupos[3] << f.dtpFechaInicio << f.dtpFechaFin;
        grupos[4] << f.lblFechaFin;
        // A date's caption was drawn running under its box: it ends 4 px before the box.
        for (const auto &[etiqueta, caja] :
             {std::pair(f.lblFechaInicio, f.dtpFechaInicio), std::pair(f.lblFechaFin, f.dtpFechaFin)})
            for (core::Dibujado &d : controles)
                if (d.control == etiqueta)
                    d.lugar.setRight(qMin(d.lugar.right(), m_dibujados.value(caja).left() - 5));
    }
    // The three buttons form a sixth group and keep one common width.
    grupos << QList<const QWidget *>{cmdAceptar, cmdRestablecer, cmdCancelar};
    // A row's controls are as high as its highest, so that their lines stand level.
    const QSize crece = core::ColocarDibujados(controles, core::EnGrupos(ancho, grupos), core::EnGrupos(alto, filas));
    // The separators span the panel's width as drawn.
    for (QWidget *l : std::as_const(lineas))
        l->resize(m_dibujados.value(l).width() + crece.width(), l->height());
    // The heading spans the panel; the panel starts below it.
    const QSize panel = m_dibujados.value(fraPanelCentral).size() + crece;
    // A second pass at window level. The heading asks for the panel's width rather than its own
    // text's, so a long report title cannot widen the window.
    const QSize ventana = core::ColocarDibujados(
        {{lblFiltrado, m_dibujados.value(lblFiltrado)}, {fraPanelCentral, m_dibujados.value(fraPanelCentral)}},
        [&](const QWidget *) { return panel.width(); },
        [&](const QWidget *c) { return c == fraPanelCentral ? panel.height() : alto(c); });
    // ColocarDibujados gives the growth over the drawing, not a size, so it is added to the drawn
    // size.
    return m_tamanoDibujado + ventana;
}

// The window for its font. In the design's 9 points, or less, it stays as drawn (a caption
// that a wider face does not fit is fitted as in every window, core/ui/ajuste_titulos.h). In a
// larger font every control takes the room it needs (disponer), and the panel and the window
// grow as much. Where the screen's free area is too narrow for the window so, all its text
// takes the largest smaller font the window fits in across, as captions are stepped down; the
// report's title in the heading does not widen the window, and is fitted as at 9 points.
void RepFiltrado::AcomodaLetra()
{
    const QFont fuente = font();
    // QFontInfo tells the size of the font really in use; the 0.01 allows for rounding.
    const bool comoDibujada = QFontInfo(fuente).pointSizeF() <= PuntosDiseno + 0.01;
    // Nothing to do when the window already stands as drawn. A larger font is laid out every time,
    // because the free width can differ once the frame is known.
    if (comoDibujada && m_comoDibujada)
        return;
    m_comoDibujada = comoDibujada;
    const QRect area = AreaLibre();
    // Taken before the size changes, as its centre is needed again at the end.
    const QRect antes = frameGeometry();
    QFont letra = fuente;
    QSize tamano = m_tamanoDibujado;
    if (comoDibujada) {
        // An earlier, larger font may have moved and widened the controls; this puts them back
        // exactly.
        for (auto i = m_dibujados.cbegin(); i != m_dibujados.cend(); ++i)
            i.key()->setGeometry(i.value());
    } else {
        // Never less than the drawn width, so a narrow screen does not force the text below what
        // the drawing itself takes.
        const int limite = qMax(m_tamanoDibujado.width(), core::AnchoLibre(this, area));
        letra = core::FuenteQueCabe(fuente, [&](const QFont &f) { return disponer(f).width() <= limite; });
        // Each trial inside FuenteQueCabe really moves the controls, and the last one tried need
        // not be the font chosen, so the layout is made again for that one.
        tamano = disponer(letra);
    }
    // Only the size is set, so that the controls follow the window's font otherwise.
    for (QWidget *c : {static_cast<QWidget *>(fraPanelCentral), static_cast<QWidget *>(lblFiltrado)}) {
        // When the window's own font fits, a font set here earlier is dropped and the control
        // inherits again. The panel's children take theirs from the panel, so the panel and the
        // heading are enough.
        if (letra == fuente) {
            if (c->testAttribute(Qt::WA_SetFont))
                c->setFont(QFont());
        } else if (c->font() != core::SoloTamano(letra).resolve(fuente)) {
            c->setFont(core::SoloTamano(letra));
        }
    }
    // With the size unchanged the window is not moved either, so it stays where the user put it.
    if (tamano == size())
        return;
    setFixedSize(tamano);
    // Centred where it stood (on the screen before it is shown), within the screen's free area.
    if (area.isEmpty())
        return;
    QRect marco = frameGeometry();
    marco.moveCenter(m_mostrada ? antes.center() : area.center());
    // With a free area from 0 to 999 and a frame 600 wide, the left edge may be at most 999 + 1 -
    // 600 = 400. If the frame is larger than the area the outer qMax wins, and the top left corner
    // stays in view.
    marco.moveTopLeft({qMax(area.left(), qMin(marco.left(), area.right() + 1 - marco.width())),
                       qMax(area.top(), qMin(marco.top(), area.bottom() + 1 - marco.height()))});
    move(marco.topLeft());
}

}  // namespace q9::reports::ui
