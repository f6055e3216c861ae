#include "interchange/qrv.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/vb.h"
#include "interchange/cadena_marc.h"
#include "interchange/escritura_iso.h"
#include "interchange/fijos008.h"
#include "records/textos_marc.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace q9::interchange {

namespace {

using core::vb::CRLF;

const QLatin1StringView kFinRegistro("{}");
constexpr qint64 kBloque = 1024 * 1024;

// Reads go in blocks of up to 1 MiB; a small file needs no more than its size.
qint64 tamanoBloque(const QIODevice &archivo)
{
    if (archivo.isSequential())
        return kBloque;
    return std::clamp<qint64>(archivo.size() - archivo.pos(), 1, kBloque);
}

// The tags the writer puts after the control block, in this order.
const QStringList &tagsQRV()
{
    static const QStringList lista =
        QStringLiteral("020 022 040 041 043 045 050 082 090 100 110 111 130 210 222 240 245 246 250 260 300 306 310 "
                       "321 362 400 410 411 440 490 500 501 502 503 504 505 510 520 521 530 583 590 600 610 611 630 "
                       "650 651 653 700 710 711 730 740 773 856 900 910 949 938 956 995 996 998 999")
            .split(QLatin1Char(' '));
    return lista;
}

// Every line break (CR LF, or a lone CR or LF) as one blank: no value may break a line.
QString sinSaltos(QString s)
{
    if (!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')))
        return s;
    s.replace(CRLF, QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// One indicator as written: "#" for a null, empty or blank one, or a line break.
QChar indicadorQRV(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QLatin1Char('#');
    const QString s = v.toString();
    if (s.isEmpty() || s[0] == QLatin1Char(' ') || s[0] == QLatin1Char('\r') || s[0] == QLatin1Char('\n'))
        return QLatin1Char('#');
    return s[0];
}

// A cell as text without copying it; NULL as empty.
QString textoCelda(const records::Arreglo2D &a, int columna, int fila)
{
    if (columna >= a.Columnas() || fila >= a[columna].size())
        return {};
    const QVariant &v = a[columna][fila];
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

// The line of one field occurrence: its subfields "^" + code + data (data trimmed, rows
// without text left out, a drive path of an 856 $u as a file URL), " / " as " \ " but in
// 245, trailing line breaks dropped, the others as blanks, two blanks as one. Empty when
// the occurrence has under three characters.
QString lineaOcurrencia(const QString &tag, const QString &texto)
{
    QString t = texto;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    if (t.size() < 3)
        return {};
    if (tag != QLatin1String("245"))
        t.replace(QStringLiteral(" / "), QStringLiteral(" \\ "));
    t = sinSaltos(t);
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t;
}

// Text to Windows-1252 bytes; a character the code page lacks (a surrogate pair is one)
// becomes "?" and is noted, and so does NUL, which marks a file as foreign.
QByteArray aBytes(const QString &texto, SustitucionesQRV &sustituidos)
{
    return BytesConSustitucion(
        texto, [](char16_t u) { return u == 0     ? -1
                                       : u < 0x80 ? int(u)
                                                  : core::CodigoWindows1252(QChar(u)); },
        &sustituidos);
}

// A copy's value as text: NULL empty, a date "dd/MM/yyyy" with its time unless midnight.
QString valorEjemplar(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    QDateTime f;
    if (v.typeId() == QMetaType::QDateTime)
        f = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        f = QDateTime(v.toDate(), QTime(0, 0));
    else
        return sinSaltos(v.toString());
    QString s = f.date().toString(QStringLiteral("dd/MM/yyyy"));
    const QTime h = f.time();
    if (h.hour() != 0 || h.minute() != 0 || h.second() != 0)
        s += h.toString(QStringLiteral(" hh:mm:ss"));
    return s;
}

// Columns of the nine values of a copy. The loader's two layouts put them at the same
// places: no_adqui, idbiblioteca, tomo or revnum, volumen or revvol, ejemplar or revanio,
// idescuela, accesible, fechaingreso, esmatcomp or idholding (esmatcomp only when the
// copies carry their material).
constexpr std::array<int, 9> kColumnasEjemplar = {3, 5, 12, 11, 10, 6, 8, 4, 16};

// The copies list; false when the copy count names rows or columns the array lacks.
bool listaEjemplares(const records::DatosFicha &ficha, QString &lista)
{
    lista.clear();
    const records::Arreglo2D &e = ficha.ejemplares;
    if (!e.EsArreglo() || e.FilaSinEjemplar(0))
        return true;
    const int copias = ficha.numejemplares;
    if (copias > e.Filas() || e.Columnas() <= kColumnasEjemplar[2])
        return false;
    for (int f = 0; f < copias; ++f) {
        if (f > 0)
            lista += QLatin1Char(',');
        for (int k = 0; k < 9; ++k) {
            if (k > 0)
                lista += QLatin1Char('|');
            const int c = kColumnasEjemplar[k];
            if (c >= e.Columnas())
                continue;
            QString v = valorEjemplar(e[c][f]);
            if (k == 0)
                v = core::vb::Trim(v);
            lista += v;
        }
    }
    return true;
}

// Windows-1252 bytes appended to text.
void agregaBytes(QString &destino, const char *p, qsizetype n)
{
    const qsizetype base = destino.size();
    destino.resize(base + n);
    QChar *d = destino.data() + base;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        d[i] = b < 0x80 ? QChar(b) : core::CaracterWindows1252(b);
    }
}

// A tag line's bytes appended to the record's tag text, where a "¦" of theirs parts no field.
void agregaTexto(QString &tags, QByteArrayView v)
{
    const qsizetype desde = tags.size();
    agregaBytes(tags, v.data(), v.size());
    std::replace(tags.begin() + desde, tags.end(), QChar(SeparadorCampo), QChar(records::SeparadorEnTexto));
}

QString textoBytes(QByteArrayView v)
{
    QString s;
    agregaBytes(s, v.data(), v.size());
    return s;
}

// Blanks trimmed at both ends (blanks only): empty for a blank line.
QByteArrayView recortada(QByteArrayView v)
{
    while (!v.isEmpty() && v.front() == ' ')
        v = v.sliced(1);
    while (!v.isEmpty() && v.back() == ' ')
        v.chop(1);
    return v;
}

// The tag text without the control block's 040: a 040 whose text holds no subfield mark.
QString sin040DeControl(const QString &tags)
{
    static const QString clave = QChar(SeparadorCampo) + QStringLiteral("040");
    QString r;
    qsizetype desde = 0;
    for (qsizetype i = tags.indexOf(clave); i >= 0; i = tags.indexOf(clave, i + 1)) {
        qsizetype fin = tags.indexOf(QChar(SeparadorCampo), i + 1);
        if (fin < 0)
            fin = tags.size();
        if (QStringView(tags).sliced(i, fin - i).contains(QLatin1Char('^')))
            continue;
        r.append(QStringView(tags).sliced(desde, i - desde));
        desde = fin;
    }
    if (desde == 0)
        return tags;
    r.append(QStringView(tags).sliced(desde));
    return r;
}

// The lines of one tag's rows: one line per occurrence of the field, with its own
// indicators. The record's own 040 is its one 040: one line, naming the exporting
// institution (`agencia040`) as modifying agency when no $a or $d names it.
void LineasTag(const records::Arreglo2D &tags, const QString &tag, const QVector<int> &filas, QString &salida,
               const QString &agencia040)
{
    const bool es856 = tag == QLatin1String("856");
    const bool es040 = tag == QLatin1String("040") && !agencia040.isEmpty();
    bool agenciaNombrada = false;
    QString texto, indicadores;
    int anterior = -1;
    const auto cierra = [&] {
        if (es040 && !agenciaNombrada)
            texto += QStringLiteral("^d") + agencia040;
        const QString linea = lineaOcurrencia(tag, texto);
        if (!linea.isEmpty())
            salida += tag + QLatin1Char('}') + indicadores + linea + CRLF;
    };
    for (const int i : filas) {
        QString d = core::vb::Trim(textoCelda(tags, records::EtqDatos, i));
        if (core::vb::Trim(QString(d).remove(CRLF)).isEmpty())
            continue;
        const QString codigo = textoCelda(tags, records::EtqSubcampo, i);
        if (es040 && (codigo == QLatin1String("a") || codigo == QLatin1String("d")) && d == agencia040)
            agenciaNombrada = true;
        if (anterior < 0 || (!es040 && NuevaOcurrencia(tags, anterior, i))) {
            if (anterior >= 0)
                cierra();
            texto.clear();
            indicadores =
                QString(indicadorQRV(tags.Celda(records::EtqInd1, i))) + indicadorQRV(tags.Celda(records::EtqInd2, i));
        }
        anterior = i;
        if (es856 && codigo == QLatin1String("u") && core::vb::Like(d.left(3), QStringLiteral("[a-zA-z]:\\")))
            d = QStringLiteral("file:///") + d;
        texto += QLatin1Char('^') + codigo + records::DuplicaCircunflejos(d);
    }
    if (anterior >= 0)
        cierra();
}

}  // namespace

bool SacaQRV(const QString &control, const records::Arreglo2D &tags, QString &salida, QString &error,
             const QString &agencia040, const QString &generado040)
{
    // Version line and control block: the values in code page 850.
    salida += QStringLiteral("VVV}") + VersionQRV + CRLF;
    for (const QString &pieza : control.split(QChar(SeparadorCampo))) {
        if (core::vb::Trim(pieza).isEmpty())
            continue;
        salida += pieza.left(3) + QLatin1Char('}')
                  + core::ConvertirANSIaDOS(sinSaltos(records::RestauraSeparador(pieza.mid(3)))) + CRLF;
    }

    // Rows of each tag, in row order, read once.
    QHash<int, QVector<int>> filasDeTag;
    const bool conFilas = tags.EsArreglo() && tags.Columnas() >= 8;
    for (int i = 0; conFilas && i < tags.Filas(); ++i)
        filasDeTag[tags.Celda(records::EtqTag, i).toInt()].append(i);

    // One line per occurrence of a field, with its own indicators. A record without a 040
    // line of its own gets the export's, in its place.
    for (const QString &tag : tagsQRV()) {
        const auto filas = filasDeTag.constFind(tag.toInt());
        if (tag == QLatin1String("040") && !generado040.isEmpty()) {
            const qsizetype antes = salida.size();
            if (filas != filasDeTag.constEnd())
                LineasTag(tags, tag, *filas, salida, agencia040);
            if (salida.size() == antes)
                salida += tag + QLatin1Char('}') + generado040 + CRLF;
            continue;
        }
        if (filas != filasDeTag.constEnd())
            LineasTag(tags, tag, *filas, salida, agencia040);
    }
    error.clear();
    return true;
}

QString ListaEjemplaresQRV(const records::DatosFicha &ficha)
{
    QString lista;
    listaEjemplares(ficha, lista);
    return lista;
}

bool generaQRV(const records::DatosFicha &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               SustitucionesQRV *sustituidos)
{
    if (sustituidos)
        *sustituidos = {};
    if (ficha.ficha_no < 1) {
        error = QStringLiteral("[generaQRV] El numero id de la ficha no era valido");
        return false;
    }
    if (idbiblioteca < 1)
        return false;

    const QChar sep(SeparadorCampo);
    QString control = sep + QStringLiteral("001") + QString::number(ficha.ficha_no) + sep + QStringLiteral("003")
                      + InstitucionQRV;
    // A record with a 040 of its own keeps it as its one 040 (its cataloguing agency); any
    // other gets the export's, a line like every field's.
    const bool propio040 = Tiene040Propio(ficha.etiquetas);
    QString lider0507, lider1718, texto008;
    // The 008 is always there, with fill characters where a digit names no item.
    Codifica008MARC(ficha.datosfijos, FechaEntrada008(ficha.fechacaptura), lider0507, lider1718, texto008);
    control += sep + QStringLiteral("008") + records::ProtegeSeparador(texto008);

    // The whole record in memory first: a failure writes nothing of it.
    QString texto;
    texto.reserve(4096);
    if (!SacaQRV(control, ficha.etiquetas, texto, error, propio040 ? InstitucionQRV : QString(),
                 propio040 ? QString() : QStringLiteral("##^a") + InstitucionQRV))
        return false;
    QString ejemplares;
    if (!listaEjemplares(ficha, ejemplares)) {
        error = QStringLiteral("[generaQRV] error inesperado: 9,El subíndice está fuera del intervalo");
        return false;
    }
    texto += QStringLiteral("008}") + sinSaltos(ficha.datosfijos) + CRLF;
    texto += QStringLiteral("FFF}") + TextoFechaCapturaQRV(ficha.fechacaptura) + CRLF;
    texto += QStringLiteral("AAA}") + ejemplares + CRLF;
    texto += QStringLiteral("TPM}") + QString::number(ficha.idtipomaterial) + CRLF;
    texto += QStringLiteral("###}") + QString::number(ficha.ficha_no) + CRLF;
    texto += kFinRegistro + CRLF;

    SustitucionesQRV cambiados;
    const QByteArray bytes = aBytes(texto, cambiados);
    if (archivo.write(bytes) != bytes.size()) {
        error = QStringLiteral("[generaQRV] No se pudo escribir la ficha: ") + archivo.errorString();
        return false;
    }
    if (sustituidos)
        *sustituidos = cambiados;
    error.clear();
    return true;
}

QString AcentosWin(const QString &texto)
{
    static const std::array<unsigned char, 256> tabla = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<unsigned char>(i);
        static const unsigned char pares[22][2] = {
            {160, 225}, {130, 233}, {161, 237}, {162, 243}, {163, 250}, {164, 241}, {165, 209}, {129, 252},
            {154, 220}, {133, 224}, {138, 232}, {141, 236}, {149, 242}, {151, 249}, {181, 193}, {144, 201},
            {214, 205}, {224, 211}, {183, 192}, {212, 200}, {227, 210}, {235, 217},
        };
        for (const auto &p : pares)
            t[p[0]] = p[1];
        return t;
    }();
    QString r = texto;
    for (QChar &c : r) {
        if (c.unicode() < 0x80)
            continue;
        const int codigo = core::CodigoWindows1252(c);
        if (codigo >= 0 && tabla[codigo] != codigo)
            c = core::CaracterWindows1252(tabla[codigo]);
    }
    return r;
}

qint32 CuentaRegistrosQRV(const QString &texto)
{
    qint32 n = 0;
    for (qsizetype p = texto.indexOf(kFinRegistro, 1); p >= 0; p = texto.indexOf(kFinRegistro, p + 1))
        ++n;
    return n;
}

qint32 CuentaRegistrosQRV(QIODevice &archivo, const std::function<void(qint32)> &avance)
{
    if (!archivo.isSequential())
        archivo.seek(0);
    const auto termina = [&](qint32 resultado) {
        if (!archivo.isSequential())
            archivo.seek(0);
        return resultado;
    };
    QByteArray bloque(tamanoBloque(archivo), Qt::Uninitialized);
    qint64 leidos = 0;
    qint32 n = 0;
    char anterior = 0;
    unsigned char marca[2] = {0, 0};
    // The first non-blank line tells a QRV file: its head and whether it held more.
    bool juzgada = false, conTexto = false, larga = false;
    QByteArray cabeza;
    const auto primeraValida = [&] {
        QByteArrayView v(cabeza);
        if (v.endsWith('\r'))
            v.chop(1);
        return (!larga && recortada(v) == "{}") || (v.size() >= 4 && v[3] == '}');
    };
    for (;;) {
        const qint64 r = archivo.read(bloque.data(), bloque.size());
        if (r < 0)
            return termina(0);
        if (r == 0)
            break;
        const char *p = bloque.constData();
        // A UTF-16 byte order mark in the first two bytes, however the reads cut them.
        for (qint64 i = 0; i < r && leidos + i < 2; ++i)
            marca[leidos + i] = static_cast<unsigned char>(p[i]);
        if (leidos < 2 && leidos + r >= 2
            && ((marca[0] == 0xFF && marca[1] == 0xFE) || (marca[0] == 0xFE && marca[1] == 0xFF)))
            return termina(0);
        if (std::memchr(p, 0, static_cast<size_t>(r)))
            return termina(0);
        for (qint64 i = 0; i < r && !juzgada; ++i) {
            if (p[i] == '\n') {
                if (conTexto) {
                    if (!primeraValida())
                        return termina(0);
                    juzgada = true;
                }
                cabeza.clear();
                larga = false;
                continue;
            }
            if (p[i] != ' ' && p[i] != '\r')
                conTexto = true;
            if (cabeza.size() < 256)
                cabeza += p[i];
            else
                larga = true;
        }
        // "{}" pairs, none at the very first byte.
        if (anterior == '{' && p[0] == '}' && leidos > 1)
            ++n;
        for (const char *q = p; (q = static_cast<const char *>(std::memchr(q, '{', static_cast<size_t>(p + r - q))));
             ++q)
            if (q + 1 < p + r && q[1] == '}' && (leidos > 0 || q > p))
                ++n;
        anterior = p[r - 1];
        leidos += r;
        if (avance)
            avance(n);
    }
    if (leidos == 0 || !conTexto || (!juzgada && !primeraValida()))
        return termina(0);
    return termina(n);
}

bool VerificaVersionQRV(const QString &cabeza) { return cabeza.startsWith(QStringLiteral("VVV}9.")); }

QDateTime FechaCapturaQRV(const QString &valor)
{
    QString t = core::vb::Trim(valor);
    t.replace(QLatin1Char('-'), QLatin1Char('/'));
    QString fecha = t, hora;
    const qsizetype blanco = t.indexOf(QLatin1Char(' '));
    if (blanco >= 0) {
        fecha = t.left(blanco);
        hora = core::vb::Trim(t.mid(blanco + 1));
    }
    int anio = 0, mes = 0, dia = 0;
    bool ok1 = false, ok2 = false, ok3 = false;
    if (fecha.contains(QLatin1Char('/'))) {
        const QStringList p = fecha.split(QLatin1Char('/'));
        if (p.size() != 3)
            return {};
        // Year first, or the day first with the year last.
        const bool anioPrimero = p[0].size() == 4;
        anio = (anioPrimero ? p[0] : p[2]).toInt(&ok1);
        mes = p[1].toInt(&ok2);
        dia = (anioPrimero ? p[2] : p[0]).toInt(&ok3);
        if ((anioPrimero ? p[0] : p[2]).size() != 4)
            return {};
    } else {
        if (fecha.size() != 8)
            return {};
        anio = fecha.left(4).toInt(&ok1);
        mes = fecha.mid(4, 2).toInt(&ok2);
        dia = fecha.mid(6, 2).toInt(&ok3);
    }
    if (!ok1 || !ok2 || !ok3)
        return {};
    const QDate d(anio, mes, dia);
    if (!d.isValid())
        return {};
    QTime h(0, 0);
    if (!hora.isEmpty()) {
        h = QTime::fromString(hora, QStringLiteral("H:m:s"));
        if (!h.isValid())
            h = QTime::fromString(hora, QStringLiteral("H:m"));
        if (!h.isValid())
            return {};
    }
    return QDateTime(d, h);
}

QString TextoFechaCapturaQRV(const QDateTime &f) { return f.toString(QStringLiteral("yyyyMMdd hh:mm:ss")); }

QString CadenaMARCdeQRV(const RegistroQRV &registro, bool version9)
{
    QString s;
    s.reserve(registro.tags.size() + registro.datosFijos.size() + 64);
    if (!registro.datosFijos.isEmpty())
        s += QChar(SeparadorCampo) + QStringLiteral("008") + records::ProtegeSeparador(registro.datosFijos);
    s += version9 ? sin040DeControl(registro.tags) : AcentosWin(registro.tags);
    s += QChar(FinRegistro);
    if (!version9)
        return s;
    // Each subfield after the first on a line of its own, as the record editor keeps them.
    QString r;
    r.reserve(s.size() + s.size() / 8);
    const qsizetype n = s.size();
    qsizetype desde = 0;
    for (qsizetype i = s.indexOf(QLatin1Char('^')); i >= 0; i = s.indexOf(QLatin1Char('^'), i + 1)) {
        const bool doble = (i + 1 < n && s[i + 1] == QLatin1Char('^')) || (i > 0 && s[i - 1] == QLatin1Char('^'));
        if (doble || (i + 1 < n && s[i + 1] == QLatin1Char('a')))
            continue;
        r.append(QStringView(s).sliced(desde, i - desde));
        r += CRLF;
        desde = i;
    }
    r.append(QStringView(s).sliced(desde));
    return r;
}

// ---------------------------------------------------------------------------------------
// The reader.

struct LectorQRV::Impl {
    QIODevice &archivo;
    bool version9;
    RegistroQRV registro;
    QString error;

    QByteArray bloque;     // bytes read and not yet taken
    qint64 capacidad = 0;  // its size when full
    qsizetype inicio = 0;  // first byte of `bloque` not taken
    QByteArray pendiente;  // a line begun in an earlier block
    bool finArchivo = false;
    qint64 desplazamiento = 0;  // byte offset of the next line
    qint64 lineas = 0;
    qint32 terminados = 0;

    // The record being read.
    bool abierto = false;
    bool saltando = false;  // after a damaged line, on to the trimmed "{}"
    bool excedido = false;  // over MaximoRegistroQRV: on to its end line
    qint64 tamano = 0;
    bool fallo = false;
    bool finDado = false;

    Impl(QIODevice &a, bool v9) : archivo(a), version9(v9) {}

    // The next line without its line end, and whether it was longer than allowed (then
    // only its head is kept). False at the end of the file or on a read failure.
    bool linea(QByteArrayView &salida, bool &larga, qint64 &desde)
    {
        larga = false;
        pendiente.clear();
        desde = desplazamiento;
        qint64 largo = 0;
        for (;;) {
            if (inicio >= bloque.size()) {
                if (finArchivo || !llenar()) {
                    if (largo == 0)
                        return false;
                    salida = QByteArrayView(pendiente);
                    return termina(salida, largo, larga);
                }
            }
            const char *p = bloque.constData() + inicio;
            const qsizetype resto = bloque.size() - inicio;
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(resto)));
            const qsizetype tomar = nl ? nl - p : resto;
            if (largo == 0 && nl) {
                // The whole line sits in the block: no copy.
                salida = QByteArrayView(p, tomar);
                largo = tomar;
                inicio += tomar + 1;
                desplazamiento += tomar + 1;
                return termina(salida, largo, larga);
            }
            if (largo + tomar <= MaximoLineaQRV + 1)
                pendiente.append(p, tomar);
            largo += tomar;
            inicio += tomar + (nl ? 1 : 0);
            desplazamiento += tomar + (nl ? 1 : 0);
            if (nl) {
                salida = QByteArrayView(pendiente);
                return termina(salida, largo, larga);
            }
        }
    }

    bool termina(QByteArrayView &salida, qint64 largo, bool &larga)
    {
        ++lineas;
        if (salida.endsWith('\r')) {
            salida.chop(1);
            --largo;
        }
        larga = largo > MaximoLineaQRV;
        return true;
    }

    bool llenar()
    {
        if (capacidad == 0)
            capacidad = tamanoBloque(archivo);
        bloque.resize(capacidad);
        const qint64 r = archivo.read(bloque.data(), capacidad);
        inicio = 0;
        if (r <= 0) {
            bloque.resize(0);
            finArchivo = true;
            if (r < 0) {
                fallo = true;
                error = archivo.errorString();
            }
            return false;
        }
        bloque.resize(r);
        return true;
    }

    void abre(qint64 desde)
    {
        registro = RegistroQRV();
        registro.posicion = terminados + 1;
        registro.desplazamiento = desde;
        abierto = true;
        saltando = excedido = false;
        tamano = 0;
    }

    static bool esFin(QByteArrayView linea)
    {
        const QByteArrayView clave = linea.first(std::min<qsizetype>(3, linea.size()));
        return clave == "{}" || clave == "{} ";
    }
};

LectorQRV::LectorQRV(QIODevice &archivo, bool version9) : d(std::make_unique<Impl>(archivo, version9)) {}
LectorQRV::~LectorQRV() = default;

LectorQRV::Evento LectorQRV::Siguiente()
{
    Impl &m = *d;
    if (m.finDado)
        return m.fallo ? Evento::ErrorLectura : Evento::Fin;
    QByteArrayView linea;
    bool larga = false;
    qint64 desde = 0;
    while (m.linea(linea, larga, desde)) {
        if (!larga && recortada(linea).isEmpty())
            continue;
        if (!m.abierto)
            m.abre(desde);
        if (m.excedido) {
            if (!larga && Impl::esFin(linea)) {
                m.abierto = false;
                m.registro.posicion = ++m.terminados;
                return Evento::RegistroExcedido;
            }
            continue;
        }
        if (m.saltando) {
            if (larga || recortada(linea) != "{}")
                continue;
            m.saltando = false;
        } else if (larga || !linea.contains('}')) {
            m.saltando = true;
            m.registro.danado = true;
            return Evento::LineaDanada;
        }
        m.tamano += linea.size() + 2;
        if (m.tamano > MaximoRegistroQRV) {
            m.excedido = true;
            const qint32 posicion = m.registro.posicion;
            const qint64 inicioRegistro = m.registro.desplazamiento;
            m.registro = RegistroQRV();
            m.registro.posicion = posicion;
            m.registro.desplazamiento = inicioRegistro;
            if (Impl::esFin(linea)) {
                m.abierto = false;
                ++m.terminados;
                return Evento::RegistroExcedido;
            }
            continue;
        }
        const QByteArrayView clave = linea.first(std::min<qsizetype>(3, linea.size()));
        const QByteArrayView valor = linea.size() > 4 ? linea.sliced(4) : QByteArrayView();
        RegistroQRV &r = m.registro;
        if (clave == "008") {
            r.datosFijos = textoBytes(valor);
        } else if (clave == "FFF") {
            r.fechaCaptura = textoBytes(valor);
        } else if (clave == "AAA") {
            r.ejemplares = textoBytes(valor);
        } else if (clave == "###") {
            r.numero = textoBytes(valor);
        } else if (clave == "TPM") {
            const double v = core::vb::Val(textoBytes(valor));
            r.idtipomaterial =
                v < 1 || v > UltimoTipoMaterialQRV ? 1 : static_cast<qint16>(core::vb::RedondeoBancario(v));
        } else if (clave == "{}" || clave == "{} ") {
            m.abierto = false;
            ++m.terminados;
            return Evento::Registro;
        } else if (clave == "VVV") {
        } else if (clave == "   ") {
            agregaTexto(r.tags, valor);
        } else {
            r.tags += QChar(SeparadorCampo);
            agregaTexto(r.tags, clave);
            agregaTexto(r.tags, valor);
        }
    }
    m.finDado = true;
    if (m.fallo)
        return Evento::ErrorLectura;
    if (m.abierto) {
        m.abierto = false;
        return Evento::FinIncompleto;
    }
    return Evento::Fin;
}

bool LectorQRV::Saltar(qint32 n)
{
    Impl &m = *d;
    QByteArrayView linea;
    bool larga = false;
    qint64 desde = 0;
    m.abierto = false;
    for (qint32 k = 0; k < n; ++k) {
        bool dentro = false;
        for (;;) {
            if (!m.linea(linea, larga, desde))
                return false;
            if (!dentro && !larga && recortada(linea).isEmpty())
                continue;
            dentro = true;
            if (!larga && recortada(linea) == "{}")
                break;
        }
        ++m.terminados;
    }
    return true;
}

const RegistroQRV &LectorQRV::registro() const { return d->registro; }
qint32 LectorQRV::terminados() const { return d->terminados; }
qint64 LectorQRV::lineas() const { return d->lineas; }
QString LectorQRV::error() const { return d->error; }

}  // namespace q9::interchange
