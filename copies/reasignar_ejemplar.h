/// Moving copies from the record open in the editor to another record: the search for the
/// target record, the copy number a copy takes there, and the move itself, one transaction
/// for the whole run.
#pragma once

#include <QList>
#include <QString>

namespace q9::copies {

/// The target record, as the last successful search found it.
struct FichaDestino {
    qint32 idficha = 0;
    qint32 ficha_no = 0;
    QString titulo;
    QString autor;
    QString clasificacion;
    /// The display texts of the record's 020 rows joined by ", ".
    QString isbn;
};

enum class ResultadoBusquedaDestino { Encontrada, NoEncontrada, NoNumerico, Error };

/// Looks up the record numbered `numeroFicha` (the box's text) in `idbiblioteca` of the
/// kind chosen: a serial record ('R') when `revista`, any other ('L') else. The text must
/// read as a number; one that is no whole record number finds nothing. `destino` is
/// written only when a record is found; `error` holds the server's text on Error.
ResultadoBusquedaDestino BuscaFichaDestino(const QString &numeroFicha, qint32 idbiblioteca, bool revista,
                                           FichaDestino &destino, QString &error);

/// Whether an accession number is a serial's copy: its first character is "R" or "r".
bool EsNumeroDeRevista(const QString &numAdqui);

/// The box that refuses a copy whose kind differs from the target's; empty when they agree.
QString ErrorTipoDeMaterial(const QString &numAdqui, bool revista);

/// One copy of a reassignment: its accession number, its library and whether it is
/// complementary material.
struct EjemplarReasignable {
    QString numAdqui;
    qint32 idbiblioteca = 0;
    bool esComp = false;
};

/// The copy number a copy of another material takes in the target record: one more than
/// the highest of its kind (complementary or not) in its library, 1 when there is none.
/// Run it inside the caller's transaction under the target's numbering lock. -1 with
/// `error` when the query failed.
qint32 SiguienteEjemplarDestino(qint32 idfichaDestino, qint32 idbiblioteca, bool esComp, QString &error);

/// Moves one copy and its task row to `destino`, in one transaction (nested in the run's).
/// A copy of another material is numbered again there; a serial copy takes its issue holding
/// along, unless a copy outside `corrida` (the copies this run moves) still uses it: the copy
/// then goes to the target's holding of that issue, found or made. False with `error` when
/// nothing was moved (the copy is not in the table, or a statement failed).
bool ReasignaEjemplar(const EjemplarReasignable &ejemplar, const FichaDestino &destino, bool revista,
                      const QList<EjemplarReasignable> &corrida, QString &error);

/// The reassignment of "&Reasignar": the selected copy, or with `todos` every copy of the
/// editor's copies list in its order, in one transaction. Once it commits, each copy has its
/// EREA log row, the moved rows leave the list and EjemplarReasignado is set; the first
/// failure (a statement, a lost connection) undoes the whole run, keeps the list and clears
/// EjemplarReasignado.
bool ReasignaEjemplares(const EjemplarReasignable &seleccionado, bool todos, const FichaDestino &destino, bool revista,
                        QString &error);

}  // namespace q9::copies
