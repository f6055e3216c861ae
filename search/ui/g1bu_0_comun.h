/// What the files of the search window share: the names they use, the expand button's
/// captions, the colour helper and the choice of a combo entry by its data.
#pragma once

#include "core/dialogos.h"
#include "core/ui/controles_tema.h"
#include "core/ui/twips.h"
#include "core/vb.h"
#include "records/sesion_records.h"
#include "search/ui/g1bu_0.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

namespace q9::search::ui {

using core::Botones;
using core::dialogos;
using core::Icono;
using core::MyButton;
using core::MyFrame;
using core::Respuesta;
using core::tw;
using records::FichaConsulta;
using records::FichaEdicion;

namespace g1bu0 {

using q9::core::vb::CRLF;

// cmdExpandir2 keeps its state in its caption: up while the results sit below the search
// area, down while they cover it.
inline const QString FlechaArriba = QStringLiteral("\u25B2");
inline const QString FlechaAbajo = QStringLiteral("\u25BC");

constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

inline void SeleccionarDato(QComboBox *c, const QVariant &dato)
{
    if (!c)
        return;
    const int i = c->findData(dato);
    if (i >= 0)
        c->setCurrentIndex(i);
}

}  // namespace g1bu0

using namespace g1bu0;

}  // namespace q9::search::ui
