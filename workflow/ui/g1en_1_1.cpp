/*
 * Looks a copy up by acquisition number and adds it to the shipment held by the G1EN_11 window
 * that opened the dialog. A lookup that finds the copy stores its number and enables Agregar; the
 * addition uses that stored number, not the text field. On success the new title and copy counters
 * go back into the modifier, and its list and labels are refreshed before the dialog accepts.
 * m_ocupada makes both handlers ignore a click that arrives while one of them is working.
 */
#include "workflow/ui/g1en_1_1.h"

#include "core/sesion.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "workflow/modificar_envio.h"
#include "workflow/ui/g1en_11.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace q9::workflow::ui {

using core::Etiqueta;
using core::Poner;
using core::tw;

// The modifier is both the Qt parent and the reference kept in m_mod, so it has to outlive this
// dialog.
G1EN_1_1::G1EN_1_1(G1EN_11 &modificador) : QDialog(&modificador), m_mod(modificador)
{
    setObjectName(QStringLiteral("G1EN_1_1"));
    setWindowTitle(QStringLiteral("Agregar ejemplar a envío existente"));
    core::DialogoFijo(this, 7200, 4200);

    Panel1 = Poner(new core::MyFrame(this), QStringLiteral("Panel1"), tw(120, 120, 6960, 3960));
    QWidget *p = Panel1;
    Label1 = Etiqueta(p, QStringLiteral("Label1"), QStringLiteral("Número de adquisición:"), tw(240, 630, 2040, 255));
    TxtAdqui = Poner(new QLineEdit(p), QStringLiteral("TxtAdqui"), tw(2340, 600, 2400, 315));
    BtnBuscar =
        Poner(new core::MyButton(QStringLiteral("Buscar"), p), QStringLiteral("BtnBuscar"), tw(4860, 570, 1200, 375));
    Label2 = Etiqueta(p, QStringLiteral("Label2"), QStringLiteral("Título:"), tw(240, 1140, 1200, 255));
    EtTitulo = Etiqueta(p, QStringLiteral("EtTitulo"), QString(), tw(1500, 1140, 5280, 255));
    Label3 = Etiqueta(p, QStringLiteral("Label3"), QStringLiteral("Autor:"), tw(240, 1500, 1200, 255));
    EtAutor = Etiqueta(p, QStringLiteral("EtAutor"), QString(), tw(1500, 1500, 5280, 255));
    Label6 = Etiqueta(p, QStringLiteral("Label6"), QStringLiteral("Clasificación:"), tw(240, 1860, 1200, 255));
    EtClasificacion = Etiqueta(p, QStringLiteral("EtClasificacion"), QString(), tw(1500, 1860, 5280, 255));
    ChkTitulo = Poner(new QCheckBox(p), QStringLiteral("ChkTitulo"), tw(240, 2400, 255, 255));
    Label4 = Etiqueta(p, QStringLiteral("Label4"), QStringLiteral("El ejemplar es un título adicional"),
                      tw(540, 2400, 4200, 255));
    const QString ayuda =
        QStringLiteral("Marque esta opción cuando el ejemplar a agregar sea un título que no exista en el envio");
    ChkTitulo->setToolTip(ayuda);
    Label4->setToolTip(ayuda);
    BtnAgregarAdqui = Poner(new core::MyButton(QStringLiteral("Agregar"), p), QStringLiteral("BtnAgregarAdqui"),
                            tw(3300, 3240, 1560, 420));
    BtnAgregarAdqui->setEnabled(false);
    BtnCancelar = Poner(new core::MyButton(QStringLiteral("Cancelar"), p), QStringLiteral("BtnCancelar"),
                        tw(5040, 3240, 1560, 420));

    connect(BtnBuscar, &core::MyButton::clicked, this, [this] { BtnBuscar_Click(); });
    connect(BtnAgregarAdqui, &core::MyButton::clicked, this, [this] { BtnAgregarAdqui_Click(); });
    connect(BtnCancelar, &core::MyButton::clicked, this, [this] { BtnCancelar_Click(); });
    core::CentrarEnPantalla(this);
}

void G1EN_1_1::showEvent(QShowEvent *e)
{
    // The first show runs Form_Load; a later show of the same object would keep the last number
    // found.
    if (!m_cargada)
        Form_Load();
    QDialog::showEvent(e);
}

void G1EN_1_1::Form_Load()
{
    m_cargada = true;
    core::AplicarTemaPanel(Panel1, QStringLiteral("Agregar Ejemplar"), true, false);
    core::AplicarTemaBotones(this);
    m_numAdquiEncontrado.clear();
}

void G1EN_1_1::BtnBuscar_Click()
{
    if (m_ocupada)
        return;
    m_ocupada = true;
    const QString n = TxtAdqui->text().trimmed();
    const BusquedaEjemplar b = BuscarEjemplarParaEnvio(n);
    if (b.estado != BusquedaEjemplar::Estado::Encontrado) {
        // Clicks queued during the lookup are delivered here while m_ocupada is still true, so
        // they are dropped instead of starting a second search. Clearing the flag before this call
        // would let them in.
        QCoreApplication::processEvents();
        BtnAgregarAdqui->setEnabled(false);
        m_ocupada = false;
        MostrarMensajes({b.estado == BusquedaEjemplar::Estado::NoExiste  ? MensajeNoExisteEjemplar(n)
                         : b.estado == BusquedaEjemplar::Estado::EnEnvio ? MensajeEjemplarEnEnvio(b.envio)
                                                                         : MensajeErrorBusqueda(b.error)});
        return;
    }
    EtTitulo->setText(TextoEtiquetaBusqueda(b, b.titulo));
    EtAutor->setText(TextoEtiquetaBusqueda(b, b.autor));
    EtClasificacion->setText(TextoEtiquetaBusqueda(b, b.clasificacion));
    // Stores the trimmed text that was looked up, so later edits in TxtAdqui do not change which
    // copy is added until another search succeeds.
    m_numAdquiEncontrado = n;
    BtnAgregarAdqui->setEnabled(true);
    QCoreApplication::processEvents();
    m_ocupada = false;
}

void G1EN_1_1::BtnAgregarAdqui_Click()
{
    if (m_ocupada || m_numAdquiEncontrado.isEmpty())
        return;
    m_ocupada = true;
    AgregarEjemplar a;
    a.idEnvio = m_mod.elIDenvioMOD;
    a.numadqui = m_numAdquiEncontrado;
    a.tituloAdicional = ChkTitulo->isChecked();
    a.conDetalle = m_mod.conDetalle;
    // The counters travel as copies. The modifier's own values change further down, after the
    // failure check, so a failed addition leaves them as they were.
    a.lTitulos = m_mod.lTitulos;
    a.lEjemp = m_mod.lEjemp;
    a.analista = core::sesion().UsuarioActual;
    const ResultadoAgregar r = AgregarEjemplarAEnvio(a);
    m_ocupada = false;
    if (r.fallo != ResultadoAgregar::Fallo::Ninguno) {
        // A copy shipped or gone since the lookup cannot be added again.
        if (r.fallo == ResultadoAgregar::Fallo::Ocupado || r.fallo == ResultadoAgregar::Fallo::NoExiste)
            BtnAgregarAdqui->setEnabled(false);
        MostrarMensajes({MensajeFalloAgregar(a, r)});
        return;
    }
    m_mod.lTitulos = r.lTitulos;
    m_mod.lEjemp = r.lEjemp;
    const Mensaje agregado = MensajeEjemplarAgregado(a.numadqui, a.idEnvio);
    // The confirmation comes at one of two moments: a copy of a title already in the shipment is
    // announced before the list is refilled, an additional title after it and then only if
    // r.contador is set.
    if (!a.tituloAdicional)
        MostrarMensajes({agregado});
    if (m_mod.conDetalle) {
        const int filas = m_mod.LlenarLista();
        if (filas == 0) {
            m_mod.lblEstatus->setText(LineaEnvioVacio());
        } else {
            // Without an additional title the listed rows overrule the counter: if the addition
            // returned 12 copies but the list now has 13 rows, 13 is stored and shown. With an
            // additional title the returned counter stands.
            if (!a.tituloAdicional)
                m_mod.lEjemp = filas;
            m_mod.MostrarCuentaYResumen(m_mod.lEjemp);
        }
    }
    if (a.tituloAdicional && r.contador)
        MostrarMensajes({agregado});
    accept();
}

void G1EN_1_1::BtnCancelar_Click() { reject(); }

}  // namespace q9::workflow::ui
