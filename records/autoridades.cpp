/*
 * Turns a typed MARC heading into a marker that points to a catalogue row, adding the row when the
 * look-up finds none. PreparaEncabezado cuts the text into numbering, opening character, heading
 * and closing mark, EnlazaEncabezado finds or inserts the heading, and MarcaEnlace puts the pieces
 * back around the key. GeneraContenidoRef runs these steps for one heading. UltimoIdEnlazado is
 * shared state: a new subdivision takes it as its parent, so the main heading has to be linked
 * before its subdivisions.
 */
#include "records/autoridades.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/literales.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "records/textos_marc.h"
#include "records/sql_fila.h"

namespace q9::records {

namespace vb = core::vb;

// Trims the caller's `etiqueta` itself. "700" gives "A", or " tabla='A' " with `ParaFiltro`; the
// blanks around the condition let it be joined to other SQL text.
QString GetTablaAutoridad(QString &etiqueta, bool ParaFiltro)
{
    etiqueta = etiqueta.trimmed();
    QString letra;
    const QString &e = etiqueta;
    if (e == QLatin1String("100") || e == QLatin1String("600") || e == QLatin1String("700"))
        letra = QStringLiteral("A");
    else if (e == QLatin1String("110") || e == QLatin1String("610") || e == QLatin1String("710"))
        letra = QStringLiteral("B");
    else if (e == QLatin1String("111") || e == QLatin1String("611") || e == QLatin1String("711"))
        letra = QStringLiteral("C");
    else if (e == QLatin1String("130") || e == QLatin1String("240") || e == QLatin1String("245")
             || e == QLatin1String("246"))
        letra = QStringLiteral("D");
    else if (e == QLatin1String("260"))
        letra = QStringLiteral("E");
    else if (e == QLatin1String("400") || e == QLatin1String("440") || e == QLatin1String("490"))
        letra = QStringLiteral("S");
    else if (e == QLatin1String("650") || e == QLatin1String("630") || e == QLatin1String("690"))
        letra = QStringLiteral("T");
    else if (e == QLatin1String("651"))
        letra = QStringLiteral("U");
    // An unlisted tag such as "500" falls back to letter T, but as a filter it gives an empty
    // condition and not one on T.
    if (letra.isEmpty())
        return ParaFiltro ? QString() : QStringLiteral("T");
    return ParaFiltro ? QStringLiteral(" tabla='") + letra + QStringLiteral("' ") : letra;
}

namespace {

// With `de245` a leading "[" counts as text of the heading and goes into the catalogue with it.
bool EsApertura(QChar c, bool de245)
{
    return c == QLatin1Char('<') || c == QLatin1Char('(') || (c == QLatin1Char('[') && !de245) || c == QLatin1Char('{')
           || c == QLatin1Char(':') || c == QLatin1Char('"');
}

bool EsCierre(QChar c) { return QStringLiteral(".,/;})]:\">").contains(c); }

// Puts a blank before every `signo` of a 245/260 marker that has none before any.
void EspaciaSigno(QString &r, QChar signo)
{
    // One blank-and-sign pair anywhere leaves the whole text alone, so a second pass adds nothing.
    // With ":" the text "@@57D!:" becomes "@@57D! :".
    if (r.contains(QStringLiteral(" ") + signo))
        return;
    r.replace(signo, QStringLiteral(" ") + signo);
}

bool SoloDigitos(const QString &s)
{
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The first letter must be I, V or X, so "M. Pérez" and "C. Pérez" keep their initial as part of
// the heading. Letters alone are not enough: RomanoANumero must also give a value above zero.
bool EsRomano(const QString &s)
{
    if (s.isEmpty() || !QStringLiteral("IVX").contains(s[0]))
        return false;
    for (const QChar c : s)
        if (!QStringLiteral("IVXLCDM").contains(c))
            return false;
    return RomanoANumero(s) > 0;
}

}  // namespace

// Looks at the first "." only. "2. Guerra Mundial" has it at index 1 and gives "2"; "St. John"
// fails the digit test, and "123456. X" has it at index 6, too far along.
QString NumeracionEncabezado(const QString &texto, bool romano)
{
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    if (punto < 1 || punto > 5)
        return {};
    const QString candidato = texto.left(punto).trimmed();
    if (!SoloDigitos(candidato) && !(romano && EsRomano(candidato)))
        return {};
    // A number with nothing after it is the heading itself ("1944.").
    QString resto = texto.mid(punto + 1).trimmed();
    // An opening character with nothing behind it is no heading either, so "2. (" has no
    // numbering.
    if (!resto.isEmpty() && EsApertura(resto[0], false))
        resto = resto.mid(1).trimmed();
    return resto.isEmpty() ? QString() : candidato;
}

// For tag 650, $a, "2. Guerra Mundial," becomes `prefijo` "2. ", `encabezado` "Guerra Mundial" and
// `finMarca` "T!,". The order of the cuts matters: hyphen, numbering, opening character, closing
// mark, each working on what the one before left.
EncabezadoEnlace PreparaEncabezado(QString &datos, qint32 &numetiqueta, QString &subcampo, bool SinSeparar)
{
    EncabezadoEnlace e;
    datos = datos.trimmed();
    subcampo = subcampo.trimmed();
    if (datos.isEmpty() || numetiqueta < 1 || numetiqueta > 999 || subcampo.isEmpty())
        return e;
    // From tag 700 up only $a is looked up; any other subfield is stored as typed, only trimmed.
    if (subcampo != QLatin1String("a") && numetiqueta > 699) {
        e.resultado = datos;
        return e;
    }
    e.enCatalogo = true;
    e.numetiqueta = numetiqueta;
    // Kept before the "-" is cut off, so that a text without words can be given back with its
    // hyphen.
    const QString comoLlego = datos;

    // A leading hyphen overrides the letter of the tag. It is not kept in `prefijo`: MarcaEnlace
    // writes it again for letter R.
    if (datos.startsWith(QLatin1Char('-'))) {
        e.letra = QStringLiteral("R");
        datos = datos.mid(1).trimmed();
    } else {
        QString tag = QString::number(numetiqueta);
        e.letra = GetTablaAutoridad(tag, false);
    }
    const bool de245 = numetiqueta == 245;

    QString &prefijo = e.prefijo;
    QString &encabezado = e.encabezado;
    encabezado = datos;
    // In a subject or added entry only the heading's $a is numbered: "$b 3. Armee." and
    // "$n 1. Teil." are text of the field.
    const bool numerable = !SinSeparar && (subcampo == QLatin1String("a") || numetiqueta < 600 || numetiqueta > 739);
    const QString numeracion =
        numerable ? NumeracionEncabezado(datos, numetiqueta >= 700 && numetiqueta <= 719) : QString();
    if (!numeracion.isEmpty()) {
        // The numbering stays as typed, its digits ("01.") and the blanks after its "." too,
        // found heading or new.
        const qsizetype punto = datos.indexOf(QLatin1Char('.'));
        qsizetype fin = punto + 1;
        while (fin < datos.size() && datos[fin].isSpace())
            ++fin;
        prefijo = datos.left(fin);
        encabezado = datos.mid(fin).trimmed();
    }
    // An opening character is no part of the catalogue's text, but stays in the stored
    // one, before the marker: "(Ciudad de México)" reads back whole.
    if (!encabezado.isEmpty() && EsApertura(encabezado[0], de245 && numeracion.isEmpty())) {
        qsizetype fin = 1;
        while (fin < encabezado.size() && encabezado[fin].isSpace())
            ++fin;
        e.apertura = encabezado.left(fin);
        encabezado = encabezado.mid(fin).trimmed();
    }

    QString cierre;
    // Only the last character is cut: "México.)" leaves "México." as the catalogue text and ")" as
    // the closing.
    if (!encabezado.isEmpty() && EsCierre(encabezado.back())) {
        cierre = encabezado.back();
        encabezado = encabezado.chopped(1).trimmed();
        // The blank before the sign was trimmed away with the heading, so it is written back here:
        // "Título/" and "Título /" in a 245 both end in "D! /".
        if (de245 && cierre == QLatin1String("/"))
            cierre = QStringLiteral(" /");
        else if (numetiqueta >= 400 && numetiqueta <= 499 && cierre == QLatin1String(";"))
            cierre = QStringLiteral(" ;");
    } else {
        encabezado = encabezado.trimmed();
    }
    // A text without words ("-", ".") is no heading: no catalogue row, no marker, the text
    // as it came.
    if (!TienePalabras(encabezado)) {
        datos = comoLlego;
        EncabezadoEnlace texto;
        texto.resultado = comoLlego;
        texto.sinPalabras = true;
        return texto;
    }
    e.finMarca = e.letra + QStringLiteral("!") + cierre;
    e.literal = core::FormatoSQL(encabezado, 2);
    e.apellidos = QStringLiteral("NULL");
    e.nombre = QStringLiteral("NULL");
    // Personal names are split at the first comma: "Paz, Octavio" has "Paz" as `apellidos` and the
    // rest as `nombre`. Without a comma, or with `SinSeparar`, the whole heading is the surname
    // and `nombre` stays NULL.
    if (e.letra == QLatin1String("A")) {
        const int coma = static_cast<int>(encabezado.indexOf(QLatin1Char(',')));
        if (!SinSeparar && coma >= 0) {
            e.apellidos = core::FormatoSQL(encabezado.left(coma), 2);
            e.nombre = core::FormatoSQL(encabezado.mid(coma + 1), 2);
        } else {
            e.apellidos = e.literal;
        }
    }
    return e;
}

// The match is exact. An authority must agree in letter too, so one text can have a row under A
// and another under T; a reference is sought by its text alone. The key must stay the first
// column, since EnlazaEncabezado reads column 0.
QString ConsultaEncabezado(const EncabezadoEnlace &e)
{
    if (e.letra == QLatin1String("R"))
        return QStringLiteral(
                   "SELECT idreferencia,texto,idpadre,posicion,tabla FROM catalogos.referencias WHERE texto=")
               + e.literal;
    return QStringLiteral("SELECT idautoridad,contenido FROM catalogos.autoridades WHERE tabla='") + e.letra
           + QStringLiteral("' AND contenido=") + e.literal;
}

// The column lists here and the values in ValoresEncabezado follow the same order; change both
// together.
QString CabezaInsercionEncabezado(bool referencia)
{
    return referencia ? QStringLiteral("INSERT INTO catalogos.referencias (idreferencia,tipo,texto,tabla,posicion,"
                                      "idpadre) VALUES ")
                      : QStringLiteral("INSERT INTO catalogos.autoridades (idautoridad,contenido,tabla,apellidos,"
                                       "nombre) VALUES ");
}

QString ValoresEncabezado(const EncabezadoEnlace &e, long long id, qint32 idpadre)
{
    if (e.letra == QLatin1String("R"))
        return QStringLiteral("(") + QString::number(id) + QStringLiteral(",'-',") + e.literal
               + QStringLiteral(",'R',1,") + QString::number(idpadre) + QStringLiteral(")");
    return QStringLiteral("(") + QString::number(id) + QStringLiteral(",") + e.literal + QStringLiteral(",'")
           + e.letra + QStringLiteral("',") + e.apellidos + QStringLiteral(",") + e.nombre + QStringLiteral(")");
}

QString InsercionEncabezado(const EncabezadoEnlace &e, long long id, qint32 idpadre)
{
    return CabezaInsercionEncabezado(e.letra == QLatin1String("R")) + ValoresEncabezado(e, id, idpadre)
           + QLatin1Char(';');
}

// With key 57 and letter T, a new "México" gives "@@57T!" and a found one " @@57T!"; with the
// numbering "2. " both give "2. @@57T!". A subdivision gives "-@@57R!", found or new.
QString MarcaEnlace(const EncabezadoEnlace &e, long long id, bool encontrado)
{
    if (e.letra == QLatin1String("R"))
        return QStringLiteral("-") + e.prefijo + e.apertura + QStringLiteral("@@") + QString::number(id) + e.finMarca;
    if (!encontrado)
        return e.prefijo + e.apertura + QStringLiteral("@@") + QString::number(id) + e.finMarca;
    // A found heading has a blank before its marker; with an opening character, before
    // that character, so that "(" and the text stay together. After a numbering the blank
    // is the one typed, as for a new heading: "2. Guerra Mundial" reads back the same.
    const QString blanco = e.prefijo.isEmpty() ? QStringLiteral(" ") : QString();
    QString r = e.prefijo + blanco + e.apertura + QStringLiteral("@@") + QString::number(id) + e.finMarca;
    if (e.numetiqueta == 245 || e.numetiqueta == 260) {
        EspaciaSigno(r, QLatin1Char(':'));
        EspaciaSigno(r, QLatin1Char(';'));
        EspaciaSigno(r, QLatin1Char('='));
    }
    return r;
}

QString GeneraContenidoRef(QString &datos, qint32 &numetiqueta, QString &subcampo, bool &SinSeparar)
{
    const EncabezadoEnlace e = PreparaEncabezado(datos, numetiqueta, subcampo, SinSeparar);
    return e.enCatalogo ? EnlazaEncabezado(e) : e.resultado;
}

// Every failure sets UltimoIdEnlazado to -1 and returns an empty text; every success leaves the
// linked key there.
QString EnlazaEncabezado(const EncabezadoEnlace &e)
{
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(ConsultaEncabezado(e), n, error);
    if (!error.isEmpty()) {
        UltimoIdEnlazado() = -1;
        return {};
    }
    // Zero stands for no row found, and the key is read before the recordset is closed.
    long long id = rs.valido() && !rs.Eof() ? rs.Campo(0).toLongLong() : 0;
    rs.Close();
    if (id >= 1) {
        UltimoIdEnlazado() = qint32(id);
        return MarcaEnlace(e, id, true);
    }

    const bool referencia = e.letra == QLatin1String("R");
    id = static_cast<long long>(
        referencia
            ? core::SiguienteValorSecuencia(QStringLiteral("catalogos.referencias_idreferencia_seq"),
                                            QStringLiteral("idreferencia"), QStringLiteral("catalogos.referencias"))
            : core::SiguienteValorSecuencia(QStringLiteral("catalogos.autoridades_idautoridad_seq"),
                                            QStringLiteral("idautoridad"), QStringLiteral("catalogos.autoridades")));
    // A key the sequence could not give (0) would never be found again: no link.
    if (id < 1 || !EjecutarProtegido(InsercionEncabezado(e, id, UltimoIdEnlazado()), n, error)) {
        UltimoIdEnlazado() = -1;
        return {};
    }
    // Moved only after the INSERT, which takes the previous value as `idpadre`.
    UltimoIdEnlazado() = qint32(id);
    return MarcaEnlace(e, id, false);
}

}  // namespace q9::records
