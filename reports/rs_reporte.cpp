#include "reports/rs_reporte.h"

#include <numeric>

namespace q9::reports {

RecordsetReporte::RecordsetReporte(core::Recordset rs) : m_rs(std::move(rs))
{
    const int n = m_rs.valido() ? m_rs.RecordCount() : 0;
    m_orden_filas.resize(n);
    std::iota(m_orden_filas.begin(), m_orden_filas.end(), 0);
    m_visibles = m_orden_filas;
}

bool RecordsetReporte::valido() const { return m_rs.valido(); }

void RecordsetReporte::Close() { *this = RecordsetReporte(); }

int RecordsetReporte::FieldCount() const { return m_rs.valido() ? m_rs.FieldCount() : 0; }

QString RecordsetReporte::NombreCampo(int columna) const { return m_rs.NombreCampo(columna); }

int RecordsetReporte::TipoCampo(int columna) const { return m_rs.TipoCampo(columna); }

int RecordsetReporte::IndiceCampo(const QString &nombre) const { return m_rs.IndiceCampo(nombre); }

int RecordsetReporte::RecordCount() const { return static_cast<int>(m_visibles.size()); }

int RecordsetReporte::FilaOriginal(int fila) const { return m_visibles.value(fila, -1); }

QVariant RecordsetReporte::Valor(int fila, int columna) const
{
    if (fila < 0 || fila >= m_visibles.size())
        return {};
    core::Recordset rs = m_rs;  // copies share the cursor: put it on the row asked for
    rs.Mover(m_visibles[fila]);
    return rs.Campo(columna);
}

bool RecordsetReporte::EsNulo(int fila, int columna) const { return !Valor(fila, columna).isValid(); }

QString RecordsetReporte::Texto(int fila, int columna) const { return Valor(fila, columna).toString(); }

void RecordsetReporte::setPageSize(int filas) { m_tamanoPagina = filas; }

int RecordsetReporte::PageCount() const
{
    if (m_tamanoPagina < 1)
        return m_visibles.isEmpty() ? 0 : 1;
    return static_cast<int>((m_visibles.size() + m_tamanoPagina - 1) / m_tamanoPagina);
}

int RecordsetReporte::AbsolutePage() const { return m_visibles.isEmpty() ? -3 : m_pagina; }

void RecordsetReporte::setAbsolutePage(int pagina) { m_pagina = pagina; }

bool RecordsetReporte::setSort(const QString &orden, QString &)
{
    m_orden = orden;
    return true;
}

bool RecordsetReporte::setFilter(const QString &expresion, QString &)
{
    m_filtro = expresion;
    return true;
}

}  // namespace q9::reports
