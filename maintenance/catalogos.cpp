/*
 * Describes the eight library catalogues and turns their edit forms into SQL. DatosCatalogo loads
 * a catalogue's rows and its column metadata; EspecsCampos makes one field description per column
 * from such metadata, and the user's values travel in a list parallel to it. PrimerCampoInvalido
 * checks those values, then SentenciaCambio or ValoresNuevaFila prepares them and EjecutarCambio
 * or AgregarFila runs the statement and reports a refusal in a dialog. Column position ties these
 * steps together, so fields, values and relation queries must keep the table's own order. The
 * current catalogue and selected key live as text in the shared session.
 */
#include "maintenance/catalogos.h"

#include "core/basedatos.h"
#include "core/dialogos.h"
#include "core/identificadores.h"
#include "core/sqlstate.h"
#include "core/vb.h"
#include "maintenance/sesion_maintenance.h"

#include <QRegularExpression>

#include <cmath>

namespace q9::maintenance {

using core::vb::CRLF;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The caption's mark of a required column.
const QString MarcaRequerido = QStringLiteral("* ");

// A text value as the change writes it: NUL removed, blanks trimmed.
QString TextoCambio(const QString &texto)
{
    // NUL goes first, so that blanks next to it are at the edge when Trim runs.
    QString t = texto;
    t.remove(QChar(0));
    return core::vb::Trim(t);
}

// A number value as the change writes it: NULL for an empty text or one that is no number.
QVariant NumeroCambio(const QString &texto)
{
    // Val alone would read text without a number as 0, so such text is turned into NULL before it
    // gets there.
    if (texto.isEmpty() || !core::vb::IsNumeric(texto))
        return QVariant();
    return core::vb::TextoNumero(core::vb::Val(texto));
}

// An unchosen combo becomes NULL, which keeps it apart from a chosen item whose value is 0.
QVariant DatoCombo(const ValorCampo &v) { return v.comboElegido ? QVariant(QString::number(v.comboDato)) : QVariant(); }

bool EsTipoNumerico(const QString &tipo)
{
    return tipo == QLatin1String("smallint") || tipo == QLatin1String("integer") || tipo == QLatin1String("bigint")
           || tipo == QLatin1String("numeric");
}

// The server's refusals, by SQLSTATE, with the words of older servers as fallback.
bool EsDuplicado(const QString &sqlstate, const QString &error)
{
    // The SQLSTATE does not depend on the server's language; the message texts do, hence one
    // Spanish and one English wording.
    return sqlstate == core::sqlstate::ViolacionUnica || error.contains(QLatin1String("llave duplicada"))
           || error.contains(QLatin1String("duplicate key violates"));
}

bool EsLlaveForanea(const QString &sqlstate, const QString &error)
{
    return sqlstate == core::sqlstate::ViolacionLlaveForanea
           || error.contains(QLatin1String("violates foreign key constraint"));
}

QString LineasCaja(const QString &segunda, const QString &tercera)
{
    return QStringList{u("No se puede modificar el campo clave de este registro,"), segunda, tercera, QString(),
                       u("Por favor verifique este dato y reintente la operación")}
        .join(CRLF);
}

}  // namespace

const QList<Catalogo> &Catalogos()
{
    // CatalogoPorNumero indexes this list by number minus one, so entries must stand in the order
    // of their numbers, from 1 and without gaps. The list is static: pointers to its entries, such
    // as the one DatosCatalogo keeps, stay valid.
    static const QList<Catalogo> lista{
        {CatBibliotecas, u("Bibliotecas"), u("bibliotecas"), u("SELECT * FROM catalogos.bibliotecas"),
         u("idbiblioteca")},
        {CatEscuelas, u("Escuelas"), u("escuelas"), u("SELECT * FROM catalogos.escuelas"), u("idescuela")},
        {CatGrupos, u("Grupos"), u("grupos"), u("SELECT * FROM catalogos.grupos"), u("no_grupo")},
        {CatUsuarios, u("Usuarios"), u("usuarios"), u("SELECT * FROM catalogos.usuarios ORDER BY nombre"),
         u("no_cuenta")},
        {CatEditoriales, u("Editoriales"), u("editoriales"), u("SELECT * FROM catalogos.editoriales"),
         u("ideditorial")},
        {CatProveedores, u("Proveedores"), u("proveedores"), u("SELECT * FROM catalogos.proveedores"),
         u("idproveedor")},
        {CatInstituciones, u("Instituciones"), u("instituciones"), u("SELECT * FROM catalogos.instituciones"),
         u("idinstitucion")},
        {CatColecciones, u("Colecciones"), u("colecciones"), u("SELECT * FROM catalogos.colecciones"),
         u("idcoleccion")},
    };
    return lista;
}

const Catalogo *CatalogoPorNumero(qint32 numero)
{
    // Numbers start at 1, so number 1 is entry 0. Zero, negative or too large numbers give null,
    // which also covers the 0 that NumeroDeTabla returns for an unknown table.
    return numero >= 1 && numero <= NumCatalogos ? &Catalogos()[numero - 1] : nullptr;
}

qint32 NumeroDeTabla(const QString &tabla)
{
    for (const Catalogo &c : Catalogos())
        if (c.tabla == tabla)
            return c.numero;
    return 0;
}

// Besides returning the tabs to remove, it writes the default "prestamos" back into an empty
// `modulo`, so the caller goes on with the same module. Numbers run from high to low: removing by
// position in this order does not shift the tabs still to be removed. An unknown module loses
// none.
QList<qint32> TabsQuitados(QString &modulo)
{
    if (modulo.isEmpty())
        modulo = u("prestamos");
    if (modulo == QLatin1String("analisis"))
        return {7, 6, 5, 4, 3};
    if (modulo == QLatin1String("prestamos"))
        return {8, 7, 6, 5};
    if (modulo == QLatin1String("adquis"))
        return {8, 4, 3};
    return {};
}

QString ConsultaMetadatos()
{
    // The ordinal order is what the rest relies on: it numbers the relation queries, lines up the
    // form's values and gives the INSERT its column list. The schema is fixed because the same
    // table name may exist in another one.
    return u("SELECT column_name, is_nullable, data_type, character_maximum_length FROM information_schema.columns "
             "WHERE table_name = $1 AND table_schema = 'catalogos' ORDER BY ordinal_position");
}

QVector<QString> ConsultasRelacion(qint32 catalogo)
{
    // Slots are numbered like the table's columns, from 1, so slot 0 stays empty and slot 6 is the
    // sixth column. An empty slot means the column has no combo. EspecsCampos checks the vector's
    // size before reading it, so tables with more columns than slots are accepted.
    QVector<QString> r(MaxColumnas + 1);
    if (catalogo == CatEscuelas) {
        // Each query names its columns valor and descripcion, so that combos can be filled alike
        // whatever table they come from.
        r[6] =
            u("select idbiblioteca as valor, nombre as descripcion from catalogos.bibliotecas order by idbiblioteca");
    } else if (catalogo == CatUsuarios) {
        r[3] = u("select no_grupo as valor, descripcion from catalogos.grupos order by no_grupo");
        r[4] = u("select idescuela as valor, nombre as descripcion from catalogos.escuelas order by no_escuela");
    }
    return r;
}

// Each entry gives heading, width, a flag, the column read by CeldasFila and, where set last, the
// request to pad the key with LlaveRellenada. An unknown catalogue gives an empty list.
QList<ColumnaLista> ColumnasLista(qint32 catalogo)
{
    switch (catalogo) {
    case CatBibliotecas:
        return {{u("Nombre"), 2500, false, u("nombre")},
                {u("No. Bib."), 800, true, u("idbiblioteca"), true},
                {u("Director"), 2300, false, u("director")},
                {u("Teléfono"), 1000, false, u("telefono")},
                {u("Correo"), 1500, false, u("correo")}};
    case CatEscuelas:
        return {{u("Nombre"), 3000, false, u("nombre")},
                {u("No. Esc."), 800, true, u("idescuela"), true},
                {u("Responsable"), 3000, false, u("responsable")},
                {u("No. Bib."), 800, true, u("idbiblioteca")}};
    case CatGrupos:
        return {{u("Descripción"), 3000, false, u("descripcion")},
                {u("No. Gpo."), 900, false, u("no_grupo")},
                {u("Inicio de Vigencia"), 0, true, u("inicio_vigencia")},
                {u("Fin de Vigencia"), 0, true, u("fin_vigencia")}};
    case CatUsuarios:
        return {{u("Nombre"), 4000, false, u("nombre")},
                {u("No. Cuenta"), 0, false, u("no_cuenta")},
                {u("No. Gpo."), 900, true, u("no_grupo")},
                {u("No. Esc."), 900, true, u("idescuela")}};
    case CatEditoriales:
        return {{u("Nombre"), 4000, false, u("nombre")},
                {u("No. Editorial"), 0, false, u("ideditorial")},
                {u("Representante"), 4000, false, u("representante")}};
    case CatProveedores:
        return {{u("Nombre"), 4000, false, u("empresa")},
                {u("No. Proveedor"), 0, false, u("idproveedor")},
                {u("Representante"), 4000, false, u("representante")}};
    case CatInstituciones:
        return {{u("Nombre"), 4000, false, u("nombre")},
                {u("No.Institucion"), 0, false, u("idinstitucion")},
                {u("Representante"), 4000, false, u("representante")}};
    case CatColecciones:
        return {{u("Nombre"), 2500, false, u("nombre")},
                {u("No.Coleccion"), 0, false, u("idcoleccion")},
                {u("Ubicacion"), 1500, false, u("ubicacion")},
                {u("Descripcion"), 4000, false, u("descripcion")}};
    default: return {};
    }
}

// Pads to ten characters on the left, so that sorting as text follows the order of whole numbers:
// without it "10" would come before "9". A value longer than ten keeps its last ten characters.
QString LlaveRellenada(const QString &valor) { return (QString(10, QLatin1Char(' ')) + valor).right(10); }

QStringList CeldasFila(const core::Recordset &rs, const QList<ColumnaLista> &columnas)
{
    QStringList celdas;
    for (const ColumnaLista &c : columnas) {
        // A column absent from the recordset gives an empty cell, which keeps the row as long as
        // the column list.
        const QString t = rs.IndiceCampo(c.campo) < 0 ? QString() : rs.Texto(c.campo);
        celdas << (c.rellenada ? LlaveRellenada(t) : t);
    }
    return celdas;
}

QString TituloColumna(const QString &columna)
{
    // For example, "no_cuenta" becomes "No cuenta": only the first letter is raised. An empty name
    // is left alone, since it has no first character to replace.
    QString t = columna;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

// Builds one description per metadata row, in column order: length limit, box width, title and
// editor. The result is parallel to the values the form hands back, so no row may be skipped here.
// An invalid recordset gives an empty list.
QList<EspecCampo> EspecsCampos(core::Recordset metadatos, const QVector<QString> &relaciones)
{
    QList<EspecCampo> r;
    if (!metadatos.valido())
        return r;
    int i = 0;
    for (metadatos.MoveFirst(); !metadatos.Eof(); metadatos.MoveNext()) {
        // Raised before use, so the first column is 1, matching the numbering of
        // ConsultasRelacion.
        ++i;
        EspecCampo e;
        e.columna = metadatos.Texto(QStringLiteral("column_name"));
        e.tipo = metadatos.Texto(QStringLiteral("data_type"));
        e.requerido = metadatos.Texto(QStringLiteral("is_nullable")) == QLatin1String("NO");
        if (e.tipo == QLatin1String("character varying") || e.tipo == QLatin1String("character"))
            e.ancho = metadatos.Texto(QStringLiteral("character_maximum_length")).toInt();  // 0: no limit
        else if (e.tipo == QLatin1String("date"))
            e.ancho = 12;
        else if (e.tipo == QLatin1String("smallint"))
            e.ancho = 4;
        else if (e.tipo == QLatin1String("integer") || e.tipo == QLatin1String("bigint"))
            e.ancho = 9;
        // Any other type has no limit and the wide box.
        e.anchoTwips = (e.ancho == 0 || e.ancho >= 35) ? 5260 : 150 * e.ancho + 10;
        // Widths grow by 150 twips a character plus 10: a smallint gets 150 × 4 + 10 = 610, a date
        // 1810, and a limit of 34 gets 5110. From 35 on, or without a limit, the box stays at
        // 5260.
        const QString titulo = TituloColumna(e.columna);
        e.titulo = e.requerido ? MarcaRequerido + titulo : titulo;
        e.foto = titulo.toUpper() == QLatin1String("FOTO");
        // A relation query wins over the column's type, so a numeric key with a related table is
        // chosen from a combo instead of being typed.
        if (i < relaciones.size() && !relaciones[i].isEmpty())
            e.editor = Editor::Combo;
        else if (e.tipo == QLatin1String("date"))
            e.editor = Editor::Fecha;
        else
            e.sinEditor = e.titulo.toUpper() == QLatin1String("ANALISTA");
        r << e;
    }
    return r;
}

int MaximoBarra(int columnas)
{
    // Up to eight columns the answer is -1, apart from any real maximum, which is at least 4.
    if (columnas < 9)
        return -1;
    // With the default rounding mode, 9 columns give 4.5 and so 4, while 11 give 5.5 and so 6. A
    // plain std::round would give 5 for 9.
    return int(std::nearbyint(columnas / 2.0));  // halves go to the even neighbour
}

bool EsNumeroSimple(const QString &texto)
{
    // Takes an optional sign, digits and a decimal point with digits on at least one side: "12",
    // "-3." and ".5" pass, while an empty text, "1e5" and "1,000" do not. Blanks around the number
    // are allowed.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return numero.match(texto).hasMatch();
}

// Returns the zero-based position of the first required field without a proper value, or -1 when
// none is found. Optional fields are skipped, and the check ends at the shorter of the two lists.
int PrimerCampoInvalido(const QList<EspecCampo> &campos, const QList<ValorCampo> &valores)
{
    for (int a = 0; a < campos.size() && a < valores.size(); ++a) {
        const EspecCampo &c = campos[a];
        const ValorCampo &v = valores[a];
        if (!c.requerido)
            continue;
        bool bien = true;
        // The type decides before the editor does, so a date is judged by its flag and not by its
        // text.
        if (c.tipo == QLatin1String("date"))
            bien = v.hayFecha;
        else if (EsTipoNumerico(c.tipo)) {
            if (c.editor == Editor::Combo)
                bien = v.comboElegido && v.comboDato >= 1;
            else if (c.editor == Editor::Texto && !c.sinEditor)
                bien = EsNumeroSimple(v.texto);
        } else if (c.tipo == QLatin1String("character varying"))
            bien = !v.texto.isEmpty() || c.columna == QLatin1String("analista");
        if (!bien)
            return a;
    }
    return -1;
}

QString MensajeCampoRequerido(const QString &titulo)
{
    return u("El campo \"") + titulo + u("\" es obligatorio y no contiene un valor apropiado");
}

// Fills `s` with the UPDATE for one record and returns false, leaving `s` alone, for catalogues
// that have none here. `llave` is the key the record had before editing: it goes in the WHERE,
// while the edited key is among the values set, so the key itself can be changed.
bool SentenciaCambio(qint32 catalogo, const QList<ValorCampo> &valores, const QString &llave, Sentencia &s)
{
    const QString k = llave.trimmed();
    // T and R count fields from 1, like the table's columns, and the list counts from 0. T cleans
    // the text and R passes it as typed. A field beyond the end of the list reads as a default
    // value instead of failing.
    auto T = [&](int i) { return QVariant(TextoCambio(valores.value(i - 1).texto)); };
    auto R = [&](int i) { return QVariant(valores.value(i - 1).texto); };
    switch (catalogo) {
    case CatBibliotecas:
        s.sql = u("UPDATE catalogos.bibliotecas SET idbiblioteca = $1, nombre = $2, nombrecorto = $3, director = $4, "
                  "telefono = $5, correo = $6 WHERE idbiblioteca = $7");
        s.parametros = {NumeroCambio(valores.value(0).texto), T(2), T(3), T(4), T(5), T(6), k};
        return true;
    case CatEscuelas:
        s.sql = u("UPDATE catalogos.escuelas SET idescuela = $1, nombre = $2, nombrecorto = $3, responsable = $4, "
                  "correo = $5, idbiblioteca = $6 WHERE idescuela = $7");
        s.parametros = {R(1), T(2), T(3), T(4), T(5), DatoCombo(valores.value(5)), k};
        return true;
    case CatColecciones:
        s.sql = u("UPDATE catalogos.colecciones SET nombre = $1, idcoleccion = $2, ubicacion = $3, descripcion = $4 "
                  "WHERE idcoleccion = $5");
        // Parameters follow the statement, not the form: nombre is $1 but the second field,
        // idcoleccion is $2 but the first.
        s.parametros = {T(2), R(1), T(3), T(4), k};
        return true;
    default: return false;
    }
}

bool SentenciaBorrado(qint32 catalogo, const QString &llave, Sentencia &s)
{
    const QString k = llave.trimmed();
    // Library and school keys go through a number, which drops padding and leading zeros;
    // collection keys are compared as text and use `k`. The key is bound as a parameter in each
    // case.
    const QString v = core::vb::TextoNumero(core::vb::Val(k));
    switch (catalogo) {
    case CatBibliotecas: s = {u("DELETE FROM catalogos.bibliotecas WHERE idbiblioteca = $1"), {v}}; return true;
    case CatEscuelas: s = {u("DELETE FROM catalogos.escuelas WHERE idescuela = $1"), {v}}; return true;
    case CatColecciones: s = {u("DELETE FROM catalogos.colecciones WHERE idcoleccion = $1"), {k}}; return true;
    default: return false;
    }
}

QString PreguntaBorrado(qint32 catalogo, const QString &nombre)
{
    QString lead;
    // Blanks that indent the question's second line beneath the first; the longer lead of the
    // collections takes 30.
    int blancos = 20;
    switch (catalogo) {
    case CatBibliotecas: lead = u("Esta a punto de eliminar la Biblioteca "); break;
    case CatEscuelas: lead = u("Esta a punto de eliminar la Escuela "); break;
    case CatColecciones:
        lead = u("Esta a punto de eliminar la Colección ");
        blancos = 30;
        break;
    // Catalogues without a DELETE in SentenciaBorrado get an empty question, so the two lists of
    // cases must change together.
    default: return {};
    }
    return lead + u("\"") + nombre.trimmed() + u("\"") + CRLF + QString(blancos, QLatin1Char(' '))
           + u(" ¿ Desea continuar ?");
}

// Produces one value per field, in column order, as AgregarFila requires. A missing value reads as
// a default one, so the result is as long as `campos` even when `valores` is shorter.
QVariantList ValoresNuevaFila(const QList<EspecCampo> &campos, const QList<ValorCampo> &valores,
                              const QString &analista)
{
    QVariantList r;
    for (int f = 0; f < campos.size(); ++f) {
        const ValorCampo v = valores.value(f);
        QVariant valor;
        // Tested before the editors, so the column takes the given analyst, cut to ten characters,
        // whatever the form holds.
        if (campos[f].columna == QLatin1String("analista"))
            valor = analista.left(10);
        else if (campos[f].editor == Editor::Combo)
            valor = DatoCombo(v);
        else if (campos[f].editor == Editor::Fecha)
            valor = v.hayFecha ? QVariant(v.fecha) : QVariant();
        else
            valor = v.texto;
        r << valor;
    }
    return r;
}

// ---------------------------------------------------------------- DatosCatalogo

bool DatosCatalogo::Abrir(qint32 catalogo, QString &error)
{
    // Runs the catalogue's query, then the metadata query, and counts as open only after both
    // succeed. The catalogue is set first because Requery and FilaDeLlave work from it; an unknown
    // number leaves it null, and both then refuse.
    m_catalogo = CatalogoPorNumero(catalogo);
    if (!m_catalogo) {
        error = u("catálogo desconocido");
        return false;
    }
    long cuenta = 0;
    m_datos = core::ExecuteSQLrs(m_catalogo->consulta, cuenta, error);
    if (!error.isEmpty())
        return false;
    m_metadatos = core::ExecuteSQLrsParams(ConsultaMetadatos(), {m_catalogo->tabla}, cuenta, error);
    if (!error.isEmpty())
        return false;
    m_columnas.clear();
    // The names keep the metadata's order, the same order in which EspecsCampos describes the
    // fields.
    for (m_metadatos.MoveFirst(); !m_metadatos.Eof(); m_metadatos.MoveNext())
        m_columnas << m_metadatos.Texto(0);
    m_abierto = true;
    return true;
}

bool DatosCatalogo::Requery(QString &error)
{
    if (!m_catalogo)
        return false;
    long cuenta = 0;
    // The new rows go into a local recordset first, so a failed query leaves the rows already
    // loaded in place. The metadata is not read again.
    core::Recordset rs = core::ExecuteSQLrs(m_catalogo->consulta, cuenta, error);
    if (!error.isEmpty())
        return false;
    m_datos = rs;
    return true;
}

// Returns the zero-based row holding the key, or -1 when it is blank, no data is loaded, the key
// column is absent or no row matches.
int DatosCatalogo::FilaDeLlave(const QString &llave) const
{
    if (!m_catalogo || !m_datos.valido())
        return -1;
    const QString k = llave.trimmed();
    if (k.isEmpty())
        return -1;
    core::Recordset rs = m_datos;
    const int campo = rs.IndiceCampo(m_catalogo->campoLlave);
    if (campo < 0)
        return -1;
    const bool numerico = core::vb::IsNumeric(k);
    for (int f = 0; f < rs.RecordCount(); ++f) {
        rs.Mover(f);
        const QString valor = rs.Texto(campo).trimmed();
        // A numeric key is compared by value, so "7" finds a padded "         7" or "007"; a row
        // whose key is not numeric is passed over. Other keys must match exactly after trimming,
        // case included.
        if (numerico ? (core::vb::IsNumeric(valor) && core::vb::Val(valor) == core::vb::Val(k)) : valor == k)
            return f;
    }
    return -1;
}

void DatosCatalogo::Cerrar()
{
    // The catalogue pointer is kept, so a later Requery still knows which query to run.
    m_datos.Close();
    m_metadatos.Close();
    m_columnas.clear();
    m_abierto = false;
}

// ---------------------------------------------------------------- saving and deleting

void MostrarErrorGeneral(const QString &numero, const QString &descripcion)
{
    core::dialogos().Mensaje(u("Ocurrió el Error No. ") + numero + CRLF + descripcion, core::Botones::Aceptar,
                             core::Icono::Critico, u("QUIRVA9 - ERROR"));
}

// Success is judged by the rows changed, not by the call's result: an UPDATE that runs well but
// matches no row is also reported and returned as Rechazado.
Resultado EjecutarCambio(const Sentencia &s)
{
    long filas = 0;
    QString error;
    core::ExecuteSQLactionParams(s.sql, s.parametros, filas, error);
    if (filas >= 1)
        return Resultado::Hecho;
    // Read straight after the statement, since it describes the last one run.
    const QString estado = core::UltimoSQLSTATE();
    if (EsDuplicado(estado, error))
        core::dialogos().Mensaje(
            LineasCaja(u("puesto que ya existe otro con el mismo valor"), u("dentro del mismo catálogo.")),
            core::Botones::Aceptar, core::Icono::Exclamacion, u("No se debe modificar la clave del registro"));
    else if (EsLlaveForanea(estado, error))
        core::dialogos().Mensaje(LineasCaja(u("puesto que ya se tienen otros registros en otros"),
                                            u("catálogos con información relacionada.")),
                                 core::Botones::Aceptar, core::Icono::Exclamacion,
                                 u("Hay registros relacionados con la clave del registro"));
    else
        core::dialogos().Mensaje(u("No se modificó ningún registro") + CRLF + error, core::Botones::Aceptar,
                                 core::Icono::Critico);
    return Resultado::Rechazado;
}

Resultado AgregarFila(const DatosCatalogo &datos, const QVariantList &valores)
{
    const QStringList &columnas = datos.Columnas();
    // Values are matched to columns by position alone, so a differing count stops here, before any
    // SQL is built.
    if (columnas.isEmpty() || valores.size() != columnas.size()) {
        MostrarErrorGeneral(QStringLiteral("-1"), u("No se conocen las columnas del catálogo"));
        return Resultado::Fallo;
    }
    QStringList nombres, marcas;
    for (int i = 0; i < columnas.size(); ++i) {
        // Column names cannot be bound as parameters, so they are escaped into the text; the
        // values travel apart as $1, $2 and so on.
        nombres << core::EscaparIdentificador(core::ConexionBD(), columnas[i]);
        marcas << u("$%1").arg(i + 1);
    }
    const QString sql = u("INSERT INTO catalogos.") + datos.Tabla() + u(" (") + nombres.join(u(", ")) + u(") VALUES (")
                        + marcas.join(u(", ")) + u(")");
    long filas = 0;
    QString error;
    // Both conditions are needed: a call that succeeds without adding a row still goes on to the
    // error messages.
    if (core::ExecuteSQLactionParams(sql, valores, filas, error) && filas >= 1)
        return Resultado::Hecho;
    const QString estado = core::UltimoSQLSTATE();
    // A duplicate key is something the user can correct, so it returns Rechazado; other errors
    // show their number and description and return Fallo.
    if (EsDuplicado(estado, error)) {
        core::dialogos().Mensaje(u("Al parecer el campo clave \"") + columnas.first()
                                     + u("\" está duplicado, por favor verifique lo anterior e inténtelo nuevamente"),
                                 core::Botones::Aceptar, core::Icono::Critico, u("Error al agregar un nuevo registro"));
        return Resultado::Rechazado;
    }
    MostrarErrorGeneral(estado, core::DescripcionErrorSQL(error, estado));
    return Resultado::Fallo;
}

// Zero rows, whether from an error or from a key that no longer exists, give the same warning and
// Rechazado. `filas` is reset first, so the caller never reads an old count.
Resultado EjecutarBorrado(const Sentencia &s, long &filas)
{
    filas = 0;
    QString error;
    core::ExecuteSQLactionParams(s.sql, s.parametros, filas, error);
    if (filas >= 1)
        return Resultado::Hecho;
    core::dialogos().Mensaje(u("No se eliminó ningún registro, verifique que") + CRLF
                                 + u("este registro no tenga otros registros relacionados"),
                             core::Botones::Aceptar, core::Icono::Exclamacion, u("Cuidado: Error al borrar"));
    return Resultado::Rechazado;
}

// ---------------------------------------------------------------- search and session values

int BuscarElementoList(const QStringList &textos, int seleccionada, const QString &texto, bool completa)
{
    const QString buscado = texto.toLower();
    // Starts after the selected item, so repeating the search moves to the next match, and it does
    // not wrap round. With nothing selected, -1, it starts at the first item.
    for (int f = qMax(0, seleccionada + 1); f < textos.size(); ++f) {
        const QString celda = textos[f].toLower();
        if (completa ? celda == buscado : celda.contains(buscado))
            return f + 1;
    }
    return 0;
}

qint32 ClaveSeleccionadaActual() { return sesionMaintenance().ClaveSeleccionada.toInt(); }

void PonerClaveSeleccionada(qint32 clave) { sesionMaintenance().ClaveSeleccionada = QString::number(clave); }

// Text that is no number reads as 0, for which CatalogoPorNumero gives null.
qint32 CatalogoActualNumero() { return sesionMaintenance().CatalogoActual.toInt(); }

}  // namespace q9::maintenance
