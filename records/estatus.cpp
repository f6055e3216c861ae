/*
 * Judges how complete a record is by counting the groups of required tags that have no text in the
 * worksheet, and describes and counts records by their status codes. The judgement only returns a
 * code; storing it is left to the caller. The three queue counts share one helper, which turns a
 * failed query or a missing row into a negative number and a message.
 */
#include "records/estatus.h"

#include "core/conexion.h"

#include <QStringList>

namespace q9::records {

QString CalculaEstatusFicha(const DatosFicha &ficha, const HojaCaptura &captura)
{
    if (ficha.estatus.left(3) == QLatin1String("CAP"))
        return QStringLiteral("CAP");
    // Each entry is a group of alternatives: one tag with text satisfies it, so a classification
    // in 082 alone is enough for the first group of the general case.
    QStringList grupos;
    if (ficha.idtipomaterial == 15)
        grupos = {QStringLiteral("650"), QStringLiteral("245")};
    else if (ficha.idtipomaterial == 16)
        grupos = {QStringLiteral("100,700"), QStringLiteral("650"), QStringLiteral("245")};
    else
        grupos = {QStringLiteral("050,082,090"), QStringLiteral("650,600,610,611,630,651"), QStringLiteral("245"),
                  QStringLiteral("020,022")};
    int faltan = 0;
    for (const QString &g : grupos)
        if (!HayDatosEnEtiquetas(g, captura))
            ++faltan;
    // One missing group is tolerated. With four groups, two or three missing give PEN and four
    // give NEW; types 15 and 16 have fewer groups, so even an empty worksheet gives them PEN.
    if (faltan < 2)
        return QStringLiteral("CAP");
    return faltan <= 3 ? QStringLiteral("PEN") : QStringLiteral("NEW");
}

bool HayDatosEnEtiquetas(const QString &lista, const HojaCaptura &captura)
{
    // A text shorter than one three-digit tag cannot name any.
    if (lista.size() < 3)
        return false;
    for (const QString &tag : lista.split(QLatin1Char(',')))
        if (!captura.ValorEtiquetaNum(qint16(tag.trimmed().toInt())).trimmed().isEmpty())
            return true;
    return false;
}

QString GetDescripcionEstatus(const QString &codigo, qint16 &atencion)
{
    struct Fila {
        QStringList codigos;
        const char *texto;
        qint16 atencion;
    };
    // The stored codes are compared exactly, upper case included, once the spaces around the given
    // code are removed.
    static const Fila tabla[] = {
        {{"I", "ISO", "QRV", "Z39"}, "Ficha importada, por revisar", -1},
        {{"PEN", "FNPEN"}, "Ficha con pendientes de captura", -1},
        {{"NEW", "FNNUL"}, "Ficha nueva, recién creada", -1},
        {{"A", "FCAP", "CAP"}, "Ficha capturada normal ", 0},
        {{"M", "FMOD"}, "Ficha modificada normal ", 0},
        {{"MON"}, "Ficha montada [importación de acervo] ", -1},
        {{"VT"}, "Ficha Vantrel", -1},
    };
    const QString c = codigo.trimmed();
    for (const Fila &f : tabla) {
        if (f.codigos.contains(c)) {
            atencion = f.atencion;
            return QString::fromUtf8(f.texto);
        }
    }
    // An unknown code is shown as it is and does not ask for attention.
    atencion = 0;
    return QStringLiteral("Indefinido / ") + c;
}

namespace {

// The error text is tested before the recordset, so a failed query gives -2 and is not mistaken
// for a missing row, -1. A count of 0 is a normal answer with an empty message.
long Cuenta(const QString &sql, const QString &textoFallo, const QString &textoSinFila, QString &mensaje)
{
    mensaje.clear();
    long n = 0;
    QString error;
    core::Recordset rs = core::ExecuteSQLrs(sql, n, error);
    if (!error.isEmpty()) {
        mensaje = textoFallo + QStringLiteral("\r\n") + error;
        return -2;
    }
    if (!rs.valido() || rs.Eof()) {
        mensaje = textoSinFila;
        return -1;
    }
    return long(rs.Campo(0).toLongLong());
}

}  // namespace

long HayFichasPendientes(QString &mensaje)
{
    return Cuenta(QStringLiteral("SELECT count(*) as numfichaspendientes FROM analisis.fichas f WHERE  (f.ficha_no>0) "
                                 "AND (f.estatus ='PEN') "),
                  QStringLiteral("No se pudo recuperar la cantidad de fichas pendientes de capturar, "),
                  QStringLiteral("Error en la recuperacion de la cantidad de fichas pendientes"), mensaje);
}

long HayFichasNuevas(QString &mensaje)
{
    // Imported and mounted records count as new along with NEW itself.
    return Cuenta(QStringLiteral("SELECT count(*) as numfichasnuevas FROM analisis.fichas f WHERE  (f.ficha_no>0) AND "
                                 "( f.estatus in ('NEW','I','ISO','QRV','Z39','MON')) "),
                  QStringLiteral("No se pudo recuperar la cantidad de fichas nuevas, "),
                  QStringLiteral("Error en la recuperacion de la cantidad de fichas nuevas"), mensaje);
}

long HayFichasHuecas(QString &mensaje)
{
    // The left join leaves e.ficha_no NULL where a record has no copy row, and that is what is
    // counted; records of type 'A' are excluded.
    return Cuenta(
        QStringLiteral("SELECT count(*) as numfichashuecas FROM analisis.fichas f LEFT JOIN analisis.ejemplares e "
                       "ON f.idficha=e.idficha WHERE  (f.ficha_no>0) AND (e.ficha_no IS NULL) AND "
                       "(f.tipoficha<>'A') "),
        QStringLiteral("No se pudo recuperar la cantidad de fichas Sin ejemplares, "),
        QStringLiteral("Error en la recuperacion de la cantidad de fichas Sin Ejemplares"), mensaje);
}

}  // namespace q9::records
