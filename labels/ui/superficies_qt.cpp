#include "labels/ui/superficies_qt.h"

#include <QPrinter>

namespace q9::labels::ui {

QString FamiliaSustituta(const QString &fontName)
{
    return fontName;
}

SuperficieImagen::SuperficieImagen(QSize pixeles) : m_imagen(pixeles, QImage::Format_RGB32)
{
    m_imagen.fill(Qt::white);
}
void SuperficieImagen::Redimensionar(QSize pixeles)
{
    m_imagen = QImage(pixeles, QImage::Format_RGB32);
    m_imagen.fill(Qt::white);
}
double SuperficieImagen::ScaleWidth() const { return m_imagen.width(); }
double SuperficieImagen::ScaleHeight() const { return m_imagen.height(); }
double SuperficieImagen::TextWidth(const QString &) const { return 0; }
double SuperficieImagen::TextHeight(const QString &) const { return 0; }
void SuperficieImagen::Caja(double, double, double, double, quint32, bool) {}
void SuperficieImagen::Linea(double, double, double, double, quint32) {}
void SuperficieImagen::Cls() { m_imagen.fill(Qt::white); }
void SuperficieImagen::DibujarTexto(double, double, const QString &) {}

SuperficieImpresora::SuperficieImpresora(QPrinter &impresora, QString &error) : m_impresora(impresora)
{
    error.clear();
}
SuperficieImpresora::~SuperficieImpresora() = default;
double SuperficieImpresora::ScaleWidth() const { return 0; }
double SuperficieImpresora::ScaleHeight() const { return 0; }
double SuperficieImpresora::TextWidth(const QString &) const { return 0; }
double SuperficieImpresora::TextHeight(const QString &) const { return 0; }
void SuperficieImpresora::Caja(double, double, double, double, quint32, bool) {}
void SuperficieImpresora::Linea(double, double, double, double, quint32) {}
void SuperficieImpresora::Cls() {}
bool SuperficieImpresora::EndDoc(QString &error)
{
    error.clear();
    return true;
}
void SuperficieImpresora::KillDoc() {}
void SuperficieImpresora::DibujarTexto(double, double, const QString &) {}

}  // namespace q9::labels::ui
