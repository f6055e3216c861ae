/// The program's look for its themed buttons and panels: colours and the ordered
/// property values each theme procedure gives a control.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace q9::core {

/// Colours are 32-bit values &H00BBGGRR (red in the low byte); a value with the high bit
/// set names a colour of the desktop scheme by its index in the low byte.
constexpr bool EsColorSistema(quint32 color) { return (color & 0x80000000u) != 0; }
constexpr int IndiceColorSistema(quint32 color) { return int(color & 0xFFu); }
constexpr int RojoVB(quint32 color) { return int(color & 0xFF); }
constexpr int VerdeVB(quint32 color) { return int((color >> 8) & 0xFF); }
constexpr int AzulVB(quint32 color) { return int((color >> 16) & 0xFF); }
constexpr quint32 ColorRGB(int rojo, int verde, int azul)
{
    return quint32(rojo & 0xFF) | (quint32(verde & 0xFF) << 8) | (quint32(azul & 0xFF) << 16);
}

namespace colores {
inline constexpr quint32 Blanco = 16777215;         // &H00FFFFFF
inline constexpr quint32 CaraBoton = 0x8000000F;    // system button face
inline constexpr quint32 SombraBoton = 0x80000010;  // system button shadow
inline constexpr quint32 TextoGris = 0x80000011;    // system grey text
inline constexpr quint32 TextoBoton = 0x80000012;   // system button text
inline constexpr quint32 Luz3D = 0x80000016;        // system 3-D light
}  // namespace colores

/// One property setting. The font is set through the names "Font.Name", "Font.Size" and
/// "Font.Bold"; every other name is a property of the control.
struct Propiedad {
    const char *nombre;
    QVariant valor;
};
using ListaPropiedades = QList<Propiedad>;

/// The button theme, in the order it is applied.
ListaPropiedades PropiedadesTemaBotones();
/// The standard panel with a header bar showing `titulo`. `negrita` sets size 11 bold;
/// `alineacion` chooses caption alignment 3 over 4.
ListaPropiedades PropiedadesTemaPanel(const QString &titulo, bool negrita, bool alineacion);
/// The plain light panel without header.
ListaPropiedades PropiedadesTemaPanelSinEncabezado();
/// A panel with a header in the caller's colours; `fondo` and `frente` of -1 mean white.
ListaPropiedades PropiedadesEstiloPanel(const QString &titulo, quint32 colorEncabezado1, quint32 colorEncabezado2,
                                        qint64 fondo, qint64 frente);
/// A panel styled by a numbered style (0-5, 9, 10, 20, 21); any other code gives nothing.
/// `icono` is the message-box icon code (16, 32, 48, 64) used by style 10, `color` the
/// colour used by style 20.
ListaPropiedades PropiedadesEstiloPorCodigo(int codigo, const QString &titulo, int icono, quint32 color);

}  // namespace q9::core
