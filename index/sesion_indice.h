/// Program-wide values of the word index, under the names the program uses for them.
#pragma once

#include <QStringList>
#include <QVector>

namespace q9::indice {

/// One entry of the pending re-index list. Entry 0 is the header: its `count` holds the
/// number of listed records, its other fields are 0.
struct FichaParaIndizar {
    qint32 idficha = 0;
    qint32 ficha_no = 0;
    qint32 idbiblioteca = 0;
    qint32 count = 0;
    bool operator==(const FichaParaIndizar &) const = default;
};

struct SesionIndice {
    /// Records whose index has still to be rebuilt; never stored.
    QVector<FichaParaIndizar> FichasParaIndizar = QVector<FichaParaIndizar>(1);
    /// Mirror of the header's count.
    qint32 NumFichasParaIndizar = 0;
    /// The normalised words of the last text given to formaSQLbuscarPalabras.
    QStringList PalabrasBuscadas;
};

SesionIndice &sesionIndice();
/// Puts every value of the word index back to its start value.
void ReiniciarSesionIndice();

inline QVector<FichaParaIndizar> &FichasParaIndizar() { return sesionIndice().FichasParaIndizar; }
inline qint32 &NumFichasParaIndizar() { return sesionIndice().NumFichasParaIndizar; }
inline QStringList &PalabrasBuscadas() { return sesionIndice().PalabrasBuscadas; }

}  // namespace q9::indice
