/// The label window's controls without a window, for the sheet's logic: texts, boxes and
/// buttons held in members, the previews and the printer as recording surfaces. And the
/// database fixture of the label tests: libraries, records with tag rows and their copies.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/superficie_grabadora.h"

#include "copies/sesion_copias.h"
#include "labels/etiquetas_barras.h"

#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace q9::pruebas {

// Stands in for the label window so the sheet's logic runs with no screen: each control is a plain
// member that a test writes before a click and reads after it. EtiquetasBD joins this view, a
// private settings folder and a seeded database, and builds the sheet over them in Abrir(). From
// there the sheet reads and writes the view through the VistaEtiquetas overrides, and the tests
// look at the members and the recording surfaces. Dialog answers go through the shared
// dialogosPrueba() queues, so they must be queued before the call that asks for them.
class VistaPrueba final : public labels::VistaEtiquetas {
public:
    QString txtCB, txtInfo;
    // A control left out of this map reads as an empty text, because TextoControl uses value().
    QMap<Texto, QString> textos{{Texto::M1, "11"},    {Texto::M2, "0"},    {Texto::M3, "0"},    {Texto::M4, "5.6"},
                                {Texto::txtSep, "5"}, {Texto::Cols1, "3"}, {Texto::Fils1, "10"}};
    QSet<Casilla> marcadas{Casilla::chkBordes, Casilla::chkBordePagina, Casilla::chkConsecutivo};
    int clas = -1;
    int estilo = 3;
    QSet<int> bordesImage1;
    QVector<QPair<QString, qint32>> bibliotecas;
    qint32 biblioteca = -1;
    QSet<Boton> habilitados{Boton::BtnAgregar, Boton::cmdSiguiente, Boton::cmdAbrirLista, Boton::BtnImprimir};
    bool agregarPredeterminado = true;
    QStringList lista;
    int seleccionado = -1;
    QString lblListInfo, lblListStatus;
    QStringList impresora;  // device, port, status as shown
    bool picPrinterError = false;
    bool panelPreviewActivo = true, panelConfigurarVisible = false;
    int focos = 0, cerrada = 0;
    QVector<int> shape1;

    /// PctEstruct is 6000 × 7500 twips: a drawing area of 396 × 495 pixels.
    double anchoTwips = 6000, altoTwips = 7500;
    // 400 × 500 is 6000 × 7500 twips at 15 twips to the pixel; change it together with anchoTwips
    // and altoTwips.
    SuperficieGrabadora pctEstruct{400, 500, 3};
    SuperficieGrabadora pctPP{250, 160, 3};

    bool hayImpresora = true;
    /// Letter with 0.125-inch margins, in twips.
    std::unique_ptr<SuperficieGrabadora> trabajo;
    // Any text here makes AbrirImpresora fail with that text as its error.
    QString errorAlAbrir;
    // Counts the jobs really opened; a cancelled or failed opening leaves it as it was.
    int trabajos = 0;

    QString TxtCB() const override { return txtCB; }
    void setTxtCB(const QString &t) override { txtCB = t; }
    void FocoTxtCB() override { ++focos; }
    void setTXTinfo(const QString &t) override { txtInfo = t; }
    QString TextoControl(Texto t) const override { return textos.value(t); }
    void setTextoControl(Texto t, const QString &v) override { textos[t] = v; }
    bool Marcada(Casilla c) const override { return marcadas.contains(c); }
    void setMarcada(Casilla c, bool v) override
    {
        if (v)
            marcadas.insert(c);
        else
            marcadas.remove(c);
    }
    int optClas() const override { return clas; }
    void setOptClas(int k) override { clas = k; }
    int OptEstilo() const override { return estilo; }
    // Works as a radio group: turning on k replaces the choice, turning off the chosen one leaves
    // -1, and turning off another changes nothing. With 3 chosen, (2, false) keeps 3 and (3,
    // false) gives -1.
    void setOptEstilo(int k, bool v) override
    {
        if (v)
            estilo = k;
        else if (estilo == k)
            estilo = -1;
    }
    void setBordeImage1(int k, bool v) override
    {
        if (v)
            bordesImage1.insert(k);
        else
            bordesImage1.remove(k);
    }
    // Filling the combo also picks its first entry, or -1 when the list is empty, so a test that
    // wants another library sets `biblioteca` after the fill.
    void LlenarCmbBiblioteca(const QVector<QPair<QString, qint32>> &e) override
    {
        bibliotecas = e;
        biblioteca = e.isEmpty() ? -1 : e.first().second;
    }
    qint32 BibliotecaElegida() const override { return biblioteca; }
    void Habilitar(Boton b, bool v) override
    {
        if (v)
            habilitados.insert(b);
        else
            habilitados.remove(b);
    }
    bool Habilitado(Boton b) const override { return habilitados.contains(b); }
    void setAgregarPredeterminado(bool v) override { agregarPredeterminado = v; }
    QStringList List1() const override { return lista; }
    // The selection is not touched here: `seleccionado` keeps its old index even if the new list
    // is shorter, and the test sets it.
    void setList1(const QStringList &e) override { lista = e; }
    int List1Seleccionado() const override { return seleccionado; }
    void setLblListInfo(const QString &t) override { lblListInfo = t; }
    void setLblListStatus(const QString &t) override { lblListStatus = t; }
    void MostrarImpresora(const QString &d, const QString &p, const QString &e) override { impresora = {d, p, e}; }
    void setPicPrinterErrorVisible(bool v) override { picPrinterError = v; }
    void setPanelPreviewActivo(bool v) override { panelPreviewActivo = v; }
    void setPanelConfigurarVisible(bool v) override { panelConfigurarVisible = v; }
    double AnchoPctEstruct() const override { return anchoTwips; }
    double AltoPctEstruct() const override { return altoTwips; }
    labels::SuperficieEtiqueta &PctEstruct() override { return pctEstruct; }
    labels::SuperficieEtiqueta &PctPP() override { return pctPP; }
    void ColocarShape1(int x, int y, int w, int h) override { shape1 = {x, y, w, h}; }
    void RefrescarVistas() override {}
    bool HayImpresora() const override { return hayImpresora; }
    QString nombreImpresora = QStringLiteral("PDF");
    QString NombreImpresora() const override { return nombreImpresora; }
    QString PuertoImpresora() const override { return QStringLiteral("archivo"); }
    bool ofreceArchivoPdf = false;
    bool OfreceArchivoPdf() const override { return ofreceArchivoPdf; }
    /// The user cancels the PDF file's dialog.
    bool cancelarAlAbrir = false;
    // Three outcomes: null with an empty error is the user's cancel, null with a text is a
    // failure, and a pointer is an open job. Cancel is looked at first, so it wins when both are
    // set. The view keeps ownership, and the next successful opening destroys the previous surface
    // along with its recordings.
    labels::ImpresoraEtiquetas *AbrirImpresora(QString &error) override
    {
        error.clear();
        if (cancelarAlAbrir)
            return nullptr;
        if (!errorAlAbrir.isEmpty()) {
            error = errorAlAbrir;
            return nullptr;
        }
        ++trabajos;
        // Letter is 12240 × 15840 twips; taking 180 (0.125 inch) off each side leaves 11880 ×
        // 15480.
        trabajo = std::make_unique<SuperficieGrabadora>(11880, 15480, 1);
        // Copied at opening, so a test must set errorAlTerminar before the sheet opens the
        // printer.
        trabajo->errorAlTerminar = errorAlTerminar;
        return trabajo.get();
    }
    QString errorAlTerminar;
    void Cerrar() override { ++cerrada; }
};

/// The answers of the next boxes, in order; the next file dialogs' choices.
inline void Responder(std::initializer_list<core::Respuesta> r)
{
    // Answers left unused by an earlier step are dropped, or they would be taken by the wrong box.
    dialogosPrueba().respuestas.clear();
    for (auto x : r)
        dialogosPrueba().respuestas.enqueue(x);
}
inline void ElegirArchivos(std::initializer_list<QString> a)
{
    dialogosPrueba().archivos.clear();
    for (const auto &x : a)
        dialogosPrueba().archivos.enqueue(x);
}

/// A throw-away settings folder for the test's life: the settings file goes there.
class CarpetaAjustes {
public:
    // m_dir already exists when this body runs, so the variable points at a real, empty folder.
    CarpetaAjustes()
    {
        m_anterior = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    // Runs before m_dir is destroyed, so the variable stops naming the folder before it is
    // removed.
    ~CarpetaAjustes() { qputenv("XDG_CONFIG_HOME", m_anterior); }
    QString Ruta() const { return labels::RutaConfiguracionEtiquetas(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_anterior;
};

/// The label window's logic over the fake view and a database with: library 3 "BIBLIOTECA
/// DE CIENCIAS SOCIALES" (no short name), library 5 "Central" (short name "CEN"); a book
/// record 100 and a serial record 200, both with tag rows (050 "QA76" "R3/2004").
class EtiquetasBD : public BaseDatosPrueba {
protected:
    // Declared ahead of the view and the sheet: the folder is in place before either exists and
    // outlives both.
    CarpetaAjustes ajustes;
    VistaPrueba vista;
    std::unique_ptr<labels::EtiquetasBarras> hoja;
    // Shared by Libro and Revista and raised before use, so the first copy is 1001 and no two
    // copies of a test get the same id.
    int m_id = 1000;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function; without this
        // check the inserts would run with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These states live outside the fixture object, so they are reset here or one test's
        // leftovers would reach the next.
        copies::ReiniciarSesionCopias();
        labels::ModuloEtiquetas() = {};
        dialogosPrueba().Limpiar();
        // Record 100 alone carries tag 50; serial 200 has just its title in 245, so it offers no
        // classification from 050.
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto) VALUES "
            "(3, 'BIBLIOTECA DE CIENCIAS SOCIALES', NULL), (5, 'Central', 'CEN');"
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
            "titulo, autor, isbn) VALUES (100, 12, 3, 1, 'L', 'CAT', 'Libro', 'Autor', '970-1'), "
            "(200, 13, 3, 15, 'R', 'CAT', 'Revista', '', '');"
            "INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido) VALUES "
            "(100, 50, 'a', 'QA76'), (100, 50, 'b', 'R3/2004'), (200, 245, 'a', 'Revista')"));
    }

    void TearDown() override
    {
        // The sheet goes first, while the view, the module state and the database are still there.
        hoja.reset();
        labels::ModuloEtiquetas() = {};
        BaseDatosPrueba::TearDown();
    }

    /// A book copy of record 100 in `idbiblioteca` (copy, volume text, tome as given).
    void Libro(const QString &num, qint32 idbiblioteca = 3, int ejemplar = 1, const QString &volumen = "0",
               int tomo = 0)
    {
        // The several-argument arg() fills all the places in one pass, so a "%2" inside a number
        // is not expanded again. Quotes in `num` are doubled, which lets a test store O'B;
        // `volumen` goes in as given.
        Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                           "ejemplar, volumen, tomo) VALUES (%1, 100, 12, '%2', %3, %4, '%5', %6)")
                .arg(QString::number(++m_id), QString(num).replace("'", "''"), QString::number(idbiblioteca),
                     QString::number(ejemplar), volumen, QString::number(tomo)));
    }

    // Always on record 200 and in library 5, the one with a short name. `num` goes into the SQL
    // unchanged, so it must hold no quote.
    void Revista(const QString &num, int anio, int vol, int numero)
    {
        Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                           "revanio, revvol, revnum) VALUES (%1, 200, 13, '%2', 5, %3, %4, %5)")
                .arg(QString::number(++m_id), num, QString::number(anio), QString::number(vol),
                     QString::number(numero)));
    }

    /// The window loaded as it opens.
    labels::EtiquetasBarras &Abrir()
    {
        // A second call builds and loads a fresh sheet over the same view, which keeps whatever
        // the earlier one left in it.
        hoja = std::make_unique<labels::EtiquetasBarras>(vista);
        hoja->Form_Load();
        return *hoja;
    }

    /// Opened, with the consecutive suggestion off (the box keeps what is typed).
    labels::EtiquetasBarras &AbrirSinConsecutivo()
    {
        Abrir();
        // Done after Form_Load, so the box is off whatever loading left in it, and straight on the
        // member, so no click handler of the sheet runs.
        vista.marcadas.remove(labels::VistaEtiquetas::Casilla::chkConsecutivo);
        return *hoja;
    }

    /// Types `num` and clicks "Agregar -->".
    void Agregar(const QString &num)
    {
        // Abrir() must have run before this, since `hoja` is null until then.
        vista.txtCB = num;
        hoja->BtnAgregar_Click();
    }

    // One entry per cell in the order of Celdas, with empty numbers kept, so a comparison also
    // checks positions.
    QStringList Numeros() const
    {
        QStringList r;
        for (const auto &c : hoja->Celdas)
            r << c.NumAdqui;
        return r;
    }
};

}  // namespace q9::pruebas
