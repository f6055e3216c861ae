/*
 * Ties an analytic record to the serial it appeared in, starting from the 773 field of its MARC
 * string. Valida773 drives the path: DecodificaT773 fills the session's DatosT773, the title finds
 * the host serial or has it created, the numbering is split into year, volume and number, and
 * these give the issue whose id goes back in idHolding. A false result with an empty msgError
 * means an ordinary record, and one with text means the check failed. Savepoints undo what a
 * failed check wrote without ending the caller's transaction.
 */
#include "interchange/analitica_773.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/vb.h"
#include "interchange/cadena_marc.h"
#include "records/autoridades.h"
#include "records/grabar_ficha.h"
#include "records/holdings.h"
#include "records/textos_marc.h"

namespace q9::interchange {

namespace vb = core::vb;
using core::vb::CRLF;

namespace {

// The whole part of a number, as text.
QString TextoTruncado(double v) { return QString::number(static_cast<long long>(v)); }

// The numeric value of what follows `marca` (any case) in `parte`, when it is there.
void NumeroTrasMarca(const QString &parte, const QString &marca, qsizetype minimo, QString &destino)
{
    // The minimum of 5 passed below is the mark's four characters plus one, so a bare "vol."
    // leaves destino as it was, while "vol.12" gives "12".
    if (parte.size() < minimo)
        return;
    const qsizetype p = parte.indexOf(marca, 0, Qt::CaseInsensitive);
    if (p >= 0)
        destino = TextoTruncado(vb::Val(parte.mid(p + marca.size())));
}

QString LiteralTexto(const QString &v) { return core::FormatoSQL(v, 2); }

// The two failures of creating a host serial, followed by the server's reason.
const QString ErrorFichaPadre = QStringLiteral("[public CreaFichaTituloREV] - Ocurrió un error al insertar la ficha "
                                               "padre de revista, se cancela proceso: \r\n");
const QString ErrorEtiquetasPadre = QStringLiteral("[public CreaFichaTituloREV] - Ocurrió un error al insertar "
                                                   "TagsMARC de la ficha padre de revista, se cancela proceso: \r\n");

}  // namespace

// Starts each decoding empty, so that a subfield missing from the new field does not keep the
// value of the record before.
void LimpiaDatosT773() { sesionInterchange().DatosT773 = DatosT773{}; }

bool DecodificaT773(const QString &cadena, QString &msgError)
{
    const QString inicio = QString(SeparadorCampo) + QStringLiteral("773");
    const qsizetype p = cadena.indexOf(inicio);
    // Without a 773 the session still holds the data decoded last, so a caller must check the
    // result before reading it.
    if (p < 0)
        return false;
    LimpiaDatosT773();
    const qsizetype desde = p + inicio.size();
    // The field runs to the next field or to the end mark, the string's last character: an
    // "Ì" before that is a letter of the data.
    qsizetype hasta = cadena.indexOf(QChar(SeparadorCampo), desde);
    if (hasta < 0)
        hasta = cadena.endsWith(QChar(FinRegistro)) ? cadena.size() - 1 : cadena.size();
    // The field is cut out before RestauraSeparador runs, so what it puts back cannot be taken for
    // a field boundary.
    const QString texto = records::RestauraSeparador(cadena.mid(desde, qMax<qsizetype>(0, hasta - desde)));
    const QVector<qsizetype> marcas = records::MarcasSubcampo(texto);
    DatosT773 &d = sesionInterchange().DatosT773;
    for (qsizetype i = 0; i < marcas.size(); ++i) {
        // A piece goes from just after its mark to the next mark or the end. With marks at 0 and 5
        // it is 4 characters from position 1: the code letter and three of text.
        const qsizetype fin = i + 1 < marcas.size() ? marcas[i + 1] : texto.size();
        QString pieza = vb::Trim(vb::Trim(texto.mid(marcas[i] + 1, fin - marcas[i] - 1)).remove(CRLF));
        if (pieza.isEmpty())
            continue;
        // Subfield code (case matters) and the text it fills; other codes are ignored.
        static const QList<QPair<QChar, QString DatosT773::*>> destinos{
            {u't', &DatosT773::titulo},      {u'd', &DatosT773::publicacion}, {u'g', &DatosT773::numeracion},
            {u'x', &DatosT773::issn},        {u'c', &DatosT773::clasificacion},
        };
        // A repeated subfield overwrites the earlier one, so the last counts.
        for (const auto &[codigo, campo] : destinos)
            if (pieza.at(0) == codigo)
                d.*campo = vb::Trim(records::SinDuplicados(pieza.mid(1)));
    }
    msgError.clear();
    return true;
}

bool Valida773(const QString &cadena, qint32 idbiblioteca, qint32 &idHolding, QString &msgError)
{
    idHolding = -1;
    QString e;
    // Decoding cannot fail: without a 773 the record is ordinary.
    if (!DecodificaT773(cadena, e)) {
        msgError.clear();
        return false;
    }
    // A copy, since GetIDFichaTituloREV trims the title in place and the session's data stays as
    // decoded.
    DatosT773 datos = sesionInterchange().DatosT773;
    // A host entry that names no serial makes an ordinary record.
    if (vb::Trim(datos.titulo).isEmpty()) {
        msgError.clear();
        return false;
    }

    // Everything the check writes stands or falls with it; the record's own transaction
    // goes on either way.
    core::PuntoGuardado punto(core::ConexionBD());
    if (!punto.Iniciado()) {
        msgError = QStringLiteral("[Valida773] Error imprevisto: ") + punto.Error();
        return false;
    }
    qint32 s = GetIDFichaTituloREV(datos.titulo, e);
    // The lookup has trimmed datos.titulo by now, so the serial is stored under the same text that
    // later lookups compare.
    if (s < 0)
        s = CreaFichaTituloREV(datos, idbiblioteca, e);
    if (s < 0) {
        msgError = QStringLiteral("-- Error no se pudo generar ficha padre,.. se cancela todo");
        return false;
    }

    QString anio, vol, num;
    QString numeracion = datos.numeracion;
    // An empty numbering passes with the three texts empty. On a false result the return skips
    // Confirmar, so a serial created a moment ago is undone as well.
    if (!SeparaAnioVolNum(numeracion, anio, vol, num)) {
        msgError = QStringLiteral("[Valida773] Error imprevisto: 5, el fascículo no separa volumen y número con \",\": ")
                   + numeracion;
        return false;
    }

    // An issue that cannot be found nor added leaves the analytic without one.
    {
        // PostgreSQL refuses further statements after an error until a rollback; the inner
        // savepoint confines a failed issue insert, so the host serial survives it.
        core::PuntoGuardado puntoFasciculo(core::ConexionBD());
        idHolding = records::VerificaeInsertaHolding(idbiblioteca, s, anio, vol, num, QString(), false, QString(), &e);
        if (!puntoFasciculo.Confirmar())
            idHolding = -1;
    }

    if (!punto.Confirmar()) {
        // The issue was written inside this savepoint, so its id means nothing once the savepoint
        // fails.
        idHolding = -1;
        msgError = QStringLiteral("[Valida773] Error imprevisto: ") + punto.Error();
        return false;
    }
    msgError.clear();
    return true;
}

// Gives the id of a type 'R' record whose title matches and that has a 245 ^a row. It returns -3
// for an empty title and -1 when nothing matches or the query fails, with msgError set only for
// the failed query.
qint32 GetIDFichaTituloREV(QString &titulo, QString &msgError)
{
    msgError.clear();
    titulo = vb::Trim(titulo);
    if (titulo.isEmpty())
        return -3;
    long cuenta = 0;
    QString e;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT f.idficha FROM analisis.fichas f INNER JOIN analisis.etiquetasmarc m ON "
                       "m.idficha=f.idficha ")
            + QStringLiteral(" WHERE f.titulo=") + LiteralTexto(titulo)
            + QStringLiteral(" AND f.tipoficha='R' AND m.numetiqueta=245 AND m.subcampo='a';"),
        cuenta, e);
    if (!e.isEmpty()) {
        msgError = QStringLiteral("[public GetIDFichaTituloREV] - Error ID retrieve: ") + e;
        return -1;
    }
    if (rs.Eof())
        return -1;
    return rs.Campo(0).toInt();
}

qint32 CreaFichaTituloREV(const DatosT773 &datos, qint32 idbiblioteca, QString &msgError)
{
    core::Transaccion tr(core::ConexionBD());
    QString e;
    // The lock has to come before GetSiguienteNumFicha: without it two sessions could read the
    // same free number.
    if (!tr.Iniciada() || !core::BloquearNumeracion(QStringLiteral("analisis.fichas"), idbiblioteca, e)) {
        msgError = ErrorFichaPadre + (tr.Iniciada() ? e : tr.Error());
        return -3;
    }
    const qint32 numero = records::GetSiguienteNumFicha(idbiblioteca);
    if (numero < 1) {
        msgError = ErrorFichaPadre + records::TextoSinNumerosLibres(idbiblioteca);
        return -3;
    }
    const auto id = static_cast<qint32>(core::SiguienteValorSecuencia(QStringLiteral("analisis.fichas_idficha_seq"),
                                                                      QStringLiteral("analisis.fichas.idficha"),
                                                                      QStringLiteral("analisis.fichas"), &e));
    if (id < 1) {
        msgError = ErrorFichaPadre + e;
        return -3;
    }
    QString editorial = SeparaLugarEditorial(datos.publicacion);
    const QString ids = QString::number(id);
    long filas = 0;
    // The type 'R' is what GetIDFichaTituloREV searches for, and the ISSN goes into the isbn
    // column.
    if (!core::ExecuteSQLaction(
            QStringLiteral("INSERT INTO analisis.fichas (idficha,ficha_no,idbiblioteca,idtipomaterial,tipoficha,"
                           "estatus,titulo,autor,")
                + QStringLiteral("clasificacion,editorial,isbn,fechacaptura) VALUES (") + ids + QLatin1Char(',')
                + QString::number(numero) + QLatin1Char(',') + QString::number(idbiblioteca)
                + QStringLiteral(",15,'R','NEW',") + LiteralTexto(datos.titulo) + QStringLiteral(",'[n.a.]',")
                + LiteralTexto(datos.clasificacion) + QLatin1Char(',') + LiteralTexto(editorial) + QLatin1Char(',')
                + LiteralTexto(datos.issn) + QLatin1Char(',') + core::FormatoSQL(core::dialogos().Ahora(), 3)
                + QStringLiteral(");"),
            filas, e)) {
        msgError = ErrorFichaPadre + e;
        return -3;
    }

    // Headings of the title (245 ^a) and the publisher (260 ^b).
    bool conFlag = true;
    QString titulo = datos.titulo;
    qint32 tag245 = 245, tag260 = 260;
    QString subA = QStringLiteral("a"), subB = QStringLiteral("b");
    const QString refTitulo = records::GeneraContenidoRef(titulo, tag245, subA, conFlag);
    const QString refEditorial = records::GeneraContenidoRef(editorial, tag260, subB, conFlag);
    // Gives the text for idlink: the id held in the reference, or an SQL NULL when there is none.
    const auto liga = [](const QString &ref) {
        qint32 n = 0;
        return ExtraeLigaReferencia(ref, n) ? QString::number(n) : QStringLiteral("NULL");
    };
    // Each row's id from the sequence moved up first: ids another program wrote may be ahead of it.
    const QString inicio = QStringLiteral("INSERT INTO analisis.etiquetasmarc (idregistro,idficha,indicador1,"
                                          "indicador2,numetiqueta,subcampo,contenido,jerarquia,posicion,")
                           + QStringLiteral("  idlink,tabla) VALUES (")
                           + core::SqlSiguienteValorSecuencia(QStringLiteral("analisis.etiquetasmarc_idregistro_seq"),
                                                              QStringLiteral("analisis.etiquetasmarc.idregistro"),
                                                              QStringLiteral("analisis.etiquetasmarc"))
                           + QLatin1Char(',') + ids;
    // One batch of four rows: 022 ^a, 050 ^a, 245 ^a and 260 ^b. The lookup joins on the 245 ^a
    // row, so without it the serial would not be found again and the next analytic would create
    // another. PostgreSQL reads 022 and 050 as decimal 22 and 50.
    const QString lote = inicio + QStringLiteral(",'#','#',022,'a',") + LiteralTexto(datos.issn)
                         + QStringLiteral(",1,1,NULL,NULL);") + inicio + QStringLiteral(",'#','#',050,'a',")
                         + LiteralTexto(datos.clasificacion) + QStringLiteral(",1,1,NULL,NULL);") + inicio
                         + QStringLiteral(",'#','#',245,'a',") + LiteralTexto(refTitulo) + QStringLiteral(",1,1,")
                         + liga(refTitulo) + QStringLiteral(",'D');") + inicio
                         + QStringLiteral(",'#','#',260,'b',") + LiteralTexto(refEditorial)
                         + QStringLiteral(",1,1,") + liga(refEditorial) + QStringLiteral(",'E');");
    if (!core::ExecuteSQLaction(lote, filas, e)) {
        msgError = ErrorEtiquetasPadre + e;
        return -1;  // the guard takes the record row back
    }
    if (!tr.Confirmar()) {
        msgError = ErrorEtiquetasPadre + tr.Error();
        return -1;
    }
    msgError.clear();
    return id;
}

// The order of the cuts matters. "Lugar, Pais : Casa, 1999 ; nota" loses the part from the
// semicolon, then all up to the colon, then the part from the comma, which leaves "Casa". Cutting
// at the comma first would leave "Lugar". A missing mark just skips its cut.
QString SeparaLugarEditorial(const QString &publicacion)
{
    QString t = vb::Trim(publicacion);
    if (t.isEmpty())
        return {};
    const qsizetype pc = t.indexOf(QLatin1Char(';'));
    if (pc >= 0)
        t = vb::Trim(t.left(pc));
    const qsizetype dp = t.indexOf(QLatin1Char(':'));
    if (dp >= 0)
        t = vb::Trim(t.mid(dp + 1));
    const qsizetype coma = t.indexOf(QLatin1Char(','));
    if (coma >= 0)
        t = vb::Trim(t.left(coma));
    return t;
}

bool ExtraeLigaReferencia(const QString &referencia, qint32 &id)
{
    const qsizetype a = referencia.indexOf(QStringLiteral("@@"));
    if (referencia.isEmpty() || a < 0)
        return false;
    const qsizetype fin = referencia.indexOf(QLatin1Char('!'), a + 2);
    if (fin < 0)
        return false;
    // Takes the digits after "@@" and drops the character before "!": in "@@123X!" a is 0 and fin
    // is 6, so 3 characters from position 2 give "123". Without that extra character the last
    // digit would be lost.
    const QString t = referencia.mid(a + 2, fin - a - 3);
    bool ok = false;
    const qint32 n = t.toInt(&ok);
    if (!ok)
        return false;
    id = n;
    return true;
}

// Splits "2001(vol.12,num.3)" into "2001", "12" and "3". In a numbering that is not empty, parts
// that cannot be read stay "0", and without a parenthesis all three do. The result is false only
// when the parentheses hold text with no comma.
bool SeparaAnioVolNum(QString &numeracion, QString &anio, QString &vol, QString &num)
{
    numeracion = vb::Trim(numeracion);
    if (numeracion.isEmpty())
        return true;
    anio = vol = num = QStringLiteral("0");
    const qsizetype abre = numeracion.indexOf(QLatin1Char('('));
    if (abre < 0)
        return true;
    const QString antes = vb::Trim(numeracion.left(abre));
    if (vb::IsNumeric(antes))
        anio = TextoTruncado(vb::Val(antes));
    const qsizetype cierra = numeracion.indexOf(QLatin1Char(')'), abre + 1);
    // Without a closing parenthesis the length is -1, which makes mid take everything to the end.
    const QString interior = numeracion.mid(abre + 1, cierra < 0 ? -1 : cierra - abre - 1);
    if (interior.isEmpty())
        return true;
    const qsizetype coma = interior.indexOf(QLatin1Char(','));
    if (coma < 0)
        return false;
    NumeroTrasMarca(interior.left(coma), QStringLiteral("vol."), 5, vol);
    NumeroTrasMarca(interior.mid(coma + 1), QStringLiteral("num."), 5, num);
    return true;
}

}  // namespace q9::interchange
