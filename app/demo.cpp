// quirva9-demo: creates the demo logins of a local installation, one per user level,
// with generated passwords, and their analyst rows. Used by run.sh when it creates the
// database. A login that already exists on the server is never changed.
//
//   quirva9-demo CARPETA_O_SERVIDOR PUERTO [BASE]
//
// Connects as the cluster's superuser "postgres". Prints one line per login:
// login, password and level, separated by tabs; the password of a login that already
// existed reads "(ya existía: conserva su contraseña)".
#include "core/clave.h"
#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/sesion.h"
#include "index/corrida.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>

namespace {

struct Demo {
    const char *login;
    const char *grupo;
    const char *digitos;  // group digits of the rights string
    const char *nivel;
    bool superusuario;
};

const Demo Logins[] = {
    {"super", "q9_super", "111", "SUPERUSUARIO", true},
    {"admin", "q9_admin", "101", "ADMINISTRADOR", false},
    {"analista1", "q9_usuario1", "011", "USUARIO-NIVEL1", false},
    {"analista2", "q9_usuario2", "010", "USUARIO-NIVEL2", false},
};

// The password column of a login that existed before: its password is not known here.
const QString YaExistia = QStringLiteral("(ya existía: conserva su contraseña)");

QString claveNueva()
{
    static const QString letras = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString c;
    for (int i = 0; i < 16; ++i)
        c += letras.at(QRandomGenerator::system()->bounded(letras.size()));
    return c;
}

bool ejecutar(const QString &sql, const QVariantList &params = {})
{
    long filas = 0;
    QString error;
    const bool ok = params.isEmpty() ? q9::core::ExecuteSQLaction(sql, filas, error)
                                     : q9::core::ExecuteSQLactionParams(sql, params, filas, error);
    if (!ok)
        std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(error));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QUIRVA"));
    QCoreApplication::setApplicationName(QStringLiteral("Analisis"));
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "uso: quirva9-demo CARPETA_O_SERVIDOR PUERTO [BASE]\n");
        return 2;
    }
    const QString base = a.size() > 3 ? a[3] : QStringLiteral("quirva9");
    const QString cadena =
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER={%1};PORT=%2;DATABASE=%3;UID=postgres;PWD={};")
            .arg(QString(a[1]).replace(QLatin1Char('}'), QLatin1String("}}")), a[2], base);
    q9::core::sesion().CadenaConexion = cadena;
    QString error;
    if (!q9::core::conServidor(cadena, error)) {
        std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(error));
        return 1;
    }
    q9::core::Conexion &c = q9::core::ConexionBD();
    // All the logins or none: a failure part way leaves every role as it was, so no
    // login is left with a password that nobody was shown.
    QStringList lineas;
    {
        q9::core::Transaccion t(c);
        if (!t.Iniciada()) {
            std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(t.Error()));
            return 1;
        }
        for (const Demo &d : Logins) {
            const QString login = QString::fromLatin1(d.login);
            const QString clave = claveNueva();
            // The password reaches the server only as a SCRAM verifier.
            const QString verificador = q9::core::VerificadorClave(c, login, clave, error);
            if (verificador.isEmpty()) {
                std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(error));
                return 1;
            }
            const QString rol = q9::core::EscaparIdentificador(c, login);
            long cuenta = 0;
            const q9::core::Recordset existe = q9::core::ExecuteSQLrsParams(
                QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {login}, cuenta, error);
            if (!existe.valido()) {
                std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(error));
                return 1;
            }
            // A login of that name already exists (the roles belong to the whole server, and
            // other databases may use it): it keeps its password and rights.
            const bool nuevo = existe.Eof();
            const QString atributos = d.superusuario ? QStringLiteral(" SUPERUSER CREATEROLE") : QString();
            if (nuevo
                && (!ejecutar(QStringLiteral("CREATE ROLE ") + rol + QStringLiteral(" LOGIN") + atributos
                              + QStringLiteral(" PASSWORD '") + verificador + QLatin1Char('\''))
                    || !ejecutar(QStringLiteral("GRANT %1 TO %2").arg(QString::fromLatin1(d.grupo), rol))))
                return 1;
            // Granted by the accounts' owner, as the user administration grants it, so that
            // an administrator can remove the account.
            if (!ejecutar((d.superusuario ? QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                                          : QStringLiteral("SET LOCAL ROLE q9_cuentas; GRANT CONNECT ON DATABASE %1 "
                                                           "TO %2; RESET ROLE"))
                              .arg(q9::core::EscaparIdentificador(c, base), rol)))
                return 1;
            // Rights string: empty password slot, the group digits, every module.
            QString e;
            const QString derechos = q9::core::CodificaClave(
                QStringLiteral(",") + QString::fromLatin1(d.digitos) + QStringLiteral(",111111"), &e);
            if (!e.isEmpty()) {
                std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(e));
                return 1;
            }
            if (!ejecutar(
                    QStringLiteral("INSERT INTO catalogos.analistas (usuario, nombre, clave, idbiblioteca) "
                                   "VALUES ($1, $2, $3, 1) ON CONFLICT (usuario) DO NOTHING"),
                    {login, QStringLiteral("Usuario de demostración (") + login + QLatin1Char(')'), derechos}))
                return 1;
            lineas << login + QLatin1Char('\t') + (nuevo ? clave : YaExistia) + QLatin1Char('\t')
                          + QString::fromLatin1(d.nivel);
        }
        if (!t.Confirmar()) {
            std::fprintf(stderr, "quirva9-demo: %s\n", qPrintable(t.Error()));
            return 1;
        }
    }
    QTextStream salida(stdout);
    for (const QString &l : lineas)
        salida << l << '\n';
    salida.flush();
    // The demo collection's word index, built by the program's own indexing run, so the
    // first word search finds the demo records.
    q9::core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
    q9::indice::CorridaIndizado corrida;
    corrida.UsuarioLogin = QStringLiteral("postgres");
    if (!corrida.main_indices()) {
        std::fprintf(stderr, "quirva9-demo: indizado: %s\n", qPrintable(corrida.Error()));
        return 1;
    }
    q9::core::ConexionBD().Cerrar();
    return 0;
}
