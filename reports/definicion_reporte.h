/// The report definition document and its readers: each takes the loaded document and
/// returns a value or fills the current report's values in SesionReports.
#pragma once

#include "core/xml.h"

#include <QString>

namespace q9::reports {

/// Loads a definition into `doc`: from the file at `referencia` when `desdeArchivo`
/// (the shared folder), else from the definition's text (the reportes tables).
bool CargarDefinicion(core::DocumentoXML &doc, const QString &referencia, bool desdeArchivo);

/// True when the document parsed, its root is `Reporte` and that root names the schema
/// exactly as "./esquemarep.xsd".
bool ValidarEsquemaReporte(const core::DocumentoXML &doc);
/// True when the loaded schema document parsed.
bool ValidarDocumentoEsquema(const core::DocumentoXML &doc);

/// Text of the child `nombre` of `informaciondereporte`; empty when absent.
QString LeerInfoReporte(const core::DocumentoXML &doc, const QString &nombre);
/// Text of `Reporte/sentenciaSQL`; empty, with `hay` false, when the element is missing.
QString LeerSentenciaSQL(const core::DocumentoXML &doc, bool *hay = nullptr);

/// Colour value (red + 256 × green + 65536 × blue) of "#RRGGBB"; -1 when not one.
qint32 ConvertirColorHTML(const QString &color);
/// Sets the odd and even row colours found; -1 when no entry was taken, else one less than
/// the entries taken. The values stay as they were where no entry is taken.
int LeerColores(const core::DocumentoXML &doc, qint32 &colorImpar, qint32 &colorPar);

/// Fills RepAliasFiltros and RepTiposFiltros; true when the report can be filtered. A
/// failed match with the columns shows its warning.
bool LeerFiltros(const core::DocumentoXML &doc);
/// Gives each filter the type of the column of its alias; false when the first filter
/// names no column.
bool RelacionarFiltrosCampos();

/// Fills the columns' aliases, types, widths and shares and, with `parametros`, the
/// grouping and filter parameters. False for a definition it cannot use. With
/// parameters, a failure after the filter parameters were read (no `agrupables`, a total
/// width of 0) also sets `errorGrave`: the parameter window must not open on it.
bool LeerCamposReporte(const core::DocumentoXML &doc, bool parametros, QString *errorGrave = nullptr);

/// Fills RepPaginas; the index of the default page size, or -1 without paging.
int LeerPaginado(const core::DocumentoXML &doc);

/// Fill RepCamposBoolean / RepCamposStatus; true when at least one entry was read. A
/// definition they cannot read shows its warning.
bool LeerCamposBoolean(const core::DocumentoXML &doc);
bool LeerCamposStatus(const core::DocumentoXML &doc);

}  // namespace q9::reports
