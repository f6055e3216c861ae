// The copies that arrive with an imported QRV record, stored on the server: what each
// stored copy writes, which copies are refused, and that a copy stands or falls whole.
#include "fixture_copias.h"

#include "copies/ejemplares_qrv.h"
#include "copies/sesion_copias.h"

#include <gtest/gtest.h>

using namespace q9::copies;
using namespace q9::pruebas;

namespace {

const QDateTime Reloj(QDate(2026, 3, 4), QTime(5, 6, 7));
const QString TextoReloj = QStringLiteral("2026-03-04 05:06:07");

}  // namespace

class EjemplaresQRV : public CopiasBD {
protected:
    void SetUp() override
    {
        CopiasBD::SetUp();
        ReiniciarSesionCopias();
        dialogosPrueba().ahoraFijo = Reloj;
        ColeccionImportacion() = 7;
        EscuelaImportacion() = 31;
        Sql("INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (32, 'Artes', 3)");
    }

    /// The stored record as the importer hands it over.
    static q9::records::DatosFicha Registro(qint32 idficha)
    {
        q9::records::DatosFicha f;
        f.idficha = idficha;
        f.idbiblioteca = 3;
        f.ficha_no = idficha == 200 ? 13 : 12;
        f.idtipomaterial = idficha == 200 ? 15 : 1;
        f.titulo = QStringLiteral("Libro");
        return f;
    }

    qint32 Importar(qint32 idficha, const QString &lista, bool conservar, QString &texto, qint32 &total)
    {
        return DecodificayGrabaEjempQRV(Registro(idficha), lista, conservar, texto, total);
    }

    QString Fila(const QString &sql) { return Valor(sql).toString(); }

    /// A copy's row: the values the import decides.
    QString Copia(const QString &num)
    {
        return Fila("SELECT concat_ws(',', idficha, ficha_no, idbiblioteca, idescuela, idcoleccion, accesible, "
                    "ejemplar, volumen, tomo, fechaingreso, analista, idtipomaterial) FROM analisis.ejemplares WHERE "
                    "no_adqui = '"
                    + QString(num).replace("'", "''") + "'");
    }

    /// Everything an import can write, to see that a failed copy left nothing.
    QString Estado()
    {
        QString s;
        for (const char *t : {"analisis.ejemplares", "analisis.ejemplaresdetallesdpi", "analisis.recepcionesdpi",
                              "analisis.holdings", "analisis.productividad"})
            s += Fila(QStringLiteral("SELECT count(*)::text FROM %1").arg(QLatin1String(t))) + "|";
        return s;
    }
};

TEST_F(EjemplaresQRV, UnaCopiaGrabadaQuedaRecibidaAsignadaYRegistrada)
{
    QString texto;
    qint32 total = 0;
    // Nine fields as our export writes them; a kept date and school.
    ASSERT_EQ(Importar(100, "A'1;--|9|2|0005|3|32|3|2025-11-30 08:09:10|0", true, texto, total), 1)
        << qPrintable(texto);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(texto, "");
    EXPECT_EQ(Copia("A'1;--"), "100,12,3,32,7,3,3,5,2,2025-11-30 08:09:10," + Login() + ",1");
    const QString id = Fila("SELECT idejemplar::text FROM analisis.ejemplares WHERE no_adqui = 'A''1;--'");
    const QString lote = Fila("SELECT idrecepciondpi::text FROM analisis.recepcionesdpi");
    EXPECT_EQ(Fila("SELECT concat_ws(',', fecharecepciondpi, numtitulos, numejemplares, notas, idrecibidor) FROM "
                   "analisis.recepcionesdpi"),
              TextoReloj + ",1,1,**reasig.automat.import.ejemp.QRV(12)," + Login());
    EXPECT_EQ(Fila("SELECT concat_ws(',', numadqui, idficha, ficha_no, idbiblioteca, idrecepciondpi, "
                   "fecharecepciondpi, fecharegistroenfichadpi, idanalistarecepciondpi, idanalistaasignado, "
                   "idanalistaregistroenfichadpi, origen, tiposoldon, idescuela) FROM "
                   "analisis.ejemplaresdetallesdpi WHERE idejemplar = "
                   + id),
              "A'1;--,100,12,3," + lote + "," + TextoReloj + ",2025-11-30 08:09:10," + Login() + "," + Login() + ","
                  + Login() + ",Q9ImpQRV,X,32");
    EXPECT_EQ(Fila("SELECT concat_ws(',', operacion, tipomov, modulo, tabla, idinterno, numadqui, ficha_no, "
                   "idbiblioteca, left(descripcion, 36)) FROM analisis.productividad"),
              "IEQRV,B,5,analisis.ejemplares," + id + ",A'1;--,12,3,[12/3,(A'1;--)] ***.import.ejemp.QRV");
    EXPECT_TRUE(dialogosPrueba().cajas.isEmpty());
}

TEST_F(EjemplaresQRV, FechasEscuelasYAnalistaSegunLosCampos)
{
    struct Caso {
        QString copia;
        bool conservar;
        QString fila;
    };
    const QString yo = Login();
    const QList<Caso> casos{
        // Seven fields: the date from field 5, accessibility 0, the default school.
        {"S7|1|1|2|3|2024-02-03 04:05:06|x", true, "31,7,0,3,2,1,2024-02-03 04:05:06," + yo},
        {"S6|1|1|2|3|03/02/2024", true, "31,7,0,3,2,1,2024-02-03 00:00:00," + yo},
        // The date as our export writes it: day first, the time unless midnight.
        {"S9|1|1|2|3|32|1|31/01/2024 14:05:09|No", true, "32,7,1,3,2,1,2024-01-31 14:05:09," + yo},
        // Dates and school not kept: the clock and the default school.
        {"N9|1|1|2|3|32|2|2024-02-03 04:05:06|0", false, "31,7,2,3,2,1," + TextoReloj + "," + yo},
        // Kept, but a school that does not exist and a date that is none.
        {"K9|1|1|2|3|99|1|ayer|0", true, "31,7,1,3,2,1," + TextoReloj + "," + yo},
        {"K0|1|1|2|3|0|1|2024-02-03|0", true, "31,7,1,3,2,1,2024-02-03 00:00:00," + yo},
        // Ten fields: the analyst after "{" in field 7 (first 10 characters, trimmed).
        {"K10|1|x|v|y|32|1|2024-02-03 04:05:06{ maria  |a|b}", true, "32,7,1,0,0,0,2024-02-03 04:05:06,maria"},
        {"K11|1|1|2|3|32|1|2024-02-03 04:05:06{abcdefghijkl|a|b}", true, "32,7,1,3,2,1,2024-02-03 04:05:06,abcdefghij"},
    };
    for (const Caso &c : casos) {
        QString texto;
        qint32 total = 0;
        ASSERT_EQ(Importar(100, c.copia, c.conservar, texto, total), 1) << qPrintable(c.copia) << qPrintable(texto);
        const QString num = c.copia.section('|', 0, 0);
        EXPECT_EQ(Fila("SELECT concat_ws(',', idescuela, idcoleccion, accesible, ejemplar, volumen, tomo, "
                       "fechaingreso, analista) FROM analisis.ejemplares WHERE no_adqui = '"
                       + num + "'"),
                  c.fila)
            << qPrintable(c.copia);
    }
}

TEST_F(EjemplaresQRV, CopiasRechazadasYDiferencia)
{
    // B2 is in acquisitions for library 3; B3 has a task row in library 3; B4 a copy row
    // the loans module knows; B5 a placeholder the loans module gives no status for.
    Sql("INSERT INTO adquis.solicitudes (idsolicitud, idbiblioteca) VALUES (1, 3), (2, 5);"
        "INSERT INTO adquis.ejemplaresdetalle (idejemplar, numadqui, idsolicitud) VALUES (1, 'B2', 1), (2, 'B1', 2);"
        "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca) VALUES (40, 'B3', 3);"
        "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca) VALUES "
        "(41, 100, 12, 'B4', 3), (42, NULL, -1234, 'B5', 3)");
    QString texto;
    qint32 total = 0;
    const QString lista = "B1|3|1|1|1|2020-01-01,B2|3|1|1|1|2020-01-01,B3|3|1|1|1|2020-01-01,"
                          "B4|3|1|1|1|2020-01-01,B5|3|1|1|1|2020-01-01,|3|1|1|1|2020-01-01,"
                          + QString(21, 'C') + "|3|1|1|1|2020-01-01,B6|3|99999|1|1|2020-01-01";
    QList<EjemplarNoGrabado> omitidos;
    EXPECT_EQ(DecodificayGrabaEjempQRV(Registro(100), lista, true, texto, total, &omitidos), 1);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(texto, "[Diferencia Insertar Ejemp QRV]\r\n"
                     "error: El NumAdqui 'B2' ya está en proceso de ADQUIS, no será importado\r\n"
                     "error: El NumAdqui 'B3' ya existe en la base de datos, no será importado\r\n"
                     "error: Ejemplar repetido - El NumAdqui 'B4' ya se encuentra registrado en la base de datos\r\n"
                     "error: El NumAdqui '' está vacío o tiene más de 20 caracteres, no será importado\r\n"
                     "error: El NumAdqui '"
                         + QString(21, 'C')
                         + "' está vacío o tiene más de 20 caracteres, no será importado\r\n"
                           "error: El NumAdqui 'B6' trae un valor numérico fuera de intervalo, no será importado\r\n");
    // Each copy left out is named with its line; B5, which has none, with a reason of its own.
    QStringList nombrados;
    for (const EjemplarNoGrabado &e : omitidos)
        nombrados << e.numadqui + " = " + e.motivo;
    EXPECT_EQ(
        nombrados,
        (QStringList{"B2 = error: El NumAdqui 'B2' ya está en proceso de ADQUIS, no será importado",
                     "B3 = error: El NumAdqui 'B3' ya existe en la base de datos, no será importado",
                     "B4 = error: Ejemplar repetido - El NumAdqui 'B4' ya se encuentra registrado en la base de "
                     "datos",
                     "B5 = error: El NumAdqui 'B5' no tiene estado en el módulo de préstamos, no será importado",
                     " = error: El NumAdqui '' está vacío o tiene más de 20 caracteres, no será importado",
                     QString(21, 'C') + " = error: El NumAdqui '" + QString(21, 'C')
                         + "' está vacío o tiene más de 20 caracteres, no será importado",
                     "B6 = error: El NumAdqui 'B6' trae un valor numérico fuera de intervalo, no será importado"}));
    // Only B1 (in acquisitions for another library) is stored.
    EXPECT_EQ(Fila("SELECT string_agg(no_adqui, ',' ORDER BY no_adqui) FROM analisis.ejemplares WHERE analista IS "
                   "NOT NULL"),
              "B1");
}

TEST_F(EjemplaresQRV, TareaSinFichaDeOtraBibliotecaSeReutiliza)
{
    Sql("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca, idescuela) VALUES "
        "(70, 'T1', 5, 51)");
    QString texto;
    qint32 total = 0;
    ASSERT_EQ(Importar(100, "T1|5|1|1|1|2020-01-01", true, texto, total), 1) << qPrintable(texto);
    EXPECT_EQ(Fila("SELECT idejemplar::text FROM analisis.ejemplares WHERE no_adqui = 'T1'"), "70");
    EXPECT_EQ(Fila("SELECT concat_ws(',', idficha, ficha_no, idbiblioteca, idescuela, origen, tiposoldon, "
                   "idrecepciondpi IS NOT NULL) FROM analisis.ejemplaresdetallesdpi WHERE idejemplar = 70"),
              "100,12,3,31,Q9ImpQRV,X,t");
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplaresdetallesdpi"), 1);
}

TEST_F(EjemplaresQRV, SerieFasciculoPorCopiaYUnLotePorCopia)
{
    QString texto;
    qint32 total = 0;
    // A serial's fields 2, 3 and 4 are its number, volume and year.
    ASSERT_EQ(Importar(200,
                       "R1|3|4|12|2019|31|3|2020-01-01|0,R2|3|4|12|2019|31|3|2020-01-01|0,"
                       "R3|3|5|12|2019|31|3|2020-01-01|0",
                       true, texto, total),
              3)
        << qPrintable(texto);
    EXPECT_EQ(Fila("SELECT string_agg(concat_ws('/', e.no_adqui, e.revanio, e.revvol, e.revnum, h.anio, h.vol, "
                   "h.num, e.tomo, e.ejemplar, e.revejemplar), ' ' ORDER BY e.no_adqui) FROM analisis.ejemplares e "
                   "JOIN analisis.holdings h ON h.idholding = e.idholding AND h.idficha = 200 AND h.idbiblioteca = 3"),
              "R1/2019/12/4/2019/12/4/0 R2/2019/12/4/2019/12/4/0 R3/2019/12/5/2019/12/5/0");
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.holdings"), 2);
    // Copies imported the same day each get a batch of their own.
    EXPECT_EQ(Cuenta("SELECT count(DISTINCT d.idrecepciondpi) FROM analisis.ejemplaresdetallesdpi d JOIN "
                     "analisis.recepcionesdpi r USING (idrecepciondpi)"),
              3);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.productividad WHERE operacion = 'IEQRV'"), 3);
}

TEST_F(EjemplaresQRV, UnaCopiaQueFallaNoDejaNada)
{
    Sql("CREATE FUNCTION analisis.falla_tarea() RETURNS trigger AS $$ BEGIN IF NEW.numadqui = 'F2' THEN "
        "RAISE EXCEPTION 'tarea rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER falla_tarea BEFORE INSERT ON analisis.ejemplaresdetallesdpi FOR EACH ROW EXECUTE FUNCTION "
        "analisis.falla_tarea()");
    QString texto;
    qint32 total = 0;
    // F2 is a new issue: its holding goes with it.
    ASSERT_EQ(Importar(200, "F1|3|1|1|2020|31|3|2020-01-01|0", true, texto, total), 1) << qPrintable(texto);
    const QString antes = Estado();
    ASSERT_EQ(Importar(200, "F2|3|2|1|2020|31|3|2020-01-01|0,F3|3|1|1|2020|31|3|2020-01-01|0", true, texto, total), 1);
    // The failure line names its copy.
    EXPECT_TRUE(texto.startsWith("[Diferencia Insertar Ejemp QRV]\r\nerror: No se pudo agregar el ejemplar 'F2', "
                                 "error inesperado: \r\nNo se pudo actualizar el ejemplar, porque ocurrió un error: "
                                 "\r\n"))
        << qPrintable(texto);
    EXPECT_TRUE(texto.contains("tarea rechazada")) << qPrintable(texto);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = 'F2'"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.holdings WHERE num = 2"), 0);
    // F3 alone was added: one copy, its task row, its batch and its log row.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = 'F3'"), 1);
    EXPECT_EQ(Estado(), "2|2|2|1|2|");
    EXPECT_EQ(antes, "1|1|1|1|1|");
}

// Ids are read and drawn whole: one past the copies' column is refused by the server and
// writes nothing, never wrapped onto another copy's id; the column's last id is stored.
TEST_F(EjemplaresQRV, IdMasAllaDeLaColumnaSeRechazaEntero)
{
    Sql("INSERT INTO analisis.ejemplares (idejemplar, no_adqui, idficha, ficha_no, idbiblioteca) VALUES "
        "(1, 'OTRA-1', 300, 30, 3)");
    struct Caso {
        const char *nombre, *preparar, *num;
        qint64 id;  // 0: refused
    };
    // In this order: a draw goes past every task row's id.
    const Caso casos[] = {
        {"la ultima que cabe", "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 2147483646)", "Q19",
         2147483647},
        {"secuencia pasada", "SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 4294967296)", "Q17", 0},
        {"tarea libre pasada",
         "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idbiblioteca) VALUES "
         "(4294967297, 'Q18', 5)",
         "Q18", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(c.preparar);
        const QString antes = Estado();
        QString texto;
        qint32 total = 0;
        const qint32 grabados = Importar(100, QString(c.num) + "|3|1|1|1|2020-01-01", true, texto, total);
        if (c.id == 0) {
            EXPECT_EQ(grabados, 0);
            EXPECT_TRUE(texto.contains("out of range")) << qPrintable(texto);
            EXPECT_EQ(Estado(), antes);
        } else {
            ASSERT_EQ(grabados, 1) << qPrintable(texto);
            EXPECT_EQ(Fila("SELECT idejemplar::text FROM analisis.ejemplares WHERE no_adqui = '" + QString(c.num)
                           + "'"),
                      QString::number(c.id));
        }
    }
    // The copy that had id 1 keeps it alone.
    EXPECT_EQ(Fila("SELECT string_agg(idejemplar || ':' || no_adqui, ',') FROM analisis.ejemplares WHERE "
                   "idejemplar = 1"),
              "1:OTRA-1");
}

TEST_F(EjemplaresQRV, CopiaMalFormadaTerminaLaLista)
{
    QString texto = "previo\r\n";
    qint32 total = 0;
    QList<EjemplarNoGrabado> omitidos;
    EXPECT_EQ(DecodificayGrabaEjempQRV(Registro(100), "M1|3|1|1|1|2020-01-01,M2|3|1|1,M3|3|1|1|1|2020-01-01", true,
                                       texto, total, &omitidos),
              0);
    // The malformed copy and the one after it, unread, are named.
    ASSERT_EQ(omitidos.size(), 2);
    EXPECT_EQ(omitidos[0].numadqui, "M2");
    EXPECT_TRUE(omitidos[0].motivo.endsWith("(el ejemplar 'M2|3|1|1' tiene menos de 6 campos)"))
        << qPrintable(omitidos[0].motivo);
    EXPECT_EQ(omitidos[1].numadqui, "M3");
    EXPECT_EQ(omitidos[1].motivo,
              "error: El NumAdqui 'M3' no se leyó, la lista de ejemplares terminó en el ejemplar 'M2|3|1|1'");
    EXPECT_TRUE(texto.startsWith("Error: [DecodificayGrabaEjempQRV] Ocurrió un error no previsto: 9, "))
        << qPrintable(texto);
    EXPECT_TRUE(texto.endsWith("\r\n[DecodificayGrabaEjempQRV]\r\nprevio\r\n")) << qPrintable(texto);
    // What was stored before stays stored; the rest is not read.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui IN ('M1', 'M3')"), 1);
}

TEST_F(EjemplaresQRV, ExisteEnCatalogo)
{
    EXPECT_TRUE(ExisteEnCatalogo(32, "E"));
    EXPECT_FALSE(ExisteEnCatalogo(3, "E"));
    EXPECT_TRUE(ExisteEnCatalogo(3, "B"));
    EXPECT_FALSE(ExisteEnCatalogo(4, "B"));
    EXPECT_FALSE(ExisteEnCatalogo(3, "X"));
    EXPECT_FALSE(ExisteEnCatalogo(-3, "B"));
}
