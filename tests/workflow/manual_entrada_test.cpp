// Manual entry of accession numbers: key rule, next-number proposal, and the check chain
// against the collection, acquisitions and the processing tasks.
#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "workflow/entrada_manual.h"

#include <QStringList>


using namespace q9;
using workflow::ResultadoAgregar;

// Checks manual entry in two layers: first the plain text functions (next number, key filter,
// library answer), then AgregarNumeroManual against seeded catalogue, acquisitions and task rows.
// The database tests queue the dialog answers, call the function with a list, a library and a
// proposal that it changes in place, and compare the outcome, the boxes shown and those three
// values. Answers have to be queued before the call, because the boxes take them while it runs.
TEST(EntradaManual, SiguienteNumero)
{
    // Only the digits at the end advance, and their width is kept: 0099 gives 0100, but 99 wraps
    // to 00 and R9 to R0 instead of growing. Text that does not end in a digit comes back
    // unchanged, even when the last character is just a blank. The 20-digit case is beyond a
    // signed 64-bit integer, so the carry cannot go through one.
    const std::pair<const char *, const char *> casos[] = {
        {"000123", "000124"}, {"0099", "0100"},   {"99", "00"},   {"R00123", "R00124"},
        {"12-34", "12-35"},   {"AB-", "AB-"},     {"R9", "R0"},   {"12345678901234567899", "12345678901234567900"},
        {"A1 ", "A1 "},       {"", ""},
    };
    for (const auto &[t, esperado] : casos)
        EXPECT_EQ(workflow::SiguienteNumeroAdqui(QString::fromLatin1(t)), QString::fromLatin1(esperado)) << t;
}

TEST(EntradaManual, ReglaDeTeclasYBiblioteca)
{
    EXPECT_EQ(workflow::TextoNumAdqui("abc"), "ABC");
    // The apostrophe is dropped and the letter raised, while hyphen, slash and dot stay.
    EXPECT_EQ(workflow::TextoNumAdqui("O'B-1/2.x"), "OB-1/2.X");
    // A refused key comes back as a null QChar.
    EXPECT_TRUE(workflow::TeclaNumAdqui(QChar('#')).isNull());
    EXPECT_TRUE(workflow::TeclaNumAdqui(QChar(u'ñ')).isNull());
    // Backspace has to pass the filter, or typed text could not be corrected.
    EXPECT_EQ(workflow::TeclaNumAdqui(QChar('\b')), QChar('\b'));
    EXPECT_EQ(workflow::TeclaNumAdqui(QChar(' ')), QChar(' '));
    // The number at the start of the answer counts: " 7x" gives 7 and 2.6 rounds to 3. Text
    // without a number, negatives and 99999 give 0, which stands for no library; 32767, the top of
    // a signed 16-bit integer, is still accepted.
    const std::pair<const char *, int> bibliotecas[] = {{"5", 5},     {" 7x", 7},    {"x", 0},    {"", 0},
                                                        {"99999", 0}, {"32767", 32767}, {"-3", 0}, {"2.6", 3}};
    for (const auto &[r, b] : bibliotecas)
        EXPECT_EQ(workflow::BibliotecaDeRespuesta(QString::fromLatin1(r)), b) << r;
}

namespace {

/// Scripts the dialog seam: "S"/"N" answer questions, anything else goes to input boxes.
void Guion(const std::vector<const char *> &respuestas)
{
    pruebas::DialogosPrueba &d = pruebas::dialogosPrueba();
    // Each script starts from an empty seam, so boxes and unused answers of the previous case
    // cannot leak into this one.
    d.Limpiar();
    for (const char *r : respuestas) {
        const QString v = QString::fromLatin1(r);
        // These two letters are reserved for questions, so a script cannot type a lone S or N into
        // an input box.
        if (v == "S" || v == "N")
            d.respuestas.enqueue(v == "S" ? core::Respuesta::Si : core::Respuesta::No);
        else
            d.entradas.enqueue(v);
    }
}

/// The boxes shown: their titles, a question's followed by "?", an input box's by "[]".
QStringList Vistos()
{
    QStringList v;
    for (const pruebas::Caja &c : pruebas::dialogosPrueba().cajas)
        v << c.titulo + (c.botones == core::Botones::SiNo ? "?" : c.botones == core::Botones::AceptarCancelar ? "[]" : "");
    return v;
}

class EntradaManualBD : public pruebas::BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] {
            // C1 and R1 are catalogued in library 3 and T1 in library 5. NP1 carries a negative
            // record number, the case refused as "No procesado". The acquisitions rows hold one
            // number per state, named after it.
            Sql("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
                "(1, 100, 12, 'C1', 3), (2, 101, -5, 'NP1', 3), (3, 102, 13, 'T1', 5), (4, 100, 12, 'R1', 3);"
                "INSERT INTO adquis.ejemplaresdetalle (idejemplar, numadqui, estado) VALUES (11, 'RC1', 'RC'), "
                "(12, 'DC1', 'DC'), (13, 'I1', 'I'), (14, 'ERC1', 'ERC'), (15, 'DPI1', 'DPI');"
                // T1: received for ana in library 3, its record holds no such copy; a second
                // row of library 5 is captured. R1: received in library 4, its record holds it.
                "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, "
                "idanalistaasignado, fecharecepciondpi, idanalistaregistroenfichadpi, fecharegistroenfichadpi) VALUES "
                "(900, 'T1', 100, 12, 3, 'ana', '2026-01-01', 'ana', '2026-01-02'), "
                "(901, 'T1', 102, 13, 5, 'beto', '2026-01-01', 'beto', '2026-01-02'), "
                "(902, 'R1', 100, 12, 4, 'ana', '2026-01-01', 'ana', '2026-01-02');");
        });
    }
};

}  // namespace

TEST_F(EntradaManualBD, CadenaDeComprobaciones)
{
    struct Caso {
        const char *texto;
        // One entry for each box that asks, in the order the boxes appear.
        std::vector<const char *> respuestas;
        ResultadoAgregar resultado;
        QStringList vistos;
        // What the library argument holds after the call: 0 when none was asked for or the answer
        // was not valid.
        int biblioteca;
    };
    const QString existente = QStringLiteral("Número existente[]");
    const QString enAdquis = QStringLiteral("NumAdqui en proceso en Adquisiciones?");
    const Caso casos[] = {
        {"N1", {}, ResultadoAgregar::Agregado, {}, 0},
        {"DPI1", {}, ResultadoAgregar::Agregado, {}, 0},
        {"C1", {"0"}, ResultadoAgregar::Rechazado, {existente}, 0},
        {"C1", {"x"}, ResultadoAgregar::Rechazado, {existente}, 0},
        {"C1", {"99999"}, ResultadoAgregar::Rechazado, {existente}, 0},
        {"C1", {"5"}, ResultadoAgregar::Agregado, {existente}, 5},
        {"C1", {"3"}, ResultadoAgregar::Rechazado, {existente, "NumAdqui ya existente"}, 3},
        {"NP1", {}, ResultadoAgregar::Rechazado, {"NumAdqui ya existente"}, 0},
        {"RC1", {"S"}, ResultadoAgregar::Agregado, {enAdquis}, 0},
        {"RC1", {"N"}, ResultadoAgregar::Rechazado, {enAdquis}, 0},
        {"DC1", {"S"}, ResultadoAgregar::Agregado, {enAdquis}, 0},
        {"I1", {"S", "S"}, ResultadoAgregar::Agregado, {enAdquis, "NumAdqui Bloqueado en Adquisiciones?"}, 0},
        {"I1", {"S", "N"}, ResultadoAgregar::Rechazado, {enAdquis, "NumAdqui Bloqueado en Adquisiciones?"}, 0},
        {"ERC1", {"S"}, ResultadoAgregar::Rechazado, {enAdquis, "NumAdqui aún no puede ingresarse en Análisis"}, 0},
        {"R1", {"4"}, ResultadoAgregar::Rechazado, {existente, "Número ya recibido"}, 4},
        {"O'B-1", {}, ResultadoAgregar::Agregado, {}, 0},
    };
    for (const Caso &c : casos) {
        // Several rows share a number, so the position in the table is added to tell them apart in
        // a failure; this needs c to be a reference into the array.
        SCOPED_TRACE(std::string(c.texto) + " " + std::to_string(&c - casos));
        Guion(c.respuestas);
        // The list starts with an unrelated number, so a copy that is added must land at index 1
        // and a refusal must leave one entry.
        QList<workflow::EntradaManual> lista{{"00012", 0}};
        // No row expects 9, so a call that left the library untouched would fail; without a
        // question it has to become 0.
        int biblioteca = 9;
        QString propuesta;
        EXPECT_EQ(workflow::AgregarNumeroManual(QString::fromLatin1(c.texto), lista, biblioteca, propuesta),
                  c.resultado);
        EXPECT_EQ(Vistos(), c.vistos);
        // An answer left over means that an expected question was never asked.
        EXPECT_TRUE(pruebas::dialogosPrueba().respuestas.isEmpty());
        EXPECT_TRUE(pruebas::dialogosPrueba().entradas.isEmpty());
        EXPECT_EQ(biblioteca, c.biblioteca);
        // The proposal advances after a refusal too: C1 refused still proposes C2.
        EXPECT_EQ(propuesta, workflow::SiguienteNumeroAdqui(QString::fromLatin1(c.texto)));
        if (c.resultado == ResultadoAgregar::Agregado) {
            ASSERT_EQ(lista.size(), 2);
            // O'B-1 is stored with its apostrophe: the key rule that drops it belongs to typing
            // and is not applied by this call.
            EXPECT_EQ(lista[1].numero, QString::fromLatin1(c.texto));
            EXPECT_EQ(lista[1].idBiblioteca, c.biblioteca);
        } else {
            EXPECT_EQ(lista.size(), 1);
        }
    }
}

TEST_F(EntradaManualBD, MensajesYListaRepetida)
{
    pruebas::DialogosPrueba &d = pruebas::dialogosPrueba();
    QList<workflow::EntradaManual> lista{{"00012", 0}};
    int biblioteca = 0;
    QString propuesta = "sin cambio";
    // The blanks around the number are ignored when comparing with the list, and the message shows
    // it without them. A repeated number leaves the proposal as it was.
    EXPECT_EQ(workflow::AgregarNumeroManual(" 00012 ", lista, biblioteca, propuesta), ResultadoAgregar::Repetido);
    EXPECT_EQ(Vistos(), QStringList{"Número repetido"});
    EXPECT_EQ(d.Textos(), QStringList{"el número de adquisición '00012' ya está agregado en la lista"});
    EXPECT_EQ(propuesta, "sin cambio");
    EXPECT_EQ(workflow::AgregarNumeroManual("   ", lista, biblioteca, propuesta), ResultadoAgregar::Vacio);
    // The count covers both calls, so only the empty entry beeps and the repeated number does not.
    EXPECT_EQ(d.beeps, 1);

    d.Limpiar();
    EXPECT_EQ(workflow::AgregarNumeroManual("NP1", lista, biblioteca, propuesta), ResultadoAgregar::Rechazado);
    EXPECT_EQ(d.cajas.first().icono, core::Icono::Exclamacion);
    EXPECT_EQ(d.Textos(), QStringList{
                            "No se puede hacer la recepción del número de adquisición 'NP1' \r\n"
                            "porque este ejemplar se encuentra capturado como \"No procesado\" en el catálogo de "
                            "\"Material en condiciones especiales\" del módulo de préstamo. Elimine el ejemplar de "
                            "dicho catalogo y posteriormente reintente capturarlo en el módulo de Análisis.\r\n"
                            "El ejemplar se se encuentra en la ficha '-5/Bib. 3'"});
    // Unlike a repeated number, one refused by the checks does move the proposal on.
    EXPECT_EQ(propuesta, "NP2");
}

// A copy received for ana whose record no longer holds it: only that row goes back to
// pending, the same number's row in another library stays captured.
TEST_F(EntradaManualBD, AsignadoSinEjemplarReiniciaSoloSuFila)
{
    // T1 is catalogued in library 5, so answering 3 gets past the existing-copy check and reaches
    // the assignment of row 900.
    Guion({"3"});
    QList<workflow::EntradaManual> lista;
    int biblioteca = 0;
    QString propuesta;
    EXPECT_EQ(workflow::AgregarNumeroManual("T1", lista, biblioteca, propuesta), ResultadoAgregar::Rechazado);
    EXPECT_EQ(Vistos(), (QStringList{"Número existente[]", "Asignación de ejemplares"}));
    EXPECT_EQ(pruebas::dialogosPrueba().Textos().last(), "El ejemplar ya está asignado a la cuenta ana");
    // concat_ws skips NULLs, so a bare "ana" proves that the five columns listed before the
    // assigned analyst are all NULL and that the assignment itself remains.
    EXPECT_EQ(Valor("SELECT concat_ws(',', idficha, ficha_no, idbiblioteca, idanalistaregistroenfichadpi, "
                    "fecharegistroenfichadpi, idanalistaasignado) FROM analisis.ejemplaresdetallesdpi WHERE idejemplar=900")
                  .toString(),
              "ana");
    EXPECT_EQ(Valor("SELECT concat_ws(',', idficha, ficha_no, idbiblioteca, idanalistaregistroenfichadpi) FROM "
                    "analisis.ejemplaresdetallesdpi WHERE idejemplar=901")
                  .toString(),
              "102,13,5,beto");
    EXPECT_TRUE(lista.isEmpty());
}
