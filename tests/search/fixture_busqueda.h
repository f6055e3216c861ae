/// Fixture of the search window's database tests: a small seeded collection indexed by
/// the word index's run, the window loaded as the dispatcher loads it, and fake windows
/// standing in for the editor and the other windows it opens.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "index/corrida.h"
#include "index/sesion_indice.h"
#include "records/enlaces_records.h"
#include "records/sesion_records.h"
#include "search/marcas.h"
#include "search/ui/g1bu_0.h"
#include "core/ui/visor_html.h"
#include "shell/sesion_shell.h"
#include "shell/ui/registro_actividades.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace q9::pruebas {

/// A modal stand-in for a window of another area: it records what it saw and runs `alAbrir`.
class VentanaFalsa : public QDialog {
public:
    // Receives the dialog itself, so a test can read the properties its opener set or find its
    // children. It may be left empty.
    std::function<void(VentanaFalsa *)> alAbrir;
    explicit VentanaFalsa(std::function<void(VentanaFalsa *)> f) : alAbrir(std::move(f)) {}

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        // The zero timer defers the callback until the event loop runs, so a modal opener is
        // already waiting in its loop. With the dialog as context, the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (alAbrir)
                alAbrir(this);
            // Closes the dialog without a user. It comes after the callback, so what the callback
            // recorded or changed is in place when the opener goes on.
            accept();
        });
    }
};

// SetUp prepares the session and the collection but no window: tests get one from Ventana(), so
// they can change rows or settings before it loads.
class BusquedaBD : public BaseDatosPrueba {
protected:
    std::unique_ptr<search::ui::G1BU_0> w;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it is
        // checked here before anything touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        indice::ReiniciarSesionIndice();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        // The level is set before the seeding below, because Sembrar ends in an index run.
        core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
        shell::sesionShell().UsuarioLogin = Servidor().usuario;
        for (const QString &v : {QStringLiteral("G1FI_0"), QStringLiteral("G1FI_4"), QStringLiteral("G1BU_1"),
                                 QStringLiteral("frmAnaliticas")})
            shell::ui::QuitarRegistroActividad(v);
        // The seeded, indexed collection is built once per suite and cloned for each test.
        SembrarUnaVezPorSuite([this] { Sembrar(); });
    }

    void TearDown() override
    {
        // The window goes first, while the sessions, the configuration and the database it works
        // with are still there.
        w.reset();
        // Fakes registered by a test often capture its local variables by reference, so none may
        // stay registered once the test is over.
        for (const QString &v : {QStringLiteral("G1FI_0"), QStringLiteral("G1FI_4"), QStringLiteral("G1BU_1"),
                                 QStringLiteral("frmAnaliticas"), QStringLiteral("G1BU_0")})
            shell::ui::QuitarRegistroActividad(v);
        indice::ReiniciarSesionIndice();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    /// A record with its summary, tag rows (tipo from the tag) and `copias` copies.
    void Ficha(int id, int numero, int bib, int tipo, const QString &titulo, const QString &autor,
               const QString &clasif = {}, const QString &isbn = {}, int copias = 0, const QString &extra = {},
               const QString &tipoficha = QStringLiteral("L"))
    {
        // Doubles the quotes to make an SQL literal: O'Brien, Juan becomes 'O''Brien, Juan'. An
        // empty text becomes '' and not NULL.
        auto lit = [](const QString &t) {
            return QStringLiteral("'") + QString(t).replace(QLatin1String("'"), QLatin1String("''"))
                   + QStringLiteral("'");
        };
        // The five texts go in through a single arg call, so a percent sign in a title is not
        // taken for a placeholder. The capture date, 30 days back, keeps seeded records out of the
        // list of recent ones, which takes a record of 6 days but not one of 7.
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, autor, editorial, isbn, clasificacion, fechacaptura) VALUES "
                           "(%1, %2, %3, %4, %5, 'CAP', %6, %7, 'Limusa', %8, %9, now() - interval '30 days')")
                .arg(id)
                .arg(numero)
                .arg(bib)
                .arg(tipo)
                .arg(lit(tipoficha), lit(titulo), lit(autor), lit(isbn), lit(clasif)));
        // Counts only the rows written, since an empty text returns before the increment. Record
        // 103 has no ISBN or classification, so its author gets position 1 and its title 2.
        int pos = 0;
        auto tag = [&](int t, const QString &texto, const QString &tipoTag) {
            if (texto.isEmpty())
                return;
            Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, "
                               "etiquetasinfo, jerarquia, posicion, tipo) VALUES (%1, %2, 'a', %3, %3, 1, %4, %5)")
                    .arg(id)
                    .arg(t)
                    .arg(lit(texto))
                    .arg(++pos)
                    .arg(tipoTag));
        };
        tag(20, isbn, QStringLiteral("4"));
        tag(82, clasif, QStringLiteral("7"));
        tag(100, autor, QStringLiteral("2"));
        tag(245, titulo, QStringLiteral("1"));
        tag(500, extra, QStringLiteral("8"));
        // Copies are numbered from 0 within their record: record 102 with three copies gets
        // AD102-0, AD102-1 and AD102-2, all in the record's own library.
        for (int k = 0; k < copias; ++k)
            Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, accesible) "
                               "VALUES (%1, %2, 'AD%1-%3', %4, 3)")
                    .arg(id)
                    .arg(numero)
                    .arg(k)
                    .arg(bib));
    }

    virtual void Sembrar()
    {
        // Emptying the tables first lets a test call Sembrar again halfway through to restore the
        // collection without doubling its rows.
        Sql(QStringLiteral("DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.ejemplares; DELETE FROM "
                           "analisis.crossref; DELETE FROM analisis.fichas;"));
        // Each seeded idficha is its ficha_no plus 100, so a mix-up of the two shows in a test.
        // The apostrophe in the author exercises quoting.
        Ficha(101, 1, 1, 1, QStringLiteral("Historia de la Canción mexicana"), QStringLiteral("O'Brien, Juan"),
              QStringLiteral("QA76.9 B3"), QStringLiteral("970-10-1234-5"), 1);
        Ficha(102, 2, 1, 1, QStringLiteral("Canción del niño"), QStringLiteral("Peña, Ana"), QStringLiteral("PQ7298"),
              {}, 3, QStringLiteral("Notas de grabación"));
        // This title and the next differ only after "50": a search that took % as a wildcard would
        // find both 103 and 104.
        Ficha(103, 3, 2, 1, QStringLiteral("Descuento del 50%"), QStringLiteral("Ruiz, Eva"), {}, {}, 0);
        Ficha(104, 4, 2, 1, QStringLiteral("Descuento del 500"), QStringLiteral("Ruiz, Eva"), {}, {}, 0);
        // The same trap for the underscore: as a wildcard, A_B would also match the AXB of record
        // 106. The backslash checks that it is searched as plain text.
        Ficha(105, 5, 1, 1, QStringLiteral("A_B estudios C:\\temas"), QStringLiteral("Soto, Leo"), {}, {}, 0);
        Ficha(106, 6, 1, 1, QStringLiteral("AXB estudios"), QStringLiteral("Soto, Leo"), {}, {}, 0);
        Ficha(107, 7, 1, 15, QStringLiteral("Revista de Ñandú"), QStringLiteral("Comité"), {},
              QStringLiteral("1234-5678"), 0, {}, QStringLiteral("R"));
        // An ISBN only on tag 020 without its type: found by the fallback.
        Ficha(108, 8, 1, 1, QStringLiteral("Manual de redes"), QStringLiteral("Lara, Pedro"), {}, {}, 0);
        Sql(QStringLiteral(
            "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo, "
            "jerarquia, posicion) VALUES (108, 20, 'a', '84-376-0494-X', '84-376-0494-X', 1, 9)"));
        // Comes after the last insert, because the run indexes the rows it finds at that moment.
        Indexar();
    }

    void Indexar()
    {
        indice::CorridaIndizado corrida;
        corrida.UsuarioLogin = Servidor().usuario;
        // A failed assertion leaves only this function; the caller goes on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(corrida.main_indices()) << qPrintable(corrida.Error());
    }

    // Builds the window on first use and again after w.reset(), which is how tests reload it with
    // new settings. References taken before a reset are no longer valid.
    search::ui::G1BU_0 &Ventana()
    {
        if (!w)
            w = std::make_unique<search::ui::G1BU_0>();
        return *w;
    }

    /// The idficha of every row of the window's result set, in order.
    QList<int> Ids()
    {
        QList<int> ids;
        core::Recordset rs = Ventana().rsResultados;
        // With no valid result the list is empty. Tests assign an empty Recordset before a search
        // so that old rows cannot pass for new ones.
        if (!rs.valido())
            return ids;
        // Reading the rows moves the position, so it is noted here and put back after the walk.
        const int pos = rs.AbsolutePosition();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            ids << rs.Campo(QStringLiteral("idficha")).toInt();
        rs.MoveFirst();
        rs.Mover(pos);
        return ids;
    }

    QString Pagina() { return Ventana().WebBrowser1->toHtml(); }
    QString PaginaTexto() { return Ventana().WebBrowser1->toPlainText(); }

    void Registrar(const QString &nombre, std::function<void(VentanaFalsa *)> alAbrir)
    {
        // Each opening creates a new dialog with a copy of the same callback, so counters captured
        // by reference add up over several openings.
        shell::ui::RegistrarActividad(nombre, [alAbrir]() -> QWidget * { return new VentanaFalsa(alAbrir); });
    }

    QStringList Bitacora()
    {
        // Gives one "operacion|descripcion" entry per log row, in id order. A row where either
        // column is NULL is left out, as string_agg skips NULL values.
        const QVariant v =
            Valor(QStringLiteral("SELECT string_agg(operacion || '|' || descripcion, E'\\n' ORDER BY id) "
                                 " FROM analisis.productividad"));
        // Splitting an empty string would give one empty entry, so a missing value returns an
        // empty list instead.
        return v.isValid() ? v.toString().split(QLatin1Char('\n')) : QStringList();
    }
};

}  // namespace q9::pruebas
