/// Typing accession numbers by hand: the key rule, the next-number proposal and the checks
/// a number passes before it joins the manual list.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace q9::workflow {

/// A number of the manual list and the library typed for it (0: none).
struct EntradaManual {
    QString numero;  // as typed
    int idBiblioteca = 0;
};

/// The key rule of the number box: control keys and the blank pass, digits, capitals and
/// '-', '.', '/' pass, a small letter becomes its capital; anything else gives a null
/// QChar (dropped, with a beep).
QChar TeclaNumAdqui(QChar tecla);
/// Text pasted into the box, with the key rule applied to each character.
QString TextoNumAdqui(const QString &texto);

/// The number after `t`: its trailing run of digits plus one, kept to the run's length
/// (99 gives 00); `t` unchanged when it does not end in a digit.
QString SiguienteNumeroAdqui(const QString &t);

/// A library answer: its leading number, rounded; 0 unless within 1..32767.
int BibliotecaDeRespuesta(const QString &respuesta);

enum class ResultadoAgregar {
    Vacio,      // nothing typed: beep, the add button goes off
    Repetido,   // already in the list: the text stays, no proposal
    Agregado,   // joined the list
    Rechazado,  // refused or declined
    Fallo       // a query failed (its error shown)
};

/// Adds the box's text `texto` to `lista` after the collection, acquisitions and task
/// checks, asking and telling through the dialog seam. `idBibliotecaManual` ends as the library typed for this number (0: none).
/// Except for Vacio, Repetido and Fallo, `propuesta` is the next number for the box.
ResultadoAgregar AgregarNumeroManual(const QString &texto, QList<EntradaManual> &lista, int &idBibliotecaManual,
                                     QString &propuesta);

}  // namespace q9::workflow
