/*
 * Computes the values a copy form proposes, compares a copy with what acquisitions recorded, and
 * decides whether the form may be saved. Every query goes through Consulta with bound values, and
 * typed numbers go through Entero, which yields nothing for text that is not a whole number. The
 * proposals only read: they reserve no number. ValidaCampos ties the rest together, using
 * ExisteNumAdquiEnLista for the assigned numbers and MuestraLeyendaMetadataReferencia for the
 * legend, and returns the outcome for the caller to apply to its controls.
 */
#include "copies/modelo_ejemplares.h"

#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/vb.h"
#include "records/contexto.h"
#include "records/sesion_records.h"

namespace q9::copies {

namespace {

using core::Botones;
using core::Icono;
using core::vb::CRLF;

const QString TituloAgregar = QStringLiteral("Agregar ejemplares");

// Blank text, decimals, trailing letters and values beyond 32 bits all give nothing: " 12 " is 12,
// "12a" is not a number. A sign is accepted, so "-3" gets through and the limits are left to
// EnRango.
std::optional<qint32> Entero(const QString &texto)
{
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

core::Conexion::Resultado Consulta(const QString &sql, const QVariantList &valores)
{
    return core::ConexionBD().Ejecutar(sql, valores);
}

// The number without one leading capital R.
QString SinR(const QString &n) { return n.startsWith(QLatin1Char('R')) ? n.mid(1) : n; }

void Aviso(const QString &texto) { core::dialogos().Mensaje(texto, Botones::Aceptar, Icono::Informacion, TituloAgregar); }

// A missing value counts as out of range, so a blank box fails here too; both 0 and `maximo` are
// accepted.
bool EnRango(const std::optional<qint32> &v, qint32 maximo) { return v && *v >= 0 && *v <= maximo; }

}  // namespace

// Lendable adds 1 and visible adds 2, so a copy that is visible but not lendable gets 2.
// ActivaAccesibilidad reads the same two bits back.
qint32 GetCodigoAccesibilidad(bool prestable, bool consultable) { return (prestable ? 1 : 0) + (consultable ? 2 : 0); }

std::optional<std::pair<bool, bool>> ActivaAccesibilidad(qint32 codigo)
{
    // Negative codes are refused as well: their bits would otherwise be read as if they were
    // boxes.
    if (codigo < 0 || codigo > 3)
        return std::nullopt;
    return std::make_pair((codigo & 1) != 0, (codigo & 2) != 0);
}

qint32 PropuestaEjemplarLibro(qint32 idficha, qint32 idbiblioteca)
{
    // The proposal is a count, not the highest number in use: two copies in the library give 3,
    // whatever numbers they carry. Each library counts separately, so the first copy in another
    // one is proposed as 1.
    const auto r = Consulta(QStringLiteral("SELECT count(*) AS num FROM analisis.ejemplares WHERE idficha = $1 "
                                           "AND idbiblioteca = $2"),
                            {idficha, idbiblioteca});
    if (!r.ok || r.rs.Eof())
        return 1;
    return r.rs.Campo(0).toInt() + 1;
}

std::optional<PropuestaNumero> PropuestaAnio(qint32 idficha, const QString &anio)
{
    const auto a = Entero(anio);
    if (!a)
        return std::nullopt;
    // Copies without a number (analytics of other materials) never lead the order.
    const auto r = Consulta(QStringLiteral("SELECT max(revvol) AS vol, revnum AS num FROM analisis.ejemplares WHERE "
                                           "idficha = $1 AND revanio = $2 GROUP BY revnum ORDER BY 2 DESC NULLS LAST "
                                           "LIMIT 1"),
                            {idficha, *a});
    // A failed query gives nothing, whereas a year without copies gives the defaults, so the
    // caller can tell the two apart.
    if (!r.ok)
        return std::nullopt;
    PropuestaNumero p;
    if (!r.rs.Eof()) {
        p.volumen = r.rs.Campo(0).toInt();
        p.numero = r.rs.Campo(1).toInt() + 1;
    }
    return p;
}

std::optional<qint32> PropuestaEjemplarRevista(qint32 idficha, const QString &anio, const QString &vol,
                                               const QString &num)
{
    const auto a = Entero(anio);
    const auto v = Entero(vol);
    const auto n = Entero(num);
    if (!a || !v || !n)
        return std::nullopt;
    const auto r = Consulta(QStringLiteral("SELECT max(revejemplar) FROM analisis.ejemplares WHERE idficha = $1 AND "
                                           "revanio = $2 AND revvol = $3 AND revnum = $4"),
                            {idficha, *a, *v, *n});
    if (!r.ok)
        return std::nullopt;
    // An aggregate without grouping returns a row even when no copy matches, with a null maximum,
    // so the null test is what detects an issue without copies. Numbering starts at 0 here, unlike
    // books: the first copy is proposed as 0 and the next as 1.
    if (r.rs.Eof() || r.rs.EsNulo(0))
        return 0;
    return r.rs.Campo(0).toInt() + 1;
}

QVector<TrazaAdquisicion> TrazasAdquisicion(const QString &numAdqui)
{
    QVector<TrazaAdquisicion> trazas;
    // UNION drops identical rows, so a number with the same library and school in both tables
    // gives one trace. Fields are read by position below, so both halves must keep the same column
    // order.
    auto r = Consulta(QStringLiteral("SELECT numadqui, idbiblioteca, idescuela FROM adquis.trazabilidadadq WHERE "
                                     "numadqui = $1 UNION \nSELECT numadqui, idbiblioteca, idescuela FROM "
                                     "adquis.trazabilidaddon WHERE numadqui = $1"),
                      {numAdqui.trimmed()});
    // A failed query looks the same to the caller as a number without traces: an empty list.
    if (!r.ok)
        return trazas;
    for (; !r.rs.Eof(); r.rs.MoveNext())
        trazas.append({r.rs.Campo(1).toInt(), r.rs.Campo(2).toInt()});
    return trazas;
}

QStringList NumerosAsignados()
{
    QStringList numeros;
    // The count is requested before the list is read. Entries run from 1, so position 0 is
    // skipped, and the size test keeps a count larger than the list from reading past its end.
    const qint32 n = records::GetEjemplaresAsignados();
    const QVector<records::EjemplarAsignado> &lista = records::EjemplaresAsignados();
    for (qint32 i = 1; i <= n && i < lista.size(); ++i)
        numeros << lista[i].numadqui;
    return numeros;
}

bool ExisteNumAdquiEnLista(const QString &num, const QStringList &lista)
{
    // An empty list means no restriction, not that nothing is allowed; ValidaCampos then skips its
    // whole assigned-number block.
    if (num.isEmpty() || lista.isEmpty())
        return true;
    // Both sides lose the prefix, so it does not matter which one carries it. Only a capital R is
    // removed: "r0015" does not match "0015".
    const QString buscado = SinR(num);
    for (const QString &item : lista)
        if (SinR(item) == buscado)
            return true;
    return false;
}

std::optional<QString> MuestraLeyendaMetadataReferencia(const QString &num, qint32 idbiblioteca, qint32 idescuela)
{
    if (num.trimmed().isEmpty() || idbiblioteca < 0 || idescuela < 1)
        return std::nullopt;
    // The join with libraries drops a trace whose library is not in the catalogue, while the left
    // join keeps one whose school is missing, with a null `laesc`. The donation id comes out under
    // the name idsolicitud because a union takes its column names from the first half; `tipo`
    // tells the two apart.
    auto r = Consulta(
        QStringLiteral("SELECT adq.numadqui, adq.idbiblioteca, adq.idescuela, 'Bib (' || adq.idbiblioteca || ') - ' "
                       "|| b.nombre as labib ,'Esc (' || adq.idescuela || ') - ' || e.nombre as laesc, "
                       "'Financiamiento (' || adq.idfinanciamiento || ')' as ffin,' (' || adq.idsolicitud || ') ' as "
                       "lasol, adq.tipo FROM (\nSELECT numadqui, idbiblioteca, idescuela, idsolicitud, "
                       "idfinanciamiento, 'S' AS tipo FROM adquis.trazabilidadadq UNION \nSELECT numadqui, "
                       "idbiblioteca, idescuela, iddonacion, idfinanciamiento, 'D' AS tipo FROM "
                       "adquis.trazabilidaddon) AS adq INNER JOIN catalogos.bibliotecas b ON "
                       "b.idbiblioteca=adq.idbiblioteca LEFT JOIN catalogos.escuelas e ON e.idescuela=adq.idescuela "
                       "WHERE adq.numadqui = $1"),
        {num.trimmed()});
    if (!r.ok) {
        core::dialogos().Mensaje(QStringLiteral("Ocurrió un error no previsto: ") + r.sqlstate + QStringLiteral(", ")
                                     + r.mensaje,
                                 Botones::Aceptar, Icono::Critico,
                                 QStringLiteral("Error [ejemplar mostrar metadata Adquis]"));
        return std::nullopt;
    }
    if (r.rs.Eof())
        return std::nullopt;
    int coinciden = 0;
    // Null ids are tested before comparing: library 0 passes the entry check, so a null read as 0
    // must not count as agreement.
    for (r.rs.MoveFirst(); !r.rs.Eof(); r.rs.MoveNext())
        if (!r.rs.EsNulo(1) && !r.rs.EsNulo(2) && r.rs.Campo(1).toInt() == idbiblioteca
            && r.rs.Campo(2).toInt() == idescuela)
            ++coinciden;
    if (coinciden == 1)
        return std::nullopt;
    // The count left the cursor past the last row. Going back to the first means the legend
    // describes a single trace, even when the number has several.
    r.rs.MoveFirst();
    // Turns a null field into empty text, which `lasol` and `tipo` rely on because they are used
    // below without a null test of their own.
    auto texto = [&](const char *campo) {
        return r.rs.EsNulo(QString::fromLatin1(campo)) ? QString() : r.rs.Texto(QString::fromLatin1(campo));
    };
    QString leyenda = QStringLiteral("  PRECAUCION:") + CRLF
                      + QStringLiteral("          Se ha detectado que los valores actuales de Biblioteca o Escuela")
                      + CRLF
                      + QStringLiteral(
                          "          no coinciden con los datos asignados desde el proceso de Adquisiciones")
                      + CRLF + QStringLiteral("  DATOS ORIGINALES: ") + CRLF;
    if (!r.rs.EsNulo(QStringLiteral("labib")))
        leyenda += QStringLiteral("     ") + texto("labib").trimmed();
    leyenda += CRLF;
    // The line break is added even when the school is null, so the legend keeps the same number of
    // lines.
    if (!r.rs.EsNulo(QStringLiteral("laesc")))
        leyenda += QStringLiteral("     ") + texto("laesc").trimmed();
    leyenda += CRLF;
    if (!r.rs.EsNulo(QStringLiteral("ffin")))
        leyenda += QStringLiteral("     ") + texto("ffin") + QStringLiteral(", ");
    leyenda += texto("tipo") == QLatin1String("S") ? QStringLiteral("Solicitud ") : QStringLiteral("Donación ");
    leyenda += texto("lasol");
    return leyenda;
}

// Checks run in a fixed order and stop at the first that fails, so at most one field is reported
// per attempt. Several stops show no message and set no focus, so the caller must rely on `ok` and
// not on the other members. The order also matters for the legend, which needs a library and a
// school already chosen.
Validacion ValidaCampos(const ValoresEjemplar &v, qint32 modo, const QStringList &asignados, bool conTipoMaterial)
{
    Validacion r;
    const QString num = v.numAdqui.trimmed();
    // Fills the shared result and returns a copy of it, so what earlier steps recorded, such as
    // `advertenciaForma`, reaches the caller along with the focus.
    auto falla = [&](Campo foco, const QString &texto = {}, bool seleccionar = false) {
        if (!texto.isEmpty())
            Aviso(texto);
        r.foco = foco;
        r.seleccionarTodo = seleccionar;
        return r;
    };
    if (num.isEmpty())
        return falla(Campo::NumAdqui, QStringLiteral("De los ejemplares que usted tiene asignados, indique") + CRLF
                                          + QStringLiteral("el número de adquisición que desea agregar."));
    const bool deRevista = num.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
    // True when shape and kind disagree: a book numbered "R0015" or a periodical numbered "0015".
    // A book numbered "0015" gives false, which also tells the window to hide the warning. The
    // prefix is recognised here in either case.
    r.advertenciaForma = v.esLibro == deRevista;
    if (*r.advertenciaForma)
        return r;
    if (!ExisteNumAdquiEnLista(num, asignados)) {
        // Only mode 22 accepts a number outside the assigned list, and then only if some copy
        // already has it. That comparison is exact, prefix included, unlike the one against the
        // list.
        if (modo != 22)
            return falla(Campo::NumAdqui,
                         QStringLiteral("Solo puede agregar números que usted tenga asignados.") + CRLF
                             + QStringLiteral("Verifique los números en la lista de la izquierda."),
                         true);
        const auto c =
            Consulta(QStringLiteral("SELECT count(*) FROM analisis.ejemplares WHERE no_adqui = $1"), {num});
        if (!c.ok || c.rs.Eof())
            return r;
        if (c.rs.Campo(0).toLongLong() == 0)
            return falla(Campo::NumAdqui,
                         QStringLiteral("No existe en la base de datos el número de") + CRLF
                             + QStringLiteral("adquisición que intenta agregar."),
                         true);
    }
    if (conTipoMaterial && !v.idtipomaterial)
        return falla(Campo::TipoMaterial, QStringLiteral("Seleccione el tipo de material."));
    // These presence tests also protect the dereferences of library and school further down, so
    // they must stay ahead of the legend.
    if (!v.idbiblioteca)
        return falla(Campo::Biblioteca, QStringLiteral("Seleccione la biblioteca."));
    if (!v.idescuela)
        return falla(Campo::Escuela, QStringLiteral("Seleccione la escuela."));
    if (!v.idcoleccion)
        return falla(Campo::Coleccion, QStringLiteral("Seleccione la colección."));
    if (v.esLibro) {
        const auto tomo = Entero(v.tomo);
        const auto ejemplar = Entero(v.ejemplar);
        if (!tomo)
            return falla(Campo::Ninguno, QStringLiteral("Indique el número de tomo."));
        if (!ejemplar)
            return falla(Campo::Ejemplar, QStringLiteral("Indique el número de ejemplar."));
        // Values that are numbers but fall outside 0 to 10000 stop the save without a message:
        // "10001" returns with `ok` still false.
        if (!EnRango(tomo, 10000) || !EnRango(ejemplar, 10000))
            return r;
    } else {
        // Year, volume and number are required, since a blank one fails the range test. The copy
        // number may be left blank and is checked only when something was typed.
        for (const QString *t : {&v.revanio, &v.revvol, &v.revnum})
            if (!EnRango(Entero(*t), 99000))
                return r;
        if (!v.revejemplar.trimmed().isEmpty() && !EnRango(Entero(v.revejemplar), 99000))
            return r;
    }
    // Set apart from the legend because an empty legend has two meanings: with this flag the
    // comparison was made and there is nothing to show, without it the check never got this far.
    // The legend is only a warning and does not stop the save.
    r.leyendaRevisada = true;
    r.leyenda = MuestraLeyendaMetadataReferencia(v.numAdqui, *v.idbiblioteca, *v.idescuela);
    // Tested after the legend, so the caller still receives the legend when the missing note stops
    // the save.
    if (v.revnumespecial && v.revnota.trimmed().isEmpty()) {
        core::dialogos().Mensaje(QStringLiteral("Por favor coloque un valor para el campo \"Nota del número\""),
                                 Botones::Aceptar, Icono::Critico, QString());
        r.foco = Campo::NotaNumero;
        return r;
    }
    r.ok = true;
    return r;
}

QString NotaNumeroParaGrabar(const QString &nota)
{
    QString n = nota.trimmed();
    // Inner tabs vanish without leaving a space, and they go before the cut so that they do not
    // use up any of the 197 characters.
    n.remove(QLatin1Char('\t'));
    n = n.left(197);
    // The length after the cut decides: 196 characters are stored unchanged, while 197 or more end
    // as 197 plus the dots, so the result never exceeds 200.
    if (n.size() == 197)
        n += QStringLiteral("...");
    return n;
}

}  // namespace q9::copies
