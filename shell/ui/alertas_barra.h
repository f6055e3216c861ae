/// The loans module's alert counter and alert run on the main bar: hidden labels and two
/// timers that are off and that nothing in this module switches on.
#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QTimer;

namespace q9::shell::ui {

/// A child of the main bar named "AlertasBarra"; its labels are the bar's children.
class AlertasBarra : public QObject {
    Q_OBJECT
public:
    explicit AlertasBarra(QWidget *barra);

    QTimer *tmrAlertCount;
    /// Its "Tag" property carries the run's parameters.
    QTimer *tmrAlerts;
    QLabel *lblAlerts;
    QLabel *imgEnvelope;
    QFrame *pctSendAlertNow;
    QLabel *lblSendAlertNow;

    void tmrAlertCount_Timer();
    void tmrAlerts_Timer();
    void lblSendAlertNow_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool m_rojo = false;
};

}  // namespace q9::shell::ui
