/*
 * Supplies the pending-shipments query and takes its listed lines apart again. The markers "->",
 * "<.>" and "<n>" written by the SQL are what the functions search for, so both sides must change
 * together.
 */
#include "workflow/envios_pendientes.h"

#include "core/vb.h"

namespace q9::workflow {

const QString ConsultaEnviosPendientes = QStringLiteral(
    "SELECT LPAD(idenvio::text, (SELECT length(MAX(idenvio)::text) FROM adquis.envios), '0') || '  -> Con ' || "
    "numtitulos || ' titulos y ' || numejemplares || ' ejemplares        <.>', \r\n"
    "solicitudesincluidas || '<n>' || notas, estado FROM adquis.envios WHERE idenvio IN \r\n"
    "(SELECT idenvio FROM adquis.ejemplaresdetalle WHERE idenvio NOTNULL AND idrecepdpi ISNULL AND fecharecepdpi "
    "ISNULL)\r\nand numejemplares > 0 ORDER BY fechaenvio ASC;");

// "S:12/P:3,S:13<n>urgente" gives "* Solicitud 12 / pedido 3", "* Solicitud 13" and "  Incluyendo:
// urgente" on separate lines. The notes are split off first so their commas stay; without requests
// the result is empty, notes included.
QString DescripcionRecepcion(QString &cadena)
{
    QString sufijo;
    const qsizetype n = cadena.indexOf(QStringLiteral("<n>"));
    if (n >= 0) {
        const QString resto = cadena.mid(n + 3);
        if (!resto.isEmpty()) {
            sufijo = core::vb::CRLF + QStringLiteral("  Incluyendo: ") + resto;
            cadena = cadena.left(n);
        }
    }
    if (cadena.trimmed().isEmpty())
        return {};
    QString r = cadena;
    r.replace(QStringLiteral("S:"), QStringLiteral("* Solicitud "))
        .replace(QStringLiteral("/P:"), QStringLiteral(" / pedido "))
        .replace(QStringLiteral(","), core::vb::CRLF);
    return r + sufijo;
}

QString TextoTrasMarca(const QString &linea)
{
    const qsizetype p = linea.indexOf(QStringLiteral("<.>"));
    // Skips the three marker characters and one separator.
    return p < 0 ? QString() : linea.mid(p + 4);
}

// Both markers are required, so other lines give 0; leading zeros are harmless: "0012" gives 12.
long long NumeroEnvioDeLinea(const QString &linea)
{
    const qsizetype p = linea.indexOf(QStringLiteral("->"));
    if (p < 0 || !linea.contains(QStringLiteral("<.>")))
        return 0;
    bool ok = false;
    const long long n = linea.left(p).trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

bool EnvioInconcluso(const QString &linea) { return linea.trimmed().endsWith(QStringLiteral("ERI")); }

}  // namespace q9::workflow
