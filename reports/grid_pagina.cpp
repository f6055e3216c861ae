/*
 * Shows one page of a recordset in a grid and works out column widths. A page fill clears the
 * model, turns the page into a list of row numbers, reads each column's format from the reports
 * session and hands all of it to Poner. The model stores row numbers rather than cell texts: Texto
 * moves its own recordset to the row and formats the value when a view asks for it. The session's
 * field lists must therefore be loaded before a fill, while the formats are fixed at that moment.
 * The width functions are separate from the model and only return numbers for the caller to apply.
 */
#include "reports/grid_pagina.h"

#include "core/conexion.h"
#include "core/utilidades.h"
#include "core/vb.h"
#include "reports/sesion_reports.h"

#include <cmath>
#include <numeric>

namespace q9::reports {

namespace {

constexpr Qt::Alignment Izquierda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Derecha = Qt::AlignRight | Qt::AlignVCenter;

// Gives an empty string outside the list, so session lists shorter than the grid's columns do no
// harm.
QString Entrada(const QStringList &lista, qsizetype i) { return i >= 0 && i < lista.size() ? lista[i] : QString(); }

// A value that reads as the number `n`, as text or as a number.
bool Igual(const QVariant &v, double n)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && d == n;
}

// Brings date-like values to one type for formatting. A bare date gets midnight, a bare time gets
// 30 December 1899, the zero day of OLE dates, and everything else is parsed from its text. The
// result can be invalid, so callers check it and show the raw text instead.
QDateTime FechaHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return core::vb::CDate(v.toString());
}

// The text of a non-Null value of a column.
QString TextoCelda(const core::Recordset &rs, int i, const FormatoColumna &f)
{
    const QVariant v = rs.Campo(i);
    const QString &tipo = f.tipo;
    if (tipo == QLatin1String("boolean")) {
        // The comparison is numeric, so the text "1.0" counts as true. A value that is neither 1
        // nor 0 leaves the cell blank.
        if (Igual(v, 1))
            return f.verdadero;
        if (Igual(v, 0))
            return f.falso;
        return {};
    }
    if (tipo == QLatin1String("currency"))
        return core::vb::FormatNumero(v.toDouble(), QStringLiteral("currency"));
    if (tipo == QLatin1String("time")) {
        const QDateTime h = FechaHora(v);
        return h.isValid() ? core::vb::FormatFecha(h, QStringLiteral("Medium Time")) : v.toString();
    }
    if (tipo == QLatin1String("date")) {
        const QDateTime h = FechaHora(v);
        return h.isValid() ? core::vb::FormatFecha(h, QStringLiteral("Medium Date")) : v.toString();
    }
    if (tipo == QLatin1String("status")) {
        // Without a value list the stored value itself is shown; with one, a value missing from it
        // gives a blank cell. The position in valores picks the text in textos, so both lists must
        // keep the same order.
        if (!f.conLista)
            return v.toString();
        const qsizetype k = f.valores.indexOf(v.toString());
        return k < 0 ? QString() : Entrada(f.textos, k);
    }
    return rs.Texto(i).remove(QStringLiteral("\r\n"));
}

// A column's type and value lists, read from the reports session.
FormatoColumna Formato(const QString &tipo, const QString &alias)
{
    FormatoColumna f;
    f.tipo = tipo;
    if (tipo == QLatin1String("boolean"))
        ObtenerValoresBoolean(alias, f.verdadero, f.falso);
    // Both lists are needed to translate a value, so a failure of either one counts as having no
    // list.
    if (tipo == QLatin1String("status"))
        f.conLista = ObtenerValoresStatus(alias, f.valores, false) && ObtenerValoresStatus(alias, f.textos, true);
    return f;
}

// The columns' formats from the reports session; string, number and currency columns take
// their alignment.
QVector<FormatoColumna> FormatosColumnas(ModeloGrid &grid, int campos)
{
    const QStringList &tipos = RepTiposCampos();
    const QStringList &alias = RepAliasCampos();
    QVector<FormatoColumna> formatos;
    for (int i = 0; i < campos; ++i) {
        const QString tipo = Entrada(tipos, i);
        formatos << Formato(tipo, Entrada(alias, i));
        // Runs while the grid is still cleared, so the alignments are in place before the new rows
        // arrive. Columns of other types keep the alignment they already had, since clearing does
        // not reset it.
        if (tipo == QLatin1String("string"))
            grid.PonerAlineacion(i, Izquierda);
        else if (tipo == QLatin1String("numerical") || tipo == QLatin1String("currency"))
            grid.PonerAlineacion(i, Derecha);
    }
    return formatos;
}

}  // namespace

int ModeloGrid::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : m_filas; }

int ModeloGrid::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_encabezados.size()); }

QVariant ModeloGrid::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return Texto(indice.row(), indice.column());
    if (rol == Qt::TextAlignmentRole)
        return QVariant::fromValue(Alineacion(indice.column()));
    if (rol == RolColor)
        return Color(indice.row(), indice.column());
    return {};
}

QVariant ModeloGrid::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole)
        return Entrada(m_encabezados, seccion);
    if (orientacion == Qt::Vertical && rol == Qt::DisplayRole)
        return seccion + 1;
    return {};
}

void ModeloGrid::Limpiar() { Poner({}, 0, 0, {}); }

void ModeloGrid::Poner(const core::Recordset &rs, int primera, int filas, const QVector<FormatoColumna> &formatos)
{
    // An invalid recordset or a negative count gives no rows. With primera 20 and filas 3 the
    // numbers are 20, 21 and 22.
    QVector<int> numeros(rs.valido() ? std::max(0, filas) : 0);
    std::iota(numeros.begin(), numeros.end(), primera);
    Poner(rs, numeros, formatos);
}

void ModeloGrid::Poner(const core::Recordset &rs, const QVector<int> &filas, const QVector<FormatoColumna> &formatos)
{
    // Rows, headers, formats and colours change together between the two reset calls, so views
    // never see a mix of two pages. Colours are dropped because their positions depend on the old
    // page's column count.
    beginResetModel();
    m_rs = rs;
    m_filasRs = rs.valido() ? filas : QVector<int>();
    m_filas = int(m_filasRs.size());
    m_formatos = formatos;
    m_colores.clear();
    m_encabezados.clear();
    for (int i = 0; i < rs.FieldCount(); ++i)
        m_encabezados << rs.NombreCampo(i);
    // The list only grows: a fill with fewer columns keeps the alignments of the rest for a later,
    // wider one.
    if (m_alineaciones.size() < m_encabezados.size())
        m_alineaciones.resize(m_encabezados.size(), Izquierda);
    endResetModel();
}

QString ModeloGrid::Texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas || columna < 0 || columna >= m_encabezados.size())
        return {};
    // The grid row is translated through m_filasRs to the recordset's row. A Null, or a row past
    // the end, gives "", which also keeps Nulls away from TextoCelda. A column without a format
    // gets the default one and shows its plain text.
    const int antes = m_rs.AbsolutePosition();
    m_rs.Mover(m_filasRs[fila]);
    const QString t =
        m_rs.Eof() || m_rs.EsNulo(columna) ? QString() : TextoCelda(m_rs, columna, m_formatos.value(columna));
    m_rs.Mover(antes);
    return t;
}

Qt::Alignment ModeloGrid::Alineacion(int columna) const
{
    return columna >= 0 && columna < m_alineaciones.size() ? m_alineaciones[columna] : Izquierda;
}

void ModeloGrid::PonerAlineacion(int columna, Qt::Alignment alineacion)
{
    if (columna < 0)
        return;
    // Grows on demand, so a column can be aligned before the grid has any columns.
    if (m_alineaciones.size() <= columna)
        m_alineaciones.resize(columna + 1, Izquierda);
    m_alineaciones[columna] = alineacion;
    // Without rows or without the column there is no valid index to announce.
    if (columna < m_encabezados.size() && m_filas > 0)
        emit dataChanged(index(0, columna), index(m_filas - 1, columna), {Qt::TextAlignmentRole});
}

void ModeloGrid::PonerColor(int fila, int columna, qint64 color)
{
    const int columnas = int(m_encabezados.size());
    if (fila < 0 || fila >= m_filas || columna < 0 || columna >= columnas)
        return;
    // The table is created at the first colour, with -1 in every cell, so a page without colours
    // costs nothing. With 5 columns, row 2 and column 1 land at 2 × 5 + 1 = 11.
    if (m_colores.isEmpty())
        m_colores.fill(-1, qsizetype(m_filas) * columnas);
    m_colores[qsizetype(fila) * columnas + columna] = color;
    emit dataChanged(index(fila, columna), index(fila, columna), {RolColor, Qt::BackgroundRole});
}

qint64 ModeloGrid::Color(int fila, int columna) const
{
    const int columnas = int(m_encabezados.size());
    if (m_colores.isEmpty() || fila < 0 || fila >= m_filas || columna < 0 || columna >= columnas)
        return -1;
    return m_colores[qsizetype(fila) * columnas + columna];
}

void ModeloGrid::PonerCombinar(int columna, bool combinar)
{
    if (columna < 0)
        return;
    // Like the alignments, this may be set before a fill; columns beyond the list read as not
    // merged.
    if (m_combinar.size() <= columna)
        m_combinar.resize(columna + 1, false);
    m_combinar[columna] = combinar;
}

bool LlenarGridPagina(ModeloGrid &grid, core::Recordset &rs, int &pagina, int tamano)
{
    // Clearing comes first so that every early return leaves an empty grid.
    grid.Limpiar();
    if (!rs.valido())
        return false;
    const int registros = rs.RecordCount();
    // With all rows on one page an empty recordset gives a page size of 0, which must be turned
    // away before the division below.
    const int porPagina = tamano < 1 ? registros : tamano;
    if (porPagina < 1)
        return false;  // no page to show
    // Rounds up: 45 records at 20 a page give (45 + 19) / 20 = 3 pages, and the last one starts at
    // row 40 with 45 - 40 = 5 rows. With no records there are 0 pages, so pagina drops to 0 and
    // the call returns false.
    const int paginas = (registros + porPagina - 1) / porPagina;
    if (pagina > paginas)
        pagina = paginas;
    if (pagina < 1)
        return false;
    const int primera = (pagina - 1) * porPagina;
    const int filasPagina = pagina == paginas ? registros - porPagina * (paginas - 1) : porPagina;

    grid.Poner(rs, primera, filasPagina, FormatosColumnas(grid, rs.FieldCount()));
    // The recordset stays on the page's last record, or at its end after the last page.
    rs.Mover(pagina == paginas ? registros : primera + filasPagina - 1);
    return true;
}

bool LlenarGridPagina(ModeloGrid &grid, RecordsetReporte &rs, int &pagina, int tamano)
{
    grid.Limpiar();
    if (!rs.valido())
        return false;
    const int registros = rs.RecordCount();
    rs.setPageSize(tamano < 1 ? registros : tamano);
    if (rs.PageSize() < 1)
        return false;  // no page to show
    const int paginas = rs.PageCount();
    if (pagina > paginas)
        pagina = paginas;
    if (pagina < 1)
        return false;
    // Setting the page moves the result to the page's first row, which AbsolutePosition reads
    // below; the order matters. If that lands at the end, the grid stays cleared and the call
    // still returns true.
    rs.setAbsolutePage(pagina);
    if (rs.Eof())
        return true;
    const int porPagina = rs.PageSize();
    const int primera = rs.AbsolutePosition();
    const bool ultima = pagina == paginas;
    const int filasPagina = ultima ? registros - porPagina * (paginas - 1) : porPagina;

    // Positions here follow the result's filter and sort, while the grid reads the underlying
    // data, so each position is translated to its original row number first.
    QVector<int> numeros;
    numeros.reserve(filasPagina);
    for (int f = 0; f < filasPagina; ++f)
        numeros << rs.FilaOriginal(primera + f);
    grid.Poner(rs.Datos(), numeros, FormatosColumnas(grid, rs.FieldCount()));
    // A full page leaves the result on its last row; a shorter last page reads past the end.
    rs.Mover(filasPagina == porPagina ? primera + filasPagina - 1 : registros);
    return true;
}

void ObtenerValoresBoolean(const QString &alias, QString &verdadero, QString &falso)
{
    // The defaults are set first and stay when no row matches. The first row with the alias wins.
    verdadero = QStringLiteral("Verdadero");
    falso = QStringLiteral("Falso");
    for (const QStringList &fila : RepCamposBoolean()) {
        if (fila.size() < 3)
            return;  // not a table of aliases and texts
        if (fila[0] == alias) {
            verdadero = fila[1];
            falso = fila[2];
            return;
        }
    }
}

bool ObtenerValoresStatus(const QString &alias, QStringList &lista, bool significados)
{
    lista.clear();
    const QList<QStringList> &tabla = RepCamposStatus();
    if (tabla.isEmpty())
        return false;
    // A row holds the alias and then pairs of value and text, so 7 entries make 3 slots. When the
    // alias is not found the list keeps that many empty strings, and only the return value tells
    // this from a real list.
    const qsizetype ranuras = (tabla.first().size() - 1) / 2;
    for (qsizetype k = 0; k < ranuras; ++k)
        lista << QString();
    for (const QStringList &fila : tabla) {
        if (fila.value(0) != alias)
            continue;
        lista.clear();
        // Values sit at positions 1, 3, 5 and texts at 2, 4, 6: a row of alias, A, Activo, B, Baja
        // gives A and B, or Activo and Baja.
        for (qsizetype s = significados ? 2 : 1; s < fila.size(); s += 2)
            lista << fila[s];
        return true;
    }
    return false;
}

QVector<int> AnchosColumnasGrid(int anchoGrid, bool barraVertical, int columnas, bool forzar, bool ajustar,
                                const std::function<int(int)> &anchoReportado)
{
    const QVector<qint32> &anchos = RepAnchosCampos();
    auto ancho = [&](int i) { return i >= 0 && i < anchos.size() ? int(anchos[i]) : 0; };
    // The total covers the report's fields, whatever columnas says; a missing width counts as 0.
    long long total = 0;
    for (int i = 0; i < RepAliasCampos().size(); ++i)
        total += ancho(i);

    QVector<int> r;
    if (columnas <= 0)
        return r;
    // The stored widths are used when they overrun the grid by at most 45 twips: a total of 9000
    // fits from 8955 up. Forcing together with adjusting uses them at any width.
    if (anchoGrid >= total - 45 || (forzar && ajustar)) {
        for (int c = 0; c < columnas; ++c)
            r << ancho(c);
        return r;
    }
    if (!ajustar)
        return r;
    // A vertical scroll bar takes 300 twips: a grid of 9000 leaves 8700, and a share of 25 gives
    // 2175.
    const int w = anchoGrid - (barraVertical ? 300 : 0);
    const QVector<qint32> &porcentajes = RepPorcentajesCampos();
    long long suma = 0;
    for (int c = 0; c + 1 < columnas; ++c) {
        const int pct = c < porcentajes.size() ? int(porcentajes[c]) : 0;
        const int a = int(std::floor(double(pct) * w / 100.0));
        r << a;
        // Sums what the grid will really keep, so the last column, which takes the remainder,
        // absorbs the rounding.
        suma += anchoReportado ? anchoReportado(a) : a;
    }
    // A share too small for the last column leaves it at 0.
    r << int(std::max<long long>(0, w - suma - 45));
    return r;
}

namespace {

// Brings the columns `cuales` picks down to a common level, none below its minimum, until
// they have given `exceso` (or all they can); returns what is still to give.
template <typename F> long long Encoger(QVector<int> &anchos, const QVector<int> &minimos, long long exceso, F &&cuales)
{
    // What the picked columns give if lowered to nivel, each stopping at its minimum. It never
    // grows as the level rises, which the binary search below relies on.
    auto cede = [&](int nivel) {
        long long r = 0;
        for (int i = 0; i < anchos.size(); ++i)
            if (cuales(i) && anchos[i] > nivel)
                r += anchos[i] - qMax(nivel, minimos[i]);
        return qMax(0LL, r);
    };
    int alto = 0;
    for (int i = 0; i < anchos.size(); ++i)
        if (cuales(i))
            alto = qMax(alto, anchos[i]);
    // The highest level at which they give enough; 0 gives all they can.
    int bajo = 0;
    while (bajo < alto) {
        // Rounding the midpoint up makes the loop end when the bounds are one apart. Widths 100,
        // 80 and 30 with no minimums and 40 to give settle at level 70, giving 30 + 10.
        const int medio = bajo + (alto - bajo + 1) / 2;
        if (cede(medio) >= exceso)
            bajo = medio;
        else
            alto = medio - 1;
    }
    // Must be counted before the widths change. Whole levels can give slightly more than asked, so
    // the remainder is held at 0.
    const long long dado = cede(bajo);
    for (int i = 0; i < anchos.size(); ++i)
        if (cuales(i) && anchos[i] > bajo)
            anchos[i] = qMax(bajo, minimos[i]);
    return qMax(0LL, exceso - dado);
}

}  // namespace

QVector<int> RepartirAncho(QVector<int> anchos, const QVector<int> &minimos, const QVector<bool> &texto, int disponible)
{
    long long suma = 0;
    QVector<int> piso(anchos.size(), 0);
    for (int i = 0; i < anchos.size(); ++i) {
        // Hidden columns keep a floor of 0. Raising the others to their minimum first ensures that
        // no column gives a negative amount in Encoger.
        if (anchos[i] > 0) {
            piso[i] = qMax(0, minimos.value(i));
            anchos[i] = qMax(anchos[i], piso[i]);
        }
        suma += anchos[i];
    }
    long long exceso = suma - disponible;
    // Text columns give first. With a text column of 300 (minimum 200), another of 200 and 350
    // available, the excess is 150: the text column gives 100 and the other the remaining 50.
    if (exceso > 0)
        exceso = Encoger(anchos, piso, exceso, [&](int i) { return anchos[i] > 0 && texto.value(i); });
    if (exceso > 0)
        Encoger(anchos, piso, exceso, [&](int i) { return anchos[i] > 0 && !texto.value(i); });
    return anchos;
}

}  // namespace q9::reports
