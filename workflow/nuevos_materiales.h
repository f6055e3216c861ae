/// The analyst's new materials: the copies assigned to a login, received and not yet in a
/// record, as list lines; what a line holds; what acquisitions knows of its title.
#pragma once

#include "records/contexto.h"

#include <QString>
#include <QStringList>

namespace q9::workflow {

/// The list query; $1 is the analyst's login.
QString ConsultaNuevosMateriales(bool ascendente);

/// The analyst's lines, joined as the list-filling service joins a row. False with `error`
/// when the query fails (the list is then empty).
bool CargarNuevosMateriales(const QString &login, bool ascendente, QStringList &lineas, QString &error);

/// The copy a list line describes, for the copies window.
records::EjemplarAsignado EjemplarDeLinea(const QString &linea);

/// A line received from acquisitions (it holds " * A").
bool EsLineaAdquisiciones(const QString &linea);
/// The acquisitions item number that follows " &&"; 0 when the line has none.
qint32 ItemDeLinea(const QString &linea);
/// The accession number of an acquisitions line: its text before " * A", trimmed.
QString NumAdquiDeLinea(const QString &linea);
/// The line's first word: the text up to and including its first blank, trimmed.
QString PrimeraPalabra(const QString &linea);

/// First line whose first word matches `texto` followed by "*" (case-sensitive like-match);
/// -1 when none does.
int LineaQueCoincide(const QStringList &lineas, const QString &texto);

/// Leading digits of a text after its blanks (0 when there are none, or beyond 32 bits).
qint32 NumeroInicial(const QString &texto);

struct DatosTitulo {
    QString titulo;
    QString autor;
    QString editorial;
};

/// Title, author and publisher of an acquisitions item (several copies of one title).
/// False when the query fails or gives no row.
bool TituloDeItem(qint32 iditem, DatosTitulo &datos);
/// The same for one copy: complementary material shows its own title.
bool TituloDeEjemplar(qint32 iditem, const QString &numadqui, DatosTitulo &datos);
/// Title and author of an electronic copy from the digital library. False, with no query
/// sent, when the number without its "E"s is not all digits; false on a failed query.
bool TituloBibliotecaDigital(const QString &numadqui, DatosTitulo &datos);

}  // namespace q9::workflow
