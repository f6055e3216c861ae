/// What the record store, the capture definitions and the editor ask of a worksheet:
/// its rows by index or by tag, their texts, indicators, hidden references and locks.
/// The worksheet control implements it; tests use an in-memory one.
#pragma once

#include <QString>

namespace q9::records {

class HojaCaptura {
public:
    virtual ~HojaCaptura() = default;

    // Rows as a whole.
    virtual void Limpiar() = 0;
    virtual void Eliminar() = 0;
    virtual void Reacomodar() = 0;
    virtual void BorrarFormulario() = 0;
    virtual void LockEtiquetas(bool Valor) = 0;
    /// Index of the last row (rows 0 to n give n), not the number of rows.
    virtual qint16 CountEtiquetas() const = 0;

    // By tag: the first row from the top whose definition carries the tag.
    virtual QString LeerTagIndicador(qint16 queTag, qint16 numRepetible = 0) const = 0;
    /// Shows the first two characters of `Valor`; the row keeps the whole text.
    virtual void AsignaTagIndicador(qint16 NumTag, const QString &Valor) = 0;
    virtual QString LeerTagContenidoRef(qint16 NumTag) const = 0;
    virtual QString ValorEtiquetaNum(qint16 num) const = 0;
    virtual bool AsignaValorEtiquetaNum(qint16 num, const QString &Valor) = 0;
    virtual void EntradaEtiquetaNo(qint16 NumEtiqu, const QString &Valor) = 0;
    virtual void AsignaNombreaEtiqueta(qint16 NumTag, const QString &NuevoNombre) = 0;

    // By row index.
    virtual void AsignaTagContenidoRef(qint16 indice, const QString &Valor) = 0;
    virtual QString ValorEtiqueta(qint16 indice) const = 0;
    virtual QString ValorEtiquetaInd(qint16 indice) const = 0;
    virtual void EntradaEtiqueta(qint16 indice, const QString &Valor) = 0;
    virtual void EntradaEtiquetaInd(qint16 indice, const QString &Valor) = 0;
    /// The hidden reference of row `indice` (the tag-entry assistant edits its own row).
    virtual QString LeerContenidoRef(qint16 indice) const = 0;
    /// The whole indicator text last given to row `indice`, every line of it.
    virtual QString IndicadorCompleto(qint16 indice) const = 0;

    // The definition table (0 to 199); an index of 200 or more gives "" and 0.
    virtual QString NombreEtiqueta(qint16 indice) const = 0;
    virtual qint16 NumEtiqueta(qint16 indice) const = 0;

    /// Loads a capture-format document and builds the rows.
    virtual void CargarXML(const QString &xml, bool ParaRevistas = false) = 0;
    virtual void CargaEtiquetas(bool ParaRevistas = false) = 0;
    /// Repeats row `Posicion` - 1 as a new row at `Posicion`. 0 when done; 9 (index out
    /// of range) with nothing changed when the sheet is full or `Posicion` is 0.
    virtual int InsertaEtiqueta(qint16 Posicion) = 0;
    virtual void EliminaControles() = 0;

    // Focus processing of a row's content box.
    virtual void PerderFoco(qint16 queIndice) = 0;
    virtual void DarFoco(qint16 queIndice = 0, qint16 KeyCode = 0, qint16 Shift = 0) = 0;

    // Public variables and properties the hosts use.
    virtual bool SinScroll() const = 0;
    virtual qint16 LastIndexTag() const = 0;
    virtual void setLastIndexTag(qint16 v) = 0;
    virtual bool NoRefreshResize() const = 0;
    virtual void setNoRefreshResize(bool v) = 0;
    virtual QString Tabla() const = 0;
    virtual void setTabla(const QString &v) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool v) = 0;
    virtual qint32 ScrollValue() const = 0;
    virtual void setScrollValue(qint32 v) = 0;
    virtual qint32 ScrollChange() const = 0;
    virtual qint32 ScrollMaxValue() const = 0;
};

}  // namespace q9::records
