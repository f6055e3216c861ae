// Damaged and doubtful records imported: each one keeps its letters as yaz-marcdump decodes
// them (MARC-8) or as the source holds them (UTF-8), a damaged record never costs the
// record after it, and every record read in spite of a fault or a doubt is named in the
// import's list with its number.
#include "fixture_importacion.h"

#include "herramientas_marc.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "registros_prueba.h"

#include <gtest/gtest.h>

using namespace q9;
using namespace q9::interchange;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QByteArray conTitulo(const QByteArray &lider0509, const QByteArray &titulo, const QList<marc::Campo> &mas = {})
{
    return marc::RegistroISO(lider0509, QList<marc::Campo>{{"245", "10\x1F"
                                                                   "a" + titulo}}
                                            + mas);
}

class LectorFiel : public pruebas::ImportacionBD {
protected:
    // The 245 $a of each record stored, in file order.
    QStringList Titulos(const ResultadoImportacionISO &r)
    {
        QStringList t;
        for (const qint32 id : r.idfichas)
            // A heading's row keeps its link in place of the text.
            t << Valor(QStringLiteral("SELECT CASE WHEN position('@@' in contenido) > 0 THEN "
                                      "analisis.referenciacatalogos2(contenido, idlink, tabla) ELSE contenido END FROM "
                                      "analisis.etiquetasmarc WHERE idficha = %1 AND numetiqueta = 245 AND subcampo = "
                                      "'a'")
                           .arg(id))
                     .toString();
        return t;
    }
};

// The 245 $a of each record of `ruta` as yaz-marcdump decodes it from MARC-8, composed.
QStringList TitulosYaz(const QString &ruta)
{
    QStringList t;
    for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, {u("-f"), u("marc8"), u("-t"), u("utf8")}))
        for (const QByteArray &linea : reg.campos)
            if (linea.startsWith("245 "))
                t << QString::fromUtf8(linea.mid(linea.indexOf("$a ") + 3)).normalized(QString::NormalizationForm_C);
    return t;
}

}  // namespace

// One file per fault. `titulos` are the records stored, in order; `notas` the import's
// list (each "Registro n del archivo (byte o): …"); MARC-8 titles are also checked against
// yaz-marcdump's decoding of the file.
TEST_F(LectorFiel, CadaFallaConSuResultado)
{
    const QByteArray a = conTitulo("nam  ", "Uno"), c = conTitulo("nam  ", "Tres");

    // A record cut short in the middle of a file, and one that only lost its terminator.
    const QByteArray b = conTitulo("nam  ", "Dos",
                                   {{"500", "  \x1F"
                                            "aUna nota larga"}});
    const QByteArray bCortado = b.left(b.size() - 10), bSinFin = b.chopped(1);

    // A base address two bytes past the directory's end (the fields read from that end),
    // and one whose directory is damaged too (the record refused).
    QByteArray base = conTitulo("nam  ", "Base"), rota = base;
    base.replace(12, 5, QByteArray::number(base.mid(12, 5).toInt() + 2).rightJustified(5, '0'));
    rota.replace(12, 5, base.mid(12, 5));
    rota.replace(24 + 3, 4, "00x5");
    const QByteArray baseNueva = base.mid(12, 5), baseVieja = conTitulo("nam  ", "Base").mid(12, 5);

    const QString nota = u("Registro %1 del archivo (byte %2): ");
    const QString dudosa = u("tiene marcas de MARC-8, pero el byte E2 del campo 245 (posición 13) es un diacrítico sin "
                             "letra; se leyó en la página de códigos 850; se importó.");
    const struct {
        const char *nombre;
        QByteArray datos;
        bool marc8;
        QStringList titulos;
        QStringList notas;
    } casos[] = {
        {"letras de MARC-8 sin diacriticos",
         conTitulo("nam  ", "Mycen\xB5")
             + conTitulo("nam  ", "Bj\xB2rn Wroc\xB1"
                                  "aw")
             + conTitulo("nam  ", "\xA2RSTED")
             + conTitulo("nam  ", "\xA6uvres, Stra\xC7"
                                  "e"),
         true,
         {u("Mycenæ"), u("Bjørn Wrocław"), u("ØRSTED"), u("Œuvres, Straße")},
         {}},
        {"diacritico al final de un subcampo",
         conTitulo("nam  ", "M\xE8uller",
                   {{"500", "  \x1F"
                            "aNota \xE2"}}),
         true,
         {u("Müller")},
         {nota.arg(1).arg(0)
          + u("el byte E2 del campo 500 (posición 10) es un diacrítico sin letra al final de su subcampo; se guardó "
              "suelto («\u00B4»); se importó.")}},
        {"marcas y senales",
         conTitulo("nam  ", "M\xE8uller \xE2 1990"),
         false,
         {u("Mèuller â 1990")},
         {nota.arg(1).arg(0) + dudosa}},
        {"registro cortado",
         a + bCortado + c,
         false,
         {u("Uno"), u("Tres")},
         {nota.arg(2).arg(a.size())
          + u("el registro queda cortado antes del registro siguiente (byte %1), sin su marca de fin de registro: el "
              "directorio sitúa el campo 500 (entrada 2) fuera del registro; no se importó.")
                .arg(a.size() + bCortado.size())}},
        {"registro sin su fin",
         a + bSinFin + c,
         false,
         {u("Uno"), u("Dos"), u("Tres")},
         {nota.arg(2).arg(a.size())
          + u("el registro queda cortado antes del registro siguiente (byte %1), sin su marca de fin de registro; se "
              "importó.")
                .arg(a.size() + bSinFin.size())}},
        {"direccion base desplazada",
         base + rota + c,
         false,
         {u("Base"), u("Tres")},
         {nota.arg(1).arg(0)
              + u("la dirección base de los datos del líder (%1) no cierra el directorio; los campos se leyeron desde "
                  "el fin del directorio (dirección base %2); se importó.")
                    .arg(QString::fromLatin1(baseNueva), QString::fromLatin1(baseVieja)),
          nota.arg(2).arg(base.size())
              + u("la dirección base de los datos del líder (%1) no cierra el directorio, y sus campos no se pueden "
                  "leer desde el fin del directorio; no se importó.")
                    .arg(QString::fromLatin1(baseNueva))}},
        {"utf8 con un byte malo",
         conTitulo("nam a", "Caf\xC3\xA9 \xF3 se\xC3\xB1or") + conTitulo("nam a", "Bien"),
         false,
         {u("Café \uFFFD señor"), u("Bien")},
         {nota.arg(1).arg(0)
          + u("el líder dice UTF-8, pero el byte F3 del campo 245 (posición 11) no es UTF-8; los bytes que no son "
              "UTF-8 "
              "se guardaron como «\uFFFD», el resto como está; se importó.")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        const QString ruta = Archivo(QStringLiteral("caso.mrc"), caso.datos);
        interchange::Archivo lector;
        lector.ElArChIvO = ruta;
        QString mensaje;
        bool completo = true;
        ASSERT_TRUE(lector.ProcesarArchivo(mensaje, completo));
        OpcionesImportacionISO o;
        o.idbiblioteca = 5;
        const ResultadoImportacionISO r = ImportaArchivoISO(&lector, o);
        EXPECT_EQ(r.fallidas, QStringList());
        EXPECT_EQ(Titulos(r), caso.titulos);
        EXPECT_EQ(r.errores.split(u("\r\n"), Qt::SkipEmptyParts), caso.notas);
        if (caso.marc8 && marc::HayYazMarcdump()) {
            EXPECT_EQ(TitulosYaz(ruta), caso.titulos);
        }
    }
}
