/// The record-number dialog's statements: the free record numbers of a library (and
/// material type) and whether a typed number is free, with the state it shows.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::editor {

/// The free-number statement: the numbers from 1 to the highest in use plus one that no
/// record holds, in one series per library (`porBiblioteca`; analytic and continuing
/// resource records leave their numbers free) or per library and type. Modo 0 the first
/// 100 in order, 1 the last 100 from the highest down, any other all in order.
QString SentenciaFichasDisponibles(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, int modo);

/// Runs the free-number statement; False (and no numbers) when it fails.
bool FichasDisponibles(const QString &sentencia, QStringList &numeros);

/// A typed record number: 1 to 2147483646, a whole number. False otherwise ("Invalido").
bool NumeroFichaValido(const QString &texto, qint32 &numero);

/// Whether a record already holds the number in the free-number list's scope (the
/// library, and the type unless numbers run per library). False with `error` set when
/// the query fails.
bool NumeroFichaOcupado(bool porBiblioteca, qint64 idtipomaterial, qint64 idbiblioteca, qint32 numero, bool &ocupado,
                        QString &error);

enum class EstadoNumeroFicha { Vacio, Invalido, Ocupado, Disponible };
/// The state the dialog shows for a typed text and whether the number is held.
EstadoNumeroFicha EstadoNumero(const QString &texto, bool ocupado, qint32 &elNumFicha);

}  // namespace q9::editor
