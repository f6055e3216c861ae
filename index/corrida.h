/// The indexing run: empties the part of the word index that is to be rebuilt, walks
/// the records of the run's scope through the word cutter and rebuilds the index's
/// secondary indexes. It shows nothing itself: texts and progress go to the window
/// through callbacks.
///
/// A run is one transaction on the shared connection, so a run that fails at any step
/// leaves the index as it was. A one-record or pending-list run replaces its records'
/// rows in that transaction: other stations read the previous rows until it commits. A
/// library or whole-collection run loads a new table beside the one in use and swaps it
/// in at the end (see carga_masiva.h); it holds the word table against writers until
/// then. What other stations see meanwhile:
/// - a search reads the previous index whole, and the new one from the swap on;
/// - a station that saves a record waits at most `EsperaIndiceMs` for the word table
///   (an import's final run and the exit's run wait for the swap, as before),
///   then its re-index fails as any failed re-index does: the record goes to its pending
///   list (FINDF in the log, the "[Actualizacion indexado]" box) and the save returns.
///   Until its next pending-list run (its next save, the re-indexing console, the module
///   exit) a search finds that record by its previous words, a new record not at all;
/// - the run changes the records' visibility flags before it starts and fills missing
///   display texts after it ends, each in a short statement of its own, so a save never
///   waits for a row the run holds.
#pragma once

#include "core/dialogos.h"
#include "index/cortador.h"
#include "index/sesion_indice.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace q9::indice {

namespace detail {
class CargaMasiva;
}

/// The window's controls a run writes to.
enum class ControlCorrida { Label1, lblTipoIndexado, lblStarttime, lblEndTime, lblSQC };

struct VistaCorrida {
    std::function<void(ControlCorrida, const QString &)> texto;
    /// The progress bar: range and value.
    std::function<void(int minimo, int maximo, int valor)> barra;
    std::function<void(bool)> barraVisible;
    /// Lets the window repaint (called on a time slice, never per word).
    std::function<void()> ceder;
};

enum class AlcanceCorrida { Pendientes, Ficha, Biblioteca, Acervo };

/// The secondary indexes of indizados.palabras that library and whole runs drop and
/// create again: name and column list. The same set as db/06-indexes.sql.
struct IndicePalabras {
    const char *nombre;
    const char *definicion;
};
const QList<IndicePalabras> &IndicesPalabras();

/// How long the run of a save (a record given) waits for a lock on the word table or its
/// records; the session's own shorter wait, when it has one, holds.
inline constexpr int EsperaIndiceMs = 1000;
/// The error of a run record by record that met the word table in use.
QString TextoIndiceOcupado();
/// A pending list of at least this many records that is also at least a third of the
/// records in the index (an import's list on a young index) is loaded as a library run
/// is: a new word table, built beside the one in use and swapped in at the end.
inline qint32 FichasListaLarga = 500;

class CorridaIndizado {
public:
    qint32 elIDFicha = 0;
    qint32 laBIBLIO = 0;
    /// Grantee of the objects the run creates (the login as typed).
    QString UsuarioLogin;
    VistaCorrida vista;

    /// The listed idficha values of a pending-list run, joined by ","; empty otherwise.
    QString cadL;

    /// The run proper. True only when every step succeeded and every record was indexed;
    /// otherwise Error() says what failed.
    bool main_indices();

    bool PreparaExisteTablaIndices(qint32 queIDficha);
    bool LimpiarTablaIndices(qint32 queIDficha, qint32 queBib);
    bool ActivarDesactivarIndices(const QString &modo, qint32 queIDficha);
    bool GenerarIndices(qint32 queIDficha, qint32 queBib, bool MostrarPb);

    AlcanceCorrida Alcance() const { return m_alcance; }
    const QString &Error() const { return m_error; }
    /// The run's transaction was committed.
    bool Confirmada() const { return m_confirmada; }
    /// The run ended the program (missing structure or rights).
    bool ProgramaTerminado() const { return m_terminado; }
    /// Records that could not be indexed (their rows are left as they were).
    const QVector<FichaParaIndizar> &FichasFallidas() const { return m_fallidas; }
    /// Records indexed and rows written by the last run.
    long FichasIndizadas() const { return m_indizadas; }
    long long PalabrasEscritas() const { return m_palabras; }
    /// Seconds spent in each phase of the last run (name, seconds).
    const QList<QPair<QString, double>> &Fases() const { return m_fases; }

    /// The progress text of the record loop.
    static QString TextoAvance(bool parcial, qint64 idficha, long actual, long total, QChar separadorDecimal);

private:
    void texto(ControlCorrida c, const QString &t);
    void agregarSQC(const QString &t);
    void barra(int minimo, int maximo, int valor);
    void ceder(bool forzar = false);
    void pasoUno(int valor);
    bool fallaPaso(const QString &procedimiento, const QString &error);
    bool estructuraFaltante(const QString &sqlstate, int numero);
    bool indizarFicha(qint64 idficha, const QVector<FilaEtiqueta> &filas);
    bool indizarLote(const QList<qint64> &ids);
    bool escribirInsert(const QVector<FilaPalabra> &palabras, QString &error, QString &sqlstate, int &numero);
    void listarNoIndizada(const QString &archivo, qint64 idficha, const QString &error);
    void marcarFallida(qint64 idficha, const QVector<FilaEtiqueta> &filas);
    void visibilidadDelAlcance(qint32 queBib, const QList<qint64> *lista = nullptr);
    bool listaPorCargaMasiva() const;
    void fase(const QString &nombre);
    QList<qint64> idsPendientes() const;
    void avisar(const QString &texto, const QString &titulo, core::Icono icono = core::Icono::Critico);
    void mostrarAvisos();

    AlcanceCorrida m_alcance = AlcanceCorrida::Acervo;
    QList<qint32> m_ids;                      // ids of a pending-list run
    QList<qint64> m_turnos;                   // records whose rows a run record by record replaces
    detail::CargaMasiva *m_masiva = nullptr;  // the bulk load of the run in progress
    QString m_seleccion;                      // the tag rows' selection of the run
    QString m_error;
    QString m_sqc;
    bool m_terminado = false;
    bool m_abortada = false;
    bool m_confirmada = false;
    QVector<FichaParaIndizar> m_fallidas;
    long m_indizadas = 0;
    long long m_palabras = 0;
    QElapsedTimer m_reloj;
    qsizetype m_largoLote = 0;
    qint64 m_ultimaCesion = 0;
    QList<QPair<QString, double>> m_fases;
    qint64 m_inicioFase = 0;
    QString m_fase;
    // The run's transaction holds its locks until it ends: its boxes wait for that, so a
    // box left unanswered never holds up another station.
    struct Aviso {
        QString texto, titulo;
        core::Icono icono;
    };
    bool m_difiereAvisos = false;
    bool m_terminarAlFinal = false;  // the program ends once the boxes are shown
    QList<Aviso> m_avisos;
};

}  // namespace q9::indice
