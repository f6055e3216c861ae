#include "interchange/escritura_iso.h"

#include "core/codificacion.h"
#include "core/conversion_dos.h"
#include "core/vb.h"
#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "interchange/sesion_interchange.h"

#include <QHash>

#include <cstdio>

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

QByteArray codifica(const QString &texto, CodificacionISO codificacion)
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
    return core::AWindows1252(core::ConvertirANSIaDOS(texto));
}

QByteArray ceros(qsizetype valor, int ancho)
{
    char b[24];
    const int n = std::snprintf(b, sizeof b, "%0*lld", ancho, static_cast<long long>(valor));
    return QByteArray(b, n);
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

// The capture text of row `i` read alone, as the record store's tag reader
// (GetValorTagFromArreglo with codes and indicators) gives it for a one-row table, without
// its leading "^": code + text, empty for a row without text; with the row's indicators.
// Read in place, without a table made for each row.
QString textoFila(const records::Arreglo2D &a, int i, bool es856, QString &indicadores)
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
    QString d = core::vb::Trim(texto(records::EtqDatos));
    if (d.contains(QLatin1Char('\r')) ? core::vb::Trim(QString(d).remove(core::vb::CRLF)).isEmpty() : d.isEmpty())
        return {};
    const QString c = texto(records::EtqSubcampo);
    const QVariant &i1 = a[records::EtqInd1][i], &i2 = a[records::EtqInd2][i];
    indicadores = (i1.isValid() ? i1.toString() : QStringLiteral("#")) + (i2.isValid() ? i2.toString() : QStringLiteral("#"))
                  + core::vb::CRLF;
    if (indicadores.size() > 2)
        indicadores.chop(2);
    if (es856 && c == QLatin1String("u") && core::vb::Like(d.left(3), QStringLiteral("[a-zA-z]:\\")))
        d = QStringLiteral("file:///") + d;
    return c + d;
}

struct Campo {
    QByteArray tag;
    QByteArray datos;  // without the field terminator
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

bool EscribeRegistroISO(const QString &textoControl, const records::Arreglo2D &etiquetas, QIODevice &archivo,
                        const QString &lider0507, const QString &lider1718, QString &error,
                        CodificacionISO codificacion)
{
    const SesionInterchange &sesion = sesionInterchange();
    const char delimitador = separador(sesion.DelimitadorSubcampoISO, 0x1F);
    const char finCampo = separador(sesion.TerminadorCampoISO, 0x1E);
    const char finRegistro = separador(sesion.TerminadorRegistroISO, 0x1D);
    QList<Campo> campos;

    // A reserved byte inside a field would cut the record wrongly on reading: the record
    // is refused rather than written.
    const auto rechaza = [&](const QString &tag, char byte) {
        error = QStringLiteral("[EscribeRegistroISO] El campo ") + tag
                + QStringLiteral(" contiene el carácter de control ")
                + QString::number(static_cast<unsigned char>(byte), 16).toUpper()
                + QStringLiteral(", que el formato ISO 2709 reserva para separar subcampos, campos y registros");
        return false;
    };

    // Control fields; the generated 040 carries its own subfield delimiter.
    for (const QString &pieza : textoControl.split(QChar(SeparadorCampo))) {
        if (core::vb::Trim(pieza).isEmpty())
            continue;
        Campo campo{codifica(pieza.left(3), codificacion), codifica(pieza.mid(3), codificacion)};
        if (const char r = reservado(campo.datos, pieza.left(3).toInt() < 10))
            return rechaza(pieza.left(3), r);
        campos.append(campo);
    }

    // Variable fields: every occurrence (NuevaOcurrencia) is one field, its
    // indicators from its first row, then delimiter, code and text of each subfield.
    const QStringList &lista = ListaTagsExportacion();
    // The rows of each tag, in row order, read once.
    QHash<int, QVector<int>> filasDeTag;
    for (int i = 0; etiquetas.Columnas() >= 8 && i < etiquetas.Filas(); ++i)
        filasDeTag[etiquetas.Celda(records::EtqTag, i).toInt()].append(i);
    for (int k = lista.indexOf(QStringLiteral("008")) + 1; k < lista.size(); ++k) {
        const QString &tag = lista[k];
        const int numero = tag.toInt();
        const auto filas = filasDeTag.constFind(numero);
        if (filas == filasDeTag.constEnd())
            continue;
        int anterior = -1;
        Campo campo;
        for (const int i : *filas) {
            QString indicadores;
            const QString texto = sinSaltosFinales(textoFila(etiquetas, i, numero == 856, indicadores));
            if (texto.isEmpty())
                continue;
            if (anterior < 0 || NuevaOcurrencia(etiquetas, anterior, i)) {
                if (anterior >= 0)
                    campos.append(campo);
                campo = Campo{tag.toLatin1(), QByteArray()};
                campo.datos += indicador(indicadores, 0, codificacion);
                campo.datos += indicador(indicadores, 1, codificacion);
                if (const char r = reservado(campo.datos))
                    return rechaza(tag, r);
            }
            anterior = i;
            const QByteArray subcampo = codifica(texto, codificacion);
            if (const char r = reservado(subcampo))
                return rechaza(tag, r);
            campo.datos += delimitador;
            campo.datos += subcampo;
        }
        if (anterior >= 0)
            campos.append(campo);
    }

    // Directory and data area, within the widths of their digits.
    QByteArray directorio, datos;
    for (const Campo &c : campos) {
        const qsizetype largo = c.datos.size() + 1;
        if (largo > kMaxCampo) {
            error = QStringLiteral("[EscribeRegistroISO] El campo ") + QString::fromLatin1(c.tag)
                    + QStringLiteral(" mide ") + QString::number(largo)
                    + QStringLiteral(" bytes; el formato ISO 2709 admite hasta 9999 por campo");
            return false;
        }
        if (datos.size() > kMaxPosicion) {
            error = QStringLiteral("[EscribeRegistroISO] El campo ") + QString::fromLatin1(c.tag)
                    + QStringLiteral(" empieza en la posición ") + QString::number(datos.size())
                    + QStringLiteral("; el formato ISO 2709 admite hasta 99999");
            return false;
        }
        directorio += c.tag.leftJustified(3, ' ', true) + ceros(largo, 4) + ceros(datos.size(), 5);
        datos += c.datos + finCampo;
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
    QByteArray registro = ceros(total, 5) + l0507 + (codificacion == CodificacionISO::Utf8 ? " a" : "  ") + "22"
                          + ceros(24 + directorio.size(), 5) + l1718 + "04500";
    registro += directorio;
    registro += datos;

    if (archivo.write(registro) != registro.size()) {
        error = QStringLiteral("[EscribeRegistroISO] No se pudo escribir el registro: ") + archivo.errorString();
        return false;
    }
    error.clear();
    return true;
}

bool generaISO(const records::DatosFicha &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               const QString &codigoInstitucion, CodificacionISO codificacion)
{
    if (ficha.ficha_no < 1) {
        error = QStringLiteral("[generaISO] El numero id de la ficha no era valido");
        return false;
    }
    if (idbiblioteca < 1)
        return false;

    QString lider0507 = QStringLiteral(" a "), lider1718 = QStringLiteral("  ");
    // The 040's indicators: the export option's character, blank for none or "#" as in
    // every other field.
    QString nulo = sesionInterchange().CaracterIndicadorNulo.left(1);
    if (nulo.isEmpty() || nulo == QLatin1String("#"))
        nulo = QStringLiteral(" ");
    // The date entered: the record's first date as text, "000000" when it is no date.
    const QString fecha = ficha.fecha1;
    QString texto008;
    const bool codificado = Codifica008MARC(ficha.datosfijos, fecha, lider0507, lider1718, texto008);

    const QChar sep(SeparadorCampo);
    QString control = sep + QStringLiteral("001") + QString::number(ficha.ficha_no);
    control += sep + QStringLiteral("003") + codigoInstitucion;
    control += sep + QStringLiteral("040") + nulo + nulo
               + QChar(separador(sesionInterchange().DelimitadorSubcampoISO, 0x1F)) + QLatin1Char('a')
               + codigoInstitucion;
    if (codificado || !texto008.isEmpty())
        control += sep + QStringLiteral("008") + texto008;
    return EscribeRegistroISO(control, ficha.etiquetas, archivo, lider0507, lider1718, error, codificacion);
}

}  // namespace q9::interchange
