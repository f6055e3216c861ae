#include "interchange/fijos008.h"

#include "core/vb.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace q9::interchange {

namespace {

using Par = std::pair<char16_t, char16_t>;

// One code table: source character to digit, and the value of anything unlisted.
struct TablaCodigo {
    std::initializer_list<Par> pares;
    char16_t otro;
};

// Leader/05-09 (positions 1 to 5 of the input), then 008/06 and the 008 elements kept.
const TablaCodigo kEstado{{{'0', '0'}, {' ', '1'}, {'a', '2'}, {'c', '3'}, {'d', '4'}, {'n', '5'}}, '0'};
const TablaCodigo kTipoRegistro{{{'1', '1'}, {' ', '1'}, {'a', '2'}, {'m', '3'}}, '0'};
const TablaCodigo kNivelBib{{{'0', '0'}, {' ', '1'}, {'c', '2'}, {'m', '3'}}, '0'};
const TablaCodigo kNivelCodificacion{{{' ', '1'}, {'1', '2'}, {'5', '3'}, {'7', '4'}}, ' '};
const TablaCodigo kCatalogacion{{{' ', '1'}, {'a', '2'}, {'i', '3'}, {'u', '4'}}, ' '};
const TablaCodigo kTipoFecha{{{' ', '1'}, {'c', '2'}, {'m', '3'}, {'n', '4'}, {'q', '5'}, {'r', '6'}, {'s', '7'}}, '7'};
const TablaCodigo kFormaItem{{{' ', '0'},
                              {'\\', '1'},
                              {'a', '2'},
                              {'c', '3'},
                              {'d', '4'},
                              {'f', '5'},
                              {'g', '6'},
                              {'h', '7'},
                              {'i', '8'},
                              {'p', '9'},
                              {'r', '1'},
                              {'z', '1'}},
                             '0'};
const TablaCodigo kNaturaleza{{{' ', '0'},
                               {'\\', '1'},
                               {'b', '2'},
                               {'c', '3'},
                               {'i', '4'},
                               {'a', '5'},
                               {'d', '6'},
                               {'e', '7'},
                               {'l', '8'},
                               {'o', '9'},
                               {'p', '1'},
                               {'q', '1'},
                               {'r', '1'},
                               {'s', '1'},
                               {'w', '1'},
                               {'y', '1'}},
                              '0'};
const TablaCodigo kGobierno{{{' ', '0'},
                             {'\\', '1'},
                             {'a', '2'},
                             {'c', '3'},
                             {'f', '4'},
                             {'i', '5'},
                             {'l', '6'},
                             {'m', '7'},
                             {'o', '8'},
                             {'s', '9'},
                             {'u', '1'},
                             {'z', '1'}},
                            '0'};
const TablaCodigo kBiografia{{{' ', '0'}, {'\\', '1'}, {'a', '2'}, {'b', '3'}, {'c', '4'}, {'d', '5'}}, '0'};
const TablaCodigo kFuente{
    {{' ', '0'}, {'\\', '1'}, {'a', '2'}, {'b', '3'}, {'c', '4'}, {'d', '5'}, {'n', '6'}, {'u', '7'}}, '0'};

// The character at 1-based position `pos`, or none past the end.
std::optional<QChar> en(const QString &s, int pos)
{
    if (pos < 1 || pos > s.size())
        return std::nullopt;
    return s.at(pos - 1);
}

QChar codigo(const TablaCodigo &tabla, std::optional<QChar> c)
{
    if (c)
        for (const Par &p : tabla.pares)
            if (c->unicode() == p.first)
                return QChar(p.second);
    return QChar(tabla.otro);
}

// --- coding ------------------------------------------------------------------------------

// Numeric value of the one character at a 1-based position: a digit, else 0.
int valorPosicion(const QString &s, int pos)
{
    const auto c = en(s, pos);
    return c && c->unicode() >= '0' && c->unicode() <= '9' ? c->unicode() - '0' : 0;
}

// Lookups by code (index = code); an empty entry (or a code beyond the list) has no value.
std::optional<QChar> porCodigo(std::initializer_list<const char *> valores, int codigo)
{
    if (codigo < 0 || codigo >= static_cast<int>(valores.size()))
        return std::nullopt;
    const char *v = valores.begin()[codigo];
    if (v == nullptr)
        return std::nullopt;
    return QChar(QLatin1Char(v[0]));
}

QString ajusta(const QString &s, int ancho) { return s.leftJustified(ancho, QLatin1Char(' '), true); }

}  // namespace

QString Decodifica008MARC(const QString &entrada)
{
    QString e = entrada;
    for (QChar &c : e)
        if (c == QLatin1Char('-') || c == QLatin1Char('#') || c == QLatin1Char('_'))
            c = QLatin1Char(' ');

    QString r;
    r.reserve(58);
    r += codigo(kEstado, en(e, 1));
    r += codigo(kTipoRegistro, en(e, 2));
    r += codigo(kNivelBib, en(e, 3));
    r += codigo(kNivelCodificacion, en(e, 4));
    r += codigo(kCatalogacion, en(e, 5));

    e = e.toLower();
    // W: positions 1-5 are fillers, so that W's position n is the 008's position n.
    const QString w = QStringLiteral("12345") + e.mid(6);
    const auto tipoFecha = en(w, 6);
    if (tipoFecha && tipoFecha->unicode() >= '7' && tipoFecha->unicode() <= '9')
        r += QLatin1Char(' ');
    else
        r += codigo(kTipoFecha, tipoFecha);
    const QString once(11, QLatin1Char(' '));
    r += w.mid(6, 4) + once;   // fecha1
    r += w.mid(10, 4) + once;  // fecha2
    r += w.mid(14, 3);         // lug_pub
    r += w.mid(17, 4);         // ilustra
    r += QLatin1Char('0');     // niv_int
    r += codigo(kFormaItem, en(w, 23));
    r += codigo(kNaturaleza, en(w, 24));
    r += codigo(kGobierno, en(w, 28));
    r += QStringLiteral("00000");  // con_sem, homenaje, ind_ind, asi_pri, ficcion
    r += codigo(kBiografia, en(w, 34));
    r += w.mid(34, 3);      // lengua
    r += QLatin1Char('0');  // modifi
    r += codigo(kFuente, en(w, 39));
    return r;
}

namespace {

// The coding of Codifica008MARC. With `relleno` a 008 position whose code has no table
// entry gets the fill character and the coding goes on; a leader position without one is
// left as the caller set it.
bool codifica(const QString &datosFijos, const QString &fecha, QString &lider0507, QString &lider1718,
              QString &texto008, bool relleno)
{
    if (datosFijos.isEmpty()) {
        texto008 = QStringLiteral("000000") + QString(34, QLatin1Char(' '));
        return false;
    }
    QString d = datosFijos;
    if (d.size() == 57 && d.startsWith(QLatin1String("32011")))
        d.insert(5, QLatin1Char('7'));
    if (d.size() == 58 && d.startsWith(QLatin1String("000000")))
        d = QStringLiteral("111217") + d.mid(6);

    const auto estado = porCodigo({nullptr, " ", "a", "c", "d", "n", "p"}, valorPosicion(d, 1));
    const auto tipo = porCodigo({nullptr, " ", "a", "m"}, valorPosicion(d, 2));
    const auto nivel = porCodigo({nullptr, " ", "c", "m"}, valorPosicion(d, 3));
    const auto codificacion = porCodigo({nullptr, "z", " ", "1", "5", "7", "u", "z"}, valorPosicion(d, 4));
    const auto catalogacion = porCodigo({nullptr, " ", "a", "i", "u"}, valorPosicion(d, 5));
    bool completo = estado && tipo && nivel && codificacion && catalogacion;
    if (!completo && !relleno)
        return false;
    lider0507 = lider0507.leftJustified(3, QLatin1Char(' '), true);
    lider1718 = lider1718.leftJustified(2, QLatin1Char(' '), true);
    const auto pon = [](QString &pieza, int i, const std::optional<QChar> &c) {
        if (c)
            pieza[i] = *c;
    };
    pon(lider0507, 0, estado);
    pon(lider0507, 1, tipo);
    pon(lider0507, 2, nivel);
    pon(lider1718, 0, codificacion);
    pon(lider1718, 1, catalogacion);

    // A position without a table entry: the fill character, or the end of the coding.
    const QChar kRelleno(QLatin1Char('|'));
    const auto falta = [&]() {
        completo = false;
        return relleno;
    };

    QString r;
    r.reserve(40);
    const QDateTime f = core::vb::CDate(fecha);
    r += f.isValid() ? f.toString(QStringLiteral("yyMMdd")) : QStringLiteral("000000");

    const auto tipoFecha = porCodigo({" ", "c", "m", "n", "q", "r", "s", "s"}, valorPosicion(d, 6));
    if (!tipoFecha && !falta())
        return false;
    r += tipoFecha.value_or(kRelleno);
    r += ajusta(core::vb::Trim(d.mid(6, 15)), 4);   // date 1
    r += ajusta(core::vb::Trim(d.mid(21, 15)), 4);  // date 2
    r += ajusta(core::vb::Trim(d.mid(36, 3)), 3);   // place
    r += ajusta(core::vb::Trim(d.mid(39, 4)), 4);   // illustrations
    r += *porCodigo({" ", "a", "b", "c", "d", "e", "f", "g", "j", "\\"}, valorPosicion(d, 44));
    r += QLatin1Char(' ');              // form of item
    r += QString(4, QLatin1Char(' '));  // nature of contents
    r += QLatin1Char(' ');              // government publication
    const auto menosUno = [&](int pos) {
        const int c = valorPosicion(d, pos);
        return c == 0 ? QChar(QLatin1Char(' ')) : QChar(QLatin1Char(static_cast<char>('0' + c - 1)));
    };
    r += menosUno(48);  // conference
    r += menosUno(49);  // festschrift
    const auto indice = porCodigo({" ", " ", "0", "1"}, valorPosicion(d, 50));
    if (!indice && !falta())
        return false;
    r += indice.value_or(kRelleno);
    r += QLatin1Char(' ');
    r += menosUno(52);             // literary form
    r += QLatin1Char(' ');         // biography
    r += ajusta(d.mid(53, 3), 3);  // language, untrimmed
    const auto modificado = porCodigo({" ", "\\", "s", "d"}, valorPosicion(d, 57));
    if (!modificado && !falta())
        return false;
    r += modificado.value_or(kRelleno);
    const auto fuente = porCodigo({"d", " ", "\\", "a", "b", "c", "d", "n", "u"}, valorPosicion(d, 58));
    if (!fuente && !falta())
        return false;
    r += fuente.value_or(kRelleno);
    texto008 = r;
    return completo;
}

// Leader/06 of the material types whose kind of material it names (the seeded ids), 0 for
// the textual and general ones.
char tipoDeMaterial(qint32 idtipomaterial)
{
    switch (idtipomaterial) {
    case 3:  // maps
        return 'e';
    case 4:  // video
    case 7:  // slides
        return 'g';
    case 5:   // CD-ROM, DVD
    case 8:   // diskettes
    case 11:  // computer files
    case 19:  // electronic resources
        return 'm';
    case 6:   // photographs
    case 12:  // paintings
        return 'k';
    case 9:  // music
        return 'j';
    case 13:  // sculpture
        return 'r';
    default:
        return 0;
    }
}

}  // namespace

bool Codifica008MARC(const QString &datosFijos, const QString &fecha, QString &lider0507, QString &lider1718,
                     QString &texto008)
{
    return codifica(datosFijos, fecha, lider0507, lider1718, texto008, false);
}

void Codifica008MARC21(const QString &datosFijos, const QString &fecha, qint32 idtipomaterial, QString &lider0507,
                       QString &lider1718, QString &texto008)
{
    // Blank pieces stand for what the coding leaves unset.
    lider0507 = QString(3, QLatin1Char(' '));
    lider1718 = QStringLiteral("uu");
    codifica(datosFijos, fecha, lider0507, lider1718, texto008, true);
    if (!QStringLiteral("acdnp").contains(lider0507[0]))
        lider0507[0] = QLatin1Char('n');
    if (const char tipo = tipoDeMaterial(idtipomaterial))
        lider0507[1] = QLatin1Char(tipo);
    else if (lider0507[1] != QLatin1Char('a') && lider0507[1] != QLatin1Char('m'))
        lider0507[1] = QLatin1Char('a');
    if (idtipomaterial == 15)  // continuing resources
        lider0507[2] = QLatin1Char('s');
    else if (idtipomaterial == 16)  // analytics
        lider0507[2] = QLatin1Char('a');
    else if (lider0507[2] != QLatin1Char('c') && lider0507[2] != QLatin1Char('m'))
        lider0507[2] = QLatin1Char('m');
}

}  // namespace q9::interchange
