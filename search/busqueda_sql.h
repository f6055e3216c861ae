/// The statements of the search window: the word search over the index, its ISBN and
/// classification fallbacks, the combined and older searches, the number searches, the
/// sequential browse, the workflow lists and the collection statistics. Every builder is
/// pure: it takes the window's inputs (texts, item data, check states) and gives SQL text
/// in which every typed value is a literal or an escaped LIKE pattern.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::search {

/// The filters of the search window as the builders read them.
struct FiltrosBusqueda {
    int tipoMaterial = 0;             // item data of the material-type entry (0: "Cualquier tipo de material")
    int indiceBiblioteca = 0;         // list position of the library entry (-1 none)
    QString textoBiblioteca;          // its text, "id - name"
    bool basadaEnEjemplares = false;  // "Busqueda basada en ejemplares"
    bool palabraExacta = true;        // "Buscar palabras completas"
    // The records' word sets exist; a database indexed before them has only the word rows,
    // which the word searches then read one sub-query per word.
    bool conjuntosPalabras = true;
};

/// Mode words of the last search (what the modify action runs again).
namespace modo {
inline const QString Palabras = QStringLiteral("PALABRAS");
inline const QString Antigua = QStringLiteral("OLD_SEC");
inline const QString Titulo = QStringLiteral("TITULO");
inline const QString Autor = QStringLiteral("AUTOR");
inline const QString Clasificacion = QStringLiteral("CLASIFICACION");
inline const QString Editorial = QStringLiteral("EDITORIAL");
inline const QString Series = QStringLiteral("SERIES");
inline const QString Isbn = QStringLiteral("ISBN");
inline const QString Ficha = QStringLiteral("FICHA");
inline const QString NumAdqui = QStringLiteral("NUMADQUI");
inline const QString Secuencial = QStringLiteral("SECUENCIAL");
inline const QString Mixta = QStringLiteral("MIXTA");
}  // namespace modo

/// A typed command of the search box.
enum class Comando { Ninguno, Desconocido, Pendientes, Nuevas, SinEjemplares, Marcadas, Vantrel };

/// The word search's form of a typed text: trimmed, lower-cased, runs of three blanks
/// and then of two blanks made single in one pass each.
QString NormalizaExpresion(const QString &expresion);
/// Recognises the commands in a normalised text: Ninguno when it holds no double quote
/// followed by "fichas:", Desconocido when it does but is none of the known commands.
/// The older search knows only "pendientes", "nuevas" and "sin ejemplares".
Comando ReconoceComando(const QString &normalizado, bool busquedaAntigua = false);

/// The library id of an entry's text: the number before its first "-", when numeric.
bool IdBiblioteca(const QString &textoEntrada, long &id);

/// The words of a text in the index's form (QuitaAcentos in capitals, cut at single blanks).
QStringList PalabrasIndice(const QString &texto);

/// The word class of a field code of "Filtrar por tipo de campo:" (0..10), as it qualifies
/// the words of indizados.fichaspalabrastipo ("1 WORD"; "5c" for the publication date,
/// subfield c of class 5); empty for any field.
QString ClaseCampoIndice(int campo);

/// The word query of the general search and of the field buttons (codes 0, 2-7, 10): the
/// records that hold every word among their index words of the field. A classification
/// search filters a chosen library on the copies.
QString SQLBusquedaPalabras(const QString &expresion, int campo, const FiltrosBusqueda &f);
/// The ISBN query over the tags of type 4 (code 8).
QString SQLBusquedaISBN(const QString &expresion);
/// The classification fallback: call numbers beginning with the first word and holding
/// every later word, by record number.
QString SQLRespaldoClasificacion(const QString &expresion, const FiltrosBusqueda &f);
/// The ISBN fallback over tag 020.
QString SQLRespaldoISBN(const QString &expresion);

/// " AND " followed by the material-type and library conditions over analisis.fichas f.
QString ChecaFiltrosActivos(const FiltrosBusqueda &f);
/// The names of the active filters (" TipoMat ", " Biblioteca ", " Campos "), or "".
QString ListaFiltrosActivos(int indiceTipoMaterial, int indiceBiblioteca, int indiceCampo);

/// One field's sub-query of the combined search; empty for a refused field (1, 9) or an
/// empty value. `campo` is the position in the combined field lists (0..11).
QString formaSQLbuscarMIX(const QString &valor, int campo, const FiltrosBusqueda &f);
/// The combined statement; `conector` 0 AND, 1 OR, 2 NOT (-1 none: AND).
QString SQLBusquedaMixta(const QString &valor1, int campo1, const QString &valor2, int campo2, int conector,
                         const FiltrosBusqueda &f);
/// Whether a combined field is refused ("Núm. ficha", "Núm.adqui").
bool CampoMixtoRechazado(int campo);

/// The older any-field search: the record-table words united with the cross references.
/// Empty after the builders' many-words warning.
QString SQLBusquedaAntigua(const QString &texto, int tipoMaterial);
/// Column and label text of an older field search (codes 2-6, 8); false for the others.
bool CampoDirectoAntiguo(int campo, QString &columna, QString &etiqueta);
/// The older direct-field text search over one column (at most five words are given).
QString SQLCamposDirectosText(const QString &columna, const QStringList &palabras, int tipoMaterial);

/// Why a number search refused its input.
enum class RechazoNumero { Ninguno, NoNumerico, NoPositivo, Vacio };
/// The record-number search; `rechazo` says why it gives "".
QString SQLBusquedaNumFicha(const QString &texto, bool secuencial, const FiltrosBusqueda &f, RechazoNumero &rechazo);
/// The accession-number search (prefix, exact, anywhere in mode "Secuencial", "LOC:").
QString SQLBusquedaNumAdqui(const QString &texto, bool modoSecuencial, const FiltrosBusqueda &f,
                            RechazoNumero &rechazo);
/// The sequential browse. `limite` the row limit, `orden` the entry of "Ordenar por:"
/// (-1 none), `textoNumReg` the starting record number as typed.
QString SQLExploraSecuencial(int limite, int orden, const QString &textoNumReg, const FiltrosBusqueda &f);

/// The workflow lists.
enum class ListaFlujo { Pendientes, Vantrel, RecienCreadas, SinEjemplares };
struct ConsultaLista {
    QString comando;  // the command put into the search box
    QString select;   // the select list
    QString desde;    // FROM and WHERE (also the count clause)
    QString orden;    // ORDER BY
    QString Sql() const { return select + desde + orden; }
};
/// `filtro` is ChecaFiltrosActivos; the three numbers apply to the recent list only.
ConsultaLista SQLListaFlujo(ListaFlujo lista, const QString &filtro, long fichaNo = 0, long idficha = 0, long dias = 0);

/// The statistics query of F4 and its label text.
QString SQLEstadisticasAcervo();
QString TextoEstadisticasAcervo(long fichas, long ejemplares, long efectivas, long vinculados, long analiticas);

/// The status-label caption of a search mode (0..3).
QString EtiquetaModo(int modoBusqueda);

}  // namespace q9::search
