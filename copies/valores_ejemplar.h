/// A copy as the copies window holds it: the values of its visible frame and the copy it
/// works on.
#pragma once

#include <QString>

#include <optional>

namespace q9::copies {

/// The values of the frame in use (book or serial), as the user left them. Ids are the
/// selected items' data; nothing when a list shows its prompt or has nothing selected
/// (a serial frame's school may have a negative id).
struct ValoresEjemplar {
    bool esLibro = true;
    QString numAdqui;  // the accession box's text, as typed
    std::optional<qint32> idbiblioteca;
    std::optional<qint32> idescuela;
    std::optional<qint32> idcoleccion;
    std::optional<qint32> idtipomaterial;  // the material-type list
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
    qint64 IdEjemplarActual = 0;
    QString NumAdquiActual;  // the accession number the copy had when it was loaded
};

}  // namespace q9::copies
