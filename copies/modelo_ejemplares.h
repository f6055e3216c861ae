/// What the copies window computes: accessibility codes, proposals, the assigned copies,
/// the acquisitions legend and the check before a save.
#pragma once

#include "copies/valores_ejemplar.h"

#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

namespace q9::copies {

// --- Accessibility code (bit 0 lendable, bit 1 visible in public search).

/// The code of the two boxes: 0 to 3.
qint32 GetCodigoAccesibilidad(bool prestable, bool consultable);
/// The boxes (lendable, visible) for a stored code; nothing for a code above 3 (the boxes
/// stay as they are).
std::optional<std::pair<bool, bool>> ActivaAccesibilidad(qint32 codigo);

// --- Proposals. None runs for a value that is not a whole number.

/// The copy number proposed for a book copy of `idficha` in `idbiblioteca`: the record's
/// copies there plus 1 (1 when the query gives no row or fails).
qint32 PropuestaEjemplarLibro(qint32 idficha, qint32 idbiblioteca);

struct PropuestaNumero {
    qint32 volumen = 0;
    qint32 numero = 1;
};
/// The issue proposed when the year is typed: the highest number of that year with the
/// highest volume among its copies, and that number plus 1; volume 0, number 1 for a year
/// without copies. Nothing for a year that is not a number or a failed query.
std::optional<PropuestaNumero> PropuestaAnio(qint32 idficha, const QString &anio);
/// The copy of an issue proposed when the number is typed: the highest copy of that year,
/// volume and number plus 1, or 0 for an issue without copies.
std::optional<qint32> PropuestaEjemplarRevista(qint32 idficha, const QString &anio, const QString &vol,
                                               const QString &num);

/// What acquisitions assigned to an accession number (its purchase and donation traces).
struct TrazaAdquisicion {
    qint32 idbiblioteca = 0;
    qint32 idescuela = 0;
};
QVector<TrazaAdquisicion> TrazasAdquisicion(const QString &numAdqui);

// --- Assigned copies and the legend.

/// The accession numbers assigned to the user, received and not in a record yet, through
/// GetEjemplaresAsignados (entries 1 to n); empty when there are none or the query failed.
QStringList NumerosAsignados();
/// Whether `num` is among `lista`: true for an empty number or an empty list. "0015" and
/// "R0015" are the same number; the comparison is otherwise exact.
bool ExisteNumAdquiEnLista(const QString &num, const QStringList &lista);
/// The warning text when the library and school chosen for `num` differ from those of
/// acquisitions; nothing when they agree, acquisitions has no trace, or the values are
/// not chosen yet (library below 0, school below 1: no query).
std::optional<QString> MuestraLeyendaMetadataReferencia(const QString &num, qint32 idbiblioteca, qint32 idescuela);

// --- The check before a save.

enum class Campo {
    Ninguno,
    NumAdqui,
    TipoMaterial,
    Biblioteca,
    Escuela,
    Coleccion,
    Ejemplar,
    NotaNumero,
};

struct Validacion {
    bool ok = false;
    /// Where the focus goes (Ninguno: it stays), and whether the box's text is selected.
    Campo foco = Campo::Ninguno;
    bool seleccionarTodo = false;
    /// The frame's warning on the number's shape: shown (true), hidden (false), or left as it
    /// was when the check stopped before that step.
    std::optional<bool> advertenciaForma;
    /// The legend when the check reached it (nothing: hidden).
    std::optional<QString> leyenda;
    bool leyendaRevisada = false;
};

/// The check of the save button (the messages are shown through the dialog seam), then
/// the special-issue note. `asignados` is the window's list of numbers; `modo` the
/// opening mode; `conTipoMaterial` whether copies carry their material type.
Validacion ValidaCampos(const ValoresEjemplar &v, qint32 modo, const QStringList &asignados, bool conTipoMaterial);

/// The issue note as it is stored: trimmed, without tabs, at most 197 characters and "..."
/// when it reaches them.
QString NotaNumeroParaGrabar(const QString &nota);

}  // namespace q9::copies
