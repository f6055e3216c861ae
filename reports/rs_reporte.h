/// The report's result as the viewer, the filter and the export writers use it: every row of
/// the query, read once, shown through a filter and a one-key sort and paged, all in memory.
/// The rows stay where the query put them; the filter and the sort only choose and order
/// row numbers.
#pragma once

#include "core/conexion.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace q9::reports {

/// Error numbers of the sort and the filter, as the viewer tells them apart.
enum ErrorRecordset : int {
    ErrorNinguno = 0,
    ErrorArgumento = 3001,       // an expression it cannot read, or a value of the wrong type
    ErrorCampoInexistente = 3265  // a column the result does not have
};

class RecordsetReporte {
public:
    RecordsetReporte() = default;
    /// Takes the rows of a query's result; no filter, no sort, page size 10.
    explicit RecordsetReporte(core::Recordset rs);

    bool valido() const;
    void Close();

    int FieldCount() const;
    QString NombreCampo(int columna) const;
    int TipoCampo(int columna) const;
    int IndiceCampo(const QString &nombre) const;  // -1 when absent

    /// Rows under the filter, in the sort's order.
    int RecordCount() const;
    /// Value of column `columna` in the i-th row under the filter and sort (0-based); NULL is
    /// an invalid QVariant.
    QVariant Valor(int fila, int columna) const;
    bool EsNulo(int fila, int columna) const;
    QString Texto(int fila, int columna) const;
    /// The query's row number behind the i-th row shown.
    int FilaOriginal(int fila) const;
    /// The query's rows as read (no filter, no sort).
    const core::Recordset &Datos() const { return m_rs; }

    int PageSize() const { return m_tamanoPagina; }
    void setPageSize(int filas);
    /// Pages of PageSize rows under the filter.
    int PageCount() const;
    /// The page of the current row (1-based); -3 past the end (and with no rows).
    int AbsolutePage() const;
    /// Puts the current row on the first row of the page.
    void setAbsolutePage(int pagina);

    /// The current row among those under the filter (0-based); RecordCount() past the end.
    int AbsolutePosition() const { return m_posicion; }
    void Mover(int fila);
    void MoveFirst() { Mover(0); }
    void MoveNext();
    bool Eof() const { return m_posicion >= RecordCount(); }

    /// One key, "[column] ASC" or "[column] DESC" (DESC/ASC optional); empty: the query's
    /// order. It orders every row, those the filter hides too, and stays across filters.
    /// Texts compare ignoring case, in the regional collation; Null comes first. False with
    /// `error` (NumeroError() says which) and the order as it was for a column the result does
    /// not have.
    bool setSort(const QString &orden, QString &error);
    const QString &Sort() const { return m_orden; }

    /// The filter window's expression: "[col] LIKE '%x%'", = > < <= >= <> with 'text',
    /// numbers, #date# (the regional short date) or Null, AND, OR and brackets; text compares
    /// ignoring case. Empty: no filter. False with `error`, and the filter as it was, for an
    /// expression it cannot use. Either way the current row is the first.
    bool setFilter(const QString &expresion, QString &error);
    const QString &Filter() const { return m_filtro; }
    bool Filtrado() const { return !m_filtro.isEmpty(); }

    /// The number of the last sort's or filter's error (ErrorRecordset), 0 after a success.
    int NumeroError() const { return m_numeroError; }

private:
    void recalcularVisibles();

    core::Recordset m_rs;
    QVector<int> m_orden_filas;  // every row, in the sort's order
    QVector<bool> m_pasa;        // by query row: the filter lets it through
    QVector<int> m_visibles;     // the rows under the filter, in the sort's order
    QString m_orden;
    QString m_filtro;
    int m_tamanoPagina = 10;
    int m_posicion = 0;
    int m_numeroError = ErrorNinguno;
};

/// The regional short date with a four-digit year, as the filter's #date# literals are
/// written and read.
QString FormatoFechaFiltro();
/// A #date# literal's text as a date; invalid when it is none.
QDate LeerFechaFiltro(const QString &texto);

}  // namespace q9::reports
