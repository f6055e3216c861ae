// Where a record belongs: its material type (which also chooses the capture format) and
// its library, each of which may call for another record number; and the formats button.
#include "editor/ui/g1fi_0.h"

#include "capture/formatos.h"
#include "capture/ui/frm_formatos_main.h"
#include "capture/ui/txt_suggest.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "editor/captions_editor.h"
#include "editor/numero_repetido.h"
#include "editor/ui/g1fi_4.h"
#include "records/carga.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <optional>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using core::Respuesta;
using records::FichaEdicion;

namespace {
using q9::core::vb::CRLF;

// Where the record stood before the number dialog moved it, to be put back whole.
struct Ubicacion {
    // ficha_no, library and type are saved together with the header text, because the header is
    // rewritten in the same step and is not rebuilt from the numbers on undo.
    qint32 ficha_no = 0;
    qint32 idbiblioteca = 0;
    qint16 idtipomaterial = 0;
    QString caption;
};
}  // namespace

// Returns null after telling the user, under the given caption, that the window is not available.
// A caller has to test the result before using it.
QWidget *G1FI_0::CargarVentana(const QString &nombre, const QString &caption)
{
    QWidget *w = shell::ui::CargarVentanaActividad(nombre);
    if (!w)
        shell::AvisoNoDisponible(caption);
    return w;
}

// Has no return value: callers read the outcome from records::NumFichaNueva(), IDBibliotecaNueva()
// and TipoMaterialNueva(). They set NumFichaNueva() to -1 first, so a window that could not be
// opened, or was left without a number, reads as no answer.
void G1FI_0::AbrirNumeroFicha()
{
    QWidget *w = CargarVentana(QStringLiteral("G1FI_4"), QStringLiteral("Número de ficha"));
    if (!w)
        return;
    if (auto *d = qobject_cast<G1FI_4 *>(w))
        d->setEditor(this);
    w->setProperty("TipoLOAD", QStringLiteral("auxiliar"));
    // The position is copied, not the id, so this relies on both windows listing the same entries
    // in the same order. The same goes for the type combo below.
    if (auto *c = w->findChild<QComboBox *>(QStringLiteral("cboBiblioteca")))
        c->setCurrentIndex(cboBiblioteca->currentIndex());
    if (auto *c = w->findChild<QComboBox *>(QStringLiteral("cboTipoMaterial")))
        c->setCurrentIndex(cboTipoMaterial->currentIndex());
    if (auto *t = w->findChild<capture::txtSuggest *>(QStringLiteral("txtSuggestFicha")))
        t->setText(QString::number(FichaEdicion().ficha_no));
    shell::ui::MostrarModal(w);
}

// Compares as numbers, so "07" selects the item whose data is 7. Text that is not a number
// converts to 0 and matches the first item whose data also converts to 0. Without a match the
// selection stays as it was. Callers that do not want the combo's handler to run must block its
// signals.
void G1FI_0::SelectItemValue(QComboBox *Combo, const QString &Value)
{
    const double v = Value.trimmed().toDouble();
    for (int i = 0; i < Combo->count(); ++i) {
        if (Combo->itemData(i).toDouble() == v) {
            Combo->setCurrentIndex(i);
            return;
        }
    }
}

// Runs in a fixed order: check that the number is free under the new type, ask about saving, save
// and reload, then load the format and rebuild the sheet. Until the save has succeeded, deshacer
// can return to the previous type; after that there is no way back in this method.
void G1FI_0::cboTipoMaterial_Click()
{
    // The first entry is not accepted as a type. Returning here leaves TipoMaterialFicha() at the
    // previous type, so a later valid choice is still compared with that one.
    if (cboTipoMaterial->currentIndex() == 0) {
        Hoja().setEnabled(false);
        core::dialogos().Beep();
        return;
    }
    if (cboTipoMaterial->currentIndex() < 0)
        return;
    // Swallows the call that deshacer causes by reselecting the old type. deshacer clears the flag
    // itself as well, since no call comes when the selection does not change.
    if (VieneDeCancelarCambioFormato) {
        VieneDeCancelarCambioFormato = false;
        return;
    }
    Hoja().setEnabled(true);
    records::DatosFicha &f = FichaEdicion();
    // TipoMaterialFicha() is assigned through on the next line, so this copy is what the
    // comparison and the undo work from.
    const qint32 prev = TipoMaterialFicha();
    TipoMaterialFicha() = cboTipoMaterial->currentData().toInt();
    // Stays empty until the dialog has supplied a number; deshacer uses that to tell whether there
    // is more than the type to put back.
    std::optional<Ubicacion> previa;
    // Puts the previous type back without doing anything more; after the number dialog,
    // the number, library and header too. The worksheet was not reloaded yet.
    auto deshacer = [&] {
        if (previa) {
            f.ficha_no = previa->ficha_no;
            f.idbiblioteca = previa->idbiblioteca;
            f.idtipomaterial = previa->idtipomaterial;
            setCaptionHeader(previa->caption);
            // Keeps the library handler from running while its combo is set back, which could open
            // the number dialog again.
            const QSignalBlocker bloqueo(cboBiblioteca);
            AsociarBiblioteca_Ficha();
        }
        VieneDeCancelarCambioFormato = true;
        TipoMaterialFicha() = prev;
        SelectItemValue(cboTipoMaterial, QString::number(prev));
        VieneDeCancelarCambioFormato = false;
    };

    bool guardar = false;
    // The number is checked only when the type really changes and the record already has one.
    // cmdFormatos_Click comes through here with the type unchanged, say 3 and 3, so it skips both
    // questions and goes on to reload the format.
    if (TipoMaterialFicha() != prev && f.ficha_no > 0) {
        const qint32 b = cboBiblioteca->currentIndex() >= 0 ? cboBiblioteca->currentData().toInt() : 0;
        QString error;
        // Three outcomes: negative means the check failed and error says why, 0 means the number
        // is free, and a positive count means it is taken.
        const long n = CuentaFichasConNumero(f.ficha_no, TipoMaterialFicha(), b, f.idficha, error);
        if (n < 0) {
            // A number that could not be checked is not taken for free.
            core::dialogos().Mensaje(
                QStringLiteral("No se pudo verificar si el número de ficha ya existe con este tipo "
                               "de material; el tipo de material no se cambió.")
                    + CRLF + error,
                Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Integridad de datos"));
            deshacer();
            return;
        }
        if (n > 0) {
            // Stays false both when the user answers No and when the dialog closes without a
            // number; the two cases then share the way back below.
            bool resuelto = false;
            if (core::dialogos().Mensaje(
                    QStringLiteral("Ya existe una ficha con el mismo número y tipo de material en la "
                                   "biblioteca ")
                        + cboBiblioteca->currentText() + QStringLiteral(".") + CRLF + CRLF
                        + QStringLiteral("Si el tipo de material es correcto, deberá cambiar el "
                                         "número de ficha o la biblioteca destino.")
                        + CRLF + CRLF + QStringLiteral("¿Desea continuar con el proceso?"),
                    Botones::SiNo, Icono::Informacion, QStringLiteral("Integridad de datos"))
                == Respuesta::Si) {
                // Makes sure the save question is asked once the new number is in place.
                SinPreguntarGrabar = false;
                records::IDBibliotecaNueva() = b;
                records::NumFichaNueva() = -1;
                AbrirNumeroFicha();
                if (records::NumFichaNueva() > 0) {
                    // Has to be taken before the four assignments below, which overwrite
                    // everything it holds.
                    previa = Ubicacion{f.ficha_no, f.idbiblioteca, f.idtipomaterial, CaptionHeader()};
                    // Needs the old number, so it comes before f.ficha_no changes. Going from 120
                    // to 345, it is called with 120 and 345.
                    setCaptionHeader(CaptionNumeroCambiado(CaptionHeader(), f.ficha_no, records::NumFichaNueva()));
                    f.ficha_no = records::NumFichaNueva();
                    f.idbiblioteca = records::IDBibliotecaNueva();
                    f.idtipomaterial = qint16(records::TipoMaterialNueva());
                    // The combos follow the dialog without running their handlers: the save
                    // question comes first, and its Cancel puts everything back at once. The
                    // dialog's type is the one whose format loads below.
                    {
                        const QSignalBlocker bloqueo(cboBiblioteca);
                        SelectItemValue(cboBiblioteca, QString::number(records::IDBibliotecaNueva()));
                    }
                    TipoMaterialFicha() = records::TipoMaterialNueva();
                    {
                        const QSignalBlocker bloqueo(cboTipoMaterial);
                        SelectItemValue(cboTipoMaterial, QString::number(records::TipoMaterialNueva()));
                    }
                    resuelto = true;
                }
            }
            if (!resuelto) {
                // The previous type's format comes back, without a question and with no save.
                TipoMaterialFicha() = prev;
                SinPreguntarGrabar = true;
                const QSignalBlocker bloqueo(cboTipoMaterial);
                SelectItemValue(cboTipoMaterial, QString::number(prev));
            }
        }
        if (!SinPreguntarGrabar) {
            const Respuesta r = core::dialogos().Mensaje(
                QStringLiteral("Cambiar de tipo de material o seleccionar un formato de captura diferente al que "
                               "actualmente esta en uso podría ocasionarle pérdida de los datos que aún no se hayan "
                               "guardado.")
                    + CRLF + CRLF + QStringLiteral("¿Desea guardar los cambios en esta ficha?"),
                Botones::SiNoCancelar, Icono::Pregunta, QStringLiteral("Grabar cambios en la Ficha?"));
            // Cancel undoes the whole change, Yes saves before the new format loads, and No goes
            // on without asking for a save.
            if (r == Respuesta::Cancelar) {
                deshacer();
                return;
            }
            guardar = r == Respuesta::Si;
        }
    }
    // The flag serves for one pass; cleared here, it lets the next change of type ask again.
    SinPreguntarGrabar = false;
    InicializarListViewEjemplares(TipoMaterialFicha());

    // There are two reasons to save: the user said yes, or the sheet carries the "<-modificado->"
    // mark, in which case no question is needed.
    if (capture::sesionCaptura().FormatoCargadoEnEditor == QLatin1String("<-modificado->") || guardar) {
        // Raised just for this call and lowered straight after, so that an ordinary save still
        // shows its messages. The outcome comes back in GrabacionCompleta.
        NoMostrarMsgBoxGrabarFicha = true;
        records::IDFichaSeleccionada() = f.idficha;
        cmdGrabarFicha_Click();
        NoMostrarMsgBoxGrabarFicha = false;
        if (!GrabacionCompleta) {
            // Nothing was stored: the type stays as it was, and so does what was typed.
            deshacer();
            return;
        }
        // The id was copied from f just before the save, so a difference means that one of the two
        // changed while saving. Reloading by that id could then bring in another record.
        if (records::IDFichaSeleccionada() != f.idficha) {
            core::dialogos().Mensaje(QStringLiteral("Cuidado se ha detectado cambio en IDFicha Interno") + CRLF
                                         + QStringLiteral("Notificar a soporte QUIRVA"),
                                     Botones::Aceptar, Icono::Exclamacion,
                                     QStringLiteral("Posible perdida de Informacion"));
            return;
        }
        records::InicializaFicha(f);
        records::CargarFicha(records::IDFichaSeleccionada(), f);
    }
    lblWarningFormato->hide();
    // Assigned after the reload above, so that the chosen type stands whatever CargarFicha put in
    // f.
    f.idtipomaterial = qint16(TipoMaterialFicha());
    bool encontrado = false;
    // When encontrado comes back false the work still goes on with the tags returned. The label
    // stays on screen until the next load hides it, while the message is shown once.
    tagsParaFormatoCaptura = capture::GetFormatoCaptura(TipoMaterialFicha(), encontrado);
    if (!encontrado) {
        lblWarningFormato->setText(QStringLiteral("No se encontró un formato de captura para este tipo de material, se "
                                                  "activa el DEFAULT"));
        lblWarningFormato->show();
        core::dialogos().Mensaje(
            QStringLiteral("No se ha detectado un formato de captura para el tipo de material "
                           "seleccionado, para agregar uno nuevo es necesario hacerlo a través del "
                           "botón 'Cambiar formato'"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Falta formato de captura"));
    }
    // Holds back the sheet's refresh on resize while its rows are being rebuilt.
    Hoja().setNoRefreshResize(true);
    CargarHoja();
    Hoja().setNoRefreshResize(false);
    Label8->setText(core::config().NombreFormatoActual + QStringLiteral(" "));
    // Also replaces a "<-modificado->" mark, which would otherwise make the next pass save again.
    capture::sesionCaptura().FormatoCargadoEnEditor = core::config().NombreFormatoActual;
    // Serials by their type id, wherever the type stands in the list.
    cmdAnaliticas->setVisible(TipoMaterialFicha() == 15);
    // The optional fields start unchecked with every load. Type 15 shows the button above and
    // disables this box, type 16 hides the button and disables the box, and a type such as 3 hides
    // the button and enables the box.
    chkCamposFijosOpcionales->setChecked(false);
    chkCamposFijosOpcionales->setEnabled(TipoMaterialFicha() != 15 && TipoMaterialFicha() != 16);
    if (TipoMaterialFicha() < 0) {
        Hoja().setEnabled(false);
    } else {
        panelHeader1->setEnabled(true);
        picBotonesFichas->setEnabled(true);
        cmdGrabarFicha->setEnabled(true);
    }
}

// Moving a numbered record to another library needs a number from the dialog and is saved at once.
// The steps before the dialog sort out the cases where there is nothing to move.
void G1FI_0::cboBiblioteca_Click()
{
    // Enabled first and disabled again on the refusals below, so going back to the record's own
    // library after a refused move makes saving possible again.
    cmdGrabarFicha->setEnabled(true);
    if (cargandoForm)
        return;
    // With the number dialog on screen, a change in this combo must not open a second one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("G1FI_4") && w->isVisible())
            return;
    if (CabeceraDeFichaNueva(CaptionHeader()))
        return;
    if (cboBiblioteca->currentIndex() == 0) {
        core::dialogos().Beep();
        cmdGrabarFicha->setEnabled(false);
        return;
    }
    const qint32 b = BibliotecaDeTexto(cboBiblioteca->currentText());
    records::DatosFicha &f = FichaEdicion();
    if (b == f.idbiblioteca)
        return;
    records::IDBibliotecaNueva() = b;
    records::NumFichaNueva() = -1;
    AbrirNumeroFicha();
    // The combo keeps the new library while f still has the old one, so saving is blocked until
    // the user chooses again.
    if (records::NumFichaNueva() <= 0) {
        core::dialogos().Beep();
        cmdGrabarFicha->setEnabled(false);
        cboBiblioteca->setFocus();
        return;
    }
    // Kept for the case where the save does not complete; f already carries the new number when
    // the save starts.
    const qint32 numero = f.ficha_no, biblioteca = f.idbiblioteca;
    f.ficha_no = records::NumFichaNueva();
    cmdGrabarFicha_Click();
    if (!GrabacionCompleta) {
        // Not moved: the record keeps its number and library, on the screen as well.
        f.ficha_no = numero;
        f.idbiblioteca = biblioteca;
        const QSignalBlocker bloqueo(cboBiblioteca);
        AsociarBiblioteca_Ficha();
        return;
    }
    // Changed after the save has succeeded, so a failed move leaves the old header standing.
    setCaptionHeader(CaptionAsignacionManual(f.ficha_no));
}

// Runs the type handler again with the same type, which reloads the format and rebuilds the sheet
// without the number check.
void G1FI_0::cmdFormatos_Click()
{
    // The catalogue checks the level itself and says when it is not enough.
    if (capture::ui::AbrirCatalogoFormatos(this))
        cboTipoMaterial_Click();
}

}  // namespace q9::editor::ui
