/*
 * Turns a loaded report definition into values: short XPath lookups find the elements, and each
 * reader returns what it found or stores it in the lists that SesionReports shares with the
 * exports. Those lists are parallel, entry i of aliases, types, widths and shares describing the
 * same column, so a reader that skips an entry must still keep its place. LeerCamposReporte has to
 * run before LeerFiltros, which looks up each filter's alias among the columns already stored. A
 * definition that cannot be used shows in the return value, sometimes with a warning box or a text
 * in `errorGrave`.
 */
#include "reports/definicion_reporte.h"

#include "core/dialogos.h"
#include "core/vb.h"
#include "reports/sesion_reports.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace q9::reports {

using core::DocumentoXML;
using core::NodoXML;
using core::vb::CRLF;

namespace {

// The first element at `ruta` from the top of the document (an invalid node when none).
NodoXML Primero(const DocumentoXML &doc, const QString &ruta)
{
    // The parentheses make [1] count over the whole result instead of per parent: with two
    // `informaciondereporte` sections, a path ending in nombre[1] would give one node from each,
    // while this gives one in all.
    const QList<NodoXML> n = doc.Seleccionar(QStringLiteral("(") + ruta + QStringLiteral(")[1]"));
    return n.isEmpty() ? NodoXML() : n.first();
}

// The elements named `nombre` anywhere below the first element at `ruta`.
QList<NodoXML> Debajo(const DocumentoXML &doc, const QString &ruta, const QString &nombre)
{
    // Only the first section at `ruta` is searched, so the entries of a repeated section are
    // ignored; // accepts them at any depth below it.
    return doc.Seleccionar(QStringLiteral("(") + ruta + QStringLiteral(")[1]//") + nombre);
}

const QString kTituloAviso = QStringLiteral("QUIRVA9 - Advertencia");

void Aviso(const QString &texto, const QString &titulo = kTituloAviso)
{
    core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Exclamacion, titulo);
}

// The warning of a boolean or status section that cannot be read; false.
bool ErrorDeLectura(const char *campos)
{
    Aviso(QStringLiteral("Ocurrió un error en la lectura del archivo XML para obtener los datos de campos ")
          + QLatin1String(campos) + QLatin1Char('.'));
    return false;
}

}  // namespace

bool CargarDefinicion(DocumentoXML &doc, const QString &referencia, bool desdeArchivo)
{
    return desdeArchivo ? doc.CargarArchivo(referencia) : doc.Cargar(referencia);
}

bool ValidarEsquemaReporte(const DocumentoXML &doc)
{
    if (!doc.Cargado())
        return false;
    // The test compares the text of one attribute of the root; the content of the document is not
    // checked against the schema here.
    const NodoXML raiz = Primero(doc, QStringLiteral("/Reporte"));
    const QString esquema = QStringLiteral("xsi:noNamespaceSchemaLocation");
    return raiz.valido() && raiz.TieneAtributo(esquema) && raiz.Atributo(esquema) == QLatin1String("./esquemarep.xsd");
}

bool ValidarDocumentoEsquema(const DocumentoXML &doc) { return doc.Cargado(); }

QString LeerInfoReporte(const DocumentoXML &doc, const QString &nombre)
{
    // The name goes into the path only when it is a plain element name.
    for (const QChar c : nombre)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return {};
    // An XML name cannot begin with a digit or a hyphen, and a leading underscore is refused here
    // as well. Slashes, brackets and quotes were refused above, so `nombre` can only name a child
    // and not change the path.
    if (nombre.isEmpty() || !nombre.front().isLetter())
        return {};
    return Primero(doc, QStringLiteral("/Reporte/informaciondereporte/") + nombre).TextoCompleto();
}

QString LeerSentenciaSQL(const DocumentoXML &doc, bool *hay)
{
    // A missing element and an empty one both give an empty text; `hay` is what tells them apart.
    const NodoXML n = Primero(doc, QStringLiteral("/Reporte/sentenciaSQL"));
    if (hay)
        *hay = n.valido();
    return n.TextoCompleto();
}

// Reads six hexadecimal digits from the second character on and adds each at its own bit position.
// "#E0E7EF" gives 224 + 231 × 256 + 239 × 65536 = 15722464. The largest result is 16777215, so -1
// cannot be mistaken for a colour. The first character is not looked at, which is why LeerColores
// tests for "#" and the exact length beforehand.
qint32 ConvertirColorHTML(const QString &color)
{
    if (color.size() < 7)
        return -1;
    qint32 valor = 0;
    for (int i = 0; i < 6; ++i) {
        const char16_t c = color[1 + i].unicode();
        int digito = -1;
        if (c >= u'0' && c <= u'9')
            digito = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digito = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digito = c - u'A' + 10;
        if (digito < 0)
            return -1;
        // Characters 2-3 are red, 4-5 green, 6-7 blue: red is the low byte.
        valor += digito << (8 * (i / 2) + (i % 2 == 0 ? 4 : 0));
    }
    return valor;
}

int LeerColores(const DocumentoXML &doc, qint32 &colorImpar, qint32 &colorPar)
{
    // Starts at -1, so one colour taken returns 0 and two return 1. A repeated `elemento` counts
    // again and its last value stays; an entry for some other `elemento` is not counted.
    int cuenta = -1;
    for (const NodoXML &c : Debajo(doc, QStringLiteral("/Reporte/colores"), QStringLiteral("color"))) {
        const QString texto = c.TextoCompleto();
        if (texto.size() != 7 || !texto.startsWith(QLatin1Char('#')) || !c.TieneAtributo(QStringLiteral("elemento")))
            continue;
        const qint32 valor = ConvertirColorHTML(texto);
        if (valor == -1)
            continue;
        const QString elemento = c.Atributo(QStringLiteral("elemento"));
        if (elemento == QLatin1String("filapar")) {
            colorPar = valor;
            ++cuenta;
        } else if (elemento == QLatin1String("filaimpar")) {
            colorImpar = valor;
            ++cuenta;
        }
    }
    return cuenta;
}

bool LeerFiltros(const DocumentoXML &doc)
{
    const NodoXML filtros = Primero(doc, QStringLiteral("/Reporte/filtros"));
    // Anything but the exact text "true" turns filtering off. The filter lists are not touched on
    // this path, so the return value, not the lists, tells whether the report can be filtered.
    if (filtros.Atributo(QStringLiteral("filtrar")) != QLatin1String("true"))
        return false;
    SesionReports &s = sesionReports();
    s.RepAliasFiltros.clear();
    for (const NodoXML &f : Debajo(doc, QStringLiteral("/Reporte/filtros"), QStringLiteral("filtro")))
        s.RepAliasFiltros << f.Atributo(QStringLiteral("alias"));
    s.RepTiposFiltros = QStringList(s.RepAliasFiltros.size(), QString());
    // The types come from the stored columns, so these must already belong to the same definition.
    if (!RelacionarFiltrosCampos()) {
        Aviso(QStringLiteral("No hay correspondencia entre los alias de filtros y de campos.") + CRLF
                  + QStringLiteral("La opción de filtrar se ha deshabilitado."),
              QStringLiteral("QUIRVA9"));
        return false;
    }
    // With no `filtro` elements the matching above succeeds without looping, so the empty list is
    // caught here and gives false with no warning.
    return !s.RepAliasFiltros.isEmpty();
}

bool RelacionarFiltrosCampos()
{
    SesionReports &s = sesionReports();
    s.RepTiposFiltros = QStringList(s.RepAliasFiltros.size(), QString());
    for (int i = 0; i < s.RepAliasFiltros.size(); ++i) {
        // The alias must match exactly, and the first column wins when two share it. With a
        // "currency" column Total, the filters Total and Otro get the types "currency" and empty,
        // and the result is true; in the order Otro, Total the first one fails and the result is
        // false.
        const int campo = s.RepAliasCampos.indexOf(s.RepAliasFiltros[i]);
        if (campo >= 0 && campo < s.RepTiposCampos.size())
            s.RepTiposFiltros[i] = s.RepTiposCampos[campo];
        else if (i == 0)
            return false;  // a later filter without a column keeps an empty type
    }
    return true;
}

namespace {

// The filter and grouping parameters of the definition; false when there are no filter
// parameters, and `errorGrave` when the grouping ones are missing.
bool LeerParametros(const DocumentoXML &doc, QString *errorGrave)
{
    using core::vb::Trim;
    // Both tests come before any list is cleared, so a definition without filter parameters leaves
    // the earlier ones in place and `errorGrave` unset.
    const QString ruta = QStringLiteral("/Reporte/parametros/filtrables");
    const QList<NodoXML> filtrables = Debajo(doc, ruta, QStringLiteral("campo"));
    if (!Primero(doc, ruta).valido() || filtrables.isEmpty())
        return false;
    SesionReports &s = sesionReports();
    QStringList *listas[] = {&s.RepFiltrablesNombre, &s.RepFiltrablesAlias, &s.RepFiltrablesTipo,
                             &s.RepFiltrablesSQL, &s.RepFiltrablesDataList, &s.RepFiltrablesTextList};
    for (QStringList *l : listas)
        l->clear();
    for (const NodoXML &c : filtrables) {
        const QString tipo = Trim(c.Atributo(QStringLiteral("tipo")));
        const bool lista = tipo == QLatin1String("list");
        s.RepFiltrablesNombre << Trim(c.Atributo(QStringLiteral("nombre")));
        s.RepFiltrablesAlias << Trim(c.Atributo(QStringLiteral("alias")));
        s.RepFiltrablesTipo << tipo;
        s.RepFiltrablesSQL << Trim(c.Atributo(QStringLiteral("filtSQL")));
        // Only a "list" parameter keeps its two list attributes; the others add an empty text so
        // that the six lists stay the same length.
        s.RepFiltrablesDataList << (lista ? Trim(c.Atributo(QStringLiteral("dataList"))) : QString());
        s.RepFiltrablesTextList << (lista ? Trim(c.Atributo(QStringLiteral("textList"))) : QString());
    }
    s.RepAgrupablesNombre.clear();
    const QString rutaAgrupables = QStringLiteral("/Reporte/parametros/agrupables");
    // The filter lists have been replaced by now, hence the grave error instead of a plain false.
    // A section that is present but has no `campo` is accepted and leaves the grouping list empty.
    if (!Primero(doc, rutaAgrupables).valido()) {
        if (errorGrave)
            *errorGrave = QStringLiteral("El reporte no tiene la sección de campos agrupables.");
        return false;
    }
    for (const NodoXML &c : Debajo(doc, rutaAgrupables, QStringLiteral("campo")))
        s.RepAgrupablesNombre << Trim(c.Atributo(QStringLiteral("nombre")));
    return true;
}

}  // namespace

bool LeerCamposReporte(const DocumentoXML &doc, bool parametros, QString *errorGrave)
{
    if (errorGrave)
        errorGrave->clear();
    const QList<NodoXML> campos = Debajo(doc, QStringLiteral("/Reporte/campos"), QStringLiteral("campo"));
    if (campos.isEmpty())
        return false;
    SesionReports &s = sesionReports();
    s.RepAliasCampos.clear();
    s.RepTiposCampos.clear();
    s.RepAnchosCampos.clear();
    s.RepPorcentajesCampos.clear();
    double total = 0;
    for (const NodoXML &c : campos) {
        const QString alias = QStringLiteral("alias"), ancho = QStringLiteral("ancho"), tipo = QStringLiteral("tipo");
        // Stopping here leaves the lists filled up to the previous column and the shares empty, so
        // after false none of them may be used.
        if (!c.TieneAtributo(alias) || !c.TieneAtributo(ancho) || !c.TieneAtributo(tipo))
            return false;
        s.RepAliasCampos << c.Atributo(alias);
        s.RepTiposCampos << c.Atributo(tipo);
        const long long medida = core::vb::RedondeoBancario(core::vb::Val(c.Atributo(ancho)));
        // The width is clamped before it is narrowed, because a larger number would turn into an
        // unrelated one. The sum is kept in a double, where many large widths cannot overflow.
        s.RepAnchosCampos << qint32(std::clamp<long long>(medida, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        total += s.RepAnchosCampos.last();
    }
    if (parametros && !LeerParametros(doc, errorGrave))
        return false;
    // The total divides the widths below, so 0 must stop here; negative widths can also cancel out
    // to it.
    if (total == 0) {
        if (parametros && errorGrave)
            *errorGrave = QStringLiteral("La suma de los anchos de los campos del reporte es 0.");
        return false;
    }
    for (const qint32 a : s.RepAnchosCampos)
        s.RepPorcentajesCampos << qint32(std::floor(double(a) * 100.0 / total));
    return true;
}

int LeerPaginado(const DocumentoXML &doc)
{
    const QString ruta = QStringLiteral("/Reporte/paginado");
    if (Primero(doc, ruta).Atributo(QStringLiteral("paginar")) != QLatin1String("true"))
        return -1;
    const QList<NodoXML> paginas = Debajo(doc, ruta, QStringLiteral("paginas"));
    SesionReports &s = sesionReports();
    // One slot for each `paginas` element, so the returned index fits both the list and the
    // document; refused entries stay as empty texts.
    s.RepPaginas = QStringList(paginas.size(), QString());
    // Without a marked entry the first valid one is the default: an invalid first entry
    // would leave the viewer an empty page size.
    int primera = -1, marcada = -1;
    for (int j = 0; j < paginas.size(); ++j) {
        const QString texto = paginas[j].TextoCompleto();
        if (!core::vb::IsNumeric(texto) || core::vb::Val(texto) <= 0)
            continue;
        s.RepPaginas[j] = texto;
        if (primera < 0)
            primera = j;
        // Only the presence of the attribute counts, not its value, and the last marked entry
        // wins. For 0, 25 and a marked 50 the list is "", "25", "50" and the result 2; without the
        // mark it is 1. A marked entry that is not a positive number was already skipped above.
        if (paginas[j].TieneAtributo(QStringLiteral("pordefecto")))
            marcada = j;
    }
    return marcada >= 0 ? marcada : primera;
}

bool LeerCamposBoolean(const DocumentoXML &doc)
{
    const QString ruta = QStringLiteral("/Reporte/camposboolean");
    auto error = [] { return ErrorDeLectura("booleanos"); };
    if (!Primero(doc, ruta).valido())
        return error();
    const QList<NodoXML> campos = Debajo(doc, ruta, QStringLiteral("campo"));
    if (campos.isEmpty())
        return false;
    // Rows are gathered here and stored only once all have been read, so a missing attribute
    // leaves the session's table as it was. Each row holds alias, true text and false text, in
    // that order.
    QList<QStringList> tabla;
    for (const NodoXML &c : campos) {
        QStringList fila;
        for (const char *a : {"alias", "verdadero", "falso"}) {
            if (!c.TieneAtributo(QLatin1String(a)))
                return error();
            fila << c.Atributo(QLatin1String(a));
        }
        tabla << fila;
    }
    sesionReports().RepCamposBoolean = tabla;
    return true;
}

bool LeerCamposStatus(const DocumentoXML &doc)
{
    const QString ruta = QStringLiteral("/Reporte/camposstatus");
    QList<QStringList> &tabla = sesionReports().RepCamposStatus;
    // Cleared before anything is checked, so unlike the boolean table this one never keeps an
    // earlier definition's rows, and a failure can leave it empty.
    tabla.clear();
    auto error = [] { return ErrorDeLectura("status"); };
    if (!Primero(doc, ruta).valido())
        return error();
    const QList<NodoXML> grupos = Debajo(doc, ruta, QStringLiteral("grupostatus"));
    if (grupos.isEmpty())
        return false;
    int valores = 0;  // value slots of every row so far
    for (int i = 0; i < grupos.size(); ++i) {
        const NodoXML &g = grupos[i];
        // XPath counts from 1, hence i + 1. The outer parentheses number the groups across the
        // whole section, in the same order as `grupos`.
        const QList<NodoXML> status = doc.Seleccionar(
            QStringLiteral("((%1)[1]//grupostatus)[%2]//status").arg(ruta).arg(i + 1));
        // All rows share one width, the alias plus two slots per status of the largest group so
        // far. With groups of 1 and 3 statuses the first row starts with 3 entries and is padded
        // to 7 when the second is read.
        if (2 * status.size() > valores) {
            valores = 2 * int(status.size());
            for (QStringList &fila : tabla)
                while (fila.size() < valores + 1)
                    fila << QString();
        }
        // The rows take their width from the first group that has statuses.
        if (valores == 0)
            return error();
        QStringList fila(valores + 1, QString());
        fila[0] = g.Atributo(QStringLiteral("alias"));
        for (int k = 0; k < status.size(); ++k) {
            // Values sit at the odd positions and their meanings right after them at the even
            // ones; slots beyond the group's own statuses stay empty.
            fila[2 * k + 1] = status[k].Atributo(QStringLiteral("valor"));
            fila[2 * k + 2] = status[k].Atributo(QStringLiteral("significado"));
        }
        tabla << fila;
    }
    return true;
}

}  // namespace q9::reports
