/*
 * Maps the worksheet's font and colour property names to appearance paths through two lookup
 * tables, and loads or saves them as one QSettings group. Loading takes each value from the
 * settings, else from the host's design values, else from a default, and applies it through the
 * public setters, so normal-state values relay the model as they arrive. Order matters there: type
 * and spacing go in first, the fonts in table order, then the colours, and the enabled state last.
 * Saving compares what the model reads back with a separate set of defaults and stores the
 * differences.
 */
#include "capture/propiedades_hoja.h"

#include "core/dialogos.h"
#include "core/vb.h"

namespace q9::capture {

namespace {

// Ties a colour property to the appearance path that stores it; both reading and writing go
// through this one path.
struct PropColor {
    const char *nombre;
    const char *ruta;
    bool normal;  // normal state or content: reads the template row and relays
};

const PropColor kColores[] = {
    {"foreColor_contenido", "contenido/color", true},  {"backColor_Contenido", "contenido/cfondo", true},
    {"foreColor_men", "cabecera/mensaje/color", true}, {"backColor_men", "cabecera/mensaje/cfondo", true},
    {"foreColor_eje", "cabecera/ejemplo/color", true}, {"backColor_eje", "cabecera/ejemplo/cfondo", true},
    {"foreColor_ayu", "cabecera/ayuda/color", true},   {"backColor_ayu", "cabecera/ayuda/cfondo", true},
    {"foreColor_men1", "activo/mensaje/color", false}, {"backColor_men1", "activo/mensaje/cfondo", false},
    {"foreColor_eje1", "activo/ejemplo/color", false}, {"backColor_eje1", "activo/ejemplo/cfondo", false},
    {"foreColor_ayu1", "activo/ayuda/color", false},   {"backColor_ayu1", "activo/ayuda/cfondo", false},
};

// Gives a pointer into the static table, so it stays valid and must not be freed. An unknown name
// gives null, which the callers test before use.
const PropColor *BuscaColor(const QString &nombre)
{
    for (const PropColor &p : kColores)
        if (nombre.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Font property → (style written, style of the template label read, relays).
struct PropFuente {
    const char *nombre;
    const char *estilo;
    // For the names ending in 1 this differs from the style written: Fuente_Titulo1 writes
    // activo/mensaje but reads cabecera/mensaje.
    const char *lectura;
    bool relaya;
};

const PropFuente kFuentes[] = {
    {"Fuente_Titulo", "cabecera/mensaje", "cabecera/mensaje", true},
    {"Fuente_Ejemplo", "cabecera/ejemplo", "cabecera/ejemplo", true},
    {"Fuente_ayuda", "cabecera/ayuda", "cabecera/ayuda", true},
    {"Fuente_Titulo1", "activo/mensaje", "cabecera/mensaje", false},
    {"Fuente_Ejemplo1", "activo/ejemplo", "cabecera/ejemplo", false},
    {"Fuente_ayuda1", "activo/ayuda", "cabecera/ayuda", false},
    {"Fuente_Contenido", "contenido", "contenido", true},
};

const PropFuente *BuscaFuente(const QString &nombre)
{
    for (const PropFuente &p : kFuentes)
        if (nombre.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Accepts "&H" text or a plain number. For the hexadecimal form only the "&" is dropped, so
// LeeColor receives "H00CC9966". Decimal text goes through 64 bits, so 16777215 gives 0x00FFFFFF
// and a negative -2147483643 wraps to 0x80000005. Text that is no number gives 0.
quint32 ColorDeValor(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        quint32 c = 0;
        LeeColor(t.mid(1), c);
        return c;
    }
    return quint32(v.toLongLong());
}

// Reading order of the stored properties; the colours name their reading and writing
// defaults ("own": never written).
struct Clave {
    const char *clave;
    const char *leer;      // reading default of a colour
    const char *escribir;  // writing default of a colour, nullptr for own
};

// The colours are applied in this order when loading. A key's two defaults are independent:
// backcolor_men1 is read as &H00FFFFFF when absent, but compared with &H00663300 when saving.
const Clave kClavesColor[] = {
    {"backcolor_contenido", "&H80000005", nullptr}, {"forecolor_contenido", "&H80000008", nullptr},
    {"backcolor_men", "&H00CC9966", "&H00CC9966"},  {"forecolor_men", "&H00FFFFFF", nullptr},
    {"backcolor_ayu", "&H00663300", nullptr},       {"forecolor_ayu", "&h00ffffff", nullptr},
    {"backcolor_eje", "&H00996633", nullptr},       {"forecolor_eje", "&H00FFFFFF", nullptr},
    {"backcolor_men1", "&H00FFFFFF", "&H00663300"}, {"forecolor_men1", "&H00CCFFFF", "&H00CCFFFF"},
    {"backcolor_ayu1", "&H00CC9966", "&H00CC9966"}, {"forecolor_ayu1", "&H00CCFFFF", "&H00CCFFFF"},
    {"backcolor_eje1", "&H00996633", "&H00885522"}, {"forecolor_eje1", "&H00CCFFFF", "&H00CCFFFF"},
};

// The fonts without the ending 1 must stand before their counterparts, because a missing
// counterpart takes its default from the normal style just loaded.
const char *const kClavesFuente[] = {"Fuente_Titulo",   "Fuente_Ejemplo", "Fuente_ayuda",    "Fuente_Titulo1",
                                     "Fuente_Ejemplo1", "Fuente_ayuda1",  "Fuente_contenido"};

// The colour property a key names ("backcolor_men1" → "backColor_men1").
QString PropiedadDeClave(const QString &clave)
{
    for (const PropColor &p : kColores)
        if (clave.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0)
            return QLatin1String(p.nombre);
    // An unknown key passes through unchanged; LeerColor then gives 0 for it and EscribirColor
    // ignores it.
    return clave;
}

}  // namespace

Fuente FuenteEtiqueta(const ModeloHoja &m, const QString &estilo)
{
    // Only the bold, italic and underline flags come from the style; name and size are overwritten
    // below.
    Fuente f = m.BanderasEstilo(estilo);
    f.nombre = QStringLiteral("Verdana");
    f.tamano = 8.25;
    return f;
}

// An unknown property gives a default-built font. The content font comes from the model with its
// own name and size, any other from the label font.
Fuente LeerFuente(const ModeloHoja &m, const QString &propiedad)
{
    const PropFuente *p = BuscaFuente(propiedad);
    if (!p)
        return {};
    if (QLatin1String(p->lectura) == QLatin1String("contenido"))
        return m.FuenteContenido(true);
    return FuenteEtiqueta(m, QLatin1String(p->lectura));
}

void EscribirFuente(ModeloHoja &m, const QString &propiedad, const Fuente &f)
{
    const PropFuente *p = BuscaFuente(propiedad);
    if (!p)
        return;
    const QString e = QLatin1String(p->estilo);
    m.setApariencia(e + QStringLiteral("/negrita"), f.negrita);
    m.setApariencia(e + QStringLiteral("/cursiva"), f.cursiva);
    m.setApariencia(e + QStringLiteral("/subrayada"), f.subrayada);
    // Labels have a fixed name and size, so these two are stored for the content alone.
    if (e == QLatin1String("contenido")) {
        m.setApariencia(QStringLiteral("contenido/fuente"), f.nombre);
        m.setApariencia(QStringLiteral("contenido/tamano"), QString::number(f.tamano));
    }
    // Relays after every part is stored, so one font costs one layout and that layout sees the
    // complete font.
    if (p->relaya)
        m.Reacomodar();
}

quint32 LeerColor(const ModeloHoja &m, const QString &propiedad)
{
    const PropColor *p = BuscaColor(propiedad);
    if (!p)
        return 0;
    // A disabled worksheet reports this fixed grey once the model's gate is open, whatever
    // background is stored.
    if (p->normal && QLatin1String(p->ruta) == QLatin1String("contenido/cfondo") && !m.Enabled()
        && m.CompuertaAbierta())
        return 0x00F0F0F0;
    quint32 c = 0;
    m.ColorApariencia(QLatin1String(p->ruta), c);
    return c;
}

// Stores the colour as text and relays for normal-state names; an unknown name changes nothing.
void EscribirColor(ModeloHoja &m, const QString &propiedad, quint32 color)
{
    const PropColor *p = BuscaColor(propiedad);
    if (!p)
        return;
    m.setApariencia(QLatin1String(p->ruta), TextoColor(color));
    if (p->normal)
        m.Reacomodar();
}

// Five strings in fixed order, which FuenteDeValor reads by position: Verdana, 8.25, 1, 1, 0 is
// bold italic without underline.
QVariant ValorFuente(const Fuente &f)
{
    return QStringList{f.nombre, QString::number(f.tamano), QString::number(int(f.negrita)),
                       QString::number(int(f.cursiva)), QString::number(int(f.subrayada))};
}

Fuente FuenteDeValor(const QVariant &v, const Fuente &porDefecto)
{
    const QStringList p = v.toStringList();
    // A shorter list, such as a single string, is not taken in part: the whole default is used.
    if (p.size() < 5)
        return porDefecto;
    Fuente f;
    f.nombre = p[0];
    f.tamano = core::vb::Val(p[1]);
    f.negrita = p[2].toInt() != 0;
    f.cursiva = p[3].toInt() != 0;
    f.subrayada = p[4].toInt() != 0;
    return f;
}

void LeerPropiedadesHoja(ModeloHoja &m, QSettings &s, const QString &grupo, const QVariantMap &diseno)
{
    s.beginGroup(grupo);
    QMap<QString, QString> claves;  // lower case → key as stored
    for (const QString &k : s.childKeys())
        claves.insert(k.toLower(), k);
    QMap<QString, QVariant> disenoBajo;
    for (auto it = diseno.begin(); it != diseno.end(); ++it)
        disenoBajo.insert(it.key().toLower(), it.value());
    // Settings win over design values, and these over the default. The lookup is relative to the
    // open group, so it must be called before endGroup.
    auto valor = [&](const QString &clave, const QVariant &porDefecto) {
        const QString k = clave.toLower();
        if (claves.contains(k))
            return s.value(claves.value(k));
        return disenoBajo.value(k, porDefecto);
    };

    m.setTipo(valor(QStringLiteral("tipo"), 0).toInt());
    // A refused spacing ends the load with the type already set and the fonts, colours and enabled
    // state untouched. The group is closed before the box opens, so the settings object is left
    // usable.
    if (!m.setSeparacion(valor(QStringLiteral("Separacion"), 10))) {
        s.endGroup();
        core::dialogos().Mensaje(QStringLiteral(" 6 - Desbordamiento"), core::Botones::Aceptar, core::Icono::Critico,
                                 QStringLiteral("Error10"));
        return;
    }
    for (const char *f : kClavesFuente) {
        const QString nombre = QLatin1String(f);
        // A font missing everywhere falls back to the one the model reads at this moment, so
        // Fuente_Titulo1 follows the Fuente_Titulo loaded just before.
        EscribirFuente(m, nombre, FuenteDeValor(valor(nombre, {}), LeerFuente(m, nombre)));
    }
    for (const Clave &c : kClavesColor)
        EscribirColor(m, PropiedadDeClave(QLatin1String(c.clave)),
                      ColorDeValor(valor(QLatin1String(c.clave), QLatin1String(c.leer))));
    const QVariant habilitado = valor(QStringLiteral("Enabled"), true);
    s.endGroup();
    // Compared as text: "false" in any letter case and "0" disable, and every other value enables.
    m.setEnabled(habilitado.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0
                 && habilitado.toString() != QLatin1String("0"));
}

void EscribirPropiedadesHoja(const ModeloHoja &m, QSettings &s, const QString &grupo)
{
    s.beginGroup(grupo);
    // Empties the group first, so a property that is back at its default leaves no old value
    // behind.
    s.remove(QString());
    if (m.tipo() != 0)
        s.setValue(QStringLiteral("tipo"), m.tipo());
    if (m.Separacion() != 10)
        s.setValue(QStringLiteral("Separacion"), m.Separacion());
    // The help fonts are compared with the live example font instead of a constant, and are the
    // only fonts stored.
    const Fuente ejemplo = LeerFuente(m, QStringLiteral("Fuente_Ejemplo"));
    for (const char *f : {"Fuente_ayuda", "Fuente_ayuda1"}) {
        const Fuente actual = LeerFuente(m, QLatin1String(f));
        if (!(actual == ejemplo))
            s.setValue(QLatin1String(f), ValorFuente(actual));
    }
    for (const Clave &c : kClavesColor) {
        if (!c.escribir)
            continue;
        const quint32 actual = LeerColor(m, PropiedadDeClave(QLatin1String(c.clave)));
        // Stored as a 64-bit number so that colours with the high bit stay positive: 0x80000005 is
        // kept as 2147483653, which ColorDeValor reads back.
        if (actual != ColorDeValor(QLatin1String(c.escribir)))
            s.setValue(QLatin1String(c.clave), qint64(actual));
    }
    s.endGroup();
    // Forces the write now, so that the status tested next covers it.
    s.sync();
    if (s.status() != QSettings::NoError)
        core::dialogos().Mensaje(QStringLiteral(" 75 - Error de acceso a la ruta o el archivo"), core::Botones::Aceptar,
                                 core::Icono::Critico, QStringLiteral("Error"));
}

// Keys are matched in lower case by the loader. The colours are decimal forms: 10053171 is
// 0x00996633.
QVariantMap PropiedadesDisenoEditor()
{
    return {{QStringLiteral("Fuente_ayuda"), ValorFuente({QStringLiteral("Verdana"), 8.25, true, true, false})},
            {QStringLiteral("Fuente_ayuda1"), ValorFuente({QStringLiteral("Verdana"), 8.25, true, true, false})},
            {QStringLiteral("backcolor_men1"), 16777215},
            {QStringLiteral("backcolor_eje1"), 10053171},
            {QStringLiteral("forecolor_eje1"), 839679}};
}

// Starts from the editor's values and replaces both help fonts by bold without italic; the colours
// stay shared.
QVariantMap PropiedadesDisenoAnaliticas()
{
    QVariantMap r = PropiedadesDisenoEditor();
    r.insert(QStringLiteral("Fuente_ayuda"), ValorFuente({QStringLiteral("Verdana"), 8.25, true, false, false}));
    r.insert(QStringLiteral("Fuente_ayuda1"), ValorFuente({QStringLiteral("Verdana"), 8.25, true, false, false}));
    return r;
}

}  // namespace q9::capture
