#include "reports/ui/rep_filtrado.h"

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "reports/filtro_reporte.h"
#include "reports/grid_pagina.h"
#include "reports/rs_reporte.h"
#include "reports/sesion_reports.h"
#include "reports/ui/rep_visualizacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

namespace q9::reports::ui {

using core::tw;

namespace {

bool EsTexto(const QString &t)
{
    return t == QLatin1String("string") || t == QLatin1String("numerical") || t == QLatin1String("currency");
}
bool EsLista(const QString &t) { return t == QLatin1String("status") || t == QLatin1String("boolean"); }

constexpr int Alto = 720;  // twips between rows

}  // namespace

RepFiltrado::RepFiltrado(QWidget *parent) : QDialog(parent)
{
    SesionReports &s = sesionReports();
    const int n = int(s.RepAliasFiltros.size());
    setWindowTitle(QStringLiteral("Filtrar reporte"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const int altoPanel = n * Alto + 2810;
    setFixedSize(tw(9120), tw(n * Alto + 3900));
    if (const QScreen *p = QGuiApplication::primaryScreen())
        move(p->availableGeometry().center() - rect().center());

    fraPanelCentral = new core::MyFrame(this);
    fraPanelCentral->setObjectName(QStringLiteral("fraPanelCentral"));
    fraPanelCentral->setGeometry(tw(240, 720, 8640, altoPanel));
    lblFiltrado = new QLabel(QStringLiteral("Filtrar [") + s.RepTituloReporte + QLatin1Char(']'), this);
    lblFiltrado->setObjectName(QStringLiteral("lblFiltrado"));
    lblFiltrado->setTextFormat(Qt::PlainText);
    lblFiltrado->setGeometry(tw(240, 240, 8640, 375));
    auto *usar = new QLabel(QStringLiteral("Usar"), fraPanelCentral);
    usar->setGeometry(tw(240, 1320, 600, 285));

    m_filas.resize(n);
    for (int i = 0; i < n; ++i)
        crearFila(i);
    if (n > 0)
        m_filas.last().linSeparadorCampos->hide();

    static const char *const opciones[] = {"Todas las condiciones (AND)", "Cualquiera de las condiciones (OR)"};
    for (int k = 0; k < 2; ++k) {
        optParamOperador[k] = new QRadioButton(QString::fromUtf8(opciones[k]), fraPanelCentral);
        optParamOperador[k]->setObjectName(QStringLiteral("optParamOperador_%1").arg(k));
        optParamOperador[k]->setGeometry(tw(360 + k * 4080, 480, 3960, 375));
    }
    optParamOperador[0]->setChecked(true);

    auto boton = [&](const char *nombre, const char *texto, int x) {
        auto *b = new core::MyButton(QString::fromUtf8(texto), fraPanelCentral);
        b->setObjectName(QLatin1String(nombre));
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

    connect(cmdAceptar, &QAbstractButton::clicked, this, [this] {
        if (!ValidaRangosFecha())
            return;
        generaCadenaFiltro();
        GuardaEstadoFiltro();
        accept();
    });
    connect(cmdRestablecer, &QAbstractButton::clicked, this, &RepFiltrado::LimpiaControlesFiltro);
    connect(cmdCancelar, &QAbstractButton::clicked, this, &QDialog::reject);

    if (!s.RepValoresFiltros.value(0).isEmpty())
        RecuperaEstadoFiltro();
}

RepFiltrado::~RepFiltrado() = default;

void RepFiltrado::crearFila(int i)
{
    const SesionReports &s = sesionReports();
    Fila &f = m_filas[i];
    f.alias = s.RepAliasFiltros.value(i);
    f.tipo = s.RepTiposFiltros.value(i);
    const int y = 1680 + i * Alto;
    auto nombre = [i](const char *base) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i); };

    f.chkUsarFiltros = new QCheckBox(fraPanelCentral);
    f.chkUsarFiltros->setObjectName(nombre("chkUsarFiltros"));
    f.chkUsarFiltros->setGeometry(tw(360, y, 300, 285));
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
        if (f.tipo == QLatin1String("numerical")) {
            f.txtParamFiltros->setMaxLength(4);
            f.txtParamFiltros->installEventFilter(this);
        }
        connect(f.txtParamFiltros, &QLineEdit::textChanged, this, [this, i] { usoSegunTexto(m_filas[i]); });
    } else if (f.tipo == QLatin1String("status")) {
        f.cmbParamFiltros->addItem(QStringLiteral("--Seleccionar--"));
        QStringList valores, textos;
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
            l->setObjectName(nombre(base == std::string("dtpFechaInicio") ? "lblFechaInicio" : "lblFechaFin"));
            l->setGeometry(tw(xl, y, 480, 285));
            d = new QDateEdit(hoy, fraPanelCentral);
            d->setObjectName(nombre(base));
            d->setCalendarPopup(true);
            d->setDisplayFormat(FormatoFechaFiltro());
            d->setGeometry(tw(xd, y, 1575, 315));
            connect(d, &QDateEdit::dateChanged, this, [this, i] { m_filas[i].chkUsarFiltros->setChecked(true); });
        };
        fecha("dtpFechaInicio", "Inicio", 3480, 3960, f.lblFechaInicio, f.dtpFechaInicio);
        fecha("dtpFechaFin", "Fin", 6120, 6480, f.lblFechaFin, f.dtpFechaFin);
        f.chkUsarFiltros->setEnabled(true);
    }
    if (EsLista(f.tipo))
        connect(f.cmbParamFiltros, &QComboBox::currentIndexChanged, this, [this, i] { usoSegunLista(m_filas[i]); });
}

void RepFiltrado::usoSegunTexto(Fila &f)
{
    const bool hay = !f.txtParamFiltros->text().isEmpty();
    f.chkUsarFiltros->setChecked(hay);
    f.chkUsarFiltros->setEnabled(hay);
}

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
        if (!t.isEmpty() && !(t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char(','))))
            return true;
    }
    return QDialog::eventFilter(objeto, e);
}

bool RepFiltrado::ValidaRangosFecha()
{
    for (Fila &f : m_filas) {
        if (f.tipo != QLatin1String("date") || !f.chkUsarFiltros->isChecked())
            continue;
        if (f.dtpFechaInicio->date().daysTo(f.dtpFechaFin->date()) < 0) {
            core::dialogos().Mensaje(QStringLiteral("La fecha de fin debe ser posterior o igual a la fecha de inicio."),
                                     core::Botones::Aceptar, core::Icono::Exclamacion,
                                     QStringLiteral("Visualizador de reportes: Rango de fecha no válido"));
            f.chkUsarFiltros->setChecked(false);
            f.dtpFechaFin->setFocus();
            return false;
        }
    }
    return true;
}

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
        if (f.tipo == QLatin1String("status"))
            c.valor = f.valoresStatus.value(c.posicion - 1);
        if (f.dtpFechaInicio) {
            c.inicio = f.dtpFechaInicio->date();
            c.fin = f.dtpFechaFin->date();
        }
        condiciones << c;
    }
    m_expresion = CadenaFiltro(condiciones, optParamOperador[0]->isChecked());
    if (auto *visor = qobject_cast<RepVisualizacion *>(parent()))
        visor->aplicarFiltro(true, m_expresion);
}

void RepFiltrado::GuardaEstadoFiltro()
{
    SesionReports &s = sesionReports();
    const int n = int(m_filas.size());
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
        if (usado)
            f.chkUsarFiltros->setEnabled(true);
        const QString slot0 = s.RepValoresFiltros.value(2 * i);
        const QString slot1 = s.RepValoresFiltros.value(2 * i + 1);
        if (EsTexto(f.tipo)) {
            f.cmbParamFiltros->setCurrentIndex(slot0.toInt());
            f.txtParamFiltros->setText(slot1);
        } else if (EsLista(f.tipo)) {
            f.cmbParamFiltros->setCurrentIndex(slot0.toInt());
        } else if (f.tipo == QLatin1String("date")) {
            const QDate inicio = LeerFechaFiltro(slot0), fin = LeerFechaFiltro(slot1);
            if (inicio.isValid())
                f.dtpFechaInicio->setDate(inicio);
            if (fin.isValid())
                f.dtpFechaFin->setDate(fin);
        }
        f.chkUsarFiltros->setChecked(usado);
    }
    optParamOperador[0]->setChecked(s.RepFiltroConAND);
    optParamOperador[1]->setChecked(!s.RepFiltroConAND);
}

void RepFiltrado::LimpiaControlesFiltro()
{
    const QDate hoy = core::dialogos().Ahora().date();
    for (Fila &f : m_filas) {
        f.chkUsarFiltros->setChecked(false);
        if (EsTexto(f.tipo)) {
            f.cmbParamFiltros->setCurrentIndex(0);
            f.txtParamFiltros->clear();
            usoSegunTexto(f);
        } else if (f.tipo == QLatin1String("status")) {
            f.cmbParamFiltros->setCurrentIndex(0);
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

}  // namespace q9::reports::ui
