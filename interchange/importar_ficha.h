/// Storing one imported record (an internal record string) as a record of a library:
/// number and id, summary columns, record row, tag rows with their heading links, and
/// the copies that an exchange-format record lists.
#pragma once

#include "copies/ejemplares_qrv.h"
#include "core/conexion.h"
#include "interchange/sesion_interchange.h"
#include "records/ficha.h"

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <memory>

namespace q9::interchange {

/// Stores `cadena` as a record of ficha.idbiblioteca (ficha.idtipomaterial: 1, or 16 for
/// an analytic of issue `idHolding`). Everything it writes goes in one transaction (the
/// caller's when one is open): False leaves nothing of the record, and in replacement
/// mode the old record, its tags and copies as they were. The listed copies go in that
/// transaction too, each under a savepoint: a refused copy leaves nothing of itself, and
/// `noGrabados` (when given) names it with its reason. `origen` is "ISO", "QRV" or
/// "Z39". True with the new idficha, ficha_no, idbiblioteca and estatus in `ficha`.
bool ImportaFichaMARC(records::DatosFicha &ficha, const QString &origen, QString &cadena, QString &msgError,
                      bool importarEjemplares, bool usarNumeroFicha, bool reemplazarFicha,
                      const QString &listaEjemplares, qint16 respetarFechaOriginal, bool conIndicadores,
                      qint32 idHolding, QList<copies::EjemplarNoGrabado> *noGrabados = nullptr);

/// The log row of a stored import: "[ficha_no/idbiblioteca] Ficha importada " + `origen`
/// under `operacion` ("FIISO", "FIZ39"). registraBitacora's result, with `error`.
long RegistraFichaImportada(const records::DatosFicha &ficha, const QString &operacion, const QString &origen,
                            QString &error);
/// That row's INSERT, for Transaccion::Confirmar to send with the COMMIT: 0 with `sql`, or
/// 1 with `error` (a required argument missing).
long SentenciaFichaImportada(const records::DatosFicha &ficha, const QString &operacion, const QString &origen,
                             QString &sql, QString &error);

/// Whether a failed import failed because the server is gone (a run cannot go on).
bool ConexionPerdida();

/// How long a batch of imported records may hold its transaction, and with it the
/// library's numbering lock that its first record takes: a cataloguer saving a record of
/// that library on another station waits about that long at most. A setting for the tests.
inline int LoteImportacionMs = 200;

/// The records of an import written several to a transaction, each under its own savepoint
/// (core::PuntoGuardado): a record that fails leaves nothing of itself, the others of the
/// batch go on. The batch commits once it has been open `LoteImportacionMs`, before a box
/// is shown and at the end of the run; what it stored counts only once it has committed.
/// The window's events run only between batches, so nothing of the window's own runs
/// inside one.
class LoteImportacion {
public:
    /// Opens a batch when none is open; its BEGIN goes with the first statement.
    bool Abrir(QString &error);
    bool Abierto() const { return m_t != nullptr; }
    /// The batch has been open long enough: commit it before the next record.
    bool Vencido() const { return m_t && m_reloj.elapsed() >= LoteImportacionMs; }
    /// Commits the open batch (true when none is open). False with `error`: nothing of it
    /// stayed.
    bool Confirmar(QString &error);

private:
    std::unique_ptr<core::Transaccion> m_t;
    QElapsedTimer m_reloj;
};

/// The summary fields of `ficha` from the tag vector; may rewrite the vector's 245 and
/// gives the final coded fixed-field text back in `datos008`.
void LlenaResumenFicha(QVector<EtiquetaVectorMARC> &vector, records::DatosFicha &ficha, QString &datos008,
                       bool conIndicadores);

/// The 008 fields of `vector` that hold something. The record keeps the first; the
/// import names a record with more.
int Campos008(const QVector<EtiquetaVectorMARC> &vector);

/// Writes every tag of `vector` for ficha.idficha (of several 008 fields, the first), then
/// links the headings. False with
/// `msgError` when a row could not be written (the caller rolls back).
bool GrabaTagsDirectoFromTagsMARC(const records::DatosFicha &ficha, const QVector<EtiquetaVectorMARC> &vector,
                                  QString &msgError, bool esAnalitica);

}  // namespace q9::interchange
