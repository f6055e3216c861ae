// The searches of the search window: words, direct fields, combined, the older search,
// record and accession numbers, the sequential browse, and their messages.
#include "search/ui/g1bu_0_comun.h"

#include "core/basedatos.h"
#include "core/sqlstate.h"
#include "records/enlaces_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

namespace q9::search::ui {

namespace {

// Ends the general error message of falloBusqueda, after the reported error and a blank line.
const QString Reintente = QStringLiteral("Por favor revise sus parametros de busqueda y reintente de nuevo");

}  // namespace

// Reads the settings panel as it stands at the moment of the search. Position 0 or no selection in
// cboTipoMAT gives tipoMaterial 0; from position 1 on, the item's data is the type.
// conjuntosPalabras keeps its default here, so a word search has to go through filtrosPalabras
// instead.
FiltrosBusqueda G1BU_0::filtros() const
{
    FiltrosBusqueda f;
    f.tipoMaterial = cboTipoMAT->currentIndex() >= 1 ? cboTipoMAT->currentData().toInt() : 0;
    f.indiceBiblioteca = cboBiblioteca->currentIndex();
    f.textoBiblioteca = cboBiblioteca->currentText();
    f.basadaEnEjemplares = ChkFichasSinEjem->isChecked();
    f.palabraExacta = chkPalabraExacta->isChecked();
    return f;
}

// The filters of a word search, which also reads where the words are kept. Once there,
// the records' word sets stay: only their absence is asked again.
FiltrosBusqueda G1BU_0::filtrosPalabras()
{
    // Both relations have to be there, and the second is asked for only when the first was found.
    // A true answer is kept in the member, which spares later searches these catalogue queries.
    if (!m_conjuntosPalabras)
        m_conjuntosPalabras = core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("fichaspalabras"), {})
                              && core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("fichaspalabrastipo"), {});
    FiltrosBusqueda f = filtros();
    f.conjuntosPalabras = m_conjuntosPalabras;
    return f;
}

// The number searches can be started from the word box or from the direct-field box: option 0
// reads Buscar, any other option reads Buscar2.
QLineEdit *G1BU_0::cajaVisible() const { return optTipoBusqueda[0]->isChecked() ? Buscar : Buscar2; }

// The search:: prefix is needed: without it the name would resolve to this member, which takes no
// arguments.
QString G1BU_0::ChecaFiltrosActivos() const { return search::ChecaFiltrosActivos(filtros()); }

// Unlike filtros(), this also counts the field chosen in cboCamposBusqueda, since a search
// narrowed to one field is narrowed as well. The label is hidden first, so an empty list leaves it
// hidden.
void G1BU_0::ChecaFiltros()
{
    lblFiltrosActivos->hide();
    const QString lista = ListaFiltrosActivos(cboTipoMAT->currentIndex(), cboBiblioteca->currentIndex(),
                                              cboCamposBusqueda->currentIndex());
    if (!lista.isEmpty()) {
        lblFiltrosActivos->setText(QStringLiteral(" Filtros activos: ") + lista);
        lblFiltrosActivos->show();
    }
}

// chkSecuencial picks the engine: the older search with its own field table, or the word index.
// The mode is set before the search because a number field, 1 or 9, hands over to a handler that
// replaces it with its own.
void G1BU_0::cmdBuscar_Click()
{
    dialogos().RelojOcupado(true);
    TipoBusquedaEtiqueta({});
    if (chkSecuencial->isChecked()) {
        ModoBusqueda = modo::Antigua;
        BuscarCad(cboCamposBusqueda->currentIndex());
    } else {
        ModoBusqueda = modo::Palabras;
        // The 0 leaves the choice of field to cboCamposBusqueda.
        BuscarCadNew(Buscar->text(), 0);
    }
    dialogos().RelojOcupado(false);
}

// Commands are recognised before any field is looked at, whichever button started the search.
// repetirBusqueda relies on this: it passes the list's command in quotes to bring that list back.
// With campoDirecto 0 the field comes from the settings combo.
void G1BU_0::BuscarCadNew(const QString &expresion, int campoDirecto)
{
    txtPendiente->hide();
    const QString texto = NormalizaExpresion(expresion);
    switch (ReconoceComando(texto)) {
    case Comando::Ninguno: break;
    // An unrecognised command ends here without a query or a message.
    case Comando::Desconocido: return;
    case Comando::Pendientes: MostrarFichasPendientes(); return;
    case Comando::Nuevas: MostrarFichasRecienCreadas(0, 0, 0); return;
    case Comando::SinEjemplares: MostrarFichasHuecas(); return;
    case Comando::Marcadas: MostrarFichasMarcadas(1); return;
    case Comando::Vantrel: MostrarFichasVantrel(); return;
    }
    // The title button passes 2, so field 2 is searched whatever the combo says; cmdBuscar_Click
    // passes 0, so with the combo at position 4 field 4 is searched.
    const int campo = campoDirecto != 0 ? campoDirecto : cboCamposBusqueda->currentIndex();
    // Fields 1 and 9 are numbers, not words. Their handlers read the visible box themselves, so
    // expresion is not used from here on, and they report their own errors.
    if (campo == 1) {
        cmdBuscarFicha_Click();
        return;
    }
    if (campo == 9) {
        cmdBuscarNumAdqui_Click();
        return;
    }
    const FiltrosBusqueda f = filtrosPalabras();
    QString msg;
    // The ISBN statement is built from the text alone, so the filters in f do not reach it. The
    // result is 0 for no hits and -1 for an error; only 0 leads to the second statement below, so
    // a failed query is reported and not retried elsewhere.
    long n = EjecutarBusqueda(campo == 8 ? SQLBusquedaISBN(texto) : SQLBusquedaPalabras(texto, campo, f), msg);
    // Two fields look elsewhere when the index finds nothing.
    if (n == 0 && (campo == 4 || campo == 8))
        n = EjecutarBusqueda(campo == 4 ? SQLRespaldoClasificacion(texto, f) : SQLRespaldoISBN(texto), msg);
    // The failure may come from either statement; msg and m_sqlstate belong to the last one run.
    if (n < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), true, true);
}

// Runs a search statement, keeps its result set in the window and shows the first record. Returns
// the number of hits, 0 when there are none or the statement is empty, and -1 on an error, with
// the reason in MsgError.
long G1BU_0::EjecutarBusqueda(const QString &cadSQL, QString &MsgError)
{
    // The request holds for one search only and is taken even if the statement turns out empty.
    // After BuscarCamposDirectosText asked for it, m_etiquetaPropia becomes true; the next search
    // finds the request false again and gives the caption up.
    m_etiquetaPropia = std::exchange(m_etiquetaPedida, false);
    // Nothing is sent to the server: this branch returns before the result set, m_ultimaSQL and
    // m_sqlstate are replaced. Callers see 0, so no error message follows.
    if (cadSQL.trimmed().isEmpty()) {
        HayFicha(false);
        dialogos().Beep();
        return 0;
    }
    TotalRegistros = 0;
    // While this holds a command, repetirBusqueda shows that list again instead of repeating the
    // search, so a new search has to clear it.
    m_listaEnVista.clear();
    long cuenta = 0;
    QString error;
    rsResultados = core::ExecuteSQLrs(cadSQL, cuenta, error);
    m_ultimaSQL = cadSQL;
    // Stored right after the statement, because falloBusqueda decides by it only after the display
    // and the label have been updated.
    m_sqlstate = core::UltimoSQLSTATE();
    TotalRegistros = cuenta;
    if (!error.isEmpty()) {
        MsgError = QStringLiteral("Ocurrio un error en la recuperación de datos, ") + CRLF + error;
        HayFicha(false);
        dialogos().Beep();
        // Callers test for a negative value to report an error, while 0 only means that nothing
        // was found.
        TotalRegistros = -1;
    } else if (TotalRegistros <= 0) {
        HayFicha(false);
        dialogos().Beep();
    } else {
        // Positions count from 1, so this matches the first row that MoveFirst selects.
        RegistroActual = 1;
        rsResultados.MoveFirst();
        // Kept in the member because later redisplays, such as the one after adding a copy, use
        // the same format.
        FormatoCompleto = !chkSinAdquis->isChecked();
        DisplayReg(FormatoCompleto, 0);
    }
    refrescarEtiqueta();
    dialogos().RelojOcupado(false);
    return TotalRegistros;
}

namespace {

// The word index is not there (its word sets may be missing: the searches read the rows).
bool faltaIndice() { return !core::ExisteColumna(QStringLiteral("indizados"), QStringLiteral("palabras"), QString()); }

}  // namespace

// Explains a failed search to the user. Returns true when the cause was recognised and handled
// with its own message, false after the general one. conIndice is passed as true only by searches
// that read the word index; elsewhere an offer to build it would not help.
bool G1BU_0::falloBusqueda(const QString &msg, const QString &titulo, bool conIndice, bool numeroGrande)
{
    // SQLSTATE 22003 is the standard code for a numeric value out of range, for example 3000000000
    // converted to a 32-bit integer.
    if (numeroGrande && m_sqlstate == QLatin1String("22003")) {
        dialogos().Mensaje(
            QStringLiteral("El valor numérico que ha introducido como criterio de búsqueda es demasiado grande.") + CRLF
                + CRLF + QStringLiteral("Por favor intente con un nuevo valor"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Número demasiado grande"));
        return true;
    }
    // Which relation is missing is asked of the catalogue: the server words it in its own language.
    if (conIndice && (m_sqlstate == core::sqlstate::TablaInexistente || m_sqlstate == QLatin1String("3F000"))
        && faltaIndice()) {
        // Reached only when the server reported a missing table or schema (3F000 is an invalid
        // schema name) and the catalogue confirms that the word table is absent. Any other missing
        // relation gets the general message.
        const Respuesta r = dialogos().Mensaje(
            QStringLiteral("Se ha detectado que la base de datos del acervo no ha sido optimizada") + CRLF
                + QStringLiteral("para la recuperacion de resultados.") + CRLF
                + QStringLiteral("Esto se resuelve lanzando un proceso de Indexado que solo se ejecutara una sola vez.")
                + CRLF + CRLF + QStringLiteral("Desea iniciar el proceso de indexado del acervo?"),
            Botones::SiNo, Icono::Exclamacion, QStringLiteral("Reindexar la base de datos?"));
        // The search is not run again after indexing; the user has to start it anew.
        if (r == Respuesta::Si) {
            QString error;
            if (!records::enlacesRecords().actualizaIndexado(0, 0, error))
                dialogos().Mensaje(QStringLiteral("Error al indexar") + CRLF + error, Botones::Aceptar,
                                   Icono::Exclamacion, QStringLiteral("[Actualizacion indexado]"));
        } else {
            dialogos().Beep();
        }
        // True whatever the answer, and also when indexing failed: the user has already been told.
        return true;
    }
    dialogos().Mensaje(msg + CRLF + CRLF + Reintente, Botones::Aceptar, Icono::Exclamacion, titulo);
    return false;
}

// Shared course of the direct-field buttons. The button stays disabled while its search runs, and
// the mode is recorded first so that repetirBusqueda can tell which handler to call.
void G1BU_0::botonCampo(MyButton *b, int campo, const QString &modoBusqueda, const QString &caption)
{
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(b));
    b->setEnabled(false);
    ModoBusqueda = modoBusqueda;
    if (campo == 2)
        TipoBusquedaEtiqueta({});
    BuscarCadNew(Buscar2->text(), campo);
    // Set after the search, so that it replaces whatever the search and its display left in the
    // label.
    TipoBusquedaEtiqueta(caption);
    b->setEnabled(true);
}

// The field numbers passed by these handlers are the same as the positions in cboCamposBusqueda,
// since BuscarCadNew accepts either source.
void G1BU_0::cmdBuscarTitulo_Click()
{
    botonCampo(cmdBuscarTitulo, 2, modo::Titulo, QStringLiteral("Búsqueda por Título"));
}
void G1BU_0::cmdBuscarAutor_Click()
{
    botonCampo(cmdBuscarAutor, 3, modo::Autor, QStringLiteral("Búsqueda por Autor"));
}
// Field 4 has a second statement in BuscarCadNew for when the word index finds nothing.
void G1BU_0::cmdBuscarClasificacion_Click()
{
    botonCampo(cmdBuscarClasificacion, 4, modo::Clasificacion, QStringLiteral("Búsqueda por Clasificación"));
}
void G1BU_0::cmdBuscarEditorial_Click()
{
    botonCampo(cmdBuscarEditorial, 5, modo::Editorial, QStringLiteral("Búsqueda por Editoriales"));
}
void G1BU_0::cmdBuscarISBN_Click()
{
    botonCampo(cmdBuscarISBN, 8, modo::Isbn, QStringLiteral("Búsqueda por ISBN/ISSN"));
}
void G1BU_0::cmdBuscarSeries_Click()
{
    botonCampo(cmdBuscarSeries, 10, modo::Series, QStringLiteral("Búsqueda por Series"));
}

void G1BU_0::cmdBusquedaAvanzada_Click()
{
    cmdBusquedaAvanzada->setEnabled(false);
    // Both fields are checked before the mode, the caption or the results change, so a refusal
    // leaves the previous search as it was. This early return has to enable the button again
    // itself.
    for (QComboBox *c : {cboCampo1, cboCampo2})
        if (CampoMixtoRechazado(c->currentIndex())) {
            dialogos().Mensaje(QStringLiteral("Esta búsqueda no está implementada para el campo '") + c->currentText()
                                   + QStringLiteral("'"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Búsqueda combinada"));
            cmdBusquedaAvanzada->setEnabled(true);
            return;
        }
    ModoBusqueda = modo::Mixta;
    TipoBusquedaEtiqueta({});
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBusquedaAvanzada));
    dialogos().RelojOcupado(true);
    QString msg;
    if (EjecutarBusqueda(SQLBusquedaMixta(txtValor1->text(), cboCampo1->currentIndex(), txtValor2->text(),
                                          cboCampo2->currentIndex(), cboBooleano->currentIndex(), filtrosPalabras()),
                         msg)
        < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), true, true);
    dialogos().RelojOcupado(false);
    TipoBusquedaEtiqueta(QStringLiteral("Búsqueda combinada"));
    cmdBusquedaAvanzada->setEnabled(true);
}

// The older search, used when chkSecuencial is checked. It reads Buscar directly, and Index is the
// position in cboCamposBusqueda.
void G1BU_0::BuscarCad(int Index)
{
    txtPendiente->hide();
    const QString texto = Buscar->text().trimmed();
    // Splitting at single spaces also counts the empty pieces between doubled ones: "a  b" makes
    // three. Six words with single spaces pass, seven do not. The check comes before the commands
    // are recognised.
    if (texto.split(QLatin1Char(' ')).size() >= 7) {
        dialogos().Mensaje(QStringLiteral("Se recomienda emplear menos terminos de busqueda") + CRLF
                               + QStringLiteral("para agilizar la operacion"),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Muchos terminos en la busqueda"));
        Buscar->setFocus();
        return;
    }
    // This search answers to fewer commands than BuscarCadNew: the default branch drops the others
    // without a query.
    switch (ReconoceComando(texto.toLower(), true)) {
    case Comando::Ninguno: break;
    case Comando::Pendientes: MostrarFichasPendientes(); return;
    case Comando::Nuevas: MostrarFichasRecienCreadas(0, 0, 0); return;
    case Comando::SinEjemplares: MostrarFichasHuecas(); return;
    default: return;
    }
    QString columna, tipo;
    if (Index == 0) {
        const QString sql = SQLBusquedaAntigua(texto, filtros().tipoMaterial);
        // Leaving here, instead of passing the empty statement on, avoids the beep and the
        // no-record display of EjecutarBusqueda.
        if (sql.isEmpty())
            return;
        QString msg;
        if (EjecutarBusqueda(sql, msg) < 0)
            falloBusqueda(msg, QStringLiteral("Error en Busqueda por palabras en cualquier campo"), false, true);
    } else if (Index == 1) {
        cmdBuscarFicha_Click();
    } else if (Index == 9) {
        cmdBuscarNumAdqui_Click();
    } else if (CampoDirectoAntiguo(Index, columna, tipo)) {
        // If Buscar is completely empty, the called method takes the text of Buscar2 instead.
        BuscarCamposDirectosText(columna, tipo, Buscar->text());
    } else if (Index == 7) {
        dialogos().Mensaje(QStringLiteral("funcion de busqueda no disponible"), Botones::Aceptar, Icono::Informacion,
                           QStringLiteral("Opcion no diponible"));
    }
}

// Searches the words of the text in one column, with the type of search as the caption. An empty
// cadenaBusqueda means the text is taken from Buscar2; one made only of blanks does not, and ends
// in the message that there is nothing to search.
void G1BU_0::BuscarCamposDirectosText(const QString &queCampo, const QString &TipoBusqueda,
                                      const QString &cadenaBusqueda)
{
    TipoBusquedaEtiqueta({});
    txtPendiente->hide();
    const QString texto = cadenaBusqueda.isEmpty() ? Buscar2->text().trimmed() : cadenaBusqueda.trimmed();
    if (texto.isEmpty()) {
        dialogos().Mensaje(QStringLiteral("Debe escribir algún elemento de búsqueda."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Nada que buscar"));
        cajaVisible()->setFocus();
        HayFicha(false);
        return;
    }
    // Words are counted here as the index splits them, and at most five are accepted. Six plain
    // words from BuscarCad pass its own limit but are stopped here.
    const QStringList palabras = PalabrasIndice(texto);
    if (palabras.size() >= 6) {
        dialogos().Mensaje(QStringLiteral("Se recomienda usar menos términos de búsqueda, empleando palabras clave"),
                           Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Muchos términos en la búsqueda"));
        (cadenaBusqueda.isEmpty() ? Buscar2 : Buscar)->setFocus();
        return;
    }
    // The type may come with apostrophes around it, which are removed from a copy for display. The
    // caption has to be set before the search, because the error title below is read from the
    // label.
    TipoBusquedaEtiqueta(QString(TipoBusqueda).remove(QLatin1Char('\'')));
    // Its caption stays while its hits are browsed.
    m_etiquetaPedida = true;
    QString msg;
    if (EjecutarBusqueda(SQLCamposDirectosText(queCampo, palabras, filtros().tipoMaterial), msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en ") + lbltipoBusqueda->text(), false, true);
}

// Also reached from the word searches when field 1 is chosen, which is why it reads the visible
// box and not a fixed one.
void G1BU_0::cmdBuscarFicha_Click()
{
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBuscarFicha));
    cmdBuscarFicha->setEnabled(false);
    TipoBusquedaEtiqueta({});
    // Empty until the number is accepted: after a rejected one, repetirBusqueda finds no mode to
    // repeat, not even the one the calling search had set.
    ModoBusqueda.clear();
    txtPendiente->hide();
    RechazoNumero rechazo;
    // The statement is used only if rechazo comes back as Ninguno.
    const QString sql = SQLBusquedaNumFicha(cajaVisible()->text(), chkSecuencial->isChecked(), filtros(), rechazo);
    if (rechazo != RechazoNumero::Ninguno) {
        // Text that is not a number gets its own message; any other rejection is explained as a
        // number that must be a positive integer.
        if (rechazo == RechazoNumero::NoNumerico)
            dialogos().Mensaje(QStringLiteral("Para este tipo de búsqueda debe escribir") + CRLF
                                   + QStringLiteral("un valor numérico apropiado"),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Número de ficha incorrecto"));
        else
            dialogos().Mensaje(QStringLiteral("Para este tipo de busqueda por numero de ficha debe escribir un valor "
                                              "numerico entero positivo."),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Termino incorrecto"));
        cajaVisible()->setFocus();
        HayFicha(false);
        cmdBuscarFicha->setEnabled(true);
        return;
    }
    ModoBusqueda = modo::Ficha;
    TipoBusquedaEtiqueta(QStringLiteral("Buscando por Núm. ficha"));
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por Num.Ficha"), false, true);
    cmdBuscarFicha->setEnabled(true);
}

// Follows the same course as cmdBuscarFicha_Click, and is reached from the word searches through
// field 9. The mode is likewise empty until the text is accepted.
void G1BU_0::cmdBuscarNumAdqui_Click()
{
    ModoBusqueda.clear();
    TipoBusquedaEtiqueta({});
    setProperty("BotonPredeterminado", QVariant::fromValue<QObject *>(cmdBuscarNumAdqui));
    cmdBuscarNumAdqui->setEnabled(false);
    txtPendiente->hide();
    RechazoNumero rechazo;
    const QString sql = SQLBusquedaNumAdqui(cajaVisible()->text(), optTipoBusqueda[2]->isChecked(), filtros(), rechazo);
    // Any reason for rejection gets the same message here.
    if (rechazo != RechazoNumero::Ninguno) {
        dialogos().Mensaje(QStringLiteral("Debe escribir algún elemento de búsqueda."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Nada que buscar"));
        cajaVisible()->setFocus();
        HayFicha(false);
        cmdBuscarNumAdqui->setEnabled(true);
        return;
    }
    TipoBusquedaEtiqueta(QStringLiteral("Buscando por NumAdqui"));
    ModoBusqueda = modo::NumAdqui;
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Busqueda por Num.Adqui"), false, true);
    cmdBuscarNumAdqui->setEnabled(true);
}

// Browses records in a chosen order with the material and library combos of its own panel, so
// filtros() is not used. Only ChkFichasSinEjem is shared with the settings panel, and
// palabraExacta keeps its default.
void G1BU_0::cmdExploraSec_Click()
{
    ModoBusqueda.clear();
    cmdExploraSec->setEnabled(false);
    FiltrosBusqueda f;
    f.tipoMaterial = cboTipoMatExpSec->currentIndex() >= 1 ? cboTipoMatExpSec->currentData().toInt() : 0;
    f.indiceBiblioteca = cboBiblioExpSec->currentIndex();
    f.textoBiblioteca = cboBiblioExpSec->currentText();
    f.basadaEnEjemplares = ChkFichasSinEjem->isChecked();
    // With no limit selected, 100 is passed as the limit.
    const int limite = cboMaxNumReg->currentIndex() >= 0 ? cboMaxNumReg->currentData().toInt() : 100;
    const QString sql = SQLExploraSecuencial(limite, cboOrdenar->currentIndex(), txtNumReg->text(), f);
    ModoBusqueda = modo::Secuencial;
    QString msg;
    if (EjecutarBusqueda(sql, msg) < 0)
        falloBusqueda(msg, QStringLiteral("Error en Exploracion Secuencial"), false, true);
    cmdExploraSec->setEnabled(true);
}

}  // namespace q9::search::ui
