#include "labels/estilos.h"

#include "core/vb.h"
#include "labels/codigo39.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

namespace q9::labels {

namespace vb = core::vb;

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kTimes = QStringLiteral("Times New Roman");

struct Estilo {
    const char *titulo;  // the style option's caption in the label window
};
constexpr Estilo kEstilos[] = {
    {"Simple"},
    {"Simple 2"},
    {"Amplio"},
    {"Completo"},
    {"Completo 2"},
    {"Completo 3"},
    {"Solo código de barras"},
    {"Solo clasificación sin barras"},
    {"Solo clasificación sin barras (con NumADQ)"},
    {"Especial para revistas"},
};

/// The styles' integer arithmetic is 32-bit: a result beyond it marks the step as overflowed.
class Cuentas {
public:
    bool desborde = false;
    ErrorEtiqueta error;  // a step's own failure

    qint32 Entero(qint64 v)
    {
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
            desborde = true;
            return 0;
        }
        return qint32(v);
    }
    /// Nearest integer, halves to even.
    qint32 Redondea(double v)
    {
        if (!std::isfinite(v) || std::fabs(v) > 4e9) {
            desborde = true;
            return 0;
        }
        return Entero(vb::RedondeoBancario(v));
    }
    qint32 Resta(qint32 a, qint32 b) { return Entero(qint64(a) - b); }
    qint32 Suma(qint32 a, qint32 b) { return Entero(qint64(a) + b); }
    /// k/24 of the way from a to b: the product in integers, the division in floating point.
    qint32 Fraccion(qint32 a, qint32 b, int k) { return Redondea(a + Entero(qint64(Resta(b, a)) * k) / 24.0); }
};

enum class Manejo {
    Sale,      // show the message and leave the style
    Sigue,     // show the message and go on with the next step
    Devuelve,  // hand the failure to the caller
};

using Paso = std::function<void(Cuentas &)>;
using Pasos = std::vector<Paso>;

Pasos Une(std::initializer_list<Pasos> partes)
{
    Pasos r;
    for (const Pasos &p : partes)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

/// Runs a style's steps in drawing order, numbered 10, 20, 30 … for its messages.
ErrorEtiqueta Ejecuta(SuperficieEtiqueta &superficie, int estilo, Manejo manejo, const Pasos &pasos)
{
    int numero = 0;
    for (const Paso &paso : pasos) {
        numero += 10;
        Cuentas cuentas;
        paso(cuentas);
        ErrorEtiqueta e = cuentas.error;
        if (!e.hay() && cuentas.desborde)
            e = {6, QStringLiteral("Desbordamiento")};
        if (!e.hay())
            continue;
        if (manejo == Manejo::Devuelve)
            return e;
        superficie.MostrarError(MensajeErrorEstilo(e, RutinaEstilo(estilo), numero));
        if (manejo == Manejo::Sale)
            return {};
    }
    return {};
}

void Fuente(SuperficieEtiqueta &s, const QString &nombre, double tamano)
{
    s.FontName = nombre;
    s.FontSize = tamano;
}

/// Each text on a line of its own from (x, CurrentY) down.
void Lineas(SuperficieEtiqueta &s, double x, const QStringList &textos)
{
    for (const QString &t : textos) {
        s.CurrentX = x;
        s.Print(t);
    }
}

/// A line centred across the box, its top at `arriba`.
void Centrada(Cuentas &c, SuperficieEtiqueta &s, const QString &texto, qint32 L, qint32 R, double arriba)
{
    const double x = L + (c.Resta(R, L) - s.TextWidth(texto)) / 2;
    if (c.desborde)
        return;
    s.CurrentX = x;
    s.CurrentY = arriba;
    s.Print(texto);
}

/// Lowers the font size by `paso` until the text is narrower than `limite` or the size is 1.
void Encoge(SuperficieEtiqueta &s, const QString &texto, double limite, double paso)
{
    while (s.FontSize > 1 && s.TextWidth(texto) >= limite)
        s.FontSize -= paso;
}

/// Each text on a line of its own from (x, CurrentY) down, each one set smaller in steps of
/// `paso` where it would reach `derecha`, the next one again at the size it started with.
void LineasHasta(SuperficieEtiqueta &s, double x, double derecha, const QStringList &textos, double paso = 0.5)
{
    const double tamano = s.FontSize;
    for (const QString &t : textos) {
        s.FontSize = tamano;
        Encoge(s, t, derecha - x, paso);
        Lineas(s, x, {t});
    }
    s.FontSize = tamano;
}

/// The white box behind the number reaches this far past it on each side.
constexpr qint32 kMargenBlanco = 10;

/// The bar code and the accession number over it, the styles' common block: the bars in
/// their box, then the number centred on a span and hiding the bars behind it.
struct BloqueNumero {
    const CeldaEtiqueta &celda;
    SuperficieEtiqueta &s;
    qint32 L = 0, R = 0;                                       // the label's own sides
    qint32 izquierda = 0, arriba = 0, derecha = 0, abajo = 0;  // the bar box
    qint32 x = 0, y = 0;
    double w = 0, h = 0;

    /// Measures the number in Arial `tamano` and places it between c1 and c2, straddling the
    /// bars' bottom edge or with its top at the bars' top. A number too wide for its span
    /// (a long one) is set smaller in the same face, and the number with its white box never
    /// passes the label's sides, where the border runs.
    void Mide(Cuentas &c, double tamano, qint32 c1, qint32 c2, bool sobreBorde = true)
    {
        Fuente(s, kArial, tamano);
        const double espacio = std::min<double>(c2, R) - std::max<double>(c1, L) - 2 * kMargenBlanco;
        w = s.TextWidth(celda.NumAdqui);
        while (s.FontSize > 1 && w > espacio) {
            s.FontSize = std::max(1.0, s.FontSize - 0.5);
            w = s.TextWidth(celda.NumAdqui);
        }
        h = s.TextHeight(celda.NumAdqui);
        x = c.Redondea(c1 + (c.Resta(c2, c1) - w) / 2);
        if (x + w + kMargenBlanco > R)
            x = c.Redondea(std::floor(R - kMargenBlanco - w));
        if (x - kMargenBlanco < L)
            x = c.Suma(L, kMargenBlanco);
        y = sobreBorde ? c.Redondea(abajo - h / 2) : arriba;
    }
    /// Centred between the bar code's own ends.
    void Mide(Cuentas &c, double tamano) { Mide(c, tamano, izquierda, derecha); }

    /// The steps of the block: `caja` sets the bar box, the bars, `mide` places the
    /// number, the white box behind it, the number (after `antes`).
    Pasos Dibuja(Paso caja, Paso mide, std::function<void()> antes = {})
    {
        return {
            std::move(caja),
            [this](Cuentas &c) {
                c.error = DibujaCodigo39(s, QLatin1Char('*') + celda.NumAdqui + QLatin1Char('*'), izquierda, arriba,
                                         derecha, abajo);
            },
            std::move(mide),
            [this](Cuentas &c) {
                const qint32 x1 = c.Resta(x, kMargenBlanco);
                const qint32 x2 = c.Suma(c.Redondea(x + w), kMargenBlanco);
                const qint32 y2 = c.Redondea(y + h);
                if (!c.desborde)
                    s.Caja(x1, y, x2, y2, ColorBlanco, true);
            },
            [this, antes](Cuentas &) {
                if (antes)
                    antes();
                s.CurrentX = x;
                s.CurrentY = y;
                s.Print(celda.NumAdqui);
            },
        };
    }
    /// The step that sets the bar box at fractions of the cell's box.
    Paso Fracciones(qint32 L, qint32 T, qint32 R, qint32 B, int kIzquierda, int kDerecha, int kArriba, int kAbajo)
    {
        return [=, this](Cuentas &c) {
            izquierda = c.Fraccion(L, R, kIzquierda);
            derecha = c.Fraccion(L, R, kDerecha);
            arriba = c.Fraccion(T, B, kArriba);
            abajo = c.Fraccion(T, B, kAbajo);
        };
    }
};

/// 12/24 across less a margin that depends on the surface: the left edge of the half-width
/// bar codes.
qint32 MitadMenosMargen(Cuentas &c, const SuperficieEtiqueta &s, qint32 L, qint32 R)
{
    return c.Resta(c.Fraccion(L, R, 12), s.ScaleWidth() > 5000 ? 50 : 14);
}

/// The step that sets the bar box of the half-width bar codes: from that left edge to R, from
/// 1/24 down to kAbajo/24.
Paso MitadDerecha(BloqueNumero &n, qint32 L, qint32 T, qint32 R, qint32 B, int kAbajo)
{
    return [&n, L, T, R, B, kAbajo](Cuentas &c) {
        n.izquierda = MitadMenosMargen(c, n.s, L, R);
        n.derecha = R;
        n.arriba = c.Fraccion(T, B, 1);
        n.abajo = c.Fraccion(T, B, kAbajo);
    };
}

QString LineaBibliotecaDetalle(const CeldaEtiqueta &celda)
{
    return celda.Biblioteca + QStringLiteral(" (") + celda.Detalle + QLatin1Char(')');
}

Paso Negro(SuperficieEtiqueta &s)
{
    return [&s](Cuentas &) { s.ForeColor = ColorNegro; };
}

/// The start of the styles that print from the top left: black, at T, Times New Roman S, bold.
Paso DesdeArriba(SuperficieEtiqueta &s, qint32 T, double S)
{
    return [&s, T, S](Cuentas &) {
        s.ForeColor = ColorNegro;
        s.CurrentY = T;
        Fuente(s, kTimes, S);
        s.FontBold = true;
    };
}

/// Splits the classification into `n` lines (the step of the styles that break it).
Paso Divide(QStringList &lineas, const CeldaEtiqueta &celda, int n)
{
    return [&lineas, &celda, n](Cuentas &) { lineas = DivideClasificacion(celda.Clasificacion, n); };
}

ErrorEtiqueta ImprimirEtiquetaEstilo1(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    return Ejecuta(s, 1, Manejo::Sale,
                   Une({{Negro(s)},
                        n.Dibuja(n.Fracciones(L, T, R, B, 3, 21, 1, 16), [&](Cuentas &c) { n.Mide(c, S + 2); }),
                        {[&](Cuentas &c) {
                            Fuente(s, kArial, S);
                            const QString linea = LineaBibliotecaDetalle(celda);
                            Centrada(c, s, linea, L, R, B - s.TextHeight(linea));
                        }}}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo2(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    double h2 = 0;
    return Ejecuta(s, 2, Manejo::Sale,
                   Une({{[&](Cuentas &) {
                            // Measured in whatever font the surface holds when the style starts.
                            h2 = s.TextHeight(celda.Clasificacion);
                            s.ForeColor = ColorNegro;
                        }},
                        n.Dibuja(
                            [&](Cuentas &c) {
                                n.izquierda = c.Fraccion(L, R, 3);
                                n.derecha = c.Fraccion(L, R, 21);
                                n.arriba = c.Fraccion(T, B, 1);
                                n.abajo = c.Redondea(B - h2 - 1);
                            },
                            [&](Cuentas &c) { n.Mide(c, S + 2, n.izquierda, n.derecha, false); }),
                        {[&](Cuentas &c) {
                            Fuente(s, kArial, S);
                            Centrada(c, s, celda.Clasificacion, L, R, B - s.TextHeight(celda.Clasificacion));
                        }}}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo3(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S, const QString &tipo)
{
    // The limits of the shrinking texts, in the units of each kind of surface.
    double limiteBiblioteca = 1700, limiteClasificacion = 3400, paso = 0.5;
    if (tipo == QStringLiteral("single"))
        limiteBiblioteca = 100, limiteClasificacion = 220, paso = 1;
    else if (tipo == QStringLiteral("group"))
        limiteBiblioteca = 35, limiteClasificacion = 75, paso = 1;

    BloqueNumero n{celda, s, L, R};
    return Ejecuta(
        s, 3, Manejo::Devuelve,
        Une({{[&](Cuentas &) {
                  s.ForeColor = ColorNegro;
                  s.FontBold = true;
              },
              [&](Cuentas &) {
                  Fuente(s, kArial, S + 2);
                  Encoge(s, celda.Biblioteca, limiteBiblioteca, paso);
                  s.CurrentX = L;
                  s.CurrentY = T;
                  s.Print(celda.Biblioteca);
              },
              [&](Cuentas &) {
                  s.FontSize = S + 2;
                  Lineas(s, L, {celda.Detalle});
              }},
             n.Dibuja(MitadDerecha(n, L, T, R, B, 17), [&](Cuentas &c) { n.Mide(c, S + 2, c.Fraccion(L, R, 12), R); }),
             {[&](Cuentas &c) {
                 Fuente(s, kTimes, S);
                 Encoge(s, celda.Clasificacion, limiteClasificacion, paso);
                 s.CurrentX = L;
                 if (tipo == QStringLiteral("single"))
                     s.CurrentY = c.Suma(n.abajo, 8);
                 else if (tipo == QStringLiteral("group"))
                     s.CurrentY = c.Resta(c.Suma(n.abajo, 3), c.Redondea(n.abajo / 220.0));
                 else
                     s.CurrentY = c.Suma(n.abajo, 130);
                 if (!c.desborde)
                     s.Print(celda.Clasificacion);
             }}}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo4(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    QStringList lineas;
    return Ejecuta(
        s, 4, Manejo::Sigue,
        Une({{Divide(lineas, celda, 5), DesdeArriba(s, T, S), [&](Cuentas &) { Lineas(s, L, lineas); },
              [&](Cuentas &c) {
                  n.izquierda = c.Fraccion(L, R, 9);
                  n.derecha = R;
                  n.abajo = c.Fraccion(T, B, 20);
              },
              [&](Cuentas &c) {
                  Fuente(s, kArial, S - 1);
                  s.CurrentY = c.Fraccion(T, B, 1);
                  if (!c.desborde)
                      Lineas(s, n.izquierda, {celda.Biblioteca, celda.Detalle});
              }},
             // The bars start just below the two lines on the right.
             n.Dibuja([&](Cuentas &c) { n.arriba = c.Redondea(s.CurrentY); }, [&](Cuentas &c) { n.Mide(c, S + 2); })}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo5(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    QStringList lineas;
    return Ejecuta(s, 5, Manejo::Sale,
                   Une({{Divide(lineas, celda, 3), DesdeArriba(s, T, S), [&](Cuentas &) { Lineas(s, L, lineas); },
                         [&](Cuentas &) {
                             Fuente(s, kArial, S);
                             Lineas(s, L, {celda.Biblioteca, celda.Detalle});
                         }},
                        n.Dibuja(MitadDerecha(n, L, T, R, B, 19),
                                 [&](Cuentas &c) { n.Mide(c, S + 1, c.Fraccion(L, R, 12), R); })}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo6(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    // Longer numbers take more of the width for the bars and push the text column right.
    const bool largo = celda.NumAdqui.size() >= 9;
    const double divisor = largo ? 1.5 : 2;
    const int k = largo ? 15 : 11;

    BloqueNumero n{celda, s, L, R};
    QStringList lineas;
    double xTexto = 0;
    return Ejecuta(s, 6, Manejo::Sale,
                   Une({{Divide(lineas, celda, 3),
                         [&](Cuentas &c) {
                             DesdeArriba(s, T, S)(c);
                             xTexto = L + c.Resta(R, L) / divisor;
                         },
                         [&](Cuentas &) { LineasHasta(s, xTexto, R, lineas); },
                         [&](Cuentas &) {
                             Fuente(s, kArial, S - 1.5);
                             LineasHasta(s, xTexto, R, {celda.Biblioteca, celda.Detalle});
                         }},
                        n.Dibuja(
                            [&](Cuentas &c) {
                                n.izquierda = c.Resta(L, s.ScaleMode() == 3 ? 1 : 100);
                                n.derecha = c.Fraccion(n.izquierda, R, k);
                                n.arriba = c.Fraccion(T, B, 1);
                                n.abajo = c.Fraccion(T, B, 19);
                            },
                            [&](Cuentas &c) { n.Mide(c, S + 1); })}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo7(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                      qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    return Ejecuta(
        s, 7, Manejo::Sale,
        Une({{Negro(s)}, n.Dibuja(n.Fracciones(L, T, R, B, 1, 23, 1, 16), [&](Cuentas &c) { n.Mide(c, S + 2); })}));
}

ErrorEtiqueta ImprimirEtiquetaEstilo8(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32,
                                      qint32, double S)
{
    QStringList lineas;
    return Ejecuta(s, 8, Manejo::Sigue,
                   {Divide(lineas, celda, 5), DesdeArriba(s, T, S),
                    [&](Cuentas &) { Lineas(s, L, {celda.Biblioteca}); },
                    [&](Cuentas &) { Lineas(s, L, lineas.mid(0, 3)); },
                    // Line 4 of the split is never printed.
                    [&](Cuentas &) { Lineas(s, L, {celda.Detalle.isEmpty() ? lineas.value(4) : celda.Detalle}); }});
}

ErrorEtiqueta ImprimirEtiquetaEstilo9(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32,
                                      qint32, double S)
{
    QStringList lineas;
    return Ejecuta(s, 9, Manejo::Sigue,
                   {Divide(lineas, celda, 5), DesdeArriba(s, T, S), [&](Cuentas &) { Lineas(s, L, lineas.mid(0, 3)); },
                    [&](Cuentas &) { Lineas(s, L, {celda.Biblioteca.isEmpty() ? lineas.value(3) : celda.Biblioteca}); },
                    [&](Cuentas &) {
                        const QString x = celda.Detalle.isEmpty() ? lineas.value(4) : celda.Detalle;
                        Lineas(s, L, {x + QStringLiteral("  (") + celda.NumAdqui + QLatin1Char(')')});
                    }});
}

ErrorEtiqueta ImprimirEtiquetaEstilo10(const CeldaEtiqueta &celda, SuperficieEtiqueta &s, qint32 L, qint32 T, qint32 R,
                                       qint32 B, double S)
{
    BloqueNumero n{celda, s, L, R};
    return Ejecuta(s, 10, Manejo::Devuelve,
                   Une({{Negro(s)},
                        // Bold only for printing: the number was measured in the previous weight.
                        n.Dibuja(
                            n.Fracciones(L, T, R, B, 3, 21, 1, 12), [&](Cuentas &c) { n.Mide(c, S + 2); },
                            [&] { s.FontBold = true; }),
                        {[&](Cuentas &c) {
                             Fuente(s, kArial, S > 5 ? S - 2.5 : S - 1);
                             const QString linea = LineaBibliotecaDetalle(celda);
                             Centrada(c, s, linea, L, R, B - 2 * s.TextHeight(linea));
                         },
                         [&](Cuentas &c) {
                             Fuente(s, kArial, S);
                             Centrada(c, s, celda.Clasificacion, L, R, B - s.TextHeight(celda.Clasificacion) / 1.3);
                         }}}));
}

}  // namespace

qint32 BuscaEspacio(const QString &texto, const QString &buscado)
{
    if (texto.isEmpty())
        return 0;
    if (buscado == QStringLiteral(" ") || buscado == QString(QChar(0xA0))) {
        for (qsizetype i = 0; i < texto.size(); ++i)
            if (texto.at(i) == QLatin1Char(' ') || texto.at(i) == QChar(0xA0))
                return qint32(i + 1);
        return 0;
    }
    return qint32(texto.indexOf(buscado) + 1);
}

QStringList DivideClasificacion(const QString &clasificacion, int n)
{
    QStringList lineas;
    QString resto = clasificacion;
    for (int i = 1; i < n; ++i) {
        const qint32 p = BuscaEspacio(resto, QStringLiteral(" "));
        if (p > 0) {
            lineas << vb::Trim(vb::Left(resto, p - 1));
            resto = vb::Trim(vb::Mid(resto, p + 1));
        } else {
            lineas << resto;
            resto.clear();
        }
    }
    lineas << resto;
    return lineas;
}

QString RutinaEstilo(int estilo)
{
    if (estilo < 1 || estilo > 10)
        return {};
    return QStringLiteral("ImprimirEtiquetaEstilo%1").arg(estilo);
}

QString TituloEstilo(int estilo)
{
    if (estilo < 1 || estilo > 10)
        return {};
    return QString::fromUtf8(kEstilos[estilo - 1].titulo);
}

QString MensajeErrorEstilo(const ErrorEtiqueta &e, const QString &rutina, int paso)
{
    return QStringLiteral("Error número \"%1\" ( \"%2\") en el Procedimiento \"%3\" del \"Módulo EtiquetasBarrasM\" "
                          "en la línea número \"%4\"")
        .arg(QString::number(e.numero), e.descripcion, rutina, QString::number(paso));
}

ErrorEtiqueta ImprimirEtiqueta(const CeldaEtiqueta &celda, SuperficieEtiqueta &superficie, qint32 L, qint32 T, qint32 R,
                               qint32 B, double S, const QString &tipo)
{
    switch (celda.Estilo) {
    case 1: return ImprimirEtiquetaEstilo1(celda, superficie, L, T, R, B, S);
    case 2: return ImprimirEtiquetaEstilo2(celda, superficie, L, T, R, B, S);
    case 3: return ImprimirEtiquetaEstilo3(celda, superficie, L, T, R, B, S, tipo);
    case 4: return ImprimirEtiquetaEstilo4(celda, superficie, L, T, R, B, S);
    case 5: return ImprimirEtiquetaEstilo5(celda, superficie, L, T, R, B, S);
    case 6: return ImprimirEtiquetaEstilo6(celda, superficie, L, T, R, B, S);
    case 7: return ImprimirEtiquetaEstilo7(celda, superficie, L, T, R, B, S);
    case 8: return ImprimirEtiquetaEstilo8(celda, superficie, L, T, R, B, S);
    case 9: return ImprimirEtiquetaEstilo9(celda, superficie, L, T, R, B, S);
    case 10: return ImprimirEtiquetaEstilo10(celda, superficie, L, T, R, B, S);
    default: return {};
    }
}

}  // namespace q9::labels
