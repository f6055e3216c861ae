/*
 * Builds the report tree as a flat list in which a parent is added before its children and they
 * refer to it by index. verDirec gets the nodes from two levels of folders and their XML files,
 * verDirecBD from three nested queries. Both add them through a Constructor, which makes the keys
 * and shows the error box when one is taken; a negative index from it ends the walk. Nodes are
 * only appended, which keeps the parent indices valid.
 */
#include "reports/catalogo_reportes.h"

#include "core/archivos.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "reports/definicion_reporte.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace q9::reports {

namespace {

QString ConBarra(const QString &ruta)
{
    // The closing slash lets callers append a name directly: "x/rep" becomes "x/rep/".
    const QString r = core::NormalizarRuta(ruta);
    return r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
}

QString CarpetaCompartida()
{
    const QString r = core::config().RutaArchivosCompartidos;
    // An empty setting has to stay empty: ConBarra adds a slash, and a bare "/" would point at the
    // root of the file system.
    return r.isEmpty() ? QString() : ConBarra(r);
}

// The tree as the walk builds it: keys must be unique over the whole tree, and the three
// kinds of node are numbered apart.
class Constructor {
public:
    // Keys already in the list count as taken, but the counters start again from zero. If the list
    // holds "Altas1" from an earlier walk, a new walk whose first module is Altas makes "Altas1"
    // again and stops.
    explicit Constructor(QList<NodoCatalogo> &arbol) : m_arbol(arbol)
    {
        for (const NodoCatalogo &n : arbol)
            m_claves.insert(n.clave);
    }

    // Index of the node added; -1 after the error box when its key is taken.
    int Agregar(const QString &nombre, int imagen, const QString &texto, const QString &tag, int padre)
    {
        // The counter goes up before the key is tested, so a refused node uses up its number too.
        int &contador = imagen == ImagenModulo ? m_modulos : imagen == ImagenSeccion ? m_secciones : m_reportes;
        const QString clave = nombre + QString::number(++contador);
        // The number does not separate the kinds: a first module and a first section both named
        // Altas each give "Altas1", and the second is refused.
        if (m_claves.contains(clave)) {
            Error(QStringLiteral("35602, La clave no es única en la colección: ") + clave);
            return -1;
        }
        m_claves.insert(clave);
        m_arbol.append({clave, texto, imagen, tag, padre});
        return int(m_arbol.size()) - 1;
    }

    static void Error(const QString &texto)
    {
        core::dialogos().Mensaje(texto, core::Botones::Aceptar, core::Icono::Exclamacion,
                                 QStringLiteral("Error imprevisto [repFileInfoAPI- verDirec] - 0"));
    }

private:
    QList<NodoCatalogo> &m_arbol;
    QSet<QString> m_claves;
    int m_modulos = 0, m_secciones = 0, m_reportes = 0;
};

// Hidden folders count as well. Without NoDotAndDotDot, "." and ".." would be walked as if they
// were modules or sections.
QStringList Carpetas(const QString &ruta)
{
    return QDir(ruta).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

QString RaizCatalogoReportes()
{
    const QString c = CarpetaCompartida();
    return c.isEmpty() ? QString() : c + QStringLiteral("plantillas/reportes/reporteador/");
}

QString RutaEsquemaReportes()
{
    const QString c = CarpetaCompartida();
    return c.isEmpty() ? QString() : c + QStringLiteral("plantillas/config/esquemarep.xsd");
}

bool verDirec(const QString &raiz, QList<NodoCatalogo> &arbol)
{
    // Having no catalogue folder counts as success, so no error box appears.
    if (raiz.isEmpty())
        return true;
    const QString base = ConBarra(raiz);
    Constructor arbolNuevo(arbol);
    for (const QString &modulo : Carpetas(base)) {
        // -1 means not added yet. Module and section nodes wait for the first XML file found, so
        // folders without one leave no node.
        int nodoModulo = -1;
        for (const QString &seccion : Carpetas(base + modulo)) {
            const QString carpeta = base + modulo + QLatin1Char('/') + seccion + QLatin1Char('/');
            // Only files directly inside a section folder are listed; an XML file in the module
            // folder itself or deeper down is not seen.
            const QStringList archivos =
                QDir(carpeta).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name);
            int nodoSeccion = -1;
            for (const QString &archivo : archivos) {
                if (nodoModulo < 0 && (nodoModulo = arbolNuevo.Agregar(modulo, ImagenModulo, modulo, {}, -1)) < 0)
                    return false;
                if (nodoSeccion < 0
                    && (nodoSeccion = arbolNuevo.Agregar(seccion, ImagenSeccion, seccion, TagDirectorio, nodoModulo))
                           < 0)
                    return false;
                core::DocumentoXML doc;
                const QString ruta = carpeta + archivo;
                // A file that does not load or does not fit the schema is passed over without a
                // message. Its section's node was added before this test, so a section can appear
                // with no reports.
                if (!doc.CargarArchivo(ruta) || !ValidarEsquemaReporte(doc))
                    continue;
                if (arbolNuevo.Agregar(archivo, ImagenReporte, LeerInfoReporte(doc, QStringLiteral("titulo")), ruta,
                                       nodoSeccion)
                    < 0)
                    return false;
            }
        }
    }
    return true;
}

bool verDirecBD(QList<NodoCatalogo> &arbol)
{
    Constructor arbolNuevo(arbol);
    long cuenta = 0;
    QString error;
    // Captures by reference, so it shows the text of whichever query failed last. The nodes added
    // before the failure stay in the list.
    auto fallo = [&] {
        Constructor::Error(core::UltimoSQLSTATE() + QStringLiteral(", ") + error);
        return false;
    };
    core::Recordset modulos = core::ExecuteSQLrs(
        QStringLiteral("SELECT idmodulo, modulo FROM reportes.modulos WHERE (modulo <> 'Administración' AND modulo "
                       "<> 'Compartido' AND modulo <> 'Consulta')"),
        cuenta, error);
    if (!error.isEmpty())
        return fallo();
    for (modulos.MoveFirst(); !modulos.Eof(); modulos.MoveNext()) {
        const QString modulo = modulos.Texto(1);
        // Added before its sections are queried, so, unlike in the folder walk, a module without
        // sections or reports still shows.
        const int nodoModulo = arbolNuevo.Agregar(modulo, ImagenModulo, modulo, {}, -1);
        if (nodoModulo < 0)
            return false;
        core::Recordset secciones = core::ExecuteSQLrsParams(
            QStringLiteral("SELECT idseccion, seccion FROM reportes.seccion WHERE idmodulo = $1"),
            {modulos.Campo(0)}, cuenta, error);
        if (!error.isEmpty())
            return fallo();
        for (secciones.MoveFirst(); !secciones.Eof(); secciones.MoveNext()) {
            const QString seccion = secciones.Texto(1);
            const int nodoSeccion = arbolNuevo.Agregar(seccion, ImagenSeccion, seccion, TagDirectorio, nodoModulo);
            if (nodoSeccion < 0)
                return false;
            core::Recordset reportes = core::ExecuteSQLrsParams(
                QStringLiteral("SELECT nombre, reporte FROM reportes.reporte WHERE idseccion = $1"),
                {secciones.Campo(0)}, cuenta, error);
            if (!error.isEmpty())
                return fallo();
            for (reportes.MoveFirst(); !reportes.Eof(); reportes.MoveNext()) {
                core::DocumentoXML doc;
                const QString texto = reportes.Texto(1);
                doc.Cargar(texto);
                // The key comes from the stored name and the shown text from the definition's own
                // title, so the two can differ.
                if (arbolNuevo.Agregar(reportes.Texto(0), ImagenReporte, LeerInfoReporte(doc, QStringLiteral("titulo")),
                                       texto, nodoSeccion)
                    < 0)
                    return false;
            }
        }
    }
    return true;
}

bool ExisteArchivoAPI(const QString &ruta)
{
    const QString r = core::NormalizarRuta(QuitarNulos(ruta));
    if (r.isEmpty())
        return false;
    const QFileInfo info(r);
    if (!r.contains(QLatin1Char('*')) && !r.contains(QLatin1Char('?')))
        return info.exists();
    return !QDir(info.path())
                .entryList({info.fileName()}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty();
}

QString QuitarNulos(const QString &texto)
{
    // "abc" followed by a NUL and "xy" gives "abc"; a leading NUL gives an empty text.
    const qsizetype nul = texto.indexOf(QChar(0));
    return nul < 0 ? texto : texto.left(nul);
}

}  // namespace q9::reports
