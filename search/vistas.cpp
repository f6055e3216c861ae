/*
 * Finds the template of a view style and applies it to a record's XML. PlantillaVista picks the
 * source, the shared folder through CargarArchivoXML or the copy held in the session, and its text
 * is what parserXML_HTML expects as `xsl`. The shared folder's path and the flag that says it is
 * available come from the configuration at each call. Nothing is shown to the user here: failures
 * come back as text in `error`.
 */
#include "search/vistas.h"

#include "core/archivos.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/vb.h"
#include "core/xml.h"

#include <QFileInfo>

namespace q9::search {

namespace {

using q9::core::vb::CRLF;
// Put before load errors other than an invalid character, which gets advice on editing the record
// instead.
const QString PrefijoVista = QStringLiteral("Error [parserXML_HTML]: No se pudo generar la vista debido a : ");

// The shared folder joined to a relative path written with "\".
QString EnCarpetaCompartida(const QString &relativa)
{
    const QString ruta = core::config().RutaArchivosCompartidos;
    const bool conSeparador = ruta.endsWith(QLatin1Char('\\')) || ruta.endsWith(QLatin1Char('/'));
    return ruta + (conSeparador ? QString() : QStringLiteral("\\")) + relativa;
}

}  // namespace

QString ArchivoPlantillaVista(int estilo)
{
    switch (estilo) {
    case VistaCatalografica: return QStringLiteral("plantillas\\vistas\\fichaC.xsl");
    case VistaTabla: return QStringLiteral("plantillas\\vistas\\fichaWeb_Tabla.xsl");
    case VistaMARC: return QStringLiteral("plantillas\\vistas\\vistaMARC.xsl");
    case VistaPersonalizable: return QStringLiteral("plantillas\\vistas\\fichaWeb.xsl");
    default: return {};
    }
}

QString CarpetaPlantillasVistas()
{
    // Without this test an empty setting would give \plantillas\vistas, a folder at the root; the
    // empty result tells callers that no folder is set.
    if (core::config().RutaArchivosCompartidos.trimmed().isEmpty())
        return {};
    return core::NormalizarRuta(EnCarpetaCompartida(QStringLiteral("plantillas\\vistas")));
}

QString CargarArchivoXML(const QString &ruta, QString &error)
{
    const QString local = core::NormalizarRuta(ruta);
    const QFileInfo info(local);
    // A file that is there but cannot be read: the user has no access to the shared folder.
    if (info.exists() && !info.isReadable()) {
        error = QStringLiteral("No se tiene acceso a la ruta compartida de trabajo, ") + CRLF
                + QStringLiteral("verifique que se haya iniciado en sesión al recurso compartido: ") + CRLF + CRLF
                + core::config().RutaArchivosCompartidos + CRLF + CRLF
                + QStringLiteral("En lo que resuelve el problema de acceso a las plantillas,") + CRLF
                + QStringLiteral("utilice el estilo de visualización SIMPLE.");
        return {};
    }
    core::DocumentoXML doc;
    // A missing file also arrives here, as the test above needs the file to exist, and the
    // parser's reason is what gets reported.
    if (doc.CargarArchivo(local)) {
        error.clear();
        return doc.Texto();
    }
    error = QStringLiteral("Error al cargar el documento XML ") + CRLF + doc.Error().razon;
    if (core::EsErrorCaracterInvalido(doc.Error().codigo))
        error += CRLF + QStringLiteral("Verifique el contenido de la ficha usando la opción de 'Modificar'") + CRLF
                 + QStringLiteral(" y asegúrese de que las etiquetas no contengan caracteres extraños...");
    else
        error = PrefijoVista + CRLF + error;
    return {};
}

QString parserXML_HTML(const QString &xml, const QString &xsl, bool, QString &error)
{
    error.clear();
    core::DocumentoXML docXML;
    core::DocumentoXML docXSL;
    // The style sheet arrives as text, so it is given a path inside this folder when there is one;
    // the transformation receives the folder as well.
    const QString carpeta = CarpetaPlantillasVistas();
    QString pagina;
    if (!docXML.Cargar(xml)) {
        error = QStringLiteral("error al cargar el documento XML ") + CRLF + docXML.Error().razon + QStringLiteral(" ")
                + docXML.Error().fuente;
    } else if (!docXSL.Cargar(xsl, carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/vista.xsl"))) {
        error = QStringLiteral("error al cargar la hoja de estilo XSL ") + CRLF + docXSL.Error().razon;
    } else {
        QString fallo;
        if (!core::TransformarXSL(docXML, docXSL, carpeta, pagina, fallo)) {
            error = QStringLiteral(" el error: (0)") + QString::number(-1) + CRLF + fallo;
        } else {
            // A declaration that names only its version gets an encoding added, and one that names
            // UTF-16 has it changed below. Both replacements work on the whole page text, not just
            // its first line.
            pagina.replace(QStringLiteral("version=\"1.0\"?>"),
                           QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
            pagina.replace(QStringLiteral("UTF-16"), QStringLiteral("ISO-8859-1"));
            // The utility style sheet lives beside the views in the shared folder.
            pagina.replace(QStringLiteral("MARC21slimUtils.xsl"),
                           EnCarpetaCompartida(QStringLiteral("plantillas\\vistas\\MARC21slimUtils.xsl")));
        }
    }
    // A failure also returns text, so a caller has to test `error` and not whether the result is
    // empty.
    return error.isEmpty() ? pagina : error;
}

QString PlantillaVista(int estilo, QString &error)
{
    error.clear();
    // The flag alone chooses the source: when it is set, a file that fails to load is not replaced
    // by the session's copy.
    if (core::config().HayCarpetaCompartida)
        return CargarArchivoXML(EnCarpetaCompartida(ArchivoPlantillaVista(estilo)), error);
    const core::SesionCore &s = core::sesion();
    switch (estilo) {
    case VistaCatalografica: return s.PlantillaFichaC;
    case VistaTabla: return s.PlantillaFichaWebTabla;
    case VistaMARC: return s.PlantillaVistaMARC;
    case VistaPersonalizable: return s.PlantillaFichaWeb;
    default: return {};
    }
}

}  // namespace q9::search
