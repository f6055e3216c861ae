// The copies window's load: its lists, the assigned copies, the copy to modify and the
// header, by the mode the opener set.
#include "copies/ui/g1fi_3.h"

#include "copies/modelo_ejemplares.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/ui/controles_tema.h"
#include "core/ui/listas_ui.h"
#include "core/ui/temas_ui.h"
#include "core/vb.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace q9::copies::ui {

using core::vb::CRLF;
using records::FichaEdicion;

namespace {

// The one entry a school list shows while no library is chosen. It sits at index 0 with id 0, so
// the choice steps treat it as a prompt.
const QString SinBiblioteca = QStringLiteral("Seleccione primero la biblioteca");
// Records of this material type use the serial frame; other types use the book frame.
constexpr qint16 TipoRevista = 15;

// Fills `lista` through the program-wide query parts, with no item selected afterwards and
// without running its choice steps (a fill is no choice). False when no row came.
bool Llenar(QComboBox *lista, const QString &campos, const QString &tabla, const QString &orden,
            const QString &indicacion)
{
    // A reference to shared query parts that outlive this call, so the condition pair is cleared
    // below: a filter left by an earlier query would otherwise narrow this fill.
    core::ConsultaComboDatos &consulta = core::ConsultaCombo();
    consulta.Campos = campos;
    consulta.Tabla = tabla;
    consulta.CampoCondicion.clear();
    consulta.ValorCondicion.clear();
    consulta.Orden = orden;
    const QSignalBlocker bloqueo(lista);
    const bool hay = core::LlenarComboTabla(consulta, lista, indicacion);
    // Leaving nothing selected makes a later selection of entry 0 a real change, which Qt signals;
    // selecting the entry already current would signal nothing.
    lista->setCurrentIndex(-1);
    return hay;
}

// Selects the only entry after the prompt, else the prompt; an empty list stays empty.
void ElegirUnicoOIndicacion(QComboBox *lista)
{
    // Two entries are the prompt and one real item, so index 1 is taken; with three libraries the
    // count is 4 and the prompt at index 0 is taken.
    if (lista->count() == 2)
        lista->setCurrentIndex(1);
    else if (lista->count() > 0)
        lista->setCurrentIndex(0);
}

}  // namespace

// Gives -1 when nothing is selected. The prompt is not singled out: its own stored data comes
// back, so callers that need a real choice check for an index above 0 first.
qint32 G1FI_3::IdSeleccionado(const QComboBox *lista)
{
    return lista->currentIndex() < 0 ? -1 : lista->currentData(core::RolDato).toInt();
}

// Runs in a fixed order: the mode, the record's type and the home site are read first, then the
// lists are filled, then the mode's step selects entries in them, and last the frame and header
// are shown. Filling the lists can already select a single library and load its schools, which
// needs the home site.
void G1FI_3::Form_Load()
{
    // Kept apart from the program-wide mode because a successful save changes that one to 10 and
    // still has to know how the window was opened.
    m_modoApertura = records::ModoOperacion();
    const records::DatosFicha &ficha = FichaEdicion();
    m_esLibro = ficha.idtipomaterial != TipoRevista;
    bool hay = false;
    m_sedeInstitucion = core::ObtenerValorConfiguracion(QStringLiteral("SEDE_CVEUSUARIO"), hay).trimmed();

    core::AplicarTemaPanel(panelBody1, QStringLiteral("Datos del ejemplar"), false, false);
    core::AplicarTemaPanel(panelNumAdquis, QStringLiteral("Ejemplares asignados"), false, false);
    core::AplicarTemaBotones(this);

    InicializarCombos();
    const bool conTipo = core::config().EjemplaresConTipoMaterial == QLatin1String("1");
    picComplementario->setVisible(conTipo);
    picComplementarioR->setVisible(conTipo);

    // Mode 6 starts from copies assigned beforehand, 20 and 21 offer the list of assigned numbers,
    // and 22 loads the copy selected in the record's list. Other modes leave the boxes as filled
    // so far.
    switch (m_modoApertura) {
    case 6: {
        const QVector<records::EjemplarAsignado> &asignados = records::EjemplaresAsignados();
        if (asignados.isEmpty()) {
            panelNumAdquis->hide();
            break;
        }
        List1->clear();
        for (const records::EjemplarAsignado &e : asignados)
            List1->addItem(e.numadqui);
        panelNumAdquis->show();
        const qint32 tipo = records::TipoMaterialAsignado();
        // Without a type there is no telling which frame to fill, so just the list of numbers is
        // offered.
        if (tipo < 1)
            break;
        // The frame filled here follows the assigned copies' type, while the one shown at the end
        // follows the record's type; the values are seen when both agree.
        const Marco m = MarcoDe(tipo != TipoRevista);
        ActivaItemComboBox(m.tipoMaterial, tipo);
        // With several assigned copies nothing is filled in, and the user picks a number from the
        // list.
        if (asignados.size() == 1) {
            const records::EjemplarAsignado &e = asignados.first();
            m.numAdqui->setText(e.numadqui);
            qint32 idbiblioteca = e.idbiblioteca;
            qint32 idescuela = e.idescuela;
            // A donation comes without its school: the copy's acquisitions row has it.
            if (idescuela == 0) {
                const QVector<TrazaAdquisicion> trazas = TrazasAdquisicion(e.numadqui);
                // Just a single row is conclusive; with none or several, the ids of the assigned
                // copy stay.
                if (trazas.size() == 1) {
                    idbiblioteca = trazas.first().idbiblioteca;
                    idescuela = trazas.first().idescuela;
                }
            }
            // Library before school: choosing a library refills its school list, which would
            // discard a school selected earlier.
            ActivaItemComboBox(m.biblioteca, idbiblioteca);
            ActivaItemComboBox(m.escuela, idescuela);
        }
        break;
    }
    case 20:
    case 21: CargarListaEjemplaresAsignados(); break;
    case 22:
        // Hidden at first; the next call shows the panel again when there are assigned numbers.
        panelNumAdquis->hide();
        // Before the copy's data, because this may write "1" as the copy number and the loaded
        // copy's own number has to win.
        CargarListaEjemplaresAsignados();
        CargaDatosFromListviewG1FI_0();
        break;
    default: break;
    }

    frameEjemplarRevistas->setVisible(!m_esLibro);
    frameEjemLibros->setVisible(m_esLibro);
    const QString tipoTexto =
        m_esLibro ? records::TextoTipoMaterial(ficha.idtipomaterial) : QStringLiteral("Recurso continuo");
    // For a serial record numbered 120 this reads "Captura de nuevo ejemplar [Recurso continuo]
    // para ficha [120]".
    panelBody1->Caption = QStringLiteral("Captura de nuevo ejemplar [") + tipoTexto + QStringLiteral("] para ficha [")
                          + QString::number(ficha.ficha_no) + QStringLiteral("]");
    panelBody1->update();
}

// Fills the library, collection and type lists of both frames, ordered by id, and selects entries
// once they are all filled. The fills are silent, so the choice steps start with the selections
// below.
void G1FI_3::InicializarCombos()
{
    const QString bibCampos = QStringLiteral("idbiblioteca, nombre ");
    const QString bibTabla = QStringLiteral("catalogos.bibliotecas");
    const QString bibIndicacion = QStringLiteral("Seleccione una biblioteca");
    Llenar(LBiblioteca, bibCampos, bibTabla, QStringLiteral("idbiblioteca"), bibIndicacion);
    Llenar(RBiblioteca, bibCampos, bibTabla, QStringLiteral("idbiblioteca"), bibIndicacion);
    const QString colCampos = QStringLiteral("idcoleccion,nombre");
    const QString colTabla = QStringLiteral("catalogos.colecciones");
    const QString colIndicacion = QStringLiteral("Seleccione una colección");
    Llenar(LColeccion, colCampos, colTabla, QStringLiteral("idcoleccion"), colIndicacion);
    Llenar(RColeccion, colCampos, colTabla, QStringLiteral("idcoleccion"), colIndicacion);
    const QString tpmCampos = QStringLiteral("idtipomaterial,nombre");
    const QString tpmTabla = QStringLiteral("catalogos.tiposmateriales");
    const QString tpmIndicacion = QStringLiteral("Seleccione tipo material");
    Llenar(LcboTPM, tpmCampos, tpmTabla, QStringLiteral("idtipomaterial"), tpmIndicacion);
    Llenar(RcboTPM, tpmCampos, tpmTabla, QStringLiteral("idtipomaterial"), tpmIndicacion);

    // A single library is chosen at once, which loads its schools; otherwise the schools
    // wait for a library.
    for (QComboBox *bibliotecas : {LBiblioteca, RBiblioteca}) {
        ElegirUnicoOIndicacion(bibliotecas);
        // Index 0 means a prompt with no library or with several. A library list that came back
        // empty stays at -1, and its school list is left untouched.
        if (bibliotecas->currentIndex() == 0)
            EscuelaSinBiblioteca(bibliotecas == LBiblioteca ? LEscuela : REscuela);
    }
    for (QComboBox *colecciones : {LColeccion, RColeccion})
        ElegirUnicoOIndicacion(colecciones);
    // The types start at the prompt even when there is a single one; the mode's step may select
    // another afterwards.
    for (QComboBox *tipos : {LcboTPM, RcboTPM})
        if (tipos->count() > 0)
            tipos->setCurrentIndex(0);
}

// Swaps the schools for the single "choose a library first" entry. The inner block ends the signal
// blocking before index 0 is selected, so the school's choice step runs once, for the final state,
// and not for the clearing.
void G1FI_3::EscuelaSinBiblioteca(QComboBox *escuelas)
{
    {
        const QSignalBlocker bloqueo(escuelas);
        escuelas->clear();
        escuelas->addItem(SinBiblioteca, 0);
        escuelas->setCurrentIndex(-1);
    }
    escuelas->setCurrentIndex(0);
}

void G1FI_3::ActualizaListaEscuelas(bool esLibro)
{
    QComboBox *bibliotecas = esLibro ? LBiblioteca : RBiblioteca;
    QComboBox *escuelas = esLibro ? LEscuela : REscuela;
    // The prompt or no selection leaves the schools alone; replacing them is up to the library's
    // choice step.
    if (bibliotecas->currentIndex() <= 0)
        return;
    const qint32 idbiblioteca = IdSeleccionado(bibliotecas);
    // The join and its WHERE travel in the table part because Llenar clears the condition fields.
    // For library 3 in the book frame the text ends in "WHERE b.idbiblioteca=3 AND e.idescuela >
    // -1".
    QString tabla = QStringLiteral("catalogos.escuelas e INNER JOIN catalogos.bibliotecas b ON "
                                   "b.idbiblioteca=e.idbiblioteca ")
                    + QStringLiteral(" WHERE b.idbiblioteca=") + QString::number(idbiblioteca);
    // Schools with negative ids are kept out of the book frame but stay available to serials.
    if (esLibro)
        tabla += QStringLiteral(" AND e.idescuela > -1");
    if (!Llenar(escuelas, QStringLiteral("e.idescuela,e.nombre"), tabla, QStringLiteral("e.idescuela"),
                QStringLiteral("Seleccione una escuela")))
        return;

    // A home site lists the global collection among the book frame's schools, in id order.
    const QString &global = core::config().ColeccionGlobal;
    // Applies when the configured institution key equals the home site's key and that key is not
    // empty.
    if (esLibro && !m_sedeInstitucion.isEmpty() && core::config().ClaveInstitucion == m_sedeInstitucion) {
        const double g = core::vb::Val(global);
        // Becomes the last position whose id is below the global one, which relies on the query's
        // id order. With ids 1, 4 and 9 at positions 1 to 3 and a global id of 5 it ends at 2, and
        // the new entry goes in at 3. If no school has a lower id it stays -1 and nothing is
        // inserted.
        int despuesDe = -1;
        bool yaEsta = false;
        for (int i = 1; i < escuelas->count(); ++i) {
            const double id = escuelas->itemData(i, core::RolDato).toDouble();
            yaEsta = yaEsta || id == g;
            if (id < g)
                despuesDe = i;
        }
        if (!yaEsta && despuesDe > 0) {
            const QSignalBlocker bloqueo(escuelas);
            escuelas->insertItem(despuesDe + 1, global, static_cast<qint32>(g));
            escuelas->setCurrentIndex(-1);
        }
    }
    // Runs after the insertion so that the added entry counts: a prompt and one school select the
    // school, but with the global collection there are three entries and the prompt is selected.
    ElegirUnicoOIndicacion(escuelas);
}

// Offers the assigned accession numbers in List1 and hides the panel when there are none. For a
// record without copies it also proposes 1 as the copy number.
void G1FI_3::CargarListaEjemplaresAsignados()
{
    if (records::NumEjemplaresFicha() <= 0)
        MEjemplar->setText(QStringLiteral("1"));
    const QStringList numeros = NumerosAsignados();
    if (numeros.isEmpty()) {
        panelNumAdquis->hide();
        return;
    }
    List1->clear();
    List1->addItems(numeros);
    panelNumAdquis->show();
}

// Copies the row selected in the record's copy list into m_estado, which the save receives, and
// into the frame in use. The row is a map from column name to text. Without an open list or a
// selected row it reports the error and leaves state and boxes as they were.
void G1FI_3::CargaDatosFromListviewG1FI_0()
{
    const records::ListaEjemplaresEditor *lista = records::ListaEjemplaresEditorActiva();
    const QMap<QString, QString> fila = lista ? lista->FilaSeleccionada() : QMap<QString, QString>();
    if (fila.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió el error: 91,")
                                     + QStringLiteral("no hay un ejemplar elegido en la lista de la ficha") + CRLF
                                     + QStringLiteral("al cargar los datos del ejemplar de la ficha ")
                                     + QString::number(FichaEdicion().ficha_no),
                                 core::Botones::Aceptar, core::Icono::Critico,
                                 QStringLiteral("Error al cargar ejemplar"));
        return;
    }
    auto entero = [&fila](const char *clave) {
        return static_cast<qint32>(core::vb::Val(fila.value(QString::fromLatin1(clave))));
    };
    m_estado.IdEjemplarActual = entero("idejemplar");
    m_estado.IdFichaActual = entero("idficha");
    m_estado.FichaNoActual = entero("ficha_no");
    m_estado.NumAdquiActual = fila.value(QStringLiteral("no_adqui")).trimmed();
    const bool libro = m_esLibro;
    const Marco m = MarcoDe(libro);
    m.numAdqui->setText(m_estado.NumAdquiActual);

    // Library first, as its choice step reloads the schools from which the next line selects.
    ActivaItemComboBox(m.biblioteca, entero("idbiblioteca"));
    ActivaItemComboBox(m.escuela, entero("idescuela"));
    ActivaItemComboBox(m.coleccion, entero("idcoleccion"));

    // When the accessibility code yields no pair, both check boxes keep their state.
    if (const auto cajas = ActivaAccesibilidad(entero("accesible"))) {
        m.prestable->setChecked(cajas->first);
        m.consultable->setChecked(cajas->second);
    }

    const QString esmatcomp = fila.value(QStringLiteral("esmatcomp")).trimmed();
    bool complementario = false;
    if (libro) {
        // Has to follow the library's selection, whose choice step writes a proposed copy number
        // into this same box.
        MEjemplar->setText(fila.value(QStringLiteral("ejemplar")).trimmed());
        MVolumen->setText(fila.value(QStringLiteral("volumen")).trimmed());
        MTomo->setText(fila.value(QStringLiteral("tomo")).trimmed());
        complementario = esmatcomp.compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0 || esmatcomp == u'1';
    } else {
        // In this order: each loaded value replaces what the year and number propose.
        revANIO->setText(fila.value(QStringLiteral("revanio")).trimmed());
        revVOL->setText(fila.value(QStringLiteral("revvol")).trimmed());
        revNUM->setText(fila.value(QStringLiteral("revnum")).trimmed());
        revEJEMPLAR->setText(fila.value(QStringLiteral("revejemplar")).trimmed());
        const QString especial = fila.value(QStringLiteral("revnumespecial")).trimmed();
        revNUMespecial->setChecked(especial == u'1'
                                   || especial.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        revNOTAejemplar->setPlainText(fila.value(QStringLiteral("revnotaejemplar")));
        complementario = esmatcomp == QLatin1String("Si") || esmatcomp == u'1';
    }
    m.complementario->setChecked(complementario);
    // A complementary copy takes its type from idmatcomp, an ordinary one from idtipomaterial. If
    // that gives no positive id, a book falls back to the record's type and a serial stays on the
    // prompt.
    const qint32 tipo = complementario ? entero("idmatcomp") : entero("idtipomaterial");
    if (tipo > 0)
        ActivaItemComboBox(m.tipoMaterial, tipo);
    else if (libro)
        ActivaItemComboBox(LcboTPM, FichaEdicion().idtipomaterial);

    // Uses the ids of the row, not those of the lists, so the legend belongs to the loaded copy
    // even if a list has no entry for its library or school.
    MostrarLeyenda(
        MuestraLeyendaMetadataReferencia(m_estado.NumAdquiActual, entero("idbiblioteca"), entero("idescuela")));
}

// Selects by id: a negative value deselects, and 0 or an unknown id goes to the prompt. With a
// prompt and ids 3 and 7, the value 7 gives index 2, 5 gives index 0 and -1 gives no selection. A
// change of index also runs the list's choice step.
void G1FI_3::ActivaItemComboBox(QComboBox *elComboBox, qint32 queValor)
{
    if (queValor < 0 || elComboBox->count() == 0) {
        elComboBox->setCurrentIndex(-1);
        return;
    }
    if (queValor == 0) {
        elComboBox->setCurrentIndex(0);
        return;
    }
    for (int i = 0; i < elComboBox->count(); ++i) {
        if (elComboBox->itemData(i, core::RolDato).toLongLong() == queValor) {
            elComboBox->setCurrentIndex(i);
            return;
        }
    }
    elComboBox->setCurrentIndex(0);
}

// The counterpart for ids typed into a number box. The search starts after the prompt and has no
// special case for negative values, so a school with a negative id can be found; a number without
// a match goes to the prompt.
void G1FI_3::SeleccionaItemPorId(QComboBox *lista, const QString &numero)
{
    const double id = core::vb::Val(numero);
    for (int i = 1; i < lista->count(); ++i) {
        if (lista->itemData(i, core::RolDato).toDouble() == id) {
            lista->setCurrentIndex(i);
            return;
        }
    }
    if (lista->count() > 0)
        lista->setCurrentIndex(0);
}

// Reads the numbers back from the visible list, in its order. The accession step and the save's
// check both measure a typed number against this result, so what List1 holds decides what is
// accepted.
QStringList G1FI_3::NumerosLista() const
{
    QStringList numeros;
    for (int i = 0; i < List1->count(); ++i)
        numeros << List1->item(i)->text();
    return numeros;
}

}  // namespace q9::copies::ui
