/*
 * Builds the ordered lists of property names and values that make up each look; no control is
 * touched here. The public functions start a list and append to it, partly through the helpers of
 * the unnamed namespace, which add the corner, body and header entries as groups. The order of the
 * calls is therefore the order of the entries. A property a style leaves out is absent from its
 * list, which is not the same as an entry of false or 0. The names are string literals, so the
 * pointers in Propiedad stay valid after a list is returned.
 */
#include "core/temas.h"

namespace q9::core {

namespace {

// Keeps a colour unsigned inside the QVariant, so one with the high bit set stays positive:
// colores::Luz3D is held as 2147483670. Plain numbers in the lists, such as alignments and widths,
// are held as int.
QVariant c(quint32 color) { return QVariant::fromValue<quint32>(color); }

// A radius of 0 adds the CornerRadius entry alone; the four corner flags are left out, not set to
// false.
void Esquinas(ListaPropiedades &l, int radio)
{
    l << Propiedad{"CornerRadius", radio};
    if (radio > 0)
        l << Propiedad{"CornerBottomLeft", true} << Propiedad{"CornerBottomRight", true}
          << Propiedad{"CornerTopLeft", true} << Propiedad{"CornerTopRight", true};
}

// Takes the bottom pair of corners before the top pair, left before right. Swapping arguments
// compiles without complaint, as all four are quint32.
void Cuerpo(ListaPropiedades &l, quint32 abajoIzq, quint32 abajoDer, quint32 arribaIzq, quint32 arribaDer)
{
    l << Propiedad{"BodyColorBottomLeft", c(abajoIzq)} << Propiedad{"BodyColorBottomRight", c(abajoDer)}
      << Propiedad{"BodyColorTopLeft", c(arribaIzq)} << Propiedad{"BodyColorTopRight", c(arribaDer)};
}

// Same corner order as Cuerpo. It also turns the header on, so a style calls either this or
// sinEncabezado, not both.
void Encabezado(ListaPropiedades &l, quint32 abajoIzq, quint32 abajoDer, quint32 arribaIzq, quint32 arribaDer)
{
    l << Propiedad{"HeaderColorBottomLeft", c(abajoIzq)} << Propiedad{"HeaderColorBottomRight", c(abajoDer)}
      << Propiedad{"HeaderColorTopLeft", c(arribaIzq)} << Propiedad{"HeaderColorTopRight", c(arribaDer)}
      << Propiedad{"HeaderHeight", 25} << Propiedad{"HeaderShow", true};
}

}  // namespace

ListaPropiedades PropiedadesTemaBotones()
{
    // The normal and disabled states share one grey (224 in red, green and blue); the down, focus
    // and over states share 15523541, which is red 213, green 222, blue 236.
    return {
        {"Appearance", 3},
        {"AppearanceMode", 0},
        {"AppearanceThemes", 4},
        {"BackColor", c(14737632)},
        {"BackColorDisabled", c(14737632)},
        {"BackColorDown", c(15523541)},
        {"BackColorFocus", c(15523541)},
        {"BackColorOver", c(15523541)},
        {"BorderColor", c(8540205)},
        {"BorderWidth", 1},
        {"CaptionAlignment", 4},
        {"CaptionEffect", 2},
        {"DefaultThemes", 0},
        {"Font.Name", QStringLiteral("Tahoma")},
        {"Font.Bold", false},
    };
}

ListaPropiedades PropiedadesTemaPanel(const QString &titulo, bool negrita, bool alineacion)
{
    ListaPropiedades l{
        {"Appearance", 5},
        {"AppearanceThemes", 3},
        {"BackColor", c(colores::Blanco)},
        {"BackgroundAlignment", 4},
    };
    Cuerpo(l, colores::Blanco, colores::Blanco, colores::Blanco, colores::Blanco);
    // The header depends on isEmpty, so a title made only of spaces still shows it. The header
    // colours and height below are added in either case.
    l << Propiedad{"BorderColor", c(8388608)} << Propiedad{"BorderStyle", 1} << Propiedad{"Caption", titulo}
      << Propiedad{"HeaderShow", !titulo.isEmpty()} << Propiedad{"CaptionAlignment", alineacion ? 3 : 4};
    // Without negrita no font size or weight is listed at all, so this list does not undo a bold
    // set earlier.
    if (negrita)
        l << Propiedad{"Font.Size", 11} << Propiedad{"Font.Bold", true};
    Esquinas(l, 10);
    l << Propiedad{"DefaultTheme", 0} << Propiedad{"Font.Name", QStringLiteral("Tahoma")}
      << Propiedad{"ForeColor", c(colores::Blanco)} << Propiedad{"ForeDisabled", c(colores::TextoGris)}
      << Propiedad{"HeaderColorBottomLeft", c(9529932)} << Propiedad{"HeaderColorBottomRight", c(9529932)}
      << Propiedad{"HeaderColorTopLeft", c(12230797)} << Propiedad{"HeaderColorTopRight", c(12230797)}
      << Propiedad{"HeaderHeight", 25} << Propiedad{"OutSideColor", c(11571062)};
    return l;
}

ListaPropiedades PropiedadesTemaPanelSinEncabezado()
{
    ListaPropiedades l{
        {"Appearance", 0},
        {"AppearanceThemes", 1},
        {"BackColor", c(colores::Blanco)},
        {"BackgroundAlignment", 4},
    };
    // White along the bottom and light grey (233 in each component) along the top.
    Cuerpo(l, colores::Blanco, colores::Blanco, 15329769, 15329769);
    l << Propiedad{"BodyGradientAlign", 1} << Propiedad{"BodyGradientSizeH", QStringLiteral("100%")}
      << Propiedad{"BodyGradientSizeV", QStringLiteral("20%")} << Propiedad{"BodyShow", true}
      << Propiedad{"BorderColor", c(8388608)} << Propiedad{"BorderStyle", 1} << Propiedad{"BorderWidth", 1};
    Esquinas(l, 10);
    l << Propiedad{"DefaultTheme", 0} << Propiedad{"HeaderShow", false} << Propiedad{"Left", 360};
    return l;
}

// fondo and frente are 64 bits wide so that -1 cannot be confused with a colour: &HFFFFFFFF
// arrives as 4294967295. Other values are cut to 32 bits, so a system colour passed as a signed
// number still works: -2147483626 becomes 0x80000016, colores::Luz3D.
ListaPropiedades PropiedadesEstiloPanel(const QString &titulo, quint32 colorEncabezado1, quint32 colorEncabezado2,
                                        qint64 fondo, qint64 frente)
{
    ListaPropiedades l{
        {"Caption", titulo},
        {"BodyShow", false},
        {"Appearance", 0},
        {"AppearanceThemes", 1},
        {"BackColor", c(fondo == -1 ? colores::Blanco : quint32(fondo))},
        {"ForeColor", c(frente == -1 ? colores::Blanco : quint32(frente))},
    };
    // With no title both header colours are ignored and only HeaderShow is listed.
    if (titulo.isEmpty()) {
        l << Propiedad{"HeaderShow", false};
    } else {
        // The first colour fills both left corners and the second both right ones, so the header
        // changes from side to side. PropiedadesTemaPanel instead pairs its header colours as
        // bottom and top.
        l << Propiedad{"HeaderColorBottomLeft", c(colorEncabezado1)}
          << Propiedad{"HeaderColorTopLeft", c(colorEncabezado1)}
          << Propiedad{"HeaderColorBottomRight", c(colorEncabezado2)}
          << Propiedad{"HeaderColorTopRight", c(colorEncabezado2)} << Propiedad{"HeaderShow", true}
          << Propiedad{"HeaderHeight", 24} << Propiedad{"HeaderGradientSizeV", QStringLiteral("100%")}
          << Propiedad{"HeaderGradientSizeH", QStringLiteral("100%")};
    }
    l << Propiedad{"BorderStyle", 1} << Propiedad{"BorderWidth", 1} << Propiedad{"BorderColor", c(4194304)};
    Esquinas(l, 8);
    return l;
}

ListaPropiedades PropiedadesEstiloPorCodigo(int codigo, const QString &titulo, int icono, quint32 color)
{
    ListaPropiedades l;
    // The three lambdas append to l by reference, so where a case calls them decides where their
    // entries stand in the list.
    const auto apariencia = [&](int a, int t) { l << Propiedad{"Appearance", a} << Propiedad{"AppearanceThemes", t}; };
    const auto sinEncabezado = [&] { l << Propiedad{"HeaderShow", false}; };
    const auto comunes = [&] {
        Esquinas(l, 0);
        l << Propiedad{"BodyShow", true};
    };
    switch (codigo) {
    case 0:
        apariencia(5, 3);
        Cuerpo(l, 9198918, 9198918, 3675137, 3675137);
        sinEncabezado();
        comunes();
        // The empty caption is an entry of its own: titulo is ignored, and applying the list
        // replaces a caption the control already had.
        l << Propiedad{"Caption", QString()} << Propiedad{"BorderStyle", 1};
        break;
    case 1:
        apariencia(5, 3);
        Cuerpo(l, 15979465, 15979465, 12632256, 12632256);
        sinEncabezado();
        comunes();
        l << Propiedad{"Caption", QString()};
        break;
    case 2:
        apariencia(5, 3);
        Cuerpo(l, 8421504, 16761024, 8421504, 8421504);
        sinEncabezado();
        comunes();
        l << Propiedad{"Caption", QString()};
        break;
    case 3:
        apariencia(5, 1);
        Cuerpo(l, 15979465, 15979465, colores::Blanco, colores::Blanco);
        Encabezado(l, 4194304, 16771810, 4194304, 16771810);
        comunes();
        // An empty titulo still gives a caption of two spaces under a shown header, where
        // PropiedadesEstiloPanel would hide the header.
        l << Propiedad{"Caption", QStringLiteral("  ") + titulo} << Propiedad{"ForeColor", c(colores::Blanco)};
        break;
    case 4:
        apariencia(2, 1);
        Cuerpo(l, 12632256, 12632256, colores::Blanco, colores::Blanco);
        Encabezado(l, 8388608, 16761024, 6038792, 15979465);
        comunes();
        l << Propiedad{"Caption", QStringLiteral("    ") + titulo} << Propiedad{"CaptionAlignment", 6}
          << Propiedad{"Font.Bold", true} << Propiedad{"Font.Size", 8} << Propiedad{"ForeColor", c(colores::Blanco)};
        break;
    case 5:
        apariencia(5, 1);
        Cuerpo(l, colores::Blanco, colores::Blanco, 9198918, 9198918);
        sinEncabezado();
        // Corners and BodyShow are listed directly instead of through comunes, because BackColor
        // stands between them.
        Esquinas(l, 0);
        l << Propiedad{"BackColor", c(colores::Blanco)} << Propiedad{"BodyShow", true}
          << Propiedad{"BodyGradientSizeH", QStringLiteral("100%")} << Propiedad{"BorderColor", c(0)}
          << Propiedad{"ForeColor", c(colores::Blanco)};
        break;
    case 9:
        apariencia(0, 1);
        Cuerpo(l, colores::Luz3D, colores::Blanco, colores::Blanco, colores::Blanco);
        sinEncabezado();
        Esquinas(l, 0);
        l << Propiedad{"BackColor", c(colores::Blanco)} << Propiedad{"BodyShow", true}
          << Propiedad{"BodyGradientSizeH", QStringLiteral("100%")} << Propiedad{"BorderColor", c(0)}
          << Propiedad{"BorderStyle", 0} << Propiedad{"ForeColor", c(0)}
          << Propiedad{"Caption", QStringLiteral("  ") + titulo} << Propiedad{"CaptionAlignment", 0}
          << Propiedad{"CaptionOffset", 5};
        break;
    // The braces give cuerpo its own scope; without them the jumps to the later case labels would
    // cross its initialisation, which C++ rejects.
    case 10: {
        apariencia(5, 3);
        // 0 means that the icon has no colour, which works because none of the four below is 0.
        // Icon 16 gives 8421631 (red 255, green 128, blue 128) on the right corners and white on
        // the left; an unlisted icon adds no body colours.
        quint32 cuerpo = 0;
        switch (icono) {
        case 16: cuerpo = 8421631; break;
        case 32: cuerpo = 12640511; break;
        case 48: cuerpo = 33023; break;
        case 64: cuerpo = 12632256; break;
        default: break;
        }
        if (cuerpo != 0)
            Cuerpo(l, colores::Blanco, cuerpo, colores::Blanco, cuerpo);
        sinEncabezado();
        comunes();
        l << Propiedad{"Caption", QString()} << Propiedad{"BorderStyle", 1};
        break;
    }
    case 20:
        apariencia(0, 1);
        // The caller's colour goes to both left corners and white to both right ones. It is passed
        // on unchanged, so a system colour keeps its high bit.
        Cuerpo(l, color, colores::Blanco, color, colores::Blanco);
        sinEncabezado();
        comunes();
        l << Propiedad{"Caption", QString()} << Propiedad{"BorderStyle", 0};
        break;
    case 21:
        apariencia(0, 1);
        Cuerpo(l, colores::Luz3D, colores::Blanco, colores::Blanco, colores::Blanco);
        sinEncabezado();
        comunes();
        l << Propiedad{"Caption", QString()} << Propiedad{"BorderStyle", 1} << Propiedad{"BorderWidth", 1}
          << Propiedad{"BorderColor", c(4194304)};
        break;
    // Codes between the styles, such as 6, 7 and 8, end here with l still empty, since each append
    // belongs to a case.
    default: break;
    }
    return l;
}

}  // namespace q9::core
