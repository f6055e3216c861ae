/*
 * Asks whether to delete a copy or a whole record and passes the answer through the shared state
 * of estadoBorrado(), not through a return value. Its flags must be set before construction,
 * because the constructor ends in Form_Load, which picks the question and the stored option from
 * them. Either button records the answer, clears the active flag and closes the window; until then
 * closing is refused.
 */
#include "core/ui/frm_msg.h"
#include "core/ui/utilidades_ui.h"

#include "core/confirmacion_borrado.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace q9::core {

namespace {

QFont Tahoma(double puntos)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    return f;
}

MyButton *BotonMsg(const QString &nombre, const QString &caption, QWidget *padre)
{
    auto *b = new MyButton(caption, padre);
    b->setObjectName(nombre);
    b->setFont(Tahoma(9));
    b->BackColorDown = 15133676;     // &H00E6EBEC
    b->TransparentColor = 13160660;  // &H00C8D0D4
    b->DepthEffect = 1;
    b->ShowFocus = true;
    return b;
}

}  // namespace

// These flags leave a title bar without a close button.
FrmMsg::FrmMsg(QWidget *duenio) : QDialog(duenio, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowTitle(QStringLiteral("Confirmación de borrado de ejemplar"));
    setFont(Tahoma(9));
    setFixedSize(tw(4560), tw(1530));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(180, 180, 480, 480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(tw(480), tw(480)));

    EtMsg = new QLabel(this);
    EtMsg->setObjectName(QStringLiteral("EtMsg"));
    EtMsg->setGeometry(tw(840, 240, 3600, 300));

    ChkAutoAsigna = new QCheckBox(QStringLiteral("Autoasignar ejemplar eliminado"), this);
    ChkAutoAsigna->setObjectName(QStringLiteral("ChkAutoAsigna"));
    ChkAutoAsigna->setFont(Tahoma(8.25));
    ChkAutoAsigna->setGeometry(tw(840, 600, 3600, 255));
    ChkAutoAsigna->setChecked(true);

    BtnSi = BotonMsg(QStringLiteral("BtnSi"), QStringLiteral("&Si"), this);
    BtnSi->setGeometry(tw(2880, 1020, 735, 375));
    BtnNo = BotonMsg(QStringLiteral("BtnNo"), QStringLiteral("&No"), this);
    BtnNo->setGeometry(tw(3720, 1020, 735, 375));

    connect(BtnSi, &QAbstractButton::clicked, this, &FrmMsg::BtnSi_Click);
    connect(BtnNo, &QAbstractButton::clicked, this, &FrmMsg::BtnNo_Click);
    // Must come last: Form_Load writes to the label and the check box created above.
    Form_Load();
}

void FrmMsg::Mostrar(QWidget *duenio)
{
    // The result of exec is dropped; callers read `BorradoCancelado` instead.
    FrmMsg ventana(duenio);
    ventana.exec();
}

void FrmMsg::Form_Load()
{
    const bool ejemplar = estadoBorrado().BorrandoEjemplar;
    EtMsg->setText(ejemplar ? QStringLiteral("¿ Está seguro de eliminar el ejemplar ?")
                            : QStringLiteral("¿ Está seguro de eliminar la ficha ?"));
    ChkAutoAsigna->setChecked(LeerOpcionBorrado(ejemplar));
}

// Clears one flag per answer. If both are set, the copy's flag is the one cleared, matching the
// question Form_Load chose.
void FrmMsg::LimpiarBandera()
{
    EstadoBorrado &e = estadoBorrado();
    if (e.BorrandoEjemplar)
        e.BorrandoEjemplar = false;
    else
        e.BorrandoFicha = false;
}

void FrmMsg::BtnSi_Click()
{
    // Must run before LimpiarBandera, which clears the flag that tells which of the two options is
    // being saved.
    GuardarOpcionBorrado(estadoBorrado().BorrandoEjemplar, ChkAutoAsigna->isChecked());
    LimpiarBandera();
    m_respondido = true;
    done(QDialog::Accepted);
}

void FrmMsg::BtnNo_Click()
{
    // The check box is not saved on a No, so the stored option stays as it was.
    estadoBorrado().BorradoCancelado = true;
    LimpiarBandera();
    m_respondido = true;
    // Calls done directly because reject is overridden to do nothing.
    done(QDialog::Rejected);
}

void FrmMsg::reject() {}

void FrmMsg::closeEvent(QCloseEvent *evento)
{
    if (m_respondido)
        evento->accept();
    else
        evento->ignore();
}

void FrmMsg::showEvent(QShowEvent *evento)
{
    // Centres on the first show only, so a later show keeps the window where the user moved it.
    if (!m_centrado) {
        m_centrado = true;
        CentrarEnPantalla(this);
    }
    QDialog::showEvent(evento);
}

}  // namespace q9::core
