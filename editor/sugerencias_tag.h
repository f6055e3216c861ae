/// The tag-entry assistant's queries: the subfields of a tag and the type-ahead
/// suggestions for the text typed, chosen by tag, subfield and authority table.
#pragma once

#include <QString>
#include <QVariantList>

namespace q9::editor {

/// The subfield list of a tag (three digits), each row "code - name".
QString SentenciaSubcampos(const QString &tag);

/// A suggestion query with its bound values; empty `sql` when no query applies.
struct ConsultaSugerencia {
    QString sql;
    QVariantList parametros;
    bool Vacia() const { return sql.isEmpty(); }
};

/// The query for `texto` typed in a `sub` entry of `tag`, `cantidad` rows at most.
/// The text is bound, never spliced into the statement, and matches literally: `%`, `_`
/// and `\` are escaped for the prefix tests and every regular-expression character for
/// the subdivision search.
ConsultaSugerencia GeneraSQLparaSuggester(int tag, const QString &sub, const QString &texto, int cantidad);

/// `texto` with the LIKE wildcards and the escape character escaped.
QString EscaparLike(const QString &texto);
/// `texto` with every regular-expression character escaped (an ARE literal).
QString EscaparRegex(const QString &texto);

/// Whether a typed text starts a query (not blank, nor one or two line breaks).
bool TextoBuscaSugerencia(const QString &texto);

}  // namespace q9::editor
