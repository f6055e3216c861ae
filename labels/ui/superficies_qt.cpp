#include "labels/ui/superficies_qt.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace q9::labels::ui {

namespace {

// A picture counts 96 pixels to the inch (1 pt = 96/72 px), as the window's previews do.
constexpr int kPuntosPorMetro96 = 3780;
constexpr double kTwipsPorPunto = 20;

QColor Color(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

/// The surface's current font. On the picture it is sized in points at the picture's
/// 96 dpi; on the printer in units, a point being 20 twips.
QFont FuenteDe(const SuperficieEtiqueta &s, bool enTwips)
{
    QFont f(FamiliaSustituta(s.FontName));
    // A size that has shrunk to nothing still draws, minute.
    const double puntos = std::max(0.05, s.FontSize);
    if (enTwips)
        f.setPixelSize(std::max(1, int(std::lround(puntos * kTwipsPorPunto))));
    else
        f.setPointSizeF(puntos);
    f.setBold(s.FontBold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

/// One line per line break in the text, one for an empty text.
double Alto(const QFontMetricsF &m, const QString &texto)
{
    return std::max<qsizetype>(1, texto.count(QLatin1Char('\n')) + 1) * m.height();
}

QRectF Rectangulo(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

QPen Pluma(const SuperficieEtiqueta &s, quint32 color)
{
    QPen p(Color(color));
    p.setCosmetic(true);
    p.setWidth(std::max(1, s.DrawWidth));
    p.setStyle(s.DrawStyle == 2 ? Qt::DotLine : Qt::SolidLine);
    return p;
}

/// A box as the surfaces draw it: filled without anti-aliasing, or outlined with the pen.
void PintaCaja(QPainter &p, const SuperficieEtiqueta &s, const QRectF &r, quint32 color, bool relleno)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (relleno)
        p.fillRect(r, Color(color));
    else {
        p.setPen(Pluma(s, color));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    p.restore();
}

/// `medidas` is the device whose metrics place the lines.
void PintaTexto(QPainter &p, const QPaintDevice *medidas, const QFont &f, quint32 color, double x, double y,
                const QString &texto)
{
    p.save();
    p.setFont(f);
    p.setPen(Color(color));
    const QFontMetricsF m(f, medidas);
    double linea = y + m.ascent();
    for (const QString &t : texto.split(QLatin1Char('\n'))) {
        p.drawText(QPointF(x, linea), QString(t).remove(QLatin1Char('\r')));
        linea += m.height();
    }
    p.restore();
}

}  // namespace

QString FamiliaSustituta(const QString &fontName)
{
    if (fontName.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (fontName.compare(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (fontName.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return fontName;
}

// --- The picture ---

SuperficieImagen::SuperficieImagen(QSize pixeles)
{
    Redimensionar(pixeles);
}

void SuperficieImagen::Redimensionar(QSize pixeles)
{
    m_imagen = QImage(pixeles.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_imagen.setDotsPerMeterX(kPuntosPorMetro96);
    m_imagen.setDotsPerMeterY(kPuntosPorMetro96);
    m_imagen.fill(Qt::white);
}

double SuperficieImagen::ScaleWidth() const { return m_imagen.width(); }
double SuperficieImagen::ScaleHeight() const { return m_imagen.height(); }

double SuperficieImagen::TextWidth(const QString &texto) const
{
    return QFontMetricsF(FuenteDe(*this, false), &m_imagen).horizontalAdvance(texto);
}

double SuperficieImagen::TextHeight(const QString &texto) const
{
    return Alto(QFontMetricsF(FuenteDe(*this, false), &m_imagen), texto);
}

void SuperficieImagen::Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno)
{
    QPainter p(&m_imagen);
    PintaCaja(p, *this, Rectangulo(x1, y1, x2, y2), color, relleno);
}

void SuperficieImagen::Linea(double x1, double y1, double x2, double y2, quint32 color)
{
    QPainter p(&m_imagen);
    p.setPen(Pluma(*this, color));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void SuperficieImagen::Cls()
{
    m_imagen.fill(Qt::white);
    CurrentX = 0;
    CurrentY = 0;
}

void SuperficieImagen::DibujarTexto(double x, double y, const QString &texto)
{
    QPainter p(&m_imagen);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PintaTexto(p, &m_imagen, FuenteDe(*this, false), ForeColor, x, y, texto);
}

// --- The printer ---

namespace {

QString NoSeInicia(const QPrinter &impresora)
{
    return QStringLiteral("No se pudo iniciar la impresión en \"%1\"")
        .arg(impresora.outputFileName().isEmpty() ? impresora.printerName() : impresora.outputFileName());
}

}  // namespace

SuperficieImpresora::SuperficieImpresora(QPrinter &impresora, QString &error) : m_impresora(impresora)
{
    error.clear();
    // What can be known before the printer is begun: an unknown printer, or a file that
    // could not be written.
    bool valida = m_impresora.isValid();
    if (valida && !m_impresora.outputFileName().isEmpty()) {
        const QFileInfo carpeta(QFileInfo(m_impresora.outputFileName()).absolutePath());
        valida = carpeta.isDir() && carpeta.isWritable();
    }
    if (!valida || !m_pintor.begin(&m_dibujo)) {
        error = NoSeInicia(m_impresora);
        return;
    }
    m_pintor.setRenderHint(QPainter::Antialiasing, false);
}

SuperficieImpresora::~SuperficieImpresora()
{
    if (m_pintor.isActive())
        m_pintor.end();
}

double SuperficieImpresora::ScaleWidth() const
{
    return m_impresora.pageLayout().paintRect(QPageLayout::Point).width() * kTwipsPorPunto;
}

double SuperficieImpresora::ScaleHeight() const
{
    return m_impresora.pageLayout().paintRect(QPageLayout::Point).height() * kTwipsPorPunto;
}

bool SuperficieImpresora::ExtiendeTinta() const { return m_impresora.outputFormat() != QPrinter::PdfFormat; }

double SuperficieImpresora::TextWidth(const QString &texto) const
{
    return QFontMetricsF(FuenteDe(*this, true), &m_impresora).horizontalAdvance(texto);
}

double SuperficieImpresora::TextHeight(const QString &texto) const
{
    return Alto(QFontMetricsF(FuenteDe(*this, true), &m_impresora), texto);
}

void SuperficieImpresora::Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno)
{
    if (m_pintor.isActive())
        PintaCaja(m_pintor, *this, Rectangulo(x1, y1, x2, y2), color, relleno);
}

void SuperficieImpresora::Linea(double x1, double y1, double x2, double y2, quint32 color)
{
    if (!m_pintor.isActive())
        return;
    m_pintor.save();
    m_pintor.setPen(Pluma(*this, color));
    m_pintor.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    m_pintor.restore();
}

// Paper cannot be cleared.
void SuperficieImpresora::Cls() {}

bool SuperficieImpresora::EndDoc(QString &error)
{
    error.clear();
    if (!m_pintor.isActive()) {
        error = QStringLiteral("El trabajo de impresión no está abierto");
        return false;
    }
    m_pintor.end();
    QPainter p;
    if (!p.begin(&m_impresora)) {
        m_dibujo = QPicture();
        error = NoSeInicia(m_impresora);
        return false;
    }
    // One unit is one twip from the printable area's corner. A picture replays itself
    // scaled from its own resolution to the device's, which the scale takes back.
    const double escala = m_impresora.resolution() / 1440.0;
    p.scale(escala * m_dibujo.logicalDpiX() / m_impresora.logicalDpiX(),
            escala * m_dibujo.logicalDpiY() / m_impresora.logicalDpiY());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPicture(0, 0, m_dibujo);
    m_dibujo = QPicture();
    if (!p.end() || m_impresora.printerState() == QPrinter::Error) {
        error = QStringLiteral("La impresora no aceptó el trabajo de impresión");
        return false;
    }
    return true;
}

// The drawing is dropped: the printer was never begun, so nothing reaches it.
void SuperficieImpresora::KillDoc()
{
    if (!m_pintor.isActive())
        return;
    m_pintor.end();
    m_dibujo = QPicture();
}

void SuperficieImpresora::DibujarTexto(double x, double y, const QString &texto)
{
    if (m_pintor.isActive())
        PintaTexto(m_pintor, &m_impresora, FuenteDe(*this, true), ForeColor, x, y, texto);
}

}  // namespace q9::labels::ui
