#include "core/conversion_dos.h"

#include "core/codificacion.h"

namespace q9::core {

const std::array<LetraDOS, 23> TablaLetrasDOS = {{
    {160, 225}, {130, 233}, {161, 237}, {162, 243}, {163, 250}, {164, 241}, {165, 209}, {129, 252},
    {154, 220}, {133, 224}, {138, 232}, {141, 236}, {149, 242}, {151, 249}, {181, 193}, {144, 201},
    {214, 205}, {224, 211}, {233, 218}, {183, 192}, {212, 200}, {227, 210}, {235, 217},
}};

namespace {

struct Tablas {
    unsigned char dosAAnsi[256];
    unsigned char ansiADos[256];
    Tablas()
    {
        for (int i = 0; i < 256; ++i)
            dosAAnsi[i] = ansiADos[i] = static_cast<unsigned char>(i);
        for (const LetraDOS &l : TablaLetrasDOS) {
            dosAAnsi[l.dos] = l.ansi;
            ansiADos[l.ansi] = l.dos;
        }
    }
};

const Tablas &tablas()
{
    static const Tablas t;
    return t;
}

QString convertir(const QString &texto, const unsigned char (&mapa)[256])
{
    QString r = texto;
    for (QChar &c : r) {
        if (c.unicode() < 0x80)
            continue;
        const int codigo = CodigoWindows1252(c);
        if (codigo >= 0 && mapa[codigo] != codigo)
            c = CaracterWindows1252(mapa[codigo]);
    }
    return r;
}

}  // namespace

QString ConvertirDOSaANSI(const QString &texto) { return convertir(texto, tablas().dosAAnsi); }
QString ConvertirANSIaDOS(const QString &texto) { return convertir(texto, tablas().ansiADos); }

unsigned char ByteDOSaANSI(unsigned char b) { return tablas().dosAAnsi[b]; }
unsigned char ByteANSIaDOS(unsigned char b) { return tablas().ansiADos[b]; }

namespace {

// The box-drawing and block signs of code page 850 (B0-B4, B9-BC, BF-C5, C8-CE, D9-DC,
// DF, FE), which no record holds, and "¦" (DD), the byte older exports wrote for "Ý".
bool fueraDelArchivo(QChar c) { return (c.unicode() >= 0x2500 && c.unicode() <= 0x25FF) || c == u'\u00A6'; }

}  // namespace

int ByteArchivoDOS(QChar c)
{
    const int b = CodigoCp850(c);
    return b >= 0 && CaracterArchivoDOS(static_cast<unsigned char>(b)) == c ? b : -1;
}

QChar CaracterArchivoDOS(unsigned char b)
{
    const QChar c = CaracterCp850(b);
    // Older exports wrote there the Windows-1252 byte of a character outside the table.
    return fueraDelArchivo(c) && ByteANSIaDOS(b) == b ? CaracterWindows1252(b) : c;
}

}  // namespace q9::core
