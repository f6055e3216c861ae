/// The viewer's logic: the definition readers it calls, the check of the result's columns,
/// the page-size entries, the paging state of its controls and the painting of the rows.
#pragma once

#include "reports/grid_pagina.h"
#include "reports/rs_reporte.h"

#include <QString>

#include <functional>

namespace q9::core {
class DocumentoXML;
}

namespace q9::reports {

/// The definition readers the viewer calls on the loaded definition: the definition
/// module's readers unless a test put others; an empty slot reads as a failure (or nothing
/// found).
struct LectoresReporte {
    std::function<bool(const core::DocumentoXML &)> ValidarEsquemaReporte;
    std::function<QString(const core::DocumentoXML &, const QString &)> LeerInfoReporte;
    std::function<bool(const core::DocumentoXML &, bool)> LeerCamposReporte;
    std::function<bool(const core::DocumentoXML &)> LeerCamposBoolean;
    std::function<bool(const core::DocumentoXML &)> LeerCamposStatus;
    /// Index of the default entry of RepPaginas; -1 without paging.
    std::function<int(const core::DocumentoXML &)> LeerPaginado;
    /// Odd and even row colours; -1 when no entry was taken.
    std::function<int(const core::DocumentoXML &, qint64 &, qint64 &)> LeerColores;
    std::function<bool(const core::DocumentoXML &)> LeerFiltros;
};
LectoresReporte &lectoresReporte();
/// The definition module's readers, as lectoresReporte() starts.
LectoresReporte LectoresDeDefinicion();

/// White, the colour of rows the definition gives none.
constexpr qint64 ColorBlanco = 16777215;

/// The result's column names are the report's aliases, in order and exactly (case counts);
/// extra aliases at the end are not looked at.
bool ValidarCamposConsulta(const RecordsetReporte &rs);
/// Rows a page for a page-size entry: the number rounded half to even; one that is not a
/// positive number, or beyond what the setting holds, counts as 100.
int RegistrosPorPaginaDe(const QString &entrada);
/// The number at the start of a text, 0 when there is none.
long long NumeroInicial(const QString &texto);

/// The page box and which paging buttons lead somewhere, after a fill.
struct EstadoNavegacion {
    QString pagina;
    bool anteriores = false;  // first and previous
    bool siguientes = false;  // next and last
};
EstadoNavegacion Navegacion(const RecordsetReporte &rs);
/// The page shown: the page count when the last page is (also read past its end).
int PaginaMostrada(const RecordsetReporte &rs);

/// Paints every second row from `primeraFila` (1 the first data row) in `color`, except a
/// merged column, which is painted group by group from the odd-row colour.
void ColorearFilas(ModeloGrid &grid, qint64 color, int primeraFila, qint64 colorPar, qint64 colorImpar);
/// Repaints the page after a fill, sort or grouping change; nothing when both colours are
/// unset (0 or white).
void ColorearPagina(ModeloGrid &grid, qint64 colorPar, qint64 colorImpar);

}  // namespace q9::reports
