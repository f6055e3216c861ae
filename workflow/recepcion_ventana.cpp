/*
 * Turns shipment rows into display lines and later reads those lines back as keys: CopiasDelEnvio
 * lists the copies, and the number that NumAdquiDeDetalle cuts from a line is what
 * DetallesNumAdqui looks up. The log functions build on one another in the same way, from path and
 * entry text to the append. Nothing is kept between calls. Only the copies query tells the user of
 * a failure; the repair, the details and the log stay silent.
 */
#include "workflow/recepcion_ventana.h"

#include "core/archivos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/listas.h"
#include "core/utilidades.h"
#include "core/vb.h"

namespace q9::workflow {

namespace {

using core::vb::CRLF;

// Column 1 is the display text itself, so ORDER BY 1 sorts as text: 10 comes before 9.
// NumAdquiDeDetalle finds the end of the number by the blanks after it, so at least two must stay.
const QString ConsultaCopiasEnvio = QStringLiteral(
    "SELECT e.numadqui  || '                       <.>',e.iditem FROM adquis.titulosdetalle t INNER JOIN "
    "adquis.ejemplaresdetalle e ON e.iditem=t.iditem WHERE (e.estado='ERC' or e.estado='EDC') AND e.idenvio=$1 "
    "ORDER BY 1 ASC ");

// One half of the details query: purchases (with requests) or donations.
QString DetallesDe(const QString &tipo, const QString &escuela, const QString &idsol, const QString &origen)
{
    // Column names and joins are spliced in as text, so callers must pass fixed literals; only the
    // number is bound. The inner joins drop a copy that lacks its publisher, material type, title
    // or author row.
    return QStringLiteral("  SELECT ej.numadqui, '") + tipo
           + QStringLiteral("'::text AS tipo, COALESCE(t.isbn, ' -- '::character varying) AS isbn, titulos.descriptor "
                            "AS titulo, autores.descriptor AS autor, s.idbiblioteca, s.")
           + escuela + QStringLiteral(" AS escuela, s.") + idsol
           + QStringLiteral(" AS idsol, ed.nombre AS editorial, t.edicion, (CASE WHEN ej.tienematcomp=TRUE THEN "
                            "'**'::text || ej.notas || '** complementario' ELSE tip.nombre END) as tipomat FROM "
                            "adquis.titulosdetalle t JOIN adquis.ejemplaresdetalle ej ON t.iditem = ej.iditem JOIN "
                            "catalogos.editoriales ed ON ed.ideditorial = t.ideditorial ")
           + origen
           + QStringLiteral(" JOIN catalogos.adquis_autoridades titulos ON titulos.iddescriptor = t.idtitulo JOIN "
                            "catalogos.adquis_autoridades autores ON autores.iddescriptor = t.idautor JOIN "
                            "catalogos.tiposmateriales tip ON tip.idtipomaterial=t.tipomaterial WHERE "
                            "titulos.tipo_aut::text = 'T'::text AND autores.tipo_aut::text = 'A'::text AND "
                            "ej.numadqui=$1");
}

// UNION needs both halves to give the same columns in the same order, so for donations escuela
// carries idinstitucion and idsol carries iddonacion. Both halves use $1, so one bound value
// serves the two.
const QString ConsultaDetalles =
    QStringLiteral("SELECT m.numadqui, m.tipo, m.isbn, m.titulo, m.autor, m.idbiblioteca, m.escuela, m.idsol, "
                   "m.editorial, m.edicion, m.tipomat FROM ( ")
    + DetallesDe(QStringLiteral("Compra"), QStringLiteral("idescuela"), QStringLiteral("idsolicitud"),
                 QStringLiteral("JOIN adquis.solicitudes s ON t.idsolicitud = s.idsolicitud"))
    + QStringLiteral(" UNION ")
    + DetallesDe(QStringLiteral("Donación"), QStringLiteral("idinstitucion"), QStringLiteral("iddonacion"),
                 QStringLiteral("JOIN adquis.donaciones s ON t.iddonacion = s.iddonacion"))
    + QStringLiteral(" ) as m");

QString SinSaltos(QString texto)
{
    return texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

void RepararCopiasRecibidas()
{
    long filas = 0;
    QString error;
    // Repaired rows get a fecharecepdpi, so a second run no longer picks them. The date written is
    // the time of the repair, to the second. The update matches by numadqui alone, whatever the
    // shipment of the row.
    core::ExecuteSQLaction(
        QStringLiteral("UPDATE adquis.ejemplaresdetalle SET estado = 'DPI', fecharecepdpi = "
                       "current_timestamp::timestamp(0) WHERE numadqui IN (\r\nSELECT ad.numadqui FROM "
                       "adquis.ejemplaresdetalle ad INNER JOIN analisis.ejemplaresdetallesdpi det ON ad.numadqui = "
                       "det.numadqui WHERE idenvio NOTNULL AND fecharecepdpi ISNULL)"),
        filas, error);
}

void CopiasDelEnvio(long long idEnvio, QStringList &lineas)
{
    // Cleared before the query, so a failure cannot leave the previous shipment's lines in place.
    lineas.clear();
    long cuenta = 0;
    QString error;
    core::Recordset rs =
        core::ExecuteSQLrsParams(ConsultaCopiasEnvio, {static_cast<qlonglong>(idEnvio)}, cuenta, error);
    if (!rs.valido()) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrio un error no administrado \r\n[error]: ") + error
                                     + QStringLiteral("\r\n[source]: Public function Consulta_ListSQL \r\n[SQL]: ")
                                     + ConsultaCopiasEnvio,
                                 core::Botones::Aceptar, core::Icono::Exclamacion, QStringLiteral("[ExecSQL]"));
        return;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lineas.append(core::TextoFilaLista(rs, true));
}

QString NumAdquiDeDetalle(const QString &linea)
{
    // "1234", 23 blanks and "<.> 77 -" give 1234. Looking for two blanks keeps a number with a
    // single blank inside whole. Without such a pair the entire line is taken; a line that starts
    // with one gives an empty text.
    const qsizetype p = linea.indexOf(QStringLiteral("  "));
    return (p < 0 ? linea : linea.left(p)).trimmed();
}

QString DetallesNumAdqui(const QString &linea)
{
    long cuenta = 0;
    QString error;
    const core::Recordset rs = core::ExecuteSQLrsParams(ConsultaDetalles, {NumAdquiDeDetalle(linea)}, cuenta, error);
    // Failure and no match are not told apart, and only the first row is read if the query returns
    // several.
    if (!rs.valido() || rs.Eof())
        return {};
    auto c = [&rs](const char *campo) { return rs.Texto(QString::fromLatin1(campo)); };
    return CRLF + QStringLiteral("  Título: ") + c("titulo") + CRLF + QStringLiteral("  Autor: ") + c("autor") + CRLF
           + QStringLiteral("  Editorial: ") + c("editorial") + CRLF + QStringLiteral("  ISBN: ") + c("isbn") + CRLF
           + CRLF + QStringLiteral("  TipoAdq: ") + c("tipo") + QStringLiteral("\t  Sol/Don: ") + c("idsol")
           + QStringLiteral("\t  Bib/Esc: ") + c("idbiblioteca") + QStringLiteral("/") + c("escuela") + CRLF
           + QStringLiteral("  TipoMat: ") + c("tipomat") + CRLF;
}

QString EntradaRecepcionForzada(const QDateTime &cuando, const QString &usuario, const QString &linea)
{
    const QLocale l = core::LocaleRegional();
    const QString fecha = l.toString(cuando, l.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm:ss"));
    // SinSaltos runs on each part before they are joined, so the only line break left is the one
    // between the two lines.
    return SinSaltos(fecha + QStringLiteral(" - ") + usuario + QStringLiteral(" - Proceso de envío inconcluso en ADQ."))
           + CRLF + SinSaltos(linea);
}

QString RutaBitacoraRecepciones()
{
    const QString carpeta = core::CarpetaDatosUsuario();
    // Without this test an empty folder would give /Logs/analisis.txt at the root.
    // RegistrarRecepcionForzada takes the empty path as nowhere to write.
    return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/Logs/analisis.txt");
}

void RegistrarRecepcionForzada(const QString &usuario, const QString &linea)
{
    const QString ruta = RutaBitacoraRecepciones();
    if (ruta.isEmpty())
        return;
    // Dropping the last section of the path leaves the Logs folder, which has to exist before the
    // append.
    core::CrearCarpetaPrivada(ruta.section(QLatin1Char('/'), 0, -2));
    core::AgregarLineaArchivo(ruta, EntradaRecepcionForzada(core::dialogos().Ahora(), usuario, linea));
}

QString ErrorNoAdministradoCarga(const QString &numero, const QString &descripcion, const QString &paso)
{
    return QStringLiteral("Ocurrió un error no administrado ") + CRLF + QStringLiteral("[error]: ") + numero
           + QStringLiteral(",") + descripcion + CRLF + QStringLiteral("[source]: Load [G1RE_0]") + CRLF
           + QStringLiteral("[trace]: ") + paso;
}

}  // namespace q9::workflow
