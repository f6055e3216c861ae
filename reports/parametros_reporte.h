/// The report's parameters: the grouping fields kept or left out and one filter field's
/// condition, put into the definition's query. The SQL text comes from the definition
/// only; every value the user gives is bound to a parameter of its condition.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace q9::reports {

/// The user's choices in the parameter window.
struct EleccionParametros {
    QVector<bool> agrupables;  // ticked state of each grouping field, in order
    int filtro = -1;           // the filter field chosen (index), -1 without filtering
    QString texto;             // the typed value of text, number, pattern and word filters
    QDate inicio, fin;         // the range of a date filter
    QString dato;              // the data value of the list entry chosen
};

/// A condition with its values, its placeholders numbered from the one it was given.
struct CondicionFiltro {
    QString texto;
    QVariantList valores;
};

/// Where the focus goes after a refused choice.
enum class FocoParametros { Ninguno, Agrupables, Texto, FechaInicio };

/// Hint shown under the value box for a filter type; false when the type leaves the hint as
/// it is.
bool PistaTipoFiltro(const QString &tipo, QString &pista);

/// A number typed under the regional settings; false when it is not one.
bool LeerNumeroRegional(const QString &texto, double &valor);

/// Checks the choices: the refusal's text (empty when they may run) and its control.
QString ValidaValoresFiltrables(const EleccionParametros &e, FocoParametros &foco);

/// The condition of filter field `i` for the choices, its values bound from `$primero`.
/// False with `error` when it cannot be built.
bool generaParteWhere(int i, const EleccionParametros &e, int primero, CondicionFiltro &c, QString &error);

/// The definition's query with its placeholders replaced: grouping fields "[$Gn]" and
/// filter conditions "[$Fn]" (the chosen one with its bound `valores`, the others their
/// filtSQL). False with `error` when the chosen condition cannot be built.
bool ConstruirSentenciaParametros(const QString &sqlDefinicion, const EleccionParametros &e, QString &sql,
                                  QVariantList &valores, QString &error);

/// The entries of a dataList or textList: split at every ",", apostrophes removed, blanks
/// kept.
QStringList EntradasLista(const QString &lista);

/// The parameter window's "Restablecer filtro": does nothing.
void RestablecerFiltro();

}  // namespace q9::reports
