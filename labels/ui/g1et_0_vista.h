/// The label window's controls as its logic reads and sets them.
#pragma once

#include "labels/etiquetas_barras.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace q9::labels::ui {

// A forward declaration is enough, as only a reference is held here; the .cpp includes the full
// class.
class G1ET_0;

// Adapter between the logic's abstract view and the window's widgets. G1ET_0 names it a friend,
// which lets it reach private members such as the print job and the list-filling flag.
class VistaG1ET_0 final : public VistaEtiquetas {
public:
    // Only binds the reference, so it can run before the controls exist; the other methods that
    // touch widgets must wait until they are built.
    explicit VistaG1ET_0(G1ET_0 &ventana) : w(ventana) {}

    QString TxtCB() const override;
    void setTxtCB(const QString &texto) override;
    void FocoTxtCB() override;
    void setTXTinfo(const QString &texto) override;
    QString TextoControl(Texto t) const override;
    void setTextoControl(Texto t, const QString &v) override;
    bool Marcada(Casilla c) const override;
    void setMarcada(Casilla c, bool v) override;
    int optClas() const override;
    void setOptClas(int k) override;
    int OptEstilo() const override;
    void setOptEstilo(int k, bool v) override;
    void setBordeImage1(int k, bool v) override;
    void LlenarCmbBiblioteca(const QVector<QPair<QString, qint32>> &entradas) override;
    // The number stored with the chosen entry, or -1 when there is none.
    qint32 BibliotecaElegida() const override;
    void Habilitar(Boton b, bool v) override;
    bool Habilitado(Boton b) const override;
    void setAgregarPredeterminado(bool v) override;
    QStringList List1() const override;
    void setList1(const QStringList &entradas) override;
    int List1Seleccionado() const override;
    void setLblListInfo(const QString &t) override;
    void setLblListStatus(const QString &t) override;
    void MostrarImpresora(const QString &dispositivo, const QString &puerto, const QString &estado) override;
    void setPicPrinterErrorVisible(bool v) override;
    void setPanelPreviewActivo(bool v) override;
    void setPanelConfigurarVisible(bool v) override;
    double AnchoPctEstruct() const override;
    double AltoPctEstruct() const override;
    // The surface belongs to the picture box, so the reference lasts only as long as that widget.
    SuperficieEtiqueta &PctEstruct() override;
    SuperficieEtiqueta &PctPP() override;
    void ColocarShape1(int izquierda, int arriba, int ancho, int alto) override;
    void RefrescarVistas() override;
    bool HayImpresora() const override;
    QString NombreImpresora() const override;
    QString PuertoImpresora() const override;
    bool OfreceArchivoPdf() const override { return true; }
    /// The window keeps the job, and its printer, until the next job or its own end.
    ImpresoraEtiquetas *AbrirImpresora(QString &error) override;
    void Cerrar() override;

private:
    // These lookups hand out the window's own widgets; callers must not delete them.
    QAbstractButton *BotonDe(Boton b) const;
    QLineEdit *CajaDe(Texto t) const;
    QCheckBox *CasillaDe(Casilla c) const;

    // The window owns this object through m_vista, so it outlives the reference.
    G1ET_0 &w;
};

}  // namespace q9::labels::ui
