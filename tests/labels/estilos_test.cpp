// The label styles on the recording surface: the classification split, what each style
// prints and in which font, the number block's geometry, the state left for the next cell,
// and each style's handling of a bar code it cannot draw.
#include "labels/estilos.h"
#include "support/dialogos_prueba.h"
#include "support/qt_gtest.h"
#include "support/superficie_grabadora.h"

#include <gtest/gtest.h>

using namespace q9::labels;
using q9::pruebas::dialogosPrueba;
using q9::pruebas::SuperficieGrabadora;

namespace {

constexpr double kAnchoImpresora = 11880;

CeldaEtiqueta Celda(qint16 estilo, const QString &clasificacion = QStringLiteral("p1 p2 p3 p4 p5 p6"),
                    const QString &biblioteca = QStringLiteral("CIENCIAS S."),
                    const QString &detalle = QStringLiteral("Ej.2 V.1"),
                    const QString &numero = QStringLiteral("000123"))
{
    CeldaEtiqueta c;
    c.NumAdqui = numero;
    c.Biblioteca = biblioteca;
    c.NomBiblioteca = QStringLiteral("BIBLIOTECA DE CIENCIAS SOCIALES");
    c.Clasificacion = clasificacion;
    c.Detalle = detalle;
    c.Estilo = estilo;
    return c;
}

/// A printer cell of the default sheet.
ErrorEtiqueta Imprime(SuperficieGrabadora &s, const CeldaEtiqueta &c)
{
    return ImprimirEtiqueta(c, s, 198, 822, 3476, 2109, 11, QStringLiteral("printer"));
}

const SuperficieGrabadora::Trazo *Texto(const SuperficieGrabadora &s, const QString &texto)
{
    for (const auto &t : s.trazos)
        if (t.tipo == SuperficieGrabadora::Tipo::Texto && t.texto == texto)
            return &t;
    return nullptr;
}

class EstilosEtiqueta : public ::testing::Test {
protected:
    void SetUp() override { dialogosPrueba().Limpiar(); }
};

}  // namespace

TEST(ClasificacionEnLineas, BuscaEspacioYDivision)
{
    struct Busqueda {
        QString texto, buscado;
        qint32 posicion;
    };
    for (const Busqueda &k :
         {Busqueda{QString(), QStringLiteral(" "), 0}, Busqueda{QStringLiteral("ab cd"), QStringLiteral(" "), 3},
          Busqueda{QStringLiteral("ab\u00A0cd e"), QStringLiteral(" "), 3},
          Busqueda{QStringLiteral("abcd"), QStringLiteral(" "), 0},
          Busqueda{QStringLiteral("abcabc"), QStringLiteral("ca"), 3},
          Busqueda{QStringLiteral("a\u00A0b c"), QStringLiteral("c"), 5}})
        EXPECT_EQ(BuscaEspacio(k.texto, k.buscado), k.posicion) << qPrintable(k.texto);

    struct Division {
        QString clasificacion;
        int n;
        QStringList lineas;
    };
    const Division casos[] = {
        {QStringLiteral("p1 p2 p3 p4 p5 p6"),
         5,
         {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4"),
          QStringLiteral("p5 p6")}},
        {QStringLiteral("p1 p2 p3 p4 p5 p6"),
         3,
         {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3 p4 p5 p6")}},
        {QStringLiteral("QA76\u00A0.9 D3"), 3, {QStringLiteral("QA76"), QStringLiteral(".9"), QStringLiteral("D3")}},
        {QStringLiteral("QA76"), 5, {QStringLiteral("QA76"), QString(), QString(), QString(), QString()}},
        {QString(), 3, {QString(), QString(), QString()}},
        {QStringLiteral("a  b"), 3, {QStringLiteral("a"), QStringLiteral("b"), QString()}},
    };
    for (const Division &k : casos)
        EXPECT_EQ(DivideClasificacion(k.clasificacion, k.n), k.lineas) << qPrintable(k.clasificacion);
}

TEST_F(EstilosEtiqueta, NombresYTitulos)
{
    const QStringList titulos = {"Simple",
                                 "Simple 2",
                                 "Amplio",
                                 "Completo",
                                 "Completo 2",
                                 "Completo 3",
                                 "Solo código de barras",
                                 "Solo clasificación sin barras",
                                 "Solo clasificación sin barras (con NumADQ)",
                                 "Especial para revistas"};
    for (int e = 1; e <= 10; ++e) {
        EXPECT_EQ(TituloEstilo(e), titulos[e - 1]);
        EXPECT_EQ(RutinaEstilo(e), QStringLiteral("ImprimirEtiquetaEstilo%1").arg(e));
    }
    // A cell without a style (0) or beyond the ten draws nothing.
    for (qint16 e : {qint16(0), qint16(11), qint16(-1)}) {
        SuperficieGrabadora s(kAnchoImpresora, 15000);
        EXPECT_FALSE(Imprime(s, Celda(e)).hay());
        EXPECT_TRUE(s.trazos.isEmpty());
    }
}

TEST_F(EstilosEtiqueta, TextosDeCadaEstilo)
{
    const QString seis = QStringLiteral("p1 p2 p3 p4 p5 p6");
    struct Caso {
        const char *nombre;
        CeldaEtiqueta celda;
        QStringList textos;
    };
    const Caso casos[] = {
        {"4 completo", Celda(4, seis), {"p1", "p2", "p3", "p4", "p5 p6", "CIENCIAS S.", "Ej.2 V.1", "000123"}},
        {"4 sin clasificación", Celda(4, QString()), {"", "", "", "", "", "CIENCIAS S.", "Ej.2 V.1", "000123"}},
        {"8 sin detalle",
         Celda(8, seis, QStringLiteral("CIENCIAS S."), QString()),
         {"CIENCIAS S.", "p1", "p2", "p3", "p5 p6"}},
        {"8 con detalle", Celda(8, seis), {"CIENCIAS S.", "p1", "p2", "p3", "Ej.2 V.1"}},
        {"9 sin biblioteca ni detalle",
         Celda(9, seis, QString(), QString()),
         {"p1", "p2", "p3", "p4", "p5 p6  (000123)"}},
        {"9 completo", Celda(9, seis), {"p1", "p2", "p3", "CIENCIAS S.", "Ej.2 V.1  (000123)"}},
        {"5", Celda(5, seis), {"p1", "p2", "p3 p4 p5 p6", "CIENCIAS S.", "Ej.2 V.1", "000123"}},
        {"6", Celda(6, seis), {"p1", "p2", "p3 p4 p5 p6", "CIENCIAS S.", "Ej.2 V.1", "000123"}},
        {"7", Celda(7, seis), {"000123"}},
        {"1", Celda(1, seis), {"000123", "CIENCIAS S. (Ej.2 V.1)"}},
        {"2", Celda(2, seis), {"000123", seis}},
        {"3", Celda(3, seis), {"CIENCIAS S.", "Ej.2 V.1", "000123", seis}},
        {"10", Celda(10, seis), {"000123", "CIENCIAS S. (Ej.2 V.1)", seis}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        SuperficieGrabadora s(kAnchoImpresora, 15000);
        EXPECT_FALSE(Imprime(s, k.celda).hay());
        EXPECT_EQ(s.Textos(), k.textos);
        for (const auto &t : s.trazos)
            if (t.tipo == SuperficieGrabadora::Tipo::Texto) {
                EXPECT_EQ(t.color, ColorNegro);
            }
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(EstilosEtiqueta, Estilo4LineasYFuentes)
{
    // Twips: a line of Times New Roman 11 is 264 high; the right-hand texts start at 9/24
    // across (1427.25 → 1427) and 1/24 down (875.625 → 876).
    SuperficieGrabadora s(kAnchoImpresora, 15000);
    Imprime(s, Celda(4));
    const auto &t = s.trazos;
    int i = 0;
    for (const auto &x : t) {
        if (x.tipo != SuperficieGrabadora::Tipo::Texto)
            continue;
        EXPECT_TRUE(x.negrita);
        if (i < 5) {
            EXPECT_EQ(x.fuente, QStringLiteral("Times New Roman"));
            EXPECT_EQ(x.tamano, 11);
            EXPECT_EQ(x.x1, 198);
            EXPECT_DOUBLE_EQ(x.y1, 822 + 264.0 * i);
        }
        ++i;
    }
    const auto *bib = Texto(s, QStringLiteral("CIENCIAS S."));
    ASSERT_NE(bib, nullptr);
    EXPECT_EQ(bib->fuente, QStringLiteral("Arial"));
    EXPECT_EQ(bib->tamano, 10);
    EXPECT_EQ(bib->x1, 1427);
    EXPECT_EQ(bib->y1, 876);
    // The bars start below the two right-hand lines (876 + 2·240) and end at 20/24 down.
    const auto cajas = s.Cajas();
    ASSERT_FALSE(cajas.isEmpty());
    EXPECT_NEAR(cajas.front().x1, 1427, 1e-3);
    EXPECT_EQ(cajas.front().y1, 876 + 480);
    EXPECT_EQ(cajas.front().y2, 1894);  // 822 + 1287·20/24 = 1894.5 → 1894
}

TEST_F(EstilosEtiqueta, BloqueDelNumeroYRedondeoAlPar)
{
    // Style 1 in a box 0-1300 × 0-240: bars 3/24 → 162.5 → 162, 21/24 → 1137.5 → 1138, down 10
    // to 160. The number (Arial 13: 6 × 130 wide, 312 high) is centred on 162-1138 and
    // straddles 160.
    SuperficieGrabadora s(kAnchoImpresora, 15000);
    ImprimirEtiqueta(Celda(1), s, 0, 0, 1300, 240, 11, QStringLiteral("printer"));
    const auto cajas = s.Cajas();
    ASSERT_GE(cajas.size(), 2);
    EXPECT_NEAR(cajas.front().x1, 162, 1e-4);
    EXPECT_EQ(cajas.front().y1, 10);
    EXPECT_EQ(cajas.front().y2, 160);
    // W = 975 over 127 modules; the trim is half a module.
    EXPECT_NEAR(cajas[cajas.size() - 2].x2, 1137 - 975.0 / 127 / 2, 1e-3);
    // The white box behind the number: (x - 10, y) to (x + w + 10, y + h).
    const auto &blanca = cajas.back();
    EXPECT_EQ(blanca.color, ColorBlanco);
    EXPECT_EQ(blanca.x1, 260 - 10);
    EXPECT_EQ(blanca.y1, 4);
    EXPECT_EQ(blanca.x2, 260 + 780 + 10);
    EXPECT_EQ(blanca.y2, 4 + 312);
    const auto *numero = Texto(s, QStringLiteral("000123"));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(numero->x1, 260);
    EXPECT_EQ(numero->y1, 4);
    EXPECT_EQ(numero->tamano, 13);
    // The bottom line, Arial 11, centred and sitting on B.
    const auto *linea = Texto(s, QStringLiteral("CIENCIAS S. (Ej.2 V.1)"));
    ASSERT_NE(linea, nullptr);
    EXPECT_DOUBLE_EQ(linea->x1, (1300 - 22 * 110.0) / 2);
    EXPECT_DOUBLE_EQ(linea->y1, 240 - 264.0);

    // An odd left edge rounds the whole sum: 1 + 162.5 = 163.5 → 164.
    SuperficieGrabadora impar(kAnchoImpresora, 15000);
    ImprimirEtiqueta(Celda(1), impar, 1, 0, 1301, 240, 11, QStringLiteral("printer"));
    EXPECT_NEAR(impar.Cajas().front().x1, 164, 1e-4);
}

namespace {

// The printer and the two previews (single label, sheet), with the label box each gives.
struct Superficie {
    double ancho;
    int modo;
    qint32 L, T, R, B;
    double S;
    const char *tipo;
};
const Superficie superficies[] = {{kAnchoImpresora, 1, 198, 822, 3476, 2109, 11, "printer"},
                                  {250, 3, 5, 5, 245, 155, 8, "single"},
                                  {400, 3, 4, 6, 128, 49, 3, "group"}};

}  // namespace

// A 15-character number in every style with bars, on the printer and on both previews: the
// number and its white box stay between the label's sides, set smaller in Arial where the
// style's span is too narrow for it (styles 3 and 5), at the style's own size where it fits.
TEST_F(EstilosEtiqueta, NumeroLargoDentroDeLaEtiqueta)
{
    const QString largo = QStringLiteral("MW2026000012345");
    for (const Superficie &k : superficies)
        for (const int estilo : {1, 2, 3, 4, 5, 6, 7, 10}) {
            SuperficieGrabadora s(k.ancho, 15000, k.modo);
            ImprimirEtiqueta(Celda(estilo, QStringLiteral("QA76.73 C153"), QStringLiteral("CIENCIAS S."),
                                   QStringLiteral("Ej.2 V.1"), largo),
                             s, k.L, k.T, k.R, k.B, k.S, QString::fromLatin1(k.tipo));
            const auto *numero = Texto(s, largo);
            ASSERT_NE(numero, nullptr) << k.tipo << " " << estilo;
            const double ancho = largo.size() * numero->tamano * 0.5 * (k.modo == 3 ? 4.0 / 3.0 : 20);
            EXPECT_GE(numero->x1 - 10, k.L) << k.tipo << " " << estilo;
            EXPECT_LE(numero->x1 + ancho + 10, k.R) << k.tipo << " " << estilo;
            EXPECT_EQ(numero->fuente, QStringLiteral("Arial")) << k.tipo << " " << estilo;
            const auto cajas = s.Cajas();
            ASSERT_FALSE(cajas.isEmpty());
            EXPECT_EQ(cajas.back().color, ColorBlanco);
            EXPECT_GE(cajas.back().x1, k.L) << k.tipo << " " << estilo;
            EXPECT_LE(cajas.back().x2, k.R) << k.tipo << " " << estilo;
            if (std::string(k.tipo) == "printer") {
                EXPECT_EQ(numero->tamano < 11 + (estilo == 5 || estilo == 6 ? 1 : 2), estilo == 3 || estilo == 5)
                    << estilo;
            }
        }
}

// Style 6 on the printer and on both previews: a serial's detail line, a long library name
// and classification lines end inside the label, each set smaller in its own face where it
// would reach the right side; short texts keep the style's sizes.
TEST_F(EstilosEtiqueta, Estilo6TextosDentroDeLaEtiqueta)
{
    const QString detalle = QStringLiteral("Año 2024 V.12 No.3");
    const QString biblioteca = QStringLiteral("HEMEROTECA CENTRAL");
    const QString clasificacion = QStringLiteral("HEMEROGRAFIA/2024 REVISTA-MEXICANA-DE-SOCIOLOGIA V.12");
    for (const Superficie &k : superficies) {
        SCOPED_TRACE(k.tipo);
        SuperficieGrabadora s(k.ancho, 15000, k.modo);
        ImprimirEtiqueta(Celda(6, clasificacion, biblioteca, detalle), s, k.L, k.T, k.R, k.B, k.S,
                         QString::fromLatin1(k.tipo));
        const QStringList textos = {QStringLiteral("HEMEROGRAFIA/2024"),
                                    QStringLiteral("REVISTA-MEXICANA-DE-SOCIOLOGIA"), QStringLiteral("V.12"),
                                    biblioteca, detalle};
        for (const QString &t : textos) {
            const auto *trazo = Texto(s, t);
            ASSERT_NE(trazo, nullptr) << qPrintable(t);
            EXPECT_LE(trazo->x1 + t.size() * trazo->tamano * 0.5 * s.unidadesPorPunto, k.R) << qPrintable(t);
            EXPECT_EQ(trazo->fuente,
                      t == biblioteca || t == detalle ? QStringLiteral("Arial") : QStringLiteral("Times New Roman"));
            EXPECT_GE(trazo->tamano, 1);
        }
        // The short classification line keeps the style's size.
        EXPECT_EQ(Texto(s, QStringLiteral("V.12"))->tamano, k.S);
    }
}

TEST_F(EstilosEtiqueta, Estilo6SegunElLargoDelNumero)
{
    struct Caso {
        QString numero;
        int modo;
        double ancho;
        double xTexto;
        qint32 barrasDesde, barrasHasta;
    };
    // Box 200-2600: 8 characters → text at the middle, bars over 11/24 from L - 100 (twips)
    // or L - 1 (pixels); 9 characters → two thirds and 15/24.
    const Caso casos[] = {
        {QStringLiteral("12345678"), 1, kAnchoImpresora, 1400, 100, 1246},   // 100 + 1145.83
        {QStringLiteral("123456789"), 1, kAnchoImpresora, 1800, 100, 1662},  // 100 + 1562.5
        {QStringLiteral("12345678"), 3, 1000, 1400, 199, 1299},              // 199 + 1100.46
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(qPrintable(k.numero));
        SuperficieGrabadora s(k.ancho, 3000, k.modo);
        ImprimirEtiqueta(Celda(6, QStringLiteral("A B C"), QStringLiteral("BIB"), QStringLiteral("D"), k.numero), s,
                         200, 0, 2600, 1200, 11, QStringLiteral("printer"));
        const auto *a = Texto(s, QStringLiteral("A"));
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->x1, k.xTexto);
        EXPECT_NEAR(s.Cajas().front().x1, k.barrasDesde, 1e-3);
        // The bars end short of the box's right edge by 1 (twips) or 3 (pixels) and the trim.
        const double fin = s.Cajas()[s.Cajas().size() - 2].x2;
        EXPECT_GT(fin, k.barrasHasta - 8);
        EXPECT_LT(fin, k.barrasHasta - 1);
        EXPECT_EQ(Texto(s, QStringLiteral("BIB"))->tamano, 9.5);
    }
}

TEST_F(EstilosEtiqueta, Estilo3EncogeSegunLaSuperficie)
{
    // Each kind of surface has its limits: the short text shrinks until narrower than the
    // limit or size 1, the detail goes back to S + 2.
    struct Caso {
        const char *tipo;
        double S;
        int modo;
        double tamanoBiblioteca;
    };
    // "CIENCIAS SOCIALES" is 17 characters: at size z it is 17 · z/2 · units wide.
    const Caso casos[] = {
        {"group", 3, 3, 3},       // 5: 56.7, 4: 45.3 ≥ 35; 3: 34
        {"single", 8, 3, 8},      // 10: 113.3, 9: 102 ≥ 100; 8: 90.7
        {"printer", 11, 1, 9.5},  // 13: 2210 … 10: 1700 ≥ 1700; 9.5: 1615
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.tipo);
        SuperficieGrabadora s(k.modo == 3 ? 300 : kAnchoImpresora, 3000, k.modo);
        const ErrorEtiqueta e = ImprimirEtiqueta(Celda(3, QStringLiteral("QA76"), QStringLiteral("CIENCIAS SOCIALES")),
                                                 s, 0, 0, 240, 100, k.S, QString::fromLatin1(k.tipo));
        EXPECT_FALSE(e.hay());
        const auto *bib = Texto(s, QStringLiteral("CIENCIAS SOCIALES"));
        ASSERT_NE(bib, nullptr);
        EXPECT_EQ(bib->tamano, k.tamanoBiblioteca);
        EXPECT_TRUE(bib->negrita);
        EXPECT_EQ(Texto(s, QStringLiteral("Ej.2 V.1"))->tamano, k.S + 2);
    }
}

TEST_F(EstilosEtiqueta, Estilo10LineaCortaSegunElTamanoBase)
{
    struct Caso {
        double S;
        double tamano;
    };
    for (const Caso &k : {Caso{11, 8.5}, Caso{8, 5.5}, Caso{3, 2}}) {
        SCOPED_TRACE(k.S);
        SuperficieGrabadora s(kAnchoImpresora, 15000);
        EXPECT_FALSE(ImprimirEtiqueta(Celda(10), s, 0, 0, 2400, 1200, k.S, QStringLiteral("group")).hay());
        const auto *linea = Texto(s, QStringLiteral("CIENCIAS S. (Ej.2 V.1)"));
        ASSERT_NE(linea, nullptr);
        EXPECT_EQ(linea->tamano, k.tamano);
        EXPECT_TRUE(linea->negrita);
        EXPECT_DOUBLE_EQ(linea->y1, 1200 - 2 * k.tamano * 1.2 * 20);
        const auto *clas = Texto(s, QStringLiteral("p1 p2 p3 p4 p5 p6"));
        ASSERT_NE(clas, nullptr);
        EXPECT_DOUBLE_EQ(clas->y1, 1200 - k.S * 1.2 * 20 / 1.3);
        // The number is bold; its white box came before bold was turned on.
        EXPECT_TRUE(Texto(s, QStringLiteral("000123"))->negrita);
        EXPECT_FALSE(s.Cajas().back().negrita);
    }
}

TEST_F(EstilosEtiqueta, EstadoQuePasaDeUnaCeldaALaSiguiente)
{
    SuperficieGrabadora s(kAnchoImpresora, 15000);
    s.FontName = QStringLiteral("Tahoma");
    s.FontSize = 8;
    s.FontBold = false;

    // A first style-1 cell prints in regular weight; after a style-4 cell it prints bold.
    Imprime(s, Celda(1, QString(), QStringLiteral("PRIMERA"), QString()));
    EXPECT_FALSE(Texto(s, QStringLiteral("PRIMERA ()"))->negrita);
    Imprime(s, Celda(4));
    Imprime(s, Celda(1, QString(), QStringLiteral("TERCERA"), QString()));
    EXPECT_TRUE(Texto(s, QStringLiteral("TERCERA ()"))->negrita);

    // Style 2 measures the classification in the font the previous cell left: Tahoma 8 on
    // a fresh surface (192 high), Arial 13 after style 4 (312).
    struct Caso {
        bool despuesDe4;
        qint32 fondo;
    };
    for (const Caso &k : {Caso{false, 2109 - 192 - 1}, Caso{true, 2109 - 312 - 1}}) {
        SuperficieGrabadora t(kAnchoImpresora, 15000);
        t.FontName = QStringLiteral("Tahoma");
        t.FontSize = 8;
        if (k.despuesDe4)
            Imprime(t, Celda(4));
        const int antes = t.Cajas().size();
        Imprime(t, Celda(2));
        EXPECT_EQ(t.Cajas()[antes].y2, k.fondo);
        EXPECT_EQ(t.Cajas()[antes].y1, 876);  // 822 + 1287/24 = 875.6 → 876
    }
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(EstilosEtiqueta, UnCodigoDeBarrasQueFallaSegunElEstilo)
{
    // "Ñ-01" cannot be drawn: styles 1, 2, 5, 6, 7 show the message and stop there; 4 shows
    // it and goes on (its number is still printed); 3 and 10 hand the error back.
    struct Caso {
        qint16 estilo;
        int paso;  // 0: handed back, not shown
        bool imprimeNumero;
    };
    const Caso casos[] = {{1, 30, false}, {2, 30, false}, {3, 0, false},  {4, 70, true},
                          {5, 60, false}, {6, 60, false}, {7, 30, false}, {10, 0, false}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.estilo);
        dialogosPrueba().Limpiar();
        SuperficieGrabadora s(kAnchoImpresora, 15000);
        const ErrorEtiqueta e = Imprime(
            s, Celda(k.estilo, QStringLiteral("QA76 .9"), QStringLiteral("B"), QString(), QStringLiteral("Ñ-01")));
        const QString descripcion = QStringLiteral("Carácter no admitido por el código 39: 'Ñ' en 'Ñ-01'");
        if (k.paso == 0) {
            EXPECT_EQ(e.numero, 5);
            EXPECT_EQ(e.descripcion, descripcion);
            EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
        } else {
            EXPECT_FALSE(e.hay());
            ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
            EXPECT_EQ(dialogosPrueba().cajas[0].texto,
                      MensajeErrorEstilo({5, descripcion}, RutinaEstilo(k.estilo), k.paso));
            EXPECT_EQ(dialogosPrueba().cajas[0].icono, q9::core::Icono::Ninguno);
        }
        EXPECT_EQ(s.Textos().contains(QStringLiteral("Ñ-01")), k.imprimeNumero);
        // No bars: the only boxes are style 4's white box behind its number.
        for (const auto &c : s.Cajas())
            EXPECT_EQ(c.color, ColorBlanco);
    }
    EXPECT_EQ(MensajeErrorEstilo({5, QStringLiteral("Carácter no admitido por el código 39: 'Ñ' en 'Ñ-01'")},
                                 QStringLiteral("ImprimirEtiquetaEstilo4"), 70),
              QStringLiteral("Error número \"5\" ( \"Carácter no admitido por el código 39: 'Ñ' en 'Ñ-01'\") en el "
                             "Procedimiento \"ImprimirEtiquetaEstilo4\" del \"Módulo EtiquetasBarrasM\" en la línea "
                             "número \"70\""));
}

TEST_F(EstilosEtiqueta, DesbordamientoEnLaAritmetica)
{
    // A box whose width passes 32 bits: style 7 shows error 6 at its bar box step and stops;
    // style 10 hands it back; style 8 has no arithmetic to fail.
    SuperficieGrabadora s(kAnchoImpresora, 15000);
    ImprimirEtiqueta(Celda(7), s, -2000000000, 0, 2000000000, 100, 11, QStringLiteral("printer"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              MensajeErrorEstilo({6, QStringLiteral("Desbordamiento")}, QStringLiteral("ImprimirEtiquetaEstilo7"), 20));
    EXPECT_TRUE(s.trazos.isEmpty());
    const ErrorEtiqueta e =
        ImprimirEtiqueta(Celda(10), s, -2000000000, 0, 2000000000, 100, 11, QStringLiteral("printer"));
    EXPECT_EQ(e.numero, 6);
    EXPECT_FALSE(ImprimirEtiqueta(Celda(8), s, -2000000000, 0, 2000000000, 100, 11, QStringLiteral("printer")).hay());

    // Style 4 shows it at every step that overflows (its bar box, then the bars and the
    // number's place, both from that box's edges) and goes on: the number is still printed.
    dialogosPrueba().Limpiar();
    SuperficieGrabadora t(kAnchoImpresora, 15000);
    ImprimirEtiqueta(Celda(4), t, -2000000000, 0, 2000000000, 100, 11, QStringLiteral("printer"));
    QStringList esperados;
    for (int paso : {40, 70, 80})
        esperados << MensajeErrorEstilo({6, QStringLiteral("Desbordamiento")},
                                        QStringLiteral("ImprimirEtiquetaEstilo4"), paso);
    EXPECT_EQ(dialogosPrueba().Textos(), esperados);
    EXPECT_TRUE(t.Textos().contains(QStringLiteral("000123")));
}
