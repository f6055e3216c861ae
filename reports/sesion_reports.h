/// Program-wide values of the reports area: the current report's column captions, types,
/// widths and value lists, which the report reader writes and the grid filler, the width
/// adjuster and the writers read. A list window of another area puts its own columns here
/// before it fills its grid.
#pragma once

#include "reports/rs_reporte.h"

#include <QList>
#include <QStringList>
#include <QVector>

namespace q9::reports {

struct SesionReports {
    QStringList RepAliasCampos;            // caption of each column
    QStringList RepTiposCampos;            // "string", "numerical", "currency", "date", "time", "boolean", "status"
    QVector<qint32> RepAnchosCampos;       // width of each column in twips (0 hides it)
    QVector<qint32> RepPorcentajesCampos;  // each column's share of the grid's width, whole percent
    /// Row i: alias, true text, false text of the i-th boolean column.
    QList<QStringList> RepCamposBoolean;
    /// Row i: alias of the i-th status group, then value and meaning of its k-th status in
    /// slots 2k+1 and 2k+2; slots a group does not need are empty.
    QList<QStringList> RepCamposStatus;

    // The current report's definition (the definition readers fill them).
    QStringList RepAliasFiltros;        // alias of each filter condition
    QStringList RepTiposFiltros;        // type of the column each filter names; "" when none
    QStringList RepFiltrablesNombre, RepFiltrablesAlias, RepFiltrablesTipo, RepFiltrablesSQL,
        RepFiltrablesDataList, RepFiltrablesTextList;
    QStringList RepAgrupablesNombre;
    QStringList RepPaginas;             // one slot per page size offered, in document order

    // The run.
    QString RepReporteActual;           // definition file's path (shared folder) or its XML text
    QString RepTituloReporte;
    QString RepDescripcionReporte;      // the description the explorer shows for it
    bool RepRequierePantallaPrevia = false;
    RecordsetReporte RsReporte;         // the result, paged, sorted and filtered in memory
    int RepRegistrosPorPagina = 100;
    bool RepVistaAgrupada = false;
    qint32 RepFormatoExportacion = 0;   // format of the export being run: 0 HTML, 1 CSV
    qint32 IdInventarioActual = 0;

    // The filter window's kept state: two value slots and one use flag per filter.
    QStringList RepValoresFiltros;
    QVector<qint32> RepUsoFiltros;
    bool RepFiltroConAND = true;
};

SesionReports &sesionReports();
void ReiniciarSesionReports();

inline QStringList &RepAliasCampos() { return sesionReports().RepAliasCampos; }
inline QStringList &RepTiposCampos() { return sesionReports().RepTiposCampos; }
inline QVector<qint32> &RepAnchosCampos() { return sesionReports().RepAnchosCampos; }
inline QVector<qint32> &RepPorcentajesCampos() { return sesionReports().RepPorcentajesCampos; }
inline QList<QStringList> &RepCamposBoolean() { return sesionReports().RepCamposBoolean; }
inline QList<QStringList> &RepCamposStatus() { return sesionReports().RepCamposStatus; }

}  // namespace q9::reports
