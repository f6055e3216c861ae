/*
 * Builds the column set of the copies list and counts the analytic records tied to one copy. The
 * list is ten shared columns, a middle block chosen by material type and five closing ones.
 * SubItemAnaliticas gives the position of the column that opens the closing block in
 * ColumnasEjemplares, so the two must change together. The count is a separate database query that
 * does not touch the list.
 */
#include "editor/ejemplares_editor.h"

#include "core/conexion.h"

namespace q9::editor {

QVector<ColumnaEjemplares> ColumnasEjemplares(qint32 tipoMaterial)
{
    QVector<ColumnaEjemplares> c = {
        {QStringLiteral("idejemplar"), QStringLiteral(" "), 0},
        {QStringLiteral("idficha"), QStringLiteral(" "), 0},
        {QStringLiteral("ficha_no"), QStringLiteral(" "), 0},
        {QStringLiteral("no_adqui"), QStringLiteral("NumAdqui"), 1500},
        {QStringLiteral("fechaingreso"), QStringLiteral("Ingreso en"), 1200},
        {QStringLiteral("idbiblioteca"), QStringLiteral("Bib."), 500},
        {QStringLiteral("idescuela"), QStringLiteral("Esc."), 500},
        {QStringLiteral("idcoleccion"), QStringLiteral("Colecc."), 700},
        {QStringLiteral("accesible"), QStringLiteral("Acces."), 700},
        {QStringLiteral("analista"), QStringLiteral(" "), 0},
    };
    // Ten columns come before this block; a serial adds seven and any other type three.
    if (tipoMaterial == 15)
        c += {{QStringLiteral("revanio"), QStringLiteral("Año"), 750},
              {QStringLiteral("revvol"), QStringLiteral("Vol."), 750},
              {QStringLiteral("revnum"), QStringLiteral("Num."), 750},
              {QStringLiteral("revejemplar"), QStringLiteral("N.Copia"), 850},
              {QStringLiteral("revnumespecial"), QStringLiteral("Especial"), 850},
              {QStringLiteral("revnotaejemplar"), QStringLiteral(" "), 0},
              {QStringLiteral("idholding"), QStringLiteral(" "), 0}};
    else
        c += {{QStringLiteral("ejemplar"), QStringLiteral("Ejemplar"), 1000},
              {QStringLiteral("volumen"), QStringLiteral("Volumen"), 900},
              {QStringLiteral("tomo"), QStringLiteral("Tomo"), 900}};
    c += {{QStringLiteral("numanaliticas"), QStringLiteral("Analiticas"), 1100},
          {QStringLiteral("proyecto"), QStringLiteral("Proyecto"), 0},
          {QStringLiteral("idtipomaterial"), QStringLiteral("IdTPM"), 0},
          {QStringLiteral("esmatcomp"), QStringLiteral("EsCOMPL?"), 1100},
          {QStringLiteral("idmatcomp"), QStringLiteral("TPM_CMP"), 0}};
    return c;
}

// Counted from zero, 10 + 7 = 17 and 10 + 3 = 13: a column added or removed before numanaliticas
// shifts these numbers.
int SubItemAnaliticas(qint32 tipoMaterial) { return tipoMaterial == 15 ? 17 : 13; }

// Goes from the accession number to its holdings and counts the records on them; `cuenta` keeps
// its old value when the result is false.
bool CuentaAnaliticasEjemplar(const QString &noAdqui, qint64 &cuenta)
{
    long filas = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT count(*) as numANA FROM analisis.fichas f WHERE f.idholding IN (SELECT DISTINCT "
                       "ei.idholding FROM analisis.ejemplares ei WHERE ei.no_adqui=$1);"),
        {noAdqui.trimmed()}, filas, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return false;
    cuenta = rs.Campo(0).toLongLong();
    return true;
}

}  // namespace q9::editor
