#include "interchange/fijos008.h"

#include "core/vb.h"
#include "editor/datos_fijos.h"

#include <optional>

namespace q9::interchange {

namespace {

using editor::CampoCodificado;
using editor::CamposCodificados;

// The character at 1-based position `pos`, or none past the end.
std::optional<QChar> en(const QString &s, int pos)
{
    if (pos < 1 || pos > s.size())
        return std::nullopt;
    return s.at(pos - 1);
}

// The digit of a code read at an element's position; a missing one is any other code.
QChar digito(const CampoCodificado &campo, std::optional<QChar> c)
{
    return QChar(QLatin1Char(static_cast<char>('0' + editor::DigitoDeCodigoMarc(campo, c.value_or(QChar())))));
}

// Numeric value of the one character at a 1-based position: a digit, else 0.
int valorPosicion(const QString &s, int pos)
{
    const auto c = en(s, pos);
    return c && c->unicode() >= '0' && c->unicode() <= '9' ? c->unicode() - '0' : 0;
}

// A text stretch of the 008: trimmed, "#" (a blank as catalogues write it) as a blank,
// padded and cut to `ancho`.
QString tramo(const QString &s, int ancho, bool recorta = true)
{
    QString t = recorta ? core::vb::Trim(s) : s;
    t.replace(QLatin1Char('#'), QLatin1Char(' '));
    return t.leftJustified(ancho, QLatin1Char(' '), true);
}

// The entry date as the 008 writes it: yymmdd, "000000" when the text is no date.
QString fechaEntrada(const QString &fecha)
{
    const QDateTime f = core::vb::CDate(fecha);
    return f.isValid() ? f.toString(QStringLiteral("yyMMdd")) : QStringLiteral("000000");
}

}  // namespace

QString FechaEntrada008(const QDateTime &fechacaptura)
{
    return fechacaptura.isValid() && fechacaptura.date() > QDate(1900, 1, 1) ? fechacaptura.toString(Qt::ISODate)
                                                                              : QString();
}

QString Entrada008MARC(const QString &lider, const QString &campo008)
{
    QString e;
    e.reserve(40);
    for (const int p : {5, 6, 7, 17, 18})
        e += p < lider.size() ? lider.at(p) : QLatin1Char(' ');
    e += QStringView(campo008).mid(qMin<qsizetype>(5, campo008.size()));
    return e.leftJustified(40, QLatin1Char(' '), true);
}

QString Decodifica008MARC(const QString &entrada)
{
    QString e = entrada;
    for (QChar &c : e)
        if (c == QLatin1Char('-') || c == QLatin1Char('#') || c == QLatin1Char('_'))
            c = QLatin1Char(' ');
    const auto &campos = CamposCodificados();

    QString r;
    r.reserve(editor::LargoDatosFijos);
    // The leader's five codes are read as they stand; the 008 lower-cased.
    for (int i = 0; i < 5; ++i)
        r += digito(campos[size_t(i)], en(e, i + 1));
    e = e.toLower();
    // W: positions 1-5 are fillers, so that W's position n is the 008's position n.
    const QString w = QStringLiteral("12345") + e.mid(6);
    const auto codigo = [&](int i) { return digito(campos[size_t(i)], en(w, campos[size_t(i)].marc.posicion)); };
    r += codigo(5);
    const QString once(11, QLatin1Char(' '));
    r += w.mid(6, 4) + once;   // fecha1
    r += w.mid(10, 4) + once;  // fecha2
    r += w.mid(14, 3);         // lug_pub
    r += w.mid(17, 4);         // ilustra
    for (int i = 6; i < 16; ++i)
        r += codigo(i);
    r += w.mid(34, 3);  // lengua
    r += codigo(16);
    r += codigo(17);
    return r;
}

namespace {

// The coding of Codifica008MARC: a 008 position whose digit names no item gets the fill
// character; a leader position without one is left as the caller set it.
bool codifica(const QString &datosFijos, const QString &fecha, QString &lider0507, QString &lider1718,
              QString &texto008)
{
    const QString entrada = fechaEntrada(fecha);
    if (datosFijos.isEmpty()) {
        texto008 = entrada + QString(34, QLatin1Char(' '));
        return false;
    }
    QString d = datosFijos;
    if (d.size() == 57 && d.startsWith(QLatin1String("32011")))
        d.insert(5, QLatin1Char('7'));
    if (d.size() == 58 && d.startsWith(QLatin1String("000000")))
        d = QStringLiteral("111217") + d.mid(6);

    lider0507 = lider0507.leftJustified(3, QLatin1Char(' '), true);
    lider1718 = lider1718.leftJustified(2, QLatin1Char(' '), true);
    QString r = entrada + QString(34, QLatin1Char(' '));
    bool completo = true;
    for (const CampoCodificado &c : CamposCodificados()) {
        const std::optional<QChar> codigo = editor::CodigoMarcDeDigito(c, valorPosicion(d, c.posicion));
        completo = completo && codigo;
        if (!c.marc.lider)
            r[c.marc.posicion] = codigo.value_or(QLatin1Char('|'));
        else if (codigo)
            (c.marc.posicion < 17 ? lider0507[c.marc.posicion - 5] : lider1718[c.marc.posicion - 17]) = *codigo;
    }
    r.replace(7, 4, tramo(d.mid(6, 15), 4));         // date 1
    r.replace(11, 4, tramo(d.mid(21, 15), 4));       // date 2
    r.replace(15, 3, tramo(d.mid(36, 3), 3));        // place
    r.replace(18, 4, tramo(d.mid(39, 4), 4));        // illustrations
    r.replace(35, 3, tramo(d.mid(53, 3), 3, false));  // language, untrimmed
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
    return codifica(datosFijos, fecha, lider0507, lider1718, texto008);
}

void Codifica008MARC21(const QString &datosFijos, const QString &fecha, qint32 idtipomaterial, QString &lider0507,
                       QString &lider1718, QString &texto008)
{
    // Blank pieces stand for what the coding leaves unset.
    lider0507 = QString(3, QLatin1Char(' '));
    lider1718 = QStringLiteral("uu");
    codifica(datosFijos, fecha, lider0507, lider1718, texto008);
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
