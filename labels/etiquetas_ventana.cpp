// The label window as it opens, activates and closes: the libraries, the printer, the
// settings file "Impr_CBarras.cnf", the hand-off of a list and the configuration panel.
#include "labels/etiquetas_barras.h"

#include "labels/consultas_etiquetas.h"
#include "labels/etiquetas_interno.h"

#include "core/archivos.h"
#include "core/codificacion.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <QFile>
#include <QStandardPaths>

namespace q9::labels {

using core::Botones;
using core::Icono;
using core::vb::RedondeoBancario;
using Boton = VistaEtiquetas::Boton;
using Texto = VistaEtiquetas::Texto;
using Casilla = VistaEtiquetas::Casilla;

namespace {

// Positions in the settings line: 0 to 5 the texts, 6 the label borders, 7 to 15 the first nine
// styles, 16 the page border, 17 the classification, 18 the tenth style. LeerConfiguracion and
// LineaConfiguracion must agree on them.
constexpr int ValoresConfiguracion = 19;

/// A settings value as a whole number, when it is one.
std::optional<long long> Numero(const std::optional<QString> &valor)
{
    if (!valor || !core::vb::IsNumeric(*valor))
        return std::nullopt;
    // Halves go to the even neighbour, so 0.5 reads as 0 and 1.5 as 2.
    return RedondeoBancario(core::vb::Val(*valor));
}

// The quotes keep a value that contains a comma, such as 5,6, in one piece when
// LeerLineaConfiguracion reads it back.
QString EntreComillas(const QString &t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

}  // namespace

QString RutaConfiguracionEtiquetas()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Impr_CBarras.cnf");
}

// Returns 19 entries whatever the line holds: a missing value is nullopt, a blank one is an empty
// string, and surplus pieces are dropped.
QVector<std::optional<QString>> LeerLineaConfiguracion(const QString &linea)
{
    // Values end at a comma outside double quotes; an empty line holds none.
    QStringList piezas;
    if (!linea.isEmpty()) {
        QString pieza;
        bool entreComillas = false;
        for (const QChar ch : linea) {
            // The quote switches the state and is also kept in the piece, because the second pass
            // needs it to recognise a quoted value. The line "11","5,6",1 gives the three pieces
            // "11", "5,6" and 1.
            if (ch == QLatin1Char('"'))
                entreComillas = !entreComillas;
            if (ch == QLatin1Char(',') && !entreComillas) {
                piezas << pieza;
                pieza.clear();
            } else {
                pieza += ch;
            }
        }
        piezas << pieza;
    }
    QVector<std::optional<QString>> valores(ValoresConfiguracion);
    for (int k = 0; k < ValoresConfiguracion && k < piezas.size(); ++k) {
        QString valor = core::vb::Trim(piezas[k]);
        if (valor.startsWith(QLatin1Char('"'))) {
            const int cierre = int(valor.indexOf(QLatin1Char('"'), 1));
            // Text after the closing quote is dropped: "11"x has that quote at index 3 and yields
            // the two characters 11. Without a closing quote, the length -1 takes the rest.
            valor = valor.mid(1, cierre < 0 ? -1 : cierre - 1);
        }
        valores[k] = valor;
    }
    return valores;
}

void EtiquetasBarras::LeerConfiguracion(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString linea = core::DesdeWindows1252(f.readAll()).section(QLatin1Char('\n'), 0, 0);
    if (linea.endsWith(QLatin1Char('\r')))
        linea.chop(1);
    const auto valores = LeerLineaConfiguracion(linea);

    const Texto textos[] = {Texto::M1, Texto::M2, Texto::M3, Texto::M4, Texto::Cols1, Texto::Fils1};
    // A missing text empties its box. Blank margins become 0 further down, and unusable counts are
    // replaced in Form_Load.
    for (int k = 0; k < 6; ++k)
        v.setTextoControl(textos[k], valores[k].value_or(QString()));
    const auto casilla = [this, &valores](Casilla c, int k) {
        const auto n = Numero(valores[k]);
        // An empty optional equals neither number, so a missing or unexpected value leaves the
        // check box as it was.
        if (n == 0 || n == 1)
            v.setMarcada(c, *n == 1);
    };
    casilla(Casilla::chkBordes, 6);
    const auto estilo = [this, &valores](int opcion, int k) {
        if (const auto n = Numero(valores[k]))
            v.setOptEstilo(opcion, *n != 0);
    };
    for (int opcion = 0; opcion < 9; ++opcion)
        estilo(opcion, 7 + opcion);
    estilo(9, 18);
    casilla(Casilla::chkBordePagina, 16);
    for (Texto t : {Texto::M1, Texto::M2, Texto::M3, Texto::M4})
        if (core::vb::Trim(v.TextoControl(t)).isEmpty())
            v.setTextoControl(t, QStringLiteral("0"));
    const auto clas = Numero(valores[17]);
    // LineaConfiguracion writes -1 when no classification is chosen; the range test then leaves
    // the options alone.
    if (clas && *clas >= 0 && *clas <= 2)
        v.setOptClas(int(*clas));
}

// Builds the line in the order LeerConfiguracion expects. With margins 11, 0, 0 and 5.6, a sheet
// of 3 by 10, both borders on, option 3 and no classification it gives
// "11","0","0","5.6","3","10",1,0,0,0,1,0,0,0,0,0,1,-1,0.
QString EtiquetasBarras::LineaConfiguracion() const
{
    QStringList partes;
    for (Texto t : {Texto::M1, Texto::M2, Texto::M3, Texto::M4, Texto::Cols1, Texto::Fils1})
        partes << EntreComillas(v.TextoControl(t));
    const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    partes << bit(v.Marcada(Casilla::chkBordes));
    for (int k = 0; k < 9; ++k)
        partes << bit(v.OptEstilo() == k);
    partes << bit(v.Marcada(Casilla::chkBordePagina));
    const int clas = v.optClas();
    partes << QString::number(clas >= 0 && clas <= 2 ? clas : -1);
    partes << bit(v.OptEstilo() == 9);
    return partes.join(QLatin1Char(',')) + core::vb::CRLF;
}

// The order matters: the settings fill the count boxes, the counts are then checked, and the cells
// are allocated from them. HojaLista stays false until that is done, so list handlers return early
// and Form_Unload does not write the settings after a failed load.
void EtiquetasBarras::Form_Load()
{
    TotalProcesados = 0;
    HojaLista = false;
    // Used on the two exits that leave the window open without a sheet.
    const auto cerrarLista = [this] {
        for (Boton b :
             {Boton::BtnAgregar, Boton::cmdSiguiente, Boton::cmdAbrirLista, Boton::cmdGrabarLista, Boton::cmdLista,
              Boton::cmdListaSiguientes, Boton::cmdBorrarSeleccLista, Boton::cmdLimpiarLista, Boton::BtnImprimir})
            v.Habilitar(b, false);
    };

    QVector<QPair<QString, qint32>> bibliotecas;
    QString error;
    if (!EntradasBibliotecas(bibliotecas, error)) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió el error :") + core::UltimoSQLSTATE() + QStringLiteral(" ")
                                     + error + QStringLiteral("-->"),
                                 Botones::Aceptar, Icono::Ninguno, detail::TituloVentana());
        cerrarLista();
        return;
    }
    v.LlenarCmbBiblioteca(bibliotecas);

    if (v.HayImpresora()) {
        // Printers are installed but the default one cannot be told.
        if (v.NombreImpresora().isEmpty()) {
            core::dialogos().Mensaje(
                QStringLiteral("No se pudo obtener información de la impresora. Asegúrece de tener una impresora "
                               "instalada y bien configurada para impresión."),
                Botones::Aceptar, Icono::Informacion, detail::TituloVentana());
            cerrarLista();
            return;
        }
        v.MostrarImpresora(v.NombreImpresora(), v.PuertoImpresora(), QStringLiteral("Lista para imprimir"));
    } else if (!v.OfreceArchivoPdf()) {
        // A PDF file can still be printed to: only a window without one warns and cannot print.
        core::dialogos().Mensaje(
            QStringLiteral("Advertencia: No se localizó ninguna impresora instalada en esta computadora."),
            Botones::Aceptar, Icono::Critico, QStringLiteral("No se detectaron impresoras instaladas"));
        v.setPicPrinterErrorVisible(true);
        v.Habilitar(Boton::BtnImprimir, false);
    }

    const QString ruta = RutaConfiguracionEtiquetas();
    if (QFile::exists(ruta))
        LeerConfiguracion(ruta);

    // Sizes above 3000 are taken as twips, at 15 to the pixel, and smaller ones as pixels already.
    // A width of 4200 gives 280 - 4 = 276, and so does a width of 280.
    const auto vista = [](double twips, int menos) {
        return qint32(RedondeoBancario(twips > 3000 ? twips / 15.0 - menos : twips - menos));
    };
    AnchoVista = vista(v.AnchoPctEstruct(), 4);
    AltoVista = vista(v.AltoPctEstruct(), 5);
    // Counts that are blank, or that no sheet can have, take the window's own.
    qint32 c = 3, r = 10;
    if (!detail::CuentasValidas(v.TextoControl(Texto::Cols1), v.TextoControl(Texto::Fils1), false, c, r)) {
        c = 3;
        r = 10;
        v.setTextoControl(Texto::Cols1, QStringLiteral("3"));
        v.setTextoControl(Texto::Fils1, QStringLiteral("10"));
    }
    NumColumnas = qint16(c);
    NumRenglones = qint16(r);
    CeldaActual = 0;
    // One empty cell for each position, 30 for a sheet of 3 by 10; the index runs row by row in
    // CalcularPagina.
    Celdas = QVector<CeldaEtiqueta>(c * r);
    HojaLista = true;
    Redibujar();
    PintaCuadroRojo();
}

void EtiquetasBarras::Form_Activate()
{
    // A list handed over is processed on one activation, and the flag is then cleared. This
    // precedes the reading of List1 below because it changes that list.
    if (ProcesarLista) {
        ProcesarListaNA(ListaNUMADQUIS, true);
        ProcesarLista = false;
    }
    const QStringList lista = v.List1();
    if (HojaLista && !lista.isEmpty()) {
        // cmdLista_Click turns its own button off, so numbers still waiting in the list get it
        // back here.
        v.Habilitar(Boton::cmdLista, true);
        v.Habilitar(Boton::cmdLimpiarLista, true);
        v.setLblListInfo(QString::number(lista.size()) + QStringLiteral(" registros cargados"));
    }
    v.FocoTxtCB();
    v.setAgregarPredeterminado(false);
}

void EtiquetasBarras::Form_Unload()
{
    // A load that stopped before reading the file would write the form's defaults over it.
    if (!HojaLista)
        return;
    // Written at every close; a file that cannot be written is left as it was.
    QString error;
    core::EscribirArchivoPrivado(RutaConfiguracionEtiquetas(), core::AWindows1252(LineaConfiguracion()), error);
}

// Clears the number and the flag that ColocarPendiente leaves in the module state before the
// window closes.
void EtiquetasBarras::cmdRegresar_Click()
{
    ModuloEtiquetas().ProcesandoLista = false;
    ModuloEtiquetas().NumAdquiPendiente.clear();
    v.Cerrar();
}

// The two panels occupy the same place in the window, so the preview is made inactive while the
// configuration covers it.
void EtiquetasBarras::cmdConfiguracion_Click()
{
    v.setPanelPreviewActivo(false);
    v.setPanelConfigurarVisible(true);
}

void EtiquetasBarras::cmdCerrarOpciones_Click()
{
    v.setPanelPreviewActivo(true);
    v.setPanelConfigurarVisible(false);
}

// Editing a count only enables the button; the sheet keeps its present columns and rows.
void EtiquetasBarras::Cols1_Change() { v.Habilitar(Boton::Aplicar_ColsReng, true); }

void EtiquetasBarras::Fils1_Change() { v.Habilitar(Boton::Aplicar_ColsReng, true); }

// Accepts a comma-separated list with or without single quotes: '000123', '000124' becomes two
// trimmed entries. A blank text returns false and leaves List1 unchanged; true means that the list
// was taken, not that labels were placed.
bool EtiquetasBarras::ProcesarListaNA(const QString &laLista, bool BorrarDatosPrevios)
{
    if (core::vb::Trim(laLista).isEmpty())
        return false;
    QStringList lista = BorrarDatosPrevios ? QStringList() : v.List1();
    for (const QString &pieza : QString(laLista).remove(QLatin1Char('\'')).split(QLatin1Char(',')))
        lista << core::vb::Trim(pieza);
    v.setList1(lista);
    // Up to 30 entries are placed at once. A longer list waits in List1 for the user to start it.
    if (lista.size() >= 1 && lista.size() <= 30)
        cmdLista_Click();
    return true;
}

}  // namespace q9::labels
