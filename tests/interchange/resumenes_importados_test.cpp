// A record's summaries (title, author, ISBN, publisher: what lists and reports show) hold the
// words of its fields, not their linkage and control subfields ($0 $1 $4 $5 $6 $8), nor the
// line breaks between subfields; the ISBN is the number of 020 $a, not the price of $c or a
// cancelled $z; by every road a record takes into the catalogue: ISO 2709, QRV and Z39.50
// imports, and the worksheet's save.
#include "campos_hoja.h"
#include "importacion_qrv_prueba.h"

#include "interchange/fichas_z3950.h"
#include "records/grabar_ficha.h"
#include "records/resumen.h"
#include "records/sesion_records.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <map>

using namespace q9;
using namespace q9::interchange;
using q9::pruebas::CampoHoja;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const struct Caso {
    const char *nombre;
    QList<CampoHoja> campos;
    const char *titulo, *autor, *isbn, *editorial;  // the summaries stored
} kCasos[] = {
    {"enlace 880",
     {{20, "##", "^a4473012345"},
      {100, "1#", "^6880-02^aSen, Soshitsu,^d1923-"},
      {245, "10", "^6880-01^aNihon no chasho :^bzusetsu."},
      {260, "##", "^aMadrid :^bEditorial,^c2020."}},
     "Nihon no chasho : zusetsu.",
     "Sen, Soshitsu, 1923-",
     "4473012345",
     "Editorial"},
    {"relator e identificadores",
     {{20, "##", "^a0525230106^c$10."},
      {100, "1#", "^aGarlini, Alberto,^d1969-^eauteur^4aut^0(FrPBN)15600778^0(isni)0000000039415773"},
      {245, "10", "^aIl fratello"}},
     "Il fratello",
     "Garlini, Alberto, 1969- auteur",
     "0525230106",
     ""},
    {"uri, institución y vínculo",
     {{20, "##", "^a9681603641 :^c120 pesos^5MX-QUIRVA"},
      {100, "1#", "^aPaz, Octavio,^d1914-1998.^1http://www.wikidata.org/entity/Q25369"},
      {245, "10", "^8 1.1^aEl laberinto de la soledad"},
      {260, "##", "^aMéxico :^bFondo de Cultura Económica"}},
     "El laberinto de la soledad",
     "Paz, Octavio, 1914-1998.",
     "9681603641",
     "Fondo de Cultura Económica"},
    // A cancelled number is no ISBN of the record; the number of its $a stays as typed.
    {"isbn cancelado",
     {{20, "##", "^a968-36-0 (rústica)^c$5.00"},
      {20, "##", "^z9683601110"},
      {100, "1#", "^aRulfo, Juan.^4aut"},
      {245, "10", "^aPedro Páramo"}},
     "Pedro Páramo",
     "Rulfo, Juan.",
     "968-36-0 (rústica)",
     ""},
};

// The records of the cases, in the table's order.
QList<QList<CampoHoja>> Registros()
{
    QList<QList<CampoHoja>> r;
    for (const Caso &c : kCasos)
        r << c.campos;
    return r;
}

// The cases as one ISO 2709 file, UTF-8.
QByteArray ISOCasos()
{
    QByteArray datos;
    for (const QList<CampoHoja> &campos : Registros())
        datos += pruebas::RegistroUTF8(campos);
    return datos;
}

class ResumenesImportados : public pruebas::ImportacionQRVBD {};

// Each road stores the cases' records in library 5, in the table's order; the summaries of
// analisis.fichas are the table's.
TEST_F(ResumenesImportados, SinSubcamposDeControlPorCadaCamino)
{
    const std::map<std::string, std::function<void()>> caminos{
        {"ISO 2709",
         [&] {
             const ResultadoImportacionISO r = ImportarISO(ISOCasos());
             EXPECT_EQ(r.almacenadas, int(std::size(kCasos))) << qPrintable(r.errores);
         }},
        {"QRV",
         [&] {
             EXPECT_EQ(ImportaArchivoQRV(Opciones(pruebas::ArchivoQRVDeCampos(Registros()), int(std::size(kCasos))))
                           .almacenadas,
                       int(std::size(kCasos)));
         }},
        {"Z39.50",
         [&] {
             QByteArray recibido = ISOCasos();
             qint32 biblioteca = 5;
             EXPECT_TRUE(procesaISOcomoCadena(recibido, biblioteca));
         }},
        {"hoja",
         [&] {
             for (const Caso &c : kCasos) {
                 // The worksheet holds a line break before each mark but the first.
                 QVector<pruebas::HojaCapturaPrueba::Dato> datos;
                 for (const CampoHoja &f : c.campos)
                     datos.append({qint16(f.tag), u(f.ind),
                                   u(f.texto).replace(QRegularExpression(u("(?!^)\\^(?!a)")), u("\r\n^"))});
                 pruebas::HojaCapturaPrueba hoja;
                 hoja.Llenar(datos);
                 records::DatosFicha f;
                 f.idtipomaterial = 1;
                 records::LimpiaDatosRevista();
                 ASSERT_TRUE(records::GrabaDatosFijosyResumen(hoja, f, QString(), QString(58, u' '), 5));
                 records::IDBibliotecaNueva() = 5;
                 QString mensaje;
                 EXPECT_TRUE(records::GrabarFichaenBD(f, u("NUEVA"), mensaje, 0, QString(), hoja))
                     << qPrintable(mensaje);
             }
         }},
    };
    for (const auto &[camino, guardar] : caminos) {
        SCOPED_TRACE(camino);
        Sql(u("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        guardar();
        // Without a 260 the imports keep the placeholder, and the worksheet's save none.
        QStringList esperados;
        for (const Caso &c : kCasos)
            esperados << u(c.titulo) + u(" | ") + u(c.autor) + u(" | ") + u(c.isbn) + u(" | ") + u(c.editorial);
        EXPECT_EQ(Valor(u("SELECT string_agg(coalesce(titulo, '') || ' | ' || coalesce(autor, '') || ' | ' || "
                          "coalesce(isbn, '') || ' | ' || replace(coalesce(editorial, ''), '[sin editorial]', ''), "
                          "E'\\n' ORDER BY ficha_no) FROM "
                          "analisis.fichas WHERE idbiblioteca = 5"))
                      .toString()
                      .split(u'\n'),
                  esperados);
    }
}

}  // namespace
