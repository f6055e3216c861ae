/// An in-memory worksheet for tests of the record store and the capture definitions:
/// rows with tag, name, text, indicators, hidden reference and lock, and a log of the
/// calls that only a screen would act on.
#pragma once

#include "records/hoja_captura.h"

#include <QStringList>
#include <QVector>

namespace q9::pruebas {

class HojaCapturaPrueba : public records::HojaCaptura {
public:
    struct Fila {
        qint16 numero = 0;
        QString nombre, texto, indicador, referencia;
        bool bloqueada = false;
    };
    QVector<Fila> filas{Fila{}};
    /// Calls such as "Reacomodar", "PerderFoco 3", "DarFoco 0 0".
    QStringList llamadas;

    /// Rows from (tag, name) pairs, replacing what the sheet held.
    void Definir(const QVector<QPair<qint16, QString>> &etiquetas);

    void Limpiar() override;
    void Eliminar() override;
    void Reacomodar() override { llamadas << QStringLiteral("Reacomodar"); }
    void BorrarFormulario() override;
    void LockEtiquetas(bool Valor) override;
    qint16 CountEtiquetas() const override { return qint16(filas.size() - 1); }
    QString LeerTagIndicador(qint16 queTag, qint16 numRepetible = 0) const override;
    void AsignaTagIndicador(qint16 NumTag, const QString &Valor) override;
    QString LeerTagContenidoRef(qint16 NumTag) const override;
    QString ValorEtiquetaNum(qint16 num) const override;
    bool AsignaValorEtiquetaNum(qint16 num, const QString &Valor) override;
    void EntradaEtiquetaNo(qint16 NumEtiqu, const QString &Valor) override { AsignaValorEtiquetaNum(NumEtiqu, Valor); }
    void AsignaNombreaEtiqueta(qint16 NumTag, const QString &NuevoNombre) override;
    void AsignaTagContenidoRef(qint16 indice, const QString &Valor) override;
    QString ValorEtiqueta(qint16 indice) const override;
    QString ValorEtiquetaInd(qint16 indice) const override;
    void EntradaEtiqueta(qint16 indice, const QString &Valor) override;
    void EntradaEtiquetaInd(qint16 indice, const QString &Valor) override;
    QString LeerContenidoRef(qint16 indice) const override;
    QString IndicadorCompleto(qint16 indice) const override;
    QString NombreEtiqueta(qint16 indice) const override;
    qint16 NumEtiqueta(qint16 indice) const override;
    /// Reads numero and mensaje of every captura; a text that does not parse changes nothing.
    void CargarXML(const QString &xml, bool ParaRevistas = false) override;
    void CargaEtiquetas(bool) override { llamadas << QStringLiteral("CargaEtiquetas"); }
    int InsertaEtiqueta(qint16 Posicion) override;
    void EliminaControles() override { llamadas << QStringLiteral("EliminaControles"); }
    void PerderFoco(qint16 queIndice) override { llamadas << QStringLiteral("PerderFoco %1").arg(queIndice); }
    void DarFoco(qint16 queIndice = 0, qint16 KeyCode = 0, qint16 = 0) override
    {
        llamadas << QStringLiteral("DarFoco %1 %2").arg(queIndice).arg(KeyCode);
    }
    bool SinScroll() const override { return true; }
    qint16 LastIndexTag() const override { return m_last; }
    void setLastIndexTag(qint16 v) override { m_last = v; }
    bool NoRefreshResize() const override { return m_noRefresh; }
    void setNoRefreshResize(bool v) override { m_noRefresh = v; }
    QString Tabla() const override { return m_tabla; }
    void setTabla(const QString &v) override { m_tabla = v; }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool v) override { m_enabled = v; }
    qint32 ScrollValue() const override { return 0; }
    void setScrollValue(qint32) override {}
    qint32 ScrollChange() const override { return 0; }
    qint32 ScrollMaxValue() const override { return 0; }

private:
    int FilaDeTag(qint16 tag) const;
    bool Valida(int i) const { return i >= 0 && i < filas.size(); }
    qint16 m_last = 0;
    bool m_noRefresh = false, m_enabled = true;
    QString m_tabla;
};

}  // namespace q9::pruebas
