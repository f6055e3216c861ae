#include "core/identificadores.h"

#include "core/conexion.h"

#include <QRegularExpression>

#include <libpq-fe.h>

namespace q9::core {

QString EscaparIdentificador(const Conexion &c, const QString &nombre)
{
    const QByteArray n = nombre.toUtf8();
    if (PGconn *pg = c.handle()) {
        if (char *e = PQescapeIdentifier(pg, n.constData(), static_cast<size_t>(n.size()))) {
            const QString r = QString::fromUtf8(e);
            PQfreemem(e);
            return r;
        }
    }
    // Without a connection the rule is the standard one (every connection is UTF-8).
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString EscaparNombreCalificado(const Conexion &c, const QString &nombre)
{
    const int punto = nombre.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return EscaparIdentificador(c, nombre);
    return EscaparIdentificador(c, nombre.left(punto)) + QLatin1Char('.')
           + EscaparIdentificador(c, nombre.mid(punto + 1));
}

QString VerificadorClave(const Conexion &c, const QString &usuario, const QString &clave, QString &error)
{
    error.clear();
    PGconn *pg = c.handle();
    if (!pg || !c.Abierta()) {
        error = QStringLiteral("no connection to the server");
        return {};
    }
    char *v = PQencryptPasswordConn(pg, clave.toUtf8().constData(), usuario.toUtf8().constData(), "scram-sha-256");
    if (!v) {
        error = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        return {};
    }
    const QString r = QString::fromLatin1(v);
    PQfreemem(v);
    return r;
}

QString OcultarVerificador(const QString &texto)
{
    // A quoted literal ('' inside stands for one apostrophe and, as the server reads it
    // with standard_conforming_strings off, a backslash escapes the next character), or
    // a dollar-quoted one. An unclosed literal is hidden to the end of the text.
    static const QRegularExpression clave(QStringLiteral("(\\bPASSWORD\\s+)(?:E?'(?:[^'\\\\]|''|\\\\.)*(?:'|$)"
                                                         "|\\$(\\w*)\\$.*?(?:\\$\\2\\$|$))"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QString t = texto;
    t.replace(clave, QStringLiteral("\\1'***'"));
    return t;
}

}  // namespace q9::core
