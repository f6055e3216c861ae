// The copies window's save: the check of the boxes, then the copy into a new blank record,
// into the editor's record, or the changed copy, by the mode the window opened in.
#include "copies/ui/g1fi_3.h"

#include "copies/grabar_ejemplar.h"
#include "copies/modelo_ejemplares.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/vb.h"
#include "records/ficha.h"
#include "records/sesion_records.h"
#include "shell/ui/registro_actividades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace q9::copies::ui {

using core::vb::CRLF;

namespace {

// VB colours keep red in the lowest byte and blue in the third: 128 is 0x000080, half-strength
// red, and 8388608 is 0x800000, half-strength blue.
constexpr quint32 ColorRojoOscuro = 128;
constexpr quint32 ColorAzulMarino = 8388608;

const QString PreguntaFichaNueva =
    QStringLiteral("Siguiendo con la secuencia de este proceso, este nuevo ejemplar") + CRLF
    + QStringLiteral("se insertará en una nueva ficha vacía.") + CRLF
    + QStringLiteral("Por el contrario, si desea asociar este ejemplar a una ficha existente,") + CRLF
    + QStringLiteral("primero deberá cancelar esta acción y enseguida utilizar") + CRLF
    + QStringLiteral("el apartado de 'búsquedas en el acervo'.") + CRLF + CRLF
    + QStringLiteral("Deseas grabar este ejemplar asociado a una ficha en blanco?");

// The id of the item chosen in a list; nothing for its prompt or no choice.
std::optional<qint32> Elegido(const QComboBox *lista)
{
    // Returns an optional instead of a marker such as -1 because a serial's school may really have
    // a negative id.
    if (lista->currentIndex() <= 0)
        return std::nullopt;
    return lista->currentData(core::RolDato).toInt();
}

}  // namespace

// Lets the other methods work on either frame through the same names. The values fill Marco by
// position, and several neighbours share a type, so two swapped lists would still compile; keep
// both rows in the order of its members.
G1FI_3::Marco G1FI_3::MarcoDe(bool esLibro) const
{
    if (esLibro)
        return {LNumAdqui,  lblWarningL,   LBiblioteca,     LEscuela,          LColeccion,
                LcboTPM,    chkPrestableL, chkConsultableL, chkComplementarioL};
    return {RNumAdqui, lblWarningR,   RBiblioteca,     REscuela,          RColeccion,
            RcboTPM,   chkPrestableR, chkConsultableR, chkComplementarioR};
}

// Takes a snapshot of the frame in use for the check and the save. The texts go in untrimmed and
// unconverted, and the fields of the other frame keep the defaults of ValoresEjemplar.
ValoresEjemplar G1FI_3::ValoresVisibles() const
{
    const Marco m = MarcoDe(m_esLibro);
    ValoresEjemplar v;
    v.esLibro = m_esLibro;
    v.numAdqui = m.numAdqui->text();
    v.idbiblioteca = Elegido(m.biblioteca);
    v.idescuela = Elegido(m.escuela);
    v.idcoleccion = Elegido(m.coleccion);
    v.idtipomaterial = Elegido(m.tipoMaterial);
    v.complementario = m.complementario->isChecked();
    v.prestable = m.prestable->isChecked();
    v.consultable = m.consultable->isChecked();
    if (m_esLibro) {
        v.ejemplar = MEjemplar->text();
        v.volumen = MVolumen->text();
        v.tomo = MTomo->text();
    } else {
        v.revanio = revANIO->text();
        v.revvol = revVOL->text();
        v.revnum = revNUM->text();
        v.revejemplar = revEJEMPLAR->text();
        v.revnumespecial = revNUMespecial->isChecked();
        v.revnota = revNOTAejemplar->toPlainText();
    }
    return v;
}

// Keeps text colour and warning label in step: a wrong form turns the number dark red and shows
// the label, a right one undoes both.
void G1FI_3::MarcarFormaNumero(bool esLibro, bool mal)
{
    const Marco m = MarcoDe(esLibro);
    QPalette p = m.numAdqui->palette();
    p.setColor(QPalette::Text, core::ColorVB(mal ? ColorRojoOscuro : ColorAzulMarino));
    m.numAdqui->setPalette(p);
    m.advertencia->setVisible(mal);
}

// Checks first and saves after: a failed check moves the focus to the box at fault and ends there.
// Otherwise the mode picks the save, and the window closes if it succeeds or stays open with its
// buttons enabled again.
void G1FI_3::cmdGrabar_Click()
{
    const ValoresEjemplar v = ValoresVisibles();
    // The current mode is copied before the save can change the shared one.
    const qint32 modo = records::ModoOperacion();
    const Validacion r =
        ValidaCampos(v, modo, NumerosLista(), core::config().EjemplaresConTipoMaterial == QLatin1String("1"));
    // Unset means the check has no verdict on the number's form, so the present marking stays.
    if (r.advertenciaForma)
        MarcarFormaNumero(m_esLibro, *r.advertenciaForma);
    // The flag is separate because an empty legend is itself a result, the one that hides the
    // label.
    if (r.leyendaRevisada)
        MostrarLeyenda(r.leyenda);
    if (!r.ok) {
        const Marco m = MarcoDe(m_esLibro);
        QWidget *foco = nullptr;
        switch (r.foco) {
        case Campo::NumAdqui: foco = m.numAdqui; break;
        case Campo::TipoMaterial: foco = m.tipoMaterial; break;
        case Campo::Biblioteca: foco = m.biblioteca; break;
        case Campo::Escuela: foco = m.escuela; break;
        case Campo::Coleccion: foco = m.coleccion; break;
        case Campo::Ejemplar: foco = MEjemplar; break;
        case Campo::NotaNumero: foco = revNOTAejemplar; break;
        case Campo::Ninguno: break;
        }
        // Leaving the accession box for the list must not run its step.
        const bool enPaso = m_enPasoNumAdqui;
        m_enPasoNumAdqui = true;
        Enfocar(foco, r.seleccionarTodo);
        m_enPasoNumAdqui = enPaso;
        return;
    }

    // Blocks a second save or leaving while the questions, the save and the pending events below
    // run.
    cmdGrabar->setEnabled(false);
    cmdRegresar->setEnabled(false);
    bool cerrar = false;
    bool abrirEditor = false;
    switch (modo) {
    case 6:
    case 20: {
        const core::Respuesta si = core::dialogos().Mensaje(PreguntaFichaNueva, core::Botones::SiNo,
                                                            core::Icono::Pregunta,
                                                            QStringLiteral("Grabar ejemplar en nueva ficha"));
        // Declining saves nothing, records that no copy went into a new record and leaves the
        // window open for changes.
        if (si != core::Respuesta::Si) {
            records::GraboEjemplarFichaNueva() = false;
            break;
        }
        records::DatosFicha &ficha = records::FichaEdicion();
        // The material type is carried across the reset, since the blank record must keep the type
        // the copy was entered for.
        const qint16 tipo = ficha.idtipomaterial;
        records::InicializaFicha(ficha);
        ficha.idtipomaterial = tipo;
        const ResultadoGrabacion g = VerificaeInsertaEjemplarFichaNueva(v, m_estado);
        records::GraboEjemplarFichaNueva() = g.exito;
        if (g.exito) {
            records::ModoOperacion() = 10;
            records::FichaModificada() = true;
            cerrar = true;
            // The editor that opened this window in mode 20 goes on with the new record
            // itself; after the new-materials window, the editor opens here.
            abrirEditor = m_modoApertura == 6;
        } else {
            // The focus is set before the message opens, so the number box is ready once it is
            // dismissed.
            if (g.enfocarNumAdqui)
                Enfocar(MarcoDe(m_esLibro).numAdqui, false);
            core::dialogos().Mensaje(g.mensaje, core::Botones::Aceptar, core::Icono::Exclamacion,
                                     QStringLiteral("No se pudo insertar en ejemplar"));
        }
        break;
    }
    // Adds the copy to the record being edited, so there is no question and no reset of that
    // record.
    case 21: {
        const ResultadoGrabacion g = VerificaeInsertaEjemplarFichaExistente(v, m_estado);
        if (g.exito)
            cerrar = true;
        else if (g.enfocarNumAdqui)
            Enfocar(MarcoDe(m_esLibro).numAdqui, false);
        break;
    }
    case 22:
        cerrar = VerificayActualizaEjemplarExistente(v, m_estado);
        break;
    // Other modes save nothing; the window stays open and the buttons come back.
    default:
        break;
    }
    if (!cerrar) {
        cmdGrabar->setEnabled(true);
        cmdRegresar->setEnabled(true);
    }
    QCoreApplication::processEvents();
    if (!cerrar)
        return;
    // The window is closed before the editor opens, so the two are not stacked. What follows uses
    // a local variable and no member of this window.
    accept();
    if (abrirEditor)
        if (QWidget *editor = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0")))
            shell::ui::MostrarModal(editor);
}

}  // namespace q9::copies::ui
