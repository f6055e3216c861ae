/// Program-wide values of the record store, under the names the program uses for them.
#pragma once

#include "records/contexto.h"
#include "records/ficha.h"
#include "records/historial.h"

#include <QStringList>
#include <QVector>

namespace q9::records {

struct SesionRecords {
    DatosFicha FichaConsulta;      // the record shown in the search window
    DatosFicha FichaEdicion;       // the record open in the record editor
    DatosFicha FichaImportacion;   // the record being imported
    MetadatosFicha MetadataFicha;
    QVector<EjemplarAsignado> EjemplaresAsignados;
    ContextoRevista DatosRevista;
    bool EjemplaresAsyncEnCurso = false;
    bool EjemplaresAsyncTerminado = false;
    QStringList TablaTagsMARC;     // display order of the tags (InicializaTablaTagsMARC)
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

}  // namespace q9::records
