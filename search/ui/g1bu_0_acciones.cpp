// The search window's actions on the record on show: modify, add a copy, new record,
// delete and the related records.
#include "search/ui/g1bu_0_comun.h"

#include "core/bitacora.h"
#include "core/ui/utilidades_ui.h"
#include "records/bitacora_ficha.h"
#include "records/borrar_ficha.h"
#include "records/carga.h"
#include "search/marcas.h"
#include "shell/menu.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace q9::search::ui {

namespace {

// Restores the search panel, the action's button and the pointer however the action ends.
// The action's own button (and, for most actions, the search panel) is disabled while it
// runs. At its end the panel comes back; the button comes back unless the window showed
// a record or its absence meanwhile, which set the button as the new state requires.
struct GuardaAccion {
    QPointer<QWidget> panel;
    QPointer<QWidget> boton;
    const quint64 &estados;
    const quint64 inicio = estados;
    ~GuardaAccion()
    {
        if (panel)
            panel->setEnabled(true);
        if (boton && estados == inicio)
            boton->setEnabled(true);
        dialogos().RelojOcupado(false);
    }
};

// Closes the other loaded copies of a window before it is loaded again.
void DescargarVentana(const QString &nombre)
{
    if (!core::EstaCargadoFormulario(nombre))
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nombre)
            w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

void G1BU_0::registrar(const QString &operacion, const QString &texto, bool deConsulta)
{
    const records::DatosFicha &f = deConsulta ? FichaConsulta() : FichaEdicion();
    const QString mensaje = QStringLiteral("[") + QString::number(f.ficha_no) + QStringLiteral("/")
                            + QString::number(f.idbiblioteca) + QStringLiteral("] ") + texto;
    QString error;
    records::registraBitacora(QStringLiteral("B"), 5, operacion, mensaje, QStringLiteral("analisis.fichas"), f.idficha,
                              f, QString(), error);
}

void G1BU_0::repetirBusqueda()
{
    // A list on show comes back as it was, whatever search ran before it.
    if (!m_listaEnVista.isEmpty()) {
        BuscarCadNew(QLatin1Char('"') + m_listaEnVista + QLatin1Char('"'), 0);
        return;
    }
    const QString &m = ModoBusqueda;
    if (m == modo::Palabras)
        cmdBuscar_Click();
    else if (m == modo::Secuencial)
        cmdExploraSec_Click();
    else if (m == modo::NumAdqui)
        cmdBuscarNumAdqui_Click();
    else if (m == modo::Ficha)
        cmdBuscarFicha_Click();
    else if (m == modo::Titulo)
        cmdBuscarTitulo_Click();
    else if (m == modo::Autor)
        cmdBuscarAutor_Click();
    else if (m == modo::Clasificacion)
        cmdBuscarClasificacion_Click();
    else if (m == modo::Editorial)
        cmdBuscarEditorial_Click();
    else if (m == modo::Isbn)
        cmdBuscarISBN_Click();
}

// The record on show, loaded whole into the editor's record. A load that fails leaves
// nothing the editor could work on or save back safely: false, with the reason.
bool G1BU_0::cargarFichaEdicion(const std::function<void(int)> &progreso, QString &error)
{
    const qint16 r = records::CargarFicha(qint32(IDFichaActual), FichaEdicion(), QString(), 0, error, false, progreso,
                                          false);
    pBAR1->hide();  // also when the load stopped short
    if (r == 0)
        return true;
    if (error.isEmpty())  // deleted meanwhile, at another station
        error = QStringLiteral("La ficha ") + QString::number(IDFichaActual)
                + QStringLiteral(" ya no se encuentra en la base de datos.");
    return false;
}

void G1BU_0::cmdModificarFicha_Click()
{
    cmdModificarFicha->setEnabled(false);
    GuardaAccion guarda{panelBuscar, cmdModificarFicha, m_estadosFicha};
    dialogos().RelojOcupado(true);
    panelBuscar->setEnabled(false);
    long posicion = RegistroActual;
    const qint32 idModificada = qint32(IDFichaActual);
    records::IDFichaSeleccionada() = qint32(IDFichaActual);
    records::NumAdquiAnaliticas().clear();
    records::InicializaFicha(FichaEdicion());
    FichaEdicion() = FichaConsulta();
    QString error;
    // A quick view has no tag rows: the editor needs the whole record.
    if (FichaEdicion().etiquetas.EsNulo() && !cargarFichaEdicion({}, error))
        FichaEdicion().ficha_no = -1;
    if (FichaEdicion().ficha_no < 0) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico,
                           QStringLiteral("Error al recuperar la información de fichas"));
    } else {
        registrar(QStringLiteral("FMODB"), QStringLiteral("FMOD BU_0 iniciando "), false);
        records::ModoOperacion() = 1;
        if (FichaEdicion().idtipomaterial == 16) {
            records::FichaModificada() = false;
            QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("frmAnaliticas"));
            if (!w)
                shell::AvisoNoDisponible(QStringLiteral("Analíticas"));
            else if (w->property("Tag").toString() == QLatin1String("UNLOADME"))
                delete w;
            else
                shell::ui::MostrarModal(w);
        } else {
            DescargarVentana(QStringLiteral("G1FI_0"));
            QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
            records::FichaModificada() = false;
            if (w)
                shell::ui::MostrarModal(w);
            else
                shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
        }
        if (records::FichaModificada()) {
            repetirBusqueda();
            ChecaFichasNuevasoPendientes();
            // The record may stand elsewhere now, in the marked list or in the result set
            // (its words were written again): it is shown again, where it stands.
            if (const qint32 nueva = marcadasEnVista() ? posicionEnMarcadas(idModificada)
                                                       : posicionEnResultados(idModificada);
                nueva > 0) {
                txtNumRegistro->setText(QString::number(nueva));
                mostrarFila(nueva);
            } else {
                txtNumRegistro->setText(QString::number(posicion));
                cmdIraRegistro_Click();
            }
        }
        registrar(QStringLiteral("FMODB"), QStringLiteral("FMOD BU_0 terminado "), false);
    }
    records::InicializaFicha(FichaEdicion());
    records::IDFichaSeleccionada() = -1;
}

void G1BU_0::cmdAgregarEjemplar_Click()
{
    GuardaAccion guarda{panelBuscar, cmdAgregarEjemplar, m_estadosFicha};
    dialogos().RelojOcupado(true);
    cmdAgregarEjemplar->setEnabled(false);
    panelBuscar->setEnabled(false);
    DescargarVentana(QStringLiteral("G1FI_0"));
    records::IDFichaSeleccionada() = qint32(IDFichaActual);
    records::InicializaFicha(FichaEdicion());
    records::ModoOperacion() = 21;
    // The record on show may lack its copies or tag rows (the quick view, or a redisplay in
    // another style): then the editor gets it loaded whole.
    const records::DatosFicha &mostrada = FichaConsulta();
    if (!chkSinAdquis->isChecked() && !mostrada.etiquetas.EsNulo()
        && (mostrada.numejemplares <= 0 || !mostrada.ejemplares.EsNulo())) {
        FichaEdicion() = mostrada;
    } else if (QString error; !cargarFichaEdicion(progresoCarga(), error)) {
        dialogos().Mensaje(error, Botones::Aceptar, Icono::Critico,
                           QStringLiteral("Error al recuperar la información de fichas"));
        records::InicializaFicha(FichaEdicion());
        return;
    }
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
    records::FichaModificada() = false;
    records::EjemplarReasignado() = false;
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
        return;
    }
    shell::ui::MostrarModal(w);
    if (records::FichaModificada() || records::EjemplarReasignado()) {
        records::InicializaFicha(FichaEdicion());
        DisplayReg(FormatoCompleto, marcadaEnVista());
    }
}

void G1BU_0::cmdCrearNuevaFicha_Click()
{
    GuardaAccion guarda{panelBuscar, cmdCrearNuevaFicha, m_estadosFicha};
    cmdCrearNuevaFicha->setEnabled(false);
    panelBuscar->setEnabled(false);
    records::IDFichaSeleccionada() = -1;
    records::InicializaFicha(FichaEdicion());
    records::ModoOperacion() = 2;
    registrar(QStringLiteral("FN_B"), QStringLiteral("FNNUL BU_0 iniciando "), false);
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1FI_0"));
    records::FichaModificada() = false;
    if (w) {
        if (records::sesionRecords().TipoMaterialFicha <= 0) {
            records::sesionRecords().TipoMaterialFicha = 1;
            SeleccionarDato(w->findChild<QComboBox *>(QStringLiteral("cboTipoMaterial")), 1);
        }
        records::FichaModificada() = false;
        shell::ui::MostrarModal(w);
    } else {
        shell::AvisoNoDisponible(QStringLiteral("Edición de fichas"));
    }
    // The editor marks every save it tried; one that stored the record also gave the record
    // its id (its return button then forgets the selected id, not the record).
    const bool grabada = records::FichaModificada()
                         && (records::IDFichaSeleccionada() > 0 || records::FichaEdicion().idficha > 0);
    registrar(QStringLiteral("FN_B"),
              grabada ? QStringLiteral("FNNUL BU_0 terminado con exito ") : QStringLiteral("FNNUL BU_0 sin modificar "),
              false);
    records::InicializaFicha(FichaEdicion());
}

void G1BU_0::cmdBorrarFicha_Click()
{
    GuardaAccion guarda{nullptr, cmdBorrarFicha, m_estadosFicha};
    cmdBorrarFicha->setEnabled(false);
    registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 iniciando "), true);
    records::sesionRecords().MarcaBorrarFicha.clear();
    cmdBorrarFicha->setProperty("Tag", QString());
    QString mensaje;
    const qint32 id = FichaConsulta().idficha;
    const bool ok = records::BorrarFichaenBD(FichaConsulta(), mensaje);
    const QString tag = records::sesionRecords().MarcaBorrarFicha;
    cmdBorrarFicha->setProperty("Tag", tag);
    if (ok && mensaje == QLatin1String("[BORRADO_CANCELADO]")) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 cancelo BORRADO "), true);
    } else if (ok) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 terminado con exito "), true);
        // A deleted record leaves the marked list too.
        if (desMarcarFichas(id))
            mostrarMarcaContadores();
        cmdBuscar_Click();
        ChecaFichasNuevasoPendientes();
        txtNumRegistro->setText(QString::number(RegistroActual));
        cmdIraRegistro_Click();
    } else if (tag.isEmpty()) {
        registrar(QStringLiteral("FDELB"), QStringLiteral("FDEL BU_0 Error al borrar "), true);
        dialogos().Mensaje(mensaje.isEmpty() ? QStringLiteral("Operación cancelada por el usuario") : mensaje,
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[G1BU_0] Error al borrar ficha"));
    }
}

void G1BU_0::cmdRelacionadas_Click()
{
    GuardaAccion guarda{nullptr, cmdRelacionadas, m_estadosFicha};
    cmdRelacionadas->setEnabled(false);
    const int tipo = FichaConsulta().idtipomaterial;
    const QString clase = tipo == 15 ? QStringLiteral("R") : tipo == 16 ? QStringLiteral("A") : QStringLiteral("L");
    QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("G1BU_1"));
    if (!w) {
        shell::AvisoNoDisponible(QStringLiteral("Fichas relacionadas"));
        return;
    }
    w->setProperty("TipoVisualizacion", qlonglong(EstiloVista));
    w->setProperty("elIDFichaBase", FichaConsulta().idficha);
    w->setProperty("elTipoFicha", clase);
    w->setProperty("modoCarga", QStringLiteral("INDUCIDO"));
    shell::ui::MostrarModal(w);
}

}  // namespace q9::search::ui
