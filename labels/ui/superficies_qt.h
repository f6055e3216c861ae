/// The label surfaces over QPainter: the printer in twips and the window's preview
/// pictures in pixels. Arial is drawn in Liberation Sans, Times New Roman in Liberation
/// Serif and Tahoma in DejaVu Sans.
#pragma once

#include "labels/etiquetas_barras.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <functional>
#include <memory>

class QPrinter;

namespace q9::labels::ui {

/// The face that stands in for a font name of the system.
QString FamiliaSustituta(const QString &fontName);

/// A picture in pixels (ScaleMode 3), white when cleared.
class SuperficieImagen : public SuperficieEtiqueta {
public:
    explicit SuperficieImagen(QSize pixeles);
    /// A new size clears the picture.
    void Redimensionar(QSize pixeles);
    const QImage &imagen() const { return m_imagen; }

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    int ScaleMode() const override { return 3; }
    double TextWidth(const QString &texto) const override;
    double TextHeight(const QString &texto) const override;
    void Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno) override;
    void Linea(double x1, double y1, double x2, double y2, quint32 color) override;
    void Cls() override;

protected:
    void DibujarTexto(double x, double y, const QString &texto) override;

private:
    QImage m_imagen;
};

/// A print job on `impresora` in twips (ScaleMode 1); ScaleWidth and ScaleHeight are its
/// printable area and text is measured on it. The drawing is kept until EndDoc sends it
/// to the printer whole; KillDoc, or a surface gone without EndDoc, sends nothing.
class SuperficieImpresora : public ImpresoraEtiquetas {
public:
    /// Opens the job; `error` is set when the printer cannot take it (nothing may then be drawn).
    SuperficieImpresora(QPrinter &impresora, QString &error);
    ~SuperficieImpresora() override;

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    int ScaleMode() const override { return 1; }
    /// Not when the printer writes a PDF file.
    bool ExtiendeTinta() const override;
    double TextWidth(const QString &texto) const override;
    double TextHeight(const QString &texto) const override;
    void Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno) override;
    void Linea(double x1, double y1, double x2, double y2, quint32 color) override;
    void Cls() override;
    bool EndDoc(QString &error) override;
    void KillDoc() override;

protected:
    void DibujarTexto(double x, double y, const QString &texto) override;

private:
    QPrinter &m_impresora;
    QPicture m_dibujo;  // in twips
    QPainter m_pintor;  // on m_dibujo; active while the job is open
};

}  // namespace q9::labels::ui
