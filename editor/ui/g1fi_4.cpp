#include "editor/ui/g1fi_4.h"

#include "editor/ui/g1fi_0.h"
#include "records/sesion_records.h"

#include <QComboBox>

namespace q9::editor::ui {

G1FI_4::G1FI_4(const QString &TipoLOAD, G1FI_0 *editor, QWidget *dueno) : QDialog(dueno), m_tipoLOAD(TipoLOAD), m_editor(editor)
{
    setObjectName(QStringLiteral("G1FI_4"));
    cboBiblioteca = new QComboBox(this);
    cboTipoMaterial = new QComboBox(this);
}
void G1FI_4::setTipoLOAD(const QString &tipo) { m_tipoLOAD = tipo; }
qint32 &G1FI_4::elTPMprevio() { return records::sesionRecords().elTPMprevio; }
void G1FI_4::showEvent(QShowEvent *e) { QDialog::showEvent(e); }

}  // namespace q9::editor::ui
