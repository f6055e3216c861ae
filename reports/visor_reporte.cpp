/*
 * Holds the report viewer's logic apart from its window: replaceable definition readers, checks of
 * the result and of typed numbers, the paging state and the row colours. The paging functions
 * describe the page the recordset stands on when they are called. Painting starts at
 * ColorearPagina, which settles the two colours and has ColorearFilas paint the even rows, then
 * the odd ones. The readers are the one shared state, kept for the whole program by
 * lectoresReporte().
 */
#include "reports/visor_reporte.h"

#include "core/vb.h"
#include "reports/definicion_reporte.h"
#include "reports/sesion_reports.h"

#include <limits>

namespace q9::reports {

LectoresReporte LectoresDeDefinicion()
{
    LectoresReporte l;
    l.ValidarEsquemaReporte = [](const core::DocumentoXML &d) { return ValidarEsquemaReporte(d); };
    l.LeerInfoReporte = [](const core::DocumentoXML &d, const QString &n) { return LeerInfoReporte(d, n); };
    l.LeerCamposReporte = [](const core::DocumentoXML &d, bool p) { return LeerCamposReporte(d, p); };
    l.LeerCamposBoolean = [](const core::DocumentoXML &d) { return LeerCamposBoolean(d); };
    l.LeerCamposStatus = [](const core::DocumentoXML &d) { return LeerCamposStatus(d); };
    l.LeerPaginado = [](const core::DocumentoXML &d) { return LeerPaginado(d); };
    // The reader takes 32-bit colours and the slot 64-bit ones, so the values go in and come back
    // through copies; a colour the reader leaves alone returns as the caller gave it.
    l.LeerColores = [](const core::DocumentoXML &d, qint64 &impar, qint64 &par) {
        qint32 i = static_cast<qint32>(impar), p = static_cast<qint32>(par);
        const int tomados = LeerColores(d, i, p);
        impar = i;
        par = p;
        return tomados;
    };
    l.LeerFiltros = [](const core::DocumentoXML &d) { return LeerFiltros(d); };
    return l;
}

LectoresReporte &lectoresReporte()
{
    // Built on the first call and handed out by reference, so a reader replaced here serves later
    // callers too.
    static LectoresReporte l = LectoresDeDefinicion();
    return l;
}

bool ValidarCamposConsulta(const RecordsetReporte &rs)
{
    const QStringList &alias = RepAliasCampos();
    // Keeps alias[i] in range below: with 3 columns and 5 aliases the first 3 are compared, with 6
    // columns the check fails here.
    if (!rs.valido() || alias.size() < rs.FieldCount())
        return false;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.NombreCampo(i) != alias[i])
            return false;
    return true;
}

int RegistrosPorPaginaDe(const QString &entrada)
{
    const QString t = entrada.trimmed();
    if (!core::vb::IsNumeric(t))
        return 100;
    // 2.5 gives 2 and 3.5 gives 4; 0.5 rounds to 0 and so falls back to 100, as 40000 does.
    const long long n = core::vb::RedondeoBancario(core::vb::Val(t));
    return n > 0 && n <= std::numeric_limits<qint16>::max() ? int(n) : 100;
}

long long NumeroInicial(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i].isDigit())
        ++i;
    bool ok = false;
    const long long n = texto.left(i).toLongLong(&ok);
    // Digits too many for the type give its largest value, so a huge number is not mistaken for
    // none; "12/40" gives 12.
    return ok ? n : (i > 0 ? std::numeric_limits<long long>::max() : 0);
}

int PaginaMostrada(const RecordsetReporte &rs)
{
    const int a = rs.AbsolutePage();
    const int p = rs.PageCount();
    return a == p || a == -3 ? p : a;
}

EstadoNavegacion Navegacion(const RecordsetReporte &rs)
{
    EstadoNavegacion e;
    const int a = rs.AbsolutePage();
    const int p = rs.PageCount();
    // Tested before the first page: a single page is also page 1 and must not enable the next
    // buttons.
    if (rs.RecordCount() <= 0 || p == 1) {
        e.pagina = QString::number(p);
    } else if (a == 1) {
        e.pagina = QStringLiteral("1");
        e.siguientes = true;
    } else if (a == p || a == -3) {
        e.pagina = QString::number(p);
        e.anteriores = true;
    } else {
        e.pagina = QString::number(a);
        e.anteriores = e.siguientes = true;
    }
    return e;
}

void ColorearFilas(ModeloGrid &grid, qint64 color, int primeraFila, qint64 colorPar, qint64 colorImpar)
{
    const int filas = grid.rowCount();
    const int columnas = grid.columnCount();
    // Only the first merged column is painted by groups; a further one is painted like a plain
    // column.
    int agrupada = -1;
    for (int c = 0; c < columnas && agrupada < 0; ++c)
        if (grid.Combinar(c))
            agrupada = c;
    for (int c = 0; c < columnas; ++c) {
        if (c == agrupada)
            continue;
        for (int f = primeraFila; f <= filas; f += 2)
            grid.PonerColor(f - 1, c, color);
    }
    if (agrupada < 0)
        return;
    // Groups alternate from the odd-row colour; empty cells before the first text stay even.
    QString anterior;
    int grupos = 0;
    qint64 actual = colorPar;
    for (int f = 0; f < filas; ++f) {
        // Texts "", "A", "A", "B" get even, odd, odd, even: the colour changes with the text, not
        // with the row.
        const QString t = grid.Texto(f, agrupada);
        if (t != anterior) {
            actual = grupos % 2 == 0 ? colorImpar : colorPar;
            ++grupos;
            anterior = t;
        }
        grid.PonerColor(f, agrupada, actual);
    }
}

void ColorearPagina(ModeloGrid &grid, qint64 colorPar, qint64 colorImpar)
{
    auto sinColor = [](qint64 c) { return c <= 0 || c == ColorBlanco; };
    if (sinColor(colorPar) && sinColor(colorImpar))
        return;
    const qint64 par = colorPar <= 0 ? ColorBlanco : colorPar;
    const qint64 impar = colorImpar <= 0 ? ColorBlanco : colorImpar;
    ColorearFilas(grid, par, 2, par, impar);
    ColorearFilas(grid, impar, 1, par, impar);
}

}  // namespace q9::reports
