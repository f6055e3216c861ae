/// The bulk load of library and whole-collection runs: the new rows go into a shadow
/// table through several connections at once (worker threads that own their
/// connections and touch no widget), its indexes are built side by side, and one short
/// transaction of the run swaps it in. Until then every station reads the previous
/// index whole; a failure drops the shadow table and leaves the index as it was.
#pragma once

#include "core/conexion.h"
#include "index/cortador.h"
#include "index/sesion_indice.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace q9::indice::detail {

/// The tag rows of records, as the cutter reads them, up to its WHERE. A row whose
/// display text was not stored (the full-text setting off) is read through the display
/// function when the database has it (`conFuncion`), as the whole run later stores it,
/// and as its stored content otherwise.
QString SeleccionEtiquetas(bool conFuncion);
/// Whether the database has the display functions the selection may use.
bool HayFuncionDespliegue();
/// COPY of the word rows, in the insert's column order: into the new table, and into the
/// table in use.
extern const QString CopiaPalabras;
extern const QString CopiaPalabrasEnUso;

/// Errors one record's statements may meet while the run can go on: the record's data, or
/// a passing refusal of the server (a deadlock, a lock or statement timeout). The record is
/// tried again, then skipped.
bool ErrorDeFicha(const QString &sqlstate);
FilaEtiqueta FilaDe(const core::Recordset &rs);
QVariant ListaIds(const QList<qint64> &ids);
/// One word row in COPY's text format, stored as the INSERT statement stores it.
void AgregarCopia(QByteArray &datos, const FilaPalabra &fila);
/// The record's two word sets (every word; words by class) as COPY lines, as
/// indizados.rehace_conjuntos builds them; nothing for a record without words.
void AgregarConjuntos(QByteArray &conjunto, QByteArray &conjuntoTipo, const QVector<FilaPalabra> &filas);

class CargaMasiva {
public:
    explicit CargaMasiva(int conexiones);
    /// Drops the shadow table unless it was swapped in.
    ~CargaMasiva();
    CargaMasiva(const CargaMasiva &) = delete;
    CargaMasiva &operator=(const CargaMasiva &) = delete;

    bool Abrir(QString &error);
    /// The tag selection the workers read, `SeleccionEtiquetas` of the run.
    void UsarSeleccion(const QString &seleccion) { m_seleccion = seleccion; }
    /// The shadow table and its sequence, numbered from `primerId`; a library run keeps
    /// the rows of every other library with their ids, a run of a list (`lista`) the rows
    /// of every record not on it, `ceder` being called on the calling thread while they
    /// are copied.
    bool CrearTablaNueva(qint64 primerId, qint32 bibliotecaReindexada, const std::function<void(long)> &ceder = {},
                         const QList<qint64> *lista = nullptr);
    /// Cuts and loads the records `ids` (their tag rows read in batches); `ceder` is called
    /// on the calling thread while the workers run, with the number of records done. A
    /// record that fails keeps its rows of the index in use.
    bool Cargar(const QList<qint64> &ids, const std::function<void(long)> &ceder);
    /// The primary key and the secondary indexes, built side by side.
    bool CrearIndices(const std::function<void(long)> &ceder);
    /// The statements that swap the shadow table in, run in the run's transaction.
    QString SentenciaIntercambio(const QString &grants) const;
    void MarcarIntercambiada() { m_intercambiada = true; }

    const QString &Error() const { return m_error; }
    const QString &SQLSTATE() const { return m_sqlstate; }
    const QList<qint64> &SinEtiquetas() const { return m_sinEtiquetas; }
    struct Fallida {
        qint64 idficha;
        QVector<FilaEtiqueta> filas;
        QString sqlstate;
        QString error;
        qsizetype largo;  // characters of the record's data as sent
    };
    const QList<Fallida> &Fallidas() const { return m_fallidas; }
    long Indizadas() const { return m_indizadas; }
    long long Palabras() const { return m_palabras; }

private:
    bool ejecutar(int k, const QString &sql, const QVariantList &parametros = {});
    /// Copies into the new table the rows of the index in use that meet `condicion`.
    bool conservar(const QString &columnas, const QString &condicion, const QVariantList &parametros = {});
    void fallar(const QString &sqlstate, const QString &error);
    void trabajador(int k);
    /// Runs `tarea(k)` on the first `conexiones` connections (all of them for 0), each on a
    /// worker thread, while the calling thread calls `ceder`.
    bool enParalelo(const std::function<void(int)> &tarea, const std::function<void(long)> &ceder,
                    const std::atomic<long> &avance, int conexiones = 0);

    std::vector<std::unique_ptr<core::Conexion>> m_conexiones;
    bool m_creada = false;
    bool m_intercambiada = false;
    bool m_tomadas = false;  // this run owns the new tables' names
    qint32 m_biblioteca = 0;
    QString m_seleccion = SeleccionEtiquetas(false);
    QList<qint64> m_ids;
    std::atomic<int> m_siguiente{0};
    std::atomic<long> m_procesadas{0};
    std::atomic<bool> m_abortar{false};
    std::mutex m_mutex;
    QString m_error, m_sqlstate;
    QList<qint64> m_sinEtiquetas;
    QList<Fallida> m_fallidas;
    long m_indizadas = 0;
    long long m_palabras = 0;
};

}  // namespace q9::indice::detail
