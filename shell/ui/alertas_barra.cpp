/*
 * Shows an alert count on the main bar and lets the user send alerts at once. The constructor
 * builds the labels hidden and leaves both timers stopped; once started, one refreshes the count
 * and its colour while the other performs the alert run. The red state set by the count decides
 * whether a right click on it reveals the send option, and the event filter handles that click,
 * the hover colours and the hiding of the option.
 */
#include "shell/ui/alertas_barra.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/ui/twips.h"
#include "shell/alertas.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace q9::shell::ui {

using core::tw;

AlertasBarra::AlertasBarra(QWidget *barra) : QObject(barra)
{
    setObjectName(QStringLiteral("AlertasBarra"));
    tmrAlertCount = new QTimer(this);
    tmrAlertCount->setObjectName(QStringLiteral("tmrAlertCount"));
    // Intervals are in milliseconds, so the count refreshes every 5 seconds and the run ticks
    // every 3 once something starts the timers.
    tmrAlertCount->setInterval(5000);
    tmrAlerts = new QTimer(this);
    tmrAlerts->setObjectName(QStringLiteral("tmrAlerts"));
    tmrAlerts->setInterval(3000);
    lblAlerts = new QLabel(barra);
    lblAlerts->setObjectName(QStringLiteral("lblAlerts"));
    lblAlerts->setGeometry(tw(8400, 900, 600, 255));
    lblAlerts->hide();
    imgEnvelope = new QLabel(barra);
    imgEnvelope->setObjectName(QStringLiteral("imgEnvelope"));
    imgEnvelope->setGeometry(tw(8100, 900, 255, 255));
    imgEnvelope->setToolTip(QStringLiteral("Reenviando alertas"));
    imgEnvelope->setText(QStringLiteral("✉"));
    imgEnvelope->hide();
    pctSendAlertNow = new QFrame(barra);
    pctSendAlertNow->setObjectName(QStringLiteral("pctSendAlertNow"));
    pctSendAlertNow->setGeometry(tw(8100, 1140, 1200, 255));
    pctSendAlertNow->hide();
    lblSendAlertNow = new QLabel(QStringLiteral("Enviar ahora"), pctSendAlertNow);
    lblSendAlertNow->setObjectName(QStringLiteral("lblSendAlertNow"));
    // Without tracking, Qt sends a label move events only while a button is held, and the hover
    // colours in eventFilter would not change.
    lblSendAlertNow->setMouseTracking(true);
    lblAlerts->setMouseTracking(true);
    lblAlerts->installEventFilter(this);
    lblSendAlertNow->installEventFilter(this);
    barra->installEventFilter(this);
    connect(tmrAlertCount, &QTimer::timeout, this, &AlertasBarra::tmrAlertCount_Timer);
    connect(tmrAlerts, &QTimer::timeout, this, &AlertasBarra::tmrAlerts_Timer);
}

void AlertasBarra::tmrAlertCount_Timer()
{
    const CuentaAlertas c = ContarAlertas();
    // If the count could not be read, the labels and m_rojo keep their last state. With 5 alerts
    // and 0 pending the label reads "5" in black; with 1 pending it turns red.
    if (c.leida) {
        lblAlerts->setText(QString::number(c.alertas));
        lblAlerts->show();
        imgEnvelope->show();
        m_rojo = c.pendientes > 0;
        lblAlerts->setStyleSheet(m_rojo ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    }
    // This comes after the colouring above, so switched-off alerts end in red even with nothing
    // pending. That keeps the send option within reach although the count no longer refreshes.
    if (!core::config().AlertaActiva) {
        tmrAlertCount->stop();
        m_rojo = true;
        lblAlerts->setStyleSheet(QStringLiteral("color: red;"));
    }
}

void AlertasBarra::tmrAlerts_Timer()
{
    // Only the loans module runs alerts; anywhere else the tick leaves everything as it is.
    if (core::sesion().TipoModulo != 2)
        return;
    // Stopped before the run so that a run lasting longer than the interval is not entered again
    // by a new tick. Nothing here starts the timer again.
    tmrAlerts->stop();
    if (!CorridaAlertas(tmrAlerts->property("Tag").toString(), [this] { tmrAlerts->stop(); }))
        imgEnvelope->hide();
}

void AlertasBarra::lblSendAlertNow_Click()
{
    // The option is hidden first, so it is gone before the sending starts and before a message box
    // can open.
    pctSendAlertNow->hide();
    QString error;
    if (!EnviarAlertasAhora(error))
        core::dialogos().Mensaje(error, core::Botones::Aceptar, core::Icono::Informacion,
                                 QStringLiteral("Envío de alertas"));
}

bool AlertasBarra::eventFilter(QObject *o, QEvent *e)
{
    if (o == lblAlerts && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton && m_rojo)
        pctSendAlertNow->show();
    else if (o == lblAlerts && e->type() == QEvent::MouseMove)
        lblSendAlertNow->setStyleSheet(QStringLiteral("color: black;"));
    else if (o == lblSendAlertNow && e->type() == QEvent::MouseMove)
        lblSendAlertNow->setStyleSheet(QStringLiteral("color: blue;"));
    else if (o == lblSendAlertNow && e->type() == QEvent::MouseButtonRelease)
        lblSendAlertNow_Click();
    else if (o == parent() && e->type() == QEvent::MouseMove)
        pctSendAlertNow->hide();
    // Returning false lets each event go on to its widget; the filter only observes.
    return false;
}

}  // namespace q9::shell::ui
