// Nothing lost on the way through interchange: a "^" of a record's data kept by the import,
// the record store, the worksheet's text and both exports; a record with two 008 fields
// that agrees with itself; exports that name and count the records whose letters they
// had to replace.
#include "fixture_importacion.h"
#include "herramientas_marc.h"
#include "importacion_prueba.h"
#include "registros_prueba.h"

#include "capture/carga_hoja.h"
#include "core/codificacion.h"
#include "core/ui/controles_tema.h"
#include "interchange/analitica_773.h"
#include "interchange/cadena_marc.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_iso.h"
#include "interchange/importacion_qrv.h"
#include "interchange/importar_ficha.h"
#include "interchange/iso2709.h"
#include "interchange/qrv.h"
#include "interchange/ui/frm_exportar_iso.h"
#include "interchange/ui/instalacion.h"
#include "records/carga.h"
#include "records/grabar_etiquetas.h"
#include "records/grabar_etiquetas_lote.h"
#include "records/resumen.h"
#include "records/texto_etiqueta.h"
#include "records/textos_marc.h"
#include "search/ficha_xml.h"
#include "shell/ui/registro_actividades.h"
#include "support/hoja_captura_prueba.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>
#include <map>

using namespace q9;
using namespace q9::interchange;
using q9::core::Icono;
using q9::pruebas::dialogosPrueba;
namespace marc = q9::pruebas::marc;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The 008 of the test records, from its position 00: entered 240101, a single date, place
// "mx ", language "spa".
QByteArray Un008(const QByteArray &anio, const QByteArray &lugar = "mx ", const QByteArray &lengua = "spa")
{
    return "240101s" + anio + "    " + lugar + "a          000 0 " + lengua + " d";
}

// The fields with a "^" in their data: control fields, data fields (a caret before a
// subfield code letter, at a subfield's end) and the 010, which carries subfields though
// the record string gives it no indicators. `cafe` is "café" in the record's coding.
QList<marc::Campo> CamposConCircunflejo(const QByteArray &cafe)
{
    return {{"001", "ocm123"},
            {"006", "m^^^^^^^^d^^^^^^^^"},
            {"007", "cr^bn^---auaua"},
            {"008", Un008("1999")},
            {"010", "  \x1F"
                    "a85^1"},
            {"245", "10\x1F"
                    "aCircunflejos "
                        + cafe},
            {"500", "  \x1F"
                    "aNota con ^ circunflejo y "
                        + cafe},
            {"856", "40\x1F"
                    "uhttp://x.org/a^b?c=^a\x1F"
                    "zver ^"}};
}

// The rows each of those fields is stored as: code "=" text, "|" between rows.
const QList<std::pair<int, QString>> &FilasEsperadas()
{
    static const QList<std::pair<int, QString>> filas{
        {6, u("a=m^^^^^^^^d^^^^^^^^")},
        {7, u("a=cr^bn^---auaua")},
        {10, u("a=85^1")},
        {500, u("a=Nota con ^ circunflejo y café")},
        {856, u("u=http://x.org/a^b?c=^a|z=ver ^")},
    };
    return filas;
}

class NadaSePierde : public pruebas::ImportacionBD {
protected:
    // The stored rows of a tag of a record, in storing order.
    QString Filas(qint32 idficha, int tag)
    {
        return Valor(QStringLiteral("SELECT string_agg(subcampo || '=' || contenido, '|' ORDER BY idregistro) FROM "
                                    "analisis.etiquetasmarc WHERE idficha = %1 AND numetiqueta = %2")
                         .arg(idficha)
                         .arg(tag))
            .toString();
    }
    // The id of the record of a library whose title holds `palabra`.
    qint32 Id(qint32 biblioteca, const QString &palabra)
    {
        return Valor(
                   QStringLiteral("SELECT idficha FROM analisis.fichas WHERE idbiblioteca = %1 AND titulo LIKE '%%2%'")
                       .arg(biblioteca)
                       .arg(palabra))
            .toInt();
    }
    void ExpectFilas(qint32 idficha, const QList<int> &tags)
    {
        for (const auto &[tag, filas] : FilasEsperadas()) {
            if (tags.contains(tag)) {
                EXPECT_EQ(Filas(idficha, tag), filas) << "etiqueta " << tag;
            }
        }
    }
    QString NumeroDe(qint32 idficha)
    {
        return Valor(QStringLiteral("SELECT ficha_no FROM analisis.fichas WHERE idficha = %1").arg(idficha)).toString();
    }
};

// yaz-marcdump's line of each field, in the form "tag text" (NFC).
QMap<QByteArray, QString> LineasYaz(const QString &ruta, const QStringList &extra = {})
{
    QMap<QByteArray, QString> r;
    for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta, extra))
        for (const QByteArray &l : reg.campos)
            r.insert(l.left(3), QString::fromUtf8(l).normalized(QString::NormalizationForm_C));
    return r;
}

// A "^" of the data is stored as the source holds it, in UTF-8 and in MARC-8 records: the
// control fields whole, a data field's caret inside its subfield.
TEST_F(NadaSePierde, CircunflejoDelDatoSeGuardaComoLoLeeYaz)
{
    const struct {
        const char *nombre;
        QByteArray lider, cafe;
        QStringList yaz;  // how yaz-marcdump reads the record as UTF-8
    } casos[] = {
        {"UTF-8", "nam a", "caf\xC3\xA9", {}},
        {"MARC-8",
         "nam  ",
         "caf\xE2"
         "e",
         {QStringLiteral("-f"), QStringLiteral("marc8"), QStringLiteral("-t"), QStringLiteral("utf8")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas;"));
        const QByteArray registro = marc::RegistroISO(c.lider, CamposConCircunflejo(c.cafe));
        const ResultadoImportacionISO r = ImportarISO(registro
                                                      + marc::RegistroISO("nam a", {{"245", "10\x1F"
                                                                                            "aVecina"}}));
        ASSERT_EQ(r.almacenadas, 2) << qPrintable(r.errores);
        const qint32 id = Id(5, u("Circunflejos"));
        ExpectFilas(id, {6, 7, 10, 500, 856});
        EXPECT_GT(Id(5, u("Vecina")), 0);

        if (!marc::HayYazMarcdump())
            continue;
        const QMap<QByteArray, QString> yaz = LineasYaz(Archivo(QStringLiteral("fuente.mrc"), registro), c.yaz);
        EXPECT_EQ(yaz.value("006"), u("006 m^^^^^^^^d^^^^^^^^"));
        EXPECT_EQ(yaz.value("007"), u("007 cr^bn^---auaua"));
        EXPECT_EQ(yaz.value("500"), u("500    $a ") + Filas(id, 500).mid(2));
        EXPECT_EQ(yaz.value("856"), u("856 40 $u http://x.org/a^b?c=^a $z ver ^"));
    }
}

// The worksheet's text of a stored record gives its rows back; the ISO 2709 export (code
// page 850 and UTF-8) and the QRV export write the caret as data, and what they wrote,
// imported again, is stored as it was.
TEST_F(NadaSePierde, CircunflejoIgualEnHojaYExportaciones)
{
    ResultadoImportacionISO r = ImportarISO(marc::RegistroISO("nam a", CamposConCircunflejo("caf\xC3\xA9")));
    ASSERT_EQ(r.almacenadas, 1) << qPrintable(r.errores);
    const qint32 id = r.idfichas.value(0);

    // The editor's road: the worksheet text of each tag, saved again.
    records::DatosFicha ficha;
    QString error;
    ASSERT_EQ(records::CargarFicha(id, ficha, error), 0) << qPrintable(error);
    for (const auto &[tag, filas] : FilasEsperadas()) {
        SCOPED_TRACE(tag);
        QString lista = QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0')), ind, pos;
        qint16 contador = 0;
        QString texto = records::GetValorTagFromArreglo(lista, ficha.etiquetas, true, true, ind, pos, contador);
        if (tag < 500 || tag > 599)
            texto = records::LimpiaSaltosDeLinea(tag, texto);
        bool sinSeparar = false;
        QStringList guardadas;
        for (const records::FilaEtiqueta &f : records::PreparaEtiqueta(lista, ind, texto, sinSeparar).filas)
            guardadas << f.codigo + QLatin1Char('=') + f.texto;
        EXPECT_EQ(guardadas.join(QLatin1Char('|')), filas) << qPrintable(texto);
    }

    // ISO 2709 in both codings, read by yaz and imported again into library 3.
    for (const QString &nombre : {QStringLiteral("fichas.iso"), QStringLiteral("fichas.mrc")}) {
        SCOPED_TRACE(nombre.toStdString());
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM analisis.fichas "
                           "WHERE idbiblioteca = 3); DELETE FROM analisis.fichas WHERE idbiblioteca = 3;"));
        ParametrosExportacion p;
        p.modo = ModoExportacion::Lista;
        p.idbiblioteca = 5;
        p.lista = NumeroDe(id);
        p.ruta = dir.filePath(nombre);
        ExportacionISO exportacion;
        const ResultadoExportacion e = exportacion.Ejecutar(p);
        ASSERT_EQ(e.exportadas, 1) << qPrintable(e.resumen);
        EXPECT_EQ(e.conSustituciones, 0);
        if (marc::HayYazMarcdump()) {
            const QStringList cp850 = nombre.endsWith(QLatin1String(".iso"))
                                          ? QStringList{QStringLiteral("-f"), QStringLiteral("cp850"),
                                                        QStringLiteral("-t"), QStringLiteral("utf8")}
                                          : QStringList{};
            const QMap<QByteArray, QString> yaz = LineasYaz(p.ruta, cp850);
            EXPECT_EQ(yaz.value("500"), u("500    $a Nota con ^ circunflejo y café"));
            EXPECT_EQ(yaz.value("856"), u("856 40 $u http://x.org/a^b?c=^a $z ver ^"));
        }
        QFile f(p.ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        r = ImportarISO(f.readAll(), 3);
        ASSERT_EQ(r.almacenadas, 1) << qPrintable(r.errores);
        ExpectFilas(r.idfichas.value(0), {500, 856});
    }

    // QRV between two libraries.
    Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha IN (SELECT idficha FROM analisis.fichas "
                       "WHERE idbiblioteca = 3); DELETE FROM analisis.fichas WHERE idbiblioteca = 3;"));
    ParametrosExportacionQRV q;
    q.idbiblioteca = 5;
    q.posicionTipo = 0;
    q.lista = NumeroDe(id);
    q.ruta = dir.filePath(QStringLiteral("fichas.qrv"));
    ExportacionQRV qrv;
    ASSERT_EQ(qrv.Ejecutar(q).exportadas, 1);
    QFile f(q.ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = core::DesdeWindows1252(f.readAll());
    EXPECT_TRUE(texto.contains(u("500}##^aNota con ^^ circunflejo y café\r\n"))) << qPrintable(texto);
    OpcionesImportacionQRV o;
    o.ruta = q.ruta;
    o.total = CuentaRegistrosQRV(texto);
    o.idbiblioteca = 3;
    o.carpetaLogs = dir.filePath(QStringLiteral("Logs"));
    ASSERT_EQ(ImportaArchivoQRV(o).almacenadas, 1);
    ExpectFilas(Id(3, u("Circunflejos")), {500, 856});
}

// Marks and carets in a field's text: "^^" is a caret of the data, read from the left;
// the plain words keep it.
TEST(CircunflejoEnTexto, MarcasYDatos)
{
    const struct {
        const char *texto, *filas, *palabras;
    } casos[] = {
        {"^ax^^^by", "a=x^|b=y", "x^ y"},
        {"^a^^x", "a=^x", "^x"},
        {"^^x^by", "a=^x|b=y", "^x y"},
        {"^ax^^^^by", "a=x^^by", "x^^by"},
        {"^aTitulo /^cAutora", "a=Titulo /|c=Autora", "Titulo / Autora"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        bool sinSeparar = false;
        QStringList filas;
        for (const records::FilaEtiqueta &f :
             records::PreparaEtiqueta(QStringLiteral("500"), QStringLiteral("##"), u(c.texto), sinSeparar).filas)
            filas << f.codigo + QLatin1Char('=') + f.texto;
        EXPECT_EQ(filas.join(QLatin1Char('|')), u(c.filas));
        QString t = u(c.texto);
        EXPECT_EQ(records::LimpiaCodigosSubcampo(t), u(c.palabras));
    }
    EXPECT_EQ(records::DuplicaCircunflejos(u("a^b")), u("a^^b"));
}

// The readers of texts with marks take a "^^" as a caret of the data, never as a mark: the
// record views (the data shows one "^"), the worksheet's occurrence split, the summary of
// the worksheet and of an import, and the 773 of an analytic.
TEST(CircunflejoEnTexto, LectoresDeMarcas)
{
    // The field text as the worksheet holds it, one row a subfield.
    const auto vista = [](int tag, const QString &texto, int tipo) {
        const QString t = QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0'));
        const QVector<qsizetype> marcas = records::MarcasSubcampo(texto);
        records::DatosFicha f;
        f.ficha_no = 1;
        f.ejemplares = records::Arreglo2D::SinEjemplares();
        f.etiquetas = records::Arreglo2D::Tabla(8, int(marcas.size()));
        for (int i = 0; i < marcas.size(); ++i) {
            const qsizetype fin = i + 1 < marcas.size() ? marcas[i + 1] : texto.size();
            f.etiquetas[records::EtqInd1][i] = f.etiquetas[records::EtqInd2][i] = QStringLiteral("#");
            f.etiquetas[records::EtqTag][i] = tag;
            f.etiquetas[records::EtqSubcampo][i] = texto.mid(marcas[i] + 1, 1);
            f.etiquetas[records::EtqDatos][i] = f.etiquetas[records::EtqContenido][i] =
                records::SinDuplicados(texto.mid(marcas[i] + 2, fin - marcas[i] - 2));
            f.etiquetas[records::EtqJerarquia][i] = f.etiquetas[records::EtqPosicion][i] = 1;
        }
        bool progreso = false;
        QStringList r;
        for (const QString &l : search::Ficha_XML(f, progreso, nullptr, true, tipo).split(QStringLiteral("\r\n")))
            if (l.startsWith(QStringLiteral("   <m") + t))
                r << l.trimmed();
        return r.join(QLatin1Char('|'));
    };
    const std::map<std::string, std::function<QString(int, const QString &)>> lectores{
        {"vista", [&](int tag, const QString &t) { return vista(tag, t, search::XMLTabla); }},
        {"marc", [&](int tag, const QString &t) { return vista(tag, t, search::XMLMARC); }},
        {"hoja",
         [](int tag, const QString &t) {
             pruebas::HojaCapturaPrueba h;
             h.Llenar({{qint16(tag), "##", t}});
             capture::SeparaOcurrencias(h, records::DatosFicha{});
             QStringList r;
             for (const auto &f : h.filas)
                 r << f.texto;
             return r.join(QLatin1Char('|'));
         }},
        {"resumen",
         [](int tag, const QString &t) {
             pruebas::HojaCapturaPrueba h;
             h.Llenar({{qint16(tag), "##", t}});
             records::DatosFicha f;
             EXPECT_TRUE(records::GrabaDatosFijosyResumen(h, f, QString(), QString(58, QLatin1Char('#')), 0));
             return tag == 245 ? f.titulo : tag == 260 ? f.editorial : f.autor;
         }},
        {"importa",
         [](int tag, const QString &t) {
             ReiniciarSesionInterchange();
             QString cadena = pruebas::CadenaMARC({QString::number(tag) + QStringLiteral("##") + t});
             RellenaVectorMARC(cadena, false);
             records::DatosFicha f;
             QString d008;
             LlenaResumenFicha(VectorMARC(), f, d008, true);
             return tag == 245 ? f.titulo : f.editorial;
         }},
        {"773",
         [](int tag, const QString &t) {
             QString e;
             EXPECT_TRUE(DecodificaT773(pruebas::CadenaMARC({QString::number(tag) + QStringLiteral("##") + t}), e));
             const DatosT773 &d = sesionInterchange().DatosT773;
             return d.titulo + QLatin1Char('|') + d.numeracion;
         }},
    };
    const struct {
        const char *lector;
        int tag;
        const char *texto, *esperado;
    } casos[] = {
        {"vista", 245, "^aUno^bdos", "<m245>Uno dos</m245>"},
        {"vista", 245, "^aUno^^bdos", "<m245>Uno^bdos</m245>"},
        {"vista", 700, "^aUno^^aDos", "<m700>I. Uno^aDos.</m700>"},
        {"marc", 650, "^aUno^aDos", "<m650>## ^aUno</m650>|<m650>## ^aDos</m650>"},
        {"marc", 650, "^aUno^^aDos", "<m650>## ^aUno^aDos</m650>"},
        {"marc", 856, "^ux.org/a^^ub", "<m856 url=\"x.org/a^ub\">## ^ux.org/a^ub</m856>"},
        {"marc", 5, "^a2026^^^^1215", "<m005>## ^a2026^^1215</m005>"},
        {"hoja", 700, "^aUno^aDos", "^aUno|^aDos"},
        {"hoja", 700, "^aUno^^aDos", "^aUno^^aDos"},
        {"hoja", 502, "^aTesis^^bDoctorado", "^aTesis^^bDoctorado"},
        {"resumen", 245, "^aUno^bdos", "Uno dos"},
        {"resumen", 245, "^a^^Uno^^b^bdos", "^Uno^b dos"},
        {"resumen", 100, "^aUno^^b", "Uno^b"},
        {"resumen", 260, "^aLugar :^bEditor^^c,^c1999", "Editor^c"},
        {"importa", 260, "^aLugar :^bEditor", "Editor"},
        {"importa", 260, "^aLugar^^b :", "[sin editorial]"},
        {"importa", 245, "^aUno^^b : dos", "Uno^b : dos"},
        {"773", 773, "^tRevista^gVol. 1", "Revista|Vol. 1"},
        {"773", 773, "^tRevista ^^b^gVol. 1", "Revista ^b|Vol. 1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.lector) + " " + c.texto);
        records::ReiniciarSesionRecords();
        records::InicializaTablaTagsMARC();
        EXPECT_EQ(lectores.at(c.lector)(c.tag, u(c.texto)), u(c.esperado));
    }
}

// A record with two 008 fields: the summary columns and the record store both take the
// first, only that one is stored, the record is named in the import's list, and the
// record after it is imported as usual.
TEST_F(NadaSePierde, DosCampos008TomanElPrimero)
{
    const QByteArray doble = marc::RegistroISO("nam a", {{"008", Un008("1999", "mx ", "spa")},
                                                         {"245", "10\x1F"
                                                                 "aDoble"},
                                                         {"008", Un008("2005", "fr ", "fre")}});
    const ResultadoImportacionISO r = ImportarISO(doble
                                                  + marc::RegistroISO("nam a", {{"245", "10\x1F"
                                                                                        "aVecina"}}));
    ASSERT_EQ(r.almacenadas, 2) << qPrintable(r.errores);
    const qint32 id = Id(5, u("Doble"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT fecha1 || '/' || lugarpub || '/' || idiomapub FROM analisis.fichas WHERE "
                                   "idficha = %1")
                        .arg(id))
                  .toString(),
              u("1999/mx/spa"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.etiquetasmarc WHERE idficha = %1 AND "
                                   "numetiqueta = 8")
                        .arg(id))
                  .toInt(),
              1);
    records::DatosFicha ficha;
    QString error;
    ASSERT_EQ(records::CargarFicha(id, ficha, error), 0) << qPrintable(error);
    EXPECT_EQ(ficha.datosfijos.mid(6, 4), u("1999"));
    EXPECT_EQ(ficha.datosfijos.mid(36, 3), u("mx "));
    EXPECT_EQ(ficha.datosfijos.mid(53, 3), u("spa"));
    EXPECT_EQ(r.errores, u("[Ficha ") + NumeroDe(id)
                             + u("] - Doble: el registro trae 2 campos 008; se guardó el primero y se dejaron fuera "
                                 "los demás.\r\n"));
    EXPECT_GT(Id(5, u("Vecina")), 0);
}

// Exports whose code page lacks some of a record's letters write them as "?", name the
// record and its letters in the log and count such records in the result box; the other
// records are written as before.
TEST_F(NadaSePierde, ExportacionesNombranLasLetrasSustituidas)
{
    Sql(u("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, titulo) "
          "VALUES (901, 1, 5, 1, 'L', 'CAT', 'Perdidas'), (902, 2, 5, 1, 'L', 'CAT', 'Enteras');"
          "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, subcampo, contenido, "
          "jerarquia, posicion) VALUES (901, 245, '1', '0', 'a', 'Ωmega łódź 😀 Ω', 1, 1), "
          "(902, 245, '1', '0', 'a', 'Canción', 1, 1);"));
    const struct {
        const char *nombre, *codigo, *titulo;
        std::function<std::pair<QString, qint32>(const QString &)> correr;  // log and records replaced
    } casos[] = {
        {"ISO 2709 en página 850", "la página de códigos 850", "Resultado de la exportación a formato ISO-2709",
         [](const QString &ruta) {
             // Through the window, which shows the run's summary in its box.
             interchange::ui::InstalarIntercambio();
             std::unique_ptr<interchange::ui::FrmExportarISO> w(qobject_cast<interchange::ui::FrmExportarISO *>(
                 shell::ui::CargarVentanaActividad(QStringLiteral("FrmExportarISO"))));
             if (!w)
                 return std::pair{QString(), -1};
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             w->txtNombreArchivo->setText(ruta + QStringLiteral(".iso"));
             w->CbxBibliotecas->setCurrentIndex(w->CbxBibliotecas->findData(5));
             w->OptFichas[2]->click();
             w->txtListaFichas->setText(QStringLiteral("1,2"));
             w->cmdExportar->click();
             const QString log = w->txtLog->toPlainText();
             return std::pair{log, qint32(log.count(QStringLiteral("escrito(s) como")))};
         }},
        {"QRV", "Windows-1252", "Resultado de la exportación a formato QRV",
         [](const QString &ruta) {
             QString log;
             ParametrosExportacionQRV p;
             p.idbiblioteca = 5;
             p.posicionTipo = 0;
             p.lista = QStringLiteral("1,2");
             p.ruta = ruta + QStringLiteral(".qrv");
             ExportacionQRV e;
             e.AlRegistro = [&](const QString &t) { log += t; };
             return std::pair{log, e.Ejecutar(p).conSustituciones};
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogosPrueba().Limpiar();
        const auto [log, sustituidas] = c.correr(dir.filePath(QStringLiteral("salida")));
        EXPECT_EQ(sustituidas, 1);
        EXPECT_TRUE(log.contains(u("Ficha '1': 5 caracter(es) sin equivalente en ") + u(c.codigo)
                                 + u(", escrito(s) como \"?\": Ω ł ź 😀")))
            << qPrintable(log);
        EXPECT_FALSE(log.contains(u("Ficha '2': "))) << qPrintable(log);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        const auto &caja = dialogosPrueba().cajas.last();
        EXPECT_EQ(caja.texto, u("Se exportaron satisfactoriamente '2' fichas.\r\nEn '1' de ellas se escribieron como "
                                "\"?\" caracteres que el archivo no admite;\r\nvea cuáles en el registro de la "
                                "exportación."));
        EXPECT_EQ(caja.icono, Icono::Exclamacion);
        EXPECT_EQ(caja.titulo, u(c.titulo));
    }
}

}  // namespace
