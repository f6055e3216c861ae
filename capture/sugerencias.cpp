/*
 * Keeps the state of a type-ahead entry box and moves it by key codes and text changes, without
 * drawing anything. A typed key goes out as a search signal; a host can answer it with
 * BuscaSugerencia and hand the recordset to MuestraSugerencias, which fills and opens the list.
 * Accepting an item sets the entry text and then the catalogue text and number that belong to it.
 * Any later change of the entry drops that pair, so the two stay consistent, and Cambio tells the
 * drawing control to refresh.
 */
#include "capture/sugerencias.h"

#include "core/dialogos.h"
#include "core/identificadores.h"
#include "core/sesion.h"
#include "core/vb.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace q9::capture {

namespace {
using q9::core::vb::CRLF;
}

// With W 4000 and the button shown at 375, the entry is 3525 wide, the button starts at 3545, the
// panel is 3125 wide and the list 3124. Without the button the entry takes 3900.
DisposicionSugerencias DisponerSugerencias(int W, bool ShowBrowseButton, int anchoBoton)
{
    DisposicionSugerencias d;
    d.anchoEntrada = ShowBrowseButton ? W - (anchoBoton + 100) : W - 100;
    d.izquierdaBoton = d.anchoEntrada + 20;
    d.botonVisible = ShowBrowseButton;
    d.anchoPanel = d.anchoEntrada - 400;
    d.izquierdaPanel = 30 + 200;
    d.anchoLista = d.anchoPanel - 1;
    return d;
}

QString FormatoSugerencia(const QString &texto, int FormatoTexto)
{
    switch (FormatoTexto) {
    case 1: return texto.toUpper();
    case 2: return texto.toLower();
    case 3: return core::vb::ProperCase(texto);
    default: return texto;
    }
}

bool NombreTablaValido(const QString &QueTabla)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+\\.[A-Za-z0-9_]+$"));
    return re.match(QueTabla).hasMatch();
}

QString DiagnosticoActivarConexion(const QString &traza, const core::Conexion *cn, int numero, const QString &texto)
{
    // The password is masked before the text is cut to 40 characters, so the cut cannot split it
    // ahead of the masking. A null connection gives an empty text and state 0.
    const QString global = core::OcultarClave(core::sesion().CadenaConexion);
    return QStringLiteral("No se pudo activar la conexion, ") + CRLF + QStringLiteral("[trace]: ") + traza + CRLF
           + QStringLiteral("[cn_global]: ") + global.left(40) + QStringLiteral("...") + CRLF + QStringLiteral("[cn]: ")
           + (cn ? core::OcultarClave(cn->ConnectionString()) : QString()) + CRLF + QStringLiteral("[cn.state]:")
           + QString::number(cn && cn->Abierta() ? 1 : 0) + CRLF + QStringLiteral("[err]: ocurrio el error ")
           + QString::number(numero) + CRLF + texto;
}

// Starts on the session's connection; the pointer is borrowed and never deleted here.
Sugerencias::Sugerencias(QObject *parent) : QObject(parent), m_conexion(&core::ConexionBD()) {}

void Sugerencias::Plegar()
{
    m_listaVisible = false;
    m_alto = AltoSugerenciasCerrado;
    emit Cambio();
}

void Sugerencias::setEntrada(const QString &t)
{
    // Setting the same text again is silent, so a control that echoes the text back does not start
    // a loop.
    if (t == m_entrada)
        return;
    m_entrada = t;
    m_text = t;
    // The catalogue pair describes one exact text; once the entry differs, the pair no longer
    // applies.
    if (m_textoCatalogo != t) {
        m_textoCatalogo.clear();
        m_idCatalogo.clear();
    }
    emit Cambio();
    if (t.isEmpty())
        emit NotificaCoincidencias(false);
    emit Change();
}

// Clears the old list before anything else. A missing or invalid recordset folds the box without a
// notification, while an empty one folds it and reports no matches. Column 0 is the text and
// column 1 the number.
void Sugerencias::MuestraSugerencias(core::Recordset *rs, bool MostrarLista)
{
    m_items.clear();
    m_sel = -1;
    if (!rs || !rs->valido()) {
        m_existen = false;
        Plegar();
        return;
    }
    if (rs->RecordCount() == 0) {
        m_existen = false;
        Plegar();
    } else {
        // Filled aside and assigned only when every row is good, so a bad row cannot leave a
        // partial list.
        QVector<Item> items;
        bool fallo = rs->FieldCount() < 2;
        for (rs->MoveFirst(); !fallo && !rs->Eof(); rs->MoveNext()) {
            bool ok = false;
            // A null number leaves ok false, so it fails the list just like text that is no number
            // or a value beyond 32 bits.
            const qlonglong id = rs->EsNulo(1) ? 0 : rs->Campo(1).toString().trimmed().toLongLong(&ok);
            if (!ok || id < INT32_MIN || id > INT32_MAX) {
                fallo = true;
                break;
            }
            items.append({rs->Texto(0), qint32(id)});
        }
        if (fallo) {
            emit Cambio();
            return;  // the list stays empty; nothing else changes
        }
        m_items = items;
        m_listaVisible = MostrarLista;
        m_alto = AltoSugerenciasAbierto;
        m_existen = true;
        emit Cambio();
    }
    rs->Close();
    emit NotificaCoincidencias(m_existen);
}

void Sugerencias::AceptarSugerencia(bool AceptaPrimero)
{
    if (!m_items.isEmpty() && (m_sel >= 0 || AceptaPrimero)) {
        // With nothing selected the index is -1, and this makes it a valid one before the item is
        // read.
        if (AceptaPrimero && m_sel < 1)
            m_sel = 0;
        const Item &it = m_items[m_sel];
        const QString convertido = FormatoSugerencia(it.texto, FormatoTexto);
        setEntrada(core::vb::Trim(convertido));
        // Must follow setEntrada, which clears the catalogue pair when the new entry differs from
        // it.
        m_textoCatalogo = convertido;
        m_idCatalogo = QString::number(it.id);
        emit DatosCambiados(&m_textoCatalogo, it.id);
        Plegar();
        return;
    }
    // Nothing was accepted: the host still hears of it, with an empty text and number 0. The
    // pointer is to a local, so it is good only during the signal.
    QString vacio;
    emit DatosCambiados(&vacio, 0);
}

core::Recordset Sugerencias::BuscaSugerencia(const QString &Entrada, const QString &QueTabla, const QString &cadSQL,
                                             ErrorHoja *error)
{
    auto falla = [&](int numero, const QString &desc) {
        if (error) {
            error->numero = numero;
            error->descripcion = QStringLiteral("No se pudo enlazar las referencias: ") + CRLF
                                 + QStringLiteral("connect: ") + core::OcultarClave(core::sesion().CadenaConexion)
                                 + CRLF + QStringLiteral("desc:") + desc;
            error->fuente = QStringLiteral("BuscaSugerencias");
        }
        return core::Recordset();
    };
    // One reconnection of the session when the connection is not open.
    core::Conexion &cn = m_conexion ? *m_conexion : core::ConexionBD();
    if (cn.ConnectionString().isEmpty() || !cn.Abierta()) {
        // Reopened quietly: the box reports a failure to its host and shows nothing.
        QString e;
        // Falls back to the session's connection, dropping one handed over earlier, and reopens
        // it.
        m_conexion = &core::ConexionBD();
        core::ConexionBD().Abrir(core::sesion().CadenaConexion, e, core::sesion().SegundosConexion);
    }
    if (!core::ConexionBD().Abierta())
        return falla(90001, QStringLiteral("No se pudo enlazar las referencias. conexion invalida a la BD"));

    long cuenta = 0;
    QString e;
    // A statement given by the host runs as it is; table and entry are ignored.
    if (!cadSQL.isEmpty())
        return core::ExecuteSQLrs(cadSQL, cuenta, e, {});
    // A table name cannot be a bound parameter and is joined into the statement, so its form is
    // checked first.
    if (!NombreTablaValido(QueTabla))
        return {};
    // The typed text is a bound parameter: a case-insensitive regular expression, or the
    // literal text when it is not a valid one.
    const QString sql = QStringLiteral("SELECT descriptor,iddescriptor FROM ")
                        + core::EscaparNombreCalificado(core::ConexionBD(), QueTabla)
                        + QStringLiteral(" WHERE descriptor ~* $1 ORDER BY 1 ASC LIMIT 5");
    core::Recordset rs = core::ExecuteSQLrsParams(sql, {Entrada + QStringLiteral(".*")}, cuenta, e);
    // SQLSTATE 2201B is PostgreSQL's invalid regular expression, as for an unbalanced "(abc". The
    // "***=" prefix makes the rest literal, so ".*" is not appended here.
    if (!rs.valido() && core::UltimoSQLSTATE() == QLatin1String("2201B"))
        rs = core::ExecuteSQLrsParams(sql, {QStringLiteral("***=") + Entrada}, cuenta, e);
    return rs;
}

bool Sugerencias::ActivarConexion(core::Conexion *queConexion, QString &MsgError)
{
    // An open connection is kept even when another is offered, and MsgError is left as it was.
    if (m_conexion && m_conexion->Abierta())
        return true;
    QString traza = QStringLiteral("10");
    m_conexion = nullptr;
    traza += QStringLiteral("-S0");
    m_conexion = queConexion;
    traza += QStringLiteral("-S1");
    // Pending events run here, so handlers can act before the state is tested.
    QCoreApplication::processEvents();
    if (m_conexion && m_conexion->Abierta()) {
        MsgError.clear();
        return true;
    }
    MsgError = QStringLiteral("La conexion esta cerrada");
    return false;
}

bool Sugerencias::TeclaAbajo(int K)
{
    bool consumida = false;
    if (K == 13) {
        AceptarSugerencia(!noAceptarPrimerSugerencia);
        consumida = !noAceptarPrimerSugerencia;
    }
    // Read after Enter has been handled, since accepting folds the list. While the list is open
    // every key counts as consumed.
    return consumida || m_listaVisible;
}

int Sugerencias::Caracter(int KeyAscii)
{
    if (KeyAscii == 39)
        core::dialogos().Beep();
    // Handlers get the address of the code and may change it; the changed value is what returns.
    // With the list open these keys are not offered.
    if (!m_listaVisible && (KeyAscii == 32 || KeyAscii == 27 || KeyAscii == 13 || KeyAscii == 8))
        emit KeyPress(&KeyAscii);
    return KeyAscii;
}

void Sugerencias::TeclaArriba(int K, int S)
{
    if (!MostrarSugerencias)
        return;
    switch (K) {
    case 13: AceptarSugerencia(false); break;
    case 27:
        if (m_listaVisible)
            Plegar();
        break;
    case 38:
        if (!m_items.isEmpty() && m_sel > 0) {
            --m_sel;
            emit Cambio();
        }
        break;
    case 40:
        if (!m_items.isEmpty() && m_sel < m_items.size() - 1) {
            // From no selection, Down goes to the first item; it stops at the last, as Up stops at
            // the first.
            m_sel = m_sel < 0 ? 0 : m_sel + 1;
            emit Cambio();
        }
        break;
    default:
        if (!m_entrada.isEmpty())
            emit BuscarSugerencia(QString(m_entrada), K, S);
        else
            Plegar();
    }
}

}  // namespace q9::capture
