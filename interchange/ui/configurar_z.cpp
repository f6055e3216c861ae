/*
 * Keeps the Z39.50 servers, all stored in one row of config_quirva.configuracion, and lets the
 * user pick the one that searches use. A load splits the stored value into ListaServidoresZ3950,
 * fills the combo in the same order and splits the shown entry into the fields. The dialog is
 * either consulting, with the fields locked, or editing: EnEdicion blocks closing, and
 * NuevoServidor tells a save whether to add or replace. A save rewrites the whole value and loads
 * it back. The current server is held apart from the list, in core::config() and
 * sesionInterchange().
 */
#include "interchange/ui/configurar_z.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/ui/colocar.h"
#include "core/ui/controles_tema.h"
#include "core/ui/temas_ui.h"
#include "core/ui/twips.h"
#include "core/ui/utilidades_ui.h"
#include "core/vb.h"
#include "interchange/errores_z3950.h"
#include "interchange/servidores_z3950.h"
#include "interchange/sesion_interchange.h"
#include "interchange/ui/frm_z3950cliente.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

namespace q9::interchange::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::Poner;
using core::Respuesta;
using core::tw;
using core::vb::CRLF;

namespace {

// The number a failed statement reports, as the database provider gave it.
constexpr long ErrorProveedor = -2147467259;
constexpr long ErrSubindice = 9;

const QString Formulario = QStringLiteral("ConfigurarZ");
const QString SinServidor = QStringLiteral("[No  existe un servidor Z39.50 definido]");

template <class T> T *control(T *c, const char *nombre, const QRect &lugar)
{
    return Poner(c, QString::fromLatin1(nombre), lugar);
}

QLabel *etiqueta(QWidget *padre, const char *nombre, const QString &texto, const QRect &lugar)
{
    return core::Etiqueta(padre, QString::fromLatin1(nombre), texto, lugar);
}

}  // namespace

ConfigurarZ::ConfigurarZ(FrmZ3950cliente *busqueda, QWidget *parent) : QDialog(parent), m_busqueda(busqueda)
{
    setObjectName(QStringLiteral("ConfigurarZ"));
    setWindowTitle(QStringLiteral("QUIRVA9"));
    core::DialogoFijo(this, 6840, 6480);
    crearControles();
    core::CentrarEnPantalla(this);

    // Form_Load
    core::AplicarTemaPanel(panelForm1, QStringLiteral("Configuración de servidores Z39.50"), true, false);
    core::AplicarTemaBotones(this);
    NuevoServidor = false;
    EnEdicion = false;
    // Locks the fields before the load. The second call below is still needed, because the buttons
    // depend on how many servers the load put in the combo.
    estadoConsulta();
    CargarValoresBDFn();
    if (ListadoServidoresLst->count() == 0) {
        vaciarCampos();
    }
    estadoConsulta();
}

ConfigurarZ::~ConfigurarZ() = default;

// Parents are built before their children, and the signals are connected last, so filling the
// controls here runs no handler. The sample texts last only until the constructor loads a server
// or clears the fields.
void ConfigurarZ::crearControles()
{
    panelForm1 = control(new core::MyFrame(this), "panelForm1", tw(120, 120, 6600, 6240));
    lblServidores = etiqueta(panelForm1, "lblServidores", QStringLiteral("Servidores"), tw(240, 540, 1080, 255));
    ListadoServidoresLst = control(new QComboBox(panelForm1), "ListadoServidoresLst", tw(1320, 480, 5040, 315));

    Frame1 = control(new QGroupBox(QStringLiteral("Parámetros de conexión:"), panelForm1), "Frame1",
                     tw(240, 960, 6120, 3840));
    lblIP = etiqueta(Frame1, "lblIP", QStringLiteral("Dirección IP ó Nombre"), tw(120, 390, 1980, 255));
    txtIP = control(new QLineEdit(Frame1), "txtIP", tw(2160, 360, 3780, 315));
    lblPuerto = etiqueta(Frame1, "lblPuerto", QStringLiteral("Puerto"), tw(120, 810, 1980, 255));
    txtPuerto = control(new QLineEdit(QStringLiteral("210"), Frame1), "txtPuerto", tw(2160, 780, 1200, 315));
    lblBase = etiqueta(Frame1, "lblBase", QStringLiteral("Base de datos"), tw(120, 1230, 1980, 255));
    txtBase = control(new QLineEdit(QStringLiteral("default"), Frame1), "txtBase", tw(2160, 1200, 3780, 315));
    lblNumResultados =
        etiqueta(Frame1, "lblNumResultados", QStringLiteral("Cantidad de registros"), tw(120, 1650, 1980, 255));
    CbxNumResultados = control(new QComboBox(Frame1), "CbxNumResultados", tw(2160, 1620, 1200, 315));
    lblDescripcion = etiqueta(Frame1, "lblDescripcion", QStringLiteral("Descripción"), tw(120, 2070, 1980, 255));
    txtDescripcion = control(new QTextEdit(Frame1), "txtDescripcion", tw(2160, 2040, 3780, 1560));
    txtDescripcion->setAcceptRichText(false);
    txtDescripcion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescripcion->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    ponerDescripcion(QStringLiteral("Servidor Z39.50 de la Biblioteca X"));

    auto boton = [this](const char *nombre, const char *texto, const QRect &lugar) {
        return control(new core::MyButton(QString::fromUtf8(texto), panelForm1), nombre, lugar);
    };
    SeleccionarCmd = boton("SeleccionarCmd", "&Seleccionar", tw(240, 5040, 1440, 375));
    NuevoCmd = boton("NuevoCmd", "&Nuevo", tw(1800, 5040, 1440, 375));
    ModificarCmd = boton("ModificarCmd", "&Modificar", tw(3360, 5040, 1440, 375));
    EliminarCmd = boton("EliminarCmd", "&Eliminar", tw(4920, 5040, 1440, 375));
    GrabarCMD = boton("GrabarCMD", "&Grabar", tw(240, 5580, 1440, 375));
    CancelarCmd = boton("CancelarCmd", "&Cancelar", tw(1800, 5580, 1440, 375));
    RegresarCMD = boton("RegresarCMD", "&Regresar", tw(4920, 5580, 1440, 375));

    // This signal also fires when code changes the index, not just on a user's pick, so methods
    // that refill the combo block it while they work.
    connect(ListadoServidoresLst, &QComboBox::currentIndexChanged, this, &ConfigurarZ::ListadoServidoresLst_Click);
    connect(SeleccionarCmd, &QAbstractButton::clicked, this, &ConfigurarZ::SeleccionarCmd_Click);
    connect(NuevoCmd, &QAbstractButton::clicked, this, &ConfigurarZ::NuevoCmd_Click);
    connect(ModificarCmd, &QAbstractButton::clicked, this, &ConfigurarZ::ModificarCmd_Click);
    connect(EliminarCmd, &QAbstractButton::clicked, this, &ConfigurarZ::EliminarCmd_Click);
    connect(GrabarCMD, &QAbstractButton::clicked, this, &ConfigurarZ::GrabarCMD_Click);
    connect(CancelarCmd, &QAbstractButton::clicked, this, &ConfigurarZ::CancelarCmd_Click);
    connect(RegresarCMD, &QAbstractButton::clicked, this, &ConfigurarZ::RegresarCMD_Click);
}

// ---- failures and the database ----

void ConfigurarZ::fallo(const QString &procedimiento, long numero, const QString &descripcion)
{
    MensajeErrorZ3950(numero, descripcion, procedimiento, Formulario);
}

// Reads one field of an entry and reports a failure on the spot; the caller still gets the
// returned text, "" for an unclosed "<", and carries on with it.
QString ConfigurarZ::parte(const QString &entrada, int numero)
{
    FalloZ3950 f;
    const QString valor = ObtenerDeCadenaFn(entrada, numero, &f);
    if (f)
        fallo(QStringLiteral("ObtenerDeCadenaFn"), f.numero, f.descripcion);
    return valor;
}

// A failure is reported but not returned, so callers go on with their changes in memory whether or
// not the row was written.
void ConfigurarZ::grabarValor(const QString &sql, const QVariantList &parametros, const QString &procedimiento)
{
    // The value goes as a parameter: it holds backslashes and whatever was typed.
    long filas = 0;
    QString error;
    if (!core::ExecuteSQLactionParams(sql, parametros, filas, error))
        fallo(procedimiento, ErrorProveedor, error);
}

// ---- the session's current server and the search window ----

void ConfigurarZ::servidorEnBusqueda(const QString &leyenda, bool buscar)
{
    if (!m_busqueda)
        return;
    // A null caption, QString(), leaves the label alone; SeleccionarCmd_Click passes it because
    // hacerActual has already set the text.
    if (m_busqueda->lblServidor && !leyenda.isNull())
        m_busqueda->lblServidor->setText(leyenda);
    // This can enable the button but not disable it: a false buscar keeps its state, so
    // EliminarCmd_Click turns it off directly.
    if (m_busqueda->CmdBuscar && buscar)
        m_busqueda->CmdBuscar->setEnabled(true);
}

// Makes the server shown the one that searches use. The entry is built from the fields, not from
// the stored list, so callers must load the wanted server into them first.
void ConfigurarZ::hacerActual()
{
    core::config().ServidoresZ3950 = CrearCadenaFn(txtIP->text(), txtPuerto->text(), txtBase->text(),
                                                   CbxNumResultados->currentText(), descripcion());
    sesionInterchange().NumResultadosZ3950 = static_cast<quint8>(CbxNumResultados->currentText().toUInt());
    servidorEnBusqueda(descripcion(), false);
}

// ---- fields and buttons ----

void ConfigurarZ::ponerDescripcion(const QString &texto)
{
    // The text box separates lines with a single LF, so stored CR LF pairs are reduced here and
    // descripcion() puts them back.
    txtDescripcion->setPlainText(QString(texto).replace(CRLF, QStringLiteral("\n")));
}

QString ConfigurarZ::descripcion() const
{
    // Lines are kept as the program stores them everywhere, CR LF.
    return txtDescripcion->toPlainText().replace(QLatin1Char('\n'), CRLF);
}

void ConfigurarZ::abrirCampos(bool abiertos)
{
    for (QWidget *c : {static_cast<QWidget *>(txtIP), static_cast<QWidget *>(txtPuerto),
                       static_cast<QWidget *>(txtBase), static_cast<QWidget *>(CbxNumResultados),
                       static_cast<QWidget *>(txtDescripcion)})
        c->setEnabled(abiertos);
}

void ConfigurarZ::estadoConsulta()
{
    abrirCampos(false);
    // With no server listed there is nothing to select, modify or delete.
    const bool hay = ListadoServidoresLst->count() > 0;
    SeleccionarCmd->setEnabled(hay);
    EliminarCmd->setEnabled(hay);
    ModificarCmd->setEnabled(hay);
    NuevoCmd->setEnabled(true);
    GrabarCMD->setEnabled(false);
    RegresarCMD->setEnabled(true);
    CancelarCmd->setEnabled(false);
    ListadoServidoresLst->setEnabled(true);
}

// Reverses estadoConsulta except for the server combo, which keeps its state: NuevoCmd_Click locks
// it itself and estadoConsulta unlocks it.
void ConfigurarZ::estadoEdicion()
{
    abrirCampos(true);
    SeleccionarCmd->setEnabled(false);
    EliminarCmd->setEnabled(false);
    NuevoCmd->setEnabled(false);
    ModificarCmd->setEnabled(false);
    GrabarCMD->setEnabled(true);
    RegresarCMD->setEnabled(false);
    CancelarCmd->setEnabled(true);
}

void ConfigurarZ::vaciarCampos()
{
    txtIP->clear();
    txtPuerto->clear();
    txtBase->clear();
    ponerDescripcion({});
}

// Loads the first server into the fields even when it is already selected. QComboBox emits
// currentIndexChanged only on a change, so at index 0 the handler is called directly; from index
// 2, setCurrentIndex(0) triggers it.
void ConfigurarZ::seleccionarPrimero()
{
    if (ListadoServidoresLst->count() == 0)
        return;
    if (ListadoServidoresLst->currentIndex() == 0)
        ListadoServidoresLst_Click();
    else
        ListadoServidoresLst->setCurrentIndex(0);
}

// ---- the list ----

void ConfigurarZ::CargarValoresBDFn()
{
    {
        const QSignalBlocker bloqueo(CbxNumResultados);
        CbxNumResultados->clear();
        CbxNumResultados->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                                    QStringLiteral("50"), QStringLiteral("100")});
        CbxNumResultados->setCurrentIndex(1);
    }
    // Held to the end of the method, since clearing, adding and selecting could otherwise run
    // ListadoServidoresLst_Click midway through the refill. That is why the fields are loaded by
    // an explicit call at the end.
    const QSignalBlocker bloqueo(ListadoServidoresLst);
    ListadoServidoresLst->clear();

    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT valor FROM config_quirva.configuracion WHERE descripcion = 'SERVERZ_IP_PORT'"), cuenta,
        error);
    if (!rs.valido()) {
        fallo(QStringLiteral("CargarValoresBDFn"), ErrorProveedor, error);
        return;
    }
    // Only a missing row brings in the default server. Deleting the last server leaves the row in
    // place with NULL, which is not Eof, so the list then stays empty instead of regaining the
    // default.
    if (rs.Eof()) {
        const QString d = EntradaServidorPredeterminadoZ();
        grabarValor(QStringLiteral("INSERT INTO config_quirva.configuracion  (descripcion,valor) VALUES "
                                   "('SERVERZ_IP_PORT',$1)"),
                    {d + SeparadorServidoresZ}, QStringLiteral("CargarValoresBDFn"));
        // Same shape as ListaServidoresDeValorZ gives, with the trailing element that is no entry;
        // the loops and the insertion in GrabarCMD_Click count on it.
        ListaServidoresZ3950 = QStringList{d, QString()};
        sesionInterchange().HayServidorZ3950 = true;
        ListadoServidoresLst->addItem(DescripcionServidorPredeterminadoZ);
        core::config().ServidoresZ3950 = d;
        // Matches the default entry's 5 records per page. The default becomes the current server
        // at once, while servers read from an existing row wait for Seleccionar or Regresar.
        sesionInterchange().NumResultadosZ3950 = 5;
        servidorEnBusqueda(DescripcionServidorPredeterminadoZ, true);
        CbxNumResultados->setCurrentIndex(0);
    } else {
        ListaServidoresZ3950 = ListaServidoresDeValorZ(rs.Texto(0));
        // The bound skips the trailing element: with two servers the list has three elements and
        // the combo gets items 0 and 1.
        for (int i = 0; i + 1 < ListaServidoresZ3950.size(); ++i)
            ListadoServidoresLst->addItem(parte(ListaServidoresZ3950[i], 5));
    }
    rs.Close();
    if (ListadoServidoresLst->count() > 0) {
        ListadoServidoresLst->setCurrentIndex(0);
        CargarValoresDeServidoresFn(0);
    }
}

void ConfigurarZ::CargarValoresDeServidoresFn(int k)
{
    if (k < 0 || k >= ListaServidoresZ3950.size()) {
        fallo(QStringLiteral("CargarValoresDeServidoresFn"), ErrSubindice, QStringLiteral("Subíndice fuera del intervalo"));
        return;
    }
    const QString entrada = ListaServidoresZ3950[k];
    txtIP->setText(parte(entrada, 1));
    txtPuerto->setText(parte(entrada, 2));
    txtBase->setText(parte(entrada, 3));
    ponerDescripcion(parte(entrada, 5));
    // The stored number is matched by value to a combo line: "20" gives index 2. A blank part, or
    // a number not offered such as 30, for which RevisarCombo gives -1, falls to index 0, which is
    // "5".
    const QString registros = core::vb::Trim(parte(entrada, 4));
    int indice = 0;
    if (!registros.isEmpty()) {
        FalloZ3950 f;
        const qint32 numero = RegistrosPorPaginaZ(registros, f);
        if (f) {
            fallo(QStringLiteral("CargarValoresDeServidoresFn"), f.numero, f.descripcion);
            return;
        }
        indice = qMax(0, RevisarCombo(numero));
    }
    CbxNumResultados->setCurrentIndex(indice);
}

int ConfigurarZ::RevisarCombo(qint32 numero) const
{
    for (int i = 0; i < CbxNumResultados->count(); ++i)
        if (CbxNumResultados->itemText(i).toInt() == numero)
            return i;
    return -1;
}

void ConfigurarZ::ListadoServidoresLst_Click()
{
    if (ListadoServidoresLst->currentIndex() >= 0)
        CargarValoresDeServidoresFn(ListadoServidoresLst->currentIndex());
}

// ---- the buttons ----

void ConfigurarZ::SeleccionarCmd_Click()
{
    if (ListadoServidoresLst->currentIndex() < 0)
        return;
    CargarValoresDeServidoresFn(ListadoServidoresLst->currentIndex());
    hacerActual();
    dialogos().Mensaje(QStringLiteral("El servidor \"") + ListadoServidoresLst->currentText()
                           + QStringLiteral("\" ha sido seleccionado"),
                       Botones::Aceptar, Icono::Informacion, QString());
    servidorEnBusqueda(QString(), true);
}

void ConfigurarZ::NuevoCmd_Click()
{
    EnEdicion = true;
    // Must come before vaciarCampos, because it loads the first server into the fields.
    seleccionarPrimero();
    ListadoServidoresLst->setEnabled(false);
    vaciarCampos();
    estadoEdicion();
    NuevoServidor = true;
    txtBase->setText(QStringLiteral("default"));
}

void ConfigurarZ::ModificarCmd_Click()
{
    if (ListadoServidoresLst->count() == 0)
        return;
    // NuevoServidor is false at this point, so the save replaces the entry at the combo's index.
    EnEdicion = true;
    estadoEdicion();
}

void ConfigurarZ::GrabarCMD_Click()
{
    // Taken now because the reload further down overwrites the fields, and the closing message
    // still needs the new name.
    const QString nuevaDescripcion = descripcion();
    QString lineas;
    if (!RevisarCamposServidorZ(txtIP->text(), txtPuerto->text(), txtBase->text(), nuevaDescripcion, lineas)) {
        // A refusal leaves EnEdicion and the open fields as they are, so the user can correct the
        // values or cancel.
        dialogos().Mensaje(TextoCamposNoValidosZ(lineas), Botones::Aceptar, Icono::Critico,
                           QStringLiteral("Se encontró información no válida"));
        return;
    }
    EnEdicion = false;
    estadoConsulta();
    const QString entrada = CrearCadenaFn(txtIP->text(), txtPuerto->text(), txtBase->text(),
                                          CbxNumResultados->currentText(), nuevaDescripcion);
    QString valor;
    if (NuevoServidor) {
        // Worked out before the new entry joins the list; afterwards the entry would appear twice
        // in the stored value.
        valor = ValorNuevoServidorZ(entrada, ListaServidoresZ3950);
        // The trailing element must exist before the insertion, which goes just ahead of it: an
        // empty list becomes {""} and then {entrada, ""}.
        if (ListaServidoresZ3950.isEmpty())
            ListaServidoresZ3950 << QString();
        ListaServidoresZ3950.insert(ListaServidoresZ3950.size() - 1, entrada);
        sesionInterchange().HayServidorZ3950 = true;
    } else {
        // The modified entry moves to the front, so after the reload it is the first item and the
        // one shown.
        valor = ValorModificadoServidorZ(entrada, ListaServidoresZ3950, ListadoServidoresLst->currentIndex());
    }
    grabarValor(QStringLiteral("UPDATE config_quirva.configuracion SET valor = $1 where descripcion = "
                               "'SERVERZ_IP_PORT'"),
                {valor}, QStringLiteral("Command1_Click"));

    // The list is read back whatever the statement did: it shows what is stored.
    const QString anterior = ListadoServidoresLst->currentText();
    CargarValoresBDFn();
    estadoConsulta();
    if (NuevoServidor) {
        NuevoServidor = false;
        return;
    }
    dialogos().Mensaje(QStringLiteral("El nombre de servidor \"") + anterior
                           + QStringLiteral("\" ha sido modificado correctamente a \"") + nuevaDescripcion
                           + QLatin1Char('"'),
                       Botones::Aceptar, Icono::Informacion, QString());
}

void ConfigurarZ::CancelarCmd_Click()
{
    // Both flags go back, so the dialog can close again and a later save replaces an entry instead
    // of adding one.
    EnEdicion = false;
    NuevoServidor = false;
    // The first server is both shown and selected, so a later Grabar replaces the one shown.
    seleccionarPrimero();
    estadoConsulta();
}

void ConfigurarZ::EliminarCmd_Click()
{
    const int seleccionado = ListadoServidoresLst->currentIndex();
    // Deletion is for the server in use, recognised by its description; with an item of another
    // description selected, the click does nothing.
    if (seleccionado < 0 || ListadoServidoresLst->currentText() != parte(core::config().ServidoresZ3950, 5))
        return;
    if (dialogos().Mensaje(QStringLiteral("Desea realmente eliminar el servidor que se tiene seleccionado para "
                                          "consultas?"),
                           Botones::SiNo, Icono::Ninguno, QString())
        == Respuesta::No)
        return;
    // The index refers to the old list, so the value is computed before that list is replaced.
    const QString valor = ValorEliminadoServidorZ(ListaServidoresZ3950, seleccionado);
    QStringList quedan;
    for (int i = 0; i + 1 < ListaServidoresZ3950.size(); ++i)
        if (i != seleccionado)
            quedan << ListaServidoresZ3950[i];
    quedan << QString();
    ListaServidoresZ3950 = quedan;
    if (!valor.isEmpty())
        grabarValor(QStringLiteral("UPDATE config_quirva.configuracion SET Valor = $1 WHERE descripcion = "
                                   "'SERVERZ_IP_PORT'"),
                    {valor}, QStringLiteral("EliminarCmd_Click"));
    else
        grabarValor(QStringLiteral("UPDATE config_quirva.configuracion SET Valor = NULL WHERE descripcion = "
                                   "'SERVERZ_IP_PORT'"),
                    {}, QStringLiteral("EliminarCmd_Click"));

    // The deleted server was the current one, so the session is left without a server and the
    // search button is turned off.
    core::config().ServidoresZ3950.clear();
    sesionInterchange().NumResultadosZ3950 = 0;
    if (m_busqueda && m_busqueda->CmdBuscar)
        m_busqueda->CmdBuscar->setEnabled(false);
    servidorEnBusqueda(SinServidor, false);

    vaciarCampos();
    NuevoServidor = false;
    {
        const QSignalBlocker bloqueo(ListadoServidoresLst);
        ListadoServidoresLst->clear();
    }
    estadoConsulta();
}

void ConfigurarZ::RegresarCMD_Click()
{
    // With a single server there is nothing to choose, so leaving makes it the current one without
    // Seleccionar being pressed. The fields are refreshed first because hacerActual reads them.
    if (ListadoServidoresLst->count() == 1) {
        seleccionarPrimero();
        hacerActual();
    }
    reject();
}

// Qt also calls this virtual method for Escape and for the window's close button, so the check
// covers those as well as Regresar.
void ConfigurarZ::reject()
{
    // Form_Unload
    if (EnEdicion) {
        dialogos().Mensaje(QStringLiteral("Por el momento no es posible salir, guarde cambios o cancele"),
                           Botones::Aceptar, Icono::Ninguno, QString());
        return;
    }
    QDialog::reject();
}

}  // namespace q9::interchange::ui
