/*
 * Reads and writes capture formats in the table formatoscaptura and keeps the format in use in the
 * session configuration. Activating a format changes the list in memory, two configuration rows
 * and the activation marks; GetFormatoCaptura later uses those marks to choose a material type's
 * format. Saving inserts a row under a new id inside a transaction, removing the personalised row
 * it replaces. The label built by EtiquetaFormato identifies the format in use, so code that
 * compares labels depends on its exact form.
 */
#include "capture/formatos.h"

#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/sesion.h"

namespace q9::capture {

namespace {

SesionCaptura g_sesion;

// Assigns a fresh value in place, so references handed out by sesionCaptura stay valid after a
// reset.
void Reiniciar() { g_sesion = SesionCaptura{}; }

}  // namespace

SesionCaptura &sesionCaptura()
{
    // The static initialiser registers the reset once, on the first call, however often the
    // session is asked for.
    static const bool registrado = [] {
        core::RegistrarReinicio(Reiniciar);
        return true;
    }();
    (void)registrado;
    return g_sesion;
}

// Any type letter other than "D" is labelled as personalised.
QString EtiquetaFormato(const QString &clave, const QString &tipoformato)
{
    return clave + QStringLiteral(" - ")
           + (tipoformato == QLatin1String("D") ? QStringLiteral("Default") : QStringLiteral("Personalizado"));
}

QString GetFormatoCaptura(qint32 TipoMaterial, bool &Encontrado)
{
    core::ConfiguracionSesion &c = core::config();
    const QString enUso = c.EtiquetasFormatoActual;
    // A type below 1 returns before `Encontrado` is touched, so the caller's initial value stands.
    if (TipoMaterial < 1)
        return enUso;
    Encontrado = false;
    long cuenta = 0;
    QString error;
    // The sort relies on nulls coming last in ascending order, as in PostgreSQL: a row marked by
    // ActivarFormato comes before those whose umodifica is null. Among equal marks, "D" sorts
    // before "P".
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT etiquetas,descripcion,tipoformato,clave FROM config_quirva.formatoscaptura ")
            + QStringLiteral("WHERE tipomaterial= ") + QString::number(TipoMaterial)
            + QStringLiteral(" ORDER BY umodifica,tipoformato ASC LIMIT 1"),
        cuenta, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return enUso;
    const QString etiquetas = rs.Texto(QStringLiteral("etiquetas"));
    if (etiquetas.split(QLatin1Char(',')).size() <= 4)
        return enUso;
    c.EtiquetasFormatoActual = etiquetas.trimmed();
    c.NombreFormatoActual = EtiquetaFormato(rs.Texto(QStringLiteral("clave")), rs.Texto(QStringLiteral("tipoformato")));
    Encontrado = true;
    return c.EtiquetasFormatoActual;
}

// The result tells how far the activation got, since earlier steps are not undone. On
// ErrorFormatoActivo, for example, the list in memory and CATALOGOLIBROSDEFAULT have already
// changed, while the label and the marks have not.
ResultadoActivacion ActivarFormato(const QString &K, const QString &T, long M, QString &error)
{
    error.clear();
    core::ConfiguracionSesion &c = core::config();
    long n = 0;
    // The key and the list come from the table: they go in as parameters.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT clave,etiquetas,idformato,tipoformato,tipomaterial FROM config_quirva.formatoscaptura "
                       "WHERE clave=$1 AND  tipoformato=$2"),
        {K, T}, n, error);
    if (!error.isEmpty() || !rs.valido())
        return ResultadoActivacion::ErrorLectura;
    if (rs.Eof())
        return ResultadoActivacion::SinFormato;
    c.EtiquetasFormatoActual = rs.Texto(QStringLiteral("etiquetas"));
    if (!core::ExecuteSQLactionParams(
            QStringLiteral(
                "UPDATE config_quirva.configuracion SET valor=$1 WHERE descripcion='CATALOGOLIBROSDEFAULT' "),
            {c.EtiquetasFormatoActual}, n, error))
        return ResultadoActivacion::ErrorEtiquetas;
    // M = 1 and K = "LIBROS" give "[001]LIBROS".
    const QString activo = QStringLiteral("[%1]").arg(M, 3, 10, QLatin1Char('0')) + K;
    if (!core::ExecuteSQLactionParams(
            QStringLiteral("UPDATE config_quirva.configuracion SET valor=$1 WHERE descripcion='CATALOGOLIBROS' "),
            {activo}, n, error))
        return ResultadoActivacion::ErrorFormatoActivo;
    // The type is taken from the row found, not from `M`; as numbers, both values can be written
    // straight into the statement.
    const qlonglong tipo = rs.Campo(QStringLiteral("tipomaterial")).toLongLong();
    const qlonglong id = rs.Campo(QStringLiteral("idformato")).toLongLong();
    // The marks of the whole type are cleared before the chosen row is marked; the other way
    // round, the new mark would be wiped as well.
    if (!core::ExecuteSQLaction(
            QStringLiteral("UPDATE config_quirva.formatoscaptura SET umodifica=NULL WHERE tipomaterial=")
                + QString::number(tipo)
                + QStringLiteral(";UPDATE config_quirva.formatoscaptura SET umodifica='F_ACTIVADO' WHERE idformato=")
                + QString::number(id),
            n, error))
        return ResultadoActivacion::ErrorMarcas;
    c.NombreFormatoActual = EtiquetaFormato(rs.Texto(QStringLiteral("clave")), rs.Texto(QStringLiteral("tipoformato")));
    // This text lacks the " - " that EtiquetaFormato puts in its labels, so it cannot equal one
    // and the editor's noted label no longer matches the format in use.
    sesionCaptura().FormatoCargadoEnEditor = FormatoModificado;
    return ResultadoActivacion::Activado;
}

QString LiteralClave(const QString &K) { return core::FormatoSQL(K, 2); }

// The type condition spares a default format that has the same key.
bool EliminarFormato(const QString &K, QString &error)
{
    long n = 0;
    return core::ExecuteSQLaction(QStringLiteral("DELETE FROM config_quirva.formatoscaptura WHERE clave=")
                                      + LiteralClave(K) + QStringLiteral(" AND tipoformato='P'"),
                                  n, error);
}

// Must spell the label exactly as EtiquetaFormato does for a personalised format.
bool EsFormatoEnUso(const QString &K)
{
    return K + QStringLiteral(" - Personalizado") == core::config().NombreFormatoActual;
}

// `existe` is set only when the function returns true; after a failed query it keeps the caller's
// value.
bool ExisteClave(const QString &clave, bool &existe, QString &error)
{
    long n = 0;
    // The key is compared whole: "%" and "_" in a key are letters, not patterns.
    core::Recordset rs = core::ExecuteSQLrsParams(
        QStringLiteral("SELECT * FROM config_quirva.formatoscaptura WHERE upper(clave) = upper($1)"), {clave}, n,
        error);
    if (!error.isEmpty() || !rs.valido())
        return false;
    existe = !rs.Eof();
    return true;
}

long FormatosDelTipo(long tipo, QString &error)
{
    long n = 0;
    core::Recordset rs = core::ExecuteSQLrs(
        QStringLiteral("SELECT count(tipomaterial) AS cuantos FROM config_quirva.formatoscaptura WHERE tipomaterial = ")
            + QString::number(tipo),
        n, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof())
        return -1;
    return rs.Campo(QStringLiteral("cuantos")).toLongLong();
}

core::Recordset LeerFormato(const QString &K, const QString &T, QString &error)
{
    long n = 0;
    return core::ExecuteSQLrs(QStringLiteral("SELECT * FROM config_quirva.formatoscaptura WHERE clave=")
                                  + core::FormatoSQL(K, 2) + QStringLiteral(" AND tipoformato=")
                                  + core::FormatoSQL(T, 2),
                              n, error);
}

// The tag is the first three characters of an entry: "245 - Título" gives "245". A list of n such
// tags takes 4n - 1 characters, so 62 of them (247) fit whole.
QString ListaEtiquetas(const QStringList &entradas)
{
    QStringList tags;
    for (const QString &e : entradas)
        tags << e.left(3);
    return tags.join(QLatin1Char(',')).left(250);
}

bool GrabarFormato(const DatosFormato &datos, const core::Recordset &anterior, QString &error)
{
    const bool modificar = anterior.valido() && !anterior.Eof();
    const QString ahora = QStringLiteral("'") + core::dialogos().Ahora().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))
                          + QStringLiteral("'");
    // A return before Confirmar leaves the transaction unconfirmed when `t` goes out of scope, so
    // the deletion and the insertion take effect together or not at all.
    core::Transaccion t(core::ConexionBD());
    if (!t.Iniciada()) {
        error = t.Error();
        return false;
    }
    long n = 0;
    // The numbering lock is taken before the highest id is read, so two saves cannot arrive at the
    // same number.
    if (!core::BloquearNumeracion(QStringLiteral("config_quirva.formatoscaptura"), 0, error))
        return false;
    // The id is taken before the replaced row goes, so a successor never reuses it.
    QString e;
    core::Recordset rs =
        core::ExecuteSQLrs(QStringLiteral("SELECT max(idformato) FROM config_quirva.formatoscaptura;"), n, e);
    // An empty table gives a null maximum, and numbering then starts at 10.
    long long id = 10;
    if (e.isEmpty() && rs.valido() && !rs.Eof() && !rs.EsNulo(0))
        id = rs.Campo(0).toLongLong() + 1;
    // Only a personalised row is deleted. Editing a default format leaves it in place and adds a
    // personalised one.
    if (modificar && anterior.Texto(QStringLiteral("tipoformato")) == QLatin1String("P")
        && !core::ExecuteSQLaction(QStringLiteral("DELETE FROM config_quirva.formatoscaptura WHERE clave=")
                                       + core::FormatoSQL(anterior.Texto(QStringLiteral("clave")), 2)
                                       + QStringLiteral(" AND tipoformato='P'"),
                                   n, error))
        return false;

    // The cut to six characters comes before the trim, so leading spaces use up places: "  mifmt1"
    // becomes "MIFM".
    const QString clave = datos.clave.left(6).trimmed().toUpper();
    QString sql =
        QStringLiteral("INSERT INTO config_quirva.formatoscaptura (idformato,clave,descripcion,etiquetas,modulo,"
                       "tipomaterial,tipoformato,upropietario,fechacreacion ")
        + (modificar ? QStringLiteral(",umodifica,fechamod) VALUES (") : QStringLiteral(",umodifica) VALUES ("));
    // The values follow the column order of the INSERT above; the two branches below add the rest,
    // in the order of their own column lists.
    QStringList v{QString::number(id),
                  core::FormatoSQL(clave, 2),
                  core::FormatoSQL(datos.descripcion.left(60), 2),
                  core::FormatoSQL(ListaEtiquetas(datos.etiquetas), 2),
                  datos.tipomaterial == 15 || datos.tipomaterial == 16 ? QStringLiteral("'R'") : QStringLiteral("'A'"),
                  QString::number(datos.tipomaterial),
                  QStringLiteral("'P'")};
    if (modificar) {
        // A successor keeps the owner, creation date and activation mark of the row it replaces,
        // and the current time goes to fechamod.
        v << core::FormatoSQL(anterior.Texto(QStringLiteral("upropietario")), 2)
          << core::FormatoSQL(anterior.Campo(QStringLiteral("fechacreacion")), 3)
          << (anterior.EsNulo(QStringLiteral("umodifica"))
                  ? QStringLiteral("NULL")
                  : core::FormatoSQL(anterior.Texto(QStringLiteral("umodifica")), 2))
          << ahora;
        sql += v.join(QLatin1Char(',')) + QStringLiteral(");");
    } else {
        // A new format belongs to the current user, takes the current time as its creation date
        // and is marked as activated at once.
        v << core::FormatoSQL(core::sesion().UsuarioActual, 2) << ahora;
        sql += v.join(QLatin1Char(',')) + QStringLiteral(",'F_ACTIVADO');");
    }
    if (!core::ExecuteSQLaction(sql, n, error))
        return false;
    if (!t.Confirmar()) {
        error = t.Error();
        return false;
    }
    return true;
}

// "a,,b," cut at "," gives "a", an empty part and "b": the loop ends when nothing is left after
// the last separator.
QStringList JLSplit(const QString &cadena, const QString &Car)
{
    QStringList r;
    QString resto = cadena;
    while (!resto.isEmpty()) {
        // An empty separator is treated as not found. It would otherwise match at position 0
        // without shortening the rest, and the loop would not end.
        const int i = Car.isEmpty() ? -1 : resto.indexOf(Car);
        if (i < 0) {
            r << resto;
            break;
        }
        r << resto.left(i);
        resto = resto.mid(i + Car.size());
    }
    return r;
}

}  // namespace q9::capture
