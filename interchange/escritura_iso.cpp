#include "interchange/escritura_iso.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/vb.h"
#include "interchange/cadena_marc.h"
#include "interchange/fichas_lote.h"
#include "interchange/fijos008.h"
#include "interchange/sesion_interchange.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>

namespace q9::interchange {

namespace {

// The separators the export window sets (0x1F, 0x1E, 0x1D), the standard ones when unset.
char separador(const QString &valor, char estandar)
{
    return valor.size() == 1 && valor[0].unicode() < 0x80 ? static_cast<char>(valor[0].unicode()) : estandar;
}

// Limits of the directory's and leader's digits.
constexpr qsizetype kMaxCampo = 9999;
constexpr qsizetype kMaxPosicion = 99999;
constexpr qsizetype kMaxRegistro = 99999;

const QByteArray &bytesCp850();

// The text in the file's bytes. In code page 850 a character it lacks is written "?" (one
// for a surrogate pair) and noted in `sustituidos` when given.
QByteArray codifica(const QString &texto, CodificacionISO codificacion, Sustituciones *sustituidos = nullptr)
{
    if (codificacion == CodificacionISO::Utf8)
        return texto.toUtf8();
    // Plain ASCII is the same bytes in both code pages.
    bool ascii = true;
    for (const QChar c : texto)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return texto.toLatin1();
    const char *tabla = bytesCp850().constData();
    return BytesConSustitucion(
        texto,
        [tabla](char16_t u) { return tabla[u] != '?' || u == u'?' ? int(static_cast<unsigned char>(tabla[u])) : -1; },
        sustituidos);
}

// `valor` (not negative) in `ancho` digits with leading zeros, or more when it needs them.
void ceros(QByteArray &destino, qsizetype valor, int ancho)
{
    char b[24];
    int n = 0;
    do {
        b[sizeof b - 1 - n++] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    } while (valor > 0);
    while (n < ancho)
        b[sizeof b - 1 - n++] = '0';
    destino.append(b + sizeof b - n, n);
}

QString sinSaltosFinales(QString s)
{
    while (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    return s;
}

// A null or "#" indicator is written blank.
char indicador(const QString &indicadores, int n, CodificacionISO codificacion)
{
    if (n >= indicadores.size() || indicadores[n] == QLatin1Char('#'))
        return ' ';
    const QByteArray b = codifica(indicadores.mid(n, 1), codificacion);
    return b.size() == 1 ? b[0] : ' ';
}

// The capture text of a tag row read alone, as the record store's tag reader
// (GetValorTagFromArreglo with codes and indicators) gives it for a one-row table, without
// its leading "^": code + text, empty for a row without text; with the row's indicators
// (a null one as "#").
QString textoFila(QString d, const QString &c, const QString *i1, const QString *i2, bool es856, QString &indicadores)
{
    d = core::vb::Trim(d);
    if (d.contains(QLatin1Char('\r')) ? core::vb::Trim(QString(d).remove(core::vb::CRLF)).isEmpty() : d.isEmpty())
        return {};
    indicadores = (i1 ? *i1 : QStringLiteral("#")) + (i2 ? *i2 : QStringLiteral("#")) + core::vb::CRLF;
    if (indicadores.size() > 2)
        indicadores.chop(2);
    if (es856 && c == QLatin1String("u") && core::vb::Like(d.left(3), QStringLiteral("[a-zA-z]:\\")))
        d = QStringLiteral("file:///") + d;
    return c + d;
}

// The tag rows of a loaded record's table, read in place.
struct FilasArreglo {
    const records::Arreglo2D &a;

    int Filas() const { return a.Columnas() >= 8 ? a.Filas() : 0; }
    int Tag(int i) const { return a.Celda(records::EtqTag, i).toInt(); }
    bool Nueva(int anterior, int i) const { return NuevaOcurrencia(a, anterior, i); }
    QString Texto(int i, bool es856, QString &indicadores) const
    {
        // A cell as text, as Arreglo2D::Texto gives it, read without copying the cell.
        const auto texto = [&](int columna) {
            const QVariant &v = a[columna][i];
            if (!v.isValid())
                return QString();
            if (v.typeId() == QMetaType::QDateTime)
                return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return v.toString();
        };
        const QVariant &v1 = a[records::EtqInd1][i], &v2 = a[records::EtqInd2][i];
        const QString i1 = v1.isValid() ? v1.toString() : QString(), i2 = v2.isValid() ? v2.toString() : QString();
        return textoFila(texto(records::EtqDatos), texto(records::EtqSubcampo), v1.isValid() ? &i1 : nullptr,
                         v2.isValid() ? &i2 : nullptr, es856, indicadores);
    }
    // No shortcut: every row goes through Texto.
    int Directo(int, CodificacionISO, QByteArray &, char (&)[2]) const { return -1; }
};

// The UTF-16 units of valid UTF-8 `b`, each given to `unidad`; false (having given some)
// for bytes that are not valid UTF-8 or hold a code point the shortcut leaves alone
// (a byte-order mark, U+FFFE, U+FFFF), or as soon as `unidad` refuses a unit.
template <class F>
bool unidadesUtf8(QByteArrayView b, F &&unidad)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const auto *fin = p + b.size();
    const auto sigue = [&](int k) {
        for (int j = 1; j <= k; ++j)
            if (p + j >= fin || (p[j] & 0xC0) != 0x80)
                return false;
        return true;
    };
    while (p < fin) {
        char32_t u = *p;
        if (u < 0x80) {
            ++p;
        } else if (u >= 0xC2 && u <= 0xDF && sigue(1)) {
            u = ((u & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else if (u >= 0xE0 && u <= 0xEF && sigue(2)) {
            u = ((u & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFEFF || u >= 0xFFFE)
                return false;
            p += 3;
        } else if (u >= 0xF0 && u <= 0xF4 && sigue(3)) {
            u = ((u & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
            p += 4;
            if (!unidad(char16_t(0xD800 + ((u - 0x10000) >> 10))) || !unidad(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF))))
                return false;
            continue;
        } else {
            return false;
        }
        if (!unidad(char16_t(u)))
            return false;
    }
    return true;
}

// The code page 850 byte of each UTF-16 unit, "?" for a unit the file cannot hold.
const QByteArray &bytesCp850()
{
    static const QByteArray tabla = [] {
        QByteArray t(0x10000, '?');
        for (int u = 0; u < 0x10000; ++u)
            if (const int b = core::ByteArchivoDOS(QChar(char16_t(u))); b >= 0)
                t[u] = static_cast<char>(b);
        return t;
    }();
    return tabla;
}

// The tag rows of a record of a batch, read from the server's text of each cell.
struct FilasCrudas {
    const FichaCruda &f;

    const char *celda(int i, int columna, int &largo) const
    {
        return f.filas->Crudo((*f.orden)[f.desde + i], columna, largo);
    }
    QByteArrayView vista(int i, int columna) const
    {
        int largo = 0;
        const char *v = celda(i, columna, largo);
        return v ? QByteArrayView(v, largo) : QByteArrayView();
    }
    // The cell's text as the batch load gives it in the table, a null cell as a null text.
    QString texto(int i, int columna) const
    {
        int largo = 0;
        const char *v = celda(i, columna, largo);
        return v ? QString::fromUtf8(v, largo) : QString();
    }
    static qint64 numero(QByteArrayView v)
    {
        qint64 n = 0;
        std::from_chars(v.data(), v.data() + v.size(), n);
        return n;
    }
    // The displayed text: the stored one unless it holds a heading link.
    QByteArrayView datos(int i) const
    {
        const QByteArrayView c = vista(i, records::EtqContenido);
        return c.data() && c.contains(QByteArrayView("@@")) ? vista(i, records::EtqDatos) : c;
    }

    int Filas() const { return f.filas ? f.hasta - f.desde : 0; }
    int Tag(int i) const { return static_cast<int>(numero(vista(i, records::EtqTag))); }
    bool Nueva(int anterior, int i) const
    {
        return vista(i, records::EtqJerarquia) != vista(anterior, records::EtqJerarquia)
               || numero(vista(i, records::EtqPosicion)) <= numero(vista(anterior, records::EtqPosicion));
    }
    QString Texto(int i, bool es856, QString &indicadores) const
    {
        const QByteArrayView d = datos(i);
        int l1 = 0, l2 = 0;
        const bool n1 = celda(i, records::EtqInd1, l1) != nullptr, n2 = celda(i, records::EtqInd2, l2) != nullptr;
        const QString i1 = texto(i, records::EtqInd1), i2 = texto(i, records::EtqInd2);
        return textoFila(d.data() ? QString::fromUtf8(d) : QString(), texto(i, records::EtqSubcampo),
                         n1 ? &i1 : nullptr, n2 ? &i2 : nullptr, es856, indicadores);
    }
    // The common row straight from its bytes: a one-character ASCII code, a text without
    // CR, single ASCII indicators. Appends code and text in the file's bytes to `destino`
    // and gives 1, or 0 for a row without text; -1 when the row must go through Texto
    // (then `destino` is as it was).
    int Directo(int i, CodificacionISO codificacion, QByteArray &destino, char (&ind)[2]) const
    {
        for (int k = 0; k < 2; ++k) {
            const QByteArrayView v = vista(i, k == 0 ? records::EtqInd1 : records::EtqInd2);
            if (!v.data()) {
                ind[k] = ' ';
                continue;
            }
            if (v.size() != 1 || static_cast<unsigned char>(v[0]) >= 0x80)
                return -1;
            ind[k] = v[0] == '#' ? ' ' : v[0];
        }
        const QByteArrayView c = vista(i, records::EtqSubcampo);
        if (c.data() && (c.size() != 1 || c[0] < 0x20 || c[0] > 0x7E))
            return -1;
        QByteArrayView d = datos(i);
        if (d.contains('\r'))
            return -1;
        while (!d.isEmpty() && d.front() == ' ')
            d = d.sliced(1);
        while (!d.isEmpty() && d.back() == ' ')
            d.chop(1);
        if (d.isEmpty())
            return 0;
        const qsizetype antes = destino.size();
        if (c.data())
            destino += c[0];
        bool valido;
        if (codificacion == CodificacionISO::Utf8) {
            valido = unidadesUtf8(d, [](char16_t) { return true; });
            if (valido)
                destino += d;
        } else {
            // A character written as "?" goes through Texto, which notes it.
            const char *tabla = bytesCp850().constData();
            valido = unidadesUtf8(d, [&](char16_t u) {
                destino += tabla[u];
                return tabla[u] != '?' || u == u'?';
            });
        }
        if (!valido) {
            destino.truncate(antes);
            return -1;
        }
        return 1;
    }
};

// A field of the record being written: its tag and where its bytes (without the field
// terminator) lie in the data area.
struct Campo {
    QByteArray tag;
    qsizetype inicio = 0;
    qsizetype largo = 0;
};

// The first byte of `bytes` that the format keeps for its structure (subfield delimiter,
// field and record terminators), 0 when there is none; the delimiter counts only when
// `sinDelimitador`.
char reservado(QByteArrayView bytes, bool sinDelimitador = true)
{
    for (const char c : bytes)
        if (c == 0x1D || c == 0x1E || (c == 0x1F && sinDelimitador))
            return c;
    return 0;
}

template <class Filas>
bool escribeRegistro(const QString &textoControl, const Filas &filas, QIODevice &archivo, const QString &lider0507,
                     const QString &lider1718, QString &error, CodificacionISO codificacion, Sustituciones *sustituidos,
                     bool propio040, const QString &agencia040, const QString &generado040);

// Whether the record has a 040 of its own with some text.
template <class Filas>
bool tiene040(const Filas &filas)
{
    for (int i = 0; i < filas.Filas(); ++i) {
        QString indicadores;
        if (filas.Tag(i) == 40 && !filas.Texto(i, false, indicadores).isEmpty())
            return true;
    }
    return false;
}

}  // namespace

const QStringList &ListaTagsExportacion()
{
    static const QStringList lista =
        QStringLiteral("001 003 008 020 022 040 041 043 045 050 082 090 100 110 111 130 210 222 240 245 246 250 260 "
                       "300 306 310 321 336 "
                       "337 338 362 400 410 411 440 490 500 501 502 503 504 505 510 520 521 530 533 538 583 590 600 "
                       "610 611 630 650 651 "
                       "653 700 710 711 730 740 773 856 900 910 949 938 956 995 996 998 999")
            .split(QLatin1Char(' '));
    return lista;
}

bool NuevaOcurrencia(const records::Arreglo2D &etiquetas, int anterior, int fila)
{
    return etiquetas.Texto(records::EtqJerarquia, fila) != etiquetas.Texto(records::EtqJerarquia, anterior)
           || etiquetas.Celda(records::EtqPosicion, fila).toLongLong()
                  <= etiquetas.Celda(records::EtqPosicion, anterior).toLongLong();
}

bool Tiene040Propio(const records::Arreglo2D &etiquetas) { return tiene040(FilasArreglo{etiquetas}); }

bool EscribeRegistroISO(const QString &textoControl, const records::Arreglo2D &etiquetas, QIODevice &archivo,
                        const QString &lider0507, const QString &lider1718, QString &error,
                        CodificacionISO codificacion, Sustituciones *sustituidos)
{
    return escribeRegistro(textoControl, FilasArreglo{etiquetas}, archivo, lider0507, lider1718, error, codificacion,
                           sustituidos, false, QString(), QString());
}

namespace {

// The position of each tag number in the export list after 008, -1 for one not written.
// The fields themselves go in tag order.
const std::array<qint16, 1000> &ordenTags()
{
    static const std::array<qint16, 1000> orden = [] {
        std::array<qint16, 1000> o;
        o.fill(-1);
        const QStringList &lista = ListaTagsExportacion();
        for (qsizetype k = lista.indexOf(QStringLiteral("008")) + 1; k < lista.size(); ++k)
            o[lista[k].toInt()] = static_cast<qint16>(k);
        return o;
    }();
    return orden;
}

template <class Filas>
bool escribeRegistro(const QString &textoControl, const Filas &filas, QIODevice &archivo, const QString &lider0507,
                     const QString &lider1718, QString &error, CodificacionISO codificacion, Sustituciones *sustituidos,
                     bool propio040, const QString &agencia040, const QString &generado040)
{
    const SesionInterchange &sesion = sesionInterchange();
    const char delimitador = separador(sesion.DelimitadorSubcampoISO, 0x1F);
    const char finCampo = separador(sesion.TerminadorCampoISO, 0x1E);
    const char finRegistro = separador(sesion.TerminadorRegistroISO, 0x1D);
    // The data area, each field followed by its terminator.
    QByteArray datos;
    datos.reserve(2048);
    QVarLengthArray<Campo, 48> campos;

    // A reserved byte inside a field would cut the record wrongly on reading: the record
    // is refused rather than written.
    const auto rechaza = [&](const QString &tag, char byte) {
        error = QStringLiteral("[EscribeRegistroISO] El campo ") + tag
                + QStringLiteral(" contiene el carácter de control ")
                + QString::number(static_cast<unsigned char>(byte), 16).toUpper()
                + QStringLiteral(", que el formato ISO 2709 reserva para separar subcampos, campos y registros");
        return false;
    };
    const auto cierra = [&](Campo &campo) {
        campo.largo = datos.size() - campo.inicio;
        datos += finCampo;
        campos.append(campo);
    };

    // Control fields.
    for (QString pieza : textoControl.split(QChar(SeparadorCampo))) {
        if (core::vb::Trim(pieza).isEmpty())
            continue;
        pieza = records::RestauraSeparador(pieza);
        Campo campo{codifica(pieza.left(3), codificacion), datos.size()};
        datos += codifica(pieza.mid(3), codificacion, sustituidos);
        if (const char r = reservado(QByteArrayView(datos).sliced(campo.inicio), pieza.left(3).toInt() < 10))
            return rechaza(pieza.left(3), r);
        cierra(campo);
    }

    // Variable fields: every occurrence (Nueva) is one field, its indicators from its
    // first row, then delimiter, code and text of each subfield. The rows of the tags of
    // the export list go in tag order, each tag's in row order.
    const QStringList &lista = ListaTagsExportacion();
    const std::array<qint16, 1000> &orden = ordenTags();
    QVarLengthArray<quint64, 64> porTag;  // tag << 32 | row
    for (int i = 0; i < filas.Filas(); ++i) {
        const int tag = filas.Tag(i);
        if (tag >= 0 && tag < 1000 && orden[tag] >= 0)
            porTag.append(quint64(tag) << 32 | quint32(i));
    }
    std::sort(porTag.begin(), porTag.end());
    static const QList<QByteArray> tagsLatin1 = [] {
        QList<QByteArray> t;
        for (const QString &tag : ListaTagsExportacion())
            t.append(tag.toLatin1());
        return t;
    }();
    static const qsizetype indice856 = lista.indexOf(QStringLiteral("856"));
    static const qsizetype indice040 = lista.indexOf(QStringLiteral("040"));
    // The record's own 040 is the record's one 040 (the field is not repeatable): all its
    // rows in one field, with the exporting institution as modifying agency ($d) when no
    // $a or $d names it yet.
    const QByteArray agencia = codifica(agencia040, codificacion);
    bool agenciaNombrada = false;
    // The export's own 040 (indicators, delimiter, "a" and the institution), in its
    // place among the fields, for a record without one of its own.
    bool pendiente040 = !generado040.isEmpty();
    const auto escribe040 = [&] {
        pendiente040 = false;
        Campo campo{tagsLatin1[indice040], datos.size()};
        datos += codifica(generado040, codificacion, sustituidos);
        if (const char r = reservado(QByteArrayView(datos).sliced(campo.inicio), false))
            return rechaza(lista[indice040], r);
        cierra(campo);
        return true;
    };
    QByteArray subcampo;
    for (qsizetype j = 0; j < porTag.size();) {
        const int tag = int(porTag[j] >> 32);
        if (pendiente040 && tag >= 40 && !escribe040())
            return false;
        const int k = orden[tag];
        const bool es856 = k == indice856;
        const bool es040 = k == indice040 && propio040;
        int anterior = -1;
        Campo campo;
        for (; j < porTag.size() && int(porTag[j] >> 32) == tag; ++j) {
            const int i = int(porTag[j] & 0xFFFFFFFF);
            char ind[2];
            subcampo.clear();
            int estado = es856 ? -1 : filas.Directo(i, codificacion, subcampo, ind);
            if (estado < 0) {
                QString indicadores;
                const QString texto = sinSaltosFinales(filas.Texto(i, es856, indicadores));
                estado = texto.isEmpty() ? 0 : 1;
                if (estado) {
                    ind[0] = indicador(indicadores, 0, codificacion);
                    ind[1] = indicador(indicadores, 1, codificacion);
                    subcampo = codifica(texto, codificacion, sustituidos);
                }
            }
            if (estado == 0)
                continue;
            if (anterior < 0 || (!es040 && filas.Nueva(anterior, i))) {
                if (anterior >= 0)
                    cierra(campo);
                campo = Campo{tagsLatin1[k], datos.size()};
                datos += ind[0];
                datos += ind[1];
                if (const char r = reservado(QByteArrayView(datos).sliced(campo.inicio)))
                    return rechaza(lista[k], r);
            }
            anterior = i;
            if (const char r = reservado(subcampo))
                return rechaza(lista[k], r);
            datos += delimitador;
            datos += subcampo;
            if (es040 && (subcampo == 'a' + agencia || subcampo == 'd' + agencia))
                agenciaNombrada = true;
        }
        if (es040 && anterior >= 0 && !agenciaNombrada && !agencia.isEmpty()) {
            datos += delimitador;
            datos += 'd' + agencia;
            if (const char r = reservado(QByteArrayView(datos).sliced(campo.inicio), false))
                return rechaza(lista[k], r);
        }
        if (anterior >= 0)
            cierra(campo);
    }
    if (pendiente040 && !escribe040())
        return false;

    // Directory within the widths of its digits.
    QByteArray directorio;
    directorio.reserve(campos.size() * 12 + 1);
    for (const Campo &c : campos) {
        const qsizetype largo = c.largo + 1;
        if (largo > kMaxCampo) {
            error = QStringLiteral("[EscribeRegistroISO] El campo ") + QString::fromLatin1(c.tag)
                    + QStringLiteral(" mide ") + QString::number(largo)
                    + QStringLiteral(" bytes; el formato ISO 2709 admite hasta 9999 por campo");
            return false;
        }
        if (c.inicio > kMaxPosicion) {
            error = QStringLiteral("[EscribeRegistroISO] El campo ") + QString::fromLatin1(c.tag)
                    + QStringLiteral(" empieza en la posición ") + QString::number(c.inicio)
                    + QStringLiteral("; el formato ISO 2709 admite hasta 99999");
            return false;
        }
        directorio += c.tag.leftJustified(3, ' ', true);
        ceros(directorio, largo, 4);
        ceros(directorio, c.inicio, 5);
    }
    directorio += finCampo;
    datos += finRegistro;
    const qsizetype total = 24 + directorio.size() + datos.size();
    if (total > kMaxRegistro) {
        error = QStringLiteral("[EscribeRegistroISO] El registro mide ") + QString::number(total)
                + QStringLiteral(" bytes; el formato ISO 2709 admite hasta 99999");
        return false;
    }
    const QByteArray l0507 = core::AWindows1252(lider0507.leftJustified(3, QLatin1Char(' '), true));
    const QByteArray l1718 = core::AWindows1252(lider1718.leftJustified(2, QLatin1Char(' '), true));
    QByteArray registro;
    registro.reserve(total);
    ceros(registro, total, 5);
    registro += l0507;
    registro += codificacion == CodificacionISO::Utf8 ? " a" : "  ";
    registro += "22";
    ceros(registro, 24 + directorio.size(), 5);
    registro += l1718;
    // Leader/19 "0" tells the program's import that a blank leader/09 is code page 850.
    registro += "04500";
    registro += directorio;
    registro += datos;

    if (archivo.write(registro) != registro.size()) {
        error = QStringLiteral("[EscribeRegistroISO] No se pudo escribir el registro: ") + archivo.errorString();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace

namespace {

// generaISO for a record's number, material type, entry date, coded fixed fields and tag rows.
template <class Filas>
bool generaRegistro(qint32 ficha_no, qint32 idtipomaterial, const QDateTime &entrada, const QString &datosfijos,
                    const Filas &filas, qint32 idbiblioteca, QIODevice &archivo, QString &error,
                    const QString &codigoInstitucion, CodificacionISO codificacion, Sustituciones *sustituidos)
{
    if (sustituidos)
        *sustituidos = {};
    if (ficha_no < 1) {
        error = QStringLiteral("[generaISO] El numero id de la ficha no era valido");
        return false;
    }
    if (idbiblioteca < 1)
        return false;

    QString lider0507, lider1718;
    // The 040's indicators: the export option's character, blank for none or "#" as in
    // every other field.
    QString nulo = sesionInterchange().CaracterIndicadorNulo.left(1);
    if (nulo.isEmpty() || nulo == QLatin1String("#"))
        nulo = QStringLiteral(" ");
    // 008/00-05 is the date the record was entered here. The 008 and leader/05-07 are always
    // there, with fill characters where a code has no entry.
    QString texto008;
    Codifica008MARC21(datosfijos, FechaEntrada008(entrada), idtipomaterial, lider0507, lider1718, texto008);

    const QChar sep(SeparadorCampo);
    QString control = sep + QStringLiteral("001") + QString::number(ficha_no);
    control += sep + QStringLiteral("003") + codigoInstitucion;
    // A record with a 040 of its own keeps it as its one 040 (its cataloguing agency).
    const bool propio040 = tiene040(filas);
    const QString generado040 = propio040 ? QString()
                                          : nulo + nulo
                                                + QChar(separador(sesionInterchange().DelimitadorSubcampoISO, 0x1F))
                                                + QLatin1Char('a') + codigoInstitucion;
    control += sep + QStringLiteral("008") + records::ProtegeSeparador(texto008);
    return escribeRegistro(control, filas, archivo, lider0507, lider1718, error, codificacion, sustituidos,
                           propio040, codigoInstitucion, generado040);
}

}  // namespace

bool generaISO(const records::DatosFicha &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               const QString &codigoInstitucion, CodificacionISO codificacion, Sustituciones *sustituidos)
{
    return generaRegistro(ficha.ficha_no, ficha.idtipomaterial, ficha.fechacaptura, ficha.datosfijos,
                          FilasArreglo{ficha.etiquetas}, idbiblioteca, archivo, error, codigoInstitucion, codificacion,
                          sustituidos);
}

bool generaISO(const FichaCruda &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               const QString &codigoInstitucion, CodificacionISO codificacion, Sustituciones *sustituidos)
{
    return generaRegistro(ficha.ficha_no, ficha.idtipomaterial, ficha.fechacaptura, ficha.datosfijos,
                          FilasCrudas{ficha}, idbiblioteca, archivo, error, codigoInstitucion, codificacion, sustituidos);
}

}  // namespace q9::interchange
