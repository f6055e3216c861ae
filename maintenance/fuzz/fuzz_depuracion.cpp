// libFuzzer entry: any bytes as a .DEP file and as a .TXT list. A row set aside is counted,
// a sound row has fields fit for the work table, and every accepted number is one line of
// fewer than 20 characters with none of the refused ones.
#include "maintenance/depuracion_listas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace q9::maintenance;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    ArchivoDEP dep;
    QString error;
    if (LeerDEP(bytes, dep, error)) {
        if (!error.isEmpty() || dep.filas.size() + dep.descartados != dep.total)
            std::abort();
        for (const FilaDEP &f : dep.filas)
            if (f.no_adqui.isValid() && f.no_adqui.toString().size() > 20)
                std::abort();
    } else if (!error.startsWith(QStringLiteral("Ocurrió un error al leer el archivo .DEP\r\nError: "))) {
        std::abort();
    }

    const QStringList lineas = LineasTXT(bytes);
    for (const QString &l : lineas)
        if (l.contains(QLatin1Char('\r')))
            std::abort();
    const LecturaTXT txt = LeerListaTXT(bytes);
    if (txt.leidas > lineas.size() || txt.aceptados.size() + txt.rechazadas != txt.leidas)
        std::abort();
    static const QString rechazados = QString::fromUtf8("'#\\¿?=:*,;{}[]¨´|°<>&()!¡");
    for (const QString &n : txt.aceptados) {
        if (n.size() >= 20 || n.startsWith(QLatin1Char(' ')) || n.endsWith(QLatin1Char(' ')))
            std::abort();
        for (QChar c : n)
            if (rechazados.contains(c))
                std::abort();
    }
    return 0;
}
