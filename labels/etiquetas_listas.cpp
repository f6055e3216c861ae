// The label window's entry box, the next-number button and the list runs: list files,
// "Procesar lista ->", "Siguientes ->>" and the list's buttons.
#include "labels/etiquetas_barras.h"

#include "labels/etiquetas_interno.h"

#include "copies/consultas_ejemplares.h"
#include "copies/metadata_ejemplar.h"
#include "core/codificacion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <QFile>

namespace q9::labels {

using core::Botones;
using core::Icono;
using core::Respuesta;
using core::vb::CRLF;
using Boton = VistaEtiquetas::Boton;

namespace {

// Both the open and the save dialog use this filter.
const QString FiltroListas = QStringLiteral("Archivos de Texto (*.txt)");

/// An error of a list file as the window shows it: its number and description.
QString ErrorArchivo(const QFile &f) { return QString::number(int(f.error())) + QStringLiteral(" ") + f.errorString(); }

}  // namespace

// Fills the information box from one lookup. A count below 1 replaces what was shown with the
// not-found text, so the data of an earlier copy does not stay on screen.
void EtiquetasBarras::DespliegaDatosEjemplar(const QString &queNumAdqui)
{
    copies::MetadataEjemplar e;
    quint8 preferencia = 0;
    if (copies::CargaDatosEtiquetaEjemplar(queNumAdqui, e, preferencia, false, 0) < 1)
        v.setTXTinfo(QStringLiteral(" * No encontrado * ") + CRLF);
    else
        v.setTXTinfo(TextoInformacion(e.Titulo(), e.Autor(), e.ISBN(), e.Clasificacion()));
}

// Asks for the copy that follows the number in the entry box, writes that number back into the box
// and adds it through BtnAgregar_Click, so repeated clicks walk through the numbers. When none
// follows, the box is emptied and nothing is added.
void EtiquetasBarras::cmdSiguiente_Click()
{
    // HojaLista turns true near the end of Form_Load, once the cells exist. After a load that
    // stopped early, this handler does nothing.
    if (!HojaLista)
        return;
    v.setLblListStatus({});
    v.setLblListInfo({});
    copies::MetadataEjemplar e;
    if (copies::CargaDatosEtiquetaSiguiente(v.TxtCB(), e) <= 0) {
        v.setTXTinfo(QStringLiteral(" * No encontrado * ") + CRLF);
        v.setTxtCB({});
        core::dialogos().Mensaje(QStringLiteral("No hay más números de adquisición disponibles"), Botones::Aceptar,
                                 Icono::Ninguno, QString());
        return;
    }
    v.setTXTinfo(TextoInformacion(e.Titulo(), e.Autor(), e.ISBN(), e.Clasificacion()));
    v.setTxtCB(e.numadqui().trimmed());
    v.FocoTxtCB();
    BtnAgregar_Click();
}

// A text that differs from the last one is added at once. The same text reported again is not
// added but arms Enter, so a second label remains possible: 000123 adds one label, 000123 again
// waits, and the Enter that TxtCB_KeyPress receives adds another.
void EtiquetasBarras::TxtCB_DatosCambiados(const QString &texto)
{
    if (texto != UltimoTextoSugerido) {
        UltimoTextoSugerido = texto;
        BtnAgregar_Click();
        AgregarConEnter = false;
    } else {
        v.setAgregarPredeterminado(false);
        AgregarConEnter = true;
    }
}

void EtiquetasBarras::TxtCB_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13 && AgregarConEnter)
        BtnAgregar_Click();
}

// Hands the number over through the shared module state instead of the entry box; both fields must
// be set before BtnAgregar_Click runs.
void EtiquetasBarras::ColocarPendiente(const QString &numero)
{
    ModuloEtiquetas().NumAdquiPendiente = numero;
    ModuloEtiquetas().ProcesandoLista = true;
    BtnAgregar_Click();
}

void EtiquetasBarras::cmdLista_Click()
{
    if (!HojaLista)
        return;
    QStringList lista = v.List1();
    if (lista.isEmpty())
        return;
    v.setTxtCB({});
    // The starting cell is kept in its own variable because the list index and the count taken are
    // both measured from it.
    const int s = CeldaActual;
    const int n = int(lista.size());
    const int celdas = NumCeldas();
    // The last cell to fill. From cell 0 of 30 with 45 numbers it is 29. From cell 10 with 5
    // numbers it is also 29, and the loop's second condition stops after cell 14.
    const int e = s == 0 ? std::min(celdas, n) - 1 : celdas - 1;
    int i = s;
    for (; i <= e && i - s < n; ++i)
        ColocarPendiente(lista[i - s]);
    const int tomados = i - s;
    v.Habilitar(Boton::cmdLista, false);
    lista.remove(0, tomados);
    // The left side is the room there was when the run began. From cell 10 of 30 it is 20, so 25
    // numbers leave 5 in the list for the next sheet.
    if (celdas - s < n) {
        core::dialogos().Mensaje(
            QStringLiteral("Todavía quedan números de adquisición por pasar a la página de códigos de barras,") + CRLF
                + QStringLiteral("después de imprimir la página actual pulse el botón de 'siguientes ->>'") + CRLF
                + QStringLiteral("para continuar con los ejemplares faltantes"),
            Botones::Aceptar, Icono::Informacion, QStringLiteral("Pendientes por procesar"));
        v.Habilitar(Boton::cmdListaSiguientes, true);
        TotalProcesados += tomados;
        v.setLblListStatus(QString::number(TotalProcesados) + QStringLiteral(" procesados..."));
    } else {
        // A list that fits ends the run, so the total that grows over several sheets goes back to
        // 0.
        v.setLblListStatus(QString::number(tomados) + QStringLiteral(" procesados..."));
        TotalProcesados = 0;
    }
    v.setList1(lista);
}

void EtiquetasBarras::cmdListaSiguientes_Click()
{
    if (!HojaLista)
        return;
    // The range tests come first so that Celdas is not indexed outside its bounds. Any answer but
    // yes leaves the sheet and the list as they are.
    if (CeldaActual >= 0 && CeldaActual < NumCeldas() && Celdas[CeldaActual].TieneEtiqueta()) {
        if (core::dialogos().Mensaje(
                QStringLiteral("Asegúrese de haber imprimido la página anterior de etiquetas de códigos de barras, "
                               "actualmente no está vacía ¿Desea limpiarla para continuar con el procesamiento de "
                               "los ejemplares faltantes?"),
                Botones::SiNo, Icono::Pregunta, QStringLiteral("Página de etiquetas con datos"))
            != Respuesta::Si)
            return;
        cmdLimpiarHoja_Click();
    }
    QStringList lista = v.List1();
    const int total = int(lista.size());
    // One click takes at most one sheet from the front of the list. With 30 cells and 40 numbers
    // left, this click takes 30 and the button stays enabled; the next takes 10 and ends the run
    // below.
    const int n = std::min(NumCeldas(), total);
    for (int i = 0; i < n; ++i)
        ColocarPendiente(lista[i]);
    if (NumCeldas() >= total) {
        v.Habilitar(Boton::cmdListaSiguientes, false);
        v.Habilitar(Boton::cmdLimpiarLista, false);
        v.Habilitar(Boton::cmdGrabarLista, false);
        v.Habilitar(Boton::cmdAbrirLista, true);
    }
    v.Habilitar(Boton::cmdLista, false);
    TotalProcesados += n;
    v.setLblListStatus(QString::number(TotalProcesados) + QStringLiteral(" procesados..."));
    lista.remove(0, n);
    v.setList1(lista);
}

void EtiquetasBarras::cmdAbrirLista_Click()
{
    if (!HojaLista)
        return;
    const QString ruta = core::dialogos().AbrirArchivo(QStringLiteral("Abrir lista"), QString(), FiltroListas);
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        core::dialogos().Mensaje(ErrorArchivo(f), Botones::Aceptar, Icono::Ninguno,
                                 QStringLiteral("Cargar listado [Códigos de Barras]"));
        return;
    }
    QStringList lineas = core::DesdeWindows1252(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // The line break after the last line ends it; it does not start another.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();

    // The file's numbers are appended to what the list already holds, and a number that occurs
    // twice is listed twice.
    QStringList lista = v.List1();
    int cargados = 0;
    for (QString linea : lineas) {
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        linea = core::vb::Trim(linea).remove(QLatin1Char('\t'));
        // Up to 19 characters without an inner space pass: 000123 goes on to the lookup, while 000
        // 123 is skipped without a message.
        if (linea.size() >= 20 || linea.contains(QLatin1Char(' ')))
            continue;
        QString ultimo;
        // Each remaining line costs one query. A number without a record is left out, and the rest
        // of the file is still loaded.
        if (copies::AbrirListadoFichas(copies::SqlFichaDelEjemplar, {linea}, ultimo) >= 1) {
            lista << linea;
            ++cargados;
        }
    }
    v.setList1(lista);
    if (cargados > 0) {
        core::dialogos().Mensaje(QStringLiteral("Listado cargado con éxito"), Botones::Aceptar, Icono::Informacion,
                                 detail::TituloVentana());
        v.Habilitar(Boton::cmdLimpiarLista, true);
        v.Habilitar(Boton::cmdGrabarLista, true);
        v.Habilitar(Boton::cmdLista, true);
        // Opening stays disabled until cmdLimpiarLista_Click or the last batch of
        // cmdListaSiguientes_Click enables it again.
        v.Habilitar(Boton::cmdAbrirLista, false);
    } else {
        core::dialogos().Mensaje(QStringLiteral("No se identificaron ejemplares asociados de este listado"),
                                 Botones::Aceptar, Icono::Exclamacion, QStringLiteral("No hubo ejemplares"));
    }
    v.setLblListInfo(QString::number(cargados) + QStringLiteral(" ejemplares cargados"));
    v.setLblListStatus({});
}

// Saves the numbers of the labels on the sheet, not the entries of List1, one per line as
// cmdAbrirLista_Click reads them.
void EtiquetasBarras::cmdGrabarLista_Click()
{
    if (!HojaLista)
        return;
    const QString ruta = core::dialogos().GuardarArchivo(QStringLiteral("Guardar lista"), QString(), FiltroListas);
    if (ruta.isEmpty())
        return;
    QString texto;
    for (const auto &c : Celdas)
        if (c.TieneEtiqueta())
            texto += c.NumAdqui + CRLF;
    if (texto.isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("No ha agregado ningún ejemplar."), Botones::Aceptar,
                                 Icono::Informacion, QStringLiteral("Guardar lista"));
        v.Habilitar(Boton::cmdGrabarLista, false);
        return;
    }
    QFile f(ruta);
    // The flush belongs to the test because a write may only reach the buffer; without it, a full
    // disk could go unnoticed before the success message. An existing file is emptied as soon as
    // it opens.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(core::AWindows1252(texto)) < 0 || !f.flush()) {
        core::dialogos().Mensaje(ErrorArchivo(f));
        return;
    }
    f.close();
    core::dialogos().Mensaje(QStringLiteral("Listado grabado con éxito en ") + ruta, Botones::Aceptar,
                             Icono::Informacion, QString());
}

void EtiquetasBarras::List1_Click()
{
    if (!HojaLista)
        return;
    const QStringList lista = v.List1();
    const bool hay = !lista.isEmpty();
    const int i = v.List1Seleccionado();
    if (hay && i >= 0 && i < lista.size())
        DespliegaDatosEjemplar(lista[i]);
    // Both buttons depend on the list having entries, not on a valid selection;
    // cmdBorrarSeleccLista_Click checks the index itself.
    v.Habilitar(Boton::cmdBorrarSeleccLista, hay);
    v.Habilitar(Boton::cmdLimpiarLista, hay);
}

void EtiquetasBarras::List1_GotFocus()
{
    if (HojaLista && !v.List1().isEmpty())
        v.Habilitar(Boton::cmdGrabarLista, true);
}

void EtiquetasBarras::cmdBorrarSeleccLista_Click()
{
    if (!HojaLista)
        return;
    v.Habilitar(Boton::cmdLimpiarLista, false);
    QStringList lista = v.List1();
    const int i = v.List1Seleccionado();
    if (lista.isEmpty() || i < 0 || i >= lista.size()) {
        core::dialogos().Beep();
    } else {
        lista.removeAt(i);
        v.setList1(lista);
    }
    // The removal uses up the selection, so this button waits for List1_Click to enable it again.
    v.Habilitar(Boton::cmdBorrarSeleccLista, false);
    if (!lista.isEmpty())
        v.Habilitar(Boton::cmdLimpiarLista, true);
}

// Empties the list but not the sheet: labels already placed stay in Celdas.
void EtiquetasBarras::cmdLimpiarLista_Click()
{
    if (!HojaLista)
        return;
    v.setList1({});
    v.setLblListInfo({});
    v.Habilitar(Boton::cmdAbrirLista, true);
    for (Boton b : {Boton::cmdGrabarLista, Boton::cmdLista, Boton::cmdLimpiarLista, Boton::cmdBorrarSeleccLista})
        v.Habilitar(b, false);
}

}  // namespace q9::labels
