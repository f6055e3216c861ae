/*
 * Holds the worksheet's state and rules apart from its display. CargarXML reads a capture document
 * into the row definitions and the appearance map, and ConstruirFilas then sizes the rows to
 * match. Definitions and rows are parallel lists under one index, with m_count as the last index,
 * so insertions must move both. Changes are passed to a view when there is one, and the text rules
 * work without it. Entering a row adds a missing subfield mark; leaving it normalises the
 * indicators and may run the MARC assistant. Free functions choose key actions and handle the text
 * keys file and colour values.
 */
#include "capture/modelo_hoja.h"

#include "core/archivos.h"
#include "core/codigos.h"
#include "core/codificacion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "core/xml.h"
#include "records/asistente_marc.h"
#include "records/sesion_records.h"

#include <QFile>
#include <QStandardPaths>

namespace q9::capture {

namespace vb = core::vb;

// ---------------------------------------------------------------------------------
// Errors and small rules

QString TextoError(const ErrorHoja &e)
{
    // A number that is not negative gets a leading space where the sign would stand: error 13
    // reads " 13 - No coinciden los tipos".
    return (e.numero >= 0 ? QStringLiteral(" ") : QString()) + QString::number(e.numero) + QStringLiteral(" - ")
           + e.descripcion;
}

// The numbers and texts of these errors are those of the Visual Basic run-time errors.
ErrorHoja ErrorIndice() { return {9, QStringLiteral("Subíndice fuera del intervalo")}; }
ErrorHoja ErrorTipos() { return {13, QStringLiteral("No coinciden los tipos")}; }
ErrorHoja ErrorObjeto() { return {91, QStringLiteral("Variable de objeto o bloque With no establecido")}; }
static ErrorHoja ErrorDesbordamiento() { return {6, QStringLiteral("Desbordamiento")}; }

bool AsistenteActivoParaUsuario()
{
    bool encontrado = false;
    const QString lista = core::ObtenerValorConfiguracion(QStringLiteral("MARC_ASSIST_OFF"), encontrado);
    // The bars on both sides make the match whole: "u1" is not found in "|u12|". Neighbours can
    // share a bar, so "|u1|u2|" lists two logins.
    return !lista.contains(QLatin1Char('|') + core::sesion().UsuarioActual + QLatin1Char('|'));
}

bool AnfitrionHoja::AsistenteActivo() { return AsistenteActivoParaUsuario(); }

// Tags are compared as unpadded text, so "50" is a classification row while "050" would fall to
// Otra.
TipoFila TipoDeFila(const QString &tag)
{
    static const QStringList clasificacion{"50", "82", "90"};
    static const QStringList autoridad{"100", "110", "111", "245", "260", "600", "400", "440", "490",
                                       "610", "611", "630", "650", "651", "700", "710", "711"};
    if (clasificacion.contains(tag))
        return TipoFila::Clasificacion;
    if (autoridad.contains(tag))
        return TipoFila::Autoridad;
    if (tag == QLatin1String("856"))
        return TipoFila::Ubicacion;
    return TipoFila::Otra;
}

// Works on the caption's leading number: 20 and 650 can be repeated, while 245 and both limits,
// 100 and 400, cannot. A caption without a number counts as 0 and is repeatable.
bool EsRepetible(const QString &caption)
{
    const int n = int(vb::Val(caption.left(3)));
    return n < 100 || n > 400;
}

// `K` is a Windows virtual key code and bit 4 of `S` is Alt. The order of the tests decides: F2
// and a permitted F6 win in any row, then the row type rules, then the Alt combinations and
// arrows. F6 on a row that cannot be repeated falls through to the row type: TipeoLibre for tag
// 245, Consumir for 240.
AccionTecla AccionDeTecla(int K, int S, const QString &tag, const QString &caption, bool textoTecla)
{
    const bool alt = S & 4;
    if (K == 113)
        return AccionTecla::Grabar;
    if (K == 117 && EsRepetible(caption))
        return AccionTecla::Repetir;
    // Alt takes codes from 32 up out of the typing branch, leaving them for the tests after the
    // switch. Backspace and Enter stay in it even with Alt.
    const bool tipeo = K == 8 || K == 13 || (K >= 32 && !alt);
    if (tipeo && (K < 37 || K > 40)) {
        // F9 is tested apart from F10 to F12 because authority and 856 rows give it an action of
        // their own; elsewhere it is a text key like the others.
        const bool tecla10a12 = K >= 121 && K <= 123;
        switch (TipoDeFila(tag)) {
        case TipoFila::Clasificacion:
            if (K == 118)
                return AccionTecla::Clasificacion;
            if ((K == 120 || tecla10a12) && textoTecla)
                return AccionTecla::TeclaTexto;
            return AccionTecla::TipeoLibre;
        case TipoFila::Autoridad:
            if (K == 118)
                return AccionTecla::AutoridadF7;
            if (K == 120)
                return AccionTecla::AutoridadF9;
            return tecla10a12 && textoTecla ? AccionTecla::TeclaTexto : AccionTecla::TipeoLibre;
        case TipoFila::Ubicacion:
            if (K == 118)
                return AccionTecla::Ubicacion856;
            if (K == 120)
                return AccionTecla::Subcampos856;
            return tecla10a12 && textoTecla ? AccionTecla::TeclaTexto : AccionTecla::TipeoLibre;
        case TipoFila::Otra:
            // End, Home, Insert and Delete are left to the text box; other keys in this branch are
            // consumed unless they are text keys.
            if (K == 35 || K == 36 || K == 45 || K == 46)
                return AccionTecla::Intacta;
            if ((K == 120 || tecla10a12) && textoTecla)
                return AccionTecla::TeclaTexto;
            return AccionTecla::Consumir;
        }
    }
    // The switch returns in all its cases, so this point is reached by arrows, Alt combinations
    // and codes below 32 other than 8 and 13.
    if (alt && K >= 49 && K <= 51)
        return AccionTecla::Mayusculas;
    if (alt && K >= 120 && K <= 123)
        return AccionTecla::DefinirTecla;
    if (K == 38 || K == 40)
        return AccionTecla::Navegar;
    return AccionTecla::Ninguna;
}

QString ConvierteCaso(const QString &texto, int modo)
{
    switch (modo) {
    case 1: return texto.toUpper();
    case 2: {
        // Leading ASCII digits are passed over so that the capital falls on what follows them:
        // "12ABC DEF" becomes "12Abc def".
        int p = 0;
        while (p < texto.size() && texto[p].isDigit() && texto[p].unicode() < 128)
            ++p;
        // Up to and including the first character that is not a digit: upper case.
        return texto.left(p + 1).toUpper() + texto.mid(p + 1).toLower();
    }
    case 3: return vb::ProperCase(texto);
    default: return texto;
    }
}

// ---------------------------------------------------------------------------------
// Text keys file

QString RutaTeclasTexto()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return carpeta + QStringLiteral("/F9-F12.DAT");
}

// Writes four quoted fields whatever the length of the list, with inner quotes doubled. A single
// text a"b gives "a""b","","","" and a CR LF.
QByteArray LineaTeclasTexto(const QStringList &textos)
{
    QStringList partes;
    for (int i = 0; i < 4; ++i) {
        QString t = i < textos.size() ? textos[i] : QString();
        t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        partes << QLatin1Char('"') + t + QLatin1Char('"');
    }
    return core::AWindows1252(partes.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
}

// Reads back what LineaTeclasTexto writes and also accepts unquoted fields, which are trimmed. The
// result has exactly four items, so callers can index 0 to 3 without checking.
QStringList LeeLineaTeclasTexto(const QByteArray &bytes)
{
    QString linea = core::DesdeWindows1252(bytes);
    // Only the first line counts; whatever follows it is dropped.
    const int fin = int(linea.indexOf(QLatin1Char('\n')));
    if (fin >= 0)
        linea.truncate(fin);
    if (linea.endsWith(QLatin1Char('\r')))
        linea.chop(1);
    QStringList r;
    int i = 0;
    // The limit includes the position just past the end, so that a trailing comma still yields an
    // empty last field.
    while (i <= linea.size() && r.size() < 4) {
        while (i < linea.size() && linea[i] == QLatin1Char(' '))
            ++i;
        QString valor;
        if (i < linea.size() && linea[i] == QLatin1Char('"')) {
            ++i;
            while (i < linea.size()) {
                if (linea[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote inside the text; a single one closes
                    // the field.
                    if (i + 1 < linea.size() && linea[i + 1] == QLatin1Char('"')) {
                        valor += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += linea[i++];
            }
            // Anything between the closing quote and the next comma is skipped.
            while (i < linea.size() && linea[i] != QLatin1Char(','))
                ++i;
        } else {
            const int coma = int(linea.indexOf(QLatin1Char(','), i));
            valor = vb::Trim(linea.mid(i, coma < 0 ? -1 : coma - i));
            i = coma < 0 ? int(linea.size()) : coma;
        }
        r << valor;
        ++i;  // past the comma
    }
    while (r.size() < 4)
        r << QString();
    return r;
}

// A file that cannot be opened, as before any key is defined, gives four empty texts.
QStringList LeeTeclasTexto()
{
    QFile f(RutaTeclasTexto());
    if (!f.open(QIODevice::ReadOnly))
        return {QString(), QString(), QString(), QString()};
    return LeeLineaTeclasTexto(f.readAll());
}

bool GuardaTeclasTexto(const QStringList &textos)
{
    // The user's own texts: readable by nobody else.
    QString error;
    return core::EscribirArchivoPrivado(RutaTeclasTexto(), LineaTeclasTexto(textos), error);
}

// ---------------------------------------------------------------------------------
// Appearance values

namespace {

const QStringList &Estilos()
{
    static const QStringList e{"cabecera/mensaje", "cabecera/ayuda", "cabecera/ejemplo",
                               "activo/mensaje",   "activo/ayuda",   "activo/ejemplo"};
    return e;
}

// `ruta` is a key of the appearance map, and `valor` the text stored there when nothing is set.
struct Defecto {
    const char *ruta;
    const char *valor;
};

// Values filled in when the control shows, for those still unset.
const Defecto kDefectos[] = {
    {"cabecera/mensaje/negrita", "1"},
    {"cabecera/mensaje/cursiva", "0"},
    {"cabecera/mensaje/subrayada", "0"},
    {"cabecera/mensaje/color", "H00FFFFFF"},
    {"cabecera/mensaje/cfondo", "H00CC9966"},
    {"cabecera/ejemplo/negrita", "1"},
    {"cabecera/ejemplo/cursiva", "0"},
    {"cabecera/ejemplo/subrayada", "0"},
    {"cabecera/ejemplo/color", "H00FFFFFF"},
    {"cabecera/ejemplo/cfondo", "H00996633"},
    {"cabecera/ayuda/negrita", "1"},
    {"cabecera/ayuda/cursiva", "1"},
    {"cabecera/ayuda/subrayada", "0"},
    {"cabecera/ayuda/color", "H00FFFFFF"},
    {"cabecera/ayuda/cfondo", "H00663300"},
    {"activo/mensaje/negrita", "1"},
    {"activo/mensaje/cursiva", "1"},
    {"activo/mensaje/subrayada", "0"},
    {"activo/mensaje/color", "H00CCFFFF"},
    {"activo/mensaje/cfondo", "H00663300"},
    {"activo/ejemplo/negrita", "1"},
    {"activo/ejemplo/cursiva", "1"},
    {"activo/ejemplo/subrayada", "0"},
    {"activo/ejemplo/color", "H00CCFFF"},
    {"activo/ejemplo/cfondo", "H00885522"},
    {"activo/ayuda/negrita", "0"},
    {"activo/ayuda/cursiva", "1"},
    {"activo/ayuda/subrayada", "1"},
    {"activo/ayuda/color", "H00CCFFFF"},
    {"activo/ayuda/cfondo", "H00CC9966"},
    {"contenido/fuente", "MS Sans Serif"},
    {"contenido/tamano", "10"},
    {"contenido/negrita", "0"},
    {"contenido/cursiva", "0"},
    {"contenido/subrayada", "0"},
    {"contenido/color", "H80000008"},
    {"contenido/cfondo", "H80000005"},
};

// False, an empty text and a numeric zero count as unset, but the text "0" does not. A "0" read
// from a document therefore survives DefectosAlMostrar, while a boolean false is replaced by the
// default.
bool SinValor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Bool: return !v.toBool();
    case QMetaType::QString: return v.toString().isEmpty();
    default: return v.toDouble() == 0;
    }
}

}  // namespace

// The paths serve twice: as keys of the appearance map and, placed after "/aspecto/", as node
// paths in the capture document. They are 37 in total, five for each of the six styles and seven
// for the content.
QStringList RutasApariencia()
{
    QStringList r;
    for (const QString &e : Estilos())
        for (const char *v : {"negrita", "cursiva", "subrayada", "color", "cfondo"})
            r << e + QLatin1Char('/') + QLatin1String(v);
    for (const char *v : {"fuente", "tamano", "negrita", "cursiva", "subrayada", "color", "cfondo"})
        r << QStringLiteral("contenido/") + QLatin1String(v);
    return r;
}

// "H00CC9966" loses its H and leading zeros and reads as hexadecimal CC9966. `color` is left alone
// when the text cannot be read.
bool LeeColor(const QString &texto, quint32 &color)
{
    QString t = texto.trimmed();
    if (t.size() < 2 || (t[0] != QLatin1Char('H') && t[0] != QLatin1Char('h')))
        return false;
    t = t.mid(1);
    int i = 0;
    // Zeros go before the length check, so padding does not count towards the eight digits. The
    // last digit is kept, so "H000" still reads as 0.
    while (i < t.size() - 1 && t[i] == QLatin1Char('0'))
        ++i;
    t = t.mid(i);
    if (t.size() > 8)
        return false;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    color = v;
    return true;
}

// Pads to six digits: 3366 in hexadecimal becomes "H00003366". A value of eight digits is written
// whole after "H00", and LeeColor still reads it because it drops the zeros first.
QString TextoColor(quint32 color)
{
    return QStringLiteral("H00") + QString::number(color, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// Accepts flags set as booleans as well as those read as text, where a non-zero number means true;
// an empty text is false.
bool Bandera(const QVariant &v)
{
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return vb::Val(v.toString()) != 0;
}

// ---------------------------------------------------------------------------------
// The model

ModeloHoja::ModeloHoja() { m_filas.resize(1); }

AnfitrionHoja &ModeloHoja::Anfitrion()
{
    // A shared host whose actions do nothing stands in when none is set, so callers need no null
    // check. Its AsistenteActivo still answers from MARC_ASSIST_OFF.
    static AnfitrionHoja ninguno;
    return m_anfitrion ? *m_anfitrion : ninguno;
}

// Finds the first row of a tag, so the methods that work by tag number reach only the first of
// several repeated rows. -1 means the tag has no row.
int ModeloHoja::FilaDeTag(qint16 tag) const
{
    // Both limits are needed: after EliminaControles there is one row left while m_count still
    // holds the former last index.
    for (int i = 0; i <= m_count && i < m_filas.size(); ++i)
        if (m_def[size_t(i)].numero == tag)
            return i;
    return -1;
}

void ModeloHoja::Cambiada(int i)
{
    if (m_vista)
        m_vista->FilaCambiada(i);
}

// The "020 - " prefix of MARC captions is what EsRepetible reads its number from; captions of the
// other document type are the bare name.
QString ModeloHoja::Caption(int i) const
{
    const DefinicionEtiqueta &d = m_def[size_t(i)];
    if (m_tipo == 0)
        return QString::number(d.numero).rightJustified(3, QLatin1Char('0')) + QStringLiteral(" - ") + d.mensaje;
    return d.mensaje;
}

// Indicators survive this; BorrarFormulario clears them as well.
void ModeloHoja::Limpiar()
{
    for (int i = 0; i <= m_count && i < m_filas.size(); ++i) {
        m_filas[i].texto.clear();
        m_filas[i].referencia.clear();
        Cambiada(i);
    }
}

void ModeloHoja::BorrarFormulario()
{
    for (int i = 0; i <= m_count && i < m_filas.size(); ++i) {
        m_filas[i].texto.clear();
        m_filas[i].referencia.clear();
        m_filas[i].indicador.clear();
        Cambiada(i);
    }
}

// Row 0 stays as the template row, with its content. The definitions are not erased either, but
// with m_count at 0 those after the first are out of use.
void ModeloHoja::Eliminar()
{
    m_filas.resize(1);
    m_count = 0;
    if (m_vista)
        m_vista->Reconstruir();
}

// Unlike Eliminar, this keeps m_count, so CargaEtiquetas can bring the same rows back from the
// definitions.
void ModeloHoja::EliminaControles()
{
    m_filas.resize(1);
    if (m_vista)
        m_vista->Reconstruir();
}

void ModeloHoja::Reacomodar()
{
    // The view is not laid out until m_compuerta is set, as setEnabled does.
    if (m_compuerta && m_vista)
        m_vista->Disponer();
}

void ModeloHoja::LockEtiquetas(bool Valor)
{
    for (int i = 0; i < m_filas.size(); ++i) {
        m_filas[i].bloqueada = Valor;
        Cambiada(i);
    }
}

// Unlike LockEtiquetas, this does not notify the view.
void ModeloHoja::BloquearFila(int i, bool texto, bool indicador)
{
    (void)indicador;  // the view keeps the indicator box's own lock
    if (i >= 0 && i < m_filas.size())
        m_filas[i].bloqueada = texto;
}

QString ModeloHoja::LeerTagIndicador(qint16 queTag, qint16) const
{
    const int i = FilaDeTag(queTag);
    return i < 0 ? QString() : ValorEtiquetaInd(qint16(i));
}

void ModeloHoja::AsignaTagIndicador(qint16 NumTag, const QString &Valor)
{
    const int i = FilaDeTag(NumTag);
    if (i >= 0)
        EntradaEtiquetaInd(qint16(i), Valor);
}

QString ModeloHoja::LeerTagContenidoRef(qint16 NumTag) const
{
    const int i = FilaDeTag(NumTag);
    return i < 0 ? QString() : m_filas[i].referencia;
}

QString ModeloHoja::ValorEtiquetaNum(qint16 num) const
{
    const int i = FilaDeTag(num);
    return i < 0 ? QString() : m_filas[i].texto;
}

bool ModeloHoja::AsignaValorEtiquetaNum(qint16 num, const QString &Valor)
{
    const int i = FilaDeTag(num);
    if (i < 0)
        return false;
    EntradaEtiqueta(qint16(i), Valor);
    return true;
}

void ModeloHoja::EntradaEtiquetaNo(qint16 NumEtiqu, const QString &Valor) { AsignaValorEtiquetaNum(NumEtiqu, Valor); }

// Changes the definition alone: the row's text stays and the view is not told.
void ModeloHoja::AsignaNombreaEtiqueta(qint16 NumTag, const QString &NuevoNombre)
{
    const int i = FilaDeTag(NumTag);
    if (i >= 0)
        m_def[size_t(i)].mensaje = NuevoNombre;
}

void ModeloHoja::AsignaTagContenidoRef(qint16 indice, const QString &Valor)
{
    if (indice >= 0 && indice < m_filas.size())
        m_filas[indice].referencia = Valor;
}

QString ModeloHoja::ValorEtiqueta(qint16 indice) const
{
    return indice >= 0 && indice < m_filas.size() ? m_filas[indice].texto : QString();
}

// Gives the two indicator characters only; IndicadorCompleto returns whatever is stored after them
// too.
QString ModeloHoja::ValorEtiquetaInd(qint16 indice) const
{
    return indice >= 0 && indice < m_filas.size() ? m_filas[indice].indicador.left(2) : QString();
}

void ModeloHoja::EntradaEtiqueta(qint16 indice, const QString &Valor)
{
    if (indice < 0 || indice >= m_filas.size())
        return;
    m_filas[indice].texto = Valor;
    Cambiada(indice);
}

void ModeloHoja::EntradaEtiquetaInd(qint16 indice, const QString &Valor)
{
    if (indice < 0 || indice >= m_filas.size())
        return;
    m_filas[indice].indicador = Valor;
    Cambiada(indice);
}

// Replaces the two indicator characters and keeps what is stored from the third on: "10x" with the
// pair "01" becomes "01x". The view is not notified, so a caller that did not get the pair from
// the view must do that itself.
void ModeloHoja::IndicadorDesdeVista(int i, const QString &par)
{
    if (i < 0 || i >= m_filas.size())
        return;
    QString &ind = m_filas[i].indicador;
    ind = ind.size() > 2 ? par.left(2) + ind.mid(2) : par.left(2);
}

QString ModeloHoja::LeerContenidoRef(qint16 indice) const
{
    return indice >= 0 && indice < m_filas.size() ? m_filas[indice].referencia : QString();
}

QString ModeloHoja::IndicadorCompleto(qint16 indice) const
{
    return indice >= 0 && indice < m_filas.size() ? m_filas[indice].indicador : QString();
}

QString ModeloHoja::NombreEtiqueta(qint16 indice) const
{
    return indice >= 0 && indice < MaxFilasHoja ? m_def[size_t(indice)].mensaje : QString();
}

// The limit is the size of the definition table, not the number of rows, so callers should stay
// within m_count; entries beyond it are not cleared.
qint16 ModeloHoja::NumEtiqueta(qint16 indice) const
{
    return indice >= 0 && indice < MaxFilasHoja ? m_def[size_t(indice)].numero : qint16(0);
}

// ---------------------------------------------------------------------------------
// Loading

namespace {

// Whole-number conversion of a document text: error 13 when not numeric, 6 when too big.
ErrorHoja Entero16(const QString &texto, qint16 &valor)
{
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    if (!ok)
        return ErrorTipos();
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    const long long n = vb::RedondeoBancario(d);
    if (n < -32768 || n > 32767)
        return ErrorDesbordamiento();
    valor = qint16(n);
    return {};
}

}  // namespace

void ModeloHoja::CargarXML(const QString &xml, bool ParaRevistas)
{
    (void)ParaRevistas;
    // A text that does not parse leaves the sheet as it was, so it is parsed before the
    // old rows go.
    core::DocumentoXML doc;
    const bool legible = doc.Cargar(xml);
    if (legible && (m_count > 0 || m_filas.size() > 1))
        Eliminar();
    // -1 marks a text that does not parse and selects the plain message; other errors are shown
    // with their number and description.
    const ErrorHoja e = legible ? LeerDocumento(doc) : ErrorHoja{-1, {}};
    if (e.numero == -1)
        core::dialogos().Mensaje(QStringLiteral("Error al cargar el documento XML"), core::Botones::Aceptar,
                                 core::Icono::Ninguno, {});
    else if (e)
        core::dialogos().Mensaje(TextoError(e), core::Botones::Aceptar, core::Icono::Critico,
                                 QStringLiteral("Error13"));
}

ErrorHoja ModeloHoja::LeerDocumento(const core::DocumentoXML &doc)
{
    // The root is expected as the second top-level node, after the XML declaration, so a document
    // made of a root alone is refused.
    if (doc.CuentaNodosSuperiores() < 2)
        return ErrorObjeto();
    const bool marc = doc.NombreNodoSuperior(1) == QLatin1String("marc");
    // Any root other than "marc" is taken as type 1 and searched under "dublin".
    m_tipo = marc ? 0 : 1;
    const QString prefijo = QStringLiteral("//") + (marc ? QStringLiteral("marc") : QStringLiteral("dublin"));

    for (const QString &ruta : RutasApariencia()) {
        const QList<core::NodoXML> n = doc.Seleccionar(prefijo + QStringLiteral("/aspecto/") + ruta);
        // A path missing from the document keeps the value already in the map, be it a default or
        // one from an earlier load.
        if (n.isEmpty())
            continue;
        const QString valor = ruta.section(QLatin1Char('/'), -1);
        // The three flags are read from the node's first attribute, the other values from its
        // text.
        QString v = (valor == QLatin1String("negrita") || valor == QLatin1String("cursiva")
                     || valor == QLatin1String("subrayada"))
                        ? n.first().PrimerAtributo()
                        : n.first().Texto();
        // The size loses its decimals without rounding: "8.75" becomes "8".
        if (valor == QLatin1String("tamano") && v.contains(QLatin1Char('.')))
            v = v.left(v.indexOf(QLatin1Char('.')));
        m_apariencia.insert(ruta, v);
    }

    const QList<core::NodoXML> capturas = doc.Seleccionar(prefijo + QStringLiteral("/etiquetas/captura"));
    if (capturas.isEmpty())
        return {9001, QStringLiteral("Nodo length=0")};
    for (int k = 0; k < capturas.size(); ++k) {
        // Children are taken by position, not by name: number, caption, help, example, lines. A
        // missing one gives error 91 when its turn comes.
        const QList<core::NodoXML> h = capturas[k].Hijos();
        if (h.isEmpty())
            return ErrorObjeto();
        qint16 numero = 0;
        if (ErrorHoja e = Entero16(h[0].Texto(), numero))
            return e;
        if (k >= MaxFilasHoja)
            return ErrorIndice();
        DefinicionEtiqueta &d = m_def[size_t(k)];
        d.numero = numero;
        if (h.size() < 2)
            return ErrorObjeto();
        const QString nombre = h[1].Texto();
        // Captions of 55 characters or more are cut to 55 and end in dots.
        d.mensaje = nombre.size() < 55 ? nombre : nombre.left(55) + QStringLiteral("... ");
        if (h.size() < 4)
            return ErrorObjeto();
        d.ayuda = h[2].Marcado();
        d.ejemplo = h[3].Marcado();
        if (h.size() < 5)
            return ErrorObjeto();
        bool ok = false;
        float lineas = h[4].Texto().toFloat(&ok);
        if (!ok)
            return ErrorTipos();
        // Heights below 3 gain a line before the adjustments by tag. A value of 1 becomes 2 for
        // most tags, 1 for 500 and 650, and 3 for 260; tag 520 gets 5 whatever the document says.
        if (lineas < 3)
            lineas += 1;
        if (numero == 650 || numero == 500)
            lineas -= 1;
        else if (numero == 520)
            lineas = 5;
        else if (numero == 260)
            lineas += 1;
        d.lineas = lineas;
    }
    // Set once the whole list has been read. A load that stops midway keeps the 0 that CargarXML
    // starts from, so its later definitions do not count as rows.
    m_count = qint16(capturas.size() - 1);
    return ConstruirFilas();
}

ErrorHoja ModeloHoja::ConstruirFilas()
{
    // The template row is styled first; an unreadable colour stops the build.
    for (const QString &ruta : RutasApariencia()) {
        // Colours of the active style are not checked here, so an unreadable one does not stop the
        // load.
        if (!ruta.startsWith(QLatin1String("activo"))
            && (ruta.endsWith(QLatin1String("/color")) || ruta.endsWith(QLatin1String("/cfondo")))) {
            quint32 c = 0;
            if (ErrorHoja e = ColorApariencia(ruta, c))
                return e;
        }
    }
    // Resizing keeps the rows already there, so row 0 holds its old text until Limpiar or a new
    // value replaces it.
    m_filas.resize(m_count + 1);
    ++m_reconstrucciones;
    if (m_vista)
        m_vista->Reconstruir();
    return {};
}

void ModeloHoja::CargaEtiquetas(bool ParaRevistas)
{
    (void)ParaRevistas;
    ConstruirFilas();
}

// Opens a row at `Posicion` with the definition and indicators of the row above, hence the minimum
// of 1. Returns 0, or 9 with nothing changed when the table is full, the position is out of range
// or rows and definitions are not aligned.
int ModeloHoja::InsertaEtiqueta(qint16 Posicion)
{
    if (m_count >= MaxFilasHoja - 1 || Posicion < 1 || Posicion > m_count + 1 || m_filas.size() != m_count + 1)
        return 9;
    // Copies from the end down so that no definition is overwritten before it has moved. With
    // m_count 4 and Posicion 3, entry 4 goes to 5 and 3 to 4; entry 3 then repeats entry 2.
    for (int i = m_count; i >= Posicion; --i)
        m_def[size_t(i + 1)] = m_def[size_t(i)];
    m_def[size_t(Posicion)] = m_def[size_t(Posicion - 1)];
    ++m_count;
    FilaHoja nueva;
    nueva.indicador = m_filas[Posicion - 1].indicador;
    // The new row follows the lock of row 0, which LockEtiquetas sets along with the rest.
    nueva.bloqueada = m_filas[0].bloqueada;
    m_filas.insert(Posicion, nueva);
    if (m_vista)
        m_vista->FilaInsertada(Posicion);
    return 0;
}

// ---------------------------------------------------------------------------------
// Properties

void ModeloHoja::setEnabled(bool v)
{
    m_enabled = v;
    // Opened for either value of `v`: disabling the sheet does not stop its layout.
    m_compuerta = true;
    Reacomodar();
}

// A value that is not numeric is ignored and still returns true; false is kept for a number
// outside the 16-bit range.
bool ModeloHoja::setSeparacion(const QVariant &valor)
{
    if (!vb::IsNumeric(valor))
        return true;
    const long long n = vb::RedondeoBancario(vb::Val(valor.toString()));
    if (n < -32768 || n > 32767)
        return false;
    m_separacion = qint16(n);
    Reacomodar();
    return true;
}

// Stores the three values as given, without limiting them or moving the view; setScrollValue does
// both for the position.
void ModeloHoja::setScroll(qint32 valor, qint32 maximo, qint32 paso)
{
    m_scrollValor = valor;
    m_scrollMax = maximo;
    m_scrollPaso = paso;
}

void ModeloHoja::setScrollValue(qint32 v)
{
    // A negative maximum counts as 0, which keeps the lower limit from exceeding the upper one.
    m_scrollValor = qBound(0, v, qMax(0, m_scrollMax));
    if (m_vista)
        m_vista->Desplazar(m_scrollValor);
}

void ModeloHoja::DefectosAlMostrar()
{
    for (const Defecto &d : kDefectos) {
        const QString ruta = QLatin1String(d.ruta);
        const QVariant v = m_apariencia.value(ruta);
        // The first flag is the exception: it is filled in only when absent, so a false or an
        // empty value set there is kept.
        const bool poner = ruta == QLatin1String("cabecera/mensaje/negrita") ? !v.isValid() : SinValor(v);
        if (poner)
            m_apariencia.insert(ruta, QString::fromUtf8(d.valor));
    }
    // Zero means unset here, so a separation of 0 does not outlast the first showing.
    if (m_separacion == 0)
        m_separacion = 10;
}

// An unset or empty colour gives 0 without an error, and a value that is not text is taken as a
// number. Only a text LeeColor rejects returns error 13, which is what stops ConstruirFilas.
ErrorHoja ModeloHoja::ColorApariencia(const QString &ruta, quint32 &color) const
{
    color = 0;
    const QVariant v = m_apariencia.value(ruta);
    if (!v.isValid())
        return {};
    if (v.typeId() != QMetaType::QString) {
        color = v.toUInt();
        return {};
    }
    if (v.toString().isEmpty())
        return {};
    return LeeColor(v.toString(), color) ? ErrorHoja{} : ErrorTipos();
}

Fuente ModeloHoja::FuenteContenido(bool redondear) const
{
    Fuente f = BanderasEstilo(QStringLiteral("contenido"));
    f.nombre = m_apariencia.value(QStringLiteral("contenido/fuente")).toString();
    f.tamano = vb::Val(m_apariencia.value(QStringLiteral("contenido/tamano")).toString());
    // Rounding is to the even neighbour, so a size of 8.5 becomes 8.
    if (redondear)
        f.tamano = double(vb::RedondeoBancario(f.tamano));
    return f;
}

Fuente ModeloHoja::BanderasEstilo(const QString &estilo) const
{
    Fuente f;
    f.negrita = Bandera(m_apariencia.value(estilo + QStringLiteral("/negrita")));
    f.cursiva = Bandera(m_apariencia.value(estilo + QStringLiteral("/cursiva")));
    f.subrayada = Bandera(m_apariencia.value(estilo + QStringLiteral("/subrayada")));
    return f;
}

// ---------------------------------------------------------------------------------
// Focus processing and key actions (text part)

bool ModeloHoja::PrefijoEntrada(int i)
{
    if (i < 0 || i >= m_filas.size())
        return false;
    QString &t = m_filas[i].texto;
    // An empty text gets no mark, so merely entering a row does not make it look filled; a text
    // that already starts with "^" is left alone.
    if (t.isEmpty() || t.startsWith(QLatin1Char('^')))
        return false;
    // Tag 773 of an analytic record opens with subfield g instead of a.
    const bool analitica =
        records::FichaEdicion().idtipomaterial == core::TipoMaterialAnalitica && m_def[size_t(i)].numero == 773;
    t.prepend(analitica ? QStringLiteral("^g") : QStringLiteral("^a"));
    Cambiada(i);
    return true;
}

// Completes a row's text on leaving it: adds a missing mark, normalises the indicators, then lets
// the assistant work if the host allows it. An empty row is left as it is, indicators included.
void ModeloHoja::ProcesoSalidaTexto(int i)
{
    if (i < 0 || i >= m_filas.size())
        return;
    QString t = m_filas[i].texto;
    if (t.isEmpty())
        return;
    // The mark here is "^a" for every tag; the "^g" of an analytic 773 comes from PrefijoEntrada
    // on entering the row.
    if (!t.startsWith(QLatin1Char('^')))
        t.prepend(QStringLiteral("^a"));
    QString tag = TextoTagFila(i);
    QString par = ValorEtiquetaInd(qint16(i));
    IndicadorDesdeVista(i, records::NormalizaIndicadores(tag, par));
    // Narrower than TipoDeFila: tag 90 is a classification row there but gets no special treatment
    // here.
    const bool clasificacion = tag == QLatin1String("50") || tag == QLatin1String("82");
    // Once the reference holds a "^b", the text is stored without the assistant and the reference
    // is not updated.
    if (clasificacion && m_filas[i].referencia.contains(QStringLiteral("^b"), Qt::CaseInsensitive)) {
        m_filas[i].texto = t;
        Cambiada(i);
        return;
    }
    if (Anfitrion().AsistenteActivo()) {
        QString antes, despues;
        records::AsistenteMARC(tag, t, antes, despues);
        // The assistant's additions come back separately and are joined around the text here.
        t = antes + t + despues;
    }
    m_filas[i].texto = t;
    // The reference remembers the finished call number, so if it contains "^b" the next exit takes
    // the early return above.
    if (clasificacion)
        m_filas[i].referencia = t;
    Cambiada(i);
}

// Runs the assistant without asking the host and without updating the reference. The index is not
// checked, so the caller must pass an existing row.
void ModeloHoja::AplicaAsistente(int i)
{
    QString tag = TextoTagFila(i), t = m_filas[i].texto, antes, despues;
    records::AsistenteMARC(tag, t, antes, despues);
    m_filas[i].texto = antes + t + despues;
    Cambiada(i);
}

// Subject tags, those starting with 6, have their subfields formatted; 245 and 260 go to the
// assistant even when the host has it switched off. Other tags are left untouched.
void ModeloHoja::FormateoAutoridad(int i)
{
    const QString tag = TextoTagFila(i);
    if (tag.startsWith(QLatin1Char('6'))) {
        m_filas[i].texto = records::FormateaSubcampos(m_filas[i].texto);
        Cambiada(i);
    }
    if (tag == QLatin1String("245") || tag == QLatin1String("260"))
        AplicaAsistente(i);
}

void ModeloHoja::FormateoSubcampos(int i)
{
    m_filas[i].texto = records::FormateaSubcampos(m_filas[i].texto);
    Cambiada(i);
}

// The row is inserted before the current one is left, so a refused insertion only beeps and the
// focus stays. Inserting at i + 1 does not move row i, and the new row copies its indicators
// before the exit normalises them.
bool ModeloHoja::Repetir(int i)
{
    if (InsertaEtiqueta(qint16(i + 1)) != 0) {
        core::dialogos().Beep();
        return false;
    }
    PerderFoco(qint16(i));
    if (m_vista)
        m_vista->Foco(i + 1);
    return true;
}

void ModeloHoja::ConvierteFilas(int i, int modo, bool todas)
{
    // With `todas` the range is 0 to m_count and `i` is not used; otherwise both ends are `i`.
    for (int f = todas ? 0 : i; f <= (todas ? int(m_count) : i) && f < m_filas.size(); ++f) {
        m_filas[f].texto = ConvierteCaso(m_filas[f].texto, modo);
        Cambiada(f);
    }
}

// `n` runs from 0 to 3 for F9 to F12 and must stay in that range, since it indexes the four texts.
// The file is read first so that the other three are written back unchanged.
void ModeloHoja::DefinirTeclaTexto(int n)
{
    QStringList textos = LeeTeclasTexto();
    QString valor;
    const QString prompt = QStringLiteral("Valor de la tecla F") + QString::number(9 + n) + QLatin1Char(':');
    // Cancelling or leaving the entry empty keeps the old text, so a key can be redefined here but
    // not emptied.
    if (!core::dialogos().Entrada(prompt, QStringLiteral("Asignación de tecla"), valor) || valor.isEmpty())
        return;
    textos[n] = valor;
    GuardaTeclasTexto(textos);
}

// The view leaves the row before the text is processed; without a view the processing still runs.
void ModeloHoja::PerderFoco(qint16 queIndice)
{
    if (m_vista)
        m_vista->SalirVisual(queIndice);
    ProcesoSalidaTexto(queIndice);
}

// A positive `KeyCode` makes the view enter the row, any other value makes it move the focus
// there. Without a view, all that is left of entering is the missing mark.
void ModeloHoja::DarFoco(qint16 queIndice, qint16 KeyCode, qint16)
{
    if (m_vista) {
        if (KeyCode > 0)
            m_vista->Entrar(queIndice);
        else
            m_vista->Foco(queIndice);
    } else {
        PrefijoEntrada(queIndice);
    }
}

}  // namespace q9::capture
