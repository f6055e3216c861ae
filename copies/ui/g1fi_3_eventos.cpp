// The copies window's choice steps: libraries, schools and collections chosen in a list or
// through their number boxes, the proposed copy and issue numbers, the accession-number
// step and the select button.
#include "copies/ui/g1fi_3.h"

#include "copies/modelo_ejemplares.h"
#include "core/dialogos.h"
#include "core/ui/listas_ui.h"
#include "core/vb.h"
#include "records/sesion_records.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace q9::copies::ui {

using core::vb::CRLF;
using records::FichaEdicion;

// A real library reloads the book frame's schools, shows its id in the number box and replaces the
// copy number with the proposal for this record and library. Code that has its own copy number to
// show must therefore set it after selecting the library.
void G1FI_3::LBiblioteca_Click()
{
    ActivaDesactivaPanelito(true);
    if (LBiblioteca->currentIndex() <= 0) {
        EscuelaSinBiblioteca(LEscuela);
        return;
    }
    const qint32 id = IdSeleccionado(LBiblioteca);
    ActualizaListaEscuelas(true);
    txtLibIdBib->setText(QString::number(id));
    MEjemplar->setText(QString::number(PropuestaEjemplarLibro(FichaEdicion().idficha, id)));
}

// Serial counterpart: going back to the prompt also empties the library's number box, and no copy
// number is proposed here, since that depends on year, volume and number.
void G1FI_3::RBiblioteca_Click()
{
    ActivaDesactivaPanelito(true);
    if (RBiblioteca->currentIndex() <= 0) {
        EscuelaSinBiblioteca(REscuela);
        txtRevIdBib->clear();
        return;
    }
    ActualizaListaEscuelas(false);
    txtRevIdBib->setText(QString::number(IdSeleccionado(RBiblioteca)));
}

// The prompt leaves the number box alone, so a refill of the schools that ends on the prompt does
// not wipe the number already there.
void G1FI_3::LEscuela_Click()
{
    if (LEscuela->currentIndex() > 0)
        txtLibIdEsc->setText(QString::number(IdSeleccionado(LEscuela)));
}

// Unlike the book frame, returning to the prompt empties the number box, so a refill of the
// schools can clear it too.
void G1FI_3::REscuela_Click()
{
    ActivaDesactivaPanelito(true);
    if (REscuela->currentIndex() > 0)
        txtRevIdEsc->setText(QString::number(IdSeleccionado(REscuela)));
    else
        txtRevIdEsc->clear();
}

void G1FI_3::LColeccion_Click()
{
    ActivaDesactivaPanelito(true);
    if (LColeccion->currentIndex() > 0)
        txtLibIdCol->setText(QString::number(IdSeleccionado(LColeccion)));
}

void G1FI_3::RColeccion_Click()
{
    ActivaDesactivaPanelito(true);
    if (RColeccion->currentIndex() > 0)
        txtRevIdCol->setText(QString::number(IdSeleccionado(RColeccion)));
    else
        txtRevIdCol->clear();
}

// Typing a year proposes the volume and number for this record. An empty box or no proposal leaves
// the other boxes unchanged.
void G1FI_3::revANIO_Change()
{
    if (revANIO->text().isEmpty())
        return;
    if (const auto p = PropuestaAnio(FichaEdicion().idficha, revANIO->text())) {
        // Volume before number: the number's step reads the volume box to propose the copy, and
        // would otherwise work with the old volume.
        revVOL->setText(QString::number(p->volumen));
        // The number's own proposal follows (the copy within the issue).
        revNUM->setText(QString::number(p->numero));
    }
}

// The copy is proposed from year, volume and number together, so the first two must be in place
// when the number changes. Without a proposal the copy box keeps its text.
void G1FI_3::revNUM_Change()
{
    if (revNUM->text().isEmpty())
        return;
    if (const auto copia =
            PropuestaEjemplarRevista(FichaEdicion().idficha, revANIO->text(), revVOL->text(), revNUM->text()))
        revEJEMPLAR->setText(QString::number(*copia));
}

// Works out the legend from what the frame shows now, where the load of an existing copy uses the
// stored row.
void G1FI_3::RevisaLeyenda(bool esLibro)
{
    const Marco m = MarcoDe(esLibro);
    MostrarLeyenda(
        MuestraLeyendaMetadataReferencia(m.numAdqui->text(), IdSeleccionado(m.biblioteca), IdSeleccionado(m.escuela)));
}

// No value hides the label and leaves its old text in place; an empty text still counts as a value
// and shows the label.
void G1FI_3::MostrarLeyenda(const std::optional<QString> &leyenda)
{
    if (leyenda)
        lblMuestraMetadata->setText(*leyenda);
    lblMuestraMetadata->setVisible(leyenda.has_value());
}

// Warns once for a number refused repeatedly: refusing A1, A1, B2 and A1 in turn gives three
// messages, as the second A1 is still the remembered one.
void G1FI_3::MensajeNoAsignado(const QString &numero)
{
    if (m_numRechazado == numero)
        return;
    // Remembered before the dialog opens, so a call for the same number while it is up returns at
    // the check above.
    m_numRechazado = numero;
    core::dialogos().Mensaje(QStringLiteral("Use un número de los ejemplares asignados a su cuenta") + CRLF
                                 + QStringLiteral("contenidos en la lista de la izquierda. --->"),
                             core::Botones::Aceptar, core::Icono::Informacion, QStringLiteral("Agregar ejemplares"));
}

// Follows an assigned number to its acquisitions rows. No row sends the user to the library box;
// one row fills library and school and moves on to the collection, or to the copy number if a
// collection is already there; several rows decide nothing and the focus stays.
void G1FI_3::PasoNumeroAdquisicion()
{
    // Moving the focus below leaves the box: that is not a second run of the step.
    if (m_enPasoNumAdqui)
        return;
    // Lowered again at the end, so an early return added in between would block later runs of the
    // step.
    m_enPasoNumAdqui = true;
    const QString numero = LNumAdqui->text().trimmed();
    if (!NumerosLista().contains(numero)) {
        MensajeNoAsignado(numero);
    } else {
        const QVector<TrazaAdquisicion> trazas = TrazasAdquisicion(numero);
        if (trazas.isEmpty()) {
            txtLibIdBib->setFocus(Qt::OtherFocusReason);
        } else if (trazas.size() == 1) {
            txtLibIdBib->setText(QString::number(trazas.first().idbiblioteca));
            txtLibIdEsc->setText(QString::number(trazas.first().idescuela));
            (txtLibIdCol->text().trimmed().isEmpty() ? txtLibIdCol : MEjemplar)->setFocus(Qt::OtherFocusReason);
        }
    }
    m_enPasoNumAdqui = false;
}

// Takes the number selected in the list, or an empty text if there is none. For a serial it just
// fills the box and moves to the library; for a book it also runs the accession step.
void G1FI_3::cmdSeleccionarEjemplar_Click()
{
    ActivaDesactivaPanelito(true);
    const QListWidgetItem *item = List1->currentItem();
    const QString numero = item ? item->text().trimmed() : QString();
    if (!m_esLibro) {
        RNumAdqui->setText(numero);
        txtRevIdBib->setFocus(Qt::OtherFocusReason);
        return;
    }
    LNumAdqui->setText(numero);
    // Called directly because setting the text from code does not count as leaving the box.
    PasoNumeroAdquisicion();
    // Overrides the focus the step chose: the first empty box among library, school and collection
    // gets it, and the copy number when all three are filled.
    for (QLineEdit *caja : {txtLibIdBib, txtLibIdEsc, txtLibIdCol})
        if (caja->text().isEmpty()) {
            caja->setFocus(Qt::OtherFocusReason);
            return;
        }
    MEjemplar->setFocus(Qt::OtherFocusReason);
}

}  // namespace q9::copies::ui
