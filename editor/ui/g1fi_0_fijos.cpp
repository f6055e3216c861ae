// The record editor's fixed fields: the coded combos and boxes loaded from and written
// to DatosFijos, the language and country lookups, the illustration codes and the tags
// 300 and 260 that follow them.
#include "editor/ui/g1fi_0.h"

#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "editor/campos_fijos.h"
#include "editor/datos_fijos.h"
#include "editor/ui/combo_expand.h"
#include "records/hoja_captura.h"
#include "records/sesion_records.h"
#include "search/textos_tarjeta.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>

namespace q9::editor::ui {

// This order is a contract: position i here is position i of the decoded selection, and the save
// command uses the same index with CamposCodificados. Moving one combo would load and store values
// under another field.
std::array<QComboBox *, 18> G1FI_0::CombosCodificados() const
{
    return {Edo_Reg, Tip_Reg, Niv_Bib,  Niv_cod, Cat_des, Tip_fec, niv_int, for_rep, nat_con,
            pub_gub, con_sem, homenaje, ind_ind, asi_pri, ficcion, biogra,  modifi,  fue_cat};
}

void G1FI_0::InicializaCombosDatosFijos()
{
    // This order only numbers the slots of m_combosExpand; it is not the order of
    // CombosCodificados and must not be used to index the coded values.
    const std::array<QComboBox *, 18> orden = {Edo_Reg, Niv_cod, nat_con, homenaje, ficcion, modifi,
                                               Tip_Reg, Cat_des, niv_int, pub_gub,  ind_ind, biogra,
                                               fue_cat, Niv_Bib, Tip_fec, for_rep,  con_sem, asi_pri};
    for (size_t i = 0; i < orden.size(); ++i) {
        // A second call reuses the helpers it finds and only ties them to their combos again.
        if (!m_combosExpand[i])
            m_combosExpand[i] = new comboEXPAND(this);
        m_combosExpand[i]->setComboBox(orden[i]);
    }
}

void G1FI_0::InicializaTipCodigosIlustracion()
{
    const QString texto = QStringLiteral(
        "Códigos Válidos:\r\n# Sin ilustraciones\r\nA Ilustraciones\r\nB Mapas\r\nC Retratos\r\nD Diagramas\r\n"
        "E Planos\r\nF Láminas\r\nG Música\r\nH Facsímiles\r\nI Escudos de armas\r\nJ Tablas genealógicas\r\n"
        "K Formularios\r\nL Muestras\r\nM Fonodiscos\r\nO Fotografías\r\nP Material iluminado\r\n");
    // The property keeps the text with its carriage returns, while the box shows it with line
    // feeds alone.
    IlustraTIP->setProperty("Text", texto);
    IlustraTIP->setPlainText(QString(texto).remove(QLatin1Char('\r')));
    // Folding comes after the text is set because it measures the first word.
    PliegaIlustraTIP();
}

// Folded, the box keeps its small size but never cuts the first word of its text
// on this desktop's fonts.
void G1FI_0::PliegaIlustraTIP()
{
    const QFontMetrics fm(IlustraTIP->font());
    const QString palabra = IlustraTIP->toPlainText().section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 0, 0);
    const int bordes = 2 * (IlustraTIP->frameWidth() + qCeil(IlustraTIP->document()->documentMargin()));
    // The borders count on both sides. With a word 52 pixels wide, a frame of 1 and a margin of 4,
    // the borders are 10 and the width 52 + 10 + 2 = 64, above the 43 that 650 twips give at 15
    // per pixel.
    IlustraTIP->resize(qMax(core::tw(650), fm.horizontalAdvance(palabra) + bordes + 2),
                       qMax(core::tw(240), fm.height() + bordes));
}

void G1FI_0::CargaCodigosLenguaPais()
{
    QStringList items;
    // Without the language list both combos keep what they had.
    if (!ListaIdiomas(items))
        return;
    {
        // Signals are held while the list is refilled, so that the index changes do not pass for a
        // choice by the user.
        const QSignalBlocker bloqueo(cboIdioma);
        cboIdioma->clear();
        cboIdioma->addItems(items);
        // Adding items to an empty combo selects the first one; -1 leaves it without a selection.
        cboIdioma->setCurrentIndex(-1);
    }
    // A failed country list stays empty; the lookups still work.
    ListaPaises(items);
    const QSignalBlocker bloqueo(cboPais);
    cboPais->clear();
    cboPais->addItems(items);
    cboPais->setCurrentIndex(-1);
}

// Loads the controls from the record's coded string, the combos by index in three runs: 0 to 5, 6
// to 15, then 16 and 17. Signals are not held here, so handlers connected to these controls run
// during the load.
void G1FI_0::CargaDatosFijos()
{
    AsociarBiblioteca_Ficha();
    const ValoresDatosFijos v = DecodificaDatosFijos(records::FichaEdicion().DatosFijos());
    const auto combos = CombosCodificados();
    auto combo = [&](int i) { combos[size_t(i)]->setCurrentIndex(v.seleccion[size_t(i)]); };
    for (int i = 0; i < 6; ++i)
        combo(i);
    fecha1->setText(v.fecha1);
    fecha2->setText(v.fecha2);
    lug_pub->setText(v.lug_pub);
    ilustra->setText(v.ilustra);
    for (int i = 6; i < 16; ++i)
        combo(i);
    lengua->setText(v.lengua);
    combo(16);
    combo(17);
}

// The reverse of CargaDatosFijos, read from the controls without touching the record. excedidos
// receives the names of the fields whose selection does not fit its code.
QString G1FI_0::ConstruyeDatosFijos(QStringList *excedidos) const
{
    ValoresDatosFijos v;
    const auto combos = CombosCodificados();
    for (size_t i = 0; i < combos.size(); ++i)
        v.seleccion[i] = combos[i]->currentIndex();
    v.fecha1 = fecha1->text();
    v.fecha2 = fecha2->text();
    v.lug_pub = lug_pub->text();
    v.ilustra = ilustra->text();
    v.lengua = lengua->text();
    return CodificaDatosFijos(v, excedidos);
}

namespace {

/// Selects the first item whose first four characters, trimmed and upper-cased, are the
/// code; none when no item has it.
void SeleccionarCodigo(QComboBox *lista, const QString &codigo)
{
    const QSignalBlocker bloqueo(lista);
    lista->setCurrentIndex(-1);
    // Both sides are trimmed and upper-cased, so "spa " finds an item starting with "SPA". An item
    // contributes at most four characters, so a longer code matches none.
    const QString buscado = codigo.trimmed().toUpper();
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).left(4).trimmed().toUpper() == buscado) {
            lista->setCurrentIndex(i);
            return;
        }
}

}  // namespace

void G1FI_0::lengua_Change()
{
    SeleccionarCodigo(cboIdioma, lengua->text());
    // An empty code clears the name, a single character is reported as not found without a lookup,
    // and only two or more are looked up.
    if (lengua->text().size() < 2) {
        lblLengua->setText(lengua->text().isEmpty() ? QString() : CodigoNoEncontrado);
    } else {
        QString nombre;
        if (!NombreIdioma(lengua->text(), nombre)) {
            lblLengua->setText(IdiomaNoEncontrado);
        } else {
            // When the name shown is already the right one, the method leaves before enabling the
            // save button.
            if (nombre == lblLengua->text())
                return;
            lblLengua->setText(nombre);
        }
    }
    cmdGrabarFicha->setEnabled(true);
}

void G1FI_0::lug_pub_Change()
{
    // The combo and the name are settled first because ActualizaTag260, called at the end, reads
    // both.
    SeleccionarCodigo(cboPais, lug_pub->text());
    if (lug_pub->text().size() >= 2) {
        QString nombre;
        lblLugar->setText(NombrePais(lug_pub->text(), nombre) ? nombre : PaisNoEncontrado);
    }
    cmdGrabarFicha->setEnabled(true);
    // While the window loads, tag 260 is left alone.
    if (isVisible())
        ActualizaTag260(false);
}

void G1FI_0::ilustra_KeyUp()
{
    LabelCod->setText(search::TextoIlustraciones(ilustra->text()));
    // The text just put in the label is what goes to tag 300, so the two agree.
    CapturaCodigoenTag300(LabelCod->text());
    cmdGrabarFicha->setEnabled(true);
}

void G1FI_0::CapturaCodigoenTag300(const QString &codigo)
{
    records::HojaCaptura &hoja = Hoja();
    // The tag's present value is read, combined with the code and written back, not replaced
    // blindly.
    hoja.AsignaValorEtiquetaNum(300, CodigoEnTag300(hoja.ValorEtiquetaNum(300), codigo));
}

void G1FI_0::ActualizaTag260(bool soloFechas)
{
    records::HojaCaptura &hoja = Hoja();
    // The place is written only for a country past the list's first two items.
    const QString lugar = cboPais->currentIndex() >= 2 ? lblLugar->text() : QString();
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function.
    hoja.AsignaValorEtiquetaNum(
        260, editor::ActualizaTag260(hoja.ValorEtiquetaNum(260), fecha1->text(), fecha2->text(), soloFechas, lugar));
}

void G1FI_0::IlustraTIP_MouseMove()
{
    // Opened, the box covers its neighbours, hence the raise. Each mouse move sets the tick count
    // back to zero and restarts the timer; PliegaIlustraTIP gives the small size back.
    IlustraTIP->resize(core::tw(1900), core::tw(5000));
    IlustraTIP->raise();
    TicsAyudaIlustra = 0;
    ABCD->start();
}

}  // namespace q9::editor::ui
