/*
 * Shares out received copies among analysts, working on plain lists and texts apart from one count
 * query and one message box. An assignment travels as a line of text: ItemAsignacion packs the
 * number and the login, and NumeroDeItem and AnalistaDeItem take them apart again. AsignarMarcados
 * and QuitarAsignaciones move copies between the two lists, GenerarResumenRecepcion reads the
 * assigned lines into a summary, and TextosDelResumen words it for the panel.
 */
#include "workflow/asignacion.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"

#include <cmath>

namespace q9::workflow {

namespace {
// Used both to write and to cut an item, so the two stay in step. The limit of 15 in
// AnalistaDeItem has to remain below it.
constexpr int AnchoNumero = 20;
}

QString ItemAsignacion(const QString &numadqui, const QString &analista)
{
    return numadqui.left(AnchoNumero).leftJustified(AnchoNumero, QLatin1Char(' ')) + QStringLiteral("-> ") + analista;
}

QString NumeroDeItem(const QString &item) { return item.left(AnchoNumero).trimmed(); }

QString AnalistaDeItem(const QString &item)
{
    // In a line from ItemAsignacion the arrow stands at index 20, so p is 21 and mid(22) starts
    // right after it. An arrow at index 3 gives p = 4 and counts as unassigned.
    const int p = item.indexOf(QStringLiteral("->")) + 1;  // 1-based, 0 when absent
    if (p <= 15)
        return AnalistaSinAsignar;
    return item.mid(p + 1).trimmed();
}

void AsignarMarcados(QList<ItemMarcable> &lista3, const QString &analista, QList<ItemMarcable> &lista4)
{
    if (analista.isEmpty())
        return;
    // Going backwards keeps the indexes still to visit valid after removeAt. It also reverses the
    // order: checked copies 1 and 3 are appended as 3, 1.
    for (qsizetype i = lista3.size() - 1; i >= 0; --i) {
        if (!lista3[i].marcado)
            continue;
        lista4.append({ItemAsignacion(NumeroDeItem(lista3[i].texto), analista), false});
        lista3.removeAt(i);
    }
}

void QuitarAsignaciones(QList<ItemMarcable> &lista4, bool todas, QList<ItemMarcable> &lista3)
{
    for (qsizetype i = lista4.size() - 1; i >= 0; --i) {
        if (!todas && !lista4[i].marcado)
            continue;
        lista3.append({NumeroDeItem(lista4[i].texto), false});
        lista4.removeAt(i);
    }
}

QString TextoSeleccion(const QString &texto, int items, int &marcar)
{
    const long long v = ValorInicial(texto);
    // Only the count is capped, not the text: "007" with 5 items marks 5 and returns "7".
    marcar = v <= 0 ? 0 : static_cast<int>(qMin<long long>(v, items));
    return QString::number(qMax(v, 0LL));
}

QString EtiquetaEjemplares(qsizetype n) { return QString::number(n) + QStringLiteral(" ejemplar(es)"); }

bool GenerarResumenRecepcion(const QStringList &itemsList4, const QHash<QString, int> &bibliotecas,
                             ResumenRecepcion &resumen, QString &error)
{
    resumen = {};
    for (const QString &item : itemsList4) {
        const QString numero = NumeroDeItem(item);
        resumen.asignaciones.append({numero, AnalistaDeItem(item), bibliotecas.value(numero, 0)});
        resumen.listaNumAdquis.append(numero);
    }
    resumen.numEjemplares = static_cast<int>(itemsList4.size());
    long cuenta = 0;
    const core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT count(iditem) FROM adquis.ejemplaresdetalle WHERE numadqui = ANY($1::text[])"),
        {resumen.listaNumAdquis}, cuenta, error);
    // The assignments and the copy count are already filled in here, so a caller must go by the
    // return value and not by the summary's contents.
    if (!rs.valido())
        return false;
    resumen.numTitulos = rs.Eof() ? 0 : rs.Campo(0).toInt();
    return true;
}

TextosResumen TextosDelResumen(const ResumenRecepcion &resumen, bool manual)
{
    TextosResumen t;
    if (manual) {
        t.etiquetaTitulos = QStringLiteral("     títulos");
        t.propuestaTitulos = QString::number(resumen.numTitulos);
        t.titulosVisibles = true;
    } else {
        t.etiquetaTitulos = QString::number(resumen.numTitulos) + QStringLiteral(" títulos");
        t.grabarHabilitado = true;
    }
    t.etiquetaEjemplares = QString::number(resumen.numEjemplares) + QStringLiteral(" ejemplares");
    return t;
}

void AvisarPasoFinal(bool manual)
{
    QString texto = QStringLiteral("Para seguir con la recepción y asignación puede incluir alguna nota de la recepción")
                    + core::vb::CRLF;
    if (manual)
        texto += core::vb::CRLF
                 + QStringLiteral("adicionalmente, deberá indicar directamente la cantidad de títulos que se están "
                                  "recibiendo");
    core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Informacion,
                             QStringLiteral("Paso final de la recepción"));
}

long long ValorInicial(const QString &texto)
{
    const double v = core::vb::Val(texto);
    // An infinite or undefined value counts as 0 and never reaches the integer conversion.
    return std::isfinite(v) ? core::vb::RedondeoBancario(v) : 0;
}

bool TitulosValidos(const QString &textoTitulos, int numEjemplares, long long valorEtiqueta)
{
    const long long t = ValorInicial(textoTitulos);
    // With 5 copies, "3" passes, while "0" and "6" pass only when the label's value is above zero.
    return (t > 0 && t <= numEjemplares) || valorEtiqueta > 0;
}

}  // namespace q9::workflow
