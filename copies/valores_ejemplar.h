/// A copy as the copies window holds it: the values of its visible frame and the copy it
/// works on.
#pragma once

#include <QString>

namespace q9::copies {

/// The values of the frame in use (book or serial), as the user left them. Ids are the
/// selected items' data: 0 for a list's prompt, -1 when nothing is selected.
struct ValoresEjemplar {
    bool esLibro = true;
    QString numAdqui;  // the accession box's text, as typed
    qint32 idbiblioteca = -1;
    qint32 idescuela = -1;
    qint32 idcoleccion = -1;
    qint32 idtipomaterial = -1;  // the material-type list
    bool complementario = false;
    bool prestable = true;    // "Si se presta"
    bool consultable = true;  // "Visible en consultas"
    // Book frame.
    QString ejemplar = QStringLiteral("0");
    QString volumen = QStringLiteral("0");
    QString tomo = QStringLiteral("0");
    // Serial frame.
    QString revanio = QStringLiteral("0");
    QString revvol = QStringLiteral("0");
    QString revnum = QStringLiteral("0");
    QString revejemplar = QStringLiteral("0");
    bool revnumespecial = false;
    QString revnota;
};

/// The copy the window works on: set by the load of a copy to modify and by the saves.
struct EstadoEjemplar {
    qint32 IdFichaActual = 0;
    qint32 FichaNoActual = 0;
    qint32 IdEjemplarActual = 0;
    QString NumAdquiActual;  // the accession number the copy had when it was loaded
};

}  // namespace q9::copies
