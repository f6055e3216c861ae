/// A report's rows shown one page at a time in a grid: the grid's model (one header row
/// of field names, no fixed column), the page filler that formats each cell by the column
/// types of the reports session, the texts of boolean and status columns, and the column
/// widths from the session's widths or percentages.
#pragma once

#include "core/conexion.h"
#include "reports/rs_reporte.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>

namespace q9::reports {

/// How a column's values are shown: its type and, for boolean and status columns, their
/// texts.
struct FormatoColumna {
    QString tipo;
    QString verdadero, falso;  // boolean
    bool conLista = false;     // status: a value list was found
    QStringList valores, textos;
};

/// The grid's contents: the header row (field names) and one page of a recordset's rows,
/// read from the recordset as the grid shows them; each column with its alignment.
class ModeloGrid : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    /// The role under which data() gives a cell's colour (Color()), -1 for none.
    static constexpr int RolColor = Qt::UserRole + 1;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    /// No rows and no columns; the columns' alignments stay.
    void Limpiar();
    /// Shows `filas` rows of `rs` from row `primera`, each column as `formatos` says.
    void Poner(const core::Recordset &rs, int primera, int filas, const QVector<FormatoColumna> &formatos);
    /// Shows the query's rows `filas` (row numbers of `rs`), in that order.
    void Poner(const core::Recordset &rs, const QVector<int> &filas, const QVector<FormatoColumna> &formatos);
    /// Text of a cell of the rows (header excluded); "" outside them.
    QString Texto(int fila, int columna) const;
    const QStringList &Encabezados() const { return m_encabezados; }
    Qt::Alignment Alineacion(int columna) const;
    void PonerAlineacion(int columna, Qt::Alignment alineacion);

    /// A cell's background as red + 256 × green + 65536 × blue; -1 leaves the grid's own. A
    /// fill clears them all. The windows' model shows them.
    void PonerColor(int fila, int columna, qint64 color);
    qint64 Color(int fila, int columna) const;
    /// Merging of a column's equal neighbouring cells: a setting of the column, which page
    /// fills keep.
    void PonerCombinar(int columna, bool combinar);
    bool Combinar(int columna) const { return m_combinar.value(columna, false); }

private:
    mutable core::Recordset m_rs;  // copies share the rows; the cursor is put back after each read
    QVector<int> m_filasRs;        // the recordset's row behind each grid row
    int m_filas = 0;
    QVector<qint64> m_colores;     // by row, then column
    QVector<bool> m_combinar;
    QStringList m_encabezados;
    QVector<FormatoColumna> m_formatos;
    QVector<Qt::Alignment> m_alineaciones;
};

/// Fills `grid` with page `pagina` of `rs`, `tamano` rows a page (below 1: all rows on one
/// page). A page past the last one shows the last, and `pagina` says so. False for an
/// invalid or empty recordset or a page below 1; the grid is then left cleared.
bool LlenarGridPagina(ModeloGrid &grid, core::Recordset &rs, int &pagina, int tamano);

/// The same over the report's result: the page under its filter and sort. After the fill the
/// result stays on the page's last row, or past its end after a last page shorter than a
/// full one. False for an invalid or empty result or a page below 1.
bool LlenarGridPagina(ModeloGrid &grid, RecordsetReporte &rs, int &pagina, int tamano);

/// The true and false texts of the boolean column `alias` ("Verdadero" and "Falso" when the
/// session has none for it).
void ObtenerValoresBoolean(const QString &alias, QString &verdadero, QString &falso);
/// The stored values (`significados` false) or the texts shown for them (true) of the
/// status column `alias`, in the same order; false when it has no value list.
bool ObtenerValoresStatus(const QString &alias, QStringList &lista, bool significados);

/// The widths, in twips, the width adjuster gives a grid `anchoGrid` twips wide with
/// `columnas` columns; empty when it leaves them as they are. `barraVertical`: the grid
/// shows a vertical scroll bar. `anchoReportado` gives the width the grid keeps for one it
/// is given (its rounding); none keeps the width as given.
QVector<int> AnchosColumnasGrid(int anchoGrid, bool barraVertical, int columnas, bool forzar, bool ajustar,
                                const std::function<int(int)> &anchoReportado = {});

/// Widths that fit `disponible` where they can: each column first gets at least its
/// `minimos` entry; what then exceeds `disponible` is taken from the widest columns that
/// `texto` marks, brought down together to one level but never below their minimum, and
/// only then from the other columns the same way. A column of width 0 (hidden) stays 0;
/// none is widened to fill room left over. When even the minimums do not fit, every
/// column that could give keeps its minimum.
QVector<int> RepartirAncho(QVector<int> anchos, const QVector<int> &minimos, const QVector<bool> &texto,
                           int disponible);

}  // namespace q9::reports
