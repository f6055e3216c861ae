// The record editor's save command: the coded fixed fields built from the controls, then
// the record stored new or modified through the record store, with its log rows and the
// header's report.
#include "editor/ui/g1fi_0.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/ui/controles_tema.h"
#include "core/vb.h"
#include "editor/captions_editor.h"
#include "editor/datos_fijos.h"
#include "editor/ui/etiqueta_liga.h"
#include "records/bitacora_ficha.h"
#include "records/grabar_ficha.h"
#include "records/resumen.h"
#include "records/ui/lista_ejemplares.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include <exception>

namespace q9::editor::ui {

using core::Botones;
using core::Icono;
using core::Respuesta;
using records::FichaEdicion;

namespace {

using q9::core::vb::CRLF;

void Bitacora(const QString &operacion, const QString &descripcion, long idInterno)
{
    // The description is also left in the shared message. A failure to log is dropped, so it does
    // not stop the save.
    records::MensajeBitacora() = descripcion;
    QString error;
    records::registraBitacora(QStringLiteral("B"), 5, operacion, descripcion, QStringLiteral("analisis.fichas"),
                              idInterno, FichaEdicion(), QString(), error);
}

QString FL(const records::DatosFicha &f)
{
    // Record 1520 of library 3 gives "[1520/3] ", the prefix of the log descriptions.
    return QStringLiteral("[") + QString::number(f.ficha_no) + QStringLiteral("/") + QString::number(f.idbiblioteca)
           + QStringLiteral("] ");
}

void Ejecutar(const QString &sql)
{
    long filas = 0;
    QString error;
    // The result and the error are dropped, so this is only for statements whose failure must not
    // change the outcome of the save.
    core::ExecuteSQLaction(sql, filas, error);
}

// The fixed-field row of a record, written again after an insert; false with the reason
// in `error` when it could not be (the row it had then stays).
bool ReescribeFijos(qint32 id, const QString &datosFijos, QString &error)
{
    long filas = 0;
    return core::ExecuteSQLaction(records::SqlFilaDatosFijos(id, datosFijos), filas, error);
}

void TituloSinCambio(qint32 id)
{
    // The title is assigned to itself: no data changes, but the database still handles it as an
    // update of the row, so any update trigger on the table runs.
    Ejecutar(QStringLiteral("UPDATE analisis.fichas SET titulo = titulo WHERE idficha = ") + QString::number(id));
}

}  // namespace

// Checks the material type, the library and the coded fields, then inserts or updates the record
// and reports the result. The save button goes off at the start, and each refusal for missing data
// turns it on again so the user can correct and retry.
void G1FI_0::cmdGrabarFicha_Click()
{
    // Marks the step in progress and is shown by the handler at the end. The values 10 to 50 cover
    // the checks and 1 to 7 the insert. The update sets none, so a failure there is reported as
    // 50, like one while the fixed fields are being built.
    quint8 bloque = 10;
    // Lowered first, so that an early return or an exception in the steps before the final
    // assignment counts as an incomplete save.
    GrabacionCompleta = false;
    try {
        cmdGrabarFicha->setEnabled(false);
        // A reference to the shared record: what is assigned here stays in it even when a later
        // check refuses the save.
        records::DatosFicha &f = FichaEdicion();

        // A lost id is taken back only when the header names that very record.
        if (f.idficha < 1 && records::IDFichaSeleccionada() > 0) {
            const qint32 n = records::GetFichaNo(records::IDFichaSeleccionada());
            if (RecuperaIdPerdido(CaptionHeader(), n)) {
                Bitacora(QStringLiteral("ERR-"), QStringLiteral("[GF] Se perdio IDFicha "),
                         records::IDFichaSeleccionada());
                f.idficha = records::IDFichaSeleccionada();
            }
        }
        bloque = 20;
        // Analytic records are saved by the analytics window.
        if (f.idtipomaterial == 16)
            return;
        bloque = 30;
        // Both no selection (-1) and the first item (0) count as no material type. The library
        // check below uses the same limit.
        if (cboTipoMaterial->currentIndex() < 1) {
            core::dialogos().Mensaje(QStringLiteral("Falta un dato importante,") + CRLF
                                         + QStringLiteral("para grabar una ficha se requiere el tipo de material del "
                                                          "que se trata."),
                                     Botones::Aceptar, Icono::Informacion,
                                     QStringLiteral("Indique el tipo de material"));
            // The tab is brought forward before the focus goes to the combo.
            SeleccionarPestana(2);
            cboTipoMaterial->setFocus();
            cmdGrabarFicha->setEnabled(true);
            return;
        }
        f.idtipomaterial = qint16(cboTipoMaterial->currentData().toInt());
        bloque = 40;
        if (cboBiblioteca->currentIndex() < 1) {
            core::dialogos().Mensaje(
                QStringLiteral("Falta asociar esta ficha a una biblioteca,") + CRLF
                    + QStringLiteral("para grabar una ficha se requiere que cada ficha se relacione "
                                     "con una biblioteca depositaria del título del que se trata."),
                Botones::Aceptar, Icono::Informacion, QStringLiteral("Indique el ID de la Biblioteca"));
            SeleccionarPestana(1);
            cboBiblioteca->setFocus();
            cmdGrabarFicha->setEnabled(true);
            return;
        }
        // Taken from the combo's text and kept apart; it is passed on as an argument when the
        // record is stored.
        const qint32 idbiblioteca = BibliotecaDeTexto(cboBiblioteca->currentText());
        bloque = 50;
        QStringList excedidos;
        const QString datosFijos = ConstruyeDatosFijos(&excedidos);
        // An item past the ninth has no digit of its own: the record would keep another one.
        if (!excedidos.isEmpty()) {
            // Gathers what the question shows: each field's name, caption and selected position. A
            // name missing from the table serves as its own caption with position 9, the first
            // past the ninth item, since positions start at 0.
            QVector<CampoFijoCombo> campos;
            for (const QString &nombre : excedidos) {
                const int i = IndiceCampo(nombre);
                campos.append({nombre, i >= 0 ? CamposCodificados()[size_t(i)].caption : nombre,
                               i >= 0 ? CombosCodificados()[size_t(i)]->currentIndex() : 9});
            }
            // Any answer but yes ends the save here, before the record is stored, with the button
            // on again.
            if (core::dialogos().Mensaje(PreguntaCamposFueraDeCodigo(campos), Botones::SiNo, Icono::Pregunta,
                                         TituloCamposFueraDeCodigo, 2)
                != Respuesta::Si) {
                cmdGrabarFicha->setEnabled(true);
                return;
            }
        }

        bool grabada = false;
        // A new record stored without its fixed-field row is no complete save.
        bool fijosGrabados = true;
        QString mensaje;
        // Mode 2 inserts a new record; every other mode updates an existing one and therefore
        // needs its id.
        if (records::ModoOperacion() == 2) {
            bloque = 1;
            bloque = 2;
            Bitacora(QStringLiteral("FN"), FL(f) + QStringLiteral("FN iniciando "), f.idficha);
            bloque = 3;
            QString error;
            // The fixed fields and the summary go first; if they fail, the record itself is not
            // attempted and their error is the one shown.
            if (!records::GrabaDatosFijosyResumen(Hoja(), f, fecha1->text(), datosFijos, idbiblioteca, &error)) {
                mensaje = error;
            } else {
                // Set before the insert call and only once the previous step has succeeded.
                records::IDBibliotecaNueva() = idbiblioteca;
                bloque = 4;
                grabada = records::GrabarFichaenBD(f, QStringLiteral("NUEVA"), mensaje, 0, QString(), Hoja());
            }
            if (!grabada) {
                core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion,
                                         QStringLiteral("[G1FI_0] Error al actualizar ficha [Nueva]"));
            } else {
                bloque = 5;
                // Leaving mode 2 is what makes the next save an update; otherwise saving twice
                // would insert the record twice.
                records::ModoOperacion() = 6;
                // Kept also as the source for the recovery at the top, should the record lose its
                // id.
                records::IDFichaSeleccionada() = f.idficha;
                QString error;
                // If this fails the record stays stored but the save is not complete: the button
                // is enabled again, and the next attempt takes the update branch with the new id.
                if (f.idficha > 0 && !ReescribeFijos(f.idficha, datosFijos, error)) {
                    fijosGrabados = false;
                    core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                                             QStringLiteral("[G1FI_0] Error al actualizar ficha [Nueva]"));
                }
                bloque = 6;
                Bitacora(QStringLiteral("FN"), FL(f) + QStringLiteral("FN terminado"), f.idficha);
                bloque = 7;
                setCaptionHeader(CaptionFichaAgregada(f.ficha_no));
                records::FichaModificada() = true;
                TituloSinCambio(f.idficha);
            }
        } else {
            // Without an id there is no row to update, so the save stops before the transaction
            // opens.
            if (f.idficha < 1) {
                core::dialogos().Mensaje(QStringLiteral("No se puede grabar la ficha, se perdio el IdFicha"),
                                         Botones::Aceptar, Icono::Critico, QStringLiteral("cmdGrabarFicha"));
                cmdGrabarFicha->setEnabled(true);
                return;
            }
            // Logged before the transaction begins, so undoing the transaction does not remove
            // this entry.
            Bitacora(QStringLiteral("FMOD"), FL(f) + QStringLiteral("FMOD iniciando"), f.idficha);
            {
                // The fixed-field row stands or falls with the record.
                core::Transaccion t(core::ConexionBD());
                QString error;
                // The steps run as a chain in which each needs the one before, and the message
                // keeps the error of the first to fail.
                if (!t.Iniciada())
                    mensaje = t.Error();
                else if (!records::GrabaDatosFijosyResumen(Hoja(), f, fecha1->text(), datosFijos, idbiblioteca, &error))
                    mensaje = error;
                else
                    grabada =
                        records::GrabarFichaenBD(f, QStringLiteral("MODIFICACION"), mensaje, 0, QString(), Hoja());
                // Nothing counts as saved until the commit succeeds; a failed commit turns the
                // result back to false and supplies the message.
                if (grabada && !t.Confirmar()) {
                    grabada = false;
                    mensaje = t.Error();
                }
            }
            if (!grabada) {
                core::dialogos().Mensaje(mensaje, Botones::Aceptar, Icono::Exclamacion,
                                         QStringLiteral("[G1FI_0] Error al actualizar ficha [Mod]"));
            } else {
                records::FichaModificada() = true;
                records::IDFichaSeleccionada() = f.idficha;
                // When this flag is set, the header report, the renumbering of the copies and the
                // panel timer are all skipped.
                if (!NoMostrarMsgBoxGrabarFicha) {
                    const CabeceraPanel c = CabeceraFichaModificada(CaptionHeader(), f.ficha_no, idbiblioteca);
                    setTagHeader(c.tag);
                    setCaptionHeader(c.caption);
                    const QString n = QString::number(f.ficha_no), id = QString::number(f.idficha);
                    // Both statements go in one call, so the copies and their details take the
                    // record's current number together. Ejecutar drops an error, so the save stays
                    // reported as done.
                    Ejecutar(QStringLiteral("UPDATE analisis.ejemplares SET ficha_no = ") + n
                             + QStringLiteral(" WHERE idficha = ") + id + QStringLiteral("; ") + CRLF
                             + QStringLiteral("UPDATE analisis.ejemplaresdetallesdpi SET ficha_no = ") + n
                             + QStringLiteral(" WHERE idficha = ") + id);
                    tmrPanel->start();
                }
                Bitacora(QStringLiteral("FMOD"), FL(f) + QStringLiteral("FMOD terminado"), f.idficha);
                // Mode 10 also brings in the copies. The tab is added only while there are two or
                // fewer, so saving again in this mode does not add it twice.
                if (records::ModoOperacion() == 10) {
                    if (Tab1->count() <= 2)
                        AgregarPestana(QStringLiteral("ejemplares"), QStringLiteral("Ejemplares"));
                    // The list is filled before the total, which is simply its number of rows.
                    records::CargaNumAdqListView(ListView1, f);
                    MuestraTotalEjemplares();
                    // This replaces the caption set above for a modified record.
                    setCaptionHeader(QStringLiteral(" Ficha [") + QString::number(f.ficha_no)
                                     + QStringLiteral("] actualizada"));
                    // The copy buttons come with the copies tab now there; the worksheet
                    // shown keeps its own buttons.
                    SeleccionarPestana(2);
                    MostrarPestanaSeleccionada();
                    TituloSinCambio(f.idficha);
                }
            }
        }
        // A save that did not store the record whole leaves the changes marked as unsaved.
        GrabacionCompleta = grabada && fijosGrabados;
        // After a complete save the button stays off until a later change enables it; after
        // anything less it is on for a retry.
        cmdGrabarFicha->setEnabled(!GrabacionCompleta);
        records::FichaModificada() = true;
        lblFichaCreando->hide();
        // A stored record counts here even if its fixed-field row failed, so the copy is refreshed
        // although the save is not complete.
        if (grabada) {
            FichaPropiaGrabada = true;
            GuardaCopiaFicha();
        }
    } catch (const std::exception &e) {
        // Undoes the disabling at the start, so that an exception does not leave the user without
        // a way to save.
        cmdGrabarFicha->setEnabled(true);
        core::dialogos().Mensaje(QStringLiteral("0: ") + QString::fromUtf8(e.what()), Botones::Aceptar,
                                 Icono::Exclamacion,
                                 QStringLiteral("[G1FI_0] Error inesperado grabar ficha ") + CRLF
                                     + QStringLiteral("Bloque: ") + QString::number(bloque));
    }
}

}  // namespace q9::editor::ui
