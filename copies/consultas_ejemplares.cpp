/*
 * Reads copies joined to their bibliographic record and library into MetadataEjemplar values, for
 * one label or for a growing list. The label loaders report failures in a message box, while
 * cargaMetadataEjemplar and cargaMetadataEjemplares append to a list and hand failures back as
 * text. In such a list ultimo is the index of the last element filled, and elementos may reach
 * further. The overloads without a list work on the session's shared Metadata, and
 * AbrirListadoFichas fills the session's ListadoFichas. The loaders check the 16-bit numbers
 * before they store anything.
 */
#include "copies/consultas_ejemplares.h"

#include "copies/sesion_copias.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/vb.h"

#include <limits>
#include <optional>

namespace q9::copies {

namespace {

using core::vb::CRLF;

// The number of a field read as a number: NULL (and a text that is none) as 1.
qint64 ComoNumero(const core::Recordset &rs, const QString &campo)
{
    return core::FormatoTextoCampo(rs.Campo(campo), 0).toString().toLongLong();
}

// A number of the record's 16-bit fields; nothing when it does not fit.
std::optional<qint16> Corto(qint64 valor)
{
    // Both limits pass: 32767 is returned, 32768 is not. Callers must test the result before they
    // dereference it.
    if (valor < std::numeric_limits<qint16>::min() || valor > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(valor);
}

// The failure of a 16-bit field that does not fit, as the run-time names it.
QString Desbordamiento(const QString &campo, qint64 valor)
{
    return QStringLiteral("Desbordamiento (") + campo + QStringLiteral(" = ") + QString::number(valor)
           + QStringLiteral(")");
}

void CajaError(const QString &descripcion)
{
    core::dialogos().Mensaje(QStringLiteral("Error: '") + descripcion + QStringLiteral("'"), core::Botones::Aceptar,
                             core::Icono::Critico, QString());
}

// A query through the reconnecting routine; on failure the server's description.
core::Recordset Consulta(const QString &sql, const QVariantList &parametros, QString &descripcion)
{
    // An empty descripcion means that the query ran, even if it found no row, so callers test it
    // before the recordset.
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, parametros, cuenta, error);
    descripcion = error.isEmpty() ? QString() : core::DescripcionErrorSQL(error, core::UltimoSQLSTATE());
    return rs;
}

// The "starts with" pattern of a typed prefix: its own %, _ and \ match literally.
QString PatronPrefijo(const QString &prefijo)
{
    QString p = prefijo.toUpper();
    // The backslash must be doubled first; later it would also double the ones put before % and _.
    // The prefix a_1% ends as A\_1\%%, where only the last % is a wildcard.
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p + QLatin1Char('%');
}

QString TextoCampo(const core::Recordset &rs, const QString &campo)
{
    return rs.EsNulo(campo) ? QString() : rs.Texto(campo);
}

// The call number of the label from tags 050, 082 and 090 of the copy's record, when its
// chosen tag has no subfield a. A query error (a subfield in two of the tags) leaves it.
void ClasificacionDeRespaldo(const QString &numadqui, QString &clasificacion)
{
    // PostgreSQL reads 050 as decimal 50. Each subfield is a scalar subquery: two matching rows
    // make the query fail, none gives NULL, and the outer SELECT still returns its one row.
    const QString sub = QStringLiteral(
        "(SELECT contenido FROM analisis.etiquetasmarc m INNER JOIN analisis.fichas f on f.idficha=m.idficha "
        "INNER JOIN analisis.ejemplares e on e.idficha=f.idficha WHERE e.no_adqui=$1 AND m.numetiqueta in "
        "(050,082,090) and m.subcampo='%1')");
    QString descripcion;
    core::Recordset rs = Consulta(QStringLiteral("SELECT ") + sub.arg(QLatin1Char('a')) + QStringLiteral(" AS suba, ")
                                      + sub.arg(QLatin1Char('b')) + QStringLiteral(" AS subb"),
                                  {numadqui.toUpper()}, descripcion);
    if (!descripcion.isEmpty() || !rs.valido() || rs.Eof())
        return;
    QString texto =
        (TextoCampo(rs, QStringLiteral("suba")) + QLatin1Char(' ') + TextoCampo(rs, QStringLiteral("subb"))).trimmed();
    // One pass only shortens a run of blanks, four become two, so it repeats until single blanks
    // are left.
    while (texto.contains(QLatin1String("  ")))
        texto.replace(QLatin1String("  "), QLatin1String(" "));
    if (!texto.isEmpty())
        clasificacion = texto;
}

}  // namespace

QString TextoVolumen(const QVariant &volumen)
{
    // NULL becomes the text 0, and a text that is not numeric is returned unchanged.
    if (!volumen.isValid() || volumen.isNull())
        return QStringLiteral("0");
    const QString texto = volumen.toString();
    if (core::vb::IsNumeric(texto))
        return core::FormatoTextoCampo(texto, 0).toString();
    return texto;
}

// Returns the idficha of the copy found, or 0. preferencia goes in as a choice and comes out as
// the tag used: 1 gives 82, 2 gives 90, anything else 50. It must be set again before another
// call, because 82 passed back in selects 50. A blank number returns before preferencia is
// touched.
qint32 CargaDatosEtiquetaEjemplar(const QString &numadqui, MetadataEjemplar &etiqueta, quint8 &preferencia,
                                  bool porColeccion, qint32 idbiblioteca)
{
    const QString numero = numadqui.trimmed();
    if (numero.isEmpty())
        return 0;
    const qint32 tag = preferencia == 1 ? 82 : preferencia == 2 ? 90 : 50;
    preferencia = static_cast<quint8>(tag);

    // LIMIT 1 keeps this a single value when the subfield is repeated; a second row would make the
    // statement fail.
    const QString subcampo = QStringLiteral(
        "(SELECT contenido FROM analisis.etiquetasmarc WHERE idficha = EJ.idficha AND numetiqueta = $2 AND "
        "SUBCAMPO = '%1' LIMIT 1)");
    const QString a = subcampo.arg(QLatin1Char('a'));
    const QString b = subcampo.arg(QLatin1Char('b'));
    // The blank is joined on even without subfield b: QA76 alone arrives as "QA76 ", and a NULL
    // subfield a makes the whole text NULL. The later test for a blank relies on this, so the
    // value must not be trimmed before it. The left join keeps copies without a library, while the
    // collection join drops copies without a collection.
    QString sql =
        QStringLiteral("SELECT f.idtipomaterial, EJ.ficha_no as Ficha, no_adqui as numadqui, b.idbiblioteca, "
                       "volumen, ejemplar, tomo, b.nombre as NomBIB, ")
        + (porColeccion ? QStringLiteral("col.nombre") : QStringLiteral("b.nombrecorto"))
        + QStringLiteral(" as NOMBRECORTO, f.titulo as Titulo, f.autor as Autor, f.isbn as ISBN, ") + a
        + QStringLiteral(" || ' ' || (CASE WHEN ") + b + QStringLiteral(" IS NULL THEN '' ELSE ") + b
        + QStringLiteral(" END) as Clasificacion, f.idficha, EJ.accesible, EJ.idcoleccion, EJ.idejemplar, "
                         "EJ.idescuela, EJ.revanio, EJ.revejemplar, EJ.revnotaejemplar, EJ.revnum, "
                         "EJ.revnumespecial, EJ.revvol "
                         "FROM analisis.fichas f INNER JOIN (analisis.ejemplares as EJ LEFT JOIN "
                         "catalogos.bibliotecas as b ON EJ.idbiblioteca=b.idbiblioteca) ON f.idficha = EJ.idficha ")
        + (porColeccion ? QStringLiteral("INNER JOIN catalogos.colecciones col ON col.idcoleccion=EJ.idcoleccion ")
                        : QString())
        // Only a record with tag rows has a label.
        + QStringLiteral("WHERE EXISTS (SELECT 1 FROM analisis.etiquetasmarc et WHERE et.idficha = f.idficha) AND "
                         "%1");
    // The first entry holds the place of the number and is filled before each query. The order
    // follows the $ numbers: number, tag, then the library when one is asked for.
    QVariantList parametros{QVariant(), tag};
    if (idbiblioteca > 0) {
        sql += QStringLiteral(" AND EJ.idbiblioteca = $3");
        parametros << idbiblioteca;
    }
    // Column 3 is no_adqui; reordering the selected columns would change the sort and so the copy
    // chosen.
    sql += QStringLiteral(" ORDER BY 3 ASC LIMIT 1");

    // The number itself sorts before every number it begins, so an exact match (any
    // case) answers without reading the numbers that extend it.
    QString descripcion;
    parametros[0] = numero.toUpper();
    core::Recordset rs = Consulta(sql.arg(QStringLiteral("upper(EJ.no_adqui) = $1")), parametros, descripcion);
    // The prefix is tried only when the exact search ran and found nothing: 123 can then answer
    // with 1234.
    if (descripcion.isEmpty() && rs.valido() && rs.Eof()) {
        parametros[0] = PatronPrefijo(numero);
        rs = Consulta(sql.arg(QStringLiteral("upper(EJ.no_adqui) LIKE $1")), parametros, descripcion);
    }
    if (!descripcion.isEmpty()) {
        CajaError(descripcion);
        return 0;
    }
    if (!rs.valido() || rs.Eof())
        return 0;

    // Working on a copy leaves etiqueta untouched when a number does not fit. Fields not read
    // here, such as editorial and idenviodpi, keep the caller's values.
    MetadataEjemplar e = etiqueta;
    e.autor = TextoCampo(rs, QStringLiteral("Autor"));
    e.clasificacion = TextoCampo(rs, QStringLiteral("Clasificacion"));
    e.titulo = TextoCampo(rs, QStringLiteral("Titulo"));
    e.isbn = TextoCampo(rs, QStringLiteral("ISBN"));
    e.nombrebiblioteca = TextoCampo(rs, QStringLiteral("NomBIB"));
    // With porColeccion this is the collection's name. At most 25 characters are kept, without a
    // blank left at the cut.
    e.clavebiblioteca = TextoCampo(rs, QStringLiteral("NOMBRECORTO")).left(25).trimmed();
    e.ficha_no = rs.Campo(QStringLiteral("Ficha")).toInt();
    e.idficha = rs.Campo(QStringLiteral("idficha")).toInt();
    e.no_adqui = TextoCampo(rs, QStringLiteral("numadqui")).trimmed();
    // The 16-bit fields must fit, as a copy record holds them.
    const qint64 tomo = ComoNumero(rs, QStringLiteral("tomo"));
    const qint64 ejemplar = ComoNumero(rs, QStringLiteral("ejemplar"));
    const qint64 accesible = ComoNumero(rs, QStringLiteral("accesible"));
    const qint64 revanio = ComoNumero(rs, QStringLiteral("revanio"));
    // Stops at the first field out of range and names it. The dereferences below depend on this
    // check, since an empty optional must not be dereferenced.
    for (const auto &[campo, valor] : {std::pair{QStringLiteral("tomo"), tomo},
                                       {QStringLiteral("ejemplar"), ejemplar},
                                       {QStringLiteral("accesible"), accesible},
                                       {QStringLiteral("revanio"), revanio}})
        if (!Corto(valor)) {
            CajaError(Desbordamiento(campo, valor));
            return 0;
        }
    e.tomo = *Corto(tomo);
    e.ejemplar = *Corto(ejemplar);
    e.accesible = *Corto(accesible);
    e.revanio = *Corto(revanio);
    e.idcoleccion = static_cast<qint32>(ComoNumero(rs, QStringLiteral("idcoleccion")));
    e.idejemplar = static_cast<qint32>(ComoNumero(rs, QStringLiteral("idejemplar")));
    e.idescuela = static_cast<qint32>(ComoNumero(rs, QStringLiteral("idescuela")));
    e.revejemplar = static_cast<qint32>(ComoNumero(rs, QStringLiteral("revejemplar")));
    e.revnum = static_cast<qint32>(ComoNumero(rs, QStringLiteral("revnum")));
    e.revvol = static_cast<qint32>(ComoNumero(rs, QStringLiteral("revvol")));
    e.volumen = core::FormatoTextoCampo(rs.Campo(QStringLiteral("volumen")), 2).toString();
    e.revnotaejemplar = core::FormatoTextoCampo(rs.Campo(QStringLiteral("revnotaejemplar")), 2).toString();
    e.revnumespecial =
        core::FormatoTextoCampo(rs.Campo(QStringLiteral("revnumespecial")), 4).toString() == QLatin1String("True");
    e.idtipomaterial = rs.Campo(QStringLiteral("idtipomaterial")).toInt();

    // Without subfield a in the chosen tag the text is NULL or has no blank.
    if (!e.clasificacion.contains(QLatin1Char(' ')))
        ClasificacionDeRespaldo(numero, e.clasificacion);
    etiqueta = e;
    return e.idficha;
}

// Takes the next copy in the database's order of no_adqui, whatever its library. The
// classification is the one stored in fichas, not one built from tags. The result is ficha_no,
// where CargaDatosEtiquetaEjemplar returns idficha, so the two are not interchangeable.
qint32 CargaDatosEtiquetaSiguiente(const QString &numadqui, MetadataEjemplar &etiqueta)
{
    QString descripcion;
    core::Recordset rs = Consulta(
        QStringLiteral("SELECT EJ.ficha_no as Ficha, no_adqui as numadqui, b.idbiblioteca, volumen, ejemplar, tomo, "
                       "b.nombre as NomBIB, b.nombrecorto as NOMBRECORTO, f.titulo as Titulo, f.autor as Autor, "
                       "f.isbn as ISBN, f.clasificacion as Clasificacion, f.idficha FROM analisis.fichas f INNER "
                       "JOIN (analisis.ejemplares as EJ LEFT JOIN catalogos.bibliotecas as b ON "
                       "EJ.idbiblioteca=b.idbiblioteca) ON f.idficha = EJ.idficha WHERE EJ.no_adqui > $1 ORDER BY "
                       "EJ.no_adqui LIMIT 2"),
        {numadqui}, descripcion);
    if (!descripcion.isEmpty()) {
        CajaError(descripcion);
        return 0;
    }
    if (!rs.valido() || rs.Eof())
        return 0;
    // NULL is read as 0 here, while CargaDatosEtiquetaEjemplar reads these fields through
    // ComoNumero.
    const qint64 tomo = rs.EsNulo(QStringLiteral("tomo")) ? 0 : rs.Campo(QStringLiteral("tomo")).toLongLong();
    const qint64 ejemplar =
        rs.EsNulo(QStringLiteral("ejemplar")) ? 0 : rs.Campo(QStringLiteral("ejemplar")).toLongLong();
    if (!Corto(tomo) || !Corto(ejemplar)) {
        CajaError(Corto(tomo) ? Desbordamiento(QStringLiteral("ejemplar"), ejemplar)
                              : Desbordamiento(QStringLiteral("tomo"), tomo));
        return 0;
    }
    etiqueta.autor = TextoCampo(rs, QStringLiteral("Autor"));
    etiqueta.clavebiblioteca = TextoCampo(rs, QStringLiteral("NOMBRECORTO"));
    etiqueta.clasificacion = TextoCampo(rs, QStringLiteral("Clasificacion"));
    etiqueta.titulo = TextoCampo(rs, QStringLiteral("Titulo"));
    etiqueta.isbn = TextoCampo(rs, QStringLiteral("ISBN"));
    etiqueta.nombrebiblioteca = TextoCampo(rs, QStringLiteral("NomBIB"));
    etiqueta.no_adqui = TextoCampo(rs, QStringLiteral("numadqui"));
    etiqueta.ejemplar = *Corto(ejemplar);
    etiqueta.ficha_no = rs.Campo(QStringLiteral("Ficha")).toInt();
    etiqueta.idficha = rs.Campo(QStringLiteral("idficha")).toInt();
    etiqueta.tomo = *Corto(tomo);
    etiqueta.volumen = TextoVolumen(rs.Campo(QStringLiteral("volumen")));
    return etiqueta.ficha_no;
}

// Replaces the session's list and walks it to the end to count its rows; ultimo ends as the first
// column of the last row. It returns 0 both for a failure, which is shown in a box, and for an
// empty list, which is not. The walk leaves the list at Eof, so a caller must move to the first
// row before reading it.
qint32 AbrirListadoFichas(const QString &sql, const QVariantList &parametros, QString &ultimo)
{
    // A connection lost before the query left is opened again and the query run again by
    // the query routine itself.
    ultimo.clear();
    long cuenta = 0;
    QString error;
    core::Recordset &rs = sesionCopias().ListadoFichas;
    rs = core::ExecuteSQLrsParams(sql, parametros, cuenta, error);
    if (!error.isEmpty()) {
        const QString numero = core::UltimoSQLSTATE();
        core::dialogos().Mensaje(QStringLiteral("Ocurrió el error ") + numero + QStringLiteral(" ")
                                     + core::DescripcionErrorSQL(error, numero),
                                 core::Botones::Aceptar, core::Icono::Critico, QStringLiteral("Abrir Listado Fichas"));
        return 0;
    }
    if (!rs.valido() || rs.Eof())
        return 0;
    qint32 n = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ++n;
        ultimo = rs.Texto(0);
    }
    return n;
}

// n is the highest index, not the count: 20 gives elements 0 to 20, and -1 or less gives none.
// With ultimo at -1 the next append goes to index 0.
void InicializaMetadataEjemplar(ListaMetadataEjemplares &lista, qint32 n)
{
    lista.elementos = QVector<MetadataEjemplar>(qMax(0, n + 1));
    lista.ultimo = -1;
}

void InicializaMetadataEjemplar(qint32 n) { InicializaMetadataEjemplar(sesionCopias().Metadata, n); }

// Leaves one blank element but does not touch ultimo, so a later append still goes to ultimo + 1;
// InicializaMetadataEjemplar is what resets it.
void LimpiaMetadataEjemplar(ListaMetadataEjemplares &lista)
{
    MetadataEjemplar vacio;
    vacio.clavebiblioteca = QStringLiteral("0");
    vacio.volumen = QStringLiteral("0");
    lista.elementos = QVector<MetadataEjemplar>{vacio};
}

void LimpiaMetadataEjemplar() { LimpiaMetadataEjemplar(sesionCopias().Metadata); }

void InicializaEjemplar(MetadataEjemplar &ejemplar)
{
    // Taken out first, because the assignment below replaces the whole value and idenviodpi has to
    // survive it.
    const qint32 envio = ejemplar.idenviodpi;
    ejemplar = MetadataEjemplar();
    ejemplar.idficha = -1;
    ejemplar.volumen = QStringLiteral("0");
    ejemplar.idenviodpi = envio;
}

qint32 cargaMetadataEjemplar(const QString &numadqui, QString &errorTexto, qint32 idbiblioteca, qint32 idenvio)
{
    return cargaMetadataEjemplar(sesionCopias().Metadata, numadqui, errorTexto, idbiblioteca, idenvio);
}

namespace {

// The copy columns of the shipment lists' look-ups, for "WHERE e.no_adqui=$1 …".
const QString SqlMetadata = QStringLiteral(
    "SELECT f.idficha,e.idejemplar,f.ficha_no,f.titulo,f.autor,f.clasificacion,f.isbn,e.no_adqui,e.volumen,"
    "e.tomo,f.editorial,e.ejemplar,e.idbiblioteca,b.nombrecorto as biblioteca,b.nombre as bib2 FROM "
    "analisis.fichas f INNER JOIN analisis.ejemplares e ON e.idficha=f.idficha INNER JOIN catalogos.bibliotecas "
    "b ON b.idbiblioteca=e.idbiblioteca WHERE e.no_adqui=");

// Appends the copy on the current row of `rs` to `lista`; the error text when it does not
// fit the list's numbers (nothing appended).
QString AgregarMetadata(ListaMetadataEjemplares &lista, const core::Recordset &rs, const QString &numadqui,
                        qint32 idenvio)
{
    // A NULL number reads as 0; the 16-bit numbers must fit.
    auto numero = [&](const char *campo) {
        return rs.EsNulo(QLatin1String(campo)) ? 0 : rs.Campo(QLatin1String(campo)).toLongLong();
    };
    // Checked before the list grows, so a copy that does not fit leaves elementos, capacidad and
    // ultimo as they were.
    const qint64 tomo = numero("tomo");
    const qint64 ejemplar = numero("ejemplar");
    if (!Corto(tomo) || !Corto(ejemplar))
        return QStringLiteral("No se pudo cargar los metadatos del ejemplar '") + numadqui + QStringLiteral("'") + CRLF
               + QStringLiteral("Error 6 en la línea 6") + CRLF
               + (Corto(tomo) ? Desbordamiento(QStringLiteral("ejemplar"), ejemplar)
                              : Desbordamiento(QStringLiteral("tomo"), tomo));

    QVector<MetadataEjemplar> &elementos = lista.elementos;
    const qint32 indice = lista.ultimo + 1;
    // elementos can be longer than capacidad, since InicializaMetadataEjemplar sets only its size.
    // With 21 elements, capacidad 0 and index 21, the first pass raises capacidad to 20 and keeps
    // 21 elements; the second raises it to 40 and gives 41. qMax keeps a pass from shortening the
    // vector.
    while (elementos.size() - 1 < indice) {
        lista.capacidad += 20;
        elementos.resize(qMax<qint32>(lista.capacidad + 1, int(elementos.size())));
    }
    // Taken only after the growth, because resize may move the elements and leave an earlier
    // reference dangling.
    MetadataEjemplar &m = elementos[indice];
    m.titulo = TextoCampo(rs, QStringLiteral("titulo"));
    m.autor = TextoCampo(rs, QStringLiteral("autor"));
    m.editorial = TextoCampo(rs, QStringLiteral("editorial"));
    m.clasificacion = TextoCampo(rs, QStringLiteral("clasificacion"));
    m.isbn = TextoCampo(rs, QStringLiteral("isbn"));
    m.ficha_no = static_cast<qint32>(numero("ficha_no"));
    m.idejemplar = static_cast<qint32>(numero("idejemplar"));
    m.idficha = static_cast<qint32>(numero("idficha"));
    m.no_adqui = numadqui;
    const QString corto = TextoCampo(rs, QStringLiteral("biblioteca"));
    // The full name stands in when the short one is NULL or empty.
    m.nombrebiblioteca = corto.isEmpty() ? TextoCampo(rs, QStringLiteral("bib2")) : corto;
    // Here the field holds the library's id as text, while the label loaders put a short name in
    // it.
    m.clavebiblioteca = TextoCampo(rs, QStringLiteral("idbiblioteca"));
    m.marca = 0;
    m.tomo = *Corto(tomo);
    m.ejemplar = *Corto(ejemplar);
    m.volumen = TextoVolumen(rs.Campo(QStringLiteral("volumen")));
    // With 0 or less the element keeps the idenviodpi it already had.
    if (idenvio > 0)
        m.idenviodpi = idenvio;
    lista.ultimo = indice;
    return {};
}

QString NoLocalizado(const QString &numadqui) { return QStringLiteral("No se localizo el ejemplar ") + numadqui; }

}  // namespace

// Appends the copy with exactly this number, from any library when idbiblioteca is below 1. The
// result is lista.ultimo even after a failure, when it points to an earlier copy or is still -1,
// so success must be read from an empty errorTexto.
qint32 cargaMetadataEjemplar(ListaMetadataEjemplares &lista, const QString &numadqui, QString &errorTexto,
                             qint32 idbiblioteca, qint32 idenvio)
{
    errorTexto.clear();
    QString sql = SqlMetadata + QStringLiteral("$1");
    QVariantList parametros{numadqui};
    if (idbiblioteca > 0) {
        sql += QStringLiteral(" AND e.idbiblioteca=$2");
        parametros << idbiblioteca;
    }
    long cuenta = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(sql, parametros, cuenta, error);
    if (!error.isEmpty())
        errorTexto = QStringLiteral("[cargaMetadataEjemplar] - ") + error;
    else if (!rs.valido() || rs.Eof())
        errorTexto = NoLocalizado(numadqui);
    else
        errorTexto = AgregarMetadata(lista, rs, numadqui, idenvio);
    return lista.ultimo;
}

// Loads many copies with one query. errores runs parallel to pedidos, with an empty text for each
// copy loaded. Copies are appended in the order asked, and a number asked twice is appended twice.
// The returned index tells only where the list ends, so each outcome must be read from errores.
qint32 cargaMetadataEjemplares(ListaMetadataEjemplares &lista, const QList<PedidoMetadataEjemplar> &pedidos,
                               QStringList &errores)
{
    errores = QStringList(pedidos.size(), QString());
    if (pedidos.isEmpty())
        return lista.ultimo;
    // Both lists are filled in step, because unnest pairs them by position and would pad a shorter
    // one with NULL.
    QStringList numeros;
    QVariantList bibliotecas;
    for (const PedidoMetadataEjemplar &p : pedidos) {
        numeros << p.numadqui;
        bibliotecas << p.idbiblioteca;
    }
    // Each asked copy's first row, as its own query would find it, in the order asked.
    const QString sql =
        QStringLiteral("SELECT p.i, m.* FROM unnest($1::text[], $2::int[]) WITH ORDINALITY AS p(num, bib, i) "
                       "CROSS JOIN LATERAL (")
        + SqlMetadata + QStringLiteral("p.num AND (p.bib <= 0 OR e.idbiblioteca = p.bib) LIMIT 1) m ORDER BY p.i");
    long cuenta = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(sql, {numeros, QVariant(bibliotecas)}, cuenta, error);
    if (!error.isEmpty()) {
        // One failed query gives every request the same text, and the list stays as it was.
        for (QString &e : errores)
            e = QStringLiteral("[cargaMetadataEjemplar] - ") + error;
        return lista.ultimo;
    }
    qsizetype siguiente = 0;  // the next asked copy not yet seen among the rows
    // The lateral join drops requests without a match, which show up as gaps in p.i. With three
    // requests and rows for 1 and 3, the second row has index 2, so errores[1] is marked before
    // that row is appended.
    auto sinFila = [&](qsizetype hasta) {
        for (; siguiente < hasta; ++siguiente)
            errores[siguiente] = NoLocalizado(pedidos[siguiente].numadqui);
    };
    for (rs.MoveFirst(); rs.valido() && !rs.Eof(); rs.MoveNext()) {
        // WITH ORDINALITY counts from 1, the lists here from 0.
        const qsizetype i = rs.Campo(0).toLongLong() - 1;
        sinFila(i);
        errores[i] = AgregarMetadata(lista, rs, pedidos[i].numadqui, pedidos[i].idenvio);
        siguiente = i + 1;
    }
    // Marks the requests after the last row, or all of them when no row came back.
    sinFila(pedidos.size());
    return lista.ultimo;
}

}  // namespace q9::copies
