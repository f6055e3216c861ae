/*
 * Keeps the worksheet's rows in one vector and answers the sheet's calls from it. Rows are reached
 * either by tag number, through FilaDeTag, or by zero-based index, checked with Valida. A miss
 * reads as an empty text or 0, and a write to it changes nothing. CargarXML turns a definition
 * text into (tag, name) pairs and hands them to Definir, which replaces the rows.
 */
#include "support/hoja_captura_prueba.h"

#include "core/xml.h"

namespace q9::pruebas {

void HojaCapturaPrueba::Definir(const QVector<QPair<qint16, QString>> &etiquetas)
{
    filas.clear();
    for (const auto &e : etiquetas)
        filas << Fila{e.first, e.second, {}, {}, {}, false};
    // One blank row always remains, because CountEtiquetas reports the size less one and would
    // give -1 for an empty sheet.
    if (filas.isEmpty())
        filas << Fila{};
}

void HojaCapturaPrueba::Llenar(const QVector<Dato> &datos)
{
    filas.clear();
    for (const Dato &d : datos) {
        Fila f;
        f.numero = d.numero;
        f.indicador = d.indicador;
        f.texto = d.texto;
        filas.append(f);
    }
    if (filas.isEmpty())
        filas.append(Fila{});
}

// The first row with the tag wins; later rows that repeat it can be reached only by index.
int HojaCapturaPrueba::FilaDeTag(qint16 tag) const
{
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].numero == tag)
            return i;
    return -1;
}

// Indicators stay, unlike in BorrarFormulario; tags, names and locks survive both.
void HojaCapturaPrueba::Limpiar()
{
    for (Fila &f : filas)
        f.texto.clear(), f.referencia.clear();
}

// The first row stays with its contents, so the sheet is not left empty.
void HojaCapturaPrueba::Eliminar() { filas.resize(1); }

void HojaCapturaPrueba::BorrarFormulario()
{
    for (Fila &f : filas)
        f.texto.clear(), f.referencia.clear(), f.indicador.clear();
}

void HojaCapturaPrueba::LockEtiquetas(bool Valor)
{
    for (Fila &f : filas)
        f.bloqueada = Valor;
}

// Gives at most two characters, "10x" coming back as "10"; IndicadorCompleto returns the whole
// value. The repeat number is ignored, so a repeated tag answers from its first row.
QString HojaCapturaPrueba::LeerTagIndicador(qint16 queTag, qint16) const
{
    const int i = FilaDeTag(queTag);
    return i < 0 ? QString() : filas[i].indicador.left(2);
}

void HojaCapturaPrueba::AsignaTagIndicador(qint16 NumTag, const QString &Valor)
{
    const int i = FilaDeTag(NumTag);
    if (i >= 0)
        filas[i].indicador = Valor;
}

QString HojaCapturaPrueba::LeerTagContenidoRef(qint16 NumTag) const
{
    const int i = FilaDeTag(NumTag);
    return i < 0 ? QString() : filas[i].referencia;
}

QString HojaCapturaPrueba::ValorEtiquetaNum(qint16 num) const
{
    const int i = FilaDeTag(num);
    return i < 0 ? QString() : filas[i].texto;
}

bool HojaCapturaPrueba::AsignaValorEtiquetaNum(qint16 num, const QString &Valor)
{
    const int i = FilaDeTag(num);
    if (i < 0)
        return false;
    filas[i].texto = Valor;
    return true;
}

void HojaCapturaPrueba::AsignaNombreaEtiqueta(qint16 NumTag, const QString &NuevoNombre)
{
    const int i = FilaDeTag(NumTag);
    if (i >= 0)
        filas[i].nombre = NuevoNombre;
}

void HojaCapturaPrueba::AsignaTagContenidoRef(qint16 indice, const QString &Valor)
{
    if (Valida(indice))
        filas[indice].referencia = Valor;
}

QString HojaCapturaPrueba::ValorEtiqueta(qint16 indice) const
{
    return Valida(indice) ? filas[indice].texto : QString();
}

QString HojaCapturaPrueba::ValorEtiquetaInd(qint16 indice) const
{
    return Valida(indice) ? filas[indice].indicador.left(2) : QString();
}

void HojaCapturaPrueba::EntradaEtiqueta(qint16 indice, const QString &Valor)
{
    if (Valida(indice))
        filas[indice].texto = Valor;
}

void HojaCapturaPrueba::EntradaEtiquetaInd(qint16 indice, const QString &Valor)
{
    if (Valida(indice))
        filas[indice].indicador = Valor;
}

QString HojaCapturaPrueba::LeerContenidoRef(qint16 indice) const
{
    return Valida(indice) ? filas[indice].referencia : QString();
}

QString HojaCapturaPrueba::IndicadorCompleto(qint16 indice) const
{
    return Valida(indice) ? filas[indice].indicador : QString();
}

QString HojaCapturaPrueba::NombreEtiqueta(qint16 indice) const
{
    return Valida(indice) ? filas[indice].nombre : QString();
}

qint16 HojaCapturaPrueba::NumEtiqueta(qint16 indice) const { return Valida(indice) ? filas[indice].numero : qint16(0); }

// The call is logged even when the text does not parse. A root other than "marc" is searched as
// "dublin".
void HojaCapturaPrueba::CargarXML(const QString &xml, bool)
{
    llamadas << QStringLiteral("CargarXML");
    core::DocumentoXML doc;
    if (!doc.Cargar(xml))
        return;
    const QString raiz =
        doc.Raiz().Nombre() == QLatin1String("marc") ? QStringLiteral("marc") : QStringLiteral("dublin");
    QVector<QPair<qint16, QString>> defs;
    for (const core::NodoXML &c : doc.Seleccionar(QStringLiteral("//%1/etiquetas/captura").arg(raiz))) {
        const QList<core::NodoXML> h = c.Hijos();
        // The first child gives the tag, 0 when it is not a number, and the second the name; a
        // captura with fewer children is skipped.
        if (h.size() >= 2)
            defs.append({qint16(h[0].Texto().toInt()), h[1].Texto()});
    }
    // With no definitions, or more than 200, the rows stay as they were.
    if (!defs.isEmpty() && defs.size() <= 200)
        Definir(defs);
}

// Copies the row at index Posicion - 1 just below itself, with tag, name, indicator and lock but
// no text or reference. With 3 rows, Posicion 3 copies index 2 and appends the copy at index 3.
// Returns 9, changing nothing, when the sheet has 200 rows or Posicion is outside 1 to the row
// count.
int HojaCapturaPrueba::InsertaEtiqueta(qint16 Posicion)
{
    if (filas.size() >= 200 || Posicion < 1 || Posicion > filas.size())
        return 9;
    Fila nueva = filas[Posicion - 1];
    nueva.texto.clear();
    nueva.referencia.clear();
    filas.insert(Posicion, nueva);
    return 0;
}

}  // namespace q9::pruebas
