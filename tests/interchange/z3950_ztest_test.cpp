// The client against the protocol's test server: the Init, the queries as the server
// reads them, hit counts, every record of a result set and a diagnostic.
#include "interchange/z3950.h"

#include "herramientas_marc.h"
#include "support/qt_gtest.h"
#include "z3950_servidor_prueba.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace q9::interchange;
using q9::pruebas::ServidorZtest;

// Gives each test its own server and a client whose status messages collect in estados. The client
// is declared after the server, so it is destroyed first.
class Z3950Ztest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here, like a failed assertion in SetUp, keeps the test body from running, so
        // the tests may use servidor without checking it.
        if (!ServidorZtest::Hay())
            GTEST_SKIP() << "yaz-ztest no está instalado";
        servidor = std::make_unique<ServidorZtest>();
        ASSERT_TRUE(servidor->Listo());
        cliente.EsperaConexion = 2000;
        cliente.EsperaRespuesta = 5000;
        cliente.Estado = [this](const QString &t) { estados << t; };
    }

    // Takes the port from the running server, so it works only after SetUp has created one.
    bool Conecta() { return cliente.InicializaZ3950(QStringLiteral("127.0.0.1"), servidor->Puerto()); }

    std::unique_ptr<ServidorZtest> servidor;
    ClienteZ3950 cliente;
    QStringList estados;
};

TEST_F(Z3950Ztest, InicioYConsultasComoLasLeeElServidor)
{
    ASSERT_TRUE(Conecta());
    EXPECT_TRUE(servidor->EsperaLog(
        QStringLiteral("Init OK - ID:QUIRVA9 (IP=127.0.0.1) Name:IndexData/TRVA Version:1.0l")));
    EXPECT_EQ(estados, QStringList({"Conectando con 127.0.0.1 ...", "Conectado con 127.0.0.1 ...",
                                    "Enviando solicitud a 127.0.0.1 ...", "Solicitud enviada a 127.0.0.1 ...",
                                    "Recibiendo informacion de 127.0.0.1 ..."}));
    // Emptied so that the next comparison sees the messages of the search alone, without those of
    // the connection.
    estados.clear();
    // The test server takes a numeric term as the number of hits to report: "7" finds 7 records,
    // "24" finds 24.
    EXPECT_EQ(cliente.BuscaZ3950(QStringLiteral("7"), QStringLiteral("Default")), 7);
    EXPECT_EQ(estados, QStringList({"Solicitando información ...", "Recibidiendo información ..."}));
    EXPECT_TRUE(cliente.Diagnostico().isEmpty());
    // The newline is part of the awaited text, so the query must end at the term; a single term
    // carries no 4=2 attribute.
    EXPECT_TRUE(servidor->EsperaLog(QStringLiteral("RPN @attrset Bib-1 7\n")));

    const struct {
        const char *expresion, *consulta;
    } casos[] = {
        {"CIEN*ANOS", "RPN @attrset Bib-1 @and @attr 4=2 CIEN @attr 4=2 ANOS"},
        {"A+B-C", "RPN @attrset Bib-1 @not @or @attr 4=2 A @attr 4=2 B @attr 4=2 C"},
        {"A1*B2*C3*D4*E5", "RPN @attrset Bib-1 @and @and @and @and @attr 4=2 A1 @attr 4=2 B2 @attr 4=2 C3 "
                           "@attr 4=2 D4 @attr 4=2 E5"},
        {"ABCDEFGHIJ*KLMNOPQRST*UVWXYZABCD*EFGHIJKLMN*OPQRSTUVWX",
         "@and @and @and @and @attr 4=2 ABCDEFGHIJ @attr 4=2 KLMNOPQRST @attr 4=2 UVWXYZABCD "
         "@attr 4=2 EFGHIJKLMN @attr 4=2 OPQRSTUVWX"},
    };
    // Operators group from the left and are logged in prefix form: A+B-C is (A or B) not C, hence
    // "@not @or A B C". Five terms therefore start with four "@and".
    for (const auto &c : casos) {
        // The hit count is ignored because these cases are judged by the query in the server's
        // log.
        cliente.BuscaZ3950(QString::fromLatin1(c.expresion), QStringLiteral("Default"));
        EXPECT_TRUE(servidor->EsperaLog(QString::fromLatin1(c.consulta))) << c.expresion << "\n"
                                                                         << servidor->Log().toStdString();
    }
    cliente.Cierra();
}

TEST_F(Z3950Ztest, CadaFichaDelConjunto)
{
    ASSERT_TRUE(Conecta());
    ASSERT_EQ(cliente.BuscaZ3950(QStringLiteral("24"), QStringLiteral("Default")), 24);
    QTemporaryDir carpeta;
    // Positions in a result set start at 1, so 24 is the last valid one.
    for (qint32 p = 1; p <= 24; ++p) {
        QString error;
        QByteArray crudo;
        const QString vista = cliente.PresentaFichaZ3950(p, error, crudo);
        EXPECT_TRUE(vista.startsWith(QStringLiteral("¦001"))) << p << " " << vista.toStdString();
        EXPECT_TRUE(vista.endsWith(QStringLiteral("Ì"))) << p;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QString archivo = carpeta.filePath(QStringLiteral("%1.mrc").arg(p));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crudo);
        // Closing flushes the buffered bytes to disk before the external tool opens the file by
        // name.
        f.close();
        // Read strictly, the tool has nothing to say of a whole record.
        if (q9::pruebas::marc::HayYazMarcdump()) {
            EXPECT_EQ(q9::pruebas::marc::Advertencias(archivo), QByteArray()) << p;
        }
        if (p == 24) {
            // Leader position 9 is "a" for UTF-8, so the two bytes of "Ø" must come out as one
            // character in the line below.
            EXPECT_EQ(crudo.at(9), 'a');
            EXPECT_EQ(PrimerContenidoTags(QStringLiteral("050"), vista), QStringLiteral("123-Øx"));
            EXPECT_EQ(estados.last(), QStringLiteral("Procesando ficha número 24 procesada ..."));
        }
    }
    // Past the set the server answers with a diagnostic in place of the record.
    QString error;
    QByteArray crudo;
    // A refused position gives an empty display string and no raw bytes; the reason arrives
    // through error, with the requested position after the colon.
    EXPECT_EQ(cliente.PresentaFichaZ3950(25, error, crudo), QString());
    EXPECT_EQ(error, QStringLiteral("Diagnóstico 13: 25"));
    EXPECT_TRUE(crudo.isEmpty());
    cliente.Cierra();
}

TEST_F(Z3950Ztest, BaseInexistente)
{
    ASSERT_TRUE(Conecta());
    // A failed search returns 0, just like one without hits, so a caller has to look at
    // Diagnostico() to tell them apart.
    EXPECT_EQ(cliente.BuscaZ3950(QStringLiteral("7"), QStringLiteral("nonexistent")), 0);
    EXPECT_EQ(cliente.Diagnostico(), QStringLiteral("diagnóstico 109: nonexistent"));
    // The next search forgets it.
    EXPECT_EQ(cliente.BuscaZ3950(QStringLiteral("3"), QStringLiteral("Default")), 3);
    EXPECT_TRUE(cliente.Diagnostico().isEmpty());
    cliente.Cierra();
}

}  // namespace
