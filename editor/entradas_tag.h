/// The tag-entry assistant's list of entries: a worksheet row's text split into one entry
/// per subfield (indicators, code, heading numeral, text), and the entries joined back.
#pragma once

#include <QString>
#include <QVector>

namespace q9::editor {

struct EntradaTag {
    QString numero;     // the entry's number as shown (item text)
    QString indicador;  // two characters
    QString subcampo;   // one character
    QString numeral;    // heading numeral without its point
    QString contenido;
};

/// What a row's text gives: the entries, whether the numeral box applies (true / false,
/// or unchanged when no line had a point) and whether the row must be written back even
/// unchanged (content present, hidden reference empty).
struct RenglonTag {
    QVector<EntradaTag> entradas;
    enum class Numeral { SinCambio, Habilitado, Deshabilitado } numeral = Numeral::SinCambio;
    bool reescribir = false;
    QString contenido;  // the content after the MARC assistant
};

/// Splits a row. `tag` is the tag as three digits; the MARC assistant runs on the
/// content first (as the row's exit would). A content that does not start with "^" is
/// read as "^a" + content, so its first letter is not taken for a code.
RenglonTag LeerRenglonTag(const QString &tag, const QString &indicadores, const QString &contenido,
                          const QString &contenidoRef);

/// The texts written back: indicators one pair per entry, content one subfield per line
/// (CR LF between lines), both in the entries' order.
struct TextoRenglon {
    QString indicadores;
    QString contenido;
};
TextoRenglon EscribirRenglonTag(const QVector<EntradaTag> &entradas);

/// Entries sorted by subfield code, ascending (stable).
void OrdenarPorSubcampo(QVector<EntradaTag> &entradas);

}  // namespace q9::editor
