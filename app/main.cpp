// QUIRVA9 - Módulo de Análisis.
#include "core/ui/frm_msg.h"
#include "core/ui/dialogos_qt.h"
#include "index/pendientes.h"
#include "index/ui/frm_indizar.h"
#include "index/ui/frm_indizar_gral.h"
#include "records/enlaces_records.h"
#include "records/texto_etiqueta.h"
#include "shell/sesion_shell.h"
#include "shell/inicio.h"
#include "shell/ui/ventanas_shell.h"

#include <QApplication>
#include <QWidget>

#ifndef QUIRVA_SHARE_DIR
#define QUIRVA_SHARE_DIR ""
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    // The program ends through its exit routine, not when a window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    static q9::core::DialogosQt dialogos;
    q9::core::InstalarDialogos(&dialogos);
    q9::shell::EstablecerCarpetaDatosPrograma(QStringLiteral(QUIRVA_SHARE_DIR));
    q9::shell::ui::InstalarVentanasShell();
    // The subsystems built so far take their part in the start-up.
    q9::shell::enlaces().InicializaTablaTagsMARC = [] { q9::records::InicializaTablaTagsMARC(); };
    // The word index: the pending list at start-up and exit, the re-index after a save.
    q9::shell::enlaces().LimpiarFichasParaIndizar = [] { return q9::indice::LimpiarFichasParaIndizar(); };
    q9::shell::enlaces().NumFichasParaIndizar = [] { return long(q9::indice::NumFichasParaIndizar()); };
    q9::shell::enlaces().actualizaIndexado = [](long idficha, long idbiblioteca, QString &error) {
        return q9::indice::ui::actualizaIndexado(idficha, idbiblioteca, error);
    };
    q9::records::enlacesRecords().actualizaIndexado = q9::shell::enlaces().actualizaIndexado;
    q9::records::enlacesRecords().CargaFichasParaIndizar = [](long idficha, long idbiblioteca, long ficha_no) {
        return q9::indice::CargaFichasParaIndizar(qint32(idficha), qint32(idbiblioteca), qint32(ficha_no));
    };
    q9::indice::ui::RegistrarActividadesIndice();
    // The record deletion asks through the core's confirmation window.
    q9::records::enlacesRecords().MostrarFrmMsg = [] { q9::core::FrmMsg::Mostrar(); };

    q9::shell::Main();

    bool abierta = false;
    for (const QWidget *w : QApplication::topLevelWidgets())
        abierta = abierta || w->isVisible();
    return abierta ? app.exec() : 0;
}
