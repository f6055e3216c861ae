/// The analytic records of a serial issue: the issue they belong to (DatosRevista), the
/// list of them the analytics window pages through, the default text of their link tag,
/// and their deletion.
#pragma once

#include "core/conexion.h"
#include "records/contexto.h"

#include <QString>

namespace q9::copies {

/// Where the analytics window starts from.
struct OrigenAnaliticas {
    QString numAdqui;       // NumAdquiAnaliticas: the issue's copy, or empty
    qint32 idHolding = 0;   // elIDHoldingREF: the issue's holding, below 1 when not given
    qint32 idFicha = 0;     // IDFichaSeleccionada: the analytic opened when neither is given
    qint32 tipoMaterial = 0;  // elTipoMaterial: the calling record's material type
};

/// What the issue query left besides DatosRevista.
struct LecturaRevista {
    bool encontrada = false;
    bool porAnalitica = false;  // the issue was read from the analytic itself
    QString numAdqui;           // the accession number to go on with
    QString caption;            // "Fichas analíticas de (…)"
};

/// Whether an accession number is a serial's copy (it begins with "R", either case).
bool EsEjemplarRevista(const QString &numAdqui);

/// DatosRevista when the issue cannot be read.
records::ContextoRevista RevistaNoDisponible();

/// Reads the issue of `origen` into `revista`: by the analytic, by the copy or by the
/// holding, whichever applies first. A failed query or no row leaves the placeholder values
/// and a caption named after `origen.tipoMaterial`. `IDBibliotecaNueva` takes the
/// analytic's library when the analytic belongs to no issue.
LecturaRevista LeerDatosRevista(const OrigenAnaliticas &origen, records::ContextoRevista &revista);

/// The default text of the link tag: "Vol.5, núm.3, (2010)".
QString TextoDetalleRevista(const records::ContextoRevista &revista);

/// Which analytics the window lists.
enum class ListaAnaliticas {
    Relacionada,  // the one analytic opened from the related-records window, when it has an issue
    DelEjemplar,  // every analytic of the copy's issue, by idficha
    SoloFicha,    // the one record, with or without an issue
};

/// The analytics to page through (one row per analytic, its idficha first). Invalid with
/// `error` when the query failed.
core::Recordset LeerAnaliticas(ListaAnaliticas lista, const QString &numAdqui, qint32 idficha, QString &error);

/// Deletes analytic `idficha`: its tag rows, its index words and its row, in one
/// transaction, and only when the record is an analytic (tipoficha 'A'): any other record
/// is left whole. False with the server's text when nothing could be deleted.
bool BorrarAnalitica(qint32 idficha, QString &error);

/// After a modification: removes the tag-999 row that repeats the record's tag 240.
bool QuitarDuplicado240(qint32 idficha, QString &error);

}  // namespace q9::copies
