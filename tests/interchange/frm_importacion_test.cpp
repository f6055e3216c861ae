/*
 * Runs the ISO 2709 import window against the test database, from choosing or typing a path to
 * what ends up in the tables. The files are built in memory from MARC records and written to disk
 * by Archivo; the queue in dialogosPrueba() answers the file dialog and its list of boxes gives
 * the results to check. That list accumulates, so tests clear it before a step to count that
 * step's boxes alone. Reading and importing are separate stages: choosing a file reads it and
 * shows its count and warnings, while records are stored only by cmdImportar, which also reads a
 * path typed by hand.
 */
#include "fixture_importacion.h"
#include "registros_prueba.h"

#include "core/codificacion.h"
#include "core/ui/controles_tema.h"
#include "interchange/iso2709.h"
#include "interchange/ui/frm_importacion.h"
#include "interchange/ui/instalacion.h"
#include "shell/ui/registro_actividades.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <memory>

using namespace q9;
using q9::interchange::ui::FrmImportacion;
using q9::pruebas::dialogosPrueba;

namespace {

// Used both as the expected text and, in the loop over the bad files, to tell the cases whose path
// must be cleared. The line break inside is part of the message.
const QString NoEsISO = QStringLiteral(
    "El archivo seleccionado no es un archivo en formato ISO2709 válido,\r\nseleccione otro archivo por favor...");

// Adds to the import database fixture the opening of the window and the steps the tests share.
// Each test owns its window through the pointer that Abrir returns.
class VentanaImportacion : public pruebas::ImportacionBD {
protected:
    void SetUp() override
    {
        pruebas::ImportacionBD::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        interchange::ui::InstalarIntercambio();
    }

    // ASSERT macros cannot be used in a function that returns a value, so a wrong or absent window
    // is only noted here and returned as null; callers stop on it with ASSERT_TRUE(w).
    std::unique_ptr<FrmImportacion> Abrir()
    {
        QWidget *w = shell::ui::CargarVentanaActividad(QStringLiteral("FrmImportacion"));
        auto *f = qobject_cast<FrmImportacion *>(w);
        EXPECT_NE(f, nullptr);
        return std::unique_ptr<FrmImportacion>(f);
    }
    // Chooses `ruta` through "...".
    static void Elegir(FrmImportacion &w, const QString &ruta)
    {
        // Queued before the click that opens the dialog. An empty path acts as a cancelled dialog.
        dialogosPrueba().archivos.enqueue(ruta);
        w.cmdExaminar->click();
    }
    static void Biblioteca(FrmImportacion &w, int id)
    {
        w.cboBibliotecas->setCurrentIndex(w.cboBibliotecas->findData(id));
    }
    // Builds the expected first line of the final box: Resumen(2, 3, 0) reads "2/3 nuevas fichas y
    // 0 ejemplares". The total counts the records that could be read, not those in the file, so
    // one refused by the reader is in neither number.
    static QString Resumen(int guardadas, int total, int ejemplares)
    {
        return QStringLiteral("El proceso de importación ha terminado con éxito, se han incorporado al acervo %1/%2 "
                              "nuevas fichas y %3 ejemplares.")
            .arg(guardadas)
            .arg(total)
            .arg(ejemplares);
    }
    // Takes the text before the first CR LF, or the whole text if there is none, so that the
    // summary is compared without whatever follows it.
    static QString PrimeraLinea(const QString &t) { return t.section(QStringLiteral("\r\n"), 0, 0); }
};

TEST_F(VentanaImportacion, SinEscuelaLaVentanaNoSeMuestra)
{
    // The window needs at least one school, so with the table empty it has to refuse while it is
    // being loaded.
    Sql(QStringLiteral("DELETE FROM catalogos.escuelas"));
    auto w = Abrir();
    ASSERT_TRUE(w);
    // The window is still created, but carries this mark, by which it is not to be shown.
    EXPECT_EQ(w->property("Tag").toString(), QStringLiteral("UNLOADME"));
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto,
              QStringLiteral("Para realizar este proceso, en los catálogos debe\r\nexistir al menos una escuela y una "
                             "colección."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Importación ISO"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
    // Shown as the menu shows it: unloaded unseen (a window that did show is closed by the
    // guard and counted).
    bool mostrada = false;
    // If the window did open, MostrarModal would block. The timer keeps firing inside the modal
    // loop, notes the window and closes it, so the test fails instead of hanging.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            mostrada = true;
            m->close();
        }
    });
    guardia.start(50);
    // release() hands the window over, so `w` is empty from here on and cannot delete it a second
    // time.
    shell::ui::MostrarModal(w.release());
    EXPECT_FALSE(mostrada);
}

TEST_F(VentanaImportacion, EstadoInicialYOpcionesDeNumeroDeFicha)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importación por ISO-2709  ( LC - WorldCat / OCLC )"));
    EXPECT_TRUE(w->property("Tag").toString().isEmpty());
    EXPECT_EQ(w->cboBibliotecas->currentIndex(), 0);
    EXPECT_EQ(w->cboBibliotecas->itemText(0), QStringLiteral("  < Seleccione la biblioteca destino >"));
    EXPECT_EQ(w->cboBibliotecas->itemText(w->cboBibliotecas->findData(5)), QStringLiteral("5 - Quinta"));
    EXPECT_TRUE(w->cmdImportar->isEnabled());
    EXPECT_TRUE(w->lblNumero->text().isEmpty());
    // The casts give the list a single element type; isHidden() is read because the window is not
    // shown in this test.
    for (QWidget *oculto : {static_cast<QWidget *>(w->lblWarning), static_cast<QWidget *>(w->chkReemplazaFicha),
                            static_cast<QWidget *>(w->picFichaNOwarning), static_cast<QWidget *>(w->Barra1),
                            static_cast<QWidget *>(w->fraErrores)})
        EXPECT_TRUE(oculto->isHidden()) << qPrintable(oculto->objectName());

    w->chkUsarFichaNOoriginal->click();
    EXPECT_FALSE(w->chkReemplazaFicha->isHidden());
    EXPECT_FALSE(w->picFichaNOwarning->isHidden());
    w->chkReemplazaFicha->click();
    // Removing the original number option must also untick the replace option, not just hide it;
    // otherwise a choice that is out of sight would still be set.
    w->chkUsarFichaNOoriginal->click();
    EXPECT_TRUE(w->chkReemplazaFicha->isHidden());
    EXPECT_FALSE(w->chkReemplazaFicha->isChecked());

    // Nothing chosen: the path is asked for, then the library.
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    EXPECT_EQ(dialogosPrueba().cajas[0].texto, QStringLiteral("Indique la ubicación del archivo."));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("CUIDADO"));
    Elegir(*w, Archivo(QStringLiteral("tres.mrc"), Tres()));
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("3"));
    w->cmdImportar->click();
    // The boxes are not cleared in this test, so the second refusal is the second entry of the
    // list.
    ASSERT_EQ(dialogosPrueba().cajas.size(), 2);
    EXPECT_EQ(dialogosPrueba().cajas[1].texto,
              QStringLiteral("Seleccione la biblioteca a la cual se asociarán los ejemplares"));
    EXPECT_EQ(dialogosPrueba().cajas[1].titulo, QStringLiteral("Importación ISO 2709"));
    EXPECT_TRUE(w->cmdImportar->isEnabled());
    // A cancelled file dialog changes nothing.
    Elegir(*w, QString());
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("3"));
    // Reading a file and being refused twice must not have stored anything.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 0);
}

TEST_F(VentanaImportacion, ImportaTresFichasConSusEjemplares)
{
    auto w = Abrir();
    ASSERT_TRUE(w);
    Elegir(*w, Archivo(QStringLiteral("tres.mrc"), Tres()));
    ASSERT_TRUE(w->cmdImportar->isEnabled());
    Biblioteca(*w, 5);
    w->chkEjemplares->setChecked(true);
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    // Three records stored of three read, and three copies.
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(3, 3, 3));
    EXPECT_EQ(dialogosPrueba().cajas[0].titulo, QStringLiteral("Importación terminada"));
    EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Informacion);
    // A finished import clears the path and the count but leaves the button enabled; the second
    // run below starts from that state.
    EXPECT_TRUE(w->txtARchivo->text().isEmpty());
    EXPECT_TRUE(w->lblNumero->text().isEmpty());
    EXPECT_TRUE(w->Barra1->isHidden());
    EXPECT_TRUE(w->fraErrores->isHidden()) << qPrintable(w->txtErroresFicha->toPlainText());
    EXPECT_TRUE(w->cmdImportar->isEnabled());
    // Each entry is the acquisition number, a colon, and then copy, volume and tome run together:
    // "MAR-0002:321" is copy 3, volume 2, tome 1. Ordering by the acquisition number makes the
    // joined text stable.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(no_adqui || ':' || ejemplar || volumen || tomo, ',' ORDER BY "
                                   "no_adqui) FROM analisis.ejemplares WHERE idbiblioteca = 5"))
                  .toString(),
              QStringLiteral("AND-0003:200,LUNA-0001:110,MAR-0002:321"));
    // The import must also have indexed what it stored, leaving no record waiting.
    EXPECT_EQ(indice::NumFichasParaIndizar(), 0);

    // Again with no path: copies only, over the library's records; all are there already.
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
    // The three records of the library are gone over, but none is new and their copies exist,
    // hence 0/3 and 0.
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(0, 3, 0));
    EXPECT_TRUE(w->fraErrores->isHidden()) << qPrintable(w->txtErroresFicha->toPlainText());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.ejemplares")).toInt(), 3);
}

// "&Regresar" or closing the window mid-import: the loop stops after the record in hand,
// the rest of the run goes on for what was stored, then the window closes.
TEST_F(VentanaImportacion, RegresarOCerrarDuranteLaImportacionTerminaTrasUnaFichaEntera)
{
    const QString ruta = Archivo(QStringLiteral("tres.mrc"), Tres());
    for (bool conBoton : {true, false}) {
        SCOPED_TRACE(conBoton ? "Regresar" : "cerrar");
        // Both rounds use the same file and the same database, so the records of the first are
        // removed for the counts of the second to start from zero.
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.fichas; DELETE FROM "
                           "analisis.productividad;"));
        auto w = Abrir();
        ASSERT_TRUE(w);
        Elegir(*w, ruta);
        Biblioteca(*w, 5);
        // Counts how many times the dialog ends. The request arrives in the middle of the run, yet
        // it must end exactly once.
        QSignalSpy cerrada(w.get(), &QDialog::finished);
        // The bar changes its value from within the import, so the click or the close happens with
        // the import still on the call stack, as when a user presses the button mid-run.
        QObject::connect(w->Barra1, &QProgressBar::valueChanged, w.get(), [&w, conBoton](int v) {
            // Acts at the second step of three. The maximum is checked as well, so that a value of
            // 2 on the bar with some other range does not trigger it.
            if (v != 2 || w->Barra1->maximum() != 3)
                return;
            if (conBoton)
                w->cmdRegresar->click();
            else
                w->close();
        });
        dialogosPrueba().Limpiar();
        w->cmdImportar->click();
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        // Two stored of three read: the second record is completed and the third is not started.
        EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(2, 3, 0));
        EXPECT_EQ(cerrada.count(), 1);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 2);
        // One 'FIISO' entry per stored record: stopping early must not skip this for the two that
        // went in.
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT count(*) FROM analisis.productividad WHERE operacion = 'FIISO'")).toInt(), 2);
        EXPECT_EQ(indice::NumFichasParaIndizar(), 0);
    }
}

TEST_F(VentanaImportacion, ArchivosQueNoSonISO2709)
{
    const QByteArray tres = Tres();
    // The good file recoded as UTF-16 little endian with its byte order mark: "0" becomes the
    // bytes 30 00. The zero is added as a QByteArray of length 1, because a "\0" literal would
    // count as an empty string and add nothing.
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : tres)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // Each case gives the file name, its bytes, and the text and title of the box expected. The
    // empty file has its own message; the others share the one for a file that is not ISO 2709.
    const struct {
        const char *nombre;
        QByteArray datos;
        QString texto, titulo;
    } casos[] = {
        {"vacio", QByteArray(), QStringLiteral("Ocurrió el error: 62 [El archivo está vacío] "),
         QStringLiteral("Error en importación IS0-2709")},
        {"pdf", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n%%EOF\n"),
         NoEsISO, QStringLiteral("Error en archivo seleccionado")},
        {"marcxml",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"http://www.loc.gov/MARC21/"
                    "slim\"><record><leader>00000nam a2200000   4500</leader></record></collection>\n"),
         NoEsISO, QStringLiteral("Error en archivo seleccionado")},
        {"utf16", utf16, NoEsISO, QStringLiteral("Error en archivo seleccionado")},
    };
    // One window serves all the cases, so each refusal must leave it able to accept the good file
    // of the next round.
    auto w = Abrir();
    ASSERT_TRUE(w);
    Biblioteca(*w, 5);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A good file first, so the refusal has something to undo.
        Elegir(*w, Archivo(QStringLiteral("bueno.mrc"), tres));
        ASSERT_TRUE(w->cmdImportar->isEnabled());
        dialogosPrueba().Limpiar();
        const QString ruta = Archivo(QString::fromLatin1(c.nombre), c.datos);
        Elegir(*w, ruta);
        ASSERT_EQ(dialogosPrueba().cajas.size(), 1);
        EXPECT_EQ(dialogosPrueba().cajas[0].texto, c.texto);
        EXPECT_EQ(dialogosPrueba().cajas[0].titulo, c.titulo);
        EXPECT_EQ(dialogosPrueba().cajas[0].icono, core::Icono::Critico);
        // The good file had enabled the button; the refusal has to disable it, or an import could
        // be started with the bad file.
        EXPECT_FALSE(w->cmdImportar->isEnabled());
        if (c.texto == NoEsISO) {
            EXPECT_TRUE(w->txtARchivo->text().isEmpty());
        }
    }
    // None of the good files chosen along the way may have been stored, since cmdImportar was
    // never pressed.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 0);
}

TEST_F(VentanaImportacion, RutaTecleadaSeLeeAntesDeImportarYAvisosEnLaLista)
{
    const QByteArray tres = Tres();
    auto w = Abrir();
    ASSERT_TRUE(w);
    Biblioteca(*w, 5);
    Elegir(*w, Archivo(QStringLiteral("tres.mrc"), tres));
    // Typed by hand: the file cut inside its third record, read when importing.
    w->txtARchivo->setText(Archivo(QStringLiteral("cortado.mrc"), tres.left(Inicio(tres, 2) + 40)));
    // Changing the path drops the count of the file chosen before, since the new one has not been
    // read yet.
    EXPECT_TRUE(w->lblNumero->text().isEmpty());
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    // The total is 2, not 3: the cut record could not be read, so it appears in the list of
    // warnings and not in the summary.
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(2, 2, 0));
    EXPECT_FALSE(w->fraErrores->isHidden());
    EXPECT_TRUE(w->txtErroresFicha->toPlainText().startsWith(QStringLiteral("Registro 3 del archivo (byte ")))
        << qPrintable(w->txtErroresFicha->toPlainText());
    w->btnCerrar->click();
    EXPECT_TRUE(w->fraErrores->isHidden());
    // The two whole records before the cut are stored all the same.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 2);
}

// The same path typed again after an import, or a chosen file written again before
// "Importar": what is imported is the file as it is then.
TEST_F(VentanaImportacion, UnArchivoYaImportadoOCambiadoSeLeeDeNuevo)
{
    // Makes a file with one record per title. The subfield mark is written in octal, \037, because
    // an octal escape ends after three digits; written as \x1F, the following "a" would be taken
    // as another hexadecimal digit.
    const auto lote = [](std::initializer_list<const char *> titulos) {
        QByteArray datos;
        for (const char *t : titulos)
            datos += pruebas::marc::RegistroISO("nam a", {{"245", QByteArray("00\037a") + t}});
        return datos;
    };
    // Sorted by title, so the comparison does not depend on the order in which the records were
    // stored.
    const auto titulos = [this] {
        QStringList t = Titulos245(IdsDeBiblioteca(5));
        t.sort();
        return t.join(QLatin1Char(','));
    };
    auto w = Abrir();
    ASSERT_TRUE(w);
    Biblioteca(*w, 5);
    const QString ruta = Archivo(QStringLiteral("lote.mrc"), lote({"Primero"}));
    // The path is typed without choosing anything first, so the file is read only when cmdImportar
    // is pressed.
    w->txtARchivo->setText(ruta);
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(1, 1, 0));

    // Other records under the same name, typed again.
    Archivo(QStringLiteral("lote.mrc"), lote({"Segundo", "Tercero"}));
    // The path is the same as in the first import; a reader that remembered it as already read
    // would bring "Primero" again or nothing.
    w->txtARchivo->setText(ruta);
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(2, 2, 0));
    EXPECT_EQ(titulos(), QStringLiteral("Primero,Segundo,Tercero"));

    // Chosen through "...", then corrected on disk before "Importar".
    Elegir(*w, Archivo(QStringLiteral("lote.mrc"), lote({"Cuarto"})));
    // One record at this point, "Cuarto", which is read but not yet stored.
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("1"));
    Archivo(QStringLiteral("lote.mrc"), lote({"Quinto", "Sexto"}));
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    // The count of 1 shown before no longer holds: the file is read again and its two new records
    // go in.
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(2, 2, 0));
    // "Cuarto" must be absent: it was read when the file was chosen, but the file no longer had it
    // when the import ran.
    EXPECT_EQ(titulos(), QStringLiteral("Primero,Quinto,Segundo,Sexto,Tercero"));
}

// The list before "&Importar" says what was read and what will be done; after it, a line
// says "se importó" only of a record stored. A file of five records: the first without a
// note; the second kept without its record terminator; the third refused by the reader; the
// fourth and fifth read on doubt of their coding, the fourth then refused by the database.
TEST_F(VentanaImportacion, ListaAntesYDespuesDeImportar)
{
    namespace marc = pruebas::marc;
    // The title is written in code page 850 while the leader ends in a blank where MARC 21 puts
    // "a" for Unicode, so the reader has to settle the coding by itself. In that code page "ß" is
    // the byte E1, which in MARC-8 is a grave accent placed before its letter; that is the doubt
    // in the fourth and fifth records.
    const auto registro = [](const QString &titulo) {
        return marc::RegistroISO("nam  ", {{"245", "10\037a" + core::ACp850(titulo)}});
    };
    QByteArray segunda = registro(QStringLiteral("Segunda"));
    // Replaces the last byte, the record terminator 1D, with a field terminator 1E. The length
    // does not change, so the next record still starts where expected.
    segunda.back() = '\x1E';
    QByteArray tercera = registro(QStringLiteral("Tercera"));
    // The leader takes 24 bytes, and in a directory entry the start position follows 3 bytes of
    // tag and 4 of length, hence 24 + 7. Five digits replace five, so only that position changes.
    tercera.replace(24 + 7, 5, "09000");  // the 245 starts past the record's end
    const QByteArray datos = registro(QStringLiteral("Primera")) + segunda + tercera
                             + registro(QStringLiteral("Rechazada de la Straße"))
                             + registro(QStringLiteral("Quinta de la Straße"));
    // The trigger raises only for titles that begin with "Rechazada", so the fourth record passes
    // the reader and fails on being stored.
    Sql(QStringLiteral("CREATE FUNCTION public.rechaza() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                       "EXCEPTION 'ficha rechazada'; END$$; CREATE TRIGGER rechaza BEFORE INSERT ON analisis.fichas "
                       "FOR EACH ROW WHEN (NEW.titulo LIKE 'Rechazada%') EXECUTE FUNCTION public.rechaza();"));
    // The reader's lines by record of the file: the text before its ending, and the ending.
    const auto porRegistro = [](const QString &lista) {
        QMap<int, QPair<QString, QString>> r;
        // Splits a line into record number, text and ending. The text is matched greedily, so
        // semicolons inside it stay there and only the last part counts as the ending. The ending
        // accepts both tenses: "; se importará." and "; no se importó." both fit.
        static const QRegularExpression linea(
            QStringLiteral("^Registro (\\d+) del archivo (.*)(; (?:no )?se import[^ .;]+\\.)$"));
        for (const QString &l : lista.split(QStringLiteral("\n"))) {
            const QRegularExpressionMatch m = linea.match(l);
            EXPECT_TRUE(m.hasMatch()) << qPrintable(l);
            // Each record may have one line only; a second would overwrite the first in the map
            // and go unnoticed.
            EXPECT_FALSE(r.contains(m.captured(1).toInt())) << qPrintable(l);
            r.insert(m.captured(1).toInt(), {m.captured(2), m.captured(3)});
        }
        return r;
    };
    auto w = Abrir();
    ASSERT_TRUE(w);
    Biblioteca(*w, 5);
    Elegir(*w, Archivo(QStringLiteral("cinco.mrc"), datos));
    // Four of the five can be read; the third is left out.
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("4"));
    ASSERT_FALSE(w->fraErrores->isHidden());
    const auto antes = porRegistro(w->txtErroresFicha->toPlainText());
    // Record 1 has no line, because nothing in it needed a warning.
    EXPECT_EQ(antes.keys(), (QList<int>{2, 3, 4, 5})) << qPrintable(w->txtErroresFicha->toPlainText());
    const QMap<int, QString> seImportara = {{2, QStringLiteral("; se importará.")},
                                            {3, QStringLiteral("; no se importará.")},
                                            {4, QStringLiteral("; se importará.")},
                                            {5, QStringLiteral("; se importará.")}};
    for (auto it = seImportara.cbegin(); it != seImportara.cend(); ++it)
        EXPECT_EQ(antes.value(it.key()).second, it.value()) << it.key();
    EXPECT_TRUE(antes.value(2).first.contains(QStringLiteral("no termina con su marca de fin de registro")));
    EXPECT_TRUE(antes.value(4).first.contains(QStringLiteral("de MARC-8"))) << qPrintable(antes.value(4).first);
    EXPECT_TRUE(antes.value(5).first.contains(QStringLiteral("de MARC-8"))) << qPrintable(antes.value(5).first);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM analisis.fichas")).toInt(), 0);

    w->btnCerrar->click();
    dialogosPrueba().Limpiar();
    w->cmdImportar->click();
    ASSERT_EQ(dialogosPrueba().cajas.size(), 1) << qPrintable(dialogosPrueba().Textos().join(QLatin1Char('|')));
    // Three stored of the four read: the fourth record counts in the total because it failed only
    // in the database.
    EXPECT_EQ(PrimeraLinea(dialogosPrueba().cajas[0].texto), Resumen(3, 4, 0));
    // The first word of each title is enough to tell them apart, and ordering by ficha_no shows
    // that the order of the file was kept.
    EXPECT_EQ(Valor(QStringLiteral("SELECT string_agg(split_part(titulo, ' ', 1), ',' ORDER BY ficha_no) FROM "
                                   "analisis.fichas"))
                  .toString(),
              QStringLiteral("Primera,Segunda,Quinta"));
    ASSERT_FALSE(w->fraErrores->isHidden());
    // The reader's lines, then the record the database refused: the fourth, the third read.
    const QString despues = w->txtErroresFicha->toPlainText();
    // The number counts the records read, starting from zero: records 1, 2 and 4 of the file are
    // 0, 1 and 2, so the fourth is "[Ficha 2]".
    const QString fallidas = QStringLiteral("\n\nError al importar las siguientes fichas: \n[Ficha 2] - ");
    ASSERT_TRUE(despues.contains(fallidas)) << qPrintable(despues);
    EXPECT_TRUE(despues.section(fallidas, 1).contains(QStringLiteral("ficha rechazada"))) << qPrintable(despues);
    // Only the part before the heading goes through porRegistro, which fails on any line that is
    // not one of the reader's.
    const auto lineas = porRegistro(despues.section(fallidas, 0, 0));
    // The fourth record is the one whose outcome differs from what was announced: "se importará"
    // before, "no se importó" after.
    const QMap<int, QString> seImporto = {{2, QStringLiteral("; se importó.")},
                                          {3, QStringLiteral("; no se importó.")},
                                          {4, QStringLiteral("; no se importó.")},
                                          {5, QStringLiteral("; se importó.")}};
    EXPECT_EQ(lineas.keys(), seImporto.keys());
    for (auto it = seImporto.cbegin(); it != seImporto.cend(); ++it) {
        EXPECT_EQ(lineas.value(it.key()).second, it.value()) << it.key();
        // Only the ending may change between the two lists; the explanation of each record has to
        // be the same text.
        EXPECT_EQ(lineas.value(it.key()).first, antes.value(it.key()).first) << it.key();
    }
}

// A line of the list, of a record with doubts in two fields, wraps to the box and reads
// whole, with nothing to scroll sideways.
TEST_F(VentanaImportacion, CadaLineaDeLaListaSeLeeEntera)
{
    // Two fields of one record each carry an "ß" in code page 850, which makes a single line long
    // enough to need wrapping.
    const QByteArray registro = pruebas::marc::RegistroISO(
        "nam  ", {{"100", "1 \037a" + core::ACp850(QStringLiteral("Preußen, Luise"))},
                  {"245", "10\037a" + core::ACp850(QStringLiteral("Die Straße der Preußen"))}});
    auto w = Abrir();
    ASSERT_TRUE(w);
    // The window is shown and its pending events processed further down, so that the text is laid
    // out at the real width of the box before it is measured.
    w->show();
    Elegir(*w, Archivo(QStringLiteral("dudas.mrc"), registro));
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->fraErrores->isHidden());
    QPlainTextEdit *lista = w->txtErroresFicha;
    const QString texto = lista->toPlainText();
    // Both doubts belong to one record, so they share one line, joined by a semicolon.
    EXPECT_FALSE(texto.contains(QLatin1Char('\n'))) << qPrintable(texto);
    // Positions count bytes of the field from 1, including the two indicators and the subfield
    // mark with its letter: those are 4, "Preu" takes 5 to 8, and E1 is the 9th. The accent falls
    // on the "e" that follows, hence "Preuèn".
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Registro 1 del archivo (byte 0): el byte E1 del campo 100 (posición "
                                                "9) se leyó como «è» de MARC-8 («Preuèn,»)")))
        << qPrintable(texto);
    // Counted the same way: 4 bytes, then "Die Stra" from 5 to 12, and E1 is the 13th.
    EXPECT_TRUE(texto.contains(QStringLiteral("; el byte E1 del campo 245 (posición 13) se leyó como «è» de MARC-8 "
                                              "(«Straè»)")))
        << qPrintable(texto);
    // The text has no line breaks, so the first block holds all of it and the lines of its layout
    // are the wrapped ones.
    const QTextLayout *renglones = lista->document()->firstBlock().layout();
    ASSERT_NE(renglones, nullptr);
    // Makes sure that the text did wrap; on a single short line the width check below would prove
    // nothing.
    EXPECT_GT(renglones->lineCount(), 2);
    for (int i = 0; i < renglones->lineCount(); ++i)
        EXPECT_LE(renglones->lineAt(i).naturalTextWidth(), lista->viewport()->width()) << i;
    // A maximum of 0 means that the bar has no range to move through.
    EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
