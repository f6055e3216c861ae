/*
 * Gives the search window a small set of calls over the record views. MostrarVistaFicha turns the
 * outcome of MostrarFicha into a bool, the table functions fix the columns and styles handed to
 * GeneraTablaHTML, and MostrarPaginaHTML passes a finished page to ShowHTML.
 */
#include "search/ui/vista_busqueda.h"

#include "core/ui/visor_html.h"
#include "search/mostrar_ficha.h"
#include "records/sesion_records.h"
#include "search/ui/mostrar_ficha.h"

#include <QProgressBar>

namespace q9::search::ui {

bool MostrarVistaFicha(long idficha, core::VisorHTML *visor, int estilo, records::DatosFicha &ficha, QString &error,
                       QProgressBar *barra, bool sinEjemplares)
{
    // The view hands its record back only when the page was shown.
    records::DatosFicha mostrada;
    records::InicializaFicha(mostrada);
    // MostrarFicha returns nothing, so -1 serves as the sign of failure: asked for record 25, a
    // shown view brings back 25, while a failed one leaves -1 and the caller's `ficha` stays as it
    // was.
    mostrada.idficha = -1;
    QString xml;
    MostrarFicha(qint32(idficha), visor, estilo, mostrada, xml, barra, sinEjemplares);
    if (mostrada.idficha != qint32(idficha)) {
        error = QStringLiteral("La ficha no se pudo mostrar");
        return false;
    }
    ficha = mostrada;
    return true;
}

QString MarcarPalabras(const QString &busqueda, const QString &valor, const QString &campo, const QString &campoBuscado)
{
    QString error;
    return resaltaValor(busqueda, valor, 1, campo, campoBuscado, error);
}

namespace {
const QString EstiloTabla = QStringLiteral("border:1px solid navy;");
const QString EstiloCelda = QStringLiteral("border:1px solid navy;background-color:rgb(230,237,251);");
}  // namespace

QString TablaEtiquetasHTML(const records::DatosFicha &ficha)
{
    // Titles and column numbers are parallel lists of seven: Contenido goes with 4 and Num with 6,
    // as 5 is left out.
    return GeneraTablaHTML(ficha, QStringLiteral("tagmarc"), EstiloTabla, EstiloCelda,
                           QStringLiteral("Ind1,Ind2,Tag,Sub,Contenido,Num,Pos"), QStringLiteral("0,1,2,3,4,6,7"), 2,
                           false, nullptr);
}

QString TablaEjemplaresHTML(const records::DatosFicha &ficha, QProgressBar *barra)
{
    BarraQt b(barra);
    // Progress needs both a load under way and a bar. `&b` can be passed without a bar, since
    // BarraQt then ignores the calls.
    const bool progreso = records::sesionRecords().EjemplaresAsyncEnCurso && barra;
    if (ficha.idtipomaterial == 15)
        return GeneraTablaHTML(ficha, QStringLiteral("numadqui"), EstiloTabla, EstiloCelda,
                               QStringLiteral("Ficha,Numadqui,Fecha ingreso,Bib,Escuela,Año,Volumen,Numero,N.Copia"),
                               QStringLiteral("2,3,4,5,6,10,11,12,13,16"), 0, progreso, &b);
    return GeneraTablaHTML(ficha, QStringLiteral("numadqui"), EstiloTabla, EstiloCelda,
                           QStringLiteral("Ficha,Numadqui,Fecha ingreso,Bib,Escuela,Ejemplar,Volumen,Tomo"),
                           QStringLiteral("2,3,4,5,6,10,11,12"), 0, progreso, &b);
}

bool MostrarPaginaHTML(const QString &html, core::VisorHTML *visor, QString &error)
{
    // A copy, because ShowHTML replaces its argument with the prepared page.
    QString pagina = html;
    return ShowHTML(pagina, visor, error, true);
}

}  // namespace q9::search::ui
