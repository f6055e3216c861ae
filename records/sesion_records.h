/// Program-wide values of the record store, under the names the program uses for them.
#pragma once

#include "records/contexto.h"
#include "records/ficha.h"
#include "records/historial.h"

#include <QStringList>
#include <QVector>

namespace q9::records {

/// One entry of the marked-records list (the header when idficha is 0).
struct FichaMarcada {
    qint32 idficha = 0;
    qint32 ficha_no = 0;
    qint32 idbiblioteca = 0;
    qint32 total = 0;
};

struct SesionRecords {
    DatosFicha FichaConsulta;     // the record shown in the search window
    DatosFicha FichaEdicion;      // the record open in the record editor
    DatosFicha FichaImportacion;  // the record being imported
    MetadatosFicha MetadataFicha;
    QVector<EjemplarAsignado> EjemplaresAsignados;
    ContextoRevista DatosRevista;
    bool EjemplaresAsyncEnCurso = false;
    bool EjemplaresAsyncTerminado = false;
    QStringList TablaTagsMARC;  // display order of the tags (InicializaTablaTagsMARC)

    // Saving and deleting records.
    qint32 IdFichaTemporal = 0;         // placeholder record of the tag backup a save holds
    qint32 UltimoIdEnlazado = 0;        // catalogue row linked last (-1 after a failed link)
    qint32 IDBibliotecaNueva = 0;       // library of the record being created
    qint32 NumFichaNueva = 0;           // record number chosen for the record being created
    qint32 IDFichaSeleccionada = 0;     // record to open in the editor
    bool FichaModificada = false;       // a record was deleted or changed: the opener refreshes
    qint32 RetornoVerificacionOK = 0;   // copies the copy check found available
    qint32 RetornoVerificacionBAD = 0;  // copies not available (or failed check); -1 cancelled
    /// The word the deletion hands back to the search window's delete button ("CANCELAR").
    QString MarcaBorrarFicha;

    // The record editor and its dialogs.
    /// Why the record editor or the copies window was opened: 1 modify, 2 new record,
    /// 6 copies for a record just created, 10 complete a blank record, 20 add a copy to a
    /// record without a number, 21 add copies, 22 modify a copy.
    qint32 ModoOperacion = 0;
    qint32 TipoMaterialNueva = 0;          // material type chosen in the record-number dialog
    bool GraboEjemplarFichaNueva = false;  // the copies window stored a copy in a new blank record
    /// Material type chosen in the new-materials window for the copies it hands over.
    qint32 TipoMaterialAsignado = 0;
    bool ProcesoEnCurso = false;           // busy flag of the processing windows
    /// Material type the editor works with; kept from one opening of the editor to the next.
    qint32 TipoMaterialFicha = 0;
    /// List position of the material type chosen last in the record-number dialog.
    qint32 elTPMprevio = 0;

    // The record editor's commands.
    QString MensajeBitacora;          // description of the activity-log row being written
    QString NumAdquiAnaliticas;       // accession number the analytics window starts from
    qint32 NumEjemplaresFicha = 0;    // copies listed when the copies window adds one
    bool EjemplarReasignado = false;  // the reassignment window moved the copy

    // The search window and the windows it opens.
    QString cadBusquedaInicial;  // search text handed to the search window
    /// The marked records: entry 0 is the header (its `total` is the count), then the
    /// records in marking order. Never stored.
    QVector<FichaMarcada> FichasMarcadas{FichaMarcada{}};
    qint32 NumFichasMarcadas = 0;
};

SesionRecords &sesionRecords();
/// Puts every value of the record store back to its start value.
void ReiniciarSesionRecords();

inline DatosFicha &FichaConsulta() { return sesionRecords().FichaConsulta; }
inline DatosFicha &FichaEdicion() { return sesionRecords().FichaEdicion; }
inline DatosFicha &FichaImportacion() { return sesionRecords().FichaImportacion; }
inline MetadatosFicha &MetadataFicha() { return sesionRecords().MetadataFicha; }
inline QVector<EjemplarAsignado> &EjemplaresAsignados() { return sesionRecords().EjemplaresAsignados; }
inline ContextoRevista &DatosRevista() { return sesionRecords().DatosRevista; }
inline QStringList &TablaTagsMARC() { return sesionRecords().TablaTagsMARC; }
inline qint32 &IdFichaTemporal() { return sesionRecords().IdFichaTemporal; }
inline qint32 &UltimoIdEnlazado() { return sesionRecords().UltimoIdEnlazado; }
inline qint32 &IDBibliotecaNueva() { return sesionRecords().IDBibliotecaNueva; }
inline qint32 &NumFichaNueva() { return sesionRecords().NumFichaNueva; }
inline qint32 &IDFichaSeleccionada() { return sesionRecords().IDFichaSeleccionada; }
inline bool &FichaModificada() { return sesionRecords().FichaModificada; }
inline qint32 &RetornoVerificacionOK() { return sesionRecords().RetornoVerificacionOK; }
inline qint32 &RetornoVerificacionBAD() { return sesionRecords().RetornoVerificacionBAD; }
inline qint32 &ModoOperacion() { return sesionRecords().ModoOperacion; }
inline qint32 &TipoMaterialNueva() { return sesionRecords().TipoMaterialNueva; }
inline bool &GraboEjemplarFichaNueva() { return sesionRecords().GraboEjemplarFichaNueva; }
inline qint32 &TipoMaterialAsignado() { return sesionRecords().TipoMaterialAsignado; }
inline bool &ProcesoEnCurso() { return sesionRecords().ProcesoEnCurso; }
inline QString &MensajeBitacora() { return sesionRecords().MensajeBitacora; }
inline QString &NumAdquiAnaliticas() { return sesionRecords().NumAdquiAnaliticas; }
inline qint32 &NumEjemplaresFicha() { return sesionRecords().NumEjemplaresFicha; }
inline bool &EjemplarReasignado() { return sesionRecords().EjemplarReasignado; }
inline QString &cadBusquedaInicial() { return sesionRecords().cadBusquedaInicial; }
inline QVector<FichaMarcada> &FichasMarcadas() { return sesionRecords().FichasMarcadas; }
inline qint32 &NumFichasMarcadas() { return sesionRecords().NumFichasMarcadas; }

}  // namespace q9::records
