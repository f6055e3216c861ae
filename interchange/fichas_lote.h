/// Records loaded many at a time for the export: the values that the single-record load
/// gives for what the ISO 2709 writer reads.
#pragma once

#include "core/conexion.h"
#include "interchange/escritura_iso.h"
#include "records/ficha.h"

#include <QVector>

namespace q9::interchange {

/// Loads the records `ids` into `fichas` (same order, one entry per id) in two queries:
/// idficha, ficha_no, idbiblioteca, idtipomaterial, datosfijos, fecha1, fecha2,
/// fechaficha, fechacaptura, idholding and the tag rows, each as CargarFicha fills it. An id without a record gives ficha_no 0. When a
/// query fails, the records are loaded one by one with CargarFicha. False with `error`
/// only when that load fails as well.
bool CargaFichasLote(const QVector<qint32> &ids, QVector<records::DatosFicha> &fichas, QString &error);
/// A record of a batch read for the ISO 2709 writer: what generaISO reads, as CargarFicha
/// gives it, its tag rows left in the batch's query result (rows `orden`[desde] to
/// `orden`[hasta - 1]).
struct FichaCruda {
    qint32 ficha_no = 0;  // 0: no such record
    qint32 idtipomaterial = 0;
    QDateTime fechacaptura = QDateTime(QDate(1900, 1, 1), QTime(0, 0));  // the date the record was entered
    QString datosfijos;
    const core::Recordset *filas = nullptr;
    const QVector<int> *orden = nullptr;
    int desde = 0;
    int hasta = 0;
};

/// generaISO for a record of a batch: the same bytes and errors as for the record loaded
/// with CargarFicha.
bool generaISO(const FichaCruda &ficha, qint32 idbiblioteca, QIODevice &archivo, QString &error,
               const QString &codigoInstitucion, CodificacionISO codificacion = CodificacionISO::Cp850,
               Sustituciones *sustituidos = nullptr);

/// Batches of records for the ISO 2709 export, read while the previous batch is written:
/// Pide sends the batch's query, Atiende (called often meanwhile) reads what came, Toma
/// waits for the rest. One batch asked for at a time.
class LotesISO {
public:
    ~LotesISO();
    void Pide(const QVector<qint32> &ids);
    void Atiende();
    /// The batch asked for, one entry per id in the same order: in `crudas` when read,
    /// or (the query failed) in `cargadas`, loaded one by one with CargarFicha. False with
    /// `error` only when that load fails as well. With `siguientes`, the next batch is
    /// asked for as soon as this one has come.
    bool Toma(QVector<FichaCruda> &crudas, QVector<records::DatosFicha> &cargadas, QString &error,
              const QVector<qint32> *siguientes = nullptr);

private:
    void recibe();
    QVector<qint32> m_ids;
    bool m_pedido = false;
    bool m_fallo = false;
    core::Recordset m_filas;
    core::Recordset m_enUso;  // the rows of the batch last taken
    QVector<int> m_orden;     // and their order
};

/// The same with each record's copies array and count as CargarFicha gives them.
bool CargaFichasLoteConEjemplares(const QVector<qint32> &ids, QVector<records::DatosFicha> &fichas,
                                  QString &error);

}  // namespace q9::interchange
