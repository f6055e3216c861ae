/// The coded fixed fields of a record (DatosFijos): 58 characters, one digit per coded
/// element (the 1-based number of the chosen item in the editor's list, "0" for none) and
/// the text stretches of the two dates, the country, the illustration and language codes.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace q9::editor {

/// What the items of a coded element stand for in MARC 21, one table used both ways: the
/// import reads a code as its item, the exports write an item as its code.
struct CodigosMarc {
    bool lider = false;  // a leader position, else an 008 position
    int posicion = 0;    // 0-based, in the leader or the 008
    /// The code of each item, in list order: the item's own code, a blank for "\", and for
    /// "Ninguno" the code of no code (the fill character in the 008).
    QString codigos;
    QChar sinSeleccion;  // written for no selection
    /// Source codes without an item of their own, each followed by the code of its nearest
    /// item.
    QString cercanos;
    int otro = 1;  // the digit of any other code: 1 ("Ninguno") or 0 (no selection)
    /// False where the position is undefined in MARC 21: the exports write a blank there.
    bool sale = true;
};

/// One coded element: its control's name, its 1-based position in DatosFijos, the
/// caption beside it, its list, item by item, and the MARC 21 codes of its items.
struct CampoCodificado {
    QString control;
    int posicion = 0;
    QString caption;
    QStringList items;
    CodigosMarc marc;
};

inline constexpr int NumCamposCodificados = 18;
inline constexpr int LargoDatosFijos = 58;

/// The 18 coded elements in DatosFijos order (positions 1-6, 44-53, 57, 58).
const std::array<CampoCodificado, NumCamposCodificados> &CamposCodificados();
/// Index in CamposCodificados of the element of a control name; -1 when none.
int IndiceCampo(const QString &control);

/// The fixed fields as the editor's controls hold them.
struct ValoresDatosFijos {
    /// Selected list position (0-based) of each coded element, -1 for none.
    std::array<int, NumCamposCodificados> seleccion;
    QString fecha1, fecha2, lug_pub, ilustra, lengua;
    ValoresDatosFijos() { seleccion.fill(-1); }
};

/// Reads a DatosFijos text. A 57-character text beginning "32011" (a text from before
/// position 6 existed) gets "7" inserted at position 6. A blank, a letter or a missing
/// position is no selection; a digit past the end of its list leaves that element
/// unselected and the rest is read on; position 57 takes only 1 to 4. The text stretches
/// come trimmed.
ValoresDatosFijos DecodificaDatosFijos(const QString &datosFijos);

/// Builds the 58-character text: each element the first digit of its item number ("0"
/// for none, so the tenth item on writes "1"); the dates as typed, padded with blanks and
/// cut to 15; country, illustration and language trimmed, padded and cut to 3, 4 and 3.
/// `excedidos` (optional) gets the control names set past their ninth item.
QString CodificaDatosFijos(const ValoresDatosFijos &valores, QStringList *excedidos = nullptr);

/// The digit DatosFijos holds for a MARC 21 code read at the element's position: its item's
/// number (a backslash reads as a blank), else that of its nearest item, 0 for the code of
/// no selection, else `otro`. An item past the ninth gives "1", as the editor writes it.
int DigitoDeCodigoMarc(const CampoCodificado &campo, QChar codigo);
/// The MARC 21 code the exports write for a DatosFijos digit (0 to 9); none when the digit
/// names no item of the list.
std::optional<QChar> CodigoMarcDeDigito(const CampoCodificado &campo, int digito);

/// `texto` padded with blanks on the right and cut to `largo`.
QString AjustaTexto(const QString &texto, int largo);

}  // namespace q9::editor
