/// The configuration store (config_quirva.configuracion) and the session values it feeds.
#pragma once

#include "core/conexion.h"

#include <QString>

namespace q9::core {

/// Session values loaded from the configuration table, under the program's names.
/// Each keeps its value until the next load that reads its key.
struct ConfiguracionSesion {
    bool SabadosLaborables = false;
    bool DomingosLaborables = false;
    QString ClaveInstitucion;
    QString Impresora;
    bool ImpresionDoble = false;
    bool ImpresoraPOS = true;
    int ImpresoraFuente = 1;
    int ImpresoraInterlineado = 20;
    int ImpresoraLineasFinal = 0;
    int ImpresoraAnchoLinea = 40;
    QString NombreInstitucion;
    QString NombreBiblioteca;
    bool AlertaActiva = false;
    QString MailVencidos;
    QString MailVigentes;
    bool UsarWord = false;
    int WordReporte = 0;
    QString WordFuente;
    int WordTamanoFuente = 0;
    QString CarpetaTrabajo;
    bool EnPerfilRestrictivo = false;
    bool EnPerfilBasico = false;
    QString HorarioApertura;
    QString HorarioCierre;
    bool ActualizarTipos = false;
    bool NormalizarIdEjemplar = false;
    bool NormalizarIdBiblio = false;
    bool ActualizarMaterial = false;
    bool Actualizar260 = false;
    QString ColeccionGlobal;
    bool SecuenciaFichas = true;
    QString Departamento;
    QString InstitucionReportes;
    QString XMLEtiquetasLibros;
    QString EtiquetasFormatoActual;
    QString RutaArchivosCompartidos;
    bool HayCarpetaCompartida = false;
    QString ServidoresZ3950;
    QString EjemplaresConTipoMaterial;  // "1": copies carry their own material type
    QString BusquedaTextoCompleto;      // "1": the word index is in use
    QString VisibilidadFichas;          // "1": visibility recomputed after copy changes
    QString ActualizacionTag773;
    QString ActualizaSolicitudes;
    QString AyudaMARC3;
    QString NombreFormatoActual;
    QString IdBibliotecaAnalista;

    // Values of the sibling modules' keys, which the load reads in its order.
    QString Estanteria;                      // ESTANTERIA
    QString Vigencia;                        // VIGENCIA
    int CorreoNumero = 0;                    // CORREO, before the "æ"
    QString CorreoTexto;                     // CORREO, after the "æ"
    bool TktPrestamoExterno = false;         // TKT_PEXTERNO
    bool TktPrestamoInterno = false;         // TKT_PINTERNO
    bool TktDevolucionExterna = false;       // TKT_DEXTERNO
    bool TktDevolucionExtemporanea = false;  // TKT_DEXTEMPORANEA
    bool TktDevolucionInterna = false;       // TKT_DINTERNO
    bool TktMulta = false;                   // TKT_MULTA
    bool TktActivo = false;                  // TKT_ACTIVO
    bool FolioPrestamo = false;              // FOLIO_PRESTAMO
    bool FolioDevolucion = false;            // FOLIO_DEVOLUCION
    QString ServidorCorreo;                  // SERVER_MAIL
    QString MailMultas;                      // MAIL_MULTAS
    bool MostrarUltimaConsulta = false;      // MOSTRAR_ULTIMA_CONSULTA
    bool SICEUC = true;                      // SICEUC
    QString WSREBUC;                         // WSREBUC
    bool Biometricos = false;                // BIOMETRICS
    QString BibliotecasBiometricas;          // BIB_BIOMETRIC
    QString LectorHuellas;                   // FP_READER
    QString CatalogoLibros;                  // CATALOGOLIBROS: "[", material type, "]", format key
    QString ArchivosCompartidosAdq;          // ARCHIVOSCOMPARTIDOSADQ
};

ConfiguracionSesion &config();
/// Back to the values of a program that has loaded nothing.
void ReiniciarConfiguracion();

void CargarConfiguracion();
bool IniciarConexionBD(QString &error, const QString &cadena);
bool CargarConfiguracionBase(QString &error);
QString ValorConfiguracionRS(const QString &llave, const Recordset &rs);
QString ObtenerValorConfiguracion(const QString &llave, bool &encontrado);
/// `error` (optional) receives the text of a failing statement.
bool GuardarValorConfiguracion(const QString &valor, const QString &llave, QString *error = nullptr);
/// The one SQL text GuardarValorConfiguracion sends: the key's rows updated, or one row
/// added when it has none, under a lock on the key; its one row counts the rows written.
QString SentenciaGuardarValorConfiguracion(const QString &valor, const QString &llave);
/// `error` (optional) receives the text of a failing query or of a folder that could not be made.
bool VerificarCarpetaCompartida(QString *error = nullptr);

/// The connection string used when IniciarConexionBD is given none. Its login and
/// password are settings ("Conexion/Usuario", "Conexion/Clave"; server "Conexion/Servidor").
QString CadenaConexionPredeterminada();
/// Title of the box that reports a failed full load.
inline const QString TituloErrorConfiguracion = QStringLiteral("Error al cargar datos de configuración");

}  // namespace q9::core
