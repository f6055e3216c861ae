/*
 * Derives a record's catalogue summary from its worksheet before a save and writes its fixed-field
 * row. GrabaDatosFijosyResumen drives it: the database write comes first, then small helpers read
 * the worksheet fields and their results land in the DatosFicha. The helpers locate subfields by
 * their caret codes, so author, publisher and classification are cut while still coded and lose
 * the codes last. Clasificacion may also rewrite a worksheet field, so the caller's HojaCaptura
 * can come back changed. For type 16 the shared DatosRevista must already be filled.
 */
#include "records/resumen.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/literales.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "records/textos_marc.h"

namespace q9::records {

namespace vb = core::vb;

namespace {

using q9::core::vb::CRLF;

// Taken by value because LimpiaCodigosSubcampo writes its result back into its argument; callers
// can so pass temporaries and keep their own text.
QString Limpio(QString t) { return LimpiaCodigosSubcampo(t); }

QString Primeros(const HojaCaptura &captura, qint16 tag, int n)
{
    return vb::Trim(captura.ValorEtiquetaNum(tag).left(n));
}

// Reads five characters from `inicio`; blanks or a zero year give an empty string, which the
// caller takes as "no year".
QString Anio(const QString &fijos, int inicio)
{
    const long long v = static_cast<long long>(vb::Val(vb::Trim(vb::Mid(fijos, inicio, 5))));
    return v == 0 ? QString() : QString::number(v);
}

QString Titulo(const HojaCaptura &captura)
{
    QString t = Primeros(captura, 245, 400);
    if (t.isEmpty())
        return QStringLiteral("[sin titulo]");
    t.remove(CRLF);
    QString titulo;
    const QVector<qsizetype> marcas = MarcasSubcampo(t);
    // Walks the subfields up to the first ^b. "^aCuentos :^bantologia /^cAutor" gives "Cuentos :",
    // then "Cuentos : antologia /", loses the slash and stops before ^c. A further ^a ahead of the
    // ^b replaces the title gathered so far.
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const qsizetype p = marcas[k], sig = k + 1 < marcas.size() ? marcas[k + 1] : t.size();
        const QString codigo = t.mid(p, 2);
        const QString cuerpo = vb::Trim(SinDuplicados(t.mid(p + 2, sig - p - 2)));
        bool fin = false;
        if (codigo == QLatin1String("^a")) {
            titulo = cuerpo;
        } else if (codigo == QLatin1String("^b")) {
            titulo += QLatin1Char(' ') + cuerpo;
            fin = true;
        }
        titulo = vb::Trim(titulo);
        if (titulo.size() >= 3 && titulo.endsWith(QLatin1Char('/')))
            titulo.chop(1);
        if (fin)
            break;
    }
    // The pieces are plain data already: a caret in them is no code.
    return vb::Trim(titulo);
}

QString Autor(const HojaCaptura &captura)
{
    // A relator code, an identifier or a linkage is no word of the name.
    const auto nombre = [&](qint16 tag) {
        // The control subfields go before the cut, so they use up none of the 400 characters.
        return vb::Trim(SinSubcamposDeControl(captura.ValorEtiquetaNum(tag)).remove(CRLF).left(400));
    };
    QString t = nombre(100);
    if (t.isEmpty())
        t = nombre(110);
    if (t.isEmpty())
        t = nombre(111);
    if (t.isEmpty())
        return QStringLiteral("[sin autor]");
    if (t.compare(QLatin1String("^a"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("[sin autor]");
    // The name ends at the first ^b. The search starts at 1, so a ^b that opens the field does not
    // empty the author.
    const qsizetype b = PosicionMarca(t, u'b', 1);
    if (b >= 0)
        t = t.left(b);
    return Limpio(t);
}

QString Editorial(const HojaCaptura &captura)
{
    QString t = Primeros(captura, 260, 400);
    t.remove(CRLF);
    // Keeps the stretch from ^b up to the next ^c: "^aLima :^bNorte,^c1999" becomes "^bNorte,",
    // then "^bNorte" and finally "Norte". Without a ^b the whole field is used.
    const qsizetype b = PosicionMarca(t, u'b');
    if (b >= 0) {
        const qsizetype c = PosicionMarca(t, u'c', b);
        t = c < 0 ? t.mid(b) : t.mid(b, c - b);
        if (t.compare(QLatin1String("^b"), Qt::CaseInsensitive) == 0)
            t = QStringLiteral("[sin editorial]");
    }
    t = vb::Trim(t);
    if (t.isEmpty())
        t = QStringLiteral("[sin editorial]");
    else if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return Limpio(t);
}

QString Clasificacion(HojaCaptura &captura)
{
    // `tag` follows the field that supplied the text (50, then 82, then 90), because the rewrite
    // below must go to that same field.
    qint16 tag = 50;
    QString t = Primeros(captura, 50, 50);
    if (t.isEmpty())
        t = Primeros(captura, tag = 82, 50);
    if (t.isEmpty())
        t = Primeros(captura, tag = 90, 50);
    if (t.isEmpty())
        t = QStringLiteral("[sin clasif.]");
    t.remove(CRLF);
    const qsizetype b = PosicionMarca(t, u'b');
    if (b > 0 && t.left(b).compare(QLatin1String("^a"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("[sin clasif.]");
    else if (b == 0) {
        // A field that opens with ^b is recoded to open with ^a, and the worksheet gets it with
        // each later ^b on its own line: "^bQA76^bX1" is stored as "^aQA76", line break, "^bX1",
        // and the summary reads "QA76 X1".
        if (t.size() > 2) {
            t = QStringLiteral("^a") + t.mid(2);
            QString fila = CortaEnMarca(t, u'b').join(CRLF + QStringLiteral("^b"));
            while (fila.contains(CRLF + CRLF))
                fila.replace(CRLF + CRLF, CRLF);
            captura.AsignaValorEtiquetaNum(tag, fila);
        } else {
            t = QStringLiteral("[sin clasif.]");
        }
    }
    return Limpio(t);
}

}  // namespace

QString IsbnDeCampo(const QString &texto)
{
    // SubcampoA also accepts text typed ahead of any code, so a number without "^a" still counts.
    // "^a970-1 :^c50" ends as "970-1".
    QString isbn = SubcampoA(texto);
    isbn.replace(CRLF, QStringLiteral(" "));
    isbn = vb::Trim(isbn);
    // The colon that goes before the terms of availability ($c) is theirs.
    if (isbn.endsWith(QLatin1Char(':')))
        isbn = vb::Trim(isbn.chopped(1));
    return isbn;
}

QString SqlFilaDatosFijos(qint32 idficha, const QString &datosFijos)
{
    const QString id = QString::number(idficha);
    // The fixed fields keep their blanks: the literal is quoted without trimming.
    const QString fijos = QStringLiteral("'") + core::DuplicarApostrofos(datosFijos) + QStringLiteral("'");
    // Delete and insert travel in one string, so a rewrite leaves a single tag 8 row. The same
    // literal fills both contenido and etiquetasinfo; change them together.
    return QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=") + id
           + QStringLiteral("  AND numetiqueta=8;")
           + QStringLiteral("INSERT INTO analisis.etiquetasmarc (idregistro,idficha,numetiqueta,subcampo,contenido,"
                            "posicion,jerarquia,indicador1,indicador2, etiquetasinfo) VALUES (")
           + core::SqlSiguienteValorSecuencia(QStringLiteral("analisis.etiquetasmarc_idregistro_seq"),
                                              QStringLiteral("analisis.etiquetasmarc.idregistro"),
                                              QStringLiteral("analisis.etiquetasmarc"))
           + QLatin1Char(',') + id + QStringLiteral(",8,'a',") + fijos + QStringLiteral(",1,NULL,'#','#', ") + fijos
           + QStringLiteral(")");
}

bool GrabaDatosFijosyResumen(HojaCaptura &captura, DatosFicha &ficha, const QString &fechaPrimera,
                             const QString &datosFijos, qint32 idbiblioteca, QString *error)
{
    // Runs before `ficha` is touched, so a failed write can return with the record's summary
    // intact. New records (idficha 0) and type 16 write no row here.
    if (ficha.idficha > 0 && ficha.idtipomaterial != 16) {
        long filas = 0;
        QString e;
        if (!core::ExecuteSQLaction(SqlFilaDatosFijos(ficha.idficha, datosFijos), filas, e)) {
            if (error)
                *error = e;
            return false;
        }
    }
    if (error)
        error->clear();
    ficha.DatosFijos() = datosFijos;

    QString anio1 = Anio(datosFijos, 7);
    const QString anio2 = Anio(datosFijos, 22);
    // Field 260 is consulted only when the fixed fields give neither year. "^c1999," is cleaned to
    // "1999" and accepted; a ^c with words in it is not numeric and leaves the year empty.
    if (anio1.isEmpty() && anio2.isEmpty()) {
        const QString t260 = captura.ValorEtiquetaNum(260);
        const int c = static_cast<int>(t260.indexOf(QStringLiteral("^c")));
        if (c >= 0) {
            const QString v = vb::Trim(Limpio(t260.mid(c)));
            anio1 = vb::IsNumeric(v) ? v : QString();
        }
    }
    ficha.lugarpub = vb::Trim(vb::Mid(datosFijos, 37, 3));
    ficha.idiomapub = vb::Trim(vb::Mid(datosFijos, 54, 3));
    ficha.titulo = Titulo(captura);
    ficha.autor = Autor(captura);
    ficha.editorial = Editorial(captura);
    ficha.clasificacion = Clasificacion(captura);
    const bool revista = ficha.idtipomaterial == 15 || ficha.idtipomaterial == 16;
    ficha.isbn = IsbnDeCampo(captura.ValorEtiquetaNum(revista ? 22 : 20));
    ficha.textofecha2() = anio2;
    const QString caja = vb::Trim(fechaPrimera);
    // A numeric date passed by the caller wins over the derived year.
    ficha.textofecha1() = !caja.isEmpty() && vb::IsNumeric(caja) ? caja : anio1;
    // Overrides what the helpers found; title and author still come from the worksheet. A field
    // Clasificacion rewrote above stays rewritten.
    if (ficha.idtipomaterial == 16) {
        const ContextoRevista &r = DatosRevista();
        ficha.clasificacion = r.clasificacion;
        ficha.editorial = r.editorial;
        ficha.isbn = r.ISSN;
        ficha.titulorevista = r.titulo;
    }
    if (idbiblioteca > 0)
        ficha.idbiblioteca = idbiblioteca;
    return true;
}

}  // namespace q9::records
