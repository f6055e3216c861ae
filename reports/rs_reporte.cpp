/*
 * Sorts, filters and pages a recordset in memory without running its query again. A sort reorders
 * m_orden_filas, a filter sets one flag per original row in m_pasa, and both end in
 * recalcularVisibles(), which joins the two into m_visibles; rows handed to the public methods are
 * positions in that list. A filter text goes through Analizador, which reads it into a tree of
 * Nodo with its values converted, and Evaluar() then runs that tree against each row. Copies of
 * the recordset share one cursor, so the sort and filter passes note its position and put it back.
 */
#include "reports/rs_reporte.h"

#include "core/utilidades.h"
#include "core/vb.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <numeric>

namespace q9::reports {

namespace {

enum class Clase { Numero, Fecha, Hora, Texto };

// Booleans count as numbers, so a filter on them takes 1 or 0, not the word True; an unlisted type
// is treated as text.
Clase ClaseDe(int tipo)
{
    switch (tipo) {
    case core::adSmallInt:
    case core::adInteger:
    case core::adSingle:
    case core::adDouble:
    case core::adBoolean:
    case core::adBigInt:
    case core::adNumeric: return Clase::Numero;
    case core::adDBDate:
    case core::adDBTimeStamp: return Clase::Fecha;
    case core::adDBTime: return Clase::Hora;
    default: return Clase::Texto;
    }
}

// Texts compare ignoring case, accents counting, in the regional order.
const QCollator &Cotejo()
{
    // Built once in each thread, so a later change of the regional settings does not reach a
    // thread that has already compared texts. With numeric mode off, 10 comes before 9.
    thread_local const QCollator c = [] {
        QCollator k(core::LocaleRegional());
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        return k;
    }();
    return c;
}

QDateTime ComoFechaHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return core::vb::CDate(v.toString());
}

// A column name between brackets or as a bare word; "T ASC" and "[T] DESC" for the sort.
QString NombreColumna(QString t)
{
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2);
    return t;
}

// ---------------------------------------------------------------- the filter expression

struct Literal {
    enum Tipo { Texto, Numero, Fecha, Nulo } tipo = Nulo;
    // For a number this keeps what was typed, because a text column compares with that rather than
    // with `numero`.
    QString texto;
    double numero = 0;
    QDateTime fecha;
    bool soloFecha = false;  // #date# without a time: compares whole days
};

enum class Operador { Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual, Como };

// A node is either a link (Y, O), which owns both children and ignores the other fields, or a
// condition, which has no children and uses the fields from `columna` on.
struct Nodo {
    enum Tipo { Y, O, Condicion } tipo = Condicion;
    std::unique_ptr<Nodo> izq, der;
    int columna = -1;
    Clase clase = Clase::Texto;
    Operador op = Operador::Igual;
    Literal valor;
    // LIKE: the text between the edge wildcards, case-folded, and where it may lie.
    QString patron;
    bool comodinInicio = false, comodinFin = false;
};

// `texto` comes without its delimiters: no brackets, apostrophes or # marks. Fin is also what a
// reading error returns, which makes the parser stop.
struct Token {
    enum Tipo { Fin, Columna, Palabra, Cadena, Numero, Fecha, Op, Abre, Cierra } tipo = Fin;
    QString texto;
};

// Recursive-descent reader with one token of lookahead in m_tok. Each grammar method starts on its
// first token and, on success, leaves m_tok on the one after its part; only valor() stays on its
// token. It holds references to the expression and the recordset, so it must not outlive them, and
// since m_i is not rewound an object reads once.
class Analizador {
public:
    Analizador(const QString &expresion, const core::Recordset &rs) : m_e(expresion), m_rs(rs) {}

    std::unique_ptr<Nodo> Leer(int &numero, QString &error)
    {
        avanzar();
        auto n = disyuncion();
        // A complete tree followed by more text, such as [a]=1 [b]=2, is refused; otherwise the
        // second condition would be ignored silently.
        if (n && m_tok.tipo != Token::Fin)
            fallar(ErrorArgumento, QStringLiteral("Texto sobrante en la expresión del filtro: ") + m_tok.texto);
        numero = m_numero;
        error = m_error;
        // m_numero is tested besides `n` because a bad character after a full condition yields
        // Fin, and the tree alone would look complete.
        return m_numero ? nullptr : std::move(n);
    }

private:
    void fallar(int numero, const QString &texto)
    {
        if (!m_numero) {
            m_numero = numero;
            m_error = texto;
        }
    }

    void avanzar()
    {
        m_tok = siguiente();
    }

    Token siguiente()
    {
        while (m_i < m_e.size() && m_e[m_i].isSpace())
            ++m_i;
        if (m_i >= m_e.size())
            return {};
        const QChar c = m_e[m_i];
        // Reads up to the next `cierre`, which cannot be escaped: a column name holding ] cannot
        // be written between brackets. A missing end moves m_i to the end of the text, so no
        // further token is read.
        auto hasta = [&](QChar cierre, Token::Tipo tipo, const char *falta) -> Token {
            const qsizetype j = m_e.indexOf(cierre, m_i + 1);
            if (j < 0) {
                fallar(ErrorArgumento, QString::fromUtf8(falta));
                m_i = m_e.size();
                return {};
            }
            Token t{tipo, m_e.mid(m_i + 1, j - m_i - 1)};
            m_i = j + 1;
            return t;
        };
        if (c == QLatin1Char('['))
            return hasta(QLatin1Char(']'), Token::Columna, "Falta el cierre ']' de un nombre de columna");
        if (c == QLatin1Char('#'))
            return hasta(QLatin1Char('#'), Token::Fecha, "Falta el cierre '#' de una fecha");
        if (c == QLatin1Char('\'')) {
            // '' inside the quotes is one apostrophe.
            QString t;
            qsizetype j = m_i + 1;
            // Walks by character because a doubled apostrophe does not end the text: 'D''Or' gives
            // D'Or. j ends on the closing apostrophe, hence m_i = j + 1.
            for (;;) {
                if (j >= m_e.size()) {
                    fallar(ErrorArgumento, QStringLiteral("Falta el apóstrofo de cierre de un texto"));
                    m_i = m_e.size();
                    return {};
                }
                if (m_e[j] == QLatin1Char('\'')) {
                    if (j + 1 < m_e.size() && m_e[j + 1] == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                t += m_e[j++];
            }
            m_i = j + 1;
            return {Token::Cadena, t};
        }
        if (c == QLatin1Char('('))
            return ++m_i, Token{Token::Abre, QStringLiteral("(")};
        if (c == QLatin1Char(')'))
            return ++m_i, Token{Token::Cierra, QStringLiteral(")")};
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            ++m_i;
            if (m_i < m_e.size() && (m_e[m_i] == QLatin1Char('=') || (c == QLatin1Char('<') && m_e[m_i] == QLatin1Char('>')))) {
                op += m_e[m_i];
                ++m_i;
            }
            return {Token::Op, op};
        }
        // A sign is taken only as the first character. Commas are collected so that 1,5 reaches
        // valor() whole, where its meaning depends on the regional settings.
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')) {
            qsizetype j = m_i + 1;
            while (j < m_e.size() && (m_e[j].isDigit() || m_e[j] == QLatin1Char('.') || m_e[j] == QLatin1Char(',')
                                      || m_e[j] == QLatin1Char('e') || m_e[j] == QLatin1Char('E')))
                ++j;
            Token t{Token::Numero, m_e.mid(m_i, j - m_i)};
            m_i = j;
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_i + 1;
            while (j < m_e.size() && (m_e[j].isLetterOrNumber() || m_e[j] == QLatin1Char('_')))
                ++j;
            Token t{Token::Palabra, m_e.mid(m_i, j - m_i)};
            m_i = j;
            return t;
        }
        fallar(ErrorArgumento, QStringLiteral("Carácter no válido en la expresión del filtro: ") + c);
        m_i = m_e.size();
        return {};
    }

    bool esPalabra(const char *p) const
    {
        return m_tok.tipo == Token::Palabra && m_tok.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }

    // A chain of `operando` joined by `palabra`, read left to right.
    std::unique_ptr<Nodo> cadena(Nodo::Tipo tipo, const char *palabra, std::unique_ptr<Nodo> (Analizador::*operando)())
    {
        auto n = (this->*operando)();
        while (n && esPalabra(palabra)) {
            avanzar();
            auto d = (this->*operando)();
            if (!d)
                return nullptr;
            // The chain so far becomes the left child: A OR B OR C gives (A OR B) OR C. As the
            // operands of OR are whole AND chains, A OR B AND C gives A OR (B AND C).
            auto enlace = std::make_unique<Nodo>();
            enlace->tipo = tipo;
            enlace->izq = std::move(n);
            enlace->der = std::move(d);
            n = std::move(enlace);
        }
        return n;
    }
    // AND binds tighter than OR.
    std::unique_ptr<Nodo> disyuncion() { return cadena(Nodo::O, "OR", &Analizador::conjuncion); }
    std::unique_ptr<Nodo> conjuncion() { return cadena(Nodo::Y, "AND", &Analizador::termino); }

    std::unique_ptr<Nodo> termino()
    {
        if (m_tok.tipo == Token::Abre) {
            avanzar();
            auto n = disyuncion();
            if (!n)
                return nullptr;
            if (m_tok.tipo != Token::Cierra) {
                fallar(ErrorArgumento, QStringLiteral("Falta el cierre ')' en la expresión del filtro"));
                return nullptr;
            }
            avanzar();
            return n;
        }
        return condicion();
    }

    std::unique_ptr<Nodo> condicion()
    {
        if (m_tok.tipo != Token::Columna && m_tok.tipo != Token::Palabra) {
            fallar(ErrorArgumento, QStringLiteral("Se esperaba un nombre de columna en la expresión del filtro"));
            return nullptr;
        }
        auto n = std::make_unique<Nodo>();
        n->columna = m_rs.IndiceCampo(m_tok.texto);
        if (n->columna < 0) {
            fallar(ErrorCampoInexistente, QStringLiteral("No existe la columna: ") + m_tok.texto);
            return nullptr;
        }
        n->clase = ClaseDe(m_rs.TipoCampo(n->columna));
        avanzar();
        if (esPalabra("LIKE")) {
            n->op = Operador::Como;
        } else if (m_tok.tipo == Token::Op) {
            static const QHash<QString, Operador> ops = {
                {QStringLiteral("="), Operador::Igual},       {QStringLiteral("<>"), Operador::Distinto},
                {QStringLiteral("<"), Operador::Menor},       {QStringLiteral(">"), Operador::Mayor},
                {QStringLiteral("<="), Operador::MenorIgual}, {QStringLiteral(">="), Operador::MayorIgual}};
            if (!ops.contains(m_tok.texto)) {
                fallar(ErrorArgumento, QStringLiteral("Operador no válido: ") + m_tok.texto);
                return nullptr;
            }
            n->op = ops.value(m_tok.texto);
        } else {
            fallar(ErrorArgumento, QStringLiteral("Se esperaba un operador en la expresión del filtro"));
            return nullptr;
        }
        avanzar();
        if (!valor(*n))
            return nullptr;
        avanzar();
        return n;
    }

    // Reads the literal and, where needed, converts it to the column's class, so that a bad value
    // is refused before any row is tested. n.op must already be set, as Null and LIKE depend on
    // it.
    bool valor(Nodo &n)
    {
        Literal &v = n.valor;
        switch (m_tok.tipo) {
        case Token::Cadena:
            v.tipo = Literal::Texto;
            v.texto = m_tok.texto;
            break;
        case Token::Numero: {
            bool ok = false;
            // The point is tried first as decimal sign, so 1.234 is a little over one even where
            // points group thousands. Only a text that fails that way, such as 1,5, is read by the
            // regional settings.
            v.numero = m_tok.texto.toDouble(&ok);
            if (!ok)
                v.numero = core::LocaleRegional().toDouble(m_tok.texto, &ok);
            if (!ok) {
                fallar(ErrorArgumento, QStringLiteral("El valor no es un número: ") + m_tok.texto);
                return false;
            }
            v.tipo = Literal::Numero;
            v.texto = m_tok.texto;
            break;
        }
        case Token::Fecha: {
            // A text read as just a day sets soloFecha, and then 31/12/2024 equals a row stamped
            // 31/12/2024 18:45. A text the day formats refuse, such as 31/12/2024 18:45 itself,
            // goes to CDate and is compared with its time.
            const QDate d = LeerFechaFiltro(m_tok.texto);
            if (d.isValid()) {
                v.fecha = QDateTime(d, QTime(0, 0));
                v.soloFecha = true;
            } else {
                v.fecha = core::vb::CDate(m_tok.texto.trimmed());
            }
            if (!v.fecha.isValid()) {
                fallar(ErrorArgumento, QStringLiteral("El valor no es una fecha: ") + m_tok.texto);
                return false;
            }
            v.tipo = Literal::Fecha;
            v.texto = m_tok.texto;
            break;
        }
        case Token::Palabra:
            if (esPalabra("NULL")) {
                v.tipo = Literal::Nulo;
                if (n.op != Operador::Igual && n.op != Operador::Distinto) {
                    fallar(ErrorArgumento, QStringLiteral("Null sólo se compara con = o <>"));
                    return false;
                }
                break;
            }
            [[fallthrough]];
        default:
            fallar(ErrorArgumento, QStringLiteral("Se esperaba un valor en la expresión del filtro"));
            return false;
        }
        if (n.op == Operador::Como) {
            if (v.tipo != Literal::Texto) {
                fallar(ErrorArgumento, QStringLiteral("LIKE compara con un texto entre apóstrofos"));
                return false;
            }
            // Wildcards count at the edges only; inside, % and * are the characters they are.
            QString p = v.texto;
            auto comodin = [](QChar c) { return c == QLatin1Char('%') || c == QLatin1Char('*'); };
            // Each edge gives up at most one wildcard: %casa% becomes casa with both flags set. A
            // lone % leaves an empty pattern with comodinInicio, which every text ends with, so it
            // passes all rows that are not null.
            if (!p.isEmpty() && comodin(p.front())) {
                n.comodinInicio = true;
                p.remove(0, 1);
            }
            if (!p.isEmpty() && comodin(p.back())) {
                n.comodinFin = true;
                p.chop(1);
            }
            n.patron = p.toCaseFolded();
        } else if (v.tipo == Literal::Texto && n.clase == Clase::Numero) {
            bool ok = false;
            // A quoted number is read with the point as decimal sign only: '1.5' is accepted,
            // '1,5' is refused.
            v.numero = v.texto.trimmed().toDouble(&ok);
            if (!ok) {
                fallar(ErrorArgumento, QStringLiteral("El valor no es un número: ") + v.texto);
                return false;
            }
            v.tipo = Literal::Numero;
        } else if (v.tipo == Literal::Texto && n.clase == Clase::Fecha) {
            const QDate d = LeerFechaFiltro(v.texto);
            v.fecha = d.isValid() ? QDateTime(d, QTime(0, 0)) : core::vb::CDate(v.texto.trimmed());
            v.soloFecha = d.isValid();
            if (!v.fecha.isValid()) {
                fallar(ErrorArgumento, QStringLiteral("El valor no es una fecha: ") + v.texto);
                return false;
            }
            v.tipo = Literal::Fecha;
        } else if (v.tipo == Literal::Fecha && n.clase == Clase::Numero) {
            fallar(ErrorArgumento, QStringLiteral("Una fecha no se compara con una columna numérica"));
            return false;
        }
        return true;
    }

    const QString &m_e;
    const core::Recordset &m_rs;
    qsizetype m_i = 0;
    Token m_tok;
    int m_numero = 0;
    QString m_error;
};

bool Cumple(int comparacion, Operador op)
{
    switch (op) {
    case Operador::Igual: return comparacion == 0;
    case Operador::Distinto: return comparacion != 0;
    case Operador::Menor: return comparacion < 0;
    case Operador::Mayor: return comparacion > 0;
    case Operador::MenorIgual: return comparacion <= 0;
    case Operador::MayorIgual: return comparacion >= 0;
    case Operador::Como: return false;
    }
    return false;
}

template <class T>
int Comparar(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The condition on the recordset's current row. Null passes only "= Null".
bool Evaluar(const Nodo &n, const core::Recordset &rs)
{
    if (n.tipo == Nodo::Y)
        return Evaluar(*n.izq, rs) && Evaluar(*n.der, rs);
    if (n.tipo == Nodo::O)
        return Evaluar(*n.izq, rs) || Evaluar(*n.der, rs);
    const QVariant v = rs.Campo(n.columna);
    // Both sides must agree: on a null field = Null gives true == true and passes, <> Null gives
    // false == true and fails; on a filled field the results swap.
    if (n.valor.tipo == Literal::Nulo)
        return (n.op == Operador::Igual) == !v.isValid();
    if (!v.isValid())
        return false;
    if (n.op == Operador::Como) {
        // Both sides are case-folded, the pattern once in valor(); accents still count. LIKE works
        // on rs.Texto(), so it applies to numeric and date columns too.
        const QString t = rs.Texto(n.columna).toCaseFolded();
        if (n.comodinInicio && n.comodinFin)
            return t.contains(n.patron);
        if (n.comodinInicio)
            return t.endsWith(n.patron);
        if (n.comodinFin)
            return t.startsWith(n.patron);
        return t == n.patron;
    }
    const Literal &l = n.valor;
    switch (n.clase) {
    case Clase::Numero: {
        if (l.tipo != Literal::Numero)
            return Cumple(Cotejo().compare(rs.Texto(n.columna), l.texto), n.op);
        return Cumple(Comparar(v.toDouble(), l.numero), n.op);
    }
    case Clase::Fecha:
    case Clase::Hora:
        if (l.tipo == Literal::Fecha) {
            // A time has no day of its own, so it gets 30/12/1899, day zero of OLE Automation
            // dates; setSort() uses the same day.
            const QDateTime f = n.clase == Clase::Hora ? QDateTime(QDate(1899, 12, 30), v.toTime()) : ComoFechaHora(v);
            if (!f.isValid())
                return false;
            // A day compares whole days with a date and time.
            if (l.soloFecha)
                return Cumple(Comparar(f.date(), l.fecha.date()), n.op);
            return Cumple(Comparar(f, l.fecha), n.op);
        }
        return Cumple(Cotejo().compare(rs.Texto(n.columna), l.texto), n.op);
    case Clase::Texto:
        if (l.tipo == Literal::Fecha) {
            // Text that is no date fails with any operator, <> included, as a null does.
            const QDateTime f = core::vb::CDate(v.toString().trimmed());
            if (!f.isValid())
                return false;
            return Cumple(l.soloFecha ? Comparar(f.date(), l.fecha.date()) : Comparar(f, l.fecha), n.op);
        }
        return Cumple(Cotejo().compare(v.toString(), l.texto), n.op);
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- dates of the filter

QString FormatoFechaFiltro()
{
    QString f = core::LocaleRegional().dateFormat(QLocale::ShortFormat);
    // Guarded by the test because replacing yy inside yyyy would double it: dd/MM/yy becomes
    // dd/MM/yyyy, and dd/MM/yyyy stays.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QDate LeerFechaFiltro(const QString &texto)
{
    const QString t = texto.trimmed();
    // The regional form is tried first and ISO second, so 2024-12-31 is accepted as well. The
    // result is an invalid date when neither fits, which callers have to test.
    QDate d = QDate::fromString(t, FormatoFechaFiltro());
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// ---------------------------------------------------------------- RecordsetReporte

RecordsetReporte::RecordsetReporte(core::Recordset rs) : m_rs(std::move(rs))
{
    // Three lists are kept: m_orden_filas holds original row numbers in sort order, m_pasa one
    // flag per original row, and m_visibles the rows that pass, in that order. An invalid
    // recordset gives empty lists.
    const int n = m_rs.valido() ? m_rs.RecordCount() : 0;
    m_orden_filas.resize(n);
    std::iota(m_orden_filas.begin(), m_orden_filas.end(), 0);
    m_pasa.fill(true, n);
    m_visibles = m_orden_filas;
}

bool RecordsetReporte::valido() const { return m_rs.valido(); }

void RecordsetReporte::Close() { *this = RecordsetReporte(); }

int RecordsetReporte::FieldCount() const { return m_rs.valido() ? m_rs.FieldCount() : 0; }

QString RecordsetReporte::NombreCampo(int columna) const { return m_rs.NombreCampo(columna); }

int RecordsetReporte::TipoCampo(int columna) const { return m_rs.TipoCampo(columna); }

int RecordsetReporte::IndiceCampo(const QString &nombre) const { return m_rs.IndiceCampo(nombre); }

int RecordsetReporte::RecordCount() const { return static_cast<int>(m_visibles.size()); }

int RecordsetReporte::FilaOriginal(int fila) const { return m_visibles.value(fila, -1); }

QVariant RecordsetReporte::Valor(int fila, int columna) const
{
    if (fila < 0 || fila >= m_visibles.size())
        return {};
    core::Recordset rs = m_rs;  // copies share the cursor: put it on the row asked for
    rs.Mover(m_visibles[fila]);
    return rs.Campo(columna);
}

bool RecordsetReporte::EsNulo(int fila, int columna) const { return !Valor(fila, columna).isValid(); }

QString RecordsetReporte::Texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_visibles.size())
        return {};
    core::Recordset rs = m_rs;
    rs.Mover(m_visibles[fila]);
    return rs.Texto(columna);
}

void RecordsetReporte::setPageSize(int filas) { m_tamanoPagina = filas; }

int RecordsetReporte::PageCount() const
{
    const int n = RecordCount();
    if (n == 0)
        return 0;
    if (m_tamanoPagina < 1)
        return 1;
    // Rounds up: 25 rows in pages of 10 give (25 + 9) / 10 = 3. A page size below 1 means no
    // paging, one page for all rows.
    return (n + m_tamanoPagina - 1) / m_tamanoPagina;
}

int RecordsetReporte::AbsolutePage() const
{
    // Without a current row the answer is -3, so callers must not take it for a page. With pages
    // of 10, position 20 gives 20 / 10 + 1 = 3.
    if (Eof() || m_posicion < 0)
        return -3;
    return m_tamanoPagina < 1 ? 1 : m_posicion / m_tamanoPagina + 1;
}

void RecordsetReporte::setAbsolutePage(int pagina)
{
    // Computed in long long because a large page number times the page size can exceed an int.
    // With pages of 10, page 3 starts at position 20; a page past the last lands on RecordCount(),
    // after the final row.
    const long long p = pagina < 1 ? 0 : (long long)(pagina - 1) * std::max(1, m_tamanoPagina);
    Mover(int(std::min<long long>(p, RecordCount())));
}

void RecordsetReporte::Mover(int fila) { m_posicion = std::clamp(fila, 0, RecordCount()); }

void RecordsetReporte::MoveNext()
{
    if (m_posicion < RecordCount())
        ++m_posicion;
}

// Sorts by one column with an optional direction; an empty text restores the query's order. The
// filter stays in force, and the position returns to the first row. An unknown column leaves
// order, filter and position as they were.
bool RecordsetReporte::setSort(const QString &orden, QString &error)
{
    m_numeroError = ErrorNinguno;
    error.clear();
    QString t = orden.trimmed();
    bool descendente = false;
    static const QRegularExpression direccion(QStringLiteral("\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The pattern needs a blank before the word, so a column named Desc alone remains a name.
    // [Titulo] DESC is cut to [Titulo], descending.
    if (const auto m = direccion.match(t); m.hasMatch()) {
        descendente = m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        t.chop(m.capturedLength(0));
    }
    const int n = m_rs.valido() ? m_rs.RecordCount() : 0;
    if (t.isEmpty()) {
        std::iota(m_orden_filas.begin(), m_orden_filas.end(), 0);
        m_orden.clear();
        recalcularVisibles();
        return true;
    }
    const int columna = m_rs.IndiceCampo(NombreColumna(t));
    if (columna < 0) {
        m_numeroError = ErrorCampoInexistente;
        error = QStringLiteral("No existe la columna: ") + NombreColumna(t);
        return false;
    }

    // The column's values, read once for the sort and dropped after it.
    const Clase clase = ClaseDe(m_rs.TipoCampo(columna));
    core::Recordset rs = m_rs;
    const int antes = rs.AbsolutePosition();
    QVector<bool> nulo(n);
    QVector<double> numeros;
    QVector<QDateTime> fechas;
    QVector<QCollatorSortKey> claves;
    if (clase == Clase::Numero)
        numeros.resize(n);
    else if (clase == Clase::Fecha || clase == Clase::Hora)
        fechas.resize(n);
    else
        claves.reserve(n);
    const QCollator &cotejo = Cotejo();
    // Each row gets an entry in its list, nulls too, so that original row numbers index it
    // directly.
    for (int f = 0; f < n; ++f) {
        rs.Mover(f);
        const QVariant v = rs.Campo(columna);
        nulo[f] = !v.isValid();
        if (clase == Clase::Numero)
            numeros[f] = v.toDouble();
        else if (clase == Clase::Hora)
            fechas[f] = QDateTime(QDate(1899, 12, 30), v.toTime());
        else if (clase == Clase::Fecha)
            fechas[f] = ComoFechaHora(v);
        else
            claves << cotejo.sortKey(v.toString());
    }
    rs.Mover(antes);

    auto comparar = [&](int a, int b) -> int {
        // Nulls rank below all values: first in ascending order, last in descending.
        if (nulo[a] || nulo[b])
            return nulo[a] == nulo[b] ? 0 : (nulo[a] ? -1 : 1);
        if (clase == Clase::Numero)
            return Comparar(numeros[a], numeros[b]);
        if (clase == Clase::Fecha || clase == Clase::Hora)
            return Comparar(fechas[a], fechas[b]);
        return claves[a].compare(claves[b]);
    };
    // Equal keys keep the query's order, in either direction.
    std::iota(m_orden_filas.begin(), m_orden_filas.end(), 0);
    // The sort starts from the query's order, not from the previous sort, so earlier sorts leave
    // no trace among ties. Descending swaps the test rather than reversing the list, which would
    // flip ties.
    std::stable_sort(m_orden_filas.begin(), m_orden_filas.end(), [&](int a, int b) {
        const int c = comparar(a, b);
        return descendente ? c > 0 : c < 0;
    });
    m_orden = orden.trimmed();
    recalcularVisibles();
    return true;
}

// Tests each original row, visible or not, and stores the answers by row, so a later sort needs no
// new evaluation. A new filter replaces the old one instead of narrowing it.
bool RecordsetReporte::setFilter(const QString &expresion, QString &error)
{
    m_numeroError = ErrorNinguno;
    error.clear();
    const int n = m_rs.valido() ? m_rs.RecordCount() : 0;
    if (expresion.trimmed().isEmpty()) {
        m_pasa.fill(true, n);
        m_filtro.clear();
        recalcularVisibles();
        return true;
    }
    int numero = 0;
    std::unique_ptr<Nodo> arbol = Analizador(expresion, m_rs).Leer(numero, error);
    // A refused expression leaves the old filter and its rows in force; only the position goes
    // back to the first row.
    if (!arbol) {
        m_numeroError = numero ? numero : int(ErrorArgumento);
        m_posicion = 0;
        return false;
    }
    core::Recordset rs = m_rs;
    const int antes = rs.AbsolutePosition();
    m_pasa.resize(n);
    for (int f = 0; f < n; ++f) {
        rs.Mover(f);
        m_pasa[f] = Evaluar(*arbol, rs);
    }
    rs.Mover(antes);
    m_filtro = expresion;
    recalcularVisibles();
    return true;
}

void RecordsetReporte::recalcularVisibles()
{
    m_visibles.clear();
    // Walking the sorted rows and keeping those that pass applies both at once: order 2, 0, 1 with
    // row 1 refused gives 2, 0.
    for (int f : std::as_const(m_orden_filas))
        if (m_pasa.value(f, true))
            m_visibles << f;
    m_posicion = 0;
}

}  // namespace q9::reports
