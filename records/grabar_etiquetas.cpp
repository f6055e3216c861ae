/*
 * Turns a cataloguing worksheet into rows of analisis.etiquetasmarc. The text of a tag has its
 * line breaks settled, PreparaEtiqueta cuts it into subfield rows and picks out the headings, and
 * procesayGrabaTags links those headings and then inserts the rows one by one.
 * ColumnasFilasEtiqueta numbers the rows and renders them as SQL literals; the batch writer shares
 * it, so its column order must agree with InsercionFilasEtiqueta and with both writers.
 * IdFichaTemporal and UltimoIdEnlazado are session state that has to be cleared or put back when a
 * write fails. Rows and backup end in one transaction, and the re-index follows the commit.
 */
#include "records/grabar_etiquetas.h"
#include "records/grabar_etiquetas_lote.h"

#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sqlstate.h"
#include "core/vb.h"
#include "records/autoridades.h"
#include "records/bitacora_ficha.h"
#include "records/enlaces_records.h"
#include "records/respaldo_etiquetas.h"
#include "records/sesion_records.h"
#include "records/sql_fila.h"
#include "records/textos_marc.h"

#include <QVector>

#include <limits>
#include <utility>

namespace q9::records {

namespace vb = core::vb;
using core::Botones;
using core::Icono;

namespace {

using q9::core::vb::CRLF;

// "^b :" closes up to "^b:" and passes on its third character; "^b x" still has a blank there and
// does not pass.
bool EsSignoDeCodigo(const QString &t)
{
    // A leading line made of a bare code, or a code and one punctuation sign.
    QString s = t;
    for (const char *p : {" :", " ;", " .", " /", " -"})
        s.replace(QString::fromLatin1(p), QString::fromLatin1(p + 1));
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s.size() == 2 || (s.size() >= 3 && QStringLiteral(":/.-;").contains(s[2]));
}

// Picks the subfields whose text is looked up as a heading. The 260 test returns before the
// general $a rule, so a 260 $a is stored as plain text while its $b and $f are linked.
bool EsEnlazada(int tag, const QString &codigo)
{
    if (tag >= 600 && tag <= 699)
        return true;
    if (tag == 260)
        return codigo == QLatin1String("b") || codigo == QLatin1String("f");
    return codigo == QLatin1String("a")
           && ((tag >= 100 && tag <= 111) || tag == 245 || (tag >= 400 && tag <= 498) || (tag >= 700 && tag <= 711));
}

// Linked tags outside this list lose their commas before the lookup: a 651 "Puebla, Mexico" is
// searched as "Puebla Mexico".
bool ConComas(int tag)
{
    static const int conservan[] = {100, 110, 245, 260, 440, 490, 600, 650, 700, 710};
    for (int t : conservan)
        if (t == tag)
            return true;
    return false;
}

}  // namespace

// A break directly before '^' parts two subfields and can stay. Any other break is removed
// outright for ordinary tags, so "uno" CRLF "dos" gives "unodos", and becomes a blank for the tags
// in conSalto, giving "uno dos".
QString LimpiaSaltosDeLinea(long numero, const QString &texto)
{
    static const long conSalto[] = {20,  22,  50,  82,  90,  100, 110, 111, 245, 260, 300, 400,
                                    440, 490, 600, 610, 611, 630, 650, 651, 700, 710, 711, 856};
    bool especial = false;
    for (long t : conSalto)
        especial = especial || t == numero;
    QString t = texto;
    if (!especial) {
        // After a removal p stays put, because the following text has moved up to it; after a kept
        // break p steps over its two characters so the same break is not found again.
        for (int p = static_cast<int>(t.indexOf(CRLF)); p >= 0; p = static_cast<int>(t.indexOf(CRLF, p))) {
            if (t.mid(p + 2, 1) == QLatin1String("^"))
                p += 2;
            else
                t.remove(p, 2);
        }
        return t;
    }
    const bool clasificacion = numero == 50 || numero == 82 || numero == 90;
    int desde = 0;
    for (int p = static_cast<int>(t.indexOf(CRLF, desde)); p >= 0; p = static_cast<int>(t.indexOf(CRLF, desde))) {
        if (t.mid(p + 2, 1) != QLatin1String("^")) {
            // Trim may shift every position in the text, so the search restarts from 0. The loop
            // still ends, since each pass through here takes one break away.
            t = vb::Trim(t.left(p) + QLatin1Char(' ') + t.mid(p + 2));
            if (t.size() == 2)
                t.clear();
            desde = 0;
            continue;
        }
        QString antes = t.left(p);
        antes.remove(CRLF);
        antes = vb::Trim(antes);
        // Drops a first line that holds only a code: "^a :" CRLF "^bTexto" becomes CRLF "^bTexto",
        // and starting at 2 steps over the break now in front. Tags 50, 82 and 90 keep such a
        // line.
        if (!clasificacion && antes.size() < 5 && antes.startsWith(QLatin1Char('^')) && EsSignoDeCodigo(antes)) {
            t = t.mid(p);
            desde = 2;
        } else {
            desde = p + 2;
        }
    }
    if (t.size() == 2 && t.startsWith(QLatin1Char('^')))
        t.clear();
    return t;
}

// Builds the rows of one tag without inserting them. Headings go to e.encabezados and their rows
// carry the index in that list, so the caller can link them in order and match the results back by
// position. SinSeparar is shared by reference and may change here.
EtiquetaPreparada PreparaEtiqueta(const QString &etiqueta, const QString &indicadores, const QString &valor,
                                  bool &SinSeparar)
{
    EtiquetaPreparada e;
    e.etiqueta = etiqueta;
    const int tag = etiqueta.toInt();
    e.tag = tag;
    e.ind1 = QStringLiteral("#");
    e.ind2 = QStringLiteral("#");
    // Both indicators are "#" unless at least two characters remain after trimming; the two are
    // then read from the untrimmed text.
    if (vb::Trim(indicadores).size() >= 2) {
        e.ind1 = indicadores.mid(0, 1);
        e.ind2 = indicadores.mid(1, 1);
    }

    // Pieces "^x text"; a text without codes is one piece $a.
    QString texto = valor;
    // Breaks that LimpiaSaltosDeLinea left between subfields have done their work, and those of
    // the 5xx tags, which skip that step, go here too. From now on only the '^' marks separate
    // pieces.
    texto.remove(CRLF);
    QVector<FilaEtiqueta> piezas;
    const QVector<qsizetype> marcas = EsCampoControl(tag) ? QVector<qsizetype>() : MarcasSubcampo(texto);
    if (EsCampoControl(tag)) {
        // A control field is its data whole; the worksheet shows it behind "^a".
        if (texto.startsWith(QLatin1String("^a")))
            texto.remove(0, 2);
        if (!vb::Trim(texto).isEmpty())
            piezas.append({QStringLiteral("a"), vb::Trim(texto), texto});
    } else {
        const qsizetype primero = marcas.isEmpty() ? texto.size() : marcas.first();
        // Text standing before the first mark has no code of its own and counts as $a:
        // "Titulo^bResto" gives $a "Titulo" and $b "Resto".
        if (primero > 0) {
            const QString inicio = SinDuplicados(texto.left(primero));
            if (!vb::Trim(inicio).isEmpty())
                piezas.append({QStringLiteral("a"), vb::Trim(inicio), inicio});
        }
        for (qsizetype k = 0; k < marcas.size(); ++k) {
            // A piece runs from its mark to the next one or to the end. The code is lowercased, a
            // piece with nothing after its code is dropped, and the last member keeps the piece
            // with its mark as the source for the word index.
            const qsizetype p = marcas[k], sig = k + 1 < marcas.size() ? marcas[k + 1] : texto.size();
            const QString pieza = texto.mid(p, sig - p);
            const QString cuerpo = vb::Trim(SinDuplicados(pieza.mid(2)));
            if (!cuerpo.isEmpty())
                piezas.append({pieza.mid(1, 1).toLower(), cuerpo, pieza});
        }
    }
    // True for a text without marks or with a single one at its very start. Only then may a 245 be
    // split at its slash; with more subfields the parts are already told apart by their codes.
    const bool unaPieza = (marcas.isEmpty() || marcas.first() == 0) && marcas.size() <= 1;

    for (const FilaEtiqueta &pz : piezas) {
        if (!EsEnlazada(tag, pz.codigo)) {
            e.filas.append(pz);
            continue;
        }
        QString enlazar = pz.texto;
        QString codigo = pz.codigo;
        FilaEtiqueta extra;
        bool conExtra = false;
        if (tag == 245 && unaPieza) {
            // "Titulo / Autor" becomes the heading "Titulo /" and a second $a row "Autor". The
            // last slash decides, and one that ends the text splits nothing.
            const int barra = static_cast<int>(enlazar.lastIndexOf(QLatin1Char('/')));
            if (barra >= 0 && barra < enlazar.size() - 1) {
                extra = {QStringLiteral("a"), vb::Trim(enlazar.mid(barra + 1)), enlazar.mid(barra + 1)};
                enlazar = enlazar.left(barra + 1);
                conExtra = true;
            }
        }
        QString fuente = conExtra ? enlazar : pz.fuente;
        if (tag == 260) {
            // The colon's position counts from 1, so at least two characters must precede it and
            // something must follow. "Mexico: Porrua" has it at 7 of 14: "Mexico:" is stored
            // unlinked under the original code and "Porrua" goes on to be linked as $a.
            const int dosPuntos = static_cast<int>(enlazar.indexOf(QLatin1Char(':'))) + 1;
            if (dosPuntos >= 3 && dosPuntos < enlazar.size()) {
                const QString previo = vb::Trim(enlazar.left(dosPuntos));
                e.filas.append({codigo, previo, previo});
                enlazar = vb::Trim(enlazar.mid(dosPuntos));
                fuente = enlazar;
                codigo = QStringLiteral("a");
            }
        }
        // Kept from before the commas go, so that a text made only of commas can still be stored
        // instead of turning into an empty row.
        const QString comoLlego = enlazar.trimmed();
        if (!ConComas(tag)) {
            enlazar = vb::Trim(enlazar.remove(QLatin1Char(',')));
            LimpiaCodigosSubcampo(enlazar);
        }
        // This reaches the caller's variable: once a linked piece of tags 600 to 711 has passed,
        // the later tags of the same save see false as well.
        if (tag >= 600 && tag <= 711)
            SinSeparar = false;
        // The call gets copies of the tag and the code, so the row below keeps codigo whatever
        // happens to sub.
        qint32 numero = tag;
        QString sub = codigo;
        const bool hayTexto = !vb::Trim(enlazar).isEmpty();
        const EncabezadoEnlace h = PreparaEncabezado(enlazar, numero, sub, SinSeparar);
        FilaEtiqueta fila{codigo, h.resultado, fuente};
        // A text without words ("-", ".", ",") is no heading: it is stored as it came.
        if (h.sinPalabras || (!hayTexto && !comoLlego.isEmpty()))
            fila.texto = comoLlego;
        if (h.enCatalogo) {
            // The index is taken before the append, so it points at the heading about to be added.
            // Later code finds its link text at the same index in `enlaces`.
            fila.enlace = static_cast<int>(e.encabezados.size());
            e.encabezados.append(h);
        } else {
            // A heading that could not be linked is a failed row, not an empty subfield.
            fila.fallida = hayTexto && h.resultado.isEmpty();
        }
        e.filas.append(fila);
        if (conExtra) {
            // The text after the slash shares its title's index and failure flag, so both are
            // written or neither is. trasEnlace keeps it from being counted as a second failure or
            // overwritten with the link text.
            extra.enlace = fila.enlace;
            extra.fallida = fila.fallida;
            extra.trasEnlace = true;
            e.filas.append(extra);
        }
    }
    return e;
}

// The optional columns must come in the order in which ColumnasFilasEtiqueta adds its cells:
// etiquetasinfo, then tabla and idlink. The batch writer looks for "etiquetasinfo" and replaces ")
// VALUES " in this text, so both spellings matter.
QString InsercionFilasEtiqueta(bool conEnlace)
{
    return QStringLiteral("INSERT INTO analisis.etiquetasmarc "
                          "(idficha,indicador1,indicador2,numetiqueta,subcampo,contenido,jerarquia,posicion")
           + (core::config().BusquedaTextoCompleto == QLatin1String("1") ? QStringLiteral(",etiquetasinfo") : QString())
           + (conEnlace ? QStringLiteral(",tabla,idlink") : QString()) + QStringLiteral(") VALUES ");
}

// Reads the link back out of a stored heading: "Historia @@125A!" gives idlink 125 and tabla 'A'.
// Each output stays the literal NULL when its own part cannot be read, so one can be set without
// the other.
void LiteralesEnlace(const QString &guardado, QString &tabla, QString &idlink)
{
    tabla = idlink = QStringLiteral("NULL");
    const qsizetype a = guardado.indexOf(QLatin1String("@@"));
    if (a < 0)
        return;
    // The key: the ASCII digits right after the first "@@", when an integer holds them.
    qsizetype k = a + 2;
    while (k < guardado.size() && guardado[k] >= QLatin1Char('0') && guardado[k] <= QLatin1Char('9'))
        ++k;
    // Leading zeros do not count towards the ten digits, and the last digit is kept even when it
    // is zero. "@@0000000000125A!" gives 125, while 2147483648 passes the length test but exceeds
    // the integer column and leaves NULL.
    qsizetype d = a + 2;
    while (d < k - 1 && guardado[d] == QLatin1Char('0'))
        ++d;
    if (k > a + 2 && k - d <= 10) {
        const long long v = QStringView(guardado).mid(d, k - d).toLongLong();
        if (v <= std::numeric_limits<qint32>::max())
            idlink = QString::number(v);
    }
    // The letter: the character before the first '!', when that '!' stands more than two
    // characters past the "@@" (characters, not UTF-16 units).
    const qsizetype x = guardado.indexOf(QLatin1Char('!'));
    if (x < 0)
        return;
    // Low surrogates are not counted, so a character outside the basic plane counts once and the
    // distance is measured in whole characters.
    const auto caracteres = [&](qsizetype hasta) {
        qsizetype n = hasta;
        for (qsizetype i = 0; i < hasta; ++i)
            if (guardado[i].isLowSurrogate())
                --n;
        return n;
    };
    if (caracteres(x) <= caracteres(a) + 2)
        return;
    // Steps back over both halves of a surrogate pair, so the letter is never cut in two.
    qsizetype inicio = x - 1;
    if (inicio > 0 && guardado[inicio].isLowSurrogate() && guardado[inicio - 1].isHighSurrogate())
        --inicio;
    // Escaped as FormatoSQL escapes a text, but untrimmed: the letter may be a blank.
    tabla = QLatin1Char('\'') + core::EscaparLiteralTexto(guardado.mid(inicio, x - inicio)) + QLatin1Char('\'');
}

// Works in two passes: the first drops rows whose heading failed and puts in the link texts, the
// second numbers what is left. Positions therefore have no gaps from dropped rows. `enlaces` must
// run parallel to e.encabezados, and `fallidas` is added to, not reset.
QVector<QStringList> ColumnasFilasEtiqueta(const EtiquetaPreparada &e, const QStringList &enlaces, qint32 idficha,
                                           long &fallidas, bool conEnlace)
{
    QVector<FilaEtiqueta> filas;
    for (const FilaEtiqueta &f : e.filas) {
        const bool sinEnlace = f.enlace >= 0 && enlaces.value(f.enlace).isEmpty();
        if (f.fallida || sinEnlace) {
            // The rest of a 245 split goes with its title.
            if (!f.trasEnlace)
                ++fallidas;
            continue;
        }
        filas.append(f);
        if (f.enlace >= 0 && !f.trasEnlace)
            filas.last().texto = enlaces.value(f.enlace);
    }

    const int tag = e.tag;
    const bool textoCompleto = core::config().BusquedaTextoCompleto == QLatin1String("1");
    const QString id = QString::number(idficha);
    const QString ind1 = core::FormatoSQL(e.ind1, 2), ind2 = core::FormatoSQL(e.ind2, 2);
    const QString etiqueta = core::FormatoSQL(e.etiqueta, 0);
    QVector<QStringList> valores;
    // J is the occurrence to be written, empty meaning NULL; c is the occurrence of the previous
    // row and p the position inside it. For a 650 with unnumbered $a, $x, $a the pairs J/p come
    // out as 1/1, 1/2 and 2/1.
    QString J;
    qint16 c = 0;
    long p = 1;
    // Whether the current occurrence has its heading ($a) already: the next $a opens a
    // new one, any other code continues it ("$a Lincoln, Abraham, $d 1809-1865 $x …" is
    // one field; so is a "$6 … $a …").
    bool conA = false;
    // Whether the current occurrence of an 856 holds a link ($u, or $a) already: only a
    // further link opens a new one. What stands before the first link belongs to it, as in
    // a field imported whole ("$3 … $u … $q …").
    bool conLiga = false;
    for (int i = 0; i < filas.size(); ++i) {
        FilaEtiqueta &f = filas[i];
        const QString &cod = f.codigo;
        const bool esA = cod == QLatin1String("a");
        if (tag >= 600 && tag <= 739 && cod != QLatin1String("v") && cod != QLatin1String("x")
            && cod != QLatin1String("y") && cod != QLatin1String("z")) {
            // Only the heading's $a opens an occurrence by its numbering.
            const QString n = esA ? NumeracionEncabezado(f.texto, true) : QString();
            // A number found in the heading's own text wins, with Roman numerals converted, so
            // "II" opens occurrence 2. Without one, a further $a takes the next number and other
            // codes stay in the current occurrence.
            if (!n.isEmpty())
                J = n.front().isDigit() ? n : QString::number(RomanoANumero(n));
            else if (c == 0 || (esA && conA))
                J = QString::number(c + 1);
            else
                J = QString::number(c);
            // When J moves to another occurrence the earlier $a no longer counts. In "$6, $a" the
            // first row opens occurrence 1 with conA false, so the $a joins it instead of opening
            // 2.
            conA = (conA && vb::Val(J) == c) || esA;
        } else if (f.texto.startsWith(QLatin1Char('-'))) {
            // A subdivision stays in the current occurrence; a field without numbering keeps
            // none (a "$f -" of a 998 is no occurrence 0 of its own).
            if (!J.isEmpty() || c != 0)
                J = QString::number(c);
        } else if (tag == 856 && (cod == QLatin1String("u") || cod == QLatin1String("a"))) {
            // An 856 $a is stored as $u. The first link only sets the flag and stays in occurrence
            // 1; "$3, $u, $q, $u" gives 1/1, 1/2, 1/3 and 2/1.
            f.codigo = QStringLiteral("u");
            if (std::exchange(conLiga, true))
                J = QString::number(c + 1);
        }
        // An empty J counts as 0 and equals the initial c, so a tag without occurrences writes
        // NULL and simply counts its positions 1, 2, 3.
        const qint16 valorJ = static_cast<qint16>(vb::Val(J));
        if (valorJ != c) {
            p = 1;
            c = valorJ;
        } else if (i == 0) {
            p = 1;
            if (tag == 856) {
                J = QStringLiteral("1");
                c = 1;
            }
        } else {
            ++p;
        }

        QString contenido = f.texto;
        if (contenido.contains(QLatin1Char('[')))
            contenido.replace(QStringLiteral("[<ENTER>]"), CRLF);
        // Runs after the placeholder has been expanded, so an "[<ENTER>]" at the end of the text
        // disappears too.
        while (contenido.endsWith(CRLF))
            contenido.chop(2);
        // "Titulo:" is stored as "Titulo :". The replacement touches each colon in the text, which
        // is why a text already holding " :" is left alone.
        if (tag == 245 && f.codigo == QLatin1String("a") && contenido.endsWith(QLatin1Char(':'))
            && !contenido.contains(QStringLiteral(" :")))
            contenido.replace(QLatin1Char(':'), QStringLiteral(" :"));

        // The batch writer reads these cells by index, so a new column has to go into
        // InsercionFilasEtiqueta and into the batch statement at the same place.
        QStringList v{id,
                      ind1,
                      ind2,
                      etiqueta,
                      core::FormatoSQL(f.codigo, 2),
                      core::FormatoSQL(contenido, 2),
                      J.isEmpty() ? QStringLiteral("NULL") : QString::number(static_cast<long long>(vb::Val(J))),
                      core::FormatoSQL(qlonglong(p), 0)};
        if (textoCompleto) {
            // Cleaned in a copy, so the row's own source text keeps its subfield marks.
            QString fuente = f.fuente;
            v << core::FormatoSQL(LimpiaCodigosSubcampo(fuente), 2);
        }
        if (conEnlace) {
            // Only a heading linked here is a link: any other text that looks like a marker
            // ("Ver @@2A! fin.") is text, and stays so in every view and export.
            QString tabla = QStringLiteral("NULL"), idlink = tabla;
            if (f.enlace >= 0 && !f.trasEnlace) {
                // Read from the text as stored (FormatoSQL drops NULs and edge spaces).
                contenido.remove(QChar(0));
                LiteralesEnlace(vb::Trim(contenido), tabla, idlink);
            }
            v << tabla << idlink;
        }
        valores.append(v);
    }
    return valores;
}

// Joins the cells as they are, without escaping; each must already be a finished SQL literal.
QStringList TuplasFilas(const QVector<QStringList> &filas)
{
    QStringList tuplas;
    tuplas.reserve(filas.size());
    for (const QStringList &fila : filas)
        tuplas.append(QLatin1Char('(') + fila.join(QLatin1Char(',')) + QLatin1Char(')'));
    return tuplas;
}

QStringList ValoresFilasEtiqueta(const EtiquetaPreparada &e, const QStringList &enlaces, qint32 idficha, long &fallidas,
                                 bool conEnlace)
{
    return TuplasFilas(ColumnasFilasEtiqueta(e, enlaces, idficha, fallidas, conEnlace));
}

// Links the headings in the order they appear, before any row is built, because the rows need the
// link texts. A row that fails does not stop the next ones; the caller decides from the count
// whether the whole write is undone.
long procesayGrabaTags(const DatosFicha &ficha, const QString &etiqueta, const QString &indicadores,
                       const QString &valor, bool &SinSeparar)
{
    if (vb::Trim(valor).isEmpty())
        return 0;
    const EtiquetaPreparada e = PreparaEtiqueta(etiqueta, indicadores, valor, SinSeparar);
    QStringList enlaces;
    for (const EncabezadoEnlace &h : e.encabezados)
        enlaces.append(EnlazaEncabezado(h));
    long fallidas = 0;
    const QStringList valores = ValoresFilasEtiqueta(e, enlaces, ficha.idficha, fallidas, true);
    // The record's tipo column is refreshed once, after its last row.
    const QString cabeza = InsercionFilasEtiqueta(true);
    for (const QString &v : valores) {
        const QString sql = cabeza + v + QLatin1Char(';');
        for (int intento = 1; intento <= 3; ++intento) {
            long n = 0;
            QString error, estado;
            if (EjecutarProtegido(sql, n, error, &estado)) {
                if (intento > 1)
                    --fallidas;
                break;
            }
            ++fallidas;
            // Only a clash on the table's own key is worth another attempt, after the sequence has
            // been realigned. Another error would come back the same, so the row is given up at
            // once.
            if (!EsChoqueIdRegistro(estado, error))
                break;
            AlineaIdRegistro();
        }
    }
    return fallidas;
}

// The SQLSTATE alone covers a clash on any unique index; the constraint name in the message
// narrows it to the row key, which comes from the sequence.
bool EsChoqueIdRegistro(const QString &sqlstate, const QString &error)
{
    return sqlstate == core::sqlstate::ViolacionUnica && error.contains(QStringLiteral("\"etiquetasmarc_pkey\""));
}

// Called for its effect on the sequence, between two attempts at the same INSERT; the returned
// value is not used. The batch writer does the same.
void AlineaIdRegistro()
{
    core::SiguienteValorSecuencia(QStringLiteral("analisis.etiquetasmarc_idregistro_seq"),
                                  QStringLiteral("analisis.etiquetasmarc.idregistro"),
                                  QStringLiteral("analisis.etiquetasmarc"));
}

bool EscribeEtiquetasFromCaptura(const DatosFicha &ficha, const HojaCaptura &captura, QString &mensaje,
                                 bool &SinSeparar)
{
    long errores = 0;
    // The count is used as the last index, inclusive, and is capped at 199, so at most 200 entries
    // are read.
    const int ultima = qMin<int>(captura.CountEtiquetas(), 199);
    for (qint16 i = 0; i <= ultima; ++i) {
        const qint16 num = captura.NumEtiqueta(i);
        // Padded to three digits, so tag 20 is written as "020".
        const QString tag = QStringLiteral("%1").arg(num, 3, 10, QLatin1Char('0'));
        const QString ind = captura.ValorEtiquetaInd(i).left(2);
        QString texto = captura.ValorEtiqueta(i);
        if (vb::Trim(texto).isEmpty())
            continue;
        if (num < 500 || num > 599)
            texto = LimpiaSaltosDeLinea(num, texto);
        // Checked again because the cleaning can empty a text, such as one made of a bare "^a".
        if (!vb::Trim(texto).isEmpty())
            errores += procesayGrabaTags(ficha, tag, ind, texto, SinSeparar);
    }

    // Taken and cleared before the outcome is examined, so no return below leaves the session
    // pointing at this backup.
    const qint32 temporal = IdFichaTemporal();
    IdFichaTemporal() = 0;
    if (errores >= 1) {
        // The save's transaction gives the old rows back: nothing of this write stays.
        core::dialogos().Mensaje(QStringLiteral("Se detectaron ") + QString::number(errores)
                                     + QStringLiteral(" errores al actualizar etiquetas MARC") + CRLF
                                     + QStringLiteral("Se restaurara la informacion que se tenia antes de grabar"),
                                 Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Error al actualizar ficha"));
        mensaje = QStringLiteral("Se detectaron ") + QString::number(errores)
                  + QStringLiteral(" errores al actualizar etiquetas MARC");
        return false;
    }
    QString msg;
    // Reached only when no row failed, still inside the caller's transaction; a failure here also
    // makes the caller roll back the rows just written.
    if (!RestauraTagsTemporal(ficha, false, temporal, msg, &captura)) {
        core::dialogos().Mensaje(msg, Botones::Aceptar, Icono::Critico,
                                 QStringLiteral("[GrabaTagsDirectoFromCaptura]"));
        mensaje = msg;
        return false;
    }

    // Each row was written with its link (none for a text that only looks like a marker); the
    // rows kept from before the save keep theirs.
    if (core::config().BusquedaTextoCompleto != QLatin1String("1")) {
        mensaje.clear();
        return true;
    }
    // One statement refreshes tipo for all the rows of the record, those kept from before
    // included. It runs only when the word index is on.
    const QString sql =
        QStringLiteral("UPDATE analisis.etiquetasmarc SET tipo=analisis.actualiza_tipos(numetiqueta) WHERE idficha = ")
        + QString::number(ficha.idficha) + QStringLiteral(";");
    long filas = 0;
    QString error;
    if (!core::ExecuteSQLaction(sql, filas, error)) {
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[update IDlink]"));
        mensaje = error;
        return false;
    }
    mensaje.clear();
    return true;
}

// Returns nothing, because the rows are already committed and a failed re-index does not undo the
// save. The log entries describe the session's record from FichaEdicion, while the index is
// rebuilt for ficha.idficha.
void ReindexaFichaGrabada(const DatosFicha &ficha)
{
    const DatosFicha &edicion = FichaEdicion();
    const QString clave = QStringLiteral("[") + QString::number(edicion.ficha_no) + QStringLiteral("/")
                          + QString::number(edicion.idbiblioteca) + QStringLiteral("] ");
    auto registrar = [&](const QString &operacion, const QString &texto) {
        // A log entry that cannot be written is shown to the user and the work goes on.
        QString error;
        if (registraBitacora(QStringLiteral("B"), 5, operacion, clave + texto, QStringLiteral("analisis.fichas"),
                             edicion.idficha, edicion, QString(), error)
            != 0)
            core::dialogos().Mensaje(error);
    };
    registrar(QStringLiteral("FINDI"), QStringLiteral("Inicia proceso de indizado de ficha"));
    QString error;
    if (enlacesRecords().actualizaIndexado(ficha.idficha, 0, error)) {
        registrar(QStringLiteral("FINDC"), QStringLiteral("Completado proceso de indizado de ficha"));
        return;
    }
    // The record is put on the pending list before the message appears, so it is already queued
    // while the dialog waits.
    if (!enlacesRecords().CargaFichasParaIndizar(ficha.idficha, edicion.idbiblioteca, edicion.ficha_no))
        core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion,
                                 QStringLiteral("[Dejar ficha pendiente para indexar]"));
    core::dialogos().Mensaje(error, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("[Actualizacion indexado]"));
    registrar(QStringLiteral("FINDF"), QStringLiteral("Falló proceso de indizado de ficha"));
}

bool GrabaTagsDirectoFromCaptura(DatosFicha &ficha, const HojaCaptura &captura, QString &mensaje, bool &SinSeparar)
{
    // Linking headings moves this session value to catalogue rows that a rollback takes away
    // again, so both failure paths after the start put the old one back.
    const qint32 enlazadoAntes = UltimoIdEnlazado();
    {
        core::Transaccion t(core::ConexionBD());
        if (!t.Iniciada()) {
            // EscribeEtiquetasFromCaptura, which normally clears the backup id, has not run on
            // this path.
            IdFichaTemporal() = 0;
            mensaje = t.Error();
            return false;
        }
        if (!EscribeEtiquetasFromCaptura(ficha, captura, mensaje, SinSeparar)) {
            UltimoIdEnlazado() = enlazadoAntes;
            return false;
        }
        if (!t.Confirmar()) {
            UltimoIdEnlazado() = enlazadoAntes;
            mensaje = t.Error();
            return false;
        }
    }
    // Stands outside the block so that the transaction object is gone before the indexing and its
    // dialogs begin.
    ReindexaFichaGrabada(ficha);
    return true;
}

}  // namespace q9::records
